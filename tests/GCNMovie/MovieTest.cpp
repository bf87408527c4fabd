#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GCNMovie.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "GCNTexRegions.h"
#include "dvd/dvd_test.h"
#include "gx/gx_test.h"
#include "kpad/kpad_test.h"
#include "os/os_test.h"
#include "thp/thp_test.h"
#include "ax/ax_test.h"
#include "vi/vi_test.h"
#include "wpad/wpad_test.h"

namespace fs = std::filesystem;

namespace
{
    std::vector<std::string> GReports;

    // Solid frames, one colour each.
    std::vector<std::vector<uint8_t>> Solid(uint32_t W, uint32_t H, std::initializer_list<uint8_t> Shades)
    {
        std::vector<std::vector<uint8_t>> Frames;
        for (uint8_t Shade : Shades)
            Frames.emplace_back(W * H * 3, Shade);
        return Frames;
    }

    class MovieTest : public ::testing::Test
    {
    protected:
        fs::path         Root;
        GXRenderModeObj  Mode = GXNtsc480IntDf;
        alignas(32) char FrameBuffer[64] = {};

        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-movie-" + std::to_string(::getpid()));
            fs::create_directories(Root);
            Mode.efbHeight = 456;
            trcForgetRenderObject();
            trcSetRenderObject(&Mode, FrameBuffer);
            VITestSetRetracePeriod(0);
            KPADTestReset();
            for (int Channel = 0; Channel < 4; Channel++)
                WPADTestScriptProbes(Channel, {});
            THPTestTake();
            GXTestReset();
            GReports.clear();
            OSTestSetReportHook([](const char* Text) { GReports.push_back(Text); });
        }

        void TearDown() override
        {
            OSTestSetReportHook(nullptr);
            VITestSetRetracePeriod(16683);
            DVDTestSetRoot(nullptr);
            fs::remove_all(Root);
        }

        void Write(const char* Name, const std::vector<uint8_t>& Bytes)
        {
            std::ofstream(Root / Name, std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
            DVDTestSetRoot(Root.c_str());
            DVDInit();
        }

        static KPADStatus Released(uint32_t Buttons)
        {
            KPADStatus Sample{};
            Sample.release = Buttons;
            return Sample;
        }
    };
}

// A logo plays once, its frames decoded; buttons do not end it, HOME shows the icon.
TEST_F(MovieTest, ALogoPlaysOnceAndIgnoresButtons)
{
    Write("logo25.thp", THPTestMakeMovie(64, 48, Solid(64, 48, { 40, 120, 200 })));
    KPADTestQueue(0, Released(WPAD_BUTTON_A));
    KPADTestQueue(1, Released(WPAD_BUTTON_HOME));
    GCNPlayMovie("../logo25.thp");
    const THPTestLog Log = THPTestTake();
    EXPECT_EQ(Log.FramesDrawn, 3);
    EXPECT_EQ(Log.FrameIndices, (std::vector<int32_t>{ 0, 1, 2 }));
    ASSERT_EQ(Log.LastPixels.size(), 64u * 48 * 3);
    EXPECT_NEAR(Log.LastPixels[100], 200, 3);
    EXPECT_TRUE(trcBanIconVisible());
    EXPECT_TRUE(VITestPending().bBlack);                    // black until the next picture
}

// A trailer loops until a button other than HOME is released; dimming is
// off while it plays and on again after.
TEST_F(MovieTest, ATrailerLoopsUntilAButton)
{
    Write("trailer.thp", THPTestMakeMovie(32, 32, Solid(32, 32, { 10, 250 })));
    const WPADTestProbe Absent{ WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE };
    const WPADTestProbe Present{ WPAD_ERR_NONE, WPAD_DEV_FREESTYLE };
    for (int Channel = 1; Channel < 4; Channel++)
        WPADTestScriptProbes(Channel, { Absent });
    WPADTestScriptProbes(0, { Absent, Absent, Absent, Absent, Present });
    KPADTestQueue(0, Released(WPAD_BUTTON_HOME));
    KPADTestQueue(0, Released(0x0400));
    GCNPlayMovie("../trailer.thp");
    EXPECT_EQ(THPTestTake().FrameIndices, (std::vector<int32_t>{ 0, 1, 0, 1, 0 }));
    EXPECT_TRUE(VITestPending().bDimming);
}

