/*=============================================================================
    CollisionOctree.cpp: the level's collision hash: filing actors in the
    quadtree and the queries that walk it.
=============================================================================*/
#include "Collision/ActorShape.h"

#include <cmath>
#include "CollisionOctree.h"

// Files actors by their collision boxes in a quadtree over X and Y, and answers queries by walking
// the nodes they touch. AddActor works out the box and sends it down from the root until
// StoreActor keeps it; node and actor list each other, so both lists have to change together. A
// query puts its inputs in the tree's Chk fields, marks the actors it has looked at with
// CollisionTag and links its hits into ChkResult. These fields are shared, so one query has to end
// before the next begins on the same tree.
DWORD GOctreeBytesUsed = 0;

// X and Y are the root's centre and W is half its side. W has to stay equal to WorldHalfSize,
// which AddActor and the box sweep take as the world's limit.
const FPlane FCollisionOctree::RootBounds(0.f, 0.f, 0.f, 262144.f);

namespace
{

const FLOAT WorldHalfSize = 262144.f;
const FLOAT FarParameter = 3.402823e38f;       // the largest finite float
const FLOAT FilingMargin = 4.2f;               // an actor's filing box grows by this on every side

enum
{
    TRACE_StopAtFirstHit = 0x200,
    TRACE_SingleResult   = 0x400,
    // BoneCollision.cpp tests the same bit as NodeFlag_CollisionStaticMesh, so the two values must
    // change together.
    EXTRA_UseCollisionStaticMesh = 0x100,
};

// The one child that wholly holds the box in X and Y, or -1 when it straddles.
INT FindChild(const FPlane& Bounds, const FBox& Box)
{
    // Bit 2 picks the high X half and bit 1 the high Y half. A box that ends on the centre line is
    // in the low half, one that starts on it straddles: with the centre at 0, X from -10 to 0 is
    // low, while 0 to 10 gives -1.
    INT Result = 0;
    if (Box.Min.X > Bounds.X)
        Result |= 2;
    else if (Box.Max.X > Bounds.X)
        return -1;
    if (Box.Min.Y > Bounds.Y)
        Result |= 1;
    else if (Box.Max.Y > Bounds.Y)
        return -1;
    return Result;
}

// Every child the box touches, in the order 3, 2, 1, 0.
INT FindChildren(const FPlane& Bounds, const FBox& Box, INT Children[4])
{
    INT Count = 0;
    if (Box.Max.X > Bounds.X)
    {
        if (Box.Max.Y > Bounds.Y)
            Children[Count++] = 3;
        if (Box.Min.Y < Bounds.Y)
            Children[Count++] = 2;
    }
    if (Box.Min.X < Bounds.X)
    {
        if (Box.Max.Y > Bounds.Y)
            Children[Count++] = 1;
        if (Box.Min.Y < Bounds.Y)
            Children[Count++] = 0;
    }
    return Count;
}

// Whether the node's square lies within the box.
UBOOL NodeIsInside(const FPlane& Bounds, const FBox& Box)
{
    return Box.Min.X <= Bounds.X - Bounds.W && Bounds.X + Bounds.W <= Box.Max.X && Box.Min.Y <= Bounds.Y - Bounds.W
        && Bounds.Y + Bounds.W <= Box.Max.Y;
}

FPlane CalcChildBox(const FPlane& Parent, INT Child)
{
    // The bits mean the same as in FindChild. Child 3 of the root is centred at 131072, 131072
    // with a half side of 131072.
    const FLOAT Half = Parent.W * 0.5f;
    return FPlane(Parent.X + ((Child & 2) ? Half : -Half), Parent.Y + ((Child & 1) ? Half : -Half), Parent.Z, Half);
}

UBOOL BoxesOverlap(const FBox& A, const FBox& B)
{
    return A.Min.X <= B.Max.X && B.Min.X <= A.Max.X && A.Min.Y <= B.Max.Y && B.Min.Y <= A.Max.Y
        && A.Min.Z <= B.Max.Z && B.Min.Z <= A.Max.Z;
}

// Whether Actor is Source or one of Source's owners.
UBOOL IsSourceOrOwner(const AActor* Actor, const AActor* Source)
{
    // The chain is short; the guard only stops a cycle of owners.
    INT Guard = 0;
    for (const AActor* Test = Source; Test && Guard < 1000; Test = Test->Owner, Guard++)
        if (Test == Actor)
            return 1;
    return 0;
}

// Asks one actor of a node for a line query; 1 when it recorded a hit. The
// tests that pass an actor by are all without effect, so the cheap ones go first.
UBOOL ExamineLineActor(FCollisionOctree* Octree, AActor* Actor, UBOOL bZeroExtent)
{
    if (Actor->CollisionTag == Octree->CollisionTag)
        return 0;
    // Marked before the tests, so that an actor filed in several nodes is turned down once and not
    // examined again in the next node.
    Actor->CollisionTag = Octree->CollisionTag;
    if (!(bZeroExtent ? Actor->bBlockZeroExtentTraces : Actor->bBlockNonZeroExtentTraces))
        return 0;
    // Growing the filed box by the swept extent lets the sweep be tested as a plain line.
    FVector Radii = Actor->OctreeBox.GetExtent();
    if (!bZeroExtent)
        Radii += Octree->ChkExtent;
    if (!LineBoxIntersect(Actor->OctreeBox.GetCenter(), Radii, Octree->ChkStart, Octree->ChkDir, Octree->ChkOneOverDir))
        return 0;
    if (IsSourceOrOwner(Actor, Octree->ChkActor) || !Actor->ShouldTrace(Octree->ChkActor, Octree->ChkTraceFlags)
        || Actor->IsTraceDiscarded(Octree->ChkTraceFlags))
        return 0;
    FCheckResult Hit(0.f);
    if (FActorShape(Actor).LineCheck(Hit, Octree->ChkEnd, Octree->ChkStart, Octree->ChkExtent, Octree->ChkExtraNodeFlags,
                                     Octree->ChkTraceFlags) != 0)
        return 0;
    Octree->PushResult(Hit);
    return 1;
}

// Actor entries in a node and below it.
INT CountEntries(const FOctreeNode& Node)
{
    // An actor filed in several nodes is counted once for each of them.
    INT Count = Node.Actors.Num();
    if (Node.Children)
        for (INT i = 0; i < 4; i++)
            Count += CountEntries(Node.Children[i]);
    return Count;
}

// Visits the children of a node that the query's box touches.
template<class TVisit> void VisitBoxChildren(FOctreeNode& Node, FCollisionOctree* Octree, const FPlane& Bounds,
                                             const TVisit& Visit)
{
    if (!Node.Children)
        return;
    INT Touched[4];
    const INT Count = FindChildren(Bounds, Octree->ChkBox, Touched);
    for (INT i = 0; i < Count; i++)
        Visit(Node.Children[Touched[i]], CalcChildBox(Bounds, Touched[i]));
}

// Records every actor, once, in the nodes the query's box touches that
// Wanted accepts (a hit that names only the actor).
template<class TWanted> void CollectActors(FOctreeNode& Node, FCollisionOctree* Octree, const FPlane& Bounds,
                                           const TWanted& Wanted)
{
    for (AActor* const Actor : Node.Actors)
    {
        if (Actor->CollisionTag == Octree->CollisionTag)
            continue;
        Actor->CollisionTag = Octree->CollisionTag;
        if (Wanted(Actor))
            Octree->PushActor(Actor);
    }
    VisitBoxChildren(Node, Octree, Bounds, [Octree, &Wanted](FOctreeNode& Child, const FPlane& ChildBounds) {
        CollectActors(Child, Octree, ChildBounds, Wanted);
    });
}

} // namespace

