/*=============================================================================
    MeshInstanceOps.cpp: what the animation code shares over every mesh
    instance, and the mesh subsystem's places the mesh tools have not
    filled yet.
=============================================================================*/
#include "EnginePrivate.h"
#include "MotionChunk.h"
#include "SkeletalMeshClasses.h"

UBOOL AnimStillPlaying(AActor* Animated, INT Channel, UBOOL bStopLooping)
{
    if (!Animated || !Animated->Mesh)
        return 0;
    FMeshInstanceOps* const Instance = MeshInstanceOps(Animated);
    if (!Instance)
        return 0;
    if (bStopLooping && Instance->IsAnimMarkedAsLoopAnim(Channel))
        Instance->AnimStopLooping(Channel);
    return Animated->IsAnimating(Channel) && !Instance->IsAnimPastLastFrame(Channel);
}

void ListMeshEmptySlots(TArray<FString>& Names)
{
    // Faces speak once the mesh tools make lip-sync controllers.
    if (!GSkeletalMeshTools.NewLipSyncController)
    {
        static const char* const LipSync[] = { "StartLipSync", "StopLipSync", "SetPlayingLipSync", "SetLipSyncTarget",
                                               "SetLipSyncMood" };
        AppendEmptySlots(Names, "Mesh", LipSync, ARRAY_COUNT(LipSync));
    }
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
