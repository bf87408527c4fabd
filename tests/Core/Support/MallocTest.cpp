/*
 * Tests the allocator behaviour that appMalloc, appRealloc and appFree reach through GMalloc:
 * pools read from a text file, fallbacks and failure reports, thread contexts with their push
 * stacks, and frame counters. The fixture installs a new FFailingMalloc and an in-memory file
 * manager for each test and puts the former ones back afterwards. A test supplies pool text
 * through LoadPools, or names blocks in FullBlocks to make requests to them fail. Tests with
 * several cases call TearDown and SetUp themselves to start each on a fresh allocator.
 * FMallocError and the class operators are covered at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core.h"
#include "ConsoleMemory.h"
#include "ErrorTrap.h"
#include "FailingMalloc.h"
#include "MemoryFileManager.h"

/*-----------------------------------------------------------------------------
    Fixtures: an allocator whose blocks can be declared full; files come from
    the in-memory file manager, reports from the console's debug output.
-----------------------------------------------------------------------------*/

namespace
{
    // Installs a fresh allocator and the memory file manager for one test.
    class MallocTest : public ::testing::Test
    {
    protected:
        FFailingMalloc* Malloc = nullptr;
        FMemoryFileManager FileManager;
        // The allocator and file manager that were current before the test; TearDown puts them
        // back.
        FMalloc* SavedMalloc = nullptr;
        FFileManager* SavedFileManager = nullptr;

        // May run more than once in a test, each time after a TearDown. It replaces the allocator
        // but not FileManager, whose files stay until they are overwritten or cleared.
        void SetUp() override
        {
            SavedMalloc = GMalloc;
            SavedFileManager = GFileManager;
            Malloc = new FFailingMalloc;
            // Init runs before the allocator becomes GMalloc, so nothing reaches it through the
            // global before it is ready.
            Malloc->Init();
            GMalloc = Malloc;
            GFileManager = &FileManager;
        }
        void TearDown() override
        {
            // Still current while it is destroyed: the frees of its pool
            // descriptors then go nowhere instead of to another allocator.
            delete Malloc;
            GMalloc = SavedMalloc;
            GFileManager = SavedFileManager;
        }

        // Overwrites the pool file and has the allocator read it. Each line of Text gives block
        // index, slot size and slot count: "0 16 100" asks for 100 slots of 16 bytes in Main.
        void LoadPools(const std::string& Text)
        {
            FileManager.Files["PoolsInit.txt"] = Text;
            Malloc->InitPool();
        }
        // (slot size, slot count) of every pool of a block.
        std::vector<std::pair<DWORD, DWORD>> Pools(INT Block)
        {
            // The sizes are those of the slots as laid out, after rounding up to 16: a pool
            // configured for 20 bytes is listed as 32.
            std::vector<std::pair<DWORD, DWORD>> Result;
            const FMallocPoolList& List = Malloc->m_aBlock[Block].m_oPoolList;
            for (DWORD i = 0; i < List.m_iNbPools; i++)
            {
                FMallocPoolList::SPoolInfo Info;
                List.GetPoolInfo(i, &Info);
                Result.push_back({Info.m_iAllocSize, Info.m_iMaxNbAllocs});
            }
            return Result;
        }
        bool InPools(INT Block, const void* Ptr) { return Malloc->m_aBlock[Block].m_oPoolList.Contains(Ptr); }
    };

    // The type that Pools returns, named so that expected lists can be written in place.
    typedef std::vector<std::pair<DWORD, DWORD>> FPoolList;
}

/*-----------------------------------------------------------------------------
    Pools.
-----------------------------------------------------------------------------*/

