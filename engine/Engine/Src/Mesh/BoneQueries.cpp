/*=============================================================================
    BoneQueries.cpp: where a skeletal instance's bones and tags are, and
    the simple bone controllers game code sets on it.

    A query names a tag alias or a bone; a tag hangs on a bone at fixed
    coordinates. Queries read the pose in the instance's pool slot and
    answer with an empty value (unit axes, the origin, None) whenever there
    is no pose or no such bone: they never fail. Some evaluate the pose
    first when it is not current for this tick.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "UnGame.h"

namespace
{
    // Turns bone and tag names into world places and stores the bone controllers that game code
    // sets. A query takes the instance's pool slot, resolves the name to a tag and a bone index,
    // then carries the bone's mesh-space base into the world through MeshToWorld or
    // CachedMeshTrafo. Queries differ in freshness: some read whatever pose the slot holds, others
    // call vEvaluatePose first and must then fetch the slot again. The controller setters move no
    // bone themselves; they fill arrays keyed by bone or slot. The FMeshInstanceOpsOf methods
    // forward to the skeletal instance and give a neutral answer when there is none.
    const FVector ZeroVector(0.f, 0.f, 0.f);

    // The farthest a closest bone may be (squared distance).
    const FLOAT ClosestBoneStart = 999999.875f;

    // Controllers past this many are refused.
    const INT MaxDirectors = MESH_MaxWorldSpacers;

    // The highest scaler slot script may use.
    const INT MaxScalerSlot = 256;

    // A world direction of a bone's axis: unit length, or zero when it has none.
    FVector AxisOrZero(const FVector& V)
    {
        // The limit is on the squared length, so an axis shorter than 0.0001 counts as none. A
        // bone scaled to nothing therefore gives zero axes instead of a division by almost zero.
        return V.SizeSquared() < 1e-8f ? ZeroVector : V.SafeNormal();
    }
}

FSkeletalMeshTransientData* USkeletalMeshInstance::PoseSlot()
{
    // A slot without bases counts as no pose, so callers need a single null test before they index
    // SpaceBases.
    FSkeletalMeshTransientData* const Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    return Slot && Slot->SpaceBases.Num() ? Slot : nullptr;
}

UBOOL USkeletalMeshInstance::bPoseIsCurrent() const
{
    return LastGTicks >= GTicks;
}

void USkeletalMeshInstance::vEvaluatePose()
{
    // Without an actor nothing is evaluated, so a caller cannot assume a pose exists afterwards
    // and has to test PoseSlot again.
    if (AActor* const Actor = GetActor())
        GetFrame(Actor, 2);
}

FMatrix USkeletalMeshInstance::MeshToWorld()
{
    AActor* const Actor = GetActor();
    ULodMesh* const Mesh = OurMesh;
    if (!Actor || !Mesh)
        return FMatrix::Identity;
    return LodMeshToWorld(Actor, Mesh, bIgnoreMeshOffset, !bForceRawOffset);
}

void USkeletalMeshInstance::SetScale(FVector Scale)
{
    ULodMesh* const Mesh = OurMesh;
    if (!Mesh)
        return;
    // The mesh is shared: every instance of it changes size.
    Mesh->Scale = Scale;
    // Derived from Scale, so it has to be set again whenever Scale changes. The largest component
    // counts without its sign: (1, -2, 0.5) contributes 2.
    Mesh->MeshScaleMax = Scale.GetAbsMax() * 0.0390625f * Mesh->BoundingSphere.W;
}

/*-----------------------------------------------------------------------------
    Names.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::vGetTagAndBoneIndexes(FName Name, INT& Tag, INT& Bone)
{
    // Both results are cleared first, so a missing mesh reads as neither tag nor bone.
    Tag = Bone = INDEX_NONE;
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    auto FindBone = [&](FName BoneName)
    {
        for (INT b = 0; b < Skeleton.Num(); b++)
            if (Skeleton(b).Name == BoneName)
                return b;
        // The cast keeps both returns of the lambda the same type, which its deduced return type
        // requires.
        return (INT)INDEX_NONE;
    };
    for (INT i = 0; i < Mesh->TagAliases.Num(); i++)
    {
        if (Mesh->TagAliases(i) != Name)
            continue;
        // A matching alias whose bone is missing does not end the search, since a later alias of
        // the same name may have one. If none has, Tag keeps the last match and the name itself is
        // tried as a bone below.
        Tag = i;
        Bone = i < Mesh->TagNames.Num() ? FindBone(Mesh->TagNames(i)) : INDEX_NONE;
        if (Bone != INDEX_NONE)
            return;
    }
    Bone = FindBone(Name);
}

FCoords USkeletalMeshInstance::TagCoordsInMesh(INT Tag, INT Bone, const TArray<FCoords>& Bases) const
{
    // Neither index is checked here: callers must have tested Tag against TagCoords and Bone
    // against Bases. The result is in mesh space and still needs the step to the world.
    return (GetSkeletalMesh()->TagCoords(Tag) * Bases(Bone)).Transpose();
}

/*-----------------------------------------------------------------------------
    Bone and tag queries.
-----------------------------------------------------------------------------*/

