/*=============================================================================
    RemoteSamples.h: the raw samples of each remote channel's last read, in
    the remote library's own records. For the remote reading and its tests;
    other packages see the summaries of RemoteReading.h instead.
=============================================================================*/
#pragma once

#include "RemoteReading.h"
#include "kpad/kpad.h"

// The last read's samples per channel, newest first (kpad_reads says how many).
extern KPADStatus kpads[KPAD_CHANNELS][KPAD_READ_MAX];
