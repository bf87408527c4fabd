/*=============================================================================
    PawnClimbing.cpp: the pawn's modes off the plain floor: climbing inside
    a ladder volume, walking on any surface as a spider, and hovering on a
    damped spring above the ground.

    A climber moves along its ladder's climb direction and, on a physical
    ladder, against the ladder's wall first; leaving the volume at the top
    sets it on the floor beyond. A spider keeps a floor normal and looks for
    a new surface in six directions when it loses it. A hoverer floats at a
    height that wobbles a little with noise shared by every hoverer.
=============================================================================*/
#include "PawnPrivate.h"

// How far a spider looks for a surface or steps onto one, and how far a climber going down looks for the bottom.
static constexpr FLOAT CLIMB_ProbeDist = 35.f;
// A spider at rest this far above its base (inclusive) stays put.
static constexpr FLOAT SPIDER_RestMin = 2.39f;
static constexpr FLOAT SPIDER_RestMax = 2.44f;
// The trace-flag sets of these modes.
enum
{
    CLIMB_SurfaceTrace = 0x86,
    CLIMB_HoverTrace   = 0xBF,
};
// The hover noise ring: its length and the largest sample.
static constexpr INT   HOVER_NoiseSamples = 30;
static constexpr FLOAT HOVER_NoiseScale = 0.1f;

namespace
{

// A sweep that reports a clear move as hit time 1.
void Sweep(APawn* Pawn, const FVector& Delta, FCheckResult& Hit)
{
    Hit = FCheckResult(1.f);
    MoveBy(Pawn, Delta, Hit);
}

UBOOL InLadderVolume(APawn* Pawn)
{
    return Pawn->PhysicsVolume && Pawn->PhysicsVolume->IsA(ALadderVolume::StaticClass());
}

// Off a ladder: swimming in water, walking anywhere else.
void StepOffLadder(APawn* Pawn)
{
    const UBOOL bWater = Pawn->PhysicsVolume && Pawn->PhysicsVolume->bWaterVolume;
    Pawn->setPhysics(bWater ? PHYS_Swimming : PHYS_Walking);
}

// The single-line trace of these modes, with the pawn as its source unless told otherwise.
UBOOL Trace(APawn* Pawn, FCheckResult& Hit, const FVector& End, const FVector& Start, DWORD Flags,
            const FVector& Extent = FVector(0.f, 0.f, 0.f), UBOOL bPawnIsSource = 1)
{
    Hit = FCheckResult(1.f);
    return Pawn->XLevel->SingleLineCheck(Hit, bPawnIsSource ? Pawn : nullptr, End, Start, Flags, Extent);
}

FVector CylinderExtent(APawn* Pawn)
{
    return FVector(Pawn->CollisionRadius, Pawn->CollisionRadius, Pawn->CollisionHeight);
}

// The vector divided by its length, or unchanged when that is too short to divide by.
FVector NormalIfLong(const FVector& V)
{
    const FLOAT Size = V.Size();
    return Size >= 0.00000001f ? V / Size : V;
}

} // namespace

/*-----------------------------------------------------------------------------
    Ladders.
-----------------------------------------------------------------------------*/

