/*=============================================================================
    mix.cpp: the mixer and standard reverb stand-in.
=============================================================================*/
#include "ax/mix.h"
#include "os/os_system.h"

// Keeps the mixer calls linkable without mixing any sound: the sound mode is the one setting
// stored and read back, while input levels and update requests are dropped and no voice is
// touched.
void MIXInit(void)                      { OSTraceCall("MIXInit"); }
void MIXSetInput(void*, int32_t)        {}
void MIXUpdateSettings(void)            {}

static uint32_t GMixSoundMode = 1;

uint32_t MIXGetSoundMode(void)          { return GMixSoundMode; }
void MIXSetSoundMode(uint32_t Mode)     { OSTraceCall("MIXSetSoundMode"); GMixSoundMode = Mode; }
int32_t AXFXReverbStdShutdown(AXFX_REVERBSTD*) { OSTraceCall("AXFXReverbStdShutdown"); return 1; }
