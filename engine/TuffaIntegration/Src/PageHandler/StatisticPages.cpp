/*=============================================================================
    StatisticPages.cpp: the player's statistics for the menus and the pages
    that show them.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "HudPrivate.h"
#include "GameContent.h"

#include <cstdio>
#include <cstring>

namespace
{
    // SLOT_Records bounds every access to the controller's slot array; SLOT_Usable is the tighter
    // limit for the last map reached, so slot 3 has a record but reports no map.
    enum { SLOT_Records = 4, SLOT_Usable = 3 };

    // Runs a script event of the controller; false (parameters untouched) when it has none.
    template<class P> bool CallEvent(UObject* Controller, const char* Name, P& Parms)
    {
        UFunction* const Event = Controller ? Controller->FindFunction(FName(Name, FNAME_Add)) : nullptr;
        if (!Event)
            return false;
        // The event reads its arguments from Parms and writes its result back there, so P must
        // list the script function's parameters in their order and with matching types, the return
        // value last.
        Controller->ProcessEvent(Event, &Parms);
        return true;
    }

    // The result of a script event without parameters; zero when there is no such event.
    template<class T> T EventResult(UObject* Controller, const char* Name)
    {
        // The value set here is what the caller gets when the controller is null or lacks the
        // event.
        struct { T ReturnValue; } Parms = { T() };
        CallEvent(Controller, Name, Parms);
        return Parms.ReturnValue;
    }

    // Points into the controller's own array, so the record must not be kept longer than the
    // controller; null without a controller or for a slot outside 0 to 3.
    const FSlotInfos* SlotRecord(const APC_PlayerController* PC, INT Slot)
    {
        return PC && Slot >= 0 && Slot < SLOT_Records ? &PC->Slots[Slot] : nullptr;
    }

    // The practice levels of the slot that the script names; none outside the records.
    const FPlayerPracticeLevel* PracticeOfScriptSlot(APC_PlayerController* PC)
    {
        // An event that leaves -1 here, or returns it, ends in SlotRecord's range check and so
        // yields no practice levels.
        struct { INT ReturnValue; } Parms = { -1 };
        if (!CallEvent(PC, "GetSaveSlotFromURLOptions", Parms))
            return nullptr;
        const FSlotInfos* const Slot = SlotRecord(PC, Parms.ReturnValue);
        return Slot ? &Slot->LevelOfPracticePlayer : nullptr;
    }

    void ShowResource(tuffa::Area* Area, const char* Name, const tuffa::StringResourceExternalId& Id)
    {
        tuffa::Text* const Text = HUDImplementation::RetrieveText(Area, Name);
        if (!Text)
            return;
        // An id of zero means there is no string, so the text is emptied rather than left with
        // what it showed before.
        if (Id.m_stringResourceId)
            Text->SetStringResource(Id);
        else
            Text->SetString(tuffa::ustring());
    }

    // Points the button's area link at an area of the package of that link; a missing area changes nothing.
    void ShowAreaOnButton(tuffa::Area* Area, const char* Button, const char* AreaName)
    {
        tuffa::AreaInstance* const Instance = HUDImplementation::RetrieveAreaInstanceInArea(Area, Button);
        if (!Instance || !AreaName)
            return;
        // The new area is looked up in the package the link already uses, so a button can only
        // change to an area of that same package.
        tuffa::Package* const Package = Instance->GetAreaLink().GetPackage();
        if (tuffa::Area* const Shown = tuffa::Util::FindAreaInPackage(Package, AreaName))
            Instance->GetAreaLink().SetArea(Package, Shown);
    }

    using menu::EnableNamed;
    using menu::Host;
    using menu::PageIs;
    using menu::ShowText;
}

/*-----------------------------------------------------------------------------
    StatParameters.
-----------------------------------------------------------------------------*/

