/*=============================================================================
    TuffaPageHandlers.h: the single-player menus' page handlers, made by
    class name through TuffaHandler.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// A duration as "mm:ss", or "hh:mm:ss" from one hour on; szTime holds 16 bytes at least.
void ComputeTime(float seconds, char* szTime);
// The first viewport (0 to 3) whose page stack has the page on top; -1 when none.
int FindIndexFromPage(tuffa::Page& page);

// Fills the pause pages of objectives, mastering level, statistics and skills
// from the statistics of the viewport whose stack shows the page.
class StatisticPageHandler : public tuffa::PageHandler
{
public:
    StatisticPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;

    void SetMasteringLevel(tuffa::Page& page);
    void SetFocusTarget(tuffa::Page& page);
    void SetSwordAttack(tuffa::Page& page);
    void SetSwordKatas(tuffa::Page& page);

    int m_iStatIndex = -1;
    tuffa::Rect m_InitialMasteringRect;
};

// The round-end statistics of a multiplayer game: the continue key is taken
// only once they have been shown for two seconds.
class MultiStatisticPageHandler : public StatisticPageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;

    static double m_dStartTime;
};

// The rematch page: the teams' victories, and validating starts the match again.
class MultiRevengePageHandler : public tuffa::PageHandler
{
public:
    MultiRevengePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
};

// Every message box page: leaving the stack drops the box's record.
class MsgBoxPageHandler : public tuffa::PageHandler
{
public:
    MsgBoxPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnExit(tuffa::Page& page) override;
};

struct ProfileOmbrix;

// The profile page: the list of profiles with the chosen one's name and
// completion, validation and deletion.
class ProfilePageHandler : public tuffa::PageHandler
{
public:
    ProfilePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnPreDraw(tuffa::Page& page) override;
    bool OnMouseUp(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnUnOverlapped(tuffa::Page& page, tuffa::Page& over) override;

    void FillProfileList(tuffa::Page& page);
    void SetProfileCount(tuffa::Page& page, int iProfileCount);
    void DisplayProfileInfo(const char* wsName, float fCompletion, bool bVisible);
    // Shows a profile in the info panel as the list fills.
    void InsertNewSlot(const ProfileOmbrix& Profile);

    tuffa::Focusable* m_pProfileValidation = nullptr;
    tuffa::Element* m_pProfileInfo = nullptr;
    tuffa::ListBox* m_listbox = nullptr;
    int m_SelectedProfileIndex = -1;
    bool m_bFillProfileList = false;
};

// The virtual keyboard on which a new profile is named.
class VirtualKeyboardPageHandler : public tuffa::PageHandler
{
public:
    enum { KEY_Count = 40, KEY_FirstLetter = 15, NAME_MaxLength = 8 };

    VirtualKeyboardPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int deltaMs) override;
    bool OnExit(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;

    tuffa::Text* m_text = nullptr;
    tuffa::Focusable* m_pValidButtonElement = nullptr;
};

// The character set of the keyboard's letter keys: 0 lower case, 1 upper case.
extern int g_currentCharacterType;

// The title pages: they wait for a button, and after a minute untouched the
// program restarts as the page's animation ends.
class StartPageHandler : public tuffa::PageHandler
{
public:
    StartPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int deltaMs) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnMouseMove(tuffa::Page&, const tuffa::MouseInput&) override { return false; }
    bool OnExit(tuffa::Page& page) override;

    // Shared by the title pages and kept when they are left.
    static bool m_bRestart;
    static bool m_bReturnHome;
    static double m_dTimeStart;
};

// The new-game and load-game pages: hovering a slot button shows what the slot holds.
class NewGamePageHandler : public tuffa::PageHandler
{
public:
    NewGamePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;

    tuffa::Element* m_slotInfoArea = nullptr;
    tuffa::Text* m_lastMap = nullptr;
    tuffa::Text* m_spentTime = nullptr;
    tuffa::Text* m_zovozeroLevel = nullptr;

protected:
    bool EnterSlotPage(tuffa::Page& page, bool bLoad);
    bool HoverSlot(tuffa::Page& page, bool bLoad);
};

class LoadGamePageHandler : public NewGamePageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
};

// The credits: any key goes back to the front-end level.
class CreditsPageHandler : public tuffa::PageHandler
{
public:
    CreditsPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
};

// The back key: pops the page, on the stack of the player whose page it is.
class BackPageHandler : public tuffa::PageHandler
{
public:
    BackPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
    // The stack of the player whose set-up page this is; 0 (the main stack) for any other page.
    static int UnSynchroPopPage(const tuffa::Page& page);
};

// The back key plays the page's own animation, which leads on.
class WithAnimTransitionBackPageHandler : public tuffa::PageHandler
{
public:
    WithAnimTransitionBackPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;
};

class TutorialPageHandler : public tuffa::PageHandler
{
public:
    TutorialPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
};

// The main menu: the chapters button opens once the tutorial has been played,
// loading a game once a slot holds one; the profile's name and completion.
class ChaptersMainPageHandler : public tuffa::PageHandler
{
public:
    ChaptersMainPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int deltaMs) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    void EnableChapterAccordingStat();

    tuffa::Focusable* m_pChaptersButton = nullptr;
    unsigned int hackCodeToEnableAllMissions = 0;
    bool m_bDataExchanged = false;
    bool m_bPlayerDataReady = false;

private:
    void ShowCompletion(tuffa::Page& page);
};

// The acts: an act opens once one of its levels has been played.
class ActPageHandler : public tuffa::PageHandler
{
public:
    ActPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int deltaMs) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnMouseMove(tuffa::Page&, const tuffa::MouseInput&) override { return false; }
    void EnableActAccordingStat(tuffa::Page& page);
    void ForceEnableAct(tuffa::Page& page, bool enable);

    tuffa::Element* m_statsArea = nullptr;
    unsigned int hackCodeToEnableAllMissions = 0;
};

// The chapters of one act: played ones open, and hovering one shows its results.
class ChaptersPageHandler : public tuffa::PageHandler
{
public:
    ChaptersPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int deltaMs) override;
    bool OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    void EnableMapAccordingStat(tuffa::Page& page);
    void ForceEnableMission(tuffa::Page& page, bool enable);

    tuffa::Element* m_statsArea = nullptr;
    tuffa::Text* m_rank = nullptr;
    tuffa::Text* m_accuracy = nullptr;
    tuffa::Text* m_time = nullptr;
    tuffa::Text* m_respectpoint = nullptr;
    int m_iAct = -1;
    unsigned int hackCodeToEnableAllMissions = 0;

private:
    void ShowStatistics(int iMapIndex);
};

// The label of the hovered button as the page's heading.
class HeadPiecePageHandler : public tuffa::PageHandler
{
public:
    HeadPiecePageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;

    tuffa::Text* m_pHeadPiece = nullptr;
    tuffa::Area* m_pHeadPieceArea = nullptr;
};

class PageOmbrix;
class EngineOmbrix;

// Makes the grabbed button follow the pointer, keeping the spot where it was
// grabbed under the pointer.
class ButtonDragPageHandler : public tuffa::PageHandler
{
public:
    ButtonDragPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnMouseDown(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnTick(tuffa::Page& page, unsigned int ms) override;

    tuffa::Point m_offset;
    tuffa::Point m_initialMousePos;
    tuffa::Point m_mousePosition;
};

// The drop zones of a page: hovering one with a dragged button plays the
// button's sound and screen animations, and releasing over one marks the
// button as having reached its target, so its own handlers act on the release.
class AreaDropPageHandler : public tuffa::PageHandler
{
public:
    AreaDropPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnMouseDown(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnMouseUp(tuffa::Page& page, const tuffa::MouseInput& mouse) override;

    // The drop zone under the pointer, the later of overlapping ones; null when none.
    static tuffa::AreaInstance* GetUnderDraggingElementAreaInstance(tuffa::Page& page, const tuffa::MouseInput& input);
    // Starts the dragged button's hover sound unless it already plays.
    void SoundPlayAnimation(PageOmbrix* page, EngineOmbrix* engine);
    void SoundStopAnimation(PageOmbrix* page, EngineOmbrix* engine);
};
