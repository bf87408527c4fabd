// The split-screen set-up: splitting the screen, the player count from the
// connected remotes, the configuration page, each player's pages and the
// launch by the last player to wait.
#include "MultiplayerWorld.h"
#include "kpad/kpad_test.h"

namespace
{

using MP = tuffa::MultiplayerParameters;

class MultiplayerSetUpTest : public MultiplayerWorld
{
protected:
    // Gives false both for a disabled element and for one the page does not have, so an expected
    // false does not prove that the element exists; an expected true does.
    static bool Enabled(tuffa::Area* Owner, const char* Name)
    {
        tuffa::Focusable* const F = tuffa::Util::FindFocusable(Owner, Name);
        return F && F->IsEnabled();
    }
    // The cast is unchecked: Name has to belong to a Checkable.
    static bool Checked(tuffa::Area* Owner, const char* Name)
    {
        tuffa::Element* const E = Named(Owner, Name);
        return E && static_cast<tuffa::Checkable*>(E)->IsChecked();
    }
    // Writes the value straight into the widget, so no handler hears of it. The match's limit
    // follows when the element is next activated, or when the page is entered with that slider
    // enabled.
    static void SetSlider(tuffa::Area* Owner, const char* Name, float Value)
    {
        static_cast<tuffa::Slider*>(Named(Owner, Name)->GetWidget())->m_value = Value;
    }
    // The player-count page with its three buttons.
    PageOmbrix* AddCountPage()
    {
        PageOmbrix* const Count = AddHandledPage("PlayerCount", "MultiplayerProfilePageHandler");
        for (const char* Name : { "B_2Players", "B_3Players", "B_4Players" })
            AddHandledButton(Count, Name, "MPConfigNbPlayersEventHandler");
        return Count;
    }
};

TEST_F(MultiplayerSetUpTest, TheSplitsLayTheViewportsOutOnlyOnceTheFirstHasAPlayer)
{
    UseConsoleWithRemotes(4);
    // A mode that neither switch below records, so it shows whether a call went through.
    Host->m_eViewportMode = HorizDoubleViewport;
    APlayerController* const First = Controller(0);
    Console->Viewports(0)->Actor = nullptr;
    // The answer is true although nothing was done: without a player on the first viewport the
    // mode stays and no command is sent. A caller cannot learn from it whether the screen was
    // split.
    EXPECT_TRUE(SwitchToFourViewports());
    EXPECT_EQ(Host->m_eViewportMode, HorizDoubleViewport);
    EXPECT_TRUE(Game->Commands.empty());
    Console->Viewports(0)->Actor = First;

    EXPECT_TRUE(SwitchToThreeViewports());
    EXPECT_EQ(Host->m_eViewportMode, SingleViewport) << "three players are recorded as one viewport";
    EXPECT_EQ(Console->Viewports.Num(), 3);
    // The third viewport starts halfway down and has half the width, which leaves room for a
    // fourth beside it at X 0.5.
    EXPECT_EQ(ConsoleViewport(2)->fPosY, 0.5f);
    EXPECT_EQ(ConsoleViewport(2)->fRatioX, 0.5f);

    EXPECT_TRUE(SwitchToFourViewports());
    EXPECT_EQ(Host->m_eViewportMode, QuadViewport);
    EXPECT_EQ(Console->Viewports.Num(), 4);
    EXPECT_EQ(ConsoleViewport(3)->fPosX, 0.5f);

    // Emptied so that the exact list can be compared: the viewport count is set first, then the
    // place and size of the one that is left.
    Game->Commands.clear();
    tuffa::Focusable Button;
    EXPECT_TRUE(SwitchToOneViewportEventHandler().OnActivate(Button));
    EXPECT_EQ(Game->Commands, (std::vector<std::string>{ "SetViewportNumber 1",
                                                         "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=1.0" }));
    EXPECT_EQ(Console->Viewports.Num(), 1);
    EXPECT_EQ(ConsoleViewport(0)->SizeX, 640);
    EXPECT_EQ(Host->m_eViewportMode, SingleViewport);

    EXPECT_TRUE(SwitchToTwoVertViewportsEventHandler().OnActivate(Button));
    EXPECT_EQ(Host->m_eViewportMode, VerticDoubleViewport);
    EXPECT_EQ(ConsoleViewport(1)->SizeX, 320);
}

TEST_F(MultiplayerSetUpTest, BackingOutOfTheSetUpGivesTheFrontEndOneFullViewport)
{
    UseConsoleWithRemotes(4);
    PageOmbrix* const Profiles = AddPage("MultiplayerProfiles0");
    Host->PushPage(Profiles, 0, true, 0);
    BackPageHandler Back;
    tuffa::KeyInput Key;
    Key.m_keyCode = TUFFA_KEY_Backspace;
    // The key's release does the work, and the answer is false even though the page was popped and
    // the screen put back to one viewport.
    EXPECT_FALSE(Back.OnKeyUp(*Profiles, Key));
    EXPECT_EQ(Console->Viewports.Num(), 1);
    EXPECT_EQ(Host->m_eViewportMode, SingleViewport);
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 0u);
}

