/*=============================================================================
    SndThread.h: the audio engine's two locks, its pausable timers and its
    random numbers.

    - The sound section serialises every public entry of the engine; the tool
      section every edit of voices and tools. Both are recursive. A thread
      that needs both takes the sound section first.
    - A timer handle is the address of its record; SND_INVALID_TIMER (-2) and
      null name no timer, and every timer operation ignores them.
    - The random source is the engine's own 15-bit generator (0..0x7FFF), so
      numbers do not depend on the C library's range.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMemory.h"

#define SND_INVALID_TIMER ((void*)(intptr_t)-2)

void SND_fn_vInitThreadSnd();
void SND_fn_vDesInitThreadSnd();
void SND_fn_vEnterCriticalSectionThreadSnd_();
void SND_fn_vQuitCriticalSectionThreadSnd();
void EnterCriticalSectionTool_();
void QuitCriticalSectionTool();
// The name some modules use for the sound section's entry.
inline void SND_fn_vEnterCriticalSectionThreadSnd() { SND_fn_vEnterCriticalSectionThreadSnd_(); }

// Holds the sound section for a scope.
struct FSndSoundLock
{
    FSndSoundLock()  { SND_fn_vEnterCriticalSectionThreadSnd_(); }
    ~FSndSoundLock() { SND_fn_vQuitCriticalSectionThreadSnd(); }
    FSndSoundLock(const FSndSoundLock&) = delete;
    FSndSoundLock& operator=(const FSndSoundLock&) = delete;
};

// Holds the tool section for a scope.
struct FSndToolLock
{
    FSndToolLock()  { EnterCriticalSectionTool_(); }
    ~FSndToolLock() { QuitCriticalSectionTool(); }
    FSndToolLock(const FSndToolLock&) = delete;
    FSndToolLock& operator=(const FSndToolLock&) = delete;
};

void  SND_fn_vInitTimer();
void  SND_fn_vDesinitTimer();
void  SND_fn_vSynchroTimer();
void* SND_fn_hCreateTimer();
float SND_fn_fGetCurrentTime(void* Timer);
SndReal SND_fn_rGetCurrentTime(void* Timer);
void  SND_fn_vPauseTimer(void* Timer);
void  SND_fn_vResumeTimer(void* Timer);
void  SND_fn_vDestroyTimer(void* Timer);

void    SND_fn_vInitRandomSnd();
SndReal SND_fn_rGetRandomSnd(SndReal Max);
// The generator: 0..0x7FFF.
int32_t SND_fn_lRandSnd();

// The microsecond clock every timer reads: the console's time base unless a
// test drives its own. Null goes back to the time base.
typedef int64_t (*SndClockHook)();
SndClockHook SndTestSetClock(SndClockHook Clock);
int64_t SND_fn_llGetMicroseconds();
