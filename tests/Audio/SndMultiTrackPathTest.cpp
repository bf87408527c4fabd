// Multitrack paths: the plain path's mix, the 3D path's outputs and the 3D
// looping path's restart of the shared stream.
#include "SndMusicFixture.h"

using namespace SndData;


// Pitch and volume are 16.16 fixed point: 0x10000 is pitch 1.0, and a volume of -0x60000 is -6 dB.
// Pan 64 is the centre. The struct is zeroed first, so fields not set here are 0.
static _SoundParam Flat(SndReal Pitch = 0x10000, SndReal Volume = 0)
{
    _SoundParam P = {};
    P.rPitch = Pitch;
    P.rVolume = Volume;
    P.ucPan = 64;
    P.ulFlags = SND_PARAM_2D;
    P.pObjectType = (void*)-1;
    return P;
}

// Frames are counted per channel, so the buffer holds Frames times the tool's channel count. It is
// cleared on each call, so samples from an earlier pull can't be taken for new ones when fewer
// frames arrive.
static int32_t Pull(CTool* Tool, std::vector<int16_t>& Out, uint32_t Frames, uint32_t* Got)
{
    Out.assign((size_t)Frames * Tool->GetOutputFormat().ulChannels, 0);
    _SND_tdstToolBufferSample Request = { Frames, Out.data() };
    *Got = 0;
    return Tool->GetDataSample(&Request, Got, nullptr);
}

class SndMultiTrackPathTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without the
    // voices.
    void SetUp() override { ASSERT_TRUE(Host.bVoices); }
    // Runs after every test, including the one that never sets Path, so Destroy_Path is also
    // called with a null path.
    void TearDown() override { Destroy_Path(&Path); }
    FSndEngineHost Host;
    // Each test that builds a path stores it here right after creation, so that a later failing
    // ASSERT, which leaves the test body at once, still gets it destroyed.
    CPath* Path = nullptr;
};

TEST_F(SndMultiTrackPathTest, TrackCountsOutsideTwoToElevenAreRefused)
{
    FMultiTrack One(std::vector<FPcmTrack>(2));
    ASSERT_TRUE(One.Load());
    _SoundParam P = Flat();
    _SND_tdstToolFormat Formats[2] = { MIX, MIX };
    _SoundParam Params[2] = { P, P };
    // The upper half of the word is the track count: 1, 12 and 3. Three lies within 2 to 11, but
    // the resource was built with two tracks, and Formats and Params have only two entries each.
    for (uint32_t Word : { 0x10000u, 0xC0000u, 0x30000u })
    {
        // Changes the loaded record in place, after Load has accepted it, so the refusal has to
        // come from the path creation itself.
        SND_fn_pstMultiTrackOf(&One.Mem)->ulTrackWord = Word;
        OneShotPath* Made = nullptr;
        EXPECT_EQ(Create_OneShotMULTITRACKPath(&Made, One.Source(), Formats, One.Ref(), &P), -1) << Word;
        EXPECT_EQ(Create_OneShotMULTITRACK3DPath(&Made, One.Source(), Formats, One.Ref(), Params), -1) << Word;
        EXPECT_EQ(Made, nullptr);
    }
    // The bank's record itself must hold 2 to 11 tracks.
    FMultiTrack Single(std::vector<FPcmTrack>(1));
    EXPECT_FALSE(Single.Load());
    EXPECT_TRUE(Host.Errors.Has("has 1 tracks"));
    // One is still loaded at this point, so the zero covers what the refused paths allocated and
    // not the resource.
    EXPECT_EQ(Host.Live(), 0u);
}

