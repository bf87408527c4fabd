/*=============================================================================
    AnimLocomotion.cpp: the pawn's animation step every tick. A stand-alone
    pawn's animations follow its physics; an anim-driven pawn's state
    machine plays start, move-cycle, stop, turn and reaction animations of
    its animation set and leaves imposed motion for the next movement step,
    planning each stop so that it begins on a foot contact. Also the yaw
    rate a set imposes, the reset after a teleport, the stop request and a
    controller's wait for its pawn's animation.
=============================================================================*/
#include "PawnAnimPrivate.h"

// Above this 2D distance no stop is due.
static constexpr FLOAT NO_StopDue = 100000000.f;

// The final-destination flags of a move.
enum
{
    // A point's answer moves a flag between PassThrough and RealTime on each tick of the Moving
    // state; Final is never asked about. IsFinal accepts Final and RealTime, so a stop is planned
    // for 1 and 3 but not for 2.
    FINAL_Final = 1, FINAL_PassThrough = 2, FINAL_RealTime = 3,
};

/*-----------------------------------------------------------------------------
    Sets and actions.
-----------------------------------------------------------------------------*/

FAnimationSetDesc* APawn::CurrentAnimSet()
{
    // Set indices come from script and packages: one past the sets is none.
    if (m_iCurrentAnimSet < 0 || m_iCurrentAnimSet >= m_aAnimationSets.Num())
        return nullptr;
    return &m_aAnimationSets(m_iCurrentAnimSet);
}

// NAME_None stands for no set, an action outside the table and an action the set leaves empty
// alike, so callers test for one value before choosing a fallback.
FName APawn::AnimSetName(const FAnimationSetDesc* Set, INT Action)
{
    if (!Set || Action < 0 || Action >= Set->m_aAnimNames.Num())
        return NAME_None;
    return Set->m_aAnimNames(Action);
}

UBOOL APawn::CurrentAnimSetMovesFrontOnly()
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    return Set && Set->m_bUseFrontMoveOnly;
}

// Returns 0 without a mesh instance. A name the set lacks is passed on as NAME_None, so callers
// that need a fallback check AnimSetName first.
UBOOL PlaySetAction(APawn* Pawn, const FAnimationSetDesc* Set, INT Action, INT Channel, FLOAT Tween, INT Loop)
{
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    return Instance && Instance->PlayAnim(Channel, APawn::AnimSetName(Set, Action), 1.f, Tween, Loop);
}

// The axis is flattened but not normalised again, so a pitched pawn gets a nearer point: at 60
// degrees of pitch it lies 125 units ahead instead of 250.
FVector PointAhead(APawn* Pawn)
{
    FVector Ahead = (GMath.UnitCoords / Pawn->Rotation).XAxis;
    Ahead.Z = 0.f;
    return Pawn->Location + Ahead * 250.f;
}

// Set must not be null. The distances are brought up to date before the table is read; the table
// is indexed from the first stop action, and an action outside it brakes over BRAKING_Default.
FLOAT BrakingDistance(APawn* Pawn, const FAnimationSetDesc* Set, INT Action)
{
    Pawn->vComputeAnimSetBrakingDistances();
    const INT Index = Action - ASDAnimAction_Stop_F_LeftFoot;
    return Index >= 0 && Index < Set->m_afBrakingDistances.Num() ? Set->m_afBrakingDistances(Index)
                                                                 : BRAKING_Default;
}

/*-----------------------------------------------------------------------------
    Shared steps of the states.
-----------------------------------------------------------------------------*/

// The still pose: the crouched still loop after a stop into a crouch when the set has one.
static void PlayStillPose(APawn* Pawn, const FAnimationSetDesc* Set, FLOAT Tween)
{
    INT Action = ASDAnimAction_Still;
    if (Pawn->m_eCurrentMove_CrouchState == 2)
    {
        // State 2 means that a stop into a crouch has finished. Without a crouched loop the state
        // drops to 0, so later calls go straight to the standing pose.
        if (APawn::AnimSetName(Set, ASDAnimAction_Still_Crouched) != NAME_None)
            Action = ASDAnimAction_Still_Crouched;
        else
            Pawn->m_eCurrentMove_CrouchState = 0;
    }
    PlaySetAction(Pawn, Set, Action, 0, Tween, 1);
    if (FMeshInstanceOps* const Instance = PawnInstance(Pawn))
        Instance->vClearChannel(1);
}

// The still animation once, tweened over 0.2 s, without a move request left.
static void TweenToStill(APawn* Pawn, const FAnimationSetDesc* Set)
{
    // Played without looping; InstantStopping then waits on TweenEnded for this tween to run out
    // before it starts the looping pose.
    PlaySetAction(Pawn, Set, ASDAnimAction_Still, 0, 0.2f);
    if (FMeshInstanceOps* const Instance = PawnInstance(Pawn))
        Instance->vClearChannel(1);
    Pawn->m_bMoveRequested = 0;
}