void APawn::physLadder(FLOAT DeltaTime, INT Iterations)
{
    FLOAT Remaining = DeltaTime;
    Velocity = FVector(0.f, 0.f, 0.f);
    ALadderVolume* const Ladder = OnLadder;
    // With a controller but no input the climber hangs still.
    if (Ladder && Controller && !Acceleration.IsZero())
    {
        // Pushing into the ladder counts as climbing up.
        const UBOOL bClimbUp = (Acceleration | (Ladder->ClimbDir + Ladder->LookDir)) > 0.f;
        FCheckResult Hit(1.f);
        if (!Ladder->bNoPhysicalLadder && bClimbUp)
        {
            Velocity = Ladder->LookDir * GroundSpeed;
            Sweep(this, Ladder->LookDir * GroundSpeed * Remaining, Hit);
            Remaining = DeltaTime * (1.f - Hit.Time);
            if (!InLadderVolume(this))
            {
                StepOffLadder(this);
                startNewPhysics(Remaining, Iterations + 1);
                return;
            }
            if (Remaining == 0.f)
                return;
        }

        const FVector AccelDir = Acceleration.SafeNormal();
        Velocity = FVector(0.f, 0.f, 0.f);
        if (!(Ladder->bAllowLadderStrafing && Abs(AccelDir | Ladder->ClimbDir) <= 0.1f))
            Velocity = Ladder->ClimbDir * LadderSpeed;
        if (!bClimbUp)
            Velocity = -Velocity;
        if (Ladder->bAllowLadderStrafing)
        {
            const FVector LeftDir = (Ladder->LookDir ^ Ladder->ClimbDir).SafeNormal();
            Velocity += LeftDir * ((LeftDir | AccelDir) * LadderSpeed);
        }

        FVector MoveDir = Velocity * Remaining;
        Sweep(this, MoveDir, Hit);
        Remaining *= 1.f - Hit.Time;

        if (!InLadderVolume(this))
        {
            if (PhysicsVolume && (MoveDir | PhysicsVolume->Gravity) > 0.f)
            {
                setPhysics(PHYS_Falling);
                return;
            }
            // Over the top: up past the edge, onto the ledge, down onto its
            // floor, and on to three units along the ladder's facing.
            const FVector Out = MoveDir.SafeNormal() * (1.1f * CollisionHeight);
            Sweep(this, Out, Hit);
            Sweep(this, Ladder->LookDir * (0.5f * CollisionRadius), Hit);
            Sweep(this, -(Out + MoveDir), Hit);
            Sweep(this, Ladder->LookDir * (3.f - 0.5f * CollisionRadius), Hit);
            Velocity = FVector(0.f, 0.f, 0.f);
            StepOffLadder(this);
            startNewPhysics(Remaining, Iterations + 1);
            return;
        }

        if (Hit.Time < 1.f && Hit.Actor && Hit.Actor->bWorldGeometry)
        {
            // Blocked by the level: try along the ladder's facing, stepping up if that is blocked too.
            const FVector OldLocation = Location;
            MoveDir = Ladder->LookDir * (GroundSpeed * Remaining);
            if (!bClimbUp)
                MoveDir = -MoveDir;
            Sweep(this, MoveDir, Hit);
            if (Hit.Time < 1.f)
            {
                stepUp(GravityDirection(this), MoveDir.SafeNormal(), MoveDir, Hit);
                if (InLadderVolume(this) && Physics != PHYS_Ladder)
                    setPhysics(PHYS_Ladder);
            }
            if (Remaining > 0.f)
                Velocity = (Location - OldLocation) / Remaining;
        }
        else if (!Ladder->bNoPhysicalLadder && !bClimbUp)
        {
            // Going down: look for the bottom below and step away from the ladder there.
            Sweep(this, -Ladder->ClimbDir * CLIMB_ProbeDist, Hit);
            const FLOAT Dist = CLIMB_ProbeDist * Hit.Time;
            if (Hit.Time >= 1.f)
                Sweep(this, Ladder->LookDir * (DeltaTime * GroundSpeed), Hit);
            Sweep(this, Ladder->ClimbDir * Dist, Hit);
            if (!InLadderVolume(this))
                StepOffLadder(this);
        }
    }
    if (!Controller)
        setPhysics(PHYS_Falling);
}

/*-----------------------------------------------------------------------------
    Spiders.
-----------------------------------------------------------------------------*/

