// What the device answers the audio engine: object and listener positions,
// speeds and axes, roll-offs and obstruction, for each kind of sound object.
#include "HuralAudioTestSupport.h"

#include <cmath>
#include <thread>

namespace
{
    // All bits set stands for a sound without an actor. It is not the same as a null object: the
    // type 2 roll-off answers for null but not for this.
    void* const NoActor = (void*)~(PTRINT)0;

    ::testing::AssertionResult Near(const _SND_tdstVectorFloat& V, FLOAT X, FLOAT Y, FLOAT Z)
    {
        // The tolerance is in metres, a tenth of a millimetre. A NaN fails every comparison here
        // and so counts as a difference.
        if (std::fabs(V.x - X) < 1e-4f && std::fabs(V.y - Y) < 1e-4f && std::fabs(V.z - Z) < 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << V.x << ", " << V.y << ", " << V.z << ")";
    }

    // What the audio engine hears of the listeners when the loading
    // screen's thread synchronises it.
    struct FHeard
    {
        _SND_tdstVectorFloat Pos0, Normal0, Tangent0, Pos1, NoActorPos;
        INT NoActorSwitch;
    };

    // The thread only collects answers and the test checks them afterwards. Joining before the
    // return is what makes Heard, filled through a reference, complete and free of races.
    FHeard HeardOnAnotherThread(UHuralAudioSubsystem* Device)
    {
        FHeard Heard = {};
        // Starting from 7s tells a call that left the value alone from one that answered zeros.
        Heard.NoActorPos = { 7.f, 7.f, 7.f };
        std::thread Loading([&] {
            UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[0], &Heard.Pos0);
            UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Heard.Normal0);
            UHuralAudioSubsystem::GetMicroTangeant(Device->m_lMicroIds[0], &Heard.Tangent0);
            UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[1], &Heard.Pos1);
            UHuralAudioSubsystem::GetActorPos(NoActor, &Heard.NoActorPos);
            Heard.NoActorSwitch = UHuralAudioSubsystem::GetActorSwitch(NoActor, 1);
        });
        Loading.join();
        return Heard;
    }
}

class HuralCallbacksTest : public HuralAudioTest
{
protected:
    void SetUp() override
    {
        HuralAudioTest::SetUp();
        Start();
        Actor = NewObject<AHuralTestSpeaker>();
        // World units are centimetres and the audio engine's are metres, so this place must be
        // heard at (1, -2.5, 0.5) and the speed below as 3 metres a second.
        Actor->Location = FVector(100.f, -250.f, 50.f);
        Actor->Velocity = FVector(300.f, 0.f, 0.f);
    }
    AHuralTestSpeaker* Actor = nullptr;
};

TEST_F(HuralCallbacksTest, ActorsPositionsAndSpeedsReachTheAudioEngineInMetres)
{
    _SND_tdstVectorFloat Out = {};
    UHuralAudioSubsystem::GetActorPos(Actor, &Out);
    EXPECT_TRUE(Near(Out, 1.f, -2.5f, 0.5f));
    UHuralAudioSubsystem::GetActorSpeed(Actor, &Out);
    EXPECT_TRUE(Near(Out, 3.f, 0.f, 0.f));

    FVector Where(-400.f, 10.f, 0.f);
    // A bare position reaches the callbacks as an untyped pointer, just like an actor. Being in
    // this list is what tells them apart, so it must be added before the first question.
    Device->m_oSoundPositions.AddItem(&Where);
    UHuralAudioSubsystem::GetActorPos(&Where, &Out);
    EXPECT_TRUE(Near(Out, -4.f, 0.1f, 0.f));
    // Filled with 9s to prove that the zero speed of a fixed position is really written.
    Out = { 9.f, 9.f, 9.f };
    UHuralAudioSubsystem::GetActorSpeed(&Where, &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
    // The list holds the address of a local variable and must let go of it before the test
    // returns.
    Device->m_oSoundPositions.Empty();
}

TEST_F(HuralCallbacksTest, DestroyedActorsKeepTheirSnapshot)
{
    // Snapshots are found by the actor's old address, held as a number. The actor itself still
    // exists here at another place, so an answer of 7 metres up shows that the snapshot goes first
    // and the actor is not read.
    UDeletedActorParams Snapshot = { (PTRINT)Actor, FVector(0.f, 0.f, 700.f), FVector(0.f, -100.f, 0.f), 1,
                                     5.f, 6.f, 7.f, 8.f };
    Device->m_oDeletedActorsParams.AddItem(&Snapshot);
    _SND_tdstVectorFloat Out = {};
    UHuralAudioSubsystem::GetActorPos(Actor, &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 7.f));
    UHuralAudioSubsystem::GetActorSpeed(Actor, &Out);
    EXPECT_TRUE(Near(Out, 0.f, -1.f, 0.f));
    _SND_tdstRollOffParam Rolloff = {};
    EXPECT_EQ(UHuralAudioSubsystem::GetActorRolloff(Actor, &Rolloff, 0), 1);
    EXPECT_FLOAT_EQ(Rolloff.fDistInaudible, 8.f);
    // The roll-off distances are still in the snapshot, but without this flag they must not be
    // used.
    Snapshot.bHadRolloff = 0;
    EXPECT_EQ(UHuralAudioSubsystem::GetActorRolloff(Actor, &Rolloff, 0), 0);
    Device->m_oDeletedActorsParams.Empty();
}

