/*=============================================================================
    AudioInternal.h: every header of the audio engine, the public face and
    the engine's own, in the groups of Src/: for the engine's sources and
    for the tests, benchmarks and tools that drive its inner layers.
=============================================================================*/
#pragma once

#include "Audio.h"

// Random numbers and containers.
#include "Lattix.h"

// Audio memory.
#include "SndAram.h"

// What the project and the voice graph offer below them.
#include "SndResourceLoad.h"
#include "SndRender.h"

// The voice graph.
#include "SndTool.h"
#include "SndDecoder.h"
#include "SndMultiTrack.h"
#include "SndRenderer.h"
#include "SndHwStream.h"
#include "SndSample.h"
#include "SndMixer.h"
#include "SndSilence.h"
#include "SndFader.h"
#include "SndVolPan.h"
#include "SndPitch.h"

// Play parameters and microphones.
#include "SndParam.h"
#include "SndMicro.h"

// Voice paths, the virtualiser, the voice manager and its front.
#include "SndPath.h"
#include "SndTransition.h"
#include "SndLoopingPath.h"
#include "SndMultiTrackPath.h"
#include "SndVirtual.h"
#include "SndVoice.h"

// Playing resources of every kind, the 3D layer's own records and the
// multi-microphone layer.
#include "SndDispatch.h"
#include "SndSequence.h"
#include "SndRandom.h"
#include "SndMultiLayer.h"
#include "SndTheme.h"
#include "SndThemePath.h"
#include "Snd3DPrivate.h"
#include "SndMultiMicro.h"
