// The crash monitor: error kinds, the register page and the stack frames,
// the named back trace, the pages on the screen and their flip, the stack
// check. Crashes run in a child process, which ends with 0 when the pages
// say what they should.
#include <gtest/gtest.h>

#include "GCNDebug.h"
#include "RomFontText.h"
#include "ax/ax.h"
#include "gx/gx.h"
#include "gx/gx_test.h"
#include "os/os.h"
#include "os/os_script.h"
#include "os/os_system.h"
#include "os/os_test.h"
#include "os/os_thread.h"
#include "vi/vi.h"
#include "vi/vi_test.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern "C"
{
    int* volatile GNowhere = nullptr;

    // The null read is the crash under test: the sanitizers' checks stay out of its way.
    __attribute__((noinline, no_sanitize("address", "thread", "undefined"))) int CrashProbeNullRead()
    {
        return *GNowhere + 1;
    }

    __attribute__((noinline)) int CrashProbeCaller()
    {
        return CrashProbeNullRead() + 1;
    }
}

namespace
{
    bool PageHas(INT Page, const char* Text)
    {
        for (const std::string& Line : GCNDbgPage(Page))
            if (Line.find(Text) != std::string::npos)
                return true;
        return false;
    }

    const char* GWanted[4] = {};

    // Ends the child once the pages are written: 0 when each wanted text is there.
    void CheckPagesAndEnd()
    {
        const bool Ok = (!GWanted[0] || PageHas(0, GWanted[0])) && (!GWanted[1] || PageHas(0, GWanted[1]))
                     && (!GWanted[2] || PageHas(1, GWanted[2])) && (!GWanted[3] || PageHas(1, GWanted[3]));
        std::fflush(stderr);
        std::_Exit(Ok ? 0 : 1);
    }

    void Crash(const char* Page1a, const char* Page1b, const char* Page2a, const char* Page2b, void (*Body)())
    {
        GWanted[0] = Page1a; GWanted[1] = Page1b; GWanted[2] = Page2a; GWanted[3] = Page2b;
        GCNDbgSetMonitorWait(CheckPagesAndEnd);
        GCNInitDbgMonitor();
        Body();
        std::_Exit(3);
    }

    // Ended by the host's handler: killed by the signal, or, under a
    // sanitizer whose handler that is, exited with its error status; not
    // the monitor's status 3, nor parked until the child's alarm.
    bool HostHandlersEnd(int Status)
    {
        return (WIFSIGNALED(Status) && WTERMSIG(Status) != SIGALRM) ||
               (WIFEXITED(Status) && WEXITSTATUS(Status) != 0 && WEXITSTATUS(Status) != 3);
    }
}

TEST(CrashMonitorDeathTest, ANullReadShowsADataAccessErrorItsFramesAndNamesTheFunctions)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Crash("Unhandled exception 2\n", " attempted to access invalid address 0x0 (read from DAR)",
                      ":CrashProbeNullRead\n", ":CrashProbeCaller\n", [] { CrashProbeCaller(); }),
                ::testing::ExitedWithCode(0), "Address:      Back Chain    LR Save\n0x[0-9a-f]*:   0x");
}

TEST(CrashMonitorDeathTest, AFatalErrorsBreakShowsAProgramErrorAtTheBreak)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Crash("Unhandled exception 6\n", "RIP  = 0x", "DBDebugBreak", nullptr, [] { appDebugBreak(); }),
                ::testing::ExitedWithCode(0), "Unhandled exception 6");
}

TEST(CrashMonitorDeathTest, TheActionRunsFirstAndCanEndTheProgramBeforeAnyPage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GCNSetDbgMonitorAction([] { std::_Exit(GCNDbgPage(0).empty() ? 9 : 8); });
            GCNInitDbgMonitor();
            CrashProbeCaller();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(9), "");
}

// The handlers of before are back when the monitor runs: a fault of its own
// (here in its action) ends the program by the host's handler, once.
TEST(CrashMonitorDeathTest, AFaultInsideTheMonitorFallsToTheHostsHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(20);
            GCNSetDbgMonitorAction([] { CrashProbeNullRead(); });
            GCNInitDbgMonitor();
            CrashProbeCaller();
            std::_Exit(3);
        },
        HostHandlersEnd, "");
}

namespace
{
    struct FShown
    {
        INT Page;
        std::vector<std::pair<INT, std::string>> Lines;     // text line, text
        RomFontText::FGrey Picture;
        const void* Buffer = nullptr;
    };
    FShown GShownPages[2];
    std::atomic<int> GWorkerTurns{0};
    OSThread GWorker;
    BYTE GFrameBuffer[640 * 480 * 2];

    void* Worker(void*)
    {
        for (;;)
        {
            GWorkerTurns++;
            OSYieldThread();
        }
    }

