/*=============================================================================
    LookAt.cpp: a pawn's eyes, head and torso follow the actor it aims at,
    each within its own range and at its own speed, and its feet are asked
    to turn on the spot when the target leaves what the upper body covers.
    Also the script's twist look, spread over the spine and the head.
=============================================================================*/
#include "PawnAnimPrivate.h"

// Body parts of the look-at, in the order of the coefficient arrays.
enum { PART_Eyes = 0, PART_Head = 1, PART_Torso = 2, PART_Count = 3 };

// Bits of m_eLookAtMode.
enum
{
    // Each part has a bit per direction, so it may follow sideways but not up and down. The bits
    // are derived from the parameters in vUpdateLookAtParameters.
    LOOK_EyesLeftRight = 1, LOOK_HeadLeftRight = 2, LOOK_TorsoLeftRight = 4, LOOK_EyesUpDown = 8,
    LOOK_HeadUpDown = 16, LOOK_TorsoUpDown = 32, LOOK_FootTurning = 64,
};

// The look-at states.
enum { LOOKAT_Inactive = 0, LOOKAT_Tracking = 1, LOOKAT_Holding = 2, LOOKAT_Releasing = 3 };

// A parameter at or below this switches its part off.
static constexpr FLOAT LOOK_Off = -999999.f;
// Beyond this 2D distance the eyes stay still.
static constexpr FLOAT LOOK_EyesRange = 300.f;
// A share below this is no share.
static constexpr FLOAT LOOK_Share = 0.01f;

static FName BoneName(const char* Text)
{
    // FNAME_Add enters the name if it is not in the table yet, so a mesh without the bone still
    // gets a valid name.
    return FName(Text, FNAME_Add);
}

static void SetBone(FMeshInstanceOps* Instance, FName Bone, const FRotator& Turn, FLOAT Alpha)
{
    if (Instance)
        Instance->SetBoneRotation(Bone, Turn, 0, Alpha);
}

static INT ToUnits(FLOAT Radians)
{
    return (INT)RadiansToUnits(Radians);
}

void APawn::vSetBonesForLookat(FLOAT* LeftRightValues, FLOAT* UpDownValues, FLOAT* UseBones)
{
    FMeshInstanceOps* const Instance = PawnInstance(this);
    // Eyes and head have different bone axes. The eyes take left-right as yaw and up-down as roll;
    // head and torso take them the other way round and negated.
    const FRotator Eyes(0, ToUnits(LeftRightValues[PART_Eyes]), ToUnits(UpDownValues[PART_Eyes]));
    FRotator Head(0, -ToUnits(UpDownValues[PART_Head]), -ToUnits(LeftRightValues[PART_Head]));
    // The sideways turn is halved because the same rotator goes to both spine bones below: 8000
    // units become 4000 on each.
    FRotator Torso(0, -ToUnits(UpDownValues[PART_Torso]), -ToUnits(LeftRightValues[PART_Torso]) / 2);
    // With the torso in use, up-down is spread over three bones in a row. Where head and torso
    // both ask for 3000 units, the head and the two spine bones turn 1000 each.
    if (UseBones[PART_Torso] > 0.5f)
    {
        Head.Yaw /= 3;
        Torso.Yaw /= 3;
    }
    SetBone(Instance, BoneName("A_NPC_L_Eye"), Eyes, UseBones[PART_Eyes]);
    SetBone(Instance, BoneName("A_NPC_R_Eye"), Eyes, UseBones[PART_Eyes]);
    SetBone(Instance, BoneName("J_NPC_Head"), Head, UseBones[PART_Head]);
    SetBone(Instance, SpineBone1, Torso, UseBones[PART_Torso]);
    SetBone(Instance, SpineBone2, Torso, UseBones[PART_Torso]);
}

