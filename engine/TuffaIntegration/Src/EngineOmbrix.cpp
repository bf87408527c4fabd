/*=============================================================================
    EngineOmbrix.cpp: the host engine's life: making and deleting the UI
    engine's singletons, loading and unloading packages, the menu set of a
    map, and the page stacks of the split-screen viewports.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

// Builds the UI engine's global factories and services, loads and unloads packages of pages, and
// keeps a page stack for each split-screen viewport. Pages are found by name in the loaded
// packages, so a package has to be in the bank before its pages can be pushed. PushPage and
// PopPage change a stack, and DrawMenu draws the stack of the viewport it is given. The Branch
// methods write the next page into the top page of stack 0 and then call PushButtonPage, which
// asks that page what to push.
template <class T>
static void DeleteSingletonOf()
{
    // Deleting null does nothing, so a singleton that was not made needs no test. Clearing the
    // pointer keeps a second call from deleting the same object again.
    delete T::ms_singleton;
    T::ms_singleton = nullptr;
}

EngineOmbrix* EngineFactoryOmbrix::MakeEngine()
{
    // The object is built by placement new in memory from tuffa::Malloc, so its release has to
    // match that allocator. When the allocation fails no constructor runs and the caller gets
    // null.
    void* const Memory = tuffa::Malloc(sizeof(EngineOmbrix), nullptr);
    return Memory ? new (Memory) EngineOmbrix() : nullptr;
}

EngineOmbrix::EngineOmbrix()
{
    tuffa::Factory::CreateSingleton(new tuffa::PackageFactory(), new AreaFactoryOmbrix(), new tuffa::ElementFactory(),
                                    new tuffa::KeyframeFactory(), new tuffa::StateFactory(), new WidgetFactoryOmbrix(),
                                    new VisitorFactoryOmbrix(), new ActionFactoryOmbrix(), new SerializerFactoryOmbrix(),
                                    new tuffa::TextCommandFactory(), new tuffa::StringFactory(),
                                    new tuffa::LoadingPostProcessFactory());
    tuffa::Interpolator::ms_singleton = new tuffa::Interpolator();
    tuffa::FileFactory::ms_singleton = new FileFactoryOmbrix();
    tuffa::FontServer::CreateSingleton(new FontFactoryOmbrix());
    tuffa::MatrixStack::ms_singleton = new MatrixStackOmbrix();
    tuffa::KeyMapper::ms_singleton = new KeyMapperOmbrix();
    tuffa::Render::ms_singleton = new RenderOmbrix();
    // Each viewport's option and stat parameters carry their own index, so code handed one of them
    // can tell which viewport it belongs to.
    for (INT i = 0; i < MAX_VIEWPORTS; i++)
    {
        m_OptionParams[i].m_iAssociatedWiewportIndex = i;
        m_StatParams[i].m_iAssociatedWiewportIndex = i;
    }
}

EngineOmbrix::~EngineOmbrix()
{
    // The packages go while the factories and fonts they were made with still exist.
    while (!m_packageBank.empty())
    {
        // UnloadPackage takes a reference to the pointer, so it gets a local copy and not the
        // bank's own slot. The loop relies on the unload removing the package from the bank.
        tuffa::Package* Package = m_packageBank.back();
        UnloadPackage(Package);
    }
    DeleteSingletonOf<tuffa::Interpolator>();
    DeleteSingletonOf<tuffa::FileFactory>();
    tuffa::FontServer::DeleteSingleton();
    tuffa::Factory::DeleteSingleton();
    DeleteSingletonOf<tuffa::MatrixStack>();
    DeleteSingletonOf<tuffa::KeyMapper>();
    DeleteSingletonOf<tuffa::Render>();
}

void EngineOmbrix::UnloadPackage(tuffa::Package*& Package)
{
    if (!Package)
        return;
    // The base clears its own stack; the other viewports' stacks must not keep its pages either.
    for (tuffa::PageStack& Stack : m_additionalStack)
        for (tuffa::Area* Area : Package->m_areas)
            if (Area->IsKindOf(tuffa::AreaType::PAGE))
                Stack.RemovePage(static_cast<tuffa::Page*>(Area));
    // This comes last because the loops above still read Package->m_areas and the pages it points
    // to.
    tuffa::Engine::UnloadPackage(Package);
}

eMenuType EngineOmbrix::GetMenuToLoad(const FString& Map)
{
    struct FMenuRow { const char* Map; eMenuType Type; };
    // Rows match on the whole name, not on a prefix, which is why K01Restaurant and K01RestaurantB
    // each need one. A new tutorial or multiplayer map needs its own row, or it falls through to
    // eInGame.
    static const FMenuRow Rows[] = {
        { "MenuOut", eMain }, { "Credits", eCredits },
        { "H1Dojo", eInGameTuto }, { "H2Bar", eInGameTuto }, { "H3Dojo", eInGameTuto }, { "H4Bar", eInGameTuto },
        { "K00TutoLook", eInGameTuto }, { "K01RestaurantB", eInGameTuto }, { "K01Restaurant", eInGameTuto },
        { "K02Escape", eInGameTuto }, { "K05TuningGarage", eInGameTuto }, { "K05TuningGaragePart1", eInGameTuto },
        { "K05TuningGaragePart2", eInGameTuto }, { "K06AerodromeB", eInGameTuto }, { "K06AerodromeC", eInGameTuto },
        { "K07TravelPrepa", eInGameTuto }, { "K09MeetYakuzas", eInGameTuto }, { "K16GeishaPleasuresB", eInGameTuto },
        { "K20MeetingFightB", eInGameTuto },
        { "KDemo", eInGameDemo },
        { "M01Multi", eInGameMP }, { "M02Multi", eInGameMP }, { "M03Multi", eInGameMP }, { "M04Multi", eInGameMP },
        { "Empty", eLinearize },
    };
    // The extension is cut off before the lookup: "Credits.abc" and "Credits" both give eCredits.
    const INT Dot = Map.InStr(".", 1);
    const FString Name = Dot >= 0 ? Map.Left(Dot) : Map;
    for (const FMenuRow& Row : Rows)
        if (Name == Row.Map)
            return Row.Type;
    return eInGame;
}

tuffa::Package* EngineOmbrix::LoadPackage(const char* szRootPath, const char* szPackageName)
{
    // A package already in the bank is returned as it is, without the resets of game-over, pause
    // and option state further down.
    if (tuffa::Package* const Loaded = GetPackage(szPackageName))
        return Loaded;
    const FString Name = szPackageName ? szPackageName : "";
    const INT Dot = Name.InStr(".");
    // The name without extension and the path are held in members just for the length of the base
    // load, so code running inside it can read them. They are emptied straight after, whether or
    // not the load worked.
    m_currentPackageName = Dot >= 0 ? Name.Left(Dot) : Name;
    m_currentPackagePath = szRootPath ? szRootPath : "";
    FileNameOmbrix Root;
    Root.SetIdentifier(szRootPath);
    tuffa::LoadErrorId Error = tuffa::loadpackageerrors::SUCCESS;
    tuffa::Package* const Package = tuffa::Engine::LoadPackage(&Root, szPackageName, Error);
    m_currentPackageName.Empty();
    m_currentPackagePath.Empty();
    m_bGameOver = false;
    m_iPausedViewportindex = 0;
    m_bOptionsChanged = false;
    return Package;
}

tuffa::Package* EngineOmbrix::GetPackage(const char* Name) const
{
    if (!Name)
        return nullptr;
    for (tuffa::Package* Package : m_packageBank)
        if (Package->GetName() == Name)
            return Package;
    return nullptr;
}

tuffa::Page* EngineOmbrix::FindPage(const char* Name) const
{
    // The bank is searched in order and the first match wins, so a page name used in two packages
    // gives the page of the earlier one.
    for (tuffa::Package* Package : m_packageBank)
        if (tuffa::Page* const Page = tuffa::Util::FindPage(Package, Name))
            return Page;
    return nullptr;
}

tuffa::PageStack* EngineOmbrix::GetStack(INT ViewportIndex)
{
    if (ViewportIndex < 0 || ViewportIndex >= MAX_VIEWPORTS)
        return nullptr;
    // Viewport 0 uses the base engine's own stack, so the additional ones are shifted by one:
    // index 2 gives m_additionalStack[1]. Callers must test for null, which an index out of range
    // returns.
    return ViewportIndex == 0 ? &m_pageStack : &m_additionalStack[ViewportIndex - 1];
}

bool EngineOmbrix::PushPage(tuffa::Page* Page, INT ViewportIndex, bool bTopLevel, signed char Priority)
{
    tuffa::PageStack* const Stack = GetStack(ViewportIndex);
    // PauseGame relies on this false to record a pause page only when it really went onto a stack.
    if (!Page || !Stack)
        return false;
    Stack->Push(Page, bTopLevel, Priority);
    // PauseGame pushes its page before it sets m_bGamePaused, so opening the pause menu does not
    // add this sound to SOUND_Paused. Pages pushed later, from within the pause menu, do play it.
    if (IsInGame() && m_bGamePaused)
        SoundPlayBehavior(SOUND_PagePushed);
    return true;
}

void EngineOmbrix::PopPage(INT ViewportIndex, bool bUntilTopLevel, signed char MaxPriority)
{
    tuffa::PageStack* const Stack = GetStack(ViewportIndex);
    if (!Stack || Stack->GetNbPages() == 0)
        return;
    Stack->Pop(bUntilTopLevel, MaxPriority);
    if (IsInGame() && m_bGamePaused)
        SoundPlayBehavior(SOUND_PagePopped);
}

void EngineOmbrix::PushButtonPage(bool bTopLevel, INT ViewportIndex)
{
    PageOmbrix* const Top = TopPage(GetStack(ViewportIndex));
    tuffa::Page* const Next = Top ? Top->GetPageToPush() : nullptr;
    if (!Next)
        return;
    PushPage(Next, ViewportIndex, bTopLevel, 0);
    tuffa::Util::SelectDefaultElement(Next);
    // The same page object is used again each time it is shown, so it is rewound to play from its
    // start and not from where it last stood.
    Next->SetTime(0, true, false);
    Next->SetPlaying(true, true);
}

// Puts Page over the top of stack 0 as its pushed page and plays it to Frames.
static void BranchTo(EngineOmbrix& Host, const char* Name, unsigned Frames)
{
    tuffa::Page* const Page = Host.FindPage(Name);
    if (PageOmbrix* const Top = TopPage(Host.GetStack(0)))
        Top->m_nextPageToPush = Page;
    if (Page)
        tuffa::Util::SelectDefaultElement(Page);
    Host.PushButtonPage(true, 0);
    if (!Page)
        return;
    // PushButtonPage has just rewound the page to 0, so the jump has to follow it. With a frame
    // time of 0.04, 100 frames set the time to 4.
    Page->SetTime(Frames * Page->GetTimePerFrame(), true, false);
    Page->SetPlaying(true, false);
}

void EngineOmbrix::BranchToMainPage()
{
    BranchTo(*this, "Main", 100);
    m_isDragging = false;
}

void EngineOmbrix::BranchToChapterPage()
{
    // Main is pushed first so that it lies under Chapters on stack 0 when the player goes back.
    BranchToMainPage();
    BranchTo(*this, "Chapters", 10);
}

void EngineOmbrix::BranchToConfigPage()
{
    BranchToMainPage();
    // The player count is kept across the push of the profiles page and written back before the
    // config page goes up, so nothing that push does to it carries over.
    const INT PlayerCount = m_MultiParams.m_iPlayerCount;
    if (PageOmbrix* const Top = TopPage(GetStack(0)))
        Top->m_nextPageToPush = FindPage("MultiplayerProfiles0");
    PushButtonPage(true, 0);
    m_MultiParams.m_iPlayerCount = PlayerCount;
    if (PageOmbrix* const Top = TopPage(GetStack(0)))
        Top->m_nextPageToPush = FindPage("MultiplayerConfig1");
    PushButtonPage(true, 0);
}

bool EngineOmbrix::AreInputEnable(INT ViewportIndex)
{
    // In the credits and in game, input is accepted even while a page is animating. In the other
    // menus it waits until the top page has stopped playing; an empty stack blocks nothing.
    if (m_eCurrentMenuType == eCredits || IsInGame())
        return true;
    tuffa::PageStack* const Stack = GetStack(ViewportIndex);
    if (!Stack || Stack->GetNbPages() == 0)
        return true;
    tuffa::Page* const Top = Stack->Peek(false, 127);
    return !Top || !Top->IsPlaying();
}

void EngineOmbrix::EnableInput(bool bFlag, INT ViewportIndex)
{
    if (ViewportIndex >= 0 && ViewportIndex < MAX_VIEWPORTS)
        m_areInputEnable[ViewportIndex] = bFlag;
}

UViewport* EngineOmbrix::GetViewport(INT Index) const
{
    return Index >= 0 && Index < MAX_VIEWPORTS ? m_pUViewport[Index] : nullptr;
}

INT EngineOmbrix::GetViewportIndex(const UViewport* Viewport) const
{
    // Testing Viewport in the loop condition makes null return -1; without it null would match the
    // first empty slot.
    for (INT i = 0; Viewport && i < MAX_VIEWPORTS; i++)
        if (m_pUViewport[i] == Viewport)
            return i;
    return -1;
}

INT EngineOmbrix::GetViewportCount() const
{
    // This is the count the screen layout calls for, while GetRealViewportCount counts the slots
    // filled so far. The two can differ until each viewport has been drawn once.
    switch (m_eViewportMode)
    {
    case SingleViewport: return 1;
    case HorizDoubleViewport: case VerticDoubleViewport: return 2;
    case ThreeViewport: return 3;
    case QuadViewport: return 4;
    }
    return 0;
}

INT EngineOmbrix::GetRealViewportCount() const
{
    INT Count = 0;
    for (UViewport* Viewport : m_pUViewport)
        Count += Viewport != nullptr;
    return Count;
}

bool FirstReportOf(DWORD Key)
{
    static DWORD Reported[128];
    static INT NumReported = 0;
    for (INT i = 0; i < NumReported; i++)
        if (Reported[i] == Key)
            return false;
    // The table holds 128 keys. Once it is full a new key is not stored, so it returns true on
    // every call, while the stored keys still return false.
    if (NumReported < (INT)ARRAY_COUNT(Reported))
        Reported[NumReported++] = Key;
    return true;
}

void EngineOmbrix::DrawMenu(UViewport* Viewport)
{
    if (!Viewport)
        return;
    const INT Index = Viewport->ViewportIndex;
    if (Index < 0 || Index >= MAX_VIEWPORTS)
        return;
    // A viewport registers itself the first time it is drawn, in the slot of its own index. A slot
    // already taken is left alone.
    if (GetViewportIndex(Viewport) < 0 && GetRealViewportCount() < MAX_VIEWPORTS && !m_pUViewport[Index])
        m_pUViewport[Index] = Viewport;
    DrawStack(Viewport, GetStack(Index));
}

void EngineOmbrix::DrawStack(UViewport* Viewport, tuffa::PageStack* Stack)
{
    if (!Stack)
        Stack = &m_pageStack;
    // Leaving before PushState keeps the push and pop of the render state paired.
    if (Stack->GetNbPages() == 0 || !Viewport || !Viewport->RI)
        return;
    Viewport->RI->PushState();
    // The colour flag is 0 and the depth flag 1, so the picture already drawn stays and the pages
    // are drawn over it against a fresh depth of 1.0.
    Viewport->RI->Clear(0, FColor(0, 0, 0, 0), 1, 1.0f, 0, 0);
    FMenuTextLog::BeginFrame();
    Stack->Draw();
    FMenuTextLog::EndFrame(*Stack, *Viewport, Stack == GetStack(0));
    Viewport->RI->PopState();
}

void EngineOmbrix::SetContinueWithoutSaving(bool bFlag)
{
    // The flag is kept even when there is no save device to pass it on to.
    m_bContinueWithoutSaving = bFlag;
    if (m_pUGameEngine && m_pUGameEngine->SaveGameDevice)
        m_pUGameEngine->SaveGameDevice->SetMode(bFlag ? 1 : 0);
}

void EngineOmbrix::SetJapaneseFontHeight(const tuffa::Area* Area, const char* Element, FLOAT Height)
{
    tuffa::Element* const Found = Area ? tuffa::Util::FindElementInArea(Area, Element) : nullptr;
    const char* const Language = UObject::GetLanguage();
    // Only Japanese gets the new height, with the language code compared without regard to case;
    // other languages keep the height the element already has.
    if (!Found || !Language || appStricmp(Language, "JPN") != 0)
        return;
    tuffa::Widget* const Widget = Found->GetWidget();
    // The kind is tested first because the static_cast below checks nothing at run time.
    if (!Widget || !Widget->IsKindOf(tuffa::WidgetType::TEXT))
        return;
    tuffa::Text* const Text = static_cast<tuffa::Text*>(Widget);
    Text->m_fontheight = 1;
    Text->fFontHeight = Height;
}
