// Modifier chains folded into one record, and the GPU state the record
// gives: texture-coordinate generation, blend, depth, culling, alpha test.
#include "GCNRenderFixture.h"

namespace
{
// Chains are built from the inside out: the material a helper receives sits nearer the texture,
// and the modifier it returns becomes the new outer end, which is what the tests pass to
// CheckMaterial.
class MaterialChainTest : public GCNMaterialTest
{
protected:
    // T must have a Material link to its inner material. Only that link is set here; every other
    // field keeps what New gave it, so a test sets just the fields it checks.
    template<class T> static T* Wrap(UMaterial* Inner)
    {
        T* const Modifier = New<T>();
        Modifier->Material = Inner;
        return Modifier;
    }
    // The reference value is stored even when the alpha test is off, so a caller passing
    // bAlphaTest as 0 can pass 0 for it too.
    static UFinalBlend* Blend(UMaterial* Inner, BYTE Mode, UBOOL bZWrite, UBOOL bZTest, UBOOL bAlphaTest, BYTE Ref)
    {
        UFinalBlend* const B = Wrap<UFinalBlend>(Inner);
        B->FrameBufferBlending = Mode;
        B->ZWrite = bZWrite;
        B->ZTest = bZTest;
        B->AlphaTest = bAlphaTest;
        B->AlphaRef = Ref;
        return B;
    }
    // The size matters to the scaler test: texel offsets are divided by it, so an offset of 16 on
    // this 64-wide bitmap becomes 0.25.
    static UProxyBitmapMaterial* Bitmap()
    {
        UProxyBitmapMaterial* const B = New<UProxyBitmapMaterial>();
        B->USize = B->VSize = 64;
        return B;
    }

};

// The inner final blend wins; the scaler's matrix reaches the GPU transposed.
TEST_F(MaterialChainTest, FinalBlendInScalerInFinalBlendAppliesTheInnerBlend)
{
    UProxyBitmapMaterial* const Texture = Bitmap();
    // The inner blend's depth and alpha settings are each the opposite of the outer one's, so a
    // single value leaking from the outer blend fails a check below.
    UTexScaler* const Scaler = Wrap<UTexScaler>(Blend(Texture, 3, 1, 0, 1, 100));
    // The scales act as divisors: 0.5 gives a factor of 1 / 0.5 = 2 on u, and 0.25 gives 4 on v.
    Scaler->UScale = 0.5f;
    Scaler->VScale = 0.25f;
    Scaler->UOffset = 16.f;
    Scaler->TexCoordSource = TCS_Stream0;
    UFinalBlend* const Outer = Blend(Scaler, 8, 0, 1, 0, 0);

    FModifierInfo Info;
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma between the template arguments.
    EXPECT_EQ((CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(&RI, Outer, &Info)), Texture);
    EXPECT_TRUE(Info.ModifyFramebufferBlending);
    EXPECT_EQ(Info.FrameBufferBlending, 3);
    EXPECT_TRUE(Info.ModifyTextureTransforms);

    RI.ApplyFinalBlend(&Info);
    RI.ApplyTexModifier(&Info);
    const GXTestState State = GXTestGetState();
    EXPECT_EQ(State.BlendMode, (uint32_t)GX_BM_BLEND);
    EXPECT_EQ(State.BlendSrc, (uint32_t)GX_BL_ONE);
    EXPECT_EQ(State.BlendDst, (uint32_t)GX_BL_INVSRCALPHA);
    EXPECT_TRUE(RI.bOverrideFogColor);
    EXPECT_EQ(RI.OverriddenFogColor, FColor(0, 0, 0, 0));
    // With the depth test off but depth writes on, the compare stays enabled and is set to pass
    // everything, because GX updates no depth while the compare is disabled.
    EXPECT_TRUE(State.bZCompare);
    EXPECT_EQ(State.ZFunc, (uint32_t)GX_ALWAYS);
    EXPECT_TRUE(State.bZUpdate);
    EXPECT_EQ(State.AlphaComp0, (uint32_t)GX_GREATER);
    // The comparison is strict: an alpha of 100 is rejected and 101 passes.
    EXPECT_EQ(State.AlphaRef0, 100);
    // An alpha-tested pixel can be thrown away only after its texture has been read. Comparing
    // depth before that would let rejected pixels still write their depth.
    EXPECT_FALSE(State.bZCompBeforeTex);
    EXPECT_EQ(RI.AlphaTest, 1);

    // u' = 2u + 0.25, v' = 4v: the GPU's rows are the record's columns.
    EXPECT_EQ(State.TexGens[0].Src, (uint32_t)GX_TG_TEX0);
    EXPECT_EQ(State.TexGens[0].Mtx, (uint32_t)GX_TEXMTX0);
    EXPECT_EQ(State.TexMtxType[0], (uint32_t)GX_MTX2x4);
    // The offset stands in the third column because the record keeps it in M[2][0], and a 2D
    // stream coordinate enters the GPU's matrix as (u, v, 1, 1).
    const float Want[2][4] = { { 2.f, 0.f, 0.25f, 0.f }, { 0.f, 4.f, 0.f, 0.f } };
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_FLOAT_EQ(State.TexMtx[0][r][c], Want[r][c]) << r << "," << c;
    EXPECT_EQ(State.Tev[0].TexCoord, (uint32_t)GX_TEXCOORD0);
    EXPECT_EQ(State.Tev[0].Channel, (uint32_t)GX_COLOR_NULL);
}

TEST_F(MaterialChainTest, KindsFollowTheTypeBitsElseTheClassTree)
{
    UShader* const Shader = New<UShader>();
    UColorModifier* const Tint = Wrap<UColorModifier>(Shader);
    Tint->Color = FColor(1, 2, 3, 4);
    Tint->AlphaBlend = 1;
    FModifierInfo Info;
    // The search for the shader passes through the tint and collects its colour and blend flag in
    // the record on the way.
    EXPECT_EQ((CheckMaterial<UShader, MTF_Shader>(&RI, Tint, &Info)), Shader);
    EXPECT_TRUE(Info.ModifyColor);
    EXPECT_TRUE(Info.AlphaBlend);
    EXPECT_EQ(Info.TFactorColor, FColor(1, 2, 3, 4));

    UProxyBitmapMaterial* const Texture = Bitmap();
    // The record is optional: a null one asks only whether the chain ends in the wanted kind.
    EXPECT_EQ((CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(&RI, Texture, nullptr)), Texture);
    Texture->MaterialType = MTF_Shader;     // claims another kind: never a bitmap
    EXPECT_EQ((CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(&RI, Texture, nullptr)), nullptr);
    // The type bits alone decide here, so the bitmap comes back typed as a UShader. The result is
    // cast to UMaterial just to compare addresses; its shader fields must not be read.
    EXPECT_EQ((UMaterial*)(CheckMaterial<UShader, MTF_Shader>(&RI, Texture, nullptr)), Texture);

    // A failed test leaves the record as it was.
    FModifierInfo Untouched;
    // The chain holds a shader and no combiner. The tint is still passed on the way, so its colour
    // must not reach the caller's record when the search fails.
    EXPECT_EQ((CheckMaterial<UCombiner, MTF_Combiner>(&RI, Tint, &Untouched)), nullptr);
    EXPECT_FALSE(Untouched.ModifyColor);
}

TEST_F(MaterialChainTest, OutermostRealSourceWinsAndMatricesComposeOutermostFirst)
{
    UTexMatrix* const Inner = Wrap<UTexMatrix>(Bitmap());
    Inner->Matrix = FMatrix::Identity;
    Inner->Matrix.M[0][0] = 3.f;
    Inner->TexCoordSource = TCS_CameraEnvMapCoords;
    UTexMatrix* const Outer = Wrap<UTexMatrix>(Inner);
    Outer->Matrix = FMatrix::Identity;
    Outer->Matrix.M[2][0] = 1.f;
    // TCS_NoChange does not count as a source, so the outer matrix leaves the choice to the inner
    // one, whose camera environment map is expected below.
    Outer->TexCoordSource = TCS_NoChange;
    UGlowMaterial* const Glow = Wrap<UGlowMaterial>(Outer);
    Glow->Unlit = 1;
    Glow->AlphaGlow = 1;

    FModifierInfo Info;
    ASSERT_TRUE((CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(&RI, Glow, &Info)));
    EXPECT_EQ(Info.TexCoordSource, TCS_CameraEnvMapCoords);
    EXPECT_TRUE(Info.ForceUnlit);
    EXPECT_TRUE(Info.AlphaGlow);
    // Moved by 1 first, then scaled by 3: u' = 3u + 3.
    EXPECT_FLOAT_EQ(Info.Matrix.M[0][0], 3.f);
    // The order shows in this element: the outer offset of 1 is multiplied by the inner scale of
    // 3. Composed the other way round, u' would be 3u + 1 and this would be 1.
    EXPECT_FLOAT_EQ(Info.Matrix.M[2][0], 3.f);
}

// A chain that loops finds nothing: the caller draws the default material.
TEST_F(MaterialChainTest, AChainThatLoopsFindsNothing)
{
    UColorModifier* const A = New<UColorModifier>();
    UFinalBlend* const B = Wrap<UFinalBlend>(A);
    // The loop can be closed only once both objects exist: A leads to B and B back to A. A walk
    // with no stop of its own would never return.
    A->Material = B;
    FModifierInfo Info;
    EXPECT_EQ((CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(&RI, A, &Info)), nullptr);
}

TEST_F(MaterialChainTest, SourcesPickTheirGeneration)
{
    struct FCase { BYTE Source; UBOOL bMatrix; uint32_t Func, Src, Mtx, PostMtx; };
    // A stream source needs GX_TEXMTX0 only when the record's matrix is not the identity, while
    // position and normal sources load one either way. The rows that use GX_TG_MTX3x4 also need a
    // post matrix to turn their three-part result into a texture position. TCS_NoChange reads the
    // first stream unmoved, even with a matrix set.
    const FCase Cases[] = {
        { TCS_Stream0, 0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY },
        { 2, 1, GX_TG_MTX2x4, GX_TG_TEX0 + 2, GX_TEXMTX0, GX_PTIDENTITY },
        { TCS_WorldCoords, 0, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0, GX_PTIDENTITY },
        { TCS_CameraCoords, 1, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0, GX_PTIDENTITY },
        { TCS_WorldEnvMapCoords, 0, GX_TG_MTX2x4, GX_TG_POS, GX_TEXMTX0, GX_PTIDENTITY },
        { TCS_CameraEnvMapCoords, 0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_PTTEXMTX0 },
        { TCS_NoChange, 1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_PTIDENTITY },
        { TCS_CharacterEnvMapCoords, 0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_PTTEXMTX0 },
        { TCS_RenormalizeZ, 0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0, GX_PTTEXMTX0 },
    };
    // The saved view matrices keep their translation in the fourth column, unlike the material
    // matrices, which keep theirs in the third row.
    RI.SavedWorldToCamera.M[0][3] = 5.f;     // a camera away from the origin
    for (const FCase& C : Cases)
    {
        FModifierInfo Info;
        Info.ModifyTextureTransforms = 1;
        Info.TexCoordSource = C.Source;
        if (C.bMatrix)
            Info.Matrix.M[2][0] = 0.5f;
        // The two stage numbers differ on purpose: the generation is stored by texture stage, in
        // TexGens[0], while the coordinate is bound by TEV stage, in Tev[1].
        RI.currentTexStage = 0;
        RI.currentTEVStage = 1;
        RI.ApplyTexModifier(&Info);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.TexGens[0].Func, C.Func) << "source " << (INT)C.Source;
        EXPECT_EQ(State.TexGens[0].Src, C.Src) << "source " << (INT)C.Source;
        EXPECT_EQ(State.TexGens[0].Mtx, C.Mtx) << "source " << (INT)C.Source;
        EXPECT_EQ(State.TexGens[0].PostMtx, C.PostMtx) << "source " << (INT)C.Source;
        EXPECT_EQ(State.Tev[1].TexCoord, (uint32_t)GX_TEXCOORD0) << "source " << (INT)C.Source;
    }

