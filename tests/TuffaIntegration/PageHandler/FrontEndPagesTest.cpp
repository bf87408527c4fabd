// The front end's pages: the title's idle restart, the slot pages' slot
// information, the credits' way back and the back key.
#include "MenuWorld.h"
#include "dvd/dvd_test.h"
#include "os/os_exit.h"
#include "os/os_test.h"
#include "vi/vi_test.h"

namespace
{

// Clock ticks to a second, in 64 bits: 59 seconds come to 3584250000 ticks, more than a signed
// 32-bit int can hold.
const int64_t TicksPerSecond = 60750000;

// Runs the pages on a clock that the tests move by hand, and turns an exit of the program into an
// exception, so a restart can be checked without ending the test run.
class FrontEndPagesTest : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        OSTestSetVirtualClock(1, 1000);
        VITestSetRetracePeriod(0);
        OSTestThrowExits(1);
        DVDTestScriptDriveStatuses({ 0 });
        DVDTestScriptDiscIdentity({});
    }
    void TearDown() override
    {
        // Exits and clock are put back before the base class tears down, so that nothing after
        // this test runs on the virtual clock.
        OSTestThrowExits(0);
        OSTestSetVirtualClock(0, 0);
        MenuWorld::TearDown();
    }
    // The kind of exit a call takes; 0 when it returns.
    template <class F> static int ExitOf(F Call)
    {
        // Only platform::Exit is turned into a number; any other exception goes on to the caller
        // and fails the test.
        try
        {
            Call();
        }
        catch (const platform::Exit& E)
        {
            return E.Kind;
        }
        return 0;
    }
};

TEST_F(FrontEndPagesTest, AMinuteUntouchedOnTheTitleRestartsAndTheHomeKeyPostpones)
{
    // These flags are static and outlive the handler, so they are cleared before the test and the
    // restart flag again once it has been seen.
    StartPageHandler::m_bRestart = StartPageHandler::m_bReturnHome = false;
    PageOmbrix* const Title = AddPage("P_PressA");
    StartPageHandler Handler;
    Handler.OnEnter(*Title);
    OSTestAdvanceClock(59 * TicksPerSecond);
    Handler.OnTick(*Title, 16);
    EXPECT_FALSE(StartPageHandler::m_bRestart);
    EXPECT_TRUE(Handler.OnKeyUp(*Title, Key(0x606)));
    OSTestAdvanceClock(30 * TicksPerSecond);
    // 89 seconds have passed since OnEnter, yet no restart follows: the home key makes this tick
    // the new start of the count.
    Handler.OnTick(*Title, 16);                          // the minute starts again here
    // 59 seconds after the new start is still short of the minute; the 2 seconds added further
    // down make it 61.
    OSTestAdvanceClock(59 * TicksPerSecond);
    Handler.OnTick(*Title, 16);
    EXPECT_FALSE(StartPageHandler::m_bRestart);
    EXPECT_EQ(ExitOf([&] { Handler.OnExit(*Title); }), 0);      // leaving early does not restart
    OSTestAdvanceClock(2 * TicksPerSecond);
    Handler.OnTick(*Title, 16);
    EXPECT_TRUE(StartPageHandler::m_bRestart);
    // The restart takes two steps: the tick sets the flag and plays the page on, and only OnExit
    // then leaves the program.
    EXPECT_TRUE(Title->IsPlaying());
    EXPECT_EQ(ExitOf([&] { Handler.OnExit(*Title); }), platform::EXIT_Restart);
    StartPageHandler::m_bRestart = false;

    // Keys: validate plays the page on and is taken; other keys and pages pass.
    EXPECT_TRUE(Handler.OnKeyUp(*Title, Key(0x600)));
    EXPECT_FALSE(Handler.OnKeyUp(*Title, Key(0x601)));
    // Which keys are taken depends on the page: 0x601 passes on the title but is taken here, and
    // the home key the other way round.
    PageOmbrix* const Fasten = AddPage("P_FastenNew");
    EXPECT_TRUE(Handler.OnKeyUp(*Fasten, Key(0x601)));
    EXPECT_FALSE(Handler.OnKeyUp(*Fasten, Key(0x606)));
}

// Builds one page that serves both the new-game and the load-game handler: three slot buttons, one
// other button and the panel with the slot's values.
class SlotPagesTest : public FrontEndPagesTest
{
protected:
    void SetUp() override
    {
        FrontEndPagesTest::SetUp();
        Page = AddPage("NewGame");
        tuffa::Area* const Info = AddTextArea("SlotInfoArea");
        LastMap = AddText(Info, "LastMapValue");
        Time = AddText(Info, "SpentTimeValue");
        Level = AddText(Info, "SamuraiLevelValue");
        SlotInfo = LinkArea(Page, "SlotInfo", Info);
        for (int i = 0; i < 3; i++)
            Slots[i] = AddButton(Page, *FString::Printf("Button_Slot%d", i + 1));
        Other = AddButton(Page, "Button_Back");
        Host->m_pUViewport[0] = Viewport;
        // Different scores for the two slots, so the level shown tells which slot the panel was
        // filled from.
        PC->Slots[0].ReachedVuveredScore = 120;
        PC->Slots[1].ReachedVuveredScore = 7;
        // A marker text: if it still reads "none" after a hover, the handler did not write the
        // last level.
        LastMap->SetString(tuffa::StringUtil::ToUnicode("none"));
    }
    void TearDown() override
    {
        Host->m_pUViewport[0] = nullptr;
        FrontEndPagesTest::TearDown();
    }
    // The handler looks up the hovered element on the page, so it is set before the move is sent.
    // Passing null means the pointer is over nothing.
    void Hover(NewGamePageHandler& Handler, tuffa::Focusable* Button)
    {
        Page->m_pMouseOverElement = Button;
        Handler.OnMouseMove(*Page, tuffa::MouseInput());
    }

