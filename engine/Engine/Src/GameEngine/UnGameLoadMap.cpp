/*=============================================================================
    UnGameLoadMap.cpp: loading a map in place of the running level.

    The map is first loaded in a guarded way, so that a missing or broken map
    leaves the running level intact; only then is the old level torn down
    and the new one loaded, its hub depth and URL set, its zone distances
    computed and its game made; then it is brought up for play
    (UnGameBringUp.cpp).
=============================================================================*/
#include "GameEnginePrivate.h"
#include "DemoRecDriver.h"
#include "LevelNet.h"

#include "StaticMeshRender.h"

#include <initializer_list>
#include "PhysicsKitEntry.h"
#include "SkeletalPool.h"
#include "Model.h"
#include "GameStateClasses.h"
#include "Level.h"
#include "RenderDevice.h"
#include "Viewport.h"
#include "UnGame.h"
#include "StaticMesh.h"

// Guarded load: verify only, and throw the loader's text.
enum { LOAD_TestMap = LoadFlags_NoWarning | LoadFlags_Throw | LoadFlags_VerifyOnly };
// Objects the collection at a map change keeps.
enum { KEEP_Native = ObjectFlags_Native };
enum { OPTIONS_MaxText = 1024, OPTIONS_MaxParam = 256 };

void ComputeZoneDistances(const QWORD* Connectivity, INT NumZones, BYTE Dist[64][64])
{
    QWORD Reach[64];
    for (INT i = 0; i < 64; i++)
    {
        Reach[i] = i < NumZones ? Connectivity[i] : 0;
        for (INT j = 0; j < 64; j++)
            Dist[i][j] = i == j ? 0 : 255;
    }
    for (INT d = 1; d < 64; d++)
    {
        for (INT i = 0; i < 64; i++)
            for (INT j = 0; j < 64; j++)
                if (Dist[i][j] > d && (Reach[i] & ((QWORD)1 << j)))
                    Dist[i][j] = (BYTE)d;
        QWORD Next[64];
        for (INT i = 0; i < 64; i++)
        {
            Next[i] = 0;
            for (INT j = 0; j < 64; j++)
                if (Reach[i] & ((QWORD)1 << j))
                    Next[i] |= Reach[j];
        }
        for (INT i = 0; i < 64; i++)
            Reach[i] = Next[i];
    }
}

// Linkers of the packages a pending connection's server uses.
enum : DWORD { LOAD_TestLinker = LoadFlags_NoWarning | LoadFlags_Throw | LoadFlags_VerifyOnly | LoadFlags_NoVerify };

// The outer of a pending connection's map: the package the server listed
// first, its own map's; every listed package gets its linker, checked.
static UObject* LinkPendingPackages(UPackageMap* Map)
{
    if (!Map)
        return nullptr;
    for (INT i = 0; i < Map->List.Num(); i++)
    {
        FPackageInfo& Info = Map->List(i);
        Info.Linker = UObject::GetPackageLinker(Info.Parent, nullptr, LOAD_TestLinker, nullptr, &Info.Guid,
                                                Info.RemoteGeneration);
    }
    for (INT i = 0; i < Map->List.Num(); i++)
        if (Map->List(i).Linker)
            UObject::VerifyLinker(Map->List(i).Linker);
    return Map->List.Num() ? Map->List(0).Parent : nullptr;
}

FString MapNameOfLevel(const FURL& URL, UBOOL bDemo, const UObject* LevelPackage)
{
    return bDemo && LevelPackage ? FString(LevelPackage->GetName()) : URL.Map;
}

// The first listed package of a pending connection's map, which holds its level.
static UObject* FirstListedPackage(UPackageMap* Map)
{
    if (Map)
        for (INT i = 0; i < Map->List.Num(); i++)
            if (Map->List(i).Parent)
                return Map->List(i).Parent;
    return nullptr;
}

static UBOOL IsLinked(UObject* Package)
{
    for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
        if (UObject::GetLoader(i)->LinkerRoot == Package)
            return 1;
    return 0;
}

