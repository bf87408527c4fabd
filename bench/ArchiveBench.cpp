// Compact-index encode and decode throughput through a memory archive.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Core.h"
#include "BenchSupport.h"
#include "ByteArchive.h"

namespace
{

// The comma expression runs StartConsoleMemory during static initialisation, so the allocator is
// in place before main and the benchmarks.
const bool GMallocInstalled = (StartConsoleMemory(), true);

// Mostly small values, as counts and name indices are, with some large ones.
std::vector<INT> MakeValues()
{
    std::vector<INT> Values(4096);
    // A fixed seed gives every benchmark and every run the same values, which keeps the results
    // comparable.
    DWORD Seed = 12345;
    for (INT& V : Values)
    {
        Seed = Seed * 1103515245 + 12345;
        const DWORD Bits = (Seed >> 16) % 4;
        // Bits picks a mask of 6, 13, 20 or 31 bits, each about a quarter of the time. Since Seed
        // is shifted right by 8, the widest mask still yields at most 24 bits.
        const INT Magnitude = (INT)((Seed >> 8) & (Bits == 0 ? 0x3F : Bits == 1 ? 0x1FFF : Bits == 2 ? 0xFFFFF : 0x7FFFFFFF));
        // The multiplier and increment are both odd, so the low bit of Seed flips at each step and
        // the signs alternate.
        V = (Seed & 1) ? -Magnitude : Magnitude;
    }
    return Values;
}

void BM_CompactIndexEncode(benchmark::State& State)
{
    const std::vector<INT> Values = MakeValues();
    FByteVectorArchive Writer(0, 1);
    // A compact index takes at most 5 bytes, so reserving that much keeps reallocation out of the
    // timed loop.
    Writer.Bytes.reserve(Values.size() * 5);
    for (auto _ : State)
    {
        // Rewinds to overwrite the same bytes. Pos therefore ends as the size of one pass, which
        // the byte rate below multiplies by the iterations.
        Writer.Pos = 0;
        for (INT V : Values)
        {
            FCompactIndex Index(V);
            Writer << Index;
        }
        benchmark::DoNotOptimize(Writer.Bytes.data());
    }
    State.SetItemsProcessed(State.iterations() * Values.size());
    State.SetBytesProcessed(State.iterations() * Writer.Pos);
}
BENCHMARK(BM_CompactIndexEncode);

void BM_CompactIndexDecode(benchmark::State& State)
{
    const std::vector<INT> Values = MakeValues();
    FByteVectorArchive Writer(0, 1);
    Writer.Bytes.reserve(Values.size() * 5);
    for (INT V : Values)
    {
        FCompactIndex Index(V);
        Writer << Index;
    }
    // Cuts the buffer to what was written, so that its size is the encoded length used for the
    // byte rate.
    Writer.Bytes.resize(Writer.Pos);
    FByteVectorArchive Reader(1, 1, Writer.Bytes);
    for (auto _ : State)
    {
        Reader.Pos = 0;
        // Summing the decoded values gives DoNotOptimize a result that depends on every one of
        // them.
        INT Sum = 0;
        for (size_t i = 0; i < Values.size(); i++)
        {
            FCompactIndex Index;
            Reader << Index;
            Sum += Index.Value;
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * Values.size());
    State.SetBytesProcessed(State.iterations() * Writer.Bytes.size());
}
BENCHMARK(BM_CompactIndexDecode);

// For scale: the same values as plain 4-byte ints.
void BM_PlainIntEncode(benchmark::State& State)
{
    std::vector<INT> Values = MakeValues();
    FByteVectorArchive Writer(0, 1);
    // Four bytes per value is the exact size here, so this loop does not reallocate either.
    Writer.Bytes.reserve(Values.size() * 4);
    for (auto _ : State)
    {
        Writer.Pos = 0;
        for (INT& V : Values)
            Writer << V;
        benchmark::DoNotOptimize(Writer.Bytes.data());
    }
    State.SetItemsProcessed(State.iterations() * Values.size());
}
BENCHMARK(BM_PlainIntEncode);

} // namespace

BENCHMARK_MAIN();
