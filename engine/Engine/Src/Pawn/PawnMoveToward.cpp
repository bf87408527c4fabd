/*=============================================================================
    PawnMoveToward.cpp: the pawn's side of its controller's moves. The move
    timer, the start of a move and its poll, which steers the pawn toward
    its destination with serpentine strafing along paths, corner smoothing
    at navigation points and braking near the end; the arrival test; and
    turning toward the controller's focus.
=============================================================================*/
#include "PawnPrivate.h"
#include "Primitive.h"
#include "EngineNames.h"
#include "PickupClasses.h"

// The locomotion's movement states that the moves test.
enum
{
    MOVESTATE_Still            = 0,
    MOVESTATE_StartMoving      = 2,
    // IsStopping takes the span from here to MOVESTATE_TweenForSetChange as one range, the unnamed
    // 7 included, so the order of these values matters as much as their equality.
    MOVESTATE_Stopping         = 6,
    MOVESTATE_StopForSetChange = 8,
    MOVESTATE_TweenForSetChange = 9,
    MOVESTATE_Last             = 10,
};

// The final-destination flag of a running move.
enum
{
    // The poll treats this value and MOVEFLAG_RealTimeFinal alike: at either one, arrival counts
    // only once the pawn stands still. MOVEFLAG_NotFinal lets the move end while the pawn is still
    // running.
    MOVEFLAG_Final         = 1,
    MOVEFLAG_NotFinal      = 2,
    MOVEFLAG_RealTimeFinal = 3,
};

// The trace flags of the arrival and end-of-move probes: movers, level geometry, world-geometry actors.
static constexpr DWORD MOVE_GeometryTrace = 0x86;

static FVector Flat(FVector V)
{
    V.Z = 0.f;
    return V;
}

static UBOOL IsStandingStill(APawn* Pawn)
{
    // With no current animation set (a negative index) the movement state is not consulted, so
    // this test and IsStopping both answer 0.
    return Pawn->m_iCurrentAnimSet >= 0 && Pawn->m_eMovementState == MOVESTATE_Still;
}

static UBOOL IsStopping(APawn* Pawn)
{
    return Pawn->m_iCurrentAnimSet >= 0 && Pawn->m_eMovementState >= MOVESTATE_Stopping
        && Pawn->m_eMovementState <= MOVESTATE_TweenForSetChange;
}

/*-----------------------------------------------------------------------------
    The move timer and the serpentine.
-----------------------------------------------------------------------------*/

// The gait's stretch of the move time: at least 2, the inverse of the
// gait's speed share when that is slower; a share of 0 stretches nothing.
static FLOAT GaitStretch(FLOAT Pct)
{
    return Pct > 0.f ? Max(2.f, 1.f / Pct) : 2.f;
}

// Gives the move its time limit: half a second plus the distance over 60% of the wanted speed,
// stretched by the gait. For 600 units at DesiredSpeed 1 and GroundSpeed 400 that is 0.5 + 2 * 600
// / 240 = 5.5 seconds. A WalkingPct of 0.25 raises the stretch to 4 and the time to 10.5.
void APawn::setMoveTimer(FVector MoveDir)
{
    if (!Controller)
        return;
    // Without a wanted speed the distance cannot be turned into a time, so the controller gets a
    // short fixed wait.
    if (DesiredSpeed == 0.f)
        Controller->MoveTimer = 0.5f;
    else
    {
        FLOAT Extra = 2.f;
        if (bIsCrouched)
            Extra = GaitStretch(CrouchedPct);
        else if (bIsWalking)
            Extra = GaitStretch(WalkingPct);
        const FLOAT Speed = Physics == PHYS_Flying ? AirSpeed : Physics == PHYS_Swimming ? WaterSpeed : GroundSpeed;
        // A pawn without speed has no time to gain by waiting.
        const FLOAT Rate = 0.6f * DesiredSpeed * Speed;
        Controller->MoveTimer = 0.5f + (Rate != 0.f ? Extra * MoveDir.Size() / Rate : 0.f);
    }
    // Waiting for a mover costs time that the distance does not show, so it is added on top.
    if (Controller->bPreparingMove && Controller->PendingMover)
        Controller->MoveTimer += 2.f;
}

// Switches strafing off: with a distance of 0, Serpentine leaves the direction alone while the
// long timer counts down.
void APawn::ClearSerpentine()
{
    SerpentineTime = 999.f;
    SerpentineDist = 0.f;
}

