/*=============================================================================
    PostEffectManager.cpp: the post-effect manager's buffers, its states,
    the timed per-viewport effects, the end-of-frame composite and the
    frame-to-texture copy every effect is built on.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "GCNViewport.h"

#include <cmath>

namespace
{
    // The glow size must stay exactly half the screen size on both axes, because CopyToTexture can
    // only copy one to one or halve.
    enum { SCREEN_W = 640, SCREEN_H = 480, GLOW_W = 320, GLOW_H = 240 };

    // Splits a packed 0xAARRGGBB value into the R, G, B, A order of the constructor: 0x80FF4020
    // gives R 255, G 64, B 32, A 128.
    FColor ColorOfARGB(DWORD C) { return FColor((BYTE)(C >> 16), (BYTE)(C >> 8), (BYTE)C, (BYTE)(C >> 24)); }

    const FColor White(255, 255, 255, 255);

    // Describes existing texels without copying them, so the memory must outlive the record. No
    // mipmaps are used and coordinates clamp at the edges.
    void InitRecord(GCNTexture& Record, void* Texels, INT Width, INT Height, GXTexFmt Format)
    {
        Record.revision = 0;
        Record.assignedCacheSlot = GCN_NO_CACHE_SLOT;
        GXInitTexObj(&Record.texObj, Texels, (uint16_t)Width, (uint16_t)Height, Format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        // The texture object carries a pointer back to its record, so a record must not be moved
        // or copied elsewhere without being initialised again.
        GXInitTexObjUserData(&Record.texObj, &Record);
    }

    // A script-given deform texture must be 32-bit texels of its own size:
    // the texture object is built straight over its first mip.
    FTexture* UsableDeformTexture(UTexture* Texture)
    {
        FBaseTexture* const View = Texture->GetRenderInterface();
        FTexture* const Texels = View ? View->GetTextureInterface() : nullptr;
        if (!Texels || Texels->GetFormat() != TEXF_RGBA8 || !Texels->GetRawTextureData(0))
            return nullptr;
        const INT W = Texels->GetWidth(), H = Texels->GetHeight();
        // GX textures reach at most 1024 texels a side. The limit also keeps the W * H * 4 below
        // far from overflowing an INT.
        if (W <= 0 || H <= 0 || W > 1024 || H > 1024 || Texture->Mips.Num() == 0 || !Texture->Mips(0))
            return nullptr;
        const FMipmap& Mip = *Texture->Mips(0);
        // The first mip must match the reported size and hold all its bytes, or the GPU would read
        // past the array. A 64 x 64 texture needs 16384 bytes.
        if (Mip.USize != W || Mip.VSize != H || Mip.DataArray.Num() < W * H * 4)
            return nullptr;
        return Texels;
    }

    // One timed value moving linearly toward its target.
    void Advance(FLOAT& Cur, FLOAT Wanted, FLOAT& Time, FLOAT DeltaTime)
    {
        if (Time <= 0.f)
            return;
        if (Time >= DeltaTime)
        {
            // Dividing by the time still left, not the full duration, keeps the speed constant.
            // From 0 to 1 over 1 s with steps of 0.25 s: the first adds 0.25 / 1 * 1 = 0.25, the
            // second 0.25 / 0.75 * 0.75 = 0.25 again.
            Cur += (DeltaTime / Time) * (Wanted - Cur);
            Time -= DeltaTime;
        }
        else
        {
            // The step is longer than the time left, so the value lands on its target instead of
            // overshooting it.
            Cur = Wanted;
            Time = 0.f;
        }
    }

    // A per-viewport (target, time) pair: a time of 0 applies at once. The
    // log tells which effect of which viewport goes where (a script sets them).
    void SetTimed(FLOAT& Cur, FLOAT& Wanted, FLOAT& Time, const FLOAT* Pair, const char* Effect, INT Viewport)
    {
        // Pair[0] is the target, limited to 0..1, and Pair[1] the duration in seconds. Cur is
        // otherwise left alone, so a new order given in mid-move continues from the value reached
        // so far.
        Wanted = Clamp(Pair[0], 0.f, 1.f);
        Time = Pair[1];
        if (Time == 0.f)
            Cur = Wanted;
        GLog->Logf("Post effect %s of viewport %i: to %.2f over %.2f s", Effect, Viewport, Wanted, Time);
    }
}

/*-----------------------------------------------------------------------------
    The copy out of the frame buffer.
-----------------------------------------------------------------------------*/

