/*
 * Checks FMallocDL on a bare console memory map: how it carves MEM1 and MEM2 into six blocks, and
 * how allocation, reallocation and release behave inside them. New requests go to the block last
 * pushed on the calling thread, while Free and Realloc find the block from the address, so many
 * tests push, allocate and pop before they go on. Statistics are compared with a baseline taken in
 * SetUp, and frame counts are read relative to the last Tick. Two closing tests cover the build
 * without statistics and the allocator that the test program itself runs on.
 */
#include <gtest/gtest.h>

#include "Core.h"
#include "ByteArchive.h"
#include "ConsoleMemory.h"
#include "ErrorTrap.h"
#include "os/os.h"
#include "mspace/mspace.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// 2 KiB of slack and 6 KiB for the allocator's own table at the block's start.
constexpr DWORD kCineSize = 307200 + 1228800 + 0x140000 + 0x800 + 0x1800;
// 614400 bytes at the bottom of MEM1; the Cine block begins right after them.
constexpr DWORD kFrameBuffer = 640 * 480 * 2;

// A console of its own, with its FMallocDL installed as GMalloc (pools are
// built through GMalloc).
class MallocDLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The blocks need not be empty here: Main already holds the allocator's lock. Tests
        // therefore check the change from this baseline, not absolute values.
        for (INT i = 0; i < MALLOC_MAX_BLOCKS; i++)
            Baseline[i] = Stats(i);
        // Clears the frame counters, so that GetFrameOps in a test counts that test's own calls.
        DL.Tick();
    }

    // A copy of one block's four counters. Equality covers the two peaks as well, so comparing two
    // snapshots also shows that no peak moved in between.
    struct FStats
    {
        DWORD Current, Max, Nb, MaxNb;
        bool operator==(const FStats&) const = default;
    };
    FStats Stats(INT Block) const
    {
        const SBlock& B = DL.m_aBlock[Block];
        return { B.m_iCurrentAllocatedSize, B.m_iMaxAllocatedSize, B.m_iNbAllocs, B.m_iMaxNbAllocs };
    }
    // The block is pushed around Init because the pool list gets its memory through GMalloc, which
    // takes it from the current block. The position of an entry in Inits is the pool index that
    // FreeSlots expects.
    void BuildPools(INT Block, std::initializer_list<FMallocPoolList::SPoolInit> Inits)
    {
        std::vector<FMallocPoolList::SPoolInit> List(Inits);
        DL.PushMemblock(Block);
        ASSERT_TRUE(DL.m_aBlock[Block].m_oPoolList.Init((INT)List.size(), List.data()));
        DL.PopMemblock();
    }
    bool InPool(INT Block, const void* Ptr) const { return DL.m_aBlock[Block].m_oPoolList.Contains(Ptr); }
    // Number of slots not handed out. A pool of 100 slots gives 100 when idle and 99 with one slot
    // taken.
    DWORD FreeSlots(INT Block, DWORD Pool) const
    {
        FMallocPoolList::SPoolInfo Info;
        DL.m_aBlock[Block].m_oPoolList.GetPoolInfo(Pool, &Info);
        return Info.m_iFreeListLen;
    }
    // Returns null when the block has no room; the tests that fill a block rely on that.
    void* Alloc(size_t Size) { return DL.Malloc(Size, "Test", nullptr); }

    // Must stay the first member: DL and the base pointers below are initialised from it, and
    // members are initialised in the order of their declaration.
    FBareConsoleMemory Console;
    FMallocDL& DL = Console.Malloc;
    BYTE* const Mem1Base = Console.Mem1Base;
    BYTE* const Mem1Lo = Console.Mem1Lo;
    BYTE* const Mem2Base = Console.Mem2Base;
    FStats Baseline[MALLOC_MAX_BLOCKS] = {};
};

