/*=============================================================================
    GCNPostEffects.h: the two helpers the render interface owns or drives
    whose work lands with later issues: the post-effect manager (TODO #94)
    and the display-list recorder (TODO #93).

    Until then the manager keeps only its on/off switch (state 0), which the
    state stack saves and restores, and draws nothing; the recorder keeps the
    viewport and the lighting the render interface hands it and records
    nothing (no display list is ever begun, so no call is forwarded to it).
=============================================================================*/
#pragma once

#include "Engine.h"

class FAuxRenderTarget;

class FPostEffectManager
{
public:
    BYTE DoPostEffect = 0;      // full-screen effects switched on for this view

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

class FGDRenderInterface
{
public:
    UViewport*    Viewport = nullptr;
    INT           HardwareLighting = 0;
    INT           useStaticLighting = 0;
    FBaseTexture* SavedLightmap = nullptr;

    void Init(UViewport* InViewport) { Viewport = InViewport; }
};

// The one display-list recorder.
extern FGDRenderInterface GCNDL_RI;
