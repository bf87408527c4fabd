// The main menu, the act and chapter pages: buttons open with the profile's
// played levels, a chapter button starts its level, hovering one shows its
// results, and the two-key code.
#include "MenuWorld.h"

namespace
{

// Calls the page handlers directly on pages built by name, so each test decides which events a
// handler sees and in what order. What counts as played comes from the player controller's
// LevelStats, where an end time above zero marks a level as played.
class ChapterPagesTest : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        PC->LevelStats[0].fEndTime = 30.f;              // the tutorial has been played
        // Index 10 is the second act's second chapter. Its numbers return in the hover test: 3
        // hits of 7 bullets is 42.8, shown cut to "42 %", and 95.5 seconds is shown as "01:35".
        PC->LevelStats[10].fEndTime = 95.5f;
        PC->LevelStats[10].iBulletsFired = 7;
        PC->LevelStats[10].iBHit = 3;
        PC->LevelStats[10].iVuveredBonus = 40;
    }
    // Each act page gets the same five button names, so the page's name is what tells one act from
    // another: ChaptersPageHandler takes "Act1" as act 0.
    PageOmbrix* ActPage(const char* Name)
    {
        PageOmbrix* const Page = AddPage(Name);
        for (int i = 1; i <= 5; i++)
            AddButton(Page, *FString::Printf("Button_Chapters%d", i));
        return Page;
    }
    static tuffa::Focusable* Button(tuffa::Page* Page, const char* Name)
    {
        return tuffa::Util::FindFocusable(Page, Name);
    }

};

TEST_F(ChapterPagesTest, AChapterButtonStartsItsLevelWithoutASaveSlot)
{
    PageOmbrix* const Act2 = ActPage("Act2");
    ChaptersEventHandler Handler;
    // The handler is not pushed on the page here, so the test hands it the page itself.
    Handler.m_page = Act2;
    Device->SlotNumber = 1;
    EXPECT_TRUE(Handler.OnMouseUp(*Button(Act2, "Button_Chapters2"), tuffa::MouseInput()));
    // A disabled chapter button must refuse the release, and so must an enabled button that is no
    // chapter.
    Button(Act2, "Button_Chapters3")->Enable(false);
    EXPECT_FALSE(Handler.OnMouseUp(*Button(Act2, "Button_Chapters3"), tuffa::MouseInput()));
    tuffa::Focusable* const Back = AddButton(Act2, "Button_Back");
    EXPECT_FALSE(Handler.OnMouseUp(*Back, tuffa::MouseInput()));
    // Comparing the whole list also proves that the two refused releases sent no command. The
    // device holds slot 1, yet no 1 turns up as a value in the command.
    EXPECT_EQ(Game->Commands, (std::vector<std::string>{ "START K13HarborTraffics?ZOVOZERO_LEVEL=3" }));
}

TEST_F(ChapterPagesTest, ANewProfileSeesOnlyWhatItHasPlayed)
{
    PageOmbrix* const Menu = AddPage("MainMenu");
    tuffa::Focusable* const Chapters = AddButton(Menu, "ButtonChapters");
    tuffa::Focusable* const Load = AddButton(Menu, "ButtonLoadGame");
    // Closed beforehand, so that finding it enabled later can only be the work of OnEnter.
    Chapters->Enable(false);
    ChaptersMainPageHandler Main;
    Main.OnEnter(*Menu);
    EXPECT_TRUE(Chapters->IsEnabled());                 // the tutorial's statistics open it
    EXPECT_TRUE(Load->IsEnabled());                     // no slot list: left as it is

    ASSERT_TRUE(NewProfile("Aki"));
    Device->SetUserName("Aki");
    Main.OnEnter(*Menu);
    EXPECT_FALSE(Load->IsEnabled());                    // slots 0 to 2 all empty
    // Opened again by hand; otherwise the last check would pass on the state the previous OnEnter
    // left behind.
    Load->Enable(true);
    Host->m_bContinueWithoutSaving = true;
    Main.OnEnter(*Menu);
    EXPECT_FALSE(Load->IsEnabled());

    PageOmbrix* const Acts = AddPage("Chapters");
    for (const char* Name : { "Button_Act1", "Button_Act2", "Button_Act3" })
        AddButton(Acts, Name);
    ActPageHandler ActHandler;
    // The end times at 0 and 10 from SetUp open the first two acts; nothing in the third has been
    // played.
    ActHandler.OnEnter(*Acts);
    EXPECT_TRUE(Button(Acts, "Button_Act1")->IsEnabled());
    EXPECT_TRUE(Button(Acts, "Button_Act2")->IsEnabled());
    EXPECT_FALSE(Button(Acts, "Button_Act3")->IsEnabled());

    PageOmbrix* const Act1 = ActPage("Act1");
    ChaptersPageHandler ChapterHandler;
    ChapterHandler.OnEnter(*Act1);                      // no statistics panel: nothing
    EXPECT_TRUE(Button(Act1, "Button_Chapters2")->IsEnabled());
    // The handler sorts the buttons only once the page has a MissionStats panel, so the same page
    // is entered a second time. Now the second chapter closes, because only index 0 is played in
    // this act.
    LinkArea(Act1, "MissionStats", AddTextArea("Stats"));
    ChapterHandler.OnEnter(*Act1);
    EXPECT_EQ(ChapterHandler.m_iAct, 0);
    EXPECT_TRUE(Button(Act1, "Button_Chapters1")->IsEnabled());
    EXPECT_FALSE(Button(Act1, "Button_Chapters2")->IsEnabled());
    EXPECT_FALSE(Button(Act1, "Button_Chapters5")->IsEnabled());
}

