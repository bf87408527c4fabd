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

class UReachSpec : public ENGINE_SUPER(UReachSpec)
{
    DECLARE_ENGINE_CLASS(UReachSpec)
    // Whether a pawn of that size, move flags and fall speed may take the path.
    INT supports(INT iRadius, INT iHeight, INT moveFlags, INT iMaxFallVelocity);
};

class ANavigationPoint : public ENGINE_SUPER(ANavigationPoint)
{
    DECLARE_ENGINE_CLASS(ANavigationPoint)
    DECLARE_ENGINE_NATIVES(ANavigationPoint)
    void CheckForErrors() override;
    // The first spec of PathList that ends at Nav; null when none does.
    UReachSpec* GetReachSpecTo(ANavigationPoint* Nav);
    // Whether the pawn can never use the point; the point kinds that bar pawns join with the navigation code.
    virtual INT NotReachableBy(APawn* P) { return 0; }
};

class APathNode : public ENGINE_SUPER(APathNode)
{
    DECLARE_ENGINE_CLASS(APathNode)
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
};

class APlayerStart : public ENGINE_SUPER(APlayerStart)
{
    DECLARE_ENGINE_CLASS(APlayerStart)
};

class AInventorySpot : public ENGINE_SUPER(AInventorySpot)
{
    DECLARE_ENGINE_CLASS(AInventorySpot)
};

class AAIMarker : public ENGINE_SUPER(AAIMarker)
{
    DECLARE_ENGINE_CLASS(AAIMarker)
};

class AWarpZoneMarker : public ENGINE_SUPER(AWarpZoneMarker)
{
    DECLARE_ENGINE_CLASS(AWarpZoneMarker)
};

class ALiftCenter : public ENGINE_SUPER(ALiftCenter)
{
    DECLARE_ENGINE_CLASS(ALiftCenter)
};

class ALiftExit : public ENGINE_SUPER(ALiftExit)
{
    DECLARE_ENGINE_CLASS(ALiftExit)
};
