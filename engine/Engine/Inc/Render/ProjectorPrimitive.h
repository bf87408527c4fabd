/*=============================================================================
    ProjectorPrimitive.h: the collision shape of projectors.
=============================================================================*/
#pragma once

#include "Primitive.h"
#include "ProjectorClasses.h"

// The collision shape every projector answers with: its frustum and box,
// taken from the owning projector at each query, so one shared object
// (GetProjectorPrimitive) serves them all. Checks return 0 on a hit and
// 1 on a miss.
class UProjectorPrimitive : public UPrimitive
{
    DECLARE_CLASS(UProjectorPrimitive, UPrimitive, 0, Engine)

public:
    UProjectorPrimitive() {}

    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    // A box of Extent at Location touching the frustum and the projector's Box.
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    // Where a box of Extent swept from Start to End enters the frustum and
    // box; a sweep starting inside hits at its start.
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
    UBOOL UseCylinderCollision(const AActor* Owner) override { return 0; }
    FVector GetEncroachExtent(AActor* Owner) override;
    FVector GetEncroachCenter(AActor* Owner) override;
};

// The shared projector primitive, made in the transient package on first
// use and again after the object system destroyed it.
extern UProjectorPrimitive* GProjectorPrimitive;
UProjectorPrimitive* GetProjectorPrimitive();
