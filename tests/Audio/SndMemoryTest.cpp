// The memory layer: aligned blocks, reallocation, audio-memory transfers.
#include "AudioTestHost.h"

// A null answer here isn't a failure of memory: the request count of 0 shows that the allocator
// was not called.
TEST(SndMemory, AlignedBlockOfZeroBytesAsksNothing)
{
    FSndTestMemory Memory;
    EXPECT_EQ(SND_fn_pvMallocSndAligned(0, 32), nullptr);
    EXPECT_EQ(FSndTestMemory::Requests(), 0);
}

TEST(SndMemory, AlignedBlockLiesPastItsHeaderAtTheAlignment)
{
    FSndTestMemory Memory;
    struct FCase { uint32_t Size, Align, Asked; };
    // The header holds a size and an address: 16 bytes on this host, where the
    // console's 4-byte address made it 8 (100 + 32 + 8 = 140 there).
    static const FCase Cases[] = { { 100, 32, 148 }, { 7, 4, 27 }, { 64, 16, 96 }, { 1, 6, 25 } };
    for (const FCase& C : Cases)
    {
        uint8_t* Block = (uint8_t*)SND_fn_pvMallocSndAligned(C.Size, C.Align);
        ASSERT_NE(Block, nullptr);
        EXPECT_EQ(FSndTestMemory::LastRequest(), C.Asked) << C.Size << "/" << C.Align;
        const uint32_t Step = 4 * ((C.Align - 1) / 4 + 1);
        EXPECT_EQ((uintptr_t)Block % Step, 0u);
        memset(Block, 0xAB, C.Size);                 // the whole request is the caller's
        SND_fn_vFreeSndAligned(Block, C.Align);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndMemory, AlignedReallocationKeepsContentsAndReleases)
{
    FSndTestMemory Memory;
    uint8_t* Block = (uint8_t*)SND_fn_pvMallocSndAligned(64, 32);
    for (int I = 0; I < 64; I++)
        Block[I] = (uint8_t)I;
    // Each reallocation may move the block, so only the pointer returned last is valid. One live
    // block after two of them shows that the old ones were released; a size of 0 releases the last
    // and answers null.
    uint8_t* Grown = (uint8_t*)SND_fn_pvReAllocSndAligned(Block, 200, 32);
    ASSERT_NE(Grown, nullptr);
    for (int I = 0; I < 64; I++)
        ASSERT_EQ(Grown[I], I);
    uint8_t* Shrunk = (uint8_t*)SND_fn_pvReAllocSndAligned(Grown, 16, 32);
    EXPECT_EQ(Shrunk[15], 15);
    EXPECT_EQ(FSndTestMemory::Live(), 1u);
    EXPECT_EQ(SND_fn_pvReAllocSndAligned(Shrunk, 0, 32), nullptr);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndMemory, FailedAlignedReallocationLeavesTheOldBlockToItsOwner)
{
    FSndTestMemory Memory;
    uint8_t* Block = (uint8_t*)SND_fn_pvMallocSndAligned(64, 32);
    Block[0] = 42;
    // The next request is made to fail. The null result must not overwrite the only pointer to the
    // old block, which is intact and still has to be freed.
    FSndTestMemory::FailIn() = 0;
    EXPECT_EQ(SND_fn_pvReAllocSndAligned(Block, 128, 32), nullptr);
    EXPECT_EQ(FSndTestMemory::Live(), 1u);
    EXPECT_EQ(Block[0], 42);
    SND_fn_vFreeSndAligned(Block, 32);
}

TEST(SndMemory, TransfersCopyAndAlwaysReportFinished)
{
    EXPECT_EQ(SND_fn_eTestASyncTransfer(), 3);
    const char Source[40] = "audio bytes";
    char Target[40] = {};
    // The target can be read right after the call, with no wait. The fill below uses the low byte
    // of its value, so 0x1FF writes 0xFF.
    SND_fn_v_SendToAramAsync(Source, Target, sizeof(Source));
    EXPECT_STREQ(Target, "audio bytes");
    SND_fn_vMemsetSnd(Target, 0x1FF, 3);
    EXPECT_EQ((uint8_t)Target[2], 0xFF);
    EXPECT_EQ(SND_fn_eTestASyncTransfer(), 3);
}
