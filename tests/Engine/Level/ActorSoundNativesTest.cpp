// Sound natives: the music manager's fight themes and their guard, and the
// slot defaults the audio subsystem receives.
#include "LevelTestSupport.h"
#include "NativeCalls.h"
#include "RecordingSoundSet.h"

class ULevelSoundAudio : public UAudioSubsystem
{
    DECLARE_CLASS(ULevelSoundAudio, UAudioSubsystem, 0, Engine)
    ULevelSoundAudio() {}
    void StaticConstructor() {}
    static inline std::vector<std::string> Calls;
    void SetLastFightTime(DOUBLE, INT bIsAmbush) override { Calls.push_back(bIsAmbush ? "Fight ambush" : "Fight"); }
    void PauseSoundActor(AActor*, FString Slot) override { Calls.push_back(std::string("Pause ") + *Slot); }
    static inline std::vector<AActor*> Stopped;
    void StopSoundActor(AActor* Actor, FString Slot) override
    {
        Calls.push_back(std::string("Stop ") + *Slot);
        Stopped.push_back(Actor);
    }
};
IMPLEMENT_CLASS(ULevelSoundAudio)

class ULevelSoundEngine : public UEngine
{
    DECLARE_CLASS(ULevelSoundEngine, UEngine, 0, Engine)
    ULevelSoundEngine() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ULevelSoundEngine)

class ActorSoundNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Sounds = NewObject<URecordingSoundSet>();
        Engine = (UEngine*)UObject::StaticConstructObject(ULevelSoundEngine::StaticClass(),
                                                          UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Engine->Audio = (UAudioSubsystem*)UObject::StaticConstructObject(
            ULevelSoundAudio::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Level->Engine = Engine;
        ULevelSoundAudio::Calls.clear();
        ULevelSoundAudio::Stopped.clear();
        Manager = (AZikManager*)Level->SpawnActor(AZikManager::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                  FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
        MakeDriver(ALevelTestActor::StaticClass());
    }
    void TearDown() override
    {
        // The engine and its audio are unhooked first, so the base teardown runs on a level that
        // no longer leads to the recorder.
        Level->Engine = nullptr;
        Engine->Audio = nullptr;
        LevelWorld::TearDown();
    }
    URecordingSoundSet* Sounds = nullptr;
    UEngine*        Engine = nullptr;
    AZikManager*    Manager = nullptr;
};

TEST_F(ActorSoundNatives, ShootingTwicePlaysOneThemeAndTimesBoth)
{
    ASSERT_TRUE(Manager);
    Manager->SoundSet = Sounds;
    // Two different numbers let Played tell which theme was chosen: 3 for the first fight, 7 for
    // later ones.
    Manager->SND_FirstFight_Theme = 3;
    Manager->SND_Fight_Theme = 7;
    Call(Manager, &AZikManager::execSND_NPC_Shoot, [](FScriptAssembler& A) { A.False(); });
    // The fight is already on, so this shot adds no theme, yet it still reports its time, with the
    // ambush flag taken from the script argument.
    Call(Manager, &AZikManager::execSND_NPC_Shoot, [](FScriptAssembler& A) { A.True(); });
    EXPECT_EQ(Sounds->Played, std::vector<INT>{ 3 });
    EXPECT_EQ(ULevelSoundAudio::Calls, (std::vector<std::string>{ "Fight", "Fight ambush" }));

    // After the fight ends, the next one plays the ordinary theme.
    Manager->bIsFight = 0;
    Call(Manager, &AZikManager::execSND_NPC_Shoot, [](FScriptAssembler& A) { A.False(); });
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ 3, 7 }));
    Manager->SoundSet = nullptr;
}

TEST_F(ActorSoundNatives, HandToHandSilencesShootingAndSlotsDefaultToAll)
{
    // The flag stops the native before it reports a fight time, so even "Fight" is missing from
    // Calls.
    Manager->bCorpsACorps = 1;
    Call(Manager, &AZikManager::execSND_NPC_Shoot, [](FScriptAssembler& A) { A.False(); });
    EXPECT_TRUE(ULevelSoundAudio::Calls.empty());
    AActor* const A = Spawn();
    // The slot argument is left out of the script here, and the native fills in "All".
    Call(A, &AActor::execSoundPause, [](FScriptAssembler& S) { S.Nothing(); });
    EXPECT_EQ(ULevelSoundAudio::Calls, std::vector<std::string>{ "Pause All" });
}

// Destroying an actor stops every sound it plays, once, before it goes.
TEST_F(ActorSoundNatives, DestroyingAnActorStopsAllItsSoundsOnce)
{
    AActor* const A = Spawn();
    ASSERT_EQ(Level->DestroyActor(A), 1);
    // Destroying the same actor again still answers 1, but must not add a second "Stop All".
    EXPECT_EQ(Level->DestroyActor(A), 1);
    EXPECT_EQ(ULevelSoundAudio::Calls, std::vector<std::string>{ "Stop All" });
    EXPECT_EQ(ULevelSoundAudio::Stopped, std::vector<AActor*>{ A });
}