TEST_F(MallocDLTest, CarvesTheSixBlocksFromBothArenas)
{
    // Fast receives what is left of MEM1 above Mem1Lo, less 0x96000 bytes.
    const DWORD FastSize = (DWORD)(Mem1Base + OS_MEM1_SIZE - Mem1Lo) - 0x96000;
    // MEM2 is cut from the bottom up: UserPro (0x4B000 bytes), Audio (0xC00000), Traces
    // (0xA00000), then Main with the remainder. Changing one size moves every block after it and
    // changes the size of Main.
    BYTE* const Audio = Mem2Base + 0x4B000;
    // A null Base means that the exact address is not compared; the range checks after the loop
    // take its place.
    struct FCase { INT Index; const char* Name; BYTE* Base; DWORD Size; };
    const FCase Cases[] = {
        { SMemBlock::MainMem,        "Main",    Audio + 0xC00000 + 0xA00000, (DWORD)OS_MEM2_SIZE - 0x4B000 - 0xC00000 - 0xA00000 },
        { SMemBlock::FastMem,        "Fast",    nullptr,                     FastSize },
        { SMemBlock::UserProfileMem, "UserPro", Mem2Base,                    0x4B000 },
        { SMemBlock::AudioMem,       "Audio",   Audio,                       0xC00000 },
        { SMemBlock::CineMem,        "Cine",    Mem1Base + kFrameBuffer,     kCineSize },
        { SMemBlock::TracesMem,      "Traces",  Audio + 0xC00000,            0xA00000 },
    };
    ASSERT_EQ(DL.m_iNbBlocks, 6);
    for (const FCase& C : Cases)
    {
        const SBlock& B = DL.m_aBlock[C.Index];
        EXPECT_STREQ(B.m_szName, C.Name);
        if (C.Base)
        {
            EXPECT_EQ(B.m_pReserved, C.Base) << C.Name;
        }
        EXPECT_EQ(B.m_iSize, C.Size) << C.Name;
        EXPECT_EQ(B.m_pEnd, B.m_pReserved + B.m_iSize) << C.Name;
        EXPECT_NE(B.m_pHeap, nullptr) << C.Name;
    }
    // Fast comes from the OS heap in MEM1, after the cinematics region.
    const SBlock& Fast = DL.m_aBlock[SMemBlock::FastMem];
    // Just the bounds are checked: wherever the OS heap places the block, it has to lie between
    // Mem1Lo and the end of MEM1.
    EXPECT_GE(Fast.m_pReserved, Mem1Lo);
    EXPECT_LE(Fast.m_pEnd, Mem1Base + OS_MEM1_SIZE);
    EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi()) << "MEM1 is closed to other users";
    EXPECT_EQ(GCineBuffer, Mem1Base + kFrameBuffer);
    EXPECT_EQ(g_iMemoryForCineSize, (INT)kCineSize);
    // The sum is exact: 614400 + 2854912 = 3469312 is a multiple of 32, so rounding adds no gap. A
    // cinematics size that is no multiple of 32 would make this line fail.
    EXPECT_EQ(Mem1Lo, GCineBuffer + kCineSize) << "the arena starts after the region, rounded to 32";
    // The lock exists and lives in Main.
    ASSERT_NE(DL.CriticalSection, nullptr);
    EXPECT_TRUE(DL.m_aBlock[SMemBlock::MainMem].Holds(DL.CriticalSection));
}

TEST_F(MallocDLTest, AllocationsLandInThePushedBlock)
{
    // Without pools, every request in this loop is served by the heap of its block.
    for (INT Block = 0; Block < MALLOC_MAX_BLOCKS; Block++)
    {
        DL.PushMemblock(Block);
        void* P = Alloc(100);
        DL.PopMemblock();
        ASSERT_NE(P, nullptr);
        EXPECT_TRUE(DL.m_aBlock[Block].Holds(P)) << DL.m_aBlock[Block].m_szName;
        // Taken before Q is allocated: when Block is Main itself, Q would be counted here too.
        const FStats S = Stats(Block);
        // A heap chunk counts with its usable size, not with the 100 bytes asked for.
        EXPECT_EQ(S.Current, Baseline[Block].Current + dlmalloc_usable_size(P));
        EXPECT_EQ(S.Nb, Baseline[Block].Nb + 1);
        void* Q = Alloc(100);
        EXPECT_TRUE(DL.m_aBlock[SMemBlock::MainMem].Holds(Q)) << "after the pop, Main again";
        // Main is current again at this point, yet P goes back to the block it came from, as the
        // statistics below confirm. Free goes by the address and not by the pushed block.
        DL.Free(P);
        DL.Free(Q);
        EXPECT_EQ(Stats(Block).Current, Baseline[Block].Current);
        EXPECT_EQ(Stats(Block).Nb, Baseline[Block].Nb);
    }
    INT Mallocs, Reallocs, Frees, SameSize;
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    // Two allocations and two releases for each of the six blocks.
    EXPECT_EQ(Mallocs, 12);
    EXPECT_EQ(Frees, 12);
}

