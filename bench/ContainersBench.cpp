// TArray growth and removal, and TMap lookup, against the standard library.
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>
#include "Core.h"
#include "BenchSupport.h"

namespace
{

// The containers allocate through GMalloc: serve it from the host heap.
const bool GMallocInstalled = (StartConsoleMemory(), true);

// The array starts empty in each iteration, so the time covers every reallocation on the way to
// Count, and the release at the end.
void BM_TArrayAddItem(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        TArray<INT> A;
        for (INT i = 0; i < Count; i++)
            A.AddItem(i);
        // Handing the data pointer to the benchmark library keeps the compiler from dropping the
        // filled array.
        benchmark::DoNotOptimize(A.GetData());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_TArrayAddItem)->Arg(16)->Arg(1024)->Arg(65536);

void BM_StdVectorPushBack(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        // Created inside the loop like the TArray, so growth and release are timed here too.
        std::vector<INT> V;
        for (INT i = 0; i < Count; i++)
            V.push_back(i);
        benchmark::DoNotOptimize(V.data());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_StdVectorPushBack)->Arg(16)->Arg(1024)->Arg(65536);

// Fill, then empty from the end one element at a time (the shrink rule runs).
void BM_TArrayAddRemoveLast(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        TArray<INT> A;
        for (INT i = 0; i < Count; i++)
            A.AddItem(i);
        // Removing the last element leaves no tail to move, so what remains is the bookkeeping and
        // any shrinking.
        while (A.Num())
            A.Remove(A.Num() - 1);
        benchmark::DoNotOptimize(A.GetData());
    }
    // An item here is one element both added and removed.
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_TArrayAddRemoveLast)->Arg(1024)->Arg(65536);

void BM_StdVectorAddRemoveLast(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        std::vector<INT> V;
        for (INT i = 0; i < Count; i++)
            V.push_back(i);
        while (!V.empty())
        {
            V.pop_back();
            // Shrinks once the capacity exceeds one and a half times the size plus 64. With a
            // capacity of 1,024, size 640 gives exactly 1,024 and stays; size 639 gives 1,022 and
            // shrinks. At 64 or below it never shrinks again, even when empty.
            if (V.capacity() > 3 * V.size() / 2 + 64)
                V.shrink_to_fit();              // give memory back as TArray does
        }
        benchmark::DoNotOptimize(V.data());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_StdVectorAddRemoveLast)->Arg(1024)->Arg(65536);

// Remove from the front: every removal moves the tail down.
void BM_TArrayRemoveFirst(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        // Starts at full size, so no growth is timed. Emptying 1,024 elements from the front moves
        // 1,023 + 1,022 + ... + 0 = 523,776 elements, a cost that rises with the square of Count.
        TArray<INT> A(Count);
        while (A.Num())
            A.Remove(0);
        benchmark::DoNotOptimize(A.GetData());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_TArrayRemoveFirst)->Arg(1024);

void BM_StdVectorRemoveFirst(benchmark::State& State)
{
    const INT Count = (INT)State.range(0);
    for (auto _ : State)
    {
        std::vector<INT> V(Count);
        // Erasing at the front moves the same tail, but the vector keeps its capacity throughout.
        while (!V.empty())
            V.erase(V.begin());
        benchmark::DoNotOptimize(V.data());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_StdVectorRemoveFirst)->Arg(1024);

// The largest integer key is 9,999 * 7,919 = 79,182,081, which fits an INT, and no two keys are
// equal.
const INT NumKeys = 10000;

void BM_TMapFindInt(benchmark::State& State)
{
    TMap<INT, INT> M;
    // Filled before the timed loop, so only lookups are measured, and each of them finds its key.
    for (INT i = 0; i < NumKeys; i++)
        M.Set(i * 7919, i);
    for (auto _ : State)
        for (INT i = 0; i < NumKeys; i++)
            benchmark::DoNotOptimize(M.Find(i * 7919));
    State.SetItemsProcessed(State.iterations() * NumKeys);
}
BENCHMARK(BM_TMapFindInt);

void BM_StdUnorderedMapFindInt(benchmark::State& State)
{
    std::unordered_map<INT, INT> M;
    for (INT i = 0; i < NumKeys; i++)
        M[i * 7919] = i;
    for (auto _ : State)
        for (INT i = 0; i < NumKeys; i++)
            benchmark::DoNotOptimize(M.find(i * 7919));
    State.SetItemsProcessed(State.iterations() * NumKeys);
}
BENCHMARK(BM_StdUnorderedMapFindInt);

// Text keys: ours hash and compare without case; the standard map with case.
void BM_TMapFindText(benchmark::State& State)
{
    TMap<FString, INT> M;
    // The keys are kept ready-made, so that formatting text is not part of the lookup time.
    std::vector<FString> Keys;
    for (INT i = 0; i < NumKeys; i++)
    {
        Keys.push_back(FString::Printf("ActorProperty_%i", i * 7919));
        M.Set(Keys.back(), i);
    }
    for (auto _ : State)
        for (const FString& Key : Keys)
            benchmark::DoNotOptimize(M.Find(Key));
    State.SetItemsProcessed(State.iterations() * NumKeys);
}
BENCHMARK(BM_TMapFindText);

void BM_StdUnorderedMapFindText(benchmark::State& State)
{
    std::unordered_map<std::string, INT> M;
    std::vector<std::string> Keys;
    for (INT i = 0; i < NumKeys; i++)
    {
        // Gives the same text as the FString keys, so both maps hash strings of equal length.
        Keys.push_back("ActorProperty_" + std::to_string(i * 7919));
        M[Keys.back()] = i;
    }
    for (auto _ : State)
        for (const std::string& Key : Keys)
            benchmark::DoNotOptimize(M.find(Key));
    State.SetItemsProcessed(State.iterations() * NumKeys);
}
BENCHMARK(BM_StdUnorderedMapFindText);

} // namespace

BENCHMARK_MAIN();
