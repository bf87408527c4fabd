// The recording graphics processor: every slot of its state as set, texture
// sizes in the tiled layouts, the region callback, indexed vertices.
#include <gtest/gtest.h>

#include "gx/gx.h"
#include "gx/gx_test.h"

#include <vector>

// Drives the recording graphics processor through its GX calls and checks what it kept, by way of
// the GXTest functions. Its state is shared by the whole program, so the tests that depend on
// recorded state call GXTestReset first. Settings are read from a snapshot returned by
// GXTestGetState, while draws, list calls, copies, frames and invalidations are collected through
// the GXTestTake functions. The size table alone needs no recorded state, since it compares plain
// return values.
TEST(Gx, TextureBufferSizesFollowTheTileOfEachFormat)
{
    struct FCase { uint16_t W, H; uint32_t Format; GXBool bMip; uint8_t MaxLod; uint32_t Bytes; };
    // Sizes count whole tiles, rounded up on each axis: 10 x 10 in 8 x 4 tiles is 2 across and 3
    // down, 192 bytes at 32 a tile. RGBA8 spends 64 bytes on a 4 x 4 tile, so 320 x 240 is 80 * 60
    // * 64. With mipmaps, levels 0 to MaxLod are added, and even a 1 x 1 level costs a full tile.
    const FCase Cases[] = {
        { 320, 240, GX_TF_RGBA8, GX_FALSE, 0, 307200 },
        { 640, 480, GX_TF_RGBA8, GX_FALSE, 0, 1228800 },
        { 10, 10, GX_TF_I8, GX_FALSE, 0, 2 * 3 * 32 },         // 8 x 4 tiles
        { 10, 10, GX_TF_CI8, GX_FALSE, 0, 2 * 3 * 32 },
        { 10, 10, GX_TF_I4, GX_FALSE, 0, 2 * 2 * 32 },         // 8 x 8 tiles
        { 10, 10, GX_TF_RGB565, GX_FALSE, 0, 3 * 3 * 32 },     // 4 x 4 tiles
        { 16, 16, GX_TF_CMPR, GX_TRUE, 4, 128 + 32 + 32 + 32 + 32 },
        { 8, 2, GX_TF_IA8, GX_TRUE, 10, 64 + 32 + 32 + 32 },   // levels stop at 1 x 1
        { 65535, 65535, GX_TF_RGBA8, GX_FALSE, 0, 0xFFFFFFFF }, // 2^34 bytes: no wrap to a small size
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(GXGetTexBufferSize(C.W, C.H, C.Format, C.bMip, C.MaxLod), C.Bytes)
            << C.W << "x" << C.H << " format " << C.Format;
}

TEST(Gx, EveryCombinerStageAndItsKonstantsAreRecorded)
{
    GXTestReset();
    GXSetNumTevStages(3);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD1, GX_TEXMAP3, GX_COLOR1A1);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_KONST);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_2, GX_FALSE, GX_TEVREG1);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVREG2);
    GXSetTevKColor(GX_KCOLOR3, GXColor{ 1, 2, 3, 4 });
    GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K3);
    GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K3_A);
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP1, GX_TEV_SWAP2);
    // The four channels are the sources for red, green, blue and alpha in that order, so entry 0
    // of table 1 holds alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_ALPHA, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED);
    const float Offsets[2][3] = { { 0.5f, 0, 0 }, { 0, 0.5f, 0 } };
    // The matrix goes to slot 1 with its scale exponent kept beside it, not multiplied in: the
    // entry at row 1, column 1 still reads 0.5 although the exponent is -2.
    GXSetIndTexMtx(GX_ITM_1, Offsets, -2);
    GXSetTevIndWarp(GX_TEVSTAGE2, GX_INDTEXSTAGE1, GX_TRUE, GX_FALSE, GX_ITM_1);
    // The presets go to stages 0 and 1 only, so the inputs set by hand on stage 2 survive for the
    // checks below.
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);

    // This is a copy taken at one moment. A later call does not show in S, which is why the last
    // check of this test fetches the state again.
    const GXTestState S = GXTestGetState();
    EXPECT_EQ(S.NumTevStages, 3);
    const GXTestTevStage& T = S.Tev[2];
    EXPECT_EQ(T.TexCoord, (uint32_t)GX_TEXCOORD1);
    EXPECT_EQ(T.TexMap, (uint32_t)GX_TEXMAP3);
    EXPECT_EQ(T.Channel, (uint32_t)GX_COLOR1A1);
    EXPECT_EQ(T.ColorIn[3], (uint32_t)GX_CC_KONST);
    EXPECT_EQ(T.AlphaIn[1], (uint32_t)GX_CA_TEXA);
    EXPECT_EQ(T.ColorOp, (uint32_t)GX_TEV_SUB);
    EXPECT_EQ(T.ColorBias, (uint32_t)GX_TB_ADDHALF);
    EXPECT_EQ(T.ColorScale, (uint32_t)GX_CS_SCALE_2);
    EXPECT_FALSE(T.bColorClamp);
    EXPECT_EQ(T.ColorOut, (uint32_t)GX_TEVREG1);
    EXPECT_EQ(T.AlphaScale, (uint32_t)GX_CS_DIVIDE_2);
    EXPECT_EQ(T.AlphaOut, (uint32_t)GX_TEVREG2);
    EXPECT_EQ(T.KColorSel, (uint32_t)GX_TEV_KCSEL_K3);
    EXPECT_EQ(T.KAlphaSel, (uint32_t)GX_TEV_KASEL_K3_A);
    EXPECT_EQ(T.RasSwap, (uint32_t)GX_TEV_SWAP1);
    EXPECT_EQ(T.TexSwap, (uint32_t)GX_TEV_SWAP2);
    EXPECT_TRUE(T.bIndirect);
    EXPECT_EQ(T.IndStage, (uint32_t)GX_INDTEXSTAGE1);
    EXPECT_EQ(S.IndMtx[1][1][1], 0.5f);
    EXPECT_EQ(S.IndMtxScale[1], -2);
    EXPECT_EQ(S.KColors[3].a, 4);
    EXPECT_EQ(S.SwapTable[1][0], (uint8_t)GX_CH_ALPHA);
    // The presets: the first stage modulates the rasterised colour, later ones the previous result.
    EXPECT_EQ(S.Tev[0].ColorIn[1], (uint32_t)GX_CC_TEXC);
    EXPECT_EQ(S.Tev[0].ColorIn[2], (uint32_t)GX_CC_RASC);
    EXPECT_EQ(S.Tev[1].ColorIn[3], (uint32_t)GX_CC_CPREV);
    EXPECT_EQ(S.Tev[1].Mode, (uint32_t)GX_PASSCLR);
    EXPECT_EQ(S.TevOp0, (uint32_t)GX_MODULATE);
    // Untouched stages keep their reset: no texture, no channel.
    EXPECT_EQ(S.Tev[15].TexMap, (uint32_t)GX_TEXMAP_NULL);
    // Going back to direct lookup clears the indirect flag that GXSetTevIndWarp raised on this
    // stage.
    GXSetTevDirect(GX_TEVSTAGE2);
    EXPECT_FALSE(GXTestGetState().Tev[2].bIndirect);
}

