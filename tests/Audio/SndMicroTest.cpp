// Microphones and the conversion of play parameters for a voice.
#include "AudioTestHost.h"

#include <cmath>

class SndMicroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Microphones are global state, so each test starts by resetting them. The front lies
        // along x and the lateral axis along y, which makes +y an angle of 90 degrees.
        SND_fn_eInitSxdMic(nullptr);
        Micro.stPosition = { 0, 0, 0 };
        Micro.stSpeed = { 0, 0, 0 };
        Micro.stFront = { 1, 0, 0 };
        Micro.stLateral = { 0, 1, 0 };
    }
    void TearDown() override
    {
        // The reset also releases microphones that a test left in place, so it has to come before
        // the count of live blocks.
        SND_fn_eInitSxdMic(nullptr);
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    _SoundParam Play(float X, float Y, void* Heard)
    {
        _SoundParam P = {};
        P.rPitch = 0x10000;
        P.rVolume = -2 << 16;
        P.stPosition = { X, Y, 0 };
        P.ulFlags = SND_PARAM_NO_DOPPLER;
        P.stMicroLink = { Heard, 1 };
        return P;
    }
    FSndTestMemory Memory;
    FSndErrors Errors;
    _MicroParam Micro;
};

TEST_F(SndMicroTest, PositionsBecomePanSurroundAndAngle)
{
    void* M = SND_fn_hCreateMicroSxdMic(&Micro);
    struct FCase { float X, Y; int Pan, Surround, Angle; };
    static const FCase Cases[] = {
        { 2, 0, 64, 0, 0 }, { 0, 2, 128, 64, 90 }, { -2, 0, 64, 128, 180 }, { 0, -2, 0, 64, 270 },
    };
    for (const FCase& C : Cases)
    {
        const _SoundParam P = Play(C.X, C.Y, M);
        _PrivateSoundParam Pan, Surround, Angle;
        // Each mode is read through a field of its own, so the same play is converted three times.
        // Doppler is off in Play, which keeps the pitch at 0x10000.
        SND_fn_vSndParToPrivSndPar(&P, &Pan, SND_POSITION_PAN);
        SND_fn_vSndParToPrivSndPar(&P, &Surround, SND_POSITION_PAN_SURROUND);
        SND_fn_vSndParToPrivSndPar(&P, &Angle, SND_POSITION_ANGLE);
        EXPECT_EQ(Pan.ucPan, C.Pan) << C.X << "," << C.Y;
        EXPECT_EQ(Surround.ucSurround, C.Surround) << C.X << "," << C.Y;
        EXPECT_EQ(Angle.lAngle, C.Angle) << C.X << "," << C.Y;
        // 2 units with the default saturation of 0.5: -12.04 dB more than the play's own -2 dB.
        EXPECT_NEAR(Pan.rVolume / 65536.0, -14.04, 0.1);
        EXPECT_EQ(Pan.rPitch, 0x10000);
    }
    const _SoundParam Ahead = Play(2, 0, M);
    EXPECT_NEAR(SND_fn_rGetNormeSxd(&Ahead) / 65536.0, -12.04, 0.1);
    SND_fn_vDestroyMicroSxdMic(M);
}

TEST_F(SndMicroTest, FlatPlaysAndMissingMicrophones)
{
    _SoundParam P = Play(5, 5, nullptr);
    P.ulFlags = SND_PARAM_2D;
    P.ucPan = 20;
    _PrivateSoundParam Out;
    SND_fn_vSndParToPrivSndPar(&P, &Out, SND_POSITION_PAN);
    EXPECT_EQ(Out.ucPan, 20);
    EXPECT_EQ(Out.rVolume, -2 << 16);
    EXPECT_EQ(SND_fn_rGetNormeSxd(&P), 0);

    // With neither the 2D flag nor a microphone, the pan is centred at 64 and the volume is 0, not
    // the play's -2 dB. The distance answer 0xFFA00000 is -96 in 16.16 fixed point.
    P.ulFlags = 0;
    SND_fn_vSndParToPrivSndPar(&P, &Out, SND_POSITION_PAN);
    EXPECT_EQ(Out.ucPan, 64);
    EXPECT_EQ(Out.rVolume, 0);
    EXPECT_EQ(SND_fn_rGetNormeSxd(&P), (SndReal)0xFFA00000);

    void* Unset = SND_fn_hCreateMicroSxdMic(nullptr);       // ignored until it has parameters
    P = Play(0, 4, Unset);
    SND_fn_vSndParToPrivSndPar(&P, &Out, SND_POSITION_PAN);
    EXPECT_EQ(Out.ucPan, 64);
    // A microphone without parameters leaves the play's own volume as it is and centres the pan.
    // Once it has them, the same play at (0, 4) lies fully to one side, at 128.
    EXPECT_EQ(Out.rVolume, -2 << 16);
    SND_fn_vSetMicroParamSxdMic(Unset, &Micro);
    SND_fn_vSndParToPrivSndPar(&P, &Out, SND_POSITION_PAN);
    EXPECT_EQ(Out.ucPan, 128);
}

TEST_F(SndMicroTest, VirtualSpeakersSitAroundTheMicrophone)
{
    SND_fn_hCreateMicroSxdMic(&Micro);
    const _SND_tdstVectorFloat S = SND_GetSpeakerPositionFromAngle(SND_ANGLE_30, SND_SPEAKER_2);
    // The speaker sits 10 units away at 30 degrees: x is 8.66 along the front and y is 10 * 0.5 =
    // 5. The saturation 0xC0000 is 12.0 in 16.16 fixed point, just beyond that distance.
    EXPECT_NEAR(S.x, 10.0f * std::cos(M_PI / 6), 1e-4);
    EXPECT_NEAR(S.y, 5.0f, 1e-4);
    EXPECT_EQ(SND_GetSpeakerRolloff()->rSaturation, 0xC0000);
}
