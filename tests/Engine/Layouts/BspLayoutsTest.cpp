// Stored layouts of BSP models, light maps and editing polygons.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Pins the byte layout of BSP records and what loading does with streams of older versions. Most
// tests save a filled record, compare it with a fixture, then load it or a hand-written older
// stream and check the members. Gated fields are probed on both sides of a version boundary, and
// members are often given odd values first so that a reset, a skip or a leftover can be told
// apart. Light map textures also convert their texels for the device during saving and loading,
// and a reference walk reaches projector materials that a package leaves out.
TEST(BspLayout, LeafVersionGates)
{
    struct FCase { INT LicenseeVer; std::vector<BYTE> Bytes; INT DynLight, PawnLight; };
    // The third byte is consumed in the first case but ignored: both lights take 7 from the byte
    // before it. At 97 both take the 9. At 98 a trailing byte gives the pawn light its own value,
    // 4, making 12 bytes instead of 11.
    const FCase Cases[] = {
        { 95, FFixture().U8(2).U8(7).U8(9).U64(0x30).Bytes, 7, 7 },
        { 97, FFixture().U8(2).U8(7).U8(9).U64(0x30).Bytes, 9, 9 },
        { 98, FFixture().U8(2).U8(7).U8(9).U64(0x30).U8(4).Bytes, 9, 4 },
    };
    for (const FCase& C : Cases)
    {
        FLeaf Leaf{};
        EXPECT_EQ(LoadRecord(Leaf, C.Bytes, { PACKAGE_FILE_VERSION, C.LicenseeVer }), (INT)C.Bytes.size()) << C.LicenseeVer;
        EXPECT_EQ(Leaf.iZone, 2);
        EXPECT_EQ(Leaf.iPermeating, 7);
        EXPECT_EQ(Leaf.iFirstDynLight, C.DynLight) << C.LicenseeVer;
        EXPECT_EQ(Leaf.iFirstPawnLight, C.PawnLight) << C.LicenseeVer;
        EXPECT_EQ(Leaf.VisibleZones, 0x30u);
    }
    // In memory the pawn light comes before the zone mask, but on disk it follows it, because it
    // was appended to the older layout. Saving must also leave the record itself unchanged.
    FLeaf Current{ 2, 7, 9, 4, 0x30 };
    EXPECT_EQ(SaveRecord(Current), Cases[2].Bytes);
    EXPECT_EQ(Current.iFirstDynLight, 9);
}

TEST(BspLayout, VertexPoolEntriesAreTwoCompactIndices)
{
    FVert Vert{ 100, -1 };
    // A compact index keeps six value bits in its first byte, with 0x40 for "more follows" and
    // 0x80 for the sign. So 100 is 36 + 64, giving 0x64 then 0x01, and -1 is 0x81.
    EXPECT_EQ(SaveRecord(Vert), (std::vector<BYTE>{ 0x64, 0x01, 0x81 }));
}

TEST(BspLayout, BspVertexStoresTextureCoordinatesBeforeTheNormal)
{
    // The initialiser lists the normal second, and its values are numbered so that the stored
    // order reads simply 1 to 10.
    FBspVertex Vertex{ { 1, 2, 3 }, { 8, 9, 10 }, 4, 5, 6, 7 };
    EXPECT_EQ(SaveRecord(Vertex), FFixture().F32s(10, 1).Bytes);

    struct FCase { INT LicenseeVer; INT Bytes; };
    // Versions 32, 33 and 35 read 28 bytes more than the 40 of the current layout. The fixture is
    // long enough for the larger form, and the normal is still 8, 9, 10 in both, so the extra
    // bytes come after it.
    for (const FCase& C : { FCase{ 31, 40 }, FCase{ 32, 68 }, FCase{ 33, 68 }, FCase{ 35, 68 }, FCase{ 36, 40 } })
    {
        FBspVertex Back{};
        EXPECT_EQ(LoadRecord(Back, FFixture().F32s(17, 1).Bytes, { PACKAGE_FILE_VERSION, C.LicenseeVer }), C.Bytes) << C.LicenseeVer;
        EXPECT_EQ(Back.Normal, FVector(8, 9, 10));
    }
}

