/*=============================================================================
    GCNConsoleScreens.h: what the console's own screens (disc errors, reset,
    lost remotes, HOME menu, loading screen) reach of the engine.

    GCNInstallConsoleScreenSeam gives the console driver the engine's sound
    (paused, resumed and stopped as the kind "All" when the engine and its
    audio subsystem exist), the main loop's new-frame flag, the console
    language g_Language, the start-up flags GIsWideScreen and GNoVideo,
    and the renderer's texture-region callbacks. The start-up calls it once, before the first disc read
    can show a screen. Main thread.
=============================================================================*/
#pragma once

#include "gx/gx.h"

void GCNInstallConsoleScreenSeam();

// The texture-region callbacks the render device sets when it brings the GPU
// up: the GPU library's own that it replaced, and its own. Null stands for
// the library's own, which both are until then.
extern GXTexRegionCallback WiiDefaultTexRegionCallback;
extern GXTexRegionCallback GCNGameTexRegionCallback;
