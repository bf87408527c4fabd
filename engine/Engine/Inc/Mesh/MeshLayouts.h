/*=============================================================================
    MeshLayouts.h: stored records of level-of-detail mesh geometry and of
    skeletal meshes.

    Packed positions and normals are built into their 32-bit word field by
    field, so the stored word never depends on how the compiler places bit
    fields. A level-of-detail section stores only its nine u16 in a package;
    its vertex stream and index buffer travel through non-persistent archives
    alone (copies in memory, reference walks, counting). Several skeletal
    records store fields out of memory order (a bone's child count before its
    parent, the last two integers of the collision records swapped): files
    depend on it.
=============================================================================*/
#pragma once

#include "RenderResources.h"

class ULodMesh;

/*-----------------------------------------------------------------------------
    Mesh geometry.
-----------------------------------------------------------------------------*/

// Packed vertex position: signed 11, 11 and 10 bits.
struct FMeshVert
{
    INT X : 11;
    INT Y : 11;
    INT Z : 10;
};

// Packed normal: unsigned 10 bits each; the top two bits of the word are unused.
struct FMeshNorm
{
    DWORD X : 10;
    DWORD Y : 10;
    DWORD Z : 10;
};

struct FMeshUV
{
    FLOAT U, V;
};

// Legacy triangle.
struct FMeshTri
{
    WORD    VertexIndex[3];
    FMeshUV Tex[3];
    DWORD   Flags;
    INT     Index;
};

struct FMeshFace
{
    WORD iWedge[3];
    WORD MeshMaterialIndex;
};

struct FMeshWedge
{
    WORD    iVertex;
    FMeshUV TexUV;
};

struct FMeshMaterial
{
    DWORD MaterialFlags;
    INT   MaterialIndex;
};

// The second texture coordinates are made at run time and never stored.
struct FAnimMeshVertex
{
    FVector Position;
    FVector Normal;
    FLOAT   U, V;
    FLOAT   U2, V2;
};

// The four components of an FAnimMeshVertex: position, normal and two
// pairs of texture coordinates; returns 4.
INT AnimMeshVertexComponents(FVertexComponent* Components);

// The render vertices of a mesh or of a section; only its vertices and
// revision are stored. A partial stream hands the device only its first
// PartialVerts vertices.
class FAnimMeshVertexStream : public FVertexStream
{
public:
    ULodMesh*               AnimMesh;
    TArray<FAnimMeshVertex> Vertices;
    QWORD                   CacheId;
    INT                     Revision;
    INT                     bPartial;
    INT                     bStreamCallback;
    INT                     PartialVerts;