UBOOL LineBoxIntersect(const FVector& BoxCenter, const FVector& BoxRadii, const FVector& Start,
                       const FVector& Direction, const FVector& OneOverDirection)
{
    // T0 and T1 bound the part of the segment inside all slabs so far. With the centre at 10,
    // radius 2, start 0 and direction 20, O is -10 and K is 0.05, so the line enters at -(0.1 -
    // 0.5) = 0.4 and leaves at 0.1 + 0.5 = 0.6.
    FLOAT T0 = 0.f, T1 = 1.f;
    const FVector Offset = Start - BoxCenter;
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        const FLOAT O = Offset[Axis], R = BoxRadii[Axis], K = OneOverDirection[Axis];
        // Without movement on this axis the line misses only if it starts outside the slab. K
        // holds no real reciprocal here (ActorLineCheck stores 1), so it must not be used.
        if (Direction[Axis] == 0.f)
        {
            if (Abs(O) > R)
                return 0;
            continue;
        }
        T0 = Max(T0, -(Abs(K) * R + K * O));
        T1 = Min(T1, Abs(K) * R - K * O);
        if (T0 > T1)
            return 0;
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    Nodes: filing.
-----------------------------------------------------------------------------*/

FOctreeNode::~FOctreeNode()
{
    // Deleting the array runs the destructor of each child, which frees the whole branch; a leaf
    // has a null pointer here, which delete[] accepts.
    delete[] Children;
}

void FOctreeNode::StoreActor(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds)
{
    // The fourth actor splits a leaf, provided the children's half side stays above 100. Halving
    // 262144 eleven times gives 128, and the next step would give 64, so nodes of half side 128
    // are the smallest and take any number of actors.
    if (Actors.Num() >= 3 && !Children && Bounds.W * 0.5f > 100.f)
    {
        Children = new FOctreeNode[4];
        GOctreeBytesUsed += 4 * sizeof(FOctreeNode);
        // Refiling can put actors straight back into this node's list, so the loop walks a copy
        // and the list is emptied first.
        TArray<AActor*> Pending = Actors;
        Pending.AddItem(Actor);
        Actors.Empty();
        for (AActor* const Refile : Pending)
        {
            // Drops the link back to this node, as the actor may end up only in children;
            // StoreActor adds it again if the actor stays. The newly arrived actor has no such
            // link yet, and nothing happens for it.
            Refile->OctreeNodes.RemoveItem(this);
            if (Refile->bWasSNFiltered)
                SingleNodeFilter(Refile, Octree, Bounds);
            else
                MultiNodeFilter(Refile, Octree, Bounds);
        }
        return;
    }
    Actors.AddItem(Actor);
    Actor->OctreeNodes.AddItem(this);
}

void FOctreeNode::SingleNodeFilter(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds)
{
    // A box across a centre line stays in this node even when there are children, so an actor
    // filed this way is in exactly one node. A tiny actor on the root's centre line therefore sits
    // in the root.
    const INT Child = FindChild(Bounds, Actor->OctreeBox);
    if (Children && Child != -1)
        Children[Child].SingleNodeFilter(Actor, Octree, CalcChildBox(Bounds, Child));
    else
        StoreActor(Actor, Octree, Bounds);
}

void FOctreeNode::MultiNodeFilter(AActor* Actor, FCollisionOctree* Octree, const FPlane& Bounds)
{
    // A box that covers the whole square is kept here once instead of in every leaf below. That is
    // why queries must also look at the actors of inner nodes.
    if (!Children || NodeIsInside(Bounds, Actor->OctreeBox))
    {
        StoreActor(Actor, Octree, Bounds);
        return;
    }
    INT Touched[4];
    const INT Count = FindChildren(Bounds, Actor->OctreeBox, Touched);
    for (INT i = 0; i < Count; i++)
        Children[Touched[i]].MultiNodeFilter(Actor, Octree, CalcChildBox(Bounds, Touched[i]));
}

void FOctreeNode::RemoveAllActors(FCollisionOctree* Octree)
{
    while (Actors.Num())
    {
        // RemoveActor takes the actor out of all its nodes, this one included, so the loop always
        // starts again at index 0 rather than stepping through a shrinking list.
        AActor* const Actor = Actors(0);
        if (Actor->OctreeNodes.Num())
            Octree->RemoveActor(Actor);
        // An actor whose node list missed this node still leaves it.
        Actors.RemoveItem(Actor);
    }
    if (Children)
        for (INT i = 0; i < 4; i++)
            Children[i].RemoveAllActors(Octree);
}

void FOctreeNode::FilterTest(const FBox& TestBox, UBOOL bMulti, TArray<FOctreeNode*>& Nodes, const FPlane& Bounds)
{
    // Repeats the descent of SingleNodeFilter or MultiNodeFilter without filing anything. A change
    // to the way either chooses nodes has to be made here too, or CheckActorLocations will report
    // actors that are filed correctly.
    if (!bMulti)
    {
        const INT Child = FindChild(Bounds, TestBox);
        if (Children && Child != -1)
            Children[Child].FilterTest(TestBox, 0, Nodes, CalcChildBox(Bounds, Child));
        else
            Nodes.AddItem(this);
        return;
    }
    if (!Children || NodeIsInside(Bounds, TestBox))
    {
        Nodes.AddItem(this);
        return;
    }
    INT Touched[4];
    const INT Count = FindChildren(Bounds, TestBox, Touched);
    for (INT i = 0; i < Count; i++)
        Children[Touched[i]].FilterTest(TestBox, 1, Nodes, CalcChildBox(Bounds, Touched[i]));
}

void FOctreeNode::CountMem(FCountMem& Count)
{
    Count.Add(sizeof(FOctreeNode) + (size_t)Actors.Num() * sizeof(AActor*));
    if (Children)
        for (INT i = 0; i < 4; i++)
            Children[i].CountMem(Count);
}

/*-----------------------------------------------------------------------------
    The tree: filing and housekeeping.
-----------------------------------------------------------------------------*/

FCollisionOctree::FCollisionOctree()
    : RootNode(new FOctreeNode)
    , CollisionTag(536870911)
    , ChkEnd(0.f, 0.f, 0.f)
    , ChkStart(0.f, 0.f, 0.f)
    , ChkRotation(0, 0, 0)
    , ChkDir(0.f, 0.f, 0.f)
    , ChkOneOverDir(0.f, 0.f, 0.f)
    , ChkExtent(0.f, 0.f, 0.f)
    , ChkBox(0)
    , RayOrigin(0.f, 0.f, 0.f)
{
    // Assigned, not added: the count starts over with each tree built, and StoreActor adds to it
    // as nodes split.
    GOctreeBytesUsed = sizeof(FCollisionOctree) + sizeof(FOctreeNode);
}

FCollisionOctree::~FCollisionOctree()
{
    // Actors keep no node of a hash that is gone.
    RootNode->RemoveAllActors(this);
    // Comes last because RemoveAllActors still needs the nodes to clear the actors' lists.
    delete RootNode;
}

void FCollisionOctree::AddActor(AActor* Actor)
{
    // A NaN has to be caught here: every comparison with it is false, so it would pass the world
    // limit test below and be filed by meaningless coordinates.
    if (!Actor || Actor->bDeleteMe || Actor->bPendingDelete || std::isnan(Actor->Location.X)
        || std::isnan(Actor->Location.Y) || std::isnan(Actor->Location.Z))
        return;
    // Makes a repeated call refile the actor; otherwise its old nodes would go on listing it.
    if (Actor->OctreeNodes.Num())
        RemoveActor(Actor);

    const FBox Box = FActorShape(Actor).CollisionBox();
    const FVector Margin(FilingMargin, FilingMargin, FilingMargin);
    Actor->OctreeBox = FBox(Box.Min - Margin, Box.Max + Margin);
    // Only a box wholly beyond the limit on some axis counts as out of the world, Z included. With
    // the limit at 262144, a box from 262140 to 262150 is still filed, and one from 262150 to
    // 262160 has its actor destroyed.
    for (INT Axis = 0; Axis < 3; Axis++)
        if (Actor->OctreeBox.Max[Axis] < -WorldHalfSize || Actor->OctreeBox.Min[Axis] > WorldHalfSize)
        {
            if (Actor->XLevel)
                Actor->XLevel->DestroyActor(Actor, 0);
            return;
        }

    // What stands when play begins (or a saved game is restored) is filed in
    // every leaf it touches; what moves during play in one node.
    const ALevelInfo* const Info = Actor->Level;
    // The choice is kept in bWasSNFiltered, because StoreActor must refile the actor the same way
    // when a node splits, and CheckActorLocations must search the same way.
    if (!Info || (Info->bBegunPlay && !Info->bIsSaveGame))
    {
        Actor->bWasSNFiltered = 1;
        RootNode->SingleNodeFilter(Actor, this, RootBounds);
    }
    else
    {
        Actor->bWasSNFiltered = 0;
        RootNode->MultiNodeFilter(Actor, this, RootBounds);
    }
    Actor->ColLocation = Actor->Location;
}

void FCollisionOctree::RemoveActor(AActor* Actor)
{
    if (!Actor)
        return;
    // Goes by the actor's own node list and not by its box, so removal works even after the actor
    // has moved or changed size.
    for (FOctreeNode* const Node : Actor->OctreeNodes)
        Node->Actors.RemoveItem(Actor);
    Actor->OctreeNodes.Empty();
}

void FCollisionOctree::CheckIsEmpty()
{
    const INT Filed = CountEntries(*RootNode);
    if (Filed)
        GLog->Logf("Collision hash: %i actor entries left", Filed);
}

void FCollisionOctree::CheckActorLocations(ULevel* Level)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || !Actor->bCollideActors || Actor->bDeleteMe)
            continue;
        TArray<FOctreeNode*> Nodes;
        // Searches with the box stored at filing, not a fresh one, so this checks the tree against
        // itself and does not notice an actor that moved without being refiled.
        RootNode->FilterTest(Actor->OctreeBox, !Actor->bWasSNFiltered, Nodes, RootBounds);
        for (FOctreeNode* const Node : Nodes)
            if (Actor->OctreeNodes.FindItemIndex(Node) == INDEX_NONE)
            {
                GLog->Logf("Collision hash: %s is not filed where its box lies", Actor->GetName());
                break;
            }
    }
}

