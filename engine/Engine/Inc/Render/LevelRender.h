/*=============================================================================
    LevelRender.h: the level view's translucent items and their ordering,
    the light records' animation and the composition of surface light maps.

    A view collects its translucent BSP nodes and actors as
    FTranslucentDrawItems on GSceneMem. SortTransparentItems puts them in
    drawing order (back to front) in place: the items' own planes, and
    actors that carry a sorting plane, split space into a small tree (at
    most 50 planes, the higher priority nearer the root); what lies in one
    region of that tree is sorted by squared distance, farthest first.
    Every scratch block comes from GSceneMem, under the caller's mark.
=============================================================================*/
#pragma once

#include "Core.h"
#include "RenderResources.h"
#include "Corona.h"

class AActor;
class FDynamicActor;
class FDynamicLight;
class FLevelSceneNode;
class UModel;
struct FProjectorRenderInfo;

// A translucent thing of the view: a BSP node (BSP 1) with the lights and
// projectors that reach it, or an actor (BSP 0), which sets only DynamicActor.
struct FTranslucentDrawItem
{
    INT                    BSP;
    INT                    iNode;
    FDynamicLight**        DynamicLights;
    INT                    NumDynamicLights;
    FProjectorRenderInfo** DynamicProjectors;
    INT                    NumDynamicProjectors;
    FDynamicActor*         DynamicActor;
};

// Items that are not sorting planes, ordered by their distance.
struct FSortObjectInfo
{
    FVector               WorldPos;
    FLOAT                 DistToCamera;     // squared
    FTranslucentDrawItem* Item;
};

// Sorting planes a view keeps; items past them are sorted by distance.
enum { SORT_MaxPlanes = 50 };

// Reorders the list back to front as seen from the node's ViewOrigin.
void SortTransparentItems(INT NbrTransparentItem, FTranslucentDrawItem** TranslucentDrawList,
                          FLevelSceneNode* SceneNode);

/*-----------------------------------------------------------------------------
    Light maps: a surface's texels from its lights' shadow bitmaps.

    Each bitmap (one bit per texel, set where the light is seen) is
    smoothed into bytes with a 3 x 3 kernel, lit by its light into an
    illumination byte per texel, and added through the light's colour
    ramp over the zone's ambient colour, saturating per channel. Scratch
    maps live on GSceneMem under a mark per bitmap.
-----------------------------------------------------------------------------*/

struct FBspSurf;
struct FLightBitmap;
struct FLightMap;

// The point falloff: Cos / (b + k d^2) when Cos > 0, from the curve and radius.
FLOAT LightPointIntensity(FLOAT Cos, FLOAT DistSquared, BYTE Curve, FLOAT Radius);

// The kernel sums for every 7-texel pattern: rows above, on and below, 4 texels each.
extern const BYTE (&LightingTables)[128][4][4];

// The smoothed 8-bit shadow of a bitmap, rows of Stride x 8 bytes; all 255
// for no bitmap or a single row, rows of MaxX - MinX + 1 bytes.
BYTE* SmoothLightBitmap(FLightBitmap* Bitmap, INT MinX, INT MinY, INT MaxX, INT MaxY);
// One light's illumination of the rectangle, rows of MaxX - MinX + 1 bytes.
BYTE* Illuminate(BYTE* ShadowMap, FBspSurf& Surf, FLightMap* LightMap, FLightBitmap* Bitmap, INT MinX, INT MinY,
                 INT MaxX, INT MaxY, FDynamicLight* Light);
// Adds the light's colour, scaled by the illumination, into Dest (rows of DestStride texels).
void MergeLightMap(BYTE* IlluminationMap, INT MinX, INT MinY, INT MaxX, INT MaxY, FDynamicLight* Light, FColor* Dest,
                   INT DestStride);
// The lit texels of a light map as 4-byte R, G, B, A rows Stride bytes apart.
void LightMapTextureData(FLightMap& LightMap, void* Dest, INT Stride);

// A surface's light map seen as a texture: one level of 32-bit texels,
// composed afresh on every read, clamped at its edges, with nothing kept
// for the device to read in place.
class FLightMapTextureView : public FTexture
{
public:
    FLightMap& LightMap;

    explicit FLightMapTextureView(FLightMap& InLightMap) : LightMap(InLightMap) {}

    QWORD GetCacheId() override { return 0; }
    INT GetRevision() override;
    INT GetWidth() override;
    INT GetHeight() override;
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    void* GetRawTextureData(INT MipIndex) override { return nullptr; }
    ETexClampMode GetUClamp() override { return TC_Clamp; }
    ETexClampMode GetVClamp() override { return TC_Clamp; }
    // The lit texels as R, G, B, A bytes whatever format is asked for.
    void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat, INT bFlags) override;
    void UnloadRawTextureData(INT MipIndex) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

// Gives a light actor the engine's editor icon for its kind: sun, spot or
// point, dynamic or not; glowing lights take the "Ch" icons and
// transparent ones the "Mv" icons.
void UpdateLightTexture(AActor* Light);