    FAnimMeshVertexStream()
    :   AnimMesh(nullptr), CacheId(MakeCacheID(CID_RenderVertices)), Revision(0), bPartial(0), bStreamCallback(0),
        PartialVerts(0)
    {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(FAnimMeshVertex); }
    INT GetSize() override { return GetPartialSize() * (INT)sizeof(FAnimMeshVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;

    // The vertices handed out: all of them, or the first PartialVerts.
    INT GetPartialSize() const;
    // N < 0 hands out every vertex again; otherwise the first N (at most
    // all). Returns how many are handed out.
    INT SetPartialSize(INT N);
};

struct FLODMeshSection
{
    WORD MaterialIndex = 0;
    WORD FirstIndex = 0;
    WORD MinIndex = 0;
    WORD MaxIndex = 0;
    WORD TotalVerts = 0;
    WORD MaxInfluences = 0;
    WORD ShaderIndex = 0;
    WORD FirstFace = 0;
    WORD TotalFaces = 0;
    FAnimMeshVertexStream VertexStream;
    FRawIndexBuffer       IndexBuffer;
};

FArchive& operator<<(FArchive& Ar, FMeshVert& V);
FArchive& operator<<(FArchive& Ar, FMeshNorm& N);
FArchive& operator<<(FArchive& Ar, FMeshTri& T);
FArchive& operator<<(FArchive& Ar, FMeshFace& F);
FArchive& operator<<(FArchive& Ar, FMeshWedge& W);
FArchive& operator<<(FArchive& Ar, FMeshMaterial& M);
FArchive& operator<<(FArchive& Ar, FAnimMeshVertex& V);
FArchive& operator<<(FArchive& Ar, FLODMeshSection& S);

STORED_RECORD_MIN_BYTES(FMeshVert, 4)
STORED_RECORD_MIN_BYTES(FMeshNorm, 4)
STORED_RECORD_MIN_BYTES(FMeshTri, 38)
STORED_RECORD_MIN_BYTES(FMeshFace, 8)
STORED_RECORD_MIN_BYTES(FMeshWedge, 10)
STORED_RECORD_MIN_BYTES(FMeshMaterial, 8)
STORED_RECORD_MIN_BYTES(FAnimMeshVertex, 32)
STORED_RECORD_MIN_BYTES(FLODMeshSection, 18)

/*-----------------------------------------------------------------------------
    Skeletal meshes.
-----------------------------------------------------------------------------*/

// A bone's joint in its parent's space.
struct VJointPos
{
    FQuat   Orientation;
    FVector Position;
    FLOAT   Length;
    FLOAT   XSize, YSize, ZSize;
};

// A bone of the reference skeleton; its depth is worked out after loading.
struct FMeshBone
{
    FName     Name;
    DWORD     Flags;
    VJointPos BonePos;
    INT       ParentIndex;
    INT       NumChildren;
    INT       Depth;
};

struct FVertInfluence
{
    FLOAT Weight;
    WORD  VertIndex;
    WORD  BoneIndex;
};

struct VBoneInfluence
{
    WORD FirstWord;
    WORD SecondWord;
};

struct VertInfIndex
{
    WORD Words[8];
};

struct VWeightIndex
{
    TArray<WORD> IndexList;
    INT          BaseValue = 0;
};

// Raw triangle.
struct VTriangle
{
    WORD  WedgeIndex[3];
    BYTE  MatIndex;
    BYTE  AuxMatIndex;
    DWORD SmoothingGroups;
};

// Collision sphere fixed to a bone.
struct FSkelBoneSphere
{
    FName   BoneName;
    FVector Offset;                 // in bone space
    FLOAT   Radius;
    INT     bSpareFlag, bBlockZeroExtentTraces, bBlockNonZeroExtentTraces;
};

// Collision box fixed to a bone.
struct FSkelBoneBox
{
    FName   BoneName;
    FVector Offset;
    FVector Radii;
    INT     bSpareFlag, bBlockZeroExtentTraces, bBlockNonZeroExtentTraces;
};

FArchive& operator<<(FArchive& Ar, FMeshBone& B);
FArchive& operator<<(FArchive& Ar, FVertInfluence& I);
FArchive& operator<<(FArchive& Ar, VBoneInfluence& I);
FArchive& operator<<(FArchive& Ar, VertInfIndex& I);
FArchive& operator<<(FArchive& Ar, VWeightIndex& W);
FArchive& operator<<(FArchive& Ar, VTriangle& T);
FArchive& operator<<(FArchive& Ar, FSkelBoneSphere& S);
FArchive& operator<<(FArchive& Ar, FSkelBoneBox& B);

STORED_RECORD_MIN_BYTES(FMeshBone, 56)
STORED_RECORD_MIN_BYTES(FVertInfluence, 8)
STORED_RECORD_MIN_BYTES(VBoneInfluence, 4)
STORED_RECORD_MIN_BYTES(VertInfIndex, 16)
STORED_RECORD_MIN_BYTES(VWeightIndex, 5)
STORED_RECORD_MIN_BYTES(VTriangle, 12)
STORED_RECORD_MIN_BYTES(FSkelBoneSphere, 28)
STORED_RECORD_MIN_BYTES(FSkelBoneBox, 36)
