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
    uint32_t ulStoredCount;
    SndReal  rSilenceWeight;
    int32_t  bSilenceRepeat;
    int32_t  bShuffle;
    int32_t  bCycleDone;
    int32_t  lLast;                        // -1 silence, -2 none yet
    int32_t  lLastSound;                   // -2 none yet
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
    uint32_t ulSwitchId;                   // index into the play's switch values
    int32_t  lDefaultValue;                // -1 none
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

#define SND_CHOICE_FAMILY(Kind)                                                                                       \
    intptr_t SND_fn_lPlay##Kind(int32_t ChannelId, const _tduRefRes& Res, _SoundParam* Param, int32_t Priority,       \
                                int32_t QuietCut, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);              \
    bool  SND_fn_bSetParam##Kind(void* Play, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx); \
    bool  SND_fn_bTestIsPlaying##Kind(void* Play, const CWaveMarkerParams& Markers);                                 \
    void  SND_fn_vGetWaveMarkerOccurenceList##Kind(void* Play, const CWaveMarkerParams& Markers);                    \
    void  SND_fn_vStop##Kind(void* Play);                                                                             \
    void  SND_fn_vPause##Kind(void* Play);                                                                            \
    void  SND_fn_vResume##Kind(void* Play);                                                                           \
    float SND_fn_fGetPos##Kind(void* Play);                                                                           \
    float SND_fn_fGetLength##Kind(const _tduRefRes& Res);                                                             \
    bool  SND_fn_bLoadResBinary##Kind(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem,                 \
                                      const FSndResourceBytes& Bytes);                                                \
    void  SND_fn_vUnLoadResBinary##Kind(_tdstBlockResourceMem* Mem);
SND_CHOICE_FAMILY(Random)
SND_CHOICE_FAMILY(Switch)
#undef SND_CHOICE_FAMILY
