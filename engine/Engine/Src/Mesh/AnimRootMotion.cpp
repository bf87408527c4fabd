/*=============================================================================
    AnimRootMotion.cpp: root motion, where a character's displacement comes
    from its animation instead of from movement physics.

    The instance samples one bone of its playing channels (the root, or the
    run-time bone "StandAlone_RootMotion" in dummy-root mode), keeps that
    bone pinned in the drawn pose, and hands its movement since the last
    request out as deltas. Sampling only the root is far cheaper than a
    full pose, and happens at most once per animation update: a second
    request before the next update finds the transform fresh and gets a
    zero delta. When a looping sequence wraps, the sample keeps moving past
    the loop point and the next delta request locks again.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "MotionChunk.h"
#include "AnimSetClasses.h"
#include "SkeletalMath.h"
#include "SkeletalMeshClasses.h"

namespace
{
    const FQuat IdentityQuat(0.f, 0.f, 0.f, 1.f);
    const FVector ZeroVector(0.f, 0.f, 0.f);

    // Key-time units of a channel's play position in its chunk.
    FLOAT ChannelTime(const MeshAnimChannel& Channel, const MotionChunk& Move)
    {
        // The fraction runs over the gaps between keys, hence TrackTime - 1: with a TrackTime of
        // 31, an AnimFrame of 0.5 gives 15. A frame below 0 gives 0.
        return Clamp(Channel.AnimFrame, 0.f, 1.f) * (Move.TrackTime - 1.f);
    }
}

/*-----------------------------------------------------------------------------
    Locking.
-----------------------------------------------------------------------------*/

