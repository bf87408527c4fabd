/*=============================================================================
    PawnAnimPrivate.h: what the animation sources of the pawn share: the
    skeletal instance of an actor, the imposed-motion values the locomotion
    leaves for the next movement step, and the small steps every state uses.
=============================================================================*/
#pragma once

#include "PawnPrivate.h"
#include "MeshClasses.h"
#include "MeshInstanceOps.h"

// The imposed-motion values the locomotion leaves (sums of the movement
// step's flag bits).
enum
{
    FAKE_None              = 0,
    FAKE_SpeedAfter        = 2,     // after the step: velocity along itself at the imposed size
    FAKE_VelocityBefore    = 8,
    FAKE_AccelBefore       = 32,
    FAKE_HoldBefore        = 40,    // velocity and acceleration before the step
    FAKE_HoldAround        = 45,    // the same before and after the step
};

// The skeletal instance of an actor whose mesh is skeletal, or null.
inline FMeshInstanceOps* SkeletalInstance(AActor* Actor)
{
    if (!IsSkeletalMesh(Actor->Mesh))
        return nullptr;
    FMeshInstanceOps* const Instance = MeshInstanceOps(Actor);
    return Instance && Instance->IsSkeletal() ? Instance : nullptr;
}

// The pawn's instance when it has a mesh (the locomotion's own test).
inline FMeshInstanceOps* PawnInstance(APawn* Pawn)
{
    return MeshInstanceOps(Pawn);
}

// Motion held at zero for the next step (FAKE_HoldBefore or FAKE_HoldAround).
inline void HoldStill(APawn* Pawn, INT Flags)
{
    Pawn->m_iFakePhysicValidityFlag = Flags;
    Pawn->m_FakePhysic_Velocity = FVector(0.f, 0.f, 0.f);
    Pawn->m_FakePhysic_Acceleration = FVector(0.f, 0.f, 0.f);
}

// A physics mode change of the locomotion: no floor, floor normal up.
inline void SetPhysicsMode(APawn* Pawn, BYTE Mode)
{
    Pawn->setPhysics(Mode, nullptr, FVector(0.f, 0.f, 1.f));
}

// Starts the timed yaw alignment over Duration seconds (a zero duration
// leaves a zero slope rather than dividing by it).
inline void StartYawAlignment(APawn* Pawn, FLOAT Duration, FLOAT Compensation)
{
    Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration = Duration;
    Pawn->m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer = 0.f;
    Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope = Duration != 0.f ? Compensation / Duration : 0.f;
}

// One of the pawn's channels plays the action of its set, not looping at rate 1.
UBOOL PlaySetAction(APawn* Pawn, const FAnimationSetDesc* Set, INT Action, INT Channel, FLOAT Tween, INT Loop = 0);

// The horizontal facing of the pawn, 250 units ahead.
FVector PointAhead(APawn* Pawn);

// Rotator units of an angle in radians or degrees.
inline FLOAT RadiansToUnits(FLOAT Radians)
{
    return Radians * 32768.f / PI;
}

// A yaw difference brought once into the half turn around zero.
inline FLOAT WrapHalfTurn(FLOAT Yaw, FLOAT Upper)
{
    if (Yaw < -32768.f)
        return Yaw + 65536.f;
    if (Yaw > Upper)
        return Yaw - 65536.f;
    return Yaw;
}

// The left-foot stop action of a stop mode (1 into a crouch, 2 before a
// jump, anything else a plain stop); the right foot's is the next action.
inline INT LeftStopAction(INT StopMode)
{
    return StopMode == 1 ? ASDAnimAction_Stop_F_S2C_LeftFoot
         : StopMode == 2 ? ASDAnimAction_StopForJump_F_LeftFoot
                         : ASDAnimAction_Stop_F_LeftFoot;
}

// The distance a stop whose root motion cannot be measured is taken to cover.
static constexpr FLOAT BRAKING_Default = 75.f;

// What a stop action covers, once the set's distances are known. A list
// too short to hold the action counts the default distance.
FLOAT BrakingDistance(APawn* Pawn, const FAnimationSetDesc* Set, INT Action);
