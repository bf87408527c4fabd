/*=============================================================================
    Audio.h: the audio engine's umbrella header, the only header other
    packages include: what a host calls to start the engine, load projects
    and banks, and play requests. Public headers come in dependency order;
    the engine's own headers live in Src/ (AudioInternal.h).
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

// Volume and space maths.
#include "SndVolume.h"
#include "SndSpace.h"

// Data paths and the TOC; what the project and the voice graph offer below them.
#include "SndToc.h"
#include "SndProject.h"
#include "SndSound.h"
#include "SndResourceLoad.h"
#include "SndBank.h"

// The voice graph.
#include "SndTool.h"
#include "SndDecoder.h"
#include "SndRenderer.h"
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
#include "SndVirtual.h"
#include "SndVoice.h"

// Playing resources of every kind, and the 3D layer of objects and requests.
#include "SndDispatch.h"
#include "Snd3D.h"
