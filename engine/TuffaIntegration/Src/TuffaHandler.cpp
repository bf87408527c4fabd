/*=============================================================================
    TuffaHandler.cpp: the table of the game's page and event handler classes
    by name, and the handlers made from it and pushed on pages and
    focusables.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"
#include "TuffaPageHandlers.h"
#include "TuffaEventHandlers.h"
#include "TuffaMultiplayer.h"

// The first registration of a name wins, and case is ignored: after "BackPageHandler", an entry
// "backpagehandler" is dropped without notice. Null names and null functions are refused here, so
// FindEntry can compare every stored name and a found function can be called.
template <class Map, class Create>
static void AddEntry(Map& Entries, const char* Name, Create Make)
{
    if (!Name || !Make)
        return;
    for (const auto& Entry : Entries)
        if (appStricmp(Entry.first, Name) == 0)
            return;
    // New entries go to the end, so the table keeps the order of registration. Because of the
    // check above, that order does not affect what a lookup finds.
    Entries.emplace_back(Name, Make);
}

// The return type is read from the entry's second member, so one template serves both tables. The
// front() call inside decltype is never run, which makes an empty table fine. A null or unknown
// name gives null, and callers must test for it before calling.
template <class Map>
static auto FindEntry(const Map& Entries, const char* Name) -> decltype(Entries.front().second)
{
    if (Name)
        for (const auto& Entry : Entries)
            if (appStricmp(Entry.first, Name) == 0)
                return Entry.second;
    return nullptr;
}

// The tables hold names and creation functions, not handlers. Clearing them leaves the handlers
// already pushed on pages and focusables alone, so a table can be dropped once the pages are set
// up.
TuffaHandler::~TuffaHandler()
{
    m_factoryEventMap.clear();
    m_factoryPageMap.clear();
}

// The handler classes are registered here as each one is built; a name the
// table does not have makes nothing, which the ini loader skips quietly.
void TuffaHandler::RegisterHandlers()
{
    // The RegisterHandler overload follows from what CreateObject returns: these classes make
    // event handlers and go to m_factoryEventMap. The string is what the ini and
    // PushHandlerOnElementType use, so changing it cuts off every line that names it, while
    // renaming the class alone does not.
    RegisterHandler("ListboxKeyboardEventHandler", &ListboxKeyboardEventHandler::CreateObject);
    RegisterHandler("DeleteKeyboardEventHandler", &DeleteKeyboardEventHandler::CreateObject);
    RegisterHandler("ValidKeyboardEventHandler", &ValidKeyboardEventHandler::CreateObject);
    RegisterHandler("SwitchKeyboardEventHandler", &SwitchKeyboardEventHandler::CreateObject);
    RegisterHandler("ListboxProfileEventHandler", &ListboxProfileEventHandler::CreateObject);
    RegisterHandler("ValidateProfileEventHandler", &ValidateProfileEventHandler::CreateObject);
    RegisterHandler("ChaptersEventHandler", &ChaptersEventHandler::CreateObject);
    RegisterHandler("MsgBoxEventHandler", &MsgBoxEventHandler::CreateObject);
    RegisterHandler("NewGameEventHandler", &NewGameEventHandler::CreateObject);
    RegisterHandler("LoadSavedGameEventHandler", &LoadSavedGameEventHandler::CreateObject);
    RegisterHandler("LoadGameEventHandler", &LoadGameEventHandler::CreateObject);
    RegisterHandler("PauseQuitEventHandler", &PauseQuitEventHandler::CreateObject);
    RegisterHandler("RestartLevelEventHandler", &RestartLevelEventHandler::CreateObject);
    RegisterHandler("ReloadCheckpointEventHandler", &ReloadCheckpointEventHandler::CreateObject);
    RegisterHandler("MultiPauseScoreboardEventHandler", &MultiPauseScoreboardEventHandler::CreateObject);
    RegisterHandler("OGSwitchSelectedEventHandler", &OGSwitchSelectedEventHandler::CreateObject);
    // The OG and IG names are separate entries for separate classes. The lookup compares whole
    // names, so neither stands in for the other.
    RegisterHandler("IGSwitchSelectedEventHandler", &IGSwitchSelectedEventHandler::CreateObject);
    RegisterHandler("OGControlsAimSensibilityEventHandler", &OGControlsAimSensibilityEventHandler::CreateObject);
    RegisterHandler("IGControlsAimSensibilityEventHandler", &IGControlsAimSensibilityEventHandler::CreateObject);
    RegisterHandler("VideoLuminosityEventHandler", &VideoLuminosityEventHandler::CreateObject);
    RegisterHandler("SoundVolumeEventHandler", &SoundVolumeEventHandler::CreateObject);
    RegisterHandler("SoundMonoEventHandler", &SoundMonoEventHandler::CreateObject);
    RegisterHandler("SoundStereoEventHandler", &SoundStereoEventHandler::CreateObject);
    // InitPages asks for this name in code, for the buttons of the menu pages, and not only
    // through ini lines. Without the entry, CreateEventHandler gives null and those buttons get no
    // such handler.
    RegisterHandler("SoundEventHandler", &SoundEventHandler::CreateObject);
    // Also asked for by name in InitPages, for the buttons on the pages of the "Pause" package.
    RegisterHandler("SoundInGameEventHandler", &SoundInGameEventHandler::CreateObject);
    RegisterHandler("MPConfigNbPlayersEventHandler", &MPConfigNbPlayersEventHandler::CreateObject);
    // The class is MPConfigMapChoiceEventHandler; names compare without case.
    RegisterHandler("MPConfigMapchoiceEventHandler", &MPConfigMapChoiceEventHandler::CreateObject);
    RegisterHandler("MPConfigTimeLimitEventHandler", &MPConfigTimeLimitEventHandler::CreateObject);
    RegisterHandler("MPConfigScoreLimitEventHandler", &MPConfigScoreLimitEventHandler::CreateObject);
    RegisterHandler("MPConfigViewportTypeEventHandler", &MPConfigViewportTypeEventHandler::CreateObject);
    RegisterHandler("MPConfigValidEventHandler", &MPConfigValidEventHandler::CreateObject);
    RegisterHandler("MPConfigBackToMainEventHandler", &MPConfigBackToMainEventHandler::CreateObject);
    RegisterHandler("MPConfigSwitchEventHandler", &MPConfigSwitchEventHandler::CreateObject);
    // The final 1 is part of the name: an ini line that leaves it out matches nothing.
    RegisterHandler("MPTimeScoreSwitchEventHandler1", &MPTimeScoreSwitchEventHandler1::CreateObject);
    RegisterHandler("MPLockSwitchEventHandler", &MPLockSwitchEventHandler::CreateObject);
    RegisterHandler("MPTeamOrSkinPageEventHandler", &MPTeamOrSkinPageEventHandler::CreateObject);
    RegisterHandler("MPConfigTeamChoiceEventHandler", &MPConfigTeamChoiceEventHandler::CreateObject);
    RegisterHandler("MPConfigSkinChoiceEventHandler", &MPConfigSkinChoiceEventHandler::CreateObject);
    RegisterHandler("MPBonusChoiceEventHandler", &MPBonusChoiceEventHandler::CreateObject);
    RegisterHandler("SwitchToOneViewportEventHandler", &SwitchToOneViewportEventHandler::CreateObject);
    RegisterHandler("SwitchToFourViewportsEventHandler", &SwitchToFourViewportsEventHandler::CreateObject);
    RegisterHandler("SwitchToTwoHorizViewportEventHandler", &SwitchToTwoHorizViewportEventHandler::CreateObject);
    RegisterHandler("SwitchToTwoVertViewportsEventHandler", &SwitchToTwoVertViewportsEventHandler::CreateObject);

    // From here on CreateObject makes page handlers, so the entries go to m_factoryPageMap. The
    // two tables are searched separately: "BackPageHandler" works in a HANDLER line, but in an
    // EVENT line it finds nothing and no handler is pushed.
    RegisterHandler("ProfilePageHandler", &ProfilePageHandler::CreateObject);
    RegisterHandler("VirtualKeyboardPageHandler", &VirtualKeyboardPageHandler::CreateObject);
    RegisterHandler("ActPageHandler", &ActPageHandler::CreateObject);
    RegisterHandler("ChaptersMainPageHandler", &ChaptersMainPageHandler::CreateObject);
    RegisterHandler("ChaptersPageHandler", &ChaptersPageHandler::CreateObject);
    RegisterHandler("HeadPiecePageHandler", &HeadPiecePageHandler::CreateObject);
    RegisterHandler("BackPageHandler", &BackPageHandler::CreateObject);
    RegisterHandler("WithAnimTransitionBackPageHandler", &WithAnimTransitionBackPageHandler::CreateObject);
    RegisterHandler("LoadGamePageHandler", &LoadGamePageHandler::CreateObject);
    RegisterHandler("NewGamePageHandler", &NewGamePageHandler::CreateObject);
    RegisterHandler("StartPageHandler", &StartPageHandler::CreateObject);
    RegisterHandler("CreditsPageHandler", &CreditsPageHandler::CreateObject);
    RegisterHandler("TutorialPageHandler", &TutorialPageHandler::CreateObject);
    RegisterHandler("StatisticPageHandler", &StatisticPageHandler::CreateObject);
    RegisterHandler("MultiStatisticPageHandler", &MultiStatisticPageHandler::CreateObject);
    RegisterHandler("MultiRevengePageHandler", &MultiRevengePageHandler::CreateObject);
    // MsgBoxEventHandler is a different entry in the other table; the kind of ini line decides
    // which table is searched.
    RegisterHandler("MsgBoxPageHandler", &MsgBoxPageHandler::CreateObject);
    RegisterHandler("ButtonDragPageHandler", &ButtonDragPageHandler::CreateObject);
    RegisterHandler("AreaDropPageHandler", &AreaDropPageHandler::CreateObject);
    RegisterHandler("OptionsPageHandler", &OptionsPageHandler::CreateObject);
    RegisterHandler("OGOptionsVibrationsPageHandler", &OGOptionsVibrationsPageHandler::CreateObject);
    RegisterHandler("OGOptionsWiimoteSpeakerPageHandler", &OGOptionsWiimoteSpeakerPageHandler::CreateObject);
    RegisterHandler("OGOptionsSubtitlePageHandler", &OGOptionsSubtitlePageHandler::CreateObject);
    RegisterHandler("OGOptionsSwordMovePageHandler", &OGOptionsSwordMovePageHandler::CreateObject);
    RegisterHandler("OGOptionsFireSystemPageHandler", &OGOptionsFireSystemPageHandler::CreateObject);
    RegisterHandler("OGOptionsLockSystemPageHandler", &OGOptionsLockSystemPageHandler::CreateObject);
    RegisterHandler("OGOptionsAimSensibilityPageHandler", &OGOptionsAimSensibilityPageHandler::CreateObject);
    RegisterHandler("IGOptionsVibrationsPageHandler", &IGOptionsVibrationsPageHandler::CreateObject);
    RegisterHandler("IGOptionsSubtitlePageHandler", &IGOptionsSubtitlePageHandler::CreateObject);
    RegisterHandler("IGOptionsSwordMovePageHandler", &IGOptionsSwordMovePageHandler::CreateObject);
    RegisterHandler("IGOptionsFireSystemPageHandler", &IGOptionsFireSystemPageHandler::CreateObject);
    RegisterHandler("IGOptionsLockSystemPageHandler", &IGOptionsLockSystemPageHandler::CreateObject);
    RegisterHandler("IGOptionsAimSensibilityPageHandler", &IGOptionsAimSensibilityPageHandler::CreateObject);
    RegisterHandler("ControlsPageHandler", &ControlsPageHandler::CreateObject);
    RegisterHandler("SoundPageHandler", &SoundPageHandler::CreateObject);
    RegisterHandler("MultiPauseStatisticPageHandler", &MultiPauseStatisticPageHandler::CreateObject);
    RegisterHandler("MultiplayerConfigPageHandler", &MultiplayerConfigPageHandler::CreateObject);
    RegisterHandler("MultiplayerCountPageHandler", &MultiplayerCountPageHandler::CreateObject);
    RegisterHandler("MultiplayerProfilePageHandler", &MultiplayerProfilePageHandler::CreateObject);
    RegisterHandler("MultiplayerTeamPageHandler", &MultiplayerTeamPageHandler::CreateObject);
    RegisterHandler("MultiplayerSkinPageHandler", &MultiplayerSkinPageHandler::CreateObject);
    RegisterHandler("MultiplayerBonusPageHandler", &MultiplayerBonusPageHandler::CreateObject);
    RegisterHandler("MultiplayerWaitPageHandler", &MultiplayerWaitPageHandler::CreateObject);
    // The option pages' two bases serve pages of their own too.
    RegisterHandler("OnOffFocusablePageHandler",
                    +[]() -> tuffa::PageHandler* { return CreateTuffaHandlerObject<OnOffFocusablePageHandler>(); });
    // The plus sign turns the lambda into a plain function pointer. Its written return type, the
    // base PageHandler pointer, is what picks the page overload; without it the lambda would
    // return whatever type the template gives.
    RegisterHandler("OnOffCheckablePageHandler",
                    +[]() -> tuffa::PageHandler* { return CreateTuffaHandlerObject<OnOffCheckablePageHandler>(); });
}

// Null or repeated names are dropped in AddEntry without a report, so a caller is not told whether
// its entry was taken.
void TuffaHandler::RegisterHandler(const char* Name, FEventCreate Create)
{
    AddEntry(m_factoryEventMap, Name, Create);
}

// Kept apart from the event table, so one name could stand in both without a clash.
void TuffaHandler::RegisterHandler(const char* Name, FPageCreate Create)
{
    AddEntry(m_factoryPageMap, Name, Create);
}

// Makes a new object on each call. The raw pointer belongs to the caller, which must hand it to a
// RefPtr as PushEventHandler does, or release it. Null means that the name is not in the event
// table.
EventHandlerOmbrix* TuffaHandler::CreateEventHandler(const char* EventClassName) const
{
    const FEventCreate Create = FindEntry(m_factoryEventMap, EventClassName);
    return Create ? Create() : nullptr;
}

// The same contract as CreateEventHandler, but it searches the page table only and returns the
// library's base type.
tuffa::PageHandler* TuffaHandler::CreatePageHandler(const char* Name) const
{
    const FPageCreate Create = FindEntry(m_factoryPageMap, Name);
    return Create ? Create() : nullptr;
}

// True only when a handler was made and pushed. Callers in the ini loader ignore the result, so a
// misspelt name in the ini leaves the element without that handler and does not stop the loading.
bool TuffaHandler::PushEventHandler(const char* Name, tuffa::Focusable* Foc, tuffa::Page* Page) const
{
    // Tested before anything is created, so no handler is made that nothing would own.
    if (!Foc)
        return false;
    EventHandlerOmbrix* const Handler = CreateEventHandler(Name);
    if (!Handler)
        return false;
    // The page is set before the push, so the handler already knows it when the focusable takes it
    // over. Page is stored as given and may be null.
    Handler->m_page = Page;
    // From here the reference-counted pointer looks after the handler's lifetime; nothing may
    // delete the raw pointer.
    Foc->PushEventHandler(tuffa::RefPtr<tuffa::EventHandler>(Handler));
    return true;
}

// No page is stored in the handler, unlike in PushEventHandler: PageOmbrix passes itself to
// OnTick, OnPreDraw and OnPostDraw on each call.
bool TuffaHandler::PushPageHandler(const char* Name, tuffa::Page* Page) const
{
    if (!Page)
        return false;
    // Created only once the page is known to exist, for the same ownership reason as above.
    tuffa::PageHandler* const Handler = CreatePageHandler(Name);
    if (!Handler)
        return false;
    // Handlers add up: pushing the same name twice gives the page two separate objects.
    Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(Handler));
    return true;
}
