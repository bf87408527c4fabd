/*=============================================================================
    MeshServices.cpp: the mesh subsystem's defaults until it is built: no
    instances, bones, dummies, slots, snapshots or animation cache. The
    pose pool's start-up, tick, reset and shut-down are in SkeletalPool.cpp.
=============================================================================*/
#include "EnginePrivate.h"
#include "MotionChunk.h"
#include "SkeletalMeshClasses.h"

UAnimationCache* FMeshServices::CreateAnimationCache(UEngine* Engine) { return nullptr; }
void FMeshServices::UpdateAnimationCache() {}
void FMeshServices::SkeletalInstanceInitGlobal() {}
void FMeshServices::SkeletalInstanceReleaseGlobal() {}

// The static-mesh answers are the static mesh's own (StaticMesh.cpp).

FMeshInstanceOps* FMeshServices::MeshGetInstance(AActor* Actor) { return nullptr; }
UBOOL FMeshServices::IsSkeletalMesh(UMesh* Mesh) { return 0; }
INT FMeshServices::MatchRefBone(AActor* Owner, FName BoneName) { return INDEX_NONE; }

UBOOL FMeshServices::IsAnimating(AActor* Actor, INT Channel)
{
    FMeshInstanceOps* const Instance = MeshGetInstance(Actor);
    return Instance && Instance->IsAnimating(Channel);
}

void FMeshServices::UpdateAnimation(AActor* Actor, FLOAT DeltaSeconds)
{
    if (FMeshInstanceOps* const Instance = MeshGetInstance(Actor))
        Instance->UpdateAnimation(DeltaSeconds);
}

UBOOL FMeshServices::ForceGetFrame(AActor* Actor) { return 0; }
void FMeshServices::SetSkeletalAttachmentLocation(AActor* Owner, AActor* Attached) {}
FCoords FMeshServices::GetBoneCoords(AActor* Actor, INT Bone) { return GMath.UnitCoords; }

FMatrix FMeshServices::MeshToWorld(AActor* Actor)
{
    return Actor->LocalToWorld();
}

void FMeshServices::StartLipSync(AActor* Actor) {}
void FMeshServices::StopLipSync(AActor* Actor) {}
void FMeshServices::SetPlayingLipSync(AActor* Actor, bool bPlaying) {}
void FMeshServices::SetLipSyncTarget(AActor* Actor, ELipSync_MouthType Mouth, INT Intensity) {}
void FMeshServices::SetLipSyncMood(AActor* Actor, ELipSync_Mood Mood, FName Name) {}

UBOOL FMeshServices::ActiveAnim(AActor* Actor, FActiveAnim& Anim) { return 0; }
void FMeshServices::SetSimAnim(AActor* Actor, const FSimAnimBytes& SimAnim) {}
void FMeshServices::CaptureCheckpointAnims(ULevel* Level) {}
void FMeshServices::DropCheckpointAnims(ULevel* Level) {}
void FMeshServices::RestoreCheckpointAnims(ULevel* Level) {}

UBOOL AnimStillPlaying(AActor* Animated, INT Channel, UBOOL bStopLooping)
{
    if (!Animated || !Animated->Mesh)
        return 0;
    FMeshInstanceOps* const Instance = GMeshServices->MeshGetInstance(Animated);
    if (!Instance)
        return 0;
    if (bStopLooping && Instance->IsAnimMarkedAsLoopAnim(Channel))
        Instance->AnimStopLooping(Channel);
    return Animated->IsAnimating(Channel) && !Instance->IsAnimPastLastFrame(Channel);
}

static FMeshServices GDefaultMeshServices;
FMeshServices* GMeshServices = &GDefaultMeshServices;

void ListMeshEmptySlots(TArray<FString>& Names)
{
    // IsAnimating, UpdateAnimation and MeshToWorld have their bodies: they
    // ask the instance and the actor.
    static const char* const Defaults[] = {
        "CreateAnimationCache",
        "UpdateAnimationCache", "SkeletalInstanceInitGlobal", "SkeletalInstanceReleaseGlobal",
        "MeshGetInstance",
        "IsSkeletalMesh", "MatchRefBone", "ForceGetFrame", "SetSkeletalAttachmentLocation", "GetBoneCoords",
        "StartLipSync", "StopLipSync", "SetPlayingLipSync", "SetLipSyncTarget", "SetLipSyncMood", "ActiveAnim",
        "SetSimAnim", "CaptureCheckpointAnims", "DropCheckpointAnims", "RestoreCheckpointAnims",
    };
    // Once installed, the mesh classes hand out instances and bones.
    static const char* const Installed[] = { "MeshGetInstance",      "IsSkeletalMesh",
                                             "MatchRefBone",         "ForceGetFrame",
                                             "GetBoneCoords",        "SetSkeletalAttachmentLocation",
                                             "CreateAnimationCache", "UpdateAnimationCache",
                                             "SkeletalInstanceInitGlobal", "SkeletalInstanceReleaseGlobal",
                                             "ActiveAnim",           "SetSimAnim",
                                             "CaptureCheckpointAnims", "DropCheckpointAnims",
                                             "RestoreCheckpointAnims" };
    // Faces speak once the mesh tools make lip-sync controllers.
    static const char* const LipSync[] = { "StartLipSync", "StopLipSync", "SetPlayingLipSync", "SetLipSyncTarget",
                                           "SetLipSyncMood" };
    for (const char* const Slot : Defaults)
    {
        UBOOL bFilled = 0;
        for (const char* const Name : Installed)
            bFilled |= MeshServicesInstalled() && !appStrcmp(Slot, Name);
        for (const char* const Name : LipSync)
            bFilled |= MeshServicesInstalled() && GSkeletalMeshTools.NewLipSyncController && !appStrcmp(Slot, Name);
        if (!bFilled)
            AppendEmptySlots(Names, "Mesh", &Slot, 1);
    }
    // Without the animation cache a compressed motion chunk stays compressed.
    if (!GMotionBuffers.GetBuffer || !GMotionBuffers.ReleaseBuffer || !GMotionBuffers.TouchBuffer)
        Names.AddItem(FString("Mesh.MotionBuffers"));
    // Without the mesh tools a legacy mesh keeps no raw mesh, a mesh without
    // levels of detail gets none, and skinning streams are drawn as loaded.
    // The skinning that reads the patched stream comes with it: without it
    // smooth sections are drawn unskinned.
    if (!GSkeletalMeshTools.ReconstructRawMesh)
        Names.AddItem(FString("Mesh.ReconstructRawMesh"));
    if (!GSkeletalMeshTools.GenerateLodModel)
        Names.AddItem(FString("Mesh.GenerateLodModel"));
    if (!GSkeletalMeshTools.PatchSkinningStream || !GSkeletalMeshTools.ComputeSkinVerts_GCN
        || !GSkeletalMeshTools.ComputeSkinVertsWithFresnel_GCN)
        Names.AddItem(FString("Mesh.PatchSkinningStream"));
}
