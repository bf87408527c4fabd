// Pose evaluation of one skeletal instance: GetFrame of a skeleton of 30,
// 60 and 120 bones playing two blended channels and one additive channel,
// each bone keyed on every channel. Each reports how many instances fit in
// one 33.3 ms frame, against a plain loop that finds and slerps the same
// keys of the same bones and blends them, with no skeleton, tween, mask,
// smoothing or controllers around it.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include "LevelBenchSupport.h"
#include "AnimSetClasses.h"
#include "SkeletalMath.h"
#include "SkeletalPool.h"

namespace
{

const double FrameMs = 1000.0 / 30.0;
const INT NumKeys = 30;
const INT NumChannels = 3;

// The keys of one bone on one channel, kept for the plain loop as well.
struct FBoneKeys
{
    std::vector<FLOAT>   Times;
    std::vector<FQuat>   Rots;
    std::vector<FVector> Pos;
};

FQuat RandomQuat(std::mt19937& Random)
{
    std::uniform_real_distribution<FLOAT> Unit(-1.f, 1.f);
    FQuat Q(Unit(Random), Unit(Random), Unit(Random), 1.f + Unit(Random));
    Q.Normalize();
    return Q;
}

// An actor showing a Bones-bone skeleton (a binary tree) with three sequences
// playing: channel 0 and channel 1 at weight 0.5, and an additive channel 2.
struct FPosedActor
{
    AActor*                             Actor = nullptr;
    USkeletalMeshInstance*              Instance = nullptr;
    std::vector<std::vector<FBoneKeys>> Keys;     // [channel][bone]
};

FPosedActor NewPosedActor(INT Bones)
{
    StartLevelWorld();
    if (!GSkeletalMeshDataPool)
        CreateSkeletalPool();
    static ULevel* Level = NewLevel("PoseBenchMap");
    std::mt19937 Random(Bones);
    FPosedActor Posed;
    USkeletalMesh* const Mesh = (USkeletalMesh*)UObject::StaticConstructObject(
        USkeletalMesh::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Mesh->Scale = FVector(1.f, 1.f, 1.f);
    UMeshAnimation* const Anim = (UMeshAnimation*)UObject::StaticConstructObject(
        UMeshAnimation::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    for (INT b = 0; b < Bones; b++)
    {
        FMeshBone Bone = {};
        char Name[32];
        appSprintf(Name, "Bone%i", b);
        Bone.Name = FName(Name, FNAME_Add);
        Bone.ParentIndex = b == 0 ? 0 : (b - 1) / 2;
        Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        Bone.BonePos.Position = FVector(10.f, 0.f, 0.f);
        Mesh->RefSkeleton.AddItem(Bone);
        FNamedBone AnimBone;
        AnimBone.Name = Bone.Name;
        AnimBone.ParentIndex = Bone.ParentIndex;
        Anim->RefBones.AddItem(AnimBone);
    }
    static const char* const SeqNames[NumChannels] = { "Walk", "Aim", "Breathe" };
    Posed.Keys.resize(NumChannels);
    for (INT c = 0; c < NumChannels; c++)
    {
        FMeshAnimSeq Seq;
        Seq.Name = FName(SeqNames[c], FNAME_Add);
        Seq.NumFrames = NumKeys;
        Seq.Rate = 30.f;
        Seq.m_eAnimType = c == 2 ? skm_EAnimType_Additive : skm_EAnimType_Normal;
        Anim->AnimSeqs.AddItem(Seq);
        MotionChunk* const Move = new MotionChunk;
        Move->TrackTime = (FLOAT)NumKeys;
        for (INT b = 0; b < Bones; b++)
        {
            FBoneKeys K;
            AnalogTrackDataComplete* const Data = new AnalogTrackDataComplete;
            for (INT k = 0; k < NumKeys; k++)
            {
                K.Times.push_back((FLOAT)k);
                K.Rots.push_back(RandomQuat(Random));
                K.Pos.push_back(FVector(10.f, (FLOAT)k * 0.1f, 0.f));
                Data->KeyTime.AddItem((WORD)k);
                Data->KeyQuat.AddItem(FQuat32(K.Rots.back()));
                Data->KeyPos.AddItem(K.Pos.back());
            }
            AnalogTrack* const Track = new AnalogTrack;
            Track->m_poTrackData = Data;
            Move->AnimTracks.AddItem(Track);
            Move->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(b);
            Posed.Keys[c].push_back(std::move(K));
        }
        Anim->Moves.AddItem(Move);
    }
    Posed.Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    Posed.Actor->Mesh = Mesh;
    Posed.Actor->DrawType = DT_Mesh;
    Posed.Instance = SkeletalMeshInstanceOf(Posed.Actor);
    check(Posed.Instance);
    Posed.Instance->SetSkelAnim(Anim, Mesh);
    for (INT c = 0; c < NumChannels; c++)
    {
        Posed.Instance->PlayAnim(c, FName(SeqNames[c], FNAME_Find), 1.f, 0.f, 1);
        Posed.Instance->Blends(c).BlendAlpha = c == 1 ? 0.5f : 1.f;
    }
    return Posed;
}

void ReportInstancesPerFrame(benchmark::State& State)
{
    State.counters["instances_per_33ms"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                              benchmark::Counter::kIsRate);
}

void GetFrameOf(benchmark::State& State)
{
    FPosedActor Posed = NewPosedActor((INT)State.range(0));
    for (auto _ : State)
    {
        // A new tick with the channels moved on: the pose is evaluated in full.
        GTicks++;
        Posed.Instance->UpdateAnimation(1.f / 30.f);
        Posed.Instance->GetFrame(Posed.Actor, 2);
    }
    ReportInstancesPerFrame(State);
}

// The same keys found and slerped per bone and channel, blended by the same
// weights, with nothing else around it.
void PlainSlerpOf(benchmark::State& State)
{
    FPosedActor Posed = NewPosedActor((INT)State.range(0));
    const INT Bones = (INT)State.range(0);
    std::vector<FQuat> Rot(Bones);
    std::vector<FVector> Pos(Bones);
    FLOAT Time = 0.f;
    for (auto _ : State)
    {
        Time = std::fmod(Time + 1.f, (FLOAT)(NumKeys - 1));
        for (INT b = 0; b < Bones; b++)
            for (INT c = 0; c < NumChannels; c++)
            {
                const FBoneKeys& K = Posed.Keys[c][b];
                const INT A = (INT)(std::upper_bound(K.Times.begin(), K.Times.end(), Time) - K.Times.begin()) - 1;
                const INT B = A + 1;
                const FLOAT Alpha = (Time - K.Times[A]) / (K.Times[B] - K.Times[A]);
                FQuat Q;
                FastSlerpNormQuat(&K.Rots[A], &K.Rots[B], Alpha, &Q);
                const FVector P = K.Pos[A] + (K.Pos[B] - K.Pos[A]) * Alpha;
                if (c == 0)
                {
                    Rot[b] = Q;
                    Pos[b] = P;
                }
                else if (c == 1)
                {
                    FastSlerpNormQuat(&Rot[b], &Q, 0.5f, &Rot[b]);
                    Pos[b] += (P - Pos[b]) * 0.5f;
                }
                else
                {
                    Rot[b].vSetFromBaseQuatAndAddedQuat(Rot[b], Q);
                    Pos[b] += P;
                }
            }
        benchmark::DoNotOptimize(Rot.data());
        benchmark::DoNotOptimize(Pos.data());
    }
    ReportInstancesPerFrame(State);
}

} // namespace

BENCHMARK(GetFrameOf)->Name("BM_GetFrameTwoBlendedOneAdditive")->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSlerpOf)->Name("BM_PlainSlerpOfTheSameKeys")->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
