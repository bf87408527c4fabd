// Stored layouts of a level's zone tables, projector lists and string maps.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Checks how zone tables, projector lists, streaming portals and travel maps are stored. The zone
// records append tables at given licensee versions, so an older stream is a prefix of the newer
// one and loads with the later tables empty. Projector lists are the exception: they answer only a
// reference walk and take no part in loading or saving.
TEST(LevelTablesLayout, ZoneSoundTablesGainSplittersAtVersion66)
{
    FZoneSoundProperties Zone;
    Zone.ZoneSoundActor = (AActor*)FakeObject(1);
    Zone.NeighbourTable.AddItem(4);
    Zone.SplitterTable.AddItem((AActor*)FakeObject(2));
    Zone.LinkedZISTable.AddItem((AActor*)FakeObject(3));
    const std::vector<BYTE> Old = SaveRecord(Zone, { PACKAGE_FILE_VERSION, 65 });
    EXPECT_EQ(Old, FFixture().U8(1).U8(1).S32(4).Bytes);
    // Each added table costs a count and a one-byte reference here, taking the record from 6 bytes
    // to 10.
    EXPECT_EQ(SaveRecord(Zone), FFixture().U8(1).U8(1).S32(4).U8(1).U8(2).U8(1).U8(3).Bytes);

    TArray<FZoneSoundProperties> Loaded;
    // Putting a count of 1 before the saved record turns it into a one-element array, so the
    // version gate is also tested through array loading.
    std::vector<BYTE> Bytes = FFixture().U8(1).Bytes;
    Bytes.insert(Bytes.end(), Old.begin(), Old.end());
    EXPECT_EQ(LoadRecord(Loaded, Bytes, { PACKAGE_FILE_VERSION, 65 }), (INT)Bytes.size());
    ASSERT_EQ(Loaded.Num(), 1);
    EXPECT_EQ(Loaded(0).ZoneSoundActor, (AActor*)FakeObject(1));
    EXPECT_EQ(Loaded(0).SplitterTable.Num(), 0);
    EXPECT_EQ(Loaded(0).LinkedZISTable.Num(), 0);
}

TEST(LevelTablesLayout, ZoneAITablesGainMoverSoundLinksAtVersion64)
{
    FZoneIAProperties Zone;
    Zone.ZoneIAActor = (AActor*)FakeObject(2);
    Zone.TableMoverSoundLinks.AddItem(FMoverSoundLink{ FakeObject(3), 7 });
    EXPECT_EQ(SaveRecord(Zone, { PACKAGE_FILE_VERSION, 63 }), FFixture().U8(2).U8(0).Bytes);
    // The moved boundary shows as 6 extra bytes: a count, a reference and a four-byte integer. The
    // zero before them is the count of a table left empty.
    EXPECT_EQ(SaveRecord(Zone, { PACKAGE_FILE_VERSION, 64 }), FFixture().U8(2).U8(0).U8(1).U8(3).S32(7).Bytes);
}

TEST(LevelTablesLayout, ReferenceWalksSeeProjectorMaterialsInListOrder)
{
    FProjectorRenderInfo First{ (UMaterial*)FakeObject(1) };
    FProjectorRenderInfo Second{ (UMaterial*)FakeObject(2) };
    TArray<FProjectorRenderInfo*> List;
    List.AddItem(&First);
    List.AddItem(&Second);
    FReferenceList Walk;
    Walk << List;
    EXPECT_EQ(Walk.Seen, (std::vector<UObject*>{ FakeObject(1), FakeObject(2) }));

    // Loading and saving archives are given nothing: there is no record to fill.
    EXPECT_TRUE(SaveRecord(List).empty());
    // The 0x05 would be a count if the list were read. Nothing is consumed, and the two pointers
    // added above stay in place.
    EXPECT_EQ(LoadRecord(List, { 0x05 }), 0);
    EXPECT_EQ(List.Num(), 2);
}

TEST(LevelTablesLayout, StreamingPortalStoresItsBytesBeforeItsCentre)
{
    Streaming::FStreamPortal Portal;
    Portal.m_oCenter = FVector(1, 2, 3);
    // The portal's leading byte is 0 because nothing was put in it, and the centre's 12 bytes
    // follow.
    EXPECT_EQ(SaveRecord(Portal), FFixture().U8(0).F32s(3, 1).Bytes);
}

TEST(LevelTablesLayout, TravelMapPairsAreTwoStrings)
{
    TMap<FString, FString> Travel;
    Travel.Set(FString("A"), FString("bc"));
    const std::vector<BYTE> Bytes = SaveRecord(Travel);
    // Lengths include the terminating zero, so "A" has length 2 and "bc" length 3. With the pair
    // count that makes 1 + 3 + 4 = 8 bytes.
    EXPECT_EQ(Bytes, (std::vector<BYTE>{ 0x01, 0x02, 'A', 0x00, 0x03, 'b', 'c', 0x00 }));
    TMap<FString, FString> Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 8);
    ASSERT_NE(Back.Find(FString("A")), nullptr);
    EXPECT_EQ(*Back.Find(FString("A")), FString("bc"));
}
