/*=============================================================================
    LatentMoves.cpp: the controller's side of moving. The latent script
    commands MoveTo, MoveToward, FinishRotation and WaitForLanding store
    their poll's number in the state frame and the state code waits until
    the poll, called every tick, clears it; the hooks the movement physics
    calls on the controller (ledges, walls, air steering, fear spots); and
    the level's list of controllers.
=============================================================================*/
#include "PawnPrivate.h"
#include "Primitive.h"
#include "EngineNames.h"
#include "PathClasses.h"

// Starts, polls and ends a controller's moves and waits, and picks a route's next node. An exec
// method that waits sets up the move and stores a latent number; the poll registered under that
// number at the end of the file does the tick's work and stores 0 when the wait is over. Both
// sides talk through the controller's fields: Destination, MoveTarget, CurrentPath, and bAdjusting
// with AdjustLoc for a detour that is walked first. SetPath and HandleSpecial recurse through
// SearchAgain and share the static GChosenPaths, which an initial SetPath clears.
enum
{
    // execStopWaiting compares against this one. The numbers the move and wait commands store must
    // stay equal to those in RegisterControllerLatentPolls, or a wait would run under another
    // command's poll or none.
    LATENT_Sleep          = 384,
    LATENT_MoveTo         = 501,
    LATENT_MoveToward     = 503,
    LATENT_FinishRotation = 509,
    LATENT_WaitToSeeEnemy = 511,
    LATENT_WaitForLanding = 528,
};

// A chase of a pawn gets this long, whatever the distance.
static constexpr FLOAT MOVE_PawnChaseTime = 1.2f;
// Loaded into LatentFloat when the wait for a landing begins and counted down by its poll, which
// sends LongFall once it drops below zero.
static constexpr FLOAT LANDING_LongFallSeconds = 4.f;
// Movers, level geometry and world-geometry actors, stopped at the first hit.
static constexpr DWORD MOVE_FirstHitTrace = 0x286;

static void SetLatent(AActor* Actor, INT Number)
{
    // Storing 0 ends the wait. Without a state frame there is nowhere to keep the number, and the
    // call does nothing.
    if (Actor->StateFrame)
        Actor->StateFrame->LatentAction = Number;
}

/*-----------------------------------------------------------------------------
    Starting a move.
-----------------------------------------------------------------------------*/

// The pawn runs or walks as the command asks.
static void MatchWalking(APawn* Pawn, UBOOL bShouldWalk)
{
    // Both sides are brought to 0 or 1 before they are compared: a bShouldWalk of 4 counts as 1
    // and equals a set bIsWalking bit. Script thus gets SetWalking on a change and not on every
    // move command.
    if ((UBOOL)Pawn->bIsWalking == (bShouldWalk != 0))
        return;
    // The struct is the event's parameter block, so its fields must keep the order and size of the
    // script parameters; a script bool takes a whole DWORD.
    struct { DWORD bNewIsWalking; } Parms = { bShouldWalk != 0 };
    Pawn->SendEvent(ENGINE_SetWalking, &Parms);
}

void AController::execMoveTo(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Dest);
    P_GET_OBJECT(AActor, ViewFocus);
    P_GET_UBOOL_OPTX(bShouldWalk, 0);
    P_GET_UBOOL_OPTX(bFinalDestination, 0);
    P_FINISH;
    // The parameters are read before this test, since the script stack must be past them even when
    // nothing is done. No latent number is stored, so the state code goes straight on.
    if (!Pawn)
        return;
    MatchWalking(Pawn, bShouldWalk);
    const FVector MoveDir = Dest - Pawn->Location;
    // A move to a point has no target actor. A target left from an earlier MoveToward would
    // otherwise still be seen by WantsLedgeCheck and AdjustFromWall.
    MoveTarget = nullptr;
    Pawn->bReducedSpeed = 0;
    Pawn->DesiredSpeed = Pawn->MaxDesiredSpeed;
    Pawn->DestinationOffset = 0.f;
    Pawn->NextPathRadius = 0.f;
    Focus = ViewFocus;
    Pawn->setMoveTimer(MoveDir);
    SetLatent(this, LATENT_MoveTo);
    Destination = Dest;
    // A focus actor takes precedence; without one the controller looks at the point it walks to.
    if (!Focus)
        FocalPoint = Destination;
    CurrentPath = nullptr;
    // A detour left over from the previous move would be walked first by the poll, so it is
    // dropped here and AdjustLoc is set to the new destination.
    bAdjusting = 0;
    NextRoutePath = nullptr;
    Pawn->ClearSerpentine();
    AdjustLoc = Destination;
    bAdvancedTactics = 0;
    Pawn->moveToward_ExecCommand(Destination, nullptr, nullptr, bFinalDestination);
}

