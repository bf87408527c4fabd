// Roll-off, Doppler, pan and surround.
#include "AudioTestHost.h"

#include <cmath>

// Checks the functions that turn positions, speeds and angles into levels, pitch and channel
// gains. Levels are 16.16 decibels, which dB() turns into a double for comparison, and 0xFFA00000
// is the floor of -96 dB. Distances in a roll-off are 16.16 too, with special raw values for a
// default or an absent field. The default roll-off and the Doppler factor are shared state, so the
// fixture puts them back after each test.
static double dB(SndReal Value) { return Value / 65536.0; }
static const SndReal NONE = SND_ROLLOFF_NONE;

class SndSpaceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A raw -2 in a field asks for the built-in value, so this undoes whatever default a test
        // has set.
        const _RollOffParam Default = { -2, -2, -2, -2 };
        SND_fn_vSetDefaultRollOff(&Default);
        SND_fn_vSetDopplerFactor(0);
    }
};

TEST_F(SndSpaceTest, LogarithmicRollOff)
{
    const _RollOffParam RollOff = { 0x10000, NONE, NONE, NONE };
    struct FCase { float Distance; double Level; };
    // With saturation at 1.0 the level is 20 log10(1 / distance), held at 0 dB nearer than that:
    // 4.0 gives -12.04 and 100.0 gives -40.
    static const FCase Cases[] = { { 0.5f, 0.0 }, { 2.0f, -6.02 }, { 4.0f, -12.04 }, { 16.0f, -24.08 }, { 100.0f, -40.0 } };
    for (const FCase& C : Cases)
        EXPECT_NEAR(dB(SND_fn_rDistanceToVolumeEx(C.Distance, &RollOff)), C.Level, 0.1) << C.Distance;
    // Beyond the tables (row 3's entry (44577 r - 2813552) >> 16 past 127) the level
    // falls on the line -2278 r - 2573395 (raw): r = 500 gives -3712395
    // (-56.65 dB), r = 1000 gives -4851395 (-74.03 dB).
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(500.0f, &RollOff), -3712395);
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(1000.0f, &RollOff), -4851395);
    // The default roll-off saturates at 0.5.
    EXPECT_NEAR(dB(SND_fn_rDistanceToVolume(1.0f)), -6.02, 0.1);
}

TEST_F(SndSpaceTest, BackgroundTransitionAndInaudible)
{
    const _RollOffParam Background = { 0x10000, 10 << 16, NONE, NONE };
    // The level stops falling at the background distance of 10, so 50 sounds as loud as 10.
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(50.0f, &Background), SND_fn_rDistanceToVolumeEx(10.0f, &Background));

    const _RollOffParam Fading = { 0x10000, NONE, 10 << 16, 20 << 16 };
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(20.0f, &Fading), (SndReal)0xFFA00000);
    const double At10 = dB(SND_fn_rDistanceToVolumeEx(10.0f, &Fading));
    const double At15 = dB(SND_fn_rDistanceToVolumeEx(15.0f, &Fading));
    EXPECT_NEAR(At15, At10 - 6.02, 1.5);                     // half the gain, on the table's coarse steps
    // L(10) is -20 dB: as an 8-bit gain 12.8 / 128, truncated to 12 (raw 6144 once
    // shifted to 16.16). The share left, 1 - (d - 10) / 10, scales it and the
    // linear fade entry (gain >> 9) turns it back: 20 log10((entry + 1) / 128).
    struct FCase { float Distance; double Level; };
    static const FCase Transition[] = {
        { 10.0f, -19.87 },       // 6144 >> 9 = 12: 13/128
        { 12.5f, -22.14 },       // 4608 >> 9 = 9: 10/128
        { 15.0f, -25.24 },       // 3072 >> 9 = 6: 7/128
        { 17.5f, -30.10 },       // 1536 >> 9 = 3: 4/128
    };
    for (const FCase& C : Transition)
        EXPECT_NEAR(dB(SND_fn_rDistanceToVolumeEx(C.Distance, &Fading)), C.Level, 0.01) << C.Distance;

    const _RollOffParam Defaults = { -2, -2, -2, -2 };       // every field from the default
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(3.0f, &Defaults), SND_fn_rDistanceToVolume(3.0f));

    FSndErrors Errors;
    const _RollOffParam Zero = { 0, NONE, NONE, NONE };
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(3.0f, &Zero), (SndReal)0xFFA00000);
    EXPECT_TRUE(Errors.Has("DistSatur must be greater than 0."));
}

