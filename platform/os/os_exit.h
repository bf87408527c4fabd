/*=============================================================================
    os_exit.h: the console's reset button and the ways the program ends:
    shut down, back to the console's menu, restart, reboot, panic.

    None of the exits returns. They share one hook: by default the process
    ends with a code of its own per kind (a restart does not re-execute
    yet); with exits thrown (OSTestThrowExits) each throws
    platform::Exit, so tests survive them.
    The reset button's state is scripted (OSTestSetResetButton), or by the
    run's script: "reset press" holds it, "reset release" lets it go.
=============================================================================*/
#pragma once

#include <cstdarg>
#include <cstdint>

namespace platform
{
    enum EExitKind { EXIT_Shutdown = 1, EXIT_ReturnToMenu = 2, EXIT_Restart = 3, EXIT_Reboot = 4, EXIT_Panic = 5,
                     EXIT_Stopped = 6 };   // a test's stop at a pump point

    struct Exit
    {
        int32_t     Kind;
        int32_t     Code;
        const char* Text;
        const char* File = nullptr;     // a panic's source file; its line is the Code
    };
}

// 1 while the reset button is held.
uint32_t OSGetResetButtonState(void);

[[noreturn]] void OSShutdownSystem(void);
[[noreturn]] void OSReturnToMenu(void);
[[noreturn]] void OSRestart(uint32_t ResetCode);
[[noreturn]] void OSRebootSystem(void);
// Stops the program on a condition it cannot go on from: reports the source
// file, line and message, then exits through the shared hook.
[[noreturn]] void OSPanic(const char* File, int32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
// A stand-in's own panic, on a misuse of its interface: Hook (a test's, may be
// null) sees the message, which is then reported as "<Family> panic: <message>",
// and the process aborts.
[[noreturn]] void OSStandInPanic(const char* Family, void (*Hook)(const char* Text), const char* Format, va_list Args)
    __attribute__((format(printf, 3, 0)));

// For tests and tools.
void OSTestSetResetButton(int32_t bHeld);
void OSTestThrowExits(int32_t bThrow);
// While exits are thrown: the Count-th pump point from now (OSYieldThread)
// throws platform::Exit{EXIT_Stopped}, ending a wait that never ends by
// itself. 0 disarms it.
void OSTestStopAtPumpPoint(int32_t Count);
// Called by the stand-ins' pump points.
void OSStandInPumpPoint(void);
