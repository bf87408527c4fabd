/*=============================================================================
    ConvexVolumeShape.cpp: line checks against a convex volume's faces.
=============================================================================*/
#include "PhysicsShapes.h"
#include "Primitive.h"
#include "ConvexVolumeShape.h"
#include "kDOPCollision.h"

// Clips a line segment against a convex solid bounded by planes, and reports the solid's bounding
// box. The line test first rejects on that box in local space, then narrows one span of entry and
// exit times face by face in world space. Box and faces must agree, since a segment missing the
// box never reaches the faces.
IMPLEMENT_CLASS(UConvexVolume)

void UConvexVolume::Serialize(FArchive& Ar)
{
    UPrimitive::Serialize(Ar);
    // The order is the stored layout, so loading and saving both depend on it.
    Ar << Faces << Edges << BoundingBox;
}

void UConvexVolume::Destroy()
{
    Faces.Empty();
    Edges.Empty();
    UPrimitive::Destroy();
}

FBox UConvexVolume::GetCollisionBoundingBox(const AActor* Owner) const
{
    return Owner ? BoundingBox.TransformBy(Owner->LocalToWorld()) : BoundingBox;
}

// Stays in local space even with an owner, unlike the collision box.
FBox UConvexVolume::GetRenderBoundingBox(const AActor* Owner)
{
    return BoundingBox;
}

// The segment is clipped against every face as a line, whatever its extent:
// it is hit where it last enters, if it is still inside after that.
UBOOL UConvexVolume::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                               const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    const FMatrix LocalToWorld = Owner ? Owner->LocalToWorld() : FMatrix::Identity;
    const FMatrix WorldToLocal = Owner ? Owner->WorldToLocal() : FMatrix::Identity;
    const FVector LocalStart = WorldToLocal.TransformFVector(Start);
    const FVector LocalDir = WorldToLocal.TransformFVector(End) - LocalStart;
    FVector OneOverDir;
    for (INT a = 0; a < 3; a++)
        OneOverDir[a] = LocalDir[a] != 0.f ? 1.f / LocalDir[a] : 0.f;
    FLOAT BoxTime = 0.f;
    if (!LineEntersBox(BoundingBox, LocalStart, LocalDir, OneOverDir, BoxTime))
        return 1;

    // The transposed adjoint keeps normals perpendicular to their faces under non-uniform scale; a
    // mirroring owner reverses them, hence the flip below.
    const FMatrix TA = LocalToWorld.TransposeAdjoint();
    const FLOAT Det = LocalToWorld.Determinant();
    FLOAT MinTime = -1.f, MaxTime = 1.f;
    FVector HitNormal(0.f, 0.f, 0.f);
    UBOOL bEntered = 0;
    for (const FConvexVolumeFace& Face : Faces)
    {
        FVector N = TA.TransformNormal(Face.Plane).SafeNormal();
        if (Det < 0.f)
            N = -N;
        const FLOAT D = N | LocalToWorld.TransformFVector(FVector(Face.Plane) * Face.Plane.W);
        const FLOAT S = (N | Start) - D, E = (N | End) - D;
        // Heading inward: S = 30 and E = -10 give T = 0.75. The latest entry wins and supplies the
        // normal.
        if (S - E > 1e-5f)
        {
            const FLOAT T = -S / (E - S);
            if (T > MinTime)
            {
                MinTime = T;
                HitNormal = N;
                bEntered = 1;
            }
        }
        else if (S - E < -1e-5f)
            MaxTime = Min(MaxTime, -S / (E - S));
        else if (S > 0.f && E > 0.f)
            return 1;
        // The span is empty, or the segment leaves the solid at or before its start.
        if (!(MinTime < MaxTime && MaxTime > 0.f))
            return 1;
    }
    if (!bEntered)
        return 1;
    Result.Actor = Owner;
    Result.Primitive = this;
    Result.Normal = HitNormal;
    const FLOAT Dist = (End - Start).Size();
    // A start inside can give a negative MinTime, which clamps to 0 and puts the hit at Start.
    Result.Time = Clamp(MinTime - HitPullBack(Dist, 1.f), 0.f, 1.f);
    Result.Location = Start + (End - Start) * Result.Time;
    return 0;
}
