/*=============================================================================
    ScreenFixture.h: the console screens' test set-up: a render mode and a
    frame buffer to draw into, retraces that do not wait, exits thrown,
    released buttons, a clean drive state and an engine (in this process's
    object system, started once) whose audio records what the screens do to
    the sound and whose render device exists.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../Engine/GameEngine/EngineTestSupport.h"
#include "trcDisc.h"
#include "Rom2D.h"
#include "dvd/dvd_test.h"
#include "gx/gx_test.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_test.h"
#include "os/os_thread.h"
#include "vi/vi_test.h"

// What the screens did to the engine's sound; the thread priority of the last pause.
struct FScreenSounds
{
    INT Pauses = 0, Resumes = 0, Stops = 0;
    INT PriorityWhenPaused = -1;
};

class UScreenAudio : public UAudioSubsystem
{
    DECLARE_CLASS(UScreenAudio, UAudioSubsystem, 0, Engine)
    UScreenAudio() {}
    static inline FScreenSounds Sounds;
    void PauseSound(FString Kind) override
    {
        Sounds.Pauses += Kind == "All";
        Sounds.PriorityWhenPaused = OSGetThreadPriority(OSGetCurrentThread());
    }
    void ResumeSound(FString Kind) override { Sounds.Resumes += Kind == "All"; }
    void StopSounds(FString Slot) override { Sounds.Stops += Slot == "All"; }
};

// The engine the screens reach, made once per process.
inline UEngine* ScreenEngine()
{
    static UEngine* const Engine = [] {
        StartObjectSystem();
        UEngine* const Made = ConstructObject<UEngine>(UTestEngine::StaticClass());
        Made->Audio = ConstructObject<UAudioSubsystem>(UScreenAudio::StaticClass());
        Made->GRenDev = ConstructObject<URenderDevice>(URecordingRenderDevice::StaticClass());
        return Made;
    }();
    return Engine;
}

class ScreenTest : public ::testing::Test
{
protected:
    alignas(32) char FrameBuffer[64] = {};
    FScreenSounds& Sound = UScreenAudio::Sounds;

    void SetUp() override
    {
        trcForgetRenderObject();
        trcSetRenderObject(&GXNtsc480IntDf, FrameBuffer);
        GEngine = ScreenEngine();
        Sound = FScreenSounds();
        g_Language = 1;
        g_bNewFrame = 0;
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
        GEngine = nullptr;
        GNoVideo = 0;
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
