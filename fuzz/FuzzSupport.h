/*=============================================================================
    FuzzSupport.h: what every fuzz target shares.

    A target is one source file that defines libFuzzer's two entry points
    (LLVMFuzzerInitialize, LLVMFuzzerTestOneInput) and FuzzSeeds, the inputs
    its corpus starts from. The same file builds two programs: the fuzzer
    (clang, libFuzzer, sanitizers; scripts/fuzz.sh) and a replay program
    (any compiler, every build with tests) that runs the seeds and every file
    of fuzz/regressions/<Target>/ through the same entry point, so inputs that
    once failed keep passing in the normal test run.

    A fatal error is the system's own clean stop for data it cannot use: the
    error device throws FFuzzFatal and the target catches it. Anything else
    (a crash, an overrun, a sanitizer report, a hang) is a finding.

    With ASHGROVE_FUZZ_WRITE_SEEDS=<dir> in the environment, the target's
    initialisation writes its seeds into <dir> and exits.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Core.h"
#include "PackageTestSupport.h"

// The seeds of this target; defined once per target.
std::vector<std::string> FuzzSeeds();

struct FFuzzFatal {};

// The error device of every target: a fatal error ends the input, not the run.
class FFuzzErrorDevice : public FOutputDeviceError
{
public:
    void Serialize(const TCHAR*, EName) override { throw FFuzzFatal(); }
    void HandleError() override {}
};

extern FFuzzErrorDevice GFuzzError;
extern FQuietFeedback   GFuzzWarn;
extern FQuietLog        GFuzzLog;

// The host heap as GMalloc and the quiet devices, as every target starts.
void FuzzStartQuiet();

// Writes FuzzSeeds() to the directory ASHGROVE_FUZZ_WRITE_SEEDS names and
// exits; does nothing without it.
void FuzzWriteSeedsIfAsked();

// A fresh folder of this process's own under the host's temporary folder,
// made now and removed with everything in it when the process exits.
std::filesystem::path FuzzScratchFolder(const char* Prefix);

// Collects, on every 1,024th call, the objects that nothing keeps (what the
// engine does between frames): a target that makes objects for each input
// calls it after each input, or a long run ends out of memory.
void FuzzCollectGarbageNowAndThen();

// Runs Body; a fatal error (FFuzzFatal) ends it cleanly. Anything else that
// escapes (a load error no caller caught, say) is a finding.
template<class F> void FuzzGuarded(F Body)
{
    try
    {
        Body();
    }
    catch (const FFuzzFatal&)
    {
    }
}

// Reads a little-endian value from the front of an input, advancing it.
struct FFuzzInput
{
    const uint8_t* Data;
    size_t Size;

    uint8_t Byte() { return Size ? (Size--, *Data++) : 0; }
    uint32_t Word()
    {
        uint32_t Value = 0;
        for (int i = 0; i < 4; i++)
            Value |= (uint32_t)Byte() << (8 * i);
        return Value;
    }
    // The next Count bytes (fewer at the end) as a string.
    std::string Take(size_t Count)
    {
        const size_t N = Count < Size ? Count : Size;
        std::string Result((const char*)Data, N);
        Data += N;
        Size -= N;
        return Result;
    }
    std::string Rest() { return Take(Size); }
};

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
