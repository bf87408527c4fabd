/*=============================================================================
    Snd3D.h: the 3D sound layer: sound object types and their host
    callbacks, the microphone, volume lines, the parameter record of a play
    and the sound requests with their associations.

    - The layer owns no game object: it asks the host through the callbacks
      of each object's type, always with the sound section held.
    - A type handle is its key in the type map: the default type is 0, later
      types 2, 3, ...; a microphone or volume-line handle is its record's
      address; a request id is a 32-bit number that never is 0 or -1.
    - Every public entry takes the sound section.
    The layer's own records (types, volume fades, associations) are in
    Src/Play/Snd3DPrivate.h.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"
#include "SndSound.h"
#include "SndSpace.h"
#include "SndThread.h"
#include "SndVolume.h"
#include "SndWaveMarker.h"

enum _SND_tdeSynthExcitationType : int32_t { SND_E_SYNTH_EXCITATION_NONE = 0 };

// The host callbacks of an object type, in their fixed order.
struct _SND_tdstAllRetSoundObject
{
    void    (*pfnPosition)(void* Object, _SND_tdstVectorFloat* Out);
    void    (*pfnMTPositions)(void* Object, void* Block);
    void    (*pfnSpeed)(void* Object, _SND_tdstVectorFloat* Out);
    void    (*pfnExtraCoef)(void* Object, SNDObjectHandle Event, float* Pitch, float* Pan, float* Volume);
    int32_t (*pfnSwitch)(void* Object, int32_t Switch);
    int32_t (*pfnMultiLayer)(void* Object, int32_t Index, int32_t Kind);
    int32_t (*pfnOccObst)(void* Object, _SND_tdstOccObstParam* Out);
    int32_t (*pfnMTOccObst)(void* Object, void* Block);
    int32_t (*pfnMicroLink)(void* Object, void* Micro);
    void    (*pfnVectorI)(void* Object, _SND_tdstVectorFloat* Out);
    void    (*pfnVectorJ)(void* Object, _SND_tdstVectorFloat* Out);
    void    (*pfnVectorK)(void* Object, _SND_tdstVectorFloat* Out);
};

struct _SND_tdstAllRetSoundChannel
{
    void (*pfnPosition)(void* Object, int32_t Channel, _SND_tdstVectorFloat* Out);
    void (*pfnSpeed)(void* Object, int32_t Channel, _SND_tdstVectorFloat* Out);
    int32_t bAbsolute;
};

struct _SND_tdstAllRetSoundMicro
{
    void (*pfnPosition)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnSpeed)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnNormal)(void* Micro, _SND_tdstVectorFloat* Out);
    void (*pfnTangent)(void* Micro, _SND_tdstVectorFloat* Out);
};

typedef int32_t (*SndRollOffCallback)(void* Object, _SND_tdstRollOffParam* Out);

extern _SND_tdstAllRetSoundObject g_astTypeObjectSoundInfosDefault;
extern _SND_tdstAllRetSoundChannel g_astChannelSoundInfosDefault;


// What the engine's start hands the voice layer; the voice manager keeps the
// fourth word.
struct _SND_tdstInitStruct
{
    uint32_t aulWord[4];
};

// Object types, microphones and volume lines.
void* SND_fn_hAddSoundObjectType(_SND_tdstAllRetSoundObject* Callbacks, void* UserData);
void  SND_fn_vSetRetRollOffSoundObjectType(void* Type, SndRollOffCallback Callback);
void  SND_fn_vDestroyAllSoundObjectTypes();
void* SND_fn_hCreateSoundMicro();
void  SND_fn_vDestroyAllSoundMicros();
void  SND_fn_vSetRetSoundMicros(_SND_tdstAllRetSoundMicro* Callbacks);
uint32_t SND_fn_ulGetNbActiveMicros();
void* SND_fn_hAddSoundVolumeLine();
void  SND_fn_vSetSoundVolumeLine(void* Line, float dB);
float SND_fn_fGetSoundVolumeLine(void* Line);
void  SND_fn_vDestroyAllSoundVolumeLines();

// Requests, and the Doppler factor of every play.
int32_t SND_fn_lSendSoundRequest(void* Object, void* Type, const SNDObjectHandle& Event, int32_t Unused,
                                 _SND_tdeSynthExcitationType excitation, float fadeIn, _SND_tdeFadeType Curve);
void SND_fn_vSetSoundDopplerFactor(float Factor);

// The layer's start and stop; the per-frame synchronisation is SND_fn_vSynchroSound (SndSound.h).
int32_t SND_fn_eInitSound(_SND_tdstInitStruct* Init);
void    SND_fn_vDesInitSound();
void    SND_fn_vGetSoundEngineVersion(int32_t* Major, int32_t* Minor, int32_t* Build);
void    SND_fn_vDisableError();

// The public entries on requests, objects and types.
void  SND_fn_vStopSoundRequestWithFade(int32_t Id, float Seconds, _SND_tdeFadeType Curve);
bool  SND_fn_bIsSoundRequestPlaying(int32_t Id);
bool  SND_fn_bIsSoundObjectPlaying(void* Object, void* Type);
void  SND_fn_vKillSoundChannel(int32_t Channel, void* Object, void* Type);
void  SND_fn_vKillSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vKillAllSoundObjectsWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vKillAllSoundObjects(void* Type);
void  SND_fn_vPauseSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vResumeSoundObjectWithFade(void* Object, void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vPauseSoundObjectTypeWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vResumeSoundObjectTypeWithFade(void* Type, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vChangeVolumeSoundObjectWithFade(void* Object, void* Type, float dB, float Seconds, _SND_tdeFadeType Curve);
void  SND_fn_vChangeVolumeSoundObjectTypeWithFade(void* Type, float dB, float Seconds, _SND_tdeFadeType Curve);
float SND_fn_fGetVolumeSoundObject(void* Object, void* Type);
float SND_fn_fGetVolumeSoundObjectType(void* Type);
float SND_fn_fGetLengthSoundEvent(const SNDObjectHandle& Event);
uint32_t SND_fn_ulSendSoundRequestOnRemote(const SNDObjectHandle& Event, uint32_t Remote);
void  SND_fn_vStopSoundRequestOnRemote(uint32_t Handle);
void  SND_StopOnAtomicUnload(uint32_t Id, int32_t Flag);
void  SND_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback Callback);
// Asked by the engine's audio subsystem; this engine has no such effects.
int32_t SND_fn_bIsEAXCompatible();
int32_t SND_fn_bEnableEAX(int32_t Enable);
