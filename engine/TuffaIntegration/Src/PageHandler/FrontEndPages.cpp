/*=============================================================================
    FrontEndPages.cpp: the title pages, the new-game and load-game slot
    pages, the credits, the back key and the tutorial page.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "TuffaMultiplayer.h"
#include "trcDisc.h"
#include "vi/vi.h"

#include <cstdio>

/*-----------------------------------------------------------------------------
    Title pages.
-----------------------------------------------------------------------------*/

namespace
{
    // Untouched this long, the title restarts the program.
    const double IdleRestartSeconds = 60.0;
}

// Set by the idle tick and read in OnExit, so an exit restarts the program only after a timeout.
// Being static, the three values are shared by the handlers of all title pages.
bool StartPageHandler::m_bRestart = false;
bool StartPageHandler::m_bReturnHome = false;
// In appSeconds() time. The idle test compares the difference with IdleRestartSeconds, so a value
// of 0.0 would count from the clock's own zero.
double StartPageHandler::m_dTimeStart = 0.0;

tuffa::PageHandler* StartPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<StartPageHandler>();
}

bool StartPageHandler::OnEnter(tuffa::Page& page)
{
    page.PopMouseCursor();
    // Only P_PressA starts the clock on entry. P_FastenNew is also tested for idleness, but goes
    // on counting from the start it finds.
    if (menu::PageIs(page, "P_PressA"))
        m_dTimeStart = appSeconds();
    return false;
}

bool StartPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    // OnKeyUp only raises the flag for the home key. The clock is restarted here, ahead of the
    // idle test, so a press at 59 seconds gives a further full 60.
    if (m_bReturnHome)
    {
        m_dTimeStart = appSeconds();
        m_bReturnHome = false;
    }
    if ((menu::PageIs(page, "P_PressA") || menu::PageIs(page, "P_FastenNew")) &&
        appSeconds() - m_dTimeStart >= IdleRestartSeconds)
    {
        // The reset itself waits for OnExit. Here the page is only set playing, and until it
        // leaves, each further tick past the limit repeats both steps harmlessly.
        m_bRestart = true;
        page.SetPlaying(true, true);
    }
    return false;
}

bool StartPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (menu::PageIs(page, "P_PressA") || menu::PageIs(page, "P_PressANew"))
    {
        if (key.m_keyCode == TUFFA_KEY_Accept)
        {
            page.SetPlaying(true, true);
            return true;
        }
        // Home does not advance the page, unlike accept; it only counts as activity. Other keys
        // answer false and leave the idle clock alone.
        if (key.m_keyCode == TUFFA_KEY_Home)
        {
            m_bReturnHome = true;
            return true;
        }
        return false;
    }
    if (menu::PageIs(page, "P_FastenNew") && (key.m_keyCode == TUFFA_KEY_Accept || key.m_keyCode == TUFFA_KEY_Back))
    {
        page.SetPlaying(true, true);
        return true;
    }
    return false;
}

bool StartPageHandler::OnExit(tuffa::Page&)
{
    if (m_bRestart)
        trcRevolutionReset(1);
    return true;
}

/*-----------------------------------------------------------------------------
    Slot pages.
-----------------------------------------------------------------------------*/

namespace
{
    using menu::SLOT_Count;
    using menu::SlotButtons;

    // The slot whose button's widget this is; -1 for any other button.
    int SlotOf(tuffa::Page& Page, const tuffa::ButtonInstance* Button)
    {
        // A slot is matched by its widget, because hovering yields a button instance while the
        // names lead to the focusable element that holds it. Missing slot buttons are skipped, and
        // the result is an index into SlotButtons: Button_Slot3 gives 2.
        for (int i = 0; i < SLOT_Count; i++)
            if (tuffa::Focusable* const Slot = menu::FocusableNamed(&Page, SlotButtons[i]))
                if (Slot->GetWidget() == Button)
                    return i;
        return -1;
    }

    // The button being dragged, else the button the page last found under the pointer.
    tuffa::ButtonInstance* HoveredButton(tuffa::Page& Page)
    {
        // A dragged button wins over the element under the pointer. A page that is not a
        // PageOmbrix has no dragging state, so only the pointer counts there.
        PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&Page);
        if (Adapter && Adapter->m_pDraggingButton)
            return Adapter->m_pDraggingButton;
        return menu::ButtonOf(Page.m_pMouseOverElement);
    }

    // The localised name of the slot's last level; empty when the table has none.
    tuffa::ustring LastLevelText(const StatParameters& Stats, int Slot)
    {
        const char* const Key = tuffa::GetMapNameToDisplay(Stats.GetLastMapReachedForSlot(Slot));
        tuffa::StringServer* const Server = tuffa::StringServer::ms_singleton;
        const tuffa::StringResource* const Resource = Server ? Server->FindStringResource(menu::GetInGameLocalizedStringId(Key)) : nullptr;
        return Resource ? Resource->GetString() : tuffa::ustring();
    }
}

