// The split-screen HUD actor's natives: which viewport's HUD or scoreboard
// each reaches, and with what.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "RecordingHud.h"

namespace
{

// Keeps a log of the scoreboard calls a native makes: each override records its own name, and the
// line update adds its arguments after it. The natives run for real against this class, so a test
// compares the log with the calls it expects, in order.
class FRecordingScoreboard : public UHUDScoreboardSubsystem, public FHudCallLog
{
public:
    void ShowMultiScoreboard() override { Record("ShowMultiScoreboard"); }
    void HideMultiScoreboard() override { Record("HideMultiScoreboard"); }
    void HideUnusedLines() override { Record("HideUnusedLines"); }
    void UpdateMultiScoreboardLine(int Line, int Player, FString& Name, int Score, int Kills, int Deaths, int Team) override
    {
        Record("UpdateMultiScoreboardLine", I(Line), I(Player), S(Name), I(Score), I(Kills), I(Deaths), I(Team));
    }
    void StartMultiStatisticsBeforeQuitPage() override { Record("StartMultiStatisticsBeforeQuitPage"); }
};

// One recording HUD and scoreboard per viewport; its own services recorded too.
class UMPHudTestInterface : public UUserInterfaceSubsystem
{
    DECLARE_CLASS(UMPHudTestInterface, UUserInterfaceSubsystem, 0, Engine)
    UMPHudTestInterface() {}
    void StaticConstructor() {}
    // Only viewports 0 to 3 have a HUD; another index gives null instead of reading past the
    // array.
    UHUDInterfaceSubsystem* GetHUD(INT Viewport) override { return Viewport >= 0 && Viewport < 4 ? &Huds[Viewport] : nullptr; }
    UHUDScoreboardSubsystem* GetScoreboard(INT Viewport) override
    {
        return Viewport >= 0 && Viewport < 4 ? &Scoreboards[Viewport] : nullptr;
    }
    // These two calls name no viewport, so they are logged apart from the HUDs and scoreboards.
    void SetTeamVictory(INT Team) override { Services.push_back("SetTeamVictory " + std::to_string(Team)); }
    void UpdateOptionsFromMenu() override { Services.push_back("UpdateOptionsFromMenu"); }

    // Static, so the tests read the logs without holding the interface object. They also outlive
    // each test, which is why SetUp empties them.
    static inline FRecordingHud Huds[4];
    static inline FRecordingScoreboard Scoreboards[4];
    static inline std::vector<std::string> Services;
};

using Args = std::function<void(FScriptAssembler&)>;
using FNative = void (AMPHudNative::*)(FFrame&, void* const);

// Puts a HUD actor in a level whose engine has the recording interface, runs one native at a time
// through Run, then reads the logs with HudCalls and BoardCalls.
class MultiplayerHudTest : public LevelWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The base set-up above runs each time; the class registrations below run only when this
        // check lets them.
        if (!FirstSuiteSetUp<MultiplayerHudTest>())
            return;
        AMPHudNative::StaticClass();
        UMPHudTestInterface::StaticClass();
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        Hud = (AMPHudNative*)Level->SpawnActor(AMPHudNative::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                               FRotator(0, 0, 0), nullptr, 1);
        // When the spawn gives null, this ends SetUp and the test body is not run, but TearDown
        // still is.
        ASSERT_NE(Hud, nullptr);
        // The natives reach the interface through level, engine and user interface, so all three
        // links are needed before a native runs.
        Engine = NewObject<UGameEngine>();
        Engine->UserInterface = NewObject<UMPHudTestInterface>();
        Level->Engine = Engine;
        for (INT i = 0; i < 4; i++)
        {
            UMPHudTestInterface::Huds[i].Calls.clear();
            UMPHudTestInterface::Scoreboards[i].Calls.clear();
        }
        UMPHudTestInterface::Services.clear();
    }

    void TearDown() override
    {
        // The engine belongs to this fixture's set-up, so the level lets go of it before the base
        // class takes the level down.
        Level->Engine = nullptr;
        LevelWorld::TearDown();
    }

    // The default for Parms writes nothing, which suits natives that take no parameters.
    void Run(FNative Native, const Args& Parms = [](FScriptAssembler&) {})
    {
        Call<DWORD, AMPHudNative>(Hud, Native, Parms);
    }

    // Gives the HUD an owner whose PlayerID picks the viewport. Ids count from one and viewports
    // from zero: player 2 reaches viewport 1, player 3 viewport 2.
    void OwnedByPlayer(INT PlayerID)
    {
        Hud->PawnOwnerPRI = (APlayerReplicationInfo*)Level->SpawnActor(
            APlayerReplicationInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Hud->PawnOwnerPRI, nullptr);
        Hud->PawnOwnerPRI->PlayerID = PlayerID;
    }

    // Returns the log itself and not a copy, so a test can also clear it.
    static std::vector<std::string>& HudCalls(INT Viewport) { return UMPHudTestInterface::Huds[Viewport].Calls; }
    static std::vector<std::string>& BoardCalls(INT Viewport) { return UMPHudTestInterface::Scoreboards[Viewport].Calls; }

    AMPHudNative* Hud = nullptr;
    UGameEngine* Engine = nullptr;
};

