/*=============================================================================
    Emitter.cpp: the emitter actor: first-use set-up, the tick that
    initialises, delays, warms up and updates its emitters and keeps their
    bounds, auto destruction and reset, drawing, and Kill.
=============================================================================*/
#include "Level.h"
#include "ParticleClasses.h"
#include "ProjectorClasses.h"
#include "UnEngine.h"

// Reached from Tick or Render, whichever comes first. Only the block under Initialized runs once
// per actor; the lines after it run on every call.
void AEmitter::Initialize()
{
    if (!Initialized)
    {
        GlobalOffset = GlobalOffsetRange.GetRand();
        TimeTillReset = TimeTillResetRange.GetRand();
        // Without this the first velocity in Tick would be measured from whatever OldLocation held
        // before, giving a false jump.
        OldLocation = Location;
        Initialized = 1;
        // An emitter spawned in play had its render data made before it had
        // particles, around no place: the scene takes the bounds this tick
        // gives it, else it would not draw it until its particles had died.
        ClearRenderData();
    }
    BoundingBox.Init();
    // An emitter marked for a higher detail than the level runs at is switched off: DetailMode 2
    // in a level at 1 is disabled, while 1 or 0 stays.
    for (UParticleEmitter* E : Emitters)
        if (E && Level && E->DetailMode > Level->DetailMode)
            E->Disabled = 1;
    // No mesh emitter kind is built: every emitter draws unlit.
    bUnlit = 1;
}

UBOOL AEmitter::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    if (Level && Level->NetMode == NM_DedicatedServer && bNotOnDedServer && RemoteRole == ROLE_None)
    {
        // Cleared first so that the flag does not stand in the way of DestroyActor.
        bNoDelete = 0;
        XLevel->DestroyActor(this);
        return 1;
    }
    if (!AActor::Tick(DeltaTime, TickType))
        return 0;
    if (!Initialized)
        Initialize();
    // A viewports-only tick simulates nothing but still moves OldLocation along, so the next full
    // tick does not see the whole distance as one step.
    if (bDeleteMe || TickType == LEVELTICK_ViewportsOnly)
    {
        OldLocation = Location;
        return 1;
    }
    // Moving 30 units in 0.1 seconds gives 300 units per second; a zero DeltaTime gives zero
    // velocity instead of a division by zero.
    AbsoluteVelocity = DeltaTime > 0.f ? (Location - OldLocation) / DeltaTime : FVector(0.f, 0.f, 0.f);
    // Rebuilt from empty each tick, since TickEmitter only adds boxes; otherwise the bounds could
    // grow but never shrink.
    BoundingBox.Init();
    UseParticleProjectors = 0;
    // Each flag starts true and is cleared by the first emitter that disproves it, bNoneEnabled in
    // this loop and the other two by reference in TickEmitter.
    UBOOL bAllDead = 1, bNoneEnabled = 1, bNoneUpdated = 1;
    for (INT i = 0; i < Emitters.Num(); i++)
    {
        UParticleEmitter* const E = Emitters(i);
        if (!E || E->Disabled)
            continue;
        bNoneEnabled = 0;
        TickEmitter(E, DeltaTime, bAllDead, bNoneUpdated);
    }
    // With every emitter disabled, bAllDead is still 1 only because none was ticked; bNoneEnabled
    // keeps that from destroying the actor. This is also how an actor goes away after Kill.
    if (bAllDead && !bNoneEnabled && Emitters.Num() && AutoDestroy)
    {
        XLevel->DestroyActor(this);
        return 1;
    }
    if (bAllDead && AutoReset && !AutoDestroy)
    {
        // With 0.5 seconds left and ticks of 0.2, the timer goes to 0.3, then 0.1, and the third
        // tick resets every emitter and draws a new shared offset and wait.
        if (TimeTillReset - DeltaTime > 0.f)
            TimeTillReset -= DeltaTime;
        else
        {
            GlobalOffset = GlobalOffsetRange.GetRand();
            TimeTillReset = TimeTillResetRange.GetRand();
            for (UParticleEmitter* E : Emitters)
                if (E)
                    E->Reset();
        }
    }
    // When no emitter supplied a valid box, the actor's own position stands in so the bounds are
    // still valid.
    if (!BoundingBox.IsValid)
        BoundingBox += Location;
    if (bNoneUpdated)
        ClearRenderData();
    OldLocation = Location;
    return 1;
}

