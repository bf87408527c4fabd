// The per-frame update on the virtual clock: delayed plays and mixes wait
// out pauses, queued voices start in turn, random repeats fire, snapshots
// and objects go once idle, and the audio engine synchronises last.
#include "HuralAudioTestSupport.h"

#include "os/os.h"
#include "os/os_test.h"

// The fixture replaces the system clock with one the tests move by hand, so delays and pauses can
// be checked to the frame without waiting. RunFor advances that clock and calls Update in small
// steps, then returns how many requests were sent meanwhile. Tests end a sound by clearing
// bPlaying on its request; the device notices at a following update.
class HuralUpdateTest : public HuralPlayingTest
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up so that times the device takes during its start are already
        // on the virtual clock; the tear-down undoes this in reverse.
        OSTestSetVirtualClock(1, 0);
        HuralPlayingTest::SetUp();
    }

    void TearDown() override
    {
        HuralPlayingTest::TearDown();
        OSTestSetVirtualClock(0, 0);
    }

    // Converts seconds into the clock's ticks.
    static void Advance(double Seconds) { OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK)); }

    // Frames of Step seconds until Seconds have passed; the sends seen meanwhile.
    size_t RunFor(double Seconds, double Step = 0.05)
    {
        const size_t Before = GFakeAudio.Requests.size();
        // The small margin absorbs rounding: sums of 0.05 can end just below the target and would
        // add a frame. RunFor(0.1) is two frames.
        for (double T = 0; T < Seconds - 1e-9; T += Step)
        {
            // The clock moves first, so that Update sees the frame's time as already passed.
            Advance(Step);
            Device->Update(Step);
        }
        return GFakeAudio.Requests.size() - Before;
    }
};

TEST_F(HuralUpdateTest, ADelayedPlayWaitsOutItsChannelsPause)
{
    Device->PlaySound(Actor, Shot, "music", 500.f, 0.f, FADE_LINEAR, 1);
    EXPECT_EQ(RunFor(0.1), 0u);
    Device->PauseSound("music");
    EXPECT_EQ(RunFor(2.0), 0u);
    Device->ResumeSound("music");
    // Only unpaused time counts: 0.1 s before the pause and 0.35 s after it make 0.45 s of the 0.5
    // s delay. The next 0.1 s crosses it.
    EXPECT_EQ(RunFor(0.35), 0u) << "2.45 s after the play";
    EXPECT_EQ(RunFor(0.1), 1u) << "fires at 2.5 s";
    EXPECT_EQ(Device->m_oListDelayedSounds.Num(), 0);
    EXPECT_EQ(GFakeAudio.Log.back(), "SND_fn_vSynchroSound");

    // A slot that differs only in case takes channel 0's pause state here.
    Device->PlaySound(Actor, Shot, "VOICE", 100.f, 0.f, FADE_LINEAR, 1);
    Device->PauseSound("voice");
    EXPECT_EQ(RunFor(0.2), 1u);
    Device->ResumeSound("voice");
}

TEST_F(HuralUpdateTest, QueuedVoicesStartOneAfterTheOtherWithoutFade)
{
    Device->PlayStreamedVoice(Actor, Shot, "voice", EVoice_Pile);
    Device->PlayStreamedVoice(Actor, Shot, "voice", EVoice_Pile);
    Device->PlayStreamedVoice(nullptr, Shot, "voice", EVoice_Pile);
    // The first voice started when it was played, so the two queued ones send nothing until it
    // ends.
    EXPECT_EQ(RunFor(0.1), 0u);
    GFakeAudio.Requests.back().bPlaying = false;
    EXPECT_EQ(RunFor(0.1), 1u);
    EXPECT_EQ(Device->VoicesToPlay.Num(), 1);
    EXPECT_EQ(GFakeAudio.Requests.back().Fade, 0.f);
    GFakeAudio.Requests.back().bPlaying = false;
    EXPECT_EQ(RunFor(0.1), 1u);
    EXPECT_EQ(GFakeAudio.Requests.back().Object, (void*)~(PTRINT)0) << "the voice without an actor";
    EXPECT_EQ(Device->LastVoice->IsPlaying, 1);
    GFakeAudio.Requests.back().bPlaying = false;
    // With the queue empty, this update finds the last voice ended and clears the playing state.
    RunFor(0.1);
    EXPECT_EQ(Device->LastVoice->IsPlaying, 0);
}

TEST_F(HuralUpdateTest, ADestroyedActorsDelayedPlayFiresOnItsSnapshotWhichThenGoes)
{
    // Not stoppable, so the play survives its actor's death and goes on counting.
    Device->PlaySound(Actor, Shot, "music", 200.f, 0.f, FADE_LINEAR, 0);
    Device->ActorDied(Actor);
    RunFor(0.1);
    EXPECT_EQ(Device->m_oDeletedActorsParams.Num(), 1) << "a play of it still waits";
    // 0.25 s have now passed, more than the 200 ms delay; the send still carries the dead actor's
    // address as its object.
    EXPECT_EQ(RunFor(0.15), 1u);
    EXPECT_EQ(GFakeAudio.Requests.back().Object, (void*)Actor);
    RunFor(0.1);
    EXPECT_EQ(Device->m_oDeletedActorsParams.Num(), 1) << "a sound plays on it";
    // Once its sound ends and no delayed play refers to it, the snapshot has no user left and
    // goes.
    GFakeAudio.Requests.back().bPlaying = false;
    RunFor(0.1);
    EXPECT_EQ(Device->m_oDeletedActorsParams.Num(), 0);
}

