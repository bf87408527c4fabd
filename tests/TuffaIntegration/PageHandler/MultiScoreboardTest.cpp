// The split-screen scoreboards: showing and hiding each viewport's page, the
// lines of absent players, the players' lines and their team frames; the
// pause statistics page; and the complete handler registry.
#include "MultiplayerWorld.h"

namespace
{

using MP = tuffa::MultiplayerParameters;

// Sets up the six scoreboard pages and one scoreboard object for each of the four viewports, then
// checks which pages, lines and frames each call changes. The host's game mode picks the DM or the
// TDM pages, and the number of registered viewports decides which lines count as unused. A line
// update writes to the dead, pause and game-over pages of that mode together, while showing and
// hiding work on the page stack of the scoreboard's own viewport. Every text starts as "old", so a
// test can tell untouched, blanked and written lines apart.
class MultiScoreboardTest : public MultiplayerWorld
{
protected:
    void SetUp() override
    {
        MultiplayerWorld::SetUp();
        // Three kinds by two modes make six pages, such as "Dead_ScoreBoard_Multi_TDM00". Inside
        // this loop Game is the mode's name and hides the fixture's member of that name.
        for (const char* Kind : { "Dead", "Pause", "GameOver" })
            for (const char* Game : { "TDM", "DM" })
            {
                const std::string Name = std::string(Kind) + "_ScoreBoard_Multi_" + Game + "00";
                PageOmbrix* const Board = AddPage(Name.c_str());
                for (int Line = 0; Line < 4; Line++)
                {
                    for (const char* Format : { "Txt_PlayerName_%d", "Txt_Score_Player_%d", "Txt_Kill_%d", "Txt_Deaths_%d" })
                        SetString(AddText(Board, *FString::Printf(Format, Line)), "old");
                    // The first line's frame has no number: the four are CadreTitre, CadreTitre1,
                    // CadreTitre2 and CadreTitre3.
                    AddFrame(Board, Line == 0 ? "CadreTitre" : *FString::Printf("CadreTitre%d", Line));
                }
            }
        // The host only holds these pointers; the fixture makes them and deletes them in TearDown.
        for (INT i = 0; i < 4; i++)
            Host->m_pScoreboard[i] = new MultiScoreboard(Host, UI, i);
    }
    void TearDown() override
    {
        for (INT i = 0; i < 4; i++)
        {
            delete Host->m_pScoreboard[i];
            // Cleared as well as deleted, because the host is still in use while the base class
            // tears down.
            Host->m_pScoreboard[i] = nullptr;
        }
        MultiplayerWorld::TearDown();
    }

    static void AddFrame(tuffa::Area* Owner, const char* Name)
    {
        tuffa::Element* const Element = new tuffa::Element();
        tuffa::RectShape* const Shape = new tuffa::RectShape();
        tuffa::RectShapeState* const State = new tuffa::RectShapeState();
        // The state gets its defaults before it is attached, so a frame has a defined colour even
        // when no update ever touches it.
        State->SetDefaultValues();
        Shape->SetState(State);
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Shape);
        Owner->AppendElement(Element);
    }
    tuffa::Page* Board(const char* Name) const { return Host->FindPage(Name); }
    // Joins name, score, kills and deaths with commas, so a blanked line reads ",,," and a written
    // one "Ann,12,3,1".
    std::string Line(const char* Page, int L) const
    {
        std::string Out;
        const char* Separator = "";
        for (const char* Format : { "Txt_PlayerName_%d", "Txt_Score_Player_%d", "Txt_Kill_%d", "Txt_Deaths_%d" })
        {
            Out += Separator + TextOf(Board(Page), *FString::Printf(Format, L));
            Separator = ",";
        }
        return Out;
    }
    // Expects the page and the frame to exist; nothing here checks for null.
    uint32_t FrameColor(const char* Page, const char* Frame) const
    {
        return Named(Board(Page), Frame)->GetWidget()->GetState()->GetColor().GetValue();
    }
    // Fills the first Count places and clears the rest, so a smaller count after a larger one
    // leaves no old player behind. All places share one viewport object, since the tests need only
    // the number of players.
    void RegisterViewports(INT Count)
    {
        for (INT i = 0; i < 4; i++)
            Host->m_pUViewport[i] = i < Count ? Viewport : nullptr;
    }
};

