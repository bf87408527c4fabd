/*=============================================================================
    PoseAssembly.cpp: a skeletal instance's pose, the one source of bone
    positions. Samples of all channels are blended into local transforms,
    additive layers and timed smoothing are applied, the reference pose
    fills what nothing drives, scalers and directors act, and the bones are
    chained into mesh space with the controllers that work there.

    The pose is kept in the instance's slot of the pose pool and is
    recomputed at most once per game tick and channel-0 frame.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "AnimSetClasses.h"
#include "SkeletalMath.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "UnEngine.h"
#include "UnGame.h"
#include "ActorServices.h"

namespace
{
    const FQuat IdentityQuat(0.f, 0.f, 0.f, 1.f);
    const FVector ZeroVector(0.f, 0.f, 0.f);
    const FVector UnitScale(1.f, 1.f, 1.f);

    UBOOL NameHas(FName Name, const char* Part)
    {
        return appStrstr(*Name, Part) != nullptr;
    }

    void ScaleAxes(FCoords& C, const FVector& Scale)
    {
        C.XAxis *= Scale.X;
        C.YAxis *= Scale.Y;
        C.ZAxis *= Scale.Z;
    }

    // Works on a copy and keeps the origin; giving the axes unit length takes out scale.
    FCoords NormalisedAxes(FCoords C)
    {
        C.XAxis = C.XAxis.SafeNormal();
        C.YAxis = C.YAxis.SafeNormal();
        C.ZAxis = C.ZAxis.SafeNormal();
        return C;
    }
}

FLOAT USkeletalMeshInstance::ChannelWeight(const MeshAnimChannel& Channel) const
{
    // The channel's alpha, faded in over BlendInTime by its own frame. With alpha 0.8, BlendInTime
    // 0.2 and frame 0.05 the weight is 0.8 * 0.25 = 0.2. A negative frame gives 0 while a blend-in
    // time is set, and a channel without a sequence always does.
    if (Channel.AnimSequence == NAME_None)
        return 0.f;
    FLOAT Weight = Channel.BlendAlpha;
    if (Channel.BlendInTime > 0.f)
    {
        if (Channel.AnimFrame < 0.f)
            Weight = 0.f;
        else if (Channel.AnimFrame < Channel.BlendInTime)
            Weight *= Channel.AnimFrame / Channel.BlendInTime;
    }
    return Weight;
}

/*-----------------------------------------------------------------------------
    Smoothing.
-----------------------------------------------------------------------------*/

skm_PrecomputedHierachy* USkeletalMeshInstance::PrecomputedHierarchiesOfMesh()
{
    // One row of six lists per mesh, in the order the meshes first asked.
    const UMesh* const Mesh = GetMesh();
    const INT RowSize = skm_ESmoothTimerType_MAX;
    for (INT Row = 0; Row + RowSize <= m_aPrecomputedHierarchies.Num(); Row += RowSize)
        if (m_aPrecomputedHierarchies(Row).m_pMesh == Mesh)
            return &m_aPrecomputedHierarchies(Row);
    // Fills up an incomplete row, because the search above steps in whole rows and would miss one
    // that starts in between.
    while (m_aPrecomputedHierarchies.Num() % RowSize)
        m_aPrecomputedHierarchies.AddItem(skm_PrecomputedHierachy());
    const INT Row = m_aPrecomputedHierarchies.Num();
    for (INT k = 0; k < RowSize; k++)
        m_aPrecomputedHierarchies(m_aPrecomputedHierarchies.AddItem(skm_PrecomputedHierachy())).m_pMesh = Mesh;
    // Points into the array, which may move when another mesh adds its row, so callers use the
    // result at once and do not keep it.
    return &m_aPrecomputedHierarchies(Row);
}

