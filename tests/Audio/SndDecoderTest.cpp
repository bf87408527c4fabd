// Sources and decoders: memory and streamed bytes, PCM, IMA-ADPCM, Vorbis.
#include "SndEngineHost.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

// Tests the pull chain from the bottom up: a source delivers bytes from memory or a streamed file,
// and a decoder attached above it turns them into 16-bit frames. Each pull answers a count and a
// result code, and most tests check both, since the last data can arrive together with the end
// code. Helpers create the source and the decoder, and the tests release the decoder before the
// source it reads from. Expected samples come from calling adpcm_decoder or libvorbis directly on
// the same input.
static const CObjectReference<_tdstBlockResourceMem> NO_RESOURCE;

// The source reads the caller's bytes in place: they must outlive it.
static CSource* MemorySource(std::string&& Bytes, uint32_t SourceWord = 0) = delete;
// A temporary string selects the deleted overload above and fails to compile. Half of SourceWord
// is the distance from the end, in bytes, at which the source gives its warning.
static CSource* MemorySource(const std::string& Bytes, uint32_t SourceWord = 0)
{
    const _SND_tdstToolSourceFormat Format = { 0, Bytes.data(), 0, SourceWord, (uint32_t)Bytes.size(), 0 };
    CSource* Source = nullptr;
    EXPECT_EQ(Create_Source(&Source, Format, NO_RESOURCE), 0);
    return Source;
}

static int32_t PullBytes(CTool* Tool, uint32_t Bytes, std::string* Out = nullptr, uint32_t* Count = nullptr)
{
    // The extra byte keeps the buffer pointer usable for a request of zero bytes.
    std::vector<char> Buffer(Bytes + 1);
    _SND_tdstToolBufferByte Request = { Bytes, Buffer.data() };
    uint32_t Got = 0;
    const int32_t Answer = Tool->GetDataByte(&Request, &Got, nullptr, 1);
    // Only the delivered bytes are taken, since the rest of the buffer holds nothing from the
    // tool.
    if (Out)
        Out->assign(Buffer.data(), Got);
    if (Count)
        *Count = Got;
    return Answer;
}

// Pulls frames until the tool finishes; every frame in order.
static std::vector<int16_t> PullAll(CTool* Tool, uint32_t Channels, uint32_t Frames, int32_t* Last = nullptr)
{
    std::vector<int16_t> All, Block(Frames * Channels);
    // The bound ends the loop even if a tool never reports an end.
    for (int Pull = 0; Pull < 100000; Pull++)
    {
        _SND_tdstToolBufferSample Request = { Frames, Block.data() };
        uint32_t Got = 0;
        const int32_t Answer = Tool->GetDataSample(&Request, &Got, nullptr);
        // Appended before the answer is looked at, because the pull that reports the end can still
        // carry frames.
        All.insert(All.end(), Block.begin(), Block.begin() + Got * Channels);
        if (Last)
            *Last = Answer;
        if (Answer != C_OK && Answer != C_IMMINENT_END_OF_STREAM && Answer != C_PARTIAL_DATA)
            break;
    }
    return All;
}

