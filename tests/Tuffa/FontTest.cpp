// Pixmap fonts: the font file in its versions and byte orders, sharing, drawing.
#include "FontWriter.h"
#include "PackageSamples.h"
#include "TuffaTestHost.h"
#include "ErrorTrap.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
// Hands out a new PixmapFont for the PIXMAP type and null for other types, so the fixture's Pixmap
// cast to PixmapFont holds for any font that loads here.
struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

// Records what a font draws instead of drawing it. BeginQuad appends a record and SetVertex fills
// the newest one, so a SetVertex before the first BeginQuad would reach into an empty vector. The
// other calls have no effect, apart from the last blending mode and the list of missing
// characters.
struct FQuadLog : Render
{
    struct FQuad
    {
        Material* MyMaterial;
        // Indexed by the corner number passed to SetVertex, which must be 0 to 3. The arrays start
        // at zero, so a corner that is not set reads as 0.
        float X[4] = {}, Y[4] = {};
    };
    void ApplyMaskMode(MaskMode) override {}
    void ApplyBlendingMode(BlendingMode mode) override { Blending = mode; }
    void ApplyAddressingMode(AddressingMode, AddressingMode) override {}
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginQuad(Material* material) override { Quads.push_back(FQuad{material}); }
    void EndQuad() override {}
    void SetVertex(int i, float x, float y, float) override { Quads.back().X[i] = x; Quads.back().Y[i] = y; }
    void SetColor(int, const ScreenColor&) override {}
    void SetUV(int, float, float) override {}
    void OnMissingGlyph(const Font&, char16_t c) override { Missing.push_back(c); }
    int Blending = -1;
    std::vector<FQuad> Quads;
    // Keeps the order of the reports and any repeats, so a test can compare it with a plain
    // string.
    std::u16string Missing;
};

class FontFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    // Members are built in the order they are declared, so World exists before the server is made.
    // TearDown deletes the server while World is still alive, and after the test body's own font
    // references have gone.
    FontServer* Server = FontServer::CreateSingleton(new FPixmapFactory());

    void TearDown() override { FontServer::DeleteSingleton(); }

    // Writes the description into the in-memory file system under the given path, then asks for
    // the font by the description's own name. Fonts are shared by name, so a test that loads
    // several must give each its own name or it may get an earlier font back. Loading to the same
    // path again replaces the earlier bytes.
    RefPtr<Font> LoadFont(const WFont& description, bool bigEndian, const char* file = "fonts/title.tft")
    {
        TestFileReader::ms_files[file] = WriteFont(description, bigEndian);
        return Server->RequestFont(description.name.c_str(), file, FontType(FontType::PIXMAP), nullptr);
    }
    // Callers check that the font loaded before they use the result, because they read its fields
    // straight away.
    static const PixmapFont* Pixmap(const RefPtr<Font>& font) { return static_cast<const PixmapFont*>(font.Get()); }
};
} // namespace

TEST_F(FontFixture, VersionsAndByteOrders)
{
    WFont old;
    old.version = 110;
    for (int i = 0; i < 224; ++i)
    {
        WGlyph g;
        // The 224 glyphs cover characters 32 to 255 in order, so a character's glyph index is its
        // code less 32: 'A' is 65 and gets index 33, as expected below.
        g.c = uint16_t(32 + i);
        g.advance = uint8_t(i % 7 + 1);
        old.glyphs.push_back(g);
    }
    RefPtr<Font> font110 = LoadFont(old, true, "fonts/old.tft");
    ASSERT_TRUE(font110);
    EXPECT_EQ(Pixmap(font110)->m_glyphTable.GetGlyphIndex('A'), 33);
    EXPECT_EQ(Pixmap(font110)->m_nbGlyph, 224);
    EXPECT_EQ(Pixmap(font110)->m_nbPage, 1);

    // Big is the byte order the file is written in. Versions 109 and 148 lie just outside the
    // range that loads, whose ends 110 and 147 are both tried in this test.
    struct FCase { int16_t Version; bool ZeroMarker; bool Big; bool Loads; };
    static const FCase Cases[] = {
        {140, true, true, true}, {141, true, true, false},    // a zero marker is the console's order, before 141 only
        {147, false, false, true}, {147, false, true, true},  // a swapped marker swaps the version too
        {109, false, true, false}, {148, false, true, false},
    };
    int n = 0;
    for (const FCase& c : Cases)
    {
        WFont f = SampleFont(c.Version);
        // The counter goes into both the font name and the path, so no case can be answered with a
        // font or a file left by another. It is raised where the path is built, after the name has
        // used it.
        f.name = "case" + std::to_string(n);
        f.zeroMarker = c.ZeroMarker;
        const std::string file = "fonts/case" + std::to_string(n++) + ".tft";
        EXPECT_EQ(bool(LoadFont(f, c.Big, file.c_str())), c.Loads) << c.Version << " " << c.ZeroMarker << " " << c.Big;
    }
}