TEST_F(MallocDLTest, PoolsServeTheirSizeClassesUntilFull)
{
    BuildPools(SMemBlock::MainMem, { { 16, 100 }, { 32, 50 } });
    const INT Main = SMemBlock::MainMem;
    // Taken after the pools are built, so their own memory is part of the starting value.
    const FStats Before = Stats(Main);
    // A request is rounded up to a multiple of 4 and must then equal the pool's size. 13 and 16
    // are the two ends of the class of 16, 29 and 32 those of the class of 32.
    for (size_t Size : { 13, 16, 29, 32 })
    {
        void* P = Alloc(Size);
        EXPECT_TRUE(InPool(Main, P)) << Size;
        DL.Free(P);
    }
    // It would fit a 32-byte slot, but a larger pool does not step in for an absent class.
    void* Twenty = Alloc(20);
    EXPECT_FALSE(InPool(Main, Twenty)) << "20 bytes has no pool";
    DL.Free(Twenty);

    std::vector<void*> Slots;
    for (int i = 0; i < 100; i++)
        Slots.push_back(Alloc(16));
    for (void* P : Slots)
        ASSERT_TRUE(InPool(Main, P));
    // 100 slots of 16 bytes make 1600; the pools were empty again after the loop above.
    EXPECT_EQ(Stats(Main).Current, Before.Current + 1600) << "a slot counts its slot size";
    void* Overflow = Alloc(16);
    EXPECT_FALSE(InPool(Main, Overflow)) << "a full pool falls back to the heap";
    EXPECT_TRUE(DL.m_aBlock[Main].Holds(Overflow));
    DL.Free(Overflow);
    for (void* P : Slots)
        DL.Free(P);
    // Pool 0 is the 16-byte one. Overflow must not end up in its list, or the count would be 101.
    EXPECT_EQ(FreeSlots(Main, 0), 100u);
    EXPECT_EQ(Stats(Main).Current, Before.Current);
}

TEST_F(MallocDLTest, PushedAlignmentBypassesPools)
{
    BuildPools(SMemBlock::MainMem, { { 16, 10 } });
    DL.PushAlignment(32);
    // The size matches the pool exactly and all ten slots are free, so the pushed alignment alone
    // keeps this request out of the pool.
    void* P = Alloc(16);
    DL.PopAlignment();
    EXPECT_EQ((PTRINT)P % 32, 0u);
    EXPECT_FALSE(InPool(SMemBlock::MainMem, P));
    void* Q = DL.MallocAlign(100, 256, "Test", nullptr);
    EXPECT_EQ((PTRINT)Q % 256, 0u);
    // Alignment 0 asks for nothing special, so this request differs from a plain Malloc(16) just
    // in the function called.
    void* R = DL.MallocAlign(16, 0, "Test", nullptr);
    EXPECT_FALSE(InPool(SMemBlock::MainMem, R)) << "MallocAlign never takes a slot";
    DL.Free(P);
    DL.Free(Q);
    DL.Free(R);
}

TEST_F(MallocDLTest, ReallocOfPoolSlots)
{
    BuildPools(SMemBlock::MainMem, { { 16, 100 } });
    const INT Main = SMemBlock::MainMem;
    char* P = (char*)Alloc(16);
    ASSERT_TRUE(InPool(Main, P));
    std::memcpy(P, "0123456789abcdef", 16);
    // Snapshot with exactly one slot in use; both reallocations below are measured against it.
    const FStats WithSlot = Stats(Main);
    // Drops the allocation of P from the frame counters.
    DL.Tick();

    // Same size class: the same slot, counted as a same-size reallocation.
    EXPECT_EQ(DL.Realloc(P, 14, "Test", nullptr), P);
    // 14 rounds up to 16, the class the slot already serves, so nothing moves.
    INT Mallocs, Reallocs, Frees, SameSize;
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    EXPECT_EQ(SameSize, 1);
    EXPECT_EQ(Stats(Main), WithSlot);

    // No 24-byte pool: a heap chunk, the 16 bytes copied, the slot returned.
    char* Q = (char*)DL.Realloc(P, 24, "Test", nullptr);
    ASSERT_NE(Q, nullptr);
    EXPECT_NE(Q, P);
    EXPECT_FALSE(InPool(Main, Q));
    EXPECT_EQ(std::memcmp(Q, "0123456789abcdef", 16), 0);
    EXPECT_EQ(FreeSlots(Main, 0), 100u);
    // One allocation more and one release less leave the number of live allocations as it was.
    EXPECT_EQ(Stats(Main).Nb, WithSlot.Nb);
    // The 16 bytes of the slot are taken off and the usable size of the new chunk is added.
    EXPECT_EQ(Stats(Main).Current, WithSlot.Current - 16 + dlmalloc_usable_size(Q));
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    // Leaving a pool is counted as one Malloc and one Free, not as a reallocation. The same-size
    // call before it added nothing to either counter.
    EXPECT_EQ(Mallocs, 1);
    EXPECT_EQ(Frees, 1);

    // And back down into the pool.
    char* R = (char*)DL.Realloc(Q, 15, "Test", nullptr);
    // 15 rounds up to 16, so the memory returns to a slot. The block shrinks, hence 15 bytes are
    // compared and not 16.
    EXPECT_TRUE(InPool(Main, R));
    EXPECT_EQ(std::memcmp(R, "0123456789abcde", 15), 0);
    DL.Free(R);
}

