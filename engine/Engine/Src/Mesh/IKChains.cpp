/*=============================================================================
    IKChains.cpp: two-bone chains that pull an end bone (a hand) onto a
    bone of another skeletal instance (a weapon's grip) once the rest of
    the pose is built.

    Each evaluation moves the end effector toward the target by the gap
    divided by the remaining time, places the middle joint with a few
    refinement passes (optionally kept inside a box carried by the other
    instance), and rebuilds the rotations of the moved bones so that each
    keeps its twist about its own direction. Only the chain bones' pose
    entries change; pose assembly re-chains their descendants.
=============================================================================*/
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "BoneFrames.h"

using namespace BoneFrames;

namespace
{
    // Solves the chains in the owner's mesh space, writing straight into the bases of its pool
    // slot. During an evaluation vGetFrame_UpdateIKChains goes through the active chains, reads
    // the target bone of the attached instance in world space, converts it and hands it to the
    // chain, whose vUpdate moves the joints. Setup goes by chain name through FindIKChain, and an
    // unknown name changes nothing. A chain is created inactive, attached to another instance,
    // optionally given a box, which needs the attachment first, then supplied with offset and time
    // and switched on.
    const FVector ZeroVector(0.f, 0.f, 0.f);

    FCoords RotateAxesBy(const FMatrix& W, const FCoords& C)
    {
        // The origin takes the matrix's translation, the axes do not. The axes are not brought
        // back to unit length here.
        return FCoords(W.TransformFVector(C.Origin), W.TransformNormal(C.XAxis), W.TransformNormal(C.YAxis),
                       W.TransformNormal(C.ZAxis));
    }

