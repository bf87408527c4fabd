/*=============================================================================
    SndBankLoader.cpp: the bank loader and unloader, one step per call.
=============================================================================*/
#include "AudioPrivate.h"

// Sizes of the records as the file stores them. Raw tables are sized with these, while the bank's
// native tables use sizeof. The readers below copy events and resources as 32-bit words, so both
// of those sizes must be multiples of 4.
static const uint32_t EVENT_BYTES = _SND_tdstBlockEvent::STORED_SIZE;
static const uint32_t RESOURCE_BYTES = _tdstBlockResourceDisk::STORED_SIZE;
// A stored waveform record is two 32-bit words: the block id, then the size.
static const uint32_t WAVEFORM_BYTES = 8;
// With the name cut at 37 characters, ".sb", the platform character and the terminator bring it to
// 42 bytes, which fits the 45 of OpenBank's buffer.
static const uint32_t BANK_NAME_CUT = 37;
// Lies outside the two valid buffer indexes, 0 and 1. Test for it before flipping an index with 1
// - index, since 1 - (-2) would give 3.
static const int32_t  NO_BUFFER = -2;
// Null is not the "no load" value, so after a memset the handle must be set to this explicitly or
// it would count as a pending load.
static void* const    NO_LOAD = SND_INVALID_FILE;

// Set by Start and cleared where a load ends, in LoadBankDone or in the last abort step. It
// therefore still names the bank while an abort is under way.
static _tdstBankElement* gs_pstBankBeingLoaded = nullptr;

_tdstBankElement* SND_fn_pstGetBankBeingLoaded() { return gs_pstBankBeingLoaded; }

// Tests for null before freeing and clears the pointer, so clean-up paths can run over blocks that
// were not allocated or are already gone.
static void FreeAndNull(void*& Block)
{
    if (Block)
        SND_fn_vFreeSnd(Block);
    Block = nullptr;
}

// A T*& cannot bind to void*&, so the pointer goes through a local copy. The call with Raw picks
// the plain overload above, and the caller's own pointer is then cleared here.
template<class T> static void FreeAndNull(T*& Block)
{
    void* Raw = Block;
    FreeAndNull(Raw);
    Block = nullptr;
}

// Frees the tables and the extra data of a bank, with the header last because the event count is
// read from it. The blocks behind the waveforms' pAddress and whatever the resources loaded are
// not released here, so they must be dealt with before.
void SND_fn_vFreeBankTables(_tdstBankElement* Bank)
{
    if (Bank->pstEvents)
        for (uint32_t I = 0; Bank->pstHeader && I < Bank->pstHeader->ulNbEvents; I++)
            SND_fn_vResetBinEvent(&Bank->pstEvents[I]);
    FreeAndNull(Bank->pstEvents);
    FreeAndNull(Bank->pstResources);
    FreeAndNull(Bank->pstWaveForms);
    FreeAndNull(Bank->pExtraData);
    FreeAndNull(Bank->pstHeader);
}

/*-----------------------------------------------------------------------------
    Loader: life cycle.
-----------------------------------------------------------------------------*/

CASyncBankLoader::CASyncBankLoader()
{
    // The object is wiped as raw bytes, here and in Start, so its members must stay plain data: a
    // member with a constructor or a virtual method would be destroyed by this.
    memset((void*)this, 0, sizeof(*this));
    m_bIdle = 1;
    m_hStream = SND_INVALID_FILE;
    m_hResourceLoad = NO_LOAD;
    m_lReadBuffer = m_lTransferBuffer = NO_BUFFER;
}

CASyncBankLoader::~CASyncBankLoader()
{
    // Cancel just marks the load for aborting, so the loop drives the steps until the abort has
    // ended. This blocks while a transfer or a resource load is still running. A load that had
    // already finished leaves the loop through GetState, which turns the loader idle.
    Cancel();
    while (!m_bIdle && GetState() != STATE_ABORTED)
        Synchro();
    for (uint8_t*& Buffer : m_apBuffer)
        FreeAndNull(Buffer);
}

// Begins a load by resetting the whole loader, which also clears m_bIdle. Call it when no load is
// running: the wipe forgets the stream, the transfer and the temporary tables of the previous one.
// Work on the bank itself starts with the next Synchro.
void CASyncBankLoader::Start(_tdstBankElement* Bank)
{
    // The two transfer buffers are saved across the memset, so buffers still held are reused
    // instead of lost.
    uint8_t* Buffers[2] = { m_apBuffer[0], m_apBuffer[1] };
    memset((void*)this, 0, sizeof(*this));
    m_hStream = SND_INVALID_FILE;
    m_hResourceLoad = NO_LOAD;
    m_lReadBuffer = m_lTransferBuffer = NO_BUFFER;
    // Nothing is pending yet. With zeros here, TestRead would poll a stream that has no request.
    m_bReadComplete = m_bTransferComplete = 1;
    m_pBank = Bank;
    gs_pstBankBeingLoaded = Bank;
    for (int I = 0; I < 2; I++)
        m_apBuffer[I] = Buffers[I] ? Buffers[I] : (uint8_t*)SND_fn_pvMallocSnd(BUFFER_SIZE);
    // The state is set before the buffer check because Fail replaces it with the abort state. The
    // clean-up then begins at the next Synchro.
    m_lState = 0;
    if (!m_apBuffer[0] || !m_apBuffer[1])
        Fail(10, "Problem while Allocating memory.");
}