TEST_F(SndMultiTrackPathTest, TracksAreResampledToTheHighestFrequencyThenMixed)
{
    FPcmTrack Slow, Fast;
    // Both tracks last half a second, 11025 frames at 22050 Hz and 16000 at 32000 Hz, so neither
    // runs out before the 512 frames pulled below.
    Slow.Frequency = 22050;
    Slow.Frames = 11025;
    Slow.Value = 1000;
    Fast.Frames = 16000;
    Fast.Value = 2000;
    FMultiTrack Res({ Slow, Fast });
    ASSERT_TRUE(Res.Load());
    _SND_tdstToolFormat Format = MIX;
    _SoundParam P = Flat(0x18000);                   // above 1.0: clamped with a report
    OneShotPath* Made = nullptr;
    ASSERT_EQ(Create_OneShotMULTITRACKPath(&Made, Res.Source(), &Format, Res.Ref(), &P), 0);
    Path = Made;
    OneShotMULTITRACKPath* M = (OneShotMULTITRACKPath*)Made;
    EXPECT_TRUE(Host.Errors.Has("29: Pitch factor cannot be greater than 1.0 for MultiTrack resources."));
    EXPECT_EQ(M->GetTrackCount(), 2u);
    EXPECT_EQ(M->GetMixingFrequency(), 32000u);
    // Each branch must already deliver 32000 Hz, the slow track included, because the mixer adds
    // its children frame by frame.
    for (uint32_t T = 0; T < 2; T++)
        EXPECT_EQ(M->GetBranch(T)->GetLastTool()->GetOutputFormat().ulFrequency, 32000u) << T;
    // Mixing at the output frequency and pitch 1.0, the final shifter does no work.
    EXPECT_TRUE(M->GetFinalPitch()->IsIntegerFriendly());
    std::vector<int16_t> Out;
    uint32_t Got = 0;
    const int32_t Answer = Pull(M->GetLastTool(0), Out, 512, &Got);
    // Either answer is accepted, since the path may announce the coming end of the stream while it
    // still delivers full blocks.
    EXPECT_TRUE(Answer == C_OK || Answer == C_IMMINENT_END_OF_STREAM) << Answer;
    EXPECT_EQ(Got, 512u);
    // Past the resampler's first frames: the sum of both tracks at a centred pan.
    SndReal L = 0, R = 0;
    // The expected gain comes from the engine's own conversion: 0 dB at pan 64 gives a level in dB
    // for each side, which is turned into a 16.16 factor and divided by 65536. The tracks add up
    // to 1000 + 2000 = 3000 before that gain, and 2% plus 2 is left for rounding.
    SND_fn_vVolPanToVolLR(0, 64, &L, &R);
    const double Gain = (double)SND_fn_rConvertdB2LinearFractionnal(L) / 65536.0;
    EXPECT_NEAR(Out[2 * 400], 3000 * Gain, 3000 * Gain * 0.02 + 2);
    EXPECT_EQ(Out[2 * 400], Out[2 * 400 + 1]);
}

TEST_F(SndMultiTrackPathTest, ChannelLevelsStaticVolumesAndPan)
{
    // Id 9 is the channel FMultiTrack gives its resources by default. The list must be set before
    // the volumes, which are addressed to a channel by that id.
    _tdstMTTChannelSource Channel = { "Music", 9 };
    const _tdstMTTChannelList List = { &Channel, 1 };
    SND_fn_vSetMTTChannelIDList(&List);
    // The last two arguments are the track and the channel: track 1 gets -2 dB and track 0 gets -1
    // dB. Both are set before the path exists, so the path has to pick them up when it is created.
    SND_fn_vChangeTrackVolumeSxd(-0x20000, 0, SND_E_FADE_LINEAR, 1, 9);
    SND_fn_vChangeTrackVolumeSxd(-0x10000, 0, SND_E_FADE_LINEAR, 0, 9);
    FPcmTrack Stereo;
    Stereo.Channels = 2;
    Stereo.VolumeDb16 = -0x60000;
    FMultiTrack Res({ FPcmTrack(), Stereo, FPcmTrack() });
    ASSERT_TRUE(Res.Load());
    _SND_tdstToolFormat Format = MIX;
    _SoundParam P = Flat();
    P.ucPan = 0;
    OneShotPath* Made = nullptr;
    ASSERT_EQ(Create_OneShotMULTITRACKPath(&Made, Res.Source(), &Format, Res.Ref(), &P), 0);
    Path = Made;
    OneShotMULTITRACKPath* M = (OneShotMULTITRACKPath*)Made;
    // The channel's levels for tracks 0 and 1; track 2 has none: 0 dB.
    const SndReal Levels[3] = { -0x10000, -0x20000, 0 };
    for (uint32_t T = 0; T < 3; T++)
    {
        // The levels are read as fade targets, apart from the static volume: track 1 shows -2 dB
        // here although its own record says -6 dB.
        SND_tdstFadeInfo_ Info = {};
        M->GetBranch(T)->GetFadeInfos(&Info);
        EXPECT_EQ(Info.rTarget, Levels[T]) << T;
    }
    // A stereo multitrack played with pan 0 is still centred.
    SndReal Left = 0, Right = 0;
    M->GetFinalVolPan()->GetVolPan(Left, Right);
    EXPECT_EQ(Left, Right);
    // The track's static volume is its branch's volume.
    M->GetBranch(1)->GetWantedVolPan(Left, Right);
    SndReal L6 = 0, R6 = 0;
    SND_fn_vVolPanToVolLR(-0x60000, 64, &L6, &R6);
    EXPECT_EQ(Left, SND_fn_rConvertdB2LinearFractionnal(L6));
    // Another channel's track volume does nothing.
    M->SetTrackVolume(-0x300000, 0, SND_E_FADE_LINEAR, 0, 8);
    SND_tdstFadeInfo_ Info = {};
    M->GetBranch(0)->GetFadeInfos(&Info);
    EXPECT_EQ(Info.rTarget, -0x10000);
    M->SetTrackVolume(-0x300000, 0, SND_E_FADE_LINEAR, 0, 9);
    M->GetBranch(0)->GetFadeInfos(&Info);
    EXPECT_EQ(Info.rTarget, -0x300000);
    // The list is a local of this test, so the engine must let go of it before the test returns.
    SND_fn_vSetMTTChannelIDList(nullptr);
}