void FCollisionOctree::CountMem(FCountMem& Count)
{
    Count.Add(sizeof(FCollisionOctree));
    RootNode->CountMem(Count);
}

/*-----------------------------------------------------------------------------
    Queries.
-----------------------------------------------------------------------------*/

void FCollisionOctree::BeginQuery(FMemStack& Mem)
{
    // A new tag makes the marks of earlier queries stale at once, so no actor needs to be reset.
    CollisionTag++;
    ChkResult = nullptr;
    ChkMem = &Mem;
}

void FCollisionOctree::PushActor(AActor* Actor)
{
    FCheckResult Found(1.f);
    Found.Actor = Actor;
    PushResult(Found);
}

void FCollisionOctree::PushResult(const FCheckResult& Found)
{
    // The hit is copied into the caller's memory stack, so the returned list lasts only as long as
    // that memory does and is not deleted hit by hit.
    FCheckResult* const Hit = new(*ChkMem, 1, 16) FCheckResult(Found);
    // The newest hit goes to the front. ActorZeroExtentLineCheck relies on this when it reads
    // ChkResult as the hit just recorded.
    Hit->Next = ChkResult;
    ChkResult = Hit;
}

FCheckResult* FCollisionOctree::ActorLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                               const FVector& Extent, DWORD TraceFlags, DWORD ExtraNodeFlags,
                                               AActor* SourceActor)
{
    BeginQuery(Mem);
    ChkEnd = End;
    ChkStart = Start;
    ChkExtent = Extent;
    ChkTraceFlags = TraceFlags;
    ChkExtraNodeFlags = ExtraNodeFlags;
    ChkActor = SourceActor;
    if (SourceActor && SourceActor->bUseCollisionStaticMesh)
        ChkExtraNodeFlags |= EXTRA_UseCollisionStaticMesh;
    ChkDir = End - Start;
    // The 1 in place of a zero component only avoids a division by zero; LineBoxIntersect tests
    // the direction itself and skips the value.
    for (INT Axis = 0; Axis < 3; Axis++)
        ChkOneOverDir[Axis] = 1.f / (ChkDir[Axis] != 0.f ? ChkDir[Axis] : 1.f);
    ChkFirstResult = nullptr;

    if (Extent.IsZero())
    {
        // Walk the ray in a frame mirrored so that it runs towards +X, +Y, +Z.
        RayOrigin = Start;
        // Negating the coordinates mirrors the ray about 0, which is right only because the root
        // is centred there. NodeTransform remembers the mirrored axes with FindChild's bits, so
        // that real children can be found again.
        FVector Dir = ChkDir;
        NodeTransform = 0;
        ParallelAxis = 0;
        if (Dir.X < 0.f)
        {
            RayOrigin.X = -RayOrigin.X;
            Dir.X = -Dir.X;
            NodeTransform |= 2;
        }
        if (Dir.Y < 0.f)
        {
            RayOrigin.Y = -RayOrigin.Y;
            Dir.Y = -Dir.Y;
            NodeTransform |= 1;
        }
        if (Dir.Z < 0.f)
        {
            RayOrigin.Z = -RayOrigin.Z;
            Dir.Z = -Dir.Z;
        }
        FLOAT T0[3], T1[3];
        for (INT Axis = 0; Axis < 3; Axis++)
        {
            // T0 and T1 are the ray's parameters at the root's low and high sides, with 0 at Start
            // and 1 at End. From X 0 with Dir.X 1000 they are -262.144 and 262.144.
            const FLOAT Low = RootBounds[Axis] - RootBounds.W - RayOrigin[Axis];
            const FLOAT High = RootBounds[Axis] + RootBounds.W - RayOrigin[Axis];
            if (Dir[Axis] > 0.f)
            {
                T0[Axis] = Low / Dir[Axis];
                T1[Axis] = High / Dir[Axis];
            }
            else
            {
                // On an axis without movement the ray is inside the slab for good (-Far to Far) or
                // never. Outside, both ends get the same sign, which makes the test below fail.
                T0[Axis] = Low > 0.f ? FarParameter : -FarParameter;
                T1[Axis] = High > 0.f ? FarParameter : -FarParameter;
                if (Axis < 2)
                    ParallelAxis |= Axis == 0 ? 2 : 1;
            }
        }
        // Z is tested only here, since nodes are not divided by height. The test is on the endless
        // line; the node walk itself cuts it to the segment.
        if (Max(Max(T0[0], T0[1]), T0[2]) < Min(Min(T1[0], T1[1]), T1[2]))
            RootNode->ActorZeroExtentLineCheck(this, T0[0], T0[1], T1[0], T1[1], RootBounds);
        if (ChkTraceFlags & TRACE_SingleResult)
        {
            ChkResult = ChkFirstResult;
            if (ChkResult)
                ChkResult->Next = nullptr;
        }
    }
    else
    {
        ChkBox = FBox(Start, Start);
        ChkBox += End;
        ChkBox = FBox(ChkBox.Min - Extent, ChkBox.Max + Extent);
        RootNode->ActorNonZeroExtentLineCheck(this, RootBounds);
    }

    // For a ray the list is already down to its nearest hit and passes through unchanged. A box
    // sweep visits nodes in no useful order, so its nearest hit has to be picked out here.
    if ((ChkTraceFlags & TRACE_SingleResult) && ChkResult)
    {
        FCheckResult* Nearest = ChkResult;
        for (FCheckResult* Hit = ChkResult->GetNext(); Hit; Hit = Hit->GetNext())
            if (Hit->Time < Nearest->Time)
                Nearest = Hit;
        Nearest->Next = nullptr;
        ChkResult = Nearest;
    }
    return ChkResult;
}

