// The AI pattern's natives: formatted strings, the waits for a goal, for the
// tutorial's result and for the dialogue sound, talking, and the polls'
// registration under their numbers.
#include "LevelTestSupport.h"
#include "NativeCalls.h"
#include "NativeEvents.h"

// The level info as the game's script declares it: the local player and
// the dialogue sound the level plays.
#define FIELDS_APatternTestInfo(F) \
    F(Obj, APlayerController, LocalPlayerController) \
    F(Obj, AActor, SoundPlayingActor) \
    F(Int, SoundPlayingIndex) \
    F(Byte, SoundPlayingPriority)

// Sets up a level info, a player, an audio device and an engine whose answers the tests control,
// then runs the pattern's natives against them. A wait native stores its number in the pattern's
// state frame as the latent action; Poll runs the native registered under that number, and the
// wait is over when the number is back at 0. The answers are static members shared by all objects
// of a class, so the fixture resets them before each test.
class APatternTestInfo : public ALevelInfo
{
    DECLARE_CLASS(APatternTestInfo, ALevelInfo, 0, Engine)
    APatternTestInfo() {}
    // Takes no space; it marks the aligned address at which the fields declared next begin.
    alignas(8) BYTE NativeFieldsStart_[0];
    FIELDS_APatternTestInfo(ENGINE_FIELD_DECL)
    void StaticConstructor()
    {
        FNativeFieldDeclarer D(GetClass());
        // The same field list is expanded a second time here to reflect the members it declared
        // above, so a field added to the list reaches both.
        FIELDS_APatternTestInfo(ENGINE_FIELD_REFLECT)
    }
};
IMPLEMENT_CLASS(APatternTestInfo)

// A local player whose script answers the tutorial's questions.
class APatternTestPlayer : public APlayerController
{
    DECLARE_CLASS(APatternTestPlayer, APlayerController, 0, Engine)
    APatternTestPlayer() {}
    void StaticConstructor() {}
    // Static, so a test can change the answers without holding a player, and every player gives
    // the same ones.
    static inline UBOOL bValid = 1, bDone = 0;
    static inline INT Answer = 0;
    void execValid(FFrame& Stack, void* const Result) { *(UBOOL*)Result = bValid; }
    void execDone(FFrame& Stack, void* const Result) { *(UBOOL*)Result = bDone; }
    void execAnswer(FFrame& Stack, void* const Result) { *(INT*)Result = Answer; }
};
IMPLEMENT_CLASS(APatternTestPlayer)

class UPatternTestAudio : public UAudioSubsystem
{
    DECLARE_CLASS(UPatternTestAudio, UAudioSubsystem, 0, Engine)
    UPatternTestAudio() {}
    void StaticConstructor() {}
    static inline UViewport* Viewport = nullptr;
    static inline UBOOL bPlaying = 1;
    static inline std::vector<std::string> Played;
    UViewport* GetViewport() override { return Viewport; }
    INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT, FLOAT, BYTE FadeType, INT bStoppable) override
    {
        // Keeps only the slot, the fade type and the stop flag, the parts that the talk test
        // compares.
        Played.push_back(std::string(*Slot) + " fade " + std::to_string(FadeType) + " stop " + std::to_string(bStoppable));
        // A fixed handle that a caller can be seen to pass on: the talk test expects it as the
        // native's answer.
        return 42;
    }
    // The handle, actor and slot are ignored; bPlaying alone decides.
    UBOOL IsPlaying(INT Handle, AActor* Actor, FString Slot) override { return bPlaying; }
};
IMPLEMENT_CLASS(UPatternTestAudio)

