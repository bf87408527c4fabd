/*=============================================================================
    BspLayouts.h: stored records of BSP models, their render sections, light
    maps and light-map textures, and of editing polygons.

    Older files are read through licensee-version gates: leaves before 96
    repeat their permeating index as first dynamic light and before 98 have no
    pawn light; BSP vertices of 32 to 35 carry 28 dropped bytes; sections
    before 51 have no zone words; light-map textures before 71 carry a
    dropped u64 and two dropped lazy arrays instead of their static texels.
    Several records store fields out of memory order (a vertex's texture
    coordinates before its normal, a section's material before its node
    count, a bitmap's stride after its size): files depend on it.

    The static light-map texture is handed to the render device after every
    read or write (ConvertStaticLightmapToGCN). The device converts into
    DeviceData, which the page owns and never stores, and leaves Data as it
    is: Data is what gets stored, so converting it in place would write
    device texels into the next save and convert them a second time when
    that save loads. Data keeps the stored texel order (B, G, R, A).
=============================================================================*/
#pragma once

#include "RenderResources.h"

class AActor;
class ABrush;
class ULevel;
class UMaterial;
struct FStaticProjectorInfo;

/*-----------------------------------------------------------------------------
    Vertex pool, leaves, nodes and surfaces.
-----------------------------------------------------------------------------*/

// A vertex pool entry: two compact indices.
struct FVert
{
    INT pPoint;      // into the model's Points
    INT iAux;        // kept with the vertex, not read
};

struct FLeaf
{
    INT   iZone;
    INT   iPermeating;
    INT   iFirstDynLight;
    INT   iFirstPawnLight;
    QWORD VisibleZones;     // bit set of zones
};

struct FBspNode
{
    FPlane  Plane;
    QWORD   ZoneMask = 0;
    INT     iVertPool = 0;
    INT     iSurf = 0;
    INT     iBack = INDEX_NONE;
    INT     iFront = INDEX_NONE;
    INT     iPlane = INDEX_NONE;
    FSphere ExclusiveSphereBound;
    INT     iCollisionBound = INDEX_NONE;
    INT     iRenderBound = INDEX_NONE;
    BYTE    iZone[2] = { 0, 0 };
    BYTE    NumVertices = 0;
    BYTE    NodeFlags = 0;
    INT     iLeaf[2] = { INDEX_NONE, INDEX_NONE };
    INT     iSection = INDEX_NONE;
    INT     iFirstVertex = INDEX_NONE;
    INT     iLightMap = INDEX_NONE;
    TArray<FStaticProjectorInfo*> Projectors;   // owned by the node's renderer; never stored
};

struct FBspSurf
{
    UMaterial*  Material = nullptr;
    DWORD       PolyFlags = 0;
    INT         pBase = 0;
    INT         vNormal = 0;
    INT         vTextureU = 0;
    INT         vTextureV = 0;
    INT         iBrushPoly = INDEX_NONE;
    ABrush*     Actor = nullptr;
    TArray<INT> Nodes;      // rebuilt after loading; never stored
    FPlane      Plane;
    FLOAT       LightMapScale = 0.f;
};

// Vertices an editing polygon holds at most.
enum { FPOLY_MAX_VERTICES = 16 };

// A vertex's side of a splitting plane.
enum EPolyVertexStatus { V_FRONT = 0, V_BACK = 1, V_EITHER = 2 };

// What a split finds: no vertex off the plane, all in front, all behind, both sides.
enum ESplitResult { SP_Coplanar = 0, SP_Front = 1, SP_Back = 2, SP_Split = 3 };

// Bit set on both halves that SplitWithPlane makes.
enum { PF_SplitHalf = 0x80000000u };

// An editing polygon: convex, at most FPOLY_MAX_VERTICES vertices. A split
// never writes past a half's vertices: a half that would need more is a
// fatal error, and Split only classifies a polygon whose halves could.
struct FPoly
{
    FVector    Base;
    FVector    Normal;
    FVector    TextureU;
    FVector    TextureV;
    FVector    Vertex[FPOLY_MAX_VERTICES];
    DWORD      PolyFlags = 0;
    ABrush*    Actor = nullptr;
    UMaterial* Material = nullptr;
    FName      ItemName = NAME_None;
    INT        NumVertices = 0;
    INT        iLink = INDEX_NONE;
    INT        iBrushPoly = INDEX_NONE;
    INT        SavePolyIndex = INDEX_NONE;
    FVector    SaveNormal;
    FVector    UV[3];
    DWORD      SmoothingMask = 0;
    FLOAT      LightMapScale = 32.f;

    void Init();
    void Reverse();
    // Drops repeated vertices; fewer than three left empties the polygon.
    INT Fix();
    // Twice the area of the convex polygon.
    FLOAT Area() const;
    INT SplitWithPlane(const FVector& PlaneBase, const FVector& PlaneNormal, FPoly* FrontPoly, FPoly* BackPoly,
                       INT VeryPrecise) const;
    INT SplitWithPlaneFast(const FPlane& Plane, FPoly* FrontPoly, FPoly* BackPoly) const;
    // Keeps the part in front of the plane; its vertex count, 0 when wholly behind.
    INT Split(const FVector& InNormal, const FVector& InBase, INT NoOverflow);
    // 1 when the polygon is still convex once its straight runs are removed.
    INT RemoveColinears();
};

