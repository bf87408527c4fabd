/*=============================================================================
    PawnPhysics.cpp: the movement step. Each tick an actor moves by its
    physics mode; a pawn's handlers share one count of sub-steps per tick
    and hand the time left to the next mode through startNewPhysics.
    Mode changes set up or tear down a floor or a physics-kit body.
=============================================================================*/
#include "PawnPrivate.h"
#include "PhysicsKitEntry.h"
#include "MeshClasses.h"
#include "EngineNames.h"

// Moves actors and pawns for one tick and switches them between physics modes.
// AActor::performPhysics calls a mode's handler directly, while the pawn's version first deals
// with falling out of the world and with crouching, then goes through startNewPhysics, which
// limits the sub-steps and applies imposed motion around the handler. Turning and one pending
// touch follow the move. setPhysics is the path for changing modes, because it keeps Base, the
// root motion lock and the physics-kit body in step with Physics. The small event senders at the
// top pack parameter blocks for script and read back its answer.
UBOOL BoolEvent(UObject* Receiver, FName Event, void* Parms, INT ReturnOffset)
{
    if (!Receiver || !IsProbeEnabled(Receiver, Event))
        return 0;
    *(UBOOL*)((BYTE*)Parms + ReturnOffset) = 0;
    // The return slot was cleared beforehand, so a handler that leaves it untouched reads as
    // false.
    if (!ObjectEvent(Receiver, Event, Parms))
        return 0;
    return *(UBOOL*)((BYTE*)Parms + ReturnOffset) != 0;
}

// Returns 1 when the controller's script claims the hit. A null controller gives 0 through
// BoolEvent, as does one that does not probe for the event.
UBOOL SendNotifyHitWall(AController* Controller, const FVector& HitNormal, AActor* Wall)
{
    FHitWallParms Parms = { HitNormal, Wall, 0 };
    return BoolEvent(Controller, NAME_NotifyHitWall, &Parms, offsetof(FHitWallParms, ReturnValue));
}

void SendHitWall(AActor* Actor, const FVector& HitNormal, AActor* Wall)
{
    struct { FVector HitNormal; AActor* Wall; } Parms = { HitNormal, Wall };
    Actor->SendEvent(NAME_HitWall, &Parms);
}

// Serves at most one actor of the pending-touch chain.
void ServePendingTouch(AActor* Actor)
{
    if (Actor->PendingTouch)
        Actor->PendingTouch->SendEvent(NAME_PostTouch, Actor);
    // The head is read again because PostTouch runs script that may have changed the chain. With a
    // chain of B then C, the actor is left pointing at C and B is unlinked.
    if (AActor* const Head = Actor->PendingTouch)
    {
        Actor->PendingTouch = Head->PendingTouch;
        Head->PendingTouch = nullptr;
    }
}

static UBOOL IsWalkingOrFalling(BYTE Mode)
{
    return Mode == PHYS_Walking || Mode == PHYS_Falling || Mode == PHYS_RootMotionWalking;
}

/*-----------------------------------------------------------------------------
    The actor's step.
-----------------------------------------------------------------------------*/

void AActor::performPhysics(FLOAT DeltaSeconds)
{
    // An unseen turning actor costs nothing.
    if (Physics == PHYS_Rotating && !bInterpolating && Level && Level->TimeSeconds - LastRenderTime > 1.f)
        return;
    // Modes without a case, such as swimming or a rigid body, get no movement here, but the
    // turning and touch steps below still run.
    switch (Physics)
    {
    case PHYS_Walking:              physWalking(DeltaSeconds, 0); break;
    case PHYS_Falling:              physFalling(DeltaSeconds, 0); break;
    case PHYS_Flying:               physFlying(DeltaSeconds, 0); break;
    case PHYS_Projectile:           physProjectile(DeltaSeconds, 0); break;
    case PHYS_Trailer:              physTrailer(DeltaSeconds); break;
    case PHYS_RootMotion:
    case PHYS_RootMotionUnscaled:          physRootMotion(DeltaSeconds); break;
    case PHYS_RootMotionCinematic:  physRootMotionCinematic(DeltaSeconds); break;
    case PHYS_RootMotionWalking:    physRootMotionWalking(DeltaSeconds); break;
    default:                        break;
    }
    if ((Reduce16(RotationRate.Pitch) || Reduce16(RotationRate.Yaw) || Reduce16(RotationRate.Roll)) && !bInterpolating)
        physicsRotation(DeltaSeconds);
    // Comes after physicsRotation, so facing along the velocity has the last word.
    if (bOrientToVelocity)
        TurnTo(this, Velocity.Rotation());
    ServePendingTouch(this);
}