void CopyToTexture(INT srcX, INT srcY, INT srcW, INT srcH, INT dstW, INT dstH, GXTexFmt texFmt, void* pTexBuffer,
                   BYTE clearFB)
{
    // Antialiasing and the vertical filter are switched off for the copy, so that texels get the
    // frame's pixels unblended. The display copy's settings are put back at the end.
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetTexCopySrc((uint16_t)srcX, (uint16_t)srcY, (uint16_t)srcW, (uint16_t)srcH);
    // A differing size is always the half size, made by the copy's box filter.
    GXSetTexCopyDst((uint16_t)dstW, (uint16_t)dstH, texFmt, srcW == dstW ? GX_FALSE : GX_TRUE);
    GXCopyTex(pTexBuffer, clearFB ? GX_TRUE : GX_FALSE);
    // Holds back later drawing until the copy has finished; the next tile may sample this very
    // buffer.
    GXPixModeSync();
    // The copy changed main memory behind the texture cache, which could otherwise still serve
    // texels of the previous contents.
    GXInvalidateTexAll();
    // Restores the filter of the current video mode, which the copy to the display relies on.
    if (GRenderMode)
        GXSetCopyFilter(GRenderMode->aa ? GX_TRUE : GX_FALSE, GRenderMode->sample_pattern, GX_TRUE,
                        GRenderMode->vfilter);
}

/*-----------------------------------------------------------------------------
    Construction and buffers.
-----------------------------------------------------------------------------*/

FPostEffectManager::FPostEffectManager()
    : DoPostEffect(0), InsideGlowPass(0), TestPostEffect(0), ApplyGlow(0), ApplyRefract(0), GlowRemanence(0),
      AlphaGlowActivate(0), GodsRay(0), ScreenColor(0), ScreenContrast(0)
{
    // Zeroing the whole table also clears the deform textures, which ResetViewportEffects does not
    // touch. The layer count then needs its own start value, as it must never be below 1.
    appMemset(VPEffectTable, 0, sizeof(VPEffectTable));
    for (VIEWPORT_EFFECTS& V : VPEffectTable)
        V.ScreenDeformNbLayer = 1;
    ResetViewportEffects();
    FullScreenWidth = SCREEN_W;
    FullScreenHeight = GIsWideScreen ? SCREEN_H : 360;
    GlowBufWidth = FullScreenWidth / 2;
    GlowBufHeight = FullScreenHeight / 2;
    GlowIntensity = 0.5f;
    GlowBlurBrightness = 0.82f;
    GlowAddPass = 1;
    appMemset(TmpScreenTexture, 0, sizeof(TmpScreenTexture));
    appMemset(&RadialBlurFilter, 0, sizeof(RadialBlurFilter));
    // Must be null before Init runs, since Init allocates the record only when there is none.
    TmpGlowTexture[0] = nullptr;
    CameraToScreen = FMatrix::Identity;

    Renderer2D = new F2DRenderer(this);
    // The manager owns these materials. One added here must also join the destructor's list.
    MaterialCopy = new URev2DMatCopy(1);
    MaterialMul2X = new URev2DMatMul2X(1);
    MaterialMulAdd = new URev2DMatMulAdd(2);
    MaterialFill = new URev2DMatFill(1);
    MaterialAlphaBlend = new URev2DMatAlphaBlend(2);
    MaterialGlowBlend = new URev2DMatGlowBlend(3);
    MaterialBlur5Hori = new URev2DMatBlurFilter5(5);
    MaterialBlur5Vert = new URev2DMatBlurFilter5(5);
    MaterialGlowInit = new URev2DMatGlowInit(1);
    MaterialBlurZoom = new URev2DMatBlurZoom(3);
    MaterialGodRayInit = new URev2DMatGodRayInit(2);
    MaterialContrast = new URev2DMatContrast(6);
    MaterialContrastColor = new URev2DMatContrastColor(7);
    MaterialContrastColorGlow = new URev2DMatContrastColorGlow(8);
    MaterialSharpen = new URev2DMatSharpen(3);
    MaterialBlendBlur = new URev2DMatBlendBlur(3);
    MaterialRefract = new URev2DMatRefract(3);
    MaterialRefract->ScaleDeform = 0.05f;
    MaterialRefractBlur = new URev2DMatRefractBlur(5);
    MaterialScreenDeform = new URev2DMatScreenDeform(4);
    MaterialScreenDeform->Const0 = GXColor{ 128, 169, 0, 0 };
    Init();
}

