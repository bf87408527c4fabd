/*=============================================================================
    SliceDetection.cpp: the 6-sample and 8-sample slice detectors.
=============================================================================*/

#include "GCNDrv.h"

#include <cmath>

// Turns accelerometer samples from two hands per pad into slice events. CurrentSliceMode picks the
// detector: 8 selects the 8-sample one, any other value the 6-sample one. A sample goes in through
// AAcc_Bufferize or AAcc_BufferizeL, and the matching CheckPadSlice call then returns -2 when a
// slice opens, a quadrant code when it is evaluated, -1 to mark its end and 0 otherwise. Each
// check also looks at the other hand, so that the remote is evaluated first when both swing. Power
// and angle land in the fLastSlice arrays, which the getters read.
INT   CurrentSliceMode = 6;
float fLastSlicePower[SLICE_PADS] = {}, fLastSliceAngle[SLICE_PADS] = {};
float fLastSlicePowerL[SLICE_PADS] = {}, fLastSliceAngleL[SLICE_PADS] = {};
FSliceHand GSliceRemote[SLICE_PADS];
FSliceHand GSliceNunchuk[SLICE_PADS];

namespace
{
constexpr float ZThreshold  = 1.1f;
constexpr float Steadiness  = 0.05f;
constexpr float PeakFactor  = 0.8f;
constexpr float StrongPower = 10.f;
constexpr float DeadZone    = 0.4f;
constexpr float Saturation  = 2.2f;
constexpr float Tangent     = 0.66f;
constexpr INT   MinSwing    = 17;
constexpr float SwingScale  = 210.f;

bool ValidPad(int Pad) { return Pad >= 0 && Pad < SLICE_PADS; }

// Ring entry Back steps behind Index, wrapping.
const FVector& Ring(const FVector* Buffer, INT Size, INT Index, INT Back)
{
    // A negative remainder stays negative in C++, so Size is added before the second one: Index -
    // Back = -3 with Size 8 gives 5.
    return Buffer[((Index - Back) % Size + Size) % Size];
}

FVector RingMean(const FVector* Buffer, INT Size, INT From, INT Count)
{
    FVector Sum(0.f, 0.f, 0.f);
    for (INT i = 0; i < Count; i++)
        Sum += Ring(Buffer, Size, From, i);
    return Sum / (FLOAT)Count;
}

/*-- 6-sample detector ------------------------------------------------------*/

void Bufferize6(FSliceHand& H, const FVector& Acc)
{
    H.AAccContinuousBuffer[H.BufferIndex] = Acc;
    H.AAccCurrent = RingMean(H.AAccContinuousBuffer, SLICE_RING, H.BufferIndex, 8);
    if (H.SliceBufferIndex >= 0)
    {
        // A slice collects smoothed values, not raw samples. At the last slot the index stops and
        // later values overwrite that slot, so a long slice cannot run past the buffer.
        H.AAccSliceBuffer[H.SliceBufferIndex] = H.AAccCurrent;
        if (H.SliceBufferIndex < SLICE_COLLECT - 1)
            H.SliceBufferIndex++;
    }
    H.BufferIndex = (H.BufferIndex + 1) % SLICE_RING;
}

// Opening power and angle: the offset from the still attitude, seen in a
// frame whose x axis points along the attitude's horizontal direction.
void OpenSlice(const FSliceHand& H, float& Power, float& Angle)
{
    FVector D = H.AAccCurrent - H.RefStable;
    D.Z = 0.f;
    const INT Yaw = H.RefStable.Rotation().Yaw;
    const FLOAT C = GMath.CosTab(Yaw), S = GMath.SinTab(Yaw);
    const FVector R(C * D.X + S * D.Y, C * D.Y - S * D.X, 0.f);
    Power = R.Size();
    Angle = std::atan2(R.X, R.Y);
}

// Refreshes the reference attitude while the hand rests, which means the 40-sample mean moved by
// less than 0.05 since the previous call. Otherwise RefStable keeps its last still value. The
// reference starts 12 entries back, which leaves out the latest samples.
void Stillness(FSliceHand& H)
{
    H.StableAAccValue = RingMean(H.AAccContinuousBuffer, SLICE_RING, H.BufferIndex, 40);
    if ((H.OldStableAAccValue - H.StableAAccValue).Size() < Steadiness)
    {
        H.RefStable = RingMean(H.AAccContinuousBuffer, SLICE_RING, H.BufferIndex - 12, 28);
        H.RefStable.Z = 0.f;
    }
    H.OldStableAAccValue = H.StableAAccValue;
}

// Direction of the strongest sideways step along one axis, extended to the
// run of samples that keep moving that way.
void SidewaysRun(const FVector* E, INT Axis, INT Rise, INT Fall, INT& K, INT& M)
{
    INT   J = 0;
    float B = 0.f;
    for (INT j = Rise; j < Fall; j++)
    {
        const float D = E[j][Axis] - E[j - 1][Axis];
        if (std::fabs(D) > std::fabs(B))
        {
            B = D;
            J = j;
        }
    }
    // J is the later sample of the strongest step. K walks forward at most to Fall and M back at
    // most to Rise, each stopping where the movement pauses or turns.
    K = J;
    while (K < Fall && (B > 0.f ? E[K + 1][Axis] > E[K][Axis] : E[K + 1][Axis] < E[K][Axis]))
        K++;
    M = J;
    while (M > Rise && (B > 0.f ? E[M - 1][Axis] < E[M][Axis] : E[M - 1][Axis] > E[M][Axis]))
        M--;
}

// Finds the steepest Z rise before the peak and the steepest drop after it, then measures the
// sideways movement between them. The slice state is only read here; Evaluate6 resets it
// afterwards.
int ProcessSlice6(FSliceHand& H, float& Power, float& Angle)
{
    const FVector* E = H.AAccSliceBuffer;
    const INT N = Max(H.SliceBufferIndex, 0);

    float ZMax = 1.f;
    for (INT i = 1; i < N; i++)
        ZMax = Max(ZMax, E[i].Z);

    INT Rise = 0, Fall = 0;
    float BestRise = 0.f, BestFall = 0.f;
    bool bRose = false, bPastPeak = false;
    for (INT i = 1; i < N; i++)
    {
        // The peak counts as reached above 80% of the highest Z, 1.6 for a ZMax of 2.0, and only
        // after some rise. Without a later drop Fall stays 0, both runs are empty and the weak
        // path decides.
        if (bRose && !bPastPeak && E[i].Z > PeakFactor * ZMax)
            bPastPeak = true;
        const float DZ = E[i].Z - E[i - 1].Z;
        if (!bPastPeak && DZ > BestRise)
        {
            BestRise = DZ;
            Rise = i;
            bRose = true;
        }
        else if (bPastPeak && DZ < BestFall)
        {
            BestFall = DZ;
            Fall = i;
        }
    }

    INT KX, MX, KY, MY;
    SidewaysRun(E, 0, Rise, Fall, KX, MX);
    SidewaysRun(E, 1, Rise, Fall, KY, MY);
    // Each axis gives run length times distance, with the axes swapped. Moving X by +0.5 over 4
    // steps with Y constant gives V = (0, -2); with N = 10 the power is 20 and the code 1.
    const FVector V((FLOAT)(KY - MY) * (E[KY].Y - E[MY].Y), -(FLOAT)(KX - MX) * (E[KX].X - E[MX].X), 0.f);
    Power = (FLOAT)N * V.Size();
    if (Power > StrongPower)
    {
        Angle = std::atan2(V.X, V.Y);
        return SliceQuadrant(V);
    }

    // Weak slice: decide from the extremes of the collected attitude.
    float MinX = H.RefStable.X, MaxX = MinX, MinY = H.RefStable.Y, MaxY = MinY;
    for (INT i = 1; i < N; i++)
    {
        MinX = Min(MinX, E[i].X); MaxX = Max(MaxX, E[i].X);
        MinY = Min(MinY, E[i].Y); MaxY = Max(MaxY, E[i].Y);
    }
    // A Y spread under 1 leaves the choice to X: extremes of -0.7 and 0.2 give 4. Angle is not
    // written on this path and keeps its earlier value.
    if (MaxY - MinY < 1.f)
        return std::fabs(MaxX) > std::fabs(MinX) ? 1 : 4;
    return MaxY > 0.5f ? 8 : 2;
}

int Evaluate6(FSliceHand& H, float& Power, float& Angle)
{
    // The evaluation must come before the reset because it reads SliceBufferIndex, and -1 there
    // stops the collecting.
    const int R = ProcessSlice6(H, Power, Angle);
    H.bWasTriggered = true;
    H.bTriggered = false;
    H.SliceBufferIndex = -1;
    H.bZPeaked = false;
    H.bDeferredL = false;
    return R;
}

// Advances the 6-sample state by one step: Z above the threshold opens a slice, falling back sets
// bTriggered, and a later check evaluates it. Bufferize6 has to run first, since it produces
// AAccCurrent.
int Check6(FSliceHand& H, FSliceHand& Other, bool bNunchuk, float& Power, float& Angle)
{
    int R = 0;
    if (H.bWasTriggered)
    {
        H.bWasTriggered = false;
        R = -1;
        if (bNunchuk)
            return R;
    }
    if (H.bTriggered)
    {
        // The remote waits while the nunchuk has a peak that is not deferred. The nunchuk's own
        // check sets bDeferredL once its swing is over, so two finished swings cannot block each
        // other.
        if (!bNunchuk)
            return !Other.bZPeaked || Other.bDeferredL ? Evaluate6(H, Power, Angle) : R;
        if (Other.bZPeaked)
        {
            H.bDeferredL = true;
            return R;
        }
        return Evaluate6(H, Power, Angle);
    }
    const float Z = H.AAccCurrent.Z;
    const bool bStill = bNunchuk ? Z <= ZThreshold : Z < ZThreshold;
    if (bStill && !H.bZPeaked)
        Stillness(H);
    if (Z > ZThreshold)
    {
        if (H.SliceBufferIndex < 0)
        {
            H.SliceBufferIndex = 0;
            R = -2;
            OpenSlice(H, Power, Angle);
        }
        H.bZPeaked = true;
    }
    else if (H.bZPeaked)
    {
        H.bTriggered = true;
    }
    return R;
}

/*-- 8-sample detector ------------------------------------------------------*/

void Bufferize8(FSliceHand& H, const FVector& Acc)
{
    if (H.bInitialize)
    {
        for (INT i = 0; i < SLICE_RING8; i++)
            H.AAccContinuousBuffer[i] = Acc;
        H.gravity = FVector(0.f, 0.f, 0.f);
        H.accBufferValidCount = 0;
        H.bInitialize = false;
    }
    // This index moves before the write and so names the newest entry, whereas BufferIndex names
    // the next slot to fill.
    H.iAAccContinuousBufferIndex = (H.iAAccContinuousBufferIndex + 1) % SLICE_RING8;
    H.AAccContinuousBuffer[H.iAAccContinuousBufferIndex] = Acc;
    if (Acc.Z > ZThreshold || H.swingInProgress)
    {
        H.accBufferValidCount = Min(H.accBufferValidCount + 1, SLICE_SWING - 1);
        H.gravity.X += Acc.X;
        H.gravity.Y += Acc.Y;
        H.AAccBuffer[H.accBufferValidCount] = Acc;
    }
}

FVector Bezier(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, float U)
{
    const float V = 1.f - U;
    return P0 * (V * V * V) + P1 * (3.f * U * V * V) + P2 * (3.f * U * U * V) + P3 * (U * U * U);
}

// Clipped accelerometer runs are redrawn as a curve continuing the slopes
// on both sides of the run.
void RepairClipping(FVector* E, INT N)
{
    // S is the sample before a clipped run and T the first clear one after it; the loop limits
    // keep E[S - 1] and E[T + 1] inside the buffer. Clipping at 5 to 7 gives S = 4, T = 8 and L =
    // 4, so E[5] is taken at U = 0.25. A run with no clear sample by N - 3 stays as recorded.
    INT S = -1, T = -1;
    for (INT i = 2; i <= N - 3; i++)
    {
        const bool bClipped = std::fabs(E[i].X) > Saturation || std::fabs(E[i].Y) > Saturation;
        const bool bClear = std::fabs(E[i].X) < Saturation && std::fabs(E[i].Y) < Saturation;
        if (S < 0)
        {
            if (bClipped)
                S = i - 1;
        }
        else if (T < 0 && bClear)
        {
            T = i;
        }
        if (S < 0 || T < 0)
            continue;
        const float L = (FLOAT)(T - S);
        const FVector P0 = E[S], P3 = E[T];
        const FVector P1 = P0 + (P0 - E[S - 1]) * (Tangent * L);
        const FVector P2 = P3 + (P3 - E[T + 1]) * (Tangent * L);
        for (INT j = S; j < T; j++)
            E[j] = Bezier(P0, P1, P2, P3, (FLOAT)(j - S) / L);
        S = T = -1;
    }
}

// Turns a finished swing into a vector for SliceQuadrant. It redraws samples and normalises
// gravity in place, so a second call on the same swing starts from changed input.
FVector AverageVector8(FSliceHand& H, bool bNunchuk, float& Power, float& Angle)
{
    FVector* E = H.AAccBuffer;
    const INT N = H.accBufferValidCount;
    RepairClipping(E, N);
    if (bNunchuk)
        H.gravity += H.PregravityL;

    Power = 0.f;
    FVector Stroke(0.f, 0.f, 0.f);
    // Power is measured against the summed gravity, so normalising must wait until after this
    // loop. The Stroke terms cancel out to E[N - 1] minus E[0], the net sideways movement.
    for (INT j = 0; j <= N - 2; j++)
    {
        Power += (E[j] - H.gravity).Size();
        Stroke.X += E[j + 1].X - E[j].X;
        Stroke.Y += E[j + 1].Y - E[j].Y;
    }
    if (Stroke.Size() >= 1e-8f)
        Stroke = Stroke / Stroke.Size();
    if (H.gravity.Size() >= 1e-8f)
        H.gravity = H.gravity / H.gravity.Size();
    const FVector& G = H.gravity;
    // X comes from the stroke along gravity, Y from the stroke across it. With G = (0, 1), a
    // stroke of (1, 0) gives (0, 210) and code 4, while (0, 1) gives (-210, 0) and code 2.
    const FVector V(-SwingScale * (Stroke | G), -SwingScale * (Stroke.Y * G.X - Stroke.X * G.Y), 0.f);
    Angle = std::atan2(V.X, V.Y);
    return V;
}

void EndSwing(FSliceHand& H)
{
    H.gravity = FVector(0.f, 0.f, 0.f);
    H.swingInProgress = false;
    H.accBufferValidCount = 0;
    H.bDeferredL = false;
}

int Check8(FSliceHand& H, const FSliceHand& Other, bool bNunchuk, float& Power, float& Angle)
{
    const INT Newest = H.iAAccContinuousBufferIndex < 0 ? SLICE_RING8 - 1 : H.iAAccContinuousBufferIndex;
    const FVector& Sample = H.AAccContinuousBuffer[Newest];
    const FVector Mean4 = RingMean(H.AAccContinuousBuffer, SLICE_RING8, Newest, 4);
    if (!H.swingInProgress)
    {
        // Outside a swing, unsteady samples add up in PregravityL and a steady one clears it.
        // AverageVector8 uses the sum for the nunchuk only.
        if ((Mean4 - Sample).Size() > Steadiness)
            H.PregravityL += Sample;
        else
            H.PregravityL = FVector(0.f, 0.f, 0.f);
    }
    // A code lasts for one check: the next call turns it into -1 and the one after that into 0,
    // unless a new swing opens.
    H.QuadrantDetected = H.QuadrantDetected > 0 ? -1 : 0;

    const bool bHigh = Sample.Z > ZThreshold && !(bNunchuk && H.bDeferredL);
    if (bHigh && !H.swingInProgress)
    {
        // The ring is copied oldest first, so the samples that led up to the threshold become the
        // start of the swing.
        for (INT i = 0; i < SLICE_RING8; i++)
            H.AAccBuffer[i] = Ring(H.AAccContinuousBuffer, SLICE_RING8, Newest, SLICE_RING8 - 1 - i);
        H.accBufferValidCount = SLICE_RING8 - 1;
        H.swingInProgress = true;
        H.QuadrantDetected = -2;
    }
    else if (!bHigh && H.swingInProgress)
    {
        if (!bNunchuk && Other.swingInProgress && !Other.bDeferredL)
            return H.QuadrantDetected;
        if (bNunchuk && Other.swingInProgress)
        {
            H.bDeferredL = true;
            return H.QuadrantDetected;
        }
        // A swing whose count is 17 or less is dropped without touching power or angle.
        if (H.accBufferValidCount > MinSwing)
            H.QuadrantDetected = SliceQuadrant(AverageVector8(H, bNunchuk, Power, Angle));
        EndSwing(H);
    }
    return H.QuadrantDetected;
}
} // namespace

