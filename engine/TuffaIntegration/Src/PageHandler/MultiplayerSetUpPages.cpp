/*=============================================================================
    MultiplayerSetUpPages.cpp: the first half of the split-screen set-up on
    the first player's stack: the player count, limited by the remotes
    that are connected, then the configuration page (mode, map, two-player
    split, lock, time or score limit), and the forward navigation that opens
    each player's own pages.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "TuffaMultiplayer.h"
#include "GCNViewport.h"
#include "GCNRenderSetup.h"
#include "GCNRenderInterface.h"

namespace
{
    // Entry i stands for i + 2 players. Both the remote check and the activation handler count on
    // this, so a new button must keep the order.
    const char* const PlayerButtons[] = { "B_2Players", "B_3Players", "B_4Players" };
    // The index of a box is also its gameMode value: the handlers cast one to the other, and
    // RulesKeys and GameClasses are read with the same index. Reordering one list means reordering
    // the others.
    const char* const ModeBoxes[] = { "CBinst_ModeKiller", "CBinst_ModeDM", "CBinst_ModeTDM" };
    // The index here is what m_iMapIndex holds, and it also picks the map's file name out of
    // MapNames.
    const char* const MapBoxes[] = { "CBinst_Map1", "CBinst_Map2", "CBinst_Map3", "CBinst_Map4" };
    const char* const RulesKeys[] = { "##P_MOUTMULTI.MENU.MOUTMULTI00009", "##P_MOUTMULTI.MENU.MOUTMULTI00007",
                                      "##P_MOUTMULTI.MENU.MOUTMULTI00008" };
    // The slider comes first in this list and the next one, because ShowLimit enables or disables
    // entry 0 only and merely shows or hides the other two.
    const char* const TimeElements[] = { "TimeLimit", "TimeLimitText", "TimeLimitTextInfo" };
    const char* const ScoreElements[] = { "ScoreLimit", "ScoreLimitText", "ScoreLimitTextInfo" };

    bool Is(const tuffa::Element& Element, const char* Name)
    {
        return Element.GetId() == tuffa::Id::Hash(Name);
    }

    // The kind is tested before the cast, so an element of that name that is not checkable counts
    // as absent. Callers must expect null.
    tuffa::Checkable* CheckBoxNamed(const tuffa::Area* Area, const char* Name)
    {
        tuffa::Focusable* const Element = menu::FocusableNamed(Area, Name);
        return Element && Element->IsKindOf(tuffa::ElementType::CHECKABLE) ? static_cast<tuffa::Checkable*>(Element)
                                                                          : nullptr;
    }

    // Makes separate check boxes behave as one choice: the box at Index is checked and the others
    // are unchecked in the same pass. An Index outside the list would leave none checked, so
    // callers test the range first.
    void CheckOnly(const tuffa::Area* Area, const char* const* Names, int Count, int Index)
    {
        for (int i = 0; i < Count; i++)
            if (tuffa::Checkable* const Box = CheckBoxNamed(Area, Names[i]))
                Box->SetChecked(i == Index);
    }

    void ShowRules(const tuffa::Area* Area, tuffa::MultiplayerParameters::gameMode Mode)
    {
        // A mode without a rules text leaves the text shown before in place.
        if (Mode >= 0 && Mode < (int)ARRAY_COUNT(RulesKeys))
            menu::ShowText(const_cast<tuffa::Area*>(Area), "Txt_ModeRules", RulesKeys[Mode]);
    }

    // The limit elements: the slider enabled, and the three shown, exactly in their mode.
    void ShowLimit(tuffa::Area* Page, const char* const (&Names)[3], bool bOn)
    {
        menu::EnableNamed(Page, Names[0], bOn);
        for (const char* Name : Names)
            if (tuffa::Element* const Element = tuffa::Util::FindElementInArea(Page, Name))
                Element->SetVisible(bOn);
    }

    // The page's selected element, if any, loses the focus.
    void DropFocus(tuffa::Page* Page)
    {
        if (tuffa::Focusable* const Selected = Page ? Page->GetSelected() : nullptr)
        {
            Selected->KillFocus();
            Page->SetSelected(nullptr);
        }
    }

    // The page (of the set-up's package) on the viewport's stack.
    void PushSetUpPage(const char* Name, int Viewport)
    {
        EngineOmbrix* const H = menu::Host();
        if (H)
            H->PushPage(multiplayer::FindPage(Name), Viewport, true, 0);
    }

    // A limit slider's value, rounded to whole units, shown with Format in
    // its value text; the texts' watcher is told the value and where the
    // knob now stands.
    int StoreLimit(tuffa::Focusable& Slider, tuffa::Page* Page, const char* Text, const char* Format)
    {
        tuffa::Widget* const Widget = Slider.GetWidget();
        tuffa::Slider* const Limit =
            Widget && Widget->IsKindOf(tuffa::WidgetType::SLIDER) ? static_cast<tuffa::Slider*>(Widget) : nullptr;
        const float Value = Limit ? Limit->m_value : 0.0f;
        // Adding one half and truncating rounds to the nearest unit for values from zero up: 7.6
        // becomes 8.1 and then 8, while 7.4 becomes 7.9 and then 7. A widget that is not a slider
        // counts as 0.
        const int Whole = (int)(Value + 0.5f);
        const FString Shown = FString::Printf(Format, Whole);
        if (tuffa::Text* const Info = HUDImplementation::RetrieveText(Page, Text))
            menu::SetText(Info, *Shown);
        if (Limit)
        {
            // The metrics are updated before the watcher is called because the knob's box is read
            // for that call and has to match the current value.
            Limit->UpdateMetrics();
            if (GTextWatch.SetUpLimit)
                GTextWatch.SetUpLimit(Text, Whole, Limit->m_min, Limit->m_max, Shown, Limit->m_knobBox);
        }
        return Whole;
    }
}

namespace multiplayer
{
// Gives null without a host or while the set-up's package is not there, so callers that use the
// page themselves have to test it.
tuffa::Page* FindPage(const char* Name)
{
    EngineOmbrix* const H = menu::Host();
    tuffa::Package* const Package = H ? H->GetPackage("Multiplayer") : nullptr;
    return Package ? tuffa::Util::FindPage(Package, Name) : nullptr;
}

namespace
{
    // The box's label, as the page draws it on the box's look.
    void LabelBox(tuffa::Area* Page, const char* Box, const FString& Label)
    {
        if (tuffa::ButtonInstance* const Button = menu::ButtonOf(menu::FocusableNamed(Page, Box)))
        {
            // The text goes in as the default label, the string resource is cleared so that it
            // does not stand beside the new text, and the draw info is marked dirty because it was
            // built for the old label.
            Button->m_properties.m_defaultLabel = tuffa::StringUtil::ToUnicode(*Label);
            Button->m_defaultLabelStringResource = nullptr;
            Button->m_defaultLabelDrawInfo.SetDirty();
        }
    }

    // The longest label a set-up box shows on its one line, "..." and all.
    enum { SetUpLabelLength = 20 };

    // The cast is unchecked: the compiler cannot tell whether TRecord is the type the cache keeps
    // under Kind, so the two must be changed together at the call.
    template<typename TRecord> const TArray<TRecord>* CachedRecords(UCacheManager* Cache, const char* Kind)
    {
        return Cache ? static_cast<const TArray<TRecord>*>(Cache->GetRecords(Kind)) : nullptr;
    }

    // Boxes[i] open and labelled when Find gives a record for entry i, closed
    // otherwise; Index moves to the first open box when its own is closed.
    // The texts' watcher is told of each offer once a visit. Without
    // records of the kind (no cache) the boxes stay as they are.
    template<typename TFind>
    void OfferBoxes(tuffa::Area* Page, const char* const* Boxes, int Count, const char* What, INT Records, TFind Find,
                    INT& Index)
    {
        if (Records <= 0)
            return;
        // First remembers the lowest open box and bIndexOpen whether the current choice is among
        // the open ones. With boxes 1 and 3 open and Index at 2, First ends as 1, bIndexOpen stays
        // false and Index becomes 1.
        int First = -1;
        bool bIndexOpen = false;
        for (int i = 0; i < Count; i++)
        {
            FString Label;
            INT Record = -1;
            // Find may fill in Label and Record and still answer false, as the game type search
            // does for a box that is already disabled. Both are used only when it answers true.
            const bool bOpen = Find(i, Label, Record);
            if (!bOpen)
            {
                // Only closing is done here. An open box gets its label but no enable call, so it
                // keeps the enabled state it came with.
                menu::EnableNamed(Page, Boxes[i], false);
                LabelBox(Page, Boxes[i], "-");
                continue;
            }
            // A box shows one short line: a longer name from the records is cut, and the cut named.
            if (Label.Len() > SetUpLabelLength)
            {
                // Logged before the cut, while Label still has its full length to report.
                GLog->Logf("Multiplayer set-up: %s %s's name of %i characters (cache record %i) cut to %i", What, Boxes[i],
                           Label.Len(), Record, SetUpLabelLength);
                // The three dots count towards the limit: a name of 26 characters keeps its first
                // 17 and ends up 20 long. A name of exactly 20 is left whole.
                Label = Label.Left(SetUpLabelLength - 3) + "...";
            }
            LabelBox(Page, Boxes[i], Label);
            if (GTextWatch.SetUpOffered)
                GTextWatch.SetUpOffered(What, Boxes[i], Label, Record);
            if (First < 0)
                First = i;
            bIndexOpen |= i == Index;
        }
        // With no box open at all there is nothing to move to, and the choice stays as it was.
        if (!bIndexOpen && First >= 0)
            Index = First;
    }
}

void OfferCachedContent(tuffa::Page& Page, tuffa::MultiplayerParameters& Params)
{
    UCacheManager* const Cache = UCacheManager::GetCache();
    const TArray<FGameRecord>* const Games = CachedRecords<FGameRecord>(Cache, "Game");
    // OfferBoxes moves its index through an INT reference, which an enum field cannot bind to, so
    // the mode travels in a local and is written back afterwards. The map index is passed
    // directly.
    INT Mode = Params.m_eGameMode;
    OfferBoxes(&Page, ModeBoxes, ARRAY_COUNT(ModeBoxes), "game type", Games ? Games->Num() : 0,
               [&](int i, FString& Label, INT& Record) {
                   // Records name their class with its package, so the prefix is added before
                   // comparing. The comparison ignores case, and the first matching record
                   // decides; later duplicates are not looked at.
                   const FString Class = FString("GameContent.") + GameClasses[i];
                   for (INT r = 0; Games && r < Games->Num(); r++)
                       if (!appStricmp(*(*Games)(r).ClassName, *Class))
                       {
                           const FGameRecord& Game = (*Games)(r);
                           Label = Game.GameName.Len() ? Game.GameName : Class;
                           Record = r;
                           // The player count's rule may have closed it already.
                           const tuffa::Focusable* const Box = menu::FocusableNamed(&Page, ModeBoxes[i]);
                           // This reads the state that the configuration page's OnEnter has just
                           // set from the player count, so a mode that needs more players stays
                           // closed even though its record exists. A box missing from the page
                           // does not count as closed.
                           return !Box || Box->IsEnabled();
                       }
                   return false;
               },
               Mode);
    Params.m_eGameMode = (tuffa::MultiplayerParameters::gameMode)Mode;
    // A record of a game class the page has no box for is offered nowhere: say so.
    for (INT r = 0; Games && r < Games->Num(); r++)
    {
        bool bBoxed = false;
        for (const char* Game : GameClasses)
            bBoxed |= !appStricmp(*(*Games)(r).ClassName, *(FString("GameContent.") + Game));
        if (!bBoxed)
            GLog->Logf("Multiplayer set-up: game type record %i (%s) names a game the page has no box for", r,
                       *(*Games)(r).ClassName);
    }

    const TArray<FMapRecord>* const Maps = CachedRecords<FMapRecord>(Cache, "Map");
    OfferBoxes(&Page, MapBoxes, ARRAY_COUNT(MapBoxes), "map", Maps ? Maps->Num() : 0,
               [&](int i, FString& Label, INT& Record) {
                   // Maps are matched by bare name, ignoring case, without the package prefix that
                   // game classes need. A record with no friendly name is labelled with its map
                   // name.
                   for (INT r = 0; Maps && r < Maps->Num(); r++)
                       if (!appStricmp(*(*Maps)(r).MapName, MapNames[i]))
                       {
                           Label = (*Maps)(r).FriendlyName.Len() ? (*Maps)(r).FriendlyName : (*Maps)(r).MapName;
                           Record = r;
                           return true;
                       }
                   return false;
               },
               Params.m_iMapIndex);

    // Weapons are only listed, not chosen: the names are joined in record order, with the class
    // name standing in for an empty friendly name. Without a cache or without records the line
    // reads "WEAPONS: none".
    const TArray<FWeaponRecord>* const Weapons = CachedRecords<FWeaponRecord>(Cache, "Weapon");
    FString Names;
    for (INT r = 0; Weapons && r < Weapons->Num(); r++)
    {
        const FWeaponRecord& Weapon = (*Weapons)(r);
        if (Names.Len())
            Names += ", ";
        Names += Weapon.FriendlyName.Len() ? Weapon.FriendlyName : Weapon.ClassName;
    }
    const FString Shown = FString("WEAPONS: ") + (Names.Len() ? Names : FString("none"));
    menu::ShowText(&Page, "Txt_Weapons", *Shown);
    if (GTextWatch.SetUpWeapons)
        GTextWatch.SetUpWeapons(Shown, Weapons ? Weapons->Num() : 0);
}
}

// Finds which player a page belongs to by hashing the prefix with every viewport number in turn
// and comparing the result with the page's id. With the prefix "MultiplayerSkinChoice", the page
// "MultiplayerSkinChoice2" gives 2. A null argument or a page of another name gives -1.
int GetMultiPageStackIndex(tuffa::Page* page, const char* prefix)
{
    if (!page || !prefix)
        return -1;
    for (int i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
        if (page->GetId() == tuffa::Id::Hash(*FString::Printf("%s%d", prefix, i)))
            return i;
    return -1;
}

/*-----------------------------------------------------------------------------
    The player count.
-----------------------------------------------------------------------------*/

