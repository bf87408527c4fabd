/*=============================================================================
    kpad_test.h: scripting the processed remote samples from tests.
=============================================================================*/
#pragma once

#include "kpad/kpad.h"

// Queues one sample (oldest first) for the channel's next read.
void KPADTestQueue(int32_t Channel, const KPADStatus& Sample);

enum { KPAD_TEST_SAMPLE_HZ = 200 };

// The remote held in one state for Seconds: a processed and a raw sample
// together for every 1/200 s, as the remote reports them. Answers the count.
int32_t KPADTestHold(int32_t Channel, const KPADStatus& Sample, const WPADFSStatus& Raw, float Seconds);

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
