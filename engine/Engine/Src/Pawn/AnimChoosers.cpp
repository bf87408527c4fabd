/*=============================================================================
    AnimChoosers.cpp: which start, move-cycle, stop and turn animation an
    anim-driven pawn plays. A start is chosen from the angle to the target
    (or blended from compass starts while strafing around an aimed actor);
    a compass cycle blends its forward or backward cycle with a diagonal;
    a stop begins on the foot about to touch the ground and has its root
    motion fitted to the distance left; a turn on the spot plays an eighth
    or a half turn. Whatever turn an animation does not perform is spread
    over it through the timed yaw alignment.
=============================================================================*/
#include "PawnAnimPrivate.h"

// Cosines of the borders between the seven start directions.
static const FLOAT omp_StartMoving_CosAngleNearestStartMove_Forward = appCos(30.0 * PI / 180.0);
static const FLOAT omp_StartMoving_CosAngleNearestStartMove_Side1 = appCos(90.0 * PI / 180.0);
static const FLOAT omp_StartMoving_CosAngleNearestStartMove_Side2 = appCos(150.0 * PI / 180.0);

// Above this many diagonal shares the compass cycle follows the diagonal's timing.
static constexpr FLOAT COMPASS_DiagonalLeads = 0.9f;

static FMeshInstanceOps* InstanceOf(APawn* Pawn)
{
    return PawnInstance(Pawn);
}

static void ClearBlend(APawn* Pawn)
{
    if (FMeshInstanceOps* const Instance = InstanceOf(Pawn))
        Instance->vClearChannel(1);
}

static FLOAT ChannelDuration(APawn* Pawn)
{
    FMeshInstanceOps* const Instance = InstanceOf(Pawn);
    return Instance ? Instance->GetActiveAnimDuration(0) : 0.f;
}

static FVector RightAxis(APawn* Pawn)
{
    return (GMath.UnitCoords / Pawn->Rotation).YAxis;
}

/*-----------------------------------------------------------------------------
    Starts.
-----------------------------------------------------------------------------*/

void APawn::PlayAnim_StartMoving()
{
    if (m_bAutoChangeSet_MovementProcess && m_iPendingAnimationSet >= 0)
    {
        m_iCurrentAnimSet = m_iPendingAnimationSet;
        vComputeAnimSetBrakingDistances();
        m_iPendingAnimationSet = -1;
        m_bAutoChangeSet_MovementProcess = 0;
    }
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    if (!Set)
        return;
    FVector ToTarget = (m_CurrentMove_TargetPos - Location).SafeNormal();

    UBOOL bFront = Set->m_bUseFrontMoveOnly || !m_pCurrentMove_WeaponAmingActorForAnim;
    if (!bFront)
    {
        if (AnimSetName(Set, ASDAnimAction_Start_F) != NAME_None)
        {
            m_fYawAddedToAlignActorDuringRootMotion_Duration = -1.f;
            const FVector ToAimed = (m_pCurrentMove_WeaponAmingActorForAnim->Location - Location).SafeNormal();
            bFront = (ToAimed | ToTarget) > 0.9f;
        }
    }
    if (!bFront)
    {
        PlayAnim_StartMoving_Compass(ToTarget);
        return;
    }
    FLOAT Compensation = 0.f;
    const INT Direction = PlayAnim_ChooseNearestDiscreteDirection(ToTarget, &Compensation);
    PlaySetAction(this, Set, ASDAnimAction_Start_F + Direction, 0, 0.f);
    ClearBlend(this);
    SetPhysicsMode(this, PHYS_RootMotionWalking);
    StartYawAlignment(this, ChannelDuration(this), Compensation);
}

INT APawn::PlayAnim_ChooseNearestDiscreteDirection(FVector& NormalizedPawnToTarget, FLOAT* CompensationCoeff1616)
{
    const FLOAT C = NormalizedPawnToTarget | m_CurrentMove_DirectionVector;
    const UBOOL bRight = (NormalizedPawnToTarget | RightAxis(this)) >= 0.f;
    // Unit vectors can give a dot product a hair beyond 1.
    const FLOAT A = appAcos(Clamp(C, -1.f, 1.f)) * 180.0 / PI;
    INT Direction;
    FLOAT Compensation;
    if (C > omp_StartMoving_CosAngleNearestStartMove_Forward)
    {
        Direction = 0;
        Compensation = bRight ? A : -A;
    }
    else if (C > omp_StartMoving_CosAngleNearestStartMove_Side1)
    {
        Direction = bRight ? 3 : 1;
        Compensation = bRight ? A - 60.f : 60.f - A;
    }
    else if (C > omp_StartMoving_CosAngleNearestStartMove_Side2)
    {
        Direction = bRight ? 4 : 2;
        Compensation = bRight ? A - 120.f : 120.f - A;
    }
    else
    {
        Direction = bRight ? 6 : 5;
        Compensation = bRight ? A - 180.f : 180.f - A;
    }
    if (CompensationCoeff1616)
        *CompensationCoeff1616 = Compensation * 32768.f / 180.f;
    return Direction;
}

