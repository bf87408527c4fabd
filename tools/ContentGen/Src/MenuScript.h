/*=============================================================================
    MenuScript.h: remote scripts (ASHGROVE_SCRIPT lines) that play the
    generated front end, pointing at its controls where the generator puts
    them: the program's tests and the run command walk the same road.
    Header only: the tests use it without linking the generator.
=============================================================================*/
#pragma once

#include "ContentGen.h"
#include "PauseMenu.h"

#include <string>

// Script lines of remote 0 playing the menus from At seconds on, a step
// every StepSeconds; the pointer goes to points of the 640 x 480 pages.
class FMenuScript
{
public:
    explicit FMenuScript(double InAt) : At(InAt) {}

    // A press and release of Buttons where the pointer is.
    FMenuScript& Press(const char* Buttons)
    {
        Line("press", Buttons);
        At += 0.2;
        Line("release", Buttons);
        At += StepSeconds;
        return *this;
    }
    // A, pointing at (X, Y).
    FMenuScript& Click(int X, int Y)
    {
        Point(X, Y);
        At += 0.1;
        return Press("A");
    }
    // Grabs what stands at From with A and lets it go at To, moving on the
    // way; with bThenCenter the pointer goes to the middle as it lets go
    // (a level the drop starts turns its player by the pointer's place).
    FMenuScript& Drag(int FromX, int FromY, int ToX, int ToY, bool bThenCenter = false)
    {
        Point(FromX, FromY);
        At += 0.1;
        Line("press", "A");
        for (int Step = 1; Step <= 4; Step++)
        {
            At += 0.1;
            Point(FromX + (ToX - FromX) * Step / 4, FromY + (ToY - FromY) * Step / 4);
        }
        At += 0.2;
        Line("release", "A");
        if (bThenCenter)
            Point(320, 240);
        At += StepSeconds;
        return *this;
    }
    // A new game from the title on a fresh flash memory: the title's A,
    // a profile named Name on the keyboard (letters; the case key is
    // clicked where the case changes, '<' clicks the delete key), saved
    // from its box, the main page's chapters and back, the main page's
    // new game, and save slot 1 dropped on the new-game page's zone.
    FMenuScript& NewGame(const char* Name = "ash")
    {
        Profile(Name);
        Chapters();
        return NewGameInSlot1();
    }

    // From the main page: its new game, and save slot 1 dropped on the new-game page's zone.
    FMenuScript& NewGameInSlot1() { return NewGameInSlot(1); }

    // From the main page: its new game, and save slot Slot (1 to 3) dropped on the new-game page's zone.
    FMenuScript& NewGameInSlot(int Slot)
    {
        Click(MENU_ButtonX + 100, MENU_ButtonY + 30);
        return DropSlot(Slot);
    }

    // From the main page: its load game, the pointer a moment on save slot
    // Slot (1 to 3), whose panel tells what it holds, and the slot dropped
    // on the load page's zone, which goes on with the game saved in it.
    FMenuScript& LoadGameInSlot(int Slot)
    {
        Click(MENU_CreditsX + 100, MENU_ButtonY + 30);
        Point(MENU_SlotX + MENU_SlotW / 2, MENU_SlotTop + (Slot - 1) * MENU_SlotStep + MENU_SlotH / 2);
        At += StepSeconds;
        return DropSlot(Slot);
    }

    // On the acts page: act Act (1 to 3) and, on its page, the pointer a
    // moment on each of its first Chapters chapters (a played one's panel
    // tells its results).
    FMenuScript& ActChapters(int Act, int Chapters)
    {
        Click(MENU_ButtonX + 100, MENU_ActTop + (Act - 1) * MENU_ActStep + 30);
        for (int i = 0; i < Chapters; i++)
        {
            Point(MENU_ChapterX + MENU_SlotW / 2, MENU_ActTop + i * MENU_ChapterStep + MENU_SlotH / 2);
            At += StepSeconds;
            // Off the buttons, the panel hides and is filled again for the next.
            Point(MENU_ChapterX + MENU_SlotW + 60, MENU_ActTop + i * MENU_ChapterStep + MENU_SlotH / 2);
            At += 0.2;
        }
        return *this;
    }

