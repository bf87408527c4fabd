/*=============================================================================
    TuffaUISubsystem.cpp: the engine's UI subsystem: start-up and shut-down,
    loading a menu set, the per-frame tick and draw, split-screen ratios, and
    the HUD and the objects the engine and the HUD natives ask for.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

// Connects the tuffa menu engine to the game's UI subsystem interface. Init creates the
// singletons, Load swaps in the menu set that fits a map, Tick and Draw run it, and Destroy takes
// it all down. Nearly everything goes through m_pEngine, which points to the same object as
// tuffa::Engine::ms_singleton, so methods test it before use or rely on a caller that did. Load
// starts with Unload and then follows a fixed order: packages, page lists, page initialisation,
// pushes, sound. The ratio flags kept for each viewport are shared with the pause code and decide
// how Draw scales a split-screen menu.
IMPLEMENT_CLASS(UTuffaUISubsystem)

// Large UI textures placed in the Fast block during the current menu set.
INT numberOfTuffaTexture256InFast = 0;

UTuffaUISubsystem::UTuffaUISubsystem()
{
}

UBOOL UTuffaUISubsystem::Init()
{
    // The factory's result must really be an EngineOmbrix: m_pEngine is taken from this pointer by
    // a static_cast, which checks nothing at run time.
    tuffa::Engine::ms_singleton = EngineFactoryOmbrix::MakeEngine();
    TuffaIniLoader::ms_singleton = new TuffaIniLoader();
    ProfileManager::ms_singleton = new ProfileManager();
    ProfileManager::ms_singleton->RemoveAll();
    TuffaMsgBoxManager::ms_singleton = new TuffaMsgBoxManager();
    m_pEngine = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
        m_mousePointX[i] = m_mousePointY[i] = 0.f;
    return 1;
}

void UTuffaUISubsystem::Serialize(FArchive& Ar)
{
    UUserInterfaceSubsystem::Serialize(Ar);
    // Loading and saving archives stop here, so the references below are reported only to other
    // archives, such as the collector's. Nothing of the menu engine is written to a package.
    if (Ar.IsLoading() || Ar.IsSaving())
        return;
    // A collection during play must not free what the next frame draws.
    TextureOmbrix::SerializeMaterials(Ar);
    // The sound set is held by the menu engine, so it is reported from here; m_pEngine is null
    // before Init and after Destroy.
    if (m_pEngine)
        Ar << m_pEngine->m_pSoundSet;
}

void UTuffaUISubsystem::Destroy()
{
    UUserInterfaceSubsystem::Destroy();
    // Has to run while m_pEngine and the message box manager still exist, because popping pages,
    // unloading packages and ending the pause all go through them.
    Unload(true);
    // The HUD, tutorial and scoreboard objects are the subsystem's to free.
    ClearViewportObjects();
    if (m_pEngine)
    {
        delete m_pEngine->m_pTutorial;
        m_pEngine->m_pTutorial = nullptr;
    }
    // The member is cleared before the destructor runs, so a call that comes back into a method
    // testing m_pEngine finds null and leaves early.
    EngineOmbrix* const Host = m_pEngine;
    m_pEngine = nullptr;
    if (Host)
    {
        // Destructor and release are separate steps because the memory goes back through
        // tuffa::Free and not through a delete expression.
        Host->~EngineOmbrix();
        tuffa::Free(Host);
    }
    tuffa::Engine::ms_singleton = nullptr;
    delete TuffaMsgBoxManager::ms_singleton;
    TuffaMsgBoxManager::ms_singleton = nullptr;
    delete TuffaIniLoader::ms_singleton;
    TuffaIniLoader::ms_singleton = nullptr;
    delete ProfileManager::ms_singleton;
    ProfileManager::ms_singleton = nullptr;
    m_visible = m_active = 1;
}

void UTuffaUISubsystem::SetUGameEngine(UEngine* InEngine)
{
    if (m_pEngine)
        m_pEngine->m_pUGameEngine = Cast<UGameEngine>(InEngine);
}

// ----------------------------------------------------------------------------
// Loading a menu set.
// ----------------------------------------------------------------------------
void UTuffaUISubsystem::ClearViewportObjects()
{
    for (INT i = 0; m_pEngine && i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        delete m_pEngine->m_pHUD[i];
        m_pEngine->m_pHUD[i] = nullptr;
        // The viewport is only forgotten, not deleted: unlike the HUD and the scoreboard, it is
        // not owned here.
        m_pEngine->m_pUViewport[i] = nullptr;
        delete m_pEngine->m_pScoreboard[i];
        m_pEngine->m_pScoreboard[i] = nullptr;
        m_bViewportUsingRatio[i] = m_bViewportSavedRatio[i] = 0;
    }
}

// The ini's name of a menu set; the mode change comes with it.
static const char* MenuSetName(EngineOmbrix& Host)
{
    switch (Host.m_eCurrentMenuType)
    {
    case eMain: Host.m_eViewportMode = SingleViewport; return "MAIN";
    case eInGame: Host.m_eViewportMode = SingleViewport; return "INGAME";
    case eInGameMP:
        if (Host.m_eViewportMode == VerticDoubleViewport)
            return "INGAMEMPVERT";
        if (Host.m_eViewportMode == HorizDoubleViewport)
            return "INGAMEMPHORIZ";
        // Multiplayer has no single-view layout here: a mode of SingleViewport becomes
        // QuadViewport and shares the INGAMEMP section.
        if (Host.m_eViewportMode == SingleViewport)
            Host.m_eViewportMode = QuadViewport;
        return "INGAMEMP";
    case eCredits: return "CREDITS";
    case eInGameDemo: return "INGAMEDEMO";
    case eInGameTuto: return "INGAMETUTO";
    case eLinearize: return "LINEARIZE";
    default: return "";
    }
}

void UTuffaUISubsystem::Load(const FString& MapName, const FString& Options)
{
    // The old set goes first, since Unload reads m_eCurrentMenuType and m_menuPackages, both of
    // which are replaced below. This and the level options happen even when there is no engine.
    Unload(true);
    tuffa::TellLevelOptions(MapName, Options);
    numberOfTuffaTexture256InFast = 0;
    if (!m_pEngine)
        return;
    ClearViewportObjects();
    // Comes before MenuSetName on purpose of order: ResetRatio can turn SingleViewport into
    // QuadViewport, and MenuSetName then puts SingleViewport back for the main and in-game sets.
    ResetRatio();
    delete m_pEngine->m_pTutorial;
    m_pEngine->m_pTutorial = nullptr;

    m_pEngine->m_eCurrentMenuType = EngineOmbrix::GetMenuToLoad(MapName);
    const char* const Name = MenuSetName(*m_pEngine);
    TuffaIniLoader* const Ini = TuffaIniLoader::ms_singleton;
    // Fills m_menuPackages, which the page lookups, the cursor set-up and InitPages below all
    // read, and which Unload later walks to release the packages.
    Ini->LoadPackages(IniFile, Name, m_menuPackages);
    TuffaMsgBoxManager::ms_singleton->Init(m_pEngine->GetPackage("Common"));
    FTuffaPageList Pages, TutorialPages;
    Ini->GetPagesToPush(IniFile, Name, TuffaIniLoader::pageKey, m_menuPackages, Pages);
    Ini->GetPagesToPush(IniFile, Name, TuffaIniLoader::TutorialKey, m_menuPackages, TutorialPages);
    // Pages are initialised before any of them is pushed, so a page on a stack has already had its
    // Init.
    InitPages(IniFile);
    PushMenuPages(Pages, Options);
    PushTutorialPages(TutorialPages);
    // One ini value sets both flags: a set that is not visible is not ticked and takes no input
    // either.
    m_visible = m_active = Ini->GetVisible(IniFile, Name);
    GLog->Logf("User interface for map %s: menu set %s, %i packages, %i pages", *MapName, Name,
               (INT)m_menuPackages.size(), (INT)(Pages.size() + TutorialPages.size()));

    if (m_pEngine->m_eCurrentMenuType == eMain || m_pEngine->m_eCurrentMenuType == eCredits)
        m_pEngine->SoundInit(FString("Menu_Main"));
    else if (m_pEngine->IsInGame())
        m_pEngine->SoundInit(FString("Menu_Ingame"));
}

void UTuffaUISubsystem::InitPages(const char* Ini)
{
    TuffaIniLoader::ms_singleton->GetAndPushCursor(Ini, m_menuPackages);
    TuffaIniLoader::ms_singleton->InitPages(Ini, m_menuPackages);
    // Packages hold areas of several kinds. The exact type test is what makes the cast to
    // PageOmbrix valid, so it must stay in front of it.
    for (tuffa::Package* Package : m_menuPackages)
        for (tuffa::Area* Area : Package->m_areas)
            if (Area->IsExactType(tuffa::AreaType::PAGE))
                static_cast<PageOmbrix*>(Area)->Init();
}

// In game the list's last page is viewport 0's, the one before it viewport 1's, and so on.
void UTuffaUISubsystem::PushMenuPages(const FTuffaPageList& Pages, const FString& Options)
{
    EngineOmbrix& Host = *m_pEngine;
    ULevel* const Level = Host.m_pUGameEngine ? Host.m_pUGameEngine->GLevel : nullptr;
    INT Viewport = 0;
    // Tests i and then decrements it, so the unsigned index runs from size - 1 to 0 and an empty
    // list is skipped without wrapping.
    for (size_t i = Pages.size(); i-- > 0;)
    {
        tuffa::Page* const Page = Pages[i].second;
        if (!Host.IsInGame())
        {
            Host.PushPage(Page, 0, true, 0);
            continue;
        }
        // One page per viewport: a fifth entry has no stack to go on.
        if (Viewport >= EngineOmbrix::MAX_VIEWPORTS)
            break;
        Host.PushPage(Page, Viewport, false, 0);
        const bool bSingle = Host.m_eCurrentMenuType != eInGameMP;
        HUDImplementation* const HUD = bSingle ? new HUDImplementation() : new HUDMulti();
        if (!bSingle)
            Host.m_pScoreboard[Viewport] = new MultiScoreboard(&Host, this, Viewport);
        Page->PopMouseCursor();
        // Page and package are set before Init, which receives only the level as an argument.
        HUD->m_pPage = Page;
        HUD->m_pPackage = Pages[i].first;
        Host.m_pHUD[Viewport] = HUD;
        // The answer is only logged; the HUD stays in its slot even when Init returns false.
        const bool bReady = HUD->Init(Level);
        GLog->Logf("HUD of viewport %i: Init answered %s", Viewport, bReady ? "true" : "false");
        Viewport++;
    }
    if (Host.m_eCurrentMenuType != eMain)
        return;
    // The first match wins: return from pause, then GotoMain, then GotoChapters, then return from
    // a parameter change. InStr gives -1 when the text is absent, so a match at position 0 counts
    // too.
    if (Host.m_bReturnFromPause)
    {
        Host.BranchToMainPage();
        Host.m_bReturnFromPause = false;
    }
    else if (Options.InStr("GotoMain") >= 0)
        Host.BranchToMainPage();
    else if (Options.InStr("GotoChapters") >= 0)
        Host.BranchToChapterPage();
    else if (Host.m_bReturnFromChangeParameter)
    {
        Host.BranchToConfigPage();
        Host.m_bReturnFromChangeParameter = false;
    }
}

// Tutorial pages share stack 0 with the HUD page pushed before them. There is one tutorial object,
// so each pass deletes the previous one: with two entries both pages are pushed, but m_pTutorial
// ends up on the first entry of the list.
void UTuffaUISubsystem::PushTutorialPages(const FTuffaPageList& Pages)
{
    EngineOmbrix& Host = *m_pEngine;
    for (size_t i = Pages.size(); i-- > 0;)
    {
        tuffa::Page* const Page = Pages[i].second;
        Host.PushPage(Page, 0, false, 0);
        delete Host.m_pTutorial;
        Host.m_pTutorial = new HUDTutorial();
        Page->PopMouseCursor();
        Host.m_pTutorial->m_pPage = Page;
        Host.m_pTutorial->m_pPackage = Pages[i].first;
        Host.m_pTutorial->Init();
    }
}

void UTuffaUISubsystem::Unload(bool bUnpauseGame)
{
    for (BYTE& Flag : m_bViewportUsingRatio)
        Flag = 0;
    ResetRatio();
    if (m_pEngine && m_pEngine->m_eCurrentMenuType == eMain)
        m_pEngine->SoundDesinit();
    // Teardown runs in stages: pages are disabled, then popped, and only then are their packages
    // unloaded. Unloading earlier would leave stacks pointing at pages whose package is gone.
    for (size_t i = m_menuPackages.size(); i-- > 0;)
        for (tuffa::Area* Area : m_menuPackages[i]->m_areas)
            if (Area->IsExactType(tuffa::AreaType::PAGE))
                static_cast<PageOmbrix*>(Area)->SetEnabled(false);
    PopAllPages();
    for (size_t i = m_menuPackages.size(); m_pEngine && i-- > 0;)
        m_pEngine->UnloadPackage(m_menuPackages[i]);
    m_menuPackages.clear();
    if (m_pEngine && m_pEngine->m_bGamePaused && bUnpauseGame)
        m_pEngine->PauseGame(false, nullptr, true);
    if (TuffaMsgBoxManager::ms_singleton)
        TuffaMsgBoxManager::ms_singleton->Desinit();
    if (RenderOmbrix* const Render = RenderOmbrix::S())
        Render->Desinit();
}

void UTuffaUISubsystem::PopAllPages()
{
    // Each stack is emptied until its page count reaches 0, so the loop relies on PopPage removing
    // one page per call.
    for (INT i = 0; m_pEngine && i < EngineOmbrix::MAX_VIEWPORTS; i++)
        while (m_pEngine->GetStack(i)->GetNbPages())
            m_pEngine->PopPage(i, false, 0);
}

// ----------------------------------------------------------------------------
// Every frame.
// ----------------------------------------------------------------------------
void UTuffaUISubsystem::Tick(FLOAT Milliseconds)
{
    if (!m_active || !m_pEngine)
        return;
    UClient* const Client = m_pEngine->m_pUGameEngine ? m_pEngine->m_pUGameEngine->Client : nullptr;
    if (m_pEngine->m_eCurrentMenuType == eMain && Client)
        for (INT i = 0; i < Client->Viewports.Num(); i++)
            if (Client->Viewports(i) && Client->Viewports(i)->Canvas)
                Client->Viewports(i)->Canvas->bRenderLevel = 0;
    // A long frame advances the menus by one 30 Hz step at most.
    const FLOAT Step = Milliseconds < 33.3f ? Milliseconds : 33.3f;
    const unsigned StepMs = Step > 0.f ? (unsigned)Step : 0u;
    for (INT i = 0; i < m_pEngine->GetViewportCount(); i++)
        m_pEngine->GetStack(i)->Tick(StepMs);
    m_pEngine->Update();
    // This frame's pages are drawn: the next draw lists the texts of the next one.
    if (RenderOmbrix* const Render = RenderOmbrix::S())
        Render->StartTextFrame();
}

// Returns 0 only when the set is hidden. A missing engine or an unlisted menu type still returns 1
// with nothing drawn.
UBOOL UTuffaUISubsystem::Draw(UViewport* Viewport)
{
    if (!m_visible)
        return 0;
    if (!m_pEngine)
        return 1;
    switch (m_pEngine->m_eCurrentMenuType)
    {
    case eMain:
    case eCredits:
        // The pause is requested from the draw, and the flag test keeps it from being repeated on
        // frames where the game is already paused.
        if (!m_pEngine->m_bGamePaused)
        {
            m_pEngine->PauseGame(true, nullptr, true);
            // The menu's own sounds keep playing under the pause.
            if (UAudioSubsystem* const Audio = m_pEngine->GetAudio())
                Audio->ResumeSound(FString("All"));
        }
        m_pEngine->DrawMenu(Viewport);
        break;
    case eInGameMP:
    {
        // The render ratios are shared by all viewports, so they are chosen again before each
        // viewport's menu is drawn; otherwise one player's setting would carry over to the next.
        // An unknown viewport gets the full ratio.
        const INT Index = m_pEngine->GetViewportIndex(Viewport);
        if (Index >= 0 && m_bViewportUsingRatio[Index])
            SetRatio();
        else
            ResetRatio();
        m_pEngine->DrawMenu(Viewport);
        break;
    }
    case eInGame: case eInGameDemo: case eInGameTuto:
        m_pEngine->DrawMenu(Viewport);
        break;
    default:
        break;
    }
    return 1;
}

// ----------------------------------------------------------------------------
// Split-screen ratios.
// ----------------------------------------------------------------------------
void UTuffaUISubsystem::SetRatio()
{
    RenderOmbrix* const Render = RenderOmbrix::S();
    if (!m_pEngine || !Render)
        return;
    const viewportMode Mode = m_pEngine->m_MultiParams.m_eViewportMode;
    Render->m_fRatioX = Mode == HorizDoubleViewport ? 0.5f : 1.0f;
    Render->m_fRatioY = Mode == VerticDoubleViewport ? 0.5f : 1.0f;
}

// Not a pure reset of the two factors: it also moves SingleViewport to QuadViewport. With no
// engine or no renderer, neither changes.
void UTuffaUISubsystem::ResetRatio()
{
    RenderOmbrix* const Render = RenderOmbrix::S();
    if (!m_pEngine || !Render)
        return;
    Render->m_fRatioX = Render->m_fRatioY = 1.0f;
    if (m_pEngine->m_eViewportMode == SingleViewport)
        m_pEngine->m_eViewportMode = QuadViewport;
}

// Undoes what TogglePause saved. The saved flag is used up, so a second call without a new save
// switches the ratio off.
void UTuffaUISubsystem::RestoreRatio(INT ViewportIndex)
{
    if (ViewportIndex < 0 || ViewportIndex >= EngineOmbrix::MAX_VIEWPORTS)
        return;
    m_bViewportUsingRatio[ViewportIndex] = m_bViewportSavedRatio[ViewportIndex];
    m_bViewportSavedRatio[ViewportIndex] = 0;
}

void UTuffaUISubsystem::UseRatio(INT ViewportIndex, bool bFlag)
{
    if (ViewportIndex >= 0 && ViewportIndex < EngineOmbrix::MAX_VIEWPORTS)
        m_bViewportUsingRatio[ViewportIndex] = bFlag;
}

// ----------------------------------------------------------------------------
// What the engine and the HUD natives ask for.
// ----------------------------------------------------------------------------
UHUDInterfaceSubsystem* UTuffaUISubsystem::GetHUD(INT ViewportIndex)
{
    return m_pEngine && ViewportIndex >= 0 && ViewportIndex < EngineOmbrix::MAX_VIEWPORTS
               ? m_pEngine->m_pHUD[ViewportIndex] : nullptr;
}

UHUDTutorialSubsystem* UTuffaUISubsystem::GetTutorial()
{
    return m_pEngine ? m_pEngine->m_pTutorial : nullptr;
}

UHUDScoreboardSubsystem* UTuffaUISubsystem::GetScoreboard(INT ViewportIndex)
{
    return m_pEngine && ViewportIndex >= 0 && ViewportIndex < EngineOmbrix::MAX_VIEWPORTS
               ? m_pEngine->m_pScoreboard[ViewportIndex] : nullptr;
}

void UTuffaUISubsystem::DisplayCheckPoint(INT Viewport)
{
    if (UHUDInterfaceSubsystem* const HUD = GetHUD(Viewport))
        HUD->DisplayCheckPoint();
}

void UTuffaUISubsystem::UpdateOptionsFromMenu()
{
    for (INT i = 0; m_pEngine && i < m_pEngine->GetViewportCount(); i++)
        m_pEngine->m_OptionParams[i].DoDataExchange(0);
}

void UTuffaUISubsystem::SetTeamVictory(INT Team)
{
    if (m_pEngine)
        m_pEngine->m_StatParams[0].SetTeamVictory(Team);
}

void UTuffaUISubsystem::StartQuitPage(bool bText, FString* Text)
{
    if (!m_pEngine || !m_pEngine->IsInGame())
        return;
    // Set before the page is opened, so that the next multiplayer draw of viewport 0 already
    // applies the split-screen ratio.
    if (m_pEngine->m_eCurrentMenuType == eInGameMP)
        m_bViewportUsingRatio[0] = 1;
    m_pEngine->OverGame(bText, Text);
}

void UTuffaUISubsystem::TravelFailed(const FString& Map)
{
    TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
    if (!m_pEngine || !Boxes)
        return;
    Boxes->DoMessageBox(MsgBoxOk, MsgBoxActionDiscCouldNotBeRead);
    TuffaMsgBox* const Box = Boxes->GetTopMsgBox();
    // The top box is checked before its text is changed, so that the map name is not written into
    // a different message that happens to be on top.
    if (Box && Box->m_eAction == MsgBoxActionDiscCouldNotBeRead)
        Box->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("<X>"), tuffa::StringUtil::ToUnicode(*Map));
}

// Kinds 1 to 4 index the table as Kind - 1, and kind 5 picks one of two save-map messages by
// ExtraParam. Other kinds return before the game is paused. Kind 3 also shows a number: with
// ExtraParam 12, "<X>" in its text becomes "12".
void UTuffaUISubsystem::StartDialogBox(INT Kind, INT ExtraParam)
{
    static const eMessageBoxAction Actions[] = {
        MsgBoxActionCheckpointFlashCorrupted, MsgBoxActionCheckpointFileCorrupted,
        MsgBoxActionCheckpointFreeSpaceRequired, MsgBoxActionCheckpointFreeEntriesRequired,
    };
    TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
    if (Kind < 1 || Kind > 5 || !m_pEngine || !Boxes)
        return;
    const eMessageBoxAction Action = Kind == 5 ? (ExtraParam == 1 ? MsgBoxActionSaveMapFlashCorrupted
                                                                   : MsgBoxActionSaveMapFileCorrupted)
                                               : Actions[Kind - 1];
    m_pEngine->PauseGame(true, nullptr, false);
    // ProcessKey tests this flag before TogglePause, so the pause key cannot resume the game
    // behind the box.
    m_pEngine->m_bCanPauseByInput = false;
    Boxes->DoMessageBox(MsgBoxOk, Action);
    if (Kind != 3)
        return;
    if (TuffaMsgBox* const Box = Boxes->GetTopMsgBox())
        Box->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("<X>"),
                                 tuffa::StringUtil::ToUnicode(*FString::Printf("%d", ExtraParam)));
}
