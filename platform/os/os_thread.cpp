/*=============================================================================
    os_thread.cpp: console threads over std::thread.
=============================================================================*/
#include "os/os_thread.h"
#include "os/os_system.h"
#include "os/os_test.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace
{
    struct FHostThread
    {
        OSThreadStartFunction Function = nullptr;
        void*                 Param = nullptr;
        void*                 Result = nullptr;
        bool                  bDetach = false;
        bool                  bStarted = false;
        std::atomic<bool>     bEnded{false};
        std::thread           Host;
    };

    struct FThreads
    {
        std::mutex                        Lock;
        std::map<OSThread*, FHostThread*> ByRecord;
    };

    FThreads& Threads()
    {
        static FThreads* Instance = new FThreads;       // never destroyed: threads may end after exit starts
        return *Instance;
    }

    FHostThread* Find(OSThread* Thread)
    {
        std::lock_guard<std::mutex> Guard(Threads().Lock);
        const auto It = Threads().ByRecord.find(Thread);
        return It == Threads().ByRecord.end() ? nullptr : It->second;
    }
}

int32_t OSCreateThread(OSThread* Thread, OSThreadStartFunction Function, void* Param, void*, uint32_t,
                       int32_t Priority, uint16_t Attributes)
{
    OSTraceCall("OSCreateThread");
    if (!Thread || !Function || Priority < OS_PRIORITY_MAX || Priority > OS_PRIORITY_MIN)
        return 0;
    FHostThread* const Host = new FHostThread;
    Host->Function = Function;
    Host->Param = Param;
    Host->bDetach = (Attributes & OS_THREAD_ATTR_DETACH) != 0;
    Thread->Id = OSStandInNewThreadId();
    Thread->Priority = Priority;
    std::lock_guard<std::mutex> Guard(Threads().Lock);
    FHostThread*& Slot = Threads().ByRecord[Thread];
    // A record reused after its thread ended: the old host thread is done.
    if (Slot && Slot->Host.joinable())
        Slot->Host.join();
    delete Slot;
    Slot = Host;
    return 1;
}

int32_t OSResumeThread(OSThread* Thread)
{
    OSTraceCall("OSResumeThread");
    FHostThread* const Host = Find(Thread);
    if (!Host || Host->bStarted)
        return 0;
    Host->bStarted = true;
    Host->Host = std::thread([Thread, Host] {
        OSStandInAdoptThreadRecord(Thread);
        Host->Result = Host->Function(Host->Param);
        Host->bEnded.store(true);
    });
    if (Host->bDetach)
        Host->Host.detach();
    return 1;
}

int32_t OSJoinThread(OSThread* Thread, void** Result)
{
    FHostThread* const Host = Find(Thread);
    if (!Host || Host->bDetach || !Host->bStarted)
        return 0;
    if (Host->Host.joinable())
        Host->Host.join();
    if (Result)
        *Result = Host->Result;
    return 1;
}

int32_t OSIsThreadTerminated(OSThread* Thread)
{
    FHostThread* const Host = Find(Thread);
    return !Host || Host->bEnded.load() ? 1 : 0;
}

int32_t OSGetThreadPriority(OSThread* Thread)
{
    return std::atomic_ref<int32_t>(Thread->Priority).load();
}

int32_t OSSetThreadPriority(OSThread* Thread, int32_t Priority)
{
    if (!Thread || Priority < OS_PRIORITY_MAX || Priority > OS_PRIORITY_MIN)
        return 0;
    std::atomic_ref<int32_t>(Thread->Priority).store(Priority);
    return 1;
}

// On the virtual clock a sleep moves the clock on at once (running the
// alarms that fall due) instead of waiting for the host's time.
void OSSleepTicks(OSTime Ticks)
{
    if (Ticks > 0 && OSTestVirtualClockOn())
    {
        OSTestAdvanceClock(Ticks);
        return;
    }
    if (Ticks <= 0)
    {
        std::this_thread::yield();
        return;
    }
    // Rounded up, so the thread never wakes before its time.
    std::this_thread::sleep_for(std::chrono::microseconds(OSTicksToMicroseconds(Ticks) + 1));
}
