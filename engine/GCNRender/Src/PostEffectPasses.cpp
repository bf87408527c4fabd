/*=============================================================================
    PostEffectPasses.cpp: the post-effect passes: glow and refraction
    around the objects that draw them, radial and gaussian blur, the
    scrolling screen deformation, god rays, and the in-place blur of
    shadow maps.

    Blurs, zooms and deformations draw into the glow-sized top-left corner
    of the viewport and copy it back into the glow buffer; repeated passes
    with growing reach give wide kernels from few taps.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "GCNViewport.h"

#include <cmath>

namespace
{
    // Renders screen effects by copying the frame to textures, redrawing it through filter
    // materials and copying again, since a draw can sample only what was copied beforehand. In the
    // screen effects, the screen texture keeps the untouched scene while the glow texture carries
    // the intermediate image from one pass to the next. The glow and refraction passes are
    // Begin/End pairs with the objects drawn in between, and ApplyPostEffectBeforeTransp then
    // composes the refraction. The timed effects and god rays do all their steps in one call,
    // ending with a full-viewport draw that also covers their scratch corner. The methods share
    // their materials, so each sets again the parameters another may have changed.
    const FColor White(255, 255, 255, 255);

    // Truncates before clamping: 127.5 gives 127, 300 gives 255 and a negative value gives 0, so
    // an intensity above 1 saturates instead of wrapping round.
    BYTE ByteOf(FLOAT V) { return (BYTE)Clamp((INT)V, 0, 255); }
}

/*-----------------------------------------------------------------------------
    Glow.
-----------------------------------------------------------------------------*/

void FPostEffectManager::BeginGlowPass()
{
    // EndGlowPass tests the same three conditions. They must not change between the two calls, or
    // the state pushed here and the one popped there no longer pair up.
    if (!DoPostEffect || !GPostEffectBuffers || !GCNRenderInterface)
        return;
    FGCNRenderInterface* const RI = GCNRenderInterface;
    RI->PushState();
    RI->SetDistanceFog(0, 0.f, 0.f, FColor(0, 0, 0, 0));
    RefreshViewport(1);
    // The finished scene waits in the screen texture; the glow draws over a clean frame.
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    ApplyGlow = 1;
    if (AlphaGlowActivate)
    {
        GXSetAlphaUpdate(GX_TRUE);
        MaterialGlowInit->SetTexture(0, &TmpScreenTexture[0], TEX_Filter_Bilinear, 1, 1);
        MaterialGlowInit->SetTextureScale(0, 1.f, 1.f);
        const BYTE C = ByteOf(255.f * AlphaGlowIntensity), A = ByteOf(255.f * AlphaGlowBorderIntensity);
        MaterialGlowInit->Color = GXColor{ C, C, C, A };
        Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialGlowInit, White);
        // Drops the state changed for the tile, then pushes afresh so that exactly one pushed
        // state is still waiting for EndGlowPass, as in the other branch.
        RI->PopState();
        RI->PushState();
    }
    else
        RI->Clear(1, FColor(0, 0, 0, 0), 0, 1.f, 0, 0);
    InsideGlowPass = 1;
}

// Iterations of a horizontal then a vertical 5-tap pass over Source, the
// reach growing by Growth each time, copied into the glow buffer after each.
void FPostEffectManager::BlurPasses(GCNTexture* Source, INT Iterations, FLOAT Factor, FLOAT Growth, UBOOL bQuarter)
{
    // With bQuarter the full viewport is still set, so half of each side covers the glow-sized
    // corner. Callers that have already called GlowViewport pass 0 and fill that viewport.
    const FLOAT Extent = bQuarter ? 0.5f : 1.f;
    for (INT i = 0; i < Iterations; i++)
    {
        // The passes build on each other only because callers give the glow texture as Source: the
        // copy after the horizontal draw is what the vertical draw samples, and its copy feeds the
        // next iteration.
        for (URev2DMatBlurFilter5* M : { MaterialBlur5Hori, MaterialBlur5Vert })
        {
            M->SetSourceTexture(Source);
            M->SetDistanceFactor(Factor);
            Renderer2D->DrawTile(0.f, 0.f, Extent, Extent, 0.f, 0.f, 1.f, 1.f, M, White);
            CopyGlowRect();
        }
        // Grows after both directions, so a pair shares one reach. Starting from 1 with a growth
        // of 1.75, three iterations use 1, 1.75 and 3.0625.
        Factor *= Growth;
    }
}