TEST(BspLayout, SectionZoneWordsFromLicenseeVersion51)
{
    FBspSection Section;
    Section.Vertices.Vertices.AddItem(FBspVertex{});
    Section.Vertices.Revision = 3;
    Section.Material = (UMaterial*)FakeObject(2);
    Section.NumNodes = 4;
    Section.PolyFlags = 5;
    Section.iLightMapTexture = 6;
    Section.ZoneId = 7;
    Section.bFogPerZone = 1;
    // The vertex array (a count and 40 zero bytes) and its revision come first, then material,
    // node count, flags and light map index: 58 bytes. The two zone words add 4 more from version
    // 51.
    const FFixture Head = FFixture().U8(1).Zeros(40).S32(3).U8(2).S32(4).U32(5).S32(6);
    EXPECT_EQ(SaveRecord(Section, { PACKAGE_FILE_VERSION, 50 }), Head.Bytes);
    EXPECT_EQ(SaveRecord(Section), FFixture(Head).U16(7).U16(1).Bytes);

    TArray<FBspSection> Loaded;
    EXPECT_EQ(LoadRecord(Loaded, FFixture().U8(1).U8(0).S32(0).U8(0).S32(1).U32(0).S32(-1).U16(7).U16(1).Bytes), 23);
    ASSERT_EQ(Loaded.Num(), 1);
    EXPECT_EQ(Loaded(0).ZoneId, 7);
    // No cache id is present in the 23 bytes, so loading has to assign one.
    EXPECT_EQ(Loaded(0).Vertices.CacheId & 0xFF, 225u);
    EXPECT_EQ(Loaded(0).Material, nullptr);
}

TEST(BspLayout, LightBitmapStoresStrideAfterItsSize)
{
    FLightBitmap Bitmap;
    Bitmap.LightActor = (AActor*)FakeObject(1);
    Bitmap.Bits.AddItem(0x5A);
    Bitmap.SizeX = 1; Bitmap.SizeY = 2; Bitmap.Stride = 3;
    Bitmap.MinX = 4; Bitmap.MinY = 5; Bitmap.MaxX = 6; Bitmap.MaxY = 7;
    // This offset is set only to show that it is absent from the expected bytes.
    Bitmap.OffsetX = 99;
    const std::vector<BYTE> Bytes = SaveRecord(Bitmap);
    EXPECT_EQ(Bytes, FFixture().U8(1).U8(1).U8(0x5A).S32(1).S32(2).S32(3).S32(4).S32(5).S32(6).S32(7).Bytes);

    FLightMap Map;
    Map.iTexture = 1; Map.SizeX = 8;
    Map.WorldToLightMap = FMatrix::Identity;
    Map.LightMapBase = Map.LightMapX = Map.LightMapY = FVector(0, 0, 0);
    Map.Bitmaps.AddItem(Bitmap);
    Map.Level = (ULevel*)FakeObject(2);
    Map.Revision = 4;
    const std::vector<BYTE> MapBytes = SaveRecord(Map);
    // The matrix takes 64 bytes and the three vectors 36. One byte counts the bitmaps, the single
    // bitmap takes 31, the level reference 1 and the revision 4, so with the leading 7 the total
    // is 144.
    EXPECT_EQ(MapBytes.size(), 7u + 64u + 36u + 1u + Bytes.size() + 1u + 4u);
    FLightMap Back;
    EXPECT_EQ(LoadRecord(Back, MapBytes), (INT)MapBytes.size());
    ASSERT_EQ(Back.Bitmaps.Num(), 1);
    EXPECT_EQ(Back.Bitmaps(0).Stride, 3);
    EXPECT_EQ(Back.Level, (ULevel*)FakeObject(2));
    EXPECT_EQ(Back.SizeX, 8);
}

