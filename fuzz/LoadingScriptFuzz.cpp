// libFuzzer target: the loading-screen script and subtitle readers.
#include <cstddef>
#include <cstdint>

#include "LoadingScriptFuzzEntry.h"

// The host heap serves the readers' tables.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FMallocAnsi* const Malloc = new FMallocAnsi;
    GMalloc = Malloc;
    Malloc->Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    LoadingScriptFuzzOne(Data, Size);
    return 0;
}
