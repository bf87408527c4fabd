// The display-list writer: its bytes, its bounds, and lists replayed into
// the recording graphics processor through the shared decoder.
#include <gtest/gtest.h>

#include "gx/gd.h"
#include "gx/gx.h"
#include "gx/gx_test.h"
#include "os/os_address.h"

#include <cstring>
#include <vector>

namespace
{
    uint32_t Be32(const uint8_t* P)
    {
        return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3];
    }

    struct FList
    {
        alignas(32) uint8_t Bytes[256];
        GDLObj DL{};
        explicit FList(uint32_t Length = sizeof(Bytes))
        {
            std::memset(Bytes, 0xCD, sizeof(Bytes));
            GDInitGDLObj(&DL, Bytes, Length);
            GDSetCurrent(&DL);
        }
        ~FList() { GDSetCurrent(nullptr); }
    };
}

TEST(Gd, ArrayCommandsCarryThePhysicalAddressAndStrideAndPatchInPlace)
{
    static float Positions[9], Other[9];
    FList L;
    GDSetArray(GX_VA_TEX0, Positions, 8);
    ASSERT_EQ(GDGetCurrOffset(), 12u);
    const uint8_t Head[] = { 0x08, 0xA4 };
    const uint8_t Stride[] = { 0x08, 0xB4, 0, 0, 0, 8 };
    EXPECT_EQ(std::memcmp(L.Bytes, Head, 2), 0);
    EXPECT_EQ(std::memcmp(L.Bytes + 6, Stride, 6), 0);
    EXPECT_EQ(OSPhysicalToCached(Be32(L.Bytes + 2)), (void*)Positions);

    GDSetCurrOffset(2);
    GDPatchArrayPtr(Other);
    EXPECT_EQ(OSPhysicalToCached(Be32(L.Bytes + 2)), (void*)Other);
    EXPECT_EQ(L.Bytes[6], 0x08) << "the patch wrote the address only";
}

TEST(Gd, PaddingReachesAMultipleOf32WithNoOperations)
{
    FList L;
    GDWriteBPCmd(0xC1123456);
    GDPadCurr32();
    EXPECT_EQ(GDGetCurrOffset(), 32u);
    const uint8_t Bp[] = { 0x61, 0xC1, 0x12, 0x34, 0x56 };
    EXPECT_EQ(std::memcmp(L.Bytes, Bp, 5), 0);
    for (int I = 5; I < 32; I++)
        EXPECT_EQ(L.Bytes[I], 0) << I;
    GDPadCurr32();
    EXPECT_EQ(GDGetCurrOffset(), 32u) << "an aligned list gains nothing";
}

// A recording longer than its buffer never writes past it; the list says so.
TEST(Gd, AWriteThatDoesNotFitIsRefusedAndMarksTheList)
{
    FList L(32);
    for (int I = 0; I < 5; I++)
        GDWriteCPCmd(0x50, 0);
    EXPECT_FALSE(GDOverflowed());
    GDWriteCPCmd(0x50, 0);      // 36 bytes would not fit
    EXPECT_TRUE(GDOverflowed());
    EXPECT_EQ(GDGetCurrOffset(), 30u);
    for (int I = 32; I < 256; I++)
        ASSERT_EQ(L.Bytes[I], 0xCD) << I;
    GDPadCurr32();
    EXPECT_LE(GDGetCurrOffset(), 32u);
    GDSetCurrent(nullptr);
    EXPECT_TRUE(GDOverflowed()) << "no list at all counts as overflowed";
}

