/*=============================================================================
    MeshInstanceOps.h: what the rest of the engine asks of an actor's mesh
    instance and of its animation.

    The instance of an actor's mesh answers through FMeshInstanceOps
    (MeshInstanceOps in MeshClasses.h hands it out); the saves' animation
    snapshots travel in FActiveAnim and FSimAnimBytes.
=============================================================================*/
#pragma once

#include "Actor.h"

class UMeshAnimation;
class USkeletalMesh;

/*-----------------------------------------------------------------------------
    Mesh instances: what the animation natives call. The instance of an
    actor's mesh answers for every mesh kind; the skeletal-only operations
    are called only when IsSkeletal says so.
-----------------------------------------------------------------------------*/

enum { MESH_MaxWorldSpacers = 256 };

// How a skeletal instance extracts root motion.
enum ERootMotionMode
{
    ROOTMOTION_Off = 0, ROOTMOTION_Root = 1, ROOTMOTION_Cinematic = 2, ROOTMOTION_DummyRoot = 3,
};

// The bone sets the instance's smoothing cross-fades.
enum ESmoothTimerType
{
    SMOOTH_AllBones = 0, SMOOTH_BodyBones = 1, SMOOTH_FaceBones = 2, SMOOTH_FemaleFaceBones = 3, SMOOTH_EyeBrows = 4,
    SMOOTH_BodySpine2 = 5,
};

class FMeshInstanceOps
{
public:
    virtual ~FMeshInstanceOps() {}
    virtual UBOOL IsSkeletal() { return 0; }