// The floor step of a mode change: the floor given, or the one found below.
static void SetFloor(AActor* Actor, AActor* NewFloor, const FVector& NewFloorV)
{
    // With no floor given, FindBase searches for one. A floor that is already the base is left
    // alone, which avoids setting the same base twice.
    if (!NewFloor)
        Actor->FindBase();
    else if (NewFloor != Actor->Base)
        Actor->SetBase(NewFloor, NewFloorV, 1);
}

static UBOOL IsRootMotionMode(BYTE Mode)
{
    return Mode == PHYS_RootMotion || Mode == PHYS_RootMotionCinematic || Mode == PHYS_RootMotionUnscaled
        || Mode == PHYS_RootMotionWalking;
}

void AActor::setPhysics(BYTE NewPhysics, AActor* NewFloor, FVector NewFloorV)
{
    const UBOOL bSkeletal = Mesh && IsSkeletalMesh(Mesh);
    // Asking for the current mode skips all set-up and sends no volume event; two root motion
    // modes only refit the collision size.
    if (NewPhysics == Physics)
    {
        if ((Physics == PHYS_RootMotionUnscaled || Physics == PHYS_RootMotionWalking) && bSkeletal)
            AdaptCollisionSizeWithRootMotionPhysic();
        return;
    }
    // Releases the lock of the mode being left. This must come before the switch below, where the
    // cinematic mode sets its own lock.
    if (IsRootMotionMode(Physics) && bSkeletal)
        if (FMeshInstanceOps* const Instance = MeshInstanceOps(this))
            Instance->LockRootMotion(ROOTMOTION_Off);
    // Ragdolls only go limp for good.
    if (Physics == PHYS_Ragdoll && NewPhysics != PHYS_None)
        return;
    // The old body is torn down while Physics still names the old mode, and the new one is built
    // only after Physics has been assigned. Keep that order, as either call may look at the
    // actor's mode.
    if (Physics == PHYS_RigidBody || Physics == PHYS_Ragdoll)
        KTermActorNovodex(this);
    Physics = NewPhysics;
    if (NewPhysics == PHYS_Interpolating || NewPhysics == PHYS_RigidBody || NewPhysics == PHYS_Ragdoll)
        KInitActorNovodex(this);

    switch (NewPhysics)
    {
    case PHYS_Walking:
        SetFloor(this, NewFloor, NewFloorV);
        break;
    case PHYS_RootMotion:
    case PHYS_RootMotionUnscaled:
    case PHYS_RootMotionWalking:
        SetFloor(this, NewFloor, NewFloorV);
        if (bSkeletal)
            AdaptCollisionSizeWithRootMotionPhysic();
        break;
    case PHYS_None:
    case PHYS_Rotating:
        SetFloor(this, NewFloor, NewFloorV);
        Velocity = FVector(0.f, 0.f, 0.f);
        Acceleration = FVector(0.f, 0.f, 0.f);
        break;
    case PHYS_Spider:
        SetFloor(this, NewFloor, NewFloorV);
        if (APawn* const Pawn = Cast<APawn>(this))
            Pawn->bUseCompressedPosition = 0;
        break;
    case PHYS_RootMotionCinematic:
        Velocity = FVector(0.f, 0.f, 0.f);
        Acceleration = FVector(0.f, 0.f, 0.f);
        if (bSkeletal)
            if (FMeshInstanceOps* const Instance = MeshInstanceOps(this))
                Instance->LockRootMotion(ROOTMOTION_Cinematic);
        // A step of zero time runs the cinematic handler once at the moment of the change, without
        // waiting for the next tick.
        physRootMotionCinematic(0.f);
        break;
    default:
        // The remaining modes, falling and flying among them, do not stand on anything, so the
        // actor lets go of its base.
        if (Base)
            SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
        break;
    }
    // Sent last, so the volume's script sees the new mode with its floor, velocity and body
    // already set.
    if (PhysicsVolume)
        PhysicsVolume->SendEvent(NAME_PhysicsChangedFor, this);
}

