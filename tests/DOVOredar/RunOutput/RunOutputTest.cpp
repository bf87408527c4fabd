#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunOutput.h"

namespace fs = std::filesystem;

namespace
{
    RunOutput::FPicture Flat(uint32_t W, uint32_t H, uint8_t R, uint8_t G, uint8_t B)
    {
        RunOutput::FPicture P;
        P.Width = W;
        P.Height = H;
        for (size_t i = 0; i < (size_t)W * H; i++)
            P.Rgb.insert(P.Rgb.end(), { R, G, B });
        return P;
    }

    void Put(RunOutput::FPicture& P, uint32_t X, uint32_t Y, uint8_t R, uint8_t G, uint8_t B)
    {
        uint8_t* const At = &P.Rgb[((size_t)Y * P.Width + X) * 3];
        At[0] = R;
        At[1] = G;
        At[2] = B;
    }

    RunOutput::FPlace Box(int X0, int Y0, int X1, int Y1)
    {
        RunOutput::FPlace Place;
        Place.Name = "box";
        Place.Box[0] = X0;
        Place.Box[1] = Y0;
        Place.Box[2] = X1;
        Place.Box[3] = Y1;
        return Place;
    }

    std::vector<RunOutput::FColour> Colours(std::initializer_list<const char*> Texts)
    {
        std::vector<RunOutput::FColour> Out;
        for (const char* Text : Texts)
            EXPECT_TRUE(RunOutput::ReadColour(Text, Out.emplace_back())) << Text;
        return Out;
    }

    RunOutput::FBlendMode Mode(const char* Text)
    {
        RunOutput::FBlendMode M;
        EXPECT_TRUE(RunOutput::ReadBlendMode(Text, M)) << Text;
        return M;
    }
}

// A place holds the content's colour where every pixel lies within the
// tolerance of it, or of the line between a texture's two texels; over a
// ground, of that colour blended over each ground pixel. One pixel off is
// enough to fail, and it is the one named.
TEST(RunOutputPictures, PlacesHoldTheirContentsColoursPixelByPixel)
{
    RunOutput::FPicture Red = Flat(8, 6, 223, 40, 40);
    EXPECT_TRUE(RunOutput::CheckColours(Red, nullptr, Box(0, 0, 8, 6), {}, 4, Colours({ "220,40,40" })).Faults.empty());
    Put(Red, 5, 4, 223, 40, 60);
    const RunOutput::FColoursCheck Off = RunOutput::CheckColours(Red, nullptr, Box(0, 0, 8, 6), {}, 4, Colours({ "220,40,40" }));
    ASSERT_EQ(Off.Faults.size(), 1u);
    EXPECT_NE(Off.Faults[0].find("(5, 4) is (223, 40, 60), 20 steps"), std::string::npos) << Off.Faults[0];
    EXPECT_TRUE(RunOutput::CheckColours(Red, nullptr, Box(0, 0, 5, 6), {}, 4, Colours({ "220,40,40" })).Faults.empty());

    // A texture of two texels, filtered: any mix of the two, nothing else.
    const RunOutput::FPicture Mixed = Flat(4, 4, 120, 100, 100);
    const std::vector<RunOutput::FColour> Checker = Colours({ "200,120,40", "40,80,160" });
    EXPECT_TRUE(RunOutput::CheckColours(Mixed, nullptr, Box(0, 0, 4, 4), {}, 4, Checker).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckColours(Flat(4, 4, 120, 120, 120), nullptr, Box(0, 0, 4, 4), {}, 8, Checker).Faults.empty());

    // Lit by one white light, the two texels dimmed alike; the other
    // texture's, or the texels each at a light of its own, fail at any light.
    RunOutput::FPicture Dim = Flat(4, 2, 73, 44, 15);
    for (uint32_t X = 0; X < 4; X++)
        Put(Dim, X, 1, 15, 29, 58);
    EXPECT_TRUE(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker, true).Faults.empty());
    EXPECT_NEAR(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker, true).Light, 0.365, 0.01);
    EXPECT_FALSE(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 8, Colours({ "128,128,128", "255,255,255" }), true)
                     .Faults.empty());
    // Under the light the content gives: that one, not the one found, so a
    // light a fifth too strong fails where a light found would fit.
    EXPECT_TRUE(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker, true, 0.365).Faults.empty());
    const RunOutput::FColoursCheck Brighter = RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker, true, 0.44);
    EXPECT_FALSE(Brighter.Faults.empty());
    EXPECT_DOUBLE_EQ(Brighter.Light, 0.44);
    Put(Dim, 0, 1, 30, 58, 116);
    EXPECT_FALSE(RunOutput::CheckColours(Dim, nullptr, Box(0, 0, 4, 2), {}, 4, Checker, true).Faults.empty());

    // Over a ground: added, twice-modulated, mixed by alpha; a swapped or wrong blend fails.
    const RunOutput::FPicture Ground = Flat(4, 4, 73, 85, 138);
    const struct
    {
        uint8_t R, G, B;
        const char* Mode;
        bool bHolds;
    } Cases[] = {
        { 201, 213, 255, "add", true },             // grey 128 added, blue saturated
        { 201, 213, 255, "modulate2x", false },
        { 146, 170, 255, "modulate2x", true },      // white: twice the ground
        { 164, 170, 196, "alpha=0.5", true },       // white half over the ground
        { 73, 85, 138, "alpha=0.5", false },
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RunOutput::CheckColours(Flat(4, 4, C.R, C.G, C.B), &Ground, Box(0, 0, 4, 4), Mode(C.Mode), 3,
                                          Colours({ "128,128,128", "255,255,255" }))
                      .Faults.empty(),
                  C.bHolds)
            << C.Mode << " " << (int)C.R;
}