TEST(SndSource, MemorySourceEndsOnceAndWarnsOnce)
{
    FSndTestMemory Memory;
    const std::string Bytes = FSndDisc::Pattern(100);
    CSource* Source = MemorySource(Bytes, 80);             // warning 40 bytes before the end
    std::string Got;
    EXPECT_EQ(PullBytes(Source, 50, &Got), C_OK);
    EXPECT_EQ(Got, Bytes.substr(0, 50));
    // 50 + 20 = 70 bytes are gone, which passes the warning mark at 60.
    EXPECT_EQ(PullBytes(Source, 20), C_IMMINENT_END_OF_STREAM);
    EXPECT_EQ(PullBytes(Source, 10), C_OK);                  // reported once only
    uint32_t Count = 0;
    // After 80 bytes only 20 remain of the 64 asked for. The end is reported with that data, and
    // the next pull answers C_STOPPED with nothing.
    EXPECT_EQ(PullBytes(Source, 64, &Got, &Count), C_END_OF_STREAM);
    EXPECT_EQ(Count, 20u);
    EXPECT_EQ(PullBytes(Source, 64, nullptr, &Count), C_STOPPED);
    EXPECT_EQ(Count, 0u);
    // A finished source answers this negative marker instead of a byte position.
    EXPECT_EQ(Source->GetPosByte(nullptr), -0x20000);
    Source->SetPosByte(100 + 1000);                         // too far: nothing changes
    EXPECT_EQ(Source->GetPosByte(nullptr), -0x20000);
    Source->SetPosByte(100 + 100);                          // a little past: the end, still finished
    EXPECT_EQ(Source->GetPosByte(nullptr), -0x20000);
    // The position just behind the last byte still counts as within the data and takes the source
    // out of its finished state.
    Source->SetPosByte(100);                                // within: it plays again
    EXPECT_EQ(Source->GetPosByte(nullptr), 100);
    Source->SetPosByte(10);
    EXPECT_EQ(PullBytes(Source, 5, &Got), C_OK);
    EXPECT_EQ(Got, Bytes.substr(10, 5));
    Source->Pause();
    // The source stands at byte 15 of 100, so it is the pause and not a lack of data that decides
    // the answer.
    EXPECT_EQ(PullBytes(Source, 5), C_PAUSED);
    Destroy_Source(&Source);
    EXPECT_EQ(Source, nullptr);
    // A size without a data pointer is refused, and no source is created.
    const _SND_tdstToolSourceFormat NoData = { 0, nullptr, 0, 0, 10, 0 };
    EXPECT_EQ(Create_Source(&Source, NoData, NO_RESOURCE), -1);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndSource, ShortMemorySourceWarnsOnItsFirstDelivery)
{
    FSndTestMemory Memory;
    const std::string Bytes = FSndDisc::Pattern(30);
    CSource* Source = MemorySource(Bytes, 100);
    // Half of 100 is 50, more than the 30 bytes there are, so the warning is due from the first
    // byte and is still given once only.
    EXPECT_EQ(PullBytes(Source, 10), C_IMMINENT_END_OF_STREAM);
    EXPECT_EQ(PullBytes(Source, 10), C_OK);
    Destroy_Source(&Source);
}

// Records what its parent asks and answers from a script.
class FScriptedSource : public CSource
{
public:
    // The base class takes the function that destroys the object; this one deletes it and clears
    // the caller's pointer.
    FScriptedSource() : CSource([](CSource** S) { delete *S; *S = nullptr; }) {}
    bool PreSetResource(const _SND_tdstToolSourceFormat&) override { return true; }
    bool SetResource(const _SND_tdstToolSourceFormat&, const CObjectReference<_tdstBlockResourceMem>&) override { return true; }
    // Logs the size asked for, then claims Give bytes, capped at the request. It copies no more
    // than Bytes holds, so a test that reads all it claims should keep Bytes at least Give long.
    int32_t GetDataByte(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, void*, int32_t) override
    {
        Asked.push_back(Buffer->ulBytes);
        const uint32_t N = Give < Buffer->ulBytes ? Give : Buffer->ulBytes;
        memcpy(Buffer->pData, Bytes.data(), N < Bytes.size() ? N : Bytes.size());
        *Count = N;
        return Answer;
    }
    std::vector<uint32_t> Asked;
    std::string Bytes;
    uint32_t Give = 0;
    int32_t Answer = C_OK;
};

