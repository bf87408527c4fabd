// Sprite emitters at scale: one frame of 32 emitters of 100 sprites and of
// 8 emitters of 1,000, each emitter updated and its quads filled as the
// device pulls them, reported as a share of the 16.7 ms frame; and the
// fill alone against a plain copy of the same bytes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "LevelBenchSupport.h"

namespace
{

// Times sprite emitters through shared bodies that the registered functions call with their sizes.
// NewEffect builds an actor whose emitters are already full, so the timed loops start on live
// sprites. UpdateAndFill steps each emitter and then writes its quads, while FillOnly and CopyOnly
// time writing and copying a stream of equal size. Setup stays outside the State loops and is not
// measured.
const double FrameMs = 1000.0 / 60.0;

void ReportShare(benchmark::State& State)
{
    // The rate flag divides by the run's seconds and the invert flag turns the result over, which
    // leaves seconds per iteration over seconds per frame. For 1,000 iterations in 0.5 s: 16.67 /
    // 0.5 = 33.3, inverted 0.03, so an iteration takes 3% of a frame.
    State.counters["frame_share"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An emitter actor with Emitters full rings of Count moving, spinning,
// fading sprites that re-spawn as they expire.
AEmitter* NewEffect(INT Emitters, INT Count)
{
    StartLevelWorld();
    // A fixed seed makes the random ranges below draw the same sequence for each effect built.
    appRandInit(1);
    ULevel* const Level = NewLevel("ParticleBenchMap");
    AEmitter* const Actor =
        (AEmitter*)Level->SpawnActor(AEmitter::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0),
                                     nullptr, 1);
    const FRange One(1.f, 1.f);
    for (INT i = 0; i < Emitters; i++)
    {
        USpriteEmitter* const E = (USpriteEmitter*)UObject::StaticConstructObject(
            USpriteEmitter::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        E->SpawnFromOtherEmitter = E->AddLocationFromOtherEmitter = E->AddVelocityFromOtherEmitter = -1;
        E->ColorMultiplierRange = FRangeVector(One, One, One);
        E->Opacity = 1.f;
        E->MaxParticles = Count;
        // At steps of 1/60 s a sprite lives 60 to 120 updates, so deaths and re-spawns are spread
        // over the run instead of falling in one step.
        E->LifetimeRange = FRange(1.f, 2.f);
        E->RespawnDeadParticles = E->SpinParticles = E->FadeOut = 1;
        E->FadeOutFactor.W = 1.f;
        E->StartVelocityRange = FRangeVector(FRange(-50.f, 50.f), FRange(-50.f, 50.f), FRange(100.f, 200.f));
        E->Acceleration = FVector(0.f, 0.f, -300.f);
        E->SpinsPerSecondRange.X = FRange(-1.f, 1.f);
        E->StartSizeRange = FRangeVector(FRange(5.f, 10.f), One, One);
        E->UniformSize = 1;
        E->DeferredParticles = Count;
        Actor->Emitters.AddItem(E);
        E->Initialize(Count);
        E->Owner = Actor;
        // One step before timing brings the whole ring to life. The check below holds the
        // benchmarks to that, and FillOnly relies on it when it passes Count as the number to
        // fill.
        E->UpdateParticles(1.f / 60.f);
        check(E->RenderableParticles == Count);
    }
    return Actor;
}

void UpdateAndFill(benchmark::State& State, INT Emitters, INT Count)
{
    AEmitter* const Actor = NewEffect(Emitters, Count);
    const FParticleView View;
    // Four vertices a sprite, with room for one emitter. The emitters share the buffer in turn,
    // which works because they all have Count sprites.
    std::vector<BYTE> Stream((size_t)Count * 4 * sizeof(FSpriteParticleVertex1));
    for (auto _ : State)
        for (UParticleEmitter* E : Actor->Emitters)
        {
            // The update comes first because the fill reads RenderableParticles as this step
            // leaves it.
            E->UpdateParticles(1.f / 60.f);
            ((USpriteEmitter*)E)->FillVertexBuffer(Stream.data(), View, 1, E->RenderableParticles);
            benchmark::DoNotOptimize(Stream.data());
        }
    ReportShare(State);
    State.counters["sprites"] = (double)Emitters * Count;
}

void FillOnly(benchmark::State& State, INT Count)
{
    AEmitter* const Actor = NewEffect(1, Count);
    // No update runs in this loop, so each pass writes the quads of the same unchanged sprites.
    USpriteEmitter* const E = (USpriteEmitter*)Actor->Emitters(0);
    const FParticleView View;
    std::vector<BYTE> Stream((size_t)Count * 4 * sizeof(FSpriteParticleVertex1));
    for (auto _ : State)
    {
        E->FillVertexBuffer(Stream.data(), View, 1, Count);
        benchmark::DoNotOptimize(Stream.data());
    }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Stream.size());
}

// The baseline: the same bytes copied from a finished stream.
void CopyOnly(benchmark::State& State, INT Count)
{
    // To is declared after From, so From.size() is ready when To is sized. Both vectors are filled
    // here, so their memory has been written once before timing starts.
    std::vector<BYTE> From((size_t)Count * 4 * sizeof(FSpriteParticleVertex1), 1), To(From.size());
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
    }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)From.size());
}

} // namespace

static void BM_Update32x100Sprites(benchmark::State& State) { UpdateAndFill(State, 32, 100); }
BENCHMARK(BM_Update32x100Sprites)->Unit(benchmark::kMicrosecond);

static void BM_Update8x1000Sprites(benchmark::State& State) { UpdateAndFill(State, 8, 1000); }
BENCHMARK(BM_Update8x1000Sprites)->Unit(benchmark::kMicrosecond);

// Shares its count of 1,000 with the copy below, so the two bytes-per-second figures cover streams
// of 4,000 vertices each.
static void BM_Fill1000Sprites(benchmark::State& State) { FillOnly(State, 1000); }
BENCHMARK(BM_Fill1000Sprites)->Unit(benchmark::kMicrosecond);

static void BM_Memcpy1000SpriteQuads(benchmark::State& State) { CopyOnly(State, 1000); }
BENCHMARK(BM_Memcpy1000SpriteQuads)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