// Adds one code per axis: 1 for -Y, 4 for +Y, 2 for -X, 8 for +X, each once its share of the
// direction passes 0.4. (1, 1) gives 4 + 8 = 12, while (1, 0.2) has a cosine of 0.196 and gives
// just 8.
int SliceQuadrant(const FVector& V)
{
    if (V.Size() < 0.001f)
        return 0;
    const float A = std::atan2(V.X, V.Y);
    const float C = std::cos(A), S = std::sin(A);
    int Code = C < -DeadZone ? 1 : C > DeadZone ? 4 : 0;
    Code += S <= -DeadZone ? 2 : S > DeadZone ? 8 : 0;
    return Code;
}

void AAcc_Bufferize(int Pad, FVector Acc)
{
    if (!ValidPad(Pad))
        return;
    if (CurrentSliceMode == 8)
        Bufferize8(GSliceRemote[Pad], Acc);
    else
        Bufferize6(GSliceRemote[Pad], Acc);
}

void AAcc_BufferizeL(int Pad, FVector Acc)
{
    if (!ValidPad(Pad))
        return;
    if (CurrentSliceMode == 8)
        Bufferize8(GSliceNunchuk[Pad], Acc);
    else
        Bufferize6(GSliceNunchuk[Pad], Acc);
}

