/*=============================================================================
    ParticleUpdate.cpp: one frame of an emitter: spawning, ageing and
    expiry, motion and revolution, collision, the speed clamp and velocity
    loss, and the bounds of what is alive.

    Motion, revolution and collision touch only plain slots (flags exactly
    PFLAG_Alive); ageing, scales, colour and drawing every live slot.
=============================================================================*/
#include "ParticleClasses.h"
#include "SkeletalMeshClasses.h"

#include <cmath>

// Ages the live slots, then expires, moves, collides and clamps them in a fixed order over one
// parallel set of tables. Expiry runs before old locations are copied, and the copy before motion,
// so collision traces only the step made in this frame. The speed clamp and velocity loss come
// after motion and so act on the next step. FinishUpdate clears the fresh flag last, which is why
// a particle spawned in this frame starts to move in the next. Without an owner nothing changes.
void UParticleEmitter::UpdateParticles(FLOAT DeltaTime)
{
    if (!Owner)
        return;
    BoundingBox.Init();

    const FLOAT Rate = SpawnRate();
    if (Rate > 0.f && !KillPending)
        PPSFraction = SpawnParticles(PPSFraction, Rate, DeltaTime);
    const UBOOL bMoved = OwnerMoved();
    if (!KillPending)
    {
        SpawnRing(Clamp(DeferredParticles, 0, MaxActiveParticles), 0.f, 0.f, 0.f, bMoved);
        DeferredParticles = 0;
    }

    // Read after the spawning calls, so slots they add are included. TablesSize keeps the loops
    // inside the allocated tables.
    const INT N = Min(Min(MaxActiveParticles, ActiveParticles), TablesSize);
    // The emitter can only run dry when nothing spawns and nothing is re-spawned. The flag is then
    // set and cleared again by any slot still alive before expiry, so an emitter whose last
    // particle expires now reports dead one frame later.
    const UBOOL bCanDie = Rate == 0.f && (!RespawnDeadParticles || PauseSpawning);
    if (bCanDie)
        AllParticlesDead = 1;
    for (INT i = 0; i < N; i++)
        if (Tables.FlagsTable[i] & PFLAG_Alive)
        {
            Tables.TimeTable[i] += DeltaTime;
            if (bCanDie)
                AllParticlesDead = 0;
        }

    ExpireParticles(N, bMoved);
    if (Tables.OldLocationTable && N > 0)
        appMemcpy(Tables.OldLocationTable, Tables.LocationTable, N * sizeof(FVector));
    MoveParticles(N, DeltaTime);
    RevolveParticles(N, DeltaTime);
    if (UseCollision || UseCollisionPlanes)
        CollideParticles(N, DeltaTime);
    // The second argument is the inverse frame time, held between about 6.7 and 1000 so that a
    // zero or very long frame gives a usable rate.
    ScaleParticles(N, 1.f / Clamp(DeltaTime, 0.001f, 0.15f));
    ColorParticles(N);
    ClampAndSlowParticles(N, DeltaTime);
    if (UseSpecificUpdate())
        for (INT i = 0; i < N; i++)
            if (Tables.FlagsTable[i] & PFLAG_Alive)
                UpdateParticle(DeltaTime, i);
    FinishUpdate(N);
}

// Expired particles die, or are re-spawned in place; re-spawns by a moving
// owner are spread along its path in expiry order.
void UParticleEmitter::ExpireParticles(INT N, UBOOL bMoved)
{
    FParticleTables& T = Tables;
    const UBOOL bRespawn = RespawnDeadParticles && !PauseSpawning;
    // The spread needs the total before the first re-spawn, so the expiring slots are counted in a
    // pass of their own.
    INT Expiring = 0;
    if (bRespawn && bMoved)
        for (INT i = 0; i < N; i++)
            Expiring += (T.FlagsTable[i] & PFLAG_Alive) && T.TimeTable[i] > T.MaxLifetimeTable[i];
    INT Respawned = 0;
    for (INT i = 0; i < N; i++)
    {
        // An age equal to the lifetime still lives; only a greater one expires.
        if (!(T.FlagsTable[i] & PFLAG_Alive) || T.TimeTable[i] <= T.MaxLifetimeTable[i])
            continue;
        PlayParticleSound(i, appTrunc(SpawningSoundIndex.Max));
        if (!bRespawn)
        {
            T.FlagsTable[i] &= ~PFLAG_Alive;
            continue;
        }
        const FLOAT OldLife = T.MaxLifetimeTable[i];
        // The overshoot carries into the new life, wrapped by the old lifetime. With a lifetime of
        // 2, an age of 2.3 and no initial time, the particle restarts at age 0.3.
        SpawnParticle(i, std::fmod(T.TimeTable[i] - OldLife + InitialTimeRange.GetRand(), OldLife), PFLAG_Fresh, 0,
                      FVector(0.f, 0.f, 0.f));
        // With four expiring, the shifts back towards the owner's old location are 0.75, 0.5, 0.25
        // and 0 of its move, so the last one stays at the new location.
        if (bMoved && Expiring > 0)
            T.LocationTable[i] += (Owner->OldLocation - Owner->Location) * (1.f - (Respawned + 1) / (FLOAT)Expiring);
        Respawned++;
    }
}

