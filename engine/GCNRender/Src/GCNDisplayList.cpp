/*=============================================================================
    GCNDisplayList.cpp: recording display lists, the render interface's
    display-list slots and geometry replay.
=============================================================================*/
#include "GCNRenderPrivate.h"

#include <cstring>
#include <vector>

// Records GPU commands once into display lists and replays them, for geometry and for materials. A
// recording goes into a scratch buffer through the GD library's one current list, and
// EndDisplayList then copies it into memory of its own size. Geometry is replayed from two lists,
// vertex set-up and then the draw command; a material is replayed from one, after CallDisplayList
// has applied the properties its bytes do not carry. Data that moves from frame to frame is
// patched in a temporary copy, at offsets noted during recording. GCNDL_RI holds the state of the
// recording in progress, so one recording has to end before another begins.
FGDRenderInterface GCNDL_RI;

namespace
{
    // The channel count saved by GCN_ForceNumChans.
    INT OldNumChans = 0;

    const char DLTag[] = "DisplayList";

    // Records and their properties come from here and go back through appFree; list memory is
    // separate and goes back through GMalloc->Free.
    void* AllocRecord(size_t Size)
    {
        return appMallocRetry(Size, GMaxSizeAllocationBeforeRetry, DLTag);
    }

    // List memory: 32-aligned (the GPU fetches it directly), fast memory
    // first, then main memory.
    void* MallocAlignIn(INT Block, size_t Size, const char* Tag)
    {
        // Push and pop must stay paired around the allocation, or later allocations would keep
        // coming from this block.
        GMalloc->PushMemblock(Block);
        void* const Mem = GMalloc->MallocAlign(Size, 32, Tag, nullptr);
        GMalloc->PopMemblock();
        return Mem;
    }

    // Tries the two memory blocks in turn and reports a failure only when both are full. The
    // result can still be null, which EndDisplayList checks.
    BYTE* AllocList(DWORD Size)
    {
        void* Mem = MallocAlignIn(SMemBlock::FastMem, Size, DLTag);
        if (!Mem)
            Mem = MallocAlignIn(SMemBlock::MainMem, Size, DLTag);
        if (!Mem)
            appMallocFailureMessage(Size, DLTag, "MallocRetry");
        return (BYTE*)Mem;
    }

    // Clears the list as well as freeing it, so a second call finds length 0 and does nothing, and
    // a replay skips the list.
    void FreeList(_GDLObj& List)
    {
        if (List.length && List.start)
            GMalloc->Free(List.start);
        std::memset(&List, 0, sizeof(List));
    }
}

/*-----------------------------------------------------------------------------
    Recording.
-----------------------------------------------------------------------------*/

BYTE* FGDRenderInterface::Scratch()
{
    // The alternate buffer wins whenever it exists, and is the same memory for each recording;
    // otherwise space is taken from vertex memory, which can run out and give null.
    return altAdrForDisplayList ? altAdrForDisplayList : getVertexSpaceForDL(DL_SCRATCH_SIZE);
}

// Points GD at the chosen list of the record, with the scratch buffer as its storage. bTransPass
// remembers the choice, because EndDisplayList gets only the record and must close the same list.
void FGDRenderInterface::BeginList(GCNDisplayList* Record, BYTE* Buffer, INT bTransp)
{
    _GDLObj& List = bTransp ? Record->dlObjTransp : Record->dlObj;
    GDInitGDLObj(&List, Buffer, DL_SCRATCH_SIZE);
    GDSetCurrent(&List);
    bTransPass = bTransp ? 1 : 0;
    currentDL = Record;
}

GCNDisplayList* FGDRenderInterface::BeginDisplayList(INT bIsTransp)
{
    // The buffer is asked for before the records are allocated, so running out of scratch leaves
    // nothing to free.
    BYTE* const Buffer = Scratch();
    if (!Buffer)
        return nullptr;
    GCNDisplayList* const Record = (GCNDisplayList*)AllocRecord(sizeof(GCNDisplayList));
    if (!Record)
        return nullptr;
    GCNDLPropertiesAndOffsets* const P = (GCNDLPropertiesAndOffsets*)AllocRecord(sizeof(GCNDLPropertiesAndOffsets));
    if (!P)
    {
        appFree(Record);
        return nullptr;
    }
    std::memset(Record, 0, sizeof(*Record));
    std::memset(P, 0, sizeof(*P));
    Record->offsetsArray = P;
    BeginList(Record, Buffer, bIsTransp);

    // Offset 0 is a valid place in a list, so -1 has to stand for "not recorded"; the patching
    // code tests for it before it writes.
    P->PosMtxOffset = P->PosArrayOffset = P->NormArrayOffset = P->DiffArrayOffset = P->SpecArrayOffset = -1;
    P->Tex0ArrayOffset = P->Tex1ArrayOffset = P->DynamicPrimitiveOffset = P->TevStage0ForDiffuse = -1;
    // GX_CULL_ALL is a marker here: CallDisplayList replaces it with the user's cull mode, unless
    // a two-sided material has stored its own.
    P->cullMode = GX_CULL_ALL;
    P->iLightMapStage = GX_TEXMAP_NULL;
    // 0xFF means that the list uses no fresnel constant, and the replay then loads none.
    P->FresnelColorInd = 0xFF;
    // A fresnel list replayed before anyone stored its colour loads black, not garbage.
    P->FresnelColor = GXColor{ 0, 0, 0, 0 };
    Record->dlType = DL_TYPE_PLAIN;
    return Record;
}

