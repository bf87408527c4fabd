/*=============================================================================
    ActorNativesAnim.cpp: the animation natives. Each asks the actor's mesh
    for its instance first; without a mesh a native does nothing and writes
    no result (HasAnim also tells the calling frame). Skeletal-only
    operations are called only on a skeletal instance.
=============================================================================*/
#include "LevelPrivate.h"
#include "MeshClasses.h"
#include "EngineNames.h"
#include "VerletClasses.h"

// Carries script animation and bone calls to the mesh instance that does the work. The natives
// take their arguments off the script frame in order, close with P_FINISH, and then pick an
// instance through helpers that accept either any mesh or only a skeletal one. Arguments are
// consumed before the instance is tested, because an early return would leave the script reading
// in the middle of its own parameters. Playback state lives in the instance; what changes on the
// actor itself is Mesh, through execLinkMesh, which must treat the old instance before switching.
#define P_GET_FLOAT_OPTX(Var, Default) P_GET_VALUE(FLOAT, Var, Default)

namespace
{

// Can give null, so callers test the pointer before using it.
FMeshInstanceOps* InstanceOf(AActor* Actor)
{
    return MeshInstanceOps(Actor);
}

// The instance when the actor's mesh is skeletal.
FMeshInstanceOps* SkeletalInstanceOf(AActor* Actor)
{
    // Judges by the actor's mesh, so no instance is looked up at all for a mesh of another kind.
    if (!IsSkeletalMesh(Actor->Mesh))
        return nullptr;
    return MeshInstanceOps(Actor);
}

// The instance when the instance itself is skeletal.
FMeshInstanceOps* SkeletalOnly(AActor* Actor)
{
    // Looks the instance up first and lets it say what it is, unlike the helper above.
    FMeshInstanceOps* const Instance = InstanceOf(Actor);
    return Instance && Instance->IsSkeletal() ? Instance : nullptr;
}

} // namespace

// The common end of playing, looping and tweening, which differ only in the rate and loop values
// they pass. A missing mesh or instance reads as failure.
UBOOL AActor::PlayAnim(INT Channel, FName SequenceName, FLOAT PlayAnimRate, FLOAT TweenTime, INT Loop)
{
    if (!Mesh)
        return 0;
    FMeshInstanceOps* const Instance = MeshInstanceOps(this);
    return Instance && Instance->PlayAnim(Channel, SequenceName, PlayAnimRate, TweenTime, Loop);
}

/*-----------------------------------------------------------------------------
    Playing.
-----------------------------------------------------------------------------*/

static void PlayOrLoop(AActor* Actor, FFrame& Stack, void* const Result, INT Loop)
{
    // The order of these reads is the script's parameter order and cannot be rearranged. An
    // omitted rate plays at normal speed, and an omitted tween time starts without blending.
    P_GET_NAME(SequenceName);
    P_GET_FLOAT_OPTX(PlayAnimRate, 1.f);
    P_GET_FLOAT_OPTX(TweenTime, 0.f);
    P_GET_INT(Channel);
    P_FINISH;
    *(DWORD*)Result = Actor->PlayAnim(Channel, SequenceName, PlayAnimRate, TweenTime, Loop);
}

void AActor::execPlayAnim(FFrame& Stack, void* const Result)
{
    PlayOrLoop(this, Stack, Result, 0);
}

void AActor::execLoopAnim(FFrame& Stack, void* const Result)
{
    PlayOrLoop(this, Stack, Result, 1);
}

// A tween is a play at rate 0: the sequence is blended in over TweenTime but does not advance.
void AActor::execTweenAnim(FFrame& Stack, void* const Result)
{
    P_GET_NAME(SequenceName);
    P_GET_FLOAT(TweenTime);
    P_GET_INT(Channel);
    P_FINISH;
    *(DWORD*)Result = PlayAnim(Channel, SequenceName, 0.f, TweenTime, 0);
}

void AActor::execIsAnimating(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_FINISH;
    *(DWORD*)Result = IsAnimating(Channel);
}

void AActor::execIsAnimMarkedAsLoopAnim(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_FINISH;
    // An instance that is not skeletal answers 0 here, as does a missing one.
    FMeshInstanceOps* const Instance = SkeletalOnly(this);
    *(DWORD*)Result = Instance && Instance->IsAnimMarkedAsLoopAnim(Channel);
}

void AActor::execIsLoopAnim(FFrame& Stack, void* const Result)
{
    P_GET_NAME(SequenceName);
    P_FINISH;
    // Asks about a named sequence, not about what some channel is playing.
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        *(DWORD*)Result = Instance->IsLoopAnim(SequenceName);
}

void AActor::execIsTweening(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_FINISH;
    FMeshInstanceOps* const Instance = InstanceOf(this);
    *(DWORD*)Result = Instance && Instance->IsAnimTweening(Channel);
}

