/*=============================================================================
    AnimationCache.cpp: the block tree of the animation cache, its loans to
    motion chunks, use dates and eviction.
=============================================================================*/
#include "MotionChunk.h"
#include "SkeletalMeshClasses.h"
#include "AnimationCache.h"

// Manages one fixed memory area as a binary tree of blocks and lends leaf payloads to motion
// chunks as buffers. Each block begins with a header, and its sons lie inside its payload. A
// request first follows the free sizes kept in the nodes, and otherwise evicts by block size and
// use date, telling the chunks that lose their buffer. Touches date a leaf and carry the date up
// to the root, where eviction starts its descent. The tree pointer, occupant table and slot stack
// are shared statics, so vInitialize must run before any loan.
IMPLEMENT_CLASS(UAnimationCache)

AnimationBlockInfo* AnimationBlockInfo::ms_poFirstBlock = nullptr;
MotionChunk** AnimationBlockInfo::ms_ppoOccupants = nullptr;

namespace
{
    constexpr INT H = (INT)sizeof(AnimationBlockInfo);
    // No leaf is smaller than a header and one word, so this many slots
    // name every occupant the area can hold at once.
    constexpr INT MaxOccupants = UAnimationCache::CACHE_Bytes / (H + 4);
    // A leaf may be lent for a request this much smaller than its payload.
    constexpr INT MaxWaste = 512;

    // Stack of unused indices into ms_ppoOccupants: a loan pops one, and vRelease pushes it back.
    INT*  GFreeSlots = nullptr;
    INT   GNumFreeSlots = 0;
    UAnimationCache* GCurrentCache = nullptr;

    INT Round4(INT Bytes) { return (Bytes + 3) & ~3; }

    // Blocks name their father by byte offset from the first block. The root is offset 0, so
    // having no father needs LINK_None instead of 0.
    DWORD OffsetOf(const AnimationBlockInfo* Block)
    {
        return (DWORD)((const BYTE*)Block - (const BYTE*)AnimationBlockInfo::ms_poFirstBlock);
    }

    // Whether halving a leaf's payload leaves a second son that can hold its
    // own header and a word: small leaves are lent whole instead.
    UBOOL CanHalve(INT Payload)
    {
        // One H is the first son's header, the other the second's. A payload of 1000 splits into
        // 500 for the first son and 500 - 2 * H for the second.
        return Payload - Round4(Payload / 2) - 2 * H >= 4;
    }

    // A node's value is its larger son's (unsigned, as the sizes are never negative).
    INT SonsMaxFree(AnimationBlockInfo* Node)
    {
        // These values count the block's header too, which is why callers take off H before
        // comparing with a request.
        return (INT)Max((DWORD)Node->poGetFirstSon()->m_iMaxFreeSize, (DWORD)Node->poGetSecondSon()->m_iMaxFreeSize);
    }

    DWORD DateSum(const AnimationBlockInfo* Block)
    {
        return Block->m_iMinLastUsed + Block->m_iMaxLastUsed;
    }
}

/*-----------------------------------------------------------------------------
    Blocks.
-----------------------------------------------------------------------------*/

INT AnimationBlockInfo::iGetRealSize() const
{
    return m_iSize - H;
}

AnimationBlockInfo* AnimationBlockInfo::poGetFather() const
{
    return m_poFather == LINK_None ? nullptr : (AnimationBlockInfo*)((BYTE*)ms_poFirstBlock + m_poFather);
}

MotionChunk* AnimationBlockInfo::poGetAssociatedObject() const
{
    return m_poAssociatedObject == LINK_None ? nullptr : ms_ppoOccupants[m_poAssociatedObject];
}

void AnimationBlockInfo::vResetLeaf()
{
    // Forgets the occupant without telling it, so an occupied leaf has to go through vRelease
    // first.
    m_iFlags = BLOCK_Leaf;
    m_iMaxFreeSize = m_iSize;
    m_iMaxLastUsed = 0;
    m_iMinLastUsed = DATE_Never;
    m_poAssociatedObject = LINK_None;
}

void AnimationBlockInfo::vUpdateMaxSize()
{
    // The walk towards the root stops at the first father whose value holds, since nothing above
    // it can change then: when a son of 400 beside one of 900 is lent, the father stays at 900.
    m_iMaxFreeSize = bIsLeaf() ? (bIsOccupied() ? 0 : m_iSize) : SonsMaxFree(this);
    for (AnimationBlockInfo* Node = poGetFather(); Node; Node = Node->poGetFather())
    {
        const INT Value = SonsMaxFree(Node);
        if (Value == Node->m_iMaxFreeSize)
            break;
        Node->m_iMaxFreeSize = Value;
    }
}

