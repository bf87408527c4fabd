/*=============================================================================
    GCNRenderDraw.cpp: the drawing half of the render interface: textures
    bound to the GPU's texture maps, streams and index buffers, primitives.

    Static streams are read in place through vertex arrays; dynamic ones are
    copied once into the frame's vertex space. Indexed draws from a static
    index buffer are recorded once into a small index display list and
    replayed from the cache until the device flushes it. A cached list
    starts with the full key it was recorded for (buffer, attribute count,
    mesh number, first index, vertex count, primitive), so a draw replays
    only the list that holds its own indices.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "GCNTexture.h"

#include <algorithm>
#include <cstring>

namespace
{
    // One attribute sent directly: where it is read and how far each vertex moves it.
    struct FDirectAttribute
    {
        GXAttr      Attr;
        const BYTE* Data;
        INT         Stride;
    };

    // What a cached index list was recorded for; the list follows it, 32-aligned.
    struct alignas(32) FIndexListHeader
    {
        QWORD CacheId;
        INT   NumComponent, FirstIndex, Count;
        WORD  MeshID;
        BYTE  Command;
        DWORD Size;

        UBOOL Matches(const FIndexListHeader& Other) const
        {
            return CacheId == Other.CacheId && NumComponent == Other.NumComponent && FirstIndex == Other.FirstIndex
                && Count == Other.Count && MeshID == Other.MeshID && Command == Other.Command;
        }
        BYTE* List() { return (BYTE*)(this + 1); }
    };
    static_assert(sizeof(FIndexListHeader) == 32, "the list after the header stays 32-aligned");

    void PutBig16(BYTE*& Out, WORD Value)
    {
        *Out++ = (BYTE)(Value >> 8);
        *Out++ = (BYTE)Value;
    }

    void SendIndex(GXAttr Attr, WORD Index)
    {
        switch (Attr)
        {
        case GX_VA_POS:  GXPosition1x16(Index); break;
        case GX_VA_NRM:  GXNormal1x16(Index); break;
        case GX_VA_CLR0:
        case GX_VA_CLR1: GXColor1x16(Index); break;
        default:         GXTexCoord1x16(Index); break;
        }
    }

    void SendDirectVertex(const FDirectAttribute* Attributes, INT Count, INT Vertex, UBOOL bFlat)
    {
        for (INT i = 0; i < Count; i++)
        {
            const FDirectAttribute& A = Attributes[i];
            const BYTE* const P = A.Data + (size_t)Vertex * A.Stride;
            const FLOAT* const F = (const FLOAT*)P;
            switch (A.Attr)
            {
            case GX_VA_POS:  GXPosition3f32(F[0], F[1], bFlat ? 0.f : F[2]); break;
            case GX_VA_NRM:  GXNormal3f32(F[0], F[1], F[2]); break;
            case GX_VA_CLR0:
            case GX_VA_CLR1:
            {
                const FColor& C = *(const FColor*)P;
                GXColor1u32((DWORD)C.R << 24 | (DWORD)C.G << 16 | (DWORD)C.B << 8 | C.A);
                break;
            }
            default:         GXTexCoord2f32(F[0], F[1]); break;
            }
        }
    }
}

/*-----------------------------------------------------------------------------
    Textures.
-----------------------------------------------------------------------------*/

// The GPU format of a texture format this device can bind; -1 for any other.
static INT GXFormatOf(ETextureFormat Format)
{
    switch (Format)
    {
    case TEXF_RGBA7:
    case TEXF_RGBA8: return GX_TF_RGBA8;
    case TEXF_DXT1:  return GX_TF_CMPR;
    case TEXF_IA8:   return GX_TF_IA8;
    case TEXF_A8:    return GX_TF_I8;
    default:         return -1;
    }
}

// The bytes a package texture's first mip holds, which the GPU reads its
// whole chain from; -1 for textures the engine made and sized itself.
static INT PackageTexelBytes(FBaseTexture* Texture)
{
    FTexture* const View = Texture->GetTextureInterface();
    UTexture* const Owner = View ? View->GetUTexture() : nullptr;
    if (!Owner || Owner->GetRenderInterface() != Texture)
        return -1;
    INT Bytes = 0;
    return ((FStaticTexture*)Texture)->MipSource(0, Bytes) ? Bytes : 0;
}

