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

class FGDRenderInterface
{
public:
    GCNDisplayList* currentDL = nullptr;
    INT             numVtxAttr = 0;
    GXVtxDescList   vtxDescList[DL_MAX_VTX_ATTR + 1] = {};
    INT             bTransPass = 0;
    INT             HardwareLighting = 0;
    INT             useStaticLighting = 0;
    FBaseTexture*   SavedLightmap = nullptr;
    FMatrix         SavedLocalToWorld, SavedWorldToCamera, SavedCameraToScreen, SavedLocalToCamera;
    INT             LightMask = 0;
    BYTE*           altAdrForDisplayList = nullptr;
    UViewport*      LockedViewport = nullptr;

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

private:
    BYTE* Scratch();
    // Starts writing the first (bTransp 0) or second list of Record in Buffer.
    void BeginList(GCNDisplayList* Record, BYTE* Buffer, INT bTransp);
};

// The one display-list recorder.
extern FGDRenderInterface GCNDL_RI;

// Frees a record: its texture-transform table, its lists and its properties.
void GCN_DestroyDisplayList(GCNDisplayList* Record);
// A geometry replay with another channel code; one saved value, calls do not nest.
void GCN_ForceNumChans(void* Record, INT NumChans);
void GCN_RestoreNumChans(void* Record);
// The recorded indices of a geometry list (after its draw opcode and vertex
// count) and how many indices each vertex has; null when it has none.
WORD* GCN_GetIndexBufferForStaticMeshSection(void* Record, long* NumComponent);