void APawn::PlayAnim_StartMoving_Compass(FVector& NormalizedPawnToTarget)
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    const FLOAT C = NormalizedPawnToTarget | m_CurrentMove_DirectionVector;
    const UBOOL bRight = (NormalizedPawnToTarget | RightAxis(this)) >= 0.f;
    INT Main, Diagonal;
    FLOAT Weight;
    if (C >= 0.f)
    {
        Main = ASDAnimAction_StartCompass_N;
        Diagonal = bRight ? ASDAnimAction_StartCompass_NE : ASDAnimAction_StartCompass_NW;
        Weight = 1.f - C;
    }
    else
    {
        Main = ASDAnimAction_StartCompass_S;
        Diagonal = bRight ? ASDAnimAction_StartCompass_SE : ASDAnimAction_StartCompass_SW;
        Weight = 1.f + C;
    }
    PlaySetAction(this, Set, Main, 0, 0.f);
    PlaySetAction(this, Set, Diagonal, 1, 0.f);
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetBlendParams(1, Weight, 0.f, -1.f, NAME_None, 0);
    SetPhysicsMode(this, PHYS_RootMotionWalking);
}

/*-----------------------------------------------------------------------------
    The move cycle.
-----------------------------------------------------------------------------*/

// Whether the compass cycle takes the front diagonal, with a band of 0.1
// around sideways so that the diagonals do not flicker.
static UBOOL FrontDiagonal(APawn* Pawn, FLOAT Long)
{
    BYTE& Mode = Pawn->m_eLongitudinalMoveMode;
    const FLOAT PreviousLong = Pawn->m_fPreviousMoveLongitudinalCoeff;
    if (Long >= 0.f)
    {
        if (Long > 0.1f || PreviousLong > 0.1f)
            Mode = 0;
        else if (Mode != 0)
            Mode = 3;
        return Mode == 0;
    }
    if (Long < -0.1f || PreviousLong < -0.1f)
        Mode = 2;
    else if (Mode != 2)
        Mode = 1;
    return Mode == 1;
}

void APawn::PlayAnim_Moving()
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    FMeshInstanceOps* const Instance = InstanceOf(this);
    if (!Set || !Instance)
        return;
    // A set without a speed would ask for an endless rate.
    const FLOAT Rate = GroundSpeed > 0.f ? Velocity.Size() / GroundSpeed : 0.f;
    auto Play = [&](INT Action, INT Channel)
    {
        Instance->PlayAnim(Channel, AnimSetName(Set, Action), Rate, 0.f, 1);
        return AnimSetName(Set, Action);
    };
    if (Set->m_bUseFrontMoveOnly)
    {
        Play(ASDAnimAction_MoveCompass_N, 0);
        Instance->vClearChannel(1);
        return;
    }

    const FLOAT Long = m_fCurrentMoveLongitudinalCoeff;
    const FLOAT Lat = m_fCurrentMoveLateralCoeff;
    const FName PreviousLateral = Instance->NumChannels() > 1 ? Instance->GetActiveAnimSequence(1) : NAME_None;
    FName Lateral = NAME_None;
    if (Abs(Long) <= 0.01f && Abs(Lat) <= 0.01f)
    {
        Play(ASDAnimAction_MoveCompass_N, 0);
        Instance->vClearChannel(1);
    }
    else if (Abs(Long) <= 0.01f)
    {
        // A side step: only the diagonal plays, at full weight.
        const UBOOL bFront = m_eLongitudinalMoveMode == 0 || m_eLongitudinalMoveMode == 3;
        const INT Action = bFront ? (Lat >= 0.f ? ASDAnimAction_MoveCompass_NE : ASDAnimAction_MoveCompass_NW)
                                  : (Lat >= 0.f ? ASDAnimAction_MoveCompass_SE : ASDAnimAction_MoveCompass_SW);
        Lateral = Play(Action, 1);
        Instance->SetBlendParams(1, 1.f, 0.f, -1.f, NAME_None, 0);
    }
    else
    {
        Play(Long >= 0.f ? ASDAnimAction_MoveCompass_N : ASDAnimAction_MoveCompass_S, 0);
        const UBOOL bFront = FrontDiagonal(this, Long);
        const INT Action = bFront ? (Lat >= 0.f ? ASDAnimAction_MoveCompass_NE : ASDAnimAction_MoveCompass_NW)
                                  : (Lat >= 0.f ? ASDAnimAction_MoveCompass_SE : ASDAnimAction_MoveCompass_SW);
        Lateral = Play(Action, 1);
        const FLOAT Alpha = Abs(Lat) / (Abs(Long) + Abs(Lat));
        Instance->SetBlendParams(1, Alpha, 0.f, -1.f, NAME_None, 0);
        if (Alpha < COMPASS_DiagonalLeads)
            Instance->SynchronizeChannel(1, 0);
        else
            Instance->SynchronizeChannel(0, 1);
    }
    if (PreviousLateral != NAME_None && Lateral != NAME_None && PreviousLateral != Lateral)
        Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, 0.5f, SMOOTH_BodyBones);
}