    // The sphere map's post matrix: (x, y) to (0.5 + 0.5x, 0.5 - 0.5y).
    const GXTestState State = GXTestGetState();
    EXPECT_FLOAT_EQ(State.PostTexMtx[0][0][0], 1.f);
    EXPECT_FLOAT_EQ(State.PostTexMtx[0][1][1], -1.f);
    EXPECT_FLOAT_EQ(State.PostTexMtx[0][0][3], 0.5f);

    // TCS_ProjectorCoords is a named source, so a plain range check would let it through; it has
    // to end in the same fatal error as the value at the end of the enumeration.
    for (BYTE Bad : { (BYTE)TCS_ProjectorCoords, (BYTE)TCS_MAX })
    {
        FModifierInfo Info;
        Info.ModifyTextureTransforms = 1;
        Info.TexCoordSource = Bad;
        EXPECT_FATAL("Unknown TexCoordSource", RI.ApplyTexModifier(&Info));
    }
}

// A character's environment map is seen from a camera at the view's eye,
// with the view's up, that looks at the object's origin: eye at the origin,
// up +Y, the object at (3, 0, -4) give the rows right (0.8, 0, 0.6), up
// (0, 1, 0) and back (-0.6, 0, 0.8), the way from the object to the eye.
TEST_F(MaterialChainTest, TheCharacterEnvMapLooksFromTheEyeAtTheObjectsOrigin)
{
    RI.SavedWorldToCamera = FMatrix::Identity;
    RI.SavedLocalToWorld = FMatrix::Identity;
    // The object is sqrt(9 + 16) = 5 units from the eye, so the back row is (-3, 0, 4) / 5, and
    // the right row is up cross back.
    RI.SavedLocalToWorld.M[0][3] = 3.f;
    RI.SavedLocalToWorld.M[2][3] = -4.f;
    FModifierInfo Info;
    Info.ModifyTextureTransforms = 1;
    Info.TexCoordSource = TCS_CharacterEnvMapCoords;
    RI.currentTexStage = 0;
    RI.ApplyTexModifier(&Info);
    const GXTestState State = GXTestGetState();
    // The last column is zero because the matrix turns normals, which are directions; the object's
    // position affects the rotation but must not shift the result.
    const float Want[3][4] = { { 0.8f, 0.f, 0.6f, 0.f }, { 0.f, 1.f, 0.f, 0.f }, { -0.6f, 0.f, 0.8f, 0.f } };
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(State.TexMtx[0][r][c], Want[r][c], 1e-5f) << r << "," << c;
}