// Turns a free leaf into a father of two free leaves and returns the first. Splitting a payload of
// 1000 at 300 gives the first son 300 and the second 700 - 2 * H, so the caller must leave room
// for both headers.
AnimationBlockInfo* AnimationBlockInfo::poDivideBlock(INT Bytes)
{
    const INT FirstSize = Round4(Bytes) + H;
    AnimationBlockInfo* const First = poGetFirstSon();
    First->m_iSize = FirstSize;
    First->m_poFather = OffsetOf(this);
    First->vResetLeaf();
    AnimationBlockInfo* const Second = poGetSecondSon();
    Second->m_iSize = m_iSize - H - FirstSize;
    Second->m_poFather = OffsetOf(this);
    Second->vResetLeaf();
    m_iFlags = 0;
    m_poAssociatedObject = LINK_None;
    vUpdateMaxSize();
    return First;
}

void AnimationBlockInfo::vAllocate()
{
    m_iFlags |= BLOCK_Occupied;
    vUpdateMaxSize();
}

void AnimationBlockInfo::vRelease()
{
    // The slot and the link are given back before the chunk is told, so if that call leads back to
    // this block, the slot is not pushed twice.
    if (m_poAssociatedObject != LINK_None)
    {
        MotionChunk* const Chunk = ms_ppoOccupants[m_poAssociatedObject];
        ms_ppoOccupants[m_poAssociatedObject] = nullptr;
        GFreeSlots[GNumFreeSlots++] = (INT)m_poAssociatedObject;
        m_poAssociatedObject = LINK_None;
        if (Chunk)
            Chunk->vUncompressedBufferIsLost();
    }
    m_iFlags &= ~BLOCK_Occupied;
    vUpdateMaxSize();
}

// Descends by free size, first son preferred, and splits the leaf it reaches until the payload
// fits. For 1000 bytes in a free payload of 10000, halving gives 5000, 2500 and 1250; 1250 is lent
// whole, as the spare 250 are within MaxWaste. A payload of 1800 is cut at 1000 instead.
AnimationBlockInfo* AnimationBlockInfo::poGetMatchingBlock(INT Bytes)
{
    AnimationBlockInfo* Block = this;
    for (;;)
    {
        if (!Block->bIsLeaf())
        {
            AnimationBlockInfo* const First = Block->poGetFirstSon();
            Block = First->m_iMaxFreeSize - H >= Bytes ? First : Block->poGetSecondSon();
            continue;
        }
        if (Block->bIsOccupied() || Block->iGetRealSize() < Bytes)
            return nullptr;                 // the free sizes disagree with the tree
        const INT Payload = Block->iGetRealSize();
        if (Bytes < Payload / 2 && CanHalve(Payload))
            Block = Block->poDivideBlock(Payload / 2);
        else if (Payload - Bytes <= MaxWaste)
        {
            Block->vAllocate();
            return Block;
        }
        else
            Block = Block->poDivideBlock(Bytes);
    }
}

void AnimationBlockInfo::vReleaseAll()
{
    if (bIsLeaf())
    {
        if (bIsOccupied())
            vRelease();
        return;
    }
    poGetSecondSon()->vReleaseAll();
    poGetFirstSon()->vReleaseAll();
}

void AnimationBlockInfo::vMergeSons()
{
    if (!bIsLeaf())
    {
        // The sons are emptied while they can still be reached: after vResetLeaf their headers are
        // just part of this leaf's payload.
        poGetSecondSon()->vReleaseAll();
        poGetFirstSon()->vReleaseAll();
    }
    vResetLeaf();
    vUpdateMaxSize();
}

// Finds a place by eviction. It enters only sons large enough for Bytes, so a node merged on the
// way can hold the request. A leaf reached without a merge is lent whole, however large.
AnimationBlockInfo* AnimationBlockInfo::poSearchMatchingAllocated(INT Bytes)
{
    AnimationBlockInfo* Block = this;
    while (!Block->bIsLeaf())
    {
        AnimationBlockInfo* const Next = AnimationCacheChooseSon(Block, Bytes);
        if (Next == Block)
            return Block->poGetMatchingBlock(Bytes);    // merged: now one free leaf
        Block = Next;
    }
    if (Block->iGetRealSize() < Bytes)
        return nullptr;
    if (Block->bIsOccupied())
        Block->vRelease();
    Block->vAllocate();
    return Block;
}