TEST(Gd, TheDecoderReadsEachCommandAndStopsAtTheListsEnd)
{
    static uint16_t Array[3];
    FList L;
    const GXVtxDescList Desc[] = { { GX_VA_POS, GX_INDEX16 }, { GX_VA_NRM, GX_INDEX16 }, { GX_VA_CLR1, GX_INDEX8 },
                                   { GX_VA_TEX1, GX_INDEX16 }, { GX_VA_NULL, GX_NONE } };
    GDSetVtxDescv(Desc);
    GDSetArray(GX_VA_NRM, Array, 6);
    GDSetChanAmbColor(GX_COLOR0A0, GXColor{ 1, 2, 3, 255 });
    GDWriteBPCmd(0xC0ABCDEF);
    GDWrite_u8(GX_TRIANGLES | 4);
    GDWrite_u16(1);
    GDWrite_u16(7);
    const uint32_t Length = GDGetCurrOffset();

    GDDecoder D(L.Bytes, Length);
    GDCommand C;
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_CP);
    uint32_t Lo = C.value;
    ASSERT_TRUE(D.Next(C));
    uint32_t Types[GX_VA_MAX_ATTR];
    GDDecodeVtxDesc(Lo, C.value, Types);
    EXPECT_EQ(Types[GX_VA_POS], (uint32_t)GX_INDEX16);
    EXPECT_EQ(Types[GX_VA_NRM], (uint32_t)GX_INDEX16);
    EXPECT_EQ(Types[GX_VA_CLR0], (uint32_t)GX_NONE);
    EXPECT_EQ(Types[GX_VA_CLR1], (uint32_t)GX_INDEX8);
    EXPECT_EQ(Types[GX_VA_TEX0], (uint32_t)GX_NONE);
    EXPECT_EQ(Types[GX_VA_TEX1], (uint32_t)GX_INDEX16);
    ASSERT_TRUE(D.Next(C));
    EXPECT_EQ(C.reg, 0xA1);
    EXPECT_EQ(OSPhysicalToCached(C.value), (void*)Array);
    ASSERT_TRUE(D.Next(C));
    EXPECT_EQ(C.reg, 0xB1);
    EXPECT_EQ(C.value, 6u);
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_XF);
    EXPECT_EQ(C.xfAddr, 0x100A);
    EXPECT_EQ(C.xf[0], 0x010203FFu);
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_BP);
    EXPECT_EQ(C.reg, 0xC0);
    EXPECT_EQ(C.value, 0xABCDEFu);
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_DRAW);
    EXPECT_EQ(C.primitive, GX_TRIANGLES);
    EXPECT_EQ(C.vtxFmt, 4);
    EXPECT_EQ(C.vertexCount, 1);
    EXPECT_FALSE(D.Skip(3)) << "only two vertex bytes are left";
    EXPECT_TRUE(D.Skip(2));
    EXPECT_FALSE(D.Next(C));

    // Every command cut short by the end is refused, not read beyond it.
    for (uint32_t Cut : { 1u, 5u, 13u, 20u, 40u })
    {
        GDDecoder Short(L.Bytes, Length - Cut);
        while (Short.Next(C))
            if (C.kind == GD_CMD_DRAW && !Short.Skip(2))
                break;
        EXPECT_LE(Short.p, Short.end) << Cut;
    }
}

// A list recorded by the writer draws what the same calls made directly draw.
TEST(Gd, AReplayedListSetsItsArraysAndDrawsItsIndexedVertices)
{
    GXTestReset();
    static int16_t Positions[] = { 0, 0, 0, 10, 0, 0, 0, 10, 0 };
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    FList L;
    const GXVtxDescList Desc[] = { { GX_VA_POS, GX_INDEX16 }, { GX_VA_NULL, GX_NONE } };
    GDSetVtxDescv(Desc);
    GDSetArray(GX_VA_POS, Positions, 6);
    GDSetChanAmbColor(GX_COLOR0A0, GXColor{ 9, 8, 7, 255 });
    Mtx44 Ortho = {};
    Ortho[0][0] = 2.f / 640; Ortho[0][3] = -1.f; Ortho[1][1] = -2.f / 480; Ortho[1][3] = 1.f;
    Ortho[2][2] = -1.f / 65534; Ortho[2][3] = -65535.f / 65534; Ortho[3][3] = 1.f;
    GDSetProjection(Ortho, GX_ORTHOGRAPHIC);
    GDWrite_u8(GX_TRIANGLES);
    GDWrite_u16(3);
    for (uint16_t I : { 2, 1, 0 })
        GDWrite_u16(I);
    GDPadCurr32();
    const uint32_t Length = GDGetCurrOffset();
    GDSetCurrent(nullptr);

    GXCallDisplayList(L.Bytes, Length);
    const GXTestState& S = GXTestGetState();
    EXPECT_EQ(S.VtxDesc[GX_VA_POS], (uint32_t)GX_INDEX16);
    EXPECT_EQ(S.ArrayBase[GX_VA_POS], (const void*)Positions);
    EXPECT_EQ(S.ArrayStride[GX_VA_POS], 6);
    EXPECT_EQ(S.AmbColors[0].r, 9);
    EXPECT_EQ(S.ProjectionType, (uint32_t)GX_ORTHOGRAPHIC);
    EXPECT_EQ(std::memcmp(S.Projection, Ortho, sizeof(Mtx44)), 0);
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);
    ASSERT_EQ(Draws[0].Vertices.size(), 3u);
    EXPECT_EQ(Draws[0].Vertices[0].PosIndex, 2);
    EXPECT_EQ(Draws[0].Vertices[0].Y, 10);
    EXPECT_EQ(Draws[0].Vertices[1].X, 10);
}
