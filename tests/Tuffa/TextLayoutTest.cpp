// Text layout: wrapping, ellipsis, tracking and justified lines.
#include "FontWriter.h"
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

// A font of size 12 drawn at height 12: advances A 8, B 9, C 10, D 8 ..., space 4.
class LayoutFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    FontServer* Server = FontServer::CreateSingleton(new FPixmapFactory());
    FontFamily Family;

    void SetUp() override
    {
        TestFileReader::ms_files["fonts/title.tft"] = WriteFont(SampleFont(), true);
        RefPtr<Font> font = Server->RequestFont("Title", "fonts/title.tft", FontType(FontType::PIXMAP), nullptr);
        ASSERT_TRUE(font);
        ASSERT_EQ(font->m_size, 12);
        Family.SetFont(font.Get());
    }
    void TearDown() override { FontServer::DeleteSingleton(); }

    void Prepare(TextInfo& info, int width)
    {
        info.m_fontFamily = &Family;
        info.m_height = 12;
        info.m_box = Rect(0, int16_t(width), 0, 100);
    }
};

ustring Shown(const ustring& text)
{
    ustring out;
    for (char16_t c : text)
        out.push_back(c == 1 ? u'|' : c);
    return out;
}
} // namespace

TEST_F(LayoutFixture, WrappingBreaksAfterSpacesSeparatorsOrBeforeTheOverflow)
{
    struct FCase { const char16_t* Text; int Width; const char16_t* Wrapped; int Lines; };
    static const FCase Cases[] = {
        {u"ABC DEF", 35, u"ABC |DEF", 2},               // after the space, which stays on the first line
        {u"ABCDEFGH", 20, u"AB|CD|EF|GH", 4},            // a long word before its overflowing letter
        {u"AB-CD", 25, u"AB-|CD", 2},                    // after the separator
        {u"C", 5, u"C", 1},                              // one letter wider than the box keeps its line
        {u"AB\nCD", 100, u"AB\nCD", 2},
    };
    for (const FCase& c : Cases)
    {
        TextInfo info;
        Prepare(info, c.Width);
        ustring text(c.Text);
        WrapInfo wrap;
        info.WrapRun(text, wrap, uint32_t(text.size()));
        EXPECT_EQ(Shown(text), ustring(c.Wrapped)) << c.Width;
        EXPECT_EQ(info.m_lineCount, c.Lines) << c.Width;
    }
}

TEST_F(LayoutFixture, EllipsisKeepsTheLongestPrefixThatFits)
{
    struct FCase { const char16_t* Text; int Width; const char16_t* Result; };
    static const FCase Cases[] = {
        {u"ABCDEF", 40, u"ABC..."},     // 27 + "..." (12) fits in 40, 35 + 12 does not
        {u"AB", 40, u"AB"},
        {u"AB\nCD", 100, u"AB..."},
    };
    for (const FCase& c : Cases)
    {
        TextInfo info;
        Prepare(info, c.Width);
        ustring text(c.Text);
        EllipsisInfo ellipsis;
        info.PutEllipsisRun(text, ellipsis, uint32_t(text.size()));
        EXPECT_EQ(text, ustring(c.Result)) << c.Width;
    }
}

TEST_F(LayoutFixture, TrackingAndAlignment)
{
    TextInfo info;
    Prepare(info, 100);
    info.m_height = 20;
    info.m_tracking = 100;
    EXPECT_FLOAT_EQ(info.GetTrackingRatio(), 2.0f);
    EXPECT_EQ(TextInfo::GetAlignmentXOffset(TextInfo::E_CENTER, 40.0f, 100, false), 30);
    EXPECT_EQ(TextInfo::GetAlignmentXOffset(TextInfo::E_CENTER, 40.0f, 100, true), -20);
    EXPECT_EQ(TextInfo::GetAlignmentXOffset(TextInfo::E_RIGHT, 40.0f, 100, false), 60);
    EXPECT_EQ(TextInfo::GetAlignmentXOffset(TextInfo::E_JUSTIFY, 40.0f, 100, false), 0);
}

TEST_F(LayoutFixture, JustifySpreadsOnlySoftWrappedLines)
{
    TextInfo info;
    Prepare(info, 60);
    info.m_alignmentX = TextInfo::E_JUSTIFY;
    const char16_t soft[] = {u'A', u'B', u' ', u'C', u'D', 1, u'E', u'F', u' ', u'G', u'H', 0};
    info.ComputePlainLineInfo(ustring(soft));
    EXPECT_EQ(info.GetLine(0).m_width, 39);
    EXPECT_EQ(info.GetLine(0).m_spaceWidth, 21);
    EXPECT_EQ(info.GetLine(1).m_spaceWidth, 0);     // the last line stays left-aligned

    TextInfo hard;
    Prepare(hard, 60);
    hard.m_alignmentX = TextInfo::E_JUSTIFY;
    hard.ComputePlainLineInfo(ustring(u"AB CD\nEF"));
    EXPECT_EQ(hard.GetLine(0).m_spaceWidth, 0);
}

TEST(TuffaTextInfo, LinesBeyondTheFifthAndLeading)
{
    TextInfo info;
    info.m_leading = 3;
    for (int i = 0; i < 8; ++i)
    {
        info.SetCurrentLineHeight(10);
        info.SetCurrentLineWidth(i * 5);
        info.CreateNextLine();
        info.MoveToNextLine();
    }
    EXPECT_EQ(info.GetLine(7).m_width, 35);
    EXPECT_EQ(info.m_maximumLineWidth, 35);
    EXPECT_EQ(info.m_totalHeight, 8 * 10 + 7 * 3);
    info.SetCurrentLineHeight(10);      // a second call on a later line adds the leading again
    EXPECT_EQ(info.m_totalHeight, 8 * 10 + 7 * 3 + 10 + 3);
}