UBOOL USkeletalMeshInstance::LockRootMotion(skm_ERootMotionMode Mode)
{
    // A mode other than Off creates the record, fixes the world frame and takes a first sample as
    // the reference for later deltas. Off only resets the mode and the flags and leaves the record
    // in place, so a later query still finds it.
    AActor* const Actor = GetActor();
    if (Mode != skm_ERootMotionMode_Off)
    {
        vCreateRootMotionInfos();
        // vEvaluateRootTransform clears this flag once it has sampled. It is raised here because a
        // sample taken under the old mode may belong to another bone.
        m_pstRootMotionInfos->m_bRootTrafoStale = 1;
        m_pstRootMotionInfos->m_eRootMotionMode = Mode;
        ULodMesh* const Mesh = OurMesh;
        if (!Actor || !Mesh)
            return 0;
        // The mesh-to-world frame is taken once, at lock time. Later samples go through this same
        // frame, so moving the actor by the deltas does not feed back into the next delta.
        const FScale Scale(Mesh->Scale * Actor->DrawScale * Actor->DrawScale3D, 0.f, SHEER_None);
        m_pstRootMotionInfos->m_LockedLocalTrafo =
            bIgnoreMeshOffset ? GMath.UnitCoords * Actor->Location * Actor->Rotation * Scale
                              : GMath.UnitCoords * (Actor->Location + Actor->PrePivot) * Actor->Rotation * Mesh->RotOrigin
                                    * Scale;
    }
    skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    // Only Off can get here without a record; there is then nothing to reset, and that counts as
    // success.
    if (!Root)
        return 1;
    if (Mode != skm_ERootMotionMode_Off)
    {
        // The bone must be chosen before GetFrame, since vEvaluateRootTransform reads this index.
        // Dummy-root mode samples the run-time bone, the other modes bone 0.
        Root->m_iBoneIndexForRoot = Mode == skm_ERootMotionMode_DummyRoot ? MatchRefBone(skm_GetRootMotionBoneName()) : 0;
        GetFrame(Actor, 3);
        // The raw sample is in mesh space, without the actor's placement. vReplaceDummyRootSamples
        // holds the dummy bone at this transform and measures turns against its rotation.
        Root->m_LockedTrafo = Root->m_NewRootRaw;
        Root->m_LockedTrafoOrthoRotation = Root->m_LockedTrafo.OrthoRotation();
        // A cinematic lock measures from where the actor stands.
        Root->m_LastRootLocation = Mode == skm_ERootMotionMode_Cinematic ? Actor->Location : Root->m_RootLocation;
        if (Mode != skm_ERootMotionMode_Cinematic)
            Root->m_LastRootRotation = Root->m_RootRotation;
    }
    else
        Root->m_eRootMotionMode = skm_ERootMotionMode_Off;
    // Both delta queries lock again while this flag is up, so leaving it set would relock on each
    // request.
    Root->m_bRelockRoot = 0;
    Root->m_ActualRootInfosValid = 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    The root-only evaluation.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::vEvaluateRootTransform(AActor* Actor)
{
    // Walks the channels in order and blends their root samples into one transform. The record and
    // Actor must both be non-null here.
    skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    FQuat RootRot = IdentityQuat;
    FVector RootPos = ZeroVector;
    UBOOL bSampled = 0, bFailed = 0;
    skm_GetTrackInfoParams Params;
    Params.m_bRootTrafoOnly = 1;
    for (INT c = 0; c < Blends.Num(); c++)
    {
        MeshAnimChannel& Channel = Blends(c);
        // Channel 0 is the base and takes part whatever its alpha; the channels above it need some
        // weight and a sequence.
        if (c > 0 && (Channel.BlendAlpha <= 0.f || Channel.AnimSequence == NAME_None))
            continue;
        const MeshAnimLinkup* const Linkup = ChannelLinkup(Channel);
        FMeshAnimSeq* Seq = nullptr;
        MotionChunk* Move = nullptr;
        if (Linkup && Linkup->Anim)
            Linkup->Anim->vGetAnimSeqAndMovement(Channel.AnimSequence, &Seq, &Move);
        if (!Seq || !Move)
        {
            // Without root data the channel stands where the actor stands.
            bFailed = 1;
            RootRot = IdentityQuat;
            RootPos = Actor->Location;
            continue;
        }
        FQuat Rot;
        FVector Pos;
        Params.m_ThisMove = Move;
        Params.m_ThisLinkup = Linkup;
        Params.m_iMeshBone = Root->m_iBoneIndexForRoot;
        Params.m_fTime = ChannelTime(Channel, *Move);
        Params.m_pOutRot = &Rot;
        Params.m_pOutPos = &Pos;
        // The channel's own previous time goes in by address, so the call can update it;
        // bReadRootMotionScale passes a copy instead.
        Params.m_pfPrevFrameForLoop = &Channel.m_fPrevFrame;
        if (!GetTrackRotPos(Params, nullptr))
            continue;
        // The first channel that yields a sample counts in full, as there is nothing beneath it to
        // blend with: an alpha of 0.3 there still gives its whole transform. A later channel
        // replaces the result at alpha 1 and is blended in below that.
        if (!bSampled || Channel.BlendAlpha >= 1.f)
        {
            RootRot = Rot;
            RootPos = Pos;
        }
        else
        {
            FastSlerpNormQuat(&RootRot, &Rot, Channel.BlendAlpha, &RootRot);
            RootPos.vLerp(Pos, Channel.BlendAlpha);
        }
        bSampled = 1;
    }
    // Runs only when no channel lacked its sequence data and yet no track gave a sample. After a
    // failure the actor's location already stands as the result.
    if (!bFailed && !bSampled && Blends.Num())
    {
        // Nothing carries root data: the real root of the base channel stands in.
        MeshAnimChannel& Channel = Blends(0);
        const MeshAnimLinkup* const Linkup = ChannelLinkup(Channel);
        FMeshAnimSeq* Seq = nullptr;
        MotionChunk* Move = nullptr;
        if (Linkup && Linkup->Anim)
            Linkup->Anim->vGetAnimSeqAndMovement(Channel.AnimSequence, &Seq, &Move);
        Params.m_ThisMove = Seq ? Move : nullptr;
        Params.m_ThisLinkup = Linkup;
        Params.m_iMeshBone = 0;
        Params.m_fTime = Seq && Move ? ChannelTime(Channel, *Move) : 0.f;
        Params.m_pOutRot = &RootRot;
        Params.m_pOutPos = &RootPos;
        Params.m_pfPrevFrameForLoop = &Channel.m_fPrevFrame;
        // The return value is not tested: if nothing is written, the identity rotation and zero
        // position from the top remain.
        GetTrackRotPos(Params, nullptr);
    }
    FCoords Raw;
    FQuatToFCoordsFast(RootRot, RootPos, Raw);
    // Raw stays in mesh space for pinning the dummy bone; its product with the locked frame is the
    // world transform that the queries hand out.
    Root->m_NewRootRaw = Raw;
    Root->m_NewRootTrafo = Raw * Root->m_LockedLocalTrafo;
    Root->m_RootLocation = Root->m_NewRootTrafo.Origin;
    Root->m_RootRotation = Root->m_NewRootTrafo.OrthoRotation();
    Root->m_bRootTrafoStale = 0;
}

// In dummy-root mode, puts the dummy bone back to its locked transform and leaves the real root
// only its motion relative to that bone. Samples are paired within one channel, and a channel
// without a dummy sample keeps its root as it is.
void USkeletalMeshInstance::vReplaceDummyRootSamples(TArray<skm_Twitch>& Twitches)
{
    skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    if (!Root || Root->m_eRootMotionMode != skm_ERootMotionMode_DummyRoot)
        return;
    for (skm_Twitch& Real : Twitches)
    {
        if (Real.Bone != 0)
            continue;
        skm_Twitch* Dummy = nullptr;
        for (skm_Twitch& T : Twitches)
            if (T.Channel == Real.Channel && T.Bone == Root->m_iBoneIndexForRoot && &T != &Real)
                Dummy = &T;
        if (!Dummy)
            continue;
        // The real root is re-expressed relative to the dummy bone, which
        // itself holds still at its locked frame.
        FCoords A, D;
        FQuatToFCoordsFast(Real.Rot, Real.Pos, A);
        FQuatToFCoordsFast(Dummy->Rot, Dummy->Pos, D);
        Root->m_ActualRootInfosValid = 1;
        Root->m_ActualRootBeforeRMTransformation = A;
        // Turn is how far the dummy has turned since the lock: a yaw of 3000 against a locked yaw
        // of 1000 leaves 2000.
        const FCoords Turn = GMath.UnitCoords * (D.OrthoRotation() - Root->m_LockedTrafoOrthoRotation);
        // With no turn this is a plain difference: a root at X 125 and a dummy at X 120 give X 5.
        const FVector Offset = (A.Origin - D.Origin).TransformVectorByTranspose(Turn);
        FVector Axis;
        FLOAT Angle;
        Turn.ToAxisAngle(Axis, Angle);
        RotateAroundAxis(A, Axis.TransformVectorByTranspose(A), Angle);
        A.Origin = Offset;
        Real.Rot = FCoordsQuaternion(A);
        Real.Pos = A.Origin;
        Dummy->Rot = FCoordsQuaternion(Root->m_LockedTrafo);
        Dummy->Pos = Root->m_LockedTrafo.Origin;
    }
}

/*-----------------------------------------------------------------------------
    Queries.
-----------------------------------------------------------------------------*/

FVector USkeletalMeshInstance::GetRootMotionLocation()
{
    if (!m_pstRootMotionInfos)
        return ZeroVector;
    GetFrame(GetActor(), 3);
    return m_pstRootMotionInfos->m_RootLocation;
}

FRotator USkeletalMeshInstance::GetRootMotionRotation()
{
    if (!m_pstRootMotionInfos)
        return FRotator(0, 0, 0);
    GetFrame(GetActor(), 3);
    return m_pstRootMotionInfos->m_RootRotation;
}

// Each call consumes the movement it reports: with a last location of X 100 and a current one of X
// 112 it returns 12 and stores 112.
FVector USkeletalMeshInstance::GetRootMotionLocationDelta()
{
    skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    if (!Root)
        return ZeroVector;
    GetFrame(GetActor(), 3);
    const FVector Delta = Root->m_RootLocation - Root->m_LastRootLocation;
    Root->m_LastRootLocation = Root->m_RootLocation;
    // Delta is taken before the relock because LockRootMotion overwrites the last location with a
    // fresh sample. The relock always goes to dummy-root mode.
    if (Root->m_bRelockRoot)
        LockRootMotion(skm_ERootMotionMode_DummyRoot);
    return Delta;
}

// Keeps its own reference in m_LastRootRotation, so reading one delta leaves the other pending. A
// relock is the exception: it renews both references.
FRotator USkeletalMeshInstance::GetRootMotionRotationDelta()
{
    skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    if (!Root)
        return FRotator(0, 0, 0);
    GetFrame(GetActor(), 3);
    // A plain difference: a turn across the rotator's wrap shows as a full turn.
    const FRotator Delta(Root->m_RootRotation.Pitch - Root->m_LastRootRotation.Pitch,
                         Root->m_RootRotation.Yaw - Root->m_LastRootRotation.Yaw,
                         Root->m_RootRotation.Roll - Root->m_LastRootRotation.Roll);
    Root->m_LastRootRotation = Root->m_RootRotation;
    if (Root->m_bRelockRoot)
        LockRootMotion(skm_ERootMotionMode_DummyRoot);
    return Delta;
}

// Reads the scale track of the sampled root bone from the base channel alone, without blending.
// Off and Cinematic answer only when bForce is set.
UBOOL USkeletalMeshInstance::bReadRootMotionScale(FVector& Scale, INT bForce)
{
    const skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    if (!Root || Blends.Num() == 0)
        return 0;
    const UBOOL bOwnMode = Root->m_eRootMotionMode == skm_ERootMotionMode_Root
        || Root->m_eRootMotionMode == skm_ERootMotionMode_DummyRoot;
    if (!bOwnMode && !bForce)
        return 0;
    MeshAnimChannel& Channel = Blends(0);
    const MeshAnimLinkup* const Linkup = ChannelLinkup(Channel);
    FMeshAnimSeq* Seq = nullptr;
    MotionChunk* Move = nullptr;
    if (Linkup && Linkup->Anim)
        Linkup->Anim->vGetAnimSeqAndMovement(Channel.AnimSequence, &Seq, &Move);
    if (!Seq || !Move)
        return 0;
    // The channel's previous time is only read here.
    FLOAT PrevFrame = Channel.m_fPrevFrame;
    skm_GetTrackInfoParams Params;
    Params.m_ThisMove = Move;
    Params.m_ThisLinkup = Linkup;
    Params.m_iMeshBone = Root->m_iBoneIndexForRoot;
    Params.m_fTime = ChannelTime(Channel, *Move);
    Params.m_pOutPos = &Scale;
    Params.m_pfPrevFrameForLoop = &PrevFrame;
    return GetTrackScale(Params);
}

// Clamped form of bReadRootMotionScale; when the read fails, the clamp is skipped too.
UBOOL USkeletalMeshInstance::bGetRootMotionScale(FVector& Scale, INT bForce)
{
    if (!bReadRootMotionScale(Scale, bForce))
        return 0;
    FMeshInstanceOps::ClampRootMotionScale(Scale);
    return 1;
}

// Looks Sequence up by name in the linkups. It need not be the one playing, though a record and at
// least one channel must exist. A null Span turns the call into a test for a root track.
UBOOL USkeletalMeshInstance::bGetRootMotionSpan(FName Sequence, FVector* Span, FQuat* Rotation)
{
    const skm_SRootMotionInfos* const Root = m_pstRootMotionInfos;
    if (!Root || Blends.Num() == 0)
        return 0;
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
    {
        if (!Linkup.Anim)
            continue;
        FMeshAnimSeq* Seq = nullptr;
        MotionChunk* Move = nullptr;
        Linkup.Anim->vGetAnimSeqAndMovement(Sequence, &Seq, &Move);
        if (!Move)
            continue;
        const AnalogTrack* const Track = Move->pGetAnalogTrackFromMeshBoneIndex(&Linkup, Root->m_iBoneIndexForRoot);
        // The first linkup that holds the movement decides: if its root bone has no track data,
        // later linkups are not tried.
        if (!Track || !Track->m_poTrackData)
            return 0;
        // A track with fewer than two positions does not move.
        if (Span)
            *Span = Track->m_poTrackData->oGetKeyPosDiff(Track->m_poTrackData->iGetKeyPosNum() - 1, 0);
        return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    What movement physics and script ask of a skeletal instance.
-----------------------------------------------------------------------------*/

FVector FMeshInstanceOpsOf::GetRootMotionLocation()
{
    // An instance that is not skeletal yields null here, and the query then answers with zero, as
    // do the other getters below.
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetRootMotionLocation() : ZeroVector;
}

FRotator FMeshInstanceOpsOf::GetRootMotionRotation()
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetRootMotionRotation() : FRotator(0, 0, 0);
}

UBOOL FMeshInstanceOpsOf::LockRootMotion(INT Mode)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    // Mode arrives as a plain integer, so it is checked against the ends of the enum before the
    // cast.
    if (!Skel || Mode < skm_ERootMotionMode_Off || Mode > skm_ERootMotionMode_DummyRoot)
        return 0;
    return Skel->LockRootMotion((skm_ERootMotionMode)Mode);
}

FVector FMeshInstanceOpsOf::GetRootMotionLocationDelta()
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetRootMotionLocationDelta() : ZeroVector;
}

FRotator FMeshInstanceOpsOf::GetRootMotionRotationDelta()
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel ? Skel->GetRootMotionRotationDelta() : FRotator(0, 0, 0);
}

UBOOL FMeshInstanceOpsOf::ReadRootMotionScale(FVector& Scale, UBOOL bForce)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel && Skel->bReadRootMotionScale(Scale, bForce);
}

UBOOL FMeshInstanceOpsOf::bGetRootMotionSpan(FName Sequence, FVector* DeltaPos, FQuat* DeltaRot)
{
    USkeletalMeshInstance* const Skel = Instance->GetUSkeletalMeshInstance();
    return Skel && Skel->bGetRootMotionSpan(Sequence, DeltaPos, DeltaRot);
}