    // On an act's page: chapter Chapter (1 to 5) clicked, which starts its level.
    FMenuScript& StartChapter(int Chapter)
    {
        const int X = MENU_ChapterX + MENU_SlotW / 2, Y = MENU_ActTop + (Chapter - 1) * MENU_ChapterStep + MENU_SlotH / 2;
        return Drag(X, Y, X, Y, true);
    }

    // From the title on a fresh flash memory to the main page: the title's
    // A, a profile named Name typed on the keyboard, saved from its box.
    FMenuScript& Profile(const char* Name)
    {
        Press("A");
        Click(MENU_ButtonX + 100, MENU_ButtonY + 30);
        TypeName(Name);
        Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        return Click(MENU_BoxSaveX + MENU_BoxButtonW / 2, MENU_BoxButtonY + MENU_BoxButtonH / 2);
    }

    // Name on the keyboard page: letters (the case key is clicked where
    // the case changes), '<' clicks the delete key.
    FMenuScript& TypeName(const char* Name)
    {
        bool bUpper = false;        // the keyboard starts in lower case
        for (const char* Letter = Name; *Letter; Letter++)
        {
            if (*Letter == '<')
            {
                Click(MENU_KeyDeleteX + MENU_SlotW / 2, MENU_KeyToolsY + MENU_SlotH / 2);
                continue;
            }
            const bool bLetterUpper = *Letter >= 'A' && *Letter <= 'Z';
            if (bLetterUpper != bUpper)
                Click(MENU_KeyCaseX + MENU_SlotW / 2, MENU_KeyToolsY + MENU_SlotH / 2);
            bUpper = bLetterUpper;
            const int i = (bLetterUpper ? *Letter - 'A' : *Letter - 'a');
            Click(MENU_KeyLeft + (i % 13) * MENU_KeyStep + MENU_KeySize / 2,
                  MENU_KeyTop + (i / 13) * MENU_KeyStep + MENU_KeySize / 2);
        }
        return *this;
    }

    // In a level: the pause button's page, its options (the sound page's
    // volume dragged down to silence and up to half, stereo chosen, the fire button
    // moved to A, the other options' pages), the level's statistics with its objectives and its
    // mastering level, the sword's skills, and the quit confirmation
    // answered no (back to the level) and then, paused again, yes (back
    // to the front end). MINUS goes back a page.
    FMenuScript& PauseMenu()
    {
        Press("PLUS");
        ClickPause(PAUSE_ButtonX, PAUSE_OptionsY);
        ClickPause(PAUSE_ButtonX, PAUSE_SoundY);
        ClickPause(PAUSE_VolumeX, PAUSE_VolumeY);
        const int GaugeY = PAUSE_GaugeY + PAUSE_GaugeH / 2;
        Drag(PAUSE_GaugeX + PAUSE_GaugeW - 10, GaugeY, PAUSE_GaugeX + PAUSE_GaugeW - 10 - 2 * PAUSE_GaugeSteps * PAUSE_PointerPerStep,
             GaugeY);
        // Half the gauge's steps, and a little more: a step's pointer units are whole.
        Drag(PAUSE_GaugeX + 10, GaugeY, PAUSE_GaugeX + 15 + PAUSE_GaugeSteps / 2 * PAUSE_PointerPerStep, GaugeY);
        Click(PAUSE_StereoX + PAUSE_ChannelW / 2, PAUSE_ChannelY + PAUSE_ChannelH / 2);
        Press("MINUS");
        ClickPause(PAUSE_ButtonX, PAUSE_FireY);
        Click(PAUSE_CheckX + PAUSE_CheckW / 2, PAUSE_CheckY + PAUSE_CheckH / 2);
        Press("MINUS");
        OptionPages();
        Press("MINUS");
        ClickPause(PAUSE_ButtonX, PAUSE_StatisticsY);
        ClickPause(PAUSE_ObjectivesX, PAUSE_StatButtonsY);
        Press("MINUS");
        ClickPause(PAUSE_MasteringX, PAUSE_StatButtonsY);
        Press("MINUS");
        Press("MINUS");
        ClickPause(PAUSE_ButtonX, PAUSE_SkillsY);
        Press("MINUS");
        ClickPause(MENU_PauseQuitX, MENU_PauseQuitY);
        ClickPause(MENU_PauseYesX + 200, MENU_PauseYesY);
        return QuitToFrontEnd();
    }

