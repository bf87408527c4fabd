/*=============================================================================
    MemCache.cpp: the memory cache.
=============================================================================*/
#include "CorePrivate.h"

// Keeps blocks of bytes under 64-bit identifiers in one fixed buffer, overwriting the cheapest
// unlocked ones when a new block needs room. Chained records in address order own the bytes from
// their Data up to the next record's Data, and an end marker closes the chain. Init lays out one
// free item per segment; Create collapses a window of neighbours into one locked item and splits
// off the unused tail. Flush turns items back into merged free space, while Tick lowers the cost
// of those not in use. Spare records wait in UnusedItems, and items with a nonzero Id are also
// linked into hash buckets.
constinit FMemCache GCache;

// The longest segment count a BYTE can number, leaving one for the end marker.
static constexpr INT MaxSegments = 255;

/*-----------------------------------------------------------------------------
    Start-up and shut-down.
-----------------------------------------------------------------------------*/

void FMemCache::Init(INT BytesToAllocate, INT MaxItems, void* Memory, INT SegmentSize)
{
    check(!Initialized);
    check(BytesToAllocate > 0 && SegmentSize >= 0);
    // Rounds up, in 64 bits so the sum cannot overflow: 1000 bytes in segments of 300 give (1000 +
    // 299) / 300 = 4, the last holding 100 bytes. A SegmentSize of 0 makes the whole buffer one
    // segment.
    const INT NumSegments = SegmentSize ? (INT)(((SQWORD)BytesToAllocate + SegmentSize - 1) / SegmentSize) : 1;
    check(NumSegments <= MaxSegments);
    check(MaxItems > NumSegments);      // one free item per segment plus the end marker

    CacheMemory = Memory ? (BYTE*)Memory : (BYTE*)appMalloc(BytesToAllocate, "CacheMemory");
    ItemMemory = (FCacheItem*)appMalloc(sizeof(FCacheItem) * (size_t)MaxItems, "CacheItems");
    if (!CacheMemory || !ItemMemory)
    {
        GError->Logf("FMemCache::Init: cannot allocate %i bytes and %i items", BytesToAllocate, MaxItems);
        return;
    }

    UnusedItems = nullptr;
    for (INT i = MaxItems - 1; i >= 0; i--)
    {
        ItemMemory[i] = FCacheItem{};
        GiveRecord(&ItemMemory[i]);
    }

    // The end marker first, so every free item has a successor to link before.
    LastItem = UnusedItems;
    // The successor is read before the record is cleared, or the rest of the unused list would be
    // lost.
    UnusedItems = LastItem->LinearNext;
    *LastItem = FCacheItem{};
    LastItem->Data = CacheMemory + BytesToAllocate;
    // One past the last real segment number, so the same-segment tests in CreateNewFreeSpace never
    // take the marker for a free neighbour, although its Id is 0.
    LastItem->Segment = (BYTE)NumSegments;
    CacheItems = LastItem;

    for (INT Segment = 0; Segment < NumSegments; Segment++)
    {
        BYTE* const Start = CacheMemory + (SegmentSize ? Segment * SegmentSize : 0);
        CreateNewFreeSpace(Start, LastItem->Data, LastItem->LinearPrev, LastItem, Segment);
    }

    for (FCacheItem*& Bucket : HashItems)
        Bucket = nullptr;
    MruId = 0;
    MruItem = nullptr;
    ItemsTotal = MaxItems;
    MemTotal = BytesToAllocate;
    Initialized = 1;
}

// FreeMemory is the caller's word on whether the buffer goes too, since Init keeps no note of
// whether it allocated the buffer or was handed it.
void FMemCache::Exit(INT FreeMemory)
{
    if (!Initialized)
        return;
    appFree(ItemMemory);
    if (FreeMemory)
        appFree(CacheMemory);
    ItemMemory = CacheItems = LastItem = UnusedItems = MruItem = nullptr;
    CacheMemory = nullptr;
    MruId = 0;
    for (FCacheItem*& Bucket : HashItems)
        Bucket = nullptr;
    Initialized = 0;
}

/*-----------------------------------------------------------------------------
    Creating items.
-----------------------------------------------------------------------------*/