// The render interface's manager lives as long as the program; a test's goes with its interface.
FPostEffectManager::~FPostEffectManager()
{
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (URev2DMat* M : { (URev2DMat*)MaterialCopy, (URev2DMat*)MaterialMul2X, (URev2DMat*)MaterialMulAdd,
                          (URev2DMat*)MaterialFill, (URev2DMat*)MaterialAlphaBlend, (URev2DMat*)MaterialGlowBlend,
                          (URev2DMat*)MaterialBlur5Hori, (URev2DMat*)MaterialBlur5Vert, (URev2DMat*)MaterialGlowInit,
                          (URev2DMat*)MaterialBlurZoom, (URev2DMat*)MaterialGodRayInit, (URev2DMat*)MaterialContrast,
                          (URev2DMat*)MaterialContrastColor, (URev2DMat*)MaterialContrastColorGlow,
                          (URev2DMat*)MaterialSharpen, (URev2DMat*)MaterialBlendBlur, (URev2DMat*)MaterialRefract,
                          (URev2DMat*)MaterialRefractBlur, (URev2DMat*)MaterialScreenDeform })
        delete M;
    delete Renderer2D;
    // The record came from GMalloc and goes back there. The texel buffers are not freed here: they
    // are only addresses inside GPostEffectBuffers.
    if (TmpGlowTexture[0])
        GMalloc->Free(TmpGlowTexture[0]);
}

// Sets full-screen sizes and ties the texture records to their buffers. It can run again: the glow
// record is reused, not allocated twice.
void FPostEffectManager::Init()
{
    FullScreenWidth = SCREEN_W;
    FullScreenHeight = SCREEN_H;
    GlowBufWidth = GLOW_W;
    GlowBufHeight = GLOW_H;
    // Both pushes are undone at the end of the method, so a return added in between would leave
    // the allocator in the wrong block and alignment.
    GMalloc->PushMemblock(SMemBlock::FastMem);
    GMalloc->PushAlignment(32);

    TmpScreenBuffer[0] = GPostEffectBuffers;
    InitRecord(TmpScreenTexture[0], TmpScreenBuffer[0], SCREEN_W, SCREEN_H, GX_TF_RGBA8);
    // The glow buffer lies directly behind the screen buffer. At 4 bytes a texel, 640 x 480 puts
    // it 1,228,800 bytes in, and its own 320 x 240 adds 307,200, so the block must hold at least
    // 1,536,000 bytes.
    TmpGlowBuffer[0] = GPostEffectBuffers ? GPostEffectBuffers + GXGetTexBufferSize(SCREEN_W, SCREEN_H, GX_TF_RGBA8,
                                                                                    GX_FALSE, 0)
                                          : nullptr;
    if (!TmpGlowTexture[0])
    {
        TmpGlowTexture[0] = (GCNTexture*)GMalloc->Malloc(sizeof(GCNTexture), "PostEffect texture", nullptr);
        if (!TmpGlowTexture[0])
            appMallocFailureMessage(sizeof(GCNTexture), "PostEffect texture", "Malloc");
    }
    if (TmpGlowTexture[0])
        InitRecord(*TmpGlowTexture[0], TmpGlowBuffer[0], GLOW_W, GLOW_H, GX_TF_RGBA8);

    // The radial blur's weights: an 8-bit intensity texture in the GPU's layout.
    UTexture* const Filter = GEngine ? GEngine->RadialBlurFilterTexture : nullptr;
    FBaseTexture* const View = Filter ? Filter->GetRenderInterface() : nullptr;
    FTexture* const Texels = View ? View->GetTextureInterface() : nullptr;
    // The record points straight at the filter texture's own texels, which must stay loaded. With
    // no engine or texture yet, the record keeps its previous contents, zeroed by the constructor
    // on the first run.
    if (Texels && Texels->GetRawTextureData(0))
        InitRecord(RadialBlurFilter, Texels->GetRawTextureData(0), Texels->GetWidth(), Texels->GetHeight(),
                   GX_TF_I8);

    GMalloc->PopAlignment();
    GMalloc->PopMemblock();
}

