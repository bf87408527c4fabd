/*=============================================================================
    AttachmentLocation.cpp: an actor hanging on a bone or a tag of another
    actor's skeletal mesh, placed from the pose the parent's last
    evaluation left in its pool slot.

    The relative location is measured along the bone's (or tag's) axes in
    mesh space and carried into the world with the parent's cached mesh
    transform, scale included; the relative rotation turns the child
    within the bone's frame. The pose is not evaluated here: that is the
    callers' duty.
=============================================================================*/
#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"

// The bone (or tag) the attached actor hangs on, in the parent's last pose:
// its tag coordinates and the bone's mesh-space coordinates. Null when the
// mesh has no such spot or the parent has no pose to read it from.
static USkeletalMeshInstance* FoundAttachSpot(USkeletalMesh& Mesh, AActor* Actor, FName Spot, FCoords& AttachTagCoords,
                                              FCoords& AttachCoords)
{
    INT RealIndex = INDEX_NONE;
    for (INT t = 0; t < Mesh.TagAliases.Num(); t++)
        if (Mesh.TagAliases(t) == Spot)
        {
            RealIndex = t;
            break;
        }
    // A tag names its bone; a tag of a bone the mesh lacks is no spot.
    const FName BoneName = RealIndex == INDEX_NONE            ? Spot
                           : RealIndex < Mesh.TagNames.Num() ? Mesh.TagNames(RealIndex)
                                                              : NAME_None;
    AttachTagCoords = GMath.UnitCoords;
    if (RealIndex != INDEX_NONE)
    {
        if (RealIndex >= Mesh.TagCoords.Num())
            return nullptr;
        AttachTagCoords = Mesh.TagCoords(RealIndex);
    }
    INT Bone = INDEX_NONE;
    for (INT b = 0; b < Mesh.RefSkeleton.Num() && BoneName != NAME_None; b++)
        if (Mesh.RefSkeleton(b).Name == BoneName)
        {
            Bone = b;
            break;
        }
    if (Bone == INDEX_NONE)
        return nullptr;

    UMeshInstance* const Instance = Mesh.MeshGetInstance(Actor);
    USkeletalMeshInstance* const Skel = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
    FSkeletalMeshTransientData* const Slot =
        Skel && USkeletalMeshInstance::ms_pDataPool ? USkeletalMeshInstance::ms_pDataPool->pFindAssociatedData(Skel) : nullptr;
    if (!Slot || Bone >= Slot->SpaceBases.Num())
        return nullptr;
    AttachCoords = Slot->SpaceBases(Bone);
    return Skel;
}

INT USkeletalMesh::SetAttachmentLocation(AActor* Actor, AActor* AttachedActor)
{
    if (!Actor || !AttachedActor)
        return 0;
    FCoords AttachTagCoords, AttachCoords;
    USkeletalMeshInstance* const Skel =
        FoundAttachSpot(*this, Actor, AttachedActor->AttachmentBone, AttachTagCoords, AttachCoords);
    if (!Skel)
        return 0;

    FCoords C = AttachTagCoords.ApplyPivot(AttachCoords);
    const FVector& Rel = AttachedActor->RelativeLocation;
    const FVector RelLoc(Rel | C.XAxis, Rel | C.YAxis, Rel | C.ZAxis);
    const FCoords RelRotCoords = GMath.UnitCoords / AttachedActor->RelativeRotation;
    FCollisionHashBase* const Hash =
        AttachedActor->bCollideActors && AttachedActor->XLevel ? AttachedActor->XLevel->Hash : nullptr;
    if (Hash)
        Hash->RemoveActor(AttachedActor);
    C.Origin += RelLoc;
    const FCoords WorldBoneCoords = C * Skel->CachedMeshTrafo;
    const FVector WorldBoneLocation = WorldBoneCoords.Origin;
    AttachedActor->Location = WorldBoneLocation;
    C = C * RelRotCoords;
    AttachedActor->Rotation = (C.Transpose() * Skel->CachedMeshTrafo).OrthoRotation();
    if (Hash)
        Hash->AddActor(AttachedActor);
    return 1;
}

void SetSkeletalAttachmentLocation(AActor* Owner, AActor* Attached)
{
    if (Owner && Owner->Mesh)
        if (USkeletalMesh* const Mesh = Owner->Mesh->GetUSkeletalMesh())
            Mesh->SetAttachmentLocation(Owner, Attached);
}
