/*
 * Exercises the mspace allocator inside a buffer the tests own, so that each stray write, overlap
 * or wrong figure can be seen. Each test calls Build to place a space between two guard areas, and
 * TearDown checks those guards before destroying the space. The random run keeps its own map of
 * live blocks and compares the allocator's blocks and statistics with it at intervals. The shorter
 * tests fix single rules: rounding, exhaustion, realloc, merging of free neighbours, refused
 * ranges and the abort on a bad free.
 */
#include <gtest/gtest.h>

#include "mspace/mspace.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr size_t kGuard = 4096;
constexpr unsigned char kGuardByte = 0xA5;

// A space over a region with guard bytes on both sides, so a write outside
// the range shows up.
class MSpaceFixture : public ::testing::Test
{
protected:
    // Must run in each test, since TearDown indexes Buffer without asking whether it was filled. A
    // Capacity of 65536 gives a buffer of 73728 bytes with the space starting 4096 in.
    void Build(size_t Capacity)
    {
        Buffer.assign(Capacity + 2 * kGuard, kGuardByte);
        Base = Buffer.data() + kGuard;
        Size = Capacity;
        Space = create_mspace_with_base(Base, Capacity, 0);
        ASSERT_NE(Space, nullptr);
    }
    void TearDown() override
    {
        // The guards are read before the space is destroyed, so the check covers what the test
        // itself did.
        for (size_t i = 0; i < kGuard; i++)
        {
            ASSERT_EQ(Buffer[i], kGuardByte) << "write below the range at " << i;
            ASSERT_EQ(Buffer[kGuard + Size + i], kGuardByte) << "write above the range at " << i;
        }
        if (Space)
            destroy_mspace(Space);
    }
    bool InRange(const void* P, size_t Bytes) const
    {
        const unsigned char* C = static_cast<const unsigned char*>(P);
        // The end may equal the limit: a block that finishes on the last byte of the range is
        // inside it.
        return C >= Base && C + Bytes <= Base + Size;
    }

    // Base and Space point into this storage, so it must not be resized after Build.
    std::vector<unsigned char> Buffer;
    unsigned char* Base = nullptr;
    size_t Size = 0;
    mspace Space = nullptr;
};

// What the test expects of one block: its first Requested bytes all hold Fill. Bytes between
// Requested and the usable size are not checked.
struct FLive
{
    size_t Requested;
    unsigned char Fill;
};

class MSpaceTest : public MSpaceFixture
{
protected:
    void Fill(void* P, size_t Bytes, unsigned char Value) { std::memset(P, Value, Bytes); }
    // Compares the statistics with each other and with the map. Used and free bytes add up to the
    // arena, the peak is never below the present use, and keepcost is part of the free bytes. The
    // usable sizes may add up to less than uordblks, but not to more.
    void CheckFigures()
    {
        const mspace_info I = mspace_mallinfo(Space);
        ASSERT_EQ(I.uordblks + I.fordblks, I.arena);
        ASSERT_LE(I.arena, Size);
        ASSERT_GE(I.usmblks, I.uordblks);
        ASSERT_LE(I.keepcost, I.fordblks);
        size_t Held = 0;
        for (const auto& [Addr, L] : Live)
            Held += dlmalloc_usable_size(reinterpret_cast<void*>(Addr));
        ASSERT_LE(Held, I.uordblks);
        ASSERT_EQ(I.smblks + I.hblks + I.hblkhd + I.fsmblks, 0u);
    }
    // Every live block: alignment, bounds, usable size, contents, and no two
    // blocks overlapping (neighbours in address order).
    void CheckLive()
    {
        // The map runs in ascending address order, so comparing each start with the end of the
        // block before it finds an overlap between any two. The end is taken from the usable size,
        // not the requested one, because a caller may write that far.
        uintptr_t PrevEnd = 0;
        for (const auto& [Addr, L] : Live)
        {
            void* P = reinterpret_cast<void*>(Addr);
            const size_t Usable = dlmalloc_usable_size(P);
            ASSERT_EQ(Addr % 16, 0u);
            ASSERT_GE(Usable, L.Requested);
            ASSERT_EQ(Usable % 16, 0u);
            ASSERT_TRUE(InRange(P, Usable));
            ASSERT_GE(Addr, PrevEnd) << "blocks overlap";
            PrevEnd = Addr + Usable;
            const unsigned char* C = static_cast<const unsigned char*>(P);
            for (size_t i = 0; i < L.Requested; i++)
                ASSERT_EQ(C[i], L.Fill) << "contents lost at " << i;
        }
    }
    // Keyed by address. An emplace that finds the key taken means the allocator handed out a block
    // that is still live.
    std::map<uintptr_t, FLive> Live;
};

