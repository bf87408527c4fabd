// Volume lines, channels and actor volumes: clamping, relative changes,
// the all-but-one forms, queued mixes and their replay, pauses.
#include "HuralAudioTestSupport.h"

class HuralVolumesTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        HuralAudioTest::SetUp();
        Start();
        Actor = NewObject<AHuralTestSpeaker>();
    }

    float Line(int N) { return GFakeAudio.LineVolumes[FakeHandle('l', N)]; }
    float Type(int N) { return GFakeAudio.TypeVolumes[FakeHandle('t', N)]; }
    float ActorOn(int N) { return GFakeAudio.ObjectVolumes[{ (void*)Actor, FakeHandle('t', N) }]; }

    AHuralTestSpeaker* Actor = nullptr;
};

TEST_F(HuralVolumesTest, VolumeLinesClampAddAndExclude)
{
    // The third argument selects an absolute (0) or relative (1) change, and the last is a delay,
    // where zero means at once. Absolute line levels are clamped too: -120 stops at the floor of
    // -96.
    Device->SetVolumeLineValue("all", -120.f, 0, 0.f);
    EXPECT_EQ(Line(1), -96.f);
    EXPECT_EQ(Line(2), -96.f);

    Device->SetVolumeLineValue("SFX", -5.f, 0, 0.f);
    Device->SetVolumeLineValue("sfx", 10.f, 1, 0.f);
    EXPECT_EQ(Line(1), 0.f) << "-5 + 10 is clamped to full level";
    EXPECT_EQ(Device->GetVolumeLineValue("Sfx"), 0.f);
    EXPECT_EQ(Device->GetVolumeLineValue("nothing"), 0.f);

    // A name that matches no line excludes nothing, so both lines take the new level.
    Device->SetAllVolumeLineValueBut("nothing", -20.f, 0, 0.f);
    EXPECT_EQ(Line(1), -20.f);
    EXPECT_EQ(Line(2), -20.f);
    Device->SetAllVolumeLineValueBut("voices", -4.f, 1, 0.f);
    EXPECT_EQ(Line(1), -24.f);
    EXPECT_EQ(Line(2), -20.f);

    TMap<FString, FLOAT> All;
    All.Set("stale", 1.f);
    // The map is emptied before it is filled: "stale" disappears and one entry per line remains.
    Device->GetAllVolumeLineValue(All);
    EXPECT_EQ(All.Num(), 2);
    EXPECT_EQ(All.FindRef("Voices"), -20.f);

    // The named line keeps its -24, while the other returns to its own reset level, -6.
    Device->ResetAllVolumeLinesButOne("SFX");
    EXPECT_EQ(Line(1), -24.f);
    EXPECT_EQ(Line(2), -6.f);
    Device->ResetVolumeLine("sfx");
    EXPECT_EQ(Line(1), -3.f);
}