TEST_F(FontFixture, PagesComeFromU1UntilTheFieldExists)
{
    for (int16_t version : {146, 147})
    {
        WFont f = SampleFont(version);
        f.name = "paged" + std::to_string(version);
        // With two pages, index 1 is a page the font has in both versions. A glyph that points
        // past the last page would make the load fail.
        f.pages = 2;
        // Glyphs 1 and 2 are set so that the two sources disagree. Version 146 takes 1 from the
        // whole part of 1.25 and ignores the field, so glyph 1 is on page 1 and glyph 2 on page 0.
        // Version 147 reads the field, and the pages are the other way round.
        f.glyphs[1].u1 = 1.25f;     // page 1 from its whole part before 147
        f.glyphs[1].page = 0;
        f.glyphs[2].page = 1;
        RefPtr<Font> font = LoadFont(f, version == 146, ("fonts/p" + std::to_string(version) + ".tft").c_str());
        ASSERT_TRUE(font) << version;
        EXPECT_EQ(Pixmap(font)->m_glyphMetrics[1].m_pageIndex, version == 146 ? 1 : 0);
        EXPECT_EQ(Pixmap(font)->m_glyphMetrics[2].m_pageIndex, version == 146 ? 0 : 1);
        EXPECT_NE(Pixmap(font)->m_textureInfos[1].m_material, nullptr);
    }
}

TEST_F(FontFixture, AFontIsSharedByNameInAnyCase)
{
    RefPtr<Font> first = LoadFont(SampleFont(), true);
    ASSERT_TRUE(first);
    TestFileReader::ms_files.clear();   // a second load would fail
    // Both the case of the name and the path differ from the first request. The name alone finds
    // the loaded font, so the path is not needed and the count of fonts stays at 1.
    RefPtr<Font> again = Server->RequestFont("TITLE", "fonts/other.tft", FontType(FontType::PIXMAP), nullptr);
    EXPECT_EQ(again.Get(), first.Get());
    EXPECT_EQ(Server->GetNbFonts(), 1u);
    // Code 10 is a line break, so C starts a new line and adds nothing to the width of the line
    // with A and B, 8 + 9 = 17.
    const char16_t text[] = {u'A', u'B', 10, u'C', 0};
    EXPECT_EQ(first->GetStringLength(text), 8 + 9);
}

