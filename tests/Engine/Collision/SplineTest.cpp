// The script's spline evaluator: the segment's coefficients, the clock with
// and without smoothing or accumulation, the end snap and the ends of the
// segment, truncating rotator arithmetic, and the natives' optional flags.
#include "Classes/EngineClassTestSupport.h"
#include "NativeCalls.h"

namespace
{

class SplineEvaluator : public EngineClassWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        Spline = NewObject<USpline>();
        MakeDriver(USpline::StaticClass());
    }
    // A path from (0, 0, 0) to (100, 0, 0) over times 0 to 1, tangents along X.
    void InitPath()
    {
        ASSERT_TRUE(Spline->InitSplinePath(0.f, FVector(0, 0, 0), FVector(100, 0, 0), 1.f, FVector(100, 0, 0),
                                           FVector(100, 0, 0)));
    }
    UBOOL Next(FLOAT Delta, UBOOL bSmooth = 1, UBOOL bAccumulate = 1)
    {
        return Spline->NextSplinePos(Delta, Position, Velocity, Acceleration, Used, bSmooth, bAccumulate);
    }

    USpline* Spline = nullptr;
    FVector Position{ -1.f, -1.f, -1.f }, Velocity{ -1.f, -1.f, -1.f }, Acceleration{ -1.f, -1.f, -1.f };
    FLOAT Used = -1.f;
};

} // namespace

TEST_F(SplineEvaluator, APathSegmentRunsFromItsStartToItsEndWithItsTangents)
{
    ASSERT_TRUE(Spline->InitSplinePath(0.f, FVector(0, 0, 0), FVector(10, 0, 0), 2.f, FVector(100, 50, 0),
                                       FVector(0, 20, 0)));
    EXPECT_EQ(Spline->SplineA, FVector(-190.f, -80.f, 0.f));
    EXPECT_EQ(Spline->SplineB, FVector(280.f, 130.f, 0.f));
    EXPECT_EQ(Spline->SplineC, FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(Spline->SplineD, FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Next(0.f, 0));
    EXPECT_EQ(Position, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Velocity, FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(Acceleration, FVector(560.f, 260.f, 0.f));
    ASSERT_TRUE(Next(1.99995f, 0, 0)) << "within 0.0001 of the end: evaluated at the end";
    EXPECT_EQ(Position, FVector(100.f, 50.f, 0.f));
    EXPECT_EQ(Velocity, FVector(0.f, 20.f, 0.f));
    const FVector At = Position;
    EXPECT_FALSE(Next(0.1f, 0)) << "past the end";
    EXPECT_EQ(Position, At) << "outputs left unwritten";
    EXPECT_FLOAT_EQ(Used, 0.1f);
    EXPECT_FLOAT_EQ(Spline->mTime, 2.09995f) << "the clock keeps its new value";
}

// Before a segment the clock does not move; equal times fail and leave the
// segment that was there usable.
TEST_F(SplineEvaluator, EqualTimesFailAndAnUninitialisedSplineKeepsItsClock)
{
    EXPECT_FALSE(Next(0.5f));
    EXPECT_FLOAT_EQ(Spline->mTime, 0.f);
    EXPECT_FLOAT_EQ(Used, -1.f);
    InitPath();
    EXPECT_FALSE(Spline->InitSplinePath(3.f, FVector(1, 1, 1), FVector(1, 1, 1), 3.f, FVector(2, 2, 2),
                                        FVector(2, 2, 2)));
    ASSERT_TRUE(Next(0.5f, 0));
    EXPECT_NEAR(Position.X, 50.f, 1e-4f);
    EXPECT_FALSE(Next(-1.f, 0, 0)) << "an absolute time before the start";
}

// With smoothing the used time is the mean of the frame times fed so far,
// at most the last five; a new segment restarts the history.
TEST_F(SplineEvaluator, SmoothingAveragesTheLastFiveFrameTimes)
{
    InitPath();
    const FLOAT Frames[] = { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.01f };
    const FLOAT Means[] = { 0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.04f, 0.038f };
    FLOAT Clock = 0.f;
    for (INT i = 0; i < 7; i++)
    {
        ASSERT_TRUE(Next(Frames[i]));
        EXPECT_NEAR(Used, Means[i], 1e-6f) << "frame " << i + 1;
        Clock += Used;
        EXPECT_NEAR(Spline->mTime, Clock, 1e-5f);
    }
    InitPath();
    ASSERT_TRUE(Next(0.05f));
    EXPECT_FLOAT_EQ(Used, 0.05f);
}

// Rotations scale with truncation toward zero before each integer sum; at
// u = 0 the result is exactly the start and its tangent.
TEST_F(SplineEvaluator, RotationsTruncateEachScalingAndStartExactly)
{
    ASSERT_TRUE(Spline->InitSplineRot(0.f, FRotator(100, 0, 0), FRotator(7, 0, 0), 1.f, FRotator(1000, 3, -3),
                                      FRotator(0, 0, 0)));
    EXPECT_TRUE(Spline->mbRotatorSpline);
    EXPECT_EQ(Spline->SplineE, FRotator(-1793, -6, 6));
    EXPECT_EQ(Spline->SplineF, FRotator(2686, 9, -9));
    FRotator R, V, A;
    FLOAT UsedTime;
    ASSERT_TRUE(Spline->NextSplineRot(0.f, R, V, A, UsedTime, 0, 0));
    EXPECT_EQ(R, FRotator(100, 0, 0));
    EXPECT_EQ(V, FRotator(7, 0, 0));
    ASSERT_TRUE(Spline->NextSplineRot(0.5f, R, V, A, UsedTime, 0, 0));
    // Pitch: ((-896 + 2686) × 0.5 = 895, + 7 = 902) × 0.5 = 451, + 100.
    EXPECT_EQ(R.Pitch, 551);
    // Yaw: ((-3 + 9) × 0.5 = 3, + 0) × 0.5 = 1.5, truncated to 1.
    EXPECT_EQ(R.Yaw, 1);
    // Acceleration: -10758 × 0.5 + 5372.
    EXPECT_EQ(A.Pitch, -7);
}

// The natives read both flags as true when they are omitted.
TEST_F(SplineEvaluator, TheNativesSmoothAndAccumulateUnlessTold)
{
    EXPECT_EQ(Call(Spline, &USpline::execInitSplinePath,
                   [](FScriptAssembler& S) {
                       S.FloatConst(0.f).VectorConst(0, 0, 0).VectorConst(0, 0, 0).FloatConst(0.f)
                           .VectorConst(1, 1, 1).VectorConst(0, 0, 0);
                   },
                   7u),
              0u);
    InitPath();
    const auto Step = [&](FLOAT Delta, bool bFlags) {
        return Call(Spline, &USpline::execNextSplinePos, [&](FScriptAssembler& S) {
            S.FloatConst(Delta).VectorConst(0, 0, 0).VectorConst(0, 0, 0).VectorConst(0, 0, 0).FloatConst(0.f);
            if (bFlags)
                S.False().False();
            else
                S.Nothing().Nothing();
        });
    };
    EXPECT_EQ(Step(0.2f, false), 1u);
    EXPECT_EQ(Step(0.4f, false), 1u);
    EXPECT_FLOAT_EQ(Spline->mTime, 0.5f) << "0.2, then the mean 0.3";
    EXPECT_EQ(Step(0.25f, true), 1u);
    EXPECT_FLOAT_EQ(Spline->mTime, 0.25f) << "taken as it is, as an absolute time";
}