void APawn::vUpdateLookAtParameters()
{
    // The curves and mode bits are rebuilt only after a parameter changed; the flag is cleared at
    // the end.
    if (!m_bLookAtParametersChanged)
        return;
    FLinearCurve* const LeftRight = m_apLookAtParametersCurves_LeftRight;
    FLinearCurve* const UpDown = m_apLookAtParametersCurves_UpDown;
    // Speed in radians per second at a gap of PI. The sensitivities apply to left-right only; the
    // eyes have no curve, as they jump to their angle.
    const FLOAT Top[4] = { 5.f * m_fLookAtParameter_HeadSensitivity, 5.f * m_fLookAtParameter_TorsoSensitivity, 5.f,
                           5.f };
    FLinearCurve* const Curves[4] = { &LeftRight[PART_Head], &LeftRight[PART_Torso], &UpDown[PART_Head],
                                      &UpDown[PART_Torso] };
    for (INT i = 0; i < 4; i++)
    {
        // The old points must go first, or every change would add two more to the curve.
        Curves[i]->vClear();
        Curves[i]->vAddPoint(FVector2D(0.f, 1.f));
        // The speed rises from 1 at no gap to the top value at PI. With a top of 5, a gap of PI /
        // 2 gives 3.
        Curves[i]->vAddPoint(FVector2D(PI, Top[i]));
    }
    const struct { FLOAT Parameter; INT Bit; } Parts[] = {
        { m_fLookAtParameter_Eyes_LeftRight, LOOK_EyesLeftRight }, { m_fLookAtParameter_Head_LeftRight, LOOK_HeadLeftRight },
        { m_fLookAtParameter_Torso_LeftRight, LOOK_TorsoLeftRight }, { m_fLookAtParameter_Eyes_UpDown, LOOK_EyesUpDown },
        { m_fLookAtParameter_Head_UpDown, LOOK_HeadUpDown }, { m_fLookAtParameter_Torso_UpDown, LOOK_TorsoUpDown },
        { m_fLookAtParameter_FootTurning, LOOK_FootTurning },
    };
    m_eLookAtMode = 0;
    for (const auto& Part : Parts)
        if (Part.Parameter > LOOK_Off)
            m_eLookAtMode |= Part.Bit;
    m_bLookAtParametersChanged = 0;
}

/*-----------------------------------------------------------------------------
    Distribution of an angle over eyes, head and torso.
-----------------------------------------------------------------------------*/

namespace
{

// One direction's shares: the previous ones (updated in place), this
// tick's values and the weights both directions share.
struct FLookShares
{
    // Points into the pawn's own array, so what is written here is the starting point of the next
    // tick.
    FLOAT*        Previous;
    FLOAT         Value[PART_Count] = { 0.f, 0.f, 0.f };
    FLOAT*        Weights;
    FLinearCurve* Curves;
    FLOAT         DeltaTime;

    // The eyes jump to the angle; the others let go of their shares.
    void EyesTake(FLOAT Angle)
    {
        // Head and torso keep the 0 that Value starts with. The callers come here only when
        // neither holds a share worth mentioning, so nothing visible snaps back.
        Value[PART_Eyes] = Previous[PART_Eyes] = Angle;
        Previous[PART_Head] = Previous[PART_Torso] = 0.f;
        Weights[PART_Eyes] = 1.f;
    }

    // The part moves toward the angle at its curve's speed; Other hands the
    // same amount back.
    void Move(INT Part, FLOAT Angle, INT Other)
    {
        // With a gap of 1, a speed of 3 and a tick of 0.1 seconds the part moves 0.3. The clamp
        // also stops it from overshooting a small gap.
        const FLOAT Gap = Angle - Previous[Part];
        const FLOAT Step = Curves[Part].fGetValue(Abs(Gap)) * DeltaTime;
        const FLOAT Moved = Clamp(Gap, -Step, Step);
        Value[Part] = Previous[Part] = Previous[Part] + Moved;
        Weights[Part] = 1.f;
        if (Other < 0)
            return;
        // The other part shrinks toward 0 and keeps its sign: after a move of 0.3 a share of -0.5
        // becomes -0.2, and one of 0.1 becomes 0.
        const FLOAT Share = Previous[Other];
        const FLOAT Left = Max(Abs(Share) - Abs(Moved), 0.f);
        Value[Other] = Previous[Other] = Share < 0.f ? -Left : Left;
        Weights[Other] = 1.f;
    }

