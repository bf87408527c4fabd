/*=============================================================================
    SndHostObject.h: what a host calls of the multi-microphone layer: its
    callback tables for microphones and host objects, and the HM_fn_ entries
    that create microphones and object types and send, stop, pause and fade
    the requests of host objects.

    - A host object is any pointer-sized value the host chooses; the layer
      hands it back to the type's callbacks and never reads through it.
    - Handles are record addresses (pointer-sized); -1 is none.
=============================================================================*/
#pragma once

#include <cstdint>

#include "Snd3D.h"

struct _HM_tdstAllRetSoundMicro
{
    void (*POS)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*SPEED)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*NORMAL)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*TANGEANT)(void* Micro, _SND_tdstVectorFloat* Out);
};

struct _HM_tdstAllRetSoundObject
{
    void    (*POS)(void* HostObject, _SND_tdstVectorFloat* Out);
    void    (*SPEED)(void* HostObject, _SND_tdstVectorFloat* Out);
    void    (*ExtraCoef)(void* HostObject, SNDObjectHandle Block, float* C1, float* C2, float* C3);
    int32_t (*Switch)(void* HostObject, int32_t Value);
    int32_t (*MultiLayer)(void* HostObject, int32_t Index, int32_t Kind);
    int32_t (*OccObst)(void* HostObject, _SND_tdstOccObstParam* Out);
};

typedef int32_t (*HMRollOffCallback)(void* HostObject, _SND_tdstRollOffParam* Out);

bool  HM_fn_bInit();
void  HM_fn_vDeInit();
void* HM_fn_hCreateSoundMicro();
void  HM_fn_vSetRetSoundMicros(_HM_tdstAllRetSoundMicro* Callbacks);
void  HM_fn_vDestroyAllSoundMicros();
void* HM_fn_hAddSoundObjectType(_HM_tdstAllRetSoundObject* Callbacks, void* user_data);
void  HM_fn_vSetRetRollOffSoundObjectType(void* Type, HMRollOffCallback Callback);
void  HM_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback Callback);
void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, SNDObjectHandle Event, int32_t cross_com, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType excitation);
bool  HM_fn_bIsSoundRequestPlaying(void* Request);
void  HM_fn_vStopSoundRequest(void* Request, float Duration, _SND_tdeFadeType Fade);
bool  HM_fn_bIsSoundObjectPlaying(void* HostObject, void* Type);
void  HM_fn_vKillSoundObject(void* HostObject, void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vPauseSoundObject(void* HostObject, void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vResumeSoundObject(void* HostObject, void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vChangeVolumeSoundObject(void* HostObject, void* Type, float Volume, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vKillAllSoundObjects(void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vPauseSoundObjectType(void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vResumeSoundObjectType(void* Type, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vChangeVolumeSoundObjectType(void* Type, float Volume, float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vPauseAllSoundObjectTypes(float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vResumeAllSoundObjectTypes(float Duration, _SND_tdeFadeType Fade);
void  HM_fn_vChangeVolumeAllSoundObjectTypes(float Volume, float Duration, _SND_tdeFadeType Fade);
float HM_fn_fGetVolumeSoundObject(void* HostObject, void* Type);
float HM_fn_fGetVolumeSoundObjectType(void* Type);
void* HM_fn_lGetSoundObjectFromHMObject(void* SoundObject);
void  HM_fn_vSynchro();