TEST_F(HuralVolumesTest, ChannelsAllIsOneUnclampedCallUnlessRelative)
{
    Device->SetChannelVolume("All", 6.f, 2.f, FADE_LOG, 0, 0.f);
    // The whole change is one engine call. Neither the fade time of 2 nor the log curve is passed
    // on, and 6 goes out above the full level of 0.
    EXPECT_EQ(GFakeAudio.Log.back(), "HM_fn_vChangeVolumeAllSoundObjectTypes 6 0 0");
    EXPECT_EQ(Device->GetChannelVolume("MUSIC"), 6.f);

    GFakeAudio.Log.clear();
    // A relative change starts from each channel's current level, so it is sent type by type: 6 -
    // 3 = 3, clamped to 0. Here the fade time and curve do reach the engine.
    Device->SetChannelVolume("all", -3.f, 2.f, FADE_LOG, 1, 0.f);
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vChangeVolumeSoundObjectType type1 0 2 1",
                                                         "HM_fn_vChangeVolumeSoundObjectType type2 0 2 1" }));

    Device->SetChannelVolume("voice", -200.f, 0.f, FADE_LINEAR, 0, 0.f);
    EXPECT_EQ(Type(2), -96.f);

    // A name no channel has changes every channel, absolute or relative.
    Device->SetAllChannelVolumeBut("none", 3.f, 0.f, FADE_LINEAR, 0, 0.f);
    EXPECT_EQ(Type(1), 3.f) << "absolute: not clamped";
    EXPECT_EQ(Type(2), 3.f);
    // Relative changes start from the unclamped 3 left above: 3 - 5 = -2.
    Device->SetAllChannelVolumeBut("none", -5.f, 0.f, FADE_LINEAR, 1, 0.f);
    EXPECT_EQ(Type(1), -2.f);
    EXPECT_EQ(Type(2), -2.f);
    Device->SetAllChannelVolumeBut("Music", -10.f, 0.f, FADE_LINEAR, 1, 0.f);
    EXPECT_EQ(Type(1), -2.f);
    EXPECT_EQ(Type(2), -12.f);

    Device->ResetAllChannelsVolumeButOne("music");
    EXPECT_EQ(Type(2), -1.f);
    Device->ResetChannelVolume("MUSIC");
    EXPECT_EQ(Type(1), -2.f);

    EXPECT_EQ(Device->iGetIdFromChannelName("VOICE"), 1);
    // The name lookup passes over a channel whose valid flag is off, even though its entry stays
    // in the array.
    Device->m_aChannels(1).m_bValid = 0;
    EXPECT_EQ(Device->iGetIdFromChannelName("Voice"), -1) << "an invalid channel is not found";
}

TEST_F(HuralVolumesTest, ActorVolumesAreRelativeToItsBaseLevel)
{
    Device->ChangeActorSoundVolume(Actor, -10.f, "All", 0.f, FADE_LINEAR, 0.f);
    EXPECT_EQ(Actor->ActorSoundVol, -10.f);
    // A channel's value is an offset on the actor's base level: -10 - 5 = -15. The base stays at
    // -10, and so does the music channel.
    Device->ChangeActorSoundVolume(Actor, -5.f, "voice", 1.f, FADE_LOG, 0.f);
    EXPECT_EQ(ActorOn(2), -15.f);
    EXPECT_EQ(ActorOn(1), -10.f);
    EXPECT_EQ(Device->GetActorSoundVolume(Actor, "Voice"), -15.f);
    EXPECT_EQ(Device->GetActorSoundVolume(Actor, "All"), 0.f) << "All is no channel here";

    Device->ChangeActorSoundVolume(Actor, -150.f, "All", 0.f, FADE_LINEAR, 0.f);
    EXPECT_EQ(ActorOn(1), -96.f);
    EXPECT_EQ(Actor->ActorSoundVol, -150.f) << "the base level is kept unclamped";

    TMap<FString, FLOAT> All;
    All.Set("kept", 1.f);
    // A null actor returns before the map is touched, so the caller's entry survives. With a real
    // actor the map is cleared first and then gets one entry per channel.
    Device->GetActorAllSoundVolume(nullptr, All);
    EXPECT_EQ(All.Num(), 1);
    Device->GetActorAllSoundVolume(Actor, All);
    EXPECT_EQ(All.Num(), 2);
    EXPECT_EQ(All.FindRef("music"), -96.f);
}

