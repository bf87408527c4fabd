/*
 * Runs the console's blocking screens and its HOME menu against scripted hardware and checks what
 * they drew, how long they took and how they ended. A test first scripts its inputs (remote
 * probes, pad samples, menu choices, the clock, video settings or disc files), then calls the
 * screen and reads the recorded draws, frames, calls and sound pauses. Reading with a "Take"
 * function also empties that record, so a forgotten take leaks old entries into the next check.
 * The fixture clears scripts and counts before a test and undoes clock, video and probe settings
 * after it.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "GCNDrv.h"
#include "ScreenFixture.h"
#include "TplBuilder.h"
#include "trcConsole.h"
#include "hbm/hbm_test.h"
#include "kpad/kpad_test.h"
#include "sc/sc_test.h"
#include "wpad/wpad_test.h"

namespace
{
    const WPADTestProbe Absent{ WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE };
    const WPADTestProbe Present{ WPAD_ERR_NONE, WPAD_DEV_FREESTYLE };

    std::vector<WPADTestProbe> Repeat(const WPADTestProbe& Probe, int Count)
    {
        return std::vector<WPADTestProbe>(Count, Probe);
    }

    // More must be a different vector from To: inserting a vector's own range into itself is
    // undefined, because the insert may move the elements being read.
    void Append(std::vector<WPADTestProbe>& To, const std::vector<WPADTestProbe>& More)
    {
        To.insert(To.end(), More.begin(), More.end());
    }

    class ConsoleScreens : public ScreenTest
    {
    protected:
        FLOAT Field = 0;

        void SetUp() override
        {
            ScreenTest::SetUp();
            Rom2DInitROMFont();
            // At 1200 a missing remote gets probed. The first test lowers this to 1199 and expects
            // no probe at all, so a smaller value here would make the lost-remote tests pass over
            // the code they check.
            VITestSetDimmingCount(1200);
            for (int Channel = 0; Channel < 4; Channel++)
            {
                WPADTestScriptProbes(Channel, {});
                // The result is dropped on purpose: taking the count sets it back to zero, so
                // probes from an earlier test are not added to this one's.
                WPADTestTakeProbeCount(Channel);
            }
            KPADTestReset();
            HBMTestScript({});
            HBMTestTake();
        }

        // Runs even when an ASSERT has left the test body early, so the clock, TV format and video
        // modes cannot carry over into the next test. The base class goes last, mirroring SetUp.
        void TearDown() override
        {
            OSTestSetVirtualClock(0, 0);
            VITestSetTvFormat(VI_NTSC, 0);
            SCTestSetVideoModes(0, 0);
            for (int Channel = 0; Channel < 4; Channel++)
                WPADTestScriptProbes(Channel, {});
            ScreenTest::TearDown();
        }

        // The braces zero the whole sample, so the button is neither held nor newly pressed, just
        // let go.
        static KPADStatus Released(uint32_t Buttons)
        {
            KPADStatus Sample{};
            Sample.release = Buttons;
            return Sample;
        }
    };
}

// A remote answering again by the 60th retrace shows nothing; a remote used
// recently is not even probed.
TEST_F(ConsoleScreens, ARemoteBackWithin60RetracesShowsNothing)
{
    std::vector<WPADTestProbe> Probes = Repeat(Absent, 30);
    Append(Probes, { Present });
    WPADTestScriptProbes(1, Probes);
    trcCheckPadsConnection(1);
    // The remote answers at the 31st probe, yet 60 are counted: the wait runs its full length and
    // decides at the end, not at the first good answer.
    EXPECT_EQ(WPADTestTakeProbeCount(1), 60);
    EXPECT_TRUE(GXTestTakeFrames().empty());
    EXPECT_EQ(Sound.Pauses, 0);

    VITestSetDimmingCount(1199);
    WPADTestScriptProbes(1, { Absent });
    trcCheckPadsConnection(1);
    EXPECT_EQ(WPADTestTakeProbeCount(1), 0);
}

// Flickering: message 14 stays until 122 good probes in a row.
TEST_F(ConsoleScreens, AFlickeringRemoteNeeds122GoodProbes)
{
    std::vector<WPADTestProbe> Probes = Repeat(Absent, 60);
    Append(Probes, Repeat(Present, 50));
    // No error but no device either. This counts as a bad probe and throws away the 50 good ones
    // before it, so the run of 122 has to start again from zero.
    Append(Probes, { WPADTestProbe{ WPAD_ERR_NONE, WPAD_DEV_NONE } });
    Append(Probes, Repeat(Present, 122));
    WPADTestScriptProbes(0, Probes);
    const SQWORD Before = timeSpentInTRCMsgs;
    trcCheckPadsConnection(0);
    // The message is up from the 61st probe on, with at least one frame for each: 50 + 1 + 122 =
    // 173.
    EXPECT_EQ(GXTestFrameCount() >= 173u, true);
    EXPECT_EQ(WPADTestTakeProbeCount(0), 60 + 50 + 1 + 122);
    EXPECT_EQ(Sound.Pauses, 1);
    EXPECT_EQ(Sound.Resumes, 1);
    EXPECT_EQ(Sound.PriorityWhenPaused, 0);
    EXPECT_GT(timeSpentInTRCMsgs, Before);
}

// The split-screen box: a translucent grey quad, then message 14 at 22 or 12 pixels.
TEST_F(ConsoleScreens, TheLostRemoteBoxSizesItsText)
{
    struct FCase { FLOAT X, Y, W; INT Size; FLOAT Top; };
    // Full width takes 22 pixels, half width 12. Y 240 and 241 sit on both sides of the limit for
    // the extra 0.05: Y 240 gives a baseline of 0.6 * 480 = 288 and a box top of 263, while Y 241
    // gives 265 and 240.
    for (const FCase& C : { FCase{ 0, 0, 640, 22, 0.1f }, FCase{ 320, 240, 320, 12, 0.6f }, FCase{ 0, 241, 640, 22, 0.55f } })
    {
        trcDrawPadLost(0, C.X, C.Y, C.W, 240);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        // An ASSERT, because draws 0 and 5 are indexed below and a shorter list would be read past
        // its end.
        ASSERT_GT(Draws.size(), 6u);
        const GXTestVertex& Box = Draws[0].Vertices[0];
        EXPECT_EQ(Box.A, 168);
        EXPECT_EQ(Box.R, 70);
        EXPECT_FLOAT_EQ(Box.Xf, C.X);
        EXPECT_FLOAT_EQ(Draws[0].Vertices[2].Xf, C.X + C.W);
        const FLOAT Baseline = (0.05f + C.Y / 480.0f + (C.Y <= 240.0f ? 0.05f : 0.0f)) * 480.0f;
        EXPECT_FLOAT_EQ(Box.Yf, Baseline - 25.0f);
        EXPECT_FLOAT_EQ(Draws[0].Vertices[2].Yf - Box.Yf, 82.0f);
        const GXTestVertex& Glyph = Draws[5].Vertices[0];
        // Glyph positions are whole numbers in sixteenths of a pixel, so a 22 pixel glyph is 352
        // wide. The left edge is cut to a whole pixel before scaling: 0.04 * 640 = 25.6 becomes
        // 25, then 400.
        EXPECT_EQ(Draws[5].Vertices[2].X - Glyph.X, C.Size * 16);
        EXPECT_EQ(Glyph.X, (INT)((0.04f + C.X / 640.0f) * 640) * 16);
    }
    // The font size is shared state. After drawing at 22 or 12 the box has to leave it at 24, or
    // the next text would come out in the wrong size.
    SWORD Size = 0;
    Rom2DGetROMFontSize(&Size, nullptr);
    EXPECT_EQ(Size, 24);
}

// The HOME menu opens around a paused game and plays the player's choice.
TEST_F(ConsoleScreens, TheHomeMenuPlaysTheChoice)
{
    trcHomeButtonMenu();
    EXPECT_TRUE(HBMTestTake().Calls.empty());               // not asked for

    // The choice comes after three further frames, which makes four HBMCalc calls in the log below
    // and four null pads for the absent remote.
    HBMTestScript({ { 3, HBM_SELECT_HOMEBUTTON, 1 } });
    WPADTestScriptProbes(2, { Absent });
    // Cleared first, so the 1 checked below can only come from this run of the menu.
    g_bHBMReconnect = 0;
    trcSetHBM();
    trcHomeButtonMenu();
    const HBMTestLog Log = HBMTestTake();
    EXPECT_TRUE(InOrder(Log.Calls, { "HBMCreateNandSound", "HBMInit", "HBMCalc", "HBMUpdateSound", "HBMDraw", "HBMCalc",
                                     "HBMCalc", "HBMCalc", "HBMDeleteSound" }));
    EXPECT_EQ(Log.SoundPath, "/tmp/HBSe.brs");
    EXPECT_EQ(Log.NullPads, 4);                             // remote 2, four frames
    EXPECT_EQ(Log.bAdjust, 0);
    EXPECT_EQ(Sound.Pauses, 1);
    EXPECT_EQ(Sound.Resumes, 1);
    EXPECT_EQ(g_bHBMReconnect, 1);
    EXPECT_EQ(trcGetRenderMode()->fbWidth, 608);

    // Reset restarts only with this game's disc; the menu choice leaves.
    struct FCase { int32_t Choice; std::vector<int32_t> Identity; int Exit; };
    // The same button gives two results: with no scripted identity the game restarts, with an
    // identity result of 0 the console reboots. The other button returns to the menu without
    // regard to a restart.
    for (const FCase& C : { FCase{ HBM_SELECT_BTN2, {}, platform::EXIT_Restart },
                            FCase{ HBM_SELECT_BTN2, { 0 }, platform::EXIT_Reboot },
                            FCase{ HBM_SELECT_BTN1, {}, platform::EXIT_ReturnToMenu } })
    {
        DVDTestScriptDriveStatuses({ 0 });
        DVDTestScriptDiscIdentity(C.Identity);
        HBMTestScript({ { 0, C.Choice, 0 } });
        // One request opens the menu once, so every round has to ask again.
        trcSetHBM();
        EXPECT_EQ(ExitOf([] { trcHomeButtonMenu(); }), C.Exit);
    }
}

// Without a script the menu closes on a released HOME.
TEST_F(ConsoleScreens, TheHomeMenuClosesOnHome)
{
    KPADTestQueue(0, Released(WPAD_BUTTON_HOME));
    trcSetHBM();
    trcHomeButtonMenu();
    EXPECT_EQ(HBMTestTake().Pads, 4);
}

// A read asks for the menu when any of its samples released HOME, not only
// the newest; a held HOME does not ask, and the menu opens once per request.
TEST_F(ConsoleScreens, EachReleasedHomeSampleAsksForTheMenuOnce)
{
    KPADStatus Held{};
    Held.hold = Held.trig = KPAD_BUTTON_HOME;
    auto ReadAndOpen = [](const std::vector<KPADStatus>& Samples) {
        for (const KPADStatus& S : Samples)
            KPADTestQueue(0, S);
        FRevolutionPADStatus Pad = {};
        FRevolutionKPADStatus KPad = {};
        ReadRevoPADStatus(0, 0, &Pad, &KPad);
        // Closes the menu on its first frame if it opens. Whether it opened is then read from the
        // call log, which is emptied for the next use of the lambda.
        HBMTestScript({ { 0, HBM_SELECT_HOMEBUTTON, 0 } });
        trcHomeButtonMenu();
        return !HBMTestTake().Calls.empty();
    };
    // Neither the first nor the last sample is a release, so looking at one end of the batch would
    // miss it. The two releases still make a single request, as the next line shows.
    EXPECT_TRUE(ReadAndOpen({ Held, Released(KPAD_BUTTON_HOME), Released(KPAD_BUTTON_HOME), Held }));
    EXPECT_FALSE(ReadAndOpen({}));                          // asked for once
    EXPECT_FALSE(ReadAndOpen({ Held, Held }));
}

// Progressive output needs both bProg and bDTV: NTSC gives mode 2 with both and 0 with bProg
// alone. MPAL with bEuRgb set gives 20, and the progressive EURGB60 case is again 2 higher.
TEST_F(ConsoleScreens, TheMenuLayoutFollowsTheVideoStandard)
{
    struct FCase { uint32_t Format; uint8_t bProg, bDTV, bEuRgb; uint32_t TvMode; uint16_t Height; };
    for (const FCase& C : { FCase{ VI_NTSC, 1, 1, 0, 2, 456 }, FCase{ VI_NTSC, 1, 0, 0, 0, 456 },
                            FCase{ VI_PAL, 0, 0, 0, 4, 546 }, FCase{ VI_EURGB60, 1, 1, 1, 22, 456 },
                            FCase{ VI_MPAL, 0, 0, 1, 20, 456 } })
    {
        VITestSetTvFormat(C.Format, C.bDTV);
        SCTestSetVideoModes(C.bProg, C.bEuRgb);
        SetEFBHomeButtonMenu();
        const GXRenderModeObj* const Mode = trcGetRenderMode();
        EXPECT_EQ(Mode->viTVmode, C.TvMode);
        EXPECT_EQ(Mode->xfbHeight, C.Height);
        EXPECT_EQ(Mode->efbHeight, 456);
        EXPECT_EQ(Mode->viXOrigin, 25);
        const GXTestState State = GXTestGetState();
        // The whole 608 x 456 frame from its top left corner, whatever the standard.
        EXPECT_EQ(State.CopySrc[0], 0);
        EXPECT_EQ(State.CopySrc[1], 0);
        EXPECT_EQ(State.CopySrc[2], 608);
        EXPECT_EQ(State.CopySrc[3], 456);
        // The source stays 456 lines high, so for PAL the copy stretches it to 546.
        EXPECT_EQ(State.CopyDst[1], C.Height);
        // The projection maps 608 pixels onto the clip range from -1 to 1, which is 2 wide.
        EXPECT_FLOAT_EQ(State.Projection[0][0], 2.0f / 608.0f);
    }
    VITestSetTvFormat(VI_DEBUG, 0);
    try
    {
        SetEFBHomeButtonMenu();
        // Reached only if the call returns; the expected way out is the exception caught below.
        ADD_FAILURE() << "an unknown standard was taken";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Code, 1699);
        EXPECT_STREQ(E.Text, "Home menu: invalid TV format\n");
    }
}

// The icon fades in over 16 ms, shows for a second, fades out over 16 ms.
TEST_F(ConsoleScreens, TheBanIconLivesAboutOneSecond)
{
    OSTestSetVirtualClock(1, 0);
    const int64_t Ms = OSMillisecondsToTicks(1);
    trcSetBanHBMIcon();
    struct FStep { int64_t AdvanceMs; INT Alpha; bool bVisible; };
    // Each draw also moves the icon's state on, and a phase is timed from the draw that began it.
    // Halfway through a 16 ms fade the alpha is 128 going in and 255 - 128 = 127 going out. The
    // hold lasts 500 + 501 = 1001 ms, just over a second, and the draw that ends it still shows
    // 255.
    const FStep Steps[] = {
        { 0, 0, true }, { 8, 128, true }, { 8, 255, true },        // fade-in ends
        { 500, 255, true }, { 501, 255, true },                    // the fade-out starts
        { 8, 127, true }, { 8, 0, false },
    };
    for (const FStep& S : Steps)
    {
        OSTestAdvanceClock(S.AdvanceMs * Ms);
        trcDrawBanHBMIcon(20, 20, false);
        EXPECT_EQ(trcBanIconAlpha(), S.Alpha) << "after " << S.AdvanceMs;
        EXPECT_EQ(trcBanIconVisible(), S.bVisible);
    }
    // Discards the draws of the steps above, so the next take sees just what a finished icon
    // draws.
    GXTestTakeDraws();
    trcDrawBanHBMIcon(20, 20, false);
    EXPECT_TRUE(GXTestTakeDraws().empty());
    trcSetBanHBMIcon();
    // No time has passed since the restart, so the alpha is 0, but the quad is still issued and
    // its height can be measured.
    trcDrawBanHBMIcon(20, 20, true);
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_FLOAT_EQ(Draws[0].Vertices[2].Yf - Draws[0].Vertices[0].Yf, 75.0f);
}

// Strap: 500 ms in, 15 s hold, 500 ms out; legal: 2 s. A released button
// during the hold starts the fade-out; HOME only shows the icon.
TEST_F(ConsoleScreens, StrapAndLegalScreensKeepTheirTimes)
{
    OSTestSetVirtualClock(1, 0);
    struct FCase { uint32_t Button; int64_t Ms; };
    // 500 + 15000 + 500 + 2000 = 18000 ms. Releasing A removes the hold and leaves 500 + 500 +
    // 2000 = 3000.
    for (const FCase& C : { FCase{ 0, 18000 }, FCase{ WPAD_BUTTON_HOME, 18000 }, FCase{ WPAD_BUTTON_A, 3000 } })
    {
        KPADTestReset();
        if (C.Button)
            KPADTestQueue(0, Released(C.Button));
        const OSTime Start = OSGetTime();
        const uint64_t Frames = GXTestFrameCount();
        trcDrawStrapWarning();
        const int64_t Elapsed = OSTicksToMilliseconds(OSGetTime() - Start);
        EXPECT_GE(Elapsed, C.Ms);
        // Each of the four parts, fade-in, hold, fade-out and legal, ends on a retrace and may run
        // over by about 17 ms.
        EXPECT_LE(Elapsed, C.Ms + 4 * 17) << "button " << C.Button;
        EXPECT_NEAR((double)(GXTestFrameCount() - Frames), C.Ms / 16.683, 4.0);
    }
    // "novideo" shows nothing.
    GNoVideo = 1;
    const uint64_t Frames = GXTestFrameCount();
    trcDrawStrapWarning();
    EXPECT_EQ(GXTestFrameCount(), Frames);
}

// A missing strap or legal image is skipped: its screen stays black for its
// whole time. The legal image is letter-boxed on a 4:3 screen.
TEST_F(ConsoleScreens, AMissingStrapOrLegalImageIsSkipped)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-strap-" + std::to_string(::getpid()));
    const std::vector<BYTE> Image = OneTexture(64, 64);
    // The strap image is chosen by language, so the name is built from the current one instead of
    // being fixed.
    const std::string StrapFile = std::string("strap_43.") + UObject::GetLanguage() + ".tpl";
    OSTestSetVirtualClock(1, 0);
    for (const bool bLegal : { true, false })
    {
        // Removes the image of the previous round, so exactly one of the two files exists each
        // time.
        fs::remove_all(Root);
        fs::create_directories(Root / "straps");
        const fs::path Present = bLegal ? Root / "legal.tpl" : Root / "straps" / StrapFile;
        // The stream is a temporary that closes at the end of this statement, so the data is on
        // disk before the screen opens the file.
        std::ofstream(Present, std::ios::binary).write((const char*)Image.data(), (std::streamsize)Image.size());
        DVDTestSetRoot(Root.c_str());
        DVDInit();
        const uint64_t Before = GXTestFrameCount();
        trcDrawStrapWarning();
        EXPECT_NEAR((double)(GXTestFrameCount() - Before), 18000 / 16.683, 4.0);
        // The last frames are the legal screen's.
        const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
        ASSERT_EQ(Frames.size(), (size_t)GX_TEST_KEPT_FRAMES);
        for (const GXTestFrame& Frame : Frames)
        {
            // With just the strap image present, the legal screen at the end draws nothing, so its
            // frames are empty but still shown.
            ASSERT_EQ(Frame.Draws.size(), bLegal ? 1u : 0u);
            if (bLegal)
            {
                // From 60 to 420 is 360 of 480 lines, which leaves equal black bars of 60 above
                // and below.
                EXPECT_FLOAT_EQ(Frame.Draws[0].Vertices[0].Yf, 60.0f);
                EXPECT_FLOAT_EQ(Frame.Draws[0].Vertices[2].Yf, 420.0f);
            }
        }
    }
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}

// The menu's files come from "HomeButton2" in the console language; a
// missing one leaves its buffer null.
TEST_F(ConsoleScreens, TheMenuLoadsItsFiles)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-hbm-" + std::to_string(::getpid()));
    fs::create_directories(Root / "HomeButton2");
    for (const char* Name : { "homeBtn_GER.arc", "home.csv", "config.txt" })
        std::ofstream(Root / "HomeButton2" / Name) << "data of " << Name;
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    OSArenaPushForTest();                   // the menu takes MEM2 for good
    SCTestSetLanguage(2);
    trcInitializeHomeButtonMenu();
    const HBMDataInfo& Info = trcHomeButtonMenuInfo();
    ASSERT_NE(Info.layoutBuf, nullptr);
    // Comparing as a string relies on a zero byte following the file's data in the buffer.
    EXPECT_STREQ((const char*)Info.layoutBuf, "data of homeBtn_GER.arc");
    EXPECT_EQ(Info.spkSeBuf, nullptr);
    EXPECT_NE(Info.msgBuf, nullptr);
    EXPECT_EQ(Info.region, 2);
    EXPECT_EQ(Info.memSize, 0x80000u);
    EXPECT_FLOAT_EQ(Info.adjust.x, 832.0f / 608.0f);
    EXPECT_EQ(HBMTestTake().Created.region, 2);
    // Language 9 falls back to region 0, whose layout file was not written. The second start must
    // therefore replace the old layout pointer with null, not keep the German one.
    SCTestSetLanguage(9);
    trcInitializeHomeButtonMenu();
    EXPECT_EQ(trcHomeButtonMenuInfo().region, 0);
    EXPECT_EQ(trcHomeButtonMenuInfo().layoutBuf, nullptr);
    // The fixture's TearDown resets the video modes but not the language, so that is undone here.
    SCTestReset();
    OSArenaPopForTest();
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
