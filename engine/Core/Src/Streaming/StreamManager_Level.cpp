/*=============================================================================
    StreamManager_Level.cpp: the streaming description (reading and
    checking it), the resource table, and the linking of a merged zone's
    contents to the resources.
=============================================================================*/
#include "CorePrivate.h"

#include <cstring>

namespace Streaming
{

/*-----------------------------------------------------------------------------
    The description.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FStreamMergedZone& Zone)
{
    Ar << Zone.m_iOffset << Zone.m_iLen;
    if (Ar.IsLoading())
        Zone.m_oPhysicalPointer.m_pPhysicalAddress = nullptr;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FStreamPortal& Portal)
{
    return Ar << Portal.m_aiMergedZoneByPriority << Portal.m_oCenter;   // bytes before the centre
}

FArchive& operator<<(FArchive& Ar, FStreamZone& Zone)
{
    return Ar << Zone.m_aiPortal << Zone.m_iMergedZoneIndex;
}

void FStreamLevel::Clear()
{
    m_aoPortal.Empty();
    m_aoMergedZone.Empty();
    m_aoZone.Empty();
    m_aResourceTable.Empty();
    m_iNbMaxDuplications = 0;
    m_iMaxInVisibilitySize = 0;
}

UBOOL FStreamLevel::Serialize(FArchive& Ar)
{
    INT Reserved = 0;
    Ar << Reserved << Reserved << m_iNbMaxDuplications << m_iMaxInVisibilitySize;
    Ar << m_aResourceTable << m_aoPortal << m_aoMergedZone << m_aoZone;
    Ar << Reserved;
    return !Ar.IsError();
}

// The disc reads a merged zone only at an offset of 4, a length of 32 and
// inside the file (which ends at its length rounded up to 32).
static UBOOL MergedZoneReadable(const FStreamMergedZone& Zone, DWORD DataFileLength, DWORD MaxLen)
{
    const QWORD FileEnd = ((QWORD)DataFileLength + 31) & ~(QWORD)31;
    return Zone.m_iLen != 0 && (Zone.m_iLen & 31) == 0 && (Zone.m_iOffset & 3) == 0
        && Zone.m_iLen <= MaxLen && (QWORD)Zone.m_iOffset + Zone.m_iLen <= FileEnd;
}

// Keeps the merged-zone indices that name a readable merged zone, at most
// MAX_REQUIRED_AREAS of them; each one dropped is named with its portal.
static INT CleanPortal(FStreamPortal& Portal, INT PortalIndex, const TArray<FStreamMergedZone>& MergedZones)
{
    INT Dropped = 0;
    TArray<BYTE>& List = Portal.m_aiMergedZoneByPriority;
    for (INT i = List.Num() - 1; i >= 0; i--)
        if (List(i) >= MergedZones.Num() || MergedZones(List(i)).m_iLen == 0)
        {
            Warn().Logf("Streaming: portal %i entry %i names merged zone %i, %s: skipped", PortalIndex, i, (INT)List(i),
                        List(i) >= MergedZones.Num() ? "past the merged zones" : "which cannot be read");
            List.Remove(i);
            Dropped++;
        }
    if (List.Num() > FStreamManager::MAX_REQUIRED_AREAS)
    {
        Warn().Logf("Streaming: portal %i lists %i merged zones, more than a place may require: the first %i kept",
                    PortalIndex, List.Num(), (INT)FStreamManager::MAX_REQUIRED_AREAS);
        Dropped += List.Num() - FStreamManager::MAX_REQUIRED_AREAS;
        List.Remove(FStreamManager::MAX_REQUIRED_AREAS, List.Num() - FStreamManager::MAX_REQUIRED_AREAS);
    }
    return Dropped;
}

static INT CleanZone(FStreamZone& Zone, INT ZoneIndex, INT NbPortals, const TArray<FStreamMergedZone>& MergedZones)
{
    INT Dropped = 0;
    for (INT i = Zone.m_aiPortal.Num() - 1; i >= 0; i--)
        if (Zone.m_aiPortal(i) < 0 || Zone.m_aiPortal(i) >= NbPortals)
        {
            Warn().Logf("Streaming: zone %i entry %i names portal %i of %i: skipped", ZoneIndex, i, Zone.m_aiPortal(i),
                        NbPortals);
            Zone.m_aiPortal.Remove(i);
            Dropped++;
        }
    const INT Own = Zone.m_iMergedZoneIndex;
    if (Own != INDEX_NONE && (Own < 0 || Own >= MergedZones.Num() || MergedZones(Own).m_iLen == 0))
    {
        Warn().Logf("Streaming: zone %i names merged zone %i as its own, which cannot be streamed: none kept",
                    ZoneIndex, Own);
        Zone.m_iMergedZoneIndex = INDEX_NONE;   // nothing protected in this zone
        Dropped++;
    }
    return Dropped;
}

// Names the first resource path out of byte order: a binary search misses
// the paths around it, so their textures would not stream.
static INT CheckResourceOrder(const TArray<FString>& Table)
{
    for (INT i = 1; i < Table.Num(); i++)
        if (std::strcmp(*Table(i - 1), *Table(i)) >= 0)
        {
            Warn().Logf("Streaming: resource %i (%s) does not sort after resource %i (%s): "
                        "textures near it may not find their entries", i, *Table(i), i - 1, *Table(i - 1));
            return 1;
        }
    return 0;
}

INT FStreamLevel::Validate(DWORD DataFileLength, DWORD MaxLen)
{
    INT Dropped = 0;
    for (INT i = 0; i < m_aoMergedZone.Num(); i++)
        if (!MergedZoneReadable(m_aoMergedZone(i), DataFileLength, MaxLen))
        {
            Warn().Logf("Streaming: merged zone %i (%u bytes at %u) cannot be read, skipped",
                        i, m_aoMergedZone(i).m_iLen, m_aoMergedZone(i).m_iOffset);
            m_aoMergedZone(i).m_iLen = 0;
            Dropped++;
        }
    for (INT i = 0; i < m_aoPortal.Num(); i++)
        Dropped += CleanPortal(m_aoPortal(i), i, m_aoMergedZone);
    for (INT i = 0; i < m_aoZone.Num(); i++)
        Dropped += CleanZone(m_aoZone(i), i, m_aoPortal.Num(), m_aoMergedZone);
    Dropped += CheckResourceOrder(m_aResourceTable);
    // A resource has at most one copy per merged zone a portal can name.
    const INT MaxDuplications = m_aoMergedZone.Num() < 256 ? m_aoMergedZone.Num() : 256;
    if (m_iNbMaxDuplications < 0 || m_iNbMaxDuplications > MaxDuplications)
    {
        Warn().Logf("Streaming: %i duplications per resource cannot be, %i used",
                    m_iNbMaxDuplications, MaxDuplications);
        m_iNbMaxDuplications = MaxDuplications;
        Dropped++;
    }
    return Dropped;
}

UBOOL FStreamLevel::CheckPlaceSize(DWORD DataFileLength, INT Slack)
{
    // What the largest place can require: the readable merged zones its
    // portal lists, each once.
    QWORD Largest = 0;
    for (const FStreamPortal& Portal : m_aoPortal)
    {
        QWORD Place = 0;
        const TArray<BYTE>& List = Portal.m_aiMergedZoneByPriority;
        for (INT i = 0; i < List.Num(); i++)
            if (List(i) < m_aoMergedZone.Num() && List.FindItemIndex(List(i)) == i
                && MergedZoneReadable(m_aoMergedZone(List(i)), DataFileLength, MAXDWORD))
                Place += m_aoMergedZone(List(i)).m_iLen;
        Largest = Max(Largest, Place);
    }
    const QWORD Limit = Min(Largest, (QWORD)(MAXINT - Slack));
    if (m_iMaxInVisibilitySize >= 0 && (QWORD)m_iMaxInVisibilitySize <= Limit)
        return 1;
    Warn().Logf("Streaming: the largest place is said to require %i bytes; its places can require %u: %u used",
                m_iMaxInVisibilitySize, (DWORD)Largest, (DWORD)Limit);
    m_iMaxInVisibilitySize = (INT)Limit;
    return 0;
}

/*-----------------------------------------------------------------------------
    The resource table.
-----------------------------------------------------------------------------*/

void ResourceTable::SetSize(INT NbResources, INT RowLength)
{
    check(NbResources >= 0 && RowLength >= 0 && (QWORD)NbResources * RowLength <= MAXINT);
    m_iNbMaxDuplications = RowLength;
    m_aObject.Empty(NbResources);
    m_aObject.AddZeroed(NbResources);
    m_aLocation.Empty(NbResources * RowLength);
    m_aLocation.AddZeroed(NbResources * RowLength);
}

/*-----------------------------------------------------------------------------
    A merged zone's header: count, then {resource, offset} per entry.
    Big-endian on the disc; host order once prepared.
-----------------------------------------------------------------------------*/

static INT ReadHostInt(const BYTE* At)
{
    INT Value;
    std::memcpy(&Value, At, sizeof(Value));
    return Value;
}

static void WriteHostInt(BYTE* At, INT Value)
{
    std::memcpy(At, &Value, sizeof(Value));
}

static INT ReadBigEndianInt(const BYTE* At)
{
    return (INT)(((DWORD)At[0] << 24) | ((DWORD)At[1] << 16) | ((DWORD)At[2] << 8) | (DWORD)At[3]);
}

static const INT HeaderCountSize = 4;
static const INT HeaderEntrySize = 8;

// Keeps the first fault found, for the warning that refuses the zone.
static void Fault(FString* Why, const FString& What)
{
    if (Why && !Why->Len())
        *Why = What;
}

INT PrepareMergedZoneHeader(BYTE* Data, DWORD Len, INT NbResources, FString* Why)
{
    if (Len < (DWORD)HeaderCountSize)
    {
        Fault(Why, FString::Printf("%u bytes hold no header", Len));
        return 1;
    }
    INT Bad = 0;
    const DWORD MaxCount = (Len - HeaderCountSize) / HeaderEntrySize;
    INT Count = ReadBigEndianInt(Data);
    if (Count < 0 || (DWORD)Count > MaxCount)
    {
        Fault(Why, FString::Printf("its count of %i copies does not fit %u bytes", Count, Len));
        Count = Count < 0 ? 0 : (INT)Min((DWORD)Count, MaxCount);
        Bad++;
    }
    const DWORD HeaderEnd = HeaderCountSize + (DWORD)Count * HeaderEntrySize;
    for (INT i = 0; i < Count; i++)
    {
        BYTE* const Entry = Data + HeaderCountSize + i * HeaderEntrySize;
        INT Resource = ReadBigEndianInt(Entry);
        const INT Offset = ReadBigEndianInt(Entry + 4);
        if (Resource < 0 || Resource >= NbResources || (DWORD)Offset < HeaderEnd || (DWORD)Offset >= Len)
        {
            Fault(Why, FString::Printf("entry %i names resource %i of %i at byte %i of %u", i, Resource, NbResources,
                                       Offset, Len));
            Resource = INDEX_NONE;
            Bad++;
        }
        WriteHostInt(Entry, Resource);
        WriteHostInt(Entry + 4, Offset);
    }
    WriteHostInt(Data, Count);
    return Bad;
}

// The object of a prepared entry, or null when the entry names none.
static UObject* EntryObject(const BYTE* Data, INT i, ResourceTable& Table, INT& Resource, INT& Offset)
{
    const BYTE* const Entry = Data + HeaderCountSize + i * HeaderEntrySize;
    Resource = ReadHostInt(Entry);
    Offset = ReadHostInt(Entry + 4);
    if (Resource < 0 || Resource >= Table.Num())
        return nullptr;
    return Table.m_aObject(Resource);
}

// Position of Copy in a location row, or INDEX_NONE.
static INT FindInRow(void* const* Row, INT RowLength, const void* Copy)
{
    for (INT j = RowLength - 1; j >= 0; j--)
        if (Row[j] == Copy)
            return j;
    return INDEX_NONE;
}

INT NameUnregisteredEntries(const BYTE* Data, INT MergedZone, ResourceTable& Table, const TArray<FString>& Paths,
                            TArray<BYTE>& Told)
{
    const INT Count = ReadHostInt(Data);
    for (INT i = 0; i < Count; i++)
    {
        INT Resource, Offset;
        if (EntryObject(Data, i, Table, Resource, Offset) || Resource < 0 || Resource >= Told.Num() || Told(Resource))
            continue;
        Told(Resource) = 1;
        Warn().Logf("Streaming: merged zone %i entry %i holds resource %i (%s), which no texture registered: skipped",
                    MergedZone, i, Resource, Resource < Paths.Num() ? *Paths(Resource) : "");
    }
    return Count;
}

/*-----------------------------------------------------------------------------
    Linker.
-----------------------------------------------------------------------------*/

void Linker::Link(BYTE* Data, ResourceTable& Table)
{
    const INT Count = ReadHostInt(Data);
    const INT RowLength = Table.m_iNbMaxDuplications;
    for (INT i = 0; i < Count; i++)
    {
        INT Resource, Offset;
        UObject* const Object = EntryObject(Data, i, Table, Resource, Offset);
        if (!Object)
            continue;
        BYTE* const Copy = Data + Offset;
        const INT N = LinkObject(Object, Copy);
        if (N < 1 || N > RowLength)
        {
            // No room to remember this copy: take it back, so the object never
            // points at memory that its row does not list.
            Warn().Logf("Streaming: resource %i has more copies loaded than its row holds (%i)", Resource, RowLength);
            UnlinkObject(Object, Copy);
            continue;
        }
        Table.GetLocation(Resource)[N - 1] = Copy;
    }
}

// Walks the entries of a loaded area (read from Entries) whose copy at Base +
// offset is linked in its resource's row; Act gets the object, the row and
// the copy's place in it. Copies never linked (registered later, or a full
// row) are passed over.
template<class F> static void ForEachLinkedCopy(const BYTE* Entries, BYTE* Base, ResourceTable& Table, F Act)
{
    const INT Count = ReadHostInt(Entries);
    const INT RowLength = Table.m_iNbMaxDuplications;
    for (INT i = 0; i < Count; i++)
    {
        INT Resource, Offset;
        UObject* const Object = EntryObject(Entries, i, Table, Resource, Offset);
        if (!Object)
            continue;
        void** const Row = Table.GetLocation(Resource);
        const INT At = FindInRow(Row, RowLength, Base + Offset);
        if (At != INDEX_NONE)
            Act(Object, Row, RowLength, At, Offset);
    }
}

void Linker::Unlink(BYTE* Data, ResourceTable& Table)
{
    ForEachLinkedCopy(Data, Data, Table, [&](UObject* Object, void** Row, INT RowLength, INT At, INT Offset) {
        const INT N = UnlinkObject(Object, Data + Offset);
        std::memmove(Row + At, Row + At + 1, (size_t)(RowLength - At - 1) * sizeof(void*));
        Row[RowLength - 1] = nullptr;
        if (N >= 1 && Row[0])
            RelinkObject(Object, Row[0]);   // use another loaded copy
    });
}

void Linker::Relink(BYTE* Old, BYTE* New, ResourceTable& Table)
{
    ForEachLinkedCopy(New, Old, Table, [&](UObject* Object, void** Row, INT, INT At, INT Offset) {
        RelinkObject(Object, New + Offset);
        Row[At] = New + Offset;
    });
}

} // namespace Streaming