BYTE* FMemCache::Create(QWORD Id, FCacheItem*& Item, INT CreateSize, INT Alignment, INT SafetyPad)
{
    check(Initialized);
    check(Id != 0 && CreateSize >= 0 && SafetyPad >= 0);
    check(Alignment > 0 && (Alignment & (Alignment - 1)) == 0);
    const DWORD StartCycles = appCycles();
    NumCreates++;

    FCacheItem* First = nullptr;
    FCacheItem* Last = nullptr;
    // SafetyPad counts only in this search: it guarantees room behind the block inside the
    // segment, but the pad's bytes go to the free tail below.
    if (!FindWindow((SQWORD)CreateSize + SafetyPad, Alignment, First, Last))
    {
        Item = nullptr;
        ReportNoRoom(Id, CreateSize, SafetyPad, Alignment);
        return nullptr;
    }
    // Comes before the split below, because collapsing several items returns the records that the
    // split may need.
    CollapseWindow(First, Last);

    First->Id = Id;
    First->Time = (WORD)Time;
    // The item starts out locked, and its size is the price of overwriting it once the lock is
    // gone.
    First->Cost = CreateSize + COST_LOCKED;
    Hash(First);

    BYTE* const Result = Align(First->Data, Alignment);
    FCacheItem* const Next = First->LinearNext;
    // Without a spare record the tail simply stays part of this item. The bytes skipped by
    // alignment stay with it too, since Data is not moved up to Result.
    if (UnusedItems && Result + CreateSize < Next->Data)
        CreateNewFreeSpace(Result + CreateSize, Next->Data, First, Next, First->Segment);
    if (UnusedItems && Result - First->Data >= MAX_ALIGN_GAP)
        GError->Logf("Bizarre cache alignment");

    Item = MruItem = First;
    MruId = Id;
    CreateCycles += (INT)(appCycles() - StartCycles);
    return Result;
}

// Slides a window over the items in address order: for each end item, the
// start moves forward while the window still holds Needed bytes after
// aligning the start's data. Windows must stay inside one segment; the first
// of equally cheap windows wins. Sums are 64-bit so locks cannot wrap them.
UBOOL FMemCache::FindWindow(SQWORD Needed, INT Alignment, FCacheItem*& First, FCacheItem*& Last) const
{
    // Starting at COST_LOCKED means a window with a locked item can never win, as its sum is at
    // least that much.
    SQWORD BestCost = COST_LOCKED;
    SQWORD Sum = 0;
    FCacheItem* Start = CacheItems;
    for (FCacheItem* End = CacheItems; End != LastItem; End = End->LinearNext)
    {
        Sum += End->Cost;
        const PTRINT WindowEnd = (PTRINT)End->LinearNext->Data;
        // For 100 bytes at alignment 1, take items of 40 free, 60 at cost 60, and 100 free. The
        // first two make a window of cost 60; when the third arrives, the start slides past both
        // and the third alone wins at cost 0.
        while (Start != End->LinearNext)
        {
            const PTRINT DataStart = (PTRINT)Align(Start->Data, Alignment);
            // Aligning can carry the start beyond the window's end, so that is tested before the
            // subtraction.
            if (DataStart > WindowEnd || (SQWORD)(WindowEnd - DataStart) < Needed)
                break;
            // A window across segments is passed over, yet its start still moves on: later end
            // items lie in the same or a higher segment, so that start could not form a valid
            // window any more.
            if (Sum < BestCost && Start->Segment == End->Segment)
            {
                BestCost = Sum;
                First = Start;
                Last = End;
            }
            Sum -= Start->Cost;
            Start = Start->LinearNext;
        }
    }
    return BestCost < COST_LOCKED;
}

void FMemCache::ReportNoRoom(QWORD Id, INT CreateSize, INT SafetyPad, INT Alignment)
{
    INT NumLocked = 0;
    INT BytesLocked = 0;
    INT BytesTotal = 0;
    for (FCacheItem* Item = CacheItems; Item != LastItem; Item = Item->LinearNext)
    {
        BytesTotal += Item->GetSize();
        if (!Item->IsLocked())
            continue;
        NumLocked++;
        BytesLocked += Item->GetSize();
    }
    Exec("DUMPCACHE", *GLog);
    GError->Logf("Create %08x.%08X failed: Size=%i Pad=%i Align=%i NumLocked=%i BytesLocked=%i/%i",
                 (DWORD)(Id >> 32), (DWORD)Id, CreateSize, SafetyPad, Alignment, NumLocked, BytesLocked, BytesTotal);
}

// Leaves First covering the whole window, its old identifier unhashed.
void FMemCache::CollapseWindow(FCacheItem* First, FCacheItem* Last)
{
    // Read first, because GiveRecord overwrites LinearNext when Last's record is handed back.
    FCacheItem* const After = Last->LinearNext;
    for (FCacheItem* Item = Last; Item != First;)
    {
        FCacheItem* const Prev = Item->LinearPrev;
        if (Item->Id)
            Unhash(Item);
        GiveRecord(Item);
        Item = Prev;
    }
    if (First->Id)
        Unhash(First);
    First->LinearNext = After;
    After->LinearPrev = First;
}

