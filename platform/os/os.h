/*=============================================================================
    os.h: the console operating system's time, thread, mutex and debug names,
    as the engine calls them, over Linux.

    - Time is counted in ticks of the console's timer, which runs at a quarter
      of the bus clock (243 MHz, so 60.75 MHz). OSGetTime starts near 0 when
      the process starts and never goes backwards.
    - Every thread has an OSThread record. Threads the OS layer did not create
      (the main thread, std::thread, test runners) get one on their first
      OSGetCurrentThread; a record is handed to a later thread once its
      thread has ended, as a console record is reused when its thread is
      created again. A record is on the active list from its thread's first
      use of it until that thread ends.
    - OSMutex is recursive: the owner may lock it again and must unlock it as
      often. Unlocking a mutex the caller does not own stops the program.
      Taking a free mutex and releasing one nobody waits for make no system
      call; a thread that finds it held spins briefly before it sleeps.
    - OSReport writes to standard error, or to the hook of os_test.h.
=============================================================================*/
#pragma once

#include <cstdint>
#include <cstdarg>

#include "os_arena.h"

typedef int64_t  OSTime;
typedef uint32_t OSTick;

/*-----------------------------------------------------------------------------
    Clock.
-----------------------------------------------------------------------------*/

// The bus clock in Hz, as the OS's global data holds it.
extern const uint32_t __OSBusClock;
#define OS_BUS_CLOCK   (__OSBusClock)
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)

OSTime OSGetTime(void);
// The stand-in only: the clock the host's environment asks for. With
// ASHGROVE_CLOCK=virtual the clock is virtual (os_test.h): time moves one
// microsecond at every reading, so a program's run takes as many frames as
// its tick rate and its own time limit give, however fast the host is.
// Otherwise the clock is left as it is.
void OSStandInChooseClock(void);
// The low 32 bits of OSGetTime.
OSTick OSGetTick(void);

// Conversions go through ticks per 8 microseconds, which is a whole number for
// the console's timer, so no step loses precision.
inline OSTime OSTicksToSeconds(OSTime Ticks)      { return Ticks / OS_TIMER_CLOCK; }
inline OSTime OSTicksToMilliseconds(OSTime Ticks) { return Ticks / (OS_TIMER_CLOCK / 1000); }
inline OSTime OSTicksToMicroseconds(OSTime Ticks) { return (Ticks * 8) / (OS_TIMER_CLOCK / 125000); }
inline OSTime OSTicksToNanoseconds(OSTime Ticks)  { return (Ticks * 8000) / (OS_TIMER_CLOCK / 125000); }
inline OSTime OSSecondsToTicks(OSTime Seconds)    { return Seconds * OS_TIMER_CLOCK; }
inline OSTime OSMillisecondsToTicks(OSTime Ms)    { return Ms * (OS_TIMER_CLOCK / 1000); }
inline OSTime OSMicrosecondsToTicks(OSTime Us)    { return (Us * (OS_TIMER_CLOCK / 125000)) / 8; }
inline OSTime OSNanosecondsToTicks(OSTime Ns)     { return (Ns * (OS_TIMER_CLOCK / 125000)) / 8000; }

/*-----------------------------------------------------------------------------
    Threads.
-----------------------------------------------------------------------------*/

struct OSThread;

// A thread's place in the active list: the threads with a record, from the
// first that took one to the last (null at either end).
struct OSThreadLink
{
    OSThread* next;
    OSThread* prev;
};

struct OSThread
{
    uint32_t     Id;          // 1, 2, ... in order of first use; kept when reused
    int32_t      Priority;    // recorded only
    int32_t      suspend;     // how often suspended and not resumed (os_thread.h)
    OSThreadLink linkActive;  // changes as threads start and end: read it atomically
};

OSThread* OSGetCurrentThread(void);

/*-----------------------------------------------------------------------------
    Mutexes.
-----------------------------------------------------------------------------*/

// Recursive mutex record. Lock word, owner and depth; the layout is the
// stand-in's own.
struct OSMutex
{
    uint32_t  Lock;      // 0 free, 1 held, 2 held and other threads may sleep on it
    OSThread* Owner;     // null when free
    int32_t   Count;     // lock depth of the owner
};

void OSInitMutex(OSMutex* Mutex);
void OSLockMutex(OSMutex* Mutex);
void OSUnlockMutex(OSMutex* Mutex);

/*-----------------------------------------------------------------------------
    Debug.
-----------------------------------------------------------------------------*/

void OSReport(const char* Format, ...) __attribute__((format(printf, 1, 2)));
// Write a range back from the data cache for the GPU. The host's memory is
// coherent; what the GPU stand-in keeps decoded from the range is dropped.
void DCFlushRange(void* Start, uint32_t Bytes);
void DCStoreRange(void* Start, uint32_t Bytes);
// The GPU stand-in's hook for the two: Bytes from Start were written.
typedef void (*OSCacheWriteHook)(const void* Start, uint32_t Bytes);
void OSSetCacheWriteHook(OSCacheWriteHook Hook);
void OSVReport(const char* Format, va_list Args);

// Non-zero when a debugger is attached to the process.
int32_t DBIsDebuggerPresent(void);
// The trap instruction: stops in the debugger when one is attached. Without
// one, an illegal instruction when a crash monitor hooks those (a SIGILL
// handler taking siginfo); else it reports the break and returns, so the
// caller's error path goes on.
void DBDebugBreak(void);