// Chooses the side, the width and the timing of the next strafing leg. Controller and its
// CurrentPath must be set; Serpentine, the caller here, runs only when they are.
void APawn::StartNewSerpentine(FVector Dir, FVector Start)
{
    // A quarter turn of the path direction in the ground plane, flipped when it points to the side
    // the pawn is already on, so that a new leg crosses the path line.
    FVector NewDir(Dir.Y, -Dir.X, Dir.Z);
    if ((NewDir | (Location - Start)) > 0.f)
        NewDir = -NewDir;
    SerpentineDir = NewDir;
    const FLOAT PathRadius = (FLOAT)Controller->CurrentPath->CollisionRadius;
    if (!Controller->bAdvancedTactics)
    {
        // Without advanced tactics the pawn picks one lane and keeps it: the long timer prevents a
        // new draw, the width is random up to the room left beside the pawn, and four times in ten
        // the side is flipped back.
        SerpentineTime = 9999.f;
        SerpentineDist = appFrand();
        if (appFrand() < 0.4f)
            SerpentineDir = -SerpentineDir;
        SerpentineDist *= Max(0.f, PathRadius - CollisionRadius);
    }
    else if (appFrand() < 0.2f)
        SerpentineTime = 0.1f + 0.4f * appFrand();
    else
    {
        SerpentineTime = 0.f;
        // The least share of the free width that a leg must use; narrow paths force all of it.
        // With a pawn radius of 40 and a path radius of 400 the share is 0.4, so the leg reaches
        // between 144 and 360 of the 360 free units.
        const FLOAT ForcedStrafe = PathRadius != 0.f ? Min(1.f, 4.f * CollisionRadius / PathRadius) : 1.f;
        SerpentineDist = (ForcedStrafe + (1.f - ForcedStrafe) * appFrand()) * (PathRadius - CollisionRadius);
    }
}

// Strafes across the current path: Direction is the unit direction toward
// Dest and is bent toward the chosen side.
static void Serpentine(APawn* Pawn, const FVector& Dest, FLOAT Distance, FVector& Direction)
{
    AController* const C = Pawn->Controller;
    const FVector Start = C->CurrentPath->Start ? C->CurrentPath->Start->Location : Pawn->Location;
    const FVector PathDir = C->CurrentPathDir;
    // The pawn's offset from the path line: its position less the projection of that position onto
    // the line through Start. Its length is compared with SerpentineDist, its sign along
    // SerpentineDir tells the side.
    const FVector LineDir = Pawn->Location - (Start + PathDir * (PathDir | (Pawn->Location - Start)));
    const UBOOL bOutOnSide = LineDir.SizeSquared() >= Square(Pawn->SerpentineDist)
                          && (LineDir | Pawn->SerpentineDir) > 0.f;
    if (Pawn->SerpentineTime > 0.f)
    {
        Pawn->SerpentineTime -= Pawn->AvgPhysicsTime;
        if (Pawn->SerpentineTime <= 0.f)
            Pawn->StartNewSerpentine(PathDir, Start);
        else if (Pawn->SerpentineDist > 0.f)
        {
            // Near the end the weaving stops, since a pawn still out to the side would have too
            // little distance left to come back to Dest.
            if (Distance < 2.f * Pawn->SerpentineDist)
                Pawn->ClearSerpentine();
            else if (bOutOnSide)
                Direction = ((Dest - Pawn->Location) + Pawn->SerpentineDir * Pawn->SerpentineDist).SafeNormal();
            else
                Direction = (Direction + Pawn->SerpentineDir * 0.2f).SafeNormal();
        }
    }
    // Not an else of the block above: a leg started there with a time of 0 is steered in the same
    // poll. Here the full side vector is added, which bends a perpendicular heading by 45 degrees,
    // against about 11 for the 0.2 share above.
    if (Pawn->SerpentineTime <= 0.f)
    {
        if (Distance < 2.f * Pawn->SerpentineDist)
            Pawn->ClearSerpentine();
        else if (LineDir.SizeSquared() >= Square(Pawn->SerpentineDist) && (LineDir | Pawn->SerpentineDir) > 0.f)
            Pawn->StartNewSerpentine(PathDir, Start);
        else
            Direction = (Direction + Pawn->SerpentineDir).SafeNormal();
    }
}

/*-----------------------------------------------------------------------------
    The move.
-----------------------------------------------------------------------------*/

