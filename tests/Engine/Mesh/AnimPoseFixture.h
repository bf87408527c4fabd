// A small animated character for the animation tests: seven bones
//
//   0 Root ─┬─ 1 Spine ─┬─ 2 Head
//           │           └─ 3 Arm ── 4 Hand
//           └─ 5 Leg ── 6 Foot
//
// each 10 units along X from its parent in the reference pose, an actor
// drawing it, its skeletal instance with a pose slot, and one animation
// set whose sequences the tests fill with complete tracks.
#pragma once

#include <vector>

#include "Level/LevelTestSupport.h"
#include "AnimSetClasses.h"
#include "SkeletalMath.h"
#include "SkeletalPool.h"

// Keys of one bone: times, rotations and (optionally) positions and scales.
struct FTestKeys
{
    std::vector<FLOAT>   Times;
    std::vector<FQuat>   Rots;
    std::vector<FVector> Pos;
    std::vector<FVector> Scales;
};

inline AnalogTrack* MakeTrack(const FTestKeys& Keys)
{
    AnalogTrack* const Track = new AnalogTrack;
    AnalogTrackDataComplete* const Data = new AnalogTrackDataComplete;
    for (const FLOAT T : Keys.Times)
        Data->KeyTime.AddItem((WORD)T);
    for (const FQuat& Q : Keys.Rots)
        Data->KeyQuat.AddItem(FQuat32(Q));
    for (const FVector& P : Keys.Pos)
        Data->KeyPos.AddItem(P);
    for (const FVector& S : Keys.Scales)
        Data->KeyScale.AddItem(S);
    Track->m_poTrackData = Data;
    return Track;
}

// A turn of Angle radians about Z.
inline FQuat TurnZ(FLOAT Angle)
{
    return FQuat(0.f, 0.f, std::sin(Angle * 0.5f), std::cos(Angle * 0.5f));
}

class AnimPoseWorld : public LevelWorld
{
protected:
    static constexpr INT NumBones = 7;
    USkeletalMesh*         Mesh = nullptr;
    UMeshAnimation*        Anim = nullptr;
    ALevelTestActor*       Actor = nullptr;
    USkeletalMeshInstance* Instance = nullptr;
    UBOOL                  bOwnPool = 0;

    // The class of the fixture's mesh: a test may watch its instances through a subclass.
    virtual UClass* MeshClass() { return USkeletalMesh::StaticClass(); }

    void SetUp() override
    {
        LevelWorld::SetUp();
        if (!GSkeletalMeshDataPool)
        {
            CreateSkeletalPool();
            bOwnPool = 1;
        }
        static const char* const Names[NumBones] = { "Root", "Spine", "Head", "Arm", "Hand", "Leg", "Foot" };
        static const INT Parents[NumBones] = { 0, 0, 1, 1, 3, 0, 5 };
        Mesh = ConstructObject<USkeletalMesh>(MeshClass(), UObject::GetTransientPackage());
        Mesh->Scale = FVector(1.f, 1.f, 1.f);
        Anim = ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), UObject::GetTransientPackage());
        for (INT b = 0; b < NumBones; b++)
        {
            FMeshBone Bone = {};
            Bone.Name = FName(Names[b], FNAME_Add);
            Bone.ParentIndex = Parents[b];
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Bone.BonePos.Position = b == 0 ? FVector(0.f, 0.f, 0.f) : FVector(10.f, 0.f, 0.f);
            Mesh->RefSkeleton.AddItem(Bone);
            FNamedBone AnimBone;
            AnimBone.Name = Bone.Name;
            AnimBone.ParentIndex = Parents[b];
            Anim->RefBones.AddItem(AnimBone);
        }
        Actor = Spawn();
        Actor->Mesh = Mesh;
        MeshInstanceOps(Actor);
        Instance = Cast<USkeletalMeshInstance>(Actor->MeshInstance);
        ASSERT_TRUE(Instance);
        MeshAnimLinkup Linkup;
        Linkup.Anim = Anim;
        Instance->AnimLinkups.AddItem(Linkup);
        Instance->ActualizeAnimLinkups(0);
    }

    void TearDown() override
    {
        if (bOwnPool)
            DestroySkeletalPool();
        LevelWorld::TearDown();
    }

    // A sequence of the set: Frames frames at Rate, TrackTime key units, one
    // track per entry of Tracks (bone index, keys).
    MotionChunk* AddSequence(const char* Name, INT Frames, FLOAT TrackTime,
                             const std::vector<std::pair<INT, FTestKeys>>& Tracks, BYTE Type = skm_EAnimType_Normal,
                             FLOAT Rate = 10.f)
    {
        FMeshAnimSeq Seq;
        Seq.Name = FName(Name, FNAME_Add);
        Seq.NumFrames = Frames;
        Seq.Rate = Rate;
        Seq.m_eAnimType = Type;
        Anim->AnimSeqs.AddItem(Seq);
        MotionChunk* const Move = new MotionChunk;
        Move->TrackTime = TrackTime;
        for (const auto& [Bone, Keys] : Tracks)
        {
            Move->AnimTracks.AddItem(MakeTrack(Keys));
            Move->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(Bone);
        }
        Anim->Moves.AddItem(Move);
        return Move;
    }

    // Channel c plays Seq at Frame with weight Alpha from StartBone.
    MeshAnimChannel& SetChannel(INT c, const char* Seq, FLOAT Frame, FLOAT Alpha = 1.f, INT StartBone = 0)
    {
        while (Instance->Blends.Num() <= c)
            Instance->Blends.AddZeroed(1);
        MeshAnimChannel& Channel = Instance->Blends(c);
        Channel.AnimSequence = Seq ? FName(Seq, FNAME_Add) : NAME_None;
        Channel.MeshAnimIndex = 0;
        Channel.AnimFrame = Frame;
        Channel.BlendAlpha = Alpha;
        Channel.StartBone = StartBone;
        return Channel;
    }

    FSkeletalMeshTransientData* Slot() { return GSkeletalMeshDataPool->pRequestAssociatedData(Instance); }

    // The full pose now, as a new tick would see it.
    const TArray<FCoords>& Evaluate()
    {
        GTicks++;
        Instance->GetFrame(Actor, 2);
        return Slot()->SpaceBases;
    }
};

// Where a bone's pose frame takes the bone's own X axis: its first column.
inline FVector BoneDirection(const FCoords& C)
{
    return FVector(C.XAxis.X, C.YAxis.X, C.ZAxis.X);
}

// A bone or chain name of the tests.
inline FName Named(const char* Name)
{
    return FName(Name, FNAME_Add);
}

inline void ExpectNearVector(const FVector& A, const FVector& B, FLOAT Tolerance = 0.001f)
{
    EXPECT_NEAR(A.X, B.X, Tolerance);
    EXPECT_NEAR(A.Y, B.Y, Tolerance);
    EXPECT_NEAR(A.Z, B.Z, Tolerance);
}
