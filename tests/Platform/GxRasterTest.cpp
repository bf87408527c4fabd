// The GPU stand-in's rasteriser: coverage, depth, the combiner, alpha test,
// blending, pixel formats, lighting, texture coordinates, fog, texel
// formats and sampling, display lists and frames written as PNG files.
#include <gtest/gtest.h>

#include "gx/gx.h"
#include "gx/gx_pixel.h"
#include "gx/gx_test.h"
#include "os/os.h"
#include "os/os_arena.h"
#include "os/os_exit.h"
#include "os/os_test.h"

#include "../Support/Core/StandInFixtures.h"
#include "GxTestState.h"
#include "../../bench/GxFrameScene.h"

#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using GxTests::PixelsApart;
using GxTests::Same;
using GxTests::Text;

// Pixel coordinates: x right, y down, eye depth 0..-1000; one unlit channel
// of the vertex colour passed on by one stage; no culling.
class GxRasterTest : public ::testing::Test
{
protected:
    void SetUp() override { Prepare(true); }

    // The fixture's state over a reset GPU; without bSetChannel the colour
    // channel stays as the GPU starts.
    static void Prepare(bool bSetChannel)
    {
        GxTests::UnlitVertexColour(bSetChannel);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    // A rectangle wound clockwise on the screen.
    static void Quad(float X0, float Y0, float X1, float Y1, float Z, GXColor C)
    {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][2] = { { X0, Y0 }, { X1, Y0 }, { X1, Y1 }, { X0, Y1 } };
        for (const auto& P : Corners)
        {
            GXPosition3f32(P[0], P[1], Z);
            GXColor4u8(C.r, C.g, C.b, C.a);
        }
        GXEnd();
    }

    // A rectangle with texture coordinates 0..1 from its top-left corner.
    static void TexturedQuad(float X0, float Y0, float X1, float Y1, GXColor C)
    {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][4] = { { X0, Y0, 0, 0 }, { X1, Y0, 1, 0 }, { X1, Y1, 1, 1 }, { X0, Y1, 0, 1 } };
        for (const auto& P : Corners)
        {
            GXPosition3f32(P[0], P[1], -1.f);
            GXColor4u8(C.r, C.g, C.b, C.a);
            GXTexCoord2f32(P[2], P[3]);
        }
        GXEnd();
    }

    // Texture map 0 read through coordinate 0 and modulated by the vertex colour.
    static void UseTexture(GXTexObj& Tex)
    {
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }

    static GXColor At(uint32_t X, uint32_t Y) { return GXTestReadEfb().At(X, Y); }
};

const GXColor Red{ 255, 0, 0, 255 }, Green{ 0, 255, 0, 255 }, Blue{ 0, 0, 255, 255 }, Black{ 0, 0, 0, 255 };

// Draws a scene with the reference fill, with the fast fill and with the
// fast fill's 128-bit code alone (where it took its 256-bit parts): the
// same colours and depths each time. The fast fill's picture.
template <typename FDraw> GXTestBuffer DrawnAsByTheReferenceFill(const FDraw& Draw)
{
    GXTestSetReferenceFill(true);
    const GXTestBuffer Reference = Draw();
    GXTestSetReferenceFill(false);
    GXTestBuffer Fast = Draw();
    GXTestSetWideFill(false);
    const GXTestBuffer Narrow = Draw();
    GXTestSetWideFill(true);
    EXPECT_EQ(Reference.Color.size(), Fast.Color.size());
    EXPECT_EQ(PixelsApart(Reference, Fast), 0u);
    EXPECT_EQ(PixelsApart(Reference, Narrow), 0u);
    return Fast;
}

TEST_F(GxRasterTest, NearerHidesFartherWhateverTheOrderAndDepthIsKept)
{
    Quad(10, 10, 50, 50, -100.f, Red);          // near
    Quad(30, 30, 70, 70, -500.f, Green);        // far, drawn after: hidden where they overlap
    Quad(60, 10, 100, 40, -900.f, Blue);
    Quad(60, 10, 100, 40, -50.f, Red);          // nearer, drawn after: covers
    const GXTestBuffer Efb = GXTestReadEfb();
    EXPECT_COLOR(Efb.At(40, 40), Red);
    EXPECT_COLOR(Efb.At(60, 60), Green);
    EXPECT_COLOR(Efb.At(80, 20), Red);
    EXPECT_COLOR(Efb.At(5, 5), Black);
    // Eye depth 100 of 1000 is a tenth of the 24-bit range; untouched pixels keep the farthest.
    EXPECT_NEAR((double)Efb.DepthAt(20, 20), 0.1 * 0xFFFFFF, 2.0);
    EXPECT_EQ(Efb.DepthAt(5, 5), 0xFFFFFFu);

    // Without the compare the depth buffer is neither tested nor written.
    GXSetZMode(GX_FALSE, GX_LEQUAL, GX_TRUE);
    Quad(10, 10, 20, 20, -999.f, Blue);
    EXPECT_COLOR(At(15, 15), Blue);
    EXPECT_NEAR((double)GXTestReadEfb().DepthAt(15, 15), 0.1 * 0xFFFFFF, 2.0);
}

// Code that never sets the colour channels (the console's start-up screens)
// gets unlit vertex colours, as the GPU starts.
TEST_F(GxRasterTest, UntilSetTheColourChannelsPassTheVertexColour)
{
    Prepare(false);
    Quad(10, 10, 30, 30, -1.f, GXColor{ 40, 80, 120, 255 });
    EXPECT_COLOR(GXTestReadEfb().At(20, 20), (GXColor{ 40, 80, 120, 255 }));
    // The material register, once a channel takes it, starts white.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    Quad(40, 10, 60, 30, -1.f, GXColor{ 40, 80, 120, 255 });
    EXPECT_COLOR(GXTestReadEfb().At(50, 20), (GXColor{ 255, 255, 255, 255 }));
}

TEST_F(GxRasterTest, EveryPrimitiveCoversItsPixelsOnceAndTheScissorCuts)
{
    // Additive blending shows a pixel filled twice; depth off so both halves land.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    const GXColor Step{ 10, 10, 10, 255 };
    struct FCase { GXPrimitive Primitive; std::vector<std::pair<float, float>> Points; };
    const FCase Cases[] = {
        { GX_TRIANGLES, { { 0, 0 }, { 16, 0 }, { 0, 16 }, { 16, 0 }, { 16, 16 }, { 0, 16 } } },
        { GX_TRIANGLESTRIP, { { 0, 0 }, { 16, 0 }, { 0, 8 }, { 16, 8 }, { 0, 16 }, { 16, 16 } } },
        { GX_TRIANGLEFAN, { { 8, 8 }, { 0, 0 }, { 16, 0 }, { 16, 16 }, { 0, 16 }, { 0, 0 } } },
        { GX_QUADS, { { 0, 0 }, { 8, 0 }, { 8, 16 }, { 0, 16 }, { 8, 0 }, { 16, 0 }, { 16, 16 }, { 8, 16 } } },
    };
    for (const FCase& C : Cases)
    {
        SetUp();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
        GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
        GXBegin(C.Primitive, GX_VTXFMT0, (uint16_t)C.Points.size());
        for (const auto& P : C.Points)
        {
            GXPosition3f32(P.first + 100.f, P.second + 100.f, -1.f);
            GXColor4u8(Step.r, Step.g, Step.b, Step.a);
        }
        GXEnd();
        const GXTestBuffer Efb = GXTestReadEfb();
        int Once = 0, Other = 0;
        for (uint32_t Y = 96; Y < 120; Y++)
            for (uint32_t X = 96; X < 120; X++)
            {
                const bool bInside = X >= 100 && X < 116 && Y >= 100 && Y < 116;
                const GXColor Pixel = Efb.At(X, Y);
                (bInside && Pixel.r == 10) || (!bInside && Pixel.r == 0) ? Once++ : Other++;
            }
        EXPECT_EQ(Other, 0) << "primitive " << C.Primitive;
    }

    SetUp();
    GXSetScissor(20, 30, 10, 5);
    Quad(0, 0, 100, 100, -1.f, Red);
    const GXTestBuffer Efb = GXTestReadEfb();
    EXPECT_COLOR(Efb.At(20, 30), Red);
    EXPECT_COLOR(Efb.At(29, 34), Red);
    EXPECT_COLOR(Efb.At(30, 34), Black);
    EXPECT_COLOR(Efb.At(29, 35), Black);
    EXPECT_COLOR(Efb.At(19, 30), Black);
}

TEST_F(GxRasterTest, CullingFollowsTheWindingOnTheScreen)
{
    // Clockwise on the screen faces the viewer.
    struct FCase { GXCullMode Mode; bool bClockwiseDrawn, bCounterDrawn; };
    const FCase Cases[] = {
        { GX_CULL_NONE, true, true }, { GX_CULL_BACK, true, false }, { GX_CULL_FRONT, false, true },
        { GX_CULL_ALL, false, false },
    };
    for (const FCase& C : Cases)
    {
        SetUp();
        GXSetCullMode(C.Mode);
        Quad(10, 10, 20, 20, -1.f, Red);
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        const float Points[3][2] = { { 30, 10 }, { 30, 20 }, { 40, 10 } };
        for (const auto& P : Points)
        {
            GXPosition3f32(P[0], P[1], -1.f);
            GXColor4u8(0, 255, 0, 255);
        }
        GXEnd();
        EXPECT_EQ(Same(At(12, 12), Red), C.bClockwiseDrawn) << C.Mode;
        EXPECT_EQ(Same(At(31, 11), Green), C.bCounterDrawn) << C.Mode;
    }
}

TEST_F(GxRasterTest, PerspectiveDrawsAreClippedAtTheNearPlane)
{
    Mtx44 Projection;
    C_MTXPerspective(Projection, 90.f, 640.f / 480.f, 1.f, 100.f);
    GXSetProjection(Projection, GX_PERSPECTIVE);
    // A floor from behind the eye to far ahead: only what lies past the near plane is drawn.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float Corners[4][3] = { { -10, -1, 5 }, { 10, -1, 5 }, { 10, -1, -50 }, { -10, -1, -50 } };
    for (const auto& P : Corners)
    {
        GXPosition3f32(P[0], P[1], P[2]);
        GXColor4u8(255, 0, 0, 255);
    }
    GXEnd();
    const GXTestBuffer Efb = GXTestReadEfb();
    EXPECT_COLOR(Efb.At(320, 470), Red);        // just ahead of the eye, low on the screen
    EXPECT_COLOR(Efb.At(320, 200), Black);      // above the horizon
    // Depth grows with distance: lower rows are nearer.
    EXPECT_LT(Efb.DepthAt(320, 470), Efb.DepthAt(320, 260));
    EXPECT_LT(Efb.DepthAt(320, 260), 0xFFFFFFu);
}

