/*=============================================================================
    MallocAnsi.cpp: the host-heap allocator that serves until the console's
    allocator over memory spaces is in place.
=============================================================================*/
#include "CorePrivate.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // In front of every heap allocation: what Free and Realloc need to know.
    struct FHeapHeader
    {
        QWORD Size;       // bytes asked for
        DWORD Offset;     // from the C library's pointer to the caller's
        INT   Block;      // the block the allocation is counted in
    };
    static_assert(sizeof(FHeapHeader) == 16, "keeps results 16-aligned");

    FHeapHeader* HeaderOf(const void* Ptr)
    {
        return (FHeapHeader*)((BYTE*)Ptr - sizeof(FHeapHeader));
    }
}

void FMallocAnsi::Init()
{
    NameBlocks();
    FMalloc::Init();
    if (!CriticalSection)
        CriticalSection = new FCriticalSection;
}

/*-----------------------------------------------------------------------------
    Bookkeeping.
-----------------------------------------------------------------------------*/

SBlock* FMallocAnsi::PoolBlockOf(const void* Ptr)
{
    for (INT i = 0; i < m_iNbBlocks; i++)
        if (m_aBlock[i].m_oPoolList.Contains(Ptr))
            return &m_aBlock[i];
    return nullptr;
}

INT FMallocAnsi::BlockOf(const void* Ptr)
{
    FMallocLock Guard(CriticalSection);
    if (SBlock* Block = PoolBlockOf(Ptr))
        return (INT)(Block - m_aBlock);
    return HeaderOf(Ptr)->Block;
}

/*-----------------------------------------------------------------------------
    Allocation and release; callers hold the lock.
-----------------------------------------------------------------------------*/

// A pool slot of the block when no alignment is forced and one is free, else
// the heap; Align 0 means the heap's own 16.
void* FMallocAnsi::AllocateIn(INT Block, size_t Size, size_t Align)
{
    if (!Align)
    {
        if (FMallocPool* Pool = m_aBlock[Block].m_oPoolList.FindPoolForSize(Size))
        {
            if (void* Slot = FMallocPoolList::TakeSlot(Pool))
            {
                m_aBlock[Block].CountIn(Pool->m_iAllocSize);
                return Slot;
            }
        }
    }
    const size_t Extra = Align > sizeof(FHeapHeader) ? Align : 0;
    if (Size > ((size_t)MAXINT) - sizeof(FHeapHeader) - Extra)
        return nullptr;
    BYTE* Raw = (BYTE*)std::malloc(Size + sizeof(FHeapHeader) + Extra);
    if (!Raw)
        return nullptr;
    BYTE* User = Raw + sizeof(FHeapHeader);
    if (Extra)
        User = (BYTE*)(((PTRINT)User + Align - 1) & ~(PTRINT)(Align - 1));
    FHeapHeader* Header = HeaderOf(User);
    Header->Size = Size;
    Header->Offset = (DWORD)(User - Raw);
    Header->Block = Block;
    m_aBlock[Block].CountIn((DWORD)Size);
    return User;
}

void FMallocAnsi::Release(void* Ptr)
{
    if (SBlock* Block = PoolBlockOf(Ptr))
    {
        FMallocPool* Pool = Block->m_oPoolList.FindPoolOf(Ptr);
        Block->CountOut(Pool->m_iAllocSize);
        FMallocPoolList::GiveSlot(Pool, Ptr);
        return;
    }
    FHeapHeader* Header = HeaderOf(Ptr);
    m_aBlock[Header->Block].CountOut((DWORD)Header->Size);
    std::free((BYTE*)Ptr - Header->Offset);
}

// A heap allocation growing or shrinking outside the pools: the C library
// moves it when it must.
void* FMallocAnsi::ResizeHeap(void* Ptr, size_t NewSize)
{
    if (NewSize > ((size_t)MAXINT) - sizeof(FHeapHeader))
        return nullptr;
    FHeapHeader* Header = HeaderOf(Ptr);
    const INT Block = Header->Block;
    const size_t OldSize = (size_t)Header->Size;
    BYTE* Raw = (BYTE*)std::realloc(Header, NewSize + sizeof(FHeapHeader));
    if (!Raw)
        return nullptr;
    NbReallocsPerFrame++;
    Header = (FHeapHeader*)Raw;
    Header->Size = NewSize;
    m_aBlock[Block].CountOut((DWORD)OldSize);
    m_aBlock[Block].CountIn((DWORD)NewSize);
    return Raw + sizeof(FHeapHeader);
}

/*-----------------------------------------------------------------------------
    The allocator's operations.
-----------------------------------------------------------------------------*/

void* FMallocAnsi::Malloc(size_t Size, const char* Tag, void* Caller)
{
    FMallocLock Guard(CriticalSection);
    NbMallocsPerFrame++;
    return AllocateIn(CurrentBlockIndex(), Size, (size_t)CurrentAlignment());
}

void* FMallocAnsi::MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller)
{
    if (Align & (Align - 1))
        return nullptr;
    FMallocLock Guard(CriticalSection);
    NbMallocsPerFrame++;
    // Always the heap: an explicit alignment, even 0, never takes a pool slot.
    const size_t HeapAlign = Align > MALLOC_POOL_SLOT_ALIGN ? Align : MALLOC_POOL_SLOT_ALIGN;
    return AllocateIn(CurrentBlockIndex(), Size, HeapAlign);
}

void FMallocAnsi::Free(void* Ptr)
{
    if (!Ptr)
        return;
    FMallocLock Guard(CriticalSection);
    NbFreesPerFrame++;
    Release(Ptr);
}

void* FMallocAnsi::Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller)
{
    FMallocLock Guard(CriticalSection);
    const size_t Align = (size_t)CurrentAlignment();
    if (!Ptr)
    {
        if (!NewSize)
            return nullptr;
        NbMallocsPerFrame++;
        return AllocateIn(CurrentBlockIndex(), NewSize, Align);
    }

    // A reallocation stays in the block of the old memory.
    SBlock* const PoolBlock = PoolBlockOf(Ptr);
    FMallocPool* const OldPool = PoolBlock ? PoolBlock->m_oPoolList.FindPoolOf(Ptr) : nullptr;
    const INT Block = PoolBlock ? (INT)(PoolBlock - m_aBlock) : HeaderOf(Ptr)->Block;
    const size_t OldSize = OldPool ? OldPool->m_iAllocSize : (size_t)HeaderOf(Ptr)->Size;
    FMallocPool* const NewPool = Align ? nullptr : m_aBlock[Block].m_oPoolList.FindPoolForSize(NewSize);

    if (NewSize && FitsInPlace(Ptr, OldSize, NewSize, NewPool, Align))
    {
        NbReallocsSameSizePerFrame++;
        return Ptr;
    }

    if (NewSize && !Align && !NewPool && !OldPool && HeaderOf(Ptr)->Offset == sizeof(FHeapHeader))
        return ResizeHeap(Ptr, NewSize);

    void* Result = nullptr;
    if (NewSize)
    {
        NbMallocsPerFrame++;
        Result = AllocateIn(Block, NewSize, Align);
        if (!Result)
            return nullptr;     // the old memory stays valid
        std::memcpy(Result, Ptr, NewSize < OldSize ? NewSize : OldSize);
    }
    NbFreesPerFrame++;
    Release(Ptr);
    return Result;
}
