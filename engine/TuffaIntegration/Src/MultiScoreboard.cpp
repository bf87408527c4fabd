/*=============================================================================
    MultiScoreboard.cpp: the split-screen scoreboard of one viewport. It
    pushes and pops its viewport's scoreboard page and writes the players'
    lines into the three scoreboard pages of the game's kind; which player
    goes on which line is the game script's to decide. The page covers the
    viewport's HUD; the log tells where the HUD's texts were in the last
    frame before it.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

namespace
{
    const char* const TeamPages[] = { "Dead_ScoreBoard_Multi_TDM00", "Pause_ScoreBoard_Multi_TDM00",
                                      "GameOver_ScoreBoard_Multi_TDM00" };
    const char* const SoloPages[] = { "Dead_ScoreBoard_Multi_DM00", "Pause_ScoreBoard_Multi_DM00",
                                      "GameOver_ScoreBoard_Multi_DM00" };
    const int PAGE_Kinds = 3;

    // The element's widget, whatever its kind; null for a null area or a missing element.
    tuffa::Widget* RetrieveRectShape(tuffa::Area* Area, const char* Name)
    {
        tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr;
        return Element ? Element->GetWidget() : nullptr;
    }

    // The four texts of a line, in the order name, score, kills, deaths.
    void LineTexts(tuffa::Area* Page, int Line, tuffa::Text* (&Texts)[4])
    {
        static const char* const Formats[] = { "Txt_PlayerName_%d", "Txt_Score_Player_%d", "Txt_Kill_%d", "Txt_Deaths_%d" };
        for (int i = 0; i < 4; i++)
            Texts[i] = HUDImplementation::RetrieveText(Page, *FString::Printf(Formats[i], Line));
    }

    void SetString(tuffa::Text* Text, const char* Value)
    {
        if (Text)
            Text->SetString(tuffa::StringUtil::ToUnicode(Value));
    }

    bool IsTeamGame(const EngineOmbrix* Engine)
    {
        return Engine && Engine->m_MultiParams.m_eGameMode == tuffa::MultiplayerParameters::TeamDeathMatch;
    }

    // The viewport's HUD is about to be covered by its scoreboard: its
    // texts' watcher, if any, is told (TextWatch.h).
    void TellHudCovered(const EngineOmbrix* Engine, int Index)
    {
        const HUDImplementation* const Hud =
            Engine && Index >= 0 && Index < EngineOmbrix::MAX_VIEWPORTS ? Engine->m_pHUD[Index] : nullptr;
        const UClient* const Client = Engine && Engine->m_pUGameEngine ? Engine->m_pUGameEngine->Client : nullptr;
        const UViewport* const Viewport = Client && Index < Client->Viewports.Num() ? Client->Viewports(Index) : nullptr;
        if (Hud && Viewport && GTextWatch.HudCovered)
            GTextWatch.HudCovered(*Hud, Index, *Viewport);
    }
}

PageOmbrix* MultiScoreboard::GetMultiScoreboardPage(int Kind) const
{
    if (!m_pEngine || Kind < 0 || Kind >= PAGE_Kinds)
        return nullptr;
    return dynamic_cast<PageOmbrix*>(m_pEngine->FindPage(IsTeamGame(m_pEngine) ? TeamPages[Kind] : SoloPages[Kind]));
}

void MultiScoreboard::PushPage(PageOmbrix* Page)
{
    m_pEngine->PushPage(Page, m_nViewportIndex, true, 0);
    m_pMultiScoreboardPage = Page;
    Page->PopMouseCursor();
}

void MultiScoreboard::ShowMultiScoreboard()
{
    PageOmbrix* const Page = GetMultiScoreboardPage(0);
    if (Page && !m_pMultiScoreboardPage)
    {
        TellHudCovered(m_pEngine, m_nViewportIndex);
        if (m_pTuffaIntegration)
            m_pTuffaIntegration->UseRatio(m_nViewportIndex, true);
        PushPage(Page);
    }
    HideUnusedLines();
}

// Only this object's page comes off, and only while nothing covers it.
void MultiScoreboard::HideMultiScoreboard()
{
    if (!m_pMultiScoreboardPage || !m_pEngine)
        return;
    tuffa::PageStack* const Stack = m_pEngine->GetStack(m_nViewportIndex);
    if (!Stack || !Stack->GetNbPages() || Stack->Peek(false, 0) != m_pMultiScoreboardPage)
        return;
    if (m_pTuffaIntegration)
        m_pTuffaIntegration->UseRatio(m_nViewportIndex, false);
    m_pEngine->PopPage(m_nViewportIndex, false, 0);
    m_pMultiScoreboardPage = nullptr;
}

void MultiScoreboard::StartMultiStatisticsBeforeQuitPage()
{
    if (!m_pEngine)
        return;
    m_pEngine->m_iPausedViewportindex = 0;
    // The game is over even while another scoreboard page of this viewport
    // is up; only the final page waits for it.
    PageOmbrix* const Page = GetMultiScoreboardPage(2);
    if (Page)
        m_pEngine->m_bGameOver = true;
    if (Page && !m_pMultiScoreboardPage)
    {
        if (m_pTuffaIntegration)
            m_pTuffaIntegration->UseRatio(m_nViewportIndex, true);
        PushPage(Page);
    }
    HideUnusedLines();
}

void MultiScoreboard::HideUnusedLines()
{
    if (!m_pEngine)
        return;
    for (int Line = m_pEngine->GetRealViewportCount(); Line < NB_LINES; Line++)
        for (int Kind = 0; Kind < PAGE_Kinds; Kind++)
            HideMultiScoreboardLine(GetMultiScoreboardPage(Kind), Line);
}

void MultiScoreboard::HideMultiScoreboardLine(PageOmbrix* Page, int Line)
{
    if (!Page)
        return;
    tuffa::Text* Texts[4];
    LineTexts(Page, Line, Texts);
    for (tuffa::Text* Text : Texts)
        SetString(Text, "");
}

void MultiScoreboard::UpdateMultiScoreboardLine(int Line, int Player, FString& PlayerName, int Score, int Kills,
                                                int Deaths, int Team)
{
    for (int Kind = 0; Kind < PAGE_Kinds; Kind++)
        UpdateMultiScoreboardLine(GetMultiScoreboardPage(Kind), Line, Player, PlayerName, Score, Kills, Deaths, Team);
}

void MultiScoreboard::UpdateMultiScoreboardLine(PageOmbrix* Page, int Line, int, FString& PlayerName, int Score,
                                                int Kills, int Deaths, int Team)
{
    if (!m_pEngine || !Page)
        return;
    // Names are formatted into 256 characters at most.
    char Name[256];
    appStrncpy(Name, *PlayerName, ARRAY_COUNT(Name));
    tuffa::Text* Texts[4];
    LineTexts(Page, Line, Texts);
    SetString(Texts[0], Name);
    SetString(Texts[1], appItoa(Score));
    SetString(Texts[2], appItoa(Kills));
    SetString(Texts[3], appItoa(Deaths));
    if (!IsTeamGame(m_pEngine))
        return;
    tuffa::Widget* const Frame =
        RetrieveRectShape(Page, Line == 0 ? "CadreTitre" : *FString::Printf("CadreTitre%d", Line));
    if (tuffa::State* const State = Frame ? Frame->GetState() : nullptr)
        State->SetColor(tuffa::ScreenColor(128, uint8_t(Team * 255), 0, uint8_t((1 - Team) * 255)));
}