TEST(Gx, LightsChannelsMatricesAndVertexFormatsAreRecordedBySlot)
{
    GXTestReset();
    GXLightObj Light{};
    // The GXInitLight calls only fill the local object; the recorded state changes when it is
    // loaded.
    GXInitLightColor(&Light, GXColor{ 10, 20, 30, 255 });
    GXInitLightAttn(&Light, 1, 2, 3, 4, 5, 6);
    // Replaces the distance terms 4, 5, 6 given just above, so K0 ends as 7. The angle terms stay,
    // and the spot call that follows leaves them alone too: A2 is still 3.
    GXInitLightAttnK(&Light, 7, 8, 9);
    GXInitLightSpot(&Light, 30.f, GX_SP_COS2);
    GXInitLightPos(&Light, 1, 2, 3);
    GXInitLightDir(&Light, 0, 0, -1);
    // Light ids are single bits: GX_LIGHT5 is 0x20, bit 5, and so fills Lights[5].
    GXLoadLightObjImm(&Light, GX_LIGHT5);
    GXLoadLightObjImm(&Light, (GXLightID)0x03);     // not one light: ignored
    // A combined id sets the colour and the alpha channel together, here slots 2 and 3. Of the
    // mask 0x120 only the low eight bits name lights, so 0x20 is what gets recorded.
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0x120, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR1, GXColor{ 1, 2, 3, 4 });
    // An alpha id changes alpha alone. The colour set before it keeps its blue of 3, while its
    // alpha goes from 4 to 99.
    GXSetChanAmbColor(GX_ALPHA1, GXColor{ 9, 9, 9, 99 });
    Mtx M = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } };
    GXLoadPosMtxImm(M, GX_PNMTX3);
    GXLoadNrmMtxImm(M, GX_PNMTX3);
    GXLoadTexMtxImm(M, GX_TEXMTX9, GX_MTX2x4);
    // Matrix ids count rows, three to a slot, so adding 3 * 19 reaches post-transform slot 19. By
    // the same count an id of 4 falls between slot 1, at 3, and slot 2, at 6.
    GXLoadTexMtxImm(M, GX_PTTEXMTX0 + 3 * 19, GX_MTX3x4);
    GXLoadPosMtxImm(M, 4);              // between slots: ignored
    GXSetTexCoordGen2(GX_TEXCOORD7, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX9, GX_TRUE, GX_PTTEXMTX0);
    GXSetVtxDesc(GX_VA_CLR1, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX3, GX_TEX_ST, GX_S16, 7);
    int16_t Positions[6] = {};
    // The stride is in bytes: 6 is three int16_t, one position. The array is recorded by address,
    // so the check compares pointers.
    GXSetArray(GX_VA_POS, Positions, 6);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetFog(GX_FOG_PERSP_LIN, 1, 2, 3, 4, GXColor{ 5, 6, 7, 8 });
    // Changes the colour only; the fog type and range from the call before stay, with the far
    // plane still 4.
    GXSetFogColor(GXColor{ 50, 60, 70, 80 });
    GXSetLineWidth(6, GX_TO_ZERO);

    const GXTestState S = GXTestGetState();
    EXPECT_EQ(S.LoadedLights, 0x20);
    EXPECT_EQ(S.Lights[5].Color.g, 20);
    EXPECT_EQ(S.Lights[5].A2, 3.f);
    EXPECT_EQ(S.Lights[5].K0, 7.f);
    EXPECT_EQ(S.Lights[5].SpotCutoff, 30.f);
    EXPECT_EQ(S.Lights[5].Dir[2], -1.f);
    EXPECT_TRUE(S.Chans[2].bLighting);
    EXPECT_TRUE(S.Chans[3].bLighting);
    EXPECT_FALSE(S.Chans[0].bLighting);
    EXPECT_EQ(S.Chans[3].LightMask, 0x20u);
    EXPECT_EQ(S.AmbColors[1].b, 3);
    EXPECT_EQ(S.AmbColors[1].a, 99);
    EXPECT_EQ(S.PosMtx[1][0][0], 1.f);
    EXPECT_EQ(S.PosMtx[3][2][3], 12.f);
    EXPECT_EQ(S.NrmMtx[3][1][2], 7.f);
    // A normal matrix keeps just the 3 x 3 part: the 8 in the fourth column of M is dropped and
    // reads as 0.
    EXPECT_EQ(S.NrmMtx[3][1][3], 0.f);
    EXPECT_EQ(S.TexMtx[9][0][1], 2.f);
    EXPECT_EQ(S.TexMtxType[9], (uint32_t)GX_MTX2x4);
    EXPECT_EQ(S.PostTexMtx[19][2][0], 9.f);
    EXPECT_EQ(S.TexGens[7].Src, (uint32_t)GX_TG_NRM);
    EXPECT_TRUE(S.TexGens[7].bNormalize);
    EXPECT_EQ(S.TexGens[0].Mtx, (uint32_t)GX_IDENTITY);
    EXPECT_EQ(S.VtxDesc[GX_VA_CLR1], (uint32_t)GX_INDEX16);
    EXPECT_EQ(S.VtxAttrFmt[4][GX_VA_TEX3].Type, (uint32_t)GX_S16);
    EXPECT_EQ(S.VtxAttrFmt[4][GX_VA_TEX3].Frac, 7);
    EXPECT_EQ(S.ArrayBase[GX_VA_POS], Positions);
    EXPECT_EQ(S.ArrayStride[GX_VA_POS], 6);
    EXPECT_EQ(S.BlendSrc, (uint32_t)GX_BL_SRCALPHA);
    EXPECT_EQ(S.BlendLogic, (uint32_t)GX_LO_CLEAR);
    EXPECT_EQ(S.FogFar, 4.f);
    EXPECT_EQ(S.FogColor.r, 50);
    EXPECT_EQ(S.LineWidth, 6);
}

