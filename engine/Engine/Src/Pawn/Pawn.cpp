/*=============================================================================
    Pawn.cpp: the pawn as a whole: who controls it, what it stands on, its
    zones and volumes, its ticks, its small natives, and what the rest of
    the engine asks of it.
=============================================================================*/
#include "PawnPrivate.h"
#include "SkeletalMeshClasses.h"
#include "EngineNames.h"
#include "UnEngine.h"

/*-----------------------------------------------------------------------------
    Control.
-----------------------------------------------------------------------------*/

UBOOL APawn::IsHumanControlled()
{
    // The pointer test comes first, so a pawn without a controller answers no instead of
    // dereferencing null.
    return Controller && Controller->GetAPlayerController();
}

UBOOL APawn::IsLocallyControlled()
{
    return Controller && Controller->LocalPlayerController();
}

// Passing null clears only Anchor. LastAnchor and LastValidAnchorTime keep the last real anchor
// and the level time it was set, so they survive the loss of the current one.
void APawn::SetAnchor(ANavigationPoint* NewAnchor)
{
    Anchor = NewAnchor;
    if (NewAnchor)
    {
        LastValidAnchorTime = Level ? Level->TimeSeconds : 0.f;
        LastAnchor = NewAnchor;
    }
}

// True when one of the two pawns is the direct base of the other. Two pawns that both stand on a
// third do not count as sharing.
UBOOL APawn::SharingVehicleWith(APawn* Other)
{
    return Other && (Base == Other || Other->Base == this);
}

// The damage type is compared for identity, so a class derived from ReducedDamageType still hurts.
// Volume must not be null; both callers check it first.
static UBOOL IsPainful(APhysicsVolume* Volume, UClass* ReducedDamageType)
{
    return Volume->bPainCausing && Volume->DamageType != ReducedDamageType && Volume->DamagePerSec > 0.f;
}

UBOOL APawn::HurtByVolume(AActor* A)
{
    // An actor with a physics volume is judged by that volume alone. The touching list is searched
    // only when there is none.
    if (A->PhysicsVolume)
        return IsPainful(A->PhysicsVolume, ReducedDamageType);
    for (INT i = 0; i < A->Touching.Num(); i++)
    {
        APhysicsVolume* const Volume = Cast<APhysicsVolume>(A->Touching(i));
        if (Volume && IsPainful(Volume, ReducedDamageType))
            return 1;
    }
    return 0;
}

UBOOL APawn::ShouldTrace(AActor* SourceActor, DWORD TraceFlags)
{
    // The tests run from most to least specific, and the first that applies decides. A shadow
    // trace is refused before the projector flag is looked at.
    if ((TraceFlags & TRACE_ShadowCast) && !bShadowCast)
        return 0;
    if (bOnlyAffectPawns && SourceActor && !SourceActor->bIsAPawn)
        return 0;
    // Once the projector flag is set, bAcceptsProjectors is the whole answer and the pawn and
    // other-actor flags no longer matter.
    if (TraceFlags & TRACE_Projectors)
        return bAcceptsProjectors;
    // A stationary pawn answers to traces for other actors and not to traces for pawns; a moving
    // one does the opposite.
    return bStationary ? (TraceFlags & TRACE_Others) != 0 : (TraceFlags & TRACE_Pawns) != 0;
}

// Time is raised by how far the client's picture of a walking player has drifted, then scaled by
// NetPriority. When a condition fails, for instance with no Recent, plain NetPriority * Time is
// returned.
FLOAT APawn::GetNetPriority(FVector& ViewPos, FVector& ViewDir, AActor* Recent, FLOAT Time, FLOAT Lag)
{
    // The error term divides by the run speed: a pawn that cannot run has none.
    if (Controller && Controller->bIsPlayer && Recent && Physics == PHYS_Walking && !Recent->bNetOwner
        && Recent->bHidden == bHidden && GroundSpeed != 0.f)
    {
        // Recent is extrapolated by the elapsed time plus half the lag, and the pawn by half the
        // lag, so both positions are compared at the same moment. The result is a squared
        // distance.
        FLOAT LocationError = ((Recent->Location + Recent->Velocity * (Time + 0.5f * Lag))
                               - (Location + Velocity * (0.5f * Lag))).SizeSquared();
        // A negative dot product means the pawn is behind the viewer, where an error counts for
        // only a fifth.
        if (((Location - ViewPos) | ViewDir) < 0.f)
            LocationError *= 0.2f;
        // With Time 1, an error of 60 units (3600 squared) and a GroundSpeed of 600, this gives
        // 0.5 + 7200 / 600 = 12.5.
        Time = 0.5f * Time + 2.f * LocationError / GroundSpeed;
    }
    return NetPriority * Time;
}

