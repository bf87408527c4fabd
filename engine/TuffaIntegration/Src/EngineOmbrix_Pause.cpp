/*=============================================================================
    EngineOmbrix_Pause.cpp: pausing and resuming the game from the menus: the
    pause and game-over pages on every viewport, the checkpoint button, and
    the menus' sounds.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

// Pauses and resumes the game for the menus, shows the game-over page by the same route, and plays
// menu sounds from a sound set. PauseGame pushes or pops the pages, switches m_bGamePaused, and
// then has PauseEngine inform the controllers, the level and the audio. m_iPausedViewportindex
// says which stack holds the pause page and m_pPausePage where popping stops, so neither may
// change between pause and resume. SoundInit has to find the sound set before SoundPlayBehavior
// can play from it.
UAudioSubsystem* EngineOmbrix::GetAudio() const
{
    return m_pUGameEngine ? m_pUGameEngine->Audio : nullptr;
}

// The page of that name with its checkpoint button enabled as the engine allows.
PageOmbrix* EngineOmbrix::PageWithCheckpointButton(const char* Name)
{
    PageOmbrix* const Page = static_cast<PageOmbrix*>(FindPage(Name));
    tuffa::Focusable* const Button = Page ? tuffa::Util::FindFocusable(Page, "B_ReloadCheckpoint") : nullptr;
    // The button is set again on each request, because bAllowCheckpoint may have changed since the
    // page was last shown. Without a game engine it is disabled.
    if (Button)
        Button->Enable(m_pUGameEngine && m_pUGameEngine->bAllowCheckpoint);
    return Page;
}

PageOmbrix* EngineOmbrix::GetPausePage()
{
    // Menu types outside these cases have no pause page. PauseGame then still pauses, but pushes
    // nothing.
    switch (m_eCurrentMenuType)
    {
    case eInGame: case eInGameDemo: case eInGameTuto: return PageWithCheckpointButton("Pause_Main_00");
    case eInGameMP: return static_cast<PageOmbrix*>(FindPage("Pause_Main_Multi"));
    default: return nullptr;
    }
}

PageOmbrix* EngineOmbrix::GetGameOverPage()
{
    // eInGameDemo has a pause page but no game-over page, so OverGame does nothing there.
    switch (m_eCurrentMenuType)
    {
    case eInGame: case eInGameTuto: return PageWithCheckpointButton("GameOver_ObjFailed");
    case eInGameMP:
        return static_cast<PageOmbrix*>(FindPage(m_MultiParams.m_eGameMode == tuffa::MultiplayerParameters::TeamDeathMatch ? "GameOver_Multi_TDM" : "GameOver_Multi_DM"));
    default: return nullptr;
    }
}

void EngineOmbrix::PushPauseOnOtherViewports(PageOmbrix*)
{
    tuffa::Page* const Other = FindPage("P_Pause_Other_Viewport");
    if (!Other)
        return;
    Other->PopMouseCursor();
    // One page object is shared by the stacks of the other viewports. With four players and
    // viewport 1 paused, it goes onto stacks 0, 2 and 3.
    for (INT i = 0; i < m_MultiParams.m_iPlayerCount && i < MAX_VIEWPORTS; i++)
        if (i != m_iPausedViewportindex)
            PushPage(Other, i, true, 0);
}

void EngineOmbrix::PopPausePages(bool bFlag)
{
    tuffa::PageStack* const Stack = GetStack(m_iPausedViewportindex);
    if (bFlag && Stack && Stack->GetNbPages())
    {
        // Pages opened from the pause menu lie above it and go first. With Pause, Options and
        // Sound stacked in that order, the loop pops Sound and Options, and the pop after it
        // removes Pause itself.
        while (Stack->GetNbPages() && Stack->Peek(false, 127) != m_pPausePage)
            PopPage(m_iPausedViewportindex, false, 127);
        PopPage(m_iPausedViewportindex, false, 127);
    }
    // This undoes PushPauseOnOtherViewports, and unlike the pops above it does not depend on
    // bFlag.
    if (m_eCurrentMenuType == eInGameMP)
        for (INT i = 0; i < m_MultiParams.m_iPlayerCount && i < MAX_VIEWPORTS; i++)
            if (i != m_iPausedViewportindex)
                PopPage(i, false, 127);
    m_pPausePage = nullptr;
}

void EngineOmbrix::PauseGame(bool bPause, PageOmbrix* Page, bool bFlag)
{
    // Asking for the state the game is already in does nothing, which keeps pushes matched by
    // pops.
    if (bPause == m_bGamePaused)
        return;
    if (bPause)
    {
        // A page passed in wins over the default one. With no page and bFlag false, the game
        // pauses without showing anything.
        PageOmbrix* const Shown = Page ? Page : (bFlag ? GetPausePage() : nullptr);
        if (Shown && PushPage(Shown, m_iPausedViewportindex, true, 0))
        {
            if (m_eCurrentMenuType == eInGameMP)
                PushPauseOnOtherViewports(Shown);
            m_pPausePage = Shown;
        }
        m_bGamePaused = true;
    }
    else
    {
        // The pages are popped while m_bGamePaused is still true, so in game these pops play
        // SOUND_PagePopped before SOUND_Resumed.
        PopPausePages(bFlag);
        m_bGamePaused = false;
    }
    PauseEngine(bPause);
    if (IsInGame())
        SoundPlayBehavior(bPause ? SOUND_Paused : SOUND_Resumed);
    if (!m_bOptionsChanged)
        return;
    // Option changes are gathered under one flag and written here once, not at each change. In
    // multiplayer the flag is cleared without a write.
    if (m_eCurrentMenuType != eInGameMP && m_pUGameEngine && m_pUGameEngine->SaveGameDevice)
        m_pUGameEngine->SaveGameDevice->WriteUserConfig(0);
    m_bOptionsChanged = false;
}

static void CallPauseMenu(APlayerController* Controller, bool bPause)
{
    UFunction* const Function = Controller && GIsScriptable ? Controller->FindFunction(ENGINE_PauseMenu) : nullptr;
    if (!Function)
        return;
    // ProcessEvent reads the arguments as raw memory, so this struct must match the parameters of
    // the script function in order and size.
    struct FParms { UBOOL bPause; } Parms = { bPause ? 1u : 0u };
    Controller->ProcessEvent(Function, &Parms);
}

void EngineOmbrix::PauseEngine(bool bPause)
{
    UClient* const Client = m_pUGameEngine ? m_pUGameEngine->Client : nullptr;
    if (!Client || Client->Viewports.Num() == 0)
        return;
    for (INT i = 0; i < Client->Viewports.Num(); i++)
        CallPauseMenu(Client->Viewports(i)->Actor, bPause);
    APlayerController* const First = Client->Viewports(0)->Actor;
    ALevelInfo* const Info = m_pUGameEngine->GLevel ? m_pUGameEngine->GLevel->GetLevelInfo() : nullptr;
    // The level counts as paused while Pauser is set. The first viewport's player is named here
    // whichever viewport opened the menu.
    if (Info)
        Info->Pauser = bPause && First ? First->PlayerReplicationInfo : nullptr;
    UAudioSubsystem* const Audio = GetAudio();
    if (!Audio)
        return;
    if (bPause)
    {
        Audio->PauseMusicChrono();
        Audio->PauseSound(FString("All"));
    }
    else
    {
        Audio->ResumeMusicChrono();
        Audio->ResumeSound(FString("All"));
    }
}

void EngineOmbrix::OverGame(bool bText, FString* Text)
{
    // m_bGameOver lets the page come up once; LoadPackage clears it when it loads a new package.
    PageOmbrix* const Page = m_bGameOver ? nullptr : GetGameOverPage();
    if (!Page)
        return;
    tuffa::Element* const Element = bText ? tuffa::Util::FindElementInArea(Page, "Txt_ObjectiveFailed") : nullptr;
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    if (Widget && Widget->IsKindOf(tuffa::WidgetType::TEXT))
    {
        tuffa::TextBase* const TextWidget = static_cast<tuffa::TextBase*>(Widget);
        // Text is a key and not the words shown: its hash, with the hash of the localization
        // table's name, forms the id of the string. An empty or null key blanks the widget, so the
        // text of an earlier failure does not stay on the page.
        if (Text && Text->Len())
        {
            tuffa::StringResourceExternalId Id;
            Id.m_stringTableId = tuffa::Id::Hash(tuffa::TextBase::LOCALIZATION_TABLE).GetValue();
            Id.m_stringResourceId = tuffa::Id::Hash(**Text).GetValue();
            TextWidget->SetStringResource(Id);
        }
        else
            TextWidget->SetString(tuffa::ustring());
    }
    PauseGame(true, Page, true);
    m_bGameOver = true;
}

bool EngineOmbrix::DisableLoadLastCheckpointButtonInTopPageOnStack()
{
    tuffa::Page* const Top = TopPage(&m_pageStack);
    // Only the top page of stack 0 is looked at, and it is recognised by the hash of its name.
    // True means one of the two pages was on top, even if its button was not found.
    if (!Top || (Top->GetId() != tuffa::Id::Hash("Pause_Main_00") && Top->GetId() != tuffa::Id::Hash("GameOver_ObjFailed")))
        return false;
    if (tuffa::Focusable* const Button = tuffa::Util::FindFocusable(Top, "B_ReloadCheckpoint"))
        Button->Enable(false);
    return true;
}

// ----------------------------------------------------------------------------
// Menu sounds.
// ----------------------------------------------------------------------------
INT EngineOmbrix::SoundInit(const FString& Name)
{
    UClass* const SoundSetClass = FindObject<UClass>(OUTER_Any, "SoundSet");
    m_pSoundSet = SoundSetClass ? UObject::StaticFindObject(SoundSetClass, OUTER_Any, *Name) : nullptr;
    UAudioSubsystem* const Audio = GetAudio();
    // The set pointer is kept when only the audio is absent, though the result is still 0.
    if (!m_pSoundSet || !Audio)
        return 0;
    Audio->ResetAllChannelsVolume();
    return 1;
}

void EngineOmbrix::SoundDesinit()
{
    // The music must be stopped before m_pSoundSet is cleared, because SoundStopBehavior needs the
    // set to reach it.
    if (m_iMusic != -1 && GetAudio())
        SoundStopBehavior(SOUND_Music);
    m_iMusic = -1;
    m_pSoundSet = nullptr;
}

INT EngineOmbrix::SoundPlayBehavior(INT Index)
{
    // Cast gives null for a null object or one of another class, so calls made before SoundInit or
    // after SoundDesinit return -1.
    USoundSet* const Set = Cast<USoundSet>(m_pSoundSet);
    if (!GetAudio() || !Set || Index == -1)
        return -1;
    return Set->PlayBehavior(nullptr, Index, 0.0f, 0);
}

void EngineOmbrix::SoundStopBehavior(INT Index)
{
    USoundSet* const Set = Cast<USoundSet>(m_pSoundSet);
    if (GetAudio() && Set && Index != -1)
        Set->StopBehavior(Index, 0.0f, 0);
}

INT EngineOmbrix::Update()
{
    // An m_iMusic of -1 means that no music is running. If the start fails it stays -1, so the
    // next Update tries again; once it succeeds, later calls leave the music alone.
    if (m_eCurrentMenuType == eMain && m_pSoundSet && GetAudio() && m_iMusic == -1)
        m_iMusic = SoundPlayBehavior(SOUND_Music);
    return 1;
}
