// Fluid surfaces and trail emitters in a 60 Hz frame, reported as a share
// of the 16.7 ms frame: a 128 x 128 surface stepped at 30 steps a second
// with noise and its position fill, and 32 trails of 64 points updated and
// generated as the device pulls them; the fill against a plain copy of the
// same bytes as the baseline.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "LevelBenchSupport.h"

namespace
{

// Measures simulation and buffer filling together, as one frame would run them. NewPool and
// NewTrails build a configured surface or emitter before timing starts; FluidFrame and TrailFrame
// then advance it by 1/60 s per iteration and write out its vertices. State carries over between
// iterations, so each one continues from the last. CopyFluidStream stands apart as the memory-copy
// baseline.
const double FrameMs = 1000.0 / 60.0;

void ReportShare(benchmark::State& State)
{
    // The rate is frames' worth of time per measured second; kInvert flips it into time per
    // iteration over frame time. An iteration of 1 ms reports 0.06.
    State.counters["frame_share"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

AFluidSurfaceInfo* NewPool(INT Size)
{
    StartLevelWorld();
    // A fixed seed makes the random sequence, and so the noise, start the same way on each call.
    appRandInit(1);
    ULevel* const Level = NewLevel("FluidBenchMap");
    AFluidSurfaceInfo* const F = (AFluidSurfaceInfo*)Level->SpawnActor(
        AFluidSurfaceInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    F->FluidGridSpacing = 24.f;
    F->FluidXSize = F->FluidYSize = Size;
    F->FluidHeightScale = F->FluidTimeScale = 1.f;
    F->FluidSpeed = 170.f;
    F->FluidDamping = 0.5f;
    F->FluidNoiseFrequency = 60.f;
    F->FluidNoiseStrength = FRange(-40.f, 40.f);
    F->UpdateRate = 30.f;
    F->Init();
    return F;
}

void FluidFrame(benchmark::State& State)
{
    AFluidSurfaceInfo* const F = NewPool(128);
    for (auto _ : State)
    {
        // With 60 ticks against 30 steps a second, a step falls due on about every other
        // iteration, so the reported time averages frames with and without one.
        F->Tick(1.f / 60.f, LEVELTICK_All);
        F->Update();
        F->FillVertexBufferDyn(F->VertexStreamDyn->VertexTable);
        benchmark::DoNotOptimize(F->VertexStreamDyn->VertexTable);
    }
    ReportShare(State);
    State.counters["vertices"] = 128.0 * 128.0;
}

void CopyFluidStream(benchmark::State& State)
{
    // From is declared first because To takes its size. Filling both here touches their memory
    // before the timing begins.
    std::vector<BYTE> From(128 * 128 * sizeof(FFluidSurfaceVertexDyn), 1), To(From.size());
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
    }
    // This reports bytes per second and no frame_share, so compare it with the fluid benchmark by
    // time per iteration.
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)From.size());
}

// An emitter of Trails long-lived particles flying apart, each trail full
// of Points points.
UTrailEmitter* NewTrails(INT Trails, INT Points)
{
    StartLevelWorld();
    appRandInit(1);
    ULevel* const Level = NewLevel("TrailBenchMap");
    AEmitter* const Actor = (AEmitter*)Level->SpawnActor(AEmitter::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                         FRotator(0, 0, 0), nullptr, 1);
    UTrailEmitter* const E = (UTrailEmitter*)UObject::StaticConstructObject(
        UTrailEmitter::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    const FRange One(1.f, 1.f);
    // An index of -1 names no emitter, so these particles depend on no other one.
    E->SpawnFromOtherEmitter = E->AddLocationFromOtherEmitter = E->AddVelocityFromOtherEmitter = -1;
    E->ColorMultiplierRange = FRangeVector(One, One, One);
    E->Opacity = 1.f;
    E->MaxParticles = Trails;
    // Lifetimes of 1000 s far outlast the two simulated seconds of warm-up below, so no particle
    // expires while the trails build up.
    E->LifetimeRange = FRange(1000.f, 1000.f);
    E->StartVelocityRange = FRangeVector(FRange(-300.f, 300.f), FRange(-300.f, 300.f), FRange(100.f, 300.f));
    E->StartSizeRange = FRangeVector(FRange(4.f, 8.f), One, One);
    E->MaxPointsPerTrail = Points;
    E->DistanceThreshold = 2.f;
    E->TrailShadeType = 3;
    E->DrawStyle = 3;
    E->MaxTrailTwistAngle = 8192;
    E->DeferredParticles = Trails;
    Actor->Emitters.AddItem(E);
    E->Initialize(Trails);
    E->Owner = Actor;
    // 120 steps of 1/60 s let the particles lay down their trails before timing; TrailFrame checks
    // the result on trail 0.
    for (INT Frame = 0; Frame < 120; Frame++)
        E->UpdateParticles(1.f / 60.f);
    return E;
}

void TrailFrame(benchmark::State& State)
{
    const INT Trails = 32, Points = 64;
    UTrailEmitter* const E = NewTrails(Trails, Points);
    check(E->TrailInfo(0).NumPoints == Points);
    // Two vertices per point make 32 * 64 * 2 = 4096. Six indices for each of the 63 gaps between
    // points make 32 * 63 * 6 = 12096. Both buffers are sized for full trails.
    std::vector<FTrailVertex> Vertices(Trails * Points * 2);
    std::vector<WORD> Indices(Trails * (Points - 1) * 6);
    FParticleView View;
    View.ViewOrigin = FVector(-500.f, 0.f, 200.f);
    for (auto _ : State)
    {
        // The update comes first so that the vertices show this frame's points.
        E->UpdateParticles(1.f / 60.f);
        E->FillVertices(Vertices.data(), View, Trails);
        E->FillIndices(Indices.data(), Trails);
        benchmark::DoNotOptimize(Vertices.data());
        benchmark::DoNotOptimize(Indices.data());
    }
    ReportShare(State);
    State.counters["points"] = (double)Trails * Points;
}

} // namespace

// The name repeats the 128 from FluidFrame and the 30 from NewPool, so change them together.
static void BM_Fluid128x128At30Steps(benchmark::State& State) { FluidFrame(State); }
BENCHMARK(BM_Fluid128x128At30Steps)->Unit(benchmark::kMicrosecond);

static void BM_MemcpyFluid128x128Positions(benchmark::State& State) { CopyFluidStream(State); }
BENCHMARK(BM_MemcpyFluid128x128Positions)->Unit(benchmark::kMicrosecond);

// The sizes in this name are the constants in TrailFrame.
static void BM_Trails32x64Points(benchmark::State& State) { TrailFrame(State); }
BENCHMARK(BM_Trails32x64Points)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
