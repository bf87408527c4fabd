/*=============================================================================
    MultiplayerScript.h: the remote script (ASHGROVE_SCRIPT lines) that
    walks the generated front end into a split-screen match, pointing at
    the set-up pages' controls where the generator puts them. Header only:
    the tests use it without linking the generator.
=============================================================================*/
#pragma once

#include "MenuScript.h"
#include "MultiplayerMenus.h"

// From the title on a fresh flash memory: a profile named Name, the main
// page's multiplayer button, Players (2 to 4) on the player-count page, the
// second map on the configuration page and its start; then, the screen in
// four, each player with his own remote on his own quarter: the second
// player steps to his next skin, every player validates his skin and his
// bonus, and the last to wait starts the match.
inline FMenuScript& SplitScreenMatch(FMenuScript& Script, int Players, const char* Name = "mp")
{
    Script.Profile(Name);
    Script.Click(MP_EntryX + 100, MP_EntryY + 30);
    Script.Click(MENU_ButtonX + 100, MP_CountTop + (Players - 2) * MP_CountStep + 30);
    Script.Click(MP_BoxLeft + MP_BoxStep + MP_BoxW / 2, MP_MapY + MP_BoxH / 2);
    Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
    for (const bool bSkin : { true, false })
        for (int Player = 0; Player < Players; Player++)
        {
            Script.Pad = Player;
            if (bSkin && Player == 1)
                Script.Click(MP_ArrowRightX + MP_ArrowW / 2, MP_ArrowY + MP_ArrowH / 2);
            Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        }
    Script.Pad = 0;
    return Script;
}
