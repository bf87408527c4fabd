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

void InitWPADLibrary()
{
    WPADRegisterAllocator(&WPAD_Alloc, &WPAD_Free);
    KPADInit();
    KPADReset();
    for (int32_t Channel = 0; Channel < KPAD_CHANNELS; Channel++)
    {
        KPADSetPosParam(Channel, 0.2f, 1.0f);
        KPADSetHoriParam(Channel, 0.3f, 1.0f);
        KPADSetDistParam(Channel, 0.2f, 0.5f);
        KPADSetAccParam(Channel, 0.3f, 1.0f);
        KPADSetBtnRepeat(Channel, 0.75f, 0.25f);
        KPADEnableAimingMode(Channel);
    }
    KPADSetObjInterval(0.2f);
}