TEST_F(HuralCallbacksTest, SoundWithoutActorFollowsViewportZerosViewTarget)
{
    _SND_tdstVectorFloat Out = { 7.f, 7.f, 7.f };
    UHuralAudioSubsystem::GetActorPos(NoActor, &Out);
    EXPECT_TRUE(Near(Out, 7.f, 7.f, 7.f)) << "no viewport yet: the audio engine's value stays";

    Device->SetViewport(ListenerLookingThrough(Actor));
    UHuralAudioSubsystem::GetActorPos(NoActor, &Out);
    EXPECT_TRUE(Near(Out, 1.f, -2.5f, 0.5f));
    // The actor moves at 3 metres a second, yet a sound without an actor takes only its position
    // from the view target and never its speed.
    UHuralAudioSubsystem::GetActorSpeed(NoActor, &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
}

TEST_F(HuralCallbacksTest, RolloffPresetsAndTheActorsOwnDistances)
{
    _SND_tdstRollOffParam Out = { -5.f, -5.f, -5.f, -5.f };
    FVector Where(0.f, 0.f, 0.f);
    Device->m_oSoundPositions.AddItem(&Where);
    // The preset distances do not depend on the object, so an actor, a bare position and null all
    // get 10 and 40.
    for (void* const Object : { (void*)Actor, (void*)&Where, (void*)nullptr })
    {
        EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType2(Object, &Out), 1);
        EXPECT_FLOAT_EQ(Out.fDistSatur, 10.f);
        EXPECT_FLOAT_EQ(Out.fDistInaudible, 40.f);
    }
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType2(NoActor, &Out), 0);
    // 5 names no preset, and the answer is 0 even for a valid actor.
    EXPECT_EQ(UHuralAudioSubsystem::GetActorRolloff(Actor, &Out, 5), 0);
    // Type 0 reads the distances from the actor itself, so a position and a null object have none
    // to give.
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(&Where, &Out), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(nullptr, &Out), 0);

    // The presets above have filled Out. Setting it back shows that a refused call leaves the
    // distances untouched.
    Out = { -5.f, -5.f, -5.f, -5.f };
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(Actor, &Out), 0) << "no bHadRolloff";
    EXPECT_FLOAT_EQ(Out.fDistSatur, -5.f);
    Actor->bHadRolloff = 1;
    Actor->DistSaturation = 2.f;
    Actor->DistInaudible = 30.f;
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(Actor, &Out), 1);
    EXPECT_FLOAT_EQ(Out.fDistSatur, 2.f);
    EXPECT_FLOAT_EQ(Out.fDistInaudible, 30.f);
    Device->m_oSoundPositions.Empty();
}

TEST_F(HuralCallbacksTest, CallbacksAnswerNothingBeforeTheStart)
{
    // Cleared by hand, with the device still there, to show that the flag alone decides. The
    // answers differ by callback: an actor's position is left as it was, a roll-off returns 0 and
    // a microphone's position is written as zeros.
    UHuralAudioSubsystem::m_bInitialized = 0;
    _SND_tdstVectorFloat Out = { 7.f, 7.f, 7.f };
    UHuralAudioSubsystem::GetActorPos(Actor, &Out);
    EXPECT_TRUE(Near(Out, 7.f, 7.f, 7.f));
    _SND_tdstRollOffParam Rolloff = {};
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType1(Actor, &Rolloff), 0);
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
}