int CheckPadSlice6(int Pad)
{
    return ValidPad(Pad) ? Check6(GSliceRemote[Pad], GSliceNunchuk[Pad], false, fLastSlicePower[Pad], fLastSliceAngle[Pad]) : 0;
}

int CheckPadSliceL6(int Pad)
{
    return ValidPad(Pad) ? Check6(GSliceNunchuk[Pad], GSliceRemote[Pad], true, fLastSlicePowerL[Pad], fLastSliceAngleL[Pad]) : 0;
}

int CheckPadSlice8(int Pad)
{
    return ValidPad(Pad) ? Check8(GSliceRemote[Pad], GSliceNunchuk[Pad], false, fLastSlicePower[Pad], fLastSliceAngle[Pad]) : 0;
}

int CheckPadSliceL8(int Pad)
{
    return ValidPad(Pad) ? Check8(GSliceNunchuk[Pad], GSliceRemote[Pad], true, fLastSlicePowerL[Pad], fLastSliceAngleL[Pad]) : 0;
}

int CheckPadSlice(int Pad, float)
{
    return CurrentSliceMode == 8 ? CheckPadSlice8(Pad) : CheckPadSlice6(Pad);
}

int CheckPadSliceL(int Pad, float)
{
    return CurrentSliceMode == 8 ? CheckPadSliceL8(Pad) : CheckPadSliceL6(Pad);
}

