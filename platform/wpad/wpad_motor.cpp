/*=============================================================================
    wpad_motor.cpp: the remotes' motors and the library's state.
=============================================================================*/
#include "wpad/wpad.h"
#include "os/os_system.h"

#include <atomic>

namespace
{
    std::atomic<int32_t> GLibraryState{WPAD_STATE_ENABLED};
}

void WPADControlMotor(int32_t Channel, uint32_t Command)
{
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return;
    OSTraceCall(Command == WPAD_MOTOR_STOP ? "WPADControlMotor stop" : "WPADControlMotor rumble");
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
