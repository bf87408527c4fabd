/*=============================================================================
    SndConfig.h: the settings that come with the active sound project.

    The project loader fills the store when it activates a project; players,
    streams, the voice manager and the DSP layer read it. While the store is
    not initialised every guarded setter does nothing and every guarded getter
    answers 0; a getter also answers 0 for a value never set. The lists are
    native records: the project reader converts the stored ones field by field.
    The default fades and the binary-mode flag are not guarded.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMemory.h"
#include "SndString.h"

enum _SND_tdeFadeType : int32_t
{
    SND_E_FADE_LINEAR = 0,
    SND_E_FADE_LOG,
    SND_E_FADE_POW_9,
    SND_E_FADE_POW_12,
    SND_E_FADE_POW_18,
    SND_E_FADE_POW_3,
    SND_E_FADE_POW_4,
    SND_E_FADE_POW_5,
    SND_E_FADE_SCURVE_1_5,
    SND_E_FADE_SCURVE_0_75,
    SND_E_FADE_INV_SCURVE_5,
    SND_E_FADE_INV_SCURVE_5_75,
    SND_E_FADE_NB
};

// Reverb preset: its id, then six 16.16 words the DSP layer reads.
struct _tdstReverbPreset
{
    int32_t lId;
    int32_t alWord[6];
};
struct _tdstReverbPresetList { _tdstReverbPreset* pstArray; int32_t lCount; };

// Occlusion preset: its id and the material's attenuation in dB.
struct _tdstOcclusionPreset
{
    int32_t lId;
    float   fAttenuationdB;
};
struct _tdstOcclusionPresetList { _tdstOcclusionPreset* pstArray; int32_t lCount; };

struct _tdstBlockResourceMem;

struct _tdstSoundTextureSource { int32_t lId; int32_t lEditorId; float fParam1; float fParam2; };
struct _tdstSoundTextureSourceList { _tdstSoundTextureSource* pstArray; int32_t lCount; };
struct _tdstSoundTexture
{
    int32_t lId = -2;
    int32_t lEditorId = -2;
    _tdstBlockResourceMem* pstResource = nullptr;
    float fParam1 = 1.0f;
    float fParam2 = 0.0f;
};
struct _tdstSoundTextureList { _tdstSoundTexture* pstArray; int32_t lCount; };

// Per-track volumes of a multitrack channel (16.16 dB).
struct _tdstMTTrackVolume
{
    SndReal* prVolumes = nullptr;
    int32_t  lCount = 0;
};
void SND_fn_vInitMTTrackVolumeArraySxd(_tdstMTTrackVolume* Record);
void SND_fn_vDesInitMTTrackVolumeArraySxd(_tdstMTTrackVolume* Record);

struct _tdstMTTChannelSource { char szName[256]; int32_t lId; };
struct _tdstMTTChannelList { _tdstMTTChannelSource* pstArray; int32_t lCount; };

struct _tdstMTTChannelIDElement
{
    int32_t lId = 0;
    sndCString oName;
    _tdstMTTrackVolume stTrackVolume;
};

struct _tdstSoundMemoryAllocator;

int32_t SND_fn_eInitEngineConf();
void    SND_fn_vDesInitEngineConf();

// Value setters and getters.
void SND_fn_vSetStreamingPrefetchBufferLength(int32_t Value);
void SND_fn_vSetNumberOfStreams(uint32_t Value);
void SND_fn_vEnableReverb(int32_t Value);
void SND_fn_vSetObstructionLFRatio(float Value);
void SND_fn_vSetNumberOfIOPVoices(uint32_t Value);
void SND_fn_vSetMaxIOPMemory(uint32_t Value);
void SND_fn_vSetMaxNbHWStreams(uint32_t Value);
void SND_fn_vSetNbPacketsHWStreamsXB(uint32_t Value);
void SND_fn_vSetXboxStereoFrontVolume(int32_t Value);
void SND_fn_vSetXboxStereoRearVolume(int32_t Value);
void SND_fn_vSetProjectLocalised(int32_t Value);

int32_t  SND_fn_rGetStreamingPrefetchBufferLength();
uint32_t SND_fn_ulGetNumberOfStreams();
int32_t  SND_fn_bIsReverbEnabled();
uint32_t SND_fn_ulGetMaxNbHWStreams();
int32_t  SND_fn_bIsProjectLocalised();

void SND_fn_vSetReverbPresetList(const _tdstReverbPresetList* List);
void SND_fn_vSetOcclusionPresetList(const _tdstOcclusionPresetList* List);
const _tdstReverbPreset*    SND_fn_pstGetReverbPresetFromId(int32_t Id);
const _tdstOcclusionPreset* SND_fn_pstGetOcclusionPresetFromId(int32_t Id);
void SND_fn_vSetSoundTextureList(const _tdstSoundTextureSourceList* List);
const _tdstSoundTextureList* SND_fn_pstGetSoundTextureList();
void SND_fn_vUpdateAllSoundTextureReferences();
void SND_fn_vSetMTTChannelIDList(const _tdstMTTChannelList* List);
_tdstMTTrackVolume* SND_fn_pstGetMTTrackVolume(int32_t Id);
int32_t SND_fn_lGetNbMTTChannel();
int32_t SND_fn_eInitSoundMemoryAllocator(_tdstSoundMemoryAllocator* Allocator);

// Default fades: durations in 16.16 seconds, curves.
void SND_fn_vSetDefaultIndexedFadeInDur(SndReal Dur);
void SND_fn_vSetDefaultIndexedFadeOutDur(SndReal Dur);
void SND_fn_vSetDefaultFadeOutDur(SndReal Dur);
void SND_fn_vSetDefaultEventFadeInDur(SndReal Dur);
void SND_fn_vSetDefaultEventFadeOutDur(SndReal Dur);
void SND_fn_vSetDefaultEventFadeChangeVolumeDur(SndReal Dur);
void SND_fn_vSetDefaultTypeOfIndFadeIn(_SND_tdeFadeType Type);
void SND_fn_vSetDefaultTypeOfIndFadeOut(_SND_tdeFadeType Type);
void SND_fn_vSetDefaultTypeOfFadeOut(_SND_tdeFadeType Type);
void SND_fn_vSetDefaultTypeOfEvtFadeIn(_SND_tdeFadeType Type);
void SND_fn_vSetDefaultTypeOfEvtFadeOut(_SND_tdeFadeType Type);
void SND_fn_vSetDefaultTypeOfEvtFadeChangeVolume(_SND_tdeFadeType Type);
SndReal SND_fn_rGetDefaultIndexedFadeInDur();
SndReal SND_fn_rGetDefaultIndexedFadeOutDur();
SndReal SND_fn_rGetDefaultEventFadeInDur();
SndReal SND_fn_rGetDefaultEventFadeOutDur();
SndReal SND_fn_rGetDefaultEventFadeChangeVolumeDur();
_SND_tdeFadeType SND_fn_eGetDefaultIndexedFadeInType();
_SND_tdeFadeType SND_fn_eGetDefaultIndexedFadeOutType();
_SND_tdeFadeType SND_fn_eGetDefaultEventFadeInType();
_SND_tdeFadeType SND_fn_eGetDefaultEventFadeOutType();
_SND_tdeFadeType SND_fn_eGetDefaultEventFadeChangeVolumeType();

void    SND_fn_vSupportEventNameInBinaryMode(int32_t bSupport);
int32_t SND_fn_bIsEventNameInBinaryModeEnabled();
