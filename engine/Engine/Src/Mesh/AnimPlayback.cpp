/*=============================================================================
    AnimPlayback.cpp: a skeletal instance's animation sets and channels.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalPool.h"
#include "AnimSetClasses.h"
#include "SkeletalMeshClasses.h"

// Links animation sets to a skeletal mesh, plays their sequences on channels and advances those
// channels over time. PlayAnim finds a sequence through AnimLinkups and fills the channel's entry
// in Blends; UpdateAnimation then moves that entry on, fires notifies and reports ends, while the
// query methods read the same entry. AnimFrame is a fraction of the sequence: from 0 up the
// channel plays, below 0 it tweens towards the first frame. Validating a channel can grow Blends,
// so a pointer into it must be fetched again afterwards. The FMeshInstanceOpsOf methods at the end
// forward engine calls to the skeletal instance.
void USkeletalMeshInstance::ActualizeAnimLinkups(INT bForce)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;
    for (MeshAnimLinkup& Linkup : AnimLinkups)
    {
        if (!Linkup.Anim)
            continue;
        TArray<INT>& Map = Linkup.m_aiCachedMeshRefSkeletonToMeshAnimRefBone;
        // A matching mesh alone does not prove the map was built, because SetSkelAnim stores the
        // mesh in a new linkup whose map is still empty; the size test catches that. Only a bForce
        // of exactly 1 rebuilds a map that passes both tests.
        if (Linkup.Mesh == Mesh && Map.Num() == Skeleton.Num() && bForce != 1)
            continue;
        const TArray<FNamedBone>& AnimBones = Linkup.Anim->RefBones;
        Map.Empty(Skeleton.Num());
        for (const FMeshBone& Bone : Skeleton)
        {
            // A mesh bone with no namesake in the set keeps INDEX_NONE. It still gets an entry, so
            // the map stays parallel to the mesh skeleton and can be indexed by mesh bone.
            INT Found = INDEX_NONE;
            for (INT i = 0; i < AnimBones.Num() && Found == INDEX_NONE; i++)
                if (AnimBones(i).Name == Bone.Name)
                    Found = i;
            Map.AddItem(Found);
        }
        Linkup.Mesh = Mesh;
    }
}

/*-----------------------------------------------------------------------------
    Animation sets.
-----------------------------------------------------------------------------*/

namespace
{
    // The highest channel index script may use.
    const INT MaxAnimChannel = 256;

    // Sequences are handed out as void pointers to FMeshAnimSeq. The cast checks nothing, so only
    // pointers obtained from GetAnimIndexed or GetAnimNamed, or null, may come in here.
    FMeshAnimSeq* SeqOf(void* Seq)
    {
        return static_cast<FMeshAnimSeq*>(Seq);
    }
}

// Lets a notify object act; objects of other classes are passed over.
static void FireNotify(UObject* Object, USkeletalMeshInstance* Instance, AActor* Actor)
{
    if (UAnimNotify* const Notify = Cast<UAnimNotify>(Object))
        Notify->Notify(Instance, Actor);
}

// Without linked sets the mesh's default set is linked first.
static void LinkDefaultAnim(USkeletalMeshInstance* Instance)
{
    USkeletalMesh* const Mesh = Instance->GetSkeletalMesh();
    // One linked set is enough to keep the default out: if SetSkelAnim runs first on an empty
    // list, the mesh's default set is not added later.
    if (Instance->AnimLinkups.Num() || !Mesh || !Mesh->DefaultAnim)
        return;
    MeshAnimLinkup Linkup;
    Linkup.Anim = Mesh->DefaultAnim;
    Linkup.Mesh = Mesh->DefaultRefMesh;
    Instance->AnimLinkups.AddItem(Linkup);
    Instance->ActualizeAnimLinkups(0);
}

// Adds a set once and keeps link order, which decides the search order for sequence names. Linking
// a set again leaves its stored mesh alone and ignores RefMesh. The result is 1 even for a null
// set, so it says nothing about whether a set was added.
UBOOL USkeletalMeshInstance::SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* RefMesh)
{
    if (!Anim)
        return 1;
    UBOOL bLinked = 0;
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
        bLinked |= Linkup.Anim == Anim;
    if (!bLinked)
    {
        MeshAnimLinkup Linkup;
        Linkup.Anim = Anim;
        Linkup.Mesh = RefMesh;
        AnimLinkups.AddItem(Linkup);
    }
    ActualizeAnimLinkups(0);
    return 1;
}

// Asks the sets in link order, so when two sets hold a sequence of the same name the one linked
// first wins.
UMeshAnimation* USkeletalMeshInstance::FindAnimObjectForSequence(FName Sequence)
{
    LinkDefaultAnim(this);
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
    {
        if (!Linkup.Anim)
            continue;
        FMeshAnimSeq* Seq = nullptr;
        Linkup.Anim->vGetAnimSeqAndMovement(Sequence, &Seq, nullptr);
        if (Seq)
            return Linkup.Anim;
    }
    return nullptr;
}

