/*=============================================================================
    HuralAudioSubsystem.cpp: the audio device's life: memory callbacks,
    Init, the start of the audio engine on the first viewport, listeners,
    language, prefetch, shutdown.
=============================================================================*/
#include "HuralAudioPrivate.h"

#include "ax/mix.h"

// Carries the audio device from construction to shutdown. The constructor hands the audio engine
// its memory callbacks, Init creates the device lock and publishes the device through static
// pointers, and the engine itself starts when SetViewport(InViewport) finds m_bInitialized at 0.
// That flag goes up once the engine's data has loaded, and stops and queries return early without
// it. Destroy stops the sounds while the flag is still up, lowers it, closes the engine's layers
// and then frees the play records. One static critical section serves all the lock scopes.
IMPLEMENT_CLASS(UHuralAudioSubsystem)

UHuralAudioSubsystem* UHuralAudioSubsystem::GAudio = nullptr;
INT UHuralAudioSubsystem::m_bInitialized = 0;
FCriticalSection* UHuralAudioSubsystem::s_poCriticalSection = nullptr;

static SND_SMemInterface GHuralMemInterface;

// The section pointer is kept in the scope, so the destructor unlocks the section that was locked
// here. Before Init and after Destroy the pointer is null and the scope does nothing. Scopes nest
// on one thread: ActorDied holds the lock while StopSoundActor takes it again, so the section must
// be re-entrant.
HuralAudioCriticalSection::HuralAudioCriticalSection()
:   Section(UHuralAudioSubsystem::s_poCriticalSection)
{
    if (Section)
        Section->Lock();
}

HuralAudioCriticalSection::~HuralAudioCriticalSection()
{
    if (Section)
        Section->Unlock();
}

/*-----------------------------------------------------------------------------
    Memory of the audio engine.
-----------------------------------------------------------------------------*/

void* UHuralAudioSubsystem::MallocSnd(uint32_t Size)
{
    return GMalloc->MallocAlign(Size, 32, "Hural", nullptr);
}

void* UHuralAudioSubsystem::ReAllocSnd(void* Block, uint32_t Size)
{
    void* const Result = GMalloc->Realloc(Block, Size, "Hural", nullptr);
    // Null is a normal answer to a size of 0, which releases the block; only a request for real
    // bytes that returns null is reported as a failure.
    if (!Result && Size)
        appMallocFailureMessage(Size, "Hural", "Realloc");
    return Result;
}

void UHuralAudioSubsystem::FreeSnd(void* Block)
{
    GMalloc->Free(Block);
}

// Audio data lands in the audio block whatever the caller has current; the
// audio engine's own threads are new to the allocator and get a context first.
namespace
{
    struct FAudioBlockScope
    {
        FAudioBlockScope()
        {
            GMalloc->RetrieveCurrentThreadContext();
            GMalloc->PushMemblock(SMemBlock::AudioMem);
        }
        ~FAudioBlockScope() { GMalloc->PopMemblock(); }
    };
}

void* UHuralAudioSubsystem::AudioMallocSnd(uint32_t Size)
{
    FAudioBlockScope Scope;
    // The return value is computed before Scope's destructor pops the block, so the allocation
    // still lands in AudioMem.
    return MallocSnd(Size);
}

void* UHuralAudioSubsystem::AudioReAllocSnd(void* Block, uint32_t Size)
{
    FAudioBlockScope Scope;
    return ReAllocSnd(Block, Size);
}

void UHuralAudioSubsystem::AudioFreeSnd(void* Block)
{
    GMalloc->Free(Block);
}

void UHuralAudioSubsystem::InstallMemoryInterface()
{
    GHuralMemInterface.m_pMallocCallback = &MallocSnd;
    GHuralMemInterface.m_pReAllocCallback = &ReAllocSnd;
    GHuralMemInterface.m_pFreeCallback = &FreeSnd;
    GHuralMemInterface.m_pAudioMallocCallback = &AudioMallocSnd;
    GHuralMemInterface.m_pAudioReAllocCallback = &AudioReAllocSnd;
    GHuralMemInterface.m_pAudioFreeCallback = &AudioFreeSnd;
    // The audio engine is left with a pointer, not a copy, so the record is static and outlives
    // the device object. It has to be in place before StartAudioEngine initialises the engine.
    SND_SMemInterface::ms_poInstance = &GHuralMemInterface;
}

