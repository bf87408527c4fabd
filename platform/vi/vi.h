/*=============================================================================
    vi.h: the console's video interface: start-up, the retrace callbacks,
    the frame buffer shown, black output, dimming and waiting for retrace.

    The stand-in records the calls in the shared trace (os_system.h).
    VIWaitForRetrace waits for the next retrace of a real-time clock
    (60 Hz; vi_test.h sets the period) and records what the retrace shows;
    that retrace counts one and runs the pre- and post-retrace callbacks
    once each, with the new count, under the interrupt lock (os_interrupt.h).
    No retrace happens while nobody waits for one.
=============================================================================*/
#pragma once

#include <cstdint>

#include "gx/gx.h"

typedef void (*VIRetraceCallback)(uint32_t RetraceCount);

void VIInit(void);
// Both return the callback they replace.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback Callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback Callback);

void VIConfigure(const GXRenderModeObj* Mode);
// Applies the settings made since the last flush at the next retrace.
void VIFlush(void);
void VIWaitForRetrace(void);
void VISetNextFrameBuffer(void* FrameBuffer);
void VISetBlack(int32_t bBlack);
// Returns the previous setting.
int32_t VIEnableDimming(int32_t bEnable);
uint32_t VIGetRetraceCount(void);

// Retraces since the last remote input (the stand-in's is scripted, vi_test.h).
uint32_t VIGetDimmingCount(void);
enum { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_DEBUG = 3, VI_DEBUG_PAL = 4, VI_EURGB60 = 5 };
uint32_t VIGetTvFormat(void);
// 1 when a progressive display is attached.
uint32_t VIGetDTVStatus(void);
// The field the next retrace shows (0 or 1).
uint32_t VIGetNextField(void);