TEST(SndDecoder, PcmAsksWholeFramesAndReadsLittleEndian)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    TDecoder* Decoder = nullptr;
    ASSERT_EQ(Create_TDecoder(&Decoder, STEREO, SND_ZIP_PCM, NO_RESOURCE), 0);
    FScriptedSource* Source = new FScriptedSource;
    // Low byte first, 34 12 reads as 0x1234 and 01 80 as 0x8001, which is negative as a 16-bit
    // sample.
    Source->Bytes = std::string("\x34\x12\x01\x80", 4) + std::string(96, '\0');
    Source->Give = 100;
    ASSERT_EQ(Decoder->AddChild(Source), 0);
    EXPECT_EQ(Decoder->AddChild(Source), -1);              // one child only
    std::vector<int16_t> Out(1024);
    _SND_tdstToolBufferSample Request = { 512, Out.data() };
    uint32_t Frames = 0;
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_OK);
    // 512 stereo frames of 16 bits are 512 x 4 = 2048 bytes. The source gives 100 of them, which
    // makes 25 frames.
    EXPECT_EQ(Source->Asked.back(), 2048u);
    EXPECT_EQ(Frames, 25u);
    EXPECT_EQ(Out[0], 0x1234);
    EXPECT_EQ(Out[1], (int16_t)0x8001);
    Source->Answer = C_END_OF_STREAM;
    Decoder->GetDataSample(&Request, &Frames, nullptr);
    EXPECT_TRUE(Decoder->IsDone());
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_STOPPED);
    Destroy_TDecoder(&Decoder);
    // The decoder does not destroy its child, so the test deletes the source itself, after the
    // decoder that points to it.
    delete Source;

    const _SND_tdstToolFormat EightBits = { 1, 8, 2, 32000 };
    EXPECT_EQ(Create_TDecoder(&Decoder, EightBits, SND_ZIP_PCM, NO_RESOURCE), -1);
    EXPECT_EQ(Create_TDecoder(&Decoder, STEREO, (_SND_tdeTypeZip)2, NO_RESOURCE), -1);
    EXPECT_TRUE(Errors.Has("24: "));
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

/*-----------------------------------------------------------------------------
    IMA-ADPCM.
-----------------------------------------------------------------------------*/

static std::string ImaResource(uint8_t Version, bool bStereo, const std::vector<int16_t>& Stored,
                               const std::string& Nibbles, int16_t Trailing = 0, bool bTrailing = false, uint8_t Index = 0)
{
    // The 28-byte header holds the version, the stereo flag, a state for each channel from bytes
    // 16 and 20, and the trailing sample with its flag. Each state is a little-endian prediction
    // followed by a step index; 9C FF reads as -100.
    std::string H(28, '\0');
    H[0] = (char)Version;
    H[12] = bStereo ? 1 : 0;
    H[16] = 100; H[17] = 0; H[18] = (char)Index;           // predicted 100
    H[20] = (char)0x9C; H[21] = (char)0xFF; H[22] = (char)Index;   // predicted -100
    H[24] = bTrailing ? 1 : 0;
    H[26] = (char)(Trailing & 0xFF); H[27] = (char)((uint16_t)Trailing >> 8);
    std::string Data = H;
    // Uncompressed samples come between the header and the nibbles. The tests pass ten frames of
    // them, so 10 values for mono and 20 for stereo.
    for (int16_t S : Stored)
    {
        Data += (char)(S & 0xFF);
        Data += (char)((uint16_t)S >> 8);
    }
    return Data + Nibbles;
}

// Joins the decoder to a source that the caller still owns and must destroy after the decoder.
static TDecoder* ImaDecoder(const _SND_tdstToolFormat& Format, CSource* Source)
{
    TDecoder* Decoder = nullptr;
    EXPECT_EQ(Create_TDecoder(&Decoder, Format, SND_ZIP_IMA_ADPCM, NO_RESOURCE), 0);
    EXPECT_EQ(Decoder->AddChild(Source), 0);
    return Decoder;
}

TEST(SndImaAdpcm, NibblesFollowTheProductForm)
{
    _channel_ima_adpcm_state States[2] = { { 100, 0 }, { 0, 0 } };
    // The high nibble is decoded first. An 8 is the sign bit with magnitude 0, so even this
    // smallest step goes through the rounding shift.
    const uint8_t In[1] = { 0x80 };
    int16_t Out[2];
    adpcm_decoder(In, Out, 1, SND_CHANNEL_MONO, States);     // nibble 8 with step 7: (7 x 1) >> 3 = 0
    EXPECT_EQ(Out[0], 100);
    // The small nibble would lower the index by 1, but it stops at 0.
    EXPECT_EQ(States[0].ucIndex, 0);
    States[0] = { 100, 10 };                                  // step 19
    const uint8_t In2[1] = { 0x87 };
    adpcm_decoder(In2, Out, 2, SND_CHANNEL_MONO, States);
    EXPECT_EQ(Out[0], 98);                                    // 100 - (19 x 1) >> 3
    EXPECT_EQ(States[0].ucIndex, 17);                         // 10 - 1, then + 8 for the 7
    EXPECT_EQ(Out[1], 98 + ((17 * 15) >> 3));                 // step of index 9 is 17
    // Index 88 is the last entry of the step table, so a single 7 already goes far beyond the
    // 16-bit range.
    States[0] = { 32760, 88 };
    const uint8_t Loud[1] = { 0x77 };
    adpcm_decoder(Loud, Out, 2, SND_CHANNEL_MONO, States);
    EXPECT_EQ(Out[1], 32767);                                 // clamped
}

