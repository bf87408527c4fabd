/*=============================================================================
    Reachability.cpp: whether a pawn can get to a point or an actor without
    a route. The pawn tries the trip in test steps (moves with the level's
    collision that trigger nothing) by walking, stepping up, jumping,
    swimming, flying or climbing, and is always put back where it was, with
    its old velocity, before an answer is given. The answer is 0 or the
    reach flags of the abilities the trip needed. Also the reach specs'
    support test and the controller's reachability natives.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"
#include "PickupClasses.h"
#include "PathClasses.h"

// Farthest goal any trip is tried toward (1200 units), and the nearer limit for navigation points.
static constexpr FLOAT REACH_MaxDistSq = 1440000.f;
// About 849 units once the root is taken. The limits are compared with squared distances, so a
// changed limit must be squared too.
static constexpr FLOAT REACH_MaxNavDistSq = 720000.f;
// Test steps of a trip before it gives up (101 in all).
static constexpr INT REACH_MaxTicks = 100;
static constexpr FLOAT REACH_StepHeight = 35.f;
// A test jump flies in steps of 0.1 s, for at most 3.6 s.
static constexpr FLOAT JUMP_Tick = 0.1f;
static constexpr INT JUMP_MaxTicks = 35;
// Movers, level geometry and world-geometry actors; the same stopped at the first hit.
static constexpr DWORD REACH_Trace = 0x86;
static constexpr DWORD REACH_TraceFirstHit = 0x286;
// The highest a special path may cost and still be taken.
static constexpr INT REACH_MaxSpecialCost = 1000;

/*-----------------------------------------------------------------------------
    Navigation answers the tests ask.
-----------------------------------------------------------------------------*/

INT UReachSpec::supports(INT iRadius, INT iHeight, INT moveFlags, INT iMaxFallVelocity)
{
    // The path's needs must be a subset of the pawn's abilities: a path flagged walk and jump
    // refuses a pawn that offers walk alone, while extra abilities do no harm. bForced lifts the
    // landing speed limit but not the size or flag tests.
    return CollisionRadius >= iRadius && CollisionHeight >= iHeight && (reachFlags & moveFlags) == reachFlags
        && (MaxLandingVelocity <= iMaxFallVelocity || bForced);
}

UReachSpec* ANavigationPoint::GetReachSpecTo(ANavigationPoint* Nav)
{
    // The first path that ends at Nav wins, and empty slots in the list are skipped. Callers must
    // expect nullptr when no path leads there directly.
    for (INT i = 0; i < PathList.Num(); i++)
        if (PathList(i) && PathList(i)->End == Nav)
            return PathList(i);
    return nullptr;
}

// Whether the path accepts the pawn: its size and landing speed truncated, its move flags.
static UBOOL SpecAccepts(UReachSpec* Spec, APawn* Pawn)
{
    // Truncating favours the pawn: a radius of 34.9 is tested as 34 and passes a path 34 wide. A
    // null path is simply not accepted, so callers can pass the result of GetReachSpecTo straight
    // in.
    return Spec && Spec->supports(appTrunc(Pawn->CollisionRadius), appTrunc(Pawn->CollisionHeight),
                                  Pawn->calcMoveFlags(), appTrunc(Pawn->MaxFallSpeed));
}

/*-----------------------------------------------------------------------------
    Test steps and placements.
-----------------------------------------------------------------------------*/

namespace
{

// A move with the level's collision that triggers nothing and passes through pawns.
UBOOL TestMove(APawn* Pawn, const FVector& Delta, FCheckResult& Hit)
{
    // Callers reuse one hit result over several moves, so it is reset here. Otherwise an earlier
    // hit could be read as the outcome of this move.
    Hit = FCheckResult(1.f);
    return Pawn->XLevel->MoveActor(Pawn, Delta, Pawn->Rotation, Hit, 1, 1, 0, 0);
}

UBOOL TestMove(APawn* Pawn, const FVector& Delta)
{
    FCheckResult Hit(1.f);
    return TestMove(Pawn, Delta, Hit);
}

// Puts the pawn at Dest with no check.
void PlaceAt(APawn* Pawn, const FVector& Dest)
{
    Pawn->XLevel->FarMoveActor(Pawn, Dest, 1, 1);
}

// Puts the pawn at Dest or the nearest spot where it fits; 0 when none does.
UBOOL TestPlaceAt(APawn* Pawn, const FVector& Dest)
{
    return Pawn->XLevel->FarMoveActor(Pawn, Dest, 1, 0);
}

UBOOL InWater(AActor* Actor)
{
    return Actor->PhysicsVolume && Actor->PhysicsVolume->bWaterVolume;
}

// The step ran into the goal itself: a navigation point ends the step, any other goal is hit.
UBOOL HitTheGoal(const FCheckResult& Hit, AActor* GoalActor, ETestMoveResult& Result)
{
    // With no goal actor, as in a trip to a bare point, nothing counts as the goal and Result
    // keeps the caller's value.
    if (!GoalActor || Hit.Actor != GoalActor)
        return 0;
    // The trip loops set success for TESTMOVE_HitGoal but not for TESTMOVE_Stopped, so bumping
    // into a navigation point does not by itself prove it reached.
    Result = GoalActor->IsA(ANavigationPoint::StaticClass()) ? TESTMOVE_Stopped : TESTMOVE_HitGoal;
    return 1;
}

ETestMoveResult MovedFarEnough(APawn* Pawn, const FVector& StartLocation, FLOAT Threshold)
{
    return (Pawn->Location - StartLocation).SizeSquared() < Threshold * Threshold ? TESTMOVE_Stopped : TESTMOVE_Moved;
}

// A blocked step tries again 35 units higher with the rest of its move; 1 when that hit the goal.
UBOOL StepOver(APawn* Pawn, FVector Delta, const FCheckResult& Blocked, AActor* GoalActor, ETestMoveResult& Result)
{
    // Just the unused part of the move is tried again: a 200 unit step blocked at time 0.25 has
    // 150 units left.
    Delta = Delta * (1.f - Blocked.Time);
    TestMove(Pawn, FVector(0.f, 0.f, REACH_StepHeight));
    FCheckResult Hit(1.f);
    TestMove(Pawn, Delta, Hit);
    return HitTheGoal(Hit, GoalActor, Result);
}

// A warp marker counts as reached from inside its warp zone.
UBOOL ReachedWarpMarker(APawn* Pawn, AActor* GoalActor)
{
    AWarpZoneMarker* const Marker = Cast<AWarpZoneMarker>(GoalActor);
    return Marker && Marker->markedWarpZone && (AActor*)Marker->markedWarpZone == (AActor*)Pawn->Region.Zone;
}

// The trip's set-up and its end: the pawn goes back where it started, with its velocity.
struct FTrip
{
    APawn*          Pawn;
    FVector         StartPos;
    FVector         RealVel;
    // Each trip has its own step budget. When walking turns into swimming or flying, the nested
    // call builds another FTrip that starts at the pawn's present spot, puts the pawn back there,
    // and leaves the outer trip to restore the real start.
    INT             Ticks = REACH_MaxTicks;
    // Any non-zero value means success. Some callers store 1 here, others the reach flags that a
    // nested trip returned.
    INT             Success = 0;
    ETestMoveResult StillMoving = TESTMOVE_Moved;

