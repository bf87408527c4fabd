/*=============================================================================
    EngineSeams.h: what the engine object and the viewports need from other
    parts of the engine and from the platform, reached through two seams that
    those parts fill at start-up.

    GEngineHooks: what the console packages answer: the loading screen,
    the platform's split-screen set-up and the remotes' acceleration
    filters. An unset hook does nothing. What the engine asks of its own
    subsystems that are not built yet goes to their rooms (PawnServices.h,
    CollisionServices.h, MeshServices.h, RenderServices.h, ...).

    GLevelSeam: questions about levels, zones and player controllers. The
    base answers as if no level were loaded and no controller attached; the
    level and actor classes install the real answers.
=============================================================================*/
#pragma once

#include "Core.h"

class UEngine;
class UNetDriver;
class UClient;
class ULevel;
class UCanvas;
class UViewport;
class AActor;
class ALevelInfo;
class APlayerController;
class FURL;
class UPlayer;
class UPendingLevel;
typedef TMap<FString, FString> FTravelInfoMap;
namespace Streaming { class Linker; }

struct FEngineHooks
{
    // The loading screen: mode 0 a named map, 1 the index map, 2 a checkpoint.
    void (*InitLogoProcess)(INT Mode, const TCHAR* MapName, UEngine* Engine);
    void (*StopLogoProcess)();
    // The platform's split screen: the wanted number of active viewports,
    // matched to player controllers.
    void (*ActiveViewports)(UClient*, ULevel*, const FURL&);
    // The platform's acceleration filter chains of the remotes (script natives
    // of the player controller): a filter on a chain, and every chain emptied.
    void (*AddAccFilter)(INT Kind, FLOAT A, FLOAT B, UBOOL bNunchuk);
    void (*StopAllAccFilters)();
};
extern FEngineHooks GEngineHooks;

// The view fields of a player controller, each null when it has none.
struct FPlayerViewFields
{
    INT*      RendMap = nullptr;
    DWORD*    ShowFlags = nullptr;
    INT*      Misc1 = nullptr;
    INT*      UseFixedVisibility = nullptr;
    FVector*  FixedLocation = nullptr;
    FRotator* FixedRotation = nullptr;
    FLOAT*    NextSpeedChange = nullptr;
};

// The level info fields the frame and travel read and write, each null when absent.
struct FLevelInfoFields
{
    INT*     bDropDetail = nullptr;
    INT*     bAggressiveLOD = nullptr;
    FLOAT*   AnimMeshGlobalLOD = nullptr;
    FString* NextURL = nullptr;
    INT*     bNextItems = nullptr;
    FLOAT*   NextSwitchCountdown = nullptr;
    BYTE*    LevelAction = nullptr;
    INT*     HubStackLevel = nullptr;
    INT      NetMode = 0;
};

// What bringing a level up asks of each actor.
struct FActorFlags
{
    UBOOL bStatic = 0, bNoDelete = 0, bAlwaysRelevant = 0, bClientAuthoritative = 0;
    UBOOL bScriptInitialized = 0, bIsAVolume = 0, bIsProjector = 0, bIsAntiPortal = 0;
};

// Native steps on one actor while a level comes up for play.
enum EActorPlayStep : INT
{
    APS_SwapRoles,              // a client's static or no-delete actor: Role and RemoteRole exchange
    APS_Destroy,                // a client's other actors go before play
    APS_ResetForPlay,           // LastRenderTime 0, Touching empty, default physics volume, physics mesh parameters
    APS_InitExecution,
    APS_InitPhysics,            // the actor's rigid body
    APS_SetZone,                // SetZone(1, 1)
    APS_NativePostBeginPlay,
    APS_SetBase,                // its attach parent, or the floor when it bases at start-up
    APS_ProjectorChanged,       // a projector's PostEditChange
    APS_AmbientLighting,        // ambient light added to its static mesh lighting
    APS_ReplayAnim,             // a mesh actor of a saved game replays its animation
    APS_ForceAIAlwaysActive,
};

// Native steps on the level while it comes up for play.
enum ELevelPlayStep : INT
{
    LPS_InitDistanceFog,        // the level info's distance-fog detail, from the viewport manager's
    LPS_ResetForPlay,           // FinishedPrecaching 0, times 0, default physics volume kept
    LPS_BeginPlayFlags,         // bBegunPlay and bStartup set, TimeDilation its class default
    LPS_InitPhysics,            // the level's rigid-body scene
    LPS_EndStartup,             // bStartup cleared
    LPS_RestoreSavedGame,       // FinishedPrecaching 0
    LPS_EndSavedGame,           // the level's time from its level info; bIsSaveGame cleared
    LPS_StampVersions,          // ComputerName, EngineVersion "3339", MinNetVersion "3180", the level's engine
    LPS_UpdateTime,
    LPS_PostLoadAnimSets,
    LPS_StartTextureStreaming,  // every texture
};

