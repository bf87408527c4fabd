/*=============================================================================
    CorePlatform.cpp: the Core's platform functions over the console OS.
=============================================================================*/
#include "CorePrivate.h"
#include "os/os.h"
#include "os/os_thread.h"

#include <chrono>
#include <random>

/*-----------------------------------------------------------------------------
    Time.
-----------------------------------------------------------------------------*/

// Integer picoseconds per tick through ticks per 8 microseconds, then one
// single-precision division: 16,460 ps for the console's 60.75 MHz timer.
DOUBLE CalcSecondsPerCycle()
{
    const DWORD TicksPer8Us = OS_TIMER_CLOCK / 125000;
    const DWORD PicosecondsPerTick = 8000000 / TicksPer8Us;
    return (FLOAT)PicosecondsPerTick / 1e12f;
}

DOUBLE GSecondsPerCycle = CalcSecondsPerCycle();
QWORD  GBaseCycles = 0;

DOUBLE appSeconds()
{
    return (DOUBLE)OSGetTime() / (DOUBLE)OS_TIMER_CLOCK;
}

DWORD appCycles()
{
    return (DWORD)OSGetTime();
}

void appResetTimer()
{
    GBaseCycles = (QWORD)OSGetTime();
}

// Waiting costs no CPU: the thread sleeps until its time has passed (on the
// virtual clock the clock moves on at once). Nothing, a negative time or
// NaN only gives the other threads their turn.
void appSleep(FLOAT Seconds)
{
    if (!(Seconds > 0.0f))
    {
        OSSleepTicks(0);
        return;
    }
    const DOUBLE Start = appSeconds();
    for (;;)
    {
        const DOUBLE Left = Seconds - (appSeconds() - Start);
        if (Left <= 0.0)
            return;
        OSSleepTicks((OSTime)(Left * OS_TIMER_CLOCK) + 1);
    }
}

// Callers build file names and logs from these fields, so they get the real
// clock, never whatever the caller's variables held.
void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec)
{
    using namespace std::chrono;
    const auto Now = system_clock::now();
    const auto Today = floor<days>(Now);
    const year_month_day Date(Today);
    const hh_mm_ss<milliseconds> Time(duration_cast<milliseconds>(Now - Today));
    Year      = (INT)Date.year();
    Month     = (INT)(unsigned)Date.month();
    Day       = (INT)(unsigned)Date.day();
    DayOfWeek = (INT)weekday(Today).c_encoding();
    Hour      = (INT)Time.hours().count();
    Min       = (INT)Time.minutes().count();
    Sec       = (INT)Time.seconds().count();
    MSec      = (INT)Time.subseconds().count();
}

const TCHAR* appTimestamp()
{
    return "";
}

/*-----------------------------------------------------------------------------
    Threads and debugger.
-----------------------------------------------------------------------------*/

void* appGetCurrentThreadId()
{
    return OSGetCurrentThread();
}

UBOOL appIsDebuggerPresent()
{
    return DBIsDebuggerPresent() ? 1 : 0;
}

void appDebugBreak()
{
    DBDebugBreak();
}

/*-----------------------------------------------------------------------------
    Exit requests.
-----------------------------------------------------------------------------*/

INT GIsRequestingExit = 0;

void appRequestExit(INT Force)
{
    GIsRequestingExit = 1;
}

/*-----------------------------------------------------------------------------
    Names, paths and desktop services.
-----------------------------------------------------------------------------*/

TCHAR GPackage[32] = "";

const TCHAR* appBaseDir()
{
    return "System";
}

const TCHAR* appComputerName()
{
    return "Computer";
}

const TCHAR* appPackage()
{
    return GPackage;
}

const TCHAR* appUnixPath(const TCHAR* Path)
{
    TCHAR* const Result = appStaticString1024();
    appStrncpy(Result, Path ? Path : "", 1024);
    for (TCHAR* C = Result; *C; C++)
        if (*C == '\\')
            *C = '/';
    appStaticStringJump();
    return Result;
}

// Packages are told apart by their GUID, so a new one must be unique: 128
// random bits, never all zero.
FGuid appCreateGuid()
{
    static std::random_device Source;
    FGuid Guid;
    do
    {
        Guid = FGuid(Source(), Source(), Source(), Source());
    } while (Guid == FGuid());
    return Guid;
}

// Never destroyed: static shut-down order must not free it after GMalloc.
static FString& ClipboardText()
{
    static FString* const Text = new FString;
    return *Text;
}

void appClipboardCopy(const TCHAR* Str)
{
    ClipboardText() = Str ? Str : "";
}

FString appClipboardPaste()
{
    return ClipboardText();
}

void appLaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
}

void appCleanFileCache()
{
}

INT appMsgf(INT Type, const TCHAR* Fmt, ...)
{
    return 0;
}

void* appGetDllHandle(const TCHAR* Name)
{
    return (void*)(PTRINT)-1;
}

/*-----------------------------------------------------------------------------
    String comparison under the C names.
-----------------------------------------------------------------------------*/

INT stricmp(const TCHAR* A, const TCHAR* B)
{
    return appStricmp(A, B);
}

INT strnicmp(const TCHAR* A, const TCHAR* B, INT Count)
{
    return Count <= 0 ? 0 : appStrnicmp(A, B, Count);
}

/*-----------------------------------------------------------------------------
    Platform start-up and shut-down: nothing to do on this console but the
    system object (System.cpp).
-----------------------------------------------------------------------------*/

void appPlatformPreInit()
{
}

void appPlatformPreExit()
{
}

void appPlatformExit()
{
}

/*-----------------------------------------------------------------------------
    FCriticalSection.
-----------------------------------------------------------------------------*/

FCriticalSection::FCriticalSection()
    : Mutex(new OSMutex)
{
    OSInitMutex(Mutex);
}

FCriticalSection::~FCriticalSection()
{
    delete Mutex;
}

void FCriticalSection::Lock()
{
    OSLockMutex(Mutex);
}

void FCriticalSection::Unlock()
{
    OSUnlockMutex(Mutex);
}

// Made on first use (the loading screen may draw before the Core is up) and
// never destroyed: the collector of the last shut-down step still takes it.
static FCriticalSection& DrawingSection()
{
    static FCriticalSection* const Section = new FCriticalSection;
    return *Section;
}

void appLockDrawing()
{
    DrawingSection().Lock();
}

void appUnlockDrawing()
{
    DrawingSection().Unlock();
}