// Has a side effect: the first call after a load has ended reports done or aborted and turns the
// loader idle, and later calls answer idle. A caller that needs the result must keep it from that
// one call.
int32_t CASyncBankLoader::GetState()
{
    if (m_bIdle)
        return STATE_IDLE;
    if (m_lState == STEP_ABORTED || m_lState == STEP_DONE)
    {
        m_bIdle = 1;
        return m_lState == STEP_ABORTED ? STATE_ABORTED : STATE_DONE;
    }
    return STATE_WORKING;
}

// Requests an abort and returns at once; later Synchro calls do the work. When an abort is already
// running it does nothing, since resetting m_lAbortStep to 1 would repeat steps already done.
void CASyncBankLoader::Cancel()
{
    if (m_bIdle || m_lState == STEP_ABORTED || m_lState == STEP_ABORTING || m_lState == STEP_DONE)
        return;                             // a finished load is the bank's now
    m_lState = STEP_ABORTING;
    m_lAbortStep = 1;
}

// A bank that is already loaded goes straight to done, and LoadBankDone releases the buffers Start
// allocated. Otherwise the next Synchro opens the file.
bool CASyncBankLoader::TestBankLoaded()
{
    m_lState = (m_pBank && m_pBank->bLoaded) ? STEP_DONE : 1;
    if (m_lState == STEP_DONE)
        LoadBankDone();
    return false;
}

// Runs the current step, and goes on within the same call while steps return true, which they do
// where there is nothing to wait for. An empty resource table, for example, costs no extra call.
void CASyncBankLoader::Synchro()
{
    if (m_bIdle)
        return;
    while (Step())
        ;
}

// Runs the current state; true when the next state runs in the same call.
bool CASyncBankLoader::Step()
{
    // The numbers follow the order of the data in the file: header, events, resources, extra data,
    // waveform table, waveform bytes. The done and aborted states reach the default, so further
    // Synchro calls change nothing until the next Start.
    switch (m_lState)
    {
    case 0:  return TestBankLoaded();
    case 1:  return OpenBank();
    case 2:  return ReadBankHeader();
    case 3:  return TestReadBankHeader();
    case 4:  return TestBankHeader();
    case 5:  return ReadBankEvents();
    case 6:  return TestReadBankEvents();
    case 7:  return ReadBankResources();
    case 8:  return TestReadBankResources();
    case 9:  return ReadBankExtraData();
    case 10: return TestReadBankExtraData();
    case 11: return ReadBankWaveForms();
    case 12: return TestReadBankWaveForms();
    case 13: return TransferBankWaveForms_PrepareTransfer();
    case 14: return TransferBankWaveForms_StartReadAndTransfer();
    case 15: return TransferBankWaveForms_TestReadAndTransfer();
    case 16: return InitBankResources();
    case 17: return InitBankEvents();
    case 18: return FreeBankWaveForms();
    case STEP_ABORTING: return LoadBankAborting();
    default: return false;
    }
}

// Reports the error and switches to the abort path. It returns false so that a step can end with
// "return Fail(...)": the loop in Synchro stops and the abort starts on the next call. Format is
// expanded just when Name is given.
bool CASyncBankLoader::Fail(int32_t Code, const char* Format, const char* Name)
{
    if (Name)
        SndReportf(Code, Format, Name);
    else
        SND_fn_vDisplayError(Code, Format);
    m_lState = STEP_ABORTING;
    m_lAbortStep = 1;
    return false;
}

// Takes a 64-bit size so that a count multiplied by a record size cannot wrap. For example,
// 0x20000000 records of 16 bytes need 0x200000000 bytes, which would be 0 in 32 bits; here the
// answer is null. A size of zero also gives null, so callers handle empty tables first.
void* CASyncBankLoader::Allocate(uint64_t Bytes)
{
    return (Bytes && Bytes <= 0xFFFFFFFFu) ? SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
}

/*-----------------------------------------------------------------------------
    Loader: reading.
-----------------------------------------------------------------------------*/

void CASyncBankLoader::SetTarget(void* Destination, uint32_t Wanted)
{
    // Says where the next bytes of the stream go and how many are wanted. It issues no request
    // itself: several targets in turn can consume one request made with StartStreamRead.
    m_pDestination = (uint8_t*)Destination;
    m_ulWanted = Wanted;
    m_ulGot = 0;
    m_bReadComplete = 0;
}

void CASyncBankLoader::StartStreamRead(uint32_t Length)
{
    // The request starts at m_ulStreamPosition, which TestRead advances by what was delivered, so
    // consecutive requests follow each other in the file. A length of zero issues nothing.
    if (Length)
        SND_fn_vStartStreamAsyncSnd(m_hStream, m_ulStreamPosition, Length);
}

