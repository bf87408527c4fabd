/*=============================================================================
    AudioInternal.h: every header of the audio engine, the public face and
    the engine's own, by the groups of Src/: for the engine's sources and
    for the tests, benchmarks and tools that drive its inner layers.
=============================================================================*/
#pragma once

#include "Audio.h"

// Audio memory.
#include "SndAram.h"

// What the voice graph offers the modules below it.
#include "SndRender.h"

// The voice graph.
#include "SndMultiTrack.h"
#include "SndHwStream.h"
#include "SndSample.h"

// Voice paths.
#include "SndTransition.h"
#include "SndLoopingPath.h"
#include "SndMultiTrackPath.h"

// Playing resources of every kind, and the multi-microphone layer.
#include "SndSequence.h"
#include "SndRandom.h"
#include "SndMultiLayer.h"
#include "SndTheme.h"
#include "SndThemePath.h"
#include "SndMultiMicro.h"