    PageOmbrix* Page = nullptr;
    tuffa::Text *LastMap = nullptr, *Time = nullptr, *Level = nullptr;
    tuffa::Element* SlotInfo = nullptr;
    tuffa::Focusable* Slots[3] = {};
    tuffa::Focusable* Other = nullptr;
};

TEST_F(SlotPagesTest, NewGameShowsAnEmptySlotsTimeAndLevelButNoLastLevel)
{
    NewGamePageHandler Handler;
    SlotInfo->SetVisible(true);
    Handler.OnEnter(*Page);
    EXPECT_FALSE(SlotInfo->IsVisible());
    // A disabled slot button still shows its information on the new-game page.
    Slots[1]->Enable(false);
    Hover(Handler, Slots[1]);
    EXPECT_TRUE(SlotInfo->IsVisible());
    EXPECT_EQ(Str(Time), "00:00");
    EXPECT_EQ(Str(Level), "7");
    EXPECT_EQ(Str(LastMap), "none");
    // The panel is filled only when it goes from hidden to shown. Moving straight from one slot to
    // another keeps the 7; the pointer must leave the slots first for the 120 to appear.
    Hover(Handler, Slots[0]);                           // shown: the values stay
    EXPECT_EQ(Str(Level), "7");
    Hover(Handler, nullptr);
    EXPECT_FALSE(SlotInfo->IsVisible());
    Hover(Handler, Slots[0]);
    EXPECT_EQ(Str(Level), "120");
    Hover(Handler, nullptr);
    Hover(Handler, Other);                              // not a slot: the panel stays hidden
    EXPECT_FALSE(SlotInfo->IsVisible());
}

TEST_F(SlotPagesTest, LoadGameOpensOnlyTheSlotsTheProfileHolds)
{
    ASSERT_TRUE(NewProfile("Aki"));
    Device->SetUserName("Aki");
    LoadGamePageHandler Handler;
    Handler.OnEnter(*Page);
    for (tuffa::Focusable* Slot : Slots)
        EXPECT_FALSE(Slot->IsEnabled());                // a new profile's slots are empty
    // On the load page, unlike the new-game page, a closed and empty slot brings up no panel.
    Hover(Handler, Slots[0]);
    EXPECT_FALSE(SlotInfo->IsVisible());

    Device->SetUserName("Nobody");                      // no list: every slot stays closed
    Handler.OnEnter(*Page);
    EXPECT_FALSE(Slots[2]->IsEnabled());
}

TEST_F(FrontEndPagesTest, AnyKeyOnTheCreditsGoesBackToTheFrontEndLevel)
{
    PageOmbrix* const Credits = AddPage("Credits");
    CreditsPageHandler Handler;
    EXPECT_TRUE(Handler.OnEnter(*Credits));
    EXPECT_TRUE(Credits->IsPlaying());
    // Drops whatever was recorded up to here, so the count below covers the key alone.
    Game->Commands.clear();
    EXPECT_TRUE(Handler.OnKeyDown(*Credits, Key(0x41)));
    // An assertion rather than an expectation, because reading the first command of an empty list
    // would be undefined.
    ASSERT_EQ(Game->Commands.size(), 1u);
    EXPECT_EQ(Game->Commands[0], "START MenuOut");
}

TEST_F(FrontEndPagesTest, TheBackKeyPopsThePlayersStackExceptWhereItMustNot)
{
    // Stack is the player stack the page is pushed on, and bPops tells whether the key must take
    // it off again.
    struct FCase { const char* Page; bool bTeamGame; INT Stack; bool bPops; };
    const FCase Cases[] = {
        { "Options", false, 0, true },
        { "Pause_RestartLevel_00", false, 0, false },
        { "MultiplayerSkinChoice2", false, 2, false },  // other players' skins go back only in team games
        { "MultiplayerSkinChoice2", true, 2, true },
        { "MultiplayerTeamChoice3", false, 3, true },
    };
    BackPageHandler Handler;
    for (const FCase& C : Cases)
    {
        PageOmbrix* const Shown = AddPage(C.Page);
        // Set for each case, as the host keeps the mode from one case to the next; the two skin
        // choice cases differ in nothing else.
        Host->m_MultiParams.m_eGameMode = C.bTeamGame ? tuffa::MultiplayerParameters::TeamDeathMatch : tuffa::MultiplayerParameters::DeathMatch;
        Host->PushPage(Shown, C.Stack, true, 0);
        // The handler answers false even when it pops the page, so the result cannot tell whether
        // it acted; the stack's page count does.
        EXPECT_FALSE(Handler.OnKeyUp(*Shown, Key(0x600)));
        EXPECT_FALSE(Handler.OnKeyUp(*Shown, Key(8)));
        EXPECT_EQ(Host->GetStack(C.Stack)->GetNbPages(), C.bPops ? 0u : 1u) << C.Page;
        // A page that was not popped would stay behind and spoil the count of the next case on the
        // same stack, such as the two on stack 2.
        Host->GetStack(C.Stack)->RemovePage(Shown);
    }
    EXPECT_EQ(BackPageHandler::UnSynchroPopPage(*AddPage("MultiplayerWaitScreen0")), 0);
    EXPECT_EQ(BackPageHandler::UnSynchroPopPage(*AddPage("MultiplayerBonusChoice1")), 1);
}

}