class UPatternTestEngine : public UEngine
{
    DECLARE_CLASS(UPatternTestEngine, UEngine, 0, Engine)
    UPatternTestEngine() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(UPatternTestEngine)

class PatternNatives : public LevelWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The events are added to a class that outlives the suite, so they must be added only the
        // first time.
        if (!FirstSuiteSetUp<PatternNatives>())
            return;
        UClass* const Player = APatternTestPlayer::StaticClass();
        AddNativeEvent(Player, "IsTutorialValid", static_cast<Native>(&APatternTestPlayer::execValid), 4, 0);
        AddNativeEvent(Player, "IsTutorialDone", static_cast<Native>(&APatternTestPlayer::execDone), 4, 0);
        AddNativeEvent(Player, "GetTutorialResult", static_cast<Native>(&APatternTestPlayer::execAnswer), 4, 0);
        HashNativeEvents(Player);
        // Called for its effect alone: the class exists before the first test spawns anything.
        APatternTestInfo::StaticClass();
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        // Values left by an earlier test would otherwise decide this one.
        APatternTestPlayer::bValid = 1;
        APatternTestPlayer::bDone = 0;
        APatternTestPlayer::Answer = 0;
        UPatternTestAudio::Viewport = nullptr;
        UPatternTestAudio::bPlaying = 1;
        UPatternTestAudio::Played.clear();
        Pattern = NewPattern();
        GameInfo = NewObject<APatternTestInfo>();
        GameInfo->SoundPlayingIndex = -1;
        // The natives find the player and the dialogue sound through the pattern's Level, so it
        // must point at the info that has those fields.
        Pattern->Level = GameInfo;
    }

    APattern* NewPattern()
    {
        APattern* const P = (APattern*)Level->SpawnActor(APattern::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                         FRotator(0, 0, 0), nullptr, 1);
        EXPECT_NE(P, nullptr);
        // The waits keep their number in the state frame, which Latent and Poll read without a
        // check.
        EXPECT_NE(P->StateFrame, nullptr);
        return P;
    }

    void GiveAudio()
    {
        // Not part of SetUp, because the sleep test first needs a level without audio.
        UEngine* const Engine = NewObject<UPatternTestEngine>();
        Engine->Audio = NewObject<UPatternTestAudio>();
        Level->Engine = Engine;
    }

    INT Latent() const { return Pattern->StateFrame->LatentAction; }

    // Runs the poll the pattern's wait set, as the state machine does each
    // tick. The number is read first: gcc's bounds check of a member call
    // through the table reads an index it computes in place too early.
    void Poll(APattern* P)
    {
        FLOAT Delta = 0.1f;
        // The number indexes the table directly, so Poll makes sense only while a wait is set. The
        // tick's length goes in through the argument that otherwise receives a result.
        const INT Latent = P->StateFrame->LatentAction;
        (P->*GNatives[Latent])(*P->StateFrame, &Delta);
    }

    void WaitForGoal(AAIController* Member, INT Goal)
    {
        Call(Pattern, &APattern::execWaitForGoal, [&](FScriptAssembler& A) {
            A.ObjectConst(Member).IntConst(Goal).IntConst(0);
        });
    }

    // WaitForResult writing to the pattern's own hackLatentResult.
    void WaitForResult(APattern* P)
    {
        UProperty* const Slot = FindField<UProperty>(APattern::StaticClass(), "hackLatentResult");
        ASSERT_NE(Slot, nullptr);
        // The variable is passed as an instance expression, so the native gets the place inside P
        // itself and two patterns never share one.
        Call(P, &APattern::execWaitForResult, [&](FScriptAssembler& A) { A.Instance(Slot); });
    }

    APattern* Pattern = nullptr;
    APatternTestInfo* GameInfo = nullptr;
};

TEST(PatternFormat, TakesUpToThreeIntConversionsAndOtherwiseKeepsTheText)
{
    // One conversion that does not fit leaves the whole text as it is: "%d %f" keeps even its %d.
    // "%%" uses up no argument, which is why "100%% of %d" still prints the first number.
    const struct { const char* Format; const char* Expected; } Cases[] = {
        { "%d-%d-%d", "1-2-3" },
        { "%i and %03d", "1 and 002" },
        { "100%% of %d", "100% of 1" },
        { "no numbers", "no numbers" },
        { "%d %d %d %d", "%d %d %d %d" },   // a fourth argument does not exist
        { "%s", "%s" },                     // anything but an int is text
        { "%d %f", "%d %f" },
        { "%n", "%n" },
        { "%*d", "%*d" },
        { "50%", "50%" },
    };
    for (const auto& C : Cases)
        EXPECT_STREQ(*FormatPatternString(C.Format, 1, 2, 3), C.Expected) << C.Format;
}