/*-----------------------------------------------------------------------------
    Construction and Init.
-----------------------------------------------------------------------------*/

UHuralAudioSubsystem::UHuralAudioSubsystem()
{
    s_poCriticalSection = nullptr;
    m_bInitialized = 0;
    m_GameThread = nullptr;
    m_bGameOver = 0;
    bIsPaused = 0;
    LastFightTime = -1.0;
    LastPausedDuration = 0.f;
    MenuInGameSoundSet = nullptr;
    // LastVoice and LastStrAmb start on records inside the device, so KillEveryChannel and
    // ActorDied can write through LastStrAmb without a null test. NextStrAmb differs: it is owned,
    // and null when no stream waits.
    LastVoice = &VoiceRecord;
    LastStrAmb = &StrAmbRecord;
    VoiceFade = 0.f;
    VoiceFadeType = SND_E_FADE_LINEAR;
    m_Level = nullptr;
    m_ZikManager = nullptr;
    for (INT& Zone : m_CurrentZISindex)
        Zone = -1;
    m_bInitAmbientArrays = 0;
    for (INT& Playing : m_IsPlayingZis)
        Playing = 0;
    for (AZoneSoundInfo*& Info : m_CurrentZIS)
        Info = nullptr;
    NextStrAmb = nullptr;
    bMusicChronoPaused = 0;
    LastMusicChronoPausedTime = 0.0;
    MusicChronoPauseDuration = 0.f;
    LastPausedTime = 0.0;
    PausedMusicTime = 0.f;
    HuralForgetAmbianceCopies();
    InstallMemoryInterface();
}

UBOOL UHuralAudioSubsystem::Init()
{
    // A repeated Init keeps the existing section, which another thread may be holding.
    if (!s_poCriticalSection)
        s_poCriticalSection = new FCriticalSection();
    // Whichever thread calls Init counts as the game thread from then on.
    m_GameThread = appGetCurrentThreadId();
    USound::Audio = this;
    USoundBehavior::AudioSystem = this;
    USoundSet::AudioSystem = this;
    GAudio = this;
    m_bDisplaySoundLog = 1;
    m_fStreamBufferSize = 0.7f;
    m_fStrAmbStopFadeDuration = 1.f;
    // Re-apply the mixer's own mode so its set-up matches it before the audio engine starts.
    MIXSetSoundMode(MIXGetSoundMode());
    return 1;
}

void UHuralAudioSubsystem::EnableSoundLog(INT bEnable)
{
    // StartAudioEngine tests this flag once to decide whether to disable the engine's errors, so
    // for that purpose a 0 must be set after Init, which sets it to 1, and before the first
    // viewport.
    m_bDisplaySoundLog = bEnable;
}

/*-----------------------------------------------------------------------------
    Listeners.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::ResetMicros()
{
    HuralAudioCriticalSection Lock;
    // The ids in m_lMicroIds are stale after this, though the array is left as it is; the caller
    // has to create new listeners, as SetViewport does for entry 0.
    HM_fn_vDestroyAllSoundMicros();
    m_bMulti = 0;
}

void UHuralAudioSubsystem::SetViewportNb(INT Count)
{
    NbViewports = Count;
}

void UHuralAudioSubsystem::SetViewport(UViewport* InViewport, INT Index)
{
    HuralAudioCriticalSection Lock;
    // A null viewport, or an index below 0 or at HURAL_MAX_VIEWPORTS and above, leaves both arrays
    // untouched.
    if (InViewport && Index >= 0 && Index < HURAL_MAX_VIEWPORTS)
    {
        MultiViewports[Index] = InViewport;
        m_lMicroIds[Index] = HM_fn_hCreateSoundMicro();
    }
    if (Index > 1)
        m_bMulti = 1;
}

void UHuralAudioSubsystem::SetViewport(UViewport* InViewport)
{
    {
        // The inner braces end the lock before StartAudioEngine is reached. With the engine down,
        // even a null or unchanged viewport goes on to the start, so a start that failed is tried
        // again on the next call.
        HuralAudioCriticalSection Lock;
        if (InViewport && InViewport != Viewport)
        {
            Viewport = InViewport;
            // Before the start there is no engine to hold a listener; StartAudioEngine creates
            // entry 0 itself.
            if (m_bInitialized)
            {
                ResetMicros();
                m_lMicroIds[0] = HM_fn_hCreateSoundMicro();
            }
            MultiViewports[0] = InViewport;
            m_bMulti = 0;
        }
        if (m_bInitialized)
        {
            m_bGameOver = 0;
            return;
        }
    }
    // The start reads its ini and the audio project from the disc, which may
    // show the console's screens: not under the device's lock.
    StartAudioEngine();
}

UViewport* UHuralAudioSubsystem::GetViewport()
{
    return Viewport;
}

/*-----------------------------------------------------------------------------
    The start of the audio engine.
-----------------------------------------------------------------------------*/

