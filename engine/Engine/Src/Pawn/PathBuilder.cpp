/*=============================================================================
    PathBuilder.cpp: making a level's navigation network. Each point tests,
    with a scout pawn of a standard size, whether a pawn gets from it to
    every other point within range, adds the links forced or forbidden by
    name, and sorts its list nearest first; a review then checks the
    network and reports problems as map checks. BuildLevelPaths drives the
    phases over a whole level; a full build first lets every actor place
    the navigation points it stands for (AddMyMarker).

    The scout is moved through the level's collision and left where the
    last test put it; between a test's PrePath and PostPath the two points
    do not block it. Nothing here may run while the level ticks.
=============================================================================*/
#include "PathBuilderPrivate.h"

#include <algorithm>
#include "PathClasses.h"

// A point farther than this is never tested automatically (1200 units, squared).
static constexpr FLOAT PATH_MaxTestDistSq = 1440000.f;
// The scout's two test cylinders: the short one decides, the tall one may widen the link.
static constexpr FLOAT SCOUT_Radius = 35.f, SCOUT_ShortHeight = 68.f, SCOUT_TallHeight = 95.f;
// Budgets of the review's reachability searches.
static constexpr FLOAT REVIEW_Unbounded = 10000000.f;
static constexpr INT REVIEW_MaxUnreachable = 9;
static constexpr INT REVIEW_LongPath = 1000, REVIEW_DetourPath = 700;
static constexpr FLOAT REVIEW_LongPathRise = 500.f;

/*-----------------------------------------------------------------------------
    Shared pieces of the link makers.
-----------------------------------------------------------------------------*/

void PathMapCheck(INT Kind, AActor* Actor, const FString& Text)
{
    GWarn->MapCheck_Add(Kind, Actor, *Text);
}

UReachSpec* NewSpareSpec(ANavigationPoint* Nav)
{
    UObject* Outer = Nav->XLevel ? Nav->XLevel->GetOuter() : nullptr;
    if (!Outer)
        Outer = UObject::GetTransientPackage();
    return ConstructObject<UReachSpec>(UReachSpec::StaticClass(), Outer, NAME_None, ObjectFlags_Public);
}

INT StraightDistance(ANavigationPoint* A, ANavigationPoint* B)
{
    return appTrunc((B->Location - A->Location).Size());
}

void MakeLink(UReachSpec*& Spare, ANavigationPoint* Start, ANavigationPoint* End, const FPathLink& Link)
{
    Spare->Init();
    Spare->Start = Start;
    Spare->End = End;
    Spare->CollisionRadius = Link.Radius;
    Spare->CollisionHeight = Link.Height;
    Spare->reachFlags = Link.Flags;
    Spare->Distance = Link.Distance;
    Spare->bForced = Link.bForced;
    Start->PathList.AddItem(Spare);
    Spare = NewSpareSpec(Start);
}

UBOOL SkippedByLinkScan(ANavigationPoint* Self, ANavigationPoint* Nav, UBOOL bIgnoreNoAutoConnect)
{
    if (Nav == Self || Nav->bDeleteMe || Nav->bSourceOnly || Nav->bMakeSourceOnly)
        return 1;
    if (Nav->bNoAutoConnect && !bIgnoreNoAutoConnect)
        return 1;
    return !Self->bPathsChanged && !Nav->bPathsChanged;
}

UBOOL LinkByName(UReachSpec*& Spare, ANavigationPoint* Self, ANavigationPoint* Nav, INT Proscribed, APawn* Scout)
{
    if (Proscribed == 2)
    {
        MakeLink(Spare, Self, Nav, { 0, 0, REACH_Proscribed, 0, 0 });
        return 1;
    }
    for (INT i = 0; i < (INT)ARRAY_COUNT(Self->ForcedPaths); i++)
    {
        if (Self->ForcedPaths[i] == NAME_None || Nav->GetFName() != Self->ForcedPaths[i])
            continue;
        UReachSpec* const Forced = Spare;
        MakeLink(Spare, Self, Nav, { (INT)SCOUT_Radius, (INT)SCOUT_TallHeight, REACH_Forced, StraightDistance(Self, Nav), 1 });
        Nav->SetupForcedPath(Scout, Forced);
        return 1;
    }
    return 0;
}

