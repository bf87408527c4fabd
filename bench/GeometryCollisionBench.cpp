// Line checks against world geometry, each against a brute-force loop over
// the same triangles: a level's BSP model (a floor bearing 24 x 24 pillars,
// 6,914 triangles) and a static mesh's kDOP tree over a 10,000-triangle
// height field. The brute force is a tree of one leaf holding every
// triangle, so both sides use the same triangle test. Each reports checks
// per second; the set-up counts traces whose hit differs from the brute
// force's (Disagree), which should be 0. Last, a placed crate (a box mesh
// of 12 triangles) answering traces by its tree, against its owner's
// cylinder answering the same traces, as static meshes did before they
// had their own collision.
#include <benchmark/benchmark.h>
#include <vector>
#include "CollisionShapes.h"
#include "LevelBenchSupport.h"
#include "kDOPCollision.h"

namespace
{

enum { NumChecks = 1000 };

// A tree of one leaf over every triangle of Tree.
FkDOPTree OneLeaf(const FkDOPTree& Tree)
{
    FkDOPTree Flat;
    FkDOPNode Leaf;
    Leaf.bIsLeaf = 1;
    Leaf.BoundingVolume = Tree.Nodes(0).BoundingVolume;
    Leaf.t.StartIndex = 0;
    Leaf.t.NumTriangles = (WORD)Tree.Triangles.Num();
    Flat.Nodes.AddItem(Leaf);
    Flat.Triangles = Tree.Triangles;
    return Flat;
}

struct FTriangleSet
{
    TArray<FStaticMeshVertex> Vertices;
    FkDOPTree                 Tree, BruteForce;
    TArray<UMaterial*>        Slots;
    FkDOPMaterials            Materials;

    void Finish(const std::vector<FkDOPCollisionTriangle>& Triangles)
    {
        Tree = BuildkDOPTree(Vertices, Triangles);
        BruteForce = OneLeaf(Tree);
        Slots.AddItem((UMaterial*)&Slots);
        Materials.Slots = &Slots;
    }
};

struct FTraces
{
    std::vector<FVector> Starts, Ends;
    void Add(const FVector& Start, const FVector& End)
    {
        Starts.push_back(Start);
        Ends.push_back(End);
    }
};

// Fans every polygon of the model into triangles.
void ModelTriangles(UModel* Model, FTriangleSet& Set)
{
    std::vector<FkDOPCollisionTriangle> Triangles;
    for (const FBspNode& Node : Model->Nodes)
    {
        const WORD First = (WORD)Set.Vertices.Num();
        for (INT k = 0; k < Node.NumVertices; k++)
            Set.Vertices.AddItem(FStaticMeshVertex{ Model->Points(Model->Verts(Node.iVertPool + k).pPoint), Node.Plane });
        for (INT k = 2; k < Node.NumVertices; k++)
            Triangles.push_back(FkDOPCollisionTriangle{ First, (WORD)(First + k - 1), (WORD)(First + k), 0 });
    }
    Set.Finish(Triangles);
}

struct FBspWorld
{
    UModel*      Model = nullptr;
    FTriangleSet Triangles;
    FTraces      Traces;
    INT          Disagree = 0;

    FBspWorld()
    {
        StartLevelWorld();
        // Pillars 64 wide and 192 tall, 128 apart.
        Model = NewPillarModel(24, 24, 128.f, 64.f, 192.f);
        Model->AddToRoot();
        ModelTriangles(Model, Triangles);
        // Half from above down to the floor, half from above the pillars
        // slanting down across the grid (no trace starts in solid).
        for (INT i = 0; i < NumChecks; i++)
        {
            // Off the polygons' diagonals: a line through the edge two triangles share misses both.
            const FVector At((FLOAT)((i * 613) % 3000) - 60.f, (FLOAT)((i * 389) % 3000) - 59.63f, 0.f);
            if (i % 2)
                Traces.Add(At + FVector(0.f, 0.f, 300.f), At - FVector(0.f, 0.f, 50.f));
            else
            {
                const FLOAT Angle = 2.f * PI * (FLOAT)((i * 37) % 360) / 360.f;
                Traces.Add(At + FVector(0.f, 0.f, 250.f), At + FVector(appCos(Angle) * 900.f, appSin(Angle) * 900.f, 40.f));
            }
        }
        for (size_t i = 0; i < Traces.Starts.size(); i++)
        {
            FCheckResult Bsp, Flat;
            const UBOOL bBsp = !Model->LineCheck(Bsp, nullptr, Traces.Ends[i], Traces.Starts[i], FVector(0.f, 0.f, 0.f), 0, 0);
            const UBOOL bFlat = !kDOPMeshLineCheck(Flat, nullptr, Triangles.BruteForce, Triangles.Vertices,
                                                   Triangles.Materials, Traces.Ends[i], Traces.Starts[i],
                                                   FVector(0.f, 0.f, 0.f));
            if (bBsp != bFlat || (bBsp && (Bsp.Location - Flat.Location).Size() > 4.5f))
                Disagree++;
        }
    }
};

struct FMeshWorld
{
    FTriangleSet Triangles;
    FTraces      Traces;
    INT          Disagree = 0;