TEST_F(GxRasterTest, CombinerStagesKonstantsAndRegisters)
{
    // Stage 0: REG0 = vertex colour x konstant 1/2; stage 1: PREV = REG0 + C1, alpha from the konstant colour.
    GXSetNumTevStages(2);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_2);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColor(GX_TEVREG1, GXColor{ 10, 20, 30, 40 });
    GXSetTevKColor(GX_KCOLOR2, GXColor{ 1, 2, 3, 77 });
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K2_A);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // C1 added to the stage's D input through a second register read.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_C0, GX_CC_ONE, GX_CC_C1);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    Quad(0, 0, 10, 10, -1.f, GXColor{ 200, 100, 40, 255 });
    // Each sum is kept as 6 bits and widened again: v >> 2, then k << 2 | k >> 4.
    const GXColor P = At(5, 5);
    EXPECT_EQ(P.r, 109);        // 200 x 128/256 + 10 = 110 -> 27 -> 109
    EXPECT_EQ(P.g, 69);         // 50 + 20 = 70 -> 17 -> 69
    EXPECT_EQ(P.b, 48);         // 20 + 30 = 50 -> 12 -> 48
    EXPECT_EQ(P.a, 77);         // 77 -> 19 -> 77

    // Subtraction clamps, bias and scale apply before it.
    SetUp();
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    Quad(0, 0, 10, 10, -1.f, GXColor{ 200, 100, 40, 255 });
    EXPECT_COLOR(At(5, 5), (GXColor{ 144, 0, 0, 255 }));
    // A comparison stage: d + (a.r > b.r ? c : 0).
    GXSetTevColor(GX_TEVREG0, GXColor{ 50, 0, 0, 0 });
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_C0, GX_CC_ONE, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    Quad(0, 0, 10, 10, -1.f, GXColor{ 60, 0, 0, 255 });
    Quad(20, 0, 30, 10, -1.f, GXColor{ 40, 0, 0, 255 });
    EXPECT_COLOR(At(5, 5), (GXColor{ 255, 255, 255, 255 }));
    EXPECT_COLOR(At(25, 5), (GXColor{ 0, 0, 0, 255 }));
}

TEST_F(GxRasterTest, AlphaTestBlendingAndMasks)
{
    GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
    Quad(0, 0, 10, 10, -1.f, GXColor{ 255, 0, 0, 50 });     // fails the test: no colour, no depth
    Quad(20, 0, 30, 10, -1.f, GXColor{ 255, 0, 0, 150 });
    EXPECT_COLOR(At(5, 5), Black);
    EXPECT_EQ(GXTestReadEfb().DepthAt(5, 5), 0xFFFFFFu);
    EXPECT_COLOR(At(25, 5), Red);
    // Depth compared before texturing is written even where alpha then fails.
    GXSetZCompLoc(GX_TRUE);
    Quad(0, 0, 10, 10, -1.f, GXColor{ 255, 0, 0, 50 });
    EXPECT_LT(GXTestReadEfb().DepthAt(5, 5), 0xFFFFFFu);
    GXSetZCompLoc(GX_FALSE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);

    struct FCase { GXBlendMode Mode; GXBlendFactor Src, Dst; GXLogicOp Logic; GXColor Expected; };
    const GXColor Under{ 200, 100, 0, 255 }, Over{ 100, 100, 100, 64 };
    const FCase Cases[] = {
        { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, { 100, 100, 100, 255 } },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, { 175, 100, 25, 255 } },
        { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_COPY, { 78, 39, 0, 255 } },     // src x dst
        { GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, { 100, 0, 0, 255 } },
        { GX_BM_LOGIC, GX_BL_ONE, GX_BL_ONE, GX_LO_XOR, { 200 ^ 100, 0, 100, 255 } },
    };
    for (const FCase& C : Cases)
    {
        SetUp();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        Quad(0, 0, 10, 10, -1.f, Under);
        GXSetBlendMode(C.Mode, C.Src, C.Dst, C.Logic);
        Quad(0, 0, 10, 10, -1.f, Over);
        EXPECT_COLOR(At(5, 5), C.Expected) << "mode " << C.Mode;
    }

    SetUp();
    GXSetColorUpdate(GX_FALSE);
    Quad(0, 0, 10, 10, -1.f, Red);
    EXPECT_COLOR(At(5, 5), Black);
    EXPECT_LT(GXTestReadEfb().DepthAt(5, 5), 0xFFFFFFu);
}

TEST_F(GxRasterTest, PixelFormatsKeepTheirBits)
{
    struct FCase { GXPixelFmt Format; GXColor Expected; };
    const FCase Cases[] = {
        { GX_PF_RGB8_Z24, { 201, 102, 53, 255 } },
        { GX_PF_RGBA6_Z24, { 203, 101, 52, 12 } },
        { GX_PF_RGB565_Z16, { 206, 101, 49, 255 } },
    };
    for (const FCase& C : Cases)
    {
        SetUp();
        GXSetPixelFmt(C.Format, GX_ZC_LINEAR);
        Quad(0, 0, 10, 10, -1.f, GXColor{ 201, 102, 53, 14 });
        EXPECT_COLOR(At(5, 5), C.Expected) << "format " << C.Format;
    }
    EXPECT_EQ(GXTestReadEfb().DepthAt(5, 5) & 0xFF, GXTestReadEfb().DepthAt(5, 5) >> 16);     // 16 bits widened
}