void APawn::vUpdateCurrentMoveDestination(FVector& Dest)
{
    // Cleared before the early return, so the flag never outlasts the poll that set it. In the
    // states listed below the stored target stays frozen while the animation plays out.
    m_bMoveTargetJustChanged = 0;
    const BYTE State = m_eMovementState;
    if (State == MOVESTATE_StartMoving || State == MOVESTATE_Stopping || State == MOVESTATE_StopForSetChange
        || State > MOVESTATE_Last)
        return;
    if (Dest != m_CurrentMove_TargetPos)
    {
        // Taken from the new destination before the target is stored, so that the remembered
        // distance belongs to the target now in force. It is measured in the ground plane.
        m_fCurrentMove_PreviousDistanceToTargetForInstantStopping = Flat(Dest - Location).Size();
        m_bMoveTargetJustChanged = 1;
    }
    m_CurrentMove_TargetPos = Dest;
    if (m_iCurrentAnimSet >= 0)
    {
        // Sets that move only forward must face where they go; others may face the weapon's target
        // while moving elsewhere. With neither, the previous turning goal stays.
        // rotateToward_AnimDriven reads the result.
        if (CurrentAnimSetMovesFrontOnly())
            m_CurrentMove_RotateTowardGoal = Dest;
        else if (m_pCurrentMove_WeaponAmingActorForAnim)
            m_CurrentMove_RotateTowardGoal = m_pCurrentMove_WeaponAmingActorForAnim->Location;
    }
}

// Stores the parameters of a new move, then runs its first poll at once, so a result of 1 means
// that the move was over before it began.
INT APawn::moveToward_ExecCommand(const FVector& Dest, AActor* GoalActor, AActor* NextGoal, INT bFinalDestination)
{
    m_pCurrentMove_CurrentGoal = GoalActor;
    m_pCurrentMove_NextGoal = NextGoal;
    m_eCurrentMove_FinalFlag = bFinalDestination ? MOVEFLAG_Final : MOVEFLAG_NotFinal;
    m_eCurrentMove_StopMode = 0;
    m_bCurrentMove_AlignWithDestinationRotation = 0;

    ANavigationPoint* const GoalPoint = Cast<ANavigationPoint>(GoalActor);
    if (m_iCurrentAnimSet >= 0 && CurrentAnimSetMovesFrontOnly() && GoalPoint)
    {
        // Zeroed first, so that whatever SendSpecialStopping leaves alone reads as no special
        // stop.
        FSpecialStoppingParms Parms = {};
        SendSpecialStopping(this, GoalPoint, NextGoal, Parms);
        // A move the caller declared final stays so; the answer can only raise a move that is not
        // final to the real-time kind.
        if (m_eCurrentMove_FinalFlag != MOVEFLAG_Final)
            m_eCurrentMove_FinalFlag = Parms.bRealTimeFinalDestination ? MOVEFLAG_RealTimeFinal : MOVEFLAG_NotFinal;
        m_bCurrentMove_AlignWithDestinationRotation = Parms.bUseNavPointRotationToAlign ? 1 : 0;
        m_CurrentMove_DestinationRotation =
            Parms.bUseNavPointRotationToAlign ? GoalPoint->Rotation : FRotator(0, 0, 0);
        // Stopping crouched wins when both options are set.
        m_eCurrentMove_StopMode = Parms.bStopCrouched ? 1 : Parms.bJumpOverSpecialStop ? 2 : 0;
    }
    m_bUseARmsFakeCorrectionForLookat = 0;
    return moveToward_Poll(Dest, GoalActor, NextGoal);
}

// Arrival at a navigation point makes it the pawn's anchor.
static void AnchorAt(APawn* Pawn, AActor* GoalActor)
{
    if (ANavigationPoint* const Point = Cast<ANavigationPoint>(GoalActor))
        Pawn->SetAnchor(Point);
}

// Air control toward the destination while falling in weak gravity.
static void SteerFalling(APawn* Pawn, const FVector& Direction, FLOAT ZDiff, AActor* GoalActor)
{
    APhysicsVolume* const Volume = Pawn->PhysicsVolume;
    // Gravity points down and is negative, so greater means weaker: with a default of -1000,
    // steering happens only in volumes above -900. A rising pawn is not steered either.
    if (!(Pawn->Velocity.Z < 0.f) || !Volume || !(Volume->Gravity.Z > 0.9f * DefaultsOf(Volume)->Gravity.Z))
        return;
    if (ZDiff > 0.f)
    {
        // More than 128 units below the destination the jump is given up: the timer is made to
        // expire and the controller is told.
        if (ZDiff > 128.f)
        {
            Pawn->Controller->MoveTimer = -1.f;
            Pawn->Controller->SendEvent(ENGINE_NotifyMissedJump);
        }
        return;
    }
    if (Pawn->Velocity.X == 0.f && Pawn->Velocity.Y == 0.f)
    {
        Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        return;
    }
    const FVector Flat2D = Flat(Direction);
    const FLOAT Dist2D = Flat2D.Size();
    Pawn->Acceleration = Flat2D.SafeNormal() * Pawn->AccelRate;
    const FLOAT Limit = GoalActor ? Min(GoalActor->CollisionRadius, 1.5f * Pawn->CollisionRadius)
                                  : 1.5f * Pawn->CollisionRadius;
    // Above the target, sideways motion is stopped outright so that the pawn drops straight onto
    // it rather than sailing past.
    if (Dist2D < Limit)
    {
        Pawn->Velocity.X = 0.f;
        Pawn->Velocity.Y = 0.f;
        Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
    }
    else if ((Pawn->Velocity | Flat2D) < 0.f)
    {
        // Moving away from the destination, the pawn keeps at most a fifth of its horizontal speed
        // per poll: 0.15 of it at a step of 0.05 seconds, nothing from 0.2 seconds on.
        const FLOAT Keep = Max(0.f, 0.2f - Pawn->AvgPhysicsTime);
        Pawn->Velocity.X *= Keep;
        Pawn->Velocity.Y *= Keep;
    }
}