void APawn::physSpider(FLOAT DeltaTime, INT Iterations)
{
    if (!Controller)
        return;
    if (IsNearlyZeroMove(Floor) && !findNewFloor(Location, DeltaTime, DeltaTime, Iterations))
        return;

    const FLOAT Friction = PhysicsVolume->GroundFriction;
    if (Acceleration.IsZero())
    {
        const FVector OldVel = Velocity;
        Velocity -= Velocity * (2.f * DeltaTime * Friction);
        if ((OldVel | Velocity) < 0.f)
            Velocity = FVector(0.f, 0.f, 0.f);
    }
    else
    {
        const FVector AccelDir = Acceleration.SafeNormal();
        const FLOAT VelSize = Velocity.Size();
        if (Acceleration.Size() > AccelRate)
            Acceleration = AccelDir * AccelRate;
        Velocity -= (Velocity - AccelDir * VelSize) * (DeltaTime * Friction);
    }
    Velocity += Acceleration * DeltaTime;
    // No speed into or away from the surface.
    Velocity -= Floor * (Floor | Velocity);
    const FLOAT MaxSpeed = GroundSpeed * DesiredSpeed;
    if (Velocity.Size() > MaxSpeed)
        Velocity = Velocity.SafeNormal() * MaxSpeed;

    const FVector DesiredMove = Velocity;
    FLOAT Remaining = DeltaTime;
    const FVector OldLocation = Location;
    bJustTeleported = 0;
    Iterations++;
    while (Remaining > 0.f && Iterations < PAWN_MaxIterations)
    {
        Iterations++;
        FLOAT TimeTick = Remaining;
        if (Remaining > 0.05f
            && (IsHumanControlled()
                || Square(Remaining) * DesiredMove.SizeSquared() > Min(Square(CollisionRadius), 1225.f)))
            TimeTick = Max(0.05f, 0.5f * Remaining);
        Remaining -= TimeTick;
        const FVector Delta = DesiredMove * TimeTick;
        FCheckResult Hit(1.f);

        UBOOL bCheckFloor = 1;
        if (IsNearlyZeroMove(Delta))
        {
            Remaining = 0.f;
            const FVector Foot = Location - Floor * CollisionHeight;
            Trace(this, Hit, Foot - Floor * 20.f, Foot, CLIMB_SurfaceTrace);
            const FLOAT FloorDist = 20.f * Hit.Time;
            // Resting properly on its base: nothing to do.
            bCheckFloor = !(Hit.Actor && Hit.Actor == Base && FloorDist >= SPIDER_RestMin && FloorDist <= SPIDER_RestMax);
        }
        else
        {
            Sweep(this, Delta, Hit);
            if (Hit.Time < 1.f)
                SpiderstepUp(Delta.SafeNormal(), Delta * (1.f - Hit.Time), Hit);
            if (Physics == PHYS_Swimming)
            {
                startSwimming(OldLocation, Velocity, TimeTick, Remaining, Iterations);
                return;
            }
        }
        if (!bCheckFloor)
            break;

        // Keep to the surface below, or find another.
        Trace(this, Hit, Location - Floor * PAWN_StepHeight, Location, MOVE_FloorTrace, CylinderExtent(this));
        if (Hit.Time >= 1.f)
        {
            Sweep(this, Floor * -8.f, Hit);
            if (!findNewFloor(Location, DeltaTime, DeltaTime, Iterations))
                return;
        }
        else
        {
            Floor = Hit.Normal;
            Sweep(this, Floor * -PAWN_StepHeight, Hit);
            if (Hit.Actor != Base)
                SetBase(Hit.Actor, Hit.Normal, 1);
        }
    }
    if (!bJustTeleported && DeltaTime > 0.f)
        Velocity = (Location - OldLocation) / DeltaTime;
}

INT APawn::findNewFloor(FVector OldLocation, FLOAT DeltaTime, FLOAT RemainingTime, INT Iterations)
{
    // Each direction is the wanted floor normal: the first probe looks straight down.
    static const FVector Normals[] = { FVector(0.f, 0.f, 1.f),  FVector(0.f, 1.f, 0.f),  FVector(0.f, -1.f, 0.f),
                                       FVector(1.f, 0.f, 0.f),  FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, -1.f) };
    for (const FVector& Normal : Normals)
    {
        FCheckResult Hit(1.f);
        if (!Trace(this, Hit, Location - Normal * CLIMB_ProbeDist, Location, CLIMB_SurfaceTrace, CylinderExtent(this),
                   0))
        {
            SetBase(Hit.Actor, Hit.Normal, 1);
            return 1;
        }
    }
    SendEvent(NAME_Falling);
    if (Physics == PHYS_Spider)
        setPhysics(PHYS_Falling);
    if (Physics == PHYS_Falling)
    {
        const FLOAT VelZ = Velocity.Z;
        if (!bJustTeleported && DeltaTime > RemainingTime)
            Velocity = (Location - OldLocation) / (DeltaTime - RemainingTime);
        Velocity.Z = VelZ;
        if (RemainingTime > 0.005f)
            physFalling(RemainingTime, Iterations);
    }
    return 0;
}

