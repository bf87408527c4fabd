/*=============================================================================
    GCNStageWriter.cpp: the material recipes both back ends share: the
    stages of bitmaps, constants, combiners, plain materials and shaders.
=============================================================================*/
#include "GCNRenderPrivate.h"

using namespace GCNTev;

namespace
{
    // Lit vertex colour times what the stages made.
    const FColorIn CTimesRas = { GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO };
    // A stage computes d + (1 - c)a + cb, so with zero in a and d this is b times c: an alpha of
    // 0.8 from the earlier stages and a lit alpha of 0.5 give 0.4.
    const FAlphaIn ATimesRas = { GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO };
}

/*-----------------------------------------------------------------------------
    Room, konstants and single stages.
-----------------------------------------------------------------------------*/

template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::StageRoom(UBOOL bTexture)
{
    // Ask before writing a stage: the counters are tested here but not advanced. The coordinate
    // count matters just to callers that pass 1, so a stage without a texture can still be added
    // once the coordinates have run out.
    if (currentTEVStage < GX_MAX_TEVSTAGE && (!bTexture || currentTexStage < GX_MAX_TEXCOORD))
        return 1;
    GWarn->Logf("Material needs more than %d stages or %d texture coordinates; the rest is not drawn",
                (INT)GX_MAX_TEVSTAGE, (INT)GX_MAX_TEXCOORD);
    return 0;
}

// Hands out the konstant registers in order, one for each call, and has the back end load the
// colour for Stage. With four in use it logs, loads nothing and returns 0. The count belongs to
// the whole material, so nested combiners draw on the same four.
template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::Konstant(INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha)
{
    if (currentKonstant >= 4)
    {
        GWarn->Logf("Material needs more than 4 konstant colours; the rest is not drawn");
        return 0;
    }
    Back().LoadKonstant(currentKonstant, Stage, Color, bColor, bAlpha);
    currentKonstant++;
    return 1;
}

// The operation and scale reach the colour half alone; alpha is added at scale 1 whatever the
// caller asks for. A doubled modulate therefore brightens the colour and leaves the opacity as the
// inputs made it.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::WriteStage(INT Stage, const FColorIn& C, const FAlphaIn& A, GXTevOp COp,
                                           GXTevScale CScale)
{
    Back().WriteColor(Stage, C, COp, CScale);
    Back().WriteAlpha(Stage, A, GX_TEV_ADD, GX_CS_SCALE_1);
}

// First half of a texture stage. The caller then writes colour and alpha at currentTEVStage and
// closes with EndTextureStage, which is what advances the counters; until then the stage number
// stays valid. On failure nothing is bound, so the caller can simply return.
template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::BeginTextureStage(UBitmapMaterial* Bitmap)
{
    if (!StageRoom(1))
        return 0;
    Back().BindBitmap(Bitmap);
    return 1;
}

// Second half of a texture stage. The modifier goes in while the counters still name the stage it
// belongs to, so it has to come before the two increments.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::EndTextureStage(const FModifierInfo* Info)
{
    Back().ApplyTexModifier(Info);
    currentTEVStage++;
    currentTexStage++;
}

// Opens a stage that samples nothing and reads the given vertex colour channel, or none for
// GX_COLOR_NULL. The stage is not counted: the caller writes it and then increments
// currentTEVStage, leaving currentTexStage alone.
template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::PlainStage(GXChannelID Channel)
{
    if (!StageRoom(0))
        return 0;
    Back().OrderWithoutTexture(currentTEVStage, Channel);
    return 1;
}

/*-----------------------------------------------------------------------------
    Stage builders.
-----------------------------------------------------------------------------*/

template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleOpacityBitmap(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor)
{
    // Writes into the current stage without checking room or counting, which OpacityStage does
    // around it. ModulateAlpha picks the product: with a vertex alpha of 0.5 and a texture alpha
    // of 0.8 it yields 0.4, and the previous alpha is dropped. Without UseVertexColor the previous
    // alpha takes the vertex alpha's place. If ModulateAlpha is 0 the texture alpha replaces the
    // old one and UseVertexColor has no effect.
    Back().BindBitmap(Bitmap);
    FAlphaIn Alpha = { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA };
    if (ModulateAlpha)
        Alpha = { GX_CA_ZERO, UseVertexColor ? GX_CA_RASA : GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO };
    WriteStage(currentTEVStage, CPassPrev, Alpha);
}

