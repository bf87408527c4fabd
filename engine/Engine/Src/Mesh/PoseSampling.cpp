/*=============================================================================
    PoseSampling.cpp: turning each weighted animation channel of a skeletal
    instance into per-bone local transforms at its play position.

    Sampling only collects: the samples (twitches) and mesh-space targets
    (bends) go into flat lists that pose assembly works from, so the tracks
    are read once per bone, channel and evaluation.

    Tracks come from package data: one whose keys do not cover its key
    times is passed over like a bone without a track, and the key search is
    bounded and clamped, so no key is read outside its track.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshLayouts.h"
#include "MotionChunk.h"
#include "AnimSetClasses.h"
#include "SkeletalMath.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"

#include <cmath>

namespace
{
    // Serves twice: TweenQuat returns it when a blend is too short to normalise, and a tween
    // starts from it when a bone has no cached rotation.
    const FQuat IdentityQuat(0.f, 0.f, 0.f, 1.f);

    // The interpolation factor between two found keys.
    FLOAT KeyAlpha(const AnalogTrackData& Keys, FLOAT TrackTime, FLOAT Time, INT KeyA, INT KeyB, INT Wrap)
    {
        if (KeyA == KeyB)
            return 0.f;
        const FLOAT TA = Keys.fGetKeyTime(KeyA);
        const FLOAT Span = Wrap ? TrackTime - TA : Abs(Keys.fGetKeyTime(KeyB) - TA);
        return Span > 0.0001f ? (Time - TA) / Span : 1.f;
    }

    // The track of a bone of a request when it can be sampled.
    const AnalogTrack* UsableTrack(const skm_GetTrackInfoParams& Params)
    {
        if (!Params.m_ThisMove)
            return nullptr;
        const AnalogTrack* const Track =
            Params.m_ThisMove->pGetAnalogTrackFromMeshBoneIndex(Params.m_ThisLinkup, Params.m_iMeshBone);
        return Track && Track->bHasUsableKeys() ? Track : nullptr;
    }

    // Moves From toward To by Step; far-apart rotations take the true arc.
    FQuat TweenQuat(const FQuat& From, const FQuat& To, FLOAT Step)
    {
        const FLOAT Cos = From | To;
        FLOAT S0, S1;
        // Both rotations are expected to be unit length. Below 0.55 the sine of the angle is at
        // least about 0.83, so the divisions are well conditioned; closer rotations use a plain
        // linear mix, where that sine could approach zero.
        if (Abs(Cos) < 0.55f)
        {
            const FLOAT W = std::acos(Abs(Cos));
            const FLOAT SinW = std::sin(W);
            S0 = std::sin((1.f - Step) * W) / SinW;
            S1 = std::sin(Step * W) / SinW;
        }
        else
        {
            S0 = 1.f - Step;
            S1 = Step;
        }
        // A quaternion and its negative are the same rotation, so flipping To's weight takes the
        // shorter way round.
        if (Cos < 0.f)
            S1 = -S1;
        // The linear mix comes out shorter than unit length, hence the normalisation.
        const FQuat Q = From * S0 + To * S1;
        const FLOAT SizeSq = Q | Q;
        return SizeSq >= 0.00001f ? Q * (1.f / std::sqrt(SizeSq)) : IdentityQuat;
    }
}

// Finds the keys on either side of Time. Wrap is only ever set to 1 here, never cleared, so
// callers must pass it in as 0. A single-key track gives KeyA = KeyB = 0 with Wrap set, which
// KeyAlpha turns into a factor of 0.
INT USkeletalMeshInstance::GetTrackTimeKeys(const AnalogTrack* Track, const MotionChunk*, const MeshAnimLinkup*, INT,
                                            FLOAT Time, INT& KeyA, INT& KeyB, INT& Wrap)
{
    const AnalogTrackData& Keys = *Track->m_poTrackData;
    const INT N = Keys.iGetKeyTimeNum();
    const INT Last = N - 1;
    if (N <= 1 || Time < Keys.fGetKeyTime(1))
        KeyA = 0;
    else if (Time >= Keys.fGetKeyTime(Last))
        KeyA = Last;
    else
    {
        // Bisects with a shrinking stride. With 9 keys and Time between keys 7 and 8, Mid starts
        // at 4, moves by 2 to 6, then by 1 to 7, and stops. The stride never drops below 1, so
        // rounding in the halving is made up by single steps.
        INT Mid = Last / 2;
        INT Step = Mid;
        // The fixed probe count ends the loop even if key times are out of order and Mid would
        // step back and forth.
        for (INT Probe = 0; Probe < 32; Probe++)
        {
            if (Step > 1)
                Step /= 2;
            // Must come before the comparisons below, because they read key Mid + 1.
            if (Mid >= Last)
            {
                Mid = Last;
                break;
            }
            if (Time < Keys.fGetKeyTime(Mid))
                Mid = Max(0, Mid - Step);
            else if (Keys.fGetKeyTime(Mid + 1) <= Time)
                Mid = Min(Last, Mid + Step);
            else
                break;
        }
        KeyA = Mid;
    }
    KeyB = KeyA + 1;
    if (KeyB >= N)
    {
        KeyB = 0;
        Wrap = 1;
    }
    return 1;
}

// Expects a track that passed UsableTrack and keys from GetTrackTimeKeys. With no scale keys it
// returns 0 and leaves the output alone, so a default set by the caller survives.
INT USkeletalMeshInstance::GetTrackScaleInternal(skm_GetTrackScaleInfoParams& P)
{
    const AnalogTrackData& Keys = *P.m_pTrack->m_poTrackData;
    const INT NumScales = Keys.iGetKeyScaleNum();
    if (NumScales == 0)
        return 0;
    if (NumScales == 1 || P.m_iKeyA == P.m_iKeyB || P.m_fKeyAlpha == 0.f)
    {
        *P.m_pOutScale = Keys.oGetKeyScale(NumScales == 1 ? 0 : P.m_iKeyA);
        return 1;
    }
    FVector SA = Keys.oGetKeyScale(P.m_iKeyA);
    FVector SB = Keys.oGetKeyScale(P.m_iKeyB);
    const FVector Total = Keys.oGetKeyScaleDiff(NumScales - 1, 0);
    // On a wrap KeyB is key 0. Taking the difference as last minus first, adding it lifts that key
    // to the last key's value: with scales from 1 to 1.5, SB becomes 1 + 0.5 = 1.5, and the scale
    // holds instead of snapping back.
    if (P.m_iWrap)
        SB += Total;
    else if (P.m_bPrevFrameForLoopOverTime)
    {
        SA += Total;
        SB += Total;
    }
    *P.m_pOutScale = SA + (SB - SA) * P.m_fKeyAlpha;
    return 1;
}

// Writes rotation and position through the pointers in Params, and scale only if OutScale is
// given. A return of 0 means nothing was written; SetupChannelPose relies on that to keep the
// reference pose.
INT USkeletalMeshInstance::GetTrackRotPos(skm_GetTrackInfoParams& Params, FVector* OutScale)
{
    const AnalogTrack* const Track = UsableTrack(Params);
    if (!Track)
        return 0;
    const AnalogTrackData& Keys = *Track->m_poTrackData;
    const FLOAT Time = Params.m_fTime;
    INT KeyA = 0, KeyB = 0, Wrap = 0;
    GetTrackTimeKeys(Track, Params.m_ThisMove, Params.m_ThisLinkup, Params.m_iMeshBone, Time, KeyA, KeyB, Wrap);

    INT Looped = 0;
    if (Params.m_bRootTrafoOnly && Params.m_pfPrevFrameForLoop)
    {
        // The old position must be compared before it is overwritten. Going from 28 to 2 counts as
        // a loop, but a second root sample at the same time compares equal, so only the first one
        // sees it.
        Looped = *Params.m_pfPrevFrameForLoop > Time;
        *Params.m_pfPrevFrameForLoop = Time;
        if (Looped && m_pstRootMotionInfos)
            m_pstRootMotionInfos->m_bRelockRoot = 1;
    }

    const FLOAT Alpha = KeyAlpha(Keys, Params.m_ThisMove->TrackTime, Time, KeyA, KeyB, Wrap);
    skm_GetTrackScaleInfoParams ScaleParams;
    ScaleParams.m_pTrack = Track;
    ScaleParams.m_iKeyA = KeyA;
    ScaleParams.m_iKeyB = KeyB;
    ScaleParams.m_iWrap = Wrap;
    ScaleParams.m_fKeyAlpha = Alpha;
    ScaleParams.m_pOutScale = OutScale;
    if (KeyA == KeyB || Alpha == 0.f)
    {
        *Params.m_pOutRot = Keys.oGetKeyQuat(KeyA).Quat();
        *Params.m_pOutPos = Keys.oGetKeyPos(KeyA);
        // The loop flag need not be set here: with equal keys or a factor of 0 the scale is copied
        // from one key before that flag is read.
        if (OutScale)
            GetTrackScaleInternal(ScaleParams);
        return 1;
    }

    const INT LastRot = Keys.iGetKeyQuatNum() - 1;
    INT RotA = KeyA, RotB = KeyB;
    if (Params.m_bRootTrafoOnly)
    {
        // The root does not turn back to its first key across a loop.
        if (Wrap)
            RotB = LastRot;
        else if (Looped)
            RotA = RotB = LastRot;
    }
    *Params.m_pOutRot = Track->oGetFastSlerpNormQuat(RotA, RotB, Alpha);

    if (OutScale)
    {
        ScaleParams.m_bPrevFrameForLoopOverTime = Params.m_pfPrevFrameForLoop && *Params.m_pfPrevFrameForLoop > Time;
        GetTrackScaleInternal(ScaleParams);
    }

    const INT NumPos = Keys.iGetKeyPosNum();
    if (NumPos <= 1)
    {
        *Params.m_pOutPos = Keys.oGetKeyPos(0);
        return 1;
    }
    FVector PA = Keys.oGetKeyPos(KeyA);
    FVector PB = Keys.oGetKeyPos(KeyB);
    if (Params.m_bRootTrafoOnly)
    {
        // Root motion keeps going across the wrap instead of jumping back.
        const FVector Total = Keys.oGetKeyPosDiff(NumPos - 1, 0);
        if (Wrap)
            PB += Total;
        // After a loop both keys move on by one cycle's travel, so the root continues from where
        // the last cycle ended. If the track runs from 0 to 100 and the plain sample is 5, the
        // result is 105.
        if (Looped)
        {
            PA += Total;
            PB += Total;
        }
    }
    *Params.m_pOutPos = PA + (PB - PA) * Alpha;
    return 1;
}

// The scale is returned through m_pOutPos, not through a separate scale pointer. A return of 0
// leaves that target untouched. Unlike GetTrackRotPos, this does not update the stored previous
// position.
INT USkeletalMeshInstance::GetTrackScale(skm_GetTrackInfoParams& Params)
{
    const AnalogTrack* const Track = UsableTrack(Params);
    if (!Track)
        return 0;
    const AnalogTrackData& Keys = *Track->m_poTrackData;
    const INT NumScales = Keys.iGetKeyScaleNum();
    if (NumScales == 0)
        return 0;
    if (NumScales == 1)
    {
        *Params.m_pOutPos = Keys.oGetKeyScale(0);
        return 1;
    }
    INT KeyA = 0, KeyB = 0, Wrap = 0;
    GetTrackTimeKeys(Track, Params.m_ThisMove, Params.m_ThisLinkup, Params.m_iMeshBone, Params.m_fTime, KeyA, KeyB,
                     Wrap);
    skm_GetTrackScaleInfoParams ScaleParams;
    ScaleParams.m_pTrack = Track;
    ScaleParams.m_iKeyA = KeyA;
    ScaleParams.m_iKeyB = KeyB;
    ScaleParams.m_iWrap = Wrap;
    ScaleParams.m_fKeyAlpha = KeyAlpha(Keys, Params.m_ThisMove->TrackTime, Params.m_fTime, KeyA, KeyB, Wrap);
    ScaleParams.m_bPrevFrameForLoopOverTime = Params.m_pfPrevFrameForLoop && *Params.m_pfPrevFrameForLoop > Params.m_fTime;
    ScaleParams.m_pOutScale = Params.m_pOutPos;
    return GetTrackScaleInternal(ScaleParams);
}

// A bone is driven if it is the channel's start bone, if its parent is driven, or if its own flag
// is 1. The parent's entry must already be decided, so bones have to be visited in ascending order
// on a zeroed Graph. With StartBone 3, bone 4 under bone 3 is driven, while bone 5 under an
// undriven bone 0 needs the flag.
void USkeletalMeshInstance::vPreprocessBlendInformation_UpdateBoneInGraph(INT Bone, TArray<INT>& Graph,
                                                                          MeshAnimChannel& Channel)
{
    const TArray<FMeshBone>& Skeleton = GetSkeletalMesh()->RefSkeleton;
    const INT Parent = Skeleton(Bone).ParentIndex;
    INT bDriven = 0;
    if (Bone == Channel.StartBone)
        bDriven = 1;
    else if (Bone > 0 && Parent != Bone && Parent >= 0 && Parent < Graph.Num() && Graph(Parent) == 1)
        bDriven = 1;
    else if (Skeleton(Bone).Flags == 1)
        bDriven = 1;
    Graph(Bone) = bDriven;
}

MeshAnimLinkup* USkeletalMeshInstance::ChannelLinkup(const MeshAnimChannel& Channel)
{
    if (Channel.MeshAnimIndex < 0 || Channel.MeshAnimIndex >= AnimLinkups.Num())
        return nullptr;
    // Points into AnimLinkups, so it must not be kept across a resize of that array.
    return &AnimLinkups(Channel.MeshAnimIndex);
}

// Finds where StartBone lies in mesh space by sampling the local pose of the bones and chaining it
// down the hierarchy. Params must carry a valid linkup; its bone and output pointers are
// overwritten and refer to locals afterwards.
void USkeletalMeshInstance::SetupChannelPose(FCoords& Out, INT StartBone, TArray<FQuat32>& Rotations,
                                             TArray<FVector>& Positions, skm_GetTrackInfoParams& Params)
{
    const TArray<FMeshBone>& Skeleton = GetSkeletalMesh()->RefSkeleton;
    // Bones beyond the skeleton have no reference pose or parent to chain to.
    const INT N = Min(Params.m_ThisLinkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone.Num(), Skeleton.Num());
    // Set first, so that a start bone out of range yields the unit transform.
    Out = GMath.UnitCoords;
    if (StartBone < 0 || StartBone >= N)
        return;
    Rotations.Empty(N);
    Positions.Empty(N);
    for (INT i = 0; i < N; i++)
    {
        // The reference pose is the starting value; a bone that is unmapped or has no usable track
        // keeps it.
        FQuat Rot = Skeleton(i).BonePos.Orientation;
        FVector Pos = Skeleton(i).BonePos.Position;
        if (Params.m_ThisLinkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone(i) >= 0)
        {
            Params.m_iMeshBone = i;
            Params.m_pOutRot = &Rot;
            Params.m_pOutPos = &Pos;
            GetTrackRotPos(Params, nullptr);
        }
        Rotations.AddItem(FQuat32(Rot));
        Positions.AddItem(Pos);
    }
    TArray<FCoords> Globals(N);
    for (INT i = 0; i < N; i++)
    {
        FQuatToFCoordsFast(Rotations(i).Quat(), Positions(i), Globals(i));
        const INT Parent = Skeleton(i).ParentIndex;
        // Requiring Parent < i ensures the parent's entry is already in mesh space. A bone failing
        // the test is treated as a root and keeps its local transform.
        if (i > 0 && Parent >= 0 && Parent < i)
            Globals(i) = Globals(i).ApplyPivot(Globals(Parent));
    }
    Out = Globals(StartBone);
}

// Appends to Twitches and Bends without emptying them. It also advances the tween state stored in
// each channel, so the order and number of calls matter; repeating a call at an unchanged negative
// AnimFrame gives a Step of 0. Data may be null.
void USkeletalMeshInstance::vPreprocessBlendInformation(FSkeletalMeshTransientData* Data, TArray<skm_Twitch>& Twitches,
                                                        TArray<skm_Bend>& Bends, TArray<BYTE>& Mask)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh || Blends.Num() == 0)
        return;
    const INT NumBones = Mesh->RefSkeleton.Num();
    TArray<INT> Graph;
    TArray<FQuat32> PoseRotations;
    TArray<FVector> PosePositions;
    for (INT c = 0; c < Blends.Num(); c++)
    {
        MeshAnimChannel& Channel = Blends(c);
        // Channel 0 is exempt, so the base channel is handled even with no weight or sequence.
        if (c > 0 && (Channel.BlendAlpha <= 0.f || Channel.AnimSequence == NAME_None))
            continue;
        MeshAnimLinkup* const Linkup = ChannelLinkup(Channel);
        if (!Linkup || !Linkup->Anim || Linkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone.Num() == 0)
            continue;
        const TArray<INT>& BoneMap = Linkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone;

        FMeshAnimSeq* Seq = nullptr;
        MotionChunk* Move = nullptr;
        Linkup->Anim->vGetAnimSeqAndMovement(Channel.AnimSequence, &Seq, &Move);
        // Maps the 0 to 1 play position onto key time: 0.5 with a TrackTime of 31 gives 15. The
        // negative frames used while tweening clamp to 0, the start of the sequence.
        const FLOAT Time = Seq && Move ? Clamp(Channel.AnimFrame, 0.f, 1.f) * (Move->TrackTime - 1.f) : 0.f;

        Graph.Empty(NumBones);
        Graph.AddZeroed(NumBones);
        // Has a side effect: it records bone b in Graph. It must therefore run for every bone in
        // order, even one that then yields no sample, or its children would not count as driven.
        auto Drives = [&](INT b)
        {
            vPreprocessBlendInformation_UpdateBoneInGraph(b, Graph, Channel);
            return Graph(b) == 1 && b < BoneMap.Num() && BoneMap(b) >= 0;
        };
        skm_GetTrackInfoParams Params;
        Params.m_ThisMove = Move;
        Params.m_ThisLinkup = Linkup;
        Params.m_fTime = Time;
        Params.m_pfPrevFrameForLoop = &Channel.m_fPrevFrame;

        if (Channel.AnimFrame >= 0.f)
        {
            if (!Move || Move->AnimTracks.Num() == 0)
                continue;
            for (INT b = 0; b < NumBones; b++)
            {
                // Drives comes first in the condition, so a skipped start bone is still marked and
                // its children are sampled.
                if (!Drives(b) || (Channel.bGlobalPose && b > 0 && b == Channel.StartBone))
                    continue;
                skm_Twitch Twitch;
                // Stays in force when the track has no scale keys.
                Twitch.Scale = FVector(1.f, 1.f, 1.f);
                Params.m_iMeshBone = b;
                Params.m_pOutRot = &Twitch.Rot;
                Params.m_pOutPos = &Twitch.Pos;
                if (!GetTrackRotPos(Params, &Twitch.Scale))
                    continue;
                Twitch.Bone = b;
                Twitch.Channel = c;
                Twitch.Flags = Channel.m_eAnimType == skm_EAnimType_Additive ? 1 : 0;
                Twitches.AddItem(Twitch);
            }
            continue;
        }

        // Tweening in toward the sequence's first key.
        if (!Seq)
        {
            for (INT b = 0; b < NumBones && b < Mask.Num(); b++)
                Mask(b) = 2;
            continue;
        }
        // Share of the remaining tween covered since the last evaluation, as AnimFrame rises
        // toward 0. From -0.04 to -0.03 it is 1 - 0.75 = 0.25. The -1 used for a zero cached frame
        // forces the restart below.
        FLOAT Step = Channel.CachedFrame != 0.f ? 1.f - Channel.AnimFrame / Channel.CachedFrame : -1.f;
        // A new sequence, or a frame that moved away from 0, begins a new tween. This evaluation
        // then emits the starting pose unchanged, as Step is 0.
        if (Channel.CachedSeq != Channel.AnimSequence || Step < 0.f || Step > 1.f)
        {
            // One frame before the start, as a fraction of the sequence: 20 frames give -0.05, so
            // an AnimFrame of -0.04 next time yields a Step of 0.2.
            Channel.CachedFrame = Seq->NumFrames > 0 ? -1.f / (FLOAT)Seq->NumFrames : -1.f;
            Step = 0.f;
            Channel.CachedSeq = Channel.AnimSequence;
            Channel.TweenProgress = 0.f;
        }
        else
        {
            Channel.CachedFrame = Channel.AnimFrame;
            // Accumulates the shares into overall progress. Steps of 0.2 and then 0.25 give 0.2 +
            // 0.8 * 0.25 = 0.4, matching the way from -0.05 to -0.03.
            Channel.TweenProgress += (1.f - Channel.TweenProgress) * Step;
        }
        UBOOL bHavePose = 0;
        FCoords Pose;
        for (INT b = 0; b < NumBones; b++)
        {
            if (!Drives(b))
                continue;
            if (Channel.bGlobalPose && b > 0 && b == Channel.StartBone)
            {
                if (!bHavePose)
                {
                    // A copy, because SetupChannelPose redirects the output pointers to its own
                    // locals.
                    skm_GetTrackInfoParams PoseParams = Params;
                    PoseParams.m_iMeshBone = -1;
                    SetupChannelPose(Pose, Channel.StartBone, PoseRotations, PosePositions, PoseParams);
                    bHavePose = 1;
                }
                skm_Bend Bend;
                Bend.Coords = Pose;
                Bend.Bone = b;
                Bend.Channel = c;
                Bend.Flags = 1;
                // Bends carry the overall progress, whereas the twitches below have already been
                // moved by Step.
                Bend.Alpha = Channel.TweenProgress;
                Bends.AddItem(Bend);
                continue;
            }
            FQuat Rot = IdentityQuat;
            FVector Pos(0.f, 0.f, 0.f), Scale(1.f, 1.f, 1.f);
            // In dummy root mode the root starts from its transform before root motion was
            // applied, in preference to the cached one.
            const UBOOL bActualRoot = b == 0 && m_pstRootMotionInfos && m_pstRootMotionInfos->m_ActualRootInfosValid
                && m_pstRootMotionInfos->m_eRootMotionMode == skm_ERootMotionMode_DummyRoot;
            if (bActualRoot)
            {
                const FCoords& Root = m_pstRootMotionInfos->m_ActualRootBeforeRMTransformation;
                Rot = FCoordsQuaternion(Root);
                Pos = Root.Origin;
            }
            else if (Data && b < Data->CachedOrientations.Num() && b < Data->CachedPositions.Num()
                     && b < Data->CachedScale.Num())
            {
                Rot = Data->CachedOrientations(b);
                Pos = Data->CachedPositions(b);
                Scale = Data->CachedScale(b);
            }
            Params.m_iMeshBone = b;
            const AnalogTrack* const Track = UsableTrack(Params);
            // Without a usable track the starting transform is still emitted as it is, so the bone
            // holds its pose during the tween.
            if (Track)
            {
                const AnalogTrackData& Keys = *Track->m_poTrackData;
                Rot = TweenQuat(Rot, Keys.oGetKeyQuat(0).Quat(), Step);
                Pos += (Keys.oGetKeyPos(0) - Pos) * Step;
                Scale += (Keys.oGetKeyScale(0) - Scale) * Step;
            }
            skm_Twitch Twitch;
            Twitch.Rot = Rot;
            Twitch.Pos = Pos;
            Twitch.Scale = Scale;
            Twitch.Bone = b;
            Twitch.Channel = c;
            Twitch.Flags = 0;
            Twitches.AddItem(Twitch);
        }
    }
}
