// Stored layouts of static meshes, collision trees and instance lighting.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Checks how static mesh records are stored, using literal byte fixtures, hand-added sizes and
// loads into fresh objects. Where a record is loaded, the count of consumed bytes is often
// compared too, so that leftover or missing bytes show up. Beyond the layouts, the tests cover
// what loading leaves in memory: pointers that are not stored, cache ids, words shared by two
// views, and the refusal of a bad set count.
TEST(StaticMeshLayout, SectionIsFourteenBytesAndLoadsWithoutRenderData)
{
    FStaticMeshSection Section;
    Section.IsStrip = 1; Section.FirstIndex = 2; Section.MinVertexIndex = 3; Section.MaxVertexIndex = 4;
    Section.NumTriangles = 5; Section.NumPrimitives = 6;
    Section.LegacyMaterial = (UMaterial*)FakeObject(1);
    Section.gcnDispList = &Section;
    TArray<FStaticMeshSection> Sections;
    Sections.AddItem(Section);
    const std::vector<BYTE> Bytes = SaveRecord(Sections);
    // After the count byte come a 4-byte flag and five words, 14 bytes in all. Neither the
    // material nor the display list pointer is written, so a loaded section has both null.
    EXPECT_EQ(Bytes, FFixture().U8(1).S32(1).U16(2).U16(3).U16(4).U16(5).U16(6).Bytes);

    TArray<FStaticMeshSection> Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 15);
    ASSERT_EQ(Back.Num(), 1);
    EXPECT_EQ(Back(0).LegacyMaterial, nullptr);
    EXPECT_EQ(Back(0).gcnDispList, nullptr);
    EXPECT_EQ(Back(0).MaxVertexIndex, 4);
    EXPECT_EQ(Back(0).NumPrimitives, 6);
}

TEST(StaticMeshLayout, UVStreamsAnswerTheVertexStreamInterface)
{
    TArray<FStaticMeshUVStream> Streams;
    // Stream 0 has one UV pair, coordinate index 0 and revision 7; stream 1 has two pairs, index 1
    // and revision 8. That index is what turns into FVF_TexCoord1 below.
    const std::vector<BYTE> Bytes =
        FFixture().U8(2).U8(1).F32(0.5f).F32(0.25f).S32(0).S32(7).U8(2).F32s(4, 1).S32(1).S32(8).Bytes;
    EXPECT_EQ(LoadRecord(Streams, Bytes), (INT)Bytes.size());
    ASSERT_EQ(Streams.Num(), 2);
    EXPECT_EQ(Streams(0).GetCacheId() & 0xFF, 225u);
    EXPECT_EQ(Streams(1).GetCacheId() & 0xFF, 225u);
    EXPECT_NE(Streams(0).GetCacheId(), Streams(1).GetCacheId());
    EXPECT_EQ(Streams(1).GetRevision(), 8);

    FStaticMeshUVStream& Stream = Streams(1);
    EXPECT_EQ(Stream.GetStride(), 8);
    EXPECT_EQ(Stream.GetSize(), 16);
    FVertexComponent Component{};
    EXPECT_EQ(Stream.GetComponents(&Component), 1);
    EXPECT_EQ(Component.Type, CT_Float2);
    EXPECT_EQ(Component.Function, FVF_TexCoord1);
    FLOAT Data[4] = {};
    Stream.GetStreamData(Data);
    EXPECT_EQ(Data[3], 4.f);
    void* Raw = nullptr;
    Stream.GetRawStreamData(&Raw, 1);
    // The raw pointer goes straight into the stream's own array, at element 1, whereas
    // GetStreamData copied the four floats out.
    EXPECT_EQ(Raw, &Stream.UVs(1));

    EXPECT_EQ(SaveRecord(Streams), Bytes);
}

TEST(StaticMeshLayout, KDOPNodesShareTheirTrailingWordsBetweenLeavesAndInnerNodes)
{
    FkDOPNode Leaf;
    Leaf.bIsLeaf = 1;
    Leaf.t.NumTriangles = 3;
    Leaf.t.StartIndex = 12;
    const std::vector<BYTE> Bytes = SaveRecord(Leaf);
    EXPECT_EQ(Bytes, FFixture().F32(FLT_MAX).F32(FLT_MAX).F32(FLT_MAX).F32(-FLT_MAX).F32(-FLT_MAX).F32(-FLT_MAX)
                         .S32(1).U16(3).U16(12).Bytes);
    FkDOPNode Back;
    EXPECT_EQ(Back.n.LeftNode, MAXWORD);
    EXPECT_EQ(LoadRecord(Back, Bytes), 32);
    // The t and n views share storage, so the leaf's triangle count 3 and start index 12 read back
    // as left and right node; bIsLeaf tells which view applies.
    EXPECT_EQ(Back.n.LeftNode, 3);
    EXPECT_EQ(Back.n.RightNode, 12);

    FkDOPTree Tree;
    Tree.Nodes.AddItem(Leaf);
    Tree.Triangles.AddItem(FkDOPCollisionTriangle{ 1, 2, 3, 4 });
    EXPECT_EQ(SaveRecord(Tree).size(), 1u + 32u + 1u + 8u);
}

