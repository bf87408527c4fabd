/*=============================================================================
    PhysicsShapes.cpp: stored records of collision shapes and soft bodies.
=============================================================================*/
#include "PhysicsClasses.h"
#include "PhysicsShapes.h"
#include "StoredLayout.h"

// Stores and loads the collision shapes of a mesh, the soft-body records and the mesh's physics
// properties, and counts the memory they take. Each operator serves both reading and writing, so
// the order of its fields is the stored format and may only change behind a version test.
// UKMeshProps::Serialize reaches the shape operators through its element arrays.
FArchive& operator<<(FArchive& Ar, FKElem& E)
{
    Ar << E.TM;
    if (Ar.Ver() >= VER_KElemMaterialID)
        Ar << E.MaterialID;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FKSphereElem& E)
{
    return Ar << (FKElem&)E << E.Radius;
}

FArchive& operator<<(FArchive& Ar, FKBoxElem& E)
{
    return Ar << (FKElem&)E << E.X << E.Y << E.Z;
}

FArchive& operator<<(FArchive& Ar, FKCylinderElem& E)
{
    return Ar << (FKElem&)E << E.Radius << E.Height;
}

FArchive& operator<<(FArchive& Ar, FKCapsuleElem& E)
{
    return Ar << (FKElem&)E << E.Radius << E.Height;
}

// Stores the matrix directly instead of going through the FKElem operator, so a convex element
// carries no material ID in any package version.
FArchive& operator<<(FArchive& Ar, FKConvexElem& E)
{
    return Ar << E.TM << E.Vertices;
}

FArchive& operator<<(FArchive& Ar, FConvexVolumeFace& F)
{
    return Ar << F.Plane << F.Vertices;
}

FArchive& operator<<(FArchive& Ar, FConvexVolumeEdge& E)
{
    return Ar << E.Ints[0] << E.Ints[1] << E.Ints[2] << E.Ints[3];
}

FArchive& operator<<(FArchive& Ar, FSBVertex& V)
{
    Ar << V.flags << V.pos << V.prevPos << V.accel << V.force << V.instForce;
    return Ar << V.u << V.v;
}

FArchive& operator<<(FArchive& Ar, FSBCollPlane& P)
{
    return Ar << P.X << P.Y << P.Z << P.W;
}

FArchive& operator<<(FArchive& Ar, FSBCollSphere& S)
{
    return Ar << S.X << S.Y << S.Z << S.W;
}

FArchive& operator<<(FArchive& Ar, FSBCollBox& B)
{
    return Ar << (FBox&)B;
}

IMPLEMENT_CLASS(UKParamsCollision)
IMPLEMENT_CLASS(UKParams)
IMPLEMENT_CLASS(UKParamsRBFull)
IMPLEMENT_CLASS(UKParamsSkel)
IMPLEMENT_CLASS(UKMeshProps)

// The contact region lives in the actor's record; script's call has nothing to do.
void UKParamsCollision::execCalcContactRegion(FFrame& Stack, void* const Result)
{
    // Still needed without parameters, since it moves script execution past the end of the call.
    P_FINISH;
}

void UKMeshProps::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    for (FLOAT& Element : InertiaTensor)
        Ar << Element;
    Ar << COMOffset;
    Ar << AggGeom.SphereElems << AggGeom.BoxElems << AggGeom.CylinderElems;
    // Older packages go straight from cylinders to convex elements; reading capsules there would
    // consume the convex data.
    if (Ar.Ver() >= VER_KMeshPropsCapsules)
        Ar << AggGeom.CapsuleElems;
    Ar << AggGeom.ConvexElems;
}

void UKMeshProps::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Novodex");
    UObject::CountMem(Count);
    // The UObject part is taken off because the base call has already counted it.
    Count.Add(sizeof(UKMeshProps) - sizeof(UObject));
    AggGeom.SphereElems.CountMemExternal(Count, (INT)sizeof(FKSphereElem));
    AggGeom.BoxElems.CountMemExternal(Count, (INT)sizeof(FKBoxElem));
    AggGeom.CylinderElems.CountMemExternal(Count, (INT)sizeof(FKCylinderElem));
    AggGeom.CapsuleElems.CountMemExternal(Count, (INT)sizeof(FKCapsuleElem));
    AggGeom.ConvexElems.CountMemExternal(Count, (INT)sizeof(FKConvexElem));
    Count.EndUObject(false);
}
