/*=============================================================================
    ConvexVolume.h: a convex region as the intersection of the back
    half-spaces of up to 32 planes (a view frustum, as a rule).

    A point P is behind plane i when Normal . P - W <= 0; normals are unit
    length and point out of the volume. Checks answer 1 (inside), 2
    (outside) or 3 (crossing); they are conservative: something outside
    but not wholly in front of any single plane reports 3. Whoever fills
    the planes keeps NumPlanes within MaxPlanes.
=============================================================================*/
#pragma once

#include "BspLayouts.h"
#include "GameDraw.h"

class FConvexVolume : public FVisibilityVolume
{
public:
    enum { MaxPlanes = 32 };

    FPlane BoundingPlanes[MaxPlanes];
    INT    NumPlanes = 0;

    FConvexVolume() {}

    INT SphereCheck(const FSphere& Sphere) const override;
    INT BoxCheck(const FVector& Origin, const FVector& Extent) const override;
    // The part of the polygon inside the volume; none (NumVertices 0) when it
    // lies wholly outside a plane. A polygon of more than 13 vertices is
    // kept whole or dropped, never cut.
    FPoly ClipPolygon(FPoly Polygon) const;
};