    // In a level: the pause button, its quit and the confirmation's yes,
    // which goes back to the front end's main page.
    FMenuScript& QuitToFrontEnd()
    {
        Press("PLUS");
        ClickPause(MENU_PauseQuitX, MENU_PauseQuitY);
        return ClickPause(MENU_PauseYesX, MENU_PauseYesY);
    }

    // The pointer in the middle of the screen: in play it turns the player nowhere.
    FMenuScript& Center()
    {
        Point(320, 240);
        At += 0.1;
        return *this;
    }

    // In a level: the pointer in the middle, then the stick forward for
    // Seconds and let go; the player walks ahead along the way its start faces.
    FMenuScript& Walk(double Seconds)
    {
        Center();
        Line("stick", "0 1");
        At += Seconds;
        Line("stick", "0 0");
        At += StepSeconds;
        return *this;
    }

    // In a level: the pointer in the middle, straight ahead, and B held for
    // half a second Bursts times, a second apart, the gun firing ten shots a
    // second: those held once the level is up fire, whenever it came up.
    FMenuScript& Fire(int Bursts)
    {
        Center();
        for (int i = 0; i < Bursts; i++)
        {
            Line("press", "B");
            At += 0.5;
            Line("release", "B");
            At += 1.0;
        }
        return *this;
    }

    // On a flash memory that holds the profile Name: the title's A, the
    // profile page listing it, its new profile button and Name typed
    // again, whose validation asks before overwriting the stored profile:
    // no, then yes and, at the confirmation over the question, no, and no
    // to the question again; the back key to the profiles, the profile
    // list's controls, play as the profile listed, and the main page's
    // options.
    FMenuScript& KnownProfile(const char* Name = "ash")
    {
        Press("A");
        Click(MENU_ButtonX + 100, MENU_ButtonY + 30);
        TypeName(Name);
        Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        ClickBox("Binst_No");
        Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        ClickBox("Binst_Yes");
        ClickBox("Binst_No");
        ClickBox("Binst_No");
        Press("MINUS");
        ProfileList();
        Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        return FrontEndOptions();
    }

    // From the main page: its options, each option's page (its second
    // choice clicked, then its first: the remote's speaker only visited),
    // the aim page's medium, the controls page, and MINUS back from each
    // and to the main page.
    FMenuScript& FrontEndOptions()
    {
        Click(OPTIONS_MainX + 100, MENU_ValidY + 30);
        for (int i = 0; i < 8; i++)
        {
            Click(OPTIONS_RootX + (i % 2) * OPTIONS_RootStepX + OPTIONS_ButtonW / 2,
                  OPTIONS_RootTop + (i / 2) * OPTIONS_RootStepY + OPTIONS_ButtonH / 2);
            const int X = OPTIONS_ChoiceX + OPTIONS_ButtonW / 2, Y = OPTIONS_ChoiceTop + OPTIONS_ButtonH / 2;
            if (i < 6 && i != 1)
            {
                Click(X, Y + OPTIONS_ChoiceStep);
                Click(X, Y);
            }
            else if (i == 6)
                Click(X, Y + OPTIONS_ChoiceStep);
            Press("MINUS");
        }
        return Press("MINUS");
    }

    // On the pause menu's options page: vibrations, subtitles, the short
    // sword move and the target lock turned on, each on its page, and the
    // medium aim sensitivity checked; MINUS back from each.
    FMenuScript& OptionPages()
    {
        for (int i = 0; i < 5; i++)
        {
            Click(PAUSE_OptionX + (i % 3) * PAUSE_OptionStep + PAUSE_OptionW / 2,
                  PAUSE_OptionTop + (i / 3) * PAUSE_OptionRowStep + MENU_PauseButtonH / 2);
            if (i < 4)
                Click(PAUSE_CheckX + PAUSE_CheckW / 2, PAUSE_CheckY + PAUSE_CheckH / 2);
            else
                Click(PAUSE_AimX + PAUSE_CheckW / 2, PAUSE_AimTop + PAUSE_AimStep + PAUSE_CheckH / 2);
            Press("MINUS");
        }
        return *this;
    }

    // On the profile page: the list's first profile clicked, the remote's
    // down and up on the list, and its step buttons down and up clicked.
    FMenuScript& ProfileList()
    {
        const int X = PROFILE_ListX + PROFILE_ItemW / 2;
        Click(X, PROFILE_ListY + PROFILE_StepH + PROFILE_ItemH / 2);
        Press("DOWN");
        Press("UP");
        Click(X, PROFILE_ListY + PROFILE_StepH + PROFILE_Slots * PROFILE_ItemH + PROFILE_StepH / 2);
        return Click(X, PROFILE_ListY + PROFILE_StepH / 2);
    }

