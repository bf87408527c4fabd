#include <gtest/gtest.h>

#include "FreshProcess.h"
#include "ScreenFixture.h"
#include "os/os_font.h"

namespace
{
    class Rom2DTest : public ScreenTest
    {
    protected:
        const OSFontHeader* Font = nullptr;

        void SetUp() override
        {
            ScreenTest::SetUp();
            Font = (const OSFontHeader*)Rom2DInitROMFont();
            ASSERT_NE(Font, nullptr);
        }

        INT Advance(char Char) const
        {
            const char Text[2] = { Char, 0 };
            int32_t Width = 0;
            OSGetFontTexture(Text, nullptr, nullptr, nullptr, &Width);
            return Width;
        }
    };
}

// At the cell's own size a glyph advances by its width plus the spacing;
// the answer is the width in whole pixels, a started pixel counting.
TEST_F(Rom2DTest, WidthIsTheSumOfTheAdvances)
{
    ASSERT_EQ(Font->cellWidth, 24);
    Rom2DSetROMFontSize(24, 0);
    EXPECT_EQ(Rom2DRFPuts(0, 0, 0, "AB"), Advance('A') + Advance('B'));
    Rom2DSetROMFontSize(24, -1);
    EXPECT_EQ(Rom2DRFPuts(0, 0, 0, "AB"), Advance('A') + Advance('B') - 2);
    // At 12 pixels an advance of 13 ('A') is 6.5 pixels: the half pixel counts.
    Rom2DSetROMFontSize(12, 0);
    EXPECT_EQ(Rom2DRFPuts(0, 0, 0, "A"), (Advance('A') * 8 + 15) / 16);
    SWORD Size = 0, Space = 0;
    Rom2DGetROMFontSize(&Size, nullptr);
    Rom2DGetROMFontSize(nullptr, &Space);
    EXPECT_EQ(Size, 12);
    EXPECT_EQ(Space, 0);
}

// Each glyph: four outline quads shifted 2 pixels toward each diagonal (the
// first up-left) in the inverse colour, then the glyph in the text colour.
TEST_F(Rom2DTest, GlyphsAreOutlinedInTheInverseColour)
{
    struct FCase { BYTE R, G, B, OR, OG, OB; };
    for (const FCase& C : { FCase{ 255, 255, 255, 0, 0, 0 }, FCase{ 255, 255, 0, 0, 0, 255 } })
    {
        Rom2DSetROMFontSize(24, 0);
        Rom2DSetFontColor(C.R, C.G, C.B);
        Rom2DRFPuts(10, 50, 2, "A");
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 5u);
        const INT Left = 10 * 16, Top = 50 * 16 - Font->ascent * 16, Bottom = 50 * 16 + Font->descent * 16;
        const INT Shifts[5][2] = { { -32, -32 }, { 32, -32 }, { -32, 32 }, { 32, 32 }, { 0, 0 } };
        for (int i = 0; i < 5; i++)
        {
            ASSERT_EQ(Draws[i].Primitive, (uint32_t)GX_QUADS);
            ASSERT_EQ(Draws[i].Vertices.size(), 4u);
            const GXTestVertex& TopLeft = Draws[i].Vertices[0];
            const GXTestVertex& BottomRight = Draws[i].Vertices[2];
            EXPECT_EQ(TopLeft.X, Left + Shifts[i][0]);
            EXPECT_EQ(TopLeft.Y, Top + Shifts[i][1]);
            EXPECT_EQ(BottomRight.X, Left + 24 * 16 + Shifts[i][0]);
            EXPECT_EQ(BottomRight.Y, Bottom + Shifts[i][1]);
            EXPECT_EQ(TopLeft.Z, 2 * 16);
            EXPECT_EQ(BottomRight.S - TopLeft.S, Font->cellWidth);
            const bool bOutline = i < 4;
            EXPECT_EQ(TopLeft.R, bOutline ? C.OR : C.R);
            EXPECT_EQ(TopLeft.G, bOutline ? C.OG : C.G);
            EXPECT_EQ(TopLeft.B, bOutline ? C.OB : C.B);
            EXPECT_EQ(TopLeft.A, 255);
        }
        // The glyph sheet is texture map 0, its texels scaled to 0..1.
        const GXTestState& State = Draws[0].State;
        EXPECT_EQ(State.TexMap0.Width, Font->sheetWidth);
        EXPECT_EQ(State.TexMap0.Height, Font->sheetHeight);
        EXPECT_FLOAT_EQ(State.TexMtx0[0][0], 1.0f / Font->sheetWidth);
        EXPECT_EQ(State.TexGen0Mtx, (uint32_t)GX_TEXMTX0);
        EXPECT_EQ(State.AlphaComp0, (uint32_t)GX_ALWAYS);
    }
}

TEST_F(Rom2DTest, ALineFeedStartsOverOneLeadingLower)
{
    Rom2DSetROMFontSize(24, 0);
    Rom2DRFPuts(7, 40, 0, "AB\nC");
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 15u);
    EXPECT_EQ(Draws[14].Vertices[0].X, 7 * 16);
    EXPECT_EQ(Draws[14].Vertices[0].Y - Draws[4].Vertices[0].Y, Font->leading * 16);
}

