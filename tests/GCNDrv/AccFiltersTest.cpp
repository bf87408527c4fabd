// Acceleration filter chains: pass-through, shared templates, late
// initialisation, the FFT window and stopping.

#include "GCNDrv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct AccFilters : ::testing::Test
{
    void SetUp() override { StopAllAccFilters(); }
    void TearDown() override { StopAllAccFilters(); }

    static FVector Apply(float X, float Y, float Z, bool Nunchuk = false)
    {
        FVector Out;
        ApplyAllAccFilters(X, Y, Z, &Out.X, &Out.Y, &Out.Z, Nunchuk);
        return Out;
    }
};

TEST_F(AccFilters, EmptyChainAndUnknownKindsPassSamplesUnchanged)
{
    AddAccFilter(6, 1.f, 1.f, false);
    AddAccFilter(-1, 1.f, 1.f, true);
    EXPECT_EQ(GlobalAccFilter.Num(), 0);
    EXPECT_EQ(GlobalAccFilterFS.Num(), 0);
    const FVector Out = Apply(0.25f, -1.5f, 3.f);
    EXPECT_EQ(Out, FVector(0.25f, -1.5f, 3.f));
}

TEST_F(AccFilters, FftRoundTripReturnsTheInput)
{
    float Re[64], Im[64], Orig[64];
    for (int i = 0; i < 64; i++)
    {
        Orig[i] = Re[i] = std::sin(i * 0.3f) + 0.5f;
        Im[i] = 0.f;
    }
    fft(Re, Im, 6, 1);
    // With the 1/sqrt(N) scaling, bin 0 is the sum over sqrt(N).
    float Sum = 0.f;
    for (float V : Orig)
        Sum += V;
    EXPECT_NEAR(Re[0], Sum / 8.f, 1e-4f);
    fft(Re, Im, 6, -1);
    for (int i = 0; i < 64; i++)
    {
        EXPECT_NEAR(Re[i], Orig[i], 1e-4f);
        EXPECT_NEAR(Im[i], 0.f, 1e-4f);
    }
}

TEST_F(AccFilters, FftFilterAnswersZeroForTheFirstWindowThenRemovesTheConstant)
{
    AddAccFilter(5, 0.f, 0.f, true);
    InitAccFilters();
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(Apply(1.f, 2.f, -3.f, true), FVector(0.f, 0.f, 0.f)) << i;
    for (int i = 0; i < 32; i++)
    {
        const FVector Out = Apply(1.f, 2.f, -3.f, true);
        EXPECT_NEAR(Out.X, 0.f, 1e-4f);
        EXPECT_NEAR(Out.Y, 0.f, 1e-4f);
        EXPECT_NEAR(Out.Z, 0.f, 1e-4f);
    }
}

TEST_F(AccFilters, LowPassKeepsAConstantAndHighPassRemovesIt)
{
    AddAccFilter(0, 10.f, 0.f, false);
    InitAccFilters();
    // Initialised by InitAccFilters, the low pass starts from 0 and climbs to the constant.
    FVector Out;
    for (int i = 0; i < 400; i++)
        Out = Apply(1.f, 1.f, 1.f);
    EXPECT_NEAR(Out.X, 1.f, 1e-3f);

    StopAllAccFilters();
    AddAccFilter(3, 10.f, 0.f, false);
    for (int i = 0; i < 400; i++)
        Out = Apply(1.f, 1.f, 1.f);
    EXPECT_NEAR(Out.Z, 0.f, 1e-3f);

    // The fourth-order low pass started on its first sample answers that sample at once.
    StopAllAccFilters();
    AddAccFilter(2, 5.f, 0.f, false);
    Apply(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(Apply(0.5f, 0.5f, 0.5f).Y, 0.5f, 1e-5f);
}

TEST_F(AccFilters, SameKindTwiceSharesOneFilterState)
{
    AddAccFilter(0, 20.f, 0.f, false);
    AddAccFilter(0, 20.f, 0.f, false);
    ASSERT_EQ(GlobalAccFilter.Num(), 2);
    EXPECT_EQ(GlobalAccFilter(0).accFilterX, GlobalAccFilter(1).accFilterX);
    InitAccFilters();

    // The same single filter fed each sample twice gives the same outputs.
    LP2ButterworthFilter Reference;
    Reference.Init(200.f, 20.f, 0.f);
    for (int i = 0; i < 10; i++)
    {
        const float X = (float)(i % 3);
        const float Expected = Reference.Apply(Reference.Apply(X));
        EXPECT_FLOAT_EQ(Apply(X, 0.f, 0.f).X, Expected) << i;
    }
}

TEST_F(AccFilters, NewEntryInitialisesOnItsFirstSampleAndStopsTheWalk)
{
    AddAccFilter(4, 20.f, 5.f, false); // band pass answers 0 for a zero history
    InitAccFilters();
    AddAccFilter(0, 20.f, 0.f, false);
    // The band pass filters this sample; the new low pass only starts on it.
    const FVector First = Apply(1.f, 1.f, 1.f);
    BandPassFilter Reference;
    Reference.Init(200.f, 20.f, 5.f);
    EXPECT_FLOAT_EQ(First.X, Reference.Apply(1.f));
    EXPECT_EQ(GlobalAccFilter(1).bInit, 1);
}

TEST_F(AccFilters, BandPassAnswersAgainAfterStopAndReAdd)
{
    AddAccFilter(4, 20.f, 5.f, false);
    InitAccFilters();
    EXPECT_NE(Apply(1.f, 1.f, 1.f).X, 0.f);
    BandPassFilter* Shared = static_cast<BandPassFilter*>(GlobalAccFilter(0).accFilterX);
    StopAllAccFilters();
    EXPECT_EQ(GlobalAccFilter.Num(), 0);
    EXPECT_EQ(Shared->bFilter, 0);
    EXPECT_EQ(Shared->Apply(1.f), 0.f);

    AddAccFilter(4, 20.f, 5.f, false);
    InitAccFilters();
    EXPECT_NE(Apply(1.f, 1.f, 1.f).X, 0.f);
}
} // namespace