// Closes the recording: pads it, copies it out of scratch into memory of its own and leaves GD
// without a current list. When the recording overflowed, is empty or finds no memory, the record
// keeps a list of length 0, which the replay skips.
void FGDRenderInterface::EndDisplayList(GCNDisplayList* Record)
{
    if (!Record || !__GDCurrentDL)
    {
        GDSetCurrent(nullptr);
        currentDL = nullptr;
        return;
    }
    _GDLObj& List = bTransPass ? Record->dlObjTransp : Record->dlObj;
    // The GPU takes lists in units of 32 bytes, so the padding must come before the size is read:
    // 183 bytes of commands become 192.
    GDPadCurr32();
    // An overflowed recording is cut short somewhere inside a command, so the whole of it is
    // dropped.
    const DWORD Size = GDOverflowed() ? 0 : GDGetCurrOffset();
    BYTE* const Written = List.start;
    // Until now the list described the scratch buffer, which the record does not own. Clearing it
    // keeps FreeList from being handed that buffer later.
    std::memset(&List, 0, sizeof(List));
    if (Size)
    {
        GDFlushCurrToMem();
        if (BYTE* const Mem = AllocList(Size))
        {
            std::memcpy(Mem, Written, Size);
            // The GPU reads main memory and not the CPU's cache, so the copied bytes must be
            // written back before a replay.
            DCFlushRange(Mem, Size);
            List.start = List.ptr = Mem;
            List.length = Size;
            List.top = Mem + Size;
        }
    }
    GDSetCurrent(nullptr);
    currentDL = nullptr;
}