// Loads the map's level verifying only; 0 with Error set when it cannot be loaded.
UBOOL UGameEngine::TestLoadMap(const FURL& URL, UPendingLevel* Pending, UObject*& Outer, FString& Error)
{
    UPackageMap* const Map = Pending ? Pending->ServerPackageMap() : nullptr;
    // A package the running game loaded already (its map, the engine's own)
    // keeps its loaders when the test fails: a demo or a server naming it in
    // a list that does not load would otherwise take them from under the
    // level that runs, whose later loads and saves still need them.
    UObject* const Listed = FirstListedPackage(Map);
    const UBOOL bListedWasLinked = Listed && IsLinked(Listed);
    Outer = nullptr;
    try
    {
        UObject::BeginLoad();
        Outer = LinkPendingPackages(Map);
        UObject::StaticLoadObject(ULevel::StaticClass(), Outer, "MyLevel", *URL.Map, LOAD_TestMap, nullptr);
        UObject::EndLoad();
        return 1;
    }
    catch (const TCHAR* Thrown)
    {
        UObject::EndLoad();
        Error = Thrown;
    }
    const TCHAR* const Failed = LocalizeError("UrlFailed", "Core");
    if (Pending && Pending->IsA(UDemoPlayPendingLevel::StaticClass()))
        GWarn->Logf("Demo %s does not start: its level does not load: %s", *Pending->URL.Map, *Error);
    if (Map)
    {
        // A connection's failure shows on the disconnect menu, not as the load's error.
        SetProgress(*FString::Printf("menu:%s", *DisconnectMenuClass), Failed, *Error, -1.0f);
        Error = "";
    }
    else if (GLevel && GLevel == GEntry)
        SetProgress(*FString::Printf("menu:%s", *MainMenuClass), Failed, *Error, -1.0f);
    else
        SetProgress("", Failed, *Error, -1.0f);
    if (Listed && !bListedWasLinked)
        UObject::ResetLoaders(Listed, 0, 1);
    return 0;
}

// A viewport's controller leaves with its level: it lets go of its player,
// and it and its pawn are destroyed.
static void DestroyController(APlayerController* Controller)
{
    ULevel* const Level = Controller->XLevel;
    Controller->Player = nullptr;
    if (!Level)
        return;
    if (Controller->Pawn)
        Level->DestroyActor(Controller->Pawn);
    Level->DestroyActor(Controller);
}

// Every viewport lets its controller go, but one of the level Keep.
void UGameEngine::ReleaseViewportControllers(ULevel* Keep)
{
    if (!Client)
        return;
    for (TArray<UViewport*>* List : { &Client->Viewports, &Client->InactiveViewports })
        for (INT i = 0; i < List->Num(); i++)
        {
            UViewport* const Viewport = (*List)(i);
            APlayerController* const Controller = Viewport->Actor;
            if (!Controller || (Keep && Controller->XLevel == Keep))
                continue;
            Viewport->Actor = Viewport->OldActor = nullptr;
            DestroyController(Controller);
        }
}

void UGameEngine::TearDownLevel(const FURL& URL, INT OldHubLevel)
{
    if (Client && Client->Viewports.Num() && GLevel && !URL.HasOption("quiet"))
    {
        ALevelInfo* const Info = GLevel->GetLevelInfo();
        if (Info)
        {
            Info->LevelAction = LEVELACTION_Loading;
            Info->Pauser = nullptr;
            if (!*URL.GetOption("SaveGame=", "") && Info->Game && Info->Game->CurrentGameProfile)
                Info->Game->CurrentGameProfile->bInLadderGame = 0;
        }
        if (Audio)
            Audio->SetViewport(Audio->GetViewport());
        if (Info)
            Info->LevelAction = LEVELACTION_None;
    }
    if (GLevel)
        NotifyLevelChange();
    ReleaseViewportControllers(nullptr);
    if (!GLevel)
        return;
    GLevel->SetActorCollision(0, 1);
    UObject* const Package = GLevel->GetOuter();
    if (Package)
        UObject::ResetLoaders(Package, 1, 0);
    DeleteLevelNetDrivers(GLevel);
    if (URL.HasOption("push") && Package)
    {
        GLevel->CleanupDestroyed(1);
        const FString Dir = GSys ? FString(*GSys->SavePath) : FString();
        UObject::SavePackage(Package, nullptr, 0, *FString::Printf("%s/Game%i.qsa", *Dir, OldHubLevel), GLog, nullptr);
    }
    KReleaseLevelScene(GLevel);
    Flush(0);
    GLevel->MarkPackageActors();
    GLevel = nullptr;
    if (!GIsUCC)
    {
        if (Audio)
            Audio->UnloadMap();
        if (UserInterface)
            UserInterface->Unload(false);
    }
    if (Streaming::FStreamManager::ms_pInstance)
        Streaming::FStreamManager::ms_pInstance->UnloadMap();
    ResetSkeletalPool();
    UObject::CollectGarbage(KEEP_Native);
    DestroyDisplayLists();
    GMem.ReleaseUnusedChunk();
    if (Audio)
        Audio->StopAllSoundsButCinematic();
}

