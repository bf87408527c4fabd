/*=============================================================================
    Level.h: the level that holds one loaded map: its actor list, clock, zone
    tables and collision hash; the hit record of collision queries; the
    collision hash's interface and the level model's checks.

    A level is built empty by the object system and filled by loading its
    map package; the engine ticks it once per frame. Spawning, destruction,
    movement and the queries run on the main thread only and take no locks.

    Seams for subsystems that land later:
    - GNewCollisionHash makes the level's collision hash; until the octree
      exists it is a list that tests every actor (FActorListHash).
    - FLevelModelChecks answers the BSP model's point, line and region
      questions; a level without one has no world geometry.
=============================================================================*/
#pragma once

#include "Core.h"

#include "LevelTables.h"
#include "Url.h"
#include "Actor.h"
#include "Info.h"
#include "PlaySteps.h"
#include "VolumeClasses.h"
class ALevelAnimLoader;

class UEngine;
class UNetDriver;
class UNetConnection;
class UDemoRecDriver;
class UTextBuffer;
class AShadowProjector;
class ABrush;
class ACamera;
class UViewport;
class UPlayer;
class MemoryWriteBuffer;
struct FLightMap;
struct FLightMapTexture;

/*-----------------------------------------------------------------------------
    Hit records and trace flags.
-----------------------------------------------------------------------------*/

// What a query may hit.
enum ETraceFlags : DWORD
{
    TRACE_Pawns          = 0x00000001,
    TRACE_Movers         = 0x00000002,
    TRACE_Level          = 0x00000004,  // the level's model
    TRACE_Volumes        = 0x00000008,  // may stop at volumes
    TRACE_Others         = 0x00000010,  // may hit ordinary actors
    TRACE_OnlyProjActor  = 0x00000020,  // actors that are projectile targets or block actors
    TRACE_Blocking       = 0x00000040,  // actors that block the tracing actor
    TRACE_LevelGeometry  = 0x00000080,  // level-geometry actors
    TRACE_ShadowCast     = 0x00000100,
    TRACE_Mesh           = 0x00002000,  // drawn meshes
    TRACE_Projectors     = 0x00008000,
    TRACE_Sight          = 0x00010000,  // passes through actors one can see through
    TRACE_RayCastWeapon  = 0x00020000,  // passes through actors instant hits pass
    TRACE_ProjectileShot = 0x00040000,  // passes through actors projectiles pass
    TRACE_World          = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry,
    TRACE_AllColliding   = TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Others | TRACE_LevelGeometry,
    TRACE_AllBlocking    = TRACE_AllColliding | TRACE_Blocking,
    TRACE_ProjTargets    = TRACE_AllColliding | TRACE_OnlyProjActor,
};

// A link of a list of actors.
struct FIteratorActorList
{
    FIteratorActorList* Next = nullptr;
    AActor*             Actor = nullptr;

    FIteratorActorList() = default;
    FIteratorActorList(FIteratorActorList* InNext, AActor* InActor) : Next(InNext), Actor(InActor) {}
    FIteratorActorList* GetNext() const { return Next; }
};

// One hit of a collision query; lists of them live on a memory stack. Actor
// is what was hit: the level's info actor for world geometry.
struct FCheckResult : public FIteratorActorList
{
    FVector       Location = FVector(0.f, 0.f, 0.f);
    FVector       Normal = FVector(0.f, 0.f, 0.f);
    UPrimitive*   Primitive = nullptr;
    FLOAT         Time = 1.f;           // fraction of the sweep at the hit
    INT           Item = INDEX_NONE;
    UMaterial*    Material = nullptr;

    FCheckResult() = default;
    explicit FCheckResult(FLOAT InTime, FCheckResult* InNext = nullptr)
    :   FIteratorActorList(InNext, nullptr), Time(InTime)
    {}
    // Every link of a hit list is a hit.
    FCheckResult* GetNext() const { return (FCheckResult*)Next; }
};

/*-----------------------------------------------------------------------------
    The collision hash.
-----------------------------------------------------------------------------*/

