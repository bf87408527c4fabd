/*=============================================================================
    StreamManager.h: texture streaming by zones.

    An offline tool cuts a map into zones joined by portals and groups the
    texture data each place needs into merged zones. Per map it writes a
    description ("../Streaming/<map>.smp_GC": zones, portals, merged zones,
    the streamed resources' paths) and the merged zones' data
    ("../Streaming/<map>.sdt_GC"). Every frame the manager takes the portal
    nearest the viewer in the viewer's zone, asks the disc for the merged
    zones that portal lists (most urgent first, one read in flight at a
    time), evicts merged zones no longer needed when the streaming heap runs
    short, defragments the heap when its free space is scattered, and keeps
    every streamed texture pointing at a loaded copy of its data through a
    Linker.

    A merged zone's data starts with a header, big-endian on the disc:
    a count, then {resource index, byte offset of that resource's data}
    per entry. It is converted to host order and checked once, when the read
    is taken in; entries that name no resource of the table, or point outside
    the merged zone, are neutralised (resource INDEX_NONE) and skipped.

    Rules:
    - Everything runs on the main thread except the disc completion
      callback, which only writes the reader's atomics.
    - The description is untrusted: indices and extents are checked when it
      is loaded, bad entries are dropped with a warning.
    - A read in flight is cancelled (or waited for) before its memory is
      released, and reads carry the reader's generation, so a late
      completion is never taken for another map's read.
=============================================================================*/
#pragma once

#include <atomic>

#include "CoreTypes.h"
#include "Containers.h"
#include "CoreMath.h"
#include "StreamHeap.h"

// Disc reads in flight, all users together.
extern std::atomic<INT> GNumberOfDVDReadAsync;

namespace Streaming
{

// Where streaming's warnings go: GWarn once it exists, the log before.
FOutputDevice& Warn();

/*-----------------------------------------------------------------------------
    Areas and pointers.
-----------------------------------------------------------------------------*/

// Where a merged zone's data lies in the streaming heap, or null.
struct FPhysicalPointer
{
    void* m_pPhysicalAddress = nullptr;
};

// Reaches the data through the merged zone's FPhysicalPointer, so a move of
// the data is seen by every area that refers to it.
struct FPointer
{
    FPhysicalPointer* m_pIndirectPointer = nullptr;

    BYTE* Get() const { return m_pIndirectPointer ? (BYTE*)m_pIndirectPointer->m_pPhysicalAddress : nullptr; }
};

// A priority at or above this marks an entry as consumed: never picked.
constexpr DWORD STREAM_PRIORITY_CONSUMED = 0x7FFFFFFF;
// The time of an area that is required now.
constexpr FLOAT STREAM_TIME_REQUIRED = -1.0f;

// One merged zone to load or loaded. Its offset in the data file is its identity.
struct FStreamArea
{
    DWORD    m_iOffset = 0;
    DWORD    m_iLen = 0;
    DWORD    m_iPriority = STREAM_PRIORITY_CONSUMED;   // 0 is the most urgent
    FLOAT    m_fTime = STREAM_TIME_REQUIRED;           // seconds since last required
    FPointer m_oPointer;
};

/*-----------------------------------------------------------------------------
    The description of one map.
-----------------------------------------------------------------------------*/

struct FStreamMergedZone
{
    DWORD            m_iOffset = 0;    // in the data file
    DWORD            m_iLen = 0;       // 0 marks a merged zone the description got wrong
    FPhysicalPointer m_oPhysicalPointer;
};

struct FStreamPortal
{
    FVector      m_oCenter = FVector(0, 0, 0);
    TArray<BYTE> m_aiMergedZoneByPriority;     // most urgent first
};

struct FStreamZone
{
    TArray<INT> m_aiPortal;
    INT         m_iMergedZoneIndex = INDEX_NONE;   // the zone's own data
};

FArchive& operator<<(FArchive& Ar, FStreamMergedZone& Zone);
FArchive& operator<<(FArchive& Ar, FStreamPortal& Portal);
FArchive& operator<<(FArchive& Ar, FStreamZone& Zone);

class FStreamLevel
{
public:
    TArray<FStreamPortal>     m_aoPortal;
    TArray<FStreamMergedZone> m_aoMergedZone;
    TArray<FStreamZone>       m_aoZone;
    TArray<FString>           m_aResourceTable;    // full path names, sorted byte-wise
    INT                       m_iNbMaxDuplications = 0;
    INT                       m_iMaxInVisibilitySize = 0;

