// What the device answers the audio engine: object and listener positions,
// speeds and axes, roll-offs and obstruction, for each kind of sound object.
#include "HuralAudioTestSupport.h"

#include <cmath>

namespace
{
    void* const NoActor = (void*)~(PTRINT)0;

    ::testing::AssertionResult Near(const _SND_tdstVectorFloat& V, FLOAT X, FLOAT Y, FLOAT Z)
    {
        if (std::fabs(V.x - X) < 1e-4f && std::fabs(V.y - Y) < 1e-4f && std::fabs(V.z - Z) < 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << V.x << ", " << V.y << ", " << V.z << ")";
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
    Device->m_oSoundPositions.AddItem(&Where);
    UHuralAudioSubsystem::GetActorPos(&Where, &Out);
    EXPECT_TRUE(Near(Out, -4.f, 0.1f, 0.f));
    Out = { 9.f, 9.f, 9.f };
    UHuralAudioSubsystem::GetActorSpeed(&Where, &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
    Device->m_oSoundPositions.Empty();
}

TEST_F(HuralCallbacksTest, DestroyedActorsKeepTheirSnapshot)
{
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
    UHuralAudioSubsystem::GetActorSpeed(NoActor, &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
}

TEST_F(HuralCallbacksTest, RolloffPresetsAndTheActorsOwnDistances)
{
    _SND_tdstRollOffParam Out = { -5.f, -5.f, -5.f, -5.f };
    FVector Where(0.f, 0.f, 0.f);
    Device->m_oSoundPositions.AddItem(&Where);
    for (void* const Object : { (void*)Actor, (void*)&Where, (void*)nullptr })
    {
        EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType2(Object, &Out), 1);
        EXPECT_FLOAT_EQ(Out.fDistSatur, 10.f);
        EXPECT_FLOAT_EQ(Out.fDistInaudible, 40.f);
    }
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType2(NoActor, &Out), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorRolloff(Actor, &Out, 5), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(&Where, &Out), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetRolloffForType0(nullptr, &Out), 0);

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
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 1.f, 0.f, 0.f)) << "no listener yet";
    UHuralAudioSubsystem::GetMicroTangeant(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f));

    Device->SetViewport(ListenerLookingThrough(Actor));
    UHuralAudioSubsystem::GetMicroPos((void*)0x999, &Out);
    EXPECT_TRUE(Near(Out, 1.f, -2.5f, 0.5f)) << "an unknown microphone is viewport 0's";
    UHuralAudioSubsystem::GetMicroSpeed(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 1.f, 0.f, 0.f));
    UHuralAudioSubsystem::GetMicroTangeant(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f));

    Actor->Rotation = FRotator(0, 16384, 0);
    UHuralAudioSubsystem::GetMicroNormal(Device->m_lMicroIds[0], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 1.f, 0.f)) << "a quarter turn of yaw";

    AHuralTestSpeaker* const Other = NewObject<AHuralTestSpeaker>();
    Other->Location = FVector(0.f, 0.f, 1000.f);
    Device->SetViewport(ListenerLookingThrough(Other), 1);
    UHuralAudioSubsystem::GetMicroPos(Device->m_lMicroIds[1], &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 10.f));
}

TEST_F(HuralCallbacksTest, NoSoundIsOccludedOrObstructed)
{
    _SND_tdstOccObstParam Out;
    Out.ulNbPath = 2;
    Out.stObstructionParam.fObstructionFactor = 0.5f;
    EXPECT_EQ(UHuralAudioSubsystem::GetObstuction(Actor, &Out), 0);
    EXPECT_EQ(Out.ulNbPath, 0u);
    EXPECT_FLOAT_EQ(Out.stObstructionParam.fObstructionFactor, 0.f);
}

TEST_F(HuralCallbacksTest, SoundDurationsResolveTheEventOnceAndAreKept)
{
    USound* const Sound = NewObject<USound>();
    EXPECT_FLOAT_EQ(Sound->Duration, -1.f);
    EXPECT_EQ(Sound->EventHandle, nullptr);
    Sound->EventId = 77;
    GFakeAudio.EventLengths[77] = 2.5f;
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 2.5f);
    EXPECT_FLOAT_EQ(Sound->GetDuration(), 2.5f);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_hGetSoundEventHandleFromEditorId").size(), 1u);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_fGetLengthSoundEvent").size(), 1u) << "a known duration is not asked again";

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
    GFakeAudio.Log.clear();

    delete Emitter;
    EXPECT_EQ(Device->m_oSoundParticles(0)->ParticleEmitter, nullptr);
    EXPECT_EQ(Device->m_oSoundParticles(1)->ParticleEmitter, Kept);
    EXPECT_FALSE(GFakeAudio.Calls("HM_fn_vKillSoundObject").empty());
    _SND_tdstVectorFloat Out = { 7.f, 7.f, 7.f };
    UHuralAudioSubsystem::GetActorPos(Device->m_oSoundParticles(0), &Out);
    EXPECT_TRUE(Near(Out, 0.f, 0.f, 0.f));
}