void USkeletalMeshInstance::vCreatePrecomputedHierarchy(skm_ESmoothTimerType Type)
{
    if (Type < 0 || Type >= skm_ESmoothTimerType_MAX)
        return;
    skm_PrecomputedHierachy& Entry = PrecomputedHierarchiesOfMesh()[Type];
    // A list is built once per mesh and type. An empty list counts as built, so a mesh without
    // matching bones is not searched again.
    if (Entry.m_paiBones)
        return;
    Entry.m_paiBones = new TArray<INT>();
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    // Looked up for this type alone; if the skeleton has no such bone, the walk below does not
    // start and the list stays empty.
    const INT Spine = Type == skm_ESmoothTimerType_BodySpine2 ? MatchRefBone(FName("J_NPC_Spine2", FNAME_Add)) : -1;
    for (INT b = 0; b < Skeleton.Num(); b++)
    {
        const FName Name = Skeleton(b).Name;
        // The text may stand anywhere in the name and keeps the bone out of every list, the one
        // for all bones included.
        if (NameHas(Name, "P_"))
            continue;
        UBOOL bListed = 0;
        switch (Type)
        {
        case skm_ESmoothTimerType_AllBones:
            bListed = 1;
            break;
        case skm_ESmoothTimerType_BodyBones:
            bListed = !NameHas(Name, "A_NPC");
            break;
        case skm_ESmoothTimerType_FaceBones:
        case skm_ESmoothTimerType_FemaleFaceBones:
            // Both face types use the same test. Eyebrows are left out because they have a list
            // and a timer of their own.
            bListed = NameHas(Name, "A_NPC") && !NameHas(Name, "A_NPC_Eyebrows");
            break;
        case skm_ESmoothTimerType_EyeBrows:
            bListed = NameHas(Name, "A_NPC_Eyebrows");
            break;
        case skm_ESmoothTimerType_BodySpine2:
            // Walk up the parent chain; the step bound ends a malformed cycle.
            for (INT i = b, Steps = 0; Spine >= 0 && i >= 0 && i < Skeleton.Num() && Steps <= Skeleton.Num(); Steps++)
            {
                // The walk starts at the bone itself, so the spine bone is listed along with
                // everything below it.
                if (i == Spine)
                {
                    bListed = 1;
                    break;
                }
                // A root that names itself as parent would otherwise repeat until the step bound.
                if (Skeleton(i).ParentIndex == i)
                    break;
                i = Skeleton(i).ParentIndex;
            }
            break;
        default:
            break;
        }
        if (bListed)
            Entry.m_paiBones->AddItem(b);
    }
}

void USkeletalMeshInstance::vActivatePrecomputedHierarchiesBonesSmoothing(INT bOn, FLOAT Duration, skm_ESmoothTimerType Type)
{
    if (Type < 0 || Type >= skm_ESmoothTimerType_MAX)
        return;
    FSkeletalMeshTransientData* const Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    if (!Slot)
    {
        // Without a slot there are no timers to set, so the duration waits here until
        // ReplayPendingSmoothing runs after an evaluation.
        m_afPendingSmoothRequests[Type] = Duration;
        return;
    }
    // Cleared before the work, so that a request now being served is not replayed later.
    m_afPendingSmoothRequests[Type] = 0.f;
    vCreatePrecomputedHierarchy(Type);
    const TArray<INT>* const Bones = PrecomputedHierarchiesOfMesh()[Type].m_paiBones;
    if (!Bones || Bones->Num() == 0)
        return;
    // Holds one type per bone. When lists overlap, the type activated last takes the bone over,
    // and the earlier timer no longer smooths it.
    TArray<SBYTE>& Types = Slot->m_aiTimersWhenSmoothOperationActiveForThisBone;
    const INT NumBones = GetSkeletalMesh() ? GetSkeletalMesh()->RefSkeleton.Num() : 0;
    if (Types.Num() == 0)
        for (INT b = 0; b < NumBones; b++)
            Types.AddItem(-1);
    // Run-time bones may have changed the count since the list was made.
    for (const INT Bone : *Bones)
        if (Bone >= 0 && Bone < Types.Num())
            Types(Bone) = (SBYTE)Type;
    const FLOAT Value = bOn && Duration != 0.f ? Duration : 0.f;
    // Timer and duration start equal, which makes the blend factor in GetFrame start at 0, the old
    // pose. Switching off sets both to zero, and GetFrame then skips the type.
    Slot->m_afSmoothDurations[Type] = Slot->m_afSmoothTimers[Type] = Value;
}

