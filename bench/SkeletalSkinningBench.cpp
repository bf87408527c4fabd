// CPU skinning of one level-of-detail model: a grid of 1,000 to 16,000
// vertices on a 40-bone skeleton, about 1.3 wedges per vertex (seams
// copy their shared vertex), one to four influences per vertex as
// characters have them. Reports vertices per ms and how many such
// vertices fit in one 16.7 ms frame, against a plain matrix-palette loop
// that skins every wedge from its influence list with no stream, no
// sharing and no quantised weights or normals.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "LevelBenchSupport.h"
#include "SkeletalPool.h"
#include "SkinningStream.h"

namespace
{

// Times two stream-based skinning functions and a plain loop over matching data. NewScene builds
// the mesh, its skinning stream, the bone transforms and a flattened per-wedge copy for the plain
// loop. SkinEachIteration calls a skinning function through a pointer, while BM_PlainMatrixPalette
// walks the flattened arrays; both write one Out entry per wedge. Report turns the iteration count
// into throughput, so its "vertices" are wedges.
const double FrameMs = 1000.0 / 60.0;
const INT NumBones = 40;

// WedgeInfluences, WedgePoints, WedgeNormals and Out are all indexed by wedge, in the order of the
// model's Wedges; Palette and Slot.SpaceBases are indexed by bone.
struct FSkinScene
{
    USkeletalMesh*             Mesh = nullptr;
    USkeletalMeshInstance*     Instance = nullptr;
    FSkeletalMeshTransientData Slot;
    std::vector<FAnimMeshVertex> Out;

