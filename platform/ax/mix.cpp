/*=============================================================================
    mix.cpp: the mixer and standard reverb stand-in.
=============================================================================*/
#include "ax/mix.h"
#include "os/os_system.h"

void MIXInit(void)                      { OSTraceCall("MIXInit"); }
void MIXSetInput(void*, int32_t)        {}
void MIXUpdateSettings(void)            {}
int32_t AXFXReverbStdShutdown(AXFX_REVERBSTD*) { OSTraceCall("AXFXReverbStdShutdown"); return 1; }
