// The statistics the menus read from a viewport's player controller and the
// pause pages that show them.
#include "CampaignWorld.h"
#include "NativeEvents.h"
#include "TuffaPageHandlers.h"

namespace
{

// The player controller with the script events the statistics ask.
class APC_StatsTestController : public APC_PlayerController
{
    // The native functions below answer the script events by which the menus ask for statistics.
    // None of the events takes parameters, so each function writes its static value at the start
    // of Stack.Locals as the result. A test sets the statics, enters a page, and sees the values
    // come out as text or button states.
    DECLARE_CLASS(APC_StatsTestController, APC_PlayerController, 0, Engine)
    APC_StatsTestController() {}
    void StaticConstructor() {}

    // The fixture does not reset these statics, so a value set by one test is still there in the
    // next. A test must set each one it depends on.
    static inline INT ScriptSlot = 0, Respect = 0;
    static inline FLOAT Precision = 0.f, Elapsed = 0.f;
    // This static hides the actor's own Level member, which is why the fixture has to write
    // Stats->AActor::Level.
    static inline BYTE Level = 0;

    void execGetSaveSlotFromURLOptions(FFrame& Stack, void* const) { *(INT*)Stack.Locals = ScriptSlot; }
    void execGetCurrentPrecision(FFrame& Stack, void* const) { *(FLOAT*)Stack.Locals = Precision; }
    void execGetSpentTime(FFrame& Stack, void* const) { *(FLOAT*)Stack.Locals = Elapsed; }
    void execGetRespectPoints(FFrame& Stack, void* const) { *(INT*)Stack.Locals = Respect; }
    void execGetLevelOfRespect(FFrame& Stack, void* const) { *(BYTE*)Stack.Locals = Level; }

    static void AddEvents()
    {
        // The class object is shared by all tests while SetUp runs before each of them, so the
        // events may be added only once.
        static bool bAdded = false;
        if (bAdded)
            return;
        bAdded = true;
        UClass* const Class = StaticClass();
        AddNativeEvent(Class, "GetSaveSlotFromURLOptions", static_cast<Native>(&APC_StatsTestController::execGetSaveSlotFromURLOptions), 4, 0);
        AddNativeEvent(Class, "GetCurrentPrecision", static_cast<Native>(&APC_StatsTestController::execGetCurrentPrecision), 4, 0);
        AddNativeEvent(Class, "GetSpentTime", static_cast<Native>(&APC_StatsTestController::execGetSpentTime), 4, 0);
        AddNativeEvent(Class, "GetRespectPoints", static_cast<Native>(&APC_StatsTestController::execGetRespectPoints), 4, 0);
        // The size follows the type the function writes: 1 for this BYTE, 4 for the INT and FLOAT
        // results above.
        AddNativeEvent(Class, "GetLevelOfRespect", static_cast<Native>(&APC_StatsTestController::execGetLevelOfRespect), 1, 0);
        HashNativeEvents(Class);
    }
};

// The fixture puts the test controller behind viewport 0, where StatParameters looks for its
// player. Tests add named texts, buttons and areas, then call Enter, which names the page and runs
// the handler on it. The page's id decides which statistics are filled in, so the element names
// and the page name must be the ones the handler looks up.
class StatisticPagesTest : public CampaignWorld
{
protected:
    void SetUp() override
    {
        CampaignWorld::SetUp();
        APC_StatsTestController::AddEvents();
        // GIsScriptable is global to the process; TearDown puts the old value back so that other
        // tests are not affected.
        SavedScriptable = GIsScriptable;
        GIsScriptable = 1;                  // script events run
        Stats = NewObject<APC_StatsTestController>();
        Stats->XLevel = Level;
        // Actors take script events once their level has begun play.
        Stats->AActor::Level = (ALevelInfo*)UObject::StaticConstructObject(ALevelInfo::StaticClass(), Level, NAME_None, 0,
                                                                   nullptr, GError);
        Stats->AActor::Level->bBegunPlay = 1;
        Viewport->Actor = Stats;
        Host->m_pUViewport[0] = Viewport;
    }
    void TearDown() override
    {
        // The host must let go of the viewport and the page before the page is deleted and the
        // base world is torn down.
        Host->m_pUViewport[0] = nullptr;
        GIsScriptable = SavedScriptable;
        Host->GetStack(0)->RemovePage(Page);
        delete Page;
        delete Package;
        CampaignWorld::TearDown();
    }

