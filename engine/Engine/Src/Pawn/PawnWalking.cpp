/*=============================================================================
    PawnWalking.cpp: walking on a floor. The pawn walks in sub-steps of at
    most 0.05 seconds, steps up over obstacles, slides along walls and down
    slopes too steep to walk, snaps onto the floor below, and at a ledge
    stops or starts to fall. Plain actors walk in one move.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"

// Moves pawns and plain actors across a floor and decides when walking ends in a fall, a swim or a
// stop. The pawn's physWalking gets its speed from calcVelocity, then in each sub-step may let
// CheckForLedges alter the move, tries it, and passes a blocked one to stepUp, which climbs or
// slides and reports walls through processHitWall. A floor check then settles the height and the
// base. Moves and script events can change Physics or the Controller midway, so both are read
// again afterwards, and unused time goes to the next mode along with the iteration count.
static constexpr FLOAT WALK_MaxSubStep = 0.05f;
static constexpr FLOAT WALK_BrakingStep = 0.03f;
// A normal with a smaller Z than this belongs to a face within about 5 degrees of vertical.
static constexpr FLOAT WALK_WallNormalZ = 0.08f;

static UBOOL IsWalkingMode(BYTE Mode)
{
    return Mode == PHYS_Walking || Mode == PHYS_RootMotionWalking;
}

static FLOAT GroundFrictionOf(AActor* Actor)
{
    return Actor->PhysicsVolume ? Actor->PhysicsVolume->GroundFriction : 0.f;
}

static FVector GravityOf(AActor* Actor)
{
    return Actor->PhysicsVolume ? Actor->PhysicsVolume->Gravity : FVector(0.f, 0.f, 0.f);
}

/*-----------------------------------------------------------------------------
    Velocity.
-----------------------------------------------------------------------------*/

void APawn::calcVelocity(FVector AccelDir, FLOAT DeltaTime, FLOAT MaxSpeed, FLOAT Friction, INT bFluid,
                         INT bBraking, INT bBuoyant)
{
    // Crouching wins over walking when both are set, here and in the speed cap below.
    const UBOOL bWalkingPawn = bIsWalking || bIsCrouched;
    const FVector OldVelocity = Velocity;

    if (bBraking && Acceleration.IsZero())
    {
        // Braking in short pieces, so that friction never reverses the pawn.
        FVector Sum(0.f, 0.f, 0.f);
        FLOAT Remaining = DeltaTime;
        while (Remaining > WALK_BrakingStep)
        {
            // With friction 8 a full piece keeps 0.52 of the velocity, while a single 0.1 second
            // step would have a factor of -0.6 and turn the pawn round.
            Velocity = Velocity - Velocity * (2.f * WALK_BrakingStep * Friction);
            // Pieces that would point backwards add nothing to the distance.
            if ((Velocity | OldVelocity) > 0.f)
                Sum += Velocity * (WALK_BrakingStep / DeltaTime);
            Remaining -= WALK_BrakingStep;
        }
        Velocity = Velocity - Velocity * (2.f * Remaining * Friction);
        if ((Velocity | OldVelocity) > 0.f)
            Sum += Velocity * (Remaining / DeltaTime);
        // The time-weighted mean of the pieces, so that moving at it for DeltaTime covers the same
        // distance as the pieces would.
        Velocity = Sum;
        // Below 10 units a second the pawn stops dead instead of creeping.
        if ((OldVelocity | Velocity) < 0.f || Velocity.SizeSquared() < 100.f)
            Velocity = FVector(0.f, 0.f, 0.f);
    }
    else
    {
        const FLOAT Speed = Velocity.Size();
        const FLOAT Pct = bWalkingPawn ? (bIsCrouched ? CrouchedPct : WalkingPct) : 1.f;
        if (Acceleration.SizeSquared() > Square(AccelRate * Pct))
            Acceleration = AccelDir * (AccelRate * Pct);
        // Friction bends the velocity toward AccelDir without aiming for a lower speed: (100, 0)
        // steered to (0, 1) with friction 8 over 0.05 seconds becomes (60, 40). A zero AccelDir
        // makes it plain drag.
        Velocity = Velocity - (Velocity - AccelDir * Speed) * (DeltaTime * Friction);
    }

    Velocity = Velocity * (1.f - DeltaTime * Friction * (FLOAT)bFluid) + Acceleration * DeltaTime;
    if (!IsHumanControlled())
        MaxSpeed *= DesiredSpeed;
    // Gravity acts in proportion to the missing buoyancy: none when Buoyancy equals Mass, half
    // when it is half of Mass.
    if (bBuoyant && Mass != 0.f)
        Velocity += GravityOf(this) * (DeltaTime * (1.f - Buoyancy / Mass));

    struct { FLOAT DeltaTime; FVector OldVelocity; } Parms = { DeltaTime, OldVelocity };
    // Sent before the cap, so a speed set by script is still held to MaxSpeed.
    SendEvent(NAME_ModifyVelocity, &Parms);

    if (bWalkingPawn)
        MaxSpeed *= bIsCrouched ? CrouchedPct : WalkingPct;
    if (Velocity.SizeSquared() > Square(MaxSpeed))
        Velocity = Velocity.SafeNormal() * MaxSpeed;
}

