/*=============================================================================
    ProjectorPrimitive.cpp: collision against a projector's frustum.

    The frustum planes face into the frustum; the extent of the tested box
    pushes each plane outwards by how far the box reaches towards it, and
    the projector's Box, grown by the extent, bounds the whole volume.
=============================================================================*/
#include "ProjectorClasses.h"
#include "ProjectorPrimitive.h"

IMPLEMENT_CLASS(UProjectorPrimitive)

UProjectorPrimitive* GProjectorPrimitive = nullptr;

UProjectorPrimitive* GetProjectorPrimitive()
{
    if (!GProjectorPrimitive)
        GProjectorPrimitive = (UProjectorPrimitive*)UObject::StaticConstructObject(
            UProjectorPrimitive::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    return GProjectorPrimitive;
}

void UProjectorPrimitive::Destroy()
{
    if (GProjectorPrimitive == this)
        GProjectorPrimitive = nullptr;
    UPrimitive::Destroy();
}

void UProjectorPrimitive::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Engine.Projector.Primitive");
    UPrimitive::CountMem(Count);
    Count.EndUObject(false);
}

namespace
{
    // How far a box of half-size Extent reaches towards a plane of normal N.
    FLOAT PushOut(const FVector& N, const FVector& Extent)
    {
        return Abs(N.X * Extent.X) + Abs(N.Y * Extent.Y) + Abs(N.Z * Extent.Z);
    }

    // The six inward planes of a box: +Z at Min.Z, -Z at Max.Z, then X, then Y.
    void BoxPlanes(const FBox& Box, FPlane* Planes)
    {
        Planes[0] = FPlane(0.f, 0.f, 1.f, Box.Min.Z);
        Planes[1] = FPlane(0.f, 0.f, -1.f, -Box.Max.Z);
        Planes[2] = FPlane(1.f, 0.f, 0.f, Box.Min.X);
        Planes[3] = FPlane(-1.f, 0.f, 0.f, -Box.Max.X);
        Planes[4] = FPlane(0.f, 1.f, 0.f, Box.Min.Y);
        Planes[5] = FPlane(0.f, -1.f, 0.f, -Box.Max.Y);
    }

    FBox GrownBox(const AProjector& P, const FVector& Extent)
    {
        return FBox(P.Box.Min - Extent, P.Box.Max + Extent);
    }
}

UBOOL UProjectorPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location,
                                      const FVector& Extent, DWORD ExtraNodeFlags)
{
    AProjector* const P = Cast<AProjector>(Owner);
    if (!P)
        return 1;
    for (const FPlane& Plane : P->FrustumPlanes)
        if (Plane.PlaneDot(Location) < -PushOut(Plane, Extent))
            return 1;
    FPlane Bounds[6];
    BoxPlanes(GrownBox(*P, Extent), Bounds);
    for (const FPlane& Plane : Bounds)
        if (Plane.PlaneDot(Location) < 0.f)
            return 1;
    Result.Actor = Owner;
    Result.Location = Location;
    Result.Normal = P->Rotation.Vector();
    return 0;
}

UBOOL UProjectorPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                                     const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    AProjector* const P = Cast<AProjector>(Owner);
    if (!P)
        return 1;
    // The frustum planes moved out by the extent, through a corner each lies on.
    static const INT Corners[6] = { 0, 0, 1, 2, 3, 4 };
    FPlane Planes[12];
    for (INT i = 0; i < 6; i++)
    {
        const FPlane& F = P->FrustumPlanes[i];
        const FVector N(F.X, F.Y, F.Z);
        Planes[i] = FPlane(P->FrustumVertices[Corners[i]] - N * PushOut(N, Extent), N);
    }
    BoxPlanes(GrownBox(*P, Extent), Planes + 6);

    const FVector Delta = End - Start;
    const FVector Dir = Delta.SafeNormal();
    const FLOAT MaxTime = Delta.Size();
    FLOAT TNear = -3.4028235e38f;
    FLOAT TFar = MaxTime;
    INT Face = INDEX_NONE;
    for (INT i = 0; i < 12; i++)
    {
        // Distances measured outwards: positive outside the plane.
        const FVector N(-Planes[i].X, -Planes[i].Y, -Planes[i].Z);
        const FLOAT VD = N | Dir;
        const FLOAT VN = (N | Start) + Planes[i].W;
        if (VD == 0.f)
        {
            if (VN > 0.f)
                return 1;
            continue;
        }
        const FLOAT T = -VN / VD;
        if (VD < 0.f)
        {
            if (T > TFar)
                return 1;
            if (T > TNear)
            {
                TNear = T;
                Face = i;
            }
        }
        else
        {
            if (T < 0.f)
                return 1;
            if (T < TFar)
                TFar = T;
        }
    }
    // A segment that leaves one plane before it enters another passes beside the volume.
    if (TNear > TFar)
        return 1;
    Result.Actor = Owner;
    Result.Primitive = nullptr;
    if (TNear >= 0.f)
    {
        Result.Time = TNear / MaxTime;
        Result.Location = Start + Dir * TNear;
        Result.Normal = -FVector(Planes[Face].X, Planes[Face].Y, Planes[Face].Z);
    }
    else
    {
        Result.Time = 0.f;
        Result.Location = Start;
        Result.Normal = -Dir;
    }
    return 0;
}

FBox UProjectorPrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
    const AProjector* const P = Cast<AProjector>(const_cast<AActor*>(Owner));
    return P ? P->Box : UPrimitive::GetCollisionBoundingBox(Owner);
}

FVector UProjectorPrimitive::GetEncroachExtent(AActor* Owner)
{
    return GetCollisionBoundingBox(Owner).GetExtent();
}

FVector UProjectorPrimitive::GetEncroachCenter(AActor* Owner)
{
    return GetCollisionBoundingBox(Owner).GetCenter();
}
