// Arrays of stored records read from damaged data: every cut gives the
// archive's error and no overrun, and a count that cannot fit in what is left
// is refused before it sizes memory or reads a record.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

namespace
{
// Loads damaged copies of saved two-record arrays and checks that the archive reports an error.
// MakeCase hides the record type behind a Load function, so the tests can run one loop over the
// list from Cases. The first test shortens the bytes, the second changes the count in front, and
// the third checks a count against the stored size of a record. Pos shows how far the reader got,
// which tells a refusal at the count from a failure later on.
struct FArrayCase
{
    const char* Name;
    std::vector<BYTE> Bytes;                                    // a saved array of two records
    std::function<FLayoutArchive&(FLayoutArchive&)> Load;       // loads the same array type
};

template<class T> FArrayCase MakeCase(const char* Name, const T& Sample)
{
    TArray<T> Array;
    Array.AddItem(Sample);
    Array.AddItem(Sample);
    // The lambda captures nothing; T alone fixes what it loads. Each call starts with an empty
    // local array, so nothing from one damaged load reaches the next.
    return FArrayCase{ Name, SaveRecord(Array), [](FLayoutArchive& Ar) -> FLayoutArchive& {
        TArray<T> Loaded;
        Ar << Loaded;
        return Ar;
    } };
}

std::vector<FArrayCase> Cases()
{
    FLODMeshSection Section;
    VWeightIndex Weights;
    // Nested arrays such as this one get an element, so that cuts also fall inside the inner data
    // and not only around an inner count of zero.
    Weights.IndexList.AddItem(1);
    FMeshAnimSeq Seq;
    Seq.Groups.AddItem(NAME_Engine);
    Seq.Notifys.AddItem(FMeshAnimNotify{ 1.f, NAME_None, FakeObject(1) });
    FStaticMeshUVStream UVs;
    UVs.UVs.AddItem(FStaticMeshUV{ 1, 2 });
    FStaticMeshTriangle Tri{};
    Tri.NumUVs = 2;
    FBspSection BspSection;
    BspSection.Vertices.Vertices.AddItem(FBspVertex{});
    FLightMap LightMap;
    LightMap.WorldToLightMap = FMatrix::Identity;
    LightMap.LightMapBase = LightMap.LightMapX = LightMap.LightMapY = FVector(0, 0, 0);
    LightMap.Bitmaps.AddItem(FLightBitmap());
    LightMap.Bitmaps(0).Bits.AddItem(3);
    FLightMapTexture Texture;
    Texture.LightMaps.AddItem(1);
    Texture.StaticTexture.Data.AddItem(2);
    Texture.LightMapsRevision.AddItem(3);
    FPoly Poly;
    Poly.NumVertices = 3;
    FKConvexElem Convex;
    Convex.TM = FMatrix::Identity;
    Convex.Vertices.AddItem(FVector(1, 2, 3));
    FConvexVolumeFace Face;
    Face.Plane = FPlane(0, 0, 1, 0);
    Face.Vertices.AddItem(FVector(1, 2, 3));
    FZoneIAProperties ZoneIA;
    ZoneIA.NeighbourTable.AddItem(2);
    ZoneIA.TableMoverSoundLinks.AddItem(FMoverSoundLink{ FakeObject(2), 1 });
    FZoneSoundProperties ZoneSound;
    ZoneSound.SplitterTable.AddItem((AActor*)FakeObject(1));
    FOLDFontPage Page;
    Page.Characters.AddItem(FOLDFontCharacter{ { 1, 2, 3, 4 } });
    FArchiveItem Item;
    Item.Filename = FString("x");
    FKBoxElem Box;
    Box.TM = FMatrix::Identity;

    return {
        MakeCase("FMeshTri", FMeshTri{}),
        MakeCase("FMeshWedge", FMeshWedge{}),
        MakeCase("FLODMeshSection", Section),
        MakeCase("FMeshBone", FMeshBone{}),
        MakeCase("VWeightIndex", Weights),
        MakeCase("FSkelBoneBox", FSkelBoneBox{}),
        MakeCase("FMeshAnimSeq", Seq),
        MakeCase("MeshBoneDirector", MeshBoneDirector{}),
        MakeCase("FStaticMeshSection", FStaticMeshSection()),
        MakeCase("FStaticMeshUVStream", UVs),
        MakeCase("FkDOPNode", FkDOPNode()),
        MakeCase("FStaticMeshTriangle", Tri),
        MakeCase("FLightingVertex", FLightingVertex{}),
        MakeCase("FLeaf", FLeaf{ 1, 2, 3, 4, 5 }),
        MakeCase("FBspNode", FBspNode()),
        MakeCase("FBspSection", BspSection),
        MakeCase("FLightMap", LightMap),
        MakeCase("FLightMapTexture", Texture),
        MakeCase("FPoly", Poly),
        MakeCase("FKBoxElem", Box),
        MakeCase("FKConvexElem", Convex),
        MakeCase("FConvexVolumeFace", Face),
        MakeCase("FSBVertex", FSBVertex{}),
        MakeCase("FSkinVertex", FSkinVertex{}),
        MakeCase("FColorHack", FColorHack{}),
        MakeCase("FZoneIAProperties", ZoneIA),
        MakeCase("FZoneSoundProperties", ZoneSound),
        MakeCase("FFontCharacter", FFontCharacter{}),
        MakeCase("FOLDFontPage", Page),
        MakeCase("DelayedBehavior", DelayedBehavior()),
        MakeCase("FArchiveItem", Item),
    };
}
} // namespace

