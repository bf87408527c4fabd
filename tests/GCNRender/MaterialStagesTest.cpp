// The combiner stages of bitmaps, constants, combiners and textures, read
// back from the GPU's recorded state.
#include "GCNRenderFixture.h"

namespace
{
// Builds small materials in memory, runs them through the render interface RI and checks the GPU
// state that results. A test passes a texture, combiner or shader to one of RI's recipe methods,
// then compares its return value, RI's running counts of stages, coordinates and konstants, and
// the registers read with GXTestGetState. Those counts live in RI and carry on from call to call,
// so a loop over cases sets them back to zero before each one. ShaderStagesTest builds on the same
// helpers and also captures the text the recipes report.
class MaterialStagesTest : public GCNMaterialTest
{
protected:
    // Each call makes a new material object, so a combiner given two of them has two distinct
    // operands, though both share the fixture's one Texels member as their image.
    UProxyBitmapMaterial* Bitmap()
    {
        UProxyBitmapMaterial* const B = New<UProxyBitmapMaterial>();
        B->TextureInterface = &Texels;
        B->USize = B->VSize = 4;
        return B;
    }
    // A texture whose render view binds nothing: only its flags count here.
    static UTexture* Texture(UBOOL bMasked, UBOOL bAlphaTexture)
    {
        UTexture* const T = New<UTexture>();
        T->RenderInterface = nullptr;
        T->bMasked = bMasked;
        T->bAlphaTexture = bAlphaTexture;
        return T;
    }
    // Leaves Mask and AlphaOperation as New set them; tests that need either one set it on the
    // returned object before drawing.
    UCombiner* Combiner(UMaterial* M1, UMaterial* M2, BYTE Op)
    {
        UCombiner* const C = New<UCombiner>();
        C->Material1 = M1;
        C->Material2 = M2;
        C->CombineOperation = Op;
        return C;
    }
    // Returns the four colour inputs in the order a, b, c, d. The stage computes d plus a blend
    // from a to b weighted by c, or d minus that blend when its operation is GX_TEV_SUB, and the
    // expected lists below are read that way.
    static std::vector<uint32_t> ColorIn(INT Stage)
    {
        const GXTestTevStage& S = GXTestGetState().Tev[Stage];
        return { S.ColorIn[0], S.ColorIn[1], S.ColorIn[2], S.ColorIn[3] };
    }

    FTestTexture Texels;
};

TEST_F(MaterialStagesTest, MaskedAndAlphaTexturesSetTheirOwnAlphaTestAndDepth)
{
    struct FCase { UBOOL bMasked, bAlpha; uint8_t Ref; GXBool bZUpdate; uint32_t BlendMode; };
    // The masked row cuts out texels at 127 or below and stays opaque, so it still writes depth.
    // The alpha row drops just the texels with alpha 0, blends the rest and leaves depth alone.
    const FCase Cases[] = { { 1, 0, 127, GX_TRUE, GX_BM_NONE }, { 0, 1, 0, GX_FALSE, GX_BM_BLEND } };
    for (const FCase& C : Cases)
    {
        // The recorded state is cleared for each case, so the second row cannot pass on registers
        // left by the first.
        GXTestReset();
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        FModifierInfo Info;
        EXPECT_EQ(RI.SetSimpleMaterial(Texture(C.bMasked, C.bAlpha), Info), 1);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.AlphaComp0, (uint32_t)GX_GREATER) << "masked " << C.bMasked;
        EXPECT_EQ(State.AlphaRef0, C.Ref) << "masked " << C.bMasked;
        EXPECT_EQ(State.bZUpdate, C.bZUpdate) << "masked " << C.bMasked;
        EXPECT_EQ(State.BlendMode, C.BlendMode) << "masked " << C.bMasked;
        EXPECT_EQ(RI.currentTEVStage, 1);
    }
}

