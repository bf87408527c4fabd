// The crash monitor: error kinds, the register page, the named back trace,
// the stack check. Crashes run in a child process, which ends with 0 when
// the pages say what they should.
#include <gtest/gtest.h>

#include "GCNDebug.h"

#include <cstdio>
#include <cstdlib>

extern "C"
{
    int* volatile GNowhere = nullptr;

    // The null read is the crash under test: the sanitizers' checks stay out of its way.
    __attribute__((noinline, no_sanitize("undefined"))) int CrashProbeNullRead()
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
}

TEST(CrashMonitorDeathTest, ANullReadShowsADataAccessErrorAndNamesTheFunction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Crash("Unhandled exception 2\n", " attempted to access invalid address 0x0 (read from DAR)",
                      ":CrashProbeNullRead\n", ":CrashProbeCaller\n", [] { CrashProbeCaller(); }),
                ::testing::ExitedWithCode(0), "Instruction at 0x");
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

TEST(CrashMonitor, TheBackTraceStartsAtTheFaultAndEndsWhereTheChainEnds)
{
    FDbgContext Context{};
    Context.Rip = 0x1000;
    Context.Trace[0] = 0x2000;
    Context.Trace[1] = 0x3000;
    Context.Trace[2] = 0x4000;
    Context.TraceCount = 3;
    uintptr_t Out[DBG_BacktraceSize];
    GetContextBacktrace(Out, DBG_BacktraceSize, &Context);
    EXPECT_EQ(Out[0], 0x1000u);
    EXPECT_EQ(Out[3], 0x4000u);
    EXPECT_EQ(Out[4], DBG_EndOfTrace);
    EXPECT_EQ(Out[DBG_BacktraceSize - 1], DBG_EndOfTrace);
    GetContextBacktrace(Out, 2, &Context);
    EXPECT_EQ(Out[1], 0x2000u);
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
