/*=============================================================================
    wpad_test.h: scripting the raw remote samples from tests.
=============================================================================*/
#pragma once

#include "wpad/wpad.h"

// Writes one raw record after the newest of the channel's ring.
void WPADTestPushRaw(int32_t Channel, const WPADFSStatus& Raw);

// The hooks registered last (null before any).
WPADAllocFunc WPADTestAllocHook();
WPADFreeFunc  WPADTestFreeHook();

// Empties every channel's ring and forgets the hooks.
void WPADTestReset();