void FOctreeNode::ActorZeroExtentLineCheck(FCollisionOctree* Octree, FLOAT TX0, FLOAT TY0, FLOAT TX1, FLOAT TY1,
                                           const FPlane& Bounds)
{
    // TX0 to TX1 and TY0 to TY1 are the ray's parameters across this square in the mirrored frame.
    // A square left before 0 lies behind the start.
    if (TX1 < 0.f || TY1 < 0.f)
        return;
    const UBOOL bNearestOnly = (Octree->ChkTraceFlags & TRACE_SingleResult) != 0;
    // When just the nearest hit is wanted, squares entered after the best hit so far are skipped:
    // with a hit at 0.3, one entered at 0.4 is not searched.
    const FLOAT MaxT = bNearestOnly && Octree->ChkFirstResult ? Octree->ChkFirstResult->Time : 1.f;
    if (TX0 > MaxT || TY0 > MaxT)
        return;

    for (INT i = 0; i < Actors.Num(); i++)
    {
        if (!ExamineLineActor(Octree, Actors(i), 1))
            continue;
        FCheckResult* const Hit = Octree->ChkResult;
        if (!Octree->ChkFirstResult || Hit->Time < Octree->ChkFirstResult->Time)
            Octree->ChkFirstResult = Hit;
        if (Octree->ChkTraceFlags & TRACE_StopAtFirstHit)
            return;
    }
    if (!Children)
        return;

    FLOAT TXM = 0.5f * (TX0 + TX1), TYM = 0.5f * (TY0 + TY1);
    // Halfway between -Far and Far says nothing about the side, so the origin decides which half
    // gets the whole range. An axis without movement is never mirrored, so RayOrigin can be
    // compared with the real Bounds.
    if (Octree->ParallelAxis & 2)
        TXM = Octree->RayOrigin.X < Bounds.X ? FarParameter : -FarParameter;
    if (Octree->ParallelAxis & 1)
        TYM = Octree->RayOrigin.Y < Bounds.Y ? FarParameter : -FarParameter;

    // The children in the order the ray crosses them, in the mirrored frame.
    enum { Done = 4 };
    // The later of the two entries is where the ray comes in. If that is through the X side, the
    // child is in the low X half, and the ray is already in the high Y half if it passed TYM
    // before TX0; the Y side works the same way.
    INT State = TX0 > TY0 ? (TYM < TX0 ? 1 : 0) : (TXM < TY0 ? 2 : 0);
    while (State != Done)
    {
        // States number the mirrored children, and the XOR gives the real one. For a ray towards
        // -X, NodeTransform is 2, so state 0 visits child 2, the high X side where the ray comes
        // from.
        const INT Child = State ^ Octree->NodeTransform;
        const FPlane ChildBounds = CalcChildBox(Bounds, Child);
        switch (State)
        {
        case 0:
            Children[Child].ActorZeroExtentLineCheck(Octree, TX0, TY0, TXM, TYM, ChildBounds);
            // The centre line crossed first decides the next child. With X from 0.2 to 0.6 and Y
            // from 0 to 1, TXM is 0.4 and TYM is 0.5, so the order is 0, 2, 3.
            State = TXM < TYM ? 2 : 1;
            break;
        case 1:
            Children[Child].ActorZeroExtentLineCheck(Octree, TX0, TYM, TXM, TY1, ChildBounds);
            State = TXM < TY1 ? 3 : Done;
            break;
        case 2:
            Children[Child].ActorZeroExtentLineCheck(Octree, TXM, TY0, TX1, TYM, ChildBounds);
            State = TX1 < TYM ? Done : 3;
            break;
        default:
            Children[Child].ActorZeroExtentLineCheck(Octree, TXM, TYM, TX1, TY1, ChildBounds);
            State = Done;
            break;
        }
    }
}

