/*
 * Checks the platform layer behind the engine's app functions: clocks, threads, locking, sleeping,
 * string and path helpers, and the fixed answers some calls give. The tests don't depend on one
 * another, but several touch process-wide state. The virtual clock is switched on and off within
 * one test, and the exit flag is saved and put back, so later tests see both as they were.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Core.h"
#include "os/os.h"
#include "os/os_test.h"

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
    // The cast keeps the difference in 32 bits, so a counter that wraps between the two reads
    // still counts right: from 0xFFFFFFF0 to 0x10 is 0x20 ticks. At 16.46 ns a tick it wraps about
    // every 70.7 seconds.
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
    // The join comes before Other is read, so the write has finished. The main thread is still
    // alive, so its id cannot have been reused for the new one.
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
                // The second Lock by the same thread would hang here if the section were not
                // recursive.
                Section.Lock();
                Counter++;
                Section.Unlock();
                Section.Unlock();
            }
        });
    for (std::thread& T : Threads)
        T.join();
    // 4 threads times 10000 rounds. Counter is a plain INT, so a section that let two threads in
    // could lose increments and end below 40000.
    EXPECT_EQ(Counter, 40000);
}

TEST(CorePlatform, DebugBreakWithoutDebuggerReturns)
{
    // With a debugger attached the break would stop the run there instead of returning.
    if (appIsDebuggerPresent())
        GTEST_SKIP() << "a debugger is attached";
    appDebugBreak();
    SUCCEED();
}

TEST(CorePlatform, SleepOfNothingReturnsAndSleepWaitsAtLeastItsTime)
{
    appSleep(0.0f);
    appSleep(-1.0f);
    const DOUBLE Start = appSeconds();
    appSleep(0.002f);
    // The bound holds for an exact sleep too: 0.002f widened to double is about 0.002000000095,
    // just above 0.002.
    EXPECT_GE(appSeconds() - Start, 0.002);
}

// On the virtual clock a sleep moves the clock on at once: the program's
// frame limiter waits without spending the host's time.
TEST(CorePlatform, SleepOnTheVirtualClockMovesTheClockAtOnce)
{
    OSTestSetVirtualClock(1, 0);
    const auto Start = std::chrono::steady_clock::now();
    const DOUBLE Before = appSeconds();
    appSleep(30.0f);
    EXPECT_GE(appSeconds() - Before, 30.0);
    EXPECT_LT(appSeconds() - Before, 30.001);
    OSTestSetVirtualClock(0, 0);
    // steady_clock is the host's own clock, so it shows that the 30 virtual seconds cost less than
    // 5 real ones.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
}

TEST(CorePlatform, StringComparisonUnderTheCNames)
{
    // Case must be folded before ordering: by raw bytes 'a' (97) would sort after 'A' (65) and
    // turn the sign.
    EXPECT_LT(stricmp("abc", "ABD"), 0);
    EXPECT_EQ(stricmp("Abc", "aBC"), 0);
    EXPECT_GT(stricmp("abd", "ABC"), 0);
    EXPECT_EQ(strnicmp("abcX", "ABCY", 3), 0);
    EXPECT_NE(strnicmp("abcX", "ABCY", 4), 0);
    EXPECT_EQ(strnicmp("abc", "xyz", 0), 0);
    // A negative count compares nothing, like zero. Converted to an unsigned size it would become
    // huge and compare the whole strings.
    EXPECT_EQ(strnicmp("abc", "xyz", -1), 0);
}

TEST(CorePlatform, UnixPathTurnsBackslashesAndStaysBounded)
{
    EXPECT_STREQ(appUnixPath("a\\b\\c"), "a/b/c");
    EXPECT_STREQ(appUnixPath("already/unix"), "already/unix");
    const std::string Long(3000, '\\');
    // Overlong input is cut, not refused: 3000 backslashes give 1023 slashes, 1024 characters with
    // the terminator.
    EXPECT_EQ(std::string(appUnixPath(Long.c_str())), std::string(1023, '/'));
}

TEST(CorePlatform, SystemTimeIsTheRealClock)
{
    INT Year = -1, Month = -1, DayOfWeek = -1, Day = -1, Hour = -1, Min = -1, Sec = -1, MSec = -1;
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    const std::time_t Now = std::time(nullptr);
    std::tm Utc{};
    gmtime_r(&Now, &Utc);
    // tm_year counts from 1900 and tm_mon from 0, while appSystemTime gives the full year and
    // months from 1. The finer fields are checked by range only, since the clock moves on between
    // the two reads.
    EXPECT_EQ(Year, Utc.tm_year + 1900);
    EXPECT_EQ(Month, Utc.tm_mon + 1);
    EXPECT_GE(Day, 1);
    EXPECT_LE(Day, 31);
    EXPECT_GE(DayOfWeek, 0);
    EXPECT_LE(DayOfWeek, 6);
    EXPECT_LE(Hour, 23);
    EXPECT_LE(Min, 59);
    EXPECT_LE(Sec, 60);
    EXPECT_GE(MSec, 0);
    EXPECT_LE(MSec, 999);
}

TEST(CorePlatform, NewGuidsAreRandomAndNeverZero)
{
    const FGuid A = appCreateGuid();
    const FGuid B = appCreateGuid();
    EXPECT_NE(A, FGuid());
    EXPECT_NE(B, FGuid());
    EXPECT_NE(A, B);
}

TEST(CorePlatform, FixedAnswersOfTheConsole)
{
    EXPECT_STREQ(appBaseDir(), "System");
    EXPECT_STREQ(appComputerName(), "Computer");
    EXPECT_STREQ(appTimestamp(), "");
    EXPECT_STREQ(appPackage(), "");
    EXPECT_EQ(appMsgf(0, "%s", "shown nowhere"), 0);
    // The handle is a pointer with all bits set, so a caller that tests for null takes it as
    // found.
    EXPECT_EQ(appGetDllHandle("Core"), (void*)(PTRINT)-1);

    appClipboardCopy("first");
    appClipboardCopy("second");
    EXPECT_STREQ(*appClipboardPaste(), "second");
    // Copying an empty text replaces the old one; it is not ignored.
    appClipboardCopy("");
    EXPECT_STREQ(*appClipboardPaste(), "");

    const INT Saved = GIsRequestingExit;
    GIsRequestingExit = 0;
    appRequestExit(0);
    EXPECT_EQ(GIsRequestingExit, 1);
    GIsRequestingExit = Saved;

    appResetTimer();
    const QWORD Base = GBaseCycles;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The sleep puts time between the two resets, so the second base must be strictly greater.
    appResetTimer();
    EXPECT_GT(GBaseCycles, Base);
}
