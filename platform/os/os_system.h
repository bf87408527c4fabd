/*=============================================================================
    os_system.h: the console operating system's start-up, consistency checks
    and power button, and the call trace that the platform stand-ins share.

    - OSInit prepares the arenas (os_arena.h); a second call does nothing.
    - OSCheckHeap answers the free bytes of a heap (stand-in heaps never
      free, so the bytes not handed out yet), or -1 for a handle that names
      no heap. OSCheckActiveThreads answers the number of thread records in
      use; the stand-in's queues cannot be inconsistent.
    - The power-button callback is only stored: nothing presses the button
      until the reset and power stand-in does.
    - The trace: while on (os_test.h, or ASHGROVE_TRACE in the environment,
      which also echoes each call to standard error), every stand-in call that a start-up
      or frame step makes appends its name, in call order, so tests can
      check the order of steps without a console.
=============================================================================*/
#pragma once

#include <cstdint>

#include "os_arena.h"

void    OSInit(void);
long    OSCheckHeap(OSHeapHandle Heap);
int32_t OSCheckActiveThreads(void);

// Lets other ready threads run; a pump point of waiting loops.
void OSYieldThread(void);

typedef void (*OSPowerCallback)(void);
// Returns the callback it replaces.
OSPowerCallback OSSetPowerCallback(OSPowerCallback Callback);

// Appends Call to the trace while tracing is on. Call must be a text that
// lives as long as the program (a literal).
void OSTraceCall(const char* Call);