    explicit FTrip(APawn* InPawn) : Pawn(InPawn), StartPos(InPawn->Location), RealVel(InPawn->Velocity) {}

    // One step used; 1 when the trip is out of steps.
    UBOOL OutOfSteps() { return --Ticks < 0; }

    // One step of a flying or swimming trip toward Dest; 0 when the pawn has already arrived.
    typedef ETestMoveResult (APawn::*FFreeMove)(FVector Delta, AActor* GoalActor, FLOAT threshold);
    UBOOL FreeStep(const FVector& Dest, AActor* GoalActor, FFreeMove Move)
    {
        // Taken afresh at each step, since the last one may have slid or been lifted off the
        // straight line.
        const FVector Direction = Dest - Pawn->Location;
        if (Pawn->ReachedDestination(Direction, GoalActor))
        {
            Success = 1;
            return 0;
        }
        // A far goal is approached in steps of at least 200 units, a near one in a single exact
        // step. With a radius of 34, a goal 500 units away gives a 200 unit step that must gain
        // 4.1 units, and one 150 away gives a 150 unit step that must gain 8.
        const FLOAT Movesize = Max(200.f, Pawn->CollisionRadius);
        StillMoving = Direction.SizeSquared() < Movesize * Movesize
                          ? (Pawn->*Move)(Direction, GoalActor, 8.f)
                          : (Pawn->*Move)(Direction.SafeNormal() * Movesize, GoalActor, 4.1f);
        // The hit is turned into a success plus a stop, so the flying and swimming loops need to
        // test for TESTMOVE_Stopped alone.
        if (StillMoving == TESTMOVE_HitGoal)
        {
            Success = 1;
            StillMoving = TESTMOVE_Stopped;
        }
        return 1;
    }

    INT Finish(AActor* GoalActor, INT ReachFlags)
    {
        // This reads the zone the pawn ended in, so it has to run before the pawn is put back at
        // its start.
        if (!Success && ReachedWarpMarker(Pawn, GoalActor))
            Success = 1;
        PlaceAt(Pawn, StartPos);
        Pawn->Velocity = RealVel;
        // Flags gathered along a failed trip are dropped here, which lets the steps add a flag as
        // soon as an ability is tried.
        return Success ? ReachFlags : 0;
    }
};

} // namespace

/*-----------------------------------------------------------------------------
    Move flags and the anchor.
-----------------------------------------------------------------------------*/

INT APawn::calcMoveFlags()
{
    // Set for every pawn, because supports() wants all of a path's flags matched and a forced path
    // would otherwise be refused. The door, special and player flags below come from the
    // controller, so a pawn without one lacks them.
    INT Flags = REACH_Forced;
    if (bCanWalk)
        Flags |= REACH_Walk;
    if (bCanFly)
        Flags |= REACH_Fly;
    if (bCanSwim)
        Flags |= REACH_Swim;
    if (bJumpCapable)
        Flags |= REACH_Jump;
    if (bCanClimbLadders)
        Flags |= REACH_Ladder;
    if (Controller && Controller->bCanOpenDoors)
        Flags |= REACH_Door;
    if (Controller && Controller->bCanDoSpecial)
        Flags |= REACH_Special;
    if (Controller && Controller->bIsPlayer)
        Flags |= REACH_PlayerOnly;
    return Flags;
}

INT APawn::ValidAnchor()
{
    if (!Anchor || Anchor->bBlocked)
        return 0;
    // A pawn that can crouch is measured at its crouched size, so an anchor too low for it
    // standing may still be valid.
    const FLOAT NeedRadius = bCanCrouch ? CrouchRadius : CollisionRadius;
    const FLOAT NeedHeight = bCanCrouch ? CrouchHeight : CollisionHeight;
    if (Anchor->MaxPathSize.X < NeedRadius || Anchor->MaxPathSize.Z < NeedHeight)
        return 0;
    // The anchor has to be where the pawn is now; a well-sized anchor that the pawn has since left
    // does not count.
    if (!ReachedDestination(Anchor->Location - Location, Anchor))
        return 0;
    // The time and the last anchor are recorded on success alone, so after a failed call they
    // still describe the last anchor that passed.
    LastValidAnchorTime = Level ? Level->TimeSeconds : 0.f;
    LastAnchor = Anchor;
    return 1;
}

