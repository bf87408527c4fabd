/*=============================================================================
    CorePlatform.h: the Core's platform functions: time, the thread identity,
    the lock, and the debugger.

    - appSeconds and appCycles read the console's timer (60.75 MHz);
      GSecondsPerCycle converts a difference of appCycles into seconds.
    - appGetCurrentThreadId is the calling thread's OS thread record: the key
      of the allocator's thread contexts, stable for the thread's life.
    - FCriticalSection is recursive (the OS mutex is): a thread that holds it
      may take it again and releases it as often.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

struct OSMutex;

/*-----------------------------------------------------------------------------
    Lock.
-----------------------------------------------------------------------------*/

class FCriticalSection
{
public:
    FCriticalSection();
    ~FCriticalSection();
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;

    void Lock();
    void Unlock();

private:
    OSMutex* Mutex;
};

/*-----------------------------------------------------------------------------
    Time, threads, debugger.
-----------------------------------------------------------------------------*/

// Seconds per tick of appCycles.
extern DOUBLE GSecondsPerCycle;

DOUBLE appSeconds();
DWORD  appCycles();

void* appGetCurrentThreadId();

// The program's base directory: "System".
const char* appBaseDir();

UBOOL appIsDebuggerPresent();
// Stops in the debugger; without one attached it returns.
void  appDebugBreak();
