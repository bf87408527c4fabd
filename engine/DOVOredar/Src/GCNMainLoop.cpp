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

    void HonourMaxTickRate(UEngine* Engine, const FLoopClock& Clock)
    {
        const FLOAT MaxTickRate = Engine->GetMaxTickRate();
        if (MaxTickRate <= 0.0f)
            return;
        const FLOAT Delay = (FLOAT)(1.0 / MaxTickRate - (appSeconds() - Clock.OldTime));
        appSleep(Delay > 0.0f ? Delay : 0.0f);
    }
}

void MainLoop(UEngine* Engine, void (*AfterFrame)(UEngine* Engine, INT Frame))
{
    INT QuitAfter = 0;
    Parse(appCmdLine(), "QUITAFTER=", QuitAfter);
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

        if (QuitAfter != 0 && appSeconds() - StartTime > QuitAfter)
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
