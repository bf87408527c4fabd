// Stored layouts of the raw vertex and index streams.
#include <gtest/gtest.h>

#include "LayoutArchive.h"

// Checks the byte order of small render records by comparing saved bytes with literal ones, and
// loads two of them back to show that reading undoes writing.
TEST(RenderStreamsLayout, ColourRecordsAreStoredRotated)
{
    FColorHack Color{ 0x11, 0x22, 0x33, 0x44 };
    const std::vector<BYTE> Bytes = SaveRecord(Color);
    // The first byte in memory goes last in the file, so 11 22 33 44 is stored as 22 33 44 11, and
    // loading has to turn it back.
    EXPECT_EQ(Bytes, (std::vector<BYTE>{ 0x22, 0x33, 0x44, 0x11 }));
    FColorHack Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes), 4);
    EXPECT_EQ(Back.B0, 0x11); EXPECT_EQ(Back.B1, 0x22); EXPECT_EQ(Back.B2, 0x33); EXPECT_EQ(Back.B3, 0x44);
}

TEST(RenderStreamsLayout, VertexRecordsInMemoryOrder)
{
    FUntransformedVertex Untransformed{ { 1, 2, 3 }, { 4, 5, 6 }, 0x11223344, 7, 8, 9, 10 };
    const std::vector<BYTE> Bytes = SaveRecord(Untransformed);
    EXPECT_EQ(Bytes, FFixture().F32s(6, 1).U32(0x11223344).F32s(4, 7).Bytes);      // the word swapped whole
    FUntransformedVertex Back{};
    EXPECT_EQ(LoadRecord(Back, Bytes), 44);
    EXPECT_EQ(Back.Color, 0x11223344u);

    FSkinVertex Skin{};
    for (INT i = 0; i < 16; i++)
        Skin.Values[i] = (FLOAT)i;
    EXPECT_EQ(SaveRecord(Skin), FFixture().F32s(16, 0).Bytes);

    FPosNormTexData PosNormTex{ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9, 10 } };
    EXPECT_EQ(SaveRecord(PosNormTex), FFixture().F32s(10, 1).Bytes);

    TArray<FUV2Data> UVs;
    UVs.AddItem(FUV2Data{ 1, 2 });
    EXPECT_EQ(SaveRecord(UVs), FFixture().U8(1).F32s(2, 1).Bytes);

    FRawIndexBuffer Indices;
    Indices.Indices.AddItem(0x0102);
    Indices.Revision = 3;
    // One count byte, one 2-byte index and the revision make 7 bytes. The cache id is not stored;
    // its low byte equals CID_RenderIndices.
    EXPECT_EQ(SaveRecord(Indices), FFixture().U8(1).U16(0x0102).S32(3).Bytes);
    EXPECT_EQ(Indices.CacheId & 0xFF, (QWORD)CID_RenderIndices);
}
