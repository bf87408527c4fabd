/*=============================================================================
    os_arena.h: the console's two memory arenas and its OS heap.

    MEM1 (24 MiB, the fast internal memory) and MEM2 (64 MiB, the external
    memory) are mapped once, on first use, at their real sizes, so the
    program lives within the console's memory. Each arena is a pair of
    bounds that start-up code moves inward as it carves memory:
    - MEM1: the render start-up takes the frame buffer and the cinematics
      region from its low end; OSInitAlloc places the heap bookkeeping there
      too; one OS heap then covers what is left.
    - MEM2: OSAllocFromMEM2ArenaLo hands out blocks from the low end; they
      are never freed.
    OS heaps are simple: OSAllocFromHeap hands out 32-byte aligned cells in
    address order, each behind a 32-byte header, and nothing frees them (the
    engine takes its memory once at start-up and keeps it).
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>

typedef int OSHeapHandle;

// The heap OSAllocFromHeap callers name as "the current heap"; -1 before any.
extern volatile OSHeapHandle __OSCurrHeap;

void* OSGetArenaLo();
void* OSGetArenaHi();
void  OSSetArenaLo(void* NewLo);
void  OSSetArenaHi(void* NewHi);

void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
// Takes Size bytes from the low end of MEM2, the start rounded up to Align
// (a power of two); the low bound moves past the block rounded up to Align.
// Null, with nothing moved, when the block does not fit.
void* OSAllocFromMEM2ArenaLo(uint32_t Size, uint32_t Align);

// Places the bookkeeping for MaxHeaps heaps at ArenaStart and returns the
// first 32-byte boundary after it, where the caller's heaps may begin.
void* OSInitAlloc(void* ArenaStart, void* ArenaEnd, int MaxHeaps);
// A heap over [Start, End) (start rounded up, end down to 32 bytes); -1 when
// the bookkeeping is missing or full, or the range is empty.
OSHeapHandle OSCreateHeap(void* Start, void* End);
// Makes Heap the current heap; returns the previous one.
OSHeapHandle OSSetCurrentHeap(OSHeapHandle Heap);
// A 32-byte aligned cell of at least Size bytes, or null when the heap is full
// or the handle names no heap.
void* OSAllocFromHeap(OSHeapHandle Heap, uint32_t Size);

// The end of the console memory (MEM1 or MEM2, of the arenas in use or of
// those a test pushed aside) that holds Address; null when it is in neither.
const void* OSMemoryEndOf(const void* Address);

// Console memory sizes, as the hardware has them.
constexpr size_t OS_MEM1_SIZE = 24u << 20;
constexpr size_t OS_MEM2_SIZE = 64u << 20;

/*-----------------------------------------------------------------------------
    For tests: run against a fresh pair of arenas (and a fresh heap state),
    then return to the previous ones. Memory carved from the previous arenas
    stays valid meanwhile; the fresh arenas are unmapped by the pop.
-----------------------------------------------------------------------------*/
void OSArenaPushForTest();
void OSArenaPopForTest();
