/*=============================================================================
    ChapterPages.cpp: the main menu, the act and chapter pages, the heading
    of the hovered button, and the chapter buttons that start their level.
=============================================================================*/
#include "MenuHandlerPrivate.h"

#include <cstdio>

/*-----------------------------------------------------------------------------
    The unlock code: two keys typed on a page open all its buttons. Only
    development builds know it.
-----------------------------------------------------------------------------*/

namespace
{
    // The first key fills the low 16 bits and the second is ORed into the high 16, so keys 0x41
    // then 0x42 give 0x00420041. Zero means that nothing is typed yet. Because the second key is
    // ORed in, UnlockCodeTyped has to clear a full code before the next pair starts.
    void RecordUnlockKey(unsigned int& Code, int Key)
    {
        if (Code == 0)
            Code = (unsigned int)Key & 0xFFFFu;
        else
            Code |= (unsigned int)Key << 16;
    }

    // Once two keys are in, the code is compared and starts over.
    bool UnlockCodeTyped(unsigned int& Code)
    {
        // Below 0x10000 the high half is still empty, so a lone first key is kept and waits over
        // any number of ticks for its partner.
        if (Code < 0x10000u)
            return false;
#if ASHGROVE_DEVELOPMENT
        // Built in the same layout as RecordUnlockKey uses, so the order counts: Button2 first,
        // then Button3.
        const unsigned int Unlock = (unsigned int)TUFFA_KEY_Button2 | ((unsigned int)TUFFA_KEY_Button3 << 16);
        const bool bMatch = Code == Unlock;
#else
        const bool bMatch = false;
#endif
        // Cleared on a mismatch too, so keys are compared in separate pairs, not as a sliding
        // window: a wrong first key also uses up the key after it.
        Code = 0;
        return bMatch;
    }

    // Gives null for a zero id, an id not on the page, or an element that is not focusable;
    // callers test for that. The kind check is what makes the static_cast valid.
    tuffa::Focusable* FocusableById(tuffa::Page& Page, tuffa::Id Id)
    {
        tuffa::Element* const Element = Id.GetValue() ? Page.FindElement(Id) : nullptr;
        return Element && Element->IsKindOf(tuffa::ElementType::FOCUSABLE) ? static_cast<tuffa::Focusable*>(Element)
                                                                           : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    Main menu.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* ChaptersMainPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ChaptersMainPageHandler>();
}

// The record at index 0 alone decides. If the button or the record is missing, the button keeps
// the state it had.
void ChaptersMainPageHandler::EnableChapterAccordingStat()
{
    FStatsPlayer* const Tutorial = tuffa::GetCurrentProfileStat(0);
    if (m_pChaptersButton && Tutorial)
        m_pChaptersButton->Enable(tuffa::MapEnabled(Tutorial));
}

// A completion of -1, also used when there is no host, means the value is not available yet: the
// text is left alone and m_bPlayerDataReady stays false, which makes OnTick call this again. A
// completion of 42 is shown as "42 %".
void ChaptersMainPageHandler::ShowCompletion(tuffa::Page& page)
{
    EngineOmbrix* const H = menu::Host();
    const int Completion = H ? H->m_StatParams[0].GetGameCompletion() : -1;
    m_bPlayerDataReady = Completion != -1;
    if (!m_bPlayerDataReady)
        return;
    char Text[32];
    snprintf(Text, sizeof(Text), "%d %%", Completion);
    menu::ShowText(HUDImplementation::RetrieveArea(&page, "Ainst_AnimDirigeable"), "Txt_GameCompletionPercent", Text);
}

bool ChaptersMainPageHandler::OnEnter(tuffa::Page& page)
{
    m_pChaptersButton = menu::FocusableNamed(&page, "ButtonChapters");
    EnableChapterAccordingStat();
    hackCodeToEnableAllMissions = 0;
    // Lets OnTick run the option exchange once for each time the page is entered.
    m_bDataExchanged = false;
    EngineOmbrix* const H = menu::Host();
    if (tuffa::Focusable* const Load = menu::FocusableNamed(&page, "ButtonLoadGame"))
    {
        USaveGameDevice* const Device = menu::SaveDevice();
        TArray<INT> Slots;
        // Playing without saving rules out loading whatever the slots hold. With no device, or
        // when the slot list cannot be read, neither branch runs and the button keeps its state.
        if (H && H->m_bContinueWithoutSaving)
            Load->Enable(false);
        else if (Device && Device->GetSlotsList(Slots))
        {
            bool bAny = false;
            // Only the first three slots count, and one non-zero entry is enough: 0, 0, 1 enables
            // loading, while 0, 0, 0, 1 does not.
            for (INT i = 0; i < Slots.Num() && i < 3; i++)
                bAny = bAny || Slots(i) != 0;
            Load->Enable(bAny);
        }
    }
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    menu::ShowText(HUDImplementation::RetrieveArea(&page, "Ainst_AnimDirigeable"), "Txt_ProfileName",
                   Profiles ? Profiles->m_wscurrentProfileName : "");
    ShowCompletion(page);
    return false;
}

bool ChaptersMainPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    // The script side may answer the completion only once the level runs.
    if (!m_bPlayerDataReady)
        ShowCompletion(page);
    EngineOmbrix* const H = menu::Host();
    // The exchange waits for the first viewport to exist; the flag then keeps it from running
    // again on later ticks.
    if (H && H->GetViewport(0) && !m_bDataExchanged)
    {
        H->m_OptionParams[0].DoDataExchange(1);
        H->m_OptionParams[0].DoDataExchange(0);
        m_bDataExchanged = true;
    }
    // UnlockCodeTyped comes first in the condition because it also clears the code, which has to
    // happen even when the page has no chapters button.
    if (UnlockCodeTyped(hackCodeToEnableAllMissions) && m_pChaptersButton)
        m_pChaptersButton->Enable(true);
    return false;
}

