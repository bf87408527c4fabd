// Gapless succession: the transition tool, the looping path and looping
// voices, and mono chains played on hardware stream voices.
#include "SndEngineHost.h"
#include "ax/ax_test.h"

using namespace SndData;


// A chain end of our own: Frames frames of Value, then the end (4) with what
// is left, then 2 with nothing. An imminent warning (5) may be given once.
class FScriptedChild : public CTool
{
public:
    // Value goes into every sample of a frame, so a test can tell by the number alone which chain
    // a frame came from. The defaults make a stereo 16-bit chain at 32000 Hz, and the tests vary
    // the channels or bits to get one refused.
    FScriptedChild(uint32_t Frames, int16_t Value, uint32_t Channels = 2, uint32_t Bits = 16) : m_ulLeft(Frames), m_sValue(Value)
    {
        m_stOutputFormat = { 1, Bits, Channels, 32000 };
    }
    // The child is a source at the end of a chain: it refuses children and input formats, and a
    // tool above it only pulls from it.
    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*) override
    {
        // Once the end has been reported, later pulls write nothing and answer C_STOPPED, so the
        // end is given once.
        if (m_bEnded)
        {
            *Count = 0;
            return C_STOPPED;
        }
        const uint32_t Frames = Request->ulFrames < m_ulLeft ? Request->ulFrames : m_ulLeft;
        for (uint32_t I = 0; I < Frames * m_stOutputFormat.ulChannels; I++)
            Request->psData[I] = m_sValue;
        m_ulLeft -= Frames;
        *Count = Frames;
        // The end is reported only by a pull that comes up short. With 512 frames left and 512
        // asked, the answer is C_OK with 512 frames; the next pull gives 0 frames and
        // C_END_OF_STREAM.
        if (m_ulLeft == 0 && Frames < Request->ulFrames)
        {
            m_bEnded = true;
            return C_END_OF_STREAM;
        }
        // The flag is cleared as it is used, so one setting gives one warning. A pull that reaches
        // the end has already returned above, so the end takes precedence over a pending warning.
        if (bWarnNow)
        {
            bWarnNow = false;
            return C_IMMINENT_END_OF_STREAM;
        }
        return C_OK;
    }
    bool bWarnNow = false;

private:
    uint32_t m_ulLeft;
    int16_t  m_sValue;
    bool     m_bEnded = false;
};

// What the transition's owner heard, and the child it connects at the end.
struct FOwner
{
    TTransition* pTransition = nullptr;
    CTool* pNext = nullptr;
    int Effective = 0, Imminent = 0, Audible = 0;

    // The callbacks are lambdas without captures and get their owner back as the void pointer, so
    // the FOwner must stay at its address for as long as the transition can be pulled.
    void Install()
    {
        // This runs inside the pull that meets the end, which is how the rest of the same block
        // can come from the next child. Without a pNext it only counts, and the transition runs
        // out.
        pTransition->SetEffectiveTransitionCallback([](void* O) {
            FOwner* Owner = (FOwner*)O;
            Owner->Effective++;
            if (!Owner->pNext)
                return;
            // The ended child leaves slot 0 and the transition is reset before the new child is
            // added. pNext is then cleared, so a second end would find no successor instead of
            // connecting the same chain again.
            Owner->pTransition->RemoveChild(0);
            Owner->pTransition->Reset();
            Owner->pTransition->AddChild(Owner->pNext);
            Owner->pNext = nullptr;
        }, this);
        pTransition->SetImminentEndOfStreamingCallback([](void* O) { ((FOwner*)O)->Imminent++; }, this);
        pTransition->SetAudibleTransitionCallback([](void* O) { ((FOwner*)O)->Audible++; }, this);
    }
};

// The tests pull the tools by hand, block by block, so that every count of frames is exact. That
// holds only while nothing else pulls, which is what SetUp arranges.
class SndLoopingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Host.bVoices);
        fn_v_updateStreamBuffer();              // the mix ring is full: the thread pulls no more
    }
    // The buffer is sized for stereo and filled with 0x7777 first, so a sample that the tool
    // leaves unwritten doesn't pass for silence or for a child's value. The tool lock is held for
    // the whole pull, callbacks included.
    int32_t Pull(CTool* Tool, std::vector<int16_t>& Out, uint32_t* Count, uint32_t Frames = 512)
    {
        Out.assign(Frames * 2, 0x7777);
        _SND_tdstToolBufferSample Request = { Frames, Out.data() };
        FSndToolLock Lock;
        return Tool->GetDataSample(&Request, Count, nullptr);
    }
    FSndEngineHost Host;
    HURALFXCHAININFO Fx;
};