void FMemCache::CreateNewFreeSpace(BYTE* Start, BYTE* End, FCacheItem* Prev, FCacheItem* Next, INT Segment)
{
    if (Prev && Prev->Id == 0 && Prev->Segment == Segment)
        return;                             // already Prev's: an item ends where the next begins
    // A free successor grows downwards instead of using a record: if it began at 500 and Start is
    // 460, it now begins at 460.
    if (Next && Next->Id == 0 && Next->Segment == Segment)
    {
        Next->Data = Start;
        return;
    }
    check(UnusedItems && End >= Start);

    FCacheItem* const Item = UnusedItems;
    UnusedItems = Item->LinearNext;
    *Item = FCacheItem{};
    Item->Data = Start;
    Item->Segment = (BYTE)Segment;
    Item->LinearPrev = Prev;
    Item->LinearNext = Next;
    if (Prev)
        Prev->LinearNext = Item;
    else
        CacheItems = Item;
    if (Next)
        Next->LinearPrev = Item;
}

/*-----------------------------------------------------------------------------
    Hashing and records.
-----------------------------------------------------------------------------*/

void FMemCache::Hash(FCacheItem* Item)
{
    FCacheItem*& Bucket = HashItems[HashOf(Item->Id)];
    Item->HashNext = Bucket;
    Bucket = Item;
}

UBOOL FMemCache::TryUnhash(FCacheItem* Item)
{
    // Link points at the pointer that leads to the item, so the head of a bucket and a later entry
    // are unlinked the same way.
    for (FCacheItem** Link = &HashItems[HashOf(Item->Id)]; *Link; Link = &(*Link)->HashNext)
    {
        if (*Link != Item)
            continue;
        *Link = Item->HashNext;
        Item->HashNext = nullptr;
        return 1;
    }
    return 0;
}

void FMemCache::Unhash(FCacheItem* Item)
{
    if (!TryUnhash(Item))
        GError->Logf("Unhashed item");
}

void FMemCache::GiveRecord(FCacheItem* Item)
{
    Item->LinearNext = UnusedItems;
    UnusedItems = Item;
}

/*-----------------------------------------------------------------------------
    Flushing and ageing.
-----------------------------------------------------------------------------*/

void FMemCache::FailLocked(QWORD Id)
{
    GError->Logf("Flushed locked cache object %08X.%08X", (DWORD)(Id >> 32), (DWORD)Id);
}

// An Id of 0 flushes everything. A full Mask looks up one exact 64-bit Id in its bucket; any other
// Mask compares only the low 32 bits, so Id 0x1205 with Mask 0xFF matches each item whose low byte
// is 05.
void FMemCache::Flush(QWORD Id, DWORD Mask, INT IgnoreLocked)
{
    MruId = 0;
    MruItem = nullptr;
    if (!Initialized)
        return;
    if (Id == 0)
        Mask = 0;

    if (Mask == ~0u)
    {
        FCacheItem* Item = HashItems[HashOf(Id)];
        while (Item && Item->Id != Id)
            Item = Item->HashNext;
        if (!Item)
            return;
        // A locked item that is ignored stays hashed: unhashed, it would be
        // fatal to overwrite once unlocked.
        if (!Item->IsLocked())
        {
            // Must precede Release, which zeroes the Id that selects the bucket.
            Unhash(Item);
            Release(Item);
        }
        else if (!IgnoreLocked)
            FailLocked(Item->Id);
        return;
    }

    for (FCacheItem* Item = CacheItems; Item != LastItem; Item = Item->LinearNext)
    {
        if (Item->Id == 0 || (((DWORD)Item->Id ^ (DWORD)Id) & Mask))
            continue;
        if (Item->IsLocked())
        {
            if (!IgnoreLocked)
                FailLocked(Item->Id);
            continue;
        }
        Unhash(Item);
        // The item's own record may have gone to the unused list, where LinearNext no longer
        // follows address order, so the walk resumes from the survivor.
        Item = Release(Item);               // the free item now covering it
    }
}