// Gives the zero vector when there is no usable actor, skeletal mesh or bone, so MoveParticles can
// use the result without a check.
FVector UParticleEmitter::BoneLocation() const
{
    AActor* const Actor = SkeletalMeshActor;
    if (!Actor || Actor->bDeleteMe || !IsSkeletalMesh(Actor->Mesh)
        || !MeshInstanceOps(Actor))
        return FVector(0.f, 0.f, 0.f);
    USkeletalMeshInstance* const Skeletal = SkeletalMeshInstanceOf(Actor);
    const INT Bone = Skeletal ? Skeletal->MatchRefBone(BoneAttach) : INDEX_NONE;
    return Bone > 0 ? Skeletal->GetBoneCoords((DWORD)Bone, 0).Origin : FVector(0.f, 0.f, 0.f);
}

void UParticleEmitter::MoveParticles(INT N, FLOAT DeltaTime)
{
    FParticleTables& T = Tables;
    if (UseSkeletalLocationAs == 2)
    {
        // In this mode each slot below N sits on the bone, whatever its flags, and velocity and
        // acceleration play no part in its location.
        const FVector Bone = BoneLocation();
        for (INT i = 0; i < N; i++)
            T.LocationTable[i] = Bone;
        return;
    }
    for (INT i = 0; i < N; i++)
    {
        if (T.FlagsTable[i] != PFLAG_Alive)
            continue;
        // Velocity is advanced first and the new value makes the step. At speed 100 with
        // acceleration -50 and a frame of 0.1, velocity becomes 95 and the step 9.5; a multiplier
        // of 0.5 halves the step to 4.75 but leaves the velocity at 95.
        T.VelocityTable[i] += Acceleration * DeltaTime;
        const FVector Step = T.VelocityTable[i] * DeltaTime;
        T.LocationTable[i] += T.VelocityMultiplierTable ? Step * T.VelocityMultiplierTable[i] : Step;
    }
}

void UParticleEmitter::RevolveParticles(INT N, FLOAT DeltaTime)
{
    FParticleTables& T = Tables;
    if (!T.RevolutionTable)
        return;
    // The axes depend only on the owner's rotation, so they are built once for all slots.
    const FCoords Frame = GMath.UnitCoords * Owner->Rotation;
    const FVector AxisX = FVector(1.f, 0.f, 0.f).TransformVectorBy(Frame);
    const FVector AxisY = FVector(0.f, 1.f, 0.f).TransformVectorBy(Frame);
    const FVector AxisZ = FVector(0.f, 0.f, 1.f).TransformVectorBy(Frame);
    for (INT i = 0; i < N; i++)
    {
        if (T.FlagsTable[i] != PFLAG_Alive)
            continue;
        const FRevolutionInfo& R = T.RevolutionTable[i];
        // Revolutions per second become rotation units for this frame: 0.5 a second over 0.1
        // seconds gives 3276.75, truncated to 3276, about 18 degrees.
        const FVector Turns = R.RevolutionsPerSecond * R.RevolutionsMultiplier * (65535.f * DeltaTime);
        FVector V = T.LocationTable[i] - R.RevolutionCenter;
        // The three turns are applied one after another, and rotations do not commute, so changing
        // their order changes the path. Only the location turns; the velocity keeps its direction.
        V = V.RotateAngleAxis(appTrunc(Turns.X), AxisX);
        V = V.RotateAngleAxis(appTrunc(Turns.Y), AxisY);
        V = V.RotateAngleAxis(appTrunc(Turns.Z), AxisZ);
        T.LocationTable[i] = R.RevolutionCenter + V;
    }
}