TEST(SndImaAdpcm, StoredFramesThenNibblesWithACarriedSample)
{
    FSndTestMemory Memory;
    std::vector<int16_t> Stored;
    for (int16_t I = 0; I < 10; I++)
        Stored.push_back((int16_t)(I * 1000 - 3000));
    const std::string Data = ImaResource(5, false, Stored, std::string(8, (char)0x11), 1234, true);
    CSource* Source = MemorySource(Data);
    TDecoder* Decoder = ImaDecoder(MONO, Source);
    std::vector<int16_t> Out(64);
    // A byte holds two mono samples, so the three coded frames need two bytes. The fourth sample
    // they yield has to be kept for the next pull.
    _SND_tdstToolBufferSample Request = { 13, Out.data() };  // 10 stored, then an odd 3
    uint32_t Frames = 0;
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_OK);
    ASSERT_EQ(Frames, 13u);
    EXPECT_EQ(std::vector<int16_t>(Out.begin(), Out.begin() + 10), Stored);
    // Reference: the same nibbles decoded in one go from the header's state.
    _channel_ima_adpcm_state Ref[2] = { { 100, 0 }, { 0, 0 } };
    std::vector<int16_t> Expected(16);
    // The temporary string lives until the end of this full expression, which covers the whole
    // call. Its 8 bytes hold 16 mono samples.
    adpcm_decoder((const uint8_t*)std::string(8, (char)0x11).data(), Expected.data(), 16, SND_CHANNEL_MONO, Ref);
    EXPECT_EQ(Out[10], Expected[0]);
    EXPECT_EQ(Out[12], Expected[2]);
    Request.ulFrames = 64;
    int32_t Last = 0;
    std::vector<int16_t> Rest = PullAll(Decoder, 1, 64, &Last);
    EXPECT_EQ(Last, C_END_OF_STREAM);
    ASSERT_EQ(Rest.size(), 14u);                              // 13 more nibbles and the trailing sample
    EXPECT_EQ(Rest[0], Expected[3]);                          // the carried sample comes first
    EXPECT_EQ(Rest[12], Expected[15]);
    EXPECT_EQ(Rest.back(), 1234);
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndImaAdpcm, TrailingSampleWaitsForRoom)
{
    FSndTestMemory Memory;
    // Each coded stereo frame takes one byte, a nibble per channel, so four bytes make four
    // frames.
    const std::string Data = ImaResource(5, true, std::vector<int16_t>(20, 7), std::string(4, (char)0x22), -5, true);
    CSource* Source = MemorySource(Data);
    TDecoder* Decoder = ImaDecoder(STEREO, Source);
    std::vector<int16_t> Out(64);
    _SND_tdstToolBufferSample Request = { 14, Out.data() };  // exactly the 10 stored and 4 coded frames
    uint32_t Frames = 0;
    // Although all coded data is used up, the answer is not yet the end, because the trailing
    // sample found no room in the 14 frames.
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_OK);
    EXPECT_EQ(Frames, 14u);
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_END_OF_STREAM);
    EXPECT_EQ(Frames, 1u);
    // The header stores one trailing value, and both channels receive it.
    EXPECT_EQ(Out[0], -5);
    EXPECT_EQ(Out[1], -5);
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
}

