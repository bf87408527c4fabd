// Reading one remote channel into the two summaries: the newest sample's
// fields, the nunchuk fields only with a nunchuk, and a read without new
// samples. HOME releases are in ConsoleScreensTest, beside the menu they open.

#include "GCNDrv.h"
#include "kpad/kpad_test.h"
#include "wpad/wpad_test.h"

#include <gtest/gtest.h>

namespace
{
KPADStatus Sample(uint32_t Hold, float PosX, float PosY)
{
    // The fields get values that mostly differ from each other and from zero, so one that is
    // dropped or copied to the wrong place shows up.
    KPADStatus S = {};
    S.hold = S.trig = Hold;
    S.pos = { PosX, PosY };
    S.acc = { 0.1f, 0.2f, 0.3f };
    S.acc_value = 1.5f;
    S.horizon = { 0.25f, -0.5f };
    S.dist = 2.5f;
    S.dpd_valid_fg = -2;
    S.wpad_err = 3;
    S.ex_status.fs.stick = { 0.5f, -0.99f };
    S.ex_status.fs.acc = { 1.f, 2.f, 3.f };
    S.ex_status.fs.acc_value = 4.f;
    return S;
}

struct RevoPADStatus : ::testing::Test
{
    FRevolutionPADStatus  Pad = {};
    FRevolutionKPADStatus KPad = {};

    void SetUp() override
    {
        // The filter chains, the library's queues and the filtered outputs are global and would
        // carry over from test to test. The slice buffers are not reset here, so a test compares
        // their index with one it took itself.
        StopAllAccFilters();
        KPADTestReset();
        WPADTestReset();
        accFiltered = accFilteredFS = FVector(0.f, 0.f, 0.f);
    }

    void Read(long Channel, DWORD PadType)
    {
        // Both summaries are cleared before the call, so a value found afterwards was written by
        // this read and is not left from the last one.
        Pad = FRevolutionPADStatus();
        KPad = FRevolutionKPADStatus();
        ReadRevoPADStatus(Channel, PadType, &Pad, &KPad);
    }
};

TEST_F(RevoPADStatus, NewestSampleIsSummarisedWithNunchuk)
{
    KPADTestQueue(2, Sample(0x0001, 0.f, 0.f));
    KPADTestQueue(2, Sample(0x0800, 0.f, 0.f));
    WPADFSStatus Raw = {};
    Raw.accX = 40; Raw.accY = 5; Raw.fsAccZ = 9;
    WPADTestPushRaw(2, Raw);
    WPADTestPushRaw(2, Raw);
    Read(2, PAD_TYPE_NUNCHUK);
    EXPECT_EQ(kpad_reads[2], 2);
    EXPECT_EQ(KPad.hold, 0x0800);
    EXPECT_EQ(Pad.Button, 0x0800);
    EXPECT_EQ(KPad.aacc, FVector(0.1f, 0.2f, 0.3f));
    // aacc is the library's own acceleration, while acc is the raw sample after the filter chain,
    // x negated: 40 becomes -40.
    EXPECT_EQ(KPad.acc, FVector(-40.f, 5.f, 0.f));
    EXPECT_EQ(KPad.fsAcc, FVector(0.f, 0.f, 9.f));
    EXPECT_EQ(KPad.horizon, FVector(0.25f, -0.5f, 0.f));
    EXPECT_FLOAT_EQ(KPad.dist, 2.5f);
    EXPECT_EQ(KPad.fsStickX, 64);
    EXPECT_EQ(KPad.fsStickY, -126);
    EXPECT_EQ(KPad.fsAAcc, FVector(1.f, 2.f, 3.f));
    EXPECT_FLOAT_EQ(KPad.fsAcc_value, 4.f);
    // The sample's -2 is split into a flag of 1 and a magnitude of 2.
    EXPECT_EQ(KPad.dpd_valid_fg, 1);
    EXPECT_FLOAT_EQ(KPad.dpd_valid_value, 2.f);
    EXPECT_EQ(KPad.wpad_err, 3);
    // The pointer maps -1..1 to 0..1, so a position of 0 gives 0.5. It is compared with the
    // summary's position, which has already been through the steadying.
    EXPECT_FLOAT_EQ(Pad.pointerX, (1.f + KPad.pos.X) * 0.5f);
}

TEST_F(RevoPADStatus, WithoutNunchukItsFieldsStayZeroButItsChainStillRuns)
{
    // Sample fills the nunchuk fields with values other than zero, so the zeros below come from
    // the pad type 0.
    KPADTestQueue(1, Sample(0, 0.f, 0.f));
    WPADFSStatus Raw = {};
    Raw.fsAccY = 7;
    WPADTestPushRaw(1, Raw);
    WPADTestPushRaw(1, Raw); // the walk ends just before the latest entry
    Read(1, 0);
    EXPECT_EQ(KPad.fsAAcc, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(KPad.fsAcc_value, 0.f);
    EXPECT_EQ(KPad.fsStickX, 0);
    EXPECT_EQ(KPad.fsStickY, 0);
    EXPECT_EQ(KPad.fsAcc, FVector(0.f, 7.f, 0.f));
}

TEST_F(RevoPADStatus, AReadWithoutSamplesSummarisesThePreviousNewestAndFeedsNothing)
{
    KPADTestQueue(3, Sample(0x0400, 0.5f, 0.5f));
    Read(3, 0);
    const FVector Pos = KPad.pos;
    // Feeding the old sample in again would move this index, so it must be the same after the
    // second read.
    const INT Slices = GSliceRemote[3].BufferIndex;
    Read(3, 0);
    EXPECT_EQ(kpad_reads[3], 0);
    EXPECT_EQ(KPad.hold, 0x0400);
    EXPECT_EQ(KPad.pos, Pos);
    EXPECT_EQ(GSliceRemote[3].BufferIndex, Slices);
}

TEST_F(RevoPADStatus, ChannelsOutsideTheFourAreIgnored)
{
    // 4 and -1 are the nearest indices outside 0 to 3, and the summary stays as Read cleared it.
    Read(4, 0);
    Read(-1, 0);
    EXPECT_EQ(KPad.hold, 0);
}

} // namespace
