/*=============================================================================
    PauseMenu.h: where the pause menu's controls stand on its pages (top
    left corners in the units of the 640 x 480 pages), for the package that
    places them and the scripts that point at them. The pause page's quit
    button and the confirmation's yes and no are MENU_Pause* (ContentGen.h).
=============================================================================*/
#pragma once

#include <string>

enum
{
    // The pause page: options above the quit button, the statistics below it.
    PAUSE_ButtonX = 240, PAUSE_OptionsY = 140, PAUSE_StatisticsY = 260,
    // The options page: the sound page's button and the fire button page's.
    PAUSE_SoundY = 160, PAUSE_FireY = 230,
    // The sound page: its volume button, the zone holding it and the gauge,
    // and the gauge (frame f of 0 to PAUSE_GaugeSteps draws f steps of the
    // bar); a pointer moved PAUSE_PointerPerStep to the right adds a step.
    PAUSE_VolumeX = 240, PAUSE_VolumeY = 160, PAUSE_ZoneX = 140, PAUSE_ZoneY = 150, PAUSE_ZoneW = 360,
    PAUSE_ZoneH = 170, PAUSE_GaugeX = 160, PAUSE_GaugeY = 260, PAUSE_GaugeW = 320, PAUSE_GaugeH = 30,
    PAUSE_GaugeSteps = 40, PAUSE_PointerPerStep = 10,
    // The fire button page's two check boxes: fire on A, fire on B.
    PAUSE_CheckX = 160, PAUSE_CheckY = 200, PAUSE_CheckStep = 180, PAUSE_CheckW = 140, PAUSE_CheckH = 50,
};

enum
{
    // The statistics page's buttons to the objectives and to the mastering
    // level, side by side under its lines; the pause page's skills button
    // under its statistics button.
    PAUSE_StatButtonsY = 320, PAUSE_ObjectivesX = 140, PAUSE_MasteringX = 340, PAUSE_SkillsY = 320,
    // The mastering level's bar (its mask uncovers a tenth of it per level).
    PAUSE_BarX = 170, PAUSE_BarY = 200, PAUSE_BarW = 300, PAUSE_BarH = 24,
};

enum
{
    // The options page's smaller buttons under its sound and fire buttons,
    // three a row: vibrations, subtitles and sword move, then target lock
    // and aim sensitivity; every pause page's panel reaches down to
    // PAUSE_PanelBottom, so that a page covers the one it was opened from.
    PAUSE_OptionX = 130, PAUSE_OptionStep = 130, PAUSE_OptionW = 120, PAUSE_OptionTop = 300, PAUSE_OptionRowStep = 65,
    PAUSE_PanelBottom = 440,
    // The aim sensitivity page's three boxes, high, medium and low, one under the other.
    PAUSE_AimX = 250, PAUSE_AimTop = 150, PAUSE_AimStep = 60,
    // The sound page's mono and stereo buttons, right of its hint under the gauge.
    PAUSE_MonoX = 335, PAUSE_StereoX = 430, PAUSE_ChannelY = 326, PAUSE_ChannelW = 85, PAUSE_ChannelH = 40,
};

// The profile page: its list box of the stored profiles (its items of
// PROFILE_ItemW x PROFILE_ItemH, one under the other, below the list's
// step button up) and the panel naming the profile chosen on its right.
// The keyboard page leaves for the profiles at this frame of its animation (the back key plays it on).
enum { MENU_KeyboardLeaves = 4 };
// The list's step buttons above and below its PROFILE_Slots item slots
// (PROFILE_StepH high), and the scroll bar right of the slots.
enum
{
    PROFILE_ListX = 60, PROFILE_ListY = 170, PROFILE_ItemW = 120, PROFILE_ItemH = 40, PROFILE_InfoX = 340,
    PROFILE_Slots = 3, PROFILE_StepH = 24, PROFILE_ScrollX = PROFILE_ListX + PROFILE_ItemW + 8, PROFILE_ScrollW = 16,
    PROFILE_KnobH = 30,
};

// The pause pages as the UI ini lists them, and their sections (handlers and buttons).
std::string PauseMenuPageList();
std::string PauseMenuIniSections();

// The front end's options (OptionMenuFiles.cpp): the root's buttons in two
// columns, the choices of an option's page one under the other, and the
// main page's options button.
enum
{
    OPTIONS_ButtonW = 200, OPTIONS_ButtonH = 44, OPTIONS_RootX = 100, OPTIONS_RootStepX = 240, OPTIONS_RootTop = 130,
    OPTIONS_RootStepY = 64, OPTIONS_ChoiceX = 220, OPTIONS_ChoiceTop = 140, OPTIONS_ChoiceStep = 70,
    OPTIONS_MainX = 430,
};
