/*=============================================================================
    RouteFinding.cpp: which way an AI pawn goes. The pawn and its goal are
    tied to the navigation network by a start and an end anchor; a
    best-first search over the reach specs then runs from the start anchor
    until a weight function is satisfied, and the route goes into the
    controller's RouteCache. Also the candidate lists of anchors.

    A search keeps its state in the points' search fields, shared by every
    search of the level: a search started from a script event inside a
    running one would reset them under it, so it finds nothing.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"
#include "PathClasses.h"

// Candidates for an anchor lie within 1200 units; road nodes count beyond the nearer limit.
static constexpr FLOAT ROUTE_MaxAnchorDistSq = 1440000.f;
// Compared with a squared distance: the square root of 720000 is about 849, so a road node 800
// units away is left out and one 900 units away counts. RoadPointsFrom sets no outer limit.
static constexpr FLOAT ROUTE_RoadMinDistSq = 720000.f;
// Movers, level geometry and world-geometry actors, stopped at the first hit.
static constexpr DWORD ROUTE_Trace = 0x286;
// What a flier pays for a point not meant for flying.
static constexpr INT ROUTE_FlyingExtraCost = 4000;
// The expansion budget: points taken before a search with something useful stops.
static constexpr INT ROUTE_Budget = 200;
// With nothing found, the count drops back to this value instead of 0. It takes 51 more points to
// climb from 150 to 201, so the search looks again at every 52nd point whether it may stop.
static constexpr INT ROUTE_BudgetRestart = 150;
// Neighbours of the anchor farther than this along the search are no detour.
static constexpr INT ROUTE_MaxDetourWeight = 2400;
// The loops that fill and shift RouteCache run to this number without asking the array for its
// length, so it must not exceed the array's size.
static constexpr INT ROUTE_CacheSize = 16;
// The weight a road node seen from a pawn without an anchor stands for.
static constexpr FLOAT ROUTE_RoadFallbackWeight = 10.f;
// The poll of MoveToward: a controller waiting in it heads for its MoveTarget.
static constexpr INT ROUTE_MoveTowardPoll = 503;

/*-----------------------------------------------------------------------------
    Candidate lists.
-----------------------------------------------------------------------------*/

void FSortedPathList::addPath(ANavigationPoint* Nav, INT InDist)
{
    // The list stays sorted by rising Dist. The probes only choose where the linear walk starts,
    // and they skip ahead only past an entry smaller than InDist, so the walk still ends at the
    // right place. With 20 entries Mid is 10 and Quarter 5: a distance above Dist[10] starts at
    // 10, and one above Dist[15] as well starts at 15.
    INT i = 0;
    if (numPoints > 8)
    {
        const INT Mid = numPoints / 2;
        const INT Quarter = numPoints / 4;
        if (InDist > Dist[Mid])
        {
            i = Mid;
            if (numPoints > 16 && InDist > Dist[Mid + Quarter])
                i = Mid + Quarter;
        }
        else if (numPoints > 16 && InDist > Dist[Quarter])
            i = Quarter;
    }
    // The walk stops at the first entry that is not smaller, so a point at an equal distance goes
    // in front of the older one.
    while (i < numPoints && InDist > Dist[i])
        i++;
    // Reached only when the list is full and the new point is farther than everything in it; the
    // point is dropped.
    if (i >= MaxPoints)
        return;
    // In a full list the shift starts at the last slot and overwrites it, so the farthest
    // candidate makes room for the nearer one and nothing is written past the arrays.
    const INT Last = Min(numPoints, (INT)MaxPoints - 1);
    for (INT j = Last; j > i; j--)
    {
        Path[j] = Path[j - 1];
        Dist[j] = Dist[j - 1];
    }
    Path[i] = Nav;
    Dist[i] = InDist;
    numPoints = Min(numPoints + 1, (INT)MaxPoints);
}

// Whether a zero-extent trace between the two points returns a hit actor.
static UBOOL TraceBlocked(AActor* Source, const FVector& From, const FVector& To)
{
    FCheckResult Hit(1.f);
    Source->XLevel->SingleLineCheck(Hit, Source, To, From, ROUTE_Trace);
    return Hit.Actor != nullptr;
}

// Puts the pawn back at Where unless it stands there already.
static void PlaceBack(APawn* Pawn, const FVector& Where)
{
    if (Pawn->Location != Where)
        Pawn->XLevel->FarMoveActor(Pawn, Where, 1, 1);
}

