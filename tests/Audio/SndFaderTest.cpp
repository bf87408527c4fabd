// The fader tool: clamping, fade length, fades started during fades.
#include "AudioTestHost.h"


// A child that records the attenuation it is given and answers Answer.
class FVolumeProbe : public CTool
{
public:
    // The output format matches the STEREO that FFaderRig gives Create_TFader, since this probe is
    // the fader's child.
    FVolumeProbe() { m_stOutputFormat = STEREO; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    void SetVolFade(SndReal dB) override { Last = dB; }
    // Reports the full request as filled without writing a sample: the tests look at levels and
    // return codes, not at audio.
    int32_t GetDataSample(_SND_tdstToolBufferSample* B, uint32_t* Count, void*) override
    {
        *Count = B->ulFrames;
        return Answer;
    }
    // Starts at 1, above the 0 dB ceiling, so a level that was never passed down can't look like a
    // clamped one.
    SndReal Last = 1;
    int32_t Answer = C_OK;
};

// The destructor body runs before the members go, so the fader is destroyed while its child Probe
// and the test memory still exist.
struct FFaderRig
{
    FSndTestMemory Memory;
    FVolumeProbe Probe;
    TFader* Fader = nullptr;
    int16_t Out[1024] = {};
    FFaderRig() { EXPECT_EQ(Create_TFader(&Fader, STEREO), 0); Fader->AddChild(&Probe); }
    ~FFaderRig() { Destroy_TFader(&Fader); }
    // One pull is one block of 512 stereo frames, which fills the 1024 samples of Out.
    int32_t Pull()
    {
        _SND_tdstToolBufferSample Request = { 512, Out };
        uint32_t Count = 0;
        return Fader->GetDataSample(&Request, &Count, nullptr);
    }
};

TEST(SndFader, LevelsClampIntoTheVolumeScale)
{
    FFaderRig Rig;
    // Levels are signed 16.16 dB: 0xFF000000 is -256 dB and must stop at 0xFFA00000, which is -96
    // dB.
    Rig.Fader->InitFadeVolume((SndReal)0xFF000000);
    Rig.Pull();
    EXPECT_EQ(Rig.Probe.Last, (SndReal)0xFFA00000);
    Rig.Fader->InitFadeVolume(0);
    // 0x10000 is +1 dB over a fade volume of 0, so the sum must stop at 0.
    Rig.Fader->SetVolFade(0x10000);
    Rig.Pull();
    EXPECT_EQ(Rig.Probe.Last, 0);
}

TEST(SndFader, OneSecondFadeLastsSixtyThreeBlocks)
{
    FFaderRig Rig;
    Rig.Fader->StartFade(0x10000, SND_E_FADE_LINEAR, (SndReal)0xFFA00000);
    int Blocks = 0;
    SndReal Previous = 1;
    while (Rig.Fader->IsFading() && Blocks < 100)
    {
        Rig.Pull();
        EXPECT_LE(Rig.Probe.Last, Previous);
        Previous = Rig.Probe.Last;
        ++Blocks;
    }
    // One second is 32000 frames, and 32000 / 512 = 62.5, so the fade ends inside the 63rd block.
    EXPECT_EQ(Blocks, 63);
    Rig.Pull();
    EXPECT_EQ(Rig.Probe.Last, (SndReal)0xFFA00000);
}

TEST(SndFader, SecondFadeStartsFromTheLevelReached)
{
    FFaderRig Rig;
    Rig.Fader->StartFade(0x10000, SND_E_FADE_LINEAR, (SndReal)0xFFA00000);
    for (int I = 0; I < 31; ++I)
        Rig.Pull();
    SND_tdstFadeInfo_ Info;
    Rig.Fader->GetFadeInfos(&Info);
    const SndReal Halfway = Info.rCurrent;
    // The 31st block starts 30 x 512 frames in: 16640 of 32000 left, x = 0.52
    // (raw 34078). Falling from 0 dB the curve runs backwards from entry
    // 34078 >> 9 = 66, 20 log10(67 / 128) = -5.62 dB, and -96 dB adds nothing.
    EXPECT_NEAR(Halfway / 65536.0, -5.62, 0.05);
    Rig.Fader->StartFade(0x10000, SND_E_FADE_LINEAR, 0);
    Rig.Pull();
    // The new fade must go on from where the old one was cut off; 65536 allows 1 dB for the step.
    EXPECT_NEAR(Rig.Probe.Last, Halfway, 65536);
    Rig.Fader->StartFade(0, SND_E_FADE_LINEAR, -6 * 65536);     // no length: jump
    EXPECT_FALSE(Rig.Fader->IsFading());
    Rig.Pull();
    EXPECT_EQ(Rig.Probe.Last, -6 * 65536);
}

TEST(SndFader, CarriedFadeWithoutLengthEndsAndEndOfStreamFinishes)
{
    FFaderRig Rig;
    Rig.Fader->SetFadeInfos({ 1000, -12 * 65536, 1, 0 });      // this fader never had a duration
    Rig.Pull();
    EXPECT_FALSE(Rig.Fader->IsFading());
    EXPECT_EQ(Rig.Probe.Last, -12 * 65536);
    Rig.Probe.Answer = C_END_OF_STREAM;
    // The probe goes on answering C_END_OF_STREAM, so the C_STOPPED of the second pull comes from
    // the fader itself.
    EXPECT_EQ(Rig.Pull(), C_END_OF_STREAM);
    EXPECT_EQ(Rig.Pull(), C_STOPPED);
}
