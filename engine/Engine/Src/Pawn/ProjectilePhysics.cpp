/*=============================================================================
    ProjectilePhysics.cpp: straight flight with bounces, shared by flying
    actors and projectiles; the projectile's speed bound and its one-time
    switch to a line-sized collision; trailers glued to their owners.
=============================================================================*/
#include "PawnPrivate.h"

// How far behind its start a shrinking projectile checks that a line is free.
static constexpr FLOAT PROJ_LineCheckBack = 100.f;

UBOOL FlightEnded(AActor* Actor)
{
    if (FellBelowKillZ(Actor))
        return 1;
    if (Actor->Region.ZoneNumber == 0 && !Actor->bIgnoreOutOfWorld)
    {
        Actor->XLevel->DestroyActor(Actor);
        return 1;
    }
    return 0;
}

void FlyWithBounces(AActor* Actor, FLOAT DeltaTime, INT Iterations, UBOOL bProjectile)
{
    FLOAT Remaining = DeltaTime;
    INT NumBounces = 0;
    Actor->bJustTeleported = 0;
    // Time comes back only from one successful shrink and two bounces, so the loop ends.
    while (Remaining > 0.f)
    {
        Iterations++;
        if (!Actor->Acceleration.IsZero())
        {
            Actor->Velocity = Actor->Velocity + Actor->Acceleration * Remaining;
            if (bProjectile)
                Actor->BoundProjectileVelocity();
        }
        const FLOAT TimeTick = Remaining;
        Remaining = 0.f;
        // A flying actor moves each pass by the whole step's time, a projectile by what is left.
        const FVector Start = Actor->Location;
        FCheckResult Hit(1.f);
        MoveBy(Actor, Actor->Velocity * (bProjectile ? TimeTick : DeltaTime), Hit);
        if (Hit.Time >= 1.f || Actor->bDeleteMe || Actor->bJustTeleported)
            continue;
        if (Actor->ShrinkCollision(Hit.Actor, Start))
        {
            Remaining = TimeTick * (1.f - Hit.Time);
            continue;
        }
        SendHitWall(Actor, Hit.Normal, Hit.Actor);
        if (!Actor->bBounce)
            continue;
        if (NumBounces < 2)
            Remaining = TimeTick * (1.f - Hit.Time);
        NumBounces++;
        if (Actor->Physics == PHYS_Falling)
            Actor->physFalling(Remaining, Iterations);
    }
}

void AActor::physProjectile(FLOAT DeltaTime, INT Iterations)
{
    if (FlightEnded(this))
        return;
    // The grazed actor is gone from the touching list: the class's cylinder comes back.
    AProjectile* const Projectile = GetAProjectile();
    if (bCollideActors && Projectile && Projectile->ZeroCollider
        && Touching.FindItemIndex(Projectile->ZeroCollider) == INDEX_NONE)
    {
        Projectile->ZeroCollider = nullptr;
        AActor* const Defaults = DefaultsOf((AActor*)this);
        SetCollisionSize(Defaults->CollisionRadius, Defaults->CollisionHeight);
    }
    FlyWithBounces(this, DeltaTime, Iterations, 1);
}

void AActor::BoundProjectileVelocity()
{
    if (!Acceleration.IsZero() && Velocity.Size() > Acceleration.Size())
        Velocity = Velocity.SafeNormal() * Acceleration.Size();
}

void AProjectile::BoundProjectileVelocity()
{
    if (Velocity.Size() > MaxSpeed)
        Velocity = Velocity.SafeNormal() * MaxSpeed;
}

UBOOL AProjectile::ShrinkCollision(AActor* HitActor, const FVector& StartLocation)
{
    if (!bSwitchToZeroCollision || (CollisionRadius == 0.f && CollisionHeight == 0.f))
        return 0;
    const FVector Back = StartLocation + (StartLocation - Location).SafeNormal() * PROJ_LineCheckBack;
    FCheckResult Hit(1.f);
    // A free line along the path from behind the start: checked from both ends.
    if (XLevel->SingleLineCheck(Hit, this, Back, Location, MOVE_LedgeTrace))
        XLevel->SingleLineCheck(Hit, this, Location, Back, MOVE_LedgeTrace);
    else
    {
        const FVector From = Hit.Location;
        Hit = FCheckResult(1.f);
        XLevel->SingleLineCheck(Hit, this, Location, From, MOVE_LedgeTrace);
    }
    if (Hit.Time < 1.f)
        return 0;
    bSwitchToZeroCollision = 0;
    SetCollisionSize(0.f, 0.f);
    ZeroCollider = HitActor;
    return 1;
}

void AActor::physTrailer(FLOAT DeltaTime)
{
    if (!Owner || Base)
        return;
    if (DrawType == DT_Sprite)
    {
        FVector At = Owner->Location;
        if (bTrailerPrePivot)
            At += PrePivot;
        else if (bTrailerSameRotation)
            At -= Owner->Rotation.Vector() * Mass;
        XLevel->FarMoveActor(this, At, 0, 1);
        return;
    }
    XLevel->FarMoveActor(this, Owner->Location, 0, 1);
    if (bTrailerAllowRotation)
        return;
    // The owner's facing, or pointing away from its motion (straight up when it stands still).
    FRotator TrailRot = Owner->Rotation;
    if (!bTrailerSameRotation)
        TrailRot = IsNearlyZeroMove(Owner->Velocity) ? FRotator(16384, 0, 0) : (-Owner->Velocity).Rotation();
    TurnTo(this, TrailRot);
}
