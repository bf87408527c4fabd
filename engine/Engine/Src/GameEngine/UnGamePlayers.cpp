/*=============================================================================
    UnGamePlayers.cpp: local players for the viewports (split screen) and the
    viewports' pointer callbacks.
=============================================================================*/
#include "GameEnginePrivate.h"

namespace
{

enum
{
    CLICK_FirstPress = 8,
    CLICK_FinalRelease = 16,
    REMOTE_ROLE_SimulatedProxy = 2,
};

} // namespace

void MatchViewportsToActors(UClient* Client, ULevel* Level, const FURL& URL, const TCHAR* MenuClassName)
{
    if (!Client)
        return;
    const UBOOL bMenu = MenuClassName && *MenuClassName;
    for (INT i = 0; i < Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Client->Viewports(i);
        if (!Viewport || Viewport->Actor)
            continue;
        FURL TeamURL = URL;
        TeamURL.AddOption(*FString::Printf("Team=%i", i));
        FString Error;
        APlayerController* const Controller =
            GLevelSeam->SpawnPlayActor(Level, Viewport, REMOTE_ROLE_SimulatedProxy, TeamURL, Error);
        if (!Controller)
        {
            GError->Logf("%s", *Error);
            return;
        }
        GLevelSeam->ClearForceFeedback(Controller);
        UBaseGUIController* const Menu = Viewport->GUIController;
        if (bMenu && Menu && (!Menu->bActive || GOverrideMainMenu))
        {
            GOverrideMainMenu = 0;
            GLevelSeam->OpenMenu(Menu, MenuClassName, URL.OptionString(), "MatchingViewport");
        }
    }
}

void UGameEngine::MousePosition(UViewport* Viewport, DWORD ClickFlags, FLOAT X, FLOAT Y)
{
    if (!Viewport)
        return;
    Viewport->WindowsMouseX = X;
    Viewport->WindowsMouseY = Y;
}

void UGameEngine::MouseDelta(UViewport* Viewport, DWORD ClickFlags, FLOAT DX, FLOAT DY)
{
    if (!Client)
        return;
    UViewport* const First = Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    if ((ClickFlags & CLICK_FirstPress) && First && GLevel && !First->IsFullscreen() &&
        !GLevelSeam->IsPaused(GLevel) && Viewport && !Viewport->bShowWindowsMouse)
        Viewport->SetMouseCapture(1, 1, 1);
    else if ((ClickFlags & CLICK_FinalRelease) && !Client->CaptureMouse && Viewport)
        Viewport->SetMouseCapture(0, 0, 0);
}