// The fixed seed makes each run take the same steps, so a failure can be repeated.
TEST_F(MSpaceTest, RandomRunsKeepBlocksApartAlignedAndIntact)
{
    Build(1 << 20);
    std::mt19937 Rng(1234);
    unsigned char NextFill = 1;
    size_t Failures = 0;
    for (int Step = 0; Step < 20000; Step++)
    {
        const int Op = Rng() % 10;
        // About one request in eight may reach 65535 bytes and the rest stay below 512. This
        // fragments the space and also fills it, which the Failures check at the end relies on.
        // Zero is a possible size.
        const size_t Bytes = (Rng() % 8 == 0) ? Rng() % 65536 : Rng() % 512;
        // Of ten values, 0-3 allocate, 4 allocates aligned, 5-6 reallocate and 7-9 free. An empty
        // map forces an allocation, because the last branch takes Rng() % Live.size() and would
        // divide by zero.
        if (Op < 4 || Live.empty())
        {
            void* P = mspace_malloc(Space, Bytes);
            if (!P) { Failures++; continue; }
            Fill(P, Bytes, NextFill);
            ASSERT_TRUE(Live.emplace(reinterpret_cast<uintptr_t>(P), FLive{ Bytes, NextFill++ }).second);
        }
        else if (Op < 5)
        {
            // Shifts of 0 to 7 give alignments from 32 to 4096, all above the 16 that CheckLive
            // expects of each block.
            const size_t Align = size_t(32) << (Rng() % 8);
            void* P = mspace_memalign(Space, Align, Bytes);
            if (!P) { Failures++; continue; }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(P) % Align, 0u) << "alignment " << Align;
            Fill(P, Bytes, NextFill);
            ASSERT_TRUE(Live.emplace(reinterpret_cast<uintptr_t>(P), FLive{ Bytes, NextFill++ }).second);
        }
        else
        {
            auto It = Live.begin();
            std::advance(It, Rng() % Live.size());
            void* Old = reinterpret_cast<void*>(It->first);
            // Copied, because erasing It below would leave a reference dangling while the old size
            // and fill are still needed.
            FLive L = It->second;
            if (Op < 7)
            {
                void* P = mspace_realloc(Space, Old, Bytes);
                if (!P && Bytes) { Failures++; continue; }   // the old block stays live
                // Erased before the new entry goes in: a block resized in place keeps its address,
                // and emplace would fail on the old key. A null result for zero bytes means the
                // block was freed, so its entry goes too.
                Live.erase(It);
                if (!P)
                    continue;
                const unsigned char* C = static_cast<const unsigned char*>(P);
                // Only the bytes covered by both sizes must survive. Going from 300 to 100 checks
                // 100 bytes, and from 100 to 300 also 100.
                for (size_t i = 0; i < std::min(Bytes, L.Requested); i++)
                    ASSERT_EQ(C[i], L.Fill) << "realloc lost byte " << i;
                Fill(P, Bytes, NextFill);
                ASSERT_TRUE(Live.emplace(reinterpret_cast<uintptr_t>(P), FLive{ Bytes, NextFill++ }).second);
            }
            else
            {
                mspace_free(Space, Old);
                Live.erase(It);
            }
        }
        // After 255 the fill wraps to 0 and is moved on to 1, so memory that was merely zeroed
        // never passes for a block's contents.
        if (NextFill == 0)
            NextFill = 1;
        if (Step % 97 == 0)
        {
            // An ASSERT inside a helper only leaves the helper, so the wrapper is needed to end
            // the test as well.
            ASSERT_NO_FATAL_FAILURE(CheckLive());
            ASSERT_NO_FATAL_FAILURE(CheckFigures());
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckLive());
    ASSERT_NO_FATAL_FAILURE(CheckFigures());
    EXPECT_GT(Failures, 0u) << "the run should have reached exhaustion";

    for (const auto& [Addr, L] : Live)
        mspace_free(Space, reinterpret_cast<void*>(Addr));
    Live.clear();
    const mspace_info I = mspace_mallinfo(Space);
    EXPECT_EQ(I.ordblks, 1u) << "everything merges back into one block";
    EXPECT_EQ(I.keepcost, I.fordblks);
    // With everything merged, one request must be able to take all the free bytes but 16.
    void* All = mspace_malloc(Space, I.fordblks - 16);
    EXPECT_NE(All, nullptr);
}

