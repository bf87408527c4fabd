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
    // The bytes are joined high byte first, so 0x12 0x34 0x56 0x78 gives 0x12345678 on any host.
    // Each cast comes before its shift, since a byte of 0x80 or more promoted to int and shifted
    // by 24 would not fit a signed int.
    uint32_t Be32(const uint8_t* P)
    {
        return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3];
    }

    // Makes its own buffer the current list for as long as it lives, so the GD calls that follow
    // need no list argument. The destructor clears the current list, so no later call writes into
    // a dead stack buffer. Two of these must not overlap: the inner one's end leaves the outer one
    // without a current list.
    struct FList
    {
        alignas(32) uint8_t Bytes[256];
        GDLObj DL{};
        // A Length below 256 keeps the list short while the rest of Bytes stays behind it as a
        // guard area, where an overrun shows without harming other memory.
        explicit FList(uint32_t Length = sizeof(Bytes))
        {
            // The fill is neither zero nor a value the tests expect, so a zero found later was
            // written by the padding and a surviving 0xCD was never touched.
            std::memset(Bytes, 0xCD, sizeof(Bytes));
            GDInitGDLObj(&DL, Bytes, Length);
            GDSetCurrent(&DL);
        }
        ~FList() { GDSetCurrent(nullptr); }
    };
}

// An array takes two commands of six bytes each: opcode 0x08, a register, then four big-endian
// bytes. The address register is 0xA0 plus the array's place counted from the position, 4 for the
// first texture coordinate, and the stride register is 0xB0 plus the same.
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
    // The address differs between builds and runs, so it is turned back into a pointer and
    // compared instead of being matched with fixed bytes.
    EXPECT_EQ(OSPhysicalToCached(Be32(L.Bytes + 2)), (void*)Positions);

    // Offset 2 is just past the opcode and register. The patch goes to the current offset and
    // fills bytes 2 to 5, so byte 6, the stride command's opcode, must survive.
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
    // The command takes five bytes, so 27 zeros, each a no-operation, bring the list to 32.
    for (int I = 5; I < 32; I++)
        EXPECT_EQ(L.Bytes[I], 0) << I;
    GDPadCurr32();
    EXPECT_EQ(GDGetCurrOffset(), 32u) << "an aligned list gains nothing";
}