TEST_F(MultiplayerSetUpTest, ThePlayerButtonsFollowTheConnectedRemotesAtMostEveryTenthOfASecond)
{
    UseConsoleWithRemotes(2);
    PageOmbrix* const Count = AddCountPage();
    // Set beforehand because entering the page has to clear it, as well as put the player count
    // back to 1.
    Host->m_MultiParams.m_bValidate = 1;
    Host->PushPage(Count, 0, true, 0);
    EXPECT_EQ(Host->m_MultiParams.m_iPlayerCount, 1);
    EXPECT_FALSE(Host->m_MultiParams.m_bValidate);
    EXPECT_TRUE(Enabled(Count, "B_2Players"));
    EXPECT_FALSE(Enabled(Count, "B_3Players"));
    EXPECT_FALSE(Enabled(Count, "B_4Players"));

    // A third remote within the same tenth of a second changes nothing yet.
    ConnectRemote(2, true);
    Console->InputManager->GetNumberOfConnectedPads(1);
    Count->Tick(16);
    EXPECT_FALSE(Enabled(Count, "B_3Players"));
    // Moves the shared time of the last check back a second instead of waiting. That is well past
    // the tenth, so the next tick counts the remotes again.
    MultiplayerProfilePageHandler::m_dStartTime -= 1.0;
    Count->Tick(16);
    EXPECT_TRUE(Enabled(Count, "B_3Players"));

    // Without a locked viewport no remote counts.
    Render.LockedViewport = nullptr;
    // Needed again, since the tick above has just made a check.
    MultiplayerProfilePageHandler::m_dStartTime -= 1.0;
    Count->Tick(16);
    EXPECT_FALSE(Enabled(Count, "B_2Players"));
}

TEST_F(MultiplayerSetUpTest, TheConfigurationPageOffersWhatThePlayerCountAllows)
{
    UseConsoleWithRemotes(4);
    PageOmbrix* const Config = AddConfigPage();
    // Stored is the mode in the settings before the page is entered, Shown the one after. Two
    // players are left with deathmatch, three can also have the team game, and killer takes four;
    // a mode that does not fit falls back to deathmatch. The box for the split is enabled for two
    // players alone, who can choose between two layouts.
    const struct
    {
        INT Players;
        MP::gameMode Stored, Shown;
        bool bKiller, bTeams, bSplitBox;
        viewportMode Split;
    } Cases[] = {
        { 2, MP::Killer, MP::DeathMatch, false, false, true, HorizDoubleViewport },
        { 2, MP::TeamDeathMatch, MP::DeathMatch, false, false, true, HorizDoubleViewport },
        { 3, MP::Killer, MP::DeathMatch, false, true, false, ThreeViewport },
        { 3, MP::TeamDeathMatch, MP::TeamDeathMatch, false, true, false, ThreeViewport },
        { 4, MP::Killer, MP::Killer, true, true, false, QuadViewport },
    };
    for (const auto& C : Cases)
    {
        MP& P = Host->m_MultiParams;
        P.m_iPlayerCount = C.Players;
        P.m_eGameMode = C.Stored;
        Host->PushPage(Config, 0, true, 0);
        EXPECT_EQ(P.m_eGameMode, C.Shown) << C.Players;
        EXPECT_EQ(Enabled(Config, "CBinst_ModeKiller"), C.bKiller) << C.Players;
        EXPECT_EQ(Enabled(Config, "CBinst_ModeTDM"), C.bTeams) << C.Players;
        EXPECT_EQ(Enabled(Config, "Cinst_ViewportMode"), C.bSplitBox) << C.Players;
        EXPECT_EQ(P.m_eViewportMode, C.Split) << C.Players;
        EXPECT_TRUE(Checked(Config, C.Shown == MP::Killer ? "CBinst_ModeKiller"
                                    : C.Shown == MP::DeathMatch ? "CBinst_ModeDM" : "CBinst_ModeTDM"));
        Host->PopPage(0, false, 0);
    }
    // The split checked above is so far just stored in m_eViewportMode; the console takes it on at
    // the launch.
    EXPECT_EQ(Console->Viewports.Num(), 1) << "the configuration page shows one viewport";
}