// A masked texture under an alpha-blending colour modifier blends, keeps
// its alpha test and is two-sided only by the modifier.
TEST_F(MaterialStagesTest, ColourModifierBlendsAMaskedTextureAndAddsItsTint)
{
    UTexture* const T = Texture(1, 0);
    // The texture's own two-sided flag is set while the modifier's is not, so the cull mode must
    // still be GX_CULL_FRONT at the end.
    T->bTwoSided = 1;
    FModifierInfo Info;
    Info.ModifyColor = 1;
    Info.AlphaBlend = 1;
    Info.TFactorColor = FColor(10, 20, 30, 40);
    RI.gxCullMode = GX_CULL_FRONT;
    EXPECT_EQ(RI.SetSimpleMaterial(T, Info), 1);
    const GXTestState State = GXTestGetState();
    EXPECT_EQ(State.BlendSrc, (uint32_t)GX_BL_SRCALPHA);
    EXPECT_EQ(State.BlendDst, (uint32_t)GX_BL_INVSRCALPHA);
    EXPECT_EQ(State.AlphaRef0, 127);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_FRONT);
    // The tint stage multiplies by the first konstant.
    EXPECT_EQ(RI.currentTEVStage, 2);
    // With zero in a and d this is CPREV times KONST. The konstant holds the modifier's factor, so
    // its blue of 30 scales the texture's blue by 30/255.
    EXPECT_EQ(ColorIn(1), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO }));
    EXPECT_EQ(State.KColors[0].b, 30);
}

TEST_F(MaterialStagesTest, AConstantTakesACoordinateNumberWithoutATexture)
{
    UConstantColor* const Constant = New<UConstantColor>();
    Constant->Color = FColor(1, 2, 3, 4);
    FModifierInfo Info;
    EXPECT_EQ(RI.SetSimpleMaterial(Combiner(Constant, Bitmap(), 2), Info), 1);
    EXPECT_EQ(RI.currentTEVStage, 2);
    // The constant samples nothing but still uses up coordinate 0, so the bitmap after it gets
    // coordinate 1 and the count ends at 2. Stage and coordinate numbers stay in step this way.
    EXPECT_EQ(RI.currentTexStage, 2);
    EXPECT_EQ(ColorIn(0), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST }));
    // Operation 2 multiplies: b is the bitmap's texel and c the constant left by stage 0.
    EXPECT_EQ(ColorIn(1), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO }));
    EXPECT_EQ(GXTestGetState().KColors[0].a, 4);
}

// Operation 4 is Material2 - Material1 whichever was drawn first.
TEST_F(MaterialStagesTest, OperationsFollowTheSwapOfTheirMaterials)
{
    struct FCase { BYTE Op; UBOOL bSwap; std::vector<uint32_t> In; uint32_t ColorOp; };
    // Unswapped, CPREV is Material1 and TEXC is Material2; swapped, the two trade places. For
    // operation 4 the stage gives d - c, so d has to be Material2 in both rows: TEXC in the first,
    // CPREV in the second. Operation 0 keeps Material1 alone, which when swapped means passing
    // TEXC through and dropping the constant. Operation 5 blends from CPREV to TEXC by the
    // previous alpha, and operation 6 adds the texel scaled by that alpha.
    const std::vector<FCase> Cases = {
        { 4, 0, { GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_TEXC }, GX_TEV_SUB },
        { 4, 1, { GX_CC_ZERO, GX_CC_ONE, GX_CC_TEXC, GX_CC_CPREV }, GX_TEV_SUB },
        { 0, 1, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }, GX_TEV_ADD },
        { 5, 0, { GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO }, GX_TEV_ADD },
        { 6, 1, { GX_CC_ZERO, GX_CC_APREV, GX_CC_TEXC, GX_CC_CPREV }, GX_TEV_ADD },
    };
    for (const FCase& C : Cases)
    {
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        // Swapped: Material2 is a constant, drawn first, and the bitmap Material1 comes second.
        UMaterial* const M2 = C.bSwap ? (UMaterial*)New<UConstantColor>() : Bitmap();
        UCombiner* const Comb = Combiner(Bitmap(), M2, C.Op);
        EXPECT_EQ(RI.HandleCombinedMaterial(Comb, FModifierInfo(), 0, 0), 1) << "op " << (INT)C.Op;
        EXPECT_EQ(RI.currentTEVStage, 2) << "op " << (INT)C.Op;
        // Stage 0 just loads the material drawn first; the operation itself is in stage 1, so that
        // is the one compared.
        EXPECT_EQ(ColorIn(1), C.In) << "op " << (INT)C.Op << " swap " << C.bSwap;
        EXPECT_EQ(GXTestGetState().Tev[1].ColorOp, C.ColorOp) << "op " << (INT)C.Op;
    }
}