APC_PlayerController* StatParameters::GetPC_PlayerController() const
{
    // Nearly all the getters below go through this lookup, and it is repeated on each call, so no
    // controller pointer is held across a level change. The class check comes before the cast
    // because a viewport's actor may be some other kind of controller.
    EngineOmbrix* const H = Host();
    if (!H || m_iAssociatedWiewportIndex < 0 || m_iAssociatedWiewportIndex >= EngineOmbrix::MAX_VIEWPORTS)
        return nullptr;
    UViewport* const Viewport = H->GetViewport(m_iAssociatedWiewportIndex);
    APlayerController* const Actor = Viewport ? Viewport->Actor : nullptr;
    return Actor && Actor->IsA(APC_PlayerController::StaticClass()) ? (APC_PlayerController*)Actor : nullptr;
}

void StatParameters::GetPrimaryObjective(tuffa::StringResourceExternalId& Id) const
{
    struct { FString ReturnValue; } Parms;
    Id = CallEvent(GetPC_PlayerController(), "GetMainObjective", Parms) ? menu::GetInGameLocalizedStringId(*Parms.ReturnValue)
                                                                         : tuffa::StringResourceExternalId();
}

void StatParameters::GetSecondaryObjectives(tuffa::StringResourceExternalId& First,
                                            tuffa::StringResourceExternalId& Second) const
{
    // Both strings are filled by one call, in the order of the fields; without the event both ids
    // are reset, so no objective of an earlier query stays behind.
    struct { FString First, Second; } Parms;
    if (CallEvent(GetPC_PlayerController(), "GetSecondaryObjectives", Parms))
    {
        First = menu::GetInGameLocalizedStringId(*Parms.First);
        Second = menu::GetInGameLocalizedStringId(*Parms.Second);
    }
    else
        First = Second = tuffa::StringResourceExternalId();
}

// The text belongs to the slot record: use it at once and don't free it. Null means no controller
// or a slot outside 0 to 2.
const char* StatParameters::GetLastMapReachedForSlot(INT Slot) const
{
    const FSlotInfos* const Record = Slot < SLOT_Usable ? SlotRecord(GetPC_PlayerController(), Slot) : nullptr;
    return Record ? *Record->LastMapReached : nullptr;
}

INT StatParameters::GetZovozeroLevel() const
{
    // The template argument must match the script's return type: the result is a single byte,
    // widened to INT only here.
    return EventResult<BYTE>(GetPC_PlayerController(), "GetLevelOfRespect");
}

INT StatParameters::GetRespectPointsForSlot(INT Slot) const
{
    const FSlotInfos* const Record = SlotRecord(GetPC_PlayerController(), Slot);
    return Record ? Record->ReachedVuveredScore : 0;
}

FLOAT StatParameters::GetSpentTimeOnSlot(INT Slot) const
{
    // The slot goes in first and the result comes out second. The slot isn't checked here but
    // handed to the script as it is; without the event the time stays 0.
    struct { INT Slot; FLOAT ReturnValue; } Parms = { Slot, 0.0f };
    CallEvent(GetPC_PlayerController(), "GetSpentTimeOnSlot", Parms);
    return Parms.ReturnValue;
}

INT StatParameters::GetGameCompletion() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    // -1 tells a missing controller apart from a completion of 0, which is also the result when
    // the controller has no such event.
    return PC ? EventResult<INT>(PC, "GetGameCompletion") : -1;
}

FLOAT StatParameters::GetElapsedTime() const
{
    return EventResult<FLOAT>(GetPC_PlayerController(), "GetSpentTime");
}

FLOAT StatParameters::GetCurrentPrecision() const
{
    return EventResult<FLOAT>(GetPC_PlayerController(), "GetCurrentPrecision");
}

INT StatParameters::GetCurrentRespectPoints() const
{
    return EventResult<INT>(GetPC_PlayerController(), "GetRespectPoints");
}

bool StatParameters::GetFreezeshotUnlocked() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC && PC->FreezeShootIsActive;
}

INT StatParameters::GetFreezeShotUpgrade() const
{
    // The level comes from the slot the script names, not from iCurrentSlot; no controller, event
    // or valid slot counts as no upgrade.
    const FPlayerPracticeLevel* const Practice = PracticeOfScriptSlot(GetPC_PlayerController());
    return Practice ? Practice->Freeze : 0;
}

