/*=============================================================================
    GCNDisplayListShader.cpp: shaders and the fresnel overlay recorded into
    a material list.

    A shader is its diffuse (any bitmap or combiner tree), then lighting,
    self-illumination, detail and specular stages. With a separate opacity
    texture a later term cannot blend with the previous colour directly:
    the result so far is sent into a colour register by rewriting the last
    stage in place, and a closing stage mixes the two.
=============================================================================*/
#include "GCNRenderPrivate.h"

namespace
{
    const GXTevColorArg CZ = GX_CC_ZERO;
    const GXTevAlphaArg AZ = GX_CA_ZERO;

    UBitmapMaterial* FindBitmap(FGDRenderInterface* RI, UMaterial* Material, FModifierInfo* Info)
    {
        return CheckMaterialGD<UBitmapMaterial, MTF_BitmapMaterial>(RI, Material, Info);
    }
}

/*-----------------------------------------------------------------------------
    Stage builders.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::HandleDiffuse_Patch(GXTevStageID S, INT InvertOutputAlpha, INT DoubleAlpha)
{
    const GXTevScale AlphaScale = DoubleAlpha ? GX_CS_SCALE_2 : GX_CS_SCALE_1;
    const GXTevAlphaArg A0 = InvertOutputAlpha ? GX_CA_RASA : AZ, A1 = InvertOutputAlpha ? AZ : GX_CA_RASA;
    if (bDiffusePatchUpdatePrevStage)
    {
        gdSetTevColorCalc(S, CZ, GX_CC_RASC, GX_CC_TEXC, CZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        gdSetTevAlphaCalcAndSwap(S, A0, A1, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO, AlphaScale, GX_TRUE, GX_TEVPREV,
                                 GX_TEV_SWAP0, GX_TEV_SWAP0);
        return;
    }
    GDSetTevColorCalc(S, CZ, GX_CC_RASC, GX_CC_TEXC, CZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GDSetTevAlphaCalcAndSwap(S, A0, A1, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO, AlphaScale, GX_TRUE, GX_TEVPREV,
                             GX_TEV_SWAP0, GX_TEV_SWAP0);
}

// The light map samples the second coordinate set, untransformed.
void FGDRenderInterface::HandleLightmap_SP(FModifierInfo* Info)
{
    if (!SavedLightmap || !StageRoom(1))
        return;
    Info->ModifyTextureTransforms = 0;
    const INT Tex = currentTexStage;
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;
    if (P)
    {
        P->Textures[Tex] = SavedLightmap;
        P->iLightMapStage = (GXTexMapID)Tex;
    }
    Stage(currentTEVStage, CZ, GX_CC_CPREV, GX_CC_TEXC, CZ, AZ, AZ, AZ, GX_CA_APREV);
    texMatrixInd[Tex] = GX_IDENTITY;
    GDSetTexCoordGen((GXTexCoordID)Tex, GX_TG_MTX2x4, GX_TG_TEX1, GX_FALSE, GX_PTIDENTITY);
    Set1TevOrder(currentTEVStage, (GXTexCoordID)Tex, (GXTexMapID)Tex,
                 (HardwareLighting || useStaticLighting) ? GX_COLOR0A0 : GX_COLOR_NULL);
    currentTEVStage++;
    currentTexStage++;
}

void FGDRenderInterface::HandleDiffuse_Stage(INT Double)
{
    Set1TevOrder(currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Stage(currentTEVStage, CZ, GX_CC_CPREV, GX_CC_RASC, CZ, AZ, GX_CA_APREV, GX_CA_RASA, AZ, GX_TEV_ADD,
          Double ? GX_CS_SCALE_2 : GX_CS_SCALE_1);
}

void FGDRenderInterface::HandleOpacityBitmap(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor)
{
    SetShaderBitmap(Bitmap);
    GXTevAlphaArg A[4] = { AZ, AZ, AZ, GX_CA_TEXA };
    if (ModulateAlpha)
    {
        A[1] = UseVertexColor ? GX_CA_RASA : GX_CA_APREV;
        A[2] = GX_CA_TEXA;
        A[3] = AZ;
    }
    Stage(currentTEVStage, CZ, CZ, CZ, GX_CC_CPREV, A[0], A[1], A[2], A[3]);
}

void FGDRenderInterface::HandleDetail(UBitmapMaterial* Bitmap, const FModifierInfo& InModifierInfo)
{
    if (!StageRoom(1))
        return;
    SetShaderBitmap(Bitmap);
    Stage(currentTEVStage, CZ, GX_CC_TEXC, GX_CC_CPREV, CZ, AZ, AZ, AZ, GX_CA_APREV, GX_TEV_ADD, GX_CS_SCALE_2);
    ApplyTexModifier(&InModifierInfo);
    currentTEVStage++;
    currentTexStage++;
}

void FGDRenderInterface::HandleSelfIllumination_SP(UBitmapMaterial* Bitmap)
{
    SetShaderBitmap(Bitmap);
    Stage(currentTEVStage, GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_APREV);
}

void FGDRenderInterface::HandleSpecular_SP(UBitmapMaterial* Bitmap, INT UseSpecularity, INT UseConstantSpecularity,
                                           GXColor TFactor, INT ModulateSpecular2X)
{
    SetShaderBitmap(Bitmap);
    const INT S = currentTEVStage;
    if (ModulateSpecular2X)
        Stage(S, CZ, GX_CC_TEXC, GX_CC_CPREV, CZ, AZ, AZ, AZ, GX_CA_APREV, GX_TEV_ADD, GX_CS_SCALE_2);
    else if (!UseSpecularity)
        Stage(S, CZ, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_APREV);
    else if (UseConstantSpecularity)
    {
        Konstant(S, FColor(TFactor.r, TFactor.g, TFactor.b, TFactor.a));
        Stage(S, CZ, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV, AZ, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
    }
    else
        Stage(S, CZ, GX_CC_APREV, GX_CC_TEXC, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_APREV);
}

void FGDRenderInterface::HandleTFactor_SP(const FModifierInfo* Info)
{
    if (!StageRoom(0))
        return;
    const INT S = currentTEVStage;
    Set1TevOrder(S, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    Konstant(S, Info->TFactorColor);
    Stage(S, CZ, GX_CC_CPREV, GX_CC_KONST, CZ, AZ, GX_CA_APREV, GX_CA_KONST, AZ);
    currentTEVStage++;
}

// A bitmap that feeds a stage of its own: inputs, coordinates, counters.
UBOOL FGDRenderInterface::OpacityStage(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor,
                                       const FModifierInfo& Info)
{
    if (!StageRoom(1))
        return 0;
    HandleOpacityBitmap(Bitmap, ModulateAlpha, UseVertexColor);
    ApplyTexModifier(&Info);
    currentTEVStage++;
    currentTexStage++;
    return 1;
}

/*-----------------------------------------------------------------------------
    Shaders.
-----------------------------------------------------------------------------*/