TEST_F(MallocDLTest, ReallocOfHeapChunks)
{
    const INT Main = SMemBlock::MainMem;
    char* P = (char*)Alloc(100);
    // The sizes used below depend on this value: 105 is 112 - 7, the smallest size that still
    // keeps the chunk, and 112 is the chunk itself.
    ASSERT_EQ(dlmalloc_usable_size(P), 112u);
    std::memset(P, 'x', 100);
    DL.Tick();
    // Within 7 bytes of the chunk: kept as it is.
    for (size_t Size : { 105, 112 })
        EXPECT_EQ(DL.Realloc(P, Size, "Test", nullptr), P) << Size;
    INT Mallocs, Reallocs, Frees, SameSize;
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    // Calls that keep the chunk have a counter of their own and do not show up in Reallocs.
    EXPECT_EQ(SameSize, 2);
    EXPECT_EQ(Reallocs, 0);

    // Outside the slack the memory space resizes or moves it.
    char* Q = (char*)DL.Realloc(P, 5000, "Test", nullptr);
    ASSERT_NE(Q, nullptr);
    // P may have moved, so the old contents are read through Q. All 100 bytes written earlier must
    // have survived.
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(Q[i], 'x');
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    EXPECT_EQ(Reallocs, 1);
    // Unlike the move between pool and heap, resizing a heap chunk counts as one reallocation and
    // no Malloc.
    EXPECT_EQ(Mallocs, 0);
    EXPECT_EQ(Stats(Main).Current, Baseline[Main].Current + dlmalloc_usable_size(Q));
    EXPECT_EQ(Stats(Main).Nb, Baseline[Main].Nb + 1);

    // Null behaves as Malloc; zero releases and returns null.
    void* R = DL.Realloc(nullptr, 64, "Test", nullptr);
    EXPECT_TRUE(DL.m_aBlock[Main].Holds(R));
    // Null here reports a release, not a failure; the statistics below return to the baseline.
    EXPECT_EQ(DL.Realloc(R, 0, "Test", nullptr), nullptr);
    EXPECT_EQ(DL.Realloc(Q, 0, "Test", nullptr), nullptr);
    EXPECT_EQ(Stats(Main).Current, Baseline[Main].Current);
    EXPECT_EQ(Stats(Main).Nb, Baseline[Main].Nb);
}

TEST_F(MallocDLTest, ReallocStaysInTheBlockOfItsMemory)
{
    DL.PushMemblock(SMemBlock::FastMem);
    void* P = Alloc(64);
    DL.PopMemblock();
    // Main is the current block during this call. The new memory still comes from Fast, because
    // the block is looked up from P.
    void* Q = DL.Realloc(P, 4000, "Test", nullptr);
    EXPECT_TRUE(DL.m_aBlock[SMemBlock::FastMem].Holds(Q));
    DL.Free(Q);
}

