/*=============================================================================
    TextWatch.h: what the menus and the HUD drew, handed to whoever watches
    the texts shown.

    The host draws a stack into a viewport between BeginFrame and EndFrame
    (bTold: the stack is viewport 0's), each page after a BeginPage;
    WatchPackages is told of the packages of every menu set loaded, and
    NamePage of each page of the UI ini's menu list, by its name there.
    HudCovered is told when a viewport's scoreboard is about to cover its
    HUD, the HUD's texts as the last frame drew them. The pages tell what
    their controls took: the multiplayer set-up's limit sliders
    (SetUpLimit), the game types and maps it offered from the cache's
    records (SetUpOffered) and the weapons it lists (SetUpWeapons), a press
    on the profile page's list (ProfileList), the volume page's gauge let go
    (VolumeLeft). The watcher fills GTextWatch at start-up; an unset entry
    is not called.
=============================================================================*/
#pragma once

#include "TuffaMenus.h"

class HUDImplementation;
class UViewport;

struct FTextWatch
{
    void (*WatchPackages)(const FTuffaPackageList& Packages);
    void (*NamePage)(const tuffa::Page* Page, const FString& Name);
    void (*BeginFrame)();
    void (*BeginPage)();
    void (*EndFrame)(tuffa::PageStack& Stack, const UViewport& Viewport, UBOOL bTold);
    void (*HudCovered)(const HUDImplementation& Hud, INT Index, const UViewport& Viewport);
    // The limit slider of value text Text at Value of Min to Max, shown as
    // Shown, its knob at Knob (in the page's units).
    void (*SetUpLimit)(const char* Text, INT Value, INT Min, INT Max, const FString& Shown, const tuffa::Rect& Knob);
    // What (a game type or a map) offered in box Box as Label, from cache record Record.
    void (*SetUpOffered)(const char* What, const char* Box, const FString& Label, INT Record);
    // The weapons' text Shown, from Records cache records.
    void (*SetUpWeapons)(const FString& Shown, INT Records);
    // The list's current item of Count, and the first and last drawn.
    void (*ProfileList)(INT Current, INT Count, INT First, INT Last);
    // The first player's volume where the gauge left it.
    void (*VolumeLeft)(FLOAT Volume);
};
extern FTextWatch GTextWatch;

// A menu text in ASCII, any other character as '?', cut to fit Size bytes
// with its terminating zero.
void MenuTextToAscii(const tuffa::ustring& Text, char* Out, size_t Size);
