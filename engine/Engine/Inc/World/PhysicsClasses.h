/*=============================================================================
    PhysicsClasses.h: the script-visible classes of the rigid-body family.

    The parameter classes only carry what script and packages set: the
    simulation reads none of these objects, only the actor's KParams record
    (ActorServices.h). A mesh's physics properties are stored with the mesh
    and give its rigid bodies their simple collision geometry.
=============================================================================*/
#pragma once

#include "Core.h"
#include "EngineNatives.h"
#include "NativeFields.h"
#include "PhysicsShapes.h"

class UKParamsCollision : public UObject
{
    DECLARE_CLASS(UKParamsCollision, UObject, 0, Engine)
    DECLARE_ENGINE_NATIVES(UKParamsCollision)
};

class UKParams : public UKParamsCollision
{
    DECLARE_CLASS(UKParams, UKParamsCollision, 0, Engine)
};

class UKParamsRBFull : public UKParams
{
    DECLARE_CLASS(UKParamsRBFull, UKParams, 0, Engine)
};

class UKParamsSkel : public UKParams
{
    DECLARE_CLASS(UKParamsSkel, UKParams, 0, Engine)

public:
    FString  KSkeleton;
    DWORD    bKDoConvulsions : 1;
    DWORD    bRubbery : 1;
    FRange   KConvulseSpacing;
    FVector  KShotStart;
    FVector  KShotEnd;
    FLOAT    KShotStrength;
    DWORD    bKImportantRagdoll : 1;

    UKParamsSkel() : bKDoConvulsions(0), bRubbery(0), KShotStrength(0.f), bKImportantRagdoll(0) {}
};

// Files before this version store no capsules in a mesh's physics properties.
enum { VER_KMeshPropsCapsules = 134 };

// A mesh's physics properties (a static or skeletal mesh's KPhysicsProps):
// its inertia tensor (xx, xy, xz, yy, yz, zz), centre-of-mass offset and
// simple collision geometry, from which its rigid bodies are built.
class UKMeshProps : public UObject
{
    DECLARE_CLASS(UKMeshProps, UObject, 0, Engine)

public:
    FLOAT           InertiaTensor[6] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.f };
    FVector         COMOffset = FVector(0.f, 0.f, 0.f);
    FKAggregateGeom AggGeom;

    UKMeshProps() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;
};

