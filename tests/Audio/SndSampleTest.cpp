// Sample voices on the DSP stand-in, the software-mix ring, reverb and the
// renderer's life cycle.
#include "AudioTestHost.h"
#include "ax/ax_test.h"
#include "ax/axfx.h"

#include <cmath>


// A child that gives a constant stereo tone.
class FToneTool : public CTool
{
public:
    FToneTool() { m_stOutputFormat = MIX; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    // Fills the whole request and never ends. The channels have opposite signs, so a swap of left
    // and right shows up in the output.
    int32_t GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*) override
    {
        for (uint32_t I = 0; I < Buffer->ulFrames; I++)
        {
            Buffer->psData[2 * I] = 1000;
            Buffer->psData[2 * I + 1] = -1000;
        }
        *Count = Buffer->ulFrames;
        return C_OK;
    }
};

// A DSP-ADPCM sample: channel headers (big-endian) then the channel data.
struct FDspSample
{
    std::vector<uint8_t> Bytes;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    // Writes the bytes one by one, so the header is big-endian whatever the byte order of the
    // machine running the test.
    static void Put32(uint8_t* P, uint32_t V) { P[0] = (uint8_t)(V >> 24); P[1] = (uint8_t)(V >> 16); P[2] = (uint8_t)(V >> 8); P[3] = (uint8_t)V; }

    // Frames of 8 bytes (14 samples) per channel.
    FDspSample(uint32_t Channels, uint32_t Frequency, uint32_t Frames, bool Looping, uint32_t EndNibbles = 0)
    {
        // The headers come first, 64 bytes for each channel, then the data of all channels. Two
        // channels of 16 frames give 128 header bytes and 256 data bytes.
        const uint32_t HeaderBytes = 64 * Channels;
        const uint32_t DataBytes = Frames * 8 * Channels;
        Bytes.assign(HeaderBytes + DataBytes, 0);
        for (uint32_t C = 0; C < Channels; ++C)
        {
            // Positions are counted in nibbles. The first byte of an 8-byte frame is its scale and
            // predictor, so the first sample sits at nibble 2.
            Put32(&Bytes[64 * C + 4], 2);
            // The end is the last nibble, inclusive: 4 frames of 16 nibbles end at 63. A nonzero
            // EndNibbles replaces it, which lets a test point past the data.
            Put32(&Bytes[64 * C + 8], EndNibbles ? EndNibbles : Frames * 16 - 1);
        }
        // The indexes are byte offsets divided by 4, because aulWord holds 32-bit words: byte 80
        // is word 20.
        Disk.aulWord[4 / 4] = 1;
        Disk.aulWord[8 / 4] = DataBytes;
        Disk.aulWord[12 / 4] = 0;
        Disk.aulWord[16 / 4] = HeaderBytes;
        Disk.aulWord[48 / 4] = Looping ? 1 : 0;
        Disk.aulWord[80 / 4] = Frequency;
        Disk.aulWord[84 / 4] = 4;
        Disk.aulWord[88 / 4] = Channels;
    }
    bool Load()
    {
        FSndResourceBytes Data = { Bytes.data(), (uint32_t)Bytes.size(), nullptr, 0 };
        // The left header must be set as well as the load succeed. The order matters, since the
        // sample is looked up just when the load has worked.
        return RGCN::LoadResBinary(&Disk, &Mem, Data) && SND_fn_pstSampleOf(&Mem)->pLeftHeader;
    }
    CObjectReference<_tdstBlockResourceMem> Ref() { return CObjectReference<_tdstBlockResourceMem>(&Mem); }
};

// Pitch is 16.16 fixed point, so the default 0x10000 is 1.0. The volume stays 0, meaning 0 dB, and
// pan 64 gives equal left and right levels.
static _SoundParam Centre(SndReal Pitch = 0x10000)
{
    _SoundParam P = {};
    P.rPitch = Pitch;
    P.ucPan = 64;
    P.ulFlags = SND_PARAM_2D;
    return P;
}

class SndSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AXTestReset();
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_eInitEngineConf();
        // Comes last, after the thread and engine setup. Creating the renderer also takes two DSP
        // voices for the mix stream, which is why the voice counts in these tests come down to 2
        // and not 0.
        ASSERT_EQ(Create_RGCN(&Renderer, MIX, nullptr), 0);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp. The live count is read at the end, when
        // the renderer, the configuration and the thread data should have given back their memory.
        Destroy_RGCN(&Renderer);
        SND_fn_vDesInitEngineConf();
        SND_fn_vDesInitThreadSnd();
        AXTestReset();
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    FSndTestMemory Memory;
    CAudioRenderer* Renderer = nullptr;
};

TEST_F(SndSampleTest, OneShotPlaysAtItsRateAndEndsOnTheSilenceBuffer)
{
    FDspSample Sample(1, 16000, 32, false);            // 448 samples, 28 ms
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    EXPECT_TRUE(SND_fn_bTestIsPlayingSample(Voice));
    // A DSP frame is 96 output samples at 32 kHz, or 3 ms. At 16 kHz the voice moves half a sample
    // per output sample, so 5 frames reach sample 240, 15 ms in.
    AXTestRunFrames(5);                                 // 5 x 96 x 0.5 samples
    EXPECT_NEAR(SND_fn_fGetPosSample(Voice), 240 / 16000.0, 2 / 16000.0);
    // Fifteen frames would need 720 samples and there are 448, so the voice is past its end. It is
    // still held then, and the position answers -2.
    AXTestRunFrames(10);
    EXPECT_FLOAT_EQ(SND_fn_fGetPosSample(Voice), -2.0f);
    SND_fn_vPauseSample(Voice);                        // past its end: pausing stops it
    EXPECT_FALSE(SND_fn_bTestIsPlayingSample(Voice));
    EXPECT_EQ(g_stVoicesArray[Voice].bUsed, 0u);
    EXPECT_EQ(AXTestVoicesInUse(), 2u);                 // the two stream voices
}

TEST_F(SndSampleTest, AdpcmSampleIsDecodedIntoTheOutput)
{
    FDspSample Sample(1, 32000, 64, true);
    for (size_t At = 64; At < Sample.Bytes.size(); At += 8)
    {
        Sample.Bytes[At] = 0x0B;                        // scale 2048, no prediction
        memset(&Sample.Bytes[At + 1], 0x77, 7);        // every nibble 7: 14336
    }
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    AXTestRunFrames(2);
    // Room for one frame of 96 left and right pairs.
    int16_t Out[96 * 2];
    AXTestGetOutput(Out, 1);
    // Kept in 32 bits: the unity level 0x8000 would turn negative in a signed 16-bit variable.
    const int32_t Level = g_stVoicesArray[Voice].pLeft->mix.vL;
    EXPECT_GT(Level, 0);
    // The level is a fraction of 32768. At unity the product is 14336 * 32768, which fits in 32
    // bits, and the shift brings it back to 14336.
    EXPECT_EQ(Out[0], (int16_t)(14336 * Level >> 15));
    EXPECT_EQ(Out[1], Out[0]);
}

TEST_F(SndSampleTest, LoopingSamplePausesResumesAndStops)
{
    FDspSample Sample(1, 32000, 16, true);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    // The sample has 16 * 14 = 224 samples and 30 frames use 2880, nearly 13 passes, so a voice
    // that still plays must have looped.
    AXTestRunFrames(30);
    EXPECT_TRUE(SND_fn_bTestIsPlayingSample(Voice));
    EXPECT_GE(SND_fn_fGetPosSample(Voice), 0.0f);
    SND_fn_vPauseSample(Voice);
    const float Paused = SND_fn_fGetPosSample(Voice);
    AXTestRunFrames(5);
    EXPECT_FLOAT_EQ(SND_fn_fGetPosSample(Voice), Paused);
    // A paused voice still counts as playing; the unchanged position is what shows that it stands
    // still.
    EXPECT_TRUE(SND_fn_bTestIsPlayingSample(Voice));
    SND_fn_vResumeSample(Voice);
    // One frame moves the voice 96 samples, less than the 224 of the loop, so it cannot land on
    // the paused position again.
    AXTestRunFrames(1);
    EXPECT_NE(SND_fn_fGetPosSample(Voice), Paused);
    SND_fn_vStopSample(Voice);
    EXPECT_FALSE(SND_fn_bTestIsPlayingSample(Voice));
    // A stopped voice answers -1, unlike the -2 of a voice that has run past its end.
    EXPECT_FLOAT_EQ(SND_fn_fGetPosSample(Voice), -1.0f);
}

