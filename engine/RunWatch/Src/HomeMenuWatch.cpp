/*=============================================================================
    HomeMenuWatch.cpp: each opening of the HOME menu, told on the log.

    The menu runs inside a pass of the main loop, before the engine's
    tick; the frame after it the watch reads what the menu stand-in was
    asked (hbm_test.h) and tells it once:

        Home menu: open from T0 s to T1 s of the clock, N passes, D frames
        drawn, remotes P with samples and Q none, sound S, adjust A,
        reassigned R, frame F

    T0 the clock as the menu opened, T1 at the pass that closed it (both
    from the main loop's start, as the remote script counts; -1 for none),
    as the stand-in kept them: the watch reads no clock itself, since each
    read moves the virtual one on. A pass is one of the menu's choices
    asked (HBMCalc), a frame drawn one HBMDraw.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "hbm/hbm_test.h"
#include "os/os.h"
#include "os/os_script.h"

namespace
{
    DOUBLE SecondsOfRun(int64_t At)
    {
        return At < 0 ? -1.0 : (DOUBLE)(At - OSScriptStart()) / (DOUBLE)OS_TIMER_CLOCK;
    }

    INT CountCalls(const HBMTestLog& Log, const char* Call)
    {
        INT Count = 0;
        for (const std::string& Made : Log.Calls)
            Count += Made == Call ? 1 : 0;
        return Count;
    }
}

void ReportHomeMenu()
{
    const HBMTestLog Log = HBMTestTake();
    if (CountCalls(Log, "HBMInit") > 0)
        GLog->Logf("Home menu: open from %.3f s to %.3f s of the clock, %i passes, %i frames drawn, remotes %i with "
                   "samples and %i none, sound %s, adjust %i, reassigned %i, frame %i",
                   SecondsOfRun(Log.OpenedAt), SecondsOfRun(Log.ClosedAt), CountCalls(Log, "HBMCalc"), CountCalls(Log, "HBMDraw"), Log.Pads,
                   Log.NullPads, Log.SoundPath.empty() ? "none" : Log.SoundPath.c_str(), Log.bAdjust,
                   HBMIsReassignedControllers(), GWatchFrame);
}