// What a checkpoint load carries across the reload of the level's package.
struct FCheckpointKeep
{
    APlayerController* Controller = nullptr;
    UPlayer* Player = nullptr;
    UObject* PlayerInput = nullptr;
    UObject* Model = nullptr;
};

class FLevelSeam
{
public:
    virtual ~FLevelSeam() {}

    // Player controllers.
    virtual ULevel* GetLevel(APlayerController* Controller) { return nullptr; }
    virtual FPlayerViewFields ViewFields(APlayerController* Controller) { return FPlayerViewFields(); }
    virtual FVector Location(AActor* Actor) { return FVector(0, 0, 0); }
    virtual FRotator Rotation(AActor* Actor) { return FRotator(0, 0, 0); }
    // The script event PlayerCalcView; Location and Rotation come in as the
    // starting view and go out as the camera's.
    virtual void PlayerCalcView(APlayerController* Controller, AActor*& ViewActor, FVector& CameraLocation,
                                FRotator& CameraRotation) {}
    // The player's command chain.
    virtual UBOOL LevelExec(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar) { return 0; }

    // Game engine console commands.
    virtual UClass* ActorClass() { return nullptr; }
    // The level info's script event ServerTravel(URL, false); the game's Broadcast(none, Text, None).
    virtual void ServerTravel(ULevel* Level, const FString& URL) {}
    virtual void Broadcast(ULevel* Level, const FString& Text) {}
    // The game's script console handler, with no executor.
    virtual UBOOL GameScriptExec(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar) { return 0; }

    // The controller's pawn, the object that runs console script for it.
    virtual UObject* Pawn(APlayerController* Controller) { return nullptr; }
    // The player's name from its replication info; 0 without one.
    virtual UBOOL PlayerName(APlayerController* Controller, FString& Name) { return 0; }

    // Levels.
    virtual INT NetMode(ULevel* Level) { return 0; }
    virtual FLOAT TimeSeconds(ULevel* Level) { return 0.0f; }
    virtual FURL* LevelURL(ULevel* Level) { return nullptr; }
    // The class name of the level's game; 0 for a network client, which has none.
    virtual UBOOL GameClassName(ULevel* Level, FString& Name) { return 0; }
    virtual FString Title(ULevel* Level) { return FString(); }
    virtual void BuildRenderData(ULevel* Level) {}
    virtual void DetailChange(ULevel* Level, INT NewDetailMode) {}
    virtual void PostLoadAnimSets(ULevel* Level) {}
    // The script event SetGrammar of the level's game, when it has one.
    virtual void SetGrammar(ULevel* Level) {}
    virtual void ShowAllActors(ULevel* Level) {}
    virtual void ResetStaticFilterState(ULevel* Level) {}

    // Map loading.
    virtual UClass* LevelClass() { return nullptr; }
    virtual UObject* Package(ULevel* Level) { return nullptr; }
    virtual ULevel* AsLevel(UObject* Object) { return nullptr; }
    virtual UBOOL InLadderGame(ULevel* Level) { return 0; }
    virtual void ClearLadderGame(ULevel* Level) {}
    virtual void CleanupDestroyed(ULevel* Level) {}
    // Detaches the controller from its player and destroys its pawn and itself.
    virtual void DestroyController(APlayerController* Controller) {}
    // Every actor inside the package is marked for elimination by the next collection.
    virtual void MarkPackageActors(UObject* Package) {}
    // The level's 64 by 64 zone distance table.
    virtual BYTE* ZoneDist(ULevel* Level) { return nullptr; }