static void Smooth(APawn* Pawn, FLOAT Duration, INT Bones)
{
    if (FMeshInstanceOps* const Instance = PawnInstance(Pawn))
        Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, Duration, Bones);
}

// A planned stop needs a front-only set with a stop animation for the current stop mode. Only the
// left-foot action is looked up, the right-foot one being the next index. The state must still be
// StartMoving or Moving, so ask before changing it.
static UBOOL CanStopOnFoot(APawn* Pawn, const FAnimationSetDesc* Set)
{
    return Set
        && (Pawn->m_eMovementState == AMMovementState_StartMoving || Pawn->m_eMovementState == AMMovementState_Moving)
        && APawn::AnimSetName(Set, LeftStopAction(Pawn->m_eCurrentMove_StopMode)) != NAME_None
        && Set->m_bUseFrontMoveOnly;
}

static void AccelerateTowardTarget(APawn* Pawn, const FAnimationSetDesc* Set, FLOAT DeltaSeconds)
{
    FVector Dir = Pawn->m_CurrentMove_TargetPos - Pawn->Location;
    // A pawn practically on its target keeps the tiny vector as it is, which avoids dividing by a
    // zero length.
    if ((DOUBLE)Dir.SizeSquared() >= 1e-8)
        Dir = Dir / Dir.Size();
    // Dividing by the tick length makes one tick of this acceleration add the whole move speed:
    // 300 units/s over 0.02 s gives 15000, and 15000 * 0.02 is 300 again. A zero tick leaves the
    // direction unscaled.
    if (DeltaSeconds > 0.f)
        Dir = Dir * (Set->m_fSpeedMove / DeltaSeconds);
    Pawn->m_iFakePhysicValidityFlag = FAKE_AccelBefore;
    Pawn->m_FakePhysic_Acceleration = Dir;
}

static UBOOL IsFinal(BYTE Flag)
{
    return Flag == FINAL_Final || Flag == FINAL_RealTime;
}

// The goal navigation point's answer to how the pawn stops there: whether
// it is a real-time final destination.
static UBOOL AskRealTimeFinal(APawn* Pawn)
{
    ANavigationPoint* const Point = Cast<ANavigationPoint>(Pawn->m_pCurrentMove_CurrentGoal);
    if (!Point)
        return 0;
    // Zeroed first, so the real-time answer is no unless the call sets it.
    FSpecialStoppingParms Parms = {};
    SendSpecialStopping(Pawn, Point, Pawn->m_pCurrentMove_NextGoal, Parms);
    return Parms.bRealTimeFinalDestination != 0;
}

// Without an instance this is 0, which the start state reads as no speed yet and the stop state as
// full speed.
static FLOAT PlayedFraction(APawn* Pawn)
{
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    return Instance ? Instance->GetActiveAnimFramePercentage(0) : 0.f;
}

static UBOOL PastLastFrame(APawn* Pawn)
{
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    return Instance && Instance->IsAnimPastLastFrame(0);
}

// The active frame is below zero while the channel is still tweening in, so the first frame at or
// above zero marks the end of the tween.
static UBOOL TweenEnded(APawn* Pawn)
{
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    return Instance && Instance->GetActiveAnimFrame(0) >= 0.f;
}

/*-----------------------------------------------------------------------------
    The per-tick entry.
-----------------------------------------------------------------------------*/

