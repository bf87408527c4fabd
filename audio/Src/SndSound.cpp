/*=============================================================================
    SndSound.cpp: the sound layer as the loaders see it. The layer keeps
    the default roll-off in the space maths; it has no sounds to stop yet.
=============================================================================*/
#include "AudioPrivate.h"

void SND_fn_vSetSoundEffect(int32_t) {}
void SND_fn_vStopEventBeforeUnloadSound(const SNDObjectHandle&) {}
void SND_fn_vSynchroSound() {}