// The warm-up's settings come from a package: a negative or non-finite
// rate takes no step, and the count is bounded so that one tick cannot
// stall the game (a thousand steps cover well over a minute at usual rates).
static INT WarmupSteps(const UParticleEmitter& E)
{
    constexpr DOUBLE MaxSteps = 1000.0;
    // Multiplied as DOUBLE so large settings do not overflow a FLOAT. A rate of 20, a relative
    // time of 2 and a mean lifetime of 4 give 160 steps.
    const DOUBLE Wanted = (DOUBLE)E.WarmupTicksPerSecond * E.RelativeWarmupTime * E.LifetimeRange.GetCenter();
    // Written as negated comparisons because NaN fails every comparison and so lands here too.
    if (!(E.WarmupTicksPerSecond > 0.f) || !(Wanted > 0.0))
        return 0;
    // The cap comes before the cast, as converting a DOUBLE beyond the INT range is undefined.
    // Fractions are dropped, so 0.9 gives no step.
    return (INT)Min(Wanted, MaxSteps);
}

// Takes one enabled emitter through set-up, delay, warm-up, update, reset and bounds, in that
// order. The two flags are only ever cleared here, so one live emitter is enough to keep the actor
// going.
void AEmitter::TickEmitter(UParticleEmitter* E, FLOAT DeltaTime, UBOOL& bAllDead, UBOOL& bNoneUpdated)
{
    UseParticleProjectors |= E->AcceptsProjectors;
    if (!E->Initialized)
    {
        // Low detail scales the particle count at set-up only: 100 particles with a factor of 0.5
        // become 50, while 12 or fewer keep their full number.
        const UBOOL bLowDetail = Level && (Level->DetailMode == 0 || Level->bDropDetail);
        E->Initialize(bLowDetail && E->MaxParticles > 12 ? appTrunc(E->LowDetailFactor * E->MaxParticles)
                                                         : E->MaxParticles);
    }
    E->Owner = this;
    if (E->InitialDelay != 0.f)
    {
        E->InitialDelay -= DeltaTime;
        // A waiting emitter counts as alive, or the actor could be destroyed or reset before it
        // ever started. Once the delay runs out, this same tick carries on into the update.
        if (E->InitialDelay > 0.f)
        {
            bAllDead = 0;
            return;
        }
        E->InitialDelay = 0.f;
    }
    // Copied every tick so that an offset redrawn by the actor's reset reaches the emitter.
    E->GlobalOffset = GlobalOffset;
    if (!E->WarmedUp && E->WarmupTicksPerSecond != 0.f && E->RelativeWarmupTime != 0.f)
    {
        const INT Steps = WarmupSteps(*E);
        // Warm-up uses its own fixed step, 0.05 seconds at a rate of 20, so the result does not
        // depend on the frame rate.
        for (INT Step = 0; Step < Steps; Step++)
            E->UpdateParticles(1.f / E->WarmupTicksPerSecond);
        if (Steps > 0)
            bNoneUpdated = 0;
        // Set even when no step was taken, so warm-up is considered only once.
        E->WarmedUp = 1;
    }
    if (!E->AllParticlesDead)
    {
        // Inactive is set again below after each tick, so idle time builds up unless something
        // clears it in between. With a limit of 1 second, updates go on through 1.0 and pause
        // beyond it; a limit of 0 never pauses. A paused emitter still counts as alive.
        E->InactiveTime = E->Inactive ? E->InactiveTime + DeltaTime : 0.f;
        if (E->SecondsBeforeInactive == 0.f || E->InactiveTime <= E->SecondsBeforeInactive)
        {
            E->UpdateParticles(DeltaTime);
            bNoneUpdated = 0;
        }
        E->Inactive = 1;
        bAllDead = 0;
    }
    // Tested afresh rather than as an else, so a change made by UpdateParticles above is acted on
    // in the same tick.
    if (E->AllParticlesDead)
    {
        // The actor's own AutoReset and AutoDestroy take precedence over the emitter's. An
        // emitter's AutoDestroy only disables it; the object stays in the list.
        if (E->AutoReset && !AutoReset)
        {
            if (E->TimeTillReset - DeltaTime > 0.f)
                E->TimeTillReset -= DeltaTime;
            else
            {
                E->TimeTillReset = E->AutoResetTimeRange.GetRand();
                E->Reset();
            }
        }
        else if (E->AutoDestroy && !AutoDestroy)
            E->Disabled = 1;
    }
    // A relative emitter's box is in the actor's space, so it is rotated and then moved into the
    // world before joining the others.
    if (E->BoundingBox.IsValid)
        BoundingBox += E->CoordinateSystem == PTCS_Relative
                           ? E->BoundingBox.TransformBy(FRotationMatrix(Rotation) * FTranslationMatrix(Location))
                           : E->BoundingBox;
}

