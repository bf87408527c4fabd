// Playing and stopping sounds against the recording audio engine: request
// ids, polyphony, stop events, base volumes, delays, shared positions,
// streamed voices, random repeats and what a destroyed actor leaves.
#include "HuralAudioTestSupport.h"

class HuralPlayTest : public HuralPlayingTest
{
protected:
    // Turns an id that PlaySound returned back into the audio engine's own handle, the form in
    // which the fake ends a request.
    void* Handle(INT Id) { return Device->RequestIds.Find(Id); }
};

TEST_F(HuralPlayTest, RequestIdsAreSmallAndNeverTheReservedValues)
{
    // The caller gets a small counted id, 1 and then 2, while the engine's handle, 0x5001 for the
    // first, stays behind it in RequestIds.
    const INT First = Device->PlaySound(Actor, Shot, "music", 0.f, 0.5f, FADE_POW_3, 1);
    const INT Second = Device->PlaySound(nullptr, Shot, "music", 0.f, 0.5f, FADE_POW_3, 1);
    EXPECT_EQ(First, 1);
    EXPECT_EQ(Second, 2);
    EXPECT_EQ(Handle(First), (void*)0x5001);
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_hSendSoundRequest"),
              (std::vector<std::string>{ "HM_fn_hSendSoundRequest object type1 event7 0.5 5",
                                         "HM_fn_hSendSoundRequest none type1 event7 0 0" }))
        << "without an actor the fade is not used";
    // The play was made on "music" and is found under "MUSIC", so channel names are looked up
    // without case. Two requests were sent, but only the one with an actor counts.
    EXPECT_EQ(Device->ChannelsPolyphonie.FindRef("MUSIC").Num(), 1) << "a play without an actor is not recorded";

    // Two failures have different results: -1 when the audio engine refuses the request, 0 when
    // the event is not known to it and the sound is left without an event handle.
    GFakeAudio.bRefuseRequests = true;
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1), -1);
    EXPECT_EQ(Device->ChannelsPolyphonie.FindRef("music").Num(), 1) << "a refused request is not recorded";

    USound* const Unknown = SoundNamed("Unknown", 9);
    GFakeAudio.EventLengths.erase(9);
    EXPECT_EQ(Device->PlaySound(Actor, Unknown, "music", 0.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(Unknown->EventHandle, nullptr);

    // A handle whose record the audio engine reused stands for the new request only.
    void* const Refused = (void*)~(PTRINT)0;
    // The three handles take ids 1 to 3. The null and the refused handle use up no id, so the
    // reused 0x9000 gets 4, and looking up id 1 then gives the all-ones pointer instead of a
    // handle that now belongs to another request.
    FHuralRequestIds Ids;
    for (INT i = 0; i < 3; i++)
        Ids.Issue((void*)(PTRINT)(0x9000 + i), nullptr);
    EXPECT_EQ(Ids.Issue(nullptr, nullptr), 0);
    EXPECT_EQ(Ids.Issue(Refused, nullptr), -1);
    EXPECT_EQ(Ids.Issue((void*)0x9000, nullptr), 4) << "a reused handle gets a new id";
    EXPECT_EQ(Ids.Find(1), Refused) << "and its old id is gone";
}

TEST_F(HuralPlayTest, PolyphonyRefusesUntilARequestEndsAndStopEventsPass)
{
    // The three spellings of the channel share one count, so the third play meets the limit of 2
    // and sends nothing.
    Device->m_aChannels(0).m_iPolyphonie = 2;
    const INT A = Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_GT(Device->PlaySound(Actor, Shot, "Music", 0.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "MUSIC", 0.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(GFakeAudio.Requests.size(), 2u);

    // The event is recognised by its name, whatever the case of "sTOP_". It has to pass while the
    // channel is full, or a full channel could not be silenced by an event.
    USound* const Stop = SoundNamed("sTOP_Shot", 8);
    EXPECT_GT(Device->PlaySound(Actor, Stop, "music", 0.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(Device->ChannelsPolyphonie.FindRef("music").Num(), 2) << "a stop event is not recorded";

    // Ending A leaves one live request, so the next play fits and brings the count back to 2.
    // Ended requests are dropped from the list when the limit is checked; otherwise the channel
    // would stay full.
    GFakeAudio.EndRequest(Handle(A));
    EXPECT_GT(Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1), 0) << "the ended one is pruned";
    EXPECT_EQ(Device->ChannelsPolyphonie.FindRef("music").Num(), 2);

    // The actor's own limit counts its requests on every channel.
    Device->m_aChannels(0).m_iPolyphonie = 0;
    AHuralTestSpeaker* const Limited = NewObject<AHuralTestSpeaker>();
    Limited->ActorPolyphonie = 1;
    // The request on "voice" uses up the actor's limit of 1, so the play on "music" is refused
    // although it is another channel.
    EXPECT_GT(Device->PlaySound(Limited, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(Device->PlaySound(Limited, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1), 0);
}

TEST_F(HuralPlayTest, BaseVolumeIsAppliedOnceAndNeverAboveFullLevel)
{
    // A base volume above 0 is cut to 0, and the cut value is written back to the actor. As 0 is
    // full level, no volume call is sent.
    Actor->ActorSoundVol = 3.f;
    Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_EQ(Actor->ActorSoundVol, 0.f);
    // The trailing space keeps calls to HM_fn_vChangeVolumeSoundObjectType out of the match.
    EXPECT_TRUE(GFakeAudio.Calls("HM_fn_vChangeVolumeSoundObject ").empty());

    Actor->ActorSoundVol = -6.f;
    Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1);
    // The second play uses the same actor, so -9 is not sent. The two logged calls are the single
    // application of -6, one for each channel's object type.
    Actor->ActorSoundVol = -9.f;
    Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vChangeVolumeSoundObject "),
              (std::vector<std::string>{ "HM_fn_vChangeVolumeSoundObject object type1 -6 0 0",
                                         "HM_fn_vChangeVolumeSoundObject object type2 -6 0 0" }));
}

TEST_F(HuralPlayTest, DelayedPlaysQueueAndPositionsShareExactObjects)
{
    // The delay is given in milliseconds and queued in seconds, 500 becoming 0.5. The result is 0
    // because no request exists yet, and the last argument is kept as m_bIsStoppable.
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "unknown slot", 500.f, 1.f, FADE_LOG, 0), 0);
    ASSERT_EQ(Device->m_oListDelayedSounds.Num(), 1);
    EXPECT_FLOAT_EQ(Device->m_oListDelayedSounds(0)->m_fDelay, 0.5f);
    EXPECT_EQ(Device->m_oListDelayedSounds(0)->m_bIsStoppable, 0);
    EXPECT_TRUE(GFakeAudio.Requests.empty());
    EXPECT_EQ(Device->PlaySoundOnPosition(FVector(1, 2, 3), Shot, "music", 0.f, FADE_LINEAR, 250.f), 0);
    EXPECT_EQ(Device->m_oListDelayedPosSounds.Num(), 1);

    // Positions are compared exactly and regardless of channel: the first two plays share one
    // object, while a Z of 3.0001 needs its own, which makes two.
    Device->PlaySoundOnPosition(FVector(1, 2, 3), Shot, "music", 0.f, FADE_LINEAR, 0.f);
    Device->PlaySoundOnPosition(FVector(1, 2, 3), Shot, "voice", 0.f, FADE_LINEAR, 0.f);
    Device->PlaySoundOnPosition(FVector(1, 2, 3.0001f), Shot, "music", 0.f, FADE_LINEAR, 0.f);
    ASSERT_EQ(Device->m_oSoundPositions.Num(), 2);
    EXPECT_EQ(GFakeAudio.Requests[0].Object, GFakeAudio.Requests[1].Object);
    EXPECT_NE(GFakeAudio.Requests[1].Object, GFakeAudio.Requests[2].Object);

    FParticleHandle Particle = {};
    Device->PlaySoundOnParticle(&Particle, Shot, "voice", 0.f, FADE_LINEAR);
    Device->PlaySoundOnParticle(&Particle, Shot, "voice", 0.f, FADE_LINEAR);
    EXPECT_EQ(Device->m_oSoundParticles.Num(), 2) << "every play on a particle has its own object";

    // An unknown slot plays on the first channel.
    Device->PlaySound(Actor, Shot, "unknown slot", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_EQ(GFakeAudio.Requests.back().Type, FakeHandle('t', 1));
}

TEST_F(HuralPlayTest, WithoutChannelsOrBeforeTheStartNothingPlays)
{
    Device->m_aChannels.Empty();
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1), 0);
    // Without channels a delayed play is dropped as well, not queued for later.
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "music", 300.f, 0.f, FADE_LINEAR, 1), 0);
    EXPECT_EQ(Device->PlaySoundOnPosition(FVector(0, 0, 0), Shot, "music", 0.f, FADE_LINEAR, 0.f), 0);
    EXPECT_EQ(Device->PlayStreamedVoice(Actor, Shot, "voice", EVoice_Pile), 0);
    EXPECT_TRUE(GFakeAudio.Requests.empty());
    EXPECT_TRUE(Device->m_oListDelayedSounds.Num() == 0);

    UHuralAudioSubsystem::m_bInitialized = 0;
    EXPECT_EQ(Device->PlaySoundRemote(Shot, 0), 0);
    // The flag is static and outlives this device, so it is set back to 1 here; the remote play
    // after it depends on that too.
    UHuralAudioSubsystem::m_bInitialized = 1;
    EXPECT_EQ(Device->PlaySoundRemote(Shot, 2), 0x77);
    Device->StopSoundRemote(0x77);
    EXPECT_EQ(GFakeAudio.Log.back(), "SND_fn_vStopSoundRequestOnRemote 119");
}

