// The full-screen post effects: their states and timed values, the 2D
// materials' parameters, the passes' draws and frame copies, and the
// projector and particle recipes of the render interface.
#include "GCNRenderFixture.h"

#include <cmath>
#include <vector>

namespace
{
// Drives the post effect manager and RI's projector and particle recipes, and checks them by the
// draws, frame copies and registers they leave. The fixture gives the manager a buffer,
// initialises it and empties the records. Effect tests then set states with SetPostEffectStates,
// run the begin, end and apply passes in frame order, and count what was recorded. Taking the
// draws or copies also empties that record, so a count covers just the calls since the last take.
// Recipe tests skip the manager and call RI directly, zeroing its stage counts between cases.
class PostEffectTest : public GCNMaterialTest
{
protected:
    void SetUp() override
    {
        GCNMaterialTest::SetUp();
        // Aligning to 32 bytes moves the start by at most 31, so the 64 spare bytes leave the full
        // 1536000 behind the aligned pointer. GPostEffectBuffers points into this vector, so the
        // vector must not be resized while a test runs.
        Buffers.assign(1536000 + 64, 0);
        GPostEffectBuffers = Align(Buffers.data(), 32);
        GCNRenderInterface = &RI;
        RI.PostEffectManager->Init();
        M = RI.PostEffectManager;
        // Drops whatever the setup has recorded so far, so that each test counts from zero.
        GXTestReset();
        GXTestTakeTexCopies();
    }

    UProxyBitmapMaterial* Bitmap()
    {
        UProxyBitmapMaterial* const B = New<UProxyBitmapMaterial>();
        B->TextureInterface = &Texels;
        B->USize = B->VSize = 4;
        return B;
    }

    // A 4 x 4 texture of Format whose first mip holds Bytes bytes.
    UTexture* DeformTexture(ETextureFormat Format, INT Bytes)
    {
        UTexture* const T = New<UTexture>();
        T->Format = Format;
        T->USize = T->VSize = 4;
        FMipmap* const Mip = new FMipmap;
        Mip->USize = Mip->VSize = 4;
        // Bytes is independent of the declared 4 x 4 size, so a test can make a mip too small for
        // its format. 32-bit texels need 4 x 4 x 4 = 64.
        Mip->DataArray.Add(Bytes);
        T->Mips.AddItem(Mip);
        return T;
    }

