// Walking pawns at scale: one level tick of 100 and of 1,000 pawns walking
// on a flat floor, each driven by its controller's acceleration. Each
// reports its tick as a share of the 16.7 ms frame.
#include <benchmark/benchmark.h>
#include "LevelBenchSupport.h"

namespace
{

const double FrameMs = 1000.0 / 60.0;

// A level model that is one floor, its top at Z 0, in one zone.
class FFlatFloor : public FLevelModelChecks
{
public:
    UBOOL PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override
    {
        if (Location.Z - Extent.Z >= 0.f)
            return 1;
        Hit.Location = Location;
        Hit.Normal = FVector(0.f, 0.f, 1.f);
        Hit.Time = 0.f;
        return 0;
    }
    UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD ExtraNodeFlags, DWORD TraceFlags) override
    {
        const FLOAT From = Start.Z - Extent.Z, To = End.Z - Extent.Z;
        if (To >= 0.f || From < 0.f || From == To)
            return 1;
        Hit.Time = From / (From - To);
        Hit.Normal = FVector(0.f, 0.f, 1.f);
        Hit.Location = Start + (End - Start) * Hit.Time;
        return 0;
    }
    BYTE FastLineCheck(const FVector& End, const FVector& Start) override { return End.Z >= 0.f; }
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) override { return { Zone, 1, 1 }; }
    INT NumZones() override { return 2; }
};

// A level with the flat floor and Count pawns walking on it in a grid.
ULevel* NewWalkingLevel(INT Count)
{
    static FFlatFloor Floor;
    ULevel* const Level = NewLevel("PawnBenchMap");
    ALevelInfo* const Info = Level->GetLevelInfo();
    Info->KillZ = -100000.f;
    Level->ModelChecks = &Floor;
    APhysicsVolume* const Volume = Info->GetDefaultPhysicsVolume();
    Volume->Gravity = FVector(0.f, 0.f, -950.f);
    Volume->GroundFriction = 8.f;
    for (INT i = 0; i < Count; i++)
    {
        const FVector At((FLOAT)(i % 40) * 200.f, (FLOAT)(i / 40) * 200.f, 44.5f);
        APawn* const Pawn =
            (APawn*)Level->SpawnActor(APawn::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        AController* const Controller =
            (AController*)Level->SpawnActor(AController::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        Pawn->Role = Controller->Role = ROLE_Authority;
        Pawn->bMovable = 1;
        Pawn->CollisionRadius = 25.f;
        Pawn->CollisionHeight = 44.f;
        Pawn->bCollideActors = Pawn->bBlockActors = Pawn->bCollideWorld = 1;
        Level->Hash->AddActor(Pawn);
        Pawn->SetZone(0, 1);
        Pawn->GroundSpeed = 400.f;
        Pawn->AccelRate = 2048.f;
        Pawn->DesiredSpeed = 1.f;
        Pawn->bCanJump = Pawn->bCanWalkOffLedges = 1;
        Pawn->Controller = Controller;
        Controller->Pawn = Pawn;
        Pawn->setPhysics(PHYS_Walking);
        Pawn->Acceleration = FVector(i % 2 ? 2048.f : -2048.f, 0.f, 0.f);
    }
    return Level;
}

void ReportShare(benchmark::State& State)
{
    State.counters["frame_share"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WalkingTick(benchmark::State& State, INT Count)
{
    StartLevelWorld();
    ULevel* const Level = NewWalkingLevel(Count);
    AActor* const First = Level->Actors(Level->Actors.Num() - 2);
    const FLOAT StartX = First->Location.X;
    for (auto _ : State)
        Level->Tick(LEVELTICK_All, 1.f / 60.f);
    ReportShare(State);
    // How far the last pawn walked: it moves while the level ticks.
    State.counters["walked"] = First->Location.X - StartX;
}

} // namespace

static void BM_LevelTick100WalkingPawns(benchmark::State& State) { WalkingTick(State, 100); }
BENCHMARK(BM_LevelTick100WalkingPawns)->Unit(benchmark::kMillisecond);

static void BM_LevelTick1000WalkingPawns(benchmark::State& State) { WalkingTick(State, 1000); }
BENCHMARK(BM_LevelTick1000WalkingPawns)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
