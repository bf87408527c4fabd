/*=============================================================================
    kpad_test.h: scripting the processed remote samples from tests.
=============================================================================*/
#pragma once

#include "kpad/kpad.h"

// Queues one sample (oldest first) for the channel's next read.
void KPADTestQueue(int32_t Channel, const KPADStatus& Sample);

// What the library was set up with.
struct KPADTestSetup
{
    int32_t InitCount, ResetCount;
    float   PosRadius, PosSensitivity, HoriRadius, HoriSensitivity;
    float   DistRadius, DistSensitivity, AccRadius, AccSensitivity;
    float   RepeatDelay, RepeatPulse;
    bool    Aiming;
};
KPADTestSetup KPADTestGetSetup(int32_t Channel);
float         KPADTestObjInterval();

// Drops every queued sample and forgets the set-up.
void KPADTestReset();
