/*=============================================================================
    PauseEventHandlers.cpp: the pause menu's buttons: quitting to the front
    end, restarting the level, reloading the last checkpoint and the split-
    screen scoreboard.
=============================================================================*/
#include "../PageHandler/MenuHandlerPrivate.h"

namespace
{
    const char* const QUIT_Map = "START MenuOut";

    UViewport* FirstViewport()
    {
        UGameEngine* const Game = menu::GameEngine();
        return Game && Game->Client && Game->Client->Viewports.Num() ? Game->Client->Viewports(0) : nullptr;
    }

    // The front end is drawn on one full-screen viewport: the first viewport
    // lays it out before the map changes.
    void RestoreSingleViewport()
    {
        UViewport* const Viewport = FirstViewport();
        if (!Viewport)
            return;
        Viewport->Exec("SetViewportNumber 1", *GLog);
        Viewport->Exec("SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=1.0", *GLog);
    }

    void ExecOnGame(const TCHAR* Command)
    {
        if (UGameEngine* const Game = menu::GameEngine())
            Game->Exec(Command, *GLog);
    }

    // Whether the element is the page's button of that name.
    bool IsButton(tuffa::Page* Page, const tuffa::Focusable& Element, const char* Name)
    {
        return Page && menu::FocusableNamed(Page, Name) == &Element;
    }

    // Leaves the pause for the front end, which shows the page the flag asks for.
    void QuitToFrontEnd(EngineOmbrix& Host, bool EngineOmbrix::* ReturnFlag, bool bResetLevel)
    {
        RestoreSingleViewport();
        Host.*ReturnFlag = true;
        Host.PauseGame(false, nullptr, true);
        Host.m_bGameOver = false;
        if (bResetLevel)
            Host.m_StatParams[0].ResetLevelProgression();
        ExecOnGame(QUIT_Map);
    }
}

EventHandlerOmbrix* PauseQuitEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<PauseQuitEventHandler>();
}

bool PauseQuitEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    EngineOmbrix* const Host = menu::Host();
    const bool bYes = IsButton(m_page, element, "BInst_Yes");
    if (m_page && menu::PageIs(*m_page, "GameOver_ChangeParameter_Multi"))
    {
        // Back to the multiplayer set-up: only the confirmation acts.
        if (!bYes)
            return false;
        if (Host)
            QuitToFrontEnd(*Host, &EngineOmbrix::m_bReturnFromChangeParameter, false);
        return true;
    }
    if (!Host)
        return true;
    if (IsButton(m_page, element, "BInst_No"))
    {
        Host->PopPage(0, false, 0);
        Host->PauseGame(false, nullptr, true);
    }
    else if (bYes)
        QuitToFrontEnd(*Host, &EngineOmbrix::m_bReturnFromPause, true);
    return true;
}

EventHandlerOmbrix* RestartLevelEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<RestartLevelEventHandler>();
}

bool RestartLevelEventHandler::OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&)
{
    EngineOmbrix* const Host = menu::Host();
    if (!Host)
        return false;
    Host->PauseGame(false, nullptr, true);
    Host->m_bGameOver = false;
    Host->m_StatParams[0].ResetLevelProgression();
    UGameEngine* const Game = menu::GameEngine();
    if (UViewport* const Viewport = FirstViewport())
        Game->SetClientTravel(Viewport, "?RESTART", 0, TRAVEL_Absolute);
    return false;
}

EventHandlerOmbrix* ReloadCheckpointEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ReloadCheckpointEventHandler>();
}

bool ReloadCheckpointEventHandler::OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&)
{
    ExecOnGame("LOADCHECKPOINT");
    return false;
}

EventHandlerOmbrix* MultiPauseScoreboardEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiPauseScoreboardEventHandler>();
}

bool MultiPauseScoreboardEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    EngineOmbrix* const Host = menu::Host();
    if (!Host)
        return false;
    const INT Players = Min<INT>(Host->m_MultiParams.m_iPlayerCount, EngineOmbrix::MAX_VIEWPORTS);
    for (INT i = 0; i < Players; i++)
    {
        tuffa::Page* const Top = TopPage(Host->GetStack(i));
        if (!Top || !menu::FindElementDeep(Top, element.GetId()))
            continue;
        // A player without a scoreboard (or its page) has nothing to show.
        MultiScoreboard* const Scoreboard = Host->m_pScoreboard[i];
        if (PageOmbrix* const Page = Scoreboard ? Scoreboard->GetMultiScoreboardPage(1) : nullptr)
            Host->PushPage(Page, i, true, 0);
    }
    return false;
}
