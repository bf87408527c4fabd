/*=============================================================================
    os_test.h: observation hooks of the os stand-in, for tests and tools.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Receives every OSReport text, already formatted, in place of standard
// error. Returns the hook it replaces; null restores standard error.
typedef void (*OSReportHook)(const char* Text);
OSReportHook OSTestSetReportHook(OSReportHook Hook);

// The call trace of the stand-ins (os_system.h): switching it on or off
// empties it; OSTestTakeTrace answers the calls so far and empties it.
void OSTestSetTracing(int bOn);
std::vector<std::string> OSTestTakeTrace(void);

// The virtual clock: while on, OSGetTime moves only when a test advances it,
// plus Quantum ticks at every reading, so loops that poll the clock end.
// Switching it on starts at the real clock's present reading.
void OSTestSetVirtualClock(int bOn, int64_t QuantumTicks);
// Alarms (os_alarm.h) falling due on the way run on the calling thread.
void OSTestAdvanceClock(int64_t Ticks);
// 1 while the virtual clock is on (waits in the stand-ins then move it).
int32_t OSTestVirtualClockOn(void);

// Replaces the run's script (os_script.h) with Text, the lines separated by
// ';' or new lines; null or "" leaves no script.
void OSTestSetScript(const char* Text);