TEST_F(MallocTest, PoolsServeTheirExactSizeClassUntilFullThenTheHeap)
{
    LoadPools("0 16 100\n0 32 50\n");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    ASSERT_EQ(Pools(0), (FPoolList{{16, 100}, {32, 50}}));

    std::vector<void*> Small, Large;
    // i % 4 runs through 0 to 3, so the sizes are 13 to 16: all of them belong to the class of 16.
    // The second loop does the same with 29 to 32.
    for (INT i = 0; i < 100; i++)
        Small.push_back(appMalloc(13 + i % 4, "Test"));
    for (INT i = 0; i < 50; i++)
        Large.push_back(appMalloc(29 + i % 4, "Test"));
    // The pools lie one after the other, so the start of pool 1 is the end of pool 0.
    for (void* Ptr : Small)
        EXPECT_TRUE(Ptr >= Malloc->m_aBlock[0].m_oPoolList.m_aPool[0].m_pBuffer &&
                    Ptr <  Malloc->m_aBlock[0].m_oPoolList.m_aPool[1].m_pBuffer);
    // Entry 2 is one past the last pool; its buffer pointer marks the end of pool 1.
    for (void* Ptr : Large)
        EXPECT_TRUE(Ptr >= Malloc->m_aBlock[0].m_oPoolList.m_aPool[1].m_pBuffer &&
                    Ptr <  Malloc->m_aBlock[0].m_oPoolList.m_aPool[2].m_pBuffer);

    // Both pools are used up now, so these two go to the heap. The next two go there because their
    // classes, 20 and 12, have no pool at all.
    void* Spill16 = appMalloc(16, "Test");
    void* Spill32 = appMalloc(32, "Test");
    void* Twenty = appMalloc(20, "Test");
    void* Twelve = appMalloc(12, "Test");
    EXPECT_FALSE(InPools(0, Spill16));
    EXPECT_FALSE(InPools(0, Spill32));
    EXPECT_FALSE(InPools(0, Twenty));
    EXPECT_FALSE(InPools(0, Twelve));

    // A freed slot goes to the front of its list and is the next one taken.
    appFree(Small[42]);
    FMallocPoolList::SPoolInfo Info;
    Malloc->m_aBlock[0].m_oPoolList.GetPoolInfo(0, &Info);
    // The pool was full, so the freed slot is the only one in the list.
    EXPECT_EQ(Info.m_iFreeListLen, 1u);
    // 15 rounds up to 16, so this request draws on the same pool.
    EXPECT_EQ(appMalloc(15, "Test"), Small[42]);

    for (void* Ptr : Small)
        EXPECT_EQ((PTRINT)Ptr % 16, 0u) << "pool slots keep the heap's alignment";
    EXPECT_EQ(Malloc->BlockOf(Small[0]), 0);
}

TEST_F(MallocTest, PoolFileEntriesAreCheckedOneByOne)
{
    struct FCase
    {
        // Text is the whole pool file; Main and Fast are the pools expected in blocks 0 and 1.
        const char* Text;
        FPoolList Main;
        FPoolList Fast;
        bool bWarns;
    };
    // A refused entry does not stop the reading: after block 6, one past the last valid index, the
    // entry for 32 bytes still counts. An entry cut short by the end of the text is dropped with a
    // warning, and the ones before it stay. The numbers are not tied to lines, though: stray words
    // in a comment cost even the good line after it its pool.
    const FCase Cases[] = {
        { "0 16 4\n1 64 3\n",               {{16, 4}}, {{64, 3}}, false },
        { ";Main 0 16 4\t;end\r\n",         {{16, 4}}, {},        false },
        // A comment with spaces is read as numbers: the entries it makes are refused.
        { "; Main pools\n0 16 4\n",         {},        {},        true  },
        { "6 16 4\n0 32 2\n",               {{32, 2}}, {},        true  },
        { "-1 16 4\n",                      {},        {},        true  },
        { "0 0 4\n0 70000 1\n0 16 -3\n",    {},        {},        true  },
        { "0 16 4\n0 16\n",                 {{16, 4}}, {},        true  },
        // Slots hold a pointer and stay 16-aligned: sizes round up to 16.
        { "0 8 4\n0 20 2\n",                {{16, 4}, {32, 2}}, {}, false },
        { "",                               {},        {},        false },
    };
    for (const FCase& C : Cases)
    {
        // Each case starts without pools; this ends the allocator of the case before.
        TearDown();
        SetUp();
        // Created anew in each pass, after SetUp, so it holds the warnings of this case alone.
        FWarnCapture Warnings;
        LoadPools(C.Text);
        EXPECT_EQ(Pools(0), C.Main) << C.Text;
        EXPECT_EQ(Pools(1), C.Fast) << C.Text;
        // Compares whether there were warnings, not how many or what they say.
        EXPECT_EQ(Warnings.Num() > 0, C.bWarns) << C.Text << Warnings.Joined();
    }
}

