/*=============================================================================
    wpad_motor.cpp: the remotes' motors and the library's state.
=============================================================================*/
#include "wpad/wpad.h"
#include "os/os_system.h"

#include "wpad/wpad_test.h"

#include <atomic>
#include <deque>
#include <mutex>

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

/*-----------------------------------------------------------------------------
    Probing.
-----------------------------------------------------------------------------*/

namespace
{
    struct FProbes
    {
        std::mutex                Lock;
        std::deque<WPADTestProbe> Script[WPAD_MAX_CONTROLLERS];
        WPADTestProbe             Last[WPAD_MAX_CONTROLLERS] = { { 0, WPAD_DEV_FREESTYLE }, { 0, WPAD_DEV_FREESTYLE },
                                                                 { 0, WPAD_DEV_FREESTYLE }, { 0, WPAD_DEV_FREESTYLE } };
        int32_t                   Count[WPAD_MAX_CONTROLLERS] = {};
    };

    FProbes& Probes()
    {
        static FProbes* Instance = new FProbes;
        return *Instance;
    }
}

int32_t WPADProbe(int32_t Channel, uint32_t* Type)
{
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return WPAD_ERR_NO_CONTROLLER;
    FProbes& P = Probes();
    std::lock_guard<std::mutex> Guard(P.Lock);
    P.Count[Channel]++;
    if (!P.Script[Channel].empty())
    {
        P.Last[Channel] = P.Script[Channel].front();
        P.Script[Channel].pop_front();
    }
    if (Type)
        *Type = P.Last[Channel].Type;
    return P.Last[Channel].Result;
}

void WPADTestScriptProbes(int32_t Channel, const std::vector<WPADTestProbe>& Script)
{
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return;
    FProbes& P = Probes();
    std::lock_guard<std::mutex> Guard(P.Lock);
    P.Script[Channel].assign(Script.begin(), Script.end());
    if (Script.empty())
        P.Last[Channel] = { 0, WPAD_DEV_FREESTYLE };
}

int32_t WPADTestTakeProbeCount(int32_t Channel)
{
    if (Channel < 0 || Channel >= WPAD_MAX_CONTROLLERS)
        return 0;
    FProbes& P = Probes();
    std::lock_guard<std::mutex> Guard(P.Lock);
    const int32_t Count = P.Count[Channel];
    P.Count[Channel] = 0;
    return Count;
}
