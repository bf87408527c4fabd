/*=============================================================================
    pad.cpp: the classic pad stand-in, first cut: start-up only.
=============================================================================*/
#include "pad/pad.h"
#include "os/os_system.h"

int32_t PADInit(void)
{
    OSTraceCall("PADInit");
    return 1;
}