    // From the main page to the first act's chapters and back: the
    // development builds' unlock code (the remote's 1 then 2) opens the
    // closed buttons of the main and the act page; MINUS goes back.
    FMenuScript& Chapters()
    {
        FirstActsChapters();
        Press("MINUS");
        return Press("MINUS");
    }

    // From the main page, the unlock code opening the main and the act page's closed buttons.
    FMenuScript& FirstActsChapters()
    {
        Press("1");
        Press("2");
        Click(MENU_ButtonX + 100, MENU_ValidY + 30);
        Press("1");
        Press("2");
        return Click(MENU_ButtonX + 100, MENU_ActTop + 30);
    }

    // From the main page to the first act's chapters (the unlock code on
    // the main and the act page), where the second chapter, closed for a
    // new profile, is clicked, then opened with the others by the unlock
    // code and clicked again, and the third after it: on a disc that lacks
    // or holds damaged levels of them, each travel fails, and the box that
    // says so is closed by its OK; MINUS twice back to the main page.
    FMenuScript& ChapterNotOnDisc()
    {
        FirstActsChapters();
        const int ChapterY = MENU_ActTop + MENU_ChapterStep + MENU_SlotH / 2;
        Click(MENU_ChapterX + MENU_SlotW / 2, ChapterY);
        // That click's A began a code of two keys: one key more ends it unmatched.
        Press("1");
        Press("1");
        Press("2");
        for (int Chapter = 0; Chapter < 2; Chapter++)
        {
            Click(MENU_ChapterX + MENU_SlotW / 2, ChapterY + Chapter * MENU_ChapterStep);
            At += 1.0;      // the travel is tried and refused
            CloseBox();
        }
        Press("MINUS");
        return Press("MINUS");
    }

    // A message box's OK.
    FMenuScript& CloseBox() { return Click(MENU_BoxOkX + MENU_BoxButtonW / 2, MENU_BoxButtonY + MENU_BoxButtonH / 2); }

    // From the main page: its credits button, the credits page's scroll
    // watched to its end (its frames are a tenth of a second each), and A,
    // which takes the front end back to its map's title.
    FMenuScript& Credits()
    {
        Click(MENU_CreditsX + 100, MENU_ValidY + 30);
        At += (double)CREDITS_ScrollFrames / 10.0 + 0.5;
        Press("A");
        At += 2.0;      // the front end's map loads again
        return *this;
    }

    std::string Text;
    double At;
    // The remote whose lines follow; each points at its own viewport's pages.
    int Pad = 0;
    static constexpr double StepSeconds = 0.8;

private:
    // Save slot Slot (1 to 3) dragged to the zone of the new-game or load page.
    FMenuScript& DropSlot(int Slot)
    {
        return Drag(MENU_SlotX + MENU_SlotW / 2, MENU_SlotTop + (Slot - 1) * MENU_SlotStep + MENU_SlotH / 2,
                    MENU_DropZoneX + MENU_DropZoneW / 2, MENU_DropZoneY + MENU_DropZoneH / 2, true);
    }
    // The middle of a pause page's button at (X, Y).
    FMenuScript& ClickPause(int X, int Y) { return Click(X + MENU_PauseButtonW / 2, Y + MENU_PauseButtonH / 2); }
    // A yes/no box's button: no where the save box has its save, yes where it has cancel.
    FMenuScript& ClickBox(const std::string& Button)
    {
        const int X = MENU_BoxSaveX + (Button == "Binst_Yes" ? 360 : 0);
        return Click(X + MENU_BoxButtonW / 2, MENU_BoxButtonY + MENU_BoxButtonH / 2);
    }
    void Line(const char* Action, const char* Buttons)
    {
        Text += "at " + std::to_string(At) + "s pad " + std::to_string(Pad) + " " + Action + " " + Buttons + ";";
    }
    void Point(int X, int Y)
    {
        Text += "at " + std::to_string(At) + "s pad " + std::to_string(Pad) + " point " + std::to_string(X / 320.0 - 1.0) + " " +
                std::to_string(Y / 240.0 - 1.0) + ";";
    }
};
