/*=============================================================================
    os_address.h: the console's physical addresses, over host memory.

    The GPU and the DSP take 32-bit physical byte addresses (display lists,
    audio memory). On the host a physical address names a 64 MiB window of
    host memory: the window number in the top bits, the offset within it
    below. Windows are opened on first use; OSReleasePhysicalWindows (the
    stand-in's, used when the DSP stops) closes them all, so an address
    taken before it means nothing after it.
=============================================================================*/
#pragma once

#include <cstdint>

// A host address as a 32-bit physical byte address; 0 when every window is taken.
uint32_t OSCachedToPhysical(const void* address);
// The host address of a physical one; null outside every open window.
void*    OSPhysicalToCached(uint32_t address);
void     OSReleasePhysicalWindows(void);