/*-----------------------------------------------------------------------------
    States.
-----------------------------------------------------------------------------*/

void FPostEffectManager::ResetViewportEffects()
{
    for (VIEWPORT_EFFECTS& V : VPEffectTable)
    {
        V.CurSharpenIntensity = V.WantedSharpenIntensity = V.SharpenTime = 0.f;
        V.CurRadialBlurIntensity = V.WantedRadialBlurIntensity = V.RadialBlurTime = 0.f;
        V.CurGaussianBlurIntensity = V.WantedGaussianBlurIntensity = V.GaussianBlurTime = 0.f;
        V.CurScreenDeformIntensity = V.WantedScreenDeformIntensity = V.ScreenDeformTime = 0.f;
        for (FVector& Scale : V.ScreenDeformScale)
            Scale = FVector(5.f, 5.f, 0.f);
        V.ScreenDeformScroll[0] = FVector(1.f, 0.f, 0.f);
        V.ScreenDeformScroll[1] = FVector(0.f, 1.f, 0.f);
        V.ScreenDeformScroll[2] = FVector(1.f, 1.f, 0.f);
        for (FLOAT& Rotation : V.ScreenDeformRotation)
            Rotation = 0.f;
    }
}

// Value, FloatValue and Data change meaning with State: for the per-viewport effects Value is the
// viewport index, for others a switch, a count or a colour. The type behind Data is not checked,
// so the caller must pass what the case reads. Unknown states are ignored and the result is always
// 0.
INT FPostEffectManager::SetPostEffectStates(EPostEffectStates State, INT Value, FLOAT FloatValue, void* Data)
{
    // Null for an index outside 0..3; the per-viewport cases test it and then do nothing.
    VIEWPORT_EFFECTS* const V = Value >= 0 && Value < 4 ? &VPEffectTable[Value] : nullptr;
    // Just a float view of Data, to be read only in the cases whose Data really is floats.
    const FLOAT* const Pair = (const FLOAT*)Data;
    switch (State)
    {
    case PES_DoPostEffect: DoPostEffect = Value != 0; break;
    case PES_GlowIntensity: GlowIntensity = FloatValue; break;
    case PES_GlowRemanence: GlowRemanence = Value != 0; break;
    case PES_GlowAddPass: GlowAddPass = Value; break;
    case PES_GlowBlurBrightness: GlowBlurBrightness = FloatValue; break;
    // Only the lowest bit counts here, so a Value of 2 switches off, while the tests against 0
    // above take it as on.
    case PES_AlphaGlowActivate: AlphaGlowActivate = Value & 1; break;
    case PES_AlphaGlowIntensity: AlphaGlowIntensity = FloatValue; break;
    case PES_AlphaGlowBorderIntensity: AlphaGlowBorderIntensity = FloatValue; break;
    case PES_AlphaGlowBorderColor: AlphaGlowBorderColor = (DWORD)Value; break;
    case PES_GodsRay:
        GodsRayIntensity = FloatValue;
        GodsRay = Value != 0;
        // Without Data the former direction stays in use.
        if (Data)
        {
            GodsRayDirection = *(const FVector*)Data;
            const FLOAT Length = GodsRayDirection.Size();
            // A vector of almost no length is kept as it is, since dividing by it would blow up.
            if (Length >= 1e-8f)
                GodsRayDirection /= Length;
        }
        break;
    case PES_CameraToScreen:
        if (Data)
            CameraToScreen = *(const FMatrix*)Data;
        break;
    case PES_ScreenColor:
        ScreenColor = Value & 1;
        if (Data)
        {
            // Data holds two colours, the top of the screen first, then the bottom.
            const FColor* const Colors = (const FColor*)Data;
            ScreenColorUp = Colors[0];
            ScreenColorDown = FColor(Colors[1].R, Colors[1].G, Colors[1].B, 0);
        }
        // The caller's alpha is never used: both colours get 128, even when no new ones are given.
        // TintTile replaces it in the contrast paths.
        ScreenColorUp.A = ScreenColorDown.A = 128;
        break;
    case PES_ScreenContrast:
        ScreenContrast = Value & 1;
        // The values are optional, so contrast can be toggled while keeping the last intensity and
        // offset.
        if (Pair)
        {
            ContrastIntensity = Pair[0];
            ContrastOffset = Pair[1];
        }
        break;
    case PES_Sharpen:
        if (V && Pair)
            SetTimed(V->CurSharpenIntensity, V->WantedSharpenIntensity, V->SharpenTime, Pair, "sharpen", Value);
        break;
    case PES_RadialBlur:
        if (V && Pair)
            SetTimed(V->CurRadialBlurIntensity, V->WantedRadialBlurIntensity, V->RadialBlurTime,
                     Pair, "radial blur", Value);
        break;
    case PES_ResetViewportEffects:
        ResetViewportEffects();
        // The reset also switches off these screen-wide effects, but leaves the ordinary glow
        // settings and DoPostEffect alone.
        AlphaGlowActivate = GodsRay = ScreenColor = ScreenContrast = 0;
        break;
    case PES_GaussianBlur:
        if (V && Pair)
            SetTimed(V->CurGaussianBlurIntensity, V->WantedGaussianBlurIntensity, V->GaussianBlurTime,
                     Pair, "gaussian blur", Value);
        break;
    case PES_ScreenDeformTexture:
    {
        if (!V || !Data)
            break;
        const FScreenDeformTextureParams& Params = *(const FScreenDeformTextureParams*)Data;
        // An object that is not a texture casts to null and is then refused below, leaving the
        // former setup intact. Passing no object at all is accepted and clears the texture.
        UTexture* const Texture = Cast<UTexture>(Params.RefractTexture);
        FTexture* const Texels = Texture ? UsableDeformTexture(Texture) : nullptr;
        // Anything but a usable texture or none at all is refused whole.
        if (Params.RefractTexture && !Texels)
            break;
        V->ScreenDeformRefractTexture = Texture;
        // Scale and scroll are stored for three layers, so a request for 5 becomes 3, and 0
        // becomes 1.
        V->ScreenDeformNbLayer = Clamp(Params.NbLayer, 1, 3);
        // The record refers to the texture's own memory, so that texture must stay loaded while
        // the viewport uses it.
        if (Texels)
            InitRecord(V->ScreenDeformGCNTexture, Texels->GetRawTextureData(0), Texels->GetWidth(),
                       Texels->GetHeight(), GX_TF_RGBA8);
        GLog->Logf("Post effect screen deform of viewport %i: texture %s, %i layers", Value,
                   Texture ? Texture->GetName() : "None", V->ScreenDeformNbLayer);
        break;
    }
    case PES_ScreenDeformScale:
        // Data must hold three vectors even when fewer layers are in use.
        if (V && Data)
            for (INT i = 0; i < 3; i++)
                V->ScreenDeformScale[i] = ((const FVector*)Data)[i];
        break;
    case PES_ScreenDeformScroll:
        if (V && Data)
            for (INT i = 0; i < 3; i++)
                V->ScreenDeformScroll[i] = ((const FVector*)Data)[i];
        break;
    case PES_ScreenDeformRotation:
        // Unlike scale and scroll, this reads four plain floats.
        if (V && Pair)
            for (INT i = 0; i < 4; i++)
                V->ScreenDeformRotation[i] = Pair[i];
        break;
    case PES_ScreenDeform:
        if (!V || !Pair)
            break;
        // A deform starting from rest begins its scroll at zero. One already visible keeps its
        // scroll time, so a change of intensity does not make the pattern jump.
        if (V->CurScreenDeformIntensity == 0.f)
            V->ScreenDeformScrollTime = 0.f;
        // With no texture there is nothing to deform with, so the effect is forced off. The
        // texture must therefore be set before the deform is started.
        if (!V->ScreenDeformRefractTexture)
            V->CurScreenDeformIntensity = V->WantedScreenDeformIntensity = V->ScreenDeformTime = 0.f;
        else
            SetTimed(V->CurScreenDeformIntensity, V->WantedScreenDeformIntensity, V->ScreenDeformTime,
                     Pair, "screen deform", Value);
        break;
    default:
        break;
    }
    return 0;
}