void APawn::UpdateMovementAnimation(FLOAT DeltaSeconds)
{
    // Leaving here also skips the OldPhysics and OldVelocity updates at the end, so both keep
    // their values from the last full step.
    if ((Level && Level->NetMode == NM_DedicatedServer) || bPlayedDeath)
        return;
    if (!MeshInstanceOps(this))
        return;
    if (m_bAutoChangeSet_MovementProcess)
        ChangeAnimSet_Internal(m_iPendingAnimationSet);

    m_fPreviousMoveLongitudinalCoeff = m_fCurrentMoveLongitudinalCoeff;
    m_fPreviousMoveLateralCoeff = m_fCurrentMoveLateralCoeff;
    FVector V(Velocity.X, Velocity.Y, 0.f);
    // A pawn without horizontal speed counts as moving straight ahead, 1 and 0, so there is no
    // zero vector to normalise. Otherwise the two values are cosines against the facing: equal
    // forward and sideways speed gives about 0.707 for each.
    if (Abs(V.X) < 0.0001f && Abs(V.Y) < 0.0001f)
    {
        m_fCurrentMoveLongitudinalCoeff = 1.f;
        m_fCurrentMoveLateralCoeff = 0.f;
    }
    else
    {
        if ((DOUBLE)V.SizeSquared() >= 1e-8)
            V = V / V.Size();
        const FCoords Axes = GMath.UnitCoords / Rotation;
        m_fCurrentMoveLongitudinalCoeff = V | Axes.XAxis;
        m_fCurrentMoveLateralCoeff = V | Axes.YAxis;
    }

    // OldPhysics still holds last tick's mode here, as it is written only at the end of the step.
    // An idle pawn that starts to fall therefore drops its wait at once and gets its in-air update
    // this tick.
    if (bIsIdle && Physics != OldPhysics)
        bWaitForAnim = 0;
    // While waiting, neither the stand-alone updates nor the state machine run. The tick that
    // clears the flag does not run them either; they resume on the next one.
    if (bWaitForAnim)
    {
        if (!IsAnimating(0))
            bWaitForAnim = 0;
    }
    else if (!m_bUseAnimDrivenPhysic)
    {
        switch (Physics)
        {
        case PHYS_Swimming: UpdateSwimming_StandAlone(); break;
        case PHYS_Falling:
        case PHYS_Flying:   UpdateInAir_StandAlone(); break;
        case PHYS_Walking:
        case PHYS_Ladder:
        case PHYS_Spider:   UpdateOnGround_StandAlone(DeltaSeconds); break;
        default:            break;
        }
    }
    else if (Physics == PHYS_Walking || Physics == PHYS_Ladder || Physics == PHYS_RootMotionUnscaled
             || Physics == PHYS_RootMotionWalking)
    {
        UpdateOnGround_AnimDriven(DeltaSeconds);
    }

    // Done after the updates, because the state machine may set the flag under root motion
    // physics; it outlives the tick only when the pawn is walking.
    if (Physics != PHYS_Walking)
        bIsIdle = 0;
    OldPhysics = Physics;
    OldVelocity = Velocity;
    vUpdateLookAt(DeltaSeconds);
}

/*-----------------------------------------------------------------------------
    The state machine.
-----------------------------------------------------------------------------*/

// Plans the stop on a foot contact while moving: picks the foot and the
// whole cycles left so that the stop animation ends on the target, and
// nudges the cycle's speed toward the one that makes it fit.
static void PlanStop(APawn* Pawn, FAnimationSetDesc* Set)
{
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    const FLOAT P = PlayedFraction(Pawn);
    const FLOAT C = Set->m_fMoveCycleDistance;
    const FLOAT D = Pawn->m_fCurrentMove_DistanceToTarget2D;
    const INT LeftAction = LeftStopAction(Pawn->m_eCurrentMove_StopMode);
    const FLOAT B[2] = { BrakingDistance(Pawn, Set, LeftAction), BrakingDistance(Pawn, Set, LeftAction + 1) };
    // Distance to the next contact of each foot: the left lands where the cycle loops, the right
    // halfway through. With C = 100, P = 0.25 gives 75 and 25; at P = 0.75 the right foot's -25
    // wraps to 75.
    FLOAT Contact[2] = { (1.f - P) * C, (0.5f - P) * C };
    if (Contact[1] < 0.f)
        Contact[1] += C;

    // The count and the preferred foot come from the previous call. With no whole cycle left, the
    // wait for the foot begins once its contact is nearer than a fifth of its braking distance, so
    // under 20 units for a distance of 100.
    if (Pawn->m_iNbCompleteMoveCyclesBeforeStopping == 0)
    {
        if (Pawn->m_bBrakingProcedure_PreferLeftFoot && Contact[0] < 0.2f * B[0])
            Pawn->ChangeMovementState(AMMovementState_PrepareStopLeftFoot);
        else if (!Pawn->m_bBrakingProcedure_PreferLeftFoot && Contact[1] < 0.2f * B[1])
            Pawn->ChangeMovementState(AMMovementState_PrepareStopRightFoot);
        if (Pawn->m_eMovementState != AMMovementState_Moving)
            return;
    }

    FLOAT Err[2];
    INT Cycles[2];
    for (INT Foot = 0; Foot < 2; Foot++)
    {
        // R is what remains to the target at the contact, E what remains after braking as well. A
        // positive error stops short of the target, a negative one beyond it.
        const FLOAT R = D - Contact[Foot];
        const FLOAT E = R - B[Foot];
        // A set without a cycle distance has no whole cycles to count.
        Cycles[Foot] = (R > 0.f && C > 0.f) ? (INT)(E / C) : 0;
        Err[Foot] = E - Cycles[Foot] * C;
        // One more cycle is taken when it lands closer. With D = 460, contact 75, B = 100 and C =
        // 100, E is 285: two cycles leave 85, three leave -15, so the error becomes -15 and the
        // count 3.
        if (Err[Foot] > 0.f && Abs(Err[Foot] - C) < Abs(Err[Foot]))
        {
            Err[Foot] -= C;
            Cycles[Foot]++;
        }
    }
    Pawn->m_fCurrentMoveLeftFootError = Err[0];
    Pawn->m_fCurrentMoveRightFootError = Err[1];

    // Too late for either foot: both stops would overshoot by a quarter of their braking distance
    // or more, as with errors of -25 or below for B = 100. The stop then begins without waiting
    // for a contact.
    if (Err[0] < 0.f && Err[1] < 0.f && Cycles[0] == 0 && Cycles[1] == 0 && Err[0] <= -0.25f * B[0]
        && Err[1] <= -0.25f * B[1])
    {
        Pawn->ChangeMovementState(AMMovementState_Stopping);
        return;
    }

    // The smaller error wins, whichever its sign; on a tie the right foot is taken.
    const INT Foot = Abs(Err[0]) < Abs(Err[1]) ? 0 : 1;
    Pawn->m_iNbCompleteMoveCyclesBeforeStopping = Cycles[Foot];
    Pawn->m_bBrakingProcedure_PreferLeftFoot = Foot == 0;
    const FLOAT T = Instance ? Instance->GetActiveAnimDuration(0) : 0.f;
    // Ground left before braking, divided by the time left in the cycles. For the left foot with D
    // = 460, B = 100, P = 0.25, three cycles and T = 1 s this is 360 / 3.75 = 96; at a set speed
    // of 100 the candidate is 0.96.
    const FLOAT IdealSpeed = (D - B[Foot]) / (((1.f - P) + Cycles[Foot]) * T);
    const FLOAT Candidate = IdealSpeed / Set->m_fSpeedMove;
    FLOAT& Modifier = Pawn->m_fBrakingProcedure_SpeedModifier;
    // Moves by 0.01 a call at most so that the speed does not jump, and rests once within 0.01 of
    // the candidate. The result scales GroundSpeed from the next tick on.
    if (Abs(Modifier - Candidate) > 0.01f)
        Modifier += Candidate > Modifier ? 0.01f : -0.01f;
    Modifier = Clamp(Modifier, 0.75f, 1.25f);
}

