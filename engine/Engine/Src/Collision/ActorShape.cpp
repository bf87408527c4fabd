/*=============================================================================
    ActorShape.cpp: an actor's primitive, its cylinder, or the box that
    stands in for shapes not built yet.
=============================================================================*/
#include "Collision/ActorShape.h"
#include "Collision/BoxSweep.h"

FActorShape::FActorShape(AActor* InActor)
    : Actor(InActor)
    , Primitive(InActor->GetPrimitive())
    , bStandIn(0)
{
    // Meshes and models are handed out as primitives before their classes
    // derive from one: only a real primitive may be asked.
    if (Primitive && !((UObject*)Primitive)->IsA(UPrimitive::StaticClass()))
    {
        Primitive = nullptr;
        bStandIn = 1;
    }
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
    return GCollisionServices->PrimitivePointCheck(Result, Actor, Location, Extent);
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
    Result.Location = Start + (End - Start) * Time;
    return 0;
}
