// Fuzz target for the sound project and bank readers: any bytes, read as a
// project file or as a bank that a valid project names, then the events of
// the banks it loads played for a while, must end in the engine's own
// failure reports, never in a crash, an overrun, a read outside the file or
// a hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed inputs there and exit.
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "AudioInternal.h"
#include "Core.h"
#include "SoundFuzzMemory.h"
#include "../tests/Audio/SndFuzzRunner.h"

namespace
{

using sound_fuzz::GFuzzMemory;

void WriteSeed(const std::string& Dir, const char* Name, char Selector, const std::string& Bytes)
{
    if (FILE* const F = std::fopen((Dir + "/" + Name).c_str(), "wb"))
    {
        std::fputc(Selector, F);
        std::fwrite(Bytes.data(), 1, Bytes.size(), F);
        std::fclose(F);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SND_SMemInterface::ms_poInstance = &GFuzzMemory;
    static FMallocAnsi HostHeap;          // the few engine objects made with new
    GMalloc = &HostHeap;
    HostHeap.Init();
    if (const char* Dir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS"))
    {
        WriteSeed(Dir, "project", 0, SndFuzz::SeedProject().Bytes());
        WriteSeed(Dir, "bank", 1, SndFuzz::SeedBank().Bytes());
        WriteSeed(Dir, "bank-voices", 1, SndFuzz::SeedVoicesBank().Bytes());
        SndData::FProject Clusters = SndFuzz::SeedProject();
        Clusters.AllocKind = 2;
        Clusters.Clusters = { { 0, 4, 0x1000 } };
        WriteSeed(Dir, "project-clusters", 0, Clusters.Bytes());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const std::filesystem::path Root =
        std::filesystem::temp_directory_path() / ("soundfuzz-" + std::to_string(getpid()));
    SndFuzz::RunOne(Data, Size, Root);
    return 0;
}
