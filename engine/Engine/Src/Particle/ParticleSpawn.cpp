/*=============================================================================
    ParticleSpawn.cpp: how particles are born: the rate spawning with its
    carried fraction and ring of slots, and the set-up of one slot.
=============================================================================*/
#include "ParticleClasses.h"

#include <cmath>
#include "SoundSet.h"
#include "Level.h"
#include "UnEngine.h"

namespace
{
    // A start age past the whole life re-spawns the slot with the remainder;
    // settings whose start age always exceeds the life would never end, so
    // the re-spawns stop after this many.
    constexpr INT MaxStartAgeRespawns = 8;

    // Points are drawn in a cube and those outside the unit sphere thrown away, since normalising
    // them all would favour the cube's corners. Points closer than 0.1 to the centre are redrawn
    // too, so the normalised vector never comes from a near-zero length.
    FVector RandomUnitVector()
    {
        FVector V;
        FLOAT SizeSquared;
        do
        {
            V.X = 1.f - 2.f * appFrand();
            V.Y = 1.f - 2.f * appFrand();
            V.Z = 1.f - 2.f * appFrand();
            SizeSquared = V.SizeSquared();
        } while (SizeSquared > 1.f || SizeSquared < 0.01f);
        return V.SafeNormal();
    }
}

// Gives births per second. Until the slots have been filled once, automatic spawning spreads
// MaxActiveParticles over the mean lifetime: 100 particles living 1 to 3 seconds give 50 a second.
// After that ParticlesPerSecond applies.
FLOAT UParticleEmitter::SpawnRate() const
{
    FLOAT Rate;
    if (ActiveParticles < MaxActiveParticles)
    {
        const FLOAT Center = LifetimeRange.GetCenter();
        Rate = !AutomaticInitialSpawning ? InitialParticlesPerSecond
               : Center != 0.f           ? MaxActiveParticles / Center
                                         : 0.f;
    }
    else
        Rate = ParticlesPerSecond;
    // A pending trigger adds its rate on top; SpawnParticles counts the trigger down.
    if (CurrentSpawnOnTrigger != 0)
        Rate += SpawnOnTriggerPPS;
    return Rate;
}

UBOOL UParticleEmitter::OwnerMoved() const
{
    // Moves of one unit or less count as standing still. Only independent particles are spread
    // along the path.
    return Owner && CoordinateSystem == PTCS_Independent && FDist(Owner->OldLocation, Owner->Location) > 1.f;
}

// Returns the fraction of a particle still owed, to be passed back as OldLeftover next time. The
// early exits return 0 and so drop that debt.
FLOAT UParticleEmitter::SpawnParticles(FLOAT OldLeftover, FLOAT Rate, FLOAT DeltaTime)
{
    if (PauseSpawning)
        return 0.f;
    // A SpawningTime of 0 means no time limit.
    if (SpawningTime != 0.f)
    {
        if (CurParticleEmitterTime >= SpawningTime)
            return 0.f;
        CurParticleEmitterTime += DeltaTime;
        // The last frame is cut to the part inside the limit: limit 2, clock 1.9 and a frame of
        // 0.25 leave 0.1 to spawn in.
        if (CurParticleEmitterTime > SpawningTime)
            DeltaTime -= CurParticleEmitterTime - SpawningTime;
    }
    // Tested after the clock has moved on, so spawning time also runs out while the rate is zero.
    if (Rate <= 0.f || !Owner)
        return 0.f;

    // At rate 30, a frame of 0.05 with 0.7 carried over gives 2.2: two births now and 0.2 carried
    // on.
    const FLOAT Fraction = DeltaTime * Rate + OldLeftover;
    INT Count = appTrunc(Fraction);
    const FLOAT Leftover = Fraction - Count;
    // The leftover was taken before this clamp, so births beyond MaxActiveParticles are dropped,
    // not owed to the next frame.
    Count = Clamp(Count, 0, MaxActiveParticles);
    if (CurrentSpawnOnTrigger != 0)
    {
        // While a trigger is pending, every birth here is charged to it, including those from the
        // ordinary rate.
        Count = Clamp(Count, 0, CurrentSpawnOnTrigger);
        CurrentSpawnOnTrigger -= Count;
    }
    // The old leftover goes in, not the new one, because birth ages are counted from the debt the
    // frame began with.
    SpawnRing(Count, OldLeftover, Rate, DeltaTime, OwnerMoved());
    return Leftover;
}