void FOctreeNode::ActorNonZeroExtentLineCheck(FCollisionOctree* Octree, const FPlane& Bounds)
{
    const UBOOL bStopAtFirst = (Octree->ChkTraceFlags & TRACE_StopAtFirstHit) != 0;
    for (INT i = 0; i < Actors.Num(); i++)
        if (ExamineLineActor(Octree, Actors(i), 0) && bStopAtFirst)
            return;
    if (!Children)
        return;
    INT Touched[4];
    const INT Count = FindChildren(Bounds, Octree->ChkBox, Touched);
    for (INT i = 0; i < Count; i++)
    {
        const FPlane ChildBounds = CalcChildBox(Bounds, Touched[i]);
        // The sweep's bounding box can touch squares that a diagonal sweep passes by, so each
        // child is also tested as a box grown by the extent. It spans the world's full height, as
        // nodes have no Z limits.
        const FVector Center(ChildBounds.X, ChildBounds.Y, Bounds.Z);
        const FVector Radii(ChildBounds.W + Octree->ChkExtent.X, ChildBounds.W + Octree->ChkExtent.Y,
                            WorldHalfSize + Octree->ChkExtent.Z);
        if (!LineBoxIntersect(Center, Radii, Octree->ChkStart, Octree->ChkDir, Octree->ChkOneOverDir))
            continue;
        Children[Touched[i]].ActorNonZeroExtentLineCheck(Octree, ChildBounds);
        // A hit below has to end this loop as well, since the return in the child leaves only the
        // child.
        if (Octree->ChkResult && bStopAtFirst)
            return;
    }
}

