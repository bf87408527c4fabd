/*=============================================================================
    UnGameBringUp.cpp: the last steps of loading a map: engine-side fix-ups,
    the game object and a listen server, then bringing the level up for play
    (begin-play events in their fixed order, or the restore of a saved
    game), the actor order, the viewports, audio and UI, and the finishing
    touches (stored player settings, a checkpoint for single-player maps).
=============================================================================*/
#include "GameEnginePrivate.h"
#include "LevelNet.h"
#include "ContentCache.h"
#include "RenderDevice.h"
#include "UnGame.h"
#include "Viewport.h"
#include "Level.h"
#include "EngineNames.h"
#include "ParticleClasses.h"
#include "ProjectorClasses.h"

enum { KEEP_NativeObjects = ObjectFlags_Native };
// Post-effect state that a level starts with.
// Frames between a single-player map's load and its checkpoint save.
enum { CHECKPOINT_AfterLoadFrames = 4 };

static UBOOL IsEntryPackage(ULevel* Level)
{
    UObject* const Package = Level->GetOuter();
    return Package && appStricmp(Package->GetName(), "Entry") == 0;
}

/*-----------------------------------------------------------------------------
    Fix-ups, the game object and listening.
-----------------------------------------------------------------------------*/

// Steps of the map load between the level's load and its bring-up.
void UGameEngine::FixUpLoadedLevel(const FURL& URL)
{
    if (GRenDev && GRenDev->Is3dfx)
        RemoveCubemaps();
    for (INT i = 0; i < SHADOW_TEXTURES && ShadowTextures; i++)
        if (UShadowBitmapMaterial* const Texture = Cast<UShadowBitmapMaterial>(ShadowTextures[i]))
            Texture->ShadowProjector = nullptr;       // the projector belonged to the level that is gone
    if (IsEntryPackage(GLevel))
        return;

    // Actors the level no longer lists go now.
    Flush(0);
    UViewport* const Listener = Audio ? Audio->GetViewport() : nullptr;
    if (Audio)
        Audio->SetViewport(nullptr);
    GLevel->MarkUnlistedActors();
    UObject::CollectGarbage(KEEP_NativeObjects);
    if (!Audio || !Client)
        return;
    const FString Map = MapNameOfLevel(URL, IsDemoPlayback(GLevel), GLevel->GetOuter());
    const INT Count = Client->Viewports.Num();
    if (Count > 1)
        Audio->ResetMicros();
    if (Listener && Client->Viewports.FindItemIndex(Listener) != INDEX_NONE)
        Audio->SetViewport(Listener);
    if (Count > 1)
        for (INT i = 0; i < Count; i++)
            Audio->SetViewport(Client->Viewports(i), i);
    Audio->SetViewportNb(Count);
}

// The game class: the URL's, the level's default, the entry's plain game, the ini's, or the plain game.
void UGameEngine::SpawnGameAndListen(const FURL& URL, const FString& GameParam)
{
    UClass* const Base = AGameInfo::StaticClass();
    ALevelInfo* const Info = GLevel->GetLevelInfo();
    if (Info && GLevel->IsServer() && !Info->Game)
    {
        UClass* GameClass = nullptr;
        if (GameParam.Len())
            GameClass = StaticLoadClass(Base, nullptr, *GameParam, nullptr, LoadFlags_None, nullptr);
        const FString DefaultType = Info->DefaultGameType;
        if (!GameClass && DefaultType.Len())
            GameClass = StaticLoadClass(Base, nullptr, *DefaultType, nullptr, LoadFlags_None, nullptr);
        if (!GameClass && IsEntryPackage(GLevel))
            GameClass = Base;
        if (!GameClass)
            GameClass = StaticLoadClass(Base, nullptr, Client ? "ini:Engine.Engine.DefaultGame" : "ini:Engine.Engine.DefaultServerGame",
                                        nullptr, LoadFlags_None, nullptr);
        Info->Game = Cast<AGameInfo>(GLevel->SpawnActor(GameClass ? GameClass : Base));
    }
    if (Client && !URL.HasOption("Listen"))
        return;
    GPendingLevel = nullptr;
    FString Error;
    if (!GLevel->Listen(Error))
        GError->Logf("%s", *LocalizeErrorFill("ServerListen", "Engine", { *Error }));
    RefreshContentCache();
}

/*-----------------------------------------------------------------------------
    Bringing the level up.
-----------------------------------------------------------------------------*/