tuffa::PageHandler* NewGamePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<NewGamePageHandler>();
}

bool NewGamePageHandler::OnEnter(tuffa::Page& page)
{
    return EnterSlotPage(page, false);
}

bool NewGamePageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput&)
{
    return HoverSlot(page, false);
}

// Shared by both slot pages. It looks up the info panel and its texts again on each entry and
// leaves the panel hidden, which is the state HoverSlot needs before it fills the panel. With
// bLoad it also decides which slots can be chosen.
bool NewGamePageHandler::EnterSlotPage(tuffa::Page& page, bool bLoad)
{
    m_slotInfoArea = tuffa::Util::FindElementInArea(&page, "SlotInfo");
    // Without the panel the text pointers are not refreshed. HoverSlot tests m_slotInfoArea before
    // it touches them, so keep that order.
    if (!m_slotInfoArea)
        return false;
    tuffa::Area* const Info = menu::AreaShownBy(m_slotInfoArea);
    m_lastMap = menu::TextElement(Info, "LastMapValue");
    m_spentTime = menu::TextElement(Info, "SpentTimeValue");
    m_zovozeroLevel = menu::TextElement(Info, "SamuraiLevelValue");
    m_slotInfoArea->SetVisible(false);
    if (!bLoad)
        return false;
    // All slots are disabled before the save device is asked, so a missing device or a failed
    // listing leaves nothing to load. Only then are slots enabled one by one.
    for (const char* Name : SlotButtons)
        menu::EnableNamed(&page, Name, false);
    USaveGameDevice* const Device = menu::SaveDevice();
    TArray<INT> Slots;
    if (!Device || !Device->GetSlotsList(Slots))
        return false;
    // Bounded by both the buttons and the list: a list of { 1, 0 } enables slot 0, disables slot 1
    // and leaves slot 2 disabled from the loop above.
    for (int i = 0; i < SLOT_Count && i < Slots.Num(); i++)
        menu::EnableNamed(&page, SlotButtons[i], Slots(i) != 0);
    return false;
}

// Runs on every mouse move. Without a button it stops the screen animation and hides the panel;
// with one it plays the animation and, for a slot, fills the panel and shows it.
bool NewGamePageHandler::HoverSlot(tuffa::Page& page, bool bLoad)
{
    tuffa::ButtonInstance* const Button = HoveredButton(page);
    if (!Button)
    {
        menu::SetScreenAnimation(page, false, nullptr);
        if (m_slotInfoArea)
            m_slotInfoArea->SetVisible(false);
        return true;
    }
    menu::SetScreenAnimation(page, true, Button);
    const int Slot = SlotOf(page, Button);
    EngineOmbrix* const H = menu::Host();
    // A visible panel is left as it is, so the statistics are read when the panel appears and not
    // on each move. A button that is no slot ends here too, with its animation already started.
    if (!m_slotInfoArea || m_slotInfoArea->IsVisible() || Slot < 0 || !H)
        return true;
    const StatParameters& Stats = H->m_StatParams[0];
    tuffa::Focusable* const SlotButton = menu::FocusableNamed(&page, SlotButtons[Slot]);
    const bool bEnabled = SlotButton && SlotButton->IsEnabled();
    // On the load page a disabled slot has nothing to load, so its details stay hidden. The
    // new-game page goes on and shows the time and points even then.
    if (bLoad && !bEnabled)
    {
        m_slotInfoArea->SetVisible(false);
        return true;
    }
    if (bEnabled && m_lastMap)
    {
        const tuffa::ustring Last = LastLevelText(Stats, Slot);
        // An empty name means the string table has no entry for the level; the text element then
        // keeps what it showed before.
        if (!Last.empty())
            m_lastMap->SetString(Last);
    }
    char Text[32];
    ComputeTime(Stats.GetSpentTimeOnSlot(Slot), Text);
    menu::SetText(m_spentTime, Text);
    snprintf(Text, sizeof(Text), "%i", Stats.GetRespectPointsForSlot(Slot));
    menu::SetText(m_zovozeroLevel, Text);
    // The panel becomes visible only after its texts are set, and from then on the visibility test
    // above stops further filling.
    m_slotInfoArea->SetVisible(true);
    // Early in the page's opening the panel jumps to its shown state.
    if (page.GetTime() < 100u * page.GetTimePerFrame())
        m_slotInfoArea->SetTime(450, 10, true, false);
    return true;
}

tuffa::PageHandler* LoadGamePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<LoadGamePageHandler>();
}

