// A level's frame at scale: 2,000 actors ticking with 1,000 line checks per
// frame, and 500 walking-sized actors moved and refiled among 2,000 others.
// Each reports its frame time as a share of the 33.3 ms frame budget.
#include <benchmark/benchmark.h>
#include "EngineBenchSupport.h"

namespace
{

const double FrameBudgetMs = 1000.0 / 30.0;

// A level whose info actor has begun play, with collision on.
ULevel* NewLevel()
{
    ULevel* const Level = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), UObject::CreatePackage(nullptr, "BenchMap"),
                                                                 NAME_None, 0, nullptr, GError);
    ALevelInfo* const Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::StaticClass());
    Info->bBegunPlay = 1;
    Info->TimeDilation = 1.f;
    Level->SetActorCollision(1);
    return Level;
}

// A colliding, walking-sized actor on a grid.
AActor* SpawnWalker(ULevel* Level, INT i)
{
    const FVector At((FLOAT)(i % 50) * 100.f, (FLOAT)(i / 50) * 100.f, 0.f);
    AActor* const Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
    Actor->Role = ROLE_Authority;
    Actor->bMovable = 1;
    Actor->CollisionRadius = 25.f;
    Actor->CollisionHeight = 44.f;
    Actor->bCollideActors = 1;
    Actor->bBlockActors = 1;
    Actor->bCollideWorld = 1;
    Level->Hash->AddActor(Actor);
    return Actor;
}

// The share of the frame budget that one iteration takes, filled in after the run.
void ReportShare(benchmark::State& State)
{
    State.counters["budget_share"] = benchmark::Counter(FrameBudgetMs / 1000.0 * (double)State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

static void BM_LevelTick2000ActorsWith1000LineChecks(benchmark::State& State)
{
    StartEngineBenchWorld();
    ULevel* const Level = NewLevel();
    for (INT i = 0; i < 2000; i++)
        SpawnWalker(Level, i);
    for (auto _ : State)
    {
        Level->Tick(LEVELTICK_All, 1.f / 30.f);
        FCheckResult Hit;
        for (INT i = 0; i < 1000; i++)
        {
            const FVector Start((FLOAT)(i % 50) * 100.f + 50.f, (FLOAT)(i % 40) * 100.f, 0.f);
            benchmark::DoNotOptimize(Level->SingleLineCheck(Hit, nullptr, Start + FVector(0.f, 400.f, 0.f), Start,
                                                            TRACE_AllColliding));
        }
    }
    ReportShare(State);
}
BENCHMARK(BM_LevelTick2000ActorsWith1000LineChecks)->Unit(benchmark::kMillisecond);

static void BM_Move500WalkersAmong2000(benchmark::State& State)
{
    StartEngineBenchWorld();
    ULevel* const Level = NewLevel();
    for (INT i = 0; i < 2000; i++)
        SpawnWalker(Level, i);
    std::vector<AActor*> Walkers;
    for (INT i = 0; i < 500; i++)
    {
        AActor* const Walker = SpawnWalker(Level, i);
        Walker->Location.Z = 200.f;     // a layer above the others
        Level->Hash->RemoveActor(Walker);
        Level->Hash->AddActor(Walker);
        Walkers.push_back(Walker);
    }
    FLOAT Step = 5.f;
    for (auto _ : State)
    {
        FCheckResult Hit;
        for (AActor* Walker : Walkers)
            Level->MoveActor(Walker, FVector(Step, 0.f, 0.f), Walker->Rotation, Hit);
        Step = -Step;
    }
    ReportShare(State);
}
BENCHMARK(BM_Move500WalkersAmong2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
