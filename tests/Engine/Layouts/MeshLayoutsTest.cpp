// Stored layouts of level-of-detail mesh geometry and skeletal meshes.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Pins the stored form of mesh geometry and skeletal mesh records, mainly by giving members
// distinct values and comparing the saved bytes. Several records differ between memory and disk:
// positions are packed into bits, some members are left out, and others change places. Mesh
// sections behave differently by archive: a persistent one carries nine words only, while a
// non-persistent one also carries vertices and indices. Loading an array of sections also assigns
// new stream identifiers.
TEST(MeshGeometryLayout, PackedPositionsAndNormalsAreBuiltFieldByField)
{
    struct FVertCase { INT X, Y, Z; DWORD Word; };
    // X fills the low 11 bits, Y the next 11 and Z the top 10, all signed, so X and Y run from
    // -1024 to 1023 and Z from -512 to 511. For example, Z = -1 is 0x3FF shifted by 22, or
    // 0xFFC00000. The last case has the three minimums: 0x400, 0x200000 and 0x80000000 combine to
    // 0x80200400.
    static const FVertCase Verts[] = {
        { 1, 0, 0, 0x00000001 }, { 0, 0, -1, 0xFFC00000 }, { -1, 0, 0, 0x000007FF },
        { 0, 1023, 0, 0x001FF800 }, { -1024, -1024, -512, 0x80200400 },
    };
    for (const FVertCase& C : Verts)
    {
        FMeshVert V{};
        V.X = C.X; V.Y = C.Y; V.Z = C.Z;
        const std::vector<BYTE> Bytes = SaveRecord(V);
        EXPECT_EQ(Bytes, FFixture().U32(C.Word).Bytes) << C.X << " " << C.Y << " " << C.Z;
        FMeshVert Back{};
        EXPECT_EQ(LoadRecord(Back, Bytes), 4);
        EXPECT_EQ(Back.X, C.X); EXPECT_EQ(Back.Y, C.Y); EXPECT_EQ(Back.Z, C.Z);
    }

    FMeshNorm N{};
    // Normals use three unsigned 10-bit fields, so 1023 is the largest value and 30 ones give
    // 0x3FFFFFFF.
    N.X = N.Y = N.Z = 1023;
    EXPECT_EQ(SaveRecord(N), FFixture().U32(0x3FFFFFFF).Bytes);
    FMeshNorm Back{};
    EXPECT_EQ(LoadRecord(Back, FFixture().U32(0xFFFFFFFF).Bytes), 4);      // the top two bits are dropped
    EXPECT_EQ(Back.X, 1023u); EXPECT_EQ(Back.Y, 1023u); EXPECT_EQ(Back.Z, 1023u);
    EXPECT_EQ(SaveRecord(Back), FFixture().U32(0x3FFFFFFF).Bytes);
}

TEST(MeshGeometryLayout, RecordsAreStoredInTheirTableOrder)
{
    FMeshTri Tri{ { 1, 2, 3 }, { { 4, 5 }, { 6, 7 }, { 8, 9 } }, 0xAABBCCDD, -2 };
    EXPECT_EQ(SaveRecord(Tri), FFixture().U16(1).U16(2).U16(3).F32s(6, 4).U32(0xAABBCCDD).S32(-2).Bytes);

    FMeshFace Face{ { 7, 8, 9 }, 3 };
    // The fourth value is stored as a word like the three indices, for 8 bytes in total.
    EXPECT_EQ(SaveRecord(Face), FFixture().U16(7).U16(8).U16(9).U16(3).Bytes);

    FMeshWedge Wedge{ 5, { 0.5f, 0.25f } };
    EXPECT_EQ(SaveRecord(Wedge), FFixture().U16(5).F32(0.5f).F32(0.25f).Bytes);    // 10 bytes though larger in memory

    FMeshMaterial Material{ 0x11, 4 };
    EXPECT_EQ(SaveRecord(Material), FFixture().U32(0x11).S32(4).Bytes);

    FAnimMeshVertex Vertex{ { 1, 2, 3 }, { 4, 5, 6 }, 7, 8, 9, 10 };
    EXPECT_EQ(SaveRecord(Vertex), FFixture().F32s(8, 1).Bytes);                     // U2 and V2 stay out

    TArray<FSphere> Spheres;
    Spheres.AddItem(FSphere(FVector(1, 2, 3), 4));
    EXPECT_EQ(SaveRecord(Spheres), FFixture().U8(1).F32s(4, 1).Bytes);              // radius last
    TArray<FBox> Boxes;
    Boxes.AddItem(FBox(FVector(1, 2, 3), FVector(4, 5, 6)));
    // The trailing byte is the box's validity flag, set by building it from two corners, so a box
    // takes 25 bytes after the count.
    EXPECT_EQ(SaveRecord(Boxes), FFixture().U8(1).F32s(6, 1).U8(1).Bytes);
}

