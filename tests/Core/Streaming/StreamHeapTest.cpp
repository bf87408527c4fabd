/*
 * Exercises the streaming heap directly on a bare console memory and compares its bookkeeping with
 * sizes worked out by hand. An allocation gets a 32-byte header, is rounded up to a multiple of
 * 32, and absorbs a rest too small to stand alone. The tests create a heap, allocate, free or
 * defragment, and then read the free list, the block pointers and the running totals. Where a test
 * uses several heaps it destroys one before it creates the next, and TearDown takes care of the
 * last.
 */
#include <gtest/gtest.h>

#include "Core.h"
#include "ConsoleMemory.h"
#include "os/os_test.h"

#include <cstring>

namespace {

using Streaming::FHeap;

class StreamHeapTest : public ::testing::Test
{
protected:
    // Some tests have already destroyed their heap by now, so bDestroy must also accept a heap
    // that is gone. It runs while Console, which backs the heap, still exists.
    void TearDown() override { Heap.bDestroy(); }

    // Rounds the reserved address up to a multiple of 32: 0x48 + 31 is 0x67, and clearing the low
    // five bits gives 0x60.
    BYTE* Start() const { return (BYTE*)(((PTRINT)Heap.m_oFirstHeapPart.m_pMemoryReserved + 31) & ~(PTRINT)31); }
    // Each call also checks that the free list adds up to the running total, so tests call it even
    // where the count itself is plain.
    DWORD NbFree()
    {
        DWORD Nb, Total, Largest;
        Heap.vGetFreeSpaceInfos(Nb, Total, Largest);
        EXPECT_EQ(Total, Heap.m_iFreeHeapTotalSize) << "the free list and the free total agree";
        return Nb;
    }
    DWORD LargestFree()
    {
        DWORD Nb, Total, Largest;
        Heap.vGetFreeSpaceInfos(Nb, Total, Largest);
        return Largest;
    }
    const SBlock& Fast() const { return Console.Malloc.m_aBlock[SMemBlock::FastMem]; }

