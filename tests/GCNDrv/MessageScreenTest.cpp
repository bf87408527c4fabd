#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

#include "ScreenFixture.h"

namespace
{
    struct FLine
    {
        std::string Text;
        FLOAT       Baseline;
    };

    std::vector<FLine> LayOut(const char* Text, UBOOL bDoubleByte)
    {
        std::vector<FLine> Lines;
        trcLayOutMessage(Text, bDoubleByte, [](const char* Line, FLOAT Baseline, void* User) {
            ((std::vector<FLine>*)User)->push_back({ Line, Baseline });
        }, &Lines);
        return Lines;
    }

    // The glyphs drawn in a frame: one text-coloured quad per character (the fifth of five).
    size_t Glyphs(const GXTestFrame& Frame)
    {
        return Frame.Draws.size() / 5;
    }

    class MessageScreenTest : public ScreenTest
    {
    protected:
        // A frame drawn on its own follows a screen's opening, which loads the font.
        void SetUp() override
        {
            ScreenTest::SetUp();
            Rom2DInitROMFont();
        }

        // Runs the handler over a script of drive statuses.
        INT Check(const std::vector<int32_t>& Statuses)
        {
            DVDTestScriptDriveStatuses(Statuses);
            return DVDCheckLoading(nullptr);
        }
    };
}

TEST(MessageLayout, LinesBreakAtTheLastBlankWithinTheLine)
{
    // The blank after "have" lies 39 bytes into the line: the line breaks after "Remote".
    const std::vector<FLine> English = LayOut(trcMessageText(1, 14), 0);
    ASSERT_EQ(English.size(), 2u);
    EXPECT_EQ(English[0].Text, "Communications with the Wii Remote");
    EXPECT_EQ(English[1].Text, "have been interrupted.");
    EXPECT_FLOAT_EQ(English[0].Baseline, 0.182f);
    EXPECT_NEAR(English[1].Baseline - English[0].Baseline, 0.04752f, 1e-6f);

    // "\l" breaks and moves 5 % down.
    const std::vector<FLine> Cover = LayOut(trcMessageText(1, 11), 0);
    ASSERT_EQ(Cover.size(), 3u);
    EXPECT_EQ(Cover[0].Text, "The Disc Cover is open.");
    EXPECT_NEAR(Cover[1].Baseline - Cover[0].Baseline, 0.05f, 1e-6f);
    EXPECT_EQ(Cover[1].Text, "If you want to continue the game,");
    EXPECT_EQ(Cover[2].Text, "please close the Disc Cover. ");
}

TEST(MessageLayout, JapaneseBreaksOnlyAtTheMarker)
{
    const char* const Text = trcMessageText(0, 12);
    const std::vector<FLine> Lines = LayOut(Text, 1);
    ASSERT_EQ(Lines.size(), 2u);
    const std::string Whole = Text;
    EXPECT_EQ(Lines[0].Text, Whole.substr(0, Whole.find("\\l")));
    EXPECT_NEAR(Lines[1].Baseline - Lines[0].Baseline, 0.05f, 1e-6f);
    // A second byte 0x5C ("\") followed by "l" inside a character is no marker.
    const char Tricky[] = { (char)0x83, (char)0x5C, 'l', (char)0x83, (char)0x5C, 0 };
    EXPECT_EQ(LayOut(Tricky, 1).size(), 1u);
    EXPECT_EQ(LayOut(Tricky, 0).size(), 2u);
}

TEST(MessageLayout, OddTextsStayBounded)
{
    struct FCase { std::string Text; std::vector<std::string> Lines; };
    const std::string Long(300, 'x');
    const std::string Word(45, 'w');
    const FCase Cases[] = {
        { "a_b c", { "a b c" } },                               // "_" is a blank that does not break
        { Word + " next", { Word, "next" } },                   // no earlier blank: breaks at this one
        { Long, { std::string(159, 'x') } },                    // the 160-byte line buffer
        { "", { "" } },
    };
    for (const FCase& C : Cases)
    {
        std::vector<std::string> Got;
        for (const FLine& L : LayOut(C.Text.c_str(), 0))
            Got.push_back(L.Text);
        EXPECT_EQ(Got, C.Lines) << C.Text;
    }
    EXPECT_EQ(trcMessageText(6, 8), nullptr);
    EXPECT_EQ(trcMessageText(1, 15), nullptr);
    EXPECT_STREQ(trcMessageText(2, 9), "Bitte schiebe die Varnholt Disc ein. ");
}

