// Stopping sounds: an actor's, a channel's, a sound's, everything but the
// menu; random repeats; what a destroyed actor leaves behind.
#include "HuralAudioTestSupport.h"

#include <atomic>
#include <thread>

using HuralStopTest = HuralPlayingTest;

// Queues four delayed plays that differ in one respect each, channel, stoppable flag or actor,
// then narrows them down with two stops.
TEST_F(HuralStopTest, StoppingAnActorCancelsOnlyItsStoppableDelayedPlays)
{
    AHuralTestSpeaker* const Other = NewObject<AHuralTestSpeaker>();
    Device->PlaySound(Actor, Shot, "music", 100.f, 0.f, FADE_LINEAR, 1);
    Device->PlaySound(Actor, Shot, "voice", 100.f, 0.f, FADE_LINEAR, 1);
    Device->PlaySound(Actor, Shot, "music", 100.f, 0.f, FADE_LINEAR, 0);
    Device->PlaySound(Other, Shot, "music", 100.f, 0.f, FADE_LINEAR, 1);
    GFakeAudio.Log.clear();

    // The channel name is matched in any case. Only the actor's stoppable music play goes, leaving
    // three of four.
    Device->StopSoundActor(Actor, "MUSIC");
    // The kill is followed by a synchro of both layers, so the stop takes effect at once instead
    // of at the next update.
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vKillSoundObject object type1", "HM_fn_vSynchro",
                                                         "SND_fn_vSynchroSound" }));
    EXPECT_EQ(Device->m_oListDelayedSounds.Num(), 3);
    // "all" also takes the voice play. What remains is the unstoppable play and the other actor's.
    Device->StopSoundActor(Actor, "all");
    ASSERT_EQ(Device->m_oListDelayedSounds.Num(), 2);
    EXPECT_EQ(Device->m_oListDelayedSounds(0)->m_bIsStoppable, 0);
    EXPECT_EQ(Device->m_oListDelayedSounds(1)->m_poActor, Other);
}

TEST_F(HuralStopTest, StoppingAChannelCancelsItsPendingRecordsWhateverTheirFlag)
{
    // Queued as not stoppable, which protects it from StopSoundActor but not from a stop of its
    // whole channel.
    Device->PlaySound(Actor, Shot, "Music", 100.f, 0.f, FADE_LINEAR, 0);
    Device->PlaySoundOnPosition(FVector(0, 0, 0), Shot, "music", 0.f, FADE_LINEAR, 100.f);
    void* const Effect = Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "MUSIC");
    Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "voice");
    Device->SetVolumeLineValue("Sfx", -3.f, 0, 100.f);
    Device->StopSounds("music");
    EXPECT_EQ(Device->m_oListDelayedSounds.Num(), 0);
    EXPECT_EQ(Device->m_oListDelayedPosSounds.Num(), 0);
    // The one left is the "voice" repeat; the "MUSIC" one was matched in spite of its case.
    EXPECT_EQ(Device->m_oListRandomFX.Num(), 1);
    EXPECT_EQ(Device->m_oListDelayedMix.Num(), 1) << "mixes stay";
    Device->StopRandomFX(Effect);                       // freed by the stop: nothing to free twice
    // Still one: the dead handle must not be taken for the remaining record.
    EXPECT_EQ(Device->m_oListRandomFX.Num(), 1);
}

TEST_F(HuralStopTest, StoppingEverythingEmptiesThePendingStateButTheMenuCanStay)
{
    // Renames the second channel, since the menu is recognised by channel name; its type 2 is then
    // the one missing from the kill calls below.
    Device->m_aChannels(1).m_sName = "Menu";
    AZikManager* const Zik = NewObject<AZikManager>();
    Zik->bCorpsACorps = 1;
    Device->m_ZikManager = Zik;
    // The first voice plays at once, so the second has to wait in VoicesToPlay and gives the stop
    // a queue to empty.
    Device->PlayStreamedVoice(Actor, Shot, "music", EVoice_Pile);
    Device->PlayStreamedVoice(Actor, Shot, "music", EVoice_Pile);
    Device->PlaySound(Actor, Shot, "music", 100.f, 0.f, FADE_LINEAR, 0);
    Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "music");
    Device->SetVolumeLineValue("Sfx", -3.f, 0, 100.f);
    Device->LastStrAmb->IsPlaying = 1;
    GFakeAudio.Log.clear();

    Device->StopAllSoundsButCinematic();
    // Type 1 and the sounds without an object are killed; no call names type 2, so the menu keeps
    // playing.
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vKillAllSoundObjects type1",
                                                         "SND_fn_vKillAllSoundObjects null" }));
    EXPECT_EQ(Device->VoicesToPlay.Num(), 0) << "queued voices go too";
    EXPECT_EQ(Device->m_oListDelayedSounds.Num() + Device->m_oListRandomFX.Num() + Device->m_oListDelayedMix.Num(), 0);
    EXPECT_EQ(Device->LastStrAmb->IsPlaying, 0);
    // The manager's remembered zone and its flag are reset as well, so they do not describe music
    // that was just stopped.
    EXPECT_EQ(Zik->SND_LastZone, -2);
    EXPECT_EQ(Zik->bCorpsACorps, 0u);

    GFakeAudio.Log.clear();
    // The plain stop of everything makes no exception: both types are killed, the menu's included.
    Device->StopSounds("aLL");
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vKillAllSoundObjects").size(), 2u);
}

