/*=============================================================================
    MultiplayerPlayerPages.cpp: each player's pages of the split-screen
    set-up, on the player's own stack and driven by the player's own
    remote: team (team games only), skin, bonus, then the wait screen. The
    first player's page fills the other viewports with their players'
    pages, or with a no-player page; the last player to wait launches.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "TuffaMultiplayer.h"
#include "HudPrivate.h"

namespace
{
    // UI key codes of the arrows.
    enum { KEY_Left = 37, KEY_Up = 38, KEY_Right = 39, KEY_Down = 40 };
    // The team indicators rest on this frame of their areas.
    enum { FRAME_Indicator = 6 };

    // Indexed by the bonus number kept in ma_iBonusIndex. BONUS_Count must equal the number of
    // entries, as both the stepping and the range check in ShowBonus rely on it.
    const char* const BonusKeys[] = { "##P_MOUTMULTI.MENU.MOUTMULTI00052", "##P_MOUTMULTI.MENU.MOUTMULTI00056",
                                      "##P_MOUTMULTI.MENU.MOUTMULTI00054" };
    const int BONUS_Count = 3;

    // The settings live in the host engine and are shared by every player's pages, so a change
    // made on one page is seen by all. Null without a host.
    tuffa::MultiplayerParameters* Params()
    {
        EngineOmbrix* const H = menu::Host();
        return H ? &H->m_MultiParams : nullptr;
    }

    // The first player's pages split the screen in four until the match is launched.
    void SplitForSetUp(tuffa::Page& Page, const char* FirstPage)
    {
        tuffa::MultiplayerParameters* const P = Params();
        // Only the first player's page may split, because the layout is common to all. The other
        // players' pages enter after it and find the screen split.
        if (P && !P->m_bValidate && menu::PageIs(Page, FirstPage))
            SwitchToFourViewports();
    }

    // The two team indicators of one page. It holds plain pointers found by name, either of them
    // null when missing, and is built anew at each use instead of being kept.
    struct FIndicators
    {
        tuffa::Element* A = nullptr;
        tuffa::Element* B = nullptr;

        explicit FIndicators(tuffa::Area* Page)
            : A(Page ? tuffa::Util::FindElementInArea(Page, "Ainst_CurrentTeam") : nullptr),
              B(Page ? tuffa::Util::FindElementInArea(Page, "Ainst_CurrentTeamB") : nullptr) {}

        bool Playing() const
        {
            // One running indicator is enough. Callers leave both alone in that case, so that a
            // switch animation is not cut short.
            tuffa::Area* const AreaA = menu::AreaShownBy(A);
            tuffa::Area* const AreaB = menu::AreaShownBy(B);
            return (AreaA && AreaA->IsPlaying()) || (AreaB && AreaB->IsPlaying());
        }
        static void SetFrame(tuffa::Element* Indicator, int Frame)
        {
            if (tuffa::Area* const Area = menu::AreaShownBy(Indicator))
                Area->SetTime(unsigned(Frame) * Area->GetTimePerFrame(), true, false);
        }
        static void Show(tuffa::Element* Indicator, bool bVisible)
        {
            if (Indicator)
                Indicator->SetVisible(bVisible);
        }
        // Both indicators resting on their frame and shown.
        void Rest() const
        {
            // Leaves both indicators visible for the moment; the team page's OnTick later hides
            // the one that does not apply.
            for (tuffa::Element* Indicator : { A, B })
            {
                SetFrame(Indicator, FRAME_Indicator);
                Show(Indicator, true);
            }
        }
    };

    // The first half of a key press: the button only looks pressed. ReleaseAndActivate does the
    // rest when the key comes up, so each key needs both halves with the same button name.
    void PressButton(tuffa::Page& Page, const char* Name)
    {
        if (tuffa::Focusable* const Button = menu::FocusableNamed(&Page, Name))
            Button->SetPressed(true);
    }

    void ReleaseAndActivate(tuffa::Page& Page, const char* Name)
    {
        if (tuffa::Focusable* const Button = menu::FocusableNamed(&Page, Name))
        {
            // The pressed look is removed before the button is activated, because activation may
            // change the page or the button's state.
            Button->SetPressed(false);
            Button->Activate();
        }
    }

    // Viewports 1 to 3 get their players' pages (Prefix with the viewport),
    // or the no-player page, once, from the first player's page.
    template <class AfterPush>
    void FillOtherViewports(tuffa::Page& Page, const char* Prefix, AfterPush After)
    {
        // Called before every draw, so it must end quickly once done: a page on stack 1 means the
        // viewports are already filled. Other players' pages never get past the name test.
        EngineOmbrix* const H = menu::Host();
        if (!H || !menu::PageIs(Page, *FString::Printf("%s0", Prefix)) || H->GetStack(1)->GetNbPages())
            return;
        for (int i = 1; i < EngineOmbrix::MAX_VIEWPORTS; i++)
        {
            // Viewport i belongs to player i, counted from 0. With two players, viewport 1 gets a
            // player's page and viewports 2 and 3 the no-player page.
            const bool bPlayer = i + 1 <= H->m_MultiParams.m_iPlayerCount;
            tuffa::Page* const Next =
                multiplayer::FindPage(*FString::Printf("%s%d", bPlayer ? Prefix : "MultiplayerNoPlayer", i));
            // A stack that already holds a page is skipped, so a repeated pass, such as after a
            // page for viewport 1 was not found, pushes nothing twice.
            if (!Next || H->GetStack(i)->GetNbPages())
                continue;
            H->PushPage(Next, i, true, 0);
            // After refreshes what the pushed page shows, and runs only for players' pages since
            // the no-player page has no choice to show.
            if (bPlayer)
                After(*Next);
        }
    }

    void ShowBonus(tuffa::Page& Page, int Bonus)
    {
        // The bonus pictures lie one below the other, 0.18 apart: bonus 2 gives an offset of 0.36.
        // The picture and the text are set independently of each other.
        if (tuffa::ImageState* const State = hud::ImageStateOf(HUDImplementation::RetrieveImage(&Page, "ImageBonus")))
            State->m_properties.m_offsetY = 0.18f * Bonus;
        if (Bonus >= 0 && Bonus < BONUS_Count)
            menu::ShowText(&Page, "Text_Description", BonusKeys[Bonus]);
    }
}

/*-----------------------------------------------------------------------------
    Entry.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* MPTeamOrSkinPageEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPTeamOrSkinPageEventHandler>();
}

bool MPTeamOrSkinPageEventHandler::OnActivate(tuffa::Focusable&)
{
    EngineOmbrix* const H = menu::Host();
    // Only the first player's page is pushed here, on stack 0. Its OnPreDraw fills the other
    // viewports afterwards. Team games begin with the team choice, other modes go straight to
    // skins.
    if (H)
        H->PushPage(multiplayer::FindPage(H->m_MultiParams.m_eGameMode == tuffa::MultiplayerParameters::TeamDeathMatch
                                              ? "MultiplayerTeamChoice0" : "MultiplayerSkinChoice0"),
                    0, true, 0);
    return false;
}

/*-----------------------------------------------------------------------------
    Teams.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* MultiplayerTeamPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerTeamPageHandler>();
}

bool MultiplayerTeamPageHandler::OnEnter(tuffa::Page& page)
{
    // The counters restart with each entry, so OnTick goes through its opening steps again when a
    // player comes back to the page.
    for (int& Ticks : m_TuffaAnimAntiBug)
        Ticks = 0;
    SplitForSetUp(page, "MultiplayerTeamChoice0");
    EngineOmbrix::SetJapaneseFontHeight(&page, "Element", 44.0f);
    if (EngineOmbrix* const H = menu::Host())
        H->EnableInput(true, 0);
    if (MPConfigTeamChoiceEventHandler::GetViewportIndex(page) >= 0)
        FIndicators(&page).Rest();
    return false;
}

bool MultiplayerTeamPageHandler::OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key)
{
    // With two teams, up and down both mean the same switch, so they share one button.
    if (key.m_keyCode == KEY_Up || key.m_keyCode == KEY_Down)
        PressButton(page, "Binst_Switch");
    return false;
}

bool MultiplayerTeamPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Up || key.m_keyCode == KEY_Down)
        ReleaseAndActivate(page, "Binst_Switch");
    return false;
}

bool MultiplayerTeamPageHandler::OnPreDraw(tuffa::Page& page)
{
    // Done before drawing and not in OnEnter, so the first player's page is already in place when
    // the other stacks are filled.
    FillOtherViewports(page, "MultiplayerTeamChoice", [](tuffa::Page& Pushed) { FIndicators(&Pushed).Rest(); });
    return false;
}

// The indicator of the other team is the one shown: it is what a switch
// leads to. The correction runs on the second tick after entering (with the
// resting frame) and on every tick from the fourth on (at the start).
bool MultiplayerTeamPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    const FIndicators Indicators(&page);
    const int Player = MPConfigTeamChoiceEventHandler::GetViewportIndex(page);
    tuffa::MultiplayerParameters* const P = Params();
    // Ticks during an animation are not counted, so the opening steps wait until both indicators
    // are still.
    if (Indicators.Playing() || Player < 0 || !P)
        return false;
    int& Ticks = m_TuffaAnimAntiBug[Player];
    int Frame = 0;
    // The counter runs 0 to 3 and stops. The first tick returns at 1, the second goes on at 2 with
    // the resting frame, the third returns at 3, and later ticks skip this block and keep frame 0.
    if (Ticks <= 2)
    {
        Ticks++;
        if (Ticks != 2)
            return false;
        Frame = FRAME_Indicator;
    }
    const bool bTeamA = P->ma_iTeam[Player] == tuffa::MultiplayerParameters::TeamA;
    tuffa::Element* const Own = bTeamA ? Indicators.A : Indicators.B;
    tuffa::Element* const Other = bTeamA ? Indicators.B : Indicators.A;
    // Own still visible means the correction is due. Once it is hidden, later ticks change
    // nothing, so the other indicator is not set back to its first frame again and again.
    if (Own && Own->IsVisible())
    {
        FIndicators::Show(Other, true);
        FIndicators::Show(Own, false);
        FIndicators::SetFrame(Other, Frame);
    }
    return false;
}

EventHandlerOmbrix* MPConfigTeamChoiceEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigTeamChoiceEventHandler>();
}

// Gives the player whose team page this is, or -1. Callers use it as an index into the teams and
// the tick counters, so they must reject -1 first.
int MPConfigTeamChoiceEventHandler::GetViewportIndex(tuffa::Page& page)
{
    static const tuffa::Id Ids[] = { tuffa::Id::Hash("MultiplayerTeamChoice0"), tuffa::Id::Hash("MultiplayerTeamChoice1"),
                                     tuffa::Id::Hash("MultiplayerTeamChoice2"), tuffa::Id::Hash("MultiplayerTeamChoice3") };
    for (int i = 0; i < (int)ARRAY_COUNT(Ids); i++)
        if (page.GetId() == Ids[i])
            return i;
    return -1;
}

bool MPConfigTeamChoiceEventHandler::OnActivate(tuffa::Focusable& activated)
{
    tuffa::MultiplayerParameters* const P = Params();
    const int Player = m_page ? GetViewportIndex(*m_page) : -1;
    if (P && Player >= 0)
    {
        // ChangeTeam refuses to empty a team and reports nothing, so the team is compared before
        // and after. A refused switch plays no animation.
        const tuffa::MultiplayerParameters::MyTeam Before = P->ma_iTeam[Player];
        P->ChangeTeam(Player);
        if (P->ma_iTeam[Player] != Before)
            UpdateTeamVisual(*m_page);
    }
    activated.SetSelected(false);
    return false;
}

// Shows the switch just made by playing the indicator of the team left behind, from its start, and
// hiding that of the new team.
void MPConfigTeamChoiceEventHandler::UpdateTeamVisual(tuffa::Page& page)
{
    const FIndicators Indicators(&page);
    tuffa::MultiplayerParameters* const P = Params();
    const int Player = GetViewportIndex(page);
    // If an animation is still running, nothing is changed here. OnTick puts the right indicator
    // up once it has stopped.
    if (Indicators.Playing() || !P || Player < 0)
        return;
    const bool bTeamB = P->ma_iTeam[Player] == tuffa::MultiplayerParameters::TeamB;
    tuffa::Element* const Shown = bTeamB ? Indicators.A : Indicators.B;
    FIndicators::Show(bTeamB ? Indicators.B : Indicators.A, false);
    FIndicators::Show(Shown, true);
    if (tuffa::Area* const Area = menu::AreaShownBy(Shown))
    {
        // The area is set back to its start before playing, otherwise a second switch would go on
        // from where the last animation ended.
        Area->SetTime(0, true, false);
        Area->SetPlaying(true, true);
    }
}

/*-----------------------------------------------------------------------------
    Skins.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* MultiplayerSkinPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerSkinPageHandler>();
}

bool MultiplayerSkinPageHandler::OnEnter(tuffa::Page& page)
{
    SplitForSetUp(page, "MultiplayerSkinChoice0");
    // Refreshed on every entry, since the skin may have changed while the page was away, for
    // instance through a new team.
    if (tuffa::MultiplayerParameters::GetViewportIndex(page) != -1)
        tuffa::MultiplayerParameters::UpdateSkinVisual(page);
    return false;
}

bool MultiplayerSkinPageHandler::OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Left || key.m_keyCode == KEY_Right)
        PressButton(page, key.m_keyCode == KEY_Left ? "ButtonLeft" : "ButtonRight");
    return false;
}

bool MultiplayerSkinPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Left || key.m_keyCode == KEY_Right)
        ReleaseAndActivate(page, key.m_keyCode == KEY_Left ? "ButtonLeft" : "ButtonRight");
    return false;
}

bool MultiplayerSkinPageHandler::OnPreDraw(tuffa::Page& page)
{
    // The pushed pages are drawn from the settings at once, so each shows its own player's skin
    // from the first frame.
    FillOtherViewports(page, "MultiplayerSkinChoice", [](tuffa::Page& Pushed) {
        tuffa::MultiplayerParameters::UpdateSkinVisual(Pushed);
    });
    return false;
}

EventHandlerOmbrix* MPConfigSkinChoiceEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigSkinChoiceEventHandler>();
}

bool MPConfigSkinChoiceEventHandler::OnActivate(tuffa::Focusable& activated)
{
    static const char* const PagesLabels[] = { "MultiplayerSkinChoice0", "MultiplayerSkinChoice1",
                                               "MultiplayerSkinChoice2", "MultiplayerSkinChoice3" };
    tuffa::MultiplayerParameters* const P = Params();
    const int Player = m_page ? tuffa::MultiplayerParameters::GetViewportIndex(*m_page) : -1;
    // A page that names no player has no skin to change.
    if (!P || Player < 0)
        return false;
    // Any button other than ButtonRight steps backwards. The step comes before the refresh below,
    // which reads the stored skin.
    P->ChangeSkin(Player, activated.GetId() == tuffa::Id::Hash("ButtonRight"));
    activated.SetSelected(false);
    if (P->m_eGameMode != tuffa::MultiplayerParameters::TeamDeathMatch)
    {
        // In the free modes a step changes this player's skin alone, so no other page needs
        // drawing again.
        tuffa::MultiplayerParameters::UpdateSkinVisual(*m_page);
        return false;
    }
    // A team shares one skin: every player's page shows the change.
    for (const char* Name : PagesLabels)
        if (tuffa::Page* const Page = multiplayer::FindPage(Name))
            tuffa::MultiplayerParameters::UpdateSkinVisual(*Page);
    return false;
}

/*-----------------------------------------------------------------------------
    Bonuses.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* MultiplayerBonusPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerBonusPageHandler>();
}

bool MultiplayerBonusPageHandler::OnEnter(tuffa::Page& page)
{
    SplitForSetUp(page, "MultiplayerBonusChoice0");
    EngineOmbrix::SetJapaneseFontHeight(&page, "Element2", 44.0f);
    EngineOmbrix::SetJapaneseFontHeight(&page, "Text_Description", 44.0f);
    const int Player = GetMultiPageStackIndex(&page, "MultiplayerBonusChoice");
    // The stored bonus is shown on entry, so a player who comes back finds the earlier choice. A
    // page that names no player keeps its own contents.
    if (tuffa::MultiplayerParameters* const P = Params(); P && Player >= 0)
        ShowBonus(page, P->ma_iBonusIndex[Player]);
    return false;
}

bool MultiplayerBonusPageHandler::OnKeyDown(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Left || key.m_keyCode == KEY_Right)
        PressButton(page, key.m_keyCode == KEY_Left ? "ButtonLeft" : "ButtonRight");
    return false;
}

bool MultiplayerBonusPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Left || key.m_keyCode == KEY_Right)
        ReleaseAndActivate(page, key.m_keyCode == KEY_Left ? "ButtonLeft" : "ButtonRight");
    return false;
}

EventHandlerOmbrix* MPBonusChoiceEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPBonusChoiceEventHandler>();
}

bool MPBonusChoiceEventHandler::OnActivate(tuffa::Focusable& activated)
{
    tuffa::MultiplayerParameters* const P = Params();
    const int Player = GetMultiPageStackIndex(m_page, "MultiplayerBonusChoice");
    if (!P || Player < 0)
        return false;
    int Bonus = P->ma_iBonusIndex[Player];
    if (activated.GetId() == tuffa::Id::Hash("ButtonRight"))
    {
        // Wraps past the end: with three bonuses, 2 is followed by 0.
        Bonus = (Bonus + 1) % BONUS_Count;
        activated.SetSelected(false);
    }
    else if (activated.GetId() == tuffa::Id::Hash("ButtonLeft"))
    {
        // Adding BONUS_Count before the remainder keeps the value from going negative: from 0 this
        // gives (0 + 2) % 3 = 2.
        Bonus = (Bonus + BONUS_Count - 1) % BONUS_Count;
        activated.SetSelected(false);
    }
    // A button that is neither arrow gets here with the bonus unchanged, so showing and storing it
    // again has no effect.
    ShowBonus(*m_page, Bonus);
    P->ma_iBonusIndex[Player] = Bonus;
    return false;
}

/*-----------------------------------------------------------------------------
    Waiting.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* MultiplayerWaitPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerWaitPageHandler>();
}

// Each wait page, on entering, counts the others already waiting and launches if it completes the
// set. No page has to poll, as the last one to enter always sees the rest.
bool MultiplayerWaitPageHandler::OnEnter(tuffa::Page& page)
{
    EngineOmbrix* const H = menu::Host();
    if (!H)
        return false;
    int Waiting = 0;
    for (int i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        tuffa::Page* const Top = TopPage(H->GetStack(i));
        // The page being entered is left out of the count, so it does not matter whether its stack
        // already has it on top. Each stack must show its own numbered wait page; a no-player page
        // does not match.
        if (Top && Top != &page && menu::PageIs(*Top, *FString::Printf("MultiplayerWaitScreen%d", i)))
            Waiting++;
    }
    // With four players the launch needs three others waiting; with one player it comes at once,
    // as 0 equals 1 - 1.
    if (Waiting == H->m_MultiParams.m_iPlayerCount - 1)
        ValidLaunch();
    return false;
}