// One step of a running move: returns 1 when the move is over and 0 while it goes on, steering
// through Acceleration and DesiredSpeed. The order counts: falling and ladders leave early,
// arrival is tested before steering, and braking comes last.
INT APawn::moveToward_Poll(const FVector& InDest, AActor* GoalActor, AActor* NextGoal)
{
    FVector Dest = InDest;
    vUpdateCurrentMoveDestination(Dest);
    if (!Controller)
        return 0;
    // A detour heads for a bare point, so the goal actor's tolerances must not decide its arrival.
    if (Controller->bAdjusting)
        GoalActor = nullptr;
    m_bMoveRequested = 1;

    FVector Direction = Dest - Location;
    // Saved before Direction is flattened for walking, because the later height tests still need
    // it. For the same reason ReachedDestination is given Dest - Location anew.
    const FLOAT ZDiff = Direction.Z;
    if (Physics == PHYS_Walking)
        Direction.Z = 0.f;
    else if (Physics == PHYS_Falling)
    {
        SteerFalling(this, Direction, ZDiff, GoalActor);
        return 0;
    }
    else if (Physics == PHYS_Ladder && OnLadder)
    {
        if (ReachedDestination(Dest - Location, GoalActor))
        {
            Acceleration = FVector(0.f, 0.f, 0.f);
            AnchorAt(this, GoalActor);
            return 1;
        }
        Acceleration = Direction.SafeNormal();
        // When the goal lies lower and outside the ladder's volume while the heading still leans
        // along the climbing and looking directions, the pawn lets go and falls.
        if (GoalActor && GoalActor->PhysicsVolume != (APhysicsVolume*)OnLadder
            && (Acceleration | (OnLadder->ClimbDir + OnLadder->LookDir)) > 0.f && GoalActor->Location.Z < Location.Z)
            setPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
        Acceleration *= LadderSpeed;
        return 0;
    }

    if (APickup* const Pickup = Cast<APickup>(Controller->MoveTarget))
        if (Abs(Location.Z - Pickup->Location.Z) < CollisionHeight
            && Flat(Location - Pickup->Location).SizeSquared() < Square(CollisionRadius))
            Pickup->SendEvent(NAME_Touch, this);

    FLOAT Distance = Direction.Size();
    // A glider cannot move sideways: it is steered by turning its nose, so the poll uses the
    // stored direction vector and skips the velocity correction.
    const UBOOL bGlider = !bCanStrafe && (Physics == PHYS_Flying || Physics == PHYS_Swimming);

    if (ReachedDestination(Dest - Location, GoalActor))
    {
        const UBOOL bFinal = m_eCurrentMove_FinalFlag == MOVEFLAG_Final || m_eCurrentMove_FinalFlag == MOVEFLAG_RealTimeFinal;
        // On a final move, being in place is not enough: the poll keeps answering 0, with
        // m_bMoveRequested still set, until the locomotion has come to rest.
        if (bFinal && !IsStandingStill(this))
            return 0;
        m_bMoveRequested = 0;
        AnchorAt(this, GoalActor);
        return 1;
    }
    // Horizontally on the spot, yet refused by the arrival test, which leaves a height mismatch. A
    // bare point is accepted anyway. A goal actor ends the move only when it is far overhead,
    // above 150 units for a CollisionHeight of 80, and geometry blocks the line to it.
    if (Physics == PHYS_Walking && Distance < CollisionRadius)
    {
        if (!GoalActor)
            return 1;
        FCheckResult Hit(1.f);
        if (ZDiff > CollisionHeight + 70.f && !XLevel->SingleLineCheck(Hit, this, Dest, Location, MOVE_GeometryTrace))
            return 1;
    }

    if (bGlider)
        Direction = m_CurrentMove_DirectionVector;
    else if (Distance > 0.f)
    {
        Direction /= Distance;
        if (Controller->CurrentPath && SmoothPath == 1)
            Serpentine(this, Dest, Distance, Direction);
    }

    ANavigationPoint* const GoalPoint = Cast<ANavigationPoint>(GoalActor);
    const FLOAT TestDistance = GoalActor ? GoalActor->CollisionRadius + CollisionRadius : 0.f;
    if (GoalPoint && SmoothPath == 2 && NextGoal && Distance < TestDistance)
    {
        UBOOL bFinished = 0;
        FVector NextDirection = Flat(NextGoal->Location - Dest).SafeNormal();
        // A cosine of -0.34 is a turn of about 110 degrees. Sharper corners are not cut; the pawn
        // runs on to the point itself.
        if ((Direction | NextDirection) > -0.34f)
        {
            const FVector NextLocation = Dest + NextDirection * TestDistance;
            NextDirection = Flat(NextLocation - Location).SafeNormal();
            if (Distance < GoalPoint->CollisionRadius)
            {
                // Inside the point's own radius the leg counts as done and the pawn already heads
                // for the next one, unless a stop is being played, which must finish first.
                bFinished = !IsStopping(this);
                Acceleration = NextDirection * AccelRate;
            }
            else
            {
                const FLOAT Window = CollisionRadius;
                const FLOAT Over = Distance - GoalPoint->CollisionRadius;
                const FLOAT Share = Window != 0.f ? Over / Window : 1.f;
                Acceleration = (Direction * (1.f - Share) + NextDirection * Share).SafeNormal() * AccelRate;
            }
        }
        else
            Acceleration = Direction * AccelRate;
        // The view turns to the next goal ahead of the corner, but a pawn watching its enemy keeps
        // its eyes there.
        if (!(Controller->Enemy && Controller->Focus == Controller->Enemy))
            Controller->Focus = NextGoal;
        if (bFinished)
            return 1;
    }
    else
        Acceleration = Direction * AccelRate;

    // Chasing a pawn ends within striking distance: with both radii 40 and a MeleeRange of 50,
    // below 120 units. Returning here also skips the braking, so a pursuer does not slow down.
    if (!Controller->bAdjusting && Controller->MoveTarget && Controller->MoveTarget->bIsAPawn)
        return Distance < CollisionRadius + Controller->MoveTarget->CollisionRadius + 0.8f * MeleeRange
            && !IsStopping(this);

    const FLOAT Speed = Velocity.Size();
    if (!bGlider && Speed > 100.f)
    {
        const FVector VelDir = Velocity / Speed;
        // Removes velocity that does not point at the destination, which would otherwise make the
        // pawn orbit it. Aligned motion gives 0; at 400 units per second and a right angle the
        // factor is 0.2 * 1 * 400 = 80.
        Acceleration -= (VelDir - Direction) * (0.2f * (1.f - (Direction | VelDir)) * Speed);
    }
    // Fewer than 1.4 average steps remain: at 600 units per second and 0.05 seconds that is 42
    // units. bReducedSpeed makes the cut to 0.51 happen once, while the cap of 200 / Speed is
    // applied on each such poll.
    if (Distance < 1.4f * AvgPhysicsTime * Speed)
    {
        if (!bReducedSpeed)
        {
            bReducedSpeed = 1;
            DesiredSpeed *= 0.51f;
        }
        if (Speed > 0.f)
            DesiredSpeed = Min(DesiredSpeed, 200.f / Speed);
        if (bGlider)
            return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    Arrival.
-----------------------------------------------------------------------------*/

// Whether two cylinders overlap.
static UBOOL CylindersMeet(AActor* A, AActor* B)
{
    return Abs(A->Location.Z - B->Location.Z) < A->CollisionHeight + B->CollisionHeight
        && Flat(A->Location - B->Location).Size() < A->CollisionRadius + B->CollisionRadius;
}

// Dir is the destination less the pawn's location. Tolerances start from the pawn's size, are
// widened by the kind of goal and the physics, and are then tested sideways and in height, with a
// last chance on slopes.
INT APawn::ReachedDestination(FVector Dir, AActor* GoalActor)
{
    const FLOAT FullHeight = DefaultsOf(this)->CollisionHeight;
    FLOAT Threshold = CollisionRadius;
    FLOAT DownThreshold = CollisionHeight;
    // A crouched pawn's centre sits lower, so it gets more room upward: with a full height of 80
    // and a current one of 50 the limits are 50 down and 110 up.
    FLOAT UpThreshold = 2.f * FullHeight - CollisionHeight;

    if (GoalActor)
    {
        // A goal that collides without blocking can be entered, so the pawn must touch it or
        // overlap its shape or cylinder. Passing this only avoids refusal; the tests below still
        // decide.
        if (bCollideActors && GoalActor->bCollideActors && !GoalActor->bBlockActors
            && Touching.FindItemIndex(GoalActor) == INDEX_NONE)
        {
            FCheckResult Hit(1.f);
            UPrimitive* const Primitive = GoalActor->GetPrimitive();
            const UBOOL bOverlap =
                Primitive && !Primitive->PointCheck(Hit, GoalActor, Location, GetCollisionExtent(), 0);
            if (!bOverlap)
            {
                if (Abs(GoalActor->Location.Z - Location.Z) > GoalActor->CollisionHeight + CollisionHeight)
                    return 0;
                if (Flat(GoalActor->Location - Location).Size() > GoalActor->CollisionRadius + CollisionRadius)
                    return 0;
            }
        }
        // The goal's own verdict comes first and can accept at once; NoReachDistance then rules
        // out acceptance by mere nearness.
        if (GoalActor->ReachedBy(this, Location))
            return 1;
        if (GoalActor->NoReachDistance())
            return 0;
        if (Controller && !Controller->bAdjusting)
        {
            if (GoalActor->IsA(ANavigationPoint::StaticClass()))
            {
                if (AActor* const V = GetVehicleBase())
                    if (Abs(V->Location.Z - GoalActor->Location.Z) < V->CollisionHeight
                        && Flat(V->Location - GoalActor->Location).SizeSquared() < 1.21f * Square(V->CollisionRadius))
                        return 1;
                UpThreshold = Max(UpThreshold, 2.f + GoalActor->CollisionHeight - CollisionHeight + 35.f);
                DownThreshold = Max(DownThreshold, 2.f + CollisionHeight - GoalActor->CollisionHeight + 35.f);
                Threshold = CollisionRadius + NavigationPointRange;

                // A reference into the controller, so clearing it below makes the controller
                // forget a vehicle that is deleted, is this pawn, or no longer covers the goal.
                AVehicle*& Blocking = Controller->LastBlockingVehicle;
                if (Blocking && (Blocking->bDeleteMe || Blocking == (AActor*)this || !CylindersMeet(Blocking, GoalActor)))
                    Blocking = nullptr;
                if (Blocking
                    && Abs(Location.Z - GoalActor->Location.Z) < DownThreshold + 1.4f * Blocking->CollisionHeight
                    && Flat(Location - GoalActor->Location).Size() < Threshold + 1.4f * Blocking->CollisionRadius)
                {
                    if (UPrimitive* const Primitive = Blocking->GetPrimitive())
                    {
                        FCheckResult Hit(1.f);
                        // LineCheck returns 0 on a hit: the vehicle stands between the pawn and
                        // the point it covers, so being next to it counts as arrival.
                        if (!Primitive->LineCheck(Hit, Blocking, GoalActor->Location, Location, GetCollisionExtent(), 0, 0))
                            return 1;
                    }
                    else
                        Blocking = nullptr;
                }
            }
            else if (GoalActor->bIsAPawn)
            {
                UpThreshold = Max(UpThreshold, GoalActor->CollisionHeight);
                if (Physics == PHYS_Falling)
                    UpThreshold += 128.f;
                DownThreshold = Max(DownThreshold, GoalActor->CollisionHeight);
                AVehicle* const Vehicle = Cast<AVehicle>(GoalActor);
                if (Vehicle && Vehicle != (AActor*)Controller->Enemy)
                    Threshold = Vehicle->EntryRadius - DestinationOffset;
                else
                    Threshold = CollisionRadius + Min(1.5f * CollisionRadius, MeleeRange) + GoalActor->CollisionRadius;
            }
            else
            {
                UpThreshold += GoalActor->CollisionHeight;
                DownThreshold += GoalActor->CollisionHeight;
                // A blocking goal keeps the centres apart by both radii, so the pawn's own radius
                // alone could never be met.
                if (GoalActor->bBlockActors)
                    Threshold = CollisionRadius + GoalActor->CollisionRadius;
            }
            Threshold += DestinationOffset;
        }
    }

    // Negative when the pawn is moving away from the destination, as after flying past it. The
    // doubled tolerances below then accept the near miss, so that the pawn does not circle back.
    const FLOAT Away = Velocity | Dir;
    if (Controller && Controller->bAdjusting && Physics == PHYS_Flying && MinFlySpeed > 0.f && Away < 0.f)
    {
        UpThreshold = 2.f * Max(UpThreshold, 95.f);
        DownThreshold = 2.f * Max(DownThreshold, 95.f);
        Threshold = 2.f * Max(Threshold, 35.f);
    }
    if (!bCanStrafe && (Physics == PHYS_Flying || Physics == PHYS_Swimming) && Away < 0.f)
    {
        UpThreshold = 2.f * Max(UpThreshold, 95.f);
        DownThreshold = 2.f * Max(DownThreshold, 95.f);
        Threshold = 2.f * Max(Threshold, 35.f);
    }
    else if (Physics == PHYS_RigidBody)
    {
        UpThreshold = Max(UpThreshold, GoalActor ? GoalActor->CollisionHeight : CollisionHeight);
        DownThreshold = Max(3.f * CollisionHeight, DownThreshold);
    }

    const FLOAT ZDiff = Dir.Z;
    Dir.Z = 0.f;
    if (Dir.SizeSquared() > Square(Threshold))
        return 0;
    if ((ZDiff > 0.f && ZDiff <= UpThreshold) || (ZDiff <= 0.f && Abs(ZDiff) <= DownThreshold))
        return 1;
    // With an upward limit of 80, a destination 100 above goes on to the slope test and one 170
    // above is refused.
    if (ZDiff > 0.f ? ZDiff > 2.f * UpThreshold : Abs(ZDiff) > 2.f * DownThreshold)
        return 0;

    // Between one and two tolerances: a slope may still bring the pawn there.
    FCheckResult Hit(1.f);
    // Probes six units down with the pawn's full extent to find the floor it stands on; no hit
    // leaves NormalZ at 0, which fails the range below.
    XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 6.f), Location, MOVE_GeometryTrace,
                            GetCollisionExtent());
    const FLOAT NormalZ = Hit.Time < 1.f ? Hit.Normal.Z : 0.f;
    // These normals span slopes of roughly 18 to 46 degrees. Flatter floors cannot explain the
    // height difference.
    if (!(NormalZ >= (FLOAT)0.7 && NormalZ < (FLOAT)0.95))
        return 0;
    // The tangent of the slope angle, got from the cosine: a normal of 0.8 gives 0.75, three units
    // of height for four of distance.
    const FLOAT Slope = (FLOAT)appSqrt(1.f / Square(NormalZ) - 1.f);
    if (ZDiff < 0.f && -ZDiff < FullHeight + CollisionRadius * Slope)
        return 1;
    // For an uphill destination a wider cylinder rests higher on the slope than the pawn's. With
    // radii 80 and 40, a height of 80 and a slope of 0.75 the limit is 80 + 55 * 0.75 = 121.25.
    // Without a goal actor the default navigation point's radius stands in.
    FLOAT AdjRad = 0.f;
    if (GoalActor)
        AdjRad = GoalActor->CollisionRadius;
    else if (UObject* const PointDefaults = ANavigationPoint::StaticClass()->GetDefaultObject())
        AdjRad = ((ANavigationPoint*)PointDefaults)->CollisionRadius;
    return CollisionRadius < AdjRad && ZDiff < FullHeight + (15.f + AdjRad - CollisionRadius) * Slope;
}

