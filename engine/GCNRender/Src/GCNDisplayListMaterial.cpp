/*=============================================================================
    GCNDisplayListMaterial.cpp: materials translated into a material list.

    While lists are being recorded, a material's combiner stages, texture-
    coordinate generators, fixed texture matrices and modes are written as
    GPU commands into its list; what bytes cannot say (the textures, the
    counts, the cull mode, animated matrices, the fog override, the fresnel
    colour) goes into the list's properties for the replay. A stage once
    written is changed only in place, at the offsets remembered for it.
    Authored materials can ask for more stages than the GPU has: the
    translation stops adding them there with a warning.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "mtx/mtx.h"

INT gxlastTevCa = GX_CC_ZERO, gxlastTevCb = GX_CC_ZERO, gxlastTevCc = GX_CC_ZERO, gxlastTevCd = GX_CC_ZERO;
INT gxlastTevAa = GX_CA_ZERO, gxlastTevAb = GX_CA_ZERO, gxlastTevAc = GX_CA_ZERO, gxlastTevAd = GX_CA_ZERO;

namespace
{
    const GXTevColorArg CZ = GX_CC_ZERO;
    const GXTevAlphaArg AZ = GX_CA_ZERO;

    GCNDLPropertiesAndOffsets* Props(GCNDisplayList* DL) { return DL ? DL->offsetsArray : nullptr; }

    void Transposed(const FMatrix& Source, Mtx Dest)
    {
        for (INT Row = 0; Row < 3; Row++)
            for (INT Col = 0; Col < 4; Col++)
                Dest[Row][Col] = Source.M[Col][Row];
    }

    // The post matrix that maps a unit vector into the sphere map's square.
    void LoadEnvPostMatrix(FLOAT ScaleX, FLOAT ScaleY)
    {
        Mtx T, S, P;
        PSMTXIdentity(T);
        T[0][3] = 0.5f;
        T[1][3] = 0.5f;
        T[2][3] = 1.f;
        PSMTXScale(S, ScaleX, ScaleY, 0.f);
        PSMTXConcat(T, S, P);
        GDLoadTexMtxImm(P, GX_PTTEXMTX0, GX_MTX3x4);
    }
}

template<class T, DWORD Bit> T* CheckMaterialGD(FGDRenderInterface* RI, UMaterial* InMaterial,
                                                FModifierInfo* ModifierInfo)
{
    UBOOL bTextureModified = 0;
    UMaterial* const Base =
        FoldMaterialChain(InMaterial, ModifierInfo, Bit, T::StaticClass(), RI->LevelTime(), &bTextureModified);
    // The replay re-evaluates the chain's animated matrices from the material at its head.
    if (Base && ModifierInfo && Base != InMaterial && bTextureModified)
    {
        if (!ModifierInfo->Material[0])
            ModifierInfo->Material[0] = InMaterial;
        else if (!ModifierInfo->Material[1])
            ModifierInfo->Material[1] = InMaterial;
    }
    return (T*)Base;
}

template UConstantMaterial* CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(FGDRenderInterface*, UMaterial*,
                                                                                     FModifierInfo*);
template UCombiner* CheckMaterialGD<UCombiner, MTF_Combiner>(FGDRenderInterface*, UMaterial*, FModifierInfo*);
template UBitmapMaterial* CheckMaterialGD<UBitmapMaterial, MTF_BitmapMaterial>(FGDRenderInterface*, UMaterial*,
                                                                               FModifierInfo*);
template UTexture* CheckMaterialGD<UTexture, MTF_Texture>(FGDRenderInterface*, UMaterial*, FModifierInfo*);
template UShader* CheckMaterialGD<UShader, MTF_Shader>(FGDRenderInterface*, UMaterial*, FModifierInfo*);

namespace
{
    UBitmapMaterial* FindBitmap(FGDRenderInterface* RI, UMaterial* Material, FModifierInfo* Info)
    {
        return CheckMaterialGD<UBitmapMaterial, MTF_BitmapMaterial>(RI, Material, Info);
    }
}

FLOAT FGDRenderInterface::LevelTime() const
{
    return LevelTimeOfViewport(LockedViewport);
}

FLOAT FGDRenderInterface::ViewportTime() const
{
    return LockedViewport ? (FLOAT)LockedViewport->CurrentTime : 0.f;
}

/*-----------------------------------------------------------------------------
    Stage bookkeeping.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::gdSetTevColorCalc(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C,
                                           GXTevColorArg D, GXTevOp Op, GXTevBias Bias, GXTevScale Scale,
                                           GXBool Clamp, GXTevRegID Out)
{
    prevTEVDLOffset = GDGetCurrOffset();
    if (Stage == GX_TEVSTAGE0)
        TEV0DLOffset = prevTEVDLOffset;
    gxlastTevCa = A;
    gxlastTevCb = B;
    gxlastTevCc = C;
    gxlastTevCd = D;
    gxlastTevColOp = Op;
    gxlastTevColScale = Scale;
    GDSetTevColorCalc(Stage, A, B, C, D, Op, Bias, Scale, Clamp, Out);
}

void FGDRenderInterface::gdSetTevAlphaCalcAndSwap(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B,
                                                  GXTevAlphaArg C, GXTevAlphaArg D, GXTevOp Op, GXTevBias Bias,
                                                  GXTevScale Scale, GXBool Clamp, GXTevRegID Out,
                                                  GXTevSwapSel RasSwap, GXTevSwapSel TexSwap)
{
    prevTEVAlphaDLOffset = GDGetCurrOffset();
    gxlastTevAa = A;
    gxlastTevAb = B;
    gxlastTevAc = C;
    gxlastTevAd = D;
    gxlastTevAlpOp = Op;
    gxlastTevAlpScale = Scale;
    GDSetTevAlphaCalcAndSwap(Stage, A, B, C, D, Op, Bias, Scale, Clamp, Out, RasSwap, TexSwap);
}

void FGDRenderInterface::Stage(INT S, GXTevColorArg CA, GXTevColorArg CB, GXTevColorArg CC, GXTevColorArg CD,
                               GXTevAlphaArg AA, GXTevAlphaArg AB, GXTevAlphaArg AC, GXTevAlphaArg AD, GXTevOp COp,
                               GXTevScale CScale)
{
    gdSetTevColorCalc((GXTevStageID)S, CA, CB, CC, CD, COp, GX_TB_ZERO, CScale, GX_TRUE, GX_TEVPREV);
    gdSetTevAlphaCalcAndSwap((GXTevStageID)S, AA, AB, AC, AD, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                             GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void FGDRenderInterface::Set1TevOrder(INT S, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Channel)
{
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevOrder[S] = stTevOrder{ Coord, Map, Channel };
}

void FGDRenderInterface::Set1TevKonstSel(INT S, GXTevKColorSel KColorSel, GXTevKAlphaSel KAlphaSel)
{
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevKonst[S] = stTevKonst{ KColorSel, KAlphaSel };
}

void FGDRenderInterface::Set1TevKonstAlphaSel(INT S, GXTevKAlphaSel KAlphaSel)
{
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevKonst[S].alpha = KAlphaSel;
}

void FGDRenderInterface::SetNumStages(INT TevStages, INT TexStages)
{
    currentTEVStage = TevStages;
    currentTexStage = TexStages;
}

UBOOL FGDRenderInterface::StageRoom(UBOOL bTexture)
{
    if (currentTEVStage < GX_MAX_TEVSTAGE && (!bTexture || currentTexStage < GX_MAX_TEXCOORD))
        return 1;
    GWarn->Logf("Material needs more than %d stages or %d texture coordinates; the rest is not drawn",
                (INT)GX_MAX_TEVSTAGE, (INT)GX_MAX_TEXCOORD);
    return 0;
}

UBOOL FGDRenderInterface::Konstant(INT S, FColor Color)
{
    if (currentKonstant >= 4)
    {
        GWarn->Logf("Material needs more than 4 konstant colours; the rest is not drawn");
        return 0;
    }
    GDSetTevKColor((GXTevKColorID)currentKonstant, GXColor{ Color.R, Color.G, Color.B, Color.A });
    Set1TevKonstSel(S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + currentKonstant),
                    (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + currentKonstant));
    currentKonstant++;
    return 1;
}

void FGDRenderInterface::SetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op)
{
    BlendType = Mode;
    BlendSrcFactor = Src;
    BlendDstFactor = Dst;
    BlendOp = Op;
}

void FGDRenderInterface::SetShaderBitmap(UBitmapMaterial* Bitmap)
{
    GCNDLPropertiesAndOffsets* const P = Props(currentDL);
    if (P && Bitmap && currentTexStage >= 0 && currentTexStage < 8)
        P->Textures[currentTexStage] = Bitmap->GetRenderInterface();
}

// The last stage's two commands again, its result into Register.
void FGDRenderInterface::RedirectLastStage(GXTevRegID Register)
{
    const DWORD Saved = GDGetCurrOffset();
    const GXTevStageID Last = (GXTevStageID)Max(currentTEVStage - 1, 0);
    GDSetCurrOffset(prevTEVDLOffset);
    GDSetTevColorCalc(Last, (GXTevColorArg)gxlastTevCa, (GXTevColorArg)gxlastTevCb, (GXTevColorArg)gxlastTevCc,
                      (GXTevColorArg)gxlastTevCd, (GXTevOp)gxlastTevColOp, GX_TB_ZERO, (GXTevScale)gxlastTevColScale,
                      GX_TRUE, Register);
    GDSetTevAlphaCalcAndSwap(Last, (GXTevAlphaArg)gxlastTevAa, (GXTevAlphaArg)gxlastTevAb, (GXTevAlphaArg)gxlastTevAc,
                             (GXTevAlphaArg)gxlastTevAd, (GXTevOp)gxlastTevAlpOp, GX_TB_ZERO,
                             (GXTevScale)gxlastTevAlpScale, GX_TRUE, Register, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GDSetCurrOffset(Saved);
}

/*-----------------------------------------------------------------------------
    Texture coordinates and the final blend.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::ApplyTexModifier(const FModifierInfo* ModifierInfo)
{
    const INT S = currentTexStage;
    if (S < 0 || S >= GX_MAX_TEXCOORD)
        return;
    const GXTexCoordID Coord = (GXTexCoordID)S;
    const DWORD M = GX_TEXMTX0 + 3 * S;
    const GXTexGenType Gen = ModifierInfo->TexCoordProjected ? GX_TG_MTX3x4 : GX_TG_MTX2x4;
    const GXTexMtxType Type = ModifierInfo->TexCoordProjected ? GX_MTX3x4 : GX_MTX2x4;
    GCNDLPropertiesAndOffsets* const P = Props(currentDL);

    // An entry the replay evaluates: the matrix of the chain at that moment.
    auto KeepAnimated = [&]() {
        if (!P)
            return;
        const size_t Size = sizeof(stUVTransform) * (size_t)(P->NbrUVTransform + 1);
        stUVTransform* const Grown = (stUVTransform*)GMalloc->Realloc(P->TabUVTransform, Size, "GDApplyTexModifier", nullptr);
        if (!Grown)
        {
            // The old table stays: the stage's matrix is then not animated.
            appMallocFailureMessage(Size, "GDApplyTexModifier", "Realloc");
            return;
        }
        P->TabUVTransform = Grown;
        stUVTransform& Entry = Grown[P->NbrUVTransform++];
        Entry.Materials[0] = ModifierInfo->Material[0];
        Entry.Materials[1] = ModifierInfo->Material[1];
        Entry.TexMtx = (GXTexMtx)M;
    };

    if (!ModifierInfo->ModifyTextureTransforms)
    {
        texMatrixInd[S] = GX_IDENTITY;
        GDSetTexCoordGen(Coord, Gen, GX_TG_TEX0, GX_FALSE, GX_PTIDENTITY);
    }
    else
    {
        const INT Source = ModifierInfo->TexCoordSource;
        switch (Source)
        {
        case TCS_Stream0: case 1: case 2: case 3: case 4: case 5: case 6: case TCS_Stream7:
            if (ModifierInfo->StaticUVTransform)
            {
                // A matrix that never changes is baked into the list.
                Mtx Fixed;
                Transposed(ModifierInfo->Matrix, Fixed);
                GDLoadTexMtxImm(Fixed, M, Type);
            }
            else
                KeepAnimated();
            texMatrixInd[S] = M;
            GDSetTexCoordGen(Coord, Gen, (GXTexGenSrc)(GX_TG_TEX0 + Source), GX_FALSE, GX_PTIDENTITY);
            break;
        case TCS_WorldCoords:
        case TCS_CameraCoords:
        case TCS_WorldEnvMapCoords:
            KeepAnimated();
            texMatrixInd[S] = M;
            GDSetTexCoordGen(Coord, Gen, GX_TG_POS, GX_FALSE, GX_PTIDENTITY);
            break;
        case TCS_CameraEnvMapCoords:
        case TCS_CharacterEnvMapCoords:
            KeepAnimated();
            LoadEnvPostMatrix(0.5f, -0.5f);
            texMatrixInd[S] = M;
            GDSetTexCoordGen(Coord, GX_TG_MTX3x4, GX_TG_NRM, GX_TRUE, GX_PTTEXMTX0);
            break;
        case TCS_RenormalizeZ:
            KeepAnimated();
            LoadEnvPostMatrix(1.f, -1.f);
            texMatrixInd[S] = M;
            GDSetTexCoordGen(Coord, GX_TG_MTX3x4, GX_TG_POS, GX_TRUE, GX_PTTEXMTX0);
            break;
        case TCS_NoChange:
            texMatrixInd[S] = GX_IDENTITY;
            GDSetTexCoordGen(Coord, Gen, GX_TG_TEX0, GX_FALSE, GX_PTIDENTITY);
            break;
        default:
            GError->Logf("Unknown TexCoordSource %d", Source);
            return;
        }
    }
    Set1TevOrder(currentTEVStage, Coord, (GXTexMapID)S, GX_COLOR0A0);
}

void FGDRenderInterface::ApplyFinalBlend(FModifierInfo* InModifierInfo)
{
    struct FBlend { GXBlendMode Mode; GXBlendFactor Src, Dst; INT Fog; };
    // Fog: 0 kept, 1 black, 2 mid-grey.
    static const FBlend Blends[] = {
        { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, 0 },
        { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, 2 },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0 },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, 1 },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, 1 },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, 1 },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, 1 },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, 1 },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, 0 },
    };
    FModifierInfo& Info = *InModifierInfo;
    GCNDLPropertiesAndOffsets* const P = Props(currentDL);
    if (Info.FrameBufferBlending < ARRAY_COUNT(Blends))
    {
        const FBlend& B = Blends[Info.FrameBufferBlending];
        SetBlendMode(B.Mode, B.Src, B.Dst, GX_LO_CLEAR);
        if (B.Fog && P)
        {
            P->bOverrideFogColor = 1;
            P->OverriddenFogColor = B.Fog == 2 ? FColor(127, 127, 127, 0) : FColor(0, 0, 0, 0);
        }
        if (Info.FrameBufferBlending == 0)
            AlphaBlending = 0;
    }
    if (Info.ZWrite)
        GDSetZMode(GX_TRUE, Info.ZTest ? GX_LEQUAL : GX_ALWAYS, GX_TRUE);
    else if (Info.ZTest)
        GDSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    else
        GDSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    if (Info.TwoSided && P)
        P->cullMode = GX_CULL_NONE;
    if (Info.AlphaTest)
    {
        GDSetAlphaCompare(GX_GREATER, Info.AlphaRef, GX_AOP_OR, GX_NEVER, 0);
        AlphaTest = 1;
    }
    else
        GDSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
}

/*-----------------------------------------------------------------------------
    Bitmaps and combiners.
-----------------------------------------------------------------------------*/

