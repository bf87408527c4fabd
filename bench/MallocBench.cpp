// The console allocator (FMallocDL through GMalloc) against the C library's
// malloc on the same mixed-size allocate/free workload, on one thread and on
// four.
//
// Thread contexts: FMallocDL holds at most four, but only threads that push a
// block or an alignment take one; the workers here allocate in Main without
// pushing, so however many run, only the main thread's context (declared by
// Init) exists. Each run checks that.
#include <benchmark/benchmark.h>

#include "Core.h"
#include "os/os.h"
#include "BenchSupport.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int kSlots = 1024;        // live allocations per thread, at most
constexpr int kSequence = 1 << 14;  // precomputed (slot, size) steps

struct FStep
{
    int Slot;
    size_t Size;
};

// Mostly small objects, some arrays, a few large buffers.
std::vector<FStep> MakeSequence(unsigned Seed)
{
    std::vector<FStep> Steps(kSequence);
    unsigned X = Seed;
    auto Next = [&X] { X = X * 1103515245u + 12345u; return (X >> 8) & 0xFFFFFF; };
    for (FStep& S : Steps)
    {
        S.Slot = Next() % kSlots;
        const unsigned Kind = Next() % 100;
        S.Size = Kind < 70 ? 8 + Next() % 248 : Kind < 97 ? 256 + Next() % 3840 : 4096 + Next() % 28672;
    }
    return Steps;
}

template <typename FAllocate, typename FRelease>
void RunWorkload(benchmark::State& State, FAllocate Allocate, FRelease Release)
{
    const std::vector<FStep> Steps = MakeSequence(12345u + (unsigned)State.thread_index() * 7919u);
    std::vector<void*> Live(kSlots, nullptr);
    size_t i = 0;
    for (auto _ : State)
    {
        const FStep& S = Steps[i++ & (kSequence - 1)];
        if (Live[S.Slot])
            Release(Live[S.Slot]);
        Live[S.Slot] = Allocate(S.Size);
        benchmark::DoNotOptimize(Live[S.Slot]);
    }
    for (void* P : Live)
        if (P)
            Release(P);
    State.SetItemsProcessed(State.iterations());
}

void BM_FMallocDL(benchmark::State& State)
{
    StartConsoleMemory();
    RunWorkload(State,
                [](size_t Size) { return appMalloc(Size, "Bench"); },
                [](void* Ptr) { appFree(Ptr); });
    if (GMalloc->m_iNbThreadContexts > 1)
        State.SkipWithError("a worker took a thread context");
}

void BM_GlibcMalloc(benchmark::State& State)
{
    RunWorkload(State,
                [](size_t Size) { return std::malloc(Size); },
                [](void* Ptr) { std::free(Ptr); });
}

} // namespace

BENCHMARK(BM_FMallocDL)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_GlibcMalloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_MAIN();
