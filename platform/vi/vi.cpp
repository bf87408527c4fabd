/*=============================================================================
    vi.cpp: the video interface stand-in, first cut.
=============================================================================*/
#include "vi/vi.h"
#include "os/os_system.h"

#include <atomic>

namespace
{
    std::atomic<VIRetraceCallback> GPreRetrace{nullptr};
    std::atomic<VIRetraceCallback> GPostRetrace{nullptr};
}

void VIInit(void)
{
    OSTraceCall("VIInit");
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback Callback)
{
    OSTraceCall("VISetPreRetraceCallback");
    return GPreRetrace.exchange(Callback);
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback Callback)
{
    OSTraceCall("VISetPostRetraceCallback");
    return GPostRetrace.exchange(Callback);
}