// A place outside the frame, an empty one, an actor the log gives no
// rectangle, a colour or a blend that cannot be read: each is a fault or
// a refusal by its name, never a pass.
TEST(RunOutputPictures, BadPlacesAndColoursFailByName)
{
    const RunOutput::FPicture P = Flat(16, 8, 0, 0, 0);
    const std::vector<RunOutput::FColour> Black = Colours({ "0,0,0" });
    for (const RunOutput::FPlace& Place : { Box(10, 0, 17, 8), Box(0, 0, 16, 9), Box(-1, 0, 4, 4), Box(4, 4, 4, 6) })
    {
        const RunOutput::FColoursCheck Check = RunOutput::CheckColours(P, nullptr, Place, {}, 0, Black);
        ASSERT_EQ(Check.Faults.size(), 1u);
        EXPECT_NE(Check.Faults[0].find("outside the 16 x 8 frame or is empty"), std::string::npos) << Check.Faults[0];
    }
    const RunOutput::FPicture Smaller = Flat(8, 8, 0, 0, 0);
    EXPECT_FALSE(RunOutput::CheckColours(P, &Smaller, Box(0, 0, 4, 4), Mode("add"), 0, Black).Faults.empty());

    const fs::path Log = fs::temp_directory_path() / ("run-output-places-" + std::to_string(getpid()) + ".log");
    std::ofstream(Log) << "Shown Decoration8 Sprite0: (10, 20)-(30, 28)\nSeen Pawn Pawn1: (0, 0)-(4, 4)\n";
    RunOutput::FPlace Place;
    std::string Fault;
    ASSERT_TRUE(RunOutput::ReadPlace("Decoration8@" + Log.string(), Place, Fault)) << Fault;
    EXPECT_EQ(std::vector<int>(Place.Box, Place.Box + 4), (std::vector<int>{ 15, 22, 25, 26 }));   // its middle half
    ASSERT_TRUE(RunOutput::ReadPlace("Pawn1@" + Log.string(), Place, Fault)) << Fault;
    EXPECT_FALSE(RunOutput::ReadPlace("Decoration9@" + Log.string(), Place, Fault));
    EXPECT_NE(Fault.find("gives Decoration9 no rectangle"), std::string::npos) << Fault;
    EXPECT_FALSE(RunOutput::ReadPlace("1,2,3", Place, Fault));
    fs::remove(Log);

    RunOutput::FColour C;
    for (const char* Bad : { "256,0,0", "1,2", "1,2,3,4", "a,b,c", "" })
        EXPECT_FALSE(RunOutput::ReadColour(Bad, C)) << Bad;
    RunOutput::FBlendMode M;
    for (const char* Bad : { "alpha=1.5", "alpha=", "subtract", "" })
        EXPECT_FALSE(RunOutput::ReadBlendMode(Bad, M)) << Bad;
}

