/*=============================================================================
    ax_test.h: what tests ask of the DSP stand-in: run audio frames, drop a
    voice, set the console's sound mode, and look at the voice table.
=============================================================================*/
#pragma once

#include "ax/ax.h"

// Runs Count audio frames: voices advance, then the frame callback runs.
void     AXTestRunFrames(uint32_t Count);
// The last Frames audio frames of output (at most 64), 96 interleaved
// stereo samples each, oldest first.
void     AXTestGetOutput(int16_t* Out, uint32_t Frames);
// Takes a voice away as the DSP does under pressure (its drop callback runs).
void     AXTestDropVoice(AXVPB* Voice);
void     AXTestSetSoundMode(uint32_t Mode);
AXVPB*   AXTestVoice(uint32_t Index);
uint32_t AXTestVoicesInUse();
// Forgets every voice, callback and audio-memory mapping (between tests).
void     AXTestReset();
