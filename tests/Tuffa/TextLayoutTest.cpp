// Text layout: wrapping, ellipsis, tracking and justified lines.
#include "FontWriter.h"
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
// Makes pixmap fonts only and answers null for other types, so a request must ask for PIXMAP to
// get a font.
struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

// A font of size 12 drawn at height 12: advances A 8, B 9, C 10, D 8 ..., space 4.
class LayoutFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    // Created before SetUp requests its font and removed in TearDown, which runs before the
    // members are destroyed. Family, and the text of derived fixtures, therefore still exist when
    // the server goes.
    FontServer* Server = FontServer::CreateSingleton(new FPixmapFactory());
    FontFamily Family;

    void SetUp() override
    {
        // The font's bytes are put under the path first, because RequestFont opens that path.
        TestFileReader::ms_files["fonts/title.tft"] = WriteFont(SampleFont(), true);
        RefPtr<Font> font = Server->RequestFont("Title", "fonts/title.tft", FontType(FontType::PIXMAP), nullptr);
        ASSERT_TRUE(font);
        // Tests draw at height 12, so a font of size 12 keeps its scale at 1, and the widths below
        // are plain sums of the advances.
        ASSERT_EQ(font->m_size, 12);
        Family.SetFont(font.Get());
    }
    void TearDown() override { FontServer::DeleteSingleton(); }

    // Sets up a fresh layout at scale 1. The width is narrowed to int16_t and must fit in it.
    // Wrapping, measuring and drawing each change the TextInfo, so the tests prepare a new one for
    // each pass.
    void Prepare(TextInfo& info, int width)
    {
        info.m_fontFamily = &Family;
        info.m_height = 12;
        info.m_box = Rect(0, int16_t(width), 0, 100);
    }
};

// Character 1 is the soft break that wrapping inserts. Showing it as a bar keeps it apart from a
// newline of the text itself.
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
    // In the first case "ABC " is 8 + 9 + 10 + 4 = 31 wide and D would make it 39, over 35. In the
    // second, AB is 17 and C would reach 27, over 20. A letter that is first on its line is not
    // moved down even when too wide, as it would never fit and the breaks would not end.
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
        // The length counts the characters before wrapping. The inserted breaks make the string
        // longer while the run is being worked on.
        info.WrapRun(text, wrap, uint32_t(text.size()));
        EXPECT_EQ(Shown(text), ustring(c.Wrapped)) << c.Width;
        EXPECT_EQ(info.m_lineCount, c.Lines) << c.Width;
    }
}

TEST_F(LayoutFixture, EllipsisKeepsTheLongestPrefixThatFits)
{
    struct FCase { const char16_t* Text; int Width; const char16_t* Result; };
    // A text that fits is left alone and gives up no room for dots. A newline ends the visible
    // part even where the width would suffice, so the third case gets its dots after the first
    // line.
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
        // Works on the string in place, and both helper objects gather state along the run, so
        // they are made anew for each case.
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
    // Tracking counts in thousandths of the text height: 100 × 20 ÷ 1000 = 2 pixels.
    EXPECT_FLOAT_EQ(info.GetTrackingRatio(), 2.0f);
    // In a fixed box the offset shares out the free room, (100 - 40) ÷ 2. With the last argument
    // true the box width is ignored and the line is centred on its own position, -40 ÷ 2. Justify
    // needs no offset, because its free room goes into the spaces.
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
    // Spelled as an array because in a string literal the hex escape for character 1 would swallow
    // the E and F after it as further digits. The final 0 ends the string.
    const char16_t soft[] = {u'A', u'B', u' ', u'C', u'D', 1, u'E', u'F', u' ', u'G', u'H', 0};
    info.ComputePlainLineInfo(ustring(soft));
    // The first line is 8 + 9 + 4 + 10 + 8 = 39 wide, which leaves 60 - 39 = 21 for its only
    // space.
    EXPECT_EQ(info.GetLine(0).m_width, 39);
    EXPECT_EQ(info.GetLine(0).m_spaceWidth, 21);
    EXPECT_EQ(info.GetLine(1).m_spaceWidth, 0);     // the last line stays left-aligned

    TextInfo hard;
    Prepare(hard, 60);
    hard.m_alignmentX = TextInfo::E_JUSTIFY;
    hard.ComputePlainLineInfo(ustring(u"AB CD\nEF"));
    // This line is just as short as the soft one, but a newline ended it, as at the end of a
    // paragraph, so its space keeps its normal width.
    EXPECT_EQ(hard.GetLine(0).m_spaceWidth, 0);
}