/*-----------------------------------------------------------------------------
    A level view's state.

    One FRenderState per drawn view, on the stack of the view's drawing;
    its lists are nodes pushed at the front, in GSceneMem.
-----------------------------------------------------------------------------*/

class FBspDrawList;
class FConvexVolume;
class FRenderInterface;
class UClient;
class ULevel;
class FZoneInfo;

template<class T> struct TList
{
    T         Element;
    TList<T>* Next;
};

// Dynamic actors of one leaf, six to a pack.
struct FActorPack
{
    enum { Capacity = 6 };
    INT            NbrActors;
    FDynamicActor* DynActorTable[Capacity];
    FActorPack*    NextPack;
};

// Limits of a view's lists; entries past them are dropped.
enum
{
    VIEW_MaxOpaqueActors = 3200, VIEW_MaxTranslucentItems = 1000, VIEW_MaxGlowActors = 100,
    VIEW_MaxRefractActors = 20, VIEW_MaxGlowBsp = 50, VIEW_MaxZones = 64, VIEW_MaxLights = 256,
    VIEW_MaxProjectors = 256, ACTOR_LightSlots = 5,
};

struct FRenderState
{
    FLevelSceneNode*              SceneNode;
    FRenderInterface*             RI;
    ULevel*                       Level;
    UModel*                       Model;
    UClient*                      Client;
    INT                           AlreadySkyZone;
    FActorPack**                  LeafActors;
    FZoneInfo*                    Zones;              // VIEW_MaxZones of them
    TList<INT>*                   ActiveZones;
    QWORD                         ActiveZoneMask;
    BYTE*                         RenderedPortals;
    TList<FLevelSceneNode*>*      ChildSceneNodes;
    FDynamicLight***              LeafLights;
    FProjectorRenderInfo***       LeafProjectors;
    FDynamicActor*                ActorDrawList[VIEW_MaxOpaqueActors];
    FTranslucentDrawItem*         TranslucentDrawList[VIEW_MaxTranslucentItems];
    INT                           NbrOpaqueActor;
    INT                           NbrTransparentItem;
    FBspDrawList**                BspDrawLists;
    TList<INT>*                   SectionDrawList;
    TList<class FBspStencilDrawList*>* StencilDrawLists;
    DWORD                         SkyStencilMask;
    FDynamicActor*                GlowActorList[VIEW_MaxGlowActors];
    FDynamicActor*                RefractActorList[VIEW_MaxRefractActors];
    INT                           NbrGlowActor;
    INT                           NbrRefractActor;
    INT                           NbrOpaqueGlowActor;
    INT                           StorePostEffectActor;
    FTranslucentDrawItem*         GlowBspDrawList[VIEW_MaxGlowBsp];
    INT                           NbrGlowBsp;
};

// Up to four lights for an actor from the leaves it is in, then a null:
// ordinary actors from the leaves' permeating lights, movers and pawns from
// their dynamic ones; a pawn takes the view's pawn light first.
void ComputeLightOnActor(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                         FDynamicLight** ActorLights);
void ComputeDynLightOnMover(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                            FDynamicLight** ActorLights);
void ComputeDynLightOnPawn(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                           FDynamicLight** ActorLights);

/*-----------------------------------------------------------------------------
    Drawing a level view.

    RenderLevel builds the view's state, walks the BSP front to back
    through the zones its portals open (RenderSetup, TraverseBSP), then
    draws the child views (sky, mirror, warp zone), the opaque pass, the
    stencilled sky, the refraction pass, the sorted translucent pass and
    the post-effect and glow passes. Nested views share the outermost
    view's lights and leaf actors through RootRenderState.
-----------------------------------------------------------------------------*/

struct FPoly;
class UViewport;
class FVisibilityVolume;


extern FRenderState* RootRenderState;
extern DWORD CurrentVisibilityTag;
extern FLOAT CullDistanceFOVBias;

void RenderLevel(FLevelSceneNode* SceneNode, FRenderInterface* RI);
void AddOpaqueActor(FRenderState& State, FDynamicActor* DynamicActor);
void AddTransparentActor(FRenderState& State, FDynamicActor* DynamicActor);
void RenderActor(FRenderState& State, FDynamicActor* DynamicActor);

void RenderSetup(FLevelSceneNode* SceneNode, FRenderState& State, FDynamicLight** Lights,
                 FProjectorRenderInfo** Projectors, INT& NumLights, INT& NumProjectors);
void TraverseBSP(FLevelSceneNode* SceneNode, FRenderState& State, FDynamicLight** Lights,
                 FProjectorRenderInfo** Projectors, INT NumLights, INT NumProjectors);
void BuildAntiPortals(FRenderState& State, INT iZone);
FConvexVolume* ExtrudeAntiPortal(FVector ViewOrigin, FDynamicActor* DynamicActor);
FConvexVolume* ExtrudePolygon(FRenderState& State, const FPoly& Polygon, INT FarClip);
INT CheckCullDistance(const FVector& ViewOrigin, FDynamicActor* DynamicActor, UViewport* Viewport);