TEST_F(SndSampleTest, ParameterUpdatesWaitTwoFrames)
{
    FDspSample Sample(1, 32000, 64, true);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    AXVPB* Ax = g_stVoicesArray[Voice].pLeft;
    const uint16_t Level = Ax->mix.vL;
    EXPECT_EQ(Level, 0x8000);                           // 0 dB is the DSP's unity gain
    _SoundParam Quiet = Centre();
    // The volume is in decibels in 16.16 fixed point, so -20 dB is -20 * 65536.
    Quiet.rVolume = -20 * 65536;
    // The answer is 1 although the update is held back: it says that the voice is alive, not that
    // the level has changed. The next check shows the old level still in place.
    EXPECT_EQ(SND_fn_bSetParamSample(Voice, &Quiet, SND_POSITION_PAN), 1);
    EXPECT_EQ(Ax->mix.vL, Level);
    // Three frames take the voice beyond its two-frame wait, so the same call now reaches the mix.
    AXTestRunFrames(3);
    EXPECT_EQ(SND_fn_bSetParamSample(Voice, &Quiet, SND_POSITION_PAN), 1);
    // -20 dB: a tenth of unity, 3276.8, on the decibel table's chord.
    EXPECT_NEAR(Ax->mix.vL, 3277, 4);
    AXTestDropVoice(Ax);                                // the DSP takes it away
    // Once the voice is lost, the update reports 0 so that a caller can tell it is gone.
    EXPECT_EQ(SND_fn_bSetParamSample(Voice, &Quiet, SND_POSITION_PAN), 0);
}

TEST_F(SndSampleTest, StereoSampleSplitsItsLevelsAcrossTwoVoices)
{
    FDspSample Sample(2, 32000, 16, true);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    // The left channel's voice may feed just the left output and the right channel's just the
    // right, at equal levels for a centred pan.
    const AXPBMIX& L = g_stVoicesArray[Voice].pLeft->mix;
    const AXPBMIX& R = g_stVoicesArray[Voice].pRight->mix;
    EXPECT_GT(L.vL, 0);
    EXPECT_EQ(L.vR, 0);
    EXPECT_EQ(R.vL, 0);
    EXPECT_EQ(R.vR, L.vL);
    // The levels are unsigned, so the sum can be zero only if each of them is.
    EXPECT_EQ(L.vAuxBL + L.vAuxBR + L.vS + R.vAuxBL + R.vAuxBR + R.vS, 0);
    // The right channel starts at the first ADPCM frame at or after half the data.
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(&Sample.Mem);
    // 16 frames of 16 nibbles put the right channel 256 nibbles after the left.
    EXPECT_EQ(S->ulRightStart - S->ulLeftStart, 16u * 16u);
    SND_fn_vStopSample(Voice);
    // One stop must release both halves of the stereo voice, leaving the two stream voices.
    EXPECT_EQ(AXTestVoicesInUse(), 2u);
}