// Tries the candidates nearest first by standing the searcher itself on each one and asking
// whether the goal can be reached from there. Since the pawn really moves, each exit after a move
// has to go through PlaceBack. With bOnlyCheckVisible the first candidate with a clear line is the
// answer and the pawn is not moved at all.
ANavigationPoint* FSortedPathList::findEndAnchor(APawn* Searcher, AActor* GoalActor, FVector EndLocation,
                                                 INT bAnyVisible, INT bOnlyCheckVisible)
{
    // The goal can be judged by sight alone, but the caller does not accept sight as enough, so no
    // candidate could qualify and the traces are spared.
    if (bOnlyCheckVisible && !bAnyVisible)
        return nullptr;
    const FVector RealLoc = Searcher->Location;
    ANavigationPoint* Nearest = nullptr;
    for (INT i = 0; i < numPoints; i++)
    {
        ANavigationPoint* const C = Path[i];
        if (TraceBlocked(Searcher, C->Location, EndLocation))
        {
            // A low obstacle may block the line between the centres, so a second line is tried
            // from the top of the candidate to the top of the goal. For a bare location only the
            // candidate's end is raised.
            const FVector Raised = GoalActor ? EndLocation + FVector(0.f, 0.f, GoalActor->CollisionHeight)
                                             : EndLocation;
            if (TraceBlocked(Searcher, C->Location + FVector(0.f, 0.f, C->CollisionHeight), Raised))
                continue;
        }
        if (bOnlyCheckVisible)
            return C;
        FVector Stand = C->Location;
        // Sets the searcher's feet level with the candidate's base. A point at Z 100 with
        // half-height 50 and a pawn with half-height 78 give 100 - 50 + 78 = 128, and both
        // cylinders end at Z 50.
        Stand.Z = C->Location.Z - C->CollisionHeight + Searcher->CollisionHeight;
        if (!Searcher->XLevel->FarMoveActor(Searcher, Stand, 1, 1))
            continue;
        const INT bReached = GoalActor ? Searcher->actorReachable(GoalActor, 1, 0)
                                       : Searcher->pointReachable(EndLocation, 1);
        if (bReached)
        {
            PlaceBack(Searcher, RealLoc);
            return C;
        }
        // The fallback when no candidate reaches the goal: the nearest one that had a clear line
        // and room for the pawn. It is kept only if the caller accepts a point that merely sees
        // the goal.
        if (bAnyVisible && !Nearest)
            Nearest = C;
    }
    PlaceBack(Searcher, RealLoc);
    return Nearest;
}

/*-----------------------------------------------------------------------------
    The route search.
-----------------------------------------------------------------------------*/

// The goal end points of a search toward a goal.
static FLOAT FindEndPoint(ANavigationPoint* CurrentNode, APawn* Seeker, FLOAT BestWeight)
{
    // The 2 lies above the weight of 1 at which breadthPathTo stops, so the first goal taken off
    // the list ends the search. The 0 does not exceed a starting weight of 0, so other points do
    // not become the destination.
    return CurrentNode->bEndPoint ? 2.f : 0.f;
}

// Set while a search runs; a search started inside it finds nothing.
static UBOOL GRouteSearchRunning = 0;

namespace
{

// The destructor clears the flag on each of the many returns of findPathToward. The guard is
// created only after the flag has been tested, so a refused inner search does not clear the flag
// of the outer one.
struct FSearchGuard
{
    FSearchGuard() { GRouteSearchRunning = 1; }
    ~FSearchGuard() { GRouteSearchRunning = 0; }
};

// Whether the point is big enough for the pawn (its crouched size when it can crouch).
UBOOL PointFits(APawn* Pawn, ANavigationPoint* Nav)
{
    if (Pawn->bCanCrouch)
        return Nav->MaxPathSize.X >= Pawn->CrouchRadius && Nav->MaxPathSize.Z >= Pawn->CrouchHeight;
    return Nav->MaxPathSize.X >= Pawn->CollisionRadius && Nav->MaxPathSize.Z >= Pawn->CollisionHeight;
}

// The road nodes, not blocked, farther than the nearer limit from From, nearest first.
FSortedPathList RoadPointsFrom(ALevelInfo* Level, const FVector& From)
{
    FSortedPathList Roads;
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        if (!Nav->IsA(ARoadPathNode::StaticClass()) || Nav->bBlocked)
            continue;
        const FLOAT DistSq = (From - Nav->Location).SizeSquared();
        if (DistSq > ROUTE_RoadMinDistSq)
            Roads.addPath(Nav, appTrunc(DistSq));
    }
    return Roads;
}

// Whether the two cylinders overlap: Z within the taller half-height, horizontally within both radii.
UBOOL Overlaps(AActor* A, AActor* B)
{
    const FVector D = A->Location - B->Location;
    return Abs(D.Z) < Max(A->CollisionHeight, B->CollisionHeight)
        && D.Size2D() <= A->CollisionRadius + B->CollisionRadius;
}

// The same anchor test of a pawn goal's last anchor, within Window seconds.
UBOOL RecentLastAnchorSeen(APawn* Seeker, APawn* G, FLOAT Window)
{
    // The seeker's own anchor is refused, since it would make start and end the same point on the
    // strength of an old memory. The sight test is made by the goal's controller, so a goal
    // without one does not pass.
    return G->LastAnchor && G->LastAnchor != Seeker->Anchor
        && Seeker->Level->TimeSeconds - G->LastValidAnchorTime < Window && G->Controller
        && G->Controller->LineOfSightTo(G->LastAnchor, 0);
}

} // namespace

