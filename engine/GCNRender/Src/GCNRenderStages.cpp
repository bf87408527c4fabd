/*=============================================================================
    GCNRenderStages.cpp: the combiner (TEV) stages of bitmaps, constant
    colours, combiners and textures, appended at the render interface's
    counters.

    A stage's colour is d + (1 - c)a + cb (subtracted from d with the SUB
    operation). Authored materials can ask for more stages, coordinates or
    konstant colours than the GPU has: the recipe stops there with a warning
    instead of writing past the GPU's registers.
=============================================================================*/
#include "GCNRenderPrivate.h"

INT gxlastTevColOp = GX_TEV_ADD, gxlastTevColScale = GX_CS_SCALE_1;
INT gxlastTevAlpOp = GX_TEV_ADD, gxlastTevAlpScale = GX_CS_SCALE_1;

namespace
{
    using namespace GCNTev;

    UBitmapMaterial* FindBitmap(FGCNRenderInterface* RI, UMaterial* Material, FModifierInfo* Info)
    {
        return CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(RI, Material, Info);
    }
}

/*-----------------------------------------------------------------------------
    Room and konstants.
-----------------------------------------------------------------------------*/

UBOOL FGCNRenderInterface::StageRoom(UBOOL bTexture)
{
    if (currentTEVStage < GX_MAX_TEVSTAGE && (!bTexture || currentTexStage < GX_MAX_TEXCOORD))
        return 1;
    GWarn->Logf("Material needs more than %d stages or %d texture coordinates; the rest is not drawn",
                (INT)GX_MAX_TEVSTAGE, (INT)GX_MAX_TEXCOORD);
    return 0;
}

UBOOL FGCNRenderInterface::Konstant(INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha)
{
    if (currentKonstant >= 4)
    {
        GWarn->Logf("Material needs more than 4 konstant colours; the rest is not drawn");
        return 0;
    }
    GXSetTevKColor((GXTevKColorID)currentKonstant, GXColor{ Color.R, Color.G, Color.B, Color.A });
    if (bColor)
        GXSetTevKColorSel((GXTevStageID)Stage, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + currentKonstant));
    if (bAlpha)
        GXSetTevKAlphaSel((GXTevStageID)Stage, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + currentKonstant));
    currentKonstant++;
    return 1;
}

UBOOL FGCNRenderInterface::BeginTextureStage(UBitmapMaterial* Bitmap)
{
    if (!StageRoom(1))
        return 0;
    SetTexture(currentTexStage, Bitmap->GetRenderInterface());
    return 1;
}

void FGCNRenderInterface::EndTextureStage(const FModifierInfo* Info)
{
    ApplyTexModifier(Info);
    currentTEVStage++;
    currentTexStage++;
}

UBOOL FGCNRenderInterface::PlainStage(GXChannelID Channel)
{
    if (!StageRoom(0))
        return 0;
    GXSetTevOrder((GXTevStageID)currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, Channel);
    return 1;
}

