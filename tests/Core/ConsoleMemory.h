/*=============================================================================
    ConsoleMemory.h: a console's memory of its own, for one test.

    FConsoleMemory maps fresh arenas, carves the frame buffer and the
    cinematics region as the render start-up does, makes the OS heap over the
    rest of MEM1, and starts an FMallocDL over it all, installed as GMalloc
    for its scope. Everything, GMalloc included, is restored on destruction.
=============================================================================*/
#pragma once

#include "Core.h"
#include "os/os.h"

class FConsoleMemory
{
public:
    FConsoleMemory()
    {
        OSArenaPushForTest();
        Mem1Base = (BYTE*)OSGetArenaLo();
        Mem2Base = (BYTE*)OSGetMEM2ArenaLo();
        GCNRenderPreInitFB();
        Mem1Lo = (BYTE*)OSGetArenaLo();
        void* HeapStart = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
        OSSetCurrentHeap(OSCreateHeap(HeapStart, OSGetArenaHi()));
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
