// The pitch shifter: pass-through, resampling, integral steps, pitch limits,
// continuity across blocks and the end of the child's data.
#include "AudioTestHost.h"

#include <vector>

static const _SND_tdstToolFormat OUT32K = { 1, 16, 1, 32000 };

// A mono child whose frame i holds i (mod 30000), for a limited length.
class FRamp : public CTool
{
public:
    explicit FRamp(uint32_t Frequency, uint32_t Length = 1u << 30) : Left(Length) { m_stOutputFormat = { 1, 16, 1, Frequency }; }
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    int32_t GetDataSample(_SND_tdstToolBufferSample* B, uint32_t* Count, void* Caller) override
    {
        LastBuffer = B->psData;
        LastAsked = B->ulFrames;
        LastCaller = Caller;
        const uint32_t N = B->ulFrames < Left ? B->ulFrames : Left;
        for (uint32_t I = 0; I < N; ++I)
            B->psData[I] = (int16_t)(Next++ % 30000);
        Left -= N;
        *Count = N;
        return Left == 0 ? C_END_OF_STREAM : C_OK;
    }
    uint32_t Left;
    uint32_t Next = 0;
    int16_t* LastBuffer = nullptr;
    uint32_t LastAsked = 0;
    void* LastCaller = nullptr;
};

static TPitchShifter* MakeShifter(CTool& Child, int32_t Pitch = 0x10000)
{
    TPitchShifter* Tool = nullptr;
    EXPECT_EQ(Create_TPitchShifter(&Tool, OUT32K), 0);
    EXPECT_EQ(Tool->AddChild(&Child), 0);
    if (Pitch != 0x10000)
        Tool->SetPitch(Pitch);
    return Tool;
}

static std::vector<int16_t> Pull(TPitchShifter* Tool, uint32_t Frames, int32_t* Result = nullptr, uint32_t* Got = nullptr)
{
    std::vector<int16_t> Out(Frames + 1, -1);
    _SND_tdstToolBufferSample Request = { Frames, Out.data() };
    uint32_t Count = 0;
    const int32_t R = Tool->GetDataSample(&Request, &Count, nullptr);
    if (Result)
        *Result = R;
    if (Got)
        *Got = Count;
    return Out;
}