// Sizes and mips come from the package: the GPU reads the whole chain they
// claim from Start, which must lie within the texels that begin at Data.
static UBOOL TexelsCoverChain(FBaseTexture* Texture, const BYTE* Data, const BYTE* Start, INT Format)
{
    const INT Width = Texture->GetWidth(), Height = Texture->GetHeight(), Mips = Texture->GetNumMips();
    const INT Have = PackageTexelBytes(Texture);
    if (Have < 0)
        return 1;
    UBOOL bFits = Width >= 1 && Height >= 1 && Width <= 1024 && Height <= 1024 && Mips <= 11;
    if (bFits)
    {
        const uint32_t Need = GXGetTexBufferSize((uint16_t)Width, (uint16_t)Height, (uint32_t)Format, Mips > 1,
                                                 (uint8_t)Max(Mips - 1, 0));
        bFits = (QWORD)Need + (QWORD)(Start - Data) <= (QWORD)Have;
    }
    if (!bFits)
        GWarn->Logf("Texture %s: %d x %d with %d mips is more than its %d bytes of texels; not drawn",
                    Texture->GetTextureInterface()->GetUTexture()->GetName(), Width, Height, Mips, Have);
    return bFits;
}

static GCNTexture* BuildTextureRecord(FBaseTexture* Texture)
{
    const INT Format = GXFormatOf(Texture->GetFormat());
    BYTE* const Texels = (BYTE*)Texture->GetRawTextureData(0);
    if (!Texels || Format < 0)
        return nullptr;
    BYTE* Data = Texels;
    if (Format == GX_TF_IA8 || Format == GX_TF_I8)
        Data = Align(Data, 32);
    if (!TexelsCoverChain(Texture, Texels, Data, Format))
        return nullptr;
    GCNTexture* const Record = (GCNTexture*)appMalloc(sizeof(GCNTexture), "GCNTexture");
    if (!Record)
        return nullptr;
    const INT Mips = Texture->GetNumMips();
    const GXBool mipmap = Mips != 1;
    GXInitTexObj(&Record->texObj, Data, (uint16_t)Texture->GetWidth(), (uint16_t)Texture->GetHeight(), Format,
                 Texture->GetUClamp() == 0 ? GX_REPEAT : GX_CLAMP, Texture->GetVClamp() == 0 ? GX_REPEAT : GX_CLAMP,
                 mipmap);
    GXInitTexObjLOD(&Record->texObj, Mips == 1 ? GX_LINEAR : GX_LIN_MIP_LIN, GX_LINEAR, 0.f, (FLOAT)(Mips - 1), 0.f,
                    GX_FALSE, GX_FALSE, GX_ANISO_1);
    DCFlushRange(Data, GXGetTexBufferSize((uint16_t)Texture->GetWidth(), (uint16_t)Texture->GetHeight(), Format,
                                          mipmap, (uint8_t)Mips));
    Record->revision = Texture->GetRevision();
    Record->assignedCacheSlot = GCN_NO_CACHE_SLOT;
    Texture->gcnTexture = Record;
    GXInitTexObjUserData(&Record->texObj, Record);
    return Record;
}

// New texels under the same record: the object is built again over them;
// 0 when they no longer cover what the texture claims.
static UBOOL RebuildTextureObject(FBaseTexture* Texture, GCNTexture* Record, INT Revision)
{
    GXTexObj& Obj = Record->texObj;
    const INT Mips = Texture->GetNumMips();
    BYTE* const Texels = (BYTE*)Texture->GetRawTextureData(0);
    const uint32_t Format = GXGetTexObjFmt(&Obj);
    BYTE* const Data = Texels && (Format == GX_TF_IA8 || Format == GX_TF_I8) ? Align(Texels, 32) : Texels;
    if (!Data || !TexelsCoverChain(Texture, Texels, Data, (INT)Format))
        return 0;
    DCFlushRange(Data, GXGetTexBufferSize((uint16_t)Texture->GetWidth(), (uint16_t)Texture->GetHeight(), Format,
                                          Mips != 1, (uint8_t)Mips));
    GXInitTexObj(&Obj, Data, (uint16_t)Texture->GetWidth(), (uint16_t)Texture->GetHeight(), Format,
                 (GXTexWrapMode)Obj.WrapS, (GXTexWrapMode)Obj.WrapT, Mips != 1);
    GXInitTexObjUserData(&Obj, Record);
    Record->revision = Revision;
    return 1;
}

