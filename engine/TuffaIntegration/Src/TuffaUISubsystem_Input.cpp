/*=============================================================================
    TuffaUISubsystem_Input.cpp: the UI subsystem's input: engine keys mapped
    to UI keys, the pointer, the home key and the pause toggle of each
    viewport.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

// Turns engine input events into calls on the page stack of the viewport they came from.
// ProcessInput filters an event, offers it to ProcessMouse first and passes it to ProcessKey only
// if the mouse code declines it and no drag is under way. ProcessKey translates through MapKey,
// gives the home key its extra work, and lets the release of a pause key reach TogglePause. The
// pointer position is stored per viewport, since button events rely on the last move.
INT UTuffaUISubsystem::MapKey(INT Key)
{
    struct FKeyRow { INT EngineKey; INT UIKey; };
    static const FKeyRow Rows[] = {
        { IK_Backspace, TUFFA_KEY_Backspace }, { IK_Joy7, TUFFA_KEY_Backspace },
        { IK_Enter, TUFFA_KEY_Accept }, { IK_Joy5, TUFFA_KEY_Accept },
        { IK_B, TUFFA_KEY_Back }, { IK_Joy6, TUFFA_KEY_Back },
        { IK_X, TUFFA_KEY_Button2 }, { IK_F1, TUFFA_KEY_Button2 }, { IK_Joy10, TUFFA_KEY_Button2 },
        { IK_Y, TUFFA_KEY_Button3 }, { IK_Joy11, TUFFA_KEY_Button3 },
        { IK_Joy9, TUFFA_KEY_Pause }, { IK_Joy8, TUFFA_KEY_Home },
        { IK_U, TUFFA_KEY_Button6 }, { IK_Joy12, TUFFA_KEY_Button6 },
        { IK_I, TUFFA_KEY_Button7 }, { IK_Joy13, TUFFA_KEY_Button7 },
        { IK_Escape, TUFFA_KEY_Escape },
        { IK_Left, TUFFA_KEY_Left }, { IK_Joy2, TUFFA_KEY_Left },
        { IK_Up, TUFFA_KEY_Up }, { IK_Joy1, TUFFA_KEY_Up },
        { IK_Right, TUFFA_KEY_Right }, { IK_Joy4, TUFFA_KEY_Right },
        { IK_Down, TUFFA_KEY_Down }, { IK_Joy3, TUFFA_KEY_Down },
        { IK_A, 0 },
    };
    for (const FKeyRow& Row : Rows)
        if (Row.EngineKey == Key)
            return Row.UIKey;
    // No match is -1 and not 0, because 0 is a real result: IK_A maps to it and is still sent to
    // the page.
    return -1;
}

UBOOL UTuffaUISubsystem::ProcessInput(UViewport* Viewport, EInputKey Key, EInputAction Action, FLOAT Delta, FVector)
{
    if (!m_active || !m_pEngine)
        return 0;
    // Pointer moves pass even while input is disabled, so the stored position is current when
    // input comes back.
    if (!m_pEngine->AreInputEnable(0) && Key != IK_MouseX && Key != IK_MouseY)
        return 0;
    const INT Index = m_pEngine->GetViewportIndex(Viewport);
    if (Index < 0)
        return 0;
    // The event counts as handled once the viewport is known, even if no page or key mapping used
    // it.
    if (!ProcessMouse(Key, Action, Delta, Index) && !m_pEngine->m_isDragging)
        ProcessKey(Key, Action, Index);
    return 1;
}

UBOOL UTuffaUISubsystem::ProcessMouse(INT Key, EInputAction State, FLOAT Delta, INT ViewportIndex)
{
    tuffa::PageStack* const Stack = m_pEngine->GetStack(ViewportIndex);
    tuffa::MouseInput Mouse;
    if (Key == IK_MouseX || Key == IK_MouseY)
    {
        const UViewport* const Viewport = m_pEngine->GetViewport(ViewportIndex);
        const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
        if (Viewport && Display)
        {
            // Delta is taken as a position in the viewport, not added to the old one, and scaled
            // to the menu's display size: 400 in a viewport 800 wide with a display width of 640
            // gives 320. The size test prevents a division by zero. Each event updates one axis
            // and the other keeps its last value.
            if (Key == IK_MouseX && Viewport->SizeX > 0)
                m_mousePointX[ViewportIndex] = Delta * Display->m_displayWidth / Viewport->SizeX;
            if (Key == IK_MouseY && Viewport->SizeY > 0)
                m_mousePointY[ViewportIndex] = Delta * Display->m_displayHeight / Viewport->SizeY;
        }
        Mouse.m_position = tuffa::Point((int16_t)m_mousePointX[ViewportIndex], (int16_t)m_mousePointY[ViewportIndex]);
        Stack->MouseMove(Mouse);
        return 1;
    }
    if (Key != IK_LeftMouse && Key != IK_RightMouse)
        return 0;
    Mouse.m_flags = Key == IK_LeftMouse ? 1 : 2;
    Mouse.m_position = tuffa::Point((int16_t)m_mousePointX[ViewportIndex], (int16_t)m_mousePointY[ViewportIndex]);
    // A held button sends MouseDown again. Other states send nothing, but the event is still
    // claimed and does not go on to ProcessKey.
    if (State == IST_Release)
        Stack->MouseUp(Mouse);
    else if (State == IST_Press || State == IST_Hold)
        Stack->MouseDown(Mouse);
    return 1;
}

// The home key pauses each split-screen player's script and refreshes its options.
void UTuffaUISubsystem::HandleHomeKey(EInputAction State)
{
    // Read once before the loop, so all players get the same decision even if a script changes the
    // pause state on the way.
    const bool bScriptPause = m_pEngine->m_eCurrentMenuType == eInGameMP && !m_pEngine->m_bGamePaused;
    for (INT i = 0; i < m_pEngine->GetRealViewportCount(); i++)
    {
        UViewport* const Viewport = m_pEngine->GetViewport(i);
        if (!Viewport)
            continue;
        APlayerController* const Controller = Viewport->Actor;
        UFunction* const PauseMenu = bScriptPause && Controller && GIsScriptable
                                         ? Controller->FindFunction(ENGINE_PauseMenu) : nullptr;
        // ProcessEvent receives this struct as the script function's parameter block, so its
        // layout has to match that function's parameters.
        struct FParms { UBOOL bPause; } Parms = { State == IST_Press ? 1u : 0u };
        if (State == IST_Release)
        {
            m_pEngine->m_OptionParams[i].DoDataExchange(1);
            m_pEngine->m_OptionParams[i].DoDataExchange(0);
        }
        if (PauseMenu && (State == IST_Press || State == IST_Release))
            Controller->ProcessEvent(PauseMenu, &Parms);
    }
}

UBOOL UTuffaUISubsystem::ProcessKey(INT Key, EInputAction State, INT ViewportIndex)
{
    const INT Code = MapKey(Key);
    if (Code < 0)
        return 0;
    if (Key == IK_Joy8)
    {
        if (!m_pEngine)
            return 1;
        HandleHomeKey(State);
        // In the credits the home key ends here and the page does not see it; in other menus it
        // continues to the stack like any key.
        if (m_pEngine->m_eCurrentMenuType == eCredits)
            return 1;
    }
    tuffa::KeyInput Input;
    Input.m_keyCode = Code;
    tuffa::PageStack* const Stack = m_pEngine->GetStack(ViewportIndex);
    if (State == IST_Release)
        Stack->KeyUp(Input);
    else if (State == IST_Press || State == IST_Hold)
        Stack->KeyDown(Input);
    // The pause toggles on release, after the page has had its KeyUp, so holding the key cannot
    // flip the pause repeatedly.
    const bool bPauseKey = Code == TUFFA_KEY_Escape || Code == TUFFA_KEY_Pause;
    if (State == IST_Release && bPauseKey && m_pEngine->m_bCanPauseByInput && !m_pEngine->m_bGameOver &&
        m_pEngine->IsInGame())
        TogglePause(ViewportIndex);
    return 1;
}

void UTuffaUISubsystem::TogglePause(INT ViewportIndex)
{
    const INT Count = m_pEngine->GetRealViewportCount();
    if (!m_pEngine->m_bGamePaused)
    {
        for (INT i = 0; i < Count; i++)
        {
            // Save first, then overwrite: a player with flag 0 gets saved 0 and using 1 while
            // paused, and RestoreRatio brings back 0 on resume. In the other order the saved value
            // would always be 1.
            m_bViewportSavedRatio[i] = m_bViewportUsingRatio[i];
            m_bViewportUsingRatio[i] = 1;
        }
        m_pEngine->m_iPausedViewportindex = ViewportIndex;
        m_pEngine->PauseGame(true, nullptr, true);
        return;
    }
    for (INT i = 0; i < Count; i++)
        RestoreRatio(i);
    m_pEngine->PauseGame(false, nullptr, true);
}