// Each refused file is told with its name and its fault: a font that does
// not load leaves every text drawn in it blank.
TEST_F(FontFixture, BadFontFilesDoNotLoad)
{
    // Spoil is a plain function pointer, which works because the lambdas in the table capture
    // nothing. What only labels a failure, while Fault is the part of the warning that must
    // appear.
    struct FCase { const char* What; void (*Spoil)(WFont&); const char* Fault; };
    static const FCase Cases[] = {
        {"table names a missing glyph", [](WFont& f) { f.table['Q'] = 200; }, "names a glyph it does not have"},
        {"glyph on a missing page", [](WFont& f) { f.glyphs[3].page = 1; }, "on a texture page it does not have"},
        {"no pages", [](WFont& f) { f.pages = 0; }, "it has no texture page"},
    };
    int n = 0;
    for (const FCase& c : Cases)
    {
        // A fresh sample for each case keeps one fault from carrying over into the next.
        WFont f = SampleFont();
        f.name = "bad" + std::to_string(n);
        c.Spoil(f);
        const std::string file = "fonts/bad" + std::to_string(n++) + ".tft";
        // The capture must exist before the load to see its warnings. It lives for one round, so
        // an earlier case's message cannot satisfy the checks of this one.
        FWarnCapture warnings;
        EXPECT_FALSE(LoadFont(f, true, file.c_str())) << c.What;
        EXPECT_TRUE(warnings.Contains(("The font file '" + file + "' cannot be read: ").c_str())) << warnings.Joined();
        EXPECT_TRUE(warnings.Contains(c.Fault)) << c.What << ": " << warnings.Joined();
    }
    // A refused font leaves no entry behind in the server.
    EXPECT_EQ(Server->GetNbFonts(), 0u);

    std::vector<uint8_t> bytes = WriteFont(SampleFont(), false);
    // Tries cut lengths 1, 8, 15 and so on, each shorter than the whole file. Whatever record the
    // cut falls in, the load must fail and name the file.
    for (size_t cut = 1; cut < bytes.size(); cut += 7)
    {
        TestFileReader::ms_files["fonts/cut.tft"] = std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        FWarnCapture warnings;
        EXPECT_FALSE(Server->LoadAndRequestFont("cut", "fonts/cut.tft", FontType(FontType::PIXMAP), nullptr)) << cut;
        EXPECT_TRUE(warnings.Contains("The font file 'fonts/cut.tft' cannot be read: ")) << cut;
    }
    // One byte of the signature is wrong and the rest of the file is whole, so the warning has to
    // be about the signature and nothing later.
    bytes[0] = 'X';
    TestFileReader::ms_files["fonts/unsigned.tft"] = bytes;
    FWarnCapture warnings;
    EXPECT_FALSE(Server->LoadAndRequestFont("unsigned", "fonts/unsigned.tft", FontType(FontType::PIXMAP), nullptr));
    EXPECT_TRUE(warnings.Contains("The font file 'fonts/unsigned.tft' cannot be read: it has no font signature"))
        << warnings.Joined();

    // A font file whose own name is not the one asked for loads under its own, and says so.
    WFont renamed = SampleFont();
    // The hex escape ends at the 'o', which is not a hex digit, so the name holds the single
    // control character 1. The warning is expected to print that character as a question mark.
    renamed.name = std::string("Menu\x01ont");
    TestFileReader::ms_files["fonts/renamed.tft"] = WriteFont(renamed, false);
    FWarnCapture renamedWarnings;
    EXPECT_TRUE(Server->RequestFont("MenuFont", "fonts/renamed.tft", FontType(FontType::PIXMAP), nullptr));
    EXPECT_TRUE(renamedWarnings.Contains(
        "The font file 'fonts/renamed.tft' names its font \"Menu?ont\", not \"MenuFont\": no text finds it"))
        << renamedWarnings.Joined();

    WFont longName = SampleFont();
    // A name of 64 characters must come back whole, not cut to a fixed size.
    longName.name = std::string(64, 'x');
    RefPtr<Font> font = LoadFont(longName, true, "fonts/long.tft");
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(font->GetName()).size(), 64u);
}

TEST_F(FontFixture, DrawingShearsBoldsUnderlinesAndWidensSpaces)
{
    RefPtr<Font> font = LoadFont(SampleFont(), true);
    ASSERT_TRUE(font);
    FQuadLog* render = new FQuadLog();
    // DrawString draws through this singleton, so the log must be in place before the first call.
    // It is deleted and the pointer cleared at the end, so a later test does not draw into a freed
    // object.
    Render::ms_singleton = render;
    const char16_t text[] = {u'A', u' ', u'A', 0};
    Font::Style style;
    style.m_italic = true;
    font->DrawString(text, 10, 0, style, 5.0f, 3);
    // The space gets a quad too, so three characters give three quads, and index 2 is the second
    // A.
    ASSERT_EQ(render->Quads.size(), 3u);
    EXPECT_FLOAT_EQ(render->Quads[0].X[0] - render->Quads[0].X[3], 0.25f * 4);     // shear from the space's advance
    // Both A's lean by the same amount, so the shear cancels out and the distance is pure advance:
    // 8 for the A, 4 for the space and 5 extra, 17 in all.
    EXPECT_FLOAT_EQ(render->Quads[2].X[3] - render->Quads[0].X[3], 8 + 4 + 5);      // spaceExtra after the space only
    EXPECT_EQ(render->Blending, BLENDING_ONLY_ALPHA);

    // Without this the quads of the italic text would still be counted below.
    render->Quads.clear();
    Font::Style bold;
    bold.m_bold = true;
    bold.m_underlined = true;
    font->DrawString(text, 0, 0, bold, 0.0f, 1);
    ASSERT_EQ(render->Quads.size(), 3u);       // the glyph, its bold copy, the underline
    EXPECT_EQ(render->Quads[2].MyMaterial, nullptr);
    EXPECT_FLOAT_EQ(render->Quads[2].Y[2] - render->Quads[2].Y[0], 1.0f);           // half a pixel drawn one pixel thick
    delete render;
    Render::ms_singleton = nullptr;
}

