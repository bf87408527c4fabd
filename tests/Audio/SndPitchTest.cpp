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
            B->psData[I] = (int16_t)((Next++ % 30000) * Scale);
        Left -= N;
        *Count = N;
        return Left == 0 ? C_END_OF_STREAM : C_OK;
    }
    uint32_t Left;
    uint32_t Next = 0;
    int32_t Scale = 1;                  // frame i holds Scale x i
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

// Linear interpolation weighs the next frame by the fraction: at pitch 1.25
// over frames holding 8 i, output frame i sits at 1.25 i and reads
// 8 k + ((8 x f) >> 12) with f = 0, 1024, 2048, 3072: 10 i exactly.
TEST(SndPitch, InterpolationWeighsTheFraction)
{
    FSndTestMemory Memory;
    FRamp Child(32000);
    Child.Scale = 8;
    TPitchShifter* Tool = MakeShifter(Child, 0x14000);
    EXPECT_EQ(Tool->GetStep(), 5120u);
    for (int Block = 0; Block < 2; ++Block)
    {
        const std::vector<int16_t> Out = Pull(Tool, 512);
        for (uint32_t I = 0; I < 512; ++I)
            ASSERT_EQ(Out[I], (int16_t)(10 * (Block * 512 + I))) << "block " << Block << " frame " << I;
    }
    Destroy_TPitchShifter(&Tool);
    {
        // Half speed from 16000 Hz: step 0.5 x 2048 = 1024, f = 0, 1024, 2048, 3072
        // again; output frame i reads 8 x i / 4, so 2 i.
        FRamp Slow(16000);
        Slow.Scale = 8;
        TPitchShifter* Half = MakeShifter(Slow, 0x8000);
        EXPECT_EQ(Half->GetStep(), 1024u);
        const std::vector<int16_t> Out = Pull(Half, 512);
        for (uint32_t I = 0; I < 512; ++I)
            ASSERT_EQ(Out[I], (int16_t)(2 * I)) << "frame " << I;
        Destroy_TPitchShifter(&Half);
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
    // The step is int(4096 p + 0.5): 1.5 gives 6144, 1.29999 (0x14CCC) 5325.45 -> 5325,
    // 0.59999 (0x9999) 2458.06 -> 2458, 2.0 8192.
    struct FCase { int32_t Pitch; uint32_t Step; };
    for (const FCase& Case : { FCase{ 0x18000, 6144 }, FCase{ 0x14CCC, 5325 }, FCase{ 0x9999, 2458 }, FCase{ 0x20000, 8192 } })
    {
        const int32_t Pitch = Case.Pitch;
        FRamp WholeChild(32000), SplitChild(32000);
        TPitchShifter* Whole = MakeShifter(WholeChild, Pitch);
        TPitchShifter* Split = MakeShifter(SplitChild, Pitch);
        const std::vector<int16_t> One = Pull(Whole, 1024);
        const std::vector<int16_t> A = Pull(Split, 512), B = Pull(Split, 300), C = Pull(Split, 212);
        std::vector<int16_t> Joined(A.begin(), A.begin() + 512);
        Joined.insert(Joined.end(), B.begin(), B.begin() + 300);
        Joined.insert(Joined.end(), C.begin(), C.begin() + 212);
        EXPECT_EQ(std::vector<int16_t>(One.begin(), One.begin() + 1024), Joined) << "pitch " << Pitch;
        EXPECT_EQ(Whole->GetStep(), Case.Step) << "pitch " << Pitch;
        Destroy_TPitchShifter(&Whole);
        Destroy_TPitchShifter(&Split);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

// The child ends short: only the output frames whose input arrived are made.
TEST(SndPitch, ShortEndConvertsOnlyWhatArrived)
{
    FSndTestMemory Memory;
    // From 100 frames at fraction 0: (100 x 4096) / step, less one: 409600 / 6144
    // = 66 -> 65, / 8192 = 50 -> 49. At step 2048 that gives 199, but frame 198
    // sits at input 99 and would blend in frame 100, which never came: 198.
    struct FCase { int32_t Pitch; uint32_t Made; };
    for (const FCase& Case : { FCase{ 0x18000, 65 }, FCase{ 0x8000, 198 }, FCase{ 0x20000, 49 } })
    {
        const int32_t Pitch = Case.Pitch;
        FRamp Child(32000, 100);
        TPitchShifter* Tool = MakeShifter(Child, Pitch);
        int32_t Result = 0;
        uint32_t Got = 0;
        const std::vector<int16_t> Out = Pull(Tool, 512, &Result, &Got);
        EXPECT_EQ(Result, C_END_OF_STREAM);
        EXPECT_EQ(Got, Case.Made) << "pitch " << Pitch;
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
