/*=============================================================================
    PhysicsShapes.h: stored records of rigid-body collision shapes, convex
    volumes and soft bodies.

    A simple shape stores its matrix, its material from engine version 137
    on, then its own floats; a shape from an older file keeps the material
    -1 it was constructed with. A convex element stores no material at any
    version, and its planes are rebuilt, never stored. A soft-body particle's
    reaction force is rebuilt by every collision pass and is not stored.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

/*-----------------------------------------------------------------------------
    Rigid-body shapes.
-----------------------------------------------------------------------------*/

struct FKElem
{
    FMatrix TM;
    INT     MaterialID;

    FKElem()
    :   MaterialID(INDEX_NONE)
    {}
};

struct FKSphereElem : public FKElem
{
    FLOAT Radius = 0.f;
};

struct FKBoxElem : public FKElem
{
    FLOAT X = 0.f, Y = 0.f, Z = 0.f;    // full lengths
};

struct FKCylinderElem : public FKElem
{
    FLOAT Radius = 0.f, Height = 0.f;
};

struct FKCapsuleElem : public FKElem
{
    FLOAT Radius = 0.f, Height = 0.f;
};

struct FKConvexElem
{
    FMatrix         TM;
    TArray<FVector> Vertices;
    TArray<FPlane>  Planes;
};

FArchive& operator<<(FArchive& Ar, FKElem& E);
FArchive& operator<<(FArchive& Ar, FKSphereElem& E);
FArchive& operator<<(FArchive& Ar, FKBoxElem& E);
FArchive& operator<<(FArchive& Ar, FKCylinderElem& E);
FArchive& operator<<(FArchive& Ar, FKCapsuleElem& E);
FArchive& operator<<(FArchive& Ar, FKConvexElem& E);

// A mesh's simple collision geometry.
struct FKAggregateGeom
{
    TArray<FKSphereElem>   SphereElems;
    TArray<FKBoxElem>      BoxElems;
    TArray<FKCylinderElem> CylinderElems;
    TArray<FKCapsuleElem>  CapsuleElems;
    TArray<FKConvexElem>   ConvexElems;

    INT GetElementCount() const
    {
        return SphereElems.Num() + BoxElems.Num() + CylinderElems.Num() + CapsuleElems.Num() + ConvexElems.Num();
    }
};

STORED_RECORD_MIN_BYTES(FKSphereElem, 68)
STORED_RECORD_MIN_BYTES(FKBoxElem, 76)
STORED_RECORD_MIN_BYTES(FKCylinderElem, 72)
STORED_RECORD_MIN_BYTES(FKCapsuleElem, 72)
STORED_RECORD_MIN_BYTES(FKConvexElem, 65)

/*-----------------------------------------------------------------------------
    Convex volumes.
-----------------------------------------------------------------------------*/

struct FConvexVolumeFace
{
    FPlane          Plane;
    TArray<FVector> Vertices;
};

struct FConvexVolumeEdge
{
    INT Ints[4];
};

FArchive& operator<<(FArchive& Ar, FConvexVolumeFace& F);
FArchive& operator<<(FArchive& Ar, FConvexVolumeEdge& E);

STORED_RECORD_MIN_BYTES(FConvexVolumeFace, 17)
STORED_RECORD_MIN_BYTES(FConvexVolumeEdge, 16)

/*-----------------------------------------------------------------------------
    Soft bodies.
-----------------------------------------------------------------------------*/

struct FSBVertex
{
    DWORD   flags;
    FVector pos;
    FVector prevPos;
    FVector accel;
    FVector force;
    FVector instForce;
    FVector reactionForce;
    FLOAT   u, v;
};

// A collision half-space: unit normal and plane constant.
struct FSBCollPlane
{
    FLOAT X, Y, Z, W;
};

// A collision sphere: centre and radius.
struct FSBCollSphere
{
    FLOAT X, Y, Z, W;
};

struct FSBCollBox : public FBox
{
};

FArchive& operator<<(FArchive& Ar, FSBVertex& V);
FArchive& operator<<(FArchive& Ar, FSBCollPlane& P);
FArchive& operator<<(FArchive& Ar, FSBCollSphere& S);
FArchive& operator<<(FArchive& Ar, FSBCollBox& B);

STORED_RECORD_MIN_BYTES(FSBVertex, 72)
STORED_RECORD_MIN_BYTES(FSBCollPlane, 16)
STORED_RECORD_MIN_BYTES(FSBCollSphere, 16)
STORED_RECORD_MIN_BYTES(FSBCollBox, 25)