// Runs from the composite for the viewport being drawn only, so the timers of a viewport that is
// not composited stand still.
void FPostEffectManager::ComputeTimedEffect(VIEWPORT_EFFECTS& V)
{
    // A step of 0 moves nothing, so without a render interface the values hold.
    const FLOAT Dt = GCNRenderInterface ? GCNRenderInterface->DeltaTime : 0.f;
    Advance(V.CurSharpenIntensity, V.WantedSharpenIntensity, V.SharpenTime, Dt);
    Advance(V.CurRadialBlurIntensity, V.WantedRadialBlurIntensity, V.RadialBlurTime, Dt);
    Advance(V.CurGaussianBlurIntensity, V.WantedGaussianBlurIntensity, V.GaussianBlurTime, Dt);
    Advance(V.CurScreenDeformIntensity, V.WantedScreenDeformIntensity, V.ScreenDeformTime, Dt);
}

/*-----------------------------------------------------------------------------
    Viewports and copies.
-----------------------------------------------------------------------------*/

void FPostEffectManager::RefreshViewport(UBOOL bSizes)
{
    if (!GCNRenderInterface)
        return;
    ViewPX = (INT)GCNRenderInterface->ViewPX;
    ViewPY = (INT)GCNRenderInterface->ViewPY;
    if (!bSizes)
        return;
    // The buffers hold a full screen: a viewport never grows past them.
    FullScreenWidth = Clamp((INT)GCNRenderInterface->ViewPWidth, 2, (INT)SCREEN_W);
    FullScreenHeight = Clamp((INT)GCNRenderInterface->ViewPHeight, 2, (INT)SCREEN_H);
    // The lower limit of 2 above keeps the halves at 1 or more. A 320 x 240 viewport gets a 160 x
    // 120 glow area.
    GlowBufWidth = FullScreenWidth / 2;
    GlowBufHeight = FullScreenHeight / 2;
    // A texture object stores its dimensions, so it is rebuilt for each new size. Coordinates 0..1
    // then span just the part of the buffer in use, whose address does not change.
    InitRecord(TmpScreenTexture[0], TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight, GX_TF_RGBA8);
    if (TmpGlowTexture[0])
        InitRecord(*TmpGlowTexture[0], TmpGlowBuffer[0], GlowBufWidth, GlowBufHeight, GX_TF_RGBA8);
}