/*-----------------------------------------------------------------------------
    Stops and turns on the spot.
-----------------------------------------------------------------------------*/

void APawn::PlayAnim_Stopping()
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    FMeshInstanceOps* const Instance = InstanceOf(this);
    if (!Set || !Instance)
        return;
    INT Action = LeftStopAction(m_eCurrentMove_StopMode);
    if (Instance->GetActiveAnimFramePercentage(0) >= 0.5f)
        Action++;
    const FLOAT Braking = BrakingDistance(this, Set, Action);

    Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, 0.1f, SMOOTH_BodyBones);
    PlaySetAction(this, Set, Action, 0, 0.f);
    Instance->vClearChannel(1);
    SetPhysicsMode(this, PHYS_RootMotionWalking);
    if (m_eCurrentMove_StopMode == 1)
        m_eCurrentMove_CrouchState = 1;
    // Stretch or shrink the stop onto the target; an unmeasured stop keeps its own length.
    m_fContractionRatioForBrakingDistance = Braking > 0.f ? m_fCurrentMove_DistanceToTarget2D / Braking : 1.f;

    FLOAT Compensation;
    if (m_bCurrentMove_AlignWithDestinationRotation)
    {
        Compensation = (FLOAT)(m_CurrentMove_DestinationRotation.Yaw - Rotation.Yaw);
    }
    else
    {
        Compensation = RadiansToUnits(m_fCurrentMove_Rotation_MoveTarget_AbsAngle);
        if (!((RightAxis(this) | m_CurrentMove_PawnToTargetPos_Normalized2D) > 0.f))
            Compensation = -Compensation;
    }
    StartYawAlignment(this, Instance->GetActiveAnimDuration(0), WrapHalfTurn(Compensation, 32768.f));
}

void APawn::PlayAnim_NotMoving_BeginFootTurning()
{
    const FAnimationSetDesc* const Set = CurrentAnimSet();
    FMeshInstanceOps* const Instance = InstanceOf(this);
    if (!Instance)
        return;
    if (TurnDir != -2 && TurnDir != -1 && TurnDir != 1 && TurnDir != 2)
        TurnDir = -1;
    const UBOOL bLeft = TurnDir < 0;
    const INT Simple = bLeft ? ASDAnimAction_StillTurnLeft : ASDAnimAction_StillTurnRight;
    const UBOOL bHalf = TurnDir == -2 || TurnDir == 2;
    if (!bHalf || !Instance->PlayAnim(0, AnimSetName(Set, bLeft ? ASDAnimAction_StillTurnLeft_180
                                                                : ASDAnimAction_StillTurnRight_180), 1.f, 0.05f, 0))
        Instance->PlayAnim(0, AnimSetName(Set, Simple), 1.f, 0.05f, 0);
    Instance->vClearChannel(1);
    SetPhysicsMode(this, PHYS_RootMotionWalking);
}

void APawn::vUpdateFootTurningInfos()
{
    // The turn the animation performs; the half turns carry the other sign.
    FLOAT Turn;
    switch (TurnDir)
    {
    case 1:  Turn = 8192.f; break;
    case -1: Turn = -8192.f; break;
    case 2:  Turn = -32767.f; break;
    case -2: Turn = 32767.f; break;
    default: Turn = 0.f; break;
    }
    const FLOAT Duration = m_fYawAddedToAlignActorDuringRootMotion_Duration;
    const FLOAT Remaining = Duration - m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer;
    const FLOAT Left = Duration != 0.f ? Remaining / Duration : 0.f;
    const FLOAT Compensation =
        WrapHalfTurn(m_fWishedYawToAimAtTarget_FootTurning - (FLOAT)Rotation.Yaw - Turn * Left, 32767.f);
    // Once the turn's time is up nothing is left to spread.
    m_fYawAddedToAlignActorDuringRootMotion_Slope = Remaining > 0.f ? Compensation / Remaining : 0.f;
}