TEST_F(GxRasterTest, ChannelsLightTexGensMoveCoordinatesAndFogMixes)
{
    // A light straight in front of a surface facing it: full diffuse; at 60 degrees: half.
    GXLightObj Light{};
    GXInitLightColor(&Light, GXColor{ 255, 255, 255, 255 });
    GXInitLightPos(&Light, 0.f, 0.f, 1.0e6f);
    GXInitLightAttn(&Light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&Light, GX_LIGHT0);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{ 0, 0, 0, 255 });
    GXSetChanMatColor(GX_COLOR0A0, GXColor{ 200, 100, 50, 255 });
    const float Normals[2][3] = { { 0, 0, 1 }, { 0.8660254f, 0, 0.5f } };
    for (int i = 0; i < 2; i++)
    {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][2] = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
        for (const auto& P : Corners)
        {
            GXPosition3f32(P[0] + 20.f * i, P[1], -1.f);
            GXNormal3f32(Normals[i][0], Normals[i][1], Normals[i][2]);
            GXColor4u8(0, 0, 0, 255);
        }
        GXEnd();
    }
    EXPECT_COLOR(At(5, 5), (GXColor{ 200, 100, 50, 255 }));
    const GXColor Half = At(25, 5);
    EXPECT_NEAR(Half.r, 100, 1);
    EXPECT_NEAR(Half.g, 50, 1);

    // A spot of 30 degrees shining straight down on (100, 100) lights what lies
    // near its axis and not what lies 50 pixels aside; attenuation set after
    // the spot replaces the spot's angles.
    GXInitLightPos(&Light, 100.f, 100.f, 0.f);
    GXInitLightDir(&Light, 0.f, 0.f, -1.f);
    GXInitLightSpot(&Light, 30.f, GX_SP_COS2);
    GXLoadLightObjImm(&Light, GX_LIGHT0);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    const auto Patch = [](float X, float Y) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][2] = { { -2, -2 }, { 2, -2 }, { 2, 2 }, { -2, 2 } };
        for (const auto& P : Corners)
        {
            GXPosition3f32(X + P[0], Y + P[1], -10.f);
            GXNormal3f32(0.f, 0.f, 1.f);
            GXColor4u8(0, 0, 0, 255);
        }
        GXEnd();
    };
    Patch(100, 100);
    Patch(150, 100);
    EXPECT_GT(At(100, 100).r, 100);         // 16 degrees off the axis at the corners: about two thirds
    EXPECT_EQ(At(150, 100).r, 0);
    GXInitLightAttn(&Light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&Light, GX_LIGHT0);
    Patch(150, 100);
    EXPECT_GT(At(150, 100).r, 30);

    // A texture matrix halving S samples the left half of a two-texel-wide texture only.
    SetUp();
    alignas(32) static uint8_t I8[32] = {};
    I8[0] = 40; I8[1] = 240;
    GXTexObj Tex;
    GXInitTexObj(&Tex, I8, 2, 1, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(Tex);
    Mtx Half2;
    PSMTXScale(Half2, 0.5f, 1.f, 1.f);
    GXLoadTexMtxImm(Half2, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
    TexturedQuad(0, 0, 40, 10, GXColor{ 255, 255, 255, 255 });
    EXPECT_EQ(At(5, 5).r, 40);
    EXPECT_EQ(At(35, 5).r, 40);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    TexturedQuad(0, 0, 40, 10, GXColor{ 255, 255, 255, 255 });
    EXPECT_EQ(At(35, 5).r, 240);

    // Linear fog from eye depth 100 to 300 in an orthographic view: halfway at 200.
    SetUp();
    GXSetFog(GX_FOG_ORTHO_LIN, 100.f, 300.f, 0.f, 1000.f, GXColor{ 0, 0, 255, 255 });
    Quad(0, 0, 10, 10, -50.f, Red);
    Quad(20, 0, 30, 10, -200.f, Red);
    Quad(40, 0, 50, 10, -600.f, Red);
    EXPECT_COLOR(At(5, 5), Red);
    const GXColor Mid = At(25, 5);
    EXPECT_NEAR(Mid.r, 128, 2);
    EXPECT_NEAR(Mid.b, 128, 2);
    EXPECT_COLOR(At(45, 5), Blue);

    // In perspective the fog follows the distance from the eye: none at 10, all at 50.
    SetUp();
    Mtx44 Perspective;
    C_MTXPerspective(Perspective, 90.f, 640.f / 480.f, 1.f, 100.f);
    GXSetProjection(Perspective, GX_PERSPECTIVE);
    GXSetFog(GX_FOG_PERSP_LIN, 20.f, 40.f, 1.f, 100.f, GXColor{ 0, 0, 255, 255 });
    Quad(-1, -1, 1, 1, -10.f, Red);             // around the centre of the screen
    EXPECT_COLOR(At(320, 240), Red);
    Quad(-60, -60, -40, -40, -50.f, Red);       // lower left, behind the fog
    EXPECT_COLOR(At(80, 450), Blue);       // x from 32 to 128, y from 432 down
}

// One tile of each format, the texels it holds where they lie.
TEST(GxTexels, EveryFormatDecodesFromItsTiles)
{
    struct FCase { uint32_t Format; uint16_t W, H; std::vector<std::pair<int, uint8_t>> Bytes; uint32_t X, Y; GXColor Expected; };
    const FCase Cases[] = {
        { GX_TF_I4, 8, 8, { { 0, 0x4F } }, 0, 0, { 0x44, 0x44, 0x44, 0x44 } },
        { GX_TF_I4, 8, 8, { { 0, 0x4F } }, 1, 0, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { GX_TF_I4, 8, 8, { { 5, 0x0C } }, 3, 1, { 0xCC, 0xCC, 0xCC, 0xCC } },
        { GX_TF_I8, 8, 4, { { 19, 0x7B } }, 3, 2, { 0x7B, 0x7B, 0x7B, 0x7B } },
        { GX_TF_IA4, 8, 4, { { 9, 0xA5 } }, 1, 1, { 0x55, 0x55, 0x55, 0xAA } },
        { GX_TF_IA8, 4, 4, { { 10, 0x30 }, { 11, 0x90 } }, 1, 1, { 0x90, 0x90, 0x90, 0x30 } },
        { GX_TF_RGB565, 4, 4, { { 0, 0xF8 }, { 1, 0x00 } }, 0, 0, { 255, 0, 0, 255 } },
        { GX_TF_RGB565, 4, 4, { { 30, 0x07 }, { 31, 0xE0 } }, 3, 3, { 0, 255, 0, 255 } },
        { GX_TF_RGB5A3, 4, 4, { { 2, 0xFC }, { 3, 0x00 } }, 1, 0, { 255, 0, 0, 255 } },          // opaque 5-5-5
        { GX_TF_RGB5A3, 4, 4, { { 2, 0x3F }, { 3, 0x0A } }, 1, 0, { 255, 0, 170, 109 } },        // 3-bit alpha, 4-4-4
        { GX_TF_RGBA8, 4, 4, { { 10, 40 }, { 11, 10 }, { 42, 20 }, { 43, 30 } }, 1, 1, { 10, 20, 30, 40 } },
        { GX_TF_CI8, 8, 4, { { 8, 0x12 } }, 0, 1, { 0x12, 0x12, 0x12, 255 } },
        { GX_TF_CI14, 4, 4, { { 0, 0x3F }, { 1, 0xC0 } }, 0, 0, { 0xFF, 0xFF, 0xFF, 255 } },
        // Compressed: red and blue, four colours; then a block whose second colour is larger.
        { GX_TF_CMPR, 8, 8, { { 0, 0xF8 }, { 2, 0x00 }, { 3, 0x1F }, { 4, 0x1B } }, 0, 0, { 255, 0, 0, 255 } },
        { GX_TF_CMPR, 8, 8, { { 0, 0xF8 }, { 2, 0x00 }, { 3, 0x1F }, { 4, 0x1B } }, 1, 0, { 0, 0, 255, 255 } },
        { GX_TF_CMPR, 8, 8, { { 0, 0xF8 }, { 2, 0x00 }, { 3, 0x1F }, { 4, 0x1B } }, 2, 0, { 170, 0, 85, 255 } },
        { GX_TF_CMPR, 8, 8, { { 0, 0xF8 }, { 2, 0x00 }, { 3, 0x1F }, { 4, 0x1B } }, 3, 0, { 85, 0, 170, 255 } },
        { GX_TF_CMPR, 8, 8, { { 24, 0x00 }, { 25, 0x1F }, { 26, 0xF8 }, { 30, 0x03 } }, 7, 6, { 0, 0, 0, 0 } },
        { GX_TF_CMPR, 8, 8, { { 24, 0x00 }, { 25, 0x1F }, { 26, 0xF8 }, { 30, 0x02 } }, 7, 6, { 127, 0, 127, 255 } },
    };
    for (const FCase& C : Cases)
    {
        alignas(32) uint8_t Tile[64] = {};
        for (const auto& B : C.Bytes)
            Tile[B.first] = B.second;
        GXTexObj Tex;
        GXInitTexObj(&Tex, Tile, C.W, C.H, C.Format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        EXPECT_COLOR(GXTestDecodeTexel(&Tex, 0, C.X, C.Y), C.Expected) << "format " << C.Format << " at " << C.X << ", " << C.Y;
    }
}

TEST(GxTexels, TilesRowsAndMipLevelsFollowEachOther)
{
    // 16 x 8 I8: two tiles a row, two rows, then the 8 x 4 level.
    std::vector<uint8_t> Data(GXGetTexBufferSize(16, 8, GX_TF_I8, GX_TRUE, 1), 0);
    ASSERT_EQ(Data.size(), 4u * 32 + 32);
    Data[32 + 1 * 8 + 1] = 11;      // texel (9, 1): second tile
    Data[64 + 2 * 8 + 3] = 22;      // texel (3, 6): first tile of the second row
    Data[128 + 3 * 8 + 7] = 33;     // texel (7, 3) of level 1
    GXTexObj Tex;
    GXInitTexObj(&Tex, Data.data(), 16, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_TRUE);
    GXInitTexObjLOD(&Tex, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    EXPECT_EQ(GXTestDecodeTexel(&Tex, 0, 9, 1).r, 11);
    EXPECT_EQ(GXTestDecodeTexel(&Tex, 0, 3, 6).r, 22);
    EXPECT_EQ(GXTestDecodeTexel(&Tex, 1, 7, 3).r, 33);
    // Past the level, past the levels there are, and no data at all: black.
    EXPECT_COLOR(GXTestDecodeTexel(&Tex, 1, 8, 0), Black);
    EXPECT_COLOR(GXTestDecodeTexel(&Tex, 2, 0, 0), Black);
    GXTexObj Empty;
    GXInitTexObj(&Empty, nullptr, 16, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    EXPECT_COLOR(GXTestSampleTexture(&Empty, 0.5f, 0.5f, 0.f), Black);
    // Sampling picks the level by its detail.
    EXPECT_EQ(GXTestSampleTexture(&Tex, 7.5f / 8.f, 3.5f / 4.f, 1.f).r, 33);
}

TEST(GxTexels, FiltersAndWrapModes)
{
    // An 8 x 1 I8 texture: 0, 100, 200, 60, then zeros.
    alignas(32) uint8_t Tile[32] = { 0, 100, 200, 60 };
    GXTexObj Tex;
    struct FCase { GXTexWrapMode Wrap; GXTexFilter Filter; float S; uint8_t Expected; };
    const FCase Cases[] = {
        { GX_CLAMP, GX_NEAR, 2.4f / 8.f, 200 },
        { GX_CLAMP, GX_NEAR, 1.70f, 0 },
        { GX_CLAMP, GX_NEAR, -0.5f, 0 },
        { GX_REPEAT, GX_NEAR, 1.f + 1.5f / 8.f, 100 },
        { GX_REPEAT, GX_NEAR, -0.5f / 8.f, 0 },             // texel -1 is texel 7
        { GX_CLAMP, GX_LINEAR, 2.f / 8.f, 150 },            // halfway between texels 1 and 2
        { GX_CLAMP, GX_LINEAR, 1.75f / 8.f, 125 },
        { GX_MIRROR, GX_NEAR, 1.f + 0.5f / 8.f, 0 },        // texel 8 mirrors to 7
        { GX_MIRROR, GX_NEAR, 1.f + 4.5f / 8.f, 60 },       // texel 12 mirrors to 3
        { GX_MIRROR, GX_NEAR, -1.5f / 8.f, 100 },           // texel -2 mirrors to 1
    };
    for (const FCase& C : Cases)
    {
        GXInitTexObj(&Tex, Tile, 8, 1, GX_TF_I8, C.Wrap, C.Wrap, GX_FALSE);
        GXInitTexObjLOD(&Tex, C.Filter, C.Filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        const uint8_t Got = GXTestSampleTexture(&Tex, C.S, 0.5f, 0.f).r;
        EXPECT_NEAR(Got, C.Expected, 1) << "wrap " << C.Wrap << " filter " << C.Filter << " s " << C.S;
    }
}

// A texture times the vertex colour in one stage is known for what it is
// when the draw is set up (the short fill takes it); the same stage passing
// the colour alone or the texture alone is not.
TEST_F(GxRasterTest, OnlyAStageOfTextureTimesColourIsSetUpAsModulating)
{
    alignas(32) static uint8_t I8[32] = {};
    GXTexObj Tex;
    GXInitTexObj(&Tex, I8, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(Tex);
    struct FCase { GXTevMode Op; bool bModulate; };
    for (const FCase& C : { FCase{ GX_MODULATE, true }, FCase{ GX_PASSCLR, false }, FCase{ GX_REPLACE, false } })
    {
        GXSetTevOp(GX_TEVSTAGE0, C.Op);
        const GXTestState State = GXTestGetState();
        const auto D = std::make_unique<gxrast::FDrawSetup>();
        D->State = &State;
        D->NumChans = State.NumChans;
        D->NumTexGens = State.NumTexGens;
        gxrast::SetupPixels(*D, State, 0, gxrast::EFB_HEIGHT);
        EXPECT_TRUE(D->bSingleStage) << C.Op;
        EXPECT_EQ(D->bModulate, C.bModulate) << C.Op;
    }
}

TEST_F(GxRasterTest, ATexturedQuadShowsItsTexelsModulatedByTheVertexColour)
{
    // 4 x 4 RGBA8: left half red, right half blue.
    alignas(32) uint8_t Tiles[64] = {};
    for (int t = 0; t < 16; t++)
    {
        const bool bLeft = t % 4 < 2;
        Tiles[2 * t] = 255;
        Tiles[2 * t + 1] = bLeft ? 255 : 0;
        Tiles[33 + 2 * t] = bLeft ? 0 : 255;
    }
    GXTexObj Tex;
    GXInitTexObj(&Tex, Tiles, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(Tex);
    TexturedQuad(100, 100, 140, 140, GXColor{ 255, 255, 255, 128 });
    EXPECT_COLOR(At(105, 120), (GXColor{ 255, 0, 0, 255 }));
    EXPECT_COLOR(At(135, 120), (GXColor{ 0, 0, 255, 255 }));
    // A swap table can read the texture's red as blue.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    TexturedQuad(100, 100, 140, 140, GXColor{ 255, 255, 255, 128 });
    EXPECT_COLOR(At(105, 120), (GXColor{ 0, 0, 255, 255 }));

    // Drawn at half its size a mipmapped texture reads its second level; at full size, its first.
    SetUp();
    std::vector<uint8_t> Levels(GXGetTexBufferSize(8, 8, GX_TF_I8, GX_TRUE, 1));
    std::fill(Levels.begin(), Levels.begin() + 64, 10);
    std::fill(Levels.begin() + 64, Levels.end(), 200);
    GXTexObj Mipmapped;
    GXInitTexObj(&Mipmapped, Levels.data(), 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_TRUE);
    GXInitTexObjLOD(&Mipmapped, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(Mipmapped);
    TexturedQuad(0, 0, 4, 4, GXColor{ 255, 255, 255, 255 });
    TexturedQuad(10, 0, 18, 8, GXColor{ 255, 255, 255, 255 });
    EXPECT_EQ(At(2, 2).r, 200);
    EXPECT_EQ(At(14, 4).r, 10);
}

TEST_F(GxRasterTest, IndexedVerticesAndDisplayListsReadTheirArrays)
{
    struct FVertex { float X, Y, Z; uint8_t R, G, B, A; };
    static const FVertex Vertices[4] = {
        { 10, 10, -1, 0, 255, 0, 255 }, { 30, 10, -1, 0, 255, 0, 255 },
        { 30, 30, -1, 0, 255, 0, 255 }, { 10, 30, -1, 0, 255, 0, 255 },
    };
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_POS, &Vertices[0].X, sizeof(FVertex));
    GXSetArray(GX_VA_CLR0, &Vertices[0].R, sizeof(FVertex));
    // A list of one quad: command, big-endian count, then position and colour indices.
    alignas(32) uint8_t List[32] = { 0x80, 0, 4, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3 };
    GXCallDisplayList(List, sizeof(List));
    EXPECT_COLOR(At(20, 20), Green);
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].Vertices[2].PosIndex, 2);
    EXPECT_FLOAT_EQ(Draws[0].Vertices[2].Xf, 30.f);

    // A list cut inside its draw draws nothing; an unknown command ends the list.
    SetUp();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetArray(GX_VA_POS, &Vertices[0].X, sizeof(FVertex));
    alignas(32) uint8_t Cut[32] = { 0x80, 0, 200 };
    GXCallDisplayList(Cut, sizeof(Cut));
    alignas(32) uint8_t Unknown[32] = { 0x61, 0x80, 0, 4, 0, 0, 0, 1, 0, 2, 0, 3 };
    GXCallDisplayList(Unknown, sizeof(Unknown));
    EXPECT_TRUE(GXTestTakeDraws().empty());

    // Whole-number positions are divided by their fraction bits.
    SetUp();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    const int16_t Corners[4][2] = { { 160, 160 }, { 320, 160 }, { 320, 320 }, { 160, 320 } };
    for (const auto& P : Corners)
    {
        GXPosition3s16(P[0], P[1], -16);
        GXColor4u8(0, 0, 255, 255);
    }
    GXEnd();
    EXPECT_COLOR(At(15, 15), Blue);
    EXPECT_COLOR(At(21, 15), Black);
}

TEST_F(GxRasterTest, TheDisplayCopyTakesTheFrameOutClearsItAndWritesPngFiles)
{
    const std::filesystem::path Folder = FreshTempPath("gxframes");
    setenv("ASHGROVE_FRAMES", (Folder.string() + ",2").c_str(), 1);
    GXSetCopyClear(GXColor{ 0, 0, 64, 255 }, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, 320, 240);
    for (int Frame = 0; Frame < 3; Frame++)
    {
        Quad(10, 20, 30, 40, -1.f, Frame == 0 ? Red : Green);
        GXCopyDisp(nullptr, GX_TRUE);
    }
    unsetenv("ASHGROVE_FRAMES");
    const GXTestBuffer Copy = GXTestLastDisplayCopy();
    ASSERT_EQ(Copy.Width, 320);
    ASSERT_EQ(Copy.Height, 240);
    EXPECT_COLOR(Copy.At(15, 25), Green);
    EXPECT_COLOR(Copy.At(100, 100), (GXColor{ 0, 0, 64, 255 }));        // cleared by the copy before
    EXPECT_COLOR(At(15, 25), (GXColor{ 0, 0, 64, 255 }));               // and cleared again after it

    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    ASSERT_EQ(Files.size(), 2u);
    png_image Image{};
    Image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&Image, Files[0].c_str()));
    Image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> Pixels(PNG_IMAGE_SIZE(Image));
    ASSERT_TRUE(png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr));
    EXPECT_EQ(Image.width, 320u);
    EXPECT_EQ(Image.height, 240u);
    const uint8_t* const P = &Pixels[(25 * 320 + 15) * 3];
    EXPECT_EQ(P[0], 255);
    EXPECT_EQ(P[1], 0);
    std::filesystem::remove_all(Folder);
}
TEST_F(GxRasterTest, FramesNobodyLookedAtKeepWhatLiesOutsideTheirCopies)
{
    GXSetDispCopySrc(0, 0, 320, 240);
    GXSetCopyClear(GXColor{ 0, 0, 64, 255 }, 0xFFFFFF);
    const GXColor Colours[3] = { Red, Green, Blue };
    // Drawn inside the copy every frame: each clear wipes the frame before.
    GXSetScissor(0, 0, 320, 240);
    for (const GXColor& C : Colours)
    {
        Quad(10, 10, 20, 20, -1.f, C);
        GXCopyDisp(nullptr, GX_TRUE);
    }
    EXPECT_COLOR(GXTestLastDisplayCopy().At(15, 15), Blue);
    EXPECT_COLOR(At(15, 15), (GXColor{ 0, 0, 64, 255 }));
    // A draw reaching past the copy leaves pixels that no clear touches.
    GXSetScissor(0, 0, 640, 480);
    Quad(400, 300, 420, 320, -1.f, Red);
    for (const GXColor& C : Colours)
    {
        Quad(10, 10, 20, 20, -1.f, C);
        GXCopyDisp(nullptr, GX_TRUE);
    }
    EXPECT_COLOR(GXTestLastDisplayCopy().At(15, 15), Blue);
    EXPECT_COLOR(At(410, 310), Red);
    EXPECT_COLOR(At(15, 15), (GXColor{ 0, 0, 64, 255 }));
}

// A texture copy draws what waits first, writes the destination's texels in
// its format and no byte past GXGetTexBufferSize, and clears when asked.
TEST_F(GxRasterTest, TextureCopiesWriteTheFrameInTheirFormatWithinTheirBuffer)
{
    struct FCase { uint32_t Format; GXColor Texel; };
    const FCase Cases[] = {
        { GX_TF_RGBA8, { 200, 100, 50, 255 } }, { GX_TF_RGB565, { 206, 101, 49, 255 } },
        { GX_TF_RGB5A3, { 206, 99, 49, 255 } }, { GX_TF_I8, { 124, 124, 124, 124 } },
        { GX_TF_IA8, { 124, 124, 124, 255 } },  { GX_TF_I4, { 119, 119, 119, 119 } },
        { GX_TF_IA4, { 119, 119, 119, 255 } },  { GX_CTF_R8, { 200, 200, 200, 200 } },
    };
    for (const FCase& C : Cases)
    {
        SetUp();
        GXSetCopyClear(GXColor{ 0, 0, 64, 255 }, 0xFFFFFF);
        Quad(0, 0, 8, 8, -1.f, GXColor{ 200, 100, 50, 255 });
        GXSetTexCopySrc(0, 0, 16, 8);
        GXSetTexCopyDst(16, 8, C.Format, GX_FALSE);
        const uint32_t Size = GXGetTexBufferSize(16, 8, C.Format, GX_FALSE, 0);
        std::vector<uint8_t> Buffer(Size + 32, 0xEE);
        GXCopyTex(Buffer.data(), GX_TRUE);
        GXTexObj Tex;
        GXInitTexObj(&Tex, Buffer.data(), 16, 8, C.Format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        EXPECT_COLOR(GXTestDecodeTexel(&Tex, 0, 3, 5), C.Texel) << C.Format;
        EXPECT_EQ(GXTestDecodeTexel(&Tex, 0, 12, 5).r, 0) << C.Format;      // the black beside the quad
        for (uint32_t i = Size; i < Buffer.size(); i++)
            ASSERT_EQ(Buffer[i], 0xEE) << C.Format << " wrote byte " << i;
        EXPECT_COLOR(At(3, 5), (GXColor{ 0, 0, 64, 255 })) << C.Format;
    }

    // A half-size destination takes each 2 x 2 box of the source.
    SetUp();
    Quad(0, 0, 1, 8, -1.f, GXColor{ 200, 0, 0, 255 });
    Quad(1, 0, 2, 8, -1.f, GXColor{ 100, 0, 0, 255 });
    GXSetTexCopySrc(0, 0, 8, 8);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_TRUE);
    std::vector<uint8_t> Half(GXGetTexBufferSize(4, 4, GX_TF_RGBA8, GX_FALSE, 0));
    GXCopyTex(Half.data(), GX_FALSE);
    GXTexObj Tex;
    GXInitTexObj(&Tex, Half.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    EXPECT_EQ(GXTestDecodeTexel(&Tex, 0, 0, 1).r, 150);
    EXPECT_EQ(GXTestDecodeTexel(&Tex, 0, 1, 1).r, 0);
    EXPECT_EQ(At(0, 0).r, 200);          // no clear asked
}

// An indirect stage moves the stage's texture coordinate by the offset
// texture's alpha and blue, less 128 when signed, through the matrix.
TEST_F(GxRasterTest, IndirectStagesWarpTheTextureCoordinate)
{
    alignas(32) uint8_t Ramp[32] = {};
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 4; y++)
            Ramp[y * 8 + x] = (uint8_t)(30 * x);
    alignas(32) uint8_t Offsets[64] = {};
    for (int t = 0; t < 16; t++)
    {
        Offsets[2 * t] = 130;               // alpha: s = +2 texels
        Offsets[32 + 2 * t] = 128;          // green: u = 0
        Offsets[33 + 2 * t] = 128;          // blue: t = 0
    }
    GXTexObj Tex, Ind;
    GXInitTexObj(&Tex, Ramp, 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObj(&Ind, Offsets, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Ind, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&Ind, GX_TEXMAP1);
    UseTexture(Tex);
    const float Identity[2][3] = { { 1.f, 0.f, 0.f }, { 0.f, 1.f, 0.f } };
    GXSetIndTexMtx(GX_ITM_0, Identity, 0);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0);
    const GXColor White{ 255, 255, 255, 255 };
    struct FCase { const char* What; void (*Set)(); int X, Value; };
    const FCase Cases[] = {
        { "no indirect stage counted", [] {}, 1, 30 },
        { "warped", [] { GXSetNumIndStages(1); }, 1, 90 },
        { "warped past the edge", [] { GXSetNumIndStages(1); }, 6, 210 },
        { "halved by the exponent", [] {
              const float M[2][3] = { { 1.f, 0.f, 0.f }, { 0.f, 1.f, 0.f } };
              GXSetNumIndStages(1); GXSetIndTexMtx(GX_ITM_0, M, -1); }, 1, 60 },
        { "replacing", [] { GXSetNumIndStages(1); GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_TRUE, GX_ITM_0); }, 5, 60 },
        { "unsigned", [] { GXSetNumIndStages(1); GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_FALSE, GX_TRUE, GX_ITM_0); }, 5, 210 },
        { "direct again", [] { GXSetNumIndStages(1); GXSetTevDirect(GX_TEVSTAGE0); }, 1, 30 },
    };
    for (const FCase& C : Cases)
    {
        GXSetNumIndStages(0);
        GXSetIndTexMtx(GX_ITM_0, Identity, 0);
        GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0);
        C.Set();
        TexturedQuad(0, 0, 8, 4, White);
        EXPECT_EQ(At(C.X, 2).r, C.Value) << C.What;
    }
}

