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
// MAX_REQUIRED_AREAS of them.
static INT CleanPortal(FStreamPortal& Portal, const TArray<FStreamMergedZone>& MergedZones)
{
    INT Dropped = 0;
    TArray<BYTE>& List = Portal.m_aiMergedZoneByPriority;
    for (INT i = List.Num() - 1; i >= 0; i--)
        if (List(i) >= MergedZones.Num() || MergedZones(List(i)).m_iLen == 0)
        {
            List.Remove(i);
            Dropped++;
        }
    if (List.Num() > FStreamManager::MAX_REQUIRED_AREAS)
    {
        Dropped += List.Num() - FStreamManager::MAX_REQUIRED_AREAS;
        List.Remove(FStreamManager::MAX_REQUIRED_AREAS, List.Num() - FStreamManager::MAX_REQUIRED_AREAS);
    }
    return Dropped;
}

static INT CleanZone(FStreamZone& Zone, INT NbPortals, const TArray<FStreamMergedZone>& MergedZones)
{
    INT Dropped = 0;
    for (INT i = Zone.m_aiPortal.Num() - 1; i >= 0; i--)
        if (Zone.m_aiPortal(i) < 0 || Zone.m_aiPortal(i) >= NbPortals)
        {
            Zone.m_aiPortal.Remove(i);
            Dropped++;
        }
    const INT Own = Zone.m_iMergedZoneIndex;
    if (Own != INDEX_NONE && (Own < 0 || Own >= MergedZones.Num() || MergedZones(Own).m_iLen == 0))
    {
        Zone.m_iMergedZoneIndex = INDEX_NONE;   // nothing protected in this zone
        Dropped++;
    }
    return Dropped;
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
    INT Entries = 0;
    for (INT i = 0; i < m_aoPortal.Num(); i++)
        Entries += CleanPortal(m_aoPortal(i), m_aoMergedZone);
    for (INT i = 0; i < m_aoZone.Num(); i++)
        Entries += CleanZone(m_aoZone(i), m_aoPortal.Num(), m_aoMergedZone);
    if (Entries)
        Warn().Logf("Streaming: %i bad portal or zone entries skipped", Entries);
    // A resource has at most one copy per merged zone a portal can name.
    const INT MaxDuplications = m_aoMergedZone.Num() < 256 ? m_aoMergedZone.Num() : 256;
    if (m_iNbMaxDuplications < 0 || m_iNbMaxDuplications > MaxDuplications)
    {
        Warn().Logf("Streaming: %i duplications per resource cannot be, %i used",
                    m_iNbMaxDuplications, MaxDuplications);
        m_iNbMaxDuplications = MaxDuplications;
        Entries++;
    }
    return Dropped + Entries;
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

INT PrepareMergedZoneHeader(BYTE* Data, DWORD Len, INT NbResources)
{
    if (Len < (DWORD)HeaderCountSize)
        return 1;
    INT Bad = 0;
    const DWORD MaxCount = (Len - HeaderCountSize) / HeaderEntrySize;
    INT Count = ReadBigEndianInt(Data);
    if (Count < 0 || (DWORD)Count > MaxCount)
    {
        Count = Count < 0 ? 0 : (INT)MaxCount;      // a count that does not fit in the zone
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
