// The pieces every fuzz target and replay program links.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "StandInFixtures.h"

IMPLEMENT_CLASS(UPkgTestObject)

FFuzzErrorDevice GFuzzError;
FQuietFeedback   GFuzzWarn;
FQuietLog        GFuzzLog;

void FuzzStartQuiet()
{
    // The heap goes in before the devices and before any target builds its world or seeds, so
    // their allocations find GMalloc set.
    FMallocAnsi* const Malloc = new FMallocAnsi;
    GMalloc = Malloc;
    Malloc->Init();
    GError = &GFuzzError;
    GWarn = &GFuzzWarn;
    GLog = &GFuzzLog;
}

std::filesystem::path FuzzScratchFolder(const char* Prefix)
{
    static std::vector<std::filesystem::path> Folders;
    // Only the first call registers the handler. Folders is constructed before that, so at exit
    // the handler runs before the vector is destroyed.
    if (Folders.empty())
        std::atexit([] {
            for (const std::filesystem::path& Folder : Folders)
            {
                // With an error code, a failed removal doesn't throw out of the exit handler,
                // which would terminate the process.
                std::error_code Ignored;
                std::filesystem::remove_all(Folder, Ignored);
            }
        });
    Folders.push_back(FreshTempPath(Prefix));
    std::filesystem::create_directories(Folders.back());
    return Folders.back();
}

void FuzzCollectGarbageNowAndThen()
{
    static INT Calls = 0;
    // Counted before the test, so the first collection comes on call 1024, not call 1.
    if (++Calls % 1024 == 0)
        UObject::CollectGarbage(ObjectFlags_Native | ObjectFlags_Standalone);
}

void FuzzWriteSeedsIfAsked()
{
    const char* const Dir = std::getenv("ASHGROVE_FUZZ_WRITE_SEEDS");
    if (!Dir)
        return;
    // FuzzSeeds may use the target's world, as the model target's does through GWorld, so that
    // must exist before this call.
    const std::vector<std::string> Seeds = FuzzSeeds();
    for (size_t i = 0; i < Seeds.size(); i++)
    {
        const std::string Path = std::string(Dir) + "/seed" + std::to_string(i);
        // Binary mode, because seeds hold NULs and bare line feeds that must reach the file
        // unchanged.
        if (FILE* const F = std::fopen(Path.c_str(), "wb"))
        {
            std::fwrite(Seeds[i].data(), 1, Seeds[i].size(), F);
            std::fclose(F);
        }
    }
    std::exit(0);
}