    // A small remainder counts as let go. Without the margin a part that is almost back would keep
    // the eyes from taking over.
    UBOOL Holds(INT Part) const { return Abs(Previous[Part]) > LOOK_Share; }
};

} // namespace

// Horizontal distribution; 0 when the target is out of range.
static UBOOL DistributeLeftRight(APawn* Pawn, FLookShares& S, FLOAT Theta, FLOAT C, INT Mode)
{
    // C is the cosine of the angle, so a limit is met by being greater: an eye limit of 0.9 covers
    // about 26 degrees to each side.
    UBOOL bHead = 0, bTorso = 0;
    if (C > Pawn->m_fLookAtParameter_Eyes_LeftRight && (Mode & LOOK_EyesLeftRight))
    {
        // A larger part that is still turned keeps the job until its share is gone, even if the
        // eyes alone could cover the angle. Otherwise the body would jump back to the front.
        if (S.Holds(PART_Torso))
            bTorso = 1;
        else if (S.Holds(PART_Head))
            bHead = 1;
        else
        {
            S.EyesTake(Theta);
            return 1;
        }
    }
    if ((bHead || C > Pawn->m_fLookAtParameter_Head_LeftRight) && (Mode & LOOK_HeadLeftRight))
    {
        if (S.Holds(PART_Torso))
            bTorso = 1;
        else
        {
            // Takes over from the eyes if they were turned, which is the way outward, else from
            // the torso, which is the way back.
            S.Move(PART_Head, Theta, S.Previous[PART_Eyes] != 0.f ? PART_Eyes : PART_Torso);
            return 1;
        }
    }
    // Here the limit itself is in range. vUpdateLookAt cuts C to the foot-turning limit, and if
    // that equals the torso's, the target still counts as covered.
    if ((bTorso || C >= Pawn->m_fLookAtParameter_Torso_LeftRight) && (Mode & LOOK_TorsoLeftRight))
    {
        S.Move(PART_Torso, Theta, S.Previous[PART_Head] != 0.f ? PART_Head : -1);
        return 1;
    }
    return 0;
}

static void DistributeUpDown(APawn* Pawn, FLookShares& S, FLOAT Phi, INT Mode)
{
    // Up and down the limits are angles in radians, not cosines, so here smaller means closer to
    // straight ahead.
    const FLOAT AbsPhi = Abs(Phi);
    UBOOL bHead = 0, bTorso = 0;
    if (AbsPhi < Pawn->m_fLookAtParameter_Eyes_UpDown)
    {
        if (S.Holds(PART_Torso))
            bTorso = 1;
        else if (S.Holds(PART_Head))
            bHead = 1;
        else if (Mode & LOOK_EyesUpDown)
        {
            // If the mode has no eyes for this direction, as with a far target, the next part that
            // is allowed does their work.
            S.EyesTake(Phi);
            return;
        }
        else if (Mode & LOOK_HeadUpDown)
            bHead = 1;
        else if (Mode & LOOK_TorsoUpDown)
            bTorso = 1;
    }
    if (bHead || AbsPhi < Pawn->m_fLookAtParameter_Head_UpDown)
    {
        if (S.Holds(PART_Torso))
            bTorso = 1;
        else if (Mode & LOOK_HeadUpDown)
        {
            S.Move(PART_Head, Phi, S.Previous[PART_Eyes] != 0.f ? PART_Eyes : PART_Torso);
            return;
        }
        else if (Mode & LOOK_TorsoUpDown)
            bTorso = 1;
    }
    if ((bTorso || AbsPhi < Pawn->m_fLookAtParameter_Torso_UpDown) && (Mode & LOOK_TorsoUpDown))
        S.Move(PART_Torso, Phi, S.Previous[PART_Head] != 0.f ? PART_Head : -1);
}