void AActor::FindBase()
{
    if (!XLevel)
        return;
    FCheckResult Hit(1.f);
    // Sweeps the actor's collision box 8 units down from its location, so only a floor right
    // beneath it can become the base.
    XLevel->SingleLineCheck(Hit, this, Location + FVector(0.f, 0.f, -8.f), Location, MOVE_FloorTrace,
                            GetCollisionExtent());
    if (Hit.Actor != Base)
        SetBase(Hit.Actor, Hit.Normal, 1);
}

// Tries the whole move, then steps up or slides with what is left after a hit. The result is that
// of the first move alone, even when the slide goes further.
UBOOL AActor::moveSmooth(FVector Delta)
{
    FCheckResult Hit(1.f);
    const UBOOL bResult = MoveBy(this, Delta, Hit);
    if (Hit.Time >= 1.f)
        return bResult;

    const FVector GravDir = GravityDirection(this);
    FVector DesiredDir = Delta.SafeNormal();
    const FLOAT UpDown = GravDir | DesiredDir;
    // A step up is tried only against a nearly upright surface, and only when the motion is
    // roughly level. UpDown is 1 for motion straight along gravity, so the limits allow up to 30
    // degrees down and about 11 degrees up.
    if (Abs(Hit.Normal.Z) < 0.2f && UpDown < 0.5f && UpDown > -0.2f)
    {
        stepUp(GravDir, DesiredDir, Delta * (1.f - Hit.Time), Hit);
        return bResult;
    }

    // Removes the part of the motion that goes into the surface and keeps the unused share of the
    // move. Delta (10, 0, 0) stopped at time 0.4 by a slope with normal (-0.6, 0, 0.8) leaves
    // (6.4, 0, 4.8) times 0.6, which is (3.84, 0, 2.88).
    FVector Adjusted = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
    if ((Delta | Adjusted) < 0.f)
        return bResult;
    // The next move overwrites Hit, and TwoWallAdjust needs the normals of both surfaces.
    FVector OldHitNormal = Hit.Normal;
    MoveBy(this, Adjusted, Hit);
    if (Hit.Time < 1.f)
    {
        SmoothHitWall(Hit.Normal, Hit.Actor);
        TwoWallAdjust(DesiredDir, Adjusted, Hit.Normal, OldHitNormal, Hit.Time);
        MoveBy(this, Adjusted, Hit);
    }
    return bResult;
}

void AActor::SmoothHitWall(FVector HitNormal, AActor* HitActor)
{
    SendHitWall(this, HitNormal, HitActor);
}

void APawn::SmoothHitWall(FVector HitNormal, AActor* HitActor)
{
    if (Controller)
    {
        // Flattens the normal for walkers without rescaling it, so (0.6, 0, 0.8) becomes (0.6, 0,
        // 0). The argument is a copy, so the normal that moveSmooth slides along is unchanged.
        if (Physics == PHYS_Walking)
            HitNormal.Z = 0.f;
        // The controller is asked first; if it claims the hit, the pawn's own HitWall event is not
        // sent.
        if (SendNotifyHitWall(Controller, HitNormal, HitActor))
            return;
    }
    SendHitWall(this, HitNormal, HitActor);
}

/*-----------------------------------------------------------------------------
    The pawn's step.
-----------------------------------------------------------------------------*/