TEST_F(HuralUpdateTest, MixesWaitOutTheGlobalPauseAndFireOnce)
{
    Device->SetVolumeLineValue("Sfx", -10.f, 0, 300.f);
    Device->PauseSound("All");
    RunFor(1.0);
    Device->ResumeSound("All");
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundVolumeLine").size(), 0u);
    // The paused second does not count, so 0.25 s of the 0.3 s delay have passed; another 0.1 s
    // sets the line.
    RunFor(0.25);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundVolumeLine").size(), 0u);
    RunFor(0.1);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vSetSoundVolumeLine"),
              (std::vector<std::string>{ "SND_fn_vSetSoundVolumeLine line1 -10" }));
    EXPECT_EQ(Device->m_oListDelayedMix.Num(), 0);
}

TEST_F(HuralUpdateTest, RandomRepeatsFireAtOnceThenAtTheirInterval)
{
    Advance(5.0);               // its last play counts as at time 0: long before now
    // Equal bounds leave nothing to chance: the interval is exactly one second.
    Device->AddRandomFX(Actor, Shot, 1000.f, 1000.f, "voice");
    EXPECT_EQ(RunFor(0.1), 1u);
    // The first play came within the first 0.1 s, so 0.95 s in the next is not yet due; it falls
    // in the 0.15 s that follow.
    EXPECT_EQ(RunFor(0.85), 0u);
    EXPECT_EQ(RunFor(0.15), 1u);
    Device->PauseSound("voice");
    EXPECT_EQ(RunFor(1.5), 0u);
    Device->ResumeSound("voice");
    EXPECT_EQ(RunFor(0.05), 1u) << "its interval passed during the pause";
}

TEST_F(HuralUpdateTest, IdleObjectsAndEndedRequestsAreDropped)
{
    Device->PlaySoundOnPosition(FVector(1, 2, 3), Shot, "music", 0.f, FADE_LINEAR, 0.f);
    Device->PlaySoundOnPosition(FVector(1, 2, 3), Shot, "music", 0.f, FADE_LINEAR, 5000.f);
    FParticleHandle Particle = {};
    Device->PlaySoundOnParticle(&Particle, Shot, "voice", 0.f, FADE_LINEAR);
    // Ends every request sent so far, so that the next update may drop what they were attached to.
    for (FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        Request.bPlaying = false;
    RunFor(0.05);
    EXPECT_EQ(Device->m_oSoundPositions.Num(), 1) << "a delayed play waits at that position";
    EXPECT_EQ(Device->m_oSoundParticles.Num(), 0);
    EXPECT_EQ(Device->ChannelsPolyphonie.FindRef("music").Num(), 0);
    EXPECT_EQ(Device->RequestIds.Num(), 0);

    // Makes the waiting play due at the next frame instead of after five seconds.
    Device->m_oListDelayedPosSounds(0)->m_fDelay = 0.f;
    RunFor(0.05);
    EXPECT_EQ(Device->m_oSoundPositions.Num(), 1) << "now playing on it";
    GFakeAudio.Requests.back().bPlaying = false;
    RunFor(0.05);
    EXPECT_EQ(Device->m_oSoundPositions.Num(), 0);
}

// A request whose end is told after the frame's bookkeeping is freed by the
// frame's synchro, and the next send may take its address: the channel it
// played on still counts it full only while a sound of its own plays there.
TEST_F(HuralUpdateTest, AFreedRequestsAddressTakenByASoundOnAnotherChannelLeavesItsOldChannelFree)
{
    // One sound fills the "voice" channel, so any stale entry shows up as a refused play.
    Device->m_aChannels(1).m_iPolyphonie = 1;
    GFakeAudio.bFreeAtSynchro = true;
    ASSERT_GT(Device->PlaySound(Actor, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1), 0);
    void* const First = GFakeAudio.Requests.back().Handle;
    // A full channel answers 0, not an error or an id.
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1), 0) << "the voices' channel is full";
    // The end is reported during the synchro, which Update runs last, so this frame's bookkeeping
    // still counts the request as playing.
    GFakeAudio.EndAtSynchro.push_back(First);
    RunFor(0.05);
    ASSERT_GT(Device->PlaySound(Actor, Shot, "music", 0.f, 0.f, FADE_LINEAR, 1), 0);
    // The scenario depends on the address being reused, so the test stops here if it is not.
    ASSERT_EQ(GFakeAudio.Requests.back().Handle, First) << "the music takes the freed address";
    // Counting by address alone would take the music for the old voice and refuse this play.
    EXPECT_GT(Device->PlaySound(Actor, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1), 0) << "nothing plays on the voices' channel";
    EXPECT_EQ(Device->PlaySound(Actor, Shot, "voice", 0.f, 0.f, FADE_LINEAR, 1), 0) << "and now its own sound does";
}

TEST_F(HuralUpdateTest, NothingHappensBeforeTheStartAndSynchroSoundSynchronises)
{
    GFakeAudio.Log.clear();
    Device->SynchroSound();
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vSynchro", "SND_fn_vSynchroSound" }));
    // With the flag off, both calls must return before they reach the audio engine.
    UHuralAudioSubsystem::m_bInitialized = 0;
    GFakeAudio.Log.clear();
    Device->Update(0.f);
    Device->SynchroSound();
    EXPECT_TRUE(GFakeAudio.Log.empty());
    // Restores the class-wide flag, so that the tear-down finds the device as started.
    UHuralAudioSubsystem::m_bInitialized = 1;
}
