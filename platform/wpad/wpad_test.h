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

// A remote of the type (WPAD_DEV_NONE: none; by default each channel has a
// remote with a nunchuk, addressed 02:00:00:00:00:<channel + 1>) with an
// address on the channel; Busy makes its probes answer busy.
void WPADTestConnect(int32_t Channel, uint32_t Type, const uint8_t Address[6]);
void WPADTestSetBusy(int32_t Channel, bool Busy);
void WPADTestSetRadio(int32_t Channel, uint8_t Sensitivity);
// The console setting that WPADGetSpeakerVolume answers.
void WPADTestSetSpeakerVolumeSetting(uint8_t Volume);
// The console setting that WPADIsMotorEnabled answers (on after a reset).
void WPADTestSetMotorEnabled(bool Enabled);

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

// The speaker packets the channel accepted since the last call, oldest
// first; clears them.
std::vector<std::vector<uint8_t>> WPADTestTakeSpeakerPackets(int32_t Channel);

// Empties every channel's ring and speaker packets and forgets the hooks and
// the channels: no channel has a remote afterwards (before the first reset
// every channel has one).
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