// Answers a weight above 0 when there is a route and 0 when there is none. A null NodeEval means a
// search toward Goal or GoalLocation, which needs an end anchor; with a weight function the search
// picks its own destination. The steps depend on their order: the network is cleared before
// anything is marked, both anchors are settled before the search, and the pawn, which is moved
// about for the reach tests, is back at RealLocation before the search runs.
FLOAT APawn::findPathToward(AActor* Goal, FVector GoalLocation, NodeEvaluator NodeEval, FLOAT BestWeight,
                            INT bWeightDetours)
{
    NextPathRadius = 0.f;
    // A search that found no start anchor stamps the level time. Further calls at the same
    // TimeSeconds stop here instead of repeating the traces and reach tests, and the next attempt
    // waits until the time has moved on.
    if (GRouteSearchRunning || !Level->NavigationPointList || FindAnchorFailedTime == Level->TimeSeconds
        || !Controller)
        return 0.f;
    const FSearchGuard Guard;
    // Has to be taken here, because NodeEval is replaced by FindEndPoint just before the search
    // and is no longer null then.
    const UBOOL bSpecifiedEnd = NodeEval == nullptr;
    INT bOnlyCheckVisible = Physics == PHYS_RigidBody;
    const FVector RealLocation = Location;
    ANavigationPoint* EndAnchor = Cast<ANavigationPoint>(Goal);
    FLOAT StartDist = 0.f, EndDist = 0.f;
    if (Goal)
        GoalLocation = Goal->Location;

    // The end anchor of a goal that is not a point.
    if (Goal && !EndAnchor)
    {
        if (APawn* const G = Goal->GetAPawn())
        {
            AAIController* const GoalAI = Cast<AAIController>(G->Controller);
            APlayerController* const GoalPC = Cast<APlayerController>(G->Controller);
            UBOOL bToMoveTarget = 0;
            // The sources are tried from the most to the least current: the goal's valid anchor,
            // the point it is moving to, then its last anchor, at most a quarter of a second old,
            // or a second while it falls. A falling goal without one, or a player whose own route
            // search failed from this very spot, leaves the end anchor open but lets sight decide
            // it.
            if (G->ValidAnchor())
                EndAnchor = G->Anchor;
            else if (GoalAI && LatentOf(GoalAI) == ROUTE_MoveTowardPoll && Cast<ANavigationPoint>(GoalAI->MoveTarget))
            {
                // The point the goal is on its way to; the end distance stays 0.
                EndAnchor = (ANavigationPoint*)GoalAI->MoveTarget;
                bToMoveTarget = 1;
            }
            else if (RecentLastAnchorSeen(this, G, 0.25f))
                EndAnchor = G->LastAnchor;
            else if (G->Physics == PHYS_Falling)
            {
                if (RecentLastAnchorSeen(this, G, 1.f))
                    EndAnchor = G->LastAnchor;
                else
                    bOnlyCheckVisible = 1;
            }
            else if (GoalPC && GoalPC->FailedPathStart == G->Location)
                bOnlyCheckVisible = 1;
            // The stretch from the end anchor to the goal itself. SetRouteCache adds it to
            // RouteDist, so the reported length covers more than the network part.
            if (EndAnchor && !bToMoveTarget)
                EndDist = (EndAnchor->Location - GoalLocation).Size();
        }
        else if (ADecoration* const D = Cast<ADecoration>(Goal))
        {
            // A decoration's remembered anchor is used on its age alone, without the line of sight
            // that a pawn's must pass. Beyond a quarter of a second it is looked for again.
            if (D->LastAnchor && Level->TimeSeconds - D->LastValidAnchorTime < 0.25f)
            {
                EndAnchor = D->LastAnchor;
                EndDist = (EndAnchor->Location - GoalLocation).Size();
            }
            else if (D->Physics == PHYS_Falling || D->Physics == PHYS_Projectile)
                bOnlyCheckVisible = 1;
        }
        else if (Goal->Physics == PHYS_Falling)
            bOnlyCheckVisible = 1;
    }

    if (!ValidAnchor())
        Anchor = nullptr;

    // Clearing the network: a full pass gathers the anchor candidates too.
    const UBOOL bFullPass = !Anchor || (!EndAnchor && bSpecifiedEnd);
    // Filled in the same walk that clears the points, so the network is crossed once. A pawn with
    // a valid anchor and a weight function needs neither list: bFullPass is 0, both stay empty,
    // and the anchor blocks below are skipped.
    FSortedPathList StartPoints, DestPoints;
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        if (!bFullPass)
        {
            if (bCanFly && !Nav->bFlyingPreferred)
                Nav->TransientCost += ROUTE_FlyingExtraCost;
            Nav->ClearForPathFinding();
            continue;
        }
        Nav->ClearForPathFinding();
        // Such a point has been cleared, since the search may still read its fields, but a pawn
        // that cannot fly does not consider it as an anchor for either end.
        if (Nav->bFlyingPreferred)
        {
            if (!bCanFly)
                continue;
        }
        else if (bCanFly)
            Nav->TransientCost += ROUTE_FlyingExtraCost;
        if (Nav->bBlocked)
            continue;
        if (!Anchor)
        {
            const FLOAT DistSq = (Location - Nav->Location).SizeSquared();
            // A point whose BigAnchor accepts the location is taken at once, without traces or
            // reach tests. With Anchor set, the points after it are no longer gathered, the start
            // block below is skipped and StartDist stays 0.
            if (Nav->BigAnchor(this, Location))
            {
                Anchor = Nav;
            }
            else if (DistSq < ROUTE_MaxAnchorDistSq && PointFits(this, Nav))
                StartPoints.addPath(Nav, appTrunc(DistSq));
        }
        if (!EndAnchor && bSpecifiedEnd)
        {
            // The same choice for the goal's end, measured from GoalLocation. The size test still
            // uses this pawn, because it is the one that has to get there.
            const FLOAT DistSq = (GoalLocation - Nav->Location).SizeSquared();
            if (Nav->BigAnchor(this, GoalLocation))
                EndAnchor = Nav;
            else if (DistSq < ROUTE_MaxAnchorDistSq && PointFits(this, Nav))
                DestPoints.addPath(Nav, appTrunc(DistSq));
        }
    }

    // The start anchor.
    if (bFullPass && !Anchor)
    {
        // The list is sorted, so the first success is the nearest usable point. One clear line,
        // between the centres or between the tops, is enough to go on to the reach test; a
        // candidate with both lines blocked is skipped without it.
        for (INT i = 0; i < StartPoints.numPoints && !Anchor; i++)
        {
            ANavigationPoint* const C = StartPoints.Path[i];
            if (TraceBlocked(this, Location, C->Location)
                && TraceBlocked(this, Location + FVector(0.f, 0.f, CollisionHeight),
                                C->Location + FVector(0.f, 0.f, C->CollisionHeight)))
                continue;
            if (actorReachable(C, 1, 0))
                Anchor = C;
        }
        if (!Anchor)
        {
            // Road nodes are tried only after the near candidates have failed. They start about
            // 849 units out and have no outer limit, so they can serve a pawn far from the rest of
            // the network.
            const FSortedPathList Roads = RoadPointsFrom(Level, Location);
            for (INT i = 0; i < Roads.numPoints && !Anchor; i++)
                if (actorReachable(Roads.Path[i], 0, 1))
                    Anchor = Roads.Path[i];
            if (!Anchor)
            {
                // No road node can be reached, but one may be seen. A hit time of 1 means the line
                // ran its full length; the nearest such node becomes the next step and a fixed
                // weight is returned without a search. Anchor stays null, so the next call looks
                // for a start again.
                const FVector ViewPoint = Location + FVector(0.f, 0.f, CollisionHeight);
                for (INT i = 0; i < Roads.numPoints; i++)
                {
                    FCheckResult Hit(1.f);
                    XLevel->SingleLineCheck(Hit, this, Roads.Path[i]->Location, ViewPoint, ROUTE_Trace);
                    if (Hit.Time == 1.f)
                    {
                        Controller->RouteGoal = EndAnchor;
                        Controller->RouteCache[0] = Roads.Path[i];
                        return ROUTE_RoadFallbackWeight;
                    }
                }
                FindAnchorFailedTime = Level->TimeSeconds;
                return 0.f;
            }
        }
        // Remembered for others too: when this pawn is the goal of another search,
        // RecentLastAnchorSeen reads this time and anchor.
        LastValidAnchorTime = Level->TimeSeconds;
        LastAnchor = Anchor;
        // A pawn already overlapping its anchor has no way left to it. The exact 0 matters later,
        // because SetRouteCache then asks the first point whether to stop there instead of testing
        // a shortcut past it.
        StartDist = Overlaps(this, Anchor) ? 0.f : (Anchor->Location - Location).Size();
    }

    // The end anchor, when the goal needs one.
    if (bFullPass && !EndAnchor && bSpecifiedEnd)
    {
        if (DestPoints.numPoints > 0)
        {
            // Only an actor can be accepted on sight. For a bare location this is 0, and if
            // bOnlyCheckVisible is set as well, findEndAnchor gives up at once.
            const INT bAnyVisible = Goal && Controller->AcceptNearbyPath(Goal);
            EndAnchor = DestPoints.findEndAnchor(this, Goal, GoalLocation, bAnyVisible, bOnlyCheckVisible);
        }
        if (!EndAnchor)
        {
            const FSortedPathList Roads = RoadPointsFrom(Level, GoalLocation);
            if (Roads.numPoints > 0)
            {
                // Here the test runs the other way round from findEndAnchor: the pawn stands at
                // the goal and looks for a road node it can reach. The height shift sets its feet
                // level with the goal's base: a goal at Z 100 with half-height 20 and a pawn of 78
                // give 158, both bases at 80.
                FVector Stand = GoalLocation;
                if (Goal)
                    Stand.Z += CollisionHeight - Goal->CollisionHeight;
                if (XLevel->FarMoveActor(this, Stand, 1, 0))
                    for (INT i = 0; i < Roads.numPoints && !EndAnchor; i++)
                        if (actorReachable(Roads.Path[i], 0, 1))
                            EndAnchor = Roads.Path[i];
                PlaceBack(this, RealLocation);
            }
        }
        if (!EndAnchor)
        {
            if (Goal && Goal->IsA(ADecoration::StaticClass()))
            {
                // The event has a single parameter, so the address of this pointer serves as its
                // whole parameter block.
                APawn* Parms = this;
                Goal->SendEvent(ENGINE_NotReachableBy, &Parms);
            }
            return 0.f;
        }
        // Stored on the goal, so that another search for it within the next quarter of a second
        // can take the anchor from there and skip the candidate tests.
        if (APawn* const G = Goal ? Goal->GetAPawn() : nullptr)
        {
            G->LastValidAnchorTime = Level->TimeSeconds;
            G->LastAnchor = EndAnchor;
        }
        else if (ADecoration* const D = Cast<ADecoration>(Goal))
        {
            D->LastValidAnchorTime = Level->TimeSeconds;
            D->LastAnchor = EndAnchor;
        }
        EndDist = (EndAnchor->Location - GoalLocation).Size();
    }

    // Start and end anchor the same point: the anchor, or the goal once passed.
    if (bFullPass && EndAnchor == Anchor)
    {
        // Both ends share one point, so no search is needed. The pawn counts as past the anchor
        // when it has reached it or already stands on the goal's side of it: a dot product above
        // 0.9 is an angle under about 26 degrees. With the anchor at the origin, the goal at (500,
        // 0) and the pawn at (100, 20) the product is about 0.98, so it heads for the goal rather
        // than back to the anchor.
        INT bPassedAnchor = ReachedDestination(Anchor->Location - Location, Goal);
        if (bPassedAnchor && !Goal)
            return 0.f;
        if (!bPassedAnchor)
            bPassedAnchor = ((GoalLocation - Anchor->Location).SafeNormal() | (Location - Anchor->Location).SafeNormal())
                          > 0.9f;
        Controller->RouteCache[0] = bPassedAnchor ? Goal : Anchor;
        return (GoalLocation - Location).Size();
    }

    // Goal marks; a rigid body also takes the points leading into the end anchor.
    if (EndAnchor)
    {
        EndAnchor->bEndPoint = 1;
        if (Physics == PHYS_RigidBody)
        {
            // If the end anchor has a link to the start anchor, the two are neighbours and no
            // further goals are marked. Otherwise a neighbour could end the route just short of an
            // end anchor that is one step away.
            UBOOL bAnchorUpstream = 0;
            for (INT i = 0; i < EndAnchor->PathList.Num(); i++)
                if (EndAnchor->PathList(i) && EndAnchor->PathList(i)->End == Anchor)
                    bAnchorUpstream = 1;
            for (INT i = 0; i < EndAnchor->PathList.Num() && !bAnchorUpstream; i++)
            {
                UReachSpec* const S = EndAnchor->PathList(i);
                ANavigationPoint* const Up = S ? S->End : nullptr;
                // The end anchor's outgoing links serve only to list its neighbours. What counts
                // is the link back from the neighbour, which must exist and be neither a flying
                // nor a proscribed one.
                UReachSpec* const Back = Up ? Up->GetReachSpecTo(EndAnchor) : nullptr;
                if (!Back || (Back->reachFlags & (REACH_Fly | REACH_Proscribed)))
                    continue;
                if (Goal && Goal->IsA(ANavigationPoint::StaticClass()))
                    Up->bEndPoint = 1;
                else if (!TraceBlocked(this, GoalLocation, Up->Location))
                    Up->bEndPoint = 1;
            }
        }
    }

    // The search.
    XLevel->FarMoveActor(this, RealLocation, 1, 1);
    // The start's weight is the walk to it, so every weight in the search includes that walk: a
    // StartDist of 120.7 gives 120, and a first link costing 300 puts its end at 420. The clearing
    // pass has to be over by now.
    Anchor->visitedWeight = appTrunc(StartDist);
    if (bSpecifiedEnd)
        NodeEval = &FindEndPoint;
    // BestWeight goes in as the value a point must exceed and comes back as the value of the
    // chosen point, which is what the caller receives.
    ANavigationPoint* BestDest = breadthPathTo(NodeEval, Anchor, calcMoveFlags(), &BestWeight, bWeightDetours);
    if (BestDest)
    {
        Controller->SetRouteCache(BestDest, StartDist, EndDist);
        return BestWeight;
    }

    // A driver may walk where the vehicle cannot go.
    AVehicle* const Vehicle = Cast<AVehicle>(this);
    AGameInfo* const Game = Level->Game;
    if (!Vehicle || !Vehicle->Driver || !Game || !Game->bLiberalVehiclePaths)
        return 0.f;
    APawn* const Driver = Vehicle->Driver;
    AController* const C = Controller;
    AController* const DriverController = Driver->Controller;
    // The controller is lent to the driver because the weight functions and the events of the
    // search go through the seeker's Controller. Both links are put back before the first return
    // after the call, so no exit leaves the driver with a borrowed controller.
    C->Pawn = Driver;
    Driver->Controller = C;
    Driver->Anchor = Anchor;
    BestDest = Driver->breadthPathTo(NodeEval, Anchor, Driver->calcMoveFlags(), &BestWeight, 0);
    Driver->Controller = DriverController;
    C->Pawn = this;
    if (!BestDest)
        return 0.f;
    if (C->RouteCache[0] == Anchor)
    {
        for (INT i = 0; i < ROUTE_CacheSize - 1; i++)
            C->RouteCache[i] = C->RouteCache[i + 1];
        C->RouteCache[ROUTE_CacheSize - 1] = nullptr;
    }
    ANavigationPoint* const N = Cast<ANavigationPoint>(C->RouteCache[0]);
    UReachSpec* const Spec = N ? Anchor->GetReachSpecTo(N) : nullptr;
    if (N && !(bSuperSize && N->bNoSuperSize) && Spec
        && Spec->supports(appTrunc(CollisionRadius), appTrunc(CollisionHeight), calcMoveFlags(),
                          appTrunc(MaxFallSpeed)))
    {
        C->SetRouteCache(BestDest, StartDist, EndDist);
        return BestWeight;
    }
    C->SetRouteCache(BestDest, StartDist, EndDist);
    if (Vehicle->bKeyVehicle)
        return 0.f;
    Vehicle->VehicleLostTime = Level->TimeSeconds + 12.f;
    if (C->RouteCache[0])
        C->DirectionHint = (C->RouteCache[0]->Location - Location).SafeNormal();
    struct { UBOOL bForceLeave; UBOOL ReturnValue; } Parms = { 0, 0 };
    return BoolEvent(Vehicle, ENGINE_KDriverLeave, &Parms, offsetof(decltype(Parms), ReturnValue)) ? BestWeight : 0.f;
}