/*-----------------------------------------------------------------------------
    The transition tool.
-----------------------------------------------------------------------------*/

TEST_F(SndLoopingTest, TransitionFillsTheBlockFromTheNextChild)
{
    TTransition* T = nullptr;
    ASSERT_EQ(Create_TTransition(&T, MIX), 0);
    // The block of 512 takes 300 frames from First and the remaining 212 from Second, so the seam
    // lies between frames 299 and 300. Out is interleaved, which is why frame indices are doubled.
    FScriptedChild First(300, 100), Second(100000, 200);
    FOwner Owner{ T, &Second };
    Owner.Install();
    ASSERT_EQ(T->AddChild(&First), 0);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    EXPECT_EQ(Pull(T, Out, &Count), C_OK);                   // the new child's answer
    EXPECT_EQ(Count, 512u);
    EXPECT_EQ(Out[2 * 299], 100);
    EXPECT_EQ(Out[2 * 300], 200);
    EXPECT_EQ(Out[2 * 511 + 1], 200);
    EXPECT_EQ(Owner.Effective, 1);
    EXPECT_EQ(Owner.Imminent, 1);                             // the end came unannounced
    EXPECT_EQ(T->GetPos(), 0.0f);                             // nothing heard within the latency
    Destroy_TTransition(&T);
}

TEST_F(SndLoopingTest, TransitionWithoutANextChildFinishesOneLatencyLater)
{
    TTransition* T = nullptr;
    ASSERT_EQ(Create_TTransition(&T, MIX), 0);
    // Sixteen blocks of 512 are exactly 8192 frames, so the end falls 300 frames into the
    // seventeenth block.
    FScriptedChild Only(8192 + 300, 100);
    FOwner Owner{ T, nullptr };
    Owner.Install();
    ASSERT_EQ(T->AddChild(&Only), 0);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    for (int Block = 0; Block < 16; Block++)                  // the start's latency passes
        ASSERT_EQ(Pull(T, Out, &Count), C_OK);
    // 8192 frames were pulled and 8000 of them are latency, which leaves 192 heard.
    EXPECT_FLOAT_EQ(T->GetPos(), 192.0f / 32000.0f);
    EXPECT_EQ(Pull(T, Out, &Count), C_PARTIAL_DATA);
    EXPECT_EQ(Count, 300u);
    // 8000 frames (0.25 s at 32000 Hz) after the end, the transition is done.
    uint32_t Heard = 512;
    // Heard counts from the start of the block that held the end. Fifteen blocks make 7680 frames,
    // short of the 8000, and the sixteenth makes 8192, where the transition is done. The bound of
    // 20000 ends the loop should that not happen.
    while (!T->IsDone() && Heard < 20000)
    {
        Pull(T, Out, &Count);
        EXPECT_EQ(Count, 0u);
        Heard += 512;
    }
    EXPECT_EQ(Heard, 8192u);
    EXPECT_EQ(Owner.Audible, 1);
    EXPECT_EQ(Pull(T, Out, &Count), C_STOPPED);
    // A finished transition answers -2 in place of a time, so a caller must not take a negative
    // position for seconds.
    EXPECT_EQ(T->GetPos(), -2.0f);
    Destroy_TTransition(&T);
}