TEST_F(HuralCallbacksTest, MicrophonesFollowTheirViewportsViewTarget)
{
    _SND_tdstVectorFloat Out = {};
    // Without a listener the axes still have to be unit vectors, X ahead and Y to the right, since
    // zeros would give the audio engine no direction.
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 1.f, 0.f, 0.f)) << "no listener yet";
    UHuralAudioSubsystem::GetMicroTangeant(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f));

    Device->SetViewport(ListenerLookingThrough(Actor));
    UHuralAudioSubsystem::GetMicroPos((void*)0x999, &Out);
    EXPECT_TRUE(Near(Out, 1.f, -2.5f, 0.5f)) << "an unknown microphone is viewport 0's";
    // The view target is moving, but the microphone reports no speed.
    UHuralAudioSubsystem::GetMicroSpeed(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 1.f, 0.f, 0.f));
    UHuralAudioSubsystem::GetMicroTangeant(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f));

    // A full turn is 65536 units, so 16384 is 90 degrees and the forward axis goes from X to Y.
    Actor->Rotation = FRotator(0, 16384, 0);
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f)) << "a quarter turn of yaw";

    AHuralTestSpeaker* const Other = NewObject<AHuralTestSpeaker>();
    Other->Location = FVector(0.f, 0.f, 1000.f);
    // The second argument is the viewport, and microphone 1 answers for it: 1000 units up are 10
    // metres.
    Device->SetViewport(ListenerLookingThrough(Other), 1);
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[1], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 10.f));
}

TEST_F(HuralCallbacksTest, NoSoundIsOccludedOrObstructed)
{
    _SND_tdstOccObstParam Out;
    // Set to values other than the expected ones, so the zeros below can come only from the
    // callback.
    Out.ulNbPath = 2;
    Out.stObstructionParam.fObstructionFactor = 0.5f;
    EXPECT_EQ(UHuralAudioSubsystem::GetObstuction(Actor, &Out), 0);
    EXPECT_EQ(Out.ulNbPath, 0u);
    EXPECT_FLOAT_EQ(Out.stObstructionParam.fObstructionFactor, 0.f);
}

TEST_F(HuralCallbacksTest, SoundDurationsResolveTheEventOnceAndAreKept)
{
    USound* const Sound = NewObject<USound>();
    // -1 means the length is not known yet. It is asked for only on the first GetDuration, which
    // also looks up the event's handle.
    EXPECT_FLOAT_EQ(Sound->Duration, -1.f);
    EXPECT_EQ(Sound->EventHandle, nullptr);
    Sound->EventId = 77;
    GFakeAudio.EventLengths[77] = 2.5f;
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 2.5f);
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 2.5f);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_hGetSoundEventHandleFromEditorId").size(), 1u);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_fGetLengthSoundEvent").size(), 1u) << "a known duration is not asked again";

    // The fake has no length for event 78, so -1 stays and is not taken as a result to keep. Each
    // of the two calls asks again, which makes 1 + 2 = 3.
    USound* const Silent = NewObject<USound>();
    Silent->EventId = 78;
    EXPECT_FLOAT_EQ(Silent->GetDuration(), -1.f);
    EXPECT_FLOAT_EQ(Silent->GetDuration(), -1.f);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_fGetLengthSoundEvent").size(), 3u) << "no length: asked again";
}

