/*=============================================================================
    UnGameBringUp.cpp: the last steps of loading a map: engine-side fix-ups,
    the game object and a listen server, then bringing the level up for play
    (begin-play events in their fixed order, or the restore of a saved
    game), the actor order, the viewports, audio and UI, and the finishing
    touches (stored player settings, a checkpoint for single-player maps).
=============================================================================*/
#include "GameEnginePrivate.h"

enum { KEEP_NativeObjects = ObjectFlags_Native };
// Post-effect state that a level starts with.
enum { POSTEFFECT_LevelStart = 15 };
// Frames between a single-player map's load and its checkpoint save.
enum { CHECKPOINT_AfterLoadFrames = 4 };

static UBOOL IsEntryPackage(ULevel* Level)
{
    UObject* const Package = GLevelSeam->Package(Level);
    return Package && appStricmp(Package->GetName(), "Entry") == 0;
}

/*-----------------------------------------------------------------------------
    Fix-ups, the game object and listening.
-----------------------------------------------------------------------------*/

// Steps of the map load between the level's load and its bring-up.
void UGameEngine::FixUpLoadedLevel(const FURL& URL)
{
    if (GRenDev && GRenDev->Is3dfx)
        GMaterialServices->RemoveCubemaps();
    for (INT i = 0; i < SHADOW_TEXTURES && ShadowTextures; i++)
        if (ShadowTextures[i])
            GRenderServices->ClearShadowProjector(ShadowTextures[i]);
    if (IsEntryPackage(GLevel))
        return;

    // Actors the level no longer lists go now.
    Flush(0);
    UViewport* const Listener = Audio ? Audio->GetViewport() : nullptr;
    if (Audio)
        Audio->SetViewport(nullptr);
    if (UObject* const Package = GLevelSeam->Package(GLevel))
        GLevelSeam->MarkUnlistedActors(Package);
    UObject::CollectGarbage(KEEP_NativeObjects);
    if (!Audio || !Client)
        return;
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
    UClass* const Base = GLevelSeam->GameInfoClass();
    if (Base && GLevelSeam->IsServer(GLevel) && !GLevelSeam->HasGame(GLevel))
    {
        UClass* GameClass = nullptr;
        if (GameParam.Len())
            GameClass = StaticLoadClass(Base, nullptr, *GameParam, nullptr, LoadFlags_None, nullptr);
        const FString DefaultType = GLevelSeam->DefaultGameType(GLevel);
        if (!GameClass && DefaultType.Len())
            GameClass = StaticLoadClass(Base, nullptr, *DefaultType, nullptr, LoadFlags_None, nullptr);
        if (!GameClass && IsEntryPackage(GLevel))
            GameClass = Base;
        if (!GameClass)
            GameClass = StaticLoadClass(Base, nullptr, Client ? "ini:Engine.Engine.DefaultGame" : "ini:Engine.Engine.DefaultServerGame",
                                        nullptr, LoadFlags_None, nullptr);
        GLevelSeam->SpawnGame(GLevel, GameClass ? GameClass : Base);
    }
    if (Client && !URL.HasOption("Listen"))
        return;
    GPendingLevel = nullptr;
    FString Error;
    if (!GNetServices->Listen(GLevel, Error))
        GError->Logf(LocalizeError("ServerListen", "Engine"), *Error);
    RefreshContentCache();
}

/*-----------------------------------------------------------------------------
    Bringing the level up.
-----------------------------------------------------------------------------*/

void UGameEngine::BringUpLevel(const FURL& URL, const FString& Options)
{
    if (!GLevelSeam->BegunPlay(GLevel))
        BeginPlay(Options);
    else if (GLevelSeam->IsSaveGame(GLevel))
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
        if (Actors(i) && !GLevelSeam->ActorFlags(Actors(i)).bScriptInitialized)
            Body(Actors(i));
}

template<class F> static void ForEachActor(TArray<AActor*>& Actors, F Body)
{
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i))
            Body(Actors(i));
}

void UGameEngine::BeginPlay(const FString& Options)
{
    TArray<AActor*>* const ActorList = GLevelSeam->Actors(GLevel);
    TArray<AActor*> NoActors;
    TArray<AActor*>& Actors = ActorList ? *ActorList : NoActors;
    appResetTimer();
    if (GIsClient)
        GLevelSeam->LevelStep(GLevel, LPS_InitDistanceFog);
    GLevelSeam->LevelStep(GLevel, LPS_ResetForPlay);
    if (!GLevelSeam->IsServer(GLevel))
        ForEachActor(Actors, [](AActor* Actor) {
            const FActorFlags Flags = GLevelSeam->ActorFlags(Actor);
            if (!(Flags.bStatic || Flags.bNoDelete))
                GLevelSeam->ActorStep(Actor, APS_Destroy);
            else if (!Flags.bClientAuthoritative)
                GLevelSeam->ActorStep(Actor, APS_SwapRoles);
        });
    ForEachActor(Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_ResetForPlay); });
    ForEachActor(Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_InitExecution); });
    GLevelSeam->LevelStep(GLevel, LPS_BeginPlayFlags);
    GLevelSeam->LevelStep(GLevel, LPS_InitPhysics);
    ForEachActor(Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_InitPhysics); });
    if (GLevelSeam->InitGame(GLevel, Options))
        GLevelSeam->SetGrammar(GLevel);
    if (GEngine && GEngine->GRenDev)
        GEngine->GRenDev->SetPostEffectStates((EPostEffectStates)POSTEFFECT_LevelStart, 0, 0.0f, nullptr);

    ForEachNewActor(Actors, [](AActor* Actor) { GLevelSeam->ActorEvent(Actor, ENGINE_PreBeginPlay, 1); });
    ForEachNewActor(Actors, [](AActor* Actor) { GLevelSeam->ActorEvent(Actor, ENGINE_BeginPlay, 1); });
    TArray<AActor*> Volumes;
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor)
            continue;
        const FActorFlags Flags = GLevelSeam->ActorFlags(Actor);
        if (!Flags.bScriptInitialized)
            GLevelSeam->ActorStep(Actor, APS_SetZone);
        if (Flags.bIsAVolume)
            Volumes.AddItem(Actor);
    }
    GLevelSeam->SetVolumes(GLevel, Volumes);
    ForEachNewActor(Actors, [](AActor* Actor) {
        GLevelSeam->ActorEvent(Actor, ENGINE_PostBeginPlay, 1);
        GLevelSeam->ActorStep(Actor, APS_NativePostBeginPlay);
    });
    ForEachNewActor(Actors, [](AActor* Actor) { GLevelSeam->ActorEvent(Actor, ENGINE_PostNetBeginPlay, 0); });
    ForEachNewActor(Actors, [](AActor* Actor) { GLevelSeam->ActorEvent(Actor, ENGINE_SetInitialState, 0); });

    ForEachActor(Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_SetBase); });
    ForEachActor(Actors, [](AActor* Actor) {
        if (GLevelSeam->ActorFlags(Actor).bIsProjector)
            GLevelSeam->ActorStep(Actor, APS_ProjectorChanged);
    });
    ForEachActor(Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_AmbientLighting); });
    GLevelSeam->LevelStep(GLevel, LPS_EndStartup);
}