// One table row per call: the native, its script parameters and the full list of HUD calls
// expected. An empty team text leaves out SetTeamScoreText, and SetTeamForScore reads its byte but
// calls nothing on the HUD.
TEST_F(MultiplayerHudTest, EachNativeReachesItsViewportsHudWithItsParametersInOrder)
{
    OwnedByPlayer(2);
    const Args None = [](FScriptAssembler&) {};
    const struct
    {
        FNative Native;
        Args Parms;
        std::vector<std::string> Expected;
    } Cases[] = {
        { &AMPHudNative::execStartDrawScore, [](auto& A) { A.False(); }, { "DisplayScore" } },
        { &AMPHudNative::execStartDrawScore, [](auto& A) { A.True(); }, { "DisplayScore", "DisplayTeamScore" } },
        { &AMPHudNative::execStopDrawScore, None, { "HideScore", "HideTeamScore" } },
        { &AMPHudNative::execSetScore, [](auto& A) { A.StringConst("7").StringConst(""); }, { "SetScoreText 7" } },
        { &AMPHudNative::execSetScore, [](auto& A) { A.StringConst("7").StringConst("12"); },
          { "SetScoreText 7", "SetTeamScoreText 12" } },
        { &AMPHudNative::execSetTeamForScore, [](auto& A) { A.ByteConst(1); }, {} },
        { &AMPHudNative::execSetOtherKillMessageInfo, [](auto& A) { A.StringConst("Ann").StringConst("Bob").IntConst(5); },
          { "SetOtherKillMessageInfo Ann Bob 5" } },
        { &AMPHudNative::execSetOwnKillMessageInfo, [](auto& A) { A.StringConst("Bob").IntConst(2); },
          { "SetOwnKillMessageInfo Bob 2" } },
        { &AMPHudNative::execSetPowerIcon, [](auto& A) { A.IntConst(1); }, { "SetPowerIcon 1" } },
        { &AMPHudNative::execStopDrawPowerIcon, None, { "HidePowerIcon" } },
        { &AMPHudNative::execSetObjectiveResult, [](auto& A) { A.True(); }, { "SetKillerResult 1" } },
        { &AMPHudNative::execSetObjectiveChronoText, [](auto& A) { A.StringConst("00:42"); }, { "SetKillerChrono 00:42" } },
        { &AMPHudNative::execSetObjectivePoints, [](auto& A) { A.StringConst("+3"); }, { "SetKillerPoints +3" } },
        { &AMPHudNative::execSetKillerObjectiveText, [](auto& A) { A.StringConst("KILL_RED"); },
          { "SetKillerObjectiveText KILL_RED" } },
        { &AMPHudNative::execSetKillerCounter, [](auto& A) { A.IntConst(3); }, { "SetKillerCounter 3" } },
        { &AMPHudNative::execStopDrawKillerCounter, None, { "HideKillerCounter" } },
        { &AMPHudNative::execPlaySonar, None, { "PlaySonar" } },
        { &AMPHudNative::execStartDrawKO, None, { "DisplayKO" } },
        { &AMPHudNative::execStopDrawSuddenDeath, None, { "HideSuddenDeath" } },
        { &AMPHudNative::execStartDrawTelephone, None, { "DisplayTelephone" } },
    };
    for (const auto& C : Cases)
    {
        // Cleared for each row, so that a row is compared with its own calls alone.
        HudCalls(1).clear();
        Run(C.Native, C.Parms);
        // The row with no expected calls has no first entry to print, so its name is written out
        // here.
        EXPECT_EQ(HudCalls(1), C.Expected) << (C.Expected.empty() ? "SetTeamForScore" : C.Expected[0]);
    }
    // Player 2 owns the HUD, so nothing may have reached viewport 0 in any row.
    EXPECT_TRUE(HudCalls(0).empty());
}

// The log is not cleared between the four scoreboard natives, so one comparison checks both their
// calls and their order.
TEST_F(MultiplayerHudTest, ScoreboardNativesReachThePlayersOwnScoreboardAndServicesTheInterface)
{
    OwnedByPlayer(3);
    Run(&AMPHudNative::execSetScoreboardScore, [](auto& A) {
        A.IntConst(0).IntConst(7).StringConst("Ann").IntConst(12).IntConst(3).IntConst(1).IntConst(1);
    });
    Run(&AMPHudNative::execStartDrawScoreboard);
    Run(&AMPHudNative::execStopDrawScoreboard);
    Run(&AMPHudNative::execStartDisplayEndGame);
    EXPECT_EQ(BoardCalls(2), (std::vector<std::string>{ "UpdateMultiScoreboardLine 0 7 Ann 12 3 1 1", "ShowMultiScoreboard",
                                                         "HideMultiScoreboard", "StartMultiStatisticsBeforeQuitPage" }));
    EXPECT_TRUE(BoardCalls(0).empty());
    Run(&AMPHudNative::execSetTeamVictory, [](auto& A) { A.IntConst(1); });
    Run(&AMPHudNative::execUpdateOptionsFromMenu);
    EXPECT_EQ(UMPHudTestInterface::Services, (std::vector<std::string>{ "SetTeamVictory 1", "UpdateOptionsFromMenu" }));

    // Without a user interface every native only reads its parameters.
    Engine->UserInterface = nullptr;
    Run(&AMPHudNative::execStartDrawScoreboard);
    Run(&AMPHudNative::execStartDrawKO);
    // Still the four calls from above: the scoreboard native run without an interface added none.
    EXPECT_EQ(BoardCalls(2).size(), 4u);
    EXPECT_TRUE(HudCalls(2).empty());
}

} // namespace

// Stands outside the unnamed namespace, whose names are still visible in the rest of this file.
IMPLEMENT_CLASS(UMPHudTestInterface)
