/*=============================================================================
    ConsoleMemory.h: the console's memory for test programs and single tests.

    The program starts its memory in three steps (StartConsoleMemory): the
    render device's start-up carves the frame buffer and the cinematics
    region from the low end of MEM1, one OS heap covers the rest of MEM1
    (CreateOSHeapOverMEM1), and an FMallocDL over both arenas becomes
    GMalloc. The packages below the render device have no render device to
    ask: ReserveFrameMemory sets the same two regions aside, at the sizes
    the render device carves in the stand-in's default video mode (its own
    tests hold those figures), so that their tests allocate from the same
    blocks. The program's layer of the fixtures (ProgramMemory.h) takes the
    first step from the render device itself.

    StartBareTestMemory starts a whole test program's memory so, once:
    every test then allocates from the console's memory through FMallocDL.

    TConsoleMemory<Carve> does the same for one test, over fresh arenas,
    with Carve as the first step, and restores everything (GMalloc
    included) on destruction; memory it gave out must not outlive it. Its
    allocator serves the first build unless asked otherwise, so tests of
    the statistics hold in either build. Made with bStart 0, it leaves
    installing and starting the allocator to appInit, as the platform's
    entry does. FBareConsoleMemory is it with ReserveFrameMemory.

    Setting ASHGROVE_HOST_HEAP in the environment makes the whole program's
    start install the host-heap FMallocAnsi in place of the FMallocDL (the
    rest of the start-up is the same), for memory checkers that must see
    every allocation and for telling a fault of the console's memory from
    any other.

    FReportCapture collects the console's debug output (OSReport) for its
    scope, where the allocators write their failure and memory reports.
=============================================================================*/
#pragma once

#include <cstdlib>
#include <string>

#include "Core.h"
#include "os/os.h"
#include "os/os_test.h"

// The frame buffer (640 x 480, 2 bytes a pixel) at the low end of the MEM1
// arena and the cinematics region after it (the loading screen's two
// pictures, the vertex and display-list copy spaces, 2 KiB of slack and
// 6 KiB for the allocator's table), both 32-aligned; the arena's low bound
// moves past both.
inline void ReserveFrameMemory()
{
    constexpr DWORD FrameBuffer = 640 * 480 * 2;
    constexpr DWORD CineSize = 320 * 240 * 4 + 640 * 480 * 4 + 0x100000 + 0x40000 + 0x800 + 0x1800;
    BYTE* const FrameStart = Align((BYTE*)OSGetArenaLo(), 32);
    GCineBuffer = Align(FrameStart + FrameBuffer, 32);
    g_iMemoryForCineSize = (INT)CineSize;
    OSSetArenaLo(Align(GCineBuffer + CineSize, 32));
}

// With ASHGROVE_HOST_HEAP set, the whole program's memory on the host heap:
// the regions (CarveFrameMemory) and the OS heap as the program makes them,
// then an FMallocAnsi as GMalloc. Null when it is not set.
template <void (*CarveFrameMemory)()>
FMalloc* StartHostHeapIfAsked()
{
    if (!std::getenv("ASHGROVE_HOST_HEAP"))
        return nullptr;
    CarveFrameMemory();
    CreateOSHeapOverMEM1();
    FMallocAnsi* HostHeap = new FMallocAnsi;
    GMalloc = HostHeap;
    HostHeap->Init();
    return HostHeap;
}

// The whole test program's memory below the render device; once, before
// the first test.
inline FMalloc* StartBareTestMemory()
{
    if (FMalloc* HostHeap = StartHostHeapIfAsked<&ReserveFrameMemory>())
        return HostHeap;
    ReserveFrameMemory();
    CreateOSHeapOverMEM1();
    // Never destroyed: it outlives every static that frees through it.
    FMallocDL* Allocator = new FMallocDL(MALLOCDL_ThisBuild);
    GMalloc = Allocator;
    Allocator->Init();
    return Allocator;
}

template <void (*CarveFrameMemory)()>
class TConsoleMemory
{
public:
    explicit TConsoleMemory(EMallocDLBuild Build = MALLOCDL_FirstBuild, UBOOL bStart = 1)
        : Malloc(Build)
    {
        OSArenaPushForTest();
        Mem1Base = (BYTE*)OSGetArenaLo();
        Mem2Base = (BYTE*)OSGetMEM2ArenaLo();
        CarveFrameMemory();
        Mem1Lo = (BYTE*)OSGetArenaLo();
        CreateOSHeapOverMEM1();
        if (!bStart)
            return;
        GMalloc = &Malloc;
        Malloc.Init();
    }
    ~TConsoleMemory()
    {
        GMalloc = SavedMalloc;
        GCineBuffer = SavedCineBuffer;
        g_iMemoryForCineSize = SavedCineSize;
        OSArenaPopForTest();
    }
    TConsoleMemory(const TConsoleMemory&) = delete;
    TConsoleMemory& operator=(const TConsoleMemory&) = delete;

    FMallocDL Malloc;
    BYTE* Mem1Base = nullptr;     // MEM1 as mapped
    BYTE* Mem1Lo = nullptr;       // the MEM1 arena's low bound after the frame memory
    BYTE* Mem2Base = nullptr;     // MEM2 as mapped

private:
    FMalloc* SavedMalloc = GMalloc;
    BYTE* SavedCineBuffer = GCineBuffer;
    INT SavedCineSize = g_iMemoryForCineSize;
};

using FBareConsoleMemory = TConsoleMemory<&ReserveFrameMemory>;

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
