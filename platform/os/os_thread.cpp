/*=============================================================================
    os_thread.cpp: console threads over std::thread.
=============================================================================*/
#include "os/os_thread.h"
#include "os/os_system.h"
#include "os/os_test.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
    // The host's side of a caller's OSThread record: OSCreateThread fills it, OSResumeThread
    // starts it, and it stays until the same record is created again.
    struct FHostThread
    {
        OSThreadStartFunction Function = nullptr;
        void*                 Param = nullptr;
        void*                 Result = nullptr;
        bool                  bDetach = false;
        bool                  bStarted = false;
        // Set after Result is written, so OSIsThreadTerminated can poll it without joining.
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

    // Null for a record that was never created. The lock covers the lookup alone; the answer stays
    // valid until OSCreateThread reuses the record.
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
    // OSResumeThread looks at the suspend count first, so a leftover count would be taken down
    // instead of starting the thread. A record still on the active list keeps its links, which the
    // list's readers follow.
    if (!OSStandInIsActive(Thread))
    {
        Thread->suspend = 0;
        Thread->linkActive = OSThreadLink{ nullptr, nullptr };
    }
    std::lock_guard<std::mutex> Guard(Threads().Lock);
    FHostThread*& Slot = Threads().ByRecord[Thread];
    // A record reused after its thread ended: the old host thread is done.
    if (Slot && Slot->Host.joinable())
        Slot->Host.join();
    // Null for a new record. Destroying a joinable std::thread ends the program, hence the join
    // first.
    delete Slot;
    Slot = Host;
    return 1;
}

namespace
{
    // Suspension: the counts in the records change under the lock; a
    // thread stopped at a pump point waits for its count to fall to 0.
    struct FSuspension
    {
        std::mutex              Lock;
        // Signals both ways: a thread has stopped, or a count has fallen. The waiters test
        // different conditions, so notify_all is needed.
        std::condition_variable Changed;
        std::set<OSThread*>     Stopped;
    };

    FSuspension& Suspension()
    {
        static FSuspension* Instance = new FSuspension;     // never destroyed: threads may stop after exit starts
        return *Instance;
    }

    std::atomic_ref<int32_t> SuspendCount(OSThread* Thread)
    {
        return std::atomic_ref<int32_t>(Thread->suspend);
    }
}

int32_t OSSuspendThread(OSThread* Thread)
{
    OSTraceCall("OSSuspendThread");
    if (!Thread)
        return 0;
    int32_t Before;
    {
        std::lock_guard<std::mutex> Guard(Suspension().Lock);
        Before = SuspendCount(Thread).fetch_add(1);
    }
    // Outside the block above, because the suspend point takes the same non-recursive lock.
    if (Thread == OSGetCurrentThread())
        OSStandInSuspendPoint();
    return Before;
}

int32_t OSIsThreadSuspended(OSThread* Thread)
{
    return Thread && SuspendCount(Thread).load() > 0 ? 1 : 0;
}

void OSStandInSuspendPoint(void)
{
    OSThread* const Self = OSGetCurrentThread();
    // A cheap way out for the usual case. A resume that slips in before the lock is caught by the
    // wait's own test, made under the lock.
    if (SuspendCount(Self).load() <= 0)
        return;
    FSuspension& S = Suspension();
    std::unique_lock<std::mutex> Lock(S.Lock);
    S.Stopped.insert(Self);
    S.Changed.notify_all();
    S.Changed.wait(Lock, [Self] { return SuspendCount(Self).load() <= 0; });
    S.Stopped.erase(Self);
}

// Answers 1 at once when the thread has already stopped, and 0 when the time runs out.
int32_t OSStandInWaitStopped(OSThread* Thread, uint32_t Microseconds)
{
    FSuspension& S = Suspension();
    std::unique_lock<std::mutex> Lock(S.Lock);
    return S.Changed.wait_for(Lock, std::chrono::microseconds(Microseconds),
                              [&] { return S.Stopped.count(Thread) != 0; }) ? 1 : 0;
}

int32_t OSResumeThread(OSThread* Thread)
{
    OSTraceCall("OSResumeThread");
    // Suspensions come off before a start: a new thread suspended once needs two resumes, the
    // first taking the count from 1 to 0, the second starting it. A running thread suspended twice
    // gets the answers 2, 1, then 0.
    if (Thread && SuspendCount(Thread).load() > 0)
    {
        std::lock_guard<std::mutex> Guard(Suspension().Lock);
        const int32_t Before = SuspendCount(Thread).fetch_sub(1);
        Suspension().Changed.notify_all();
        return Before;
    }
    FHostThread* const Host = Find(Thread);
    if (!Host || Host->bStarted)
        return 0;
    Host->bStarted = true;
    Host->Host = std::thread([Thread, Host] {
        // Must come before Function, whose pump points find their suspend count through
        // OSGetCurrentThread.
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
    // A thread not yet started is refused rather than waited for.
    if (!Host || Host->bDetach || !Host->bStarted)
        return 0;
    // No longer joinable after the first join, so a repeated call just answers the stored Result
    // again.
    if (Host->Host.joinable())
        Host->Host.join();
    if (Result)
        *Result = Host->Result;
    return 1;
}

int32_t OSIsThreadTerminated(OSThread* Thread)
{
    FHostThread* const Host = Find(Thread);
    // A record never created counts as terminated; one created but not started does not.
    return !Host || Host->bEnded.load() ? 1 : 0;
}

int32_t OSGetThreadPriority(OSThread* Thread)
{
    return std::atomic_ref<int32_t>(Thread->Priority).load();
}

int32_t OSSetThreadPriority(OSThread* Thread, int32_t Priority)
{
    // MAX is the smallest number: 0 and 31 pass, -1 and 32 are refused.
    if (!Thread || Priority < OS_PRIORITY_MAX || Priority > OS_PRIORITY_MIN)
        return 0;
    std::atomic_ref<int32_t>(Thread->Priority).store(Priority);
    return 1;
}

// On the virtual clock a sleep moves the clock on at once (running the
// alarms that fall due) instead of waiting for the host's time.
void OSSleepTicks(OSTime Ticks)
{
    // Comes first, so even a sleep of 0 ticks is a pump point.
    OSStandInSuspendPoint();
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
