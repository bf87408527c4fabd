/*
 * Checks FMemStack, which hands out memory from a chain of chunks, and FCountMem, which adds up
 * object sizes. Chunks given back by a mark or by FreeChunks go to a list shared by the stacks,
 * and later pushes take from it before asking the allocator. The fixture therefore empties that
 * list around each test, since a leftover chunk would change sizes and counts in the next one. The
 * counting tests use no stack and no fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core.h"
#include "ErrorTrap.h"
#include "FailingMalloc.h"
#include "os/os_test.h"

namespace
{
    // DataSize leaves out this header, so a default chunk of 32768 bytes offers 32768 - Header for
    // data.
    const DWORD Header = sizeof(FMemStack::FTaggedMemory);

    // Every test starts with an empty shared list and leaves one behind.
    class MemStackTest : public ::testing::Test
    {
    protected:
        FMemStack Stack;

        void SetUp() override
        {
            Stack.ReleaseUnusedChunk();
            Stack.Init(32768);
        }
        void TearDown() override
        {
            // The order matters: FreeChunks moves the stack's chunks to the shared list, and the
            // release then empties that list.
            Stack.FreeChunks(nullptr);
            Stack.ReleaseUnusedChunk();
        }

        static INT UnusedCount()
        {
            INT Count = 0;
            for (FMemStack::FTaggedMemory* Chunk = FMemStack::UnusedChunks; Chunk; Chunk = Chunk->Next)
                Count++;
            return Count;
        }
    };
}

TEST_F(MemStackTest, FirstAllocationTakesOneDefaultChunk)
{
    // The header is the host's record size (16 bytes), so 32,752 bytes of data.
    BYTE* Ptr = Stack.PushBytes(100, 8);
    ASSERT_NE(Stack.TopChunk, nullptr);
    EXPECT_EQ(Stack.TopChunk->DataSize, 32768u - Header);
    EXPECT_EQ(Header, 16u);
    EXPECT_EQ(Ptr, Stack.TopChunk->Data());
    EXPECT_EQ(Stack.Top, Ptr + 100);
    EXPECT_EQ(Stack.End, Stack.TopChunk->Data() + Stack.TopChunk->DataSize);
}

TEST_F(MemStackTest, LargeRequestGetsItsOwnChunk)
{
    Stack.PushBytes(100, 8);
    BYTE* Big = Stack.PushBytes(100000, 16);
    // Size plus alignment, 100000 + 16, leaves room to round the start up wherever the chunk lies.
    EXPECT_GE(Stack.TopChunk->DataSize, 100016u);
    EXPECT_EQ((PTRINT)Big % 16, 0u);
    EXPECT_LE(Big + 100000, Stack.End);
    EXPECT_NE(Stack.TopChunk->Next, nullptr);
}

TEST_F(MemStackTest, AlignmentsAndExactFit)
{
    for (size_t Align : {1, 2, 4, 8, 16, 64, 4096})
    {
        // Three single-aligned bytes push Top off its boundary, so the next request really has to
        // round up.
        Stack.PushBytes(3, 1);
        EXPECT_EQ((PTRINT)Stack.PushBytes(5, Align) % Align, 0u) << Align;
    }

    // Filling the chunk to its last byte stays in it; one more byte moves on.
    Stack.FreeChunks(nullptr);
    Stack.PushBytes(16, 16);
    FMemStack::FTaggedMemory* Chunk = Stack.TopChunk;
    // Asks for exactly what is left, with alignment 1 so that no byte goes to rounding.
    Stack.PushBytes(Stack.End - Stack.Top, 1);
    EXPECT_EQ(Stack.TopChunk, Chunk);
    EXPECT_EQ(Stack.Top, Stack.End);
    Stack.PushBytes(1, 1);
    EXPECT_NE(Stack.TopChunk, Chunk);
}

TEST_F(MemStackTest, PopReleasesChunksForReuseMostRecentFirst)
{
    Stack.PushBytes(100, 8);
    FMemStack::FTaggedMemory* const First = Stack.TopChunk;
    BYTE* const SavedTop = Stack.Top;

    FMemMark Mark(Stack);
    // The first chunk has 32752 - 100 = 32652 bytes left, and after this push the second has 52,
    // so neither can take the next 32700.
    Stack.PushBytes(32700, 8);
    Stack.PushBytes(32700, 8);                     // each needs a chunk of its own
    FMemStack::FTaggedMemory* const Third = Stack.TopChunk;
    FMemStack::FTaggedMemory* const Second = Third->Next;
    ASSERT_NE(Second, First);
    Mark.Pop();

    EXPECT_EQ(Stack.TopChunk, First);
    EXPECT_EQ(Stack.Top, SavedTop);
    EXPECT_EQ(Stack.End, First->Data() + First->DataSize);
    EXPECT_EQ(UnusedCount(), 2);
    // The second chunk was moved last, so it is at the front.
    EXPECT_EQ(FMemStack::UnusedChunks, Second);

    FMemStack Other;
    // The 2048 applies to new chunks; a larger one from the shared list is taken as it is.
    Other.Init(2048);
    Other.PushBytes(10, 8);
    EXPECT_EQ(Other.TopChunk, Second) << "a released chunk serves before a new one";
    EXPECT_EQ(Other.TopChunk->DataSize, 32768u - Header) << "it keeps its own size";
    EXPECT_EQ(UnusedCount(), 1);
    // Returns the borrowed chunk to the shared list, where TearDown can release it.
    Other.FreeChunks(nullptr);
}

TEST_F(MemStackTest, MarkOnEmptyStackEmptiesItAgain)
{
    // The mark is taken before any chunk exists, so popping must restore null pointers. The chunk
    // itself is kept for reuse.
    FMemMark Mark(Stack);
    Stack.PushBytes(10, 8);
    Mark.Pop();
    EXPECT_EQ(Stack.TopChunk, nullptr);
    EXPECT_EQ(Stack.Top, nullptr);
    EXPECT_EQ(Stack.End, nullptr);
    EXPECT_EQ(UnusedCount(), 1);

    Stack.ReleaseUnusedChunk();
    EXPECT_EQ(UnusedCount(), 0);
    Stack.ReleaseUnusedChunk();                    // an empty list: nothing to do
    EXPECT_EQ(UnusedCount(), 0);
}

TEST_F(MemStackTest, SteadyStateFrameWorkNeverReachesTheAllocator)
{
    for (INT Frame = 0; Frame < 3; Frame++)
    {
        // The first frames fill the shared list, and the tick comes just before the last frame so
        // that the counts below cover that frame alone. Blocks lie 1008 bytes apart, 32 to a
        // chunk, so 100 of them need four chunks.
        if (Frame == 2)
            GMalloc->Tick();
        FMemMark Mark(Stack);
        for (INT i = 0; i < 100; i++)
            Stack.PushBytes(1000, 16);
        Mark.Pop();
    }
    INT Mallocs, Reallocs, Frees, Same;
    GMalloc->GetFrameOps(&Mallocs, &Reallocs, &Frees, &Same);
    EXPECT_EQ(Mallocs + Reallocs + Frees, 0);
}

TEST_F(MemStackTest, TypedNewCountsElementsAndRejectsBadRequests)
{
    struct FVec { FLOAT X, Y, Z; };
    // The language passes the size of one FVec, 12 bytes; the extra argument multiplies it, so 120
    // bytes are reserved.
    FVec* Vecs = new(Stack, 10) FVec;
    BYTE* After = Stack.PushBytes(1, 1);
    EXPECT_GE(After, (BYTE*)(Vecs + 10));
    EXPECT_EQ((PTRINT)new(Stack, 1, 64) BYTE % 64, 0u);

    EXPECT_FATAL("bad request", new(Stack, -1) FVec);
    // 24 is not a power of two.
    EXPECT_FATAL("bad request", new(Stack, 1, 24) FVec);
    // 0x40000000 * 12 is 0x300000000, which would wrap to 0 in 32 bits, so the size must be
    // checked before it is used.
    EXPECT_FATAL("bad request", new(Stack, 0x40000000) FVec);
}

namespace
{
    std::string GReport;
    void CaptureReport(const char* Text) { GReport += Text; }
}

TEST_F(MemStackTest, ChunkThatCannotBeAllocatedIsFatalAfterTheReport)
{
    FFailingMalloc Failing;
    Failing.FailFrom = 0;                            // every allocation fails
    FMalloc* const Saved = GMalloc;
    // SetUp emptied the shared list, so the push below has to reach this allocator.
    GMalloc = &Failing;
    GReport.clear();
    OSReportHook SavedHook = OSTestSetReportHook(CaptureReport);
    EXPECT_FATAL("FMemStack", Stack.PushBytes(100, 8));
    // The hook and the allocator are put back before the checks, so a failed check leaves neither
    // replaced.
    OSTestSetReportHook(SavedHook);
    GMalloc = Saved;

    // The reported size includes the chunk header. The stack must still be empty afterwards, with
    // no half-added chunk.
    EXPECT_NE(GReport.find("Malloc 32768 byte(s) for MemChunk failed"), std::string::npos) << GReport;
    EXPECT_EQ(Stack.TopChunk, nullptr);
    EXPECT_EQ(Stack.Top, nullptr);
}

/*-----------------------------------------------------------------------------
    FCountMem.
-----------------------------------------------------------------------------*/

