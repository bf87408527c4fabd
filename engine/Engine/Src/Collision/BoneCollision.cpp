/*=============================================================================
    BoneCollision.cpp: how a skeletal mesh collides.

    A mesh without bone shapes, or an owner that asks for it, collides as
    the owner's cylinder. Otherwise traces and point checks go to the small
    BSP models of the mesh's bone boxes, each authored in its bone's space:
    for one query the owner is moved onto the bone of the current pose (its
    location, rotation and pivot; its scale stays), so that the model's own
    placement by its owner puts it there, and the owner is put back right
    after. Bone spheres only widen the collision bounds.
=============================================================================*/
#include "Model.h"
#include "Primitive.h"
#include "SkeletalMeshClasses.h"
#include "StaticMesh.h"

namespace
{
    // Traces that ask for it may be answered by the mesh's collision static mesh.
    const DWORD NodeFlag_CollisionStaticMesh = 0x100;

    // Whether a box takes part in a query of this extent.
    UBOOL BoxBlocks(const FSkelBoneBox& Box, const FVector& Extent)
    {
        return Extent.IsZero() ? Box.bBlockZeroExtentTraces != 0 : Box.bBlockNonZeroExtentTraces != 0;
    }

    // The owner stands on a bone for the life of this object.
    class FOwnerOnBone
    {
    public:
        FOwnerOnBone(AActor* InOwner, const FCoords& Bone)
            : Owner(InOwner), Location(InOwner->Location), Rotation(InOwner->Rotation), PrePivot(InOwner->PrePivot)
        {
            Owner->Location = Bone.Origin;
            Owner->Rotation = Bone.OrthoRotation();
            Owner->PrePivot = FVector(0.f, 0.f, 0.f);
        }
        ~FOwnerOnBone()
        {
            Owner->Location = Location;
            Owner->Rotation = Rotation;
            Owner->PrePivot = PrePivot;
        }

    private:
        AActor* const  Owner;
        const FVector  Location;
        const FRotator Rotation;
        const FVector  PrePivot;
    };

    // The world frame of a bone of the pose; a name the skeleton lacks
    // gives the missing bone's answer (unit axes at the origin).
    FCoords BoneFrame(USkeletalMeshInstance* Instance, FName Bone)
    {
        return Instance->GetBoneCoords((DWORD)Instance->MatchRefBone(Bone), 1);
    }

    USkeletalMeshInstance* PosedInstance(USkeletalMesh* Mesh, AActor* Owner)
    {
        UMeshInstance* const Instance = Mesh->MeshGetInstance(Owner);
        return Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
    }

    // Each box in order with its model, while Visit answers 1; boxes
    // without a model to ask are passed over.
    template<class F> void ForEachBlockingBox(USkeletalMesh* Mesh, const FVector& Extent, F Visit)
    {
        if (Mesh->BoneCollisionBoxModels.Num() != Mesh->BoneCollisionBoxes.Num())
            return;
        for (INT i = 0; i < Mesh->BoneCollisionBoxes.Num(); i++)
        {
            const FSkelBoneBox& Box = Mesh->BoneCollisionBoxes(i);
            UModel* const Model = Mesh->BoneCollisionBoxModels(i);
            if (Model && BoxBlocks(Box, Extent) && !Visit(Box, Model))
                return;
        }
    }
}

UBOOL USkeletalMesh::UseCylinderCollision(const AActor* Owner)
{
    if (Owner && Owner->Physics == PHYS_Ragdoll)
        return 0;
    if (Owner && Owner->bUseCylinderCollision)
        return 1;
    return !BoneCollisionSpheres.Num() && !BoneCollisionBoxes.Num();
}