// A 640 x 448 movie on a 640 x 456 frame is drawn at y = 4.
TEST_F(MovieTest, TheFrameIsCentred)
{
    Write("logo.thp", THPTestMakeMovie(640, 448, Solid(640, 448, { 90 })));
    GCNPlayMovie("../logo.thp");
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_FALSE(Frames.empty());
    const GXTestDraw& Quad = Frames[0].Draws[0];
    EXPECT_FLOAT_EQ(Quad.Vertices[0].Yf, 4.0f);
    EXPECT_FLOAT_EQ(Quad.Vertices[0].Xf, 0.0f);
    EXPECT_FLOAT_EQ(Quad.Vertices[2].Yf, 452.0f);
    EXPECT_EQ(Frames[0].Dest, (void*)FrameBuffer);
    // A movie larger than the frame starts at its top-left corner.
    Write("big.thp", THPTestMakeMovie(704, 480, Solid(704, 480, { 90 })));
    GCNPlayMovie("../big.thp");
    const std::vector<GXTestFrame> Big = GXTestTakeFrames();
    ASSERT_FALSE(Big.empty());
    EXPECT_FLOAT_EQ(Big[0].Draws[0].Vertices[0].Xf, 0.0f);
    EXPECT_FLOAT_EQ(Big[0].Draws[0].Vertices[0].Yf, 0.0f);
}

// A missing movie is skipped with its report and its name; so is one that
// cannot be played, and a frame that does not decode is skipped and named.
TEST_F(MovieTest, MissingMoviesAndBadFramesAreNamedAndSkipped)
{
    GCNPlayMovie("../none.thp");
    ASSERT_GE(GReports.size(), 2u);                         // a fresh disc may say first that it has none
    EXPECT_EQ(std::vector<std::string>(GReports.end() - 2, GReports.end()),
              (std::vector<std::string>{ "Movie file not found\n", "Movie ../none.thp skipped\n" }));

    std::vector<uint8_t> Movie = THPTestMakeMovie(16, 16, Solid(16, 16, { 1, 2, 3 }));
    const size_t Entry = 64 + 8;                            // the second frame's {offset, size}
    const uint32_t Second = (uint32_t)Movie[Entry] << 24 | Movie[Entry + 1] << 16 | Movie[Entry + 2] << 8 | Movie[Entry + 3];
    for (uint32_t i = Second; i < Second + 32; i++)
        Movie[i] = 0;                                       // the second frame no longer decodes
    Write("badframe.thp", Movie);
    GReports.clear();
    GCNPlayMovie("../badframe.thp");
    const THPTestLog Log = THPTestTake();
    EXPECT_EQ(Log.FrameIndices, (std::vector<int32_t>{ 0, 2 }));
    EXPECT_EQ(Log.BadFrames, 1);
    EXPECT_EQ(GReports, (std::vector<std::string>{ "Movie ../badframe.thp: frame 1 does not decode and is skipped\n" }));
}