void UGameEngine::RestoreSavedGame()
{
    TArray<AActor*>* const ActorList = GLevelSeam->Actors(GLevel);
    appResetTimer();
    if (GIsClient)
        GLevelSeam->LevelStep(GLevel, LPS_InitDistanceFog);
    GLevelSeam->LevelStep(GLevel, LPS_RestoreSavedGame);
    GLevelSeam->LevelStep(GLevel, LPS_InitPhysics);
    if (ActorList)
    {
        ForEachActor(*ActorList, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_InitPhysics); });
        ForEachActor(*ActorList, [](AActor* Actor) {
            GLevelSeam->ActorStep(Actor, APS_ReplayAnim);
            GLevelSeam->ActorEvent(Actor, ENGINE_PostLoadSavedGame, 0);
            if (GLevelSeam->ActorFlags(Actor).bIsProjector)
                GLevelSeam->ActorStep(Actor, APS_ProjectorChanged);
        });
    }
    GLevelSeam->LevelStep(GLevel, LPS_EndSavedGame);
}

// Static actors first, then the always-relevant static ones, then the dynamic
// ones; the level info and the default brush keep the first two places.
void UGameEngine::SortActors()
{
    TArray<AActor*>* const ActorList = GLevelSeam->Actors(GLevel);
    if (!ActorList)
        return;
    TArray<AActor*>& Actors = *ActorList;
    TArray<AActor*> Sorted;
    Sorted.Empty(Actors.Num());
    for (INT i = 0; i < Min(Actors.Num(), 2); i++)
        Sorted.AddItem(Actors(i));
    auto AddRun = [&](auto Test) {
        for (INT i = 2; i < Actors.Num(); i++)
            if (Actors(i) && Test(GLevelSeam->ActorFlags(Actors(i))))
                Sorted.AddItem(Actors(i));
    };
    AddRun([](const FActorFlags& F) { return F.bStatic && !F.bAlwaysRelevant; });
    const INT FirstNetRelevant = Sorted.Num();
    AddRun([](const FActorFlags& F) { return F.bStatic && F.bAlwaysRelevant; });
    const INT FirstDynamic = Sorted.Num();
    AddRun([](const FActorFlags& F) { return !F.bStatic; });
    Actors = Sorted;
    GLevelSeam->SetActorIndices(GLevel, FirstNetRelevant, FirstDynamic);

    if (TArray<AActor*>* const AntiPortals = GLevelSeam->AntiPortals(GLevel))
    {
        AntiPortals->Empty();
        for (INT i = 0; i < Actors.Num(); i++)
            if (Actors(i) && GLevelSeam->ActorFlags(Actors(i)).bIsAntiPortal)
                AntiPortals->AddItem(Actors(i));
        AntiPortals->Shrink();
    }
}

void UGameEngine::ConnectViewports(const FURL& URL)
{
    const INT Count = Client->Viewports.Num();
    if (Count)
        Client->ActiveViewports();
    MatchViewportsToActors(GLevelSeam->IsServer(GLevel) ? GLevel : GEntry, FString());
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
        Audio->LoadMap(URL.Map, GLevel);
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
    GLevelSeam->LevelStep(GLevel, LPS_PostLoadAnimSets);
    if (!GEntry)
        return;
    GLinearLoadSwitcher->SwitchToTuffa();
    if (UserInterface)
        UserInterface->Load(URL.Map, URL.OptionString());
    GLinearLoadSwitcher->SwitchToNaught();
}

void UGameEngine::FinishLoad(const FURL& URL)
{
    GLevelSeam->DetailChange(GLevel, GLevelSeam->DetailMode(GLevel));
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
    GLevelSeam->LevelStep(GLevel, LPS_StartTextureStreaming);
    if (TArray<AActor*>* const Actors = GLevelSeam->Actors(GLevel))
        ForEachActor(*Actors, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_ForceAIAlwaysActive); });
    if (GLevelSeam->IsMultiPlayer(GLevel) == 0)
        bWantSaveCheckpoint = CHECKPOINT_AfterLoadFrames;
    GParticleServices->SetArbitraryNameClasses();
}
