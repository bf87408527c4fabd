/*=============================================================================
    SndOggVorbis.cpp: the Ogg Vorbis decoder tool around libogg and libvorbis.
    The system's builds of the libraries allocate on the C heap, not through
    the engine's memory layer.
=============================================================================*/
#include "AudioPrivate.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

// Turns an Ogg Vorbis byte stream into interleaved 16-bit frames on demand. Bytes come from the
// child in fixed pieces, go into libogg's sync layer, and leave it as pages, then packets, then
// float samples that Deliver clips and copies out. The first pulls go through InitTool until all
// three Vorbis header packets are in; only then does GetDataSample decode audio. Progress lives in
// members, so a pull cut short by C_PARTIAL_DATA resumes where it stopped.
static const int32_t OGG_PIECE = 512;

// The m_b...Init flags record which library structures are live. Each is set right after its init
// call, and FreeStreamData relies on them to release a decoder that stopped halfway through its
// headers.
class TOggVorbis : public TDecoder
{
public:
    TOggVorbis() : TDecoder(Destroy_TOggVorbis) {}
    ~TOggVorbis() override { FreeStreamData(); }

    // The child is only forgotten, not reset or released. Clearing m_bHeaderInProgress makes the
    // next InitTool start over, and that call also clears m_bPacketPending, which is not touched
    // here.
    void Reset() override
    {
        m_ulState = TOOL_RUNNING;
        m_pChild = nullptr;
        m_ulNbChild = 0;
        m_bHeadersStarted = m_bHeaderInProgress = 0;
        m_lImminent = m_lEnd = 0;
        m_ulBytesRead = m_ulPosition = 0;
        FreeStreamData();
    }

    void SetPos(SndReal) override
    {
        if (m_pChild)
            m_pChild->SetPosByte(0);
    }

    // Seconds of output delivered so far: 48000 frames at 32000 Hz give 1.5. A finished or failed
    // decoder answers -2 instead.
    float GetPos() const override
    {
        return m_ulState == TOOL_FINISHED ? -2.0f : (float)m_ulPosition / (float)m_stOutputFormat.ulFrequency;
    }

    int32_t GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*) override;

private:
    // May run at any stage and more than once, because each structure is tested and its flag then
    // dropped. The order matters: the block refers to the DSP state and the DSP state to the info,
    // so the info goes last. That is why m_bInfoInit is tested twice, once for the comment and
    // once for the info.
    void FreeStreamData()
    {
        if (m_bStreamInit) ogg_stream_clear(&m_stStream);
        if (m_bSyncInit) ogg_sync_clear(&m_stSync);
        if (m_bBlockInit) vorbis_block_clear(&m_stBlock);
        if (m_bInfoInit) vorbis_comment_clear(&m_stComment);
        if (m_bDspInit) vorbis_dsp_clear(&m_stDsp);
        if (m_bInfoInit) vorbis_info_clear(&m_stInfo);
        m_bStreamInit = m_bSyncInit = m_bBlockInit = m_bInfoInit = m_bDspInit = 0;
        m_bDecoding = 0;
        m_lHeaderPackets = 0;
    }

    // Pulls one 512-byte piece into the sync layer; the source's answer.
    int32_t ReadSource()
    {
        // The piece lies inside libogg's own buffer, so the child writes straight into it.
        // ogg_sync_wrote must then report how many bytes really came.
        char* Piece = ogg_sync_buffer(&m_stSync, OGG_PIECE);
        _SND_tdstToolBufferByte Request = { (uint32_t)OGG_PIECE, Piece };
        uint32_t Got = 0;
        const int32_t Answer = m_pChild->GetDataByte(&Request, &Got, this, 1);
        m_ulBytesRead += Got;
        if (Answer == C_IMMINENT_END_OF_STREAM)
            m_lImminent = 1;
        else if (Answer == C_END_OF_STREAM)
        {
            // An end with no earlier warning marks the warning as already given, so Filled will
            // not announce an imminent end after the source has ended.
            if (m_lImminent == 0)
                m_lImminent = 2;
            m_lEnd = 1;
        }
        ogg_sync_wrote(&m_stSync, (long)Got);
        m_ulLastGot = Got;
        return Answer;
    }

    // Ends the decoder for good and gives the caller its return value. A null text means that
    // nothing is displayed here, either because the caller has reported already or because the
    // failure is kept quiet.
    int32_t Fail(const char* Text)
    {
        if (Text)
            SND_fn_vDisplayError(13, Text);
        m_ulState = TOOL_FINISHED;
        return C_ERROR;
    }

    int32_t InitTool();
    int32_t ReadFirstHeader();
    int32_t ReadSecondaryHeaders();
    uint32_t Deliver(_SND_tdstToolBufferSample* Buffer, uint32_t Done);

    int32_t  m_bHeadersStarted = 0;
    int32_t  m_bHeaderInProgress = 0;
    // 0 is no warning yet, 1 is a warning received from the source and not passed on, 2 is nothing
    // left to announce.
    int32_t  m_lImminent = 0;
    // 0 while the source still gives data, 1 once it has ended but libogg may still hold pages, 2
    // when those are used up too.
    int32_t  m_lEnd = 0;
    uint32_t m_ulPosition = 0;
    uint32_t m_ulBytesRead = 0;
    uint32_t m_ulLastGot = 0;
    // Set when a pull filled its buffer in the middle of a page. The next pull then takes packets
    // from the stream before asking for another page.
    int32_t  m_bPacketPending = 0;
    int32_t  m_lHeaderPackets = 0;
    int32_t  m_bDecoding = 0;
    int32_t  m_bSyncInit = 0, m_bStreamInit = 0, m_bInfoInit = 0, m_bDspInit = 0, m_bBlockInit = 0;
    ogg_sync_state   m_stSync;
    ogg_stream_state m_stStream;
    ogg_page         m_stPage;
    ogg_packet       m_stPacket;
    vorbis_info      m_stInfo;
    vorbis_comment   m_stComment;
    vorbis_dsp_state m_stDsp;
    vorbis_block     m_stBlock;
};

