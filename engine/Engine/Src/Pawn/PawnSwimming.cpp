/*=============================================================================
    PawnSwimming.cpp: moving without a floor: a pawn entering water,
    swimming with buoyancy and currents and leaving at the surface, a pawn
    flying, and a plain actor flying with its bounces.

    Swimmers and fliers share their wall response: a steep wall met while
    moving roughly level is stepped up, anything else is slid along, and a
    second wall makes the slide follow the corner. A swimmer that leaves the
    water is put back at the surface and hands the rest of its step to the
    next mode.
=============================================================================*/
#include "PawnPrivate.h"

// A current weaker than this leaves AI swimmers and fliers alone.
static constexpr FLOAT SWIM_MinCurrentSq = 90000.f;
// Swimmers feel the current this much more than fliers.
static constexpr FLOAT SWIM_CurrentScale = 25.f;

namespace
{

// Whether the current carries the pawn: always for a human, for AI only above the threshold.
FVector CurrentOf(APawn* Pawn)
{
    const FVector Zone = Pawn->PhysicsVolume->ZoneVelocity;
    return Pawn->IsHumanControlled() || Zone.SizeSquared() > SWIM_MinCurrentSq ? Zone : FVector(0.f, 0.f, 0.f);
}

UBOOL InWater(AActor* Actor)
{
    return Actor->PhysicsVolume && Actor->PhysicsVolume->bWaterVolume;
}

// One move of a swimmer or flier. A swimmer that left the water goes back
// to the surface; the answer is the share of the move that lay beyond it.
FLOAT MoveAndSurface(APawn* Pawn, const FVector& Delta, FCheckResult& Hit, UBOOL bSwimming)
{
    const FVector Start = Pawn->Location;
    Hit = FCheckResult(1.f);
    MoveBy(Pawn, Delta, Hit);
    if (!bSwimming || InWater(Pawn))
        return 0.f;
    const FVector End = Pawn->findWaterLine(Start, Pawn->Location);
    if (End == Pawn->Location)
        return 0.f;
    const FLOAT DeltaSize = Delta.Size();
    const UBOOL bAhead = ((Pawn->Location - Start) | (End - Pawn->Location)) > 0.f;
    const FLOAT Beyond = bAhead || DeltaSize == 0.f ? 0.f : (End - Pawn->Location).Size() / DeltaSize;
    Hit = FCheckResult(1.f);
    MoveBy(Pawn, End - Pawn->Location, Hit);
    return Beyond;
}

// The wall response of swimmers and fliers after a blocked move by
// Adjusted. OldLocation rises with a step up; Remaining (swimmers) keeps
// the time given back by leaving the water.
void HitWhileFloating(APawn* Pawn, const FVector& Adjusted, FCheckResult& Hit, FVector& OldLocation,
                      FLOAT& Remaining, UBOOL bSwimming)
{
    Pawn->Floor = Hit.Normal;
    const FVector GravDir = GravityDirection(Pawn);
    const FVector DesiredDir = Adjusted.SafeNormal();
    const FLOAT UpDown = GravDir | Pawn->Velocity.SafeNormal();
    if (Abs(Hit.Normal.Z) < 0.2f && UpDown < 0.5f && UpDown > -0.2f)
    {
        const FLOAT StepZ = Pawn->Location.Z;
        Pawn->stepUp(GravDir, DesiredDir, Adjusted * (1.f - Hit.Time), Hit);
        OldLocation.Z += Pawn->Location.Z - StepZ;
        return;
    }
    Pawn->processHitWall(Hit.Normal, Hit.Actor);
    const FVector OldHitNormal = Hit.Normal;
    FVector Delta = (Adjusted - Hit.Normal * (Adjusted | Hit.Normal)) * (1.f - Hit.Time);
    if ((Delta | Adjusted) < 0.f)
        return;
    FLOAT WaterTime = MoveAndSurface(Pawn, Delta, Hit, bSwimming);
    Remaining *= (1.f - Hit.Time) * WaterTime;
    if (Hit.Time >= 1.f)
        return;
    Pawn->processHitWall(Hit.Normal, Hit.Actor);
    Delta = SlideOnSecondWall(Delta, Hit, OldHitNormal, DesiredDir);
    WaterTime = MoveAndSurface(Pawn, Delta, Hit, bSwimming);
    Remaining *= (1.f - Hit.Time) * WaterTime;
}

} // namespace

/*-----------------------------------------------------------------------------
    Water.
-----------------------------------------------------------------------------*/