static INT FindMusicChannel(const TArray<SChannelInfo>& Channels)
{
    // The match is case-sensitive and the first one wins: "music" is found, "Music" is not.
    for (INT i = 0; i < Channels.Num(); i++)
        if (appStrcmp(*Channels(i).m_sName, "music") == 0)
            return i;
    return INDEX_NONE;
}

void UHuralAudioSubsystem::StartAudioEngine()
{
    // The ini reads come first because the steps below use their results: the music lookup walks
    // m_aChannels, and the default rolloff is taken from m_RolloffParams.
    vGetVolumeLinesFromIni();
    vGetChannelsFromIni();
    vGetRolloffsFromIni();
    const INT Music = FindMusicChannel(m_aChannels);
    // Without a channel of that name, MusicChannelIndex keeps the value it had.
    if (Music != INDEX_NONE)
        MusicChannelIndex = Music;
    vGetParametersFromIni();
    SND_fn_vSetMaxPrefetchBufferSize(m_fStreamBufferSize);

    _SND_tdstInitStruct InitRecord = {};
    SND_fn_eInitSound(&InitRecord);
    HM_fn_bInit();
    if (!m_bDisplaySoundLog)
        SND_fn_vDisableError();
    SND_fn_vSetSoundDopplerFactor(m_fDopplerFactor);
    // Preset 0 doubles as the engine's default rolloff, so changing it also changes sounds that
    // rely on the default.
    const SRolloffParams& Preset0 = m_RolloffParams[0];
    const _SND_tdstRollOffParam DefaultRolloff = { Preset0.m_fSaturDist, Preset0.m_fBackgroundDist,
                                                   Preset0.m_fTransitLinearDist, Preset0.m_fInaudibleDist };
    SND_fn_vSetDefaultSoundRollOff(&DefaultRolloff);
    CreateVolumeLines();
    CreateMicroCallbacks();
    m_lMicroIds[0] = HM_fn_hCreateSoundMicro();
    CreateSoundTypes();

    // The first piece is made an FString because two plain literals cannot be joined with +. The
    // result is ..\Sounds/bin\, relative to the working directory.
    const FString MasterDirectory = FString("..\\") + "Sounds/bin\\";
    SND_fn_vSetMasterDirectory(*MasterDirectory);
    SND_fn_vSetCurrentLanguage("English");
    SetLocLanguage();
    if (SND_fn_bIsEAXCompatible())
        SND_fn_bEnableEAX(1);

    // On failure the layers already started are closed in reverse order: data loading, then HM,
    // then SND. The flag stays at 0, so playing and stopping calls keep returning early.
    if (!SND_fn_bInitDataLoadSnd("Talvik"))
    {
        GLog->Logf("Sound Engine failed to load data : missing .csb ?");
        StopSounds("All");
        SND_fn_bDesInitDataLoadSnd();
        HM_fn_vDeInit();
        SND_fn_vDesInitSound();
        m_bInitialized = 0;
        return;
    }
    // Raised only now, so that calls such as IsPlaying do not reach an engine that has no data.
    m_bInitialized = 1;
    SND_fn_vSetSoundDopplerFactor(0.f);
    GLog->Logf("SOUND : ____project data mode : bank");
    SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_BANK);
    // The in-game menu's sounds; without the menu package the menu is silent.
    UObject* const Menu = StaticLoadObject(USoundSet::StaticClass(), nullptr, "Menu.Menu_Ingame", nullptr,
                                           LoadFlags_NoWarning, nullptr);
    MenuInGameSoundSet = Menu ? CastChecked<USoundSet>(Menu) : nullptr;
}

