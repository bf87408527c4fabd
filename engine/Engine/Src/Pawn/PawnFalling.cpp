/*=============================================================================
    PawnFalling.cpp: falling and landing. A falling body flies under its
    volume's gravity in sub-steps of at most a twentieth of a second until
    it lands on a walkable floor; pawns add air control and tell their
    controller about the apex, missed dodges and landings. Decorations tip
    off edges they only half stand on. Also the launch velocity that
    carries a jumper to a point.
=============================================================================*/
#include "PawnPrivate.h"
#include "Primitive.h"
#include "EngineNames.h"

// Trace flags of the falling code.
enum
{
    FALL_AirControlTrace = 0x286,
    FALL_PawnFloorTrace  = 0x297,
    FALL_CentreTrace     = 0x2BF,
};

// The longest falling sub-step.
static constexpr FLOAT FALL_MaxSubStep = 0.05f;

// The next sub-step of a fall: at most a twentieth of a second, and never
// more than half the time left while more than that is left.
static FLOAT NextFallStep(FLOAT& Remaining)
{
    // With 0.12 s left the steps come out as 0.05, 0.035 and 0.035: halving near the end shares
    // out the rest, so no tiny last step is left to divide a distance by.
    const FLOAT TimeTick = Remaining > FALL_MaxSubStep ? Min(FALL_MaxSubStep, 0.5f * Remaining) : Remaining;
    Remaining -= TimeTick;
    return TimeTick;
}

struct FLandedParms
{
    FVector HitNormal;
};

// The share of gravity left by buoyancy. Without buoyancy it is the whole,
// and so it is for a body whose mass is 0, as walking has it: buoyancy over
// no mass would make the velocity infinite.
static FLOAT BuoyancyFactor(FLOAT NetBuoyancy, FLOAT Mass)
{
    // A buoyancy equal to the mass gives 0 and gravity has no effect; a larger one gives a
    // negative share, and gravity then lifts the body.
    return NetBuoyancy != 0.f && Mass != 0.f ? 1.f - NetBuoyancy / Mass : 1.f;
}

static void SendFellOutOfWorld(AActor* Actor, BYTE KillType)
{
    struct { BYTE KillType; } Parms = { KillType };
    Actor->SendEvent(ENGINE_FellOutOfWorld, &Parms);
}

// Writes its results only in water or where gravity differs from the level's default. In any other
// volume both arguments stay as they were, so callers must set them to 0 first.
void AActor::GetNetBuoyancy(FLOAT& NetBuoyancy, FLOAT& NetFluidFriction)
{
    APhysicsVolume* const Volume = PhysicsVolume;
    if (Volume->bWaterVolume)
    {
        FLOAT Immersed = 1.f;
        // The immersed share comes from a line through the volume's brush, from the top of the
        // cylinder to its bottom. Meeting the surface at time 0.25 leaves 0.75 of the body under
        // water; a line that meets nothing counts as fully immersed.
        if (CollisionHeight != 0.f && Buoyancy != 0.f)
        {
            FCheckResult Hit(1.f);
            if (Volume->Brush)
                if (UPrimitive* const Primitive = Volume->GetPrimitive())
                    Primitive->LineCheck(Hit, Volume, Location - FVector(0.f, 0.f, CollisionHeight),
                                         Location + FVector(0.f, 0.f, CollisionHeight), FVector(0.f, 0.f, 0.f), 0, 0);
            if (Hit.Time != 1.f)
                Immersed = 1.f - Hit.Time;
        }
        NetBuoyancy = Buoyancy * Immersed;
        NetFluidFriction = Volume->FluidFriction * Immersed;
    }
    else if (Level && Volume->Gravity.Z != Level->GetDefaultPhysicsVolume()->Gravity.Z)
    {
        NetBuoyancy = 0.5f * Buoyancy;
        NetFluidFriction = 0.5f * Volume->FluidFriction;
    }
}