    std::vector<BYTE> Buffers;
    FPostEffectManager* M = nullptr;
    FTestTexture Texels;
};

TEST_F(PostEffectTest, TimedIntensitiesApplyAtOnceOrMoveLinearlyToTheirClampedTarget)
{
    // The pair is a target and a time in seconds. With a time of 0 the value is set within the
    // call, and 1.5 is clamped to 1.
    const FLOAT AtOnce[2] = { 1.5f, 0.f };
    EXPECT_EQ(M->SetPostEffectStates(PES_Sharpen, 1, 0.f, (void*)AtOnce), 0);
    EXPECT_EQ(M->VPEffectTable[1].CurSharpenIntensity, 1.f);

    const FLOAT Slow[2] = { 0.6f, 2.f };
    M->SetPostEffectStates(PES_RadialBlur, 0, 0.f, (void*)Slow);
    // With a time above 0 the call only stores the target; ComputeTimedEffect moves the current
    // value, one step per frame.
    EXPECT_EQ(M->VPEffectTable[0].CurRadialBlurIntensity, 0.f);
    RI.DeltaTime = 1.f / 60.f;
    VIEWPORT_EFFECTS& V = M->VPEffectTable[0];
    M->ComputeTimedEffect(V);
    // Two seconds at 1/60 a frame are 120 steps of 0.6 / 120 = 0.005 each.
    EXPECT_NEAR(V.CurRadialBlurIntensity, 0.6f / 120.f, 1e-6f);
    // Together with the call above this makes 119 steps, which reach about 0.595 and so are still
    // short of the target.
    for (INT Frame = 2; Frame <= 119; Frame++)
        M->ComputeTimedEffect(V);
    EXPECT_LT(V.CurRadialBlurIntensity, 0.6f);
    M->ComputeTimedEffect(V);
    EXPECT_NEAR(V.CurRadialBlurIntensity, 0.6f, 1e-4f);
    // Step 120 arrives within rounding error. One more step settles on exactly 0.6 and brings the
    // remaining time to 0, so the sum of many small steps leaves no lasting error.
    M->ComputeTimedEffect(V);
    EXPECT_EQ(V.CurRadialBlurIntensity, 0.6f);
    EXPECT_EQ(V.RadialBlurTime, 0.f);

    // Viewports outside 0-3 are ignored.
    EXPECT_EQ(M->SetPostEffectStates(PES_GaussianBlur, 4, 0.f, (void*)AtOnce), 0);
    // An unknown state number is ignored as well, and its null data pointer does no harm.
    EXPECT_EQ(M->SetPostEffectStates((EPostEffectStates)22, 0, 0.f, nullptr), 0);
}

TEST_F(PostEffectTest, TheDeformTextureTakesOnlyItsOwnSizeOfThirtyTwoBitTexelsAndClampsTheLayers)
{
    struct FCase { INT Layers; UBOOL bTexture; ETextureFormat Format; INT Bytes; INT StoredLayers; UBOOL bStored; };
    // Layers are clamped to 1-3, so 0 becomes 1 and 5 becomes 3. The last two rows have the wrong
    // format or too few bytes. They are refused as a whole: the layer count of 2 is not stored
    // either.
    const FCase Cases[] = {
        { 0, 0, TEXF_RGBA8, 0, 1, 1 },  { 5, 0, TEXF_RGBA8, 0, 3, 1 },    { 2, 1, TEXF_RGBA8, 64, 2, 1 },
        { 2, 1, TEXF_L8, 64, 1, 0 },    { 2, 1, TEXF_RGBA8, 16, 1, 0 },
    };
    for (const FCase& C : Cases)
    {
        VIEWPORT_EFFECTS& V = M->VPEffectTable[2];
        // The known starting values make a refusal visible: the count must still be 1 and both
        // texture fields still empty afterwards.
        V.ScreenDeformNbLayer = 1;
        V.ScreenDeformRefractTexture = nullptr;
        appMemset(&V.ScreenDeformGCNTexture, 0, sizeof(GCNTexture));
        UTexture* const T = C.bTexture ? DeformTexture(C.Format, C.Bytes) : nullptr;
        FScreenDeformTextureParams Params = { C.Layers, T };
        M->SetPostEffectStates(PES_ScreenDeformTexture, 2, 0.f, &Params);
        EXPECT_EQ(V.ScreenDeformNbLayer, C.StoredLayers) << C.Layers << " " << C.Format << " " << C.Bytes;
        EXPECT_EQ(V.ScreenDeformRefractTexture, C.bStored ? T : nullptr) << C.Format << " " << C.Bytes;
        // The GPU texture points at the mip's own bytes and not at a copy, so those bytes must
        // stay in place while the effect uses them.
        EXPECT_EQ(V.ScreenDeformGCNTexture.texObj.Image, C.bStored && T ? T->Mips(0)->DataArray.GetData() : nullptr);
    }

    // Without a texture the deform cannot start.
    const FLOAT Pair[2] = { 1.f, 0.f };
    M->VPEffectTable[3].ScreenDeformRefractTexture = nullptr;
    // A time of 0 would normally apply the intensity at once, so the 0 that remains comes from the
    // missing texture.
    M->SetPostEffectStates(PES_ScreenDeform, 3, 0.f, (void*)Pair);
    EXPECT_EQ(M->VPEffectTable[3].CurScreenDeformIntensity, 0.f);
}

TEST_F(PostEffectTest, ContrastIntensityAndOffsetGiveTheKonstantAndTheVertexAlpha)
{
    struct FCase { FLOAT I, O; BYTE C; BYTE D; INT Modulate4X; BYTE K; };
    // The intensity sets C, D and Modulate4X, and the offset sets K. The two higher intensities
    // switch to the stronger modulation, so D does not simply fall as the intensity grows: it goes
    // 128, 42, 64.
    const FCase Cases[] = {
        { 0.f, 0.f, 0, 128, 0, 85 }, { 1.5f, 2.f, 192, 42, 1, 165 }, { 3.f, -3.f, 255, 64, 1, 45 },
    };
    URev2DMatContrast* const Kinds[] = { M->MaterialContrast, M->MaterialContrastColor, M->MaterialContrastColorGlow };
    for (URev2DMatContrast* Material : Kinds)
        for (const FCase& C : Cases)
        {
            Material->SetIntensity(C.I, C.O);
            EXPECT_EQ(Material->Const0.r, C.C) << C.I;
            EXPECT_EQ(Material->Const0.a, C.K) << C.O;
            // The top byte of the packed colour is its alpha. D travels there while red, green and
            // blue stay white, so the vertex colour itself adds no tint.
            EXPECT_EQ(Material->GetDiffuseColor() >> 24, (DWORD)C.D) << C.I;
            EXPECT_EQ(Material->GetDiffuseColor() & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(Material->Modulate4X, C.Modulate4X) << C.I;
        }
}

TEST_F(PostEffectTest, WithTheSwitchOffNoPassDrawsOrCopies)
{
    // Two effects are switched on while PES_DoPostEffect is not, so the master switch alone has to
    // hold every pass back.
    M->ScreenContrast = M->GodsRay = 1;
    M->BeginGlowPass();
    M->EndGlowPass();
    M->BeginRefractPass();
    M->EndRefractPass();
    M->ApplyPostEffectBeforeTransp();
    M->ApplyPostEffect();
    EXPECT_TRUE(GXTestTakeDraws().empty());
    EXPECT_TRUE(GXTestTakeTexCopies().empty());
}

TEST_F(PostEffectTest, TheDefaultGlowBlursSixTimesAfterOneHalvingCopy)
{
    M->SetPostEffectStates(PES_DoPostEffect, 1, 0.f, nullptr);
    M->BeginGlowPass();
    EXPECT_TRUE(M->ApplyGlow);
    EXPECT_TRUE(M->InsideGlowPass);
    // Taking the copy and the draws of the begin pass here leaves the counts below to EndGlowPass
    // alone.
    ASSERT_EQ(GXTestTakeTexCopies().size(), 1u);
    GXTestTakeDraws();
    M->EndGlowPass();
    EXPECT_FALSE(M->InsideGlowPass);
    const std::vector<GXTestTexCopy> Copies = GXTestTakeTexCopies();
    // One copy halves the 640-wide scene to 320, and each of the six blur draws is followed up by
    // a copy of its own: 1 + 6 = 7.
    ASSERT_EQ(Copies.size(), 7u);
    EXPECT_EQ(Copies[0].Src[2], 640);
    EXPECT_EQ(Copies[0].Dst[0], 320);
    for (size_t i = 1; i < Copies.size(); i++)
    {
        EXPECT_EQ(Copies[i].Src[2], 320) << i;
        EXPECT_EQ(Copies[i].Format, (uint32_t)GX_TF_RGBA8) << i;
    }
    EXPECT_EQ(GXTestTakeDraws().size(), 6u);
    // The tap reach grows by 1.75 a pass: the last vertical pass reaches 3.0625 texels.
    EXPECT_NEAR(M->MaterialBlur5Vert->TextureTable[1].VTrans, 3.0625f / 240.f, 1e-6f);

    // The composite: the glow is added to the scene once, then forgotten.
    M->ApplyPostEffect();
    // The flag is cleared by the composite, so a frame that skips BeginGlowPass does not add an
    // old glow again.
    EXPECT_FALSE(M->ApplyGlow);
    EXPECT_EQ(GXTestTakeDraws().size(), 1u);
    EXPECT_TRUE(GXTestTakeTexCopies().empty());
}

TEST_F(PostEffectTest, GodRaysZoomLessTheFartherTheirLightIsFromTheCentreAndNeedALightAbove)
{
    M->SetPostEffectStates(PES_DoPostEffect, 1, 0.f, nullptr);
    M->SetPostEffectStates(PES_CameraToScreen, 0, 0.f, (void*)&FMatrix::Identity);
    // A light direction with negative Z draws nothing, though the frame is still copied once.
    FVector Below(0.f, 0.f, -1.f);
    M->SetPostEffectStates(PES_GodsRay, 1, 1.f, &Below);
    M->ApplyPostEffect();
    EXPECT_TRUE(GXTestTakeDraws().empty());
    EXPECT_EQ(GXTestTakeTexCopies().size(), 1u);

    // With the identity projection the light's screen point is 500 x its direction's X off the centre.
    struct FCase { FLOAT X; FLOAT FirstZoom; };
    // The three offsets are 0, 1 and 3. The first zoom falls from 3 to 2 with the offset, but the
    // last row gives 1 and not 0.
    for (const FCase& C : { FCase{ 0.f, 3.f }, FCase{ 0.002f, 2.f }, FCase{ 0.006f, 1.f } })
    {
        FVector Direction(C.X, 0.f, 1.f);
        M->SetPostEffectStates(PES_GodsRay, 1, 1.f, &Direction);
        M->ApplyPostEffect();
        // Each of the four zooms is 2.85 times the one before, so the last is the first times 2.85
        // cubed, about 23.15. For a centred light that is 69.4, and the scale is 1 - 0.005 x 69.4
        // = 0.653.
        const FLOAT Last = C.FirstZoom * 2.85f * 2.85f * 2.85f;
        EXPECT_NEAR(M->MaterialBlurZoom->TextureTable[1].UScale, 1.f - 0.005f * Last, 1e-4f) << C.X;
        // The border, the bright sky, four zooms and the blend.
        EXPECT_EQ(GXTestTakeDraws().size(), 10u) << C.X;
        GXTestTakeTexCopies();
    }
}

TEST_F(PostEffectTest, AShadowMapBlurOfNothingOnlyDrawsTheGreyBorderAndCopiesOnce)
{
    FAuxRenderTarget Target(32, 32, TEXF_RGBA8);
    ASSERT_TRUE(Target.IsValid());
    M->ApplyBlur(&Target, 0.f);
    EXPECT_EQ(GXTestTakeDraws().size(), 4u);
    const std::vector<GXTestTexCopy> Copies = GXTestTakeTexCopies();
    ASSERT_EQ(Copies.size(), 1u);
    EXPECT_EQ(Copies[0].Format, (uint32_t)GX_CTF_R8);
    // The copy goes back into the target's own texels, so the blurred map replaces the one that
    // was passed in.
    EXPECT_EQ(Copies[0].Dest, Target.GetRawTextureData(0));
    EXPECT_EQ(M->MaterialFill->Color, 0xFF808080u);

    M->ApplyBlur(&Target, 1.f);
    // A real blur adds two draws to the four of the border, and a copy for each of them to the
    // single one above.
    EXPECT_EQ(GXTestTakeDraws().size(), 6u);
    EXPECT_EQ(GXTestTakeTexCopies().size(), 3u);
}

TEST_F(PostEffectTest, ATileIsTwoTrianglesWithItsSecondColourInTheSpecularChannel)
{
    M->MaterialMul2X->SetTexture(0, &M->TmpScreenTexture[0], TEX_Filter_Point, 1, 1);
    M->Renderer2D->DrawTile(0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f, M->MaterialMul2X, FColor(1, 2, 3, 4),
                            FColor(5, 6, 7, 8));
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);
    ASSERT_EQ(Draws[0].Vertices.size(), 6u);
    EXPECT_EQ(Draws[0].State.NumTevStages, 1);
    EXPECT_EQ(Draws[0].State.TexGens[0].Src, (uint32_t)GX_TG_TEX0);
    // The vertex count is back at 0, so the tile was sent at once and does not wait for a later
    // flush.
    EXPECT_EQ(M->Renderer2D->NbrVertices, 0);
}

/*-----------------------------------------------------------------------------
    Projector and particle recipes.
-----------------------------------------------------------------------------*/

TEST_F(PostEffectTest, ABatchedProjectionTakesItsFadeFromTheVerticesAndAddsNoGradientOrBackFace)
{
    struct FCase { INT Flags; INT Stages; INT Konstants; };
    // Flag 0x4 asks for the gradient, 0x10 leaves out the back-face stage and 0x4000 marks a
    // batch. Unbatched, 0x4 gives projection, gradient and back-face, so 3 stages; 0x10 takes one
    // away. The batch keeps the projection alone and needs no konstant, since its fade comes with
    // the vertices.
    for (const FCase& C : { FCase{ 0x4000 | 0x4, 1, 0 }, FCase{ 0x4, 3, 1 }, FCase{ 0x4 | 0x10, 2, 1 } })
    {
        UProjectorMaterial* const P = New<UProjectorMaterial>();
        P->Projected = Bitmap();
        P->Gradient = Bitmap();
        P->FrameBufferBlending = PB_AlphaBlend;
        P->GlobalAlpha = 100;
        P->ProjectorFlags = C.Flags;
        P->Matrix = FMatrix::Identity;
        P->GradientMatrix = FMatrix::Identity;
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        FModifierInfo Info;
        RI.SetProjectorMaterial(P, &Info);
        EXPECT_EQ(RI.currentTEVStage, C.Stages) << C.Flags;
        EXPECT_EQ(RI.currentKonstant, C.Konstants) << C.Flags;
        if (C.Konstants)
        {
            EXPECT_EQ(GXTestGetState().KColors[0].a, 100);
        }
        EXPECT_EQ(GXTestGetState().BlendSrc, (uint32_t)GX_BL_SRCALPHA);
    }
}

TEST_F(PostEffectTest, AnOrthographicProjectionDropsItsDepthColumnAndGeneratesTwoByFourCoordinates)
{
    // Flag 0x1 makes the projection a perspective one, which needs a third coordinate to divide by
    // and so the 3x4 form.
    for (INT Flags : { 0x10, 0x11 })
    {
        UProjectorMaterial* const P = New<UProjectorMaterial>();
        P->Projected = Bitmap();
        P->ProjectorFlags = Flags;
        // The third column holds 2, 3, 4 and 5, so each entry can be recognised after the
        // transpose. Perspective keeps the 4 at [2][2]. Orthographic would have the 5 at [2][3],
        // and finding 1 there shows that the column was replaced.
        P->Matrix = FMatrix(FPlane(1.f, 0.f, 2.f, 0.f), FPlane(0.f, 1.f, 3.f, 0.f), FPlane(0.f, 0.f, 4.f, 0.f),
                            FPlane(0.f, 0.f, 5.f, 1.f));
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        RI.SavedLocalToWorld = FMatrix::Identity;
        GXTestReset();
        FModifierInfo Info;
        RI.SetProjectorMaterial(P, &Info);
        const GXTestState S = GXTestGetState();
        EXPECT_EQ(S.TexGens[0].Func, Flags & 1 ? (uint32_t)GX_TG_MTX3x4 : (uint32_t)GX_TG_MTX2x4) << Flags;
        // The GPU form is transposed: the engine's third column is the third row.
        const Mtx& T = S.TexMtx[0];
        if (Flags & 1)
            EXPECT_EQ(T[2][2], 4.f);
        else
            EXPECT_EQ(T[2][3], 1.f);
    }
}

// Over a two-sided base a projection turns culling off and drops its
// back-face stage; a projected shader's opacity adds a mask stage whose
// alpha is the mask times GlobalAlpha; the inverse alpha blend ends with a
// stage of 1 - alpha and swaps the blend factors.
TEST_F(PostEffectTest, TwoSidedBasesMasksAndTheInverseBlendShapeAProjectionsStages)
{
    // Returns a snapshot of the GPU state, while the stage counts and the cull mode are left in RI
    // for the caller to check. The cull mode starts from GX_CULL_FRONT on each call, so a change
    // made by one projection does not reach the next.
    auto Project = [&](UMaterial* Projected, UMaterial* Base, INT Flags, INT Blending) {
        UProjectorMaterial* const P = New<UProjectorMaterial>();
        P->Projected = Projected;
        P->BaseMaterial = Base;
        P->ProjectorFlags = Flags;
        P->FrameBufferBlending = Blending;
        P->GlobalAlpha = 200;
        P->Matrix = FMatrix::Identity;
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        RI.SavedLocalToWorld = FMatrix::Identity;
        RI.SetGXCullMode(GX_CULL_FRONT);
        GXTestReset();
        FModifierInfo Info;
        RI.SetProjectorMaterial(P, &Info);
        return GXTestGetState();
    };
    UShader* const TwoSided = New<UShader>();
    TwoSided->TwoSided = 1;
    TwoSided->Opacity = Bitmap();
    // The projection, then the base's alpha: no back-face stage.
    Project(Bitmap(), TwoSided, 0, PB_AlphaBlend);
    // Flags of 0 would allow a back-face stage, and with it the count would be 3.
    EXPECT_EQ(RI.currentTEVStage, 2);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_NONE);
    // Over nothing: the projection and the back-face ramp; culling stays.
    Project(Bitmap(), nullptr, 0, PB_AlphaBlend);
    EXPECT_EQ(RI.currentTEVStage, 2);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_FRONT);

    UShader* const Masked = New<UShader>();
    Masked->Diffuse = Bitmap();
    Masked->Opacity = Bitmap();
    GXTestState S = Project(Masked, nullptr, 0x10, PB_AlphaBlend);
    EXPECT_EQ(RI.currentTEVStage, 2);
    EXPECT_EQ(RI.currentTexStage, 2);
    EXPECT_EQ(S.KColors[0].a, 200);
    // The first stage outputs a constant alpha of 1, so the projected texture's own alpha does not
    // leak into the mask.
    EXPECT_EQ(S.Tev[0].KAlphaSel, (uint32_t)GX_TEV_KASEL_1);
    EXPECT_EQ(S.Tev[0].AlphaIn[3], (uint32_t)GX_CA_KONST);
    EXPECT_EQ(S.Tev[1].KAlphaSel, (uint32_t)GX_TEV_KASEL_K0_A);
    // With a and d at zero this is KONST times TEXA. GlobalAlpha 200 is about 0.78, so a mask of
    // 0.5 gives 0.39.
    EXPECT_EQ((std::vector<uint32_t>(S.Tev[1].AlphaIn, S.Tev[1].AlphaIn + 4)),
              (std::vector<uint32_t>{ GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO }));

    S = Project(Bitmap(), nullptr, 0x10, PB_InvAlphaBlend);
    EXPECT_EQ(RI.currentTEVStage, 2);
    EXPECT_EQ(RI.currentTexStage, 1) << "the last stage samples nothing";
    EXPECT_EQ((std::vector<uint32_t>(S.Tev[1].AlphaIn, S.Tev[1].AlphaIn + 4)),
              (std::vector<uint32_t>{ GX_CA_KONST, GX_CA_ZERO, GX_CA_APREV, GX_CA_ZERO }));
    // The inversion and the swapped factors cancel out for the colour. An alpha of 0.25 leaves the
    // stage as 0.75, so the source is weighted 1 - 0.75 = 0.25 and the frame 0.75, as in a plain
    // alpha blend.
    EXPECT_EQ(S.BlendSrc, (uint32_t)GX_BL_INVSRCALPHA);
    EXPECT_EQ(S.BlendDst, (uint32_t)GX_BL_SRCALPHA);
}

