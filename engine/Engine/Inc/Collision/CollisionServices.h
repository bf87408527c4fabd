/*=============================================================================
    CollisionServices.h: what the rest of the engine asks of collision
    primitives, the physics kit's glue and soft bodies.

    The collision subsystem answers through GCollisionServices
    (Src/Collision): it makes the engine's cylinder primitive; until the
    rest is built it runs no physics kit and tests the shapes whose classes
    are not built yet as the box of their owner's collision extent.
    ListCollisionEmptySlots names what is still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class ULevel;
class UPrimitive;
class UStaticMesh;
struct FCheckResult;

class FCollisionServices
{
public:
    virtual ~FCollisionServices() {}

    // The engine's shared cylinder primitive.
    virtual UPrimitive* CreateCylinder();
    // The soft-body manager, once at engine start.
    virtual void VerletInit();

    // The physics kit, once for the whole game (a second start does nothing).
    virtual void KInitGameNovodex();
    virtual void KTermGameNovodex();
    // An actor's rigid body, made when it spawns and freed when it dies.
    virtual void KInitActorNovodex(AActor* Actor);
    virtual void KTermActorNovodex(AActor* Actor);
    virtual void KSwitchStaticMeshForNovodex(AActor* Actor, UStaticMesh* NewStaticMesh);
    // A level's rigid-body scene: its start, end, step, and its cooked triangle list.
    virtual void KInitLevelNovodex(ULevel* Level);
    virtual void KTermLevelNovodex(ULevel* Level);
    virtual void KTickLevelNovodex(ULevel* Level, FLOAT DeltaSeconds);
    virtual void KCreateLevelTrilist(ULevel* Level);
    // The kit's console commands: 1 when the line was one of them.
    virtual UBOOL KExecCommandNovodex(const TCHAR* Cmd, FOutputDevice& Ar);
    // The actor's static mesh's rigid-body settings into its record and the
    // kit (for the actors whose UpdateNovodexStaticMeshParams takes them).
    virtual void UpdatePhysicsMeshParams(AActor* Actor);

    // The point test of an actor's own collision shape whose class is not
    // built yet (volume brush, mover mesh, projector): 0 when the box of
    // Extent at Center overlaps it (Hit filled). Until those shapes land:
    // the box of the owner's collision extent around its location.
    virtual UBOOL PrimitivePointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Center, const FVector& Extent);
};

extern FCollisionServices* GCollisionServices;

// Makes GCollisionServices answer with the physics kit's glue, unless a
// caller already put its own services in place.
void InstallPhysicsKit();

// Appends the collision subsystem's places that are still defaults.
void ListCollisionEmptySlots(TArray<FString>& Names);