    USkeletalMeshInstance* SkeletalInstanceOf(USkeletalMeshInstance* Other, INT Bone)
    {
        // An attachment whose bone was not found carries index -1 and is treated as no attachment
        // at all.
        return Other && Bone >= 0 ? Other : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    The chain.
-----------------------------------------------------------------------------*/

void skm_IKBonesChain::vCreate(FName Chain, USkeletalMeshInstance* Owner, FName EndEffector, FName StopBone)
{
    m_iChainName = Chain;
    // Set to invalid first, so every early return below leaves a chain that vUpdate skips.
    m_eType = skm_EInverseKinematicType_Invalid;
    m_pPersistantSkeletalMeshInstance = Owner;
    USkeletalMesh* const Mesh = Owner ? Owner->GetSkeletalMesh() : nullptr;
    if (!Mesh)
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    INT End = INDEX_NONE, Stop = INDEX_NONE;
    for (INT b = 0; b < Skeleton.Num(); b++)
    {
        // The same name for both ends sets End alone, and the chain is then refused for want of a
        // stop bone.
        if (Skeleton(b).Name == EndEffector)
            End = b;
        else if (Skeleton(b).Name == StopBone)
            Stop = b;
    }
    if (End == INDEX_NONE || Stop == INDEX_NONE)
        return;
    // The middle joint is never named: it is the end bone's parent, and its own parent must be the
    // stop bone. End 7 under 6 under 5 gives the indexes 7, 6, 5. Testing Middle against Stop also
    // rejects an end bone hanging directly on a root that is its own parent.
    const INT Middle = Skeleton(End).ParentIndex;
    if (Middle < 0 || Middle >= Skeleton.Num() || Middle == Stop || Skeleton(Middle).ParentIndex != Stop)
        return;
    m_aiBonesIndexes[0] = End;
    m_aiBonesIndexes[1] = Middle;
    m_aiBonesIndexes[2] = Stop;
    m_iNbBones = 3;
    m_eType = skm_EInverseKinematicType_2Bones;
    // A bone's reference position is relative to its parent, so its length is the length of the
    // limb: (3, 4, 0) gives 5. The stop bone's own distance is not needed by the solver, hence the
    // -1.
    m_afDistanceToParent[0] = Skeleton(End).BonePos.Position.Size();
    m_afDistanceToParent[1] = Skeleton(Middle).BonePos.Position.Size();
    m_afDistanceToParent[2] = -1.f;
}

void skm_IKBonesChain::vComputeConstraint(FVector& Candidate)
{
    const skm_SConstraintBoxIK_Infos* const Box = m_pstConstraintBoxIKInfos;
    if (!Box)
        return;
    const INT Flag = Box->m_iConstraintBoxIKFlag;
    auto Limit = [&](INT Bit, const FVector& Axis, FLOAT Upper, FLOAT Lower)
    {
        if (!(Flag & Bit))
            return;
        // The distance is signed and measured from the box origin along one axis. With Upper at 10
        // and a unit axis, a candidate at 12 slides back by 2 along that axis, and its position on
        // perpendicular axes is unchanged.
        const FLOAT d = (Candidate - m_ConstraintBox_Origin) | Axis;
        if (d > Upper)
            Candidate -= Axis * (d - Upper);
        if (d < Lower)
            Candidate -= Axis * (d - Lower);
    };
    Limit(4, m_ConstraintBox_RefXAxis, Box->m_afIntervalX[0], Box->m_afIntervalX[1]);
    Limit(8, m_ConstraintBox_RefYAxis, Box->m_afIntervalY[1], Box->m_afIntervalY[0]);
    Limit(16, m_ConstraintBox_RefZAxis, Box->m_afIntervalZ[0], Box->m_afIntervalZ[1]);
}

void skm_IKBonesChain::vUpdate(FLOAT TimeStep)
{
    USkeletalMeshInstance* const Owner = m_pPersistantSkeletalMeshInstance;
    // The remaining time must be above zero here, which is why an immediate move is requested with
    // a tiny positive value rather than 0.
    if (!m_bIsActive || m_eType != skm_EInverseKinematicType_2Bones || TimeStep <= 0.f
        || m_fRemainingTimeToReachPosition <= 0.f || !Owner || !USkeletalMeshInstance::ms_pDataPool)
        return;
    FSkeletalMeshTransientData* const Slot = USkeletalMeshInstance::ms_pDataPool->pRequestAssociatedData(Owner);
    TArray<FCoords>& Bases = Slot->SpaceBases;
    for (INT i = 0; i < 3; i++)
        if (m_aiBonesIndexes[i] < 0 || m_aiBonesIndexes[i] >= Bases.Num())
            return;
    // These are references into the pose, so assigning to them moves the bones directly, and Bases
    // must not be resized while they are in use. The stop bone's origin stays fixed; only its axes
    // turn.
    FCoords& E = Bases(m_aiBonesIndexes[0]);
    FCoords& M = Bases(m_aiBonesIndexes[1]);
    FCoords& B = Bases(m_aiBonesIndexes[2]);

    FVector Move;
    const FVector Gap = m_EndEffectorWishedPosition - E.Origin;
    // Covers the share of the gap that this step has of the remaining time: gap 10, remaining 0.5
    // and step 0.1 move it by 2 and leave 0.4. At 0.01 or less the whole gap is taken at once,
    // which avoids dividing by a very small time.
    if (m_fRemainingTimeToReachPosition > 0.01f)
    {
        const FLOAT Size = Gap.Size();
        Move = Size < 1e-8f ? ZeroVector : Unit(Gap) * (Size / m_fRemainingTimeToReachPosition * TimeStep);
        m_fRemainingTimeToReachPosition -= TimeStep;
    }
    else
        Move = Gap;

    // Each moved bone keeps its axes relative to a frame made of its
    // direction and the side axis closest to perpendicular to it.
    FVector Ref[3];
    FKeptAxes Kept[3];
    // Has to run before any origin moves, since it records the animated twist. The indexes run
    // from the end bone to the stop bone, so the child of entry k is k - 1. Entry 0 is left out
    // because the end bone takes its axes from the target.
    for (INT k = 1; k < 3; k++)
    {
        const FCoords& Bone = Bases(m_aiBonesIndexes[k]);
        const FCoords& Child = Bases(m_aiBonesIndexes[k - 1]);
        const FVector Dir = Unit(Child.Origin - Bone.Origin);
        const FVector C2 = Column(Bone, 1), C3 = Column(Bone, 2);
        // The side axis less aligned with Dir is used, because a nearly parallel one would make
        // the cross product vanish. Dot products of 0.9 and 0.1 select the second.
        Ref[k] = Abs(Dir | C2) <= Abs(Dir | C3) ? C2 : C3;
        Kept[k] = FKeptAxes::Of(Bone, Dir, Ref[k], Dir ^ Ref[k]);
    }

    const FVector T = E.Origin + Move;
    const FLOAT L0 = m_afDistanceToParent[0], L1 = m_afDistanceToParent[1];
    const INT BoxFlag = m_pstConstraintBoxIKInfos ? m_pstConstraintBoxIKInfos->m_iConstraintBoxIKFlag : 0;
    FLOAT PrevError = 1e7f;
    UBOOL bReachable = 1;
    // A pass puts the joint at distance L0 from the target, then pulls it to distance L1 from the
    // stop bone, and measures how far the first distance is now off. With both lengths 10, the
    // stop bone at 0, the joint at 10 and the target at 30 on one line, the joint returns to 10
    // with error 10 twice, so the target is out of reach.
    for (INT Pass = 0; Pass < 5; Pass++)
    {
        FVector Mc = T + Unit(M.Origin - T) * L0;
        if (BoxFlag & 1)
            vComputeConstraint(Mc);
        Mc = B.Origin + Unit(Mc - B.Origin) * L1;
        // This clamp comes after the length step, so the box wins over L1 when bit 2 is set. With
        // bit 1 alone the joint is clamped earlier and its distance to the stop bone is restored
        // afterwards.
        if (BoxFlag & 2)
            vComputeConstraint(Mc);
        M.Origin = Mc;
        const FLOAT Error = Abs((Mc - T).Size() - L0);
        if (Error < 1.f)
            break;
        // An error that no longer shrinks means further passes will not help.
        if (Error >= PrevError)
        {
            bReachable = 0;
            break;
        }
        PrevError = Error;
    }
    // Out of reach, the end bone stops at its own length from the joint, pointing at the target:
    // in the example above, at 20. Otherwise it lands exactly on T, which can leave its distance
    // to the joint slightly different from L0.
    E.Origin = bReachable ? T : M.Origin + Unit(T - M.Origin) * L0;

    // The target's axes are taken over whole, not blended by time. Z is recomputed from X and Y,
    // so the wished Z axis is not read.
    if (m_bInterpolateEndEffectorAxes == 1 && m_fRemainingTimeToReachPosition > 0.f)
    {
        E.XAxis = Unit(m_EndEffectorWishedXAxis);
        E.YAxis = Unit(m_EndEffectorWishedYAxis);
        E.ZAxis = Unit(E.XAxis ^ E.YAxis);
    }

    // Runs after all origins are final, because each direction depends on the child's new place.
    // The old side axis is made perpendicular to the new direction, and the kept components are
    // laid out on that frame, which preserves the twist. For Dir along X and Ref along Y, Cross is
    // Z and RefN is Y again.
    for (INT k = 1; k < 3; k++)
    {
        FCoords& Bone = Bases(m_aiBonesIndexes[k]);
        const FCoords& Child = Bases(m_aiBonesIndexes[k - 1]);
        const FVector Dir = Unit(Child.Origin - Bone.Origin);
        const FVector Cross = Unit(Dir ^ Ref[k]);
        const FVector RefN = Unit(Cross ^ Dir);
        FVector C1, C2;
        Kept[k].Rebuild(C1, C2, Dir, RefN, Cross);
        FVector C3 = C1 ^ C2;
        C3 = C3.SizeSquared() < 1e-8f ? ZeroVector : Unit(C3);
        SetColumns(Bone, C1, C2, C3);
    }
}

/*-----------------------------------------------------------------------------
    The instance's chains.
-----------------------------------------------------------------------------*/

skm_SIKChainInfos* USkeletalMeshInstance::FindIKChain(FName Chain)
{
    // The returned pointer lies inside the array, so it must not be kept across an AddItem.
    for (skm_SIKChainInfos& Entry : m_aIKChainInfos)
        if (Entry.m_pChain && Entry.ChainName() == Chain)
            return &Entry;
    return nullptr;
}

void USkeletalMeshInstance::vCreateIKChain(FName Chain, FName StartBone, FName EndBone)
{
    FSkeletalMeshTransientData* Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    if (!Slot)
    {
        // A pose is required before a chain can be created, so a missing slot is filled by
        // evaluating once and then looked up again.
        AActor* const Actor = GetActor();
        if (!Actor)
        {
            GError->Logf("Critical : Skeletal mesh instance without linked actor");
            return;
        }
        GetFrame(Actor, 2);
        Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    }
    // A chain name can be used once per instance; a second creation under the same name is
    // ignored.
    if (!Slot || !Slot->SpaceBases.Num() || FindIKChain(Chain))
        return;
    skm_IKBonesChain* const New = new skm_IKBonesChain;
    // The start bone becomes the chain's stop bone. The entry is added even if vCreate refuses the
    // bones, but its type then stays invalid and vUpdate does nothing with it.
    New->vCreate(Chain, this, EndBone, StartBone);
    New->m_bIsActive = 0;
    skm_SIKChainInfos Entry;
    Entry.m_pChain = New;
    m_aIKChainInfos.AddItem(Entry);
}

void USkeletalMeshInstance::vToggleIKChainActivation(FName Chain, INT bOn)
{
    skm_SIKChainInfos* const Entry = FindIKChain(Chain);
    if (!Entry)
        return;
    skm_IKBonesChain* const Solver = Entry->m_pChain;
    // Compared as truth values, so going from 1 to 2 is no change and the table below is not
    // rebuilt.
    const UBOOL bWas = Solver->m_bIsActive != 0;
    Solver->m_bIsActive = bOn;
    if (bWas == (bOn != 0))
        return;
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    const INT NumBones = Mesh ? Mesh->RefSkeleton.Num() : 0;
    // Rebuilt from all active chains, not just this one. With a single active chain 7, 6, 5, those
    // bones get 1, a finger 8 under 7 gets 2 because a chain bone is above it, and unrelated bones
    // stay 0.
    m_aIKBonesUpdateInfos.Empty();
    m_aIKBonesUpdateInfos.AddZeroed(NumBones);
    for (INT b = 0; b < NumBones; b++)
        for (const skm_SIKChainInfos& Other : m_aIKChainInfos)
        {
            const skm_IKBonesChain* const C = Other.m_pChain;
            if (!C || !C->m_bIsActive)
                continue;
            auto InChain = [C](INT Bone)
            {
                for (INT i = 0; i < C->m_iNbBones; i++)
                    if (C->m_aiBonesIndexes[i] == Bone)
                        return 1;
                return 0;
            };
            if (InChain(b))
            {
                m_aIKBonesUpdateInfos(b) = 1;
                continue;
            }
            // The step bound ends a malformed parent cycle.
            INT Bone = b;
            for (INT Steps = 0; Steps <= NumBones; Steps++)
            {
                const INT Parent = Mesh->RefSkeleton(Bone).ParentIndex;
                if (Parent == Bone || Parent < 0 || Parent >= NumBones)
                    break;
                Bone = Parent;
                if (InChain(Bone))
                {
                    m_aIKBonesUpdateInfos(b) = 2;
                    break;
                }
            }
        }
}

USkeletalMeshInstance* USkeletalMeshInstance::pGetIKOtherMeshToSnapOnto(FName Chain)
{
    skm_SIKChainInfos* const Entry = FindIKChain(Chain);
    return Entry ? Entry->m_pOtherMesh : nullptr;
}

UBOOL USkeletalMeshInstance::bAttachIKChainToOtherMesh(FName Chain, USkeletalMeshInstance* Other, FName OtherBone,
                                                       FName DirectionBone, INT DirectionFlag)
{
    skm_SIKChainInfos* const Entry = FindIKChain(Chain);
    if (!Entry)
        return 0;
    Entry->m_pOtherMesh = Other;
    // A null instance detaches the chain and counts as success. The old bone indexes stay but are
    // not used without an instance.
    if (!Other)
        return 1;
    Entry->m_iOtherMeshBoneIndex = Other->MatchRefBone(OtherBone);
    if (DirectionBone != NAME_None)
    {
        Entry->m_iDirectionBoneIndex = Other->MatchRefBone(DirectionBone);
        Entry->m_iDirectionFlag = DirectionFlag;
    }
    else
    {
        // Cleared so that an offset direction from an earlier attachment does not carry over.
        Entry->m_iDirectionBoneIndex = INDEX_NONE;
        Entry->m_iDirectionFlag = 0;
    }
    return 1;
}

void USkeletalMeshInstance::vSetConstraintIKInfos(FName Chain, FName Bone, FLOAT MinX, FLOAT MaxX, FLOAT MinY,
                                                  FLOAT MaxY, FLOAT MinZ, FLOAT MaxZ)
{
    skm_SIKChainInfos* const Entry = FindIKChain(Chain);
    if (!Entry)
        return;
    skm_SConstraintBoxIK_Infos& Box = Entry->m_stConstraintBoxIKInfos;
    // Setting a box always switches it off first; vToggleSetConstraintIKInfos has to be called
    // afterwards to enable it. The bone is looked up in the attached instance, so without an
    // attachment the index is -1 and evaluation ignores the box.
    Box.m_iConstraintBoxIKFlag = 0;
    if (Bone == NAME_None)
        return;
    Entry->m_iConstraintBoxBoneIndex = Entry->m_pOtherMesh ? Entry->m_pOtherMesh->MatchRefBone(Bone) : INDEX_NONE;
    Box.m_afIntervalX[0] = MinX;
    Box.m_afIntervalX[1] = MaxX;
    Box.m_afIntervalY[0] = MinY;
    Box.m_afIntervalY[1] = MaxY;
    Box.m_afIntervalZ[0] = MinZ;
    Box.m_afIntervalZ[1] = MaxZ;
}

void USkeletalMeshInstance::vToggleSetConstraintIKInfos(FName Chain, INT Flags)
{
    // Bits 1 and 2 choose whether the box acts before or after the joint's length step, and bits
    // 4, 8 and 16 choose the X, Y and Z axes. Flags of 5 limit X before that step; axis bits
    // without 1 or 2 have no effect.
    if (skm_SIKChainInfos* const Entry = FindIKChain(Chain))
        Entry->m_stConstraintBoxIKInfos.m_iConstraintBoxIKFlag = Flags;
}

void USkeletalMeshInstance::vUpdateInfosForLinkedIKChain(FName Chain, FLOAT Offset, FLOAT Time)
{
    skm_SIKChainInfos* const Entry = FindIKChain(Chain);
    if (!Entry)
        return;
    if (!Entry->m_pOtherMesh)
    {
        Entry->m_pChain->m_bIsActive = 0;
        return;
    }
    Entry->m_fDirectionOffset = Offset;
    Entry->m_fTimeToReach = Time;
}

void USkeletalMeshInstance::vGetFrame_UpdateIKChains(FSkeletalMeshTransientData* Slot, DWORD TaskFlag)
{
    // Bone coordinates of the other instance come in world space, while the pose being changed is
    // in this mesh's space.
    const FMatrix W = MeshToWorld().Inverse();
    for (INT i = 0; i < m_aIKChainInfos.Num(); i++)
    {
        skm_SIKChainInfos& Entry = m_aIKChainInfos(i);
        skm_IKBonesChain* const Chain = Entry.m_pChain;
        if (!Chain || !Chain->m_bIsActive)
            continue;
        USkeletalMeshInstance* const Other = SkeletalInstanceOf(Entry.m_pOtherMesh, Entry.m_iOtherMeshBoneIndex);
        // Cleared at every evaluation, so a box that was switched off or lost its instance does
        // not act through old values.
        Chain->m_pstConstraintBoxIKInfos = nullptr;
        Chain->m_ConstraintBox_Origin = Chain->m_ConstraintBox_RefXAxis = Chain->m_ConstraintBox_RefYAxis =
            Chain->m_ConstraintBox_RefZAxis = ZeroVector;
        if (Other && Other != this)
        {
            AActor* const OtherActor = Other->GetActor();
            AActor* const OurActor = GetActor();
            // The other instance must be posed for the same tick before its bone is read. Its
            // attachment location is set before GetFrame, so the bones are read with the actor
            // already in place.
            if (Other->LastGTicks != LastGTicks && OtherActor)
            {
                if (USkeletalMesh* const OurMesh = GetSkeletalMesh(); OurMesh && OurActor)
                    OurMesh->SetAttachmentLocation(OurActor, OtherActor);
                Other->GetFrame(OtherActor, TaskFlag);
            }
            FCoords Target = Other->GetBoneCoords((DWORD)Entry.m_iOtherMeshBoneIndex, 0);
            if (Entry.m_iDirectionBoneIndex != INDEX_NONE)
            {
                const FCoords D = Other->GetBoneCoords((DWORD)Entry.m_iDirectionBoneIndex, 0);
                // Bit 8 offsets along world up and overrides the other bits. Otherwise the axes of
                // the direction bone add up: flags 3 with offset 2 move the target by 2 along X
                // and 2 along Y. This happens in world space, before the conversion below.
                if (Entry.m_iDirectionFlag & 8)
                    Target.Origin += FVector(0.f, 0.f, 1.f) * Entry.m_fDirectionOffset;
                else
                {
                    if (Entry.m_iDirectionFlag & 1)
                        Target.Origin += D.XAxis * Entry.m_fDirectionOffset;
                    if (Entry.m_iDirectionFlag & 2)
                        Target.Origin += D.YAxis * Entry.m_fDirectionOffset;
                    if (Entry.m_iDirectionFlag & 4)
                        Target.Origin += D.ZAxis * Entry.m_fDirectionOffset;
                }
            }
            const FCoords Local = RotateAxesBy(W, Target);
            Chain->m_EndEffectorWishedPosition = Local.Origin;
            Chain->m_EndEffectorWishedXAxis = Local.XAxis;
            Chain->m_EndEffectorWishedYAxis = Local.YAxis;
            Chain->m_EndEffectorWishedZAxis = Local.ZAxis;
            // The time is reloaded at every evaluation while a target is attached, so the
            // countdown in vUpdate does not carry over. Progress depends on the Time passed to
            // vUpdateInfosForLinkedIKChain.
            Chain->m_fTimeToReachPosition = Chain->m_fRemainingTimeToReachPosition = Entry.m_fTimeToReach;
            // A time of zero or less means at once: 0.001 passes vUpdate's test for a positive
            // time and is small enough to take the whole gap.
            if (Entry.m_fTimeToReach <= 0.f)
                Chain->m_fRemainingTimeToReachPosition = 0.001f;
            Chain->m_fTimeToReachOrientation = Chain->m_fRemainingTimeToReachOrientation = Entry.m_fTimeToReach;
            Chain->m_bInterpolateEndEffectorAxes = 1;

            if (Entry.m_stConstraintBoxIKInfos.m_iConstraintBoxIKFlag && Entry.m_iConstraintBoxBoneIndex >= 0)
            {
                const FCoords Box = RotateAxesBy(W, Other->GetBoneCoords((DWORD)Entry.m_iConstraintBoxBoneIndex, 0));
                // Points into the chain's array entry. It is set again at each evaluation, so an
                // array that has grown in between leaves no stale pointer in use.
                Chain->m_pstConstraintBoxIKInfos = &Entry.m_stConstraintBoxIKInfos;
                Chain->m_ConstraintBox_Origin = Box.Origin;
                Chain->m_ConstraintBox_RefXAxis = Box.XAxis;
                Chain->m_ConstraintBox_RefYAxis = Box.YAxis;
                Chain->m_ConstraintBox_RefZAxis = Box.ZAxis;
            }
        }
        // Also runs without a usable target; the chain then goes on toward its last wished
        // position while it has time left.
        Chain->vUpdate(m_fDeltaTimeForUpdate);
    }
    (void)Slot;
}
