/*=============================================================================
    SndProject.cpp: the project as the lower modules see it. No project is
    loaded yet: nothing is found and there is nothing to reload.
=============================================================================*/
#include "AudioPrivate.h"

_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd(uint32_t) { return nullptr; }
void SND_fn_vReloadData() {}

bool SND_fn_bGetPlatformChar(char* Out)
{
    if (Out)
        *Out = '7';
    return true;
}
