// Fuzz target for stored sound sets and behaviours: any bytes, at any
// licensee and package version, must load without a crash, a hang or an
// allocation sized by a count the bytes cannot hold, and play nothing
// while no audio device exists.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed inputs there and exit.
#include "FuzzSupport.h"
#include "FreshProcess.h"
#include "SoundSetFuzzRunner.h"

#include <cstdlib>

std::vector<std::string> FuzzSeeds()
{
    return SoundSetFuzz::Seeds();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    if (!UObject::GetInitialized())
        StartObjectSystem();
    RegisterEngineClasses();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzGuarded([&] {
        if (!SoundSetFuzz::RunOne(Data, Size).empty())
            std::abort();
    });
    return 0;
}