TEST_F(MultiplayerSetUpTest, TheLimitSlidersRoundAndTheModeSwitchShowsOneLimit)
{
    UseConsoleWithRemotes(4);
    PageOmbrix* const Config = AddConfigPage();
    MP& P = Host->m_MultiParams;
    P.m_iPlayerCount = 4;
    P.m_bTimeLimitMode = 1;
    // Both sliders get their values before the page is first entered, because the entry itself
    // reads them: 4.5 minutes rounds up to 5.
    SetSlider(Config, "TimeLimit", 4.5f);
    SetSlider(Config, "ScoreLimit", 20.f);
    Host->PushPage(Config, 0, true, 0);
    EXPECT_EQ(P.m_fTimeLimit, 5.f);
    EXPECT_EQ(TextOf(Config, "TimeLimitTextInfo"), "05 : 00");
    EXPECT_EQ(P.m_fScoreLimit, 20.f) << "enabled when the page was first entered";
    // The first entry in time mode left the score slider disabled. This 30 therefore stays in the
    // widget unread through the second entry, and reaches the match once the mode switch below has
    // enabled the slider.
    SetSlider(Config, "ScoreLimit", 30.f);
    Host->PopPage(0, false, 0);
    Host->PushPage(Config, 0, true, 0);
    EXPECT_EQ(P.m_fScoreLimit, 20.f) << "a disabled slider ignores the activation";

    SetSlider(Config, "TimeLimit", 4.49f);
    tuffa::Util::FindFocusable(Config, "TimeLimit")->Activate();
    EXPECT_EQ(P.m_fTimeLimit, 4.f);

    tuffa::Util::FindFocusable(Config, "Binst_TimeScore")->Activate();
    EXPECT_EQ(P.m_bTimeLimitMode, 0);
    EXPECT_EQ(Config->GetSelected(), tuffa::Util::FindFocusable(Config, "ScoreLimit"));
    for (const char* Name : { "TimeLimit", "TimeLimitText", "TimeLimitTextInfo" })
        EXPECT_FALSE(Named(Config, Name)->IsVisible()) << Name;
    EXPECT_TRUE(Named(Config, "ScoreLimitTextInfo")->IsVisible());
    tuffa::Util::FindFocusable(Config, "ScoreLimit")->Activate();
    EXPECT_EQ(TextOf(Config, "ScoreLimitTextInfo"), "30");
    EXPECT_EQ(P.m_fScoreLimit, 30.f);
}