    // Bringing a level up for play.
    virtual TArray<AActor*>* Actors(ULevel* Level) { return nullptr; }
    virtual FActorFlags ActorFlags(AActor* Actor) { return FActorFlags(); }
    // A script event by name; a probed one only reaches an actor that probes for it.
    virtual void ActorEvent(AActor* Actor, FName Event, UBOOL bProbed) {}
    virtual void ActorStep(AActor* Actor, EActorPlayStep Step) {}
    virtual void LevelStep(ULevel* Level, ELevelPlayStep Step) {}
    virtual void SetVolumes(ULevel* Level, const TArray<AActor*>& Volumes) {}
    virtual UBOOL BegunPlay(ULevel* Level) { return 0; }
    virtual UBOOL IsSaveGame(ULevel* Level) { return 0; }
    virtual UBOOL IsServer(ULevel* Level) { return 1; }
    virtual UBOOL SupportsSaveGames(ULevel* Level) { return 0; }
    virtual void SetActorIndices(ULevel* Level, INT FirstNetRelevant, INT FirstDynamic) {}
    virtual TArray<AActor*>* AntiPortals(ULevel* Level) { return nullptr; }
    // The game's script events InitGame (with the options) and SetGrammar; 0 without a game.
    virtual UBOOL InitGame(ULevel* Level, const FString& Options) { return 0; }
    // The game's script event bIsMultiPlayer: 1 or 0, -1 without a game.
    virtual INT IsMultiPlayer(ULevel* Level) { return -1; }
    virtual INT DetailMode(ULevel* Level) { return 0; }
    virtual void SetDetailMode(ULevel* Level, INT Mode) {}
    // The game object: present, or spawned of Class at the origin.
    virtual UBOOL HasGame(ULevel* Level) { return 0; }
    virtual UClass* GameInfoClass() { return nullptr; }
    virtual FString DefaultGameType(ULevel* Level) { return FString(); }
    virtual void SpawnGame(ULevel* Level, UClass* GameClass) {}
    // Elimination by the next collection for every actor of the package, then back for every listed actor.
    virtual void MarkUnlistedActors(UObject* Package) {}

    // The frame.
    virtual FLevelInfoFields LevelInfo(ULevel* Level) { return FLevelInfoFields(); }
    virtual UBOOL IsPaused(ULevel* Level) { return 0; }
    virtual void Tick(ULevel* Level, INT TickType, FLOAT DeltaSeconds) {}
    // The entry level's clock and the actors that tick in the entry level, without its own level tick.
    virtual void AdvanceEntry(ULevel* Entry, FLOAT DeltaSeconds, UBOOL bFixedStep) {}
    virtual INT ZoneNumber(AActor* Actor) { return 0; }
    // The script event GameEnding of the level's game, when it has one.
    virtual void GameEnding(ULevel* Level) {}
    // The script event StopInfiniteRumble of the level's first player controller.
    virtual void StopInfiniteRumble(ULevel* Level) {}
    virtual void SetActorCollision(ULevel* Level, UBOOL bCollision, UBOOL bFull) {}

    // Travel information: the level's own, and what travels with players.
    virtual FTravelInfoMap* TravelInfo(ULevel* Level) { return nullptr; }
    // Player controllers of the level, from index 0, that have a player and a pawn.
    virtual void TravellingControllers(ULevel* Level, TArray<APlayerController*>& Controllers) {}
    // The pawn and its inventory as travel text.
    virtual FString ExportTravel(APlayerController* Controller) { return FString(); }
    virtual UPlayer* Player(APlayerController* Controller) { return nullptr; }
    // The zone sound of the controller's zone (the level's default one when the zone names none);
    // null when the zone is outside the level's zone sound table.
    virtual AActor* ZoneSound(ULevel* Level, APlayerController* Controller) { return nullptr; }

    // Save games and checkpoints.
    virtual ALevelInfo* LevelInfoActor(ULevel* Level) { return nullptr; }
    virtual void SetIsSaveGame(ULevel* Level, UBOOL bIsSaveGame) {}
    // SavedPos of every mover becomes (-1, -1, -1).
    virtual void ResetMoverSavedPositions(ULevel* Level) {}
    virtual APlayerController* LocalPlayerController(ULevel* Level) { return nullptr; }
    // The script event AdaptDifficultyLevel(Deaths) of the controller.
    virtual void AdaptDifficultyLevel(APlayerController* Controller, INT Deaths) {}
    // The script event ClientStopFire with 0 and then 1 on the weapon of the controller's pawn, when it has one.
    virtual void StopPawnFire(APlayerController* Controller) {}
    virtual FCheckpointKeep KeepForCheckpoint(ULevel* Level, APlayerController* Controller) { return FCheckpointKeep(); }
    // The level's model and engine after the reload.
    virtual void RestoreLevelAfterCheckpoint(ULevel* Level, const FCheckpointKeep& Keep, UEngine* Engine) {}
    // The controller's player and input, and SetPlayer with that player.
    virtual void RestoreControllerAfterCheckpoint(const FCheckpointKeep& Keep) {}
    // The level's time from its level info, and the skeletal-mesh transient pool reset.
    virtual void SyncTimeAfterCheckpoint(ULevel* Level) {}
};
extern FLevelSeam* GLevelSeam;
