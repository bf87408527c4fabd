// Setting the remote library up: the same parameters on every channel, and
// the allocator hooks that take MEM2 memory for good.

#include "GCNDrv.h"
#include "kpad/kpad_test.h"
#include "os/os_arena.h"
#include "wpad/wpad_test.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
struct RemoteLibrary : ::testing::Test
{
    void SetUp() override
    {
        KPADTestReset();
        WPADTestReset();
    }
    void TearDown() override
    {
        KPADTestReset();
        WPADTestReset();
    }
};

TEST_F(RemoteLibrary, EveryChannelGetsTheSameParameters)
{
    KPADTestQueue(2, KPADStatus{});
    InitWPADLibrary();
    EXPECT_EQ(WPADTestAllocHook(), &WPAD_Alloc);
    EXPECT_EQ(WPADTestFreeHook(), &WPAD_Free);
    for (int32_t Channel = 0; Channel < KPAD_CHANNELS; Channel++)
    {
        SCOPED_TRACE(Channel);
        const KPADTestSetup S = KPADTestGetSetup(Channel);
        EXPECT_EQ(S.InitCount, 1);
        EXPECT_EQ(S.ResetCount, 1);
        EXPECT_FLOAT_EQ(S.PosRadius, 0.2f);
        EXPECT_FLOAT_EQ(S.PosSensitivity, 1.0f);
        EXPECT_FLOAT_EQ(S.HoriRadius, 0.3f);
        EXPECT_FLOAT_EQ(S.HoriSensitivity, 1.0f);
        EXPECT_FLOAT_EQ(S.DistRadius, 0.2f);
        EXPECT_FLOAT_EQ(S.DistSensitivity, 0.5f);
        EXPECT_FLOAT_EQ(S.AccRadius, 0.3f);
        EXPECT_FLOAT_EQ(S.AccSensitivity, 1.0f);
        EXPECT_FLOAT_EQ(S.RepeatDelay, 0.75f);
        EXPECT_FLOAT_EQ(S.RepeatPulse, 0.25f);
        EXPECT_TRUE(S.Aiming);
    }
    EXPECT_FLOAT_EQ(KPADTestObjInterval(), 0.2f);
    // The reset dropped what was queued before.
    KPADStatus Out[KPAD_READ_MAX];
    EXPECT_EQ(KPADRead(2, Out, KPAD_READ_MAX), 0);
}

TEST_F(RemoteLibrary, AllocTakesAlignedMem2BlocksThatFreeKeeps)
{
    // Fresh arenas: the test program's allocator holds the ones it started with.
    OSArenaPushForTest();
    const uintptr_t Lo = (uintptr_t)OSGetMEM2ArenaLo();
    void* A = WPAD_Alloc(5);
    void* B = WPAD_Alloc(40);
    ASSERT_NE(A, nullptr);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ((uintptr_t)A % 32, 0u);
    EXPECT_EQ((uintptr_t)B % 32, 0u);
    EXPECT_GE((uintptr_t)A, Lo);
    EXPECT_GE((uintptr_t)B, (uintptr_t)A + 5);
    EXPECT_EQ(WPAD_Free(A), 1);
    // Nothing came back: the next block still comes after the last.
    EXPECT_GT((uintptr_t)WPAD_Alloc(1), (uintptr_t)B);
    OSArenaPopForTest();
}
} // namespace