INT StatParameters::GetSwordAttackUpgrade() const
{
    const FPlayerPracticeLevel* const Practice = PracticeOfScriptSlot(GetPC_PlayerController());
    return Practice ? Practice->SwordDuel : 0;
}

bool StatParameters::GetComboUnlocked(INT i) const
{
    // The sword upgrade needed for combos 0, 1 and 2; any other index needs 8. An upgrade of 5
    // therefore unlocks combos 0 and 1 but not 2 or 3.
    static const INT Needed[] = { 1, 4, 6 };
    return GetSwordAttackUpgrade() >= (i >= 0 && i < 3 ? Needed[i] : 8);
}

bool StatParameters::GetSpecialAttackUnlocked(INT i) const
{
    // Attack 0 depends on the sword upgrade alone; every other index is decided by the name of the
    // current map.
    if (i == 0)
        return GetSwordAttackUpgrade() >= 2;
    APC_PlayerController* const PC = GetPC_PlayerController();
    if (!PC || !PC->XLevel)
        return false;
    const char* const Map = *PC->XLevel->URL.Map;
    if (strncmp(Map, "K0", 2) != 0)
        return true;
    // Names that begin with K0 pass only with 7, 8 or 9 as third character: K07 gives true, K03
    // false, while K10 already passed above. After the prefix matched, Map[2] is at worst the
    // terminating zero.
    return Map[2] == '7' || Map[2] == '8' || Map[2] == '9';
}

void StatParameters::ResetLevelProgression()
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    if (!PC)
        return;
    // The class defaults are the block of bytes from which new controllers are initialised.
    // Clearing them as well keeps a controller spawned later from starting with the old counts.
    APC_PlayerController* const Defaults = (APC_PlayerController*)PC->GetClass()->Defaults.GetData();
    for (APC_PlayerController* Target : { PC, Defaults })
    {
        // The controller and the defaults each use their own iCurrentSlot, so the two may clear
        // different slots, and one can be skipped without the other.
        if (!Target || Target->iCurrentSlot < 0 || Target->iCurrentSlot >= SLOT_Records)
            continue;
        FStatsPlayer& Stats = Target->Slots[Target->iCurrentSlot].currentStats;
        Stats.iVuveredBonus = 0;
        Stats.iBulletsFired = 0;
        Stats.iBHit = 0;
    }
}

void StatParameters::SetTeamVictory(INT Team)
{
    // Only teams 0 and 1 are counted; any other number is ignored here and reads as 0 in
    // GetTeamVictories.
    if (Team >= 0 && Team < 2)
        m_iTeamVictories[Team]++;
}

INT StatParameters::GetTeamVictories(INT Team) const
{
    return Team >= 0 && Team < 2 ? m_iTeamVictories[Team] : 0;
}

/*-----------------------------------------------------------------------------
    Times and pages.
-----------------------------------------------------------------------------*/

void ComputeTime(float seconds, char* szTime)
{
    // Fractions of a second are dropped. 3725.9 gives t = 3725, m = 62, h = 1 and s = 5, written
    // as 01:02:05; 65 gives 01:05, since hours appear only when they aren't zero.
    const int t = (int)seconds;
    const int m = t / 60, h = m / 60, s = t - 60 * m;
    char Hours[16], Minutes[16], Seconds[16];
    snprintf(Hours, sizeof(Hours), h < 10 ? "0%d" : "%d", h);
    snprintf(Minutes, sizeof(Minutes), (h ? m - 60 * h : m) < 10 ? "0%d" : "%d", h ? m - 60 * h : m);
    snprintf(Seconds, sizeof(Seconds), s < 10 ? "0%d" : "%d", s);
    // The caller owns szTime and its size isn't known here. Each part holds at most 15 characters,
    // so 48 bytes are enough for any result.
    if (h != 0)
        sprintf(szTime, "%s:%s:%s", Hours, Minutes, Seconds);
    else
        sprintf(szTime, "%s:%s", Minutes, Seconds);
}

// Only the top page of each stack is compared, so a page covered by another one gives -1, as does
// a missing host.
int FindIndexFromPage(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    for (int i = 0; H && i < EngineOmbrix::MAX_VIEWPORTS; i++)
        if (TopPage(H->GetStack(i)) == &page)
            return i;
    return -1;
}