    void Clear();
    // Reads the description; 0 when the archive ran short or failed.
    UBOOL Serialize(FArchive& Ar);
    // Drops what the description got wrong: indices outside their tables,
    // portals listing more merged zones than one place may require, merged
    // zones the disc cannot read (DataFileLength: the data file's length) or
    // the heap cannot hold (longer than MaxLen), and a duplication count no
    // row could need. Returns the number of entries dropped or corrected.
    INT Validate(DWORD DataFileLength, DWORD MaxLen);
    // Holds the largest place's size to what its portals' readable merged
    // zones can require (and the heap, with Slack, can be): a size beyond
    // it is named and replaced. 0 when it was replaced.
    UBOOL CheckPlaceSize(DWORD DataFileLength, INT Slack);
};

/*-----------------------------------------------------------------------------
    Run-time binding of resources.
-----------------------------------------------------------------------------*/

class ResourceTable
{
public:
    TArray<UObject*> m_aObject;      // one per resource path; null until registered
    TArray<void*>    m_aLocation;    // per resource, a row of the loaded copies in link order
    INT              m_iNbMaxDuplications = 0;     // the row length

    void   SetSize(INT NbResources, INT RowLength);
    void** GetLocation(INT Index) { return m_aLocation.GetData() + (size_t)Index * m_iNbMaxDuplications; }
    INT    Num() const { return m_aObject.Num(); }
};

// Converts a merged zone's header, just read, from the disc's big-endian
// order to host order, in place, and neutralises the entries that name no
// resource below NbResources or whose data does not lie inside the Len bytes
// after the header. Returns the number of faults (a count that does not fit
// counts as one), the first described in Why; a merged zone with any is
// damaged.
INT PrepareMergedZoneHeader(BYTE* Data, DWORD Len, INT NbResources, FString* Why = nullptr);
// Names, once per resource (Told), each entry of a prepared merged zone
// whose resource no texture registered. Returns the zone's entry count.
INT NameUnregisteredEntries(const BYTE* Data, INT MergedZone, ResourceTable& Table, const TArray<FString>& Paths,
                            TArray<BYTE>& Told);

// What the engine's textures implement. The non-virtual operations walk a
// merged zone's (prepared) header and keep the location rows in step.
class Linker
{
public:
    virtual INT iGetNbRefs(UObject* Object) = 0;
    // The object's new number of linked copies.
    virtual INT LinkObject(UObject* Object, void* Data) = 0;
    // The number left.
    virtual INT UnlinkObject(UObject* Object, void* Data) = 0;
    // The current number.
    virtual INT RelinkObject(UObject* Object, void* Data) = 0;

    void Link(BYTE* Data, ResourceTable& Table);
    void Unlink(BYTE* Data, ResourceTable& Table);
    void Relink(BYTE* Old, BYTE* New, ResourceTable& Table);

protected:
    ~Linker() = default;    // never deleted through this interface
};

/*-----------------------------------------------------------------------------
    The data file's reader.
-----------------------------------------------------------------------------*/

enum EReadingState
{
    EReading_Idle      = 0,
    EReading_InFlight  = 1,
    EReading_Completed = 2,     // the callback ran; the next Tick takes it in
};

class FStreamFile
{
public:
    TArray<FStreamArea> m_aNewRequests;         // waiting
    TArray<FStreamArea> m_aProcessedRequests;   // read since the last transfer
    FStreamArea         m_Current;              // being read
    TArray<DWORD>       m_aiLoadingTime;        // cycles, one per processed read
    TArray<FStreamArea> m_aFailedRequests;      // read or refused for good: their memory must go