/*-----------------------------------------------------------------------------
    Stage builders.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::HandleDiffuse_Patch(GXTevStageID Stage, INT InvertOutputAlpha, INT DoubleAlpha)
{
    ColorIn(Stage, { GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO });
    ColorOp(Stage);
    if (InvertOutputAlpha)
        AlphaIn(Stage, { GX_CA_RASA, GX_CA_ZERO, GX_CA_TEXA, GX_CA_ZERO });
    else
        AlphaIn(Stage, { GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO });
    AlphaOp(Stage, GX_TEV_ADD, InvertOutputAlpha && DoubleAlpha ? GX_CS_SCALE_2 : GX_CS_SCALE_1);
}

// The light map samples the second coordinate set, untransformed.
void FGCNRenderInterface::HandleLightmap_SP(FModifierInfo* Info)
{
    if (!SavedLightmap || !StageRoom(1))
        return;
    Info->ModifyTextureTransforms = 0;
    SetTexture(currentTexStage, SavedLightmap);
    ApplyTexModifier(Info);
    Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO }, APassPrev);
    GXSetTexCoordGen2((GXTexCoordID)currentTexStage, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    currentTEVStage++;
    currentTexStage++;
}

void FGCNRenderInterface::HandleOpacityBitmap(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor)
{
    SetTexture(currentTexStage, Bitmap->GetRenderInterface());
    FAlphaIn Alpha = { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA };
    if (ModulateAlpha)
        Alpha = { GX_CA_ZERO, UseVertexColor ? GX_CA_RASA : GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO };
    Stage(currentTEVStage, CPassPrev, Alpha);
}

void FGCNRenderInterface::HandleSpecular_SP(UBitmapMaterial* Bitmap, INT UseSpecularity, INT UseConstantSpecularity,
                                            GXColor TFactor, INT ModulateSpecular2X)
{
    SetTexture(currentTexStage, Bitmap->GetRenderInterface());
    const INT S = currentTEVStage;
    if (ModulateSpecular2X)
        Stage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO }, APassPrev, GX_TEV_ADD, GX_CS_SCALE_2);
    else if (!UseSpecularity)
        Stage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV }, APassPrev);
    else if (UseConstantSpecularity)
    {
        Konstant(S, FColor(TFactor.r, TFactor.g, TFactor.b, TFactor.a), 1, 1);
        Stage(S, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV },
              { GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV });
    }
    else
        Stage(S, { GX_CC_ZERO, GX_CC_APREV, GX_CC_TEXC, GX_CC_CPREV }, APassPrev);
}

void FGCNRenderInterface::HandleTFactor_SP(const FModifierInfo* Info)
{
    if (!PlainStage(GX_COLOR_NULL))
        return;
    Konstant(currentTEVStage, Info->TFactorColor, 1, 1);
    Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO },
          { GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO });
    currentTEVStage++;
}

/*-----------------------------------------------------------------------------
    Bitmaps, constants and combiners.
-----------------------------------------------------------------------------*/

namespace
{
    FLOAT ViewportTime(UViewport* Viewport) { return Viewport ? (FLOAT)Viewport->CurrentTime : 0.f; }
}

