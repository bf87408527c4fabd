/*=============================================================================
    Model.h: the level's BSP model and the editing polygons it keeps.

    A model is a tree of nodes whose polygons take their vertices from a
    shared pool of points; surfaces, leaves, zones, light maps and render
    sections hang off it by index. Everything is filled by loading its
    package, which checks every stored index against the table it names
    before anything can follow it: a model that loads is safe to walk.

    BoxLeaves walks the tree on one shared stack, NodeCache, so it is not
    reentrant; the game engine frees the stack when a map loads.

    The model also answers the level's model checks (FModelChecks): its
    collision (point, line and fast-line checks, Collision/ModelCollision)
    and the region of a point.
=============================================================================*/
#pragma once

#include "BspLayouts.h"
#include "Primitive.h"

class AZoneInfo;

// Zones a model can hold: zone sets are 64-bit masks.
enum { MODEL_MaxZones = 64 };

// Poly flag of surfaces whose light maps keep no bitmaps once loaded.
enum { PF_NoLightBitmaps = 0x00008000u };

// The surface flags a render section keeps.
enum { PF_SectionFlagsMask = 0x02400100u };

// Vertices a render section stays below, so 16-bit indices reach them all.
enum { BSP_MaxSectionVertices = 0xFFFF };

// Light-map coordinates are texels of a 128-texel page.
enum { LIGHTMAP_PageSize = 128 };

struct FZoneProperties
{
    AZoneInfo*  ZoneActor = nullptr;
    FLOAT       LastRenderTime = 0.f;
    QWORD       Connectivity = 0;
    QWORD       Visibility = 0;
    INT         ZoneIAIndex = INDEX_NONE;
    INT         ZoneSoundIndex = INDEX_NONE;
    TArray<INT> TransitionPortalNodes;
};

/*-----------------------------------------------------------------------------
    UPolys: the editing polygons of a model or a brush.
-----------------------------------------------------------------------------*/

class UPolys : public UObject
{
    DECLARE_CLASS(UPolys, UObject, 0x80, Engine)

public:
    TArray<FPoly> Element;

    UPolys() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;
};

/*-----------------------------------------------------------------------------
    UModel.
-----------------------------------------------------------------------------*/

class UModel : public UPrimitive
{
    DECLARE_CLASS(UModel, UPrimitive, 0, Engine)

public:
    UPolys*                 Polys;
    // Kept by an open undo transaction before they change.
    TTransArray<FBspNode>   Nodes;
    TTransArray<FVert>      Verts;
    TTransArray<FVector>    Vectors;
    TTransArray<FVector>    Points;
    TTransArray<FBspSurf>   Surfs;
    TArray<FBox>            Bounds;
    TArray<INT>             LeafHulls;
    TArray<FLeaf>           Leaves;
    TArray<AActor*>         Lights;
    TArray<INT>             MaterialsID;
    TArray<FBspSection>     Sections;
    TArray<FLightMapTexture> LightMapTextures;
    TArray<FLightMap>       LightMaps;
    TArray<DWORD>           DynamicLightMaps;     // never stored
    INT                     RootOutside;
    INT                     Linked;
    INT                     MoverLink;            // never stored
    INT                     NumSharedSides;
    INT                     NumZones;
    INT                     NumMergedZones;       // never stored
    FZoneProperties         Zones[MODEL_MaxZones];

    UModel();

    // UObject.
    void Serialize(FArchive& Ar) override;
    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    void Rename(const char* NewName = nullptr, UObject* NewOuter = nullptr) override;
    void Modify() override;

    // UPrimitive.
    void Illuminate(AActor* Owner, UBOOL bDynamic) override;
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
    UBOOL UseCylinderCollision(const AActor* Owner) override;
    FVector GetEncroachExtent(AActor* Owner) override;
    FVector GetEncroachCenter(AActor* Owner) override;

    // 1 when the segment crosses no solid space (line of sight).
    BYTE FastLineCheck(const FVector& End, const FVector& Start);
    // The node of the coplanar chain from iNode whose polygon holds the
    // point, or INDEX_NONE; with a matrix the polygons are placed by it.
    static INT ClipNode(UModel* Model, INT iNode, const FVector& HitLocation);
    static INT ClipNode(UModel* Model, const FMatrix* Matrix, INT iNode, const FVector& HitLocation);