TEST_F(SndMultiTrackPathTest, ThreeDTracksAreOutputsWithClampedVolumesAndUnitPitch)
{
    FPcmTrack A, B, C;
    A.Mode = 0;
    A.VolumeDb16 = -10 * 0x10000;
    FMultiTrack Res({ A, B, C });
    ASSERT_TRUE(Res.Load());
    ASSERT_TRUE(Res.Mem.IsMultitrack3DResource());
    _SND_tdstToolFormat Formats[3] = { MIX, MIX, MIX };
    // The 3D path takes one set of parameters per track. Track 0 asks for a pitch of about 1.2 and
    // for -90 dB on top of its static -10 dB; -100 dB would be below the floor.
    _SoundParam Params[3] = { Flat(0x13333, -90 * 0x10000), Flat(), Flat() };
    OneShotPath* Made = nullptr;
    ASSERT_EQ(Create_OneShotMULTITRACK3DPath(&Made, Res.Source(), Formats, Res.Ref(), Params), 0);
    Path = Made;
    OneShotMULTITRACK3DPath* M = (OneShotMULTITRACK3DPath*)Made;
    EXPECT_TRUE(Host.Errors.Has("29: Pitch factor cannot be different from 1.0 for MultiTrack 3D resources."));
    EXPECT_EQ(Made->GetNbOutputs(), 3u);
    for (uint32_t T = 0; T < 3; T++)
        EXPECT_NE(Made->GetLastTool(T), nullptr);
    // -10 dB static and -90 dB dynamic play at the floor, -96 dB.
    SndReal Left = 0, Right = 0, FloorL = 0, FloorR = 0;
    M->GetBranch(0)->GetWantedVolPan(Left, Right);
    SND_fn_vVolPanToVolLR(-96 * 0x10000, 64, &FloorL, &FloorR);
    EXPECT_EQ(Left, SND_fn_rConvertdB2LinearFractionnal(FloorL));
    // Track 0 asked for pitch 1.2 and track 1 for 1.0, so equal steps show that the request was
    // dropped and not just reported.
    EXPECT_EQ(M->GetBranch(0)->GetPitchShifter()->GetStep(), M->GetBranch(1)->GetPitchShifter()->GetStep());
    // A 3D path is never re-targeted.
    EXPECT_FALSE(M->SetResource(Res.Source(), Res.Ref()));
}

TEST_F(SndMultiTrackPathTest, PositionIsTheSmallestOfTheUnfinishedTracks)
{
    FPcmTrack A, B;
    A.Mode = 0;
    A.Frames = 3200;
    B.Frames = 32000;
    FMultiTrack Res({ A, B });
    ASSERT_TRUE(Res.Load());
    _SND_tdstToolFormat Formats[2] = { MIX, MIX };
    _SoundParam Params[2] = { Flat(), Flat() };
    OneShotPath* Made = nullptr;
    ASSERT_EQ(Create_OneShotMULTITRACK3DPath(&Made, Res.Source(), Formats, Res.Ref(), Params), 0);
    Path = Made;
    std::vector<int16_t> Out;
    uint32_t Got = 0;
    // 20 pulls of 512 make 10240 frames a track. Track 0 has 3200 and ends in the seventh pull;
    // track 1 has 32000 and is still playing. The outputs are pulled in turn because both are fed
    // from one shared stream.
    for (int I = 0; I < 20; I++)
    {
        Pull(Made->GetLastTool(0), Out, 512, &Got);
        Pull(Made->GetLastTool(1), Out, 512, &Got);
    }
    // Track 0 has ended; track 1 counts (its branch hides the output latency).
    EXPECT_NEAR(Made->GetPos(), 10240 / 32000.0f - 0.25f, 0.02f);
}