UBOOL APawn::DelayScriptReplication(FLOAT LastFullUpdateTime)
{
    return !Level || LastFullUpdateTime != Level->TimeSeconds;
}

void APawn::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Actor.Pawns");
    AActor::CountMem(Count);
    Count.EndUObject(false);
}

void APawn::Destroy()
{
    m_aAnimSetNames.Empty();
    m_aAddAnimSetNames.Empty();
    AActor::Destroy();
}

UBOOL ASVehicleTrigger::ReachedBy(APawn* P, FVector TestPosition)
{
    // The trigger acts as an upright cylinder tested against the pawn's centre; the pawn's own
    // size is not added. The height limit is inclusive and the radius is not: with a radius of
    // 100, an offset of (60, 80) is just outside.
    return Abs(Location.Z - P->Location.Z) <= CollisionHeight
        && (Location - P->Location).SizeSquared2D() < CollisionRadius * CollisionRadius;
}

// Returns 1 when the pawn must not go over the edge, because it cannot jump or is told to stop at
// ledges. MoveTimer is changed only in that case.
INT AController::StopAtLedge()
{
    if (!Pawn)
        return 0;
    if (!Pawn->bCanJump || Pawn->bStopAtLedges)
    {
        MoveTimer = -1.f;
        return 1;
    }
    return 0;
}

INT APlayerController::WantsLedgeCheck()
{
    return Pawn && (Pawn->bIsCrouched || Pawn->bIsWalking);
}

/*-----------------------------------------------------------------------------
    Base, bumps and zones.
-----------------------------------------------------------------------------*/

UBOOL APawn::ShouldUpdateRelativeLocation()
{
    return AActor::ShouldUpdateRelativeLocation() || DrivenVehicle;
}

void APawn::SetBase(AActor* NewBase, FVector NewFloor, INT bNotifyActor)
{
    // Floor is stored before the base class runs, so whatever that call triggers already sees the
    // new normal.
    Floor = NewFloor;
    AActor::SetBase(NewBase, NewFloor, bNotifyActor);
}

void APawn::NotifyBump(AActor* Other)
{
    struct { AActor* Other; UBOOL ReturnValue; } Parms = { Other, 0 };
    // The controller is asked first. A nonzero ReturnValue, found through the offset passed along,
    // means it has handled the bump and the pawn's own event is skipped.
    if (Controller && BoolEvent(Controller, NAME_NotifyBump, &Parms, offsetof(decltype(Parms), ReturnValue)))
        return;
    eventBump(Other);
}

// Refreshes the body, trigger and head volumes in that order. With bTest the fields still change,
// but no event is sent.
void APawn::SetZone(UBOOL bTest, UBOOL bForceRefresh)
{
    if (!UpdateZone(bTest, bForceRefresh) || !Level)
        return;
    // Touching actors are used for the lookup only in an ordinary update of a colliding pawn, not
    // in a test or a forced refresh.
    const UBOOL bUseTouch = bCollideActors && !bTest && !bForceRefresh;
    APhysicsVolume* const NewVolume = Level->GetPhysicsVolume(Location, this, bUseTouch);
    ATriggerVolume* const NewTriggerVolume = Level->GetTriggerVolume(Location, this);
    APhysicsVolume* const NewHeadVolume =
        Level->GetPhysicsVolume(Location + FVector(0.f, 0.f, BaseEyeHeight), this, bUseTouch);

    if (NewVolume != PhysicsVolume)
    {
        if (!bTest)
        {
            // The leaving events go out while PhysicsVolume still holds the old volume, and
            // PawnEnteredVolume after it holds the new one, so handlers can rely on the field. A
            // pawn that had no volume gets no PhysicsVolumeChange, though its controller is still
            // notified.
            if (PhysicsVolume)
            {
                PhysicsVolume->SendEvent(NAME_PawnLeavingVolume, this);
                SendEvent(NAME_PhysicsVolumeChange, NewVolume);
            }
            if (Controller)
            {
                struct { APhysicsVolume* NewVolume; UBOOL ReturnValue; } Parms = { NewVolume, 0 };
                BoolEvent(Controller, NAME_NotifyPhysicsVolumeChange, &Parms, offsetof(decltype(Parms), ReturnValue));
            }
        }
        PhysicsVolume = NewVolume;
        if (!bTest && NewVolume)
            NewVolume->SendEvent(NAME_PawnEnteredVolume, this);
    }
    if (NewTriggerVolume != TriggerVolume)
    {
        if (!bTest && TriggerVolume)
            TriggerVolume->SendEvent(NAME_PawnLeavingVolume, this);
        TriggerVolume = NewTriggerVolume;
        if (!bTest && NewTriggerVolume)
            NewTriggerVolume->SendEvent(NAME_PawnEnteredVolume, this);
    }
    if (NewHeadVolume != HeadVolume)
    {
        // HeadVolume changes only after both notifications, so handlers can compare the old field
        // with the new volume they receive. PhysicsVolume is already up to date by then.
        if (!bTest)
        {
            if (Controller)
            {
                struct { APhysicsVolume* NewVolume; UBOOL ReturnValue; } Parms = { NewHeadVolume, 0 };
                BoolEvent(Controller, NAME_NotifyHeadVolumeChange, &Parms, offsetof(decltype(Parms), ReturnValue));
            }
            SendEvent(NAME_HeadVolumeChange, NewHeadVolume);
        }
        HeadVolume = NewHeadVolume;
    }
}