// The script entry to the arrival test. Parameters must be read in their declared order and closed
// by P_FINISH before the call.
void APawn::execReachedDestination(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Dir);
    P_GET_OBJECT(AActor, GoalActor);
    P_FINISH;
    *(DWORD*)Result = ReachedDestination(Dir, GoalActor);
}

/*-----------------------------------------------------------------------------
    Turning toward the focus.
-----------------------------------------------------------------------------*/

void APawn::rotateToward(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint)
{
    if (m_bUseAnimDrivenPhysic)
        rotateToward_AnimDriven(DeltaTime, Focus, FocalPoint);
    else
        rotateToward_StandAlone(DeltaTime, Focus, FocalPoint);
}

// The end of both turns: DesiredRotation along Direction, the pitch kept
// out of the forbidden band, and level while walking.
static void FaceDirection(APawn* Pawn, const FVector& Direction)
{
    FRotator Desired = Direction.Rotation();
    Desired.Pitch = Reduce16(Desired.Pitch);
    Desired.Yaw = Reduce16(Desired.Yaw);
    // Reduced pitches run from 0 to 65535, so downward angles are large numbers and the forbidden
    // band lies in the middle. With limits of 18000 and 49000, a pitch of 30000 is 12000 from the
    // first and 19000 from the second, and becomes 18000.
    if (Desired.Pitch > Pawn->PitchUpLimit && Desired.Pitch < Pawn->PitchDownLimit)
        Desired.Pitch = Desired.Pitch - Pawn->PitchUpLimit < Pawn->PitchDownLimit - Desired.Pitch ? Pawn->PitchUpLimit
                                                                                                  : Pawn->PitchDownLimit;
    // The high byte of the pitch, taken before walking levels the body, so the view keeps the up
    // or down aim.
    Pawn->ViewPitch = (Desired.Pitch >> 8) & 255;
    if (Pawn->Physics == PHYS_Walking
        && !(Pawn->Controller && Pawn->Controller->MoveTarget && Pawn->Controller->MoveTarget->bIsAPawn))
        Desired.Pitch = 0;
    Pawn->DesiredRotation = Desired;
}

