/*=============================================================================
    SndSound.cpp: the sound layer as the loaders see it. The layer keeps
    the default roll-off in the space maths; it has no sounds to stop yet.
=============================================================================*/
#include "AudioPrivate.h"

static SndReal RollOffWord(float Value)
{
    return Value == -1.0f ? -65536 : SND_fn_rFloatToReal((double)Value * 65536.0);
}

void SND_fn_vSetDefaultSoundRollOff(const _SND_tdstRollOffParam* RollOff)
{
    if (!RollOff)
    {
        SND_fn_vDisplayError(8, "Invalid roll-off.");
        return;
    }
    const _RollOffParam Param = {
        RollOffWord(RollOff->fSaturation), RollOffWord(RollOff->fBackground),
        RollOffWord(RollOff->fLinearTransition), RollOffWord(RollOff->fInaudible),
    };
    SND_fn_vSetDefaultRollOff(&Param);
}

void SND_fn_vSetSoundEffect(int32_t) {}
void SND_fn_vStopEventBeforeUnloadSound(const SNDObjectHandle&) {}
void SND_fn_vSynchroSound() {}