UBOOL InWaterVolume(AActor* Actor)
{
    return Actor->PhysicsVolume && Actor->PhysicsVolume->bWaterVolume;
}

FLOAT VolumeGravityZ(AActor* Actor)
{
    return Actor->PhysicsVolume ? Actor->PhysicsVolume->Gravity.Z : 0.f;
}

UBOOL TraceBlocked(AActor* Source, const FVector& End, const FVector& Start, DWORD TraceFlags, const FVector& Extent,
                   FCheckResult& Hit)
{
    Hit = FCheckResult(1.f);
    Source->XLevel->SingleLineCheck(Hit, Source, End, Start, TraceFlags, Extent);
    return Hit.Time < 1.f;
}

// Orders two PathList entries by their reach paths' Distance; a missing path counts as nearest.
static INT SortUReachSpecByDistance(UReachSpec* const* A, UReachSpec* const* B)
{
    const INT DistA = *A ? (*A)->Distance : (INT)0x80000000, DistB = *B ? (*B)->Distance : (INT)0x80000000;
    return DistA < DistB ? -1 : DistA > DistB ? 1 : 0;
}

// Stable, so that equal distances keep the order they were made in on every run.
static void SortPathList(ANavigationPoint* Nav)
{
    if (Nav->PathList.Num() < 2)
        return;
    UReachSpec** const First = &Nav->PathList(0);
    std::stable_sort(First, First + Nav->PathList.Num(),
                     [](UReachSpec* A, UReachSpec* B) { return SortUReachSpecByDistance(&A, &B) < 0; });
}

/*-----------------------------------------------------------------------------
    Proscription and the base links.
-----------------------------------------------------------------------------*/

// The one-way test and the four names, around the range test that subclasses change.
static INT ProscribedWithRange(ANavigationPoint* Self, ANavigationPoint* Nav, UBOOL bRangeTest, FLOAT MaxDistSq)
{
    const FVector Delta = Nav->Location - Self->Location;
    if (Self->bOneWayPath && (Delta | Self->Rotation.Vector()) <= 0.f)
        return 1;
    if (bRangeTest && Delta.SizeSquared() > MaxDistSq)
        return 1;
    for (INT i = 0; i < (INT)ARRAY_COUNT(Self->ProscribedPaths); i++)
        if (Nav->IsIdentifiedAs(Self->ProscribedPaths[i]))
            return 2;
    return 0;
}

INT ANavigationPoint::ProscribedPathTo(ANavigationPoint* Nav)
{
    return ProscribedWithRange(this, Nav, 1, PATH_MaxTestDistSq);
}

INT ARoadPathNode::ProscribedPathTo(ANavigationPoint* Nav)
{
    const FLOAT MaxDistSq = Nav->IsA(ARoadPathNode::StaticClass()) ? MaxRoadDist * MaxRoadDist : PATH_MaxTestDistSq;
    return ProscribedWithRange(this, Nav, 1, MaxDistSq);
}

INT AFlyingPathNode::ProscribedPathTo(ANavigationPoint* Nav)
{
    return ProscribedWithRange(this, Nav, 0, 0.f);
}

void ANavigationPoint::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    bPathsChanged = bPathsChanged || !bOnlyChanged;
    UReachSpec* Spare = NewSpareSpec(this);
    for (ANavigationPoint* Nav = Level ? Level->NavigationPointList : nullptr; Nav; Nav = Nav->nextNavigationPoint)
    {
        if (SkippedByLinkScan(this, Nav, 0))
            continue;
        const INT Proscribed = ProscribedPathTo(Nav);
        Spare->Init();
        if (LinkByName(Spare, this, Nav, Proscribed, Scout))
            continue;
        if (bForcedOnly || Nav->bForcedOnly || bDestinationOnly || Proscribed != 0)
            continue;
        if (Spare->defineFor(this, Nav, Scout))
        {
            PathList.AddItem(Spare);
            Spare = NewSpareSpec(this);
        }
    }
    SortPathList(this);
}

/*-----------------------------------------------------------------------------
    Testing a pair.
-----------------------------------------------------------------------------*/

// The abilities every test starts from.
static void SetTestAbilities(AScout* Scout)
{
    Scout->Physics = PHYS_Walking;
    Scout->JumpZ = 340.f;
    Scout->bCanWalk = 1;
    Scout->bJumpCapable = 0;
    Scout->bCanJump = 0;
    Scout->bCanSwim = 0;
    Scout->bCanClimbLadders = 1;
    Scout->bCanFly = 0;
    Scout->GroundSpeed = 440.f;
    Scout->MaxFallSpeed = 2500.f;
}

