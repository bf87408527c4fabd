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

    Then the display copies of the frames kept since (at most the last
    64), oldest first, each run of copies of one rectangle once:

        Home menu copies: W x H at L T to DW x DH, N frames; ...

    the source rectangle of the frame buffer each copy shows and the size
    it writes, so a menu frame shown from the wrong rows is told apart.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "gx/gx_test.h"
#include "hbm/hbm_test.h"
#include "os/os.h"
#include "os/os_script.h"

#include <algorithm>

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

    bool SameCopy(const GXTestState& A, const GXTestState& B)
    {
        return std::equal(A.CopySrc, A.CopySrc + 4, B.CopySrc) && std::equal(A.CopyDst, A.CopyDst + 2, B.CopyDst);
    }

    void ReportMenuCopies()
    {
        const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
        std::string Line;
        for (size_t i = 0; i < Frames.size();)
        {
            const GXTestState& S = Frames[i].State;
            size_t End = i + 1;
            while (End < Frames.size() && SameCopy(Frames[End].State, S))
                End++;
            char Run[96];
            appSnprintf(Run, sizeof(Run), "%s%ix%i at %i %i to %ix%i, %i frames", Line.empty() ? "" : "; ",
                        S.CopySrc[2], S.CopySrc[3], S.CopySrc[0], S.CopySrc[1], S.CopyDst[0], S.CopyDst[1],
                        (INT)(End - i));
            Line += Run;
            i = End;
        }
        GLog->Logf("Home menu copies: %s", Line.empty() ? "none" : Line.c_str());
    }
}

void ReportHomeMenu()
{
    const HBMTestLog Log = HBMTestTake();
    if (CountCalls(Log, "HBMInit") > 0)
    {
        GLog->Logf("Home menu: open from %.3f s to %.3f s of the clock, %i passes, %i frames drawn, remotes %i with "
                   "samples and %i none, sound %s, adjust %i, reassigned %i, frame %i",
                   SecondsOfRun(Log.OpenedAt), SecondsOfRun(Log.ClosedAt), CountCalls(Log, "HBMCalc"), CountCalls(Log, "HBMDraw"), Log.Pads,
                   Log.NullPads, Log.SoundPath.empty() ? "none" : Log.SoundPath.c_str(), Log.bAdjust,
                   HBMIsReassignedControllers(), GWatchFrame);
        ReportMenuCopies();
    }
}
