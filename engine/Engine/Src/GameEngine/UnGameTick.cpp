/*=============================================================================
    UnGameTick.cpp: one frame of the game: caches and devices, the levels,
    the camera and streaming around it, server and client travel with the
    save at the transition, the viewport manager, the UI and checkpoints;
    the frame-rate limit and client travel requests.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "LevelNet.h"
#include "PendingLevel.h"
#include "ScriptCallGraph.h"

#include <initializer_list>
#include "SkeletalPool.h"
#include "AnimationCache.h"
#include "Canvas.h"
#include "Info.h"
#include "InventoryClasses.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "EngineSeams.h"
#include "UnGame.h"
#include "GameStateClasses.h"
#include "SaveGameDevice.h"

QWORD GTicks = 0;

// The checkpoint file on flash memory.
static const TCHAR* const CheckpointFile = "/tmp/Chckpt.sav";


void UGameEngine::Tick(FLOAT DeltaSeconds)
{
    static INT WasPaused = 0;
    DynStreamNbr = 0;
    FName::Tick();
    TickSkeletalPool();
    if (GRenDev)
        GRenDev->Tick(DeltaSeconds);
    if (UAnimationCache* const Cache = poGetAnimationCache())
        Cache->vUpdate();
    if (DeltaSeconds < 0.0f)
        GError->Logf("Negative delta time!");
    GMalloc->Tick();
    if (Client && !Client->Viewports.Num())
    {
        appRequestExit(0);
        return;
    }

    UViewport* const First = FirstViewport();
    if (First && GLevel && !First->IsFullscreen())
    {
        const INT Paused = GLevel->IsPaused() || First->bShowWindowsMouse;
        if (Paused && !WasPaused)
            First->SetMouseCapture(0, 0, 0);
        else if (WasPaused && !Paused && Client->CaptureMouse)
            First->SetMouseCapture(1, 1, 1);
        WasPaused = Paused;
    }
    else
        WasPaused = 0;

    UObject::StaticTick();
    GCache.Tick();
    GameCycles = 0;
    TickLevels(DeltaSeconds);
    TickCamera(DeltaSeconds);
    if (TickServerTravel(DeltaSeconds) || TickClientTravel())
        return;
    if (SaveGameDevice)
        SaveGameDevice->Tick(DeltaSeconds);
    TickPendingLevel(DeltaSeconds);
    if (Client)
        Client->Tick();
    ClientCycles = TickCycles = 0;
    if (Client)
        for (INT i = 0; i < Client->Viewports.Num(); i++)
            if (UCanvas* const Canvas = Client->Viewports(i)->Canvas)
                Canvas->bRenderLevel = 1;
    GTicks++;
    if (GScriptProfiler)
        GScriptProfiler->Tick(GTicks);
    if (UserInterface)
        UserInterface->Tick(1000.0f * DeltaSeconds);
    TickCheckpoints();
}

/*-----------------------------------------------------------------------------
    Levels, camera and streaming.
-----------------------------------------------------------------------------*/

// Detail drops when the frame took longer than the wanted rate allows.
void UGameEngine::TickLevels(FLOAT DeltaSeconds)
{
    if (GLevel)
    {
        ALevelInfo* const Info = GLevel->GetLevelInfo();
        if (Client && Info)
        {
            const FLOAT Rate = Clamp(Client->MinDesiredFrameRate, 1.0f, 100.0f);
            const FLOAT Rate5 = Clamp(Client->MinDesiredFrameRate - 5.0f, 1.0f, 100.0f);
            Info->bDropDetail = 1.0f / Rate < DeltaSeconds && !GUseFixedTimeStep;
            Info->bAggressiveLOD = 1.0f / Rate5 < DeltaSeconds && !GUseFixedTimeStep;
            if (Info->bDropDetail)
                Info->AnimMeshGlobalLOD = 0.5f * (Info->AnimMeshGlobalLOD
                                                  + Clamp(Client->AnimMeshDynamicLOD * (DeltaSeconds * Rate - 1.0f) + 1.0f, 1.0f, 3.0f));
            else
                Info->AnimMeshGlobalLOD = 1.0f;
        }
        GLevel->Tick(LEVELTICK_All, DeltaSeconds);
    }
    if (GEntry && GEntry != GLevel)
        GEntry->AdvanceEntry(DeltaSeconds, GUseFixedTimeStep);
    UViewport* const First = FirstViewport();
    ULevel* const PlayerLevel = First && First->Actor ? First->Actor->XLevel : nullptr;
    if (First && PlayerLevel != GLevel && PlayerLevel)
        PlayerLevel->Tick(LEVELTICK_All, DeltaSeconds);
}

