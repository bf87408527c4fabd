/*=============================================================================
    SndSound.h: what the loaders ask of the sound layer above them: its
    default roll-off, its global effect, stopping an event's sounds before
    the event is unloaded, and one update of the sound layer.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndProject.h"

struct _SND_tdstRollOffParam
{
    float fDistSatur;
    float fDistBackGround;     // -1.0 none
    float fDistTransitLinear;  // -1.0 none
    float fDistInaudible;      // -1.0 none
};

void SND_fn_vSetDefaultSoundRollOff(const _SND_tdstRollOffParam* RollOff);
void SND_fn_vSetSoundEffect(int32_t Effect);
void SND_fn_vStopEventBeforeUnloadSound(const SNDObjectHandle& Event);
void SND_fn_vSynchroSound();

// The voice layer's hooks around a project's activation: 1 when the voice
// layer took the project's configuration.
int32_t SND_fn_ePostInitEngineConf();
void    SND_fn_vPostDesInitEngineConf();