// Expects the whole first page to be in the sync layer after the single read InitTool has done; it
// does not read more itself.
int32_t TOggVorbis::ReadFirstHeader()
{
    if (ogg_sync_pageout(&m_stSync, &m_stPage) != 1)
    {
        if (m_ulLastGot < (uint32_t)OGG_PIECE)
            return Fail(nullptr);
        return Fail("Input does not appear to be an Ogg bitstream.");
    }
    // The stream is bound to this page's serial number, so libogg refuses later pages that carry
    // another one.
    ogg_stream_init(&m_stStream, ogg_page_serialno(&m_stPage));
    m_bStreamInit = 1;
    vorbis_info_init(&m_stInfo);
    vorbis_comment_init(&m_stComment);
    m_bInfoInit = 1;
    if (ogg_stream_pagein(&m_stStream, &m_stPage) < 0)
        return Fail("Error reading first page of Ogg bitstream data.");
    if (ogg_stream_packetout(&m_stStream, &m_stPacket) != 1)
        return Fail("Error reading initial header packet.");
    if (vorbis_synthesis_headerin(&m_stInfo, &m_stComment, &m_stPacket) < 0)
        return Fail("This Ogg bitstream does not contain Vorbis audio data.");
    m_lHeaderPackets = 1;
    return C_OK;
}

// Tries the cheapest supply first: a packet from the stream, then a page from the sync layer, then
// a new piece from the source. m_lHeaderPackets survives a partial return, so headers already
// parsed are not parsed again.
int32_t TOggVorbis::ReadSecondaryHeaders()
{
    while (m_lHeaderPackets < 3)
    {
        const int32_t Packet = ogg_stream_packetout(&m_stStream, &m_stPacket);
        if (Packet == 1)
        {
            if (vorbis_synthesis_headerin(&m_stInfo, &m_stComment, &m_stPacket) < 0)
            {
                SndReportf(13, "Corrupt secondary header in OggVorbis resource 0x%x.", m_oResource.Get() ? m_oResource->ulEditorId : 0);
                return Fail(nullptr);
            }
            m_lHeaderPackets++;
            continue;
        }
        if (Packet < 0)
        {
            SndReportf(13, "Corrupt secondary header in OggVorbis resource 0x%x.", m_oResource.Get() ? m_oResource->ulEditorId : 0);
            return Fail(nullptr);
        }
        const int32_t Page = ogg_sync_pageout(&m_stSync, &m_stPage);
        if (Page == 1)
        {
            ogg_stream_pagein(&m_stStream, &m_stPage);
            continue;
        }
        if (ReadSource() == C_PARTIAL_DATA)
            return C_PARTIAL_DATA;
        // Neither a packet nor a page was available and the source added nothing, so another turn
        // could not get further.
        if (m_ulLastGot == 0)
            return Fail("End of file before finding all Vorbis headers!");
    }
    // The synthesis state is built from the info, which is complete only after the third header.
    vorbis_synthesis_init(&m_stDsp, &m_stInfo);
    m_bDspInit = 1;
    vorbis_block_init(&m_stDsp, &m_stBlock);
    m_bBlockInit = 1;
    m_bDecoding = 1;
    m_ulState = TOOL_RUNNING;
    return C_OK;
}

int32_t TOggVorbis::InitTool()
{
    if (!m_bHeaderInProgress)
    {
        m_ulPosition = 0;
        m_bPacketPending = 0;
        if (!m_bSyncInit)
        {
            ogg_sync_init(&m_stSync);
            m_bSyncInit = 1;
        }
        m_bHeaderInProgress = 1;
    }
    if (m_lHeaderPackets == 0)
    {
        // A partial answer that still brought bytes goes on, since those bytes may already hold
        // the first page.
        if (ReadSource() == C_PARTIAL_DATA && m_ulLastGot == 0)
            return C_PARTIAL_DATA;
        m_bHeadersStarted = 1;
        const int32_t First = ReadFirstHeader();
        if (First != C_OK)
            return First;
    }
    return ReadSecondaryHeaders();
}

