/*=============================================================================
    MultiplayerMenus.h: where the split-screen set-up's controls stand (top
    left corners, in the units of the 640 x 480 pages), for the package
    writer and for whoever points at them: the main page's multiplayer
    button, the player-count page's three buttons, the configuration page's
    mode and map boxes in rows, its split and lock boxes under them and its
    start button, the players' pages' arrows (left and right) and their
    validate button, and the team pages' indicator and switch. Header only:
    the tests use it without the generator.
=============================================================================*/
#pragma once

#include "ContentGen.h"

enum
{
    MP_EntryX = 430, MP_EntryY = MENU_ButtonY,
    MP_CountTop = 130, MP_CountStep = 80,
    MP_BoxLeft = 20, MP_BoxStep = 155, MP_BoxW = 145, MP_BoxH = 44,
    MP_ModeY = 100, MP_MapY = 210, MP_SplitY = 320,
    MP_ArrowY = 150, MP_ArrowLeftX = 80, MP_ArrowRightX = 480, MP_ArrowW = 80, MP_ArrowH = 60,
};

// A team page's indicator of the team a switch leads to, and the switch
// under it (a button of the validate button's look and width).
enum
{
    MP_TeamX = 220, MP_TeamY = 150, MP_TeamW = 200, MP_TeamH = 60, MP_TeamSwitchY = 260,
};

// The configuration page's limit: its label and value over the slider of
// the limit the page is in (score, or time once its box is checked); a
// slider is its step buttons (less, more) either side of its track, the
// knob on the track; the box switching the two stands right of the start
// button. The score counts 0 to MP_ScoreMax kills, the time MP_TimeMin to
// MP_TimeMax minutes.
enum
{
    MP_LimitX = 340, MP_LimitTextY = 298, MP_SliderY = 322,
    MP_StepW = 30, MP_TrackW = 200, MP_KnobW = 20, MP_SliderH = 30,
    MP_ScoreMax = 20, MP_TimeMin = 1, MP_TimeMax = 15,
    MP_SwitchX = 470, MP_SwitchY = MENU_ValidY + 8,
};

// The content cache's record lines of the split-screen match's game type,
// of the weapons its players carry, which the set-up pages offer, and of
// the crosshairs of the game's crosshair pack.
std::string MultiplayerCacheRecords();