TEST(CountMem, SmallAdditionsPackIntoBitsAndObjectsRoundToFour)
{
    FCountMem Count;
    Count.Add(1);
    Count.Add(1);
    Count.Add(1);
    EXPECT_EQ(Count.GetObjectSize(), 4u);

    Count.Reset();
    Count.Add(4);
    Count.Add(2);
    EXPECT_EQ(Count.GetObjectSize(), 8u);

    Count.Reset();
    // 33 bits need five bytes, which round up to eight.
    Count.AddInBits(33);
    EXPECT_EQ(Count.GetObjectSize(), 8u);
}

TEST(CountMem, ObjectsAccumulateIntoTheTotal)
{
    FCountMem Count;
    // No object lives at these addresses, so the counter may compare and store them but must not
    // read through them.
    UObject* const A = (UObject*)0x1000;
    UObject* const B = (UObject*)0x2000;

    Count.BeginUObject(A, (char*)"Outer");
    Count.Add(10);
    // Lost array memory has its own total and does not enter the 16 bytes expected below.
    Count.AddFArrayLostMemory(6);
    Count.BeginUObject(B, (char*)"Inner");          // nested: the outer category stays
    EXPECT_STREQ(Count.GetObjectCategory(), "Outer");
    EXPECT_EQ(Count.GetObjectLevel(), 2);
    Count.Add(4);
    Count.EndUObject(false);
    EXPECT_EQ(Count.GetTotalSize(), 16u) << "12 + 4, nothing finished yet";
    Count.EndUObject(false);

    EXPECT_EQ(Count.GetObjectLevel(), 0);
    EXPECT_EQ(Count.GetCurrentObject(), nullptr);
    EXPECT_EQ(Count.GetObjectSize(), 0u);
    EXPECT_EQ(Count.GetTotalSize(), 16u);
    EXPECT_EQ(Count.GetFArrayLostMemoryTotalSize(), 6u);

    Count.BeginUObject(B, (char*)"Second");
    EXPECT_STREQ(Count.GetObjectCategory(), "Second");
    Count.Add(3);
    // The 3 bytes round up to 4, and 16 + 4 = 20 although this object has not ended.
    EXPECT_EQ(Count.GetTotalSize(), 20u);
}
