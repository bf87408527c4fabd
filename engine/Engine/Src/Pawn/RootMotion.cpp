/*=============================================================================
    RootMotion.cpp: moving an actor by the motion its skeletal animation
    carries in the root bone. The step applies the displacement and turn
    read since the previous step, keeps the collision cylinder in step with
    the animation's scale and derives a velocity from the motion. A pawn's
    query fits a stop's motion to the distance left and points it at the
    target.
=============================================================================*/
#include "PawnAnimPrivate.h"

#include <cmath>

// The cylinder root-motion characters are authored for.
static constexpr FLOAT ROOT_Radius = 30.f;
static constexpr FLOAT ROOT_HalfHeight = 92.f;

static UBOOL HasNaN(const FVector& V)
{
    return std::isnan(V.X) || std::isnan(V.Y) || std::isnan(V.Z);
}

// A player's pawn turns its controller; anything else turns itself.
static void TurnByRoot(AActor* Actor, const FRotator& Delta)
{
    const FRotator NewRotation = Actor->Rotation + Delta;
    if (Actor->Owner && Actor->Owner->GetAPlayerController())
        Actor->Owner->Rotation = NewRotation;
    else
        Actor->Rotation = NewRotation;
}

// Places the actor without anything blocking it.
static void PlaceFreely(AActor* Actor, const FVector& Delta)
{
    if (!HasNaN(Delta) && Actor->XLevel)
        Actor->XLevel->FarMoveActor(Actor, Actor->Location + Delta, 0, 1, 0);
}

// What one step reads: the motion, the turn and the scale since the
// previous step. Without root motion the actor is stopped.
struct FRootStep
{
    FVector  Delta = FVector(0.f, 0.f, 0.f);
    FRotator Turn = FRotator(0, 0, 0);
    FVector  Scale = FVector(1.f, 1.f, 1.f);
    INT      bScaleFound = 0;

    UBOOL Read(AActor* Actor)
    {
        if (Actor->bGetRootMotionInfos(&Delta, &Turn, &Scale, &bScaleFound, 0))
            return 1;
        Actor->Velocity = FVector(0.f, 0.f, 0.f);
        Actor->Acceleration = FVector(0.f, 0.f, 0.f);
        return 0;
    }
};

UBOOL AActor::bGetRootMotionInfos(FVector* ResultDeltaPos, FRotator* ResultDeltaRot, FVector* ResultScale,
                                  INT* ResultScaleFound, INT bForceScaleSearch)
{
    FMeshInstanceOps* const Instance = SkeletalInstance(this);
    if (!Instance)
        return 0;
    if (ResultDeltaPos)
        *ResultDeltaPos = Instance->GetRootMotionLocationDelta();
    if (ResultDeltaRot)
        *ResultDeltaRot = Instance->GetRootMotionRotationDelta();
    if (ResultScaleFound)
    {
        FVector Unused(1.f, 1.f, 1.f);
        *ResultScaleFound = Instance->bGetRootMotionScale(ResultScale ? *ResultScale : Unused, 0);
    }
    return 1;
}

UBOOL APawn::bGetRootMotionInfos(FVector* ResultDeltaPos, FRotator* ResultDeltaRot, FVector* ResultScale,
                                 INT* ResultScaleFound, INT bForceScaleSearch)
{
    if (!AActor::bGetRootMotionInfos(ResultDeltaPos, ResultDeltaRot, nullptr, nullptr, 0))
        return 0;
    if (ResultDeltaPos)
    {
        FVector& Delta = *ResultDeltaPos;
        if (m_fContractionRatioForBrakingDistance > 0.f)
            Delta = Delta * m_fContractionRatioForBrakingDistance;
        if (m_iCurrentAnimSet >= 0
            && (m_eMovementState == AMMovementState_Stopping || m_eMovementState == AMMovementState_StopForSetChange))
            Delta = m_CurrentMove_PawnToTargetPos_Normalized2D * Delta.Size();
    }
    if (ResultScaleFound)
    {
        FVector Unused(1.f, 1.f, 1.f);
        FVector& Scale = ResultScale ? *ResultScale : Unused;
        *ResultScaleFound =
            Physics == PHYS_RootMotionUnscaled ? 0 : SkeletalInstance(this)->bGetRootMotionScale(Scale, bForceScaleSearch);
        m_fDEBUG_CurrentAnimRootMotionScale = *ResultScaleFound ? Scale.Z : -1.f;
    }
    return 1;
}

