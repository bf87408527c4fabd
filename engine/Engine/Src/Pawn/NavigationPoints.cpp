/*=============================================================================
    NavigationPoints.cpp: the navigation network's points at run time: the
    search reset and the distance flood from a base, identification by
    object name, the arrival tests of the special points, the bookkeeping
    when a point is placed or moved, and the markers through which other
    actors (pickups, scripts, warp zones, ladder volumes, vehicle
    factories) stand for points.
=============================================================================*/
#include "PawnPrivate.h"
#include "MoverClasses.h"
#include "PickupClasses.h"

#include <vector>
#include "PathClasses.h"

static constexpr INT ROUTE_UnvisitedWeight = 10000000;

/*-----------------------------------------------------------------------------
    The search reset and the distance flood.
-----------------------------------------------------------------------------*/

void ANavigationPoint::ClearForPathFinding()
{
    bEndPoint = bTransientEndPoint;
    bTransientEndPoint = 0;
    bAlreadyVisited = 0;
    visitedWeight = ROUTE_UnvisitedWeight;
    nextOrdered = prevOrdered = previousPath = nullptr;
    cost = FearCost + ExtraCost + TransientCost;
    TransientCost = 0;
}

void ANavigationPoint::SetBaseDistance(INT BaseNum, FLOAT CurrentDist)
{
    if (BaseNum < 0 || BaseNum >= (INT)ARRAY_COUNT(BaseDist))
        return;
    // Depth first as a recursion would go, on a stack of its own: the
    // children go on in reverse so that the first path is followed first.
    struct FStep { ANavigationPoint* Point; FLOAT Dist; };
    std::vector<FStep> Stack;
    Stack.push_back({ this, CurrentDist });
    while (!Stack.empty())
    {
        const FStep Step = Stack.back();
        Stack.pop_back();
        ANavigationPoint* const Nav = Step.Point;
        if (Nav->BaseDist[BaseNum] <= Step.Dist)
            continue;
        Nav->BaseDist[BaseNum] = Step.Dist;
        for (INT i = Nav->PathList.Num() - 1; i >= 0; i--)
        {
            UReachSpec* const Spec = Nav->PathList(i);
            if (!Spec || !Spec->End || (Spec->reachFlags & REACH_Proscribed) || Spec->Distance < 0)
                continue;
            Stack.push_back({ Spec->End, Step.Dist + Spec->Distance });
        }
    }
}

void ANavigationPoint::execSetBaseDistance(FFrame& Stack, void* const Result)
{
    P_GET_INT(BaseNum);
    P_FINISH;
    SetBaseDistance(BaseNum, 0.f);
}

/*-----------------------------------------------------------------------------
    Identification by object name (never by Tag).
-----------------------------------------------------------------------------*/

// Whether Name is the object name of Other; the none name matches nothing.
static INT NamedAs(UObject* Other, FName Name)
{
    return Other && Name != NAME_None && Other->GetFName() == Name;
}

INT ANavigationPoint::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name);
}

INT AInventorySpot::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name) || NamedAs((UObject*)myPickupBase, Name) || NamedAs(markedItem, Name);
}

INT AAutoLadder::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name) || NamedAs(MyLadder, Name);
}

INT ADoor::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name) || NamedAs(AssociatedLevelGeometry(), Name);
}

INT AAIMarker::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name) || NamedAs(markedScript, Name);
}

INT AWarpZoneMarker::IsIdentifiedAs(FName Name)
{
    return NamedAs(this, Name) || NamedAs(markedWarpZone, Name);
}

/*-----------------------------------------------------------------------------
    Arrival and use.
-----------------------------------------------------------------------------*/

// A missing physics volume counts as dry.
static UBOOL InWater(AActor* Actor)
{
    return Actor->PhysicsVolume && Actor->PhysicsVolume->bWaterVolume;
}

INT ANavigationPoint::ShouldBeBased()
{
    return !InWater(this) && !bNotBased;
}

UBOOL AFlyingPathNode::ReachedBy(APawn* P, FVector TestPosition)
{
    if (!P->bCanFly && !InWater(this))
        return 0;
    const FVector D = TestPosition - Location;
    if (Abs(D.Z) > CollisionHeight)
        return 0;
    return D.X * D.X + D.Y * D.Y < CollisionRadius * CollisionRadius;
}

UBOOL ALadder::ReachedBy(APawn* P, FVector TestPosition)
{
    // The pawn's own ladder decides the axis, not the volume this point belongs to.
    if (!P->OnLadder)
        return 0;
    return Abs((TestPosition - Location) | P->OnLadder->ClimbDir) < P->CollisionHeight;
}

INT AHoverPathNode::NotReachableBy(APawn* P)
{
    if (P->bCanFly)
        return 0;
    AVehicle* const Vehicle = Cast<AVehicle>(P);
    return !(Vehicle && Vehicle->bCanHover);
}

AActor* ADoor::AssociatedLevelGeometry()
{
    return MyDoor;
}

UBOOL ADoor::HasAssociatedLevelGeometry(AActor* Other)
{
    return Other && Other == AssociatedLevelGeometry();
}

/*-----------------------------------------------------------------------------
    Bookkeeping.
-----------------------------------------------------------------------------*/

static void MarkPathsStale(ANavigationPoint* Nav)
{
    if (Nav->Level)
        Nav->Level->bPathsRebuilt = 0;
    Nav->bPathsChanged = 1;
}

void ANavigationPoint::PostEditMove()
{
    MarkPathsStale(this);
}

void ANavigationPoint::Spawned()
{
    MarkPathsStale(this);
}

// A point in a painful volume makes route finding ask each pawn; with no volume the flag stays.
static void NotePain(ANavigationPoint* Nav)
{
    if (Nav->PhysicsVolume)
        Nav->bMayCausePain = Nav->PhysicsVolume->DamagePerSec != 0.f;
}

void ANavigationPoint::SetVolumes(const TArray<AVolume*>& Volumes)
{
    AActor::SetVolumes(Volumes);
    NotePain(this);
}

void ANavigationPoint::SetVolumes()
{
    AActor::SetVolumes();
    NotePain(this);
}

void ANavigationPoint::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "PathFinding");
}

void UReachSpec::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "PathFinding");
    UObject::CountMem(Count);
    Count.EndUObject(false);
}

void UReachSpec::Init()
{
    Start = End = nullptr;
    Distance = CollisionRadius = CollisionHeight = reachFlags = MaxLandingVelocity = 0;
    bPruned = 0;
    bForced = 0;
}

void ANavigationPoint::RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    // A teleport point shows where it leads even when it is not selected.
    if (!bSelected && IsA(ATeleportPoint::StaticClass()))
        RenderEditorSelected(SceneNode, RI, FDA);
    AActor::RenderEditorInfo(SceneNode, RI, FDA);
}

/*-----------------------------------------------------------------------------
    Markers.
-----------------------------------------------------------------------------*/

INT APathNode::AddMyMarker(AActor* S)
{
    if (Level)
        Level->bHasPathNodes = 1;
    return 1;
}