// Polls the current target and returns true once it is filled. False means either "not yet" or
// "failed"; on failure m_lState has already become the abort state, so a caller must not set the
// state after a false answer. With no target pending it returns true at once, which lets empty
// tables pass.
bool CASyncBankLoader::TestRead()
{
    if (m_bReadComplete)
        return true;
    uint32_t Delivered = 0;
    const int32_t Answer = SND_fn_eSynchStreamAsyncSnd(m_hStream, m_ulWanted - m_ulGot, m_pDestination, &Delivered);
    bool bComplete = false;
    switch (Answer)
    {
    case SND_STREAM_OK:
    case SND_STREAM_OVER_RING:
        // A delivery may be partial. With 100 bytes wanted and 60 delivered, the destination moves
        // on by 60 and the next poll asks for the remaining 40.
        m_ulGot += Delivered;
        m_ulStreamPosition += Delivered;
        m_pDestination += Delivered;
        bComplete = m_ulGot == m_ulWanted;
        break;
    case SND_STREAM_LAST:
        m_ulGot += Delivered;
        m_ulStreamPosition += Delivered;
        bComplete = true;
        break;
    case SND_STREAM_NOT_READY:
        break;
    default:
        SndReportf(13, "Unexpected return value %d of SND_fn_eSynchStreamAsyncSnd.", Answer);
        // Marked complete so that the abort path does not also try to abort this request.
        m_bReadComplete = 1;
        m_lState = STEP_ABORTING;
        m_lAbortStep = 1;
        return false;
    }
    if (!bComplete)
        return false;
    m_bReadComplete = 1;
    m_ulWanted = m_ulGot = 0;
    m_pDestination = nullptr;
    return true;
}

// Builds the file name from the bank name and the platform character, then opens the stream. The
// file length is kept because the later checks compare the sizes claimed by the file against it.
bool CASyncBankLoader::OpenBank()
{
    char Name[BANK_NAME_CUT + 8];
    char Digit = '7';
    SND_fn_bGetPlatformChar(&Digit);
    snprintf(Name, sizeof(Name), "%.*s.sb%c", (int)BANK_NAME_CUT, m_pBank->szName, Digit);
    char Path[256];
    SND_fn_vResolveFileName(Name, Path, sizeof(Path));
    m_hStream = SND_fn_hCreateStreamAsyncSnd(Path, -2);
    if (m_hStream == SND_INVALID_FILE)
        return Fail(12, "Problem while opening the bank file %s.", m_pBank->szName);
    m_ullFileLength = SND_fn_ulGetStreamFileLengthSnd(m_hStream);
    m_lState = 2;
    return false;
}

bool CASyncBankLoader::ReadBankHeader()
{
    // The header is read alone, since the size of the following request depends on the counts in
    // it.
    m_pRaw = (uint8_t*)Allocate(_tdstBankHeader::STORED_SIZE);
    if (!m_pRaw)
        return Fail(10, "Problem while Allocating memory.");
    StartStreamRead(_tdstBankHeader::STORED_SIZE);
    SetTarget(m_pRaw, _tdstBankHeader::STORED_SIZE);
    m_lState = 3;
    return true;
}

bool CASyncBankLoader::TestReadBankHeader()
{
    if (!TestRead())
        return false;
    m_pstHeader = (_tdstBankHeader*)Allocate(sizeof(_tdstBankHeader));
    if (!m_pstHeader)
        return Fail(10, "Problem while Allocating memory.");
    // The order of these pointers is the order of the words in the file. Word 1, at byte 4, goes
    // to ulNbEvents, and words 5 and 6 go to the two alAllocInfo entries.
    uint32_t* const Fields[] = { &m_pstHeader->ulVersion, &m_pstHeader->ulNbEvents, &m_pstHeader->ulNbResources,
                                 &m_pstHeader->ulNbWaveForms, &m_pstHeader->ulExtraSize,
                                 (uint32_t*)&m_pstHeader->alAllocInfo[0], (uint32_t*)&m_pstHeader->alAllocInfo[1] };
    for (uint32_t I = 0; I < 7; I++)
        *Fields[I] = SndReadBE32(m_pRaw + 4 * I);
    FreeAndNull(m_pRaw);
    m_lState = 4;
    return false;
}

// Bytes of the file from the events to the end of the waveform table.
static uint64_t TablesBytes(const _tdstBankHeader* H)
{
    // The casts make each product 64 bits wide, so large counts from the file give a large sum
    // that fails the length check instead of wrapping to a small one.
    return (uint64_t)H->ulNbEvents * EVENT_BYTES + (uint64_t)H->ulNbResources * RESOURCE_BYTES
        + H->ulExtraSize + (uint64_t)H->ulNbWaveForms * WAVEFORM_BYTES;
}