INT FGCNRenderInterface::HandleCombinedMaterial(UMaterial* InMaterial, const FModifierInfo& InModifierInfo,
                                                INT SaveStages, INT InvertOutputAlpha)
{
    if (!InMaterial)
        return 1;

    FModifierInfo Info = InModifierInfo;
    if (UBitmapMaterial* const Bitmap = FindBitmap(this, InMaterial, &Info))
    {
        if (!BeginTextureStage(Bitmap))
            return 0;
        const INT S = currentTEVStage;
        if (InvertOutputAlpha)
        {
            KonstantOne(S);
            Stage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }, AInvertTex);
        }
        else
            Stage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC },
                  { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
        EndTextureStage(&Info);
        return 1;
    }
    Info = InModifierInfo;
    if (UConstantMaterial* const Constant = CheckMaterial<UConstantMaterial, MTF_ConstantMaterial>(this, InMaterial, &Info))
    {
        // A constant samples nothing but takes a coordinate number all the same.
        if (!StageRoom(1) || !Konstant(currentTEVStage, Constant->GetColor(ViewportTime(LockedViewport)), 1, 1))
            return 0;
        Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST },
              { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
        currentTEVStage++;
        currentTexStage++;
        return 1;
    }

    UCombiner* const Combiner = CheckMaterial<UCombiner, MTF_Combiner>(this, InMaterial, nullptr);
    if (!Combiner)
        return 1;
    const FCombinerNesting Nesting;
    if (Nesting.TooDeep(Combiner))
        return 0;
    UBitmapMaterial* const B1 = FindBitmap(this, Combiner->Material1, nullptr);
    UBitmapMaterial* const B2 = FindBitmap(this, Combiner->Material2, nullptr);
    if (!Combiner->Material1 || (!B1 && !B2))
        return 0;

    UMaterial* First = Combiner->Material1;
    UMaterial* Second = Combiner->Material2;
    UBOOL bSwapped = 0;
    if (!B2 || (Combiner->InvertMask && B1 && Combiner->Mask == Combiner->Material2))
    {
        Exchange(First, Second);
        bSwapped = 1;
    }
    if (!HandleCombinedMaterial(First, InModifierInfo, SaveStages, Combiner->Mask == First && Combiner->InvertMask))
        return 0;

    // The mask's alpha.
    UMaterial* const Mask = Combiner->Mask;
    UBOOL bMaskIsSecond = 0;
    if (Mask && Mask != First)
    {
        FModifierInfo MaskInfo = InModifierInfo;
        UBitmapMaterial* const MaskBitmap = FindBitmap(this, Mask, &MaskInfo);
        if (Mask == Second && !Combiner->InvertMask)
            bMaskIsSecond = 1;
        else if (MaskBitmap)
        {
            if (!BeginTextureStage(MaskBitmap))
                return 0;
            const INT S = currentTEVStage;
            if (Combiner->InvertMask)
            {
                KonstantOne(S);
                Stage(S, CPassPrev, AInvertTex);
            }
            else
                Stage(S, CPassPrev, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
            EndTextureStage(&MaskInfo);
        }
        else if (UConstantMaterial* const MaskConstant =
                     CheckMaterial<UConstantMaterial, MTF_ConstantMaterial>(this, Mask, &MaskInfo))
        {
            if (!StageRoom(1)
                || !Konstant(currentTEVStage, MaskConstant->GetColor(ViewportTime(LockedViewport)), 0, 1))
                return 0;
            Stage(currentTEVStage, CPassPrev, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
            currentTEVStage++;
            currentTexStage++;
        }
    }

    // The second material, combined with what the stages so far made.
    FModifierInfo SecondInfo = InModifierInfo;
    UBitmapMaterial* const SecondBitmap = FindBitmap(this, Second, &SecondInfo);
    if (!SecondBitmap || !BeginTextureStage(SecondBitmap))
        return 0;
    ApplyTexModifier(&SecondInfo);
    const INT S = currentTEVStage;
    const GXTevColorArg MAC = bMaskIsSecond ? GX_CC_TEXA : GX_CC_APREV;
    const GXTevAlphaArg MA = bMaskIsSecond ? GX_CA_TEXA : GX_CA_APREV;
    const GXTevColorArg Prev = GX_CC_CPREV, Tex = GX_CC_TEXC;
    switch (Combiner->CombineOperation)
    {
    case 0: ColorIn(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, bSwapped ? Tex : Prev }); ColorOp(S); break;
    case 1: ColorIn(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, bSwapped ? Prev : Tex }); ColorOp(S); break;
    case 2:
        ColorIn(S, { GX_CC_ZERO, Tex, Prev, GX_CC_ZERO });
        ColorOp(S, GX_TEV_ADD, Combiner->Modulate2X ? GX_CS_SCALE_2 : GX_CS_SCALE_1);
        break;
    case 3: ColorIn(S, { GX_CC_ZERO, GX_CC_ONE, Prev, Tex }); ColorOp(S); break;
    // Material2 - Material1, whichever was drawn first.
    case 4:
        ColorIn(S, { GX_CC_ZERO, GX_CC_ONE, bSwapped ? Tex : Prev, bSwapped ? Prev : Tex });
        ColorOp(S, GX_TEV_SUB);
        break;
    case 5: ColorIn(S, { bSwapped ? Tex : Prev, bSwapped ? Prev : Tex, MAC, GX_CC_ZERO }); ColorOp(S); break;
    case 6:
        if (bSwapped)
            ColorIn(S, { GX_CC_ZERO, GX_CC_APREV, Tex, Prev });
        else
            ColorIn(S, { GX_CC_ZERO, GX_CC_TEXA, Prev, Tex });
        ColorOp(S);
        break;
    default: break;
    }

    const BYTE AlphaOperation = Combiner->AlphaOperation;
    if (AlphaOperation >= 1 && AlphaOperation <= 4 && Mask && Mask != Combiner->Material1
        && Mask != Combiner->Material2)
        return 0;
    UBOOL bExtraStage = 0;
    switch (AlphaOperation)
    {
    case 0:
        if (InvertOutputAlpha)
        {
            KonstantOne(S);
            AlphaIn(S, { GX_CA_KONST, GX_CA_ZERO, MA, GX_CA_ZERO });
        }
        else
            AlphaIn(S, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, MA });
        AlphaOp(S);
        break;
    case 1: AlphaIn(S, { GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO }); AlphaOp(S); break;
    case 2:
        KonstantOne(S);
        AlphaIn(S, { GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_TEXA });
        AlphaOp(S);
        break;
    case 3: AlphaIn(S, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, bSwapped ? GX_CA_TEXA : GX_CA_APREV }); AlphaOp(S); break;
    case 4: AlphaIn(S, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, bSwapped ? GX_CA_APREV : GX_CA_TEXA }); AlphaOp(S); break;
    default: break;
    }
    bExtraStage = InvertOutputAlpha && AlphaOperation >= 1 && AlphaOperation <= 4;
    if (bExtraStage)
    {
        currentTEVStage++;
        if (!PlainStage(GX_COLOR_NULL))
            return 0;
        KonstantOne(currentTEVStage);
        Stage(currentTEVStage, CPassPrev, { GX_CA_KONST, GX_CA_ZERO, GX_CA_APREV, GX_CA_ZERO });
    }
    currentTEVStage++;
    currentTexStage++;
    return 1;
}

