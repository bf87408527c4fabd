/*=============================================================================
    StaticMeshLayouts.h: stored records of static meshes, their collision
    trees and the lighting of their instances.

    Render data that the device builds (a section's display list, a stream's
    cache identifier) is never stored: a record loaded from a file starts
    without display list and with a fresh identifier. Lighting vertices of
    files older than licensee version 36 carry a trailing word that is read
    and dropped. A raw triangle's count of texture sets is checked against
    the sets it has room for.
=============================================================================*/
#pragma once

#include "RenderResources.h"

class AActor;
class UMaterial;

/*-----------------------------------------------------------------------------
    Sections, vertices and texture coordinates.
-----------------------------------------------------------------------------*/

struct FStaticMeshSection
{
    UMaterial* LegacyMaterial = nullptr;
    INT        IsStrip = 0;
    WORD       FirstIndex = 0;
    WORD       MinVertexIndex = MAXWORD;
    WORD       MaxVertexIndex = MAXWORD;
    WORD       NumTriangles = 0;
    WORD       NumPrimitives = 0;
    void*      gcnDispList = nullptr;     // built by the render device, never stored
    WORD       LegacyFirstIndex = 0;
};

struct FStaticMeshVertex
{
    FVector Position;
    FVector Normal;
};

struct FStaticMeshVertexStream
{
    TArray<FStaticMeshVertex> Vertices;
    QWORD                     CacheId = MakeCacheID(CID_RenderVertices);
    INT                       Revision = 0;
};

struct FStaticMeshUV
{
    FLOAT U, V;
};

// One texture-coordinate set of a static mesh, fed to the render device as
// the texture coordinate UVChannel.
class FStaticMeshUVStream : public FVertexStream
{
public:
    TArray<FStaticMeshUV> UVs;
    INT                   UVChannel = 0;
    QWORD                 CacheId = MakeCacheID(CID_RenderVertices);
    INT                   Revision = 0;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override  { return Revision; }
    INT GetStride() override    { return sizeof(FStaticMeshUV); }
    INT GetSize() override      { return UVs.Num() * (INT)sizeof(FStaticMeshUV); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

static_assert(sizeof(FStaticMeshUV) == 8, "a stream hands the device 8 bytes per vertex");

FArchive& operator<<(FArchive& Ar, FStaticMeshSection& S);
FArchive& operator<<(FArchive& Ar, FStaticMeshVertex& V);
FArchive& operator<<(FArchive& Ar, FStaticMeshVertexStream& S);
FArchive& operator<<(FArchive& Ar, FStaticMeshUV& UV);
FArchive& operator<<(FArchive& Ar, FStaticMeshUVStream& S);

STORED_RECORD_MIN_BYTES(FStaticMeshSection, 14)
STORED_RECORD_MIN_BYTES(FStaticMeshVertex, 24)
STORED_RECORD_MIN_BYTES(FStaticMeshVertexStream, 5)
STORED_RECORD_MIN_BYTES(FStaticMeshUV, 8)
STORED_RECORD_MIN_BYTES(FStaticMeshUVStream, 9)

/*-----------------------------------------------------------------------------
    Collision trees.
-----------------------------------------------------------------------------*/

// A bounding volume of three slabs.
struct FkDOP
{
    FLOAT Min[3];
    FLOAT Max[3];

    FkDOP() { Init(); }
    // Empties the volume: every slab inside out, so the first point added sets it.
    void Init();
};

struct FkDOPChildren
{
    WORD LeftNode, RightNode;
};

struct FkDOPTriangleRun
{
    WORD NumTriangles, StartIndex;
};

struct FkDOPNode
{
    INT   bIsLeaf = 0;
    FkDOP BoundingVolume;
    union
    {
        FkDOPChildren    n;     // inner node: its children
        FkDOPTriangleRun t;     // leaf: its run of triangles, in the same bytes
    };

    FkDOPNode() { n.LeftNode = n.RightNode = MAXWORD; }
};

struct FkDOPCollisionTriangle
{
    WORD VertexIndex1 = 0, VertexIndex2 = 0, VertexIndex3 = 0;   // corners V0, V1, V2
    WORD MaterialIndex = 0;                                     // the mesh material slot
};

class FkDOPLineCollisionCheck;
class FkDOPBoxCollisionCheck;
class FkDOPPointCollisionCheck;

struct FkDOPTree
{
    TArray<FkDOPNode>              Nodes;
    TArray<FkDOPCollisionTriangle> Triangles;

    // The queries (kDOPCollision.h); each needs at least one node and
    // returns 1 when a triangle was hit.
    UBOOL LineCheck(FkDOPLineCollisionCheck& Check) const;
    UBOOL BoxCheck(FkDOPBoxCollisionCheck& Check) const;
    UBOOL PointCheck(FkDOPPointCollisionCheck& Check) const;
    // Whether a loaded tree is safe to walk over NumVertices vertices:
    // children in range forming a tree from node 0, leaf runs inside the
    // triangles, corners inside the vertices.
    UBOOL Fits(INT NumVertices) const;
};

FArchive& operator<<(FArchive& Ar, FkDOPNode& N);
FArchive& operator<<(FArchive& Ar, FkDOPCollisionTriangle& T);
FArchive& operator<<(FArchive& Ar, FkDOPTree& Tree);

STORED_RECORD_MIN_BYTES(FkDOPNode, 32)
STORED_RECORD_MIN_BYTES(FkDOPCollisionTriangle, 8)

/*-----------------------------------------------------------------------------
    Extra float stream, instance lighting and raw triangles.
-----------------------------------------------------------------------------*/

struct FStaticMeshMCS
{
    FLOAT Floats[6];
};

struct FStaticMeshMCSStream
{
    TArray<FStaticMeshMCS> Data;
    INT                    Revision = 0;
};

// One light that reaches a static mesh instance and the vertices it sees.
struct FStaticMeshLightInfo
{
    AActor*      LightActor = nullptr;
    TArray<BYTE> VisibilityBits;
    INT          Applied = 0;
};

struct FLightingVertex
{
    FColor Color;
};

// Texture sets a raw triangle has room for.
enum { STATICMESH_MAX_UV_SETS = 8 };

// A source triangle, kept in a lazy array.
struct FStaticMeshTriangle
{
    FVector       Vertices[3];
    FStaticMeshUV UVs[3][STATICMESH_MAX_UV_SETS];  // corner, then texture set
    FColor        Colors[3];
    INT           MaterialIndex;
    DWORD         SmoothingMask;
    INT           NumUVs;
};

FArchive& operator<<(FArchive& Ar, FStaticMeshMCS& M);
FArchive& operator<<(FArchive& Ar, FStaticMeshMCSStream& S);
FArchive& operator<<(FArchive& Ar, FStaticMeshLightInfo& L);
FArchive& operator<<(FArchive& Ar, FLightingVertex& V);
FArchive& operator<<(FArchive& Ar, FStaticMeshTriangle& T);

STORED_RECORD_MIN_BYTES(FStaticMeshMCS, 24)
STORED_RECORD_MIN_BYTES(FStaticMeshLightInfo, 5)
STORED_RECORD_MIN_BYTES(FLightingVertex, 4)
STORED_RECORD_MIN_BYTES(FStaticMeshTriangle, 60)
