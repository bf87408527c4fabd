/*=============================================================================
    SndDispatch.h: the one door through which the event layer plays,
    updates, pauses, resumes, stops, queries, loads and unloads a resource
    of any kind.

    - A play takes one of 256 slots; the slot's address is the play handle
      and -1 is the invalid handle.
    - Each kind has a row of seven operations; a kind whose player is not
      part of the engine yet answers code 24 like an unknown kind.
    - Callers hold the sound section; the tables take no lock of their own.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndPath.h"
#include "SndResourceLoad.h"
#include "SndVoice.h"
#include "SndWaveMarker.h"

struct _MultiLayerParam
{
    int32_t  alValues[32];
    uint32_t ulFlags;
};

struct tdstVoiceSnd
{
    int32_t  bFree;
    int32_t  bActive;
    int32_t  bTransition;
    intptr_t hHandle;                  // the kind's own play handle, -1 none
    _tdstBlockResourceMem* pResource;
    int32_t  bPaused;
};

enum { SND_PLAY_SLOTS = 256, SND_RES_KIND_ROWS = 10 };

extern tdstVoiceSnd voice_snd[SND_PLAY_SLOTS];

// One row of the operation table.
struct tdstResourceOps
{
    void  (*pfnPause)(void* Handle);
    void  (*pfnResume)(void* Handle);
    bool  (*pfnSetParam)(void* Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
    void  (*pfnStop)(void* Handle);
    float (*pfnGetPos)(void* Handle);
    bool  (*pfnTestIsPlaying)(void* Handle, const CWaveMarkerParams& Markers);
    void  (*pfnGetWaveMarkerOccurenceList)(void* Handle, const CWaveMarkerParams& Markers);
};
extern tdstResourceOps a_fnFunc[SND_RES_KIND_ROWS];

// A sample's play that its resource asks to be told about.
struct _SND_tdstResourcePlayInfoOccurence
{
    uint32_t ulResourceId;
    void*    pObject;
    uint32_t ulEventId;
    int32_t  lAssociation;
    uint32_t ulData;
};

// Occurrences per object type; a type must be registered before its
// occurrences are kept.
class CResourcePlaySubjects
{
public:
    static bool Register(void* Type);
    static void Unregister(void* Type);
    static bool Append(void* Type, const _SND_tdstResourcePlayInfoOccurence& Occurence);
    static uint32_t PendingCount(void* Type);
    static const _SND_tdstResourcePlayInfoOccurence* Pending(void* Type, uint32_t Index);
    static void ClearPending(void* Type);
    static void ClearAll();
    static void Reset();
};

// Play and control.
intptr_t SND_fn_lPlaySnd(const _tduRefRes& Res, int32_t channel_id, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                         _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamSnd(intptr_t Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingSnd(intptr_t Handle, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListSnd(intptr_t Handle, const CWaveMarkerParams& Markers);
void  SND_fn_vStopSnd(intptr_t Handle);
void  SND_fn_vPauseSnd(intptr_t Handle);
void  SND_fn_vResumeSnd(intptr_t Handle);
float SND_fn_fGetPosSnd(intptr_t Handle);
float SND_fn_fGetLengthSnd(const _tduRefRes& Res);
bool  SND_fn_bGetWaveMarkerOccurenceListDoNothing(intptr_t Handle, const CWaveMarkerParams& Markers);

// Transitions (samples, multitracks and silences).
intptr_t SND_fn_lPlayTransitionSnd(const _tduRefRes& Transition, const _tduRefRes& First, const _tduRefRes& Next, _SoundParam* Param,
                                   int32_t Priority, int32_t quietCut, void* User, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetNextTransitionSnd(intptr_t Handle, const _tduRefRes& Next);
bool  SND_fn_bSetParamTransitionSnd(intptr_t Handle, _SoundParam* Param, const HURALFXCHAININFO& Fx);
void  SND_fn_vStopTransitionSnd(intptr_t Handle);
void  SND_fn_vPauseTransitionSnd(intptr_t Handle);
void  SND_fn_vResumeTransitionSnd(intptr_t Handle);
float SND_fn_fGetPosTransitionSnd(intptr_t Handle);
bool  SND_fn_bGetWaveMarkerOccurenceListTransitionSnd(intptr_t Handle, const CWaveMarkerParams& Markers);
void  SND_fn_vSetImminentCallbackTransitionSnd(void (*Callback)(void*));
void  SND_fn_vSetEffectiveCallbackTransitionSnd(void (*Callback)(void*));

// Loading questions (loading itself: SndResourceLoad.h).
bool SND_fn_bIsResourceStreamedSnd(const _tdstBlockResourceDisk* Disk);

// Engine.
int32_t SND_fn_eInitSnd(_SND_tdstInitStruct* Init);
void  SND_fn_vDesInitSnd();
void  SND_fn_vSynchroSnd();
bool  SND_fn_bIsSndStarted();
void  SND_fn_vSetDefaultRollOffSnd(_RollOffParam* RollOff);
void  SND_fn_vSetDopplerFactorSnd(SndReal Factor);
void  SND_fn_vSetEffectSnd(int32_t Effect);
void  SND_fn_vResetEffectSnd();
void* SND_fn_hCreateMicroSnd(_MicroParam* Param);
void  SND_fn_vDestroyMicroSnd(void* Micro);
void  SND_fn_vSetMicroParamSnd(void* Micro, _MicroParam* Param);
void  SND_fn_vStartIndexFadeSnd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
void  SND_fn_vChangeTrackVolumeSnd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel);