void AController::execPollMoveTo(FFrame& Stack, void* const Result)
{
    // The pawn can be gone between two ticks; the wait then ends instead of holding the state code
    // forever.
    if (!Pawn)
    {
        SetLatent(this, 0);
        return;
    }
    // The detour comes first. When its point is reached bAdjusting drops to 0 and the next test
    // heads for the real destination in the same tick.
    if (bAdjusting)
        bAdjusting = !Pawn->moveToward_Poll(AdjustLoc, nullptr, NextMoveTarget);
    if (!bAdjusting && Pawn->moveToward_Poll(Destination, nullptr, NextMoveTarget))
    {
        SetLatent(this, 0);
        return;
    }
    // Comes after the polls because it bends the acceleration the pawn has at this moment. It
    // tests Pawn itself, which a poll may have taken away.
    CheckFears();
}

// Whether the pawn may take the path: its size, abilities and landing speed.
static UBOOL PathSupports(UReachSpec* Path, APawn* Pawn)
{
    // The reach spec is asked in whole units and fractions are cut off: a radius of 34.9 is tested
    // as 34.
    return Path->supports(appTrunc(Pawn->CollisionRadius), appTrunc(Pawn->CollisionHeight), Pawn->calcMoveFlags(),
                          appTrunc(Pawn->MaxFallSpeed));
}

static void SuggestMovePreparation(ANavigationPoint* Nav, APawn* Pawn, UBOOL* bAnswer = nullptr)
{
    // ReturnValue follows the parameter, as the event's block demands, and starts at 0, so an
    // event that no script answers reads as a no.
    struct { APawn* Other; DWORD ReturnValue; } Parms = { Pawn, 0 };
    Nav->SendEvent(ENGINE_SuggestMovePreparation, &Parms);
    if (bAnswer)
        *bAnswer = Parms.ReturnValue != 0;
}

// The path from the pawn's anchor to the goal: preparation, the unsupported
// path offered to script, or a dodge offer on a plain walk. Answers the
// navigation goal that remains (script may change the move target).
static ANavigationPoint* StartOnPath(AController* C, ANavigationPoint* NavGoal)
{
    APawn* const Pawn = C->Pawn;
    if (NavGoal->bSpecialMove)
        SuggestMovePreparation(NavGoal, Pawn);
    // Without a valid anchor there is no node to start the path from. CurrentPath keeps the null
    // that execMoveToward stored, and FollowPath is then not called.
    if (!Pawn->ValidAnchor())
        return NavGoal;
    C->CurrentPath = Pawn->Anchor->GetReachSpecTo(NavGoal);
    UReachSpec* const Path = C->CurrentPath;
    if (!Path)
        return NavGoal;
    if (Path->bForced && NavGoal->bSpecialForced)
        SuggestMovePreparation(NavGoal, Pawn);
    else if (!PathSupports(Path, Pawn))
    {
        // The spec goes along with the goal, so script can see which path the pawn cannot take and
        // prepare for it. The move itself is not refused here.
        struct { ANavigationPoint* Goal; UReachSpec* Path; } Parms = { NavGoal, Path };
        C->SendEvent(ENGINE_PrepareForMove, &Parms);
    }
    else if (Pawn->Physics == PHYS_Walking && Path->End && Pawn->Location.Z + 35.f >= Path->End->Location.Z
             && !(Path->reachFlags & ~(REACH_Walk | REACH_Forced)) && appFrand() < C->DodgeToGoalPct)
    {
        // Reached when the path needs no more than walking and its end lies at most 35 units above
        // the pawn: with the pawn at Z 100 an end at 135 passes and one at 136 does not. A
        // DodgeToGoalPct of 0.25 makes the offer in about a quarter of such moves.
        AActor* const OldTarget = C->MoveTarget;
        C->SendEvent(ENGINE_MayDodgeToMoveTarget);
        if (C->MoveTarget != OldTarget)
        {
            // The path led to the old target, so it must not be followed to the new one. The cast
            // answers null for a target that is no navigation point, and the caller then skips the
            // path offsets too.
            C->CurrentPath = nullptr;
            C->NextRoutePath = nullptr;
            return Cast<ANavigationPoint>(C->MoveTarget);
        }
    }
    return NavGoal;
}

// Whether a flying-path node's cylinder holds the point.
static UBOOL NodeHolds(AActor* Node, const FVector& Point)
{
    // A point exactly on the edge counts as inside. Height is measured both ways from the node's
    // centre, so CollisionHeight is half the cylinder.
    return Abs(Node->Location.Z - Point.Z) <= Node->CollisionHeight
        && (Node->Location - Point).Size2D() <= Node->CollisionRadius;
}