// Records one indexed draw from the streams and index buffer saved on RI. It first describes the
// vertex arrays, closes that list, and then opens the record's second list for the draw command,
// which the caller's EndDisplayList closes. Keeping the draw apart lets PatchDL_DynamicPrimitive
// copy and rewrite it without touching the vertex set-up.
void FGDRenderInterface::DrawPrimitive(FGCNRenderInterface* RI, EPrimitiveType PrimitiveType, INT FirstIndex,
                                       INT NumPrimitives, INT MinIndex, INT MaxIndex)
{
    GCNDisplayList* const Record = currentDL;
    if (!Record || !__GDCurrentDL)
        return;
    GCNDLPropertiesAndOffsets& P = *Record->offsetsArray;
    Record->dlType = DL_TYPE_GEOMETRY;
    numVtxAttr = 0;
    // The descriptor list is ended by GX_VA_NULL, so filling it first ends it correctly however
    // many attributes are added.
    for (GXVtxDescList& D : vtxDescList)
        D = GXVtxDescList{ GX_VA_NULL, GX_NONE };
    if (!RI->SavedIndexBuffer)
        return;

    UBOOL bDiffuse = 0, bSpecular = 0, bPacked = 0;
    for (INT i = 0; i < RI->SavedNumVertexStreams; i++)
    {
        FVertexStream* const Stream = RI->SavedVertexStreams[i];
        const INT Stride = Stream->GetStride();
        const BYTE* const Base = RI->StreamData(i, RI->SavedBaseIndex);
        FVertexComponent Components[16];
        // Components has room for 16 entries, so the loop below must not follow a larger count.
        const INT NumComponents = Min(Stream->GetComponents(Components), 16);
        INT Offset = 0;
        for (INT c = 0; c < NumComponents; c++)
        {
            const EFixedVertexFunction Function = (EFixedVertexFunction)Components[c].Function;
            // bDiffuse tells AttributeOf whether a diffuse colour has already been met, in this
            // stream or an earlier one, so it is updated only after this call.
            const GXAttr Attr = AttributeOf(Function, bDiffuse);
            if (Attr != GX_VA_NULL && numVtxAttr < DL_MAX_VTX_ATTR)
            {
                // Every attribute is indexed with 16 bits, which is why the draw below repeats the
                // vertex index once for each attribute.
                vtxDescList[numVtxAttr++] = GXVtxDescList{ Attr, GX_INDEX16 };
                long* ArrayOffset = nullptr;
                switch (Function)
                {
                case FVF_Position:  ArrayOffset = &P.PosArrayOffset; break;
                case FVF_Normal:    ArrayOffset = &P.NormArrayOffset; break;
                case FVF_Specular:  ArrayOffset = &P.SpecArrayOffset; break;
                case FVF_TexCoord0: ArrayOffset = &P.Tex0ArrayOffset; break;
                case FVF_TexCoord1: ArrayOffset = &P.Tex1ArrayOffset; break;
                default:            break;      // diffuse colours are bound at replay
                }
                // The 2 added to the offset skips the opcode and register bytes of the command
                // that GDSetArray writes next. If that command starts at 12, the stored offset is
                // 14, where PatchDL_Stream can overwrite the address alone.
                if (ArrayOffset)
                {
                    *ArrayOffset = (long)GDGetCurrOffset() + 2;
                    GDSetArray(Attr, Base ? Base + Offset : nullptr, (uint8_t)Stride);
                }
                bDiffuse |= Function == FVF_Diffuse;
                bSpecular |= Function == FVF_Specular;
            }
            bPacked |= Components[c].Type == CT_NORMPACKED3;
            // A component that was not recorded still takes up room in the vertex, so the offset
            // moves past it too.
            Offset += ComponentSize((EComponentType)Components[c].Type, 1);
        }
    }
    // Diffuse alone gives 1, specular alone 2 and both 3. The replay hands this value to
    // SetLighting.
    P.numChans = (bDiffuse ? 1 : 0) + (bSpecular ? 2 : 0);
    GDSetVtxDescv(vtxDescList);

    // The vertex set-up is the first list; the draw command the second.
    EndDisplayList(Record);
    // The first list has been copied out by now, so its scratch memory can be used again. Without
    // a buffer the record keeps its vertex set-up and has no draw.
    BYTE* const Buffer = Scratch();
    if (!Buffer)
        return;
    BeginList(Record, Buffer, 1);
    Record->dlType = DL_TYPE_GEOMETRY;

    const INT Count = VertexCount(PrimitiveType, NumPrimitives);
    // The place of the draw and its indices per vertex are stored before the checks below, since
    // later patches depend on them.
    P.DynamicPrimitiveOffset = (long)GDGetCurrOffset();
    P.numComponent = numVtxAttr;
    // The command holds its vertex count in 16 bits. A count outside 1 to 65535 leaves the second
    // list empty.
    if (Count <= 0 || Count > 0xFFFF || FirstIndex < 0)
        return;
    const WORD* Indices = nullptr;
    // Dynamic indices were written to an address kept on RI, whereas static ones are read from the
    // buffer object.
    if (RI->isDynamicIndex)
        Indices = (const WORD*)RI->baseDynamicIndexAddress;
    else
    {
        // GetSize is in bytes and an index takes two. A buffer of 600 bytes holds 300 indices, so
        // FirstIndex 290 with Count 12 reaches 302 and no draw is recorded. The sum is made in
        // QWORD so that it cannot wrap.
        WORD* Contents = nullptr;
        RI->SavedIndexBuffer->GetContentsPtr(&Contents);
        // The indices come from the buffer: the draw must lie inside it.
        if (Contents && (QWORD)FirstIndex + Count > (QWORD)(RI->SavedIndexBuffer->GetSize() / 2))
            Contents = nullptr;
        Indices = Contents;
    }
    if (!Indices)
        return;
    Indices += FirstIndex;
    // The vertex format shares the opcode byte with the primitive type. Packed normals need format
    // 4, but dynamic draws keep format 0, as PatchDL_DynamicPrimitive writes it.
    const BYTE Format = (BYTE)(bPacked && !RI->isDynamicIndex ? GX_VTXFMT4 : GX_VTXFMT0);
    GDWrite_u8((BYTE)((DWORD)PrimitiveOf(PrimitiveType) | Format));
    GDWrite_u16((WORD)Count);
    // Each vertex is its index repeated per attribute, since all arrays are indexed alike. 30
    // vertices of 3 attributes take 3 + 30 * 3 * 2 = 183 bytes.
    for (INT v = 0; v < Count; v++)
        for (INT c = 0; c < numVtxAttr; c++)
            GDWrite_u16(Indices[v]);
}

void FGDRenderInterface::SetAmbientLight(FColor Color)
{
    GDSetChanAmbColor(GX_COLOR0A0, GXColor{ Color.R, Color.G, Color.B, 255 });
}

// World and camera matrices are only saved, for the geometry replay to load; a projection is
// written into the current list at once.
void FGDRenderInterface::SetTransform(ETransformType Type, const FMatrix& Matrix)
{
    switch (Type)
    {
    case TT_LocalToWorld:
        SavedLocalToWorld = Matrix.Transpose();
        // The product depends on both matrices, so it is rebuilt whichever of the two changes.
        SavedLocalToCamera = GCNConcat(SavedWorldToCamera, SavedLocalToWorld);
        break;
    case TT_WorldToCamera:
        SavedWorldToCamera = GCNWorldToCamera(Matrix);
        SavedLocalToCamera = GCNConcat(SavedWorldToCamera, SavedLocalToWorld);
        break;
    case TT_CameraToScreen:
    {
        // A first element of 0 marks a row of parameters: field of view, near, far.
        const FLOAT* const P = Matrix.M[0];
        g_bOrtho = 0;
        if (P[0] == 0.f)
        {
            // The library wants the vertical angle, so the given one is scaled by 480 / 640: 90
            // degrees become 67.5.
            C_MTXPerspective(SavedCameraToScreen.M, 480.f * P[1] / 640.f, 1.3333334f, P[2], P[3]);
            GDSetProjection(SavedCameraToScreen.M, GX_PERSPECTIVE);
            break;
        }
        // Other matrices are not read any further: they select a fixed 640 x 480 projection with y
        // running downwards.
        g_bOrtho = 1;
        Mtx44 Ortho;
        C_MTXOrtho(Ortho, 0.f, 480.f, 0.f, 640.f, 1.f, 65535.f);
        GDSetProjection(Ortho, GX_ORTHOGRAPHIC);
        break;
    }
    default:
        break;
    }
}

