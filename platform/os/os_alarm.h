/*=============================================================================
    os_alarm.h: the console operating system's alarms: a handler run at
    interrupt level (os_interrupt.h) when the timer reaches a given tick,
    once or periodically.

    - On the real clock one dispatcher thread of the stand-in runs due
      handlers; an alarm that fell behind runs once and moves to its next
      period after the present time.
    - On the virtual clock (os_test.h) nothing runs by itself: the thread
      that advances the clock runs every handler falling due in the span, in
      tick order, with the clock set to each alarm's tick.
    - OSCancelAlarm waits for a handler running on another thread, so once
      it returns the handler is not running and will not run.
=============================================================================*/
#pragma once

#include <cstdint>

#include "os.h"

struct OSContext;
struct OSAlarm;
typedef void (*OSAlarmHandler)(OSAlarm* Alarm, OSContext* Context);

// The layout is the stand-in's own; callers only hand the record around.
struct OSAlarm
{
    OSAlarmHandler Handler;
    OSTime         Fire;        // tick of the next run
    OSTime         Period;      // 0 for a one-shot alarm
    uint32_t       bSet;
};

void OSCreateAlarm(OSAlarm* Alarm);
// Runs Handler once, at tick Tick.
void OSSetAlarm(OSAlarm* Alarm, OSTime Tick, OSAlarmHandler Handler);
// Runs Handler at Start + n x Period for every n with that tick after the
// present time (so from the first period after Start when Start has passed).
void OSSetPeriodicAlarm(OSAlarm* Alarm, OSTime Start, OSTime Period, OSAlarmHandler Handler);
void OSCancelAlarm(OSAlarm* Alarm);

// The stand-in's own: runs, on the calling thread, every alarm due at or
// before Until, calling SetNow with each alarm's tick first (the virtual
// clock's advance).
void OSStandInRunDueAlarms(OSTime Until, void (*SetNow)(OSTime Tick));