// The next leg of the route, the path's direction and, for a flier leaving a
// flying node, the point where it first leaves the node's volume.
static void FollowPath(AController* C, ANavigationPoint* NavGoal)
{
    // CurrentPath must be set. NavGoal is then not null either, because StartOnPath answers
    // another goal only after clearing the path.
    UReachSpec* const Path = C->CurrentPath;
    C->NextRoutePath = nullptr;
    // The next leg is looked up only when this path ends at the goal node and the route goes on
    // beyond it. The index stops at 14, so the entry after it is at most number 15.
    if (C->RouteGoal && Path->End == NavGoal && C->RouteGoal != NavGoal)
        for (INT i = 0; i < 15 && C->RouteCache[i]; i++)
            if (C->RouteCache[i] == NavGoal)
            {
                // With a cache of A, B, C and NavGoal B, the spec from B to C is stored. If B is
                // the last entry, the cast gives null and NextRoutePath stays null.
                if (ANavigationPoint* const Next = Cast<ANavigationPoint>(C->RouteCache[i + 1]))
                    C->NextRoutePath = NavGoal->GetReachSpecTo(Next);
                break;
            }
    // Zero when an end is missing; the dot products in PathOffsets and WantsLedgeCheck then come
    // out as 0.
    C->CurrentPathDir = (Path->End && Path->Start) ? (Path->End->Location - Path->Start->Location).SafeNormal()
                                                   : FVector(0.f, 0.f, 0.f);
    APawn* const Pawn = C->Pawn;
    AFlyingPathNode* const StartNode = Cast<AFlyingPathNode>(Path->Start);
    // The exit point matters only to a flier or swimmer whose destination lies outside the node it
    // starts from.
    if ((Pawn->Physics != PHYS_Flying && Pawn->Physics != PHYS_Swimming) || !StartNode
        || NodeHolds(StartNode, C->Destination))
        return;
    FVector Start = StartNode->Location;
    const FLOAT Across = (StartNode->Location - C->Destination).Size2D();
    // A destination under the node, within its radius, is approached straight down through the
    // bottom. For a node at Z 500 with height 100 the line's inner end is put at Z 410, 10 units
    // inside the cylinder.
    if (!Cast<AFlyingPathNode>(Path->End) && Across < StartNode->CollisionRadius && C->Destination.Z < StartNode->Location.Z)
        Start = FVector(C->Destination.X, C->Destination.Y,
                        StartNode->Location.Z - StartNode->CollisionHeight + 10.f);
    UPrimitive* const Primitive = StartNode->GetPrimitive();
    FCheckResult Hit(1.f);
    // The line runs from the destination back to the inner point, since LineCheck takes the end
    // before the start. It therefore hits the volume from outside, at the place where the pawn
    // will leave it. A result of 0 means a hit.
    if (Primitive && !Primitive->LineCheck(Hit, StartNode, Start, C->Destination, FVector(0.f, 0.f, 0.f), 0, 0))
    {
        // The poll walks to AdjustLoc before it heads for Destination, so the pawn leaves through
        // that point.
        C->bAdjusting = 1;
        C->AdjustLoc = Hit.Location;
    }
}

// The pawn's serpentine along the path and its offset from the node; answers the new destination offset.
static FLOAT PathOffsets(AController* C, ANavigationPoint* NavGoal)
{
    APawn* const Pawn = C->Pawn;
    if (UReachSpec* const Path = C->CurrentPath)
    {
        Pawn->SerpentineTime = 0.f;
        Pawn->SerpentineDir = Pawn->Velocity.SafeNormal();
        // The spare width of the path, at most four pawn radii. A path radius of 120 and a pawn
        // radius of 30 give 90, which the random factor below turns into 45 to 135.
        const FLOAT D = Clamp((FLOAT)Path->CollisionRadius - Pawn->CollisionRadius, 0.f, 4.f * Pawn->CollisionRadius);
        Pawn->SerpentineDist = D * (0.5f + appFrand());
        // The cosine between the path and the pawn's present motion, as both are unit vectors or
        // zero. Its fourth power makes the modifier fall steeply near alignment: 0.5 leaves 0.94
        // of the distance, 1 leaves none.
        const FLOAT DP = C->CurrentPathDir | Pawn->SerpentineDir;
        const FLOAT DistModifier = 1.f - DP * DP * DP * DP;
        // True below a cosine of about -0.84, when the pawn is moving nearly straight back along
        // the path. It then keeps the full distance and gets a serpentine time of 0.8 instead.
        if (DP < 0.f && DistModifier < 0.5f)
            Pawn->SerpentineTime = 0.8f;
        else
            Pawn->SerpentineDist *= DistModifier;
    }
    // The end of the route is to be reached itself, not passed at a distance.
    if (NavGoal == C->RouteGoal)
        return 0.f;
    // Uses the NextPathRadius still held from before this move. A value of 80 with a pawn radius
    // of 30 gives an offset between 35 and 50; a radius narrower than the pawn gives 0.
    return (0.7f + 0.3f * appFrand()) * Max(0.f, Pawn->NextPathRadius - Pawn->CollisionRadius);
}