// The display copy scales its rows by the vertical scale and applies its gamma.
TEST_F(GxRasterTest, TheDisplayCopyScalesItsRowsAndAppliesItsGamma)
{
    Quad(0, 0, 16, 4, -1.f, Red);
    Quad(0, 4, 16, 8, -1.f, GXColor{ 128, 128, 128, 255 });
    GXSetDispCopySrc(0, 0, 16, 8);
    EXPECT_EQ(GXSetDispCopyYScale(2.f), 16u);
    GXCopyDisp(nullptr, GX_FALSE);
    GXTestBuffer Copy = GXTestLastDisplayCopy();
    ASSERT_EQ(Copy.Height, 16);
    EXPECT_COLOR(Copy.At(3, 7), Red);
    EXPECT_COLOR(Copy.At(3, 8), (GXColor{ 128, 128, 128, 255 }));
    EXPECT_COLOR(Copy.At(3, 15), (GXColor{ 128, 128, 128, 255 }));

    struct FCase { GXGamma Gamma; uint8_t Grey; };
    for (const FCase& C : { FCase{ GX_GM_1_0, 128 }, FCase{ GX_GM_1_7, 170 }, FCase{ GX_GM_2_2, 186 } })
    {
        GXSetDispCopyYScale(1.f);
        GXSetDispCopyGamma(C.Gamma);
        GXCopyDisp(nullptr, GX_FALSE);
        Copy = GXTestLastDisplayCopy();
        ASSERT_EQ(Copy.Height, 8);
        EXPECT_EQ(Copy.At(3, 6).g, C.Grey) << C.Gamma;
        EXPECT_COLOR(Copy.At(3, 1), Red) << C.Gamma;
    }
}
} // namespace