TEST(TuffaTextInfo, LinesBeyondTheFifthAndLeading)
{
    TextInfo info;
    info.m_leading = 3;
    for (int i = 0; i < 8; ++i)
    {
        // Height and width go to the current line, so they are set before CreateNextLine and
        // MoveToNextLine go on to the following one.
        info.SetCurrentLineHeight(10);
        info.SetCurrentLineWidth(i * 5);
        info.CreateNextLine();
        info.MoveToNextLine();
    }
    EXPECT_EQ(info.GetLine(7).m_width, 35);
    EXPECT_EQ(info.m_maximumLineWidth, 35);
    // The first line adds no leading, so eight lines have seven gaps: 80 + 21 = 101. The ninth
    // line, created at the end of the loop, adds nothing until its height is set.
    EXPECT_EQ(info.m_totalHeight, 8 * 10 + 7 * 3);
    // The current line is now the ninth, so the call adds its height of 10 and one leading of 3,
    // giving 114.
    info.SetCurrentLineHeight(10);      // a second call on a later line adds the leading again
    EXPECT_EQ(info.m_totalHeight, 8 * 10 + 7 * 3 + 10 + 3);
}

namespace
{
// Counts one quad for each glyph drawn and keeps the position of its first corner, so tests can
// tell where a letter went and which line it is on. A space counts as a quad, a line break does
// not.
struct FGlyphCounter : Render
{
    void ApplyMaskMode(MaskMode) override {}
    void ApplyBlendingMode(BlendingMode) override {}
    void ApplyAddressingMode(AddressingMode, AddressingMode) override {}
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginQuad(Material*) override { ++Quads; }
    void EndQuad() override {}
    void SetVertex(int i, float x, float y, float) override { if (i == 0) { Xs.push_back(x); Ys.push_back(y); } }
    void SetColor(int, const ScreenColor&) override {}
    void SetUV(int, float, float) override {}
    int Quads = 0;
    std::vector<float> Xs, Ys;
};

// Ignores every transform, so the glyph positions that are recorded stay in the text's own
// coordinates.
struct FNoMatrices : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override {}
    void Pop() override {}
    void Translate(float, float, float) override {}
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
};

// Adds a text in a box of 40 by 60 and records what it draws. The counter and the matrix stack
// belong to their singletons once installed, and TearDown deletes them there.
class TextFixture : public LayoutFixture
{
protected:
    FGlyphCounter* Counter = new FGlyphCounter();
    Text MyText;

    void SetUp() override
    {
        LayoutFixture::SetUp();
        Render::ms_singleton = Counter;
        MatrixStack::ms_singleton = new FNoMatrices();
        TextState* state = new TextState();
        state->SetRect(Rect(0, 40, 0, 60));
        state->m_properties.m_height = 12.0f;
        // A state's leading equal to its height leaves no gap between lines: six lines take 6 × 12
        // = 72 pixels, which the scrolling test relies on.
        state->m_properties.m_leading = 12;
        MyText.SetState(state);
        MyText.m_fontFamily = &Family;
    }
    void TearDown() override
    {
        // The singletons are cleared as well as deleted, so that a later test which installs none
        // does not draw through a dangling pointer.
        delete Render::ms_singleton;
        delete MatrixStack::ms_singleton;
        Render::ms_singleton = nullptr;
        MatrixStack::ms_singleton = nullptr;
        LayoutFixture::TearDown();
    }
};
} // namespace

