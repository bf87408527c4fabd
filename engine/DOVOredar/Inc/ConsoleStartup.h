/*=============================================================================
    ConsoleStartup.h: the console's memory as the program starts it.

    StartConsoleMemory runs the memory part of the program's start-up once:
    the render start-up carves the frame buffer and the cinematics region
    from the low end of MEM1 (GCNRenderPreInitFB), one OS heap covers the
    rest of MEM1 (the Core's CreateOSHeapOverMEM1), and an FMallocDL of
    this build over both arenas becomes GMalloc and is initialised. The
    program's main, the test programs of the packages on the render device
    and the benchmarks start their memory through it; the test programs
    below it reserve the same regions without it (tests/Support). The
    allocator is never torn down: static destructors may still free through
    it after main returns.

    The two steps are separate for fixtures that build a console of their
    own over fresh arenas; they must run in this order, before the
    allocator's Init.
=============================================================================*/
#pragma once

#include "Core.h"

// GCNRenderPreInitFB (the render device's, GCNRenderSetup.h) places the
// frame buffer at the low end of the MEM1 arena, the cinematics region
// (GCineBuffer, g_iMemoryForCineSize) right after it, both 32-aligned, and
// moves the arena's low bound past both.
#include "GCNRenderSetup.h"

// Both steps and the allocator, once; later calls hand back the same allocator.
FMallocDL* StartConsoleMemory();
