// A level model for the audio device's zone pass: zone n names zone-sound
// entry Indices[n] and every check passes; and a zone-sound info that starts
// no stream and changes no music.
#pragma once

#include <vector>

#include "Engine.h"

class FHuralZonesModel : public FLevelModelChecks
{
public:
    std::vector<INT> Indices;
    UBOOL PointCheck(FCheckResult&, AActor*, const FVector&, const FVector&, DWORD) override { return 1; }
    UBOOL LineCheck(FCheckResult&, AActor*, const FVector&, const FVector&, const FVector&, DWORD, DWORD) override
    {
        return 1;
    }
    BYTE FastLineCheck(const FVector&, const FVector&) override { return 1; }
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector&) override { return { Zone, 0, 0 }; }
    INT ZoneSoundIndex(INT iZone) override
    {
        return iZone >= 0 && iZone < (INT)Indices.size() ? Indices[iZone] : INDEX_NONE;
    }
};

inline AZoneSoundInfo* NewQuietZoneSoundInfo(INT Index)
{
    AZoneSoundInfo* const Info = (AZoneSoundInfo*)UObject::StaticConstructObject(
        AZoneSoundInfo::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Info->ZISindex = Index;
    Info->ZIS_N_StrAmb = -1;
    Info->ZIS_Change_Zik = -2;
    return Info;
}