    tuffa::Text* AddText(const char* Name)
    {
        tuffa::Element* const Element = new tuffa::Element();
        tuffa::Text* const Text = new tuffa::Text();
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Text);
        Page->AppendElement(Element);
        return Text;
    }
    tuffa::Focusable* AddButton(const char* Name)
    {
        tuffa::Focusable* const Element = new tuffa::Focusable();
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(new tuffa::ButtonInstance());
        Page->AppendElement(Element);
        return Element;
    }
    tuffa::Area* AddArea(const char* Name)
    {
        tuffa::Area* const Area = new tuffa::Area();
        Area->SetId(tuffa::Id::Hash(Name));
        Package->AppendArea(Area);
        return Area;
    }
    // The cast is unchecked, so this is only for buttons whose widget is an area instance, such as
    // those from AddButton.
    tuffa::Area* Shown(tuffa::Focusable* Button)
    {
        return static_cast<tuffa::AreaInstance*>(Button->GetWidget())->GetAreaLink().GetArea();
    }
    // Names the page, puts it on viewport 0's stack and enters it.
    void Enter(const char* Name, bool bOnStack = true)
    {
        Page->SetId(tuffa::Id::Hash(Name));
        if (bOnStack)
            Host->PushPage(Page, 0, false, 0);
        // The handler is a member and is never pushed on the page, so it is entered by hand. This
        // comes after the push, because entering looks up the stack that shows the page.
        Handler.OnEnter(*Page);
    }
    static std::string Str(const tuffa::Text* Text)
    {
        std::string Out;
        for (char16_t C : Text->GetStringStr())
            Out += (char)C;
        return Out;
    }

    APC_StatsTestController* Stats = nullptr;
    UBOOL SavedScriptable = 0;
    PageOmbrix* Page = new PageOmbrix();
    tuffa::Package* Package = new tuffa::Package();
    StatisticPageHandler Handler;
};

TEST(ComputeTime, TwoFieldsBelowAnHourThreeFrom)
{
    struct FCase { float Seconds; const char* Text; };
    const FCase Cases[] = { { 5.f, "00:05" }, { 3725.9f, "01:02:05" }, { 600.f, "10:00" }, { 0.f, "00:00" },
                            { 36000.f, "10:00:00" } };
    // Fractions of a second are dropped: 3725.9 becomes 3725 = 1 * 3600 + 2 * 60 + 5, shown as
    // 01:02:05. The hour field appears only from 3600 seconds on, so 600 stays 10:00.
    for (const FCase& C : Cases)
    {
        char Text[32];
        ComputeTime(C.Seconds, Text);
        EXPECT_STREQ(Text, C.Text);
    }
}

TEST_F(StatisticPagesTest, TheStatisticsPageShowsPrecisionTimeAndRespect)
{
    tuffa::Text* const Precision = AddText("Txt_Precision_Value");
    tuffa::Text* const Time = AddText("Txt_Time_Value");
    tuffa::Text* const Respect = AddText("Txt_RespectPoints_Value");
    APC_StatsTestController::Precision = 12.5f;
    APC_StatsTestController::Elapsed = 65.f;
    APC_StatsTestController::Respect = 340;
    Enter("Pause_Statistics_Statistics");
    // The index is that of the viewport whose stack holds the page, here 0.
    EXPECT_EQ(Handler.m_iStatIndex, 0);
    EXPECT_EQ(Str(Precision), "12.50 %");
    EXPECT_EQ(Str(Time), "01:05");
    EXPECT_EQ(Str(Respect), "340");
}

