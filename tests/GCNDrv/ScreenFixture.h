/*=============================================================================
    ScreenFixture.h: the console screens' test set-up: a render mode and a
    frame buffer to draw into, retraces that do not wait, exits thrown,
    released buttons, a clean drive state and an engine seam that records
    what the screens ask of the engine.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "trcDisc.h"
#include "Rom2D.h"
#include "dvd/dvd_test.h"
#include "gx/gx_test.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_test.h"
#include "os/os_thread.h"
#include "vi/vi_test.h"

class FRecordingSeam : public FTrcEngineSeam
{
public:
    INT Pauses = 0, Resumes = 0, Stops = 0, NewFrames = 0;
    INT PriorityWhenPaused = -1;
    INT Lang = 1;
    void PauseSounds() override
    {
        Pauses++;
        PriorityWhenPaused = OSGetThreadPriority(OSGetCurrentThread());
    }
    void ResumeSounds() override { Resumes++; }
    void StopSounds() override { Stops++; }
    void MarkNewFrame() override { NewFrames++; }
    INT  Language() override { return Lang; }
};

class ScreenTest : public ::testing::Test
{
protected:
    alignas(32) char FrameBuffer[64] = {};
    FRecordingSeam Seam;

    void SetUp() override
    {
        trcForgetRenderObject();
        trcSetRenderObject(&GXNtsc480IntDf, FrameBuffer);
        trcSetEngineSeam(&Seam);
        VITestSetRetracePeriod(0);
        OSTestThrowExits(1);
        OSTestSetResetButton(0);
        trcResetButtons();
        trcResetLastErr();
        DVDTestScriptDiscIdentity({});
        DVDTestTakeDiskChecks();
        GXTestReset();
        VITestTakeRetraces();
    }

    void TearDown() override
    {
        OSTestStopAtPumpPoint(0);
        OSTestSetTracing(0);
        OSTestSetResetButton(0);
        OSTestThrowExits(0);
        trcResetButtons();
        trcResetLastErr();
        trcSetEngineSeam(nullptr);
        DVDTestClearDriveStatus();
        DVDTestScriptDiscIdentity({});
        VITestSetRetracePeriod(16683);
    }

    // The exit a call takes, or 0 when it returns.
    template <typename F> static int ExitOf(F&& Call)
    {
        try
        {
            Call();
        }
        catch (const platform::Exit& E)
        {
            return E.Kind;
        }
        return 0;
    }

    // Whether Wanted appears in Trace in this order (other calls between).
    static bool InOrder(const std::vector<std::string>& Trace, const std::vector<std::string>& Wanted)
    {
        size_t At = 0;
        for (const std::string& Call : Trace)
            if (At < Wanted.size() && Call == Wanted[At])
                At++;
        return At == Wanted.size();
    }
};