// A field of -1 (raw, as banks and projects store it) switches its distance
// off; it is not a distance of -1/65536 nor of -1.0.
TEST_F(SndSpaceTest, RawMinusOneSwitchesADistanceOff)
{
    const _RollOffParam NoBackground = { 0x10000, -1, 10 << 16, 20 << 16 };
    EXPECT_NEAR(dB(SND_fn_rDistanceToVolumeEx(4.0f, &NoBackground)), -12.04, 0.1);
    const _RollOffParam NoFading = { 0x10000, -2, -1, -1 };
    EXPECT_NEAR(dB(SND_fn_rDistanceToVolumeEx(4.0f, &NoFading)), -12.04, 0.1);

    const _RollOffParam Default = { 0x10000, -1, -1, -1 };
    SND_fn_vSetDefaultRollOff(&Default);
    for (float Distance : { 2.0f, 4.0f, 16.0f })
        EXPECT_NEAR(dB(SND_fn_rDistanceToVolume(Distance)), -20.0 * std::log10(Distance), 0.1) << Distance;
    // 0xC0000 is 12.0; the transition and inaudible distances lie one and two raw units above it,
    // which makes the fade practically a step.
    const _RollOffParam SpeakerLike = { 0xC0000, -1, 0xC0001, 0xC0002 };   // full up to 12, silent beyond
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(11.0f, &SpeakerLike), 0);
    EXPECT_EQ(SND_fn_rDistanceToVolumeEx(13.0f, &SpeakerLike), (SndReal)0xFFA00000);
}

TEST_F(SndSpaceTest, DefaultRollOffFillsAndChecks)
{
    // The saturation left at -2 becomes 0x8000 (0.5), and the background of 0x4000 is 0.25, hence
    // below it.
    const _RollOffParam Given = { -2, 0x4000, -2, 30 << 16 };    // background below saturation: dropped
    SND_fn_vSetDefaultRollOff(&Given);
    _RollOffParam Now;
    SND_fn_vGetDefaultRollOff(&Now);
    EXPECT_EQ(Now.rSaturation, 0x8000);
    EXPECT_EQ(Now.rBackground, NONE);
    EXPECT_EQ(Now.rLinearTransition, NONE);
    EXPECT_EQ(Now.rInaudible, 30 << 16);
}

TEST_F(SndSpaceTest, Doppler)
{
    const _SND_tdstVectorFloat Mic = { 0, 0, 0 }, Still = { 0, 0, 0 }, Obj = { 10, 0, 0 };
    EXPECT_EQ(SND_fn_fDopplerPitch(&Obj, &Still, &Mic, &Still), 1.0f);      // off
    SND_fn_vSetDopplerFactor(0x10000);                                       // sound speed 340
    const _SND_tdstVectorFloat Receding = { 34, 0, 0 }, Approaching = { 34, 0, 0 }, Fast = { 400, 0, 0 };
    // The source leaves at 34 against a sound speed of 340: 1 - 34 / 340 = 0.9. A listener closing
    // in at the same speed gets the inverse, and a speed above that of sound leaves the pitch at
    // 1.
    EXPECT_NEAR(SND_fn_fDopplerPitch(&Obj, &Receding, &Mic, &Still), 0.9f, 1e-5);
    EXPECT_NEAR(SND_fn_fDopplerPitch(&Obj, &Still, &Mic, &Approaching), 1.0f / 0.9f, 1e-5);
    EXPECT_EQ(SND_fn_fDopplerPitch(&Obj, &Fast, &Mic, &Still), 1.0f);
    EXPECT_EQ(SND_fn_fDopplerPitch(&Mic, &Receding, &Mic, &Still), 1.0f);   // same place
}