class FCollisionHashBase
{
public:
    virtual ~FCollisionHashBase() {}
    virtual void Tick() = 0;
    // Files an actor (an actor filed already is refiled); unfiles one.
    virtual void AddActor(AActor* Actor) = 0;
    virtual void RemoveActor(AActor* Actor) = 0;
    // Every query answers a list of hits on Mem, null for none.
    // Actors whose collision boxes overlap the box of Extent at Location.
    virtual FCheckResult* ActorBBCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent) = 0;
    virtual FCheckResult* ActorLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                         const FVector& Extent, DWORD TraceFlags, DWORD ExtraNodeFlags,
                                         AActor* SourceActor) = 0;
    virtual FCheckResult* ActorPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                          DWORD TraceFlags, DWORD ExtraNodeFlags, UBOOL bSingleResult) = 0;
    virtual FCheckResult* ActorRadiusCheck(FMemStack& Mem, const FVector& Location, FLOAT Radius,
                                           DWORD ExtraNodeFlags) = 0;
    virtual FCheckResult* ActorEncroachmentCheck(FMemStack& Mem, AActor* Actor, FVector Location, FRotator Rotation,
                                                 DWORD TraceFlags, DWORD ExtraNodeFlags) = 0;
    // Actors other than Actor whose filing boxes overlap Box.
    virtual FCheckResult* ActorOverlapCheck(FMemStack& Mem, AActor* Actor, FBox* Box, UBOOL bBlockKarmaOnly) = 0;
    // Consistency checks for debugging; they change nothing.
    virtual void CheckActorNotReferenced(AActor* Actor) = 0;
    virtual void CheckIsEmpty() = 0;
    virtual void CheckActorLocations(ULevel* Level) = 0;
    virtual void CountMem(FCountMem& Mem) {}
};

// Makes a level's collision hash.
FCollisionHashBase* GNewCollisionHash();

/*-----------------------------------------------------------------------------
    The level model's checks.
-----------------------------------------------------------------------------*/

class FLevelModelChecks
{
public:
    virtual ~FLevelModelChecks() {}
    // 0 when a box of Extent at Location is blocked (Hit filled), else 1.
    virtual UBOOL PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Location, const FVector& Extent,
                             DWORD ExtraNodeFlags) = 0;
    // 0 when the swept box hits (Hit filled), 1 when it misses.
    virtual UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start,
                            const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) = 0;
    // 1 when the line crosses no solid space.
    virtual BYTE FastLineCheck(const FVector& End, const FVector& Start) = 0;
    // The zone, leaf and zone number at a point; Zone is the level's info when
    // the point lies in no zone of the model.
    virtual FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) = 0;
    // The model's zone table: how many zones it has and the actor of one.
    virtual INT NumZones() { return 0; }
    virtual AZoneInfo* ZoneActor(INT iZone) { return nullptr; }
    // Index of a zone's AI-activation record, or INDEX_NONE.
    virtual INT ZoneIAIndex(INT iZone) { return INDEX_NONE; }
    // Index of a zone's sound-zone record, or INDEX_NONE.
    virtual INT ZoneSoundIndex(INT iZone) { return INDEX_NONE; }
    // What the render data reads of the model: the leaves a box touches,
    // a leaf's zone, the run of lights that permeate a leaf, and the light
    // maps with their textures (none: no leaves, no lights, no maps).
    virtual void BoxLeaves(const FBox& Box, TArray<INT>& Leaves) {}
    virtual INT LeafZone(INT iLeaf) { return 0; }
    virtual void LeafLights(INT iLeaf, TArray<AActor*>& Lights) {}
    virtual TArray<FLightMapTexture>* LightMapTextures() { return nullptr; }
    virtual TArray<FLightMap>* LightMaps() { return nullptr; }
};

/*-----------------------------------------------------------------------------
    FLeafRenderInfo, FActorLink.
-----------------------------------------------------------------------------*/

// The static actors drawn in one BSP leaf.
struct FLeafRenderInfo
{
    TArray<AActor*> RenderActors;
};

struct FActorLink
{
    AActor*     Actor;
    FActorLink* Next;

    FActorLink(AActor* InActor, FActorLink* InNext) : Actor(InActor), Next(InNext) {}
};