// A frame with a bad marker does not stop the decoder: the frames after it
// show, and the bad one is named by its number.
TEST_F(MovieTest, AFrameWithABadMarkerIsSkippedAndTheRestShow)
{
    std::vector<std::vector<uint8_t>> Shades;
    for (int i = 0; i < 30; i++)
        Shades.emplace_back(16 * 16 * 3, (uint8_t)(i * 8));
    std::vector<uint8_t> Movie = THPTestMakeMovie(16, 16, Shades);
    const size_t Entry = 64 + 2 * 8;                        // the third frame's {offset, size}
    const uint32_t Third = (uint32_t)Movie[Entry] << 24 | Movie[Entry + 1] << 16 | Movie[Entry + 2] << 8 | Movie[Entry + 3];
    ASSERT_EQ(Movie[Third + 2], 0xFF);
    Movie[Third + 3] = 0xC2;                                // a progressive frame's marker in place of the first one
    Write("logo25.thp", Movie);
    GReports.clear();
    GCNPlayMovie("../logo25.thp");
    const THPTestLog Log = THPTestTake();
    std::vector<int32_t> Shown{ 0, 1 };
    for (int32_t i = 3; i < 30; i++)
        Shown.push_back(i);
    EXPECT_EQ(Log.FrameIndices, Shown);
    EXPECT_EQ(Log.BadFrames, 1);
    ASSERT_EQ(Log.LastPixels.size(), 16u * 16 * 3);
    EXPECT_NEAR(Log.LastPixels[0], 29 * 8, 3);
    EXPECT_EQ(GReports, (std::vector<std::string>{ "Movie ../logo25.thp: frame 2 does not decode and is skipped\n" }));
    // The next movie plays whole.
    Write("logo25.thp", THPTestMakeMovie(16, 16, Solid(16, 16, { 1, 2, 3 })));
    GCNPlayMovie("../logo25.thp");
    EXPECT_EQ(THPTestTake().FrameIndices, (std::vector<int32_t>{ 0, 1, 2 }));
}

TEST_F(MovieTest, NoVideoPlaysNothing)
{
    Write("logo25.thp", THPTestMakeMovie(16, 16, Solid(16, 16, { 5 })));
    GNoVideo = 1;
    GCNPlayMovie("../logo25.thp");
    GNoVideo = 0;
    EXPECT_EQ(THPTestTake().FramesDrawn, 0);
    EXPECT_TRUE(GXTestTakeFrames().empty());
}

// The player's texture regions for the movie, the game's again after it; the
// game's pixel format back.
TEST_F(MovieTest, TheGameStateComesBack)
{
    struct FRegions
    {
        static GXTexRegion* Default(const GXTexObj*, GXTexMapID) { return nullptr; }
        static GXTexRegion* Game(const GXTexObj*, GXTexMapID) { return nullptr; }
    };
    WiiDefaultTexRegionCallback = &FRegions::Default;
    GCNGameTexRegionCallback = &FRegions::Game;
    Write("logo25.thp", THPTestMakeMovie(16, 16, Solid(16, 16, { 5 })));
    GCNPlayMovie("../logo25.thp");
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_FALSE(Frames.empty());
    EXPECT_EQ(Frames[0].State.TexRegion, &FRegions::Default);
    EXPECT_EQ(GXTestGetState().TexRegion, &FRegions::Game);
    EXPECT_EQ(GXTestGetState().PixelFmt, (uint32_t)GX_PF_RGBA6_Z24);
    GCNPlayMovie("../none.thp");
    EXPECT_EQ(GXTestGetState().TexRegion, &FRegions::Game);
    WiiDefaultTexRegionCallback = GCNGameTexRegionCallback = nullptr;
}