TEST_F(SndLoopingTest, TransitionDefersAWarningInsideThePreviousEndsLatency)
{
    TTransition* T = nullptr;
    ASSERT_EQ(Create_TTransition(&T, MIX), 0);
    FScriptedChild First(8192 + 300, 100), Second(100000, 200);
    Second.bWarnNow = true;                                   // warns in the block where it starts
    FOwner Owner{ T, &Second };
    Owner.Install();
    ASSERT_EQ(T->AddChild(&First), 0);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    for (int Block = 0; Block < 16; Block++)
        Pull(T, Out, &Count);
    // This block holds the last 300 frames of First and the first 212 of Second. Second answers
    // its pull with a warning, yet the transition returns C_OK; the one Imminent counted so far
    // belongs to First's unannounced end.
    EXPECT_EQ(Pull(T, Out, &Count), C_OK);                    // the warning waits
    EXPECT_EQ(Owner.Imminent, 1);
    int Blocks = 1;
    while (Owner.Audible == 0 && Blocks < 100)
    {
        Pull(T, Out, &Count);
        Blocks++;
    }
    // Blocks starts at 1 for the block that held the change, so the audible change comes with the
    // sixteenth: 16 * 512 = 8192 frames, the first whole block past 8000.
    EXPECT_EQ(Blocks, 16);
    EXPECT_EQ(Owner.Imminent, 2);                             // given with the audible change
    EXPECT_FALSE(T->IsDone());
    Destroy_TTransition(&T);
}

TEST_F(SndLoopingTest, LatencyFreeTransitionHearsTheChangeAtOnce)
{
    TTransition* T = nullptr;
    ASSERT_EQ(Create_TTransition(&T, MIX), 0);
    T->SetLatencyFree(true);
    // Two pulls take 1024 frames and leave 300, so the third holds the end. Until then no audible
    // change may be counted.
    FScriptedChild First(1024 + 300, 100), Second(100000, 200);
    FOwner Owner{ T, &Second };
    Owner.Install();
    ASSERT_EQ(T->AddChild(&First), 0);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    Pull(T, Out, &Count);
    Pull(T, Out, &Count);
    EXPECT_EQ(Owner.Audible, 0);
    EXPECT_EQ(Pull(T, Out, &Count), C_OK);
    EXPECT_EQ(Owner.Effective, 1);
    EXPECT_EQ(Owner.Audible, 1);                              // the same block
    EXPECT_EQ(T->GetPos(), -1.0f);

    // A chain refused for its format is not connected.
    FScriptedChild Mono(10, 1, 1);
    EXPECT_EQ(T->AddChild(&Mono), -1);
    Destroy_TTransition(&T);
}

/*-----------------------------------------------------------------------------
    The looping path and looping voices.
-----------------------------------------------------------------------------*/

// A mono PCM sample whose frame I holds the value I: an attack of Attack
// frames, then a loop of Loop frames.
struct FLoopingSample
{
    // Frame values are stored as signed 16-bit samples, so Attack + Loop must stay at or below
    // 32768 for the ramp to remain positive; the longest sample here has 32000 frames.
    std::vector<uint8_t> Bytes;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    FLoopingSample(uint32_t Attack, uint32_t Loop)
    {
        const uint32_t Frames = Attack + Loop;
        Bytes.resize((size_t)Frames * 2);
        for (uint32_t I = 0; I < Frames; I++)
        {
            Bytes[2 * I] = (uint8_t)I;
            Bytes[2 * I + 1] = (uint8_t)(I >> 8);
        }
        // Word 0 is the number by which an error message names the resource; the streamed pitch
        // test looks for 0x40001 in the text. Words are indexed by byte offset, hence the
        // divisions by 4.
        Disk.aulWord[0] = 0x40001;
        Disk.aulWord[1] = SND_RES_SAMPLE;
        Disk.aulWord[44 / 4] = 1;                             // played by tools
        Disk.aulWord[48 / 4] = 1;                             // looping
        // Attack and loop are each given in frames and then in bytes, two per mono 16-bit frame:
        // 16000 frames are 32000 bytes. The pairs must agree with the size of Bytes.
        Disk.aulWord[60 / 4] = Attack;
        Disk.aulWord[64 / 4] = Attack * 2;
        Disk.aulWord[68 / 4] = Loop;
        Disk.aulWord[72 / 4] = Loop * 2;
        Disk.aulWord[80 / 4] = 32000;
        Disk.aulWord[84 / 4] = 16;
        Disk.aulWord[88 / 4] = 1;
        Disk.aulWord[92 / 4] = 1;
    }
    bool Load()
    {
        FSndResourceBytes B = { Bytes.data(), (uint32_t)Bytes.size(), nullptr, 0 };
        return SND_fn_bLoadResBinarySnd(&Disk, &Mem, B);
    }
    // The reference carries the address of Mem, so the sample has to stay in place until the path
    // or voice made from it is gone.
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
};

