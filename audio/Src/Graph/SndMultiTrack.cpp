/*=============================================================================
    SndMultiTrack.cpp: the MTT reader, its track queues and block pool.
=============================================================================*/
#include "AudioPrivate.h"

// Splits one interleaved MTT stream into separate byte streams, one for each associated tool. A
// pull names its track by the caller's pointer; it gets that track's extra header bytes first,
// then data from the track's queue. When the queue is short, FeedTrackBuffer reads whole chunks
// and deals every track its share, so data for the other tracks waits in their queues. Queued
// bytes sit in pool blocks, which return to the pool when drained and are freed only by the
// destructor.
struct TMultiTrack::FBlock
{
    uint8_t* pData;
    // Allocated capacity, which can exceed ulWritten when a larger block is reused.
    uint32_t ulSize;
    int32_t  bUsed;
    uint32_t ulReadPos;
    uint32_t ulWritten;
    // Permanent link: a block stays in the pool list even while queued, so the destructor finds
    // them all there. pQueueNext is the link that changes with use.
    FBlock*  pPoolNext;
    FBlock*  pQueueNext;
};

TMultiTrack::TMultiTrack()
{
    m_stOutputFormat.ulKind = TOOL_FORMAT_ENCODED;
}

TMultiTrack::~TMultiTrack()
{
    ClearTrackBuffers();
    for (FBlock* Block = m_pPool; Block;)
    {
        FBlock* Next = Block->pPoolNext;
        SND_fn_vFreeSnd(Block->pData);
        SND_fn_vFreeSnd(Block);
        Block = Next;
    }
    if (m_pChunk)
        SND_fn_vFreeSnd(m_pChunk);
    if (m_pExtraHeader)
        SND_fn_vFreeSnd(m_pExtraHeader);
}

int32_t Create_TMultiTrack(TMultiTrack** Out, uint32_t Tracks)
{
    if (Tracks == 0)
        return -1;
    return CreateReadyTool<TMultiTrack, TMultiTrack>(Out, [&](TMultiTrack& Reader) { return Reader.UpdateParams(Tracks); });
}

void Destroy_TMultiTrack(TMultiTrack** Reader) { DestroyTool(Reader); }

// Accepts 2 to MAX_TRACKS. Success resets everything, associations included, so tools must be
// associated again afterwards.
bool TMultiTrack::UpdateParams(uint32_t Tracks)
{
    if (Tracks < 2 || Tracks > MAX_TRACKS)
        return false;
    m_ulTracks = Tracks;
    ResetToInitState();
    return true;
}

void TMultiTrack::ClearTrackBuffers()
{
    for (FTrackBuffer& Track : m_astTrack)
    {
        // Blocks are handed back before the queue is overwritten; otherwise they would stay marked
        // used and never be found by GetBlockMemory.
        for (FBlock* Block = Track.pHead; Block; Block = Block->pQueueNext)
            Block->bUsed = 0;
        Track = FTrackBuffer();
    }
}

void TMultiTrack::ResetToInitState()
{
    memset(m_aulHeader, 0, sizeof(m_aulHeader));
    m_bHeaderRead = m_bSourceEnded = m_bImminent = 0;
    m_ulChunksRead = 0;
    ClearTrackBuffers();
    for (uint32_t T = 0; T < MAX_TRACKS; T++)
    {
        m_abTrackEnded[T] = 0;
        m_alPosition[T] = 0;
        m_apAssociated[T] = nullptr;
        m_abExtraPending[T] = 1;
    }
}

// Makes the next pull read the header again and turns looping on. Queued data, associations and
// positions are kept.
void TMultiTrack::ResetFileInfo()
{
    m_bHeaderRead = 0;
    m_bLoop = 1;
    m_ulChunksRead = 0;
}

// A track serves one tool at a time; a taken slot is refused until DesAssociate clears it.
bool TMultiTrack::Associate(void* Tool, uint32_t Track)
{
    if (!Tool || Track >= m_ulTracks || m_apAssociated[Track])
        return false;
    m_apAssociated[Track] = Tool;
    return true;
}

bool TMultiTrack::DesAssociate(void* Tool)
{
    const int32_t Track = GetAssociatedTrack(Tool);
    if (Track < 0)
        return false;
    m_apAssociated[Track] = nullptr;
    return true;
}

int32_t TMultiTrack::GetAssociatedTrack(void* Tool) const
{
    // The null test matters: free slots are null, so a null tool would otherwise match the first
    // of them. The lowest matching track wins.
    for (uint32_t T = 0; Tool && T < m_ulTracks; T++)
        if (m_apAssociated[T] == Tool)
            return (int32_t)T;
    return -1;
}