// MeshAnimIndex is a position in AnimLinkups, not a pointer, so it is range-checked before use. A
// channel without a usable link falls back to the mesh's default set.
UMeshAnimation* USkeletalMeshInstance::CurrentSkelAnim(INT Channel)
{
    LinkDefaultAnim(this);
    if (IsValidChannel(Channel))
    {
        const INT Index = Blends(Channel).MeshAnimIndex;
        if (Index >= 0 && Index < AnimLinkups.Num() && AnimLinkups(Index).Anim)
            return AnimLinkups(Index).Anim;
    }
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    return Mesh ? Mesh->DefaultAnim : nullptr;
}

INT USkeletalMeshInstance::GetAnimCount()
{
    LinkDefaultAnim(this);
    INT Count = 0;
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
        if (Linkup.Anim)
            Count += Linkup.Anim->AnimSeqs.Num();
    return Count;
}

// The index counts within the set that channel 0 currently uses, so the same index can give
// another sequence once that channel plays from a different set.
void* USkeletalMeshInstance::GetAnimIndexed(INT Index)
{
    UMeshAnimation* const Anim = CurrentSkelAnim(0);
    return Anim && Index >= 0 && Index < Anim->AnimSeqs.Num() ? &Anim->AnimSeqs(Index) : nullptr;
}

// The result points into the set's own AnimSeqs array: the caller does not own it, and it goes
// stale if that array is reallocated.
void* USkeletalMeshInstance::GetAnimNamed(FName Sequence)
{
    LinkDefaultAnim(this);
    for (const MeshAnimLinkup& Linkup : AnimLinkups)
        if (Linkup.Anim)
            for (FMeshAnimSeq& Seq : Linkup.Anim->AnimSeqs)
                if (Seq.Name == Sequence)
                    return &Seq;
    return nullptr;
}

FName USkeletalMeshInstance::AnimGetName(void* Seq) { return Seq ? SeqOf(Seq)->Name : NAME_None; }

// A sequence can belong to several groups; this gives the first one, while AnimIsInGroup searches
// them all.
FName USkeletalMeshInstance::AnimGetGroup(void* Seq)
{
    return Seq && SeqOf(Seq)->Groups.Num() ? SeqOf(Seq)->Groups(0) : NAME_None;
}

UBOOL USkeletalMeshInstance::AnimIsInGroup(void* Seq, FName Group)
{
    return Seq && SeqOf(Seq)->Groups.FindItemIndex(Group) != INDEX_NONE;
}

FLOAT USkeletalMeshInstance::AnimGetFrameCount(void* Seq) { return Seq ? (FLOAT)SeqOf(Seq)->NumFrames : 0.f; }
FLOAT USkeletalMeshInstance::AnimGetRate(void* Seq) { return Seq ? SeqOf(Seq)->Rate : 0.f; }
INT USkeletalMeshInstance::AnimGetNotifyCount(void* Seq) { return Seq ? SeqOf(Seq)->Notifys.Num() : 0; }

FLOAT USkeletalMeshInstance::AnimGetNotifyTime(void* Seq, INT Index)
{
    return Seq && Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? SeqOf(Seq)->Notifys(Index).Time : 0.f;
}

// The text returned is the notify's own string storage, so it must not be freed or kept beyond the
// life of the sequence.
const TCHAR* USkeletalMeshInstance::AnimGetNotifyText(void* Seq, INT Index)
{
    return Seq && Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? *SeqOf(Seq)->Notifys(Index).Function : "";
}

UAnimNotify* USkeletalMeshInstance::AnimGetNotifyObject(void* Seq, INT Index)
{
    return Seq && Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? Cast<UAnimNotify>(SeqOf(Seq)->Notifys(Index).NotifyObject)
                                                                   : nullptr;
}

UBOOL USkeletalMeshInstance::IsLoopAnim(FName Sequence)
{
    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(Sequence));
    return Seq && Seq->m_eAnimType == skm_EAnimType_NormalLooped;
}

/*-----------------------------------------------------------------------------
    Channels.
-----------------------------------------------------------------------------*/

UBOOL USkeletalMeshInstance::ValidateAnimChannel(INT Channel)
{
    // Index 256 itself is accepted, so the array can reach 257 channels.
    if (Channel < 0 || Channel > MaxAnimChannel)
        return 0;
    // Grows the array just far enough: with 1 channel present, asking for channel 3 adds 3 zeroed
    // entries. Growth can move the array, which invalidates references to channels taken earlier.
    if (Blends.Num() <= Channel)
        Blends.AddZeroed(Channel + 1 - Blends.Num());
    return 1;
}