TEST_F(MaterialStagesTest, CombinersThatCannotBeBuiltFail)
{
    FModifierInfo Info;
    // The failing cases are a missing first material, shaders as operands, and a separate third
    // bitmap as the mask of an alpha operation. A null material is no failure: it returns 1.
    EXPECT_EQ(RI.HandleCombinedMaterial(Combiner(nullptr, Bitmap(), 0), Info, 0, 0), 0);
    EXPECT_EQ(RI.HandleCombinedMaterial(Combiner(New<UShader>(), New<UShader>(), 0), Info, 0, 0), 0);
    UCombiner* const ThirdMask = Combiner(Bitmap(), Bitmap(), 0);
    ThirdMask->Mask = Bitmap();
    ThirdMask->AlphaOperation = 1;
    EXPECT_EQ(RI.HandleCombinedMaterial(ThirdMask, Info, 0, 0), 0);
    EXPECT_EQ(RI.HandleCombinedMaterial(nullptr, Info, 0, 0), 1);
}

// A package texture is bound only when its first mip's bytes hold the whole
// chain its size and mip count make the GPU read (from a 32-byte boundary
// for the intensity formats: 31 bytes more cover any start).
TEST_F(MaterialStagesTest, APackageTextureClaimingMoreThanItsTexelsIsNotBound)
{
    struct FCase { BYTE Format; INT USize, VSize; BYTE NumMips; INT Bytes; bool bBound; };
    // RGBA8 is stored in 4 x 4 blocks of 64 bytes, and a smaller mip still fills a block. A 4 x 4
    // texture with three mips (4, 2 and 1 texels wide) therefore needs 3 x 64 = 192 bytes, and 64
    // are too few. IA8 takes two bytes a texel, so 8 x 8 needs 128 plus the 31 spare, while 16 x 8
    // needs 256 plus 31.
    const FCase Cases[] = {
        { TEXF_RGBA8, 4, 4, 1, 64, true },   { TEXF_RGBA8, 16, 16, 1, 64, false },
        { TEXF_RGBA8, 4, 4, 3, 64, false },  { TEXF_RGBA8, 4, 4, 3, 192, true },
        { TEXF_IA8, 8, 8, 1, 128 + 31, true }, { TEXF_IA8, 16, 8, 1, 128 + 31, false },
        { TEXF_RGBA8, 2048, 1, 1, 64, false },
    };
    for (const FCase& C : Cases)
    {
        UTexture* const T = New<UTexture>();
        T->Format = C.Format;
        T->USize = C.USize;
        T->VSize = C.VSize;
        // The mip count is claimed here while a single mip is added below, so the bytes of that
        // mip have to hold the whole chain.
        T->m_iSourceNumMips = C.NumMips;
        T->AddMip().DataArray.AddZeroed(C.Bytes);
        FWarnCapture Warnings;
        RI.SetTexture(1, T->GetRenderInterface());
        EXPECT_EQ(T->GetRenderInterface()->gcnTexture != nullptr, C.bBound) << C.USize << "x" << C.VSize;
        EXPECT_EQ(Warnings.Contains("bytes of texels; not drawn"), !C.bBound) << Warnings.Joined();
    }
}

// Two combiners that name each other as their first material: both
// recipes give up with a warning instead of recursing without end.
TEST_F(MaterialStagesTest, CombinersThatNameEachOtherFailWithAWarning)
{
    // A cannot name B before B exists, so A starts with a null first material and is patched once
    // B has been made from it.
    UCombiner* const A = Combiner(nullptr, Bitmap(), 0);
    UCombiner* const B = Combiner(A, Bitmap(), 0);
    A->Material1 = B;
    FWarnCapture Warnings;
    EXPECT_EQ(RI.HandleCombinedMaterial(A, FModifierInfo(), 0, 0), 0);
    EXPECT_EQ(GCNDL_RI.HandleCombinedMaterial(A, FModifierInfo(), 0, 0), 0);
    EXPECT_TRUE(Warnings.Contains("combiners nest more than 16 deep")) << Warnings.Joined();
    // The first material is followed before a stage is added, so giving up deep in the cycle
    // leaves the count at 0.
    EXPECT_EQ(RI.currentTEVStage, 0);
}