namespace
{
GXTexRegion GRegion;
// The callback is a plain function with no context argument, so it reports the object it was asked
// about through this variable.
const GXTexObj* GAsked = nullptr;
GXTexRegion* Region(const GXTexObj* Obj, GXTexMapID)
{
    GAsked = Obj;
    return &GRegion;
}
} // namespace

TEST(Gx, LoadingATextureAsksTheRegionCallbackAndIndexedVerticesKeepTheirIndices)
{
    GXTestReset();
    // The setter returns the previous callback, which is put back once the load has been checked,
    // so later tests do not reach Region.
    const GXTexRegionCallback Old = GXSetTexRegionCallback(&Region);
    GXTexObj Tex;
    GXInitTexObj(&Tex, nullptr, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    int Owner = 0;
    GXInitTexObjUserData(&Tex, &Owner);
    EXPECT_EQ(GXGetTexObjUserData(&Tex), &Owner);
    EXPECT_EQ(GXGetTexObjFmt(&Tex), (uint32_t)GX_TF_I8);
    // Loading is what calls the callback; the region it returns is then recorded for map 6.
    GXLoadTexObj(&Tex, GX_TEXMAP6);
    EXPECT_EQ(GAsked, &Tex);
    EXPECT_EQ(GXTestGetState().TexMapRegions[6], &GRegion);
    EXPECT_EQ(GXTestGetState().TexMaps[6].Height, 8);
    GXSetTexRegionCallback(Old);
    GXInvalidateTexRegion(&GRegion);
    EXPECT_EQ(GXTestTakeInvalidatedRegions(), std::vector<const GXTexRegion*>{ &GRegion });

    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
    for (uint16_t i = 0; i < 3; i++)
    {
        GXPosition1x16(i);
        // The offsets of 10 and 20 keep the three indices distinct: the last vertex must hold 2,
        // 12 and 22. No texture index is given, and that reads as -1.
        GXNormal1x16(i + 10);
        GXColor1x16(i + 20);
    }
    GXEnd();
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    // An ASSERT ends the test on failure, which keeps the indexing below from reading past an
    // empty result.
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].VtxFmt, (uint32_t)GX_VTXFMT1);
    ASSERT_EQ(Draws[0].Vertices.size(), 3u);
    EXPECT_EQ(Draws[0].Vertices[2].PosIndex, 2);
    EXPECT_EQ(Draws[0].Vertices[2].NrmIndex, 12);
    EXPECT_EQ(Draws[0].Vertices[2].ClrIndex, 22);
    EXPECT_EQ(Draws[0].Vertices[2].TexIndex, -1);

    // Display lists must be 32-byte aligned and a multiple of 32 bytes long.
    alignas(32) uint8_t List[64] = {};
    GXCallDisplayList(List, sizeof(List));
    const std::vector<GXTestListCall> Calls = GXTestTakeListCalls();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Size, 64u);

    GXSetTexCopySrc(0, 0, 320, 240);
    GXSetTexCopyDst(160, 120, GX_TF_RGB565, GX_FALSE);
    // RGB565 packs 4 x 4 texels in 32 bytes, so the copy needs 40 * 30 * 32 = 38400 bytes.
    std::vector<uint8_t> Texels(GXGetTexBufferSize(160, 120, GX_TF_RGB565, GX_FALSE, 0));
    GXCopyTex(Texels.data(), GX_TRUE);
    const std::vector<GXTestTexCopy> Copies = GXTestTakeTexCopies();
    ASSERT_EQ(Copies.size(), 1u);
    EXPECT_EQ(Copies[0].Src[2], 320);
    EXPECT_EQ(Copies[0].Dst[1], 120);
    EXPECT_EQ(Copies[0].Format, (uint32_t)GX_TF_RGB565);
}