/*-----------------------------------------------------------------------------
    Reaching an actor or a point.
-----------------------------------------------------------------------------*/

namespace
{

// The parameter block handed by address to the SpecialCost event. The event's answer is read back
// from ReturnValue, so the order and types of the fields must agree with the event's parameters.
struct FSpecialCostParms
{
    APawn*      Pawn;
    UReachSpec* Path;
    INT         ReturnValue;
};

// The anchor shortcuts and limits of a navigation goal: 1 or 0 when they
// decide, -1 when the trip must be tried.
INT NavigationGoalAnswer(APawn* Pawn, ANavigationPoint* Nav, INT bNoAnchorCheck)
{
    const FVector Dir = Nav->Location - Pawn->Location;
    if (!bNoAnchorCheck)
    {
        if (Pawn->ReachedDestination(Dir, Nav))
        {
            // Asking the question has a side effect: a pawn already standing at the navigation
            // point takes it as its new anchor.
            Pawn->Anchor = Nav;
            return 1;
        }
        // ValidAnchor must come first, as it also proves that Anchor is not null. A direct path
        // from the anchor then stands in for a test trip.
        UReachSpec* const Path = Pawn->ValidAnchor() ? Pawn->Anchor->GetReachSpecTo(Nav) : nullptr;
        if (SpecAccepts(Path, Pawn))
        {
            if (!(Path->bForced && Nav->bSpecialForced))
                return 1;
            FSpecialCostParms Parms = { Pawn, Path, 0 };
            Nav->SendEvent(ENGINE_SpecialCost, &Parms);
            // A cost of 999 is accepted and 1000 is refused. The refusal is final: it returns 0,
            // not -1, so no trip is tried afterwards.
            return Parms.ReturnValue < REACH_MaxSpecialCost;
        }
    }
    if (Nav->NotReachableBy(Pawn) || (Pawn->bSuperSize && Nav->bNoSuperSize))
        return 0;
    if (Nav->IsA(ARoadPathNode::StaticClass()))
        for (INT i = 0; i < Nav->PathList.Num(); i++)
        {
            UReachSpec* const Spec = Nav->PathList(i);
            if (!SpecAccepts(Spec, Pawn) || !Spec->Start)
                continue;
            const FVector S = Spec->Start->Location;
            const FVector D = Nav->Location - S;
            const FVector P = S + D * (D | (Pawn->Location - S));
            if ((Pawn->Location - P).SizeSquared() < Square((FLOAT)Spec->CollisionRadius))
                return 1;
        }
    // The zero ends the question for far navigation points. The -1 hands a nearer one on to the
    // caller's remaining checks and the trip itself.
    return Dir.SizeSquared() > REACH_MaxNavDistSq ? 0 : -1;
}

// Whether a trace from A to B is blocked by anything other than Other.
UBOOL BlockedBetween(APawn* Pawn, const FVector& A, const FVector& B, AActor* Other)
{
    FCheckResult Hit(1.f);
    Pawn->XLevel->SingleLineCheck(Hit, Pawn, B, A, REACH_Trace);
    // Hitting Other counts as seeing it, since a trace aimed at an actor's centre may well meet
    // that actor first.
    return Hit.Time < 1.f && Hit.Actor != Other;
}

FVector EyeOf(APawn* Pawn)
{
    return Pawn->Location + FVector(0.f, 0.f, Pawn->BaseEyeHeight);
}

// Where the pawn would stand at Spot, or 0 when it fits nowhere near; the pawn goes back to RealLoc.
UBOOL FittedSpot(APawn* Pawn, FVector& Spot, const FVector& RealLoc)
{
    if (!TestPlaceAt(Pawn, Spot))
        return 0;
    // Spot changes on success alone, so a caller that ignores the answer goes on with the point it
    // asked for.
    Spot = Pawn->Location;
    PlaceAt(Pawn, RealLoc);
    return 1;
}

} // namespace

