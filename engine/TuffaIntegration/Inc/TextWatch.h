/*=============================================================================
    TextWatch.h: what the menus and the HUD drew, handed to whoever watches
    the texts shown.

    The host draws a stack into a viewport between BeginFrame and EndFrame
    (bTold: the stack is viewport 0's), each page after a BeginPage;
    WatchPackages is told of the packages of every menu set loaded, and
    NamePage of each page of the UI ini's menu list, by its name there.
    HudCovered is told when a viewport's scoreboard is about to cover its
    HUD, the HUD's texts as the last frame drew them. The watcher fills
    GTextWatch at start-up; an unset entry is not called.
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
};
extern FTextWatch GTextWatch;

// A menu text in ASCII, any other character as '?', cut to fit Size bytes
// with its terminating zero.
void MenuTextToAscii(const tuffa::ustring& Text, char* Out, size_t Size);
