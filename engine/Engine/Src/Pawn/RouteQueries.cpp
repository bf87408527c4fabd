/*=============================================================================
    RouteQueries.cpp: how controller script asks for routes: toward a point,
    an actor, the nearest point of a class, a random spot, the best pickup
    or super pickup and a pawn on its own route, and whether the pawn may
    cut straight across to a point. Also the pickups' registration with the
    network. Each query marks its goals, runs the route search and hands
    the route to SetPath, which answers the node to move toward next.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"
#include "PickupClasses.h"

static constexpr DWORD ROUTE_QueryTrace = 0x286;
// How long the chased controller's last route search stays fresh.
static constexpr FLOAT ROUTE_FreshRouteSeconds = 0.75f;
// The poll of MoveToward.
static constexpr INT QUERY_MoveTowardPoll = 503;
// The flags a shortcut may need: walking, and the forced links every pawn takes.
static constexpr INT QUERY_ShortcutFlags = REACH_Walk | REACH_Forced;

namespace
{

// A float answer of a controller event about a pickup, 0 when the controller has none.
FLOAT PickupEvent(AController* C, FName Event, APickup* Pickup)
{
    struct { APickup* Item; FLOAT ReturnValue; } Parms = { Pickup, 0.f };
    C->SendEvent(Event, &Parms);
    return Parms.ReturnValue;
}

// Whether a vehicle stands on the pickup, in a game that allows vehicles.
UBOOL VehicleTouches(AActor* Pickup)
{
    // A pickup without a level or game reads as not touched, so callers need no check of their
    // own.
    AGameInfo* const Game = Pickup->Level ? Pickup->Level->Game : nullptr;
    if (!Game || !Game->bAllowVehicles)
        return 0;
    for (INT i = 0; i < Pickup->Touching.Num(); i++)
    {
        AActor* const Other = Pickup->Touching(i);
        if (Other && Other->bIsAPawn && Other->IsA(AVehicle::StaticClass()))
            return 1;
    }
    return 0;
}

// The route natives clear a pending preparation before they search.
void StartQuery(AController* C)
{
    C->PendingMover = nullptr;
    C->bPreparingMove = 0;
}

// The route search toward Goal (or Point) and SetPath's node; none without a route.
AActor* RouteToward(AController* C, AActor* Goal, FVector Point, INT bWeightDetours)
{
    // Callers must have checked Pawn. The time is stamped before the search and so also when it
    // fails; execFindPathToIntercept reads it on another controller to judge how fresh that
    // controller's route is. With a null Goal the search goes to Point.
    StartQuery(C);
    C->LastRouteFind = C->Level->TimeSeconds;
    if (C->Pawn->findPathToward(Goal, Point, nullptr, 0.f, bWeightDetours) > 0.f)
        return C->SetPath(1);
    return nullptr;
}

} // namespace

/*-----------------------------------------------------------------------------
    Weight functions.
-----------------------------------------------------------------------------*/

static FLOAT FindRandomPath(ANavigationPoint* CurrentNode, APawn* Seeker, FLOAT BestWeight)
{
    // Each point draws its own number and the highest draw so far is kept, so the search normally
    // runs until its budget is spent or the points run out. The 1000 of a marked end point is far
    // above the stopping weight of 1 and ends the search there.
    return appFrand() + (CurrentNode->bEndPoint ? 1000.f : 0.f);
}

