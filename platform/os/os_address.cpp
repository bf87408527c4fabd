/*=============================================================================
    os_address.cpp: physical addresses as windows onto host memory.
=============================================================================*/
#include "os/os_address.h"

#include <atomic>
#include <mutex>

namespace
{
    const uint32_t WINDOW_SHIFT = 26;
    const uint32_t WINDOWS = 32;
    // Each window maps 64 MiB of host memory to one 64 MiB slice of the
    // 31-bit physical space (slice 0 is never used, so no physical address
    // is 0). Doubled into the DSP's nibble addresses they still fit 32 bits.
    // Read without the lock: the DSP looks addresses up for every sample.
    std::atomic<uintptr_t> GWindowBase[WINDOWS] = {};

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
    {
        const uintptr_t Base = GWindowBase[W].load(std::memory_order_relaxed);
        if (Base && P >= Base && P - Base < (1u << WINDOW_SHIFT))
            return (W << WINDOW_SHIFT) | (uint32_t)(P - Base);
    }
    for (uint32_t W = 1; W < WINDOWS; ++W)
        if (!GWindowBase[W].load(std::memory_order_relaxed))
        {
            const uintptr_t Base = P & ~(uintptr_t)31;
            GWindowBase[W].store(Base, std::memory_order_release);
            return (W << WINDOW_SHIFT) | (uint32_t)(P - Base);
        }
    return 0;
}

void* OSPhysicalToCached(uint32_t Address)
{
    const uint32_t W = Address >> WINDOW_SHIFT;
    if (W == 0 || W >= WINDOWS)
        return nullptr;
    const uintptr_t Base = GWindowBase[W].load(std::memory_order_acquire);
    return Base ? (void*)(Base + (Address & ((1u << WINDOW_SHIFT) - 1))) : nullptr;
}

void OSReleasePhysicalWindows(void)
{
    std::lock_guard<std::mutex> Guard(WindowLock());
    for (uint32_t W = 0; W < WINDOWS; ++W)
        GWindowBase[W].store(0, std::memory_order_release);
}