/*-----------------------------------------------------------------------------
    Ledges.
-----------------------------------------------------------------------------*/

static UBOOL FindsFloor(AActor* Actor, const FVector& From, const FVector& To, DWORD Flags, FVector Extent,
                        FCheckResult& Hit)
{
    Hit = FCheckResult(1.f);
    Actor->XLevel->SingleLineCheck(Hit, Actor, To, From, Flags, Extent);
    return Hit.Time < 1.f && IsWalkableNormal(Hit.Normal);
}

static UBOOL IsClear(AActor* Actor, const FVector& From, const FVector& To, DWORD Flags, FVector Extent)
{
    FCheckResult Hit(1.f);
    Actor->XLevel->SingleLineCheck(Hit, Actor, To, From, Flags, Extent);
    return Hit.Time >= 1.f;
}

// Returns the move to make: Delta itself, a sidestep of equal length, or zero to stop.
// bCheckedFall and bMustJump belong to the caller and last for its whole tick, so MayFall is not
// asked again in every sub-step.
FVector APawn::CheckForLedges(FVector AccelDir, FVector Delta, FVector GravDir, INT& bCheckedFall, INT& bMustJump)
{
    const FVector Extent = GetCollisionExtent();
    const FVector Zero(0.f, 0.f, 0.f);
    if (!Base)
    {
        // Without a base and with nothing within 4 units below, the pawn is already in the air, so
        // there is no ledge to look for.
        if (IsClear(this, Location, Location + FVector(0.f, 0.f, -4.f), MOVE_LedgeTrace, Extent))
        {
            if (Physics != PHYS_RootMotionWalking)
                bMustJump = 1;
            return Delta;
        }
    }

    const FLOAT DeltaSize = Delta.Size();
    // Looks one radius past the end of the move, so the edge is noticed before the centre reaches
    // it.
    FVector Destn = Location + Delta + AccelDir * CollisionRadius;
    if (!IsClear(this, Location, Destn, MOVE_LedgeTrace, Zero))
        return Delta;

    // For height 78, radius 34 and a move of 10 the line goes 126 down from the pawn's centre
    // height.
    const FLOAT TestDown = 4.f + CollisionHeight + Max(ACTOR_StepHeight, CollisionRadius + DeltaSize);
    FCheckResult Hit;
    Hit = FCheckResult(1.f);
    XLevel->SingleLineCheck(Hit, this, Destn + GravDir * TestDown, Destn, MOVE_FloorTrace, Zero);
    // Pawns that don't avoid ledges are tested at the end of the move only, so they may come
    // closer to the edge.
    if (!bAvoidLedges)
        Destn = Location + Delta;
    if (Hit.Time < 1.f && IsWalkableNormal(Hit.Normal))
    {
        const FLOAT NZ = Hit.Normal.Z;
        // The drop a slope of this normal explains over the distance, at most one step height.
        // With the numbers above and NZ 0.8 it is 33, so a floor down to 115 below the centre
        // counts as the same slope.
        const FLOAT Reach = 4.f + CollisionHeight
                          + Min(ACTOR_StepHeight, (CollisionRadius + DeltaSize) * (FLOAT)appSqrt(1.f - NZ * NZ) / NZ);
        if (TestDown * Hit.Time <= Reach)
            return Delta;
    }

    // Perhaps a ledge: a wall ahead or a floor just past the edge says not.
    if (!IsClear(this, Location, Destn, MOVE_LedgeTrace, Extent))
        return Delta;
    // The full cylinder may still rest on the edge where the thin line missed, or find a floor one
    // step lower.
    if (FindsFloor(this, Destn, Destn + GravDir * 39.f, MOVE_LedgeTrace, Extent, Hit))
        return Delta;

    if (Controller && Controller->StopAtLedge())
        return Zero;

    // Tries a point to each side of the destination and heads for the first that is reachable and
    // has a floor, at the original move length.
    const FVector Dir = (Destn - Location).SafeNormal();
    const FVector SideDir(Dir.Y, -Dir.X, 0.f);
    for (FLOAT Side : { 1.f, -1.f })
    {
        const FVector Try = Destn + SideDir * (Side * DeltaSize);
        if (IsClear(this, Destn, Try, MOVE_LedgeTrace, Extent)
            && FindsFloor(this, Try, Try + GravDir * 39.f, MOVE_LedgeTrace, Extent, Hit))
            return (Try - Location).SafeNormal() * DeltaSize;
    }

    if (!bCheckedFall && Controller && IsProbeEnabled(Controller, NAME_MayFall))
    {
        bCheckedFall = 1;
        Controller->SendEvent(NAME_MayFall);
        // Read after the event, so script can refuse the fall by clearing bCanJump.
        bMustJump = bCanJump;
    }
    return Delta;
}

