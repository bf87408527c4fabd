/*=============================================================================
    SndHwStream.cpp: hardware stream tools: the pull loop and the DSP voice
    with its ring in audio memory.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndHwStream.h"
#include "SndSample.h"

#include "ax/ax.h"

/*-----------------------------------------------------------------------------
    The portable part.
-----------------------------------------------------------------------------*/

intptr_t CHWStreamTool::ConnectToolPath(CTool* Tool, _tdstBlockResourceMem* Resource, int32_t Value, uint32_t Argument)
{
    // One tool per stream: m_pTool is not cleared again, so a second connection is refused.
    if (!Tool || m_pTool)
        return -1;
    const _SND_tdstToolFormat& F = Tool->GetOutputFormat();
    if (F.ulKind != TOOL_FORMAT_PCM || F.ulBits != 16 || (F.ulChannels != 1 && F.ulChannels != 2))
        return -1;
    m_ulBits = F.ulBits;
    m_ulChannels = F.ulChannels;
    m_ulFrequency = F.ulFrequency;
    m_pTool = Tool;
    m_ulBytesPerFrame = F.ulChannels * 2;
    // Mono at 32000 Hz gives 2 * 32000 / 1000 = 64 bytes per ms.
    m_fBytesPerMs = (float)(F.ulChannels * 2) * (float)F.ulFrequency / 1000.0f;
    m_pResource = Resource;
    m_lValue = Value;
    if (!CreateAllBuffers(Argument))
        return -1;
    m_ulState = HWSTREAM_PRIMING;
    return (intptr_t)this;
}

// What is left of a chunk after a pull: silence after what the chain gave
// when it paused, stopped or ended; the whole chunk when it gave silence.
static uint32_t KeptBytes(int32_t Result, uint32_t Frames, uint32_t BytesPerFrame, uint32_t Chunk)
{
    switch (Result)
    {
    case C_PAUSED:
    case C_STOPPED:
    case C_END_OF_STREAM:
    case C_PARTIAL_DATA:
    {
        // 100 mono frames keep 200 bytes and the caller zeroes the other 824. The cap at Chunk
        // keeps that subtraction from wrapping.
        const uint64_t Bytes = (uint64_t)Frames * BytesPerFrame;
        return Bytes < Chunk ? (uint32_t)Bytes : Chunk;
    }
    case C_SILENCE:
    case C_END_OF_STREAM_SILENCE:
    case C_IMMINENT_END_OF_STREAM_SILENCE:
        return 0;
    default:
        return Chunk;
    }
}

bool CHWStreamTool::Process()
{
    if (!m_pTool)
        return false;
    uint32_t Chunks;
    switch (m_ulState)
    {
    case HWSTREAM_PRIMING: Chunks = GetInitialNbGetData(); break;
    case HWSTREAM_PLAYING: Chunks = GetNbGetData(); break;
    // A stopped tool has nothing to do, which the caller sees as success and not as a failure.
    case HWSTREAM_STOPPED:
    case 4:                return true;
    default:               return false;
    }
    for (uint32_t C = 0; C < Chunks; C++)
    {
        if (!LockBuffer())
            return false;
        _SND_tdstToolBufferSample Request = {};
        SetToolDataBuffer(Request);
        uint32_t Frames = 0;
        const int32_t Result = m_pTool->GetDataSample(&Request, &Frames, this);
        const uint32_t Kept = KeptBytes(Result, Frames, m_ulBytesPerFrame, m_ulChunkBytes);
        // The rest is zeroed because the voice loops over the whole ring and would otherwise play
        // whatever the transfer buffer still held.
        memset((uint8_t*)Request.psData + Kept, 0, m_ulChunkBytes - Kept);
        if (!CopyToolDataBufferInHWBuffer())
        {
            UnLockBuffer();
            return false;
        }
        if (!UnLockBuffer())
            return false;
        m_ulByteCounter += m_ulChunkBytes;
    }
    // The voice starts only after the first chunks are in the ring: three of them on the console,
    // 3072 of 8192 bytes, so it has data ahead of it.
    if (m_ulState == HWSTREAM_PRIMING)
    {
        if (!PlayHWStreamTool())
            return false;
        m_ulState = HWSTREAM_PLAYING;
    }
    return true;
}

/*-----------------------------------------------------------------------------
    The console part: a DSP voice looping over its ring.
-----------------------------------------------------------------------------*/

CHWStreamToolGC::~CHWStreamToolGC()
{
    // Frees the raw block, not the aligned pointer inside it. The voice is not released here, so
    // StopVoice has to come first.
    if (m_pTransferRaw)
        SND_fn_vFreeSnd(m_pTransferRaw);
}