TEST_F(SndSampleTest, LevelsAndRateRatio)
{
    FDspSample Sample(1, 32000, 4, false);
    ASSERT_TRUE(Sample.Load());
    // The ratio is 16.16 fixed point. A 32 kHz sample at pitch 1.0 gives 0x10000, 16.0 is cut to
    // 0x40000, and the smallest pitch is raised to 65536 / 512 = 128.
    struct { SndReal Pitch; uint8_t Pan; int32_t Stereo; uint32_t Ratio; bool Equal; } Cases[] = {
        { 0x10000, 0, 1, 0x10000, false },
        { 0x10000, 0, 0, 0x10000, true },              // mono output: both the average
        { 0x100000, 64, 1, 0x40000, true },            // 16x clamps to 4.0
        { 1, 64, 1, 128, true },                       // clamps to 1/512
    };
    for (const auto& C : Cases)
    {
        // This is a global switch, so it is set back after the loop; otherwise the mono case could
        // leak into later tests.
        g_bStereo = C.Stereo;
        _PrivateSoundParam Private = {};
        Private.rPitch = C.Pitch;
        Private.ucPan = C.Pan;
        // Left uninitialised on purpose of the call: the function has to write the fields that are
        // read below.
        AXPBMIX Mix;
        uint32_t Ratio = 0;
        fn_vAffectVolPanPitchValues(&Sample.Mem, &Private, &Mix, &Ratio, 0);
        EXPECT_EQ(Ratio, C.Ratio);
        EXPECT_EQ(Mix.vL == Mix.vR, C.Equal);
        EXPECT_EQ(Mix.vAuxAL, 0);                       // no reverb send without the flag
    }
    g_bStereo = 1;
}

TEST_F(SndSampleTest, HeadersOutsideTheirDataNeverPlay)
{
    // Four frames end at nibble 63, while this header claims 104. The load has to notice it, and a
    // play of the unloaded sample must be refused with -1.
    FDspSample Late(1, 32000, 4, false, 4 * 16 + 40);  // end past the data
    EXPECT_FALSE(Late.Load());
    _SoundParam P = Centre();
    EXPECT_EQ(SND_fn_lPlaySample(Late.Ref(), &P, SND_POSITION_PAN, 0), -1);
    FDspSample Short(1, 32000, 4, false);
    // The resource really holds 64 header bytes and 32 data bytes, 96 in all.
    Short.Disk.aulWord[8 / 4] = 1000;                   // data size beyond the bytes
    EXPECT_FALSE(Short.Load());
}

TEST_F(SndSampleTest, MoreThanThirtyTwoVoicesAreRefused)
{
    FDspSample Sample(1, 32000, 4, true);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    // The sample loops, so no voice frees itself while the table fills, and the voices are handed
    // out in index order from 0.
    for (int32_t I = 0; I < SND_SAMPLE_VOICES; ++I)
        ASSERT_EQ(SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0), I);
    EXPECT_EQ(SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0), -1);
}

TEST_F(SndSampleTest, TheMixRingStaysWithinTwoKilobytesOfPlayback)
{
    FToneTool Tone;
    ASSERT_GE(Renderer->AddChild(&Tone), 0);
    for (int Round = 0; Round < 20; ++Round)
    {
        // Seven frames play 672 samples, 1344 bytes of each 12288-byte ring. Twenty rounds
        // therefore go a little more than twice around, so the wrap at the end is covered.
        AXTestRunFrames(7);
        fn_v_updateStreamBuffer();
        // The DSP address counts 16-bit samples and the write position counts bytes, hence the
        // factor 2.
        const uint32_t Play = g_streamL->addr.currentAddress * 2;
        const uint32_t Write = SND_fn_ulGetStreamWritePos();
        // The ring length is added before the subtraction so that the unsigned result cannot wrap
        // when the writer is behind the player. With the writer at 0x100 and the player at 0x400
        // the lead is 0x2D00, which leaves 0x300 bytes free.
        const uint32_t Ahead = (Write - SND_fn_ulGetStreamRingStart() + 0x3000 - (Play - SND_fn_ulGetStreamRingStart())) % 0x3000;
        EXPECT_GE(Ahead, 0x3000u - 0x800u) << Round;     // free space at most 2 KB
    }
    // The tone is in both rings, left then right.
    const int16_t* Left = (const int16_t*)OSPhysicalToCached(SND_fn_ulGetStreamRingStart());
    // The right ring starts directly after the 0x3000 bytes of the left one.
    const int16_t* Right = (const int16_t*)OSPhysicalToCached(SND_fn_ulGetStreamRingStart() + 0x3000);
    EXPECT_EQ(Left[0], 1000);
    EXPECT_EQ(Right[0], -1000);
    // And from the ring to the DSP's output.
    AXTestRunFrames(1);
    int16_t Out[96 * 2];
    AXTestGetOutput(Out, 1);
    for (int I = 0; I < 96; ++I)
    {
        EXPECT_NEAR(Out[2 * I], 1000, 1);
        EXPECT_NEAR(Out[2 * I + 1], -1000, 1);
    }
    // Tone is a local and the renderer lives on until TearDown, so it must be detached here or the
    // renderer would keep a pointer to a dead tool.
    Renderer->RemoveChild(0);
    // A dropped stream voice: both are taken again on the next pass.
    AXTestDropVoice(g_streamR);
    fn_v_updateStreamBuffer();
    ASSERT_NE(g_streamL, nullptr);
    ASSERT_NE(g_streamR, nullptr);
    EXPECT_EQ(g_streamL->state, 1u);
    // Two again, so the left voice that was not dropped has not been leaked by taking a new pair.
    EXPECT_EQ(AXTestVoicesInUse(), 2u);
}

