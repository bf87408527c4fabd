// Actor queries through the level's collision hash among 2,000 cylinders:
// zero-extent and box line checks, point checks and refiling, against a
// loop that asks every actor's cylinder. Each reports checks per second.
#include <benchmark/benchmark.h>
#include <vector>
#include "LevelBenchSupport.h"

namespace
{

// Runs the same batch of 1,000 checks against one fixed crowd of actors, through the hash or by a
// plain loop over the actors. World builds the level, the actors and the trace end points on first
// use, and the benchmarks share them. Check results live in the GMem stack, so each hash check is
// wrapped in a mark that is popped before the next. The refiling benchmark moves the shared actors
// back and forth instead of away.
enum { NumActors = 2000, NumChecks = 1000 };

struct FCylinderWorld
{
    ULevel*              Level = nullptr;
    std::vector<AActor*> Actors;
    // Parallel lists: Starts[i] and Ends[i] form one trace. The point checks use Starts alone.
    std::vector<FVector> Starts, Ends;

    FCylinderWorld()
    {
        // Must come before NewLevel, which needs the world's set-up in place.
        StartLevelWorld();
        Level = NewLevel("CollisionBenchMap");
        // Walking-sized cylinders over a square of 6,400 units, slightly jittered.
        for (INT i = 0; i < NumActors; i++)
        {
            // Rows of 45, 142 units apart. Actor 100 is in column 10 of row 2, with jitters 18 and
            // 0, so it stands at (-1762, -2916). Jitter brings neighbours in a row no closer than
            // 88 units, so cylinders 50 wide do not overlap.
            const FVector At((FLOAT)(i % 45) * 142.f + (FLOAT)(i % 7) * 9.f - 3200.f,
                             (FLOAT)(i / 45) * 142.f + (FLOAT)(i % 5) * 11.f - 3200.f, 0.f);
            AActor* const Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
            // Size and flags are set before AddActor, so that the hash files the finished
            // cylinder.
            Actor->CollisionRadius = 25.f;
            Actor->CollisionHeight = 44.f;
            Actor->bCollideActors = Actor->bBlockActors = 1;
            Actor->bBlockZeroExtentTraces = Actor->bBlockNonZeroExtentTraces = 1;
            Level->Hash->AddActor(Actor);
            Actors.push_back(Actor);
        }
        // Traces of 800 units in every direction, from all over the square.
        for (INT i = 0; i < NumChecks; i++)
        {
            // 37 shares no factor with 360, so any 360 traces in a row cover each whole degree
            // once.
            const FLOAT Angle = 2.f * PI * (FLOAT)((i * 37) % 360) / 360.f;
            const FVector Start((FLOAT)((i * 613) % 6400) - 3200.f, (FLOAT)((i * 389) % 6400) - 3200.f, 10.f);
            Starts.push_back(Start);
            Ends.push_back(Start + FVector(appCos(Angle), appSin(Angle), 0.f) * 800.f);
        }
    }
};

FCylinderWorld& World()
{
    // Built by the first benchmark that asks, before its timed loop, and kept until the program
    // ends.
    static FCylinderWorld TheWorld;
    return TheWorld;
}

void ReportChecks(benchmark::State& State)
{
    // One iteration is a batch of 1,000 checks, so the rate is per check and not per batch.
    State.SetItemsProcessed((int64_t)State.iterations() * NumChecks);
}

void LineChecksThroughTheHash(benchmark::State& State, const FVector& Extent)
{
    FCylinderWorld& W = World();
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
        {
            // Hits are allocated from GMem. Without the pop after each check they would pile up
            // for the whole run.
            FMemMark Mark(GMem);
            benchmark::DoNotOptimize(W.Level->Hash->ActorLineCheck(GMem, W.Ends[i], W.Starts[i], Extent,
                                                                   TRACE_AllColliding | 0x400, 0, nullptr));
            Mark.Pop();
        }
    ReportChecks(State);
}

} // namespace

static void BM_HashZeroExtentLineChecks(benchmark::State& State)
{
    LineChecksThroughTheHash(State, FVector(0.f, 0.f, 0.f));
}
BENCHMARK(BM_HashZeroExtentLineChecks)->Unit(benchmark::kMicrosecond);

static void BM_HashBoxLineChecks(benchmark::State& State)
{
    LineChecksThroughTheHash(State, FVector(25.f, 25.f, 44.f));
}
BENCHMARK(BM_HashBoxLineChecks)->Unit(benchmark::kMicrosecond);

// The baseline: every actor's cylinder asked for every trace, nearest kept.
static void BM_LoopOverAllActorsLineChecks(benchmark::State& State)
{
    FCylinderWorld& W = World();
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
        {
            // 1 stands for the full length of the trace, so a miss leaves it there.
            FLOAT Nearest = 1.f;
            for (AActor* const Actor : W.Actors)
            {
                FCheckResult Hit;
                // A return of 0 means a hit. Time is the fraction of the trace covered: a hit 200
                // units along the 800 gives about 0.25, and Min keeps the nearest.
                if (UPrimitive::CylinderLineCheck(Hit, Actor, W.Ends[i], W.Starts[i], FVector(0.f, 0.f, 0.f)) == 0)
                    Nearest = Min(Nearest, Hit.Time);
            }
            benchmark::DoNotOptimize(Nearest);
        }
    ReportChecks(State);
}
BENCHMARK(BM_LoopOverAllActorsLineChecks)->Unit(benchmark::kMicrosecond);

static void BM_HashPointChecks(benchmark::State& State)
{
    FCylinderWorld& W = World();
    for (auto _ : State)
        for (INT i = 0; i < NumChecks; i++)
        {
            FMemMark Mark(GMem);
            // The box has the size of one actor's cylinder, placed at the start of each trace.
            benchmark::DoNotOptimize(W.Level->Hash->ActorPointCheck(GMem, W.Starts[i], FVector(25.f, 25.f, 44.f),
                                                                    TRACE_AllColliding, 0, 0));
            Mark.Pop();
        }
    ReportChecks(State);
}
BENCHMARK(BM_HashPointChecks)->Unit(benchmark::kMicrosecond);

// Moving actors: each of 1,000 is unfiled and filed again a little further on.
static void BM_HashRefiling(benchmark::State& State)
{
    FCylinderWorld& W = World();
    FLOAT Step = 5.f;
    for (auto _ : State)
    {
        for (INT i = 0; i < NumChecks; i++)
        {
            // NumChecks is half of NumActors, so the index stays within the list and the other
            // half keeps still.
            AActor* const Actor = W.Actors[i];
            Actor->Location.X += Step;
            W.Level->Hash->AddActor(Actor);
        }
        // Turning the step round sends the actors back in the next pass. They never drift further
        // than one step of 5 units, however many iterations run.
        Step = -Step;
    }
    ReportChecks(State);
}
BENCHMARK(BM_HashRefiling)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