// Rates a point by desire per distance, for two pickups: the one registered in InventoryCache and
// the one an inventory spot marks. A desire of 0.5 at 500 units gives 0.001. An item with a desire
// of 1 or more that beats the best so far answers 2, which stops the search on the spot.
static FLOAT FindBestInventory(ANavigationPoint* CurrentNode, APawn* Seeker, FLOAT BestWeight)
{
    FLOAT CacheWeight = 0.f;
    AController* const C = Seeker->Controller;
    APickup* const Cache = CurrentNode->InventoryCache;
    // The limit is the distance the pawn covers at GroundSpeed in 8 seconds less TimerCounter.
    // With a counter of 3 and a speed of 400 that is 2000 units; a point farther along the search
    // ignores its cached pickup.
    if (Cache && CurrentNode->visitedWeight < (8.f - Cache->TimerCounter) * Seeker->GroundSpeed)
    {
        // At least 1, so that a pickup right at the pawn does not cause a division by zero.
        const FLOAT CacheDist = Max(1.f, CurrentNode->InventoryDist + CurrentNode->visitedWeight);
        FLOAT BaseWeight = 0.f;
        if (Cache->bDeleteMe)
            CurrentNode->InventoryCache = nullptr;
        else if (Cache->MaxDesireability / CacheDist > BestWeight && C)
            BaseWeight = PickupEvent(C, ENGINE_Desireability, Cache);
        CacheWeight = BaseWeight / CacheDist;
        if (CacheWeight > BestWeight && !VehicleTouches(Cache))
        {
            if (BaseWeight >= 1.f)
                return 2.f;
            // Raises only the local copy, so that the spot's own item below has to beat the cached
            // one as well.
            BestWeight = CacheWeight;
        }
    }
    AInventorySpot* const Spot = CurrentNode->GetAInventorySpot();
    if (!Spot || !C)
        return CacheWeight;
    APickup* const Item = Spot->markedItem;
    if (!Item || Item->bDeleteMe)
        return CacheWeight;
    FLOAT PathWeight = Max(1.f, (FLOAT)CurrentNode->visitedWeight);
    // An item whose Touch probe is off cannot be taken at the moment. It still counts if it
    // predicts respawns and its LatentFloat is below the controller's prediction time.
    const UBOOL bTouchable = IsProbeEnabled(Item, NAME_Touch);
    if (!bTouchable && !(Item->bPredictRespawns && Item->LatentFloat < C->RespawnPredictionTime))
        return CacheWeight;
    // MaxDesireability serves as a cheap upper estimate, so the script event is sent only where it
    // could change the result. A maximum of 0.5 at 1000 units gives 0.0005 and is not asked about
    // when 0.001 is already held.
    if (Item->MaxDesireability / PathWeight <= BestWeight)
        return CacheWeight;
    const FLOAT BaseWeight = PickupEvent(C, ENGINE_Desireability, Item);
    // Waiting is charged as distance: a LatentFloat of 2 at a speed of 400 adds 800 units.
    if (!bTouchable)
        PathWeight += Seeker->GroundSpeed * Item->LatentFloat;
    if (CacheWeight * PathWeight > BaseWeight || BestWeight * PathWeight > BaseWeight || VehicleTouches(Item))
        return CacheWeight;
    if (BaseWeight >= 1.f && BaseWeight > PathWeight * BestWeight)
        return 2.f;
    return BaseWeight / PathWeight;
}

/*-----------------------------------------------------------------------------
    The controller's route natives.
-----------------------------------------------------------------------------*/

void AController::execFindPathTo(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Point);
    P_FINISH;
    *(AActor**)Result = Pawn ? RouteToward(this, nullptr, Point, 0) : nullptr;
}

void AController::execFindPathToward(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Goal);
    P_GET_UBOOL_OPTX(bWeightDetours, 0);
    P_FINISH;
    *(AActor**)Result = Goal && Pawn ? RouteToward(this, Goal, FVector(0.f, 0.f, 0.f), bWeightDetours) : nullptr;
}

void AController::execFindPathTowardNearest(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, GoalClass);
    P_GET_UBOOL_OPTX(bWeightDetours, 0);
    P_FINISH;
    *(AActor**)Result = nullptr;
    if (!Pawn || !GoalClass)
        return;
    ANavigationPoint* Goal = nullptr;
    // Only points of exactly this class are marked, not those of its subclasses. The last one
    // found is also passed on as Goal; being a navigation point, it is its own end anchor and
    // needs no candidate list.
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        if (Nav->GetClass() == GoalClass)
        {
            Nav->bTransientEndPoint = 1;
            Goal = Nav;
        }
    if (Goal)
        *(AActor**)Result = RouteToward(this, Goal, FVector(0.f, 0.f, 0.f), bWeightDetours);
}

void AController::execFindRandomDest(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(ANavigationPoint**)Result = nullptr;
    if (!Pawn)
        return;
    StartQuery(this);
    // Answers the far end of the route, left in RouteGoal by SetRouteCache, and not the next node
    // as the other queries do through SetPath.
    if (Pawn->findPathToward(nullptr, FVector(0.f, 0.f, 0.f), &FindRandomPath, 0.f, 0) > 0.f)
        *(ANavigationPoint**)Result = Cast<ANavigationPoint>(RouteGoal);
}