void UGameEngine::BringUpLevel(const FURL& URL, const FString& Options)
{
    ALevelInfo* const Info = GLevel->GetLevelInfo();
    if (Info && !Info->bBegunPlay)
        BeginPlay(Options);
    else if (Info && Info->bIsSaveGame)
        RestoreSavedGame();
    SortActors();
    if (GameEngineIsInitialized && Client)
        ConnectViewports(URL);
    FinishLoad(URL);
}

// One pass of begin play over the actors whose script has not run yet.
template<class F> static void ForEachNewActor(TArray<AActor*>& Actors, F Body)
{
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i) && !Actors(i)->bScriptInitialized)
            Body(Actors(i));
}

template<class F> static void ForEachActor(TArray<AActor*>& Actors, F Body)
{
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i))
            Body(Actors(i));
}

// A projector of a loaded level computes its frustum again and re-attaches.
static void ReattachProjector(AActor* Actor)
{
    if (Actor->IsA(AProjector::StaticClass()))
        Actor->PlayStep(APS_ProjectorChanged);
}

void UGameEngine::BeginPlay(const FString& Options)
{
    TArray<AActor*>& Actors = GLevel->Actors;
    appResetTimer();
    if (GIsClient)
        GLevel->PlayStep(LPS_InitDistanceFog, this);
    GLevel->PlayStep(LPS_ResetForPlay);
    if (!GLevel->IsServer())
    {
        ForEachActor(Actors, [](AActor* Actor) {
            if (!(Actor->bStatic || Actor->bNoDelete))
                Actor->PlayStep(APS_Destroy);
            else if (!Actor->bClientAuthoritative)
                Actor->PlayStep(APS_SwapRoles);
        });
        // The map's actors a server sends go at once, with every reference
        // the kept ones hold to them: a collection before the level's own
        // clean-up would free them and leave those references pointing at
        // nothing (actors keep each other only through their level's list).
        GLevel->CleanupDestroyed(1);
    }
    ForEachActor(Actors, [](AActor* Actor) { Actor->PlayStep(APS_ResetForPlay); });
    ForEachActor(Actors, [](AActor* Actor) { Actor->PlayStep(APS_InitExecution); });
    GLevel->PlayStep(LPS_BeginPlayFlags);
    GLevel->PlayStep(LPS_InitPhysics);
    ForEachActor(Actors, [](AActor* Actor) { Actor->PlayStep(APS_InitPhysics); });
    if (GLevel->InitGame(Options))
        GLevel->SetGrammar();
    if (GEngine && GEngine->GRenDev)
        GEngine->GRenDev->SetPostEffectStates(PES_ResetViewportEffects, 0, 0.0f, nullptr);

    ForEachNewActor(Actors, [](AActor* Actor) { Actor->PlayEvent(ENGINE_PreBeginPlay, 1); });
    ForEachNewActor(Actors, [](AActor* Actor) { Actor->PlayEvent(ENGINE_BeginPlay, 1); });
    TArray<AVolume*> Volumes;
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor)
            continue;
        if (!Actor->bScriptInitialized)
            Actor->PlayStep(APS_SetZone);
        if (Actor->bIsAVolume && Actor->IsA(AVolume::StaticClass()))
            Volumes.AddItem((AVolume*)Actor);
    }
    GLevel->SetVolumes(Volumes);
    ForEachNewActor(Actors, [](AActor* Actor) {
        Actor->PlayEvent(ENGINE_PostBeginPlay, 1);
        Actor->PlayStep(APS_NativePostBeginPlay);
    });
    ForEachNewActor(Actors, [](AActor* Actor) { Actor->PlayEvent(ENGINE_PostNetBeginPlay, 0); });
    ForEachNewActor(Actors, [](AActor* Actor) { Actor->PlayEvent(ENGINE_SetInitialState, 0); });

    ForEachActor(Actors, [](AActor* Actor) { Actor->PlayStep(APS_SetBase); });
    ForEachActor(Actors, ReattachProjector);
    ForEachActor(Actors, [](AActor* Actor) { Actor->PlayStep(APS_AmbientLighting); });
    GLevel->PlayStep(LPS_EndStartup);
}

void UGameEngine::RestoreSavedGame()
{
    appResetTimer();
    if (GIsClient)
        GLevel->PlayStep(LPS_InitDistanceFog, this);
    GLevel->PlayStep(LPS_RestoreSavedGame);
    GLevel->PlayStep(LPS_InitPhysics);
    ForEachActor(GLevel->Actors, [](AActor* Actor) { Actor->PlayStep(APS_InitPhysics); });
    ForEachActor(GLevel->Actors, [](AActor* Actor) {
        Actor->PlayStep(APS_ReplayAnim);
        Actor->PlayEvent(ENGINE_PostLoadSavedGame, 0);
        ReattachProjector(Actor);
    });
    GLevel->PlayStep(LPS_EndSavedGame);
}