UBOOL USkeletalMeshInstance::IsAnimating(INT Channel)
{
    if (!IsValidChannel(Channel) || Blends(Channel).AnimSequence == NAME_None)
        return 0;
    const MeshAnimChannel& C = Blends(Channel);
    // The sign of AnimFrame picks the rate that matters. A held pose that is still tweening counts
    // as animating through TweenRate; once it reaches frame 0 its AnimRate of 0 makes it count as
    // stopped.
    return C.AnimFrame >= 0.f ? C.AnimRate != 0.f : C.TweenRate != 0.f;
}

UBOOL USkeletalMeshInstance::IsAnimTweening(INT Channel)
{
    return IsValidChannel(Channel) && Blends(Channel).AnimFrame < 0.f && IsAnimating(Channel);
}

UBOOL USkeletalMeshInstance::IsAnimLooping(INT Channel)
{
    return IsValidChannel(Channel) && Blends(Channel).bAnimLoop;
}

UBOOL USkeletalMeshInstance::IsAnimPastLastFrame(INT Channel)
{
    return IsValidChannel(Channel) && Blends(Channel).AnimFrame >= Blends(Channel).AnimLast;
}

UBOOL USkeletalMeshInstance::AnimStopLooping(INT Channel)
{
    if (!IsValidChannel(Channel))
        return 0;
    // The sequence is not cut off here: with the loop flag gone, UpdateAnimation lets it run to
    // AnimLast and ends it there like a one-shot.
    Blends(Channel).bAnimLoop = 0;
    Blends(Channel).bAnimJustLooped = 1;
    return 1;
}

UBOOL USkeletalMeshInstance::IsAnimMarkedAsLoopAnim(INT Channel)
{
    return IsValidChannel(Channel) && Blends(Channel).m_bCurrentSequenceIsMarkedAsLoopedAnim;
}

UBOOL USkeletalMeshInstance::ActiveAnimJustLooped(INT Channel)
{
    return IsValidChannel(Channel) && Blends(Channel).bAnimJustLooped;
}

FName USkeletalMeshInstance::GetActiveAnimSequence(INT Channel)
{
    return IsValidChannel(Channel) ? Blends(Channel).AnimSequence : NAME_None;
}

FLOAT USkeletalMeshInstance::GetActiveAnimRate(INT Channel)
{
    return IsValidChannel(Channel) ? Blends(Channel).AnimRate : 0.f;
}

FLOAT USkeletalMeshInstance::GetActiveAnimFrame(INT Channel)
{
    return IsValidChannel(Channel) ? Blends(Channel).AnimFrame : 0.f;
}

FLOAT USkeletalMeshInstance::GetActiveAnimDuration(INT Channel)
{
    if (!IsValidChannel(Channel))
        return 0.f;
    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(Blends(Channel).AnimSequence));
    // Seconds at the sequence's own rate, whatever speed the channel plays at: 30 frames at rate
    // 15 give 2 seconds. An unknown sequence or a rate of 0 gives 0.
    return Seq && Seq->Rate != 0.f ? (FLOAT)Seq->NumFrames / Seq->Rate : 0.f;
}

FLOAT USkeletalMeshInstance::GetActiveAnimFramePercentage(INT Channel)
{
    if (!IsValidChannel(Channel))
        return 0.f;
    const MeshAnimChannel& C = Blends(Channel);
    // A loop runs over the whole range up to 1, so its frame already is the percentage. A one-shot
    // stops at AnimLast and is scaled by it: with AnimLast 0.9, frame 0.45 gives 0.5. Only the
    // upper end is capped, so a tweening channel gives a negative value.
    if (C.bAnimLoop)
        return Min(1.f, C.AnimFrame);
    return C.AnimLast > 0.f ? Min(1.f, C.AnimFrame / C.AnimLast) : 1.f;
}

UBOOL USkeletalMeshInstance::SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InTime, FLOAT OutTime, FName Bone,
                                            INT bGlobalPose)
{
    // Channel 0 is the base the others blend over, and its blend settings cannot be changed here.
    // Callers that pass it get 0 back and the entry stays as it was.
    if (!ValidateAnimChannel(Channel) || Channel == 0)
        return 0;
    MeshAnimChannel& C = Blends(Channel);
    const INT StartBone = MatchRefBone(Bone);
    // A bone that is not found makes the channel act from bone 0.
    C.StartBone = StartBone == INDEX_NONE ? 0 : StartBone;
    C.BlendAlpha = Alpha;
    // Both times are capped at 1 but not from below, so the -1 that vClearChannel passes as the
    // out time is stored unchanged.
    C.BlendInTime = Min(InTime, 1.f);
    C.BlendOutTime = Min(OutTime, 1.f);
    C.bGlobalPose = bGlobalPose != 0;
    // Cancels a fade begun by BlendToAlpha, which would otherwise pull the alpha away from the
    // value just set.
    C.bTimedBlend = 0;
    return 1;
}