// One frame of code 14: white text on the frame, the second line 4.752 % of
// the height lower, copied into the frame buffer with a black clear.
TEST_F(MessageScreenTest, AFrameOfTheMessage)
{
    trcErrorMessage(14);
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    const GXTestFrame& Frame = Frames[0];
    EXPECT_EQ(Frame.Dest, (void*)FrameBuffer);
    EXPECT_TRUE(Frame.bClear);
    EXPECT_EQ(Frame.State.CopyClearColor.a, 255);
    EXPECT_EQ(Frame.State.CopyClearColor.r, 0);
    EXPECT_EQ(Frame.State.CopyClearZ, 0xFFFFFFu);
    const size_t FirstLine = std::string("Communications with the Wii Remote").size();
    ASSERT_EQ(Glyphs(Frame), FirstLine + std::string("have been interrupted.").size());
    const GXTestDraw& First = Frame.Draws[4];
    const GXTestDraw& SecondLine = Frame.Draws[FirstLine * 5 + 4];
    EXPECT_EQ(First.Vertices[0].X, (INT)(0.05f * 640) * 16);
    EXPECT_EQ(SecondLine.Vertices[0].X, First.Vertices[0].X);
    EXPECT_EQ(SecondLine.Vertices[0].Y - First.Vertices[0].Y,
              ((INT)((0.182f + 0.04752f) * 480) - (INT)(0.182f * 480)) * 16);
    EXPECT_EQ(First.Vertices[0].Z, 2 * 16);
    EXPECT_EQ(First.Vertices[0].R, 255);
    EXPECT_EQ(First.State.Viewport[2], 640.0f);
    EXPECT_EQ(First.State.Viewport[3], 480.0f);
    EXPECT_EQ(First.State.ZFunc, (uint32_t)GX_ALWAYS);
    EXPECT_EQ(First.State.TevOp0, (uint32_t)GX_MODULATE);
    EXPECT_EQ(First.State.ProjectionType, (uint32_t)GX_ORTHOGRAPHIC);
    EXPECT_EQ(VITestPending().FrameBuffer, (void*)FrameBuffer);
}

// A read error stays while the drive is busy; the screen opens once, pauses
// the sound at the top priority, and books its time.
TEST_F(MessageScreenTest, BusyAfterAReadErrorKeepsMessage8)
{
    OSThread* const Self = OSGetCurrentThread();
    OSSetThreadPriority(Self, 16);
    const SQWORD Before = timeSpentInTRCMsgs;
    OSTestSetTracing(1);
    EXPECT_EQ(Check({ 11, 1, 2, 1, 0 }), 0);
    const std::vector<std::string> Trace = OSTestTakeTrace();
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 4u);
    EXPECT_EQ(Glyphs(Frames[3]), Glyphs(Frames[0]));
    EXPECT_EQ(Sound.Pauses, 1);
    EXPECT_EQ(Sound.Resumes, 1);
    EXPECT_EQ(g_bNewFrame, 1);
    EXPECT_EQ(Sound.PriorityWhenPaused, 0);
    EXPECT_EQ(OSGetThreadPriority(Self), 16);
    EXPECT_GT(timeSpentInTRCMsgs, Before);
    EXPECT_TRUE(InOrder(Trace, { "trcErrorBeforeMessage", "WPADControlMotor stop", "VISetBlack TRUE", "trcErrorMessage",
                                 "VISetBlack FALSE", "trcErrorAfterMessage" }));
    // The first frame shows the picture again; the screen ends unblacked.
    EXPECT_FALSE(VITestPending().bBlack);
}