void AActor::physRootMotion(FLOAT DeltaTime)
{
    FRootStep Step;
    if (!Step.Read(this))
        return;
    FVector Delta = Step.Delta;
    const FVector Scale = Step.Scale;
    const FVector OldLocation = Location;
    const UBOOL bOldCollideWorld = bCollideWorld;
    bCollideWorld = 0;
    if (Step.bScaleFound)
    {
        SetCollisionSize(ROOT_Radius * Scale.X, ROOT_HalfHeight * Scale.Z);
        const FLOAT Lift = ROOT_HalfHeight * (1.f - Scale.Z);
        PrePivot.Z = Lift;
        Delta.Z += Lift;
    }
    else
    {
        PrePivot.Z = 0.f;
    }
    if (!HasNaN(Delta))
    {
        PlaceFreely(this, Delta);
        TurnByRoot(this, Step.Turn);
    }
    bCollideWorld = bOldCollideWorld;
    Rotation.Pitch = 0;
    Rotation.Roll = 0;
    // A step without time has no velocity to give.
    if (!bJustTeleported && DeltaTime > 0.f)
        Velocity = (Location - OldLocation) / DeltaTime;
}

void AActor::physRootMotionWalking(FLOAT DeltaTime)
{
    FRootStep Step;
    if (!Step.Read(this))
        return;
    FVector Delta = Step.Delta;
    const FVector Scale = Step.Scale;
    if (Step.bScaleFound)
    {
        PrePivot.Z = ROOT_HalfHeight * (1.f - Scale.Z);
        const FLOAT Lift = CollisionHeight - ROOT_HalfHeight * Scale.Z;
        SetCollisionSize(ROOT_Radius * Scale.X, ROOT_HalfHeight * Scale.Z);
        Delta.Z += Lift;
    }
    else
    {
        PrePivot.Z = 0.f;
    }
    if (DeltaTime > 0.f)
        Velocity = Delta / DeltaTime;
    physWalking(DeltaTime, 0);
    TurnByRoot(this, Step.Turn);
    Rotation.Pitch = 0;
    Rotation.Roll = 0;
}

void AActor::physRootMotionCinematic(FLOAT DeltaTime)
{
    FVector Delta(0.f, 0.f, 0.f);
    if (!bGetRootMotionInfos(&Delta, nullptr, nullptr, nullptr, 0))
    {
        Velocity = FVector(0.f, 0.f, 0.f);
        Acceleration = FVector(0.f, 0.f, 0.f);
        return;
    }
    // Written directly: a cinematic actor leaves the collision hash as it is.
    const UBOOL bOldCollideWorld = bCollideWorld;
    bCollideActors = 0;
    bCollideWorld = 0;
    bBlockActors = 0;
    PlaceFreely(this, Delta);
    bCollideWorld = bOldCollideWorld;
    Velocity = FVector(0.f, 0.f, 0.f);
}

void SettleResized(AActor* Actor, FLOAT NewRadius, FLOAT NewHeight)
{
    const FLOAT MaxSizeZ = Max(NewHeight, Actor->CollisionHeight) + 8.f;
    const FLOAT DeltaHeight = Actor->CollisionHeight - NewHeight;
    Actor->SetCollisionSize(NewRadius, NewHeight);
    // Keep the cylinder's bottom half a unit above where it was, then settle it.
    const FVector Start = Actor->Location + FVector(0.f, 0.f, 0.5f - DeltaHeight);
    const FVector End = Start - FVector(0.f, 0.f, Abs(MaxSizeZ));
    if (!Actor->XLevel)
        return;
    FCheckResult Hit(1.f);
    Actor->XLevel->SingleLineCheck(Hit, Actor, End, Start, MOVE_FloorTrace,
                                   FVector(Actor->CollisionRadius, Actor->CollisionRadius, Actor->CollisionHeight));
    if (Hit.Actor)
    {
        FCheckResult MoveHit(1.f);
        Actor->XLevel->MoveActor(Actor, Hit.Location - Actor->Location, Actor->Rotation, MoveHit);
    }
}

void AActor::AdaptCollisionSizeWithRootMotionPhysic()
{
    if (Physics != PHYS_RootMotionUnscaled)
    {
        FVector Scale(1.f, 1.f, 1.f);
        INT bScaleFound = 0;
        bGetRootMotionInfos(nullptr, nullptr, &Scale, &bScaleFound, 1);
        SettleResized(this, ROOT_Radius * Scale.X, ROOT_HalfHeight * Scale.Z);
    }
    if (FMeshInstanceOps* const Instance = SkeletalInstance(this))
        Instance->LockRootMotion(ROOTMOTION_DummyRoot);
}