void AActor::execGetActiveAnimFramePercentage(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_FINISH;
    // The -1 marks an instance that cannot tell, so the script can separate it from an animation
    // standing at its start.
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        *(FLOAT*)Result = Instance->IsSkeletal() ? Instance->GetActiveAnimFramePercentage(Channel) : -1.f;
}

void AActor::execStopAnimating(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(ClearAllButBase);
    P_FINISH;
    FMeshInstanceOps* const Instance = InstanceOf(this);
    // Only skeletal instances understand keeping the base channel, so ClearAllButBase is dropped
    // for the others.
    if (Instance && Instance->IsSkeletal())
        Instance->StopAnimating(ClearAllButBase);
    else if (Instance)
        Instance->StopAnimating();
}

void AActor::execAnimStopLooping(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->AnimStopLooping(Channel);
}

void AActor::execFreezeAnimAt(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Time);
    P_GET_INT(Channel);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->FreezeAnimAt(Time, Channel);
}

void AActor::execSetAnimFrame(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Frame);
    P_GET_INT(Channel);
    P_GET_INT(UnitFlag);
    P_FINISH;
    // The instance takes the channel first, whereas the script passes the frame first.
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetAnimFrame(Channel, Frame, UnitFlag);
}

void AActor::execSetAnimRate(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Rate);
    P_GET_INT(Channel);
    P_FINISH;
    // Channel and rate also change places here.
    if (FMeshInstanceOps* const Instance = SkeletalOnly(this))
        Instance->SetAnimRate(Channel, Rate);
}

void AActor::execHasAnim(FFrame& Stack, void* const Result)
{
    P_GET_NAME(SequenceName);
    P_FINISH;
    if (!Mesh)
    {
        Stack.Logf("HasAnim: No mesh");
        return;
    }
    // The script gets a yes or no, although the lookup itself yields a sequence.
    FMeshInstanceOps* const Instance = MeshInstanceOps(this);
    *(DWORD*)Result = Instance && Instance->GetAnimNamed(SequenceName);
}

void AActor::execAnimIsInGroup(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_GET_NAME(GroupName);
    P_FINISH;
    UBOOL bIn = 0;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
    {
        // The group question is about a sequence, so the channel's active one is found first. An
        // idle channel, or a sequence the instance does not know, gives 0 without asking for the
        // group.
        const FName Sequence = Instance->GetActiveAnimSequence(Channel);
        bIn = Sequence != NAME_None && Instance->GetAnimNamed(Sequence) && Instance->AnimIsInGroup(Sequence, GroupName);
    }
    *(DWORD*)Result = bIn;
}

void AActor::execGetAnimParams(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    // These references point at the script's own variables. All three are reset before the
    // instance is looked up, so an actor without one reports None, 0 and 0 instead of leftovers.
    P_GET_REF(FName, OutSeqName);
    P_GET_REF(FLOAT, OutAnimFrame);
    P_GET_REF(FLOAT, OutAnimRate);
    P_FINISH;
    *OutSeqName = NAME_None;
    *OutAnimFrame = 0.f;
    *OutAnimRate = 0.f;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
    {
        *OutSeqName = Instance->GetActiveAnimSequence(Channel);
        *OutAnimFrame = Instance->GetActiveAnimFrame(Channel);
        *OutAnimRate = Instance->GetActiveAnimRate(Channel);
    }
}

void AActor::execAnimBlendParams(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    // An alpha or rate the script leaves out counts as 0.
    P_GET_FLOAT_OPTX(BlendAlpha, 0.f);
    P_GET_FLOAT_OPTX(InRate, 0.f);
    P_GET_FLOAT_OPTX(OutRate, 0.f);
    P_GET_NAME(StartBoneName);
    P_GET_UBOOL(bGlobalPose);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetBlendParams(Channel, BlendAlpha, InRate, OutRate, StartBoneName, bGlobalPose);
}

void AActor::execAnimBlendToAlpha(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    P_GET_FLOAT(TargetAlpha);
    P_GET_FLOAT(TimeInterval);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalInstanceOf(this))
        Instance->BlendToAlpha(Channel, TargetAlpha, TimeInterval);
}

void AActor::execGetNotifyChannel(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Without a skeletal instance the answer is 0, the same number as for the first channel.
    FMeshInstanceOps* const Instance = SkeletalInstanceOf(this);
    *(INT*)Result = Instance ? Instance->LastNotifyStage() : 0;
}

void AActor::execEnableChannelNotify(FFrame& Stack, void* const Result)
{
    P_GET_INT(Channel);
    // Defaults to 1, so a call with just a channel switches its notifies on.
    P_GET_INT_OPTX(Switch, 1);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalInstanceOf(this))
        Instance->EnableChannelNotify(Channel, Switch);
}