TEST(SndImaAdpcm, StereoTrailingSampleInTheSamePullIsTheLastWholeFrame)
{
    FSndTestMemory Memory;
    const std::string Nibbles(4, (char)0x22);
    const std::string Data = ImaResource(5, true, std::vector<int16_t>(20, 7), Nibbles, -5, true);
    CSource* Source = MemorySource(Data);
    TDecoder* Decoder = ImaDecoder(STEREO, Source);
    // The fill value shows up in the comparisons if the decoder counts a frame that it did not
    // write.
    std::vector<int16_t> Out(64, 0x5A5A);
    _SND_tdstToolBufferSample Request = { 32, Out.data() };  // room for stored, coded and trailing frames
    uint32_t Frames = 0;
    EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_END_OF_STREAM);
    // 10 stored, 4 coded and 1 trailing frame make 15, so the end comes with the data in a single
    // pull.
    ASSERT_EQ(Frames, 15u);
    EXPECT_EQ(std::vector<int16_t>(Out.begin(), Out.begin() + 20), std::vector<int16_t>(20, 7));
    // Both channel states must match the header that ImaResource writes, 100 for the first and
    // -100 for the second.
    _channel_ima_adpcm_state Ref[2] = { { 100, 0 }, { -100, 0 } };
    std::vector<int16_t> Coded(8);
    // The count is per channel: 4 frames fill 8 interleaved samples, compared with positions 20 to
    // 27 of the output.
    adpcm_decoder((const uint8_t*)Nibbles.data(), Coded.data(), 4, SND_CHANNEL_STEREO, Ref);
    EXPECT_EQ(std::vector<int16_t>(Out.begin() + 20, Out.begin() + 28), Coded);
    EXPECT_EQ(Out[28], -5);
    EXPECT_EQ(Out[29], -5);
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
}

TEST(SndImaAdpcm, BadHeadersStopTheDecoder)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    struct FCase { uint8_t Version; bool bStereo; _SND_tdstToolFormat Format; const char* Text; };
    // The first case has a version below the 5 that the other tests use. In the second the header
    // says stereo while the decoder was created for mono.
    const FCase Cases[] = {
        { 4, false, MONO, "IMA-ADPCM version seems to be too old (res id 0x0)." },
        { 5, true, MONO, "Incoherency in IMA-ADPCM resource header (res id 0x0)." },
    };
    for (const FCase& C : Cases)
    {
        const std::string Data = ImaResource(C.Version, C.bStereo, std::vector<int16_t>(20, 0), "abcd");
        CSource* Source = MemorySource(Data);
        TDecoder* Decoder = ImaDecoder(C.Format, Source);
        std::vector<int16_t> Out(64);
        _SND_tdstToolBufferSample Request = { 16, Out.data() };
        uint32_t Frames = 0;
        EXPECT_EQ(Decoder->GetDataSample(&Request, &Frames, nullptr), C_ERROR);
        // A bad header ends the decoder for good, just as the end of the data does.
        EXPECT_TRUE(Decoder->IsDone());
        EXPECT_TRUE(Errors.Has(C.Text)) << C.Text;
        Destroy_TDecoder(&Decoder);
        Destroy_Source(&Source);
    }
    // A step index past the table is read as its last entry.
    const std::string Wild = ImaResource(5, false, std::vector<int16_t>(10, 0), "\x77\x77", 0, false, 200);
    CSource* Source = MemorySource(Wild);
    TDecoder* Decoder = ImaDecoder(MONO, Source);
    int32_t Last = 0;
    // Ten stored samples and the four nibbles of two bytes; without the trailing flag nothing
    // follows.
    EXPECT_EQ(PullAll(Decoder, 1, 64, &Last).size(), 14u);
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

/*-----------------------------------------------------------------------------
    Vorbis.
-----------------------------------------------------------------------------*/