UBOOL USkeletalMesh::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                               const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    if (!Owner || UseCylinderCollision(Owner))
        return UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    if (CollisionStaticMesh && (ExtraNodeFlags & NodeFlag_CollisionStaticMesh))
    {
        const FVector Scale3D = Owner->DrawScale3D;
        Owner->DrawScale3D = Scale3D * Scale;
        const UBOOL Answer =
            CollisionStaticMesh->LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
        Owner->DrawScale3D = Scale3D;
        return Answer;
    }
    USkeletalMeshInstance* const Instance = PosedInstance(this, Owner);
    if (!Instance || (!BoneCollisionSpheres.Num() && !BoneCollisionBoxes.Num()))
        return UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);

    Result.Time = 1.f;
    Instance->GetFrame(Owner, 2);
    ForEachBlockingBox(this, Extent, [&](const FSkelBoneBox& Box, UModel* Model) {
        FCheckResult Hit(0.f);
        FOwnerOnBone OnBone(Owner, BoneFrame(Instance, Box.BoneName));
        if (Model->LineCheck(Hit, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags) == 0 && Hit.Time < Result.Time)
            Result = Hit;
        return 1;
    });
    return Result.Time < 1.f ? 0 : 1;
}

UBOOL USkeletalMesh::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                                DWORD ExtraNodeFlags)
{
    // Unlike traces, a ragdoll's owner asking for its cylinder gets it here.
    if (!Owner || Owner->bUseCylinderCollision)
        return UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);
    USkeletalMeshInstance* const Instance = PosedInstance(this, Owner);
    if (!Instance || (!BoneCollisionSpheres.Num() && !BoneCollisionBoxes.Num()))
        return UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);

    Result.Time = 1.f;
    Instance->GetFrame(Owner, 2);
    UBOOL bHit = 0;
    ForEachBlockingBox(this, Extent, [&](const FSkelBoneBox& Box, UModel* Model) {
        FCheckResult Hit(0.f);
        FOwnerOnBone OnBone(Owner, BoneFrame(Instance, Box.BoneName));
        if (Model->PointCheck(Hit, Owner, Location, Extent, ExtraNodeFlags) != 0)
            return 1;
        Result = Hit;
        bHit = 1;
        return 0;
    });
    return bHit ? 0 : 1;
}

FBox USkeletalMesh::GetCollisionBoundingBox(const AActor* Owner) const
{
    UMeshInstance* const Instance = Owner ? Owner->MeshInstance : nullptr;
    USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
    if (!Skeletal || (!BoneCollisionSpheres.Num() && !BoneCollisionBoxes.Num()))
        return UPrimitive::GetCollisionBoundingBox(Owner);
    return CalcPrimBox(Skeletal);
}

FBox CalcPrimBox(USkeletalMeshInstance* Instance)
{
    FBox Result(0);
    AActor* const Actor = Instance->GetActor();
    USkeletalMesh* const Mesh = Instance->GetSkeletalMesh();
    if (!Actor || !Mesh)
        return Result;
    Instance->GetFrame(Actor, 2);
    const INT Boxes = Min(Mesh->BoneCollisionBoxModels.Num(), Mesh->BoneCollisionBoxes.Num());
    for (INT i = 0; i < Boxes; i++)
    {
        const UModel* const Model = Mesh->BoneCollisionBoxModels(i);
        if (!Model)
            continue;
        const FCoords ToWorld = BoneFrame(Instance, Mesh->BoneCollisionBoxes(i).BoneName).Inverse();
        const FBox& Local = Model->BoundingBox;
        FVector Corners[8];
        for (INT c = 0; c < 8; c++)
            Corners[c] = FVector(c & 1 ? Local.Max.X : Local.Min.X, c & 2 ? Local.Max.Y : Local.Min.Y,
                                 c & 4 ? Local.Max.Z : Local.Min.Z).TransformPointBy(ToWorld);
        Result += FBox(Corners, 8);
    }
    for (const FSkelBoneSphere& Sphere : Mesh->BoneCollisionSpheres)
    {
        const FCoords ToWorld = BoneFrame(Instance, Sphere.BoneName).Inverse();
        const FVector Centre = Sphere.Offset.TransformPointBy(ToWorld);
        const FVector Reach(Sphere.Radius, Sphere.Radius, Sphere.Radius);
        Result += FBox(Centre - Reach, Centre + Reach);
    }
    return Result;
}
