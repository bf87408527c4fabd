/*=============================================================================
    ConvexVolume.cpp: sphere, box and polygon tests against a plane set.
=============================================================================*/
#include "BspLayouts.h"
#include "ConvexVolume.h"

// The checks' flags: some part inside, some part outside.
enum { VOLUME_Inside = 1, VOLUME_Outside = 2 };

// Walks the planes with a reach per plane; wholly in front of one plane is outside at once.
template<class TReach>
static INT CheckAgainstPlanes(const FPlane* Planes, INT NumPlanes, const FVector& Centre, TReach Reach)
{
    check(NumPlanes >= 0 && NumPlanes <= FConvexVolume::MaxPlanes);
    INT Flags = VOLUME_Inside;
    for (INT i = 0; i < NumPlanes; i++)
    {
        const FPlane& Plane = Planes[i];
        const FLOAT Dist = Plane.PlaneDot(Centre);
        const FLOAT R = Reach(Plane);
        if (Dist <= -R)
            continue;
        Flags |= VOLUME_Outside;
        if (Dist > R)
            return VOLUME_Outside;
    }
    return Flags;
}

INT FConvexVolume::SphereCheck(const FSphere& Sphere) const
{
    const FLOAT Radius = Sphere.W;
    return CheckAgainstPlanes(BoundingPlanes, NumPlanes, FVector(Sphere.X, Sphere.Y, Sphere.Z),
                              [Radius](const FPlane&) { return Radius; });
}

INT FConvexVolume::BoxCheck(const FVector& Origin, const FVector& Extent) const
{
    return CheckAgainstPlanes(BoundingPlanes, NumPlanes, Origin, [&Extent](const FPlane& Plane) {
        return Abs(Extent.X * Plane.X) + Abs(Extent.Y * Plane.Y) + Abs(Extent.Z * Plane.Z);
    });
}

FPoly FConvexVolume::ClipPolygon(FPoly Polygon) const
{
    check(NumPlanes >= 0 && NumPlanes <= MaxPlanes);
    for (INT i = 0; i < NumPlanes; i++)
    {
        const FVector Normal(BoundingPlanes[i].X, BoundingPlanes[i].Y, BoundingPlanes[i].Z);
        // The inside is behind the plane: keep what lies in front of the reversed plane.
        if (!Polygon.Split(-Normal, Normal * BoundingPlanes[i].W, 1))
        {
            Polygon.NumVertices = 0;
            return Polygon;
        }
    }
    return Polygon;
}
