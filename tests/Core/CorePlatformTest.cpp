/*
 * Pins down the platform layer's timer, thread identity, critical section and debug break. The
 * cycle counter and the seconds clock are compared over one short sleep, and the thread tests
 * start real threads and join them before reading what those wrote.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Core.h"

TEST(CorePlatform, SecondsPerCycleOfTheConsoleTimer)
{
    // 16,460 picoseconds per tick, divided in single precision.
    EXPECT_EQ(GSecondsPerCycle, (DOUBLE)(16460.0f / 1e12f));
}

TEST(CorePlatform, CyclesAndSecondsReadTheSameClock)
{
    const DWORD Cycles = appCycles();
    const DOUBLE Seconds = appSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Subtracting as DWORD keeps the difference right when the counter wraps, which at 16.46 ns
    // per tick happens about every 70 seconds.
    const DOUBLE ElapsedByCycles = (DWORD)(appCycles() - Cycles) * GSecondsPerCycle;
    const DOUBLE ElapsedBySeconds = appSeconds() - Seconds;
    EXPECT_GE(ElapsedBySeconds, 0.005);
    EXPECT_NEAR(ElapsedByCycles, ElapsedBySeconds, 0.002);
}

TEST(CorePlatform, ThreadIdIsPerThread)
{
    void* const Main = appGetCurrentThreadId();
    EXPECT_EQ(appGetCurrentThreadId(), Main);
    void* Other = nullptr;
    std::thread([&] { Other = appGetCurrentThreadId(); }).join();
    EXPECT_NE(Other, nullptr);
    EXPECT_NE(Other, Main);
}

TEST(CorePlatform, CriticalSectionIsRecursiveAndExclusive)
{
    FCriticalSection Section;
    INT Counter = 0;
    std::vector<std::thread> Threads;
    for (INT t = 0; t < 4; t++)
        Threads.emplace_back([&] {
            for (INT i = 0; i < 10000; i++)
            {
                Section.Lock();
                // A lock that was not recursive would hang here, on its owner's second Lock.
                // Counter is a plain INT, so lost updates would leave it below 40000.
                Section.Lock();
                Counter++;
                Section.Unlock();
                Section.Unlock();
            }
        });
    for (std::thread& T : Threads)
        T.join();
    EXPECT_EQ(Counter, 40000);
}

TEST(CorePlatform, DebugBreakWithoutDebuggerReturns)
{
    if (appIsDebuggerPresent())
        GTEST_SKIP() << "a debugger is attached";
    appDebugBreak();
    SUCCEED();
}