void AActor::execGetMeshName(FFrame& Stack, void* const Result)
{
    // An actor without a mesh yields an empty string.
    P_FINISH;
    *(FString*)Result = Mesh ? FString(((UObject*)(void*)Mesh)->GetName()) : FString();
}

void AActor::execLinkMesh(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMesh, NewMesh);
    P_GET_UBOOL(bKeepAnim);
    P_FINISH;
    // Linking the current mesh again is a complete no-op: no network update and no head-scale
    // event.
    if (NewMesh == Mesh)
        return;
    // Has to come before Mesh is assigned, because the lookup goes by the actor's current mesh.
    // The running instance is pointed at the new mesh so that its animation can carry on.
    if (NewMesh && Mesh && bKeepAnim && IsSkeletalMesh(NewMesh))
        if (FMeshInstanceOps* const Instance = MeshInstanceOps(this))
            Instance->SetMesh(NewMesh);
    // Marks the actor as changed, so that the new mesh is considered for replication.
    bNetDirty = 1;
    Mesh = NewMesh;
    if (!bIsAPawn)
        return;
    // HeadScale is looked up by name in the pawn's class, and a class without such a property
    // skips the step.
    if (UFloatProperty* const HeadScale = FindField<UFloatProperty>(GetClass(), "HeadScale"))
    {
        // The property's offset is counted in bytes from the start of the object, hence the byte
        // pointer.
        const FLOAT Scale = *(FLOAT*)((BYTE*)this + HeadScale->Offset);
        // A scale of 1 needs no event, since it is the normal size. With 1.5, the event is sent
        // carrying 1.5, so the new mesh gets the scale the pawn already had.
        if (Scale != 1.f)
        {
            struct { FLOAT Scale; } Parms = { Scale };
            SendEvent(ENGINE_SetHeadScale, &Parms, 0);
        }
    }
}

void AActor::execLinkSkelAnim(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, NewAnim);
    P_GET_OBJECT(UObject, NewMesh);
    P_FINISH;
}

void AActor::execBoneRefresh(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalInstanceOf(this))
        Instance->ForceBoneRefresh();
}

/*-----------------------------------------------------------------------------
    Bones.
-----------------------------------------------------------------------------*/

void AActor::execGetBoneCoords(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_FINISH;
    // An actor marked for deletion is treated like one without a skeletal mesh and gets the unit
    // frame.
    FMeshInstanceOps* const Instance = bDeleteMe ? nullptr : SkeletalInstanceOf(this);
    *(FCoords*)Result = Instance ? Instance->GetCoordsBoneOrTag(BoneName, 1) : GMath.UnitCoords;
}

void AActor::execGetBoneLocation(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_FINISH;
    // The zero vector stands for no skeletal instance, so a script cannot tell it from a bone at
    // the world origin.
    FMeshInstanceOps* const Instance = SkeletalInstanceOf(this);
    *(FVector*)Result = Instance ? Instance->GetLocationBoneOrTag(BoneName) : FVector(0.f, 0.f, 0.f);
}

void AActor::execGetBoneRotation(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_GET_INT_OPTX(Space, 1);
    P_FINISH;
    FMeshInstanceOps* const Instance = SkeletalInstanceOf(this);
    *(FRotator*)Result = Instance ? Instance->GetRotationBoneOrTag(BoneName) : FRotator(0, 0, 0);
}

void AActor::execGetClosestBone(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Loc);
    P_GET_STRUCT(FVector, Ray);
    P_GET_REF(FLOAT, OutDistance);
    P_GET_NAME(BiasBone);
    P_GET_FLOAT_OPTX(BiasDist, 0.f);
    P_GET_BYTE(SearchType);
    P_FINISH;
    FName Found = NAME_None;
    // A skeletal mesh is searched with the ray, the bias bone and the search type; any other mesh
    // is searched by location alone. Without an instance the name stays None.
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
    {
        if (IsSkeletalMesh(Mesh))
            Found = Instance->GetClosestBoneOrTag(Loc, Ray, BiasBone, BiasDist, SearchType);
        else
        {
            // Starts at -1, which is what the script reads if the search fills in nothing.
            FLOAT Distance = -1.f;
            Found = Instance->GetClosestBoneAndDistance(Loc, Distance);
            *OutDistance = Distance;
        }
    }
    *(FName*)Result = Found;
}

void AActor::execGetRootMotionLocation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalInstanceOf(this))
        *(FVector*)Result = Instance->GetRootMotionLocation();
}

void AActor::execGetRootMotionRotation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalInstanceOf(this))
        *(FRotator*)Result = Instance->GetRootMotionRotation();
}