void FPostEffectManager::EndGlowPass()
{
    if (!DoPostEffect || !GPostEffectBuffers || !GCNRenderInterface)
        return;
    InsideGlowPass = 0;
    GXSetAlphaUpdate(GX_TRUE);
    // The glow objects, halved by the copy's box filter.
    CopyFull(TmpGlowBuffer[0], GlowBufWidth, GlowBufHeight);
    // A direction is one glow-buffer texel, which the distance factor multiplies; at a width of
    // 320 a factor of 1.75 reaches 1.75/320 of the texture.
    MaterialBlur5Hori->SetDirection(1.f / GlowBufWidth, 0.f);
    MaterialBlur5Vert->SetDirection(0.f, 1.f / GlowBufHeight);
    MaterialBlur5Hori->SetBrightness(GlowBlurBrightness);
    MaterialBlur5Vert->SetBrightness(GlowBlurBrightness);
    // The added 2 means a GlowAddPass of 0 still runs two iterations, with factors 1 and 1.75.
    BlurPasses(TmpGlowTexture[0], GlowAddPass + 2, 1.f, 1.75f, 1);
    GCNRenderInterface->PopState();
}

/*-----------------------------------------------------------------------------
    Refraction.
-----------------------------------------------------------------------------*/

void FPostEffectManager::BeginRefractPass()
{
    if (!DoPostEffect || !GPostEffectBuffers || !GCNRenderInterface)
        return;
    GCNRenderInterface->SetDistanceFog(0, 0.f, 0.f, FColor(0, 0, 0, 0));
    RefreshViewport(g_lWantedNumberOfActiveViewports > 1);
    // Must precede the clear below, which wipes the frame; ApplyPostEffectBeforeTransp redraws the
    // scene from this copy.
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    // Lets ApplyPostEffectBeforeTransp run; without it that method returns at once and the saved
    // scene is not drawn back.
    ApplyRefract = 1;
    // The offset image's neutral value: no offset, mask 0.
    GCNRenderInterface->Clear(1, FColor(0, 0, 128, 128), 0, 1.f, 0, 0);
}

void FPostEffectManager::EndRefractPass()
{
    if (!DoPostEffect || !GPostEffectBuffers || !GCNRenderInterface)
        return;
    GXSetAlphaUpdate(GX_TRUE);
    CopyFull(TmpGlowBuffer[0], GlowBufWidth, GlowBufHeight);
    URev2DMatRefractBlur* const M = MaterialRefractBlur;
    // All five stages read the same image. Stages 1 to 4 are then shifted by one texel right,
    // left, down and up in texture space, so one draw combines a texel with its four neighbours.
    for (INT i = 0; i < 5; i++)
        M->SetTexture(i, TmpGlowTexture[0], TEX_Filter_Point, 1, 1);
    const FLOAT DU = 1.f / GlowBufWidth, DV = 1.f / GlowBufHeight;
    M->SetTextureTrans(1, DU, 0.f);
    M->SetTextureTrans(2, -DU, 0.f);
    M->SetTextureTrans(3, 0.f, DV);
    M->SetTextureTrans(4, 0.f, -DV);
    M->MaskColor = GXColor{ 255, 0, 255, 255 };
    // The full viewport is still in force, so the tile covers half of each side, the corner
    // CopyGlowRect takes.
    Renderer2D->DrawTile(0.f, 0.f, 0.5f, 0.5f, 0.f, 0.f, 1.f, 1.f, M, White);
    CopyGlowRect();
}