TEST_F(HuralPlayTest, StreamedVoicesWhileOneSpeaks)
{
    const INT First = Device->PlayStreamedVoice(Actor, Shot, "Voice", EVoice_Pile);
    EXPECT_GT(First, 0);
    EXPECT_EQ(Device->LastVoice->Actor, Actor);
    EXPECT_EQ(Device->LastVoice->IsPlaying, 1);

    // While a voice speaks, EVoice_Ignore drops the new one with -1, and EVoice_Pile queues it and
    // returns 0. The two piled voices make the count of 2, and the engine still has one request.
    EXPECT_EQ(Device->PlayStreamedVoice(Actor, Shot, "Voice", EVoice_Ignore), -1);
    EXPECT_EQ(Device->PlayStreamedVoice(nullptr, Shot, "Voice", EVoice_Pile), 0);
    EXPECT_EQ(Device->PlayStreamedVoice(Actor, Shot, "Voice", EVoice_Pile), 0);
    EXPECT_EQ(Device->VoicesToPlay.Num(), 2);
    EXPECT_EQ(GFakeAudio.Requests.size(), 1u);

    // EVoice_StopNGo stops the speaking voice but does not start the new one in the same call: it
    // returns 0 and leaves that voice as the only one in the queue.
    EXPECT_EQ(Device->PlayStreamedVoice(Actor, Shot, "Voice", EVoice_StopNGo), 0);
    ASSERT_EQ(Device->VoicesToPlay.Num(), 1) << "the queue is dropped, the new voice queued";
    EXPECT_EQ(Device->VoicesToPlay(0)->Actor, Actor);
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vStopSoundRequest"), (std::vector<std::string>{ "HM_fn_vStopSoundRequest 1 0 0" }));

    // Once it has stopped a voice plays at once; a slot that is no valid channel plays nothing.
    EXPECT_EQ(Device->PlayStreamedVoice(Actor, Shot, "nowhere", EVoice_Pile), 0);
    EXPECT_GT(Device->PlayStreamedVoice(nullptr, Shot, "voice", EVoice_Pile), 0);
    // A voice without an actor is recorded with the all-ones pointer, not with null.
    EXPECT_EQ(Device->LastVoice->Actor, (AActor*)~(PTRINT)0);
}