// Runs a lowest-weight-first search. The open list is linked through nextOrdered and prevOrdered
// and sorted by visitedWeight, the summed cost from the start; previousPath records the way back.
// Points come off the front, are rated by NodeEval, and then pass their links on. Expects the
// level's points cleared and the start's visitedWeight set. Answers the best-rated point, or null
// if none beat the incoming weight.
ANavigationPoint* APawn::breadthPathTo(NodeEvaluator NodeEval, ANavigationPoint* Start, INT moveFlags, FLOAT* Weight,
                                       INT bWeightDetours)
{
    // Makes crouched links dearer in proportion to the slower pace: with CrouchedPct 0.5 the
    // factor is 2.2, so a link of 300 counts as 660. The test for 0 avoids a division by zero.
    const FLOAT CrouchMultiplier = CrouchedPct != 0.f ? 1.1f / CrouchedPct : 1.f;
    // Half a unit is taken off before the cut to an integer, so a radius of 34 is asked for as 33
    // and a link just as wide as the pawn is not lost to rounding.
    INT iRadius = appTrunc(CollisionRadius - 0.5f);
    INT iHeight = appTrunc(CollisionHeight - 0.5f);
    const INT iMaxFallSpeed = appTrunc(MaxFallSpeed - 0.5f);
    if (bCanCrouch)
    {
        // With the crouched size, low links stay open to the search; their extra cost is charged
        // below, where the link's height is compared with the standing height.
        iRadius = appTrunc(CrouchRadius - 0.5f);
        iHeight = appTrunc(CrouchHeight - 0.5f);
    }
    // Read from the class defaults, because a pawn that is crouching now may have a smaller
    // current height and would then find low links no dearer than others.
    const INT DefaultCollisionHeight = appTrunc(DefaultsOf(this)->CollisionHeight);
    if (Controller)
        Controller->SendEvent(ENGINE_SetupSpecialPathAbilities);

    ANavigationPoint* BestDest = nullptr;
    INT n = 0;
    ANavigationPoint* LastAdd = Start;
    for (ANavigationPoint* Current = Start; Current; Current = Current->nextOrdered)
    {
        // A point comes off the open list once; one met again means the
        // list loops (links left by a point outside the level's list), so
        // the search ends rather than going round for ever.
        if (Current->bAlreadyVisited)
            break;
        Current->bAlreadyVisited = 1;
        const FLOAT ThisWeight = NodeEval(Current, this, *Weight);
        // Points arrive by rising travel weight and the comparison is strict, so among equally
        // rated points the cheapest to reach is kept.
        if (ThisWeight > *Weight)
        {
            *Weight = ThisWeight;
            BestDest = Current;
        }
        // A rating of 1 or more is the weight function's way of saying that nothing better is
        // needed.
        if (*Weight >= 1.f)
            break;
        // The budget ends only a search that already has something to offer. In a search toward a
        // goal the weight stays 0 until the goal is met, so it goes on until the open list is
        // empty.
        if (n > ROUTE_Budget)
        {
            if (*Weight > 0.f)
                break;
            n = ROUTE_BudgetRestart;
        }
        else
            n++;

        for (INT i = 0; i < Current->PathList.Num(); i++)
        {
            UReachSpec* const Spec = Current->PathList(i);
            // A link of the map without its start or with a negative length
            // leads nowhere, and neither does one to a point being destroyed.
            ANavigationPoint* const End = Spec && Spec->Start && Spec->Distance >= 0 ? Spec->End : nullptr;
            if (!End || End->bDeleteMe || End->bAlreadyVisited || !Spec->supports(iRadius, iHeight, moveFlags, iMaxFallSpeed)
                || (bSuperSize && End->bNoSuperSize) || End->bBlocked || (End->bMayCausePain && HurtByVolume(End)))
                continue;
            INT NextWeight;
            if (Spec->bForced && End->bSpecialForced)
            {
                // The point's script sets the price of a special forced link, and its answer takes
                // the place of the point's ordinary cost. It may be negative.
                struct { APawn* Other; UReachSpec* Path; INT ReturnValue; } Parms = { this, Spec, 0 };
                End->SendEvent(ENGINE_SpecialCost, &Parms);
                NextWeight = Spec->Distance + Parms.ReturnValue;
            }
            else if (Spec->CollisionHeight >= DefaultCollisionHeight)
                NextWeight = Spec->Distance + End->cost;
            else
                NextWeight = appTrunc(CrouchMultiplier * Spec->Distance + End->cost);
            // Each step costs at least 1: a distance of 300 with a special cost of -500 gives -200
            // and becomes 1. Weights therefore rise along a route, which is why a point already
            // taken off the list need not be opened again.
            if (NextWeight <= 0)
                NextWeight = 1;
            const INT NewVisit = WrapAdd(Current->visitedWeight, NextWeight);
            // Only a strictly cheaper way replaces the known one. With End at 500 and Current at
            // 300, a link costing 150 gives 450 and is taken, while one costing 200 gives 500 and
            // is not.
            if (End->visitedWeight <= NewVisit)
                continue;
            End->previousPath = Current;
            // Only a point the open list really holds is taken off it: the
            // links of a point outside the level's list were never reset.
            if (End->prevOrdered && End->prevOrdered->nextOrdered != End)
                End->prevOrdered = End->nextOrdered = nullptr;
            // End is already waiting in the list, and a lower weight means a place farther
            // forward. It is taken out first, while visitedWeight still holds the old value that
            // the LastAdd test needs.
            if (End->prevOrdered)
            {
                End->prevOrdered->nextOrdered = End->nextOrdered;
                if (End->nextOrdered)
                    End->nextOrdered->prevOrdered = End->prevOrdered;
                // LastAdd must remain a member of the list, since the next insertion starts from
                // it. If it is End itself, or lies behind End's old place, it steps back to the
                // neighbour in front.
                if (LastAdd == End || LastAdd->visitedWeight > End->visitedWeight)
                    LastAdd = End->prevOrdered;
                End->prevOrdered = End->nextOrdered = nullptr;
            }
            End->visitedWeight = NewVisit;
            // The place is sought from the last insertion instead of from the front. In a list of
            // 100, 200, 300 with LastAdd at 200, a weight of 250 stays there and goes in after
            // 200; a weight of 150 steps back to 100 and goes in after that.
            if (LastAdd->visitedWeight <= NewVisit)
                while (LastAdd->nextOrdered && LastAdd->nextOrdered->visitedWeight < NewVisit)
                    LastAdd = LastAdd->nextOrdered;
            else
                while (LastAdd->prevOrdered && LastAdd->visitedWeight > NewVisit)
                    LastAdd = LastAdd->prevOrdered;
            End->nextOrdered = LastAdd->nextOrdered;
            if (End->nextOrdered)
                End->nextOrdered->prevOrdered = End;
            End->prevOrdered = LastAdd;
            LastAdd->nextOrdered = End;
            LastAdd = End;
        }
    }
    return CheckDetour(BestDest, Start, bWeightDetours);
}