// A profile's stored progress that names map indices the table gives no
// chapter (its placeholders, keys past its end) opens only the chapters the
// table holds: none until one of them counts as played.
TEST_F(ChapterPagesTest, StoredProgressOutsideTheTableOpensOnlyTheTablesChapters)
{
    // Builds the user configuration as text, so the progress takes the way through the device's
    // config loading instead of being written into LevelStats directly. Indices 5, 8 and 14 have a
    // time but no chapter in the table.
    FString Stored = "[GameContent.PC_PlayerController]\r\n";
    for (INT i = 0; i < tuffa::CAMPAIGN_MapCount; i++)
        Stored += FString::Printf("LevelStats[%d]=(fStartTime=0.0,fEndTime=%s)\r\n", i,
                                  i == 5 || i == 8 || i == 14 ? "9.0" : "0.0");
    for (const char* Past : { "LevelStats[19]", "LevelStats[40]", "LevelStats[-1]" })
        Stored += FString::Printf("%s=(fStartTime=0.0,fEndTime=9.0)\r\n", Past);
    Device->ApplyUserConfig(Stored, FString(GUserIni), 0, 0);
    // SetUp left 30 at index 0, so a zero here proves that the stored text replaced it. Were it
    // still 30, the menu and the first act would open and the checks below would mean nothing.
    ASSERT_EQ(PC->LevelStats[0].fEndTime, 0.f);         // the profile's, not what it held before
    ASSERT_EQ(PC->LevelStats[14].fEndTime, 9.f);

    tuffa::Focusable* const Chapters = AddButton(Main, "ButtonChapters");
    PageOmbrix* const Acts = AddPage("Chapters");
    for (const char* Name : { "Button_Act1", "Button_Act2", "Button_Act3" })
        AddButton(Acts, Name);
    PageOmbrix* const Act2 = ActPage("Act2");
    LinkArea(Act2, "MissionStats", AddTextArea("Stats"));
    ChaptersMainPageHandler MainHandler;
    ActPageHandler ActHandler;
    ChaptersPageHandler ChapterHandler;
    // Enters the three pages in turn and writes down what is open: "main" for the menu's chapters
    // button, then the act buttons by name, then the chapter numbers of the second act. One string
    // thus shows both a missing and an unexpected button.
    const auto Open = [&] {
        MainHandler.OnEnter(*Main);
        ActHandler.OnEnter(*Acts);
        ChapterHandler.OnEnter(*Act2);
        std::string Result = Chapters->IsEnabled() ? "main" : "";
        for (const char* Name : { "Button_Act1", "Button_Act2", "Button_Act3" })
            Result += Button(Acts, Name)->IsEnabled() ? std::string(" ") + Name : "";
        for (int i = 1; i <= 5; i++)
            Result += Button(Act2, *FString::Printf("Button_Chapters%d", i))->IsEnabled() ? " " + std::to_string(i) : "";
        return Result;
    };
    // The pages' buttons start enabled, so an empty result means that the handlers closed each of
    // them.
    EXPECT_EQ(Open(), "");
    PC->LevelStats[12].fEndTime = 40.f;                 // the second act's fourth chapter
    // The handlers must also reopen what they closed on the first pass. The menu's own button
    // stays closed, as "main" is absent: a later chapter alone does not open it while index 0 is
    // unplayed.
    EXPECT_EQ(Open(), " Button_Act2 4");
}