bool CASyncBankLoader::TestBankHeader()
{
    if (m_pstHeader->ulVersion != SND_ENGINE_VERSION)
        return Fail(9, "The version of the bank %s is incorrect.", m_pBank->szName);
    // Counts come from the file: what they claim must be in it.
    if (_tdstBankHeader::STORED_SIZE + TablesBytes(m_pstHeader) > m_ullFileLength)
        return Fail(13, "Error reading file %s; cannot read expected number of bytes.", m_pBank->szName);
    // From here the bank and the loader point to the same header. LoadBankDone drops the loader's
    // pointer; the abort path clears the bank's and frees the block once.
    m_pBank->pstHeader = m_pstHeader;
    m_lState = 5;
    return false;
}

bool CASyncBankLoader::ReadBankEvents()
{
    const uint32_t Count = m_pstHeader->ulNbEvents;
    // One request covers the events, resources, extra data and waveform table together. The next
    // steps just set a target for their own part, so they must consume the parts in file order and
    // in full.
    StartStreamRead((uint32_t)TablesBytes(m_pstHeader));
    m_lState = 6;
    // No target is set for an empty table, so TestRead answers true in the next step and the
    // conversion loop runs zero times.
    if (Count == 0)
        return false;
    m_pBank->pstEvents = (_SND_tdstBlockEvent*)Allocate((uint64_t)Count * sizeof(_SND_tdstBlockEvent));
    m_pRaw = (uint8_t*)Allocate((uint64_t)Count * EVENT_BYTES);
    if (!m_pBank->pstEvents || !m_pRaw)
        return Fail(10, "Problem while Allocating memory.");
    // Cleared because the conversion fills just the stored words. SND_fn_vResetBinEvent frees
    // ppEvents when it isn't null, so that pointer must not hold leftovers.
    memset((void*)m_pBank->pstEvents, 0, (size_t)Count * sizeof(_SND_tdstBlockEvent));
    SetTarget(m_pRaw, Count * EVENT_BYTES);
    return false;
}

bool CASyncBankLoader::TestReadBankEvents()
{
    if (!TestRead())
        return false;
    for (uint32_t E = 0; E < m_pstHeader->ulNbEvents; E++)
        for (uint32_t W = 0; W < EVENT_BYTES / 4; W++)
            m_pBank->pstEvents[E].aulWord[W] = SndReadBE32(m_pRaw + E * EVENT_BYTES + 4 * W);
    FreeAndNull(m_pRaw);
    m_lState = 7;
    return false;
}

bool CASyncBankLoader::ReadBankResources()
{
    const uint32_t Count = m_pstHeader->ulNbResources;
    if (Count == 0)
    {
        // Nothing of the stream belongs to an empty table, so the extra data step can run in the
        // same call.
        m_lState = 9;
        return true;
    }
    m_pBank->pstResources = (_tdstBlockResourceMem*)Allocate((uint64_t)Count * sizeof(_tdstBlockResourceMem));
    // The converted disk records are kept beside the bank's table until the load ends, because
    // InitBankResources loads from them. FreeTemporaries releases them.
    m_pstDiskResources = (_tdstBlockResourceDisk*)Allocate((uint64_t)Count * sizeof(_tdstBlockResourceDisk));
    m_pRaw = (uint8_t*)Allocate((uint64_t)Count * RESOURCE_BYTES);
    if (!m_pBank->pstResources || !m_pstDiskResources || !m_pRaw)
        return Fail(10, "Problem while Allocating memory.");
    memset((void*)m_pBank->pstResources, 0, (size_t)Count * sizeof(_tdstBlockResourceMem));
    SetTarget(m_pRaw, Count * RESOURCE_BYTES);
    m_lState = 8;
    return false;
}

bool CASyncBankLoader::TestReadBankResources()
{
    if (!TestRead())
        return false;
    for (uint32_t R = 0; R < m_pstHeader->ulNbResources; R++)
        for (uint32_t W = 0; W < RESOURCE_BYTES / 4; W++)
            m_pstDiskResources[R].aulWord[W] = SndReadBE32(m_pRaw + R * RESOURCE_BYTES + 4 * W);
    FreeAndNull(m_pRaw);
    m_lState = 9;
    return false;
}

bool CASyncBankLoader::ReadBankExtraData()
{
    if (m_pstHeader->ulExtraSize == 0)
    {
        m_lState = 11;
        return true;
    }
    // Read straight into the bank's memory without converting words. Code that reads lists from it
    // has to decode them itself, as ResolveEventList does with SndReadBE32.
    m_pBank->pExtraData = (uint8_t*)Allocate(m_pstHeader->ulExtraSize);
    if (!m_pBank->pExtraData)
        return Fail(10, "Problem while Allocating memory.");
    SetTarget(m_pBank->pExtraData, m_pstHeader->ulExtraSize);
    m_lState = 10;
    return false;
}

bool CASyncBankLoader::TestReadBankExtraData()
{
    if (!TestRead())
        return false;
    m_lState = 11;
    return false;
}

bool CASyncBankLoader::ReadBankWaveForms()
{
    const uint32_t Count = m_pstHeader->ulNbWaveForms;
    if (Count == 0)
    {
        m_lState = 13;
        return true;
    }
    m_pBank->pstWaveForms = (_tdstWaveForm*)Allocate((uint64_t)Count * sizeof(_tdstWaveForm));
    m_pRaw = (uint8_t*)Allocate((uint64_t)Count * WAVEFORM_BYTES);
    if (!m_pBank->pstWaveForms || !m_pRaw)
        return Fail(10, "Problem while Allocating memory.");
    memset((void*)m_pBank->pstWaveForms, 0, (size_t)Count * sizeof(_tdstWaveForm));
    SetTarget(m_pRaw, Count * WAVEFORM_BYTES);
    m_lState = 12;
    return false;
}