TEST_F(StatisticPagesTest, APageOnNoStackFillsNothing)
{
    tuffa::Text* const Respect = AddText("Txt_RespectPoints_Value");
    Enter("Pause_Statistics_Statistics", false);
    // With the page on no stack there is no player to ask, so the index is -1 and the text stays
    // empty.
    EXPECT_EQ(Handler.m_iStatIndex, -1);
    EXPECT_EQ(Str(Respect), "");
}

TEST_F(StatisticPagesTest, FocusUpgradesPickTheButtonsPicturesAndEnableThem)
{
    tuffa::Focusable* const First = AddButton("Binst_Focus_1");
    tuffa::Focusable* const Second = AddButton("Binst_Focus_2");
    tuffa::Focusable* const Third = AddButton("Binst_Focus_3");
    tuffa::Area* const Base = AddArea("B_Focus_Base");
    // The second and third buttons start on a base picture, so a change of picture can be seen.
    for (tuffa::Focusable* Button : { Second, Third })
        static_cast<tuffa::AreaInstance*>(Button->GetWidget())->GetAreaLink().SetArea(Package, Base);
    for (const char* Name : { "B_Focus_Upgrade1", "B_Focus_Upgrade7", "B_Focus_Upgrade10" })
        AddArea(Name);
    Stats->FreezeShootIsActive = 1;
    APC_StatsTestController::ScriptSlot = 1;
    // An upgrade level of 9 shows the third button as upgrade 10 and the second as upgrade 7. The
    // first button depends only on FreezeShootIsActive.
    Stats->Slots[1].LevelOfPracticePlayer.Freeze = 9;
    Enter("Pause_Skills_FocusTarget");
    EXPECT_TRUE(First->IsEnabled());
    EXPECT_EQ(Shown(Third)->GetId(), tuffa::Id::Hash("B_Focus_Upgrade10"));
    EXPECT_EQ(Shown(Second)->GetId(), tuffa::Id::Hash("B_Focus_Upgrade7"));
    EXPECT_TRUE(Second->IsEnabled());
    EXPECT_TRUE(Third->IsEnabled());

    // Upgrade 3 asks for areas the package does not have: the pictures stay.
    Stats->Slots[1].LevelOfPracticePlayer.Freeze = 3;
    Stats->FreezeShootIsActive = 0;
    Handler.OnEnter(*Page);
    EXPECT_FALSE(First->IsEnabled());
    EXPECT_EQ(Shown(Third)->GetId(), tuffa::Id::Hash("B_Focus_Upgrade10"));
    // The second button moves from upgrade 7 to upgrade 1, an area that was added above, while the
    // third keeps the picture from the first entry.
    EXPECT_EQ(Shown(Second)->GetId(), tuffa::Id::Hash("B_Focus_Upgrade1"));

    // A slot outside the records reads no upgrade.
    APC_StatsTestController::ScriptSlot = 7;
    // Slot 7 has no record, so both buttons are disabled instead of reading past the slots.
    Handler.OnEnter(*Page);
    EXPECT_FALSE(Second->IsEnabled());
    EXPECT_FALSE(Third->IsEnabled());
}