// Redraws the saved scene displaced by the offset image. It relies on the screen and glow textures
// as the refraction pass left them, so nothing may copy over either between EndRefractPass and
// this call.
void FPostEffectManager::ApplyPostEffectBeforeTransp()
{
    if (!DoPostEffect || !ApplyRefract || !GPostEffectBuffers)
        return;
    URev2DMatRefract* const M = MaterialRefract;
    M->ScaleDeform = 0.05f;
    M->PixelDeformRotation = 0.f;
    M->SetTexture(0, &TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    // The offset image is bound twice, filtered on stage 1 and unfiltered on stage 2.
    M->SetTexture(1, TmpGlowTexture[0], TEX_Filter_Bilinear, 1, 1);
    M->SetTexture(2, TmpGlowTexture[0], TEX_Filter_Point, 1, 1);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, M, White);
    // Sets depth testing and writing explicitly, so geometry drawn next does not depend on the
    // depth mode the tile left behind.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

/*-----------------------------------------------------------------------------
    Timed effects.
-----------------------------------------------------------------------------*/

void FPostEffectManager::AddRadialBlurEffect(VIEWPORT_EFFECTS& V)
{
    const FLOAT I = V.CurRadialBlurIntensity;
    // Both copies come before the zooms, which draw over the frame's corner: one keeps the sharp
    // scene for the final blend, the other is the first zoom's source.
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    CopyFull(TmpGlowBuffer[0], GlowBufWidth, GlowBufHeight);
    GlowViewport();
    MaterialBlurZoom->SetBrightness(1.f);
    FLOAT S = I;
    // Each zoom samples the previous result with twice the strength: an intensity of 0.1 gives
    // 0.1, 0.2, 0.4, 0.8 and 1.6.
    for (INT i = 0; i < 5; i++, S *= 2.f)
    {
        MaterialBlurZoom->SetSourceTexture(TmpGlowTexture[0]);
        MaterialBlurZoom->SetDirection(0.5f, 0.5f, S);
        Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialBlurZoom, White);
        CopyGlowRect();
    }
    FullViewport();
    MaterialBlendBlur->SetIntensity(I);
    MaterialBlendBlur->SetTexture(0, TmpGlowTexture[0], TEX_Filter_Bilinear, 1, 1);
    MaterialBlendBlur->SetTexture(1, &TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    // Without the engine's filter texture the blur weighs the same everywhere.
    MaterialBlendBlur->SetTexture(2, RadialBlurFilter.texObj.Image ? &RadialBlurFilter : nullptr,
                                  TEX_Filter_Bilinear, 1, 1);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialBlendBlur, White, White);
}

void FPostEffectManager::AddGaussianBlurEffect(VIEWPORT_EFFECTS& V)
{
    const FLOAT I = V.CurGaussianBlurIntensity;
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    CopyFull(TmpGlowBuffer[0], GlowBufWidth, GlowBufHeight);
    GlowViewport();
    // Brightness and direction are set again because the glow pass and ApplyBlur use the same two
    // materials, the latter with steps sized for a shadow map.
    MaterialBlur5Hori->SetBrightness(GlowBlurBrightness);
    MaterialBlur5Vert->SetBrightness(GlowBlurBrightness);
    MaterialBlur5Hori->SetDirection(1.f / GlowBufWidth, 0.f);
    MaterialBlur5Vert->SetDirection(0.f, 1.f / GlowBufHeight);
    // One iteration, so the growth of 1 has no effect. The reach is 0.5 texel at intensity 0 and
    // 1.5 at intensity 1; the last argument is 0 because GlowViewport is already set.
    BlurPasses(TmpGlowTexture[0], 1, 0.5f + I, 1.f, 0);
    FullViewport();
    MaterialBlendBlur->SetIntensity(I);
    MaterialBlendBlur->SetTexture(0, TmpGlowTexture[0], TEX_Filter_Bilinear, 1, 1);
    MaterialBlendBlur->SetTexture(1, &TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    // Clears the filter texture AddRadialBlurEffect may have left on this stage, which would
    // otherwise weight this blur too.
    MaterialBlendBlur->SetTexture(2, nullptr, TEX_Filter_Bilinear, 1, 1);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialBlendBlur, White, White);
}

