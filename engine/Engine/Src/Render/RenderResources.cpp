/*=============================================================================
    RenderResources.cpp: the cache counter and the raw stream records.
=============================================================================*/
#include "RenderResources.h"
#include "UnEngine.h"

// Holds the low-level storage of render resources: vertex records are streamed field by field, raw
// streams copy their contents into the caller's memory, and textures fill or allocate their own
// texel stores. A solid color texture writes its tile while it is constructed. A render target
// owns one block, which is allocated in the constructor, replaced by Resize and freed in the
// destructor.
std::atomic<QWORD> GMakeCacheIDIndex{0};

FArchive& operator<<(FArchive& Ar, FUntransformedVertex& V)
{
    return Ar << V.Position << V.Normal << V.Color << V.U << V.V << V.U2 << V.V2;
}

FArchive& operator<<(FArchive& Ar, FSkinVertex& V)
{
    for (FLOAT& Value : V.Values)
        Ar << Value;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FPosNormTexData& V)
{
    Ar << V.Position << V.Normal;
    for (FLOAT& Value : V.TexCoords)
        Ar << Value;
    return Ar;
}

FIndexBuffer::~FIndexBuffer()
{
    if (dispList)
        appFree(dispList);
    dispList = nullptr;
    dispSize = 0;
}

// Both outputs are written even when no list is held, so the return value tells the caller whether
// List can be used. The buffer keeps ownership.
BYTE FIndexBuffer::GetDistplayList(void** List, INT* Size)
{
    *List = dispList;
    *Size = dispSize;
    return dispList ? 1 : 0;
}

// Takes ownership of List. Passing the block already held just updates its size; freeing it in
// that case would leave dispList dangling.
void FIndexBuffer::SetDistplayList(void* List, INT Size)
{
    // The buffer owns its list: one replaced is freed, or it would leak.
    if (dispList && dispList != List)
        appFree(dispList);
    dispList = List;
    dispSize = Size;
}

// Dest must have room for GetSize() bytes; an empty buffer leaves it untouched.
void FRawIndexBuffer::GetContents(void* Dest)
{
    if (Indices.Num())
        appMemcpy(Dest, Indices.GetData(), GetSize());
}

void FreeInternalTextureData(void* Data)
{
    if (Data)
        appFree(Data);
}

FBaseTexture::~FBaseTexture()
{
    FreeInternalTextureData(gcnTexture);
    gcnTexture = nullptr;
}

/*-----------------------------------------------------------------------------
    FRawColorStream.
-----------------------------------------------------------------------------*/

INT FRawColorStream::GetComponents(FVertexComponent* Components)
{
    Components[0].Type = CT_Color;
    Components[0].Function = FVF_Diffuse;
    return 1;
}

void FRawColorStream::GetStreamData(void* Dest)
{
    if (Colors.Num())
        appMemcpy(Dest, Colors.GetData(), GetSize());
}

// Gives a pointer into Colors itself, not a copy, so it goes stale once the array reallocates.
// FirstVertex is not range checked.
void FRawColorStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = (BYTE*)Colors.GetData() + FirstVertex * GetStride();
}

FArchive& operator<<(FArchive& Ar, FRawColorStream& Stream)
{
    return Ar << Stream.Colors << Stream.Revision;
}

/*-----------------------------------------------------------------------------
    FSolidColorTexture.
-----------------------------------------------------------------------------*/

FSolidColorTexture::FSolidColorTexture(FColor InColor)
:   Color(InColor), Revision(1), CacheId(MakeCacheID(CID_RenderTexture))
{
    // Color is already set by the initializer list, and the tile is filled from it.
    GCN_vAllocSolidColorTexture(this);
}

void GCN_vAllocSolidColorTexture(FSolidColorTexture* Texture)
{
    // One RGBA8 tile: 32 bytes of (A, R) pairs, then 32 of (G, B) pairs.
    const FColor Color = Texture->Color;
    BYTE* const Tile = Texture->TextureData;
    // Sixteen texels at four bytes each fill 64 bytes. Texel 5 puts A at 10, R at 11, G at 42 and
    // B at 43.
    for (INT Texel = 0; Texel < 16; Texel++)
    {
        Tile[2 * Texel] = Color.A;
        Tile[2 * Texel + 1] = Color.R;
        Tile[32 + 2 * Texel] = Color.G;
        Tile[32 + 2 * Texel + 1] = Color.B;
    }
}

