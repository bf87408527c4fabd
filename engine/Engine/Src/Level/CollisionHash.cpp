/*=============================================================================
    CollisionHash.cpp: the level's collision hash until the octree lands: a
    uniform grid of cells hashed into a fixed set of buckets. An actor is
    filed in every cell its box touches; a query tests the actors of the
    cells its own box touches, each once (CollisionTag), and answers them in
    the order the buckets hold them. Each actor collides as the box of its
    collision extent around its location.
=============================================================================*/
#include "EnginePrivate.h"
#include "Collision/BoxSweep.h"

namespace
{

FBox ActorBox(AActor* Actor, const FVector& At)
{
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(At - Extent, At + Extent);
}

enum
{
    GRID_Buckets  = 4096,       // a power of two
    GRID_MaxCells = 512,        // a query box over more cells visits every bucket instead
};
static const FLOAT GRID_CellSize = 256.f;

class FActorListHash : public FCollisionHashBase
{
public:
    void Tick() override {}

    void AddActor(AActor* Actor) override
    {
        if (Actor->OctreeNodes.Num())
            return;     // filed already
        Actor->ColLocation = Actor->Location;
        Actor->OctreeBox = ActorBox(Actor, Actor->Location);
        ForEachBucket(Actor->OctreeBox, [Actor](TArray<AActor*>& Bucket) { Bucket.AddUniqueItem(Actor); });
        Actor->OctreeNodes.AddZeroed();     // filed: one node, the grid itself
        NumFiled++;
    }

    void RemoveActor(AActor* Actor) override
    {
        if (!Actor->OctreeNodes.Num())
            return;
        ForEachBucket(Actor->OctreeBox, [Actor](TArray<AActor*>& Bucket) { Bucket.RemoveItem(Actor); });
        Actor->OctreeNodes.Empty();
        NumFiled--;
    }

    FCheckResult* ActorLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                 DWORD TraceFlags, DWORD ExtraNodeFlags, AActor* SourceActor) override
    {
        FCheckResult* Result = nullptr;
        FBox Swept(Start - Extent, Start + Extent);
        Swept += FBox(End - Extent, End + Extent);
        for (AActor* const Actor : Candidates(Swept))
        {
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
        for (AActor* const Actor : Candidates(Test.ExpandBy(1.f)))
        {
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
        for (AActor* const Other : Candidates(Test.ExpandBy(1.f)))
        {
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
        const FVector Reach(Radius + GRID_CellSize, Radius + GRID_CellSize, Radius + GRID_CellSize);
        for (AActor* const Actor : Candidates(FBox(Location - Reach, Location + Reach)))
        {
            if (!Actor->bDeleteMe && FDistSquared(Actor->Location, Location) <= Square(Radius + Actor->CollisionRadius))
                Result = Push(Mem, Result, Actor, Actor->Location, FVector(0.f, 0.f, 1.f), 0.f);
        }
        return Result;
    }

    void CountMem(FCountMem& Mem) override
    {
        size_t Bytes = sizeof(*this);
        for (const TArray<AActor*>& Bucket : Buckets)
            Bytes += (size_t)Bucket.Num() * sizeof(AActor*);
        Mem.Add(Bytes);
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

    static INT CellOf(FLOAT V) { return appFloor(V / GRID_CellSize); }
    static DWORD BucketOf(INT X, INT Y, INT Z)
    {
        return ((DWORD)X * 73856093u ^ (DWORD)Y * 19349663u ^ (DWORD)Z * 83492791u) & (GRID_Buckets - 1);
    }

    // Visits the bucket of every cell the box touches (every bucket for a huge box).
    template<class TVisit> void ForEachBucket(const FBox& Box, TVisit&& Visit)
    {
        const INT X0 = CellOf(Box.Min.X), X1 = CellOf(Box.Max.X);
        const INT Y0 = CellOf(Box.Min.Y), Y1 = CellOf(Box.Max.Y);
        const INT Z0 = CellOf(Box.Min.Z), Z1 = CellOf(Box.Max.Z);
        const QWORD Cells = (QWORD)(X1 - X0 + 1) * (QWORD)(Y1 - Y0 + 1) * (QWORD)(Z1 - Z0 + 1);
        if (Cells > GRID_MaxCells)
        {
            for (TArray<AActor*>& Bucket : Buckets)
                Visit(Bucket);
            return;
        }
        for (INT X = X0; X <= X1; X++)
            for (INT Y = Y0; Y <= Y1; Y++)
                for (INT Z = Z0; Z <= Z1; Z++)
                    Visit(Buckets[BucketOf(X, Y, Z)]);
    }

    // A run of candidates, valid until the next query.
    struct FCandidates
    {
        AActor** First;
        INT      Count;
        AActor** begin() const { return First; }
        AActor** end() const { return First + Count; }
    };

    // The filed actors near the box, each once; the scratch list only grows.
    FCandidates Candidates(const FBox& Box)
    {
        INT Count = 0;
        const INT Tag = ++QueryTag;
        ForEachBucket(Box, [this, Tag, &Count](TArray<AActor*>& Bucket) {
            for (INT i = 0; i < Bucket.Num(); i++)
                if (Bucket(i)->CollisionTag != Tag)
                {
                    Bucket(i)->CollisionTag = Tag;
                    if (Count == Scratch.Num())
                        Scratch.AddZeroed();
                    Scratch(Count++) = Bucket(i);
                }
        });
        return { Scratch.GetData(), Count };
    }

    TArray<AActor*> Buckets[GRID_Buckets];
    TArray<AActor*> Scratch;
    INT             QueryTag = 0;
    INT             NumFiled = 0;
};

} // namespace

FCollisionHashBase* GNewCollisionHash()
{
    return new FActorListHash;
}
