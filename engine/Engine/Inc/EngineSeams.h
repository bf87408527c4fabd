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
#include "PlaySteps.h"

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

    // The classes the console's SET guard tells actors and games by.
    virtual UClass* ActorClass() { return nullptr; }

    // The controller's pawn, the object that runs console script for it.
    virtual UObject* Pawn(APlayerController* Controller) { return nullptr; }
    // The player's name from its replication info; 0 without one.
    virtual UBOOL PlayerName(APlayerController* Controller, FString& Name) { return 0; }

    // Levels.
    virtual FURL* LevelURL(ULevel* Level) { return nullptr; }
    virtual void PostLoadAnimSets(ULevel* Level) {}

    virtual UObject* Package(ULevel* Level) { return nullptr; }
    virtual void CleanupDestroyed(ULevel* Level) {}

    // Bringing a level up for play.
    virtual TArray<AActor*>* Actors(ULevel* Level) { return nullptr; }
    // A script event by name; a probed one only reaches an actor that probes for it.
    virtual void ActorEvent(AActor* Actor, FName Event, UBOOL bProbed) {}
    virtual void ActorStep(AActor* Actor, EActorPlayStep Step) {}
    virtual void LevelStep(ULevel* Level, ELevelPlayStep Step) {}
    virtual UClass* GameInfoClass() { return nullptr; }

    // The frame.
    virtual FLevelInfoFields LevelInfo(ULevel* Level) { return FLevelInfoFields(); }
    virtual void SetActorCollision(ULevel* Level, UBOOL bCollision, UBOOL bFull) {}

    // The pawn and its inventory as travel text.
    virtual FString ExportTravel(APlayerController* Controller) { return FString(); }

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
