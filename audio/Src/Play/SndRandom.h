/*=============================================================================
    SndRandom.h: resources that choose one child and play it: the random
    resource (by weight, with a chance of silence, bans on repeats, or a
    shuffle that plays every child once per cycle) and the switch resource
    (the child whose value matches a switch of the play's parameters).

    - Each play is a small instance holding the child's play handle; a
      choice of nothing gives a silent instance that ends at its first poll.
    - An empty list chooses nothing; a switch number beyond the play's
      switch values matches no element. Callers hold the sound section.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndDispatch.h"

struct _tdstRandomElement
{
    _tdstBlockResourceMem* pResource;      // null names nothing
    SndReal rWeight;                       // share of the range 0..1.0
    int32_t bRepeat;                       // may be chosen twice in a row
    int32_t bPlayed;                       // shuffle mark
};

// The loaded form of a random resource (after the shared words).
struct _tdstRandomMem
{
    uint32_t ulWord24;
    uint32_t stored_count;
    SndReal  silence_weight;
    int32_t  silence_repeat;
    int32_t  bShuffle;
    int32_t  cycle_done;
    int32_t  lLast;                        // -1 silence, -2 none yet
    int32_t  last_sound;                   // -2 none yet
    int32_t  lRemaining;
    _tdstRandomElement* pElements;         // owned
    uint32_t ulCount;
};

struct _tdstSwitchElement
{
    _tdstBlockResourceMem* pResource;
    int32_t lValue;
};

// The loaded form of a switch resource (after the shared words).
struct _tdstSwitchMem
{
    uint32_t ulWord24;
    _tdstSwitchElement* pElements;         // owned
    uint32_t ulCount;
    uint32_t switch_id;                   // index into the play's switch values
    int32_t  default_value;                // -1 none
    int32_t  bDynamic;                     // choose again on every update
};

inline _tdstRandomMem* SND_fn_pstRandomOf(const _tdstBlockResourceMem* Mem) { return (_tdstRandomMem*)Mem->aData; }
inline _tdstSwitchMem* SND_fn_pstSwitchOf(const _tdstBlockResourceMem* Mem) { return (_tdstSwitchMem*)Mem->aData; }

// One play of a random or switch resource.
struct _tdstChoicePlay
{
    intptr_t hChild;                       // -1 when silent
    _tdstBlockResourceMem* pChild;         // switch: the child chosen
    _tdstBlockResourceMem* pResource;
    int32_t  lPriority;                    // switch: for a later child
    int32_t  lQuietCut;
    int32_t  bSilent;
};

// The choices; null for silence or no match. The random draw R is 16.16 in [0, 1.0].
_tduRefRes SND_fn_tdGetEffectiveResourceRandom(const _tduRefRes& Res);
_tduRefRes SND_fn_tdChooseRandom(const _tduRefRes& Res, SndReal R);
_tduRefRes SND_fn_tdGetEffectiveResourceSwitch(const _tduRefRes& Res, const _SoundParam* Param);

intptr_t SND_fn_lPlayRandom(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                         _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamRandom(void* Play, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingRandom(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListRandom(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vStopRandom(void* Play);
void  SND_fn_vPauseRandom(void* Play);
void  SND_fn_vResumeRandom(void* Play);
float SND_fn_fGetPosRandom(void* Play);
float SND_fn_fGetLengthRandom(const _tduRefRes& Res);
bool  SND_fn_bLoadResBinaryRandom(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void  SND_fn_vUnLoadResBinaryRandom(_tdstBlockResourceMem* Mem);

intptr_t SND_fn_lPlaySwitch(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                         _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamSwitch(void* Play, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingSwitch(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListSwitch(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vStopSwitch(void* Play);
void  SND_fn_vPauseSwitch(void* Play);
void  SND_fn_vResumeSwitch(void* Play);
float SND_fn_fGetPosSwitch(void* Play);
float SND_fn_fGetLengthSwitch(const _tduRefRes& Res);
bool  SND_fn_bLoadResBinarySwitch(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void  SND_fn_vUnLoadResBinarySwitch(_tdstBlockResourceMem* Mem);
