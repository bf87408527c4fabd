/*=============================================================================
    os_address.cpp: physical addresses as windows onto host memory.
=============================================================================*/
#include "os/os_address.h"

#include <mutex>

namespace
{
    const uint32_t WINDOW_SHIFT = 26;
    const uint32_t WINDOWS = 32;
    // Each window maps 64 MiB of host memory to one 64 MiB slice of the
    // 31-bit physical space (slice 0 is never used, so no physical address
    // is 0). Doubled into the DSP's nibble addresses they still fit 32 bits.
    uintptr_t GWindowBase[WINDOWS] = {};

    std::mutex& WindowLock()
    {
        static std::mutex Lock;
        return Lock;
    }
}

uint32_t OSCachedToPhysical(const void* Address)
{
    std::lock_guard<std::mutex> Guard(WindowLock());
    const uintptr_t P = (uintptr_t)Address;
    for (uint32_t W = 1; W < WINDOWS; ++W)
        if (GWindowBase[W] && P >= GWindowBase[W] && P - GWindowBase[W] < (1u << WINDOW_SHIFT))
            return (W << WINDOW_SHIFT) | (uint32_t)(P - GWindowBase[W]);
    for (uint32_t W = 1; W < WINDOWS; ++W)
        if (!GWindowBase[W])
        {
            GWindowBase[W] = P & ~(uintptr_t)31;
            return (W << WINDOW_SHIFT) | (uint32_t)(P - GWindowBase[W]);
        }
    return 0;
}

void* OSPhysicalToCached(uint32_t Address)
{
    std::lock_guard<std::mutex> Guard(WindowLock());
    const uint32_t W = Address >> WINDOW_SHIFT;
    if (W == 0 || W >= WINDOWS || !GWindowBase[W])
        return nullptr;
    return (void*)(GWindowBase[W] + (Address & ((1u << WINDOW_SHIFT) - 1)));
}

void OSReleasePhysicalWindows(void)
{
    std::lock_guard<std::mutex> Guard(WindowLock());
    for (uint32_t W = 0; W < WINDOWS; ++W)
        GWindowBase[W] = 0;
}
