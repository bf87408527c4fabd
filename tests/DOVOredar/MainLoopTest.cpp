#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "GCNMain.h"
#include "Engine.h"
#include "os/os.h"
#include "os/os_test.h"

namespace
{
    // An engine whose frame takes a set time on the virtual clock and which
    // records when each frame started and which commands it ran.
    class FClockEngine : public UEngine
    {
    public:
        void Tick(FLOAT DeltaSeconds) override
        {
            Starts.push_back(appSeconds());
            Deltas.push_back(DeltaSeconds);
            OSTestAdvanceClock(FrameTicks);
        }
        FLOAT GetMaxTickRate() override { return MaxTickRate; }
        UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
        {
            Commands.push_back(Cmd);
            return 1;
        }

        OSTime FrameTicks = 0;
        FLOAT MaxTickRate = 0.0f;
        std::vector<DOUBLE> Starts;
        std::vector<FLOAT> Deltas;
        std::vector<std::string> Commands;
    };

    // The loop runs on the virtual clock with the given command line; the
    // engine object is built in place and never destroyed, since it is no
    // object of the object system.
    class MainLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Built without the object system: no class, so the main loop
            // takes it for an engine that plays no level.
            std::memset(Memory, 0, sizeof(Memory));
            Engine = new(Memory) FClockEngine;
            OSTestSetVirtualClock(1, 100);
            appStrncpy(SavedCmdLine, GCmdLine, ARRAY_COUNT(SavedCmdLine));
        }
        void TearDown() override
        {
            OSTestSetVirtualClock(0, 0);
            appStrncpy(GCmdLine, SavedCmdLine, ARRAY_COUNT(GCmdLine));
            GIsRequestingExit = 0;
        }
        void Run(const char* CmdLine)
        {
            appStrncpy(GCmdLine, CmdLine, ARRAY_COUNT(GCmdLine));
            GIsRequestingExit = 0;
            MainLoop(Engine);
        }
        static OSTime Ms(INT Milliseconds) { return OSMillisecondsToTicks(Milliseconds); }

        alignas(16) BYTE Memory[sizeof(FClockEngine)];
        FClockEngine* Engine = nullptr;
        TCHAR SavedCmdLine[4096];
    };
}

TEST_F(MainLoopTest, MaxTickRateSleepsOutTheFrame)
{
    struct FCase { FLOAT Rate; INT FrameMs; DOUBLE Period; };
    const FCase Cases[] = {
        { 30.0f, 10, 1.0 / 30.0 },      // sleeps about 23.3 ms
        { 0.0f, 10, 0.010 },            // unlimited: never sleeps
        { 0.0f, 0, 1.0 / 120.0 },       // unlimited, a frame that waits for nothing: no spin
        { 30.0f, 50, 0.050 },           // over budget: appSleep(0) only
    };
    for (const FCase& C : Cases)
    {
        Engine->Starts.clear();
        Engine->MaxTickRate = C.Rate;
        Engine->FrameTicks = Ms(C.FrameMs);
        Run("QUITAFTER=1");
        ASSERT_GE(Engine->Starts.size(), 3u);
        for (size_t i = 1; i < Engine->Starts.size(); i++)
            ASSERT_NEAR(Engine->Starts[i] - Engine->Starts[i - 1], C.Period, 0.0005) << C.Rate << " frame " << i;
    }
}

TEST_F(MainLoopTest, QuitAfterEndsAfterTheFirstLateFrameAndAnalysesTheMap)
{
    Engine->FrameTicks = OSSecondsToTicks(1);
    Run("map01 QUITAFTER=5 -mapanalyze");
    // Frames start at 0, 1, ... 5 s; the one ending past 5 s is the last.
    EXPECT_EQ(Engine->Starts.size(), 5u);
    ASSERT_EQ(Engine->Commands.size(), 1u);
    EXPECT_EQ(Engine->Commands[0], "MapAnalyze");
    EXPECT_TRUE(GIsRequestingExit);
    EXPECT_FALSE(GIsRunning);
    EXPECT_NEAR(Engine->Deltas[1], 1.0f, 0.001f);

    Engine->Starts.clear();
    Engine->Commands.clear();
    Run("map01 QUITAFTER=5");
    EXPECT_EQ(Engine->Starts.size(), 5u);
    EXPECT_TRUE(Engine->Commands.empty());
}

TEST_F(MainLoopTest, TickRateChangesAtMostOnceASecond)
{
    Engine->FrameTicks = Ms(100);
    Engine->CurrentTickRate = 0.0f;
    Run("QUITAFTER=3");
    // Ten frames of 100 ms: the first window closes at 1.1 s with 11 frames.
    EXPECT_NEAR(Engine->CurrentTickRate, 10.0f, 0.2f);
}
