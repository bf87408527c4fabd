// A material set from its recorded list against the same material
// translated stage by stage, over generated chains: a bitmap, a combiner
// of two bitmaps, a lit shader with a specular bitmap, and a bitmap three
// modifiers deep (a final blend over a colour modifier over a panner).
// Each iteration sets the material both ways; "translate_ns" and
// "replay_ns" are the times of one set, "ratio" the first over the second.
// The GPU stand-in records each call as the console's FIFO would take it
// (a replay decodes the list's commands into it). Objects come from the
// program's allocator.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "LevelBenchSupport.h"
#include "MaterialChains.h"

namespace
{
    struct FWorld
    {
        FTexture* Texels = nullptr;
        FGCNRenderInterface* RI = nullptr;
        std::vector<BYTE> Vertex, Copy;
    };

    FWorld& World()
    {
        static FWorld W = [] {
            StartLevelWorld();
            FWorld Made;
            Made.Texels = new FChainTexels;
            Made.RI = new FGCNRenderInterface;
            // The frame's vertex space (the lists' scratch) and copy space.
            Made.Vertex.assign(VERTEX_SPACE_SIZE + 32, 0);
            Made.Copy.assign(DLCOPY_SPACE + 32, 0);
            vertexSpace = Align(Made.Vertex.data(), 32);
            DLCopySpace = Align(Made.Copy.data(), 32);
            return Made;
        }();
        return W;
    }

    void Compare(benchmark::State& State, const std::vector<FChainNode>& Nodes, UBOOL bLit)
    {
        using FClock = std::chrono::steady_clock;
        FWorld& W = World();
        FGCNRenderInterface& RI = *W.RI;
        UMaterial* const Material = BuildMaterialChain(Nodes, W.Texels)[0];
        RI.EnableLighting(bLit, bLit, bLit, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
        currentIndex = currentIndexDLCopy = 0;
        retPosForDL = nullptr;
        RI.CreateDisplayLists();
        RI.SetMaterial(Material, nullptr, nullptr, nullptr);
        RI.EndCreateDisplayLists();
        void* const Handle = (void*)(PTRINT)Material->gcnDispList;
        double Translated = 0.0, Replayed = 0.0;
        for (auto _ : State)
        {
            const FClock::time_point T0 = FClock::now();
            RI.SetMaterial(Material, nullptr, nullptr, nullptr);
            const FClock::time_point T1 = FClock::now();
            benchmark::DoNotOptimize(RI.CallDisplayList(Handle, 1));
            const FClock::time_point T2 = FClock::now();
            // A frame's copies start over (a lit replay copies the list).
            currentIndexDLCopy = 0;
            Translated += std::chrono::duration<double, std::nano>(T1 - T0).count();
            Replayed += std::chrono::duration<double, std::nano>(T2 - T1).count();
        }
        RI.DestroyMaterialDisplayList(Handle);
        Material->gcnDispList = 0;
        RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
        const double N = (double)Max<int64_t>(State.iterations(), 1);
        State.counters["translate_ns"] = Translated / N;
        State.counters["replay_ns"] = Replayed / N;
        State.counters["ratio"] = Replayed > 0.0 ? Translated / Replayed : 0.0;
    }
}

static void BM_Bitmap(benchmark::State& State) { Compare(State, { { CHAIN_Bitmap, 0, 0 } }, 0); }
BENCHMARK(BM_Bitmap);

static void BM_Combiner(benchmark::State& State)
{
    Compare(State, { { CHAIN_Combiner, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Bitmap, 0, 0 } }, 0);
}
BENCHMARK(BM_Combiner);

static void BM_LitShader(benchmark::State& State)
{
    // Setting 1: the second link is the specular.
    Compare(State, { { CHAIN_Shader + CHAIN_NumKinds, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Bitmap, 0, 0 } }, 1);
}
BENCHMARK(BM_LitShader);

static void BM_ThreeModifiersDeep(benchmark::State& State)
{
    Compare(State, { { CHAIN_FinalBlend + 3 * CHAIN_NumKinds, 1, 0 }, { CHAIN_ColorModifier, 2, 0 },
                     { CHAIN_Panner, 3, 0 }, { CHAIN_Bitmap, 0, 0 } }, 0);
}
BENCHMARK(BM_ThreeModifiersDeep);

BENCHMARK_MAIN();