INT APawn::actorReachable(AActor* Other, INT bKnowVisible, INT bNoAnchorCheck)
{
    if (!Other || Other->bDeleteMe)
        return 0;
    if (Other->Physics == PHYS_Flying && !bCanFly)
        return 0;
    // A flier at a flying node needs no trip to anything inside that node's cylinder: less than
    // CollisionHeight above or below its centre, and less than CollisionRadius away on the flat.
    if (bCanFly && ValidAnchor() && Anchor->IsA(AFlyingPathNode::StaticClass()))
    {
        const FVector D = Other->Location - Anchor->Location;
        if (Abs(D.Z) < Anchor->CollisionHeight && D.SizeSquared2D() < Square(Anchor->CollisionRadius))
            return 1;
    }
    APickup* const Pickup = Cast<APickup>(Other);
    // The marker stands in for its pickup in the navigation shortcuts only. If they do not decide,
    // the distance, sight and trip tests below work on the pickup itself.
    AActor* const NavGoal = Pickup && Pickup->myMarker ? (AActor*)Pickup->myMarker : Other;
    if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(NavGoal))
    {
        const INT Answer = NavigationGoalAnswer(this, Nav, bNoAnchorCheck);
        if (Answer >= 0)
            return Answer;
    }

    // The cheap refusals by distance, harm, medium and sight all come before the trip, which may
    // cost over a hundred collision moves.
    const FLOAT DistSq = (Other->Location - Location).SizeSquared();
    if (DistSq > REACH_MaxDistSq || HurtByVolume(Other))
        return 0;
    if (InWater(Other) ? !bCanSwim : (!bCanFly && !bCanWalk))
        return 0;
    if (!bKnowVisible && BlockedBetween(this, EyeOf(this), Other->Location, Other))
        return 0;
    if (Other->bIsAPawn)
    {
        // Another pawn counts as reached within melee distance. With both radii 34 and a
        // MeleeRange of 40, the threshold is the smaller of 51 and 40, so the centres may be 34 +
        // 40 + 34 = 108 units apart.
        const FLOAT Threshold = Min(1.5f * CollisionRadius, MeleeRange);
        if (DistSq <= Square(CollisionRadius + Threshold + Other->CollisionRadius))
            return 1;
    }

    const FVector RealLoc = Location;
    FVector aPoint = Other->Location;
    if (Other->Physics == PHYS_Falling)
    {
        // A falling goal is judged by where it will come down: the floor is sought up to 400 units
        // below it, and without one the answer is 0.
        FCheckResult Hit(1.f);
        XLevel->SingleLineCheck(Hit, this, Other->Location - FVector(0.f, 0.f, 400.f), Other->Location, REACH_Trace);
        if (Hit.Time >= 1.f)
            return 0;
        aPoint = Hit.Location + FVector(0.f, 0.f, CollisionRadius + REACH_StepHeight);
        if (!FittedSpot(this, aPoint, RealLoc))
            return 0;
        // This sight test runs even when bKnowVisible is set, because that flag speaks of the
        // actor and not of the spot below it.
        if (BlockedBetween(this, EyeOf(this), aPoint, Other))
            return 0;
    }
    else if (CollisionRadius > Other->CollisionRadius || CollisionHeight > Other->CollisionHeight)
        FittedSpot(this, aPoint, RealLoc);
    // The trip heads for aPoint, which may have been moved to where this pawn fits, but Other is
    // still passed so that touching it can end the trip.
    return Reachable(aPoint, Other);
}

INT APawn::pointReachable(FVector aPoint, INT bKnowVisible)
{
    // Height is left out of the limit here, unlike in actorReachable. A point 1100 units across
    // and 900 up passes, though it is some 1421 units away in a straight line.
    FVector Flat = aPoint - Location;
    Flat.Z = 0.f;
    if (Flat.SizeSquared() > REACH_MaxDistSq)
        return 0;
    if (!bKnowVisible)
    {
        FCheckResult Hit(1.f);
        XLevel->SingleLineCheck(Hit, this, aPoint, EyeOf(this), REACH_TraceFirstHit);
        if (Hit.Actor)
            return 0;
    }
    const FVector RealLoc = Location;
    // The answer is ignored on purpose of the flow: when the pawn fits nowhere near, the trip is
    // still tried toward the original point.
    FittedSpot(this, aPoint, RealLoc);
    return Reachable(aPoint, nullptr);
}

INT APawn::Reachable(FVector aPoint, AActor* GoalActor)
{
    // The trip is made at crouched size when the pawn can crouch, so low passages count as
    // reachable. The flag is kept because a pawn that was already crouched must not be stood up at
    // the end.
    const UBOOL bTestCrouch = bCanCrouch && !bIsCrouched;
    if (bTestCrouch)
        Crouch(1);
    // Zero stays the answer for any physics mode not named below. Water and ladder volumes are
    // asked first, so they override the mode the pawn is in.
    INT Result = 0;
    if (InWater(this))
        Result = swimReachable(aPoint, 0, GoalActor);
    else if (PhysicsVolume && PhysicsVolume->IsA(ALadderVolume::StaticClass()))
        Result = ladderReachable(aPoint, 0, GoalActor);
    else if (Physics == PHYS_Walking || Physics == PHYS_RootMotionWalking || Physics == PHYS_Swimming
             || Physics == PHYS_Ladder || Physics == PHYS_Falling)
        Result = walkReachable(aPoint, 0, GoalActor);
    else if (Physics == PHYS_Flying)
        Result = flyReachable(aPoint, 0, GoalActor);
    else if (Physics == PHYS_RigidBody)
    {
        // A rigid body makes no test trip. A flat box as wide as the pawn is swept to one radius
        // short of the point, and a free sweep answers 1 rather than a set of reach flags.
        FCheckResult Hit(1.f);
        const FVector End = aPoint + (Location - aPoint).SafeNormal() * CollisionRadius;
        XLevel->SingleLineCheck(Hit, this, End, Location, REACH_TraceFirstHit,
                                FVector(CollisionRadius, CollisionRadius, 1.f));
        Result = !Hit.Actor;
    }
    if (bTestCrouch)
        UnCrouch(1);
    return Result;
}

/*-----------------------------------------------------------------------------
    Walking.
-----------------------------------------------------------------------------*/

