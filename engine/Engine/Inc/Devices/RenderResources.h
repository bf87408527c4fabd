/*=============================================================================
    RenderResources.h: render-cache identifiers, the vertex-stream,
    index-buffer and texture interfaces, the small resources every drawing
    part uses (raw index buffer, raw colour stream, solid-colour texture,
    auxiliary render target) and the element records of the raw vertex and
    index streams that render-resource objects store.

    A cache identifier names one version of a resource to the render device:
    the running 64-bit counter shifted left 8 bits with the resource kind in
    the low byte. Identifiers are made in constructors and never stored, so a
    record loaded from a file always gets a fresh one.

    FColorHack is stored rotated: its second, third and fourth bytes first,
    then its first. Files depend on it; keep it.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

#include <atomic>

/*-----------------------------------------------------------------------------
    Cache identifiers.
-----------------------------------------------------------------------------*/

// The running counter every render resource takes its identifier from; the
// loading thread makes resources too, so it moves on atomically.
extern std::atomic<QWORD> GMakeCacheIDIndex;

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
    return (GMakeCacheIDIndex.fetch_add(1, std::memory_order_relaxed) << 8) + (QWORD)Kind;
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
    // A copy has no list of its own; the original keeps (and frees) it.
    FIndexBuffer(const FIndexBuffer&) {}
    FIndexBuffer& operator=(const FIndexBuffer&) { return *this; }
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

class FRawIndexBuffer : public FIndexBuffer
{
public:
    TArray<WORD> Indices;
    QWORD        CacheId;
    INT          Revision;

    FRawIndexBuffer()
    :   CacheId(MakeCacheID(CID_RenderIndices)), Revision(0)
    {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetSize() override { return Indices.Num() * (INT)sizeof(WORD); }
    void GetContents(void* Dest) override;
    void GetContentsPtr(WORD** Out) override { *Out = Indices.GetData(); }
    INT GetIndexSize() override { return (INT)sizeof(WORD); }
    virtual INT Stripify() { return 0; }
    virtual void CacheOptimize() {}

    friend FArchive& operator<<(FArchive& Ar, FRawIndexBuffer& Buffer)
    {
        return Ar << Buffer.Indices << Buffer.Revision;
    }
};

/*-----------------------------------------------------------------------------
    Textures.
-----------------------------------------------------------------------------*/

enum ETexClampMode : INT
{
    TC_Wrap  = 0,
    TC_Clamp = 1,
};

enum ETextureFormat : INT
{
    TEXF_P8         = 0,
    TEXF_RGBA7      = 1,
    TEXF_RGB16      = 2,
    TEXF_DXT1       = 3,
    TEXF_RGB8       = 4,
    TEXF_RGBA8      = 5,
    TEXF_NODATA     = 6,
    TEXF_DXT3       = 7,
    TEXF_DXT5       = 8,
    TEXF_L8         = 9,
    TEXF_G16        = 10,
    TEXF_RRRGGGBBB  = 11,
    TEXF_P4         = 12,
    TEXT_RGBA32_4   = 13,
    TEXT_RGBA32_8   = 14,
    TEXF_IA8        = 15,
    TEXF_V8U8       = 16,
    TEXF_A8         = 17,
    TEXF_MAX        = 255,
};

class FCubemap;
class FTexture;
class FRenderTarget;
class UTexture;

// The texture family. gcnTexture is the texture's GPU-ready texel block,
// owned and freed with the texture.
class FBaseTexture : public FRenderResource
{
public:
    void* gcnTexture = nullptr;

    FBaseTexture() {}
    FBaseTexture(const FBaseTexture&) = delete;
    FBaseTexture& operator=(const FBaseTexture&) = delete;
    ~FBaseTexture() override;

