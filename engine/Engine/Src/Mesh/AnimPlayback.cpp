/*=============================================================================
    AnimPlayback.cpp: a skeletal instance's animation sets and channels.
=============================================================================*/
#include "EnginePrivate.h"
#include "AnimSetClasses.h"
#include "SkeletalMeshClasses.h"

void USkeletalMeshInstance::ActualizeAnimLinkups(INT bForce)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    for (MeshAnimLinkup& Linkup : AnimLinkups)
    {
        if (!Linkup.Anim)
            continue;
        TArray<INT>& Map = Linkup.m_aiCachedMeshRefSkeletonToMeshAnimRefBone;
        if (Linkup.Mesh == Mesh && Map.Num() == Skeleton.Num() && bForce != 1)
            continue;
        const TArray<FNamedBone>& AnimBones = Linkup.Anim->RefBones;
        Map.Empty(Skeleton.Num());
        for (const FMeshBone& Bone : Skeleton)
        {
            INT Found = INDEX_NONE;
            for (INT i = 0; i < AnimBones.Num() && Found == INDEX_NONE; i++)
                if (AnimBones(i).Name == Bone.Name)
                    Found = i;
            Map.AddItem(Found);
        }
        Linkup.Mesh = Mesh;
    }
}