    // What the watch is told: the lines, and each page's picture as it is copied.
    void WatchPrint(INT Page, INT Line, const char* Text)
    {
        std::string Rest = Text;
        for (size_t Cut; (Cut = Rest.find('\n')) != std::string::npos; Rest.erase(0, Cut + 1), Line++)
            if (Cut)
                GShownPages[Page].Lines.push_back({ Line, Rest.substr(0, Cut) });
        if (!Rest.empty())
            GShownPages[Page].Lines.push_back({ Line, Rest });
    }

    void WatchCopied(INT Page, const void* Buffer)
    {
        const GXTestBuffer Copy = GXTestLastDisplayCopy();
        std::vector<uint8_t> Rgb;
        for (const GXColor& C : Copy.Color)
            Rgb.insert(Rgb.end(), { C.r, C.g, C.b });
        GShownPages[Page].Picture = RomFontText::GreyOf(Copy.Width, Copy.Height, Rgb.data(), 3);
        GShownPages[Page].Buffer = Buffer;
    }

    // Every told line read back from its page's picture; the first fault, or "".
    std::string ReadPages()
    {
        RomFontText::FReducedFont Font;
        if (!Font.Load())
            return "no ROM font";
        for (INT Page = 0; Page < 2; Page++)
        {
            const FShown& Shown = GShownPages[Page];
            std::vector<int> Lines;
            for (const auto& [Line, Text] : Shown.Lines)
            {
                const std::string Read = Font.ReadLine(Shown.Picture, 480, Line, Text);
                if (Read != Text.substr(0, Read.size()) || Read.size() < std::min<size_t>(Text.size(), 40))
                    return "page " + std::to_string(Page + 1) + " line " + std::to_string(Line) + " reads \"" + Read + "\"";
                Lines.push_back(Line);
            }
            if (Font.InkOutside(Shown.Picture, 480, Lines))
                return "page " + std::to_string(Page + 1) + " has ink outside its lines";
        }
        return "";
    }

    bool Told(INT Page, const char* Text)
    {
        for (const auto& Line : GShownPages[Page].Lines)
            if (Line.second.find(Text) != std::string::npos)
                return true;
        return false;
    }

    // At the run's bound: the pages, the flips, the stopped thread and sound.
    void JudgeScreen()
    {
        std::string Fault = ReadPages();
        if (Fault.empty() && (!Told(0, "Unhandled exception 2") || !Told(0, "rax  = 0x") || !Told(1, ":CrashProbeNullRead")))
            Fault = "the pages do not tell the crash";
        // Shown: page 1, page 2, then at each release of B the other one.
        const std::vector<VITestRetrace> Retraces = VITestTakeRetraces();
        std::vector<const void*> Shown;
        for (const VITestRetrace& R : Retraces)
            if (R.FrameBuffer && (Shown.empty() || Shown.back() != R.FrameBuffer))
                Shown.push_back(R.FrameBuffer);
        const void* const P1 = GShownPages[0].Buffer;
        const void* const P2 = GShownPages[1].Buffer;
        if (Fault.empty() && (Shown != std::vector<const void*>{ P1, P2, P1, P2 } || P1 == P2 || Retraces.back().bBlack))
            Fault = "the screen showed " + std::to_string(Shown.size()) + " pages in turn, not page 1, 2, 1, 2";
        const int Turns = GWorkerTurns.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Fault.empty() && (GWorkerTurns.load() != Turns || !OSIsThreadSuspended(&GWorker)))
            Fault = "the worker thread still runs";
        if (Fault.empty() && AIRegisterDMACallback(nullptr))
            Fault = "the audio interface still asks for frames";
        if (Fault.empty() && (OSGetTime() - OSScriptStart()) < OSSecondsToTicks(1))
            Fault = "stopped before the run's bound";
        std::fprintf(stderr, "screen: %s\n", Fault.empty() ? "ok" : Fault.c_str());
        std::fflush(stderr);
        std::_Exit(Fault.empty() ? 0 : 1);
    }

    // The crash the screen test judges.
    void CrashOnTheScreen()
    {
        OSTestSetVirtualClock(1, OS_TIMER_CLOCK / 1000000);
        OSScriptSetStart(OSGetTime());
        OSTestSetScript("at 0.2s pad 0 press B; at 0.25s pad 0 release B; at 0.5s pad 0 press B;"
                        "at 0.55s pad 0 release B; at 0.7s pad 0 press B");
        appStrcpy(GCmdLine, "CrashTest QUITAFTER=1");
        AXInit();
        OSCreateThread(&GWorker, &Worker, nullptr, nullptr, 0, 16, OS_THREAD_ATTR_DETACH);
        OSResumeThread(&GWorker);
        while (GWorkerTurns.load() == 0)
            std::this_thread::yield();
        GXInit(nullptr, 0);
        VITestTakeRetraces();
        GCNSetDbgScreen(&GXNtsc480IntDf, GFrameBuffer);
        GDbgWatch = FDbgWatch{ WatchPrint, WatchCopied, nullptr, JudgeScreen };
        GCNInitDbgMonitor();
        CrashProbeCaller();
        std::_Exit(3);
    }
}

