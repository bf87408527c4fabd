/*=============================================================================
    GCNDisplayList.h: GPU display lists: records, the recorder and the
    helpers the mesh renderers call around a replay.

    A record holds up to two lists. A geometry list keeps its vertex set-up
    (descriptor and array addresses) in the first and its draw command with
    the indices in the second, so a per-frame patch copies only the list it
    changes. Lists are recorded into a 128 KiB scratch buffer (the frame's
    vertex space, or the alternate block while the entry level is built)
    and copied into memory of their exact, 32-byte padded size when they
    end. A recording that does not fit its scratch buffer is abandoned:
    the list stays unrecorded and draws nothing.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "gx/gd.h"
#include "gx/gx.h"
#include "GCNMaterial.h"
#include "GCNStageWriter.h"

class FGCNRenderInterface;

enum
{
    DL_SCRATCH_SIZE  = 0x20000,
    DL_TYPE_PLAIN    = 0,
    DL_TYPE_MATERIAL = 1,
    DL_TYPE_GEOMETRY = 2,
    DL_TYPE_INVALID  = 0xFF,
    DL_MAX_VTX_ATTR  = 10,
};

struct stUVTransform
{
    UMaterial* Materials[2];
    GXTexMtx   TexMtx;
};

struct stTevOrder
{
    GXTexCoordID coord;
    GXTexMapID   map;
    GXChannelID  color;
};

// What is applied or patched at replay. An offset of -1 means "none".
struct GCNDLPropertiesAndOffsets
{
    long           PosMtxOffset;
    long           PosArrayOffset;
    long           NormArrayOffset;
    long           DiffArrayOffset;
    long           SpecArrayOffset;
    long           Tex0ArrayOffset;
    long           Tex1ArrayOffset;
    long           DynamicPrimitiveOffset;
    long           numComponent;
    long           TevStage0ForDiffuse;
    BYTE           bRecordedLit;        // a material list whose stages take the lit colour
    BYTE           bOverrideFogColor;
    BYTE           bTransp;
    BYTE           FresnelColorInd;
    GXColor        FresnelColor;
    FColor         OverriddenFogColor;
    long           NbrUVTransform;
    stUVTransform* TabUVTransform;
    GXTexMapID     iLightMapStage;
    FBaseTexture*  Textures[8];
    INT            numTevStages, numTexStages;
    INT            numChans;
    GXCullMode     cullMode;
    stTevOrder     gxTevOrder[16];
};

struct GCNDisplayList
{
    _GDLObj                    dlObj;
    _GDLObj                    dlObjTransp;
    BYTE                       dlType;
    GCNDLPropertiesAndOffsets* offsetsArray;
};

struct GCNMaterialDL
{
    GCNDisplayList* gcnNoLMDL;
    GCNDisplayList* gcnLMDL;
    UMaterial*      Material;
};

struct stTevKonst
{
    GXTevKColorSel color;
    GXTevKAlphaSel alpha;
};

// A material keeps its record as a 32-bit handle (the field is stored with
// the material's properties): an index into the device's table, plus one.
// The interface's material slots take that handle as their void* argument.
INT            GCN_NewMaterialDLHandle(GCNMaterialDL* Record);
// The record behind a handle; null for 0 and for a handle already freed.
GCNMaterialDL* GCN_MaterialDLOf(void* Handle);
void           GCN_FreeMaterialDLHandle(void* Handle);

class FGDRenderInterface : public TGCNStageWriter<FGDRenderInterface>
{
public:
    GCNDisplayList* currentDL = nullptr;
    INT             numVtxAttr = 0;
    GXVtxDescList   vtxDescList[DL_MAX_VTX_ATTR + 1] = {};
    INT             bTransPass = 0;
    FMatrix         SavedLocalToWorld, SavedWorldToCamera, SavedCameraToScreen, SavedLocalToCamera;
    INT             LightMask = 0;
    BYTE*           altAdrForDisplayList = nullptr;

    // Material translation (recorded into a material list).
    DWORD           texMatrixInd[8] = {};
    stTevOrder      tevOrder[16] = {};
    stTevKonst      tevKonst[16] = {};
    DWORD           prevTEVDLOffset = 0, prevTEVAlphaDLOffset = 0, TEV0DLOffset = 0;
    INT             bDiffusePatchUpdatePrevStage = 1;
    GXBlendMode     BlendType = GX_BM_NONE;
    GXBlendFactor   BlendSrcFactor = GX_BL_ONE, BlendDstFactor = GX_BL_ZERO;
    GXLogicOp       BlendOp = GX_LO_CLEAR;

    // Each frame's Lock: the frame's viewport, no light.
    void Init(UViewport* InViewport)
    {
        LockedViewport = InViewport;
        LightMask = 0;
    }

    // A new record whose first (bIsTransp 0) or second list is being
    // written; null without a scratch buffer or memory for the record.
    GCNDisplayList* BeginDisplayList(INT bIsTransp);
    // Pads and keeps the list being written (nothing when it is empty or
    // did not fit) and stops recording.
    void EndDisplayList(GCNDisplayList* Record);
    // Turns the record being written into a geometry list of the streams
    // and index buffer the interface holds.
    void DrawPrimitive(FGCNRenderInterface* RI, EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives,
                       INT MinIndex, INT MaxIndex);
    void SetAmbientLight(FColor Color);
    // The transforms are kept for replay; only a projection is written
    // into the list (a perspective one, or the 640 x 480 screen's).
    void SetTransform(ETransformType Type, const FMatrix& Matrix);
    // This frame's copy of a geometry list whose arrays point into Stream;
    // its diffuse colours are bound directly. Null without copy space.
    void* PatchDL_Stream(FGCNRenderInterface* RI, GCNDisplayList* Original, FVertexStream* Stream);
    // A colour stream as colour array 0 of the next geometry replay.
    void SetDL_ColorStream(FGCNRenderInterface* RI, FVertexStream* Stream);
    void SetLight(INT LightIndex, FDynamicLight* LightInfo) {}
    // The entry level records into a block of its own: no frame has been
    // locked yet, so there is no vertex space.
    void UseAltAddressForDisplayList();
    void UseStdAddressForDisplayList();

    // Re-records one list (bTransp: the second) of an existing record; its
    // properties are kept. 0 when there is no scratch buffer: nothing is begun.
    UBOOL BeginAgain(GCNDisplayList* Record, INT bTransp);

    // Records a material into the list being written: stages, generators,
    // fixed matrices and modes as bytes, the rest in its properties.
    void SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial, INT* NumPasses);
    void SetFresnelMaterial(UMaterial* Fresnel);
    void ApplyTexModifier(const FModifierInfo* ModifierInfo);
    void ApplyFinalBlend(FModifierInfo* InModifierInfo);
    void HandleLightmap_SP(FModifierInfo* Info);
    // Kept until the material's last command is written with it.
    void SetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op);
    void SetShaderBitmap(UBitmapMaterial* Bitmap);
    // The stage writers: they remember where the stage's commands are and its arguments.
    void gdSetTevColorCalc(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D,
                           GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool Clamp, GXTevRegID outReg);
    void gdSetTevAlphaCalcAndSwap(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C,
                                  GXTevAlphaArg D, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool Clamp,
                                  GXTevRegID outReg, GXTevSwapSel RasSwap, GXTevSwapSel TexSwap);
    void Set1TevOrder(INT Stage, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Channel);
    void Set1TevKonstSel(INT Stage, GXTevKColorSel kcolorSel, GXTevKAlphaSel kalphaSel);
    void Set1TevKonstAlphaSel(INT Stage, GXTevKAlphaSel kalphaSel);
    void SetNumStages(INT tevStages, INT texStages);
    void IncrementTEVStage() { currentTEVStage++; }
    void IncrementTexStage() { currentTexStage++; }
    void IncrementKonstant() { currentKonstant++; }
    // Stage 0 becomes texture times lit colour (alpha inverted or doubled on
    // request); with bDiffusePatchUpdatePrevStage clear it is written in
    // place and the last-stage record stays.
    void HandleDiffuse_Patch(GXTevStageID gxTevID, INT InvertOutputAlpha, INT DoubleAlpha);

    // The level clock of the recorder's viewport (texture modifiers).
    FLOAT LevelTime() const;

protected:
    friend class TGCNStageWriter<FGDRenderInterface>;
    UMaterial* FindKind(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class);
    // A list selects both konstants of a stage at once; an unused one costs nothing.
    void LoadKonstant(INT Id, INT Stage, FColor Color, UBOOL bColor, UBOOL bAlpha);
    void KonstantOneAlpha(INT Stage);
    void BindBitmap(UBitmapMaterial* Bitmap);
    void WriteColor(INT Stage, const GCNTev::FColorIn& In, GXTevOp Op, GXTevScale Scale);
    void WriteAlpha(INT Stage, const GCNTev::FAlphaIn& In, GXTevOp Op, GXTevScale Scale);
    void OrderWithoutTexture(INT Stage, GXChannelID Channel);
    // Rewrites the last stage's two commands in place with its output into Register.
    void RedirectLastStage(GXTevRegID Register);
    void LightStageZero();
    // The replay lights stage 0 when the draw turns out lit.
    void StageZeroLitLater();
    void LightSimpleMaterial(const FModifierInfo& R);
    void ShaderOutput(UShader* Shader, FModifierInfo& Info);

private:
    BYTE* Scratch();
    // A stage's colour and alpha with the default operation, bias, scale, clamp, output and swaps.
    void Stage(INT Stage, GXTevColorArg CA, GXTevColorArg CB, GXTevColorArg CC, GXTevColorArg CD, GXTevAlphaArg AA,
               GXTevAlphaArg AB, GXTevAlphaArg AC, GXTevAlphaArg AD, GXTevOp COp = GX_TEV_ADD,
               GXTevScale CScale = GX_CS_SCALE_1);
    // Starts writing the first (bTransp 0) or second list of Record in Buffer.
    void BeginList(GCNDisplayList* Record, BYTE* Buffer, INT bTransp);
};

// The one display-list recorder.
extern FGDRenderInterface GCNDL_RI;

// The material kind test of the recorder: as CheckMaterial, timed by the
// recorder's viewport; a chain whose texture modifiers move the matrix
// leaves its head in ModifierInfo for the replay to evaluate.
UMaterial* CheckMaterialKindGD(FGDRenderInterface* RI, UMaterial* InMaterial, FModifierInfo* ModifierInfo, DWORD Bit,
                               UClass* Class);
template<class T, DWORD Bit> T* CheckMaterialGD(FGDRenderInterface* RI, UMaterial* InMaterial,
                                                FModifierInfo* ModifierInfo)
{
    return (T*)CheckMaterialKindGD(RI, InMaterial, ModifierInfo, Bit, T::StaticClass());
}

// Loads the animated texture matrices of a material list for this draw.
void PatchDL_TextureMatrices(FGCNRenderInterface* RI, GCNDisplayList* displayListOri);
// Folds the texture modifiers of a material's chain into ModifierInfo.
void CheckTexModifier(FGCNRenderInterface* RI, UMaterial* InMaterial, FModifierInfo* ModifierInfo);

// Fills the engine's display-list hooks (alternate buffer, freeing on a map change).
void GCNInstallDisplayListHooks();

// Frees a record: its texture-transform table, its lists and its properties.
void GCN_DestroyDisplayList(GCNDisplayList* Record);
// A geometry replay with another channel code; one saved value, calls do not nest.
void GCN_ForceNumChans(void* Record, INT NumChans);
void GCN_RestoreNumChans(void* Record);
// The recorded indices of a geometry list (after its draw opcode and vertex
// count) and how many indices each vertex has; null when it has none.
WORD* GCN_GetIndexBufferForStaticMeshSection(void* Record, long* NumComponent);