TEST_F(SndSpaceTest, PanAndSurroundPositions)
{
    const _SND_tdstVectorFloat Mic = { 0, 0, 0 }, Lateral = { 0, 1, 0 };
    struct FCase { _SND_tdstVectorFloat Obj; int Pan; int Dolby; };
    // Pan goes from 0 to 128 along the lateral axis, and the Dolby position runs the other way.
    // For { 4, 2, 0 } the distance is estimated as the larger side plus half the smaller, 4 + 1 =
    // 5; the lateral share 2 / 5 of 64 is 25.6, so 64 + 25.6 truncates to 89 and 64 - 25.6 to 38.
    static const FCase Cases[] = {
        { { 0, 5, 0 }, 128, 0 }, { { 0, -5, 0 }, 0, 128 }, { { 5, 0, 0 }, 64, 64 }, { { 0, 0, 0 }, 64, 64 },
        { { 4, 2, 0 }, 89, 38 },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(SND_fn_ucPositionToPan(&C.Obj, &Mic, nullptr, &Lateral), C.Pan) << C.Obj.x << "," << C.Obj.y;
        EXPECT_EQ(SND_fn_ucPositionToDolby(&C.Obj, &Mic, &Lateral), C.Dolby) << C.Obj.x << "," << C.Obj.y;
    }
}

TEST_F(SndSpaceTest, VolumeAndPanToChannels)
{
    SndReal Left = 1, Right = 1;
    // Centre pan costs nothing: both channels keep the full -3 dB. At 32 the right channel has 32
    // / 64 of the gain, hence -6.02 dB below.
    SND_fn_vVolPanToVolLR(-3 << 16, 64, &Left, &Right);
    EXPECT_EQ(Left, -3 << 16);
    EXPECT_EQ(Right, -3 << 16);
    SND_fn_vVolPanToVolLR(0, 128, &Left, &Right);
    EXPECT_EQ(Left, (SndReal)0xFFA00000);
    EXPECT_EQ(Right, 0);
    SND_fn_vVolPanToVolLR(0, 255, &Left, &Right);             // clamped to 128, never past the table
    EXPECT_EQ(Left, (SndReal)0xFFA00000);
    SND_fn_vVolPanToVolLR(0, 32, &Left, &Right);
    EXPECT_NEAR(dB(Right), -6.02, 0.01);
    // Either channel may be asked for alone; a null output is skipped.
    SND_fn_vVolPanToVolLR(0, 32, nullptr, &Right);
}

TEST_F(SndSpaceTest, SurroundAngles)
{
    // The first angle is the previous one, the second the new. The result is the turn nearest the
    // previous angle, on a circle of 720 degrees: from 350 to 10 goes on to 370, and from 10 back
    // to 350 gives -10, kept as 710. Two turns are needed because the coefficients change sign
    // after 360 degrees.
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(350, 10), 370);
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(710, 0), 0);
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(10, 350), 710);
    EXPECT_EQ(SND_fn_lSoundAngleToDolbyAngle(100, 150), 150);
    EXPECT_NEAR(SND_fn_fGetDolbyLtCoef(0), std::cos(45.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(SND_fn_fGetDolbyRtCoef(90), 1.0f, 1e-6);
    EXPECT_NEAR(SND_fn_fGetDolbyLtCoef(360), -SND_fn_fGetDolbyLtCoef(0), 1e-6);
    EXPECT_NEAR(calcul_pseudo_d(-3.0f, 4.0f), 5.5f, 1e-6);
}