// Counts chunk data only, not the extra header bytes. Returns -1 for a tool that has no track.
int32_t TMultiTrack::GetPosByte(void* Caller)
{
    const int32_t Track = GetAssociatedTrack(Caller);
    if (Track < 0)
    {
        SND_fn_vDisplayError(8, "Problem associating tracks!");
        return -1;
    }
    return m_alPosition[Track];
}

// Common exit for malformed data: reports, finishes the tool and gives the C_ERROR that callers
// pass on.
int32_t TMultiTrack::Invalid()
{
    SND_fn_vDisplayError(13, "invalid MTT file format");
    m_ulState = TOOL_FINISHED;
    return C_ERROR;
}

/*-----------------------------------------------------------------------------
    Header and extra header.
-----------------------------------------------------------------------------*/

// Each track's header bytes must lie inside the extra header after the size words.
bool TMultiTrack::BuildExtraRecords()
{
    // The extra header opens with one 4-byte size for each track. With 2 tracks, 40 bytes and
    // sizes 16 and 16, the parts start at 8 and 24 and end exactly at 40; a second size of 17
    // would be refused.
    const uint64_t Words = (uint64_t)m_ulTracks * 4;
    if (m_aulHeader[5] < Words)
    {
        Invalid();
        return false;
    }
    // 64-bit, so a huge size from the file cannot wrap the sum and pass the bounds test.
    uint64_t Offset = Words;
    for (uint32_t T = 0; T < m_ulTracks; T++)
    {
        const uint32_t Size = SndReadBE32(m_pExtraHeader + 4 * T);
        if (Offset + Size > m_aulHeader[5])
        {
            Invalid();
            return false;
        }
        // A track without extra bytes starts out done, so it does not hold up the release of the
        // shared block.
        m_astExtra[T] = { Size, Size ? m_pExtraHeader + Offset : nullptr, 0, Size == 0 };
        Offset += Size;
    }
    return true;
}

int32_t TMultiTrack::GetMTTHeader()
{
    uint8_t Raw[HEADER_BYTES];
    _SND_tdstToolBufferByte Request = { HEADER_BYTES, Raw };
    uint32_t Got = 0;
    const int32_t Answer = m_pChild->GetDataByte(&Request, &Got, this, 1);
    if (Answer == C_PARTIAL_DATA)
        return C_PARTIAL_DATA;
    if (Answer == C_IMMINENT_END_OF_STREAM)
        m_bImminent = 1;
    if (Got != HEADER_BYTES || Answer == C_ERROR)
    {
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }
    for (uint32_t W = 0; W < 7; W++)
        m_aulHeader[W] = SndReadBE32(Raw + 4 * W);
    // Word 2 must match the configured track count and word 4 the chunk header size, 16 for 2
    // tracks. Words 3, 5 and 6 are the chunk count, extra header size and first chunk size; none
    // may be zero.
    const bool bValid = m_aulHeader[0] == MAGIC && m_aulHeader[2] == m_ulTracks && m_aulHeader[3] != 0
        && m_aulHeader[4] == m_ulTracks * 4 + 8 && m_aulHeader[5] != 0 && m_aulHeader[6] != 0;
    if (!bValid)
        return Invalid();
    if (!m_pExtraHeader)
        m_pExtraHeader = (uint8_t*)SND_fn_pvMallocSnd(m_aulHeader[5]);
    if (!m_pExtraHeader)
    {
        SND_fn_vDisplayError(8, "Allocation Failed.");
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }
    _SND_tdstToolBufferByte Extra = { m_aulHeader[5], m_pExtraHeader };
    const int32_t ExtraAnswer = m_pChild->GetDataByte(&Extra, &Got, this, 1);
    if (ExtraAnswer == C_PARTIAL_DATA)
        return C_PARTIAL_DATA;
    if (ExtraAnswer == C_IMMINENT_END_OF_STREAM)
        m_bImminent = 1;
    if (ExtraAnswer == C_ERROR)
    {
        SND_fn_vDisplayError(8, "Initialize : Problem getting data from source!");
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }
    if (Got != m_aulHeader[5])
        return Invalid();
    // The flag remembers a warning from either read, so one given with the fixed header is not
    // lost.
    return m_bImminent ? C_IMMINENT_END_OF_STREAM : ExtraAnswer;
}