FCheckResult* FCollisionOctree::ActorPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                                DWORD TraceFlags, DWORD ExtraNodeFlags, UBOOL bSingleResult)
{
    BeginQuery(Mem);
    ChkStart = Location;
    ChkExtent = Extent;
    ChkTraceFlags = TraceFlags | (bSingleResult ? TRACE_StopAtFirstHit : 0);
    ChkExtraNodeFlags = ExtraNodeFlags;
    ChkBox = FBox(Location - Extent, Location + Extent);
    RootNode->ActorPointCheck(this, RootBounds);
    return ChkResult;
}

void FOctreeNode::ActorPointCheck(FCollisionOctree* Octree, const FPlane& Bounds)
{
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor->bBlockNonZeroExtentTraces || Actor->CollisionTag == Octree->CollisionTag
            || !Actor->ShouldTrace(nullptr, Octree->ChkTraceFlags))
            continue;
        Actor->CollisionTag = Octree->CollisionTag;
        // Filed boxes are 4.2 too large on every side, so an overlap here only earns the actor the
        // exact PointCheck.
        if (!BoxesOverlap(Actor->OctreeBox, Octree->ChkBox))
            continue;
        FCheckResult Hit(1.f);
        if (FActorShape(Actor).PointCheck(Hit, Octree->ChkStart, Octree->ChkExtent, 0) != 0)
            continue;
        Octree->PushResult(Hit);
        if (Octree->ChkTraceFlags & TRACE_StopAtFirstHit)
            return;
    }
    VisitBoxChildren(*this, Octree, Bounds,
                     [Octree](FOctreeNode& Child, const FPlane& ChildBounds) { Child.ActorPointCheck(Octree, ChildBounds); });
}