TEST_F(StatisticPagesTest, SwordSkillsFollowTheSlotsPracticeAndTheLevel)
{
    APC_StatsTestController::ScriptSlot = 0;
    StatParameters& Params = Host->m_StatParams[0];
    struct FCase { const char* Map; bool bSpecial; };
    // Special attack 1 is locked on the K02 and K06 maps and unlocked from K07 on, and also on
    // H2Bar, which does not follow the K numbering.
    const FCase Maps[] = { { "K02Escape", false }, { "K06Aerodrome", false }, { "K07TravelPrepa", true },
                           { "K12RussianWaste", true }, { "H2Bar", true } };
    for (const FCase& C : Maps)
    {
        Level->URL.Map = C.Map;
        EXPECT_EQ(Params.GetSpecialAttackUnlocked(1), C.bSpecial) << C.Map;
    }
    struct FCombo { BYTE Sword; bool Unlocked[4]; };
    // Sword practice unlocks the combos in steps: none at 0, the first two at 4 and all four at 8.
    const FCombo Combos[] = { { 0, { false, false, false, false } }, { 4, { true, true, false, false } },
                              { 8, { true, true, true, true } } };
    for (const FCombo& C : Combos)
    {
        Stats->Slots[0].LevelOfPracticePlayer.SwordDuel = C.Sword;
        for (INT i = 0; i < 4; i++)
            EXPECT_EQ(Params.GetComboUnlocked(i), C.Unlocked[i]) << (int)C.Sword << " " << i;
    }
    EXPECT_TRUE(Params.GetSpecialAttackUnlocked(0));
    // Viewport 4 does not exist. The getters then answer with null or -1 and do not index past the
    // host's viewports.
    Params.m_iAssociatedWiewportIndex = 4;
    EXPECT_EQ(Params.GetPC_PlayerController(), nullptr);
    EXPECT_EQ(Params.GetGameCompletion(), -1);
    EXPECT_EQ(Params.GetLastMapReachedForSlot(0), nullptr);
    // The index goes back to 0 so that the slot checks below reach Stats again.
    Params.m_iAssociatedWiewportIndex = 0;
    Stats->Slots[2].LastMapReached = "K04Massage";
    EXPECT_STREQ(Params.GetLastMapReachedForSlot(2), "K04Massage");
    // Slot 2 is the last record; 3 is just past the end and gives null, and -1 gives 0 points.
    EXPECT_EQ(Params.GetLastMapReachedForSlot(3), nullptr);
    EXPECT_EQ(Params.GetRespectPointsForSlot(-1), 0);
}

TEST_F(StatisticPagesTest, MasteringLevelUncoversTheBarAndNamesTheLevel)
{
    tuffa::Text* const Name = AddText("Txt_MasteringLevel");
    // The old text is there to show that the page itself clears the name when the level is 0.
    Name->SetString(tuffa::StringUtil::ToUnicode("old"));
    APC_StatsTestController::Level = 0;
    Enter("Pause_Statistics_Mastering");
    EXPECT_EQ(Str(Name), "");
}

TEST_F(StatisticPagesTest, TeamVictoriesCountPerTeam)
{
    StatParameters& Params = Host->m_StatParams[0];
    // The counts are cleared first so that the totals come from this test alone.
    Params.ResetTeamVictories();
    Params.SetTeamVictory(1);
    Params.SetTeamVictory(1);
    Params.SetTeamVictory(5);
    EXPECT_EQ(Params.GetTeamVictories(0), 0);
    EXPECT_EQ(Params.GetTeamVictories(1), 2);
    // Team 5 has no counter: its victory is dropped and reading it gives 0.
    EXPECT_EQ(Params.GetTeamVictories(5), 0);
}

TEST_F(StatisticPagesTest, ResetLevelProgressionClearsTheCurrentSlotsShotsAndRespect)
{
    Stats->iCurrentSlot = 1;
    Stats->Slots[1].currentStats.iBHit = 4;
    Stats->Slots[1].currentStats.iVuveredBonus = 9;
    Stats->Slots[1].currentStats.iKHit = 3;
    Host->m_StatParams[0].ResetLevelProgression();
    EXPECT_EQ(Stats->Slots[1].currentStats.iBHit, 0);
    EXPECT_EQ(Stats->Slots[1].currentStats.iVuveredBonus, 0);
    // The reset clears only some of the slot's statistics; iKHit has to survive it.
    EXPECT_EQ(Stats->Slots[1].currentStats.iKHit, 3);
    Stats->iCurrentSlot = 9;                    // outside the records: nothing
    Host->m_StatParams[0].ResetLevelProgression();
}

}

// This defines the class object that DECLARE_CLASS declares, which StaticClass and NewObject need.
IMPLEMENT_CLASS(APC_StatsTestController)