TEST_F(PostEffectTest, AProjectionOrParticleWithoutABitmapAddsNoStage)
{
    UProjectorMaterial* const P = New<UProjectorMaterial>();
    // A constant colour and an empty shader have no bitmap to sample. The recipes return without
    // touching the counts, so nothing is left for a later stage to build on.
    P->Projected = New<UConstantColor>();
    FModifierInfo Info;
    RI.SetProjectorMaterial(P, &Info);
    EXPECT_EQ(RI.currentTEVStage, 0);
    URevPartMat* const Particle = New<URevPartMat>();
    Particle->Material = New<UShader>();
    RI.SetParticleMaterial(Particle, &Info);
    EXPECT_EQ(RI.currentTEVStage, 0);
    EXPECT_EQ(RI.currentTexStage, 0);
}

TEST_F(PostEffectTest, ParticlesBlendByTheirSettingAndCullFrontUnlessTwoSided)
{
    URevPartMat* const P = New<URevPartMat>();
    P->Material = Bitmap();
    P->ParticleBlending = 2;
    P->RenderTwoSided = 0;
    // Both values start out opposite to what is expected, so the recipe has to change them itself.
    RI.gxCullMode = GX_CULL_NONE;
    RI.bOverrideFogColor = 0;
    FModifierInfo Info;
    RI.SetParticleMaterial(P, &Info);
    GXTestState S = GXTestGetState();
    // These factors give source x frame + frame x source, twice their product. A source of 0.5
    // leaves the frame as it was, which is why fog has to fade to the middle grey 127 and not to
    // the scene's fog colour.
    EXPECT_EQ(S.BlendSrc, (uint32_t)GX_BL_DSTCLR);
    EXPECT_EQ(S.BlendDst, (uint32_t)GX_BL_SRCCLR);
    EXPECT_TRUE(RI.bOverrideFogColor);
    EXPECT_EQ(RI.OverriddenFogColor.R, 127);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_FRONT);
    // RI keeps its own copy of the cull mode next to the GPU's register, and the two must agree.
    EXPECT_EQ(S.CullMode, (uint32_t)GX_CULL_FRONT);
    // The modulating form fades toward the vertex colour as its alpha falls.
    EXPECT_EQ(S.Tev[0].ColorIn[0], (uint32_t)GX_CC_RASC);
    EXPECT_EQ(S.Tev[0].ColorIn[2], (uint32_t)GX_CC_RASA);
    EXPECT_EQ(RI.currentTEVStage, 1);

    // Two animation frames: two coordinate sets and the particle colour from vertex colour 1.
    P->ParticleBlending = 1;
    P->RenderTwoSided = 1;
    P->BlendBetweenAnimationFrame = 1;
    // The same material is drawn again with new settings, so the counts go back to zero and the
    // three stages below belong to this call alone.
    RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
    RI.SetParticleMaterial(P, &Info);
    S = GXTestGetState();
    EXPECT_EQ(RI.currentTEVStage, 3);
    EXPECT_EQ(S.Tev[2].Channel, (uint32_t)GX_COLOR1A1);
    EXPECT_EQ(S.TexGens[1].Src, (uint32_t)GX_TG_TEX1);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_NONE);
}
}
