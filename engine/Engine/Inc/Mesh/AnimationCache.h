/*=============================================================================
    AnimationCache.h: the fixed area that decompressed motion chunks live in.

    The area is split into a binary tree of blocks whose headers sit at the
    start of their own blocks. A leaf is free or lent to one motion chunk;
    a node's two sons tile the rest of its block. Free space is found by
    following the largest free sizes down from the root; when nothing fits,
    the least recently used chunks (by the use dates kept in every header)
    lose their buffers. Headers hold 32-bit offsets into the area, never
    pointers, so a header is 28 bytes on every host; the chunk that
    occupies a leaf is named by a slot of a table beside the area.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "MotionChunk.h"

struct AnimationBlockInfo
{
    enum : DWORD
    {
        BLOCK_Leaf     = 0x1,
        BLOCK_Occupied = 0x2,
        DATE_Never     = 0x7FFFFFFF,    // earliest date of a block never used
        LINK_None      = 0xFFFFFFFF,
    };

    DWORD m_iFlags;
    INT   m_iSize;                      // the whole block, header included
    INT   m_iMaxFreeSize;
    DWORD m_iMaxLastUsed;
    DWORD m_iMinLastUsed;
    DWORD m_poFather;                   // offset of the father's header in the area
    DWORD m_poAssociatedObject;         // occupant slot of an occupied leaf

    // The root while the cache exists; the occupants of occupied leaves.
    static AnimationBlockInfo* ms_poFirstBlock;
    static MotionChunk**       ms_ppoOccupants;

    bool bIsLeaf() const { return m_iFlags & BLOCK_Leaf; }
    bool bIsOccupied() const { return (m_iFlags & (BLOCK_Leaf | BLOCK_Occupied)) == (BLOCK_Leaf | BLOCK_Occupied); }
    INT iGetRealSize() const;
    BYTE* pcGetPayload() { return (BYTE*)this + sizeof(AnimationBlockInfo); }
    AnimationBlockInfo* poGetFirstSon() { return this + 1; }
    AnimationBlockInfo* poGetSecondSon() { return (AnimationBlockInfo*)((BYTE*)(this + 1) + poGetFirstSon()->m_iSize); }
    AnimationBlockInfo* poGetFather() const;
    MotionChunk* poGetAssociatedObject() const;

    AnimationBlockInfo* poDivideBlock(INT Bytes);
    AnimationBlockInfo* poGetMatchingBlock(INT Bytes);
    void vAllocate();
    void vRelease();
    void vUpdateMaxSize();
    void vMergeSons();
    AnimationBlockInfo* poSearchMatchingAllocated(INT Bytes);
    void vTouch(DWORD Date);
    void vAdjustDates(DWORD Oldest);
    // Releases every occupied leaf of the subtree, second son first.
    void vReleaseAll();
    void vDebugPrintTree(INT Indent, FString& Out);

    // Makes this block a free leaf that was never used.
    void vResetLeaf();
};
static_assert(sizeof(AnimationBlockInfo) == 28, "block headers are seven 32-bit fields");

class UAnimationCache : public UObject
{
    DECLARE_CLASS(UAnimationCache, UObject, 0, Engine)

public:
    enum
    {
        CACHE_Bytes       = 262144,
        CACHE_LargestLoan = CACHE_Bytes - (INT)sizeof(AnimationBlockInfo),
    };

    BYTE* m_pcBuffer = nullptr;
    DWORD m_iCurrentDate = 0;

    UAnimationCache() {}
    // Takes the area, makes it one free leaf and lends it to motion chunks.
    void vInitialize();
    void Destroy() override;
    void CountMem(FCountMem& Count) override;

    // What a motion chunk asks of the current cache (GetCurrent): a payload
    // of at least Size bytes for Chunk, or null when Size is not within the
    // largest loan; the payload given back (its chunk is told it is lost);
    // the payload used now. Virtual so that a test can watch the loans.
    virtual BYTE* pcGetBuffer(MotionChunk* Chunk, INT Size);
    virtual void vReleaseBuffer(BYTE* Buffer);
    virtual void vTouchBuffer(BYTE* Buffer, MotionChunk* Chunk);
    void vUpdate();

    // The one cache of the engine, while it exists.
    static UAnimationCache* GetCurrent();

private:
    // The leaf whose payload Buffer is, or null when Buffer is not one.
    AnimationBlockInfo* LeafOf(BYTE* Buffer) const;
};

// The eviction choice between the two sons of Node for a request of Size
// bytes: merges Node when neither son could hold it.
AnimationBlockInfo* AnimationCacheChooseSon(AnimationBlockInfo* Node, INT Size);
