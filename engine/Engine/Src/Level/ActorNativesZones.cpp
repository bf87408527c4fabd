/*=============================================================================
    ActorNativesZones.cpp: the actor natives that answer the actor's AI
    activation zone and sound zone from the level's zone tables. Indices
    come from the map, so each is checked against its table: one outside it
    answers None (or 255 for a distance).
=============================================================================*/
#include "LevelPrivate.h"
#include "Level.h"

// Maps an actor's Region.ZoneNumber through the level's ModelChecks to a table index, which then
// selects a zone actor or a cell of the connectivity matrix. This function gives INDEX_NONE when
// the level, its checks or the zone is absent, but does not compare the index it finds with
// ZonesIATable, so its users do that before indexing. The sound zone lookup differs by falling
// back to the level's own zone sound info.
INT ActorZoneIAIndex(const AActor* Actor)
{
    ULevel* const Level = Actor->XLevel;
    if (!Level || !Level->ModelChecks)
        return INDEX_NONE;
    const INT iZone = Actor->Region.ZoneNumber;
    if (iZone >= Level->ModelChecks->NumZones())
        return INDEX_NONE;
    return Level->ModelChecks->ZoneIAIndex(iZone);
}

namespace
{

enum { ZONEIA_Unknown = 255 };

// Also rejects INDEX_NONE, so callers need no separate test for it.
UBOOL InTable(INT Index, INT Count)
{
    return Index >= 0 && Index < Count;
}

} // namespace

INT ActorZoneIADistance(const AActor* Actor, const AActor* Target)
{
    ULevel* const XLevel = Actor->XLevel;
    if (!Target || !XLevel || !XLevel->ZoneIAConnectivity)
        return ZONEIA_Unknown;
    const INT N = XLevel->ZonesIATable.Num();
    const INT Self = ActorZoneIAIndex(Actor), Other = ActorZoneIAIndex(Target);
    if (!InTable(Self, N) || !InTable(Other, N))
        return ZONEIA_Unknown;
    // The target picks the row and the actor the column: with N = 4, Self = 1 and Other = 2 the
    // cell is 9.
    return XLevel->ZoneIAConnectivity[Other * N + Self];
}

void AActor::execGetZoneIAIndex(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = ActorZoneIAIndex(this);
}

void AActor::execGetZoneIAInfo(FFrame& Stack, void* const Result)
{
    P_FINISH;
    const INT Index = ActorZoneIAIndex(this);
    AActor* Found = nullptr;
    if (XLevel && InTable(Index, XLevel->ZonesIATable.Num()))
        Found = XLevel->ZonesIATable(Index).ZoneIAActor;
    *(AZoneIAInfo**)Result = Cast<AZoneIAInfo>(Found);
}

void AActor::execGetZoneIADist(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Target);
    P_FINISH;
    // None is just logged; the call below still answers 255.
    if (!Target)
        GWarn->Logf("WARNING: execGetZoneIADist: Target NULL\r\n");
    *(INT*)Result = ActorZoneIADistance(this, Target);
}

void AActor::execGetZoneSoundInfo(FFrame& Stack, void* const Result)
{
    P_FINISH;
    AZoneSoundInfo* Found = nullptr;
    if (XLevel)
    {
        FLevelModelChecks* const Model = XLevel->ModelChecks;
        const INT iZone = Region.ZoneNumber;
        const INT Index = Model && iZone < Model->NumZones() ? Model->ZoneSoundIndex(iZone) : INDEX_NONE;
        if (InTable(Index, XLevel->ZonesSoundTable.Num()))
            Found = Cast<AZoneSoundInfo>(XLevel->ZonesSoundTable(Index).ZoneSoundActor);
        // Covers both an index outside the table and an entry that is not an AZoneSoundInfo.
        if (!Found)
            Found = XLevel->GetZoneSoundInfo();
    }
    *(AZoneSoundInfo**)Result = Found;
}

void AVolume::execEncompasses(FFrame& Stack, void* const Result)
{
    // Tests the actor's Location point and not its extent; None answers false.
    P_GET_OBJECT(AActor, InActor);
    P_FINISH;
    *(DWORD*)Result = InActor && Encompasses(InActor->Location);
}