/*-----------------------------------------------------------------------------
    Language and prefetch.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::SetLocLanguage()
{
    struct FLanguage { const char* Code; const char* Name; };
    static const FLanguage Languages[] = {
        { "ENG", "English" }, { "FRE", "French" }, { "GER", "German" },
        { "SPA", "Spanish" }, { "ITA", "Italian" }, { "JPN", "Japanese" },
    };
    const char* const Current = UObject::GetLanguage();
    // Codes are compared without regard to case: "fre" selects "French". A null code, or one
    // outside the table such as "KOR", falls through to English.
    for (const FLanguage& Language : Languages)
        if (Current && appStricmp(Current, Language.Code) == 0)
        {
            SND_fn_vSetCurrentLanguage(Language.Name);
            return;
        }
    SND_fn_vSetCurrentLanguage("English");
}

void UHuralAudioSubsystem::SetStreamBufferSize(INT bLoading)
{
    HuralAudioCriticalSection Lock;
    SND_fn_vSwitchPrefetchBufferSize(bLoading != 0);
}

/*-----------------------------------------------------------------------------
    Shutdown, references, memory count.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::Destroy()
{
    if (m_bInitialized)
    {
        // StopSounds returns at once when m_bInitialized is 0, so this must come before the flag
        // is lowered.
        StopSounds("All");
        ResetAllVolumeLines();
        ResetAllChannelsVolume();
        m_bInitialized = 0;
        // Both layers are synchronised so that the stops above take effect before the listeners
        // and the data go away.
        HM_fn_vSynchro();
        SND_fn_vSynchroSound();
        HM_fn_vDestroyAllSoundMicros();
        SND_fn_bDesInitDataLoadSnd();
        HM_fn_vDeInit();
        SND_fn_vDesInitSound();
    }
    UAudioSubsystem::Destroy();
    // Each static pointer is cleared only if it still names this device; another device may have
    // taken it over in its own Init.
    if (USound::Audio == this)
        USound::Audio = nullptr;
    if (USoundBehavior::AudioSystem == this)
        USoundBehavior::AudioSystem = nullptr;
    if (USoundSet::AudioSystem == this)
        USoundSet::AudioSystem = nullptr;
    GAudio = nullptr;
    MenuInGameSoundSet = nullptr;
    // Lock scopes opened after this do nothing, so no other thread may be inside the lock or still
    // depend on it here.
    delete s_poCriticalSection;
    s_poCriticalSection = nullptr;
    delete CSwitches::m_paActorSwitches;
    CSwitches::m_paActorSwitches = nullptr;
    // This runs even when the engine never started, since records can exist without it.
    FreePlayRecords();
    EmptyAmbientLists();
    delete NextStrAmb;
    NextStrAmb = nullptr;
}

// The audio engine is down: nothing calls back with these objects any more.
void UHuralAudioSubsystem::FreePlayRecords()
{
    ForgetPendingRecords();
    // Positions and particle handles are raw allocator blocks, so they go back through GMalloc,
    // unlike the pending records, which are deleted as objects.
    for (FVector* const Position : m_oSoundPositions)
        GMalloc->Free(Position);
    m_oSoundPositions.Empty();
    for (FParticleHandle* const Particle : m_oSoundParticles)
        GMalloc->Free(Particle);
    m_oSoundParticles.Empty();
    ChannelsPolyphonie.Empty();
    ActorsPolyphonie.Empty();
    RequestIds.Empty();
}

void UHuralAudioSubsystem::ShutdownAfterError()
{
    UAudioSubsystem::ShutdownAfterError();
    if (m_bInitialized)
    {
        // As in Destroy, the stop needs the flag still up.
        StopSounds("All");
        m_bInitialized = 0;
        MenuInGameSoundSet = nullptr;
    }
    GAudio = nullptr;
}

void UHuralAudioSubsystem::Serialize(FArchive& Ar)
{
    UAudioSubsystem::Serialize(Ar);
    // Loading and saving skip the pointer, so it is not stored in a package; StartAudioEngine
    // looks the set up by name at each start.
    if (!Ar.IsLoading() && !Ar.IsSaving())
        Ar << MenuInGameSoundSet;       // the collector's walk keeps the menu sound set
}