/*-----------------------------------------------------------------------------
    Ticks.
-----------------------------------------------------------------------------*/

UBOOL APawn::CheckOwnerUpdated()
{
    if (!AActor::CheckOwnerUpdated())
        return 0;
    // A pawn always ticks after its controller.
    if (Controller && !Controller->bDeleteMe && Controller->bTicked != XLevel->Ticked)
    {
        // The pawn is put at the head of the level's NewlySpawned list, and 0 tells the caller
        // that it is not ready to tick yet.
        XLevel->NewlySpawned = new(GEngineMem) FActorLink(this, XLevel->NewlySpawned);
        return 0;
    }
    return 1;
}

void APawn::TickSimulated(FLOAT DeltaSeconds)
{
    if (bHardAttach)
    {
        Acceleration = FVector(0.f, 0.f, 0.f);
        // Rigid body and ragdoll modes are left through setPhysics, while any other mode is simply
        // overwritten.
        if (Physics == PHYS_RigidBody || Physics == PHYS_Ragdoll)
            setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
        else
            Physics = PHYS_None;
    }
    else if (Physics != PHYS_RigidBody && Physics != PHYS_Ragdoll)
    {
        // Only the direction of travel is kept, as a unit vector; it is not a measured
        // acceleration.
        Acceleration = Velocity.SafeNormal();
        // Water wins over a ladder, and a ladder over walking or flying. The mode is chosen afresh
        // each tick, so a Falling left by the previous tick does not carry over.
        if (PhysicsVolume && PhysicsVolume->bWaterVolume)
            Physics = PHYS_Swimming;
        else if (bCanClimbLadders && Cast<ALadderVolume>(PhysicsVolume))
            Physics = PHYS_Ladder;
        else
            Physics = bSimulateGravity ? PHYS_Walking : PHYS_Flying;
        // The move comes before the floor trace, which must start from the new Location.
        moveSmooth(Velocity * DeltaSeconds);

        if (bSimulateGravity && !bSimGravityDisabled)
        {
            FCheckResult Hit(1.f);
            UBOOL bTraced = 1;
            // A pawn with no vertical speed looks for floor with a thin box down to 1.5 times
            // CollisionHeight, for example 120 units below its centre for a height of 80. A
            // sinking pawn sweeps its full extent 8 units down, and a rising one is not traced.
            if (Velocity.Z == 0.f)
                XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 1.5f * CollisionHeight), Location,
                                        MOVE_FloorTrace, FVector(CollisionRadius, CollisionRadius, 4.f));
            else if (Velocity.Z < 0.f)
                XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 8.f), Location, MOVE_FloorTrace,
                                        GetCollisionExtent());
            else
                bTraced = 0;
            // A hit time of 1 means nothing was found. A normal with Z under 0.7, a slope steeper
            // than about 45 degrees, does not count as floor either.
            if (!bTraced || Hit.Time >= 1.f || Hit.Normal.Z < 0.7f)
            {
                const FVector Gravity = PhysicsVolume ? PhysicsVolume->Gravity : FVector(0.f, 0.f, 0.f);
                // The first falling tick gets a starting speed. With Gravity.Z at -950 and a 0.02
                // second tick, Velocity.Z becomes -142.5 - 9.5 = -152, so the next tick uses the
                // short sweep unless the velocity is changed in between.
                if (Velocity.Z == 0.f)
                    Velocity.Z = 0.15f * Gravity.Z;
                Velocity += Gravity * (0.5f * DeltaSeconds);
                Physics = PHYS_Falling;
            }
            else
                Velocity.Z = 0.f;
        }
    }
    // The script Tick is sent in every physics mode, including the hard-attached and rigid body
    // cases that skip the movement above.
    struct { FLOAT DeltaTime; } Parms = { DeltaSeconds };
    SendEvent(NAME_Tick, &Parms);
}