// The frames a looping path plays: the attack once, then the loop for ever.
static uint32_t Expected(uint32_t Heard, uint32_t Attack, uint32_t Loop)
{
    // With an attack and a loop of 16000 each, pulled frame 40000 is 16000 + 24000 % 16000 =
    // 24000. An attack of 0 leaves Heard % Loop. Loop must not be 0.
    return Heard < Attack ? Heard : Attack + (Heard - Attack) % Loop;
}

// Positions are what is heard: the renderer's latency (0.25 s) behind what was pulled.
TEST_F(SndLoopingTest, LoopingPathPlaysItsAttackThenItsLoopWithoutAGap)
{
    const uint32_t Attack = 16000, Loop = 16000;
    FLoopingSample Sample(Attack, Loop);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = SndFlatParam();
    LoopingPath* Path = nullptr;
    ASSERT_EQ(Create_LoopingPath(&Path, MIX, Sample.Ref(), &P), 0);
    EXPECT_FLOAT_EQ(Path->GetAttackDuration(), 0.5f);
    SndReal Left = 0, Right = 0;
    Path->GetFinalVolume(Left, Right, 0);
    ASSERT_GT(Left, 0);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    uint32_t Heard = 0;
    // Ninety blocks are 46080 frames: the attack, one whole pass of the loop and 14080 frames of
    // the next, so both the seam into the loop and the loop's own seam are crossed.
    for (int Block = 0; Block < 90; Block++)                  // the attack, then the loop twice and more
    {
        const int32_t Result = Pull(Path->GetLastTool(0), Out, &Count);
        ASSERT_TRUE(Result == C_OK || Result == C_IMMINENT_END_OF_STREAM) << Block << " " << Result;
        ASSERT_EQ(Count, 512u);
        // The volume is 16.16 fixed point and the product is taken in 64 bits before the shift. At
        // a volume of 0x8000, frame 24000 must read 12000, with 2 allowed for rounding. One
        // dropped or repeated frame would shift all that follow.
        for (uint32_t F = 0; F < 512; F++, Heard++)
            ASSERT_NEAR(Out[2 * F], (int32_t)((int64_t)Expected(Heard, Attack, Loop) * Left >> 16), 2) << Heard;
        if (Block == 20)
        {
            EXPECT_FALSE(Path->IsLooping());
            EXPECT_NEAR(Path->GetPos(), Heard / 32000.0f - 0.25f, 0.02f);
        }
    }
    EXPECT_TRUE(Path->IsLooping());
    const float InLoop = (Expected(Heard, Attack, Loop) - Attack) / 32000.0f;
    // InLoop is 14080 / 32000 = 0.44 s. It has to exceed the 0.25 s of latency, or the heard
    // position would still lie in the previous pass and the sum below would not hold.
    ASSERT_GT(InLoop, 0.3f);
    EXPECT_NEAR(Path->GetPos(), 0.5f + InLoop - 0.25f, 0.02f);   // the attack's 0.5 s added
    EXPECT_FALSE(Path->IsDone());
    // Destroy_Path takes the address of a CPath pointer, and a LoopingPath** doesn't convert to
    // that, so the path goes through a base pointer. Path itself must not be used afterwards.
    CPath* Done = Path;
    Destroy_Path(&Done);
}