// What a stopped or falling walking step leads to; the trip's StillMoving and Success change.
static INT AfterWalkStop(APawn* Pawn, FTrip& Trip, const FVector& Dest, const FVector& Direction, INT ReachFlags,
                         AActor* GoalActor, FLOAT& Movesize)
{
    if (Pawn->Region.ZoneNumber == 0)
    {
        Trip.Success = 0;
        Trip.StillMoving = TESTMOVE_Stopped;
        return ReachFlags;
    }
    if (Pawn->bCanFly)
    {
        Trip.StillMoving = TESTMOVE_Stopped;
        // The flight takes over from the pawn's present spot with the flags gathered so far. Its
        // answer is both the new flags and the success, as 0 means it failed.
        ReachFlags = Pawn->flyReachable(Dest, ReachFlags, GoalActor);
        Trip.Success = ReachFlags;
        return ReachFlags;
    }
    if (Pawn->bJumpCapable)
    {
        ReachFlags |= REACH_Jump;
        if (Trip.StillMoving == TESTMOVE_Fell)
        {
            // Dest is the goal's centre, so it is lowered to the goal's feet and raised by the
            // pawn's own half height. A goal at height 100 with a CollisionHeight of 20 and a pawn
            // of 44 gives 100 - 20 + 44 = 124.
            FVector Landing = Dest;
            if (GoalActor)
                Landing.Z = Dest.Z - GoalActor->CollisionHeight + Pawn->CollisionHeight;
            Trip.StillMoving = Pawn->FindBestJump(Landing);
            return ReachFlags;
        }
        // Stopped: try to climb over what stopped the pawn.
        FVector P = Pawn->Location;
        TestMove(Pawn, FVector(0.f, 0.f, 29.f));
        FCheckResult Hit(1.f);
        Trip.StillMoving = Pawn->walkMove(Direction, Hit, nullptr, 4.1f);
        // The new height goes with the old horizontal position: if the walk failed, the pawn
        // returns above the place where it was stopped; if it worked, P is the mark for measuring
        // the sideways gain.
        P.Z = Pawn->Location.Z;
        if (Trip.StillMoving != TESTMOVE_Moved)
            PlaceAt(Pawn, P);
        else
        {
            TestMove(Pawn, FVector(0.f, 0.f, -64.f));
            // Without real sideways gain the trip ends here, so a pawn that merely bobs up and
            // down at a wall does not use up the whole step budget.
            if ((Pawn->Location - P).SizeSquared2D() < 4.1f * 4.1f)
                Trip.StillMoving = TESTMOVE_Stopped;
        }
        return ReachFlags;
    }
    if (Trip.StillMoving == TESTMOVE_Fell && Movesize > REACH_StepHeight)
    {
        // A pawn that cannot jump gets another try with shorter steps. A second fall finds
        // Movesize already at 35, leaves the state at TESTMOVE_Fell and so ends the walk.
        Movesize = REACH_StepHeight;
        Trip.StillMoving = TESTMOVE_Moved;
    }
    return ReachFlags;
}

// The checks after each walking step: pain, water and the pawn's own ladder.
static INT AfterWalkStep(APawn* Pawn, FTrip& Trip, const FVector& Dest, INT ReachFlags, AActor* GoalActor)
{
    // These checks also run after a step that hit the goal, so a goal touched inside a harmful
    // volume still fails.
    if (Pawn->HurtByVolume(Pawn))
    {
        Trip.Success = 0;
        Trip.StillMoving = TESTMOVE_Stopped;
    }
    else if (InWater(Pawn))
    {
        Trip.StillMoving = TESTMOVE_Stopped;
        if (Pawn->bCanSwim)
        {
            ReachFlags = Pawn->swimReachable(Dest, ReachFlags, GoalActor);
            Trip.Success = ReachFlags;
        }
    }
    else if (ALadderVolume* const Ladder = Cast<ALadderVolume>(Pawn->PhysicsVolume);
             Ladder && Pawn->bCanClimbLadders && GoalActor && GoalActor->PhysicsVolume == Ladder)
    {
        Trip.StillMoving = TESTMOVE_Stopped;
        ALadderVolume* const SavedLadder = Pawn->OnLadder;
        Pawn->OnLadder = Ladder;
        // On a shared ladder the distance along the climbing direction alone decides. With heights
        // of 44 and 72, a goal 60 units along the ladder is reached and one 80 units along is not.
        Trip.Success = Abs((Dest - Pawn->Location) | Ladder->ClimbDir)
                       < Max(Pawn->CollisionHeight, GoalActor->CollisionHeight);
        Pawn->OnLadder = SavedLadder;
    }
    if (Trip.OutOfSteps())
        Trip.StillMoving = TESTMOVE_Stopped;
    return ReachFlags;
}

INT APawn::walkReachable(FVector Dest, INT reachFlags, AActor* GoalActor)
{
    reachFlags |= REACH_Walk;
    FTrip Trip(this);
    // Jumpers take strides of at least 128 units, others at least 12. A radius of 34 gives strides
    // of 128 and 34, and a radius of 150 gives 150 for both.
    FLOAT Movesize = bJumpCapable ? Max(128.f, CollisionRadius) : Max(12.f, CollisionRadius);
    const FLOAT MoveSizeSquared = Movesize * Movesize;
    while (Trip.StillMoving == TESTMOVE_Moved)
    {
        FVector Direction = Dest - Location;
        if (ReachedDestination(Direction, GoalActor))
        {
            Trip.Success = 1;
            break;
        }
        // Arrival was tested with the height included, but the step is flat: walkMove finds the
        // height itself by stepping up and dropping to the floor.
        Direction.Z = 0.f;
        FCheckResult Hit(1.f);
        if (Direction.SizeSquared() < MoveSizeSquared)
            Trip.StillMoving = walkMove(Direction, Hit, GoalActor, 8.f);
        else
        {
            Direction = Direction.SafeNormal() * Movesize;
            Trip.StillMoving = walkMove(Direction, Hit, GoalActor, 4.1f);
        }
        if (Trip.StillMoving == TESTMOVE_HitGoal)
        {
            Trip.Success = 1;
            Trip.StillMoving = TESTMOVE_Stopped;
        }
        else if (Trip.StillMoving != TESTMOVE_Moved)
            reachFlags = AfterWalkStop(this, Trip, Dest, Direction, reachFlags, GoalActor, Movesize);
        reachFlags = AfterWalkStep(this, Trip, Dest, reachFlags, GoalActor);
    }
    return Trip.Finish(GoalActor, reachFlags);
}

