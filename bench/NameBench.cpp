// Name table lookup and creation against a standard hash map of strings.
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>
#include "Core.h"
#include "BenchSupport.h"

namespace
{

// Times finding and adding 20,000 names in the global name table, and the same work on a
// std::unordered_map keyed by string. The two find benchmarks share one list of texts, which is
// entered into the name table once. The two create benchmarks use a different stem and empty their
// container with the clock stopped, so that each round has everything to add again. main prepares
// the allocator and then the name table before any benchmark runs.
const INT NumTexts = 20000;

std::vector<std::string> MakeTexts(const char* Stem)
{
    std::vector<std::string> Texts;
    Texts.reserve(NumTexts);
    // The multiplier spreads the numbers while keeping them distinct; the largest, 19,999 * 7,919
    // = 158,372,081, still fits an INT.
    for (INT i = 0; i < NumTexts; i++)
        Texts.push_back(std::string(Stem) + "_" + std::to_string(i * 7919));
    return Texts;
}

const std::vector<std::string>& LookupTexts()
{
    // The initialiser runs on the first call only, so the names are added once however often the
    // benchmarks are repeated.
    static const std::vector<std::string> Texts = [] {
        std::vector<std::string> T = MakeTexts("ActorProperty");
        for (const std::string& Text : T)
            FName(Text.c_str(), FNAME_Add);
        return T;
    }();
    return Texts;
}

void BM_FNameFind(benchmark::State& State)
{
    const std::vector<std::string>& Texts = LookupTexts();
    size_t i = 0;
    for (auto _ : State)
    {
        // Each lookup is a hit, since LookupTexts has already added all the texts.
        benchmark::DoNotOptimize(FName(Texts[i].c_str(), FNAME_Find));
        i = (i + 1) % Texts.size();
    }
}
BENCHMARK(BM_FNameFind);

void BM_StdMapFind(benchmark::State& State)
{
    const std::vector<std::string>& Texts = LookupTexts();
    std::unordered_map<std::string, int> Map;
    // Filled before the timed loop, so only the lookups count.
    for (size_t j = 0; j < Texts.size(); j++)
        Map.emplace(Texts[j], (int)j);
    size_t i = 0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Map.find(Texts[i]));
        i = (i + 1) % Texts.size();
    }
}
BENCHMARK(BM_StdMapFind);

// Adds a batch of new names and deletes them again, so every round starts alike.
void BM_FNameCreate(benchmark::State& State)
{
    const std::vector<std::string> Texts = MakeTexts("FreshName");
    std::vector<INT> Indices(Texts.size());
    for (auto _ : State)
    {
        for (size_t i = 0; i < Texts.size(); i++)
            Indices[i] = FName(Texts[i].c_str(), FNAME_Add).GetIndex();
        State.PauseTiming();
        // Without this deletion the second round would find the names instead of creating them.
        // The test comes before the decrement, so the unsigned index runs from 19,999 down to 0
        // and stops.
        for (size_t i = Texts.size(); i-- > 0;)
            FName::DeleteEntry(Indices[i]);
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Texts.size());
}
BENCHMARK(BM_FNameCreate);

void BM_StdMapCreate(benchmark::State& State)
{
    const std::vector<std::string> Texts = MakeTexts("FreshName");
    for (auto _ : State)
    {
        // A new map each round, with no reserve, so the timing includes its growth.
        std::unordered_map<std::string, int> Map;
        for (size_t i = 0; i < Texts.size(); i++)
            Map.emplace(Texts[i], (int)i);
        benchmark::DoNotOptimize(Map);
        State.PauseTiming();
        // Frees the nodes while the clock is stopped.
        Map.clear();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Texts.size());
}
BENCHMARK(BM_StdMapCreate);

} // namespace

int main(int argc, char** argv)
{
    // Written out instead of BENCHMARK_MAIN so that these two calls come before any benchmark.
    StartConsoleMemory();
    FName::StaticInit();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
