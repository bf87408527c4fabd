/*=============================================================================
    GCNMovie.h: the start-up movies: the trailer, or the company logo.

    GCNPlayMovie plays a movie full screen, centred on the game's frame,
    with the disc check and the ban icon every frame, and returns when it
    has ended. A movie whose path contains "trailer" loops, with the
    screen's dimming off, until a button other than HOME is released on a
    connected remote; other movies ignore buttons. Nothing with "novideo".
    A movie that is missing or cannot be played is reported, named
    ("Movie <path> skipped") and skipped; a frame that does not decode is
    named once and skipped. Each frame shown is told to the movies' watcher
    (GMovieWatch), if any: the display copy that shows it (counted from 1
    since start-up), the movie's path, the frame's number and where it
    stands on the screen. Main thread, before the engine starts.
=============================================================================*/
#pragma once

#include "Core.h"

void GCNPlayMovie(const char* Path);

// Whoever watches the frames shown fills it before the first movie; an
// unset entry is not called.
struct FMovieWatch
{
    void (*FrameShown)(QWORD Copy, const char* Path, INT Frame, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1);
};
extern FMovieWatch GMovieWatch;

// The audio set-up for movies, and its per-frame callback.
void AXSetup();
void CallbackAudioFrame();