TEST_F(MultiplayerSetUpTest, EachPlayerValidatesOnTheOwnStackAndStepsBonusesAndSkins)
{
    UseConsoleWithRemotes(4);
    AddPlayerPages();
    MP& P = Host->m_MultiParams;
    // Fresh settings put the bonus at 0, where the steps below start. The player count and mode go
    // in before UpdateSkinTable, which deals 5, 0, 3 and 6.
    P = MP();
    P.m_iPlayerCount = 4;
    P.m_eGameMode = MP::DeathMatch;
    P.UpdateSkinTable();
    tuffa::Page* const Skin2 = multiplayer::FindPage("MultiplayerSkinChoice2");
    // The number at the end of the page's name matches its stack. Validation has to open the bonus
    // page on that same stack and leave the first player's empty.
    Host->PushPage(Skin2, 2, true, 0);
    tuffa::Util::FindFocusable(Skin2, "Binst_Valid")->Activate();
    EXPECT_EQ(TopOf(2), "MultiplayerBonusChoice2");
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 0u);

    tuffa::Page* const Bonus2 = multiplayer::FindPage("MultiplayerBonusChoice2");
    tuffa::Focusable* const Right = tuffa::Util::FindFocusable(Bonus2, "ButtonRight");
    tuffa::Focusable* const Left = tuffa::Util::FindFocusable(Bonus2, "ButtonLeft");
    // Three bonuses in a ring: left from 0 wraps to 2, right from 2 wraps to 0. The text keys do
    // not follow the order of the indices, so each step names its own.
    const struct
    {
        tuffa::Focusable* Button;
        INT Bonus;
        const char* Key;
    } Steps[] = { { Left, 2, "##P_MOUTMULTI.MENU.MOUTMULTI00054" }, { Right, 0, "##P_MOUTMULTI.MENU.MOUTMULTI00052" },
                  { Right, 1, "##P_MOUTMULTI.MENU.MOUTMULTI00056" } };
    for (const auto& S : Steps)
    {
        S.Button->Activate();
        EXPECT_EQ(P.ma_iBonusIndex[2], S.Bonus);
        EXPECT_EQ(TextOf(Bonus2, "Text_Description"), S.Key);
    }
    // The index is set without a button, so the picture can be right only if entering the page
    // brings it up to date.
    P.ma_iBonusIndex[2] = 2;
    Host->PopPage(2, false, 0);
    Host->PushPage(Bonus2, 2, true, 0);
    EXPECT_FLOAT_EQ(static_cast<tuffa::ImageState*>(HUDImplementation::RetrieveImage(Bonus2, "ImageBonus")->GetState())->m_properties.m_offsetY, 0.36f);

    // The right arrow's release on the skin page steps the skin and shows it.
    Host->PushPage(Skin2, 2, true, 0);
    tuffa::KeyInput Key;
    Key.m_keyCode = TUFFA_KEY_Right;
    Host->GetStack(2)->KeyDown(Key);
    Host->GetStack(2)->KeyUp(Key);
    EXPECT_EQ(P.ma_iSkinIndex[2], 10) << "6 is taken: the next free skin";
    EXPECT_EQ(TextOf(Skin2, "Text_Description"), MP::SkinNames[10]);
    // Skin 10 is the third in the third atlas row: 0.5 - 2 * 3 = -5.5.
    EXPECT_FLOAT_EQ(static_cast<tuffa::ImageState*>(HUDImplementation::RetrieveImage(Skin2, "ImageSkin")->GetState())->m_properties.m_offsetX, -5.5f);
}