// Alpha operation 2 with an inverted output alpha needs a stage of its own.
TEST_F(MaterialStagesTest, InvertedOutputAlphaAddsAStageForAlphaOperationsOneToFour)
{
    UCombiner* const Comb = Combiner(Bitmap(), Bitmap(), 3);
    Comb->AlphaOperation = 2;
    EXPECT_EQ(RI.HandleCombinedMaterial(Comb, FModifierInfo(), 0, 1), 1);
    // The two bitmaps take one stage each and the inversion takes the third. It samples no
    // texture, so the coordinate count stays at 2.
    EXPECT_EQ(RI.currentTEVStage, 3);
    EXPECT_EQ(RI.currentTexStage, 2);
    const GXTestTevStage& Extra = GXTestGetState().Tev[2];
    EXPECT_EQ(Extra.TexCoord, (uint32_t)GX_TEXCOORD_NULL);
    // Input a is weighted by 1 - c, so the konstant counts for less as the previous alpha rises:
    // an alpha of 0.25 leaves 0.75 of it.
    EXPECT_EQ(Extra.AlphaIn[0], (uint32_t)GX_CA_KONST);
    EXPECT_EQ(Extra.AlphaIn[2], (uint32_t)GX_CA_APREV);
}

// Stage, coordinate and konstant counts stop at what the GPU has.
TEST_F(MaterialStagesTest, StagesStopAtTheGPUsLimits)
{
    // One count at a time is put at its limit with the others at zero, so each failure has a
    // single cause. A refused material leaves the count it ran into unchanged.
    RI.currentTEVStage = GX_MAX_TEVSTAGE;
    EXPECT_EQ(RI.HandleCombinedMaterial(Bitmap(), FModifierInfo(), 0, 0), 0);
    EXPECT_EQ(RI.currentTEVStage, (INT)GX_MAX_TEVSTAGE);
    RI.currentTEVStage = 0;
    RI.currentTexStage = GX_MAX_TEXCOORD;
    EXPECT_EQ(RI.HandleCombinedMaterial(Bitmap(), FModifierInfo(), 0, 0), 0);
    RI.currentTexStage = 0;
    RI.currentKonstant = 4;
    EXPECT_EQ(RI.HandleCombinedMaterial(New<UConstantColor>(), FModifierInfo(), 0, 0), 0);
    EXPECT_EQ(RI.currentKonstant, 4);
}
}

namespace
{
// The report hook is a lambda without captures and cannot reach the fixture, so the reported lines
// are kept at namespace scope.
std::vector<std::string> GReports;

class ShaderStagesTest : public MaterialStagesTest
{
protected:
    void SetUp() override
    {
        MaterialStagesTest::SetUp();
        // The list outlives a single test, so it is emptied before the hook goes in; otherwise an
        // earlier test's lines would show up in this one's comparison.
        GReports.clear();
        Previous = OSTestSetReportHook([](const char* Text) { GReports.push_back(Text); });
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the earlier hook is back in place before the base fixture
        // is torn down.
        OSTestSetReportHook(Previous);
        MaterialStagesTest::TearDown();
    }
    OSReportHook Previous = nullptr;
};

TEST_F(ShaderStagesTest, ConstantSpecularityMaskOnATranslucentShaderIsNotBuilt)
{
    UShader* const Shader = New<UShader>();
    Shader->Diffuse = Bitmap();
    Shader->Opacity = Bitmap();
    Shader->Specular = Bitmap();
    Shader->SpecularityMask = New<UConstantColor>();
    FModifierInfo Info;
    // A return of 0 does not undo what was already added. A caller that goes on after a failure
    // has to reset the counts itself.
    EXPECT_EQ(RI.SetShaderMaterial(Shader, Info), 0);
    EXPECT_EQ(GReports, (std::vector<std::string>{ "TODO: constant SpecularityMask with multipass specular\n" }));
    // Diffuse, opacity and the specular were added before the mask was looked at.
    EXPECT_EQ(RI.currentTEVStage, 3);
}

TEST_F(ShaderStagesTest, SelfIlluminationAloneDrawsAsAnUnlitDiffuse)
{
    UShader* const Shader = New<UShader>();
    Shader->SelfIllumination = Bitmap();
    RI.HardwareLighting = 1;
    FModifierInfo Info;
    EXPECT_EQ(RI.SetShaderMaterial(Shader, Info), 1);
    EXPECT_EQ(RI.currentTEVStage, 1);
    // Hardware lighting is on, yet the texel goes straight through d with a, b and c at zero, so
    // no lit vertex colour enters the stage.
    EXPECT_EQ(ColorIn(0), (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }));
    const GXTestState State = GXTestGetState();
    EXPECT_EQ(State.BlendMode, (uint32_t)GX_BM_NONE);
    EXPECT_TRUE(State.bZUpdate);
}

