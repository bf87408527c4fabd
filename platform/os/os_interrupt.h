/*=============================================================================
    os_interrupt.h: the console operating system's interrupt and scheduler
    guards, over one recursive host lock.

    - "Interrupt level" on this host is that lock held: the DSP stand-in's
      audio frames and voice drops and the alarms of os_alarm.h run under
      it, so code between OSDisableInterrupts and OSRestoreInterrupts never
      sees them in the middle of an edit. The guards nest on one thread.
    - The scheduler guards are counted only: the host schedules its threads
      alike, and the interrupt lock already keeps the callbacks out.
=============================================================================*/
#pragma once

#include <cstdint>
#include <mutex>

// Takes the interrupt lock; answers the level to hand back to OSRestoreInterrupts.
int32_t OSDisableInterrupts(void);
// Releases one OSDisableInterrupts; Level is not used on this host.
int32_t OSRestoreInterrupts(int32_t Level);
int32_t OSDisableScheduler(void);
int32_t OSEnableScheduler(void);

// The stand-in's own: the lock itself, for the other stand-ins' callbacks.
std::recursive_mutex& OSStandInInterruptLock(void);