    FMeshWorld()
    {
        StartLevelWorld();
        // 100 x 50 quads 8 apart: 800 x 400 units, waves 20 high.
        std::vector<FkDOPCollisionTriangle> List;
        MakeHeightField(100, 50, 8.f, 20.f, Triangles.Vertices, List);
        Triangles.Finish(List);
        for (INT i = 0; i < NumChecks; i++)
        {
            const FVector At((FLOAT)((i * 613) % 790) + 5.f, (FLOAT)((i * 389) % 390) + 5.f, 0.f);
            if (i % 2)
                Traces.Add(At + FVector(0.f, 0.f, 60.f), At - FVector(0.f, 0.f, 60.f));
            else
                Traces.Add(At + FVector(0.f, 0.f, 40.f), FVector(800.f - At.X, 400.f - At.Y, -30.f));
        }
        for (size_t i = 0; i < Traces.Starts.size(); i++)
        {
            FCheckResult Tree, Flat;
            const FVector None(0.f, 0.f, 0.f);
            const UBOOL bTree = !kDOPMeshLineCheck(Tree, nullptr, Triangles.Tree, Triangles.Vertices,
                                                   Triangles.Materials, Traces.Ends[i], Traces.Starts[i], None);
            const UBOOL bFlat = !kDOPMeshLineCheck(Flat, nullptr, Triangles.BruteForce, Triangles.Vertices,
                                                   Triangles.Materials, Traces.Ends[i], Traces.Starts[i], None);
            if (bTree != bFlat || (bTree && Tree.Time != Flat.Time))
                Disagree++;
        }
    }
};

// A crate 100 units a side standing on Z 0, its owner's cylinder around
// it; traces from all round it towards points near it, most of them hitting.
struct FCrateWorld
{
    UStaticMesh* Crate = nullptr;
    AActor*      Owner = nullptr;
    FTraces      Traces;

    FCrateWorld()
    {
        StartLevelWorld();
        ULevel* const Level = NewLevel("CrateBench");
        Level->AddToRoot();
        Crate = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        Crate->AddToRoot();
        std::vector<FkDOPCollisionTriangle> List;
        MakeBoxTriangles(50.f, Crate->VertexStream.Vertices, List);
        Crate->kDOPTree = BuildkDOPTree(Crate->VertexStream.Vertices, List);
        Crate->BoundingBox = FBox(FVector(-50.f, -50.f, -50.f), FVector(50.f, 50.f, 50.f));
        Crate->CollisionParameters.l_number = 0;        // every trace meets the triangles
        Owner = Level->SpawnActor(AStaticMeshActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 50.f), FRotator(0, 0, 0),
                                  nullptr, 1);
        Owner->StaticMesh = Crate;
        Owner->DrawScale = 1.f;
        Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
        Owner->CollisionRadius = 71.f;
        Owner->CollisionHeight = 50.f;
        for (INT i = 0; i < NumChecks; i++)
        {
            const FLOAT Angle = 2.f * PI * (FLOAT)((i * 37) % 360) / 360.f;
            const FVector Start(appCos(Angle) * 300.f, appSin(Angle) * 300.f, (FLOAT)((i * 53) % 250));
            const FVector Aim((FLOAT)((i * 613) % 160) - 80.f, (FLOAT)((i * 389) % 160) - 80.f, (FLOAT)((i * 71) % 120));
            Traces.Add(Start, Start + (Aim - Start) * 2.f);
        }
    }
};

FCrateWorld& Crate()
{
    static FCrateWorld World;
    return World;
}

FBspWorld& Bsp()
{
    static FBspWorld World;
    return World;
}

FMeshWorld& Mesh()
{
    static FMeshWorld World;
    return World;
}