/*-----------------------------------------------------------------------------
    Walls and steps.
-----------------------------------------------------------------------------*/

void AActor::TwoWallAdjust(FVector& DesiredDir, FVector& Delta, FVector& HitNormal, FVector& OldHitNormal,
                           FLOAT HitTime)
{
    // Normals at 90 degrees or more to each other form a corner, and the only free direction is
    // along its crease. For walls (1, 0, 0) and (0, 1, 0) that is vertical, so a level move ends
    // there.
    if ((OldHitNormal | HitNormal) <= 0.f)
    {
        const FVector NewDir = (HitNormal ^ OldHitNormal).SafeNormal();
        Delta = NewDir * (Delta | NewDir) * (1.f - HitTime);
        if ((DesiredDir | Delta) < 0.f)
            Delta = -Delta;
    }
    else
    {
        Delta = (Delta - HitNormal * (Delta | HitNormal)) * (1.f - HitTime);
        // A slide that no longer makes headway is dropped, which prevents jitter between the two
        // walls.
        if ((Delta | DesiredDir) <= 0.f)
            Delta = FVector(0.f, 0.f, 0.f);
    }
}

void AActor::processHitWall(FVector HitNormal, AActor* HitActor)
{
    APawn* const HitPawn = Cast<APawn>(HitActor);
    // An actor that doesn't block others passes through ordinary pawns, so touching one is not
    // reported as a wall.
    if (!bBlockActors && HitPawn && !HitPawn->IsEncroacher())
        return;
    SendHitWall(this, HitNormal, HitActor);
}

UBOOL APawn::CanCrouchWalk(const FVector& StartLocation, const FVector& EndLocation, AActor* HitActor)
{
    if (!bCanCrouch)
        return 0;
    // Lowers the centre so that the crouched cylinder keeps the same bottom: heights 78 and 40
    // give -38.
    const FVector Offset(0.f, 0.f, CrouchHeight - CollisionHeight);
    const DWORD Flags = (!HitActor || HitActor->bWorldGeometry) ? 0x86 : MOVE_FloorTrace;
    FCheckResult Hit(1.f);
    // The thin line is tried first, and the crouched cylinder is swept only if the line is free.
    XLevel->SingleLineCheck(Hit, this, EndLocation + Offset, StartLocation + Offset, Flags | 0x200);
    if (Hit.Actor)
        return 0;
    if (!IsClear(this, StartLocation + Offset, EndLocation + Offset, Flags,
                 FVector(CrouchRadius, CrouchRadius, CrouchHeight)))
        return 0;
    // Crouching is only requested here, with a timer to stand up again. With bUseRootMotionScale
    // the answer is still 1, but nothing is requested.
    if (!bUseRootMotionScale)
    {
        bWantsToCrouch = 1;
        bTryToUncrouch = 1;
        UncrouchTime = 0.5f;
    }
    return 1;
}

