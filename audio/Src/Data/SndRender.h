/*=============================================================================
    SndRender.h: the voice graph's entry points that lower modules call.
=============================================================================*/
#pragma once

#include <cstdint>

struct _tdstSoundMemoryAllocator;

// Prepares the hardware stream buffers, then the audio-memory allocator;
// 0 while the voice layer is not running.
int32_t SND_fn_eInitSoundMemoryAllocatorSxd(_tdstSoundMemoryAllocator* Allocator);