FCheckResult* FCollisionOctree::ActorBBCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent)
{
    BeginQuery(Mem);
    ChkStart = Location;
    ChkExtent = Extent;
    ChkBox = FBox(Location - Extent, Location + Extent);
    // Compares the actor's present collision box, without the filing margin, so an actor merely
    // near the box is left out.
    CollectActors(*RootNode, this, RootBounds,
                  [this](AActor* Actor) { return BoxesOverlap(FActorShape(Actor).CollisionBox(), ChkBox); });
    return ChkResult;
}

FCheckResult* FCollisionOctree::ActorRadiusCheck(FMemStack& Mem, const FVector& Location, FLOAT Radius,
                                                 DWORD ExtraNodeFlags)
{
    BeginQuery(Mem);
    ChkStart = Location;
    ChkRadiusSqr = Radius * Radius;
    ChkExtraNodeFlags = ExtraNodeFlags;
    ChkBox = FBox(Location - FVector(Radius, Radius, Radius), Location + FVector(Radius, Radius, Radius));
    CollectActors(*RootNode, this, RootBounds, [this](AActor* Actor) {
        // Only the centre of the filed box counts, not its size: with a radius of 100, an actor
        // centred 120 away is left out even if its box reaches inside.
        return FDistSquared(Actor->OctreeBox.GetCenter(), ChkStart) < ChkRadiusSqr;
    });
    return ChkResult;
}