// Picks the son to evict from, by total size and not by free size. If neither is large enough,
// everything under Node is evicted and Node itself comes back as the sign of the merge, so callers
// must compare the result with what they passed in.
AnimationBlockInfo* AnimationCacheChooseSon(AnimationBlockInfo* Node, INT Size)
{
    AnimationBlockInfo* const First = Node->poGetFirstSon();
    AnimationBlockInfo* const Second = Node->poGetSecondSon();
    const UBOOL bFirst = First->iGetRealSize() >= Size, bSecond = Second->iGetRealSize() >= Size;
    if (!bFirst && !bSecond)
    {
        Node->vMergeSons();
        return Node;
    }
    if (bFirst != bSecond)
        return bFirst ? First : Second;
    // The sons' dates summed as 32-bit words, compared as signed values.
    return (INT)DateSum(First) < (INT)DateSum(Second) ? First : Second;
}

// Dates the leaf, then corrects each ancestor. The minimum may have to come from the sons again
// because the touched leaf may have been the oldest: with leaves at 3 and 7, touching the first at
// date 12 gives their father a minimum of 7 and a maximum of 12.
void AnimationBlockInfo::vTouch(DWORD Date)
{
    m_iMaxLastUsed = m_iMinLastUsed = Date;
    for (AnimationBlockInfo* Node = poGetFather(); Node; Node = Node->poGetFather())
    {
        Node->m_iMinLastUsed = Date < Node->m_iMinLastUsed
            ? Date
            : Min(Node->poGetFirstSon()->m_iMinLastUsed, Node->poGetSecondSon()->m_iMinLastUsed);
        Node->m_iMaxLastUsed = Max(Node->m_iMaxLastUsed, Date);
    }
}

void AnimationBlockInfo::vAdjustDates(DWORD Oldest)
{
    if (m_iMinLastUsed == DATE_Never)
        return;
    // Dates 40 and 55 less an oldest of 40 become 0 and 15.
    m_iMinLastUsed -= Oldest;
    m_iMaxLastUsed -= Oldest;
    if (!bIsLeaf())
    {
        poGetFirstSon()->vAdjustDates(Oldest);
        poGetSecondSon()->vAdjustDates(Oldest);
    }
}

void AnimationBlockInfo::vDebugPrintTree(INT Indent, FString& Out)
{
    Out += FString::Printf("%*s+ F : %i, Size :%6i, MaxFree : %6i, MinDate : %6i, MaxDate : %6i\n", Indent, "",
                           (INT)m_iFlags, m_iSize, m_iMaxFreeSize, (INT)m_iMinLastUsed, (INT)m_iMaxLastUsed);
    if (!bIsLeaf())
    {
        poGetFirstSon()->vDebugPrintTree(Indent + 2, Out);
        poGetSecondSon()->vDebugPrintTree(Indent + 2, Out);
    }
}

/*-----------------------------------------------------------------------------
    The cache.
-----------------------------------------------------------------------------*/

void UAnimationCache::vInitialize()
{
    if (m_pcBuffer)
        return;
    m_pcBuffer = (BYTE*)appMalloc(CACHE_Bytes, "AnimationCache");
    AnimationBlockInfo::ms_ppoOccupants = (MotionChunk**)appMalloc(MaxOccupants * sizeof(MotionChunk*), "AnimationCache");
    GFreeSlots = (INT*)appMalloc(MaxOccupants * sizeof(INT), "AnimationCache");
    for (INT i = 0; i < MaxOccupants; i++)
    {
        // The stack is filled backwards, so slot 0 is on top and the first loan takes it.
        AnimationBlockInfo::ms_ppoOccupants[i] = nullptr;
        GFreeSlots[i] = MaxOccupants - 1 - i;
    }
    GNumFreeSlots = MaxOccupants;
    AnimationBlockInfo* const Root = (AnimationBlockInfo*)m_pcBuffer;
    AnimationBlockInfo::ms_poFirstBlock = Root;
    Root->m_iSize = CACHE_Bytes;
    Root->m_poFather = AnimationBlockInfo::LINK_None;
    Root->vResetLeaf();
    m_iCurrentDate = 0;
    GCurrentCache = this;
    GLog->Logf("Animation cache: %i bytes", (INT)CACHE_Bytes);
}

UAnimationCache* UAnimationCache::GetCurrent()
{
    return GCurrentCache;
}