// The shader's own detail, else its diffuse texture's.
void FGDRenderInterface::DetailOf(UShader* Shader, UMaterial* Diffuse, const FModifierInfo& Info)
{
    UMaterial* Detail = Shader->Detail;
    FLOAT Scale = Shader->DetailScale;
    if (!Detail)
    {
        Scale = 8.f;
        if (UTexture* const Texture = CheckMaterialGD<UTexture, MTF_Texture>(this, Diffuse, nullptr))
        {
            Detail = Texture->Detail;
            Scale = Texture->DetailScale;
        }
    }
    if (!Detail)
        return;
    FModifierInfo Copy = Info;
    Copy.SetDetailTextureScale(Scale);
    if (UBitmapMaterial* const Bitmap = FindBitmap(this, Detail, &Copy))
        HandleDetail(Bitmap, Copy);
}

INT FGDRenderInterface::SetShaderMaterial(UShader* InShader, FModifierInfo& BaseModifierInfo)
{
    UShader* const S = InShader;
    FModifierInfo& R = BaseModifierInfo;
    UMaterial* Diffuse = S->Diffuse;
    UBOOL bLightmap = SavedLightmap != nullptr;
    UBOOL bLighting = useStaticLighting || HardwareLighting;
    UBOOL bSelfIllumAsDiffuse = 0;
    if (S->SelfIllumination && !S->SelfIlluminationMask)
    {
        Diffuse = S->SelfIllumination;
        bSelfIllumAsDiffuse = 1;
        bLightmap = bLighting = 0;
    }
    if (R.ForceUnlit)
        bLightmap = bLighting = 0;
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;

    if (!HandleCombinedMaterial(Diffuse, R, 0, 0))
        return 0;

    // One stage is lit in place; an unlit recording leaves the replay a way to light it.
    auto LightStageZero = [&]() {
        const DWORD Saved = GDGetCurrOffset();
        GDSetCurrOffset(prevTEVDLOffset);
        HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
        GDSetCurrOffset(Saved);
    };
    auto MarkStageZero = [&]() {
        if (P && !R.ForceUnlit && S->Diffuse)
            P->TevStage0ForDiffuse = (long)prevTEVDLOffset;
    };

    if (!S->Opacity)
    {
        if (currentTEVStage == 1)
        {
            if (bLighting)
                LightStageZero();
            else
                MarkStageZero();
            if (bLightmap)
                HandleLightmap_SP(&R);
        }
        else if (bLightmap && !bLighting)
            HandleLightmap_SP(&R);
        else if (bLighting && !bLightmap && StageRoom(0))
        {
            HandleDiffuse_Stage(0);
            currentTEVStage++;
        }

        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            FModifierInfo SI = R, MI = R;
            UBitmapMaterial* const Illum = FindBitmap(this, S->SelfIllumination, &SI);
            UBitmapMaterial* const Mask = FindBitmap(this, S->SelfIlluminationMask, &MI);
            if (Illum && Mask && OpacityStage(Mask, 0, 0, MI) && StageRoom(1))
            {
                HandleSelfIllumination_SP(Illum);
                ApplyTexModifier(&SI);
                currentTEVStage++;
                currentTexStage++;
            }
        }
        DetailOf(S, Diffuse, R);

        if (S->Specular)
        {
            FModifierInfo SP = R, MP = R;
            UBitmapMaterial* const Specular = FindBitmap(this, S->Specular, &SP);
            UBitmapMaterial* const MaskBitmap = FindBitmap(this, S->SpecularityMask, &MP);
            UConstantMaterial* const MaskConstant =
                CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, S->SpecularityMask, &MP);
            if (Specular && (!S->SpecularityMask || S->SpecularityMask == S->Diffuse || MaskConstant))
            {
                GXColor TFactor = { 0, 0, 0, 0 };
                if (MaskConstant)
                {
                    const BYTE A = MaskConstant->GetColor(ViewportTime()).A;
                    TFactor = GXColor{ A, A, A, A };
                }
                if (StageRoom(1))
                {
                    HandleSpecular_SP(Specular, S->SpecularityMask != nullptr, MaskConstant != nullptr, TFactor,
                                      S->ModulateSpecular2X);
                    ApplyTexModifier(&SP);
                    currentTEVStage++;
                    currentTexStage++;
                }
            }
            else if (Specular && MaskBitmap && OpacityStage(MaskBitmap, 0, 0, MP) && StageRoom(1))
            {
                HandleSpecular_SP(Specular, 1, 0, GXColor{ 0, 0, 0, 0 }, S->ModulateSpecular2X);
                ApplyTexModifier(&SP);
                currentTEVStage++;
                currentTexStage++;
            }
        }
    }
    else
    {
        if (bLighting)
        {
            if (currentTEVStage == 1)
                LightStageZero();
            else if (StageRoom(0))
            {
                HandleDiffuse_Stage(0);
                currentTEVStage++;
            }
        }
        else if (currentTEVStage == 1)
            MarkStageZero();
        if (bLightmap)
            HandleLightmap_SP(&R);

        if (S->Opacity != Diffuse)
        {
            FModifierInfo O = R;
            UBitmapMaterial* const Opacity = FindBitmap(this, S->Opacity, &O);
            if (!Opacity || !OpacityStage(Opacity, 1, 1, O))
                return 0;
        }

        if (!bSelfIllumAsDiffuse && S->SelfIllumination)
        {
            RedirectLastStage(GX_TEVREG0);
            FModifierInfo O = R, M = R;
            UBitmapMaterial* const Opacity = FindBitmap(this, S->Opacity, &O);
            if (!Opacity)
                return 0;
            UBitmapMaterial* const Mask = FindBitmap(this, S->SelfIlluminationMask, &M);
            if (!HandleCombinedMaterial(S->SelfIllumination, R, 0, 0) || !Mask)
                return 0;
            if (!OpacityStage(Mask, 0, 0, M) || !OpacityStage(Opacity, 1, 0, O) || !StageRoom(0))
                return 0;
            // The saved diffuse blended towards the self-illumination by that alpha.
            Set1TevOrder(currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
            Stage(currentTEVStage, GX_CC_C0, GX_CC_CPREV, GX_CC_APREV, CZ, GX_CA_A0, GX_CA_APREV, GX_CA_APREV, AZ);
            currentTEVStage++;
        }
        DetailOf(S, Diffuse, R);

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
                CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, S->SpecularityMask, &Q);
            RedirectLastStage(GX_TEVREG1);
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
            if (!StageRoom(0))
                return 0;
            // The saved result plus the specular times its alpha.
            Set1TevOrder(currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
            Stage(currentTEVStage, CZ, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1, AZ, GX_CA_APREV, GX_CA_APREV, GX_CA_A1);
            currentTEVStage++;
        }
    }

    ShaderOutput(S, R);
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && (S->OutputBlending == 1 || (S->OutputBlending == 0 && !S->Opacity)))
            SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
    return 1;
}

