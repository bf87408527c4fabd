/*=============================================================================
    os_thread.h: the console operating system's threads: creation, start,
    joining, priorities and sleeping.

    - A created thread starts suspended; OSResumeThread starts it. Its
      record is the caller's OSThread, which OSGetCurrentThread answers on
      that thread.
    - Priorities run from 0 (highest) to 31 and are recorded only: the host
      schedules every thread alike.
    - A detached thread (OS_THREAD_ATTR_DETACH) cannot be joined.
    - Suspending a thread stops it at its next pump point (OSYieldThread,
      OSSleepTicks, VIWaitForRetrace) until it is resumed as often: a host
      thread cannot be stopped safely anywhere else, as it may hold a lock
      of the host's own. A thread suspending itself stops at once.
=============================================================================*/
#pragma once

#include <cstdint>

#include "os.h"

enum { OS_PRIORITY_MIN = 31, OS_PRIORITY_MAX = 0, OS_THREAD_ATTR_DETACH = 1 };

typedef void* (*OSThreadStartFunction)(void* Param);

// 1 when the thread was created; Stack and StackSize are the caller's (the
// host thread gets its own stack of at least StackSize bytes).
int32_t OSCreateThread(OSThread* Thread, OSThreadStartFunction Function, void* Param, void* StackTop,
                       uint32_t StackSize, int32_t Priority, uint16_t Attributes);
// Starts a created thread, or takes one suspension off a suspended one;
// answers the suspend count before (1 for a new thread).
int32_t OSResumeThread(OSThread* Thread);
// Answers the suspend count before.
int32_t OSSuspendThread(OSThread* Thread);
// 1 while the thread is suspended (whether or not it has stopped yet).
int32_t OSIsThreadSuspended(OSThread* Thread);
// 1 once the thread has ended and Result (when not null) holds what it returned.
int32_t OSJoinThread(OSThread* Thread, void** Result);
int32_t OSIsThreadTerminated(OSThread* Thread);

int32_t OSGetThreadPriority(OSThread* Thread);
// 1 when Priority is within 0 to 31.
int32_t OSSetThreadPriority(OSThread* Thread, int32_t Priority);

void OSSleepTicks(OSTime Ticks);

// The stand-in's own: a fresh record id, and the record a thread runs as.
uint32_t OSStandInNewThreadId(void);
void     OSStandInAdoptThreadRecord(OSThread* Record);
// 1 while the record is on the active list.
int32_t  OSStandInIsActive(OSThread* Record);
// The record after (bNext) or before a record on the active list, null at
// its end, read as the list's writers publish it (a crash monitor walks it
// while threads start and end).
OSThread* OSStandInActiveLink(OSThread* Record, bool bNext);
// Where a suspended calling thread stops until it is resumed (the pump points).
void     OSStandInSuspendPoint(void);
// 1 once the suspended thread has stopped at a pump point; waits up to
// Microseconds of the host's time for it (a thread blocked elsewhere, in a
// host lock or a signal handler, never gets there).
int32_t  OSStandInWaitStopped(OSThread* Thread, uint32_t Microseconds);