TEST_F(ShaderStagesTest, OutputBlendingSetsBlendAlphaTestAndDepth)
{
    struct FCase { BYTE Blending; UBOOL bOpacity; uint32_t Mode, Src, Dst, AlphaComp; uint8_t Ref; GXBool bZUpdate; };
    // Blending 0 depends on the opacity: with one it blends and stops writing depth, without one
    // it is opaque. Blending 1 is the cut-out at 127. Blending 3 adds the source to what its
    // inverse leaves of the frame, so 0.5 over 0.5 gives 0.75. Blending 6 adds nothing and only
    // darkens: a source of 0.25 keeps 0.75 of the frame.
    const FCase Cases[] = {
        { 0, 1, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_GREATER, 0, GX_FALSE },
        { 0, 0, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_ALWAYS, 0, GX_TRUE },
        { 1, 0, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_GREATER, 127, GX_TRUE },
        { 3, 0, GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCCLR, GX_ALWAYS, 0, GX_FALSE },
        { 6, 0, GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, GX_ALWAYS, 0, GX_FALSE },
    };
    for (const FCase& C : Cases)
    {
        // The GPU state is not reset here, so the opaque second row also shows that the blend,
        // alpha test and depth setting of the first are put back.
        RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
        UShader* const Shader = New<UShader>();
        Shader->Diffuse = Bitmap();
        Shader->Opacity = C.bOpacity ? Bitmap() : nullptr;
        Shader->OutputBlending = C.Blending;
        FModifierInfo Info;
        EXPECT_EQ(RI.SetShaderMaterial(Shader, Info), 1);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.BlendMode, C.Mode) << (INT)C.Blending << " opacity " << C.bOpacity;
        EXPECT_EQ(State.BlendSrc, C.Src) << (INT)C.Blending;
        EXPECT_EQ(State.BlendDst, C.Dst) << (INT)C.Blending;
        EXPECT_EQ(State.AlphaComp0, C.AlphaComp) << (INT)C.Blending;
        EXPECT_EQ(State.AlphaRef0, C.Ref) << (INT)C.Blending;
        EXPECT_EQ(State.bZUpdate, C.bZUpdate) << (INT)C.Blending;
    }

    // A final blend in the chain decides instead, two-sidedness included.
    UShader* const Shader = New<UShader>();
    Shader->Diffuse = Bitmap();
    Shader->OutputBlending = 3;
    Shader->TwoSided = 1;
    RI.gxCullMode = GX_CULL_FRONT;
    FModifierInfo Info;
    // Value 8 must give ONE and ONE where the shader's own 3 would have given ONE and INVSRCCLR,
    // so the factors tell which of the two decided.
    Info.ModifyFramebufferBlending = 1;
    Info.FrameBufferBlending = 8;
    RI.SetShaderMaterial(Shader, Info);
    EXPECT_EQ(GXTestGetState().BlendSrc, (uint32_t)GX_BL_ONE);
    EXPECT_EQ(GXTestGetState().BlendDst, (uint32_t)GX_BL_ONE);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_FRONT);
}
}
