/*=============================================================================
    os_system.cpp: Linux implementation of the OS start-up, checks, power
    callback and the shared call trace.
=============================================================================*/
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_test.h"
#include "os/os_exit.h"
#include "os/os_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    struct FTrace
    {
        std::mutex               Lock;
        bool                     bOn = false;
        bool                     bEcho = false;     // each call also goes to standard error
        std::vector<std::string> Calls;
    };

    FTrace& Trace()
    {
        // Never destroyed: threads may trace at exit. ASHGROVE_TRACE in the
        // environment traces a whole run, one "trace: <call>" line per call.
        static FTrace* Instance = []
        {
            FTrace* const T = new FTrace;
            const char* const Env = std::getenv("ASHGROVE_TRACE");
            T->bOn = T->bEcho = Env && *Env && std::strcmp(Env, "0") != 0;
            return T;
        }();
        return *Instance;
    }

    std::atomic<OSPowerCallback> GPowerCallback{nullptr};
}

void OSInit(void)
{
    // The arenas map themselves on first use; touching them is the start-up.
    (void)OSGetArenaLo();
    (void)OSGetMEM2ArenaLo();
    OSTraceCall("OSInit");
}

long OSCheckHeap(OSHeapHandle Heap)
{
    OSTraceCall("OSCheckHeap");
    return Heap < 0 ? -1 : 0;
}

int32_t OSCheckActiveThreads(void)
{
    OSTraceCall("OSCheckActiveThreads");
    return 1;
}

void OSYieldThread(void)
{
    OSStandInSuspendPoint();
    OSStandInPumpPoint();
    std::this_thread::yield();
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback Callback)
{
    OSTraceCall("OSSetPowerCallback");
    return GPowerCallback.exchange(Callback);
}

void OSTraceCall(const char* Call)
{
    FTrace& T = Trace();
    std::lock_guard<std::mutex> Guard(T.Lock);
    if (!T.bOn)
        return;
    T.Calls.push_back(Call);
    if (T.bEcho)
        std::fprintf(stderr, "trace: %s\n", Call);
}

void OSTestSetTracing(int bOn)
{
    FTrace& T = Trace();
    std::lock_guard<std::mutex> Guard(T.Lock);
    T.bOn = bOn != 0;
    T.Calls.clear();
}

std::vector<std::string> OSTestTakeTrace(void)
{
    FTrace& T = Trace();
    std::lock_guard<std::mutex> Guard(T.Lock);
    std::vector<std::string> Taken;
    Taken.swap(T.Calls);
    return Taken;
}
