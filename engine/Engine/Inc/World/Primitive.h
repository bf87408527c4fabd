/*=============================================================================
    Primitive.h: the base of every shape that can be collided with or
    bounded, and its default answers.

    A primitive answers for an owning actor, because one primitive object
    may serve many actors placed with different transforms. The base class
    answers every question as the owner's upright collision cylinder
    (centre Location, radius CollisionRadius, half-height CollisionHeight);
    shapes with their own geometry override the checks.

    The checks return 0 on a hit (Result filled) and 1 on a miss. A line
    check's Time is the fraction of Start..End at the first touch, pulled
    back slightly towards Start. Lists of results are allocated by the
    caller of a check on its memory stack, never by the primitive.
=============================================================================*/
#pragma once

#include "Level.h"

class UPrimitive : public UObject
{
    DECLARE_CLASS(UPrimitive, UObject, 0, Engine)

public:
    FBox    BoundingBox;        // local-space bounds, filled by the shape that owns geometry
    FSphere BoundingSphere;     // local-space bounding sphere

    UPrimitive();
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    // Whether a box of Extent at Location overlaps the shape.
    virtual UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                             DWORD ExtraNodeFlags);
    // Where a box of Extent swept from Start to End first touches the shape.
    virtual UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                            const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags);
    // Bounds in the owner's local space; without an owner, the stored ones.
    virtual FBox GetRenderBoundingBox(const AActor* Owner);
    virtual FSphere GetRenderBoundingSphere(const AActor* Owner);
    // Bounds in world space; without an owner, the stored box.
    virtual FBox GetCollisionBoundingBox(const AActor* Owner) const;
    virtual UBOOL UseCylinderCollision(const AActor* Owner);
    virtual void Illuminate(AActor* Owner, UBOOL bDynamic);
    virtual FVector GetEncroachExtent(AActor* Owner);
    virtual FVector GetEncroachCenter(AActor* Owner);

    // The cylinder's answers, for the base class and for the actors that
    // have no primitive object at all.
    static UBOOL CylinderPointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location,
                                    const FVector& Extent);
    static UBOOL CylinderLineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                                   const FVector& Extent);
    static FBox CylinderCollisionBox(const AActor* Owner);
};
