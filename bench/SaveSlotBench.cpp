// Writing a save slot into an existing profile the way the save-game device
// does (slot writer, header read, header writer: each writer works on a copy
// moved over the profile when it closes), against one plain write of a whole
// new profile, on the flash-memory stand-in.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "FileManagerNAND.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

namespace
{
    constexpr INT ProfileSize = 232480;
    constexpr INT SlotOffset = 204832;
    constexpr INT SlotSize = 9216;

    fs::path FlashDir()
    {
        return fs::temp_directory_path() / ("ashgrove-bench-flash-" + std::to_string(::getpid()));
    }

    FFileManagerNAND& Flash()
    {
        static FFileManagerNAND* Manager = []
        {
            StartConsoleMemory();
            NANDTestSetRoot(FlashDir().c_str());
            NANDFileManager.Init(0);
            std::atexit([] { std::error_code Ignored; fs::remove_all(FlashDir(), Ignored); });
            return &NANDFileManager;
        }();
        return *Manager;
    }

    // Writes Length bytes at Offset with a writer of the given flags (0x10
    // updates the existing file in place, through its copy).
    void WriteAt(FFileManagerNAND& M, const char* Name, DWORD Flags, INT Offset, const BYTE* Bytes, INT Length)
    {
        FArchive* Ar = M.CreateFileWriter(Name, Flags, GNull);
        if (Offset)
            Ar->Seek(Offset);
        Ar->Serialize((void*)Bytes, Length);
        Ar->Close();
        delete Ar;
    }

    void WriteProfile(FFileManagerNAND& M, const char* Name)
    {
        static std::vector<BYTE> Bytes(ProfileSize, 1);
        WriteAt(M, Name, 0, 0, Bytes.data(), ProfileSize);
    }
}

static void BM_SaveSlotThroughCopies(benchmark::State& State)
{
    FFileManagerNAND& M = Flash();
    WriteProfile(M, "slot.prf");
    std::vector<BYTE> Record(SlotSize, 7);
    for (auto _ : State)
    {
        WriteAt(M, "slot.prf", 0x10, SlotOffset + SlotSize, Record.data(), SlotSize);
        BYTE Header[7];
        FArchive* Reader = M.CreateFileReader("slot.prf", 0, GNull);
        Reader->Serialize(Header, sizeof(Header));
        delete Reader;
        Header[5] = 1;
        WriteAt(M, "slot.prf", 0x10, 0, Header, sizeof(Header));
    }
    State.SetBytesProcessed((int64_t)State.iterations() * SlotSize);
}

static void BM_SlotWriterAlone(benchmark::State& State)
{
    FFileManagerNAND& M = Flash();
    WriteProfile(M, "alone.prf");
    std::vector<BYTE> Record(SlotSize, 7);
    for (auto _ : State)
    {
        WriteAt(M, "alone.prf", 0x10, SlotOffset, Record.data(), SlotSize);
    }
    State.SetBytesProcessed((int64_t)State.iterations() * SlotSize);
}

static void BM_PlainProfileWrite(benchmark::State& State)
{
    FFileManagerNAND& M = Flash();
    for (auto _ : State)
    {
        M.Delete("plain.prf", 0, 0);
        WriteProfile(M, "plain.prf");
    }
    State.SetBytesProcessed((int64_t)State.iterations() * ProfileSize);
}

BENCHMARK(BM_SaveSlotThroughCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotWriterAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainProfileWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