TEST_F(MallocTest, RoundedPoolStillServesOnlyItsConfiguredClass)
{
    // Pool 0 is configured for 20 bytes, pools 1 and 2 both for 16.
    LoadPools("0 20 2\n0 16 2\n0 16 3\n");
    const FMallocPoolList& List = Malloc->m_aBlock[0].m_oPoolList;
    // 17 to 20 round up to 20. The slots are 32 bytes wide, but 24 is still refused: the table
    // follows the configured size and not the width of the slot.
    EXPECT_EQ(List.FindPoolForSize(17), &List.m_aPool[0]);
    EXPECT_EQ(List.FindPoolForSize(20), &List.m_aPool[0]);
    EXPECT_EQ(List.FindPoolForSize(24), nullptr);
    // A later pool of the same class replaces the earlier one in the table.
    EXPECT_EQ(List.FindPoolForSize(16), &List.m_aPool[2]);
    // An empty request belongs to no class.
    EXPECT_EQ(List.FindPoolForSize(0), nullptr);
}

// The list's total is the configured slot size times the slot count, however
// far the slots are rounded up inside; every slot of the rounded layout is
// still the list's own.
TEST_F(MallocTest, PoolTotalCountsTheConfiguredSizesAndEveryRoundedSlotIsInTheList)
{
    // Total and MaxSize are computed from the sizes in the text: 8 * 64 = 512 in the first case,
    // and 512 + 20 * 2 + 16 * 3 = 600 in the second.
    struct FCase { const char* Text; DWORD Total; DWORD MaxSize; };
    const FCase Cases[] = {
        { "0 8 64\n", 512, 8 },
        { "0 8 64\n0 20 2\n0 16 3\n", 600, 20 },
    };
    for (const FCase& C : Cases)
    {
        TearDown();
        SetUp();
        LoadPools(C.Text);
        const FMallocPoolList& List = Malloc->m_aBlock[0].m_oPoolList;
        EXPECT_EQ(List.m_iTotalSize, C.Total) << C.Text;
        EXPECT_EQ(List.m_iMaxAllocSize, C.MaxSize) << C.Text;
    }
    TearDown();
    SetUp();
    LoadPools("0 8 64\n");
    std::vector<void*> Slots;
    // Takes all 64 slots. The laid-out slots are 16 bytes wide, so half of them lie beyond the
    // first 512 bytes; a range check based on the configured total would disown those.
    for (INT i = 0; i < 64; i++)
        Slots.push_back(appMalloc(8, "Test"));
    for (void* Ptr : Slots)
        EXPECT_TRUE(InPools(0, Ptr));
    // The 65th request finds the pool empty.
    void* Spill = appMalloc(8, "Test");
    EXPECT_FALSE(InPools(0, Spill));
    appFree(Spill);
    for (void* Ptr : Slots)
        appFree(Ptr);
}