// A program that never takes the records keeps only the latest: display-list
// calls and region invalidations made every frame of a long run (and texture
// copies, kept alike) stay within twice the records kept, the last call last.
TEST(Gx, RecordsNobodyTakesAreKeptWithinABound)
{
    GXTestReset();
    // A list of no-operations of its own for each call, to tell the calls apart.
    struct alignas(32) FList { uint8_t Bytes[32] = {}; };
    // Well past the limit of twice the kept records, and not a multiple of the kept count.
    const uint32_t Calls = 5 * GX_TEST_KEPT_RECORDS + 3;
    const std::vector<FList> Lists(Calls);
    for (uint32_t i = 0; i < Calls; i++)
    {
        GXCallDisplayList(&Lists[i], sizeof(FList));
        GXInvalidateTexRegion(&GRegion);
    }
    const std::vector<GXTestListCall> Kept = GXTestTakeListCalls();
    EXPECT_GE(Kept.size(), (size_t)GX_TEST_KEPT_RECORDS);
    EXPECT_LE(Kept.size(), 2 * (size_t)GX_TEST_KEPT_RECORDS);
    ASSERT_FALSE(Kept.empty());
    EXPECT_EQ(Kept.back().List, &Lists[Calls - 1]);
    // If the kept count were 100, there would be 503 calls; with 103 of them left, the front would
    // have to be list 400.
    EXPECT_EQ(Kept.front().List, &Lists[Calls - Kept.size()]);      // the latest, in order
    EXPECT_LE(GXTestTakeInvalidatedRegions().size(), 2 * (size_t)GX_TEST_KEPT_RECORDS);
}

