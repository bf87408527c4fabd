/*=============================================================================
    ConvexVolumeShape.h: UConvexVolume, a loaded convex polyhedron that
    actors may use as their collision primitive.

    Its faces' planes lie in the volume's local space with unit normals
    pointing out. Zero-extent traces (and extent traces, answered as lines)
    hit it where they enter through a face; the faces' polygons and the
    edges are stored and freed but collide with nothing.
=============================================================================*/
#pragma once

#include "PhysicsShapes.h"
#include "Primitive.h"

class UConvexVolume : public UPrimitive
{
    DECLARE_CLASS(UConvexVolume, UPrimitive, 0, Engine)

public:
    TArray<FConvexVolumeFace> Faces;
    TArray<FConvexVolumeEdge> Edges;
    // The volume's box in local space is the primitive's BoundingBox.

    UConvexVolume() {}

    void Serialize(FArchive& Ar) override;
    void Destroy() override;

    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
    FBox GetRenderBoundingBox(const AActor* Owner) override;
};
