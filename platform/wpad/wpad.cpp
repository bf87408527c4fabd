/*=============================================================================
    wpad.cpp: the raw sample rings of the four remote channels.
=============================================================================*/

#include "wpad/wpad_test.h"

#include <cstring>

namespace
{
WPADFSStatus GRing[WPAD_MAX_CONTROLLERS][WPAD_RING_SIZE];
int32_t      GLatest[WPAD_MAX_CONTROLLERS];
WPADAllocFunc GAlloc;
WPADFreeFunc  GFree;

bool ValidChannel(int32_t Channel) { return Channel >= 0 && Channel < WPAD_MAX_CONTROLLERS; }
} // namespace

int32_t WPADRegisterAllocator(WPADAllocFunc Alloc, WPADFreeFunc Free)
{
    GAlloc = Alloc;
    GFree = Free;
    return 1;
}

WPADAllocFunc WPADTestAllocHook() { return GAlloc; }
WPADFreeFunc  WPADTestFreeHook() { return GFree; }

int32_t WPADGetLatestIndexInBuf(int32_t Channel)
{
    return ValidChannel(Channel) ? GLatest[Channel] : 0;
}

WPADFSStatus* WPADStandInRing(int32_t Channel)
{
    return ValidChannel(Channel) ? GRing[Channel] : nullptr;
}

void WPADTestPushRaw(int32_t Channel, const WPADFSStatus& Raw)
{
    if (!ValidChannel(Channel))
        return;
    GLatest[Channel] = (GLatest[Channel] + 1) % WPAD_RING_SIZE;
    GRing[Channel][GLatest[Channel]] = Raw;
}

void WPADTestReset()
{
    std::memset(GRing, 0, sizeof(GRing));
    std::memset(GLatest, 0, sizeof(GLatest));
    GAlloc = nullptr;
    GFree = nullptr;
}
