// The mixer tool: procedures by child count, saturation, end of stream,
// skipped children.
#include "AudioTestHost.h"


// A child giving Give frames of a constant value and answering Answer.
class FConstTool : public CTool
{
public:
    // The format goes into the inherited m_stOutputFormat, which settles how many samples each
    // frame takes in GetDataSample. By default a child fills a whole 512-frame request in the
    // mixer's own STEREO format.
    FConstTool(int16_t V, uint32_t G = 512, int32_t A = C_OK, const _SND_tdstToolFormat& F = STEREO)
        : Value(V), Give(G), Answer(A) { m_stOutputFormat = F; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    // Writes at most the requested frames, as interleaved samples, and leaves the rest of the
    // buffer alone. Answer is returned whatever was written, so a child answering C_ERROR or
    // C_SILENCE still leaves its value behind, and a mixer that added it would show it in the sum.
    int32_t GetDataSample(_SND_tdstToolBufferSample* B, uint32_t* Count, void*) override
    {
        const uint32_t N = Give < B->ulFrames ? Give : B->ulFrames;
        for (uint32_t I = 0; I < N * m_stOutputFormat.ulChannels; ++I)
            B->psData[I] = Value;
        *Count = N;
        return Answer;
    }
    int16_t Value;
    uint32_t Give;
    int32_t Answer;
};

struct FMixCase
{
    const char* Name;
    std::vector<FConstTool> Children;
    int32_t Result;
    int16_t First;      // the first sample
    int16_t Last;       // the last sample
    uint32_t Count = 512;
};

TEST(SndMixer, SumsSaturateAsTheChildCountDecides)
{
    FSndTestMemory Memory;
    // The sum is clamped after all the children are added: 30000 + 30000 - 30000 stays 30000,
    // whereas clamping after the second child would leave 32767 - 30000 = 2767. With the short
    // second child, the first 100 frames hold 100 + 200 = 300 and the rest 100.
    std::vector<FMixCase> Cases = {
        { "two saturate at each add", { FConstTool(30000), FConstTool(30000), FConstTool(-30000) }, C_OK, 30000, 30000 },
        { "three saturate once", { FConstTool(20000), FConstTool(20000), FConstTool(-20000) }, C_OK, 20000, 20000 },
        { "two children", { FConstTool(30000), FConstTool(30000) }, C_OK, 32767, 32767 },
        { "short second child", { FConstTool(100), FConstTool(200, 100) }, C_OK, 300, 100 },
        { "end of stream", { FConstTool(7, 200, C_END_OF_STREAM) }, C_END_OF_STREAM, 7, 0, 200 },
        { "failing child skipped", { FConstTool(5), FConstTool(9, 512, C_ERROR) }, C_OK, 5, 5 },
        { "mono child skipped", { FConstTool(5), FConstTool(9, 512, C_OK, MONO) }, C_OK, 5, 5 },
        { "only silence", { FConstTool(9, 512, C_SILENCE) }, C_SILENCE, 9, 9 },  // pulled in place, then ignored
    };
    for (FMixCase& C : Cases)
    {
        TAdder* Adder = nullptr;
        ASSERT_EQ(Create_TAdder(&Adder, STEREO), 0);
        // The mixer is given the address of each child, so the loop goes by reference and the
        // children stay in place until the mixer is destroyed. AddChild takes even the mono child;
        // it is left out only when data is pulled.
        for (FConstTool& T : C.Children)
            ASSERT_GT(Adder->AddChild(&T), 0) << C.Name;
        // 512 stereo frames make 1024 samples. The -1 fill tells unwritten samples from zeroed
        // ones: when the stream ends after 200 frames, the last sample must be 0, so the mixer
        // clears the tail.
        std::vector<int16_t> Out(1024, -1);
        _SND_tdstToolBufferSample Request = { 512, Out.data() };
        uint32_t Count = 0;
        EXPECT_EQ(Adder->GetDataSample(&Request, &Count, nullptr), C.Result) << C.Name;
        EXPECT_EQ(Count, C.Count) << C.Name;
        EXPECT_EQ(Out[0], C.First) << C.Name;
        EXPECT_EQ(Out[1023], C.Last) << C.Name;
        Destroy_TAdder(&Adder);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndMixer, ChildrenIdsAndNoChildren)
{
    FSndTestMemory Memory;
    TAdder* Adder = nullptr;
    ASSERT_EQ(Create_TAdder(&Adder, STEREO), 0);
    std::vector<int16_t> Out(1024, 3);
    _SND_tdstToolBufferSample Request = { 512, Out.data() };
    uint32_t Count = 0;
    EXPECT_EQ(Adder->GetDataSample(&Request, &Count, nullptr), C_SILENCE);
    EXPECT_EQ(Count, 512u);
    EXPECT_EQ(Out[0], 3);                               // untouched
    FConstTool A(1), B(2);
    // Unlike the mono child, one at 48000 Hz is refused by AddChild itself, and the refusal uses
    // up no id: the next child still gets 1.
    FConstTool Other(1, 512, C_OK, { 1, 16, 2, 48000 });
    EXPECT_EQ(Adder->AddChild(&Other), -1);
    EXPECT_EQ(Adder->AddChild(&A), 1);
    EXPECT_EQ(Adder->AddChild(&B), 2);
    EXPECT_TRUE(Adder->RemoveChild(2));
    EXPECT_FALSE(Adder->RemoveChild(2));
    EXPECT_EQ(Adder->AddChild(&B), 3);                  // ids are never re-used
    // Id 3 now stands for A instead of B, so A is mixed twice and gives 1 + 1 = 2. With B still in
    // place the sum would be 3.
    EXPECT_TRUE(Adder->ChangeChild(&A, 3));
    EXPECT_EQ(Adder->GetDataSample(&Request, &Count, nullptr), C_OK);
    EXPECT_EQ(Out[0], 2);
    Destroy_TAdder(&Adder);
    TAdder* Bad = nullptr;
    // A refused format must leave nothing allocated, since Bad is never destroyed before the live
    // count is checked.
    EXPECT_EQ(Create_TAdder(&Bad, { 1, 8, 2, 32000 }), -1);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
