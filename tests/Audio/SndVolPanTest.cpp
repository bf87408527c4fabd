// The volume and pan tool: gains, mono to stereo, fade volume, silence, end.
#include "AudioTestHost.h"


// Feeds the volume and pan tool from a source of known samples and checks what comes out. FSource
// is a leaf: it refuses children, fills each request with the constant 1000 in its own format, and
// returns the code a test puts in Answer. Each test hangs it under a new tool, pulls frames
// through GetDataSample, and destroys the tool before checking that no sound memory is left.
class FSource : public CTool
{
public:
    explicit FSource(const _SND_tdstToolFormat& F) { m_stOutputFormat = F; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    int32_t GetDataSample(_SND_tdstToolBufferSample* B, uint32_t* Count, void*) override
    {
        const uint32_t N = Give < B->ulFrames ? Give : B->ulFrames;
        // Give and Count are in frames, the buffer in samples: 50 mono frames write 50 values, 50
        // stereo ones 100.
        for (uint32_t I = 0; I < N * m_stOutputFormat.ulChannels; ++I)
            B->psData[I] = 1000;
        *Count = N;
        return Answer;
    }
    uint32_t Give = 512;
    int32_t Answer = C_OK;
};

TEST(SndVolPan, GainsAndChannels)
{
    FSndTestMemory Memory;
    // Gains are 16.16 fixed point, so 0x8000 turns 1000 into 500.
    struct { _SND_tdstToolFormat In, Out; SndReal L, R; SndReal FadeDb; int16_t OutL, OutR; } Cases[] = {
        { MONO, MONO, 0x10000, 0x10000, 0, 1000, 1000 },         // copied unchanged
        { MONO, STEREO, 0x10000, 0, 0, 1000, 0 },
        { STEREO, STEREO, 0x8000, 0x10000, 0, 500, 1000 },
        { STEREO, STEREO, 0x10000, 0x10000, -6 * 65536, 501, 501 },   // -6 dB fade: about half
    };
    for (const auto& C : Cases)
    {
        FSource Source(C.In);
        TVolPan* Tool = nullptr;
        ASSERT_EQ(Create_TVolPan(&Tool, C.Out), 0);
        ASSERT_EQ(Tool->AddChild(&Source), 0);
        Tool->SetVolPan(C.L, C.R);
        Tool->SetVolFade(C.FadeDb);
        int16_t Out[1024] = {};
        _SND_tdstToolBufferSample Request = { 512, Out };
        uint32_t Count = 0;
        EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_OK);
        EXPECT_EQ(Count, 512u);
        EXPECT_NEAR(Out[0], C.OutL, 2);
        if (C.Out.ulChannels == 2)
        {
            EXPECT_NEAR(Out[1], C.OutR, 2);
        }
        Destroy_TVolPan(&Tool);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndVolPan, SilenceEndAndRefusedStereoUnderMono)
{
    FSndTestMemory Memory;
    FSource Source(MONO);
    TVolPan* Tool = nullptr;
    ASSERT_EQ(Create_TVolPan(&Tool, STEREO), 0);
    ASSERT_EQ(Tool->AddChild(&Source), 0);
    int16_t Out[1024] = { 7 };
    _SND_tdstToolBufferSample Request = { 512, Out };
    uint32_t Count = 0;
    Source.Answer = C_SILENCE;
    // The source writes its 1000s even when it answers silence, so the 7 still in Out[0] shows
    // they did not land there. After C_SILENCE Count is full but the samples are stale.
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_SILENCE);
    EXPECT_EQ(Count, 512u);
    EXPECT_EQ(Out[0], 7);
    Source.Answer = C_END_OF_STREAM;
    Source.Give = 50;
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_END_OF_STREAM);
    EXPECT_EQ(Count, 50u);
    EXPECT_EQ(Out[99], 1000);
    // The source would give 50 more frames; the tool remembers the end.
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_STOPPED);
    Destroy_TVolPan(&Tool);
    FSource Stereo(STEREO);
    ASSERT_EQ(Create_TVolPan(&Tool, MONO), 0);
    EXPECT_EQ(Tool->AddChild(&Stereo), -1);
    Destroy_TVolPan(&Tool);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