namespace
{
    // Stereo 32 kHz: each side a sine of Hz whose amplitude Level(Seconds, Side) gives.
    template <typename FLevel>
    RunOutput::FSound Sine(double Seconds, double Hz, FLevel Level)
    {
        RunOutput::FSound S;
        S.Rate = 32000;
        S.Channels = 2;
        for (size_t i = 0; i < (size_t)(Seconds * S.Rate); i++)
            for (int Side = 0; Side < 2; Side++)
                S.Samples.push_back((int16_t)std::lround(Level(i / 32000.0, Side) * std::sin(2 * M_PI * Hz * i / 32000.0)));
        return S;
    }
}

// A band's level in decibels of full scale against its figure: a sine of
// amplitude 8000 is -15.26 dB, one side apart from the other; a window past
// the sound's end fails by its times. Pulses are found in the sound: each
// at its level and its interval after the one before, once when the
// interval is 0; a pulse too soon, too quiet or missing fails.
TEST(RunOutputSound, LevelsAndPulsesAgainstTheirFigures)
{
    const RunOutput::FSound Tone = Sine(1.0, 440.0, [](double, int Side) { return Side ? 4000.0 : 8000.0; });
    RunOutput::FBand Left, Right, All;
    ASSERT_TRUE(RunOutput::ReadBand("440:left", Left) && RunOutput::ReadBand("440:right", Right) &&
                RunOutput::ReadBand("all", All));
    EXPECT_TRUE(RunOutput::CheckLevel(Tone, 0.1, 0.9, Left, -15.26, 0.05).Faults.empty());
    EXPECT_TRUE(RunOutput::CheckLevel(Tone, 0.1, 0.9, Right, -21.28, 0.05).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckLevel(Tone, 0.1, 0.9, Right, -15.26, 1.0).Faults.empty());
    EXPECT_NEAR(RunOutput::CheckLevel(Tone, 0.1, 0.9, All, 0.0, 99.0).Decibels, RunOutput::DecibelsOf(std::sqrt(0.5 * (8000.0 * 8000.0 + 4000.0 * 4000.0) / 2.0)), 0.01);
    const RunOutput::FLevelCheck Past = RunOutput::CheckLevel(Tone, 0.5, 1.5, Left, -15.26, 0.05);
    ASSERT_EQ(Past.Faults.size(), 1u);
    EXPECT_NE(Past.Faults[0].find("passes the sound's end at 1.000 s"), std::string::npos) << Past.Faults[0];
    RunOutput::FBand Bad;
    for (const char* Text : { "0", "440:middle", "loud", "-5" })
        EXPECT_FALSE(RunOutput::ReadBand(Text, Bad)) << Text;

    // 40 ms bursts of 2 kHz at 8000: every 0.35 s, then one 0.2 s early.
    const auto Bursts = [](std::vector<double> Starts, double Amplitude) {
        return Sine(2.0, 2000.0, [=](double T, int) {
            for (double S : Starts)
                if (T >= S && T < S + 0.04)
                    return Amplitude;
            return 0.0;
        });
    };
    RunOutput::FBand Step;
    ASSERT_TRUE(RunOutput::ReadBand("2000", Step));
    const RunOutput::FPulseCheck Steps = RunOutput::CheckPulses(Bursts({ 0.2, 0.55, 0.9 }, 8000.0), 0.0, 2.0, Step, 0.35, 0.02, -15.26, 0.3);
    EXPECT_TRUE(Steps.Faults.empty()) << Steps.Faults[0];
    ASSERT_EQ(Steps.Pulses.size(), 3u);
    EXPECT_NEAR(Steps.Pulses[1].At - Steps.Pulses[0].At, 0.35, 0.005);
    EXPECT_FALSE(RunOutput::CheckPulses(Bursts({ 0.2, 0.55, 0.7 }, 8000.0), 0.0, 2.0, Step, 0.35, 0.02, -15.26, 0.3).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckPulses(Bursts({ 0.2, 0.55, 0.9 }, 5600.0), 0.0, 2.0, Step, 0.35, 0.02, -15.26, 0.3).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckPulses(Bursts({ 0.2 }, 8000.0), 0.0, 2.0, Step, 0.35, 0.02, -15.26, 0.3).Faults.empty());
    EXPECT_TRUE(RunOutput::CheckPulses(Bursts({ 0.2 }, 8000.0), 0.0, 2.0, Step, 0.0, 0.0, -15.26, 0.3).Faults.empty());
    EXPECT_FALSE(RunOutput::CheckPulses(Bursts({ 0.2, 0.9 }, 8000.0), 0.0, 2.0, Step, 0.0, 0.0, -15.26, 0.3).Faults.empty());
}