// Copies as much as fits and resumes at ulCopied next time: 40 bytes into a room of 16 take three
// calls, of 16, 16 and 8. Returns the bytes written, 0 when nothing is left.
uint32_t TMultiTrack::CopyExtraHeaderBytesToParent(uint32_t Track, uint8_t* Dst, uint32_t Room)
{
    FExtraRecord& Record = m_astExtra[Track];
    uint32_t Count = 0;
    if (!Record.bDone && Record.pAddress)
    {
        const uint32_t Left = Record.ulSize - Record.ulCopied;
        Count = Left < Room ? Left : Room;
        memcpy(Dst, Record.pAddress + Record.ulCopied, Count);
        Record.ulCopied += Count;
    }
    if (Record.ulCopied == Record.ulSize)
    {
        Record.bDone = 1;
        m_abExtraPending[Track] = 0;
    }
    bool bAllDone = true;
    for (uint32_t T = 0; T < m_ulTracks; T++)
        bAllDone = bAllDone && m_astExtra[T].bDone;
    // All records point into one block, so it can go only when the last track has taken its part;
    // a track that is never pulled keeps it allocated.
    if (bAllDone && m_pExtraHeader)
    {
        SND_fn_vFreeSnd(m_pExtraHeader);
        m_pExtraHeader = nullptr;
        for (uint32_t T = 0; T < m_ulTracks; T++)
            m_astExtra[T].pAddress = nullptr;
    }
    return Count;
}

/*-----------------------------------------------------------------------------
    Chunks, blocks and track queues.
-----------------------------------------------------------------------------*/

TMultiTrack::FBlock* TMultiTrack::GetBlockMemory(uint32_t Size)
{
    // Link ends up at the last block's null link, which is where a new block is appended.
    FBlock** Link = &m_pPool;
    for (FBlock* Block = m_pPool; Block; Block = Block->pPoolNext)
    {
        // First fit: any free block that is large enough will do, so after some chunks new
        // allocations become rare.
        if (!Block->bUsed && Block->ulSize >= Size)
        {
            Block->bUsed = 1;
            Block->ulReadPos = Block->ulWritten = 0;
            Block->pQueueNext = nullptr;
            return Block;
        }
        Link = &Block->pPoolNext;
    }
    FBlock* Block = (FBlock*)SND_fn_pvMallocSnd(sizeof(FBlock));
    uint8_t* Data = Block ? (uint8_t*)SND_fn_pvMallocSnd(Size) : nullptr;
    if (!Data)
    {
        if (Block)
            SND_fn_vFreeSnd(Block);
        return nullptr;
    }
    *Block = { Data, Size, 1, 0, 0, nullptr, nullptr };
    *Link = Block;
    return Block;
}

// Appends a filled block, which the queue holds until GetData drains it.
void TMultiTrack::SetData(FTrackBuffer& Buffer, FBlock* Block)
{
    Buffer.ulQueued += Block->ulWritten - Block->ulReadPos;
    if (Buffer.pTail)
        Buffer.pTail->pQueueNext = Block;
    else
        Buffer.pHead = Block;
    Buffer.pTail = Block;
    // A negative llLeft means the track's end is not known yet. Once the source has ended,
    // everything queued is all there will be.
    if (m_bSourceEnded && Buffer.llLeft < 0)
        Buffer.llLeft = Buffer.ulQueued;
}

int32_t TMultiTrack::GetData(FTrackBuffer& Buffer, uint8_t* Dst, uint32_t Wanted, uint32_t& Got)
{
    // All or nothing while the end is unknown: a short queue gives no bytes and stays untouched.
    if (Buffer.llLeft < 0 && Buffer.ulQueued < Wanted)
    {
        Got = 0;
        return C_PARTIAL_DATA;
    }
    // With a known end the answer may be short: 100 bytes left and 256 wanted gives 100, along
    // with C_END_OF_STREAM.
    Got = Buffer.llLeft < 0 ? Wanted : (uint32_t)(Wanted < Buffer.llLeft ? Wanted : Buffer.llLeft);
    uint32_t Done = 0;
    while (Done < Got && Buffer.pHead)
    {
        FBlock* Block = Buffer.pHead;
        const uint32_t Have = Block->ulWritten - Block->ulReadPos;
        const uint32_t Take = Got - Done < Have ? Got - Done : Have;
        memcpy(Dst + Done, Block->pData + Block->ulReadPos, Take);
        Block->ulReadPos += Take;
        Done += Take;
        if (Block->ulReadPos == Block->ulWritten)
        {
            Buffer.pHead = Block->pQueueNext;
            if (!Buffer.pHead)
                Buffer.pTail = nullptr;
            Block->bUsed = 0;               // back to the pool
        }
    }
    Got = Done;
    Buffer.ulQueued -= Got;
    if (Buffer.llLeft >= 0)
    {
        Buffer.llLeft -= Got;
        // The end is reported together with the last bytes, not by a later empty pull.
        if (Buffer.llLeft == 0)
        {
            Buffer.llLeft = -1;
            return C_END_OF_STREAM;
        }
    }
    return C_OK;
}

