/*=============================================================================
    ActorNativesZones.cpp: the actor natives that answer the actor's AI
    activation zone and sound zone from the level's zone tables. Indices
    come from the map, so each is checked against its table: one outside it
    answers None (or 255 for a distance).
=============================================================================*/
#include "EnginePrivate.h"

namespace
{

enum { ZONEIA_Unknown = 255 };

// The AI-activation index of the actor's zone, or INDEX_NONE.
INT ZoneIAIndexOf(const AActor* Actor)
{
    ULevel* const Level = Actor->XLevel;
    if (!Level || !Level->ModelChecks)
        return INDEX_NONE;
    const INT iZone = Actor->Region.ZoneNumber;
    if (iZone >= Level->ModelChecks->NumZones())
        return INDEX_NONE;
    return Level->ModelChecks->ZoneIAIndex(iZone);
}

UBOOL InTable(INT Index, INT Count)
{
    return Index >= 0 && Index < Count;
}

// The byte of the connectivity table from Target's zone to Actor's.
INT ZoneIADistance(const AActor* Actor, const AActor* Target)
{
    ULevel* const XLevel = Actor->XLevel;
    if (!Target || !XLevel || !XLevel->ZoneIAConnectivity)
        return ZONEIA_Unknown;
    const INT N = XLevel->ZonesIATable.Num();
    const INT Self = ZoneIAIndexOf(Actor), Other = ZoneIAIndexOf(Target);
    if (!InTable(Self, N) || !InTable(Other, N))
        return ZONEIA_Unknown;
    return XLevel->ZoneIAConnectivity[Other * N + Self];
}

} // namespace

void AActor::execGetZoneIAIndex(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = ZoneIAIndexOf(this);
}

void AActor::execGetZoneIAInfo(FFrame& Stack, void* const Result)
{
    P_FINISH;
    const INT Index = ZoneIAIndexOf(this);
    AActor* Found = nullptr;
    if (XLevel && InTable(Index, XLevel->ZonesIATable.Num()))
        Found = XLevel->ZonesIATable(Index).ZoneIAActor;
    *(AZoneIAInfo**)Result = Cast<AZoneIAInfo>(Found);
}

void AActor::execGetZoneIADist(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Target);
    P_FINISH;
    if (!Target)
        GWarn->Logf("WARNING: execGetZoneIADist: Target NULL\r\n");
    *(INT*)Result = ZoneIADistance(this, Target);
}