// Decodes the waveform table, then checks that the waveforms' bytes fit in the file before memory
// is allocated for them.
bool CASyncBankLoader::TestReadBankWaveForms()
{
    if (!TestRead())
        return false;
    uint64_t Total = 0;
    for (uint32_t W = 0; W < m_pstHeader->ulNbWaveForms; W++)
    {
        _tdstWaveForm& Wave = m_pBank->pstWaveForms[W];
        Wave.ulBlockId = SndReadBE32(m_pRaw + W * WAVEFORM_BYTES);
        Wave.ulSize = SndReadBE32(m_pRaw + W * WAVEFORM_BYTES + 4);
        Wave.pAddress = nullptr;
        Total += Wave.ulSize;
    }
    FreeAndNull(m_pRaw);
    // The stream position is now the end of the tables, where the waveform bytes begin. At
    // position 1000 with sizes 300 and 200, the file must have at least 1500 bytes.
    if (m_ulStreamPosition + Total > m_ullFileLength)
        return Fail(13, "Error reading file %s; cannot read expected number of bytes.", m_pBank->szName);
    m_lState = 13;
    return false;
}

/*-----------------------------------------------------------------------------
    Loader: waveforms, through two buffers.
-----------------------------------------------------------------------------*/

bool CASyncBankLoader::TransferBankWaveForms_PrepareTransfer()
{
    const uint32_t Count = m_pstHeader->ulNbWaveForms;
    // The counter is 0 just on the first pass, so a single request is made for the bytes of all
    // waveforms. They are then consumed back to back in table order.
    if (m_ulWaveFormCounter == 0 && Count)
    {
        uint64_t Total = 0;
        for (uint32_t W = 0; W < Count; W++)
            Total += m_pBank->pstWaveForms[W].ulSize;
        StartStreamRead((uint32_t)Total);
    }
    m_ulReadBytes = m_ulTransferredBytes = 0;
    m_lReadBuffer = 0;
    m_lTransferBuffer = NO_BUFFER;
    if (m_ulWaveFormCounter >= Count)
    {
        m_lState = 16;
        return true;
    }
    _tdstWaveForm& Wave = m_pBank->pstWaveForms[m_ulWaveFormCounter];
    m_ulWaveFormSize = Wave.ulSize;
    // Counted before the block is allocated, so the abort path, which walks up to this counter,
    // includes the current waveform. The transfer step finds it at counter - 1.
    m_ulWaveFormCounter++;
    if (Wave.ulSize == 0)
        return true;                        // nothing to move: on to the next one
    Wave.pAddress = SND_fn_pvMallocSubBlock((int32_t)Wave.ulSize, m_pstHeader->alAllocInfo, (int32_t)Wave.ulBlockId);
    if (!Wave.pAddress)
        return Fail(10, "Problem while Allocating memory for Bank %s.", m_pBank->szName);
    m_lState = 14;
    return false;
}

// Starts the next round: one buffer is filled from the stream while the other, filled in the round
// before, is sent to the waveform's block. In the first round there is nothing to send, and in the
// last nothing to read.
bool CASyncBankLoader::TransferBankWaveForms_StartReadAndTransfer()
{
    const _tdstWaveForm& Wave = m_pBank->pstWaveForms[m_ulWaveFormCounter - 1];
    if (m_lReadBuffer != NO_BUFFER)
    {
        // The last piece may be shorter than a buffer. Its length is stored per buffer, because
        // the transfer of that buffer starts a round later, when m_ulChunk already describes
        // another read.
        const uint32_t Left = m_ulWaveFormSize - m_ulReadBytes;
        m_ulChunk = Left < BUFFER_SIZE ? Left : BUFFER_SIZE;
        m_aulBufferCount[m_lReadBuffer] = m_ulChunk;
        SetTarget(m_apBuffer[m_lReadBuffer], m_ulChunk);
    }
    if (m_lTransferBuffer != NO_BUFFER)
    {
        m_hTransfer = SND_fn_hStartAsyncSubBlockTransfer(m_apBuffer[m_lTransferBuffer], (uint8_t*)Wave.pAddress + m_ulTransferredBytes,
                                                         m_aulBufferCount[m_lTransferBuffer], (int32_t)Wave.ulBlockId);
        if (!m_hTransfer)
            return Fail(8, "Problem while transfering data to memory.");
        m_bTransferComplete = 0;
    }
    m_lState = 15;
    return false;
}