// Frees the item's space and merges it with free neighbours in its segment.
// Returns the free item that now covers the space.
FMemCache::FCacheItem* FMemCache::Release(FCacheItem* Item)
{
    Item->Id = 0;
    Item->Cost = 0;
    FCacheItem* const Prev = Item->LinearPrev;
    if (Prev && Prev->Id == 0 && Prev->Segment == Item->Segment)
    {
        MergeIntoPrev(Item);
        Item = Prev;
    }
    FCacheItem* const Next = Item->LinearNext;
    if (Next != LastItem && Next->Id == 0 && Next->Segment == Item->Segment)
        MergeIntoPrev(Next);
    return Item;
}

// Moves no bytes: once the record is unlinked, Prev reaches up to Next's Data. The item needs a
// predecessor and must not be the end marker.
void FMemCache::MergeIntoPrev(FCacheItem* Item)
{
    FCacheItem* const Prev = Item->LinearPrev;
    FCacheItem* const Next = Item->LinearNext;
    Prev->LinearNext = Next;
    Next->LinearPrev = Prev;
    GiveRecord(Item);
}

// Ageing takes a fraction of the cost, so it slows down as the cost falls and stops once the shift
// yields 0.
void FMemCache::Tick()
{
    const DWORD StartCycles = appCycles();
    MruId = 0;
    MruItem = nullptr;
    ItemsFresh = ItemsStale = ItemGaps = 0;
    MemFresh = MemStale = 0;

    // A locked item is in use whether found this frame or not: ageing it
    // would take its cost under COST_LOCKED and let Create overwrite it.
    for (FCacheItem* Item = CacheItems; Item && Item != LastItem; Item = Item->LinearNext)
        if (Item->Id && !IsFresh(Item) && !Item->IsLocked())
            Item->Cost -= Item->Cost >> AGEING_SHIFT;
    // Advances after the loop, so items created since the last Tick still carry the current Time
    // while ageing runs.
    Time++;
    TickCycles += (INT)(appCycles() - StartCycles);
}

/*-----------------------------------------------------------------------------
    Commands and checks.
-----------------------------------------------------------------------------*/

UBOOL FMemCache::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!ParseCommand(&Cmd, "DUMPCACHE"))
        return 0;
    Dump(Ar);
    return 1;
}

void FMemCache::Dump(FOutputDevice& Ar)
{
    for (FCacheItem* Item = CacheItems; Item && Item != LastItem; Item = Item->LinearNext)
    {
        // Empty is tested before Fresh because Release leaves the old Time in a freed item.
        const char* const State = Item->IsLocked() ? "Locked"
                                : Item->Id == 0    ? "Empty"
                                : IsFresh(Item)    ? "Fresh"
                                :                    "Stale";
        Ar.Logf("%02X [%i]: %s", (DWORD)(Item->Id & 0xFF), Item->GetSize(), State);
    }
}

// Returns 1 when the structure is consistent or the cache is not initialized, and 0 at the first
// broken rule.
UBOOL FMemCache::CheckState()
{
    if (!Initialized)
        return 1;

    // Address order: linked both ways, increasing, segments never decreasing.
    INT NumLinear = 0;
    INT NumHashed = 0;
    for (FCacheItem* Item = CacheItems; Item != LastItem; Item = Item->LinearNext)
    {
        FCacheItem* const Next = Item->LinearNext;
        if (!Next || Next->LinearPrev != Item || Next->Data < Item->Data || Next->Segment < Item->Segment)
            return 0;
        if (Item->Id == 0 && Next->Id == 0 && Next != LastItem && Next->Segment == Item->Segment)
            return 0;                       // free neighbours in one segment must have merged
        NumLinear++;
        NumHashed += Item->Id != 0;
    }
    if (CacheItems->LinearPrev || CacheItems->Data != CacheMemory || LastItem->Data != CacheMemory + MemTotal)
        return 0;

    // Every hashed item is in its own bucket; the buckets hold nothing else.
    INT NumInBuckets = 0;
    for (INT Bucket = 0; Bucket < HASH_COUNT; Bucket++)
        for (FCacheItem* Item = HashItems[Bucket]; Item; Item = Item->HashNext)
        {
            // The running count also ends the walk if a bucket's chain loops back on itself.
            if (Item->Id == 0 || HashOf(Item->Id) != Bucket || ++NumInBuckets > ItemsTotal)
                return 0;
        }

    INT NumUnused = 0;
    for (FCacheItem* Item = UnusedItems; Item; Item = Item->LinearNext)
        if (++NumUnused > ItemsTotal)
            return 0;
    // Each record is in the chain, is the end marker, or is unused: after Init with 100 items and
    // 4 segments, 4 + 1 + 95 = 100.
    return NumInBuckets == NumHashed && NumLinear + 1 + NumUnused == ItemsTotal;
}
