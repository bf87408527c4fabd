/*=============================================================================
    EngineSeams.h: what the engine object and the viewports need from other
    parts of the engine and from the platform, reached through two seams that
    those parts fill at start-up.

    GEngineHooks: plain functions that make or release shared objects of
    other parts (the collision primitive, the animation cache, the particle
    material, the skeletal-mesh pool, the Verlet manager, the BSP, trail and
    skeletal-instance globals), the physics kit's game start and end, the
    texture stream linker, the display-list memory switch and the
    platform's split-screen set-up. An unset hook does nothing.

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
class UPrimitive;
class UAnimationCache;
class URevPartMat;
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
    UPrimitive*      (*CreateCylinder)();                // plain primitive, zero bounds
    UAnimationCache* (*CreateAnimationCache)(UEngine*);  // inside the engine
    URevPartMat*     (*CreateParticleMaterial)();
    void (*CreateSkeletalPool)();
    void (*DestroySkeletalPool)();
    void (*VerletInit)();
    void (*SkeletalInstanceInitGlobal)();
    void (*BSPGlobalInit)();
    void (*TrailGlobalInit)();
    void (*TrailGlobalRelease)();
    void (*BSPGlobalRelease)();
    void (*SkeletalInstanceReleaseGlobal)();

    // Releases the internal data of a canvas's drawing utility, when it has one.
    void (*ReleaseCanvasUtil)(UCanvas*);
    // Makes the viewport's canvas of the ini's class ("Engine.Engine.Canvas") and initialises it.
    UCanvas* (*CreateCanvas)(UViewport*);
    // One of the six shared shadow textures.
    UObject* (*CreateShadowTexture)();
    // The physics kit, once for the whole game (a second start does nothing).
    void (*KInitGameNovodex)();
    void (*KTermGameNovodex)();
    // Display lists of the entry level are built in the alternate memory.
    void (*UseAltAddressForDisplayList)();
    void (*UseStdAddressForDisplayList)();
    // Per frame: the skeletal-mesh pool, the animation cache, the script call graph.
    void (*TickSkeletalPool)();
    void (*UpdateAnimationCache)();
    void (*TickScriptCallGraph)();
    // The level is drawn on this canvas next frame.
    void (*SetRenderLevel)(UCanvas*);
    // Draws the please-wait notice at once, before a client travel's browse.
    void (*DisplaySavingBeforeBrowse)();
    // The loading screen: mode 0 a named map, 1 the index map, 2 a checkpoint.
    void (*InitLogoProcess)(INT Mode, const TCHAR* MapName, UEngine* Engine);
    void (*StopLogoProcess)();
    // Frees the GPU display lists and texture data of every material, mesh and texture.
    void (*DestroyDisplayLists)();
    // A shadow texture forgets its projector.
    void (*ClearShadowProjector)(UObject* ShadowTexture);
    // The end of the physics of a level.
    void (*KTermLevelNovodex)(ULevel*);
    // A pending level connecting to a demo.
    UBOOL (*IsDemoPlayPendingLevel)(UPendingLevel*);
    // Player controllers for the viewports of a level (with the menu to open).
    void (*MatchViewportsToActors)(UEngine*, ULevel*, const FString& MenuClassName);
    // Cube maps out of materials, for a render device that has none.
    void (*RemoveCubemaps)();
    // The content cache records are scanned again.
    void (*RefreshContentCache)();
    // Classes whose unnamed objects take recycled names.
    void (*SetArbitraryNameClasses)();
    // The platform's split screen: the wanted number of active viewports,
    // matched to player controllers.
    void (*ActiveViewports)(UClient*, ULevel*, const FURL&);
    // The platform's acceleration filter chains of the remotes (script natives
    // of the player controller): a filter on a chain, and every chain emptied.
    void (*AddAccFilter)(INT Kind, FLOAT A, FLOAT B, UBOOL bNunchuk);
    void (*StopAllAccFilters)();
};
extern FEngineHooks GEngineHooks;

// Pending levels (a network or demo connection being made): the network
// layer's. The base makes none, so a network address never connects.
class FNetSeam
{
public:
    virtual ~FNetSeam() {}
    virtual UPendingLevel* NewNetPendingLevel(UEngine* Engine, const FURL& URL) { return nullptr; }
    virtual UBOOL HasNetDriver(UPendingLevel* Pending) { return 0; }
    virtual void Tick(UPendingLevel* Pending, FLOAT DeltaSeconds) {}
    virtual FString Error(UPendingLevel* Pending) { return FString(); }
    // It succeeded, needs no more files and has not sent its join yet.
    virtual UBOOL ReadyToLoad(UPendingLevel* Pending) { return 0; }
    virtual FURL* URL(UPendingLevel* Pending) { return nullptr; }
    virtual UBOOL IsLonePlayer(UPendingLevel* Pending) { return 0; }
    virtual void SendJoin(UPendingLevel* Pending) {}
    // The new level owns the drivers now.
    virtual void DetachDrivers(UPendingLevel* Pending) {}
    virtual UBOOL TrySkipFile(UPendingLevel* Pending) { return 0; }
    virtual void Delete(UPendingLevel* Pending) {}
    // Closes channel 0 of the server connection, when there is one, and flushes the connection.
    virtual void CloseControlChannel(UPendingLevel* Pending) {}
    // The net driver's master package map (what a server offers), or null.
    virtual UPackageMap* MasterMap(UNetDriver* NetDriver) { return nullptr; }
};
extern FNetSeam* GNetSeam;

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

// A level's connection to a server: its URL, its speed, the driver's rate
// limit, and the control channel that takes text lines.
struct FServerLink
{
    FURL*          URL = nullptr;
    INT*           CurrentNetSpeed = nullptr;
    INT            MaxClientRate = 0;
    FOutputDevice* Control = nullptr;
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

// What the network layer tells about a level for the frame-rate limit.
struct FNetTickRates
{
    UBOOL HasNetDriver = 0;
    UBOOL HasServerConnection = 0;
    UBOOL HasDemoDriverWithoutServer = 0;
    FLOAT NetLanServerMaxTickRate = 0, NetNetServerMaxTickRate = 0;
    FLOAT DemoLanServerMaxTickRate = 0, DemoNetServerMaxTickRate = 0;
    INT   CurrentNetSpeed = 0, CurrentVoiceBandwidth = 0;
    FLOAT MoveRepSize = 1, MaxClientFrameRate = 90;
};


// The animation of channel 0 of a mesh actor, as its mesh instance reports it.
struct FActiveAnim
{
    FName Sequence = NAME_None;
    FLOAT Rate = 0.0f;
    FLOAT Frame = 0.0f;
    UBOOL bLoop = 0;
    UBOOL bTweening = 0;
};

// The replicated animation state of an actor in its stored bytes. With
// bSequenceOnly only AnimSequence is written (no animation plays).
struct FSimAnimBytes
{
    FName AnimSequence = NAME_None;
    UBOOL bAnimLoop = 0;
    BYTE  AnimRate = 0;
    BYTE  AnimFrame = 0;
    BYTE  TweenRate = 0;
    UBOOL bSequenceOnly = 1;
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
    // The objects whose script exec functions a player's line may run, in the chain's order:
    // the game, the HUD, the cheat and admin managers, the controller, its input object,
    // then its pawn with the pawn's weapon and selected item.
    virtual void ScriptCommandTargets(APlayerController* Controller, TArray<UObject*>& Targets) {}
    // The engine of the controller's level.
    virtual UEngine* LevelEngine(ULevel* Level);
    // The controller's native command hook; its answer is not used.
    virtual void ControllerNativeExec(APlayerController* Controller, const TCHAR* Cmd) {}
    // The controller forgets its player.
    virtual void ClearPlayer(APlayerController* Controller) {}
    virtual void DestroyActor(ULevel* Level, AActor* Actor, UBOOL bNetForce) {}

    // Game engine console commands.
    virtual UClass* ActorClass() { return nullptr; }
    // The level info's script event ServerTravel(URL, false); the game's Broadcast(none, Text, None).
    virtual void ServerTravel(ULevel* Level, const FString& URL) {}
    virtual void Broadcast(ULevel* Level, const FString& Text) {}
    // The level plays a demo back.
    virtual UBOOL IsDemoPlayback(ULevel* Level) { return 0; }
    // Closes the control channel of the level's server connection and flushes it.
    virtual void CloseNetLinks(ULevel* Level) {}
    // The game's script console handler, with no executor.
    virtual UBOOL GameScriptExec(ULevel* Level, const TCHAR* Cmd, FOutputDevice& Ar) { return 0; }

    // The controller as an object, for its input variables.
    virtual UObject* ControllerObject(APlayerController* Controller) { return nullptr; }
    // Sticks drive the space-fighter aliases instead of the bindings.
    virtual UBOOL IsSpaceFighter(APlayerController* Controller) { return 0; }
    // The controller's pawn, the object that runs console script for it.
    virtual UObject* Pawn(APlayerController* Controller) { return nullptr; }
    // The controller's script event ClientMessage.
    virtual void ClientMessage(APlayerController* Controller, const FString& Text, FName Type) {}
    // The player's name from its replication info; 0 without one.
    virtual UBOOL PlayerName(APlayerController* Controller, FString& Name) { return 0; }

    // Levels.
    virtual INT NetMode(ULevel* Level) { return 0; }
    virtual FLOAT TimeSeconds(ULevel* Level) { return 0.0f; }
    virtual FURL* LevelURL(ULevel* Level) { return nullptr; }
    // The class name of the level's game; 0 for a network client, which has none.
    virtual UBOOL GameClassName(ULevel* Level, FString& Name) { return 0; }
    // 0 without a net driver or without a server connection.
    virtual UBOOL ServerLink(ULevel* Level, FServerLink& Link) { return 0; }
    virtual FString Title(ULevel* Level) { return FString(); }
    virtual UBOOL BspHasNodes(ULevel* Level) { return 0; }
    virtual void PostLoadAnimSets(ULevel* Level) {}
    virtual void ShowAllActors(ULevel* Level) {}
    virtual void ResetStaticFilterState(ULevel* Level) {}

    // Map loading.
    virtual UObject* Package(ULevel* Level) { return nullptr; }
    virtual UBOOL InLadderGame(ULevel* Level) { return 0; }
    virtual void CleanupDestroyed(ULevel* Level) {}
    // Drops the level's net and demo drivers.
    virtual void DeleteDrivers(ULevel* Level) {}
    // The 64-bit connectivity mask of each zone of the level's model.
    virtual void ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity) {}

    // Bringing a level up for play.
    virtual TArray<AActor*>* Actors(ULevel* Level) { return nullptr; }
    // A script event by name; a probed one only reaches an actor that probes for it.
    virtual void ActorEvent(AActor* Actor, FName Event, UBOOL bProbed) {}
    virtual void ActorStep(AActor* Actor, EActorPlayStep Step) {}
    virtual void LevelStep(ULevel* Level, ELevelPlayStep Step) {}
    // The game's script event bIsMultiPlayer: 1 or 0, -1 without a game.
    virtual INT IsMultiPlayer(ULevel* Level) { return -1; }
    virtual UClass* GameInfoClass() { return nullptr; }
    // Opens the level for incoming connections; 0 with Error set on failure.
    virtual UBOOL Listen(ULevel* Level, FString& Error) { Error = "no network on this console"; return 0; }

    // The frame.
    virtual FLevelInfoFields LevelInfo(ULevel* Level) { return FLevelInfoFields(); }
    virtual UBOOL IsPaused(ULevel* Level) { return 0; }
    virtual FNetTickRates NetTickRates(ULevel* Level) { return FNetTickRates(); }
    // The script event GameEnding of the level's game, when it has one.
    virtual void GameEnding(ULevel* Level) {}
    virtual void SetActorCollision(ULevel* Level, UBOOL bCollision, UBOOL bFull) {}

    // The pawn and its inventory as travel text.
    virtual FString ExportTravel(APlayerController* Controller) { return FString(); }

    // Zones of the level's BSP model.
    virtual INT PointZone(ULevel* Level, const FVector& Location) { return 0; }
    virtual void PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph, FLOAT& Sound) { Graph = Sound = 0.0f; }
    virtual void TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes) {}
    virtual void NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1) { Zone0 = Zone1 = 0; }
    // Distance from Center to the node's polygon as a fraction of Radius; 1 or more: out of reach.
    virtual FLOAT SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius) { return 1.0f; }

    // Save games and checkpoints.
    virtual ALevelInfo* LevelInfoActor(ULevel* Level) { return nullptr; }
    virtual void SetIsSaveGame(ULevel* Level, UBOOL bIsSaveGame) {}
    // Channel 0 of a mesh actor (draw type mesh, animations not replicated, a
    // mesh) after making sure its mesh instance exists; 0 for other actors.
    virtual UBOOL ActiveAnim(AActor* Actor, FActiveAnim& Anim) { return 0; }
    virtual void SetSimAnim(AActor* Actor, const FSimAnimBytes& SimAnim) {}
    // SavedPos of every mover becomes (-1, -1, -1).
    virtual void ResetMoverSavedPositions(ULevel* Level) {}
    virtual APlayerController* LocalPlayerController(ULevel* Level) { return nullptr; }
    // The script event AdaptDifficultyLevel(Deaths) of the controller.
    virtual void AdaptDifficultyLevel(APlayerController* Controller, INT Deaths) {}
    // The script event ClientStopFire with 0 and then 1 on the weapon of the controller's pawn, when it has one.
    virtual void StopPawnFire(APlayerController* Controller) {}
    // Each pawn with a skeletal instance gets an animation snapshot (AnimInfo), the others none.
    virtual void CaptureCheckpointAnims(ULevel* Level) {}
    // Every pawn's snapshot is destroyed.
    virtual void DropCheckpointAnims(ULevel* Level) {}
    // Each pawn's snapshot goes back into its skeletal instance, then is destroyed.
    virtual void RestoreCheckpointAnims(ULevel* Level) {}
    virtual FCheckpointKeep KeepForCheckpoint(ULevel* Level, APlayerController* Controller) { return FCheckpointKeep(); }
    // The level's model and engine after the reload.
    virtual void RestoreLevelAfterCheckpoint(ULevel* Level, const FCheckpointKeep& Keep, UEngine* Engine) {}
    // The controller's player and input, and SetPlayer with that player.
    virtual void RestoreControllerAfterCheckpoint(const FCheckpointKeep& Keep) {}
    // The level's time from its level info, and the skeletal-mesh transient pool reset.
    virtual void SyncTimeAfterCheckpoint(ULevel* Level) {}
    // The actor's static-mesh physics parameters.
    virtual void UpdatePhysicsMeshParams(AActor* Actor) {}

    // Progress messages of a player controller: its ProgressTimeOut, its class's
    // default one and its level's TimeSeconds.
    virtual void ProgressTimes(APlayerController* Controller, FLOAT& TimeOut, FLOAT& DefaultTimeOut, FLOAT& LevelTime)
    {
        TimeOut = DefaultTimeOut = LevelTime = 0.0f;
    }
    // The script events ProgressCommand, SetProgressMessage and SetProgressTime.
    virtual void ProgressCommand(APlayerController* Controller, const FString& Cmd, const FString& Str1, const FString& Str2) {}
    virtual void SetProgressMessage(APlayerController* Controller, INT Line, const FString& Text, FColor Color) {}
    virtual void SetProgressTime(APlayerController* Controller, FLOAT Seconds) {}

    // Local players. The new controller of the viewport, or null with Error set:
    // the level's own login (ULevel::SpawnPlayActor), "no level" without one.
    virtual APlayerController* SpawnPlayActor(ULevel* Level, UPlayer* Player, INT RemoteRole, const FURL& URL,
                                              FString& Error);
    virtual void ClearForceFeedback(APlayerController* Controller) {}
    // The script event OpenMenu of the menu controller; its answer is not used.
    virtual void OpenMenu(UObject* GUIController, const FString& MenuClass, const FString& Options, const FString& Param) {}
};
extern FLevelSeam* GLevelSeam;
