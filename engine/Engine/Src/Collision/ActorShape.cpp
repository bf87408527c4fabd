/*=============================================================================
    ActorShape.cpp: an actor's primitive, its cylinder, or the box that
    stands in for shapes not built yet.
=============================================================================*/
#include "Collision/ActorShape.h"

namespace
{

// Where a box of Extent swept from Start to End first touches Box: the
// fraction of the sweep and the face's normal; 0 when it never does.
UBOOL SweepBox(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent, FLOAT& OutTime,
               FVector& OutNormal)
{
    // Growing the box by Extent on every side lets the swept box be traced as a single point, its
    // centre.
    const FVector Min = Box.Min - Extent, Max = Box.Max + Extent;
    const FVector Dir = End - Start;
    FLOAT TEnter = 0.f, TExit = 1.f;
    FVector Normal(0.f, 0.f, 0.f);
    // Each axis gives the span of the sweep spent between its two planes, and a hit needs a
    // fraction common to all three. With S = 0, D = 40, Lo = 10 and Hi = 20 the span is 0.25 to
    // 0.5, entered through the low face, so Side stays -1.
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        const FLOAT S = (&Start.X)[Axis], D = (&Dir.X)[Axis];
        const FLOAT Lo = (&Min.X)[Axis], Hi = (&Max.X)[Axis];
        // No motion on this axis means no division by D: the start must already lie between the
        // planes, edges included.
        if (D == 0.f)
        {
            if (S < Lo || S > Hi)
                return 0;
            continue;
        }
        FLOAT T0 = (Lo - S) / D, T1 = (Hi - S) / D;
        FLOAT Side = -1.f;
        if (T0 > T1)
        {
            Exchange(T0, T1);
            Side = 1.f;
        }
        // The latest entry decides the face; on a tie the earlier axis keeps the normal.
        if (T0 > TEnter)
        {
            TEnter = T0;
            Normal = FVector(0.f, 0.f, 0.f);
            (&Normal.X)[Axis] = Side;
        }
        // The local Min hides the function, hence the global qualifier. TExit starts at 1, so a
        // box first reached at 1.25 is a miss, as is one wholly behind the start, whose T1 is
        // negative.
        TExit = ::Min(TExit, T1);
        if (TEnter > TExit)
            return 0;
    }
    OutTime = TEnter;
    OutNormal = Normal;
    return 1;
}

} // namespace

UPrimitive* BuiltPrimitive(AActor* Actor)
{
    UPrimitive* const Primitive = Actor->GetPrimitive();
    return Primitive && ((UObject*)Primitive)->IsA(UPrimitive::StaticClass()) ? Primitive : nullptr;
}

// InActor must not be null. bStandIn reads Primitive, so the class must declare Primitive first.
// It is set only when the actor has a primitive that failed the class check; having none at all
// selects the cylinder.
FActorShape::FActorShape(AActor* InActor)
    : Actor(InActor)
    , Primitive(BuiltPrimitive(InActor))
    , bStandIn(!Primitive && InActor->GetPrimitive())
{
}

FBox FActorShape::CollisionBox() const
{
    if (Primitive)
        return Primitive->GetCollisionBoundingBox(Actor);
    if (!bStandIn)
        return UPrimitive::CylinderCollisionBox(Actor);
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(Actor->Location - Extent, Actor->Location + Extent);
}

UBOOL FActorShape::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                              DWORD ExtraNodeFlags) const
{
    if (Primitive)
        return Primitive->PointCheck(Result, Actor, Location, Extent, ExtraNodeFlags);
    if (!bStandIn)
        return UPrimitive::CylinderPointCheck(Result, Actor, Location, Extent);
    const FVector Own = Actor->GetCollisionExtent();
    const FVector D = Location - Actor->Location;
    // Returning 1 means clear. Touching is not overlap: half-widths 20 and 10 are clear at
    // distance 30 but overlap at 29.
    if (Abs(D.X) >= Own.X + Extent.X || Abs(D.Y) >= Own.Y + Extent.Y || Abs(D.Z) >= Own.Z + Extent.Z)
        return 1;
    Result.Actor = Actor;
    Result.Location = Location;
    Result.Time = 0.f;
    return 0;
}

UBOOL FActorShape::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                             DWORD ExtraNodeFlags, DWORD TraceFlags) const
{
    if (Primitive)
        return Primitive->LineCheck(Result, Actor, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    if (!bStandIn)
        return UPrimitive::CylinderLineCheck(Result, Actor, End, Start, Extent);
    const FVector Own = Actor->GetCollisionExtent();
    const FBox Box(Actor->Location - Own, Actor->Location + Own);
    // A sweep that starts inside the box may leave it.
    const FVector StartMin = Start - Extent, StartMax = Start + Extent;
    if (Box.Min.X < StartMax.X && StartMin.X < Box.Max.X && Box.Min.Y < StartMax.Y && StartMin.Y < Box.Max.Y
        && Box.Min.Z < StartMax.Z && StartMin.Z < Box.Max.Z)
        return 1;
    FLOAT Time;
    FVector Normal;
    if (!SweepBox(Box, Start, End, Extent, Time, Normal))
        return 1;
    Result.Actor = Actor;
    Result.Time = Time;
    Result.Normal = Normal;
    // This is the swept box's centre at contact, not the point touched on the face.
    Result.Location = Start + (End - Start) * Time;
    return 0;
}