// Streaming follows the camera that script computes.
void UGameEngine::TickCamera(FLOAT DeltaSeconds)
{
    UViewport* const First = FirstViewport();
    if (!First || !First->Actor)
        return;
    FVector Location = First->Actor->Location;
    FRotator Rotation = First->Actor->Rotation;
    AActor* ViewActor = nullptr;
    First->Actor->PlayerCalcView(ViewActor, Location, Rotation);
    if (ViewActor && Streaming::FStreamManager::ms_pInstance)
        Streaming::FStreamManager::ms_pInstance->Tick(DeltaSeconds, ViewActor->Location, ViewActor->Region.ZoneNumber);
}

/*-----------------------------------------------------------------------------
    Travel.
-----------------------------------------------------------------------------*/

// "?RESTART" keeps the level's own travel information; with items, each
// travelling player's pawn and inventory go along under the player's name.
FTravelInfo UGameEngine::TravellersInfo(UBOOL bRestart, UBOOL bItems, APlayerController* Only, UViewport* Viewport)
{
    FTravelInfo Result;
    FTravelInfo* const Own = GLevel ? &GLevel->TravelInfo : nullptr;
    if (bRestart || (bItems && !Only))
        if (Own)
            Result = *Own;
    if (bRestart || !bItems)
        return Result;
    TArray<APlayerController*> Controllers;
    if (Only)
        Controllers.AddItem(Only);
    else if (GLevel)
        GLevel->TravellingControllers(Controllers);
    for (INT i = 0; i < Controllers.Num(); i++)
    {
        Result.Set(Controllers(i)->PlayerName(), Controllers(i)->TravelText());
        if (UViewport* const PlayerViewport = Cast<UViewport>(Controllers(i)->Player))
            PlayerViewport->TravelURL = "";
    }
    return Result;
}

// 1 when the frame ends here.
UBOOL UGameEngine::TickServerTravel(FLOAT DeltaSeconds)
{
    ALevelInfo* const Info = GLevel ? GLevel->GetLevelInfo() : nullptr;
    if (!Info || !Info->NextURL.Len())
        return 0;
    if (GDemoPlayback)
    {
        Exec("Disconnect", *GLog);
        return 1;
    }
    Info->NextSwitchCountdown -= DeltaSeconds;
    if (Info->NextSwitchCountdown > 0.0f)
        return 0;
    const UBOOL bRestart = appStricmp(*Info->NextURL, "?RESTART") == 0;
    const FTravelInfo TravelInfo = TravellersInfo(bRestart, Info->bNextItems, nullptr, nullptr);
    const FString Next = Info->NextURL;
    Info->NextURL = "";
    FString Error;
    Browse(FURL(&LastURL, *Next, TRAVEL_Relative), &TravelInfo, Error);
    return 1;
}

static UBOOL MapNameHas(const FURL& URL, const TCHAR* Word)
{
    return URL.Map.Caps().InStr(Word) >= 0;
}

// The save slot and the user settings are written at a client travel; 0
// when writing failed and the travel waits on the error dialog.
UBOOL UGameEngine::SaveAtTransition(const FURL& URL)
{
    static INT SavedSaveMode = -1;
    // A played-back demo loaded no slot and no settings of the player's, and
    // changed none (its configuration is never saved): leaving it writes
    // nothing, and no failed write holds the travel.
    if (GDemoPlayback)
        return 1;
    const UBOOL LastMenuOut = MapNameHas(LastURL, "MENUOUT"), NewMenuOut = MapNameHas(URL, "MENUOUT");
    const UBOOL LastMulti = MapNameHas(LastURL, "MULTI"), NewMulti = MapNameHas(URL, "MULTI");
    if (LastMenuOut && NewMulti)
    {
        SavedSaveMode = SaveGameDevice->GetMode();
        SaveGameDevice->SetMode(1);
    }
    else if (LastMulti && NewMenuOut)
        SaveGameDevice->SetMode(SavedSaveMode);
    if (NewMulti)
        return 1;

    UBOOL bOk = 1;
    if (!NewMenuOut && URL.GetOption("SAVE_SLOT=", nullptr))
    {
        SaveGameDevice->SaveAtTransition(URL.Map, "autosave at client travel");
        bOk = SaveGameDevice->WriteToSaveSlot();
    }
    if (bOk && Client->Viewports.Num() == 1 && !LastMulti)
        bOk = SaveGameDevice->WriteUserConfig(0);
    if (bOk || !GetUserInterface())
        return 1;
    SaveGameDevice->SetMode(1);
    PendingBrowse = 1;
    GetUserInterface()->StartDialogBox(5, SaveGameDevice->GetLastError());
    return 0;
}