// Limits drawing to the glow-sized area at the viewport's own corner. This is still the visible
// frame buffer, so what is drawn replaces that quarter of the picture.
void FPostEffectManager::GlowViewport()
{
    GXSetViewport((FLOAT)ViewPX, (FLOAT)ViewPY, (FLOAT)GlowBufWidth, (FLOAT)GlowBufHeight, 0.f, 1.f);
    GXSetScissor(ViewPX, ViewPY, GlowBufWidth, GlowBufHeight);
}

// Undoes GlowViewport; the scissor has to be widened along with the viewport, or full-size tiles
// would stay cut to the glow area.
void FPostEffectManager::FullViewport()
{
    GXSetViewport((FLOAT)ViewPX, (FLOAT)ViewPY, (FLOAT)FullScreenWidth, (FLOAT)FullScreenHeight, 0.f, 1.f);
    GXSetScissor(ViewPX, ViewPY, FullScreenWidth, FullScreenHeight);
}

// Width and Height must be the full-screen size or exactly half of it. The frame buffer is not
// cleared, so drawing can go on over the same picture.
void FPostEffectManager::CopyFull(BYTE* Buffer, INT Width, INT Height)
{
    CopyToTexture(ViewPX, ViewPY, FullScreenWidth, FullScreenHeight, Width, Height, GX_TF_RGBA8, Buffer, 0);
}

