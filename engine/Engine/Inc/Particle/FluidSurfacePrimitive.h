/*=============================================================================
    FluidSurfacePrimitive.h: the collision shape of a fluid surface.

    It stands for the surface's slab (its FluidBoundingBox, in the owner's
    local frame), not for the rippling heights, so a check costs the same
    whatever the grid size. Checks return 0 on a hit and 1 on a miss.
=============================================================================*/
#pragma once

#include "Primitive.h"

class AFluidSurfaceInfo;

class UFluidSurfacePrimitive : public UPrimitive
{
    DECLARE_CLASS(UFluidSurfacePrimitive, UPrimitive, 0, Engine)

public:
    AFluidSurfaceInfo* FluidInfo = nullptr;

    UFluidSurfacePrimitive() {}

    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
    UBOOL UseCylinderCollision(const AActor* Owner) override { return 0; }
};
