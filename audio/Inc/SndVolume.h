/*=============================================================================
    SndVolume.h: decibels and linear gain, fade curves, and the software
    occlusion and obstruction attenuation.

    Volumes are 16.16 decibels: 0 full level, -96 silence. The conversions are
    table-driven chords in 16.16 arithmetic, so the audio paths need no
    floating point; the tables are built once, on first use.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"

#define SND_VOLUME_SILENCE ((SndReal)0xFFA00000)     // -96 dB

struct _SND_tdstOcclusionEntry
{
    float   fWeight;
    int32_t lNbMaterials;                  // at most 5
    struct { int32_t lMaterialId; float fAmount; } astMaterial[5];
};

struct _SND_tdstOccObstParam
{
    uint32_t ulNbPath;                     // at most 2
    _SND_tdstOcclusionEntry stOcclusionPathArray[2];
    struct { float fObstructionFactor; } stObstructionParam;   // 0 none .. 1 full
};

struct _tdstSWOccObst
{
    int32_t lNbEntries;
    _SND_tdstOcclusionEntry astEntry[2];
    float   fObstruction;
    SndReal rAttenuation;
};

int32_t SND_fn_lConvertDb2LinearVolume(SndReal dB, int32_t Bits);
SndReal SND_fn_rConvertdB2LinearFractionnal(SndReal dB);
SndReal SND_fn_rConvertLinearVolume2dB(SndReal Percent);
SndReal fn_rGetVolFadeAttenuation(SndReal Progress, _SND_tdeFadeType Type);
SndReal fn_rGetVolFadeAttenuationFromTo(SndReal Progress, _SND_tdeFadeType Type, SndReal fromdB, SndReal todB);
float   SND_fn_fGetSWOccObstAttenuationdB(const _SND_tdstOccObstParam* Block);
// The cached attenuation of Block in 16.16 dB, recomputed when Block changed.
SndReal SND_fn_rGetCachedSWOccObst(_tdstSWOccObst* Cache, const _SND_tdstOccObstParam* Block);

// Amplitude of a level: 0 dB = 256.0 in 16.16 (0x1000000).
SndReal compute_approx_value_db2vol(SndReal dB);
