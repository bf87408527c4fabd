// One level tick of the physics kit's glue over the real backend (push,
// step, pull, contacts) with 50, 200 and 500 crates over a cooked floor,
// against the frame's budget of 33.3 ms at 30 frames a second. The crates
// are dropped again every 60 ticks, so the measure holds falling, landing
// and settling bodies, not only sleeping ones. The kit's memory is the
// engine allocator's, as in the program.
#include <benchmark/benchmark.h>
#include <vector>
#include "LevelBenchSupport.h"
#include "KitBodies.h"

namespace
{

const FLOAT FrameSeconds = 1.f / 30.f;

struct FCrateWorld
{
    ULevel* Level = nullptr;
    std::vector<AActor*> Crates;
    std::vector<FVector> Starts;

    explicit FCrateWorld(INT Count)
    {
        StartLevelWorld();
        NxSetBackend(NxBackendKind::Bullet);
        KInitGameNovodex();
        Level = NewLevel("PhysicsBenchMap");
        Level->URL.Map = "PhysicsBenchMap";
        Level->GetLevelInfo()->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, -950.f);
        KInitLevelNovodex(Level);
        AddFloor();
        // A square grid a metre apart, in three layers of height, so crates land on the floor and on each other.
        const INT Side = (INT)appCeil(appSqrt((FLOAT)Count));
        for (INT i = 0; i < Count; i++)
        {
            const FVector At(((i % Side) - Side / 2) * 100.f + (i % 3) * 20.f, ((i / Side) - Side / 2) * 100.f,
                             100.f + (i % 3) * 80.f);
            Crates.push_back(Crate(At));
            Starts.push_back(At);
        }
    }

    // The floor, 60 × 60 metres, cooked as a level's geometry is.
    void AddFloor()
    {
        const NxReal Points[] = { -30, -30, 0, 30, -30, 0, 30, 30, 0, -30, 30, 0 };
        const NxU32 Tris[] = { 0, 1, 2, 0, 2, 3 };
        NxTriangleMeshDesc Desc;
        Desc.numVertices = 4;
        Desc.numTriangles = 2;
        Desc.points = Points;
        Desc.triangles = Tris;
        MemoryWriteBuffer Cooked;
        NxCookTriangleMesh(Desc, Cooked);
        KCreateShapeFromTrilist(&Cooked, nullptr);
    }

    // A crate of 60 units a side in rigid-body physics, its box a dynamic kit body.
    AActor* Crate(const FVector& At)
    {
        return SpawnKitBox(Level, AKActor::StaticClass(), At, 0.3f, 1000.f, PHYS_RigidBody);
    }

    void DropAgain()
    {
        for (size_t i = 0; i < Crates.size(); i++)
        {
            AActor* const A = Crates[i];
            NxActor* const Kit = (NxActor*)A->KinemParamsPtr->NovodexData;
            A->Location = Starts[i];
            A->Physics = PHYS_RigidBody;
            NxMat34 Pose;
            Pose.t = NxVec3(Starts[i].X * 0.01f, Starts[i].Y * 0.01f, Starts[i].Z * 0.01f);
            Kit->setGlobalPose(Pose);
            Kit->setLinearVelocity(NxVec3());
            Kit->setAngularVelocity(NxVec3());
            Kit->wakeUp();
        }
    }
};

void LevelTick(benchmark::State& State)
{
    static FCrateWorld* World = nullptr;
    static INT WorldCount = 0;
    const INT Count = (INT)State.range(0);
    // One scene at a time: the next world's level releases this one's.
    if (!World || WorldCount != Count)
    {
        World = new FCrateWorld(Count);
        WorldCount = Count;
    }
    INT Ticks = 0;
    for (auto _ : State)
    {
        if (Ticks++ % 60 == 0)
        {
            State.PauseTiming();
            World->DropAgain();
            State.ResumeTiming();
        }
        KTickLevelNovodex(World->Level, FrameSeconds);
    }
    // How many crates were still moving when the run ended: the measure is not of sleepers only.
    INT Awake = 0;
    for (AActor* A : World->Crates)
        Awake += !((NxActor*)A->KinemParamsPtr->NovodexData)->isSleeping();
    State.counters["Awake"] = (DOUBLE)Awake;
}

} // namespace

BENCHMARK(LevelTick)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
