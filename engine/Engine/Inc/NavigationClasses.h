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

class UReachSpec : public ENGINE_SUPER(UReachSpec)
{
    DECLARE_ENGINE_CLASS(UReachSpec)
};

class ANavigationPoint : public ENGINE_SUPER(ANavigationPoint)
{
    DECLARE_ENGINE_CLASS(ANavigationPoint)
    DECLARE_ENGINE_NATIVES(ANavigationPoint)
    void CheckForErrors() override;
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
