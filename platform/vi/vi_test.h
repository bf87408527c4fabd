/*=============================================================================
    vi_test.h: observation of the video stand-in, for tests and tools.
=============================================================================*/
#pragma once

#include <cstdint>
#include <vector>

#include "vi/vi.h"

// What one retrace showed (the settings flushed before it).
struct VITestRetrace
{
    void*   FrameBuffer;
    int32_t bBlack;
    int32_t bDimming;
    const GXRenderModeObj* Mode;    // the last VIConfigure'd mode, or null
};

// The retraces since the last take (the last 256 at most); clears them.
std::vector<VITestRetrace> VITestTakeRetraces(void);
// Microseconds between retraces on the real clock; 0 makes VIWaitForRetrace
// only yield. On the virtual clock a retrace is one field of the configured
// mode later: 1/50 s for a PAL mode, else 1/60 s.
void VITestSetRetracePeriod(uint32_t Microseconds);
// The settings that take effect at the next flush.
VITestRetrace VITestPending(void);

void VITestSetDimmingCount(uint32_t Count);
void VITestSetTvFormat(uint32_t Format, uint32_t bProgressiveDisplay);
