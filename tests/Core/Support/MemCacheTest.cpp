/*
 * Drives FMemCache through its calls and its open fields, over a buffer whose addresses are known
 * in advance. Tests set up a region with Init, fill it through Create, then check which bytes a
 * later Create takes, what Get still finds, how Tick lowers costs and what Flush merges. Make and
 * Find drop their lock at once, so their items may be overwritten by the next Create; a test that
 * needs a lock calls Create itself and keeps the item. The fixture's TearDown runs the state check
 * and shuts the cache down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Core.h"
#include "ErrorTrap.h"

namespace
{
    typedef FMemCache::FCacheItem FItem;
    // One lock adds this amount to an item's cost, so a 100-byte item locked once reports 100 +
    // Locked.
    const INT Locked = FMemCache::COST_LOCKED;

    // A cache over a caller-supplied region that starts Offset bytes past a
    // 512-byte boundary, so aligned results are known addresses.
    class MemCacheTest : public ::testing::Test
    {
    protected:
        // The largest region used is 4096 bytes; the further 512 leave room for a nonzero Offset.
        alignas(512) BYTE Buffer[4096 + 512] = {};
        FMemCache Cache;

        BYTE* Start(INT Offset = 0) { return Buffer + Offset; }
        // With SegmentSize 0 the region is one undivided segment, so a single item may fill it
        // completely.
        void Init(INT Bytes = 2048, INT MaxItems = 16, INT SegmentSize = 0, INT Offset = 0)
        {
            Cache.Init(Bytes, MaxItems, Start(Offset), SegmentSize);
        }
        void TearDown() override
        {
            // A test that breaks a list on purpose must repair it before this check. Some tests
            // never call Init on this cache, so the check and Exit must accept an idle one too.
            // Exit gets 0 because the buffer belongs to the fixture; the test whose cache
            // allocates its own region passes 1.
            EXPECT_TRUE(Cache.CheckState());
            Cache.Exit(0);
        }

        // Creates an item and unlocks it at once.
        BYTE* Make(QWORD Id, INT Size, INT Align = 16)
        {
            FItem* Item = nullptr;
            BYTE* Data = Cache.Create(Id, Item, Size, Align, 0);
            // The item stays findable but may now be overwritten by the next Create, so the
            // returned pointer serves to compare addresses, not to hold data.
            Item->Unlock();
            return Data;
        }
        // Finds an item and unlocks it at once; null when absent.
        BYTE* Find(QWORD Id)
        {
            FItem* Item = nullptr;
            // Not a neutral probe: Get locks the item, makes it the most recent one and marks it
            // as used in this frame, so the next Tick does not lower its cost.
            BYTE* Data = Cache.Get(Id, Item, 16);
            if (Data)
                Item->Unlock();
            return Data;
        }
        std::vector<FItem*> Items()
        {
            std::vector<FItem*> List;
            // Walks in address order and stops before the end marker, so the counts include free
            // space but not the marker.
            for (FItem* Item = Cache.CacheItems; Item != Cache.LastItem; Item = Item->LinearNext)
                List.push_back(Item);
            return List;
        }
        std::vector<std::string> Dump()
        {
            FLineOutputDevice Out;
            EXPECT_EQ(Cache.Exec("DUMPCACHE", Out), 1u);
            std::vector<std::string> Lines;
            for (const FCapturedLine& Line : Out.Lines)
                Lines.push_back(Line.Text);
            return Lines;
        }
    };
}

TEST_F(MemCacheTest, OwnRegionIsAllocatedAndFreed)
{
    FMemCache Own;
    Own.Init(2048, 16, nullptr, 0);
    ASSERT_NE(Own.CacheMemory, nullptr);
    FItem* Item = nullptr;
    BYTE* Data = Own.Create(1, Item, 100, 16, 0);
    // The allocated region need not start on a 16-byte boundary, so the expected address is
    // rounded up.
    EXPECT_EQ(Data, Align(Own.CacheMemory, 16));
    EXPECT_TRUE(Own.CheckState());
    Own.Exit(1);
    EXPECT_EQ(Own.Initialized, 0);
    Own.Exit(1);                                    // a second exit does nothing
}

TEST_F(MemCacheTest, FirstCreateAlignsLocksAndLeavesTheRestFree)
{
    // The region starts at Buffer + 4, so 12 bytes are skipped to reach 16. The item spans 12 +
    // 100 = 112 bytes and the free rest 1936. The cost counts the 100 requested bytes without the
    // gap.
    Init(2048, 16, 0, 4);
    FItem* Item = nullptr;
    BYTE* Data = Cache.Create(0x105, Item, 100, 16, 0);

    EXPECT_EQ(Data, Start(16));                     // region start rounded up to 16
    EXPECT_TRUE(Item->IsLocked());
    EXPECT_EQ(Item->GetCost(), 100 + Locked);
    EXPECT_EQ(Item->GetSize(), 112);               // the 12-byte gap stays inside the item
    const std::vector<FItem*> List = Items();
    ASSERT_EQ(List.size(), 2u);
    EXPECT_EQ(List[1]->GetId(), 0u);
    EXPECT_EQ(List[1]->GetData(), Data + 100);
    EXPECT_EQ(List[1]->GetSize(), 2048 - 112);
    EXPECT_EQ(Cache.MruItem, Item);
    EXPECT_EQ(Cache.NumCreates, 1);
    Item->Unlock();
}

TEST_F(MemCacheTest, LockedItemsStayWhileUnlockedOnesAreOverwritten)
{
    Init();
    FItem* A = nullptr;
    FItem* B = nullptr;
    BYTE* DataA = Cache.Create(1, A, 500, 16, 0);
    BYTE* DataB = Cache.Create(2, B, 500, 16, 0);
    // A ends at byte 500 and the next multiple of 16 is 512; the 12 bytes between belong to B's
    // item.
    EXPECT_EQ(DataB, DataA + 512);                  // after A, which is still locked

    A->Unlock();
    B->Unlock();
    FItem* All = nullptr;
    // This needs the whole region, so it can succeed only once both locks are gone. A, B and the
    // free rest become one item.
    BYTE* DataAll = Cache.Create(3, All, 2048, 16, 0);
    EXPECT_EQ(DataAll, Start());
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(Find(1), nullptr);
    EXPECT_EQ(Find(2), nullptr);
    All->Unlock();
}

TEST_F(MemCacheTest, CheapestWindowIsOverwrittenFirst)
{
    Init();
    for (QWORD Id = 1; Id <= 4; Id++)
        Make(Id, 512);                              // four equal items fill the region

    // Equal costs: the first window found wins. The 12 bytes left after the
    // new item become free space.
    EXPECT_EQ(Make(5, 500), Start());
    EXPECT_EQ(Find(1), nullptr);

    // Item 3 is not found for a while, so its cost decays below the others',
    // below even item 2 plus the free space before it.
    for (INT Frame = 0; Frame < 10; Frame++)
    {
        // The finds follow the tick, so they count for the next one. The first tick lowers
        // nothing, as the items were created in that frame; the other nine lower item 3.
        Cache.Tick();
        Find(5);
        Find(2);
        Find(4);
    }
    EXPECT_EQ(Make(6, 500), Start(1024));
    EXPECT_EQ(Find(3), nullptr);
    EXPECT_NE(Find(5), nullptr);
    EXPECT_NE(Find(2), nullptr);
    EXPECT_NE(Find(4), nullptr);
}

TEST_F(MemCacheTest, WindowSpansCheapNeighboursAndSkipsLockedOnes)
{
    Init();
    FItem* Held = nullptr;
    Make(1, 256);
    Make(2, 256);
    Cache.Create(3, Held, 512, 16, 0);              // region: 1 | 2 | Held | free 1024
    Make(4, 512);                                   // takes half the free space
    Make(5, 512);                                   // and the rest

    // 768 bytes: {1,2} (cost 512) is too small and every window reaching
    // further holds the locked item, so {4,5} (cost 1024) is overwritten.
    EXPECT_EQ(Make(6, 768), Start(1024));
    EXPECT_NE(Find(1), nullptr);
    EXPECT_NE(Find(2), nullptr);
    EXPECT_EQ(Find(4), nullptr);
    EXPECT_EQ(Find(5), nullptr);
    // Until this unlock no window could include item 3. Item 6 ends at 1792 with 256 free bytes
    // behind it, so that pair spans 1024 bytes, just as {1,2,3} does.
    Held->Unlock();

    // {1,2,3} (cost 1024) qualifies first, but item 6 with the free space
    // after it (cost 768) is cheaper.
    EXPECT_EQ(Make(7, 1000), Start(1024));
    EXPECT_EQ(Find(6), nullptr);
    EXPECT_NE(Find(1), nullptr);
    EXPECT_NE(Find(3), nullptr);
}

TEST_F(MemCacheTest, LockedItemKeepsItsLockAcrossFrames)
{
    Init();
    FItem* Held = nullptr;
    Cache.Create(1, Held, 1000, 16, 0);
    Make(2, 1000);
    // Ageing must not eat into the lock amount: the held item is not found in these frames, yet
    // its cost stays whole.
    for (INT Frame = 0; Frame < 100; Frame++)
        Cache.Tick();
    EXPECT_TRUE(Held->IsLocked());
    EXPECT_EQ(Held->GetCost(), 1000 + Locked);
    // A failing Create writes the cache listing to the log; the capture receives it here.
    FLogCapture Log;
    EXPECT_FATAL("Create 00000000.00000003 failed", Cache.Create(3, Held, 2048, 16, 0));
    // Held was the output argument of the failing call, so the pointer is taken from the list
    // again. Item 1 lies first in the region.
    Held = Items()[0];
    Held->Unlock();
}

TEST_F(MemCacheTest, NoRoomDumpsTheCacheAndFails)
{
    Init();
    FItem* A = nullptr;
    FItem* B = nullptr;
    Cache.Create(0x100000007ull, A, 1000, 16, 0);
    Cache.Create(2, B, 1000, 16, 0);
    FLogCapture Log;
    EXPECT_FATAL("Create 00000001.0000000A failed: Size=100 Pad=0 Align=16 NumLocked=2 BytesLocked=2008/2048",
                 Cache.Create(0x10000000Aull, A, 100, 16, 0));
    // The listing shows the low byte of the id and the size including any gap. The second item
    // needs 8 bytes to get from 1000 to 1008, so it spans 1008; 2008 bytes are locked and 40
    // remain.
    const std::vector<std::string> Lines = { "07 [1000]: Locked", "02 [1008]: Locked", "00 [40]: Empty" };
    ASSERT_EQ(Log.Num(), Lines.size());
    for (size_t i = 0; i < Lines.size(); i++)
        EXPECT_EQ(Log.Lines[i].Text, Lines[i]);

    // 32 bytes are left after aligning: 20 would fit, but not with the pad.
    EXPECT_FATAL("Size=20 Pad=16", Cache.Create(3, A, 20, 16, 16));
    // A was handed to the failing calls as output, so the locks are released through the list
    // instead.
    for (FItem* Item : Items())
        if (Item->IsLocked())
            Item->Unlock();
}

TEST_F(MemCacheTest, GetUsesTheMostRecentItemWithoutSearching)
{
    Init();
    Make(0x42, 64);
    Make(0x43, 64);
    // Creating an item makes it the most recent one; a later find passes that place to the item
    // found.
    EXPECT_EQ(Cache.MruId, 0x43u);
    EXPECT_NE(Find(0x42), nullptr);
    EXPECT_EQ(Cache.MruId, 0x42u);

    // With the bucket emptied, only the most recent item can answer.
    const INT Bucket = FMemCache::HashOf(0x42);
    FItem* const Saved = Cache.HashItems[Bucket];
    Cache.HashItems[Bucket] = nullptr;
    FItem* Item = nullptr;
    EXPECT_EQ(Cache.Get(0x42, Item, 16), Start());
    // The shortcut must take a lock just as a searched find does, or the Unlock below would have
    // no match.
    EXPECT_EQ(Item->GetCost(), 64 + Locked);
    Item->Unlock();
    Cache.Tick();                                   // forgets the most recent item
    EXPECT_EQ(Find(0x42), nullptr);
    // Put back before TearDown checks the state.
    Cache.HashItems[Bucket] = Saved;

    EXPECT_EQ(Find(0), nullptr);                    // free space is never found
    EXPECT_EQ(Find(0x99), nullptr);
}

// Bits 0, 12 and 24 each lead to bucket 1 on their own, and set together they still give 1 rather
// than 3, so the parts are not added. The last case differs from 3 only above bit 31, which has no
// effect.
TEST_F(MemCacheTest, HashBucketsFollowTheMixOfTheLowWord)
{
    struct FCase { QWORD Id; INT Bucket; };
    static const FCase Cases[] = {
        { 0x00000000, 0 }, { 0x00000001, 1 }, { 0x0000000F, 15 }, { 0x00001000, 1 },
        { 0x01000000, 1 }, { 0x01001001, 1 }, { 0xFFFFFFFF, 15 }, { 0x700000003ull, 3 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(FMemCache::HashOf(C.Id), C.Bucket) << std::hex << C.Id;
}

TEST_F(MemCacheTest, FlushAllMergesFreeSpacePerSegment)
{
    // Three full segments take 1536 bytes, which leaves 464 for the fourth.
    Init(2000, 16, 512);
    const std::vector<FItem*> Fresh = Items();
    ASSERT_EQ(Fresh.size(), 4u);
    EXPECT_EQ(Fresh[3]->GetSize(), 464);            // the last segment is shorter
    // The end marker is numbered one past the last real segment, 3, so it shares a segment with no
    // item.
    EXPECT_EQ(Cache.LastItem->Segment, 4);

    // Two such items fit in a segment: the second starts at 208 and ends at 408. That makes twelve
    // records with the free rests, thirteen with the end marker, within the sixteen available.
    for (QWORD Id = 1; Id <= 8; Id++)
        Make(Id, 200);
    EXPECT_GT(Items().size(), 4u);
    // Id 0 with the full mask flushes everything; a nonzero id with the same mask means one item.
    Cache.Flush(0, ~0u, 0);
    const std::vector<FItem*> After = Items();
    // Free space merges up to the segment borders and no further; otherwise a single item would
    // remain.
    ASSERT_EQ(After.size(), 4u);
    for (INT i = 0; i < 4; i++)
    {
        EXPECT_EQ(After[i]->GetId(), 0u);
        EXPECT_EQ(After[i]->GetData(), Start(512 * i));
        EXPECT_EQ(After[i]->Segment, i);
    }
    // A pointer left here could let Get answer with a flushed item.
    EXPECT_EQ(Cache.MruItem, nullptr);
}

TEST_F(MemCacheTest, WindowsNeverCrossSegments)
{
    Init(2048, 16, 512);
    EXPECT_EQ(Make(1, 512), Start());
    // Item 1 is unlocked, but overwriting it has a cost while free space has none, so the next
    // segment is taken.
    EXPECT_EQ(Make(2, 300), Start(512));
    EXPECT_EQ(Make(3, 300), Start(1024));           // not in the 212 bytes left of segment 1
    FItem* Item = nullptr;
    // 212 + 212 + 512 = 936 bytes are free in total, but no segment is longer than 512.
    EXPECT_FATAL("Create 00000000.00000004 failed", Cache.Create(4, Item, 600, 16, 0));
}

TEST_F(MemCacheTest, FlushOneItemMergesWithFreeNeighbours)
{
    Init();
    Make(1, 256);
    Make(2, 256);
    Make(3, 256);                                   // then free space
    // Both neighbours of item 2 are in use, so its space stays a separate free item.
    Cache.Flush(2, ~0u, 0);
    EXPECT_EQ(Items().size(), 4u);                  // 1, free, 3, free
    Cache.Flush(0x77, ~0u, 0);                      // absent: nothing happens
    Cache.Flush(3, ~0u, 0);
    const std::vector<FItem*> List = Items();
    ASSERT_EQ(List.size(), 2u);                     // the free spaces around 3 merged
    EXPECT_EQ(List[1]->GetData(), Start(256));
    // 256 from item 2, 256 from item 3 and the 1280 behind them make 1792.
    EXPECT_EQ(List[1]->GetSize(), 2048 - 256);
    EXPECT_NE(Find(1), nullptr);
}

TEST_F(MemCacheTest, FlushByMaskMatchesTheLowWordOnly)
{
    Init();
    // 0x500000103 has the low word 0x0103, and 0x0103 & 0xFF00 is 0x0100, so it is flushed
    // although its high word is 5.
    const QWORD Ids[] = { 0x0101, 0x0102, 0x0201, 0x500000103ull, 0x0301 };
    for (QWORD Id : Ids)
        Make(Id, 128);
    Cache.Flush(0x0100, 0xFF00, 0);
    EXPECT_EQ(Find(0x0101), nullptr);
    EXPECT_EQ(Find(0x0102), nullptr);
    EXPECT_EQ(Find(0x500000103ull), nullptr);
    EXPECT_NE(Find(0x0201), nullptr);
    EXPECT_NE(Find(0x0301), nullptr);
}

TEST_F(MemCacheTest, FlushingALockedItemIsFatalUnlessIgnored)
{
    Init();
    FItem* Held = nullptr;
    Cache.Create(0x1200000034ull, Held, 256, 16, 0);
    // One id, a mask and a full flush must each report the lock. The trapped error leaves Held in
    // place for the next call, and the message names the full id even when a mask matched it.
    EXPECT_FATAL("Flushed locked cache object 00000012.00000034", Cache.Flush(0x1200000034ull, ~0u, 0));
    EXPECT_FATAL("Flushed locked cache object 00000012.00000034", Cache.Flush(0x34, 0xFF, 0));
    EXPECT_FATAL("Flushed locked cache object", Cache.Flush(0, ~0u, 0));

    // Ignored, a locked item stays findable and can be overwritten later.
    Cache.Flush(0x1200000034ull, ~0u, 1);
    Cache.Flush(0, ~0u, 1);
    EXPECT_TRUE(Held->IsLocked());
    // The hash ignores the high word, so 0x34 leads to the same bucket as the full id.
    EXPECT_EQ(Cache.HashItems[FMemCache::HashOf(0x34)], Held);
    Held->Unlock();
    EXPECT_EQ(Make(9, 2048), Start());
}

TEST_F(MemCacheTest, MissingHashEntryIsFatal)
{
    Init();
    Make(5, 256);
    FItem* const Saved = Cache.HashItems[5];
    Cache.HashItems[5] = nullptr;
    // Item 5 is still listed in the region while its bucket is empty, so unhashing it finds no
    // entry, which must be reported.
    EXPECT_FATAL("Unhashed item", Cache.Flush(5, 0xFF, 0));
    Cache.HashItems[5] = Saved;
}

TEST_F(MemCacheTest, TickAgesOnlyItemsNotFoundThisFrame)
{
    Init();
    Make(1, 100);
    Make(2, 100);
    FItem* const One = Items()[0];
    FItem* const Two = Items()[1];
    Cache.Tick();                                   // both were created this frame
    EXPECT_EQ(One->GetCost(), 100);
    struct FStep { INT CostOne; INT CostTwo; };
    // The figures fit a loss of cost / 32, rounded down, per tick: 100 - 3, 97 - 3, 94 - 2, 92 -
    // 2.
    static const FStep Steps[] = { { 97, 100 }, { 94, 100 }, { 92, 100 }, { 90, 100 } };
    for (const FStep& S : Steps)
    {
        Find(2);
        Cache.Tick();
        EXPECT_EQ(One->GetCost(), S.CostOne);
        EXPECT_EQ(Two->GetCost(), S.CostTwo);
    }
    EXPECT_EQ(Cache.Time, 5);
}

TEST_F(MemCacheTest, AgeingStillWorksPastSixteenBitsOfTime)
{
    Init();
    // 70000 is past 65535: cut to 16 bits it would read 4464, so comparing a cut value with a full
    // one would fail here.
    for (INT Frame = 0; Frame < 70000; Frame++)
        Cache.Tick();
    Make(1, 100);
    FItem* const One = Items()[0];
    Cache.Tick();
    Find(1);
    // Fresh means found in the current frame, Stale last used in an earlier one.
    EXPECT_EQ(Dump()[0], "01 [100]: Fresh");
    Cache.Tick();
    EXPECT_EQ(One->GetCost(), 100);                 // found in that frame: keeps its cost
    EXPECT_EQ(Dump()[0], "01 [100]: Stale");
    Cache.Tick();
    EXPECT_EQ(One->GetCost(), 97);
}

TEST_F(MemCacheTest, DumpCacheWritesOneLinePerItem)
{
    Init();
    FItem* Held = nullptr;
    Make(0x1AB, 100);
    Make(0x2CD, 50);
    Cache.Create(0x3EF, Held, 20, 16, 0);
    Cache.Tick();
    Find(0x2CD);

    // The items end at 100, 162 and 196, so the sizes include gaps: 12 + 50 = 62 and 14 + 20 = 34,
    // with 2048 - 196 = 1852 left. The lock is shown in place of the age.
    const std::vector<std::string> Expected = {
        "AB [100]: Stale", "CD [62]: Fresh", "EF [34]: Locked", "00 [1852]: Empty",
    };
    EXPECT_EQ(Dump(), Expected);

    FLineOutputDevice Out;
    // Leading blanks and letter case do not matter, but the whole word must match. A result of 0
    // means the command was not handled, and nothing is written.
    EXPECT_EQ(Cache.Exec("  dumpcache", Out), 1u);
    EXPECT_EQ(Cache.Exec("DUMPCACHEX", Out), 0u);
    EXPECT_EQ(Cache.Exec("FLUSH", Out), 0u);
    EXPECT_EQ(Out.Num(), 4u);
    Held->Unlock();

    FMemCache Idle;                                 // never initialised: answers, lists nothing
    EXPECT_EQ(Idle.Exec("DUMPCACHE", Out), 1u);
    EXPECT_EQ(Out.Num(), 4u);
}

TEST_F(MemCacheTest, WithoutSpareRecordsTheRestStaysInTheItem)
{
    Init(2048, 3);                                  // end marker, free item, one spare
    FItem* A = nullptr;
    FItem* B = nullptr;
    Cache.Create(1, A, 100, 16, 0);                 // takes the spare for the free rest
    EXPECT_EQ(Cache.UnusedItems, nullptr);
    Cache.Create(2, B, 100, 16, 0);
    // No record is left to describe a free rest, so B keeps the 1948 bytes from the end of A to
    // the end of the region.
    EXPECT_EQ(B->GetSize(), 2048 - 100);
    EXPECT_EQ(Items().size(), 2u);
    A->Unlock();
    B->Unlock();
}

TEST_F(MemCacheTest, HugeAlignmentGapIsFatal)
{
    // From Buffer + 4 the next 512-byte boundary is 508 bytes away.
    Init(4096, 16, 0, 4);
    FItem* Item = nullptr;
    EXPECT_FATAL("Bizarre cache alignment", Cache.Create(1, Item, 100, 512, 0));
    Items()[0]->Unlock();                          // created and locked before the check
}

// Random work against a model: locked data is never overwritten and the
// lists stay consistent after every step.
TEST_F(MemCacheTest, RandomWorkKeepsLockedDataAndConsistentLists)
{
    // Sizes stay at 200 or less, so a request fits a 256-byte segment. At most four entries are
    // held, so at least four of the eight segments have no lock and Create can find room.
    Init(2048, 16, 256);
    // The fixed seed repeats the same steps on every run, so a failing step number can be reached
    // again.
    std::mt19937 Rng(1234);
    struct FHeld { QWORD Id; FItem* Item; BYTE* Data; INT Size; };
    std::vector<FHeld> Held;
    for (INT Step = 0; Step < 20000; Step++)
    {
        const INT Op = (INT)(Rng() % 10);
        // Ids start at 1 because 0 marks free space, and stop at 40, so the fill byte tells them
        // apart.
        const QWORD Id = 1 + Rng() % 40;
        if (Op < 4 && Held.size() < 4)
        {
            FItem* Item = nullptr;
            // An id may be held more than once. Each entry has its own lock and writes the same
            // byte value, so the entries agree.
            BYTE* Data = Cache.Get(Id, Item, 16);
            const INT Size = 1 + (INT)(Rng() % 200);
            if (!Data)
                Data = Cache.Create(Id, Item, Size, 16, 0);
            // A found item may be shorter than the new Size, so the fill stops where the next item
            // begins.
            memset(Data, (BYTE)Id, Min(Size, (INT)(Item->LinearNext->Data - Data)));
            Held.push_back({Id, Item, Data, Min(Size, (INT)(Item->LinearNext->Data - Data))});
        }
        else if (Op < 7 && !Held.empty())
        {
            const size_t Index = Rng() % Held.size();
            const FHeld H = Held[Index];
            // Compared before the unlock, since the bytes may be overwritten after it.
            for (INT i = 0; i < H.Size; i++)
                ASSERT_EQ(H.Data[i], (BYTE)H.Id) << "step " << Step;
            H.Item->Unlock();
            Held.erase(Held.begin() + Index);
        }
        else if (Op == 7)
            Cache.Tick();
        else if (Op == 8)
            Cache.Flush(Id, 0x3, 1);
        else
            Cache.Flush(Id, ~0u, 1);
        ASSERT_TRUE(Cache.CheckState()) << "step " << Step;
    }
    for (const FHeld& H : Held)
        H.Item->Unlock();
}