void TakeTextureSettings(const UTexture* Texture, FModifierInfo& R, UMaterial*& Detail, FLOAT& DetailScale)
{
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
    if (Texture->bUnlit)
        R.ForceUnlit = 1;
    Detail = Texture->Detail;
    DetailScale = Texture->DetailScale;
}

INT FGCNRenderInterface::SetSimpleMaterial(UMaterial* InMaterial, FModifierInfo& InModifierInfo)
{
    FModifierInfo& R = InModifierInfo;
    UMaterial* Detail = nullptr;
    FLOAT DetailScale = 1.f;
    if (UTexture* const Texture = CheckMaterial<UTexture, MTF_Texture>(this, InMaterial, nullptr))
        TakeTextureSettings(Texture, R, Detail, DetailScale);

    if (!HandleCombinedMaterial(InMaterial, R, 0, 0))
        return 0;
    if (SavedLightmap && !R.ForceUnlit)
        HandleLightmap_SP(&R);
    if ((HardwareLighting || useStaticLighting) && !R.ForceUnlit)
        HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
    ApplyFinalBlend(&R);
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && R.FrameBufferBlending == 0)
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
    if (Detail)
        DetailStage(Detail, DetailScale, R);
    return 1;
}

// A detail texture modulates twice what is there, at its own fixed scale.
void FGCNRenderInterface::DetailStage(UMaterial* Detail, FLOAT DetailScale, const FModifierInfo& R)
{
    FModifierInfo Info = R;
    Info.SetDetailTextureScale(DetailScale);
    UBitmapMaterial* const Bitmap = FindBitmap(this, Detail, &Info);
    if (!Bitmap || !BeginTextureStage(Bitmap))
        return;
    Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO }, APassPrev, GX_TEV_ADD, GX_CS_SCALE_2);
    EndTextureStage(&Info);
}

/*-----------------------------------------------------------------------------
    Shaders.
-----------------------------------------------------------------------------*/

namespace
{
    // Sends the last stage's result into Register instead of the previous
    // colour, so that a later pass can blend with it.
    void RedirectLastStage(INT Stage, GXTevRegID Register)
    {
        GXSetTevColorOp((GXTevStageID)Stage, (GXTevOp)gxlastTevColOp, GX_TB_ZERO, (GXTevScale)gxlastTevColScale,
                        GX_TRUE, Register);
        GXSetTevAlphaOp((GXTevStageID)Stage, (GXTevOp)gxlastTevAlpOp, GX_TB_ZERO, (GXTevScale)gxlastTevAlpScale,
                        GX_TRUE, Register);
    }