/*-----------------------------------------------------------------------------
    ULevelBase: what a pending level shares with a loaded one.
-----------------------------------------------------------------------------*/

class ULevelBase : public UObject
{
    DECLARE_ABSTRACT_CLASS(ULevelBase, UObject, 0, Engine)

    TTransArray<AActor*> Actors;    // slot 0 the level info; null slots until compacted
    UNetDriver*      NetDriver;
    UEngine*         Engine;
    FURL             URL;
    UDemoRecDriver*  DemoRecDriver;

    ULevelBase() : Actors(this) {}
    ULevelBase(UEngine* InEngine, const FURL& InURL);

    virtual void Destroy() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Mem) override;
    virtual void NotifyProgress(const char* Unused, const char* Str1, const char* Str2, FLOAT Seconds);

    ALevelInfo* GetLevelInfo() const { return Actors.Num() ? (ALevelInfo*)Actors(0) : nullptr; }
};

/*-----------------------------------------------------------------------------
    ULevel.
-----------------------------------------------------------------------------*/

enum { LEVEL_TextBlocks = 16, LEVEL_MaxZones = 64, LEVEL_ShadowProjectors = 6, LEVEL_CleanupBatch = 64 };

// The dynamic actors that stand in one leaf, drawn when the leaf is.
struct FPseudoDynamicLeaf
{
    TArray<FDynamicActor*> DynamicActorsTable;
};

class ULevel : public ULevelBase
{
    DECLARE_CLASS(ULevel, ULevelBase, 0, Engine)

    // World.
    UModel*             Model;
    MemoryWriteBuffer*  pNovodexTriList;
    UTextBuffer*        TextBlocks[LEVEL_TextBlocks];

    // Time and travel.
    DOUBLE                  TimeSeconds;
    TMap<FString, FString>  TravelInfo;

    // Lighting and render bookkeeping (the renderer's).
    FDynamicLight*          PawnLight;
    TArray<AActor*>         ActorsForceDisplay;
    TArray<AActor*>         ShadowProjectorTable;
    TArray<AActor*>         DynamicLights;
    TArray<FDynamicActor*>         DynamicVisibleActorsFM;
    TArray<FDynamicActor*>         DynamicVisibleActorsNFM;
    TArray<FPseudoDynamicLeaf>     PseudoDynamicLeavesTable;   // per leaf
    AShadowProjector*       ShadowProjectorsUsed[LEVEL_ShadowProjectors];
    INT                     NbrShadowUsed;

    // Actor management.
    FCollisionHashBase* Hash;
    AActor*             FirstDeleted;
    FActorLink*         NewlySpawned;
    UBOOL               InTick;
    UBOOL               Ticked;
    UBOOL               FinishedPrecaching;
    INT                 iFirstDynamicActor;
    INT                 iFirstNetRelevantActor;
    INT                 NetTag;

    // Zones.
    BYTE  ZoneDist[LEVEL_MaxZones][LEVEL_MaxZones];
    INT   PlayerNum;

    // Freeze mode.
    FLOAT InOrOutFreezeModeDuration;
    FLOAT FreezeModeTransitionDurationLeft;
    UBOOL bFreezeModeActivated;
    UBOOL bIsTransitionIn;

    // Render data.
    TArray<INT>                 StaticMeshBatches;
    TArray<FLeafRenderInfo>     LeafRenderInfo;
    TArray<TArray<AActor*>>     ZoneRenderInfo;
    TArray<FProjectorRenderInfo*> DynamicProjectors;
    TArray<AActor*>             AntiPortals;
    UBOOL                       BuiltRenderData;
    UBOOL                       UseStaticMeshBatching;

    // Debug display switches.
    UBOOL bShowLineChecks;
    UBOOL bShowExtentLineChecks;
    UBOOL bShowPointChecks;
    UBOOL bShowSlowOverlap;
    FLOAT SlowOverlapThreshTime;

    // AI activation zones: N x N distances, row the from-zone.
    TArray<FZoneIAProperties> ZonesIATable;
    BYTE*                     ZoneIAConnectivity;
    AZoneIAInfo*              DefaultZoneIAInfo;