UBOOL FGDRenderInterface::BeginAgain(GCNDisplayList* Record, INT bTransp)
{
    // The buffer is secured before the old list is freed, so a failure returns 0 with the earlier
    // recording intact.
    BYTE* const Buffer = Record ? Scratch() : nullptr;
    if (!Buffer)
        return 0;
    // The list recorded before is replaced: its memory goes now.
    FreeList(bTransp ? Record->dlObjTransp : Record->dlObj);
    BeginList(Record, Buffer, bTransp);
    Record->dlType = DL_TYPE_PLAIN;
    return 1;
}

// Calling this again while the buffer exists changes nothing. If the allocation fails the pointer
// stays null, and Scratch goes on using vertex space.
void FGDRenderInterface::UseAltAddressForDisplayList()
{
    if (altAdrForDisplayList)
        return;
    altAdrForDisplayList = (BYTE*)MallocAlignIn(SMemBlock::UserProfileMem, DL_SCRATCH_SIZE, "BeginDisplayList");
    if (!altAdrForDisplayList)
        appMallocFailureMessage(DL_SCRATCH_SIZE, "BeginDisplayList", "MallocAlign");
}

void FGDRenderInterface::UseStdAddressForDisplayList()
{
    if (altAdrForDisplayList)
        GMalloc->Free(altAdrForDisplayList);
    // The null pointer is what sends Scratch back to vertex space, and it makes a repeated call
    // harmless.
    altAdrForDisplayList = nullptr;
}

/*-----------------------------------------------------------------------------
    Per-frame patches: a copy of one list and of the record in the frame's
    copy space, rewritten at the offsets recorded with it. The writer never
    passes the copied list's end, whatever the offsets say.
-----------------------------------------------------------------------------*/

namespace
{
    // The copy's list (bTransp: the second one) is the current GD list; null when there is no room.
    GCNDisplayList* CopyForFrame(const GCNDisplayList* Original, UBOOL bTransp)
    {
        const _GDLObj& List = bTransp ? Original->dlObjTransp : Original->dlObj;
        // Lists are padded to 32 bytes, so the record after the list stays aligned.
        BYTE* const Mem = getDLCopySpace(List.length + (DWORD)sizeof(GCNDisplayList));
        if (!Mem)
            return nullptr;
        if (List.length)
            std::memcpy(Mem, List.start, List.length);
        // The copied record shares the original's offsetsArray, so it must not go to
        // GCN_DestroyDisplayList, which would free the properties under the original.
        GCNDisplayList* const Copy = (GCNDisplayList*)(Mem + List.length);
        *Copy = *Original;
        _GDLObj& Copied = bTransp ? Copy->dlObjTransp : Copy->dlObj;
        // The writer starts at the beginning of the copy and ends at the recorded length, so
        // callers move it with GDSetCurrOffset before they patch.
        Copied.start = Copied.ptr = Mem;
        Copied.top = Mem + List.length;
        Copied.overflowed = 0;
        GDSetCurrent(&Copied);
        return Copy;
    }

    GCNDisplayList* EndCopy(GCNDisplayList* Copy)
    {
        // The flush works on GD's current list, so it has to come before that list is let go.
        GDFlushCurrToMem();
        GDSetCurrent(nullptr);
        return Copy;
    }

    // Where a stream's vertex 0 is for the GPU this frame.
    const BYTE* StreamBase(const FGCNRenderInterface* RI, FVertexStream* Stream)
    {
        if (RI->isDynamicStream)
        {
            // Dynamic vertices were written by the CPU, and the GPU sees them only once they have
            // left the cache.
            if (RI->baseDynamicStreamAddress)
                DCFlushRange(RI->baseDynamicStreamAddress, Stream->GetSize());
            return (const BYTE*)RI->baseDynamicStreamAddress;
        }
        void* Raw = nullptr;
        Stream->GetRawStreamData(&Raw, 0);
        return (const BYTE*)Raw;
    }
}