// The largest slot size need not be a multiple of 4: a request of exactly
// that size looks one entry past size / 4 in the size table, which must
// answer (no pool) rather than read past the table.
TEST_F(MallocTest, ALargestSizeNoMultipleOfFourIsLookedUpInsideTheTable)
{
    LoadPools("0 12 3\n0 13 2\n");
    const FMallocPoolList& List = Malloc->m_aBlock[0].m_oPoolList;
    // 13 / 4 and 12 / 4 are both 3, so the two pools share one table entry and the later one holds
    // it.
    EXPECT_EQ(List.FindPoolForSize(12), &List.m_aPool[1]);
    // 13 rounds up to entry 4, one past the entry of the largest pool. That entry has to exist and
    // be empty.
    EXPECT_EQ(List.FindPoolForSize(13), nullptr);
    // 14 is above the largest configured size, which is 13.
    EXPECT_EQ(List.FindPoolForSize(14), nullptr);
}

TEST_F(MallocTest, PoolFileLimits)
{
    {
        // 257 entries for one block: the last is refused.
        std::string Text;
        // Entries of one slot keep the memory needed small, so the limit on the number of pools is
        // what is met.
        for (INT i = 0; i < 257; i++)
            Text += "0 16 1\n";
        FWarnCapture Warnings;
        LoadPools(Text);
        EXPECT_EQ(Malloc->m_aBlock[0].m_oPoolList.m_iNbPools, 256u);
        EXPECT_TRUE(Warnings.Contains("256"));
    }
    for (INT Extra : {0, 1})
    {
        TearDown();
        SetUp();
        // A file of exactly the longest length is read; one byte more is refused whole.
        std::string Text = "0 16 2\n;";
        // Fills the text up to MALLOC_POOL_FILE_MAX + Extra bytes. The filler follows the
        // semicolon without a space, so it is one long comment word and adds no entry of its own.
        Text += std::string(MALLOC_POOL_FILE_MAX - Text.size() + Extra, 'x');
        FWarnCapture Warnings;
        LoadPools(Text);
        // At the limit the one entry before the filler gives a pool. One byte more and even that
        // entry is ignored.
        EXPECT_EQ(Pools(0).size(), Extra ? 0u : 1u) << Text.size();
        EXPECT_EQ(Warnings.Num() > 0, Extra == 1);
    }
    {
        // No file: no pools, no complaint.
        TearDown();
        SetUp();
        // SetUp leaves the files alone, so the text of the previous pass would still be found
        // without this.
        FileManager.Files.clear();
        FWarnCapture Warnings;
        // Called directly, because LoadPools would create the file.
        Malloc->InitPool();
        EXPECT_TRUE(Pools(0).empty());
        EXPECT_EQ(Warnings.Num(), 0u);
    }
}

TEST_F(MallocTest, PoolsOfABlockComeFromThatBlock)
{
    LoadPools("1 16 4\n");
    ASSERT_EQ(Pools(1), (FPoolList{{16, 4}}));
    // The array of pool descriptors lies in the block too, not just the slots.
    EXPECT_EQ(Malloc->BlockOf(Malloc->m_aBlock[1].m_oPoolList.m_aPool), 1);
    // Main has no pool for 16, Fast does: the pushed block decides.
    EXPECT_FALSE(InPools(1, appMalloc(16, "Test")));
    // The size is the same as before; just the current block differs.
    Malloc->PushMemblock(SMemBlock::FastMem);
    void* Fast = appMalloc(16, "Test");
    Malloc->PopMemblock();
    EXPECT_TRUE(InPools(1, Fast));
    EXPECT_EQ(Malloc->BlockOf(Fast), 1);
    // After the pop the same request is served by Main again, from its heap.
    EXPECT_EQ(Malloc->BlockOf(appMalloc(16, "Test")), 0);
}

/*-----------------------------------------------------------------------------
    Reallocation on the host heap.
-----------------------------------------------------------------------------*/