TEST_F(MallocDLTest, FailedReallocKeepsOldMemoryAndStatistics)
{
    // UserPro is the smallest block: 0x4B000 is 307200 bytes, so a request of 1 << 20 (1048576)
    // cannot succeed whatever is free.
    const INT UserPro = SMemBlock::UserProfileMem;
    BuildPools(UserPro, { { 16, 10 } });
    const FStats WithPools = Stats(UserPro);
    DL.PushMemblock(UserPro);
    char* Chunk = (char*)Alloc(1000);
    char* Slot = (char*)Alloc(16);
    ASSERT_TRUE(InPool(UserPro, Slot));
    std::memset(Chunk, 'c', 1000);
    std::memset(Slot, 's', 16);
    const FStats Before = Stats(UserPro);

    // One case for each way a reallocation can go: resizing a heap chunk, leaving a pool slot, and
    // moving to a pushed alignment. Chunk serves twice, which works because a failed call leaves
    // it valid.
    struct FCase { char* Ptr; DWORD Align; const char* What; };
    const FCase Cases[] = { { Chunk, 0, "heap chunk" }, { Slot, 0, "pool slot" }, { Chunk, 64, "aligned" } };
    for (const FCase& C : Cases)
    {
        if (C.Align)
            DL.PushAlignment(C.Align);
        EXPECT_EQ(DL.Realloc(C.Ptr, 1 << 20, "Test", nullptr), nullptr) << C.What;
        if (C.Align)
            DL.PopAlignment();
        // The peaks are compared too, so counting the new memory before knowing that it was
        // obtained would show up here.
        EXPECT_EQ(Stats(UserPro), Before) << C.What;
    }
    EXPECT_EQ(Alloc(1 << 20), nullptr);
    EXPECT_EQ(Stats(UserPro), Before);
    // Ten slots less the one in use. A failed move must not give the slot back, since the caller
    // still owns it.
    EXPECT_EQ(FreeSlots(UserPro, 0), 9u) << "the slot is still taken";
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(Chunk[i], 'c');
    for (int i = 0; i < 16; i++)
        ASSERT_EQ(Slot[i], 's');
    DL.Free(Chunk);
    DL.Free(Slot);
    DL.PopMemblock();
    EXPECT_EQ(Stats(UserPro).Current, WithPools.Current);
}

TEST_F(MallocDLTest, MemoryOutsideEveryBlockIsFatal)
{
    // A variable on the thread's stack lies in none of the six blocks.
    int Local = 0;
    EXPECT_FATAL("no memory block", DL.Free(&Local));
    EXPECT_FATAL("no memory block", DL.Realloc(&Local, 32, "Test", nullptr));
    // Clears whatever the two fatal calls counted, so that the null release is measured alone.
    DL.Tick();
    DL.Free(nullptr);
    INT Mallocs, Reallocs, Frees, SameSize;
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    EXPECT_EQ(Frees, 0) << "freeing null counts nothing";
}

TEST_F(MallocDLTest, ResetBlockDiscardsEverythingButStatistics)
{
    const INT Audio = SMemBlock::AudioMem;
    BuildPools(Audio, { { 20, 64 } });
    DL.PushMemblock(Audio);
    std::vector<void*> Taken;
    // Fills the heap with 1 MiB pieces until a request fails.
    while (void* P = Alloc(1 << 20))
        Taken.push_back(P);
    // The block has 0xC00000 bytes, which is 12 MiB. The pools and the heap's own data use part of
    // it, so the twelfth piece no longer fits.
    EXPECT_EQ(Taken.size(), 11u);
    // Succeeds although the heap has just refused a request: the pool's slots were reserved when
    // it was built.
    void* Slot = Alloc(20);
    ASSERT_TRUE(InPool(Audio, Slot));
    const FStats Before = Stats(Audio);

    // The pointers in Taken, and Slot, are void from here on and must not be freed.
    DL.ResetBlock(Audio);
    EXPECT_EQ(Stats(Audio), Before);
    EXPECT_EQ(FreeSlots(Audio, 0), 64u) << "pools come back empty";
    // A single piece as large as all eleven together: it fits just if the earlier ones are really
    // gone.
    void* Big = Alloc(11 << 20);
    ASSERT_NE(Big, nullptr);
    // The rebuilt pools lie in the block, apart from the new allocation.
    void* NewSlot = Alloc(17);
    ASSERT_TRUE(InPool(Audio, NewSlot));
    EXPECT_TRUE(DL.m_aBlock[Audio].Holds(NewSlot));
    // Read after the reset, since the pools have been rebuilt by then.
    const BYTE* PoolBegin = DL.m_aBlock[Audio].m_oPoolList.m_pBuffer;
    const FMallocPoolList& Rebuilt = DL.m_aBlock[Audio].m_oPoolList;
    // The descriptor array has one entry more than there are pools; its buffer pointer marks the
    // end of the last pool.
    const BYTE* PoolEnd = Rebuilt.m_aPool[Rebuilt.m_iNbPools].m_pBuffer;
    const BYTE* BigBegin = (BYTE*)Big;
    // Two half-open ranges are disjoint when one ends at or before the start of the other.
    EXPECT_TRUE(PoolEnd <= BigBegin || BigBegin + (11 << 20) <= PoolBegin);
    DL.PopMemblock();

    // Resetting a block other than Audio leaves Audio alone.
    DL.ResetBlock(SMemBlock::TracesMem);
    // 64 slots less NewSlot. A reset of Audio would have brought the count back to 64.
    EXPECT_EQ(FreeSlots(Audio, 0), 63u);
}