// Count particles into the ring, oldest first; a moving owner spreads them
// along its path. Rate 0 spawns all of them with age 0.
void UParticleEmitter::SpawnRing(INT Count, FLOAT Leftover, FLOAT Rate, FLOAT DeltaTime, UBOOL bMoved)
{
    // Without slots the ring's modulo below would divide by zero.
    if (MaxActiveParticles <= 0)
        return;
    for (INT i = 0; i < Count; i++)
    {
        // Age at the end of the frame, oldest first. With rate 30, a frame of 0.05 and 0.7 carried
        // over, the two births are 0.04 and about 0.0067 seconds old; the latter is the new
        // leftover 0.2 over the rate.
        const FLOAT SpawnTime = Rate > 0.f ? Leftover / Rate + DeltaTime - 1.f / Rate - i / Rate : 0.f;
        SpawnParticle(ParticleIndex, SpawnTime, PFLAG_Fresh, 0, FVector(0.f, 0.f, 0.f));
        if (bMoved)
        {
            // Four births sit at 0.75, 0.5, 0.25 and 0 of the way back to the old location, so the
            // last one is at the owner's present place.
            const FLOAT Along = 1.f - (i + 1) / (FLOAT)Count;
            Tables.LocationTable[ParticleIndex] += (Owner->OldLocation - Owner->Location) * Along;
        }
        // ActiveParticles is one past the highest slot used, not a count of live particles. When
        // the ring wraps, a birth overwrites its slot even if the particle there is still alive.
        ActiveParticles = Max(ActiveParticles, ParticleIndex + 1);
        ParticleIndex = (ParticleIndex + 1) % MaxActiveParticles;
    }
}

// The frame applied to start locations and velocities (UseRotationFrom).
FCoords UParticleEmitter::StartFrame(UBOOL bEffectAxis) const
{
    switch (UseRotationFrom)
    {
        case 1:
            // The owner's rotation applies here; without an owner this case equals case 2.
            return Owner ? GMath.UnitCoords * Owner->Rotation * RotationOffset : GMath.UnitCoords * RotationOffset;
        case 2:
            return GMath.UnitCoords * RotationOffset;
        case 3:
        {
            FRotator R = RotationNormal.Rotation();
            // 16384 is a quarter turn. SpawnOne asks for this tilt for locations but not for
            // velocities.
            if (bEffectAxis && EffectAxis == 1)
                R.Pitch -= 16384;
            return GMath.UnitCoords * R;
        }
        default:
            return GMath.UnitCoords;
    }
}

// Fills one slot, whatever it held before. An index outside the tables, or tables not yet made, is
// ignored without a sound or any state change.
void UParticleEmitter::SpawnParticle(INT Index, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalOffset)
{
    if (Index < 0 || Index >= TablesSize || !Tables.LocationTable)
        return;
    SpawnOne(Index, SpawnTime, Flags, SpawnFlags, LocalOffset);
    // Each re-spawn stands for a nested spawn, which finishes (sound, start
    // frame, liveness) before the spawn that made it.
    INT Finishes = 1;
    while (Finishes <= MaxStartAgeRespawns && Tables.TimeTable[Index] > Tables.MaxLifetimeTable[Index])
    {
        // The remainder becomes the new birth's age: age 5 with life 2 restarts at 1. SpawnOne
        // then rolls a new lifetime and adds a new initial time, so the test must be repeated. The
        // divisor can't be zero because SpawnOne keeps lifetimes at 0.01 or more.
        const FLOAT Age = std::fmod(Tables.TimeTable[Index], Tables.MaxLifetimeTable[Index]);
        // Re-spawns pass neither the caller's flags nor its offset, so a slot that went round
        // loses PFLAG_Fresh.
        SpawnOne(Index, Age, 0, 0, FVector(0.f, 0.f, 0.f));
        Finishes++;
    }
    for (INT i = 0; i < Finishes; i++)
    {
        PlayParticleSound(Index, appTrunc(SpawningSoundIndex.Min));
        // The grid may have changed since the table was made: no cells, no offset.
        const INT Cells = AnimationUSubdivisions * AnimationVSubdivisions;
        if (Tables.AnimOffsetTable && Cells > 0)
            Tables.AnimOffsetTable[Index] = (signed char)(appRand() % Cells);
        AllParticlesDead = 0;
    }
    // Comes last because it replaces the location and velocity that SpawnOne wrote, and a re-spawn
    // would undo it.
    SpawnAtKeyPoint(Index);
}

