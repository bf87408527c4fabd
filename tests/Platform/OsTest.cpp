/*
 * Exercises the OS layer through its calls and test hooks: clock arithmetic, per-thread records,
 * the recursive mutex, report output, the built-in font, and thread suspension and listing. Tests
 * with several threads hold them at an atomic counter or flag, so that the states compared exist
 * at the same moment. The report tests share one capture string, so each clears it, installs the
 * hook and puts the previous hook back. The created workers and their flags have static storage,
 * and each worker is told to stop and joined before its test returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "os/os.h"
#include "os/os_font.h"
#include "os/os_test.h"
#include "os/os_system.h"
#include "os/os_thread.h"

TEST(OsClock, TimerIsQuarterOfBusClockAndConversionsAgree)
{
    EXPECT_EQ(OS_TIMER_CLOCK, 60750000u);
    struct FCase { OSTime Ticks; OSTime Us; OSTime Ms; };
    // The last row pins rounding: 607 ticks are 9.99 microseconds, and the conversion gives 9, not
    // 10.
    static const FCase Cases[] = {
        { 0, 0, 0 }, { 60750, 1000, 1 }, { 60750000, 1000000, 1000 }, { 607, 9, 0 },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(OSTicksToMicroseconds(C.Ticks), C.Us) << C.Ticks;
        EXPECT_EQ(OSTicksToMilliseconds(C.Ticks), C.Ms) << C.Ticks;
    }
    EXPECT_EQ(OSMillisecondsToTicks(1000), OSSecondsToTicks(1));
    // 60.75 ticks make a microsecond, so 8 is the smallest count that converts without a
    // remainder: 8 * 60.75 = 486.
    EXPECT_EQ(OSMicrosecondsToTicks(8), 486);
    EXPECT_EQ(OSNanosecondsToTicks(8000), 486);
    // An hour of ticks in microseconds needs 64-bit intermediates.
    EXPECT_EQ(OSTicksToMicroseconds(OSSecondsToTicks(3600)), 3600LL * 1000000);
}

TEST(OsClock, TimeMovesForwardAndTickIsItsLowWord)
{
    const OSTime First = OSGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const OSTime Second = OSGetTime();
    EXPECT_GE(First, 0);
    // sleep_for may oversleep but not return early, so only a lower bound is tested: 2 ms are
    // 121500 ticks.
    EXPECT_GE(Second - First, OSMillisecondsToTicks(2));
    const OSTick Tick = OSGetTick();
    // Narrowing the difference to OSTick discards the upper part of the time, which Tick never
    // held. What remains is the elapsed ticks, right even if the low word wrapped between the two
    // calls.
    EXPECT_LE((OSTime)(OSTick)(OSGetTime() - Tick), OSMillisecondsToTicks(1000));
}

TEST(OsThread, RecordIsStablePerThreadAndDistinctAcrossLiveThreads)
{
    OSThread* Main = OSGetCurrentThread();
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(OSGetCurrentThread(), Main);

    // Live threads at the same time never share a record.
    std::atomic<int> Ready{0};
    // Sized before the threads start: each writes only its own element and nothing reallocates, so
    // no lock is needed.
    std::vector<OSThread*> Seen(4);
    std::vector<std::thread> Threads;
    for (int i = 0; i < 4; i++)
        Threads.emplace_back([&, i] {
            Seen[i] = OSGetCurrentThread();
            EXPECT_EQ(OSGetCurrentThread(), Seen[i]);
            Ready++;
            // Keeps each thread alive until all four have taken their record. Without it an early
            // thread could end and hand its record to a later one, and the distinctness checks
            // below would fail.
            while (Ready.load() < 4)
                std::this_thread::yield();
        });
    for (std::thread& T : Threads)
        T.join();
    for (int i = 0; i < 4; i++)
    {
        EXPECT_NE(Seen[i], Main);
        for (int j = i + 1; j < 4; j++)
            EXPECT_NE(Seen[i], Seen[j]);
    }

    // An ended thread's record serves the next foreign thread.
    OSThread* Next = nullptr;
    // Joined at once, so Next is written before it is read. All four earlier threads have ended by
    // now, which leaves their records free for reuse.
    std::thread([&] { Next = OSGetCurrentThread(); }).join();
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Next), Seen.end());
}

TEST(OsMutex, RecursiveAndExclusive)
{
    OSMutex Mutex;
    OSInitMutex(&Mutex);
    OSLockMutex(&Mutex);
    OSLockMutex(&Mutex);
    OSUnlockMutex(&Mutex);
    EXPECT_EQ(Mutex.Owner, OSGetCurrentThread());     // still held once
    OSUnlockMutex(&Mutex);
    EXPECT_EQ(Mutex.Owner, nullptr);

    // Unlocked increments from several threads: the lock must make them exact.
    long Counter = 0;
    std::vector<std::thread> Threads;
    for (int t = 0; t < 4; t++)
        Threads.emplace_back([&] {
            for (int i = 0; i < 20000; i++)
            {
                OSLockMutex(&Mutex);
                // The nested lock makes the first unlock below an inner one. Were that to give up
                // ownership, the second unlock would come from a thread that no longer owns the
                // mutex.
                OSLockMutex(&Mutex);
                Counter++;
                OSUnlockMutex(&Mutex);
                OSUnlockMutex(&Mutex);
            }
        });
    for (std::thread& T : Threads)
        T.join();
    EXPECT_EQ(Counter, 80000);
}

TEST(OsMutex, ContendedCountIsExactAndSleepersAreWoken)
{
    OSMutex Mutex;
    OSInitMutex(&Mutex);
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    long Counter = 0;       // a plain read-modify-write: only the lock keeps it exact
    std::atomic<int> Started{0};
    std::vector<std::thread> Threads;
    for (int t = 0; t < kThreads; t++)
        Threads.emplace_back([&] {
            Started++;
            // Lines all eight threads up so that they contend from the first round instead of
            // running one after another.
            while (Started.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kRounds; i++)
            {
                OSLockMutex(&Mutex);
                // The value is held across the possible sleep. If a second thread got in
                // meanwhile, both would store the same Seen + 1 and the total would fall short of
                // 8 * 5000 = 40000.
                const long Seen = Counter;
                // Now and then a long hold: the others outlast their spin and sleep.
                if (i % 1000 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                Counter = Seen + 1;
                OSUnlockMutex(&Mutex);
            }
        });
    for (std::thread& T : Threads)
        T.join();
    EXPECT_EQ(Counter, (long)kThreads * kRounds);
    EXPECT_EQ(Mutex.Lock, 0u) << "free, with no sleeper left behind";
    EXPECT_EQ(Mutex.Owner, nullptr);
    EXPECT_EQ(Mutex.Count, 0);
}

TEST(OsMutexDeathTest, UnlockByNonOwnerStops)
{
    OSMutex Mutex;
    OSInitMutex(&Mutex);
    // The statement runs in a child process, so its end does not stop the test run; the child's
    // error output must match the text. The mutex was initialised but never locked, so the caller
    // is not its owner.
    EXPECT_DEATH(OSUnlockMutex(&Mutex), "does not own");
}

static std::string GReported;
// Appends rather than assigns, so text from successive reports, or one report handed over in
// pieces, adds up in order.
static void CaptureReport(const char* Text) { GReported += Text; }

TEST(OsReport, HookReceivesFormattedTextOfAnyLength)
{
    GReported.clear();
    OSReportHook Previous = OSTestSetReportHook(CaptureReport);
    OSReport("%s %d byte(s)\n", "Malloc", 42);
    // Long enough to show up a fixed buffer that cuts text short, since the whole text is compared
    // below.
    const std::string Long(3000, 'x');
    OSReport("%s", Long.c_str());
    OSTestSetReportHook(Previous);
    EXPECT_EQ(GReported, "Malloc 42 byte(s)\n" + Long);
}

TEST(OsDebug, BreakWithoutDebuggerReturns)
{
    if (DBIsDebuggerPresent())
        GTEST_SKIP() << "a debugger is attached";
    GReported.clear();
    OSReportHook Previous = OSTestSetReportHook(CaptureReport);
    DBDebugBreak();
    OSTestSetReportHook(Previous);
    EXPECT_NE(GReported.find("no debugger"), std::string::npos);
}

// The ROM font draws every printable ASCII character as its own shape (no
// two alike, each with ink inside its advance, the space empty), so text
// drawn with it reads; a character beyond ASCII is still a glyph of ink.
TEST(OsFont, PrintableAsciiGlyphsAreDistinctShapesWithinTheirAdvance)
{
    // OSInitFont fills this buffer and Font is only a view of it, so the buffer must outlive each
    // use of the glyph images.
    alignas(32) static uint8_t Buffer[OS_FONT_SIZE_ANSI];
    OSFontHeader* const Font = (OSFontHeader*)Buffer;
    ASSERT_EQ(OSInitFont(Font), 1);
    // The glyph's ink as rows of bits, and its advance.
    const auto Shape = [&](unsigned Char, int32_t& Width) {
        const char Text[2] = { (char)Char, 0 };
        void* Image = nullptr;
        int32_t X = 0, Y = 0;
        OSGetFontTexture(Text, &Image, &X, &Y, &Width);
        const uint8_t* const Sheet = (const uint8_t*)Image;
        // One 32-bit mask per row, with bit 0 as the leftmost column. The shift below therefore
        // needs a cell no wider than 32.
        std::vector<uint32_t> Rows(Font->cellHeight, 0);
        bool bOutside = false;
        for (int Row = 0; Row < Font->cellHeight; Row++)
            for (int Column = 0; Column < Font->cellWidth; Column++)
            {
                const int SX = X + Column, SY = Y + Row;
                // The sheet is stored as 8x8 tiles of 4-bit texels, 32 bytes a tile, the high
                // nibble first. For SX = 13, SY = 10 the tile is one row down and one across, the
                // texel is 2 * 8 + 5 = 21, so byte 10 of the tile, low nibble.
                const int Tile = (SY / 8) * (Font->sheetWidth / 8) + SX / 8, Texel = (SY % 8) * 8 + SX % 8;
                const uint8_t Byte = Sheet[Tile * 32 + Texel / 2];
                if (((Texel & 1) ? (Byte & 0x0F) : (Byte >> 4)) == 0)
                    continue;
                Rows[Row] |= 1u << Column;
                bOutside |= Column >= Width;
            }
        EXPECT_FALSE(bOutside) << "0x" << std::hex << Char;
        return Rows;
    };
    std::vector<std::vector<uint32_t>> Seen;
    for (unsigned Char = 0x20; Char <= 0x7E; Char++)
    {
        int32_t Width = 0;
        const std::vector<uint32_t> Rows = Shape(Char, Width);
        const bool bInk = std::any_of(Rows.begin(), Rows.end(), [](uint32_t Row) { return Row != 0; });
        EXPECT_EQ(bInk, Char != ' ') << "0x" << std::hex << Char;
        EXPECT_GT(Width, 0) << "0x" << std::hex << Char;
        // Searched before the glyph is added, so each is compared with all earlier ones. Shapes
        // differ by where ink lies, not by its intensity.
        EXPECT_EQ(std::find(Seen.begin(), Seen.end(), Rows), Seen.end()) << "0x" << std::hex << Char;
        Seen.push_back(Rows);
    }
    int32_t Width = 0;
    const std::vector<uint32_t> Beyond = Shape(0xE9, Width);
    EXPECT_TRUE(std::any_of(Beyond.begin(), Beyond.end(), [](uint32_t Row) { return Row != 0; }));
}

// A suspended thread runs on to its next pump point and stops there until
// it is resumed as often as it was suspended; it is on the active list
// from its start, linked both ways.
TEST(OsThread, ASuspendedThreadStopsAtItsNextPumpPointUntilResumedAsOften)
{
    static std::atomic<int> Turns{0};
    static std::atomic<bool> Done{false};
    // Static initialisers run once per process, so the flags are set again here for a repeated
    // run. They are static because a lambda passed as a plain thread function cannot capture.
    Turns = 0;
    Done = false;
    OSThread* const Self = OSGetCurrentThread();
    static OSThread Worker;
    ASSERT_EQ(OSCreateThread(&Worker, [](void*) -> void* {
                  while (!Done.load())
                  {
                      Turns++;
                      // The pump point: a suspension takes hold here, not in the middle of the
                      // loop body.
                      OSYieldThread();
                  }
                  return nullptr;
              }, nullptr, nullptr, 0, 16, 0), 1);
    // Suspend and resume return the count from before the call. The 1 here shows that a created
    // thread starts out suspended once.
    ASSERT_EQ(OSResumeThread(&Worker), 1);
    while (Turns.load() == 0)
        std::this_thread::yield();
    // The worker came after this thread: on the list after it, and back.
    bool bAfter = false;
    for (OSThread* T = Self->linkActive.next; T && !bAfter; T = T->linkActive.next)
        bAfter = T == &Worker;
    EXPECT_TRUE(bAfter);
    bool bBack = false;
    for (OSThread* T = Worker.linkActive.prev; T && !bBack; T = T->linkActive.prev)
        bBack = T == Self;
    EXPECT_TRUE(bBack);

    EXPECT_EQ(OSSuspendThread(&Worker), 0);
    EXPECT_EQ(OSSuspendThread(&Worker), 1);
    EXPECT_EQ(OSIsThreadSuspended(&Worker), 1);
    // Suspending only asks for a stop. Turns may still rise until the worker reaches its yield, so
    // the count is read only after this wait succeeds.
    ASSERT_EQ(OSStandInWaitStopped(&Worker, 2000000), 1);
    const int Stopped = Turns.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Turns.load(), Stopped);
    EXPECT_EQ(OSResumeThread(&Worker), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Turns.load(), Stopped);               // still suspended once
    EXPECT_EQ(OSResumeThread(&Worker), 1);
    EXPECT_EQ(OSIsThreadSuspended(&Worker), 0);
    while (Turns.load() == Stopped)
        std::this_thread::yield();
    Done = true;
    void* Result = &Worker;
    EXPECT_EQ(OSJoinThread(&Worker, &Result), 1);
    EXPECT_EQ(OSStandInIsActive(&Worker), 0);
}

// Threads that end at the list's tail and in its middle leave it whole: a
// thread started afterwards is reached from this one with every other
// live thread, and its backward links lead back here past none that ended.
TEST(OsThread, TheActiveListStaysWholeAsThreadsEndAtItsTailAndInItsMiddle)
{
    enum { NbWorkers = 4 };
    static OSThread Workers[NbWorkers];
    static std::atomic<bool> Stop[NbWorkers];
    OSThread* const Self = OSGetCurrentThread();
    auto Start = [](int Index) {
        Stop[Index] = false;
        // The index travels inside the pointer parameter, so that one captureless function serves
        // all the workers.
        ASSERT_EQ(OSCreateThread(&Workers[Index], [](void* Param) -> void* {
                      while (!Stop[(intptr_t)Param].load())
                          std::this_thread::yield();
                      return nullptr;
                  }, (void*)(intptr_t)Index, nullptr, 0, 16, 0), 1);
        ASSERT_EQ(OSResumeThread(&Workers[Index]), 1);
        // Waits until the worker is listed before the next one starts, which fixes their order on
        // the list.
        while (!OSStandInIsActive(&Workers[Index]))
            std::this_thread::yield();
    };
    auto End = [](int Index) {
        Stop[Index] = true;
        ASSERT_EQ(OSJoinThread(&Workers[Index], nullptr), 1);
    };
    auto Forward = [Self] {
        std::vector<OSThread*> Seen;
        // Starts at the link after Self, so Self is not collected. The cap of 64 ends the walk if
        // broken links form a loop, and the test fails instead of hanging.
        for (OSThread* T = OSStandInActiveLink(Self, true); T && Seen.size() < 64; T = OSStandInActiveLink(T, true))
            Seen.push_back(T);
        return Seen;
    };
    auto BackReachesSelf = [Self](OSThread* From) {
        int Steps = 0;
        for (OSThread* T = OSStandInActiveLink(From, false); T && Steps < 64; T = OSStandInActiveLink(T, false), Steps++)
            if (T == Self)
                return true;
        return false;
    };
    auto Listed = [](const std::vector<OSThread*>& Seen, int Index) {
        // Exactly one, so a thread linked twice fails as well as one that is missing.
        return std::count(Seen.begin(), Seen.end(), &Workers[Index]) == 1;
    };

    Start(0);
    Start(1);
    End(1);                                         // the tail ends
    // Worker 1 was the tail after 0, so 2 must now attach to 0. A tail still pointing at the ended
    // record would lose 2 from the forward walk.
    Start(2);
    std::vector<OSThread*> Seen = Forward();
    EXPECT_TRUE(Listed(Seen, 0));
    EXPECT_FALSE(Listed(Seen, 1));
    EXPECT_TRUE(Listed(Seen, 2));
    EXPECT_TRUE(BackReachesSelf(&Workers[2]));

    End(0);                                         // one in the middle ends
    Start(3);
    Seen = Forward();
    EXPECT_FALSE(Listed(Seen, 0));
    EXPECT_TRUE(Listed(Seen, 2));
    EXPECT_TRUE(Listed(Seen, 3));
    EXPECT_TRUE(BackReachesSelf(&Workers[3]));
    // With 0 and 1 gone the order is 2, 3, so the backward link must name 2 directly, not merely
    // lead to this thread in the end.
    EXPECT_EQ(Workers[3].linkActive.prev, &Workers[2]);

    End(2);
    End(3);
}
