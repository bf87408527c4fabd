/*=============================================================================
    MemStack.cpp: memory-stack chunks and the memory-counting visitor.
=============================================================================*/
#include "CorePrivate.h"

// Hands out memory in stack order from linked chunks and, separately, adds up the memory that
// objects report. Top and End bound the free part of the chunk at TopChunk; PushInNewChunk starts
// another through AllocateNewChunk, which tries the released chunks before the heap. FreeChunks
// only moves chunks to that released list, and ReleaseUnusedChunk gives them back to the heap. The
// counter gathers sizes as bits, rounds them into the current object's size and adds that to the
// totals at the outermost EndUObject.
FMemStack GMem;
// Static, so a chunk that one stack releases can serve another.
FMemStack::FTaggedMemory* FMemStack::UnusedChunks = nullptr;

static const size_t ChunkHeader = sizeof(FMemStack::FTaggedMemory);

/*-----------------------------------------------------------------------------
    FMemStack.
-----------------------------------------------------------------------------*/

void FMemStack::Init(INT InDefaultChunkSize)
{
    // With a size of zero or less, a new chunk is only as large as its request needs. The pointers
    // are then cleared without freeing, so the stack must hold no chunks here.
    DefaultChunkSize = InDefaultChunkSize > 0 ? (DWORD)InDefaultChunkSize : 0;
    Top = End = nullptr;
    TopChunk = nullptr;
}

void FMemStack::Exit()
{
    ReleaseUnusedChunk();
}

void FMemStack::ReleaseUnusedChunk()
{
    while (FTaggedMemory* Chunk = UnusedChunks)
    {
        // Next must be read before the chunk holding it is freed.
        UnusedChunks = Chunk->Next;
        appFree(Chunk);
    }
}

// A released chunk of at least MinSize data bytes, unlinked; null when none.
static FMemStack::FTaggedMemory* TakeUnusedChunk(size_t MinSize)
{
    for (FMemStack::FTaggedMemory** Link = &FMemStack::UnusedChunks; *Link; Link = &(*Link)->Next)
    {
        FMemStack::FTaggedMemory* Chunk = *Link;
        if (Chunk->DataSize >= MinSize)
        {
            *Link = Chunk->Next;
            return Chunk;
        }
    }
    return nullptr;
}

BYTE* FMemStack::AllocateNewChunk(size_t MinSize)
{
    FTaggedMemory* Chunk = TakeUnusedChunk(MinSize);
    if (!Chunk)
    {
        // The default size includes the header. With a default of 65536 and a 16-byte header, a
        // request for 100 bytes gets 65520 data bytes and one for 70000 gets 70000.
        const size_t DefaultData = DefaultChunkSize > ChunkHeader ? DefaultChunkSize - ChunkHeader : 0;
        const size_t DataSize = MinSize > DefaultData ? MinSize : DefaultData;
        // DataSize is stored as a DWORD, and the sum with the header must fit one too.
        if (DataSize > (size_t)MAXDWORD - ChunkHeader)
        {
            GError->Logf("FMemStack: a chunk of %llu bytes is too large", (unsigned long long)DataSize);
            return nullptr;
        }
        Chunk = (FTaggedMemory*)appMalloc(DataSize + ChunkHeader, "MemChunk");
        if (!Chunk)
        {
            GError->Logf("FMemStack: out of memory for a chunk of %llu bytes", (unsigned long long)(DataSize + ChunkHeader));
            return nullptr;
        }
        Chunk->DataSize = (DWORD)DataSize;
    }
    Chunk->Next = TopChunk;
    TopChunk = Chunk;
    Top = Chunk->Data();
    End = Top + Chunk->DataSize;
    return Top;
}

BYTE* FMemStack::PushInNewChunk(size_t AllocSize, size_t Align)
{
    // Room for the worst alignment step, so the block always fits the chunk.
    if (AllocSize > (size_t)MAXDWORD - Align || !AllocateNewChunk(AllocSize + Align))
        return nullptr;
    // Rounds up by mask, which needs a power of two: Top 0x1004 aligned to 16 gives 0x1010.
    BYTE* Result = (BYTE*)(((PTRINT)Top + Align - 1) & ~(PTRINT)(Align - 1));
    Top = Result + AllocSize;
    return Result;
}