double MultiplayerProfilePageHandler::m_dStartTime = 0.0;

tuffa::PageHandler* MultiplayerProfilePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerProfilePageHandler>();
}

bool MultiplayerProfilePageHandler::OnEnter(tuffa::Page& page)
{
    if (EngineOmbrix* const H = menu::Host())
    {
        H->EnableInput(true, 0);
        // Starts a new set-up: the count stays at the first player alone until a button raises it.
        // With m_bValidate cleared, the configuration page returns to one viewport on entry and
        // splits the screen on the way forward.
        H->m_MultiParams.m_iPlayerCount = 1;
        H->m_MultiParams.m_bValidate = 0;
    }
    CheckPadsConnection(page);
    return false;
}

bool MultiplayerProfilePageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    return CheckPadsConnection(page);
}

bool MultiplayerProfilePageHandler::CheckPadsConnection(tuffa::Page& page)
{
    // The remotes are polled at most once in 0.1 seconds, though OnTick calls this more often. The
    // time stamp is static and so shared between handler objects: entering the page right after a
    // check leaves the buttons to a later tick.
    const double Now = appSeconds();
    if (Now - m_dStartTime < 0.1)
        return true;
    m_dStartTime = Now;
    // The remotes of the client whose viewport the renderer draws.
    UViewport* const Locked = GCNRenderInterface ? GCNRenderInterface->LockedViewport : nullptr;
    // A missing renderer, viewport, client or input manager counts as no remotes, which disables
    // all the player buttons.
    UGCNClient* const Client = Locked ? Cast<UGCNClient>(Locked->GetOuter()) : nullptr;
    const int Pads = Client && Client->InputManager ? Client->InputManager->GetNumberOfConnectedPads(0) : 0;
    // With three remotes connected, the buttons for two and three players are enabled and the one
    // for four is disabled. Unplugging a remote closes its button again at the next poll.
    for (int i = 0; i < (int)ARRAY_COUNT(PlayerButtons); i++)
        menu::EnableNamed(&page, PlayerButtons[i], Pads >= i + 2);
    return true;
}

