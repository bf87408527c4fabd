/*=============================================================================
    ExternalBones.cpp: a run of bones that follows positions kept outside
    the animation system (a whip or a rope simulation), and the mesh's
    inverse reference bases.

    The animated pose is evaluated first; the controlled bones are then
    moved onto the outside positions and their rotations rebuilt so that
    each points at the next one, keeping the twist the animation gave it
    and never flipping half a turn from one bone to the next.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalMath.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "BoneFrames.h"

using namespace BoneFrames;

void USkeletalMeshInstance::vSetExternalBonesControllers(INT Count, const FName* BoneNames, FVector** Positions,
                                                         INT bWorldCoordinates)
{
    delete[] m_aExternalBonesPositions;
    delete[] m_aiExternalBonesPositionIndexes;
    m_aExternalBonesPositions = nullptr;
    m_aiExternalBonesPositionIndexes = nullptr;
    m_iNbExternalBonesPositions = 0;
    m_bExternalControlPositionsInWorldCoordinates = bWorldCoordinates;
    if (Count <= 0 || !BoneNames || !Positions)
        return;
    // A bone the mesh lacks would be moved through index -1: the whole
    // installation is refused instead.
    for (INT i = 0; i < Count; i++)
        if (MatchRefBone(BoneNames[i]) == INDEX_NONE || !Positions[i])
            return;
    m_aExternalBonesPositions = new FVector*[Count];
    m_aiExternalBonesPositionIndexes = new INT[Count];
    for (INT i = 0; i < Count; i++)
    {
        m_aiExternalBonesPositionIndexes[i] = MatchRefBone(BoneNames[i]);
        m_aExternalBonesPositions[i] = Positions[i];
    }
    m_iNbExternalBonesPositions = Count;
}

INT USkeletalMeshInstance::bBoneIsUnderExternalControl(INT Bone) const
{
    if (!m_bExternalControlIsOn)
        return 0;
    for (INT i = 0; i < m_iNbExternalBonesPositions; i++)
        if (m_aiExternalBonesPositionIndexes[i] == Bone)
            return 1;
    return 0;
}

void USkeletalMeshInstance::vUpdateExternalControllers(FSkeletalMeshTransientData* Slot, FLOAT)
{
    const INT n = m_iNbExternalBonesPositions;
    if (!m_bExternalControlIsOn || !Slot || n <= 0)
        return;
    TArray<FCoords>& Bases = Slot->SpaceBases;
    const INT* const Bone = m_aiExternalBonesPositionIndexes;
    // Every controlled bone, its parent and its child must be in the pose.
    for (INT b = 0; b < n; b++)
        if (Bone[b] < 0 || Bone[b] >= Bases.Num() || (b < n - 1 && Bone[b] + 1 >= Bases.Num()) || (b > 0 && Bone[b] < 1))
            return;

    auto Origin = [&](INT k) -> const FVector& { return Bases(k).Origin; };
    TArray<FVector> Ref;
    TArray<FKeptAxes> Kept;
    Ref.AddZeroed(n);
    Kept.AddZeroed(n);
    for (INT b = 0; b < n - 1; b++)
    {
        const INT k = Bone[b];
        const FCoords& Base = Bases(k);
        FVector OldX = Unit(Origin(k + 1) - Origin(k));
        const FVector C2 = Column(Base, 1), C3 = Column(Base, 2);
        FVector R = Abs(OldX | C2) < 0.75f || Abs(OldX | C2) <= Abs(OldX | C3) ? C2 : C3;
        if (b > 0)
        {
            const FVector P = Unit(Origin(k) - Origin(k - 1));
            const FLOAT d = P | OldX;
            const FVector Pp = Unit(P - OldX * d);
            if (d < 0.99f)
                R = Pp * (R | Pp) + OldX * (R | OldX);
        }
        FVector Cross = Unit(OldX ^ R);
        OldX = Unit(OldX);
        R = Unit(R);
        Ref(b) = R;
        Kept(b) = FKeptAxes::Of(Base, OldX, R, Cross);
    }

    UBOOL bSmoothing = 0;
    for (INT k = 0; k < skm_ESmoothTimerType_MAX; k++)
        bSmoothing |= Slot->m_afSmoothTimers[k] > 0.f;
    if (!bSmoothing)
    {
        const FMatrix ToMesh = MeshToWorld().Inverse();
        AActor* const Actor = GetActor();
        for (INT b = 0; b < n; b++)
        {
            FVector P = *m_aExternalBonesPositions[b];
            if (!m_bExternalControlPositionsInWorldCoordinates && Actor)
                P = Actor->LocalToWorld().TransformFVector(P);
            Bases(Bone[b]).Origin = ToMesh.TransformFVector(P);
        }
    }

    for (INT b = 0; b < n - 1; b++)
    {
        const INT k = Bone[b];
        const FVector NewX = Unit(Origin(k + 1) - Origin(k));
        FVector NewZ = Unit(NewX ^ Ref(b));
        FVector NewY = Unit(NewZ ^ NewX);
        if (b > 0)
        {
            const FVector P = Unit(Origin(k) - Origin(k - 1));
            const FLOAT d = P | NewX;
            const FVector Pp = Unit(P - NewX * d);
            if (d < 0.99f)
            {
                NewY = Unit(Pp * (Ref(b) | Pp) + NewX * (Ref(b) | NewX));
                // The side axis of the bone before: the chain must not twist half a turn.
                if ((NewY | Column(Bases(k - 1), 1)) < 0.f)
                    NewY = -NewY;
                NewZ = Unit(NewX ^ NewY);
                NewY = Unit(NewZ ^ NewX);
            }
        }
        FVector C1, C2;
        Kept(b).Rebuild(C1, C2, NewX, NewY, NewZ);
        SetColumns(Bases(k), C1, C2, Unit(C1 ^ C2));
    }
}

INT USkeletalMeshInstance::bMeshRefBasesAlreadyAllocated(FSkeletalMeshTransientData* Slot, INT bForceAllocation)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return 1;
    TArray<FCoords>& Inverse = Mesh->RefBasesInverse;
    if (bForceAllocation)
        Inverse.Empty();
    if (Inverse.Num())
    {
        if (Slot && Inverse.Num() == Slot->SpaceBases.Num())
            return 1;
        Inverse.Empty();
    }
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    TArray<FCoords> Bases;
    Bases.AddZeroed(Skeleton.Num());
    for (INT i = 0; i < Skeleton.Num(); i++)
    {
        FCoords Base;
        FQuatToFCoordsFast(Skeleton(i).BonePos.Orientation, Skeleton(i).BonePos.Position, Base);
        const INT Parent = Skeleton(i).ParentIndex;
        // Bones come after their parents; a parent index that is not earlier stays unchained.
        if (i >= 1 && Parent >= 0 && Parent < i)
            Base = Base.ApplyPivot(Bases(Parent));
        Bases(i) = Base;
        Inverse.AddItem(Base.PivotInverse());
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    What the actor's natives reach.
-----------------------------------------------------------------------------*/

void FMeshInstanceOpsOf::vSetExternalBonesControllers(INT Count, const FName* Bones, FVector** Positions, UBOOL bWorld)
{
    if (USkeletalMeshInstance* const Skel = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr)
        Skel->vSetExternalBonesControllers(Count, Bones, Positions, bWorld);
}

void FMeshInstanceOpsOf::SetExternalControl(UBOOL bOn)
{
    if (USkeletalMeshInstance* const Skel = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr)
        Skel->m_bExternalControlIsOn = bOn;
}