tuffa::PageHandler* StatisticPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<StatisticPageHandler>();
}

bool StatisticPageHandler::OnEnter(tuffa::Page& page)
{
    // The index must be set before the Set methods below run, because they read the statistics
    // through it and return at once when it is negative.
    m_iStatIndex = FindIndexFromPage(page);
    EngineOmbrix* const H = Host();
    // A page on no stack belongs to no viewport: there are no statistics to show.
    if (!H || m_iStatIndex < 0)
        return false;
    const StatParameters& Stats = H->m_StatParams[m_iStatIndex];
    if (PageIs(page, "Pause_Statistics_Objectives"))
    {
        tuffa::StringResourceExternalId Primary, First, Second;
        Stats.GetPrimaryObjective(Primary);
        Stats.GetSecondaryObjectives(First, Second);
        ShowResource(&page, "Txt_PO_Description", Primary);
        ShowResource(&page, "Txt_SO_Description01", First);
        ShowResource(&page, "Txt_SO_Description02", Second);
    }
    else if (PageIs(page, "Pause_Statistics_Mastering"))
        SetMasteringLevel(page);
    else if (PageIs(page, "Pause_Statistics_Statistics"))
    {
        char Text[64];
        snprintf(Text, sizeof(Text), "%2.2f %%", Stats.GetCurrentPrecision());
        ShowText(&page, "Txt_Precision_Value", Text);
        ComputeTime(Stats.GetElapsedTime(), Text);
        ShowText(&page, "Txt_Time_Value", Text);
        snprintf(Text, sizeof(Text), "%d", Stats.GetCurrentRespectPoints());
        ShowText(&page, "Txt_RespectPoints_Value", Text);
    }
    else if (PageIs(page, "Pause_Skills_FocusTarget"))
        SetFocusTarget(page);
    if (PageIs(page, "Pause_Skills_SwordAttack"))
        SetSwordAttack(page);
    else if (PageIs(page, "Pause_Skills_SwordKatas"))
        SetSwordKatas(page);
    return false;
}

void StatisticPageHandler::SetMasteringLevel(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    if (!H || m_iStatIndex < 0)
        return;
    const int Level = H->m_StatParams[m_iStatIndex].GetZovozeroLevel();
    tuffa::AreaInstance* const Bar = HUDImplementation::RetrieveAreaInstance(&page, "Ainst_MasteringLevel");
    tuffa::Area* const BarArea = Bar ? Bar->GetAreaLink().GetArea() : nullptr;
    tuffa::Element* const Cache = BarArea ? tuffa::Util::FindElementInArea(BarArea, "Cache") : nullptr;
    if (tuffa::RectState* const Mask = hud::RectStateOf(Cache ? Cache->GetWidget() : nullptr))
    {
        // The mask's first rectangle is recorded once, while the stored one still has no surface.
        // Later calls start from it again; moving the current rectangle would add up the shifts on
        // every visit.
        if (m_InitialMasteringRect.GetWidth() * m_InitialMasteringRect.GetHeight() == 0)
            m_InitialMasteringRect = Mask->GetRect();
        tuffa::Rect Moved = m_InitialMasteringRect;
        // Each level uncovers a tenth of the recorded width: with a width of 200, level 3 moves
        // the left edge by 60. Multiplying before dividing keeps the integer division from losing
        // the fraction per level.
        Moved.m_left = int16_t(Moved.m_left + Level * m_InitialMasteringRect.GetWidth() / 10);
        Mask->SetRect(Moved);
    }
    tuffa::Text* const Name = HUDImplementation::RetrieveText(&page, "Txt_MasteringLevel");
    if (!Name)
        return;
    if (Level == 0)
    {
        Name->SetString(tuffa::ustring());
        return;
    }
    // The names of the levels follow each other in the string table from level 1 on: level 1 asks
    // for number 16 and level 3 for 18, so the key ends in 00018.
    FString Key = FString::Printf("P_MIGUSA.MENU.MIGUSA000%d", Level + 15);
    tuffa::StringServer* const Server = tuffa::StringServer::ms_singleton;
    const tuffa::StringResource* const Resource = Server ? Server->FindStringResource(menu::GetInGameLocalizedStringId(*Key)) : nullptr;
    // Without the string the name keeps its former text, though the bar has already moved to the
    // new level.
    if (!Resource)
        return;
    std::string Narrow;
    for (char16_t C : Resource->GetString())
        Narrow += (char)C;
    // The name is shown with its level in brackets, so level 3 ends in (3).
    Name->SetString(tuffa::StringUtil::ToUnicode(*FString::Printf("%s (%d)", Narrow.c_str(), Level)));
}