void AController::execMoveToward(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Goal);
    P_GET_OBJECT(AActor, InNextMoveTarget);
    P_GET_VALUE(AActor*, ViewFocus, Goal);      // an omitted focus is the goal
    P_GET_UBOOL_OPTX(bShouldWalk, 0);
    P_GET_UBOOL_OPTX(bFinalDestination, 0);
    P_FINISH;
    // As in execMoveTo, an early return stores no latent number and the script does not wait.
    if (!Goal || !Pawn)
        return;
    MatchWalking(Pawn, bShouldWalk);
    const FVector Move = Goal->Location - Pawn->Location;
    Pawn->bReducedSpeed = 0;
    Pawn->DesiredSpeed = Pawn->MaxDesiredSpeed;
    MoveTarget = Goal;
    Focus = ViewFocus;
    NextMoveTarget = InNextMoveTarget;
    if (Goal->bIsAPawn)
        MoveTimer = MOVE_PawnChaseTime;
    else
        Pawn->setMoveTimer(Move);
    Destination = Goal->GetDestination(this);
    SetLatent(this, LATENT_MoveToward);
    // Must come before StartOnPath and FollowPath: FollowPath may switch the detour on again with
    // its exit point, and a later reset would lose it.
    bAdjusting = 0;
    AdjustLoc = Destination;
    Pawn->ClearSerpentine();
    bAdvancedTactics = 0;

    ANavigationPoint* NavGoal = Cast<ANavigationPoint>(Goal);
    CurrentPath = nullptr;
    NextRoutePath = nullptr;
    FLOAT NewDestinationOffset = 0.f;
    if (NavGoal)
    {
        NavGoal = StartOnPath(this, NavGoal);
        // Needs the path StartOnPath has just stored. It stays null without an anchor, without a
        // spec to the goal, or after script chose another target.
        if (CurrentPath)
            FollowPath(this, NavGoal);
        if (NavGoal && !NavGoal->bNeverUseStrafing && !NavGoal->bForceNoStrafing && Pawn->SmoothPath == 1)
            NewDestinationOffset = PathOffsets(this, NavGoal);
    }
    Pawn->DestinationOffset = NewDestinationOffset;
    // Cleared after PathOffsets has read it; clearing it earlier would make the offset 0 for every
    // node.
    Pawn->NextPathRadius = 0.f;
    // An event sent in StartOnPath may have put the move into preparation. The pawn is then not
    // set off, while the latent number already stored keeps the state code waiting.
    if (!bPreparingMove)
        Pawn->moveToward_ExecCommand(Destination, MoveTarget, NextMoveTarget, bFinalDestination);
}

// The goal's destination corrected for fliers and spiders.
static FVector CorrectedDestination(AController* C)
{
    APawn* const Pawn = C->Pawn;
    AActor* const Target = C->MoveTarget;
    FVector Dest = Target->GetDestination(C);
    if (Pawn->Physics == PHYS_Flying)
    {
        // Aims above a pawn. With a target height of 40 and a controller height of 22, a
        // stationary target is approached 110 units up, twice the larger of 40 and 55, and a
        // moving one 28 units up.
        if (APawn* const TargetPawn = Cast<APawn>(Target))
            Dest.Z += TargetPawn->bStationary ? 2.f * Max(TargetPawn->CollisionHeight, 2.5f * C->CollisionHeight)
                                              : 0.7f * TargetPawn->CollisionHeight;
        else if (Target->IsA(ANavigationPoint::StaticClass()) && !Target->IsA(AFlyingPathNode::StaticClass()))
        {
            // A flier coming off a lift first goes straight up or down to the height of the exit,
            // keeping its own X and Y.
            if (Target->IsA(ALiftExit::StaticClass()) && C->CurrentPath && C->CurrentPath->Start
                && C->CurrentPath->Start->IsA(ALiftCenter::StaticClass()))
                Dest = FVector(Pawn->Location.X, Pawn->Location.Y, Target->Location.Z);
            else if (Pawn->Location.Z < Dest.Z)
                Dest.Z += Pawn->Location.Z > Dest.Z - Target->CollisionHeight ? Target->CollisionHeight : 500.f;
        }
    }
    else if (Pawn->Physics == PHYS_Spider)
        Dest -= Pawn->Floor * Target->CollisionRadius;
    return Dest;
}

// A walker standing over its destination far below, with something other than the goal in the way down.
static UBOOL BlockedAbove(AController* C)
{
    APawn* const Pawn = C->Pawn;
    const FVector Diff = Pawn->Location - C->Destination;
    // Horizontal distance only: the pawn must stand over the point within its own radius.
    if (Diff.SizeSquared2D() >= Square(Pawn->CollisionRadius))
        return 0;
    // Time spent hovering over the destination costs extra move time, even when the answer below
    // is 0.
    C->MoveTimer -= Pawn->AvgPhysicsTime;
    // With a radius of 30 the pawn has to be more than 100 units above its destination before the
    // trace is made.
    if (Diff.Z <= 70.f + Pawn->CollisionRadius)
        return 0;
    FCheckResult Hit(1.f);
    Pawn->XLevel->SingleLineCheck(Hit, Pawn, C->Destination, Pawn->Location, MOVE_FirstHitTrace);
    // A time below 1 means the line was stopped on its way. Being stopped by the goal itself is no
    // obstacle.
    return Hit.Time < 1.f && Hit.Actor != C->MoveTarget;
}