void Report(benchmark::State& State, INT Disagree, INT NumTriangles)
{
    State.SetItemsProcessed((int64_t)State.iterations() * NumChecks);
    State.counters["Triangles"] = NumTriangles;
    State.counters["Disagree"] = Disagree;
}

void TreeChecks(benchmark::State& State, const FTriangleSet& Set, const FkDOPTree& Tree, const FTraces& Traces,
                const FVector& Extent)
{
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
        {
            FCheckResult Hit;
            benchmark::DoNotOptimize(
                kDOPMeshLineCheck(Hit, nullptr, Tree, Set.Vertices, Set.Materials, Traces.Ends[i], Traces.Starts[i], Extent));
        }
}

const FVector NoExtent(0.f, 0.f, 0.f);
const FVector PawnExtent(16.f, 16.f, 40.f);

} // namespace

static void BM_BspModel(benchmark::State& State, const FVector& Extent)
{
    FBspWorld& W = Bsp();
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
        {
            FCheckResult Hit;
            benchmark::DoNotOptimize(W.Model->LineCheck(Hit, nullptr, W.Traces.Ends[i], W.Traces.Starts[i], Extent, 0, 0));
        }
    Report(State, W.Disagree, W.Triangles.Tree.Triangles.Num());
}
BENCHMARK_CAPTURE(BM_BspModel, LineChecks, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BspModel, BoxLineChecks, PawnExtent)->Unit(benchmark::kMicrosecond);

static void BM_BspFastLineChecks(benchmark::State& State)
{
    FBspWorld& W = Bsp();
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
            benchmark::DoNotOptimize(W.Model->FastLineCheck(W.Traces.Ends[i], W.Traces.Starts[i]));
    Report(State, W.Disagree, W.Triangles.Tree.Triangles.Num());
}
BENCHMARK(BM_BspFastLineChecks)->Unit(benchmark::kMicrosecond);

// The BSP model's triangles, every one tested.
static void BM_BspTrianglesBruteForce(benchmark::State& State, const FVector& Extent)
{
    FBspWorld& W = Bsp();
    TreeChecks(State, W.Triangles, W.Triangles.BruteForce, W.Traces, Extent);
    Report(State, W.Disagree, W.Triangles.Tree.Triangles.Num());
}
BENCHMARK_CAPTURE(BM_BspTrianglesBruteForce, LineChecks, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BspTrianglesBruteForce, BoxLineChecks, PawnExtent)->Unit(benchmark::kMicrosecond);

// The height field through its tree, or every triangle tested.
static void BM_kDOP(benchmark::State& State, UBOOL bBruteForce, const FVector& Extent)
{
    FMeshWorld& W = Mesh();
    TreeChecks(State, W.Triangles, bBruteForce ? W.Triangles.BruteForce : W.Triangles.Tree, W.Traces, Extent);
    Report(State, W.Disagree, W.Triangles.Tree.Triangles.Num());
}
BENCHMARK_CAPTURE(BM_kDOP, LineChecks, 0, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_kDOP, BoxLineChecks, 0, PawnExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_kDOP, BruteForceLineChecks, 1, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_kDOP, BruteForceBoxLineChecks, 1, PawnExtent)->Unit(benchmark::kMicrosecond);

// The crate's traces by its tree (its own line check), or by its owner's cylinder.
static void BM_StaticMesh(benchmark::State& State, UBOOL bCylinder, const FVector& Extent)
{
    FCrateWorld& W = Crate();
    INT Hits = 0;
    for (auto _ : State)
    {
        Hits = 0;
        for (INT i = 0; i < NumChecks; i++)
        {
            FCheckResult Hit;
            const UBOOL bMiss = bCylinder ? UPrimitive::CylinderLineCheck(Hit, W.Owner, W.Traces.Ends[i], W.Traces.Starts[i], Extent)
                                          : W.Crate->LineCheck(Hit, W.Owner, W.Traces.Ends[i], W.Traces.Starts[i], Extent, 0, 0);
            Hits += !bMiss;
        }
        benchmark::DoNotOptimize(Hits);
    }
    State.SetItemsProcessed((int64_t)State.iterations() * NumChecks);
    State.counters["Triangles"] = W.Crate->kDOPTree.Triangles.Num();
    State.counters["Hits"] = Hits;
}
BENCHMARK_CAPTURE(BM_StaticMesh, TreeLineChecks, 0, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StaticMesh, CylinderLineChecks, 1, NoExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StaticMesh, TreeBoxLineChecks, 0, PawnExtent)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StaticMesh, CylinderBoxLineChecks, 1, PawnExtent)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