void USkeletalMeshInstance::vActivatePrecomputedHierarchiesBonesAutoSmoothing(INT bOn, FLOAT Duration,
                                                                             skm_ESmoothTimerType Type)
{
    // Just records the settings; no timer is started here.
    m_bUseAutoSmooth = bOn;
    m_fAutoSmoothDuration = Duration;
    m_eAutoSmoothType = Type;
}

/*-----------------------------------------------------------------------------
    Chaining into mesh space.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::vGetFrame_ApplyHierarchicalChaining(FSkeletalMeshTransientData* Data, INT bFirstPass,
                                                                TArray<INT>& ChainList, TArray<skm_Bend>& Bends)
{
    const TArray<FMeshBone>& Skeleton = GetSkeletalMesh()->RefSkeleton;
    // The counter goes up at the end of a full evaluation, so the first six ignore the IK
    // information and chain all bones in the ordinary way.
    const UBOOL bIKInfo = m_iGetFrameCount > 5 && m_aIKBonesUpdateInfos.Num() > 0;
    // Without IK information the first pass has already chained everything, and a second would
    // apply the parents twice.
    if (!bFirstPass && m_aIKBonesUpdateInfos.Num() == 0)
        return;
    TArray<FCoords>& Bases = Data->SpaceBases;
    const FCoords MeshToLocal = NormalisedAxes(CachedMeshTrafo.Transpose());
    const INT NumBones = Min(Skeleton.Num(), Bases.Num());
    // Bone 0 has no parent to be chained to, so its local transform already serves as its
    // mesh-space one.
    for (INT b = 1; b < NumBones; b++)
    {
        if (bIKInfo && b < m_aIKBonesUpdateInfos.Num())
        {
            // A value of 0 chains the bone in the first pass alone. With 2 it waits for the second
            // pass, after GetFrame has updated the IK chains. With 1 neither pass chains it. Bones
            // with 1 or 2 are listed once so that their local rotations are worked out again at
            // the end.
            const INT Info = m_aIKBonesUpdateInfos(b);
            if (Info == 1)
            {
                if (bFirstPass)
                    ChainList.AddItem(b);
                continue;
            }
            if (Info == 0 && !bFirstPass)
                continue;
            if (Info == 2 && bFirstPass)
            {
                ChainList.AddItem(b);
                continue;
            }
        }
        if (bBoneIsUnderExternalControl(b))
            continue;
        const INT Parent = Skeleton(b).ParentIndex;
        // A parent at or after its child has no mesh-space frame yet.
        const UBOOL bChained = Parent != b && Parent >= 0 && Parent < b;
        if (bChained)
        {
            const MeshBoneParentDirector* Spacer = nullptr;
            for (const MeshBoneParentDirector& Entry : m_WorldParentSpacers)
                if (Entry.Active && Entry.Bone == b)
                {
                    Spacer = &Entry;
                    break;
                }
            if (Spacer)
            {
                // Position still follows the real parent, while rotation comes from the substitute
                // orientation. The origin must be computed before the next line overwrites the
                // local transform it is made from.
                const FVector Origin = Bases(Parent).Origin + Bases(b).Origin.TransformVectorBy(Bases(Parent));
                Bases(b) = Bases(b).ApplyPivot(Spacer->m_ResultingParentOrientation);
                Bases(b).Origin = Origin;
                ChainList.AddItem(b);
            }
            else
                Bases(b) = Bases(b).ApplyPivot(Bases(Parent));
        }
        for (const skm_Bend& Bend : Bends)
        {
            if (Bend.Bone != b || Bend.Channel < 0 || Bend.Channel >= Blends.Num())
                continue;
            FLOAT Weight = ChannelWeight(Blends(Bend.Channel));
            // The two factors multiply: a channel weight of 0.5 and an alpha of 0.4 turn the bone
            // 0.2 of the way to the target.
            if (Bend.Flags)
                Weight *= Bend.Alpha;
            if (Weight <= 0.f)
                continue;
            const FQuat From = FCoordsQuaternion(Bases(b)), To = FCoordsQuaternion(Bend.Coords);
            FQuat Q;
            FastSlerpNormQuat(&From, &To, Weight, &Q);
            // The rebuilt coordinates carry rotation only, so the chained position is saved and
            // put back.
            const FVector Origin = Bases(b).Origin;
            Bases(b) = FQuaternionCoords(Q);
            Bases(b).Origin = Origin;
            if (bChained)
            {
                // The bend was made in mesh space, but the cache holds rotations relative to the
                // parent. Storing the result here lets the next evaluation smooth from the bent
                // pose; a bone without a chained parent has no such rotation to store.
                FQuat Local = FCoordsQuaternion(UndoPivot(Bases(b), Bases(Parent)));
                Local.Normalize();
                Data->CachedOrientations(b) = Local;
            }
        }
        for (const MeshBoneDirector& Spacer : WorldSpacers)
        {
            if (Spacer.Bone != b)
                continue;
            if (Spacer.TurnAlpha > 0.f)
            {
                FCoords R = NormalisedAxes(GMath.UnitCoords / (Spacer.Turn * Spacer.TurnAlpha));
                // With Flags 0 the turn is combined with the bone's present axes. Otherwise it
                // replaces them, and MeshToLocal brings it from world into mesh space.
                R = Spacer.Flags == 0 ? R * Bases(b).Transpose() : MeshToLocal * R;
                R.Origin = Bases(b).Origin;
                Bases(b) = R;
                ChainList.AddItem(b);
            }
            // The offset is given in world space, so it goes through the inverse mesh transform
            // before being added to a mesh-space origin.
            if (Spacer.TransAlpha > 0.f)
                Bases(b).Origin += Spacer.TransAlpha * Spacer.Trans.TransformVectorBy(CachedMeshTrafo.Inverse());
        }
        // Prepares the substitute orientation for children of this bone. It works because chained
        // parents come before their children: the value is ready by the time the loop reaches the
        // child, and it must follow the last change to this bone's origin.
        for (MeshBoneParentDirector& Entry : m_WorldParentSpacers)
            if (Entry.Active && Entry.Bone >= 0 && Entry.Bone < Skeleton.Num() && Skeleton(Entry.Bone).ParentIndex == b)
            {
                Entry.m_ResultingParentOrientation = MeshToLocal * NormalisedAxes(GMath.UnitCoords / Entry.Turn);
                Entry.m_ResultingParentOrientation.Origin = Bases(b).Origin;
            }
    }
}

/*-----------------------------------------------------------------------------
    GetFrame.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::vCopyOwnerPose(FSkeletalMeshTransientData* Slot, USkeletalMeshInstance* Source,
                                           USkeletalMesh* SourceMesh)
{
    const TArray<FMeshBone>& Skeleton = GetSkeletalMesh()->RefSkeleton;
    // The map is rebuilt when the source mesh or the bone count has changed. Otherwise it is
    // reused, which spares comparing every pair of bone names at each evaluation.
    const UBOOL bLinked = AnimLinkups.Num() == 1 && AnimLinkups(0).Mesh == SourceMesh
        && AnimLinkups(0).m_aiCachedMeshRefSkeletonToMeshAnimRefBone.Num() == Skeleton.Num();
    if (!bLinked)
    {
        // One linkup without a set: its map names the owner's bone of each of ours.
        AnimLinkups.Empty(1);
        MeshAnimLinkup& Linkup = AnimLinkups(AnimLinkups.AddItem(MeshAnimLinkup()));
        Linkup.Mesh = SourceMesh;
        for (const FMeshBone& Bone : Skeleton)
        {
            INT Found = INDEX_NONE;
            for (INT i = 0; i < SourceMesh->RefSkeleton.Num() && Found == INDEX_NONE; i++)
                if (SourceMesh->RefSkeleton(i).Name == Bone.Name)
                    Found = i;
            Linkup.m_aiCachedMeshRefSkeletonToMeshAnimRefBone.AddItem(Found);
        }
    }
    const TArray<INT>& Map = AnimLinkups(0).m_aiCachedMeshRefSkeletonToMeshAnimRefBone;
    const FSkeletalMeshTransientData* const SourceSlot = ms_pDataPool->pFindAssociatedData(Source);
    for (INT b = 0; b < Slot->SpaceBases.Num(); b++)
    {
        const INT From = b < Map.Num() ? Map(b) : INDEX_NONE;
        // A bone that the owner lacks gets unit coordinates, which puts it at the mesh origin.
        // SpaceBases must already have its full size, since the loop runs over what is there.
        Slot->SpaceBases(b) = SourceSlot && From >= 0 && From < SourceSlot->SpaceBases.Num()
                                  ? SourceSlot->SpaceBases(From)
                                  : GMath.UnitCoords;
    }
}

void USkeletalMeshInstance::GetFrame(AActor* Actor, DWORD Flags)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    FSkeletalMeshTransientPool* const Pool = ms_pDataPool;
    if (!Mesh || !Pool || !Pool->pRequestAssociatedData(this))
        return;
    // With this value just the root transform is evaluated, and only if it is marked stale.
    const UBOOL bRootOnly = Flags == 3;
    if (bRootOnly && (!Actor || !m_pstRootMotionInfos || !m_pstRootMotionInfos->m_bRootTrafoStale))
        return;
    ValidateAnimChannel(0);

    // An actor animated by an owner that shows a skeletal mesh takes that
    // owner's pose. An owner with another kind of mesh keeps its own
    // instance: the actor animates itself.
    AActor* AnimOwner = Actor;
    USkeletalMesh* SourceMesh = Mesh;
    USkeletalMeshInstance* Source = this;
    if (Actor && Actor->bAnimByOwner && Actor->Owner && Actor->Owner->Mesh && Actor->Owner->Mesh->GetUSkeletalMesh())
    {
        AnimOwner = Actor->Owner;
        SourceMesh = AnimOwner->Mesh->GetUSkeletalMesh();
        UMeshInstance* const OwnerInstance = SourceMesh->MeshGetInstance(AnimOwner);
        Source = OwnerInstance ? OwnerInstance->GetUSkeletalMeshInstance() : nullptr;
    }
    const FLOAT SourceFrame = Source && Source->Blends.Num() ? Source->Blends(0).AnimFrame : -1.f;
    // Both must match: the frame may be moved within one tick, and a new tick may find the frame
    // unchanged.
    UBOOL bCurrent = Source && Source->LastGTicks == GTicks && Source->LastAnimFrame == SourceFrame;
    // Owners animated by each other would ask each other for ever: one in
    // the middle of its own evaluation is taken as it stands.
    if (AnimOwner != Actor && Source && !bCurrent && !Source->m_bInGetFrame)
    {
        m_bInGetFrame = 1;
        Source->GetFrame(AnimOwner, Flags);
        m_bInGetFrame = 0;
    }
    // The owner's evaluation may have taken the pool's last free slot.
    FSkeletalMeshTransientData* const Slot = Pool->pRequestAssociatedData(this);
    // Procedural bones read the last pose: before there is one, asking
    // for a bone would evaluate this very pose again.
    if (KProcBones.Num() && Slot->SpaceBases.Num() == Mesh->RefSkeleton.Num())
        vUpdateProcBonesOnActor(Actor, GDeltaTime);
    // Marked before the work is done, so a request that comes back in during the evaluation finds
    // the pose current. A root-only call leaves the marks alone, and a full evaluation can still
    // follow in the same tick.
    if (!bRootOnly)
    {
        LastAnimFrame = SourceFrame;
        LastGTicks = GTicks;
    }

    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    const INT NumBones = Skeleton.Num();
    // New or resized storage holds no pose, so it overrides a match of tick and frame. The same
    // goes for the two checks that follow.
    if (bAllocateCachedDataWhenNecessary(Slot))
        bCurrent = 0;
    if (Slot->SpaceBases.Num() != NumBones)
    {
        Slot->SpaceBases.Empty(NumBones);
        for (INT b = 0; b < NumBones; b++)
            Slot->SpaceBases.AddItem(GMath.UnitCoords);
        bCurrent = 0;
    }
    if (!bMeshRefBasesAlreadyAllocated(Slot, 0))
        bCurrent = 0;

    if (Actor)
    {
        // Multiplied axis by axis: mesh scale 2, DrawScale 0.5 and DrawScale3D (1, 1, 3) give (1,
        // 1, 3). Without an actor the transform of the last call stays in use.
        const FVector Scale = Mesh->Scale * Actor->DrawScale * Actor->DrawScale3D;
        const FScale MeshScale(Scale, 0.f, SHEER_None);
        if (bIgnoreMeshOffset)
            CachedMeshTrafo = GMath.UnitCoords * Actor->Location * Actor->Rotation * MeshScale;
        else
        {
            CachedMeshTrafo = GMath.UnitCoords * (Actor->Location + Actor->PrePivot) * Actor->Rotation * Mesh->RotOrigin
                              * MeshScale;
            CachedMeshTrafo.Origin += Mesh->Origin;
        }
    }

    if (AnimOwner != Actor && Source)
    {
        const FSkeletalMeshTransientData* const SourceSlot = Pool->pFindAssociatedData(Source);
        // If the owner has no pose to copy, the code falls through and the actor is animated from
        // its own channels.
        if (SourceSlot && SourceSlot->SpaceBases.Num())
        {
            vCopyOwnerPose(Slot, Source, SourceMesh);
            return;
        }
    }

    // Comes after the owner path, which returns early and keeps a linkup of its own in the same
    // array.
    ActualizeAnimLinkups(0);
    if (bCurrent)
    {
        // The slot may have been missing when smoothing was asked for, so requests are served even
        // if the pose needs no work.
        ReplayPendingSmoothing();
        return;
    }
    CurrentSkelAnim(0);
    if (bRootOnly)
    {
        vEvaluateRootTransform(Actor);
        return;
    }
    {
        TArray<skm_Twitch> Twitches;
        TArray<skm_Bend> Bends;
        TArray<BYTE> Mask;
        TArray<INT> AdditiveCount;
        // A zero marks a bone without a base pose in this evaluation. It decides below whether a
        // partial sample needs the reference pose under it.
        Mask.AddZeroed(NumBones);
        AdditiveCount.AddZeroed(NumBones);
        vPreprocessBlendInformation(Slot, Twitches, Bends, Mask);
        vReplaceDummyRootSamples(Twitches);

        UBOOL bSmoothing = 0;
        for (INT k = 0; k < skm_ESmoothTimerType_MAX; k++)
            bSmoothing |= Slot->m_afSmoothTimers[k] > 0.f;
        TArray<FQuat> PrevRot;
        TArray<FVector> PrevPos, PrevScale;
        // Copied before the blending, which writes into the same cached arrays; taken later, the
        // copies would equal the new pose and smoothing would do nothing. Without a running timer
        // the copying is skipped.
        if (bSmoothing)
        {
            PrevRot = Slot->CachedOrientations;
            PrevPos = Slot->CachedPositions;
            PrevScale = Slot->CachedScale;
        }

        TArray<FQuat>& Rot = Slot->CachedOrientations;
        TArray<FVector>& Pos = Slot->CachedPositions;
        TArray<FVector>& Scl = Slot->CachedScale;
        TArray<FQuat>& AddRot = Slot->CachedOrientationsAdditive;
        TArray<FVector>& AddPos = Slot->CachedPositionsAdditive;
        auto RefPose = [&](INT b)
        {
            Rot(b) = Skeleton(b).BonePos.Orientation;
            Pos(b) = Skeleton(b).BonePos.Position;
        };
        auto ResetAdditive = [&](INT b)
        {
            AddRot(b) = IdentityQuat;
            AddPos(b) = ZeroVector;
            AdditiveCount(b) = 0;
        };

        for (const skm_Twitch& T : Twitches)
        {
            const INT b = T.Bone;
            if (b < 0 || b >= NumBones || T.Channel < 0 || T.Channel >= Blends.Num())
                continue;
            // Channel 0 is the base: it replaces whatever the bone holds, clears the additive
            // layer and ignores its own weight. Samples later in the list blend on top, so their
            // order matters.
            if (T.Channel == 0)
            {
                Rot(b) = T.Rot;
                Pos(b) = T.Pos;
                Scl(b) = T.Scale;
                ResetAdditive(b);
                Mask(b) = 1;
                continue;
            }
            const FLOAT Weight = ChannelWeight(Blends(T.Channel));
            // A partial sample needs something to blend with. On a bone without a base, a weight
            // of 0.3 gives 0.3 of the sample over the reference pose; setting the mask keeps the
            // next sample from starting over. With bForceRefpose every sample starts over.
            if ((Weight < 1.f && Mask(b) == 0) || bForceRefpose)
            {
                RefPose(b);
                Scl(b) = T.Scale;
                ResetAdditive(b);
                Mask(b) = 1;
            }
            if (Weight <= 0.00001f)
                continue;
            if (T.Flags == 1)
            {
                FQuat Added = T.Rot;
                // Fades the added rotation by blending from no rotation towards the whole one.
                if (Weight < 1.f)
                    FastSlerpNormQuat(&IdentityQuat, &T.Rot, Weight, &Added);
                AddRot(b).vSetFromBaseQuatAndAddedQuat(AddRot(b), Added);
                // Additive offsets are deltas: they add whole, whatever the weight.
                AddPos(b) += T.Pos;
                AdditiveCount(b)++;
            }
            else if (Weight >= 1.f)
            {
                // Replaces the base outright but leaves the additive layer gathered so far.
                Rot(b) = T.Rot;
                Pos(b) = T.Pos;
                Scl(b) = T.Scale;
            }
            else
            {
                // Moves the result so far towards the sample. At weight 0.25 a position of 0 and a
                // sample of 8 give 2, and scales of 1 and 3 give 0.75 + 0.75 = 1.5.
                FastSlerpNormQuat(&Rot(b), &T.Rot, Weight, &Rot(b));
                Pos(b).vLerp(T.Pos, Weight);
                Scl(b) = Scl(b) * (1.f - Weight) + T.Scale * Weight;
            }
            if (Weight >= 1.f)
                Mask(b) = 1;
        }

        const TArray<SBYTE>& SmoothTypes = Slot->m_aiTimersWhenSmoothOperationActiveForThisBone;
        const skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
        for (INT b = 0; b < NumBones; b++)
        {
            // These bones get their transform elsewhere, so what SpaceBases holds for them is left
            // alone.
            if ((m_iGetFrameCount > 5 && b < m_aIKBonesUpdateInfos.Num() && m_aIKBonesUpdateInfos(b) == 1)
                || bBoneIsUnderExternalControl(b))
                continue;
            if (Mask(b) == 0 || bForceRefpose)
            {
                // Bones flagged in NoRefPose sit exactly on their parent, without offset or
                // rotation, in place of the reference pose.
                if (NoRefPose.Num() > 0 && b < NoRefPose.Num() && NoRefPose(b))
                {
                    Rot(b) = IdentityQuat;
                    Pos(b) = ZeroVector;
                }
                else
                    RefPose(b);
                Scl(b) = UnitScale;
                ResetAdditive(b);
            }
            if (bSmoothing && b < SmoothTypes.Num() && SmoothTypes(b) >= 0 && SmoothTypes(b) < skm_ESmoothTimerType_MAX)
            {
                const INT k = SmoothTypes(b);
                if (Slot->m_afSmoothTimers[k] > 0.f && Slot->m_afSmoothDurations[k] > 0.f)
                {
                    // Runs from 0 to 1 as the timer falls: a duration of 0.4 with 0.1 left gives
                    // 0.75. The old pose is the result of the last evaluation, and the smoothed
                    // values go back into the cache as the start of the next.
                    const FLOAT F = (Slot->m_afSmoothDurations[k] - Slot->m_afSmoothTimers[k]) / Slot->m_afSmoothDurations[k];
                    FastSlerpNormQuat(&PrevRot(b), &Rot(b), F, &Rot(b));
                    // Blended in a copy because vLerp changes its own object, and the old position
                    // is the starting end.
                    FVector Smoothed = PrevPos(b);
                    Smoothed.vLerp(Pos(b), F);
                    Pos(b) = Smoothed;
                    Scl(b) = PrevScale(b) + (Scl(b) - PrevScale(b)) * F;
                }
            }
            FCoords& Base = Slot->SpaceBases(b);
            if (AdditiveCount(b) == 0)
                FQuatToFCoordsFast(Rot(b), Pos(b), Base);
            else
            {
                FQuat Whole;
                // The additive layer goes into the bone's transform alone. The cached base stays
                // without it here, so it is not added a second time in later evaluations.
                Whole.vSetFromBaseQuatAndAddedQuat(Rot(b), AddRot(b));
                FQuatToFCoordsFast(Whole, Pos(b) + AddPos(b), Base);
            }
            ScaleAxes(Base, Scl(b));
            // Pins the position of the root bone while its rotation and scale stay animated. The
            // mode decides whether that is the configured bone or bone 0.
            if (Root && ((Root->m_eRootMotionMode == skm_ERootMotionMode_Root && b == Root->m_iBoneIndexForRoot)
                         || (Root->m_eRootMotionMode == skm_ERootMotionMode_Cinematic && b == 0)))
                Base.Origin = Root->m_LockedTrafo.Origin;
        }

        // Scalers and directors run before chaining, so they act on transforms relative to the
        // parent. WorldSpacers act during chaining, in mesh space.
        for (const MeshBoneScaler& Scaler : Scalers)
            if (Scaler.Bone >= 0 && Scaler.Bone < NumBones)
                ScaleAxes(Slot->SpaceBases(Scaler.Bone), FVector(Scaler.Scale, Scaler.Scale, Scaler.Scale));

        for (const MeshBoneDirector& Director : Directors)
        {
            if (Director.Bone < 0 || Director.Bone >= NumBones)
                continue;
            FCoords& Base = Slot->SpaceBases(Director.Bone);
            if (Director.TurnAlpha > 0.f)
            {
                const FCoords R = GMath.UnitCoords * (GMath.UnitCoords / (Director.Turn * Director.TurnAlpha));
                // Saved because rebuilding the axes loses the position.
                const FVector Origin = Base.Origin;
                Base = R * Base.Transpose();
                Base.Origin = Origin;
            }
            if (Director.TransAlpha > 0.f)
                Base.Origin += Director.TransAlpha * Director.Trans;
        }

        TArray<INT> ChainList;
        // The order matters: external controllers and IK read parents that the first pass has
        // chained, and the second pass then chains the bones that waited for them.
        vGetFrame_ApplyHierarchicalChaining(Slot, 1, ChainList, Bends);
        vUpdateExternalControllers(Slot, m_fDeltaTimeForUpdate);
        if (m_iGetFrameCount > 5)
        {
            vGetFrame_UpdateIKChains(Slot, Flags);
            vGetFrame_ApplyHierarchicalChaining(Slot, 0, ChainList, Bends);
        }

        for (const INT b : ChainList)
        {
            const INT Parent = Skeleton(b).ParentIndex;
            if (b <= 0 || b >= NumBones || Parent < 0 || Parent >= b)
                continue;
            // Works out the parent-relative rotation from the final frames, which is why it
            // follows both passes. A bone listed twice gets the same result twice.
            FQuat Local = FCoordsQuaternion(UndoPivot(Slot->SpaceBases(b), Slot->SpaceBases(Parent)));
            Local.Normalize();
            Rot(b) = Local;
        }
        // Used up by the external controllers above; clearing it keeps the same time from being
        // applied to them again.
        m_fDeltaTimeForUpdate = 0.f;
        m_iGetFrameCount++;
    }
    ReplayPendingSmoothing();
}

void USkeletalMeshInstance::ReplayPendingSmoothing()
{
    for (INT k = 0; k < skm_ESmoothTimerType_MAX; k++)
    {
        // The sign carries the meaning: positive switches smoothing on for that duration, negative
        // switches it off, and zero means nothing is waiting.
        const FLOAT Request = m_afPendingSmoothRequests[k];
        if (Request > 0.f)
            vActivatePrecomputedHierarchiesBonesSmoothing(1, Request, (skm_ESmoothTimerType)k);
        else if (Request < 0.f)
            vActivatePrecomputedHierarchiesBonesSmoothing(0, 0.f, (skm_ESmoothTimerType)k);
    }
}
