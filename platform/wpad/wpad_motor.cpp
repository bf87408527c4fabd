/*=============================================================================
    wpad_motor.cpp: the library's state.
=============================================================================*/
#include "wpad/wpad.h"
#include "os/os_system.h"

#include <atomic>

namespace
{
    // Nothing here sets it back to enabled, so one WPADShutdown holds for every later
    // WPADGetStatus. Atomic, so threads may call both without a lock.
    std::atomic<int32_t> GLibraryState{WPAD_STATE_ENABLED};
}

void WPADShutdown(void)
{
    OSTraceCall("WPADShutdown");
    GLibraryState.store(WPAD_STATE_DISABLED);
}

int32_t WPADGetStatus(void)
{
    return GLibraryState.load();
}
