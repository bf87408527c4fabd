/*=============================================================================
    AnimationLayouts.cpp: stored records of animation data.
=============================================================================*/
#include "AnimationLayouts.h"
#include "StoredLayout.h"

// Reads and writes animation records through one archive operator per type, so the order of fields
// in each is the stored format for loading and saving alike. Sequences test the archive's version
// for some of their fields, while channels are instance state and leave only their count in a
// package.
FArchive& operator<<(FArchive& Ar, FMeshAnimNotify& N)
{
    return Ar << N.Time << N.Function << N.NotifyObject;
}

FArchive& operator<<(FArchive& Ar, FMeshAnimSeq& S)
{
    // Fields an older file lacks get their defaults when it loads; a save
    // leaves the record it writes alone.
    const UBOOL bDefaults = Ar.IsLoading();
    Ar << S.Bookmark;
    if (Ar.LicenseeVer() >= LVER_AnimSeqDate)
        Ar << S.Day << S.Month << S.Year;
    else if (bDefaults)
        S.Day = S.Month = S.Year = 0;
    if (Ar.LicenseeVer() < LVER_AnimSeqType && bDefaults)
        S.m_eAnimType = skm_EAnimType_Normal;
    Ar << S.Name << S.Groups << S.StartFrame << S.NumFrames << S.Notifys << S.Rate;
    if (Ar.LicenseeVer() >= LVER_AnimSeqType)
        Ar << S.m_eAnimType;
    // Strictly greater, unlike the tests above: a file at exactly LVER_AnimSeqToCheck does not
    // hold this field.
    if (Ar.LicenseeVer() > LVER_AnimSeqToCheck)
        Ar << S.m_eToCheck;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FNamedBone& B)
{
    return Ar << B.Name << B.Flags << B.ParentIndex;
}

FArchive& operator<<(FArchive& Ar, MeshAnimChannel& C)
{
    if (Ar.IsPersistent())
        return Ar;                      // instance state never goes into a package
    Ar << C.ChannelID << C.MeshAnimIndex << C.AnimSequence;
    Ar << C.AnimRate << C.AnimFrame << C.AnimLast << C.TweenRate << C.OldAnimRate << C.OrigRate
       << C.AnimRangeStart << C.AnimRangeEnd;
    Ar << C.bAnimJustLooped << C.bAnimLoop << C.bAnimNotify << C.bTimedBlend << C.bTweening
       << C.bAltRange << C.bNotifyIgnore << C.bGlobalPose;
    Ar << C.BlendAlpha << C.BlendInTime << C.BlendOutTime << C.BlendTargetAlpha << C.BlendTargetInterval
       << C.TweenProgress;
    return Ar << C.StartBone << C.CachedFrame << C.CachedSeq;
}

FArchive& operator<<(FArchive& Ar, TArray<MeshAnimChannel>& Channels)
{
    // The explicit template argument picks the general array operator; a plain << would come back
    // to this overload.
    if (!Ar.IsPersistent())
        return operator<< <MeshAnimChannel>(Ar, Channels);
    // Three channels store just the number 3. A load reads it to keep its place in the file, then
    // empties the array.
    FCompactIndex Count(Channels.Num());
    Ar << Count;
    if (Ar.IsLoading())
        Channels.Empty();
    return Ar;
}

FArchive& operator<<(FArchive& Ar, MeshBoneScaler& S)
{
    return Ar << S.Bone << S.BoneName << S.Scale;
}

FArchive& operator<<(FArchive& Ar, MeshBoneDirector& D)
{
    return Ar << D.Bone << D.BoneName << D.Turn << D.Trans << D.TurnAlpha << D.TransAlpha;
}
