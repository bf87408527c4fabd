/*=============================================================================
    GCNRenderStages.cpp: the immediate back end of the stage writer: each
    stage a recipe writes goes to the GPU's registers at once.
=============================================================================*/
#include "GCNRenderPrivate.h"

// The op and scale last given to a stage, for the colour and the alpha. RedirectLastStage sends
// them again, so they must stay in step with what the GPU was told.
INT gxlastTevColOp = GX_TEV_ADD, gxlastTevColScale = GX_CS_SCALE_1;
INT gxlastTevAlpOp = GX_TEV_ADD, gxlastTevAlpScale = GX_CS_SCALE_1;

using namespace GCNTev;

/*-----------------------------------------------------------------------------
    Stage writing.
-----------------------------------------------------------------------------*/

UMaterial* FGCNRenderInterface::FindKind(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class)
{
    // Takes the type bit and class as run-time values, where CheckMaterial has them as template
    // arguments.
    return CheckMaterialKind(this, Material, Info, Bit, Class);
}

// The register is loaded in any case; the flags decide which half of the stage reads it. A
// selector whose flag is 0 keeps its earlier setting.
void FGCNRenderInterface::LoadKonstant(INT Id, INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha)
{
    GXSetTevKColor((GXTevKColorID)Id, GXColor{ Color.R, Color.G, Color.B, Color.A });
    if (bColor)
        GXSetTevKColorSel((GXTevStageID)Stage, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + Id));
    if (bAlpha)
        GXSetTevKAlphaSel((GXTevStageID)Stage, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + Id));
}

void FGCNRenderInterface::KonstantOneAlpha(INT Stage)
{
    KonstantOne(Stage);
}

// Bitmap must not be null. The texture goes to the current stage without advancing the counter,
// which is left to the caller.
void FGCNRenderInterface::BindBitmap(UBitmapMaterial* Bitmap)
{
    SetTexture(currentTexStage, Bitmap->GetRenderInterface());
}

// Sets only the colour half; WriteAlpha sets the other, and a stage needs both.
void FGCNRenderInterface::WriteColor(INT Stage, const FColorIn& In, GXTevOp Op, GXTevScale Scale)
{
    ColorIn(Stage, In);
    ColorOp(Stage, Op, Scale);
}

void FGCNRenderInterface::WriteAlpha(INT Stage, const FAlphaIn& In, GXTevOp Op, GXTevScale Scale)
{
    AlphaIn(Stage, In);
    AlphaOp(Stage, Op, Scale);
}

void FGCNRenderInterface::OrderWithoutTexture(INT Stage, GXChannelID Channel)
{
    GXSetTevOrder((GXTevStageID)Stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, Channel);
}

void FGCNRenderInterface::SetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op)
{
    GXSetBlendMode(Mode, Src, Dst, Op);
}

// Call it right after writing a stage and advancing currentTEVStage: it changes stage
// currentTEVStage - 1, so at least one must exist. GX sets op, scale and target register in one
// call, hence the remembered values; sending defaults would lose a doubled scale.
void FGCNRenderInterface::RedirectLastStage(GXTevRegID Register)
{
    const GXTevStageID Stage = (GXTevStageID)(currentTEVStage - 1);
    GXSetTevColorOp(Stage, (GXTevOp)gxlastTevColOp, GX_TB_ZERO, (GXTevScale)gxlastTevColScale, GX_TRUE, Register);
    GXSetTevAlphaOp(Stage, (GXTevOp)gxlastTevAlpOp, GX_TB_ZERO, (GXTevScale)gxlastTevAlpScale, GX_TRUE, Register);
}

/*-----------------------------------------------------------------------------
    Stage builders.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::HandleDiffuse_Patch(GXTevStageID gxTevID, INT InvertOutputAlpha, INT DoubleAlpha)
{
    ColorIn(gxTevID, { GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO });
    ColorOp(gxTevID);
    // Inverting gives vertex alpha * (1 - texture alpha): with a vertex alpha of 255, a texel of
    // 64 comes out as 191.
    if (InvertOutputAlpha)
        AlphaIn(gxTevID, { GX_CA_RASA, GX_CA_ZERO, GX_CA_TEXA, GX_CA_ZERO });
    else
        AlphaIn(gxTevID, { GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO });
    // DoubleAlpha counts only together with the inversion; on its own the scale stays 1.
    AlphaOp(gxTevID, GX_TEV_ADD, InvertOutputAlpha && DoubleAlpha ? GX_CS_SCALE_2 : GX_CS_SCALE_1);
}

// The light map samples the second coordinate set, untransformed.
void FGCNRenderInterface::HandleLightmap_SP(FModifierInfo* Info)
{
    // Without a light map, or without room for a stage and its texture, the surface keeps the
    // colour made so far.
    if (!SavedLightmap || !StageRoom(1))
        return;
    // This changes the caller's Info, and the flag stays cleared afterwards.
    Info->ModifyTextureTransforms = 0;
    SetTexture(currentTexStage, SavedLightmap);
    ApplyTexModifier(Info);
    Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO }, APassPrev);
    // Must follow ApplyTexModifier: the last setting of a coordinate generator counts, and this
    // one picks the second set with an identity matrix.
    GXSetTexCoordGen2((GXTexCoordID)currentTexStage, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    currentTEVStage++;
    currentTexStage++;
}

// Lights stage 0 without the conditions that LightSimpleMaterial checks.
void FGCNRenderInterface::LightStageZero()
{
    HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
}

// A lit draw lights stage 0, whatever follows it.
void FGCNRenderInterface::LightSimpleMaterial(const FModifierInfo& R)
{
    // Rewrites the inputs of stage 0 in place and adds no stage. ForceUnlit wins over both kinds
    // of lighting.
    if ((HardwareLighting || useStaticLighting) && !R.ForceUnlit)
        HandleDiffuse_Patch(GX_TEVSTAGE0, 0, 0);
}

/*-----------------------------------------------------------------------------
    Shader output.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::ShaderOutput(UShader* S, FModifierInfo& R)
{
    // A modifier's own blending replaces the shader's output settings entirely, its TwoSided
    // included.
    if (R.ModifyFramebufferBlending)
        ApplyFinalBlend(&R);
    else
    {
        // Indexed by OutputBlending, so the rows must keep their order.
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
        // Opacity turns the opaque mode into an alpha blend. Pixels of alpha 0 are dropped, and
        // depth is tested but not written, so what lies behind can still be drawn later.
        if (Blending == 0 && S->Opacity)
        {
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
            GXSetZCompLoc(GX_FALSE);
            GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
            GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        }
        else if (Blending < ARRAY_COUNT(Outputs))
        {
            // A value of 7 or more matches no row and leaves blend, alpha test and depth mode as
            // they were.
            SetBlendAndFog(*this, Outputs[Blending], GX_LO_COPY);
            if (Blending == 1)
            {
                // Pixels are kept from alpha 128 up. Depth is compared after texturing, or the
                // dropped ones would still write their depth.
                GXSetZCompLoc(GX_FALSE);
                GXSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
                AlphaTest = 1;
            }
            else
            {
                GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
                GXSetZCompLoc(GX_TRUE);
            }
            // Modes 0 and 1 cover what is behind them and write depth; the blended ones only test
            // it.
            GXSetZMode(GX_TRUE, GX_LEQUAL, Blending <= 1 ? GX_TRUE : GX_FALSE);
            if (Blending <= 1)
                AlphaBlending = 0;
        }
        if (S->TwoSided)
            SetGXCullMode(GX_CULL_NONE);
    }
}
