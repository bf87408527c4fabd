// Slice detectors: direction codes, slice evaluation, the collection cap,
// the 8-sample minimum length and the coordination of the two hands.

#include "GCNDrv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SliceDetection : ::testing::Test
{
    void SetUp() override
    {
        CurrentSliceMode = 6;
        for (int i = 0; i < SLICE_PADS; i++)
        {
            GSliceRemote[i] = FSliceHand();
            GSliceNunchuk[i] = FSliceHand();
            fLastSlicePower[i] = fLastSliceAngle[i] = fLastSlicePowerL[i] = fLastSliceAngleL[i] = 0.f;
        }
    }
    void TearDown() override { SetUp(); }

    // Settles the 6-sample detector of pad 0 in a still attitude.
    static void Still6()
    {
        CheckPadSlice(0, 0.f); // the initial empty evaluation
        CheckPadSlice(0, 0.f);
        for (int i = 0; i < 100; i++)
            AAcc_Bufferize(0, FVector(0.f, 0.f, 1.f));
        EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
        EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    }
};

TEST_F(SliceDetection, DirectionRuleCodes)
{
    const struct { FVector V; int Code; } Cases[] = {
        {FVector(1.f, 0.f, 0.f), 8},  {FVector(-1.f, 0.f, 0.f), 2},
        {FVector(0.f, 1.f, 0.f), 4},  {FVector(0.f, -1.f, 0.f), 1},
        {FVector(1.f, 1.f, 0.f), 12}, {FVector(1.f, -1.f, 0.f), 9},
        {FVector(-1.f, 1.f, 0.f), 6}, {FVector(-1.f, -1.f, 0.f), 3},
        {FVector(0.0005f, 0.f, 0.f), 0},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SliceQuadrant(C.V), C.Code) << C.V.X << "," << C.V.Y;
}

TEST_F(SliceDetection, FirstCallEvaluatesAnEmptySlice)
{
    EXPECT_EQ(CheckPadSlice(0, 0.f), 4);
    EXPECT_EQ(fLastSlicePower[0], 0.f);
    EXPECT_EQ(CheckPadSlice(0, 0.f), -1);
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
}

// A collected slice: z rises to a peak at entry 4 and falls; x and y ramp by
// DX and DY per entry from entry 3 on.
void FillSlice(FSliceHand& H, float DX, float DY)
{
    const float Z[] = {1.2f, 1.5f, 2.f, 2.5f, 3.f, 2.5f, 2.f, 1.5f, 1.2f, 1.2f};
    const int N = 10;
    for (int i = 0; i < N; i++)
    {
        const float Ramp = (float)(i < 3 ? 0 : i - 2);
        H.AAccSliceBuffer[i] = FVector(DX * Ramp, DY * Ramp, Z[i]);
    }
    H.SliceBufferIndex = N;
}

TEST_F(SliceDetection, StrongSlicesAnswerTheirQuadrant)
{
    const struct { float DX, DY; int Code; } Cases[] = {
        {0.f, 0.5f, 8},   {0.f, -0.5f, 2},  {0.5f, 0.f, 1},   {-0.5f, 0.f, 4},
        {0.5f, 0.5f, 9},  {-0.5f, 0.5f, 12}, {0.5f, -0.5f, 3}, {-0.5f, -0.5f, 6},
    };
    for (const auto& C : Cases)
    {
        FillSlice(GSliceRemote[1], C.DX, C.DY);
        EXPECT_EQ(ProcessSlicebuffer6(1), C.Code) << C.DX << "," << C.DY;
        EXPECT_GT(fLastSlicePower[1], 10.f);
    }
    // Along the output plane's +x: three entries of rise times a y change of 1.5.
    FillSlice(GSliceRemote[1], 0.f, 0.5f);
    ProcessSlicebuffer6(1);
    EXPECT_NEAR(fLastSlicePower[1], 10 * 4.5f, 1e-4f);
    EXPECT_NEAR(fLastSliceAngle[1], 3.14159265f / 2.f, 1e-5f);
}

TEST_F(SliceDetection, WeakSlicesDecideFromTheExtremes)
{
    const struct { float X, Y; int Code; } Cases[] = {
        {0.5f, 0.f, 1}, {-0.5f, 0.f, 4}, {0.f, 1.2f, 8}, {0.f, -1.2f, 2},
    };
    for (const auto& C : Cases)
    {
        FSliceHand& H = GSliceRemote[0];
        for (int i = 0; i < 10; i++)
            H.AAccSliceBuffer[i] = FVector(C.X, C.Y, 1.5f);
        H.SliceBufferIndex = 10;
        fLastSliceAngle[0] = 0.25f;
        EXPECT_EQ(ProcessSlicebuffer6(0), C.Code) << C.X << "," << C.Y;
        EXPECT_EQ(fLastSlicePower[0], 0.f);
        EXPECT_EQ(fLastSliceAngle[0], 0.25f); // a weak slice keeps the angle
    }
}

TEST_F(SliceDetection, PowerIsScaledByTheSixSampleMode)
{
    fLastSlicePower[2] = 20.f;
    fLastSlicePowerL[2] = 10.f;
    EXPECT_FLOAT_EQ(GetLastSlicePower(2), 16.f);
    EXPECT_FLOAT_EQ(GetLastSlicePowerL(2), 8.f);
    CurrentSliceMode = 8;
    EXPECT_FLOAT_EQ(GetLastSlicePower(2), 20.f);
    EXPECT_EQ(GetLastSlicePower(4), 0.f);
    EXPECT_EQ(CheckPadSlice(-1, 0.f), 0);
}

