/*=============================================================================
    Info.h: the information actors: the info base, zones, the level, the
    game's rules, saved moves and the replication infos.

    Native structures only (InfoFields.inl); their logic lives with the
    actors, level, network and content code. Fixed arrays of strings are
    constructed element by element by the internal constructor (which leaves
    what object creation copied) and released last element first.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"

// Types the info actors only point to; their owners declare them.
class UTexture;
class ULevelSummary;
class UGameProfile;
class UManifest;
class APlayerController;
class APawn;
class ATerrainInfo;
class AScriptedPattern;
class AMutator;
class AAccessControl;
class AGameRules;
class ABroadcastHandler;
class AMaplistManagerBase;
class AGameStats;
class AFileLog;
class AGameReplicationInfo;
class FArchive;
class AVotingHandler;
class AVoiceChatRoom;
class ANavigationPoint;

class AInfo : public ENGINE_SUPER(AInfo)
{
    DECLARE_ENGINE_CLASS(AInfo)
    // Counted under "Actor.Infos" around the actor's own count.
    void CountMem(FCountMem& Count) override;

    // The settings descriptions ask the class's default object; a class
    // without the script function answers 0 and an empty text.
    UBOOL eventAcceptPlayInfoProperty(const FString& PropertyName);
    FString eventGetDescriptionText(const FString& PropertyName);
};

class AZoneInfo : public ENGINE_SUPER(AZoneInfo)
{
    DECLARE_ENGINE_CLASS(AZoneInfo)
    DECLARE_ENGINE_NATIVES(AZoneInfo)

    // The designed fog end follows an edit of the zone.
    void PostEditChange() override;
};

class ALevelInfo : public ENGINE_SUPER(ALevelInfo)
{
    DECLARE_ENGINE_CLASS(ALevelInfo)
    DECLARE_ENGINE_NATIVES(ALevelInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    virtual void PreNetReceive() override;
    virtual void PostNetReceive() override;

    // The level info is its own zone and belongs to no volume.
    virtual void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
    virtual void SetVolumes(const TArray<AVolume*>& Volumes) override {}
    virtual void SetVolumes() override {}
    void CheckForErrors() override;

    // The volumes that govern a place.
    APhysicsVolume* GetDefaultPhysicsVolume();
    APhysicsVolume* GetPhysicsVolume(FVector Loc, AActor* A, UBOOL bUseTouch);
    ATriggerVolume* GetTriggerVolume(FVector Loc, APawn* P);

    // Distance fog's level of detail: each zone's fog end between its
    // minimum (Factor 0) and its designed end (Factor 1).
    void InitDistanceFogLOD();
    void UpdateDistanceFogLOD(FLOAT Factor);
};

class AGameInfo : public ENGINE_SUPER(AGameInfo)
{
    DECLARE_ENGINE_CLASS(AGameInfo)
    DECLARE_ENGINE_NATIVES(AGameInfo)
    // The manifest of the save folder's data-object packages, made on first need.
    UManifest* GetSaveGameManifest();

    // The game's script events (InfoEvents.cpp). Login gives the new player
    // or null, with Error saying why; PreLogin may set either out-text.
    APlayerController* eventLogin(const FString& Portal, const FString& Options, FString& Error);
    void eventPostLogin(APlayerController* NewPlayer);
    void eventPreLogin(const FString& Options, const FString& Address, FString& Error, FString& FailCode);
    void eventAcceptInventory(APawn* PlayerPawn, INT Count);
    void eventBroadcast(AActor* Sender, const FString& Msg, FName Type);
    void eventGameEnding();
    void eventSetGrammar();
    UBOOL eventbIsMultiPlayer();
};

class AZoneIAInfo : public ENGINE_SUPER(AZoneIAInfo)
{
    DECLARE_ENGINE_CLASS(AZoneIAInfo)
    DECLARE_ENGINE_NATIVES(AZoneIAInfo)
};

class AZoneSoundInfo : public ENGINE_SUPER(AZoneSoundInfo)
{
    DECLARE_ENGINE_CLASS(AZoneSoundInfo)
    DECLARE_ENGINE_NATIVES(AZoneSoundInfo)
};

class ASkyZoneInfo : public ENGINE_SUPER(ASkyZoneInfo)
{
    DECLARE_ENGINE_CLASS(ASkyZoneInfo)
};

class AWarpZoneInfo : public ENGINE_SUPER(AWarpZoneInfo)
{
    DECLARE_ENGINE_CLASS(AWarpZoneInfo)
    DECLARE_ENGINE_NATIVES(AWarpZoneInfo)
    INT AddMyMarker(AActor* S) override { return 1; }
};

class ASavedMove : public ENGINE_SUPER(ASavedMove)
{
    DECLARE_ENGINE_CLASS(ASavedMove)
};

class AInternetInfo : public ENGINE_SUPER(AInternetInfo)
{
    DECLARE_ENGINE_CLASS(AInternetInfo)
};

// The statistics logger's base: natively it answers only the map's file name
// and a player's statistics identifier.
class AGameStats : public ENGINE_SUPER(AGameStats)
{
    DECLARE_ENGINE_CLASS(AGameStats)
    DECLARE_ENGINE_NATIVES(AGameStats)
};

// A text log of script's own in "../UserLogs/": written under a temporary
// name while open, given its final name when closed.
class AFileLog : public ENGINE_SUPER(AFileLog)
{
    DECLARE_ENGINE_CLASS(AFileLog)
    DECLARE_ENGINE_NATIVES(AFileLog)
    // Destroying the actor finishes its log.
    void Destroy() override;
    // Closes the open log and moves it to its final name; nothing without one.
    void FinishLog();
};

class AReplicationInfo : public ENGINE_SUPER(AReplicationInfo)
{
    DECLARE_ENGINE_CLASS(AReplicationInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class APlayerReplicationInfo : public ENGINE_SUPER(APlayerReplicationInfo)
{
    DECLARE_ENGINE_CLASS(APlayerReplicationInfo)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    virtual void PostNetReceive() override;
    // The script's call sign of a bot, for its beacon.
    FString eventGetNameCallSign();
};

class ALinkedReplicationInfo : public ENGINE_SUPER(ALinkedReplicationInfo)
{
    DECLARE_ENGINE_CLASS(ALinkedReplicationInfo)
};