    FBareConsoleMemory Console;
    FHeap Heap;
};

TEST_F(StreamHeapTest, FirstAllocationOfARoundedHeap)
{
    // 1000 is not a multiple of 32 and becomes 1024, both as the initial and as the maximum size.
    ASSERT_TRUE(Heap.bCreate(1000, 1000, Streaming::EHeapType_Normal, 32));
    EXPECT_EQ(Heap.m_iCurrentSize, 1024u);
    EXPECT_EQ(Heap.m_iMaxSize, 1024u);
    EXPECT_EQ(Heap.m_iAllocatedBlockHeaderSize, 32u) << "the header record rounded up to 32";
    EXPECT_TRUE(Fast().Holds(Heap.m_oFirstHeapPart.m_pMemoryReserved)) << "the heap lives in Fast";

    FHeap::SAllocInfo Info;
    BYTE* P = (BYTE*)Heap.pAlloc(100, &Info);
    // 100 bytes and the 32-byte header make 132, rounded up to 160. That leaves 28 bytes of
    // rounding and 1024 - 160 = 864 free.
    EXPECT_EQ(P, Start() + 32);
    EXPECT_EQ(Info.m_iExtraSize, 32u);
    EXPECT_EQ(Info.m_iRoundingSize, 160u - 132u);
    EXPECT_EQ(Heap.m_iFreeHeapTotalSize, 864u);
    EXPECT_EQ(NbFree(), 1u);
    EXPECT_EQ((BYTE*)Heap.m_pFirstFreeBlock, Start() + 160);
    std::memset(P, 0xEE, 128);                  // the payload capacity is 160 - 32
}

TEST_F(StreamHeapTest, SmallRestStaysWithTheBlock)
{
    // Capacity is the payload the block ends up with. A request of 960 takes 992 with its header;
    // the rest of 32 is too small for a block, so the capacity grows to 992.
    struct FCase { DWORD Size; DWORD FreeBlocks; DWORD Capacity; };
    static const FCase Cases[] = {
        { 1024 - 32 - 16, 0, 1024 - 32 },       // rest 16: taken whole
        { 1024 - 32 - 32, 0, 1024 - 32 },       // rest 32: less than extra + alignment
        { 1024 - 32 - 64, 1, 1024 - 32 - 64 },  // rest 64: a free block of its own
    };
    for (const FCase& C : Cases)
    {
        ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
        void* P = Heap.pAlloc(C.Size);
        ASSERT_NE(P, nullptr) << C.Size;
        EXPECT_EQ(NbFree(), C.FreeBlocks) << C.Size;
        EXPECT_EQ(Heap.m_pFirstAllocatedBlock->m_iBlockSize, C.Capacity) << C.Size;
        EXPECT_EQ(Heap.m_iFreeHeapTotalSize, 1024 - 32 - C.Capacity) << C.Size;
        ASSERT_TRUE(Heap.bFree(P));
        EXPECT_EQ(LargestFree(), 1024u);
        Heap.bDestroy();
    }
}

TEST_F(StreamHeapTest, BestFitTakesTheSmallestHole)
{
    ASSERT_TRUE(Heap.bCreate(2048, 2048, Streaming::EHeapType_Normal, 32));
    // B and D keep the holes left by A and C apart from each other and from the tail. With headers
    // and rounding, 300 becomes 352, 10 becomes 64 and 100 becomes 160.
    void* A = Heap.pAlloc(300);     // 352
    void* B = Heap.pAlloc(10);      // 64
    void* C = Heap.pAlloc(100);     // 160
    void* D = Heap.pAlloc(10);
    ASSERT_TRUE(A && B && C && D);
    Heap.bFree(A);
    Heap.bFree(C);
    EXPECT_EQ(Heap.pAlloc(100), C) << "the 160-byte hole fits better than 352 or the tail";
    EXPECT_EQ(Heap.pAlloc(300), A);
}

TEST_F(StreamHeapTest, NeighboursMergeInEitherOrder)
{
    // Order 0 frees B after the hole before it, order 1 frees A ahead of the hole behind it, so
    // merging is tested in both directions.
    for (int Order = 0; Order < 2; Order++)
    {
        ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
        void* A = Heap.pAlloc(100);
        void* B = Heap.pAlloc(100);
        void* C = Heap.pAlloc(100);
        EXPECT_TRUE(Heap.bFree(Order ? B : A));
        EXPECT_TRUE(Heap.bFree(Order ? A : B));
        EXPECT_EQ(NbFree(), 2u) << "one hole before C and the tail, order " << Order;
        // Three blocks of 160 take 480, so the tail of 544 is larger than the merged hole of 320.
        EXPECT_EQ(LargestFree(), 1024u - 480u);
        EXPECT_TRUE(Heap.bFree(C));
        EXPECT_EQ(NbFree(), 1u);
        EXPECT_EQ(LargestFree(), 1024u);
        EXPECT_EQ(Heap.m_pFirstAllocatedBlock, nullptr);
        Heap.bDestroy();
    }
}

TEST_F(StreamHeapTest, FreeRefusesWhatItCannotFree)
{
    ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
    EXPECT_FALSE(Heap.bFree(nullptr));
    BYTE* P = (BYTE*)Heap.pAlloc(64);
    // The address lies inside the allocation, but only the exact pointer that pAlloc returned is
    // accepted.
    EXPECT_FALSE(Heap.bFree(P + 32)) << "not a block start";
    EXPECT_TRUE(Heap.bFree(P));
    EXPECT_FALSE(Heap.bFree(P)) << "already free";
    EXPECT_EQ(NbFree(), 1u);
    Heap.bDestroy();

    EXPECT_EQ(Heap.pAlloc(16), nullptr) << "destroyed";
    // These two heap types allocate but neither free nor defragment. The header size is read from
    // the heap rather than taken to be 32.
    for (Streaming::EHeapType Type : { Streaming::EHeapType_NormalWithoutFree, Streaming::EHeapType_NormalWithoutFreePlus })
    {
        ASSERT_TRUE(Heap.bCreate(1024, 1024, Type, 32));
        void* Q = Heap.pAlloc(16);
        ASSERT_NE(Q, nullptr);
        EXPECT_EQ((BYTE*)Q, Start() + Heap.m_iAllocatedBlockHeaderSize);
        EXPECT_FALSE(Heap.bFree(Q)) << Type;
        EXPECT_EQ(Heap.pDefragBegin(), nullptr) << Type;
        Heap.bDestroy();
    }
}

TEST_F(StreamHeapTest, DefragmentMovesTheNextBlockIntoTheHole)
{
    ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
    BYTE* A = (BYTE*)Heap.pAlloc(100);
    BYTE* B = (BYTE*)Heap.pAlloc(100);
    BYTE* C = (BYTE*)Heap.pAlloc(100);
    for (int i = 0; i < 100; i++)
        C[i] = (BYTE)i;
    Heap.bFree(B);

    // pDefragBegin returns the payload of the block behind the first hole, here C.
    EXPECT_EQ(Heap.pDefragBegin(), C);
    void* Moved = nullptr;
    EXPECT_EQ(Heap.pDefragAndNext(true, &Moved), nullptr) << "nothing follows the last hole";
    EXPECT_EQ(Moved, B);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(((BYTE*)Moved)[i], (BYTE)i);
    EXPECT_EQ(NbFree(), 1u);
    // B - 32 is where B's header was. The moved block takes 160 bytes from there, and the free
    // block begins right behind it.
    EXPECT_EQ((BYTE*)Heap.m_pFirstFreeBlock, B - 32 + 160);
    EXPECT_EQ(LargestFree(), 1024u - 320u);

    // The allocated list follows the move.
    EXPECT_TRUE(Heap.bFree(Moved));
    EXPECT_TRUE(Heap.bFree(A));
    EXPECT_EQ(LargestFree(), 1024u);
}

TEST_F(StreamHeapTest, DefragmentCanLeaveABlockInPlace)
{
    ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
    BYTE* A = (BYTE*)Heap.pAlloc(100);
    BYTE* B = (BYTE*)Heap.pAlloc(100);
    BYTE* C = (BYTE*)Heap.pAlloc(100);
    BYTE* D = (BYTE*)Heap.pAlloc(100);
    std::memset(D, 'd', 100);
    Heap.bFree(A);
    Heap.bFree(C);

    EXPECT_EQ(Heap.pDefragBegin(), B);
    // With false the block stays and the walk goes on to the next hole, so the first hole survives
    // to the end.
    EXPECT_EQ(Heap.pDefragAndNext(false, nullptr), D) << "B stays; the hole where C was is next";
    void* Moved = nullptr;
    EXPECT_EQ(Heap.pDefragAndNext(true, &Moved), nullptr);
    EXPECT_EQ(Moved, C);
    EXPECT_EQ(((BYTE*)Moved)[99], 'd');
    EXPECT_EQ(NbFree(), 2u) << "the hole at the start, and the merged one at the end";
    EXPECT_TRUE(Heap.bFree(B));
    EXPECT_TRUE(Heap.bFree(Moved));
    EXPECT_EQ(NbFree(), 1u);
}

TEST_F(StreamHeapTest, GrowthByParts)
{
    // The hook swallows the reports made during this test and is put back at the end.
    const OSReportHook Previous = OSTestSetReportHook([](const char*) {});

    // Equal initial and maximum sizes: never grows.
    ASSERT_TRUE(Heap.bCreate(1024, 1024, Streaming::EHeapType_Normal, 32));
    EXPECT_EQ(Heap.pAlloc(1024), nullptr);
    EXPECT_EQ(Heap.m_iCurrentSize, 1024u);
    EXPECT_EQ(Heap.m_oFirstHeapPart.m_pNextHeapPart, nullptr);
    Heap.bDestroy();

    // Bounded: the part is what is left below the maximum.
    ASSERT_TRUE(Heap.bCreate(1024, 1024 + 4096, Streaming::EHeapType_Normal, 32));
    // 3000 bytes need 3040 with header and rounding, more than the first part holds. The new part
    // gets all that the maximum leaves, 4096.
    void* P = Heap.pAlloc(3000);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(Heap.m_iCurrentSize, 1024u + 4096u);
    ASSERT_NE(Heap.m_oFirstHeapPart.m_pNextHeapPart, nullptr);
    EXPECT_EQ(Heap.m_oFirstHeapPart.m_pNextHeapPart->m_iPartSize, 4096u);
    EXPECT_EQ(Heap.pAlloc(2000), nullptr) << "at the maximum";
    Heap.bDestroy();

    // Unbounded: 1 MiB parts, and nothing larger than a part.
    const DWORD FastBefore = Fast().m_iCurrentAllocatedSize;
    ASSERT_TRUE(Heap.bCreate(1024, 0, Streaming::EHeapType_Normal, 32));
    void* Q = Heap.pAlloc(4000);
    EXPECT_TRUE(Fast().Holds(Q));
    EXPECT_EQ(Heap.m_iCurrentSize, 1024u + 0x100000u);
    // The request equals a whole part, so its header no longer fits.
    EXPECT_EQ(Heap.pAlloc(0x100000), nullptr) << "more than a part with its header";
    Heap.bDestroy();
    EXPECT_EQ(Fast().m_iCurrentAllocatedSize, FastBefore) << "every part and header went back";

    // A heap larger than Fast cannot be created.
    EXPECT_FALSE(Heap.bCreate(64u << 20, 0, Streaming::EHeapType_Normal, 32));
    EXPECT_EQ(Heap.pAlloc(16), nullptr);
    OSTestSetReportHook(Previous);
}

} // namespace
