/*=============================================================================
    Spline.cpp: the script's spline evaluator: one cubic Hermite segment of
    positions or rotations, stepped on its own clock whose frame times may
    be smoothed over the last five.
=============================================================================*/
#include <cmath>

#include "GameplayClasses.h"

namespace
{

// The two leading coefficients of a Hermite segment from its ends and tangents,
// evaluated left to right; rotator scaling truncates each component.
template<class T> void HermiteCoefficients(const T& P0, const T& T0, const T& P1, const T& T1, T& A, T& B)
{
    // These make A*U^3 + B*U^2 + T0*U + P0 pass through P0 at U = 0 and P1 at U = 1, with slopes
    // T0 and T1 there. With P0 = 0, P1 = 10 and zero tangents, A = -20 and B = 30, so U = 0.5
    // gives -2.5 + 7.5 = 5.
    A = (T1 + T0) - P1 * 2.f + P0 * 2.f;
    B = (T1 * -1.f - T0 * 2.f) + P1 * 3.f - P0 * 3.f;
}

template<class T> void Evaluate(const T& A, const T& B, const T& C, const T& D, FLOAT U, T& Position, T& Velocity,
                                T& Acceleration)
{
    // Horner form of the cubic; the next two lines are its first and second derivatives by U, not
    // by seconds. Nothing divides by the segment's span, so tangents passed in are also per unit
    // of U.
    Position = ((A * U + B) * U + C) * U + D;
    Velocity = ((A * 3.f) * U + B * 2.f) * U + C;
    Acceleration = (A * 6.f) * U + B * 2.f;
}

// A new segment's clock: its span, time back at zero, no frame times kept.
void StartClock(USpline& S, FLOAT StartTime, FLOAT EndTime)
{
    S.mStartT = StartTime;
    S.mEndT = EndTime;
    S.mbInit = 1;
    // Time restarts at zero, not at StartTime, and U is measured from mStartT. A segment from 2 to
    // 4 therefore yields U = -0.5 at time 1 and reports nothing until the clock reaches 2.
    S.mTime = 0.f;
    S.mTotalTime = 0.f;
    S.mIndex = 0;
    S.mCnt = 0;
    for (FLOAT& Slot : S.maDeltaTimes)
        Slot = 0.f;
}

} // namespace

UBOOL USpline::InitSplinePath(FLOAT StartTime, FVector StartPos, FVector StartTangent, FLOAT EndTime, FVector EndPos,
                              FVector EndTangent)
{
    // A segment of no length would divide by zero in Advance. It is refused before anything is
    // written, so an earlier segment stays usable.
    if (StartTime == EndTime)
        return 0;
    HermiteCoefficients(StartPos, StartTangent, EndPos, EndTangent, SplineA, SplineB);
    SplineC = StartTangent;
    SplineD = StartPos;
    mbRotatorSpline = 0;
    StartClock(*this, StartTime, EndTime);
    return 1;
}

UBOOL USpline::InitSplineRot(FLOAT StartTime, FRotator StartRot, FRotator StartTangent, FLOAT EndTime, FRotator EndRot,
                             FRotator EndTangent)
{
    if (StartTime == EndTime)
        return 0;
    HermiteCoefficients(StartRot, StartTangent, EndRot, EndTangent, SplineE, SplineF);
    SplineG = StartTangent;
    SplineH = StartRot;
    // Positions and rotations keep separate coefficients but share this one clock: starting either
    // kind restarts time for both, and each NextSplinePos or NextSplineRot call moves it on.
    StartClock(*this, StartTime, EndTime);
    mbRotatorSpline = 1;
    return 1;
}

UBOOL USpline::Advance(FLOAT DeltaTime, FLOAT& UsedDeltaTime, UBOOL bSmooth, UBOOL bAccumulate, FLOAT& U)
{
    // Leaves UsedDeltaTime and U unwritten, so callers must test the result before using them.
    if (mStartT == mEndT || !mbInit)
        return 0;
    FLOAT Used = DeltaTime;
    if (bSmooth)
    {
        // The mean of the frame times fed so far, at most the last five.
        mTotalTime = mTotalTime - maDeltaTimes[mIndex] + DeltaTime;
        // The slot at mIndex holds the oldest frame time, or zero until the ring has filled, which
        // is why it could be subtracted from the total before being replaced.
        maDeltaTimes[mIndex] = DeltaTime;
        mIndex = (mIndex + 1) % 5;
        mCnt++;
        // Frame times 0.1 then 0.2 give 0.1 and then 0.15; from the fifth frame on the divisor
        // stays at 5.
        Used = mCnt < 5 ? mTotalTime / mCnt : mTotalTime / 5.f;
    }
    UsedDeltaTime = Used;
    // Without accumulation the given time is itself the position on the clock, after any
    // smoothing, rather than a step.
    if (bAccumulate)
        mTime += Used;
    else
        mTime = Used;
    U = (mTime - mStartT) / (mEndT - mStartT);
    // Rounding in the summed steps can land just beside the end. Snapping keeps U = 1.00005 from
    // failing the range test and evaluates the end point itself.
    if (std::fabs((DOUBLE)U - 1.0) < 0.0001)
        U = 1.f;
    // Outside the segment the call fails, yet the clock has already moved and UsedDeltaTime is
    // set.
    return U <= 1.f && U >= 0.f;
}