// Static actors first, then the always-relevant static ones, then the dynamic
// ones; the level info and the default brush keep the first two places.
void UGameEngine::SortActors()
{
    TArray<AActor*>& Actors = GLevel->Actors;
    TArray<AActor*> Sorted;
    Sorted.Empty(Actors.Num());
    for (INT i = 0; i < Min(Actors.Num(), 2); i++)
        Sorted.AddItem(Actors(i));
    auto AddRun = [&](auto Test) {
        for (INT i = 2; i < Actors.Num(); i++)
            if (Actors(i) && Test(Actors(i)))
                Sorted.AddItem(Actors(i));
    };
    AddRun([](AActor* A) { return A->bStatic && !A->bAlwaysRelevant; });
    const INT FirstNetRelevant = Sorted.Num();
    AddRun([](AActor* A) { return A->bStatic && A->bAlwaysRelevant; });
    const INT FirstDynamic = Sorted.Num();
    AddRun([](AActor* A) { return !A->bStatic; });
    Actors = Sorted;
    GLevel->iFirstNetRelevantActor = FirstNetRelevant;
    GLevel->iFirstDynamicActor = FirstDynamic;

    GLevel->AntiPortals.Empty();
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i) && Actors(i)->IsA(AAntiPortalActor::StaticClass()))
            GLevel->AntiPortals.AddItem(Actors(i));
    GLevel->AntiPortals.Shrink();
}

void UGameEngine::ConnectViewports(const FURL& URL)
{
    const FString Map = MapNameOfLevel(URL, IsDemoPlayback(GLevel), GLevel->GetOuter());
    const INT Count = Client->Viewports.Num();
    if (Count)
        Client->ActiveViewports();
    MatchViewportsToActors(GLevel->IsServer() ? GLevel : GEntry, FString());
    if (Audio)
    {
        Audio->SetViewport(Audio->GetViewport());
        if (Client->Viewports.Num() > 1)
        {
            Audio->ResetMicros();
            for (INT i = 0; i < Client->Viewports.Num(); i++)
                Audio->SetViewport(Client->Viewports(i), i);
        }
        Audio->SetViewportNb(Client->Viewports.Num());
        Audio->LoadMap(Map, GLevel);
    }
    if (!Client->Viewports.Num())
        return;
    for (INT i = 0; i < Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Client->Viewports(i);
        if (Viewport->Input)
            Viewport->Input->ResetInput();
        if (Viewport->RenDev)
            Viewport->RenDev->Flush(Viewport);
    }
    GLevel->vPostLoadAnimSets();
    if (!GEntry)
        return;
    GLinearLoadSwitcher->SwitchToTuffa();
    if (UserInterface)
        UserInterface->Load(Map, URL.OptionString());
    GLinearLoadSwitcher->SwitchToNaught();
}

void UGameEngine::FinishLoad(const FURL& URL)
{
    ALevelInfo* const Info = GLevel->GetLevelInfo();
    GLevel->DetailChange(Info ? Info->DetailMode : DM_Low);
    LastURL = URL;
    for (INT i = LastURL.Op.Num() - 1; i >= 0; i--)
        if (appStrnicmp(*LastURL.Op(i), "Menu=", 5) == 0)
        {
            LastURL.Op.Remove(i);
            break;
        }
    if (GIsClient)
    {
        if (!URL.HasOption("NoSaveDefPlayer"))
            for (const TCHAR* Key : { "Name", "Team", "Character", "Class", "Skin", "Face", "Voice", "OverrideClass" })
                URL.SaveURLConfig("DefaultPlayer", Key, "User");
        if (URL.HasOption("ResetDefPlayer"))
            LastURL.LoadURLConfig("DefaultPlayer", "User");
    }
    if (PendingRecordMovie.Len() && Client && Client->Viewports.Num())
    {
        Client->Viewports(0)->Exec(*PendingRecordMovie, *GLog);
        PendingRecordMovie = "";
    }
    GLevel->PlayStep(LPS_StartTextureStreaming);
    ForEachActor(GLevel->Actors, [](AActor* Actor) { Actor->PlayStep(APS_ForceAIAlwaysActive); });
    if (GLevel->IsMultiPlayer() == 0)
        bWantSaveCheckpoint = CHECKPOINT_AfterLoadFrames;
    SetParticleArbitraryNameClasses();
}