void UParticleEmitter::ClampAndSlowParticles(INT N, FLOAT DeltaTime)
{
    FParticleTables& T = Tables;
    if (!MaxAbsVelocity.IsZero())
        for (INT i = 0; i < N; i++)
        {
            FVector& V = T.VelocityTable[i];
            V.X = Clamp(V.X, -MaxAbsVelocity.X, MaxAbsVelocity.X);
            V.Y = Clamp(V.Y, -MaxAbsVelocity.Y, MaxAbsVelocity.Y);
            // A zero Z limit leaves vertical speed unclamped while X and Y are still held.
            if (MaxAbsVelocity.Z != 0.f)
                V.Z = Clamp(V.Z, -MaxAbsVelocity.Z, MaxAbsVelocity.Z);
        }
    if (VelocityLossRange.IsZero())
        return;
    RealVelocityLossRange = VelocityLossRange;
    if (RotateVelocityLossRange)
    {
        const FCoords Frame = StartFrame(0);
        const FVector Lo = FVector(VelocityLossRange.X.Min, VelocityLossRange.Y.Min, VelocityLossRange.Z.Min)
                               .TransformVectorBy(Frame);
        const FVector Hi = FVector(VelocityLossRange.X.Max, VelocityLossRange.Y.Max, VelocityLossRange.Z.Max)
                               .TransformVectorBy(Frame);
        RealVelocityLossRange = FRangeVector(FRange(Lo.X, Hi.X), FRange(Lo.Y, Hi.Y), FRange(Lo.Z, Hi.Z));
    }
    const FRangeVector& R = RealVelocityLossRange;
    // When each range is a single value, one loss serves all slots and no random numbers are
    // drawn. A loss of 0.5 over a frame of 0.1 takes 5 percent, so a speed of 200 drops to 190.
    // Otherwise each slot draws its own loss every frame.
    if (R.X.Min == R.X.Max && R.Y.Min == R.Y.Max && R.Z.Min == R.Z.Max)
    {
        const FVector Loss = FVector(R.X.Min, R.Y.Min, R.Z.Min) * DeltaTime;
        for (INT i = 0; i < N; i++)
            T.VelocityTable[i] -= T.VelocityTable[i] * Loss;
        return;
    }
    for (INT i = 0; i < N; i++)
        T.VelocityTable[i] -= T.VelocityTable[i] * (R.GetRand() * DeltaTime);
}

void UParticleEmitter::FinishUpdate(INT N)
{
    FParticleTables& T = Tables;
    FVector Largest(0.f, 0.f, 0.f);
    INT Alive = 0;
    for (INT i = 0; i < N; i++)
    {
        if (!(T.FlagsTable[i] & PFLAG_Alive))
            continue;
        T.FlagsTable[i] &= ~PFLAG_Fresh;
        BoundingBox += T.LocationTable[i];
        Largest.X = Max(Largest.X, T.SizeTable[i].X);
        Largest.Y = Max(Largest.Y, T.SizeTable[i].Y);
        Largest.Z = Max(Largest.Z, T.SizeTable[i].Z);
        Alive++;
    }
    // A fresh count replaces whatever the spawning code added to this number during the frame.
    RenderableParticles = Alive;
    // With nothing alive the box stays invalid from its Init and is not grown. Otherwise it grows
    // by the largest single size component: sizes (4, 2, 1) and (1, 6, 1) grow it by 6.
    if (BoundingBox.IsValid)
        BoundingBox = BoundingBox.ExpandBy(Largest.GetMax());
}

/*-----------------------------------------------------------------------------
    Collision.
-----------------------------------------------------------------------------*/

void UParticleEmitter::CollideParticles(INT N, FLOAT DeltaTime)
{
    if (!Tables.OldLocationTable)
        return;
    for (INT i = 0; i < N; i++)
        if (Tables.FlagsTable[i] == PFLAG_Alive)
            CollideParticle(i, DeltaTime);
}