TEST(MeshGeometryLayout, SectionRenderDataTravelsOnlyThroughNonPersistentArchives)
{
    FLODMeshSection Section;
    Section.MaterialIndex = 1; Section.TotalFaces = 9;
    Section.VertexStream.Vertices.AddItem(FAnimMeshVertex{ { 1, 2, 3 }, { 0, 0, 1 }, 0.5f, 0.5f, 0, 0 });
    Section.VertexStream.Revision = 4;
    Section.IndexBuffer.Indices.AddItem(2);

    const std::vector<BYTE> Stored = SaveRecord(Section);
    // Nine words make 18 bytes, with the material index first and the face count last. The vertex
    // and index data filled above leave no trace, not even a count.
    EXPECT_EQ(Stored, FFixture().U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(9).Bytes);
    FLODMeshSection FromPackage;
    FromPackage.VertexStream.Vertices.AddItem(FAnimMeshVertex{});
    EXPECT_EQ(LoadRecord(FromPackage, Stored), 18);
    EXPECT_EQ(FromPackage.TotalFaces, 9);
    EXPECT_EQ(FromPackage.VertexStream.Vertices.Num(), 1);     // untouched: a package never carries it

    // Saving and loading must agree on the persistent flag: without it on both sides the reader
    // would expect a different set of fields.
    const std::vector<BYTE> Copied = SaveRecord(Section, {}, 0);
    FLODMeshSection Copy;
    EXPECT_EQ(LoadRecord(Copy, Copied, {}, 0), (INT)Copied.size());
    ASSERT_EQ(Copy.VertexStream.Vertices.Num(), 1);
    EXPECT_EQ(Copy.VertexStream.Vertices(0).Position, FVector(1, 2, 3));
    EXPECT_EQ(Copy.VertexStream.Revision, 4);
    ASSERT_EQ(Copy.IndexBuffer.Indices.Num(), 1);
    EXPECT_EQ(Copy.IndexBuffer.Indices(0), 2);
}

TEST(MeshGeometryLayout, LoadedSectionsGetFreshVertexStreamIdentifiers)
{
    // Two sections of nine words follow the count. Each word holds its own position from 1 to 9,
    // so the later check for 4 shows that MaxIndex is the fourth word.
    FLayoutArchive Ar(1, 1, FFixture().U8(2).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).U16(9)
                               .U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).U16(9).Bytes);
    TArray<FLODMeshSection> Loaded;
    Ar << Loaded;
    ASSERT_FALSE(Ar.ArIsError);
    ASSERT_EQ(Loaded.Num(), 2);
    EXPECT_EQ(Loaded(0).VertexStream.CacheId & 0xFF, 225u);
    EXPECT_EQ(Loaded(1).VertexStream.CacheId & 0xFF, 225u);
    // Sharing the same low byte is expected, but the full identifiers must differ so that the two
    // streams can be told apart.
    EXPECT_NE(Loaded(0).VertexStream.CacheId, Loaded(1).VertexStream.CacheId);
    EXPECT_EQ(Loaded(1).VertexStream.AnimMesh, nullptr);
    EXPECT_EQ(Loaded(1).MaxIndex, 4);
}

