/*=============================================================================
    mix.h: the console's audio mixer and standard reverb, as the movie
    player's set-up calls them. The stand-in records the settings.
=============================================================================*/
#pragma once

#include <cstdint>

void    MIXInit(void);
// A voice's input level in dB (0 is unity); null voices are ignored.
void    MIXSetInput(void* Voice, int32_t Decibels);
void    MIXUpdateSettings(void);
// The mixer's output mode (the console's mono, stereo or surround setting);
// the stand-in starts in stereo (1).
uint32_t MIXGetSoundMode(void);
void     MIXSetSoundMode(uint32_t Mode);

struct AXFX_REVERBSTD
{
    float coloration, mix, time, damping, preDelay;
};

struct AXFX_REVERBHI_PARAMS
{
    float coloration, mix, time, damping, preDelay, crosstalk;
};

int32_t AXFXReverbStdShutdown(AXFX_REVERBSTD* Reverb);
