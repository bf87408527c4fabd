/*=============================================================================
    SndSequence.h: the sequence resource: child resources played one after
    the other, with an optional loop over a range of them repeated a set
    number of times or for ever.

    - Each play is a sequence voice holding its own copy of the play's
      parameters, so that it can start the next child by itself.
    - A voice moves on only when its owner polls it (TestIsPlaying or
      SetParam) and finds the current child finished.
    - A loop range must lie inside the list; a sequence whose range does
      not is not loaded. Callers hold the sound section.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndDispatch.h"

// The loaded form of a sequence resource (after the shared words).
struct _tdstSequenceMem
{
    uint32_t ulWord24;
    uint32_t bLoop;
    uint32_t loop_start;           // first and last index of the looped range
    uint32_t loop_end;
    uint32_t loop_count;           // repetitions after the first pass; 0 for ever
    uint32_t ulCount;
    float    fLength;               // seconds, as the editor stored it
    float    fWord52;
    _tdstBlockResourceMem** ppElements;   // owned; null entries name nothing
};

inline _tdstSequenceMem* SND_fn_pstSequenceOf(const _tdstBlockResourceMem* Mem) { return (_tdstSequenceMem*)Mem->aData; }

// One play of a sequence.
class CSeqVoice
{
public:
    _tdstBlockResourceMem* pSequence = nullptr;
    int32_t  lPriority = 0;
    int32_t  lQuietCut = 0;
    intptr_t hChild = -1;
    uint32_t ulIndex = 0;
    uint32_t loops_done = 0;
    int32_t  loop_finished = 0;
    int32_t  bPlaying = 0;
    _SoundParam stParam = {};
    int32_t  has_layers = 0;
    _MultiLayerParam stLayers = {};
    HURALFXCHAININFO oFx;
};

intptr_t SND_fn_lPlaySeq(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, _MultiLayerParam* Layers,
                         const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamSeq(void* Voice, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingSeq(void* Voice, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListSeq(void* Voice, const CWaveMarkerParams& Markers);
void  SND_fn_vStopSeq(void* Voice);
void  SND_fn_vPauseSeq(void* Voice);
void  SND_fn_vResumeSeq(void* Voice);
float SND_fn_fGetPosSeq(void* Voice);
float SND_fn_fGetLengthSeq(const _tduRefRes& Res);

bool SND_fn_bLoadResBinarySeq(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void SND_fn_vUnLoadResBinarySeq(_tdstBlockResourceMem* Mem);
void SND_fn_vInitSeq();
void SND_fn_vDesInitSeq();
// Live sequence voices.
uint32_t SND_fn_ulGetNbSeqVoices();