// Puts the scout at the point, on its base or down on the floor below it.
static UBOOL PlaceScoutAt(AScout* Scout, ANavigationPoint* Point)
{
    ULevel* const Level = Scout->XLevel;
    UBOOL bPlaced = 0;
    if (Point->Base)
    {
        const FLOAT Overhang = Max(0.f, Scout->CollisionRadius - Point->CollisionRadius);
        const FVector Up(0.f, 0.f, Scout->CollisionHeight - Point->CollisionHeight + Overhang);
        if (Level->FarMoveActor(Scout, Point->Location + Up))
        {
            FCheckResult Hit(1.f);
            Level->MoveActor(Scout, -Up, Scout->Rotation, Hit);
            bPlaced = 1;
        }
    }
    if (!bPlaced && !Level->FarMoveActor(Scout, Point->Location))
        return 0;
    if (Scout->Physics == PHYS_Walking && !InWaterVolume(Scout))
    {
        FCheckResult Hit(1.f);
        Level->MoveActor(Scout, FVector(0.f, 0.f, -Point->CollisionHeight), Scout->Rotation, Hit);
    }
    return 1;
}

INT UReachSpec::defineFor(ANavigationPoint* InStart, ANavigationPoint* InEnd, APawn* ScoutPawn)
{
    Start = InStart;
    End = InEnd;
    AScout* const Scout = Cast<AScout>(ScoutPawn);
    if (!Scout)
        return 0;
    SetTestAbilities(Scout);
    Start->PrePath();
    End->PrePath();
    const INT Result = Start->IsReachableFromPoint(End) && End->IsReachableFromPoint(Start) ? findBestReachable(Scout) : 0;
    Start->PostPath();
    End->PostPath();
    return Result;
}

INT UReachSpec::findBestReachable(AScout* Scout)
{
    FLOAT BestHeight = SCOUT_ShortHeight;
    Scout->SetCollisionSize(SCOUT_Radius, SCOUT_ShortHeight);
    if (!PlaceScoutAt(Scout, Start))
        return 0;
    Scout->MaxLandingVelocity = 0.f;
    FCheckResult Hit;
    const FVector StartTop = Start->Location + FVector(0.f, 0.f, Start->CollisionHeight);
    if (TraceBlocked(Scout, End->Location, StartTop, TRACE_PathBlockers, FVector(0.f, 0.f, 0.f), Hit)
        && TraceBlocked(Scout, End->Location, Scout->Location, TRACE_PathBlockers, FVector(0.f, 0.f, 0.f), Hit))
        return 0;
    const INT Flags = Scout->actorReachable(End, 1, 1);
    if (!Flags)
        return 0;
    reachFlags = Flags;
    MaxLandingVelocity = appTrunc(Scout->MaxLandingVelocity);
    // The taller scout only widens the link: its flags and landing speed are not kept.
    Scout->SetCollisionSize(SCOUT_Radius, SCOUT_TallHeight);
    if (PlaceScoutAt(Scout, Start) && Scout->actorReachable(End, 1, 1))
        BestHeight = SCOUT_TallHeight;
    CollisionRadius = (INT)SCOUT_Radius;
    CollisionHeight = (INT)BestHeight;
    Distance = appTrunc((End->Location - Start->Location).Size());
    // Swimming is slow: the route search sees it as twice as long.
    if (reachFlags & REACH_Swim)
        Distance = appSaturateToInt(2.0 * Distance);
    return 1;
}

/*-----------------------------------------------------------------------------
    Collision during a test, clearing.
-----------------------------------------------------------------------------*/

void ANavigationPoint::PrePath()
{
    if (bPathColliding && bBlockActors && bCollideActors)
        SetCollision(0, 1);
}

void ANavigationPoint::PostPath()
{
    if (bPathColliding && bBlockActors && DefaultsOf(this)->bCollideActors)
        SetCollision(1, 1);
}

void ANavigationPoint::ClearPaths()
{
    nextNavigationPoint = nextOrdered = prevOrdered = previousPath = nullptr;
    PathList.Empty();
}

/*-----------------------------------------------------------------------------
    The review.
-----------------------------------------------------------------------------*/