void AController::execFindBestInventoryPath(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, Weight);
    P_FINISH;
    *(AActor**)Result = nullptr;
    if (!Pawn)
        return;
    StartQuery(this);
    // A pickup registered at the pawn's own anchor is tried first. If it is wanted and directly
    // reachable it is the answer, no search runs, and Weight keeps the caller's value.
    if (Pawn->ValidAnchor() && Pawn->Anchor->InventoryCache)
    {
        APickup* const Cache = Pawn->Anchor->InventoryCache;
        if (Cache->bDeleteMe)
            Pawn->Anchor->InventoryCache = nullptr;
        else if (PickupEvent(this, ENGINE_Desireability, Cache) > 0.f)
        {
            if (Pawn->actorReachable(Cache, 0, 0))
            {
                *(AActor**)Result = Cache;
                return;
            }
            // Wanted but out of reach from here, so the point forgets it; otherwise
            // FindBestInventory would rate it again at the very start of the search.
            Pawn->Anchor->InventoryCache = nullptr;
        }
    }
    // Weight goes in as the value to beat and comes back as the value found, 0 when nothing beat
    // it.
    const FLOAT BestWeight = Pawn->findPathToward(nullptr, FVector(0.f, 0.f, 0.f), &FindBestInventory, *Weight, 0);
    *Weight = BestWeight;
    if (BestWeight > 0.f)
        *(AActor**)Result = SetPath(1);
}

void AController::execFindBestSuperPickup(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(MaxDist);
    P_FINISH;
    *(AActor**)Result = nullptr;
    if (!Pawn)
        return;
    ANavigationPoint* Goal = nullptr;
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        AInventorySpot* const Spot = Cast<AInventorySpot>(Nav);
        APickup* const Item = Spot && Spot->bSuperPickup ? Spot->markedItem : nullptr;
        // The script event stands last, so it is sent only for items that exist, can be touched
        // now and have no vehicle on them.
        if (!Item || Item->bDeleteMe || !IsProbeEnabled(Item, NAME_Touch) || VehicleTouches(Item)
            || PickupEvent(this, ENGINE_SuperDesireability, Item) <= 0.f)
            continue;
        Spot->bTransientEndPoint = 1;
        Goal = Spot;
    }
    // The search has to come before the comparison, because it is what fills RouteDist. A route
    // that is too long gives a null answer, yet it stays in the controller's RouteCache.
    AActor* const Next = RouteToward(this, Goal, FVector(0.f, 0.f, 0.f), 1);
    *(AActor**)Result = RouteDist > MaxDist ? nullptr : Next;
}

void AController::execFindPathToIntercept(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Goal);
    P_GET_OBJECT(AActor, OtherRouteGoal);
    P_GET_UBOOL_OPTX(bWeightDetours, 0);
    P_FINISH;
    *(AActor**)Result = nullptr;
    APawn* const GoalPawn = Goal ? Goal->GetAPawn() : nullptr;
    if (!GoalPawn || !Pawn)
        return;
    AController* const GoalC = GoalPawn->Controller;
    // Meeting the goal on its way needs this pawn's anchor, the goal's controller and a known
    // destination of the goal. Lacking one of them, this is a plain search toward the goal.
    if (!Pawn->ValidAnchor() || !GoalC || !OtherRouteGoal)
    {
        *(AActor**)Result = RouteToward(this, Goal, FVector(0.f, 0.f, 0.f), bWeightDetours);
        return;
    }
    UBOOL bFindDirectPath = 1;
    UBOOL bHumanPathed = 0;
    APlayerController* const GoalPC = Cast<APlayerController>(GoalC);
    // A human's controller has no route of its own to read, so one is searched for it toward
    // OtherRouteGoal. A failure stores the spot, and the search is not repeated until that pawn
    // has moved; findPathToward reads the same field.
    if (GoalPawn->IsHumanControlled() && GoalPC && GoalPC->FailedPathStart != GoalPawn->Location)
    {
        AActor* const ResultPath = RouteToward(GoalPC, OtherRouteGoal, FVector(0.f, 0.f, 0.f), 0);
        bHumanPathed = ResultPath != nullptr;
        if (!bHumanPathed)
            GoalPC->FailedPathStart = GoalPawn->Location;
    }
    // The goal's cached route is used only while it is likely to be current: the goal is moving
    // along it, it was searched less than 0.75 seconds ago, or it has just been made above.
    if (LatentOf(GoalC) == QUERY_MoveTowardPoll || Level->TimeSeconds - GoalC->LastRouteFind < ROUTE_FreshRouteSeconds
        || bHumanPathed)
    {
        // With an empty route there is nothing to intercept, and with this pawn's anchor on the
        // route it already stands in the goal's way. In both cases it heads straight for the goal.
        bFindDirectPath = GoalC->RouteCache[0] == nullptr;
        for (INT i = 0; i < (INT)ARRAY_COUNT(GoalC->RouteCache) && GoalC->RouteCache[i] && !bFindDirectPath; i++)
            bFindDirectPath = GoalC->RouteCache[i] == Pawn->Anchor;
    }
    if (!bFindDirectPath)
    {
        if (ANavigationPoint* const Target = Cast<ANavigationPoint>(GoalC->MoveTarget))
            Target->bTransientEndPoint = 1;
        for (INT i = 0; i < (INT)ARRAY_COUNT(GoalC->RouteCache) && GoalC->RouteCache[i]; i++)
            if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(GoalC->RouteCache[i]))
                Nav->bTransientEndPoint = 1;
    }
    *(AActor**)Result = RouteToward(this, Goal, FVector(0.f, 0.f, 0.f), bWeightDetours);
}