// Output beyond 511 characters is cut off by vsnprintf, so a longer expected line would need a
// larger buffer.
std::string Format(const char* Fmt, ...)
{
    char Text[512];
    va_list Args;
    va_start(Args, Fmt);
    vsnprintf(Text, sizeof(Text), Fmt, Args);
    va_end(Args);
    return Text;
}

TEST_F(MallocDLTest, MemoryReportText)
{
    BuildPools(SMemBlock::MainMem, { { 16, 100 } });
    DL.PushMemblock(SMemBlock::FastMem);
    void* P = Alloc(1000);
    DL.PopMemblock();

    // Declared outside the inner scope so that the text outlives the capture, which ends before
    // any assertion prints.
    std::string Report;
    {
        FReportCapture Capture;     // the report goes to the debug output
        DL.DumpAllocs(false);
        Report = Capture.Text();
    }

    const SBlock& Fast = DL.m_aBlock[SMemBlock::FastMem];
    const mspace_info FastInfo = mspace_mallinfo(Fast.m_pHeap);
    DWORD NbAllocs = 0;
    for (const SBlock& B : DL.m_aBlock)
        NbAllocs += B.m_iNbAllocs;
    // Pieces of the report in the order in which they must appear; other text may stand between
    // them. The client size of Fast is 1008 because P, its one counted allocation, asked for 1000
    // bytes and got a chunk with 1008 usable.
    const std::string Expected[] = {
        "##STATS ------------------------------------------------\n"
        "##STATS MEMORY DLMALLOC SPECIFIC TRACES\n"
        "##STATS ------------------------------------------------\n\n",
        "##STATS Memory block 0 (Main) reserved at : " + Format("0x%lx", (unsigned long)(PTRINT)DL.m_aBlock[0].m_pReserved) + "\n\n"
        "##STATS Pool config: 1 pools initialized\n\n"
        "##STATS alloc size (without traces) : 16\n"
        "##STATS nb max allocs               : 100\n"
        "##STATS free list len               : 100\n",
        Format("##STATS Memory block 1 (Fast) reserved at : 0x%lx\n\n##STATS Pool config: 0 pools initialized\n\n", (unsigned long)(PTRINT)Fast.m_pReserved)
        + "##STATS ------------------------\n##STATS dlmalloc infos :\n"
        + Format("##STATS arena    :%10ld (%6.2f Mb) non-mmapped space allocated from system\n", (long)FastInfo.arena, FastInfo.arena / 1048576.0)
        + Format("##STATS ordblks  :%10ld             number of free chunks\n", (long)FastInfo.ordblks),
        Format("##STATS clientsize :%10ld (%6.2f Mb) client size\n", 1008L, 1008 / 1048576.0),
        "##STATS Memory block 5 (Traces)",
        Format("##STATS Total nb allocs     = %10ld", (long)NbAllocs),
    };
    size_t Pos = 0;
    for (const std::string& Part : Expected)
    {
        const size_t Found = Report.find(Part, Pos);
        ASSERT_NE(Found, std::string::npos) << "missing, or out of order:\n" << Part << "\nin:\n" << Report;
        // The next search starts behind this match, which is what enforces the order.
        Pos = Found + Part.size();
    }
    const std::string LastLine = "##STATS ------------------------------------------------\n";
    // The subtraction cannot wrap: the first expected piece, longer than this line, has already
    // been found in the report.
    EXPECT_EQ(Report.substr(Report.size() - LastLine.size()), LastLine);
    DL.Free(P);
}

TEST_F(MallocDLTest, SpecificTracesOfOneBlock)
{
    FStringFile File;
    DL.DumpSpecificTraces(SMemBlock::CineMem, File);
    const mspace_info Info = mspace_mallinfo(DL.m_aBlock[SMemBlock::CineMem].m_pHeap);
    // rfind with position 0 looks at the very start alone, so the result 0 means that the text
    // begins with this header.
    EXPECT_EQ(File.Text.rfind(";Number of specific lines dumped\n8\nDLMalloc SPECIFIC INFOS\n\narena: ", 0), 0u);
    EXPECT_NE(File.Text.find(Format("fordblks: %ld (%.2f Mb) total free space\n", (long)Info.fordblks, Info.fordblks / 1048576.0)), std::string::npos);
    EXPECT_EQ(File.Text.substr(File.Text.size() - 3), ")\n\n");
}