// Two remotes drive the whole set-up through the console's input (A clicks
// where the pointer rests, the arrows step): the first player picks two
// players and validates the configuration, then each player validates skin
// and bonus on the own viewport; the second to wait launches.
TEST_F(MultiplayerSetUpTest, TwoPlayersPutAMatchTogetherWithTheirRemotesAndTheLastToWaitLaunches)
{
    UseConsoleWithRemotes(2);
    PageOmbrix* const Count = AddCountPage();
    AddConfigPage();
    AddPlayerPages();
    // The pointers rest on the first player button and on each page's validation.
    UnderPointer(tuffa::Util::FindFocusable(Count, "B_2Players"));
    Game->UserInterface = UI;
    // GIsRunning is a global that outlives the test, so its old value is kept and put back at the
    // end, where the interface pointer returns to null too.
    const UBOOL SavedRunning = GIsRunning;
    GIsRunning = 1;
    Host->PushPage(Count, 0, true, 0);

    // One press and release of a remote's button, as the input manager reads
    // it, once the pages on show have played their entry.
    auto Press = [this](INT Remote, DWORD Button) {
        for (INT i = 0; i < 4; i++)
            if (tuffa::Page* const Shown = Top(i))
                Shown->SetPlaying(false, false);
        // Press and release are queued as separate readings with a tick after each, so the manager
        // sees the button go down and then come up.
        KPADStatus Down = {};
        Down.hold = Down.trig = Button;
        KPADTestQueue(Remote, Down);
        Console->InputManager->Tick(0.02f);
        KPADStatus Up = {};
        Up.release = Button;
        KPADTestQueue(Remote, Up);
        Console->InputManager->Tick(0.02f);
        DrawMenus();
    };
    const DWORD A = 0x0800, Right = 0x0002;

    Press(0, A);
    EXPECT_EQ(Host->m_MultiParams.m_iPlayerCount, 2);
    EXPECT_EQ(TopOf(0), "MultiplayerConfig1");
    EXPECT_EQ(Host->m_MultiParams.m_eGameMode, MP::DeathMatch) << "two players cannot play the killer mode";
    Press(0, A);
    EXPECT_EQ(Console->Viewports.Num(), 4) << "the players' pages split the screen in four";
    EXPECT_EQ(TopOf(0), "MultiplayerSkinChoice0");
    EXPECT_EQ(TopOf(1), "MultiplayerSkinChoice1");
    EXPECT_EQ(TopOf(2), "MultiplayerNoPlayer2");
    EXPECT_EQ(TopOf(3), "MultiplayerNoPlayer3");

    Press(1, Right);                                  // the second player's own skin page
    // From 0 the next entry is 3. It is free because just two play: slot 2 was dealt a 3 as well,
    // but has no player.
    EXPECT_EQ(Host->m_MultiParams.ma_iSkinIndex[1], 3);
    // The first press validates the skin, the second the bonus.
    Press(1, A);
    Press(1, A);
    EXPECT_EQ(TopOf(1), "MultiplayerWaitScreen1");
    EXPECT_TRUE(Starts().empty()) << "the first to wait does not launch";
    Press(0, A);
    Press(0, A);
    EXPECT_EQ(TopOf(0), "MultiplayerWaitScreen0");
    ASSERT_EQ(Starts().size(), 1u);
    // Slots 2 and 3 are written with the skins they were dealt, so SKIN1 and SKIN2 can both be 3.
    // LIMIT is 0 as no slider was moved.
    EXPECT_EQ(Starts()[0], "START M01Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=2?LOCK=1?SKIN0=5?SKIN1=3"
                           "?SKIN2=3?SKIN3=6?BONUS0=0?BONUS1=0?BONUS2=0?BONUS3=0?TEAM0=0?TEAM1=1?TEAM2=0?TEAM3=1"
                           "?TIME=ScoreGame?LIMIT=0");
    EXPECT_EQ(Console->Viewports.Num(), 2) << "the match shows the two players one above the other";
    EXPECT_EQ(ConsoleViewport(1)->fPosY, 0.5f);
    GIsRunning = SavedRunning;
    Game->UserInterface = nullptr;
}

} // namespace

