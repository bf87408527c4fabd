/*=============================================================================
    ProgramMemory.h: the console's memory as the program itself starts it,
    for the test programs of the packages on the render device.

    StartTestMemory starts a whole test program's memory through the
    program's own start-up (StartConsoleMemory), or on the host heap with
    ASHGROVE_HOST_HEAP set (ConsoleMemory.h). FConsoleMemory is the console
    of one test over fresh arenas whose frame buffer and cinematics region
    the render device's start-up carves, its video mode chosen as the
    program's is.
=============================================================================*/
#pragma once

#include "ConsoleMemory.h"
#include "ConsoleStartup.h"

inline FMalloc* StartTestMemory()
{
    if (FMalloc* HostHeap = StartHostHeapIfAsked<&GCNRenderPreInitFB>())
        return HostHeap;
    return StartConsoleMemory();
}

using FConsoleMemory = TConsoleMemory<&GCNRenderPreInitFB>;