EventHandlerOmbrix* MPConfigNbPlayersEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigNbPlayersEventHandler>();
}

bool MPConfigNbPlayersEventHandler::OnActivate(tuffa::Focusable& activated)
{
    EngineOmbrix* const H = menu::Host();
    for (int i = 0; H && i < (int)ARRAY_COUNT(PlayerButtons); i++)
        if (Is(activated, PlayerButtons[i]))
        {
            // The count is stored before the push because the configuration page's OnEnter derives
            // its modes and viewport layout from it.
            H->m_MultiParams.m_iPlayerCount = i + 2;
            PushSetUpPage("MultiplayerConfig1", 0);
        }
    return false;
}

tuffa::PageHandler* MultiplayerCountPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerCountPageHandler>();
}

bool MultiplayerCountPageHandler::OnEnter(tuffa::Page&)
{
    // Each entry allows one more player to be counted; without this reset, a second visit would
    // add nobody.
    m_bPlayerAdded = false;
    return false;
}

bool MultiplayerCountPageHandler::OnExit(tuffa::Page& page)
{
    EngineOmbrix* const H = menu::Host();
    if (!H || m_bPlayerAdded)
        return false;
    tuffa::Element* const List = tuffa::Util::FindElementInArea(&page, "List_P1_profiles");
    tuffa::Widget* const Widget = List ? List->GetWidget() : nullptr;
    // A list standing on item 0 adds no player; only a later item does. The flag set with the
    // increment keeps a repeated exit from counting the same player twice.
    if (Widget && Widget->IsKindOf(tuffa::WidgetType::LIST_BOX) && static_cast<tuffa::ListBox*>(Widget)->m_currentItem > 0)
    {
        H->m_MultiParams.m_iPlayerCount++;
        m_bPlayerAdded = true;
    }
    return false;
}

