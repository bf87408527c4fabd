/*=============================================================================
    SoundLayouts.h: stored records of sound sets and sound behaviours.

    A sound set's behaviours are an array of object references. A delayed
    behaviour gains its random delay from licensee version 65 on; one from an
    older file has no random delay and both bounds 0.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class USoundBehavior;

// A behaviour started after a delay, fixed or random between two bounds.
struct DelayedBehavior
{
    USoundBehavior* Behavior = nullptr;
    FLOAT           Delay = 0.f;
    INT             bIsRandomDelay = 0;
    FLOAT           MinDelay = 0.f;
    FLOAT           MaxDelay = 0.f;
};

FArchive& operator<<(FArchive& Ar, DelayedBehavior& B);

STORED_RECORD_MIN_BYTES(DelayedBehavior, 4)
