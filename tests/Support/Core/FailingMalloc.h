/*=============================================================================
    FailingMalloc.h: the host-heap allocator, failing on demand, for tests of
    what callers do when memory runs out.

    An allocation or a growing reallocation fails (returns null, as the
    allocator's contract allows) when any of these holds:
    - the calling thread's current block is listed in FullBlocks;
    - it asks for more than Limit bytes;
    - it is the FailFrom-th attempt (counting from 0) or a later one, so
      FailFrom 0 fails everything and FailFrom N lets N attempts through.
    Attempts counts the calls to Malloc in each block. Frees and
    reallocations to size 0 always go through. Init it before it serves
    memory; a test that only needs every allocation to fail may leave it
    uninitialised.
=============================================================================*/
#pragma once

#include <cstdint>
#include <set>

#include "Core.h"

class FFailingMalloc : public FMallocAnsi
{
public:
    std::set<INT> FullBlocks;
    size_t        Limit = SIZE_MAX;
    INT           FailFrom = INDEX_NONE;       // INDEX_NONE: no budget
    INT           Attempts[MALLOC_MAX_BLOCKS] = {};

    void* Malloc(size_t Size, const char* Tag, void* Caller) override
    {
        const INT Block = CurrentBlockIndex();
        if (Block >= 0 && Block < MALLOC_MAX_BLOCKS)
            Attempts[Block]++;
        return Fails(Size) ? nullptr : FMallocAnsi::Malloc(Size, Tag, Caller);
    }
    void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller) override
    {
        return NewSize && Fails(NewSize) ? nullptr : FMallocAnsi::Realloc(Ptr, NewSize, Tag, Caller);
    }

private:
    INT Tried = 0;

    bool Fails(size_t Size)
    {
        const bool bOverBudget = FailFrom != INDEX_NONE && Tried++ >= FailFrom;
        return bOverBudget || Size > Limit || FullBlocks.count(CurrentBlockIndex()) != 0;
    }
};
