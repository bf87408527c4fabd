// A body for the physics kit's glue without a mesh: an engine actor in the
// level with a rigid-body record whose kit actor is a dynamic box in the
// level's scene, placed where the actor stands.
#pragma once

#include "Engine.h"
#include "PhysicsKit.h"

// Gives an actor in the level its record and a dynamic kit box where it
// stands. Half is the box's half extent in kit units; Density gives its mass.
inline AActor* GiveKitBox(AActor* A, NxReal Half, NxReal Density, BYTE Physics)
{
    const FVector At = A->Location;
    if (!A->KinemParamsPtr)
        A->KinemParamsPtr = new KParams;
    A->Physics = Physics;
    A->KEnabled = 1;
    A->DrawScale = 1.f;
    A->DrawScale3D = FVector(1.f, 1.f, 1.f);
    NxActorDesc Desc;
    NxShapeDesc Box;
    Box.type = NX_SHAPE_BOX;
    Box.dimensions = NxVec3(Half, Half, Half);
    Desc.shapes.push_back(Box);
    NxBodyDesc Body;
    Desc.body = &Body;
    Desc.density = Density;
    Desc.userData = A;
    Desc.globalPose.t = NxVec3(At.X * 0.01f, At.Y * 0.01f, At.Z * 0.01f);
    A->KinemParamsPtr->NovodexData = NovodexScene()->createActor(Desc);
    return A;
}

inline AActor* SpawnKitBox(ULevel* Level, UClass* Class, const FVector& At, NxReal Half, NxReal Density, BYTE Physics)
{
    return GiveKitBox(Level->SpawnActor(Class, NAME_None, At, FRotator(0, 0, 0), nullptr, 1), Half, Density, Physics);
}
