// The pause menu's buttons: quitting (from split screen too), restarting,
// reloading the checkpoint and each player's scoreboard.
#include "OptionWorld.h"

namespace
{

// The button handlers are called directly on a confirmation page, and the results are read from
// the page stacks, the host's flags and the commands the game engine recorded.
class PauseMenuTest : public OptionWorld
{
protected:
    // The confirmation page is built but not pushed. Only Pause puts it on a stack; the other
    // tests just hand it to the handler as its page. Other is a button whose name is neither yes
    // nor no.
    void SetUp() override
    {
        OptionWorld::SetUp();
        Confirm = AddPage("Pause_Quit_Confirm");
        Yes = AddButton(Confirm, "BInst_Yes");
        No = AddButton(Confirm, "BInst_No");
        Other = AddButton(Confirm, "BInst_Other");
    }

    // The level's gains of the current slot, on the controller and its defaults.
    void GiveLevelProgress(APC_PlayerController* Controller)
    {
        for (APC_PlayerController* Target : { Controller, Defaults(Controller) })
        {
            // The gains go into slot 1, so slot 1 must also be the current one.
            Target->iCurrentSlot = 1;
            Target->Slots[1].currentStats.iBulletsFired = 7;
            Target->Slots[1].currentStats.iBHit = 3;
            Target->Slots[1].currentStats.iVuveredBonus = 2;
        }
    }
    // True when any one of the three counters is left, so a false result means all of them were
    // cleared, while a true one does not prove that all were kept.
    static bool HasLevelProgress(APC_PlayerController* Controller)
    {
        const FStatsPlayer& Stats = Controller->Slots[1].currentStats;
        return Stats.iBulletsFired || Stats.iBHit || Stats.iVuveredBonus;
    }

    // The pause page up on the first player's stack with the confirmation over it.
    void Pause()
    {
        Host->m_pPausePage = AddPage("Pause_Main_00");
        Host->PushPage(Host->m_pPausePage, 0, true, 0);
        Host->PushPage(Confirm, 0, false, 0);
        // Both flags are raised so that the tests can see which of them a button takes down.
        Host->m_bGamePaused = true;
        Host->m_bGameOver = true;
    }

    // Runs the handler for a pointer release without attaching it to the element, and returns the
    // handler's own result.
    template <class Handler>
    bool Release(tuffa::Page* Page, tuffa::Focusable* Element)
    {
        Handler H;
        H.m_page = Page;
        return H.OnMouseUp(*Element, tuffa::MouseInput());
    }

    PageOmbrix* Confirm = nullptr;
    tuffa::Focusable* Yes = nullptr;
    tuffa::Focusable* No = nullptr;
    tuffa::Focusable* Other = nullptr;
};

// The order of the commands matters: the viewport count drops to one, that viewport is given the
// whole screen, and only then does the front end load.
TEST_F(PauseMenuTest, QuittingSplitScreenRestoresOneFullViewportBeforeTheFrontEndLoads)
{
    UseConsole(2);
    Host->m_pUViewport[0] = Console->Viewports(0);
    GiveLevelProgress(PC);
    Pause();
    // Half of the 360 lines that the picture has on the 640 by 480 screen, as two players share
    // it.
    ASSERT_EQ(ConsoleViewport(0)->SizeY, 180);
    EXPECT_TRUE(Release<PauseQuitEventHandler>(Confirm, Yes));

    // IndexOf returns the number of commands when nothing matches. The assertion therefore proves
    // that START was sent, and the two comparisons after it then prove that the other commands
    // were sent too, each in its place.
    const size_t Number = IndexOf("SetViewportNumber 1");
    const size_t Layout = IndexOf("SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=1.0");
    const size_t Start = IndexOf("START MenuOut");
    ASSERT_LT(Start, Game->Commands.size());
    EXPECT_LT(Number, Layout);
    EXPECT_LT(Layout, Start);
    EXPECT_EQ(Console->Viewports.Num(), 1);
    EXPECT_EQ(ConsoleViewport(0)->SizeX, 640);
    EXPECT_EQ(ConsoleViewport(0)->SizeY, 360) << "the whole 4:3 letter box";
    EXPECT_TRUE(Host->m_bReturnFromPause);
    EXPECT_FALSE(Host->m_bGamePaused);
    EXPECT_FALSE(Host->m_bGameOver);
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 0u);
    EXPECT_FALSE(HasLevelProgress(PC));
}

// An unknown element leaves both pages up, though the handler still returns true. No takes down
// the pause page along with the confirmation, so the stack goes from 2 pages to 0.
TEST_F(PauseMenuTest, NoClosesTheConfirmationAndResumesAndOtherElementsDoNothing)
{
    Pause();
    EXPECT_TRUE(Release<PauseQuitEventHandler>(Confirm, Other));
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 2u);
    EXPECT_TRUE(Host->m_bGamePaused);
    EXPECT_TRUE(Release<PauseQuitEventHandler>(Confirm, No));
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 0u);
    EXPECT_FALSE(Host->m_bGamePaused);
    // No command means that the game goes on in the same level.
    EXPECT_TRUE(Game->Commands.empty());
    EXPECT_FALSE(Host->m_bReturnFromPause);
}

