// Material translations into combiner stages per second, over generated
// chains: a bitmap, a combiner of two bitmaps, a lit shader with a
// specular bitmap, and a bitmap three modifiers deep (a final blend over a
// colour modifier over a panner). "per_frame_at_60Hz" is how many such
// translations fit in one 60 Hz frame. The GPU stand-in records each call
// as the console's FIFO would take it. Objects come from the program's
// allocator.
#include <benchmark/benchmark.h>

#include "LevelBenchSupport.h"
#include "MaterialChains.h"

namespace
{
    struct FWorld
    {
        FTexture* Texels = nullptr;
        FGCNRenderInterface* RI = nullptr;
    };

    FWorld& World()
    {
        static FWorld W = [] {
            StartLevelWorld();
            FWorld Made;
            Made.Texels = new FChainTexels;
            Made.RI = new FGCNRenderInterface;
            return Made;
        }();
        return W;
    }

    void Translate(benchmark::State& State, const std::vector<FChainNode>& Nodes, UBOOL bLit)
    {
        FWorld& W = World();
        UMaterial* const Material = BuildMaterialChain(Nodes, W.Texels)[0];
        W.RI->HardwareLighting = bLit;
        for (auto _ : State)
            benchmark::DoNotOptimize(TranslateMaterial(*W.RI, Material));
        W.RI->HardwareLighting = 0;
        State.counters["translations"] = benchmark::Counter((double)State.iterations(), benchmark::Counter::kIsRate);
        State.counters["per_frame_at_60Hz"] =
            benchmark::Counter((double)State.iterations() / 60.0, benchmark::Counter::kIsRate);
        State.counters["stages"] = W.RI->currentTEVStage;
    }
}

static void BM_TranslateBitmap(benchmark::State& State) { Translate(State, { { CHAIN_Bitmap, 0, 0 } }, 0); }
BENCHMARK(BM_TranslateBitmap);

static void BM_TranslateCombiner(benchmark::State& State)
{
    Translate(State, { { CHAIN_Combiner, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Bitmap, 0, 0 } }, 0);
}
BENCHMARK(BM_TranslateCombiner);

static void BM_TranslateLitShader(benchmark::State& State)
{
    // Setting 1: the second link is the specular.
    Translate(State, { { CHAIN_Shader + CHAIN_NumKinds, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Bitmap, 0, 0 } }, 1);
}
BENCHMARK(BM_TranslateLitShader);

static void BM_TranslateThreeModifiersDeep(benchmark::State& State)
{
    Translate(State, { { CHAIN_FinalBlend + 3 * CHAIN_NumKinds, 1, 0 }, { CHAIN_ColorModifier, 2, 0 },
                       { CHAIN_Panner, 3, 0 }, { CHAIN_Bitmap, 0, 0 } }, 0);
}
BENCHMARK(BM_TranslateThreeModifiersDeep);

BENCHMARK_MAIN();