// Writes one of four recipes: twice texture times previous colour, which wins over the other
// flags; previous plus texture; previous plus texture times a konstant; or previous plus texture
// times the previous alpha. The last one needs the mask's alpha left by the stage before: colour
// 0.3, texture 0.5 and alpha 0.4 give 0.5. The caller checks room first and calls EndTextureStage
// afterwards.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleSpecular_SP(UBitmapMaterial* Bitmap, INT UseSpecularity,
                                                  INT UseConstantSpecularity, GXColor tFactor,
                                                  INT ModulateSpecular2X)
{
    Back().BindBitmap(Bitmap);
    const INT S = currentTEVStage;
    if (ModulateSpecular2X)
        WriteStage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO }, APassPrev, GX_TEV_ADD, GX_CS_SCALE_2);
    else if (!UseSpecularity)
        WriteStage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV }, APassPrev);
    else if (UseConstantSpecularity)
    {
        Konstant(S, FColor(tFactor.r, tFactor.g, tFactor.b, tFactor.a), 1, 1);
        WriteStage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV },
                   { GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV });
    }
    else
        WriteStage(S, { GX_CC_ZERO, GX_CC_APREV, GX_CC_TEXC, GX_CC_CPREV }, APassPrev);
}

// Multiplies colour and alpha of everything so far by TFactorColor. A stage added later would
// escape the factor, which is why SetShaderMaterial calls this last. Without room the factor is
// left out and the material still counts as built.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleTFactor_SP(const FModifierInfo* Info)
{
    if (!PlainStage(GX_COLOR_NULL))
        return;
    Konstant(currentTEVStage, Info->TFactorColor, 1, 1);
    WriteStage(currentTEVStage, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO },
               { GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO });
    currentTEVStage++;
}

// The lit vertex colour modulates what is there; the caller counts the stage.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleDiffuse_Stage(INT bDoubleColor)
{
    // With bDoubleColor the lit colour is scaled by 2, so a vertex colour of 0.5 leaves the
    // earlier result as it was. Room has to be checked by the caller, as this writes at once.
    Back().OrderWithoutTexture(currentTEVStage, GX_COLOR0A0);
    WriteStage(currentTEVStage, CTimesRas, ATimesRas, GX_TEV_ADD, bDoubleColor ? GX_CS_SCALE_2 : GX_CS_SCALE_1);
}

// Twice detail times previous colour: a detail texel of 0.5 changes nothing, one of 0.25 halves
// the colour. Unlike the other Handle stages called by the shader code, this one closes its own
// stage, so the caller must not call EndTextureStage again.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleDetail(UBitmapMaterial* Bitmap, const FModifierInfo& InModifierInfo)
{
    Back().BindBitmap(Bitmap);
    WriteStage(currentTEVStage, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO }, APassPrev, GX_TEV_ADD,
               GX_CS_SCALE_2);
    EndTextureStage(&InModifierInfo);
}

// The previous colour lifted towards the bitmap by the previous alpha; the caller counts the stage.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::HandleSelfIllumination_SP(UBitmapMaterial* Bitmap)
{
    // The alpha read here is that of the stage just before, so the mask's OpacityStage has to run
    // directly ahead of this one.
    Back().BindBitmap(Bitmap);
    WriteStage(currentTEVStage, { GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV }, APassPrev);
}

// A whole opacity stage, from the room check to the counters. Callers chain it with && so that a
// stage depending on this alpha is not written when this one found no room; nothing is bound or
// counted in that case.
template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::OpacityStage(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor,
                                              const FModifierInfo& Info)
{
    if (!StageRoom(1))
        return 0;
    HandleOpacityBitmap(Bitmap, ModulateAlpha, UseVertexColor);
    EndTextureStage(&Info);
    return 1;
}