void APawn::TickSpecial(FLOAT DeltaSeconds)
{
    // Nothing here sets bPlayedDeath, so the event is repeated each tick until other code sets it.
    if (bTearOff && !bPlayedDeath)
    {
        struct { UClass* DamageType; FVector HitLocation; } Parms = { HitDamageType, TakeHitLocation };
        SendEvent(ENGINE_PlayDying, &Parms);
    }
    if (!bInterpolating && bPhysicsAnimUpdate && Mesh)
        UpdateMovementAnimation(DeltaSeconds);
    if (Weapon && !Weapon->bDeleteMe)
    {
        APlayerController* const Player = Controller ? Controller->GetAPlayerController() : nullptr;
        // The weapon is moved to the pawn except for a local player looking through this pawn's
        // own eyes.
        const UBOOL bFirstPerson = IsLocallyControlled() && Player && Player->ViewTarget == this
                                && !Player->bBehindView;
        if (!bFirstPerson)
            XLevel->FarMoveActor(Weapon, Location, 0, 0, 1);
    }
    if (bUpdateEyeheight || IsHumanControlled())
    {
        struct { FLOAT DeltaTime; } Parms = { DeltaSeconds };
        SendEvent(NAME_UpdateEyeHeight, &Parms);
    }
    if (Role == ROLE_Authority && BreathTime > 0.f)
    {
        BreathTime -= DeltaSeconds;
        // The timer is zeroed before the event, so it fires once per countdown and the handler can
        // start a new one by setting BreathTime again.
        if (BreathTime < 0.001f)
        {
            BreathTime = 0.f;
            SendEvent(ENGINE_BreathTimer);
        }
    }
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void APawn::execSetViewPitch(FFrame& Stack, void* const Result)
{
    // Parameters are read from the stack in the order the script passes them, so these lines must
    // not be reordered.
    P_GET_INT(NewViewPitch);
    P_FINISH;
    // Keeps the high byte of a 16-bit angle: 16384 becomes 64, and -16384 becomes 192.
    ViewPitch = (NewViewPitch >> 8) & 255;
}

// The pawn's mesh instance as a skeletal one, fetched for its mesh; null
// without a mesh and for a mesh of another kind, which these natives leave be.
static USkeletalMeshInstance* SkeletalInstanceOf(APawn* Pawn)
{
    UMeshInstance* const Instance = Pawn->Mesh ? Pawn->Mesh->MeshGetInstance(Pawn) : nullptr;
    return Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
}

// Level iNewLOD is forced as iNewLOD + 1 (0 lets the distance choose),
// never past the mesh's last model.
void APawn::execForceLODModel(FFrame& Stack, void* const Result)
{
    P_GET_INT(iNewLOD);
    P_FINISH;
    USkeletalMeshInstance* const Instance = SkeletalInstanceOf(this);
    USkeletalMesh* const Skeletal = Instance ? Instance->GetSkeletalMesh() : nullptr;
    // With three models, a request for 5 is stored as 3 and a request for -1 as 0.
    if (Skeletal)
        Instance->ForcedLodModel = Min(iNewLOD, Skeletal->LODModels.Num() - 1) + 1;
}

void APawn::execPostBeginPlayInitCpp(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (USkeletalMeshInstance* const Instance = SkeletalInstanceOf(this))
        Instance->vCreateRootMotionInfos();
}

void APawn::execChangeWeaponAiming_Actor(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, AimedActor);
    P_GET_INT_OPTX(DebugValue, -1);
    P_FINISH;
    // A new target starts state 1 with a one second timer. Passing null releases an existing
    // target over the configured duration, and does nothing if there was none.
    if (AimedActor)
    {
        m_pCurrentMove_WeaponAmingActorForAnim = AimedActor;
        m_CurrentMove_LookAtReleaseTimer = 1.f;
        m_eCurrentLookatState = 1;
    }
    else if (m_pCurrentMove_WeaponAmingActorForAnim)
    {
        m_pCurrentMove_WeaponAmingActorForAnim = nullptr;
        m_CurrentMove_LookAtReleaseTimer = m_CurrentMove_LookAtReleaseDuration;
        // Only states 1 to 3 move on to 3; any other state is left as it is.
        if (m_eCurrentLookatState >= 1 && m_eCurrentLookatState <= 3)
            m_eCurrentLookatState = 3;
    }
}