float GetLastSlicePower(int Pad)
{
    if (!ValidPad(Pad))
        return 0.f;
    // The 6-sample power is scaled on reading: a stored 20 is returned as 16.
    return CurrentSliceMode == 8 ? fLastSlicePower[Pad] : fLastSlicePower[Pad] * PeakFactor;
}

float GetLastSlicePowerL(int Pad)
{
    if (!ValidPad(Pad))
        return 0.f;
    return CurrentSliceMode == 8 ? fLastSlicePowerL[Pad] : fLastSlicePowerL[Pad] * PeakFactor;
}

float GetLastSliceAngle(int Pad)  { return ValidPad(Pad) ? fLastSliceAngle[Pad] : 0.f; }
float GetLastSliceAngleL(int Pad) { return ValidPad(Pad) ? fLastSliceAngleL[Pad] : 0.f; }

int ProcessSlicebuffer6(int Pad)
{
    // This evaluates what has been collected so far without the reset of Evaluate6, so an open
    // slice goes on collecting.
    return ValidPad(Pad) ? ProcessSlice6(GSliceRemote[Pad], fLastSlicePower[Pad], fLastSliceAngle[Pad]) : 0;
}

int ProcessSlicebufferL6(int Pad)
{
    return ValidPad(Pad) ? ProcessSlice6(GSliceNunchuk[Pad], fLastSlicePowerL[Pad], fLastSliceAngleL[Pad]) : 0;
}

FVector ComputeAverageVector8(int Pad)
{
    return ValidPad(Pad) ? AverageVector8(GSliceRemote[Pad], false, fLastSlicePower[Pad], fLastSliceAngle[Pad]) : FVector(0.f, 0.f, 0.f);
}

FVector ComputeAverageVectorL8(int Pad)
{
    return ValidPad(Pad) ? AverageVector8(GSliceNunchuk[Pad], true, fLastSlicePowerL[Pad], fLastSliceAngleL[Pad]) : FVector(0.f, 0.f, 0.f);
}