// The particle material has eight slots; particles take the first four projectors.
enum { EMITTER_MaxProjectors = 4 };

// Fills the slots of the one particle material shared through GEngine, so each call overwrites the
// last. Slots past NumProjectors keep their old contents.
INT AEmitter::CheckForProjectors(FProjectorList* Projectors)
{
    URevPartMat* const Material = GEngine ? GEngine->ParticleMaterial : nullptr;
    if (!Material)
        return 0;
    INT Count = 0;
    for (FProjectorList* L = Projectors; L && Count < EMITTER_MaxProjectors; L = L->Next)
    {
        const FProjectorRenderInfo* const P = L->Info;
        FParticleProjectorInfo& Slot = Material->Projectors[Count++];
        // A projector without a bitmap material still takes up a slot, with a null bitmap.
        Slot.BitmapMaterial = P->Material && P->Material->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass())
                                  ? (UBitmapMaterial*)P->Material : nullptr;
        Slot.Matrix = P->Matrix;
        Slot.Projected = P->ProjectorFlags & PRF_Projected;
        Slot.BlendMode = P->FrameBufferBlendingOp;
    }
    Material->NumProjectors = Count;
    return Count;
}

void AEmitter::Render(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights, FRenderInterface* RI,
                      FProjectorList* Projectors)
{
    // Drawn before its first tick, the actor has nothing to show yet, so it only sets itself up.
    if (!Initialized)
    {
        Initialize();
        return;
    }
    if (bDeleteMe)
        return;
    // Done before the loop because the emitters' drawing comes after and shares that material.
    if (UseParticleProjectors)
        CheckForProjectors(Projectors);
    for (UParticleEmitter* E : Emitters)
    {
        if (!E)
            continue;
        E->Owner = this;
        // Only views with a player controller draw particles.
        if (E->Disabled || !View.bHasPlayer || !(View.ShowFlags & SHOW_Particles))
            continue;
        if ((View.DrawFlags & DRAW_GlowPasses) && !E->GlowParticle)
            continue;
        E->RenderParticles(Actor, View, Lights, RI);
    }
}

// Stops new particles but leaves living ones to finish. Setting AutoDestroy lets Tick destroy the
// actor once all are dead. Each emitter's AutoReset must go too, since clearing the actor's would
// otherwise let the emitters restart themselves.
void AEmitter::Kill()
{
    for (UParticleEmitter* E : Emitters)
    {
        if (!E)
            continue;
        E->RespawnDeadParticles = 0;
        E->AutomaticInitialSpawning = 0;
        E->AutoReset = 0;
        E->AutoDestroy = 0;
        E->InitialParticlesPerSecond = 0.f;
        E->ParticlesPerSecond = 0.f;
        E->KillPending = 1;
    }
    AutoDestroy = 1;
    AutoReset = 0;
}

void AEmitter::execKill(FFrame& Stack, void* const Result)
{
    P_FINISH;
    Kill();
}

void AEmitter::Spawned()
{
    // Marks the emitter objects as this actor's to delete in PostScriptDestroyed.
    DeleteParticleEmitters = 1;
    for (UParticleEmitter* E : Emitters)
        if (E)
            E->SecondsBeforeInactive = 0.f;
}

void AEmitter::PostScriptDestroyed()
{
    if (!DeleteParticleEmitters)
        return;
    for (INT i = 0; i < Emitters.Num(); i++)
        if (UParticleEmitter* const E = Emitters(i))
        {
            // The slot is emptied before the delete so the list never holds a dangling pointer.
            Emitters(i) = nullptr;
            delete E;
        }
}

void AEmitter::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Emitter");
    AActor::CountMem(Count);
    Count.EndUObject(false);
}

// Disabled emitters count here as well; an actor without emitters yields 0.
DWORD AEmitter::DrawFlags() const
{
    DWORD F = 0;
    for (UParticleEmitter* E : Emitters)
    {
        if (!E)
            continue;
        F |= MDF_Transparent;
        if (E->GlowParticle)
            F |= MDF_Glow;
    }
    return F;
}