bool CHWStreamToolGC::CreateAllBuffers(uint32_t)
{
    m_pVoice = SND_GetNextAvailableHWToolVoice();
    m_ulChunkBytes = CHUNK_BYTES;
    if (!m_pVoice || !m_pVoice->pLeft || !m_pVoice->ulAddressHigh)
    {
        // A record taken without a voice or a ring goes back at once.
        if (m_pVoice)
            m_pVoice->bUsed = 0;
        m_pVoice = nullptr;
        return false;
    }
    if (!m_pTransferRaw)
    {
        m_pTransferRaw = SND_fn_pvMallocSnd(CHUNK_BYTES + 32);
        if (!m_pTransferRaw)
        {
            m_pVoice->bUsed = 0;
            m_pVoice = nullptr;
            return false;
        }
        // Rounds up to the next multiple of 32, which the 32 spare bytes leave room for: 0x1005
        // becomes 0x1020.
        m_pTransfer = (uint8_t*)(((uintptr_t)m_pTransferRaw + 31) & ~(uintptr_t)31);
    }
    const uint32_t Ring = m_pVoice->ulAddressHigh;
    // The end address is inclusive, hence the - 1.
    InitAndStartHWBuffer(m_pVoice->pLeft, Ring, Ring + RING_BYTES - 1, 0);
    AXSetVoiceSrcType(m_pVoice->pLeft, 1);
    m_pVoice->bLeftActive = 1;
    m_ulWritePos = Ring;
    return true;
}

// Whole chunks between the write position and what the voice now plays.
uint32_t CHWStreamToolGC::GetNbGetData()
{
    if (!m_pVoice)
        return 0;
    // Interrupts are off so that the voice pointer, its flag and its address are read as one
    // consistent set.
    const int32_t Level = OSDisableInterrupts();
    const bool bInUse = m_pVoice->bLeftActive && m_pVoice->pLeft;
    // The voice counts in 16-bit words, the write position in bytes.
    const uint32_t Playing = bInUse ? m_pVoice->pLeft->addr.currentAddress * 2 : 0;
    OSRestoreInterrupts(Level);
    if (!bInUse)
        return 0;
    // The distance is taken around the ring: writing at offset 7168 while offset 1024 plays gives
    // -6144, plus 8192 is 2048, so two chunks.
    int32_t Free = (int32_t)(Playing - m_ulWritePos);
    if (Free < 0)
        Free += RING_BYTES;
    // A distance of 0 counts as a full ring, and a distance of exactly one chunk is left for a
    // later pass.
    return Free > CHUNK_BYTES ? (uint32_t)Free / CHUNK_BYTES : 0;
}

// One chunk of frames: 512 mono frames, half as many for a stereo chain.
void CHWStreamToolGC::SetToolDataBuffer(_SND_tdstToolBufferSample& Request)
{
    Request = { m_ulChunkBytes / (m_ulBytesPerFrame ? m_ulBytesPerFrame : 2), (int16_t*)m_pTransfer };
}

bool CHWStreamToolGC::CopyToolDataBufferInHWBuffer()
{
    if (!m_pVoice)
        return false;
    SND_fn_v_SendToAram(m_pTransfer, OSPhysicalToCached(m_ulWritePos), m_ulChunkBytes);
    m_ulWritePos += m_ulChunkBytes;
    // The ring holds exactly eight chunks, so the position meets the end exactly and no chunk has
    // to be split across it.
    if (m_ulWritePos >= m_pVoice->ulAddressHigh + RING_BYTES)
        m_ulWritePos = m_pVoice->ulAddressHigh;
    return true;
}

bool CHWStreamToolGC::PlayHWStreamTool() { return m_pVoice && SND_PlayHWToolVoice(m_pVoice); }

bool CHWStreamToolGC::SetParam(_SoundParam* Param, _tdePositionFormat Format)
{
    const bool bSet = m_pVoice && SND_fn_bSetParamHWToolBuffer(m_pVoice, m_pResource, Param, Format, m_ulFrequency);
    // A voice that can't take its parameters puts the tool in the stopped state, where Process
    // pulls no more.
    if (!bSet)
        m_ulState = HWSTREAM_STOPPED;
    return bSet;
}

void CHWStreamToolGC::StopVoice()
{
    if (m_pVoice && m_pVoice->pLeft)
    {
        // The voice is stopped before its ring is wiped in eight chunk-sized transfers.
        AXSetVoiceState(m_pVoice->pLeft, AX_PB_STATE_STOP);
        if (m_pTransfer)
        {
            memset(m_pTransfer, 0, CHUNK_BYTES);
            for (uint32_t At = 0; At < RING_BYTES; At += CHUNK_BYTES)
                SND_fn_v_SendToAram(m_pTransfer, OSPhysicalToCached(m_pVoice->ulAddressHigh + At), CHUNK_BYTES);
        }
    }
    // Given back last, so that no other tool can be handed this ring while it is still being
    // wiped.
    if (m_pVoice)
        m_pVoice->bUsed = m_pVoice->bLeftActive = 0;
    m_ulState = HWSTREAM_STOPPED;
}
