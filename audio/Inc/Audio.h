/*=============================================================================
    Audio.h: the audio engine's umbrella header, the only header other
    packages include: what a host calls to start the engine, load projects
    and banks, and play requests. Public headers come in dependency order;
    the engine's own headers live in Src/ (AudioInternal.h).
=============================================================================*/
#pragma once

// Memory, errors, locks and timers.
#include "SndMemory.h"
#include "SndString.h"
#include "SndThread.h"

// Settings, files and the platform's wrappers.
#include "SndConfig.h"
#include "SndPlatform.h"
#include "SndFile.h"
#include "SndResource.h"

// Volume and space maths.
#include "SndVolume.h"
#include "SndSpace.h"

// Data paths, the TOC, the project and its banks.
#include "SndToc.h"
#include "SndProject.h"
#include "SndSound.h"
#include "SndBank.h"

// Wave markers, and the 3D layer of objects and requests.
#include "SndWaveMarker.h"
// The IMA-ADPCM tables.
#include "SndImaAdpcm.h"
#include "Snd3D.h"
#include "SndHostObject.h"
