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

// The split-screen pause statistics: the scoreboard of the player whose
// stack shows the page blanks the lines of absent players.
class MultiPauseStatisticPageHandler : public StatisticPageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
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

struct OptionParameters;

// Writes the user configuration when the options root page "Options" is
// entered or left after an option changed.
class OptionsPageHandler : public tuffa::PageHandler
{
public:
    OptionsPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;
};

// A page of two choices out of game: the current one is the disabled button.
// A click changes the choice, which the next tick stores and applies.
class OnOffFocusablePageHandler : public OptionsPageHandler
{
public:
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;
    bool OnTick(tuffa::Page& page, unsigned int ms) override;
    bool OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key) override;

    // Stores the current choice in the options and applies them.
    virtual void Valid() {}
    // Whether the first choice is the stored one; loads the options first.
    virtual bool GetInitialSettings() { return false; }
    virtual tuffa::Focusable* GetButton1(tuffa::Area* area);
    virtual tuffa::Focusable* GetButton2(tuffa::Area* area);

    // The options of the player whose stack shows the page.
    OptionParameters* Options() const;
    // Whether the first choice is the current one on the page.
    virtual bool IsFirstChoiceCurrent() const;
    // The last viewport whose stack shows the page; kept when none does.
    void FindStatIndex(tuffa::Page& page);

    tuffa::Focusable* pB1 = nullptr;
    tuffa::Focusable* pB2 = nullptr;
    int m_bApplyValid = 0;
    int m_iStatIndex = 0;
};

// The in-game form: the current choice is the checked box.
class OnOffCheckablePageHandler : public OnOffFocusablePageHandler
{
public:
    bool OnEnter(tuffa::Page& page) override;
    bool IsFirstChoiceCurrent() const override;
};

#define TUFFA_TWO_CHOICE_PAGE(Name, Base)                                   \
    class Name : public Base                                                \
    {                                                                       \
    public:                                                                 \
        static tuffa::PageHandler* CreateObject();                          \
        bool GetInitialSettings() override;                                 \
        void Valid() override;                                              \
    };
TUFFA_TWO_CHOICE_PAGE(OGOptionsVibrationsPageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(OGOptionsWiimoteSpeakerPageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(OGOptionsSubtitlePageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(OGOptionsSwordMovePageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(OGOptionsFireSystemPageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(OGOptionsLockSystemPageHandler, OnOffFocusablePageHandler)
TUFFA_TWO_CHOICE_PAGE(IGOptionsVibrationsPageHandler, OnOffCheckablePageHandler)
TUFFA_TWO_CHOICE_PAGE(IGOptionsSubtitlePageHandler, OnOffCheckablePageHandler)
TUFFA_TWO_CHOICE_PAGE(IGOptionsSwordMovePageHandler, OnOffCheckablePageHandler)
TUFFA_TWO_CHOICE_PAGE(IGOptionsFireSystemPageHandler, OnOffCheckablePageHandler)
TUFFA_TWO_CHOICE_PAGE(IGOptionsLockSystemPageHandler, OnOffCheckablePageHandler)
#undef TUFFA_TWO_CHOICE_PAGE

// Aim sensitivity, three choices: "Binst_High", "Binst_Medium", "Binst_Low".
class OGOptionsAimSensibilityPageHandler : public OnOffFocusablePageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnMouseUp(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    void Valid() override;
    tuffa::Focusable* GetButton1(tuffa::Area* area) override;
    tuffa::Focusable* GetButton2(tuffa::Area* area) override;

    tuffa::Focusable* m_pSensibilityHigh = nullptr;
    tuffa::Focusable* m_pSensibilityLow = nullptr;
    tuffa::Focusable* m_pSensibilityMedium = nullptr;
};

class IGOptionsAimSensibilityPageHandler : public OnOffCheckablePageHandler
{
public:
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    void Valid() override;
    tuffa::Focusable* GetButton1(tuffa::Area* area) override;
    tuffa::Focusable* GetButton2(tuffa::Area* area) override;

    tuffa::Checkable* m_pSensibilityHigh = nullptr;
    tuffa::Checkable* m_pSensibilityLow = nullptr;
    tuffa::Checkable* m_pSensibilityMedium = nullptr;
};

// The controls page shows the low sensitivity as current, whatever is stored.
class ControlsPageHandler : public tuffa::PageHandler
{
public:
    ControlsPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
};

// The volume page: dragging the gauge sideways sets the first player's
// overall volume, 10 pointer units a step of 41, while a test sound plays.
class SoundPageHandler : public tuffa::PageHandler
{
public:
    static constexpr int VOLUME_Steps = 40;
    static constexpr int VOLUME_PointerPerStep = 10;
    enum { SOUND_Test = 16, SOUND_TestEnd = 17 };

    SoundPageHandler() : tuffa::PageHandler(true) {}
    static tuffa::PageHandler* CreateObject();
    bool OnEnter(tuffa::Page& page) override;
    bool OnExit(tuffa::Page& page) override;
    bool OnMouseDown(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse) override;
    bool OnMouseUp(tuffa::Page& page, const tuffa::MouseInput& mouse) override;

    // The viewport's stored volume; one outside 0 to 1 (or not a number) reads as 1.
    static float GetVolumeValue(tuffa::Page& page, int viewport);
    static void SetVolumeValue(tuffa::Page& page, float volume, int viewport);
    void StopVolumeSound(tuffa::Page& page);
    // Whether the page shows its volume button's screen animation.
    static bool IsVolumeAnimPlaying(tuffa::Page& page);
    static tuffa::Area* GetVolumeArea(tuffa::Page& page);

    bool m_slideMode = false;
    int m_slideOrigin = 0;
    int m_slideStartVolume = 0;
    tuffa::Area* m_cursorArea = nullptr;
    unsigned int m_uiElapsedTime = 0;
    unsigned int m_uiSoundID = ~0u;
};
