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
    void* state;                 // the reverb's delay lines, between Init and Shutdown
};

// What the DSP hands an auxiliary-bus callback each audio frame: the bus's
// samples (96 per channel), which the callback replaces by its return.
struct AXFX_BUFFERUPDATE
{
    int32_t* left;
    int32_t* right;
    int32_t* surround;
};

int32_t AXFXReverbHiInit(AXFX_REVERBHI* reverb);
int32_t AXFXReverbHiSettings(AXFX_REVERBHI* reverb);
int32_t AXFXReverbHiShutdown(AXFX_REVERBHI* reverb);
void    AXFXReverbHiCallback(void* data, void* context);
