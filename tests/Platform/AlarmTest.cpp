// Alarms of the os stand-in on the virtual and the real clock, and the
// interrupt lock they run under.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "os/os_alarm.h"
#include "os/os_interrupt.h"
#include "os/os_test.h"

namespace
{
std::vector<OSTime> GRuns;
// Atomic because Count can run while the test thread sleeps or reads the number.
std::atomic<int>    GRealRuns{0};

// Reads the clock inside the handler, which shows the time the alarm saw and not the end of the
// whole advance.
void Record(OSAlarm*, OSContext*) { GRuns.push_back(OSGetTime()); }
void Count(OSAlarm*, OSContext*) { GRealRuns++; }

// Its destructor gives the real clock back even when an ASSERT leaves the test early.
struct FVirtualClock
{
    FVirtualClock() { OSTestSetVirtualClock(1, 0); GRuns.clear(); }
    ~FVirtualClock() { OSTestSetVirtualClock(0, 0); }
};
} // namespace

TEST(OsAlarm, PeriodicAlarmRunsAtEachPeriodWhileTheClockAdvances)
{
    FVirtualClock Clock;
    OSAlarm Alarm;
    OSCreateAlarm(&Alarm);
    const OSTime Start = OSGetTime();
    // A start that is not in the future puts the first run one period later: none by 999, then
    // 1000, 2000, 3000 and 4000 by 4499.
    OSSetPeriodicAlarm(&Alarm, Start, 1000, Record);
    OSTestAdvanceClock(999);
    EXPECT_TRUE(GRuns.empty());
    OSTestAdvanceClock(3500);                           // to Start + 4499
    ASSERT_EQ(GRuns.size(), 4u);
    for (size_t I = 0; I < GRuns.size(); ++I)
        EXPECT_EQ(GRuns[I], Start + 1000 * (OSTime)(I + 1)) << I;   // each at its own tick
    EXPECT_EQ(OSGetTime(), Start + 4499);
    OSCancelAlarm(&Alarm);
    OSTestAdvanceClock(10000);
    EXPECT_EQ(GRuns.size(), 4u);
}

TEST(OsAlarm, OneShotAndFutureStartAndOrderAcrossAlarms)
{
    FVirtualClock Clock;
    OSAlarm Once, Later;
    OSCreateAlarm(&Once);
    OSCreateAlarm(&Later);
    const OSTime Now = OSGetTime();
    OSSetPeriodicAlarm(&Later, Now + 2500, 1000, Record);   // first run at its start
    OSSetAlarm(&Once, Now + 3000, Record);
    // Later runs at 2500 and 3500 with Once between them at 3000; its next run, at 4500, is out of
    // reach.
    OSTestAdvanceClock(4000);
    const std::vector<OSTime> Expected = { Now + 2500, Now + 3000, Now + 3500 };
    EXPECT_EQ(GRuns, Expected);
    EXPECT_EQ(Once.bSet, 0u);
    EXPECT_EQ(Later.bSet, 1u);
    // Later is still set and is a local, so it is withdrawn before its storage goes.
    OSCancelAlarm(&Later);
}

TEST(OsAlarm, RealClockDispatcherRunsUnderTheInterruptLockUntilCancelled)
{
    OSAlarm Alarm;
    OSCreateAlarm(&Alarm);
    OSSetPeriodicAlarm(&Alarm, OSGetTime(), OSMillisecondsToTicks(1), Count);
    for (int Wait = 0; Wait < 2000 && GRealRuns < 3; ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(GRealRuns.load(), 3);
    // Held interrupts keep the alarm out; once cancelled it never runs again.
    OSDisableInterrupts();
    // Read with interrupts already held, so no run can slip in between the reading and the check.
    const int Before = GRealRuns;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(GRealRuns.load(), Before);
    // Cancelled before interrupts return; otherwise an overdue run could get in first.
    OSCancelAlarm(&Alarm);
    OSRestoreInterrupts(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(GRealRuns.load(), Before);
}
