/*=============================================================================
    GCNConsoleScreens.h: what the console's own screens (disc errors, reset,
    lost remotes, HOME menu, loading screen) reach of the engine.

    GCNInstallConsoleScreenSeam gives the console driver the engine's sound
    (paused, resumed and stopped as the kind "All" when the engine and its
    audio subsystem exist), the main loop's new-frame flag, the console
    language g_Language and the start-up flags GIsWideScreen and GNoVideo. The start-up calls it once, before the first disc
    read can show a screen. Main thread.
=============================================================================*/
#pragma once

void GCNInstallConsoleScreenSeam();
