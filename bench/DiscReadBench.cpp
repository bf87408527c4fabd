// A large package read in small pieces, as the loaders read it, through the
// disc manager's cached reader and its windowed reader, against one plain
// read of the whole file from the disc stand-in.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "FileManagerGCN.h"
#include "dvd/dvd_test.h"

namespace fs = std::filesystem;

namespace
{
    constexpr INT PackageSize = 16 << 20;
    // One pass makes 16,777,216 / 16 = 1,048,576 Serialize calls; PackageSize must stay a multiple
    // of Piece, or the last call would run past the end.
    constexpr INT Piece = 16;

    fs::path DiscDir()
    {
        // The process id keeps runs going on at the same time out of each other's directory.
        return fs::temp_directory_path() / ("ashgrove-bench-disc-" + std::to_string(::getpid()));
    }

    // A disc of one package, written once for the whole run and removed at exit.
    const char* DiscRoot()
    {
        // Static because the caller keeps a pointer into this string.
        static const std::string Root = []
        {
            const fs::path Dir = DiscDir();
            fs::create_directories(Dir / "System");
            std::ofstream Out(Dir / "System" / "Big.u", std::ios::binary);
            std::vector<char> Bytes(PackageSize);
            for (INT i = 0; i < PackageSize; i++)
                Bytes[i] = (char)(i * 13);
            Out.write(Bytes.data(), PackageSize);
            // atexit takes a plain function, so the lambda captures nothing and works the path out
            // again; the error_code overload keeps a failed removal from throwing during exit.
            std::atexit([] { std::error_code Ignored; fs::remove_all(DiscDir(), Ignored); });
            return Dir.string();
        }();
        return Root.c_str();
    }

    // Builds one manager per cache mode on first use and keeps it, so set-up is not repeated when
    // the library calls a benchmark again.
    FFileManagerGCN& Manager(INT bCache)
    {
        StartConsoleMemory();
        static FFileManagerGCN* Managers[2] = {};
        // A reference to the slot, so the assignment below is what later calls find.
        FFileManagerGCN*& M = Managers[bCache ? 1 : 0];
        if (!M)
        {
            M = new FFileManagerGCN;
            M->UseCache = bCache;
            // DiscRoot writes the package on its first call, so the file exists before Init.
            DVDTestSetRoot(DiscRoot());
            M->SetDefaultDirectory("System");
            M->Init(1);
        }
        return *M;
    }

    void ReadInPieces(benchmark::State& State, INT bCache)
    {
        FFileManagerGCN& M = Manager(bCache);
        BYTE Buffer[Piece];
        for (auto _ : State)
        {
            // Opening and deleting the reader are timed too, and each pass starts at offset 0 with
            // a new reader.
            FArchive* const Ar = M.CreateFileReader("Big.u", 0, GNull);
            for (INT Pos = 0; Pos < PackageSize; Pos += Piece)
                Ar->Serialize(Buffer, Piece);
            benchmark::DoNotOptimize(Buffer);
            delete Ar;
        }
        State.SetBytesProcessed((int64_t)State.iterations() * PackageSize);
    }
}

static void BM_CachedReaderSmallPieces(benchmark::State& State)   { ReadInPieces(State, 1); }
static void BM_WindowedReaderSmallPieces(benchmark::State& State) { ReadInPieces(State, 0); }

static void BM_PlainWholeRead(benchmark::State& State)
{
    // Called for its side effects: the allocator is started and the disc root and default
    // directory are set before GMalloc and DVDOpen are used.
    Manager(0);
    // DVD reads need a buffer aligned to 32 bytes and a length that is a multiple of 32, which 16
    // MB is.
    BYTE* const Buffer = (BYTE*)GMalloc->MallocAlign(PackageSize, 32, "Bench", nullptr);
    for (auto _ : State)
    {
        DVDFileInfo Info;
        DVDOpen("Big.u", &Info);
        benchmark::DoNotOptimize(DVDReadPrio(&Info, Buffer, PackageSize, 0, 2));
        DVDClose(&Info);
    }
    GMalloc->Free(Buffer);
    State.SetBytesProcessed((int64_t)State.iterations() * PackageSize);
}

BENCHMARK(BM_CachedReaderSmallPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedReaderSmallPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWholeRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
