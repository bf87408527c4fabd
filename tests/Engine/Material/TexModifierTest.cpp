// Texture-coordinate modifiers: the matrices they give on a scripted level
// clock, their kept state, and the sources they pick.
#include "../Classes/EngineClassTestSupport.h"

namespace
{
// Calls GetMatrix with a time in seconds and checks the matrix it gives: the panning offset is in
// M[2][0] for U and M[2][1] for V, and the scales are on the diagonal. A panner returns a pointer
// to a matrix inside itself, so a later call overwrites what an earlier one gave. The variable
// panner and the jittering oscillator also remember the time of earlier calls, so the order of
// calls in their tests is part of what is checked.
class TexModifiers : public EngineClassWorld
{
protected:
    static void ExpectMatrix(const FMatrix& Got, const FMatrix& Want, const char* What)
    {
        for (INT r = 0; r < 4; r++)
            for (INT c = 0; c < 4; c++)
                EXPECT_NEAR(Got.M[r][c], Want.M[r][c], 1e-5f) << What << " M[" << r << "][" << c << "]";
    }
};

TEST_F(TexModifiers, PannerWrapsAtEightRepeatsKeepingTheSign)
{
    UTexPanner* const Panner = NewObject<UTexPanner>();
    Panner->PanRate = 1.f;
    // The remainder after 8 keeps the sign of the time: 9 becomes 1, and -11 becomes -3 and not 5.
    const struct { FLOAT Time, U; } Cases[] = { { 2.5f, 2.5f }, { 9.f, 1.f }, { -3.f, -3.f }, { -11.f, -3.f } };
    for (const auto& C : Cases)
    {
        const FMatrix* const M = Panner->GetMatrix(C.Time);
        ASSERT_EQ(M, &Panner->M);
        EXPECT_NEAR(M->M[2][0], C.U, 1e-5f) << "t " << C.Time;
        EXPECT_NEAR(M->M[2][1], 0.f, 1e-5f) << "t " << C.Time;
        EXPECT_FLOAT_EQ(M->M[0][0], 1.f);
    }
    // A yaw of 16384 is a quarter of the 65536 units in a full turn, so the same pan now moves V
    // instead of U.
    Panner->PanDirection = FRotator(0, 16384, 0);
    EXPECT_NEAR(Panner->GetMatrix(2.f)->M[2][1], 2.f, 1e-4f);
    // This reads the panner's own matrix as the GetMatrix call just above left it.
    EXPECT_NEAR(Panner->M.M[2][0], 0.f, 1e-4f);
}

// The triggered panner pans by the time since its trigger, stopped after
// StopAfterPeriod / PanRate, or counted back down when reversed.
TEST_F(TexModifiers, TriggeredPannerRunsFromItsTriggerAndStops)
{
    UTexPannerTriggered* const Panner = NewObject<UTexPannerTriggered>();
    Panner->PanRate = 0.5f;
    Panner->StopAfterPeriod = 2.f;
    // The pan stops after 2 / 0.5 = 4 s. A trigger time of -1 means not triggered and gives 0.
    // Forwards, 3 s counts in full and 10 s is cut to 4; reversed, 1 s leaves 4 - 1 = 3 and 10 s
    // leaves 0.
    const struct { FLOAT Triggered; UBOOL bReverse; FLOAT Now, Used; } Cases[] = {
        { -1.f, 0, 50.f, 0.f }, { 10.f, 0, 13.f, 3.f }, { 10.f, 0, 20.f, 4.f },
        { 10.f, 1, 11.f, 3.f }, { 10.f, 1, 20.f, 0.f },
    };
    for (const auto& C : Cases)
    {
        Panner->TriggeredTime = C.Triggered;
        Panner->Reverse = C.bReverse;
        EXPECT_NEAR(Panner->GetMatrix(C.Now)->M[2][0], C.Used * 0.5f, 1e-5f)
            << "trigger " << C.Triggered << " reverse " << C.bReverse << " now " << C.Now;
    }
}

TEST_F(TexModifiers, VariablePannerIntegratesItsRateAndRestartsWhenTheClockGoesBack)
{
    UVariableTexPanner* const Panner = NewObject<UVariableTexPanner>();
    Panner->PanRate = 1.f;
    EXPECT_NEAR(Panner->GetMatrix(2.f)->M[2][0], 2.f, 1e-5f);
    Panner->PanRate = 0.5f;
    // Two seconds at rate 1 and two at 0.5 add up to 3; multiplying the whole time by the new rate
    // would jump back to 2.
    EXPECT_NEAR(Panner->GetMatrix(4.f)->M[2][0], 3.f, 1e-5f);   // no jump at the new rate
    EXPECT_NEAR(Panner->GetMatrix(4.f)->M[2][0], 3.f, 1e-5f);   // same time: no change
    // The clock going back clears the pan and takes the new time, so the 2 s up to the next call
    // give 2 * 0.5 = 1.
    EXPECT_NEAR(Panner->GetMatrix(1.f)->M[2][0], 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(Panner->LastTime, 1.f);
    EXPECT_NEAR(Panner->GetMatrix(3.f)->M[2][0], 1.f, 1e-5f);
}

TEST_F(TexModifiers, ScalerDividesByItsScalesAndMovesByTexelsOfItsMaterial)
{
    UProxyBitmapMaterial* const Bitmap = NewObject<UProxyBitmapMaterial>();
    Bitmap->USize = 64;
    Bitmap->VSize = 32;
    UTexScaler* const Scaler = NewObject<UTexScaler>();
    Scaler->Material = Bitmap;
    Scaler->UScale = 2.f;
    Scaler->VScale = 0.5f;
    Scaler->UOffset = 16.f;
    Scaler->VOffset = 8.f;
    FMatrix Want = FMatrix::Identity;
    // The scales are divided by: 1 / 2 = 0.5 and 1 / 0.5 = 2. The offsets are in texels of the
    // wrapped material, 16 / 64 and 8 / 32, both 0.25, and are not scaled again.
    Want.M[0][0] = 0.5f;
    Want.M[1][1] = 2.f;
    Want.M[2][0] = 0.25f;
    Want.M[2][1] = 0.25f;
    ExpectMatrix(*Scaler->GetMatrix(123.f), Want, "scaler");
}

TEST_F(TexModifiers, RotatorTurnsByItsTypeAboutItsCentre)
{
    UTexRotator* const Rotator = NewObject<UTexRotator>();
    Rotator->Rotation = FRotator(0, 16384, 0);
    Rotator->TexRotationType = 1;
    // Type 1 multiplies the rotation by the time: 5 * 16384 = 81920, which is 16384 once a full
    // turn of 65536 is taken off.
    ExpectMatrix(*Rotator->GetMatrix(5.f), FRotationMatrix(FRotator(0, 16384, 0)), "yaw 81920 masked");
    ExpectMatrix(*Rotator->GetMatrix(0.5f), FRotationMatrix(FRotator(0, 8192, 0)), "constant rate");

    Rotator->TexRotationType = 5;
    ExpectMatrix(*Rotator->GetMatrix(5.f), FRotationMatrix(FRotator(0, 16384, 0)), "type 5 as fixed");

    // A quarter turn about (0.5, 0.5) keeps the centre where it is.
    Rotator->UOffset = 0.5f;
    Rotator->VOffset = 0.5f;
    const FMatrix& M = *Rotator->GetMatrix(0.f);
    // The centre is multiplied as a row vector with a third component of 1, so row 2 of the matrix
    // is added as the offset.
    EXPECT_NEAR(0.5f * M.M[0][0] + 0.5f * M.M[1][0] + M.M[2][0], 0.5f, 1e-5f);
    EXPECT_NEAR(0.5f * M.M[0][1] + 0.5f * M.M[1][1] + M.M[2][1], 0.5f, 1e-5f);

    // Oscillating: a quarter of a cycle at rate 65535 per second swings by the amplitude.
    Rotator->UOffset = Rotator->VOffset = 0.f;
    Rotator->TexRotationType = 2;
    // With no rotation of its own, the whole turn comes from the oscillation.
    Rotator->Rotation = FRotator(0, 0, 0);
    Rotator->OscillationRate = FRotator(0, 65535, 0);
    Rotator->OscillationAmplitude = FRotator(0, 4096, 0);
    ExpectMatrix(*Rotator->GetMatrix(0.25f), FRotationMatrix(FRotator(0, 4096, 0)), "oscillating");
}

TEST_F(TexModifiers, RotatorLoadedWithTheLegacyFlagTurnsAtAConstantRate)
{
    UTexRotator* const Rotator = NewObject<UTexRotator>();
    Rotator->ConstantRotation = 1;
    // Loading is what turns the old flag into rotation type 1, and it clears the flag so that only
    // the type is left to decide.
    Rotator->PostLoad();
    EXPECT_EQ(Rotator->ConstantRotation, 0u);
    EXPECT_EQ(Rotator->TexRotationType, 1);
}

TEST_F(TexModifiers, OscillatorPansAndStretchesEachAxis)
{
    UTexOscillator* const Oscillator = NewObject<UTexOscillator>();
    Oscillator->UOscillationType = 1;
    Oscillator->UOscillationAmplitude = 0.5f;
    // The phase is counted in cycles: a quarter puts the sine at 1 at time 0, so U is stretched to
    // 1 + 0.5 = 1.5.
    Oscillator->UOscillationPhase = 0.25f;
    Oscillator->VOscillationType = 0;
    Oscillator->VOscillationRate = 1.f;
    Oscillator->VOscillationAmplitude = 2.f;
    const FMatrix& M = *Oscillator->GetMatrix(0.f);
    EXPECT_NEAR(M.M[0][0], 1.5f, 1e-5f);
    EXPECT_NEAR(M.M[2][1], 0.f, 1e-5f);
    // After 1.25 cycles the sine is at its peak again, so V is panned by its full amplitude of 2.
    EXPECT_NEAR(Oscillator->GetMatrix(1.25f)->M[2][1], 2.f, 1e-5f);

    // Stretch-repeat sweeps a quarter sine per cycle.
    Oscillator->UOscillationType = 2;
    Oscillator->UOscillationPhase = 0.f;
    Oscillator->UOscillationRate = 1.f;
    // Half a cycle is half of the quarter sine, 45 degrees, whose sine is 0.7071.
    EXPECT_NEAR(Oscillator->GetMatrix(0.5f)->M[0][0], 1.f + 0.5f * 0.70710678f, 1e-5f);

    // A type without an oscillation gives the plain identity, and even the offsets of 0.3 are left
    // out.
    Oscillator->UOscillationType = Oscillator->VOscillationType = 4;
    Oscillator->UOffset = Oscillator->VOffset = 0.3f;
    ExpectMatrix(*Oscillator->GetMatrix(0.7f), FMatrix::Identity, "types 4");
}

// Jitter holds a random offset and draws a new one once the cycle has passed.
TEST_F(TexModifiers, OscillatorJitterChangesOncePerCycleAndRestartsAfterAnEdit)
{
    UTexOscillator* const Oscillator = NewObject<UTexOscillator>();
    Oscillator->UOscillationType = 3;
    Oscillator->UOscillationRate = 1.f;
    Oscillator->UOscillationAmplitude = 1000.f;
    Oscillator->VOscillationType = 4;

    Oscillator->GetMatrix(1.2f);
    // The start of the cycle is kept, not the time of the call: 1.2 s is stored as 1.
    EXPECT_FLOAT_EQ(Oscillator->LastSu, 1.f);
    const FLOAT Held = Oscillator->GetMatrix(1.9f)->M[2][0];
    // Exactly one cycle after LastSu still counts as the same cycle; the time has to go beyond it
    // for a new draw.
    EXPECT_FLOAT_EQ(Oscillator->GetMatrix(2.f)->M[2][0], Held);
    FLOAT Drawn = Held;
    for (INT Try = 0; Try < 8 && Drawn == Held; Try++)   // a fresh draw may repeat the value
    {
        // Putting LastSu back makes the next call at 2.1 s draw again, where it would otherwise
        // hold its value.
        Oscillator->LastSu = 1.f;
        Drawn = Oscillator->GetMatrix(2.1f)->M[2][0];
    }
    EXPECT_NE(Drawn, Held);
    EXPECT_FLOAT_EQ(Oscillator->LastSu, 2.f);
    EXPECT_FLOAT_EQ(Oscillator->GetMatrix(2.9f)->M[2][0], Drawn);

    Oscillator->PostEditChange();
    EXPECT_FLOAT_EQ(Oscillator->LastSu, 0.f);
    // The cycles skipped since 0 are not stepped through: LastSu goes straight to 5.
    Oscillator->GetMatrix(5.5f);
    EXPECT_FLOAT_EQ(Oscillator->LastSu, 5.f);
}

TEST_F(TexModifiers, TriggeredOscillatorStopsByItsFasterRate)
{
    UTexOscillatorTriggered* const Oscillator = NewObject<UTexOscillatorTriggered>();
    Oscillator->UOscillationType = 0;
    Oscillator->UOscillationRate = 0.25f;
    Oscillator->VOscillationRate = 0.5f;
    Oscillator->UOscillationAmplitude = 1.f;
    Oscillator->VOscillationType = 4;
    // The faster rate is V's, 0.5, and it counts although V itself does not move. With U's own
    // rate the stop would come after 2 s, half a cycle, and the pan would be near 0 instead of 1.
    Oscillator->StopAfterPeriod = 0.5f;     // stops after 1 s: a quarter cycle of U
    Oscillator->TriggeredTime = 10.f;
    EXPECT_NEAR(Oscillator->GetMatrix(30.f)->M[2][0], 1.f, 1e-5f);
    Oscillator->TriggeredTime = -1.f;
    EXPECT_NEAR(Oscillator->GetMatrix(30.f)->M[2][0], 0.f, 1e-5f);
}

TEST_F(TexModifiers, SourcesComeFromTheEnvMapTypeAndTheClampedChannel)
{
    UTexEnvMap* const EnvMap = NewObject<UTexEnvMap>();
    // The source starts at a value that none of the cases expects, so the first one has to be
    // written by GetMatrix, which returns no matrix and only picks the source.
    EnvMap->TexCoordSource = TCS_NoChange;
    const struct { BYTE Type, Source; } Maps[] = { { 0, 10 }, { 1, 11 }, { 2, 14 }, { 3, 15 }, { 4, 15 } };
    for (const auto& C : Maps)
    {
        EnvMap->EnvMapType = C.Type;
        EXPECT_EQ(EnvMap->GetMatrix(1.f), nullptr);
        EXPECT_EQ(EnvMap->TexCoordSource, C.Source) << "type " << (INT)C.Type;
    }

    UTexCoordSource* const Source = NewObject<UTexCoordSource>();
    EXPECT_EQ(Source->GetMatrix(1.f), nullptr);
    // Channels are held between 0 and 7 by the edit, which then copies the result into
    // TexCoordSource.
    const struct { INT Channel, Clamped; } Channels[] = { { -1, 0 }, { 3, 3 }, { 9, 7 } };
    for (const auto& C : Channels)
    {
        Source->SourceChannel = C.Channel;
        Source->PostEditChange();
        EXPECT_EQ(Source->SourceChannel, C.Clamped);
        EXPECT_EQ(Source->TexCoordSource, C.Clamped);
    }

    UTexMatrix* const Fixed = NewObject<UTexMatrix>();
    Fixed->Matrix.M[3][2] = 7.f;
    // A fixed matrix is handed out as the object's own field, whatever the time.
    EXPECT_EQ(Fixed->GetMatrix(9.f), &Fixed->Matrix);
}

TEST_F(TexModifiers, SizesAreTheWrappedMaterialsAndZeroForNoneOrItself)
{
    UProxyBitmapMaterial* const Bitmap = NewObject<UProxyBitmapMaterial>();
    Bitmap->USize = 128;
    Bitmap->VSize = 16;
    UTexPanner* const Panner = NewObject<UTexPanner>();
    EXPECT_EQ(Panner->MaterialUSize(), 0);
    // A modifier that wraps itself has no size to pass on and must answer 0 instead of asking
    // itself again.
    Panner->Material = Panner;
    EXPECT_EQ(Panner->MaterialVSize(), 0);
    Panner->Material = Bitmap;
    EXPECT_EQ(Panner->MaterialUSize(), 128);
    EXPECT_EQ(Panner->MaterialVSize(), 16);
}
}