void FPostEffectManager::AddScreenDeformEffect(VIEWPORT_EFFECTS& V)
{
    const FLOAT I = V.CurScreenDeformIntensity;
    // The time accumulates in the viewport's own record, so each viewport scrolls independently;
    // without a render interface it stands still.
    V.ScreenDeformScrollTime += GCNRenderInterface ? GCNRenderInterface->DeltaTime : 0.f;
    const FLOAT T = V.ScreenDeformScrollTime;
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    GlowViewport();
    URev2DMatScreenDeform* const M = MaterialScreenDeform;
    M->SetNbLayer(V.ScreenDeformNbLayer);
    // All three stages are set up whatever the layer count. Offsets and angles are rates times the
    // accumulated time: a scroll of 0.1 after 3 seconds gives 0.3.
    for (INT i = 0; i < 3; i++)
    {
        M->SetTexture(i, &V.ScreenDeformGCNTexture, TEX_Filter_Bilinear, 0, 0);
        M->SetTextureTrans(i, V.ScreenDeformScroll[i].X * T, V.ScreenDeformScroll[i].Y * T);
        M->SetTextureScale(i, V.ScreenDeformScale[i].X, V.ScreenDeformScale[i].Y);
        M->SetTextureRotation(i, V.ScreenDeformRotation[i] * T);
    }
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, M, White);
    // Stores the combined layers as the offset image, which MaterialRefract then uses to displace
    // the saved scene, as in the refraction pass.
    CopyGlowRect();
    FullViewport();
    MaterialRefract->SetScaleDeform(0.1f * I);
    // The fourth rotation belongs to no layer: it turns the displacement itself.
    // ApplyPostEffectBeforeTransp sets the same field back to 0 for its own draw.
    MaterialRefract->SetPixelDeformRotation(V.ScreenDeformRotation[3] * T);
    MaterialRefract->SetTexture(0, &TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    MaterialRefract->SetTexture(1, TmpGlowTexture[0], TEX_Filter_Bilinear, 1, 1);
    MaterialRefract->SetTexture(2, TmpGlowTexture[0], TEX_Filter_Point, 1, 1);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialRefract, White);
}

/*-----------------------------------------------------------------------------
    God rays.
-----------------------------------------------------------------------------*/

void FPostEffectManager::AddGodsRay()
{
    // Projects a far point along the ray direction to find the centre the zooms spread from.
    const FPlane P = CameraToScreen.TransformFPlane(FPlane(GodsRayDirection * 1000.f, 1.f));
    // Keeps the divisions below defined when the projected point has a W of exactly zero.
    const FLOAT W = P.W != 0.f ? P.W : 1e-8f;
    // Maps -1..1 to 0..1 with V flipped: X/W and Y/W of 0.5 give U 0.75 and V 0.25. Values outside
    // 0..1 are kept, so the centre may lie off screen.
    const FLOAT U = 0.5f + 0.5f * P.X / W, V = 0.5f - 0.5f * P.Y / W;
    // Fades in as Z rises from 0 to 0.2; a Z of 0.1 gives 0.5. At zero or below the method returns
    // before touching the frame or its copies.
    const FLOAT Fade = Clamp(5.f * GodsRayDirection.Z, 0.f, 1.f);
    if (Fade <= 0.f)
        return;
    CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    GlowViewport();
    // One and a half texels cover the outermost texel fully; the inset draw that follows
    // overwrites the excess, leaving a frame one texel wide.
    const FLOAT BU = 1.5f / GlowBufWidth, BV = 1.5f / GlowBufHeight;
    MaterialFill->Color = 0;
    FillBorder(BU, BV);

    // Inside the black frame: the bright sky, twice the colour where the screen alpha is low.
    GXSetViewport((FLOAT)ViewPX + 1.f, (FLOAT)ViewPY + 1.f, (FLOAT)GlowBufWidth - 2.f, (FLOAT)GlowBufHeight - 2.f,
                  0.f, 1.f);
    // Matches the inset viewport, one pixel in on each side. Max keeps the size from going
    // negative for a glow buffer narrower than 2.
    GXSetScissor(ViewPX + 1, ViewPY + 1, Max(GlowBufWidth - 2, 0), Max(GlowBufHeight - 2, 0));
    MaterialGodRayInit->SetTexture(0, &TmpScreenTexture[0], TEX_Filter_Bilinear, 1, 1);
    MaterialGodRayInit->SetIntensity(255.f);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialGodRayInit, White);
    CopyGlowRect();

    // The zooms keep the inset viewport; their coordinates skip the one-texel frame to match.

    const FLOAT DU = U - 0.5f, DV = V - 0.5f;
    const FLOAT D = std::sqrt(DU * DU + DV * DV);
    // The first strength falls with the centre's distance from mid-screen: 3 at the middle, 2 at
    // distance 1, and 1 from distance 2 on.
    FLOAT S = 3.f - 2.f * Clamp(0.5f * D, 0.f, 1.f);
    MaterialBlurZoom->SetBrightness(1.f);
    const FLOAT TU = 1.f / GlowBufWidth, TV = 1.f / GlowBufHeight;
    // Starting from 3, the four strengths are 3, 8.55, about 24.4 and about 69.4.
    for (INT i = 0; i < 4; i++, S *= 2.85f)
    {
        MaterialBlurZoom->SetSourceTexture(TmpGlowTexture[0]);
        MaterialBlurZoom->SetDirection(U, V, S);
        Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, TU, TV, 1.f - TU, 1.f - TV, MaterialBlurZoom, White);
        CopyGlowRect();
    }

    FullViewport();
    MaterialMulAdd->SetTexture(0, TmpGlowTexture[0], TEX_Filter_Point, 1, 1);
    // Maps the full screen onto the area inside the black frame, so the frame does not show as a
    // dark edge: for a width of 320, 0..1 becomes 1/320..319/320.
    MaterialMulAdd->SetTextureScale(0, 1.f - 2.f * TU, 1.f - 2.f * TV);
    MaterialMulAdd->SetTextureTrans(0, TU, TV);
    MaterialMulAdd->SetTexture(1, &TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    // Intensity 1 gives 128 at full fade and 64 at half; the byte saturates at 255 near intensity
    // 2.
    const BYTE K = ByteOf(128.f * GodsRayIntensity * Fade);
    Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialMulAdd, FColor(K, K, K, 255));
}