// What the three bone-or-tag queries have in common: the tag and bone a
// name stands for in the current pose, or 0 for the empty answer.
static UBOOL ResolveBoneOrTag(USkeletalMeshInstance* Instance, FSkeletalMeshTransientData* Slot, FName Name,
                              INT& Tag, INT& Bone)
{
    if (!Slot)
        return 0;
    Instance->vGetTagAndBoneIndexes(Name, Tag, Bone);
    // A name that is neither tag nor bone falls back to bone 0, so an unknown name gives that
    // bone's place and not the empty answer. A tag without a bone is refused below, because its
    // coordinates have nothing to hang on.
    if (Tag == INDEX_NONE && Bone == INDEX_NONE)
        Bone = 0;
    if (Tag != INDEX_NONE && Bone == INDEX_NONE)
        return 0;
    // Tag coordinates come from the file: a tag beyond them, or a bone
    // beyond this pose, has no place.
    USkeletalMesh* const Mesh = Instance->GetSkeletalMesh();
    // Mesh is read only when a tag was found, which implies a mesh. A plain bone is not checked
    // against the pose here; the methods that read its base check the range themselves.
    if (Tag != INDEX_NONE && (Tag >= Mesh->TagCoords.Num() || Bone >= Slot->SpaceBases.Num()))
        return 0;
    return 1;
}

// bForce matters for bones only: a tag is read from the pose already in the slot and goes through
// CachedMeshTrafo, while a bone goes through GetBoneCoords, which can evaluate a stale pose first.
FCoords USkeletalMeshInstance::GetCoordsBoneOrTag(FName Name, INT bForce)
{
    INT Tag, Bone;
    FSkeletalMeshTransientData* const Slot = PoseSlot();
    if (!ResolveBoneOrTag(this, Slot, Name, Tag, Bone))
        return GMath.UnitCoords;
    if (Tag != INDEX_NONE)
        return TagCoordsInMesh(Tag, Bone, Slot->SpaceBases) * CachedMeshTrafo;
    return GetBoneCoords((DWORD)Bone, bForce);
}

// Evaluates nothing, so the answer can come from an earlier tick's pose. Callers that need this
// tick's place call ForceGetFrame first.
FVector USkeletalMeshInstance::GetLocationBoneOrTag(FName Name)
{
    INT Tag, Bone;
    FSkeletalMeshTransientData* const Slot = PoseSlot();
    if (!ResolveBoneOrTag(this, Slot, Name, Tag, Bone))
        return ZeroVector;
    if (Tag != INDEX_NONE)
        return MeshToWorld().TransformFVector(TagCoordsInMesh(Tag, Bone, Slot->SpaceBases).Origin);
    FVector Out;
    GetBoneLocation(Bone, Out);
    return Out;
}

FRotator USkeletalMeshInstance::GetRotationBoneOrTag(FName Name)
{
    INT Tag, Bone;
    FSkeletalMeshTransientData* Slot = PoseSlot();
    if (!ResolveBoneOrTag(this, Slot, Name, Tag, Bone))
        return FRotator(0, 0, 0);
    if (Tag != INDEX_NONE)
        return (TagCoordsInMesh(Tag, Bone, Slot->SpaceBases) * CachedMeshTrafo).OrthoRotation();
    if (!bPoseIsCurrent())
    {
        vEvaluatePose();
        // Evaluation can change what the slot holds, so both the pointer and the bone's range are
        // checked again before the base is read.
        Slot = PoseSlot();
    }
    if (!Slot || Bone >= Slot->SpaceBases.Num())
        return FRotator(0, 0, 0);
    return (Slot->SpaceBases(Bone).Transpose() * CachedMeshTrafo).OrthoRotation();
}