TEST_F(SndSampleTest, ReverbPresetsAndUnknownIds)
{
    // The values are 16.16 fixed point: 2 << 16 is 2.0 seconds, 1 << 15 is a pre-delay of 0.5 and
    // 3 << 16 is a coloration of 3.0.
    _tdstReverbPreset Presets[] = { { 5, { 2 << 16, 1 << 15, 3 << 16, 1 << 14, 1 << 16, 0 } } };
    _tdstReverbPresetList List = { Presets, 1 };
    SND_fn_vSetReverbPresetList(&List);
    SND_fn_vEnableReverb(1);
    FSndErrors Errors;
    // An id that is not in the list reports an error and leaves the reverb off.
    SND_fn_vSetEffectSample(9);
    EXPECT_TRUE(Errors.Has("Invalid reverb effect Id."));
    EXPECT_EQ(SND_fn_pGetReverbParam(), nullptr);
    SND_fn_vSetEffectSample(5);
    ASSERT_NE(SND_fn_pGetReverbParam(), nullptr);
    EXPECT_FLOAT_EQ(SND_fn_pGetReverbParam()->time, 2.0f);
    EXPECT_FLOAT_EQ(SND_fn_pGetReverbParam()->preDelay, 0.5f);
    EXPECT_FLOAT_EQ(SND_fn_pGetReverbParam()->coloration, 3.0f);
    AXAuxCallback Callback = nullptr;
    void* Context = nullptr;
    // The reverb works as the callback on auxiliary bus A, so a registered callback shows that it
    // is connected to the mix and not just configured.
    AXGetAuxACallback(&Callback, &Context);
    EXPECT_NE(Callback, nullptr);
    // Id 0 turns the effect off: the parameters go back to null and the bus loses its callback.
    SND_fn_vSetEffectSample(0);
    EXPECT_EQ(SND_fn_pGetReverbParam(), nullptr);
    AXGetAuxACallback(&Callback, &Context);
    EXPECT_EQ(Callback, nullptr);
}

TEST_F(SndSampleTest, RemoteVoicesAreReleasedByTheFrameCallback)
{
    FDspSample Sample(1, 32000, 4, false);
    ASSERT_TRUE(Sample.Load());
    const uint32_t First = SND_fn_ulPlaySampleOnRemote(Sample.Ref(), 1);
    const uint32_t Second = SND_fn_ulPlaySampleOnRemote(Sample.Ref(), 1);
    ASSERT_NE(First, 0xFFFFFFFFu);
    EXPECT_EQ(Second, First + 1);
    AXVPB* Ax = g_stVoicesArray[0].pLeft;
    EXPECT_EQ(Ax->rmtOn, 1u);
    // Remote 1 is heard through level 2, and level 0 must stay silent.
    EXPECT_NE(Ax->rmtMix.level[2], 0);
    EXPECT_EQ(Ax->rmtMix.level[0], 0);
    // Stopping by handle frees voice 1 at once, while voice 0 is left to end by itself.
    SND_fn_vStopSampleOnRemote(Second);
    EXPECT_EQ(g_stVoicesArray[1].bUsed, 0u);
    // The 56 samples last less than one frame. Twenty frames leave ample time for the scan that
    // releases finished remote voices.
    AXTestRunFrames(20);                                // ends, then the 10th-frame scan
    EXPECT_EQ(g_stVoicesArray[0].bUsed, 0u);
    EXPECT_EQ(g_stVoicesArray[0].lRemoteHandle, -1);
}

