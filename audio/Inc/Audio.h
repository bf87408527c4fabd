/*=============================================================================
    Audio.h: the audio engine's umbrella header, the only header other
    packages include. Public headers come in dependency order.
=============================================================================*/
#pragma once

// Memory, errors, locks, timers and random numbers.
#include "SndMemory.h"
#include "SndString.h"
#include "SndThread.h"
#include "Lattix.h"

// Settings, files, audio memory and the platform's wrappers.
#include "SndConfig.h"
#include "SndPlatform.h"
#include "SndFile.h"
#include "SndResource.h"
#include "SndAram.h"

// Volume and space maths.
#include "SndVolume.h"
#include "SndSpace.h"

// Data paths and the TOC; what the project and the voice graph offer below them.
#include "SndToc.h"
#include "SndProject.h"
#include "SndRender.h"
#include "SndSound.h"
#include "SndResourceLoad.h"
#include "SndBank.h"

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
#include "SndWaveMarker.h"
#include "SndPath.h"
#include "SndTransition.h"
#include "SndLoopingPath.h"
#include "SndMultiTrackPath.h"
#include "SndVirtual.h"
#include "SndVoice.h"

// Playing resources of every kind, and the 3D layer of objects and requests.
#include "SndDispatch.h"
#include "SndSequence.h"
#include "SndRandom.h"
#include "SndMultiLayer.h"
#include "SndTheme.h"
#include "SndThemePath.h"
#include "Snd3D.h"
#include "SndMultiMicro.h"