    // Lit vertex colour times what the stages made.
    const FColorIn CTimesRas = { GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO };
    const FAlphaIn ATimesRas = { GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO };
}

// An opacity or mask bitmap that only feeds alpha: bound, coordinates, counters.
UBOOL FGCNRenderInterface::OpacityStage(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor,
                                        const FModifierInfo& Info)
{
    if (!StageRoom(1))
        return 0;
    HandleOpacityBitmap(Bitmap, ModulateAlpha, UseVertexColor);
    EndTextureStage(&Info);
    return 1;
}

INT FGCNRenderInterface::SetShaderMaterial(UShader* InShader, FModifierInfo& BaseModifierInfo)
{
    UShader* const S = InShader;
    FModifierInfo& R = BaseModifierInfo;
    UMaterial* Base = S->Diffuse;
    UBOOL bUseLightmap = SavedLightmap != nullptr;
    UBOOL bUseLighting = HardwareLighting || useStaticLighting;
    UBOOL bSelfIllumAsDiffuse = 0;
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

    if (!S->Opacity)
    {
        if (currentTEVStage == 1)
        {
            if (bUseLighting)
                HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
            if (bUseLightmap)
                HandleLightmap_SP(&R);
        }
        else if (bUseLightmap && !bUseLighting)
            HandleLightmap_SP(&R);
        else if (bUseLighting && !bUseLightmap && PlainStage(GX_COLOR0A0))
            Stage(currentTEVStage++, CTimesRas, ATimesRas);

        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            FModifierInfo SI = R, MI = R;
            UBitmapMaterial* const Illum = FindBitmap(this, S->SelfIllumination, &SI);
            UBitmapMaterial* const Mask = FindBitmap(this, S->SelfIlluminationMask, &MI);
            if (Illum && Mask && OpacityStage(Mask, 0, 0, MI) && BeginTextureStage(Illum))
            {
                Stage(currentTEVStage, { GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV }, APassPrev);
                EndTextureStage(&SI);
            }
        }
        ShaderDetail(S, Base, R);

        if (S->Specular)
        {
            FModifierInfo P = R, Q = R;
            UBitmapMaterial* const Specular = FindBitmap(this, S->Specular, &P);
            UBitmapMaterial* const MaskBitmap = FindBitmap(this, S->SpecularityMask, &Q);
            UConstantMaterial* const MaskConstant =
                CheckMaterial<UConstantMaterial, MTF_ConstantMaterial>(this, S->SpecularityMask, &Q);
            if (Specular && (!S->SpecularityMask || S->SpecularityMask == S->Diffuse || MaskConstant))
            {
                GXColor TFactor = { 0, 0, 0, 0 };
                if (MaskConstant)
                {
                    const BYTE A = MaskConstant->GetColor(ViewportTime(LockedViewport)).A;
                    TFactor = { A, A, A, A };
                }
                if (StageRoom(1))
                {
                    HandleSpecular_SP(Specular, S->SpecularityMask != nullptr, MaskConstant != nullptr, TFactor,
                                      S->ModulateSpecular2X);
                    EndTextureStage(&P);
                }
            }
            else if (Specular && MaskBitmap && OpacityStage(MaskBitmap, 0, 0, Q) && StageRoom(1))
            {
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
                HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
            else if (PlainStage(GX_COLOR0A0))
                Stage(currentTEVStage++, CTimesRas, ATimesRas);
        }
        if (bUseLightmap)
            HandleLightmap_SP(&R);

        if (S->Opacity != Base)
        {
            FModifierInfo O = R;
            UBitmapMaterial* const Opacity = FindBitmap(this, S->Opacity, &O);
            if (!Opacity || !OpacityStage(Opacity, 1, 1, O))
                return 0;
        }

        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            RedirectLastStage(currentTEVStage - 1, GX_TEVREG0);
            FModifierInfo O = R, M = R;
            UBitmapMaterial* const Opacity = FindBitmap(this, S->Opacity, &O);
            if (!Opacity)
                return 0;
            UBitmapMaterial* const Mask = FindBitmap(this, S->SelfIlluminationMask, &M);
            if (!HandleCombinedMaterial(S->SelfIllumination, R, 0, 0) || !Mask)
                return 0;
            if (!OpacityStage(Mask, 0, 0, M) || !OpacityStage(Opacity, 1, 0, O) || !PlainStage(GX_COLOR_NULL))
                return 0;
            Stage(currentTEVStage++, { GX_CC_C0, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO },
                  { GX_CA_A0, GX_CA_APREV, GX_CA_APREV, GX_CA_ZERO });
        }
        ShaderDetail(S, Base, R);

        if (S->Specular)
        {
            FModifierInfo O = R, Q = R;
            UBitmapMaterial* const Opacity = FindBitmap(this, S->Opacity, &O);
            if (!Opacity)
            {
                OSReport("Opacity must be a simple bitmap when using SelfIllumination\n");
                return 0;
            }
            UBitmapMaterial* const MaskBitmap = FindBitmap(this, S->SpecularityMask, &Q);
            UConstantMaterial* const MaskConstant =
                CheckMaterial<UConstantMaterial, MTF_ConstantMaterial>(this, S->SpecularityMask, &Q);
            RedirectLastStage(currentTEVStage - 1, GX_TEVREG1);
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
                if (!OpacityStage(MaskBitmap, 0, 0, Q) || !OpacityStage(Opacity, 1, 0, O))
                    return 0;
            }
            else
            {
                OSReport("SpecularityMask must be a simple bitmap\n");
                return 0;
            }
            if (!PlainStage(GX_COLOR_NULL))
                return 0;
            Stage(currentTEVStage++, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1 },
                  { GX_CA_ZERO, GX_CA_APREV, GX_CA_APREV, GX_CA_A1 });
        }
    }

    ShaderOutput(S, R);
    return 1;
}