// The velocity a sub-step measured from the move: the midpoint rule
// completed while the body does not fall faster than measured, then the
// volume's terminal speed.
static void VelocityFromMove(AActor* Actor, const FVector& OldLocation, const FVector& OldVelocity, FLOAT TimeTick)
{
    APhysicsVolume* const Volume = Actor->PhysicsVolume;
    // The move was made with the zone's velocity added, so that is taken out again; otherwise the
    // zone's push would build up from one sub-step to the next.
    Actor->Velocity = (Actor->Location - OldLocation) / TimeTick - Volume->ZoneVelocity;
    // The move ran with only half of the sub-step's acceleration, so twice the measured velocity
    // less the old one restores the whole: from rest under gravity -1000 for 0.05 s it moves at
    // -25 and ends at -50. A falling body that something slowed is left as measured: with -100
    // before and -20 measured, the formula would throw it upward at 60.
    if (Actor->Velocity.Z < OldVelocity.Z || OldVelocity.Z >= 0.f)
        Actor->Velocity = Actor->Velocity * 2.f - OldVelocity;
    if (!Actor->bIgnoreTerminalVelocity && Actor->Velocity.SizeSquared() > Square(Volume->TerminalVelocity))
        Actor->Velocity = Actor->Velocity.SafeNormal() * Volume->TerminalVelocity;
}

// On landing at Hit.Time of a sub-step, the velocity becomes distance over
// time when enough of the sub-step was travelled to measure it.
static void VelocityAtLanding(AActor* Actor, const FVector& OldLocation, const FCheckResult& Hit, FLOAT TimeTick)
{
    // Both limits keep the divisor from getting tiny. In a sub-step of 0.02 s a hit at 0.12 has
    // used only 0.0024 s, so the velocity set before the move stays.
    if (!Actor->bJustTeleported && Hit.Time > 0.1f && Hit.Time * TimeTick > 0.003f)
        Actor->Velocity = (Actor->Location - OldLocation) / (Hit.Time * TimeTick);
}

/*-----------------------------------------------------------------------------
    The falling actor.
-----------------------------------------------------------------------------*/