void APawn::SpiderstepUp(FVector DesiredDir, FVector Delta, FCheckResult& Hit)
{
    FVector Down = Floor * -CLIMB_ProbeDist;
    if ((Floor | Hit.Normal) < 0.1f)
    {
        // A steep obstacle: over it.
        Sweep(this, Floor * CLIMB_ProbeDist, Hit);
        Sweep(this, Delta, Hit);
    }
    else
    {
        // A floor-like obstacle: onto it.
        Floor = Hit.Normal;
        Down = Floor * -CLIMB_ProbeDist;
        Sweep(this, Delta + FVector(0.f, 0.f, Delta.Size() * Hit.Normal.Z), Hit);
    }

    if (Hit.Time < 1.f)
    {
        if ((Floor | Hit.Normal) < 0.1f && Delta.SizeSquared() * Hit.Time > 144.f)
        {
            Sweep(this, Down, Hit);
            SpiderstepUp(DesiredDir, Delta * (1.f - Hit.Time), Hit);
            return;
        }
        // Turn onto the new surface, carrying the move over into its frame.
        const FVector OldFloor = Floor;
        Floor = Hit.Normal;
        Down = Floor * -CLIMB_ProbeDist;
        const FVector OldHitNormal = FVector(Hit.Normal.X, Hit.Normal.Y, 0.f).SafeNormal();
        const FVector DeltaBefore = Delta;
        const FVector CrossY = NormalIfLong(Floor ^ OldFloor);
        FVector VecX = NormalIfLong(CrossY ^ OldFloor);
        const FLOAT X = Delta | VecX, Y = Delta | CrossY, Z = Delta | OldFloor;
        VecX = CrossY ^ Floor;
        Delta = Floor * Z + CrossY * Y + VecX * X;
        if ((Delta | DeltaBefore) >= 0.f)
        {
            Sweep(this, Delta, Hit);
            if (Hit.Time < 1.f)
            {
                processHitWall(Hit.Normal, Hit.Actor);
                if (Physics == PHYS_Falling)
                    return;
                Sweep(this, SlideOnSecondWall(Delta, Hit, OldHitNormal, DesiredDir), Hit);
            }
        }
    }
    Sweep(this, Down, Hit);
}

/*-----------------------------------------------------------------------------
    Hovering.
-----------------------------------------------------------------------------*/

void OneWaySpring(FVector& rForce, FLOAT Len, FLOAT MaxRatio, FVector Vel, FLOAT RestLen, FLOAT& rhTerm)
{
    rForce = FVector(0.f, 0.f, 0.f);
    const FVector DeltaP(0.f, 0.f, Len);
    FLOAT L = Abs(Len);
    if (L < 0.00001f)
        return;
    L = Min(L, RestLen * MaxRatio);
    const FLOAT Hterm = 2.f * (L - RestLen);
    const FLOAT Dterm = 0.04f * (Vel | DeltaP) / L;
    rForce = DeltaP.SafeNormal() * (-(Hterm + Dterm) * 2.f);
    rhTerm = Hterm;
}

