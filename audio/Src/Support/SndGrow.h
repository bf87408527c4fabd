/*=============================================================================
    SndGrow.h: a growable array of plain values in the engine's memory.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMemory.h"

// Makes room for one more entry after Count: the array doubles when full.
// False when memory runs out; the array is then as it was.
template<class T> bool SndGrowTo(T*& Array, uint32_t& Capacity, uint32_t Count)
{
    if (Count < Capacity)
        return true;
    const uint32_t Wanted = Capacity ? Capacity * 2 : 4;
    T* Grown = (T*)SND_fn_pvMallocSnd(Wanted * (uint32_t)sizeof(T));
    if (!Grown)
        return false;
    for (uint32_t I = 0; I < Count; I++)
        Grown[I] = Array[I];
    if (Array)
        SND_fn_vFreeSnd(Array);
    Array = Grown;
    Capacity = Wanted;
    return true;
}
