// Stored layouts of collision shapes, convex volumes and soft bodies.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Saves hand-filled collision records and compares the bytes, or just their number, with values
// worked out by hand, then loads some of them back. LoadRecord returns the number of bytes
// consumed, so a matching count shows that reader and writer agree. Fields that are not stored
// hold a marker before loading, which shows whether the loader clears or keeps them.
TEST(PhysicsShapesLayout, SimpleShapesStoreTheirMaterialFromVersion137)
{
    FKBoxElem Box;
    Box.TM = FMatrix::Identity;
    Box.MaterialID = 5;
    Box.X = 1; Box.Y = 2; Box.Z = 3;
    for (INT Ver : { 136, 137 })
    {
        const std::vector<BYTE> Bytes = SaveRecord(Box, { Ver, PACKAGE_FILE_VERSION_LICENSEE });
        // The matrix takes 64 bytes and the three lengths 12, which makes 76; the INT material
        // adds 4 from version 137 on.
        EXPECT_EQ(Bytes.size(), Ver == 136 ? 76u : 80u);
        TArray<FKBoxElem> Loaded;
        std::vector<BYTE> WithCount = FFixture().U8(1).Bytes;
        WithCount.insert(WithCount.end(), Bytes.begin(), Bytes.end());
        EXPECT_EQ(LoadRecord(Loaded, WithCount, { Ver, PACKAGE_FILE_VERSION_LICENSEE }), (INT)WithCount.size());
        ASSERT_EQ(Loaded.Num(), 1);
        EXPECT_EQ(Loaded(0).MaterialID, Ver == 136 ? INDEX_NONE : 5) << Ver;
        EXPECT_EQ(Loaded(0).Z, 3.f);
    }

    FKSphereElem Sphere;
    FKCylinderElem Cylinder;
    FKCapsuleElem Capsule;
    EXPECT_EQ(SaveRecord(Sphere).size(), 72u);
    EXPECT_EQ(SaveRecord(Cylinder).size(), 76u);
    EXPECT_EQ(SaveRecord(Capsule).size(), 76u);
}

TEST(PhysicsShapesLayout, ConvexElementsCarryNoMaterialAndNoPlanes)
{
    FKConvexElem Convex;
    Convex.TM = FMatrix::Identity;
    Convex.Vertices.AddItem(FVector(1, 2, 3));
    Convex.Planes.AddItem(FPlane(0, 0, 1, 0));
    for (INT Ver : { 136, 137, (INT)PACKAGE_FILE_VERSION })
        EXPECT_EQ(SaveRecord(Convex, { Ver, PACKAGE_FILE_VERSION_LICENSEE }).size(), 64u + 1u + 12u) << Ver;
    FKConvexElem Back;
    // This stale plane must be gone after the load: planes are not in the data, and old ones would
    // not fit the new vertices.
    Back.Planes.AddItem(FPlane(1, 0, 0, 0));
    TArray<FKConvexElem> Loaded;
    Loaded.AddItem(Back);
    std::vector<BYTE> Bytes = FFixture().U8(1).Bytes;
    const std::vector<BYTE> One = SaveRecord(Convex);
    Bytes.insert(Bytes.end(), One.begin(), One.end());
    EXPECT_EQ(LoadRecord(Loaded, Bytes), (INT)Bytes.size());
    ASSERT_EQ(Loaded.Num(), 1);
    EXPECT_EQ(Loaded(0).Planes.Num(), 0);
    ASSERT_EQ(Loaded(0).Vertices.Num(), 1);
    EXPECT_EQ(Loaded(0).Vertices(0), FVector(1, 2, 3));
}

TEST(PhysicsShapesLayout, ConvexVolumeFacesAndEdges)
{
    FConvexVolumeFace Face;
    Face.Plane = FPlane(1, 2, 3, 4);
    Face.Vertices.AddItem(FVector(5, 6, 7));
    // F32s(count, first) writes floats rising by one, so this is 1 to 4 for the plane, a vertex
    // count of 1, then 5 to 7.
    EXPECT_EQ(SaveRecord(Face), FFixture().F32s(4, 1).U8(1).F32s(3, 5).Bytes);

    FConvexVolumeEdge Edge{ { 1, -2, 3, -4 } };
    EXPECT_EQ(SaveRecord(Edge), FFixture().S32(1).S32(-2).S32(3).S32(-4).Bytes);
}

TEST(PhysicsShapesLayout, SoftBodyParticleLeavesOutItsReactionForce)
{
    FSBVertex Vertex{ 1, { 2, 3, 4 }, { 5, 6, 7 }, { 8, 9, 10 }, { 11, 12, 13 }, { 14, 15, 16 }, { 90, 91, 92 }, 17, 18 };
    const std::vector<BYTE> Bytes = SaveRecord(Vertex);
    // One word and 17 floats running from 2 to 18 make 4 + 68 bytes. The reaction force, 90 to 92,
    // sits between 16 and 17 in memory but is absent from the stream.
    EXPECT_EQ(Bytes, FFixture().U32(1).F32s(17, 2).Bytes);      // 72 bytes
    FSBVertex Back{};
    Back.reactionForce = FVector(-1, -1, -1);
    EXPECT_EQ(LoadRecord(Back, Bytes), 72);
    EXPECT_EQ(Back.instForce, FVector(14, 15, 16));
    EXPECT_EQ(Back.v, 18.f);
    EXPECT_EQ(Back.reactionForce, FVector(-1, -1, -1));

    FSBCollPlane Plane{ 1, 2, 3, 4 };
    FSBCollSphere Sphere{ 5, 6, 7, 8 };
    FSBCollBox Box;
    Box.Min = FVector(1, 2, 3); Box.Max = FVector(4, 5, 6); Box.IsValid = 1;
    EXPECT_EQ(SaveRecord(Plane), FFixture().F32s(4, 1).Bytes);
    EXPECT_EQ(SaveRecord(Sphere), FFixture().F32s(4, 5).Bytes);
    EXPECT_EQ(SaveRecord(Box), FFixture().F32s(6, 1).U8(1).Bytes);
}