// A particle starts at one of the emitter's points, avoiding the last few
// picks, and heads for the point's next one. The slot's entry was cleared
// by the spawn, so an empty pick leaves no point behind.
void UParticleEmitter::SpawnAtKeyPoint(INT Index)
{
    const INT K = SpawnLocations.Num();
    if (K == 0 || !Tables.SpawnLocationTable)
        return;
    INT j = 0;
    if (K > 1)
    {
        // At most K - 1 picks are remembered, so one point is always free and the redraw loop
        // below can end. With three points, no more than two are barred.
        const INT Remembered = Min(K - 1, (INT)ARRAY_COUNT(SpawnLocationMemory));
        auto Recent = [&](INT Pick) {
            for (INT m = 0; m < Remembered; m++)
                if (SpawnLocationMemory[m] == Pick)
                    return true;
            return false;
        };
        j = appRand() % K;
        // Min keeps the index in range should the random number come out as exactly 1.
        while (Recent(j))
            j = Min(appTrunc(appFrand() * K), K - 1);
        // Shifted from the end down, so each entry is copied before it is overwritten.
        for (INT m = ARRAY_COUNT(SpawnLocationMemory) - 1; m > 0; m--)
            SpawnLocationMemory[m] = SpawnLocationMemory[m - 1];
        SpawnLocationMemory[0] = j;
    }
    AParticleEmitterPoint* const P = Cast<AParticleEmitterPoint>(SpawnLocations(j));
    if (!P)
    {
        Tables.SpawnLocationTable[Index].KeyPath = nullptr;
        return;
    }
    Tables.SpawnLocationTable[Index] = { j, P };
    // Sprites swap the owner's location for the point's and keep their shape offset: an
    // independent sprite 5 units from its owner starts 5 units from the point. Other emitters
    // start exactly on it.
    if (IsA(USpriteEmitter::StaticClass()))
        Tables.LocationTable[Index] += P->Location - (Owner ? Owner->Location : FVector(0.f, 0.f, 0.f));
    else
        Tables.LocationTable[Index] = P->Location;
    FVector Velocity = P->StartVelocityRange.GetRand();
    // The rolled velocity gives only the speed when there is a next point; the direction is the
    // line between the two.
    if (AParticleEmitterPoint* const Next = P->Next())
        Velocity = (Next->Location - P->Location).SafeNormal() * Velocity.Size();
    Tables.VelocityTable[Index] = Velocity;
}