TEST_F(MallocTest, ReallocKeepsSizeClassesAndContents)
{
    LoadPools("0 16 4\n");
    BYTE* Slot = (BYTE*)appMalloc(16, "Test");
    ASSERT_TRUE(InPools(0, Slot));
    // A different value in each byte, so that a wrong or partial copy is noticed.
    for (INT i = 0; i < 16; i++)
        Slot[i] = (BYTE)i;

    // Resets the count of same-size reallocations read below.
    Malloc->Tick();
    EXPECT_EQ(appRealloc(Slot, 14, "Test"), Slot);
    EXPECT_EQ(Malloc->NbReallocsSameSizePerFrame, 1u);

    // No pool serves 24 bytes: the contents are copied to the heap and the slot is released. From
    // here on the memory belongs to Grown.
    BYTE* Grown = (BYTE*)appRealloc(Slot, 24, "Test");
    EXPECT_FALSE(InPools(0, Grown));
    for (INT i = 0; i < 16; i++)
        EXPECT_EQ(Grown[i], i);
    // A freed slot is put at the front of the list, so getting the same address back proves that
    // it was returned.
    EXPECT_EQ(appMalloc(16, "Test"), Slot) << "the slot went back to its pool";

    BYTE* Big = (BYTE*)appRealloc(Grown, 100000, "Test");
    ASSERT_NE(Big, nullptr);
    // The value written at the start has now survived two moves.
    EXPECT_EQ(Big[15], 15);
    {
        // The capture covers the release alone. Both a release and a failure return null, so the
        // report is what tells them apart.
        FReportCapture Report;
        EXPECT_EQ(appRealloc(Big, 0, "Test"), nullptr);
        EXPECT_EQ(Report.Text(), "") << "a release is no failure";
    }
    void* Fresh = appRealloc(nullptr, 16, "Test");
    EXPECT_TRUE(InPools(0, Fresh));
}

TEST_F(MallocTest, PushedAlignmentBypassesPools)
{
    LoadPools("0 16 4\n");
    // Taken after the pools are loaded, because their memory may be counted as well.
    const DWORD LiveBefore = Malloc->m_aBlock[0].m_iNbAllocs;
    Malloc->PushAlignment(64);
    // A 16-byte pool with free slots exists; the pushed alignment is what sends this request to
    // the heap.
    void* Aligned = appMalloc(16, "Test");
    Malloc->PopAlignment();
    EXPECT_EQ((PTRINT)Aligned % 64, 0u);
    EXPECT_FALSE(InPools(0, Aligned));
    // MallocAlign passes the pools by even when the alignment is 0.
    void* Explicit = Malloc->MallocAlign(16, 0, "Test", nullptr);
    EXPECT_FALSE(InPools(0, Explicit));
    appFree(Aligned);
    appFree(Explicit);
    EXPECT_EQ(Malloc->m_aBlock[0].m_iNbAllocs, LiveBefore);
}

/*-----------------------------------------------------------------------------
    Failure report and retry.
-----------------------------------------------------------------------------*/

static const char* const Separator = "------------------------------------------------\n";

// The full text expected for one failure. Line must bring its own line end, as the closing
// separator follows directly.
static std::string FailureReport(const char* Line)
{
    return std::string(Separator) + "Memory allocation failed. Not enough memory\n" + Separator + Line + Separator;
}

TEST_F(MallocTest, FailedAllocationPrintsTheReportAndReturnsNull)
{
    // From now on requests to Fast fail, while Main still has room.
    Malloc->FullBlocks = {SMemBlock::FastMem};
    FReportCapture Report;
    Malloc->PushMemblock(SMemBlock::FastMem);
    EXPECT_EQ(appMalloc(100, "Texture"), nullptr);
    Malloc->PopMemblock();
    // The tag given to appMalloc and the name of the block that was current both appear in the
    // report.
    EXPECT_EQ(Report.Text(), FailureReport("Malloc 100 byte(s) for Texture failed into block Fast\n"));
}

