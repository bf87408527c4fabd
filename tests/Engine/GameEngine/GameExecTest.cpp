// The game engine's console commands: travel through the first viewport or
// by browsing, disconnect targets, saves and checkpoints, log-name
// suppression, shut-down, the server-only words, and the SET guard.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

// Classes for the SET guard: a plain object, an actor and a game, each with
// a config and a plain property of its own.
template<class TBase> class TGuardProperties : public TBase
{
public:
    // The guard tells the two apart by the flag given at declaration, not by type or place:
    // Configured carries the config flag and Plain carries none.
    INT Configured, Plain;
    void DeclareGuardProperties()
    {
        // The offset is taken in the instantiated template, so it counts the base class's size as
        // well and is right for the object, actor and game versions alike.
        Declare("Configured", offsetof(TGuardProperties, Configured), PropertyFlags_Config);
        Declare("Plain", offsetof(TGuardProperties, Plain), 0);
    }

private:
    void Declare(const char* Name, size_t Offset, DWORD Flags)
    {
        // Allocates the property object with the concrete class as its outer, which makes it a
        // property of that class. The name is added to the name table if it is new.
        UObject* const Memory = UObject::StaticAllocateObject(UIntProperty::StaticClass(), this->GetClass(),
                                                              FName(Name, FNAME_Add), ObjectFlags_Public, nullptr,
                                                              GError, nullptr, nullptr);
        // Constructs the property in the memory allocated above. The object system owns it, so
        // nothing here deletes it.
        new(Memory) UIntProperty(EC_CppProperty, (INT)Offset, "Guard", Flags);
    }
};

class UGuardThing : public TGuardProperties<UObject>
{
    DECLARE_CLASS(UGuardThing, UObject, 0, Engine)
    UGuardThing() {}
    // Runs the shared declaration for this class, because GetClass gives the concrete type. The
    // SET commands name the class without its prefix letter, as GuardThing.
    void StaticConstructor() { DeclareGuardProperties(); }
};
IMPLEMENT_CLASS(UGuardThing)

class AGuardActor : public TGuardProperties<AActor>
{
    DECLARE_CLASS(AGuardActor, AActor, 0, Engine)
    AGuardActor() {}
    void StaticConstructor() { DeclareGuardProperties(); }
};
IMPLEMENT_CLASS(AGuardActor)

class AGuardGame : public TGuardProperties<AGameInfo>
{
    DECLARE_CLASS(AGuardGame, AGameInfo, 0, Engine)
    AGuardGame() {}
    void StaticConstructor() { DeclareGuardProperties(); }
};
IMPLEMENT_CLASS(AGuardGame)

class URecordingMenus : public UBaseGUIController
{
    DECLARE_CLASS(URecordingMenus, UBaseGUIController, 0, Engine)
    URecordingMenus() {}
    // Logs in place of closing menus, so a test can count how often a travel command closed them.
    void eventCloseAll(UBOOL bCancel, UBOOL bForce) override { LogCall("CloseAll"); }
};
IMPLEMENT_CLASS(URecordingMenus)

// Browses without packages: "Bad" fails with a text, "Quiet" without one.
class UExecTestEngine : public UGameEngine
{
    DECLARE_CLASS(UExecTestEngine, UGameEngine, 0, Engine)
    UExecTestEngine() {}
    UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error) override
    {
        LogCall(std::string("Browse ") + *URL.String());
        // Both failing maps return 0 and differ only in this text. That separates a real error,
        // which the command reports, from a failure it passes over in silence.
        Error = URL.Map == "Bad" ? "no such map" : "";
        return !(URL.Map == "Bad" || URL.Map == "Quiet");
    }
    // Logs the slot number and writes no file.
    void SaveGame(INT Position) override { LogCall("SaveGame " + std::to_string(Position)); }
};
IMPLEMENT_CLASS(UExecTestEngine)

// A level whose game answers bIsMultiPlayer with MultiPlayer and logs its ending.
class UExecLevel : public ULevel
{
    DECLARE_CLASS(UExecLevel, ULevel, 0, Engine)
    UExecLevel() {}
    // Static, so a test can change the answer between two commands without holding the level.
    static inline INT MultiPlayer = 0;
    INT IsMultiPlayer() override { return MultiPlayer; }
    void GameEnding() override { LogCall("GameEnding"); }
};
IMPLEMENT_CLASS(UExecLevel)

namespace
{

struct FExecWorld
{
    FEngineWorld World;
    UExecTestEngine* Engine = nullptr;
    UViewport* Viewport = nullptr;
    FStringOutputDevice Ar;