TEST(TruncatedLayouts, EveryCutGivesTheArchiveError)
{
    for (const FArrayCase& C : Cases())
    {
        FLayoutArchive Whole(1, 1, C.Bytes);
        // The samples refer to FakeObject(1) and FakeObject(2), so the archive needs a table to
        // turn stored references back into objects.
        Whole.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        C.Load(Whole);
        ASSERT_FALSE(Whole.ArIsError) << C.Name;
        // The whole data must first load without error and end exactly at the last byte. Otherwise
        // a cut that removes only unread bytes would load without an error, and the loop below
        // would prove nothing.
        ASSERT_EQ(Whole.Pos, C.Bytes.size()) << C.Name;
        // Cut 0 is an empty stream, where even the count is missing; the last cut lacks a single
        // byte.
        for (size_t Cut = 0; Cut < C.Bytes.size(); Cut++)
        {
            FLayoutArchive Ar(1, 1, std::vector<BYTE>(C.Bytes.begin(), C.Bytes.begin() + Cut));
            Ar.Objects = Whole.Objects;
            C.Load(Ar);
            EXPECT_TRUE(Ar.ArIsError) << C.Name << " cut at " << Cut;
        }
    }
}

TEST(TruncatedLayouts, ACountThatCannotFitIsRefusedBeforeAnyRecordIsRead)
{
    for (const FArrayCase& C : Cases())
    {
        // The count says 3 where the data holds 2 records, or a billion.
        for (const std::vector<BYTE>& Count : { std::vector<BYTE>{ 0x03 }, std::vector<BYTE>{ 0x40, 0x80, 0x80, 0x80, 0x04 } })
        {
            std::vector<BYTE> Bytes = Count;
            // Skipping one byte drops the old count, as 2 fits in a single byte; the records
            // themselves stay as saved.
            Bytes.insert(Bytes.end(), C.Bytes.begin() + 1, C.Bytes.end());
            FLayoutArchive Ar(1, 1, Bytes);
            C.Load(Ar);
            EXPECT_TRUE(Ar.ArIsError) << C.Name;
            // A count of 3 may pass the check when a record's smallest size is below the sample's,
            // for instance with nested arrays, and then fail while reading. Only for the huge
            // count is the stopping point certain: right after its 5 bytes.
            if (Count.size() > 1)
            {
                EXPECT_EQ(Ar.Pos, Count.size()) << C.Name << ": read past a count that cannot fit";
            }
        }
        std::vector<BYTE> Negative = C.Bytes;
        Negative[0] = 0x81;                     // -1
        FLayoutArchive Ar(1, 1, Negative);
        C.Load(Ar);
        EXPECT_TRUE(Ar.ArIsError) << C.Name;
        // A negative count is refused after its single byte, before it can be used as a size.
        EXPECT_EQ(Ar.Pos, 1u) << C.Name;
    }
}

TEST(TruncatedLayouts, CountsAreCheckedAtEachRecordsStoredSize)
{
    // Ten skin vertices need 640 bytes: 100 bytes are refused at the count,
    // where one byte a record would have passed.
    std::vector<BYTE> Bytes = FFixture().U8(10).Zeros(100).Bytes;
    FLayoutArchive Ar(1, 1, Bytes);
    TArray<FSkinVertex> Vertices;
    Ar << Vertices;
    EXPECT_TRUE(Ar.ArIsError);
    EXPECT_EQ(Ar.Pos, 1u);
    // The array must not have been sized to 10 before the refusal.
    EXPECT_EQ(Vertices.Num(), 0);
}
