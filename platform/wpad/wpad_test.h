/*=============================================================================
    wpad_test.h: scripting the raw remote samples from tests.
=============================================================================*/
#pragma once

#include <vector>

#include "wpad/wpad.h"

// Writes one raw record after the newest of the channel's ring.
void WPADTestPushRaw(int32_t Channel, const WPADFSStatus& Raw);

// The hooks registered last (null before any).
WPADAllocFunc WPADTestAllocHook();
WPADFreeFunc  WPADTestFreeHook();

// Empties every channel's ring and forgets the hooks.
void WPADTestReset();

// What WPADProbe answers for the channel: by default every channel answers
// WPAD_ERR_NONE with a remote and nunchuk. A script is answered one probe
// at a time, its last entry staying.
struct WPADTestProbe
{
    int32_t  Result;
    uint32_t Type;
};
void WPADTestScriptProbes(int32_t Channel, const std::vector<WPADTestProbe>& Probes);
// Probes of the channel since the last call; clears the count.
int32_t WPADTestTakeProbeCount(int32_t Channel);
