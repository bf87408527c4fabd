/*=============================================================================
    SkeletalMeshInstance.cpp: the skeletal instance's state: construction,
    run-time bones, the root-motion record and destruction; and the mesh
    services the engine asks for actors' instances through.

    The pose itself lives in the shared pose pool; an instance reaches its
    slot through ms_pDataPool, and does without one while there is no pool.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"

IMPLEMENT_CLASS(USkeletalMeshInstance)

TArray<skm_PrecomputedHierachy> USkeletalMeshInstance::m_aPrecomputedHierarchies;

const char* const AnimTalvik_szRootMotionName = "StandAlone_RootMotion";

FName skm_RootMotionBoneName = NAME_None;

FName skm_GetRootMotionBoneName()
{
    if (skm_RootMotionBoneName == NAME_None)
        skm_RootMotionBoneName = FName(AnimTalvik_szRootMotionName, FNAME_Add);
    return skm_RootMotionBoneName;
}

// Frees every slot the instance holds; their arrays keep their memory.
static void ReleasePoolSlots(USkeletalMeshInstance* Owner)
{
    if (FSkeletalMeshTransientPool* const Pool = USkeletalMeshInstance::ms_pDataPool)
        Pool->ReleaseOwner(Owner);
}

USkeletalMeshInstance::USkeletalMeshInstance()
{
    // The skin stream is refreshed every frame: its previous buffer may be reused.
    SkinStream.CheckReUse = 1;
}

USkeletalMesh* USkeletalMeshInstance::GetSkeletalMesh() const
{
    UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->GetUSkeletalMesh() : nullptr;
}

void USkeletalMeshInstance::Destroy()
{
    delete m_pstRootMotionInfos;
    m_pstRootMotionInfos = nullptr;
    delete m_poLipSyncController;
    m_poLipSyncController = nullptr;
    // The mesh rebuilds its inverse reference bases when next asked.
    if (USkeletalMesh* const Mesh = GetSkeletalMesh())
        Mesh->RefBasesInverse.Empty();
    for (skm_SIKChainInfos& Chain : m_aIKChainInfos)
        delete Chain.m_pChain;
    m_aIKChainInfos.Empty();
    delete[] m_aExternalBonesPositions;
    delete[] m_aiExternalBonesPositionIndexes;
    m_aExternalBonesPositions = nullptr;
    m_aiExternalBonesPositionIndexes = nullptr;
    m_iNbExternalBonesPositions = 0;
    for (skm_PrecomputedHierachy& Hierarchy : m_aPrecomputedHierarchies)
    {
        delete Hierarchy.m_paiBones;
        delete Hierarchy.m_paiSecondBones;
    }
    m_aPrecomputedHierarchies.Empty();
    // A slot left naming a destroyed instance would pass to the next object
    // made at the same address.
    ReleasePoolSlots(this);
    UObject::Destroy();
}

void USkeletalMeshInstance::SetMesh(UMesh* InMesh)
{
    // The pose of another mesh is of no use: the slot goes back to the pool.
    ReleasePoolSlots(this);
    ULodMeshInstance::SetMesh(InMesh);
    // Controllers name bones of the old mesh.
    Scalers.Empty();
    Directors.Empty();
    WorldSpacers.Empty();
    ActualizeAnimLinkups(0);
}

FBox USkeletalMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
    const USkeletalMesh* const Mesh = GetSkeletalMesh();
    return Mesh ? Mesh->BoundingBox : BoundingBox;
}

FSphere USkeletalMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
    const USkeletalMesh* const Mesh = GetSkeletalMesh();
    return Mesh ? Mesh->BoundingSphere : BoundingSphere;
}

INT USkeletalMeshInstance::MatchRefBone(FName Name)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (Name == NAME_None || !Mesh)
        return INDEX_NONE;
    // A tag stands for the bone it hangs on.
    for (INT i = 0; i < Mesh->TagAliases.Num(); i++)
        if (Mesh->TagAliases(i) == Name)
        {
            if (i < Mesh->TagNames.Num())
                Name = Mesh->TagNames(i);
            break;
        }
    for (INT i = 0; i < Mesh->RefSkeleton.Num(); i++)
        if (Mesh->RefSkeleton(i).Name == Name)
            return i;
    return INDEX_NONE;
}

INT USkeletalMeshInstance::bAllocateCachedDataWhenNecessary(FSkeletalMeshTransientData* _pData)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh || !_pData)
        return 0;
    const INT N = Mesh->RefSkeleton.Num();
    if (_pData->CachedOrientations.Num() == N)
        return 0;
    _pData->CachedPositions.RemoveWithoutRealloc(0, _pData->CachedPositions.Num());
    _pData->CachedScale.RemoveWithoutRealloc(0, _pData->CachedScale.Num());
    _pData->CachedOrientations.Empty(N);
    for (INT i = 0; i < N; i++)
    {
        _pData->CachedOrientations.AddItem(FQuat(0.f, 0.f, 0.f, 0.f));
        _pData->CachedPositions.AddItem(FVector(0.f, 0.f, 0.f));
        _pData->CachedScale.AddItem(FVector(1.f, 1.f, 1.f));
    }
    // The additive layers are filled by the evaluation that uses them.
    _pData->CachedOrientationsAdditive.Empty(N);
    _pData->CachedOrientationsAdditive.Add(N);
    _pData->CachedPositionsAdditive.Empty(N);
    _pData->CachedPositionsAdditive.Add(N);
    for (MeshAnimChannel& Channel : Blends)
        Channel.CachedFrame = 0.f;      // the next evaluation starts its tweens anew
    _pData->m_aiTimersWhenSmoothOperationActiveForThisBone.RemoveWithoutRealloc(
        0, _pData->m_aiTimersWhenSmoothOperationActiveForThisBone.Num());
    return 1;
}

void USkeletalMeshInstance::vCreateNewDynamicMeshBone(FName _fBoneName)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    for (const FMeshBone& Bone : Mesh->RefSkeleton)
        if (Bone.Name == _fBoneName)
            return;

    FSkeletalMeshTransientData* Slot = nullptr;
    if (FSkeletalMeshTransientPool* const Pool = ms_pDataPool)
    {
        Slot = Pool->pFindAssociatedData(this);
        if (Slot)
        {
            // Renewed as if claimed now, its pose emptied for the new bone count.
            Pool->m_iLastUseInFrameCounter++;
            Slot->m_pOwner = this;
            Slot->m_iWasUpdated = FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
            Slot->m_iLastUseInFrame = (INT)Pool->m_iLastUseInFrameCounter;
            Slot->EmptyArrays(0);
            for (INT i = 0; i < skm_ESmoothTimerType_MAX; i++)
                Slot->m_afSmoothDurations[i] = Slot->m_afSmoothTimers[i] = 0.f;
        }
        else
            Slot = Pool->pAllocateSlot(this);
        bAllocateCachedDataWhenNecessary(Slot);
    }

    FMeshBone Bone;
    Bone.Name = _fBoneName;
    Bone.Flags = 1;
    Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
    Bone.BonePos.Position = FVector(0.f, 0.f, 0.f);
    Bone.BonePos.Length = Bone.BonePos.XSize = Bone.BonePos.YSize = Bone.BonePos.ZSize = 0.f;
    Bone.ParentIndex = Mesh->RefSkeleton.Num();
    Bone.NumChildren = 0;
    Bone.Depth = 0;
    Mesh->RefSkeleton.AddItem(Bone);

    if (Slot)
    {
        Slot->CachedOrientations.AddItem(FQuat(0.f, 0.f, 0.f, 1.f));
        Slot->CachedPositions.AddItem(FVector(0.f, 0.f, 0.f));
        Slot->CachedScale.AddItem(FVector(1.f, 1.f, 1.f));
        Slot->CachedOrientationsAdditive.AddItem(FQuat(0.f, 0.f, 0.f, 1.f));
        Slot->CachedPositionsAdditive.AddItem(FVector(0.f, 0.f, 0.f));
    }
}

void USkeletalMeshInstance::vCreateRootMotionInfos()
{
    if (m_pstRootMotionInfos)
        return;
    m_pstRootMotionInfos = new skm_SRootMotionInfos();
    vCreateNewDynamicMeshBone(skm_GetRootMotionBoneName());
    m_pstRootMotionInfos->m_ActualRootInfosValid = 0;
}

void USkeletalMeshInstance::Serialize(FArchive& Ar)
{
    ULodMeshInstance::Serialize(Ar);
    // The play state lives with the actor in memory, never in a package.
    if (Ar.ArIsPersistent)
        return;
    Ar << Blends << Scalers << Directors << CurrentLODLevel << DebugPivots << DebugParents;
}

void USkeletalMeshInstance::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "SkeletalMeshInstance");
    ULodMeshInstance::CountMem(Count);
    Count.Add(sizeof(USkeletalMeshInstance) - sizeof(ULodMeshInstance));
    auto Array = [&Count](const auto& A) { A.CountMemExternal(Count, (INT)sizeof(A(0))); };
    Array(Blends);
    Array(AnimLinkups);
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
        Array(Linkup.m_aiCachedMeshRefSkeletonToMeshAnimRefBone);
    Array(Scalers);
    Array(Directors);
    Array(WorldSpacers);
    Array(m_WorldParentSpacers);
    Array(m_aiSynchronizationChannels);
    Array(DebugPivots);
    Array(DebugParents);
    Array(DebugInfluences);
    Array(m_aIKChainInfos);
    Array(m_aIKBonesUpdateInfos);
    Array(KProcBones);
    Array(NoRefPose);
    if (m_pstRootMotionInfos)
        Count.Add(sizeof(skm_SRootMotionInfos));
    if (m_poLipSyncController)
        m_poLipSyncController->CountMem(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    What the rest of the engine asks of an actor's skeletal mesh.
-----------------------------------------------------------------------------*/

USkeletalMeshInstance* SkeletalMeshInstanceOf(AActor* Actor)
{
    if (!Actor || !Actor->Mesh || !Actor->Mesh->GetUSkeletalMesh())
        return nullptr;
    UMeshInstance* const Instance = Actor->Mesh->MeshGetInstance(Actor);
    return Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
}
