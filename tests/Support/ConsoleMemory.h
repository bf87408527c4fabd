/*=============================================================================
    ConsoleMemory.h: the console's memory for test programs and single tests.

    StartTestMemory starts a whole test program's memory as the program's
    own start-up does (StartConsoleMemory): every test then allocates from
    the console's memory through FMallocDL.

    FConsoleMemory does the same for one test, over fresh arenas, and restores
    everything (GMalloc included) on destruction; memory it gave out must not
    outlive it. Its allocator serves the first build unless asked otherwise,
    so tests of the statistics hold in either build. Made with bStart 0, it
    leaves installing and starting the allocator to appInit, as the
    platform's entry does.

    Setting ASHGROVE_HOST_HEAP in the environment makes StartTestMemory
    install the host-heap FMallocAnsi in place of the FMallocDL (the rest of
    the start-up is the same), for memory checkers that must
    see every allocation and for telling a fault of the console's memory
    from any other.

    FReportCapture collects the console's debug output (OSReport) for its
    scope, where the allocators write their failure and memory reports.
=============================================================================*/
#pragma once

#include <cstdlib>
#include <string>

#include "Core.h"
#include "ConsoleStartup.h"
#include "os/os.h"
#include "os/os_test.h"

inline FMalloc* StartTestMemory()
{
    if (std::getenv("ASHGROVE_HOST_HEAP"))
    {
        // Only the allocator differs: the frame buffer, its render mode and
        // the OS heap are set up as the program's start-up sets them.
        GCNRenderPreInitFB();
        CreateOSHeapOverMEM1();
        FMallocAnsi* HostHeap = new FMallocAnsi;
        GMalloc = HostHeap;
        HostHeap->Init();
        return HostHeap;
    }
    return StartConsoleMemory();
}

class FConsoleMemory
{
public:
    explicit FConsoleMemory(EMallocDLBuild Build = MALLOCDL_FirstBuild, UBOOL bStart = 1)
        : Malloc(Build)
    {
        OSArenaPushForTest();
        Mem1Base = (BYTE*)OSGetArenaLo();
        Mem2Base = (BYTE*)OSGetMEM2ArenaLo();
        GCNRenderPreInitFB();
        Mem1Lo = (BYTE*)OSGetArenaLo();
        CreateOSHeapOverMEM1();
        if (!bStart)
            return;
        GMalloc = &Malloc;
        Malloc.Init();
    }
    ~FConsoleMemory()
    {
        GMalloc = SavedMalloc;
        GCineBuffer = SavedCineBuffer;
        g_iMemoryForCineSize = SavedCineSize;
        OSArenaPopForTest();
    }
    FConsoleMemory(const FConsoleMemory&) = delete;
    FConsoleMemory& operator=(const FConsoleMemory&) = delete;

    FMallocDL Malloc;
    BYTE* Mem1Base = nullptr;     // MEM1 as mapped
    BYTE* Mem1Lo = nullptr;       // the MEM1 arena's low bound after the render start-up
    BYTE* Mem2Base = nullptr;     // MEM2 as mapped

private:
    FMalloc* SavedMalloc = GMalloc;
    BYTE* SavedCineBuffer = GCineBuffer;
    INT SavedCineSize = g_iMemoryForCineSize;
};

class FReportCapture
{
public:
    FReportCapture() : Saved(OSTestSetReportHook(Collect)) { Captured().clear(); }
    ~FReportCapture() { OSTestSetReportHook(Saved); }
    FReportCapture(const FReportCapture&) = delete;
    FReportCapture& operator=(const FReportCapture&) = delete;

    const std::string& Text() const { return Captured(); }

private:
    static std::string& Captured()
    {
        static std::string Text;
        return Text;
    }
    static void Collect(const char* Text) { Captured() += Text; }

    OSReportHook Saved;
};
