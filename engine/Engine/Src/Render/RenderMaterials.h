/*=============================================================================
    RenderMaterials.h: the renderer's own materials (stencil tiles, light
    passes, wireframe and zone views), shared by the frame and BSP sources.

    Each lives in a static slot, made on first use in the transient package
    and registered with the global temporary objects, which empty the slot
    at every garbage collection so that the next use makes it again. Errors
    in making one are fatal.
=============================================================================*/
#pragma once

#include "MaterialClasses.h"
#include "TempMaterials.h"

// A final blend in Slot over Material; a blend made anew gets its settings from Setup.
template<class F> UFinalBlend* TempFinalBlendOver(UFinalBlend*& Slot, UMaterial* Material, F Setup)
{
    if (!Slot)
        Setup(TempMaterial(Slot));
    Slot->Material = Material;
    return Slot;
}
