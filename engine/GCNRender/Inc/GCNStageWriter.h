/*=============================================================================
    GCNStageWriter.h: one translation of a material into combiner (TEV)
    stages, written through one of two back ends.

    The recipes (bitmaps, constants, combiners, plain materials, shaders)
    decide which stages a material takes and what each stage computes; a
    back end says how a stage reaches the GPU. The immediate render
    interface sets the GPU's registers at once; the display-list recorder
    writes the same settings as commands into a material list, keeping
    what the replay fills in. Both count stages, texture coordinates and
    konstant colours here, from zero at each material.

    A stage's colour is d + (1 - c)a + cb (subtracted from d with the SUB
    operation). Authored materials can ask for more stages, coordinates or
    konstant colours than the GPU has: a recipe stops there with a warning
    instead of writing past the GPU's registers.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "gx/gx.h"
#include "GCNMaterial.h"

namespace GCNTev
{
    struct FColorIn { GXTevColorArg A, B, C, D; };
    struct FAlphaIn { GXTevAlphaArg A, B, C, D; };
}

// TBackEnd is the back end itself (FGCNRenderInterface or FGDRenderInterface):
// the recipes call its stage writing directly, with no virtual call per stage.
// It declares the writer its friend and gives the functions under "The back
// end's" below.
template<class TBackEnd> class TGCNStageWriter
{
public:
    UViewport*    LockedViewport = nullptr;
    INT           HardwareLighting = 0;
    INT           useStaticLighting = 0;
    FBaseTexture* SavedLightmap = nullptr;
    INT           currentTexStage = 0, currentTEVStage = 0, currentKonstant = 0, currentOutput = 0;
    INT           AlphaBlending = 0, AlphaTest = 0;

    // Material recipes: each appends stages at the counters and answers 0
    // when the material cannot be built (the stages set so far stay).
    INT SetSimpleMaterial(UMaterial* InMaterial, FModifierInfo& InModifierInfo);
    INT SetShaderMaterial(UShader* InShader, FModifierInfo& BaseModifierInfo);
    INT HandleCombinedMaterial(UMaterial* InMaterial, const FModifierInfo& InModifierInfo, INT SaveStages,
                               INT InvertOutputAlpha);
    // Stage builders the recipes share.
    void HandleOpacityBitmap(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor);
    void HandleSpecular_SP(UBitmapMaterial* Bitmap, INT UseSpecularity, INT UseConstantSpecularity, GXColor tFactor,
                           INT ModulateSpecular2X);
    void HandleTFactor_SP(const FModifierInfo* Info);
    void HandleDiffuse_Stage(INT bDoubleColor);
    void HandleDetail(UBitmapMaterial* Bitmap, const FModifierInfo& InModifierInfo);
    void HandleSelfIllumination_SP(UBitmapMaterial* Bitmap);

    // Room for one more stage (and texture coordinate); a warning when not.
    UBOOL StageRoom(UBOOL bTexture);
    // Loads the next konstant colour and selects it on Stage; 0 past the fourth.
    UBOOL Konstant(INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha);
    // A texture stage: the bitmap bound, then its inputs, then its coordinates and the counters.
    UBOOL BeginTextureStage(UBitmapMaterial* Bitmap);
    void EndTextureStage(const FModifierInfo* Info);
    // A stage that samples no texture, taking its raster colour from Channel.
    UBOOL PlainStage(GXChannelID Channel);
    // A detail texture modulates twice what is there, at its own fixed scale.
    void DetailStage(UMaterial* Detail, FLOAT DetailScale, const FModifierInfo& R);
    // An opacity or mask bitmap that only feeds alpha: bound, coordinates, counters.
    UBOOL OpacityStage(UBitmapMaterial* Bitmap, INT ModulateAlpha, INT UseVertexColor, const FModifierInfo& Info);
    // The shader's own detail, else its base texture's.
    void ShaderDetail(UShader* Shader, UMaterial* Base, const FModifierInfo& R);
    // A stage's inputs with the default operations (the colour's may be given).
    void WriteStage(INT Stage, const GCNTev::FColorIn& C, const GCNTev::FAlphaIn& A, GXTevOp COp = GX_TEV_ADD,
                    GXTevScale CScale = GX_CS_SCALE_1);

protected:
    template<class T, DWORD Bit> T* Find(UMaterial* Material, FModifierInfo* Info)
    {
        return (T*)Back().FindKind(Material, Info, Bit, T::StaticClass());
    }
    UBitmapMaterial* FindBitmap(UMaterial* Material, FModifierInfo* Info)
    {
        return Find<UBitmapMaterial, MTF_BitmapMaterial>(Material, Info);
    }
    UConstantMaterial* FindConstant(UMaterial* Material, FModifierInfo* Info)
    {
        return Find<UConstantMaterial, MTF_ConstantMaterial>(Material, Info);
    }
    // The specular of a shader with an opacity texture.
    UBOOL OpacitySpecular(UShader* Shader, const FModifierInfo& R);
    // The clock constants are evaluated at: the locked viewport's.
    FLOAT ConstantTime() const { return LockedViewport ? (FLOAT)LockedViewport->CurrentTime : 0.f; }

private:
    // The back end's, each a member of TBackEnd:
    //   void ApplyTexModifier(const FModifierInfo*): the texture-coordinate
    //     generation of stage currentTexStage and the TEV order of
    //     currentTEVStage, from a folded chain; no counter moves.
    //   void ApplyFinalBlend(FModifierInfo*): the blend, fog override, depth,
    //     culling and alpha test of a folded chain.
    //   void HandleLightmap_SP(FModifierInfo*): the light map's stage over
    //     what is there, at the counters.
    //   void SetBlendMode(GXBlendMode, GXBlendFactor, GXBlendFactor, GXLogicOp).
    //   UMaterial* FindKind(UMaterial*, FModifierInfo*, DWORD Bit, UClass*):
    //     the material when it, or the innermost material of its chain, is of
    //     the kind; folds the chain into the info when given; null otherwise.
    //   void LoadKonstant(INT Id, INT Stage, FColor, UBOOL bColor, UBOOL bAlpha):
    //     konstant register Id loaded and selected on Stage for its colour,
    //     its alpha or both.
    //   void KonstantOneAlpha(INT Stage): the konstant 1 as the stage's alpha konstant.
    //   void BindBitmap(UBitmapMaterial*): the bitmap sampled at texture stage
    //     currentTexStage.
    //   void WriteColor(INT Stage, const GCNTev::FColorIn&, GXTevOp, GXTevScale),
    //   void WriteAlpha(INT Stage, const GCNTev::FAlphaIn&, GXTevOp, GXTevScale).
    //   void OrderWithoutTexture(INT Stage, GXChannelID).
    //   void RedirectLastStage(GXTevRegID): sends the last stage's result into
    //     the register instead of the previous colour, so that a later stage
    //     can blend with it.
    //   void LightStageZero(): the one stage written so far becomes texture
    //     times lit colour.
    //   void StageZeroLitLater(): the one stage of an unlit draw, for a back
    //     end that may light it later.
    //   void LightSimpleMaterial(const FModifierInfo&): the lighting of a
    //     plain material after its stages and light map.
    //   void ShaderOutput(UShader*, FModifierInfo&): blend, depth and alpha
    //     test of a shader after its stages.
    TBackEnd& Back() { return *static_cast<TBackEnd*>(this); }
};

// What a plain texture asks of the draw, set immediately or recorded: the
// frame-buffer blend its mask or alpha gives (unless a modifier chose one),
// sidedness, unlit, and its detail texture with that texture's scale.
void TakeTextureSettings(const UTexture* Texture, FModifierInfo& R, UMaterial*& Detail, FLOAT& DetailScale);
