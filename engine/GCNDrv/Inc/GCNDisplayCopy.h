/*=============================================================================
    GCNDisplayCopy.h: the one door to the video's copy of a finished frame.
    Every screen the program shows (the game's frames, the loading screen,
    the console's own screens, the movies) ends its frame through it, so
    the count of frames shown is known to whoever wants to name one, e.g.
    the menus' log of what a frame shows. Any thread; the count is atomic.
=============================================================================*/
#pragma once

#include "Core.h"

// Copies the embedded frame to Buffer, clearing it, and counts the frame.
void GCNCopyDisplay(void* Buffer);
// How many frames were copied since the program started.
QWORD GCNDisplayCopies();