// Steps 1-23 of a spawn: one slot set up as a particle born SpawnTime ago.
void UParticleEmitter::SpawnOne(INT i, FLOAT SpawnTime, INT Flags, INT SpawnFlags, const FVector& LocalOffset)
{
    FParticleTables& T = Tables;
    if (T.SpawnLocationTable)
        T.SpawnLocationTable[i] = { 0, nullptr };
    FVector Location = StartLocationOffset;
    FVector Velocity = StartVelocityRange.GetRand();
    // Shape 0 is a box, 1 a sphere, 2 polar, and 3 adds all three offsets together.
    if (StartLocationShape == 0 || StartLocationShape == 3)
        Location += StartLocationRange.GetRand();
    if (StartLocationShape == 1 || StartLocationShape == 3)
        Location += RandomUnitVector() * SphereRadiusRange.GetRand();
    if (StartLocationShape == 2 || StartLocationShape == 3)
    {
        const FVector P = StartLocationPolarRange.GetRand();
        // X and Y are angles in rotation units, 32768 being half a turn, and Z is the radius: (0,
        // 16384, 10) gives the offset (10, 0, 0).
        const FLOAT A = PI * P.X / 32768.f, B = PI * P.Y / 32768.f;
        Location += FVector(P.Z * std::cos(A) * std::sin(B), P.Z * std::sin(A) * std::sin(B), P.Z * std::cos(B));
    }
    if (T.ColorMultiplierTable)
        T.ColorMultiplierTable[i] = ColorMultiplierRange.GetRand();

    // Advances on every spawn and serves both borrowings below, so a location and a velocity taken
    // from the same emitter come from the same particle.
    OtherIndex++;
    if (AddLocationFromOtherEmitter >= 0)
    {
        UParticleEmitter* const Other = OtherEmitter(AddLocationFromOtherEmitter);
        // Bounded by both the slots used and the table size, so the index below stays inside the
        // table; the unsigned modulo keeps it from going negative.
        const INT A = Other ? Min(Other->ActiveParticles, Other->TablesSize) : 0;
        if (A > 0 && Other->Tables.LocationTable)
            Location += Other->Tables.LocationTable[(DWORD)OtherIndex % (DWORD)A] - Owner->Location;
    }
    // Turned before the owner's location is added, so the offset swings around the owner and not
    // around the world's origin. The global and local offsets come later and stay unrotated.
    if (UseRotationFrom >= 1 && UseRotationFrom <= 3)
        Location = Location.TransformVectorBy(StartFrame(1));
    if (T.RevolutionTable)
    {
        T.RevolutionTable[i].RevolutionCenter = RevolutionCenterOffsetRange.GetRand();
        T.RevolutionTable[i].RevolutionsPerSecond = RevolutionsPerSecondRange.GetRand();
    }
    if (CoordinateSystem == PTCS_Independent && Owner)
    {
        if (!(SpawnFlags & SPAWN_NoOwnerLocation))
            Location += Owner->Location;
        if (T.RevolutionTable)
            T.RevolutionTable[i].RevolutionCenter += Owner->Location;
    }
    if (!(SpawnFlags & SPAWN_NoGlobalOffset))
        Location += GlobalOffset;
    Location += LocalOffset;
    // Recorded before the velocity carries the particle forward, so this is the point of birth.
    if (T.OldLocationTable)
        T.OldLocationTable[i] = Location;

    T.MaxLifetimeTable[i] = Max(LifetimeRange.GetRand(), 0.01f);
    // The sum may exceed the lifetime; SpawnParticle handles that. Movement below uses SpawnTime
    // alone, so the initial time ages a particle without moving it.
    T.TimeTable[i] = SpawnTime + InitialTimeRange.GetRand();
    if (T.HitCountTable)
        T.HitCountTable[i] = 0;
    T.FlagsTable[i] = (BYTE)(Flags | PFLAG_Alive);

    FVector Size = StartSizeRange.GetRand();
    if (UniformSize)
        Size = FVector(Size.X, Size.X, Size.X);
    // Stored before the scaling by speed, because ScaleParticles starts from this value each frame
    // and applies the speed itself.
    if (T.StartSizeTable)
        T.StartSizeTable[i] = Size;

    Velocity += Acceleration * SpawnTime;
    if (T.VelocityMultiplierTable)
        T.VelocityMultiplierTable[i] = FVector(1.f, 1.f, 1.f);
    if (T.RevolutionTable)
        T.RevolutionTable[i].RevolutionsMultiplier = FVector(1.f, 1.f, 1.f);
    if (UseRotationFrom >= 1 && UseRotationFrom <= 3)
        Velocity = Velocity.TransformVectorBy(StartFrame(0));
    if (GetVelocityDirectionFrom && Owner)
    {
        // D points away from the origin for relative particles but towards the owner for the
        // others. The products are per axis: owner at the origin, an independent particle at (10,
        // 0, 0) and velocity (50, 50, 50) give D (-1, 0, 0), so mode 1 yields 50 outwards on X and
        // mode 2 yields 50 inwards, with Y and Z zero.
        const FVector D = (CoordinateSystem == PTCS_Relative ? Location : Owner->Location - Location).SafeNormal();
        if (GetVelocityDirectionFrom == 1)
            Velocity = -Velocity * D;
        else if (GetVelocityDirectionFrom == 2)
            Velocity = Velocity * D;
        else if (GetVelocityDirectionFrom == 3)
            Velocity += D * StartVelocityRadialRange.GetRand();
    }
    if (AddVelocityFromOwner && CoordinateSystem != PTCS_Relative && Owner)
        Velocity += AddVelocityMultiplierRange.GetRand() * Owner->AbsoluteVelocity;
    if (AddVelocityFromOtherEmitter >= 0)
    {
        UParticleEmitter* const Other = OtherEmitter(AddVelocityFromOtherEmitter);
        const INT A = Other ? Min(Other->ActiveParticles, Other->TablesSize) : 0;
        if (A > 0 && Other->Tables.VelocityTable)
        {
            const FVector& Borrowed = Other->Tables.VelocityTable[(DWORD)OtherIndex % (DWORD)A];
            Velocity += AddVelocityMultiplierRange.GetRand() * Borrowed;
        }
    }
    // Needs the finished velocity, so it must follow every addition above. It moves the particle
    // to where it would be SpawnTime after birth.
    Location += Velocity * SpawnTime;

    if (ScaleSizeXByVelocity || ScaleSizeYByVelocity || ScaleSizeZByVelocity)
    {
        const FLOAT S = Min(Velocity.Size(), ScaleSizeByVelocityMax);
        if (ScaleSizeXByVelocity)
            Size.X *= S * ScaleSizeByVelocityMultiplier.X;
        if (ScaleSizeYByVelocity)
            Size.Y *= S * ScaleSizeByVelocityMultiplier.Y;
        if (ScaleSizeZByVelocity)
            Size.Z *= S * ScaleSizeByVelocityMultiplier.Z;
    }
    if (T.SpinTable)
    {
        FVector StartSpin = StartSpinRange.GetRand();
        FVector Spins = SpinsPerSecondRange.GetRand();
        // Each axis holds the chance of a reversed spin, rolled separately: 0 never reverses, 0.5
        // does so about half the time.
        if (appFrand() < SpinCCWorCW.X)
            Spins.X = -Spins.X;
        if (appFrand() < SpinCCWorCW.Y)
            Spins.Y = -Spins.Y;
        if (appFrand() < SpinCCWorCW.Z)
            Spins.Z = -Spins.Z;
        // Turns to rotation units: 65535, as the spin angles expect.
        T.SpinTable[i].StartSpin = StartSpin * 65535.f;
        T.SpinTable[i].SpinsPerSecond = Spins * 65535.f;
    }
    if (UseRandomSubdivision && T.SubdivisionTable)
    {
        const FLOAT R = appFrand();
        // With an end set, the pick lies between start and end: 2 to 6 at R 0.9 gives 5. An end of
        // 0 means the whole grid: 4 by 4 at R 0.5 gives 8.
        T.SubdivisionTable[i] = (signed char)(AnimationEnd != 0
                                                  ? appTrunc(AnimationStart + R * (AnimationEnd - AnimationStart))
                                                  : appTrunc(R * TextureUSubdivisions * TextureVSubdivisions));
    }
    T.LocationTable[i] = Location;
    T.VelocityTable[i] = Velocity;
    T.SizeTable[i] = Size;
}

// The spawning and death behaviours of the owner's sound set.
void UParticleEmitter::PlayParticleSound(INT Index, INT Behavior)
{
    // Sound is optional: if any link from the owner to the audio device is absent, the spawn goes
    // on silently.
    if (!SpawningSound || !Owner || !Owner->SoundSet || !Owner->XLevel || !Owner->XLevel->Engine
        || !Owner->XLevel->Engine->Audio)
        return;
    // The handle lives on the stack and is gone once this method returns.
    FParticleHandle Handle;
    Handle.ParticleEmitter = this;
    Handle.ParticleIndex = Index;
    Owner->SoundSet->PlayBehaviorOnParticle(&Handle, Behavior, 0.f, 0);
}