    static std::atomic<INT>   ms_eReading;
    static std::atomic<DWORD> ms_iLastLoadingTime;
    static std::atomic<INT>   ms_iReadResult;   // the callback's result for m_Current

    FStreamFile();
    virtual ~FStreamFile() {}
    virtual void Tick();
    virtual void CountMemExternal(FCountMem& Mem);
    virtual void vInitiateRead() = 0;

    void vAddNewRequests(const FStreamArea* Areas, INT Count);
    void vCancelRequests();
    void vBeginProcessedRequestsTransfer(const TArray<FStreamArea>*& Areas, const TArray<DWORD>*& Times);
    void vEndProcessedRequestsTransfer();
    INT  bIsRequestCurrentlyManaged(DWORD Offset);

protected:
    void TakeCompletedRead();
    void StartNextRead();
};

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

enum EHeapState
{
    EHeapState_NORMAL        = 0,
    EHeapState_WAITFORDEFRAG = 1,
    EHeapState_DEFRAG        = 2,
};

class FStreamManager
{
public:
    // One place requires at most this many merged zones.
    enum { MAX_REQUIRED_AREAS = 64 };

    static FStreamManager* ms_pInstance;
    static void S_vCreate(Linker* InLinker);
    static void S_vDestroy();

    TArray<FStreamArea> m_aLoadedAreas;
    EHeapState          m_eHeapState = EHeapState_NORMAL;
    FStreamFile*        m_MapStreamBigFile = nullptr;
    FStreamLevel        m_oStreamLevel;
    ResourceTable       m_ResourceTable;
    FHeap               m_oHeap;
    Linker*             m_pLinker = nullptr;
    BYTE                m_bIsActive = 0;
    BYTE                m_bTraceMode = 0;
    INT                 m_iTest = 0;
    INT                 m_iHeapSize = 0;
    INT                 m_iLastLoadingTime = 0;

    explicit FStreamManager(Linker* InLinker);
    ~FStreamManager();
    FStreamManager(const FStreamManager&) = delete;
    FStreamManager& operator=(const FStreamManager&) = delete;

    void LoadMap(const char* MapName);
    void UnloadMap();
    void Tick(FLOAT DeltaT, const FVector& Position, INT CurrentZoneNum);

    INT FindResourceStreamed(const char* Path);
    INT RegisterResourceStreamed(const char* Path, UObject* Object);
    INT UnregisterResourceStreamed(UObject* Object);

    // The steps of Tick.
    void  vTransferProcessedAreasFromFile();
    INT   iListRequiredAreas(const FVector& Position, INT CurrentZoneNum, FStreamArea* Required);
    INT   iFilterRequiredAreas(FLOAT DeltaT, const FStreamArea* Required, INT NbRequired, FStreamArea* New);
    void  vAddNewRequests(FStreamArea* New, INT NbNew, INT CurrentZoneNum);
    void* pAllocate(DWORD Size, DWORD Priority, INT CurrentZoneNum);
    void  vDefragMemory();

private:
    UBOOL m_bMapLoaded = 0;     // a description, heap and reader to release
    TArray<BYTE> m_aToldUnregistered;   // per resource: its missing texture was named

    UBOOL ReadDescription(const char* Filename);
    void  StartStreaming(const char* DataFilename);
    void  ReleaseFailedReads();
    void  EvictLoadedArea(INT Index);
    INT   ChooseAreaToEvict(INT ProtectedMergedZone) const;
    void  FreeAreaMemory(FStreamArea& Area);
    INT   FindMergedZoneAt(const void* Address) const;
    UBOOL IsLoaded(const FPhysicalPointer* Pointer) const;
    INT   MergedZoneOf(const FStreamArea& Area) const;
    UBOOL TakeInArea(FStreamArea& Area);
};

} // namespace Streaming