TEST(SkeletalMeshLayout, BoneStoresChildCountBeforeParent)
{
    FMeshBone Bone{};
    Bone.Name = NAME_Engine;
    Bone.Flags = 0x10;
    // The joint is written as eleven consecutive floats, numbered 1 to 11, which take 44 of the
    // record's 60 bytes.
    Bone.BonePos = VJointPos{ FQuat(1, 2, 3, 4), FVector(5, 6, 7), 8, 9, 10, 11 };
    Bone.ParentIndex = 3;
    Bone.NumChildren = 2;
    // The depth is set but does not appear in the expected bytes.
    Bone.Depth = 6;
    const std::vector<BYTE> Bytes = SaveRecord(Bone);
    EXPECT_EQ(Bytes, FFixture().S32(NAME_Engine).U32(0x10).F32s(11, 1).S32(2).S32(3).Bytes);  // 56 bytes after the name

    FMeshBone Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes), 60);
    EXPECT_EQ(Back.ParentIndex, 3);
    EXPECT_EQ(Back.NumChildren, 2);
    EXPECT_EQ(Back.BonePos.ZSize, 11.f);
}

TEST(SkeletalMeshLayout, CollisionRecordsSwapTheirLastTwoIntegers)
{
    FSkelBoneSphere Sphere{ NAME_None, FVector(1, 2, 3), 4, 10, 20, 30 };
    const std::vector<BYTE> SphereBytes = SaveRecord(Sphere);
    // The integers 10, 20, 30 are stored as 10, 30, 20. The load checks below matter because a
    // reader using the memory order would still consume 32 bytes and silently exchange the two
    // trace flags.
    EXPECT_EQ(SphereBytes, FFixture().S32(0).F32s(4, 1).S32(10).S32(30).S32(20).Bytes);
    FSkelBoneSphere SphereBack{};
    EXPECT_EQ(LoadRecord(SphereBack, SphereBytes), 32);
    EXPECT_EQ(SphereBack.bSpareFlag, 10);
    EXPECT_EQ(SphereBack.bBlockZeroExtentTraces, 20);
    EXPECT_EQ(SphereBack.bBlockNonZeroExtentTraces, 30);
    EXPECT_EQ(SphereBack.Radius, 4.f);

    FSkelBoneBox Box{ NAME_None, FVector(1, 2, 3), FVector(4, 5, 6), 10, 20, 30 };
    // The box follows the same swap, with two vectors in place of the centre and radius, giving 40
    // bytes.
    EXPECT_EQ(SaveRecord(Box), FFixture().S32(0).F32s(6, 1).S32(10).S32(30).S32(20).Bytes);
}

TEST(SkeletalMeshLayout, InfluenceAndTriangleRecords)
{
    FVertInfluence Influence{ 0.5f, 7, 9 };
    EXPECT_EQ(SaveRecord(Influence), FFixture().F32(0.5f).U16(7).U16(9).Bytes);

    VBoneInfluence Packed{ 1, 2 };
    EXPECT_EQ(SaveRecord(Packed), FFixture().U16(1).U16(2).Bytes);

    VertInfIndex Index{ { 1, 2, 3, 4, 5, 6, 7, 8 } };
    EXPECT_EQ(SaveRecord(Index).size(), 16u);

    VWeightIndex Empty;
    Empty.BaseValue = 5;
    // An empty list still writes its zero count, so the base value always starts after at least
    // one byte.
    EXPECT_EQ(SaveRecord(Empty), FFixture().U8(0).S32(5).Bytes);
    VWeightIndex Full;
    Full.IndexList.AddItem(3);
    Full.BaseValue = -1;
    EXPECT_EQ(SaveRecord(Full), FFixture().U8(1).U16(3).S32(-1).Bytes);

    VTriangle Tri{ { 1, 2, 3 }, 4, 5, 0x01020304 };
    // The two single bytes sit between the words and the 32-bit mask without padding, so the
    // record is 12 bytes.
    EXPECT_EQ(SaveRecord(Tri), FFixture().U16(1).U16(2).U16(3).U8(4).U8(5).U32(0x01020304).Bytes);
}