TEST_F(HuralPlayTest, IsPlayingAndStoppingOneInstance)
{
    const INT Id = Device->PlaySound(Actor, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1);
    EXPECT_TRUE(Device->IsPlaying(Id, Actor, "voice"));
    EXPECT_FALSE(Device->IsPlaying(0, Actor, "voice"));
    EXPECT_FALSE(Device->IsPlaying(Id, nullptr, "voice"));
    // An id of -2 asks for whatever the actor plays on the channel. The sound is on "voice", so
    // "music" gives false, while a name that is no channel widens the question to all of them.
    EXPECT_FALSE(Device->IsPlaying(-2, Actor, "music"));
    EXPECT_TRUE(Device->IsPlaying(-2, Actor, "no channel")) << "any channel of the actor";

    GFakeAudio.Log.clear();
    // Every stop of an instance answers 1, through the device's base as well.
    UAudioSubsystem* const Base = Device;
    // 0 and -1 are what PlaySound returns when nothing started, so stopping them must answer 1
    // without reaching the audio engine.
    EXPECT_EQ(Base->StopSoundInstance(Actor, 0, 0.f, FADE_LINEAR), 1);
    EXPECT_EQ(Base->StopSoundInstance(Actor, -1, 0.f, FADE_LINEAR), 1);
    EXPECT_TRUE(GFakeAudio.Log.empty());
    EXPECT_EQ(Base->StopSoundInstance(Actor, Id, 1.5f, FADE_LOG), 1);
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vStopSoundRequest 1 1.5 1" }));
    // The instance counts as stopped at once, even though a fade of 1.5 was asked for.
    EXPECT_FALSE(Device->IsPlaying(Id, Actor, "voice"));
}