TEST(BspLayout, LightMapTextureVersionGatesAndTheDeviceConversion)
{
    FLightMapTexture Texture;
    Texture.Level = (ULevel*)FakeObject(1);
    Texture.LightMaps.AddItem(3);
    Texture.Revision = 2;
    Texture.StaticTexture.Data.AddItem(0xAB);
    Texture.StaticTexture.Format = 5;
    Texture.StaticTexture.Width = 16;
    Texture.StaticTexture.Height = 8;
    Texture.StaticTexture.Revision = 1;
    Texture.bStaticLightmap = 1;
    Texture.LightMapsRevision.AddItem(9);

    // One texel of a 16x8 page: the device refuses it both ways and keeps no stale copy.
    Texture.StaticTexture.DeviceData.AddItem(0xCD);
    const std::vector<BYTE> Bytes = SaveRecord(Texture);
    EXPECT_EQ(Bytes, FFixture().U8(1).U8(1).S32(3).S32(2).U8(1).U8(0xAB).U8(5).S32(16).S32(8).S32(1)
                         .U8(1).U8(1).S32(9).Bytes);
    FLightMapTexture Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), (INT)Bytes.size());
    EXPECT_EQ(Texture.StaticTexture.DeviceData.Num(), 0);
    EXPECT_EQ(Back.StaticTexture.bConverted, 0);
    EXPECT_EQ(Back.StaticTexture.DeviceData.Num(), 0);
    EXPECT_EQ(Back.StaticTexture.Data.Num(), 1);
    EXPECT_EQ(Back.LightMapsRevision.Num(), 1);

    // Licensee version 70: a dropped u64 and two dropped lazy arrays stand in for the texels.
    const std::vector<BYTE> Old = FFixture().U8(1).U8(0).U64(0x1122334455667788ull).S32(2)
                                      .S32(21).U8(2).U8(0xEE).U8(0xEE)      // lazy: ends at 21, two bytes
                                      .S32(26).U8(0)                        // lazy: ends at 26, empty
                                      .U8(5).S32(16).S32(8).S32(1).Bytes;
    FLightMapTexture FromOld;
    // This version stores no static flag, and the loader leaves the member alone, so the 7 must
    // survive.
    FromOld.bStaticLightmap = 7;
    EXPECT_EQ(LoadRecord(FromOld, Old, { PACKAGE_FILE_VERSION, 70 }), (INT)Old.size());
    EXPECT_EQ(FromOld.Revision, 2);
    EXPECT_EQ(FromOld.StaticTexture.Data.Num(), 0);
    EXPECT_EQ(FromOld.StaticTexture.Width, 16);
    EXPECT_EQ(FromOld.LightMapsRevision.Num(), 0);
    EXPECT_EQ(FromOld.bStaticLightmap, 7);

    // A whole palettised page is converted on the way out and on the way in;
    // Data stays as stored.
    FLightMapTexture Page;
    // At one byte per texel, 8 by 8 needs exactly the 64 bytes added by the loop, so the page is
    // complete and can be converted.
    Page.StaticTexture.Format = TEXF_P8;
    Page.StaticTexture.Width = Page.StaticTexture.Height = 8;
    for (INT i = 0; i < 64; i++)
        Page.StaticTexture.Data.AddItem((BYTE)i);
    const std::vector<BYTE> PageBytes = SaveRecord(Page);
    EXPECT_EQ(Page.StaticTexture.bConverted, 1);
    FLightMapTexture PageBack;
    EXPECT_EQ(LoadRecord(PageBack, PageBytes), (INT)PageBytes.size());
    EXPECT_EQ(PageBack.StaticTexture.bConverted, 1);
    EXPECT_GT(PageBack.StaticTexture.DeviceData.Num(), 0);
    ASSERT_EQ(PageBack.StaticTexture.Data.Num(), 64);
    EXPECT_EQ(appMemcmp(PageBack.StaticTexture.Data.GetData(), Page.StaticTexture.Data.GetData(), 64), 0);
}