TEST_F(SndMultiTrackPathTest, ThreeDLoopRestartsTheStreamOnceAndEachTrackRebuildsItsBranch)
{
    FPcmTrack A, B;
    A.Mode = 0;
    A.Frames = B.Frames = 2000;
    A.Value = 1000;
    B.Value = 3000;
    A.Step = B.Step = 1;                                     // ramps, to see where each pass starts
    FMultiTrack Res({ A, B }, 9, true, 2);
    // Must come before Load: it changes the disk record and adds the file name to the extra data,
    // and Load passes both on.
    Res.Stream(Host, "Loop.mtt");
    FStreamToc Toc({ "Loop.mtt" });
    ASSERT_TRUE(Res.Load());
    _SND_tdstToolFormat Formats[2] = { MIX, MIX };
    _SoundParam Params[2] = { Flat(), Flat() };
    CMultitrack3DLoopingPath* Loop = nullptr;
    // Unlike the one-shot paths, this one is given no source; it works from the resource reference
    // alone.
    ASSERT_EQ(Create_Multitrack3DLoopingPath(&Loop, Formats, Res.Ref(), Params), 0);
    Path = Loop;
    ASSERT_NE(Loop->GetSubPath(), nullptr);
    // Both outputs play pass after pass of their 2000 frames, the disc
    // completing its reads between the pulls: one restart of the shared
    // stream serves both tracks.
    std::vector<int16_t> Out;
    std::vector<int16_t> Heard[2];
    uint32_t Got = 0;
    // 7000 frames lie past the third restart at 6000 and short of a fourth at 8000. The limit of
    // 200 rounds ends the test with a failure if the stream stalls.
    for (int I = 0; I < 200 && (Heard[0].size() < 7000 || Heard[1].size() < 7000); I++)
    {
        DVDTestPump(10);
        for (uint32_t T = 0; T < 2; T++)
        {
            Pull(Loop->GetLastTool(T), Out, 256, &Got);
            for (uint32_t F = 0; F < Got; F++)
                Heard[T].push_back(Out[2 * F]);
        }
    }
    for (uint32_t T = 0; T < 2; T++)
    {
        ASSERT_GE(Heard[T].size(), 7000u) << T;
        std::vector<size_t> Starts;
        // Within a pass the ramp only climbs, so a fall of more than 500 marks a new pass: it
        // drops back by nearly 2000 before the gain. Starts at exactly 2000, 4000 and 6000 mean
        // that no frame is lost or repeated at the joins, on either track.
        for (size_t F = 1; F < Heard[T].size(); F++)
            if (Heard[T][F] < Heard[T][F - 1] - 500)
                Starts.push_back(F);
        EXPECT_EQ(Starts, std::vector<size_t>({ 2000, 4000, 6000 })) << T;
    }
    EXPECT_FALSE(Loop->IsDone());

    // The voice manager plays a looping 3D multitrack on this path.
    Destroy_Path(&Path);
    _SoundParam P = Flat();
    HURALFXCHAININFO Fx;
    // Returns -1 on failure and otherwise the address of the voice as an integer, which is why it
    // is cast back to VOICE below.
    const intptr_t Voice = SND_fn_lPlayMultiTrackSxd(Res.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(Voice, -1);
    const _tdstToolVoice& T = ((VOICE*)Voice)->stToolVoice;
    EXPECT_EQ(T.ulKind, (uint32_t)TOOLVOICE_LOOPING);
    ASSERT_NE(T.pPath, nullptr);
    EXPECT_EQ(T.pPath->GetNbOutputs(), 2u);
    // The voice still plays from Res, so it is stopped before Res goes out of scope and unloads
    // the record.
    SND_fn_vStopMultiTrack((void*)Voice);
}
