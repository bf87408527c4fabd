/*=============================================================================
    GCNDisplayListShader.cpp: the recorder's own stages of shaders (stage 0
    lit in place, the light map, the output blend) and the fresnel overlay,
    recorded into a material list.
=============================================================================*/
#include "GCNRenderPrivate.h"

namespace
{
    // A stage works out D + (1 - C) * A + C * B, so these zeros in A and D leave the plain product
    // B * C.
    const GXTevColorArg CZ = GX_CC_ZERO;
    const GXTevAlphaArg AZ = GX_CA_ZERO;
}

/*-----------------------------------------------------------------------------
    Stage builders.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::HandleDiffuse_Patch(GXTevStageID gxTevID, INT InvertOutputAlpha, INT DoubleAlpha)
{
    const GXTevScale AlphaScale = DoubleAlpha ? GX_CS_SCALE_2 : GX_CS_SCALE_1;
    // Texture alpha is the C input, so the slot holding the vertex alpha picks the result: in B it
    // gives vertex * texture, in A vertex * (1 - texture). With vertex alpha 255 and texture alpha
    // 64 that is about 64, or about 191 inverted.
    const GXTevAlphaArg A0 = InvertOutputAlpha ? GX_CA_RASA : AZ, A1 = InvertOutputAlpha ? AZ : GX_CA_RASA;
    if (bDiffusePatchUpdatePrevStage)
    {
        gdSetTevColorCalc(gxTevID, CZ, GX_CC_RASC, GX_CC_TEXC, CZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                          GX_TEVPREV);
        gdSetTevAlphaCalcAndSwap(gxTevID, A0, A1, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO, AlphaScale, GX_TRUE,
                                 GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
        return;
    }
    GDSetTevColorCalc(gxTevID, CZ, GX_CC_RASC, GX_CC_TEXC, CZ, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                      GX_TEVPREV);
    GDSetTevAlphaCalcAndSwap(gxTevID, A0, A1, GX_CA_TEXA, AZ, GX_TEV_ADD, GX_TB_ZERO, AlphaScale, GX_TRUE, GX_TEVPREV,
                             GX_TEV_SWAP0, GX_TEV_SWAP0);
}

// The light map samples the second coordinate set, untransformed.
void FGDRenderInterface::HandleLightmap_SP(FModifierInfo* Info)
{
    // Leaving here touches neither Info nor the stage counters, so the next stage takes the slot
    // this one would have used.
    if (!SavedLightmap || !StageRoom(1))
        return;
    Info->ModifyTextureTransforms = 0;
    const INT Tex = currentTexStage;
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;
    if (P)
    {
        // One number serves as texture slot, coordinate and map, so the texture stored here must
        // sit at the index the stage samples.
        P->Textures[Tex] = SavedLightmap;
        P->iLightMapStage = (GXTexMapID)Tex;
    }
    // Colour becomes previous * light map; alpha passes through D unchanged.
    Stage(currentTEVStage, CZ, GX_CC_CPREV, GX_CC_TEXC, CZ, AZ, AZ, AZ, GX_CA_APREV);
    texMatrixInd[Tex] = GX_IDENTITY;
    GDSetTexCoordGen((GXTexCoordID)Tex, GX_TG_MTX2x4, GX_TG_TEX1, GX_FALSE, GX_PTIDENTITY);
    Set1TevOrder(currentTEVStage, (GXTexCoordID)Tex, (GXTexMapID)Tex,
                 (HardwareLighting || useStaticLighting) ? GX_COLOR0A0 : GX_COLOR_NULL);
    // The counters move last because everything above still addresses the current slots.
    currentTEVStage++;
    currentTexStage++;
}

void FGDRenderInterface::LightStageZero()
{
    // Stage 0 is already recorded, so the write position goes back to its commands, they are
    // overwritten in place, and the position is restored. Without the restore, the next commands
    // would land on top of the stages after it. The rewrite must take no more bytes than the
    // commands it replaces.
    const DWORD Saved = GDGetCurrOffset();
    GDSetCurrOffset(prevTEVDLOffset);
    HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
    GDSetCurrOffset(Saved);
}

void FGDRenderInterface::StageZeroLitLater()
{
    // Nothing is rewritten here: the list only keeps the offset that LightStageZero would have
    // patched.
    if (GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr)
        P->TevStage0ForDiffuse = (long)prevTEVDLOffset;
}

/*-----------------------------------------------------------------------------
    Shader output and the fresnel overlay.
-----------------------------------------------------------------------------*/

void FGDRenderInterface::ShaderOutput(UShader* S, FModifierInfo& R)
{
    // A modifier that sets its own blending replaces everything below, including the fog override
    // and the two-sided culling.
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
    // This test must come before the next one, which would otherwise take mode 0 and draw it
    // opaque. Alpha 0 is rejected, and depth is tested but not written, so surfaces behind can
    // still be drawn afterwards.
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
            // Alpha 128 passes and 127 is rejected. What survives is drawn solid, so depth can be
            // written as for an opaque surface.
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
        // Rows are indexed by Blending - 2, so their order matters: mode 5 reads row 3, source
        // alpha over one. The fog grey is the source colour that leaves the frame buffer as it
        // was. Mode 2 yields 2 * source * destination, where 127 / 255 doubles to nearly 1; modes
        // 3, 5 and 6 need black. Mode 4 ignores the source, so -1 sets no override.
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
    // The class is proved before the cast to UFresnelModifier below; null or any other material
    // adds no stage.
    if (!Fresnel || !Fresnel->IsA(MTF_Modifier, UModifier::StaticClass())
        || !Fresnel->IsA(MTF_FresnelModifier, UFresnelModifier::StaticClass()))
        return;
    // Konstant registers run from K0 to K3, so an index of 4 has no register to select. Both
    // limits are checked before anything is recorded.
    if (!StageRoom(1) || currentKonstant >= 4)
        return;
    const INT Tex = currentTexStage, S = currentTEVStage, K = currentKonstant;
    GCNDLPropertiesAndOffsets* const P = currentDL ? currentDL->offsetsArray : nullptr;
    UMaterial* const Texture = ((UFresnelModifier*)Fresnel)->FresnelTexture;
    if (P)
    {
        // A texture that is missing or not a bitmap stores null, yet the stage is still recorded.
        P->Textures[Tex] = Texture && Texture->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass())
                               ? ((UBitmapMaterial*)Texture)->GetRenderInterface()
                               : nullptr;
        // Replay needs to know which register this stage reads, since the index depends on how
        // many were taken before it.
        P->FresnelColorInd = (BYTE)K;
    }
    // Its coordinates come from the second set; its colour is loaded at replay.
    texMatrixInd[Tex] = GX_IDENTITY;
    GDSetTexCoordGen((GXTexCoordID)Tex, GX_TG_MTX2x4, GX_TG_TEX1, GX_FALSE, GX_PTIDENTITY);
    Set1TevOrder(S, (GXTexCoordID)Tex, (GXTexMapID)Tex, GX_COLOR_NULL);
    // The selectors for K0 to K3 are consecutive, so K = 2 selects K2 for colour and K2's alpha
    // for alpha.
    Set1TevKonstSel(S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + K), (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + K));
    currentKonstant++;
    // Adds konstant * texture to the previous colour and keeps the previous alpha, so the overlay
    // cannot change the surface's opacity.
    Stage(S, CZ, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, AZ, AZ, AZ, GX_CA_APREV);
    currentTEVStage++;
    currentTexStage++;
}
