/*=============================================================================
    wpad_test.h: scripting the raw remote samples from tests.
=============================================================================*/
#pragma once

#include "wpad/wpad.h"

// Writes one raw record after the newest of the channel's ring.
void WPADTestPushRaw(int32_t Channel, const WPADFSStatus& Raw);

// Empties every channel's ring.
void WPADTestReset();