void AController::execPollMoveToward(FFrame& Stack, void* const Result)
{
    if (!MoveTarget || !Pawn)
    {
        SetLatent(this, 0);
        return;
    }
    // The wait goes on without steering until the preparation is over.
    if (bPreparingMove)
        return;
    if (bAdjusting)
    {
        bAdjusting = !Pawn->moveToward_Poll(AdjustLoc, MoveTarget, NextMoveTarget);
        // The poll just made can run script, so both pointers are tested again before they are
        // used.
        if (!MoveTarget || !Pawn)
        {
            SetLatent(this, 0);
            return;
        }
        if (bAdjusting && MoveTarget->IsA(AFlyingPathNode::StaticClass()))
        {
            // Being inside a flying node is arrival, even if the detour's point was not touched.
            if (Pawn->ReachedDestination(MoveTarget->Location - Pawn->Location, MoveTarget))
            {
                SetLatent(this, 0);
                return;
            }
            // A negative dot product means the pawn is moving away from the detour's point, having
            // passed it; turning back would make it circle.
            if (((AdjustLoc - Pawn->Location) | Pawn->Velocity) < 0.f)
                bAdjusting = 0;
        }
        if (bAdjusting)
            return;
    }
    Destination = CorrectedDestination(this);
    // Kept from before the poll, which may slow the pawn; a chase of a pawn gets the old speed
    // back at the end.
    const FLOAT OldDesiredSpeed = Pawn->DesiredSpeed;
    // Script events inside the pawn's poll may take the goal or the pawn away.
    if (Pawn->moveToward_Poll(Destination, MoveTarget, NextMoveTarget) || !MoveTarget || !Pawn
        || (Pawn->Physics == PHYS_Walking && BlockedAbove(this)))
    {
        // The order of the tests above matters: target and pawn are checked after the poll and
        // before Pawn->Physics and BlockedAbove read them.
        SetLatent(this, 0);
        return;
    }
    // An event during the poll may have started another command or ended this one; the fears are
    // left alone then.
    if (LatentOf(this) == LATENT_MoveToward)
        CheckFears();
    // The corrected point served this tick's steering. Between polls Destination holds the
    // target's plain location.
    Destination = MoveTarget->Location;
    if (MoveTarget->bIsAPawn)
    {
        Pawn->DesiredSpeed = OldDesiredSpeed;
        // A pawn that cannot swim gives up on prey in water by having its move time run out.
        if (!Pawn->bCanSwim && MoveTarget->PhysicsVolume && MoveTarget->PhysicsVolume->bWaterVolume)
            MoveTimer = -1.f;
    }
}

/*-----------------------------------------------------------------------------
    Turning, landing and the other latent natives.
-----------------------------------------------------------------------------*/

void AController::execFinishRotation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Stored even without a pawn, as the poll ends the wait in that case.
    SetLatent(this, LATENT_FinishRotation);
}

void AController::execPollFinishRotation(FFrame& Stack, void* const Result)
{
    if (!Pawn || Pawn->ReachedDesiredRotation())
        SetLatent(this, 0);
}

void AController::execWaitForLanding(FFrame& Stack, void* const Result)
{
    P_FINISH;
    LatentFloat = LANDING_LongFallSeconds;
    // A pawn that is not falling leaves the latent number alone, so the script goes on at once.
    if (Pawn && Pawn->Physics == PHYS_Falling)
        SetLatent(this, LATENT_WaitForLanding);
}

void AController::execPollWaitForLanding(FFrame& Stack, void* const Result)
{
    const FLOAT DeltaSeconds = LatentPollDeltaSeconds(Result);
    // Any physics but falling counts as landed. Without a pawn the wait is not ended here and the
    // time runs on.
    if (Pawn && Pawn->Physics != PHYS_Falling)
    {
        SetLatent(this, 0);
        return;
    }
    LatentFloat -= DeltaSeconds;
    // The number is not cleared, so the wait lasts beyond a long fall, and the event comes again
    // on later polls unless script changes the state or the time.
    if (LatentFloat < 0.f)
        SendEvent(ENGINE_LongFall);
}

void AController::execEndClimbLadder(FFrame& Stack, void* const Result)
{
    P_FINISH;
    ALadder* const Ladder = Cast<ALadder>(MoveTarget);
    // Acts only during a MoveToward whose target is a ladder; a MoveTo or another target is left
    // running.
    if (LatentOf(this) != LATENT_MoveToward || !Pawn || !Ladder)
        return;
    // The ladder becomes the anchor only if the pawn touches it, so that the next path search
    // starts from there.
    if (Pawn->IsOverlapping(Ladder, nullptr))
        Pawn->SetAnchor(Ladder);
    SetLatent(this, 0);
}

void AController::execInLatentExecution(FFrame& Stack, void* const Result)
{
    P_GET_INT(LatentActionNumber);
    P_FINISH;
    *(DWORD*)Result = LatentOf(this) == LatentActionNumber;
}

