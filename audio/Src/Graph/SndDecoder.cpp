/*=============================================================================
    SndDecoder.cpp: the decoder factory and the PCM decoder.
=============================================================================*/
#include "AudioPrivate.h"

// Builds the decoder that matches a compression kind and implements the one for uncompressed
// samples, which only moves bytes from its child and fixes their order. TPCM counts in frames
// while its child counts in bytes, so seeking, position and pulling share one shift, set by
// SetOutputFormat. Each decoder carries its own destroy function from construction, which lets
// Destroy_TDecoder release one without knowing its kind.
class TPCM : public TDecoder
{
public:
    TPCM() : TDecoder(Destroy_TPCM) {}

    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override
    {
        if (!CTool::SetOutputFormat(Format) || Format.ulBits != 16)
            return false;
        // With 16-bit samples a frame is 2 bytes in mono and 4 in stereo, so the channel count is
        // itself the shift: 1 << 1 and 1 << 2. This holds for one or two channels only.
        m_ulShift = Format.ulChannels;
        return true;
    }

    void SetPos(SndReal Seconds) override
    {
        if (!m_pChild)
            return;
        const SndReal Frames = SND_fn_rMulRealRealSnd(Seconds, (SndReal)m_stOutputFormat.ulFrequency);
        // Whole frames are shifted, so the child lands on a frame boundary: 1.5 s at 32000 Hz is
        // 48000 frames, or 192000 bytes in stereo.
        m_pChild->SetPosByte((uint32_t)Frames << m_ulShift);
    }

    float GetPos() const override
    {
        if (m_ulState == TOOL_FINISHED || !m_pChild)
            return -2.0f;
        const int32_t Bytes = m_pChild->GetPosByte(const_cast<TPCM*>(this));
        if (Bytes < 0)
            return (float)Bytes;
        return (float)((uint32_t)Bytes >> m_ulShift) / (float)m_stOutputFormat.ulFrequency;
    }

    int32_t GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*) override
    {
        if (const int32_t State = PullState(Count); State != C_OK)
            return State;
        m_stRequest.ulBytes = Buffer->ulFrames << m_ulShift;
        m_stRequest.pData = Buffer->psData;
        uint32_t Bytes = 0;
        const int32_t Answer = m_pChild->GetDataByte(&m_stRequest, &Bytes, this, 1);
        const uint32_t Frames = Bytes >> m_ulShift;
        // Stored samples are little-endian: read them as such on any host.
        uint8_t* Raw = (uint8_t*)Buffer->psData;
        // Each sample overwrites just the two bytes it was built from, so the conversion can run
        // in place.
        for (uint32_t I = 0; I < Frames * m_stOutputFormat.ulChannels; I++)
            Buffer->psData[I] = (int16_t)(Raw[2 * I] | (Raw[2 * I + 1] << 8));
        *Count = Frames;
        // The last frames still go out with this answer; from now on GetPos gives -2.
        if (Answer == C_END_OF_STREAM)
            m_ulState = TOOL_FINISHED;
        return Answer;
    }

private:
    _SND_tdstToolBufferByte m_stRequest = {};
    uint32_t m_ulShift = 1;
};

int32_t Create_TPCM(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    return CreateReadyTool<TDecoder, TPCM>(Out, [&](TPCM& Decoder) {
        Decoder.SetResourceRef(Resource);
        return Decoder.SetOutputFormat(Format);
    });
}

void Destroy_TPCM(TDecoder** Decoder) { DestroyTool(Decoder); }

int32_t Create_TDecoder(TDecoder** Out, const _SND_tdstToolFormat& Format, _SND_tdeTypeZip Kind,
                        const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    switch (Kind)
    {
    case SND_ZIP_PCM:        return Create_TPCM(Out, Format, Resource);
    case SND_ZIP_IMA_ADPCM:  return Create_TImaAdpcm(Out, Format, Resource);
    case SND_ZIP_OGG_VORBIS: return Create_TOggVorbis(Out, Format, Resource);
    default:
        SND_fn_vDisplayError(24, "");
        return -1;
    }
}

void Destroy_TDecoder(TDecoder** Decoder)
{
    if (Decoder && *Decoder)
        (*Decoder)->m_pfnDestroy(Decoder);
}