TEST_F(HuralStopTest, StopSoundStopsTheRequestsOfThatSound)
{
    USound* const Other = SoundNamed("Other", 8);
    Device->StopSound(Shot, 0.f, FADE_LINEAR);
    EXPECT_TRUE(GFakeAudio.Calls("HM_fn_vStopSoundRequest").empty()) << "never played: not resolved";
    // The three plays get ids 1, 2 and 3; Shot has 1 and 3, the latter without an actor.
    Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1);
    Device->PlaySound(Actor, Other, "music", 0.f, 0.f, FADE_LINEAR, 1);
    Device->PlaySound(nullptr, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1);
    Device->StopSound(Shot, 2.f, FADE_LOG);
    // Each stop carries the request's id, then the fade time and its curve. Id 2 belongs to the
    // other sound and is left alone.
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vStopSoundRequest"),
              (std::vector<std::string>{ "HM_fn_vStopSoundRequest 1 2 1", "HM_fn_vStopSoundRequest 3 2 1" }));
}

TEST_F(HuralStopTest, RandomRepeatsDrawTheirIntervalAndStopOnce)
{
    appRandInit(3);
    // An unknown channel name does not fail: the record falls back to slot 0.
    void* const Handle = Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "nowhere");
    ASSERT_NE(Handle, nullptr);
    ASSERT_EQ(Device->m_oListRandomFX.Num(), 1);
    const URandomFX* const Effect = Device->m_oListRandomFX(0);
    // Delays come in as milliseconds and are kept as seconds, so 1000 to 3000 becomes 1 to 3, and
    // the first interval is drawn within that range.
    EXPECT_FLOAT_EQ(Effect->m_fDelayMin, 1.f);
    EXPECT_FLOAT_EQ(Effect->m_fDelayMax, 3.f);
    EXPECT_GE(Effect->m_fDelay, 1.f);
    EXPECT_LE(Effect->m_fDelay, 3.f);
    // A last play at time 0 makes the repeat due at once when the clock is already past its
    // interval.
    EXPECT_EQ(Effect->m_fLastPlayTime, 0.0);
    EXPECT_EQ(Effect->m_iSlot, 0);
    Device->StopRandomFX(Handle);
    EXPECT_EQ(Device->m_oListRandomFX.Num(), 0);
    Device->StopRandomFX(Handle);                       // already gone: ignored
    Device->StopRandomFX(nullptr);
}

// A handle whose record the actor's death freed stops nothing more, even
// when the next repeat's record takes the freed one's place.
TEST_F(HuralStopTest, AStaleRepeatHandleLeavesTheNextRepeatPlaying)
{
    AHuralTestSpeaker* const Other = NewObject<AHuralTestSpeaker>();
    // Whether the allocator hands out the freed address again is up to it, so several rounds give
    // the reuse a chance to happen.
    for (INT Round = 0; Round < 8; Round++)
    {
        void* const Stale = Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "music");
        Device->ActorDied(Actor);
        ASSERT_EQ(Device->m_oListRandomFX.Num(), 0);
        void* const Next = Device->AddRandomFX(Other, Shot, 1000.f, 3000.f, "music");
        // The handle has to identify the record by more than its address, or this would stop the
        // other actor's repeat.
        Device->StopRandomFX(Stale);
        ASSERT_EQ(Device->m_oListRandomFX.Num(), 1) << "round " << Round;
        EXPECT_NE(Next, Stale);
        Device->StopRandomFX(Next);
        EXPECT_EQ(Device->m_oListRandomFX.Num(), 0);
    }
}

// Without an audio engine nothing plays, so a death leaves no snapshot to free.
TEST_F(HuralStopTest, DeathsWithoutTheAudioEngineLeaveNoSnapshots)
{
    // The flag is class-wide, so it is switched back before the check to leave the device as the
    // fixture made it.
    UHuralAudioSubsystem::m_bInitialized = 0;
    for (INT i = 0; i < 3; i++)
        Device->ActorDied(Actor);
    UHuralAudioSubsystem::m_bInitialized = 1;
    EXPECT_EQ(Device->m_oDeletedActorsParams.Num(), 0);
}

