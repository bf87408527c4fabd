/*=============================================================================
    UnGameLoadMap.cpp: loading a map in place of the running level.

    The map is first loaded in a guarded way, so that a missing or broken map
    leaves the running level intact; only then is the old level torn down
    and the new one loaded, its hub depth and URL set, its zone distances
    computed and its game made; then it is brought up for play
    (UnGameBringUp.cpp).
=============================================================================*/
#include "GameEnginePrivate.h"

#include <initializer_list>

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

// Loads the map's level verifying only; 0 with Error set when it cannot be loaded.
UBOOL UGameEngine::TestLoadMap(const FURL& URL, FString& Error)
{
    UClass* const LevelClass = GLevelSeam->LevelClass() ? GLevelSeam->LevelClass() : UObject::StaticClass();
    try
    {
        UObject::BeginLoad();
        UObject::StaticLoadObject(LevelClass, nullptr, "MyLevel", *URL.Map, LOAD_TestMap, nullptr);
        UObject::EndLoad();
        return 1;
    }
    catch (const TCHAR* Thrown)
    {
        UObject::EndLoad();
        Error = Thrown;
    }
    const TCHAR* const Failed = LocalizeError("UrlFailed", "Core");
    if (GLevel && GLevel == GEntry)
        SetProgress(*FString::Printf("menu:%s", *MainMenuClass), Failed, *Error, -1.0f);
    else
        SetProgress("", Failed, *Error, -1.0f);
    return 0;
}

void UGameEngine::TearDownLevel(const FURL& URL, INT OldHubLevel)
{
    if (Client && Client->Viewports.Num() && GLevel && !URL.HasOption("quiet"))
    {
        const FLevelInfoFields Info = GLevelSeam->LevelInfo(GLevel);
        if (Info.LevelAction)
            *Info.LevelAction = 1;
        if (!*URL.GetOption("SaveGame=", ""))
            GLevelSeam->ClearLadderGame(GLevel);
        if (Audio)
            Audio->SetViewport(Audio->GetViewport());
        if (Info.LevelAction)
            *Info.LevelAction = 0;
    }
    if (GLevel)
        NotifyLevelChange();
    if (Client)
    {
        for (TArray<UViewport*>* List : { &Client->Viewports, &Client->InactiveViewports })
            for (INT i = 0; i < List->Num(); i++)
            {
                UViewport* const Viewport = (*List)(i);
                if (!Viewport->Actor)
                    continue;
                APlayerController* const Controller = Viewport->Actor;
                Viewport->Actor = Viewport->OldActor = nullptr;
                GLevelSeam->DestroyController(Controller);
            }
    }
    if (!GLevel)
        return;
    GLevelSeam->SetActorCollision(GLevel, 0, 1);
    UObject* const Package = GLevelSeam->Package(GLevel);
    if (Package)
        UObject::ResetLoaders(Package, 1, 0);
    GNetServices->DeleteDrivers(GLevel);
    if (URL.HasOption("push") && Package)
    {
        GLevelSeam->CleanupDestroyed(GLevel);
        const FString Dir = GSys ? FString(*GSys->SavePath) : FString();
        UObject::SavePackage(Package, nullptr, 0, *FString::Printf("%s/Game%i.qsa", *Dir, OldHubLevel), GLog, nullptr);
    }
    GCollisionServices->KTermLevelNovodex(GLevel);
    Flush(0);
    if (Package)
        GLevelSeam->MarkPackageActors(Package);
    GLevel = nullptr;
    if (Audio)
        Audio->UnloadMap();
    if (UserInterface)
        UserInterface->Unload(false);
    if (Streaming::FStreamManager::ms_pInstance)
        Streaming::FStreamManager::ms_pInstance->UnloadMap();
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
        GLevelSeam->CleanupDestroyed(GEntry);
    }
    Error = "";
    const FLevelInfoFields OldInfo = GLevel ? GLevelSeam->LevelInfo(GLevel) : FLevelInfoFields();
    const INT OldHubLevel = OldInfo.HubStackLevel ? *OldInfo.HubStackLevel : 0;
    if (!TestLoadMap(URL, Error))
        return nullptr;

    TearDownLevel(URL, OldHubLevel);
    GMalloc->DumpAllocs(false);
    if (Streaming::FStreamManager::ms_pInstance)
        Streaming::FStreamManager::ms_pInstance->LoadMap(*URL.Map);
    UClass* const LevelClass = GLevelSeam->LevelClass() ? GLevelSeam->LevelClass() : UObject::StaticClass();
    GLevel = GLevelSeam->AsLevel(UObject::StaticLoadObject(LevelClass, nullptr, "MyLevel", *URL.Map, LoadFlags_Fatal, nullptr));
    LastURL = URL;
    if (GEntry)
        GLinearLoadSwitcher->SwitchToPostMap();
    if (!GLevel)
        return nullptr;

    if (GLevelSeam->SupportsSaveGames(GLevel))
        GTransientNaming = 1;
    const FLevelInfoFields Info = GLevelSeam->LevelInfo(GLevel);
    if (Info.HubStackLevel)
        *Info.HubStackLevel = NewHubLevel(URL, OldHubLevel, *Info.HubStackLevel);
    if (!URL.HasOption("load"))
        if (FURL* const LevelURL = GLevelSeam->LevelURL(GLevel))
            *LevelURL = URL;
    GLevelSeam->LevelStep(GLevel, LPS_StampVersions);
    if (TravelInfo)
        if (FTravelInfo* const LevelTravel = GLevelSeam->TravelInfo(GLevel))
            *LevelTravel = *TravelInfo;

    FixUpLoadedLevel(URL);
    GLevelSeam->SetActorCollision(GLevel, 1, 0);
    TArray<QWORD> Connectivity;
    GRenderServices->ZoneConnectivity(GLevel, Connectivity);
    if (BYTE* const Dist = GLevelSeam->ZoneDist(GLevel))
        ComputeZoneDistances(Connectivity.GetData(), Min(Connectivity.Num(), 64), (BYTE(*)[64])Dist);
    GLevelSeam->LevelStep(GLevel, LPS_UpdateTime);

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
    GLevelSeam->SetDetailMode(GLevel, !Device || Device->SuperHighDetailActors ? 2 : (Device->HighDetailActors ? 1 : 0));
    GLevelSeam->SetActorIndices(GLevel, 0, 0);
    BringUpLevel(URL, Options);
    return GLevel;
}