void APawn::processHitWall(FVector HitNormal, AActor* HitActor)
{
    if (!HitActor)
        return;
    if (APawn* const HitPawn = Cast<APawn>(HitActor))
    {
        // Among pawns only vehicles are treated as obstacles to steer round; bumping into any
        // other pawn ends here.
        if (!Controller || Physics == PHYS_Falling || !HitPawn->IsA(AVehicle::StaticClass()))
            return;
        if (SendNotifyHitWall(Controller, HitNormal, HitActor))
            return;
        if (Controller)
        {
            // A sidestep at right angles to the way to the destination. For a vehicle of radius
            // 100 it is 120 to one side, or in three cases out of ten 240 to the other, so a
            // blocked pawn doesn't keep repeating the same detour.
            FVector Side = ((Controller->Destination - Location) ^ FVector(0.f, 0.f, 1.f)).SafeNormal()
                         * (1.2f * HitPawn->CollisionRadius);
            if (appFrand() < 0.3f)
                Side *= -2.f;
            Controller->SetAdjustLocation(Location + Side);
        }
        return;
    }

    // With bDirectHitWall set, the controller is bypassed and the pawn itself gets the event.
    if (!bDirectHitWall && Controller)
    {
        if (Acceleration.IsZero())
            return;
        FVector Dir = (Controller->Destination - Location).SafeNormal();
        if (IsWalkingMode(Physics))
        {
            // Walkers compare directions on the level, so neither a leaning wall nor a higher
            // destination changes the angle.
            HitNormal.Z = 0.f;
            HitNormal = HitNormal.SafeNormal();
            Dir.Z = 0.f;
            Dir = Dir.SafeNormal();
        }
        auto NotifyFalling = [&]()
        {
            const FVector OldVelocity = Velocity;
            struct { FVector HitNormal; AActor* Wall; } Parms = { HitNormal, HitActor };
            ObjectEvent(Controller, ENGINE_NotifyFallingHitWall, &Parms);
            // Marks a velocity set by script, so that code such as startSwimming doesn't replace
            // it with one measured from the distance moved.
            if (Velocity != OldVelocity)
                bJustTeleported = 1;
        };
        // The dot product is -1 for a head-on hit. With MinHitWall at -0.5 a glancing -0.3 isn't
        // reported as a wall, though a falling pawn's controller may still be told.
        if (Controller->MinHitWall < (Dir | HitNormal))
        {
            if (Controller->bNotifyFallingHitWall && Physics == PHYS_Falling)
                NotifyFalling();
            return;
        }
        // A true answer means the controller has dealt with the wall, and nothing more is done.
        if (SendNotifyHitWall(Controller, HitNormal, HitActor))
            return;
        if (Physics == PHYS_Falling)
        {
            if (Controller && Controller->bNotifyFallingHitWall)
                NotifyFalling();
        }
        else if (IsWalkingMode(Physics) && !IsHumanControlled() && bCanCrouch && !bIsCrouched && Controller)
        {
            if (CanCrouchWalk(Location, Location + Dir * CollisionRadius, HitActor))
                return;
            FCheckResult Hit(1.f);
            // stepUp may have raised the pawn before reporting this wall, so the gap is tested
            // once more from a step lower.
            MoveBy(this, FVector(0.f, 0.f, -ACTOR_StepHeight), Hit);
            if (CanCrouchWalk(Location, Location + Dir * CollisionRadius, HitActor))
                return;
            if (HitActor->bWorldGeometry && Controller)
                Controller->AdjustFromWall(HitNormal, HitActor);
        }
    }
    SendHitWall(this, HitNormal, HitActor);
}