TEST_F(HuralStopTest, ADestroyedActorLeavesASnapshotAndTakesItsRecordsAlong)
{
    AHuralTestSpeaker* const Other = NewObject<AHuralTestSpeaker>();
    Actor->Location = FVector(1, 2, 3);
    Actor->ActorSoundVol = -4.f;
    Actor->ActorPolyphonie = 2;
    // Two records of the same actor lie side by side: a removal loop that moves on after deleting
    // one would skip the second.
    Device->AddRandomFX(Actor, Shot, 10.f, 20.f, "music");
    Device->AddRandomFX(Actor, Shot, 10.f, 20.f, "music");
    Device->AddRandomFX(Other, Shot, 10.f, 20.f, "music");
    // The 500 ms duration queues a return mix, and that record names the actor, so it must not
    // outlive it.
    Device->ChangeActorSoundVolume(Actor, -3.f, "music", 0.f, FADE_LINEAR, 500.f);
    Device->ChangeActorSoundVolume(Other, -3.f, "music", 0.f, FADE_LINEAR, 500.f);
    Device->AddActorSwitch(Actor, 1, 2);
    GFakeAudio.Log.clear();

    Device->ActorDied(Actor);
    ASSERT_EQ(Device->m_oDeletedActorsParams.Num(), 1);
    const UDeletedActorParams& Snapshot = *Device->m_oDeletedActorsParams(0);
    // The snapshot keeps the actor's address as a number, for comparison only; the position and
    // volumes are copied because the actor cannot be asked later.
    EXPECT_EQ(Snapshot.Actor, (PTRINT)Actor);
    EXPECT_EQ(Snapshot.Location, FVector(1, 2, 3));
    EXPECT_EQ(Snapshot.ActorSoundVol, -4.f);
    EXPECT_EQ(Snapshot.ActorPolyphonie, 2);
    // One kill for each of the two channels.
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vKillSoundObject").size(), 2u);
    ASSERT_EQ(Device->m_oListRandomFX.Num(), 1) << "both neighbours in the list go";
    EXPECT_EQ(Device->m_oListRandomFX(0)->m_poActor, Other);
    ASSERT_EQ(Device->m_oListDelayedMix.Num(), 1) << "its queued mix goes";
    EXPECT_EQ(Device->m_oListDelayedMix(0)->m_poActor, Other);
    EXPECT_EQ(UHuralAudioSubsystem::CSwitches::m_paActorSwitches->Find(Actor), nullptr);

    // A play on the snapshot uses its base volume and polyphony.
    Device->PlaySoundOnDestroyedActor(Device->m_oDeletedActorsParams(0), Shot, "music", 0.f, FADE_LINEAR);
    EXPECT_EQ(GFakeAudio.Requests.back().Object, (void*)Actor);
    // The space after the name keeps calls to HM_fn_vChangeVolumeSoundObjectType out of the count.
    EXPECT_EQ(GFakeAudio.Calls("HM_fn_vChangeVolumeSoundObject ").size(), 2u);
    EXPECT_EQ(Device->ActorsPolyphonie.FindRef(Actor).Num(), 1);
}

// While a level loads, the loading thread stops every sound as its stage
// starts, as the main thread plays and unloads the map's sounds: both free
// the same pending records, each of which goes once.
TEST_F(HuralStopTest, TheLoadingThreadsStopsAndTheMapsUnloadFreeEachPendingRecordOnce)
{
    constexpr int Rounds = 5000;
    // Holds the second thread back until the main loop is about to run, so that the two loops
    // overlap.
    std::atomic<bool> bGo{ false };
    std::thread Loading([&] {
        while (!bGo)
            std::this_thread::yield();
        for (int i = 0; i < Rounds; i++)
            Device->StopSounds("All");
    });
    bGo = true;
    for (int i = 0; i < Rounds; i++)
    {
        Device->PlaySound(Actor, Shot, "music", 100.f, 0.f, FADE_LINEAR, 1);
        Device->AddRandomFX(Actor, Shot, 1000.f, 3000.f, "music");
        // Each round stops after it adds, and the other thread only removes, so both lists end
        // empty however the threads interleave.
        Device->StopAllSoundsButCinematic();
    }
    // The lists are read only after the other thread has finished.
    Loading.join();
    EXPECT_EQ(Device->m_oListDelayedSounds.Num() + Device->m_oListRandomFX.Num(), 0);
}