// A frame folder that cannot be made (here it would lie under a file) stops
// the program at the first frame, saying which folder and why; no frame is
// left anywhere.
TEST_F(GxRasterTest, AFrameFolderThatCannotBeMadeStopsTheProgram)
{
    const std::filesystem::path Root = FreshTempPath("gxframes_bad");
    std::filesystem::create_directories(Root);
    std::ofstream(Root / "file") << "not a folder";
    setenv("ASHGROVE_FRAMES", (Root / "file" / "frames").c_str(), 1);
    GXSetDispCopySrc(0, 0, 320, 240);
    Quad(10, 20, 30, 40, -1.f, Red);
    OSTestThrowExits(1);
    std::string Text;
    try
    {
        GXCopyDisp(nullptr, GX_TRUE);
        ADD_FAILURE() << "the frame went on";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Kind, platform::EXIT_Panic);
        Text = E.Text;
    }
    OSTestThrowExits(0);
    unsetenv("ASHGROVE_FRAMES");
    EXPECT_NE(Text.find("GX: cannot make the frame folder " + (Root / "file" / "frames").string() + ": Not a directory"),
              std::string::npos) << Text;
    size_t Entries = 0;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
        Entries += Entry.path().filename() != "file";
    EXPECT_EQ(Entries, 0u);
    std::filesystem::remove_all(Root);
}

// A 4 x 4 RGBA8 texture of one colour, in its tiles.
void FillTexels(uint8_t* Tiles, GXColor C)
{
    for (int t = 0; t < 16; t++)
    {
        Tiles[2 * t] = C.a;
        Tiles[2 * t + 1] = C.r;
        Tiles[32 + 2 * t] = C.g;
        Tiles[33 + 2 * t] = C.b;
    }
}

