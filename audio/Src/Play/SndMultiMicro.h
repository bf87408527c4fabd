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

#include "SndHostObject.h"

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

// A request sent for one given virtual microphone.
void* HM_fn_hSendSoundRequest(void* HostObject, void* Type, void* Micro, SNDObjectHandle Event, int32_t X, float F,
                              _SND_tdeFadeType Fade, _SND_tdeSynthExcitationType excitation);

// For inspection: the layer's lists.
uint32_t HM_fn_ulGetNbSoundObjects();
uint32_t HM_fn_ulGetNbSoundRequests();
_HMSoundObject* HM_fn_pGetSoundObject(uint32_t Index);