#if defined(ASHGROVE_PROGRAM) && defined(ASHGROVE_CONTENTGEN)
namespace
{
    // A copy of the picture with the rectangle's rows or columns reversed, or moved right by Shift.
    RunOutput::FPicture Turned(const RunOutput::FPicture& P, const RunOutput::FHudText& T, bool bUpsideDown,
                               bool bMirrored, uint32_t Shift = 0)
    {
        RunOutput::FPicture Out = P;
        for (uint32_t Y = T.Y0; Y < T.Y1; Y++)
            for (uint32_t X = T.X0; X < T.X1; X++)
            {
                const uint32_t FromY = bUpsideDown ? T.Y1 - 1 - (Y - T.Y0) : Y;
                const uint32_t FromX = bMirrored ? T.X1 - 1 - (X - T.X0) : X >= T.X0 + Shift ? X - Shift : T.X0;
                std::copy_n(&P.Rgb[((size_t)FromY * P.Width + FromX) * 3], 3, &Out.Rgb[((size_t)Y * P.Width + X) * 3]);
            }
        return Out;
    }

    // A copy of the picture with the rectangle and two pixels around it moved down a row.
    RunOutput::FPicture Lowered(const RunOutput::FPicture& P, const RunOutput::FHudText& T)
    {
        RunOutput::FPicture Out = P;
        for (uint32_t Y = T.Y1 + 2; Y > T.Y0 - 2; Y--)
            for (uint32_t X = T.X0 - 2; X < T.X1 + 2; X++)
                std::copy_n(&P.Rgb[((size_t)(Y - 1) * P.Width + X) * 3], 3, &Out.Rgb[((size_t)Y * P.Width + X) * 3]);
        return Out;
    }
}