bool LoadGamePageHandler::OnEnter(tuffa::Page& page)
{
    return EnterSlotPage(page, true);
}

bool LoadGamePageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput&)
{
    return HoverSlot(page, true);
}

/*-----------------------------------------------------------------------------
    Credits, back key, tutorial.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* CreditsPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<CreditsPageHandler>();
}

bool CreditsPageHandler::OnEnter(tuffa::Page& page)
{
    page.PopMouseCursor();
    page.SetVisible(true, false);
    page.SetPlaying(true, true);
    // The credits run without any key being pressed, so the console's screen dimming is switched
    // off for them. OnKeyDown switches it on again when it leaves.
    VIEnableDimming(0);
    return true;
}

bool CreditsPageHandler::OnKeyDown(tuffa::Page&, const tuffa::KeyInput&)
{
    // Any key ends the credits by sending the engine a START command for the MenuOut map. Without
    // a game engine nothing is started, and the key still counts as handled.
    if (UGameEngine* const Game = menu::GameEngine())
    {
        Game->Exec("START MenuOut", *GLog);
        VIEnableDimming(1);
    }
    return true;
}

tuffa::PageHandler* BackPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<BackPageHandler>();
}

bool BackPageHandler::OnEnter(tuffa::Page&)
{
    if (EngineOmbrix* const H = menu::Host())
        H->EnableInput(true, 0);
    return false;
}

// Finds whose stack a set-up page lies on from the digit ending its name: MultiplayerBonusChoice2
// gives 2. A page outside the four families gives 0, the first stack.
int BackPageHandler::UnSynchroPopPage(const tuffa::Page& page)
{
    static const char* const Formats[] = { "MultiplayerTeamChoice%d", "MultiplayerSkinChoice%d",
                                           "MultiplayerBonusChoice%d", "MultiplayerWaitScreen%d" };
    for (int i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
        for (const char* Format : Formats)
        {
            char Name[64];
            snprintf(Name, sizeof(Name), Format, i);
            if (menu::PageIs(page, Name))
                return i;
        }
    return 0;
}

bool BackPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    static const tuffa::Id RestartLevel = tuffa::Id::Hash("Pause_RestartLevel_00");
    static const tuffa::Id Profiles = tuffa::Id::Hash("MultiplayerProfiles0");
    EngineOmbrix* const H = menu::Host();
    // Nothing goes back during a drag, and the restart-level page never goes back through this
    // handler.
    if (!H || H->m_isDragging || key.m_keyCode != TUFFA_KEY_Backspace || page.GetId() == RestartLevel)
        return false;
    if (page.GetId() == Profiles)
    {
        if (tuffa::Page* const Main = H->FindPage("Main"))
        {
            // Main is moved to its frame 100 and played from there. Input on viewport 0 is then
            // disabled; BackPageHandler::OnEnter is one place that enables it again.
            Main->SetTime(100u * Main->GetTimePerFrame(), true, false);
            Main->SetPlaying(true, true);
        }
        H->EnableInput(false, 0);
    }
    // Other players' skin pages go back only in team games, where the skin follows the team.
    const bool bSkinPage = menu::PageIs(page, "MultiplayerSkinChoice1") || menu::PageIs(page, "MultiplayerSkinChoice2") ||
                           menu::PageIs(page, "MultiplayerSkinChoice3");
    if (bSkinPage && H->m_MultiParams.m_eGameMode != tuffa::MultiplayerParameters::TeamDeathMatch)
        return false;
    // In an in-game multiplayer menu the page lies on the stack of the viewport that paused, which
    // its name does not tell. Elsewhere the name decides.
    if (H->m_eCurrentMenuType == eInGameMP)
        H->PopPage(H->m_iPausedViewportindex, false, 0);
    else
    {
        // Leaving the multiplayer set-up gives the front end its full screen back.
        if (page.GetId() == Profiles)
            SwitchToOneViewport();
        H->PopPage(UnSynchroPopPage(page), false, 0);
    }
    return false;
}

tuffa::PageHandler* WithAnimTransitionBackPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<WithAnimTransitionBackPageHandler>();
}

bool WithAnimTransitionBackPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    EngineOmbrix* const H = menu::Host();
    if (!H || H->m_isDragging || key.m_keyCode != TUFFA_KEY_Backspace)
        return false;
    // The page is not popped here: it only plays its animation, with input on viewport 0 disabled
    // so that no second key interrupts it.
    page.SetPlaying(true, true);
    H->EnableInput(false, 0);
    return false;
}

tuffa::PageHandler* TutorialPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<TutorialPageHandler>();
}

bool TutorialPageHandler::OnEnter(tuffa::Page& page)
{
    page.SetPlaying(true, true);
    return true;
}