// The detail scale is put into a copy, so the stages that follow still see the caller's modifier.
// Detail is optional: if no bitmap is found or no stage is left, the material goes on without it
// and no failure is returned.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::DetailStage(UMaterial* Detail, FLOAT DetailScale, const FModifierInfo& R)
{
    FModifierInfo Info = R;
    Info.SetDetailTextureScale(DetailScale);
    UBitmapMaterial* const Bitmap = FindBitmap(Detail, &Info);
    if (Bitmap && StageRoom(1))
        HandleDetail(Bitmap, Info);
}

// The shader's own detail wins. Otherwise Base may bring one, and Base is what was really drawn as
// the first colour, which can be the self-illumination instead of the diffuse. A Base that is no
// texture, such as a combiner, adds no detail.
template<class TBackEnd>
void TGCNStageWriter<TBackEnd>::ShaderDetail(UShader* Shader, UMaterial* Base, const FModifierInfo& R)
{
    if (Shader->Detail)
        DetailStage(Shader->Detail, Shader->DetailScale, R);
    else if (UTexture* const Texture = Find<UTexture, MTF_Texture>(Base, nullptr))
    {
        if (Texture->Detail)
            DetailStage(Texture->Detail, Texture->DetailScale, R);
    }
}

/*-----------------------------------------------------------------------------
    Bitmaps, constants and combiners.
-----------------------------------------------------------------------------*/