// A recording longer than its buffer never writes past it; the list says so.
TEST(Gd, AWriteThatDoesNotFitIsRefusedAndMarksTheList)
{
    // Each of these commands takes six bytes: five reach offset 30, and the sixth is refused as a
    // whole, leaving the offset at 30 rather than filling the last two bytes and stopping.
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
    // Only the bound is checked here: after an overflow the padding may fill the last two bytes or
    // do nothing.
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
    // The low bits of the draw opcode hold the vertex format, here 4. A 16-bit vertex count of 1
    // follows, then two bytes of vertex data.
    GDWrite_u8(GX_TRIANGLES | 4);
    GDWrite_u16(1);
    GDWrite_u16(7);
    const uint32_t Length = GDGetCurrOffset();

    GDDecoder D(L.Bytes, Length);
    GDCommand C;
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_CP);
    // The vertex descriptor is split over two commands, and the next call to Next overwrites C, so
    // the first half is kept until both can be decoded together.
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
    // The colour is packed red first: 1, 2, 3, 255 become 0x010203FF.
    EXPECT_EQ(C.xf[0], 0x010203FFu);
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_BP);
    // The 32-bit word given to the writer comes back split: its top byte is the register, the
    // lower 24 bits the value.
    EXPECT_EQ(C.reg, 0xC0);
    EXPECT_EQ(C.value, 0xABCDEFu);
    ASSERT_TRUE(D.Next(C));
    ASSERT_EQ(C.kind, GD_CMD_DRAW);
    EXPECT_EQ(C.primitive, GX_TRIANGLES);
    EXPECT_EQ(C.vtxFmt, 4);
    EXPECT_EQ(C.vertexCount, 1);
    // Next stops after the draw's header, because the vertex size depends on the descriptor, and
    // leaves the vertex bytes to the caller. A refused Skip must not move the position, or the
    // Skip of two after it would fail.
    EXPECT_FALSE(D.Skip(3)) << "only two vertex bytes are left";
    EXPECT_TRUE(D.Skip(2));
    EXPECT_FALSE(D.Next(C));

    // Every command cut short by the end is refused, not read beyond it.
    for (uint32_t Cut : { 1u, 5u, 13u, 20u, 40u })
    {
        // A cut of 1 leaves half of the vertex index, and a cut of 5 removes exactly the draw,
        // three header bytes and two of data. The larger cuts end the list among the earlier
        // commands.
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
    // The vertex format is set directly and is not in the list, so nothing may reset the state
    // between here and the replay.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    FList L;
    const GXVtxDescList Desc[] = { { GX_VA_POS, GX_INDEX16 }, { GX_VA_NULL, GX_NONE } };
    GDSetVtxDescv(Desc);
    GDSetArray(GX_VA_POS, Positions, 6);
    GDSetChanAmbColor(GX_COLOR0A0, GXColor{ 9, 8, 7, 255 });
    Mtx44 Ortho = {};
    // Maps x from 0 to 640 onto -1 to 1, and y from 0 to 480 onto 1 to -1, so y runs down the
    // screen: y = 480 gives -2 + 1 = -1.
    Ortho[0][0] = 2.f / 640; Ortho[0][3] = -1.f; Ortho[1][1] = -2.f / 480; Ortho[1][3] = 1.f;
    Ortho[2][2] = -1.f / 65534; Ortho[2][3] = -65535.f / 65534; Ortho[3][3] = 1.f;
    GDSetProjection(Ortho, GX_ORTHOGRAPHIC);
    GDWrite_u8(GX_TRIANGLES);
    GDWrite_u16(3);
    // The indices run backwards so that a replay ignoring them would be noticed: the first vertex
    // is entry 2, (0, 10, 0), and the second is entry 1, (10, 0, 0).
    for (uint16_t I : { 2, 1, 0 })
        GDWrite_u16(I);
    GDPadCurr32();
    // The length must be read while the list is still current.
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

// A stage's colour command: 0x61, 0xC0 + 2 x stage, d c b a in nibbles from
// the bottom, then bias, subtract, clamp, scale and output; its alpha
// command is the next register, five bytes later.
TEST(Gd, StageCommandsCarryTheirFieldsAtFixedPlaces)
{
    FList L;
    GDSetTevColorCalc(GX_TEVSTAGE3, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_SUB, GX_TB_ZERO,
                      GX_CS_SCALE_2, GX_TRUE, GX_TEVREG1);
    GDSetTevAlphaCalcAndSwap(GX_TEVSTAGE3, GX_CA_KONST, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_TEV_ADD, GX_TB_ZERO,
                             GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV, GX_TEV_SWAP0, GX_TEV_SWAP0);
    ASSERT_EQ(GDGetCurrOffset(), 10u);
    // With these arguments the value is 0x9CFA80, sent as 0x9C 0xFA 0x80. Bias is zero and adds no
    // bits.
    const uint32_t Color = 0x0 /*d CPREV*/ | 0x8 << 4 | 0xA << 8 | 0xF << 12 | 1 << 18 | 1 << 19 | 1 << 20 | 2 << 22;
    const uint8_t Expected[] = { 0x61, 0xC6, (uint8_t)(Color >> 16), (uint8_t)(Color >> 8), (uint8_t)Color,
                                 0x61, 0xC7 };
    EXPECT_EQ(std::memcmp(L.Bytes, Expected, sizeof(Expected)), 0);
    // Alpha inputs are three bits wide and start at bit 4, above the two swap selections, both
    // zero here. The value is 0x08DE00.
    const uint32_t Alpha = 0 << 4 /*d APREV*/ | 4 << 7 | 7 << 10 | 6 << 13 | 1 << 19;
    EXPECT_EQ((uint32_t)L.Bytes[7] << 16 | (uint32_t)L.Bytes[8] << 8 | L.Bytes[9], Alpha);

    // Read back, every field is the one written.
    GDDecoder D(L.Bytes, GDGetCurrOffset());
    GDCommand C;
    GDStateChange S;
    ASSERT_TRUE(D.Next(C) && GDDecodeStateChange(C, S));
    EXPECT_EQ(S.kind, GDStateChange::TEV_COLOR);
    EXPECT_EQ(S.stage, 3u);
    // The decoded inputs come in the order a, b, c, d, the reverse of their places from the bottom
    // of the register.
    EXPECT_EQ(std::vector<uint32_t>(S.in, S.in + 4),
              (std::vector<uint32_t>{ GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_CPREV }));
    EXPECT_EQ(S.op, (uint32_t)GX_TEV_SUB);
    EXPECT_EQ(S.scale, (uint32_t)GX_CS_SCALE_2);
    EXPECT_EQ(S.out, (uint32_t)GX_TEVREG1);
    ASSERT_TRUE(D.Next(C) && GDDecodeStateChange(C, S));
    EXPECT_EQ(S.kind, GDStateChange::TEV_ALPHA);
    EXPECT_EQ(std::vector<uint32_t>(S.in, S.in + 4),
              (std::vector<uint32_t>{ GX_CA_KONST, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV }));
}

// Every state command a material list holds sets, when replayed, what the
// immediate call sets.
TEST(Gd, AReplayedStateListSetsWhatTheImmediateCallsSet)
{
    // The twelve entries run from 0 to 5.5 and all differ, so a swapped row or column shows.
    // Halves are exact in a float, which lets the matrices be compared byte for byte.
    Mtx M;
    for (int R = 0; R < 3; R++)
        for (int C = 0; C < 4; C++)
            M[R][C] = (float)(R * 4 + C) * 0.5f;
    const auto Immediate = [&] {
        GXSetTevKColor(GX_KCOLOR2, GXColor{ 1, 2, 3, 4 });
        GXSetTevKColorSel(GX_TEVSTAGE4, GX_TEV_KCSEL_K2);
        GXSetTevKAlphaSel(GX_TEVSTAGE4, GX_TEV_KASEL_K2_A);
        GXSetTevKColorSel(GX_TEVSTAGE5, GX_TEV_KCSEL_1);
        GXSetTevKAlphaSel(GX_TEVSTAGE5, GX_TEV_KASEL_1);
        GXSetTevOrder(GX_TEVSTAGE4, GX_TEXCOORD2, GX_TEXMAP2, GX_COLOR0A0);
        GXSetTevOrder(GX_TEVSTAGE5, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTexCoordGen2(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX2, GX_TRUE, GX_PTTEXMTX0);
        GXLoadTexMtxImm(M, GX_TEXMTX2, GX_MTX2x4);
        GXLoadTexMtxImm(M, GX_PTTEXMTX0, GX_MTX3x4);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
        GXSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_FALSE);
    };
    GXTestReset();
    Immediate();
    // A copy is needed, since the reset and replay below change the recorder's state.
    const GXTestState Want = GXTestGetState();

    FList L;
    GDSetTevKColor(GX_KCOLOR2, GXColor{ 1, 2, 3, 4 });
    // One call covers a pair of stages, 4 and 5, which is why the immediate calls set both.
    GDSetTevKonstantSel(GX_TEVSTAGE4, GX_TEV_KCSEL_K2, GX_TEV_KASEL_K2_A, GX_TEV_KCSEL_1, GX_TEV_KASEL_1);
    GDSetTevOrder(GX_TEVSTAGE4, GX_TEXCOORD2, GX_TEXMAP2, GX_COLOR0A0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL,
                  GX_COLOR_NULL);
    GDSetTexCoordGen(GX_TEXCOORD2, GX_TG_MTX3x4, GX_TG_NRM, GX_TRUE, GX_PTTEXMTX0);
    // The list's texture coordinate call takes no matrix, so GX_TEXMTX2 is chosen here, in the
    // third texture slot, to match what GXSetTexCoordGen2 is given directly.
    GDSetCurrentMtx(GX_PNMTX0, GX_IDENTITY, GX_IDENTITY, GX_TEXMTX2, GX_IDENTITY, GX_IDENTITY, GX_IDENTITY,
                    GX_IDENTITY, GX_IDENTITY);
    GDLoadTexMtxImm(M, GX_TEXMTX2, GX_MTX2x4);
    GDLoadTexMtxImm(M, GX_PTTEXMTX0, GX_MTX3x4);
    GDSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GDSetAlphaCompare(GX_GREATER, 127, GX_AOP_AND, GX_ALWAYS, 0);
    GDSetBlendModeEtc(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, GX_TRUE, GX_FALSE, GX_FALSE);
    // Checked before replaying, since a command dropped for lack of room would otherwise show up
    // only as a puzzling state mismatch.
    ASSERT_FALSE(GDOverflowed());
    // Clears what the immediate calls left behind; without it even an empty list would match.
    GXTestReset();
    GXCallDisplayList(L.Bytes, GDGetCurrOffset());
    const GXTestState Got = GXTestGetState();

    EXPECT_EQ(std::memcmp(&Got.KColors[2], &Want.KColors[2], sizeof(GXColor)), 0);
    for (int S : { 4, 5 })
    {
        EXPECT_EQ(Got.Tev[S].KColorSel, Want.Tev[S].KColorSel) << S;
        EXPECT_EQ(Got.Tev[S].KAlphaSel, Want.Tev[S].KAlphaSel) << S;
        EXPECT_EQ(Got.Tev[S].TexCoord, Want.Tev[S].TexCoord) << S;
        EXPECT_EQ(Got.Tev[S].TexMap, Want.Tev[S].TexMap) << S;
        EXPECT_EQ(Got.Tev[S].Channel, Want.Tev[S].Channel) << S;
    }
    const GXTestTexGen &G = Got.TexGens[2], &W = Want.TexGens[2];
    EXPECT_EQ(G.Func, W.Func);
    EXPECT_EQ(G.Src, W.Src);
    EXPECT_EQ(G.Mtx, W.Mtx);
    EXPECT_EQ(G.bNormalize, W.bNormalize);
    EXPECT_EQ(G.PostMtx, W.PostMtx);
    // All three rows are compared although this matrix was loaded as 2x4, so the row outside that
    // load must agree too.
    EXPECT_EQ(std::memcmp(Got.TexMtx[2], Want.TexMtx[2], sizeof(Mtx)), 0);
    EXPECT_EQ(Got.TexMtxType[2], Want.TexMtxType[2]);
    EXPECT_EQ(std::memcmp(Got.PostTexMtx[0], Want.PostTexMtx[0], sizeof(Mtx)), 0);
    EXPECT_EQ(Got.bZCompare, Want.bZCompare);
    EXPECT_EQ(Got.ZFunc, Want.ZFunc);
    EXPECT_EQ(Got.bZUpdate, Want.bZUpdate);
    EXPECT_EQ(Got.AlphaComp0, Want.AlphaComp0);
    EXPECT_EQ(Got.AlphaRef0, Want.AlphaRef0);
    EXPECT_EQ(Got.AlphaOp, Want.AlphaOp);
    EXPECT_EQ(Got.BlendMode, Want.BlendMode);
    EXPECT_EQ(Got.BlendSrc, Want.BlendSrc);
    EXPECT_EQ(Got.BlendDst, Want.BlendDst);
    EXPECT_EQ(Got.BlendLogic, Want.BlendLogic);
    EXPECT_EQ(Got.bColorUpdate, Want.bColorUpdate);
    EXPECT_EQ(Got.bAlphaUpdate, Want.bAlphaUpdate);
}