FCheckResult* FCollisionOctree::ActorEncroachmentCheck(FMemStack& Mem, AActor* Actor, FVector Location,
                                                       FRotator Rotation, DWORD TraceFlags, DWORD ExtraNodeFlags)
{
    BeginQuery(Mem);
    ChkActor = Actor;
    ChkTraceFlags = TraceFlags;
    ChkExtraNodeFlags = ExtraNodeFlags;
    // The actor stands at the tested pose only while the tree is walked.
    Exchange(Actor->Location, Location);
    Exchange(Actor->Rotation, Rotation);
    ChkBox = FActorShape(Actor).CollisionBox();
    // A shape without a valid box finds nothing, but the pose below is still restored.
    if (ChkBox.IsValid)
        RootNode->ActorEncroachmentCheck(this, RootBounds);
    Exchange(Actor->Location, Location);
    Exchange(Actor->Rotation, Rotation);
    return ChkResult;
}

void FOctreeNode::ActorEncroachmentCheck(FCollisionOctree* Octree, const FPlane& Bounds)
{
    AActor* const Encroacher = Octree->ChkActor;
    // A static-mesh mover never encroaches on world geometry.
    const UBOOL bMeshMover = Encroacher->bCollideActors && Encroacher->StaticMesh && Encroacher->bIsAMover;
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (Actor->CollisionTag == Octree->CollisionTag || Actor->IsJoinedTo(Encroacher)
            || !Actor->ShouldTrace(Encroacher, Octree->ChkTraceFlags) || (bMeshMover && Actor->bWorldGeometry))
            continue;
        Actor->CollisionTag = Octree->CollisionTag;
        if (!BoxesOverlap(Actor->OctreeBox, Octree->ChkBox))
            continue;
        FCheckResult Hit(1.f);
        if (!Encroacher->IsOverlapping(Actor, &Hit))
            continue;
        // Set after IsOverlapping, so the result names the actor found whatever that call wrote
        // into Hit.
        Hit.Actor = Actor;
        Hit.Primitive = nullptr;
        Octree->PushResult(Hit);
    }
    VisitBoxChildren(*this, Octree, Bounds, [Octree](FOctreeNode& Child, const FPlane& ChildBounds) {
        Child.ActorEncroachmentCheck(Octree, ChildBounds);
    });
}

FCheckResult* FCollisionOctree::ActorOverlapCheck(FMemStack& Mem, AActor* Actor, FBox* Box, UBOOL bBlockKarmaOnly)
{
    BeginQuery(Mem);
    ChkBox = *Box;
    ChkActor = Actor;
    ChkBlockKarmaOnly = bBlockKarmaOnly;
    if (Box->IsValid)
        CollectActors(*RootNode, this, RootBounds, [this](AActor* Actor) {
            // This compares filed boxes, so the margin counts: an actor whose own box ends 4 units
            // short of the query's box is still listed. Inside the lambda, Actor is the candidate
            // and ChkActor the one asking.
            return Actor != ChkActor && (!ChkBlockKarmaOnly || Actor->bBlockKarma) && BoxesOverlap(Actor->OctreeBox, ChkBox);
        });
    return ChkResult;
}

FCollisionHashBase* GNewCollisionHash()
{
    // The caller owns the new tree; destroying it also clears the node lists of the actors still
    // filed in it.
    return new FCollisionOctree;
}