// The emitter actor deletes its emitters when it goes: a sound on one of
// their particles stops and its position no longer reads the emitter.
TEST_F(HuralCallbacksTest, ASoundOnAParticleLetsGoOfItsEmitterWhenTheEmitterGoes)
{
    USound* const Shot = SoundNamed("Shot", 7);
    USpriteEmitter* const Emitter = NewObject<USpriteEmitter>();
    USpriteEmitter* const Kept = NewObject<USpriteEmitter>();
    FParticleHandle OnGone = {};
    OnGone.ParticleEmitter = Emitter;
    FParticleHandle OnKept = {};
    OnKept.ParticleEmitter = Kept;
    ASSERT_NE(Device->PlaySoundOnParticle(&OnGone, Shot, "voice", 0.f, FADE_LINEAR), 0);
    ASSERT_NE(Device->PlaySoundOnParticle(&OnKept, Shot, "voice", 0.f, FADE_LINEAR), 0);
    ASSERT_EQ(Device->m_oSoundParticles.Num(), 2);
    // Emptied so that the kill found below must come from the emitter's deletion.
    GFakeAudio.Log.clear();

    // Deleting the emitter is the only notice given: no call to the device is made here.
    delete Emitter;
    // Only the pointer to the emitter is cleared. The record stays in the list, because the audio
    // engine may still ask for the position of that object, and then gets zeros.
    EXPECT_EQ(Device->m_oSoundParticles(0)->ParticleEmitter, nullptr);
    EXPECT_EQ(Device->m_oSoundParticles(1)->ParticleEmitter, Kept);
    EXPECT_FALSE(GFakeAudio.Calls("HM_fn_vKillSoundObject").empty());
    _SND_tdstVectorFloat Out = { 7.f, 7.f, 7.f };
    UHuralAudioSubsystem::GetActorPos(Device->m_oSoundParticles(0), &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
}

// While a travel loads, the game thread gives the viewports new players and
// spawns the new level's actors where the old ones were: the loading
// screen's thread hears the listeners as the game thread last read them,
// never through the actors themselves.
TEST_F(HuralCallbacksTest, AnotherThreadHearsTheListenersTheGameThreadLastRead)
{
    UViewport* const First = ListenerLookingThrough(Actor);
    AHuralTestSpeaker* const Second = NewObject<AHuralTestSpeaker>();
    Second->Location = FVector(0.f, 0.f, 1000.f);
    Device->SetViewport(First);
    Device->SetViewport(ListenerLookingThrough(Second), 1);
    // Switches belong to the player's controller, so the value heard for a sound without an actor
    // shows which controller was read.
    Device->AddActorSwitch(First->Actor, 1, 9);
    Actor->Rotation = FRotator(0, 16384, 0);

    FHeard Heard = HeardOnAnotherThread(Device);
    // The viewports are set, but only a read on the game thread fills what other threads hear.
    // Until then they get the answers of a device without listeners.
    EXPECT_TRUE(Near(Heard.Pos0, 0.f, 0.f, 0.f)) << "nothing read on the game thread yet";
    EXPECT_TRUE(Near(Heard.Normal0, 1.f, 0.f, 0.f));
    EXPECT_TRUE(Near(Heard.Tangent0, 0.f, 1.f, 0.f));
    EXPECT_TRUE(Near(Heard.NoActorPos, 7.f, 7.f, 7.f));
    EXPECT_EQ(Heard.NoActorSwitch, 0);

    // The game thread's synchronisation reads the listeners.
    _SND_tdstVectorFloat Out = {};
    // Each microphone is read separately, so both have to be asked for both to be heard elsewhere.
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[0], &Out);
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[1], &Out);

    // Then it replaces viewport 0's player, and the old view target's
    // memory holds another actor.
    AHuralTestSpeaker* const Next = NewObject<AHuralTestSpeaker>();
    Next->Location = FVector(5000.f, 0.f, 0.f);
    // Kept because the viewport is about to forget this controller, whose switches still have to
    // be removed at the end.
    APlayerController* const Old = First->Actor;
    First->Actor = ListenerLookingThrough(Next)->Actor;
    Device->AddActorSwitch(First->Actor, 1, 4);
    // Values no listener should ever have. If the other thread read the actor, it would hear a
    // place 10000 metres off and a view turned upwards instead of the position read before.
    Actor->Location = FVector(-1e6f, -1e6f, -1e6f);
    Actor->Rotation = FRotator(16384, 0, 0);

    Heard = HeardOnAnotherThread(Device);
    EXPECT_TRUE(Near(Heard.Pos0, 1.f, -2.5f, 0.5f));
    EXPECT_TRUE(Near(Heard.Normal0, 0.f, 1.f, 0.f)) << "the quarter turn of yaw it was read with";
    // The same quarter turn takes the right-hand axis from Y to -X.
    EXPECT_TRUE(Near(Heard.Tangent0, -1.f, 0.f, 0.f));
    EXPECT_TRUE(Near(Heard.Pos1, 0.f, 0.f, 10.f));
    EXPECT_TRUE(Near(Heard.NoActorPos, 1.f, -2.5f, 0.5f));
    EXPECT_EQ(Heard.NoActorSwitch, 9) << "the switches of the controller read";

    // The game thread's next read of the new player is what is heard next.
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 50.f, 0.f, 0.f));
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(NoActor, 1), 4);
    Heard = HeardOnAnotherThread(Device);
    EXPECT_TRUE(Near(Heard.Pos0, 50.f, 0.f, 0.f));
    EXPECT_TRUE(Near(Heard.NoActorPos, 50.f, 0.f, 0.f));
    EXPECT_EQ(Heard.NoActorSwitch, 4);
    // Both controllers were given a switch, so both are cleared from the device.
    Device->RemoveActorSwitches(Old);
    Device->RemoveActorSwitches(First->Actor);
}