void FGCNRenderInterface::SetTexture(INT TextureIndex, FBaseTexture* Texture)
{
    // Only maps 0-7 exist: an index outside them binds nothing.
    if (TextureIndex < 0 || TextureIndex >= 8)
        return;
    CurrentTextures[TextureIndex] = Texture;
    if (!Texture)
        return;
    GCNTexture* Record = (GCNTexture*)Texture->gcnTexture;
    if (!Record && !(Record = BuildTextureRecord(Texture)))
        return;
    const INT Revision = Texture->GetRevision();
    const UBOOL bRebuilt = Record->revision != Revision;
    if (bRebuilt && !RebuildTextureObject(Texture, Record, Revision))
        return;
    GXLoadTexObj(&Record->texObj, (GXTexMapID)TextureIndex);
    if (bRebuilt)
        GXInvalidateTexRegion(lastAssignedRegion);
}

/*-----------------------------------------------------------------------------
    Dynamic data in the frame's vertex space.
-----------------------------------------------------------------------------*/

// Reserves Size bytes; while the viewport precaches, the fill level stays put.
BYTE* FGCNRenderInterface::ReserveVertexSpace(INT Size)
{
    const DWORD cur = currentIndex;
    if (!vertexSpace || Size < 0 || (QWORD)cur + (QWORD)Size > VERTEX_SPACE_SIZE)
    {
        OSReport("!!! Warning : VERTEX_SPACE_SIZE too small !!!\n");
        return nullptr;
    }
    if (!(LockedViewport && LockedViewport->Precaching))
        currentIndex = (cur + (DWORD)Size + 31) & ~31u;
    return vertexSpace + ((cur + 31) & ~31u);
}

INT FGCNRenderInterface::SetDynamicStream(EVertexShader Shader, FVertexStream* Stream)
{
    SavedVertexStreams[0] = Stream;
    SavedNumVertexStreams = 1;
    isDynamicStream = 1;
    baseDynamicStreamAddress = nullptr;
    if (!Stream)
        return 0;
    // A stream that asks for it keeps the copy it made last time.
    if (Stream->CheckReUse && Stream->ShouldReUseBuffer() && LastDynamicStreamAddress)
    {
        baseDynamicStreamAddress = LastDynamicStreamAddress;
        return 0;
    }
    if (BYTE* const Address = ReserveVertexSpace(Stream->GetSize()))
    {
        Stream->GetStreamData(Address);
        baseDynamicStreamAddress = LastDynamicStreamAddress = Address;
    }
    return 0;
}

INT FGCNRenderInterface::SetDynamicIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex)
{
    SavedIndexBuffer = IndexBuffer;
    SavedBaseIndex = BaseVertexIndex;
    isDynamicIndex = 1;
    baseDynamicIndexAddress = nullptr;
    if (!IndexBuffer)
        return 0;
    if (BYTE* const Address = ReserveVertexSpace(IndexBuffer->GetSize()))
    {
        IndexBuffer->GetContents(Address);
        baseDynamicIndexAddress = Address;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

// The data of bound stream i, advanced by FirstVertex vertices; null when a
// dynamic stream's copy failed.
const BYTE* FGCNRenderInterface::StreamData(INT i, INT FirstVertex)
{
    FVertexStream* const Stream = SavedVertexStreams[i];
    const INT Stride = Stream->GetStride();
    if (isDynamicStream)
    {
        if (!baseDynamicStreamAddress)
            return nullptr;
        DCFlushRange(baseDynamicStreamAddress, Stream->GetSize());
        return (const BYTE*)baseDynamicStreamAddress + (size_t)FirstVertex * Stride;
    }
    void* Raw = nullptr;
    Stream->GetRawStreamData(&Raw, 0);
    return Raw ? (const BYTE*)Raw + (size_t)FirstVertex * Stride : nullptr;
}

void FGCNRenderInterface::DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                                        INT MaxIndex)
{
    if (isCreatingADL)
    {
        GCNDL_RI.DrawPrimitive(this, PrimitiveType, FirstIndex, NumPrimitives, MinIndex, MaxIndex);
        return;
    }
    Mtx LocalToCamera;
    GCNToMtx(SavedLocalToCamera, LocalToCamera);
    GXLoadPosMtxImm(LocalToCamera, GX_PNMTX0);
    if (bOverrideFogColor)
        GXSetFogColor(GXColor{ OverriddenFogColor.R, OverriddenFogColor.G, OverriddenFogColor.B, OverriddenFogColor.A });
    const INT Count = VertexCount(PrimitiveType, NumPrimitives);
    if (Count > 0 && Count <= 0xFFFF)
    {
        if (SavedIndexBuffer)
            DrawIndexed(PrimitiveType, FirstIndex, Count);
        else
            DrawDirect(PrimitiveType, FirstIndex, Count, 0);
    }
    if (bOverrideFogColor)
    {
        GXSetFogColor(GXColor{ mFogColor.R, mFogColor.G, mFogColor.B, mFogColor.A });
        bOverrideFogColor = 0;
    }
}

void FGCNRenderInterface::Draw2DPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives)
{
    const INT Count = VertexCount(PrimitiveType, NumPrimitives);
    if (Count > 0 && Count <= 0xFFFF)
        DrawDirect(PrimitiveType, FirstIndex, Count, 1);
}

