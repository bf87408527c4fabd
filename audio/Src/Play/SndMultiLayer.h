/*=============================================================================
    SndMultiLayer.h: the multilayer resource: up to 16 child resources
    (layers) played at once, each switched on or off by an activation bit of
    the game's multilayer parameters and shaped by effect graphs that map one
    parameter value through a piecewise-linear curve onto the layer's
    volume, pitch or pan.

    - The graphs apply when the multilayer starts and on every update; an
      inactive layer plays on at -96 dB.
    - Layers, graphs and points are loaded into one native block; a list
      outside the bank's data, more than 16 layers or a graph of fewer than
      two points is not loaded. A pan is kept inside 0..128.
    - Callers hold the sound section.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndDispatch.h"

enum _tdeTypeMultiLayerEffects : int32_t
{
    SND_ML_VOLUME = 0,
    SND_ML_PITCH = 1,
    SND_ML_PAN = 2,
};

enum { SND_ML_MAX_LAYERS = 16, SND_ML_PARAMS = 32 };

struct _tdstCoordinate
{
    int32_t lX;                  // parameter value
    int32_t lY;                  // 16.16 dB, 16.16 factor, or a pan position
};

struct _tdstEffectGraph
{
    _tdeTypeMultiLayerEffects eEffect;
    uint32_t ulParamId;
    uint32_t ulNbPoints;
    _tdstCoordinate* pPoints;    // ascending x
};

struct _tdstActivationFlag
{
    int32_t lBit;                // -1 always active
    int32_t bInverted;
};

struct _tdstMultiLayerElement
{
    _tdstBlockResourceMem* pResource;  // null: the layer is silent
    uint32_t ulNbGraphs;
    _tdstEffectGraph* pGraphs;
    _tdstActivationFlag stActivation;
};

// The loaded form of a multilayer resource (after the shared words).
struct _tdstMultiLayerMem
{
    uint32_t ulWord24;
    _tdstMultiLayerElement* pElements;   // owned, with the graphs and points after them
    uint32_t ulCount;
};

inline _tdstMultiLayerMem* SND_fn_pstMultiLayerOf(const _tdstBlockResourceMem* Mem) { return (_tdstMultiLayerMem*)Mem->aData; }

// One play: a handle per layer (-1 none).
struct _tdstMultiLayerPlay
{
    intptr_t* phLayers;
    uint32_t ulCount;
    _tdstBlockResourceMem* pResource;
    int32_t lPriority;
};

bool fn_bActivatedLayer(const _tdstMultiLayerElement& Layer, const _MultiLayerParam* Layers);
// Applies the layer's graphs to Param; false when one cannot be applied.
bool fn_bModifyMultiLayerParams(const _tdstMultiLayerElement& Layer, const _MultiLayerParam* Layers, _SoundParam* Param);
SndReal fn_lMultiLayerInterpolation(_tdeTypeMultiLayerEffects Effect, const _tdstCoordinate& P0, const _tdstCoordinate& P1, int32_t V);

intptr_t SND_fn_lPlayMultiLayer(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, _MultiLayerParam* Layers,
                                const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamMultiLayer(void* Play, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingMultiLayer(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListMultiLayer(void* Play, const CWaveMarkerParams& Markers);
void  SND_fn_vStopMultiLayer(void* Play);
void  SND_fn_vPauseMultiLayer(void* Play);
void  SND_fn_vResumeMultiLayer(void* Play);
float SND_fn_fGetPosMultiLayer(void* Play);
float SND_fn_fGetLengthMultiLayer(const _tduRefRes& Res);

bool SND_fn_bLoadResBinaryMultiLayer(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void SND_fn_vUnLoadResBinaryMultiLayer(_tdstBlockResourceMem* Mem);
