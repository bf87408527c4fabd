/*=============================================================================
    OverlayHooks.h: the team beacons the pawns draw over the scene, handed
    to whoever watches them.

    The watcher fills GOverlayHooks at start-up; with no watcher each beacon
    costs a test of a null pointer.
=============================================================================*/
#pragma once

#include "Core.h"

class APawn;
class APlayerController;
class UCanvas;
class UTexture;

// Beacon: Pawn's beacon of team Team drawn for Viewer on Canvas, the tile
// (X, Y) XL x YL of the whole Texture in Color, the pawn Depth deep in the
// viewer's view; Name the entry queued for the viewer's print, or null
// when none was.
struct FOverlayHooks
{
    void (*Beacon)(APawn* Pawn, APlayerController* Viewer, UCanvas* Canvas, INT Team, UTexture* Texture, FLOAT X,
                   FLOAT Y, FLOAT XL, FLOAT YL, const FPlane& Color, FLOAT Depth, const FString* Name);
};
extern FOverlayHooks GOverlayHooks;