TEST_F(MallocDLTest, CountMemSumsTheSpaces)
{
    DL.PushMemblock(SMemBlock::AudioMem);
    void* P = Alloc(5000);
    DL.PopMemblock();
    // Traces starts at 1 so that the 0 checked below must have been written by CountMem.
    DWORD Total = 0, Overhead = 0, Traces = 1;
    DL.CountMem(Total, Overhead, Traces);
    QWORD Allocated = 0, Client = 0;
    for (const SBlock& B : DL.m_aBlock)
    {
        Allocated += mspace_mallinfo(B.m_pHeap).uordblks;
        Client += B.m_iCurrentAllocatedSize;
    }
    EXPECT_EQ(Total, Allocated);
    // Overhead is what the heaps have in use beyond the bytes counted for clients.
    EXPECT_EQ(Overhead, Allocated - Client);
    EXPECT_EQ(Traces, 0u);
    DL.Free(P);
}

TEST_F(MallocDLTest, ThreadsShareOneLock)
{
    // Four threads that never push (no thread context) and one that pushes
    // Fast (one context), all at once. The pusher declares its context
    // before the others start: declaring runs outside the lock.
    std::atomic<bool> bPushed{ false };
    void* PusherId = nullptr;
    auto Worker = [&](unsigned Seed, bool bPush) {
        if (bPush)
        {
            // Stored before bPushed is set; the main thread reads it after the join.
            PusherId = appGetCurrentThreadId();
            DL.PushMemblock(SMemBlock::FastMem);
            bPushed = true;
        }
        // A fixed seed for each thread makes its sequence of requests repeatable, though not the
        // way the threads interleave.
        std::mt19937 Rng(Seed);
        std::vector<void*> Live;
        for (int i = 0; i < 20000; i++)
        {
            // Two draws in three allocate, the rest reallocate and perhaps free, so the list of
            // live memory grows over the run.
            if (Live.empty() || Rng() % 3)
            {
                void* P = Alloc(Rng() % 600);
                if (P)
                    Live.push_back(P);
                continue;
            }
            const size_t Pick = Rng() % Live.size();
            // The + 1 keeps the size between 1 and 900. Size 0 would release the memory and return
            // null, and the old pointer would stay in the list. On a real failure null leaves that
            // pointer valid, so keeping it is right.
            if (void* Q = DL.Realloc(Live[Pick], Rng() % 900 + 1, "Test", nullptr))
                Live[Pick] = Q;
            if (Rng() % 2)
            {
                DL.Free(Live[Pick]);
                // The last entry fills the gap, so removal needs no shifting; order does not
                // matter here.
                Live[Pick] = Live.back();
                Live.pop_back();
            }
        }
        for (void* P : Live)
            DL.Free(P);
        // The push stack belongs to the thread, so the pop has to happen on the thread that
        // pushed.
        if (bPush)
            DL.PopMemblock();
    };
    std::vector<std::thread> Threads;
    Threads.emplace_back(Worker, 5u, true);
    while (!bPushed)
        std::this_thread::yield();
    for (unsigned i = 0; i < 4; i++)
        Threads.emplace_back(Worker, i + 1, false);
    for (std::thread& T : Threads)
        T.join();
    // The pusher has ended by now, but its context stays until it is removed by id.
    EXPECT_EQ(DL.m_iNbThreadContexts, 2) << "the main thread and the pusher";
    DL.RemoveThreadContext(PusherId);
    EXPECT_EQ(DL.m_iNbThreadContexts, 1);
    EXPECT_EQ(Stats(SMemBlock::MainMem).Current, Baseline[SMemBlock::MainMem].Current);
    EXPECT_EQ(Stats(SMemBlock::MainMem).Nb, Baseline[SMemBlock::MainMem].Nb);
    EXPECT_EQ(Stats(SMemBlock::FastMem).Nb, Baseline[SMemBlock::FastMem].Nb);
    EXPECT_GT(Stats(SMemBlock::FastMem).MaxNb, 0u);
    // One free chunk means that all neighbouring free pieces have been merged again. A leaked or
    // damaged chunk would split the space.
    EXPECT_EQ(mspace_mallinfo(DL.m_aBlock[SMemBlock::FastMem].m_pHeap).ordblks, 1u);
}

} // namespace

