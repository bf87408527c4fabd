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
#include "mtx/mtx.h"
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
    const char* GTraced = "";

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
                if ((Line + 1) * Font.LineHeight() > 480)
                    continue;                       // below the screen's last line (a deep chain)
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
        if (Fault.empty() && (!Told(0, "Unhandled exception 2") || !Told(0, "rax  = 0x") || !Told(1, GTraced)))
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

    // A textured quad over a texture whose memory cannot be read: filling
    // it faults with the recorder's lock (and the texture cache's) held,
    // inside GXDrawDone on this thread, or on a band thread while this one
    // waits for the band with the lock held.
    int FaultInsideTheDrawDone()
    {
        const long Page = sysconf(_SC_PAGESIZE);
        void* const Image = mmap(nullptr, Page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        GXTexObj Sheet;
        GXInitTexObj(&Sheet, Image, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Sheet, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Sheet, GX_TEXMAP0);
        Mtx44 Projection;
        C_MTXOrtho(Projection, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -100.0f);
        GXSetProjection(Projection, GX_ORTHOGRAPHIC);
        GXSetViewport(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][4] = { { 0, 0, 0, 0 }, { 320, 0, 1, 0 }, { 320, 240, 1, 1 }, { 0, 240, 0, 1 } };
        for (const auto& C : Corners)
        {
            GXPosition2f32(C[0], C[1]);
            GXTexCoord2f32(C[2], C[3]);
        }
        GXEnd();
        GXCopyDisp(GFrameBuffer, GX_TRUE);
        GXDrawDone();
        return 0;
    }

    // The crash the screen test judges: Fault on this thread, Traced on page 2.
    void CrashOnTheScreen(int (*Fault)(), const char* Traced, unsigned RasterThreads = 0)
    {
        alarm(30);                                  // a monitor that hangs fails the test
        GTraced = Traced;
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
        GXTestSetRasterThreads(RasterThreads);
        GCNInitDbgMonitor();
        Fault();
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
    EXPECT_EXIT(CrashOnTheScreen(CrashProbeCaller, ":CrashProbeNullRead"), ::testing::ExitedWithCode(0), "screen: ok");
}

// A fault while the graphics are being filled leaves the stand-in's locks
// held by a thread that never runs again: the monitor draws its pages all
// the same and ends at the bound, whether the game thread faulted itself
// or a band thread it waits for.
TEST(CrashMonitorDeathTest, AFaultInsideTheFillOfADrawDoneStillGivesThePagesAndTheBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const unsigned Threads : { 1u, 4u })
        EXPECT_EXIT(CrashOnTheScreen(FaultInsideTheDrawDone, Threads == 1 ? "GXDrawDone" : "PrepareSampler", Threads),
                    ::testing::ExitedWithCode(0), "screen: ok")
            << Threads << " fill threads";
}

// The main loop and the monitor read the bound one way: none for 0 (or
// without one), any other value passed once more seconds have gone by, so
// a bound below 0 has passed from the start.
TEST(CrashMonitor, TheRunsBoundIsReadOneWay)
{
    struct FCase { const char* CmdLine; DOUBLE Elapsed; UBOOL bPassed; };
    const FCase Cases[] = {
        { "PawnYard -novideo", 1e9, 0 },
        { "PawnYard QUITAFTER=0", 1e9, 0 },
        { "PawnYard QUITAFTER=-1", 0.0, 1 },
        { "QUITAFTER=-30 PawnYard", 0.0, 1 },
        { "PawnYard QUITAFTER=2", 2.0, 0 },
        { "PawnYard QUITAFTER=2", 2.001, 1 },
        { "PawnYard QUITAFTER=2 -novideo", 0.5, 0 },
    };
    for (const FCase& Case : Cases)
        EXPECT_EQ(GCNRunBoundPassed(GCNRunBoundSeconds(Case.CmdLine), Case.Elapsed), Case.bPassed)
            << Case.CmdLine << " at " << Case.Elapsed << " s";
}

namespace
{
    void StopAtOnce()
    {
        std::fprintf(stderr, "stopped with %d lines\n", (int)GCNDbgPage(1).size());
        std::_Exit(GCNDbgPage(1).empty() ? 1 : 0);
    }
}

// A bound below 0 has passed already: the monitor ends the program once
// its pages are drawn, as the main loop would have after its first frame.
TEST(CrashMonitorDeathTest, ABoundBelowZeroEndsTheMonitorAfterThePages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(30);
            appStrcpy(GCmdLine, "CrashTest QUITAFTER=-1");
            GDbgWatch.Stopped = StopAtOnce;
            GCNInitDbgMonitor();
            CrashProbeCaller();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "stopped with [1-9]");
}
