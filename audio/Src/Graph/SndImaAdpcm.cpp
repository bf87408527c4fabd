/*=============================================================================
    SndImaAdpcm.cpp: the IMA-ADPCM decoder: a 28-byte header, ten stored
    frames, then nibbles (two per byte for one channel, one frame per byte
    for two), and an optional trailing sample kept in the header.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndImaAdpcm.h"

// Turns an IMA-ADPCM byte stream into interleaved 16-bit samples. A GetDataSample call works out
// how many bytes the requested frames need, pulls them from the child in one go, then consumes
// header, stored frames and nibbles in that order. The predictor and step index of each channel
// live in m_astState, seeded by ReadHeader and advanced by DecodeNibble, so nibbles must be
// decoded once and in stream order. A mono byte holds two frames, so one sample may be carried to
// the next call; FinishEnd flushes it together with the trailing sample.
const int32_t IMA_INDEX[16] = { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };
// Reached by an index of 0 to 88. The lookup has no check of its own, so DecodeNibble and
// ReadHeader both clamp to that range.
const int32_t IMA_STEP[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767,
};
static const uint32_t HEADER_BYTES = 28;
static const uint32_t STORED_FRAMES = 10;
static const uint8_t  IMA_VERSION = 5;

// Bit 3 of Nibble is the sign, the low three bits the magnitude; it must be 0 to 15 because it
// indexes IMA_INDEX unchecked. From index 0 and prediction 0, nibble 7 uses step 7, adds (7 * 15)
// >> 3 = 13 and moves the index to 8.
static int16_t DecodeNibble(uint32_t Nibble, _channel_ima_adpcm_state& State)
{
    // Read before the index moves: a nibble is scaled by the step its predecessors chose, not by
    // the one it selects.
    const int32_t Step = IMA_STEP[State.ucIndex];
    int32_t Index = State.ucIndex + IMA_INDEX[Nibble];
    State.ucIndex = (uint8_t)(Index < 0 ? 0 : Index > 88 ? 88 : Index);
    // One multiply and one shift, so rounding happens once. Summing shifted steps instead would
    // give 7 + 3 + 1 = 11 rather than 13 in the case above, and the error would build up in the
    // prediction.
    const int32_t Diff = (Step * (2 * (int32_t)(Nibble & 7) + 1)) >> 3;
    int32_t P = (Nibble & 8) ? State.sPredicted - Diff : State.sPredicted + Diff;
    P = P < -32768 ? -32768 : P > 32767 ? 32767 : P;
    State.sPredicted = (int16_t)P;
    return State.sPredicted;
}

// The high nibble comes first: byte 0x1F decodes as 1, then 15. An odd Samples drops the low
// nibble of the last byte, so callers pass an even count.
static void adpcm_mono_decoder(const uint8_t* In, int16_t* Out, int32_t Samples, _channel_ima_adpcm_state* States)
{
    uint8_t Byte = 0;
    for (int32_t N = 0; N < Samples; N++)
    {
        if ((N & 1) == 0)
            Byte = *In++;
        Out[N] = DecodeNibble((N & 1) ? (Byte & 0xF) : (Byte >> 4), States[0]);
    }
}

// Samples counts both channels. The high nibble belongs to States[0] and the low one to States[1],
// which also yields left-to-right interleaved output.
static void adpcm_stereo_decoder(const uint8_t* In, int16_t* Out, int32_t Samples, _channel_ima_adpcm_state* States)
{
    uint8_t Byte = 0;
    for (int32_t N = 0; N < Samples; N++)
    {
        if ((N & 1) == 0)
            Byte = *In++;
        Out[N] = DecodeNibble((N & 1) ? (Byte & 0xF) : (Byte >> 4), States[N & 1]);
    }
}

// Reads Frames bytes for stereo but half as many for mono, and writes two samples per stereo
// frame. States is updated in place, so consecutive calls continue one stream.
void adpcm_decoder(const uint8_t* In, int16_t* Out, int32_t Frames, _eChannelMode Mode, _channel_ima_adpcm_state* States)
{
    if (Mode == SND_CHANNEL_STEREO)
        adpcm_stereo_decoder(In, Out, 2 * Frames, States);
    else
        adpcm_mono_decoder(In, Out, Frames, States);
}

// Built byte by byte, so neither host byte order nor alignment matters; FE FF gives -2.
static int16_t ReadLE16(const uint8_t* B) { return (int16_t)(B[0] | (B[1] << 8)); }

class TImaAdpcm : public TDecoder
{
public:
    TImaAdpcm() : TDecoder(Destroy_TImaAdpcm) {}
    ~TImaAdpcm() override
    {
        if (m_pInput)
            SND_fn_vFreeSnd(m_pInput);
    }

    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override
    {
        if (!CTool::SetOutputFormat(Format) || Format.ulBits != 16)
            return false;
        m_ulChannels = Format.ulChannels;
        m_bStereo = m_ulChannels != 1;
        return true;
    }

    // Room for the nibbles of 1024 frames: 512 bytes for mono, 1024 for stereo.
    bool AllocBuffer() { return Grow((1024u << m_ulChannels) / 4); }

    // Returns to the start of a stream and drops the child. The decoder states need no clearing,
    // as the next header overwrites them; the input buffer is kept for reuse.
    void Reset() override
    {
        m_ulState = TOOL_RUNNING;
        m_pChild = nullptr;
        m_ulNbChild = 0;
        m_ulPosition = 0;
        m_bCarried = m_bHeaderRead = m_bEndPending = 0;
        m_ulStoredLeft = STORED_FRAMES;
    }

    // Seconds delivered so far, or -2 once finished.
    float GetPos() const override
    {
        return m_ulState == TOOL_FINISHED ? -2.0f : (float)m_ulPosition / (float)m_stOutputFormat.ulFrequency;
    }

    int32_t GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*) override;

private:
    // Never shrinks. On failure the old pointer and capacity stay as they were, so the destructor
    // still frees the block.
    bool Grow(uint32_t Bytes)
    {
        if (Bytes <= m_ulCapacity)
            return true;
        uint8_t* New = (uint8_t*)(m_pInput ? SND_fn_pvReAllocSnd(m_pInput, Bytes) : SND_fn_pvMallocSnd(Bytes));
        if (!New)
            return false;
        m_pInput = New;
        m_ulCapacity = Bytes;
        return true;
    }

    uint32_t EditorId() const { return m_oResource.Get() ? m_oResource->ulEditorId : 0; }
    // One whole frame of the sample: every channel of a stereo frame gets it.
    bool Emit(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, int16_t Sample)
    {
        if (*Count >= Buffer->ulFrames)
            return false;
        for (uint32_t C = 0; C < m_ulChannels; C++)
            Buffer->psData[*Count * m_ulChannels + C] = Sample;
        ++*Count;
        return true;
    }
    bool ReadHeader(uint32_t Got);
    int32_t FinishEnd(_SND_tdstToolBufferSample* Buffer, uint32_t* Count);

    uint32_t m_ulChannels = 1;
    uint32_t m_ulPosition = 0;
    // Counts down across calls: a first request of 4 frames leaves 6 stored frames for later ones.
    uint32_t m_ulStoredLeft = STORED_FRAMES;
    uint32_t m_ulCapacity = 0;
    uint8_t* m_pInput = nullptr;
    _channel_ima_adpcm_state m_astState[2] = {};
    int32_t  m_bStereo = 0;
    uint8_t  m_aucHeader[HEADER_BYTES] = {};
    // Second half of a mono byte whose first half filled the caller's last frame; meaningful only
    // while m_bCarried is set.
    int16_t  m_sCarried = 0;
    int32_t  m_bCarried = 0;
    int32_t  m_bHeaderRead = 0;
    // The source has ended but samples remain, so the next call goes straight to FinishEnd without
    // pulling the child.
    int32_t  m_bEndPending = 0;
};

// Got is the byte count at the start of m_pInput. Any refusal also finishes the tool, so a bad
// stream is not read again.
bool TImaAdpcm::ReadHeader(uint32_t Got)
{
    if (Got < HEADER_BYTES)
    {
        m_ulState = TOOL_FINISHED;                  // shorter than its own header
        return false;
    }
    memcpy(m_aucHeader, m_pInput, HEADER_BYTES);
    if (m_aucHeader[0] != IMA_VERSION)
    {
        SndReportf(8, "TImaAdpcm: IMA-ADPCM version seems to be too old (res id 0x%x).", EditorId());
        m_ulState = TOOL_FINISHED;
        return false;
    }
    if (m_aucHeader[12] != (m_bStereo ? 1 : 0))
    {
        SndReportf(8, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x%x).", EditorId());
        m_ulState = TOOL_FINISHED;
        return false;
    }
    // Step indices come from the resource: an index past the table is taken as its last entry.
    m_astState[0] = { ReadLE16(m_aucHeader + 16), (uint8_t)(m_aucHeader[18] > 88 ? 88 : m_aucHeader[18]) };
    m_astState[1] = { ReadLE16(m_aucHeader + 20), (uint8_t)(m_aucHeader[22] > 88 ? 88 : m_aucHeader[22]) };
    m_bHeaderRead = 1;
    return true;
}

// The carried and trailing samples at the end; 0 and the end kept pending
// when there is no room for them yet.
int32_t TImaAdpcm::FinishEnd(_SND_tdstToolBufferSample* Buffer, uint32_t* Count)
{
    // Carried sample first, as it precedes the trailing one in time. Its flag is cleared once
    // emitted, so a retry for the trailing sample does not repeat it.
    if (m_bCarried)
    {
        if (!Emit(Buffer, Count, m_sCarried))
        {
            // GetDataSample marked the tool finished when the source ended; without undoing that,
            // the next call would return C_STOPPED and lose the sample.
            m_ulState = TOOL_RUNNING;
            m_bEndPending = 1;
            return C_OK;
        }
        m_bCarried = 0;
    }
    if (m_aucHeader[24] == 1 && !Emit(Buffer, Count, ReadLE16(m_aucHeader + 26)))
    {
        m_ulState = TOOL_RUNNING;
        m_bEndPending = 1;
        return C_OK;
    }
    m_ulState = TOOL_FINISHED;
    m_bEndPending = 0;
    return C_END_OF_STREAM;
}

int32_t TImaAdpcm::GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*)
{
    *Count = 0;
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    if (Buffer->ulFrames == 0)
        return C_OK;
    if (!m_pChild)
        return C_ERROR;
    if (m_bEndPending)
    {
        m_bEndPending = 0;
        const int32_t Answer = FinishEnd(Buffer, Count);
        m_ulPosition += *Count;
        return Answer;
    }
    const uint32_t Request = Buffer->ulFrames;
    const uint32_t Stored = Request < m_ulStoredLeft ? Request : m_ulStoredLeft;
    // Signed 64-bit, because a request smaller than the stored frames left gives a negative
    // result, meaning no nibbles yet.
    const int64_t Wanted = (int64_t)Request - m_ulStoredLeft - (m_bCarried ? 1 : 0);
    uint32_t Coded = Wanted > 0 ? (uint32_t)Wanted : 0;
    // Mono nibbles come in pairs. A first request of 257 frames needs 247 nibbles, so 248 are
    // fetched and one sample is carried.
    const bool bExtraNibble = !m_bStereo && (Coded & 1);
    if (bExtraNibble)
        Coded++;
    // Mono, 257 frames: 248 / 2 = 124 nibble bytes, 28 of header and 10 * 2 of stored samples make
    // 172.
    const uint32_t Needed = ((Coded << m_ulChannels) / 4) + (m_bHeaderRead ? 0 : HEADER_BYTES) + (Stored << m_ulChannels);
    if (!Grow(Needed))
    {
        SND_fn_vDisplayError(10, "IMA input buffer is not valid.");
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }
    _SND_tdstToolBufferByte Request_ = { Needed, m_pInput };
    uint32_t Got = 0;
    const int32_t Answer = m_pChild->GetDataByte(&Request_, &Got, this, 1);
    // Leaves before the header, stored count or decoder states change, so the same request can be
    // repeated.
    if (Answer == C_PARTIAL_DATA)
        return C_PARTIAL_DATA;
    if (Answer != C_OK && Answer != C_IMMINENT_END_OF_STREAM && Answer != C_END_OF_STREAM)
    {
        m_ulState = TOOL_FINISHED;
        return Answer;
    }
    if (Answer == C_END_OF_STREAM)
        m_ulState = TOOL_FINISHED;
    uint32_t Used = 0;
    if (!m_bHeaderRead)
    {
        if (!ReadHeader(Got))
            return Got < HEADER_BYTES ? C_END_OF_STREAM : C_ERROR;
        Used = HEADER_BYTES;
    }
    const uint32_t StoredBytes = Stored << m_ulChannels;
    // A source near its end may return less than was asked, so what arrived limits each part.
    const uint32_t StoredGot = Got - Used < StoredBytes ? Got - Used : StoredBytes;
    const uint32_t StoredSamples = StoredGot / 2;
    for (uint32_t I = 0; I < StoredSamples; I++)
        Buffer->psData[I] = ReadLE16(m_pInput + Used + 2 * I);
    *Count = StoredSamples / m_ulChannels;
    m_ulStoredLeft -= *Count;
    Used += StoredGot;
    if (m_bCarried)
    {
        Buffer->psData[(*Count)++] = m_sCarried;
        m_bCarried = 0;
    }
    uint32_t Bytes = Got - Used;
    const uint8_t* Nibbles = m_pInput + Used;
    // The last byte is held back from the bulk decode, which would otherwise write one sample past
    // the caller's block.
    const bool bKeepLast = bExtraNibble && Bytes > 0;
    if (bKeepLast)
        Bytes--;
    const uint32_t Frames = (Bytes * 4) >> m_ulChannels;
    adpcm_decoder(Nibbles, Buffer->psData + *Count * m_ulChannels, (int32_t)Frames,
                  m_bStereo ? SND_CHANNEL_STEREO : SND_CHANNEL_MONO, m_astState);
    *Count += Frames;
    if (bKeepLast)
    {
        int16_t Pair[2];
        adpcm_decoder(Nibbles + Bytes, Pair, 2, SND_CHANNEL_MONO, m_astState);
        Buffer->psData[(*Count)++] = Pair[0];
        m_sCarried = Pair[1];
        m_bCarried = 1;
    }
    int32_t Result = Answer;
    if (Answer == C_END_OF_STREAM)
        Result = FinishEnd(Buffer, Count);
    m_ulPosition += *Count;
    return Result;
}

int32_t Create_TImaAdpcm(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    return CreateReadyTool<TDecoder, TImaAdpcm>(Out, [&](TImaAdpcm& Decoder) {
        Decoder.SetResourceRef(Resource);
        return Decoder.SetOutputFormat(Format) || !Decoder.AllocBuffer();
    });
}

void Destroy_TImaAdpcm(TDecoder** Decoder) { DestroyTool(Decoder); }