    // Sound zones.
    TArray<FZoneSoundProperties> ZonesSoundTable;
    AZoneSoundInfo*              DefaultZoneSoundInfo;

    INT m_iDebugActiveActor;

    // Native only, never stored: the model's checks (none: no world geometry).
    FLevelModelChecks* ModelChecks;

    ULevel();

    // UObject.
    virtual void PostLoad() override;
    virtual void Destroy() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Mem) override;

    // The level's operations. The level's Modify stands in for the object's:
    // a call without an argument is the level's, so the object's stays hidden
    // (a using-declaration would make that call ambiguous).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    virtual void Modify(INT DoTransArrays = 0);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    virtual void SetActorCollision(UBOOL bCollision, UBOOL bKeepHash = 0);
    // The static filtering the renderer keeps for the actor is rebuilt.
    virtual void ResetStaticFilterState(AActor* Actor);
    // After loading: static actors per leaf, the leaf and zone tables, the visible lists.
    virtual void BuildRenderData();
    // Lists each terrain in its zone actor; the level info lists none.
    void UpdateTerrainArrays();
    // The zone actor of a zone of the model, or the level info when the entry is empty.
    AActor* GetZoneActor(INT Zone);
    // The level info's detail mode (always low under the software renderer).
    virtual void DetailChange(INT NewDetailMode);
    // Drops every scripted-pattern reference when a pattern is named after another map.
    void ReconcilePatterns();

    // The map's animation-set loaders that list sets, appended to apLoaders,
    // and a new copy of the name of each of their sets, appended in the same
    // order. A map without one gets a loader of the shared sets, which must
    // exist (a fatal error otherwise).
    void vGetLevelAnimLoaders(TArray<ALevelAnimLoader*>& apLoaders, TArray<char*>& aTszAnimSetsNames);
    // Frees every name copy; the array keeps its entries.
    void vFreeLevelAnimLoadersTempData(TArray<char*>& aTszAnimSetsNames);
    // Every pawn with a skeletal mesh gets the sets it names, main ones first.
    virtual void vPostLoadAnimSets();

    // Bringing the level up for play after a map load (LevelBringUp.cpp).
    // A native step of the level; the step that stamps the versions needs the engine.
    virtual void PlayStep(ELevelPlayStep Step, UEngine* InEngine = nullptr);
    // Not a network client: the level runs its own game.
    UBOOL IsServer();
    // Every actor learns the volumes it starts in.
    virtual void SetVolumes(const TArray<AVolume*>& Volumes);
    // The script events of the level's game: InitGame with the options (0
    // without a game), SetGrammar, and bIsMultiPlayer (-1 without a game).
    virtual UBOOL InitGame(const FString& Options);
    virtual void SetGrammar();
    virtual INT IsMultiPlayer();
    // The collection after a map change eliminates every actor of the level's
    // package (MarkPackageActors), or only those the level no longer lists.
    void MarkPackageActors();
    void MarkUnlistedActors();

    // What the game engine's frame asks (LevelGameFrame.cpp): the entry
    // level's clock and the actors that tick in it without a level tick,
    // the game's GameEnding and the first player's StopInfiniteRumble, the
    // players that travel with their pawns (a player and a pawn each), and
    // the zone sound of a player's zone (null outside the zone sound table).
    virtual void AdvanceEntry(FLOAT DeltaSeconds, UBOOL bFixedStep);
    virtual void GameEnding();
    virtual void StopInfiniteRumble();
    APlayerController* FirstPlayerController();
    void TravellingControllers(TArray<APlayerController*>& Controllers);
    AActor* ZoneSound(APlayerController* Controller);

    // Editor cameras across a level change: before the level goes, each
    // viewport on it keeps its controller's view settings and lets go of it;
    // afterwards each viewport takes the camera tagged with its name (or a
    // new one) with its settings, and cameras no viewport took are destroyed.
    void RememberActors();
    void ReconcileActors();

    // Console commands: demos, check displays, clean-up, actor debugging.
    virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
    UBOOL AllActorsExecCommands(const TCHAR* Cmd, FOutputDevice& Ar);
    // Whether a sound at one place is heard at another (occlusion 0-3).
    UBOOL IsAudibleAt(FVector SoundLocation, FVector ListenerLocation, AActor* SoundActor, INT Occlusion);
    // 0.85 to the power of the squared zone distance.
    FLOAT CalculateRadiusMultiplier(INT ZoneA, INT ZoneB);
    // Drops the actor onto what lies below it; 0 when nothing does or it would stick.
    UBOOL ToFloor(AActor* InActor, UBOOL InAlign, AActor* Unused = nullptr);
    virtual void Tick(ELevelTick TickType, FLOAT DeltaSeconds);
    // The server's network frame (ServerTick.cpp): dirty channels marked,
    // then every client's relevant actors replicated by priority within its
    // budget. ServerTickClients answers the number of actors replicated.
    void TickNetServer(FLOAT DeltaSeconds);
    INT ServerTickClients(FLOAT DeltaSeconds);
    // A client's network frame: a closed link to the server ends the game here.
    void TickNetClient(FLOAT DeltaSeconds);
    // Opens the level for incoming connections through the driver class the
    // ini names; 0 with Error set on failure. A level whose driver class does
    // not load plays without connections (said once on the log) at that
    // class's server tick rates (LevelNet.cpp).
    UBOOL Listen(FString& Error);
    // The demo driver's frames: a recording takes every replicated actor,
    // a playback leaves its loading state and ends (DemoPlayback.cpp). Both answer 1.
    INT TickDemoRecord(FLOAT DeltaSeconds);
    INT TickDemoPlayback(FLOAT DeltaSeconds);
    virtual void ShrinkLevel() {}
    virtual void CompactActors();
    virtual UBOOL DestroyActor(AActor* ThisActor, UBOOL bNetForce = 0);
    // The actor's place in Actors; one not listed is a fatal error.
    INT GetActorIndex(AActor* Actor);
    virtual void CleanupDestroyed(UBOOL bForce);
    virtual AActor* SpawnActor(UClass* Class, FName InName = NAME_None, FVector Location = FVector(0.f, 0.f, 0.f),
                               FRotator Rotation = FRotator(0, 0, 0), AActor* Template = nullptr,
                               UBOOL bNoCollisionFail = 0, UBOOL bRemoteOwned = 0, AActor* Owner = nullptr,
                               APawn* Instigator = nullptr, UBOOL bNoFail = 0);
    virtual ABrush* SpawnBrush();
    // The viewport's camera: an unattached one tagged with its name, else a new one.
    virtual void SpawnViewActor(UViewport* Viewport);
    // Logs a player in through the game, links the new controller to it and
    // restores its travelling inventory; null with the game's reason in Error.
    virtual APlayerController* SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& URL, FString& Error);
    // Tells a client that passed its login the packages and the map: the
    // USES and DLMGR lines, then WELCOME with Optional behind it.
    void WelcomePlayer(UNetConnection* Connection, const TCHAR* Optional = "");
    virtual UBOOL MoveActor(AActor* Actor, FVector Delta, FRotator NewRotation, FCheckResult& Hit, UBOOL bTest = 0,
                            UBOOL bIgnorePawns = 0, UBOOL bIgnoreBases = 0, UBOOL bNoFail = 0);
    virtual UBOOL FarMoveActor(AActor* Actor, FVector DestLocation, UBOOL bTest = 0, UBOOL bNoCheck = 0,
                               UBOOL bAttachedMove = 0);
    virtual UBOOL FindSpot(FVector Extent, FVector& Location);
    virtual UBOOL CheckSlice(FVector& Location, FVector Extent, INT& bKeepTrying);
    virtual UBOOL CheckEncroachment(AActor* Actor, FVector TestLocation, FRotator TestRotation, UBOOL bTouchNotify);
    virtual UBOOL SinglePointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                                   DWORD ExtraNodeFlags, ALevelInfo* Level, UBOOL bActors);
    virtual UBOOL EncroachingWorldGeometry(FCheckResult& Hit, FVector Location, FVector Extent, DWORD ExtraNodeFlags,
                                           ALevelInfo* Level);
    virtual UBOOL SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                                  DWORD TraceFlags, FVector Extent = FVector(0.f, 0.f, 0.f));
    virtual FCheckResult* MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                          DWORD ExtraNodeFlags, ALevelInfo* Level, UBOOL bActors,
                                          UBOOL bOnlyWorldGeometry, UBOOL bSingleResult);
    virtual FCheckResult* MultiLineCheck(FMemStack& Mem, const FVector& OriginalEnd, const FVector& Start,
                                         const FVector& Extent, ALevelInfo* LevelInfo, DWORD TraceFlags,
                                         AActor* SourceActor);
    virtual UBOOL IsPaused();
    virtual void UpdateTime(ALevelInfo* Info);
    virtual ULevel* NotifyGetLevel() { return this; }

    AZoneSoundInfo* GetZoneSoundInfo();