    // For the plain loop: per wedge, its vertex's influences.
    struct FPlainInfluence
    {
        INT   Bone;
        FLOAT Weight;
    };
    std::vector<std::vector<FPlainInfluence>> WedgeInfluences;
    std::vector<FVector> WedgePoints, WedgeNormals;
    std::vector<FCoords> Palette;
};

// The origin lies within 20 units on each axis and each axis vector leans by at most 0.1, so the
// frame is only nearly orthonormal.
FCoords RandomCoords(std::mt19937& Random)
{
    std::uniform_real_distribution<FLOAT> Unit(-1.f, 1.f);
    return FCoords(FVector(Unit(Random) * 20.f, Unit(Random) * 20.f, Unit(Random) * 20.f),
                   FVector(1.f, Unit(Random) * 0.1f, 0.f), FVector(0.f, 1.f, Unit(Random) * 0.1f),
                   FVector(Unit(Random) * 0.1f, 0.f, 1.f));
}

FSkinScene* NewScene(INT Vertices)
{
    StartLevelWorld();
    // Seeding with the size gives every benchmark of that size the same mesh and pose, so their
    // times can be compared.
    std::mt19937 Random(Vertices);
    auto* const Scene = new FSkinScene;
    USkeletalMesh* const Mesh = (USkeletalMesh*)UObject::StaticConstructObject(
        USkeletalMesh::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    for (INT b = 0; b < NumBones; b++)
    {
        // Name and parent stay zeroed: the pose is supplied directly as SpaceBases, not worked out
        // from a hierarchy.
        FMeshBone Bone = {};
        Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        Mesh->RefSkeleton.AddItem(Bone);
        Mesh->RefBasesInverse.AddItem(RandomCoords(Random));
        Scene->Slot.SpaceBases.AddItem(RandomCoords(Random));
    }
    // Placement new constructs the model in the slot Add made. M refers into that array, so adding
    // another model could leave it dangling.
    FStaticLODModel& M = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
    const INT Side = (INT)appSqrt((FLOAT)Vertices);
    std::uniform_real_distribution<FLOAT> Weight(0.1f, 1.f);
    for (INT v = 0; v < Side * Side; v++)
    {
        M.Points.AddItem(FVector((FLOAT)(v % Side), (FLOAT)(v / Side), 0.1f * (FLOAT)(v % 7)));
        // Counts cycle through 1 to 4. Bones step by 7, so a vertex never names one twice: v = 6
        // gets bones 2, 9 and 16. Weights are at least 0.1, so Sum is never zero, and dividing by
        // it makes them add up to 1.
        const INT N = 1 + v % 4;
        FLOAT Sum = 0.f, W[4];
        for (INT i = 0; i < N; i++)
            Sum += W[i] = Weight(Random);
        for (INT i = 0; i < N; i++)
            M.Influences.AddItem(FVertInfluence{ W[i] / Sum, (WORD)v, (WORD)((v / 3 + 7 * i) % NumBones) });
    }
    // Every vertex gets a wedge; every third one a second (a seam) further on.
    for (INT v = 0; v < Side * Side; v++)
        M.Wedges.AddItem(FMeshWedge{ (WORD)v, { (FLOAT)v, 0.f } });
    // Seam wedges go after all the first ones, so wedge v still belongs to point v below Side *
    // Side. A 32 x 32 grid gets 1024 + 342 = 1366 wedges.
    for (INT v = 0; v < Side * Side; v += 3)
        M.Wedges.AddItem(FMeshWedge{ (WORD)v, { (FLOAT)v, 1.f } });
    for (INT y = 0; y + 1 < Side; y++)
        for (INT x = 0; x + 1 < Side; x++)
        {
            const WORD A = (WORD)(y * Side + x), B = (WORD)(A + 1), C = (WORD)(A + Side), D = (WORD)(C + 1);
            M.Faces.AddItem(FMeshFace{ { A, B, C }, 0 });
            M.Faces.AddItem(FMeshFace{ { B, D, C }, 0 });
        }
    // The stream is made from M and Mesh, so bones and geometry must be complete by now, and the
    // patch needs the stream to exist.
    CreateSkinningStream(&M, Mesh);
    PatchSkinningStream_GCN(&M);
    Scene->Mesh = Mesh;
    Scene->Instance = (USkeletalMeshInstance*)UObject::StaticConstructObject(
        USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Scene->Instance->SetMesh(Mesh);
    Scene->Out.resize(M.Wedges.Num());

    for (INT b = 0; b < NumBones; b++)
        Scene->Palette.push_back(Mesh->RefBasesInverse(b) * Scene->Slot.SpaceBases(b));
    // This scans every influence for every wedge, which is slow for large grids but stays in
    // setup, outside the timed loop.
    for (const FMeshWedge& Wedge : M.Wedges)
    {
        std::vector<FSkinScene::FPlainInfluence> List;
        for (const FVertInfluence& I : M.Influences)
            if (I.VertIndex == Wedge.iVertex)
                List.push_back({ I.BoneIndex, I.Weight });
        Scene->WedgeInfluences.push_back(List);
        Scene->WedgePoints.push_back(M.Points(Wedge.iVertex));
        Scene->WedgeNormals.push_back(FVector(0.f, 0.f, 1.f));
    }
    return Scene;
}

void Report(benchmark::State& State, INT Wedges)
{
    // kIsRate divides by the measured seconds, and the 1000 turns that into a rate per ms: 1366
    // wedges skinned 1000 times in one second give 1366 per ms.
    State.counters["vertices_per_ms"] =
        benchmark::Counter((double)Wedges * (double)State.iterations() / 1000.0, benchmark::Counter::kIsRate);
    State.counters["vertices_per_16.7ms"] =
        benchmark::Counter((double)Wedges * (double)State.iterations() * FrameMs / 1000.0, benchmark::Counter::kIsRate);
}

using FSkinFunction = void (*)(USkeletalMesh*, USkeletalMeshInstance*, FSkeletalMeshTransientData*, void*, INT, INT&);

void SkinEachIteration(benchmark::State& State, FSkinFunction Skin, FLOAT FresnelIntensity)
{
    FSkinScene* const Scene = NewScene((INT)State.range(0));
    Scene->Instance->FresnelIntensity = FresnelIntensity;
    Scene->Instance->FresnelDirection = FVector(0.f, 1.f, 1.f);
    Scene->Instance->ViewPosition = FVector(0.f, -300.f, 100.f);
    INT Dummy = 0;
    for (auto _ : State)
    {
        Skin(Scene->Mesh, Scene->Instance, &Scene->Slot, Scene->Out.data(), 0, Dummy);
        benchmark::ClobberMemory();
    }
    Report(State, (INT)Scene->Out.size());
}

void BM_SkinVerts(benchmark::State& State)
{
    SkinEachIteration(State, ComputeSkinVerts_GCN, 0.f);
}

void BM_SkinVertsWithFresnel(benchmark::State& State)
{
    SkinEachIteration(State, ComputeSkinVertsWithFresnel_GCN, 0.7f);
}

// The reference: each wedge's influences through a palette of composed
// coordinate systems, every wedge on its own.
void BM_PlainMatrixPalette(benchmark::State& State)
{
    FSkinScene* const Scene = NewScene((INT)State.range(0));
    for (auto _ : State)
    {
        for (size_t w = 0; w < Scene->Out.size(); w++)
        {
            // The weights add up to 1, so the sums need no division. The blended normal is not
            // brought back to unit length.
            FVector P(0.f, 0.f, 0.f), N(0.f, 0.f, 0.f);
            for (const FSkinScene::FPlainInfluence& I : Scene->WedgeInfluences[w])
            {
                const FCoords& C = Scene->Palette[I.Bone];
                P += Scene->WedgePoints[w].TransformPointBy(C) * I.Weight;
                N += Scene->WedgeNormals[w].TransformVectorBy(C) * I.Weight;
            }
            Scene->Out[w].Position = P;
            Scene->Out[w].Normal = N;
        }
        benchmark::ClobberMemory();
    }
    Report(State, (INT)Scene->Out.size());
}

} // namespace

// The sizes are perfect squares (32, 64 and 128 a side), so NewScene's square root loses no
// vertices. The largest makes 21846 wedges, which still fit a WORD index.
BENCHMARK(BM_SkinVerts)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinVertsWithFresnel)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMatrixPalette)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
