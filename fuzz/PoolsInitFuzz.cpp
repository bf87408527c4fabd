// Fuzz target for "PoolsInit.txt": any bytes, read as the pool file by the
// console's allocator over fresh arenas, then allocations of every size class
// in every block (taken from the pools the file made, or the heap) and their
// release, must never crash, overrun the blocks or hang.
#include "ConsoleMemory.h"
#include "FuzzSupport.h"
#include "IniTestFiles.h"

namespace
{

FMemoryFileManager GFiles;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        "0 16 100\n0 32 50\n",
        "; comment\n0 8 10\r\n1 16 20\t2 64 4\n3 128 2\n4 256 1\n5 1024 1\n",
        "0 16 100000000\n1 65536 2\n1 65537 1\n-1 16 1\n6 16 1\n0 0 5\n0 16 -1\n0 16\n",
        "0 12 3\n0 12 3\n0 4 1\n0 24 2\n0 40 2\n0 48 2\n0 1 1\n",
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GFileManager = &GFiles;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GFiles.Files["PoolsInit.txt"] = std::string((const char*)Data, Size);
    FReportCapture Quiet;               // the allocator's warnings go to the debug output
    FuzzGuarded([] {
        FBareConsoleMemory Memory;
        GMalloc->InitPool();
        std::vector<void*> Taken;
        for (INT Block = 0; Block < Memory.Malloc.m_iNbBlocks; Block++)
        {
            Memory.Malloc.PushMemblock(Block);
            for (size_t Bytes = 1; Bytes <= 1100; Bytes += Bytes < 64 ? 1 : 37)
                for (INT Copy = 0; Copy < 3; Copy++)
                    if (void* const Ptr = appMalloc(Bytes, "Fuzz"))
                    {
                        std::memset(Ptr, 0xA5, Bytes);
                        Taken.push_back(Ptr);
                    }
            Memory.Malloc.PopMemblock();
        }
        for (size_t i = 0; i < Taken.size(); i += 2)
            appFree(Taken[i]);
        for (size_t i = 1; i < Taken.size(); i += 2)
            Taken[i] = appRealloc(Taken[i], 40, "Fuzz");
        for (size_t i = 1; i < Taken.size(); i += 2)
            appFree(Taken[i]);
    });
    return 0;
}