// A character the font has no glyph of is told to the renderer each time it
// is drawn, and drawn as the font's glyph 0 (here the empty space); spaces,
// line breaks and the characters the font has are not.
TEST_F(FontFixture, ACharacterWithoutAGlyphIsToldToTheRenderer)
{
    RefPtr<Font> font = LoadFont(SampleFont(), false);
    ASSERT_TRUE(font);
    FQuadLog* render = new FQuadLog();
    Render::ms_singleton = render;
    // Seven characters before the terminator, which matches the count of 7 passed to DrawString.
    const char16_t text[] = u"Ab Z\n!\u00E9";
    font->DrawString(text, 0, 0, Font::Style(), 0.0f, 7);
    EXPECT_EQ(render->Missing, u"b!\u00E9");
    // The line break is the one character without a quad: 7 - 1 = 6. The three missing characters
    // still get one each.
    EXPECT_EQ(render->Quads.size(), 6u);
    EXPECT_TRUE(Pixmap(font)->HasGlyph(u'Z'));
    EXPECT_TRUE(Pixmap(font)->HasGlyph(u' '));
    EXPECT_FALSE(Pixmap(font)->HasGlyph(u'z'));
    delete render;
    Render::ms_singleton = nullptr;
}

TEST_F(FontFixture, PackagesLoadTheirFontsAndFamilies)
{
    TestFileReader::ms_files["ui/title.tft"] = WriteFont(SampleFont(), false);
    WPackage p;
    p.families = {"Heading"};
    std::vector<uint8_t> bytes = Write(p, true);
    // Replace the empty font list with one font record and point the family at it.
    ByteWriter record(true);
    record.U32(1);
    record.S32(0);
    record.Str8("Title");
    record.Str8("title.tft");
    ByteWriter family(true);
    family.U32(Crc("Heading"));
    family.Str8("Heading");
    family.Str8("Title");
    family.Str8("");
    WPackage empty;
    const std::vector<uint8_t> head = Write(empty, true);
    // The body up to the font count is the same in both: name, display, materials, substitutions.
    const size_t fontCount = 14 + 4 + 4 + 8 + 4 + 4 + 4;
    std::vector<uint8_t> patched(bytes.begin(), bytes.begin() + ptrdiff_t(fontCount));
    patched.insert(patched.end(), record.m_bytes.begin(), record.m_bytes.end());
    const std::vector<uint8_t> familyCount = {0, 0, 0, 1};
    patched.insert(patched.end(), familyCount.begin(), familyCount.end());
    patched.insert(patched.end(), family.m_bytes.begin(), family.m_bytes.end());
    const size_t afterFamilies = fontCount + 4 + 4 + 4 + 7 + 4 + 4;
    patched.insert(patched.end(), bytes.begin() + ptrdiff_t(afterFamilies), bytes.end());
    (void)head;

    List<Package*> bank;
    // The record names the font file as title.tft and the package is loaded from ui/, where the
    // font file was stored above, so the name is taken relative to the package's folder.
    FLoadResult r = LoadBytes(patched, "ui/fonts.tfb", bank);
    ASSERT_EQ(r.Error, loadpackageerrors::SUCCESS);
    ASSERT_EQ(r.MyPackage->m_fonts.size(), 1u);
    // The family names its font as "Title", and that name must lead to the same object the package
    // holds, not a second font.
    EXPECT_EQ(r.MyPackage->GetFontFamily(0)->GetFont(), r.MyPackage->m_fonts[0].Get());
    EXPECT_EQ(r.Unresolved, 0);
    delete r.MyPackage;
    EXPECT_EQ(Server->GetNbFonts(), 0u);    // no package holds it any more
}