FArchive& operator<<(FArchive& Ar, FVert& V);
FArchive& operator<<(FArchive& Ar, FLeaf& L);
FArchive& operator<<(FArchive& Ar, FBspNode& N);
FArchive& operator<<(FArchive& Ar, FBspSurf& S);
FArchive& operator<<(FArchive& Ar, FPoly& P);

STORED_RECORD_MIN_BYTES(FVert, 2)
STORED_RECORD_MIN_BYTES(FLeaf, 11)
STORED_RECORD_MIN_BYTES(FBspNode, 71)
STORED_RECORD_MIN_BYTES(FBspSurf, 29)
STORED_RECORD_MIN_BYTES(FPoly, 59)

/*-----------------------------------------------------------------------------
    Render sections.
-----------------------------------------------------------------------------*/

struct FBspVertex
{
    FVector Position;
    FVector Normal;
    FLOAT   U, V;
    FLOAT   U2, V2;
};

// A section's vertices as a stream: position, normal, then the base and
// light-map texture coordinates.
class FBspVertexStream : public FVertexStream
{
public:
    TArray<FBspVertex> Vertices;
    QWORD              CacheId = MakeCacheID(CID_RenderVertices);
    INT                Revision = 0;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(FBspVertex); }
    INT GetSize() override { return Vertices.Num() * (INT)sizeof(FBspVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};
static_assert(sizeof(FBspVertex) == 40, "a BSP vertex is 40 bytes in a stream");

struct FBspSection
{
    FBspVertexStream Vertices;
    INT              NumNodes = 0;
    UMaterial*       Material = nullptr;
    DWORD            PolyFlags = 0;
    INT              iLightMapTexture = INDEX_NONE;
    SWORD            ZoneId = 0;
    SWORD            bFogPerZone = 0;
};

FArchive& operator<<(FArchive& Ar, FBspVertex& V);
FArchive& operator<<(FArchive& Ar, FBspSection& S);

STORED_RECORD_MIN_BYTES(FBspVertex, 40)
STORED_RECORD_MIN_BYTES(FBspSection, 17)

/*-----------------------------------------------------------------------------
    Light maps.
-----------------------------------------------------------------------------*/

// One light's visibility bits within a light map.
struct FLightBitmap
{
    AActor*      LightActor = nullptr;
    TArray<BYTE> Bits;
    INT          SizeX = 0, SizeY = 0;
    INT          MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    INT          OffsetX = 0, OffsetY = 0;      // placed at run time; never stored
    INT          Stride = 0;
};

// The light map of one surface.
struct FLightMap
{
    ULevel*              Level = nullptr;
    INT                  iTexture = INDEX_NONE;
    INT                  iSurf = INDEX_NONE;
    INT                  iZone = INDEX_NONE;
    INT                  OffsetX = 0, OffsetY = 0;
    INT                  SizeX = 0, SizeY = 0;
    INT                  Revision = 0;
    FMatrix              WorldToLightMap;
    FVector              LightMapBase;
    FVector              LightMapX;
    FVector              LightMapY;
    TArray<FLightBitmap> Bitmaps;
    TArray<AActor*>      DynamicLights;         // never stored
};

// The texels of a light-map page as stored.
struct FStaticLightMapTexture
{
    TArray<BYTE> Data;
    BYTE         Format = 0;
    INT          Width = 0;
    INT          Height = 0;
    QWORD        CacheId = MakeCacheID(CID_RenderTexture);
    INT          Revision = 0;
    INT          bConverted = 0;     // DeviceData holds Data in the device's layout
    TArray<BYTE> DeviceData;         // never stored
};

// A page of several light maps.
struct FLightMapTexture
{
    ULevel*                Level = nullptr;
    TArray<INT>            LightMaps;
    FStaticLightMapTexture StaticTexture;
    INT                    Revision = 0;
    BYTE                   bStaticLightmap = 0;
    TArray<INT>            LightMapsRevision;
};

// Fills DeviceData from Data in the GPU's tiled layout for the page's format
// unless bConverted is set (see the banner for what it must leave alone).
// Pages whose Data is shorter than their size and format claim are left
// unconverted (DeviceData empty).
void ConvertStaticLightmapToGCN(FStaticLightMapTexture* Texture);

FArchive& operator<<(FArchive& Ar, FLightBitmap& B);
FArchive& operator<<(FArchive& Ar, FLightMap& M);
FArchive& operator<<(FArchive& Ar, FLightMapTexture& T);

STORED_RECORD_MIN_BYTES(FLightBitmap, 29)
STORED_RECORD_MIN_BYTES(FLightMap, 112)
STORED_RECORD_MIN_BYTES(FLightMapTexture, 21)