// A travel to a map of the disc, which the map's own test load decides;
// link files, hub, restart and saved-game travels name other files.
static UBOOL IsPlainMapTravel(const FURL& URL)
{
    const INT Link = URL.Map.InStr(".ombrix");
    return URL.IsLocalInternal() && !(Link >= 0 && Link == URL.Map.Len() - 7) && !URL.HasOption("pop") &&
           !URL.HasOption("restart") && !URL.GetOption("load=", nullptr);
}

UBOOL UGameEngine::TravelTargetLoads(const FURL& URL, FString& Error)
{
    UObject* Outer = nullptr;
    return !IsPlainMapTravel(URL) || TestLoadMap(URL, nullptr, Outer, Error);
}

// A map that does not load is refused before the level goes: the player
// stays where it was and is told, whatever the menu offered.
void UGameEngine::RefuseTravel(const FURL& URL, const FString& Error)
{
    GLog->Logf("Travel to %s failed: %s", *URL.Map, *Error);
    if (UserInterface)
        UserInterface->TravelFailed(URL.Map);
}

// 1 when the frame ends here.
UBOOL UGameEngine::TickClientTravel()
{
    UViewport* const Viewport = FirstViewport();
    if (!Viewport || !Viewport->TravelURL.Len() || PendingBrowse == 1)
        return 0;
    if (GLevel && GLevel->GetLevelInfo() && GLevel->GetLevelInfo()->NetMode != NM_Client && PendingBrowse == 0)
        GLevel->GameEnding();
    // The URL is taken before the travellers' information, which empties
    // the travelling player's TravelURL as a server travel does: a travel
    // with items would otherwise resolve an empty URL, the entry level.
    const FString TravelURL = Viewport->TravelURL;
    const UBOOL bRestart = appStricmp(*TravelURL, "?RESTART") == 0;
    const FTravelInfo TravelInfo = TravellersInfo(bRestart, Viewport->bTravelItems, Viewport->Actor, Viewport);
    const FURL URL(&LastURL, *TravelURL, Viewport->TravelType);
    // A map that does not load is refused before anything is saved: the
    // slot and the profile would otherwise keep a place that cannot be
    // reached, over the one they held. The level's end that asked for a
    // saving travel has already moved the player's records on (the slot's
    // last level among them): they are put back as the profile holds them,
    // or the next write of the profile would keep a place its slot's save
    // never reached.
    FString Error;
    if (SaveGameDevice && PendingBrowse == 0 && !TravelTargetLoads(URL, Error))
    {
        Viewport->TravelURL = "";
        if (URL.GetOption("SAVE_SLOT=", nullptr))
            SaveGameDevice->RestoreUserConfig(0);
        RefuseTravel(URL, Error);
        return 1;
    }
    if (SaveGameDevice && PendingBrowse == 0 && !SaveAtTransition(URL))
        return 0;

    PendingBrowse = 0;
    if (Audio)
    {
        Audio->StopSounds("All");
        Audio->SynchroSound();
    }
    const UBOOL bQuietMap = appStricmp(*URL.Map, "Index.qnr") == 0 || appStricmp(*URL.Map, "MenuOut") == 0
                         || appStricmp(*LastURL.Map, "MenuOut") == 0;
    if (!bQuietMap && GEngineHooks.DisplaySavingBeforeBrowse)
        GEngineHooks.DisplaySavingBeforeBrowse();
    const UBOOL bArrived = Browse(URL, &TravelInfo, Error);
    Viewport->TravelURL = "";
    if (!bArrived && Error.Len())
        RefuseTravel(URL, Error);
    if (Audio)
    {
        Audio->StopSounds("All");
        Audio->ResetAllChannelsVolume();
        Audio->SetStreamBufferSize(0);
        UViewport* const Listener = Audio->GetViewport();
        AActor* const ZoneSound = Listener && Listener->Actor && GLevel ? GLevel->ZoneSound(Listener->Actor) : nullptr;
        if (ZoneSound)
        {
            Audio->LaunchAmbient(ZoneSound, 1);
            Audio->LaunchZik(ZoneSound);
        }
    }
    return 1;
}

