/*=============================================================================
    SndMicro.h: the engine's microphones and the conversion of a play's
    public parameters into the private ones a voice uses. Only the first
    microphone places a play; a microphone without parameters is ignored.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndParam.h"

struct _MicroParam
{
    _SND_tdstVectorFloat stPosition;
    _SND_tdstVectorFloat stSpeed;
    _SND_tdstVectorFloat stFront;
    _SND_tdstVectorFloat stLateral;     // points to the listener's right
};

enum _SND_tdeAngle : int32_t { SND_ANGLE_0, SND_ANGLE_30, SND_ANGLE_45, SND_ANGLE_90, SND_ANGLE_120, SND_ANGLE_135 };
enum _tdeSpeaker : int32_t { SND_SPEAKER_CENTER, SND_SPEAKER_1, SND_SPEAKER_2, SND_SPEAKER_3, SND_SPEAKER_4, SND_SPEAKER_5 };

struct _SND_tdstInitStruct;

int32_t SND_fn_eInitSxdMic(_SND_tdstInitStruct* Init);
void*   SND_fn_hCreateMicroSxdMic(const _MicroParam* Params);
void    SND_fn_vSetMicroParamSxdMic(void* Micro, const _MicroParam* Params);
void    SND_fn_vDestroyMicroSxdMic(void* Micro);
void    SND_fn_vSndParToPrivSndPar(const _SoundParam* Param, _PrivateSoundParam* Private, _tdePositionFormat Format);
void    SND_fn_vBestConvertionForSndParToPrivSndPar(const _SoundParam* Param, _PrivateSoundParam* Private,
                                                    _tdePositionFormat Format, const _tdstBlockResourceMem* Resource, int32_t Track);
SndReal SND_fn_rGetNormeSxd(const _SoundParam* Param);
_SND_tdstVectorFloat SND_GetMicroPosition();
const _RollOffParam* SND_GetSpeakerRolloff();
_SND_tdstVectorFloat SND_GetSpeakerPositionFromAngle(_SND_tdeAngle Angle, _tdeSpeaker Speaker);

// The channel count a resource reports to the conversion (samples: the loaded
// channel count; multitracks: the track's). Filled by the voice layer.
typedef int32_t (*SndChannelCountHook)(const _tdstBlockResourceMem* Resource, int32_t Track);
void SndSetChannelCountHook(SndChannelCountHook Hook);
