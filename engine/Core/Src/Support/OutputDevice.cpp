/*=============================================================================
    OutputDevice.cpp: logging helpers, Core's stand-by devices and the
    exception helpers of the fatal-error path.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    Stand-by devices and the globals that point at them.
-----------------------------------------------------------------------------*/

// Constant-initialised and never destroyed, so any static constructor or
// destructor in any order can log through them.
static constinit FLogOutError   StandbyLog;
static constinit FErrorOutError StandbyError;
static constinit FWarnOutError  StandbyWarn;
static constinit FNullOutError  NullOut;
static constinit FThrowOut      ThrowOut;

constinit FOutputDevice*      GLog   = &StandbyLog;
constinit FOutputDeviceError* GError = &StandbyError;
constinit FFeedbackContext*   GWarn  = &StandbyWarn;
constinit FOutputDevice*      GNull  = &NullOut;
constinit FOutputDevice*      GThrow = &ThrowOut;

/*-----------------------------------------------------------------------------
    Filters.
-----------------------------------------------------------------------------*/

static UBOOL IsSuppressed(EName Event)
{
    if (!FName::GetInitialized() || (INT)Event >= FName::GetMaxNames())
        return 0;
    const FNameEntry* const Entry = FName::GetEntry(Event);
    return Entry && (Entry->GetFlags() & ObjectFlags_Suppressed) != 0;
}

// Until the system object exists only plain log and start-up lines pass.
static UBOOL PassesStartupGate(EName Event)
{
    return GSys != nullptr || Event == NAME_Log || Event == NAME_Init;
}

static UBOOL Passes(EName Event)
{
    return !IsSuppressed(Event) && PassesStartupGate(Event);
}

/*-----------------------------------------------------------------------------
    FOutputDevice helpers.
-----------------------------------------------------------------------------*/

// Formats one line (cut to OUTPUT_LINE_SIZE) and hands it to the device.
static void SerializeFormatted(FOutputDevice& Out, EName Event, const TCHAR* Fmt, va_list Args)
{
    TCHAR Line[OUTPUT_LINE_SIZE];
    appVsnprintf(Line, ARRAY_COUNT(Line), Fmt, Args);
    Out.Serialize(Line, Event);
}

void FOutputDevice::Log(EName Event, const TCHAR* Text)
{
    if (Passes(Event))
        Serialize(Text, Event);
}

void FOutputDevice::Log(const TCHAR* Text)
{
    Log(NAME_Log, Text);
}

void FOutputDevice::Log(const FString& Text)
{
    Log(NAME_Log, *Text);
}

void FOutputDevice::Logf(EName Event, const TCHAR* Fmt, ...)
{
    if (!Passes(Event))
        return;
    va_list Args;
    va_start(Args, Fmt);
    SerializeFormatted(*this, Event, Fmt, Args);
    va_end(Args);
}

void FOutputDevice::Logf(const TCHAR* Fmt, ...)
{
    if (!Passes(NAME_Log))
        return;
    va_list Args;
    va_start(Args, Fmt);
    SerializeFormatted(*this, NAME_Log, Fmt, Args);
    va_end(Args);
}

/*-----------------------------------------------------------------------------
    Core devices.
-----------------------------------------------------------------------------*/

void FStringOutputDevice::Serialize(const TCHAR* Text, EName Event)
{
    if (Text && *Text)
        *this += Text;
}

void FThrowOut::Serialize(const TCHAR* Text, EName Event)
{
    static TCHAR Message[OUTPUT_LINE_SIZE];
    if (Text != Message)
        appStrncpy(Message, Text ? Text : "", ARRAY_COUNT(Message));
    throw (const TCHAR*)Message;
}

/*-----------------------------------------------------------------------------
    Exceptions and assertions.
-----------------------------------------------------------------------------*/

void appThrowf(const TCHAR* Fmt, ...)
{
    static TCHAR Message[4096];
    // Format aside first: the arguments may point into Message (a rethrow of
    // the previous message).
    TCHAR Line[ARRAY_COUNT(Message)];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Line, ARRAY_COUNT(Line), Fmt, Args);
    va_end(Args);
    appMemcpy(Message, Line, sizeof(Message));
    throw (TCHAR*)Message;
}

void appFailAssert(const char* Expr, const char* File, INT Line)
{
    GError->Logf("Assertion failed: %s [File:%s] [Line: %i]", Expr, File, Line);
}