// A chunk starts with its id, the next chunk's size and one byte count for each track, followed by
// the tracks' data in the same order. For 2 tracks the counts sit at 8 and 12 and the data starts
// at 16.
int32_t TMultiTrack::DispatchChunkDataToTrackBuffers(uint32_t Got)
{
    const uint32_t HeaderSize = m_ulTracks * 4 + 8;
    if (Got < HeaderSize || SndReadBE32(m_pChunk) != CHUNK_ID)
    {
        char Text[80];
        snprintf(Text, sizeof(Text), "Chunk (ID = %d) is not valid, invalid data received from source", (int)m_ulChunksRead);
        (void)Text;                         // formatted, never shown
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }
    // Summed in 64 bits and checked before any queue is touched, so wrapped or oversized counts
    // cannot lead the copies past the chunk.
    uint64_t Total = HeaderSize;
    for (uint32_t T = 0; T < m_ulTracks; T++)
        Total += SndReadBE32(m_pChunk + 8 + 4 * T);
    if (Total > Got)
        return Invalid();                          // the counts claim more than the chunk holds
    const uint8_t* Data = m_pChunk + HeaderSize;
    for (uint32_t T = 0; T < m_ulTracks; T++)
    {
        const uint32_t Bytes = SndReadBE32(m_pChunk + 8 + 4 * T);
        if (Bytes)
        {
            FBlock* Block = GetBlockMemory(Bytes);
            if (!Block)
                return C_ERROR;
            memcpy(Block->pData, Data, Bytes);
            Block->ulWritten = Bytes;
            SetData(m_astTrack[T], Block);
        }
        else if (m_bSourceEnded && m_astTrack[T].llLeft < 0)
            m_astTrack[T].llLeft = m_astTrack[T].ulQueued;
        Data += Bytes;
    }
    return C_OK;
}

// Missing is what Track still lacks. At 300 missing, a chunk with 200 for the track leaves 100 and
// another is read. If the child answers C_PARTIAL_DATA midway, chunks already dealt stay queued,
// so a later pull asks only for the remainder.
int32_t TMultiTrack::FeedTrackBuffer(uint32_t Track, uint32_t Missing)
{
    int32_t Result = C_OK;
    bool bImminent = false;
    while (Missing > 0 && !m_bSourceEnded)
    {
        // The first chunk's size comes from the file header; each later one is announced by the
        // chunk before it.
        const uint32_t Size = m_ulChunksRead == 0 ? m_aulHeader[6] : m_ulNextChunkSize;
        if (Size < m_ulTracks * 4 + 8)
            return Invalid();                      // a chunk cannot be smaller than its header
        if (Size > m_ulChunkCapacity)
        {
            uint8_t* New = (uint8_t*)(m_pChunk ? SND_fn_pvReAllocSnd(m_pChunk, Size) : SND_fn_pvMallocSnd(Size));
            if (!New)
                return C_ERROR;
            m_pChunk = New;
            m_ulChunkCapacity = Size;
        }
        _SND_tdstToolBufferByte Request = { Size, m_pChunk };
        uint32_t Got = 0;
        Result = m_pChild->GetDataByte(&Request, &Got, this, 1);
        if (Result == C_END_OF_STREAM)
        {
            // Set before the chunk is dealt, since SetData and the dispatch use it to fix how much
            // each track has left.
            m_bSourceEnded = 1;
            m_ulNextChunkSize = 0;
            if (Got == 0)
            {
                SND_fn_vDisplayError(8, "Problem found with stream source, C_END_OF_STREAM returned without last chunck retrieved!!");
                return C_ERROR;
            }
            // The end must arrive with the last chunk the header promised; the + 1 is there
            // because the current chunk is counted further down.
            if (m_ulChunksRead + 1 != m_aulHeader[3])
            {
                SND_fn_vDisplayError(8, "Problem found with stream source, C_END_OF_STREAM never returned!!");
                return C_ERROR;
            }
        }
        else if (Result == C_OK || Result == C_IMMINENT_END_OF_STREAM)
        {
            m_ulNextChunkSize = Got >= 8 ? SndReadBE32(m_pChunk + 4) : 0;
            bImminent = bImminent || Result == C_IMMINENT_END_OF_STREAM;
        }
        else
            return Result;
        // Only a complete chunk header has a count to read; the dispatch below rejects anything
        // shorter.
        if (Got >= m_ulTracks * 4 + 8)
        {
            const uint32_t Mine = SndReadBE32(m_pChunk + 8 + 4 * Track);
            Missing = Mine < Missing ? Missing - Mine : 0;
        }
        if (Got)
        {
            m_ulChunksRead++;
            const int32_t Dealt = DispatchChunkDataToTrackBuffers(Got);
            if (Dealt != C_OK)
                return Dealt;
        }
    }
    return bImminent ? C_IMMINENT_END_OF_STREAM : Result;
}

