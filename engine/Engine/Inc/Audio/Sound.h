/*=============================================================================
    Sound.h: the sound asset, and the enumerations that cross the audio
    device's interface.

    A USound names one event of the audio engine by its editor id, the only
    field stored in packages. Its event handle is a cache that the audio
    device resolves when the sound is first played or measured and forgets
    when the map's banks go; its duration is asked of the device once and
    kept once known.
=============================================================================*/
#pragma once

#include "Core.h"

class UAudioSubsystem;

// Fade curves: numbered as the audio engine's, so they pass unchanged.
enum ESoundFadeType
{
    FADE_LINEAR, FADE_LOG, FADE_POW_9, FADE_POW_12, FADE_POW_18, FADE_POW_3, FADE_POW_4, FADE_POW_5,
    FADE_SCURVE_1_5, FADE_SCURVE_0_75, FADE_INV_SCURVE_5, FADE_INV_SCURVE_5_75, FADE_MAX,
};
static_assert(FADE_INV_SCURVE_5_75 == 11, "the audio engine's fade curves: never renumber");

enum EVoicePrio { EVoice_Ignore, EVoice_Pile, EVoice_StopNGo, EVoice_MAX };
enum EMusicType { ZIK_None, ZIK_Fight, ZIK_Explo, ZIK_MAX };

// The global reverb presets: the value is the audio engine's preset index.
enum EReverbType
{
    REV_NoReverb, REV_PaddedCell, REV_RoomFlat, REV_RoomStone, REV_LivingRoomFlat, REV_LivingRoomStone,
    REV_BathroomSmall, REV_BathroomMedium, REV_CorridorFlat, REV_CorridorStone, REV_CorridorSewer, REV_CorridorCave,
    REV_HallFlat, REV_HallStone, REV_ConcertHallFlat, REV_ConcertHallStone, REV_CaveMedium, REV_CaveBig, REV_Parking,
    REV_Sewer, REV_HangarSmall, REV_HangarBig, REV_Plain, REV_Street, REV_Mountain, REV_Forest, REV_Quarry, REV_City,
    REV_Arena,
};
static_assert(REV_Arena == 28, "the audio engine's reverb presets: never renumber");

class USound : public UObject
{
    DECLARE_CLASS(USound, UObject, 0x40, Engine)

public:
    FLOAT Duration;         // seconds; below 0 while not measured
    DWORD EventId;          // the audio engine's editor id of the event
    void* EventHandle;      // the resolved event; null while not resolved

    // The device that measures sounds: set by its Init, cleared by its Destroy.
    static UAudioSubsystem* Audio;

    USound();
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;
    // The length in seconds, asked of the device until it is known.
    FLOAT GetDuration();
};