void USkeletalMeshInstance::BlendToAlpha(INT Channel, FLOAT Alpha, FLOAT Time)
{
    if (!IsValidChannel(Channel))
        return;
    // Only the goal is stored; UpdateAnimation does the fading. A Time of 0 makes the alpha jump
    // to its target on the next update that handles the blend.
    Blends(Channel).BlendTargetAlpha = Alpha;
    Blends(Channel).BlendTargetInterval = Time;
    Blends(Channel).bTimedBlend = 1;
}

void USkeletalMeshInstance::SetAnimRate(INT Channel, FLOAT Rate)
{
    // Rate is a multiplier of the sequence's natural speed, not an absolute one: with OrigRate
    // 0.5, a Rate of 2 gives an AnimRate of 1, one full sequence per second.
    if (IsValidChannel(Channel))
        Blends(Channel).AnimRate = Rate * Blends(Channel).OrigRate;
}

void USkeletalMeshInstance::EnableChannelNotify(INT Channel, INT bOn)
{
    // The flag silences more than sequence notifies: UpdateAnimation also holds back NotifyAnimEnd
    // for the channel.
    if (ValidateAnimChannel(Channel))
        Blends(Channel).bNotifyIgnore = !bOn;
}

void USkeletalMeshInstance::vClearChannel(INT Channel)
{
    if (!IsValidChannel(Channel))
        return;
    // SetBlendParams refuses channel 0, so for that channel only the sequence name is cleared,
    // which is enough for IsAnimating to report it stopped.
    SetBlendParams(Channel, 0.f, 0.f, -1.f, NAME_None, 0);
    Blends(Channel).AnimSequence = NAME_None;
}

UBOOL USkeletalMeshInstance::FreezeAnimAt(FLOAT Time, INT Channel)
{
    if (!IsValidChannel(Channel))
        return 0;
    MeshAnimChannel& C = Blends(Channel);
    const FLOAT Frames = AnimGetFrameCount(GetAnimNamed(C.AnimSequence));
    // Time is given in frames: 5 of 10 becomes 0.5. Without a known sequence it is taken as a
    // fraction already. Clearing both rates below is what keeps the channel from moving on.
    if (Frames > 0.0001f)
        Time /= Frames;
    C.AnimFrame = Clamp(Time, 0.f, 1.f);
    C.AnimRate = C.TweenRate = 0.f;
    return 1;
}

void USkeletalMeshInstance::SetAnimFrame(INT Channel, FLOAT Frame, INT bFrameUnits)
{
    if (!IsValidChannel(Channel))
        return;
    MeshAnimChannel& C = Blends(Channel);
    if (!bFrameUnits)
    {
        // Stored without clamping; a negative value puts the channel into its tweening range.
        C.AnimFrame = Frame;
        return;
    }
    const FLOAT Frames = AnimGetFrameCount(GetAnimNamed(C.AnimSequence));
    // A one-frame sequence has no span to divide: its only frame is 0.
    if (Frames > 1.f)
        C.AnimFrame = Frame / (Frames - 1.f);
    else
        C.AnimFrame = Frames >= 1.f ? 0.f : Frame;
}

UBOOL USkeletalMeshInstance::StopAnimating(INT bClear)
{
    // Only the rates are cleared, so every channel keeps its frame and sequence and the pose
    // stands still.
    for (MeshAnimChannel& C : Blends)
        C.AnimRate = C.TweenRate = 0.f;
    if (bClear)
    {
        Directors.Empty();
        WorldSpacers.Empty();
        // Starts at 1 so that the base channel keeps its sequence and weight.
        for (INT i = 1; i < Blends.Num(); i++)
        {
            Blends(i).BlendAlpha = 0.f;
            Blends(i).AnimSequence = NAME_None;
        }
    }
    return 1;
}

void USkeletalMeshInstance::SynchronizeChannel(INT Channel, INT Master)
{
    // Entries outside the table would be written past its end: ignored.
    const INT Num = m_aiSynchronizationChannels.Num();
    if (Num == 0 || Channel < 0 || Channel >= Num || Master < -1 || Master >= Num)
        return;
    // A master that itself follows another channel is refused. Master -1 releases the channel, and
    // it is tested first so that the table is not indexed with -1.
    if (Master == -1 || m_aiSynchronizationChannels(Master) == -1)
        m_aiSynchronizationChannels(Channel) = Master;
}

