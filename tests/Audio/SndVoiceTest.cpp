// Voices: the one-shot paths, the voice manager with its hardware and tool
// voices, wave markers, the virtualiser and the voice-layer front.
#include "SndEngineHost.h"
#include "ax/ax_test.h"

#include <cmath>

using namespace SndData;


// The low byte goes first: -10000 is 0xD8F0 and is stored as F0 D8.
static void PutLE16(std::vector<uint8_t>& Bytes, size_t At, int16_t V)
{
    Bytes[At] = (uint8_t)V;
    Bytes[At + 1] = (uint8_t)((uint16_t)V >> 8);
}

// Values climb by 37 from -10000 and wrap before 10000: index 540 gives 9980 and index 541 gives
// -9983. Neighbours always differ, so a lost or shifted sample shows up in a comparison.
static int16_t Ramp(uint32_t I) { return (int16_t)((I * 37) % 20000 - 10000); }

// A sample resource in memory, loaded through the engine's resource loading.
struct FToolSample
{
    std::vector<uint8_t> Bytes;
    std::string Extra;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    // 16-bit little-endian PCM (decoder 1) or any other decoder kind.
    FToolSample(uint32_t Frames, uint32_t Channels = 1, uint32_t Frequency = 32000, uint32_t Decoder = 1)
    {
        Bytes.assign((size_t)Frames * 2 * Channels, 0);
        for (uint32_t I = 0; I < Frames * Channels; I++)
            PutLE16(Bytes, 2 * I, Ramp(I));
        // Words are addressed by byte offset divided by 4. Offset 60 is word 15, the frame count,
        // and offset 64 is word 16, the size in bytes. 700 mono frames give 700 and 1400.
        Disk.aulWord[0] = 0x40001;
        Disk.aulWord[1] = SND_RES_SAMPLE;
        Disk.aulWord[44 / 4] = 1;                   // played by tools
        Disk.aulWord[60 / 4] = Frames;
        Disk.aulWord[64 / 4] = (uint32_t)Bytes.size();
        Disk.aulWord[80 / 4] = Frequency;
        Disk.aulWord[84 / 4] = 16;
        Disk.aulWord[88 / 4] = Channels;
        Disk.aulWord[92 / 4] = Decoder;
    }
    // Markers {name, time} in the extra data: table then names.
    void Markers(const std::vector<std::pair<std::string, float>>& List)
    {
        // The table has eight bytes per marker, a name offset and the bits of a float time, and
        // the names follow it. Offsets count from the start of the extra data: markers "a" and "b"
        // give a 16-byte table, names at 16 and 18, and 20 bytes in all.
        Extra.clear();
        std::string Names;
        const uint32_t TableBytes = (uint32_t)List.size() * 8;
        for (const auto& M : List)
        {
            Word(Extra, TableBytes + (uint32_t)Names.size());
            uint32_t Bits;
            memcpy(&Bits, &M.second, 4);
            Word(Extra, Bits);
            // The terminator is added as a character. A "\0" string literal would count as empty
            // and add nothing, and the loader refuses a name without its end.
            Names += M.first + '\0';
        }
        Extra += Names;
        Disk.aulWord[100 / 4] = (uint32_t)List.size();
        Disk.aulWord[104 / 4] = 0;
    }
    bool Load()
    {
        FSndResourceBytes B = { Bytes.data(), (uint32_t)Bytes.size(), Extra.empty() ? nullptr : Extra.data(), (uint32_t)Extra.size() };
        return SND_fn_bLoadResBinarySnd(&Disk, &Mem, B);
    }
    // The reference is made from the address of a member, so the sample must stay where it is for
    // as long as a voice or path uses it.
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
};

// A DSP-ADPCM sample that the DSP plays itself: header then silent frames.
struct FDspAdpcm
{
    std::vector<uint8_t> Bytes;
    _tdstBlockResourceDisk Disk = {};
    _tdstBlockResourceMem Mem = {};

    // Word 44 / 4 stays zero, unlike in FToolSample, so the resource is not played by tools and
    // goes to a hardware voice. Tests that keep several samples loaded give each its own Id.
    explicit FDspAdpcm(bool Looping, uint32_t Id = 0x50001)
    {
        const uint32_t Frames = 64;
        Bytes.assign(64 + Frames * 8, 0);
        auto Put32 = [this](size_t At, uint32_t V) {
            for (int I = 0; I < 4; I++)
                Bytes[At + I] = (uint8_t)(V >> (24 - 8 * I));
        };
        Put32(4, 2);
        // These positions count nibbles. An eight-byte frame has 16 of them, the first two being
        // its header, so 64 frames end at nibble 64 * 16 - 1 = 1023.
        Put32(8, Frames * 16 - 1);
        Disk.aulWord[0] = Id;
        Disk.aulWord[1] = SND_RES_SAMPLE;
        Disk.aulWord[8 / 4] = Frames * 8;
        Disk.aulWord[16 / 4] = 64;
        Disk.aulWord[48 / 4] = Looping ? 1 : 0;
        Disk.aulWord[80 / 4] = 32000;
        Disk.aulWord[84 / 4] = 4;
        Disk.aulWord[88 / 4] = 1;
    }
    bool Load()
    {
        FSndResourceBytes B = { Bytes.data(), (uint32_t)Bytes.size(), nullptr, 0 };
        return SND_fn_bLoadResBinarySnd(&Disk, &Mem, B);
    }
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
};

// The 2D flag makes the sound independent of any position or microphone, so volumes in the tests
// do not hang on a 3D setup. The default key, -1, is also the one most tests pass when they ask
// whether a voice plays.
static _SoundParam Flat(SndReal Pitch = 0x10000, void* Key = (void*)-1)
{
    _SoundParam P = {};
    P.rPitch = Pitch;
    P.ucPan = 64;
    P.ulFlags = SND_PARAM_2D;
    P.pObjectType = Key;
    return P;
}

class SndVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Host.bVoices);
        fn_v_updateStreamBuffer();              // the mix ring is full: the thread pulls no more
    }
    void TearDown() override
    {
        // Marker registrations are held statically and not by the fixture, so they would otherwise
        // reach the next test.
        CWaveMarkerSubjects::Reset();
    }
    // One block of the software mix, as the stream thread asks for it.
    std::vector<int16_t> Block(uint32_t Frames = 512)
    {
        // The buffer starts with a non-zero pattern. A mix that left part of it unwritten could
        // not pass for silence.
        std::vector<int16_t> Out(2 * Frames, 0x7777);
        // The test pulls the mix from its own thread, so it holds the sound lock until the block
        // is done.
        FSndSoundLock Lock;
        GetDataGCR(Out.data(), Frames);
        return Out;
    }
    SndManager& Manager() { return SndManager::m_Instance; }
    FSndEngineHost Host;
    HURALFXCHAININFO Fx;
};

/*-----------------------------------------------------------------------------
    Tool voices through the mixer and the renderer.
-----------------------------------------------------------------------------*/

TEST_F(SndVoiceTest, PcmSampleFromABankPlaysThroughTheMix)
{
    // 700 frames end inside the second block of 512, at its frame 188. One sample thus covers the
    // seam between blocks, the end of the sound and the zeros after it.
    const uint32_t Frames = 700;
    FToolSample Sample(Frames);
    FBank Bank;
    FResource R(0x40001, SND_RES_SAMPLE);
    // The 27 words reach up to offset 104, the last one FToolSample fills.
    for (int W = 0; W < 27; W++)
        R.Words[W] = Sample.Disk.aulWord[W];
    Bank.Resources = { R };
    Bank.Events = { FEvent(0x100, 1, 0) };
    Bank.WaveForms = { { 1, std::string(Sample.Bytes.begin(), Sample.Bytes.end()) } };
    Host.WriteBank("Voices", Bank);
    FProject Project;
    Project.Sets = { { "All", { "Voices" } } };
    Host.WriteProject("Game", Project);
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    SND_fn_hLoadBankSetASync("All", SND_E_ASYNC_LOAD_IMMEDIATE);
    // Even an immediate load is only queued by the call above, so the engine is stepped until
    // nothing is left to do before the resource is looked up.
    Host.StepUntilIdle();
    _tdstBlockResourceMem* Res = SND_fn_pstGetResFromEdIdSnd(0x40001);
    ASSERT_NE(Res, nullptr);
    ASSERT_TRUE(SND_fn_bIsResourceLoadedSnd(Res));

    _SoundParam P = Flat();
    const intptr_t Voice = SND_fn_lPlaySxd(_tduRefRes(Res), &P, 0, 0, Fx);
    ASSERT_NE(Voice, -1);
    EXPECT_TRUE(SND_fn_bTestIsPlayingSxd((void*)Voice, { (void*)-1, nullptr }));
    SndReal Left = 0, Right = 0;
    ((VOICE*)Voice)->stToolVoice.pPath->GetFinalVolume(Left, Right, 0);
    // With a gain of zero the comparison below would accept plain silence, so the gain is checked
    // first.
    EXPECT_GT(Left, 0);
    std::vector<int16_t> Out = Block();
    std::vector<int16_t> Next = Block();
    Out.insert(Out.end(), Next.begin(), Next.end());
    // Two blocks: left then right plane each; the sample then zeros.
    for (uint32_t I = 0; I < 1024; I++)
    {
        // Each block is 512 left values, then 512 right ones. Frame 600 is block 1, frame 88: left
        // at 1024 + 88 = 1112, right at 1624.
        const uint32_t B = I / 512, F = I % 512;
        const int16_t L = Out[B * 1024 + F], Rt = Out[B * 1024 + 512 + F];
        // The gain is 16.16 fixed point, so the product is shifted down by 16. It is formed in 64
        // bits to avoid overflow, and the tolerance of 2 leaves room for rounding in the mix.
        const int32_t Want = I < Frames ? (int32_t)((int64_t)Ramp(I) * Left >> 16) : 0;
        ASSERT_NEAR(L, Want, 2) << I;
        ASSERT_NEAR(Rt, Want, 2) << I;
    }
    EXPECT_FALSE(SND_fn_bTestIsPlayingSxd((void*)Voice, { (void*)-1, nullptr }));   // ended and deleted
    EXPECT_EQ(Manager().VoiceCount(), 0u);
    EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
}

TEST_F(SndVoiceTest, AtPitchOneAndAHalfTwoBlocksEqualOneOfDoubleLength)
{
    FToolSample Sample(100000);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Flat(0x18000);
    _SND_tdstToolSourceFormat Source = {};
    ASSERT_TRUE(Manager().GetResourceToolSourceFormat(Sample.Ref(), &Source));
    _SND_tdstToolFormat Format = MIX;
    OneShotPath* Whole = nullptr;
    OneShotPath* Halves = nullptr;
    // Two separate paths are built from one sample because each keeps its own read position. At
    // pitch 1.5, 512 output frames use 768 input frames, and the second half must carry on exactly
    // where the first stopped.
    ASSERT_EQ(Create_OneShotPath(&Whole, Source, &Format, Sample.Ref(), &P), 0);
    ASSERT_EQ(Create_OneShotPath(&Halves, Source, &Format, Sample.Ref(), &P), 0);
    std::vector<int16_t> A(2048), B(2048);
    uint32_t Count = 0;
    _SND_tdstToolBufferSample One = { 1024, A.data() };
    EXPECT_EQ(Whole->GetLastTool(0)->GetDataSample(&One, &Count, nullptr), C_OK);
    EXPECT_EQ(Count, 1024u);
    for (int Half = 0; Half < 2; Half++)
    {
        // A frame takes two values, one for each side, so the second half starts 1024 values in.
        // The buffers can only match if the two sides are interleaved here, unlike the separate
        // planes of the final mix.
        _SND_tdstToolBufferSample Part = { 512, B.data() + 1024 * Half };
        EXPECT_EQ(Halves->GetLastTool(0)->GetDataSample(&Part, &Count, nullptr), C_OK);
        EXPECT_EQ(Count, 512u);
    }
    EXPECT_EQ(A, B);
    // Destroy_Path takes the address of a CPath pointer. The address of a OneShotPath pointer does
    // not convert to that, so the pointers are copied to the base type first.
    CPath* Paths[] = { Whole, Halves };
    for (CPath* Path : Paths)
        Destroy_Path(&Path);
}