TEST_F(ChapterPagesTest, HoveringAPlayedChapterShowsItsResults)
{
    PageOmbrix* const Act2 = ActPage("Act2");
    tuffa::Area* const Stats = AddTextArea("Stats");
    tuffa::Text* const Accuracy = AddText(Stats, "AccuracyValue");
    tuffa::Text* const Time = AddText(Stats, "TimeValue");
    tuffa::Text* const Respect = AddText(Stats, "RespectValue");
    tuffa::Element* const Panel = LinkArea(Act2, "MissionStats", Stats);
    ChaptersPageHandler Handler;
    Handler.OnEnter(*Act2);
    // Hidden by hand, so that the hover has to be what shows it.
    Panel->SetVisible(false);
    // The handler reads the hovered element from the page, not from the mouse input, so the test
    // sets it before each move.
    Act2->m_pMouseOverElement = Button(Act2, "Button_Chapters2");
    EXPECT_TRUE(Handler.OnMouseMove(*Act2, tuffa::MouseInput()));
    EXPECT_TRUE(Panel->IsVisible());
    EXPECT_EQ(Str(Accuracy), "42 %");
    EXPECT_EQ(Str(Time), "01:35");
    EXPECT_EQ(Str(Respect), "40");
    Act2->m_pMouseOverElement = nullptr;
    Handler.OnMouseMove(*Act2, tuffa::MouseInput());
    EXPECT_FALSE(Panel->IsVisible());
    // The panel is already hidden from the step before; an unplayed chapter must not bring it
    // back.
    Act2->m_pMouseOverElement = Button(Act2, "Button_Chapters3");   // never played
    Handler.OnMouseMove(*Act2, tuffa::MouseInput());
    EXPECT_FALSE(Panel->IsVisible());
}

TEST_F(ChapterPagesTest, OneKeyNeverUnlocksAndAWrongPairIsDropped)
{
    PageOmbrix* const Act3 = ActPage("Act3");
    ChaptersPageHandler Handler;
    // Without this panel OnEnter would leave the buttons enabled, and the assertion below would
    // stop the test.
    LinkArea(Act3, "MissionStats", AddTextArea("Stats"));
    Handler.OnEnter(*Act3);
    tuffa::Focusable* const Final = Button(Act3, "Button_Chapters4");
    ASSERT_FALSE(Final->IsEnabled());
    Handler.OnKeyDown(*Act3, Key(0x602));
    Handler.OnTick(*Act3, 16);
    EXPECT_FALSE(Final->IsEnabled());                   // one key waits for the second
    // The first key outlasts a tick, so the pair may be typed across several frames.
    EXPECT_EQ(Handler.hackCodeToEnableAllMissions, 0x602u);
    // 0x602 followed by 0x600 is not the pair. The tick drops both keys and returns the field to
    // 0, so the next attempt starts from nothing.
    Handler.OnKeyDown(*Act3, Key(0x600));
    Handler.OnTick(*Act3, 16);
    EXPECT_FALSE(Final->IsEnabled());
    EXPECT_EQ(Handler.hackCodeToEnableAllMissions, 0u);
    // Both keys arrive before a single tick, which then sees the full pair 0x602, 0x603.
    Handler.OnKeyDown(*Act3, Key(0x602));
    Handler.OnKeyDown(*Act3, Key(0x603));
    Handler.OnTick(*Act3, 16);
#if ASHGROVE_DEVELOPMENT
    EXPECT_TRUE(Final->IsEnabled());
#else
    EXPECT_FALSE(Final->IsEnabled());                   // release builds have no code
#endif
}

TEST_F(ChapterPagesTest, TheHeadingShowsTheHoveredButtonsLabel)
{
    PageOmbrix* const Page = AddPage("Options");
    tuffa::Text* const Heading = AddText(Page, "HeadPiece");
    // The handler writes to the text the page names as its head piece; adding a text called
    // "HeadPiece" is not relied on here.
    Page->m_headPiece = Heading;
    tuffa::Area* const Legend = AddTextArea("Legend");
    LinkArea(Page, "Anim_EachButtonLegend", Legend);
    tuffa::Focusable* const Sound = AddButton(Page, "Button_Sound", "SOUND");
    tuffa::Focusable* const Bare = AddButton(Page, "Button_Bare");
    HeadPiecePageHandler Handler;
    Legend->SetVisible(true, false);
    Handler.OnEnter(*Page);
    EXPECT_FALSE(Legend->IsVisible());
    struct FCase { tuffa::Focusable* Under; const char* Shown; bool bLegend; };
    // The order matters: the button without a label follows SOUND, so the old heading must still
    // stand, and the empty pointer comes last to clear both heading and legend.
    const FCase Cases[] = {
        { Sound, "SOUND", true }, { Bare, "SOUND", true },     // no label: nothing changes
        { nullptr, "", false },
    };
    for (const FCase& C : Cases)
    {
        Page->m_pMouseOverElement = C.Under;
        EXPECT_FALSE(Handler.OnMouseMove(*Page, tuffa::MouseInput()));
        EXPECT_EQ(Str(Heading), C.Shown);
        EXPECT_EQ(Legend->IsVisible(), C.bLegend);
    }
    Handler.OnExit(*Page);
    Page->m_pMouseOverElement = Sound;
    // The last case left the heading empty, so any write after OnExit would show up as "SOUND".
    Handler.OnMouseMove(*Page, tuffa::MouseInput());        // left: no heading to write
    EXPECT_EQ(Str(Heading), "");
}

}