// Puts a channel at a given frame without touching its rates. Delta is the step that led to Frame
// and serves only to find the notifies passed on the way; with a Delta of 0 none fire.
UBOOL USkeletalMeshInstance::AnimForcePose(FName Sequence, FLOAT Frame, FLOAT Delta, INT Channel)
{
    if (!ValidateAnimChannel(Channel))
        return 0;
    if (Channel == 0)
        Blends(0).BlendAlpha = 1.f;
    UMeshAnimation* const Set = FindAnimObjectForSequence(Sequence);
    if (!Set)
        return 0;
    FMeshAnimSeq* Seq = nullptr;
    Set->vGetAnimSeqAndMovement(Sequence, &Seq, nullptr);
    // Going forward, a notify fires if it lies after Frame - Delta and not after Frame. With Frame
    // 0.05 and Delta 0.1 the step began at -0.05, so notifies later than 0.95 fire too, being
    // those before the wrap.
    if (Seq)
        for (const FMeshAnimNotify& N : Seq->Notifys)
        {
            // A step forward also crosses notifies past a wrap of the sequence.
            const UBOOL bCrossed = Delta > 0.f ? (Frame >= N.Time && N.Time > Frame - Delta) || N.Time > 1.f + (Frame - Delta)
                                               : Delta < 0.f && Frame <= N.Time && N.Time < Frame - Delta;
            if (bCrossed && N.NotifyObject)
                FireNotify(N.NotifyObject, this, GetActor());
        }
    INT Index = INDEX_NONE;
    for (INT i = 0; i < AnimLinkups.Num() && Index == INDEX_NONE; i++)
        if (AnimLinkups(i).Anim == Set)
            Index = i;
    // Fetched only after the notifies have run, since they may start animations and so move the
    // Blends array.
    MeshAnimChannel& C = Blends(Channel);
    C.MeshAnimIndex = Index;
    C.AnimFrame = Frame;
    C.AnimSequence = Sequence;
    return 1;
}

/*-----------------------------------------------------------------------------
    Starting a sequence.
-----------------------------------------------------------------------------*/

UBOOL USkeletalMeshInstance::PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT bLooping)
{
    if (!ValidateAnimChannel(Channel))
        return 0;
    FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(Sequence));
    if (!Seq)
    {
        // An unknown sequence name does not leave the old one running: the channel is cleared, as
        // in vClearChannel.
        SetBlendParams(Channel, 0.f, 0.f, -1.f, NAME_None, 0);
        Blends(Channel).AnimSequence = NAME_None;
        return 0;
    }
    AActor* const Actor = GetActor();
    UMeshAnimation* const Set = FindAnimObjectForSequence(Sequence);
    if (!Actor || !Set)
        return 0;

    MeshAnimChannel* C = &Blends(Channel);
    C->m_eAnimType = (skm_EAnimType)Seq->m_eAnimType;
    C->m_bCurrentSequenceIsMarkedAsLoopedAnim = 0;
    switch (Seq->m_eAnimType)
    {
    case skm_EAnimType_Normal:
        break;
    case skm_EAnimType_Additive:
        // An additive sequence adds to a base pose: it has none to tween
        // from and cannot be the base itself.
        TweenTime = 0.f;
        if (Channel == 0)
            return 0;
        break;
    case skm_EAnimType_NormalLooped:
        C->m_bCurrentSequenceIsMarkedAsLoopedAnim = 1;
        break;
    default:
        return 0;
    }

    // A dummy-root lock is taken again from the new sequence once it starts.
    const UBOOL bRelock = Channel == 0 && m_pstRootMotionInfos
        && m_pstRootMotionInfos->m_eRootMotionMode == skm_ERootMotionMode_DummyRoot;
    if (bRelock)
        LockRootMotion(skm_ERootMotionMode_Off);
    // Fetched again so that no pointer into Blends is carried across the LockRootMotion call.
    C = &Blends(Channel);

    INT Index = INDEX_NONE;
    for (INT i = 0; i < AnimLinkups.Num() && Index == INDEX_NONE; i++)
        if (AnimLinkups(i).Anim == Set)
            Index = i;
    C->MeshAnimIndex = Index;

    const FLOAT Frames = AnimGetFrameCount(Seq);
    UBOOL bStarted = 0;
    // A negative rate is accepted for loops only. UpdateAnimation reads it as a speed tied to the
    // actor's velocity.
    if (Frames > 0.f && (bLooping || Rate >= 0.f))
    {
        // Converts frames per second to sequence fractions per second: 30 frames at rate 15 give
        // 0.5, so a full pass takes 2 seconds.
        const FLOAT OrigRate = Seq->Rate / Frames;
        if (!bLooping && Rate == 0.f)
        {
            // A held pose.
            C->AnimSequence = Seq->Name;
            C->AnimLast = 0.f;
            C->bAnimNotify = C->bAnimJustLooped = C->bAnimLoop = 0;
            C->AnimRate = C->OldAnimRate = 0.f;
            C->OrigRate = OrigRate;
            if (TweenTime > 0.f)
            {
                // The tween starts one frame before 0 and arrives after exactly TweenTime. With 10
                // frames and 0.2 seconds it starts at -0.1 and moves at 0.5 per second.
                C->TweenRate = 1.f / (TweenTime * Frames);
                C->AnimFrame = -1.f / Frames;
            }
            else
            {
                C->TweenRate = 0.f;
                C->AnimFrame = 0.f;
            }
            bStarted = 1;
        }
        else if (bLooping && C->AnimSequence == Seq->Name && C->bAnimLoop && Actor->IsAnimating(Channel))
        {
            // The loop already plays: only its speed changes.
            C->OrigRate = OrigRate;
            C->AnimRate = C->OldAnimRate = Rate * OrigRate;
            bStarted = 1;
        }
        else
        {
            // A one-shot on an empty channel has no earlier pose to tween from, so it starts at
            // once. This also overrides a TweenTime of -1.
            if (!bLooping && C->AnimSequence == NAME_None)
                TweenTime = 0.f;
            C->AnimSequence = Seq->Name;
            C->OrigRate = OrigRate;
            C->AnimRate = Rate * OrigRate;
            // The start of the last frame: 0.9 for 10 frames. One-shots stop here, while loops go
            // on to 1 before they wrap.
            C->AnimLast = 1.f - 1.f / Frames;
            C->bAnimNotify = Seq->Notifys.Num() != 0;
            C->bAnimJustLooped = 0;
            C->bAnimLoop = bLooping != 0;
            // True for a one-frame sequence, which has nothing to play through and is only tweened
            // to. It starts at -1, so the default rate of 10 takes 0.1 seconds, and a TweenTime of
            // 0.5 gives rate 2 and takes 0.5 seconds.
            if (C->AnimLast == 0.f)
            {
                C->bAnimNotify = 0;
                C->OldAnimRate = 0.f;
                C->TweenRate = TweenTime > 0.f ? 1.f / TweenTime : 10.f;
                C->AnimFrame = -1.f / Frames;
                C->AnimRate = 0.f;
            }
            else if (TweenTime > 0.f)
            {
                C->TweenRate = 1.f / (TweenTime * Frames);
                C->AnimFrame = -1.f / Frames;
            }
            else if (TweenTime == -1.f)
            {
                C->AnimFrame = -1.f / Frames;
                if (C->OldAnimRate > 0.f)
                    C->TweenRate = C->OldAnimRate;
                else if (C->OldAnimRate < 0.f)
                    C->TweenRate = Max(0.5f * C->AnimRate, -C->OldAnimRate * Actor->Velocity.Size());
                else
                    C->TweenRate = 1.f / (0.025f * Frames);
            }
            else
            {
                C->TweenRate = 0.f;
                C->AnimFrame = bLooping ? 0.0001f : 0.001f;
            }
            // Kept for the next start on this channel, where a TweenTime of -1 reads it; it must
            // be set after the branches above have used the old value.
            C->OldAnimRate = C->AnimRate;
            bStarted = 1;
        }
    }

    if (bStarted)
    {
        C->m_fPrevFrame = C->AnimFrame;
        // The table is extended with -1, meaning no master, up to this channel. Starting a
        // sequence also frees the channel from any master, so SynchronizeChannel has to be called
        // after PlayAnim, not before.
        while (m_aiSynchronizationChannels.Num() <= Channel)
            m_aiSynchronizationChannels.AddItem(-1);
        m_aiSynchronizationChannels(Channel) = -1;
    }
    if (Channel == 0)
        Blends(0).BlendAlpha = 1.f;
    // Depends on bRelock alone, not on bStarted, because the lock was released above and must come
    // back even when nothing started.
    if (bRelock)
        LockRootMotion(skm_ERootMotionMode_DummyRoot);
    if (m_bUseAutoSmooth)
        vActivatePrecomputedHierarchiesBonesSmoothing(1, m_fAutoSmoothDuration, m_eAutoSmoothType);
    return bStarted;
}