namespace
{

class MultiplayerTeamTest : public MultiplayerWorld
{
protected:
    void SetUp() override
    {
        MultiplayerWorld::SetUp();
        UseConsoleWithRemotes(4);
        AddPlayerPages();
        for (INT i = 0; i < 4; i++)
        {
            PageOmbrix* const Team =
                AddHandledPage(("MultiplayerTeamChoice" + std::to_string(i)).c_str(), "MultiplayerTeamPageHandler");
            for (const char* Name : { "Ainst_CurrentTeam", "Ainst_CurrentTeamB" })
            {
                // At 10 ms a frame an indicator's time can be read as a frame number.
                tuffa::Area* const Shown = new tuffa::Area();
                Shown->SetTimePerFrame(10);
                Package->AppendArea(Shown);
                LinkArea(Team, Name, Shown);
            }
            AddHandledButton(Team, "Binst_Switch", "MPConfigTeamChoiceEventHandler");
            AddText(Team, "Element");
        }
        MP& P = Host->m_MultiParams;
        P.m_iPlayerCount = 4;
        P.m_eGameMode = MP::TeamDeathMatch;
        P.UpdateSkinTable();                        // teams A, A, B, B on 4, 4, 10, 10
    }
    tuffa::Page* Team(INT i) const { return multiplayer::FindPage(("MultiplayerTeamChoice" + std::to_string(i)).c_str()); }
    bool Shows(INT i, const char* Indicator) const { return Named(Team(i), Indicator)->IsVisible(); }
    // Goes from the named element through its instance to the linked area, the object whose time
    // and playing state the tests read. The cast relies on LinkArea having put an area instance
    // there.
    tuffa::Area* IndicatorArea(INT i, const char* Indicator) const
    {
        return static_cast<tuffa::AreaInstance*>(Named(Team(i), Indicator)->GetWidget())->GetAreaLink().GetArea();
    }
    // The page's entry and its indicators' sequences have played out.
    void Settle(INT i)
    {
        Team(i)->SetPlaying(false, true);
        for (const char* Name : { "Ainst_CurrentTeam", "Ainst_CurrentTeamB" })
            IndicatorArea(i, Name)->SetPlaying(false, false);
    }
    void UpOrDown(INT Stack, int Code)
    {
        tuffa::KeyInput Key;
        Key.m_keyCode = Code;
        Host->GetStack(Stack)->KeyDown(Key);
        Host->GetStack(Stack)->KeyUp(Key);
    }
};

TEST_F(MultiplayerTeamTest, EachPlayerSeesTheOtherTeamsIndicatorAndATeamKeepsOnePlayer)
{
    // Pushing the first player's page is enough to split the screen in four and bring up the other
    // players' team pages.
    Host->PushPage(Team(0), 0, true, 0);
    EXPECT_EQ(Console->Viewports.Num(), 4);
    DrawMenus();
    EXPECT_EQ(TopOf(3), "MultiplayerTeamChoice3");
    EXPECT_EQ(IndicatorArea(3, "Ainst_CurrentTeamB")->GetTime(), 60u) << "frame 6 of 10 ms";
    EXPECT_TRUE(Shows(3, "Ainst_CurrentTeam"));

    // The second tick shows a team-A player the indicator of team B.
    for (INT i = 0; i < 4; i++)
        Settle(i);
    Team(0)->Tick(16);
    EXPECT_TRUE(Shows(0, "Ainst_CurrentTeam"));
    Team(0)->Tick(16);
    EXPECT_TRUE(Shows(0, "Ainst_CurrentTeamB"));
    EXPECT_FALSE(Shows(0, "Ainst_CurrentTeam"));

    // Up and down both operate the switch: player 1 joins team B and its skin.
    UpOrDown(1, TUFFA_KEY_Up);
    MP& P = Host->m_MultiParams;
    // The teams now read A, B, B, B, and the skin went from 4 to 10. The indicator flips as well,
    // since it shows the team the player is not in.
    EXPECT_EQ(P.ma_iTeam[1], MP::TeamB);
    EXPECT_EQ(P.ma_iSkinIndex[1], 10);
    EXPECT_TRUE(Shows(1, "Ainst_CurrentTeam"));
    EXPECT_FALSE(Shows(1, "Ainst_CurrentTeamB"));
    EXPECT_TRUE(IndicatorArea(1, "Ainst_CurrentTeam")->IsPlaying());

    // Player 0 is now alone in team A: the switch is refused, the indicators stay.
    Settle(0);
    tuffa::Focusable* const Switch = tuffa::Util::FindFocusable(Team(0), "Binst_Switch");
    // Selected by hand so that the check below can show the switch losing its selection even when
    // the change is refused.
    Switch->SetSelected(true);
    UpOrDown(0, TUFFA_KEY_Down);
    EXPECT_EQ(P.ma_iTeam[0], MP::TeamA);
    EXPECT_TRUE(Shows(0, "Ainst_CurrentTeamB"));
    EXPECT_FALSE(Switch->IsSelected());
    UpOrDown(0, TUFFA_KEY_Left);
    EXPECT_EQ(P.ma_iTeam[0], MP::TeamA);
}

TEST_F(MultiplayerTeamTest, ASkinChangeInATeamGameShowsOnEveryPlayerOfTheTeam)
{
    tuffa::Page* const Skin0 = multiplayer::FindPage("MultiplayerSkinChoice0");
    Host->PushPage(Skin0, 0, true, 0);
    DrawMenus();
    // The team table runs 4, 10, 11 here. From 4 the step meets team B's 10 and ends on 11, which
    // both players of team A receive. Just the first player's button is activated, yet the second
    // player's page has to show the new name too.
    tuffa::Util::FindFocusable(Skin0, "ButtonRight")->Activate();
    const MP& P = Host->m_MultiParams;
    EXPECT_EQ(P.ma_iSkinIndex[0], 11) << "team B's 10 is skipped";
    EXPECT_EQ(P.ma_iSkinIndex[1], 11);
    EXPECT_EQ(TextOf(multiplayer::FindPage("MultiplayerSkinChoice1"), "Text_Description"), MP::SkinNames[11]);
    EXPECT_EQ(TextOf(multiplayer::FindPage("MultiplayerSkinChoice2"), "Text_Description"), MP::SkinNames[10]);
}

} // namespace
