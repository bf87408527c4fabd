/*=============================================================================
    ActorShape.h: what answers for an actor's collision.

    An actor answers through its primitive when that is a built primitive
    class; without a primitive object (a level with no engine) it answers as
    its upright cylinder, the base primitive's shape. Shapes whose classes
    are not built yet (volume brushes' models, meshes, static meshes) answer
    as the box of the actor's collision extent: the point test as an
    overlap of boxes, the sweep as a slab test that a sweep starting inside
    the box may leave.
=============================================================================*/
#pragma once

#include "Primitive.h"

// The actor's primitive when its class is a built primitive, else null
// (no primitive, or a mesh or model handed out before its class derives
// from the primitive).
UPrimitive* BuiltPrimitive(AActor* Actor);

class FActorShape
{
public:
    explicit FActorShape(AActor* InActor);

    // The world-space box the shape occupies.
    FBox CollisionBox() const;
    // The primitive contract: 0 on a hit (Result filled), 1 on a miss.
    UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) const;
    UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD ExtraNodeFlags, DWORD TraceFlags) const;

private:
    AActor*     Actor;
    UPrimitive* Primitive;      // a built primitive, or null
    UBOOL       bStandIn;       // the actor's shape is of a class not built yet
};
