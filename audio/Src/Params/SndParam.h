/*=============================================================================
    SndParam.h: the parameter record of one play, as the 3D layer fills it
    and the players and voices read it, and the private form a voice uses.
=============================================================================*/
#pragma once

#include <cstdint>

#include "Lattix.h"
#include "SndSpace.h"
#include "SndVolume.h"

enum { SND_PARAM_2D = 1, SND_PARAM_NO_DOPPLER = 2, SND_PARAM_ROLLOFF = 4 };
enum { SND_MAX_SWITCHES = 14, SND_MAX_MT_TRACKS = 11 };

struct _SND_tdstMicroLink
{
    void*   pMicro;
    int32_t bLinked;
};

struct _SoundParam
{
    SndReal rPitch;                     // 1.0 = 0x10000
    SndReal rVolume;                    // dB, floor -96
    uint8_t ucPan;                      // 0..128, 64 centre; for 2D plays
    _SND_tdstVectorFloat stPosition;
    _SND_tdstVectorFloat stSpeed;
    uint32_t ulFlags;
    int32_t  lNbMicros;
    _SND_tdstOccObstParam stOcclusion;
    _SND_tdstMicroLink stMicroLink;     // one microphone at most
    _RollOffParam stRollOff;
    int32_t  bSwitchValues;
    int32_t  alSwitchValues[SND_MAX_SWITCHES];
    uint32_t ulStartingPart;
    int32_t  lNbMTPositions;
    struct { _SND_tdstVectorFloat stPosition; int32_t lTrack; } astMTPosition[SND_MAX_MT_TRACKS];
    int32_t  lNbMTOcclusions;
    struct { _SND_tdstOccObstParam stOcclusion; int32_t lTrack; } astMTOcclusion[SND_MAX_MT_TRACKS];
    int32_t  lNbMTRollOffs;
    struct { int32_t lTrack; _RollOffParam stRollOff; } astMTRollOff[SND_MAX_MT_TRACKS];
    void*    pObject;
    void*    pObjectType;
    int32_t  lRequestId;
    uint32_t ulEventId;
};

// How a voice wants its position.
enum _tdePositionFormat : int32_t
{
    SND_POSITION_PAN = 0,
    SND_POSITION_PAN_SURROUND = 1,
    SND_POSITION_ANGLE = 2,
};

struct _PrivateSoundParam
{
    SndReal rPitch;
    SndReal rVolume;
    _tdePositionFormat eFormat;
    uint8_t ucPan;                      // formats 0 and 1
    uint8_t ucSurround;                 // format 1: 0 front, 64 beside, 128 behind
    int32_t lAngle;                     // format 2: degrees, 0 ahead, 90 towards the lateral axis
};

// The effect chain that travels with every play and update of an object
// type's sounds. Nothing in this engine adds effects: chains stay empty and
// are constructed, copied, passed and cleared.
struct HURALFXPARAMINFO
{
    int32_t lValue = 0;
};
struct HURALFXINFO
{
    int32_t lEffectId = 0;
    HuralMap<uint8_t, HURALFXPARAMINFO> oParams;
};
struct HURALFXCHAININFO
{
    HURALFXCHAININFO() {}
    HURALFXCHAININFO(const HURALFXCHAININFO& Other) : ucFlag(Other.ucFlag), lWord(Other.lWord), oEffects(Other.oEffects)
    {
        for (int I = 0; I < 3; I++)
            alUpdate[I] = Other.alUpdate[I];
    }
    HURALFXCHAININFO& operator=(const HURALFXCHAININFO& Other)
    {
        if (this == &Other)
            return *this;
        ucFlag = Other.ucFlag;
        lWord = Other.lWord;
        oEffects.Clear();
        for (uint32_t I = 0; I < Other.oEffects.Size(); I++)
            oEffects.PushBack(Other.oEffects[I]);
        for (int I = 0; I < 3; I++)
            alUpdate[I] = Other.alUpdate[I];
        return *this;
    }
    void ResetEffectUpdate() { alUpdate[0] = alUpdate[1] = alUpdate[2] = 0; }

    uint8_t ucFlag = 0;
    int32_t lWord = 0;
    HuralVector<HURALFXINFO> oEffects;
    int32_t alUpdate[3] = {};
};

// Adds the occlusion attenuation of a placed play to its volume, through the cache.
void SND_fn_vApplySoftwareOccObst(_tdstSWOccObst* Cache, _SoundParam* Param);
