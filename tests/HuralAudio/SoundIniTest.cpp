// Sound.ini: volume lines, channels, roll-off presets and parameters, and
// what a file that names no line, no preset or nothing at all gives.
#include "HuralAudioTestSupport.h"

TEST_F(HuralAudioTest, FixtureFileFillsTheRecords)
{
    Start();
    ASSERT_EQ(Device->m_aVolumeLines.Num(), 2);
    EXPECT_STREQ(*Device->DefaultVolumeLine, "Voices");
    EXPECT_STREQ(*Device->m_aVolumeLines(0).m_sName, "Sfx");
    ASSERT_EQ(Device->m_aChannels.Num(), 2);
    const SChannelInfo& Music = Device->m_aChannels(0);
    EXPECT_EQ(Music.m_iVolume, 0) << "volume_line compares without case";
    EXPECT_EQ(Music.m_iPolyphonie, 3);
    EXPECT_EQ(Music.m_bUseZIS, 0);
    EXPECT_EQ(Music.m_iRolloffNb, 2);
    const SChannelInfo& Voice = Device->m_aChannels(1);
    EXPECT_EQ(Voice.m_iVolume, 1) << "a channel without volume_line joins the default line";
    EXPECT_EQ(Voice.m_bUseZIS, 1);
    EXPECT_EQ(Voice.m_iRolloffNb, 0);
    EXPECT_FLOAT_EQ(Voice.m_fInitVol, -1.f);

    // "SaturDist   " with trailing spaces counts; preset 3 has no section.
    EXPECT_FLOAT_EQ(Device->GetRolloffSaturDist(2), 10.f);
    EXPECT_FLOAT_EQ(Device->GetRolloffInaudibleDist(2), 40.f);
    // A preset without a section keeps its defaults: 8 for the saturation distance and -1 for the
    // other three.
    EXPECT_FLOAT_EQ(Device->GetRolloffSaturDist(3), 8.f);
    EXPECT_FLOAT_EQ(Device->GetRolloffBackgroundDist(3), -1.f);
    EXPECT_FLOAT_EQ(Device->GetRolloffTransitLinearDist(3), -1.f);
    EXPECT_FLOAT_EQ(Device->GetRolloffInaudibleDist(3), -1.f);
    // The presets run from 0 to 4, so -1 and 5 lie just outside and must give -1 instead of
    // indexing the table.
    for (const INT Preset : { -1, 5 })
        EXPECT_FLOAT_EQ(Device->GetRolloffInaudibleDist(Preset), -1.f) << Preset;

    // Factors are clamped to 0..1.
    EXPECT_FLOAT_EQ(Device->m_fDopplerFactor, 1.f);
    EXPECT_FLOAT_EQ(Device->m_fPanFactor, 0.f);
    EXPECT_FLOAT_EQ(Device->m_fStrAmbStopFadeDuration, 2.f);
    EXPECT_EQ(Device->m_LogSounds, 6);
}

TEST_F(HuralAudioTest, ParameterKeysMatchByTheirBeginning)
{
    // SetViewport reads Sound.ini, so the text has to be replaced before that call. Characters
    // after a known key are ignored, and so is case: dopplerfactorX still sets the Doppler factor.
    Files.Files["Sound.ini"] = "[Parameters]\r\nStreamBufferSizeInKiB=1.5\r\ndopplerfactorX=0.25\r\n";
    Device->SetViewport(nullptr);
    EXPECT_FLOAT_EQ(Device->m_fStreamBufferSize, 1.5f);
    EXPECT_FLOAT_EQ(Device->m_fDopplerFactor, 0.25f);
    // The prefetch buffer size has to be the first call the audio engine receives.
    EXPECT_EQ(GFakeAudio.Log.front(), "SND_fn_vSetMaxPrefetchBufferSize 1.5");
}

TEST_F(HuralAudioTest, RolloffNumberOutsideThePresetsGetsPresetZero)
{
    // The numbers sit on both sides of the valid range: 5 and -1 fall back to preset 0, and 4, the
    // last preset, is kept.
    Files.Files["Sound.ini"] = "[VolumeLines]\r\nAll=0\r\n[SoundChannels]\r\nA=0\r\nB=0\r\nC=0\r\n"
                               "[A]\r\nRolloffNb=5\r\n[B]\r\nRolloffNb=-1\r\n[C]\r\nRolloffNb=4\r\n";
    Device->SetViewport(nullptr);
    EXPECT_EQ(Device->m_aChannels(0).m_iRolloffNb, 0);
    EXPECT_EQ(Device->m_aChannels(1).m_iRolloffNb, 0);
    EXPECT_EQ(Device->m_aChannels(2).m_iRolloffNb, 4);
    // Object types are numbered from 1 in channel order, so type 1 is channel A and type 3 is
    // channel C. Each type gets the roll-off function of its channel's preset, here 0 and 4.
    EXPECT_EQ(GFakeAudio.RollOffs[FakeHandle('t', 1)], &UHuralAudioSubsystem::GetRolloffForType0);
    EXPECT_EQ(GFakeAudio.RollOffs[FakeHandle('t', 3)], &UHuralAudioSubsystem::GetRolloffForType4);
}

TEST_F(HuralAudioTest, UnknownVolumeLineLeavesTheDefaultLine)
{
    // The default line is found without case, so "b" selects B at index 1. "Nope" matches no line
    // and leaves that index in place.
    Files.Files["Sound.ini"] = "[VolumeLines]\r\nA=0\r\nB=0\r\ndefault=b\r\n[SoundChannels]\r\nX=0\r\n[X]\r\nvolume_line=Nope\r\n";
    Device->SetViewport(nullptr);
    EXPECT_EQ(Device->m_aChannels(0).m_iVolume, 1);
}

TEST_F(HuralAudioTest, ChannelsWithoutAnyVolumeLineMakeNoObjectType)
{
    // The channel is still recorded, but with no line to join it is marked invalid, and no object
    // type is made for it.
    Files.Files["Sound.ini"] = "[SoundChannels]\r\nX=0\r\n";
    Device->SetViewport(nullptr);
    ASSERT_EQ(Device->m_aChannels.Num(), 1);
    EXPECT_EQ(Device->m_aChannels(0).m_bValid, 0);
    EXPECT_TRUE(GFakeAudio.Calls("HM_fn_hAddSoundObjectType").empty());
}

TEST_F(HuralAudioTest, MissingSoundIniReadsAsEmpty)
{
    // With no file at all the device still starts: both lists stay empty, and the presets and
    // parameters keep their defaults, such as 0.7 for the stream buffer.
    Files.Files.clear();
    Device->SetViewport(nullptr);
    EXPECT_EQ(Device->m_aVolumeLines.Num(), 0);
    EXPECT_EQ(Device->m_aChannels.Num(), 0);
    EXPECT_FLOAT_EQ(Device->GetRolloffSaturDist(0), 8.f);
    EXPECT_FLOAT_EQ(Device->m_fDopplerFactor, 1.f);
    EXPECT_FLOAT_EQ(Device->m_fStreamBufferSize, 0.7f);
    EXPECT_TRUE(UHuralAudioSubsystem::m_bInitialized);
}
