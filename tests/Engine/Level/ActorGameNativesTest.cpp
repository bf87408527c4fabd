// The natives that bridge script to the engine: console commands (cut to
// 1,000 characters), colour arithmetic modulo 256, kill-message markers,
// the detail mode and fatal script errors.
#include <algorithm>

#include "ErrorTrap.h"
#include "LevelTestSupport.h"
#include "NativeCalls.h"

// Records the commands it is given and prints a line for each.
class ULevelExecEngine : public UEngine
{
    DECLARE_CLASS(ULevelExecEngine, UEngine, 0, Engine)
    ULevelExecEngine() {}
    void StaticConstructor() {}
    static inline std::vector<std::string> Commands;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        Commands.push_back(Cmd);
        Ar.Log("done");
        return 1;
    }
};
IMPLEMENT_CLASS(ULevelExecEngine)

class ActorGameNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Self = Spawn();
        MakeDriver(ALevelTestActor::StaticClass());
    }

    AActor* Self = nullptr;
};

TEST(ScriptColours, ArithmeticKeepsTheLowByteAndTheColoursAlpha)
{
    EXPECT_EQ(ScaleColor(FColor(200, 100, 50, 128), 2.f), FColor(144, 200, 100, 128));
    EXPECT_EQ(ScaleColor(FColor(11, 21, 255, 7), 0.5f), FColor(5, 10, 127, 7)) << "truncated toward zero";
}

TEST_F(ActorGameNatives, KillMessagesReplaceTheFirstMarkerOnly)
{
    AGameInfo* const Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(Game);
    const FString Text = Call<FString>(Game, &AGameInfo::execParseKillMessage, [](FScriptAssembler& A) {
        A.StringConst("Ann").StringConst("Bob").StringConst("%k shot %o, %k laughed at %o");
    });
    EXPECT_STREQ(*Text, "Ann shot Bob, %k laughed at %o");
}

TEST_F(ActorGameNatives, ConsoleCommandsAreCutTo1000Characters)
{
    ULevelExecEngine* const Engine = (ULevelExecEngine*)UObject::StaticConstructObject(
        ULevelExecEngine::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Level->Engine = Engine;
    ULevelExecEngine::Commands.clear();
    const std::string Long(1500, 'x');
    const FString Printed = Call<FString>(Self, &AActor::execConsoleCommand,
                                          [&](FScriptAssembler& A) { A.StringConst(Long.c_str()).False(); });
    ASSERT_EQ(ULevelExecEngine::Commands.size(), 1u);
    EXPECT_EQ(ULevelExecEngine::Commands[0].size(), 1000u);
    EXPECT_NE(FString(*Printed).InStr("done"), -1);
    const FString Logged = Call<FString>(Self, &AActor::execConsoleCommand,
                                         [&](FScriptAssembler& A) { A.StringConst("stat").True(); }, FString("x"));
    EXPECT_STREQ(*Logged, "") << "written to the log: nothing returned";
    Level->Engine = nullptr;
}

TEST_F(ActorGameNatives, DetailChangeUnderTheSoftwareRendererIsLow)
{
    GIsPixomatic = 1;
    Level->DetailChange(DM_SuperHigh);
    GIsPixomatic = 0;
    EXPECT_EQ(Info->DetailMode, DM_Low);
    Call<DWORD>(Info, &ALevelInfo::execDetailChange, [](FScriptAssembler& A) { A.ByteConst(DM_High); });
    EXPECT_EQ(Info->DetailMode, DM_High);
}

TEST_F(ActorGameNatives, ErrorDestroysTheActorAndIsFatalWhenStrict)
{
    Call<DWORD>(Self, &AActor::execError, [](FScriptAssembler& A) { A.StringConst("bad state"); });
    EXPECT_TRUE(Self->bDeleteMe);
    AActor* const Other = Spawn();
    FErrorTrap Trap;
    GIsStrict = 1;
    EXPECT_THROW(Call<DWORD>(Other, &AActor::execError, [](FScriptAssembler& A) { A.StringConst("bad"); }),
                 FTestFatalError);
    GIsStrict = 0;
    EXPECT_FALSE(Other->bDeleteMe) << "fatal before the actor is destroyed";
}

TEST_F(ActorGameNatives, PatternsNamedAfterAnotherMapAreDroppedWithAQuotedMessage)
{
    ULevelExecEngine* const Engine = (ULevelExecEngine*)UObject::StaticConstructObject(
        ULevelExecEngine::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Level->Engine = Engine;
    ULevelExecEngine::Commands.clear();
    Level->URL.Map = "Bridge.qnr";
    const auto Pattern = [](const char* Name) {
        return (UClass*)(void*)UObject::StaticConstructObject(ULogEntry::StaticClass(), UObject::GetTransientPackage(),
                                                              FName(Name, FNAME_Add), 0, nullptr, GError);
    };
    Info->SPatterns.Empty();
    Info->SPatterns.AddItem(Pattern("Bridge_Door"));
    Info->SPatterns.AddItem(nullptr);
    Level->ReconcilePatterns();
    EXPECT_TRUE(ULevelExecEngine::Commands.empty());
    EXPECT_EQ(Info->SPatterns.Num(), 1) << "the empty entry is dropped, the map's own pattern kept";

    Info->SPatterns.AddItem(Pattern("Other\"Door"));
    Level->ReconcilePatterns();
    ASSERT_EQ(ULevelExecEngine::Commands.size(), 1u);
    const std::string& Command = ULevelExecEngine::Commands[0];
    EXPECT_EQ(Command.rfind("MESSAGEBOX MESSAGE=\"This map file has been renamed", 0), 0u);
    EXPECT_EQ(std::count(Command.begin(), Command.end(), '"'), 2) << "a quote in a name cannot end the argument";
    EXPECT_NE(Command.find("PatternName = Other'Door\nMapName = Bridge."), std::string::npos);
    EXPECT_EQ(Info->SPatterns.Num(), 0);
    Level->Engine = nullptr;
}
