/*=============================================================================
    LevelTables.cpp: stored per-zone tables of a level.
=============================================================================*/
#include "LevelTables.h"
#include "StoredLayout.h"

// The mover reference and its zone index must keep this order, because the operator fixes the
// stored layout of each link.
FArchive& operator<<(FArchive& Ar, FMoverSoundLink& L)
{
    return Ar << L.Mover << L.ZoneIndex;
}

FArchive& operator<<(FArchive& Ar, FZoneIAProperties& Z)
{
    SerializeObjectRef(Ar, Z.ZoneIAActor);
    Ar << Z.NeighbourTable;
    // Archives below this licensee version go without the link table, so the archive position
    // stays right for whatever is read next.
    if (Ar.LicenseeVer() >= LVER_ZoneMoverSoundLinks)
        Ar << Z.TableMoverSoundLinks;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FZoneSoundProperties& Z)
{
    SerializeObjectRef(Ar, Z.ZoneSoundActor);
    Ar << Z.NeighbourTable;
    if (Ar.LicenseeVer() >= LVER_ZoneSoundSplitters)
        Ar << Z.SplitterTable << Z.LinkedZISTable;
    return Ar;
}