/*-----------------------------------------------------------------------------
    The advance of every channel.
-----------------------------------------------------------------------------*/

UBOOL USkeletalMeshInstance::UpdateAnimation(FLOAT DeltaSeconds)
{
    AActor* const Actor = GetActor();
    if (Actor && Actor->bAnimByOwner && Actor->Owner && Actor->Owner->Mesh && Actor->Owner->Mesh->GetUSkeletalMesh())
    {
        // The pose is copied from the owner; the channels do not run.
        if (GetStatus() == 2)
            delete this;
        return 1;
    }
    // Status 1 marks the update as running. If the status becomes 2 during a callback, the loop
    // stops and the instance is deleted at the end, not while its own methods are still on the
    // stack.
    SetStatus(1);
    m_fDeltaTimeForUpdate = DeltaSeconds;
    vUpdateFaceAnimation(DeltaSeconds);
    if (m_pstRootMotionInfos)
        m_pstRootMotionInfos->m_bRootTrafoStale = 1;

    for (INT i = 0; i < Blends.Num() && GetStatus() != 2; i++)
    {
        MeshAnimChannel* C = &Blends(i);
        FLOAT Remaining = DeltaSeconds;
        if (C->bTimedBlend && C->MeshAnimIndex > -1 && DeltaSeconds > 0.f)
        {
            FLOAT Diff = C->BlendTargetAlpha - C->BlendAlpha;
            // Shrinking the interval along with the distance keeps the fade linear: from 0 to 1
            // over 1 second with steps of 0.25, the first step adds 0.25 and the next adds a third
            // of the remaining 0.75, again 0.25.
            if (C->BlendTargetInterval > 0.f)
                Diff *= Min(1.f, DeltaSeconds / C->BlendTargetInterval);
            C->BlendAlpha += Diff;
            C->BlendTargetInterval = Max(0.f, C->BlendTargetInterval - DeltaSeconds);
            if (C->BlendTargetInterval == 0.f)
                C->bTimedBlend = 0;
        }
        C->bAnimJustLooped = 0;
        // One pass runs up to the next event: a notify, a wrap, the end or the close of a tween.
        // Time left over goes to the next pass, so a long step loses nothing between events, but
        // after four passes the rest is dropped.
        for (INT Pass = 0; Pass < 4 && Actor && C->MeshAnimIndex > -1 && Actor->IsAnimating(i) && Remaining > 0.f;
             Pass++)
        {
            // Script called from here may grow the channel array.
            C = &Blends(i);
            const FLOAT Old = C->AnimFrame;
            if (Old >= 0.f)
            {
                // A negative rate scales with the actor's speed: -0.002 at speed 400 gives 0.8 per
                // second. The floor of 0.3 keeps the animation moving when the actor stands still.
                C->AnimFrame += C->AnimRate >= 0.f ? Remaining * C->AnimRate
                                                   : Remaining * Max(0.3f, -C->AnimRate * Actor->Velocity.Size());
                if (C->bAnimNotify && Actor->Mesh && !C->bNotifyIgnore)
                {
                    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(C->AnimSequence));
                    const FMeshAnimNotify* Nearest = nullptr;
                    if (Seq)
                        for (const FMeshAnimNotify& Notify : Seq->Notifys)
                            if (Old < Notify.Time && Notify.Time <= C->AnimFrame
                                && (!Nearest || Notify.Time - Old < Nearest->Time - Old))
                                Nearest = &Notify;
                    if (Nearest)
                    {
                        // Gives back the time beyond the notify. Going from 0.2 to 0.6 with a
                        // notify at 0.5 leaves a quarter of the time, and the next pass continues
                        // from 0.5.
                        Remaining *= (C->AnimFrame - Nearest->Time) / (C->AnimFrame - Old);
                        C->AnimFrame = Nearest->Time;
                        if (Nearest->NotifyObject)
                        {
                            // Set before the call so that code run by the notify can ask which
                            // channel it came from.
                            LastNotifyStage = i;
                            FireNotify(Nearest->NotifyObject, this, Actor);
                        }
                        continue;
                    }
                }
                if (C->AnimFrame < C->AnimLast)
                    break;
                if (C->bAnimLoop)
                {
                    // Between AnimLast and 1 a loop is on its way back to the first frame and
                    // simply uses up its time. Past 1 it restarts at 0 with the rest: from 0.95 to
                    // 1.05, half the time remains.
                    if (C->AnimFrame >= 1.f)
                    {
                        Remaining *= (C->AnimFrame - 1.f) / (C->AnimFrame - Old);
                        C->AnimFrame = 0.f;
                        C->bAnimJustLooped = 1;
                    }
                    else
                        Remaining = 0.f;
                    // Tests the crossing of AnimLast, so the end is reported once per round and
                    // not again when the frame later passes 1.
                    if (Old < C->AnimLast)
                    {
                        LastAnimEndStage = i;
                        if (C->BlendAlpha <= 0.f)
                            C->AnimRate = 0.f;
                        if (!C->bNotifyIgnore)
                            Actor->NotifyAnimEnd(LastAnimEndStage);
                    }
                }
                else
                {
                    Remaining *= (C->AnimFrame - C->AnimLast) / (C->AnimFrame - Old);
                    C->AnimFrame = C->AnimLast;
                    LastAnimEndStage = i;
                    const UBOOL bNotify = !C->bNotifyIgnore && C->AnimRate > 0.f;
                    // The rate is cleared before NotifyAnimEnd, so a sequence started by that call
                    // keeps its own rate and can use the remaining time in the next pass. bNotify
                    // has to be worked out first because it depends on the old rate.
                    C->AnimRate = 0.f;
                    if (bNotify)
                        Actor->NotifyAnimEnd(LastAnimEndStage);
                }
            }
            else
            {
                C->AnimFrame = Old + Remaining * C->TweenRate;
                if (C->AnimFrame < 0.f)
                    break;
                // Time left after the tween reached 0 goes into playback: from -0.1 to 0.1, half
                // remains.
                Remaining *= C->AnimFrame / (C->AnimFrame - Old);
                C->AnimFrame = 0.f;
                // With no playback rate the tween was the whole animation, as for a held pose or a
                // one-frame sequence, so its arrival counts as the end.
                if (C->AnimRate == 0.f)
                {
                    LastAnimEndStage = i;
                    if (!C->bNotifyIgnore)
                        Actor->NotifyAnimEnd(LastAnimEndStage);
                }
            }
        }
        if (i == 0 && Actor)
        {
            const MeshAnimChannel& Base = Blends(0);
            // Turns the channel's speed back into the multiplier PlayAnim was given, since
            // AnimRate is that multiplier times OrigRate.
            const FLOAT RateScale = Base.OrigRate > 0.f ? Base.AnimRate / Base.OrigRate : 0.f;
            Actor->ReplicateAnim(0, Base.AnimSequence, RateScale, Base.AnimFrame, Base.TweenRate, Base.AnimLast,
                                 Base.bAnimLoop);
        }
    }

    // Followers copy their masters; entries naming no channel are ignored.
    for (INT i = 0; i < m_aiSynchronizationChannels.Num() && i < Blends.Num(); i++)
    {
        const INT Master = m_aiSynchronizationChannels(i);
        if (Master >= 0 && Master < Blends.Num())
            Blends(i).AnimFrame = Blends(Master).AnimFrame;
    }

    if (GetStatus() == 2)
    {
        delete this;
        return 1;
    }
    SetStatus(0);
    if (FSkeletalMeshTransientData* const Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr)
        for (INT k = 0; k < skm_ESmoothTimerType_MAX; k++)
            if (Slot->m_afSmoothTimers[k] > 0.f)
                Slot->m_afSmoothTimers[k] -= DeltaSeconds;
    return 1;
}