template<class TBackEnd>
INT TGCNStageWriter<TBackEnd>::HandleCombinedMaterial(UMaterial* InMaterial, const FModifierInfo& InModifierInfo,
                                                      INT SaveStages, INT InvertOutputAlpha)
{
    // Returns 0 to give up the material, 1 to go on. No material, or one that is no bitmap,
    // constant or combiner, is no failure: it returns 1 with no stage added, so callers cannot
    // assume that currentTEVStage has moved.
    if (!InMaterial)
        return 1;

    FModifierInfo Info = InModifierInfo;
    if (UBitmapMaterial* const Bitmap = FindBitmap(InMaterial, &Info))
    {
        if (!BeginTextureStage(Bitmap))
            return 0;
        const INT S = currentTEVStage;
        // The inverted alpha needs a one to subtract from, and that comes from a konstant, so
        // KonstantOneAlpha is set up for this stage along with the inverting inputs.
        if (InvertOutputAlpha)
        {
            Back().KonstantOneAlpha(S);
            WriteStage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }, AInvertTex);
        }
        else
            WriteStage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC },
                       { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
        EndTextureStage(&Info);
        return 1;
    }
    // The bitmap search was handed Info by pointer; starting again from the caller's modifier
    // keeps whatever it left there out of the constant search.
    Info = InModifierInfo;
    if (UConstantMaterial* const Constant = FindConstant(InMaterial, &Info))
    {
        // A constant samples nothing but takes a coordinate number all the same.
        if (!StageRoom(1) || !Konstant(currentTEVStage, Constant->GetColor(ConstantTime()), 1, 1))
            return 0;
        Back().OrderWithoutTexture(currentTEVStage, GX_COLOR_NULL);
        WriteStage(currentTEVStage, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST },
                   { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
        currentTEVStage++;
        currentTexStage++;
        return 1;
    }

    UCombiner* const Combiner = Find<UCombiner, MTF_Combiner>(InMaterial, nullptr);
    if (!Combiner)
        return 1;
    // Operands may be combiners themselves and the first one is built by a recursive call, so a
    // combiner that contains itself would otherwise recurse without end.
    const FCombinerNesting Nesting;
    if (Nesting.TooDeep(Combiner))
        return 0;
    // A look ahead without modifiers: the closing stage samples one operand directly, so at least
    // one of the two has to be a bitmap. Their modifiers are fetched later, when the stages are
    // built.
    UBitmapMaterial* const B1 = FindBitmap(Combiner->Material1, nullptr);
    UBitmapMaterial* const B2 = FindBitmap(Combiner->Material2, nullptr);
    if (!Combiner->Material1 || (!B1 && !B2))
        return 0;

    UMaterial* First = Combiner->Material1;
    UMaterial* Second = Combiner->Material2;
    UBOOL bSwapped = 0;
    // First is built by recursion and may be a whole tree, Second must be a bitmap. With a bitmap
    // in Material1 and a combiner in Material2 the two change places. They also do when Material2
    // is the inverted mask, because the recursive call can then invert its alpha without a further
    // stage. bSwapped keeps the operations below in terms of Material1 and Material2.
    if (!B2 || (Combiner->InvertMask && B1 && Combiner->Mask == Combiner->Material2))
    {
        Exchange(First, Second);
        bSwapped = 1;
    }
    if (!HandleCombinedMaterial(First, InModifierInfo, SaveStages, Combiner->Mask == First && Combiner->InvertMask))
        return 0;

    // The mask's alpha: a stage of its own, or the second material's.
    UMaterial* const Mask = Combiner->Mask;
    // Set when Second's own alpha is the mask. The closing stage samples Second anyway and can
    // read that alpha there, which saves a stage; an inverted mask cannot take this way.
    UBOOL bMaskIsSecond = 0;
    if (Mask && Mask != First)
    {
        FModifierInfo MaskInfo = InModifierInfo;
        UBitmapMaterial* const MaskBitmap = FindBitmap(Mask, &MaskInfo);
        if (Mask == Second && !Combiner->InvertMask)
            bMaskIsSecond = 1;
        else if (MaskBitmap)
        {
            // The mask stage replaces the alpha that First left. From here on APREV is the mask's
            // alpha, which the alpha operations further down have to allow for.
            if (!BeginTextureStage(MaskBitmap))
                return 0;
            const INT S = currentTEVStage;
            if (Combiner->InvertMask)
            {
                Back().KonstantOneAlpha(S);
                WriteStage(S, CPassPrev, AInvertTex);
            }
            else
                WriteStage(S, CPassPrev, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
            EndTextureStage(&MaskInfo);
        }
        else if (UConstantMaterial* const MaskConstant = FindConstant(Mask, &MaskInfo))
        {
            // Its alpha through a konstant; the texture stage it takes stays unused.
            if (!StageRoom(1) || !Konstant(currentTEVStage, MaskConstant->GetColor(ConstantTime()), 0, 1))
                return 0;
            WriteStage(currentTEVStage, CPassPrev, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
            currentTEVStage++;
            currentTexStage++;
        }
        // Any other mask adds no stage.
    }

    // The second material, combined with what the stages so far made.
    FModifierInfo SecondInfo = InModifierInfo;
    UBitmapMaterial* const SecondBitmap = FindBitmap(Second, &SecondInfo);
    if (!SecondBitmap || !BeginTextureStage(SecondBitmap))
        return 0;
    // The modifier is applied by hand and EndTextureStage is not used, since the counters must
    // stay put until colour, alpha and perhaps an inverting stage are written.
    Back().ApplyTexModifier(&SecondInfo);
    const INT S = currentTEVStage;
    // Where the mask's alpha is found: in the texture sampled by this stage, or in what the stages
    // before it left. Colour and alpha inputs have separate enumerations, hence the pair.
    const GXTevColorArg MAC = bMaskIsSecond ? GX_CC_TEXA : GX_CC_APREV;
    const GXTevAlphaArg MA = bMaskIsSecond ? GX_CA_TEXA : GX_CA_APREV;
    const GXTevColorArg CZ = GX_CC_ZERO, Prev = GX_CC_CPREV, Tex = GX_CC_TEXC;
    auto Color = [&](const FColorIn& In, GXTevOp Op = GX_TEV_ADD, GXTevScale Scale = GX_CS_SCALE_1) {
        Back().WriteColor(S, In, Op, Scale);
    };
    // Unswapped, Prev is Material1 and Tex is Material2; swapped it is the other way round. The
    // product and the sum read the same both ways, the other operations have to pick their inputs
    // by bSwapped.
    switch (Combiner->CombineOperation)
    {
    case 0: Color({ CZ, CZ, CZ, bSwapped ? Tex : Prev }); break;
    case 1: Color({ CZ, CZ, CZ, bSwapped ? Prev : Tex }); break;
    case 2: Color({ CZ, Tex, Prev, CZ }, GX_TEV_ADD, Combiner->Modulate2X ? GX_CS_SCALE_2 : GX_CS_SCALE_1); break;
    case 3: Color({ CZ, GX_CC_ONE, Prev, Tex }); break;
    // Material2 - Material1, whichever was drawn first.
    case 4: Color({ CZ, GX_CC_ONE, bSwapped ? Tex : Prev, bSwapped ? Prev : Tex }, GX_TEV_SUB); break;
    // A blend from Material1 to Material2 by the mask's alpha: colours 0.2 and 0.8 with a mask of
    // 0.25 give 0.15 + 0.2 = 0.35.
    case 5: Color({ bSwapped ? Tex : Prev, bSwapped ? Prev : Tex, MAC, CZ }); break;
    case 6:
        // Material2 plus Material1 times an alpha. Unswapped, that is Material2's texture alpha:
        // 0.3 + 0.4 x 0.5 = 0.5. Swapped, Material2 has been drawn already, so the alpha is taken
        // from the previous stage.
        if (bSwapped)
            Color({ CZ, GX_CC_APREV, Tex, Prev });
        else
            Color({ CZ, GX_CC_TEXA, Prev, Tex });
        break;
    default: break;
    }

    const BYTE AlphaOperation = Combiner->AlphaOperation;
    // These operations work on the alphas of the two materials. A mask that is neither of them has
    // put its own alpha over First's, so that value is gone and the material is given up.
    if (AlphaOperation >= 1 && AlphaOperation <= 4 && Mask && Mask != Combiner->Material1
        && Mask != Combiner->Material2)
        return 0;
    const GXTevAlphaArg AZ = GX_CA_ZERO;
    auto Alpha = [&](INT At, const FAlphaIn& In) { Back().WriteAlpha(At, In, GX_TEV_ADD, GX_CS_SCALE_1); };
    switch (AlphaOperation)
    {
    case 0:
        // Inversion fits into this stage because one operand is enough: a is one and c the mask's
        // alpha, so (1 - c)a turns 0.25 into 0.75.
        if (InvertOutputAlpha)
        {
            Back().KonstantOneAlpha(S);
            Alpha(S, { GX_CA_KONST, AZ, MA, AZ });
        }
        else
            Alpha(S, { AZ, AZ, AZ, MA });
        break;
    case 1: Alpha(S, { AZ, GX_CA_TEXA, GX_CA_APREV, AZ }); break;
    case 2:
        // The alpha inputs have no constant one, as colour has with GX_CC_ONE, so a konstant
        // supplies it to get APREV x 1 + TEXA.
        Back().KonstantOneAlpha(S);
        Alpha(S, { AZ, GX_CA_KONST, GX_CA_APREV, GX_CA_TEXA });
        break;
    case 3: Alpha(S, { AZ, AZ, AZ, bSwapped ? GX_CA_TEXA : GX_CA_APREV }); break;
    case 4: Alpha(S, { AZ, AZ, AZ, bSwapped ? GX_CA_APREV : GX_CA_TEXA }); break;
    default: break;
    }
    // For operations 1 to 4 the result exists only after stage S, so one more stage computes one
    // minus it. That stage samples nothing and takes no coordinate: the pair uses two stages and a
    // single texture number. The increment comes first so that S is not overwritten.
    if (InvertOutputAlpha && AlphaOperation >= 1 && AlphaOperation <= 4)
    {
        currentTEVStage++;
        if (!PlainStage(GX_COLOR_NULL))
            return 0;
        Back().KonstantOneAlpha(currentTEVStage);
        WriteStage(currentTEVStage, CPassPrev, { GX_CA_KONST, AZ, GX_CA_APREV, AZ });
    }
    currentTEVStage++;
    currentTexStage++;
    return 1;
}

void TakeTextureSettings(const UTexture* Texture, FModifierInfo& R, UMaterial*& Detail, FLOAT& DetailScale)
{
    // An enclosing modifier that already chose the blending keeps it; the texture's flags fill in
    // just when nobody has. The masked flag is tested first and so wins over bAlphaTexture. It
    // tests alpha against 127 and writes depth, while an alpha texture blends and leaves depth
    // unwritten.
    if (!R.ModifyFramebufferBlending)
    {
        if (Texture->bMasked)
        {
            R.ModifyFramebufferBlending = 1;
            R.FrameBufferBlending = (R.ModifyColor && R.AlphaBlend) ? 2 : 0;
            R.AlphaRef = 127;
            R.ZWrite = R.ZTest = R.AlphaTest = 1;
        }
        else if (Texture->bAlphaTexture)
        {
            R.ModifyFramebufferBlending = 1;
            R.FrameBufferBlending = 2;
            R.ZWrite = 0;
            R.ZTest = R.AlphaTest = 1;
            R.AlphaRef = 0;
        }
        if (!R.ModifyColor)
            R.TwoSided = Texture->bTwoSided;
    }
    // Outside the block above on purpose of order: an unlit texture is unlit whoever set the
    // blending. The flag is raised here but not cleared, so one set by a modifier stands.
    if (Texture->bUnlit)
        R.ForceUnlit = 1;
    Detail = Texture->Detail;
    DetailScale = Texture->DetailScale;
}

template<class TBackEnd>
INT TGCNStageWriter<TBackEnd>::SetSimpleMaterial(UMaterial* InMaterial, FModifierInfo& InModifierInfo)
{
    FModifierInfo& R = InModifierInfo;
    UMaterial* Detail = nullptr;
    FLOAT DetailScale = 1.f;
    if (UTexture* const Texture = Find<UTexture, MTF_Texture>(InMaterial, nullptr))
        TakeTextureSettings(Texture, R, Detail, DetailScale);

    // The texture's settings must be in R by now, as the lighting, blending and lightmap steps
    // below read them. The colour stages come first because the lightmap and the light act on
    // their result.
    if (!HandleCombinedMaterial(InMaterial, R, 0, 0))
        return 0;
    if (SavedLightmap && !R.ForceUnlit)
        Back().HandleLightmap_SP(&R);
    Back().LightSimpleMaterial(R);
    Back().ApplyFinalBlend(&R);
    // This follows ApplyFinalBlend so that the alpha blend set here has the last word. It is
    // limited to materials whose FrameBufferBlending is still 0, leaving a blend chosen earlier
    // alone.
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && R.FrameBufferBlending == 0)
            Back().SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
    if (Detail)
        DetailStage(Detail, DetailScale, R);
    return 1;
}

/*-----------------------------------------------------------------------------
    Shaders.

    A shader is its diffuse (any bitmap or combiner tree), then lighting,
    self-illumination, detail and specular stages. With a separate opacity
    texture a later term cannot blend with the previous colour directly:
    the result so far is sent into a colour register, and a closing stage
    mixes the two.
-----------------------------------------------------------------------------*/

template<class TBackEnd>
INT TGCNStageWriter<TBackEnd>::SetShaderMaterial(UShader* InShader, FModifierInfo& BaseModifierInfo)
{
    UShader* const S = InShader;
    FModifierInfo& R = BaseModifierInfo;
    UMaterial* Base = S->Diffuse;
    UBOOL bUseLightmap = SavedLightmap != nullptr;
    UBOOL bUseLighting = HardwareLighting || useStaticLighting;
    UBOOL bSelfIllumAsDiffuse = 0;
    // Self-illumination without a mask covers the whole surface, so it takes the diffuse's place
    // and lighting and lightmap are switched off. bSelfIllumAsDiffuse keeps it from being added a
    // second time below.
    if (S->SelfIllumination && !S->SelfIlluminationMask)
    {
        Base = S->SelfIllumination;
        bSelfIllumAsDiffuse = 1;
        bUseLighting = bUseLightmap = 0;
    }
    if (R.ForceUnlit)
        bUseLighting = bUseLightmap = 0;

    if (!HandleCombinedMaterial(Base, R, 0, 0))
        return 0;

    // One stage so far is lit in place; an unlit one is left for a later light.
    auto LightOrKeepStageZero = [&]() {
        // Called just when one stage has been made. Lighting it in place saves the extra stage
        // that HandleDiffuse_Stage would take.
        if (bUseLighting)
            Back().LightStageZero();
        else if (!R.ForceUnlit && S->Diffuse)
            Back().StageZeroLitLater();
    };

    if (!S->Opacity)
    {
        if (currentTEVStage == 1)
        {
            LightOrKeepStageZero();
            if (bUseLightmap)
                Back().HandleLightmap_SP(&R);
        }
        else if (bUseLightmap && !bUseLighting)
            Back().HandleLightmap_SP(&R);
        else if (bUseLighting && !bUseLightmap && StageRoom(0))
        {
            HandleDiffuse_Stage(0);
            currentTEVStage++;
        }

        // Masked self-illumination takes two stages, the mask's alpha and then the bitmap. Here it
        // is an extra: a missing bitmap or lack of room drops it and the shader is still drawn.
        // The branch with an opacity texture returns 0 instead.
        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            FModifierInfo SI = R, MI = R;
            UBitmapMaterial* const Illum = FindBitmap(S->SelfIllumination, &SI);
            UBitmapMaterial* const Mask = FindBitmap(S->SelfIlluminationMask, &MI);
            if (Illum && Mask && OpacityStage(Mask, 0, 0, MI) && StageRoom(1))
            {
                HandleSelfIllumination_SP(Illum);
                EndTextureStage(&SI);
            }
        }
        // Detail goes in before the specular, so that its doubling multiply does not act on the
        // highlights.
        ShaderDetail(S, Base, R);

        if (S->Specular)
        {
            FModifierInfo P = R, Q = R;
            UBitmapMaterial* const Specular = FindBitmap(S->Specular, &P);
            UBitmapMaterial* const MaskBitmap = FindBitmap(S->SpecularityMask, &Q);
            UConstantMaterial* const MaskConstant = FindConstant(S->SpecularityMask, &Q);
            // One stage is enough here: there is no mask, the mask is the diffuse and its alpha is
            // expected from the stages before, or it is a constant that fits a konstant.
            if (Specular && (!S->SpecularityMask || S->SpecularityMask == S->Diffuse || MaskConstant))
            {
                GXColor tFactor = { 0, 0, 0, 0 };
                if (MaskConstant)
                {
                    // The constant's alpha is the mask; its colour is ignored. Copied to the four
                    // channels it scales the specular evenly: an A of 51 lets a fifth through.
                    const BYTE A = MaskConstant->GetColor(ConstantTime()).A;
                    tFactor = { A, A, A, A };
                }
                if (StageRoom(1))
                {
                    HandleSpecular_SP(Specular, S->SpecularityMask != nullptr, MaskConstant != nullptr, tFactor,
                                      S->ModulateSpecular2X);
                    EndTextureStage(&P);
                }
            }
            else if (Specular && MaskBitmap && OpacityStage(MaskBitmap, 0, 0, Q) && StageRoom(1))
            {
                // A bitmap mask needs the stage before it: OpacityStage has just put its alpha
                // where the recipe with UseSpecularity and no constant reads it.
                HandleSpecular_SP(Specular, 1, 0, GXColor{ 0, 0, 0, 0 }, S->ModulateSpecular2X);
                EndTextureStage(&P);
            }
        }
    }
    else
    {
        if (bUseLighting)
        {
            if (currentTEVStage == 1)
                Back().LightStageZero();
            else if (StageRoom(0))
            {
                HandleDiffuse_Stage(0);
                currentTEVStage++;
            }
        }
        else if (currentTEVStage == 1)
            LightOrKeepStageZero();
        if (bUseLightmap)
            Back().HandleLightmap_SP(&R);

        // If the opacity is the very material drawn as Base, its alpha is there already. Otherwise
        // it takes a stage that multiplies the opacity's alpha by the vertex alpha, and failing to
        // get one gives up the shader.
        if (S->Opacity != Base)
        {
            FModifierInfo O = R;
            UBitmapMaterial* const Opacity = FindBitmap(S->Opacity, &O);
            if (!Opacity || !OpacityStage(Opacity, 1, 1, O))
                return 0;
        }

        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            // Must come before further stages are added, since it acts on the last one written.
            // That stage's result then waits in register 0 while the self-illumination runs
            // through the previous-stage register.
            Back().RedirectLastStage(GX_TEVREG0);
            FModifierInfo O = R, M = R;
            UBitmapMaterial* const Opacity = FindBitmap(S->Opacity, &O);
            if (!Opacity)
                return 0;
            UBitmapMaterial* const Mask = FindBitmap(S->SelfIlluminationMask, &M);
            if (!HandleCombinedMaterial(S->SelfIllumination, R, 0, 0) || !Mask)
                return 0;
            // The first stage sets alpha to the mask, the second multiplies it by the opacity: 0.5
            // and 0.6 leave 0.3 as the blend factor of the closing stage, so a transparent part
            // does not glow at full strength.
            if (!OpacityStage(Mask, 0, 0, M) || !OpacityStage(Opacity, 1, 0, O) || !PlainStage(GX_COLOR_NULL))
                return 0;
            // The saved diffuse blended towards the self-illumination by that alpha.
            WriteStage(currentTEVStage++, { GX_CC_C0, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO },
                       { GX_CA_A0, GX_CA_APREV, GX_CA_APREV, GX_CA_ZERO });
        }
        ShaderDetail(S, Base, R);

        if (S->Specular && !OpacitySpecular(S, R))
            return 0;
    }

    Back().ShaderOutput(S, R);
    // Comes after ShaderOutput so that the alpha blend replaces what it set, for OutputBlending 1,
    // or 0 without an opacity. The factor stage is last and so scales the specular and the
    // self-illumination too.
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && (S->OutputBlending == 1 || (S->OutputBlending == 0 && !S->Opacity)))
            Back().SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
    return 1;
}

