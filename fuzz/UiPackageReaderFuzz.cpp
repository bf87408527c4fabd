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

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
FTuffaWorld* GWorld = nullptr;
List<Package*>* GBank = nullptr;

struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

void WriteSeeds(const char* dir)
{
    const WPackage samples[] = {RichDescription(), TwoInstancesOfOnePage()};
    int n = 0;
    for (const WPackage& sample : samples)
        for (bool bigEndian : {true, false})
        {
            const std::vector<uint8_t> bytes = Write(sample, bigEndian);
            const std::string path = std::string(dir) + "/seed" + std::to_string(n++) + (bigEndian ? "-be" : "-le") + ".tfb";
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FMallocAnsi* const malloc = new FMallocAnsi;
    GMalloc = malloc;
    malloc->Init();
    if (const char* const dir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS"))
    {
        WriteSeeds(dir);
        std::exit(0);
    }
    GWorld = new FTuffaWorld();     // lives for the whole run
    FontServer::CreateSingleton(new FPixmapFactory());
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
