/*=============================================================================
    SoundFuzzMemory.h: the audio engine's memory table over the C library,
    32-byte aligned as the engine needs, for the sound fuzz targets.
=============================================================================*/
#pragma once

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Audio.h"

namespace sound_fuzz
{

inline void* Allocate(uint32_t Size)
{
    void* Block = nullptr;
    return posix_memalign(&Block, 32, Size ? Size : 1) == 0 ? Block : nullptr;
}

inline void* Reallocate(void* Old, uint32_t Size)
{
    void* New = Allocate(Size);
    if (New && Old)
    {
        const size_t Have = malloc_usable_size(Old);
        std::memcpy(New, Old, Have < Size ? Have : Size);
        std::free(Old);
    }
    return New;
}

inline void Release(void* Block) { std::free(Block); }

inline SND_SMemInterface GFuzzMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

} // namespace sound_fuzz
