/*=============================================================================
    SkeletalSnapshot.cpp: animation snapshots for checkpoints, and what the
    save code asks of mesh actors' play state.

    Saving a checkpoint gives each pawn with a skeletal instance a snapshot
    of its root-motion record (the other pawns none); the snapshots go into
    the checkpoint package with their pawns, and after a load each one is
    put back into its pawn's instance and destroyed.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalSnapshot.h"

IMPLEMENT_CLASS(UInfoOfAnim)

namespace
{
    // The mode is stored as one byte: the four modes are all it may hold.
    const BYTE MaxRootMotionMode = skm_ERootMotionMode_DummyRoot;

    void SerializeRecord(FArchive& Ar, skm_SRootMotionInfos& R)
    {
        Ar << R.m_RootLocation << R.m_RootRotation << R.m_iBoneIndexForRoot;
        Ar << R.m_LastRootLocation << R.m_LastRootRotation;
        Ar << R.m_LockedLocalTrafo << R.m_bRootTrafoStale << R.m_bRelockRoot;
        Ar << R.m_LockedTrafo << R.m_LockedTrafoOrthoRotation;
        Ar << R.m_NewRootRaw << R.m_NewRootTrafo;
        Ar << R.m_ActualRootInfosValid << R.m_ActualRootBeforeRMTransformation;
    }

    template<class F> void ForEachPawn(ULevel* Level, F Body)
    {
        for (INT i = 0; Level && i < Level->Actors.Num(); i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)))
                Body(Pawn);
    }

    USkeletalMeshInstance* SkeletalInstanceNow(AActor* Actor)
    {
        return Actor->MeshInstance ? Actor->MeshInstance->GetUSkeletalMeshInstance() : nullptr;
    }
}

void UInfoOfAnim::Serialize(FArchive& Ar)
{
    Ar << bIsRootMotionInfosStructAllocated;
    if (!bIsRootMotionInfosStructAllocated)
        return;
    BYTE Mode = (BYTE)RootMotionInfos.m_eRootMotionMode;
    Ar << Mode;
    if (Ar.IsLoading() && Mode > MaxRootMotionMode)
    {
        // Not a record this engine wrote: nothing of it may reach an instance.
        bIsRootMotionInfosStructAllocated = 0;
        Ar.SetError();
        return;
    }
    RootMotionInfos.m_eRootMotionMode = (skm_ERootMotionMode)Mode;
    SerializeRecord(Ar, RootMotionInfos);
}

void USkeletalMeshInstance::GetAnimInfo(UInfoOfAnim* AnimInfo)
{
    if (!m_pstRootMotionInfos)
    {
        AnimInfo->bIsRootMotionInfosStructAllocated = 0;
        return;
    }
    AnimInfo->bIsRootMotionInfosStructAllocated = 1;
    AnimInfo->RootMotionInfos = *m_pstRootMotionInfos;
}

void USkeletalMeshInstance::SetAnimInfo(UInfoOfAnim* AnimInfo)
{
    if (!AnimInfo->bIsRootMotionInfosStructAllocated)
        return;
    // The record names its root bone by index: one outside this skeleton
    // would be read past the pose's bones.
    const USkeletalMesh* const Mesh = GetSkeletalMesh();
    const INT RootBone = AnimInfo->RootMotionInfos.m_iBoneIndexForRoot;
    if (!Mesh || RootBone < 0 || RootBone >= Mesh->RefSkeleton.Num())
        return;
    if (!m_pstRootMotionInfos)
        m_pstRootMotionInfos = new skm_SRootMotionInfos();
    *m_pstRootMotionInfos = AnimInfo->RootMotionInfos;
}

/*-----------------------------------------------------------------------------
    What saves and checkpoints ask.
-----------------------------------------------------------------------------*/

UBOOL ActiveAnim(AActor* Actor, FActiveAnim& Anim)
{
    if (!Actor || Actor->DrawType != DT_Mesh || Actor->bReplicateAnimations || !Actor->Mesh)
        return 0;
    UMeshInstance* const Instance = Actor->Mesh->MeshGetInstance(Actor);
    if (!Instance)
        return 0;
    Anim.Sequence = Instance->GetActiveAnimSequence(0);
    Anim.Rate = Instance->GetActiveAnimRate(0);
    Anim.Frame = Instance->GetActiveAnimFrame(0);
    Anim.bLoop = Instance->IsAnimLooping(0);
    Anim.bTweening = Instance->IsAnimTweening(0);
    return 1;
}

void SetSimAnim(AActor* Actor, const FSimAnimBytes& SimAnim)
{
    Actor->SimAnim.AnimSequence = SimAnim.AnimSequence;
    if (SimAnim.bSequenceOnly)
        return;
    Actor->SimAnim.bAnimLoop = SimAnim.bAnimLoop ? 1 : 0;
    Actor->SimAnim.AnimRate = SimAnim.AnimRate;
    Actor->SimAnim.AnimFrame = SimAnim.AnimFrame;
    Actor->SimAnim.TweenRate = SimAnim.TweenRate;
}

void CaptureCheckpointAnims(ULevel* Level)
{
    // Pawns in root-motion physics are captured as the others: the reload
    // may not continue their move exactly, which the game accepts.
    ForEachPawn(Level, [Level](APawn* Pawn) {
        Pawn->AnimInfo = nullptr;
        USkeletalMeshInstance* const Instance = SkeletalInstanceNow(Pawn);
        if (!Instance)
            return;
        Pawn->AnimInfo = ConstructObject<UInfoOfAnim>(UInfoOfAnim::StaticClass(), Level);
        if (Pawn->AnimInfo)
            Pawn->AnimInfo->Get(Instance);
    });
}

void DropCheckpointAnims(ULevel* Level)
{
    ForEachPawn(Level, [](APawn* Pawn) {
        delete Pawn->AnimInfo;
        Pawn->AnimInfo = nullptr;
    });
}

void RestoreCheckpointAnims(ULevel* Level)
{
    ForEachPawn(Level, [](APawn* Pawn) {
        if (!Pawn->AnimInfo)
            return;
        if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(Pawn))
            Pawn->AnimInfo->Set(Instance);
        delete Pawn->AnimInfo;
        Pawn->AnimInfo = nullptr;
    });
}
