/*=============================================================================
    StreamHeap.h: the texture streamer's heap, a small best-fit heap over
    memory taken from GMalloc's Fast block.

    - Blocks are handed out best-fit from a free list kept in address order;
      a freed block merges with the free blocks it touches, so free blocks
      never touch. Every block is a multiple of the alignment and starts on it.
    - A normal heap keeps a header in front of every allocated block (its
      size and the links of the allocated list, most recent first); the
      header size is that record's size on this host rounded up to the
      alignment. The other two types keep less and cannot free.
    - When no block fits, the heap may grow by a further part (1 MiB, or what
      is left below the maximum); parts are never given back before bDestroy.
    - Defragmentation moves allocated blocks down over the free space one at
      a time: pDefragBegin names the first block to move, each
      pDefragAndNext(true, &Moved) moves it and names the next. Between the
      calls the caller updates every reference to the moved block; nothing
      may be allocated or freed until the sequence ends (null).
=============================================================================*/
#pragma once

#include "CoreTypes.h"

namespace Streaming
{

enum EHeapType
{
    EHeapType_Normal                = 0,
    EHeapType_NormalWithoutFree     = 1,
    EHeapType_NormalWithoutFreePlus = 2,
};

class FHeap
{
public:
    struct SFreeBlockHeader
    {
        DWORD             m_iBlockSize;      // the whole block, this header included
        SFreeBlockHeader* m_pNextFreeBlock;
    };

    struct SAllocatedBlockHeader
    {
        SAllocatedBlockHeader* m_pNextAllocatedBlock;
        SAllocatedBlockHeader* m_pPreviousAllocatedBlock;
        DWORD                  m_iBlockSize;  // bytes usable after the header
    };

    struct SPartHeader
    {
        void*        m_pMemoryReserved;       // what GMalloc returned
        DWORD        m_iPartSize;
        SPartHeader* m_pNextHeapPart;
    };

    struct SDefragInfo
    {
        SAllocatedBlockHeader* m_pAllocated;  // the block to move next
        SFreeBlockHeader**     m_pLastFreeP;  // the link to the current free block
    };

    struct SAllocInfo
    {
        DWORD m_iExtraSize;      // bytes each block costs besides its payload
        DWORD m_iRoundingSize;   // bytes added by rounding the request up
    };

    DWORD             m_iCurrentSize = 0;
    DWORD             m_iMaxSize = 0;              // 0: no limit
    DWORD             m_iAlignmentBoundary = 0;
    BYTE              m_bIsAllocationAllowed = 0;
    DWORD             m_iGrowthRate = 0;
    DWORD             m_iAllocatedBlockHeaderSize = 0;
    DWORD             m_iAllocatedBlockTotalExtraMemoryRequired = 0;
    EHeapType         m_eHeapType = EHeapType_Normal;
    SFreeBlockHeader* m_pFirstFreeBlock = nullptr;
    SAllocatedBlockHeader* m_pFirstAllocatedBlock = nullptr;
    SPartHeader       m_oFirstHeapPart = {};
    DWORD             m_iFreeHeapTotalSize = 0;
    SDefragInfo       m_stDefrag = {};

    FHeap() {}
    FHeap(const FHeap&) = delete;
    FHeap& operator=(const FHeap&) = delete;

    // 1 when built; 0 when the memory cannot be had (nothing changes then).
    INT   bCreate(DWORD InitialSize, DWORD MaxSize, EHeapType Type, DWORD Alignment);
    // Gives every part back to GMalloc; 1 when there was a heap to destroy.
    INT   bDestroy();
    void* pAlloc(DWORD Size, SAllocInfo* Info = nullptr);
    // 1 when freed; 0 for null, a heap that cannot free, or a pointer that is
    // not a block this heap handed out.
    INT   bFree(void* Pointer);
    void  vGetFreeSpaceInfos(DWORD& NbFreeBlocks, DWORD& TotalFree, DWORD& LargestFree);
    void* pDefragBegin();
    void* pDefragAndNext(bool Move, void** RelocatedAddress);

    INT   bAddNewPartInHeap();
    void  vConstructAllocatedBlock(void* Block, DWORD PayloadSize);
    void  vInsertFreeBlockInList(SFreeBlockHeader* Block);

private:
    SFreeBlockHeader** FindBestFit(DWORD Total);
    UBOOL MayGrowFor(DWORD Total) const;
    void* FindBlockToMove();
    void* AllocateInFast(size_t Size);
    UBOOL IsAllocatedBlock(const SAllocatedBlockHeader* Block) const;
};

} // namespace Streaming