// After a wall the body slides on along it by Delta; a second wall turns
// the slide along both, or into their corner. True when the body landed
// (a walkable floor, or wedged between two upward slopes) or was destroyed:
// its step is over.
static UBOOL SlideOnInTheAir(AActor* Actor, const FVector& Adjusted, FVector Delta, FCheckResult& Hit, INT Iterations)
{
    // A slide that would carry the body back against its original move is dropped, and the fall
    // goes on from where it stopped.
    if ((Delta | Adjusted) < 0.f)
        return 0;
    // The second move overwrites Hit, and the first wall's normal is needed later to fit the slide
    // to both walls.
    FVector OldHitNormal = Hit.Normal;
    MoveBy(Actor, Delta, Hit);
    if (Hit.Time >= 1.f)
        return 0;
    if (IsWalkableNormal(Hit.Normal))
    {
        // Landing during a slide passes on no remaining time, so whatever is left of the tick is
        // not simulated.
        Actor->processLanded(Hit.Normal, Hit.Actor, 0.f, Iterations);
        return 1;
    }
    Actor->processHitWall(Hit.Normal, Hit.Actor);
    if (Actor->bDeleteMe)
        return 1;
    FVector DesiredDir = Adjusted.SafeNormal();
    Actor->TwoWallAdjust(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
    // Two slopes that both face upward and toward each other, with a slide that has become level,
    // hold the body like a ditch. Neither is walkable by itself, so without this case the body
    // would go on falling in place.
    const UBOOL bDitch = OldHitNormal.Z > 0.f && Hit.Normal.Z > 0.f && Delta.Z == 0.f && (Hit.Normal | OldHitNormal) < 0.f;
    MoveBy(Actor, Delta, Hit);
    if (bDitch || IsWalkableNormal(Hit.Normal))
    {
        Actor->processLanded(Hit.Normal, Hit.Actor, 0.f, Iterations);
        return 1;
    }
    return 0;
}

UBOOL FellBelowKillZ(AActor* Actor)
{
    AZoneInfo* const Zone = Actor->Region.Zone;
    if (!Zone)
        return 0;
    // A soft kill height gives 2500 units of grace: with KillZ at -1000 the event is sent only
    // below -3500. The actor is not destroyed here; the true result just ends the caller's fall
    // for this tick.
    const FLOAT KillHeight = Zone->bSoftKillZ ? Zone->KillZ - 2500.f : Zone->KillZ;
    if (Actor->Location.Z >= KillHeight)
        return 0;
    SendFellOutOfWorld(Actor, Zone->KillZType);
    return 1;
}

void AActor::physFalling(FLOAT DeltaTime, INT Iterations)
{
    if (FellBelowKillZ(this))
        return;
    if (Region.ZoneNumber == 0 && !bIgnoreOutOfWorld)
    {
        SendFellOutOfWorld(this, 0);
        return;
    }

    // Read once, so gravity and the zone's push in the loop stay those of the starting volume even
    // if a move leads into another. GetNetBuoyancy and VelocityFromMove look up the current volume
    // for themselves.
    APhysicsVolume* const Volume = PhysicsVolume;
    const FVector RealAcceleration = Acceleration;
    FLOAT Remaining = DeltaTime;
    INT NumBounces = 0;
    FCheckResult Hit(1.f);
    // When the iteration limit ends the loop first, the time still left is dropped. The count is
    // handed on to the landing code, so physics modes that follow one another in a tick share the
    // limit.
    while (Remaining > 0.f && Iterations < PAWN_MaxIterations)
    {
        Iterations++;
        FLOAT TimeTick = NextFallStep(Remaining);
        const FVector OldLocation = Location;
        bJustTeleported = 0;
        const FVector OldVelocity = Velocity;
        FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
        GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
        // Only half the acceleration goes in before the move, which gives the average velocity
        // over the sub-step; VelocityFromMove adds the other half afterwards.
        Velocity = OldVelocity * (1.f - NetFluidFriction * TimeTick)
                 + (Volume->Gravity * BuoyancyFactor(NetBuoyancy, Mass) + Acceleration) * (0.5f * TimeTick);

        FVector Adjusted = (Velocity + Volume->ZoneVelocity) * TimeTick;
        Hit = FCheckResult(1.f);
        MoveBy(this, Adjusted, Hit);
        // Moving can run script that destroys the actor, so this must be tested before anything
        // else is done with it.
        if (bDeleteMe)
            return;
        if (Hit.Time < 1.f && ShrinkCollision(Hit.Actor, OldLocation))
        {
            // After a successful shrink the move is tried again for the unused share only: a hit
            // at 0.4 of a 0.05 s step leaves 0.03 s.
            TimeTick *= 1.f - Hit.Time;
            Adjusted = (Velocity + Volume->ZoneVelocity) * TimeTick;
            Hit = FCheckResult(1.f);
            MoveBy(this, Adjusted, Hit);
        }

        if (Hit.Time < 1.f)
        {
            // Hitting a pawn takes one off the count that processLanded raises on each tip, so
            // landing on a pawn brings the forced landing no nearer.
            if (ADecoration* const Decoration = Cast<ADecoration>(this))
                if (Hit.Actor && Hit.Actor->bIsAPawn && Decoration->numLandings > 0)
                    Decoration->numLandings--;
            if (bBounce)
            {
                SendHitWall(this, Hit.Normal, Hit.Actor);
                if (bDeleteMe || Physics == PHYS_None)
                    return;
                // The first two bounces of a tick give their unused time back to the loop. Later
                // ones lose it, so a body caught between close surfaces cannot keep adding time to
                // its own tick.
                if (NumBounces < 2)
                    Remaining += TimeTick * (1.f - Hit.Time);
                NumBounces++;
            }
            else if (IsWalkableNormal(Hit.Normal))
            {
                // The unused time must go back before processLanded is called, because Remaining
                // is what the landing receives for the next physics mode.
                Remaining += TimeTick * (1.f - Hit.Time);
                VelocityAtLanding(this, OldLocation, Hit, TimeTick);
                processLanded(Hit.Normal, Hit.Actor, Remaining, Iterations);
                return;
            }
            else
            {
                processHitWall(Hit.Normal, Hit.Actor);
                if (bDeleteMe)
                    return;
                // The part of the move that points into the wall is removed and the rest scaled to
                // the time left. A move of (10, 0, -5) that meets a wall with normal (-1, 0, 0) at
                // time 0.4 slides on by (0, 0, -3).
                FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
                if (Delta.Z > 0.f)
                    Delta.Z *= 0.5f;
                if (SlideOnInTheAir(this, Adjusted, Delta, Hit, Iterations))
                    return;
            }
        }
        // For a bouncing body the distance covered would mix the way in with the way out and
        // overwrite what the hit event set. After a teleport the distance says nothing about
        // speed.
        if (!bBounce && !bJustTeleported)
            VelocityFromMove(this, OldLocation, OldVelocity, TimeTick);
    }
    // Reached only when the loop runs out, not on the early returns. Any acceleration set by an
    // event during the loop is replaced here by the one the tick began with.
    Acceleration = RealAcceleration;
}

/*-----------------------------------------------------------------------------
    The falling pawn.
-----------------------------------------------------------------------------*/

void APawn::physFalling(FLOAT DeltaTime, INT Iterations)
{
    APhysicsVolume* const Volume = PhysicsVolume;
    if (Controller && !ImpactVelocity.IsZero())
        Controller->AirSteering(DeltaTime);

    // The wish is kept because the copy in Acceleration is flattened and limited for this tick:
    // air control works only sideways.
    FVector RealAcceleration = Acceleration;
    Acceleration.Z = 0.f;
    FLOAT TickAirControl = AirControl;
    FLOAT BoundSpeed = 0.f;
    FCheckResult Hit(1.f);

    // Air control toward a wall closer than this tick's move is off for the tick.
    if (TickAirControl > 0.05f)
    {
        FVector TestWalk = (Acceleration.SafeNormal() * (TickAirControl * AccelRate) + Velocity) * DeltaTime;
        TestWalk.Z = 0.f;
        XLevel->SingleLineCheck(Hit, this, Location + TestWalk, Location, FALL_AirControlTrace, GetCollisionExtent());
        if (Hit.Actor)
            TickAirControl = 0.f;
    }

    FLOAT MaxAccel = AccelRate * TickAirControl;
    const FLOAT Speed2D = Velocity.Size2D();
    // A nearly still pawn may gain enough in one tick to reach a speed of 10: at 4, with a tick of
    // 0.05 s, the limit rises by 120.
    if (Speed2D < 10.f && TickAirControl > 0.f)
        MaxAccel += (10.f - Speed2D) / DeltaTime;
    else if (Speed2D >= GroundSpeed)
    {
        // At ground speed or faster, weak control is cut to almost nothing. Stronger control
        // stays, but BoundSpeed then holds the horizontal speed at its present value, so the pawn
        // can turn in the air without gaining speed.
        if (TickAirControl <= 0.05f)
            MaxAccel = 1.f;
        else
            BoundSpeed = Speed2D;
    }
    if (Acceleration.SizeSquared() > Square(MaxAccel))
        Acceleration = Acceleration.SafeNormal() * MaxAccel;

    if (Controller && !ImpactVelocity.IsZero())
    {
        FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
        GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
        const FVector OldImpact = ImpactVelocity;
        ImpactVelocity = ImpactVelocity * (1.f - NetFluidFriction * DeltaTime)
                       + Acceleration * (BuoyancyFactor(NetBuoyancy, Mass) * 0.5f * DeltaTime);
        // Once friction and acceleration have turned the impact velocity against its old direction
        // it is spent, and it is zeroed so that it does not grow the other way.
        if ((ImpactVelocity | OldImpact) < 0.f)
            ImpactVelocity = FVector(0.f, 0.f, 0.f);
    }

    FLOAT Remaining = DeltaTime;
    while (Remaining > 0.f && Iterations < PAWN_MaxIterations)
    {
        Iterations++;
        const FLOAT TimeTick = NextFallStep(Remaining);
        const FVector OldLocation = Location;
        bJustTeleported = 0;
        FVector OldVelocity = Velocity;

        FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
        GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
        Velocity = OldVelocity * (1.f - NetFluidFriction * TimeTick)
                 + (Acceleration + Volume->Gravity + ConstantAcceleration) * (BuoyancyFactor(NetBuoyancy, Mass) * 0.5f * TimeTick);
        // Sent after the velocity is computed and before the move, so a change made by script
        // takes effect in this very sub-step. The fields must keep the order of the event's
        // parameters.
        struct { FLOAT DeltaTime; FVector OldVelocity; } ModifyParms = { TimeTick, OldVelocity };
        SendEvent(ENGINE_ModifyVelocity, &ModifyParms);
        if (Controller && Controller->bNotifyApex && Velocity.Z <= 0.f)
        {
            // Marking the sub-step as a teleport keeps VelocityFromMove and VelocityAtLanding from
            // replacing the velocity at the apex.
            bJustTeleported = 1;
            // Cleared before the event, so the apex is told once but the event can ask for another
            // notice. The event may also take the controller away, hence the second test below.
            Controller->bNotifyApex = 0;
            Controller->SendEvent(ENGINE_NotifyJumpApex);
            if (Controller)
                Controller->bJumpOverWall = 0;
        }
        if (BoundSpeed != 0.f && Velocity.SizeSquared2D() > Square(BoundSpeed))
        {
            const FLOAT Scale = BoundSpeed / Velocity.Size2D();
            Velocity.X *= Scale;
            Velocity.Y *= Scale;
        }

        const FVector Adjusted = (Velocity + Volume->ZoneVelocity) * TimeTick;
        Hit = FCheckResult(1.f);
        MoveBy(this, Adjusted, Hit);
        if (bDeleteMe)
            return;
        if (Physics == PHYS_Swimming)
        {
            // The share of the sub-step after the hit goes back to Remaining before swimming takes
            // over; with no hit this adds nothing.
            Remaining += TimeTick * (1.f - Hit.Time);
            startSwimming(OldLocation, OldVelocity, TimeTick, Remaining, Iterations);
            return;
        }

        if (Hit.Time < 1.f)
        {
            if (IsWalkableNormal(Hit.Normal))
            {
                Remaining += TimeTick * (1.f - Hit.Time);
                VelocityAtLanding(this, OldLocation, Hit, TimeTick);
                processLanded(Hit.Normal, Hit.Actor, Remaining, Iterations);
                return;
            }
            // An AI pawn without a wish of its own keeps falling forward
            // quietly unless its controller asked to hear of walls.
            if (RealAcceleration.IsZero() && Controller && Controller->IsA(AAIController::StaticClass())
                && !Controller->bNotifyFallingHitWall)
            {
                FVector Forward = Velocity;
                Forward.Z = 0.f;
                Acceleration = Forward.SafeNormal() * AccelRate;
                // Saving it as the wish too makes the push last beyond this tick. Unless the pawn
                // was falling straight down, the wish is no longer zero, so the next wall goes to
                // processHitWall.
                RealAcceleration = Acceleration;
            }
            else
                processHitWall(Hit.Normal, Hit.Actor);

            const FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
            if (SlideOnInTheAir(this, Adjusted, Delta, Hit, Iterations))
                return;
            // With the measured sideways speed as the old one, the completion in VelocityFromMove
            // acts on the vertical part alone when the zone is still. Otherwise an old speed of
            // 100 cut to 40 by the wall would become 2 * 40 - 100 = -20, a jump backward.
            const FVector Moved = (Location - OldLocation) / TimeTick;
            OldVelocity.X = Moved.X;
            OldVelocity.Y = Moved.Y;
        }
        if (!bJustTeleported)
            VelocityFromMove(this, OldLocation, OldVelocity, TimeTick);
    }

    // A dodge about to land on nothing.
    if (Controller && Controller->bInDodgeMove && Velocity.Z < 0.f && Location.Z < Controller->DodgeLandZ + 10.f)
    {
        // Cleared before the traces, so each dodge is judged once, whatever they find.
        Controller->bInDodgeMove = 0;
        const FVector Start = Location - FVector(0.f, 0.f, CollisionHeight);
        FVector Dir = Velocity.SafeNormal();
        // Stretches the direction until it reaches 90 units down: (0.6, 0, -0.8) becomes (67.5, 0,
        // -90).
        if (Dir.Z != 0.f)
            Dir *= 90.f / Abs(Dir.Z);
        FCheckResult DodgeHit(1.f);
        // The trace returns true when nothing is in the way. A line from the feet and then the
        // whole cylinder must both find nothing before the dodge counts as missed.
        if (XLevel->SingleLineCheck(DodgeHit, this, Start + Dir, Start, FALL_AirControlTrace)
            && XLevel->SingleLineCheck(DodgeHit, this, Location + Dir, Location, FALL_AirControlTrace,
                                       GetCollisionExtent()))
            Controller->SendEvent(ENGINE_MissedDodge);
    }
    // A living pawn gets its full wish back for the next tick, while a dead one keeps the limited
    // acceleration and turns by the plain actor's rules. The early returns above skip this step.
    if (Health <= 0)
        AActor::physicsRotation(DeltaTime);
    else
        Acceleration = RealAcceleration;
}

/*-----------------------------------------------------------------------------
    Landing.
-----------------------------------------------------------------------------*/

// The landing steps every actor shares before its own: the kill height, a
// destroyed actor, and a volume that launches what lands in it. True when
// the landing is over.
static UBOOL LandingPreempted(AActor* Actor)
{
    // Sending the event does not end the landing by itself; that happens only if the event
    // destroyed the actor.
    if (AZoneInfo* const Zone = Actor->Region.Zone)
        if (Actor->Location.Z < Zone->KillZ)
            SendFellOutOfWorld(Actor, Zone->KillZType);
    if (Actor->bDeleteMe)
        return 1;
    APhysicsVolume* const Volume = Actor->PhysicsVolume;
    if (Volume && Volume->bBounceVelocity && !Volume->ZoneVelocity.IsZero())
    {
        // The actor stays in the falling mode with this velocity and gets no landed event, since
        // the caller stops here.
        Actor->Velocity = Volume->ZoneVelocity + FVector(0.f, 0.f, 80.f);
        return 1;
    }
    return 0;
}

// The actor's landing after the shared steps.
static void LandActor(AActor* Actor, const FVector& HitNormal, AActor* HitActor)
{
    FLandedParms Parms = { HitNormal };
    Actor->SendEvent(ENGINE_Landed, &Parms);
    // The landed event may already have chosen another mode or a new velocity. Only an actor still
    // falling is brought to rest.
    if (Actor->Physics == PHYS_Falling)
    {
        Actor->setPhysics(PHYS_None, HitActor, HitNormal);
        Actor->Velocity = FVector(0.f, 0.f, 0.f);
    }
    if (Actor->bOrientOnSlope && Actor->Physics == PHYS_None)
        TurnTo(Actor, Actor->FindSlopeRotation(HitNormal, Actor->Rotation));
}

void AActor::processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
    if (!LandingPreempted(this))
        LandActor(this, HitNormal, HitActor);
}