// Polls the read and the transfer of the round and flips each buffer index when its part is done.
// A waveform of 2.5 buffers takes four rounds: read into 0; read into 1 and send 0; read the last
// half into 0 and send 1; send 0. Both indexes are then NO_BUFFER and the next waveform starts.
bool CASyncBankLoader::TransferBankWaveForms_TestReadAndTransfer()
{
    if (!m_bReadComplete)
    {
        if (TestRead())
        {
            m_ulReadBytes += m_ulChunk;
            const int32_t Filled = m_lReadBuffer;
            m_lReadBuffer = m_ulReadBytes < m_ulWaveFormSize ? 1 - Filled : NO_BUFFER;
            if (m_lTransferBuffer == NO_BUFFER && m_ulTransferredBytes == 0 && m_bTransferComplete)
                m_lTransferBuffer = 0;      // the first read starts the transfers
        }
        else if (m_lState != 15)
            return false;                   // the read failed: the abort path runs
    }
    if (!m_bTransferComplete)
    {
        const int32_t Answer = SND_fn_eSynchAsyncSubBlockTransfer(m_hTransfer);
        // As used here, 3 means the transfer is finished and 2 that it is still running. Other
        // answers abort the load.
        if (Answer == 3)
        {
            m_ulTransferredBytes += m_aulBufferCount[m_lTransferBuffer];
            m_aulBufferCount[m_lTransferBuffer] = 0;
            m_bTransferComplete = 1;
            m_hTransfer = nullptr;
            m_lTransferBuffer = m_ulTransferredBytes < m_ulWaveFormSize ? 1 - m_lTransferBuffer : NO_BUFFER;
        }
        else if (Answer != 2)
        {
            m_bTransferComplete = 1;
            m_hTransfer = nullptr;
            m_lState = STEP_ABORTING;
            m_lAbortStep = 1;
            return false;
        }
    }
    // A new round waits for both parts. Starting one earlier could fill a buffer that is still
    // being sent.
    if (!m_bReadComplete || !m_bTransferComplete)
        return false;
    m_lState = (m_lReadBuffer == NO_BUFFER && m_lTransferBuffer == NO_BUFFER) ? 13 : 14;
    return false;
}

/*-----------------------------------------------------------------------------
    Loader: resources, events and the end.
-----------------------------------------------------------------------------*/

// What a resource loads from: its waveform (when it has one) and the extra data.
static FSndResourceBytes BytesOf(const _tdstBankElement* Bank, const _tdstBlockResourceDisk& Disk)
{
    // Starts with the extra data and no waveform bytes, which is also the answer for the other
    // resource types and for an id of -2.
    FSndResourceBytes Bytes = { nullptr, 0, Bank->pExtraData, Bank->pstHeader->ulExtraSize };
    if (Disk.Type() != SND_RES_SAMPLE && Disk.Type() != SND_RES_MULTITRACK)
        return Bytes;
    const int32_t Id = SND_fn_lGetSubBlockId(&Disk);
    if (Id == -2)
        return Bytes;
    for (uint32_t W = 0; W < Bank->pstHeader->ulNbWaveForms; W++)
        if ((int32_t)Bank->pstWaveForms[W].ulBlockId == Id)
        {
            // The first waveform with the id wins. When it has no block, the size is 0 too, so a
            // null pointer does not come with a length.
            Bytes.pData = Bank->pstWaveForms[W].pAddress;
            Bytes.ulDataSize = Bytes.pData ? Bank->pstWaveForms[W].ulSize : 0;
            break;
        }
    return Bytes;
}

// Loads the resources one at a time, starting at most one per call. The answer 2 means a load is
// still running, and its handle is kept and polled by later calls before the next resource starts.
bool CASyncBankLoader::InitBankResources()
{
    const uint32_t Count = m_pstHeader->ulNbResources;
    if (Count == 0)
    {
        // With no resources the events are initialised here, and the separate event step is
        // skipped.
        InitBankEvents();
        m_lState = 18;
        return false;
    }
    if (m_hResourceLoad != NO_LOAD)
    {
        if (SND_fn_eTestASyncLoadResBinarySnd(m_hResourceLoad) != 2)
            m_hResourceLoad = NO_LOAD;
        return false;
    }
    if (m_ulResourceCounter >= Count)
    {
        m_lState = 17;
        return false;
    }
    // Counted before the load starts, so an abort also unloads a resource whose load was under
    // way.
    const uint32_t I = m_ulResourceCounter++;
    void* Request = SND_fn_hASyncLoadResBinarySnd(&m_pstDiskResources[I], &m_pBank->pstResources[I],
                                                  BytesOf(m_pBank, m_pstDiskResources[I]));
    if (Request != NO_LOAD && SND_fn_eTestASyncLoadResBinarySnd(Request) == 2)
        m_hResourceLoad = Request;
    return false;
}

// Runs after the resource step, since events may refer to resources. An event that cannot be
// initialised keeps its initialised word at 0 and does not stop the load.
bool CASyncBankLoader::InitBankEvents()
{
    for (uint32_t E = 0; E < m_pstHeader->ulNbEvents; E++)
        SND_fn_bInitBinEvent(&m_pBank->pstEvents[E], m_pBank->pExtraData, m_pstHeader->ulExtraSize);
    m_lState = 18;
    return false;
}