private:
    UBOOL MoveAttached(AActor* Actor, const FVector& FinalDelta, const FRotator& OldRotation, UBOOL bNoFail);
    void NotifyMoved(AActor* Actor, FCheckResult& Hit, FCheckResult* FirstHit, UBOOL bMaybeTouched,
                     UBOOL bIgnoreBases);
    void TickActorPass(ELevelTick TickType, FLOAT DeltaSeconds, FLOAT RealDeltaSeconds);
    void TickPausedActors(FLOAT DeltaSeconds);
    void TickNewlySpawned(FLOAT DeltaSeconds, INT Updated, UBOOL bOnlyAlwaysTick);
    UBOOL IsActorInActiveAIZone(AActor* Actor, AActor* PlayerPawn, INT PlayerZoneAI, INT ActivationDistance);
    INT ZoneIAIndexOf(AActor* Actor);
    void SerializeZoneIATables(FArchive& Ar);
    void SerializeCookedTriList(FArchive& Ar);
};

// A cooked list (PhysicsKit.h) in a package: an INT flag, 1 when a list
// follows, then its DWORD byte count and the bytes. Saving writes what List holds; loading a
// flag of 1 replaces List, a count beyond the data left is the archive's error.
void SerializeCookedList(FArchive& Ar, MemoryWriteBuffer*& List);
// A cooked list freed and List emptied (null does nothing).
void DestroyCookedList(MemoryWriteBuffer*& List);

