// Stored layouts of fonts, sound behaviours and the packed archive's directory.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Checks the exact bytes of font glyphs, legacy font pages, character remaps, delayed sound
// behaviours and archive directory entries. Records are saved first, and most are then loaded
// back, with the consumed length showing that nothing is left over. Only the sound behaviour
// varies with the licensee version.
TEST(FontLayout, GlyphIsSeventeenBytes)
{
    FFontCharacter Glyph{ { { 1, 2, -3, 4 } }, 9 };
    const std::vector<BYTE> Bytes = SaveRecord(Glyph);
    EXPECT_EQ(Bytes, FFixture().S32(1).S32(2).S32(-3).S32(4).U8(9).Bytes);
    FFontCharacter Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes), 17);
    EXPECT_EQ(Back.Rect[2], -3);
    EXPECT_EQ(Back.PageIndex, 9);
}

TEST(FontLayout, LegacyPagesAndTheCharacterMap)
{
    FOLDFontPage Page;
    Page.Texture = (UTexture*)FakeObject(2);
    Page.Characters.AddItem(FOLDFontCharacter{ { 1, 2, 3, 4 } });
    EXPECT_EQ(SaveRecord(Page), FFixture().U8(2).U8(1).S32(1).S32(2).S32(3).S32(4).Bytes);

    TMap<char, char> Remap;
    // Both key and value are single raw bytes, so -5 is stored as 256 - 5 = 251, or 0xFB.
    Remap.Set('a', (char)-5);
    const std::vector<BYTE> Bytes = SaveRecord(Remap);
    EXPECT_EQ(Bytes, (std::vector<BYTE>{ 0x01, 'a', 0xFB }));
    TMap<char, char> Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 3);
    ASSERT_NE(Back.Find('a'), nullptr);
    EXPECT_EQ(*Back.Find('a'), (char)-5);
}

TEST(SoundLayout, DelayedBehaviourGainsItsRandomDelayAtVersion65)
{
    DelayedBehavior Behavior{ (USoundBehavior*)FakeObject(1), 0.5f, 1, 0.25f, 2.f };
    EXPECT_EQ(SaveRecord(Behavior, { PACKAGE_FILE_VERSION, 64 }), FFixture().U8(1).F32(0.5f).Bytes);
    const std::vector<BYTE> Bytes = SaveRecord(Behavior);
    EXPECT_EQ(Bytes, FFixture().U8(1).F32(0.5f).S32(1).F32(0.25f).F32(2.f).Bytes);

    // Starting from a copy with the random delay filled in proves that loading version 64, which
    // holds only a reference and a float (5 bytes), clears the three newer members instead of
    // keeping them.
    DelayedBehavior Old = Behavior;
    EXPECT_EQ(LoadRecord(Old, FFixture().U8(0).F32(1.f).Bytes, { PACKAGE_FILE_VERSION, 64 }), 5);
    EXPECT_EQ(Old.Behavior, nullptr);
    EXPECT_EQ(Old.bIsRandomDelay, 0);
    EXPECT_EQ(Old.MinDelay, 0.f);
    EXPECT_EQ(Old.MaxDelay, 0.f);

    TArray<USoundBehavior*> Behaviors;
    Behaviors.AddItem((USoundBehavior*)FakeObject(3));
    // The array holds pointers, but what is stored is a count and object references, not the
    // behaviours themselves.
    EXPECT_EQ(SaveRecord(Behaviors), (std::vector<BYTE>{ 0x01, 0x03 }));
}

TEST(ArchiveDirectoryLayout, EntryIsItsNameThenThreeIntegers)
{
    FArchiveItem Item;
    Item.Filename = FString("a.b");
    Item.Offset = 16; Item.Size = 32; Item.Extra = -1;
    const std::vector<BYTE> Bytes = SaveRecord(Item);
    // The string length is 4 for three characters because the terminating zero is counted and
    // stored. The entry is 17 bytes in total.
    EXPECT_EQ(Bytes, FFixture().U8(4).U8('a').U8('.').U8('b').U8(0).S32(16).S32(32).S32(-1).Bytes);
    FArchiveItem Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), (INT)Bytes.size());
    EXPECT_EQ(Back.Filename, FString("a.b"));
    EXPECT_EQ(Back.Size, 32u);
}
