/*=============================================================================
    SkeletonMaker.h: a skeletal mesh of named bones in memory, for the tests
    that need a real skeleton under an actor.
=============================================================================*/
#pragma once

#include <utility>
#include <vector>

#include "Engine.h"

// A skeleton of named bones (name, parent index), each 10 units along X
// from its parent, at scale 1, in the transient package.
inline USkeletalMesh* MakeSkeleton(const std::vector<std::pair<const char*, INT>>& Bones)
{
    USkeletalMesh* const Mesh =
        ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
    Mesh->Scale = FVector(1.f, 1.f, 1.f);
    for (size_t b = 0; b < Bones.size(); b++)
    {
        FMeshBone Bone = {};
        Bone.Name = FName(Bones[b].first, FNAME_Add);
        Bone.ParentIndex = Bones[b].second;
        Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        Bone.BonePos.Position = b == 0 ? FVector(0.f, 0.f, 0.f) : FVector(10.f, 0.f, 0.f);
        Mesh->RefSkeleton.AddItem(Bone);
    }
    return Mesh;
}