TEST_F(MultiScoreboardTest, ShowingPushesThePageOnceAndBlanksTheLinesOfAbsentPlayersEachTime)
{
    RegisterViewports(2);
    MultiScoreboard& Mine = *Host->m_pScoreboard[1];
    Mine.ShowMultiScoreboard();
    for (const char* Page : { "Dead_ScoreBoard_Multi_DM00", "Pause_ScoreBoard_Multi_DM00", "GameOver_ScoreBoard_Multi_DM00" })
    {
        EXPECT_EQ(Line(Page, 1), "old,old,old,old") << Page;
        EXPECT_EQ(Line(Page, 2), ",,,") << Page;
        EXPECT_EQ(Line(Page, 3), ",,,") << Page;
    }
    EXPECT_EQ(Line("Dead_ScoreBoard_Multi_TDM00", 2), "old,old,old,old") << "only the pages of the game's kind";
    EXPECT_EQ(Top(1), Board("Dead_ScoreBoard_Multi_DM00"));
    EXPECT_TRUE(UI->m_bViewportUsingRatio[1]);
    // Dirties an unused line, so the second show has to blank it again even though the page is
    // already up and must not be pushed twice.
    SetString(HUDImplementation::RetrieveText(Board("Dead_ScoreBoard_Multi_DM00"), "Txt_Kill_3"), "x");
    Mine.ShowMultiScoreboard();
    EXPECT_EQ(Host->GetStack(1)->GetNbPages(), 1u);
    EXPECT_EQ(Line("Dead_ScoreBoard_Multi_DM00", 3), ",,,");

    // A page pushed above it keeps the scoreboard up, and remembered.
    PageOmbrix* const Pause = AddPage("Pause_Main_Multi");
    Host->PushPage(Pause, 1, true, 0);
    // With the pause page on top, hiding changes nothing and both pages stay. Once that page is
    // gone, the same call takes the scoreboard off, so the first attempt can't have forgotten it.
    Mine.HideMultiScoreboard();
    EXPECT_EQ(Host->GetStack(1)->GetNbPages(), 2u);
    Host->PopPage(1, false, 0);
    Mine.HideMultiScoreboard();
    EXPECT_EQ(Host->GetStack(1)->GetNbPages(), 0u);
    EXPECT_FALSE(UI->m_bViewportUsingRatio[1]);

    // The final scoreboard while the dead page is up: game over, nothing pushed.
    Mine.ShowMultiScoreboard();
    // The dead page still shows from the call before, so the stack stays at one page and only the
    // game-over flag changes.
    Mine.StartMultiStatisticsBeforeQuitPage();
    EXPECT_TRUE(Host->m_bGameOver);
    EXPECT_EQ(Host->GetStack(1)->GetNbPages(), 1u);

    RegisterViewports(4);
    SetString(HUDImplementation::RetrieveText(Board("Dead_ScoreBoard_Multi_DM00"), "Txt_Kill_3"), "x");
    Mine.HideUnusedLines();
    EXPECT_EQ(TextOf(Board("Dead_ScoreBoard_Multi_DM00"), "Txt_Kill_3"), "x");
}