void USkeletalMeshInstance::GetBoneLocation(INT Bone, FVector& Out)
{
    FSkeletalMeshTransientData* const Slot = PoseSlot();
    Out = Slot && Bone >= 0 && Bone < Slot->SpaceBases.Num()
              ? MeshToWorld().TransformFVector(Slot->SpaceBases(Bone).Origin)
              : ZeroVector;
}

void USkeletalMeshInstance::GetBoneAxis(INT Bone, FVector& X, FVector& Y, FVector& Z)
{
    FSkeletalMeshTransientData* const Slot = PoseSlot();
    if (!Slot || Bone < 0 || Bone >= Slot->SpaceBases.Num())
    {
        X = FVector(1.f, 0.f, 0.f);
        Y = FVector(0.f, 1.f, 0.f);
        Z = FVector(0.f, 0.f, 1.f);
        return;
    }
    // Row i of the bone-to-world matrix is where the bone's axis i points.
    const FMatrix M = Slot->SpaceBases(Bone).Matrix() * MeshToWorld();
    // Mesh scale stretches these rows, so they are brought back to unit length: (0, 2, 0) becomes
    // (0, 1, 0). The axes give directions and carry no size.
    X = AxisOrZero(FVector(M.M[0][0], M.M[0][1], M.M[0][2]));
    Y = AxisOrZero(FVector(M.M[1][0], M.M[1][1], M.M[1][2]));
    Z = AxisOrZero(FVector(M.M[2][0], M.M[2][1], M.M[2][2]));
}

FCoords USkeletalMeshInstance::GetBoneCoords(DWORD Bone, INT bForce)
{
    // A missing pose is evaluated whatever bForce says; a stale one is evaluated only when bForce
    // is set. With bForce 0 the result may thus lag behind the current tick.
    if (!PoseSlot())
        vEvaluatePose();
    else if (bForce && !bPoseIsCurrent())
        vEvaluatePose();
    FCoords Result = GMath.UnitCoords;
    // An unsigned bone: -1 is beyond every pose.
    const INT Index = Bone > 0x7FFFFFFF ? INDEX_NONE : (INT)Bone;
    GetBoneLocation(Index, Result.Origin);
    GetBoneAxis(Index, Result.XAxis, Result.YAxis, Result.ZAxis);
    return Result;
}

void USkeletalMeshInstance::ForceGetFrame()
{
    if (!PoseSlot() || !bPoseIsCurrent())
        vEvaluatePose();
}

void USkeletalMeshInstance::ForceBoneRefresh()
{
    // Asks for an evaluation even when the pose is current, unlike ForceGetFrame, so controllers
    // changed within the tick can be taken up.
    vEvaluatePose();
}

// Walks from the bone up through its parents and answers 1 at the first one with a scaler of
// exactly 0. If bone 5 hangs on bone 4 and bone 4 is scaled to 0, both count as scaled away. Bone
// 0 ends the walk untested. The mesh must exist.
UBOOL USkeletalMeshInstance::bIsScaledAway(INT Bone) const
{
    const TArray<FMeshBone>& Skeleton = GetSkeletalMesh()->RefSkeleton;
    // The step bound ends a malformed parent cycle.
    for (INT Steps = 0; Bone > 0 && Bone < Skeleton.Num() && Steps <= Skeleton.Num(); Steps++)
    {
        for (const MeshBoneScaler& Scaler : Scalers)
            if (Scaler.Bone == Bone && Scaler.Scale == 0.f)
                return 1;
        if (Skeleton(Bone).ParentIndex == Bone)
            break;
        Bone = Skeleton(Bone).ParentIndex;
    }
    return 0;
}