void APawn::performPhysics(FLOAT DeltaSeconds)
{
    if (m_bUseAnimDrivenPhysic && Physics != PHYS_RootMotionUnscaled && Physics != PHYS_RootMotionWalking)
        PrePivot.Z = 0.f;
    // Cinematic motion goes straight to its handler and skips the kill height, crouching, turning
    // and touch steps below.
    if (Physics == PHYS_RootMotionCinematic)
    {
        startNewPhysics(DeltaSeconds, 0);
        return;
    }

    if (AZoneInfo* const Zone = Region.Zone)
    {
        // A soft kill height lies 2500 units lower unless the pawn is walking: with KillZ at
        // -1000, a falling pawn is caught below -3500. Kill type 2 spares pawns without a
        // controller.
        const FLOAT KillHeight = Zone->KillZ - ((Zone->bSoftKillZ && Physics != PHYS_Walking) ? 2500.f : 0.f);
        if (Location.Z < KillHeight && (Controller || Zone->KillZType != 2))
        {
            struct { BYTE KillType; } Parms = { Zone->KillZType };
            SendEvent(ENGINE_FellOutOfWorld, &Parms, 0);
            // The script may have destroyed the pawn; if not, the tick carries on as usual.
            if (bDeleteMe)
                return;
        }
    }
    if (bCollideWorld && Region.ZoneNumber == 0 && !bIgnoreOutOfWorld)
    {
        struct { BYTE KillType; } Parms = { 0 };
        SendEvent(ENGINE_FellOutOfWorld, &Parms, 0);
        return;
    }

    // Kept from before the move because physicsRotation is given it afterwards.
    const FVector OldVelocity = Velocity;
    OldZ = Location.Z;

    // Crouching and leaning up are allowed only while walking or falling, so other modes end both
    // before moving. Leaning up is tested before crouching and wins when both are wanted and
    // possible.
    if (!IsWalkingOrFalling(Physics))
    {
        if (bIsCrouched)
        {
            UnCrouch(0);
            m_eCurrentMove_CrouchState = 0;
        }
        if (bIsLeanUp)
            UnLeanUp(0);
    }
    else if (bWantsToLeanUp && bCanLeanUp)
    {
        if (!bIsLeanUp)
            LeanUp(0);
    }
    else if (bWantsToCrouch && bCanCrouch)
    {
        if (bIsLeanUp)
            UnLeanUp(0);
        if (!bIsCrouched)
            Crouch(0);
    }

    startNewPhysics(DeltaSeconds, 0);

    // The mode is tested again because the handlers may have changed it during the move.
    bSimulateGravity = IsWalkingOrFalling(Physics);
    if (bIsCrouched && (!IsWalkingOrFalling(Physics) || !bWantsToCrouch))
    {
        m_eCurrentMove_CrouchState = 0;
        UnCrouch(0);
    }
    if (bIsLeanUp && (!IsWalkingOrFalling(Physics) || !bWantsToCrouch))
    {
        UnLeanUp(0);
        bWantsToCrouch = 0;
    }

    // Turning follows the move and is left out for interpolating or physics-kit pawns. Without a
    // controller, only a dead pawn in the rotating mode turns, using the plain actor version.
    if (Controller)
    {
        Controller->MoveTimer -= DeltaSeconds;
        if (!bInterpolating && Physics != PHYS_RigidBody && Physics != PHYS_Ragdoll
            && (bCrawler || Rotation != DesiredRotation || RotationRate.Roll > 0 || IsHumanControlled()))
            physicsRotation(DeltaSeconds, OldVelocity);
    }
    else if (Health <= 0 && Physics == PHYS_Rotating && Rotation != DesiredRotation)
        AActor::physicsRotation(DeltaSeconds);

    // A running average that gives the newest step a fifth of the weight: 0.02 followed by a step
    // of 0.07 gives 0.03.
    AvgPhysicsTime = 0.8f * AvgPhysicsTime + 0.2f * DeltaSeconds;
    OldAcceleration = Acceleration;
    ServePendingTouch(this);
}

// Imposed motion of the anim-driven locomotion, one flag set at a time.
void APawn::ApplyFakePhysics(INT VelocityFlag, INT AccelerationFlag, INT SizeFlag)
{
    if (m_iFakePhysicValidityFlag & VelocityFlag)
        Velocity = m_FakePhysic_Velocity;
    if (m_iFakePhysicValidityFlag & AccelerationFlag)
        Acceleration = m_FakePhysic_Acceleration;
    // Runs after the velocity flag, so an imposed size rescales an imposed velocity too: (300,
    // 400, 0) with size 100 becomes (60, 80, 0). A near-zero velocity is not divided by its
    // length, so it gains no direction.
    if (m_iFakePhysicValidityFlag & SizeFlag)
    {
        const FLOAT Size = Velocity.Size();
        const FVector Dir = Size >= 1e-8f ? Velocity / Size : Velocity;
        Velocity = Dir * m_fFakePhysic_VelocitySize;
    }
}

// A vector in the plane, normalised when it is long enough; its length before.
static FLOAT Normalize2D(FVector& V)
{
    V.Z = 0.f;
    const FLOAT Size = V.Size();
    if (Size >= 1e-8f)
        V /= Size;
    return Size;
}

