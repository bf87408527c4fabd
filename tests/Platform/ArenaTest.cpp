#include <gtest/gtest.h>

#include "os/os_arena.h"

#include <cstdint>
#include <cstring>

namespace {

// Every test runs on a fresh console's memory.
class ArenaTest : public ::testing::Test
{
protected:
    void SetUp() override { OSArenaPushForTest(); }
    void TearDown() override { OSArenaPopForTest(); }
    static uintptr_t Addr(const void* P) { return reinterpret_cast<uintptr_t>(P); }
};

TEST_F(ArenaTest, ArenasHaveTheConsoleSizes)
{
    EXPECT_EQ(Addr(OSGetArenaHi()) - Addr(OSGetArenaLo()), 24u << 20);
    EXPECT_EQ(Addr(OSGetMEM2ArenaHi()) - Addr(OSGetMEM2ArenaLo()), 64u << 20);
    // Both are real memory: the ends can be written.
    static_cast<char*>(OSGetArenaHi())[-1] = 1;
    static_cast<char*>(OSGetMEM2ArenaLo())[0] = 1;
}

TEST_F(ArenaTest, Mem2CarvesFromTheLowEnd)
{
    char* Lo = static_cast<char*>(OSGetMEM2ArenaLo());
    char* UserPro = static_cast<char*>(OSAllocFromMEM2ArenaLo(0x4B000, 4));
    EXPECT_EQ(UserPro, Lo);
    char* Odd = static_cast<char*>(OSAllocFromMEM2ArenaLo(5, 4));
    EXPECT_EQ(Odd, Lo + 0x4B000);
    // Lo and 0x4B000 are both multiples of 32, so the first aligned address behind the 5-byte
    // block is 32 further on.
    char* Audio = static_cast<char*>(OSAllocFromMEM2ArenaLo(0xC00000, 32));
    EXPECT_EQ(Addr(Audio) % 32, 0u);
    EXPECT_EQ(Audio, Lo + 0x4B000 + 32);               // 8 bytes rounded up to 32
    EXPECT_EQ(OSGetMEM2ArenaLo(), Audio + 0xC00000);

    // A block that does not fit moves nothing.
    void* Before = OSGetMEM2ArenaLo();
    // This asks for all of MEM2, part of which is already taken.
    EXPECT_EQ(OSAllocFromMEM2ArenaLo(64u << 20, 32), nullptr);
    EXPECT_EQ(OSGetMEM2ArenaLo(), Before);
    EXPECT_EQ(OSAllocFromMEM2ArenaLo(16, 3), nullptr);  // not a power of two
}

TEST_F(ArenaTest, HeapOverTheRestOfMem1)
{
    char* Lo = static_cast<char*>(OSGetArenaLo());
    char* Hi = static_cast<char*>(OSGetArenaHi());
    OSSetArenaLo(Lo + 1000);                            // as the render start-up does
    // The last argument allows one heap, which gets handle 0; a second create returns -1.
    char* Start = static_cast<char*>(OSInitAlloc(OSGetArenaLo(), Hi, 1));
    ASSERT_NE(Start, nullptr);
    EXPECT_EQ(Addr(Start) % 32, 0u);
    EXPECT_GT(Start, Lo + 1000);
    const OSHeapHandle Heap = OSCreateHeap(Start, Hi);
    ASSERT_EQ(Heap, 0);
    EXPECT_EQ(OSCreateHeap(Start, Hi), -1) << "bookkeeping for one heap only";
    // Returns the heap that was current before, and -1 means there was none.
    EXPECT_EQ(OSSetCurrentHeap(Heap), -1);
    EXPECT_EQ(__OSCurrHeap, Heap);

    char* A = static_cast<char*>(OSAllocFromHeap(__OSCurrHeap, 100));
    char* B = static_cast<char*>(OSAllocFromHeap(__OSCurrHeap, 0x40000));
    ASSERT_NE(A, nullptr);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(Addr(A) % 32, 0u);
    EXPECT_EQ(Addr(B) % 32, 0u);
    EXPECT_GE(B, A + 100);
    std::memset(B, 0, 0x40000);
    // As large as the whole of MEM1, so it cannot fit in the heap; the next line names a heap that
    // was never created.
    EXPECT_EQ(OSAllocFromHeap(Heap, 24u << 20), nullptr);
    EXPECT_EQ(OSAllocFromHeap(7, 16), nullptr);
}

TEST_F(ArenaTest, PushAndPopSwapWholeMemories)
{
    void* OuterLo = OSGetArenaLo();
    // Moving the outer low end marks that memory, so the pop can be seen to bring it back.
    OSSetArenaLo(static_cast<char*>(OuterLo) + 64);
    OSArenaPushForTest();
    EXPECT_NE(OSGetArenaLo(), static_cast<char*>(OuterLo) + 64);
    EXPECT_EQ(Addr(OSGetArenaHi()) - Addr(OSGetArenaLo()), 24u << 20);
    EXPECT_EQ(__OSCurrHeap, -1);
    OSArenaPopForTest();
    EXPECT_EQ(OSGetArenaLo(), static_cast<char*>(OuterLo) + 64);
}

} // namespace
