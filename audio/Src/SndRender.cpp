/*=============================================================================
    SndRender.cpp: the voice graph's entry points for lower modules.
=============================================================================*/
#include "AudioPrivate.h"

// Passes the sound memory set-up on with the hardware stream limit, and clears or releases the
// volume array a track record owns.
int32_t SND_fn_eInitSoundMemoryAllocatorSxd(_tdstSoundMemoryAllocator* Allocator)
{
    return SND_fn_eInitAramPriv(Allocator, SND_fn_ulGetMaxNbHWStreams());
}

void SND_fn_vInitMTTrackVolumeArraySxd(_tdstMTTrackVolume* Record)
{
    if (!Record)
        return;
    Record->prVolumes = nullptr;
    Record->lCount = 0;
}

void SND_fn_vDesInitMTTrackVolumeArraySxd(_tdstMTTrackVolume* Record)
{
    if (!Record)
        return;
    if (Record->prVolumes)
        SND_fn_vFreeSnd(Record->prVolumes);
    // With the pointer and the count cleared, a second call finds nothing to free.
    SND_fn_vInitMTTrackVolumeArraySxd(Record);
}