bool ChaptersMainPageHandler::OnKeyDown(tuffa::Page&, const tuffa::KeyInput& key)
{
    // Keys are only collected here; OnTick does the comparison. Returning false leaves the key
    // press unclaimed by this handler.
    RecordUnlockKey(hackCodeToEnableAllMissions, key.m_keyCode);
    return false;
}

/*-----------------------------------------------------------------------------
    Acts.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* ActPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ActPageHandler>();
}

bool ActPageHandler::OnEnter(tuffa::Page& page)
{
    m_statsArea = tuffa::Util::FindElementInArea(&page, "MissionStats");
    EnableActAccordingStat(page);
    hackCodeToEnableAllMissions = 0;
    return false;
}

// An act is open as soon as one of its maps is. With maps 4 to 6, where 4 is closed and 5 is open,
// the button is disabled for 4, enabled for 5, and the loop stops before 6 could close it again.
// An act whose maps have no records keeps its button state.
void ActPageHandler::EnableActAccordingStat(tuffa::Page& page)
{
    for (int Act = 0; Act < tuffa::CAMPAIGN_ActCount; Act++)
    {
        tuffa::Focusable* const Button = FocusableById(page, tuffa::actNames[Act].m_id);
        int Low, High;
        tuffa::GetMapIndexBounds(Act, Low, High);
        // A negative lower bound stands for an empty range and skips the loop, so no negative
        // index is looked up.
        for (int i = Low; i >= 0 && i <= High; i++)
        {
            FStatsPlayer* const Stats = tuffa::GetCurrentProfileStat(i);
            if (!Stats)
                continue;
            const bool bPlayed = tuffa::MapEnabled(Stats);
            if (Button)
                Button->Enable(bPlayed);
            if (bPlayed)
                break;
        }
    }
}

// Changes the buttons only, not the records, so the next OnEnter works out the state from the
// records again.
void ActPageHandler::ForceEnableAct(tuffa::Page& page, bool enable)
{
    for (const tuffa::__mapInfo& Act : tuffa::actNames)
        if (tuffa::Focusable* const Button = FocusableById(page, Act.m_id))
            Button->Enable(enable);
}

bool ActPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    if (UnlockCodeTyped(hackCodeToEnableAllMissions))
        ForceEnableAct(page, true);
    return false;
}

bool ActPageHandler::OnKeyDown(tuffa::Page&, const tuffa::KeyInput& key)
{
    RecordUnlockKey(hackCodeToEnableAllMissions, key.m_keyCode);
    return false;
}

/*-----------------------------------------------------------------------------
    Chapters.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* ChaptersPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ChaptersPageHandler>();
}

bool ChaptersPageHandler::OnEnter(tuffa::Page& page)
{
    m_statsArea = tuffa::Util::FindElementInArea(&page, "MissionStats");
    // Everything below hangs on the statistics area: without it the text elements are not looked
    // up and the chapter buttons are not set from the records.
    if (m_statsArea)
    {
        m_iAct = tuffa::GetActIndex(page);
        tuffa::Area* const Stats = menu::AreaShownBy(m_statsArea);
        m_rank = menu::TextElement(Stats, "RankingValue");
        m_accuracy = menu::TextElement(Stats, "AccuracyValue");
        m_time = menu::TextElement(Stats, "TimeValue");
        m_respectpoint = menu::TextElement(Stats, "RespectValue");
        EnableMapAccordingStat(page);
    }
    return false;
}

// Unlike the acts, each chapter button follows its own map's record. The index i addresses both
// the record and mapNames, so the two have to stay in the same order.
void ChaptersPageHandler::EnableMapAccordingStat(tuffa::Page& page)
{
    int Low, High;
    tuffa::GetMapIndexBounds(page, Low, High);
    for (int i = Low; i >= 0 && i <= High; i++)
    {
        FStatsPlayer* const Stats = tuffa::GetCurrentProfileStat(i);
        tuffa::Focusable* const Button = FocusableById(page, tuffa::mapNames[i].m_id);
        if (Stats && Button)
            Button->Enable(tuffa::MapEnabled(Stats));
    }
}

// Opens buttons without touching the records, so OnMouseMove still shows no statistics for a
// chapter that was only forced open.
void ChaptersPageHandler::ForceEnableMission(tuffa::Page& page, bool enable)
{
    int Low, High;
    tuffa::GetMapIndexBounds(page, Low, High);
    for (int i = Low; i >= 0 && i <= High; i++)
        if (tuffa::Focusable* const Button = FocusableById(page, tuffa::mapNames[i].m_id))
            Button->Enable(enable);
}

void ChaptersPageHandler::ShowStatistics(int iMapIndex)
{
    static const char* const RankKeys[] = { "P_MIGUSA.MENU.MIGUSA00016", "P_MIGUSA.MENU.MIGUSA00023",
                                            "P_MIGUSA.MENU.MIGUSA00020", "P_MIGUSA.MENU.MIGUSA00018",
                                            "P_MIGUSA.MENU.MIGUSA00017" };
    FStatsPlayer* const Stats = tuffa::GetCurrentProfileStat(iMapIndex);
    const int Rank = tuffa::GetRank(iMapIndex);
    // Ranks 1 to 4 pick their own entry and any other value falls back to entry 0: rank 3 takes
    // the key ending in 00018, rank 7 the one ending in 00016.
    if (m_rank)
        m_rank->SetStringResource(menu::GetInGameLocalizedStringId(RankKeys[Rank >= 1 && Rank <= 4 ? Rank : 0]));
    char Text[32];
    snprintf(Text, sizeof(Text), "%i %%", tuffa::GetAccuracy(Stats));
    menu::SetText(m_accuracy, Text);
    // Text is reused for each value, so each one is handed to its element before the next
    // overwrites it. The cast through int drops any fraction of the time.
    ComputeTime((float)(int)tuffa::GetTime(Stats), Text);
    menu::SetText(m_time, Text);
    snprintf(Text, sizeof(Text), "%i", tuffa::GetRespect(Stats));
    menu::SetText(m_respectpoint, Text);
}

// A dragged button takes precedence over the one under the pointer. During a drag MapIndex
// therefore stays -1, and the screen animation follows the dragged button.
bool ChaptersPageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput&)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    tuffa::ButtonInstance* Button = Adapter ? Adapter->m_pDraggingButton : nullptr;
    int MapIndex = -1;
    if (!Button && (Button = menu::ButtonOf(page.m_pMouseOverElement)) != nullptr)
    {
        FString Map;
        int Level = -1;
        // Reached only when ButtonOf has found a button for the hovered element, which is what the
        // dereference relies on.
        MapIndex = tuffa::GetMapIndex(*page.m_pMouseOverElement, page, Map, Level);
    }
    if (!Button)
    {
        menu::SetScreenAnimation(page, false, nullptr);
        // Hiding the area here is also what allows the next hovered chapter to fill it with new
        // values.
        if (m_statsArea)
            m_statsArea->SetVisible(false);
        return true;
    }
    menu::SetScreenAnimation(page, true, Button);
    FStatsPlayer* const Stats = tuffa::GetCurrentProfileStat(MapIndex);
    // Filled only while hidden: the values stay until the pointer leaves the buttons.
    if (!Stats || !m_statsArea || m_statsArea->IsVisible())
        return true;
    if (!tuffa::MapEnabled(Stats))
    {
        m_statsArea->SetVisible(false);
        return true;
    }
    // Filled before it is made visible, so the previous chapter's values do not show.
    ShowStatistics(MapIndex);
    m_statsArea->SetVisible(true);
    return true;
}

bool ChaptersPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    if (UnlockCodeTyped(hackCodeToEnableAllMissions))
        ForceEnableMission(page, true);
    return false;
}

bool ChaptersPageHandler::OnKeyDown(tuffa::Page&, const tuffa::KeyInput& key)
{
    RecordUnlockKey(hackCodeToEnableAllMissions, key.m_keyCode);
    return false;
}

/*-----------------------------------------------------------------------------
    Heading and chapter buttons.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* HeadPiecePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<HeadPiecePageHandler>();
}

bool HeadPiecePageHandler::OnEnter(tuffa::Page& page)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    // Stays null when the page is not a PageOmbrix, and OnMouseMove then does nothing.
    m_pHeadPiece = Adapter ? Adapter->m_headPiece : nullptr;
    m_pHeadPieceArea = menu::AreaShownBy(tuffa::Util::FindElementInArea(&page, "Anim_EachButtonLegend"));
    if (m_pHeadPieceArea)
        m_pHeadPieceArea->SetVisible(false, false);
    return false;
}

// Both pointers refer to parts of the page being left, so they are dropped here and fetched again
// by OnEnter.
bool HeadPiecePageHandler::OnExit(tuffa::Page&)
{
    m_pHeadPiece = nullptr;
    m_pHeadPieceArea = nullptr;
    return false;
}

bool HeadPiecePageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput&)
{
    if (!m_pHeadPiece)
        return false;
    tuffa::Element* const Under = page.m_pMouseOverElement;
    tuffa::Widget* const Widget = Under ? Under->GetWidget() : nullptr;
    // Off any area instance the heading is hidden and its text emptied. Past this test the
    // widget's kind is known, which the cast below needs.
    if (!Widget || !Widget->IsKindOf(tuffa::WidgetType::AREA_INSTANCE))
    {
        if (m_pHeadPieceArea)
            m_pHeadPieceArea->SetVisible(false, false);
        m_pHeadPiece->SetString(tuffa::ustring());
        return false;
    }
    const tuffa::ustring& Label = static_cast<tuffa::AreaInstance*>(Widget)->GetLabel();
    // An area instance without a label leaves the current heading as it is, rather than blanking
    // it.
    if (Label.empty())
        return false;
    if (m_pHeadPieceArea)
    {
        // Early in the page's opening the heading comes in from its start.
        const unsigned Frames = page.GetTime() < 100u * page.GetTimePerFrame() ? 45u : 159u;
        m_pHeadPieceArea->SetVisible(true, false);
        // The frame number becomes a time through the area's own frame length. If page and area
        // both use 40 per frame, the limit is a page time of 4000: at 3000 the heading starts at
        // 45 * 40 = 1800, later at 159 * 40 = 6360.
        m_pHeadPieceArea->SetTime(Frames * m_pHeadPieceArea->GetTimePerFrame(), true, false);
        m_pHeadPieceArea->SetPlaying(true, true);
    }
    m_pHeadPiece->SetString(Label);
    return false;
}

EventHandlerOmbrix* ChaptersEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ChaptersEventHandler>();
}

bool ChaptersEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    FString Map;
    int Level = -1;
    // The order matters: m_page is tested before it is dereferenced, and GetMapIndex fills Map and
    // Level as it looks up the button. A negative index means that the button stands for no map.
    if (!element.IsEnabled() || !m_page || tuffa::GetMapIndex(element, *m_page, Map, Level) < 0)
        return false;
    // A chapter played from here belongs to no save slot.
    if (Level != -1)
        Map += FString::Printf("?ZOVOZERO_LEVEL=%d", Level);
    // A Level of 7 has added "?ZOVOZERO_LEVEL=7" to the map name by now, while -1 leaves the name
    // bare. The release counts as handled only if the load call returns non-zero.
    return tuffa::LoadLevel(Map) != 0;
}
