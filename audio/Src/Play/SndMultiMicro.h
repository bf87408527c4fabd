/*=============================================================================
    SndMultiMicro.h: the multi-microphone layer. The host gives one virtual
    microphone per viewport; each request on a host object is sent for the
    virtual microphone closest to it, through a sound object of the layer
    whose position is the host object's as seen from that microphone,
    carried over to the first one, which the engine's single microphone
    follows.

    - Handles are record addresses (pointer-sized); -1 is none.
    - Every HM_fn_ entry and every callback the engine calls takes the sound
      section; the host's callbacks are called with it held.
=============================================================================*/
#pragma once

#include <cstdint>

#include "Snd3D.h"

struct _HM_tdstAllRetSoundMicro
{
    void (*pfnPosition)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnSpeed)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnNormal)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnTangent)(void* Micro, _SND_tdstVectorFloat* Out);
};

struct _HM_tdstAllRetSoundObject
{
    void    (*pfnPosition)(void* HostObject, _SND_tdstVectorFloat* Out);
    void    (*pfnSpeed)(void* HostObject, _SND_tdstVectorFloat* Out);
    void    (*pfnExtraCoef)(void* HostObject, SNDObjectHandle Block, float* C1, float* C2, float* C3);
    int32_t (*pfnSwitch)(void* HostObject, int32_t Switch);
    int32_t (*pfnMultiLayer)(void* HostObject, int32_t Index, int32_t Kind);
    int32_t (*pfnOccObst)(void* HostObject, _SND_tdstOccObstParam* Out);
};

typedef int32_t (*HMRollOffCallback)(void* HostObject, _SND_tdstRollOffParam* Out);

struct _HMMicro
{
    _SND_tdstVectorFloat stPosition, stSpeed, stNormal, stTangent, stUp;
    float afTransform[9];
};

struct _HMSoundObjectType
{
    void* hEngineType;
    _HM_tdstAllRetSoundObject stCallbacks;
    HMRollOffCallback pfnRollOff;
};

struct _HMSoundObject
{
    void* pHostObject;
    _HMSoundObject* pMaster;
    _HMSoundObjectType* pType;
    _HMMicro* pMicro;
    _SND_tdstVectorFloat stPosition, stSpeed;
    _SND_tdstBlockEvent stExtraBlock;
    float afExtra[3];
    int32_t lSwitch;
    int32_t lMultiLayer;
    _SND_tdstOccObstParam stOccObst;
    int32_t lOccObst;
    uint32_t ulCacheFlags;
    uint32_t ulRefCount;
};

struct _HMSoundRequest
{
    int32_t lEngineId;
    _HMSoundRequest* pSource;
    _HMSoundObject* pObject;
    uint32_t ulCopies;
};

bool  HM_fn_bInit();
void  HM_fn_vDeInit();
void* HM_fn_hCreateSoundMicro();
void  HM_fn_vSetRetSoundMicros(_HM_tdstAllRetSoundMicro* Callbacks);
void  HM_fn_vDestroyAllSoundMicros();
void* HM_fn_hAddSoundObjectType(_HM_tdstAllRetSoundObject* Callbacks, void* UserData);
void  HM_fn_vSetRetRollOffSoundObjectType(void* Type, HMRollOffCallback Callback);
void  HM_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback Callback);
void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, SNDObjectHandle Event, int32_t CrossCom, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType Excitation);
void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, void* Micro, SNDObjectHandle Event, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType Excitation);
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

// For inspection: the layer's lists.
uint32_t HM_fn_ulGetNbSoundObjects();
uint32_t HM_fn_ulGetNbSoundRequests();
_HMSoundObject* HM_fn_pGetSoundObject(uint32_t Index);
