/*
 * Times a loop that only reads its own iteration count.
 */
#include <benchmark/benchmark.h>
#include "Core.h"

static void BM_Nothing(benchmark::State& State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(State.iterations());
}
BENCHMARK(BM_Nothing);
BENCHMARK_MAIN();