TEST_F(SliceDetection, LongSliceIsCappedAtItsFirst199Entries)
{
    Still6();
    for (int i = 0; i < 8; i++)
        AAcc_Bufferize(0, FVector(0.f, 0.f, 2.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), -2);
    for (int i = 0; i < 300; i++)
        AAcc_Bufferize(0, FVector(0.f, (float)i * 0.01f, 2.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    EXPECT_EQ(GSliceRemote[0].SliceBufferIndex, 199);
    for (int i = 0; i < 8; i++)
        AAcc_Bufferize(0, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0); // over: evaluated on the next call
    EXPECT_NE(CheckPadSlice(0, 0.f), 0);
    EXPECT_EQ(GSliceRemote[0].SliceBufferIndex, -1);
    EXPECT_EQ(CheckPadSlice(0, 0.f), -1);
}

TEST_F(SliceDetection, SixSampleSliceFromSamples)
{
    Still6();
    for (int i = 0; i < 8; i++)
        AAcc_Bufferize(0, FVector(0.f, 0.f, 1.5f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), -2);
    const float Z[] = {2.f, 2.5f, 3.f, 3.5f, 3.f, 2.5f, 2.f, 1.5f};
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 8; k++)
            AAcc_Bufferize(0, FVector(0.f, 0.2f * (i * 8 + k), Z[i]));
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    for (int i = 0; i < 8; i++)
        AAcc_Bufferize(0, FVector(0.f, 12.8f, 1.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    EXPECT_EQ(CheckPadSlice(0, 0.f), 8);
    EXPECT_EQ(CheckPadSlice(0, 0.f), -1);
}

// Feeds a swing to the 8-sample detector of pad 0 whose valid count is
// Count when it ends, and answers the detector's answer at the end.
int Swing8(int Count)
{
    CurrentSliceMode = 8;
    for (int i = 0; i < 12; i++)
        AAcc_Bufferize(0, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    AAcc_Bufferize(0, FVector(0.f, 0.f, 2.f));
    EXPECT_EQ(CheckPadSlice(0, 0.f), -2);
    for (int i = 11; i < Count - 1; i++)
        AAcc_Bufferize(0, FVector(0.1f * i, 0.5f, 2.f));
    AAcc_Bufferize(0, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(GSliceRemote[0].accBufferValidCount, Count);
    return CheckPadSlice(0, 0.f);
}

TEST_F(SliceDetection, EightSampleSwingOf18IsEvaluated)
{
    const int Code = Swing8(18);
    EXPECT_GT(Code, 0);
    EXPECT_FALSE(GSliceRemote[0].swingInProgress);
    EXPECT_EQ(CheckPadSlice(0, 0.f), -1);
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
}

TEST_F(SliceDetection, EightSampleSwingOf17AnswersZero)
{
    EXPECT_EQ(Swing8(17), 0);
    EXPECT_FALSE(GSliceRemote[0].swingInProgress);
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
}

TEST_F(SliceDetection, ClippedSamplesAreRedrawnBeforeEvaluation)
{
    FSliceHand& H = GSliceRemote[0];
    for (int i = 0; i < 20; i++)
        H.AAccBuffer[i] = FVector(0.1f * i, 0.f, 1.5f);
    H.AAccBuffer[8] = H.AAccBuffer[9] = FVector(2.5f, 0.f, 1.5f);
    H.accBufferValidCount = 20;
    H.gravity = FVector(1.f, 0.f, 0.f);
    ComputeAverageVector8(0);
    // The run opens at 7 and ends at 10; 7 stays, 8 and 9 lie on the curve.
    EXPECT_NEAR(H.AAccBuffer[7].X, 0.7f, 1e-5f);
    EXPECT_LT(H.AAccBuffer[8].X, 2.2f);
    EXPECT_LT(H.AAccBuffer[9].X, 2.2f);
    EXPECT_GT(H.AAccBuffer[9].X, H.AAccBuffer[8].X);
}

TEST_F(SliceDetection, NunchukWaitsForTheRemotesSlice)
{
    // Clear the initial empty evaluations of both hands.
    CheckPadSlice(0, 0.f);
    CheckPadSliceL(0, 0.f);
    CheckPadSlice(0, 0.f);
    CheckPadSliceL(0, 0.f);

    FSliceHand& R = GSliceRemote[0];
    FSliceHand& N = GSliceNunchuk[0];
    R.bZPeaked = true;
    R.SliceBufferIndex = 0;
    R.AAccCurrent = FVector(0.f, 0.f, 2.f);
    N.bZPeaked = true;
    N.bTriggered = true;
    N.SliceBufferIndex = 0;

    EXPECT_EQ(CheckPadSlice(0, 0.f), 0);
    EXPECT_EQ(CheckPadSliceL(0, 0.f), 0);
    EXPECT_TRUE(N.bDeferredL);

    R.AAccCurrent = FVector(0.f, 0.f, 1.f);
    EXPECT_EQ(CheckPadSlice(0, 0.f), 0); // over
    EXPECT_EQ(CheckPadSliceL(0, 0.f), 0); // remote still inside its slice
    EXPECT_NE(CheckPadSlice(0, 0.f), 0);  // the remote's slice, despite the nunchuk
    EXPECT_NE(CheckPadSliceL(0, 0.f), 0); // then the nunchuk's
    EXPECT_FALSE(N.bDeferredL);
}
} // namespace
