/*=============================================================================
    ScriptedMeshInstance.h: a skeletal mesh instance whose animations a test
    writes down, for every test of what actors and pawns ask of animation.

    Each animation has a length in frames, a rate (frames a second), a loop
    flag, a root track (the root's displacement and turn from its first to
    its last frame) and an optional root-motion scale. Channels play them:
    Tick advances every channel (a tween first, counted in seconds, during
    which the channel's frame is negative), wraps looping ones (just looped
    for that tick) and holds the others at their last frame; the root motion
    of channel 0 piles up and each delta query hands it out once. PlayAnim of
    a name the instance does not have clears the channel and answers 0.
    Smoothing, blends, synchronisation, root locks, the voice's sex and the
    bone directors are recorded; the director lists keep one entry per bone.

    A scripted mesh (UScriptedMesh, or UScriptedSkeletalMesh for a skeletal
    one) hands its actors instances that answer through the test's own ops:
    the scripted instance, or any FMeshInstanceOps a test writes.
=============================================================================*/
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine.h"

struct FScriptedAnim
{
    FLOAT    Frames = 30.f;
    FLOAT    Rate = 30.f;
    UBOOL    bLoop = 0;
    FVector  RootSpan = FVector(0.f, 0.f, 0.f);
    FRotator RootTurn = FRotator(0, 0, 0);
    UBOOL    bHasScale = 0;
    FVector  Scale = FVector(1.f, 1.f, 1.f);
};

// One bone director as an instance keeps it.
struct FScriptedDirector
{
    FName    Bone;
    FRotator Turn;
    FLOAT    Alpha;
    INT      Space;
};

class FScriptedMeshInstance : public FMeshInstanceOps
{
public:
    struct FChannel
    {
        FName Sequence = NAME_None;
        FLOAT Position = 0.f;   // 0 to 1 of the animation
        FLOAT Rate = 1.f;       // the multiplier PlayAnim was given
        FLOAT TweenLeft = 0.f;
        UBOOL bLoop = 0;
        UBOOL bJustLooped = 0;
        FLOAT BlendAlpha = 0.f;
    };

    std::map<std::string, FScriptedAnim> Anims;
    std::vector<FChannel> Channels;
    std::vector<std::string> Calls;     // what else was asked, one line each
    std::vector<FScriptedDirector> Directors, WorldSpacers;
    INT   RootMode = 0;
    UBOOL bForceRefpose = 0;
    UBOOL bFemale = 0;

    // Adds (or replaces) an animation.
    FScriptedAnim& Anim(const char* Name, FLOAT Frames = 30.f, UBOOL bLoop = 0);
    // Advances every channel by DeltaSeconds.
    void Tick(FLOAT DeltaSeconds);
    // The name channel Channel plays ("None" without one).
    std::string Playing(INT Channel) const;
    // The director of a bone in a list, or null.
    static const FScriptedDirector* Find(const std::vector<FScriptedDirector>& List, const char* Bone);
    // How many of the recorded calls begin with Prefix.
    INT Count(const std::string& Prefix) const;

    UBOOL IsSkeletal() override { return 1; }
    UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop) override;
    UBOOL IsAnimating(INT Channel) override;
    void AnimStopLooping(INT Channel) override;
    UBOOL IsAnimMarkedAsLoopAnim(INT Channel) override;
    FName GetActiveAnimSequence(INT Channel) override;
    FLOAT GetActiveAnimFrame(INT Channel) override;
    FLOAT GetActiveAnimFramePercentage(INT Channel) override;
    void SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone, UBOOL bGlobalPose) override;
    void UpdateAnimation(FLOAT DeltaSeconds) override { Tick(DeltaSeconds); }
    INT NumChannels() override { return (INT)Channels.size(); }
    void vClearChannel(INT Channel) override;
    UBOOL IsAnimPastLastFrame(INT Channel) override;
    UBOOL ActiveAnimJustLooped(INT Channel) override;
    FLOAT GetActiveAnimDuration(INT Channel) override;
    void SynchronizeChannel(INT Channel, INT Master) override;
    UBOOL LockRootMotion(INT Mode) override;
    FVector GetRootMotionLocationDelta() override;
    FRotator GetRootMotionRotationDelta() override;
    UBOOL ReadRootMotionScale(FVector& Scale, UBOOL bForce) override;
    UBOOL bGetRootMotionSpan(FName Sequence, FVector* DeltaPos, FQuat* DeltaRot) override;
    void SetFemale(UBOOL bInFemale) override { bFemale = bInFemale; }
    void vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) override;
    INT NumDirectors() override { return (INT)Directors.size(); }
    UBOOL bSetDirector(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space) override;
    INT NumWorldSpacers() override { return (INT)WorldSpacers.size(); }
    UBOOL bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space) override;
    void EmptyWorldSpacers() override { WorldSpacers.clear(); }
    void SetForceRefpose(UBOOL bOn) override { bForceRefpose = bOn; }
    FVector GetLocationBoneOrTag(FName Bone) override { return FVector(0.f, 0.f, 0.f); }

    // Root motion piled up since the last delta queries.
    FVector  PendingMove = FVector(0.f, 0.f, 0.f);
    FRotator PendingTurn = FRotator(0, 0, 0);

