/*=============================================================================
    PhysicsKitEntry.h: what the rest of the engine calls of the rigid-body
    kit's glue (PhysicsKit.h holds the rest).

    Every call is safe without a running kit: the kit starts once for the
    whole game (KInitGameNovodex; a second start does nothing) and until
    then, or after KTermGameNovodex, the others do nothing.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class ULevel;
class UStaticMesh;

void KInitGameNovodex();
void KTermGameNovodex();

// A level's rigid-body scene: its start, end and step.
void KInitLevelNovodex(ULevel* Level);
void KTermLevelNovodex(ULevel* Level);
// The scene released while the level's actors live on (a reload, a map
// change): every actor's link to its kit actor and bone bodies is dropped
// at once, since it would point into freed memory when the actor is
// destroyed or given a kit actor again.
void KReleaseLevelScene(ULevel* Level);
void KTickLevelNovodex(ULevel* Level, FLOAT DeltaTime);
// The level's BSP into Level->pNovodexTriList, and the fixed kit actor made
// from a cooked stream. A stream that does not read back as a mesh is cooked
// again from the level's (or the static mesh's) geometry once.
void KCreateLevelTrilist(ULevel* Level);

// An engine actor's kit actor. KInitActorNovodex gives an actor that blocks
// rigid bodies, or is one, its record and its kit actor: a moving body
// (rigid-body physics, or the interpolating mode), a kinematic one, or
// fixed geometry; a second call on an actor that has one makes nothing.
// Shapes come from the static mesh (its simple collision geometry, or its
// cooked triangles for actors that never move), the skeletal mesh's simple
// geometry, or a blocking volume's brush.
void KInitActorNovodex(AActor* Actor);
void KTermActorNovodex(AActor* Actor);
// A new static mesh: the old kit actor goes and a new one is made; an actor
// left without one loses its record.
void KSwitchStaticMeshForNovodex(AActor* Actor, UStaticMesh* NewStaticMesh);
// The static mesh's rigid-body settings into the actor's record, then into the kit.
void KUpdateStaticMeshParams(AActor* Actor);

// The kit's console commands, "RAG", "KDRAW", "KTEST" and "KMAT": 1 when
// the line was handled. Words are matched at the start of the line, values
// anywhere after it.
UBOOL KExecCommandNovodex(const char* Cmd, FOutputDevice* Ar);