void FGDRenderInterface::ShaderOutput(UShader* S, FModifierInfo& R)
{
    if (R.ModifyFramebufferBlending)
    {
        ApplyFinalBlend(&R);
        return;
    }
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;
    auto Fog = [&](BYTE Grey) {
        if (!P)
            return;
        P->bOverrideFogColor = 1;
        P->OverriddenFogColor = FColor(Grey, Grey, Grey, 0);
    };
    const BYTE Blending = S->OutputBlending;
    if (Blending == 0 && S->Opacity)
    {
        SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GDSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GDSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    }
    else if (Blending <= 1)
    {
        SetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        if (Blending == 1)
        {
            GDSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
            AlphaTest = 1;
        }
        else
            GDSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        GDSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        AlphaBlending = 0;
    }
    else if (Blending <= 6)
    {
        static const struct { GXBlendFactor Src, Dst; INT Fog; } Outputs[] = {
            { GX_BL_DSTCLR, GX_BL_SRCCLR, 127 },      // 2
            { GX_BL_ONE, GX_BL_INVSRCCLR, 0 },        // 3
            { GX_BL_ZERO, GX_BL_ONE, -1 },            // 4
            { GX_BL_SRCALPHA, GX_BL_ONE, 0 },         // 5
            { GX_BL_ZERO, GX_BL_INVSRCCLR, 0 },       // 6
        };
        const auto& O = Outputs[Blending - 2];
        SetBlendMode(GX_BM_BLEND, O.Src, O.Dst, GX_LO_COPY);
        GDSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        GDSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        if (O.Fog >= 0)
            Fog((BYTE)O.Fog);
    }
    if (S->TwoSided && P)
        P->cullMode = GX_CULL_NONE;
}

