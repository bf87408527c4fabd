// A compressed copy (".qz2" chunks through the managers' readers and
// writers, zlib allocating through the program's allocator) against zlib's
// own compress on the same 32 KiB chunks.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "BenchSupport.h"
#include "MemoryCopyManager.h"

namespace
{
    // Times two ways of compressing the same 4 MiB of generated bytes: a copy through
    // FMemoryCopyManager, and bare zlib calls chunk by chunk. Both count uncompressed bytes, so
    // their throughputs compare directly.
    constexpr INT FileSize = 4 << 20;

    std::string Content()
    {
        std::string Bytes(FileSize, 0);
        // Bytes stay below 64, and the i / 97 term shifts the pattern, which would otherwise
        // repeat every 64 bytes.
        for (INT i = 0; i < FileSize; i++)
            Bytes[i] = (char)((i * 31 + i / 97) & 0x3F);
        return Bytes;
    }

}

static void BM_CompressedCopy(benchmark::State& State)
{
    StartConsoleMemory();
    FMemoryCopyManager Manager;
    Manager.Files.Files["a"] = Content();
    for (auto _ : State)
        benchmark::DoNotOptimize(Manager.Copy("b", "a", 1, 0, 0, 1, nullptr));
    State.SetBytesProcessed((int64_t)State.iterations() * FileSize);
}

static void BM_ZlibCompressChunks(benchmark::State& State)
{
    const std::string Bytes = Content();
    std::vector<Bytef> Out(COPY_CompressedMax);
    for (auto _ : State)
        for (INT Pos = 0; Pos < FileSize; Pos += COPY_ChunkSize)
        {
            // compress overwrites Length with the packed size, so the full capacity is restored
            // for each chunk.
            uLongf Length = (uLongf)Out.size();
            benchmark::DoNotOptimize(compress(Out.data(), &Length, (const Bytef*)Bytes.data() + Pos, COPY_ChunkSize));
        }
    State.SetBytesProcessed((int64_t)State.iterations() * FileSize);
}

BENCHMARK(BM_CompressedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressChunks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
