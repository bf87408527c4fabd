/*=============================================================================
    SndSpace.h: roll-off by distance, Doppler, pan, surround position and the
    matrix-surround coefficients.

    Distances and volumes are 16.16 (volumes in dB, 0 full, -96 silence);
    positions, speeds and axes are float vectors. In a roll-off given to a
    call, a field of -2 takes the default's value.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMemory.h"

struct _SND_tdstVectorFloat { float x, y, z; };

// Raw field values with a meaning of their own (not 16.16 distances).
inline constexpr SndReal SND_ROLLOFF_NONE = -1;      // the distance is not used
inline constexpr SndReal SND_ROLLOFF_DEFAULT = -2;   // take the default roll-off's field

struct _RollOffParam
{
    SndReal rSaturation;          // closer: full level
    SndReal rBackground;          // farther: the level stays that of this distance (-1 none)
    SndReal rLinearTransition;    // from here the level falls linearly to silence (-1 none)
    SndReal rInaudible;           // from here: silence (-1 none)
};

void    SND_fn_vSetDefaultRollOff(const _RollOffParam* RollOff);
void    SND_fn_vGetDefaultRollOff(_RollOffParam* RollOff);
SndReal SND_fn_rDistanceToVolume(float Distance);
SndReal SND_fn_rDistanceToVolumeEx(float Distance, const _RollOffParam* RollOff);

void  SND_fn_vSetDopplerFactor(SndReal factor16_16);
float SND_fn_fDopplerPitch(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* ObjectSpeed,
                           const _SND_tdstVectorFloat* MicroPos, const _SND_tdstVectorFloat* MicroSpeed);

unsigned char SND_fn_ucPositionToPan(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* MicroPos,
                                     const _SND_tdstVectorFloat* Unused, const _SND_tdstVectorFloat* LateralAxis);
unsigned char SND_fn_ucPositionToDolby(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* MicroPos,
                                       const _SND_tdstVectorFloat* Axis);
// Pan values above 128 count as 128.
void SND_fn_vVolPanToVolLR(SndReal Volume, unsigned char Pan, SndReal* Left, SndReal* Right);

float   SND_fn_fGetDolbyLtCoef(int32_t Angle);
float   SND_fn_fGetDolbyRtCoef(int32_t Angle);
int32_t SND_fn_lSoundAngleToDolbyAngle(int32_t Current, int32_t Target);

float SND_fn_fPseudoNormeVectorSnd(const _SND_tdstVectorFloat* V);
float SND_fn_fScalaireVectorSnd(const _SND_tdstVectorFloat* A, const _SND_tdstVectorFloat* B);
float calcul_pseudo_d(float A, float B);
