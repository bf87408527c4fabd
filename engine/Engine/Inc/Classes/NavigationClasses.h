/*=============================================================================
    NavigationClasses.h: the navigation network (reach specs and points) and
    the scout pawn that path building moves.

    Native structures only (NavigationFields.inl); path building and route
    finding live with the pawn code. The scout is built as every pawn is:
    its look-at curves start in their default state.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"

class APickup;
class AxPickUpBase;
class AMover;

class APawn;
class AInventorySpot;

// Candidate points of one search, nearest first: at most 32, sorted by an
// integer key (a squared distance). A full list drops its last entry for a
// nearer candidate and drops a candidate farther than all 32.
struct FSortedPathList
{
    enum { MaxPoints = 32 };
    ANavigationPoint* Path[MaxPoints];
    INT               Dist[MaxPoints];
    INT               numPoints = 0;

    // Inserts Nav before every entry of a key not below Dist.
    void addPath(ANavigationPoint* Nav, INT Dist);
    // The first candidate, nearest first, from which the goal (or EndLocation)
    // is in sight and reachable; with bAnyVisible the nearest one in sight
    // when none is reachable. The searcher ends where it stood.
    ANavigationPoint* findEndAnchor(APawn* Searcher, AActor* GoalActor, FVector EndLocation, INT bAnyVisible,
                                    INT bOnlyCheckVisible);
};

// The movement abilities a reach spec needs and a pawn has.
enum EReachFlags
{
    REACH_Walk = 0x001, REACH_Fly = 0x002, REACH_Swim = 0x004, REACH_Jump = 0x008, REACH_Door = 0x010,
    REACH_Special = 0x020, REACH_Ladder = 0x040, REACH_Proscribed = 0x080, REACH_Forced = 0x100,
    REACH_PlayerOnly = 0x200,
};

// The result of one test step of the reachability tests.
enum ETestMoveResult
{
    TESTMOVE_Stopped = 0, TESTMOVE_Moved = 1, TESTMOVE_Fell = 2, TESTMOVE_HitGoal = 5,
};

class AScout;
class ULevel;

class UReachSpec : public ENGINE_SUPER(UReachSpec)
{
    DECLARE_ENGINE_CLASS(UReachSpec)
    void CountMem(FCountMem& Count) override;
    // Back to an empty path: no ends, no size, no flags.
    void Init();
    // Whether a pawn of that size, move flags and fall speed may take the path.
    INT supports(INT iRadius, INT iHeight, INT moveFlags, INT iMaxFallVelocity);
    // Path building: tests whether a pawn gets from start to end and fills
    // this reach path with the way found; 0 when none (the scout moves and stays moved).
    INT defineFor(ANavigationPoint* Start, ANavigationPoint* End, APawn* ScoutPawn);
    INT findBestReachable(AScout* Scout);
};

class ANavigationPoint : public ENGINE_SUPER(ANavigationPoint)
{
    DECLARE_ENGINE_CLASS(ANavigationPoint)
    DECLARE_ENGINE_NATIVES(ANavigationPoint)
    void CheckForErrors() override;
    void CountMem(FCountMem& Count) override;
    // Placing or moving a point makes the level's paths stale.
    void PostEditMove() override;
    void Spawned() override;
    void RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
    // The actor's volume assignment, then whether the point's physics volume hurts.
    void SetVolumes(const TArray<AVolume*>& Volumes) override;
    void SetVolumes() override;
    INT AddMyMarker(AActor* S) override { return 1; }
    // Whether the point belongs on the floor: not in water and not marked otherwise.
    virtual INT ShouldBeBased();
    // Whether the point answers to that object name (its own, or what it stands for).
    virtual INT IsIdentifiedAs(FName Name);
    // The first path of PathList that ends at Nav; null when none does.
    UReachSpec* GetReachSpecTo(ANavigationPoint* Nav);
    // Whether the pawn can never use the point; the point kinds that bar pawns join with the navigation code.
    virtual INT NotReachableBy(APawn* P) { return 0; }
    // Resets the point's search fields for a new route search.
    virtual void ClearForPathFinding();
    // Whether the pawn standing at Location is inside the point's own area.
    virtual INT BigAnchor(APawn* P, FVector Location) { return 0; }
    virtual AInventorySpot* GetAInventorySpot() { return nullptr; }
    // Floods the network distance from base BaseNum (0 or 1) along the paths.
    void SetBaseDistance(INT BaseNum, FLOAT CurrentDist);

    // Path building (PathBuilder.cpp, PathPoints.cpp), run by BuildLevelPaths:
    // 0 when an automatic path to Nav may be tested, 1 when none may be, 2
    // when Nav is proscribed by name.
    virtual INT ProscribedPathTo(ANavigationPoint* Nav);
    // Makes the reach specs that leave this point; with bOnlyChanged only
    // toward or from points whose paths changed.
    virtual void addReachSpecs(APawn* Scout, INT bOnlyChanged);
    // Once every point has its links: a point may still edit other points' lists.
    virtual void PostaddReachSpecs(APawn* Scout) {}
    virtual void InitForPathFinding() {}
    // A forced path into this point was just made.
    virtual void SetupForcedPath(APawn* Scout, UReachSpec* Path) {}
    virtual INT IsReachableFromPoint(ANavigationPoint* Nav) { return 1; }
    virtual void ClearPaths();
    // Checks the finished network around this point; map checks report what is wrong.
    virtual INT ReviewPath(APawn* Scout);
    virtual void CheckSymmetry(ANavigationPoint* Other) {}
    // Whether Dest is reached along the reach paths within a distance budget Dist;
    // with bUseMemo a point already known to reach it answers at once.
    INT CanReach(ANavigationPoint* Dest, FLOAT Dist, INT bUseMemo);
    // A point that blocks stops blocking the scout during a test, and back.
    void PrePath() override;
    void PostPath() override;
};

// Builds the level's navigation network: the list of its points, their
// reach paths, the review and the largest pawn each point serves. A scout is
// spawned for the build and destroyed after it (its slot in Actors is left
// empty). With bOnlyChanged only pairs with a changed point are connected.
// The scout is an AScout, or of ScoutClass when that is a kind of scout.
void BuildLevelPaths(ULevel* Level, UBOOL bOnlyChanged = 0, UClass* ScoutClass = nullptr);

// A new, empty reach path owned by Nav's level package (the transient
// package without a level), for a path builder to fill.
UReachSpec* NewSpareSpec(ANavigationPoint* Nav);

class APathNode : public ENGINE_SUPER(APathNode)
{
    DECLARE_ENGINE_CLASS(APathNode)
    // The level then holds path nodes.
    INT AddMyMarker(AActor* S) override;
    INT ReviewPath(APawn* Scout) override;
    void CheckSymmetry(ANavigationPoint* Other) override;
};

class ASmallNavigationPoint : public ENGINE_SUPER(ASmallNavigationPoint)
{
    DECLARE_ENGINE_CLASS(ASmallNavigationPoint)
};

class ATeleportPoint : public ENGINE_SUPER(ATeleportPoint)
{
    DECLARE_ENGINE_CLASS(ATeleportPoint)
};

class ATeleporter : public ENGINE_SUPER(ATeleporter)
{
    DECLARE_ENGINE_CLASS(ATeleporter)
    // A teleporter that collides is arrived at only by touching it.
    UBOOL ReachedBy(APawn* P, FVector TestPosition) override { return bCollideActors; }
    UBOOL NoReachDistance() override { return bCollideActors; }
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
};

class APlayerStart : public ENGINE_SUPER(APlayerStart)
{
    DECLARE_ENGINE_CLASS(APlayerStart)
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
};

class AInventorySpot : public ENGINE_SUPER(AInventorySpot)
{
    DECLARE_ENGINE_CLASS(AInventorySpot)
    virtual AInventorySpot* GetAInventorySpot() override { return this; }
    INT IsIdentifiedAs(FName Name) override;
};

class AAIMarker : public ENGINE_SUPER(AAIMarker)
{
    DECLARE_ENGINE_CLASS(AAIMarker)
    INT IsIdentifiedAs(FName Name) override;
};

class AWarpZoneMarker : public ENGINE_SUPER(AWarpZoneMarker)
{
    DECLARE_ENGINE_CLASS(AWarpZoneMarker)
    INT IsIdentifiedAs(FName Name) override;
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
};

class ALiftCenter : public ENGINE_SUPER(ALiftCenter)
{
    DECLARE_ENGINE_CLASS(ALiftCenter)
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
};

class ALiftExit : public ENGINE_SUPER(ALiftExit)
{
    DECLARE_ENGINE_CLASS(ALiftExit)
};