TEST_F(PatternNatives, MakeFormattedStringAnswersTheFormattedText)
{
    const FString Result = Call<FString>(Pattern, &APattern::execMakeFormattedString, [](FScriptAssembler& A) {
        A.StringConst("%d-%d-%d").IntConst(1).IntConst(2).IntConst(3);
    });
    EXPECT_STREQ(*Result, "1-2-3");
}

TEST_F(PatternNatives, WaitForGoalEndsWhenTheGoalIsOnlyFirstInTheList)
{
    AAIController* const Member = Spawn<AAIController>();
    ASSERT_NE(Member, nullptr);
    Member->GoalArray.AddItem(5);
    Member->GoalArray.AddItem(7);
    // With the goals 5 and 7 the wanted 7 stands behind the first entry, so the wait begins and
    // the first poll keeps it.
    WaitForGoal(Member, 7);
    EXPECT_EQ(Latent(), LATENT_PatternWaitForGoal);
    EXPECT_EQ(Pattern->CurrentMember, Member);
    Poll(Pattern);
    EXPECT_EQ(Latent(), LATENT_PatternWaitForGoal);

    // The goal became the current one: the first entry is never looked at.
    Member->GoalArray(0) = 7;
    // The second entry has to change as well; a 7 left there would still be found and the wait
    // would go on.
    Member->GoalArray(1) = 9;
    Poll(Pattern);
    EXPECT_EQ(Latent(), 0);
}

TEST_F(PatternNatives, WaitForGoalReturnsAtOnceWithoutAMemberOrWithOneGoal)
{
    WaitForGoal(nullptr, 7);
    EXPECT_EQ(Latent(), 0);
    AAIController* const Member = Spawn<AAIController>();
    // A single entry has nothing behind it, so there is no wait even though that entry is the
    // goal.
    Member->GoalArray.AddItem(7);
    WaitForGoal(Member, 7);
    EXPECT_EQ(Latent(), 0);
}

TEST_F(PatternNatives, WaitForResultWritesEachPatternsOwnResult)
{
    APatternTestPlayer* const Player = Spawn<APatternTestPlayer>();
    GameInfo->LocalPlayerController = Player;
    APattern* const Second = NewPattern();
    Second->Level = GameInfo;
    // Neither the answer 3 nor the failure value -1, so an unwritten variable can be told apart.
    Pattern->hackLatentResult = Second->hackLatentResult = 99;

    WaitForResult(Pattern);
    // Both waits start before either is polled; a place shared between them would now belong to
    // the second, and the first poll would write there.
    WaitForResult(Second);
    EXPECT_EQ(Latent(), LATENT_PatternWaitForResult);
    Poll(Pattern);
    EXPECT_EQ(Latent(), LATENT_PatternWaitForResult);   // not done yet

    APatternTestPlayer::bDone = 1;
    APatternTestPlayer::Answer = 3;
    Poll(Pattern);
    EXPECT_EQ(Latent(), 0);
    EXPECT_EQ(Pattern->hackLatentResult, 3);
    EXPECT_EQ(Second->hackLatentResult, 99);            // the second wait has its own place

    // The player still says done with the answer 3, but an invalid tutorial comes first: the wait
    // ends with -1.
    APatternTestPlayer::bValid = 0;
    Poll(Second);
    EXPECT_EQ(Second->StateFrame->LatentAction, 0);
    EXPECT_EQ(Second->hackLatentResult, -1);
    EXPECT_EQ(Pattern->hackLatentResult, 3);
}