void FGCNRenderInterface::DrawQuads(INT FirstVertex, INT NumPrimitives)
{
    if (NumPrimitives == 0)
        return;
    SetIndexBuffer(nullptr, 0);
    DrawPrimitive(PT_QuadList, FirstVertex, NumPrimitives, 0, 2 * NumPrimitives - 1);
}

// Vertices sent through the FIFO; the 2D form sends positions flat and no normals.
void FGCNRenderInterface::DrawDirect(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count, UBOOL bFlat)
{
    GXClearVtxDesc();
    FDirectAttribute Attributes[MAX_STREAMS * 8];
    INT NumAttributes = 0;
    UBOOL bDiffuse = 0, bSpecular = 0;
    for (INT i = 0; i < SavedNumVertexStreams; i++)
    {
        const BYTE* const Data = StreamData(i, SavedBaseIndex + FirstIndex);
        if (!Data)
            return;
        FVertexComponent Components[16];
        const INT NumComponents = Min(SavedVertexStreams[i]->GetComponents(Components), 16);
        INT Offset = 0;
        for (INT c = 0; c < NumComponents && NumAttributes < MAX_STREAMS * 8; c++)
        {
            const GXAttr Attr = bFlat && Components[c].Function == FVF_Specular
                ? GX_VA_CLR1 : AttributeOf(Components[c].Function, bDiffuse);
            if (Attr != GX_VA_NULL && !(bFlat && Attr == GX_VA_NRM) && ComponentSize(Components[c].Type, 0))
            {
                GXSetVtxDesc(Attr, GX_DIRECT);
                Attributes[NumAttributes++] = { Attr, Data + Offset, SavedVertexStreams[i]->GetStride() };
                bDiffuse |= Components[c].Function == FVF_Diffuse;
                bSpecular |= Components[c].Function == FVF_Specular;
            }
            Offset += ComponentSize(Components[c].Type, 0);
        }
    }
    // The GPU takes attributes in its own order, whatever order the streams hold them in.
    std::sort(Attributes, Attributes + NumAttributes,
              [](const FDirectAttribute& A, const FDirectAttribute& B) { return A.Attr < B.Attr; });
    if (!bFlat)
        SetLighting((bDiffuse ? 1 : 0) + (bSpecular ? 2 : 0));
    GXBegin(PrimitiveOf(PrimitiveType), GX_VTXFMT0, (uint16_t)Count);
    for (INT v = 0; v < Count; v++)
        SendDirectVertex(Attributes, NumAttributes, v, bFlat);
    GXEnd();
}