// Once GXDrawDone returns the GPU has read everything drawn before: the
// texels may be written and freed, and the frame still shows them as drawn.
TEST_F(GxRasterTest, DrawDoneFinishesTheDrawsBeforeTheTexelsChangeOrGo)
{
    uint8_t* const Texels = static_cast<uint8_t*>(std::aligned_alloc(32, 64));
    FillTexels(Texels, Red);
    GXTexObj Tex;
    GXInitTexObj(&Tex, Texels, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    UseTexture(Tex);
    GXSetDispCopySrc(0, 0, 320, 240);
    TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
    GXCopyDisp(nullptr, GX_TRUE);
    GXDrawDone();
    FillTexels(Texels, Blue);
    DCFlushRange(Texels, 64);
    std::free(Texels);
    EXPECT_COLOR(GXTestLastDisplayCopy().At(20, 20), Red);
}

// Decoded texels are kept until the console would reload them: a flush of
// the data cache over them, the texture cache invalidated (wholly or by a
// region made again) or the object made again over them. Until then a
// texture written in place reads as before, as on the console.
TEST_F(GxRasterTest, TheTextureCacheKeepsTexelsUntilTheirMemoryIsSaidToChange)
{
    alignas(32) uint8_t Texels[64];
    alignas(32) uint8_t Elsewhere[64];
    GXTexRegion Region;
    const struct
    {
        const char* What;
        void (*Say)(GXTexObj&, uint8_t*);
    } Cases[] = {
        { "a flush over the texels", [](GXTexObj&, uint8_t* T) { DCFlushRange(T + 32, 4); } },
        { "a store over the texels", [](GXTexObj&, uint8_t* T) { DCStoreRange(T, 64); } },
        { "the whole cache invalidated", [](GXTexObj&, uint8_t*) { GXInvalidateTexAll(); } },
        { "the object made again", [](GXTexObj& O, uint8_t* T) {
              GXInitTexObj(&O, T, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
              GXInitTexObjLOD(&O, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
              GXLoadTexObj(&O, GX_TEXMAP0); } },
    };
    for (const auto& C : Cases)
    {
        SetUp();
        FillTexels(Texels, Red);
        GXTexObj Tex;
        GXInitTexObj(&Tex, Texels, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(Tex);
        TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
        GXDrawDone();
        FillTexels(Texels, Green);
        DCFlushRange(Elsewhere, sizeof(Elsewhere));     // other memory: nothing changes
        TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
        EXPECT_COLOR(At(20, 20), Red) << C.What;
        C.Say(Tex, Texels);
        TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
        EXPECT_COLOR(At(20, 20), Green) << C.What;
    }
    // A region made again holds nothing.
    SetUp();
    FillTexels(Texels, Red);
    GXTexObj Tex;
    GXInitTexObj(&Tex, Texels, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    UseTexture(Tex);
    TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
    GXDrawDone();
    FillTexels(Texels, Green);
    GXInitTexCacheRegion(&Region, GX_FALSE, 0, GX_TEXCACHE_32K, 0x8000, GX_TEXCACHE_32K);
    TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
    EXPECT_COLOR(At(20, 20), Green);
}

// A frame copied into a texture reads as copied, also after the whole
// cache is invalidated (as the engine does after each copy); texels written
// over the copy then read anew once the cache is invalidated.
TEST_F(GxRasterTest, ACopiedTextureReadsAsCopiedUntilItsMemoryChanges)
{
    alignas(32) uint8_t Copied[64];
    Quad(0, 0, 4, 4, -1.f, Red);
    GXSetTexCopySrc(0, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(Copied, GX_FALSE);
    GXInvalidateTexAll();
    GXTexObj Tex;
    GXInitTexObj(&Tex, Copied, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    EXPECT_COLOR(GXTestDecodeTexel(&Tex, 0, 2, 2), Red);
    UseTexture(Tex);
    TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
    EXPECT_COLOR(At(20, 20), Red);
    GXInvalidateTexAll();
    TexturedQuad(40, 10, 60, 30, GXColor{ 255, 255, 255, 255 });
    EXPECT_COLOR(At(50, 20), Red);
    FillTexels(Copied, Green);
    GXInvalidateTexAll();
    TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
    EXPECT_COLOR(At(20, 20), Green);
}

// A clearing copy wipes the frame before it inside its rectangle even when
// the draws' scissor is as high as the frame buffer: only their rows below
// the copy wait to be filled, and what they leave there stays.
TEST_F(GxRasterTest, AFrameWipedByTheNextCopyKeepsOnlyItsRowsOutsideIt)
{
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetCopyClear(GXColor{ 0, 0, 64, 255 }, 0xFFFFFF);
    GXSetScissor(0, 0, 640, 528);
    Quad(100, 470, 120, 500, -1.f, Red);
    GXCopyDisp(nullptr, GX_TRUE);
    Quad(10, 10, 20, 20, -1.f, Green);
    GXCopyDisp(nullptr, GX_TRUE);
    Quad(10, 10, 20, 20, -1.f, Blue);
    GXCopyDisp(nullptr, GX_TRUE);
    // Two wiped frames keep 48 rows each; the last frame all of its rows.
    EXPECT_EQ(GXTestQueuedRows(), 2u * 48 + 528);
    EXPECT_COLOR(GXTestLastDisplayCopy().At(15, 15), Blue);
    EXPECT_COLOR(At(110, 490), Red);
    EXPECT_COLOR(At(110, 475), (GXColor{ 0, 0, 64, 255 }));
    EXPECT_COLOR(At(15, 15), (GXColor{ 0, 0, 64, 255 }));
    EXPECT_EQ(GXTestQueuedRows(), 0u);
}

// The reference fill (every pixel through the whole pipeline) and the fast
// one give the same pictures over every path the fill takes: textured and
// not, lit, mipmapped, blended, alpha-tested, fogged, several stages, swapped
// channels, clamped nearest texels.
TEST_F(GxRasterTest, TheFastFillDrawsWhatTheReferenceFillDraws)
{
    std::vector<uint8_t> Texels(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_TRUE, 6));
    for (size_t i = 0; i < Texels.size(); i++)
        Texels[i] = (uint8_t)(i * 37 + (i >> 6) * 11);
    const auto Scene = [&Texels] {
        Prepare(true);
        GXTexObj Tex;
        GXInitTexObj(&Tex, Texels.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_TRUE);
        GXInitTexObjLOD(&Tex, GX_LIN_MIP_LIN, GX_LINEAR, 0, 6, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        Quad(0, 0, 640, 480, -900.f, GXColor{ 20, 40, 60, 255 });
        UseTexture(Tex);
        TexturedQuad(13.3f, 7.7f, 301.1f, 250.9f, GXColor{ 255, 200, 100, 255 });
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        TexturedQuad(200.5f, 100.25f, 420.f, 333.f, GXColor{ 90, 255, 255, 160 });
        GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetZCompLoc(GX_FALSE);
        TexturedQuad(380.f, 20.f, 630.f, 200.f, GXColor{ 255, 255, 255, 255 });
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetFog(GX_FOG_ORTHO_LIN, 0.f, 1.f, 0.1f, 1000.f, GXColor{ 200, 0, 0, 255 });
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        TexturedQuad(30.f, 300.f, 200.f, 470.f, GXColor{ 255, 255, 255, 255 });
        GXSetFog(GX_FOG_NONE, 0.f, 0.f, 0.f, 0.f, GXColor{ 0, 0, 0, 0 });
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetNumTevStages(2);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE1, GX_DECAL);
        TexturedQuad(420.f, 260.f, 600.f, 470.f, GXColor{ 40, 255, 40, 255 });
        // As a light map draws: the second stage reads another texture,
        // nearest and clamped, its channels swapped, and doubles the product.
        std::vector<uint8_t> Light(GXGetTexBufferSize(16, 16, GX_TF_RGBA8, GX_FALSE, 0));
        for (size_t i = 0; i < Light.size(); i++)
            Light[i] = (uint8_t)(i * 13 + 60);
        GXTexObj LightTex;
        GXInitTexObj(&LightTex, Light.data(), 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&LightTex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&LightTex, GX_TEXMAP1);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
        GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP1);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
        TexturedQuad(3.5f, 331.f, 173.f, 478.5f, GXColor{ 200, 180, 255, 255 });
        GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
        // As the screen's contrast draws: three stages read one texture at
        // one coordinate, each through a swap of its own, and sum the channels.
        GXSetNumTevStages(3);
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
        for (int i = 0; i < 3; i++)
        {
            const GXTevStageID Stage = (GXTevStageID)i;
            GXSetTevOrder(Stage, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevSwapMode(Stage, GX_TEV_SWAP0, (GXTevSwapSel)(2 - i));
            GXSetTevColorIn(Stage, GX_CC_ZERO, GX_CC_TEXC, i ? GX_CC_HALF : GX_CC_RASC, i ? GX_CC_CPREV : GX_CC_ZERO);
            GXSetTevColorOp(Stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaIn(Stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, i ? GX_CA_APREV : GX_CA_TEXA);
            GXSetTevAlphaOp(Stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
        TexturedQuad(150.f, 20.5f, 390.f, 290.f, GXColor{ 230, 210, 190, 255 });
        for (int i = 0; i < 3; i++)
            GXSetTevSwapMode((GXTevStageID)i, GX_TEV_SWAP0, GX_TEV_SWAP0);
        // An unclamped difference, below zero in places, read by the next stage.
        GXSetNumTevStages(2);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVPREV);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_HALF, GX_CC_HALF);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
        TexturedQuad(450.f, 300.f, 630.f, 470.f, GXColor{ 120, 60, 200, 255 });
        // Konstants and registers: the first stage leaves the texture by a
        // konstant in register 1 (its alpha in the previous one), the second
        // reads it with register 0 (set, never drawn into) and an alpha as a
        // colour, the third mixes both by the previous alpha.
        GXSetNumTevStages(3);
        GXSetTevColor(GX_TEVREG0, GXColor{ 30, 90, 150, 210 });
        GXSetTevKColor(GX_KCOLOR0, GXColor{ 200, 100, 50, 120 });
        for (int i = 0; i < 3; i++)
        {
            GXSetTevOrder((GXTevStageID)i, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevKColorSel((GXTevStageID)i, GX_TEV_KCSEL_K0);
            GXSetTevKAlphaSel((GXTevStageID)i, GX_TEV_KASEL_K0_A);
        }
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C0, GX_CC_C1, GX_CC_TEXA, GX_CC_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_A0);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_CPREV, GX_CC_C1, GX_CC_APREV, GX_CC_RASC);
        GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_A1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        TexturedQuad(20.f, 40.f, 260.f, 200.f, GXColor{ 180, 220, 60, 230 });
        GXSetNumTevStages(2);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetNumTevStages(1);
        // The channel colour scaled by the texture, added onto what is there.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
        TexturedQuad(100.f, 150.f, 500.f, 420.f, GXColor{ 250, 120, 30, 200 });
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        Quad(250.f, 380.f, 400.f, 460.f, -0.5f, GXColor{ 255, 255, 0, 128 });
        GXSetColorUpdate(GX_FALSE);             // depth only
        Quad(500.f, 10.3f, 639.f, 470.f, -0.25f, GXColor{ 255, 255, 255, 255 });
        // A depth reset as the engine draws it: one depth, passing everywhere, over ragged edges.
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        Quad(3.7f, 200.2f, 637.9f, 301.6f, -700.f, GXColor{ 255, 255, 255, 255 });
        return GXTestReadEfb();
    };
    DrawnAsByTheReferenceFill(Scene);
}

// Texture reads across the wrap edges (masked and other repeats, clamps,
// mirrors, sides too long for the short index sums) and the depth tests
// draw alike by the fast and the reference fill: a texture stretched over a
// quad from 0.8 before its start to 0.7 past its end, over quads in front of
// it and as deep as it.
TEST_F(GxRasterTest, TheFastFillReadsEveryWrapAndDepthTestAsTheReferenceFill)
{
    struct FCase { const char* What; GXTexWrapMode S, T; uint16_t Width, Height; GXTexFilter Filter; GXCompare Depth; };
    const FCase Cases[] = {
        { "repeat, both sides a power of two", GX_REPEAT, GX_REPEAT, 16, 8, GX_LINEAR, GX_LEQUAL },
        { "clamp at both edges", GX_CLAMP, GX_CLAMP, 16, 8, GX_LINEAR, GX_LEQUAL },
        { "repeat across, clamp down", GX_REPEAT, GX_CLAMP, 8, 16, GX_LINEAR, GX_LEQUAL },
        { "clamp, nearest", GX_CLAMP, GX_REPEAT, 8, 8, GX_NEAR, GX_LEQUAL },
        { "repeat of a side not a power of two", GX_REPEAT, GX_REPEAT, 12, 8, GX_LINEAR, GX_LEQUAL },
        { "mirror", GX_MIRROR, GX_CLAMP, 8, 8, GX_LINEAR, GX_LEQUAL },
        { "a row longer than the short sums", GX_REPEAT, GX_CLAMP, 32768, 4, GX_LINEAR, GX_LEQUAL },
        { "greater passes behind", GX_REPEAT, GX_REPEAT, 16, 8, GX_LINEAR, GX_GREATER },
        { "less, nearest", GX_CLAMP, GX_CLAMP, 16, 8, GX_NEAR, GX_LESS },
        { "equal", GX_REPEAT, GX_CLAMP, 16, 8, GX_LINEAR, GX_EQUAL },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.What);
        std::vector<uint8_t> Texels(GXGetTexBufferSize(C.Width, C.Height, GX_TF_RGBA8, GX_FALSE, 0));
        for (size_t i = 0; i < Texels.size(); i++)
            Texels[i] = (uint8_t)(i * 29 + (i >> 5) * 7);
        const auto Scene = [&] {
            Prepare(true);
            Quad(0, 0, 640, 480, -900.f, GXColor{ 20, 40, 60, 255 });
            Quad(100, 60, 300, 300, -0.5f, Red);        // in front of the textured quad
            Quad(320, 60, 500, 300, -1.f, Red);         // as deep as it
            GXTexObj Tex;
            GXInitTexObj(&Tex, Texels.data(), C.Width, C.Height, GX_TF_RGBA8, C.S, C.T, GX_FALSE);
            GXInitTexObjLOD(&Tex, C.Filter, C.Filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            UseTexture(Tex);
            Mtx Stretch = { { 2.5f, 0.f, 0.f, -0.8f }, { 0.f, 2.5f, 0.f, -0.8f }, { 0.f, 0.f, 1.f, 0.f } };
            GXLoadTexMtxImm(Stretch, GX_TEXMTX0, GX_MTX2x4);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
            GXSetZMode(GX_TRUE, C.Depth, GX_TRUE);
            TexturedQuad(3.5f, 2.25f, 603.f, 451.5f, GXColor{ 255, 200, 120, 255 });
            return GXTestReadEfb();
        };
        GXTestSetReferenceFill(true);
        const GXTestBuffer Reference = Scene();
        GXTestSetReferenceFill(false);
        const GXTestBuffer Fast = Scene();
        EXPECT_EQ(PixelsApart(Reference, Fast), 0u);
        size_t Textured = 0;                    // the test passes somewhere
        for (const GXColor& P : Fast.Color)
            Textured += !Same(P, Red) && !Same(P, GXColor{ 20, 40, 60, 255 });
        EXPECT_GT(Textured, 10000u);
    }
}

// A light map as the level draws it (a texture by the colour, then the
// light map's texel by that, scaled, with a konstant alpha or the first
// stage's), and the texture by the colour alone, its texture repeating and
// its light map clamped, both stretched past their edges, over a quad in
// front of it: drawn alike by the fast fill, by its 128-bit code alone and
// by the reference fill, whatever the filters, the colour buffer, the order
// of the first stage's product, the scale, the alpha, the depth test and the
// colours at the corners.
TEST_F(GxRasterTest, ATextureAndALightMapAreDrawnAsTheReferenceFillDrawsThem)
{
    struct FCase
    {
        const char* What;
        GXTexFilter TexFilter, LightFilter;
        GXPixelFmt Format;
        bool bColourByTexture, bKonstAlpha, bDepthTest, bCornerColours;
        GXTevScale Scale;
        bool bLightMap = true;
    };
    const FCase Cases[] = {
        { "both bilinear, the previous alpha", GX_LINEAR, GX_LINEAR, GX_PF_RGB8_Z24, false, false, true, true, GX_CS_SCALE_2 },
        { "a nearest light map into 6 bits, the colour by the texture", GX_LINEAR, GX_NEAR, GX_PF_RGBA6_Z24, true, true, true, true, GX_CS_SCALE_1 },
        { "a nearest texture, untested, one colour", GX_NEAR, GX_LINEAR, GX_PF_RGB8_Z24, false, true, false, false, GX_CS_SCALE_4 },
        { "both nearest into 6 bits", GX_NEAR, GX_NEAR, GX_PF_RGBA6_Z24, true, false, true, true, GX_CS_SCALE_2 },
        { "a bilinear texture alone", GX_LINEAR, GX_LINEAR, GX_PF_RGB8_Z24, false, false, true, true, GX_CS_SCALE_1, false },
        { "a nearest texture alone into 6 bits, the colour by it, untested", GX_NEAR, GX_LINEAR, GX_PF_RGBA6_Z24, true, false, false, true, GX_CS_SCALE_1, false },
        { "a bilinear texture alone by one colour", GX_LINEAR, GX_LINEAR, GX_PF_RGBA6_Z24, false, false, true, false, GX_CS_SCALE_1, false },
    };
    std::vector<uint8_t> Texels(GXGetTexBufferSize(16, 8, GX_TF_RGBA8, GX_FALSE, 0));
    for (size_t i = 0; i < Texels.size(); i++)
        Texels[i] = (uint8_t)(i * 29 + (i >> 5) * 7);
    std::vector<uint8_t> Lights(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0));
    for (size_t i = 0; i < Lights.size(); i++)
        Lights[i] = (uint8_t)(i * 13 + 60);
    const GXColor Background{ 20, 40, 60, 255 };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.What);
        const auto Scene = [&] {
            Prepare(true);
            GXSetPixelFmt(C.Format, GX_ZC_LINEAR);
            Quad(0, 0, 640, 480, -900.f, Background);
            Quad(100, 60, 300, 300, -0.5f, Red);        // in front of the light-mapped quad
            GXTexObj Tex, Light;
            GXInitTexObj(&Tex, Texels.data(), 16, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
            GXInitTexObjLOD(&Tex, C.TexFilter, C.TexFilter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXInitTexObj(&Light, Lights.data(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXInitTexObjLOD(&Light, C.LightFilter, C.LightFilter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&Tex, GX_TEXMAP0);
            GXLoadTexObj(&Light, GX_TEXMAP1);
            GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
            Mtx Stretch = { { 2.5f, 0.f, 0.f, -0.8f }, { 0.f, 2.5f, 0.f, -0.8f }, { 0.f, 0.f, 1.f, 0.f } };
            Mtx LightStretch = { { 1.3f, 0.f, 0.f, -0.15f }, { 0.f, 1.2f, 0.f, -0.1f }, { 0.f, 0.f, 1.f, 0.f } };
            GXLoadTexMtxImm(Stretch, GX_TEXMTX0, GX_MTX2x4);
            GXLoadTexMtxImm(LightStretch, GX_TEXMTX1, GX_MTX2x4);
            GXSetNumTexGens(2);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
            GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX1);
            GXSetNumTevStages(C.bLightMap ? 2 : 1);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            if (C.bColourByTexture)
            {
                GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
                GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
                GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            }
            else
                GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
            GXSetTevKColor(GX_KCOLOR0, GXColor{ 0, 0, 0, 77 });
            GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K0_A);
            GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
            GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, C.Scale, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, C.bKonstAlpha ? GX_CA_KONST : GX_CA_APREV);
            GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetZMode(C.bDepthTest ? GX_TRUE : GX_FALSE, GX_LEQUAL, GX_TRUE);
            const GXColor Corners[4] = { { 255, 200, 120, 255 }, { 90, 255, 40, 200 }, { 30, 60, 255, 120 }, { 200, 30, 90, 255 } };
            const float At[4][4] = { { 3.5f, 2.25f, 0, 0 }, { 603.f, 2.25f, 1, 0 }, { 603.f, 451.5f, 1, 1 }, { 3.5f, 451.5f, 0, 1 } };
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            for (int i = 0; i < 4; i++)
            {
                const GXColor& V = Corners[C.bCornerColours ? i : 0];
                GXPosition3f32(At[i][0], At[i][1], -1.f);
                GXColor4u8(V.r, V.g, V.b, V.a);
                GXTexCoord2f32(At[i][2], At[i][3]);
            }
            GXEnd();
            return GXTestReadEfb();
        };
        const GXTestBuffer Fast = DrawnAsByTheReferenceFill(Scene);
        // The textured quad is there: most of the picture is neither the background nor the quad in front.
        size_t Textured = 0;
        for (const GXColor& P : Fast.Color)
            Textured += !Same(P, Red) && !Same(P, Background);
        EXPECT_GT(Textured, 150000u);
        // Behind the quad in front only where the depth is tested.
        EXPECT_EQ(Same(Fast.At(200, 200), Red), C.bDepthTest);
    }
}

// A texture object whose levels run past the end of the console memory its
// image lies in is refused with a message, and samples as one without data;
// one that ends exactly at the end is kept.
TEST_F(GxRasterTest, ATextureRunningPastItsMemoryIsRefused)
{
    static std::string Reported;
    Reported.clear();
    const OSReportHook Old = OSTestSetReportHook([](const char* Text) { Reported += Text; });
    OSArenaPushForTest();
    uint8_t* const End = static_cast<uint8_t*>(OSGetMEM2ArenaHi());
    const uint32_t Bytes = GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_TRUE, 3);
    const struct
    {
        uint8_t* Image;
        GXBool   bMipmap;
        float    MaxLod;
        uint16_t Width;
        bool     bKept;
    } Cases[] = {
        { End - Bytes, GX_TRUE, 3.f, 8, true },         // every level up to the end
        { End - Bytes, GX_TRUE, 3.f, 16, false },       // twice as wide
        { End - 256, GX_TRUE, 3.f, 8, false },          // the first level fits, not the others
        { End - 256, GX_FALSE, 3.f, 8, true },          // without mipmaps only the first counts
    };
    for (const auto& C : Cases)
    {
        SetUp();
        Reported.clear();
        std::memset(C.Image, 0xFF, (size_t)(End - C.Image));
        GXTexObj Tex;
        GXInitTexObj(&Tex, C.Image, C.Width, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, C.bMipmap);
        GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, C.MaxLod, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        UseTexture(Tex);
        TexturedQuad(10, 10, 30, 30, GXColor{ 255, 255, 255, 255 });
        EXPECT_COLOR(At(20, 20), C.bKept ? (GXColor{ 255, 255, 255, 255 }) : Black) << C.Width << " " << C.bMipmap;
        EXPECT_EQ(Reported.find("refused") != std::string::npos, !C.bKept) << Reported;
    }
    OSArenaPopForTest();
    OSTestSetReportHook(Old);
}

namespace
{
// A reset GPU in the benchmark's state, its texture the noise given, repeated and filtered.
void BenchmarkState(const std::vector<uint8_t>& Texels)
{
    GXTestReset();
    GXTexObj Tex;
    GXInitTexObj(&Tex, const_cast<uint8_t*>(Texels.data()), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GxFrameScene::CommonState(Tex);
}

// The benchmark's scene over a texture of noise, drawn afresh.
GXTestBuffer DrawBenchmarkScene(const std::vector<uint8_t>& Texels)
{
    BenchmarkState(Texels);
    GxFrameScene::Scene();
    return GXTestReadEfb();
}

// The scene, a display copy that clears rows starting inside a band of 8,
// and the scene again over what the clear left: the copy's picture and the
// frame buffer after.
std::pair<GXTestBuffer, GXTestBuffer> DrawBenchmarkSceneTwiceWithACopy(const std::vector<uint8_t>& Texels)
{
    GXTestReset();
    GXTexObj Tex;
    GXInitTexObj(&Tex, const_cast<uint8_t*>(Texels.data()), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GxFrameScene::CommonState(Tex);
    GxFrameScene::Scene();
    GXSetCopyClear(GXColor{ 10, 20, 30, 255 }, 0x123456);
    GXSetDispCopySrc(3, 5, 600, 437);
    GXCopyDisp(nullptr, GX_TRUE);
    GxFrameScene::Scene();
    GXTestBuffer Copy = GXTestLastDisplayCopy();
    return { std::move(Copy), GXTestReadEfb() };
}

std::vector<uint8_t> NoiseTexels()
{
    std::vector<uint8_t> Texels(GXGetTexBufferSize(256, 256, GX_TF_RGBA8, GX_FALSE, 0));
    uint32_t Seed = 1;
    for (uint8_t& B : Texels)
        B = (uint8_t)((Seed = Seed * 1664525u + 1013904223u) >> 24);
    return Texels;
}
}

// The benchmark's scene (a textured background, a lit perspective floor,
// blended sprites) is drawn alike by the fast and the reference fill.
TEST(GxFill, TheBenchmarkSceneIsTheSameWithTheReferenceFill)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    GXTestBuffer Drawn[2];
    for (int Pass = 0; Pass < 2; Pass++)
    {
        GXTestSetReferenceFill(Pass == 0);
        Drawn[Pass] = DrawBenchmarkScene(Texels);
    }
    GXTestSetReferenceFill(false);
    ASSERT_EQ(Drawn[0].Color.size(), Drawn[1].Color.size());
    EXPECT_EQ(PixelsApart(Drawn[0], Drawn[1]), 0u);
    EXPECT_NE(Drawn[1].Depth[100 * 640 + 100], 0xFFFFFFu);  // the scene is there
}

// Threads filling bands of rows (sharing each draw's set-up, vertices and
// triangles, each filling only the triangles reaching its rows) draw what
// one thread draws.
TEST(GxFill, TheBenchmarkSceneIsTheSameOnOneThreadAndOnSeveral)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    GXTestSetRasterThreads(1);
    const GXTestBuffer One = DrawBenchmarkScene(Texels);
    for (const unsigned Threads : { 2u, 3u, 4u })
    {
        GXTestSetRasterThreads(Threads);
        const GXTestBuffer Several = DrawBenchmarkScene(Texels);
        ASSERT_EQ(One.Color.size(), Several.Color.size());
        EXPECT_EQ(PixelsApart(One, Several), 0u) << Threads << " threads";
    }
    // The threads also read out and clear their own rows of a copy.
    GXTestSetRasterThreads(1);
    const auto OneCopied = DrawBenchmarkSceneTwiceWithACopy(Texels);
    ASSERT_EQ(OneCopied.first.Color.size(), 600u * 437u);
    for (const unsigned Threads : { 2u, 3u, 4u })
    {
        GXTestSetRasterThreads(Threads);
        const auto Copied = DrawBenchmarkSceneTwiceWithACopy(Texels);
        ASSERT_EQ(Copied.first.Color.size(), OneCopied.first.Color.size());
        size_t CopiesApart = 0;
        for (size_t i = 0; i < Copied.first.Color.size(); i++)
            CopiesApart += !Same(Copied.first.Color[i], OneCopied.first.Color[i]);
        EXPECT_EQ(CopiesApart, 0u) << Threads << " threads";
        ASSERT_EQ(OneCopied.second.Color.size(), Copied.second.Color.size());
        EXPECT_EQ(PixelsApart(OneCopied.second, Copied.second), 0u) << Threads << " threads";
    }
    GXTestSetRasterThreads(0);
}

// A frame file holds the display copy pixel for pixel, whether its rows are
// packed on one thread or in strips on several (an odd height leaves strips
// of unequal rows), and libpng reads it as a whole, valid file.
TEST(GxFill, AFrameFileReadsBackAsTheDisplayCopyOnOneThreadAndOnSeveral)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("gxframes_strips_" + std::to_string(getpid()));
    for (const unsigned Threads : { 1u, 2u, 3u, 4u })
    {
        // A folder each: the setting counts its frames while it stays the same.
        const std::filesystem::path Folder = Root / std::to_string(Threads);
        GXTestSetRasterThreads(Threads);
        GXTestReset();
        GXTexObj Tex;
        GXInitTexObj(&Tex, const_cast<uint8_t*>(Texels.data()), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GxFrameScene::CommonState(Tex);
        GxFrameScene::Scene();
        GXSetDispCopySrc(0, 0, 640, 447);
        setenv("ASHGROVE_FRAMES", (Folder.string() + ",1").c_str(), 1);
        GXCopyDisp(nullptr, GX_TRUE);
        unsetenv("ASHGROVE_FRAMES");
        const GXTestBuffer Copy = GXTestLastDisplayCopy();
        ASSERT_EQ(Copy.Height, 447);
        std::vector<std::filesystem::path> Files;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder))
            Files.push_back(Entry.path());
        ASSERT_EQ(Files.size(), 1u) << Threads << " threads";
        png_image Image{};
        Image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&Image, Files[0].c_str())) << Image.message;
        Image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> Pixels(PNG_IMAGE_SIZE(Image));
        ASSERT_TRUE(png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) << Image.message;
        ASSERT_EQ(Image.width, 640u);
        ASSERT_EQ(Image.height, 447u);
        size_t Apart = 0;
        for (size_t i = 0; i < Copy.Color.size(); i++)
            Apart += Pixels[i * 3] != Copy.Color[i].r || Pixels[i * 3 + 1] != Copy.Color[i].g || Pixels[i * 3 + 2] != Copy.Color[i].b;
        EXPECT_EQ(Apart, 0u) << Threads << " threads";
    }
    GXTestSetRasterThreads(0);
    std::filesystem::remove_all(Root);
}