void APawn::startSwimming(FVector OldLocation, FVector OldVelocity, FLOAT TimeTick, FLOAT RemainingTime,
                          INT Iterations)
{
    if (!bBounce && !bJustTeleported)
    {
        if (TimeTick > 0.f)
            Velocity = (Location - OldLocation) / TimeTick;
        // The midpoint rule of falling.
        Velocity = Velocity * 2.f - OldVelocity;
        const FLOAT Terminal = PhysicsVolume->TerminalVelocity;
        if (!bIgnoreTerminalVelocity && Velocity.SizeSquared() > Square(Terminal))
            Velocity = Velocity.SafeNormal() * Terminal;
    }
    const FVector End = findWaterLine(Location, OldLocation);
    if (End != Location)
    {
        const FLOAT Moved = (Location - OldLocation).Size();
        if (Moved > 0.f)
            RemainingTime += TimeTick * (End - Location).Size() / Moved;
        FCheckResult Hit(1.f);
        MoveBy(this, End - Location, Hit);
    }
    // A slow entry becomes a dive that deepens with the forward speed.
    if (Velocity.Z > -160.f && Velocity.Z < 0.f)
        Velocity.Z = -80.f - 0.7f * Velocity.Size2D();
    if (RemainingTime > 0.01f && Iterations < PAWN_MaxIterations)
        physSwimming(RemainingTime, Iterations);
}

void APawn::physSwimming(FLOAT DeltaTime, INT Iterations)
{
    FLOAT NetBuoyancy = 0.f, NetFluidFriction = 0.f;
    GetNetBuoyancy(NetBuoyancy, NetFluidFriction);
    // A body shooting up loses speed as it surfaces.
    if (Velocity.Z > 100.f && Buoyancy != 0.f)
        Velocity.Z *= NetBuoyancy / Buoyancy;
    FVector OldLocation = Location;
    bJustTeleported = 0;
    calcVelocity(Acceleration.SafeNormal(), DeltaTime, WaterSpeed, 0.5f * PhysicsVolume->FluidFriction, 1, 0, 1);
    FLOAT VelZ = Velocity.Z;
    const FVector Adjusted = (Velocity + CurrentOf(this) * (SWIM_CurrentScale * DeltaTime)) * DeltaTime;
    FCheckResult Hit(1.f);
    const FLOAT WaterTime = MoveAndSurface(this, Adjusted, Hit, 1);
    FLOAT Remaining = DeltaTime * WaterTime;
    if (Hit.Time < 1.f)
        HitWhileFloating(this, Adjusted, Hit, OldLocation, Remaining, 1);
    else
        Floor = FVector(0.f, 0.f, 1.f);

    if (!bJustTeleported && Remaining < DeltaTime)
    {
        // Leaving the water keeps the vertical speed instead of measuring it.
        const UBOOL bWaterJump = !InWater(this);
        if (bWaterJump)
            VelZ = Velocity.Z;
        if (!bNoVelocityUpdate)
            Velocity = (Location - OldLocation) / (DeltaTime - Remaining);
        bNoVelocityUpdate = 0;
        if (bWaterJump)
            Velocity.Z = VelZ;
    }
    if (!InWater(this))
    {
        if (Physics == PHYS_Swimming)
            setPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
        // A boost out of the water.
        if (Velocity.Z > 0.f && Velocity.Z < 160.f)
            Velocity.Z = 40.f + 0.4f * Velocity.Size2D();
    }
    if (Physics != PHYS_Swimming)
        startNewPhysics(Remaining, Iterations + 1);
}

/*-----------------------------------------------------------------------------
    Flying.
-----------------------------------------------------------------------------*/

void APawn::physFlying(FLOAT DeltaTime, INT Iterations)
{
    if (bCollideWorld && Region.ZoneNumber == 0 && !bIgnoreOutOfWorld)
    {
        // A player outside the world waits; anything else is gone.
        if (!(Controller && Controller->bIsPlayer))
            XLevel->DestroyActor(this);
        return;
    }
    FVector AccelDir = Acceleration.SafeNormal();
    if (Acceleration.IsZero() && MinFlySpeed > 0.f && Velocity.Size() < MinFlySpeed)
    {
        AccelDir = Rotation.Vector();
        Acceleration = AccelDir * AccelRate;
    }
    calcVelocity(AccelDir, DeltaTime, AirSpeed, 0.5f * PhysicsVolume->FluidFriction, 1, 0, 0);
    if (MinFlySpeed > 0.f && Velocity.Size() < MinFlySpeed)
        Velocity = Velocity.SafeNormal() * MinFlySpeed;
    FVector OldLocation = Location;
    bJustTeleported = 0;
    const FVector Adjusted = (Velocity + CurrentOf(this)) * DeltaTime;
    FCheckResult Hit(1.f);
    MoveBy(this, Adjusted, Hit);
    FLOAT Unused = 0.f;
    if (Hit.Time < 1.f)
        HitWhileFloating(this, Adjusted, Hit, OldLocation, Unused, 0);
    else
        Floor = FVector(0.f, 0.f, 1.f);
    if (!bJustTeleported && !bNoVelocityUpdate)
        Velocity = (Location - OldLocation) / DeltaTime;
    bNoVelocityUpdate = 0;
}

void AActor::physFlying(FLOAT DeltaTime, INT Iterations)
{
    if (FlightEnded(this))
        return;
    FlyWithBounces(this, DeltaTime, Iterations, 0);
}
