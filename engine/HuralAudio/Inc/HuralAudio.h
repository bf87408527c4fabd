/*=============================================================================
    HuralAudio.h: the engine's audio device package's umbrella header.

    The one implementation of the engine's audio interface, over the audio
    engine: it starts the audio engine on the first viewport, reads
    Sound.ini, and answers the audio engine's questions about listeners and
    sound objects (positions, speeds, roll-offs, switches, lip-sync markers).
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Audio.h"

// The device, its Sound.ini records and the audio engine's callbacks.
#include "HuralAudioSubsystem.h"
