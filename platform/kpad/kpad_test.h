/*=============================================================================
    kpad_test.h: scripting the processed remote samples from tests.
=============================================================================*/
#pragma once

#include "kpad/kpad.h"

// Queues one sample (oldest first) for the channel's next read.
void KPADTestQueue(int32_t Channel, const KPADStatus& Sample);

// Drops every queued sample.
void KPADTestReset();