namespace {

// The second build serves memory exactly as the first but keeps no
// statistics and writes no reports.
TEST(MallocDLSecondBuild, KeepsNoStatisticsAndWritesNoReports)
{
    // The argument selects the behaviour at run time, so one program can test both builds.
    FBareConsoleMemory Console(MALLOCDL_SecondBuild);
    FMallocDL& DL = Console.Malloc;
    const FMallocPoolList::SPoolInit Pool = { 16, 10 };
    DL.PushMemblock(SMemBlock::MainMem);
    ASSERT_TRUE(DL.m_aBlock[SMemBlock::MainMem].m_oPoolList.Init(1, &Pool));
    DL.PopMemblock();
    DL.Tick();

    void* Slot = DL.Malloc(16, "Test", nullptr);
    EXPECT_TRUE(DL.m_aBlock[SMemBlock::MainMem].m_oPoolList.Contains(Slot));
    DL.PushMemblock(SMemBlock::AudioMem);
    void* Chunk = DL.Malloc(1000, "Test", nullptr);
    void* Aligned = DL.MallocAlign(100, 64, "Test", nullptr);
    DL.PopMemblock();
    EXPECT_TRUE(DL.m_aBlock[SMemBlock::AudioMem].Holds(Chunk));
    EXPECT_EQ((PTRINT)Aligned % 64, 0u);
    Chunk = DL.Realloc(Chunk, 5000, "Test", nullptr);
    // 40 bytes have no pool, so the slot is released and a heap chunk taken: one Malloc and one
    // Free. The line before it resizes a heap chunk and is the single reallocation.
    Slot = DL.Realloc(Slot, 40, "Test", nullptr);
    ASSERT_NE(Chunk, nullptr);
    ASSERT_NE(Slot, nullptr);
    for (const SBlock& B : DL.m_aBlock)
    {
        // The counters are unsigned, so a sum of 0 checks both at once.
        EXPECT_EQ(B.m_iCurrentAllocatedSize + B.m_iMaxAllocatedSize, 0u) << B.m_szName;
        EXPECT_EQ(B.m_iNbAllocs + B.m_iMaxNbAllocs, 0u) << B.m_szName;
    }
    INT Mallocs, Reallocs, Frees, SameSize;
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    EXPECT_EQ(Mallocs, 4) << "three allocations and the slot's move to the heap";
    EXPECT_EQ(Reallocs, 1);
    EXPECT_EQ(Frees, 1);

    {
        FReportCapture Report;
        DL.DumpAllocs(false);
        EXPECT_EQ(Report.Text(), "");
    }
    FStringFile File;
    DL.DumpSpecificTraces(SMemBlock::AudioMem, File);
    EXPECT_EQ(File.Text, "");

    // Overhead and Traces start at 1 to show that CountMem writes them even in this build.
    DWORD Total = 0, Overhead = 1, Traces = 1;
    DL.CountMem(Total, Overhead, Traces);
    EXPECT_GT(Total, 5000u);
    // With client bytes held at 0, everything in use counts as overhead.
    EXPECT_EQ(Overhead, Total);
    EXPECT_EQ(Traces, 0u);

    for (void* P : { Slot, Chunk, Aligned })
        DL.Free(P);
    DL.GetFrameOps(&Mallocs, &Reallocs, &Frees, &SameSize);
    // The release from the slot's move plus the three in the loop; there was no Tick in between.
    EXPECT_EQ(Frees, 4);
    // Releases must skip the statistics as well: lowering an unsigned 0 would wrap to a huge
    // number.
    EXPECT_EQ(DL.m_aBlock[SMemBlock::AudioMem].m_iNbAllocs, 0u);
}

} // namespace

// The test program starts as the console does: every test allocates from the
// console's memory through this build's FMallocDL.
TEST(ConsoleStartUp, TestsAllocateFromTheConsolesMemory)
{
    if (std::getenv("ASHGROVE_HOST_HEAP"))
        GTEST_SKIP() << "the host heap was asked for";
    // Gives null when GMalloc is an allocator of another type, which the next line reports.
    FMallocDL* const DL = dynamic_cast<FMallocDL*>(GMalloc);
    ASSERT_NE(DL, nullptr);
    const SBlock& Main = DL->m_aBlock[SMemBlock::MainMem];
    void* P = appMalloc(100, "Test");
    EXPECT_TRUE(Main.Holds(P));
    // Read between the allocation and its release, so that the difference below is that one
    // allocation.
    const DWORD Live = Main.m_iNbAllocs;
    appFree(P);
    EXPECT_EQ(Live - Main.m_iNbAllocs, MALLOCDL_ThisBuild == MALLOCDL_FirstBuild ? 1u : 0u) << "statistics in the first build only";
    EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi()) << "MEM1 went to the Fast block";
}