void AController::execStopWaiting(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // A sleep is ended by spending its time, and the number stays. Other waits use LatentFloat for
    // themselves and must not be touched.
    if (LatentOf(this) == LATENT_Sleep)
        LatentFloat = -1.f;
}

/*-----------------------------------------------------------------------------
    The level's list of controllers.
-----------------------------------------------------------------------------*/

void AController::execAddController(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (!Level)
        return;
    // A second add would make the list a loop that every walk of it runs round forever.
    for (AController* C = Level->ControllerList; C; C = C->nextController)
        if (C == this)
            return;
    // The own link is set before the head is moved. The other way round the controller would point
    // to itself.
    nextController = Level->ControllerList;
    Level->ControllerList = this;
}

void AController::execRemoveController(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (!Level)
        return;
    // The head has no predecessor to relink, so the level's own pointer moves on.
    if (Level->ControllerList == this)
    {
        Level->ControllerList = nextController;
        return;
    }
    // Looks one link ahead, because the predecessor is the one that must be changed. A controller
    // not in the list changes nothing.
    for (AController* C = Level->ControllerList; C; C = C->nextController)
        if (C->nextController == this)
        {
            C->nextController = nextController;
            return;
        }
}

void AController::Spawned()
{
    if (XLevel)
        PlayerNum = XLevel->PlayerNum++;
}

AActor* AController::GetViewTarget()
{
    return Pawn ? (AActor*)Pawn : (AActor*)this;
}

void AAIController::execLockNavPoint(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(ANavigationPoint, Nav);
    P_FINISH;
}

void AAIController::execUpdatePlayerLocation(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(APawn, PlayerPawn);
    P_GET_UBOOL(bIsSeen);
    P_GET_UBOOL(bForcedUpdate);
    P_FINISH;
}

/*-----------------------------------------------------------------------------
    Destinations and the next node of a route.
-----------------------------------------------------------------------------*/

FVector AVehicle::GetDestination(AController* C)
{
    return Location + EntryPosition;
}

AActor* APawn::GetVehicleBase()
{
    return Base && Base->bIsAPawn && Base->IsA(AVehicle::StaticClass()) ? Base : nullptr;
}

// Nodes chosen since the last initial SetPath: a guard against SetPath and
// HandleSpecial calling each other forever. Shared by every controller.
static AActor* GChosenPaths[4];

// The number of goals on the stack before its first empty entry.
static INT GoalCount(AController* C)
{
    // The bound is tested before the entry is read, so a full stack gives its size.
    INT Count = 0;
    while (Count < (INT)ARRAY_COUNT(C->GoalList) && C->GoalList[Count])
        Count++;
    return Count;
}

// The preparation for a move (a door or lift script waits for), put aside
// while a new route is searched.
struct FSavedPreparation
{
    AMover* PendingMover;
    UBOOL   bPreparingMove;

    // Constructing it has an effect: the members copy the old values first, then the body clears
    // the controller's. There is no destructor to undo this, so Restore must be called where the
    // preparation should return.
    explicit FSavedPreparation(AController* C) : PendingMover(C->PendingMover), bPreparingMove(C->bPreparingMove)
    {
        C->PendingMover = nullptr;
        C->bPreparingMove = 0;
    }
    void Restore(AController* C) const
    {
        C->PendingMover = PendingMover;
        C->bPreparingMove = bPreparingMove;
    }
};

// Searches again for a route to Goal: the route's next node in Next when one
// is found, else the preparation comes back.
static UBOOL SearchAgain(AController* C, AActor* Goal, const FSavedPreparation& Saved, AActor*& Next)
{
    if (C->Pawn->findPathToward(Goal, Goal->Location, nullptr, 0.f, 0) > 0.f)
    {
        // SetPath(0) picks the node from the new route and may come back into HandleSpecial. Next
        // is written only on success, so a failed search leaves the caller's node in place.
        Next = C->SetPath(0);
        return 1;
    }
    Saved.Restore(C);
    return 0;
}

AActor* AController::SetPath(INT bInitialPath)
{
    AActor* BestPath = RouteCache[0];
    // Without a pawn on a valid anchor the first route node is handed back as it is, and neither
    // the goals nor the chosen nodes change.
    if (!Pawn || !Pawn->ValidAnchor())
        return BestPath;
    if (bInitialPath)
    {
        appMemset(GChosenPaths, 0, sizeof(GChosenPaths));
        if (RouteGoal != GoalList[0])
        {
            GoalList[0] = RouteGoal;
            GoalList[1] = GoalList[2] = GoalList[3] = nullptr;
        }
        else if (GoalList[1])
        {
            // With goals A, B and two empty entries the count is 2, so B is tried first. If it can
            // be reached directly, it is taken off the stack and returned, and a later call goes
            // back to A.
            const INT Last = GoalCount(this) - 1;
            AActor* const RealGoal = GoalList[Last];
            if (Pawn->actorReachable(RealGoal, 0, 0))
            {
                GoalList[Last] = nullptr;
                PendingMover = nullptr;
                bPreparingMove = 0;
                return RealGoal;
            }
            const FSavedPreparation Saved(this);
            SearchAgain(this, RealGoal, Saved, BestPath);
        }
    }
    else
        for (AActor*& Goal : GoalList)
        {
            // A nested call adds its goal at the first empty entry, once. If the stack is full,
            // the goal is not added.
            if (Goal == RouteGoal)
                break;
            if (!Goal)
            {
                Goal = RouteGoal;
                break;
            }
        }
    for (AActor*& Chosen : GChosenPaths)
    {
        // A node chosen before ends the recursion. This includes one that a nested SetPath(0)
        // stored during the search above. An empty route ends here too when a slot is free, as
        // null equals null.
        if (Chosen == BestPath)
            return BestPath;
        if (!Chosen)
        {
            Chosen = BestPath;
            break;
        }
    }
    if (BestPath && IsProbeEnabled(BestPath, ENGINE_SpecialHandling))
        BestPath = HandleSpecial(BestPath);
    return BestPath;
}