void APawn::rotateToward_StandAlone(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint)
{
    if (m_bIgnoreRotateToward)
        return;
    const UBOOL bGlider = !bCanStrafe && (Physics == PHYS_Flying || Physics == PHYS_Swimming || bFlyingKarma);
    // Thrust follows the nose and replaces the poll's acceleration, so for a glider turning is
    // steering.
    if (bGlider)
        Acceleration = Rotation.Vector() * AccelRate;

    if (Focus)
    {
        ANavigationPoint* const Point = Cast<ANavigationPoint>(Focus);
        if (Point && Controller && Controller->MoveTarget == Focus && Controller->CurrentPath && !Velocity.IsZero())
        {
            if (bGlider)
                FocalPoint = Controller->bAdjusting ? Controller->AdjustLoc : Point->Location;
            else if (ANavigationPoint* const PathStart = Controller->CurrentPath->Start)
                FocalPoint = Location + (Point->Location - PathStart->Location);
            else
                FocalPoint = Point->Location;
        }
        else
        {
            FocalPoint = Focus->Location;
            if (Controller && Controller->FocusLead != 0.f)
                FocalPoint += Focus->Velocity * (Controller->FocusLead * (Focus->Location - Location).Size());
        }
    }
    FVector Direction = FocalPoint - Location;
    AActor* const MoveTarget = Controller ? Controller->MoveTarget : nullptr;
    if ((Physics == PHYS_Flying || bFlyingKarma) && MinFlySpeed > 0.f && MoveTarget && MoveTarget != Focus)
    {
        const FVector ToTarget = MoveTarget->Location - Location;
        const FLOAT TargetDist = ToTarget.Size();
        if (TargetDist < 800.f && TargetDist > 0.f)
        {
            Direction /= TargetDist;
            const FVector MoveDir = ToTarget.SafeNormal();
            if ((Direction | MoveDir) < 0.9f)
                Direction = MoveDir;
        }
    }
    FaceDirection(this, Direction.SafeNormal());
}