// The benchmark's light-mapped floor and contrast pass (several stages into
// a 6-bit colour buffer) are drawn alike by the fast and the reference fill,
// and on one thread and on several.
TEST(GxFill, TheStagedBenchmarkSceneIsTheSameWithTheReferenceFillAndOnSeveralThreads)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    const auto Draw = [&Texels] {
        GXTestReset();
        GXTexObj Tex, Light;
        GXInitTexObj(&Tex, const_cast<uint8_t*>(Texels.data()), 256, 256, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXInitTexObj(&Light, const_cast<uint8_t*>(Texels.data()), 256, 256, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Light, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GxFrameScene::CommonState(Tex);
        GXLoadTexObj(&Light, GX_TEXMAP1);
        GxFrameScene::StagedScene();
        return GXTestReadEfb();
    };
    GXTestSetRasterThreads(1);
    GXTestSetReferenceFill(true);
    const GXTestBuffer Reference = Draw();
    GXTestSetReferenceFill(false);
    const GXTestBuffer One = Draw();
    GXTestSetWideFill(false);
    const GXTestBuffer Narrow = Draw();
    GXTestSetWideFill(true);
    GXTestSetRasterThreads(4);
    const GXTestBuffer Several = Draw();
    GXTestSetRasterThreads(0);
    ASSERT_EQ(Reference.Color.size(), One.Color.size());
    EXPECT_EQ(PixelsApart(Reference, One), 0u);
    EXPECT_EQ(PixelsApart(Reference, Narrow), 0u);
    EXPECT_EQ(PixelsApart(One, Several), 0u);
    // The scene is there: the floor and the sky above it differ.
    EXPECT_FALSE(Same(One.Color[400 * 640 + 320], One.Color[10 * 640 + 320]));
}

// Stages in lanes over a floor in perspective, tilted across the view (a
// texture by a konstant, no channel colour, the depth tested and written)
// and, over it, a quad whose depth runs from near at its left to far at its
// right (the texture by the colour plus a konstant), kept where it lies in
// front: its edge crosses each row at another pixel. The fast fill, its
// 128-bit code alone and the reference fill leave the same colours and
// depths.
TEST(GxFill, StagesInLanesDrawInPerspectiveAndBehindEdgesAsTheReferenceFill)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    const auto Draw = [&Texels](bool bQuad) {
        BenchmarkState(Texels);
        GxFrameScene::PixelSpace();
        GXSetTevKColor(GX_KCOLOR0, GXColor{ 200, 150, 90, 180 });
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
        Mtx44 Perspective;
        C_MTXPerspective(Perspective, 60.f, 640.f / 448.f, 1.f, 500.f);
        GXSetProjection(Perspective, GX_PERSPECTIVE);
        const GXColor White{ 255, 255, 255, 255 };
        for (int Row = 0; Row < 32; Row++)
        {
            GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 66);
            for (int Col = 0; Col <= 32; Col++)
                for (int Side = 0; Side < 2; Side++)
                    GxFrameScene::Vertex(-40.f + 2.5f * Col, -8.f + 0.2f * Col, -5.f - 4.f * (Row + Side), Col / 8.f, (Row + Side) / 8.f, White);
            GXEnd();
        }
        if (!bQuad)
            return GXTestReadEfb();
        GxFrameScene::PixelSpace();
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_KONST);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        const GXColor Tint{ 90, 160, 230, 255 };
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GxFrameScene::Vertex(0.f, 0.f, -950.f, 0.f, 0.f, Tint);
        GxFrameScene::Vertex(640.f, 0.f, -999.f, 2.5f, 0.f, Tint);
        GxFrameScene::Vertex(640.f, 448.f, -999.f, 2.5f, 1.75f, Tint);
        GxFrameScene::Vertex(0.f, 448.f, -950.f, 0.f, 1.75f, Tint);
        GXEnd();
        return GXTestReadEfb();
    };
    const GXTestBuffer Fast = DrawnAsByTheReferenceFill([&Draw] { return Draw(true); });
    const GXTestBuffer Floor = Draw(false);
    // In rows of the floor the quad is kept at some pixels and not at
    // others, and at as many in no two of them.
    const auto Kept = [&](uint32_t Y) {
        uint32_t Count = 0;
        for (uint32_t X = 0; X < 640; X++)
            Count += Fast.DepthAt(X, Y) != Floor.DepthAt(X, Y);
        return Count;
    };
    for (uint32_t Y : { 300u, 330u })
    {
        EXPECT_GT(Kept(Y), 0u);
        EXPECT_LT(Kept(Y), 640u);
    }
    EXPECT_NE(Kept(300), Kept(330));
}