// Frees the blocks that are not needed once loading is over. Clearing pAddress matters: the
// unloader skips null addresses, so a block freed here is not freed again.
bool CASyncBankLoader::FreeBankWaveForms()
{
    for (uint32_t W = 0; W < m_pstHeader->ulNbWaveForms; W++)
    {
        _tdstWaveForm& Wave = m_pBank->pstWaveForms[W];
        if (Wave.pAddress && SND_fn_bCanFreeSubBlockAtEndOfLoading((int32_t)Wave.ulBlockId))
        {
            SND_fn_vFreeSubBlock(Wave.pAddress, (int32_t)Wave.ulBlockId);
            Wave.pAddress = nullptr;
        }
    }
    m_lState = STEP_DONE;
    LoadBankDone();
    return false;
}

// Used by both endings of a load. The stream is closed if the abort path has not done so, and the
// handle is reset so it is not destroyed twice.
void CASyncBankLoader::FreeTemporaries()
{
    for (uint8_t*& Buffer : m_apBuffer)
        FreeAndNull(Buffer);
    FreeAndNull(m_pstDiskResources);
    FreeAndNull(m_pRaw);
    if (m_hStream != SND_INVALID_FILE)
        SND_fn_vDestroyStreamAsyncSnd(m_hStream);
    m_hStream = SND_INVALID_FILE;
}

void CASyncBankLoader::LoadBankDone()
{
    FreeTemporaries();
    m_pstHeader = nullptr;                  // the bank keeps it
    m_pBank = nullptr;
    gs_pstBankBeingLoaded = nullptr;
}

// One step per call; the last one ends in the aborted state.
bool CASyncBankLoader::LoadBankAborting()
{
    // The order matters. The stream and the transfer stop before the memory they use is freed, and
    // the events are reset before the resources they refer to are unloaded.
    switch (m_lAbortStep)
    {
    case 1:  LoadBankAborting_CloseBank(); break;
    case 2:  LoadBankAborting_AbortLastTransfer(); break;
    case 3:  LoadBankAborting_UnloadEvents(); break;
    case 4:  LoadBankAborting_UnloadResources(); break;
    case 5:  LoadBankAborting_FreeSubBlocksData(); break;
    default: LoadBankAborting_FreeMemoryAndResetFields(); break;
    }
    return false;
}

void CASyncBankLoader::LoadBankAborting_CloseBank()
{
    if (m_hStream != SND_INVALID_FILE)
    {
        if (!m_bReadComplete)
            SND_fn_vAbortLastStreamAsyncSnd(m_hStream);
        SND_fn_vDestroyStreamAsyncSnd(m_hStream);
        m_hStream = SND_INVALID_FILE;
    }
    m_lAbortStep = 2;
}

// Stays on this step until the transfer and the resource load have ended, polling once per call.
// Freeing the blocks earlier would take memory away from work in progress. Steps 3 to 5 use
// m_pBank, so without a bank they are skipped.
void CASyncBankLoader::LoadBankAborting_AbortLastTransfer()
{
    if (m_hTransfer && SND_fn_eSynchAsyncSubBlockTransfer(m_hTransfer) == 2)
        return;
    m_hTransfer = nullptr;
    if (m_hResourceLoad != NO_LOAD && SND_fn_eTestASyncLoadResBinarySnd(m_hResourceLoad) == 2)
        return;
    m_hResourceLoad = NO_LOAD;
    m_lAbortStep = m_pBank ? 3 : 6;
}

void CASyncBankLoader::LoadBankAborting_UnloadEvents()
{
    for (uint32_t E = 0; m_pBank->pstEvents && m_pstHeader && E < m_pstHeader->ulNbEvents; E++)
        SND_fn_vResetBinEvent(&m_pBank->pstEvents[E]);
    m_lAbortStep = 4;
}

// Unloads one resource per call, covering just those whose load was started, and frees the table
// in the call after the last one.
void CASyncBankLoader::LoadBankAborting_UnloadResources()
{
    if (m_pBank->pstResources && m_ulAbortResourceCounter < m_ulResourceCounter)
    {
        SND_fn_vUnLoadResBinarySnd(&m_pBank->pstResources[m_ulAbortResourceCounter++]);
        return;
    }
    FreeAndNull(m_pBank->pstResources);
    m_lAbortStep = 5;
}

// Gives back one waveform block per call, up to the last one PrepareTransfer reached. Later
// entries have no block yet.
void CASyncBankLoader::LoadBankAborting_FreeSubBlocksData()
{
    if (m_pBank->pstWaveForms && m_ulAbortWaveFormCounter < m_ulWaveFormCounter)
    {
        _tdstWaveForm& Wave = m_pBank->pstWaveForms[m_ulAbortWaveFormCounter++];
        if (Wave.pAddress)
            SND_fn_vFreeSubBlock(Wave.pAddress, (int32_t)Wave.ulBlockId);
        Wave.pAddress = nullptr;
        return;
    }
    FreeAndNull(m_pBank->pstWaveForms);
    m_lAbortStep = 6;
}

