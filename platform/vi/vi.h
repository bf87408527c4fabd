/*=============================================================================
    vi.h: the console's video interface, first cut: start-up and the
    retrace callbacks.

    The stand-in keeps the callbacks it is given and records the calls in
    the shared trace (os_system.h); no retrace runs yet, so no callback is
    called.
=============================================================================*/
#pragma once

#include <cstdint>

typedef void (*VIRetraceCallback)(uint32_t RetraceCount);

void VIInit(void);
// Both return the callback they replace.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback Callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback Callback);