/*-----------------------------------------------------------------------------
    The update.
-----------------------------------------------------------------------------*/

// The bones of the left arm that the fake correction points at the target.
static const char* const CorrectedArmBones[] = { "J_NPC_L_UpperArm", "J_NPC_L_ForeArm" };

// Points the left arm at the target while the correction is on, else lets go.
static void CorrectArm(APawn* Pawn, FMeshInstanceOps* Instance, AActor* Target)
{
    // The target must not be null when the correction is on; vUpdateLookAt returns earlier when
    // there is none.
    if (!Instance)
        return;
    for (const char* Bone : CorrectedArmBones)
    {
        const FName Name = BoneName(Bone);
        FRotator Turn(0, 0, 0);
        FLOAT Alpha = 0.f;
        if (Pawn->m_bUseARmsFakeCorrectionForLookat)
        {
            // Each bone gets the world direction from its own position to the target, so the upper
            // arm and forearm both point at it.
            Turn = (Target->Location - Instance->GetLocationBoneOrTag(Name)).SafeNormal().Rotation();
            Alpha = 1.f;
        }
        // Also called with the correction off: an alpha of 0 then gives the bone back to the
        // animation.
        Instance->SetWorldSpacer(Name, Turn, 1, Alpha);
    }
}

void APawn::vUpdateLookAt(FLOAT DeltaTime)
{
    // A signal for one tick, so it is cleared before any of the early returns.
    m_bStartFootTurning = 0;
    if (!bDoTorsoTwist)
        return;
    // A pawn not drawn for half a second is not worth the work. Its look-at state and shares stay
    // as they are for when it is seen again.
    if (Level && Level->TimeSeconds - LastRenderTime > 0.5f)
    {
        FootTurning = 0;
        return;
    }
    FMeshInstanceOps* const Instance = PawnInstance(this);
    AActor* const Target = m_pCurrentMove_WeaponAmingActorForAnim;
    // These point at the pawn's arrays, not at copies: the distribution below changes the stored
    // shares directly.
    FLOAT* const PrevLR = m_afPreviousLookAtCoeffs_LeftRight;
    FLOAT* const PrevUD = m_afPreviousLookAtCoeffs_UpDown;
    FLOAT* const Weights = m_afPreviousLookAtCoeffs_UseBones;
    // What a release shows this tick, kept for a target back in range.
    FLOAT FadedLR[PART_Count] = { 0.f, 0.f, 0.f };
    FLOAT FadedUD[PART_Count] = { 0.f, 0.f, 0.f };

    switch (m_eCurrentLookatState)
    {
    case LOOKAT_Inactive:
        if (!Target)
            return;
        m_eCurrentLookatState = LOOKAT_Tracking;
        m_CurrentMove_LookAtReleaseTimer = m_CurrentMove_LookAtReleaseDuration;
        break;
    case LOOKAT_Tracking:
        if (!Target)
        {
            // Losing the target while tracking ends the look-at without a fade; the stored shares
            // are kept.
            m_eCurrentLookatState = LOOKAT_Inactive;
            return;
        }
        break;
    case LOOKAT_Holding:
        // Shows the last shares again, then goes on below to see whether the target has come back
        // into range.
        vSetBonesForLookat(PrevLR, PrevUD, Weights);
        break;
    case LOOKAT_Releasing:
        if (m_CurrentMove_LookAtReleaseTimer >= 0.f)
        {
            // With 0.25 seconds left of 0.5 the fade is 0.5 and the bones show half the stored
            // shares. The stored ones are not changed, and a duration of 0 would divide by zero
            // without the test.
            const FLOAT Fade = m_CurrentMove_LookAtReleaseDuration > 0.f
                ? m_CurrentMove_LookAtReleaseTimer / m_CurrentMove_LookAtReleaseDuration : 0.f;
            for (INT i = 0; i < PART_Count; i++)
            {
                FadedLR[i] = PrevLR[i] * Fade;
                FadedUD[i] = PrevUD[i] * Fade;
            }
            vSetBonesForLookat(FadedLR, FadedUD, Weights);
            m_CurrentMove_LookAtReleaseTimer -= DeltaTime;
        }
        else
        {
            if (!Target)
            {
                m_eCurrentLookatState = LOOKAT_Inactive;
                return;
            }
            const FRotator Zero(0, 0, 0);
            // The fade is over: an alpha of 0 lets go of the bones, and the shares are cleared so
            // that the next tracking starts from straight ahead.
            for (FName Bone : { BoneName("A_NPC_L_Eye"), BoneName("A_NPC_R_Eye"), BoneName("J_NPC_Head"), SpineBone1,
                                SpineBone2 })
                SetBone(Instance, Bone, Zero, 0.f);
            for (INT i = 0; i < PART_Count; i++)
                PrevLR[i] = PrevUD[i] = 0.f;
        }
        break;
    default:
        break;
    }
    // Holding and releasing run without a target as well, and stop here.
    if (!Target)
        return;

    FVector D = Target->Location - Location;
    const FLOAT DeltaZ = D.Z;
    D.Z = 0.f;
    // At almost no distance the direction is not normalized, since the division would blow up.
    const FLOAT Dist2D = (DOUBLE)D.SizeSquared() < 1e-8 ? 0.f : D.Size();
    if (Dist2D != 0.f)
        D = D / Dist2D;
    FVector Facing = m_CurrentMove_DirectionVector;
    Facing.Z = 0.f;
    Facing = Facing.SafeNormal();
    // The cosine between the target and the direction of the current move, both flattened to the
    // ground. Rounding can lift it just over 1.
    FLOAT C = Min(D | Facing, 1.f);
    // The part of the direction along the pawn's own Y axis; positive is to its right.
    const FLOAT Side = D | (GMath.UnitCoords / Rotation).YAxis;

    // Not asked for again while a foot turn is already running.
    if (C < m_fLookAtParameter_FootTurning && (m_eLookAtMode & LOOK_FootTurning)
        && m_eMovementState != AMMovementState_FootTurning)
    {
        // A limit below 0 lies past 90 degrees and asks for kind 2, any other for kind 1. The sign
        // gives the side.
        const INT Kind = m_fLookAtParameter_FootTurning < 0.f ? 2 : 1;
        TurnDir = Side >= 0.f ? Kind : -Kind;
        m_bStartFootTurning = 1;
        // The upper body turns no further than the limit; the feet make up the rest.
        C = m_fLookAtParameter_FootTurning;
    }

    FLOAT Theta = appAcos(Clamp(C, -1.f, 1.f));
    // While a turn direction is set it decides the side. A target passing behind the pawn would
    // otherwise swing the upper body from one side to the other in mid-turn.
    if (TurnDir == 0 ? Side > 0.f : TurnDir > 0)
        Theta = -Theta;
    // Level with the pawn and at its own spot the target is straight ahead, not 0 / 0.
    const FLOAT Phi = appAtan2(DeltaZ, Dist2D);
    // The target's heading in rotation units, cut to a whole number: a quarter turn becomes 16383.
    m_fWishedYawToAimAtTarget_FootTurning = (FLOAT)(INT)(appAtan2(D.Y, D.X) * 65535.0 / (2.0 * PI));

    INT Mode = m_eLookAtMode;
    if (Dist2D > LOOK_EyesRange)
        Mode &= ~(LOOK_EyesLeftRight | LOOK_EyesUpDown);
    vUpdateLookAtParameters();
    // The curves need both points before a speed can be read from them.
    if (m_apLookAtParametersCurves_LeftRight[PART_Head].m_aPoints.Num() < 2)
        return;

    // Both directions share Weights, so a part that either of them uses is applied for both.
    FLookShares LeftRight{ PrevLR, {}, Weights, m_apLookAtParametersCurves_LeftRight, DeltaTime };
    FLookShares UpDown{ PrevUD, {}, Weights, m_apLookAtParametersCurves_UpDown, DeltaTime };
    // The shares are moved before they are shown below. Only left-right decides whether the target
    // is in range.
    const UBOOL bInRange = DistributeLeftRight(this, LeftRight, Theta, C, Mode);
    DistributeUpDown(this, UpDown, Phi, Mode);

    if (bInRange)
    {
        if (m_eCurrentLookatState == LOOKAT_Tracking)
            vSetBonesForLookat(LeftRight.Value, UpDown.Value, Weights);
        else if (m_eCurrentLookatState == LOOKAT_Releasing)
            for (INT i = 0; i < PART_Count; i++)
            {
                // The target came back during a release. The shares go on from what was visible,
                // since the full ones would make the head jump.
                PrevLR[i] = FadedLR[i];
                PrevUD[i] = FadedUD[i];
            }
        m_eCurrentLookatState = LOOKAT_Tracking;
    }
    else if (m_eCurrentLookatState == LOOKAT_Tracking)
    {
        // Only tracking can begin a release, so the timer is not loaded again while a fade runs.
        m_CurrentMove_LookAtReleaseTimer = m_CurrentMove_LookAtReleaseDuration;
        m_eCurrentLookatState = m_bLookAtParameter_CenterViewWhenMaxAngleReached ? LOOKAT_Releasing : LOOKAT_Holding;
    }
    CorrectArm(this, Instance, Target);
}