void UGameEngine::SetClientTravel(UPlayer* Player, const TCHAR* NextURL, INT bItems, ETravelType InTravelType)
{
    UViewport* const Viewport = Cast<UViewport>(Player);
    if (!Viewport)
        GError->Logf("Cast of %s to %s failed", Player ? Player->GetFullName() : "NULL", UViewport::StaticClass()->GetName());
    Viewport->TravelURL = NextURL;
    Viewport->TravelType = InTravelType;
    Viewport->bTravelItems = bItems;
    if (LastURL.HasOption("Listen"))
        LastURL.RemoveOption("Listen");
}

// A connection that has made it loads its map; a failed one shows the disconnect menu.
void UGameEngine::TickPendingLevel(FLOAT DeltaSeconds)
{
    if (!GPendingLevel)
        return;
    GPendingLevel->Tick(DeltaSeconds);
    const FString Menu = FString::Printf("menu:%s", *DisconnectMenuClass);
    const FString PendingError = GPendingLevel->Error;
    if (PendingError.Len())
        SetProgress(*Menu, LocalizeError("ConnectionFailed", "Engine"), *PendingError, -1.0f);
    else if (GPendingLevel->ReadyToLoad())
    {
        FString Error;
        LoadMap(GPendingLevel->URL, GPendingLevel, nullptr, Error);
        if (Error.Len())
            SetProgress(*Menu, LocalizeError("ConnectionFailed", "Engine"), *Error, -1.0f);
        else if (!GPendingLevel->LonePlayer)
        {
            UObject::CollectGarbage(ObjectFlags_Native | ObjectFlags_Standalone);
            for (ULevel* Level : { GLevel, GEntry })
                if (Level && Level->GetLevelInfo())
                    Level->GetLevelInfo()->LevelAction = LEVELACTION_Connecting;
            if (Client)
                Client->Tick();
            GPendingLevel->SendJoin();
            GPendingLevel->DetachDrivers();
        }
    }
    else
        return;
    DeletePendingLevel(GPendingLevel);
    GPendingLevel = nullptr;
}

/*-----------------------------------------------------------------------------
    Checkpoints and the frame-rate limit.
-----------------------------------------------------------------------------*/

// The save happens on the last of the counted frames; the HUD shows the notice before.
void UGameEngine::TickCheckpoints()
{
    if (bWantSaveCheckpoint)
    {
        if (GLevel)
            GLevel->StopInfiniteRumble();
        if (--bWantSaveCheckpoint <= 0)
        {
            bWantSaveCheckpoint = 0;
            if (bAllowCheckpoint)
                SaveCheckpoint(CheckpointFile);
        }
        else if (bAllowCheckpoint && UserInterface)
            UserInterface->DisplayCheckPoint(0);
        return;
    }
    if (bWantLoadCheckpoint)
    {
        bWantLoadCheckpoint = 0;
        if (bAllowCheckpoint)
            LoadCheckpoint(CheckpointFile);
    }
}

FLOAT UGameEngine::GetMaxTickRate()
{
    static const INT LanPlay = ParseParam(appCmdLine(), "lanplay");
    if (!GLevel)
        return TickRateLimit;
    const FNetTickRates Net = NetTickRates(GLevel);
    if (Net.HasDemoDriverWithoutServer && Net.HasNetDriver && !GIsClient)
        return Clamp(LanPlay ? Net.DemoLanServerMaxTickRate : Net.DemoNetServerMaxTickRate, 20.0f, 60.0f);
    if (Net.HasNetDriver && !GIsClient)
        return Clamp(LanPlay ? Net.NetLanServerMaxTickRate : Net.NetNetServerMaxTickRate, 10.0f, 120.0f);
    if (Net.HasNetDriver && Net.HasServerConnection)
    {
        const FLOAT Max = Net.CurrentNetSpeed > 10000 ? Net.MaxClientFrameRate : 90.0f;
        if (!(Net.MoveRepSize > 0.0f))
            return Max;                 // a level without a move size sets no limit of its own
        return Clamp((FLOAT)(Net.CurrentNetSpeed - Net.CurrentVoiceBandwidth) / Net.MoveRepSize, 10.0f, Max);
    }
    return TickRateLimit;
}