void FGDRenderInterface::SetFresnelMaterial(UMaterial* Fresnel)
{
    if (!Fresnel || !Fresnel->IsA(MTF_Modifier, UModifier::StaticClass())
        || !Fresnel->IsA(MTF_FresnelModifier, UFresnelModifier::StaticClass()))
        return;
    if (!StageRoom(1) || currentKonstant >= 4)
        return;
    const INT Tex = currentTexStage, S = currentTEVStage, K = currentKonstant;
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;
    UMaterial* const Texture = ((UFresnelModifier*)Fresnel)->FresnelTexture;
    if (P)
    {
        P->Textures[Tex] = Texture && Texture->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass())
                               ? ((UBitmapMaterial*)Texture)->GetRenderInterface()
                               : nullptr;
        P->FresnelColorInd = (BYTE)K;
    }
    // Its coordinates come from the second set; its colour is loaded at replay.
    texMatrixInd[Tex] = GX_IDENTITY;
    GDSetTexCoordGen((GXTexCoordID)Tex, GX_TG_MTX2x4, GX_TG_TEX1, GX_FALSE, GX_PTIDENTITY);
    Set1TevOrder(S, (GXTexCoordID)Tex, (GXTexMapID)Tex, GX_COLOR_NULL);
    Set1TevKonstSel(S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + K), (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + K));
    currentKonstant++;
    Stage(S, CZ, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_APREV);
    currentTEVStage++;
    currentTexStage++;
}
