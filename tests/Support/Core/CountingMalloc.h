/*=============================================================================
    CountingMalloc.h: the host-heap allocator counting what passes through
    it, for tests of how often an owner frees what it made. Blocks taken
    while it serves are kept by address, so that a test can tell what is
    still held and whether a block came back twice.
=============================================================================*/
#pragma once

#include <set>

#include "Core.h"

class FCountingMalloc : public FMallocAnsi
{
public:
    INT Allocs = 0, Frees = 0;
    INT FreedTwice = 0;             // frees of a block of this allocator that had already come back
    std::set<void*> Held;           // blocks made here and not yet freed

    void* Malloc(size_t Size, const char* Tag, void* Caller) override
    {
        return Took(FMallocAnsi::Malloc(Size, Tag, Caller));
    }
    void* MallocAlign(size_t Size, size_t Align, const char* Tag, void* Caller) override
    {
        return Took(FMallocAnsi::MallocAlign(Size, Align, Tag, Caller));
    }
    // A moved block is followed; reallocations are not counted as either.
    void* Realloc(void* Ptr, size_t NewSize, const char* Tag, void* Caller) override
    {
        void* const Moved = FMallocAnsi::Realloc(Ptr, NewSize, Tag, Caller);
        if (Ptr && (Moved != Ptr || !NewSize) && Held.erase(Ptr))
            Returned.insert(Ptr);
        if (Moved && Moved != Ptr)
        {
            Held.insert(Moved);
            Returned.erase(Moved);
        }
        return Moved;
    }
    void Free(void* Ptr) override
    {
        if (!Ptr)
            return;
        ++Frees;
        if (!Held.erase(Ptr) && Returned.count(Ptr))
            ++FreedTwice;
        Returned.insert(Ptr);
        FMallocAnsi::Free(Ptr);
    }

private:
    std::set<void*> Returned;

    void* Took(void* Ptr)
    {
        if (Ptr)
        {
            ++Allocs;
            Held.insert(Ptr);
            Returned.erase(Ptr);
        }
        return Ptr;
    }
};