TEST_F(PatternNatives, WaitForResultWithoutAVariableEndsWithoutWriting)
{
    const INT Before = Pattern->hackLatentResult;
    // A constant has no place to write to, so the stored location stays null and the poll must end
    // the wait without using it.
    Call(Pattern, &APattern::execWaitForResult, [](FScriptAssembler& A) { A.IntConst(5); });
    EXPECT_EQ(Pattern->ResultLocation, nullptr);
    Poll(Pattern);          // no local player: the tutorial is not valid
    EXPECT_EQ(Latent(), 0);
    EXPECT_EQ(Pattern->hackLatentResult, Before);
}

TEST_F(PatternNatives, SleepSoundWaitsForTheDialogueSound)
{
    Call(Pattern, &APattern::execSleepSound, [](FScriptAssembler&) {});
    EXPECT_EQ(Latent(), LATENT_PatternSleepSound);
    // Missing audio does not count as silence; the wait ends only once a device can be asked.
    Poll(Pattern);
    EXPECT_EQ(Latent(), LATENT_PatternSleepSound);      // no audio: keeps waiting

    // Index -1 and priority 0: nothing plays, even with a sound actor set.
    GiveAudio();
    GameInfo->SoundPlayingActor = Spawn();
    Poll(Pattern);
    EXPECT_EQ(Latent(), 0);

    Call(Pattern, &APattern::execSleepSound, [](FScriptAssembler&) {});
    // An index other than -1 makes the poll ask the audio device, whose answer then decides: 1
    // keeps waiting, 0 ends it.
    GameInfo->SoundPlayingIndex = 4;
    Poll(Pattern);
    EXPECT_EQ(Latent(), LATENT_PatternSleepSound);      // still playing
    UPatternTestAudio::bPlaying = 0;
    Poll(Pattern);
    EXPECT_EQ(Latent(), 0);
}

TEST_F(PatternNatives, TalkPlaysOnlyWithAViewportPlayer)
{
    GiveAudio();
    UObject* const Sound = Spawn();
    // No viewport player is seated yet, so the answer is 0 although there are a sound and an audio
    // device.
    EXPECT_EQ(Call<INT>(Pattern, &APattern::execTalk, [&](FScriptAssembler& A) { A.ObjectConst(Sound); }), 0);
    ALevelTestPlayer* const Player = SeatViewportPlayer();
    UPatternTestAudio::Viewport = (UViewport*)Player->Player;
    EXPECT_EQ(Call<INT>(Pattern, &APattern::execTalk, [&](FScriptAssembler& A) { A.ObjectConst(nullptr); }), 0);
    EXPECT_EQ(Call<INT>(Pattern, &APattern::execTalk, [&](FScriptAssembler& A) { A.ObjectConst(Sound); }), 42);
    // One entry after three calls shows that the two answering 0 never reached PlaySound.
    ASSERT_EQ(UPatternTestAudio::Played.size(), 1u);
    EXPECT_EQ(UPatternTestAudio::Played[0], "SFX fade " + std::to_string(FADE_LINEAR) + " stop 1");
}

TEST_F(PatternNatives, AlwaysTickAndProcessAI)
{
    Pattern->bAlwaysTick = 0;
    Call(Pattern, &APattern::execSetPatternAlwaysTick, [](FScriptAssembler&) {});
    EXPECT_TRUE(Pattern->bAlwaysTick);
    // Neither this call nor the next has an expectation; the test asks only that they return.
    Call(Pattern, &APattern::execCinCamera, [](FScriptAssembler&) {});
    Call(Pattern, &APattern::execProcessAI, [](FScriptAssembler&) {});     // no state code: nothing runs
}

TEST_F(PatternNatives, ThePollsAreRegisteredUnderTheirNumbers)
{
    EXPECT_TRUE(GNatives[1410] == static_cast<Native>(&APattern::execWaitForGoal));
    // These numbers are checked only for not holding the undefined handler; which native each one
    // holds is left open, unlike 1410 above.
    for (const INT Number : { 1414, 1415, 1416 })
        EXPECT_FALSE(GNatives[Number] == static_cast<Native>(&UObject::execUndefined)) << Number;
}
