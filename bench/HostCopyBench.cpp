// A compressed copy (".qz2" chunks through the managers' readers and
// writers, zlib allocating through the program's allocator) against zlib's
// own compress on the same 32 KiB chunks.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "BenchSupport.h"
#include "FileManagerHost.h"
#include "MemoryFileManager.h"

namespace
{
    constexpr INT FileSize = 4 << 20;

    std::string Content()
    {
        std::string Bytes(FileSize, 0);
        for (INT i = 0; i < FileSize; i++)
            Bytes[i] = (char)((i * 31 + i / 97) & 0x3F);
        return Bytes;
    }

    class FCopyManager : public FFileManagerGeneric
    {
    public:
        FMemoryFileManager Files;
        FArchive* CreateFileReader(const char* Name, DWORD Flags, FOutputDevice* Error) override { return Files.CreateFileReader(Name, Flags, Error); }
        FArchive* CreateFileWriter(const char* Name, DWORD Flags, FOutputDevice* Error) override { return Files.CreateFileWriter(Name, Flags, Error); }
        INT   FileSize(const char* Name) override { return Files.FileSize(Name); }
        INT   Delete(const char* Name, INT A, INT B) override { return Files.Delete(Name, A, B); }
        QWORD GetGlobalTime(const char*) override { return 0; }
        INT   SetGlobalTime(const char*) override { return 0; }
        INT   MakeDirectory(const char*, INT) override { return 0; }
        INT   DeleteDirectory(const char*, INT, INT) override { return 0; }
        TArray<FString> FindFiles(const char*, INT, INT) override { return TArray<FString>(); }
        INT   SetDefaultDirectory(const char*) override { return 1; }
        FString GetDefaultDirectory() override { return FString(); }
    };
}

static void BM_CompressedCopy(benchmark::State& State)
{
    StartConsoleMemory();
    FCopyManager Manager;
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
            uLongf Length = (uLongf)Out.size();
            benchmark::DoNotOptimize(compress(Out.data(), &Length, (const Bytef*)Bytes.data() + Pos, COPY_ChunkSize));
        }
    State.SetBytesProcessed((int64_t)State.iterations() * FileSize);
}

BENCHMARK(BM_CompressedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressChunks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