TEST_F(TextFixture, DrawsItsGlyphsLocalisesKeysAndPrefersEllipsisToWrapping)
{
    MyText.SetString(u"AB CD");
    MyText.Draw();
    // The space is drawn as a glyph too, hence five quads for four letters.
    EXPECT_EQ(Counter->Quads, 5);

    StringTable table;
    table.SetId(Id::Hash("IngameLocalization"));
    StringResource* greeting = new StringResource();
    greeting->SetId(Id::Hash("greeting"));
    greeting->SetString(u"ABC");
    table.AppendStringResource(greeting);
    StringServer::ms_singleton->RegisterStringTable(&table);
    Counter->Quads = 0;
    // A string that begins with ## is taken as a key: the rest is looked up in the table named
    // IngameLocalization. Drawn as it stands it would give ten quads, while the resource gives
    // three.
    MyText.SetString(u"##greeting");
    MyText.Draw();
    EXPECT_EQ(Counter->Quads, 3);
    // The table is a local and goes at the end of this test, so the server must let go of it
    // first.
    StringServer::ms_singleton->UnRegisterStringTable(&table);

    Counter->Quads = 0;
    Counter->Ys.clear();
    MyText.SetString(u"ABCDEF");
    MyText.m_wrapping = 1;
    MyText.m_ellipsis = 1;
    MyText.Draw();      // "ABC..." in 40 pixels: one line, no wrap
    // "ABC..." and the wrapped "ABCDEF" both give six quads, so the count cannot tell them apart.
    // The line positions do: equal heights here, different ones once the ellipsis is off.
    EXPECT_EQ(Counter->Quads, 6);
    for (float y : Counter->Ys)
        EXPECT_FLOAT_EQ(y, Counter->Ys[0]);

    Counter->Quads = 0;
    Counter->Ys.clear();
    MyText.m_ellipsis = 0;
    MyText.Draw();      // wrapped over lines, every letter drawn
    EXPECT_EQ(Counter->Quads, 6);
    EXPECT_NE(Counter->Ys.front(), Counter->Ys.back());
}

TEST_F(TextFixture, ALinkedSliderGetsTheRangeOfTheOverflow)
{
    // Declared in the test and therefore destroyed before MyText, a member of the fixture. The
    // link is cut at the end so that the text keeps no pointer to it.
    Focusable sliderElement;
    Slider* slider = new Slider();
    sliderElement.SetWidget(slider);
    MyText.SetSlider(&sliderElement);
    MyText.SetString(u"AB");
    MyText.Draw();
    // One line of 12 fits in the box of 60, so there is nothing to scroll and the range is empty.
    EXPECT_EQ(slider->m_max, 0);
    MyText.SetString(u"A\nB\nC\nD\nE\nF");
    MyText.Draw();
    // The range is a fixed 0..1000 and not the overflow in pixels, which is only 72 - 60 = 12
    // here. A slider position is thus a share of the overflow, in thousandths.
    EXPECT_EQ(slider->m_max, 1000);
    MyText.SetSlider(nullptr);
}

namespace
{
struct FColourLog : FGlyphCounter
{
    // Logs the first corner only, which gives one entry for each glyph in drawing order.
    void SetColor(int i, const ScreenColor& c) override { if (i == 0) Colors.push_back(c); }
    std::vector<ScreenColor> Colors;
};
} // namespace

TEST_F(LayoutFixture, RichRunsDrawInTheirOwnStyleOnOneLine)
{
    // This fixture installs no renderer or matrix stack, so the test sets both up itself and
    // removes them at the end.
    FColourLog* log = new FColourLog();
    Render::ms_singleton = log;
    MatrixStack::ms_singleton = new FNoMatrices();
    RichText rich;
    RichTextState* state = new RichTextState();
    state->SetRect(Rect(0, 200, 0, 40));
    FontTextCommand* font = new FontTextCommand();
    font->m_value = &Family;
    FontHeightTextCommand* height = new FontHeightTextCommand();
    height->m_properties.m_value = 12.0f;
    ColorTextCommand* red = new ColorTextCommand();
    red->m_properties.m_value = TextRgb{255, 0, 0};
    TextStringTextCommand* five = new TextStringTextCommand();
    five->m_properties.m_characterCount = 5;
    ColorTextCommand* blue = new ColorTextCommand();
    blue->m_properties.m_value = TextRgb{0, 0, 255};
    TextStringTextCommand* six = new TextStringTextCommand();
    six->m_properties.m_characterCount = 6;
    // The order matters: a run is drawn with the font, height and colour set by the commands
    // before it. The character counts 5 + 6 match the length of the string, and the box of 200
    // leaves room for one line.
    for (TextCommand* c : std::initializer_list<TextCommand*>{font, height, red, five, blue, six})
        state->AddCommand(c);
    rich.SetState(state);
    rich.SetString(u"ABCDEABCDEF");
    rich.Draw();
    ASSERT_EQ(log->Colors.size(), 11u);
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(log->Colors[i].m_channels.r, i < 5 ? 254 : 0) << i;   // (255 × 255) ÷ 256 with the display colour
        EXPECT_EQ(log->Colors[i].m_channels.b, i < 5 ? 0 : 254) << i;
        EXPECT_FLOAT_EQ(log->Ys[i], log->Ys[0]) << i;   // one line
    }
    // The pen carries on from one run to the next; starting the second run at the box's left edge
    // would draw it over the first.
    EXPECT_GT(log->Xs[5], log->Xs[4]);      // the second run starts where the first ended
    delete Render::ms_singleton;
    delete MatrixStack::ms_singleton;
    Render::ms_singleton = nullptr;
    MatrixStack::ms_singleton = nullptr;
}