void AActor::execSetBoneScale(FFrame& Stack, void* const Result)
{
    P_GET_INT(Slot);
    // An omitted scale is 1, which puts a bone back to its normal size.
    P_GET_FLOAT_OPTX(BoneScale, 1.f);
    P_GET_NAME(BoneName);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetBoneScale(Slot, BoneScale, BoneName);
}

void AActor::execSetBoneLocation(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    // Preset and stepped by hand because the translation may be omitted; it then stays zero. The
    // two setters below use the same pattern.
    FVector BoneTrans(0.f, 0.f, 0.f);
    Stack.Step(Stack.Object, &BoneTrans);
    P_GET_FLOAT_OPTX(Alpha, 1.f);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetBoneLocation(BoneName, BoneTrans, Alpha);
}

void AActor::execSetBoneRotation(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    FRotator BoneTurn(0, 0, 0);
    Stack.Step(Stack.Object, &BoneTurn);
    // Space sits before Alpha in this call, but after it in execSetBoneDirection. Each order
    // follows its own script declaration.
    P_GET_INT(Space);
    P_GET_FLOAT_OPTX(Alpha, 1.f);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = InstanceOf(this))
        Instance->SetBoneRotation(BoneName, BoneTurn, Space, Alpha);
}

void AActor::execSetBoneDirection(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_GET_STRUCT(FRotator, BoneTurn);
    FVector BoneTrans(0.f, 0.f, 0.f);
    Stack.Step(Stack.Object, &BoneTrans);
    P_GET_FLOAT_OPTX(Alpha, 1.f);
    P_GET_INT(Space);
    P_FINISH;
    FMeshInstanceOps* const Instance = SkeletalInstanceOf(this);
    // Another direction is added only while the instance has room. Once the number of world
    // spacers reaches MESH_MaxWorldSpacers, the request is dropped without notice to the script.
    if (Instance && Instance->NumWorldSpacers() < MESH_MaxWorldSpacers)
        Instance->bSetBoneDirectionForGivenArray(BoneName, BoneTurn, BoneTrans, Alpha, Space);
}

void AActor::execCreateDynamicMeshBone(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_FINISH;
    if (FMeshInstanceOps* const Instance = SkeletalOnly(this))
        Instance->vCreateNewDynamicMeshBone(BoneName);
}

void AActor::execSmoothAnim(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(fSmoothDuration);
    P_FINISH;
    // The duration doubles as the switch: 0.25 turns smoothing on for that time, while 0 or a
    // negative value turns it off.
    if (FMeshInstanceOps* const Instance = SkeletalOnly(this))
        Instance->vActivatePrecomputedHierarchiesBonesSmoothing(fSmoothDuration > 0.f, fSmoothDuration, SMOOTH_BodyBones);
}

void AActor::execToggleAutoSmoothAnim(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bToggleOn);
    P_GET_FLOAT(fSmoothDuration);
    P_FINISH;
    // Here the switch is a separate argument, so the duration is passed on unchanged even when
    // turning off.
    if (FMeshInstanceOps* const Instance = SkeletalOnly(this))
        Instance->vActivatePrecomputedHierarchiesBonesAutoSmoothing(bToggleOn, fSmoothDuration, SMOOTH_BodyBones);
}

// The bones follow the rope's points. Only a rope with a point for every
// name can drive them: anything else would hand out pointers past its points.
void AActor::execSetWhipBehavior(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bActivate);
    TArray<FName> BoneNames;
    // Step fills the local array, which is freed when the native returns.
    Stack.Step(Stack.Object, &BoneNames);
    P_FINISH;
    FMeshInstanceOps* const Instance = SkeletalOnly(this);
    if (!Instance)
        return;
    // An empty list leaves the controllers alone and goes straight to the switch, so a script can
    // turn control on or off without naming the bones again.
    if (BoneNames.Num())
    {
        AInterfaceComputedRope* const Rope = Cast<AInterfaceComputedRope>(this);
        // Five names need at least five points. With four the call ends here and external control
        // stays as it was; with eight, the first five points are used.
        if (!Rope || Rope->m_aPositions.Num() < BoneNames.Num())
            return;
        TArray<FVector*> Positions;
        // Pairs name i with point i. These are addresses inside the rope's own array, so they hold
        // only as long as that array is not resized.
        for (INT i = 0; i < BoneNames.Num(); i++)
            Positions.AddItem(&Rope->m_aPositions(i));
        // Taking the address of element 0 needs a non-empty array, which the test on BoneNames
        // guarantees for both.
        Instance->vSetExternalBonesControllers(BoneNames.Num(), &BoneNames(0), &Positions(0), Rope->m_bWorldCoordinates);
    }
    // Comes after the controllers are set, so the bones already have points to follow when control
    // is switched on.
    Instance->SetExternalControl(bActivate);
}