    virtual FBaseTexture* GetBaseTextureInterface() { return this; }
    virtual FCubemap* GetCubemapInterface() { return nullptr; }
    virtual FTexture* GetTextureInterface() { return nullptr; }
    virtual FBaseTexture* GetCompositeTextureInterface() { return nullptr; }
    virtual FRenderTarget* GetRenderTargetInterface() { return nullptr; }
    virtual INT GetWidth() = 0;
    virtual INT GetHeight() = 0;
    virtual INT GetDepth() { return 1; }
    virtual INT GetFirstMip() = 0;
    virtual INT GetNumMips() = 0;
    virtual INT GetTextureType() { return 0; }
    virtual ETextureFormat GetFormat() = 0;
    virtual void* GetRawTextureData(INT MipIndex) { return nullptr; }
    virtual ETexClampMode GetUClamp() = 0;
    virtual ETexClampMode GetVClamp() = 0;
};

// Frees a texture's GPU-ready texel block (null is allowed); the texture's
// own pointer is the caller's to clear.
void FreeInternalTextureData(void* Data);


class FTexture : public FBaseTexture
{
public:
    FTexture* GetTextureInterface() override { return this; }
    virtual void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat,
                                INT bFlags) = 0;
    virtual void GetVolumeTextureData(INT MipIndex, void* Dest, INT DestStride, INT DestSliceStride,
                                      ETextureFormat DestFormat, INT bFlags) {}
    virtual void UnloadRawTextureData(INT MipIndex) = 0;
    virtual UTexture* GetUTexture() = 0;
};

class FCubemap : public FBaseTexture
{
public:
    FCubemap* GetCubemapInterface() override { return this; }
    virtual FTexture* GetFace(INT Face) = 0;
};

class FRenderTarget : public FBaseTexture
{
public:
    FRenderTarget* GetRenderTargetInterface() override { return this; }
    // The field-of-view multipliers a view drawn into the target uses.
    virtual FLOAT GetFOVMultX() = 0;
    virtual FLOAT GetFOVMultY() = 0;
};

/*-----------------------------------------------------------------------------
    Small resources the drawing parts share.
-----------------------------------------------------------------------------*/

// One colour per vertex; stored as the array of colours (R, G, B, A) and the revision.
class FRawColorStream : public FVertexStream
{
public:
    TArray<FColor> Colors;
    QWORD          CacheId;
    INT            Revision;

    FRawColorStream()
    :   CacheId(MakeCacheID(CID_RenderVertices)), Revision(0)
    {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(FColor); }
    INT GetSize() override { return Colors.Num() * (INT)sizeof(FColor); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;

    friend FArchive& operator<<(FArchive& Ar, FRawColorStream& Stream);
};

// A 4 x 4 texture of one colour, its texels already in the GPU's tiled RGBA8
// layout: the (A, R) pairs of the sixteen texels, then their (G, B) pairs.
class FSolidColorTexture : public FTexture
{
public:
    FColor Color;
    alignas(32) BYTE TextureData[64];
    INT    Revision;
    QWORD  CacheId;

    explicit FSolidColorTexture(FColor InColor);

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetWidth() override { return 4; }
    INT GetHeight() override { return 4; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    void* GetRawTextureData(INT MipIndex) override { return TextureData; }
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Wrap; }
    // One texel, R, G, B, A, whatever stride and format are asked.
    void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat, INT bFlags) override;
    void UnloadRawTextureData(INT MipIndex) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

// The render device's part of a solid texture: its colour written into
// TextureData as the one tile (the constructor calls it; so may whoever
// changes the colour).
void GCN_vAllocSolidColorTexture(FSolidColorTexture* Texture);

// A render target of the post effects and shadows. Its store holds Width x
// Height texels of the format's size, so a pass writing whole texels stays
// inside it; when the store cannot be had the target is invalid (IsValid 0,
// no raw data) and a caller must not draw into it.
class FAuxRenderTarget : public FRenderTarget
{
public:
    QWORD          CacheId;
    INT            Revision;
    INT            Width;
    INT            Height;
    ETextureFormat Format;
    void*          GCTextureSpace;

    FAuxRenderTarget(INT InWidth, INT InHeight, ETextureFormat InFormat);
    ~FAuxRenderTarget() override;

    UBOOL IsValid() const { return GCTextureSpace != nullptr; }
    // Takes a new size: the store is made again for it (its texels are
    // lost) and the revision moves on. The same size changes nothing.
    void Resize(INT NewWidth, INT NewHeight);
    // Bytes of the store: Width x Height texels of the format's size.
    static QWORD StoreBytes(INT Width, INT Height, ETextureFormat Format);

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetWidth() override { return Width; }
    INT GetHeight() override { return Height; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return Format; }
    void* GetRawTextureData(INT MipIndex) override { return GCTextureSpace; }
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Wrap; }
    FLOAT GetFOVMultX() override { return 1.0f; }
    FLOAT GetFOVMultY() override;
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
