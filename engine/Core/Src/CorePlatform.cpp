/*=============================================================================
    CorePlatform.cpp: the Core's platform functions over the console OS.
=============================================================================*/
#include "CorePrivate.h"
#include "os/os.h"

/*-----------------------------------------------------------------------------
    Time.
-----------------------------------------------------------------------------*/

// Integer picoseconds per tick through ticks per 8 microseconds, then one
// single-precision division: 16,460 ps for the console's 60.75 MHz timer.
static DOUBLE CalcSecondsPerCycle()
{
    // At 60.75 MHz this is 486 ticks, and 8,000,000 / 486 truncates to 16,460. The clock must be
    // at least 125,000 Hz, or the next line divides by zero.
    const DWORD TicksPer8Us = OS_TIMER_CLOCK / 125000;
    const DWORD PicosecondsPerTick = 8000000 / TicksPer8Us;
    return (FLOAT)PicosecondsPerTick / 1e12f;
}

DOUBLE GSecondsPerCycle = CalcSecondsPerCycle();

DOUBLE appSeconds()
{
    // Divides by the clock rate itself, so the truncation inside GSecondsPerCycle does not enter
    // here.
    return (DOUBLE)OSGetTime() / (DOUBLE)OS_TIMER_CLOCK;
}

DWORD appCycles()
{
    // Keeps the low 32 bits, which wrap after about 70 seconds at 60.75 MHz. The unsigned
    // difference of two readings stays right across one wrap if the span is shorter than that.
    return (DWORD)OSGetTime();
}

/*-----------------------------------------------------------------------------
    Threads and debugger.
-----------------------------------------------------------------------------*/

void* appGetCurrentThreadId()
{
    return OSGetCurrentThread();
}

const char* appBaseDir()
{
    return "System";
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
    FCriticalSection.
-----------------------------------------------------------------------------*/

FCriticalSection::FCriticalSection()
    : Mutex(new OSMutex)
{
    OSInitMutex(Mutex);
}

FCriticalSection::~FCriticalSection()
{
    // This object owns the mutex, so no thread may still hold it or wait for it here.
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
