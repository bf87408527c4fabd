/*=============================================================================
    TuffaEventHandlers.h: the single-player menus' event handlers, made by
    class name through TuffaHandler and pushed on menu buttons, and the
    profile operations that the message boxes carry out.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"
#include "TuffaHandler.h"

namespace tuffa
{
// Makes the name the device's user and deletes that profile; whether the device deleted it.
bool ManageDelete(FString name);
// Makes the name the device's user with default settings; the game goes on without saving.
bool ManageContinueWithoutSaving(FString name);
// Creates the profile; on success it becomes the device's user and saving is on again.
bool ManageSave(FString name);
// Whether the flash memory may hold a profile of exactly that name: the
// save-game device lists it, or cannot list what it holds. Asked of the
// device itself, since the menus' list is filled only where a page lists it.
bool ProfileMayExist(FString name);
}

// Carries out the button the player chose on the top message box.
class MsgBoxEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// The profile list box itself does nothing on activation.
class ListboxProfileEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnActivate(tuffa::Focusable&) override { return false; }
};

// Validating the chosen profile: the main menu, or the corrupted-profile box.
class ValidateProfileEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnActivate(tuffa::Focusable& element) override;
};

// The virtual keyboard's keys: a letter, delete, the case switch and validate.
class ListboxKeyboardEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    // Appends the key's label to the name, which holds at most 8 characters.
    static void ValidateKey(tuffa::Page& page, tuffa::Focusable& key);
};

class DeleteKeyboardEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    static void DeleteKey(tuffa::Page& page);
};

class SwitchKeyboardEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    // Labels keys 15 to 40 with the letters of the character set in use.
    static void RefreshLetters(tuffa::Page& page);
};

class ValidKeyboardEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    // Creates the typed profile, or asks through a box what to do.
    static void ValidateProfile(tuffa::Page& page);
};

// A chapter button starts its level, without a save slot.
class ChaptersEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// The save-slot buttons of the new-game and load-game pages: they act on a
// release only when the button was dropped on a target.
class LevelLoadingEventHandler : public EventHandlerOmbrix
{
public:
    // Whether the element is a button and the page's dragged button reached a target.
    static bool TargetDropInScreen(tuffa::Page& page, tuffa::Element& element);
    // "Button_Slot1" to "Button_Slot3" are slots 0 to 2; any other element -1.
    static int ElementToSlotNumber(tuffa::Focusable& element);

    bool m_NeedLoad = false;
};

// Starts a new campaign in the dropped slot, asking first when the slot holds a save.
class NewGameEventHandler : public LevelLoadingEventHandler
{
public:
    static EventHandlerOmbrix* CreateObject();
    // Whether a new game was started.
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// Resumes the campaign saved in the dropped slot.
class LoadSavedGameEventHandler : public LevelLoadingEventHandler
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// Named by the load page's buttons; the drop itself does nothing.
class LoadGameEventHandler : public LevelLoadingEventHandler
{
public:
    static EventHandlerOmbrix* CreateObject();
};

// The pause menu's quit confirmation: yes leaves for the front end (after
// restoring one full-screen viewport), no closes the confirmation and resumes.
class PauseQuitEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// Resumes and plays the level again from its start, forgetting what the
// current slot gathered in it.
class RestartLevelEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

class ReloadCheckpointEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// Split screen: the player whose pause page holds the released button sees
// the scoreboard on that player's own stack.
class MultiPauseScoreboardEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// The click on a choice of an option page: on and off, and the three aim
// sensitivities. The clicked choice becomes current; the page stores it at
// its next tick.
bool GetFocusableToSwitch(tuffa::Page& page, tuffa::Focusable& clicked, tuffa::Focusable*& first,
                          tuffa::Focusable*& second);
bool Get2FocusableToSwitch(tuffa::Page& page, tuffa::Focusable& clicked, tuffa::Focusable*& first,
                           tuffa::Focusable*& second);
bool MouseUpForTwoFocusable(tuffa::Page* page, tuffa::Focusable& clicked);
bool MouseUpForThreeFocusable(tuffa::Page* page, tuffa::Focusable& clicked);

class OGSwitchSelectedEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

class IGSwitchSelectedEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    bool OnActivate(tuffa::Focusable& element) override;
};

class OGControlsAimSensibilityEventHandler : public OGSwitchSelectedEventHandler
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

class IGControlsAimSensibilityEventHandler : public IGSwitchSelectedEventHandler
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    bool OnActivate(tuffa::Focusable& element) override;
};

// The luminosity button only plays its screen animation.
class VideoLuminosityEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// The volume button shows the stored volume of the player whose stack shows the page.
class SoundVolumeEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    static float GetVolumeValue(tuffa::Page& page, int viewport);
    // The first viewport whose stack shows the page on top; -1 when none.
    static int FindViewportIndexFromPage(tuffa::Page& page);
};

// Mono and stereo only switch which of the two buttons is current.
class SoundMonoEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

class SoundStereoEventHandler : public EventHandlerOmbrix
{
public:
    static EventHandlerOmbrix* CreateObject();
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
};

// The pointer sounds of the menus out of game. At most one sound of each
// kind plays at a time across every element (main thread only); a sound is
// forgotten when it ends, and stopped when a button is dragged.
class SoundEventHandler : public EventHandlerOmbrix
{
public:
    enum { SOUND_Enter = 2, SOUND_Press = 3, SOUND_Release = 4 };

    static EventHandlerOmbrix* CreateObject();
    bool OnMouseEnter(tuffa::Focusable& element) override;
    bool OnMouseLeave(tuffa::Focusable& element) override;
    bool OnMouseDown(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    bool OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;
    bool Tick(float DeltaMs, ELevelTick TickType) override;
    void UpdateSound(int& handle);

    static int m_iMouseOverSound;
    static int m_iMouseEnterSound;
    static int m_iMouseLeaveSound;
};

// The pointer sounds of the in-game menus.
class SoundInGameEventHandler : public EventHandlerOmbrix
{
public:
    enum { SOUND_Enter = 3, SOUND_Check = 7 };

    static EventHandlerOmbrix* CreateObject();
    bool OnMouseEnter(tuffa::Focusable& element) override;
    bool OnMouseLeave(tuffa::Focusable& element) override;
    bool OnMouseDown(tuffa::Focusable& element, const tuffa::MouseInput& mouse) override;

    static int m_iMouseOverSound;
};