void ADecoration::processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
    if (LandingPreempted(this))
        return;
    // The count holds the tips since the last real landing. After five, the decoration lands
    // wherever it is, so it cannot tip from edge to edge for ever.
    if (numLandings >= 5)
    {
        numLandings = 0;
        LandActor(this, HitNormal, HitActor);
        return;
    }
    FCheckResult Hit(1.f);
    // Something below the centre is enough support. With height 20 and radius 10 the line runs
    // from 16 to 38 units below the centre.
    XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, CollisionHeight + CollisionRadius + 8.f),
                            Location - FVector(0.f, 0.f, 0.8f * CollisionHeight), FALL_CentreTrace);
    if (Hit.Actor)
    {
        numLandings = 0;
        LandActor(this, HitNormal, HitActor);
        return;
    }

    // Which quarters of the base stand over nothing.
    const FLOAT Half = 0.5f * CollisionRadius;
    // Four boxes, each half as wide as the base and set off by half the radius, together cover the
    // whole base.
    const FVector PartExtent(Half, Half, CollisionHeight);
    const FLOAT Corners[4][2] = { { Half, Half }, { -Half, Half }, { -Half, -Half }, { Half, -Half } };
    INT bQuad[4];
    for (INT i = 0; i < 4; i++)
    {
        const FVector Start = Location + FVector(Corners[i][0], Corners[i][1], 0.f);
        FCheckResult QuadHit(1.f);
        // A 1 marks an open quarter, because the trace returns true when it meets nothing within 8
        // units.
        bQuad[i] = XLevel->SingleLineCheck(QuadHit, this, Start - FVector(0.f, 0.f, 8.f), Start, MOVE_LedgeTrace,
                                           PartExtent) ? 1 : 0;
    }
    const INT Unsupported = bQuad[0] + bQuad[1] + bQuad[2] + bQuad[3];
    // Quarters 0 and 2 lie on one diagonal, 1 and 3 on the other. One open quarter at most, or a
    // diagonal with both ends supported, holds the decoration; two open neighbours or more let it
    // tip.
    if (Unsupported <= 1 || (!bQuad[0] && !bQuad[2]) || (!bQuad[1] && !bQuad[3]))
    {
        numLandings = 0;
        LandActor(this, HitNormal, HitActor);
        return;
    }
    // Tip toward the open side and keep falling.
    numLandings++;
    // Each axis is the open quarters on its positive side less those on its negative side. With 0
    // and 3 open this is (2, 0, 0.5), toward positive X; with all four open only the lift remains.
    const FVector Dir((FLOAT)(bQuad[0] + bQuad[3] - bQuad[1] - bQuad[2]),
                      (FLOAT)(bQuad[0] + bQuad[1] - bQuad[2] - bQuad[3]), 0.5f);
    // A fall at 100 with radius 20 is limited to 50, so the direction (2, 0, 0.5) gives a velocity
    // of (200, 0, 50).
    const FLOAT Speed = Clamp(-Velocity.Z, 30.f, 30.f + CollisionRadius);
    Velocity = Dir * (2.f * Speed);
}