void UAnimationCache::Destroy()
{
    UObject::Destroy();
    if (!m_pcBuffer)
        return;
    // The occupants are told while the tree, table and slot stack still exist, as vRelease uses
    // all three.
    AnimationBlockInfo::ms_poFirstBlock->vReleaseAll();
    appFree(m_pcBuffer);
    appFree(AnimationBlockInfo::ms_ppoOccupants);
    appFree(GFreeSlots);
    m_pcBuffer = nullptr;
    AnimationBlockInfo::ms_poFirstBlock = nullptr;
    AnimationBlockInfo::ms_ppoOccupants = nullptr;
    GFreeSlots = nullptr;
    GNumFreeSlots = 0;
    if (GCurrentCache == this)
        GCurrentCache = nullptr;
}

void UAnimationCache::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Animation.Cache");
    UObject::CountMem(Count);
    Count.Add(CACHE_Bytes);
    Count.Add(4);
    Count.Add(4);
    Count.EndUObject(false);
}

// Buffer must be an address that pcGetBuffer returned, because the header is read H bytes before
// it. Addresses outside the area and blocks not lent give null.
AnimationBlockInfo* UAnimationCache::LeafOf(BYTE* Buffer) const
{
    if (!m_pcBuffer || Buffer < m_pcBuffer + H || Buffer > m_pcBuffer + CACHE_Bytes - 4)
        return nullptr;
    AnimationBlockInfo* const Block = (AnimationBlockInfo*)(Buffer - H);
    return Block->bIsOccupied() ? Block : nullptr;
}

// Tries free space first, then eviction. A loan does not date its block, which keeps the dates it
// had until vTouchBuffer is called.
BYTE* UAnimationCache::pcGetBuffer(MotionChunk* Chunk, INT Size)
{
    // Nothing beyond the root's payload is lent: the request would overrun the area.
    if (!m_pcBuffer || Size < 0 || Size > CACHE_LargestLoan || !GNumFreeSlots)
        return nullptr;
    AnimationBlockInfo* const Root = AnimationBlockInfo::ms_poFirstBlock;
    AnimationBlockInfo* Block;
    // With nothing free the value is 0, and 0 - H is below even a request of 0.
    if (Root->m_iMaxFreeSize - H >= Size)
        Block = Root->poGetMatchingBlock(Size);
    else if (Root->bIsLeaf())
    {
        Root->vRelease();
        Root->vAllocate();
        Block = Root;
    }
    else
    {
        Block = AnimationCacheChooseSon(Root, Size);
        Block = Block == Root ? Root->poGetMatchingBlock(Size) : Block->poSearchMatchingAllocated(Size);
    }
    if (!Block)
    {
        FString Dump;
        Root->vDebugPrintTree(0, Dump);
        GLog->Logf("Animation cache: no block for %i bytes\n%s", Size, *Dump);
        return nullptr;
    }
    const INT Slot = GFreeSlots[--GNumFreeSlots];
    AnimationBlockInfo::ms_ppoOccupants[Slot] = Chunk;
    Block->m_poAssociatedObject = (DWORD)Slot;
    return Block->pcGetPayload();
}

void UAnimationCache::vReleaseBuffer(BYTE* Buffer)
{
    // The chunk holding the block is told through vUncompressedBufferIsLost here as well, not only
    // on eviction.
    if (AnimationBlockInfo* const Leaf = LeafOf(Buffer))
        Leaf->vRelease();
}

void UAnimationCache::vTouchBuffer(BYTE* Buffer, MotionChunk*)
{
    if (AnimationBlockInfo* const Leaf = LeafOf(Buffer))
    {
        Leaf->vTouch(m_iCurrentDate);
        m_iCurrentDate++;
    }
}

void UAnimationCache::vUpdate()
{
    AnimationBlockInfo* const Root = AnimationBlockInfo::ms_poFirstBlock;
    if (!m_pcBuffer || !Root)
        return;
    const DWORD Oldest = Root->m_iMinLastUsed;
    if (Oldest > 0 && Oldest != AnimationBlockInfo::DATE_Never)
        Root->vAdjustDates(Oldest);
}

/*-----------------------------------------------------------------------------
    The engine's shared cache.
-----------------------------------------------------------------------------*/

UAnimationCache* CreateAnimationCache()
{
    // One cache serves the program, whichever engine object asks first; an
    // engine object made before the object system is up gets none.
    if (GCurrentCache)
        return GCurrentCache;
    if (!UObject::GetInitialized())
        return nullptr;
    UAnimationCache* const Cache =
        ConstructObject<UAnimationCache>(UAnimationCache::StaticClass(), UObject::GetTransientPackage());
    if (!Cache)
        return nullptr;
    // Nothing stores a reference the collector would follow: the cache stays rooted.
    Cache->AddToRoot();
    // vInitialize also records the cache as the current one, which later calls return at the top.
    Cache->vInitialize();
    return Cache;
}