TEST_F(TextFixture, SliderPositionHalfwayScrollsHalfTheOverflow)
{
    Focusable sliderElement;
    Slider* slider = new Slider();
    sliderElement.SetWidget(slider);
    MyText.SetSlider(&sliderElement);
    MyText.SetString(u"A\nB\nC\nD\nE\nF");     // six lines of 12 in a box of 60: 12 over
    // The first draw gives the slider its range of 1000 and the unscrolled position to compare
    // with, so it must come before the value is set.
    MyText.Draw();
    const float top = Counter->Ys.at(0);
    Counter->Ys.clear();
    // 500 of 1000 is half the overflow of 12, so the first line moves up by 6.
    slider->m_value = 500.0f;
    MyText.Draw();
    EXPECT_FLOAT_EQ(Counter->Ys.at(0) - top, -6.0f);
    // The slider's element is destroyed before the text, so the text drops it here.
    MyText.SetSlider(nullptr);
}

namespace
{
// Shadowed starts as true, so a false afterwards proves that BeginRun was called and was given no
// shadow style.
struct FStyleLog : TextHandler
{
    void BeginRun(const Font::Style&, const Font::Style* shadow) override { ++Runs; Shadowed = shadow != nullptr; }
    void BeginLine(const Font::Style&, const Font::Style*) override { ++Lines; }
    void BeginLineAfterBreaks(const Font::Style&, const Font::Style*) override { ++AfterBreaks; }
    int Runs = 0, Lines = 0, AfterBreaks = 0;
    bool Shadowed = true;
};
} // namespace

TEST_F(TextFixture, AHandlerHearsTheRunAndEachDrawnLine)
{
    FStyleLog log;
    MyText.m_handler = &log;
    // The empty third line is not reported itself. It shows only in the call chosen for the line
    // after it, so a handler that counts lines has to allow for that.
    MyText.SetString(u"AB\nC\n\nD");
    MyText.Draw();
    EXPECT_EQ(log.Runs, 1);
    EXPECT_FALSE(log.Shadowed);
    EXPECT_EQ(log.Lines, 2);        // "AB", "C"
    EXPECT_EQ(log.AfterBreaks, 1);  // "D" after an empty line
}

TEST_F(TextFixture, AutoSizeMeasuresTheTextAndCentresItsBox)
{
    MyText.SetString(u"AB");     // 8 + 9 pixels
    // Left and top are kept as the starting point, and right and bottom are set from them by the
    // measured size, 17 by 12.
    Rect size(5, 0, 7, 0);
    MyText.ComputeSize(size);
    EXPECT_EQ(size.m_right, 5 + 17);
    EXPECT_EQ(size.m_bottom, 7 + 12);

    static_cast<TextState*>(MyText.GetState())->SetRect(Rect(0, 40, 0, 60));
    MyText.m_autoSize = 1;
    MyText.m_alignmentX = TextInfo::E_CENTER;
    MyText.m_alignmentY = TextInfo::E_CENTER_VERT;
    BoundingBox box;
    MyText.GetBoundingBox(box);
    // Half of 17 is cut to 8 on both sides, so the centred box spans 16 pixels and not 17. The
    // height of 12 splits evenly into 6 and 6.
    EXPECT_EQ(box.m_corners[0], Point(-8, -6));
    EXPECT_EQ(box.m_corners[3], Point(8, 6));

    Text bare;
    Rect untouched(1, 2, 3, 4);
    bare.ComputeSize(untouched);     // no font family: left as it is
    EXPECT_EQ(untouched.m_right, 2);
}