// The slide of a step-up that met something: along the wall, then between two walls.
// False when the pawn started falling meanwhile.
static UBOOL SlideAlongWall(AActor* Actor, FVector DesiredDir, FVector Delta, FCheckResult& Hit)
{
    Actor->processHitWall(Hit.Normal, Hit.Actor);
    // The wall event may have started a fall; the rest of the walk must then not be played.
    if (Actor->Physics == PHYS_Falling)
        return 0;
    FVector Normal = Hit.Normal;
    // Flattening the normal keeps the slide level, so a leaning wall can't push the pawn up or
    // into the floor.
    Normal.Z = 0.f;
    Normal = Normal.SafeNormal();
    const FVector OldDelta = Delta;
    FVector OldHitNormal = Normal;
    Delta = (Delta - Normal * (Delta | Normal)) * (1.f - Hit.Time);
    if ((Delta | OldDelta) >= 0.f)
    {
        MoveBy(Actor, Delta, Hit);
        if (Hit.Time < 1.f)
        {
            Actor->processHitWall(Hit.Normal, Hit.Actor);
            if (Actor->Physics == PHYS_Falling)
                return 0;
            Actor->TwoWallAdjust(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
            MoveBy(Actor, Delta, Hit);
        }
    }
    return 1;
}

void APawn::stepUp(FVector GravDir, FVector DesiredDir, FVector Delta, FCheckResult& Hit)
{
    const FVector Down = GravDir * PAWN_StepHeight;
    UBOOL bStepDown = 1;
    const FLOAT NormalZ = Hit.Normal.Z;
    // Walls are climbed by going up, across and down again. Walkable normals come here too,
    // because physWalking sends uphill moves this way.
    if (Abs(NormalZ) < WALK_WallNormalZ || IsWalkableNormal(Hit.Normal))
    {
        MoveBy(this, -Down, Hit);
        MoveBy(this, Delta, Hit);
    }
    else
    {
        // A slope too steep to walk, or an overhang.
        if (!IsWalkingMode(Physics))
        {
            // Swimmers and fliers glide along the slope: a move of 10 against NormalZ 0.5 rises by
            // 5. Walkers make no move here, and Hit still holds the slope for the slide below.
            MoveBy(this, Delta + FVector(0.f, 0.f, Delta.Size() * NormalZ), Hit);
            bStepDown = 0;
        }
    }

    if (Hit.Time < 1.f)
    {
        ADecoration* const Decoration = Cast<ADecoration>(Hit.Actor);
        if (Decoration && Decoration->bPushable && IsHumanControlled() && (Hit.Normal | DesiredDir) < -0.9f)
        {
            // Keeps physWalking from overwriting the reduced speed. A pawn of mass 100 pushing a
            // decoration of 300 keeps a quarter of it.
            bNoVelocityUpdate = 1;
            Velocity = Velocity * (Mass / (Mass + Decoration->Mass));
            processHitWall(Hit.Normal, Decoration);
            if (Physics == PHYS_Falling)
                return;
        }
        else if (Abs(Hit.Normal.Z) < WALK_WallNormalZ && Delta.SizeSquared() * Hit.Time > 144.f)
        {
            // Comes down first, so that the heights of successive steps don't add up.
            if (bStepDown)
                MoveBy(this, Down, Hit);
            stepUp(GravDir, DesiredDir, Delta * (1.f - Hit.Time), Hit);
            return;
        }
        if (!SlideAlongWall(this, DesiredDir, Delta, Hit))
            return;
    }
    if (bStepDown)
        MoveBy(this, Down, Hit);
}

// Unlike the pawn's version this climbs only near-vertical faces and glides along all others,
// walkable or not. It ends with the downward sweep in either case, unless the slide reports a
// fall.
void AActor::stepUp(FVector GravDir, FVector DesiredDir, FVector Delta, FCheckResult& Hit)
{
    const FVector Down = GravDir * ACTOR_StepHeight;
    if (Abs(Hit.Normal.Z) < WALK_WallNormalZ)
    {
        MoveBy(this, -Down, Hit);
        MoveBy(this, Delta, Hit);
    }
    else
        MoveBy(this, Delta + FVector(0.f, 0.f, Delta.Size() * Hit.Normal.Z), Hit);

    if (Hit.Time < 1.f)
    {
        if (Abs(Hit.Normal.Z) < WALK_WallNormalZ && Delta.SizeSquared() * Hit.Time > 144.f)
        {
            MoveBy(this, Down, Hit);
            stepUp(GravDir, DesiredDir, Delta * (1.f - Hit.Time), Hit);
            return;
        }
        if (!SlideAlongWall(this, DesiredDir, Delta, Hit))
            return;
    }
    MoveBy(this, Down, Hit);
}

/*-----------------------------------------------------------------------------
    The walking step.
-----------------------------------------------------------------------------*/

// The part of a sub-step not travelled, to hand to the next mode.
static FLOAT UntravelledTime(FLOAT SubStep, const FVector& Start, const FVector& Location, const FVector& Delta)
{
    const FLOAT DeltaSize = Delta.Size();
    if (DeltaSize == 0.f)
        return 0.f;
    // Measures level distance only, so height gained on a step isn't counted as travel. With 4 of
    // 10 units covered in a sub-step of 0.05 seconds, 0.03 are handed on.
    return SubStep * (1.f - Min(1.f, (Location - Start).Size2D() / DeltaSize));
}

void APawn::StopAtEdge(const FVector& OldLocation, AActor* OldBase, const FVector& OldFloor)
{
    Velocity = FVector(0.f, 0.f, 0.f);
    Acceleration = FVector(0.f, 0.f, 0.f);
    // Goes back to where the whole tick began, not just the last sub-step.
    XLevel->FarMoveActor(this, OldLocation, 0, 0, 0);
    // The old base is taken again only if it can't have moved away in the meantime.
    if (OldBase && (OldBase->bStatic || OldBase->bWorldGeometry || !OldBase->bMovable))
        SetBase(OldBase, OldFloor, 1);
    if (Controller)
        Controller->MoveTimer = -1.f;
}

void APawn::physWalking(FLOAT DeltaTime, INT Iterations)
{
    if (!Controller)
    {
        Acceleration = FVector(0.f, 0.f, 0.f);
        Velocity = FVector(0.f, 0.f, 0.f);
        return;
    }
    const UBOOL bRootMotion = Physics == PHYS_RootMotionWalking;
    FVector AccelDir;
    if (!bRootMotion)
    {
        // Root motion skips this block: its Velocity is used as given, including the vertical
        // part.
        Velocity.Z = 0.f;
        Acceleration.Z = 0.f;
        AccelDir = Acceleration.IsZero() ? Acceleration : Acceleration.SafeNormal();
        calcVelocity(AccelDir, DeltaTime, GroundSpeed, GroundFrictionOf(this), 0, 1, 0);
    }
    else
        AccelDir = Velocity.SafeNormal();

    FVector DesiredMove = Velocity;
    // Currents carry a human at any strength, but an AI pawn only above 100 units a second.
    if (PhysicsVolume && !PhysicsVolume->ZoneVelocity.IsZero()
        && (IsHumanControlled() || PhysicsVolume->ZoneVelocity.SizeSquared() > 10000.f))
        DesiredMove += PhysicsVolume->ZoneVelocity * (25.f * DeltaTime);
    if (!bRootMotion)
        DesiredMove.Z = 0.f;

    const FVector GravDir = GravityDirection(this);
    const FVector Down = GravDir * PAWN_StepHeight;
    const FVector OldLocation = Location;
    AActor* const OldBase = Base;
    const FVector OldFloor = Floor;
    bJustTeleported = 0;
    INT bCheckedFall = 0, bMustJump = 0;
    FLOAT Remaining = DeltaTime;
    FCheckResult Hit(1.f);

    // Events inside the loop can take the Controller away, so it is tested on every pass. Time
    // left after the last permitted iteration is not walked.
    while (Remaining > 0.f && Iterations < PAWN_MaxIterations && Controller)
    {
        Iterations++;
        // Halving the last stretch avoids a tiny final step: 0.06 seconds run as two of 0.03
        // instead of 0.05 and 0.01.
        const FLOAT TimeTick = Remaining <= WALK_MaxSubStep ? Remaining : Min(WALK_MaxSubStep, 0.5f * Remaining);
        Remaining -= TimeTick;
        FVector Delta = DesiredMove * TimeTick;
        const FVector SubStart = Location;
        AActor* NewBase = nullptr;
        FVector NewFloorNormal(0.f, 0.f, 1.f);
        const UBOOL bZeroMove = IsNearlyZeroMove(Delta);

        // A standing pawn still makes one pass, because its floor may have moved or vanished.
        if (bZeroMove)
            Remaining = 0.f;
        else
        {
            if (Controller->WantsLedgeCheck())
            {
                Delta = CheckForLedges(AccelDir, Delta, GravDir, bCheckedFall, bMustJump);
                if (Controller && Controller->MoveTimer == -1.f)
                    Remaining = 0.f;
            }
            if ((DOUBLE)Floor.Z < 0.98 && (Floor | Delta) < 0.f)
                Hit.Time = 0.f;         // uphill on a slope: climb through stepUp
            else
            {
                Hit = FCheckResult(1.f);
                MoveBy(this, Delta, Hit);
            }
            if (Hit.Time < 1.f)
            {
                const FVector DesiredDir = Delta.SafeNormal();
                stepUp(GravDir, DesiredDir, Delta * (1.f - Hit.Time), Hit);
                if (Physics == PHYS_Falling)
                {
                    Remaining += UntravelledTime(TimeTick, SubStart, Location, Delta);
                    SendEvent(NAME_Falling);
                    // Script may answer the Falling event by making the pawn fly; it then takes
                    // off straight up.
                    if (Physics == PHYS_Flying)
                    {
                        Velocity = FVector(0.f, 0.f, AirSpeed);
                        Acceleration = FVector(0.f, 0.f, AccelRate);
                    }
                    startNewPhysics(Remaining, Iterations);
                    return;
                }
                if (Hit.Time < 1.f)
                {
                    // In walking modes stepUp ends with its downward sweep, so a hit left here is
                    // the floor, and the trace below can be skipped.
                    NewBase = Hit.Actor;
                    NewFloorNormal = Hit.Normal;
                }
            }
            if (Physics == PHYS_Swimming)
            {
                startSwimming(OldLocation, Velocity, TimeTick, Remaining, Iterations);
                return;
            }
        }

        // Unstick from world geometry the pawn sank into.
        FCheckResult Stuck(1.f);
        XLevel->SingleLineCheck(Stuck, this, Location - FVector(0.f, 0.f, CollisionHeight), Location,
                                MOVE_UnstickTrace);
        // The line runs from the centre to the bottom of the cylinder, so any hit means that the
        // ground is inside it. With height 78 and Box.Time 0.9 the pawn is lifted by 9.8.
        if (Stuck.Time < 1.f)
        {
            FCheckResult Box(1.f);
            XLevel->SingleLineCheck(Box, this, Location - FVector(0.f, 0.f, CollisionHeight), Location,
                                    MOVE_FloorTrace, FVector(CollisionRadius, CollisionRadius, 2.f));
            FCheckResult Lift(1.f);
            MoveBy(this, FVector(0.f, 0.f, CollisionHeight * (1.f - Box.Time) + 2.f), Lift);
        }

        FCheckResult FloorHit(1.f);
        FLOAT FloorDist;
        if (NewBase)
        {
            FloorHit.Actor = NewBase;
            FloorHit.Normal = NewFloorNormal;
            FloorHit.Time = 0.1f;
            // Lies inside the band of 0.19 to 0.24 that needs no height correction, so a known
            // floor causes no further move unless the base changes.
            FloorDist = 0.24f;
        }
        else
        {
            XLevel->SingleLineCheck(FloorHit, this, Location + Down, Location, MOVE_FloorTrace, GetCollisionExtent());
            FloorDist = PAWN_StepHeight * FloorHit.Time;
        }
        Floor = FloorHit.Normal;
        const FVector N = FloorHit.Normal;

        FCheckResult Moved(1.f);
        if ((DOUBLE)N.Z < 0.7 && !bZeroMove && (Delta | N) < 0.f)
        {
            // Pushing into a slope too steep to walk: slide down it.
            const FVector Up(0.f, 0.f, ACTOR_StepHeight);
            // The step height projected onto the slope and reversed: for normal (0.8, 0, 0.6) the
            // move is (16.8, 0, -22.4).
            MoveBy(this, -(Up - N * (Up | N)), Moved);
            // The move just made may have changed Physics, and a base is only set while still
            // walking.
            if (FloorHit.Actor != Base && IsWalkingMode(Physics))
                SetBase(FloorHit.Actor, FloorHit.Normal, 1);
        }
        else if (FloorHit.Time < 1.f && (FloorHit.Actor != Base || FloorDist > 0.24f))
        {
            MoveBy(this, Down, Moved);
            if (FloorHit.Actor != Base && IsWalkingMode(Physics))
                SetBase(FloorHit.Actor, FloorHit.Normal, 1);
        }
        else if (FloorDist < 0.19f)
        {
            // Raises the pawn to 0.215 above the floor, the middle of the band, so that the next
            // sweep doesn't start in contact: a gap of 0.1 gets 0.115 more.
            MoveBy(this, FVector(0.f, 0.f, 0.215f - FloorDist), Moved);
            FloorHit.Time = 0.f;
        }
        if (Physics == PHYS_Swimming)
        {
            startSwimming(OldLocation, Velocity, TimeTick, Remaining, Iterations);
            return;
        }
        // An uphill step in the next sub-step meets this floor.
        Hit.Actor = FloorHit.Actor;
        Hit.Normal = FloorHit.Normal;

        if (!bMustJump && FloorHit.Time < 1.f && IsWalkableNormal(FloorHit.Normal))
        {
            const FLOAT Friction = GroundFrictionOf(this);
            // Slopes of more than about 8 degrees hold only with enough friction: a normal Z of
            // 0.8 slides at friction 4 (3.2) and holds at 8 (6.4).
            if ((DOUBLE)FloorHit.Normal.Z < 0.99 && FloorHit.Normal.Z * Friction < 3.3f)
            {
                // A slope too slippery to stand on: slide down it.
                FVector Slide = GravityOf(this) * (DeltaTime * DeltaTime / (2.f * Max(Friction, 0.5f)));
                const FVector OnFloor = Slide - FloorHit.Normal * (Slide | FloorHit.Normal);
                if ((OnFloor | Slide) >= 0.f)
                    MoveBy(this, OnFloor, Moved);
                if (Physics == PHYS_Swimming)
                {
                    startSwimming(OldLocation, Velocity, TimeTick, Remaining, Iterations);
                    return;
                }
            }
            continue;
        }

        // No floor, a floor too steep, or a jump required.
        if (!bMustJump && bCanJump && !bCheckedFall && Controller && IsProbeEnabled(Controller, NAME_MayFall))
        {
            // The controller gets its say before the next test reads bCanJump, which script may
            // change in the event.
            bCheckedFall = 1;
            Controller->SendEvent(NAME_MayFall);
        }
        // A pawn moved by an event is not pulled back to the edge, and a required jump overrides
        // the stop.
        if (!bJustTeleported && !bMustJump && (!bCanJump || (!bCanWalkOffLedges && bIsWalking)))
        {
            StopAtEdge(OldLocation, OldBase, OldFloor);
            return;
        }
        Remaining += UntravelledTime(TimeTick, SubStart, Location, Delta);
        if (Delta.Size() == 0.f)
            Remaining = 0.f;
        Velocity.Z = 0.f;
        SendEvent(NAME_Falling);
        // Set only if the Falling event left the pawn walking, so that a mode chosen by script
        // survives.
        if (IsWalkingMode(Physics))
            setPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
        startNewPhysics(Remaining, Iterations);
        return;
    }

    if (!bJustTeleported && !bNoVelocityUpdate && DeltaTime > 0.f)
        Velocity = (Location - OldLocation) / DeltaTime;
    bNoVelocityUpdate = 0;
    // Climbing steps or slopes must not leave an upward speed behind.
    Velocity.Z = 0.f;
}

// Makes a single move with no sub-steps, ledge test or friction, then corrects the height by the
// same distances as the pawn. The cases return one by one, so at most one of them applies in a
// tick.
void AActor::physWalking(FLOAT DeltaTime, INT Iterations)
{
    Acceleration.Z = 0.f;
    Velocity.Z = 0.f;
    Velocity += Acceleration * DeltaTime;
    const FVector Delta = Velocity * DeltaTime;
    moveSmooth(Delta);

    const FVector Down = GravityDirection(this) * PAWN_StepHeight;
    FCheckResult FloorHit(1.f);
    XLevel->SingleLineCheck(FloorHit, this, Location + Down, Location, MOVE_FloorTrace, GetCollisionExtent());
    const FLOAT FloorDist = PAWN_StepHeight * FloorHit.Time;
    const FVector N = FloorHit.Normal;
    FCheckResult Moved(1.f);
    if ((DOUBLE)N.Z < 0.7 && !IsNearlyZeroMove(Delta) && (Delta | N) < 0.f)
    {
        const FVector Up(0.f, 0.f, ACTOR_StepHeight);
        MoveBy(this, -(Up - N * (Up | N)), Moved);
        if (FloorHit.Actor != Base && Physics == PHYS_Walking)
            SetBase(FloorHit.Actor, FloorHit.Normal, 1);
        return;
    }
    if (FloorHit.Time < 1.f && (FloorHit.Actor != Base || FloorDist > 0.24f))
    {
        MoveBy(this, Down, Moved);
        if (FloorHit.Actor != Base && Physics == PHYS_Walking)
            SetBase(FloorHit.Actor, FloorHit.Normal, 1);
        return;
    }
    if (FloorDist < 0.19f)
    {
        MoveBy(this, FVector(0.f, 0.f, 0.215f - FloorDist), Moved);
        return;
    }
    // Reached when there is no floor within reach, or when the actor already rests on its base at
    // the right height and that floor is too steep.
    if (FloorHit.Time >= 1.f || !IsWalkableNormal(N))
    {
        SendEvent(NAME_Falling);
        if (Physics == PHYS_Walking)
            setPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
    }
}
