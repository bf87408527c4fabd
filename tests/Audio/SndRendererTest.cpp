// The renderer's software mix block and its audio-mode answers.
#include "AudioTestHost.h"
#include "ax/ax_test.h"


// A child that writes a ramp of interleaved frames and answers a chosen code.
class FRampTool : public CTool
{
public:
    // The renderer compares a child's format with its own in AddChild, so the tool must carry MIX
    // before it is added.
    FRampTool() { m_stOutputFormat = MIX; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    int32_t GetDataSample(_SND_tdstToolBufferSample* Buffer, uint32_t* Count, void*) override
    {
        // Give is capped by the buffer's frames, so a large Give cannot write past the end of
        // psData.
        const uint32_t N = Give < Buffer->ulFrames ? Give : Buffer->ulFrames;
        for (uint32_t I = 0; I < N; I++)
        {
            Buffer->psData[2 * I] = (int16_t)(I + 1);
            // The cast to signed comes before the minus, since negating an unsigned value would
            // wrap it to a huge positive number. Frame 99 becomes 100 on the left and -100 on the
            // right.
            Buffer->psData[2 * I + 1] = (int16_t)-(int32_t)(I + 1);
        }
        *Count = N;
        // The frames and the count are filled in whatever the answer is, so a test can pair real
        // samples with C_ERROR.
        return Answer;
    }
    uint32_t Give = 512;
    int32_t Answer = C_OK;
};

// Counts over the half-open range from From up to but not including To.
static int CountZeros(const std::vector<int16_t>& V, size_t From, size_t To)
{
    int Zeros = 0;
    for (size_t I = From; I < To; I++)
        Zeros += V[I] == 0;
    return Zeros;
}

TEST(SndRenderer, MixBlockIsDeinterleavedAndPaddedWithSilence)
{
    FSndTestMemory Memory;
    {
        RGCN Renderer;
        ASSERT_TRUE(Renderer.SetOutputFormat(MIX));
        // Filled with 7 so that silence has to be written by GetData and cannot be left over from
        // the vector's own zeros.
        std::vector<int16_t> Out(1024, 7);
        Renderer.GetData(Out.data(), 512);
        EXPECT_EQ(CountZeros(Out, 0, 1024), 1024);            // no child: silence

        FRampTool Child;
        // The result is the child's slot, which RemoveChild takes later; adding the same child
        // twice is refused.
        ASSERT_EQ(Renderer.AddChild(&Child), 0);
        EXPECT_EQ(Renderer.AddChild(&Child), -1);
        Renderer.GetData(Out.data(), 512);
        // The child writes left and right in turn, but the output holds 512 left samples and then
        // 512 right ones, so the first right sample is at 512.
        EXPECT_EQ(Out[0], 1);
        EXPECT_EQ(Out[511], 512);
        EXPECT_EQ(Out[512], -1);
        EXPECT_EQ(Out[1023], -512);

        // A short last block: the 100 frames are kept although the stream has ended, and the rest
        // of each half is zeroed, 512 - 100 = 412 samples.
        Child.Give = 100;
        Child.Answer = C_END_OF_STREAM;
        Renderer.GetData(Out.data(), 512);
        EXPECT_EQ(Out[99], 100);
        EXPECT_EQ(Out[512 + 99], -100);
        EXPECT_EQ(CountZeros(Out, 100, 512), 412);
        EXPECT_EQ(CountZeros(Out, 612, 1024), 412);

        Child.Answer = C_ERROR;                               // a failing child: silence, not the last block
        Renderer.GetData(Out.data(), 512);
        EXPECT_EQ(CountZeros(Out, 0, 1024), 1024);
        EXPECT_TRUE(Renderer.RemoveChild(0));
        // The slot is empty by now, so a second removal reports failure.
        EXPECT_FALSE(Renderer.RemoveChild(0));

        FRampTool Mono;
        Mono.SetOutputFormat({ 1, 16, 1, 32000 });
        EXPECT_EQ(Renderer.AddChild(&Mono), -1);              // the child's format must be the mix's
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndRenderer, AudioModeFollowsTheConsoleSetting)
{
    FSndTestMemory Memory;
    AXTestReset();
    {
        // The console's mode is set before each renderer is constructed. At 0 mono is the
        // supported mode and stereo is not; at 1 mono is refused.
        AXTestSetSoundMode(0);
        RGCN Mono;
        EXPECT_FALSE(Mono.SetAudioModeHW(SND_AUDIO_SURROUND));
        EXPECT_EQ(Mono.GetPositionFormatForRenderer(), 0);
        EXPECT_TRUE(Mono.IsAudioModeHWSupported(SND_AUDIO_MONO));
        EXPECT_FALSE(Mono.IsAudioModeHWSupported(SND_AUDIO_STEREO));
        AXTestSetSoundMode(1);
        RGCN Stereo;
        EXPECT_FALSE(Stereo.IsAudioModeHWSupported(SND_AUDIO_MONO));
        EXPECT_FALSE(Stereo.SetAudioModeHW(SND_AUDIO_UNSUPPORTED));
        EXPECT_TRUE(Stereo.SetAudioModeHW(SND_AUDIO_SURROUND));
        EXPECT_EQ(AXGetMode(), 2u);
        EXPECT_EQ(Stereo.GetAudioModeForTool(), SND_AUDIO_SURROUND);
        EXPECT_EQ(Stereo.GetPositionFormatForRenderer(), 1);
        EXPECT_EQ(Stereo.GetSpeakerBusAngle(4), 5);
        EXPECT_EQ(Stereo.GetSpeakerBusAngle(9), 0);
        EXPECT_EQ(Stereo.GetLatency(), 0x4000);
        // Each entry is one field away from { 1, 16, 2, 32000 }, so each field has to be checked
        // by itself.
        const _SND_tdstToolFormat Bad[] = { { 1, 8, 2, 32000 }, { 1, 16, 3, 32000 }, { 2, 16, 2, 32000 } };
        for (const _SND_tdstToolFormat& F : Bad)
            EXPECT_FALSE(Stereo.SetOutputFormat(F));
    }
    AXTestReset();
}

TEST(SndRenderer, ResourceQuestionsAndLoadHandles)
{
    FSndTestMemory Memory;
    SND_fn_eInitEngineConf();
    // The limit is set before the renderer is asked, and it comes back as the capacity of the
    // second module.
    SND_fn_vSetMaxNbHWStreams(3);
    {
        RGCN Renderer;
        _tdstHwModuleInfo* Info = nullptr;
        uint32_t Count = 0;
        Renderer.GetHwModuleInfo(&Info, &Count);
        ASSERT_EQ(Count, 2u);
        EXPECT_EQ(Info[0].ulCapacity, 32u);
        EXPECT_EQ(Info[1].ulCapacity, 3u);

        _tdstBlockResourceDisk Disk = {};
        Disk.aulWord[1] = 1;
        Disk.aulWord[9] = 1;                               // byte 36: stream tool
        Disk.aulWord[10] = 1;                              // byte 40: streamed
        Disk.aulWord[22] = 1;                              // byte 88: mono
        const char Extra[] = "Voice.bin";
        // There is no sample data at all: a streamed resource loads with just its file name in the
        // extra bytes, 10 of them with the closing zero.
        const FSndResourceBytes Bytes = { nullptr, 0, Extra, sizeof(Extra) };
        _tdstBlockResourceMem Mem = {};
        // Handles count up by one for each load. The test compares with First because it does not
        // assume where the count starts.
        const int32_t First = Renderer.ASyncLoadResBinary(&Disk, &Mem, Bytes);
        EXPECT_EQ(Renderer.ASyncLoadResBinary(&Disk, &Mem, Bytes), First + 1);
        EXPECT_EQ(Renderer.TestASyncLoadResBinary(12345), 3);
        EXPECT_TRUE(Renderer.IsResStreamed(&Mem));
        EXPECT_EQ(Renderer.GetHwModuleId(&Mem), 1);
        EXPECT_TRUE(Renderer.IsResHWStreamToolCompatible(&Mem));
        // Word 24 is the name's offset into the extra data: 100 lies beyond its 10 bytes, so the
        // load is refused with -1 and no handle is given.
        Disk.aulWord[24] = 100;                            // the name past the extra data
        EXPECT_EQ(Renderer.ASyncLoadResBinary(&Disk, &Mem, Bytes), -1);
    }
    SND_fn_vDesInitEngineConf();
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