void FGCNRenderInterface::DrawIndexed(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count)
{
    GXClearVtxDesc();
    numComponent = 0;
    GXAttr Declared[MAX_STREAMS * 16];
    UBOOL bDiffuse = 0, bSpecular = 0, bPacked = 0;
    for (INT i = 0; i < SavedNumVertexStreams; i++)
    {
        const BYTE* const Data = StreamData(i, SavedBaseIndex);
        if (!Data)
            return;
        const INT Stride = SavedVertexStreams[i]->GetStride();
        FVertexComponent Components[16];
        const INT NumComponents = Min(SavedVertexStreams[i]->GetComponents(Components), 16);
        INT Offset = 0;
        for (INT c = 0; c < NumComponents; c++)
        {
            const GXAttr Attr = AttributeOf(Components[c].Function, bDiffuse);
            if (Attr != GX_VA_NULL)
            {
                GXSetVtxDesc(Attr, GX_INDEX16);
                GXSetArray(Attr, Data + Offset, (uint8_t)Stride);
                Declared[numComponent++] = Attr;
                bDiffuse |= Components[c].Function == FVF_Diffuse;
                bSpecular |= Components[c].Function == FVF_Specular;
            }
            bPacked |= Components[c].Type == CT_NORMPACKED3;
            Offset += ComponentSize(Components[c].Type, 1);
        }
    }
    SetLighting((bDiffuse ? 1 : 0) | (bSpecular ? 2 : 0));
    if (isDynamicIndex)
    {
        if (!baseDynamicIndexAddress)
            return;
        // One index per declared attribute, in the GPU's attribute order.
        std::sort(Declared, Declared + numComponent);
        const WORD* const Indices = (const WORD*)baseDynamicIndexAddress + FirstIndex;
        GXBegin(PrimitiveOf(PrimitiveType), GX_VTXFMT0, (uint16_t)Count);
        for (INT v = 0; v < Count; v++)
            for (INT c = 0; c < numComponent; c++)
                SendIndex(Declared[c], Indices[v]);
        GXEnd();
        return;
    }
    if (FIndexListHeader* const List = (FIndexListHeader*)FindOrRecordIndexList(PrimitiveType, FirstIndex, Count, bPacked))
        GXCallDisplayList(List->List(), List->Size);
}

// The cached list for this draw, recorded on first use; null when it cannot be made.
void* FGCNRenderInterface::FindOrRecordIndexList(EPrimitiveType PrimitiveType, INT FirstIndex, INT Count,
                                                 UBOOL bPacked)
{
    FIndexListHeader Key = {};
    Key.CacheId = SavedIndexBuffer->GetCacheId();
    Key.NumComponent = numComponent;
    Key.FirstIndex = FirstIndex;
    Key.Count = Count;
    Key.MeshID = g_wMeshID;
    Key.Command = (BYTE)((DWORD)PrimitiveOf(PrimitiveType) | (DWORD)(bPacked ? GX_VTXFMT4 : GX_VTXFMT0));
    const QWORD MapKey = Key.CacheId | (QWORD)numComponent | (QWORD)g_wMeshID << 48;
    if (void** const Found = DisplayListCache.Find(MapKey))
        if (((FIndexListHeader*)*Found)->Matches(*(FIndexListHeader*)&Key))
            return *Found;

    // The indices come from the buffer: the draw must lie inside it.
    WORD* Indices = nullptr;
    SavedIndexBuffer->GetContentsPtr(&Indices);
    const INT NumIndices = SavedIndexBuffer->GetSize() / 2;
    if (!Indices || FirstIndex < 0 || FirstIndex + Count > NumIndices)
        return nullptr;
    const DWORD Size = ((DWORD)(3 + 2 * Count * numComponent) + 31) & ~31u;
    FIndexListHeader* const Block = (FIndexListHeader*)GMalloc->MallocAlign(sizeof(FIndexListHeader) + Size, 32,
                                                                            "DisplayList", nullptr);
    if (!Block)
    {
        appMallocFailureMessage(sizeof(FIndexListHeader) + Size, "DisplayList", "MallocAlign");
        return nullptr;
    }
    *Block = Key;
    Block->Size = Size;
    BYTE* Out = Block->List();
    *Out++ = Key.Command;
    PutBig16(Out, (WORD)Count);
    for (INT v = 0; v < Count; v++)
        for (INT c = 0; c < numComponent; c++)
            PutBig16(Out, Indices[FirstIndex + v]);
    memset(Out, 0, Block->List() + Size - Out);
    if (void** const Old = DisplayListCache.Find(MapKey))
        GMalloc->Free(*Old);
    DisplayListCache.Set(MapKey, Block);
    DCFlushRange(Block->List(), Size);
    return Block;
}