// A stop is due but cannot begin on a foot: the pawn stops where it is
// once it is about to pass its destination.
static void TestPassThrough(APawn* Pawn, FAnimationSetDesc* Set, FLOAT DeltaSeconds)
{
    const FLOAT D = Pawn->m_fCurrentMove_DistanceToTarget2D;
    // Either this tick's travel covers the rest, as 600 units/s over 0.05 s covers 30 with 25
    // left, or the pawn is within five radii and its distance has grown since the last tick.
    const UBOOL bPassing = D < Pawn->Velocity.Size() * DeltaSeconds
        || (D < 5.f * Pawn->CollisionRadius && D > Pawn->m_fCurrentMove_PreviousDistanceToTargetForInstantStopping);
    if (!bPassing)
        return;
    HoldStill(Pawn, FAKE_HoldAround);
    TweenToStill(Pawn, Set);
    Pawn->ChangeMovementState(AMMovementState_InstantStopping);
}

// Waiting in the move cycle for the contact of the foot the stop begins on.
static void WaitForFoot(APawn* Pawn, UBOOL bLeftFoot)
{
    // A new target voids the planned contact, so the pawn returns to Moving, where the stop is
    // planned afresh.
    if (Pawn->m_bMoveTargetJustChanged)
    {
        Pawn->PlayAnim_Moving();
        Pawn->ChangeMovementState(AMMovementState_Moving);
        return;
    }
    Pawn->m_bIgnoreRotateToward = 1;
    FMeshInstanceOps* const Instance = PawnInstance(Pawn);
    // The same contacts PlanStop measures to: the loop point for the left foot, the middle of the
    // cycle for the right.
    UBOOL bOver = bLeftFoot ? Instance && Instance->ActiveAnimJustLooped(0) : PlayedFraction(Pawn) > 0.5f;
    // A pawn that no longer moves would wait for ever.
    if (!bOver && Pawn->Velocity.Size() < 5.f)
        bOver = 1;
    // Entering Stopping starts the stop animation inside ChangeMovementState, so only the waiting
    // branch has to keep the cycle playing.
    if (bOver)
        Pawn->ChangeMovementState(AMMovementState_Stopping);
    else
        Pawn->PlayAnim_Moving();
}

