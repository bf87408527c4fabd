/*=============================================================================
    GCNMovie.h: the start-up movies: the trailer, or the company logo.

    GCNPlayMovie plays a movie full screen, centred on the game's frame,
    with the disc check and the ban icon every frame, and returns when it
    has ended. A movie whose path contains "trailer" loops, with the
    screen's dimming off, until a button other than HOME is released on a
    connected remote; other movies ignore buttons. Nothing with "novideo".
    A movie that is missing or cannot be played is reported, named
    ("Movie <path> skipped") and skipped; a frame that does not decode is
    named once and skipped. Each frame shown goes on the log as
    "Movie frame <display copy>: <path> frame <n> at <x0> <y0> <x1> <y1>".
    Main thread, before the engine starts.
=============================================================================*/
#pragma once

#include "Core.h"

void GCNPlayMovie(const char* Path);
// The audio set-up for movies, and its per-frame callback.
void AXSetup();
void CallbackAudioFrame();
