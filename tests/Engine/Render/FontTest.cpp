// Fonts: both package layouts, the remap table, glyph lookup and refusal
// of counts past the data.
#include "Classes/EngineClassTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

class FontWorld : public EngineClassWorld
{
protected:
    static std::vector<BYTE> Save(UFont* Font, INT LicenseeVer)
    {
        FLayoutArchive Ar(0, 1);
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArLicenseeVer = LicenseeVer;
        Font->Serialize(Ar);
        return Ar.Bytes;
    }
    static UBOOL Load(UFont* Font, const std::vector<BYTE>& Bytes, INT LicenseeVer)
    {
        FLayoutArchive Ar(1, 1, Bytes);
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArLicenseeVer = LicenseeVer;
        Font->Serialize(Ar);
        return !Ar.IsError();
    }
    // What the object's own data takes before the font's: an empty font's bytes
    // less its five empty items.
    std::vector<BYTE> ObjectPrefix()
    {
        std::vector<BYTE> Bytes = Save(NewObject<UFont>(), 29);
        Bytes.resize(Bytes.size() - 11);
        return Bytes;
    }
};

} // namespace

TEST_F(FontWorld, LegacyPagesLoadAsOneGlyphTable)
{
    FFixture F;
    F.Bytes = ObjectPrefix();
    F.U8(2);                                            // two pages
    F.U8(2).U8(3);                                      // texture 2, three glyphs
    for (INT i = 0; i < 3; i++)
        F.S32(i).S32(10).S32(8).S32(12);
    F.U8(3).U8(2);                                      // texture 3, two glyphs
    for (INT i = 0; i < 2; i++)
        F.S32(100 + i).S32(20).S32(6).S32(12);
    F.S32(3);                                           // glyphs per page, discarded
    F.S32(-1);                                          // kerning
    F.U8(1).U8('a').U8((BYTE)-5);                       // remap
    F.S32(1);                                           // remapped
    UFont* const Font = NewObject<UFont>();
    Font->ScaleFactor = 3.0f;
    ASSERT_TRUE(Load(Font, F.Bytes, 28));
    ASSERT_EQ(Font->Characters.Num(), 5);
    const BYTE Pages[5] = { 0, 0, 0, 1, 1 };
    for (INT i = 0; i < 5; i++)
        EXPECT_EQ(Font->Characters(i).PageIndex, Pages[i]) << i;
    EXPECT_EQ(Font->Characters(4).CellU, 101);
    EXPECT_EQ(Font->Characters(4).CellWidth, 6);
    ASSERT_EQ(Font->Textures.Num(), 2);
    EXPECT_EQ((UObject*)Font->Textures(1), FakeObject(3));
    EXPECT_EQ(Font->Kerning, -1);
    EXPECT_EQ(Font->IsRemapped, 1);
    EXPECT_EQ(Font->RemapChar('a'), (BYTE)-5);
    EXPECT_EQ(Font->RemapChar('b'), 'X');
    EXPECT_EQ(Font->ScaleFactor, 1.0f);
    // Only a load sets the scale: a walk that saves or marks leaves it as it is
    // (a loading screen may be drawing with the font meanwhile).
    Font->ScaleFactor = 3.0f;
    Save(Font, 29);
    EXPECT_EQ(Font->ScaleFactor, 3.0f);
    Font->ScaleFactor = 1.0f;

    // The flat layout round trips, and so does the legacy one written back.
    for (const INT LicenseeVer : { 28, 29 })
    {
        UFont* const Back = NewObject<UFont>();
        ASSERT_TRUE(Load(Back, Save(Font, LicenseeVer), LicenseeVer)) << LicenseeVer;
        ASSERT_EQ(Back->Characters.Num(), 5);
        EXPECT_EQ(Back->Characters(3).CellU, 100);
        EXPECT_EQ(Back->Characters(3).PageIndex, 1);
        EXPECT_EQ(Back->Textures.Num(), 2);
        EXPECT_EQ(Back->CharRemap.Num(), 1);
    }
}

TEST_F(FontWorld, RemapKeysAreSignedBytesAndGlyphsNeedTheirPage)
{
    UFont* const Font = NewObject<UFont>();
    for (INT k = 0; k < 256; k++)
        Font->CharRemap.Set((char)k, (char)(255 - k));
    Font->IsRemapped = 1;
    UFont* const Back = NewObject<UFont>();
    ASSERT_TRUE(Load(Back, Save(Font, 29), 29));
    for (INT k = 0; k < 256; k++)
        EXPECT_EQ(Back->RemapChar((char)k), (BYTE)(255 - k)) << k;

    Font->Characters.AddZeroed(3);
    Font->Characters(1).PageIndex = 1;
    Font->Textures.AddItem((UTexture*)FakeObject(1));
    Font->Textures.AddItem(nullptr);
    UTexture* Page = nullptr;
    EXPECT_NE(Font->FindGlyph(0, &Page), nullptr);
    EXPECT_EQ((UObject*)Page, FakeObject(1));
    EXPECT_EQ(Font->FindGlyph(1, &Page), nullptr);      // its page is missing
    Font->Characters(2).PageIndex = 7;
    EXPECT_EQ(Font->FindGlyph(2, &Page), nullptr);      // past the pages
    EXPECT_EQ(Font->FindGlyph(3, &Page), nullptr);      // past the glyphs
}

TEST_F(FontWorld, CountsPastTheDataAreTheLoadersError)
{
    const std::vector<BYTE> Prefix = ObjectPrefix();
    struct FCase { const char* Name; INT LicenseeVer; std::vector<BYTE> Rest; };
    const FCase Cases[] = {
        { "glyphs", 29, FFixture().U8(40).S32(1).Bytes },
        { "pages", 29, FFixture().U8(0).U8(30).U8(1).Bytes },
        { "legacy pages", 28, FFixture().U8(20).U8(1).Bytes },
        { "legacy glyphs", 28, FFixture().U8(1).U8(1).U8(50).S32(0).Bytes },
    };
    for (const FCase& Case : Cases)
    {
        std::vector<BYTE> Bytes = Prefix;
        Bytes.insert(Bytes.end(), Case.Rest.begin(), Case.Rest.end());
        UFont* const Font = NewObject<UFont>();
        EXPECT_FALSE(Load(Font, Bytes, Case.LicenseeVer)) << Case.Name;
        EXPECT_LE(Font->Characters.Num(), 0) << Case.Name;
    }
}
