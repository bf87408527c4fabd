/*=============================================================================
    StreamHeap.cpp: the texture streamer's best-fit heap and its in-place
    defragmentation.
=============================================================================*/
#include "CorePrivate.h"

#include <cstring>

namespace Streaming
{

// A further part when no free block fits and the maximum allows.
static constexpr DWORD HEAP_GROWTH_RATE = 0x100000;
// Every block, free or allocated, starts on a boundary that can hold a free
// block's header.
static constexpr DWORD MIN_ALIGNMENT = alignof(FHeap::SFreeBlockHeader);

// Works for powers of two alone: Align - 1 then masks the low bits. With Align 32, 100 becomes 131
// and the mask leaves 128. The sum and the mask are 64-bit, so a size close to MAXDWORD passes it
// instead of wrapping to a small number.
static QWORD RoundUp(QWORD Value, DWORD Align)
{
    return (Value + Align - 1) & ~(QWORD)(Align - 1);
}

// Skips at most Align - 1 bytes, so callers reserve Align bytes more than they mean to use.
static BYTE* AlignPointer(void* Ptr, DWORD Align)
{
    return (BYTE*)RoundUp((QWORD)(PTRINT)Ptr, Align);
}

// The pop must follow on every path, a failed allocation included, or later allocations would go
// to the wrong memory block.
void* FHeap::AllocateInFast(size_t Size)
{
    GMalloc->PushMemblock(SMemBlock::FastMem);
    void* Memory = appMalloc(Size, "FHeap");
    GMalloc->PopMemblock();
    return Memory;
}

// A failed call returns 0 before any member is written. A heap that exists must be destroyed
// first, because the record of its first part is overwritten here.
INT FHeap::bCreate(DWORD InitialSize, DWORD MaxSize, EHeapType Type, DWORD Alignment)
{
    if (Type < EHeapType_Normal || Type > EHeapType_NormalWithoutFreePlus)
        return 0;
    // A power of two, and wide enough for a free block's header.
    DWORD Align = MIN_ALIGNMENT;
    // Doubles up to the first power of two that covers the request: starting from 8, a request of
    // 20 ends at 32. The upper bound stops the shift before it could reach zero and loop for good.
    while (Align < Alignment && Align < 0x80000000u)
        Align <<= 1;
    const QWORD Initial = RoundUp(InitialSize > sizeof(SFreeBlockHeader) ? InitialSize : sizeof(SFreeBlockHeader), Align);
    const QWORD Max = RoundUp(MaxSize, Align);
    // Compared in 64 bits, since sizes are kept as DWORDs afterwards. A MaxSize of 0 stays 0,
    // which MayGrowFor reads as no limit.
    if (Initial + Align > MAXDWORD || Max > MAXDWORD)
        return 0;
    void* Memory = AllocateInFast((size_t)(Initial + Align));
    if (!Memory)
        return 0;

    // The part records the address as allocated, because appFree needs that one and not the
    // aligned one. Its size leaves out the alignment bytes.
    m_oFirstHeapPart = SPartHeader{ Memory, (DWORD)Initial, nullptr };
    m_pFirstFreeBlock = (SFreeBlockHeader*)AlignPointer(Memory, Align);
    m_pFirstFreeBlock->m_iBlockSize = (DWORD)Initial;
    m_pFirstFreeBlock->m_pNextFreeBlock = nullptr;
    m_pFirstAllocatedBlock = nullptr;

    // Indexed by heap type, which the range check at the top makes valid. Each size is rounded to
    // Align so that the payload behind the header is as aligned as the block itself.
    const DWORD HeaderSizes[] = {
        (DWORD)RoundUp(sizeof(SAllocatedBlockHeader), Align),
        (DWORD)RoundUp(offsetof(SAllocatedBlockHeader, m_iBlockSize), Align),   // links only
        0,
    };
    m_iAllocatedBlockHeaderSize = HeaderSizes[Type];
    m_iAllocatedBlockTotalExtraMemoryRequired = HeaderSizes[Type];
    m_iCurrentSize = (DWORD)Initial;
    m_iMaxSize = (DWORD)Max;
    m_iAlignmentBoundary = Align;
    m_eHeapType = Type;
    m_bIsAllocationAllowed = 1;
    m_iGrowthRate = HEAP_GROWTH_RATE;
    m_iFreeHeapTotalSize = (DWORD)Initial;
    m_stDefrag = SDefragInfo{};
    return 1;
}

// Every pointer the heap handed out dies here. A second call finds no first part and returns 0.
INT FHeap::bDestroy()
{
    if (!m_oFirstHeapPart.m_pMemoryReserved)
        return 0;
    // Added parts have a separately allocated record, freed after its link is read; the first
    // part's record is a member, so only its memory is freed.
    for (SPartHeader* Part = m_oFirstHeapPart.m_pNextHeapPart; Part;)
    {
        SPartHeader* Next = Part->m_pNextHeapPart;
        appFree(Part->m_pMemoryReserved);
        appFree(Part);
        Part = Next;
    }
    appFree(m_oFirstHeapPart.m_pMemoryReserved);
    m_oFirstHeapPart = SPartHeader{};
    m_pFirstFreeBlock = nullptr;
    m_pFirstAllocatedBlock = nullptr;
    m_bIsAllocationAllowed = 0;
    m_iCurrentSize = m_iFreeHeapTotalSize = 0;
    m_stDefrag = SDefragInfo{};
    return 1;
}

/*-----------------------------------------------------------------------------
    Allocation.
-----------------------------------------------------------------------------*/

// The link pointing to the smallest free block of at least Total bytes (the
// first of equals, in address order), or null.
FHeap::SFreeBlockHeader** FHeap::FindBestFit(DWORD Total)
{
    // Keeps the link rather than the block, so pAlloc can unhook or replace the block without
    // looking for its predecessor.
    SFreeBlockHeader** Best = nullptr;
    for (SFreeBlockHeader** Link = &m_pFirstFreeBlock; *Link; Link = &(*Link)->m_pNextFreeBlock)
        if ((*Link)->m_iBlockSize >= Total && (!Best || (*Link)->m_iBlockSize < (*Best)->m_iBlockSize))
            Best = Link;
    return Best;
}

// Refuses growth that could not satisfy the request anyway. With a maximum of 4 MiB and 3.5 MiB in
// use, a new part gets 512 KiB, so a Total of 600 KiB is turned down before any memory is taken.
UBOOL FHeap::MayGrowFor(DWORD Total) const
{
    if (m_iMaxSize == 0)
        return Total <= m_iGrowthRate;
    if (m_iCurrentSize >= m_iMaxSize)
        return 0;
    const DWORD Room = m_iMaxSize - m_iCurrentSize;
    return Total <= (m_iGrowthRate < Room ? m_iGrowthRate : Room);
}

// Takes the smallest block that fits, gives its tail back to the free list and returns the address
// just past the header. Info, when given, is filled even if no block is found afterwards.
void* FHeap::pAlloc(DWORD Size, SAllocInfo* Info)
{
    if (!m_bIsAllocationAllowed)
        return nullptr;
    const DWORD Extra = m_iAllocatedBlockTotalExtraMemoryRequired;
    const QWORD Needed = (QWORD)Size + Extra;
    const QWORD Total64 = RoundUp(Needed, m_iAlignmentBoundary);
    if (Total64 > MAXDWORD)
        return nullptr;
    const DWORD Total = (DWORD)Total64;
    if (Info)
    {
        Info->m_iExtraSize = Extra;
        Info->m_iRoundingSize = (DWORD)(Total64 - Needed);
    }

    SFreeBlockHeader** Link = FindBestFit(Total);
    // Grows at most once per call; MayGrowFor has checked that the new part can hold Total.
    if (!Link && MayGrowFor(Total) && bAddNewPartInHeap())
        Link = FindBestFit(Total);
    if (!Link)
        return nullptr;

    SFreeBlockHeader* Block = *Link;
    DWORD Payload = Total - Extra;
    const DWORD Rest = Block->m_iBlockSize - Total;
    // With a 32-byte header and 32-byte alignment, Size 100 needs 132 and Total is 160. A 256-byte
    // block leaves 96, enough for a block of its own (64 or more). A 192-byte block leaves 32, so
    // the payload grows from 128 to 160 and nothing returns to the list.
    if (Rest < sizeof(SFreeBlockHeader) || Rest < Extra + m_iAlignmentBoundary)
    {
        Payload += Rest;                        // too small to stand alone: the block takes it
        *Link = Block->m_pNextFreeBlock;
    }
    else
    {
        // The rest lies inside the range of the block it replaces, so taking over its link keeps
        // the list in address order.
        SFreeBlockHeader* RestBlock = (SFreeBlockHeader*)((BYTE*)Block + Total);
        RestBlock->m_iBlockSize = Rest;
        RestBlock->m_pNextFreeBlock = Block->m_pNextFreeBlock;
        *Link = RestBlock;
    }
    // Must come after the free list is updated: the allocated header is written over the free
    // block's own size and link.
    vConstructAllocatedBlock(Block, Payload);
    m_iFreeHeapTotalSize -= Payload + Extra;
    return (BYTE*)Block + m_iAllocatedBlockHeaderSize;
}

// Pushes the block at the head of the list, which therefore runs from latest to earliest and not
// by address. The stored size excludes the header; bFree adds it back.
void FHeap::vConstructAllocatedBlock(void* Block, DWORD PayloadSize)
{
    if (m_eHeapType == EHeapType_NormalWithoutFreePlus)
        return;
    SAllocatedBlockHeader* Header = (SAllocatedBlockHeader*)Block;
    // The type without free keeps the two links only: its header ends there.
    if (m_eHeapType == EHeapType_Normal)
        Header->m_iBlockSize = PayloadSize;
    Header->m_pPreviousAllocatedBlock = nullptr;
    Header->m_pNextAllocatedBlock = m_pFirstAllocatedBlock;
    if (m_pFirstAllocatedBlock)
        m_pFirstAllocatedBlock->m_pPreviousAllocatedBlock = Header;
    m_pFirstAllocatedBlock = Header;
}

INT FHeap::bAddNewPartInHeap()
{
    if (m_iMaxSize != 0 && m_iCurrentSize >= m_iMaxSize)
        return 0;
    const DWORD Room = m_iMaxSize ? m_iMaxSize - m_iCurrentSize : m_iGrowthRate;
    const DWORD PartSize = m_iGrowthRate < Room ? m_iGrowthRate : Room;
    if (PartSize < sizeof(SFreeBlockHeader))
        return 0;
    SPartHeader* Part = (SPartHeader*)AllocateInFast(sizeof(SPartHeader));
    if (!Part)
        return 0;
    // At most Align - 1 of the Align extra bytes go to alignment, so a part's blocks end short of
    // its reservation. Blocks of two parts hence never touch, and the free list cannot merge
    // across parts.
    void* Memory = AllocateInFast((size_t)PartSize + m_iAlignmentBoundary);
    if (!Memory)
    {
        appFree(Part);
        return 0;
    }
    SFreeBlockHeader* Block = (SFreeBlockHeader*)AlignPointer(Memory, m_iAlignmentBoundary);
    Block->m_iBlockSize = PartSize;
    vInsertFreeBlockInList(Block);

    *Part = SPartHeader{ Memory, PartSize, m_oFirstHeapPart.m_pNextHeapPart };
    m_oFirstHeapPart.m_pNextHeapPart = Part;
    m_iCurrentSize += PartSize;
    m_iFreeHeapTotalSize += PartSize;
    return 1;
}

/*-----------------------------------------------------------------------------
    Freeing.
-----------------------------------------------------------------------------*/

// The allocated list is short (one block per loaded zone), so a pointer is
// checked against it before its header is trusted.
UBOOL FHeap::IsAllocatedBlock(const SAllocatedBlockHeader* Block) const
{
    for (const SAllocatedBlockHeader* It = m_pFirstAllocatedBlock; It; It = It->m_pNextAllocatedBlock)
        if (It == Block)
            return 1;
    return 0;
}

// Returns 0 for null, for a pointer the heap does not hold and for a second free, since the block
// has left the list by then. Other heap types store no block size, so they cannot free.
INT FHeap::bFree(void* Pointer)
{
    if (!m_bIsAllocationAllowed || m_eHeapType != EHeapType_Normal || !m_pFirstAllocatedBlock || !Pointer)
        return 0;
    SAllocatedBlockHeader* Block = (SAllocatedBlockHeader*)((BYTE*)Pointer - m_iAllocatedBlockHeaderSize);
    if (!IsAllocatedBlock(Block))
        return 0;
    if (Block->m_pPreviousAllocatedBlock)
        Block->m_pPreviousAllocatedBlock->m_pNextAllocatedBlock = Block->m_pNextAllocatedBlock;
    else
        m_pFirstAllocatedBlock = Block->m_pNextAllocatedBlock;
    if (Block->m_pNextAllocatedBlock)
        Block->m_pNextAllocatedBlock->m_pPreviousAllocatedBlock = Block->m_pPreviousAllocatedBlock;

    // Read before the free header is written, because both headers share the same bytes.
    const DWORD Size = Block->m_iBlockSize + m_iAllocatedBlockTotalExtraMemoryRequired;
    m_iFreeHeapTotalSize += Size;
    SFreeBlockHeader* Free = (SFreeBlockHeader*)Block;
    Free->m_iBlockSize = Size;
    vInsertFreeBlockInList(Free);
    return 1;
}

// Keeps the list in address order, which the merging and the defragmentation depend on. The caller
// must have set the block's size.
void FHeap::vInsertFreeBlockInList(SFreeBlockHeader* Block)
{
    SFreeBlockHeader* Prev = nullptr;
    SFreeBlockHeader* Next = m_pFirstFreeBlock;
    while (Next && Next < Block)
    {
        Prev = Next;
        Next = Next->m_pNextFreeBlock;
    }
    Block->m_pNextFreeBlock = Next;
    if (Prev)
        Prev->m_pNextFreeBlock = Block;
    else
        m_pFirstFreeBlock = Block;

    // Merging with the next block comes first so that a block filling a gap joins all three. With
    // free ranges 0-64 and 160-256, inserting 64-160 first gives 64-256, then 0-256.
    if (Next && (BYTE*)Block + Block->m_iBlockSize == (BYTE*)Next)
    {
        Block->m_iBlockSize += Next->m_iBlockSize;
        Block->m_pNextFreeBlock = Next->m_pNextFreeBlock;
    }
    if (Prev && (BYTE*)Prev + Prev->m_iBlockSize == (BYTE*)Block)
    {
        Prev->m_iBlockSize += Block->m_iBlockSize;
        Prev->m_pNextFreeBlock = Block->m_pNextFreeBlock;
    }
}

// Sizes count header bytes too, so a request of exactly LargestFree does not fit in a heap type
// that has headers.
void FHeap::vGetFreeSpaceInfos(DWORD& NbFreeBlocks, DWORD& TotalFree, DWORD& LargestFree)
{
    NbFreeBlocks = TotalFree = LargestFree = 0;
    for (const SFreeBlockHeader* Block = m_pFirstFreeBlock; Block; Block = Block->m_pNextFreeBlock)
    {
        NbFreeBlocks++;
        TotalFree += Block->m_iBlockSize;
        if (Block->m_iBlockSize > LargestFree)
            LargestFree = Block->m_iBlockSize;
    }
}

/*-----------------------------------------------------------------------------
    Defragmentation.
-----------------------------------------------------------------------------*/

// The allocated block that begins where the current free block ends: the
// next to move. Null ends the sequence.
void* FHeap::FindBlockToMove()
{
    m_stDefrag.m_pAllocated = nullptr;
    const SFreeBlockHeader* Free = m_stDefrag.m_pLastFreeP ? *m_stDefrag.m_pLastFreeP : nullptr;
    if (!Free)
    {
        m_stDefrag.m_pLastFreeP = nullptr;
        return nullptr;
    }
    // Touching free blocks are merged, so what follows a hole is either an allocated block or the
    // end of the part. The allocated list is not sorted by address, hence the full search.
    const BYTE* End = (const BYTE*)Free + Free->m_iBlockSize;
    for (SAllocatedBlockHeader* Block = m_pFirstAllocatedBlock; Block; Block = Block->m_pNextAllocatedBlock)
        if ((const BYTE*)Block == End)
        {
            m_stDefrag.m_pAllocated = Block;
            return (BYTE*)Block + m_iAllocatedBlockHeaderSize;
        }
    // The hole stays current, so pDefragAndNext with Move false can still step past it to the next
    // one.
    return nullptr;
}

void* FHeap::pDefragBegin()
{
    if (m_eHeapType != EHeapType_Normal || !m_bIsAllocationAllowed)
        return nullptr;
    m_stDefrag.m_pLastFreeP = &m_pFirstFreeBlock;
    return FindBlockToMove();
}

// Swaps the current hole with the block behind it and returns the next block to move. With a
// 64-byte hole at 0 and a 160-byte block at 64, the block goes to 0 and the hole to 160.
// RelocatedAddress is written on a move alone.
void* FHeap::pDefragAndNext(bool Move, void** RelocatedAddress)
{
    if (m_eHeapType != EHeapType_Normal || !m_stDefrag.m_pLastFreeP || !*m_stDefrag.m_pLastFreeP)
        return nullptr;
    SFreeBlockHeader* const Free = *m_stDefrag.m_pLastFreeP;
    SAllocatedBlockHeader* const Block = m_stDefrag.m_pAllocated;
    if (!Move)
    {
        // Leave the block; the next hole becomes the current one.
        m_stDefrag.m_pLastFreeP = &Free->m_pNextFreeBlock;
        return FindBlockToMove();
    }
    if (!Block)
        return nullptr;

    // Size and link are taken now, because the move overwrites the hole's header.
    const DWORD FreeSize = Free->m_iBlockSize;
    SFreeBlockHeader* const After = Free->m_pNextFreeBlock;
    const DWORD BlockBytes = (DWORD)RoundUp((QWORD)Block->m_iBlockSize + m_iAllocatedBlockTotalExtraMemoryRequired, m_iAlignmentBoundary);
    SAllocatedBlockHeader* const Moved = (SAllocatedBlockHeader*)Free;

    // The neighbours are redirected while the block's links can still be read at the old place;
    // its own links travel with the copy.
    if (Block->m_pPreviousAllocatedBlock)
        Block->m_pPreviousAllocatedBlock->m_pNextAllocatedBlock = Moved;
    else
        m_pFirstAllocatedBlock = Moved;
    if (Block->m_pNextAllocatedBlock)
        Block->m_pNextAllocatedBlock->m_pPreviousAllocatedBlock = Moved;
    memmove(Moved, Block, BlockBytes);               // the ranges may overlap

    // The hole now follows the moved block, and may reach the next hole.
    SFreeBlockHeader* const Hole = (SFreeBlockHeader*)((BYTE*)Moved + BlockBytes);
    // Written after the move, since this header can land on bytes the block occupied before. The
    // total of free bytes does not change.
    Hole->m_iBlockSize = FreeSize;
    Hole->m_pNextFreeBlock = After;
    if (After && (BYTE*)Hole + FreeSize == (BYTE*)After)
    {
        Hole->m_iBlockSize += After->m_iBlockSize;
        Hole->m_pNextFreeBlock = After->m_pNextFreeBlock;
    }
    *m_stDefrag.m_pLastFreeP = Hole;
    if (RelocatedAddress)
        *RelocatedAddress = (BYTE*)Moved + m_iAllocatedBlockHeaderSize;
    // The link lies in the list head or in an earlier hole, neither of which moved, so the search
    // goes on from the same link with the hole at its new place.
    return FindBlockToMove();
}

} // namespace Streaming
