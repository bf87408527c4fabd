// Fuzz target for the UI package reader: any bytes, loaded as a UI package
// next to a small valid one it may refer to, must end in a load error or a
// package that deletes cleanly, never in a crash, an overrun or a hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed packages there and exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core.h"
#include "PackageSamples.h"
#include "TuffaFakeHost.h"
#include "UiFuzzSupport.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
List<Package*>* GBank = nullptr;

void WriteSeeds(const char* dir)
{
    const WPackage samples[] = {RichDescription(), TwoInstancesOfOnePage()};
    int n = 0;
    for (const WPackage& sample : samples)
        for (bool bigEndian : {true, false})
        {
            const std::vector<uint8_t> bytes = Write(sample, bigEndian);
            ui_fuzz::WriteSeed(std::string(dir) + "/seed" + std::to_string(n++) + (bigEndian ? "-be" : "-le") + ".tfb", bytes);
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ui_fuzz::StartUiFuzz(WriteSeeds);
    GBank = new List<Package*>();
    FLoadResult shared = LoadBytes(Write(RichDescription(), true), "ui/shared.tfb", *GBank);
    if (shared.MyPackage)
        GBank->push_back(shared.MyPackage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FLoadResult result = LoadBytes(std::vector<uint8_t>(data, data + size), "ui/fuzz.tfb", *GBank);
    delete result.MyPackage;
    return 0;
}