TEST(SndPitch, EqualFrequenciesAtUnityPassTheCallersRequestThrough)
{
    FSndTestMemory Memory;
    FRamp Child(32000);
    TPitchShifter* Tool = MakeShifter(Child);
    int16_t Out[512];
    _SND_tdstToolBufferSample Request = { 512, Out };
    uint32_t Count = 0;
    EXPECT_EQ(Tool->GetDataSample(&Request, &Count, nullptr), C_OK);
    EXPECT_EQ(Count, 512u);
    EXPECT_EQ(Child.LastBuffer, Out);
    EXPECT_EQ(Child.LastCaller, Tool);
    EXPECT_EQ(Out[511], 511);
    Destroy_TPitchShifter(&Tool);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndPitch, ResamplesChildFrequencies)
{
    FSndTestMemory Memory;
    {
        FRamp Child(16000);                     // step 2048: every other frame a midpoint
        TPitchShifter* Tool = MakeShifter(Child);
        EXPECT_EQ(Tool->GetStep(), 2048u);
        EXPECT_TRUE(Tool->IsIntegerFriendly());
        for (int Block = 0; Block < 2; ++Block)
        {
            const std::vector<int16_t> Out = Pull(Tool, 512);
            for (uint32_t I = 0; I < 512; ++I)
                ASSERT_EQ(Out[I], (int16_t)((Block * 512 + I) / 2)) << "block " << Block << " frame " << I;
        }
        Destroy_TPitchShifter(&Tool);
    }
    {
        FRamp Child(64000);                     // step 8192: every second frame
        TPitchShifter* Tool = MakeShifter(Child);
        EXPECT_EQ(Tool->GetStep(), 8192u);
        std::vector<int16_t> Out = Pull(Tool, 512);
        EXPECT_EQ(Child.LastAsked, 1025u);
        for (uint32_t I = 0; I < 512; ++I)
            ASSERT_EQ(Out[I], (int16_t)(2 * I));
        Out = Pull(Tool, 512);
        EXPECT_EQ(Child.LastAsked, 1024u);       // the last frame held over
        for (uint32_t I = 0; I < 512; ++I)
            ASSERT_EQ(Out[I], (int16_t)(1024 + 2 * I));
        Destroy_TPitchShifter(&Tool);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(SndPitch, PitchLimitsAreClampedAndReported)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    FRamp Child(32000);
    TPitchShifter* Tool = MakeShifter(Child, 0x800000);
    EXPECT_EQ(Tool->GetStep(), 128u * 4096);
    EXPECT_TRUE(Errors.Lines().empty());
    Tool->SetPitch(0x810000);
    EXPECT_EQ(Tool->GetStep(), 128u * 4096);
    EXPECT_TRUE(Errors.Has("29: "));
    Errors.Clear();
    Tool->SetPitch(0);
    EXPECT_EQ(Tool->GetStep(), 33u);            // 0.008 of a frame
    EXPECT_TRUE(Errors.Has("29: "));
    Destroy_TPitchShifter(&Tool);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

// Blocks split anywhere give the samples of one long block.
TEST(SndPitch, ConsecutiveBlocksMatchOneBlock)
{
    FSndTestMemory Memory;
    for (int32_t Pitch : { 0x18000, 0x14CCC, 0x9999, 0x20000 })
    {
        FRamp WholeChild(32000), SplitChild(32000);
        TPitchShifter* Whole = MakeShifter(WholeChild, Pitch);
        TPitchShifter* Split = MakeShifter(SplitChild, Pitch);
        const std::vector<int16_t> One = Pull(Whole, 1024);
        const std::vector<int16_t> A = Pull(Split, 512), B = Pull(Split, 300), C = Pull(Split, 212);
        std::vector<int16_t> Joined(A.begin(), A.begin() + 512);
        Joined.insert(Joined.end(), B.begin(), B.begin() + 300);
        Joined.insert(Joined.end(), C.begin(), C.begin() + 212);
        EXPECT_EQ(std::vector<int16_t>(One.begin(), One.begin() + 1024), Joined) << "pitch " << Pitch;
        if (Pitch == 0x18000)
        {
            EXPECT_EQ(Whole->GetStep(), 6144u);
        }
        Destroy_TPitchShifter(&Whole);
        Destroy_TPitchShifter(&Split);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

// The child ends short: only the output frames whose input arrived are made.
TEST(SndPitch, ShortEndConvertsOnlyWhatArrived)
{
    FSndTestMemory Memory;
    for (int32_t Pitch : { 0x18000, 0x8000, 0x20000 })
    {
        FRamp Child(32000, 100);
        TPitchShifter* Tool = MakeShifter(Child, Pitch);
        int32_t Result = 0;
        uint32_t Got = 0;
        const std::vector<int16_t> Out = Pull(Tool, 512, &Result, &Got);
        EXPECT_EQ(Result, C_END_OF_STREAM);
        EXPECT_GT(Got, 0u);
        EXPECT_LT(Got, 512u);
        const uint64_t Step = Tool->GetStep();
        for (uint32_t I = 0; I < Got; ++I)
        {
            const uint64_t Pos = I * Step;
            ASSERT_LT((Pos >> 12) + ((Pos & 4095) ? 1 : 0), 100u) << "pitch " << Pitch << " frame " << I;
            ASSERT_EQ(Out[I], (int16_t)(Pos >> 12));   // a ramp interpolates to its floor
        }
        EXPECT_EQ(Out[Got], -1);
        Destroy_TPitchShifter(&Tool);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