/*-----------------------------------------------------------------------------
    Twist look.
-----------------------------------------------------------------------------*/

void APawn::SetTwistLook(INT Twist, INT Look)
{
    if (!bDoTorsoTwist)
        return;
    FMeshInstanceOps* const Instance = PawnInstance(this);
    if (!Instance)
        return;
    // Twist is shared by two spine bones, look by those and the head: a twist of 4000 and a look
    // of 3000 give 2000 and 1000 per bone.
    const FRotator Spine(0, Twist / 2, Look / 3);
    Instance->SetWorldSpacer(SpineBone1, Spine, 0, 1.f);
    Instance->SetWorldSpacer(SpineBone2, Spine, 0, 1.f);
    Instance->SetWorldSpacer(HeadBone, FRotator(0, 0, Look / 3), 0, 1.f);
}

// Seconds the spine's smoothing takes to follow the correction on and off.
static constexpr FLOAT LOOK_ArmCorrectionSmoothing = 0.25f;

// Switching the correction off also lets go of the arm's world directions.
void APawn::execToggleFakeArmsCorrection(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bCorrectionOn);
    P_FINISH;
    const UBOOL bOn = bCorrectionOn != 0;
    // Both sides are 0 or 1 here. A repeated call must not start the smoothing again.
    if (bOn == (UBOOL)m_bUseARmsFakeCorrectionForLookat)
        return;
    if (FMeshInstanceOps* const Instance = PawnInstance(this))
    {
        Instance->vActivatePrecomputedHierarchiesBonesSmoothing(bOn, LOOK_ArmCorrectionSmoothing, SMOOTH_BodySpine2);
        // The loop runs only when switching off. CorrectArm would not do it for a pawn whose
        // look-at has no target or is not updated.
        for (INT i = 0; !bOn && i < (INT)ARRAY_COUNT(CorrectedArmBones); i++)
            Instance->SetWorldSpacer(BoneName(CorrectedArmBones[i]), FRotator(0, 0, 0), 1, 0.f);
    }
    // Stored even without a mesh instance, so CorrectArm follows the setting once there is one.
    m_bUseARmsFakeCorrectionForLookat = bOn;
}

void APawn::execSetTwistLook(FFrame& Stack, void* const Result)
{
    P_GET_INT(twist);
    P_GET_INT(look);
    P_FINISH;
    SetTwistLook(twist, look);
}
