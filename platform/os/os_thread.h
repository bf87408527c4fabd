/*=============================================================================
    os_thread.h: the console operating system's threads: creation, start,
    joining, priorities and sleeping.

    - A created thread starts suspended; OSResumeThread starts it. Its
      record is the caller's OSThread, which OSGetCurrentThread answers on
      that thread.
    - Priorities run from 0 (highest) to 31 and are recorded only: the host
      schedules every thread alike.
    - A detached thread (OS_THREAD_ATTR_DETACH) cannot be joined.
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
// Starts a created thread; answers the suspend count before (1 for a new thread).
int32_t OSResumeThread(OSThread* Thread);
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
