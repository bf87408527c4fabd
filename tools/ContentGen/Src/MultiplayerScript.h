/*=============================================================================
    MultiplayerScript.h: the remote script (ASHGROVE_SCRIPT lines) that
    walks the generated front end into a split-screen match, pointing at
    the set-up pages' controls where the generator puts them. Header only:
    the tests use it without linking the generator.
=============================================================================*/
#pragma once

#include "MenuScript.h"
#include "MultiplayerMenus.h"

// The pointer's x over a limit slider's track where its value is Value of
// Min to Max: the knob's middle travels the track less the knob's width.
inline int LimitSliderX(int Value, int Min, int Max)
{
    return MP_LimitX + MP_StepW + MP_KnobW / 2 + (Value - Min) * (MP_TrackW - MP_KnobW) / (Max - Min);
}

// On the configuration page: the score limit's knob dragged from 0 to 10,
// the pointer slipping below the slider on the way and let go there (the
// slider holds the pointer from the press to the release, so the knob
// follows its x to 10 all the same), its + button, the remote's right on
// it (12); the time limit's box, and the remote's right twice on the time
// slider it selects (3 minutes).
inline FMenuScript& LimitSliders(FMenuScript& Script)
{
    const int Y = MP_SliderY + MP_SliderH / 2;
    Script.Drag(LimitSliderX(0, 0, MP_ScoreMax), Y, LimitSliderX(10, 0, MP_ScoreMax), MP_SliderY + MP_SliderH + 20);
    Script.Click(MP_LimitX + MP_StepW + MP_TrackW + MP_StepW / 2, Y);
    Script.Press("RIGHT");
    Script.Click(MP_SwitchX + MP_BoxW / 2, MP_SwitchY + MP_BoxH / 2);
    Script.Press("RIGHT");
    return Script.Press("RIGHT");
}

// From the title on a fresh flash memory: a profile named Name, the main
// page's multiplayer button, Players (2 to 4) on the player-count page, the
// second map on the configuration page and its start; then, the screen in
// four, each player with his own remote on his own quarter: the second
// player steps to his next skin, every player validates his skin and his
// bonus, and the last to wait starts the match.
// The game the configuration page's mode boxes choose, in their order.
enum class EMatchGame { Killer, Deathmatch, Teams };

// With Teams (three players or four), the configuration page's team game,
// and before the skins each player's team page: the first player switches
// to the other team (the third's), every player validates his team. With
// Killer (four players), the page's killer game.
inline FMenuScript& SplitScreenMatch(FMenuScript& Script, int Players, const char* Name = "mp",
                                     EMatchGame Game = EMatchGame::Deathmatch)
{
    const bool bTeams = Game == EMatchGame::Teams;
    Script.Profile(Name);
    Script.Click(MP_EntryX + 100, MP_EntryY + 30);
    Script.Click(MENU_ButtonX + 100, MP_CountTop + (Players - 2) * MP_CountStep + 30);
    if (Game != EMatchGame::Deathmatch)
        Script.Click(MP_BoxLeft + (int)Game * MP_BoxStep + MP_BoxW / 2, MP_ModeY + MP_BoxH / 2);
    Script.Click(MP_BoxLeft + MP_BoxStep + MP_BoxW / 2, MP_MapY + MP_BoxH / 2);
    LimitSliders(Script);
    Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
    for (int Player = 0; bTeams && Player < Players; Player++)
    {
        Script.Pad = Player;
        if (Player == 0)
            Script.Click(MENU_ButtonX + 100, MP_TeamSwitchY + 30);
        Script.Click(MENU_ButtonX + 100, MENU_ValidY + 30);
    }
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