// Runs one state per tick. Imposed motion is written to the fake physics fields, and transitions
// go through ChangeMovementState, so a new state's own case first runs on the next tick.
void APawn::UpdateOnGround_AnimDriven(FLOAT DeltaSeconds)
{
    FAnimationSetDesc* const Set = CurrentAnimSet();
    if (!Set)
    {
        if (m_eMovementState != AMMovementState_Still)
            return;
        HoldStill(this, FAKE_HoldBefore);
        m_bNormalStopRequested = 0;
        m_bInstantStopRequested = 0;
        // Without a set there is no turn animation to play; the request becomes a goal to rotate
        // toward and is cleared below. With an aiming actor but no turn request, the goal stays as
        // it was.
        if (m_bStartFootTurning && m_pCurrentMove_WeaponAmingActorForAnim)
            m_CurrentMove_RotateTowardGoal = m_pCurrentMove_WeaponAmingActorForAnim->Location;
        if (!m_bStartFootTurning && !m_pCurrentMove_WeaponAmingActorForAnim)
            m_CurrentMove_RotateTowardGoal = PointAhead(this);
        TurnDir = 0;
        m_bStartFootTurning = 0;
        return;
    }

    GroundSpeed = Set->m_fSpeedMove;
    // A modifier of zero or less is ignored, leaving the set's plain move speed.
    if (m_fBrakingProcedure_SpeedModifier > 0.f)
        GroundSpeed *= m_fBrakingProcedure_SpeedModifier;
    FMeshInstanceOps* const Instance = PawnInstance(this);
    const FLOAT D = m_fCurrentMove_DistanceToTarget2D;

    switch (m_eMovementState)
    {
    case AMMovementState_Still:
    {
        HoldStill(this, FAKE_HoldBefore);
        m_bNormalStopRequested = 0;
        m_bInstantStopRequested = 0;
        m_bIgnoreRotateToward = 1;
        // A move waits until channel 0 has an active animation; until then the pawn takes the idle
        // branch and the request stays pending.
        const UBOOL bBegin = m_bMoveRequested && Instance && Instance->NumChannels() > 0
                          && Instance->GetActiveAnimSequence(0) != NAME_None;
        if (!bBegin)
        {
            bWasCrouched = bIsCrouched;
            bIsIdle = 1;
            if (m_bStartFootTurning && AnimSetName(Set, ASDAnimAction_StillTurnLeft) != NAME_None)
            {
                PlayAnim_NotMoving_BeginFootTurning();
                // Read after the turn has been started, so that the duration is that of the turn
                // and not of the still loop it replaced.
                m_fYawAddedToAlignActorDuringRootMotion_Duration = Instance ? Instance->GetActiveAnimDuration(0) : 0.f;
                m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer = 0.f;
                vUpdateFootTurningInfos();
                ChangeMovementState(AMMovementState_FootTurning);
            }
            else
            {
                TurnDir = 0;
                PlayStillPose(this, Set, 0.f);
            }
        }
        else if (D < Set->m_fStartDistRange)
        {
            // Already close: straight into the move cycle, facing the target.
            if (Set->m_bUseFrontMoveOnly && AskRealTimeFinal(this))
            {
                // The state change plays the stop animation and drops the move request, so the
                // pawn goes from standing into the stop without entering the cycle.
                ChangeMovementState(AMMovementState_Stopping);
                break;
            }
            Smooth(this, 0.2f, SMOOTH_BodyBones);
            PlayAnim_Moving();
            m_iFakePhysicValidityFlag = FAKE_VelocityBefore;
            // Z is cleared after normalising, so a target above or below the pawn gives less than
            // the full move speed on the ground.
            m_FakePhysic_Velocity = (m_CurrentMove_TargetPos - Location).SafeNormal() * Set->m_fSpeedMove;
            m_FakePhysic_Velocity.Z = 0.f;
            // Rotation and DesiredRotation are set together, so the pawn faces the target at once
            // with no turn left to make.
            Rotation = m_FakePhysic_Velocity.Rotation();
            DesiredRotation = Rotation;
            ChangeMovementState(AMMovementState_Moving);
        }
        else
        {
            bIsIdle = 0;
            bWaitForAnim = 0;
            PlayAnim_StartMoving();
            ChangeMovementState(AMMovementState_StartMoving);
        }
        break;
    }

    case AMMovementState_FootTurning:
        HoldStill(this, FAKE_HoldAround);
        bWasCrouched = bIsCrouched;
        bIsIdle = 1;
        m_bIgnoreRotateToward = 1;
        vUpdateFootTurningInfos();
        // A move request cuts the turn short; it is tested before the animation's end and so wins
        // when both fall in one tick.
        if (m_bMoveRequested)
        {
            bIsIdle = 0;
            bWaitForAnim = 0;
            PlayAnim_StartMoving();
            ChangeMovementState(AMMovementState_StartMoving);
        }
        else if (PastLastFrame(this))
        {
            SetPhysicsMode(this, PHYS_Walking);
            PlayStillPose(this, Set, 0.05f);
            // The heading reached by the turn becomes the wanted one, which keeps the pawn from
            // rotating back once the Still state allows rotation again.
            DesiredRotation = Rotation;
            m_CurrentMove_RotateTowardGoal = PointAhead(this);
            m_eCurrentLookatState = 1;
            ChangeMovementState(AMMovementState_Still);
        }
        break;

    case AMMovementState_StartMoving:
        bIsIdle = 0;
        bWaitForAnim = 0;
        m_bNormalStopRequested = 0;
        m_bInstantStopRequested = 0;
        // Speed grows with the start animation: halfway through, a set speed of 300 gives 150.
        // Stopping uses the reverse, one minus the played fraction.
        m_iFakePhysicValidityFlag = FAKE_SpeedAfter;
        m_fFakePhysic_VelocitySize = PlayedFraction(this) * Set->m_fSpeedMove;
        if (PastLastFrame(this))
        {
            const INT RightAction = LeftStopAction(m_eCurrentMove_StopMode) + 1;
            // A short move skips the cycle when too little ground is left for it. The margin is
            // 0.375 of a cycle: a braking distance of 100 and a cycle of 200 stop directly below
            // 175 units.
            if (IsFinal(m_eCurrentMove_FinalFlag) && CanStopOnFoot(this, Set)
                && D < BrakingDistance(this, Set, RightAction) + 0.5f * Set->m_fMoveCycleDistance * 0.75f)
            {
                ChangeMovementState(AMMovementState_Stopping);
            }
            else
            {
                // Hands over from the speed imposed during the start animation, so that the pawn
                // enters the cycle already at move speed.
                AccelerateTowardTarget(this, Set, DeltaSeconds);
                SetPhysicsMode(this, PHYS_Walking);
                PlayAnim_Moving();
                Smooth(this, 0.2f, SMOOTH_BodyBones);
                ChangeMovementState(AMMovementState_Moving);
            }
        }
        break;

    case AMMovementState_Moving:
        bIsIdle = 0;
        bWaitForAnim = 0;
        m_iFakePhysicValidityFlag = FAKE_None;
        m_bUseExternalFocalPoint = 0;
        PlayAnim_Moving();
        // An instant request is tested first and wins over a normal one.
        if (m_bInstantStopRequested)
        {
            TweenToStill(this, Set);
            ChangeMovementState(AMMovementState_InstantStopping);
        }
        else if (m_bNormalStopRequested)
        {
            ChangeMovementState(AMMovementState_Stopping);
            m_fContractionRatioForBrakingDistance = 1.f;
        }
        else
        {
            // Asked again every tick, so a point may turn a pass-through into a stop, or back,
            // while the pawn is on its way. Goals that are not navigation points keep their flag.
            if ((m_eCurrentMove_FinalFlag == FINAL_PassThrough || m_eCurrentMove_FinalFlag == FINAL_RealTime)
                && Cast<ANavigationPoint>(m_pCurrentMove_CurrentGoal))
                m_eCurrentMove_FinalFlag = AskRealTimeFinal(this) ? FINAL_RealTime : FINAL_PassThrough;
            if (IsFinal(m_eCurrentMove_FinalFlag))
            {
                if (CanStopOnFoot(this, Set))
                    PlanStop(this, Set);
                else
                    TestPassThrough(this, Set, DeltaSeconds);
                // Stored after the test above, which compares against the previous tick's
                // distance. While no stop is due the stored value is huge instead, so the
                // growing-distance test cannot fire on the first tick that needs a stop.
                m_fCurrentMove_PreviousDistanceToTargetForInstantStopping = D;
            }
            else
            {
                m_fCurrentMove_PreviousDistanceToTargetForInstantStopping = NO_StopDue;
            }
        }
        break;

    case AMMovementState_PrepareStopLeftFoot:
        WaitForFoot(this, 1);
        break;

    case AMMovementState_PrepareStopRightFoot:
        WaitForFoot(this, 0);
        break;

    case AMMovementState_Stopping:
        bIsIdle = 0;
        bWaitForAnim = 0;
        m_iFakePhysicValidityFlag = FAKE_SpeedAfter;
        m_fFakePhysic_VelocitySize = (1.f - PlayedFraction(this)) * Set->m_fSpeedMove;
        if (PastLastFrame(this))
        {
            // Only a stop that began as a crouching one, state 1, ends crouched as 2;
            // PlayStillPose reads this below, so it has to be settled first.
            m_eCurrentMove_CrouchState = m_eCurrentMove_CrouchState == 1 ? 2 : 0;
            // After a stop before a jump the last pose stays for script.
            if (m_eCurrentMove_StopMode != 2)
            {
                SetPhysicsMode(this, PHYS_Walking);
                PlayStillPose(this, Set, 0.f);
            }
            HoldStill(this, FAKE_HoldBefore);
            ChangeMovementState(AMMovementState_Still);
        }
        break;

    case AMMovementState_InstantStopping:
        bIsIdle = 0;
        bWaitForAnim = 0;
        // Cleared on each tick, so a move requested while the pawn tweens to still is dropped
        // rather than kept for later.
        m_bMoveRequested = 0;
        HoldStill(this, FAKE_HoldAround);
        if (TweenEnded(this))
        {
            m_eCurrentMove_CrouchState = m_eCurrentMove_CrouchState == 1 ? 2 : 0;
            SetPhysicsMode(this, PHYS_Walking);
            PlayStillPose(this, Set, 0.f);
            ChangeMovementState(AMMovementState_Still);
        }
        break;

    case AMMovementState_StopForSetChange:
        bIsIdle = 0;
        bWaitForAnim = 0;
        if (PastLastFrame(this))
        {
            SetPhysicsMode(this, PHYS_Walking);
            // The set is exchanged between the old set's last frame and the new set's start
            // animation. An index outside the sets keeps the current one, and the pawn sets off
            // again with it.
            if (m_iPendingAnimationSet >= 0 && m_iPendingAnimationSet < m_aAnimationSets.Num())
            {
                m_iCurrentAnimSet = m_iPendingAnimationSet;
                vComputeAnimSetBrakingDistances();
            }
            PlayAnim_StartMoving();
            ChangeMovementState(AMMovementState_StartMoving);
        }
        break;

    case AMMovementState_TweenForSetChange:
        HoldStill(this, FAKE_HoldAround);
        bIsIdle = 0;
        bWaitForAnim = 0;
        if (TweenEnded(this))
        {
            SetPhysicsMode(this, PHYS_Walking);
            PlayAnim_StartMoving();
            Smooth(this, 0.2f, SMOOTH_BodySpine2);
            // Looked up again instead of using Set, which was fetched at the top of the tick; with
            // no current set the pawn gets no acceleration.
            if (FAnimationSetDesc* const NewSet = CurrentAnimSet())
                AccelerateTowardTarget(this, NewSet, DeltaSeconds);
            ChangeMovementState(AMMovementState_StartMoving);
        }
        break;

    case AMMovementState_Reaction:
        m_bIgnoreRotateToward = 1;
        m_bMoveRequested = 0;
        if (PastLastFrame(this))
        {
            SetPhysicsMode(this, PHYS_Walking);
            DesiredRotation = Rotation;
            ChangeMovementState(AMMovementState_Still);
            // The set is fetched anew because entering Still may just have applied a pending set
            // change.
            PlayStillPose(this, CurrentAnimSet(), 0.f);
            m_fYawAddedToAlignActorDuringRootMotion_Duration = -1.f;
            m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer = -1.f;
            m_fYawAddedToAlignActorDuringRootMotion_Slope = -1.f;
        }
        break;

    default:
        break;
    }
}