/*-----------------------------------------------------------------------------
    What the engine's animation code asks of a skeletal instance.
-----------------------------------------------------------------------------*/

namespace
{
    // Instance must not be null here, but the result may be for other kinds of mesh instance. The
    // forwarding methods below then do nothing or return 0.
    USkeletalMeshInstance* SkeletalOf(UMeshInstance* Instance)
    {
        return Instance->GetUSkeletalMeshInstance();
    }

    // The number is not range-checked, so callers must pass a value of skm_ESmoothTimerType.
    skm_ESmoothTimerType SmoothType(INT TimerType)
    {
        return (skm_ESmoothTimerType)TimerType;
    }
}

UBOOL FMeshInstanceOpsOf::IsAnimMarkedAsLoopAnim(INT Channel)
{
    USkeletalMeshInstance* const Skel = SkeletalOf(Instance);
    return Skel && Skel->IsAnimMarkedAsLoopAnim(Channel);
}

FLOAT FMeshInstanceOpsOf::GetActiveAnimFramePercentage(INT Channel)
{
    USkeletalMeshInstance* const Skel = SkeletalOf(Instance);
    return Skel ? Skel->GetActiveAnimFramePercentage(Channel) : 0.f;
}

void FMeshInstanceOpsOf::StopAnimating(UBOOL bClearAllButBase)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->StopAnimating((INT)bClearAllButBase);
}