TEST_F(TextFixture, AlignmentOffsetOfOneLine)
{
    struct FCase { uint32_t Alignment; bool AutoSize; int Offset; };
    // "AB" is 17 wide in a box of 40: centred (40 - 17) ÷ 2 is cut from 11.5 to 11, and
    // right-aligned it is 23. With auto size the box plays no part, and the line is shifted back
    // by half or all of its own width.
    const FCase cases[] = {{TextInfo::E_LEFT, false, 0}, {TextInfo::E_CENTER, false, 11}, {TextInfo::E_RIGHT, false, 23},
                           {TextInfo::E_CENTER, true, -8}, {TextInfo::E_RIGHT, true, -17}};
    for (const FCase& c : cases)
    {
        MyText.m_alignmentX = c.Alignment;
        MyText.m_autoSize = c.AutoSize;
        EXPECT_EQ(MyText.GetAlignmentOffset(u"AB"), c.Offset) << c.Alignment << c.AutoSize;
    }
    Text bare;
    // Without a font family nothing can be measured, and the offset falls back to 0.
    EXPECT_EQ(bare.GetAlignmentOffset(u"AB"), 0);
}

TEST(TuffaTextCommands, RedundancyAgainstTheCurrentStyle)
{
    // IsRedundant also applies the command to this style, so the calls form a sequence and each
    // result depends on those before it. The second argument remembers that the curve has changed
    // since the last text.
    TextInfo info;
    bool changed = false;
    ColorTextCommand white;     // the default colour is white already
    EXPECT_TRUE(white.IsRedundant(info, changed));
    InterpolationTextCommand linear;
    linear.m_properties.m_value = 1;
    EXPECT_FALSE(linear.IsRedundant(info, changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(linear.IsRedundant(info, changed));     // the same curve again
    // The colour is the same as before, but it has to be kept once so that it takes part in the
    // blend under the new curve.
    EXPECT_FALSE(white.IsRedundant(info, changed));     // repeated after a change of curve
    BoldTextCommand plain;
    EXPECT_TRUE(plain.IsRedundant(info, changed));      // switches, never blends
    TextStringTextCommand run;
    run.m_properties.m_characterCount = 4;
    // Text is never redundant. It moves the character index on by its length and clears the change
    // mark, since the commands after it start afresh.
    EXPECT_FALSE(run.IsRedundant(info, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(info.m_characterIndex, 4);
    ColorTextCommand red;
    red.m_properties.m_value = TextRgb{255, 0, 0};
    EXPECT_FALSE(red.IsRedundant(info, changed));
    // The call that finds the colour new also stores it, which is why the same command is
    // redundant right after.
    EXPECT_EQ(info.m_color.m_channels.g, 0);
    EXPECT_TRUE(red.IsRedundant(info, changed));
}

TEST(TuffaTextCommands, TextInfoOfACharacterHoldsItsRunsStyle)
{
    ColorTextCommand red, blue;
    red.m_properties.m_value = TextRgb{255, 0, 0};
    blue.m_properties.m_value = TextRgb{0, 0, 255};
    TextStringTextCommand five, six;
    five.m_properties.m_characterCount = 5;
    six.m_properties.m_characterCount = 6;
    const TextCommand* commands[] = {&red, &five, &blue, &six};
    // The indexes are the first and last character of each run: 0 and 4 for the red one, 5 and 10
    // for the blue one.
    for (unsigned index : {0u, 4u, 5u, 10u})
    {
        TextInfo info;
        // GetTextInfo returns false once the index falls inside a run. The walk must stop there,
        // or the blue command would overwrite the colour of a character in the first run.
        for (const TextCommand* c : commands)
            if (!const_cast<TextCommand*>(c)->GetTextInfo(index, info))
                break;
        EXPECT_EQ(info.m_color.m_channels.r, index < 5 ? 255 : 0) << index;
    }
}

namespace
{
// Records moves and scales, so a test can see where an area is drawn and whether it is resized. It
// applies none of them, and glyph positions stay untransformed.
struct FMoves : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override { ++Pushes; }
    void Pop() override {}
    void Translate(float x, float y, float) override { Xs.push_back(x); Ys.push_back(y); }
    void Scale(float x, float, float) override { Scales.push_back(x); }
    void Rotate(float, float, float, float) override {}
    int Pushes = 0;
    std::vector<float> Xs, Ys, Scales;
};
} // namespace

// An area 30 wide and 20 high between two runs, in a box of 40.
TEST_F(LayoutFixture, AnAreaInstanceThatDoesNotFitStartsTheNextLine)
{
    Area area;
    area.m_properties.m_staticBox = Rect(0, 30, 0, 20);
    AreaInstanceTextCommand instance;
    instance.m_areaLink.SetArea(nullptr, &area);
    TextStringTextCommand first, second;
    first.m_properties.m_characterCount = 2;
    second.m_properties.m_characterCount = 1;
    FontTextCommand font;
    font.m_value = &Family;
    FontHeightTextCommand height;
    height.m_properties.m_value = 12.0f;
    // The same list goes through wrapping, measuring and drawing, in that order. Each pass needs
    // the one before: measuring reads the breaks that wrapping put in the text, and drawing uses
    // the measured lines.
    TextCommand* commands[] = {&font, &height, &first, &instance, &second};

    ustring text = u"ABC";
    TextInfo wrapping;
    Prepare(wrapping, 40);
    WrapInfo wrap;
    for (TextCommand* c : commands)
        c->Wrap(text, wrapping, wrap);
    EXPECT_EQ(Shown(text), ustring(u"AB|C"));
    EXPECT_EQ(wrapping.m_lineCount, 2);

    TextInfo metrics;
    // A fresh TextInfo starts again at the first line and character. The text is not reset, since
    // its soft break now marks where the second line begins.
    Prepare(metrics, 40);
    metrics.m_alignmentX = TextInfo::E_CENTER;     // measured widths
    LineInfo line;
    for (TextCommand* c : commands)
        if (!c->ComputeLineInfo(text, metrics, line))
            break;
    // The height of a line is that of its tallest part: 20 for the area against 12 for the letter
    // beside it.
    EXPECT_EQ(metrics.GetLine(1).m_height, 20);     // the area raises its line
    EXPECT_EQ(metrics.GetLine(1).m_width, 30 + 10); // then "C" follows it

    FMoves* moves = new FMoves();
    MatrixStack::ms_singleton = moves;
    FGlyphCounter* glyphs = new FGlyphCounter();
    Render::ms_singleton = glyphs;
    TextInfo drawing;
    Prepare(drawing, 40);
    drawing.m_alignmentX = TextInfo::E_CENTER;
    // Drawing needs the finished line widths and heights before the first glyph, to centre each
    // line and step down to the next, so they are copied from the measuring pass.
    drawing.CopyLineInfo(metrics);
    for (TextCommand* c : commands)
        if (!c->Execute(text, drawing))
            break;
    ASSERT_EQ(moves->Xs.size(), 1u);
    // The second line is as wide as the box, so centring it adds nothing.
    EXPECT_FLOAT_EQ(moves->Xs[0], 0.0f);             // at the start of the second line
    EXPECT_FLOAT_EQ(moves->Ys[0], 12.0f);            // below the first line's 12 pixels
    // The area is drawn at its own size, so no scaling is needed.
    EXPECT_TRUE(moves->Scales.empty());
    // The pen stands at the area's right edge. The last run draws its C from there but, ending the
    // text, leaves m_penX as it was.
    EXPECT_FLOAT_EQ(drawing.m_penX, 30.0f);
    EXPECT_EQ(glyphs->Quads, 3);                     // every character drawn
    delete MatrixStack::ms_singleton;
    MatrixStack::ms_singleton = nullptr;
    delete Render::ms_singleton;
    Render::ms_singleton = nullptr;
}

// Line records that count none of a run's characters (no metrics pass ran)
// do not stall its drawing: the line runs on to its next break.
TEST_F(LayoutFixture, ARunWhoseLinesWereNeverMeasuredIsStillDrawnToItsEnd)
{
    FontTextCommand font;
    font.m_value = &Family;
    TextStringTextCommand run;
    run.m_properties.m_characterCount = 5;
    const ustring text = u"AB\nCD";
    FGlyphCounter* glyphs = new FGlyphCounter();
    Render::ms_singleton = glyphs;
    // No line records are copied in, so this pass starts with lines that count no characters. Code
    // that trusted those counts alone would never get past the first line.
    TextInfo drawing;
    Prepare(drawing, 200);
    font.Execute(text, drawing);
    EXPECT_FALSE(run.Execute(text, drawing));       // the text ends with the run
    // The newline is one of the run's five characters and moves the index on, but draws no quad.
    EXPECT_EQ(glyphs->Quads, 4);
    EXPECT_EQ(drawing.m_characterIndex, 5);
    delete Render::ms_singleton;
    Render::ms_singleton = nullptr;
}

// The runs and the areas among them are drawn under the text box's own
// translation (the widget's), so an area goes where the pen is, as the
// characters do, whatever the box's left edge.
TEST_F(LayoutFixture, AnAreaInstanceStandsWhereThePenIsInABoxWithALeftEdge)
{
    Area area;
    area.m_properties.m_staticBox = Rect(0, 30, 0, 20);
    AreaInstanceTextCommand instance;
    instance.m_areaLink.SetArea(nullptr, &area);
    TextStringTextCommand first, second;
    first.m_properties.m_characterCount = 2;
    second.m_properties.m_characterCount = 1;
    FontTextCommand font;
    font.m_value = &Family;
    FontHeightTextCommand height;
    height.m_properties.m_value = 12.0f;
    TextCommand* commands[] = {&font, &height, &first, &instance, &second};
    const ustring text = u"ABC";
    FMoves* moves = new FMoves();
    MatrixStack::ms_singleton = moves;
    Render::ms_singleton = new FGlyphCounter();
    TextInfo metrics;
    Prepare(metrics, 200);
    // Replaces the box from Prepare by one that starts at 8 and is still 200 wide, so everything
    // fits on one line and no wrapping pass is needed. The drawing pass must use the same box.
    metrics.m_box = Rect(8, 208, 0, 100);
    LineInfo line;
    for (TextCommand* c : commands)
        if (!c->ComputeLineInfo(text, metrics, line))
            break;
    TextInfo drawing;
    Prepare(drawing, 200);
    drawing.m_box = Rect(8, 208, 0, 100);
    drawing.CopyLineInfo(metrics);
    for (TextCommand* c : commands)
        if (!c->Execute(text, drawing))
            break;
    ASSERT_EQ(moves->Xs.size(), 1u);
    // The 8 in this sum is the advance of A, which happens to equal the box's left edge; 9 is the
    // advance of B. Adding the edge as well would give 25, and the area would be shifted twice
    // under the widget's translation.
    EXPECT_FLOAT_EQ(moves->Xs[0], 8.0f + 9.0f);      // right after "AB", not the box's left further on
    // The area's width of 30 is added to the pen. The C of the last run is not, because the text
    // ends with it.
    EXPECT_FLOAT_EQ(drawing.m_penX, 8.0f + 9.0f + 30.0f);
    delete MatrixStack::ms_singleton;
    MatrixStack::ms_singleton = nullptr;
    delete Render::ms_singleton;
    Render::ms_singleton = nullptr;
}

namespace
{
// Based on a finished command so that only the time call has to be replaced. It keeps each call's
// pair, which shows the number of calls as well as their values.
struct FTimeLog : InterpolationTextCommand
{
    void PropagateTime(unsigned time, unsigned delta) override { Times.push_back({time, delta}); }
    std::vector<std::pair<unsigned, unsigned>> Times;
};
} // namespace

TEST(TuffaRichText, PassesTimeToEveryCommand)
{
    RichText rich;
    RichTextState* state = new RichTextState();
    FTimeLog* first = new FTimeLog();
    FTimeLog* second = new FTimeLog();
    state->AddCommand(first);
    state->AddCommand(second);
    // The commands are reached through the state, so it must be set before time is passed on.
    rich.SetState(state);
    rich.PropagateTime(40u, 16u);
    // The second command must be reached too, and only once. The first one's entry shows that time
    // and delta arrive unchanged and in this order.
    ASSERT_EQ(second->Times.size(), 1u);
    EXPECT_EQ(first->Times.at(0), std::make_pair(40u, 16u));
}
