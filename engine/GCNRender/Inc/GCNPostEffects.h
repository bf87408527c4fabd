/*=============================================================================
    GCNPostEffects.h: the post-effect manager the render interface owns,
    whose work lands with a later issue (TODO #94).

    Until then the manager keeps only its on/off switch (state 0), which the
    state stack saves and restores, and draws nothing.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "GCNDisplayList.h"

class FAuxRenderTarget;

class FPostEffectManager
{
public:
    BYTE DoPostEffect = 0;      // full-screen effects switched on for this view
    BYTE InsideGlowPass = 0;    // the glow pass is being drawn

    // Lays the buffers out in GPostEffectBuffers.
    void Init() {}
    // State 0 switches the effects on or off; answers 0 (nothing else is handled yet).
    INT SetPostEffectStates(EPostEffectStates State, INT Value, FLOAT Param, void* Data)
    {
        if (State == PES_None)
            DoPostEffect = Value != 0;
        return 0;
    }
    void ApplyPostEffectBeforeTransp() {}
    void ApplyPostEffect() {}
    void BeginGlowPass() {}
    void EndGlowPass() {}
    void BeginRefractPass() {}
    void EndRefractPass() {}
    void ApplyBlur(FAuxRenderTarget* Target, FLOAT Amount) {}
};