void APawn::physHovering(FLOAT DeltaTime, INT Iterations)
{
    // One noise ring for every hoverer.
    static FLOAT Noise[HOVER_NoiseSamples] = {};
    static INT NoiseAt = 0;

    if (bCollideWorld && Region.ZoneNumber == 0)
    {
        // A player outside the world waits; anything else is gone.
        if (!(Controller && Controller->bIsPlayer))
            XLevel->DestroyActor(this);
        return;
    }
    const FVector AccelDir = Acceleration.IsZero() ? FVector(0.f, 0.f, 0.f) : Acceleration.SafeNormal();
    bIsWalking = 0;
    if (Acceleration.Size() > AccelRate)
        Acceleration = AccelDir * AccelRate;

    APhysicsVolume* const Volume = PhysicsVolume;
    const FLOAT Friction = 0.5f * Volume->FluidFriction;
    const FLOAT EffectiveFriction = Max(1.f, Friction);
    if (IsNearlyZeroMove(AccelDir))
        Velocity -= (Velocity - AccelDir * Velocity.Size()) * (DeltaTime * EffectiveFriction);
    Velocity = Velocity * (1.f - DeltaTime * Friction) + Acceleration * DeltaTime;
    const FVector OldVelocity = Velocity;
    if (!Volume->bWaterVolume)
        Velocity += Volume->Gravity * DeltaTime;
    else
        Velocity = OldVelocity * (1.f - 2.f * Volume->FluidFriction * DeltaTime)
                   + (Acceleration + Volume->Gravity * (1.f - Buoyancy / Max(1.f, Mass))) * (0.5f * DeltaTime);

    const FLOAT Speed2D = Velocity.Size2D();
    if (Speed2D > AirSpeed)
    {
        Velocity.X *= AirSpeed / Speed2D;
        Velocity.Y *= AirSpeed / Speed2D;
    }

    const FVector OldLocation = Location;
    bJustTeleported = 0;
    const UBOOL bCarried = (Controller && Controller->GetAPlayerController())
                           || Volume->ZoneVelocity.SizeSquared() > 90000.f;
    const FVector ZoneVel = bCarried ? Volume->ZoneVelocity : FVector(0.f, 0.f, 0.f);

    // The spring toward a hover height that wobbles with the shared noise.
    NoiseAt = (NoiseAt + 1) % HOVER_NoiseSamples;
    Noise[NoiseAt] = appFrand() * HOVER_NoiseScale;
    FLOAT NoiseSum = 0.f;
    for (const FLOAT Sample : Noise)
        NoiseSum += Sample;
    const FLOAT IdealHover = 1.8f * CollisionHeight * (0.9f + NoiseSum / HOVER_NoiseSamples);
    FCheckResult Hit(1.f);
    if (!Trace(this, Hit, Location - FVector(0.f, 0.f, 2.f * IdealHover), Location, CLIMB_HoverTrace))
    {
        FVector HoverVect;
        FLOAT Unused = 0.f;
        OneWaySpring(HoverVect, Location.Z - Hit.Location.Z, 20.f, Velocity, IdealHover, Unused);
        // Only a floor-like surface holds the pawn up.
        const FLOAT D = Hit.Normal.Z;
        HoverVect.Z = D > 0.f && D * D * D >= 0.2f ? HoverVect.Z * D * D * D : 0.f;
        HoverVect += Hit.Normal * (DeltaTime * 5.f);
        if (HoverVect.Z < 0.f)
            HoverVect.Z = 0.f;
        Velocity += HoverVect;
    }

    const FVector Delta = (Velocity + ZoneVel) * DeltaTime;
    Sweep(this, Delta, Hit);
    if (Hit.Time >= 1.f)
        Floor = FVector(0.f, 0.f, 1.f);
    else
    {
        Floor = Hit.Normal;
        const FVector DesiredDir = Delta.SafeNormal();
        processHitWall(Hit.Normal, Hit.Actor);
        const FLOAT T = Hit.Time;
        FVector Adjusted = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - T);
        if ((Adjusted | Delta) >= 0.f)
        {
            const FVector OldHitNormal = Hit.Normal;
            Sweep(this, Adjusted, Hit);
            if (Hit.Time < 1.f)
            {
                processHitWall(Hit.Normal, Hit.Actor);
                Adjusted = SlideOnSecondWall(Adjusted, Hit, OldHitNormal, DesiredDir);
                Sweep(this, Adjusted, Hit);
            }
        }
        Velocity = Adjusted / (1.f - T);
    }
    if (!bJustTeleported && DeltaTime > 0.f)
        Velocity = (Location - OldLocation) / DeltaTime;
}