TEST(BspLayout, NodesSurfacesAndPolygons)
{
    FBspNode Node;
    Node.Plane = FPlane(0, 0, 1, 5);
    Node.ZoneMask = 3;
    Node.NodeFlags = 0xFF;
    Node.iVertPool = 1; Node.iSurf = 2;
    Node.ExclusiveSphereBound = FSphere(FVector(1, 2, 3), 4);
    Node.iZone[1] = 2;
    Node.NumVertices = 4;
    Node.iLeaf[0] = 6;
    const std::vector<BYTE> Bytes = SaveRecord(Node);
    EXPECT_EQ(Bytes.size(), 71u);
    FBspNode Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 71);
    // 0xFF masked with 0x1F loses its top three bits.
    EXPECT_EQ(Back.NodeFlags, 0x1F);            // only the stored flags survive
    EXPECT_EQ(Back.iBack, INDEX_NONE);
    EXPECT_EQ(Back.iLeaf[0], 6);
    EXPECT_EQ(Back.NumVertices, 4);

    FBspSurf Surf;
    Surf.Material = (UMaterial*)FakeObject(1);
    Surf.PolyFlags = 8;
    Surf.Actor = (ABrush*)FakeObject(2);
    Surf.Nodes.AddItem(4);
    Surf.Plane = FPlane(1, 0, 0, 2);
    Surf.LightMapScale = 32.f;
    // The surface's node list is filled above but adds nothing here. The 0x81 is a compact -1, and
    // the four zeros before it are indices left at 0.
    EXPECT_EQ(SaveRecord(Surf), FFixture().U8(1).U32(8).U8(0).U8(0).U8(0).U8(0).U8(0x81).U8(2).F32(1).F32(0).F32(0).F32(2)
                                     .F32(32).Bytes);

    FPoly Poly;
    Poly.NumVertices = 3;
    Poly.TextureU = FVector(256, 0, 0);
    Poly.Vertex[2] = FVector(7, 8, 9);
    const std::vector<BYTE> PolyBytes = SaveRecord(Poly);
    // Only the three vertices in use are written, 12 bytes each for the 36, so the record's size
    // follows NumVertices; here it is 101.
    EXPECT_EQ(PolyBytes.size(), 1u + 48u + 36u + 4u + 1u + 1u + 4u + 1u + 1u + 4u);
    for (INT Ver : { 128, 129 })
    {
        FPoly PolyBack;
        EXPECT_EQ(LoadRecord(PolyBack, PolyBytes, { Ver, PACKAGE_FILE_VERSION_LICENSEE }), (INT)PolyBytes.size());
        EXPECT_EQ(PolyBack.Vertex[2], FVector(7, 8, 9));
        // Loading version 128 divides the texture axis by 256, while 129 takes it as stored.
        EXPECT_EQ(PolyBack.TextureU.X, Ver == 128 ? 1.f : 256.f) << Ver;
    }
    FPoly TooMany;
    // The 300 zero floats are far more than 17 vertices need, so the error comes from the count
    // and not from running out of bytes. The polygon is left with no vertices.
    EXPECT_EQ(LoadRecord(TooMany, FFixture().U8(17).F32s(300, 0).Bytes), -1);
    EXPECT_EQ(TooMany.NumVertices, 0);
}

TEST(BspLayout, ReferenceWalksSeeTheProjectorMaterialsOfANode)
{
    FProjectorRenderInfo Render{ (UMaterial*)FakeObject(1) };
    FStaticProjectorInfo Static{ &Render, (UMaterial*)FakeObject(2) };
    FBspNode Node;
    Node.Projectors.AddItem(&Static);
    FReferenceList Walk;
    Walk << Node;
    // The material of the render info is reported before the one held by the static projector
    // itself.
    EXPECT_EQ(Walk.Seen, (std::vector<UObject*>{ FakeObject(1), FakeObject(2) }));

    EXPECT_EQ(SaveRecord(Node).size(), 71u);    // a package never holds the list
}