/*-----------------------------------------------------------------------------
    The pull of one track.
-----------------------------------------------------------------------------*/

int32_t TMultiTrack::GetDataByte(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, void* Caller, int32_t)
{
    *Count = 0;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState != TOOL_RUNNING || !m_pChild)
    {
        SND_fn_vDisplayError(8, "Invalid Tool state");
        return C_ERROR;
    }
    // The caller's pointer is the only thing that selects a track, so a tool must be associated
    // before it pulls.
    const int32_t Track = GetAssociatedTrack(Caller);
    if (Track < 0)
    {
        SND_fn_vDisplayError(8, "Problem associating tracks!");
        return C_ERROR;
    }
    bool bImminent = false;
    if (!m_bHeaderRead)
    {
        // Cleared so that chunks can be read again when an earlier pass has already reached the
        // end of the source.
        m_bSourceEnded = 0;
        const int32_t Header = GetMTTHeader();
        if (Header == C_PARTIAL_DATA || Header == C_ERROR)
            return Header;
        if (Header != C_OK && Header != C_IMMINENT_END_OF_STREAM)
        {
            SND_fn_vDisplayError(8, "Failed to get data from source");
            return C_ERROR;
        }
        bImminent = Header == C_IMMINENT_END_OF_STREAM;
        if (!BuildExtraRecords())
            return C_ERROR;
        m_bHeaderRead = 1;
    }
    uint8_t* Dst = (uint8_t*)Buffer->pData;
    const FExtraRecord Before = m_astExtra[Track];
    const int32_t PendingBefore = m_abExtraPending[Track];
    if (m_abExtraPending[Track])
        *Count = CopyExtraHeaderBytesToParent((uint32_t)Track, Dst, Buffer->ulBytes);
    // The extra header alone filled the request, so no chunk is read and the position does not
    // move.
    if (*Count == Buffer->ulBytes)
        return bImminent ? C_IMMINENT_END_OF_STREAM : C_OK;
    // A request of 256 with 40 extra bytes copied needs 216 more; with 100 queued, the feed is
    // asked for 116.
    const uint32_t Need = Buffer->ulBytes - *Count;
    FTrackBuffer& Queue = m_astTrack[Track];
    if (!m_bSourceEnded && Queue.ulQueued < Need)
    {
        const int32_t Fed = FeedTrackBuffer((uint32_t)Track, Need - Queue.ulQueued);
        if (Fed == C_PARTIAL_DATA)
        {
            *Count = 0;
            m_astExtra[Track] = Before;
            m_abExtraPending[Track] = PendingBefore;
            return C_PARTIAL_DATA;
        }
        if (Fed == C_IMMINENT_END_OF_STREAM)
            bImminent = true;
        else if (Fed != C_OK && Fed != C_END_OF_STREAM)
            return Fed;
    }
    uint32_t Got = 0;
    const int32_t Taken = GetData(Queue, Dst + *Count, Need, Got);
    // Marks the extra header pending again, so that after a new header read its bytes precede the
    // next pass's data.
    if (Taken == C_END_OF_STREAM)
    {
        m_abTrackEnded[Track] = 1;
        m_abExtraPending[Track] = 1;
        bool bAllEnded = true;
        for (uint32_t T = 0; T < m_ulTracks; T++)
            bAllEnded = bAllEnded && m_abTrackEnded[T];
        // The other tracks may still hold queued data, so the tool finishes only when the last one
        // ends, and not at all while looping.
        if (bAllEnded && !m_bLoop)
            m_ulState = TOOL_FINISHED;
    }
    else if (Taken != C_OK)
    {
        // The feed has either filled the gap or fixed the track's end by now, so a partial answer
        // from GetData counts as a failure.
        SND_fn_vDisplayError(8, "Failed to transfer requested data bytes");
        return C_ERROR;
    }
    *Count += Got;
    // The end replaces the running count with a fixed negative value that GetPosByte then returns.
    m_alPosition[Track] = Taken == C_END_OF_STREAM ? -0x20000 : m_alPosition[Track] + (int32_t)Got;
    return bImminent ? C_IMMINENT_END_OF_STREAM : Taken;
}