// A movie cut short, or whose header, frame table or sound track the file
// cannot back, is refused at open: named on the log and skipped, at once.
TEST_F(MovieTest, DamagedMoviesAreRefusedAndNamed)
{
    THPTestTrack Tone;
    Tone.Channels = 1;
    Tone.Samples.assign(3200, 1000);
    const std::vector<uint8_t> Good = THPTestMakeMovie(16, 16, Solid(16, 16, { 1, 2 }), 90, Tone);
    auto Set32 = [](std::vector<uint8_t>& B, size_t At, uint32_t V) {
        B[At] = (uint8_t)(V >> 24); B[At + 1] = (uint8_t)(V >> 16); B[At + 2] = (uint8_t)(V >> 8); B[At + 3] = (uint8_t)V;
    };
    struct FCase { const char* What; size_t At; uint32_t Value; size_t CutTo; };
    const size_t Whole = Good.size();
    const FCase Cases[] = {
        { "magic", 0, 0x12345678, Whole }, { "version", 4, 1, Whole }, { "width 0", 8, 0, Whole },
        { "width", 8, 100000, Whole }, { "height", 12, 0xFFFFFFFF, Whole }, { "no frames", 16, 0, Whole },
        { "table past the end", 20, 0xFFFFFFF0, Whole }, { "largest frame", 24, 0x7FFFFFFF, Whole },
        { "three channels", 32, 3, Whole }, { "rate 0", 36, 0, Whole }, { "rate", 36, 1000000, Whole },
        { "samples past the end", 40, 0x10000, Whole }, { "samples 0", 40, 0, Whole },
        { "unaligned track", 44, (uint32_t)(Good.size() - 6400 + 2), Whole }, { "track past the end", 44, 0xFFFFFF00, Whole },
        { "unaligned frame", 64, 0x41, Whole }, { "frame past the end", 64, 0xFFFFFF00, Whole },
        { "frame size", 68, 0xFFFFFF, Whole },
        { "cut in the header", 0, 0x54485000, 40 }, { "cut in the table", 0, 0x54485000, 70 },
        { "cut in a frame", 0, 0x54485000, 200 }, { "cut in the track", 0, 0x54485000, Whole - 100 },
    };
    for (const FCase& C : Cases)
    {
        std::vector<uint8_t> Movie = Good;
        Set32(Movie, C.At, C.Value);
        Movie.resize(C.CutTo);
        Write("bad.thp", Movie);
        GReports.clear();
        GCNPlayMovie("../bad.thp");
        EXPECT_EQ(GReports, (std::vector<std::string>{ "Movie file not found\n", "Movie ../bad.thp skipped\n" }))
            << C.What;
        EXPECT_EQ(THPTestTake().FramesDrawn, 0) << C.What;
        EXPECT_EQ(AXTestVoicesInUse(), 0u) << C.What;
    }
    Write("good.thp", Good);
    GCNPlayMovie("../good.thp");
    EXPECT_EQ(THPTestTake().FramesDrawn, 2);
}

// The movie's sound plays on the two stream voices from its start, looping
// with a trailer, and they are let go when it ends.
TEST_F(MovieTest, TheSoundTrackPlaysOnTheStreamVoices)
{
    THPTestTrack Track;
    Track.Channels = 2;
    Track.Rate = 16000;
    for (int i = 0; i < 1600; i++)
    {
        Track.Samples.push_back(8000);                      // left
        Track.Samples.push_back(-4000);                     // right
    }
    Write("logo25.thp", THPTestMakeMovie(16, 16, Solid(16, 16, { 5 }), 90, Track));
    THPPlayerSetReadHook(&trcDVDRead);
    THPPlayerInit(0);
    ASSERT_TRUE(THPPlayerOpen("../logo25.thp", 0));
    THPAudioInfo Audio{};
    ASSERT_TRUE(THPPlayerGetAudioInfo(&Audio));
    EXPECT_EQ(Audio.sndChannels, 2u);
    EXPECT_EQ(Audio.sndFrequency, 16000u);
    EXPECT_EQ(Audio.sndNumSamples, 1600u);
    std::vector<uint8_t> Buffer(THPPlayerCalcNeedMemory() + 32);
    THPPlayerSetBuffer((uint8_t*)(((uintptr_t)Buffer.data() + 31) & ~(uintptr_t)31));
    ASSERT_TRUE(THPPlayerPrepare(0, 1, 0));
    void* Voices[2] = {};
    THPPlayerGetStreamAXPB(&Voices[0], &Voices[1]);
    ASSERT_NE(Voices[0], nullptr);
    ASSERT_NE(Voices[1], nullptr);
    THPPlayerPlay();
    // 1600 samples at half the DSP's rate last 3200 output samples: looping, past them.
    AXTestRunFrames(40);
    int16_t Out[96 * 2];
    AXTestGetOutput(Out, 1);
    EXPECT_NEAR(Out[0], 8000, 2);
    EXPECT_NEAR(Out[1], -4000, 2);
    THPPlayerStop();
    THPPlayerQuit();
    EXPECT_EQ(AXTestVoicesInUse(), 0u);
}