TEST_F(Rom2DTest, TheFontLoadsOnceAndStays)
{
    EXPECT_EQ(Rom2DInitROMFont(), Font);
    Rom2DCloseROMFont();
    EXPECT_EQ(Rom2DInitROMFont(), Font);
    alignas(32) static BYTE Other[OS_FONT_SIZE_ANSI];
    EXPECT_EQ(Rom2DSetROMFontBuffer(Other, sizeof(Other)), 0);
}

// The text's place is a fraction of the frame; its size follows the option.
TEST_F(Rom2DTest, DrawTextPlacesBySizeOption)
{
    const GXColor Yellow{ 255, 255, 0, 255 };
    struct FCase { INT Option, Size; };
    for (const FCase& C : { FCase{ 0, 24 }, FCase{ 1, 22 }, FCase{ 2, 12 } })
    {
        g_iDrawTextOptions = C.Option;
        trcDrawText("A", 0.5f, 0.25f, 3.9f, &Yellow);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 5u);
        const GXTestVertex& TopLeft = Draws[4].Vertices[0];
        EXPECT_EQ(TopLeft.X, 320 * 16);
        EXPECT_EQ(TopLeft.Y, 120 * 16 - Font->ascent * C.Size * 16 / 24);
        EXPECT_EQ(TopLeft.Z, 3 * 16);
        EXPECT_EQ(Draws[4].Vertices[2].X - TopLeft.X, C.Size * 16);
        EXPECT_EQ(TopLeft.B, 0);
    }
    g_iDrawTextOptions = 0;
}

// Before the first load: the defaults, a caller's buffer, and the two
// conditions that stop the program.
TEST(Rom2DFresh, LoadingTheFont)
{
    RunInFreshProcess([] {
        OSTestThrowExits(1);
        alignas(32) static BYTE Small[64];
        try
        {
            Rom2DSetROMFontBuffer(Small, sizeof(Small));
            ADD_FAILURE() << "a small buffer was taken";
        }
        catch (const platform::Exit& E)
        {
            EXPECT_EQ(E.Kind, platform::EXIT_Panic);
            EXPECT_STREQ(E.Text, "Ins. memory to load ROM font.");
            EXPECT_EQ(E.Code, 72);
        }
        OSTestSetFontMissing(1);
        try
        {
            Rom2DInitROMFont();
            ADD_FAILURE() << "a missing font loaded";
        }
        catch (const platform::Exit& E)
        {
            EXPECT_STREQ(E.Text, "ROM font is available in boot ROM ver 0.8 or later.");
            EXPECT_STREQ(E.File, "Rom2D");
            EXPECT_EQ(E.Code, 136);
        }
    });
    RunInFreshProcess([] {
        alignas(32) static BYTE Buffer[OS_FONT_SIZE_ANSI];
        EXPECT_EQ(Rom2DSetROMFontBuffer(Buffer, sizeof(Buffer)), 1);
        EXPECT_EQ(Rom2DInitROMFont(), (void*)Buffer);
        SWORD Size = 0, Space = 0;
        Rom2DGetROMFontSize(&Size, &Space);
        EXPECT_EQ(Size, 24);
        EXPECT_EQ(Space, -1);
    });
}

// The please-wait notice: each language's text at its place along the
// line, an unknown language the default; and the notice itself, drawn in
// white at mid-height and copied to the first frame buffer at once.
TEST_F(Rom2DTest, PleaseWaitTextByLanguage)
{
    struct FCase { const char* Language; const char* Text; FLOAT X; };
    for (const FCase& C : { FCase{ "ENG", "Please wait...", 0.25f }, FCase{ "fre", "Veuillez patienter...", 0.20f },
                            FCase{ "GER", "Bitte warten...", 0.23f }, FCase{ "SPA", "Por favor, espera...", 0.23f },
                            FCase{ "ITA", "Attendere...", 0.25f }, FCase{ "KOR", "Please wait.", 0.25f },
                            FCase{ nullptr, "Please wait.", 0.25f } })
    {
        FLOAT X = -1.f;
        EXPECT_STREQ(PleaseWaitText(C.Language, &X), C.Text) << (C.Language ? C.Language : "null");
        EXPECT_FLOAT_EQ(X, C.X);
    }
    EXPECT_EQ(std::string(PleaseWaitText("JPN", nullptr)).size(), 14u);
}

TEST_F(Rom2DTest, PleaseWaitNoticeIsShownAtOnce)
{
    const std::string Language = UObject::GetLanguage();
    UObject::SetLanguage("ENG");
    GXTestTakeFrames();
    VITestTakeRetraces();
    DisplaySavingBeforeBrowse();
    UObject::SetLanguage(Language.c_str());

    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Frames[0].Dest, trcFrameBuffer(0));
    EXPECT_TRUE(Frames[0].bClear);
    // "Please wait..." is 14 characters, the blank among them, each drawn
    // five times; the last quad of each is the white one.
    ASSERT_EQ(Frames[0].Draws.size(), 14u * 5u);
    const GXTestVertex& TopLeft = Frames[0].Draws[4].Vertices[0];
    EXPECT_EQ(TopLeft.X, 160 * 16);
    EXPECT_EQ(TopLeft.R, 255);
    EXPECT_EQ(TopLeft.G, 255);
    EXPECT_EQ(TopLeft.B, 255);
    const std::vector<VITestRetrace> Retraces = VITestTakeRetraces();
    ASSERT_FALSE(Retraces.empty());
    EXPECT_EQ(Retraces.back().FrameBuffer, trcFrameBuffer(0));
}