void StatisticPageHandler::SetFocusTarget(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    if (!H || m_iStatIndex < 0)
        return;
    const StatParameters& Stats = H->m_StatParams[m_iStatIndex];
    EnableNamed(&page, "Binst_Focus_1", Stats.GetFreezeshotUnlocked());
    const int Upgrade = Stats.GetFreezeShotUpgrade();
    // The areas are exchanged only when both buttons are on the page, so the pair always shows one
    // row of the table.
    if (HUDImplementation::RetrieveAreaInstance(&page, "Binst_Focus_2") &&
        HUDImplementation::RetrieveAreaInstance(&page, "Binst_Focus_3"))
    {
        // What the third and the second button show for each upgrade from 2 on.
        static const char* const Shown[][2] = {
            { nullptr, "B_Focus_Upgrade1" },             { "B_Focus_Upgrade2", "B_Focus_Upgrade1" },
            { "B_Focus_Upgrade2", "B_Focus_Upgrade3" },  { "B_Focus_Upgrade4", "B_Focus_Upgrade3" },
            { "B_Focus_Upgrade4", "B_Focus_Upgrade5" },  { "B_Focus_Upgrade6", "B_Focus_Upgrade5" },
            { "B_Focus_Upgrade6", "B_Focus_Upgrade7" },  { "B_Focus_Upgrade10", "B_Focus_Upgrade7" },
            { "B_Focus_Upgrade10", "B_Focus_Upgrade9" },
        };
        if (Upgrade >= 2)
        {
            // Row 0 belongs to upgrade 2, and upgrades above 10 use the last row. Upgrade 5 gives
            // row 3: the third button shows B_Focus_Upgrade4 and the second B_Focus_Upgrade3.
            const int Row = Min(Upgrade, 10) - 2;
            ShowAreaOnButton(&page, "Binst_Focus_3", Shown[Row][0]);
            ShowAreaOnButton(&page, "Binst_Focus_2", Shown[Row][1]);
        }
    }
    // The limits follow the table: at upgrade 2 its entry for the third button is null, so that
    // button is enabled only from 3 on, the second from 2 on.
    EnableNamed(&page, "Binst_Focus_3", Upgrade > 2);
    EnableNamed(&page, "Binst_Focus_2", Upgrade > 1);
}

void StatisticPageHandler::SetSwordAttack(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    if (!H || m_iStatIndex < 0)
        return;
    const StatParameters& Stats = H->m_StatParams[m_iStatIndex];
    // Button and attack numbers run opposite ways: the first button follows the map's rule for
    // attack 1, the second the upgrade rule for attack 0.
    EnableNamed(&page, "Binst_SpecialMove_1", Stats.GetSpecialAttackUnlocked(1));
    EnableNamed(&page, "Binst_SpecialMove_2", Stats.GetSpecialAttackUnlocked(0));
    const int Upgrade = Stats.GetSwordAttackUpgrade();
    // Upgrades 5 to 9 show the first area, 10 and above the second. Below 5 the link is left
    // alone, as the button is disabled anyway.
    if (Upgrade >= 5)
        ShowAreaOnButton(&page, "Binst_Upgrade_1", Upgrade >= 10 ? "B_Sword_Upgrade2" : "B_Sword_Upgrade1");
    EnableNamed(&page, "Binst_Upgrade_1", Upgrade >= 5);
}