void APawn::processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations)
{
    // Resting on an edge or on another body: move to free room and keep falling.
    FCheckResult Hit(1.f);
    // The slightly narrower cylinder finds nothing below when only the pawn's rim is resting on
    // something. For a height of 40 it looks 16 units down.
    if (XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 0.2f * CollisionHeight + 8.f), Location,
                                FALL_PawnFloorTrace, GetCollisionExtent() * 0.9f))
    {
        FVector Spot = Location;
        // If no other spot is found the pawn lands here after all; falling on from the same place
        // would only repeat this landing.
        if (XLevel->FindSpot(GetCollisionExtent() * 1.1f, Spot) && Spot != Location)
        {
            XLevel->FarMoveActor(this, Spot, 0, 0, 0);
            // A random push of up to 30 either way on each axis keeps the pawn from settling back
            // on the same edge. It stays in the falling mode, and no landing event is sent.
            Velocity.X += 60.f * appFrand() - 30.f;
            Velocity.Y += 60.f * appFrand() - 30.f;
            return;
        }
    }

    Floor = HitNormal;
    const FRotator NewRotation = FindSlopeRotation(HitNormal, Rotation);
    if (Health <= 0)
        DesiredRotation = NewRotation;

    struct { FVector HitNormal; UBOOL ReturnValue; } NotifyParms = { HitNormal, 0 };
    // A controller that returns true has dealt with the landing, and the pawn's own landed event
    // is then left out.
    if (!Controller || !BoolEvent(Controller, ENGINE_NotifyLanded, &NotifyParms, offsetof(decltype(NotifyParms), ReturnValue)))
    {
        FLandedParms Parms = { HitNormal };
        SendEvent(ENGINE_Landed, &Parms);
    }
    // The events above may have changed the mode, so only a pawn still falling is set walking, or
    // to no physics when it is dead.
    if (Physics == PHYS_Falling)
        setPhysics(Health > 0 ? PHYS_Walking : PHYS_None, HitActor, HitNormal);
    // Only the direction of the wish is carried into walking, with length 1.
    if (Physics == PHYS_Walking)
        Acceleration = Acceleration.SafeNormal();
    // The rest of the tick is spent in the new mode before the controller hears of the finished
    // landing, so that event sees the pawn after its first steps.
    startNewPhysics(RemainingTime, Iterations);
    if (Controller && Controller->bNotifyPostLanded)
        Controller->SendEvent(ENGINE_NotifyPostLanded);
    if (!Controller && Health > 0 && Physics == PHYS_None)
        TurnTo(this, FindSlopeRotation(HitNormal, Rotation));
}

