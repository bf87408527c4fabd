/*=============================================================================
    SliceDetection.h: sword slices recognised from the remotes' accelerometers.

    Per remote channel and per hand (the remote and the nunchuk), samples are
    buffered as they are read; once a frame the detector answers −2 (a slice
    began), −1 (a slice was reported on an earlier call), 0 (nothing) or the
    quadrant code of a slice just completed: a sum of 1 (−y), 4 (+y), 2 (−x)
    and 8 (+x). Two detectors exist, chosen for all channels by
    CurrentSliceMode: 6 (the default) or 8.
=============================================================================*/

#pragma once

#include "Core.h"

enum { SLICE_PADS = 4, SLICE_RING = 100, SLICE_RING8 = 12, SLICE_COLLECT = 200, SLICE_SWING = 100 };

// Every detector state item of one hand on one channel.
struct FSliceHand
{
    // 6-sample detector.
    FVector AAccContinuousBuffer[SLICE_RING] = {};
    INT     BufferIndex = 0;
    FVector AAccCurrent = FVector(0.f, 0.f, 0.f);
    FVector AAccSliceBuffer[SLICE_COLLECT] = {};
    INT     SliceBufferIndex = -1;
    FVector StableAAccValue = FVector(0.f, 0.f, 0.f);
    FVector OldStableAAccValue = FVector(0.f, 0.f, 0.f);
    FVector RefStable = FVector(0.f, 0.f, 0.f);
    bool    bZPeaked = false;
    bool    bTriggered = true;
    bool    bWasTriggered = false;
    bool    bDeferredL = false; // nunchuk only: waits for the remote's slice

    // 8-sample detector; its ring is the first 12 entries of AAccContinuousBuffer.
    INT     iAAccContinuousBufferIndex = -1;
    bool    bInitialize = true;
    FVector AAccBuffer[SLICE_SWING] = {};
    INT     accBufferValidCount = 0;
    FVector gravity = FVector(0.f, 0.f, 0.f);
    FVector PregravityL = FVector(0.f, 0.f, 0.f); // added to the gravity sum by the nunchuk only
    bool    swingInProgress = false;
    INT     QuadrantDetected = 0;
};

extern INT   CurrentSliceMode;
extern float fLastSlicePower[SLICE_PADS], fLastSliceAngle[SLICE_PADS];
extern float fLastSlicePowerL[SLICE_PADS], fLastSliceAngleL[SLICE_PADS];
extern FSliceHand GSliceRemote[SLICE_PADS];
extern FSliceHand GSliceNunchuk[SLICE_PADS];

// One sample (in g) into the remote's / nunchuk's buffers of the current mode.
void AAcc_Bufferize(int Pad, FVector Acc);
void AAcc_BufferizeL(int Pad, FVector Acc);

// The detector answer of this frame; Magnitude is not used.
int CheckPadSlice(int Pad, float Magnitude);
int CheckPadSliceL(int Pad, float Magnitude);
int CheckPadSlice6(int Pad);
int CheckPadSlice8(int Pad);
int CheckPadSliceL6(int Pad);
int CheckPadSliceL8(int Pad);

float GetLastSlicePower(int Pad);
float GetLastSlicePowerL(int Pad);
float GetLastSliceAngle(int Pad);
float GetLastSliceAngleL(int Pad);

// Evaluation of a collected slice (6-sample) or swing (8-sample).
int     ProcessSlicebuffer6(int Pad);
int     ProcessSlicebufferL6(int Pad);
FVector ComputeAverageVector8(int Pad);
FVector ComputeAverageVectorL8(int Pad);

// The quadrant code of a direction vector (0 when shorter than 0.001).
int SliceQuadrant(const FVector& V);