void APawn::rotateToward_AnimDriven(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint)
{
    // Spreads a yaw correction over the root motion, and comes before the ignore test so that it
    // runs even when ordinary turning is off. A slope of 8192 over 0.05 seconds adds 409 units; a
    // duration of -1 marks the end.
    if (m_fYawAddedToAlignActorDuringRootMotion_Duration > 0.f)
    {
        m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer += DeltaTime;
        Rotation.Yaw = Reduce16(WrapAdd(Rotation.Yaw, appTrunc(m_fYawAddedToAlignActorDuringRootMotion_Slope * DeltaTime)));
        if (m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer > m_fYawAddedToAlignActorDuringRootMotion_Duration)
            m_fYawAddedToAlignActorDuringRootMotion_Duration = -1.f;
        Rotation.Pitch = 0;
        Rotation.Roll = 0;
    }
    if (m_bIgnoreRotateToward)
        return;
    // Otherwise the goal set by vUpdateCurrentMoveDestination is used and the focal arguments have
    // no effect.
    if (m_bUseExternalFocalPoint)
        m_CurrentMove_RotateTowardGoal = FocalPoint;
    FVector Direction = Flat(m_CurrentMove_RotateTowardGoal - Location);
    const FLOAT Dist = Direction.SizeSquared() < 1e-8f ? 0.f : Direction.Size();
    Direction = Direction.SafeNormal();
    // Close to the goal, aim past it along the current facing so that the
    // pawn does not spin about it.
    if (Dist < 250.f)
        Direction = Flat(m_CurrentMove_RotateTowardGoal + Rotation.Vector() * 250.f - Location).SafeNormal();
    FaceDirection(this, Direction);
}

UBOOL APawn::ReachedDesiredRotation()
{
    if (m_eMovementState != MOVESTATE_Still || m_bStartFootTurning)
        return 0;
    // Yaw wraps at 65536, so a nearly full turn is also close: 65000 against 500 differs by 64500,
    // in truth 1036. The tolerance of 2000 units is about 11 degrees. It relies on
    // DesiredRotation.Yaw being reduced already, as FaceDirection leaves it.
    const INT Delta = Abs(DesiredRotation.Yaw - Reduce16(Rotation.Yaw));
    return Delta < 2000 || Delta > 63535;
}