/*-----------------------------------------------------------------------------
    The launch velocity.
-----------------------------------------------------------------------------*/

FVector AActor::SuggestFallVelocity(FVector Destination, FVector Start, FLOAT XYSpeed, FLOAT BaseZ, FLOAT JumpZ,
                                    FLOAT MaxXYSpeed)
{
    FVector Suggested = Destination - Start;
    const FLOAT DistZ = Suggested.Z;
    Suggested.Z = 0.f;
    const FLOAT XYDist = Suggested.Size();
    // Without a horizontal distance or speed there is no travel time to divide by, so the answer
    // is a jump straight up.
    if (XYDist == 0.f || XYSpeed == 0.f)
        return FVector(0.f, 0.f, Max(BaseZ, JumpZ));

    Suggested = Suggested.SafeNormal();
    APhysicsVolume* const Volume = PhysicsVolume;
    // With no downward pull there is no arc to compute: the result is level, and the height
    // difference is ignored.
    if (Volume->Gravity.Z >= 0.f)
        return Suggested * XYSpeed;

    const FLOAT ClassGravityZ = ((APhysicsVolume*)Volume->GetClass()->GetDefaultObject())->Gravity.Z;
    const UBOOL bWeakGravity = Volume->Gravity.Z > ClassGravityZ;
    FLOAT ReachTime = XYDist / XYSpeed;
    const FLOAT GravityZ = 0.5f * Volume->Gravity.Z;
    // Both values are negative here, so the root is real: the time to drop that far from rest.
    // With half gravity -200, a drop of 200 takes 1 s.
    if (DistZ < 0.f && bWeakGravity)
        ReachTime -= (FLOAT)appSqrt(DistZ / GravityZ);

    // Solves height = speed * time + half gravity * time squared for the speed. To rise 100 in 1 s
    // under gravity -1000 takes 100 + 500 = 600.
    Suggested.Z = DistZ / ReachTime - GravityZ * ReachTime;
    if (DistZ > 0.f && !bWeakGravity)
        Suggested.Z += 50.f;

    if (Suggested.Z < BaseZ)
    {
        // With the launch speed fixed at BaseZ, the flight time to DistZ; a
        // target BaseZ cannot reach has no such time, and the speed stays.
        const FLOAT Root = BaseZ * BaseZ + 4.f * GravityZ * DistZ;
        if (Root >= 0.f)
        {
            ReachTime = Max(0.05f, (-BaseZ + (FLOAT)appSqrt(Root)) / (2.f * GravityZ));
            XYSpeed = Min(MaxXYSpeed, XYDist / ReachTime);
        }
        Suggested.Z = BaseZ;
    }
    else if (Suggested.Z > BaseZ + JumpZ)
    {
        // Both parts shrink by the same ratio, which keeps the launch angle: a needed 800 with a
        // limit of 600 turns a horizontal 400 into 300.
        XYSpeed *= (BaseZ + JumpZ) / Suggested.Z;
        Suggested.Z = BaseZ + JumpZ;
    }
    return FVector(Suggested.X * XYSpeed, Suggested.Y * XYSpeed, Suggested.Z);
}

void AActor::execSuggestFallVelocity(FFrame& Stack, void* const Result)
{
    // The arguments must be read in the order in which script declares them, and all of them
    // before P_FINISH. The one horizontal speed serves as both the wanted speed and its limit, and
    // the base speed is 0.
    P_GET_STRUCT(FVector, Destination);
    P_GET_STRUCT(FVector, Start);
    P_GET_FLOAT(MaxZ);
    P_GET_FLOAT(MaxXYSpeed);
    P_FINISH;
    *(FVector*)Result = SuggestFallVelocity(Destination, Start, MaxXYSpeed, 0.f, MaxZ, MaxXYSpeed);
}