void APawn::UpdateCurrentMoveGeometry()
{
    m_CurrentMove_PawnToTargetPos_Normalized2D = m_CurrentMove_TargetPos - Location;
    const FLOAT Distance = Normalize2D(m_CurrentMove_PawnToTargetPos_Normalized2D);
    m_fCurrentMove_DistanceToTarget2D = Distance >= 1e-8f ? Distance : 0.f;

    m_CurrentMove_DirectionVector = Rotation.Vector();
    const FLOAT DirSize = m_CurrentMove_DirectionVector.Size();
    if (DirSize >= 1e-8f)
        m_CurrentMove_DirectionVector /= DirSize;
    FVector Forward = m_CurrentMove_DirectionVector;
    Normalize2D(Forward);

    // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine is
    // undefined, hence the clamp. With the target at the pawn's own position the vector stays near
    // zero, so the cosine is about 0 and the angle about 1.57 radians.
    m_fCurrentMove_Rotation_MoveTarget_CosAngle =
        Clamp(m_CurrentMove_PawnToTargetPos_Normalized2D | Forward, -1.f, 1.f);
    m_fCurrentMove_Rotation_MoveTarget_AbsAngle = (FLOAT)appAcos(m_fCurrentMove_Rotation_MoveTarget_CosAngle);
    // Without an actor to aim at, the move target's cosine stands in, so the field is set on each
    // pass.
    if (m_pCurrentMove_WeaponAmingActorForAnim)
    {
        FVector ToAimed = m_pCurrentMove_WeaponAmingActorForAnim->Location - Location;
        Normalize2D(ToAimed);
        m_fCurrentMove_Rotation_WeaponAimingActor_CosAngle = Forward | ToAimed;
    }
    else
        m_fCurrentMove_Rotation_WeaponAimingActor_CosAngle = m_fCurrentMove_Rotation_MoveTarget_CosAngle;
}

// Handlers come back here with their leftover time and a raised Iterations, which is what ends the
// recursion. A step that is too short or one too many returns before imposed motion and move
// geometry are touched.
void APawn::startNewPhysics(FLOAT DeltaTime, INT Iterations)
{
    // A NaN time fails this test too: nothing moves.
    if (!(DeltaTime >= PAWN_MinTimeStep) || Iterations >= PAWN_MaxIterations)
        return;
    // Flags 8, 32 and 16 impose motion that the handler starts from; flags 1, 4 and 2 below
    // override what it produced. After a nested call both levels run the closing steps, the outer
    // one last.
    ApplyFakePhysics(8, 32, 16);
    vUpdateCollisionSizeForWalkingPhysic();
    switch (Physics)
    {
    case PHYS_Walking:              physWalking(DeltaTime, Iterations); break;
    case PHYS_Falling:              physFalling(DeltaTime, Iterations); break;
    case PHYS_Swimming:             physSwimming(DeltaTime, Iterations); break;
    case PHYS_Flying:               physFlying(DeltaTime, Iterations); break;
    case PHYS_Spider:               physSpider(DeltaTime, Iterations); break;
    case PHYS_Ladder:               physLadder(DeltaTime, Iterations); break;
    case PHYS_Hovering:             physHovering(DeltaTime, Iterations); break;
    case PHYS_RootMotion:
    case PHYS_RootMotionUnscaled:          physRootMotion(DeltaTime); break;
    case PHYS_RootMotionCinematic:  physRootMotionCinematic(DeltaTime); break;
    case PHYS_RootMotionWalking:    physRootMotionWalking(DeltaTime); break;
    default:                        break;
    }
    ApplyFakePhysics(1, 4, 2);
    UpdateCurrentMoveGeometry();
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void AActor::execSetPhysics(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(NewPhysics);
    P_FINISH;
    // The null floor makes setPhysics look for one itself in the modes that need it.
    setPhysics(NewPhysics, nullptr, FVector(0.f, 0.f, 1.f));
}

// Tenths, truncated toward zero.
static FLOAT QuantizeTenths(FLOAT Value)
{
    // 1.27 becomes 1.2 and -1.27 becomes -1.2, so values between -0.1 and 0.1 drop to zero.
    return 0.1f * (FLOAT)appTrunc(10.f * Value);
}

void AActor::execAutonomousPhysics(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaSeconds);
    P_FINISH;
    // Acceleration is rounded even when the test below then refuses to move the actor.
    Acceleration = FVector(QuantizeTenths(Acceleration.X), QuantizeTenths(Acceleration.Y),
                           QuantizeTenths(Acceleration.Z));
    // The time step comes from a peer: one that is NaN or negative moves nothing.
    if (Physics != PHYS_None && DeltaSeconds >= 0.f)
        performPhysics(DeltaSeconds);
}

void AActor::execMoveSmooth(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Delta);
    P_FINISH;
    // Cleared before the move and even without a level, in which case nothing moves and the result
    // is 0.
    bJustTeleported = 0;
    *(DWORD*)Result = XLevel ? moveSmooth(Delta) : 0;
}