// Gives a copy of a geometry record whose first list points at another vertex stream. The arrays
// of components that this stream lacks stay as recorded. The result lives in the frame's copy
// space; null means that an argument was null or the space was full.
void* FGDRenderInterface::PatchDL_Stream(FGCNRenderInterface* RI, GCNDisplayList* Original, FVertexStream* Stream)
{
    if (!Original || !Stream)
        return nullptr;
    GCNDisplayList* const Copy = CopyForFrame(Original, 0);
    if (!Copy)
        return nullptr;
    const GCNDLPropertiesAndOffsets& P = *Original->offsetsArray;
    const BYTE* const Base = StreamBase(RI, Stream);
    const INT Stride = Stream->GetStride();
    FVertexComponent Components[16];
    const INT NumComponents = Min(Stream->GetComponents(Components), 16);
    INT Offset = 0;
    for (INT c = 0; c < NumComponents; c++)
    {
        // Stays at -1 for a component that the list never recorded, so nothing is patched for it.
        long ArrayOffset = -1;
        switch (Components[c].Function)
        {
        case FVF_Position:  ArrayOffset = P.PosArrayOffset; break;
        case FVF_Normal:    ArrayOffset = P.NormArrayOffset; break;
        case FVF_Specular:  ArrayOffset = P.SpecArrayOffset; break;
        case FVF_TexCoord0: ArrayOffset = P.Tex0ArrayOffset; break;
        case FVF_TexCoord1: ArrayOffset = P.Tex1ArrayOffset; break;
        case FVF_Diffuse:
            // Recording keeps no offset for diffuse colours, so their array is set directly on the
            // GPU and not in the copy.
            GXSetArray(GX_VA_CLR0, Base ? Base + Offset : nullptr, (uint8_t)Stride);
            break;
        default:
            break;
        }
        if (ArrayOffset >= 0)
        {
            GDSetCurrOffset((uint32_t)ArrayOffset);
            GDPatchArrayPtr(Base ? Base + Offset : nullptr);
        }
        Offset += ComponentSize(Components[c].Type, 1);
    }
    return EndCopy(Copy);
}

// Looks at the stream's first component only, and binds the stream when that is a colour. The
// fixed stride of 4 means one packed colour per vertex.
void FGDRenderInterface::SetDL_ColorStream(FGCNRenderInterface* RI, FVertexStream* Stream)
{
    if (!Stream)
        return;
    FVertexComponent Components[16];
    if (Stream->GetComponents(Components) < 1)
        return;
    if (Components[0].Function == FVF_Diffuse || Components[0].Function == FVF_Specular)
        GXSetArray(GX_VA_CLR0, StreamBase(RI, Stream), 4);
}

void FGCNRenderInterface::SetDL_ColorStream(FVertexStream* Stream)
{
    GCNDL_RI.SetDL_ColorStream(this, Stream);
}

void* FGCNRenderInterface::PatchDL_Stream(void* DisplayList, FVertexStream* Stream)
{
    return GCNDL_RI.PatchDL_Stream(this, (GCNDisplayList*)DisplayList, Stream);
}

void* FGCNRenderInterface::PatchDL_DynamicPrimitive(void* DisplayList, INT, EPrimitiveType PrimitiveType,
                                                    INT FirstIndex, INT NumPrimitives, INT, INT)
{
    GCNDisplayList* const Original = (GCNDisplayList*)DisplayList;
    if (!Original)
        return nullptr;
    // Only the second list, which holds the draw, is copied; the vertex set-up is still read from
    // the original's memory.
    GCNDisplayList* const Copy = CopyForFrame(Original, 1);
    if (!Copy)
        return nullptr;
    const GCNDLPropertiesAndOffsets& P = *Original->offsetsArray;
    const INT Count = VertexCount(PrimitiveType, NumPrimitives);
    // Opcode and count take 3 bytes, each index 2. With 3 attributes, 30 vertices need 183 bytes
    // and fit a recorded length of 192; 32 vertices need 195 and do not. QWORD keeps the product
    // from overflowing.
    const QWORD Needed = 3 + 2 * (QWORD)Max(Count, 0) * (QWORD)Max<long>(P.numComponent, 0);
    // A rewrite that does not fit where the recorded command was would be
    // cut short mid-list: the copy is then left as recorded.
    if (isDynamicIndex && baseDynamicIndexAddress && P.DynamicPrimitiveOffset >= 0 && Count > 0 &&
        Count <= 0xFFFF && FirstIndex >= 0 && P.DynamicPrimitiveOffset + Needed <= Copy->dlObjTransp.length)
    {
        GDSetCurrOffset((uint32_t)P.DynamicPrimitiveOffset);
        const WORD* const Indices = (const WORD*)baseDynamicIndexAddress + FirstIndex;
        // No format is added to the opcode, which selects format 0, the one used when a dynamic
        // draw is recorded.
        GDWrite_u8((BYTE)PrimitiveOf(PrimitiveType));
        GDWrite_u16((WORD)Count);
        for (INT v = 0; v < Count; v++)
            for (long c = 0; c < P.numComponent; c++)
                GDWrite_u16(Indices[v]);
    }
    return EndCopy(Copy);
}

/*-----------------------------------------------------------------------------
    Records.
-----------------------------------------------------------------------------*/

namespace
{
    // Material records by handle - 1; freed slots are reused.
    std::vector<GCNMaterialDL*> GMaterialDLs;
    std::vector<INT>            GFreeMaterialDLs;

    // Handles run from 1, so that 0 can mean none: handle 1 is slot 0. Null or a value beyond the
    // table gives -1.
    INT SlotOf(void* Handle)
    {
        const PTRINT H = (PTRINT)Handle;
        return H > 0 && H <= (PTRINT)GMaterialDLs.size() ? (INT)(H - 1) : -1;
    }
}