/*-----------------------------------------------------------------------------
    The configuration page.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* MultiplayerConfigPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiplayerConfigPageHandler>();
}

bool MultiplayerConfigPageHandler::OnEnter(tuffa::Page& page)
{
    EngineOmbrix* const H = menu::Host();
    if (!H)
        return false;
    tuffa::MultiplayerParameters& Params = H->m_MultiParams;
    // The parameters outlive the page, so what follows both restores earlier choices and corrects
    // those that the new player count no longer allows.
    if (!Params.m_bValidate)
        SwitchToOneViewport();
    // Coming back from the players' pages starts them afresh.
    for (int i = 1; i < EngineOmbrix::MAX_VIEWPORTS; i++)
        while (H->GetStack(i)->GetNbPages())
            H->PopPage(i, false, 0);
    EngineOmbrix::SetJapaneseFontHeight(&page, "Txt_ModeRules", 26.0f);

    // Killer needs exactly four players. A set-up that chose it with four and comes back with
    // three falls to DeathMatch, so that no disabled mode stays selected.
    const bool bKiller = Params.m_iPlayerCount == 4;
    menu::EnableNamed(&page, "CBinst_ModeKiller", bKiller);
    if (!bKiller && Params.m_eGameMode == tuffa::MultiplayerParameters::Killer)
        Params.m_eGameMode = tuffa::MultiplayerParameters::DeathMatch;
    // Team play is open for three or four players. With two, both this box and the Killer box are
    // closed.
    const bool bTeams = Params.m_iPlayerCount > 2;
    menu::EnableNamed(&page, "CBinst_ModeTDM", bTeams);
    if (!bTeams && Params.m_eGameMode == tuffa::MultiplayerParameters::TeamDeathMatch)
        Params.m_eGameMode = tuffa::MultiplayerParameters::DeathMatch;

    // Must follow the player count rules, whose disabled boxes it respects, and precede the check
    // marks and rules text below, because it can still move the mode and the map index.
    multiplayer::OfferCachedContent(page, Params);
    if (Params.m_iMapIndex >= 0 && Params.m_iMapIndex < (int)ARRAY_COUNT(MapBoxes))
        CheckOnly(&page, MapBoxes, ARRAY_COUNT(MapBoxes), Params.m_iMapIndex);
    if (Params.m_eGameMode >= 0 && Params.m_eGameMode < (int)ARRAY_COUNT(ModeBoxes))
    {
        CheckOnly(&page, ModeBoxes, ARRAY_COUNT(ModeBoxes), Params.m_eGameMode);
        ShowRules(&page, Params.m_eGameMode);
    }

    tuffa::Checkable* const SplitBox = CheckBoxNamed(&page, "Cinst_ViewportMode");
    // The split can be chosen only with two players, and then the box's own mark decides: checked
    // gives the vertical layout, unchecked or missing the horizontal one. Three players have their
    // own layout, and other counts get four viewports.
    if (SplitBox)
        SplitBox->Enable(Params.m_iPlayerCount == 2);
    if (Params.m_iPlayerCount == 2)
        Params.m_eViewportMode = SplitBox && SplitBox->IsChecked() ? VerticDoubleViewport : HorizDoubleViewport;
    else
        Params.m_eViewportMode = Params.m_iPlayerCount == 3 ? ThreeViewport : QuadViewport;

    if (tuffa::Checkable* const Lock = CheckBoxNamed(&page, "Cinst_ViewportMode1"))
    {
        // The lock goes the other way from the split above: the stored parameter sets the box's
        // mark.
        Lock->Enable(true);
        Lock->SetChecked(Params.m_bLock != 0);
    }

    // Activating an enabled slider refreshes its limit and value text from it.
    if (tuffa::Focusable* const Time = menu::FocusableNamed(&page, "TimeLimit"))
    {
        // Activation comes before ShowLimit, which disables the slider of the mode not in use; in
        // the other order that slider would be disabled before it could refresh its limit.
        Time->Activate();
        ShowLimit(&page, TimeElements, Params.m_bTimeLimitMode == 1);
    }
    if (tuffa::Focusable* const Score = menu::FocusableNamed(&page, "ScoreLimit"))
    {
        Score->Activate();
        ShowLimit(&page, ScoreElements, Params.m_bTimeLimitMode == 0);
    }
    H->EnableInput(true, 0);
    return false;
}

bool MultiplayerConfigPageHandler::OnExit(tuffa::Page&)
{
    if (EngineOmbrix* const H = menu::Host())
        H->m_MultiParams.UpdateSkinTable();
    return false;
}

EventHandlerOmbrix* MPConfigSwitchEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigSwitchEventHandler>();
}

bool MPConfigSwitchEventHandler::OnActivate(tuffa::Focusable& activated)
{
    EngineOmbrix* const H = menu::Host();
    for (int i = 0; H && i < (int)ARRAY_COUNT(ModeBoxes); i++)
        if (Is(activated, ModeBoxes[i]))
        {
            H->m_MultiParams.m_eGameMode = (tuffa::MultiplayerParameters::gameMode)i;
            // Sets the whole group again, so activating the box that is already chosen leaves it
            // checked, whatever the activation did to its own mark.
            CheckOnly(m_page, ModeBoxes, ARRAY_COUNT(ModeBoxes), i);
            ShowRules(m_page, H->m_MultiParams.m_eGameMode);
        }
    return false;
}

EventHandlerOmbrix* MPConfigMapChoiceEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigMapChoiceEventHandler>();
}

bool MPConfigMapChoiceEventHandler::OnActivate(tuffa::Focusable& activated)
{
    EngineOmbrix* const H = menu::Host();
    for (int i = 0; H && i < (int)ARRAY_COUNT(MapBoxes); i++)
        if (Is(activated, MapBoxes[i]))
        {
            H->m_MultiParams.m_iMapIndex = i;
            CheckOnly(m_page, MapBoxes, ARRAY_COUNT(MapBoxes), i);
        }
    return false;
}

EventHandlerOmbrix* MPConfigViewportTypeEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigViewportTypeEventHandler>();
}

bool MPConfigViewportTypeEventHandler::OnActivate(tuffa::Focusable& activated)
{
    EngineOmbrix* const H = menu::Host();
    tuffa::Widget* const Widget = activated.GetWidget();
    // Only a check box instance changes the layout. Anything else is left alone, and the handler
    // answers false.
    if (!H || !Widget || Widget->GetType() != tuffa::WidgetType::CHECK_BOX_INSTANCE)
        return false;
    const bool bChecked = activated.IsKindOf(tuffa::ElementType::CHECKABLE) &&
                          static_cast<tuffa::Checkable&>(activated).IsChecked();
    // The same mapping as in the configuration page's OnEnter; the two must agree, or returning to
    // the page would change the layout.
    H->m_MultiParams.m_eViewportMode = bChecked ? VerticDoubleViewport : HorizDoubleViewport;
    DropFocus(m_page);
    return true;
}

EventHandlerOmbrix* MPLockSwitchEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPLockSwitchEventHandler>();
}

bool MPLockSwitchEventHandler::OnActivate(tuffa::Focusable& activated)
{
    // An element that is not checkable stores the lock as off.
    if (EngineOmbrix* const H = menu::Host())
        H->m_MultiParams.m_bLock = activated.IsKindOf(tuffa::ElementType::CHECKABLE) &&
                                   static_cast<tuffa::Checkable&>(activated).IsChecked();
    return false;
}

EventHandlerOmbrix* MPTimeScoreSwitchEventHandler1::CreateObject()
{
    return CreateTuffaHandlerObject<MPTimeScoreSwitchEventHandler1>();
}

bool MPTimeScoreSwitchEventHandler1::OnActivate(tuffa::Focusable&)
{
    EngineOmbrix* const H = menu::Host();
    if (!H)
        return false;
    INT& bTime = H->m_MultiParams.m_bTimeLimitMode;
    // Any value other than 1 turns into 1, so the mode is 0 or 1 after the first switch, and
    // exactly one of the two ShowLimit calls below shows its elements.
    bTime = bTime == 1 ? 0 : 1;
    ShowLimit(m_page, TimeElements, bTime == 1);
    ShowLimit(m_page, ScoreElements, bTime == 0);
    // The old selection is dropped before the new slider takes the focus, so that two elements are
    // not selected at once. Going from time to score hides the time elements, shows the score
    // elements and selects the "ScoreLimit" slider.
    DropFocus(m_page);
    if (tuffa::Focusable* const Slider = menu::FocusableNamed(m_page, bTime == 1 ? "TimeLimit" : "ScoreLimit"))
    {
        Slider->SetSelected(true);
        m_page->SetSelected(Slider);
    }
    return false;
}

EventHandlerOmbrix* MPConfigTimeLimitEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigTimeLimitEventHandler>();
}

bool MPConfigTimeLimitEventHandler::OnActivate(tuffa::Focusable& activated)
{
    // The format pads to two digits, so 5 is shown as "05 : 00". The stored limit is the same
    // rounded number, which keeps the text and the parameter in agreement.
    const int Minutes = StoreLimit(activated, m_page, "TimeLimitTextInfo", "%.2i : 00");
    if (EngineOmbrix* const H = menu::Host())
        H->m_MultiParams.m_fTimeLimit = (FLOAT)Minutes;
    return false;
}

EventHandlerOmbrix* MPConfigScoreLimitEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigScoreLimitEventHandler>();
}

bool MPConfigScoreLimitEventHandler::OnActivate(tuffa::Focusable& activated)
{
    // Works like the time limit but without padding: 5 is shown as "5". The text is updated even
    // when there is no host to store the value.
    const int Score = StoreLimit(activated, m_page, "ScoreLimitTextInfo", "%i");
    if (EngineOmbrix* const H = menu::Host())
        H->m_MultiParams.m_fScoreLimit = (FLOAT)Score;
    return false;
}

EventHandlerOmbrix* MPConfigBackToMainEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigBackToMainEventHandler>();
}

// Straight on the page stack: no menu sound.
bool MPConfigBackToMainEventHandler::OnActivate(tuffa::Focusable&)
{
    EngineOmbrix* const H = menu::Host();
    tuffa::PageStack* const Stack = H ? H->GetStack(0) : nullptr;
    // An empty stack is left alone, since there is no page to pop.
    if (Stack && Stack->GetNbPages())
        Stack->Pop(false, 0);
    return false;
}

/*-----------------------------------------------------------------------------
    Forward navigation.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* MPConfigValidEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MPConfigValidEventHandler>();
}

bool MPConfigValidEventHandler::OnActivate(tuffa::Focusable&)
{
    EngineOmbrix* const H = menu::Host();
    if (!H || !m_page)
        return false;
    const tuffa::MultiplayerParameters& Params = H->m_MultiParams;
    if (menu::PageIs(*m_page, "MultiplayerConfig1"))
    {
        // Only a team game passes through the team page; the other modes go straight to the skin
        // page. The 0 at the end of either name marks the first player's copy.
        tuffa::Page* const Next = multiplayer::FindPage(Params.m_eGameMode == tuffa::MultiplayerParameters::TeamDeathMatch
                                                            ? "MultiplayerTeamChoice0" : "MultiplayerSkinChoice0");
        // The screen is split before the page is pushed, and only when there is a page to show, so
        // a failed search does not leave four viewports behind.
        if (Next && !Params.m_bValidate)
            SwitchToFourViewports();
        H->PushPage(Next, 0, true, 0);
        return true;
    }
    // The order of a player's own pages, written as name prefixes without the player number: team,
    // skin, bonus, then the wait screen.
    static const struct
    {
        const char* From;
        const char* To;
    } Steps[] = { { "MultiplayerTeamChoice", "MultiplayerSkinChoice" },
                  { "MultiplayerSkinChoice", "MultiplayerBonusChoice" },
                  { "MultiplayerBonusChoice", "MultiplayerWaitScreen" } };
    for (const auto& Step : Steps)
    {
        // The number at the end of the page's name carries over to the next page and picks the
        // stack: "MultiplayerSkinChoice2" gives 2, which pushes "MultiplayerBonusChoice2" on stack
        // 2. Players therefore move ahead independently of one another.
        const int Player = GetMultiPageStackIndex(m_page, Step.From);
        if (Player < 0)
            continue;
        PushSetUpPage(*FString::Printf("%s%d", Step.To, Player), Player);
        return true;
    }
    // A page outside the chain, such as the wait screen, has no next step here.
    return false;
}
