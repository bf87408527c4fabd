/*=============================================================================
    RemoteReading.h: the samples of the last remote read and the filtering
    of their raw counterparts.
=============================================================================*/

#pragma once

#include "Core.h"
#include "kpad/kpad.h"

enum { KPAD_CHANNELS = 4, KPAD_READ_MAX = 10 };

// The last read's samples per channel, newest first, and how many there were.
extern KPADStatus kpads[KPAD_CHANNELS][KPAD_READ_MAX];
extern INT        kpad_reads[KPAD_CHANNELS];

// The outputs of the remote's and nunchuk's filter chains for the last raw
// sample processed (shared by all channels, as the chains are).
extern FVector accFiltered;
extern FVector accFilteredFS;

// Runs both filter chains over the raw samples of the channel's last read.
void ProcessKPAD(long Channel);