private:
    const FScriptedAnim* Find(FName Sequence) const;
    FChannel* At(INT Channel);
};

// The instance a scripted mesh hands an actor: it answers through the ops
// its mesh names for that actor.
class UScriptedMeshInstance : public UMeshInstance
{
    DECLARE_CLASS(UScriptedMeshInstance, UMeshInstance, 0, Engine)

public:
    AActor*           Owner = nullptr;
    UMesh*            Mesh = nullptr;
    FMeshInstanceOps* Script = nullptr;
    static INT        Made;     // instances constructed so far, for tests of who makes them

    UScriptedMeshInstance() { Made++; }
    AActor* GetActor() const override { return Owner; }
    void SetActor(AActor* Actor) override { Owner = Actor; }
    UMesh* GetMesh() const override { return Mesh; }
    void SetMesh(UMesh* InMesh) override { Mesh = InMesh; }
    FMeshInstanceOps& InstanceOps() override { return Script ? *Script : Ops; }
    // What saves read of channel 0 comes from the same ops.
    FName GetActiveAnimSequence(INT Channel) override { return InstanceOps().GetActiveAnimSequence(Channel); }
    FLOAT GetActiveAnimRate(INT Channel) override { return InstanceOps().GetActiveAnimRate(Channel); }
    FLOAT GetActiveAnimFrame(INT Channel) override { return InstanceOps().GetActiveAnimFrame(Channel); }
    UBOOL IsAnimTweening(INT Channel) override { return InstanceOps().IsAnimTweening(Channel); }
    UBOOL IsAnimLooping(INT Channel) override { return InstanceOps().IsAnimMarkedAsLoopAnim(Channel); }
};

// What a scripted mesh answers its actors with: OpsFor's ops for the actor
// when it is set, else Ops.
struct FScriptedOps
{
    FMeshInstanceOps* Ops = nullptr;
    std::function<FMeshInstanceOps*(AActor*)> OpsFor;

    UMeshInstance* Hand(UMeshInstance* Instance, const AActor* Actor) const;
};

class UScriptedMesh : public UMesh
{
    DECLARE_CLASS(UScriptedMesh, UMesh, 0, Engine)

public:
    FScriptedOps Scripted;

    UScriptedMesh() {}
    UClass* MeshGetInstanceClass() override { return UScriptedMeshInstance::StaticClass(); }
    UMeshInstance* MeshGetInstance(const AActor* Actor) override
    {
        return Scripted.Hand(UMesh::MeshGetInstance(Actor), Actor);
    }
};

class UScriptedSkeletalMesh : public USkeletalMesh
{
    DECLARE_CLASS(UScriptedSkeletalMesh, USkeletalMesh, 0, Engine)

public:
    FScriptedOps Scripted;

    UScriptedSkeletalMesh() {}
    UClass* MeshGetInstanceClass() override { return UScriptedMeshInstance::StaticClass(); }
    UMeshInstance* MeshGetInstance(const AActor* Actor) override
    {
        return Scripted.Hand(UMesh::MeshGetInstance(Actor), Actor);
    }
};

// Public scripted meshes in Outer (by default the transient package) whose
// every actor is answered by Ops.
UScriptedMesh* NewScriptedMesh(FMeshInstanceOps* Ops, UObject* Outer = nullptr);
UScriptedSkeletalMesh* NewScriptedSkeletalMesh(FMeshInstanceOps* Ops, UObject* Outer = nullptr);