// With a screen the pages are drawn with the ROM font, each line readable
// where the watch was told it, page 1 into the other frame buffer and page
// 2 into the first; each release of B shows the other until the bound
// (QUITAFTER=1 from the script's start) ends the run. The other threads stop.
TEST(CrashMonitorDeathTest, OnTheScreenThePagesReadBackAndBFlipsThemUntilTheBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CrashOnTheScreen(), ::testing::ExitedWithCode(0), "screen: ok");
}

TEST(CrashMonitor, TheStackCheckSeesTheGuardAndTheFill)
{
    EXPECT_EQ(GCNDbgCheckStackOverflow(), 0);      // no stack end marked
    static uint32_t Stack[512];
    GCNDbgMarkStackEnd(Stack);
    EXPECT_EQ(GCNDbgCheckStackOverflow(), 0);
    Stack[255] = 0;
    EXPECT_EQ(GCNDbgCheckStackOverflow(), 1);
    GCNDbgMarkStackEnd(Stack);
    Stack[256] = 0;                                 // beyond the checked words
    EXPECT_EQ(GCNDbgCheckStackOverflow(), 0);
    Stack[0] = 0;
    EXPECT_EQ(GCNDbgCheckStackOverflow(), 1);
}

// A chain of three frames (the last one's back chain 0) gives three frame
// lines and four back-trace entries, the faulting address first; a chain
// that turns down the stack, or leads where nothing can be read, ends there.
TEST(CrashMonitor, TheFramesAndTheBackTraceFollowTheChainUntilItEnds)
{
    alignas(16) static uintptr_t Stack[32] = {};
    const auto At = [](int Word) { return (uintptr_t)&Stack[Word]; };
    Stack[4] = At(10); Stack[5] = 0x2000;
    Stack[10] = At(20); Stack[11] = 0x3000;
    Stack[20] = 0; Stack[21] = 0x4000;
    FDbgContext Context{};
    Context.Rip = 0x1000;
    Context.Registers[FDbgContext::RBP] = At(4);
    FDbgFrame Frames[DBG_FrameLines];
    ASSERT_EQ(GCNDbgWalkFrames(&Context, Frames, DBG_FrameLines), 3);
    EXPECT_EQ(Frames[1].Address, At(10));
    EXPECT_EQ(Frames[1].BackChain, At(20));
    EXPECT_EQ(Frames[2].ReturnAddress, 0x4000u);
    uintptr_t Out[DBG_BacktraceSize];
    GetContextBacktrace(Out, DBG_BacktraceSize, &Context);
    EXPECT_EQ(Out[0], 0x1000u);
    EXPECT_EQ(Out[3], 0x4000u);
    EXPECT_EQ(Out[4], DBG_EndOfTrace);
    EXPECT_EQ(Out[DBG_BacktraceSize - 1], DBG_EndOfTrace);
    GetContextBacktrace(Out, 2, &Context);
    EXPECT_EQ(Out[1], 0x2000u);

    Stack[10] = At(2);                              // down the stack
    EXPECT_EQ(GCNDbgWalkFrames(&Context, Frames, DBG_FrameLines), 2);
    // Up the stack into a page that cannot be read.
    const long Page = sysconf(_SC_PAGESIZE);
    uintptr_t* const Pages = (uintptr_t*)mmap(nullptr, 2 * Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(Pages, MAP_FAILED);
    ASSERT_EQ(mprotect((char*)Pages + Page, Page, PROT_NONE), 0);
    Pages[0] = (uintptr_t)Pages + Page;
    Pages[1] = 0x2000;
    Context.Registers[FDbgContext::RBP] = (uintptr_t)Pages;
    EXPECT_EQ(GCNDbgWalkFrames(&Context, Frames, DBG_FrameLines), 1);
    Context.Registers[FDbgContext::RBP] = (uintptr_t)Pages + Page;
    EXPECT_EQ(GCNDbgWalkFrames(&Context, Frames, DBG_FrameLines), 0);
    munmap(Pages, 2 * Page);
}

TEST(CrashMonitor, AddressesAreNamedFromTheProgramsSymbols)
{
    ASSERT_GE(fn_iFindSymbolTable("/proc/self/exe"), 0);
    const uintptr_t Function = (uintptr_t)&CrashProbeNullRead - GCNDbgLoadAddress();
    const uintptr_t Addresses[2] = { Function + 3, 0x10 };
    FSymbolicEntry Out[2];
    fn_vLookupSymbolicBacktrace(Addresses, 2, Out);
    EXPECT_EQ(Out[0].Start, Function);
    ASSERT_NE(Out[0].Name, nullptr);
    EXPECT_STREQ(Out[0].Name, "CrashProbeNullRead");
    EXPECT_EQ(Out[1].Start, 0u);
    EXPECT_EQ(fn_iFindSymbolTable("/nonexistent"), -1);
}
