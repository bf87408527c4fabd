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

    [[noreturn]] void LeaveProgram(platform::EExitKind Kind, int32_t Code, const char* Text)
    {
        if (GThrowExits.load())
            throw platform::Exit{Kind, Code, Text};
        OSReport("%s\n", Text);
        std::exit(10 + Kind);
    }
}

uint32_t OSGetResetButtonState(void) { return GResetHeld.load() ? 1 : 0; }

void OSShutdownSystem(void)       { LeaveProgram(platform::EXIT_Shutdown, 0, "OSShutdownSystem"); }
void OSReturnToMenu(void)         { LeaveProgram(platform::EXIT_ReturnToMenu, 0, "OSReturnToMenu"); }
void OSRestart(uint32_t ResetCode) { LeaveProgram(platform::EXIT_Restart, (int32_t)ResetCode, "OSRestart"); }
void OSRebootSystem(void)         { LeaveProgram(platform::EXIT_Reboot, 0, "OSRebootSystem"); }

void OSPanic(const char* File, int Line, const char* Format, ...)
{
    static char Text[512];
    va_list Args;
    va_start(Args, Format);
    std::vsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    OSReport("%s:%d %s\n", File, Line, Text);
    LeaveProgram(platform::EXIT_Panic, Line, Text);
}

void OSTestSetResetButton(int32_t bHeld) { GResetHeld.store(bHeld != 0); }
void OSTestThrowExits(int32_t bThrow)    { GThrowExits.store(bThrow != 0); }
