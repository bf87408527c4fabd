// Walking pawns at scale: one level tick of 100 and of 1,000 pawns walking
// on a flat floor, each driven by its controller's acceleration. Each
// reports its tick as a share of the 16.7 ms frame, and the pawns walked a
// step a second (items). Route finding: one search across a 10,000-point
// grid network, against a plain shortest-path search over the same paths on
// std::priority_queue; and a search toward a goal no path leads to, which
// takes every point once and ends; searches a second (items).
#include <benchmark/benchmark.h>
#include <functional>
#include <queue>
#include <random>
#include <vector>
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
    State.SetItemsProcessed(State.iterations() * Count);
    // How far the last pawn walked: it moves while the level ticks.
    State.counters["walked"] = First->Location.X - StartX;
}

// A level with a Side x Side grid of path nodes 100 apart, each linked to
// its neighbours along +X and +Y by walking paths of random length (one way,
// so that the console's memory holds the network), and a pawn standing
// on the first node as its anchor.
struct FGridNetwork
{
    ULevel*                        Level = nullptr;
    APawn*                         Pawn = nullptr;
    std::vector<ANavigationPoint*> Points;
};

FGridNetwork NewGridNetwork(INT Side)
{
    static FFlatFloor Floor;
    FGridNetwork Net;
    Net.Level = NewLevel("RouteBenchMap");
    ALevelInfo* const Info = Net.Level->GetLevelInfo();
    Info->TimeSeconds = 1.f;
    Net.Level->ModelChecks = &Floor;
    ANavigationPoint* Last = nullptr;
    for (INT i = 0; i < Side * Side; i++)
    {
        const FVector At((FLOAT)(i % Side) * 100.f, (FLOAT)(i / Side) * 100.f, 44.5f);
        ANavigationPoint* const Nav =
            (ANavigationPoint*)Net.Level->SpawnActor(APathNode::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        Nav->MaxPathSize = FVector(100.f, 100.f, 100.f);
        (Last ? Last->nextNavigationPoint : Info->NavigationPointList) = Nav;
        Last = Nav;
        Net.Points.push_back(Nav);
    }
    std::mt19937 Random(5);
    std::uniform_int_distribution<INT> Length(100, 400);
    auto Link = [&](ANavigationPoint* A, ANavigationPoint* B) {
        UReachSpec* const Spec = (UReachSpec*)UObject::StaticConstructObject(UReachSpec::StaticClass(), Net.Level,
                                                                            NAME_None, 0, nullptr, GError);
        Spec->Start = A;
        Spec->End = B;
        Spec->Distance = Length(Random);
        Spec->CollisionRadius = Spec->CollisionHeight = 100;
        Spec->reachFlags = REACH_Walk;
        A->PathList.AddItem(Spec);
    };
    for (INT i = 0; i < Side * Side; i++)
    {
        if (i % Side + 1 < Side)
            Link(Net.Points[i], Net.Points[i + 1]);
        if (i + Side < Side * Side)
            Link(Net.Points[i], Net.Points[i + Side]);
    }
    Net.Pawn = (APawn*)Net.Level->SpawnActor(APawn::StaticClass(), NAME_None, Net.Points[0]->Location,
                                             FRotator(0, 0, 0), nullptr, 1);
    AController* const Controller = (AController*)Net.Level->SpawnActor(AController::StaticClass(), NAME_None,
                                                                        Net.Points[0]->Location, FRotator(0, 0, 0),
                                                                        nullptr, 1);
    Net.Pawn->CollisionRadius = 25.f;
    Net.Pawn->CollisionHeight = 44.f;
    Net.Pawn->bCanWalk = 1;
    Net.Pawn->Controller = Controller;
    Controller->Pawn = Net.Pawn;
    Net.Pawn->Anchor = Net.Points[0];
    return Net;
}

// The one 100 x 100 network both route benchmarks search.
FGridNetwork& SharedGridNetwork()
{
    static FGridNetwork Net = NewGridNetwork(100);
    return Net;
}

// Searches from the pawn's anchor toward Goal, a search an iteration.
void SearchToward(benchmark::State& State, FGridNetwork& Net, ANavigationPoint* Goal)
{
    FLOAT Weight = 0.f;
    for (auto _ : State)
    {
        Weight = Net.Pawn->findPathToward(Goal, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0);
        benchmark::DoNotOptimize(Weight);
    }
    ReportShare(State);
    State.SetItemsProcessed(State.iterations());
    State.counters["found"] = Weight;
}

void BM_FindPathTowardAcross10000Points(benchmark::State& State)
{
    StartLevelWorld();
    FGridNetwork& Net = SharedGridNetwork();
    SearchToward(State, Net, Net.Points.back());
    State.counters["route_dist"] = Net.Pawn->Controller->RouteDist;
}
BENCHMARK(BM_FindPathTowardAcross10000Points)->Unit(benchmark::kMillisecond);

// A goal beside the network, linked to nothing: the search has no end point,
// so it takes all 10,000 points once (the expansion budget only stops a
// search that found something) and answers no route.
void BM_FindPathTowardUnreachableGoalAcross10000Points(benchmark::State& State)
{
    StartLevelWorld();
    FGridNetwork& Net = SharedGridNetwork();
    static ANavigationPoint* const Island = [&] {
        ANavigationPoint* const Nav = (ANavigationPoint*)Net.Level->SpawnActor(
            APathNode::StaticClass(), NAME_None, FVector(-5000.f, -5000.f, 44.5f), FRotator(0, 0, 0), nullptr, 1);
        Nav->MaxPathSize = FVector(100.f, 100.f, 100.f);
        Net.Points.back()->nextNavigationPoint = Nav;
        return Nav;
    }();
    SearchToward(State, Net, Island);
}
BENCHMARK(BM_FindPathTowardUnreachableGoalAcross10000Points)->Unit(benchmark::kMillisecond);

void BM_PriorityQueueShortestPathAcross10000Points(benchmark::State& State)
{
    StartLevelWorld();
    FGridNetwork& Net = SharedGridNetwork();
    ANavigationPoint* const Start = Net.Points.front();
    ANavigationPoint* const Goal = Net.Points.back();
    using FEntry = std::pair<INT, ANavigationPoint*>;
    INT Found = 0;
    for (auto _ : State)
    {
        for (ANavigationPoint* Nav : Net.Points)
        {
            Nav->visitedWeight = 10000000;
            Nav->previousPath = nullptr;
        }
        std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
        Start->visitedWeight = 0;
        Open.push({ 0, Start });
        while (!Open.empty())
        {
            const auto [D, N] = Open.top();
            Open.pop();
            if (D != N->visitedWeight)
                continue;
            if (N == Goal)
                break;
            for (INT i = 0; i < N->PathList.Num(); i++)
            {
                UReachSpec* const S = N->PathList(i);
                const INT Next = D + S->Distance;
                if (Next < S->End->visitedWeight)
                {
                    S->End->visitedWeight = Next;
                    S->End->previousPath = N;
                    Open.push({ Next, S->End });
                }
            }
        }
        Found = Goal->visitedWeight;
        benchmark::DoNotOptimize(Found);
    }
    ReportShare(State);
    State.SetItemsProcessed(State.iterations());
    State.counters["route_dist"] = Found;
}
BENCHMARK(BM_PriorityQueueShortestPathAcross10000Points)->Unit(benchmark::kMillisecond);

} // namespace

static void BM_LevelTick100WalkingPawns(benchmark::State& State) { WalkingTick(State, 100); }
BENCHMARK(BM_LevelTick100WalkingPawns)->Unit(benchmark::kMillisecond);

static void BM_LevelTick1000WalkingPawns(benchmark::State& State) { WalkingTick(State, 1000); }
BENCHMARK(BM_LevelTick1000WalkingPawns)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