// Quads drawn a texel to a pixel, as a pass over the whole screen reads a
// copy of it: on texel centres, off them by a hair (less than a 256th of a
// texel: no weight) or by more, clamped or repeated past the texture's
// edges and running into the frame's right edge, read by one stage, by a
// light map's two, and by the contrast's six (one of them naming the
// texture without reading it; stored as they come, or blended over what
// is there, into an 8- or a 6-bit buffer), nearest and bilinear: the fast
// fill draws what the reference fill draws, and a hair past the texel
// centres (no weight left) the bilinear read is the nearest one.
TEST(GxFill, QuadsReadATexelToAPixelAsTheReferenceFillReadsThem)
{
    const std::vector<uint8_t> Texels = NoiseTexels();
    enum EStages { ONE_STAGE, LIGHT_MAP, CONTRAST };
    enum EBlend { STORED, OVER, ADDED };    // stored, mixed by the source's alpha, or added
    struct FCase
    {
        float         Offset;   // texels between the pixel centres and the texel centres
        GXTexWrapMode Wrap;
        EStages  Stages;
        EBlend   Blend = STORED;
        bool     bSix = false;  // into the 6-bit buffer
    };
    const FCase Cases[] = {
        { 0.f, GX_CLAMP, ONE_STAGE },         { 0.f, GX_REPEAT, ONE_STAGE },     { 1.f / 1024.f, GX_REPEAT, ONE_STAGE },
        { -1.f / 1024.f, GX_CLAMP, ONE_STAGE }, { 1.f / 64.f, GX_REPEAT, ONE_STAGE }, { 0.5f, GX_CLAMP, ONE_STAGE },
        { 0.f, GX_CLAMP, LIGHT_MAP },         { 1.f / 1024.f, GX_REPEAT, LIGHT_MAP },
        { 0.f, GX_CLAMP, CONTRAST },          { 0.f, GX_REPEAT, CONTRAST },      { 1.f / 1024.f, GX_CLAMP, CONTRAST },
        { 0.25f, GX_REPEAT, CONTRAST },
        { 0.f, GX_CLAMP, CONTRAST, OVER },    { 0.25f, GX_REPEAT, CONTRAST, ADDED, true }, { 0.f, GX_CLAMP, CONTRAST, STORED, true },
    };
    const auto Draw = [&Texels](const FCase& C, GXTexFilter Filter) {
        GxTests::UnlitVertexColour();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        if (C.bSix)
            GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        if (C.Blend == OVER)
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        else if (C.Blend == ADDED)
            GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXTexObj Tex;
        GXInitTexObj(&Tex, const_cast<uint8_t*>(Texels.data()), 64, 64, GX_TF_RGBA8, C.Wrap, C.Wrap, GX_FALSE);
        GXInitTexObjLOD(&Tex, Filter, Filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetNumTevStages(1);
        if (C.Stages == LIGHT_MAP)
        {
            GXSetNumTevStages(2);
            GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
            GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
        else if (C.Stages == CONTRAST)
        {
            // k (R + G + B) a channel a stage through the swap tables, then by
            // a konstant over the channel's alpha (the texture named, not
            // read), by the texture doubled and by the channel colour.
            GXSetNumTevStages(6);
            GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
            GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
            GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
            GXSetTevKColor(GX_KCOLOR0, GXColor{ 120, 110, 100, 85 });
            for (int s = 0; s < 6; s++)
            {
                const GXTevStageID Stage = (GXTevStageID)s;
                GXSetTevOrder(Stage, s == 3 || s == 5 ? GX_TEXCOORD_NULL : GX_TEXCOORD0, s == 5 ? GX_TEXMAP_NULL : GX_TEXMAP0,
                              s < 3 || s == 4 ? GX_COLOR_NULL : GX_COLOR0A0);
                GXSetTevSwapMode(Stage, GX_TEV_SWAP0, s < 3 ? (GXTevSwapSel)(s + 1) : GX_TEV_SWAP0);
                GXSetTevKColorSel(Stage, s < 3 ? GX_TEV_KCSEL_K0_A : GX_TEV_KCSEL_K0);
                GXSetTevAlphaIn(Stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, s == 0 ? GX_CA_TEXA : GX_CA_APREV);
                GXSetTevAlphaOp(Stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                GXSetTevColorIn(Stage, GX_CC_ZERO, s == 3 || s == 5 ? GX_CC_CPREV : GX_CC_TEXC,
                                s == 4 ? GX_CC_CPREV : s == 5 ? GX_CC_RASC : GX_CC_KONST,
                                s == 0 || s >= 4 ? GX_CC_ZERO : s == 3 ? GX_CC_RASA : GX_CC_CPREV);
                GXSetTevColorOp(Stage, GX_TEV_ADD, GX_TB_ZERO, s >= 4 ? GX_CS_SCALE_2 : GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            }
        }
        // Texel coordinates from 8 before the texture's left and top edges, at
        // the given offset from the pixel centres, a texel a pixel.
        const auto TexelQuad = [&C](float X0, float Y0, float Width, float Height, GXColor Colour) {
            const float S0 = (-8.f + C.Offset) / 64.f, T0 = (-8.f + C.Offset) / 64.f;
            const float Corners[4][4] = { { X0, Y0, S0, T0 },
                                          { X0 + Width, Y0, S0 + Width / 64.f, T0 },
                                          { X0 + Width, Y0 + Height, S0 + Width / 64.f, T0 + Height / 64.f },
                                          { X0, Y0 + Height, S0, T0 + Height / 64.f } };
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            for (const auto& P : Corners)
            {
                GXPosition3f32(P[0], P[1], -1.f);
                GXColor4u8(Colour.r, Colour.g, Colour.b, Colour.a);
                GXTexCoord2f32(P[2], P[3]);
            }
            GXEnd();
        };
        TexelQuad(16.f, 16.f, 80.f, 80.f, GXColor{ 255, 255, 255, 255 });
        TexelQuad(557.f, 200.f, 83.f, 75.f, GXColor{ 230, 200, 170, 128 });
        return GXTestReadEfb();
    };
    for (const FCase& C : Cases)
    {
        GXTestBuffer Fast[2];
        const GXTexFilter Filters[2] = { GX_NEAR, GX_LINEAR };
        for (int f = 0; f < 2; f++)
        {
            GXTestSetReferenceFill(true);
            const GXTestBuffer Reference = Draw(C, Filters[f]);
            GXTestSetReferenceFill(false);
            Fast[f] = Draw(C, Filters[f]);
            ASSERT_EQ(Reference.Color.size(), Fast[f].Color.size());
            EXPECT_EQ(PixelsApart(Reference, Fast[f]), 0u)
                << "offset " << C.Offset << ", wrap " << C.Wrap << ", stages " << C.Stages << ", blend " << C.Blend << ", 6-bit "
                << C.bSix << ", filter " << Filters[f];
        }
        if (C.Offset > 0.f && C.Offset < 1.f / 256.f)
        {
            EXPECT_EQ(PixelsApart(Fast[0], Fast[1]), 0u) << "wrap " << C.Wrap << ", stages " << C.Stages;
        }
        else if (C.Offset > 0.01f)
        {
            EXPECT_NE(PixelsApart(Fast[0], Fast[1]), 0u) << "offset " << C.Offset << ", stages " << C.Stages;
        }
        EXPECT_FALSE(Same(Fast[1].At(40, 40), Fast[1].At(41, 40)));     // the texture is there
    }
}