// The state is stored before its entry work, so whatever that work calls already sees the new
// state. Stopping is the one state whose animation is started here; for the others the caller
// plays it.
void APawn::ChangeMovementState(BYTE NewState)
{
    m_eMovementState = NewState;
    switch (NewState)
    {
    case AMMovementState_Still:
        // Standing still is a point where a pending set change can be carried out.
        if (m_bAutoChangeSet_MovementProcess)
            ChangeAnimSet_Internal(m_iPendingAnimationSet);
        m_bIgnoreRotateToward = 0;
        m_fContractionRatioForBrakingDistance = 1.f;
        m_fBrakingProcedure_SpeedModifier = 1.f;
        m_bMoveRequested = 0;
        break;
    case AMMovementState_FootTurning:
        m_bIgnoreRotateToward = 1;
        m_fContractionRatioForBrakingDistance = 1.f;
        break;
    case AMMovementState_StartMoving:
        m_bIgnoreRotateToward = 1;
        m_bUseExternalFocalPoint = 0;
        m_eCurrentMove_CrouchState = 0;
        m_fContractionRatioForBrakingDistance = 1.f;
        m_fBrakingProcedure_SpeedModifier = 1.f;
        break;
    case AMMovementState_Moving:
        m_bIgnoreRotateToward = 0;
        m_fContractionRatioForBrakingDistance = 1.f;
        m_eCurrentMove_CrouchState = 0;
        // Starts the pass-through test from the present distance, so a value left from an earlier
        // move cannot look like the pawn moving away.
        m_fCurrentMove_PreviousDistanceToTargetForInstantStopping = m_fCurrentMove_DistanceToTarget2D;
        // One rather than zero, so the first PlanStop call works out a foot and a count before it
        // can start waiting on a preference left from an earlier move.
        m_iNbCompleteMoveCyclesBeforeStopping = 1;
        m_fBrakingProcedure_SpeedModifier = 1.f;
        break;
    case AMMovementState_PrepareStopLeftFoot:
    case AMMovementState_PrepareStopRightFoot:
    case AMMovementState_TweenForSetChange:
        m_bIgnoreRotateToward = 1;
        break;
    case AMMovementState_Stopping:
        PlayAnim_Stopping();
        m_bMoveRequested = 0;
        break;
    default:
        break;
    }
}