// The hub depth of the new level by the URL's hub option.
static INT NewHubLevel(const FURL& URL, INT Remembered, INT Loaded)
{
    if (URL.HasOption("load"))
        return Loaded;
    if (URL.HasOption("push"))
        return Remembered + 1;
    if (URL.HasOption("pop"))
        return Max(Remembered - 1, 0);
    if (URL.HasOption("peer"))
        return Remembered;
    return 0;
}

ULevel* UGameEngine::LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo* TravelInfo, FString& Error)
{
    FStringOutputDevice Ignored;
    Exec("DisableAllVibration", Ignored);
    if (GEntry)
    {
        GLinearLoadSwitcher->SwitchToMap();
        GEntry->CleanupDestroyed(1);
    }
    Error = "";
    ALevelInfo* const OldInfo = GLevel ? GLevel->GetLevelInfo() : nullptr;
    const INT OldHubLevel = OldInfo ? OldInfo->HubStackLevel : 0;
    UObject* LevelOuter = nullptr;
    if (!TestLoadMap(URL, Pending, LevelOuter, Error))
        return nullptr;

    TearDownLevel(URL, OldHubLevel);
    UModel::ReleaseBoxLeavesNodesBuffers();     // sized for the old level's tree
    GMalloc->DumpAllocs(false);
    if (Streaming::FStreamManager::ms_pInstance)
        Streaming::FStreamManager::ms_pInstance->LoadMap(
            *MapNameOfLevel(URL, Pending && Pending->IsA(UDemoPlayPendingLevel::StaticClass()), LevelOuter));
    GLevel = Cast<ULevel>(UObject::StaticLoadObject(ULevel::StaticClass(), LevelOuter, "MyLevel", *URL.Map, LoadFlags_Fatal, nullptr));
    LastURL = URL;
    if (GEntry)
        GLinearLoadSwitcher->SwitchToPostMap();
    if (!GLevel)
        return nullptr;
    // The server learns which packages this client has in other generations;
    // a lone player's pending level is done with from here on.
    if (Pending)
        Pending->SendHaveLines();
    if (Pending && Pending->LonePlayer)
        Pending = nullptr;

    ALevelInfo* const Info = GLevel->GetLevelInfo();
    if (Info && Info->bSupportSaveGames)
        GTransientNaming = 1;
    if (Info)
        Info->HubStackLevel = NewHubLevel(URL, OldHubLevel, Info->HubStackLevel);
    if (Pending)
        TakePendingDrivers(GLevel, Pending);
    if (!URL.HasOption("load"))
        GLevel->URL = URL;
    GLevel->PlayStep(LPS_StampVersions, this);
    if (TravelInfo)
        GLevel->TravelInfo = *TravelInfo;

    FixUpLoadedLevel(URL);
    GLevel->SetActorCollision(1, 0);
    TArray<QWORD> Connectivity;
    ZoneConnectivity(GLevel, Connectivity);
    ComputeZoneDistances(Connectivity.GetData(), Min(Connectivity.Num(), 64), GLevel->ZoneDist);
    GLevel->PlayStep(LPS_UpdateTime);

    // The options text (cut to fit), and the game the URL asks for.
    FString Options;
    TCHAR GameParam[OPTIONS_MaxParam] = "", MenuParam[OPTIONS_MaxParam] = "";
    for (INT i = 0; i < URL.Op.Num(); i++)
    {
        Options += "?";
        Options += URL.Op(i);
        Parse(*URL.Op(i), "GAME=", GameParam, ARRAY_COUNT(GameParam));
        Parse(*URL.Op(i), "MENU=", MenuParam, ARRAY_COUNT(MenuParam));
    }
    if (Options.Len() >= OPTIONS_MaxText)
        Options = Options.Left(OPTIONS_MaxText - 1);
    SpawnGameAndListen(URL, GameParam);

    URenderDevice* const Device = Client && Client->Viewports.Num() ? Client->Viewports(0)->RenDev : nullptr;
    if (Info)
        Info->DetailMode = !Device || Device->SuperHighDetailActors ? DM_SuperHigh : (Device->HighDetailActors ? DM_High : DM_Low);
    GLevel->iFirstNetRelevantActor = GLevel->iFirstDynamicActor = 0;
    BringUpLevel(URL, Options);
    // Each placed static mesh takes the static lights that reach it into its colours.
    BakeLevelStaticMeshLighting(GLevel);
    return GLevel;
}
