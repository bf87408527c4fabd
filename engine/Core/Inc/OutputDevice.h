/*=============================================================================
    OutputDevice.h: output devices, logging and the fatal-error path.

    Every line of text the system produces (log lines, warnings, fatal errors,
    command replies) goes to an output device: one virtual sink that receives a
    finished line together with an event name (an EName such as NAME_Log).
    Five globals route the traffic: GLog, GError (fatal), GWarn (warnings and
    user feedback), GNull (discards) and GThrow (turns a line into an
    exception).

    Rules for callers:
    - Before appInit, GLog and GError point at Core's stand-by devices, which
      discard everything; they are constant-initialised, so code running in
      static constructors may log. GWarn is null until appInit.
    - A fatal error is GError->Logf(...); code after it is not expected to run.
    - Log/Logf with an event drop the line while GSys does not exist, unless
      the event is NAME_Log or NAME_Init; any event whose name carries the
      suppressed flag is dropped always.
    - Formatted lines are cut to 4095 characters.
    - No lock: logging belongs to the main thread.
=============================================================================*/
#pragma once

#include "Names.h"

class USystem;

/*-----------------------------------------------------------------------------
    Device interfaces.
-----------------------------------------------------------------------------*/

// Longest formatted line, terminator included.
enum { OUTPUT_LINE_SIZE = 4096 };

class FOutputDevice
{
public:
    virtual void Serialize(const TCHAR* Text, EName Event) = 0;
    virtual void Flush() {}

    void Log(EName Event, const TCHAR* Text);
    void Log(const TCHAR* Text);
    void Log(const FString& Text);
    void Logf(EName Event, const TCHAR* Fmt, ...) FORMAT_PRINTF(3, 4);
    void Logf(const TCHAR* Fmt, ...) FORMAT_PRINTF(2, 3);

protected:
    // Devices are never deleted through this interface, and a trivial
    // destructor keeps the stand-by devices alive through static shut-down.
    ~FOutputDevice() = default;
};

class FOutputDeviceError : public FOutputDevice
{
public:
    virtual void HandleError() = 0;

protected:
    ~FOutputDeviceError() = default;
};

// Names where the current work is, for warnings.
class FContextSupplier
{
public:
    virtual FString GetContext() = 0;

protected:
    ~FContextSupplier() = default;
};

class FFeedbackContext : public FOutputDevice
{
public:
    virtual INT YesNof(const TCHAR* Fmt, ...) FORMAT_PRINTF(2, 3) = 0;
    virtual void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) = 0;
    virtual void EndSlowTask() = 0;
    virtual UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) FORMAT_PRINTF(4, 5) = 0;
    virtual void SetContext(FContextSupplier* InSupplier) = 0;
    virtual void MapCheck_Show() {}
    virtual void MapCheck_ShowConditionally() {}
    virtual void MapCheck_ShowRefresh() {}
    virtual void MapCheck_Hide() {}
    virtual void MapCheck_HideRefresh() {}
    virtual void MapCheck_Clear() {}
    virtual void MapCheck_Add(INT Kind, UObject* Object, const TCHAR* Message) {}

    INT WarningCount = 0;
    INT ErrorCount = 0;

protected:
    ~FFeedbackContext() = default;
};

/*-----------------------------------------------------------------------------
    Core's own devices.
-----------------------------------------------------------------------------*/

// Discards everything: GNull.
class FNullOutError : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, EName Event) override {}
};

// Stand-by log before appInit: discards.
class FLogOutError : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, EName Event) override {}
};

// Stand-by error device before appInit: discards, and handling does nothing.
class FErrorOutError : public FOutputDeviceError
{
public:
    void Serialize(const TCHAR* Text, EName Event) override {}
    void HandleError() override {}
};

// Stand-by warning device before appInit: discards lines, and answers every
// question with no, so nothing proceeds on a question nobody saw.
class FWarnOutError : public FFeedbackContext
{
public:
    void Serialize(const TCHAR* Text, EName Event) override {}
    INT YesNof(const TCHAR* Fmt, ...) override { return 0; }
    void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override {}
    void EndSlowTask() override {}
    UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
    void SetContext(FContextSupplier* InSupplier) override {}
};

// GThrow: throws the line as a const TCHAR* for a caller's own handler. The
// text is copied to a static buffer first, since the caller's line (often a
// Logf stack buffer) is gone once the exception unwinds past it.
class FThrowOut : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, EName Event) override;
};

// Collects everything it receives into one string (no separators).
class FStringOutputDevice : public FString, public FOutputDevice
{
public:
    FStringOutputDevice(const TCHAR* InStr = "") : FString(InStr) {}
    void Serialize(const TCHAR* Text, EName Event) override;
};

/*-----------------------------------------------------------------------------
    Globals.
-----------------------------------------------------------------------------*/

extern FOutputDevice*      GLog;
extern FOutputDeviceError* GError;
extern FFeedbackContext*   GWarn;
extern FOutputDevice*      GNull;
extern FOutputDevice*      GThrow;

// Core state read by the fatal-error path and the devices.
extern UBOOL          GIsCriticalError;
extern UBOOL          GIsGuarded;
extern UBOOL          GIsRunning;
extern UBOOL          GIsStarted;
extern UBOOL          GIsClient;
extern UBOOL          GIsUCC;          // running as the command-line tool, not the game
extern UBOOL          GIsSlowTask;
extern TCHAR          GErrorHist[4096];
extern TCHAR          GCmdLine[4096];
extern FOutputDevice* GLogHook;
extern USystem*       GSys;

/*-----------------------------------------------------------------------------
    Free functions.
-----------------------------------------------------------------------------*/

// Formats into one static 4096-character buffer and throws a TCHAR* to it;
// the next call reuses the buffer. Main thread only.
[[noreturn]] void appThrowf(const TCHAR* Fmt, ...) FORMAT_PRINTF(1, 2);

// Does nothing; callers must not rely on it.
inline void Assertion(UBOOL Condition, const TCHAR* Text) {}
