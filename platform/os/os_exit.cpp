/*=============================================================================
    os_exit.cpp: the reset button and the program's exits.
=============================================================================*/
#include "os/os_exit.h"
#include "os/os.h"
#include "os/os_script.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
    std::atomic<bool> GResetHeld{false};
    std::atomic<bool> GThrowExits{false};
    std::atomic<int32_t> GStopAtPump{0};

    [[noreturn]] void LeaveProgram(platform::EExitKind Kind, int32_t Code, const char* Text, const char* File = nullptr)
    {
        if (GThrowExits.load())
            throw platform::Exit{Kind, Code, Text, File};
        OSReport("%s\n", Text);
        // Leaves at once, as the console does: the reset and power paths run
        // on the retrace thread, where running the exit handlers would end
        // the process on the threads still running instead.
        std::fflush(nullptr);
        std::_Exit(10 + Kind);
    }
}

namespace
{
    struct FResetLine { OSTime At; bool bHeld; };
    std::mutex              GResetLock;
    std::vector<FResetLine> GResetLines;     // by time, ties in script order
    uint32_t                GResetGeneration = ~0u;

    // The script's "reset press" and "reset release" lines: held from a
    // press until the next release, counted from the main loop's start
    // (a reset during the start-up would name no moment of the run).
    bool ScriptedResetHeld()
    {
        if (!OSScriptHasStart())
            return false;
        std::lock_guard<std::mutex> Guard(GResetLock);
        const uint32_t Generation = OSScriptGeneration();
        if (Generation != GResetGeneration)
        {
            GResetGeneration = Generation;
            GResetLines.clear();
            for (const OSScriptLine& Line : OSScriptLines("reset"))
                if (Line.Words.size() == 1 && (Line.Words[0] == "press" || Line.Words[0] == "release"))
                    GResetLines.push_back({ Line.At, Line.Words[0] == "press" });
            std::stable_sort(GResetLines.begin(), GResetLines.end(),
                             [](const FResetLine& A, const FResetLine& B) { return A.At < B.At; });
        }
        const OSTime Now = OSGetTime();
        bool bHeld = false;
        for (const FResetLine& Line : GResetLines)
        {
            if (Line.At > Now)
                break;
            bHeld = Line.bHeld;
        }
        return bHeld;
    }
}

uint32_t OSGetResetButtonState(void) { return GResetHeld.load() || ScriptedResetHeld() ? 1 : 0; }

void OSShutdownSystem(void)       { LeaveProgram(platform::EXIT_Shutdown, 0, "OSShutdownSystem"); }
void OSReturnToMenu(void)         { LeaveProgram(platform::EXIT_ReturnToMenu, 0, "OSReturnToMenu"); }
void OSRestart(uint32_t ResetCode) { LeaveProgram(platform::EXIT_Restart, (int32_t)ResetCode, "OSRestart"); }
void OSRebootSystem(void)         { LeaveProgram(platform::EXIT_Reboot, 0, "OSRebootSystem"); }

void OSTestSetResetButton(int32_t bHeld) { GResetHeld.store(bHeld != 0); }
void OSTestThrowExits(int32_t bThrow)    { GThrowExits.store(bThrow != 0); }

void OSPanic(const char* File, int32_t Line, const char* Format, ...)
{
    // Lives on for the catcher of a thrown exit.
    thread_local char Text[512];
    va_list Args;
    va_start(Args, Format);
    std::vsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    OSReport("OSPanic in %s at line %d:\n", File ? File : "", (int)Line);
    LeaveProgram(platform::EXIT_Panic, Line, Text, File);
}

void OSStandInPanic(const char* Family, void (*Hook)(const char* Text), const char* Format, va_list Args)
{
    char Text[512];
    std::vsnprintf(Text, sizeof(Text), Format, Args);
    if (Hook)
        Hook(Text);
    OSReport("%s panic: %s\n", Family, Text);
    std::abort();
}

void OSTestStopAtPumpPoint(int32_t Count)
{
    GStopAtPump.store(Count > 0 ? Count : 0);
}

void OSStandInPumpPoint(void)
{
    int32_t Left = GStopAtPump.load();
    while (Left > 0 && !GStopAtPump.compare_exchange_weak(Left, Left - 1))
    {
    }
    if (Left == 1 && GThrowExits.load())
        LeaveProgram(platform::EXIT_Stopped, 0, "stopped at a pump point");
}
