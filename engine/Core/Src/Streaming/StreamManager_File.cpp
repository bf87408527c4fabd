/*=============================================================================
    StreamManager_File.cpp: the reader of a map's streaming data file: a
    queue of areas to read, one disc read in flight, and the areas read
    since the manager last took them.
=============================================================================*/
#include "CorePrivate.h"
#include "StreamFileGC.h"

std::atomic<INT> GNumberOfDVDReadAsync{0};

namespace Streaming
{

// The priority the console's streaming reads use: below every other reader.
static const int32_t StreamReadPriority = 3;

std::atomic<INT>   FStreamFile::ms_eReading{EReading_Idle};
std::atomic<DWORD> FStreamFile::ms_iLastLoadingTime{0};
std::atomic<INT>   FStreamFile::ms_iReadResult{0};
std::atomic<DWORD> FStreamFileGC::ms_iGeneration{0};

/*-----------------------------------------------------------------------------
    FStreamFile.
-----------------------------------------------------------------------------*/

FStreamFile::FStreamFile()
{
    ms_eReading = EReading_Idle;
    ms_iLastLoadingTime = 0;
}

void FStreamFile::vAddNewRequests(const FStreamArea* Areas, INT Count)
{
    for (INT i = 0; i < Count; i++)
        m_aNewRequests.AddItem(Areas[i]);
}

void FStreamFile::vCancelRequests()
{
    m_aNewRequests.Empty();
}

void FStreamFile::vBeginProcessedRequestsTransfer(const TArray<FStreamArea>*& Areas, const TArray<DWORD>*& Times)
{
    Areas = &m_aProcessedRequests;
    Times = &m_aiLoadingTime;
}

void FStreamFile::vEndProcessedRequestsTransfer()
{
    m_aProcessedRequests.Empty();
    m_aiLoadingTime.Empty();
}

INT FStreamFile::bIsRequestCurrentlyManaged(DWORD Offset)
{
    for (const FStreamArea& Area : m_aNewRequests)
        if (Area.m_iOffset == Offset)
            return 1;
    if (ms_eReading != EReading_Idle && m_Current.m_iOffset == Offset)
        return 1;
    for (const FStreamArea& Area : m_aProcessedRequests)
        if (Area.m_iOffset == Offset)
            return 1;
    return 0;
}

void FStreamFile::CountMemExternal(FCountMem& Mem)
{
    m_aNewRequests.CountMemExternal(Mem, sizeof(FStreamArea));
    m_aProcessedRequests.CountMemExternal(Mem, sizeof(FStreamArea));
}

void FStreamFile::Tick()
{
    TakeCompletedRead();
    StartNextRead();
}

void FStreamFile::TakeCompletedRead()
{
    if (ms_eReading.load(std::memory_order_acquire) != EReading_Completed)
        return;
    const INT Result = ms_iReadResult;
    if (Result == (INT)m_Current.m_iLen)
    {
        m_aProcessedRequests.AddItem(m_Current);
        m_aiLoadingTime.AddItem(ms_iLastLoadingTime.load());
    }
    else
    {
        // Never link what the disc did not deliver.
        Warn().Logf("Streaming: reading %u bytes at %u failed (%i)", m_Current.m_iLen, m_Current.m_iOffset, Result);
        m_aFailedRequests.AddItem(m_Current);
    }
    m_Current = FStreamArea();
    ms_eReading = EReading_Idle;
}

void FStreamFile::StartNextRead()
{
    if (ms_eReading != EReading_Idle)
        return;
    INT Best = INDEX_NONE;
    for (INT i = 0; i < m_aNewRequests.Num(); i++)
        if (m_aNewRequests(i).m_iPriority < STREAM_PRIORITY_CONSUMED
            && (Best == INDEX_NONE || m_aNewRequests(i).m_iPriority < m_aNewRequests(Best).m_iPriority))
            Best = i;
    if (Best == INDEX_NONE)
        return;
    m_Current = m_aNewRequests(Best);
    m_aNewRequests.Remove(Best);
    ms_iLastLoadingTime = (DWORD)0 - appCycles();   // the callback adds the end time
    vInitiateRead();
}

/*-----------------------------------------------------------------------------
    FStreamFileGC.
-----------------------------------------------------------------------------*/

FStreamFileGC::FStreamFileGC(const char* Filename, INT, INT)
:   m_iGeneration(++ms_iGeneration)
{
    std::memset(&m_fileInfo, 0, sizeof(m_fileInfo));
    m_bIsOpen = DVDOpen(Filename, &m_fileInfo) != 0;
    if (!m_bIsOpen)
        Warn().Logf("Streaming: cannot open %s", Filename);
}

FStreamFileGC::~FStreamFileGC()
{
    if (!m_bIsOpen)
        return;
    // From here on a completion of this reader's read is stale; the cancel
    // returns only once the read can no longer write into the heap.
    ++ms_iGeneration;
    DVDCancel(&m_fileInfo.cb);
    DVDClose(&m_fileInfo);
    ms_eReading = EReading_Idle;
}

void FStreamFileGC::vInitiateRead()
{
    BYTE* const Dest = m_Current.m_oPointer.Get();
    if (!m_bIsOpen || !Dest)
    {
        m_aFailedRequests.AddItem(m_Current);
        m_Current = FStreamArea();
        return;
    }
    ms_eReading = EReading_InFlight;
    m_fileInfo.cb.userData = (void*)(PTRINT)m_iGeneration;
    GNumberOfDVDReadAsync++;                // before the callback can run
    if (DVDReadAsyncPrio(&m_fileInfo, Dest, (int32_t)m_Current.m_iLen, (int32_t)m_Current.m_iOffset,
                         ReadCallback, StreamReadPriority))
        return;
    // The drive refused: the area waits again and is retried at a later tick.
    GNumberOfDVDReadAsync--;
    m_aNewRequests.AddItem(m_Current);
    m_Current = FStreamArea();
    ms_eReading = EReading_Idle;
}

// Runs at interrupt level: touches only the atomics.
void FStreamFileGC::ReadCallback(int32_t Result, DVDFileInfo* FileInfo)
{
    GNumberOfDVDReadAsync--;
    if ((DWORD)(PTRINT)FileInfo->cb.userData != ms_iGeneration.load())
        return;                             // a reader that is gone, or going
    ms_iLastLoadingTime += appCycles();
    ms_iReadResult = Result;
    ms_eReading.store(EReading_Completed, std::memory_order_release);
}

} // namespace Streaming
