// Fuzz target for Sound.ini: any bytes, read as the audio device's
// configuration while it starts against a recording stand-in of the audio
// engine, must never index past the volume lines, the channels or the five
// roll-off presets, crash or hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed inputs there and exit.
#include "FuzzSupport.h"
#include "FreshProcess.h"
#include "SoundIniFuzzRunner.h"

#include <cstdlib>

std::vector<std::string> FuzzSeeds()
{
    return SoundIniFuzz::Seeds();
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
        if (!SoundIniFuzz::RunOne(Data, Size).empty())
            std::abort();
    });
    return 0;
}
