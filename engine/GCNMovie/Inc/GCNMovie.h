/*=============================================================================
    GCNMovie.h: the start-up movies: the trailer, or the company logo.

    GCNPlayMovie plays a movie full screen, centred on the game's frame,
    with the disc check and the ban icon every frame, and returns when it
    has ended. A movie whose path contains "trailer" loops, with the
    screen's dimming off, until a button other than HOME is released on a
    connected remote; other movies ignore buttons. Nothing with "novideo".
    Main thread, before the engine starts.
=============================================================================*/
#pragma once

#include "Core.h"

void GCNPlayMovie(const char* Path);
// The audio set-up for movies, and its per-frame callback.
void AXSetup();
void CallbackAudioFrame();