void CASyncBankLoader::LoadBankAborting_FreeMemoryAndResetFields()
{
    FreeTemporaries();
    if (m_pBank)
    {
        FreeAndNull(m_pBank->pExtraData);
        // Cleared before the shared header is freed below, so the bank is not left pointing at
        // freed memory.
        m_pBank->pstHeader = nullptr;
    }
    FreeAndNull(m_pstHeader);
    m_ulWaveFormCounter = m_ulResourceCounter = m_ulAbortResourceCounter = m_ulAbortWaveFormCounter = 0;
    m_pBank = nullptr;
    gs_pstBankBeingLoaded = nullptr;
    m_lState = STEP_ABORTED;
}

/*-----------------------------------------------------------------------------
    Unloader.
-----------------------------------------------------------------------------*/

CASyncBankUnLoader::CASyncBankUnLoader()
    : m_bIdle(1), m_lState(0), m_pBank(nullptr), m_ulResourceCounter(0), m_ulWaveFormCounter(0)
{
}

// Prepares the unloading of a bank, which must not be null because the first Synchro writes to it.
// The bank must stay alive until GetState reports done.
void CASyncBankUnLoader::Start(_tdstBankElement* Bank)
{
    m_bIdle = 0;
    m_lState = 0;
    m_pBank = Bank;
    m_ulResourceCounter = m_ulWaveFormCounter = 0;
}

int32_t CASyncBankUnLoader::GetState()
{
    if (m_bIdle)
        return STATE_IDLE;
    if (m_lState == 4)
    {
        m_bIdle = 1;
        return STATE_DONE;
    }
    return STATE_WORKING;
}

// The bank's table sizes, 0 for a table it does not hold.
static uint32_t NbEventsOf(const _tdstBankElement* Bank) { return Bank->pstHeader && Bank->pstEvents ? Bank->pstHeader->ulNbEvents : 0; }
static uint32_t NbResourcesOf(const _tdstBankElement* Bank)
{
    // The count comes from the header and falls to 0 once the table is freed, which is why the
    // unloader frees the header last.
    return Bank->pstHeader && Bank->pstResources ? Bank->pstHeader->ulNbResources : 0;
}
static uint32_t NbWaveFormsOf(const _tdstBankElement* Bank)
{
    return Bank->pstHeader && Bank->pstWaveForms ? Bank->pstHeader->ulNbWaveForms : 0;
}

void CASyncBankUnLoader::Synchro()
{
    if (m_bIdle)
        return;
    switch (m_lState)
    {
    case 0:
        // The bank is marked as not loaded one call before its contents are touched.
        m_pBank->bLoaded = 0;
        m_lState = 1;
        return;
    case 1: UnloadEvents(); return;
    case 2: UnloadResources(); return;
    case 3: FreeSubBlocksData(); return;
    default: return;
    }
}

// Stops the sounds of the events and resources, then runs the sound engine's update once before
// anything is freed. Events are reset while the extra data they point into still exists.
void CASyncBankUnLoader::UnloadEvents()
{
    _tdstBankElement* Bank = m_pBank;
    for (uint32_t E = 0, N = NbEventsOf(Bank); E < N; E++)
    {
        const SNDObjectHandle Event = &Bank->pstEvents[E];
        SND_fn_vStopEventBeforeUnloadSound(Event);
        SND_fn_vResetBinEvent(Event);
    }
    for (uint32_t R = 0, N = NbResourcesOf(Bank); R < N; R++)
        SND_fn_vStopBeforeUnLoadResSnd(&Bank->pstResources[R]);
    SND_fn_vSynchroSound();
    m_lState = 2;
}

// Unloads one resource per call. Once none is left, the three blocks are freed together in one
// call.
void CASyncBankUnLoader::UnloadResources()
{
    _tdstBankElement* Bank = m_pBank;
    if (m_ulResourceCounter < NbResourcesOf(Bank))
    {
        SND_fn_vUnLoadResBinarySnd(&Bank->pstResources[m_ulResourceCounter++]);
        return;
    }
    FreeAndNull(Bank->pstResources);
    FreeAndNull(Bank->pExtraData);
    FreeAndNull(Bank->pstEvents);
    m_lState = 3;
}

void CASyncBankUnLoader::FreeSubBlocksData()
{
    _tdstBankElement* Bank = m_pBank;
    // Frees one block per call, but passes over null addresses without spending a call. With the
    // addresses {null, A, null}, the first call frees A, and the second skips the last entry and
    // finishes the unloading.
    while (m_ulWaveFormCounter < NbWaveFormsOf(Bank))
    {
        _tdstWaveForm& Wave = Bank->pstWaveForms[m_ulWaveFormCounter++];
        if (!Wave.pAddress)
            continue;                   // freed at the end of loading
        SND_fn_vFreeSubBlock(Wave.pAddress, (int32_t)Wave.ulBlockId);
        Wave.pAddress = nullptr;
        return;
    }
    FreeAndNull(Bank->pstWaveForms);
    m_lState = 4;
    UnLoadBankDone();                   // in the same call
}

void CASyncBankUnLoader::UnLoadBankDone()
{
    FreeAndNull(m_pBank->pstHeader);
    m_pBank = nullptr;
}