ETestMoveResult APawn::walkMove(FVector Delta, FCheckResult& Hit, AActor* GoalActor, FLOAT threshold)
{
    const FVector StartLocation = Location;
    Delta.Z = 0.f;
    const FVector GravDir = GravityDirection(this);
    const FVector Down = GravDir * REACH_StepHeight;
    ETestMoveResult Result = TESTMOVE_Stopped;
    TestMove(this, Delta, Hit);
    if (HitTheGoal(Hit, GoalActor, Result))
        return Result;
    const FVector StopLocation = Location;
    if (Hit.Time < 1.f)
    {
        Delta = Delta * (1.f - Hit.Time);
        // The step up a stair: raise the pawn, finish the blocked move, then lower it again. Each
        // part starts from where the last one left the pawn, so their order matters.
        TestMove(this, -Down);
        TestMove(this, Delta, Hit);
        if (HitTheGoal(Hit, GoalActor, Result))
            return Result;
        TestMove(this, Down, Hit);
        if (Hit.Time < 1.f && !IsWalkableNormal(Hit.Normal))
        {
            // What lies on top is too steep to stand on, so the pawn returns to where the first
            // move was blocked.
            PlaceAt(this, StopLocation);
            return TESTMOVE_Stopped;
        }
    }
    const FVector Loc = Location;
    TestMove(this, GravDir * PAWN_StepHeight, Hit);
    if (Hit.Time >= 1.f || !IsWalkableNormal(Hit.Normal))
    {
        // The drop found no floor, so it is undone. The pawn stays past the edge at its old
        // height, which is where a following test jump begins.
        PlaceAt(this, Loc);
        return TESTMOVE_Fell;
    }
    if (HitTheGoal(Hit, GoalActor, Result))
        return Result;
    return MovedFarEnough(this, StartLocation, threshold);
}

/*-----------------------------------------------------------------------------
    Ladders, flying and swimming.
-----------------------------------------------------------------------------*/

INT APawn::ladderReachable(FVector Dest, INT reachFlags, AActor* GoalActor)
{
    if (!OnLadder || !GoalActor || (GoalActor->Physics != PHYS_Ladder && !GoalActor->IsA(ALadder::StaticClass())))
        return walkReachable(Dest, reachFlags, GoalActor);
    ALadderVolume* GoalLadder = nullptr;
    if (ALadder* const Marker = Cast<ALadder>(GoalActor))
        GoalLadder = Marker->MyLadder;
    else if (APawn* const GoalPawn = Cast<APawn>(GoalActor))
        GoalLadder = GoalPawn->OnLadder;
    // Sharing one ladder volume is enough, and no trip is made. Every other case is left to
    // walkReachable.
    if (GoalLadder && GoalLadder == OnLadder)
        return reachFlags | REACH_Ladder;
    return walkReachable(Dest, reachFlags, GoalActor);
}

// One step of a flying or swimming probe: the goal touched, else a step up
// over what stopped it, else whether it moved far enough. A swimmer that
// left the water goes back to the water line and stops there.
static ETestMoveResult FreeMove(APawn* Pawn, FVector Delta, AActor* GoalActor, FLOAT Threshold, UBOOL bSwimming)
{
    const FVector StartLocation = Pawn->Location;
    ETestMoveResult Result = TESTMOVE_Stopped;
    FCheckResult Hit(1.f);
    TestMove(Pawn, Delta, Hit);
    if (HitTheGoal(Hit, GoalActor, Result))
        return Result;
    // Tested before the step up, so a swimmer that broke the surface is brought back to the water
    // line rather than lifted further out. The stop leaves it to swimReachable to decide how to go
    // on.
    if (bSwimming && !InWater(Pawn))
    {
        const FVector End = Pawn->findWaterLine(StartLocation, Pawn->Location);
        if (End != Pawn->Location)
            TestMove(Pawn, End - Pawn->Location);
        return TESTMOVE_Stopped;
    }
    if (Hit.Time < 1.f && StepOver(Pawn, Delta, Hit, GoalActor, Result))
        return Result;
    return MovedFarEnough(Pawn, StartLocation, Threshold);
}

INT APawn::flyReachable(FVector Dest, INT reachFlags, AActor* GoalActor)
{
    reachFlags |= REACH_Fly;
    FTrip Trip(this);
    while (Trip.StillMoving != TESTMOVE_Stopped && Trip.FreeStep(Dest, GoalActor, &APawn::flyMove))
    {
        if (Trip.StillMoving != TESTMOVE_Stopped && InWater(this))
        {
            Trip.StillMoving = TESTMOVE_Stopped;
            // The rest of the trip is swum only by a pawn that can swim in water that does not
            // hurt it; otherwise the trip ends where the water began.
            if (bCanSwim && !HurtByVolume(this))
            {
                reachFlags = swimReachable(Dest, reachFlags, GoalActor);
                Trip.Success = reachFlags;
            }
        }
        if (Trip.OutOfSteps())
            Trip.StillMoving = TESTMOVE_Stopped;
    }
    return Trip.Finish(GoalActor, reachFlags);
}

ETestMoveResult APawn::flyMove(FVector Delta, AActor* GoalActor, FLOAT threshold)
{
    return FreeMove(this, Delta, GoalActor, threshold, 0);
}