TEST(SndRendererLife, OnlyOneStereo32kRendererAtATime)
{
    FSndTestMemory Memory;
    AXTestReset();
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
    CAudioRenderer* R = nullptr;
    // Each format is one field away from the accepted one: the rate, the channel count and the
    // sample size.
    const _SND_tdstToolFormat Bad[] = { { 1, 16, 2, 48000 }, { 1, 16, 1, 32000 }, { 1, 8, 2, 32000 } };
    for (const _SND_tdstToolFormat& F : Bad)
        EXPECT_EQ(Create_RGCN(&R, F, nullptr), -1);
    // Must still succeed after the three refusals, so a refused format may not leave a renderer
    // registered.
    ASSERT_EQ(Create_RGCN(&R, MIX, nullptr), 0);
    CAudioRenderer* Second = nullptr;
    EXPECT_EQ(Create_RGCN(&Second, MIX, nullptr), -1);
    // Destroy takes the address of the pointer so that it can clear it along with the global one.
    Destroy_RGCN(&R);
    EXPECT_EQ(R, nullptr);
    EXPECT_EQ(g_pGCNRenderer, nullptr);
    SND_fn_vDesInitThreadSnd();
    AXTestReset();
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST_F(SndSampleTest, ReverbOnBusALeavesATailAfterTheSound)
{
    _tdstReverbPreset Presets[] = { { 5, { 2 << 16, 0, 0, 1 << 14, 1 << 16, 0 } } };   // 2 s, no pre-delay, full mix
    _tdstReverbPresetList List = { Presets, 1 };
    SND_fn_vSetReverbPresetList(&List);
    SND_fn_vEnableReverb(1);
    SND_fn_vSetEffectSample(5);
    ASSERT_NE(SND_fn_pGetReverbParam(), nullptr);

    FDspSample Sample(1, 32000, 16, false);            // 224 samples: gone after 3 frames
    for (size_t At = 64; At < Sample.Bytes.size(); At += 8)
    {
        Sample.Bytes[At] = 0x0B;
        memset(&Sample.Bytes[At + 1], 0x77, 7);
    }
    // Set before Load, which builds Mem from Disk. Without this flag the send to bus A stays 0, as
    // the level test shows.
    Sample.Disk.aulWord[36 / 4] = 1;                    // sends to the reverb bus
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Centre();
    const int32_t Voice = SND_fn_lPlaySample(Sample.Ref(), &P, SND_POSITION_PAN, 0);
    ASSERT_GE(Voice, 0);
    EXPECT_NE(g_stVoicesArray[Voice].pLeft->mix.vAuxAL, 0);
    AXTestRunFrames(40);                                // 120 ms: the sound ended long ago
    int16_t Out[96 * 2];
    AXTestGetOutput(Out, 1);
    // Sums absolute values, since positive and negative samples of a tail could cancel out.
    int32_t Tail = 0;
    for (int16_t S : Out)
        Tail += S < 0 ? -S : S;
    EXPECT_GT(Tail, 0);
    // The dry sound is over as well, so with the reverb gone the output has to be exactly zero.
    SND_fn_vSetEffectSample(0);                         // without the reverb the bus is silent
    AXTestRunFrames(2);
    AXTestGetOutput(Out, 1);
    for (int16_t S : Out)
        ASSERT_EQ(S, 0);
}