// Writes a single texel, four bytes in R, G, B, A order, whatever mip, stride or format is passed.
void FSolidColorTexture::GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat,
                                        INT bFlags)
{
    BYTE* const Out = (BYTE*)Dest;
    Out[0] = Color.R;
    Out[1] = Color.G;
    Out[2] = Color.B;
    Out[3] = Color.A;
}

/*-----------------------------------------------------------------------------
    FAuxRenderTarget.
-----------------------------------------------------------------------------*/

// Bytes one texel of a format takes in the store; never less than one.
static INT AuxBytesPerTexel(ETextureFormat Format)
{
    switch (Format)
    {
    case TEXF_RGBA8: case TEXF_RGB8: case TEXT_RGBA32_4: case TEXT_RGBA32_8:
        return 4;
    case TEXF_RGB16: case TEXF_G16: case TEXF_IA8: case TEXF_V8U8: case TEXF_RGBA7:
        return 2;
    default:
        return 1;
    }
}

// Widened to 64 bits before multiplying: 65536 x 65536 texels would wrap to 0 in 32 bits. A 640 x
// 480 RGBA8 target takes 1228800 bytes.
QWORD FAuxRenderTarget::StoreBytes(INT Width, INT Height, ETextureFormat Format)
{
    if (Width <= 0 || Height <= 0)
        return 0;
    return (QWORD)Width * (QWORD)Height * (QWORD)AuxBytesPerTexel(Format);
}

// The store for Width x Height texels of the format, or null after a report.
static void* AllocAuxStore(INT Width, INT Height, ETextureFormat Format)
{
    // appMalloc reports a failure itself; a size it is never asked for is reported here.
    const QWORD Bytes = FAuxRenderTarget::StoreBytes(Width, Height, Format);
    // Zero stands for a width or height that is not positive. The upper limit is the largest
    // signed 32-bit value, so 32768 x 16384 at four bytes, exactly 2^31, is refused.
    if (Bytes == 0 || Bytes > 0x7FFFFFFF)
    {
        appMallocFailureMessage((size_t)Bytes, "RenderTarget", "Malloc");
        return nullptr;
    }
    // The memory block and alignment settings are meant for this one allocation; they are popped
    // in reverse order so that later ones do not inherit them.
    GMalloc->PushMemblock(SMemBlock::FastMem);
    GMalloc->PushAlignment(32);
    void* const Store = appMalloc((size_t)Bytes, "RenderTarget");
    GMalloc->PopAlignment();
    GMalloc->PopMemblock();
    return Store;
}

FAuxRenderTarget::FAuxRenderTarget(INT InWidth, INT InHeight, ETextureFormat InFormat)
:   CacheId(0), Revision(1), Width(InWidth), Height(InHeight), Format(InFormat), GCTextureSpace(nullptr)
{
    GCTextureSpace = AllocAuxStore(Width, Height, Format);
    CacheId = MakeCacheID(CID_RenderTexture);
}

// An unchanged size keeps the store, its contents and the revision. Otherwise the old block is
// freed before the new one is requested, so the two never exist together and no texels are carried
// over. GCTextureSpace can be null afterwards while Width and Height already hold the new size.
void FAuxRenderTarget::Resize(INT NewWidth, INT NewHeight)
{
    if (NewWidth == Width && NewHeight == Height)
        return;
    if (GCTextureSpace)
        appFree(GCTextureSpace);
    Width = NewWidth;
    Height = NewHeight;
    Revision++;
    GCTextureSpace = AllocAuxStore(Width, Height, Format);
}

FAuxRenderTarget::~FAuxRenderTarget()
{
    if (GCTextureSpace)
        appFree(GCTextureSpace);
    GCTextureSpace = nullptr;
    // The engine or its device may not exist when a target is destroyed, so both are tested before
    // the device is told to drop what it holds under this id.
    if (GEngine && GEngine->GRenDev && GetCacheId())
        GEngine->GRenDev->FlushResource(GetCacheId());
}

// Height over width: 640 x 480 gives 0.75. A zero width gives 1 instead of dividing by zero.
FLOAT FAuxRenderTarget::GetFOVMultY()
{
    return Width ? (FLOAT)Height / (FLOAT)Width : 1.0f;
}
