// libFuzzer target: the loading-screen script and subtitle readers.
#include <cstddef>
#include <cstdint>

#include "LoadingScriptFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    LoadingScriptFuzzOne(Data, Size);
    return 0;
}
