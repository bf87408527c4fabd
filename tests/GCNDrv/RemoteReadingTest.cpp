// Raw remote samples through the filter chains: newest read samples only,
// x negated, samples with an error skipped.

#include "GCNDrv.h"
#include "wpad/wpad_test.h"

#include <gtest/gtest.h>

namespace
{
WPADFSStatus Raw(int16_t X, int16_t Y, int16_t Z, int8_t Err = 0)
{
    WPADFSStatus R = {};
    R.accX = X; R.accY = Y; R.accZ = Z;
    R.fsAccX = (int16_t)(X * 2); R.fsAccY = Y; R.fsAccZ = Z;
    R.err = Err;
    return R;
}

struct RemoteReading : ::testing::Test
{
    void SetUp() override
    {
        StopAllAccFilters();
        WPADTestReset();
        accFiltered = accFilteredFS = FVector(0.f, 0.f, 0.f);
    }
    void TearDown() override { kpad_reads[1] = 0; }
};

// The walk covers the n entries before the latest index.
TEST_F(RemoteReading, LastReadsRawSamplesPassUnfilteredChainsWithXNegated)
{
    WPADTestPushRaw(1, Raw(100, 1, 2));
    WPADTestPushRaw(1, Raw(5, 6, 7));
    WPADTestPushRaw(1, Raw(9, 9, 9));
    kpad_reads[1] = 1;
    ProcessKPAD(1);
    EXPECT_EQ(accFiltered, FVector(-5.f, 6.f, 7.f));
    EXPECT_EQ(accFilteredFS, FVector(-10.f, 6.f, 7.f));
}

TEST_F(RemoteReading, SampleWithAnErrorLeavesTheOutputAsItWas)
{
    WPADTestPushRaw(1, Raw(5, 6, 7));
    WPADTestPushRaw(1, Raw(50, 60, 70, -1));
    WPADTestPushRaw(1, Raw(9, 9, 9));
    kpad_reads[1] = 2;
    ProcessKPAD(1);
    EXPECT_EQ(accFiltered, FVector(-5.f, 6.f, 7.f));
}

TEST_F(RemoteReading, ReadCountsBeyondTheRingAreBounded)
{
    for (int i = 0; i < 14; i++)
        WPADTestPushRaw(1, Raw((int16_t)i, 0, 0));
    kpad_reads[1] = 40;
    ProcessKPAD(1);
    EXPECT_EQ(accFiltered, FVector(-12.f, 0.f, 0.f));
    ProcessKPAD(9); // no such channel: nothing happens
}
} // namespace