TEST_F(MallocTest, RetryFallsBackToMainQuietly)
{
    Malloc->FullBlocks = {SMemBlock::FastMem};
    FReportCapture Report;
    Malloc->PushMemblock(SMemBlock::FastMem);
    // With a threshold of -1 the size plays no part: Fast is tried first, and Main serves the
    // request when Fast fails. The failed first try prints nothing.
    void* Ptr = appMallocRetry(100, -1, "Texture");
    EXPECT_NE(Ptr, nullptr);
    EXPECT_EQ(Malloc->BlockOf(Ptr), SMemBlock::MainMem);
    EXPECT_EQ(Report.Text(), "");

    // A positive threshold sends smaller requests straight to Main.
    Malloc->Attempts[SMemBlock::FastMem] = 0;
    // 100 is below 0x40000 (262144), so Fast is skipped, as its attempt count of 0 shows.
    EXPECT_NE(appMallocRetry(100, 0x40000, "Texture"), nullptr);
    EXPECT_EQ(Malloc->Attempts[SMemBlock::FastMem], 0);

    // Now both the pushed block and the fallback are full.
    Malloc->FullBlocks.insert(SMemBlock::MainMem);
    EXPECT_EQ(appMallocRetry(64, -1, "Texture"), nullptr);
    Malloc->PopMemblock();
    // The capture has been running since the start of the test, so this one report is everything
    // printed. It names Fast, the pushed block, although Main was tried as well.
    EXPECT_EQ(Report.Text(), FailureReport("MallocRetry 64 byte(s) for Texture failed into block Fast\n"));
}

TEST_F(MallocTest, FailedReallocReportsAndKeepsTheOldMemory)
{
    BYTE* Ptr = (BYTE*)appMalloc(40, "Array");
    Ptr[0] = 7;
    // Set after the first allocation, which still needs room in Main.
    Malloc->FullBlocks = {SMemBlock::MainMem};
    FReportCapture Report;
    EXPECT_EQ(appRealloc(Ptr, 400, "Array"), nullptr);
    EXPECT_EQ(Report.Text(), FailureReport("Realloc 400 byte(s) for Array failed into block Main\n"));
    // The caller keeps ownership of Ptr after a failure, so it must still be readable.
    EXPECT_EQ(Ptr[0], 7);
}

/*-----------------------------------------------------------------------------
    Thread contexts and stacks.
-----------------------------------------------------------------------------*/

TEST_F(MallocTest, ThreadContextSlotsAreReused)
{
    // Five made-up ids for four context slots. The return value of DeclareThreadContext is the
    // index of the slot taken.
    void* const Ids[] = { (void*)0x100, (void*)0x200, (void*)0x300, (void*)0x400, (void*)0x500 };
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[0]), 0);
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[1]), 1);
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[2]), 2);

    Malloc->RemoveThreadContext(Ids[2]);                 // the last: the count shrinks
    EXPECT_EQ(Malloc->m_iNbThreadContexts, 2);
    // The count had gone down to 2, so the new context takes index 2 once more.
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[3]), 2);

    Malloc->RemoveThreadContext(Ids[0]);                 // an earlier one: marked free
    // The count stays at 3, because slots 1 and 2 are still in use behind the freed one and
    // contexts are not moved.
    EXPECT_EQ(Malloc->m_iNbThreadContexts, 3);
    EXPECT_EQ(Malloc->m_aThreadContext[0].m_hThread, MALLOC_FREE_THREAD);
    // A slot marked free is taken before the array grows.
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[4]), 0);

    Malloc->RemoveThreadContext((void*)0x999);           // unknown: nothing happens
    EXPECT_EQ(Malloc->m_iNbThreadContexts, 3);

    // No free mark is left, so this takes the fourth and last slot.
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[0]), 3);
    // This id still owns slot 1 and is refused all the same: declaring does not look for an
    // existing entry, it just needs a free slot.
    EXPECT_EQ(Malloc->DeclareThreadContext(Ids[1]), INDEX_NONE) << "a fifth context is refused";
    EXPECT_EQ(Malloc->m_iNbThreadContexts, 4);
}