// Gives the slot freed last if there is one, and otherwise grows the table. A handle can therefore
// come to name another record after it is freed, so holders must drop it then.
INT GCN_NewMaterialDLHandle(GCNMaterialDL* Record)
{
    if (!Record)
        return 0;
    if (!GFreeMaterialDLs.empty())
    {
        const INT Slot = GFreeMaterialDLs.back();
        GFreeMaterialDLs.pop_back();
        GMaterialDLs[Slot] = Record;
        return Slot + 1;
    }
    // Handles are INT, so the table stops growing before slot + 1 could overflow.
    if (GMaterialDLs.size() >= 0x7FFFFFFF)
        return 0;
    GMaterialDLs.push_back(Record);
    return (INT)GMaterialDLs.size();
}

GCNMaterialDL* GCN_MaterialDLOf(void* Handle)
{
    const INT Slot = SlotOf(Handle);
    return Slot >= 0 ? GMaterialDLs[Slot] : nullptr;
}

void GCN_FreeMaterialDLHandle(void* Handle)
{
    const INT Slot = SlotOf(Handle);
    // An already empty slot is left alone. Listing it twice would give the same handle to two
    // records.
    if (Slot < 0 || !GMaterialDLs[Slot])
        return;
    GMaterialDLs[Slot] = nullptr;
    GFreeMaterialDLs.push_back(Slot);
}

// Frees everything the record owns: the matrix table, the properties and both lists. The table
// goes before the properties, because its pointer is stored in them.
void GCN_DestroyDisplayList(GCNDisplayList* Record)
{
    if (!Record)
        return;
    if (GCNDLPropertiesAndOffsets* const P = Record->offsetsArray)
    {
        if (P->TabUVTransform)
            appFree(P->TabUVTransform);
        appFree(P);
    }
    FreeList(Record->dlObj);
    FreeList(Record->dlObjTransp);
    // GD's current list is a member of the record, so neither pointer may outlive the memory freed
    // below.
    if (GCNDL_RI.currentDL == Record)
    {
        GDSetCurrent(nullptr);
        GCNDL_RI.currentDL = nullptr;
    }
    appFree(Record);
}

// One value is saved for all records, so a force must be undone by GCN_RestoreNumChans on the same
// record before the next force.
void GCN_ForceNumChans(void* Record, INT NumChans)
{
    GCNDLPropertiesAndOffsets* const P = ((GCNDisplayList*)Record)->offsetsArray;
    OldNumChans = P->numChans;
    P->numChans = NumChans;
}

void GCN_RestoreNumChans(void* Record)
{
    ((GCNDisplayList*)Record)->offsetsArray->numChans = OldNumChans;
}

// Gives the indices inside the recorded draw, where each vertex's index stands NumComponent times
// in a row. With 3 components, vertex 2 occupies words 6 to 8. NumComponent is filled in even when
// the result is null.
WORD* GCN_GetIndexBufferForStaticMeshSection(void* Record, long* NumComponent)
{
    GCNDisplayList* const DL = (GCNDisplayList*)Record;
    *NumComponent = DL->offsetsArray->numComponent;
    // Opcode and vertex count come first.
    if (DL->dlObjTransp.length < 3)
        return nullptr;
    return (WORD*)(DL->dlObjTransp.start + 3);
}

/*-----------------------------------------------------------------------------
    What the engine asks of the device's display lists.
-----------------------------------------------------------------------------*/

namespace
{
    void UseAltAddressHook() { GCNDL_RI.UseAltAddressForDisplayList(); }
    void UseStdAddressHook() { GCNDL_RI.UseStdAddressForDisplayList(); }

    // A map change: every material's lists go, each once, and are recorded
    // again when next drawn. A static mesh's section lists stay with their
    // sections: the mesh gave its indices to them and could not record them
    // again.
    void DestroyDisplayListsHook()
    {
        for (TObjectIterator<UMaterial> It; It; ++It)
            It->DestroyDL();
    }
}

void GCNInstallDisplayListHooks()
{
    GEngineHooks.UseAltAddressForDisplayList = UseAltAddressHook;
    GEngineHooks.UseStdAddressForDisplayList = UseStdAddressHook;
    GEngineHooks.DestroyDisplayLists = DestroyDisplayListsHook;
    GEngineHooks.ForceNumChans = GCN_ForceNumChans;
    GEngineHooks.RestoreNumChans = GCN_RestoreNumChans;
}