TEST_F(MultiScoreboardTest, ALineGoesOnTheThreePagesAndATeamGameColoursItsFrame)
{
    FString Ann("Ann");
    Host->m_MultiParams.m_eGameMode = MP::TeamDeathMatch;
    Host->m_pScoreboard[0]->UpdateMultiScoreboardLine(0, 7, Ann, 12, 3, 1, 1);
    Host->m_pScoreboard[0]->UpdateMultiScoreboardLine(2, 1, Ann, 0, 0, 0, 0);
    for (const char* Page : { "Dead_ScoreBoard_Multi_TDM00", "Pause_ScoreBoard_Multi_TDM00", "GameOver_ScoreBoard_Multi_TDM00" })
    {
        EXPECT_EQ(Line(Page, 0), "Ann,12,3,1") << Page;
        // Going by the two messages, blue is the colour's second argument and red its fourth.
        EXPECT_EQ(FrameColor(Page, "CadreTitre"), tuffa::ScreenColor(128, 255, 0, 0).GetValue()) << "blue for team 1";
        EXPECT_EQ(FrameColor(Page, "CadreTitre2"), tuffa::ScreenColor(128, 0, 0, 255).GetValue()) << "red for team 0";
    }
    EXPECT_EQ(Line("Dead_ScoreBoard_Multi_DM00", 0), "old,old,old,old");

    Host->m_MultiParams.m_eGameMode = MP::DeathMatch;
    // Read before the update, so that the comparison below shows the frame kept its colour
    // although the call passes team 1.
    const uint32_t White = FrameColor("Dead_ScoreBoard_Multi_DM00", "CadreTitre");
    Host->m_pScoreboard[0]->UpdateMultiScoreboardLine(0, 7, Ann, 12, 3, 1, 1);
    EXPECT_EQ(Line("GameOver_ScoreBoard_Multi_DM00", 0), "Ann,12,3,1");
    EXPECT_EQ(FrameColor("Dead_ScoreBoard_Multi_DM00", "CadreTitre"), White);
}

TEST_F(MultiScoreboardTest, ThePauseStatisticsTidyTheScoreboardOfThePlayerWhoseStackShowsThem)
{
    RegisterViewports(3);
    PageOmbrix* const Stats = AddHandledPage("Pause_Statistics_Multi", "MultiPauseStatisticPageHandler");
    // The handler runs as the page enters stack 2, and that stack's number tells it whose
    // scoreboard to tidy.
    Host->PushPage(Stats, 2, true, 0);
    EXPECT_EQ(Line("Pause_ScoreBoard_Multi_DM00", 3), ",,,");
    EXPECT_EQ(Line("Pause_ScoreBoard_Multi_DM00", 2), "old,old,old,old");
    // On no stack there is no player's scoreboard to use.
    MultiPauseStatisticPageHandler Alone;
    // Called directly with a page that was never pushed: the handler answers false and its index
    // stays at -1.
    EXPECT_FALSE(Alone.OnEnter(*AddPage("Elsewhere")));
    EXPECT_EQ(Alone.m_iStatIndex, -1);
}

TEST_F(MultiScoreboardTest, TheRegistryKnowsEveryHandlerNameOfTheGame)
{
    // Exact counts, so adding or removing a handler means changing the number here too. The loops
    // below then check that each registered name really makes an object.
    EXPECT_EQ(Registry.m_factoryEventMap.size(), 43u);
    EXPECT_EQ(Registry.m_factoryPageMap.size(), 45u);
    for (const auto& Entry : Registry.m_factoryEventMap)
    {
        // The reference-counted pointer owns the new handler and releases it at the end of each
        // round.
        const tuffa::RefPtr<tuffa::EventHandler> Made(Registry.CreateEventHandler(Entry.first));
        EXPECT_NE(Made.Get(), nullptr) << Entry.first;
    }
    for (const auto& Entry : Registry.m_factoryPageMap)
    {
        const tuffa::RefPtr<tuffa::PageHandler> Made(Registry.CreatePageHandler(Entry.first));
        EXPECT_NE(Made.Get(), nullptr) << Entry.first;
    }
    // The map choice is registered with a small c; names compare without case.
    EXPECT_NE(dynamic_cast<MPConfigMapChoiceEventHandler*>(
                  tuffa::RefPtr<tuffa::EventHandler>(Registry.CreateEventHandler("MPConfigMapChoiceEventHandler")).Get()),
              nullptr);
}

} // namespace
