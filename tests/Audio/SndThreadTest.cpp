// Locks, timers and random numbers.
#include "AudioTestHost.h"

#include <atomic>
#include <chrono>
#include <thread>

// Null and SND_INVALID_TIMER both stand for no timer. Every call here has to take either one, with
// reads giving zero and the other calls simply returning.
TEST(SndTimer, NoTimerReadsZero)
{
    EXPECT_EQ(SND_fn_fGetCurrentTime(nullptr), 0.0f);
    EXPECT_EQ(SND_fn_fGetCurrentTime(SND_INVALID_TIMER), 0.0f);
    EXPECT_EQ(SND_fn_rGetCurrentTime(SND_INVALID_TIMER), 0);
    SND_fn_vPauseTimer(SND_INVALID_TIMER);
    SND_fn_vResumeTimer(nullptr);
    SND_fn_vDestroyTimer(SND_INVALID_TIMER);
}

TEST(SndTimer, PausedTimeDoesNotCount)
{
    FSndTestMemory Memory;
    FSndClock Clock;
    void* Timer = SND_fn_hCreateTimer();
    ASSERT_NE(Timer, SND_INVALID_TIMER);
    // Running time is 1 s before the pause and 0.5 s after it. The 2 s in between must not count,
    // even with the repeated pause.
    Clock.Advance(1.0);
    SND_fn_vPauseTimer(Timer);
    Clock.Advance(2.0);
    SND_fn_vPauseTimer(Timer);                  // a second pause keeps the first pause time
    EXPECT_FLOAT_EQ(SND_fn_fGetCurrentTime(Timer), 1.0f);
    SND_fn_vResumeTimer(Timer);
    Clock.Advance(0.5);
    SND_fn_vResumeTimer(Timer);                 // resuming a running timer changes nothing
    EXPECT_FLOAT_EQ(SND_fn_fGetCurrentTime(Timer), 1.5f);   // 3.5 s of wall time, 2 s paused
    // The SndReal reading is 16.16 fixed point: 1.5 * 65536 = 98304 = 0x18000.
    EXPECT_EQ(SND_fn_rGetCurrentTime(Timer), 0x18000);
    SND_fn_vDestroyTimer(Timer);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndTimer, FailedAllocationGivesTheInvalidTimer)
{
    FSndTestMemory Memory;
    // Zero makes the very next allocation fail, which is the one the timer needs.
    FSndTestMemory::FailIn() = 0;
    EXPECT_EQ(SND_fn_hCreateTimer(), SND_INVALID_TIMER);
}

TEST(SndRandom, StaysWithinItsMaximum)
{
    EXPECT_EQ(SND_fn_rGetRandomSnd(0), 0);
    SndReal Largest = 0, Smallest = 0x20000;
    for (int I = 0; I < 20000; I++)
    {
        const SndReal R = SND_fn_rGetRandomSnd(0x20000);
        ASSERT_GE(R, 0);
        ASSERT_LE(R, 0x20000);
        Largest = R > Largest ? R : Largest;
        Smallest = R < Smallest ? R : Smallest;
        const int32_t Raw = SND_fn_lRandSnd();
        ASSERT_GE(Raw, 0);
        ASSERT_LE(Raw, 0x7FFF);
    }
    // Each bound leaves 0x1000 of 0x20000, or 1/32 of the range, so 20000 evenly spread draws
    // reach both ends. Unscaled raw values, which stop at 0x7FFF, would fail here.
    EXPECT_GT(Largest, 0x1F000);
    EXPECT_LT(Smallest, 0x1000);
}

TEST(SndLocks, InitialisationHoldsBothSectionsUntilReleased)
{
    SND_fn_vInitThreadSnd();
    std::atomic<int> Entered(0);
    std::thread Other([&] {
        SND_fn_vEnterCriticalSectionThreadSnd_();
        EnterCriticalSectionTool_();
        Entered = 1;
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Entered.load(), 0);
    SND_fn_vEnterCriticalSectionThreadSnd_();      // recursive for the owner
    SND_fn_vQuitCriticalSectionThreadSnd();
    // These two quits give up what initialisation took. They must come before the join, or both
    // threads would wait for ever.
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
    Other.join();
    EXPECT_EQ(Entered.load(), 1);
}
