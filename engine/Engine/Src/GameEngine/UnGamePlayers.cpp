/*=============================================================================
    UnGamePlayers.cpp: local players for the viewports (split screen) and the
    viewports' pointer callbacks.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "Client.h"
#include "UnGame.h"
#include "Viewport.h"
#include "Level.h"
#include "EngineNames.h"

namespace
{

// Bits of the ClickFlags that MouseDelta tests: the first press takes the mouse capture, the final
// release gives it back.
enum
{
    CLICK_FirstPress = 8,
    CLICK_FinalRelease = 16,
};

} // namespace

// Spawns a controller for each viewport that lacks one. Viewports that already have an Actor are
// skipped, so a repeated call adds no second player to them.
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
        // A fresh copy per viewport keeps Team options from piling up: viewport 0 joins with
        // Team=0, viewport 1 with Team=1, and URL itself stays unchanged for the menu's options
        // below.
        FURL TeamURL = URL;
        TeamURL.AddOption(*FString::Printf("Team=%i", i));
        // This preset text is what gets logged when Level is null, since the spawn that could
        // replace it is then not called.
        FString Error = "no level";
        APlayerController* const Controller =
            Level ? Level->SpawnPlayActor(Viewport, ROLE_SimulatedProxy, TeamURL, Error) : nullptr;
        if (!Controller)
        {
            GError->Logf("%s", *Error);
            return;
        }
        Controller->ClearForceFeedback();
        UBaseGUIController* const Menu = Viewport->GUIController;
        // An already active menu is replaced only while GOverrideMainMenu is set. The first
        // viewport to open its menu clears the flag, so it serves one viewport.
        if (bMenu && Menu && (!Menu->bActive || GOverrideMainMenu))
        {
            GOverrideMainMenu = 0;
            // The event receives this struct as one untyped block, so field order and types must
            // match its parameters, with the result last.
            struct { FString Menu, Options, Param; UBOOL bResult; } Parms = { MenuClassName, URL.OptionString(),
                                                                             "MatchingViewport", 0 };
            ObjectEvent(Menu, ENGINE_OpenMenu, &Parms);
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
    // Capture starts only in a window, with the level unpaused and the Windows pointer hidden;
    // UGameEngine::Tick drops it again on a pause.
    if ((ClickFlags & CLICK_FirstPress) && First && GLevel && !First->IsFullscreen() &&
        !GLevel->IsPaused() && Viewport && !Viewport->bShowWindowsMouse)
        Viewport->SetMouseCapture(1, 1, 1);
    else if ((ClickFlags & CLICK_FinalRelease) && !Client->CaptureMouse && Viewport)
        Viewport->SetMouseCapture(0, 0, 0);
}
