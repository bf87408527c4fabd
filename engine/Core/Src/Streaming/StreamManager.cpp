/*=============================================================================
    StreamManager.cpp: the stream manager: maps, the per-frame step,
    allocation with eviction, defragmentation and resource registration.
=============================================================================*/
#include "CorePrivate.h"
#include "StreamFileGC.h"

#include <cstring>

namespace Streaming
{

// Without GWarn the message goes to GLog, which must exist.
FOutputDevice& Warn()
{
    return GWarn ? *(FOutputDevice*)GWarn : *GLog;
}

// Room beyond what one place requires, so the next place's first merged
// zones fit before anything must go.
static const INT HeapSlack = 51200;
// Best fit leaves a block header and rounding around a request: free space
// of the request plus this much is enough.
static const DWORD EvictionMargin = 64;
// A location table this large (128 MiB of pointers) is no map's: the
// description lies.
static const QWORD MaxLocationEntries = (QWORD)1 << 24;

FStreamManager* FStreamManager::ms_pInstance = nullptr;

/*-----------------------------------------------------------------------------
    Life.
-----------------------------------------------------------------------------*/

void FStreamManager::S_vCreate(Linker* InLinker)
{
    // The old manager unloads its map before the new one is made. Its destructor may call the
    // linker, so the linker must outlive the manager, which does not own it.
    delete ms_pInstance;
    ms_pInstance = new FStreamManager(InLinker);
}

void FStreamManager::S_vDestroy()
{
    delete ms_pInstance;
    ms_pInstance = nullptr;
}

// The values set first stand when there is no configuration. The heap size is given in KiB, 4096
// making 4194304 bytes, and is a starting value: StartStreaming sets it anew from the map's needs.
FStreamManager::FStreamManager(Linker* InLinker)
:   m_pLinker(InLinker)
{
    INT TraceMode = 0;
    INT HeapSizeKiB = 4096;
    if (GConfig)
    {
        GConfig->GetInt("Core.System", "StreamingTraceMode", TraceMode, "System");
        GConfig->GetInt("Core.System", "StreamingHeapSize", HeapSizeKiB, "System");
    }
    m_bTraceMode = TraceMode != 0;
    m_iHeapSize = HeapSizeKiB * 1024;
}

FStreamManager::~FStreamManager()
{
    UnloadMap();
}

/*-----------------------------------------------------------------------------
    Maps.
-----------------------------------------------------------------------------*/

// A map name becomes part of two file names: it names a file, never a way
// to another directory.
static UBOOL IsPlainMapName(const char* MapName)
{
    // Null and empty names fail too. The colon shuts out drive prefixes, and two dots in a row are
    // refused anywhere, so even "a..b" is turned down.
    return MapName && *MapName && !std::strpbrk(MapName, "/\\:") && !std::strstr(MapName, "..");
}

// Whatever the outcome, the previous map is gone afterwards. On failure the resource table is left
// with no rows and streaming is off.
void FStreamManager::LoadMap(const char* MapName)
{
    m_iTest = 0;
    if (!IsPlainMapName(MapName))
    {
        Warn().Logf("Streaming: map name %s cannot name a file", MapName ? MapName : "(null)");
        UnloadMap();
        m_ResourceTable.SetSize(0, 0);
        return;
    }
    // The suffix follows the extension: map "lv1" reads ../Streaming/lv1.smp_GC.
    const FString Description = FString::Printf("../Streaming/%s.smp", MapName) + "_GC";
    const FString Data = FString::Printf("../Streaming/%s.sdt", MapName) + "_GC";
    UnloadMap();
    if (!ReadDescription(*Description))
    {
        m_ResourceTable.SetSize(0, 0);
        return;
    }
    StartStreaming(*Data);
}

// Reads the description; 0 leaves streaming off for the map.
UBOOL FStreamManager::ReadDescription(const char* Filename)
{
    FArchive* Reader = GFileManager->CreateFileReader(Filename, 0, GNull);
    // A map without a description is an ordinary case: no warning, and m_bMapLoaded stays 0.
    if (!Reader)
        return 0;
    // Set before parsing, so that UnloadMap does its full cleanup even after a description that
    // failed to read.
    m_bMapLoaded = 1;
    m_bIsActive = 1;
    m_eHeapState = EHeapState_NORMAL;
    const UBOOL bRead = m_oStreamLevel.Serialize(*Reader);
    delete Reader;
    if (bRead)
        return 1;
    Warn().Logf("Streaming: %s is not a streaming description", Filename);
    m_oStreamLevel.Clear();
    m_bIsActive = 0;
    return 0;
}

// Opens the data, checks the description against it, makes the heap and
// the resource table.
void FStreamManager::StartStreaming(const char* DataFilename)
{
    // Owned by the manager until UnloadMap deletes it, even when the file did not open.
    FStreamFileGC* const Reader = new FStreamFileGC(DataFilename, 0, 0);
    m_MapStreamBigFile = Reader;
    m_iLastLoadingTime = 0;
    if (!Reader->IsOpen())
    {
        // Nothing could ever be read: the map streams nothing and its
        // textures keep their data the usual way.
        m_bIsActive = 0;
        m_ResourceTable.SetSize(0, 0);
        return;
    }
    m_oStreamLevel.CheckPlaceSize(Reader->FileLength(), HeapSlack);
    // Has to precede Validate and bCreate, which both take this size. A largest place of 4000000
    // bytes gives a heap of 4051200.
    m_iHeapSize = m_oStreamLevel.m_iMaxInVisibilitySize + HeapSlack;
    m_oStreamLevel.Validate(Reader->FileLength(), (DWORD)m_iHeapSize);
    // Initial and maximum size are equal, so the heap stays in one part. Compaction relies on that
    // to gather all free space into a single hole.
    if (!m_oHeap.bCreate((DWORD)m_iHeapSize, (DWORD)m_iHeapSize, EHeapType_Normal, 32))
    {
        Warn().Logf("Streaming: no heap of %i bytes: streaming off", m_iHeapSize);
        m_bIsActive = 0;        // the description stays loaded
    }
    const INT NbResources = m_oStreamLevel.m_aResourceTable.Num();
    const INT RowLength = m_oStreamLevel.m_iNbMaxDuplications + 4;
    // The product is taken in 64 bits, so large counts in a damaged description cannot wrap below
    // the limit. 100000 resources with rows of 20 make 2000000 entries and pass; the limit is
    // 16777216.
    if ((QWORD)NbResources * RowLength > MaxLocationEntries)
    {
        Warn().Logf("Streaming: %i resources of %i copies each is no map's", NbResources, RowLength);
        m_bIsActive = 0;
        m_ResourceTable.SetSize(0, 0);
        return;
    }
    m_ResourceTable.SetSize(NbResources, RowLength);
    // One flag per resource, cleared for each map, in step with the rows of the resource table.
    m_aToldUnregistered.Empty(NbResources);
    m_aToldUnregistered.AddZeroed(NbResources);
}

// May be called with no map loaded; it then just resets the list and the state.
void FStreamManager::UnloadMap()
{
    if (m_bMapLoaded)
    {
        // The reader goes first: it cancels or waits for the read in flight,
        // which writes into the heap.
        delete m_MapStreamBigFile;
        m_MapStreamBigFile = nullptr;
        // Textures that outlive the map must not keep pointers into the heap.
        if (m_pLinker)
            for (const FStreamArea& Area : m_aLoadedAreas)
                if (BYTE* const Data = Area.m_oPointer.Get())
                    m_pLinker->Unlink(Data, m_ResourceTable);
        // The heap goes after the unlinking, which still reads the areas' data in it.
        m_oHeap.bDestroy();
        // The loaded areas point at address cells inside this level, so it must outlast the loop
        // above.
        m_oStreamLevel.Clear();
        m_ResourceTable.SetSize(0, 0);
        m_aToldUnregistered.Empty();
        m_bMapLoaded = 0;
    }
    m_aLoadedAreas.Empty();
    m_eHeapState = EHeapState_NORMAL;
    m_bIsActive = 0;
}

/*-----------------------------------------------------------------------------
    The per-frame step.
-----------------------------------------------------------------------------*/

void FStreamManager::Tick(FLOAT DeltaT, const FVector& Position, INT CurrentZoneNum)
{
    if (!m_bIsActive)
        return;
    // Finished reads are taken in first, so the filtering below counts them as loaded instead of
    // asking for them again.
    vTransferProcessedAreasFromFile();
    // While the heap waits for compaction no new requests are made, which lets the reader run dry.
    if (m_eHeapState == EHeapState_NORMAL)
    {
        FStreamArea Required[MAX_REQUIRED_AREAS];
        FStreamArea New[MAX_REQUIRED_AREAS];
        const INT NbRequired = iListRequiredAreas(Position, CurrentZoneNum, Required);
        const INT NbNew = iFilterRequiredAreas(DeltaT, Required, NbRequired, New);
        vAddNewRequests(New, NbNew, CurrentZoneNum);
    }
    // Blocks may not move while a read is writing into one. The state can have changed a few lines
    // above, so an idle reader lets the heap be compacted in the same frame; requests resume on
    // the next.
    if (m_eHeapState == EHeapState_WAITFORDEFRAG && FStreamFile::ms_eReading == EReading_Idle)
        m_eHeapState = EHeapState_DEFRAG;
    if (m_eHeapState == EHeapState_DEFRAG)
    {
        vDefragMemory();
        m_eHeapState = EHeapState_NORMAL;
    }
    // Runs in every heap state: a read in flight has to finish before the wait for compaction can
    // end.
    m_MapStreamBigFile->Tick();
}

void FStreamManager::vTransferProcessedAreasFromFile()
{
    ReleaseFailedReads();
    const TArray<FStreamArea>* Areas = nullptr;
    const TArray<DWORD>* Times = nullptr;
    m_MapStreamBigFile->vBeginProcessedRequestsTransfer(Areas, Times);
    TArray<FStreamArea> Taken;
    // Copied out between begin and end, so that the checking and linking below happen after the
    // reader has its lists back.
    for (const FStreamArea& Area : *Areas)
        Taken.AddItem(Area);
    // Without finished reads the last figure stays, and there is no division by zero. The result
    // is the mean in milliseconds: reads of 3000000 and 5000000 cycles at one nanosecond per cycle
    // give 4.
    if (Times->Num() > 0)
    {
        DOUBLE Cycles = 0.0;
        for (const DWORD Time : *Times)
            Cycles += Time;
        m_iLastLoadingTime = (INT)(1000.0 * Cycles * GSecondsPerCycle / Times->Num());
    }
    m_MapStreamBigFile->vEndProcessedRequestsTransfer();
    for (FStreamArea& Area : Taken)
        if (TakeInArea(Area))
            m_aLoadedAreas.AddItem(Area);
}

// An area carries no index, so its merged zone is recognised by the address of the cell it points
// at.
INT FStreamManager::MergedZoneOf(const FStreamArea& Area) const
{
    for (INT i = 0; i < m_oStreamLevel.m_aoMergedZone.Num(); i++)
        if (&m_oStreamLevel.m_aoMergedZone(i).m_oPhysicalPointer == Area.m_oPointer.m_pIndirectPointer)
            return i;
    return INDEX_NONE;
}

// A merged zone just read: its header made ours and checked against the
// description, then its copies linked. One that does not match is damaged:
// named, its memory freed, and never asked for again in this map.
UBOOL FStreamManager::TakeInArea(FStreamArea& Area)
{
    BYTE* const Data = Area.m_oPointer.Get();
    if (!Data)
        return 1;
    const INT MergedZone = MergedZoneOf(Area);
    FString Why;
    // A non-zero result means refusal here, with the reason in Why.
    if (PrepareMergedZoneHeader(Data, Area.m_iLen, m_ResourceTable.Num(), &Why))
    {
        Warn().Logf("Streaming: merged zone %i (%u bytes at %u) does not match its description (%s): refused as damaged",
                    MergedZone, Area.m_iLen, Area.m_iOffset, *Why);
        FreeAreaMemory(Area);
        // Length 0 is the mark iListRequiredAreas skips. It is set in the level; the area keeps
        // its own copy of the length.
        if (MergedZone != INDEX_NONE)
            m_oStreamLevel.m_aoMergedZone(MergedZone).m_iLen = 0;
        return 0;
    }
    // An empty merged zone is allowed, but one a place asks for holding
    // nothing is what zeroed data looks like: said, so it is not silent.
    if (!NameUnregisteredEntries(Data, MergedZone, m_ResourceTable, m_oStreamLevel.m_aResourceTable, m_aToldUnregistered))
        Warn().Logf("Streaming: merged zone %i (%u bytes at %u) holds no copy", MergedZone, Area.m_iLen, Area.m_iOffset);
    // Linking comes last, because it needs the header that PrepareMergedZoneHeader has put in
    // order.
    if (m_pLinker)
        m_pLinker->Link(Data, m_ResourceTable);
    return 1;
}

// Reads that failed leave their memory behind; the areas are asked for
// again when still required.
void FStreamManager::ReleaseFailedReads()
{
    // This is the reader's own list, emptied here so that the same memory is not released again
    // next frame.
    TArray<FStreamArea>& Failed = m_MapStreamBigFile->m_aFailedRequests;
    for (FStreamArea& Area : Failed)
        FreeAreaMemory(Area);
    Failed.Empty();
}

// The address lives in the merged zone's cell, which all copies of an area share. Clearing it
// makes a second call, through any copy, stop at the test above.
void FStreamManager::FreeAreaMemory(FStreamArea& Area)
{
    if (!Area.m_oPointer.m_pIndirectPointer || !Area.m_oPointer.m_pIndirectPointer->m_pPhysicalAddress)
        return;
    m_oHeap.bFree(Area.m_oPointer.m_pIndirectPointer->m_pPhysicalAddress);
    Area.m_oPointer.m_pIndirectPointer->m_pPhysicalAddress = nullptr;
}

// Goes from the viewer's zone to its nearest portal, and lists that portal's merged zones in
// priority order. A zone number out of range or a zone without portals yields no areas.
INT FStreamManager::iListRequiredAreas(const FVector& Position, INT CurrentZoneNum, FStreamArea* Required)
{
    if (CurrentZoneNum < 0 || CurrentZoneNum >= m_oStreamLevel.m_aoZone.Num())
        return 0;
    const FStreamZone& Zone = m_oStreamLevel.m_aoZone(CurrentZoneNum);
    const FStreamPortal* Nearest = nullptr;
    FLOAT NearestDistance = 1.0e16f;
    for (const INT PortalIndex : Zone.m_aiPortal)
    {
        const FStreamPortal& Portal = m_oStreamLevel.m_aoPortal(PortalIndex);
        const FLOAT Distance = FDist(Portal.m_oCenter, Position);
        if (Distance < NearestDistance)
        {
            NearestDistance = Distance;
            Nearest = &Portal;
        }
    }
    if (!Nearest)
        return 0;
    INT Count = 0;
    for (INT i = 0; i < Nearest->m_aiMergedZoneByPriority.Num() && Count < MAX_REQUIRED_AREAS; i++)
    {
        FStreamMergedZone& MergedZone = m_oStreamLevel.m_aoMergedZone(Nearest->m_aiMergedZoneByPriority(i));
        if (MergedZone.m_iLen == 0)
            continue;           // found damaged
        FStreamArea& Area = Required[Count++];
        Area.m_iOffset = MergedZone.m_iOffset;
        Area.m_iLen = MergedZone.m_iLen;
        // The place in the portal's list is the priority, 0 being most urgent. A damaged entry
        // leaves a gap: if entry 1 is skipped, the areas carry 0 and 2.
        Area.m_iPriority = (DWORD)i;
        Area.m_fTime = STREAM_TIME_REQUIRED;
        // Points into the merged zone array, so that array must not be resized while areas or
        // requests are alive.
        Area.m_oPointer.m_pIndirectPointer = &MergedZone.m_oPhysicalPointer;
    }
    return Count;
}

INT FStreamManager::iFilterRequiredAreas(FLOAT DeltaT, const FStreamArea* Required, INT NbRequired, FStreamArea* New)
{
    // Ages every area before the loop below marks the required ones again. An area that drops out
    // reads 0 in the first frame without it, then grows by DeltaT, which is what ChooseAreaToEvict
    // ranks by.
    for (FStreamArea& Loaded : m_aLoadedAreas)
        Loaded.m_fTime = Loaded.m_fTime == STREAM_TIME_REQUIRED ? 0.0f : Loaded.m_fTime + DeltaT;
    INT NbNew = 0;
    for (INT i = 0; i < NbRequired; i++)
    {
        const FStreamArea& Area = Required[i];
        // The file offset identifies an area, here and in the search below. One the reader already
        // holds must not be requested twice.
        if (m_MapStreamBigFile->bIsRequestCurrentlyManaged(Area.m_iOffset))
            continue;
        INT Loaded = m_aLoadedAreas.Num() - 1;
        while (Loaded >= 0 && m_aLoadedAreas(Loaded).m_iOffset != Area.m_iOffset)
            Loaded--;
        if (Loaded >= 0)
        {
            // Refreshes the priority too, since the nearest portal may have changed and eviction
            // compares it.
            m_aLoadedAreas(Loaded).m_fTime = STREAM_TIME_REQUIRED;
            m_aLoadedAreas(Loaded).m_iPriority = Area.m_iPriority;
        }
        else if (NbNew < MAX_REQUIRED_AREAS)
        {
            New[NbNew++] = Area;
        }
    }
    return NbNew;
}

// Starts at most one read per frame, the most urgent. The rest are not queued: the list is built
// anew each frame, so they return while still required.
void FStreamManager::vAddNewRequests(FStreamArea* New, INT NbNew, INT CurrentZoneNum)
{
    INT Best = INDEX_NONE;
    for (INT i = 0; i < NbNew; i++)
        if (New[i].m_iPriority < STREAM_PRIORITY_CONSUMED && (Best == INDEX_NONE || New[i].m_iPriority < New[Best].m_iPriority))
            Best = i;
    FStreamArea Kept;
    UBOOL bKept = 0;
    if (Best != INDEX_NONE)
    {
        void* const Address = pAllocate(New[Best].m_iLen, New[Best].m_iPriority, CurrentZoneNum);
        if (Address)
        {
            // Stored in the shared cell before the copy is queued, so the reader finds its
            // destination through the same pointer.
            New[Best].m_oPointer.m_pIndirectPointer->m_pPhysicalAddress = Address;
            Kept = New[Best];
            bKept = 1;
            New[Best].m_iPriority = STREAM_PRIORITY_CONSUMED;
        }
    }
    // pAllocate may just have changed this state. It returned null in that case, so no kept
    // request is lost on the path below.
    if (m_eHeapState == EHeapState_NORMAL)
    {
        if (bKept)
            m_MapStreamBigFile->vAddNewRequests(&Kept, 1);
        return;
    }
    // Fragmented: what waits gives its memory back so the heap can be compacted.
    for (FStreamArea& Waiting : m_MapStreamBigFile->m_aNewRequests)
        FreeAreaMemory(Waiting);
    // Comes after the loop, which needs the list to find the memory of each waiting request.
    m_MapStreamBigFile->vCancelRequests();
}

/*-----------------------------------------------------------------------------
    Allocation with eviction.
-----------------------------------------------------------------------------*/

void* FStreamManager::pAllocate(DWORD Size, DWORD Priority, INT CurrentZoneNum)
{
    // Evicts one area at a time until the request fits. The loop ends because each round either
    // returns or shortens m_aLoadedAreas.
    if (m_eHeapState != EHeapState_NORMAL)
        return nullptr;
    if (void* const Address = m_oHeap.pAlloc(Size))
        return Address;
    // With a 32-byte header and 32-byte alignment, the header and at most 31 bytes of rounding
    // come to 63, which the margin covers.
    const DWORD Need = Size + EvictionMargin;
    const INT Protected = (CurrentZoneNum >= 0 && CurrentZoneNum < m_oStreamLevel.m_aoZone.Num())
        ? m_oStreamLevel.m_aoZone(CurrentZoneNum).m_iMergedZoneIndex : INDEX_NONE;
    for (;;)
    {
        DWORD NbFree, TotalFree, LargestFree;
        m_oHeap.vGetFreeSpaceInfos(NbFree, TotalFree, LargestFree);
        // Asked before each eviction, so no area is dropped when compaction alone would do. If
        // Need is 1000 and the holes are 600 and 700, neither fits but their 1300 bytes do.
        if (LargestFree < Need && TotalFree >= Need)
        {
            m_eHeapState = EHeapState_WAITFORDEFRAG;    // enough room, in pieces
            return nullptr;
        }
        const INT Victim = ChooseAreaToEvict(Protected);
        // The state stays normal, so the request can simply be tried again next frame.
        if (Victim == INDEX_NONE)
            return nullptr;
        EvictLoadedArea(Victim);
        if (void* const Address = m_oHeap.pAlloc(Size))
            return Address;
    }
}

// Unrequired areas go first, longest unrequired first; then required ones,
// least urgent first; the viewer's own merged zone never while required.
INT FStreamManager::ChooseAreaToEvict(INT ProtectedMergedZone) const
{
    const UBOOL bProtect = ProtectedMergedZone >= 0 && ProtectedMergedZone < m_oStreamLevel.m_aoMergedZone.Num();
    const DWORD ProtectedOffset = bProtect ? m_oStreamLevel.m_aoMergedZone(ProtectedMergedZone).m_iOffset : 0;
    INT Best = INDEX_NONE;
    // The protected area scores the same -1 and the comparison below is strict, so it cannot be
    // chosen. An area unrequired for 2.5 seconds scores 1002.5 and goes before a required one of
    // priority 7. Once the viewer's own zone is no longer required, it ranks by age like others.
    FLOAT BestScore = -1.0f;
    for (INT i = 0; i < m_aLoadedAreas.Num(); i++)
    {
        const FStreamArea& Area = m_aLoadedAreas(i);
        FLOAT Score;
        if (Area.m_fTime != STREAM_TIME_REQUIRED)
            Score = 1000.0f + Area.m_fTime;
        else if (bProtect && Area.m_iOffset == ProtectedOffset)
            Score = -1.0f;
        else
            Score = (FLOAT)Area.m_iPriority;
        if (Score > BestScore)
        {
            BestScore = Score;
            Best = i;
        }
    }
    return Best;
}

void FStreamManager::EvictLoadedArea(INT Index)
{
    FStreamArea& Area = m_aLoadedAreas(Index);
    if (BYTE* const Data = Area.m_oPointer.Get())
    {
        // Unlinking reads the area's data, so it must come before the memory is freed.
        if (m_pLinker)
            m_pLinker->Unlink(Data, m_ResourceTable);
        FreeAreaMemory(Area);
    }
    // Area refers to this element, so removing it is the last step.
    m_aLoadedAreas.Remove(Index);
}

/*-----------------------------------------------------------------------------
    Defragmentation.
-----------------------------------------------------------------------------*/

// The merged zone whose data starts at Address, latest first; INDEX_NONE if none.
INT FStreamManager::FindMergedZoneAt(const void* Address) const
{
    // Address must not be null, since merged zones without memory hold null and would match.
    for (INT i = m_oStreamLevel.m_aoMergedZone.Num() - 1; i >= 0; i--)
        if (m_oStreamLevel.m_aoMergedZone(i).m_oPhysicalPointer.m_pPhysicalAddress == Address)
            return i;
    return INDEX_NONE;
}

// Only areas taken in have a prepared header that can be walked.
UBOOL FStreamManager::IsLoaded(const FPhysicalPointer* Pointer) const
{
    for (const FStreamArea& Area : m_aLoadedAreas)
        if (Area.m_oPointer.m_pIndirectPointer == Pointer)
            return 1;
    return 0;
}

// Slides the blocks down one by one until the free space forms a single hole at the end. Must run
// with no read in flight, which Tick ensures.
void FStreamManager::vDefragMemory()
{
    void* Block = m_oHeap.pDefragBegin();
    while (Block)
    {
        // Looked up before the move, while the merged zone's cell still holds this block's
        // address.
        const INT MergedZone = FindMergedZoneAt(Block);
        void* Moved = nullptr;
        // Moves the current block and returns the one after it; both addresses are needed below.
        void* const Next = m_oHeap.pDefragAndNext(true, &Moved);
        if (MergedZone != INDEX_NONE)
        {
            FPhysicalPointer& Pointer = m_oStreamLevel.m_aoMergedZone(MergedZone).m_oPhysicalPointer;
            Pointer.m_pPhysicalAddress = Moved;
            // A block whose read has not been taken in gets its new address but no relinking.
            // Block serves as the old address here: its bytes may already be overwritten.
            if (m_pLinker && IsLoaded(&Pointer))
                m_pLinker->Relink((BYTE*)Block, (BYTE*)Moved, m_ResourceTable);
        }
        Block = Next;
    }
    // Counts the compactions since LoadMap set it to 0.
    m_iTest++;
}

/*-----------------------------------------------------------------------------
    Resources.
-----------------------------------------------------------------------------*/

INT FStreamManager::FindResourceStreamed(const char* Path)
{
    // Binary search, so the table must be in strcmp order or existing paths are missed. An empty
    // table starts with High at -1 and falls through to INDEX_NONE.
    if (!m_bIsActive || !Path)
        return INDEX_NONE;
    const TArray<FString>& Table = m_oStreamLevel.m_aResourceTable;
    INT Low = 0;
    INT High = Table.Num() - 1;
    while (Low <= High)
    {
        // With five entries the first probe is 2; a smaller path then probes 0 and, if larger than
        // that, 1.
        const INT Middle = Low + (High - Low) / 2;
        const INT Order = std::strcmp(Path, *Table(Middle));     // byte-wise, as the tool sorted them
        if (Order == 0)
            return Middle;
        if (Order < 0)
            High = Middle - 1;
        else
            Low = Middle + 1;
    }
    return INDEX_NONE;
}

// Returns 0 for a path that is not streamed. Registering a path again replaces its object; the row
// of locations is left as it is.
INT FStreamManager::RegisterResourceStreamed(const char* Path, UObject* Object)
{
    const INT Index = FindResourceStreamed(Path);
    // The row count is checked as well, because the table's size is set apart from the
    // description's list.
    if (Index < 0 || Index >= m_ResourceTable.Num())
        return 0;
    m_ResourceTable.m_aObject(Index) = Object;
    return 1;
}

INT FStreamManager::UnregisterResourceStreamed(UObject* Object)
{
    if (!m_bIsActive || !Object)
        return 0;
    const INT Index = m_ResourceTable.m_aObject.FindItemIndex(Object);
    if (Index == INDEX_NONE)
        return 0;
    m_ResourceTable.m_aObject(Index) = nullptr;
    // The locations are cleared along with the object, over the table's own row length.
    void** const Row = m_ResourceTable.GetLocation(Index);
    for (INT i = 0; i < m_ResourceTable.m_iNbMaxDuplications; i++)
        Row[i] = nullptr;
    return 1;
}

} // namespace Streaming
