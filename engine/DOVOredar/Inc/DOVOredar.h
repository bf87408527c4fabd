/*=============================================================================
    DOVOredar.h: the program's own package: the console's output devices
    and the start-up of the console's memory (ConsoleStartup.h).

    main hands these to appInit: FOutputDeviceGCN becomes GLog (it drops
    every line), FOutputDeviceAnsiError becomes GError and
    FFeedbackContextAnsi becomes GWarn (it prints to standard output and
    passes each line on to GLog).

    A fatal error stops in the debugger. On this host appDebugBreak returns
    when no debugger is attached, so the error device then throws
    FFatalErrorException: a fatal error never returns into the code that
    raised it, and main's guarded block runs HandleError.

    All three are constant-initialisable, so their static objects exist
    before any static constructor runs. No lock: main thread only.
=============================================================================*/
#pragma once

#include "Core.h"
#include "ConsoleStartup.h"

// The log: drops every line.
class FOutputDeviceGCN : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, EName Event) override;
};

// What a fatal error throws once the debugger break has returned.
struct FFatalErrorException
{
    TCHAR Message[OUTPUT_LINE_SIZE];
};

class FOutputDeviceAnsiError : public FOutputDeviceError
{
public:
    void Serialize(const TCHAR* Text, EName Event) override;
    // Flags the critical error, shuts the object system down, prints the
    // error history and "Exiting due to error". A second failure inside is
    // swallowed.
    void HandleError() override;

    // Reserved for the position and kind of the first error; left at 0.
    INT   ErrorPos  = 0;
    EName ErrorType = NAME_None;
};

// Warnings and user feedback, printed to standard output.
class FFeedbackContextAnsi : public FFeedbackContext
{
public:
    void Serialize(const TCHAR* Text, EName Event) override;
    INT YesNof(const TCHAR* Fmt, ...) override FORMAT_PRINTF(2, 3);
    void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override;
    void EndSlowTask() override;
    UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override FORMAT_PRINTF(4, 5);
    void SetContext(FContextSupplier* InSupplier) override;

    INT               SlowTaskCount = 0;
    // This device's own warning count; errors count in the base's ErrorCount.
    INT               WarningCount  = 0;
    FContextSupplier* Context       = nullptr;
    FOutputDevice*    AuxOut        = nullptr;
};