/*-----------------------------------------------------------------------------
    Shadow maps.
-----------------------------------------------------------------------------*/

void FPostEffectManager::ApplyBlur(FAuxRenderTarget* ShadowTexture, FLOAT BlurIntensity)
{
    if (!ShadowTexture || !GCNRenderInterface)
        return;
    FGCNRenderInterface* const RI = GCNRenderInterface;
    // Binding the target gives the interface the chance to create its texture record, so the
    // record is read only afterwards and tested for null below.
    if (!ShadowTexture->gcnTexture)
        RI->SetTexture(0, ShadowTexture);
    GCNTexture* const Record = (GCNTexture*)ShadowTexture->gcnTexture;
    void* const Texels = ShadowTexture->GetRawTextureData(0);
    const INT S = ShadowTexture->GetWidth();
    // A target without its store, or larger than its own square, is not blurred.
    if (!Record || !Texels || S <= 0 || ShadowTexture->GetHeight() < S)
        return;
    const INT X = (INT)RI->ViewPX, Y = (INT)RI->ViewPY;
    // Copies from the viewport's origin straight into the target's own texels, so the shadow must
    // already be drawn there. The tiles span the viewport while the copy takes S by S, so the
    // viewport must have that size.
    auto Copy = [&]() { CopyToTexture(X, Y, S, S, S, S, GX_CTF_R8, Texels, 0); };
    // An intensity of zero or less skips the blur, but the border and the final copy are still
    // made.
    if (BlurIntensity > 0.f)
    {
        MaterialBlur5Hori->SetBrightness(GlowBlurBrightness);
        MaterialBlur5Vert->SetBrightness(GlowBlurBrightness);
        MaterialBlur5Hori->SetDirection(1.f / S, 0.f);
        MaterialBlur5Vert->SetDirection(0.f, 1.f / S);
        Copy();
        MaterialBlur5Hori->SetSourceTexture(Record);
        MaterialBlur5Hori->SetDistanceFactor(BlurIntensity);
        Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialBlur5Hori, White);
        // Makes the horizontal result the vertical pass's source. The vertical result needs no
        // copy of its own, as the one after the border stores it.
        Copy();
        MaterialBlur5Vert->SetSourceTexture(Record);
        MaterialBlur5Vert->SetDistanceFactor(BlurIntensity);
        Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialBlur5Vert, White);
    }
    // The border is drawn after the blur, so the blur cannot spread its grey inwards, and before
    // the last copy, so that it ends up in the shadow map.
    MaterialFill->Color = 0xFF808080u;
    FillBorder(1.5f / S, 1.5f / S);
    Copy();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}
