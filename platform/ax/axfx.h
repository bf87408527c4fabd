/*=============================================================================
    axfx.h: the high-quality reverb run on the DSP's auxiliary bus A.
=============================================================================*/
#pragma once

#include <cstdint>

struct AXFX_REVERBHI
{
    float coloration;
    float mix;
    float time;
    float damping;
    float preDelay;
    float crosstalk;
    uint32_t active;
};

int32_t AXFXReverbHiInit(AXFX_REVERBHI* reverb);
int32_t AXFXReverbHiSettings(AXFX_REVERBHI* reverb);
int32_t AXFXReverbHiShutdown(AXFX_REVERBHI* reverb);
void    AXFXReverbHiCallback(void* data, void* context);
