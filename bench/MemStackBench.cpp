// Frame scratch: FMemStack mark/push/release against the C library heap.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "Core.h"
#include "BenchSupport.h"

namespace
{
    // Chunks come from GMalloc: give the program the host-heap allocator
    // before any benchmark runs.
    const bool GMallocInstalled = (StartConsoleMemory(), true);

    // One frame's worth of small temporary blocks of mixed sizes.
    const INT   BlocksPerFrame = 64;
    const size_t Sizes[8] = { 16, 48, 24, 200, 64, 96, 32, 512 };
}

static void BM_MemStackMarkPushPop(benchmark::State& State)
{
    FMemStack Stack;
    Stack.Init(32768);
    for (auto _ : State)
    {
        FMemMark Mark(Stack);
        for (INT i = 0; i < BlocksPerFrame; i++)
            benchmark::DoNotOptimize(Stack.PushBytes(Sizes[i & 7], 16));
        Mark.Pop();
    }
    Stack.FreeChunks(nullptr);
    Stack.ReleaseUnusedChunk();
    State.SetItemsProcessed(State.iterations() * BlocksPerFrame);
}
BENCHMARK(BM_MemStackMarkPushPop);

static void BM_MallocFree(benchmark::State& State)
{
    void* Blocks[BlocksPerFrame];
    for (auto _ : State)
    {
        for (INT i = 0; i < BlocksPerFrame; i++)
            benchmark::DoNotOptimize(Blocks[i] = std::malloc(Sizes[i & 7]));
        for (INT i = 0; i < BlocksPerFrame; i++)
            std::free(Blocks[i]);
    }
    State.SetItemsProcessed(State.iterations() * BlocksPerFrame);
}
BENCHMARK(BM_MallocFree);

BENCHMARK_MAIN();