TEST_F(MessageScreenTest, ACleanReadDrawsNothing)
{
    EXPECT_EQ(Check({ 0 }), 0);
    EXPECT_EQ(Check({ 1 }), 7);
    EXPECT_TRUE(GXTestTakeFrames().empty());
    EXPECT_EQ(Sound.Pauses, 0);
}

// Cover open, then closed and busy: the message goes (code 4), and only a
// clean drive (0) answers that the read is done.
TEST_F(MessageScreenTest, ClosingTheCoverClearsTheMessage)
{
    EXPECT_EQ(Check({ 5, 3 }), 4);
    EXPECT_EQ(GXTestTakeFrames().size(), 1u);
    EXPECT_EQ(Check({ 1 }), 4);
    EXPECT_EQ(Check({ 0 }), 0);
    EXPECT_TRUE(GXTestTakeFrames().empty());
    EXPECT_EQ(Sound.Resumes, 1);
}

// No disc shows 10; another game's disc shows 9, and the screen stays after
// the drive settles until the identity check finds this game's disc.
TEST_F(MessageScreenTest, AMissingOrWrongDiscWaitsForTheRightOne)
{
    EXPECT_EQ(Check({ 4, 4, 0 }), 0);
    EXPECT_EQ(DVDTestTakeDiskChecks(), 1);
    std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 2u);
    EXPECT_EQ(Glyphs(Frames[0]), std::string(trcMessageText(1, 10)).size());

    DVDTestScriptDiscIdentity({ 0, 0, 1 });
    DVDTestRefuseDiskCheck(1);
    EXPECT_EQ(Check({ 6, 1, 0 }), 0);
    EXPECT_EQ(DVDTestTakeDiskChecks(), 4);              // one refused, two wrong, one right
    Frames = GXTestTakeFrames();
    EXPECT_EQ(Frames.size(), 2u);
    EXPECT_EQ(Sound.Pauses, 2);
    EXPECT_EQ(Sound.Resumes, 2);
}

// A fatal error keeps message 12 up for good; neither power nor reset acts.
TEST_F(MessageScreenTest, AFatalErrorNeverEnds)
{
    trcPowerButtonCallback();
    OSTestStopAtPumpPoint(5);
    EXPECT_EQ(ExitOf([this] { Check({ -1 }); }), platform::EXIT_Stopped);
    EXPECT_GE(GXTestTakeFrames().size(), 4u);
    EXPECT_EQ(Sound.Stops, 1);
    EXPECT_EQ(Sound.Pauses, 1);
    OSTestSetResetButton(1);
    EXPECT_EQ(ExitOf([] { trcResetPoll(); }), 0);
    OSTestSetResetButton(0);
    EXPECT_EQ(ExitOf([] { trcResetPoll(); }), 0);
}

TEST_F(MessageScreenTest, NoFrameBufferStopsTheProgram)
{
    trcForgetRenderObject();
    try
    {
        Check({ 11 });
        ADD_FAILURE() << "the screen opened without a frame buffer";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Kind, platform::EXIT_Panic);
        EXPECT_STREQ(E.File, "RevoTRC");
        EXPECT_EQ(E.Code, 570);
        EXPECT_STREQ(E.Text, "Frame buffer address not set\n");
    }
    // The handler gave its lock back.
    trcSetRenderObject(&GXNtsc480IntDf, FrameBuffer);
    EXPECT_EQ(Check({ 0 }), 0);
}

TEST_F(MessageScreenTest, RenderObjectKeepsTwoBuffers)
{
    alignas(32) static char A[32], B[32], C[32];
    trcForgetRenderObject();
    trcSetRenderObject(nullptr, A);
    EXPECT_EQ(trcGetRenderMode(), nullptr);
    trcSetRenderObject(&GXEurgb60Hz480IntDf, B);
    trcSetRenderObject(nullptr, C);             // both slots taken: C is still drawn into
    EXPECT_EQ(trcGetRenderMode(), &GXEurgb60Hz480IntDf);
    trcErrorMessage(13);
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Frames[0].Dest, (void*)C);
}