TEST_F(SndLoopingTest, LoopStartingAtZeroLoopsWholeAndALoopingVoiceNeverEnds)
{
    FLoopingSample Sample(0, 3000);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = SndFlatParam();
    LoopingPath* Path = nullptr;
    ASSERT_EQ(Create_LoopingPath(&Path, MIX, Sample.Ref(), &P), 0);
    EXPECT_EQ(Path->GetAttackDuration(), 0.0f);
    std::vector<int16_t> Out;
    uint32_t Count = 0;
    // Ten blocks are 5120 frames, more than one pass of 3000, so a seam falls inside a block. The
    // position must still stay within one pass, 0.09375 s.
    for (int Block = 0; Block < 10; Block++)
    {
        const int32_t Result = Pull(Path->GetLastTool(0), Out, &Count);
        ASSERT_TRUE(Result == C_OK || Result == C_IMMINENT_END_OF_STREAM) << Block << " " << Result;
    }
    EXPECT_LT(Path->GetPos(), 3000 / 32000.0f + 0.001f);
    CPath* Done = Path;
    Destroy_Path(&Done);

    // Through the voice manager: a looping voice on a looping path, still playing after many passes.
    const intptr_t Voice = SND_fn_lPlaySxd(Sample.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(Voice, -1);
    // The handle is the VOICE pointer held as an integer, with -1 for failure, so it can be cast
    // back to see which kind of path the manager chose.
    EXPECT_NE(dynamic_cast<LoopingPath*>(((VOICE*)Voice)->stToolVoice.pPath), nullptr);
    std::vector<int16_t> Mix(1024);
    // Thirty blocks ask for 15360 frames where one pass holds 3000, so a voice that ended with its
    // sample would be gone by the check below.
    for (int Block = 0; Block < 30; Block++)
    {
        FSndSoundLock Lock;
        GetDataGCR(Mix.data(), 512);
    }
    EXPECT_TRUE(SND_fn_bTestIsPlayingSxd((void*)Voice, { (void*)-1, nullptr }));
    SND_fn_vStopSxd((void*)Voice);
    EXPECT_EQ(SndManager::m_Instance.VoiceCount(), 0u);
}

TEST_F(SndLoopingTest, StreamedLoopingPitchIsHeldAtOne)
{
    FLoopingSample Sample(1000, 1000);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = SndFlatParam();
    LoopingPath* Path = nullptr;
    ASSERT_EQ(Create_LoopingPath(&Path, MIX, Sample.Ref(), &P), 0);
    // The flag is set only after the path exists and is put back before it is destroyed, so
    // creation and release see the sample as it was loaded.
    SND_fn_pstSampleOf(&Sample.Mem)->bStreamed = 1;           // as a streamed resource reads
    // 0x18000 is 1.5 in 16.16 fixed point, above the limit of 1.0. The errors are cleared so that
    // the message found comes from this call.
    P.rPitch = 0x18000;
    Host.Errors.Clear();
    Path->SetPublicSndParam(&P, 0);
    EXPECT_TRUE(Host.Errors.Has("29: Pitch factor cannot be greater than 1.0 for streamed resources 0x40001."));
    SND_fn_pstSampleOf(&Sample.Mem)->bStreamed = 0;
    CPath* Done = Path;
    Destroy_Path(&Done);
}

/*-----------------------------------------------------------------------------
    Hardware stream tools.
-----------------------------------------------------------------------------*/

class SndHwStreamTest : public SndLoopingTest
{
protected:
    void SetUp() override
    {
        SndLoopingTest::SetUp();
        FProject Project;                                     // one hardware stream
        Host.WriteProject("Game", Project);
        ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
        _tdstSoundMemoryAllocator Allocator = {};
        Allocator.lKind = 1;
        ASSERT_EQ(SndManager::m_Instance.InitSoundMemoryAllocator(&Allocator), 1);
        // The array is checked last, with the project's one stream and the allocator in place; the
        // tests below rely on its entry 0.
        ASSERT_NE(g_stHWToolVoicesArray, nullptr);
    }
    bool Process()
    {
        FSndToolLock Lock;
        return g_pGCNRenderer->ProcessHWStreamTool();
    }
    static const uint8_t* Ring(uint32_t Offset, const CHWStreamToolGC* Stream)
    {
        // The voice holds a physical address, which must be translated before the processor can
        // read it. The offset is in bytes and must stay below the ring's 8192.
        return (const uint8_t*)OSPhysicalToCached(Stream->GetVoice()->ulAddressHigh + Offset);
    }
    _tdstBlockResourceMem Resource = {};
};

TEST_F(SndHwStreamTest, FirstPassPrimesThreeChunksThenRefillsWhatWasPlayed)
{
    FScriptedChild Chain(100, 1000, 1);
    const intptr_t Handle = g_pGCNRenderer->GetNewHWStreamTool(&Chain, &Resource, 0, 0);
    ASSERT_NE(Handle, -1);
    CHWStreamToolGC* Stream = (CHWStreamToolGC*)Handle;
    ASSERT_TRUE(Process());
    EXPECT_EQ(Stream->GetBytesWritten(), 3u * 1024);
    EXPECT_EQ(Stream->GetState(), (uint32_t)HWSTREAM_PLAYING);
    EXPECT_EQ(Stream->GetVoice()->pLeft->state, (uint32_t)AX_PB_STATE_RUN);
    // The chain ended after 100 frames: 200 bytes of it, 824 zero bytes.
    for (uint32_t B = 0; B < 1024; B += 2)
        ASSERT_EQ(*(const int16_t*)Ring(B, Stream), B < 200 ? 1000 : 0) << B;
    for (uint32_t B = 1024; B < 3072; B++)
        ASSERT_EQ(Ring(B, Stream)[0], 0) << B;

    // The voice has played 2500 bytes beyond the write position: two chunks.
    const uint32_t Start = Stream->GetVoice()->ulAddressHigh;
    {
        FSndToolLock Lock;
        // The voice's address counts 16-bit samples, so the byte address is halved. Of the 2500
        // bytes, two whole chunks of 1024 are refilled and the other 452 wait, which takes the
        // total from 3 chunks to 5.
        Stream->GetVoice()->pLeft->addr.currentAddress = (Start + 3072 + 2500) / 2;
    }
    ASSERT_TRUE(Process());
    EXPECT_EQ(Stream->GetBytesWritten(), 5u * 1024);
    EXPECT_EQ(Stream->GetWritePos(), Start + 5 * 1024);

    // Removed: the ring is silenced at once, the tool goes at the next pass.
    memset(OSPhysicalToCached(Start), 0x55, 16);
    EXPECT_TRUE(g_pGCNRenderer->RemoveHWStreamTool(Handle));
    EXPECT_FALSE(g_pGCNRenderer->RemoveHWStreamTool(Handle + 1));
    for (uint32_t B = 0; B < 8192; B++)
        ASSERT_EQ(Ring(B, Stream)[0], 0) << B;
    EXPECT_EQ(g_pGCNRenderer->GetNbHWStreamTools(), 1u);
    // Until this pass the tool still exists, which is why the ring could be read through Stream
    // above. After it Stream must not be used, and the voice's entry is free again.
    Process();
    EXPECT_EQ(g_pGCNRenderer->GetNbHWStreamTools(), 0u);
    EXPECT_EQ(g_stHWToolVoicesArray[0].bUsed, 0u);
}

TEST_F(SndHwStreamTest, ChainsThatCannotPlayOnAStreamVoiceAreRefused)
{
    FScriptedChild EightBit(100, 1, 1, 8);
    Host.Errors.Clear();
    EXPECT_EQ(g_pGCNRenderer->GetNewHWStreamTool(&EightBit, &Resource, 0, 0), -1);
    EXPECT_EQ(g_pGCNRenderer->GetNewHWStreamTool(nullptr, &Resource, 0, 0), -1);
    EXPECT_TRUE(Host.Errors.Has("8: Invalid Pointer"));
    // One stream voice: a second chain finds none while the first holds it.
    FScriptedChild First(100, 1, 1), Second(100, 1, 1);
    const intptr_t Handle = g_pGCNRenderer->GetNewHWStreamTool(&First, &Resource, 0, 0);
    ASSERT_NE(Handle, -1);
    EXPECT_EQ(g_pGCNRenderer->GetNewHWStreamTool(&Second, &Resource, 0, 0), -1);
    EXPECT_EQ(g_pGCNRenderer->GetNbHWStreamTools(), 1u);
    // The chain lives on the stack, so the tool is removed and a pass run to drop it before First
    // goes out of scope.
    g_pGCNRenderer->RemoveHWStreamTool(Handle);
    Process();
    // A stereo resource is never offered to a stream voice.
    _tdstBlockResourceMem Stereo = {};
    SND_fn_pstSampleOf(&Stereo)->ulChannels = 2;
    // The stream flag is set so that the two channels are what rules the resource out.
    SND_fn_pstSampleOf(&Stereo)->bStreamTool = 1;
    EXPECT_FALSE(RGCN::IsResHWStreamToolCompatible(&Stereo));
}
