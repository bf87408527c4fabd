// Loading a generated 8 MiB bank through the bank-set queue, one step per
// call as the game does while a level loads, against reading the same file in
// one blocking disc read. The longest single step is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <filesystem>
#include <unistd.h>

#include "AudioInternal.h"
#include "BenchSupport.h"
#include "SndDataWriter.h"
#include "SndFuzzRunner.h"

namespace
{

void* Allocate(uint32_t Size) { return GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr); }
void* Reallocate(void*, uint32_t) { return nullptr; }      // the bank path never reallocates
void Release(void* Block) { GMalloc->Free(Block); }
SND_SMemInterface GBenchMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

const uint32_t BANK_BYTES = 8u << 20;

// The disc with the project and an 8 MiB bank: events, resources, and two
// waveforms, one for audio memory and one for main memory.
const std::filesystem::path& Disc()
{
    static const std::filesystem::path Root = [] {
        const std::filesystem::path R = std::filesystem::temp_directory_path() / ("sndbench-" + std::to_string(getpid()));
        SndData::FProject Project;
        Project.Sets = { { "Big", { "Big" } } };
        SndData::FBank Bank;
        for (uint32_t E = 0; E < 2000; E++)
            Bank.Events.push_back(SndData::FEvent(E, 1, E % 500));
        for (uint32_t R = 0; R < 500; R++)
            Bank.Resources.push_back(SndData::FResource(0x10000 + R, 8));
        const size_t Used = Bank.Bytes().size() + 2 * 8;
        Bank.WaveForms = { { 0, std::string((BANK_BYTES - Used) / 2, 'a') }, { 1, std::string((BANK_BYTES - Used) / 2, 'b') } };
        SndFuzz::WriteFile(R / "Sound/Game.sp7", Project.Bytes());
        SndFuzz::WriteFile(R / "Sound/Big.sb7", Bank.Bytes());
        return R;
    }();
    return Root;
}

void StartEngine()
{
    StartConsoleMemory();
    SND_SMemInterface::ms_poInstance = &GBenchMemory;
    SndFuzz::StartPieces(Disc());
    DVDTestSetManualCompletion(0);                  // the disc's worker completes reads
    SND_fn_bInitDataLoadSnd("Game");
}

void BM_BankLoadedStepByStep(benchmark::State& State)
{
    StartEngine();
    double Longest = 0.0;
    int64_t Steps = 0;
    std::vector<double> LongestPerLoad;
    for (auto _ : State)
    {
        double LongestHere = 0.0;
        SND_fn_hLoadBankSetASync("Big", SND_E_ASYNC_LOAD_IMMEDIATE);
        while (SND_fn_bIsAsyncLoading())
        {
            const auto Start = std::chrono::steady_clock::now();
            SND_fn_vSynchroASyncLoad(0.0f);
            const double Took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
            LongestHere = Took > LongestHere ? Took : LongestHere;
            Steps++;
        }
        Longest = LongestHere > Longest ? LongestHere : Longest;
        LongestPerLoad.push_back(LongestHere);
        State.PauseTiming();
        SND_fn_hUnLoadBankSetASync("Big", SND_E_ASYNC_LOAD_IMMEDIATE);
        while (SND_fn_bIsAsyncLoading())
            SND_fn_vSynchroASyncLoad(0.0f);
        State.ResumeTiming();
    }
    // The worst step of any load, and of a typical load (the median of the
    // loads' worst steps): the first includes the host's scheduling hiccups.
    std::sort(LongestPerLoad.begin(), LongestPerLoad.end());
    State.counters["longest_step_us"] = Longest;
    State.counters["typical_longest_step_us"] = LongestPerLoad.empty() ? 0.0 : LongestPerLoad[LongestPerLoad.size() / 2];
    State.counters["steps"] = benchmark::Counter((double)Steps, benchmark::Counter::kAvgIterations);
    State.SetBytesProcessed((int64_t)State.iterations() * BANK_BYTES);
    SndFuzz::StopPieces();
}
BENCHMARK(BM_BankLoadedStepByStep)->Unit(benchmark::kMillisecond);

void BM_BankRawRead(benchmark::State& State)
{
    StartConsoleMemory();
    Disc();
    DVDTestSetRoot(Disc().c_str());
    DVDInit();
    DVDFileInfo Info;
    if (!DVDOpen("/Sound/Big.sb7", &Info))
    {
        State.SkipWithError("no bank");
        return;
    }
    const uint32_t Length = (DVDGetLength(&Info) + 31) & ~31u;
    void* Buffer = Allocate(Length);
    for (auto _ : State)
        benchmark::DoNotOptimize(DVDReadPrio(&Info, Buffer, (int32_t)Length, 0, 2));
    DVDClose(&Info);
    Release(Buffer);
    State.SetBytesProcessed((int64_t)State.iterations() * Length);
}
BENCHMARK(BM_BankRawRead)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