INT ANavigationPoint::CanReach(ANavigationPoint* Dest, FLOAT Dist, INT bUseMemo)
{
    if ((bUseMemo && bCanReach) || this == Dest)
    {
        bCanReach = 1;
        return 1;
    }
    // Entered before with at least this budget: nothing new to find.
    if ((FLOAT)visitedWeight >= Dist)
        return 0;
    visitedWeight = appTrunc(Dist);
    if (Dist <= 1.f)
        return 0;
    for (INT i = 0; i < PathList.Num(); i++)
    {
        UReachSpec* const Spec = PathList(i);
        if (!Spec || !Spec->End || (Spec->reachFlags & REACH_Proscribed))
            continue;
        if (Spec->Distance <= 1)
        {
            PathMapCheck(0, this, FString::Printf("negative or zero distance to %s!", Spec->End->GetName()));
            continue;
        }
        if (Spec->End->CanReach(Dest, Dist - Spec->Distance, 0))
        {
            bCanReach = 1;
            return 1;
        }
    }
    return 0;
}

static void ResetReviewMarks(ALevelInfo* Info, UBOOL bVisited, UBOOL bReach)
{
    for (ANavigationPoint* Nav = Info ? Info->NavigationPointList : nullptr; Nav; Nav = Nav->nextNavigationPoint)
    {
        if (bVisited)
            Nav->visitedWeight = 0;
        if (bReach)
            Nav->bCanReach = 0;
    }
}

// Every point of the level must reach this one; the first nine that do not are reported.
static void ReviewMustBeReachable(ANavigationPoint* Self)
{
    ResetReviewMarks(Self->Level, 0, 1);
    INT Failures = 0;
    for (ANavigationPoint* Nav = Self->Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        ResetReviewMarks(Self->Level, 1, 0);
        if (Nav->CanReach(Self, REVIEW_Unbounded, 1))
            continue;
        PathMapCheck(0, Nav, FString::Printf("Cannot reach %s from this node!", Self->GetName()));
        if (++Failures >= REVIEW_MaxUnreachable)
            break;
    }
}

// A long level path should have a detour through a near neighbour.
static void ReviewLongPaths(ANavigationPoint* Self)
{
    for (INT i = 0; i < Self->PathList.Num(); i++)
    {
        UReachSpec* const Long = Self->PathList(i);
        if (!Long || !Long->End || (Long->reachFlags & (REACH_Forced | REACH_Proscribed | REACH_Jump)))
            continue;
        if (Long->Distance <= REVIEW_LongPath || Abs(Long->End->Location.Z - Self->Location.Z) >= REVIEW_LongPathRise)
            continue;
        ResetReviewMarks(Self->Level, 1, 1);
        UBOOL bDetour = 0;
        for (INT j = 0; j < Self->PathList.Num() && !bDetour; j++)
        {
            UReachSpec* const Near = Self->PathList(j);
            if (!Near || !Near->End || Near->Distance >= REVIEW_DetourPath)
                continue;
            const FLOAT Budget = Max((FLOAT)REVIEW_DetourPath, 1.25f * (FLOAT)(Long->Distance - Near->Distance));
            bDetour = Near->End->CanReach(Long->End, Budget, 0);
        }
        if (!bDetour)
            PathMapCheck(1, Self, FString::Printf("Path to %s is very long - add a pathnode in between.",
                                                  Long->End->GetName()));
    }
}

INT ANavigationPoint::ReviewPath(APawn* Scout)
{
    if (!Level)
        return 1;
    if (bMustBeReachable)
        ReviewMustBeReachable(this);
    ReviewLongPaths(this);
    return 1;
}

INT APathNode::ReviewPath(APawn* Scout)
{
    for (INT i = 0; i < PathList.Num(); i++)
    {
        UReachSpec* const Spec = PathList(i);
        if (Spec && Spec->End && !(Spec->reachFlags & REACH_Proscribed))
            Spec->End->CheckSymmetry(this);
    }
    return ANavigationPoint::ReviewPath(Scout);
}