    // Every mesh kind.
    virtual UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop) { return 0; }
    virtual UBOOL IsAnimating(INT Channel) { return 0; }
    virtual UBOOL IsLoopAnim(FName Sequence) { return 0; }
    virtual UBOOL IsAnimTweening(INT Channel) { return 0; }
    virtual void StopAnimating() {}
    virtual void AnimStopLooping(INT Channel) {}
    virtual void FreezeAnimAt(FLOAT Time, INT Channel) {}
    virtual void SetAnimFrame(INT Channel, FLOAT Frame, INT UnitFlag) {}
    virtual UBOOL GetAnimNamed(FName Sequence) { return 0; }
    virtual UBOOL AnimIsInGroup(FName Sequence, FName Group) { return 0; }
    virtual FName GetActiveAnimSequence(INT Channel) { return NAME_None; }
    virtual FLOAT GetActiveAnimFrame(INT Channel) { return 0.f; }
    virtual FLOAT GetActiveAnimRate(INT Channel) { return 0.f; }
    virtual void SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone, UBOOL bGlobalPose) {}
    virtual void ForceBoneRefresh() {}
    virtual FName GetClosestBoneAndDistance(FVector Location, FLOAT& Distance) { return NAME_None; }
    virtual void SetBoneScale(INT Slot, FLOAT Scale, FName Bone) {}
    virtual void SetBoneLocation(FName Bone, FVector Translation, FLOAT Alpha) {}
    // Turns a bone through the pose's directors, while they number fewer
    // than MESH_MaxWorldSpacers; 0 when refused or when the instance has no
    // such bone.
    UBOOL SetBoneRotation(FName Bone, FRotator Turn, INT Space, FLOAT Alpha)
    {
        return NumDirectors() < MESH_MaxWorldSpacers
            && bSetDirector(Bone, Turn, FVector(0.f, 0.f, 0.f), Alpha, Space);
    }
    virtual void UpdateAnimation(FLOAT DeltaSeconds) {}

    // Skeletal instances only.
    virtual UBOOL IsAnimMarkedAsLoopAnim(INT Channel) { return 0; }
    virtual FLOAT GetActiveAnimFramePercentage(INT Channel) { return 0.f; }
    virtual void StopAnimating(UBOOL bClearAllButBase) {}
    virtual void SetAnimRate(INT Channel, FLOAT Rate) {}
    virtual void BlendToAlpha(INT Channel, FLOAT TargetAlpha, FLOAT TimeInterval) {}
    virtual void EnableChannelNotify(INT Channel, INT Switch) {}
    virtual INT LastNotifyStage() { return 0; }
    virtual void SetMesh(UMesh* NewMesh) {}
    virtual FCoords GetCoordsBoneOrTag(FName Bone, UBOOL bWorld) { return GMath.UnitCoords; }
    virtual FVector GetLocationBoneOrTag(FName Bone) { return FVector(0.f, 0.f, 0.f); }
    virtual FRotator GetRotationBoneOrTag(FName Bone) { return FRotator(0, 0, 0); }
    virtual FName GetClosestBoneOrTag(FVector Location, FVector Ray, FName BiasBone, FLOAT BiasDist, BYTE SearchType)
    {
        return NAME_None;
    }
    virtual FVector GetRootMotionLocation() { return FVector(0.f, 0.f, 0.f); }
    virtual FRotator GetRootMotionRotation() { return FRotator(0, 0, 0); }
    virtual INT NumWorldSpacers() { return 0; }
    virtual UBOOL bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space)
    {
        return 0;
    }
    // A world-space director, while they number fewer than MESH_MaxWorldSpacers.
    UBOOL SetWorldSpacer(FName Bone, FRotator Turn, INT Space, FLOAT Alpha)
    {
        return NumWorldSpacers() < MESH_MaxWorldSpacers
            && bSetBoneDirectionForGivenArray(Bone, Turn, FVector(0.f, 0.f, 0.f), Alpha, Space);
    }
    virtual void EmptyWorldSpacers() {}
    // The pose's own directors (what SetBoneRotation writes).
    virtual INT NumDirectors() { return 0; }
    virtual UBOOL bSetDirector(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space) { return 0; }
    virtual void SetForceRefpose(UBOOL bOn) {}

    // Channels: how many the instance has (0: none yet), clearing one
    // (blend alpha 0, no sequence), and what a channel's animation has
    // done: past its last frame, looped during the last update, its length
    // in seconds (0 without a sequence). A channel that does not exist
    // answers 0.
    virtual INT NumChannels() { return 0; }
    virtual void vClearChannel(INT Channel) {}
    virtual UBOOL IsAnimPastLastFrame(INT Channel) { return 0; }
    virtual UBOOL ActiveAnimJustLooped(INT Channel) { return 0; }
    virtual FLOAT GetActiveAnimDuration(INT Channel) { return 0.f; }
    // Channel follows Master's timing; refused while Master follows another.
    virtual void SynchronizeChannel(INT Channel, INT Master) {}

    // Root motion. LockRootMotion sets the extraction mode (ROOTMOTION_*)
    // and takes the owner's frame as its reference; 0 without an owner.
    // Each delta is the root's motion since the previous call of the same
    // query, so a piece of motion is returned once.
    virtual UBOOL LockRootMotion(INT Mode) { return 0; }
    virtual FVector GetRootMotionLocationDelta() { return FVector(0.f, 0.f, 0.f); }
    virtual FRotator GetRootMotionRotationDelta() { return FRotator(0, 0, 0); }
    // The scale track of the current animation, limited to 0.25..1.5 on X
    // and Y together and 0.25..1.1 on Z; 0 when there is none (outside the
    // Root and DummyRoot modes only when forced).
    UBOOL bGetRootMotionScale(FVector& Scale, UBOOL bForce)
    {
        if (!ReadRootMotionScale(Scale, bForce))
            return 0;
        ClampRootMotionScale(Scale);
        return 1;
    }
    static void ClampRootMotionScale(FVector& Scale)
    {
        if (Scale.X > 1.5f || Scale.Y > 1.5f)
            Scale.X = Scale.Y = 1.5f;
        else if (Scale.X < 0.25f || Scale.Y < 0.25f)
            Scale.X = Scale.Y = 0.25f;
        Scale.Z = Clamp(Scale.Z, 0.25f, 1.1f);
    }
    virtual UBOOL ReadRootMotionScale(FVector& Scale, UBOOL bForce) { return 0; }
    // The root's displacement from the first to the last key of an
    // animation; 0 with the outputs untouched when it cannot be read.
    virtual UBOOL bGetRootMotionSpan(FName Sequence, FVector* DeltaPos, FQuat* DeltaRot) { return 0; }
    // Selects the female lip-sync animations.
    virtual void SetFemale(UBOOL bFemale) {}
    virtual void vCreateNewDynamicMeshBone(FName Bone) {}
    virtual void vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) {}
    virtual void vActivatePrecomputedHierarchiesBonesAutoSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) {}
    // The instance keeps the position pointers while external control is on.
    virtual void vSetExternalBonesControllers(INT Count, const FName* Bones, FVector** Positions, UBOOL bWorld) {}
    virtual void SetExternalControl(UBOOL bOn) {}
    // Links an animation set to the instance for the mesh.
    virtual void SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh) {}
};

/*-----------------------------------------------------------------------------
    Animation snapshots of saves and checkpoints.
-----------------------------------------------------------------------------*/

// The animation of channel 0 of a mesh actor, as its mesh instance reports it.
struct FActiveAnim
{
    FName Sequence = NAME_None;
    FLOAT Rate = 0.0f;
    FLOAT Frame = 0.0f;
    UBOOL bLoop = 0;
    UBOOL bTweening = 0;
};

// The replicated animation state of an actor in its stored bytes. With
// bSequenceOnly only AnimSequence is written (no animation plays).
struct FSimAnimBytes
{
    FName AnimSequence = NAME_None;
    UBOOL bAnimLoop = 0;
    BYTE  AnimRate = 0;
    BYTE  AnimFrame = 0;
    BYTE  TweenRate = 0;
    UBOOL bSequenceOnly = 1;
};

// The state code's poll number while FinishAnim waits.
enum { LATENT_FinishAnimPoll = 385 };

// Whether the animated actor's channel still has frames to play: a looping
// channel is first told to stop looping (bStopLooping) so that it can end.
// An actor without a mesh has none.
UBOOL AnimStillPlaying(AActor* Animated, INT Channel, UBOOL bStopLooping);