INT APawn::swimReachable(FVector Dest, INT reachFlags, AActor* GoalActor)
{
    reachFlags |= REACH_Swim;
    FTrip Trip(this);
    while (Trip.StillMoving != TESTMOVE_Stopped && Trip.FreeStep(Dest, GoalActor, &APawn::swimMove))
    {
        if (!InWater(this))
        {
            Trip.StillMoving = TESTMOVE_Stopped;
            if (bCanFly)
            {
                reachFlags = flyReachable(Dest, reachFlags, GoalActor);
                Trip.Success = reachFlags;
            }
            else if (bCanWalk && Dest.Z < Location.Z + 95.f + REACH_StepHeight)
            {
                // Climbing out: a success reports walking alone.
                FCheckResult Hit(1.f);
                // The pawn is raised far enough to clear the bank: with a CollisionHeight of 44
                // and a goal 100 units higher, the larger of 79 and 100. A blocked rise means no
                // way out here.
                TestMove(this, FVector(0.f, 0.f, Max(CollisionHeight + REACH_StepHeight, Dest.Z - Location.Z)), Hit);
                if (Hit.Time >= 1.f)
                {
                    // The flight is only a probe of the space between the bank and the goal. Its
                    // flags are replaced below, or the answer would demand flying from a pawn that
                    // cannot fly.
                    Trip.Success = flyReachable(Dest, reachFlags, GoalActor);
                    reachFlags = REACH_Walk;
                }
            }
        }
        else if (HurtByVolume(this))
        {
            Trip.Success = 0;
            Trip.StillMoving = TESTMOVE_Stopped;
        }
        if (Trip.OutOfSteps())
            Trip.StillMoving = TESTMOVE_Stopped;
    }
    return Trip.Finish(GoalActor, reachFlags);
}

ETestMoveResult APawn::swimMove(FVector Delta, AActor* GoalActor, FLOAT threshold)
{
    return FreeMove(this, Delta, GoalActor, threshold, 1);
}

// Whether A is the pawn or one of the owners above it.
static UBOOL IsSelfOrOwner(AActor* Pawn, AActor* A)
{
    for (AActor* Link = Pawn; Link; Link = Link->Owner)
        if (Link == A)
            return 1;
    return 0;
}

FVector APawn::findWaterLine(FVector InWater, FVector OutofWater)
{
    // The hits are allocated from GMem and released by the Pop below, so what is needed from them
    // must be copied out before it.
    FMemMark Mark(GMem);
    FCheckResult* const First = XLevel->MultiLineCheck(GMem, InWater, OutofWater, FVector(0.f, 0.f, 0.f),
                                                       Level, 0x8E, this);
    const FVector Dir = (InWater - OutofWater).SafeNormal();
    // The far end is the answer when no water surface is found, or when world geometry comes up
    // before one in the list.
    FVector Result = OutofWater;
    for (FCheckResult* Hit = First; Hit; Hit = Hit->GetNext())
    {
        if (!Hit->Actor || IsSelfOrOwner(this, Hit->Actor))
            continue;
        if (Hit->Actor->bWorldGeometry)
            break;
        APhysicsVolume* const Volume = Cast<APhysicsVolume>(Hit->Actor);
        if (Volume && Volume->bWaterVolume)
        {
            // Dir points back toward the wet end. The point is set 0.1 units off the surface, to
            // the wet side if the pawn is in that volume now and to the other side if it is not.
            Result = Hit->Location + Dir * (Volume == PhysicsVolume ? 0.1f : -0.1f);
            break;
        }
    }
    Mark.Pop();
    return Result;
}

/*-----------------------------------------------------------------------------
    Jumps.
-----------------------------------------------------------------------------*/

FVector APawn::SuggestJumpVelocity(FVector Dest, FLOAT XYSpeed, FLOAT BaseZ)
{
    const FLOAT GravityZ = PhysicsVolume ? PhysicsVolume->Gravity.Z : 0.f;
    // Half the gravity, so that the height after time t is Z * t + G * t * t. The formulas below
    // are that equation solved for Z and for t.
    const FLOAT G = 0.5f * GravityZ;
    FVector V = Dest - Location;
    const FLOAT DistZ = V.Z;
    V.Z = 0.f;
    const FLOAT XYDist = V.Size();
    if (XYDist == 0.f)
        return FVector(0.f, 0.f, Max(BaseZ, JumpZ));
    V = V / XYDist;
    if (GravityZ >= 0.f || GroundSpeed <= 0.f)
        return V * GroundSpeed;
    const FLOAT MinReachTime = XYDist / GroundSpeed;
    // The upward speed needed to be at the goal's height after running there at GroundSpeed. With
    // gravity -1000, 400 units at speed 400 on level ground takes 1 second and needs 500.
    const FLOAT SuggestedZ = DistZ / MinReachTime - G * MinReachTime;
    // One of three strengths is picked. With BaseZ 0 and JumpZ 400, a needed 150 gives 200, a
    // needed 250 gives 400, and a needed 900 also gives 400.
    FLOAT Z = BaseZ + JumpZ;
    if (SuggestedZ <= BaseZ)
        Z = BaseZ;
    else if (SuggestedZ <= BaseZ + 0.5f * JumpZ)
        Z = BaseZ + 0.5f * JumpZ;
    const FLOAT X = Z * Z + 4.f * DistZ * G;
    FLOAT Speed = XYSpeed;
    if (X >= 0.f)
    {
        // The later of the two crossing times, on the way down. With Z 400, G -500 and level
        // ground it is (-400 - 400) / -1000 = 0.8 seconds. A negative X means the jump never gets
        // that high, and XYSpeed is kept.
        const FLOAT ReachTime = (-Z - appSqrt(X)) / (2.f * G);
        Speed = Min(GroundSpeed, XYDist / ReachTime);
    }
    return FVector(V.X * Speed, V.Y * Speed, Z);
}