// Sizes round up to a multiple of 16 with 16 as the least, so 17 gives 32 and 1000 gives 63 * 16 =
// 1008. A request for zero bytes still yields a block.
TEST_F(MSpaceTest, UsableSizesRoundToSixteen)
{
    Build(64 << 10);
    struct FCase { size_t Asked, Usable; };
    static const FCase Cases[] = { { 0, 16 }, { 1, 16 }, { 16, 16 }, { 17, 32 }, { 255, 256 }, { 1000, 1008 } };
    for (const FCase& C : Cases)
    {
        void* P = mspace_malloc(Space, C.Asked);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(dlmalloc_usable_size(P), C.Usable) << C.Asked;
        mspace_free(Space, P);
    }
    EXPECT_EQ(dlmalloc_usable_size(nullptr), 0u);
}

TEST_F(MSpaceTest, ExhaustionFailsCleanlyAndRecovers)
{
    Build(256 << 10);
    // The entire range cannot be handed out as one block. The two huge sizes would wrap in
    // careless arithmetic: SIZE_MAX rounded up to 16 becomes 0, and SIZE_MAX - 8 plus an alignment
    // of 64 becomes small.
    EXPECT_EQ(mspace_malloc(Space, Size), nullptr);
    EXPECT_EQ(mspace_malloc(Space, SIZE_MAX), nullptr);
    EXPECT_EQ(mspace_memalign(Space, 64, SIZE_MAX - 8), nullptr);
    std::vector<void*> Blocks;
    while (void* P = mspace_malloc(Space, 1000))
        Blocks.push_back(P);
    // Each block takes at least 1008 bytes, and 262144 / 1008 is about 260, so 200 leaves room for
    // bookkeeping. The free total checked next shows that the refusal did not come early.
    EXPECT_GT(Blocks.size(), 200u);
    const mspace_info Full = mspace_mallinfo(Space);
    EXPECT_LT(Full.fordblks, 1000u + 32u);
    for (void* P : Blocks)
        mspace_free(Space, P);
    const mspace_info Empty = mspace_mallinfo(Space);
    EXPECT_EQ(Empty.ordblks, 1u);
    EXPECT_EQ(Empty.usmblks, Full.uordblks) << "the peak stays";
    EXPECT_NE(mspace_malloc(Space, Empty.fordblks - 16), nullptr);
}