AActor* AController::HandleSpecial(AActor* BestPath)
{
    if (!bCanDoSpecial || GoalList[3] || !Pawn)
        return BestPath;
    struct { APawn* Other; AActor* ReturnValue; } Parms = { Pawn, nullptr };
    BestPath->SendEvent(ENGINE_SpecialHandling, &Parms);
    AActor* const NewGoal = Parms.ReturnValue;
    if (!NewGoal || NewGoal == BestPath)
        return BestPath;
    const FSavedPreparation Saved(this);
    // Returning here leaves the preparation cleared: the pawn now goes to another goal than the
    // one it was prepared for.
    if (Pawn->actorReachable(NewGoal, 0, 0))
        return NewGoal;
    // If no route is found, the preparation is restored and BestPath is still the node that was
    // passed in.
    SearchAgain(this, NewGoal, Saved, BestPath);
    return BestPath;
}

/*-----------------------------------------------------------------------------
    Steering hooks.
-----------------------------------------------------------------------------*/

INT AController::WantsLedgeCheck()
{
    if (!Pawn)
        return 0;
    if (Pawn->bCanJump && MoveTarget && LatentOf(this) == LATENT_MoveToward)
    {
        // On the path's line no ledge is tested; a goal a jump can reach lets the pawn walk off.
        if (CurrentPath && CurrentPath->End == MoveTarget && CurrentPath->Start)
        {
            const FVector Start = CurrentPath->Start->Location;
            const FVector LineDir =
                Pawn->Location - (Start + CurrentPathDir * (CurrentPathDir | (Pawn->Location - Start)));
            if (LineDir.SizeSquared() < 0.5f * Pawn->CollisionRadius)
                return 0;
        }
        if (MoveTarget->Physics != PHYS_Falling)
        {
            // The upward speed needed to reach the target, asked for with up to twice JumpZ. An
            // answer below JumpZ means an ordinary jump is enough.
            const FVector NeededJump = Pawn->SuggestFallVelocity(MoveTarget->Location, Pawn->Location,
                                                                 Pawn->GroundSpeed, 0.f, 2.f * Pawn->JumpZ,
                                                                 Pawn->GroundSpeed);
            if (NeededJump.Z < Pawn->JumpZ)
                return 0;
        }
    }
    // With no exception above, a pawn that can fly needs no ledge test and any other does.
    return !Pawn->bCanFly;
}

// The pawn's push away from the fear spots whose cylinders it overlaps; spots it left are forgotten.
static FVector FearAdjustment(AController* C)
{
    APawn* const Pawn = C->Pawn;
    FVector FearAdjust(0.f, 0.f, 0.f);
    for (AAvoidMarker*& Spot : C->FearSpots)
    {
        if (!Spot)
            continue;
        const FVector Offset = Pawn->Location - Spot->Location;
        // A spot about to be deleted is dropped as well, so no pointer to it stays in the list.
        // Spot is a reference, and setting it to null empties the entry itself.
        if (Spot->bDeleteMe || Square(Offset.Z) > Square(Pawn->CollisionHeight + Spot->CollisionHeight)
            || Offset.SizeSquared2D() > Square(Pawn->CollisionRadius + Spot->CollisionRadius))
        {
            Spot = nullptr;
            continue;
        }
        // A spot of no radius would give an endless push: it pushes by its offset alone.
        const FLOAT Radius = Spot->CollisionRadius > 0.f ? Spot->CollisionRadius : 1.f;
        // An offset of 30 from a spot of radius 60 adds 0.5. The weights matter when several spots
        // overlap, as CheckFears scales the sum to length 1.
        FearAdjust += Offset / Radius;
    }
    return FearAdjust;
}