// The tutorial level's HUD, drawn by the program on the generated content:
// its plain texts are their strings in the menu font's glyphs where the
// log places them, and the run check finds them so. The same frame with a
// text turned upside down, mirrored or moved three pixels along fails for
// that text alone, though its ink still differs from its panel.
TEST(RunOutputText, TheTutorialsTextsAreTheirGlyphsTheRightWayUpInTheirPlace)
{
    const fs::path Root = fs::temp_directory_path() / ("run-output-text-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "disc");
    const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(Generate.c_str()), 0);
    const std::string Run = "cd '" + Root.string() + "' && ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_DISC='" +
                            (Root / "disc").string() + "' ASHGROVE_FLASH='" + (Root / "flash").string() +
                            "' ASHGROVE_FRAMES='" + (Root / "frames").string() + "' '" ASHGROVE_PROGRAM
                            "' K00TutoLook -novideo QUITAFTER=1 > '" + (Root / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(Run.c_str()), 0);

    RunOutput::FGlyphJudge Judge;
    std::string Fault;
    ASSERT_TRUE(RunOutput::ReadGlyphJudge({ "font", (Root / "disc/tuffa/MenuFont.tff").string(), "0.87", "0.06" }, 0, Judge, Fault))
        << Fault;
    RunOutput::FPicture Last;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "frames", Last, Name));
    const std::vector<RunOutput::FHudText> Texts = RunOutput::ReadHudTexts(Root / "run.log");
    const std::vector<std::string> Plain = { "Ainst_TutoContent/Txt_TutoTitle", "Ainst_Lifebar/Txt_Health",
                                             "Ainst_MainObjective/Txt_Objectif1" };
    const RunOutput::FHudTextsSeen Seen = RunOutput::CheckHudTexts(Last, Texts, Plain, &Judge);
    EXPECT_TRUE(Seen.Faults.empty()) << Seen.Faults[0];
    EXPECT_EQ(Seen.GlyphsJudged, Plain.size());
    for (const RunOutput::FHudText& T : Texts)
    {
        if (std::find(Plain.begin(), Plain.end(), T.Element) == Plain.end())
            continue;
        for (const auto& [bUpsideDown, bMirrored, Shift] : { std::tuple(true, false, 0u), std::tuple(false, true, 0u),
                                                              std::tuple(false, false, 3u) })
        {
            const RunOutput::FHudTextsSeen Wrong =
                RunOutput::CheckHudTexts(Turned(Last, T, bUpsideDown, bMirrored, Shift), Texts, Plain, &Judge);
            ASSERT_EQ(Wrong.Faults.size(), 1u) << T.Element << " " << bUpsideDown << bMirrored << Shift;
            EXPECT_NE(Wrong.Faults[0].find(T.Element + " \"" + T.Text + "\""), std::string::npos) << Wrong.Faults[0];
            EXPECT_NE(Wrong.Faults[0].find("upside down, mirrored or misplaced"), std::string::npos) << Wrong.Faults[0];
        }
        // Drawn a pixel below its rectangle, its glyphs still fit, their rows do not.
        const RunOutput::FHudTextsSeen Low = RunOutput::CheckHudTexts(Lowered(Last, T), Texts, Plain, &Judge);
        ASSERT_EQ(Low.Faults.size(), 1u) << T.Element;
        EXPECT_NE(Low.Faults[0].find("pixels below the rectangle's (at most 0.50)"), std::string::npos)
            << Low.Faults[0];
    }

    // A font file cut short, or of another kind, is refused by what is wrong with it.
    const fs::path Cut = Root / "cut.tff";
    std::ifstream In(Root / "disc/tuffa/MenuFont.tff", std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::ofstream(Cut, std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);
    RunOutput::FFont Font;
    EXPECT_FALSE(RunOutput::ReadMenuFont(Cut, Font, Fault));
    EXPECT_EQ(Fault, "ends before its glyphs and their table");
    std::ofstream(Cut, std::ios::binary) << "Tuffa Fonx" + Bytes.substr(10);
    EXPECT_FALSE(RunOutput::ReadMenuFont(Cut, Font, Fault));
    EXPECT_EQ(Fault, "is not a font file");
    EXPECT_FALSE(RunOutput::ReadGlyphJudge({ "font", Cut.string(), "0.87" }, 0, Judge, Fault));
    EXPECT_FALSE(RunOutput::ReadGlyphJudge({ "font", (Root / "disc/tuffa/MenuFont.tff").string(), "0.87", "6%" }, 0, Judge, Fault));
    fs::remove_all(Root);
}
#endif
