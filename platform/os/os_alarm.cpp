/*=============================================================================
    os_alarm.cpp: interrupt guards and alarms of the os stand-in.
=============================================================================*/
#include "os/os_alarm.h"
#include "os/os_interrupt.h"
#include "os/os_test.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

namespace
{
struct FAlarms
{
    std::recursive_mutex    Interrupts;
    std::atomic<int32_t>    SchedulerOff{0};
    std::mutex              Lock;           // after Interrupts, never before
    std::condition_variable Changed;
    std::vector<OSAlarm*>   Set;
    bool                    bDispatcher = false;
};

FAlarms& Alarms()
{
    static FAlarms* Instance = new FAlarms;     // never destroyed: the dispatcher outlives exit
    return *Instance;
}

// The alarm due first among the set ones, null when none. Lock held.
OSAlarm* FirstDue()
{
    OSAlarm* First = nullptr;
    for (OSAlarm* A : Alarms().Set)
        if (!First || A->Fire < First->Fire)
            First = A;
    return First;
}

void Unlink(OSAlarm* Alarm)
{
    std::vector<OSAlarm*>& Set = Alarms().Set;
    Set.erase(std::remove(Set.begin(), Set.end(), Alarm), Set.end());
    Alarm->bSet = 0;
}

// Takes a due alarm off or moves it to its next period (after Now, on the
// real clock, so a late dispatcher does not run a burst). Lock held.
void Reschedule(OSAlarm* Alarm, OSTime Now)
{
    if (Alarm->Period <= 0)
    {
        Unlink(Alarm);
        return;
    }
    Alarm->Fire += Alarm->Period;
    if (Alarm->Fire <= Now)
        Alarm->Fire += ((Now - Alarm->Fire) / Alarm->Period + 1) * Alarm->Period;
}

// Runs the first alarm due at or before Until; false when none is. Takes the
// interrupt lock first, as every other path does.
bool RunOneDue(OSTime Until, bool bCatchUp, void (*SetNow)(OSTime))
{
    std::lock_guard<std::recursive_mutex> Level(Alarms().Interrupts);
    OSAlarmHandler Handler = nullptr;
    OSAlarm* Alarm = nullptr;
    {
        std::lock_guard<std::mutex> Guard(Alarms().Lock);
        Alarm = FirstDue();
        if (!Alarm || Alarm->Fire > Until)
            return false;
        if (SetNow)
            SetNow(Alarm->Fire);
        Handler = Alarm->Handler;
        Reschedule(Alarm, bCatchUp ? Alarm->Fire : Until);
    }
    if (Handler)
        Handler(Alarm, nullptr);
    return true;
}

void Dispatch()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> Guard(Alarms().Lock);
            OSAlarm* Next = FirstDue();
            if (!Next || OSTestVirtualClockOn())
            {
                // The virtual clock's advances run alarms; look again now and then.
                Alarms().Changed.wait_for(Guard, std::chrono::milliseconds(20));
                continue;
            }
            const OSTime Wait = Next->Fire - OSGetTime();
            if (Wait > 0)
            {
                Alarms().Changed.wait_for(Guard, std::chrono::microseconds(OSTicksToMicroseconds(Wait) + 1));
                continue;
            }
        }
        if (!OSTestVirtualClockOn())
            RunOneDue(OSGetTime(), false, nullptr);
    }
}

void Arm(OSAlarm* Alarm, OSTime Fire, OSTime Period, OSAlarmHandler Handler)
{
    std::lock_guard<std::recursive_mutex> Level(Alarms().Interrupts);
    std::lock_guard<std::mutex> Guard(Alarms().Lock);
    Unlink(Alarm);
    Alarm->Handler = Handler;
    Alarm->Fire = Fire;
    Alarm->Period = Period;
    Alarm->bSet = 1;
    Alarms().Set.push_back(Alarm);
    if (!Alarms().bDispatcher)
    {
        Alarms().bDispatcher = true;
        std::thread(Dispatch).detach();
    }
    Alarms().Changed.notify_all();
}
} // namespace

std::recursive_mutex& OSStandInInterruptLock(void) { return Alarms().Interrupts; }

int32_t OSDisableInterrupts(void)
{
    Alarms().Interrupts.lock();
    return 1;
}

int32_t OSRestoreInterrupts(int32_t)
{
    Alarms().Interrupts.unlock();
    return 1;
}

int32_t OSDisableScheduler(void) { return Alarms().SchedulerOff.fetch_add(1); }
int32_t OSEnableScheduler(void) { return Alarms().SchedulerOff.fetch_sub(1); }

void OSCreateAlarm(OSAlarm* Alarm)
{
    if (!Alarm)
        return;
    Alarm->Handler = nullptr;
    Alarm->Fire = 0;
    Alarm->Period = 0;
    Alarm->bSet = 0;
}

void OSSetAlarm(OSAlarm* Alarm, OSTime Tick, OSAlarmHandler Handler)
{
    if (Alarm)
        Arm(Alarm, Tick, 0, Handler);
}

void OSSetPeriodicAlarm(OSAlarm* Alarm, OSTime Start, OSTime Period, OSAlarmHandler Handler)
{
    if (!Alarm || Period <= 0)
        return;
    const OSTime Now = OSGetTime();
    const OSTime Fire = Start > Now ? Start : Start + ((Now - Start) / Period + 1) * Period;
    Arm(Alarm, Fire, Period, Handler);
}

void OSCancelAlarm(OSAlarm* Alarm)
{
    if (!Alarm)
        return;
    std::lock_guard<std::recursive_mutex> Level(Alarms().Interrupts);
    std::lock_guard<std::mutex> Guard(Alarms().Lock);
    Unlink(Alarm);
}

void OSStandInRunDueAlarms(OSTime Until, void (*SetNow)(OSTime Tick))
{
    while (RunOneDue(Until, true, SetNow))
    {
    }
}
