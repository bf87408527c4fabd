// The natives that bridge script to the engine: console commands (cut to
// 1,000 characters), colour arithmetic modulo 256, kill-message markers,
// the detail mode, fatal script errors and packages joining a server's
// master map.
#include <algorithm>

#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "LevelTestSupport.h"
#include "MemoryFileManager.h"
#include "NativeCalls.h"
#include "Channel.h"

// Records the commands it is given and prints a line for each.
class ULevelExecEngine : public UEngine
{
    DECLARE_CLASS(ULevelExecEngine, UEngine, 0, Engine)
    ULevelExecEngine() {}
    void StaticConstructor() {}
    // The list is static, so it is shared by all engine objects and outlives them. A test must
    // clear it before it issues commands, or the count would include those of an earlier test.
    static inline std::vector<std::string> Commands;
    // The reply line goes to whichever output device the caller passes. That lets the console
    // command test see whether the text came back to the script or went to the log. Returning 1
    // reports the command as handled.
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
    // The base set-up runs first because Spawn() needs the level it builds.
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
    // Doubling gives 400, 200 and 100. 400 does not fit a byte and keeps its low eight bits, 400 -
    // 256 = 144, instead of stopping at 255. Alpha stays 128, unscaled.
    EXPECT_EQ(ScaleColor(FColor(200, 100, 50, 128), 2.f), FColor(144, 200, 100, 128));
    // Halving gives 5.5, 10.5 and 127.5, and each loses its fraction. Rounding to nearest would
    // turn 5.5 into 6 and 127.5 into 128.
    EXPECT_EQ(ScaleColor(FColor(11, 21, 255, 7), 0.5f), FColor(5, 10, 127, 7)) << "truncated toward zero";
}

TEST_F(ActorGameNatives, KillMessagesReplaceTheFirstMarkerOnly)
{
    AGameInfo* const Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(Game);
    // The arguments are the killer, the victim and the message. Ann takes the first %k and Bob the
    // first %o, and the second pair must come through untouched.
    const FString Text = Call<FString>(Game, &AGameInfo::execParseKillMessage, [](FScriptAssembler& A) {
        A.StringConst("Ann").StringConst("Bob").StringConst("%k shot %o, %k laughed at %o");
    });
    EXPECT_STREQ(*Text, "Ann shot Bob, %k laughed at %o");
}