TEST_F(MaterialChainTest, FinalBlendsSetBlendFogDepthAndCulling)
{
    // The override is the colour that leaves the background unchanged under the blend. Mode 1
    // gives 2 x source x destination, so a grey of 127, about one half, keeps the destination.
    // Modes 4 and 5 need black, which adds or removes nothing.
    struct FCase { BYTE Mode; uint32_t BlendMode, Src, Dst; INT Fog; };   // Fog: 0 kept, 1 black, 2 grey
    // The order of the rows matters at the end: mode 9 sets no blend, so its expected factors are
    // those left by mode 8 just before it.
    const FCase Cases[] = {
        { 0, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, 0 }, { 1, GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, 2 },
        { 2, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0 }, { 4, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, 1 },
        { 5, GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, 1 }, { 7, GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, 1 },
        { 8, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 0 },
        { 9, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 0 },   // past the table: the previous blend stays
    };
    for (const FCase& C : Cases)
    {
        // Both flags are set again for each row so that the checks see this row's effect: the fog
        // flag starts clear, and the blending flag starts set because only mode 0 is expected to
        // clear it.
        RI.bOverrideFogColor = 0;
        RI.AlphaBlending = 1;
        FModifierInfo Info;
        Info.FrameBufferBlending = C.Mode;
        RI.ApplyFinalBlend(&Info);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.BlendMode, C.BlendMode) << "mode " << (INT)C.Mode;
        EXPECT_EQ(State.BlendSrc, C.Src) << "mode " << (INT)C.Mode;
        EXPECT_EQ(State.BlendDst, C.Dst) << "mode " << (INT)C.Mode;
        EXPECT_EQ(RI.bOverrideFogColor, C.Fog != 0) << "mode " << (INT)C.Mode;
        if (C.Fog)
        {
            EXPECT_EQ(RI.OverriddenFogColor, C.Fog == 2 ? FColor(127, 127, 127, 0) : FColor(0, 0, 0, 0));
        }
        EXPECT_EQ(RI.AlphaBlending, C.Mode == 0 ? 0 : 1) << "mode " << (INT)C.Mode;
    }

    struct FDepth { UBOOL bWrite, bTest; GXBool bCompare; uint32_t Func; GXBool bUpdate; };
    // The compare is switched off only when neither testing nor writing is wanted.
    const FDepth Depths[] = { { 1, 1, GX_TRUE, GX_LEQUAL, GX_TRUE }, { 1, 0, GX_TRUE, GX_ALWAYS, GX_TRUE },
                              { 0, 1, GX_TRUE, GX_LEQUAL, GX_FALSE }, { 0, 0, GX_FALSE, GX_ALWAYS, GX_FALSE } };
    for (const FDepth& D : Depths)
    {
        FModifierInfo Info;
        Info.ZWrite = D.bWrite;
        Info.ZTest = D.bTest;
        RI.ApplyFinalBlend(&Info);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.bZCompare, D.bCompare) << D.bWrite << D.bTest;
        EXPECT_EQ(State.ZFunc, D.Func) << D.bWrite << D.bTest;
        EXPECT_EQ(State.bZUpdate, D.bUpdate) << D.bWrite << D.bTest;
        EXPECT_EQ(State.AlphaComp0, (uint32_t)GX_ALWAYS);
        EXPECT_TRUE(State.bZCompBeforeTex);
    }

    // Culling starts switched on so that the change to none is visible. The interface's own copy
    // of the mode has to change together with the GPU's.
    RI.SetGXCullMode(GX_CULL_BACK);
    FModifierInfo TwoSided;
    TwoSided.TwoSided = 1;
    RI.ApplyFinalBlend(&TwoSided);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_NONE);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_NONE);
}

TEST_F(MaterialChainTest, GlobalColourIsTheFirstKonstant)
{
    // Four different values make a swapped channel show up.
    RI.SetGlobalColor(FColor(9, 8, 7, 6));
    const GXColor K = GXTestGetState().KColors[0];
    EXPECT_EQ(K.r, 9);
    EXPECT_EQ(K.g, 8);
    EXPECT_EQ(K.b, 7);
    EXPECT_EQ(K.a, 6);
}
}