FName USkeletalMeshInstance::GetClosestBoneOrTag(FVector& Point, FVector& Direction, FName& Bias, FLOAT BiasDistance,
                                                 ska_GetClosestBoneParams Params)
{
    // A zero Direction asks for the distance to Point; any other makes it a ray starting there.
    const UBOOL bRay = Direction.SizeSquared() > 0.f;
    auto DistanceTo = [&](const FVector& Candidate)
    {
        FVector Near = Point;
        if (bRay)
        {
            // T is how far along the ray the candidate lies, which holds for a Direction of unit
            // length. From the origin along (1, 0, 0), candidate (5, 3, 0) gives T = 5, Near = (5,
            // 0, 0) and a squared distance of 9. Candidates behind the start are measured from
            // Point.
            const FLOAT T = (Direction | Candidate) - (Direction | Point);
            if (T > 0.f)
                Near = Point + Direction * T;
        }
        return (Candidate - Near).SizeSquared();
    };
    if (!PoseSlot() || !bPoseIsCurrent())
        vEvaluatePose();
    FSkeletalMeshTransientData* const Slot = PoseSlot();
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Slot || !Mesh)
        return NAME_None;

    // Distances are compared squared, so nothing about 1000 units away or farther can win and the
    // result stays None.
    FLOAT Best = ClosestBoneStart;
    FName Result = NAME_None;
    const FLOAT Limit = BiasDistance * BiasDistance;
    const FMatrix ToWorld = MeshToWorld();
    // 1 when the search may stop at the biased name.
    auto Consider = [&](const FVector& MeshPoint, FName Name)
    {
        const FLOAT D = DistanceTo(ToWorld.TransformFVector(MeshPoint));
        // On a tie the earlier candidate stays.
        if (D >= Best)
            return 0;
        Best = D;
        Result = Name;
        // The bias ends the search early; it does not outrank a nearer candidate already found.
        // With BiasDistance 10 the limit is 100: a biased bone at squared distance 64 that is the
        // nearest so far wins at once, even if a later bone is at 25.
        return D <= Limit && Result == Bias ? 1 : 0;
    };
    const INT NumBones = Min(Mesh->RefSkeleton.Num(), Slot->SpaceBases.Num());
    if (Params == ska_GetClosestBoneParams_ALL || Params == ska_GetClosestBoneParams_BONES_ONLY)
        for (INT b = 0; b < NumBones; b++)
            if (!bIsScaledAway(b) && Consider(Slot->SpaceBases(b).Origin, Mesh->RefSkeleton(b).Name))
                return Result;
    // Tags compete with the bones' best distance, so in an ALL search a tag has to be strictly
    // nearer than the nearest bone.
    if (Params == ska_GetClosestBoneParams_ALL || Params == ska_GetClosestBoneParams_TAGS_ONLY)
        for (INT t = 0; t < Mesh->TagAliases.Num() && t < Mesh->TagNames.Num() && t < Mesh->TagCoords.Num(); t++)
        {
            const INT Bone = MatchRefBone(Mesh->TagNames(t));
            if (Bone == INDEX_NONE || Bone >= NumBones || bIsScaledAway(Bone))
                continue;
            if (Consider(TagCoordsInMesh(t, Bone, Slot->SpaceBases).Origin, Mesh->TagAliases(t)))
                return Result;
        }
    return Result;
}

/*-----------------------------------------------------------------------------
    Controllers.
-----------------------------------------------------------------------------*/

UBOOL USkeletalMeshInstance::SetBoneScale(INT Slot, FLOAT Scale, FName Bone)
{
    if (Slot < 0 || Slot > MaxScalerSlot)
        return 0;
    // Slots are plain indexes, so the gap below a new one is filled with free entries: slot 3 in
    // an empty array creates entries 0 to 3.
    while (Scalers.Num() <= Slot)
    {
        MeshBoneScaler Free = { INDEX_NONE, NAME_None, 1.f };
        Scalers.AddItem(Free);
    }
    MeshBoneScaler& Entry = Scalers(Slot);
    // A scale of 1 or the name None frees the slot. A name the mesh lacks leaves the slot as it
    // was and still returns 1.
    if (Scale != 1.f && Bone != NAME_None)
    {
        const INT Index = MatchRefBone(Bone);
        if (Index != INDEX_NONE)
        {
            Entry.Bone = Index;
            Entry.BoneName = Bone;
            Entry.Scale = Scale;
        }
        return 1;
    }
    // Clearing the bone is enough to disable the entry: bIsScaledAway looks for indexes above 0,
    // so the old Scale left here matches nothing.
    Entry.Bone = INDEX_NONE;
    Entry.BoneName = NAME_None;
    return 1;
}

UBOOL USkeletalMeshInstance::bSetBoneDirectionForGivenArray(TArray<MeshBoneDirector>& Array, FName Bone, FRotator Turn,
                                                            FVector Trans, FLOAT Alpha, INT Flags)
{
    // One entry is kept per bone name, so a second call for a bone overwrites its flags, turn,
    // translation and alpha.
    MeshBoneDirector* Entry = nullptr;
    for (MeshBoneDirector& Director : Array)
        if (Director.BoneName == Bone)
        {
            Entry = &Director;
            break;
        }
    if (!Entry)
    {
        const INT Index = MatchRefBone(Bone);
        if (Index == INDEX_NONE)
            return 0;
        MeshBoneDirector New = {};
        New.Bone = Index;
        New.BoneName = Bone;
        // The address is taken after AddItem, because growing the array may move its entries.
        Entry = &Array(Array.AddItem(New));
    }
    Entry->Flags = (DWORD)Flags;
    Entry->TurnAlpha = Entry->TransAlpha = Alpha;
    Entry->Turn = Turn;
    Entry->Trans = Trans;
    return 1;
}

