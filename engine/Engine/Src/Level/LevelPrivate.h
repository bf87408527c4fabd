/*=============================================================================
    LevelPrivate.h: helpers the level's sources share.
=============================================================================*/
#pragma once

#include "Actor.h"

// Whether two actors still overlap with the mover where it stands now:
// the volume's brush when the other is a volume, else the mover's primitive.
UBOOL ActorsStillOverlap(AActor* Mover, AActor* Other);

// Frees an actor's render records; a registered record leaves the level's lists first.
void ReleaseRenderRecords(AActor* Actor);

// Ends the touch of every actor that Actor touches and no longer overlaps.
void EndTouchesLeftBehind(AActor* Actor);