INT FGDRenderInterface::HandleCombinedMaterial(UMaterial* InMaterial, const FModifierInfo& InModifierInfo,
                                               INT SaveStages, INT InvertOutputAlpha)
{
    if (!InMaterial)
        return 1;

    FModifierInfo Info = InModifierInfo;
    if (UBitmapMaterial* const Bitmap = FindBitmap(this, InMaterial, &Info))
    {
        if (!StageRoom(1))
            return 0;
        SetShaderBitmap(Bitmap);
        const INT S = currentTEVStage;
        gdSetTevColorCalc((GXTevStageID)S, CZ, CZ, CZ, GX_CC_TEXC, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                          GX_TEVPREV);
        if (InvertOutputAlpha)
        {
            Set1TevKonstAlphaSel(S, GX_TEV_KASEL_1);
            gdSetTevAlphaCalcAndSwap((GXTevStageID)S, GX_CA_KONST, AZ, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO,
                                     GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
        }
        else
            gdSetTevAlphaCalcAndSwap((GXTevStageID)S, AZ, AZ, AZ, GX_CA_TEXA, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1,
                                     GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
        ApplyTexModifier(&Info);
        currentTEVStage++;
        currentTexStage++;
        return 1;
    }

    // A constant met here gets a konstant stage of its own, as when it is
    // set directly, so that its colour is not lost from the list.
    Info = InModifierInfo;
    if (UConstantMaterial* const Constant = CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, InMaterial,
                                                                                                     &Info))
    {
        if (!StageRoom(1) || !Konstant(currentTEVStage, Constant->GetColor(ViewportTime())))
            return 0;
        Set1TevOrder(currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        Stage(currentTEVStage, CZ, CZ, CZ, GX_CC_KONST, AZ, AZ, AZ, GX_CA_KONST);
        currentTEVStage++;
        currentTexStage++;
        return 1;
    }

    UCombiner* const Combiner = CheckMaterialGD<UCombiner, MTF_Combiner>(this, InMaterial, nullptr);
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

    // The mask's alpha: a stage of its own, or the second material's.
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
            if (!StageRoom(1))
                return 0;
            SetShaderBitmap(MaskBitmap);
            ApplyTexModifier(&MaskInfo);
            const INT S = currentTEVStage;
            gdSetTevColorCalc((GXTevStageID)S, CZ, CZ, CZ, GX_CC_CPREV, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1,
                              GX_TRUE, GX_TEVPREV);
            if (Combiner->InvertMask)
            {
                Set1TevKonstAlphaSel(S, GX_TEV_KASEL_1);
                gdSetTevAlphaCalcAndSwap((GXTevStageID)S, GX_CA_KONST, AZ, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO,
                                         GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
            }
            else
                gdSetTevAlphaCalcAndSwap((GXTevStageID)S, AZ, AZ, AZ, GX_CA_TEXA, GX_TEV_ADD, GX_TB_ZERO,
                                         GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
            currentTEVStage++;
            currentTexStage++;
        }
        else if (UConstantMaterial* const MaskConstant =
                     CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, Mask, &MaskInfo))
        {
            // Its alpha through a konstant; the texture stage it takes stays unused.
            if (!StageRoom(1) || !Konstant(currentTEVStage, MaskConstant->GetColor(ViewportTime())))
                return 0;
            Stage(currentTEVStage, CZ, CZ, CZ, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_KONST);
            currentTEVStage++;
            currentTexStage++;
        }
        // Any other mask adds no stage, as when the material is set directly.
    }

    // The second material, combined with what the stages so far made.
    FModifierInfo SecondInfo = InModifierInfo;
    UBitmapMaterial* const SecondBitmap = FindBitmap(this, Second, &SecondInfo);
    if (!SecondBitmap || !StageRoom(1))
        return 0;
    SetShaderBitmap(SecondBitmap);
    ApplyTexModifier(&SecondInfo);
    const GXTevStageID S = (GXTevStageID)currentTEVStage;
    const GXTevColorArg MAC = bMaskIsSecond ? GX_CC_TEXA : GX_CC_APREV;
    const GXTevAlphaArg MA = bMaskIsSecond ? GX_CA_TEXA : GX_CA_APREV;
    const GXTevColorArg Prev = GX_CC_CPREV, Tex = GX_CC_TEXC;
    auto Color = [&](GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D, GXTevOp Op = GX_TEV_ADD,
                     GXTevScale Scale = GX_CS_SCALE_1) {
        gdSetTevColorCalc(S, A, B, C, D, Op, GX_TB_ZERO, Scale, GX_TRUE, GX_TEVPREV);
    };
    switch (Combiner->CombineOperation)
    {
    case 0: Color(CZ, CZ, CZ, bSwapped ? Tex : Prev); break;
    case 1: Color(CZ, CZ, CZ, bSwapped ? Prev : Tex); break;
    case 2: Color(CZ, Tex, Prev, CZ, GX_TEV_ADD, Combiner->Modulate2X ? GX_CS_SCALE_2 : GX_CS_SCALE_1); break;
    case 3: Color(CZ, GX_CC_ONE, Prev, Tex); break;
    // Material2 - Material1, whichever was drawn first.
    case 4: Color(CZ, GX_CC_ONE, bSwapped ? Tex : Prev, bSwapped ? Prev : Tex, GX_TEV_SUB); break;
    case 5: Color(bSwapped ? Tex : Prev, bSwapped ? Prev : Tex, MAC, CZ); break;
    case 6:
        if (bSwapped)
            Color(CZ, GX_CC_APREV, Tex, Prev);
        else
            Color(CZ, GX_CC_TEXA, Prev, Tex);
        break;
    default: break;
    }

    const BYTE AlphaOperation = Combiner->AlphaOperation;
    if (AlphaOperation >= 1 && AlphaOperation <= 4 && Mask && Mask != Combiner->Material1
        && Mask != Combiner->Material2)
        return 0;
    auto Alpha = [&](GXTevStageID At, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C, GXTevAlphaArg D) {
        gdSetTevAlphaCalcAndSwap(At, A, B, C, D, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV,
                                 GX_TEV_SWAP0, GX_TEV_SWAP0);
    };
    switch (AlphaOperation)
    {
    case 0:
        if (InvertOutputAlpha)
        {
            Set1TevKonstAlphaSel(S, GX_TEV_KASEL_1);
            Alpha(S, GX_CA_KONST, AZ, MA, AZ);
        }
        else
            Alpha(S, AZ, AZ, AZ, MA);
        break;
    case 1: Alpha(S, AZ, GX_CA_TEXA, GX_CA_APREV, AZ); break;
    case 2:
        Set1TevKonstAlphaSel(S, GX_TEV_KASEL_1);
        Alpha(S, AZ, GX_CA_KONST, GX_CA_APREV, GX_CA_TEXA);
        break;
    case 3: Alpha(S, AZ, AZ, AZ, bSwapped ? GX_CA_TEXA : GX_CA_APREV); break;
    case 4: Alpha(S, AZ, AZ, AZ, bSwapped ? GX_CA_APREV : GX_CA_TEXA); break;
    default: break;
    }
    if (InvertOutputAlpha && AlphaOperation >= 1 && AlphaOperation <= 4)
    {
        currentTEVStage++;
        if (!StageRoom(0))
            return 0;
        const GXTevStageID X = (GXTevStageID)currentTEVStage;
        Set1TevOrder(X, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        gdSetTevColorCalc(X, CZ, CZ, CZ, GX_CC_CPREV, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        Set1TevKonstAlphaSel(X, GX_TEV_KASEL_1);
        Alpha(X, GX_CA_KONST, AZ, GX_CA_APREV, AZ);
    }
    currentTEVStage++;
    currentTexStage++;
    return 1;
}

INT FGDRenderInterface::SetSimpleMaterial(UMaterial* InMaterial, FModifierInfo& InModifierInfo)
{
    FModifierInfo& R = InModifierInfo;
    UMaterial* Detail = nullptr;
    FLOAT DetailScale = 8.f;
    if (UTexture* const Texture = CheckMaterialGD<UTexture, MTF_Texture>(this, InMaterial, nullptr))
        TakeTextureSettings(Texture, R, Detail, DetailScale);

    if (!HandleCombinedMaterial(InMaterial, R, 0, 0))
        return 0;
    if (SavedLightmap && !R.ForceUnlit)
        HandleLightmap_SP(&R);
    if ((useStaticLighting || HardwareLighting) && !R.ForceUnlit)
    {
        if (currentTEVStage == 1)
        {
            // The one stage becomes texture x lit colour, in place.
            const DWORD Saved = GDGetCurrOffset();
            GDSetCurrOffset(TEV0DLOffset);
            bDiffusePatchUpdatePrevStage = 0;
            HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
            bDiffusePatchUpdatePrevStage = 1;
            GDSetCurrOffset(Saved);
        }
        else if (StageRoom(0))
        {
            Set1TevOrder(currentTEVStage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            Stage(currentTEVStage, CZ, GX_CC_CPREV, GX_CC_RASC, CZ, AZ, GX_CA_APREV, GX_CA_RASA, AZ);
            currentTEVStage++;
        }
    }
    else if (!R.ForceUnlit)
    {
        // The replay lights stage 0 when the draw turns out lit.
        if (GCNDLPropertiesAndOffsets* const P = Props(currentDL))
            P->TevStage0ForDiffuse = (long)TEV0DLOffset;
    }
    ApplyFinalBlend(&R);
    if (R.ModifyColor)
    {
        if (R.AlphaBlend && R.FrameBufferBlending == 0)
            SetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        HandleTFactor_SP(&R);
    }
    if (Detail)
    {
        FModifierInfo Info = R;
        Info.SetDetailTextureScale(DetailScale);
        if (UBitmapMaterial* const Bitmap = FindBitmap(this, Detail, &Info))
            HandleDetail(Bitmap, Info);
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    The entry.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                                     INT* NumPasses)
{
    if (!currentDL || !currentDL->offsetsArray)
        return;
    GCNDLPropertiesAndOffsets& P = *currentDL->offsetsArray;
    currentDL->dlType = DL_TYPE_MATERIAL;
    AlphaBlending = 1;
    AlphaTest = 0;
    currentTexStage = currentTEVStage = currentKonstant = 0;
    currentOutput = GX_TEVREG0;
    bDiffusePatchUpdatePrevStage = 1;

    if (!InMaterial)
    {
        UMaterial* const Default = ((UMaterial*)UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial;
        if (!Default || !Default->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass()))
        {
            GError->Logf("Cast of %s to %s failed", Default ? Default->GetFullName() : "NULL",
                         UBitmapMaterial::StaticClass()->GetName());
            return;
        }
        InMaterial = Default;
    }
    FModifierInfo Info;
    InMaterial->PreSetMaterial(LockedViewport);

    if (UShader* const Shader = CheckMaterialGD<UShader, MTF_Shader>(this, InMaterial, &Info))
        SetShaderMaterial(Shader, Info);
    else if (UCombiner* const Combiner = CheckMaterialGD<UCombiner, MTF_Combiner>(this, InMaterial, &Info))
        SetSimpleMaterial(Combiner, Info);
    else if (UBitmapMaterial* const Bitmap = FindBitmap(this, InMaterial, &Info))
        SetSimpleMaterial(Bitmap, Info);
    else if (CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, InMaterial, &Info))
    {
        GError->Logf("Critical : ConstantMaterial not supported in GD !");
        return;
    }
    else
    {
        GError->Logf("Critical : Not supported Material %s !", InMaterial->GetClass()->GetName());
        return;
    }

    // Blend and frame-buffer writes in one command; an opaque material's
    // last stage writes alpha 1 (0 when it glows) for the glow mask.
    if (AlphaBlending)
        GDSetBlendModeEtc(BlendType, BlendSrcFactor, BlendDstFactor, BlendOp, GX_TRUE,
                          Info.AlphaGlow ? GX_TRUE : GX_FALSE, GX_FALSE);
    else
    {
        GDSetBlendModeEtc(BlendType, BlendSrcFactor, BlendDstFactor, BlendOp, GX_TRUE, GX_TRUE, GX_FALSE);
        if (!AlphaTest && currentTEVStage > 0)
        {
            const DWORD Saved = GDGetCurrOffset();
            const GXTevStageID Last = (GXTevStageID)(currentTEVStage - 1);
            GDSetCurrOffset(prevTEVDLOffset + 5);
            if (Info.AlphaGlow)
                GDSetTevAlphaCalcAndSwap(Last, AZ, AZ, AZ, AZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                                         GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
            else
            {
                Set1TevKonstAlphaSel(Last, GX_TEV_KASEL_1);
                GDSetTevAlphaCalcAndSwap(Last, AZ, AZ, AZ, GX_CA_KONST, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1,
                                         GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
            }
            GDSetCurrOffset(Saved);
        }
    }

    if (FresnelMaterial)
        SetFresnelMaterial(*FresnelMaterial);

    const INT Stages = Min(currentTEVStage, (INT)GX_MAX_TEVSTAGE);
    for (INT e = 0; e < Stages; e += 2)
        GDSetTevKonstantSel((GXTevStageID)e, tevKonst[e].color, tevKonst[e].alpha, tevKonst[e + 1].color,
                            tevKonst[e + 1].alpha);
    P.numTevStages = Stages;
    P.numTexStages = Min(currentTexStage, (INT)GX_MAX_TEXCOORD);
    for (INT e = 0; e < Stages; e += 2)
    {
        const stTevOrder& A = tevOrder[e];
        const stTevOrder& B = tevOrder[e + 1];
        GDSetTevOrder((GXTevStageID)e, A.coord, A.map, A.color, B.coord, B.map, B.color);
        P.gxTevOrder[e] = A;
        P.gxTevOrder[e + 1] = B;
    }
    GDSetCurrentMtx(GX_PNMTX0, texMatrixInd[0], texMatrixInd[1], texMatrixInd[2], texMatrixInd[3], texMatrixInd[4],
                    texMatrixInd[5], texMatrixInd[6], texMatrixInd[7]);
}