// The shader's own detail, else its base texture's.
void FGCNRenderInterface::ShaderDetail(UShader* Shader, UMaterial* Base, const FModifierInfo& R)
{
    if (Shader->Detail)
        DetailStage(Shader->Detail, Shader->DetailScale, R);
    else if (UTexture* const Texture = CheckMaterial<UTexture, MTF_Texture>(this, Base, nullptr))
    {
        if (Texture->Detail)
            DetailStage(Texture->Detail, Texture->DetailScale, R);
    }
}

void FGCNRenderInterface::ShaderOutput(UShader* S, FModifierInfo& R)
{
    if (R.ModifyFramebufferBlending)
        ApplyFinalBlend(&R);
    else
    {
        static const FGCNBlend Outputs[] = {
            { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, FOG_Keep },            // 0 (opaque; with opacity below)
            { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, FOG_Keep },
            { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, FOG_Grey },
            { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCCLR, FOG_Black },
            { GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, FOG_Keep },
            { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, FOG_Black },
            { GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, FOG_Black },
        };
        const BYTE Blending = S->OutputBlending;
        if (Blending == 0 && S->Opacity)
        {
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
            GXSetZCompLoc(GX_FALSE);
            GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
            GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        }
        else if (Blending < ARRAY_COUNT(Outputs))
        {
            SetBlendAndFog(*this, Outputs[Blending], GX_LO_COPY);
            if (Blending == 1)
            {
                GXSetZCompLoc(GX_FALSE);
                GXSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
                AlphaTest = 1;
            }
            else
            {
                GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
                GXSetZCompLoc(GX_TRUE);
            }
            GXSetZMode(GX_TRUE, GX_LEQUAL, Blending <= 1 ? GX_TRUE : GX_FALSE);
            if (Blending <= 1)
                AlphaBlending = 0;
        }
        if (S->TwoSided)
            SetGXCullMode(GX_CULL_NONE);
    }
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && (S->OutputBlending == 1 || (S->OutputBlending == 0 && !S->Opacity)))
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
}
