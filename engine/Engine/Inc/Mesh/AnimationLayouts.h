/*=============================================================================
    AnimationLayouts.h: stored records of animation sets and sequences and
    the per-instance animation channels and bone controllers.

    Sequences carry version gates: their date from licensee version 39, their
    animation type from 40, their check byte above 80. Channels, scalers and
    directors are instance state: they travel only through non-persistent
    archives (copies in memory), and a channel array in a persistent archive
    is its count alone. A channel stores BlendTargetAlpha before
    BlendTargetInterval, the reverse of memory order.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

// A notify of a sequence: at Time, call Function or run NotifyObject.
struct FMeshAnimNotify
{
    FLOAT    Time = 0.f;
    FName    Function = NAME_None;
    UObject* NotifyObject = nullptr;
};

enum skm_EAnimType : BYTE
{
    skm_EAnimType_Normal       = 0,
    skm_EAnimType_Additive     = 1,
    skm_EAnimType_NormalLooped = 2,
};

// A named animation sequence.
struct FMeshAnimSeq
{
    FName                   Name = NAME_None;
    TArray<FName>           Groups;
    INT                     StartFrame = 0;
    INT                     NumFrames = 0;
    FLOAT                   Rate = 0.f;
    TArray<FMeshAnimNotify> Notifys;
    FLOAT                   Bookmark = 0.f;
    BYTE                    Day = 0;
    BYTE                    Month = 0;
    BYTE                    Year = 0;
    BYTE                    m_eAnimType = skm_EAnimType_Normal;
    BYTE                    m_eToCheck = 0;

    // Notifies stored by older tools name a script function; each becomes
    // a script notify object made in Outer (the transient package for none).
    void UpdateOldNotifies(UObject* Outer);
};

// A bone of an animation set.
struct FNamedBone
{
    FName Name = NAME_None;
    DWORD Flags = 0;
    INT   ParentIndex = 0;
};

// One animation channel of a skeletal mesh instance.
struct MeshAnimChannel
{
    FName         ChannelID;
    INT           MeshAnimIndex;
    FName         AnimSequence;
    FLOAT         AnimRate;
    FLOAT         AnimFrame;
    FLOAT         AnimLast;
    FLOAT         TweenRate;
    FLOAT         OldAnimRate;
    FLOAT         OrigRate;
    FLOAT         AnimRangeStart;
    FLOAT         AnimRangeEnd;
    INT           bAnimJustLooped;
    INT           bAnimLoop;
    INT           m_bCurrentSequenceIsMarkedAsLoopedAnim;
    INT           bAnimNotify;
    INT           bTimedBlend;
    INT           bTweening;
    INT           bAltRange;
    INT           bNotifyIgnore;
    INT           bGlobalPose;
    FLOAT         BlendAlpha;
    FLOAT         BlendInTime;
    FLOAT         BlendOutTime;
    FLOAT         BlendTargetInterval;
    FLOAT         BlendTargetAlpha;
    FLOAT         TweenProgress;
    INT           StartBone;
    FLOAT         CachedFrame;
    FName         CachedSeq;
    skm_EAnimType m_eAnimType;
    FLOAT         m_fPrevFrame;
};

// A bone scale controller.
struct MeshBoneScaler
{
    INT   Bone;
    FName BoneName;
    FLOAT Scale;
};

// A bone rotation and translation controller.
struct MeshBoneDirector
{
    INT      Bone;
    FName    BoneName;
    FRotator Turn;
    FVector  Trans;
    DWORD    Flags;
    FLOAT    TurnAlpha;
    FLOAT    TransAlpha;
};

FArchive& operator<<(FArchive& Ar, FMeshAnimNotify& N);
FArchive& operator<<(FArchive& Ar, FMeshAnimSeq& S);
FArchive& operator<<(FArchive& Ar, FNamedBone& B);
FArchive& operator<<(FArchive& Ar, MeshAnimChannel& C);
FArchive& operator<<(FArchive& Ar, MeshBoneScaler& S);
FArchive& operator<<(FArchive& Ar, MeshBoneDirector& D);

// In a persistent archive the count alone; a count read there builds no
// channels, since it has none to fill them from.
FArchive& operator<<(FArchive& Ar, TArray<MeshAnimChannel>& Channels);

STORED_RECORD_MIN_BYTES(FMeshAnimNotify, 4)
STORED_RECORD_MIN_BYTES(FMeshAnimSeq, 18)
STORED_RECORD_MIN_BYTES(FNamedBone, 8)
STORED_RECORD_MIN_BYTES(MeshAnimChannel, 100)
STORED_RECORD_MIN_BYTES(MeshBoneScaler, 8)
STORED_RECORD_MIN_BYTES(MeshBoneDirector, 36)
