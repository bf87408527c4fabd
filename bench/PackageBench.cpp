// Loading a package of 10,000 small objects against a raw read of the same
// file, and saving that package again. Files live in memory, so the figures
// are the loader's and the saver's own cost, not the disk's.
#include <benchmark/benchmark.h>
#include <string>

#include "Core.h"
#include "BenchSupport.h"
#include "../tests/Core/PackageTestSupport.h"

IMPLEMENT_CLASS(UPkgTestObject)

namespace BenchEngine
{
// "Engine.Actor": the saver looks this class up before it writes anything.
class UActor : public UObject
{
    DECLARE_CLASS(UActor, UObject, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

namespace
{

const INT NumObjects = 10000;

FMemoryPackageFiles GBenchFiles;
FQuietFeedback      GBenchWarn;
FQuietLog           GBenchLog;

// Objects chained by their references, each also naming the first one.
std::string BuildBenchPackage()
{
    FTestPackage P;
    const INT Class = P.TestClass();
    INT Previous = 0;
    for (INT i = 0; i < NumObjects; i++)
        Previous = P.Export(("Obj" + std::to_string(i)).c_str(), Class, 0, P.TestData(i, Previous));
    return P.Build();
}

const std::string& StartUp()
{
    static const std::string Bytes = [] {
        StartConsoleMemory();
        GWarn = &GBenchWarn;
        GLog = &GBenchLog;
        BenchEngine::UActor::StaticClass();
        StartInMemoryPackageWorld(GBenchFiles);
        std::string Built = BuildBenchPackage();
        GBenchFiles.Put("Bench", Built);
        return Built;
    }();
    return Bytes;
}

// Deletes the loaded package's objects and its linker, so the next load starts cold.
void UnloadBench()
{
    UObject::ResetLoaders(nullptr, 0, 0);
    UObject* const Package = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, "Bench");
    if (!Package)
        return;
    for (INT i = UObject::GObjObjects.Num() - 1; i >= 0; i--)
    {
        UObject* const Object = UObject::GObjObjects(i);
        if (Object && Object->GetOuter() == Package)
            delete Object;
    }
}

void BM_RawReadPackageFile(benchmark::State& State)
{
    const std::string& Bytes = StartUp();
    std::vector<BYTE> Buffer(Bytes.size());
    for (auto _ : State)
    {
        FArchive* const Reader = GFileManager->CreateFileReader("../System/Bench.u", 0, GError);
        Reader->Serialize(Buffer.data(), (INT)Buffer.size());
        benchmark::DoNotOptimize(Buffer.data());
        delete Reader;
    }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Bytes.size());
}
BENCHMARK(BM_RawReadPackageFile)->Unit(benchmark::kMillisecond);

void BM_LoadPackage10k(benchmark::State& State)
{
    const std::string& Bytes = StartUp();
    for (auto _ : State)
    {
        UObject* const Package = UObject::LoadPackage(nullptr, "Bench", LoadFlags_None);
        benchmark::DoNotOptimize(Package);
        State.PauseTiming();
        if (!Package)
            State.SkipWithError("the bench package did not load");
        UnloadBench();
        State.ResumeTiming();
    }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Bytes.size());
}
BENCHMARK(BM_LoadPackage10k)->Unit(benchmark::kMillisecond);

void BM_SavePackage10k(benchmark::State& State)
{
    StartUp();
    UObject* const Package = UObject::LoadPackage(nullptr, "Bench", LoadFlags_None);
    if (!Package)
    {
        State.SkipWithError("the bench package did not load");
        return;
    }
    UObject::ResetLoaders(Package, 0, 1);
    for (auto _ : State)
    {
        try
        {
            if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, "../System/Saved.u", GNull, nullptr))
            {
                State.SkipWithError("the bench package did not save");
                break;
            }
        }
        catch (const TCHAR* Error)
        {
            State.SkipWithError(Error);
            break;
        }
    }
    UnloadBench();
}
BENCHMARK(BM_SavePackage10k)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
