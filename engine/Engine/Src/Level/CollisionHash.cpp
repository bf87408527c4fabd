/*=============================================================================
    CollisionHash.cpp: the level's collision hash until the octree lands: a
    list of the filed actors that every query tests in turn. Each actor
    collides as the box of its collision extent around its location.
=============================================================================*/
#include "EnginePrivate.h"

namespace
{

FBox ActorBox(AActor* Actor, const FVector& At)
{
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(At - Extent, At + Extent);
}

// Where a box of Extent swept from Start to End first touches Box: the
// fraction of the sweep and the face's normal; 0 when it never does.
UBOOL SweepBox(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent, FLOAT& OutTime,
               FVector& OutNormal)
{
    const FVector Min = Box.Min - Extent, Max = Box.Max + Extent;
    const FVector Dir = End - Start;
    FLOAT TEnter = 0.f, TExit = 1.f;
    FVector Normal(0.f, 0.f, 0.f);
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        const FLOAT S = (&Start.X)[Axis], D = (&Dir.X)[Axis];
        const FLOAT Lo = (&Min.X)[Axis], Hi = (&Max.X)[Axis];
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
        if (T0 > TEnter)
        {
            TEnter = T0;
            Normal = FVector(0.f, 0.f, 0.f);
            (&Normal.X)[Axis] = Side;
        }
        TExit = ::Min(TExit, T1);
        if (TEnter > TExit)
            return 0;
    }
    OutTime = TEnter;
    OutNormal = Normal;
    return 1;
}

class FActorListHash : public FCollisionHashBase
{
public:
    void Tick() override {}

    void AddActor(AActor* Actor) override
    {
        if (Actors.FindItemIndex(Actor) != INDEX_NONE)
            return;
        Actors.AddItem(Actor);
        Actor->ColLocation = Actor->Location;
        Actor->OctreeBox = ActorBox(Actor, Actor->Location);
        if (Actor->OctreeNodes.Num() == 0)
            Actor->OctreeNodes.AddZeroed();     // filed: one node, the list itself
    }

    void RemoveActor(AActor* Actor) override
    {
        Actors.RemoveItem(Actor);
        Actor->OctreeNodes.Empty();
    }

    FCheckResult* ActorLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                 DWORD TraceFlags, DWORD ExtraNodeFlags, AActor* SourceActor) override
    {
        FCheckResult* Result = nullptr;
        for (INT i = 0; i < Actors.Num(); i++)
        {
            AActor* const Actor = Actors(i);
            if (Actor == SourceActor || Actor->bDeleteMe || !Actor->ShouldTrace(SourceActor, TraceFlags))
                continue;
            // A sweep that starts inside an actor may leave it.
            const FBox Box = ActorBox(Actor, Actor->Location);
            FLOAT Time;
            FVector Normal;
            if (StrictlyOverlaps(Box, FBox(Start - Extent, Start + Extent))
                || !SweepBox(Box, Start, End, Extent, Time, Normal))
                continue;
            Result = Push(Mem, Result, Actor, Start + (End - Start) * Time, Normal, Time);
        }
        return Result;
    }

    FCheckResult* ActorPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                                  DWORD ExtraNodeFlags, UBOOL bSingleResult) override
    {
        FCheckResult* Result = nullptr;
        const FBox Test(Location - Extent, Location + Extent);
        for (INT i = 0; i < Actors.Num(); i++)
        {
            AActor* const Actor = Actors(i);
            if (Actor->bDeleteMe || !Actor->ShouldTrace(nullptr, TraceFlags)
                || !StrictlyOverlaps(ActorBox(Actor, Actor->Location), Test))
                continue;
            Result = Push(Mem, Result, Actor, Location, FVector(0.f, 0.f, 1.f), 0.f);
            if (bSingleResult)
                break;
        }
        return Result;
    }

    FCheckResult* ActorEncroachmentCheck(FMemStack& Mem, AActor* Actor, FVector Location, FRotator Rotation,
                                         DWORD TraceFlags, DWORD ExtraNodeFlags) override
    {
        FCheckResult* Result = nullptr;
        const FBox Test = ActorBox(Actor, Location);
        for (INT i = 0; i < Actors.Num(); i++)
        {
            AActor* const Other = Actors(i);
            if (Other == Actor || Other->bDeleteMe || !Other->ShouldTrace(Actor, TraceFlags)
                || !StrictlyOverlaps(ActorBox(Other, Other->Location), Test))
                continue;
            Result = Push(Mem, Result, Other, Location, FVector(0.f, 0.f, 1.f), 0.f);
        }
        return Result;
    }

    FCheckResult* ActorRadiusCheck(FMemStack& Mem, const FVector& Location, FLOAT Radius,
                                   DWORD ExtraNodeFlags) override
    {
        FCheckResult* Result = nullptr;
        for (INT i = 0; i < Actors.Num(); i++)
        {
            AActor* const Actor = Actors(i);
            if (!Actor->bDeleteMe && FDistSquared(Actor->Location, Location) <= Square(Radius + Actor->CollisionRadius))
                Result = Push(Mem, Result, Actor, Actor->Location, FVector(0.f, 0.f, 1.f), 0.f);
        }
        return Result;
    }

    void CountMem(FCountMem& Mem) override
    {
        Mem.Add(sizeof(*this) + (size_t)Actors.Num() * sizeof(AActor*));
    }

private:
    static UBOOL StrictlyOverlaps(const FBox& A, const FBox& B)
    {
        return A.Min.X < B.Max.X && B.Min.X < A.Max.X && A.Min.Y < B.Max.Y && B.Min.Y < A.Max.Y
            && A.Min.Z < B.Max.Z && B.Min.Z < A.Max.Z;
    }

    // Appends a hit to the list: results come in filing order.
    static FCheckResult* Push(FMemStack& Mem, FCheckResult* List, AActor* Actor, const FVector& Location,
                              const FVector& Normal, FLOAT Time)
    {
        FCheckResult* const Hit = new(Mem) FCheckResult(Time, nullptr);
        Hit->Actor = Actor;
        Hit->Location = Location;
        Hit->Normal = Normal;
        if (!List)
            return Hit;
        FCheckResult* Last = List;
        while (Last->Next)
            Last = Last->Next;
        Last->Next = Hit;
        return List;
    }

    TArray<AActor*> Actors;
};

} // namespace

FCollisionHashBase* GNewCollisionHash()
{
    return new FActorListHash;
}
