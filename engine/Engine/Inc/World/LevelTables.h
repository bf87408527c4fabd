/*=============================================================================
    LevelTables.h: stored per-zone tables that a level keeps beside its
    actors: the AI neighbour table with its mover-sound links and the sound
    neighbour table with its splitters and linked zones.

    Mover-sound links are stored from licensee version 64 on, splitter and
    linked-zone tables from 66 on; a table from an older file keeps those
    lists empty. The level's travel map (string to string) and the streaming
    layout use the Core's map and streaming records.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class AActor;

struct FMoverSoundLink
{
    UObject* Mover = nullptr;       // as loaded: whatever it is, hearing asks it as a mover
    INT      ZoneIndex = 0;         // the zone reached through the mover; checked where used
};

// AI table of one zone.
struct FZoneIAProperties
{
    AActor*                 ZoneIAActor = nullptr;
    TArray<INT>             NeighbourTable;
    TArray<FMoverSoundLink> TableMoverSoundLinks;
};

// Sound table of one zone.
struct FZoneSoundProperties
{
    AActor*         ZoneSoundActor = nullptr;
    TArray<INT>     NeighbourTable;
    TArray<AActor*> SplitterTable;
    TArray<AActor*> LinkedZISTable;
};

FArchive& operator<<(FArchive& Ar, FMoverSoundLink& L);
FArchive& operator<<(FArchive& Ar, FZoneIAProperties& Z);
FArchive& operator<<(FArchive& Ar, FZoneSoundProperties& Z);

STORED_RECORD_MIN_BYTES(FMoverSoundLink, 4)
STORED_RECORD_MIN_BYTES(FZoneIAProperties, 1)
STORED_RECORD_MIN_BYTES(FZoneSoundProperties, 1)