// The same handler acts differently by the id of its page. Under this id No is ignored and returns
// false, and Yes raises a different return flag and leaves the level's gains alone, whereas an
// ordinary quit clears them.
TEST_F(PauseMenuTest, BackToTheMultiplayerSetUpTakesOnlyYesAndKeepsTheLevelsGains)
{
    UseConsole(1);
    Host->m_pUViewport[0] = Console->Viewports(0);
    GiveLevelProgress(PC);
    // The id is what switches the handler to this behaviour, so it must be set before the first
    // release.
    Confirm->SetId(tuffa::Id::Hash("GameOver_ChangeParameter_Multi"));
    Host->m_bGameOver = true;
    EXPECT_FALSE(Release<PauseQuitEventHandler>(Confirm, No));
    EXPECT_TRUE(Game->Commands.empty());
    EXPECT_TRUE(Release<PauseQuitEventHandler>(Confirm, Yes));
    EXPECT_EQ(CommandsStarting("START"), (std::vector<std::string>{ "START MenuOut" }));
    EXPECT_TRUE(Host->m_bReturnFromChangeParameter);
    EXPECT_FALSE(Host->m_bReturnFromPause);
    EXPECT_FALSE(Host->m_bGameOver);
    EXPECT_TRUE(HasLevelProgress(PC));
}

// Restart does not go through a command: it leaves the travel on the viewport, as an absolute one
// without items. The gains must go from the class defaults too, or a controller made after the
// travel would start with them.
TEST_F(PauseMenuTest, RestartClearsTheSlotsLevelGainsAndTravelsToRestart)
{
    UseConsole(1);
    Host->m_pUViewport[0] = Console->Viewports(0);
    GiveLevelProgress(PC);
    Host->m_bGameOver = true;
    EXPECT_FALSE(Release<RestartLevelEventHandler>(Confirm, Yes));
    EXPECT_FALSE(HasLevelProgress(PC));
    EXPECT_FALSE(HasLevelProgress(Defaults(PC)));
    EXPECT_FALSE(Host->m_bGameOver);
    EXPECT_STREQ(*Console->Viewports(0)->TravelURL, "?RESTART");
    EXPECT_EQ(Console->Viewports(0)->TravelType, TRAVEL_Absolute);
    EXPECT_EQ(Console->Viewports(0)->bTravelItems, 0);

    EXPECT_FALSE(Release<ReloadCheckpointEventHandler>(Confirm, Yes));
    // The whole list is compared, which also shows that the restart above sent no command.
    EXPECT_EQ(Game->Commands, (std::vector<std::string>{ "LOADCHECKPOINT" }));
}

// Players here are stack indices from 0. Stacks 1 and 3 show the pause page and 0 and 2 the
// waiting page. Stack 1 has no scoreboard, so only stack 3 may get the board and reach 2 pages.
TEST_F(PauseMenuTest, PlayerThreesScoreboardButtonPushesOnlyOnPlayerThreesStack)
{
    Host->m_MultiParams.m_iPlayerCount = 4;
    PageOmbrix* const PauseMain = AddPage("Pause_Main_Multi");
    tuffa::Focusable* const Scores = AddButton(PauseMain, "B_Scoreboard");
    PageOmbrix* const Waiting = AddPage("P_Pause_Other_Viewport");
    PageOmbrix* const Board = AddPage("Pause_ScoreBoard_Multi_DM00");
    AddPage("Pause_ScoreBoard_Multi_TDM00");
    // The host's scoreboards are kept here and put back at the end, since the test installs its
    // own.
    MultiScoreboard* Saved[EngineOmbrix::MAX_VIEWPORTS];
    for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        Saved[i] = Host->m_pScoreboard[i];
        // The second player has no scoreboard: that player is skipped.
        Host->m_pScoreboard[i] = i == 1 ? nullptr : new MultiScoreboard(Host, UI, i);
    }
    for (INT i = 0; i < 4; i++)
        Host->PushPage(i == 3 || i == 1 ? PauseMain : Waiting, i, true, 0);

    EXPECT_FALSE(Release<MultiPauseScoreboardEventHandler>(PauseMain, Scores));
    for (INT i = 0; i < 4; i++)
    {
        EXPECT_EQ(Host->GetStack(i)->GetNbPages(), i == 3 ? 2u : 1u) << i;
        // The team board's page exists as well, so this also checks that the plain one was chosen.
        EXPECT_EQ(Host->GetStack(i)->Peek(false, 127), i == 3 ? Board : (i == 1 ? PauseMain : Waiting)) << i;
    }
    for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        // The test made these scoreboards and must delete them before restoring the old pointers.
        // Deleting the null entry of player 1 does nothing.
        delete Host->m_pScoreboard[i];
        Host->m_pScoreboard[i] = Saved[i];
    }
}

// As with the option handlers, a button whose handler name is not registered would show up only
// when the menu asks for it.
TEST_F(PauseMenuTest, ThePauseButtonsAreMadeByTheirNames)
{
    TuffaHandler Registry;
    Registry.RegisterHandlers();
    for (const char* Name : { "PauseQuitEventHandler", "RestartLevelEventHandler", "ReloadCheckpointEventHandler",
                              "MultiPauseScoreboardEventHandler" })
    {
        const tuffa::RefPtr<tuffa::EventHandler> Made(Registry.CreateEventHandler(Name));
        EXPECT_NE(Made.Get(), nullptr) << Name;
    }
}

} // namespace