void AController::execCanMakePathTo(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, A);
    P_FINISH;
    *(DWORD*)Result = 0;
    ANavigationPoint* const N = Cast<ANavigationPoint>(A);
    // Any flag outside the allowed set rules a link out: walking plus flying leaves the flying bit
    // after the mask, so the answer stays 0.
    if (!N || !Pawn || !Pawn->ValidAnchor() || !CurrentPath || (CurrentPath->reachFlags & ~QUERY_ShortcutFlags)
        || !CurrentPath->End)
        return;
    // The cut replaces two links, the current one and the one from its end to the new point. The
    // second must exist and fit the pawn; the first is the link it is already on.
    UReachSpec* const NextPath = CurrentPath->End->GetReachSpecTo(N);
    if (!NextPath || (NextPath->reachFlags & ~QUERY_ShortcutFlags)
        || !NextPath->supports(appTrunc(Pawn->CollisionRadius), appTrunc(Pawn->CollisionHeight), Pawn->calcMoveFlags(),
                               appTrunc(Pawn->MaxFallSpeed)))
        return;
    FCheckResult Hit(1.f);
    XLevel->SingleLineCheck(Hit, this, N->Location, Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight),
                            ROUTE_QueryTrace);
    if (Hit.Actor)
        return;
    // The narrower link decides how far the straight line may pass from the corner between the
    // two. With the pawn at (0, 0), the corner at (400, 0) and the point at (400, 400), the
    // nearest spot on the line is (200, 200), about 283 from the corner: a radius of 300 allows
    // the cut, 250 does not.
    const FLOAT MaxDist = (FLOAT)Min(CurrentPath->CollisionRadius, NextPath->CollisionRadius);
    const FVector Dir = (N->Location - Pawn->Location).SafeNormal();
    const FVector E = CurrentPath->End->Location;
    const FVector Closest = Pawn->Location + Dir * (Dir | (E - Pawn->Location));
    *(DWORD*)Result = (E - Closest).SizeSquared() < Square(MaxDist);
}

/*-----------------------------------------------------------------------------
    Pickups and the network.
-----------------------------------------------------------------------------*/

void APickup::execAddToNavigation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // An earlier registration is undone first. The point may since have been given to another
    // pickup, so its link is cleared only if it still names this one.
    if (PickupCache)
    {
        if (PickupCache->InventoryCache == this)
            PickupCache->InventoryCache = nullptr;
        PickupCache = nullptr;
    }
    // findEndAnchor needs a body to stand on the candidates, and the first player's pawn is
    // borrowed for it. With no such pawn the pickup stays unregistered.
    AController* Player = Level->ControllerList;
    while (Player && !(Player->bIsPlayer && Player->Pawn))
        Player = Player->nextController;
    if (!Player)
        return;
    FSortedPathList Candidates;
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        // A point qualifies within 1200 units if the pickup is less than 99 above it; there is no
        // limit for a pickup lying below. A point that holds a more desirable pickup keeps it,
        // while one of equal desire is replaced.
        const FLOAT DistSq = (Location - Nav->Location).SizeSquared();
        APickup* const Held = Nav->InventoryCache;
        if (DistSq < 1440000.f && Location.Z - Nav->Location.Z < 99.f
            && (!Held || Held->bDeleteMe || Held->MaxDesireability <= MaxDesireability))
            Candidates.addPath(Nav, appTrunc(DistSq));
    }
    if (Candidates.numPoints > 0)
        PickupCache = Candidates.findEndAnchor(Player->Pawn, this, Location, 0, 0);
    if (PickupCache)
    {
        // A pickup displaced here still names this point in its own PickupCache, which is why both
        // natives compare InventoryCache with this before clearing it. The stored distance is
        // added to the travel weight in FindBestInventory.
        PickupCache->InventoryCache = this;
        PickupCache->InventoryDist = (Location - PickupCache->Location).Size();
    }
}

void APickup::execRemoveFromNavigation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (PickupCache && PickupCache->InventoryCache == this)
        PickupCache->InventoryCache = nullptr;
}