TEST_F(SndVoiceTest, SoftwareVoiceSoundsAtOnceHardwareVoiceAfterTheNextSynchro)
{
    FToolSample Soft(20000);
    FDspAdpcm Hard(false);
    ASSERT_TRUE(Soft.Load());
    ASSERT_TRUE(Hard.Load());
    _SoundParam P = Flat();
    const intptr_t S = SND_fn_lPlaySxd(Soft.Ref(), &P, 0, 0, Fx);
    const intptr_t H = SND_fn_lPlaySxd(Hard.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(S, -1);
    ASSERT_NE(H, -1);
    EXPECT_EQ(((VOICE*)S)->stToolVoice.ulState, (uint32_t)TOOLVOICE_CONNECTED);
    EXPECT_NE(Block()[100], 0);                              // the software voice is in the mix
    // Playing a hardware sample only enters it in the virtualiser. It takes a DSP voice at the
    // next synchro, which is why slot 0 is still free here.
    EXPECT_EQ(((CVirtualPlayerVoice*)((VOICE*)H)->hVirtual)->ulState, (uint32_t)VIRTUAL_VIRTUAL);
    EXPECT_EQ(g_stVoicesArray[0].bUsed, 0u);
    SND_fn_vSynchroSxd();
    EXPECT_EQ(((CVirtualPlayerVoice*)((VOICE*)H)->hVirtual)->ulState, (uint32_t)VIRTUAL_AUDIBLE);
    EXPECT_EQ(g_stVoicesArray[0].bUsed, 1u);
    EXPECT_TRUE(SND_fn_bTestIsPlayingSxd((void*)H, { (void*)-1, nullptr }));
    SND_fn_vStopSxd((void*)S);
    SND_fn_vStopSxd((void*)H);
    // Stopping works at once, with no synchro in between: the DSP slot, the voice and the
    // virtualiser's entry have all gone.
    EXPECT_EQ(g_stVoicesArray[0].bUsed, 0u);
    EXPECT_EQ(Manager().VoiceCount(), 0u);
    EXPECT_EQ(Manager().Virtualiser().Count(), 0u);
}

TEST_F(SndVoiceTest, PauseResumeAndPositionOfAToolVoice)
{
    FToolSample Sample(32000);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Flat();
    void* Voice = (void*)SND_fn_lPlaySxd(Sample.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(Voice, (void*)-1);
    EXPECT_EQ(SND_fn_fGetPosSxd(Voice), 0.0f);
    for (int I = 0; I < 16; I++)                             // 8192 frames: 0.256 s into the decoder
        Block();
    // The reported position is 0.25 s behind what the decoder has read: 0.256 - 0.25 = 0.006 s.
    // Before anything is read it is 0, not a negative time.
    EXPECT_NEAR(SND_fn_fGetPosSxd(Voice), 8192 / 32000.0 - 0.25, 1e-4);
    SND_fn_vPauseSxd(Voice);
    const std::vector<int16_t> Paused = Block();
    // A paused voice adds only zeros, yet keeps its place so that it can resume.
    EXPECT_EQ(Paused, std::vector<int16_t>(1024, 0));
    SND_fn_vResumeSxd(Voice);
    EXPECT_NE(Block()[10], 0);
    EXPECT_EQ(SND_fn_fGetPosSxd(nullptr), -1.0f);
    SND_fn_vStopSxd(Voice);
}

TEST_F(SndVoiceTest, ResourcesNoPathCanBuildAreRefused)
{
    FToolSample Unknown(100, 1, 32000, 2);                  // no decoder of kind 2
    FToolSample ThreeChannels(100, 3);
    // Loading accepts both samples. It is playing that refuses them, because no chain of tools can
    // be built for them.
    ASSERT_TRUE(Unknown.Load());
    ASSERT_TRUE(ThreeChannels.Load());
    _SoundParam P = Flat();
    EXPECT_EQ(SND_fn_lPlaySxd(Unknown.Ref(), &P, 0, 0, Fx), -1);
    EXPECT_EQ(SND_fn_lPlaySxd(ThreeChannels.Ref(), &P, 0, 0, Fx), -1);
    _tdstBlockResourceMem Sequence = {};
    // Setting the type alone is enough, since a sequence or a switch has no one-shot path and must
    // be refused whatever else it holds.
    Sequence.eType = SND_RES_SEQUENCE;
    OneShotPath* Path = nullptr;
    _SND_tdstToolFormat Format = MIX;
    EXPECT_EQ(Create_OneShotPath(&Path, {}, &Format, _tduRefRes(&Sequence), &P), -1);
    Sequence.eType = SND_RES_SWITCH;
    EXPECT_EQ(Create_OneShotPath(&Path, {}, &Format, _tduRefRes(&Sequence), &P), -1);
    // Refused plays must leave no half-made voice behind in the manager.
    EXPECT_EQ(Manager().VoiceCount(), 0u);
}

// A tool plays a sample's announced length from its offset: a bank whose
// offset plus length (the loop's too) passes the waveform is refused at load.
TEST_F(SndVoiceTest, ASampleAnnouncingMoreThanItsWaveformIsRefused)
{
    struct FCase { const char* What; uint32_t Offset; uint32_t Length; uint32_t LoopLength; bool bLoads; };
    // The loop length is added after the offset and the length: 64 + 65 = 129 passes 128. In the
    // last case 64 + 0xFFFFFFF0 wraps to 48 in 32 bits and would seem to fit, so the sum must not
    // be taken in 32 bits.
    const FCase Cases[] = {
        { "whole", 0, 128, 0, true },
        { "tail", 64, 64, 0, true },
        { "empty at the end", 128, 0, 0, true },
        { "8,000 over 128", 0, 8000, 0, false },
        { "one past", 1, 128, 0, false },
        { "offset at the end", 128, 1, 0, false },
        { "loop past the end", 0, 64, 65, false },
        { "loop wrapping 32 bits", 0, 64, 0xFFFFFFF0u, false },
    };
    for (const FCase& C : Cases)
    {
        FToolSample Sample(64);                              // 128 bytes
        Sample.Disk.aulWord[16 / 4] = C.Offset;
        Sample.Disk.aulWord[64 / 4] = C.Length;
        Sample.Disk.aulWord[48 / 4] = C.LoopLength ? 1 : 0;
        Sample.Disk.aulWord[72 / 4] = C.LoopLength;
        EXPECT_EQ(Sample.Load(), C.bLoads) << C.What;
    }
}

/*-----------------------------------------------------------------------------
    Paths.
-----------------------------------------------------------------------------*/

TEST_F(SndVoiceTest, StreamedSamplePitchIsClampedAtOneWithAReportPerUpdate)
{
    FToolSample Sample(4000);
    ASSERT_TRUE(Sample.Load());
    _SND_tdstToolSourceFormat Source = {};
    Manager().GetResourceToolSourceFormat(Sample.Ref(), &Source);
    _SoundParam P = Flat(0x20000);
    _SND_tdstToolFormat Format = MIX;
    OneShotPath* Path = nullptr;
    ASSERT_EQ(Create_OneShotPath(&Path, Source, &Format, Sample.Ref(), &P), 0);
    const uint32_t Doubled = ((OneShotSAMPLEPath*)Path)->GetBranch()->GetPitchShifter()->GetStep();
    // The flag is set only after the path was built, so the step saved above is the full doubled
    // one. The updates below then have to bring pitch 2.0 down to 1.0, which halves it.
    SND_fn_pstSampleOf(&Sample.Mem)->bStreamed = 1;          // as a streamed resource reads
    Host.Errors.Clear();
    Path->SetPublicSndParam(&P, 0);
    Path->SetPublicSndParam(&P, 0);
    EXPECT_EQ(((OneShotSAMPLEPath*)Path)->GetBranch()->GetPitchShifter()->GetStep(), Doubled / 2);
    int Reports = 0;
    // Searching backwards from position 0 tests for a prefix, so only lines that begin with this
    // report count.
    for (const std::string& Line : FSndErrors::Lines())
        Reports += Line.rfind("29: Pitch factor cannot be greater than 1.0 for streamed resource 0x40001.", 0) == 0;
    EXPECT_EQ(Reports, 2);
    CPath* Base = Path;
    Destroy_Path(&Base);
}

TEST_F(SndVoiceTest, SetResourceReusesOnlyTheToolsThatFit)
{
    FToolSample First(4000), SameKind(3000), Stereo(3000, 2), AdpcmStereo(3000, 2, 32000, 3);
    for (FToolSample* S : { &First, &SameKind, &Stereo, &AdpcmStereo })
        ASSERT_TRUE(S->Load());
    _SoundParam P = Flat(0x18000);                          // a re-made pitch shifter forgets this pitch
    _SND_tdstToolFormat Format = MIX;
    _SND_tdstToolSourceFormat Source = {};
    Manager().GetResourceToolSourceFormat(First.Ref(), &Source);
    OneShotPath* Path = nullptr;
    ASSERT_EQ(Create_OneShotPath(&Path, Source, &Format, First.Ref(), &P), 0);
    BranchPath* Branch = ((OneShotSAMPLEPath*)Path)->GetBranch();
    CTool* const Last = Branch->GetLastTool();
    const uint32_t PitchedStep = Branch->GetPitchShifter()->GetStep();
    // The order matters, as each case starts from the tools the one before left. Stereo keeps the
    // 16-bit decoder but needs a two-channel pitch shifter. AdpcmStereo then needs another decoder
    // and can keep that pitch shifter.
    struct { FToolSample* Next; bool NewDecoder; bool NewPitch; } Cases[] = {
        { &SameKind, false, false }, { &Stereo, false, true }, { &AdpcmStereo, true, false },
    };
    for (const auto& C : Cases)
    {
        // The decoder's kind is recognised by its destroy function. Its address would not do,
        // since a new decoder may be placed where the old one was.
        const TDecoder::FDestroy Kind = ((TDecoder*)Branch->GetFirstTool())->m_pfnDestroy;
        const int32_t Requests = FSndTestMemory::Requests();
        Manager().GetResourceToolSourceFormat(C.Next->Ref(), &Source);
        ASSERT_TRUE(Path->SetResource(Source, C.Next->Ref()));
        EXPECT_EQ(((TDecoder*)Branch->GetFirstTool())->m_pfnDestroy != Kind, C.NewDecoder);
        EXPECT_EQ(Branch->GetPitchShifter()->GetStep() != PitchedStep, C.NewPitch);
        if (!C.NewDecoder && !C.NewPitch)
        {
            EXPECT_EQ(FSndTestMemory::Requests(), Requests);  // nothing made
        }
        EXPECT_EQ(Branch->GetLastTool(), Last);              // the fader stays connected to its puller
        // A re-made pitch shifter has lost the 1.5 pitch. Setting it again gives the next case the
        // step that PitchedStep is compared with.
        Path->SetPublicSndParam(&P, 0);
    }
    CPath* Base = Path;
    Destroy_Path(&Base);
}

TEST_F(SndVoiceTest, SilencePathMeasuresItsDuration)
{
    _tdstBlockResourceDisk Disk = {};
    Disk.aulWord[0] = 0x60001;
    Disk.aulWord[1] = SND_RES_SILENCE;
    const float Seconds = 1.5f;
    // The duration is a float kept in a word array, so its bits are copied instead of its value
    // being converted.
    memcpy(&Disk.aulWord[28 / 4], &Seconds, 4);
    _tdstBlockResourceMem Mem = {};
    ASSERT_TRUE(SND_fn_bLoadResBinarySnd(&Disk, &Mem, { nullptr, 0, nullptr, 0 }));
    EXPECT_EQ(SND_fn_fGetLengthSilence(_tduRefRes(&Mem)), 1.5f);
    _SoundParam P = Flat();
    _SND_tdstToolFormat Format = MIX;
    OneShotPath* Path = nullptr;
    ASSERT_EQ(Create_OneShotPath(&Path, {}, &Format, _tduRefRes(&Mem), &P), 0);
    // 48000 frames: the end comes with the 94th block of 512.
    std::vector<int16_t> Scratch(1024);
    uint32_t Count = 0;
    int32_t Answer = C_OK;
    int Pulls = 0;
    // The limit of 200 pulls ends the loop if the end is never announced. At 32000 frames a
    // second, 1.5 s is 48000 frames, and 48000 / 512 = 93.75 rounds up to 94 pulls.
    while (Pulls < 200 && Answer != C_END_OF_STREAM_SILENCE)
    {
        _SND_tdstToolBufferSample Request = { 512, Scratch.data() };
        Answer = Path->GetLastTool(0)->GetDataSample(&Request, &Count, nullptr);
        Pulls++;
    }
    EXPECT_EQ(Answer, C_END_OF_STREAM_SILENCE);
    EXPECT_EQ(Pulls, 94);
    EXPECT_TRUE(Path->IsDone());
    CPath* Base = Path;
    Destroy_Path(&Base);
}

TEST_F(SndVoiceTest, MultitrackIs3DWhenAnyTrackIsNotPlain)
{
    std::string Extra;
    auto Track = [&Extra](uint32_t Mode) {
        // Seven words make 28 bytes, and zeros fill the entry up to 52. The mode is the seventh
        // word, at offset 24 of its entry.
        for (uint32_t W : { 32000u, 16u, 1u, 1u, 0u, 1000u, Mode })
            Word(Extra, W);
        Extra.append(52 - 28, '\0');
    };
    Track(3);
    Track(3);
    _tdstBlockResourceDisk Disk = {};
    Disk.aulWord[0] = 0x70001;
    Disk.aulWord[1] = SND_RES_MULTITRACK;
    Disk.aulWord[3] = 0;
    Disk.aulWord[8] = 2;
    std::vector<uint8_t> Data(16);
    _tdstBlockResourceMem Mem = {};
    ASSERT_TRUE(SND_fn_bLoadResBinarySnd(&Disk, &Mem, { Data.data(), 16, Extra.data(), (uint32_t)Extra.size() }));
    EXPECT_FALSE(Mem.IsMultitrack3DResource());
    EXPECT_EQ(Mem.GetNbPathOutput(), 1u);
    EXPECT_NEAR(SND_fn_fGetLengthMultiTrack(_tduRefRes(&Mem)), 1000 / 32000.0f, 1e-6);
    // The second entry starts at byte 52, so its mode is at 76. Changing this one track is enough
    // to turn the whole resource 3D and raise its outputs from one to two.
    PutWord(Extra, 52 + 24, 0);                              // the second track is placed by speaker
    ASSERT_TRUE(SND_fn_bLoadResBinarySnd(&Disk, &Mem, { Data.data(), 16, Extra.data(), (uint32_t)Extra.size() }));
    EXPECT_TRUE(Mem.IsMultitrack3DResource());
    EXPECT_EQ(Mem.GetNbPathOutput(), 2u);
    // A table that does not fit the bank's data is refused.
    Disk.aulWord[8] = 3;
    // Three tracks would need 156 bytes of table, but the extra data has 104.
    EXPECT_FALSE(SND_fn_bLoadResBinarySnd(&Disk, &Mem, { Data.data(), 16, Extra.data(), (uint32_t)Extra.size() }));
    SND_fn_vUnLoadResBinarySnd(&Mem);
}

/*-----------------------------------------------------------------------------
    Wave markers.
-----------------------------------------------------------------------------*/

static std::vector<std::string> Reported(void* Key)
{
    std::vector<std::string> Names;
    for (uint32_t I = 0; I < CWaveMarkerSubjects::PendingCount(Key); I++)
        Names.push_back(CWaveMarkerSubjects::Pending(Key, I)->pszName);
    // The names were copied into strings first, so they outlast the pending records. Clearing
    // makes each call return only what was reported since the last one.
    CWaveMarkerSubjects::ClearPending(Key);
    return Names;
}

TEST_F(SndVoiceTest, MarkersAreReportedBetweenThePreviousAndTheCurrentPosition)
{
    FToolSample Sample(32000);
    Sample.Markers({ { "start", 0.0f }, { "tick", 0.1f }, { "late", 0.3f } });
    ASSERT_TRUE(Sample.Load());
    int Key = 0;
    // A key has to be registered before its markers are kept. The end of this test shows what
    // happens to one that is not.
    ASSERT_TRUE(CWaveMarkerSubjects::Register(&Key));
    _SoundParam P = Flat(0x10000, &Key);
    void* Voice = (void*)SND_fn_lPlaySxd(Sample.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(Voice, (void*)-1);
    const CWaveMarkerParams Markers = { &Key, (void*)0x1234 };
    const _tdstWaveMarkerList* List = Manager().RetrieveWaveMarkerListFromResource(Voice);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->ulCount, 3u);
    // The span runs from the previous position up to, but not including, the current one. At 0.1
    // only "start" is due. "tick", exactly at 0.1, belongs to the next span, so no marker is
    // reported twice or missed.
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, 0.1f, Markers, List));
    EXPECT_EQ(Reported(&Key), std::vector<std::string>({ "start" }));
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, 0.3f, Markers, List));
    EXPECT_EQ(Reported(&Key), std::vector<std::string>({ "tick" }));
    // A virtual voice reads -1: the markers passed are reported again from 0.
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, -1.0f, Markers, List));
    // After the -1 the span starts from 0 again, so moving to 0.2 reports "start" and "tick" a
    // second time.
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, 0.2f, Markers, List));
    EXPECT_EQ(Reported(&Key), std::vector<std::string>({ "start", "tick" }));
    // The end reports the rest, the last marker's time included.
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, -2.0f, Markers, List));
    std::vector<std::string> End = Reported(&Key);
    EXPECT_EQ(End, std::vector<std::string>({ "late" }));
    SND_fn_vStopSxd(Voice);

    // A key nobody observes: reported as such, nothing kept.
    Voice = (void*)SND_fn_lPlaySxd(Sample.Ref(), &P, 0, 0, Fx);
    int Other = 0;
    Host.Errors.Clear();
    // The call still returns true, as a missing observer is only reported and does not count as a
    // failure.
    EXPECT_TRUE(Manager().GetWaveMarkerOccurenceList(Voice, 0.05f, { &Other, nullptr }, List));
    EXPECT_TRUE(Host.Errors.Has("8: Wave Marker detected but no Wave Marker callback defined."));
    SND_fn_vStopSxd(Voice);
}

