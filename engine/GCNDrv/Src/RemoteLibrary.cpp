/*=============================================================================
    RemoteLibrary.cpp: setting the remote library up at console start-up.
=============================================================================*/

#include "GCNDrv.h"
#include "kpad/kpad.h"
#include "os/os_arena.h"
#include "wpad/wpad.h"

void* WPAD_Alloc(DWORD Size)
{
    return OSAllocFromMEM2ArenaLo(Size, 32);
}

// The arena only grows from its low end, so nothing can be given back.
BYTE WPAD_Free(void*)
{
    return 1;
}

// The remote library's tuning, the same for every channel: how far a reading
// may wander before it counts as a move (play radius) and how fast the
// reported value follows (sensitivity).
static const float pos_play_radius = 0.2f, pos_sensitivity = 1.0f;
static const float hori_play_radius = 0.3f, hori_sensitivity = 1.0f;
static const float dist_play_radius = 0.2f, dist_sensitivity = 0.5f;
static const float acc_play_radius = 0.3f, acc_sensitivity = 1.0f;
static const float repeat_delay_sec = 0.75f, repeat_pulse_sec = 0.25f;
static const float SensorBarObjectInterval = 0.2f;

void InitWPADLibrary()
{
    WPADRegisterAllocator(&WPAD_Alloc, &WPAD_Free);
    KPADInit();
    KPADReset();
    for (int32_t Channel = 0; Channel < KPAD_CHANNELS; Channel++)
    {
        KPADSetPosParam(Channel, pos_play_radius, pos_sensitivity);
        KPADSetHoriParam(Channel, hori_play_radius, hori_sensitivity);
        KPADSetDistParam(Channel, dist_play_radius, dist_sensitivity);
        KPADSetAccParam(Channel, acc_play_radius, acc_sensitivity);
        KPADSetBtnRepeat(Channel, repeat_delay_sec, repeat_pulse_sec);
        KPADEnableAimingMode(Channel);
    }
    KPADSetObjInterval(SensorBarObjectInterval);
}