UBOOL USkeletalMeshInstance::SetBoneLocation(FName Bone, FVector Trans, FLOAT Alpha)
{
    // Shares the bone's entry in Directors with SetBoneRotation. Each call writes both turn and
    // translation, so the later call replaces the earlier one instead of adding to it.
    return Directors.Num() < MaxDirectors
        && bSetBoneDirectionForGivenArray(Directors, Bone, FRotator(0, 0, 0), Trans, Alpha, -1);
}

UBOOL USkeletalMeshInstance::SetBoneRotation(FName Bone, FRotator Turn, INT Space, FLOAT Alpha)
{
    return Directors.Num() < MaxDirectors && bSetBoneDirectionForGivenArray(Directors, Bone, Turn, ZeroVector, Alpha, Space);
}

UBOOL USkeletalMeshInstance::bSetBoneParentDirection(FName Bone, FRotator Turn, INT bActive)
{
    MeshBoneParentDirector* Entry = nullptr;
    for (MeshBoneParentDirector& Spacer : m_WorldParentSpacers)
        if (Spacer.BoneName == Bone)
        {
            Entry = &Spacer;
            break;
        }
    if (!Entry)
    {
        // Switching off a bone that has no entry creates nothing and returns 0. An existing entry
        // stays in the array with Active at 0, and its Turn is still updated.
        if (!bActive)
            return 0;
        const INT Index = MatchRefBone(Bone);
        if (Index == INDEX_NONE)
            return 0;
        MeshBoneParentDirector New;
        New.Bone = Index;
        New.BoneName = Bone;
        Entry = &m_WorldParentSpacers(m_WorldParentSpacers.AddItem(New));
    }
    Entry->Turn = Turn;
    Entry->Active = bActive;
    return 1;
}

/*-----------------------------------------------------------------------------
    What the engine's animation code asks of a skeletal instance.
-----------------------------------------------------------------------------*/

void FMeshInstanceOpsOf::ForceBoneRefresh()
{
    if (USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance())
        Skel->ForceBoneRefresh();
}

FCoords FMeshInstanceOpsOf::GetCoordsBoneOrTag(FName Bone, UBOOL bForce)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetCoordsBoneOrTag(Bone, bForce) : GMath.UnitCoords;
}

FVector FMeshInstanceOpsOf::GetLocationBoneOrTag(FName Bone)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetLocationBoneOrTag(Bone) : ZeroVector;
}

FRotator FMeshInstanceOpsOf::GetRotationBoneOrTag(FName Bone)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetRotationBoneOrTag(Bone) : FRotator(0, 0, 0);
}

FName FMeshInstanceOpsOf::GetClosestBoneOrTag(FVector Location, FVector Ray, FName BiasBone, FLOAT BiasDist,
                                              BYTE SearchType)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    // The parameters are copies, so they can bind to the references the skeletal method takes. A
    // SearchType that matches none of the modes tested there runs neither loop and gives None.
    return Skel ? Skel->GetClosestBoneOrTag(Location, Ray, BiasBone, BiasDist, (ska_GetClosestBoneParams)SearchType)
                : NAME_None;
}

INT FMeshInstanceOpsOf::NumWorldSpacers()
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->WorldSpacers.Num() : 0;
}

UBOOL FMeshInstanceOpsOf::bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha,
                                                         INT Space)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel && Skel->bSetBoneDirectionForGivenArray(Skel->WorldSpacers, Bone, Turn, Translation, Alpha, Space);
}

void FMeshInstanceOpsOf::EmptyWorldSpacers()
{
    if (USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance())
        Skel->WorldSpacers.Empty();
}

INT FMeshInstanceOpsOf::NumDirectors()
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->Directors.Num() : 0;
}

UBOOL FMeshInstanceOpsOf::bSetDirector(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    // No limit is applied here, unlike in SetBoneLocation and SetBoneRotation; NumDirectors gives
    // the count a caller can test beforehand.
    return Skel && Skel->bSetBoneDirectionForGivenArray(Skel->Directors, Bone, Turn, Translation, Alpha, Space);
}

void FMeshInstanceOpsOf::SetForceRefpose(UBOOL bOn)
{
    if (USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance())
        Skel->bForceRefpose = bOn;
}