void APathNode::CheckSymmetry(ANavigationPoint* Other)
{
    for (INT i = 0; i < PathList.Num(); i++)
        if (PathList(i) && PathList(i)->End == Other && !(PathList(i)->reachFlags & REACH_Proscribed))
            return;
    ResetReviewMarks(Level, 1, 1);
    // A way back within 1.8 times the straight distance will do.
    if (CanReach(Other, 1.2f * (1.5f * (Other->Location - Location).Size()), 0))
        return;
    PathMapCheck(0, Other, FString::Printf("Should be JumpDest for %s!", GetName()));
}

INT AJumpDest::ReviewPath(APawn* Scout)
{
    if (!bOptionalJumpDest && Level)
    {
        UBOOL bForcedIn = 0;
        for (ANavigationPoint* Nav = Level->NavigationPointList; Nav && !bForcedIn; Nav = Nav->nextNavigationPoint)
            for (INT i = 0; Nav != this && i < Nav->PathList.Num() && !bForcedIn; i++)
                bForcedIn = Nav->PathList(i) && Nav->PathList(i)->End == this
                            && (Nav->PathList(i)->reachFlags & REACH_Forced);
        if (!bForcedIn)
            PathMapCheck(1, this, FString("JumpDest has no forced paths to it."));
    }
    return ANavigationPoint::ReviewPath(Scout);
}

/*-----------------------------------------------------------------------------
    The driver.
-----------------------------------------------------------------------------*/

static AScout* SpawnScout(ULevel* Level, UClass* ScoutClass)
{
    if (!ScoutClass || !ScoutClass->IsChildOf(AScout::StaticClass()))
        ScoutClass = AScout::StaticClass();
    AScout* const Scout = Cast<AScout>(Level->SpawnActor(ScoutClass, NAME_None, FVector(0.f, 0.f, 0.f),
                                                         FRotator(0, 0, 0), nullptr, 1));
    if (!Scout)
        return nullptr;
    // It meets the world and what blocks a pawn, as a pawn does.
    Scout->bCollideWorld = 1;
    Scout->bMovable = 1;
    Scout->SetCollision(1, 1);
    return Scout;
}

// The level's list: every point still in the level, in actor order.
static void RelinkPointList(ULevel* Level, ALevelInfo* Info)
{
    Info->NavigationPointList = nullptr;
    ANavigationPoint* Last = nullptr;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        ANavigationPoint* const Nav = Cast<ANavigationPoint>(Level->Actors(i));
        if (!Nav || Nav->bDeleteMe)
            continue;
        Nav->nextNavigationPoint = nullptr;
        (Last ? Last->nextNavigationPoint : Info->NavigationPointList) = Nav;
        Last = Nav;
    }
}

// The largest pawn any path leaving the point takes.
static void FillMaxPathSize(ANavigationPoint* Nav)
{
    INT Radius = 0, Height = 0;
    for (INT i = 0; i < Nav->PathList.Num(); i++)
    {
        UReachSpec* const Spec = Nav->PathList(i);
        if (!Spec || (Spec->reachFlags & REACH_Proscribed))
            continue;
        Radius = Max(Radius, Spec->CollisionRadius);
        Height = Max(Height, Spec->CollisionHeight);
    }
    Nav->MaxPathSize = FVector((FLOAT)Radius, (FLOAT)Radius, (FLOAT)Height);
}

void BuildLevelPaths(ULevel* Level, UBOOL bOnlyChanged, UClass* ScoutClass)
{
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
        return;
    AScout* const Scout = SpawnScout(Level, ScoutClass);
    if (!Scout)
    {
        GWarn->Logf("Paths not built: no scout in %s", Level->GetFullName());
        return;
    }
    if (!bOnlyChanged)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(Level->Actors(i)))
                Nav->ClearPaths();
        // Actors that stand for navigation points place them now (a door its
        // markers), so that the points get their paths with the others.
        const INT Placed = Level->Actors.Num();
        for (INT i = 0; i < Placed; i++)
            if (AActor* const Actor = Level->Actors(i))
                if (Actor != Scout && !Actor->bDeleteMe)
                    Actor->AddMyMarker(Scout);
    }
    RelinkPointList(Level, Info);
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        Nav->InitForPathFinding();
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        Nav->addReachSpecs(Scout, bOnlyChanged);
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        Nav->PostaddReachSpecs(Scout);
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        Nav->ReviewPath(Scout);
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        FillMaxPathSize(Nav);
        Nav->bPathsChanged = 0;
    }
    Info->bPathsRebuilt = 1;
    Level->DestroyActor(Scout, 1);
}