// Offers the pawn a side trip to a neighbour of its anchor. The neighbours rate themselves through
// a script event, the controller must agree, and then the previousPath links are rewired so that
// SetRouteCache later reads the detour as part of the route. The returned destination is BestDest
// in every case.
ANavigationPoint* APawn::CheckDetour(ANavigationPoint* BestDest, ANavigationPoint* Start, INT bWeightDetours)
{
    if (!bWeightDetours || !Start || !BestDest || Start == BestDest || !Anchor || IsA(AVehicle::StaticClass()))
        return BestDest;
    ANavigationPoint* DetourDest = nullptr;
    for (INT i = 0; i < Anchor->PathList.Num(); i++)
    {
        UReachSpec* const Spec = Anchor->PathList(i);
        ANavigationPoint* const End = Spec ? Spec->End : nullptr;
        if (!End || End->visitedWeight >= ROUTE_MaxDetourWeight)
            continue;
        // The pawn may have to come back through the anchor, so a neighbour without a link back,
        // or with only a forced one, is not offered.
        UReachSpec* const Back = End->GetReachSpecTo(Anchor);
        if (!Back || Back->bForced)
            continue;
        struct { APawn* Other; FLOAT PathWeight; FLOAT ReturnValue; } Parms = { this, (FLOAT)End->visitedWeight, 0.f };
        End->SendEvent(ENGINE_DetourWeight, &Parms);
        End->LastDetourWeight = Parms.ReturnValue;
        if (End->LastDetourWeight > 0.f)
            DetourDest = End;
    }
    if (!DetourDest)
        return BestDest;
    ANavigationPoint* FirstPath = BestDest;
    // Follows the route back to its first point. A detour that already lies on the route needs no
    // change; otherwise FirstPath ends up as the route's first point.
    for (ANavigationPoint* Step = BestDest; Step; Step = Step->previousPath)
    {
        if (Step == DetourDest)
            return BestDest;
        FirstPath = Step;
    }
    if (!Controller)
        return BestDest;
    // Filled in before the event, so that the controller's script can weigh the detour against the
    // goal and length of the route at hand.
    Controller->RouteGoal = BestDest;
    Controller->RouteDist = BestDest->visitedWeight;
    struct { ANavigationPoint* N; UBOOL ReturnValue; } Parms = { DetourDest, 0 };
    if (!BoolEvent(Controller, ENGINE_AllowDetourTo, &Parms, offsetof(decltype(Parms), ReturnValue)))
        return BestDest;
    // A route B, C that does not begin at the anchor A becomes D, A, B, C with the detour D in
    // front. A route A, B, C becomes A, D, B, C.
    if (FirstPath != Anchor)
    {
        FirstPath->previousPath = Anchor;
        Anchor->previousPath = DetourDest;
        DetourDest->previousPath = nullptr;
    }
    else
    {
        for (ANavigationPoint* Step = BestDest; Step; Step = Step->previousPath)
            if (Step->previousPath == Anchor)
            {
                Step->previousPath = DetourDest;
                break;
            }
        DetourDest->previousPath = Anchor;
    }
    return BestDest;
}

