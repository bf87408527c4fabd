/*=============================================================================
    GCNDisplayListMaterial.cpp: the recorder's back end of the stage writer
    (GCNStageWriter.h), and its entry: materials recorded into a material
    list.

    While lists are being recorded, a material's combiner stages, texture-
    coordinate generators, fixed texture matrices and modes are written as
    GPU commands into its list; what bytes cannot say (the textures, the
    counts, the cull mode, animated matrices, the fog override, the fresnel
    colour) goes into the list's properties for the replay. A stage once
    written is changed only in place, at the offsets remembered for it.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "mtx/mtx.h"

// Turns a material into GPU commands in the current list, and stores beside them the properties
// its replay needs. SetMaterial resets the counters, finds the material's kind and has its stages
// written through the setters here; texture orders and konstant selections are only gathered
// meanwhile and go into the list at the end. The setters remember where the latest stage lies and,
// in these gxlast variables, what its inputs were, so that it can be rewritten in place.
// currentTEVStage and currentTexStage say where the next stage goes.
INT gxlastTevCa = GX_CC_ZERO, gxlastTevCb = GX_CC_ZERO, gxlastTevCc = GX_CC_ZERO, gxlastTevCd = GX_CC_ZERO;
INT gxlastTevAa = GX_CA_ZERO, gxlastTevAb = GX_CA_ZERO, gxlastTevAc = GX_CA_ZERO, gxlastTevAd = GX_CA_ZERO;

namespace
{
    const GXTevAlphaArg AZ = GX_CA_ZERO;

    GCNDLPropertiesAndOffsets* Props(GCNDisplayList* DL) { return DL ? DL->offsetsArray : nullptr; }

    // The engine keeps translation in the fourth row and GX in the fourth column, so M[3][0] lands
    // in Dest[0][3]. The source's fourth column is dropped.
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
        // The scale is applied first and the shift second. With scales 0.5 and -0.5, x from -1 to
        // 1 becomes 0 to 1, while y is flipped: 1 gives 0 and -1 gives 1. The third row always
        // yields 1, so dividing by it changes nothing.
        PSMTXConcat(T, S, P);
        GDLoadTexMtxImm(P, GX_PTTEXMTX0, GX_MTX3x4);
    }
}

UMaterial* CheckMaterialKindGD(FGDRenderInterface* RI, UMaterial* InMaterial, FModifierInfo* ModifierInfo, DWORD Bit,
                               UClass* Class)
{
    UBOOL bTextureModified = 0;
    UMaterial* const Base = FoldMaterialChain(InMaterial, ModifierInfo, Bit, Class, RI->LevelTime(), &bTextureModified);
    // The replay re-evaluates the chain's animated matrices from the material at its head.
    if (Base && ModifierInfo && Base != InMaterial && bTextureModified)
    {
        // There are two places for chain heads, filled in order; a third head is not kept.
        if (!ModifierInfo->Material[0])
            ModifierInfo->Material[0] = InMaterial;
        else if (!ModifierInfo->Material[1])
            ModifierInfo->Material[1] = InMaterial;
    }
    return Base;
}

UMaterial* FGDRenderInterface::FindKind(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class)
{
    return CheckMaterialKindGD(this, Material, Info, Bit, Class);
}

FLOAT FGDRenderInterface::LevelTime() const
{
    return LevelTimeOfViewport(LockedViewport);
}

/*-----------------------------------------------------------------------------
    Stage bookkeeping.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::gdSetTevColorCalc(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C,
                                           GXTevColorArg D, GXTevOp Op, GXTevBias Bias, GXTevScale Scale,
                                           GXBool Clamp, GXTevRegID outReg)
{
    // Taken before the command is written, so it marks the command's first byte.
    prevTEVDLOffset = GDGetCurrOffset();
    // Stage 0 has an offset of its own, because it may be lit later, here or at replay, when other
    // stages have followed it.
    if (Stage == GX_TEVSTAGE0)
        TEV0DLOffset = prevTEVDLOffset;
    gxlastTevCa = A;
    gxlastTevCb = B;
    gxlastTevCc = C;
    gxlastTevCd = D;
    gxlastTevColOp = Op;
    gxlastTevColScale = Scale;
    GDSetTevColorCalc(Stage, A, B, C, D, Op, Bias, Scale, Clamp, outReg);
}

void FGDRenderInterface::gdSetTevAlphaCalcAndSwap(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B,
                                                  GXTevAlphaArg C, GXTevAlphaArg D, GXTevOp Op, GXTevBias Bias,
                                                  GXTevScale Scale, GXBool Clamp, GXTevRegID outReg,
                                                  GXTevSwapSel RasSwap, GXTevSwapSel TexSwap)
{
    // As for colour, the offset and inputs describe the latest alpha command. Code that calls the
    // GD functions directly leaves them as they are.
    prevTEVAlphaDLOffset = GDGetCurrOffset();
    gxlastTevAa = A;
    gxlastTevAb = B;
    gxlastTevAc = C;
    gxlastTevAd = D;
    gxlastTevAlpOp = Op;
    gxlastTevAlpScale = Scale;
    GDSetTevAlphaCalcAndSwap(Stage, A, B, C, D, Op, Bias, Scale, Clamp, outReg, RasSwap, TexSwap);
}

void FGDRenderInterface::Stage(INT S, GXTevColorArg CA, GXTevColorArg CB, GXTevColorArg CC, GXTevColorArg CD,
                               GXTevAlphaArg AA, GXTevAlphaArg AB, GXTevAlphaArg AC, GXTevAlphaArg AD, GXTevOp COp,
                               GXTevScale CScale)
{
    // Colour is written first and alpha straight after it. RedirectLastStage and the end of
    // SetMaterial rely on this order when they go back to a stage.
    gdSetTevColorCalc((GXTevStageID)S, CA, CB, CC, CD, COp, GX_TB_ZERO, CScale, GX_TRUE, GX_TEVPREV);
    gdSetTevAlphaCalcAndSwap((GXTevStageID)S, AA, AB, AC, AD, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                             GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void FGDRenderInterface::Set1TevOrder(INT S, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Channel)
{
    // Only gathered here, since the hardware takes orders for two stages at a time; SetMaterial
    // writes the pairs. Stages out of range are ignored.
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevOrder[S] = stTevOrder{ Coord, Map, Channel };
}

void FGDRenderInterface::Set1TevKonstSel(INT S, GXTevKColorSel kcolorSel, GXTevKAlphaSel kalphaSel)
{
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevKonst[S] = stTevKonst{ kcolorSel, kalphaSel };
}

void FGDRenderInterface::Set1TevKonstAlphaSel(INT S, GXTevKAlphaSel kalphaSel)
{
    // Leaves the stage's colour selection as it was, so a konstant colour can be combined with
    // another alpha.
    if (S >= 0 && S < GX_MAX_TEVSTAGE)
        tevKonst[S].alpha = kalphaSel;
}

void FGDRenderInterface::SetNumStages(INT tevStages, INT texStages)
{
    currentTEVStage = tevStages;
    currentTexStage = texStages;
}

// The colour goes into the list now, but the choice of register waits for SetMaterial. The
// selectors of the four registers are consecutive, so Id 2 selects K2 for colour and K2's alpha
// for alpha.
void FGDRenderInterface::LoadKonstant(INT Id, INT S, FColor Color, UBOOL, UBOOL)
{
    GDSetTevKColor((GXTevKColorID)Id, GXColor{ Color.R, Color.G, Color.B, Color.A });
    Set1TevKonstSel(S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + Id), (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + Id));
}

void FGDRenderInterface::KonstantOneAlpha(INT S)
{
    Set1TevKonstAlphaSel(S, GX_TEV_KASEL_1);
}

void FGDRenderInterface::BindBitmap(UBitmapMaterial* Bitmap)
{
    SetShaderBitmap(Bitmap);
}

void FGDRenderInterface::WriteColor(INT S, const GCNTev::FColorIn& In, GXTevOp Op, GXTevScale Scale)
{
    gdSetTevColorCalc((GXTevStageID)S, In.A, In.B, In.C, In.D, Op, GX_TB_ZERO, Scale, GX_TRUE, GX_TEVPREV);
}

void FGDRenderInterface::WriteAlpha(INT S, const GCNTev::FAlphaIn& In, GXTevOp Op, GXTevScale Scale)
{
    gdSetTevAlphaCalcAndSwap((GXTevStageID)S, In.A, In.B, In.C, In.D, Op, GX_TB_ZERO, Scale, GX_TRUE, GX_TEVPREV,
                             GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void FGDRenderInterface::OrderWithoutTexture(INT S, GXChannelID Channel)
{
    Set1TevOrder(S, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, Channel);
}

void FGDRenderInterface::SetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op)
{
    // Nothing is written yet: SetMaterial puts these values into one command together with the
    // frame-buffer write flags, so the last call before that decides.
    BlendType = Mode;
    BlendSrcFactor = Src;
    BlendDstFactor = Dst;
    BlendOp = Op;
}

void FGDRenderInterface::SetShaderBitmap(UBitmapMaterial* Bitmap)
{
    // A list cannot hold the texture itself, so it is stored under the current texture stage for
    // CallDisplayList to bind.
    GCNDLPropertiesAndOffsets* const P = Props(currentDL);
    if (P && Bitmap && currentTexStage >= 0 && currentTexStage < 8)
        P->Textures[currentTexStage] = Bitmap->GetRenderInterface();
}

// The last stage's two commands again, its result into Register.
void FGDRenderInterface::RedirectLastStage(GXTevRegID Register)
{
    // The write position is put back at the end. Otherwise the next command would overwrite
    // whatever follows the rewritten stage.
    const DWORD Saved = GDGetCurrOffset();
    const GXTevStageID Last = (GXTevStageID)Max(currentTEVStage - 1, 0);
    GDSetCurrOffset(prevTEVDLOffset);
    GDSetTevColorCalc(Last, (GXTevColorArg)gxlastTevCa, (GXTevColorArg)gxlastTevCb, (GXTevColorArg)gxlastTevCc,
                      (GXTevColorArg)gxlastTevCd, (GXTevOp)gxlastTevColOp, GX_TB_ZERO, (GXTevScale)gxlastTevColScale,
                      GX_TRUE, Register);
    // Written directly behind the colour command, over the old alpha command of the same size. The
    // remembered inputs make both commands equal to the old ones but for the output register.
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
    // A texture matrix takes three rows of matrix memory, so stage 2 uses GX_TEXMTX0 + 6, which is
    // GX_TEXMTX2.
    const DWORD M = GX_TEXMTX0 + 3 * S;
    // Projected coordinates need a third row to divide by; the others need two rows only.
    const GXTexGenType Gen = ModifierInfo->TexCoordProjected ? GX_TG_MTX3x4 : GX_TG_MTX2x4;
    const GXTexMtxType Type = ModifierInfo->TexCoordProjected ? GX_MTX3x4 : GX_MTX2x4;
    GCNDLPropertiesAndOffsets* const P = Props(currentDL);

    // An entry the replay evaluates: the matrix of the chain at that moment.
    auto KeepAnimated = [&]() {
        if (!P)
            return;
        // The table grows by one entry per animated stage, starting from a null pointer. The count
        // goes up only once the larger table exists, so it never exceeds the memory.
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
        // The materials are stored and not the matrix, since the matrix has to be worked out anew
        // when the list is drawn.
        Entry.Materials[0] = ModifierInfo->Material[0];
        Entry.Materials[1] = ModifierInfo->Material[1];
        Entry.TexMtx = (GXTexMtx)M;
    };

    if (!ModifierInfo->ModifyTextureTransforms)
    {
        // The identity matrix is always present in this slot, so nothing needs loading for
        // unmodified coordinates.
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
            // Kept until SetMaterial writes the matrix indices of all eight coordinates in one
            // command.
            texMatrixInd[S] = M;
            // Sources 0 to 7 are the vertex's own coordinate sets, in the same order as GX_TG_TEX0
            // and its successors.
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
            // The normal is transformed, brought to unit length (GX_TRUE) and only then sent
            // through the post matrix, which expects components between -1 and 1.
            GDSetTexCoordGen(Coord, GX_TG_MTX3x4, GX_TG_NRM, GX_TRUE, GX_PTTEXMTX0);
            break;
        case TCS_RenormalizeZ:
            KeepAnimated();
            // Without the factor one half, the post matrix gives x + 0.5 and 0.5 - y.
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
    // Coordinate and map share the number S, which is why SetShaderBitmap must store its texture
    // under the same stage.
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
    // A blending value beyond the table leaves the blend mode and fog colour as they were.
    if (Info.FrameBufferBlending < ARRAY_COUNT(Blends))
    {
        const FBlend& B = Blends[Info.FrameBufferBlending];
        SetBlendMode(B.Mode, B.Src, B.Dst, GX_LO_CLEAR);
        if (B.Fog && P)
        {
            // Fog must leave the picture behind unchanged. Where source and destination are
            // multiplied both ways, the result is 2 * src * dst, so a grey of 127 out of 255 gives
            // back about dst; black does the same where the source is added or darkens by its
            // inverse.
            P->bOverrideFogColor = 1;
            P->OverriddenFogColor = B.Fog == 2 ? FColor(127, 127, 127, 0) : FColor(0, 0, 0, 0);
        }
        // An opaque material leaves alpha free, so SetMaterial may replace the last stage's alpha
        // for the glow mask.
        if (Info.FrameBufferBlending == 0)
            AlphaBlending = 0;
    }
    // With the depth unit off GX writes no depth either, so writing without a test needs it on,
    // with a comparison that always passes.
    if (Info.ZWrite)
        GDSetZMode(GX_TRUE, Info.ZTest ? GX_LEQUAL : GX_ALWAYS, GX_TRUE);
    else if (Info.ZTest)
        GDSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    else
        GDSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    // When this is not set, the cull mode keeps its initial marker and the replay uses the user's
    // mode.
    if (Info.TwoSided && P)
        P->cullMode = GX_CULL_NONE;
    if (Info.AlphaTest)
    {
        // The second comparison never passes, so the first decides: with AlphaRef 127, alpha 128
        // is drawn and 127 is not. Setting AlphaTest keeps SetMaterial from replacing the alpha
        // that is tested here.
        GDSetAlphaCompare(GX_GREATER, Info.AlphaRef, GX_AOP_OR, GX_NEVER, 0);
        AlphaTest = 1;
    }
    else
        GDSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
}

/*-----------------------------------------------------------------------------
    Lighting a plain material.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::LightSimpleMaterial(const FModifierInfo& R)
{
    if (R.ForceUnlit)
        return;
    if (!useStaticLighting && !HardwareLighting)
    {
        // The replay lights stage 0 when the draw turns out lit.
        if (GCNDLPropertiesAndOffsets* const P = Props(currentDL))
            P->TevStage0ForDiffuse = (long)TEV0DLOffset;
        return;
    }
    if (currentTEVStage == 1)
    {
        // The one stage becomes texture x lit colour, in place.
        const DWORD Saved = GDGetCurrOffset();
        // Writing resumes at Saved once stage 0 has been replaced, so commands recorded after it
        // are kept.
        GDSetCurrOffset(TEV0DLOffset);
        bDiffusePatchUpdatePrevStage = 0;
        HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
        bDiffusePatchUpdatePrevStage = 1;
        GDSetCurrOffset(Saved);
    }
    else if (StageRoom(0))
    {
        // With another number of stages the light goes into a stage of its own, provided StageRoom
        // grants one.
        HandleDiffuse_Stage(0);
        currentTEVStage++;
    }
}

/*-----------------------------------------------------------------------------
    The entry.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                                     INT* NumPasses)
{
    // Needs a list opened by BeginDisplayList; without one nothing is recorded.
    if (!currentDL || !currentDL->offsetsArray)
        return;
    GCNDLPropertiesAndOffsets& P = *currentDL->offsetsArray;
    currentDL->dlType = DL_TYPE_MATERIAL;
    AlphaBlending = 1;
    AlphaTest = 0;
    // Stage numbers restart with each material, since its list describes the combiner from stage 0
    // on.
    currentTexStage = currentTEVStage = currentKonstant = 0;
    currentOutput = GX_TEVREG0;
    bDiffusePatchUpdatePrevStage = 1;

    // Without a material nor a default one the list stays empty; the
    // immediate form draws such a material untextured.
    if (!InMaterial && !(InMaterial = DefaultBitmapMaterial()))
        return;
    // Filled while the chain is followed to a known kind; blending, matrices and glow are then
    // read from it.
    FModifierInfo Info;
    InMaterial->PreSetMaterial(LockedViewport);

    if (UShader* const Shader = CheckMaterialGD<UShader, MTF_Shader>(this, InMaterial, &Info))
        SetShaderMaterial(Shader, Info);
    else if (UCombiner* const Combiner = CheckMaterialGD<UCombiner, MTF_Combiner>(this, InMaterial, &Info))
        SetSimpleMaterial(Combiner, Info);
    else if (UBitmapMaterial* const Bitmap = FindBitmap(InMaterial, &Info))
        SetSimpleMaterial(Bitmap, Info);
    else if (UConstantMaterial* const Constant = CheckMaterialGD<UConstantMaterial, MTF_ConstantMaterial>(this, InMaterial, &Info))
    {
        // A flat colour on a mesh or a surface is authored content, not a
        // reason to stop: its one konstant stage is recorded unlit, since
        // lighting the stage in place would sample a texture it never binds.
        Info.ForceUnlit = 1;
        SetSimpleMaterial(Constant, Info);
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
        // An alpha-tested material keeps its own alpha, because the test depends on it, and
        // without a stage there is nothing to rewrite.
        if (!AlphaTest && currentTEVStage > 0)
        {
            const DWORD Saved = GDGetCurrOffset();
            const GXTevStageID Last = (GXTevStageID)(currentTEVStage - 1);
            // A combiner command takes 5 bytes, an opcode and a 32-bit value, so the last stage's
            // alpha command starts 5 bytes after its colour command.
            GDSetCurrOffset(prevTEVDLOffset + 5);
            if (Info.AlphaGlow)
                GDSetTevAlphaCalcAndSwap(Last, AZ, AZ, AZ, AZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                                         GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
            else
            {
                // This selection reaches the list only through the loop below, so it must be made
                // before that loop runs.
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
    // One command covers two stages. With 3 stages the loop runs for 0 and 2, and the second
    // command also carries the entry of unused stage 3; the limit of 16 keeps e + 1 inside the
    // arrays.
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
        // The properties keep a copy as well, because CallDisplayList sets the same orders through
        // GX before it calls the list.
        P.gxTevOrder[e] = A;
        P.gxTevOrder[e + 1] = B;
    }
    // Written last, when each stage has settled whether its coordinate uses the identity or a
    // matrix of its own.
    GDSetCurrentMtx(GX_PNMTX0, texMatrixInd[0], texMatrixInd[1], texMatrixInd[2], texMatrixInd[3], texMatrixInd[4],
                    texMatrixInd[5], texMatrixInd[6], texMatrixInd[7]);
}
