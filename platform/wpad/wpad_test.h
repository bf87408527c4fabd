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

// A remote of the type (WPAD_DEV_NONE: none) with an address on the
// channel; Busy makes its probes answer busy.
void WPADTestConnect(int32_t Channel, uint32_t Type, const uint8_t Address[6]);
void WPADTestSetBusy(int32_t Channel, bool Busy);
void WPADTestSetRadio(int32_t Channel, uint8_t Sensitivity);
// The console setting that WPADGetSpeakerVolume answers.
void WPADTestSetSpeakerVolumeSetting(uint8_t Volume);

struct WPADTestChannel
{
    bool     Motor;                  // rumbling
    bool     Speaker;                // switched on
    uint32_t SpeakerCommands[8];     // the last commands sent, oldest first
    int32_t  SpeakerCommandCount;    // all sent since the reset
    uint8_t  SpeakerVolume;          // set by WPADSetSpeakerVolume
    WPADExtensionCallback Extension;
};
WPADTestChannel WPADTestGetChannel(int32_t Channel);

// Empties every channel's ring and forgets the hooks and the channels.
void WPADTestReset();
