/*=============================================================================
    mspace.h: independent memory spaces over fixed memory ranges.

    Each space is a general-purpose heap that lives entirely inside the range
    it was created over: its bookkeeping sits at the start of the range, and
    no byte outside the range is ever read or written. Every operation is
    O(1): free blocks are kept in a two-level table of size classes (a power
    of two, split into sixteen steps) with a bitmap per level, so finding a
    block that fits is two bit scans, and freed blocks merge with their free
    neighbours through boundary tags.

    Rules for callers:
    - Spaces take no lock: the caller serialises every call on one space.
    - Results are 16-byte aligned; usable sizes are multiples of 16.
    - A failed mspace_realloc leaves the old block as it was.
    - Freeing a pointer that is not a live block of the space is a fatal
      misuse and stops the program.
=============================================================================*/
#pragma once

#include <cstddef>

typedef void* mspace;

// The ten classic heap figures. Spaces never map memory of their own, so the
// mmap and fastbin figures are always 0.
struct mspace_info
{
    size_t arena;     // bytes the space manages (its range less its bookkeeping)
    size_t ordblks;   // number of free blocks
    size_t smblks;    // always 0
    size_t hblks;     // always 0
    size_t hblkhd;    // always 0
    size_t usmblks;   // peak of uordblks
    size_t fsmblks;   // always 0
    size_t uordblks;  // bytes in use, headers included
    size_t fordblks;  // bytes free, headers included
    size_t keepcost;  // the free block at the very end of the range, if any
};

// Builds a space over [base, base + capacity). Returns null when the range is
// too small to hold the bookkeeping and one block. `locked` is accepted for
// the classic signature and ignored: spaces are never locked.
mspace create_mspace_with_base(void* base, size_t capacity, int locked);

// Ends the space; every block in it is gone. Returns the bytes it managed.
size_t destroy_mspace(mspace Space);

void* mspace_malloc(mspace Space, size_t Bytes);
void* mspace_memalign(mspace Space, size_t Alignment, size_t Bytes);
void* mspace_realloc(mspace Space, void* Ptr, size_t Bytes);
void  mspace_free(mspace Space, void* Ptr);
mspace_info mspace_mallinfo(mspace Space);

// Usable bytes of a live block of any space (0 for null).
size_t dlmalloc_usable_size(void* Ptr);
