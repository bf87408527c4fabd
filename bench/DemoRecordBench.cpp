// Demo recording's cost per frame: a level of 200 moving actors ticked
// without a demo driver, and ticked while recording into a file in memory
// (each tick records a frame). Each reports its frame time as a share of
// the console's 16.7 ms frame; their difference is what recording costs.
#include <benchmark/benchmark.h>
#include "LevelBenchSupport.h"
#include "MemoryFileManager.h"
#include "DemoRecDriver.h"
#include "LevelNetNotify.h"

namespace
{

const double FrameBudgetMs = 1000.0 / 60.0;

ULevel* MovingLevel(const char* Name)
{
    ULevel* const Level = NewLevel(Name);
    Level->Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
    Level->URL.Map = Name;
    for (INT i = 0; i < 200; i++)
    {
        AActor* const Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, FVector((FLOAT)i * 40.f, 0.f, 0.f),
                                                FRotator(0, 0, 0), nullptr, 1);
        Actor->Role = ROLE_Authority;
        Actor->RemoteRole = ROLE_SimulatedProxy;
        Actor->bMovable = 1;
        Actor->Physics = PHYS_Projectile;
        Actor->Velocity = FVector(0.f, 100.f, 0.f);
    }
    return Level;
}

void ReportShare(benchmark::State& State)
{
    State.counters["budget_share"] = benchmark::Counter(FrameBudgetMs / 1000.0 * (double)State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

static void BM_LevelTickWithoutDemo(benchmark::State& State)
{
    StartLevelWorld();
    ULevel* const Level = MovingLevel("DemoBenchPlain");
    for (auto _ : State)
        Level->Tick(LEVELTICK_All, 1.f / 60.f);
    ReportShare(State);
}
BENCHMARK(BM_LevelTickWithoutDemo);

static void BM_LevelTickRecordingADemo(benchmark::State& State)
{
    StartLevelWorld();
    UDemoRecDriver::StaticClass();
    UControlChannel::StaticClass();
    UActorChannel::StaticClass();
    FMemoryFileManager Files;
    FFileManager* const Saved = GFileManager;
    GFileManager = &Files;
    ULevel* const Level = MovingLevel("DemoBenchRecorded");
    UDemoRecDriver* const Demo = ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass(), UObject::GetTransientPackage());
    Demo->DemoSpectatorClass = "Engine.PlayerController";
    Level->DemoRecDriver = Demo;
    FURL URL;
    URL.Map = "bench.demo4";
    FString Error;
    if (!Demo->InitListen(LevelNetNotify(Level), URL, Error))
        State.SkipWithError(*Error);
    for (auto _ : State)
        Level->Tick(LEVELTICK_All, 1.f / 60.f);
    ReportShare(State);
    State.counters["demo_bytes"] = (double)Files.Files["bench.demo4"].size();
    DeleteLevelNetDrivers(Level);
    GFileManager = Saved;
}
BENCHMARK(BM_LevelTickRecordingADemo);

BENCHMARK_MAIN();