void StatisticPageHandler::SetSwordKatas(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    if (!H || m_iStatIndex < 0)
        return;
    // Buttons count from 1 and combos from 0, so Binst_Combo4 asks for combo 3, which falls under
    // the general limit of 8.
    for (int i = 0; i < 4; i++)
        EnableNamed(&page, *FString::Printf("Binst_Combo%d", i + 1), H->m_StatParams[m_iStatIndex].GetComboUnlocked(i));
}

// Shared by all handlers of this class: whichever page is entered last restarts the delay that
// OnKeyUp checks.
double MultiStatisticPageHandler::m_dStartTime = 0.0;

tuffa::PageHandler* MultiStatisticPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiStatisticPageHandler>();
}

bool MultiStatisticPageHandler::OnEnter(tuffa::Page& page)
{
    m_iStatIndex = FindIndexFromPage(page);
    m_dStartTime = appSeconds();
    tuffa::AreaInstance* const Band = HUDImplementation::RetrieveAreaInstance(&page, "Ainst_Bandeau_Interact");
    tuffa::Area* const BandArea = Band ? Band->GetAreaLink().GetArea() : nullptr;
    // Both elements are looked up in the area the band links to, not on the page itself; one that
    // isn't found is skipped.
    for (const char* Name : { "Img_Back_Button", "Txt_Back" })
        if (tuffa::Element* const Element = BandArea ? tuffa::Util::FindElementInArea(BandArea, Name) : nullptr)
            Element->SetVisible(false);
    return false;
}

tuffa::PageHandler* MultiPauseStatisticPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiPauseStatisticPageHandler>();
}

// A page on no player's stack has no scoreboard to tidy.
bool MultiPauseStatisticPageHandler::OnEnter(tuffa::Page& page)
{
    m_iStatIndex = FindIndexFromPage(page);
    EngineOmbrix* const H = menu::Host();
    if (H && m_iStatIndex >= 0 && m_iStatIndex < EngineOmbrix::MAX_VIEWPORTS && H->m_pScoreboard[m_iStatIndex])
        H->m_pScoreboard[m_iStatIndex]->HideUnusedLines();
    return false;
}

bool MultiStatisticPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    EngineOmbrix* const H = Host();
    // The key counts only more than two seconds after the page was entered: entered at 100.0, a
    // release at 101.5 does nothing and one at 102.5 ends the game over state. The base handler
    // gets the key in either case.
    if (H && appSeconds() - m_dStartTime > 2.0 && key.m_keyCode == 0x605)
    {
        // The flag is cleared first, so OverGame already finds it false when it runs.
        H->m_bGameOver = false;
        H->OverGame(false, nullptr);
    }
    return tuffa::PageHandler::OnKeyUp(page, key);
}

tuffa::PageHandler* MultiRevengePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MultiRevengePageHandler>();
}

bool MultiRevengePageHandler::OnEnter(tuffa::Page& page)
{
    EngineOmbrix* const H = Host();
    if (!H)
        return false;
    // Both scores come from the statistics of viewport 0, whichever player shows the page; team 0
    // is written to the B text and team 1 to the A text.
    ShowText(&page, "Txt_TeamB_Score", *FString::Printf("%d", H->m_StatParams[0].GetTeamVictories(0)));
    ShowText(&page, "Txt_TeamA_Score", *FString::Printf("%d", H->m_StatParams[0].GetTeamVictories(1)));
    return false;
}

bool MultiRevengePageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    EngineOmbrix* const H = Host();
    if (!H || key.m_keyCode != 0x600)
        return false;
    // The pause and the game over flag are lifted before the travel is requested. Without a client
    // or a viewport no travel follows, and the game merely resumes.
    H->PauseGame(false, nullptr, true);
    H->m_bGameOver = false;
    UGameEngine* const Game = H->m_pUGameEngine;
    UClient* const Client = Game ? Game->Client : nullptr;
    // The travel is asked for through the first viewport; the ?RESTART URL makes the engine load
    // the current level again.
    if (Client && Client->Viewports.Num() > 0)
        Game->SetClientTravel(Client->Viewports(0), "?RESTART", 0, TRAVEL_Absolute);
    return false;
}