TEST_F(MSpaceTest, ReallocInPlaceMovedAndFailed)
{
    Build(64 << 10);
    char* A = static_cast<char*>(mspace_malloc(Space, 100));
    std::memset(A, 'a', 100);

    // Shrinking keeps the block; the tail goes back to the free space above.
    EXPECT_EQ(mspace_realloc(Space, A, 40), A);
    // 40 rounds up to 48, while 2000 below is already 125 * 16 and stays as it is.
    EXPECT_EQ(dlmalloc_usable_size(A), 48u);

    // Growing takes the free upper neighbour in place.
    EXPECT_EQ(mspace_realloc(Space, A, 2000), A);
    EXPECT_EQ(dlmalloc_usable_size(A), 2000u);

    // With the neighbour in use, growing moves and copies.
    void* B = mspace_malloc(Space, 100);
    // B was allocated right after A grew and blocks its way up. Only 40 bytes are compared
    // afterwards, because the earlier shrink to 40 gave up the rest of the 100.
    char* Moved = static_cast<char*>(mspace_realloc(Space, A, 5000));
    ASSERT_NE(Moved, nullptr);
    EXPECT_NE(Moved, A);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(Moved[i], 'a');

    // A request that cannot be met leaves the old block and the figures alone.
    const mspace_info Before = mspace_mallinfo(Space);
    EXPECT_EQ(mspace_realloc(Space, Moved, 1 << 20), nullptr);
    const mspace_info After = mspace_mallinfo(Space);
    EXPECT_EQ(After.uordblks, Before.uordblks);
    EXPECT_EQ(After.ordblks, Before.ordblks);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(Moved[i], 'a');

    // Null grows like malloc; zero frees.
    void* D = mspace_realloc(Space, nullptr, 10);
    EXPECT_NE(D, nullptr);
    EXPECT_EQ(mspace_realloc(Space, D, 0), nullptr);
    mspace_free(Space, Moved);
    mspace_free(Space, B);
    EXPECT_EQ(mspace_mallinfo(Space).ordblks, 1u);
}

TEST_F(MSpaceTest, NeighboursMergeInEitherOrder)
{
    Build(64 << 10);
    for (int Order = 0; Order < 2; Order++)
    {
        void* A = mspace_malloc(Space, 500);
        void* B = mspace_malloc(Space, 500);
        // Keep separates the pair from the free space above. Without it the freed pair would merge
        // into that space, and the count would not rise by the one hole expected below.
        void* Keep = mspace_malloc(Space, 16);
        const size_t Blocks = mspace_mallinfo(Space).ordblks;
        mspace_free(Space, Order ? B : A);
        mspace_free(Space, Order ? A : B);
        EXPECT_EQ(mspace_mallinfo(Space).ordblks, Blocks + 1) << "order " << Order;
        // The merged hole takes a request of both blocks together.
        void* Both = mspace_malloc(Space, 1000);
        // The two blocks have 512 usable bytes each, so the hole has room for the 1008 that 1000
        // rounds to. Getting A back shows that the hole was used and not the free space above
        // Keep.
        EXPECT_EQ(Both, A);
        mspace_free(Space, Both);
        mspace_free(Space, Keep);
    }
}

TEST_F(MSpaceTest, TooSmallRangeMakesNoSpace)
{
    unsigned char Tiny[256];
    EXPECT_EQ(create_mspace_with_base(Tiny, sizeof(Tiny), 0), nullptr);
    EXPECT_EQ(create_mspace_with_base(nullptr, 1 << 20, 0), nullptr);
    // Neither call above made a space, so this one gives TearDown guards to read.
    Build(16 << 10);
}

TEST_F(MSpaceTest, ForeignOrDoubleFreeStopsTheProgram)
{
    Build(64 << 10);
    // In this style the child process runs the test again from its start up to the EXPECT_DEATH
    // statement. The fatal free happens only in the child, so the parent's space stays usable for
    // the next step and for TearDown.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* P = mspace_malloc(Space, 64);
    int Outside = 0;
    EXPECT_DEATH(mspace_free(Space, &Outside), "outside the space");
    mspace_free(Space, P);
    EXPECT_DEATH(mspace_free(Space, P), "not a live block");
}

} // namespace
