// Reading an 8 MiB UI package in either byte order, against a raw read of
// the same bytes through the buffered file reader.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PackageSamples.h"
#include "TuffaFakeHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
constexpr size_t PACKAGE_BYTES = 8u << 20;

// Both images are built on the first call, whichever order is asked for, and kept for the rest of
// the program. The benchmarks fetch theirs before the timed loop starts, so building them is not
// counted.
const std::vector<uint8_t>& PackageBytes(bool bigEndian)
{
    static const std::vector<uint8_t> big = tuffa_writer::Write(tuffa_writer::LargeDescription(PACKAGE_BYTES), true);
    static const std::vector<uint8_t> little = tuffa_writer::Write(tuffa_writer::LargeDescription(PACKAGE_BYTES), false);
    return bigEndian ? big : little;
}

void BM_RawRead(benchmark::State& state)
{
    StartConsoleMemory();
    FTuffaWorld world;
    const std::vector<uint8_t>& bytes = PackageBytes(true);
    TestFileReader::ms_files["ui/big.tfb"] = bytes;
    TestFileName name;
    name.SetIdentifier("ui/big.tfb");
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state)
    {
        // A new reader in each pass starts again at the first byte, so making and opening it is
        // part of the measured time. The four-byte steps shorten at the end: a 10-byte file would
        // be read as 4, 4 and 2, which keeps the last read inside target.
        FileReaderBuffered reader(new TestFileReader());
        reader.Open(&name);
        // Small reads as the reader makes them, served from the one copy of the file.
        for (size_t at = 0; at < target.size(); at += 4)
            reader.Read(target.data() + at, uint32_t(std::min<size_t>(4, target.size() - at)));
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_LoadPackage(benchmark::State& state)
{
    StartConsoleMemory();
    const bool bigEndian = state.range(0) != 0;
    FTuffaWorld world;
    const std::vector<uint8_t>& bytes = PackageBytes(bigEndian);
    List<Package*> bank;
    for (auto _ : state)
    {
        FLoadResult r = LoadBytes(bytes, "ui/big.tfb", bank);
        // Only the load is measured: the clock stops before the package is freed. Freeing it in
        // each pass also keeps packages from piling up over the iterations.
        state.PauseTiming();
        if (r.Error != loadpackageerrors::SUCCESS)
            state.SkipWithError("the package did not load");
        delete r.MyPackage;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadPackage)->Arg(1)->Arg(0)->ArgName("bigEndian")->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