UBOOL USpline::NextSplinePos(FLOAT DeltaTime, FVector& Position, FVector& Velocity, FVector& Acceleration,
                             FLOAT& UsedDeltaTime, UBOOL bSmooth, UBOOL bAccumulate)
{
    FLOAT U;
    // On failure Position, Velocity and Acceleration keep what the caller had in them.
    if (!Advance(DeltaTime, UsedDeltaTime, bSmooth, bAccumulate, U))
        return 0;
    Evaluate(SplineA, SplineB, SplineC, SplineD, U, Position, Velocity, Acceleration);
    return 1;
}

UBOOL USpline::NextSplineRot(FLOAT DeltaTime, FRotator& Rotation, FRotator& Velocity, FRotator& Acceleration,
                             FLOAT& UsedDeltaTime, UBOOL bSmooth, UBOOL bAccumulate)
{
    FLOAT U;
    if (!Advance(DeltaTime, UsedDeltaTime, bSmooth, bAccumulate, U))
        return 0;
    Evaluate(SplineE, SplineF, SplineG, SplineH, U, Rotation, Velocity, Acceleration);
    return 1;
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void USpline::execInitSplinePath(FFrame& Stack, void* const Result)
{
    // The macros read arguments from the script's code stream one after another, so their order
    // must match the script declaration, and P_FINISH must follow the last one.
    P_GET_FLOAT(StartTime);
    P_GET_STRUCT(FVector, StartPos);
    P_GET_STRUCT(FVector, StartTangent);
    P_GET_FLOAT(EndTime);
    P_GET_STRUCT(FVector, EndPos);
    P_GET_STRUCT(FVector, EndTangent);
    P_FINISH;
    *(DWORD*)Result = InitSplinePath(StartTime, StartPos, StartTangent, EndTime, EndPos, EndTangent);
}

void USpline::execInitSplineRot(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(StartTime);
    P_GET_STRUCT(FRotator, StartRot);
    P_GET_STRUCT(FRotator, StartTangent);
    P_GET_FLOAT(EndTime);
    P_GET_STRUCT(FRotator, EndRot);
    P_GET_STRUCT(FRotator, EndTangent);
    P_FINISH;
    *(DWORD*)Result = InitSplineRot(StartTime, StartRot, StartTangent, EndTime, EndRot, EndTangent);
}

void USpline::execNextSplinePos(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaTime);
    P_GET_REF(FVector, Position);
    P_GET_REF(FVector, Velocity);
    P_GET_REF(FVector, Acceleration);
    P_GET_REF(FLOAT, UsedDeltaTime);
    // An omitted argument takes the default 1, so a plain script call both smooths and
    // accumulates.
    P_GET_UBOOL_OPTX(bSmooth, 1);
    P_GET_UBOOL_OPTX(bAccumulate, 1);
    P_FINISH;
    *(DWORD*)Result =
        NextSplinePos(DeltaTime, *Position, *Velocity, *Acceleration, *UsedDeltaTime, bSmooth, bAccumulate);
}

void USpline::execNextSplineRot(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaTime);
    P_GET_REF(FRotator, Rotation);
    P_GET_REF(FRotator, Velocity);
    P_GET_REF(FRotator, Acceleration);
    P_GET_REF(FLOAT, UsedDeltaTime);
    P_GET_UBOOL_OPTX(bSmooth, 1);
    P_GET_UBOOL_OPTX(bAccumulate, 1);
    P_FINISH;
    *(DWORD*)Result =
        NextSplineRot(DeltaTime, *Rotation, *Velocity, *Acceleration, *UsedDeltaTime, bSmooth, bAccumulate);
}