// A draw still being recorded when the draws are taken, or a frame is copied,
// is not handed out half made: it comes whole, with its state, once it ends.
TEST(Gx, ADrawInProgressIsHandedOutWholeOnceItEnds)
{
    GXTestReset();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    // Bit 0 of i gives x and the next bit y, so 0 to 3 are (0,0), (1,0), (0,1) and (1,1).
    const auto Corner = [](int i) { GXPosition3f32((float)(i & 1), (float)(i >> 1), 0.f); };
    GXSetCullMode(GX_CULL_FRONT);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (int i = 0; i < 3; i++)
        Corner(i);
    GXEnd();
    // The two draws differ in cull mode, so the state handed out with the quad can be told from
    // the triangle's.
    GXSetCullMode(GX_CULL_BACK);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Corner(0);
    Corner(1);
    // Two of the quad's four vertices are in at this point; only the finished triangle may come
    // out.
    const std::vector<GXTestDraw> Before = GXTestTakeDraws();
    ASSERT_EQ(Before.size(), 1u);
    EXPECT_EQ(Before[0].Vertices.size(), 3u);
    Corner(2);
    // The triangle has already been taken and the quad is still open, so this frame has no draws.
    GXCopyDisp(nullptr, GX_FALSE);
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_TRUE(Frames[0].Draws.empty());
    Corner(3);
    GXEnd();
    // The quad arrives here with all four vertices, those sent before the take and the frame copy
    // included.
    const std::vector<GXTestDraw> After = GXTestTakeDraws();
    ASSERT_EQ(After.size(), 1u);
    EXPECT_EQ(After[0].Primitive, (uint32_t)GX_QUADS);
    EXPECT_EQ(After[0].Vertices.size(), 4u);
    EXPECT_EQ(After[0].State.CullMode, (uint32_t)GX_CULL_BACK);
    GXTestReset();
}