/*-----------------------------------------------------------------------------
    The render interface's display-list slots.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::CreateDisplayLists()
{
    isCreatingADL = 1;
}

void FGCNRenderInterface::EndCreateDisplayLists()
{
    isCreatingADL = 0;
}

void* FGCNRenderInterface::BeginDisplayList(INT bIsTransp)
{
    if (!isCreatingADL)
        return nullptr;
    GCNDisplayList* const Record = GCNDL_RI.BeginDisplayList(bIsTransp);
    // With the flag cleared, EndDisplayList ignores this failed recording, and a further
    // BeginDisplayList returns null until lists are being created again.
    if (!Record)
        isCreatingADL = 0;
    return Record;
}

void FGCNRenderInterface::EndDisplayList(void* displayList)
{
    // The flag must still be set here, so a list has to be ended before EndCreateDisplayLists is
    // called.
    if (isCreatingADL)
        GCNDL_RI.EndDisplayList((GCNDisplayList*)displayList);
}

// Replays a list. With bMatDL 0 the pointer is a geometry or plain record; otherwise it is a
// material handle, where 2 drops the last stage and bit 4 keeps an unlit list from being lit.
// Returns 0 when there is nothing usable to replay, and 1 otherwise.
INT FGCNRenderInterface::CallDisplayList(void* displayList, INT bMatDL)
{
    GCNDisplayList* DL = nullptr;
    INT StageCount = 0;
    if (bMatDL)
    {
        GCNMaterialDL* const Material = GCN_MaterialDLOf(displayList);
        if (!Material)
            return 0;
        DL = SavedLightmap ? Material->gcnLMDL : Material->gcnNoLMDL;
        if (!DL)
        {
            // This light-map state's list is recorded now, and applied.
            if (!Material->Material)
                return 0;
            // Recording may already be under way, so the flag is cleared afterwards only if this
            // call set it.
            const INT bWasCreating = isCreatingADL;
            CreateDisplayLists();
            SetMaterial(Material->Material, nullptr, nullptr, nullptr);
            if (!bWasCreating)
                EndCreateDisplayLists();
            return 1;
        }
        // Mode 2 leaves out the last stage (a fresnel stage); a list of no stage keeps none.
        StageCount = (BYTE)DL->offsetsArray->numTevStages;
        if (bMatDL == 2)
            StageCount = Max(StageCount - 1, 0);
    }
    else
        DL = (GCNDisplayList*)displayList;
    if (!DL || DL->dlType == DL_TYPE_INVALID)
        return 0;
    const GCNDLPropertiesAndOffsets& P = *DL->offsetsArray;

    if (DL->dlType == DL_TYPE_MATERIAL)
    {
        // A material's fog colour is only noted here. The next geometry list applies it, restores
        // the normal fog and clears the flag, so the material has to be replayed before its
        // geometry.
        bOverrideFogColor = P.bOverrideFogColor;
        if (P.bOverrideFogColor)
            OverriddenFogColor = P.OverriddenFogColor;
        if (P.FresnelColorInd != 0xFF)
            GXSetTevKColor((GXTevKColorID)(P.FresnelColorInd & 3), P.FresnelColor);
        PatchDL_TextureMatrices(this, DL);
        const GCNDisplayList* Replay = DL;
        // A list recorded lit drawn unlit: its stages read the lit colour,
        // which the draw's channel then gives as the material's white.
        bUnlitTakesLitList = P.bRecordedLit && !useStaticLighting && !HardwareLighting;
        // A list recorded unlit drawn lit: this frame's copy lights stage 0.
        if (P.TevStage0ForDiffuse != -1 && (useStaticLighting || HardwareLighting) && !(bMatDL & 4))
            if (GCNDisplayList* const Copy = CopyForFrame(DL, 0))
            {
                // Stage 0 is overwritten with texture times lit colour. The recorded list stays
                // unlit, so the next unlit draw can use it unchanged.
                GDSetCurrOffset((uint32_t)P.TevStage0ForDiffuse);
                GDSetTevColorCalc(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
                                  GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                GDSetTevAlphaCalcAndSwap(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO, GX_TEV_ADD,
                                         GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
                Replay = EndCopy(Copy);
            }
        const INT NumTex = Clamp(P.numTexStages, 0, 8);
        // The light map belongs to the surface and not to the material, so its stage takes the one
        // saved now and not the one seen while recording.
        for (INT i = 0; i < NumTex; i++)
            if (P.Textures[i])
                SetTexture(i, i == (INT)P.iLightMapStage ? SavedLightmap : P.Textures[i]);
        GXSetNumTexGens((uint8_t)NumTex);
        // GX takes 1 to 16 stages, so a count of zero is not passed on.
        if (StageCount)
            GXSetNumTevStages((uint8_t)StageCount);
        SetGXCullMode(P.cullMode == GX_CULL_ALL ? gxUserCullMode : P.cullMode);
        const INT NumTev = Clamp(P.numTevStages, 0, 16);
        for (INT i = 0; i < NumTev; i++)
            GXSetTevOrder((GXTevStageID)i, P.gxTevOrder[i].coord, P.gxTevOrder[i].map, P.gxTevOrder[i].color);
        // State still held back by GX is sent first, so that the list's own commands come after
        // it.
        GXFlush();
        if (Replay->dlObj.length)
            GXCallDisplayList(Replay->dlObj.start, Replay->dlObj.length);
        return 1;
    }

    const UBOOL bGeometry = DL->dlType == DL_TYPE_GEOMETRY;
    if (bGeometry)
    {
        if (bOverrideFogColor)
            GXSetFogColor(GXColor{ OverriddenFogColor.R, OverriddenFogColor.G, OverriddenFogColor.B,
                                   OverriddenFogColor.A });
        Mtx LocalToCamera;
        GCNToMtx(SavedLocalToCamera, LocalToCamera);
        GXLoadPosMtxImm(LocalToCamera, GX_PNMTX0);
        GXClearVtxDesc();
        // Depth is compared after texturing, so that pixels rejected by the alpha test do not
        // write depth.
        GXSetZCompLoc(GX_FALSE);
        // The count is read at each replay, which is how GCN_ForceNumChans takes effect without a
        // new recording.
        SetLighting(P.numChans);
    }
    GXFlush();
    if (DL->dlObj.length)
        GXCallDisplayList(DL->dlObj.start, DL->dlObj.length);
    if (bGeometry)
    {
        // The draw reads the arrays and descriptors set by the first list, so the two cannot
        // change places.
        GXFlush();
        if (DL->dlObjTransp.length)
            GXCallDisplayList(DL->dlObjTransp.start, DL->dlObjTransp.length);
        if (bOverrideFogColor)
        {
            GXSetFogColor(GXColor{ mFogColor.R, mFogColor.G, mFogColor.B, mFogColor.A });
            bOverrideFogColor = 0;
        }
    }
    return 1;
}

void FGCNRenderInterface::SetDL_FresnelColor(void* DisplayList, FColor Color)
{
    GCNMaterialDL* const Material = GCN_MaterialDLOf(DisplayList);
    if (!Material)
        return;
    if (!Material->gcnNoLMDL && Material->Material)
    {
        // The list without a light map is the one this colour goes into.
        FBaseTexture* const Lightmap = SavedLightmap;
        // Both interfaces must show no light map while SetMaterial records, or the other of the
        // material's two lists would be made. The light map is put back afterwards.
        SavedLightmap = GCNDL_RI.SavedLightmap = nullptr;
        const INT bWasCreating = isCreatingADL;
        CreateDisplayLists();
        SetMaterial(Material->Material, nullptr, nullptr, nullptr);
        if (!bWasCreating)
            EndCreateDisplayLists();
        SavedLightmap = GCNDL_RI.SavedLightmap = Lightmap;
    }
    // Both lists carry it, so that a fresnel list replayed with a light map loads it too.
    for (GCNDisplayList* DL : { Material->gcnNoLMDL, Material->gcnLMDL })
        if (DL)
            DL->offsetsArray->FresnelColor = GXColor{ Color.R, Color.G, Color.B, Color.A };
}

void FGCNRenderInterface::DestroyDisplayList(void* DisplayList)
{
    GCN_DestroyDisplayList((GCNDisplayList*)DisplayList);
}

void FGCNRenderInterface::DestroyMaterialDisplayList(void* DisplayList)
{
    GCNMaterialDL* const M = GCN_MaterialDLOf(DisplayList);
    if (!M)
        return;
    // The handle is released first, so that it no longer leads to a record whose parts are being
    // freed; M keeps the pointer for the rest.
    GCN_FreeMaterialDLHandle(DisplayList);
    GCN_DestroyDisplayList(M->gcnLMDL);
    GCN_DestroyDisplayList(M->gcnNoLMDL);
    appFree(M);
}

// Without a scratch buffer (a full vertex space) nothing is begun and the
// caller's following calls draw directly, as for BeginDisplayList.
void FGCNRenderInterface::BeginDisplayListTransp(void* dspList)
{
    isCreatingADL = 1;
    if (!GCNDL_RI.BeginAgain((GCNDisplayList*)dspList, 1))
        isCreatingADL = 0;
}

void FGCNRenderInterface::BeginDisplayListOpaque(void* dspList)
{
    isCreatingADL = 1;
    if (!GCNDL_RI.BeginAgain((GCNDisplayList*)dspList, 0))
        isCreatingADL = 0;
}

INT FGCNRenderInterface::IsDLTranspInitialized(void* DisplayList)
{
    // The answer is the byte length. It is 0 for a list never recorded and also for one dropped at
    // its end.
    return DisplayList ? (INT)((GCNDisplayList*)DisplayList)->dlObjTransp.length : 0;
}

INT FGCNRenderInterface::IsDLOpaqueInitialized(void* DisplayList)
{
    return DisplayList ? (INT)((GCNDisplayList*)DisplayList)->dlObj.length : 0;
}

void FGCNRenderInterface::SetMaterialSequence()
{
    // Marks the list being recorded so that CallDisplayList refuses it and returns 0.
    if (isCreatingADL && GCNDL_RI.currentDL)
        GCNDL_RI.currentDL->dlType = DL_TYPE_INVALID;
}

// Marks the lists without freeing them. Because they still exist, CallDisplayList returns 0 for
// them and does not record new ones; a light-map state that has no list yet is unaffected.
void FGCNRenderInterface::InvalidDisplayList(void* DisplayList)
{
    GCNMaterialDL* const M = GCN_MaterialDLOf(DisplayList);
    if (!M)
        return;
    if (M->gcnNoLMDL)
        M->gcnNoLMDL->dlType = DL_TYPE_INVALID;
    if (M->gcnLMDL)
        M->gcnLMDL->dlType = DL_TYPE_INVALID;
}