TEST(StaticMeshLayout, LightingVerticesOfOlderFilesCarryADroppedWord)
{
    struct FCase { INT LicenseeVer; INT Bytes; };
    for (const FCase& C : { FCase{ 35, 8 }, FCase{ 36, 4 } })
    {
        FLightingVertex Vertex{};
        const std::vector<BYTE> Bytes = FFixture().U8(1).U8(2).U8(3).U8(4).U32(0xDEADBEEF).Bytes;
        // Both cases offer 8 bytes. Licensee version 35 consumes the extra word and drops it,
        // while 36 stops after the 4 colour bytes.
        EXPECT_EQ(LoadRecord(Vertex, Bytes, { PACKAGE_FILE_VERSION, C.LicenseeVer }), C.Bytes);
        EXPECT_EQ(Vertex.Color, FColor(1, 2, 3, 4));
    }
}

TEST(StaticMeshLayout, LightInfoAndExtraFloats)
{
    FStaticMeshLightInfo Light;
    Light.LightActor = (AActor*)FakeObject(3);
    Light.VisibilityBits.AddItem(0xF0);
    Light.Applied = 1;
    EXPECT_EQ(SaveRecord(Light), FFixture().U8(3).U8(1).U8(0xF0).S32(1).Bytes);

    FStaticMeshMCSStream Stream;
    Stream.Data.AddItem(FStaticMeshMCS{ { 1, 2, 3, 4, 5, 6 } });
    Stream.Revision = 2;
    EXPECT_EQ(SaveRecord(Stream), FFixture().U8(1).F32s(6, 1).S32(2).Bytes);
}

TEST(StaticMeshLayout, RawTrianglesStoreOnlyTheirTextureSetsInUse)
{
    FStaticMeshTriangle Tri{};
    Tri.Vertices[0] = FVector(1, 2, 3);
    Tri.NumUVs = 2;
    Tri.UVs[2][1] = FStaticMeshUV{ 7, 8 };
    Tri.Colors[1] = FColor(9, 8, 7, 6);
    Tri.MaterialIndex = 4;
    Tri.SmoothingMask = 0x10;
    const std::vector<BYTE> Bytes = SaveRecord(Tri);
    // Three vertices, the set count, two sets of 8-byte UVs for three corners, three colours, then
    // material and smoothing mask: 108 bytes. UVs is indexed by corner first, then by set.
    EXPECT_EQ(Bytes.size(), 36u + 4u + 2u * 3u * 8u + 12u + 8u);

    FStaticMeshTriangle Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes), (INT)Bytes.size());
    EXPECT_EQ(Back.UVs[2][1].U, 7.f);
    EXPECT_EQ(Back.Colors[1], FColor(9, 8, 7, 6));
    EXPECT_EQ(Back.SmoothingMask, 0x10u);

    // A set count beyond what a triangle holds is the file's error, not an overrun.
    for (INT Lie : { 9, -1 })
    {
        FStaticMeshTriangle Bad{};
        // Nine sets would need 216 bytes of UVs and 400 bytes follow, so for 9 the error can only
        // come from checking the count, not from running out of data.
        EXPECT_EQ(LoadRecord(Bad, FFixture().F32s(9, 0).S32(Lie).F32s(100, 0).Bytes), -1) << Lie;
        EXPECT_EQ(Bad.NumUVs, 0);
    }

    TLazyArray<FStaticMeshTriangle> Lazy;
    Lazy.AddItem(Tri);
    const std::vector<BYTE> LazyBytes = SaveRecord(Lazy);
    TLazyArray<FStaticMeshTriangle> LazyBack;
    EXPECT_EQ(LoadRecord(LazyBack, LazyBytes), (INT)LazyBytes.size());
    ASSERT_EQ(LazyBack.Num(), 1);
    EXPECT_EQ(LazyBack(0).MaterialIndex, 4);
}

TEST(StaticMeshLayout, DummyMapPairsAreANameThenAVector)
{
    TMap<FName, FVector> Dummies;
    Dummies.Set(NAME_Engine, FVector(1, 2, 3));
    const std::vector<BYTE> Bytes = SaveRecord(Dummies);
    EXPECT_EQ(Bytes, FFixture().U8(1).S32(NAME_Engine).F32s(3, 1).Bytes);
    TMap<FName, FVector> Back;
    EXPECT_EQ(LoadRecord(Back, Bytes), 17);
    ASSERT_NE(Back.Find(NAME_Engine), nullptr);
    EXPECT_EQ(*Back.Find(NAME_Engine), FVector(1, 2, 3));
}
