/*=============================================================================
    StandAloneAnim.cpp: the animations of a pawn that is not anim-driven,
    chosen after the fact from what its physics did: swimming, in the air,
    landing, idle and walking in one of four directions. Also the end of a
    channel's animation, which both schemes share.
=============================================================================*/
#include "PawnAnimPrivate.h"

// Within 35 degrees of straight ahead (or behind) a move counts as forward (backward).
static const FLOAT omp_CosAngleForward = appCos(35.0 * PI / 180.0);

// Below this squared horizontal speed a pawn in the air plays the still variants.
static constexpr FLOAT AIR_StillSpeedSquared = 20000.f;
// Below this squared speed a pawn stands or floats still.
static constexpr FLOAT STILL_SpeedSquared = 2500.f;

// The index of the four-slot arrays: forward, backward, left, right.
static INT MoveDirection(APawn* Pawn)
{
    if (Pawn->m_fCurrentMoveLongitudinalCoeff > omp_CosAngleForward)
        return 0;
    if (Pawn->m_fCurrentMoveLongitudinalCoeff < -omp_CosAngleForward)
        return 1;
    return Pawn->m_fCurrentMoveLateralCoeff < 0.f ? 2 : 3;
}

static FLOAT HorizontalSpeedSquared(const FVector& V)
{
    return V.X * V.X + V.Y * V.Y;
}

void APawn::UpdateSwimming_StandAlone()
{
    BaseEyeHeight *= 0.7f;
    const FName Anim =
        HorizontalSpeedSquared(Velocity) < STILL_SpeedSquared ? IdleSwimAnim : SwimAnims[MoveDirection(this)];
    PlayAnim(0, Anim, 1.f, 0.1f, 1);
}

void APawn::UpdateInAir_StandAlone()
{
    const FLOAT H2 = HorizontalSpeedSquared(Velocity);
    const FLOAT DodgeSpeed = 0.5f * (GroundSpeed + GroundSpeed * DodgeSpeedFactor);
    const UBOOL bDodging = OldPhysics == PHYS_Walking && H2 > DodgeSpeed * DodgeSpeed;
    const UBOOL bRising = Velocity.Z >= 0.f;
    const INT Dir = MoveDirection(this);
    FName Anim = NAME_None;
    UBOOL bChosen = 1;
    if (H2 >= AIR_StillSpeedSquared)
    {
        if (bDodging)
        {
            Anim = DodgeAnims[Dir];
            bWaitForAnim = 1;
        }
        else if (bIsCrouched)
            bChosen = 0;
        else
            Anim = bRising ? TakeoffAnims[Dir] : AirAnims[Dir];
    }
    else if (bIsCrouched)
        bChosen = 0;
    else
        Anim = bRising ? TakeoffStillAnim : AirStillAnim;

    FMeshInstanceOps* const Instance = PawnInstance(this);
    if (!bChosen || (Instance && Instance->GetActiveAnimSequence(0) == Anim))
        return;
    const UBOOL bWeakGravity =
        PhysicsVolume && PhysicsVolume->Gravity.Z > 0.8f * DefaultsOf(PhysicsVolume)->Gravity.Z;
    if (bWeakGravity)
        PlayAnim(0, Anim, 0.5f, 0.2f, 0);
    else
        PlayAnim(0, Anim, 1.f, 0.1f, 0);
}

void APawn::UpdateOnGround_StandAlone(FLOAT DeltaSeconds)
{
    const INT Dir = MoveDirection(this);
    if (OldPhysics == PHYS_Falling || OldPhysics == PHYS_Flying)
    {
        if (!bIsCrouched)
        {
            PlayAnim(0, LandAnims[Dir], 1.f, 0.1f, 0);
            bWaitForAnim = 1;
        }
        return;
    }
    if (Velocity.SizeSquared() < STILL_SpeedSquared)
    {
        if (!bIsIdle || FootTurning || bIsCrouched != bWasCrouched)
        {
            IdleTime = Level ? Level->TimeSeconds : 0.f;
            PlayIdle_StandAlone();
        }
        bWasCrouched = bIsCrouched;
        bIsIdle = 1;
        return;
    }
    if (bIsIdle)
        bWaitForAnim = 0;
    FLOAT Speed = 1.1f * DefaultsOf(this)->GroundSpeed;
    FName Anim;
    if (bIsCrouched)
    {
        Speed *= CrouchedPct;
        Anim = CrouchAnims[Dir];
    }
    else if (bIsWalking)
    {
        Speed *= WalkingPct;
        Anim = WalkAnims[Dir];
    }
    else
    {
        Anim = MovementAnims[Dir];
    }
    // A class without a ground speed would ask for an endless rate.
    PlayAnim(0, Anim, Speed > 0.f ? Velocity.Size() / Speed : 0.f, 0.1f, 1);
    OldAnimDir = Dir;
    bIsIdle = 0;
}

void APawn::PlayIdle_StandAlone()
{
    if (FootTurning)
    {
        const FName Anim = TurnDir > 0 ? (bIsCrouched ? CrouchTurnRightAnim : TurnRightAnim)
                                       : (bIsCrouched ? CrouchTurnLeftAnim : TurnLeftAnim);
        PlayAnim(0, Anim, 1.f, 0.1f, 1);
    }
    else if (bIsCrouched)
        PlayAnim(0, IdleCrouchAnim, 1.f, 0.1f, 1);
    else if (bIsTyping)
        PlayAnim(0, IdleChatAnim, 1.f, 0.2f, 1);
    else if (Level && Level->TimeSeconds - IdleTime < 5.f && IdleWeaponAnim != NAME_None)
        PlayAnim(0, IdleWeaponAnim, 1.f, 0.25f, 1);
    else
        PlayAnim(0, IdleRestAnim, 1.f, 0.25f, 1);
}

void APawn::NotifyAnimEnd(INT Channel)
{
    if (Mesh)
    {
        if (AnimAction != NAME_None)
        {
            FMeshInstanceOps* const Instance = MeshInstanceOps(this);
            const FName Ended = Instance ? Instance->GetActiveAnimSequence(Channel) : NAME_None;
            const FName Blended = Instance ? Instance->GetActiveAnimSequence(1) : NAME_None;
            if (Ended == AnimAction || (Channel == 0 && Blended != AnimAction))
                AnimAction = NAME_None;
        }
        if (Channel == 0)
        {
            bWaitForAnim = 0;
            if (bPhysicsAnimUpdate && !(Level && Level->NetMode == NM_DedicatedServer) && bIsIdle && !bPlayedDeath
                && !m_bUseAnimDrivenPhysic)
                PlayIdle_StandAlone();
        }
    }
    struct { INT Channel; } Parms = { Channel };
    if (Controller && IsProbeEnabled(Controller, NAME_AnimEnd))
        Controller->SendEvent(NAME_AnimEnd, &Parms);
    else if (IsProbeEnabled(this, NAME_AnimEnd))
        SendEvent(NAME_AnimEnd, &Parms);
}