static std::string ReadFixture(const char* Name)
{
    // A file that cannot be opened gives an empty string, not an error, so callers that need the
    // data check its size.
    std::ifstream In(SndTestPath(std::string("data/") + Name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// libvorbis's own decode of the whole stream, converted as the decoder converts.
static std::vector<int16_t> ReferenceDecode(const std::string& Bytes)
{
    // Expects a complete stream with its three header packets, since the cleanup at the end clears
    // states that are set up only along the way.
    ogg_sync_state Sync; ogg_stream_state Stream; ogg_page Page; ogg_packet Packet;
    vorbis_info Info; vorbis_comment Comment; vorbis_dsp_state Dsp; vorbis_block Block;
    ogg_sync_init(&Sync);
    char* Buffer = ogg_sync_buffer(&Sync, (long)Bytes.size());
    memcpy(Buffer, Bytes.data(), Bytes.size());
    ogg_sync_wrote(&Sync, (long)Bytes.size());
    vorbis_info_init(&Info);
    vorbis_comment_init(&Comment);
    std::vector<int16_t> Out;
    int Headers = 0;
    bool bStream = false;
    // Stops at the first answer other than a whole page, be it a need for more data or a gap in
    // the stream.
    while (ogg_sync_pageout(&Sync, &Page) == 1)
    {
        if (!bStream)
        {
            // The stream state needs the serial number, which is known only once the first page
            // has been read.
            ogg_stream_init(&Stream, ogg_page_serialno(&Page));
            bStream = true;
        }
        ogg_stream_pagein(&Stream, &Page);
        while (ogg_stream_packetout(&Stream, &Packet) == 1)
        {
            if (Headers < 3)
            {
                vorbis_synthesis_headerin(&Info, &Comment, &Packet);
                // The first three packets are the headers. Synthesis can start only after the
                // third, because the codec setup is in it.
                if (++Headers == 3)
                {
                    vorbis_synthesis_init(&Dsp, &Info);
                    vorbis_block_init(&Dsp, &Block);
                }
                continue;
            }
            if (vorbis_synthesis(&Block, &Packet) == 0)
                vorbis_synthesis_blockin(&Dsp, &Block);
            float** Pcm;
            int N;
            // One packet can yield no samples or several runs of them, so the output is drained
            // before the next packet.
            while ((N = vorbis_synthesis_pcmout(&Dsp, &Pcm)) > 0)
            {
                for (int F = 0; F < N; F++)
                    for (int C = 0; C < Info.channels; C++)
                    {
                        // Scales, clamps and then cuts off the fraction: 0.5 gives 16383.5 and is
                        // stored as 16383. Exact equality with the decoder depends on this same
                        // rounding.
                        const float S = Pcm[C][F] * 32767.0f;
                        Out.push_back((int16_t)(S >= 32767.0f ? 32767 : S <= -32768.0f ? -32768 : (int32_t)S));
                    }
                // Tells the library that the samples were used. Without it the same samples would
                // be offered again and the loop would not end.
                vorbis_synthesis_read(&Dsp, N);
            }
        }
    }
    // The block and the synthesis state refer to the stream's info, so the info is cleared after
    // them.
    vorbis_block_clear(&Block); vorbis_dsp_clear(&Dsp); ogg_stream_clear(&Stream);
    vorbis_comment_clear(&Comment); vorbis_info_clear(&Info); ogg_sync_clear(&Sync);
    return Out;
}

static TDecoder* VorbisDecoder(CSource* Source)
{
    TDecoder* Decoder = nullptr;
    EXPECT_EQ(Create_TDecoder(&Decoder, STEREO, SND_ZIP_OGG_VORBIS, NO_RESOURCE), 0);
    EXPECT_EQ(Decoder->AddChild(Source), 0);
    return Decoder;
}

TEST(SndOggVorbis, EqualsTheLibrarysOwnOutput)
{
    FSndTestMemory Memory;
    const std::string Bytes = ReadFixture("tone-stereo-32k.ogg");
    ASSERT_GT(Bytes.size(), 1000u);
    const std::vector<int16_t> Expected = ReferenceDecode(Bytes);
    ASSERT_GT(Expected.size(), 8000u);
    // Two pull sizes, one of them odd, show that the output does not depend on how pulls cut
    // through the decoded blocks.
    for (uint32_t Block : { 512u, 77u })
    {
        CSource* Source = MemorySource(Bytes);
        TDecoder* Decoder = VorbisDecoder(Source);
        int32_t Last = 0;
        const std::vector<int16_t> Got = PullAll(Decoder, 2, Block, &Last);
        EXPECT_EQ(Last, C_END_OF_STREAM) << Block;
        EXPECT_EQ(Got, Expected) << Block;
        Destroy_TDecoder(&Decoder);
        Destroy_Source(&Source);
    }
}

TEST(SndOggVorbis, CorruptAndForeignDataFailCleanly)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    std::string Bytes = ReadFixture("tone-stereo-32k.ogg");
    // XOR with a nonzero value changes each of the 40 bytes. The damage lies at four fifths of the
    // file, so the headers still decode and the fault meets a running decoder.
    for (size_t At = Bytes.size() * 4 / 5; At < Bytes.size() * 4 / 5 + 40; At++)   // past the headers
        Bytes[At] ^= 0x5A;
    CSource* Source = MemorySource(Bytes);
    TDecoder* Decoder = VorbisDecoder(Source);
    int32_t Last = 0;
    PullAll(Decoder, 2, 512, &Last);
    EXPECT_EQ(Last, C_END_OF_STREAM);                         // skipped, not stuck
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);

    const std::string Small(300, 'x');                        // shorter than a piece, no page: silent failure
    Source = MemorySource(Small);
    Decoder = VorbisDecoder(Source);
    // Empties the log so that the check below sees only what this decoder reports.
    Errors.Clear();
    PullAll(Decoder, 2, 512, &Last);
    EXPECT_EQ(Last, C_ERROR);
    EXPECT_TRUE(Errors.Lines().empty());
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);

    // The same kind of bytes as before, but 4000 of them, and this time the failure is also
    // reported as text.
    const std::string Foreign(4000, 'x');
    Source = MemorySource(Foreign);
    Decoder = VorbisDecoder(Source);
    PullAll(Decoder, 2, 512, &Last);
    EXPECT_EQ(Last, C_ERROR);
    EXPECT_TRUE(Errors.Has("Input does not appear to be an Ogg bitstream."));
    Destroy_TDecoder(&Decoder);
    Destroy_Source(&Source);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

/*-----------------------------------------------------------------------------
    Streaming source.
-----------------------------------------------------------------------------*/

TEST(SndStreamSource, LimitCountsOnlyStreamsStillReading)
{
    FSndEngineHost Host;
    SND_fn_vSetNumberOfStreams(1);
    Host.Disc.Write("Sound/Music.bin", FSndDisc::Pattern(3000));
    const std::string Toc = SndData::TocBlock({ { "Music.bin", 0 } });
    // The block only points at the string's bytes, so Toc is a named variable that lasts to the
    // end of the test.
    const _tdstBinSndToc Block = { (const uint8_t*)Toc.data(), (uint32_t)Toc.size() };
    SND_fn_vSetSndToc(&Block);
    const std::string Name = "Music.bin";
    // Names a streamed file: the data begins at byte 100 and is 2000 bytes long.
    const _SND_tdstToolSourceFormat Format = { 1, Name.c_str(), 100, 1000, 2000, 0 };
    CSource* First = nullptr;
    CSource* Second = nullptr;
    ASSERT_EQ(Create_Source(&First, Format, NO_RESOURCE), 0);
    // The first stream has not read its data yet and uses up the limit of one.
    EXPECT_EQ(Create_Source(&Second, Format, NO_RESOURCE), -1);
    EXPECT_TRUE(Host.Errors.Has("Too Many Streaming ::SStream"));
    uint32_t Count = 0;
    // Data that is merely late gives a partial answer with a count of 0, not an end or an error.
    EXPECT_EQ(PullBytes(First, 500, nullptr, &Count), C_PARTIAL_DATA);   // not read yet
    EXPECT_EQ(Count, 0u);
    // Lets the pending disc reads finish, since the pull itself does not wait for them.
    DVDTestPump(10);
    std::string Got;
    EXPECT_EQ(PullBytes(First, 500, &Got), C_IMMINENT_END_OF_STREAM);    // all read from disc: draining
    EXPECT_EQ(Got, FSndDisc::Pattern(3000).substr(100, 500));
    // The first stream still has 1500 bytes to deliver but nothing left to read, so it no longer
    // counts against the limit.
    ASSERT_EQ(Create_Source(&Second, Format, NO_RESOURCE), 0);
    EXPECT_EQ(PullBytes(First, 1500, &Got), C_END_OF_STREAM);
    // 500 bytes were taken from offset 100, so the rest starts at 600 in the file.
    EXPECT_EQ(Got, FSndDisc::Pattern(3000).substr(600, 1500));
    EXPECT_EQ(First->GetPosByte(nullptr), 2000);
    PullBytes(First, 10);
    EXPECT_EQ(First->GetPosByte(nullptr), 0);                              // counting starts again
    Destroy_Source(&First);
    Destroy_Source(&Second);
    // Destroying both sources must also remove them from the count of active streams.
    EXPECT_EQ(SND_fn_ulGetNbActiveSStreams(), 0u);
}