void AController::CheckFears()
{
    // A pawn at rest is not pushed, and the division by the acceleration's length below needs a
    // length above zero.
    if (!Pawn || Pawn->Acceleration.IsZero())
        return;
    FVector FearAdjust = FearAdjustment(this);
    if (FearAdjust.IsZero())
        return;
    const FLOAT Length = FearAdjust.Size();
    if (Length >= 1e-8f)
        FearAdjust /= Length;
    const FLOAT Speed = Pawn->Acceleration.Size();
    const FVector Dir = Pawn->Acceleration / Speed;
    const FLOAT Away = FearAdjust | Dir;
    // The pawn is already heading away, within about 45 degrees of the push.
    if (Away > 0.7f)
        return;
    // Heading nearly straight into the fear, the push would mostly cancel the motion, so a
    // sideways one replaces it. For a direction of (1, 0, 0) it is (0, -2, 0), and the pawn veers
    // to about (0.45, -0.89, 0).
    if (Away < -0.7f)
        FearAdjust = FVector(Dir.Y, -Dir.X, 0.f).SafeNormal() * 2.f;
    // The direction changes and the strength stays what it was.
    Pawn->Acceleration = (Dir + FearAdjust).SafeNormal() * Speed;
}

void AAIController::AirSteering(FLOAT DeltaTime)
{
    if (!Pawn)
        return;
    // Without a planned jump, or below skill 2, the stored impact velocity is cleared so that a
    // later jump does not steer by it.
    if (!bPlannedJump || Skill < 2.f)
    {
        Pawn->ImpactVelocity = FVector(0.f, 0.f, 0.f);
        return;
    }
    APhysicsVolume* const Volume = Pawn->PhysicsVolume;
    APhysicsVolume* const Defaults = Volume ? (APhysicsVolume*)Volume->GetClass()->GetDefaultObject() : nullptr;
    // Gravity is negative, so greater means weaker. With a default of -1000, a volume at -400 lies
    // above -900, and a pawn falling there keeps its acceleration.
    if (Pawn->Velocity.Z < 0.f && Volume && Defaults && Volume->Gravity.Z > 0.9f * Defaults->Gravity.Z)
        return;
    // Steers against the stored impact velocity, sideways only: the fall is left to gravity.
    Pawn->Acceleration = -Pawn->ImpactVelocity * Pawn->AccelRate;
    Pawn->Acceleration.Z = 0.f;
}

void AAIController::AdjustFromWall(FVector HitNormal, AActor* HitActor)
{
    const INT Latent = LatentOf(this);
    if (!bAdjustFromWalls || (Latent != LATENT_MoveTo && Latent != LATENT_MoveToward))
        return;
    if (Pawn && MoveTarget && HitActor && HitActor->bIsAMover && MoveTarget->HasAssociatedLevelGeometry(HitActor))
    {
        ANavigationPoint* const Nav = Cast<ANavigationPoint>(MoveTarget);
        UBOOL bPrepared = 0;
        // Script first gets the chance to prepare for the node's mover; if it declines or the node
        // is not special, NotifyHitMover is sent. Either way the pawn does not steer round a mover
        // that belongs to its goal.
        if (Nav && Nav->bSpecialMove)
            SuggestMovePreparation(Nav, Pawn, &bPrepared);
        if (!bPrepared)
        {
            struct { FVector HitNormal; AActor* Mover; } Parms = { HitNormal, HitActor };
            SendEvent(ENGINE_NotifyHitMover, &Parms);
        }
        return;
    }
    // A wall met during a detour, or one with no way round it, ends the attempt by spending the
    // move time. Only a first hit tries PickWallAdjust.
    if (bAdjusting)
        MoveTimer = -1.f;
    else if (Pawn)
    {
        Pawn->SerpentineDir = -Pawn->SerpentineDir;
        if (!Pawn->PickWallAdjust(HitNormal, HitActor))
            MoveTimer = -1.f;
    }
}

void AAIController::SetAdjustLocation(FVector NewLoc)
{
    // Takes effect in the next poll of MoveTo or MoveToward, and lasts until that poll reports the
    // point reached or the move is replaced.
    bAdjusting = 1;
    AdjustLoc = NewLoc;
}

INT AAIController::AcceptNearbyPath(AActor* Goal)
{
    if (Pawn && Pawn->IsA(AVehicle::StaticClass()))
        return 1;
    // Goals that move on their own need not stand near a node. A null goal is refused, except for
    // a vehicle, which accepts any.
    return Goal && (Goal->bIsAPawn || Goal->Physics == PHYS_Falling);
}

void RegisterControllerLatentPolls()
{
    // The casts bring the member pointers to the one type the table holds. A new latent command
    // needs its number and poll here as well.
    const FLatentPoll Polls[] = {
        { LATENT_MoveTo, static_cast<Native>(&AController::execPollMoveTo) },
        { LATENT_MoveToward, static_cast<Native>(&AController::execPollMoveToward) },
        { LATENT_FinishRotation, static_cast<Native>(&AController::execPollFinishRotation) },
        { LATENT_WaitToSeeEnemy, static_cast<Native>(&AAIController::execPollWaitToSeeEnemy) },
        { LATENT_WaitForLanding, static_cast<Native>(&AController::execPollWaitForLanding) },
    };
    RegisterLatentPolls(Polls, ARRAY_COUNT(Polls));
}