/*-----------------------------------------------------------------------------
    Yaw rate, teleport reset and the natives.
-----------------------------------------------------------------------------*/

INT APawn::GetRotationRateFromAnimSet()
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    if (!Set)
        return RotationRate.Yaw;
    FLOAT M = 1.f;
    const UBOOL bMoving = m_eMovementState == AMMovementState_Moving;
    if ((bMoving && (Set->m_bUseFrontMoveOnly || !m_pCurrentMove_WeaponAmingActorForAnim))
        || m_eMovementState == AMMovementState_PrepareStopLeftFoot
        || m_eMovementState == AMMovementState_PrepareStopRightFoot)
    {
        // Turns faster the further the target is off the heading: a cosine of 1 gives 1, 0 gives 2
        // and -1 gives 3.
        M = Min(2.f - m_fCurrentMove_Rotation_MoveTarget_CosAngle, 3.f);
    }
    else if (bMoving)
    {
        // Moving with an aiming actor and a set that is not front-only turns harder: 1 when facing
        // the actor, 3 at a right angle, 5 with the actor behind.
        M = 3.f - 2.f * m_fCurrentMove_Rotation_WeaponAimingActor_CosAngle;
        if (M < 0.f)
            M = 1.f;
        M = Min(M, 5.f);
    }
    // A zero in the set means that it has no rate of its own and the pawn's applies. A rate of
    // 20000 with a multiplier of 2 returns 40000.
    const FLOAT Rate = Set->m_RotationRate_Yaw == 0.f ? (FLOAT)RotationRate.Yaw : Set->m_RotationRate_Yaw;
    return (INT)(Rate * M);
}

