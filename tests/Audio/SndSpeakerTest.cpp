// The remotes' speakers: a sample played on a remote reaches that remote's
// speaker as encoded packets, one per period of the speaker alarm, and
// nothing is sent while the speaker is off or the remote's sound is silent.
#include "AudioTestHost.h"
#include "ax/ax_test.h"
#include "os/os.h"
#include "os/os_test.h"
#include "wenc/wenc_test.h"
#include "wpad/wpad_test.h"

namespace
{
const OSTime FRAME_TICKS = OSMicrosecondsToTicks(3000);    // one audio frame
const OSTime PERIOD_TICKS = OSNanosecondsToTicks(6666667);  // one speaker packet

void Put32(uint8_t* P, uint32_t V) { P[0] = (uint8_t)(V >> 24); P[1] = (uint8_t)(V >> 16); P[2] = (uint8_t)(V >> 8); P[3] = (uint8_t)V; }

// A looping mono DSP-ADPCM sample holding one loud level: each 8-byte frame
// has the header 0x0B (no prediction, scale 2^11) and nibbles of 7, so every
// sample decodes to 7 x 2048.
struct FLoudLoop
{
    static constexpr int32_t LEVEL = 7 * 2048;
    std::vector<uint8_t> Bytes;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    FLoudLoop()
    {
        const uint32_t Frames = 16;
        Bytes.assign(64 + Frames * 8, 0x77);
        memset(Bytes.data(), 0, 64);
        Put32(&Bytes[4], 2);
        Put32(&Bytes[8], Frames * 16 - 1);
        for (uint32_t F = 0; F < Frames; ++F)
            Bytes[64 + 8 * F] = 0x0B;
        Disk.aulWord[4 / 4] = 1;
        Disk.aulWord[8 / 4] = Frames * 8;
        Disk.aulWord[16 / 4] = 64;
        Disk.aulWord[48 / 4] = 1;                       // looping
        Disk.aulWord[80 / 4] = 32000;
        Disk.aulWord[84 / 4] = 4;
        Disk.aulWord[88 / 4] = 1;
    }
    bool Load()
    {
        FSndResourceBytes Data = { Bytes.data(), (uint32_t)Bytes.size(), nullptr, 0 };
        return RGCN::LoadResBinary(&Disk, &Mem, Data);
    }
    CObjectReference<_tdstBlockResourceMem> Ref() { return CObjectReference<_tdstBlockResourceMem>(&Mem); }
};

class SndSpeakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The speaker alarm runs only when the test moves the clock.
        OSTestSetVirtualClock(1, 0);
        AXTestReset();
        WPADTestReset();
        // Remotes on channels 0 to 2; channel 3 stays empty.
        const uint8_t Address[6] = { 1, 2, 3, 4, 5, 6 };
        for (int32_t Channel = 0; Channel < 3; Channel++)
            WPADTestConnect(Channel, WPAD_DEV_CORE, Address);
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_eInitEngineConf();
        ASSERT_EQ(Create_RGCN(&Renderer, MIX, nullptr), 0);
        ASSERT_TRUE(Sample.Load());
    }
    void TearDown() override
    {
        Destroy_RGCN(&Renderer);
        SND_fn_vDesInitEngineConf();
        SND_fn_vDesInitThreadSnd();
        AXTestReset();
        WPADTestReset();
        OSTestSetVirtualClock(0, 0);
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    // Runs the DSP and the clock side by side, one audio frame at a time.
    static void Run(uint32_t Frames)
    {
        for (uint32_t F = 0; F < Frames; ++F)
        {
            AXTestRunFrames(1);
            OSTestAdvanceClock(FRAME_TICKS);
        }
    }
    FSndTestMemory Memory;
    CAudioRenderer* Renderer = nullptr;
    FLoudLoop Sample;
};
} // namespace

TEST_F(SndSpeakerTest, ARemoteSoundIsEncodedAndSentOnePacketPerPeriod)
{
    WPADControlSpeaker(1, WPAD_SPEAKER_ON, nullptr);
    WPADControlSpeaker(2, WPAD_SPEAKER_ON, nullptr);   // on, but nothing plays there
    ASSERT_NE(SND_fn_ulPlaySampleOnRemote(Sample.Ref(), 1), 0xFFFFFFFFu);
    Run(100);                                           // 300 ms: 45 periods
    const std::vector<std::vector<uint8_t>> Packets = WPADTestTakeSpeakerPackets(1);
    // 18 samples a frame against 40 a period: the DSP keeps ahead, so every period sends one.
    EXPECT_EQ(Packets.size(), (size_t)(100 * FRAME_TICKS / PERIOD_TICKS));
    WENCTestDecoder Decoder;
    int16_t Pcm[40] = {};
    for (const std::vector<uint8_t>& Packet : Packets)
    {
        ASSERT_EQ(Packet.size(), 20u);
        WENCTestDecode(&Decoder, Packet.data(), 40, Pcm);
    }
    for (int16_t S : Pcm)                               // the speaker hears the sample's level
        EXPECT_NEAR(S, FLoudLoop::LEVEL, 600);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(2).empty());
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(0).empty());

    // No period, no packet; no samples, no packet.
    AXTestRunFrames(10);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(1).empty());
    OSTestAdvanceClock(30 * FRAME_TICKS);
    EXPECT_EQ(WPADTestTakeSpeakerPackets(1).size(), 4u);    // the 180 samples queued: four packets
    OSTestAdvanceClock(10 * PERIOD_TICKS);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(1).empty());
}

TEST_F(SndSpeakerTest, NothingIsSentWhileTheSpeakerIsOffAndSamplesAreStillConsumed)
{
    WPADControlSpeaker(1, WPAD_SPEAKER_ON, nullptr);
    const uint32_t Handle = SND_fn_ulPlaySampleOnRemote(Sample.Ref(), 1);
    Run(20);
    EXPECT_FALSE(WPADTestTakeSpeakerPackets(1).empty());
    WPADControlSpeaker(1, WPAD_SPEAKER_OFF, nullptr);
    Run(60);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(1).empty());
    int16_t Scratch[64];
    EXPECT_LT(AXRmtGetSamples(1, Scratch, 64), 40);     // consumed all the while
    // Stopped sound: the channel's output is silent again, so nothing goes out.
    SND_fn_vStopSampleOnRemote(Handle);
    Run(20);
    WPADControlSpeaker(1, WPAD_SPEAKER_ON, nullptr);
    Run(60);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(1).empty());
}

TEST_F(SndSpeakerTest, AnAbsentRemoteGetsNothingAndTheAlarmEndsWithTheEngine)
{
    WPADControlSpeaker(3, WPAD_SPEAKER_ON, nullptr);
    WPADTestConnect(3, WPAD_DEV_NONE, nullptr);
    SND_fn_ulPlaySampleOnRemote(Sample.Ref(), 3);
    Run(40);
    EXPECT_TRUE(WPADTestTakeSpeakerPackets(3).empty());
    WPADTestConnect(3, WPAD_DEV_FREESTYLE, nullptr);
    Run(40);
    EXPECT_FALSE(WPADTestTakeSpeakerPackets(3).empty());
    EXPECT_GT(WPADTestTakeProbeCount(3), 0);           // the alarm asks after the remote each period
    Destroy_RGCN(&Renderer);
    AXTestRunFrames(20);
    OSTestAdvanceClock(20 * PERIOD_TICKS);
    EXPECT_EQ(WPADTestTakeProbeCount(3), 0);
}