// One 0.1 s tick of a test jump's flight; 1 when it landed.
static UBOOL JumpTick(APawn* Pawn, FVector& TestVel, const FVector& StartPos)
{
    APhysicsVolume* const Volume = Pawn->PhysicsVolume;
    const FLOAT NetFluidFriction = InWater(Pawn) ? Volume->FluidFriction : 0.f;
    const FVector Gravity = Volume ? Volume->Gravity : FVector(0.f, 0.f, 0.f);
    const FVector ZoneVelocity = Volume ? Volume->ZoneVelocity : FVector(0.f, 0.f, 0.f);
    // Speed is updated before the move: from rest under gravity -950, the first tick reaches -95
    // and drops 9.5 units. The zone's own motion shifts the pawn but is not added to TestVel.
    TestVel = TestVel * (1.f - JUMP_Tick * NetFluidFriction) + Gravity * JUMP_Tick;
    const FVector Delta = (TestVel + ZoneVelocity) * JUMP_Tick;
    FCheckResult Hit(1.f);
    TestMove(Pawn, Delta, Hit);
    // Touching water ends the flight as a landing; FindBestJump then refuses it for a pawn that
    // cannot swim.
    if (InWater(Pawn))
        return 1;
    if (TestVel.Z < -Pawn->MaxFallSpeed)
    {
        // Too hard a fall is reported through the position: back at the start, jumpLanding sees no
        // movement and answers TESTMOVE_Stopped.
        PlaceAt(Pawn, StartPos);
        return 1;
    }
    if (Hit.Time >= 1.f)
        return 0;
    if (IsWalkableNormal(Hit.Normal))
        return 1;
    FVector OldHitNormal = Hit.Normal;
    // The part of the move that runs into the surface is removed, and what is left of the tick
    // slides along it.
    FVector Slide = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
    if ((Slide | Delta) < 0.f)
        return 0;
    TestMove(Pawn, Slide, Hit);
    if (Hit.Time >= 1.f)
        return 0;
    // Kept now because the last move below overwrites Hit, and landing on either surface counts.
    UBOOL bLanded = IsWalkableNormal(Hit.Normal);
    FVector DesiredDir = Delta.SafeNormal();
    FVector HitNormal = Hit.Normal;
    Pawn->TwoWallAdjust(DesiredDir, Slide, HitNormal, OldHitNormal, Hit.Time);
    TestMove(Pawn, Slide, Hit);
    return bLanded || (Hit.Time < 1.f && IsWalkableNormal(Hit.Normal));
}

ETestMoveResult APawn::jumpLanding(FVector testVel, INT movePawn)
{
    const FVector StartPos = Location;
    for (INT Ticks = 1;; Ticks++)
    {
        if (JumpTick(this, testVel, StartPos))
            break;
        // The count starts at 1 and is tested after the tick, so a pawn still in the air after the
        // 36th tick gives up.
        if (Region.ZoneNumber == 0 || Ticks > JUMP_MaxTicks)
        {
            PlaceAt(this, StartPos);
            break;
        }
    }
    if (AScout* const Scout = Cast<AScout>(this))
        Scout->MaxLandingVelocity = Max(Scout->MaxLandingVelocity, -testVel.Z);
    // Read before the pawn may be put back, since the answer depends on whether the landing
    // differs from the start.
    const FVector Landing = Location;
    if (!movePawn)
        PlaceAt(this, StartPos);
    return Landing != StartPos ? TESTMOVE_Moved : TESTMOVE_Stopped;
}

ETestMoveResult APawn::FindBestJump(FVector Dest)
{
    const FVector Start = Location;
    const FVector Vel = SuggestJumpVelocity(Dest, GroundSpeed, 0.f);
    // On success the pawn is left at the landing spot, so the checks below test that place and the
    // walking trip goes on from it. The trip's Finish undoes it.
    if (jumpLanding(Vel, 1) == TESTMOVE_Stopped)
        return TESTMOVE_Stopped;
    if (HurtByVolume(this) || (InWater(this) && !bCanSwim))
        return TESTMOVE_Stopped;
    // The jump must bring the pawn nearer on the flat: going from 500 to 300 units away counts,
    // while landing higher at the same distance does not.
    return (Dest - Start).Size2D() - (Dest - Location).Size2D() > 0.f ? TESTMOVE_Moved : TESTMOVE_Stopped;
}

/*-----------------------------------------------------------------------------
    The controller's natives.
-----------------------------------------------------------------------------*/

void AController::execactorReachable(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    *(DWORD*)Result = 0;
    if (!Other || !Pawn)
        return;
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    // A failure is remembered for the same actor, game time and pawn position, so script asking
    // again within one tick does not repeat the trip. Successes are not remembered.
    if (Other == LastFailedReach && FailedReachTime == Now && FailedReachLocation == Pawn->Location)
        return;
    const INT Reached = Pawn->actorReachable(Other, 0, 0);
    if (!Reached)
    {
        LastFailedReach = Other;
        FailedReachTime = Now;
        FailedReachLocation = Pawn->Location;
        return;
    }
    if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(Other))
        Nav->nextOrdered = nullptr;
    *(DWORD*)Result = 1;
}

void AController::execpointReachable(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Point);
    P_FINISH;
    *(DWORD*)Result = Pawn ? Pawn->pointReachable(Point, 0) != 0 : 0;
}

void AController::execEAdjustJump(FFrame& Stack, void* const Result)
{
    // Read in the script's parameter order, which is the reverse of SuggestJumpVelocity's. Both
    // are floats, so a mix-up would compile without complaint.
    P_GET_FLOAT(BaseZ);
    P_GET_FLOAT(XYSpeed);
    P_FINISH;
    *(FVector*)Result = Pawn ? Pawn->SuggestJumpVelocity(Destination, XYSpeed, BaseZ) : FVector(0.f, 0.f, 0.f);
}