void FMeshInstanceOpsOf::SetAnimRate(INT Channel, FLOAT Rate)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->SetAnimRate(Channel, Rate);
}

void FMeshInstanceOpsOf::BlendToAlpha(INT Channel, FLOAT TargetAlpha, FLOAT TimeInterval)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->BlendToAlpha(Channel, TargetAlpha, TimeInterval);
}

void FMeshInstanceOpsOf::EnableChannelNotify(INT Channel, INT Switch)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->EnableChannelNotify(Channel, Switch);
}

INT FMeshInstanceOpsOf::LastNotifyStage()
{
    USkeletalMeshInstance* const Skel = SkeletalOf(Instance);
    // A 0 can mean channel 0 or no skeletal instance; the caller cannot tell them apart from this
    // value.
    return Skel ? Skel->LastNotifyStage : 0;
}

INT FMeshInstanceOpsOf::NumChannels()
{
    USkeletalMeshInstance* const Skel = SkeletalOf(Instance);
    return Skel ? Skel->Blends.Num() : 0;
}

void FMeshInstanceOpsOf::vClearChannel(INT Channel)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->vClearChannel(Channel);
}

UBOOL FMeshInstanceOpsOf::ActiveAnimJustLooped(INT Channel)
{
    USkeletalMeshInstance* const Skel = SkeletalOf(Instance);
    return Skel && Skel->ActiveAnimJustLooped(Channel);
}

void FMeshInstanceOpsOf::SynchronizeChannel(INT Channel, INT Master)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->SynchronizeChannel(Channel, Master);
}

void FMeshInstanceOpsOf::vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->vActivatePrecomputedHierarchiesBonesSmoothing(bOn, Duration, SmoothType(TimerType));
}

void FMeshInstanceOpsOf::vActivatePrecomputedHierarchiesBonesAutoSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->vActivatePrecomputedHierarchiesBonesAutoSmoothing(bOn, Duration, SmoothType(TimerType));
}

void FMeshInstanceOpsOf::SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh)
{
    if (USkeletalMeshInstance* const Skel = SkeletalOf(Instance))
        Skel->SetSkelAnim(Anim, Mesh);
}