// Copies what libvorbis holds into the output after Done frames; the frames added.
uint32_t TOggVorbis::Deliver(_SND_tdstToolBufferSample* Buffer, uint32_t Done)
{
    float** Pcm = nullptr;
    const int32_t Ready = vorbis_synthesis_pcmout(&m_stDsp, &Pcm);
    if (Ready <= 0)
        return 0;
    const uint32_t Room = Buffer->ulFrames - Done;
    // With 1024 frames ready and room for 300, 300 are taken. vorbis_synthesis_read reports just
    // those, and the other 724 stay in libvorbis for the next pull.
    const uint32_t Take = (uint32_t)Ready < Room ? (uint32_t)Ready : Room;
    const uint32_t Channels = m_stOutputFormat.ulChannels;
    const uint32_t Have = (uint32_t)m_stInfo.channels;
    for (uint32_t F = 0; F < Take; F++)
        for (uint32_t C = 0; C < Channels; C++)
        {
            // Output channels beyond the stream's own repeat its last channel, so a mono stream
            // fills both sides of a stereo output.
            const float Sample = Pcm[C < Have ? C : Have - 1][F] * 32767.0f;
            // Decoded samples can pass full scale: -1.2 becomes about -39320 and is held at -32768
            // rather than wrapping to a positive value.
            const int32_t Value = Sample >= 32767.0f ? 32767 : Sample <= -32768.0f ? -32768 : (int32_t)Sample;
            Buffer->psData[(Done + F) * Channels + C] = (int16_t)Value;
        }
    vorbis_synthesis_read(&m_stDsp, (int)Take);
    m_ulPosition += Take;
    return Take;
}

int32_t TOggVorbis::GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*)
{
    if (const int32_t State = PullState(Count); State != C_OK)
        return State;
    if (!m_bDecoding)
    {
        const int32_t Init = InitTool();
        if (Init != C_OK)
            return Init;
    }
    // Passes the source's warning on once, with the first buffer that is filled after it arrived.
    auto Filled = [&]() {
        if (m_lImminent == 1)
        {
            m_lImminent = 2;
            return (int32_t)C_IMMINENT_END_OF_STREAM;
        }
        return (int32_t)C_OK;
    };
    *Count += Deliver(Buffer, *Count);
    // Frames left over from the last packet may fill the whole request without touching the
    // source.
    if (*Count == Buffer->ulFrames)
        return Filled();
    while (m_lEnd != 2)
    {
        if (!m_bPacketPending)
        {
            const int32_t Page = ogg_sync_pageout(&m_stSync, &m_stPage);
            if (Page < 0)
            {
                SND_fn_vDisplayError(13, "Corrupt or missing data in OggVorbis bitstream.");
                continue;
            }
            if (Page == 0)
            {
                if (m_lEnd == 1)
                    break;
                // Frames already copied stay counted in *Count when the source runs dry for now.
                if (ReadSource() == C_PARTIAL_DATA)
                    return C_PARTIAL_DATA;
                continue;
            }
            ogg_stream_pagein(&m_stStream, &m_stPage);
        }
        m_bPacketPending = 0;
        int32_t Packet;
        while ((Packet = ogg_stream_packetout(&m_stStream, &m_stPacket)) != 0)
        {
            if (Packet < 0)
                continue;
            // A packet that is not audio is refused by vorbis_synthesis and must not be blocked
            // in. Deliver then either empties libvorbis or fills the buffer, so no packet is added
            // on top of untaken frames.
            if (vorbis_synthesis(&m_stBlock, &m_stPacket) == 0)
                vorbis_synthesis_blockin(&m_stDsp, &m_stBlock);
            *Count += Deliver(Buffer, *Count);
            if (*Count == Buffer->ulFrames)
            {
                m_bPacketPending = 1;       // the page may hold more packets
                return Filled();
            }
        }
    }
    // *Count may still hold a last, shorter run of frames along with the end answer.
    m_lEnd = 2;
    m_ulState = TOOL_FINISHED;
    return C_END_OF_STREAM;
}

int32_t Create_TOggVorbis(TDecoder** Out, const _SND_tdstToolFormat& Format, const CObjectReference<_tdstBlockResourceMem>& Resource)
{
    return CreateReadyTool<TDecoder, TOggVorbis>(Out, [&](TOggVorbis& Decoder) {
        Decoder.SetResourceRef(Resource);
        return Decoder.SetOutputFormat(Format);
    });
}

void Destroy_TOggVorbis(TDecoder** Decoder) { DestroyTool(Decoder); }
