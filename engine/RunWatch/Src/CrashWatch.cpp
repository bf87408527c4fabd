/*=============================================================================
    CrashWatch.cpp: what the crash monitor showed, told on the log.

    The monitor tells each text it draws (GDbgWatch, GCNDebug.h); once a
    page is copied into a frame buffer the log names the frame (as the
    video counts its copies, so the frame's picture file bears the number),
    the page and each of its text lines, where the ROM font drew it:

        Crash monitor frame F: page P, N lines
        Crash monitor frame F: line L: the text

    and whenever a frame buffer is shown, which page's frame it holds and
    when (seconds of the clock since the main loop's start, the moment the
    remote script and the run's bound count from), and when the run's
    bound ends the program:

        Crash monitor: frame F shown at T s
        Crash monitor: stopped by the run's bound at T s

    and, at its first page, how many other threads the active list holds
    forwards and backwards from the monitor's own record, and how many of
    them it stopped:

        Crash monitor: N other threads listed, M stopped

    The lines live in a fixed table: nothing allocates after a crash.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "GCNDebug.h"
#include "gx/gx_test.h"
#include "os/os.h"
#include "os/os_script.h"
#include "os/os_thread.h"

#include <cstring>

namespace
{
    enum { MAX_Lines = 64 };

    struct FCrashLine
    {
        INT Line;
        char Text[DBG_LineSize];
    };

    struct FCrashPage
    {
        FCrashLine Lines[MAX_Lines];
        INT Count = 0;
    };

    struct FCrashScreen
    {
        FCrashPage Pages[2];
        const void* Buffers[2] = { nullptr, nullptr };     // where each page went
        unsigned long long Frames[2] = { 0, 0 };            // and the frame it was
        bool bToldStopped = false;                          // the stopped threads told
    };

    FCrashScreen& Screen()
    {
        static FCrashScreen Instance;
        return Instance;
    }

    DOUBLE SecondsOfRun()
    {
        return (DOUBLE)(OSGetTime() - OSScriptStart()) / (DOUBLE)OS_TIMER_CLOCK;
    }

    void Keep(FCrashPage& Page, INT Line, const char* Text, size_t Length)
    {
        if (!Length || Page.Count >= MAX_Lines)
            return;
        FCrashLine& Kept = Page.Lines[Page.Count++];
        Kept.Line = Line;
        Length = Min<size_t>(Length, sizeof(Kept.Text) - 1);
        std::memcpy(Kept.Text, Text, Length);
        Kept.Text[Length] = 0;
    }

    // A text from line Line on: one kept line for each of its lines that holds a character.
    void Print(INT Page, INT Line, const char* Text)
    {
        FCrashPage& Kept = Screen().Pages[Page ? 1 : 0];
        for (const char* End; (End = std::strchr(Text, '\n')) != nullptr; Text = End + 1, Line++)
            Keep(Kept, Line, Text, (size_t)(End - Text));
        Keep(Kept, Line, Text, std::strlen(Text));
    }

    // The threads the monitor stopped: every other one on the active list,
    // forwards and backwards from the monitor's own record, as it walks it.
    void TellStopped()
    {
        OSThread* const Self = OSGetCurrentThread();
        INT Listed = 0, Stopped = 0;
        for (bool bNext : { true, false })
            for (OSThread* Thread = OSStandInActiveLink(Self, bNext); Thread && Listed < 64; Thread = OSStandInActiveLink(Thread, bNext))
            {
                Listed++;
                Stopped += OSIsThreadSuspended(Thread) ? 1 : 0;
            }
        GLog->Logf("Crash monitor: %i other threads listed, %i stopped", Listed, Stopped);
    }

    void PageCopied(INT Page, const void* Buffer)
    {
        FCrashScreen& S = Screen();
        if (!S.bToldStopped)
        {
            S.bToldStopped = true;
            TellStopped();
        }
        Page = Page ? 1 : 0;
        const unsigned long long Frame = GXTestFrameCount();
        S.Buffers[Page] = Buffer;
        S.Frames[Page] = Frame;
        const FCrashPage& Kept = S.Pages[Page];
        GLog->Logf("Crash monitor frame %llu: page %i, %i lines", Frame, Page + 1, Kept.Count);
        for (INT i = 0; i < Kept.Count; i++)
            GLog->Logf("Crash monitor frame %llu: line %i: %s", Frame, Kept.Lines[i].Line, Kept.Lines[i].Text);
    }

    void Shown(const void* Buffer)
    {
        const FCrashScreen& S = Screen();
        const unsigned long long Frame = Buffer == S.Buffers[0] ? S.Frames[0] : Buffer == S.Buffers[1] ? S.Frames[1] : 0;
        GLog->Logf("Crash monitor: frame %llu shown at %.3f s", Frame, SecondsOfRun());
    }

    void Stopped()
    {
        GLog->Logf("Crash monitor: stopped by the run's bound at %.3f s", SecondsOfRun());
    }
}

void FillCrashHooks()
{
    GDbgWatch = FDbgWatch{ Print, PageCopied, Shown, Stopped };
}