// Takes what was drawn under GlowViewport into the glow buffer one to one, without halving.
void FPostEffectManager::CopyGlowRect()
{
    CopyToTexture(ViewPX, ViewPY, GlowBufWidth, GlowBufHeight, GlowBufWidth, GlowBufHeight, GX_TF_RGBA8,
                  TmpGlowBuffer[0], 0);
}

// Four fill tiles, a frame BorderU x BorderV wide inside the current viewport.
void FPostEffectManager::FillBorder(FLOAT BorderU, FLOAT BorderV)
{
    F2DRenderer& R = *Renderer2D;
    // Coordinates are fractions of the viewport: with a width of 320, a BorderU of 1 / 320 is one
    // pixel. The tiles overlap in the corners, which are therefore drawn twice.
    R.DrawTile(0.f, 0.f, BorderU, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialFill, White);
    R.DrawTile(1.f - BorderU, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialFill, White);
    R.DrawTile(0.f, 0.f, 1.f, BorderV, 0.f, 0.f, 1.f, 1.f, MaterialFill, White);
    R.DrawTile(0.f, 1.f - BorderV, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialFill, White);
}

/*-----------------------------------------------------------------------------
    The end-of-frame composite.
-----------------------------------------------------------------------------*/

void FPostEffectManager::ApplyPostEffect()
{
    // Leaving here skips the timers as well and keeps ApplyGlow set.
    if (!DoPostEffect || !GPostEffectBuffers || !GCNRenderInterface)
        return;
    UViewport* const Locked = GCNRenderInterface->LockedViewport;
    // With no locked viewport the first entry is used, and an index beyond the table is limited to
    // the last one.
    VIEWPORT_EFFECTS& V = VPEffectTable[Clamp(Locked ? Locked->ViewportIndex : 0, 0, 3)];
    // Position and sizes must be current before any copy, as CopyFull reads them.
    RefreshViewport(1);
    ComputeTimedEffect(V);
    // With glow pending the copy is skipped, and the passes below use what the screen buffer
    // already holds.
    if (!ApplyGlow)
        CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);

    F2DRenderer& R = *Renderer2D;
    GCNTexture* const Screen = &TmpScreenTexture[0];
    GCNTexture* const Glow = TmpGlowTexture[0];
    // The glow blend reads the screen texture, not the frame buffer. Without this copy it would
    // mix in the uncorrected picture and lose the tint or contrast just drawn. When no glow
    // follows, the copy is saved.
    auto CopyBack = [&]() {
        if (ApplyGlow)
            CopyFull(TmpScreenBuffer[0], FullScreenWidth, FullScreenHeight);
    };
    // The two tint colours, top and bottom, with the given alpha.
    auto TintTile = [&](URev2DMat* Material, UBOOL bAlphaFromMaterial, DWORD Diffuse) {
        FColor Up = ScreenColorUp, Down = ScreenColorDown;
        // The alpha is the top byte of the packed colour: 0x40000000 gives 64 for both ends of the
        // gradient.
        if (bAlphaFromMaterial)
            Up.A = Down.A = (BYTE)(Diffuse >> 24);
        R.DrawColoredTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, Material, Up, Up, Down, Down);
    };
    // With all three effects on, one material does the work in a single tile. The order of the
    // tests matters, since the later branches also hold in this case.
    if (ScreenContrast && ScreenColor && ApplyGlow)
    {
        URev2DMatContrastColorGlow* const M = MaterialContrastColorGlow;
        M->SetTextureAndScale(Screen, 1.f, 1.f);
        M->SetIntensity(ContrastIntensity, ContrastOffset);
        M->SetGlowIntensity(GlowIntensity, AlphaGlowBorderColor);
        M->SetTexture(6, nullptr, TEX_Filter_Bilinear, 1, 1);
        M->SetTexture(7, nullptr, TEX_Filter_Bilinear, 1, 1);
        M->SetGlowTexture(Glow);
        // The diffuse colour is fetched after the intensities are set, because TintTile takes its
        // alpha from it.
        TintTile(M, 1, M->GetDiffuseColor());
        // Clearing the flag keeps the separate blend below from adding the glow a second time.
        ApplyGlow = 0;
    }
    else if (ScreenContrast && ScreenColor)
    {
        MaterialContrastColor->SetTextureAndScale(Screen, 1.f, 1.f);
        MaterialContrastColor->SetIntensity(ContrastIntensity, ContrastOffset);
        TintTile(MaterialContrastColor, 1, MaterialContrastColor->GetDiffuseColor());
        CopyBack();
    }
    else if (ScreenContrast)
    {
        MaterialContrast->SetTextureAndScale(Screen, 1.f, 1.f);
        MaterialContrast->SetIntensity(ContrastIntensity, ContrastOffset);
        R.DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialContrast,
                   ColorOfARGB(MaterialContrast->GetDiffuseColor()));
        CopyBack();
    }
    else if (ScreenColor)
    {
        MaterialMul2X->SetTexture(0, Screen, TEX_Filter_Point, 1, 1);
        // The 0 keeps the tint colours' own alpha of 128, so the diffuse argument is not used.
        TintTile(MaterialMul2X, 0, 0);
        CopyBack();
    }
    // Reached with the flag still set when contrast and tint are not both on; the screen texture
    // then holds the corrected frame.
    if (ApplyGlow)
    {
        // The glow texture is half size and is stretched over the screen, hence bilinear. The
        // screen copy matches pixel for pixel, so point sampling is enough.
        MaterialGlowBlend->SetTexture(0, Glow, TEX_Filter_Bilinear, 1, 1);
        MaterialGlowBlend->SetTexture(1, Screen, TEX_Filter_Point, 1, 1);
        MaterialGlowBlend->SetTexture(2, Screen, TEX_Filter_Point, 1, 1);
        MaterialGlowBlend->SetIntensity(GlowIntensity);
        R.DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, MaterialGlowBlend, ColorOfARGB(AlphaGlowBorderColor));
        // The request counts for one composite only and has to be raised again for the next.
        ApplyGlow = 0;
    }
    if (GodsRay)
        AddGodsRay();
    // Intensities were advanced earlier in this call, so an effect that has just faded to 0 is
    // skipped in this same frame.
    if (V.CurScreenDeformIntensity > 0.f)
        AddScreenDeformEffect(V);
    if (V.CurGaussianBlurIntensity > 0.f)
        AddGaussianBlurEffect(V);
    if (V.CurRadialBlurIntensity > 0.f)
        AddRadialBlurEffect(V);
    // Leaves depth test and depth writing on for whatever is drawn after the composite.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}