// The specular of a shader with an opacity texture: what the stages made
// waits in a register while the specular's own stages run.
template<class TBackEnd>
UBOOL TGCNStageWriter<TBackEnd>::OpacitySpecular(UShader* S, const FModifierInfo& R)
{
    FModifierInfo O = R, Q = R;
    UBitmapMaterial* const Opacity = FindBitmap(S->Opacity, &O);
    if (!Opacity)
    {
        OSReport("Opacity must be a simple bitmap when using SelfIllumination\n");
        return 0;
    }
    UBitmapMaterial* const MaskBitmap = FindBitmap(S->SpecularityMask, &Q);
    UConstantMaterial* const MaskConstant = FindConstant(S->SpecularityMask, &Q);
    // Acts on the last stage written, so it stands before the specular's stages. The specular can
    // be a combiner tree, whose stages overwrite the previous-stage register but leave register 1
    // alone.
    Back().RedirectLastStage(GX_TEVREG1);
    if (!HandleCombinedMaterial(S->Specular, R, 0, 0))
        return 0;
    if (!S->SpecularityMask)
    {
        if (!OpacityStage(Opacity, 0, 0, O))
            return 0;
    }
    else if (MaskConstant)
    {
        OSReport("TODO: constant SpecularityMask with multipass specular\n");
        return 0;
    }
    else if (MaskBitmap)
    {
        // Alpha becomes mask times opacity, so the highlight is weakened by both. Without a mask
        // the opacity alone sets it, in the branch above.
        if (!OpacityStage(MaskBitmap, 0, 0, Q) || !OpacityStage(Opacity, 1, 0, O))
            return 0;
    }
    else
    {
        OSReport("SpecularityMask must be a simple bitmap\n");
        return 0;
    }
    // The closing stage needs colour and alpha of the specular and the saved result at once, but
    // no texture. With 0.4 saved, a specular of 0.5 and an alpha of 0.6 the colour is 0.7.
    if (!PlainStage(GX_COLOR_NULL))
        return 0;
    // The saved result plus the specular times its alpha.
    WriteStage(currentTEVStage++, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1 },
               { GX_CA_ZERO, GX_CA_APREV, GX_CA_APREV, GX_CA_A1 });
    return 1;
}

// The two back ends.
template class TGCNStageWriter<FGCNRenderInterface>;
// The member templates are defined in this source file, so other translation units can link just
// to the instantiations listed here. A further back end needs a line of its own.
template class TGCNStageWriter<FGDRenderInterface>;