TEST_F(MallocTest, StackLimitsAreFatal)
{
    // With nothing pushed, the stacks hold their default entry, which cannot be popped.
    EXPECT_FATAL("PopMemblock", Malloc->PopMemblock());
    EXPECT_FATAL("PopAlignment", Malloc->PopAlignment());
    // Valid indices are 0 to 5; 6 and -1 are the nearest values outside.
    EXPECT_FATAL("not a memory block", Malloc->PushMemblock(6));
    EXPECT_FATAL("not a memory block", Malloc->PushMemblock(-1));
    EXPECT_FATAL("power of two", Malloc->PushAlignment(24));

    // One push fewer than the stack has places, since the default entry takes the first.
    for (INT i = 0; i < MALLOC_BLOCK_STACK_SIZE - 1; i++)
        Malloc->PushMemblock(i % MALLOC_MAX_BLOCKS);
    EXPECT_FATAL("nested pushes", Malloc->PushMemblock(0));
    for (INT i = 0; i < 3; i++)
        Malloc->PushAlignment(32);
    EXPECT_FATAL("nested pushes", Malloc->PushAlignment(32));

    // The refused pushes must not have moved anything: the block stack stands at 31 after 31
    // accepted pushes, the alignment stack at 3 after 3.
    const SThreadContext* Context = Malloc->FindCurrentThreadContext();
    ASSERT_NE(Context, nullptr);
    EXPECT_EQ(Context->m_uiBlockStackCurrent, 31u);
    EXPECT_EQ(Context->m_uiAlignStackCurrent, 3u);
}

TEST_F(MallocTest, EachThreadHasItsOwnStacksAndAFifthIsRefused)
{
    // A thread that never pushed allocates in Main, with no context of its own.
    EXPECT_EQ(Malloc->BlockOf(appMalloc(8, "Test")), SMemBlock::MainMem);
    // Allocating creates no context; the first push on a thread does.
    EXPECT_EQ(Malloc->m_iNbThreadContexts, 0);

    Malloc->PushMemblock(SMemBlock::AudioMem);
    INT OtherBlock = -1;
    // The result is written by the other thread and read after join, so no further synchronisation
    // is needed. The push of Audio on this thread must not affect it.
    std::thread([&] { OtherBlock = Malloc->BlockOf(appMalloc(8, "Test")); }).join();
    EXPECT_EQ(OtherBlock, SMemBlock::MainMem);

    // Three more threads push and stay alive; a fifth cannot get a context.
    std::atomic<INT> Pushed{0};
    std::atomic<bool> Release{false};
    std::vector<std::thread> Threads;
    // Together with the main thread, which pushed Audio, these threads use up all four contexts.
    for (INT i = 0; i < 3; i++)
        Threads.emplace_back([&] {
            Malloc->PushMemblock(SMemBlock::CineMem);
            // Counted after the push, so that Pushed reaching 3 means that all three contexts
            // exist.
            Pushed++;
            // The thread has to stay here: leaving would free its context and let the fifth thread
            // in.
            while (!Release)
                std::this_thread::yield();
            Malloc->PopMemblock();
            // Removal goes by the thread's id, so each thread gives up its own context before it
            // ends.
            Malloc->RemoveThreadContext(appGetCurrentThreadId());
        });
    while (Pushed < 3)
        std::this_thread::yield();
    std::string Fatal;
    {
        FErrorTrap Trap;
        // The error is caught inside the thread and handed out as text, because an exception that
        // leaves a thread's function ends the program.
        std::thread([&] {
            try { Malloc->PushMemblock(SMemBlock::FastMem); }
            catch (const FTestFatalError& Error) { Fatal = Error.what(); }
        }).join();
    }
    // The waiting threads are released and joined before the result is checked.
    Release = true;
    for (std::thread& T : Threads)
        T.join();
    EXPECT_NE(Fatal.find("more than 4 threads"), std::string::npos) << Fatal;

    // The pushes of the other threads have left this thread's stack as it was, with Audio on top.
    EXPECT_EQ(Malloc->BlockOf(appMalloc(8, "Test")), SMemBlock::AudioMem);
    Malloc->PopMemblock();
    EXPECT_EQ(Malloc->BlockOf(appMalloc(8, "Test")), SMemBlock::MainMem);
}

