/*=============================================================================
    os_exit.cpp: the reset button and the program's exits.
=============================================================================*/
#include "os/os_exit.h"
#include "os/os.h"

#include <atomic>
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
        std::exit(10 + Kind);
    }
}

uint32_t OSGetResetButtonState(void) { return GResetHeld.load() ? 1 : 0; }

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
