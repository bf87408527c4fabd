/*=============================================================================
    SndRender.cpp: the voice graph's entry points for lower modules.
=============================================================================*/
#include "AudioPrivate.h"

// Through the voice manager: besides the audio-memory allocator it builds the
// hardware stream voices, which stay until the voice layer shuts down.
int32_t SND_fn_eInitSoundMemoryAllocatorSxd(_tdstSoundMemoryAllocator* Allocator)
{
    return SndManager::m_Instance.InitSoundMemoryAllocator(Allocator);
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
    SND_fn_vInitMTTrackVolumeArraySxd(Record);
}