TEST_F(MallocTest, FrameCountersAndTick)
{
    Malloc->Tick();
    void* A = appMalloc(100, "Test");
    void* B = appMalloc(100, "Test");
    // The heap chunk is resized, which counts as one reallocation and as neither an allocation nor
    // a release.
    B = appRealloc(B, 1000, "Test");
    appFree(A);
    appFree(B);
    INT Mallocs, Reallocs, Frees, Same;
    Malloc->GetFrameOps(&Mallocs, &Reallocs, &Frees, &Same);
    EXPECT_EQ(Mallocs, 2);
    EXPECT_EQ(Reallocs, 1);
    EXPECT_EQ(Frees, 2);
    EXPECT_EQ(Same, 0);
    Malloc->Tick();
    Malloc->GetFrameOps(&Mallocs, &Reallocs, &Frees, &Same);
    // One sum checks all four counters, since none of them goes below zero.
    EXPECT_EQ(Mallocs + Reallocs + Frees + Same, 0);
}

/*-----------------------------------------------------------------------------
    The stand-by allocator and class allocation.
-----------------------------------------------------------------------------*/

TEST(MallocError, AllocationsFailAndFreesAreFatal)
{
    // Used directly, without being installed as GMalloc. Allocations return null without a fatal
    // error; releasing, checking, starting and closing are fatal, each with its own message.
    FMallocError StandBy;
    EXPECT_EQ(StandBy.Malloc(16, "new", nullptr), nullptr);
    EXPECT_EQ(StandBy.Realloc(nullptr, 16, "new", nullptr), nullptr);
    // Just the address is passed; the value is not read.
    int Local;
    EXPECT_FATAL("Called appFree before memory init", StandBy.Free(&Local));
    EXPECT_FATAL("Called appHeapCheck before memory init", StandBy.HeapCheck(0));
    EXPECT_FATAL("Called FMallocError::Init before memory init", StandBy.Init());
    EXPECT_FATAL("Called FMallocError::Exit before memory init", StandBy.Exit());
}

namespace
{
    struct FPooled
    {
        // Gives the class its own new and delete, which go through GMalloc. Both forms of new are
        // used below, with and without a tag.
        GMALLOC_CLASS_OPERATORS
        static INT Constructed;
        // A value other than zero, so that finding 5 later shows that the constructor ran.
        INT Value = 5;
        FPooled() { Constructed++; }
    };
    INT FPooled::Constructed = 0;
}

TEST_F(MallocTest, ClassOperatorsAllocateThroughGMalloc)
{
    // Clears the counters so that the checks for 1 below cover this object alone.
    Malloc->Tick();
    FPooled* Object = new("Pooled") FPooled;
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->Value, 5);
    EXPECT_EQ(Malloc->NbMallocsPerFrame, 1u);
    delete Object;
    EXPECT_EQ(Malloc->NbFreesPerFrame, 1u);

    // A failed new gives null, a report, and no construction.
    Malloc->FullBlocks = {SMemBlock::MainMem};
    FReportCapture Report;
    // The first object was counted as well, so the counter is reset before the failing new.
    FPooled::Constructed = 0;
    // C++ skips the constructor after a null result when the operator new is declared as not
    // throwing. Otherwise the constructor would run on a null address.
    EXPECT_EQ(new FPooled, nullptr);
    EXPECT_EQ(FPooled::Constructed, 0);
    // Without a tag the operator reports the request under the name "new".
    EXPECT_NE(Report.Text().find("for new failed into block Main"), std::string::npos);
}
