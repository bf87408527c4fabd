/*=============================================================================
    CollisionOctree.h: the level's collision hash.

    Despite its name a quadtree over the horizontal plane: every node covers
    a square in X and Y and all heights. The root covers -262144..262144; a
    leaf splits on its fourth actor while its children would still be
    larger than half-size 100, so the smallest leaves have half-size 128 and
    keep any number of actors.

    Actors found while the level loads (or a saved game is restored) are
    filed in every leaf their box touches; actors that spawn or move during
    play are filed in the one deepest node that holds their box. Nodes do
    not store their bounds: every walk carries them down as an FPlane
    (X, Y centre, W half-size; Z carried along).

    Queries keep their state in the tree, so they must not nest or run in
    parallel. Their results live on the caller's memory stack.
=============================================================================*/
#pragma once

#include "Level.h"

class FCollisionOctree;

// Bytes the collision hashes have taken (statistic only).
extern DWORD GOctreeBytesUsed;

class FOctreeNode
{
public:
    TArray<AActor*> Actors;                 // actors filed in this node
    FOctreeNode*    Children = nullptr;     // null for a leaf, else four, owned

    FOctreeNode() = default;
    FOctreeNode(const FOctreeNode&) = delete;
    FOctreeNode& operator=(const FOctreeNode&) = delete;
    ~FOctreeNode();

    void StoreActor(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds);
    void SingleNodeFilter(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds);
    void MultiNodeFilter(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds);
    void RemoveAllActors(FCollisionOctree* Octree);
    // The nodes a box would be filed in, single or multi (checks only).
    void FilterTest(const FBox& TestBox, UBOOL bMulti, TArray<FOctreeNode*>& Nodes, const FPlane& Bounds);
    void CountMem(FCountMem& Count);

    // The queries' walks (CollisionOctree.cpp).
    void ActorNonZeroExtentLineCheck(FCollisionOctree* Octree, const FPlane& Bounds);
    void ActorZeroExtentLineCheck(FCollisionOctree* Octree, FLOAT TX0, FLOAT TY0, FLOAT TX1, FLOAT TY1,
                                  const FPlane& Bounds);
    void ActorPointCheck(FCollisionOctree* Octree, const FPlane& Bounds);
    void ActorEncroachmentCheck(FCollisionOctree* Octree, const FPlane& Bounds);
};

class FCollisionOctree : public FCollisionHashBase
{
public:
    // The square the root covers: centre (0, 0), half-size 262144.
    static const FPlane RootBounds;

    FOctreeNode*  RootNode;
    INT           CollisionTag;
    FCheckResult* ChkResult = nullptr;
    FMemStack*    ChkMem = nullptr;
    FVector       ChkEnd, ChkStart;
    FRotator      ChkRotation;
    FVector       ChkDir, ChkOneOverDir;
    FVector       ChkExtent;
    DWORD         ChkTraceFlags = 0, ChkExtraNodeFlags = 0;
    AActor*       ChkActor = nullptr;
    FLOAT         ChkRadiusSqr = 0.f;
    FBox          ChkBox;
    UBOOL         ChkBlockKarmaOnly = 0;
    FCheckResult* ChkFirstResult = nullptr;
    FVector       RayOrigin;
    INT           ParallelAxis = 0;
    INT           NodeTransform = 0;

    FCollisionOctree();
    ~FCollisionOctree() override;

    void Tick() override {}
    void AddActor(AActor* Actor) override;
    void RemoveActor(AActor* Actor) override;
    FCheckResult* ActorBBCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent) override;
    FCheckResult* ActorLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                 DWORD TraceFlags, DWORD ExtraNodeFlags, AActor* SourceActor) override;
    FCheckResult* ActorPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                                  DWORD ExtraNodeFlags, UBOOL bSingleResult) override;
    FCheckResult* ActorRadiusCheck(FMemStack& Mem, const FVector& Location, FLOAT Radius,
                                   DWORD ExtraNodeFlags) override;
    FCheckResult* ActorEncroachmentCheck(FMemStack& Mem, AActor* Actor, FVector Location, FRotator Rotation,
                                         DWORD TraceFlags, DWORD ExtraNodeFlags) override;
    FCheckResult* ActorOverlapCheck(FMemStack& Mem, AActor* Actor, FBox* Box, UBOOL bBlockKarmaOnly) override;
    void CheckActorNotReferenced(AActor* Actor) override {}
    void CheckIsEmpty() override;
    void CheckActorLocations(ULevel* Level) override;
    void CountMem(FCountMem& Count) override;

    // Starts a query: a new stamp, no results yet, results on Mem.
    void BeginQuery(FMemStack& Mem);
    // A copy of a hit, on the query's memory stack, at the head of its list.
    void PushResult(const FCheckResult& Found);
    // A hit that names only the actor.
    void PushActor(AActor* Actor);
};

// Whether the segment Start..Start+Direction touches the box (touching counts).
UBOOL LineBoxIntersect(const FVector& BoxCenter, const FVector& BoxRadii, const FVector& Start,
                       const FVector& Direction, const FVector& OneOverDirection);
