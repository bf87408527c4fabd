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
    virtual void ShowAllActors(ULevel* Level) {}
    virtual void ResetStaticFilterState(ULevel* Level) {}

    virtual UBOOL InLadderGame(ULevel* Level) { return 0; }

    // The game's script event bIsMultiPlayer: 1 or 0, -1 without a game.
    virtual INT IsMultiPlayer(ULevel* Level) { return -1; }
    virtual UClass* GameInfoClass() { return nullptr; }

    // The frame.
    virtual FLevelInfoFields LevelInfo(ULevel* Level) { return FLevelInfoFields(); }
    virtual UBOOL IsPaused(ULevel* Level) { return 0; }
    // The script event GameEnding of the level's game, when it has one.
    virtual void GameEnding(ULevel* Level) {}
};
extern FLevelSeam* GLevelSeam;