TEST_F(ActorGameNatives, ConsoleCommandsAreCutTo1000Characters)
{
    ULevelExecEngine* const Engine = (ULevelExecEngine*)UObject::StaticConstructObject(
        ULevelExecEngine::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    // The command reaches the recorder through the level's Engine pointer, so it has to be set
    // before the native is called.
    Level->Engine = Engine;
    ULevelExecEngine::Commands.clear();
    // 1500 characters are 500 over the limit, so the recorded length shows whether the cut took
    // place.
    const std::string Long(1500, 'x');
    // The second argument chooses where the output goes: False returns it to the script, True
    // sends it to the log.
    const FString Printed = Call<FString>(Self, &AActor::execConsoleCommand,
                                          [&](FScriptAssembler& A) { A.StringConst(Long.c_str()).False(); });
    ASSERT_EQ(ULevelExecEngine::Commands.size(), 1u);
    EXPECT_EQ(ULevelExecEngine::Commands[0].size(), 1000u);
    // InStr answers -1 when the text is absent. The test asks that "done" occurs somewhere and
    // leaves line ends open.
    EXPECT_NE(FString(*Printed).InStr("done"), -1);
    // The call is handed "x" and must still answer an empty string.
    const FString Logged = Call<FString>(Self, &AActor::execConsoleCommand,
                                         [&](FScriptAssembler& A) { A.StringConst("stat").True(); }, FString("x"));
    EXPECT_STREQ(*Logged, "") << "written to the log: nothing returned";
    Level->Engine = nullptr;
}

TEST_F(ActorGameNatives, DetailChangeUnderTheSoftwareRendererIsLow)
{
    // The flag is global, so it is raised just for this one call and lowered before the checks.
    // The request for DM_SuperHigh must end as DM_Low.
    GIsPixomatic = 1;
    Level->DetailChange(DM_SuperHigh);
    GIsPixomatic = 0;
    EXPECT_EQ(Info->DetailMode, DM_Low);
    // With the flag down, the same change asked for through the script native is stored as
    // requested.
    Call<DWORD>(Info, &ALevelInfo::execDetailChange, [](FScriptAssembler& A) { A.ByteConst(DM_High); });
    EXPECT_EQ(Info->DetailMode, DM_High);
}

TEST_F(ActorGameNatives, ErrorDestroysTheActorAndIsFatalWhenStrict)
{
    Call<DWORD>(Self, &AActor::execError, [](FScriptAssembler& A) { A.StringConst("bad state"); });
    EXPECT_TRUE(Self->bDeleteMe);
    // The first call has already marked Self as deleted, so the strict case needs an actor that is
    // still alive.
    AActor* const Other = Spawn();
    // The trap is set up before the strict call and lasts to the end of the test.
    FErrorTrap Trap;
    GIsStrict = 1;
    EXPECT_THROW(Call<DWORD>(Other, &AActor::execError, [](FScriptAssembler& A) { A.StringConst("bad"); }),
                 FTestFatalError);
    // EXPECT_THROW catches the exception, so this line is reached and strict mode does not leak
    // into later tests.
    GIsStrict = 0;
    EXPECT_FALSE(Other->bDeleteMe) << "fatal before the actor is destroyed";
}

TEST_F(ActorGameNatives, PatternsNamedAfterAnotherMapAreDroppedWithAQuotedMessage)
{
    ULevelExecEngine* const Engine = (ULevelExecEngine*)UObject::StaticConstructObject(
        ULevelExecEngine::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Level->Engine = Engine;
    ULevelExecEngine::Commands.clear();
    // The part before the extension, "Bridge", is what pattern names are matched against:
    // "Bridge_Door" belongs to this map and "Other\"Door" does not.
    Level->URL.Map = "Bridge.qnr";
    // The objects are log entries passed as class pointers. The test uses them for their names,
    // which it chooses freely.
    const auto Pattern = [](const char* Name) {
        return (UClass*)(void*)UObject::StaticConstructObject(ULogEntry::StaticClass(), UObject::GetTransientPackage(),
                                                              FName(Name, FNAME_Add), 0, nullptr, GError);
    };
    Info->SPatterns.Empty();
    Info->SPatterns.AddItem(Pattern("Bridge_Door"));
    Info->SPatterns.AddItem(nullptr);
    // With no foreign pattern in the list, the pass removes the null entry and sends no command.
    Level->ReconcilePatterns();
    EXPECT_TRUE(ULevelExecEngine::Commands.empty());
    EXPECT_EQ(Info->SPatterns.Num(), 1) << "the empty entry is dropped, the map's own pattern kept";

    // The quote inside the name would close the quoted MESSAGE argument early if it were copied as
    // it is.
    Info->SPatterns.AddItem(Pattern("Other\"Door"));
    Level->ReconcilePatterns();
    ASSERT_EQ(ULevelExecEngine::Commands.size(), 1u);
    const std::string& Command = ULevelExecEngine::Commands[0];
    // rfind with position 0 can match at the start alone, so this is a "begins with" test.
    EXPECT_EQ(Command.rfind("MESSAGEBOX MESSAGE=\"This map file has been renamed", 0), 0u);
    // The two quotes are the ones that open and close the argument. The one in the name has become
    // an apostrophe, as the next check shows.
    EXPECT_EQ(std::count(Command.begin(), Command.end(), '"'), 2) << "a quote in a name cannot end the argument";
    EXPECT_NE(Command.find("PatternName = Other'Door\nMapName = Bridge."), std::string::npos);
    // The list held two entries, Bridge_Door and the foreign one. Both are gone, so one foreign
    // pattern costs the map its own patterns too.
    EXPECT_EQ(Info->SPatterns.Num(), 0);
    Level->Engine = nullptr;
}

// A package file to add, with Core's beside it for its imports.
TEST_F(ActorGameNatives, PackagesJoinTheMasterMapOnlyWhileAServerStartsItsGame)
{
    // The body swaps the file manager, empties the package search paths and saves packages. All of
    // that is process-wide state, so it runs in a process of its own.
    RunInFreshProcess([this] {
        FMemoryFileManager Files;
        FFileManager* const SavedFiles = GFileManager;
        GFileManager = &Files;
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("*.u"));
        ASSERT_TRUE(UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "Core.u", GNull, nullptr));
        UPackage* const Extra = UObject::CreatePackage(nullptr, "NetExtra");
        // The Standalone flag matches the one given to SavePackage below, which picks by it the
        // objects to write. Without it the note would not be chosen and the package would have
        // nothing to save.
        ConstructObject<UTextBuffer>(UTextBuffer::StaticClass(), Extra, FName("Note", FNAME_Add),
                                     ObjectFlags_Public | ObjectFlags_Standalone);
        ASSERT_TRUE(UObject::SavePackage(Extra, nullptr, ObjectFlags_Standalone, "NetExtra.u", GNull, nullptr));

        AGameInfo* const Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass(), NAME_None,
                                                              FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1, 0,
                                                              nullptr, nullptr, 1);
        ASSERT_TRUE(Game);
        // The native is tested against the game's bScriptInitialized flag, so the level info must
        // point to this game.
        Info->Game = Game;
        UNetDriver* const Driver = ConstructObject<UNetDriver>(UNetDriver::StaticClass());
        UPackageMap* const Map = ConstructObject<UPackageMap>(UPackageMap::StaticClass());
        // The map the test inspects hangs on the driver and the driver on the level. Both links
        // must exist before the native is called.
        Driver->MasterMap = Map;
        Level->NetDriver = Driver;
        // Finding the package in the list is not enough: the map's object indices must have been
        // computed as well, or the answer is still false.
        auto Listed = [&] {
            for (INT i = 0; i < Map->List.Num(); i++)
                if (Map->List(i).Parent == Extra)
                    return Map->GetMaxObjectIndex() > 0;    // computed, too
            return false;
        };

        struct FCase { BYTE NetMode; UBOOL bGameStarted; const char* Package; bool bListed; };
        // The first four rows each spoil one condition: standalone, client, a game already
        // started, a package that does not exist. The accepted row must stay last, because the map
        // is not cleared between rows and a later row expecting false would find the package still
        // listed.
        const FCase Cases[] = {
            { NM_Standalone, 0, "NetExtra", false },
            { NM_Client, 0, "NetExtra", false },
            { NM_DedicatedServer, 1, "NetExtra", false },
            { NM_ListenServer, 0, "NoSuchPackage", false },
            { NM_ListenServer, 0, "NetExtra", true },
        };
        for (const FCase& C : Cases)
        {
            Info->NetMode = C.NetMode;
            Game->bScriptInitialized = C.bGameStarted;
            Call(Self, &AActor::execAddToPackageMap, [&](FScriptAssembler& A) { A.StringConst(C.Package); });
            EXPECT_EQ(Listed(), C.bListed) << "net mode " << (INT)C.NetMode << ", " << C.Package;
        }
        // Files is a local of this body, so the global pointer is put back before the object goes
        // out of scope.
        GFileManager = SavedFiles;
    });
}