    FExecWorld()
    {
        // SET finds its class by name, so the guard classes are registered before a command runs.
        UGuardThing::StaticClass();
        AGuardActor::StaticClass();
        AGuardGame::StaticClass();
        UExecTestEngine::StaticClass();
        URecordingMenus::StaticClass();
        // Must come before the first FURL is built, two lines down.
        FURL::StaticInit();
        Engine = FEngineWorld::New<UExecTestEngine>();
        // Mixes hosting options with a player option, so the disconnect tests can see which
        // survive: Listen and LAN go, Name stays.
        Engine->LastURL = FURL(nullptr, "Castle?Listen?LAN?Name=P1", TRAVEL_Absolute);
        GCalls().clear();
    }
    // Kept out of the constructor because Exec behaves differently without a viewport: it then
    // browses at once instead of leaving a travel request on the viewport.
    void AddViewport()
    {
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        Engine->Client = Client;
        // The client is passed as the viewport's outer, which is the one link made between them
        // here.
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
    }
    std::string Said()
    {
        // Copies the text before emptying the device. Each call therefore returns just what was
        // said since the last one, and a second call in a row gives an empty string.
        const std::string Text = *Ar;
        Ar.Empty();
        return Text;
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(GameExec, TravelWordsGoThroughTheFirstViewport)
{
    RunInFreshProcess([] {
        FExecWorld W;
        W.AddViewport();
        EXPECT_TRUE(W.Engine->Exec("DISCONNECT", W.Ar));
        EXPECT_STREQ(*W.Viewport->TravelURL, "?disconnect");
        // DISCONNECT also edits the remembered URL, dropping the hosting options so that later
        // travel does not inherit them.
        EXPECT_STREQ(*W.Engine->LastURL.String(), "Castle?Name=P1");
        // The text after the word becomes a further option, and the run of blanks before it is
        // dropped.
        EXPECT_TRUE(W.Engine->Exec("DISCONNECT    a=1", W.Ar));
        EXPECT_STREQ(*W.Viewport->TravelURL, "?disconnect?a=1");
        EXPECT_EQ(W.Viewport->TravelType, TRAVEL_Absolute);

        EXPECT_TRUE(W.Engine->Exec("OPEN http://example.invalid/", W.Ar));
        // OPEN makes a partial travel, as the Tower case shows. The type still being absolute
        // means the web address was accepted as a command but started no travel.
        EXPECT_EQ(W.Viewport->TravelType, TRAVEL_Absolute);
        W.Viewport->GUIController = FEngineWorld::New<URecordingMenus>();
        EXPECT_TRUE(W.Engine->Exec("OPEN Tower", W.Ar));
        EXPECT_STREQ(*W.Viewport->TravelURL, "Tower");
        EXPECT_EQ(W.Viewport->TravelType, TRAVEL_Partial);
        EXPECT_TRUE(W.Engine->Exec("MAP Keep", W.Ar));
        EXPECT_STREQ(*W.Viewport->TravelURL, "Keep");
        EXPECT_EQ(W.Viewport->TravelType, TRAVEL_Absolute);
        // Two entries, one for OPEN Tower and one for MAP Keep. The commands before them ran while
        // the viewport had no menu controller.
        EXPECT_EQ(GCalls(), (FCalls{ "CloseAll", "CloseAll" }));
        EXPECT_TRUE(W.Engine->Exec("TRAVEL Yard", W.Ar));
        // TRAVEL is the word that asks for the player's items to go along.
        EXPECT_EQ(W.Viewport->bTravelItems, 1);
    });
}

TEST(GameExec, WithoutAViewportTravelBrowsesAndReportsOnlyRealErrors)
{
    RunInFreshProcess([] {
        FExecWorld W;
        EXPECT_TRUE(W.Engine->Exec("OPEN http://example.invalid/", W.Ar));
        // The web address is taken as handled without reaching Browse.
        EXPECT_TRUE(GCalls().empty());
        EXPECT_TRUE(W.Engine->Exec("OPEN Bad", W.Ar));
        // The prefix follows the word typed: OPEN gives "Open failed" and START gives "Start
        // failed".
        EXPECT_EQ(W.Said(), "Open failed: no such map");
        EXPECT_TRUE(W.Engine->Exec("OPEN Quiet", W.Ar));
        EXPECT_EQ(W.Said(), "");
        EXPECT_TRUE(W.Engine->Exec("START Bad", W.Ar));
        EXPECT_EQ(W.Said(), "Start failed: no such map");
        EXPECT_TRUE(W.Engine->Exec("DISCONNECT", W.Ar));
        EXPECT_EQ(GCalls().back(), "Browse Entry.qnr?disconnect?Name=P1");   // absolute: only the player options carry
    });
}

// Every way the URL parser reads a password option, typed as a travel the
// console or a menu makes: no password reaches the log or the console's
// answer, while each START is still logged, masked.
TEST(GameExec, NoPasswordTypedInATravelReachesTheLog)
{
    RunInFreshProcess([] {
        // Each form has its own number after the marker word, so a leak found in the log can be
        // traced to the form that caused it.
        const char* const Forms[] = {
            "127.0.0.1?PASSWORD=sekrit1",
            "127.0.0.1?password=sekrit2",
            "127.0.0.1?Password=sekrit3",
            "127.0.0.1?ADMINPASSWORD=sekrit4",
            "127.0.0.1?adminpassword=sekrit5",
            "127.0.0.1?PASSWORD=sekrit6?PASSWORD=sekrit6b",         // the last one is the URL's
            "127.0.0.1?PASSWORD=sekrit7?Name=P1?Team=1",            // before other options
            "127.0.0.1?Name=P1?PASSWORD=sekrit8#Door",              // before the portal
            "127.0.0.1#Door?PASSWORD=sekrit9",                      // after it
            "127.0.0.1?PASSWORD=sekrit10 with blanks",              // a text that does not parse
            "  10.0.0.2:7777/Level?PASSWORD=?Name=P1?PASSWORD=sekrit11",
        };
        FExecWorld W;
        // Must exist before the first command, or the lines logged by that command would be
        // missed.
        FLogCapture Log;
        std::string Answers;
        const auto Type = [&](const std::string& Line) {
            W.Engine->Exec(Line.c_str(), W.Ar);
            // Collected after each command, because Said empties the device.
            Answers += W.Said();
        };
        // Without a viewport the eleven forms are typed with four words each, which makes 44
        // commands.
        for (const char* Form : Forms)
            for (const char* Word : { "START ", "MAP ", "OPEN ", "CRACKURL " })
                Type(Word + std::string(Form));
        // From here on the same forms take the other path, where the travel is stored on the
        // viewport.
        W.AddViewport();
        W.Viewport->GUIController = FEngineWorld::New<URecordingMenus>();
        for (const char* Form : Forms)
            for (const char* Word : { "START ", "OPEN " })
                Type(Word + std::string(Form));

        const std::string Logged = Log.Joined();
        EXPECT_EQ(Logged.find("sekrit"), std::string::npos) << Logged;
        EXPECT_EQ(Answers.find("sekrit"), std::string::npos) << Answers;
        // Counts the lines that begin with "START ", since rfind from position 0 matches at the
        // very start or not at all.
        const size_t Starts = std::count_if(Log.Lines.begin(), Log.Lines.end(),
                                            [](const FCapturedLine& Line) { return Line.Text.rfind("START ", 0) == 0; });
        // With eleven forms this is 33, so a START that was dropped from the log instead of masked
        // fails the test.
        EXPECT_EQ(Starts, 3 * std::size(Forms)) << Logged;       // START and MAP alone, then START with a viewport
        EXPECT_TRUE(Log.Contains("START 127.0.0.1#Door?PASSWORD=XXXXX")) << Logged;
        // The empty first password is masked like the filled one, and the leading blanks are gone
        // from the logged URL.
        EXPECT_TRUE(Log.Contains("START 10.0.0.2:7777/Level?PASSWORD=XXXXX?Name=P1?PASSWORD=XXXXX")) << Logged;
        // The last command typed was OPEN with the last form. Adding 2 skips that form's two
        // leading blanks. A form appended to the list needs this index changed.
        EXPECT_STREQ(*W.Viewport->TravelURL, Forms[10] + 2);    // the travel itself keeps it
    });
}

TEST(GameExec, SavesCheckpointsTickRatesAndShutDown)
{
    RunInFreshProcess([] {
        FExecWorld W;
        FEngineLevel Map{ "ExecMap", UExecLevel::StaticClass() };
        // SAVECHECKPOINT and QUIT consult the current level, so one has to be set.
        W.Engine->GLevel = Map.Level;
        for (const char* Cmd : { "SAVEGAME x", "SAVEGAME 3", "SAVEGAME 12" })
            EXPECT_TRUE(W.Engine->Exec(Cmd, W.Ar));
        // "SAVEGAME x" counts as handled but saves nothing, as it gives no number. The 12 shows
        // that the whole number is read and not just its first digit.
        EXPECT_EQ(GCalls(), (FCalls{ "SaveGame 3", "SaveGame 12" }));

        UExecLevel::MultiPlayer = 1;
        W.Engine->Exec("SAVECHECKPOINT", W.Ar);
        // In multiplayer the request is refused and the counter stays at 0. The same command
        // offline sets it to 3, a number of frames that the engine's tick counts down.
        EXPECT_EQ(W.Engine->bWantSaveCheckpoint, 0);
        UExecLevel::MultiPlayer = 0;
        W.Engine->Exec("SAVECHECKPOINT", W.Ar);
        EXPECT_EQ(W.Engine->bWantSaveCheckpoint, 3);
        W.Engine->Exec("LOADCHECKPOINT", W.Ar);
        EXPECT_EQ(W.Engine->bWantLoadCheckpoint, 1u);
        W.Engine->Exec("INFORM_OF_PLAYERSDEATH", W.Ar);
        EXPECT_EQ(W.Engine->NbDeathSinceLastCheckpoint, 1);

        // Throws away what the checkpoint commands said, so the next check sees the tick rate
        // alone.
        W.Said();
        EXPECT_TRUE(W.Engine->Exec("SETMAXTICKRATE 30", W.Ar));
        EXPECT_TRUE(W.Engine->Exec("GETMAXTICKRATE", W.Ar));
        EXPECT_EQ(W.Said(), "30.000000");
        // Off a dedicated server SERVERTRAVEL is no command, but it moves the cursor past its word.
        EXPECT_TRUE(W.Engine->Exec("SERVERTRAVEL GETMAXTICKRATE", W.Ar));
        EXPECT_EQ(W.Said(), "30.000000");
        EXPECT_FALSE(W.Engine->Exec("SAY hello", W.Ar));

        GCalls().clear();
        EXPECT_TRUE(W.Engine->Exec("QUIT", W.Ar));
        EXPECT_EQ(W.Said(), "Closing by request");
        // QUIT lets the level end its game and then only raises the exit flag, so the test goes on
        // running after it.
        EXPECT_EQ(GCalls(), (FCalls{ "GameEnding" }));
        EXPECT_TRUE(GIsRequestingExit);
    });
}

TEST(GameExec, SuppressAndUnsuppressLogNames)
{
    RunInFreshProcess([] {
        FExecWorld W;
        // The list of suppressed names lives on this object, so it must exist before the first
        // SUPPRESS.
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        EXPECT_TRUE(W.Engine->Exec("SUPPRESS DevNet", W.Ar));
        EXPECT_EQ(W.Said(), "");
        EXPECT_TRUE(FName("DevNet", FNAME_Find).GetFlags() & ObjectFlags_Suppressed);
        // Names ignore letter case, so this finds the same entry, and the answer uses the spelling
        // first stored.
        W.Engine->Exec("SUPPRESS devnet", W.Ar);
        EXPECT_EQ(W.Said(), "DevNet is already being suppressed!");
        W.Engine->Exec("UNSUPPRESS DevNet", W.Ar);
        EXPECT_EQ(W.Said(), "DevNet no longer suppressed!");
        // Unsuppressing clears the name's flag but leaves its entry in the list. Suppressing it
        // again therefore takes another path and gives a message, where the first time was silent.
        EXPECT_EQ(GSys->Suppress.Num(), 1);
        W.Engine->Exec("SUPPRESS DevNet", W.Ar);
        EXPECT_EQ(W.Said(), "'DevNet' will no longer appear in the log.");
        W.Engine->Exec("UNSUPPRESS Other", W.Ar);
        EXPECT_EQ(W.Said(), "No entries named 'Other' found in Suppress array!");
        W.Engine->Exec("SUPPRESS", W.Ar);
        EXPECT_EQ(W.Said(), "You must specify a name to suppress!");
    });
}

TEST(GameExec, SetIsRefusedForWhatItMustNotChange)
{
    RunInFreshProcess([] {
        FExecWorld W;
        struct FCase { const char* Cmd; UBOOL Refused; const char* Said; };
        // A config property may be set on a plain object. One without the flag is refused on a
        // plain object and on a game, yet allowed on other actors. An unknown class or property
        // passes the guard without a word.
        const FCase Offline[] = {
            { "SET GuardThing Configured 5", 0, "" },
            { "SET GuardThing Plain 5", 1, "Sorry, using the console to modify the value of GuardThing.Plain is not allowed!" },
            { "SET GuardGame Plain 5", 1, "Sorry, using the console to modify the value of GuardGame.Plain is not allowed!" },
            { "SET GuardActor Plain 5", 0, "" },
            { "SET NoSuchClass Plain 5", 0, "" },
            { "SET GuardThing NoSuchProperty 5", 0, "" },
        };
        for (const FCase& C : Offline)
        {
            W.Engine->Exec(C.Cmd, W.Ar);
            EXPECT_EQ(W.Said(), C.Said) << C.Cmd;
        }
        FEngineLevel Map{ "ExecMap", UExecLevel::StaticClass() };
        W.Engine->GLevel = Map.Level;
        // As a network client even a config property of an actor is refused, with a message of its
        // own.
        Map.Info()->NetMode = NM_Client;
        // A refused SET still returns true: the command was recognised and dealt with.
        EXPECT_TRUE(W.Engine->Exec("SET GuardActor Configured 5", W.Ar));
        EXPECT_EQ(W.Said(), "Sorry, using the console to modify the value of GuardActor.Configured is not allowed during network play!");
    });
}