TEST_F(HuralVolumesTest, DelayedChangesQueueAMixThatReplaysLikeTheCall)
{
    Device->SetVolumeLineValue("Sfx", -10.f, 0, 500.f);
    ASSERT_EQ(Device->m_oListDelayedMix.Num(), 1);
    const UDelayedMix& First = *Device->m_oListDelayedMix(0);
    EXPECT_EQ(First.m_eMixType, EMix_VolumeLine);
    EXPECT_EQ(First.m_eSlotType, ESlot_One);
    // The call takes its delay in milliseconds, and the queued mix holds it in seconds.
    EXPECT_FLOAT_EQ(First.m_fDelay, 0.5f);
    EXPECT_TRUE(GFakeAudio.Calls("SND_fn_vSetSoundVolumeLine").empty()) << "nothing changes yet";

    Device->SetChannelVolume("All", -4.f, 1.f, FADE_POW_3, 1, 100.f);
    Device->SetAllChannelVolumeBut("music", -6.f, 0.f, FADE_LINEAR, 0, 100.f);
    Device->ChangeActorSoundVolume(Actor, -8.f, "Voice", 0.f, FADE_LINEAR, 300.f);
    ASSERT_EQ(Device->m_oListDelayedMix.Num(), 4);
    EXPECT_EQ(Device->m_oListDelayedMix(1)->m_eSlotType, ESlot_All);
    EXPECT_EQ(Device->m_oListDelayedMix(2)->m_eSlotType, ESlot_AllButOne);
    EXPECT_EQ(Device->m_oListDelayedMix(3)->m_eMixType, EMix_Actor);
    EXPECT_FLOAT_EQ(Device->m_oListDelayedMix(3)->m_fDelay, 0.3f);

    // The mixes run in queue order, which matters for type 2: from -1 the relative mix gives -5,
    // then the absolute one sets -6. Type 1 is the excluded music channel in that second mix and
    // keeps -6 from the first.
    for (UDelayedMix* const Mix : Device->m_oListDelayedMix)
        Device->PlayMix(Mix);
    EXPECT_EQ(Line(1), -10.f);
    EXPECT_EQ(Type(1), -6.f) << "-2 - 4";
    EXPECT_EQ(Type(2), -6.f);
    EXPECT_EQ(ActorOn(2), -8.f);
    EXPECT_EQ(Device->m_oListDelayedMix.Num(), 4) << "a replay never queues again";

    // Before the start a delay queues nothing.
    UHuralAudioSubsystem::m_bInitialized = 0;
    Device->SetVolumeLineValue("Sfx", -10.f, 0, 500.f);
    EXPECT_EQ(Device->m_oListDelayedMix.Num(), 4);
    // The flag is static and outlives this device, so it must be set again for the code that runs
    // after this test.
    UHuralAudioSubsystem::m_bInitialized = 1;
}

TEST_F(HuralVolumesTest, PausesKeepTheirTimesAndCreditTheMusic)
{
    // Pausing "All" sets the device's own flag as well as the flag of the channels, and resuming
    // clears both.
    Device->PauseSound("All");
    EXPECT_EQ(Device->bIsPaused, 1);
    EXPECT_EQ(Device->m_aChannels(1).m_bIsPaused, 1);
    Device->ResumeSound("all");
    EXPECT_EQ(Device->bIsPaused, 0);
    EXPECT_EQ(Device->m_aChannels(0).m_bIsPaused, 0);
    EXPECT_GE(Device->PausedMusicTime, 0.f);

    const FLOAT Before = Device->PausedMusicTime;
    Device->PauseSound("MUSIC");
    // Moving the stored pause time back replaces a real wait; the 0.1 tolerance below absorbs the
    // time the test itself takes.
    Device->m_aChannels(0).m_fLastPausedTime -= 2.0;        // two seconds ago
    Device->ResumeSound("music");
    EXPECT_NEAR(Device->PausedMusicTime - Before, 2.f, 0.1f);
    Device->PauseSound("voice");
    Device->m_aChannels(1).m_fLastPausedTime -= 2.0;
    Device->ResumeSound("voice");
    EXPECT_NEAR(Device->PausedMusicTime - Before, 2.f, 0.1f) << "only the music channel counts";

    GFakeAudio.Log.clear();
    // For an actor, "All" becomes one engine call per sound type, whereas a channel name touches
    // only that channel's type.
    Device->PauseSoundActor(Actor, "All");
    Device->ResumeSoundActor(Actor, "voice");
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vPauseSoundObject object type1",
                                                         "HM_fn_vPauseSoundObject object type2",
                                                         "HM_fn_vResumeSoundObject object type2" }));
}