// Turns the finished search into the controller's route. The previousPath links run from the end
// to the start, so they are reversed into nextOrdered, the search's own list links; the open list
// is therefore lost and no search may continue after this call.
void AController::SetRouteCache(ANavigationPoint* EndPath, FLOAT StartDist, FLOAT EndDist)
{
    RouteGoal = EndPath;
    if (!EndPath)
        return;
    RouteDist = EndPath->visitedWeight + EndDist;
    // The end point still carries its link into the open list. Without this cut the cache would be
    // filled past the goal with points that are not on the route.
    EndPath->nextOrdered = nullptr;
    ANavigationPoint* First = EndPath;
    // The back links end at the start; a broken route never loops past the network's size.
    for (ANavigationPoint* Prev = EndPath->previousPath; Prev && Prev != EndPath; Prev = Prev->previousPath)
    {
        Prev->nextOrdered = First;
        First = Prev;
    }
    ANavigationPoint* const N2 = First->nextOrdered;
    UBOOL bDropFirst = 0;
    // The pawn is not yet at the first point, so it may be able to skip it and head for the
    // second.
    if (Pawn && StartDist > 0.f && N2)
    {
        AVehicle* const Vehicle = Cast<AVehicle>(Pawn);
        UReachSpec* const R = Vehicle ? First->GetReachSpecTo(N2) : nullptr;
        if (R && R->Start && R->End)
        {
            // For a vehicle, P is its position projected onto the line of the first link, and the
            // first point is dropped when the vehicle is close enough to that line. For a link
            // along X with radius 100 and a range of 50, a vehicle at (300, 120) is 120 off the
            // line, less than 150, and goes straight on.
            const FVector D = (R->End->Location - R->Start->Location).SafeNormal();
            const FVector P = R->Start->Location + D * (D | (Pawn->Location - R->Start->Location));
            bDropFirst = (Pawn->Location - P).SizeSquared() < Square(R->CollisionRadius + Pawn->NavigationPointRange);
        }
        else
        {
            // Other pawns skip the first point when the second is near, closer to them than to the
            // first point, visible and reachable. With NetMode 0, a pawn not rendered for 5
            // seconds and within 250 units of its anchor is spared the test. The trace and the
            // reach test come last because they cost the most.
            const FLOAT TwoDist = (Pawn->Location - N2->Location).Size();
            const FLOAT PathDist = (First->Location - N2->Location).Size();
            const FLOAT MaxDist = N2->IsA(AFlyingPathNode::StaticClass()) ? Max(900.f, N2->CollisionRadius) : 900.f;
            if (TwoDist < MaxDist && TwoDist < PathDist
                && (Level->NetMode != 0 || Level->TimeSeconds - Pawn->LastRenderTime < 5.f || StartDist > 250.f)
                && !TraceBlocked(this, Pawn->Location, N2->Location) && Pawn->actorReachable(N2, 1, 1))
                bDropFirst = 1;
        }
    }
    else if (N2)
    {
        // The pawn is at the first point already, or there is no pawn. The block starts zeroed, so
        // a point whose script leaves the answer alone is dropped, and one that sets
        // bRealTimeFinalDestination stays as the first stop.
        FSpecialStoppingParms Parms = {};
        Parms.Pawn = Pawn && Pawn->IsA(AAIPawn::StaticClass()) ? Pawn : nullptr;
        Parms.NextPoint = N2;
        First->SendEvent(ENGINE_SpecialStopping, &Parms);
        bDropFirst = Parms.bRealTimeFinalDestination == 0;
    }
    ANavigationPoint* Node = bDropFirst ? N2 : First;
    // A shorter route is padded with nulls, which readers take as its end; a longer one is cut
    // after 16 points, while RouteGoal and RouteDist still describe the whole.
    for (INT i = 0; i < ROUTE_CacheSize; i++)
    {
        RouteCache[i] = Node;
        if (Node)
            Node = Node->nextOrdered;
    }
    // The width of the link between the first two cached points. It stays at the 0 set by
    // findPathToward when there is no second point, and becomes 0 when no link joins the two.
    if (Pawn && RouteCache[1])
    {
        ANavigationPoint* const A = Cast<ANavigationPoint>(RouteCache[0]);
        ANavigationPoint* const B = Cast<ANavigationPoint>(RouteCache[1]);
        UReachSpec* const Spec = A && B ? A->GetReachSpecTo(B) : nullptr;
        Pawn->NextPathRadius = Spec ? (FLOAT)Spec->CollisionRadius : 0.f;
    }
}
