/*=============================================================================
    GCNTexRegions.h: the GPU's texture-region callbacks that the console's
    own screens and the start-up movies put back in place of the render
    device's, and the render device's own, which they restore after.
    For the sources that set the GPU's callback; they call the GPU library.
=============================================================================*/
#pragma once

#include "Core.h"
#include "gx/gx.h"

// The GPU library's own texture-region callback that the render device
// replaced, and the render device's own. Null stands for the library's
// own, which both are until the render device brings the GPU up.
extern GXTexRegionCallback WiiDefaultTexRegionCallback;
extern GXTexRegionCallback GCNGameTexRegionCallback;