void APawn::vResetAnimationForTeleport()
{
    // Both must be cleared before the change to Still, which would otherwise apply the pending set
    // in the middle of the reset.
    m_iPendingAnimationSet = -1;
    m_bAutoChangeSet_MovementProcess = 0;
    ChangeMovementState(AMMovementState_Still);
    m_bMoveRequested = 0;
    m_bNormalStopRequested = 0;
    m_bInstantStopRequested = 0;
    m_bMoveTargetJustChanged = 0;
    m_bCurrentMove_AlignWithDestinationRotation = 0;
    m_bStartFootTurning = 0;
    m_eCurrentMove_StopMode = 0;
    m_iFakePhysicValidityFlag = FAKE_None;
    m_fYawAddedToAlignActorDuringRootMotion_Duration = 0.f;
    m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer = 0.f;
    m_fYawAddedToAlignActorDuringRootMotion_Slope = 0.f;
    m_fWishedYawToAimAtTarget_FootTurning = 0.f;
    m_fBrakingProcedure_SpeedModifier = 1.f;
    if (FMeshInstanceOps* const Instance = PawnInstance(this))
    {
        Instance->EmptyWorldSpacers();
        Instance->SetForceRefpose(0);
    }
}

void APawn::execResetAnimationForTeleport(FFrame& Stack, void* const Result)
{
    P_FINISH;
    vResetAnimationForTeleport();
    // Set only on the script path; native code calling vResetAnimationForTeleport directly leaves
    // this flag alone.
    m_bHasBeenTeleportedButNotIntialisedCorrectly = 1;
}

void APawn::execRequestStopMoving(FFrame& Stack, void* const Result)
{
    // The parameters are read in order up to P_FINISH before any return, so the script stack is
    // consumed even when there is no set. The debug value is read for that reason alone.
    P_GET_UBOOL(bInstantStop);
    P_GET_INT_OPTX(iDebugVal, -1);
    P_FINISH;
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    if (!Set)
        return;
    // A set without a left-foot stop animation cannot play a normal stop, so the request becomes
    // an instant one. Exactly one of the two flags is left set, and the Moving state acts on it.
    const UBOOL bInstant = bInstantStop || AnimSetName(Set, ASDAnimAction_Stop_F_LeftFoot) == NAME_None;
    m_bInstantStopRequested = bInstant ? 1 : 0;
    m_bNormalStopRequested = bInstant ? 0 : 1;
    m_eCurrentMove_StopMode = 0;
    m_bCurrentMove_AlignWithDestinationRotation = 0;
}

/*-----------------------------------------------------------------------------
    A controller's FinishAnim waits for its pawn.
-----------------------------------------------------------------------------*/

void AController::StartAnimPoll()
{
    // LatentFloat carries the channel number as a float. The latent action is set only while the
    // animation still plays, so a finished one gives the state code nothing to wait for here.
    if (AnimStillPlaying(Pawn, appTrunc(LatentFloat), 1) && StateFrame)
        StateFrame->LatentAction = LATENT_FinishAnimPoll;
}

UBOOL AController::CheckAnimFinished(INT Channel)
{
    return !AnimStillPlaying(Pawn, Channel, 0);
}