void FMemStack::FreeChunks(FTaggedMemory* NewTopChunk)
{
    // NewTopChunk must be in this stack's list, or null to release every chunk.
    while (TopChunk != NewTopChunk)
    {
        FTaggedMemory* Chunk = TopChunk;
        TopChunk = Chunk->Next;
        Chunk->Next = UnusedChunks;
        UnusedChunks = Chunk;
    }
    if (!TopChunk)
    {
        Top = End = nullptr;
        return;
    }
    // Top returns to the start of the chunk, not to where it stood when the chunk was left.
    Top = TopChunk->Data();
    End = Top + TopChunk->DataSize;
}

static void* NewFromStack(size_t Size, FMemStack& Mem, INT Count, INT Align)
{
    // Align & (Align - 1) is zero only for powers of two: 12 & 11 leaves 8 and is refused. Testing
    // Count first avoids dividing by zero.
    if (Count < 0 || Align <= 0 || (Align & (Align - 1)) || (Count && Size > (size_t)MAXINT / (size_t)Count))
    {
        GError->Logf("FMemStack: bad request of %d x %llu bytes aligned to %d", Count, (unsigned long long)Size, Align);
        return nullptr;
    }
    return Mem.PushBytes(Size * (size_t)Count, (size_t)Align);
}

void* operator new(size_t Size, FMemStack& Mem, INT Count, INT Align)
{
    return NewFromStack(Size, Mem, Count, Align);
}

void* operator new[](size_t Size, FMemStack& Mem, INT Count, INT Align)
{
    return NewFromStack(Size, Mem, Count, Align);
}

/*-----------------------------------------------------------------------------
    FCountMem.
-----------------------------------------------------------------------------*/

void FCountMem::Reset()
{
    iTotalSize = 0;
    iObjectSize = 0;
    iObjectFArrayLostMemory = 0;
    iCurrentSizeInBits = 0;
    iTotalFArrayLostMemory = 0;
    pCurrentObject = nullptr;
    szCategory = nullptr;
    iLevel = 0;
    iObjectLevel = 0;
}

void FCountMem::Align()
{
    // Rounds up twice: 9 bits become 2 bytes, then 4.
    const QWORD Bytes = (iCurrentSizeInBits + 7) / 8;
    iObjectSize += (DWORD)((Bytes + 3) & ~(QWORD)3);
    iCurrentSizeInBits = 0;
}

void FCountMem::Add(size_t Bytes)
{
    // Smaller additions pack into the running bit count.
    if (Bytes >= 4)
        Align();
    iCurrentSizeInBits += (QWORD)Bytes * 8;
}

void FCountMem::AddInBits(size_t Bits)
{
    iCurrentSizeInBits += Bits;
}

void FCountMem::AddFArrayLostMemory(size_t Bytes)
{
    iObjectFArrayLostMemory += (DWORD)Bytes;
}

void FCountMem::BeginUObject(UObject* Object, const char* Category)
{
    iObjectLevel++;
    if (Object != pCurrentObject)
    {
        Align();
        pCurrentObject = Object;
    }
    if (!szCategory || iObjectLevel == 1)
        szCategory = Category;
}

void FCountMem::EndUObject(bool)
{
    // Nested objects count towards the outermost one.
    if (--iObjectLevel != 0)
        return;
    iTotalSize += GetObjectSize();
    iTotalFArrayLostMemory += iObjectFArrayLostMemory;
    iObjectSize = 0;
    iObjectFArrayLostMemory = 0;
    pCurrentObject = nullptr;
}

DWORD FCountMem::GetObjectSize()
{
    // Reading the size also closes the running bits: two one-byte additions count 4 bytes
    // together, but 8 with this call between them.
    Align();
    return iObjectSize;
}

DWORD FCountMem::GetTotalSize()
{
    return iTotalSize + GetObjectSize();
}

DWORD FCountMem::GetFArrayLostMemoryTotalSize()
{
    return iTotalFArrayLostMemory + iObjectFArrayLostMemory;
}
