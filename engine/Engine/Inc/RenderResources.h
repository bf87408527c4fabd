/*=============================================================================
    RenderResources.h: render-cache identifiers, the vertex-stream interface,
    the raw index buffer and the element records of the raw vertex and index
    streams that render-resource objects store.

    A cache identifier names one version of a resource to the render device:
    the running 64-bit counter shifted left 8 bits with the resource kind in
    the low byte. Identifiers are made in constructors and never stored, so a
    record loaded from a file always gets a fresh one.

    FColorHack is stored rotated: its second, third and fourth bytes first,
    then its first. Files depend on it; keep it.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

/*-----------------------------------------------------------------------------
    Cache identifiers.
-----------------------------------------------------------------------------*/

// The running counter every render resource takes its identifier from.
extern QWORD GMakeCacheIDIndex;

// The kind of a resource, in the low byte of its identifier.
enum ECacheIDKind : BYTE
{
    CID_RenderTexture   = 0xE0,
    CID_RenderVertices  = 0xE1,     // vertex streams
    CID_RenderIndices   = 0xE2,     // index buffers
};

// A fresh identifier of the given kind; the counter moves on by one.
inline QWORD MakeCacheID(ECacheIDKind Kind)
{
    return (GMakeCacheIDIndex++ << 8) + (QWORD)Kind;
}

/*-----------------------------------------------------------------------------
    The vertex-stream interface.
-----------------------------------------------------------------------------*/

// Component types and vertex functions in the render device's numbering.
enum EComponentType
{
    CT_Float4       = 0,
    CT_Float3       = 1,
    CT_Float2       = 2,
    CT_Float1       = 3,
    CT_Color        = 4,    // four bytes
    CT_NORMPACKED3  = 5,
};

enum EFixedVertexFunction
{
    FVF_Position  = 0,
    FVF_Normal    = 1,
    FVF_Diffuse   = 2,
    FVF_Specular  = 3,
    FVF_TexCoord0 = 4,
    FVF_TexCoord1,
    FVF_TexCoord2,
    FVF_TexCoord3,
    FVF_TexCoord4,
    FVF_TexCoord5,
    FVF_TexCoord6,
    FVF_TexCoord7,
    FVF_Binormal  = 12,
    FVF_Tangent   = 13,
};

struct FVertexComponent
{
    EComponentType       Type;
    EFixedVertexFunction Function;
};

class FRenderResource
{
public:
    virtual QWORD GetCacheId() = 0;
    virtual INT GetRevision() = 0;
    virtual ~FRenderResource() {}
};

// The render interface copies a stream of GetSize bytes through
// GetStreamData; with CheckReUse set it first asks ShouldReUseBuffer and keeps
// its previous copy when the answer is yes.
class FVertexStream : public FRenderResource
{
public:
    BYTE CheckReUse = 0;

    virtual INT GetStride() = 0;
    virtual INT GetSize() = 0;
    virtual INT HintDynamic() { return 0; }
    virtual INT UseNPatches() { return 0; }
    // Fills the components one vertex holds; returns how many.
    virtual INT GetComponents(FVertexComponent* Components) = 0;
    virtual void GetStreamData(void* Dest) = 0;
    virtual void GetRawStreamData(void** Dest, INT FirstVertex) = 0;
    virtual INT ShouldReUseBuffer() { return 0; }
};

// 16-bit indices, and the prebuilt display list of the buffer when there is
// one; the buffer owns that list.
class FIndexBuffer : public FRenderResource
{
public:
    void* dispList = nullptr;
    INT   dispSize = 0;

    FIndexBuffer() {}
    FIndexBuffer(const FIndexBuffer&) = delete;
    FIndexBuffer& operator=(const FIndexBuffer&) = delete;
    ~FIndexBuffer() override;

    virtual INT GetSize() = 0;
    virtual void GetContents(void* Dest) = 0;
    virtual void GetContentsPtr(WORD** Out) = 0;
    virtual BYTE GetDistplayList(void** List, INT* Size);
    // A list already held is freed first.
    virtual void SetDistplayList(void* List, INT Size);
    virtual INT GetIndexSize() = 0;
};

/*-----------------------------------------------------------------------------
    FRawIndexBuffer: u16 indices and a revision; stored as both.
-----------------------------------------------------------------------------*/

class FRawIndexBuffer
{
public:
    TArray<WORD> Indices;
    QWORD        CacheId;
    INT          Revision;

    FRawIndexBuffer()
    :   CacheId(MakeCacheID(CID_RenderIndices)), Revision(0)
    {}

    friend FArchive& operator<<(FArchive& Ar, FRawIndexBuffer& Buffer)
    {
        return Ar << Buffer.Indices << Buffer.Revision;
    }
};

/*-----------------------------------------------------------------------------
    Element records of the raw streams.
-----------------------------------------------------------------------------*/

// Vertex of an untransformed vertex buffer: six f32, one u32, four f32.
struct FUntransformedVertex
{
    FVector Position;
    FVector Normal;
    DWORD   Color;          // one 32-bit value on disk, swapped as a whole
    FLOAT   U, V, U2, V2;
};

// Vertex of a skin vertex buffer: sixteen f32 in memory order.
struct FSkinVertex
{
    FLOAT Values[16];
};

// Record of a position, normal and texture stream: ten f32 in memory order.
struct FPosNormTexData
{
    FVector Position;
    FVector Normal;
    FLOAT   TexCoords[4];
};

// Record of a second texture-coordinate stream.
struct FUV2Data
{
    FLOAT U, V;
};

// Record of a colour stream: four bytes stored rotated (see the banner).
struct FColorHack
{
    BYTE B0, B1, B2, B3;
};

FArchive& operator<<(FArchive& Ar, FUntransformedVertex& V);
FArchive& operator<<(FArchive& Ar, FSkinVertex& V);
FArchive& operator<<(FArchive& Ar, FPosNormTexData& V);

inline FArchive& operator<<(FArchive& Ar, FUV2Data& V)
{
    return Ar << V.U << V.V;
}

inline FArchive& operator<<(FArchive& Ar, FColorHack& C)
{
    return Ar << C.B1 << C.B2 << C.B3 << C.B0;
}

STORED_RECORD_MIN_BYTES(FUntransformedVertex, 44)
STORED_RECORD_MIN_BYTES(FSkinVertex, 64)
STORED_RECORD_MIN_BYTES(FPosNormTexData, 40)
STORED_RECORD_MIN_BYTES(FUV2Data, 8)
STORED_RECORD_MIN_BYTES(FColorHack, 4)
STORED_RECORD_MIN_BYTES(FRawIndexBuffer, 5)