// What the level info says the level is doing (its LevelAction).
enum ELevelAction
{
    LEVELACTION_None = 0, LEVELACTION_Loading = 1, LEVELACTION_Saving = 2, LEVELACTION_Connecting = 3,
    LEVELACTION_Precaching = 4,
};

// The level info's network mode and detail mode.
enum ENetMode
{
    NM_Standalone = 0, NM_DedicatedServer = 1, NM_ListenServer = 2, NM_Client = 3,
};
enum EDetailMode
{
    DM_Low = 0, DM_High = 1, DM_SuperHigh = 2,
};

// Orders two hits by their Time: -1, 0 or 1.
INT CompareHits(const FCheckResult* A, const FCheckResult* B);

// A player controller whose player is one of this machine's viewports: a local human player.
UBOOL IsViewportPlayer(AActor* Actor);

// Registers the latent actions' poll functions under their native numbers;
// later calls do nothing.
void RegisterActorLatentPolls();
// The same for the controllers' latent moves and waits.
void RegisterControllerLatentPolls();
// Registers each poll its table slot does not hold yet.
struct FLatentPoll
{
    INT    Number;
    Native Poll;
};
void RegisterLatentPolls(const FLatentPoll* Polls, INT Count);
// The tick's time a poll receives through its result pointer; a poll that
// script code calls by its number gets none and sees no time pass.
inline FLOAT LatentPollDeltaSeconds(const void* Result)
{
    return Result ? *(const FLOAT*)Result : 0.f;
}

// The AI-activation index of the actor's zone, or INDEX_NONE; the zone
// distance from Target's zone to Actor's, 255 when either lies outside the
// level's tables (its indices come from the map).
INT ActorZoneIAIndex(const AActor* Actor);
INT ActorZoneIADistance(const AActor* Actor, const AActor* Target);

// Frames of the normal actor pass so far in this program (stops at 31).
extern INT initLoopCounter;
enum { initLoopCounterEnd = 30 };