TEST_F(SndVoiceTest, MarkerTablesOutsideTheBankDataAreRefused)
{
    FToolSample Sample(100);
    Sample.Markers({ { "a", 0.0f }, { "b", 0.01f } });
    // 1000 entries would need 8000 bytes, while the two markers and their names take 20.
    Sample.Disk.aulWord[100 / 4] = 1000;                     // count past the data
    EXPECT_FALSE(Sample.Load());
    // Markers() rebuilds the table, the names and the count, so damage done for one case does not
    // reach the next.
    Sample.Markers({ { "a", 0.0f } });
    PutWord(Sample.Extra, 0, 0x10000);                       // name past the data
    EXPECT_FALSE(Sample.Load());
    Sample.Markers({ { "a", 0.0f } });
    // The last byte is the zero that ends the name. Without it, reading the name would run past
    // the extra data.
    Sample.Extra.back() = 'x';                               // name without its end
    EXPECT_FALSE(Sample.Load());
    Sample.Markers({ { "a", 0.0f } });
    // The same table loads when left alone, so the refusals above come from the damage and nothing
    // else.
    EXPECT_TRUE(Sample.Load());
    SND_fn_vUnLoadResBinarySnd(&Sample.Mem);
}

TEST(SndWaveMarkerRecords, IntervalsAndNames)
{
    // Equal bounds are valid even when open, though nothing lies inside. Bounds in the wrong order
    // are invalid and hold nothing. The half-open states differ only in which end belongs to the
    // interval.
    struct { float Low, High; tdeIntervalState State; float X; int32_t Valid; bool Inside; } Cases[] = {
        { 1.0f, 1.0f, E_INTERVAL_OPEN, 1.0f, 1, false },
        { 1.0f, 1.0f, E_INTERVAL_CLOSED, 1.0f, 1, true },
        { 2.0f, 1.0f, E_INTERVAL_CLOSED, 1.5f, 0, false },
        { 0.0f, 1.0f, E_INTERVAL_RIGHT_OPEN, 0.0f, 1, true },
        { 0.0f, 1.0f, E_INTERVAL_RIGHT_OPEN, 1.0f, 1, false },
        { 0.0f, 1.0f, E_INTERVAL_LEFT_OPEN, 0.0f, 1, false },
        { 0.0f, 1.0f, E_INTERVAL_LEFT_OPEN, 1.0f, 1, true },
    };
    for (const auto& C : Cases)
    {
        // The constructor reports validity through this reference. Starting from -1, a value in no
        // case, shows that it was written.
        int32_t Valid = -1;
        const CInterval Interval(C.Low, C.High, C.State, Valid);
        EXPECT_EQ(Valid, C.Valid);
        EXPECT_EQ(Interval.IsInside(C.X), C.Inside) << C.Low << " " << C.High << " " << C.State << " " << C.X;
    }
    FSndTestMemory Memory;
    {
        _SND_tdstWaveMarkerOccurence A((void*)7, "lip");
        const _SND_tdstWaveMarkerOccurence B(A);
        // A copy owns its own name. Sharing one would leave the second record pointing at memory
        // the first had already released.
        EXPECT_NE(A.pszName, B.pszName);
        EXPECT_STREQ(B.pszName, "lip");
        EXPECT_EQ(B.hObjectId, (void*)7);
        EXPECT_TRUE(A.SetName(nullptr));
        EXPECT_EQ(A.pszName, nullptr);
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

/*-----------------------------------------------------------------------------
    The virtualiser.
-----------------------------------------------------------------------------*/

TEST_F(SndVoiceTest, OldestOfThirtyThreeLoopsTurnsVirtualAndReturns)
{
    // The samples are held by pointer because references go to members inside them. Growing the
    // vector moves only the pointers, never the samples.
    std::vector<std::unique_ptr<FDspAdpcm>> Samples;
    std::vector<void*> Voices;
    _SoundParam P = Flat();
    for (int I = 0; I < 33; I++)
    {
        Samples.emplace_back(new FDspAdpcm(true, 0x50001 + I));
        ASSERT_TRUE(Samples.back()->Load());
        Voices.push_back((void*)SND_fn_lPlaySxd(Samples.back()->Ref(), &P, 0, 0, Fx));
        ASSERT_NE(Voices.back(), (void*)-1);
    }
    SND_fn_vSynchroSxd();
    auto StateOf = [](void* V) { return ((CVirtualPlayerVoice*)((VOICE*)V)->hVirtual)->ulState; };
    // 32 voices can sound at once. All 33 have priority 0, so age decides, and the oldest has to
    // give way.
    EXPECT_EQ(StateOf(Voices[0]), (uint32_t)VIRTUAL_VIRTUAL);
    for (int I = 1; I < 33; I++)
        EXPECT_EQ(StateOf(Voices[I]), (uint32_t)VIRTUAL_AUDIBLE) << I;
    EXPECT_TRUE(SND_fn_bTestIsPlayingSxd(Voices[0], { (void*)-1, nullptr }));   // virtual: still playing
    EXPECT_EQ(SND_fn_fGetPosSxd(Voices[0]), -1.0f);
    SND_fn_vStopSxd(Voices[5]);
    // The stop frees a DSP voice, but a virtual voice takes it only when the next synchro shares
    // the voices out again.
    SND_fn_vSynchroSxd();
    EXPECT_EQ(StateOf(Voices[0]), (uint32_t)VIRTUAL_AUDIBLE);

    // A one-shot that does not fit dies at once.
    FDspAdpcm Once(false, 0x5FFFF);
    ASSERT_TRUE(Once.Load());
    // With priority -1 it ranks below the 32 voices that fill the DSP. Unlike a loop it cannot
    // wait as a virtual voice, so the synchro ends it.
    void* Pushed = (void*)SND_fn_lPlaySxd(Once.Ref(), &P, -1, 0, Fx);
    ASSERT_NE(Pushed, (void*)-1);
    SND_fn_vSynchroSxd();
    EXPECT_FALSE(SND_fn_bTestIsPlayingSxd(Pushed, { (void*)-1, nullptr }));
    for (size_t I = 0; I < Voices.size(); I++)
        if (I != 5)
            SND_fn_vStopSxd(Voices[I]);
    EXPECT_EQ(Manager().VoiceCount(), 0u);
    EXPECT_EQ(Manager().Virtualiser().Count(), 0u);
}

// A virtualiser over counting callbacks.
namespace
{
int GAudible = 0;
// Counting up from 1 gives each start a new handle that is never -1, the value other play calls
// use for failure.
intptr_t FakeAudible(void*, const _tduRefRes&, _SoundParam*, int32_t, int32_t, const HURALFXCHAININFO&) { return ++GAudible; }
void  FakeVirtual(intptr_t, void*, int32_t) {}
bool  FakeSetParam(intptr_t, void*, _SoundParam*, const HURALFXCHAININFO&) { return true; }
void  FakeVoid(intptr_t, void*) {}
float FakePos(intptr_t, void*) { return 0.5f; }
bool  FakePlaying(intptr_t, void*) { return true; }
// Every voice counts as looping, so one that loses its place turns virtual and can come back
// instead of ending.
bool  FakeLooping(void*, const _tduRefRes&) { return true; }
_SND_tdstVirtFunc GFake = { FakeAudible, FakeVirtual, FakeSetParam, FakeVoid, FakeVoid, FakePos, FakePlaying, FakeLooping, nullptr };
} // namespace

TEST(SndVirtualPlayer, QuietPausedOrderAndRebase)
{
    FSndTestMemory Memory;
    FToolSample Sample(10);                                  // any mono resource: one voice each
    Sample.Disk.aulWord[44 / 4] = 0;
    // The sample is converted directly, without the engine's loading, since this test runs without
    // an engine host.
    SND_fn_vConvertResDiskToMemSample(&Sample.Disk, &Sample.Mem, { Sample.Bytes.data(), (uint32_t)Sample.Bytes.size(), nullptr, 0 });
    CVirtualPlayer V;
    ASSERT_TRUE(V.Init(GFake, 2));
    _SND_tdstVirtFunc Missing = GFake;
    // Leaving out a needed callback makes Init refuse the table. The null at the end of GFake is
    // accepted, so that last entry may stay empty.
    Missing.pfnGetPos = nullptr;
    CVirtualPlayer Refused;
    EXPECT_FALSE(Refused.Init(Missing, 2));
    HURALFXCHAININFO Fx;
    auto Add = [&](int32_t Priority, int32_t QuietCut) {
        const _SoundParam P = Flat();
        return (CVirtualPlayerVoice*)V.Add(Sample.Ref(), nullptr, 1, &P, Priority, QuietCut, Fx);
    };
    CVirtualPlayerVoice* Low = Add(1, 0);
    CVirtualPlayerVoice* High = Add(5, 0);
    CVirtualPlayerVoice* Lowest = Add(0, 0);
    EXPECT_EQ(V.First(), High);
    EXPECT_EQ(High->pNext, Low);
    EXPECT_EQ(Low->pNext, Lowest);                           // ranking below all: at the end
    V.Pause(Low);
    // There are two places. High takes one, the paused Low is passed over, and Lowest gets the
    // other although it ranks last.
    V.Synchro();
    EXPECT_EQ(High->ulState, (uint32_t)VIRTUAL_AUDIBLE);
    EXPECT_EQ(Low->ulState, (uint32_t)VIRTUAL_VIRTUAL);      // paused: stays virtual
    EXPECT_EQ(Lowest->ulState, (uint32_t)VIRTUAL_AUDIBLE);
    V.Resume(Low);
    V.Synchro();
    EXPECT_EQ(Low->ulState, (uint32_t)VIRTUAL_AUDIBLE);
    EXPECT_EQ(Lowest->ulState, (uint32_t)VIRTUAL_VIRTUAL);
    // A virtual voice reads -1. An audible one gets its position from the callback, here 0.5.
    EXPECT_EQ(V.GetPos(Lowest), -1.0f);
    EXPECT_EQ(V.GetPos(Low), 0.5f);
    // Rebasing the age stamps keeps the order.
    V.SetSequenceCounter(0x10000000);
    CVirtualPlayerVoice* Newest = Add(1, 0);
    // The counter comes down from 0x10000000 to 0x08000000, and the new voice then adds one. Older
    // stamps must move with it, or Newest would seem older than Low.
    EXPECT_EQ(V.GetSequenceCounter(), 0x08000001u);
    // Among equal priorities the newest voice ranks first, so Newest goes between High and Low.
    EXPECT_EQ(High->pNext, Newest);
    EXPECT_EQ(Newest->pNext, Low);
    EXPECT_GT(Newest->ulSequence, Low->ulSequence);
    for (CVirtualPlayerVoice* Voice : { Low, High, Lowest, Newest })
        V.Remove(Voice);
    EXPECT_EQ(V.Count(), 0u);
    V.DesInit();
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST_F(SndVoiceTest, QuietVoicesWithQuietCutNeverSound)
{
    _MicroParam Micro = { { 0, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    void* Mic = SND_fn_hCreateMicroSxd(&Micro);
    FDspAdpcm Far(true), Near(true, 0x50002);
    ASSERT_TRUE(Far.Load());
    ASSERT_TRUE(Near.Load());
    _SoundParam P = {};
    P.rPitch = 0x10000;
    P.stMicroLink = { Mic, 1 };
    // The source is a million units from the microphone at the origin, too far to be heard.
    // Without the 2D flag this distance counts.
    P.stPosition = { 1.0e6f, 0, 0 };
    P.ulFlags = SND_PARAM_NO_DOPPLER;
    // Both voices share the same parameters and there are DSP voices to spare. Only the quiet-cut
    // argument, 1 here and 0 below, decides which one stays virtual.
    void* Cut = (void*)SND_fn_lPlaySxd(Far.Ref(), &P, 0, 1, Fx);
    void* Kept = (void*)SND_fn_lPlaySxd(Near.Ref(), &P, 0, 0, Fx);
    SND_fn_vSynchroSxd();
    EXPECT_EQ(((CVirtualPlayerVoice*)((VOICE*)Cut)->hVirtual)->ulState, (uint32_t)VIRTUAL_VIRTUAL);
    EXPECT_EQ(((CVirtualPlayerVoice*)((VOICE*)Kept)->hVirtual)->ulState, (uint32_t)VIRTUAL_AUDIBLE);
    SND_fn_vStopSxd(Cut);
    SND_fn_vStopSxd(Kept);
    // The microphone goes last, after both voices linked to it have been stopped.
    SND_fn_vDestroyMicroSxd(Mic);
}

/*-----------------------------------------------------------------------------
    The manager's other services.
-----------------------------------------------------------------------------*/

TEST_F(SndVoiceTest, AudioModeTransitionsTracksAndDeferredCallbacks)
{
    EXPECT_FALSE(Manager().SetAudioModeTool(SND_AUDIO_UNSUPPORTED));
    // A refused mode leaves the current one in force.
    EXPECT_EQ(Manager().GetAudioMode(), SND_AUDIO_STEREO);
    EXPECT_TRUE(Manager().SetAudioModeTool(SND_AUDIO_SURROUND));
    EXPECT_EQ(Manager().GetPositionFormatForTool(), (int32_t)SND_POSITION_ANGLE);
    Manager().SetAudioModeTool(SND_AUDIO_STEREO);

    // Themes take software parts only; the two texts differ by one blank.
    FDspAdpcm Hard(false);
    FToolSample Soft(100);
    ASSERT_TRUE(Hard.Load());
    ASSERT_TRUE(Soft.Load());
    _SoundParam P = Flat();
    Host.Errors.Clear();
    // The message splits the resource id in two halves: 0x50001 is resource 1 of group 5. The
    // hardware sample is the second part here and the third part below.
    EXPECT_EQ(SND_fn_lPlayTransitionExSxd(Soft.Ref(), Hard.Ref(), Soft.Ref(), &P, 0, 0, nullptr, Fx), -1);
    EXPECT_TRUE(Host.Errors.Has("32: Theme only support resource part using tool software mixing, hardware resources are not "
                                "supported. (resource 1 from the group 5)"));
    EXPECT_EQ(SND_fn_lPlayTransitionExSxd(Soft.Ref(), Soft.Ref(), Hard.Ref(), &P, 0, 0, nullptr, Fx), -1);
    EXPECT_TRUE(Host.Errors.Has("supported.(resource 1 from the group 5)"));

    // Track volumes of a channel grow with zeros.
    _tdstMTTChannelSource Channel = { "Music", 9 };
    const _tdstMTTChannelList List = { &Channel, 1 };
    SND_fn_vSetMTTChannelIDList(&List);
    // Naming track 3 makes the table four entries long. Tracks 0 to 2 were never set, so they
    // start at zero.
    SND_fn_vChangeTrackVolumeSxd(-0x30000, 0, SND_E_FADE_LINEAR, 3, 9);
    const _tdstMTTrackVolume* Volumes = SND_fn_pstGetMTTrackVolume(9);
    ASSERT_NE(Volumes, nullptr);
    ASSERT_EQ(Volumes->lCount, 4);
    EXPECT_EQ(Volumes->prVolumes[0], 0);
    EXPECT_EQ(Volumes->prVolumes[2], 0);
    EXPECT_EQ(Volumes->prVolumes[3], -0x30000);
    // Track -1 names no single entry, so the table keeps its length.
    SND_fn_vChangeTrackVolumeSxd(-0x10000, 0, SND_E_FADE_LINEAR, -1, 9);
    EXPECT_EQ(Volumes->lCount, 4);
    // A track id from a bank whose table would not fit in 32-bit sizes changes nothing.
    for (int32_t Track : { 0x40000000, 0x7FFFFFFF })
    {
        // The table would need Track + 1 entries. With four-byte values, 0x40000001 of them wrap
        // to 4 bytes in 32 bits, and 0x7FFFFFFF + 1 does not even fit an int32_t.
        SND_fn_vChangeTrackVolumeSxd(-0x10000, 0, SND_E_FADE_LINEAR, Track, 9);
        EXPECT_EQ(Volumes->lCount, 4) << Track;
    }

    // Deferred callbacks run in order after a mix slice; a user's can be dropped.
    static std::vector<intptr_t> Calls;
    Calls.clear();
    // The lambda captures nothing, so that it can be passed as a plain function pointer. This is
    // why Calls is static.
    auto Record = [](void* User) { Calls.push_back((intptr_t)User); };
    for (intptr_t User : { 1, 2, 1, 3 })
        ASSERT_TRUE(SndManager::AddCallBack(Record, (void*)User));
    // Both entries of user 1 go, not just the first, and the others keep their order.
    SndManager::RemoveCallbacks((void*)1);
    Block();
    EXPECT_EQ(Calls, std::vector<intptr_t>({ 2, 3 }));
    EXPECT_EQ(SndManager::PendingCallbacks(), 0u);
}

TEST_F(SndVoiceTest, TheManagerStartsOnceAndAnswersNothingWhenStopped)
{
    _SND_tdstInitStruct Init = {};
    EXPECT_EQ(Manager().Init(MIX, &Init), -1);               // already started
    SND_fn_vDesInitSxd();
    // A stopped manager answers -65536, which cannot be mistaken for the -1 of a virtual voice.
    EXPECT_EQ(Manager().GetPos((void*)0x10), -65536.0f);
    FToolSample Sample(100);
    ASSERT_TRUE(Sample.Load());
    _SoundParam P = Flat();
    EXPECT_EQ(SND_fn_lPlaySxd(Sample.Ref(), &P, 0, 0, Fx), -1);
    // The engine is started again and the mix ring refilled, so the fixture ends in the state
    // SetUp left it in.
    EXPECT_EQ(SND_fn_eInitSxd(&Init), 1);
    EXPECT_NE(Manager().Mixer(), nullptr);
    fn_v_updateStreamBuffer();
}
