/*=============================================================================
    SndThread.cpp: sound and tool sections, timers, random numbers.
=============================================================================*/
#include "AudioPrivate.h"

#include "os/os.h"

// Wraps two OS mutexes as the sound and tool sections, and adds timers and a random generator.
// SND_fn_vInitThreadSnd must run before either section is entered, and each entry needs a matching
// quit. Timers are heap records holding a start and a pause time in microseconds, read from the OS
// clock or from a test clock when one is set. Timer calls accept null or the invalid handle and do
// nothing with it.
static OSMutex MyMutex;
static OSMutex MutexTool;
uint32_t g_ulStackLevelSnd = 0;      // entries minus exits, for a debugger's eyes
uint32_t g_ulStackLevelTool = 0;

void SND_fn_vInitThreadSnd()
{
    OSInitMutex(&MyMutex);
    OSInitMutex(&MutexTool);
    // The calling thread leaves this function holding both sections, so other threads wait until
    // it quits them.
    SND_fn_vEnterCriticalSectionThreadSnd_();
    EnterCriticalSectionTool_();
}

void SND_fn_vDesInitThreadSnd() {}

void SND_fn_vEnterCriticalSectionThreadSnd_()
{
    OSLockMutex(&MyMutex);
    // The counter changes only while the mutex is held: after locking here, before unlocking on
    // exit.
    g_ulStackLevelSnd++;
}

void SND_fn_vQuitCriticalSectionThreadSnd()
{
    g_ulStackLevelSnd--;
    OSUnlockMutex(&MyMutex);
}

void EnterCriticalSectionTool_()
{
    OSLockMutex(&MutexTool);
    g_ulStackLevelTool++;
}

void QuitCriticalSectionTool()
{
    g_ulStackLevelTool--;
    OSUnlockMutex(&MutexTool);
}

/*-----------------------------------------------------------------------------
    Timers.
-----------------------------------------------------------------------------*/

struct FSndTimer
{
    int32_t bPaused;
    int64_t StartUs;
    int64_t PauseUs;
};

static SndClockHook GSndClock = nullptr;

SndClockHook SndTestSetClock(SndClockHook Clock)
{
    SndClockHook Old = GSndClock;
    GSndClock = Clock;
    return Old;
}

int64_t SND_fn_llGetMicroseconds()
{
    if (GSndClock)
        return GSndClock();
    return OSTicksToMicroseconds(OSGetTime());
}

static FSndTimer* ValidTimer(void* Timer)
{
    return (Timer && Timer != SND_INVALID_TIMER) ? (FSndTimer*)Timer : nullptr;
}

void SND_fn_vInitTimer() {}
void SND_fn_vDesinitTimer() {}
void SND_fn_vSynchroTimer() {}

void* SND_fn_hCreateTimer()
{
    FSndTimer* Timer = (FSndTimer*)SND_fn_pvMallocSnd(sizeof(FSndTimer));
    if (!Timer)
        return SND_INVALID_TIMER;
    Timer->bPaused = 0;
    Timer->StartUs = SND_fn_llGetMicroseconds();
    Timer->PauseUs = 0;
    return Timer;
}

float SND_fn_fGetCurrentTime(void* Handle)
{
    const FSndTimer* Timer = ValidTimer(Handle);
    if (!Timer)
        return 0.0f;
    // A paused timer is measured up to the moment of the pause, so repeated reads agree.
    const int64_t End = Timer->bPaused ? Timer->PauseUs : SND_fn_llGetMicroseconds();
    return (float)((double)(End - Timer->StartUs) * 1e-6);
}

SndReal SND_fn_rGetCurrentTime(void* Timer)
{
    return (SndReal)(SND_fn_fGetCurrentTime(Timer) * 65536.0);
}

void SND_fn_vPauseTimer(void* Handle)
{
    FSndTimer* Timer = ValidTimer(Handle);
    // A second pause is ignored; it would otherwise move the pause time and count the gap as
    // running time.
    if (!Timer || Timer->bPaused)
        return;
    Timer->PauseUs = SND_fn_llGetMicroseconds();
    Timer->bPaused = 1;
}

void SND_fn_vResumeTimer(void* Handle)
{
    FSndTimer* Timer = ValidTimer(Handle);
    if (!Timer || !Timer->bPaused)
        return;
    Timer->bPaused = 0;
    // Moves the start forward by the length of the pause. Started at 0 s, paused at 5 and resumed
    // at 8, the start becomes 3, so at 10 s the timer reads 7.
    Timer->StartUs += SND_fn_llGetMicroseconds() - Timer->PauseUs;
}

void SND_fn_vDestroyTimer(void* Handle)
{
    if (FSndTimer* Timer = ValidTimer(Handle))
        SND_fn_vFreeSnd(Timer);
}

/*-----------------------------------------------------------------------------
    Random numbers: a 15-bit linear congruential generator, never seeded by
    the engine.
-----------------------------------------------------------------------------*/

static uint32_t GSndRandState = 1;

void SND_fn_vInitRandomSnd() {}

// Starts from state 1, so each run yields the same sequence, beginning with 16838. The high half
// of the state is used, as the low bits of such a generator repeat quickly.
int32_t SND_fn_lRandSnd()
{
    GSndRandState = GSndRandState * 1103515245u + 12345u;
    return (int32_t)((GSndRandState >> 16) & 0x7FFF);
}

SndReal SND_fn_rGetRandomSnd(SndReal Max)
{
    // The division maps 0 to 32767 onto 0 to 1.0 inclusive. A draw of 16384 gives 32769; with Max
    // 2.0 the quick product is 128 * 512 = 65536, or 1.0.
    return SND_fn_rMulRealRealQuickSnd(SND_fn_rDivRealRealSnd(SND_fn_lRandSnd(), 0x7FFF), Max);
}