void UParticleEmitter::CollideParticle(INT i, FLOAT DeltaTime)
{
    FParticleTables& T = Tables;
    const FVector OldLocation = T.OldLocationTable[i];
    const FVector Location = T.LocationTable[i];
    UBOOL bHit = 0;
    FVector HitLocation(0.f, 0.f, 0.f), HitNormal(0.f, 0.f, 0.f);
    if (UseCollision && Owner->XLevel)
    {
        // The trace reaches past the centre by the particle's scaled size along its motion. The
        // same offset is taken off the hit point, which turns it back into a position for the
        // centre.
        const FVector Extra = (Location - OldLocation).SafeNormal() * RealExtentMultiplier * T.SizeTable[i];
        FCheckResult Hit(1.f);
        // SingleLineCheck returns zero when something was hit.
        if (!Owner->XLevel->SingleLineCheck(Hit, Owner, Location + Extra, OldLocation, 0x84, FVector(0.f, 0.f, 0.f)))
        {
            bHit = 1;
            HitNormal = Hit.Normal;
            HitLocation = Hit.Location - Extra;
        }
    }
    // Planes are tried only if the level trace found nothing, and the first one crossed in list
    // order wins, not the nearest.
    if (!bHit && UseCollisionPlanes)
        for (const FPlane& Plane : CollisionPlanes)
        {
            const FLOAT Before = Plane.PlaneDot(OldLocation), After = Plane.PlaneDot(Location);
            // Compares signs as -1, 0 or 1. Going from 3 to -2 is a crossing, 3 to 5 is not, and
            // landing exactly on the plane counts as one.
            if ((Before > 0.f) - (Before < 0.f) == (After > 0.f) - (After < 0.f))
                continue;
            HitLocation = FLinePlaneIntersection(Location, OldLocation, Plane);
            HitNormal = FVector(Plane.X, Plane.Y, Plane.Z);
            bHit = 1;
            break;
        }
    if (!bHit)
        return;

    if (SpawnFromOtherEmitter >= 0)
        SpawnInOtherEmitter(HitLocation, HitNormal, DeltaTime);
    // The limit is drawn anew at each hit. With a range fixed at 3, the first two hits bounce and
    // the third ends the particle.
    if (UseMaxCollisions && T.HitCountTable && T.HitCountTable[i] + 1 >= appTrunc(MaxCollisions.GetRand()))
    {
        PlayParticleSound(i, appTrunc(SpawningSoundIndex.Max));
        if (!RespawnDeadParticles || PauseSpawning)
        {
            T.FlagsTable[i] &= ~PFLAG_Alive;
            return;
        }
        SpawnParticle(i, 0.5f * DeltaTime, PFLAG_Fresh, 0, FVector(0.f, 0.f, 0.f));
    }
    else
    {
        FVector& Velocity = T.VelocityTable[i];
        // Takes back half of the acceleration MoveParticles added this frame, so the bounce
        // mirrors the mid-step velocity.
        Velocity -= Acceleration * DeltaTime * 0.5f;
        Velocity = Velocity.IsNearlyZero() ? FVector(0.f, 0.f, 0.f) : Velocity.MirrorByVector(HitNormal);
        Velocity *= DampingFactorRange.GetRand();
        if (DampRotation && T.SpinTable)
            T.SpinTable[i].SpinsPerSecond *= RotationDampingFactorRange.GetRand();
        // The small push along the normal keeps the next step from starting on the surface. At
        // distance 0 from a plane, merely leaving it would count as another crossing.
        T.LocationTable[i] = T.OldLocationTable[i] = HitLocation + HitNormal * 0.01f;
        if (UseMaxCollisions && T.HitCountTable)
            T.HitCountTable[i]++;
    }
    // The threshold is a squared speed, so 25 stops anything slower than 5. The added flag means
    // the slot is no longer exactly PFLAG_Alive, so motion, revolution and collision skip it while
    // it goes on ageing.
    if (T.VelocityTable[i].SizeSquared() < MinSquaredVelocity)
    {
        T.VelocityTable[i] = FVector(0.f, 0.f, 0.f);
        T.FlagsTable[i] |= PFLAG_Resting;
    }
}

// Particles of another emitter of the owner, spawned where this one hit.
void UParticleEmitter::SpawnInOtherEmitter(const FVector& HitLocation, const FVector& HitNormal, FLOAT DeltaTime)
{
    UParticleEmitter* const O = OtherEmitter(SpawnFromOtherEmitter);
    if (!O || !O->Initialized || !O->Owner || O->MaxActiveParticles <= 0 || O->TablesSize <= 0 || DeltaTime == 0.f)
        return;
    for (INT k = 0; k < SpawnAmount; k++)
    {
        const INT Slot = O->ParticleIndex;
        if (Slot < 0 || Slot >= O->TablesSize)
            return;
        // Tested before the spawn, so that replacing a live particle does not count it twice.
        if (!(O->Tables.FlagsTable[Slot] & PFLAG_Alive))
            O->RenderableParticles++;
        O->SpawnParticle(Slot, DeltaTime, PFLAG_Fresh, SPAWN_NoGlobalOffset | SPAWN_NoOwnerLocation,
                         HitLocation + HitNormal * 0.01f);
        if (UseSpawnedVelocityScale)
            O->Tables.LocationTable[Slot] += HitNormal * SpawnedVelocityScaleRange.GetRand();
        // ActiveParticles is a high-water mark that only rises here, while ParticleIndex wraps.
        // With a maximum of 10, filling slot 9 gives 10 active and sends the next spawn to slot 0.
        O->ActiveParticles = Max(O->ActiveParticles, Slot + 1);
        O->ParticleIndex = (Slot + 1) % O->MaxActiveParticles;
    }
}
