/*=============================================================================
    PointerSteadying.h: damping of the remotes' pointer tremble.

    Each channel and slot keeps the last 50 values. A value far from their
    mean is taken at once; one close to it moves the output only in
    proportion to its deviation.
=============================================================================*/

#pragma once

#include "Core.h"

enum FilterSlot
{
    DPD_X = 0,
    DPD_Y = 1,
    DPD_VALID = 2,
    NUM_FILTER_SLOTS = 3,
};

enum { STEADY_CHANNELS = 4, STEADY_HISTORY = 50 };

// The absolute difference of Value from the mean of the slot's history; the
// first call of all zeroes every history.
float GetDifferenceFromAverage(long Channel, FilterSlot Slot, float Value);

// The steadied value; also records Value in the history.
float FilterResponsiveAndSteady(long Channel, FilterSlot Slot, float Value);

// Installs the constant-removing filter on both acceleration chains and
// initialises them, once at engine start-up.
void InitWPAD();
