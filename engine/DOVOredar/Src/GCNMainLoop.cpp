/*=============================================================================
    GCNMainLoop.cpp: the frame loop of the running game.
=============================================================================*/
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "Engine.h"
#include "trcDisc.h"
#include "os/os_script.h"
#include "os/os_system.h"

INT GFrameCount = 0;

namespace
{
    struct FLoopClock
    {
        DOUBLE OldTime;
        DOUBLE SecondStartTime;
        INT    TickCount = 0;
    };

    // The frame time, measured once and handed on unclamped.
    FLOAT MeasureFrame(FLoopClock& Clock)
    {
        const DOUBLE NewTime = appSeconds();
        const FLOAT DeltaTime = (FLOAT)(NewTime - Clock.OldTime);
        GCurrentTime = NewTime;
        Clock.OldTime = NewTime;
        GDeltaTime = DeltaTime;
        return DeltaTime;
    }

    // The measured rate changes at most once a second.
    void KeepTickRate(UEngine* Engine, FLoopClock& Clock)
    {
        Clock.TickCount++;
        if (Clock.OldTime <= Clock.SecondStartTime + 1.0)
            return;
        Engine->CurrentTickRate = (FLOAT)(Clock.TickCount / (Clock.OldTime - Clock.SecondStartTime));
        Clock.SecondStartTime = Clock.OldTime;
        Clock.TickCount = 0;
    }

    // No limit means the frame's own pace: a client's frame waits for the
    // video's retrace. A frame that waits for nothing (a server, a level that
    // is not drawn) would turn the loop into a spin that burns the processor
    // and plays thousands of frames a second, so it is held to the fastest
    // rate any limit may set.
    const FLOAT UnlimitedTickRate = 120.0f;

    void HonourMaxTickRate(UEngine* Engine, const FLoopClock& Clock)
    {
        const FLOAT Limit = Engine->GetMaxTickRate();
        const FLOAT MaxTickRate = Limit > 0.0f ? Limit : UnlimitedTickRate;
        const FLOAT Delay = (FLOAT)(1.0 / MaxTickRate - (appSeconds() - Clock.OldTime));
        // Only a set limit yields at the end of a frame that used up its time.
        if (Delay > 0.0f || Limit > 0.0f)
            appSleep(Delay > 0.0f ? Delay : 0.0f);
    }
}

void MainLoop(UEngine* Engine, void (*AfterFrame)(UEngine* Engine, INT Frame))
{
    const INT QuitAfter = GCNRunBoundSeconds(appCmdLine());
    const DOUBLE StartTime = appSeconds();
    // A scripted run counts its times from here too: the start-up may take
    // long on a busy host, and what is scripted is played on the loop.
    OSScriptSetStart(OSGetTime());
    const UBOOL bMapAnalyze = appStrfind(appCmdLine(), "MapAnalyze") != nullptr;
    GIsRunning = 1;
    FLoopClock Clock;
    Clock.OldTime = Clock.SecondStartTime = appSeconds();

    while (GIsRunning && !GIsRequestingExit)
    {
        g_bNewFrame = 0;
        DVDCheckLoading(nullptr);
        trcHomeButtonMenu();
        OSCheckActiveThreads();
        if (GCNDbgCheckStackOverflow())
            appDebugBreak();

        Engine->Tick(MeasureFrame(Clock));
        GFrameCount++;
        if (AfterFrame)
            AfterFrame(Engine, GFrameCount);
        KeepTickRate(Engine, Clock);
        HonourMaxTickRate(Engine, Clock);

        if (GCNRunBoundPassed(QuitAfter, appSeconds() - StartTime))
        {
            if (bMapAnalyze)
                Engine->Exec("MapAnalyze", *GLog);
            appRequestExit(0);
        }
        char Line[256];
        if (TTYGets(Line))
            Engine->Exec(Line, *GLog);
    }
    GIsRunning = 0;
}