    // Drops the tree, its light maps and sections; the surfaces and polygons on request.
    void EmptyModel(INT EmptySurfInfo, INT EmptyPolys);
    // Bounds from the vertices of every editing polygon.
    void BuildBound();
    void ShrinkModel();
    // The leaves a box touches, in the order met, repeats kept.
    TArray<INT> BoxLeaves(const FBox& Box);
    static void ReleaseBoxLeavesNodesBuffers();
    // The render sections: nodes batched by material, flags, light-map page and zone.
    void BuildRenderData();
    // How deep a sphere reaches a node's polygon: 1 not at all, 0 through its centre.
    static FLOAT CheckSphereDistToNode(UModel* Model, FBspNode& Node, const FVector& Centre, FLOAT Radius);
    // The zone, leaf and zone number at a point; Zone stands for zones with no actor.
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) const;
    // The nodes whose polygons lie within a box and in front of every one
    // of the planes, facing against Normal (what a projector is cast on);
    // surfaces with poly flag 0x01 are kept without the planes' test.
    // Fills Result and returns its count.
    INT ConvexVolumeMultiCheck(const FBox& Box, const FPlane* Planes, INT NumPlanes, const FVector& Normal,
                               TArray<INT>& Result);
    // Cuts a fixed projection to one node (to the six frustum planes when
    // given, facing in) and keeps it on the node with one reference to its
    // record; the node's projections that are over are dropped first.
    void AttachProjector(INT iNode, FProjectorRenderInfo* RenderInfo, FPlane* FrustumPlanes);
    // Gathers the nodes a box at Point straddles that face against Normal.
    static void BoxPointMultiCheckWorker(UModel* Model, INT iNode, const FVector& Point, const FVector& Extent,
                                         const FVector& Normal, TArray<INT>& Result);

private:
    void SerializeZones(FArchive& Ar);
    void SerializeLightMaps(FArchive& Ar);
    void ScaleOldTextureVectors();
    UBOOL StoredIndicesFit(FString& Error) const;
    void ReleaseProjectors();
};

// The level's model checks answered by its model (see the banner).
class FModelChecks : public FLevelModelChecks
{
public:
    UModel* Model;

    explicit FModelChecks(UModel* InModel) : Model(InModel) {}

    UBOOL PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    BYTE FastLineCheck(const FVector& End, const FVector& Start) override;
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) override;
    INT NumZones() override;
    AZoneInfo* ZoneActor(INT iZone) override;
    INT ZoneIAIndex(INT iZone) override;
    INT ZoneSoundIndex(INT iZone) override;
    void BoxLeaves(const FBox& Box, TArray<INT>& Leaves) override;
    INT LeafZone(INT iLeaf) override;
    void LeafLights(INT iLeaf, TArray<AActor*>& Lights) override;
    TArray<FLightMapTexture>* LightMapTextures() override;
    TArray<FLightMap>* LightMaps() override;
};

/*-----------------------------------------------------------------------------
    What the rest of the engine asks of a level's BSP model and its zones.
    A level without a model has no nodes and no zones (zone 0, the outside).
-----------------------------------------------------------------------------*/

UBOOL BspHasNodes(ULevel* Level);
// The 64-bit connectivity mask of each zone of the level's model.
void ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity);
// The zone of the level's world geometry that holds the point.
INT PointZone(ULevel* Level, const FVector& Location);
// How far graphics and sound reach through the zone's transition portals:
// its zone actor's distances, or the level info's when the zone has none.
void PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph, FLOAT& Sound);
void TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes);
void NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1);
// Distance from Center to the node's polygon as a fraction of Radius; 1 or more: out of reach.
FLOAT SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius);
// Some polygon of the actor's brush has no material.
UBOOL BrushHasNullMaterial(AActor* Actor);

/*-----------------------------------------------------------------------------
    Light-map pages in the GPU's layout.

    A page is 128 x 128 RGBA8 texels. The GPU reads it in 4 x 4 tiles, left
    to right and top to bottom; a tile is 64 bytes: the sixteen texels' (A, R)
    pairs, then their (G, B) pairs. Linear order is rows of (R, G, B, A).
-----------------------------------------------------------------------------*/

enum { LIGHTMAP_PageBytes = LIGHTMAP_PageSize * LIGHTMAP_PageSize * 4 };

// Tiled to linear and back; Dest and Src are LIGHTMAP_PageBytes each and do not overlap.
// Only red, green and blue are carried: each way the fourth byte comes out 255.
void ConvertLightMap32FromGC(BYTE* Dest, const BYTE* Src);
void ConvertLightMap32ToGC(BYTE* Dest, const BYTE* Src);
// Stored pages keep their texels as (B, G, R, A); the same swap turns them
// into linear (R, G, B, A) order and back. Dest may be Src.
void SwapLightMapRedBlue(BYTE* Dest, const BYTE* Src, INT Texels);
// The same for any RGBA8 image whose sides are multiples of 4.
void ConvertRGBA8FromTiled(BYTE* Dest, const BYTE* Src, INT Width, INT Height);
void ConvertRGBA8ToTiled(BYTE* Dest, const BYTE* Src, INT Width, INT Height);
