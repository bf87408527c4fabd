// Copies out of the GPU stand-in's frame buffer over frames of many
// colours (texture copies read back texel for texel, a copy made again into
// the same memory), and what the recorder keeps of draws and frames: the
// kept frames, each draw's state, list vertices of every component type.
#include <gtest/gtest.h>

#include "gx/gx.h"
#include "gx/gx_test.h"
#include "GxTestState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using GxTests::Same;
using GxTests::Text;

// Pixel coordinates, one unlit channel of the vertex colour passed on.
void Prepare() { GxTests::UnlitVertexColour(); }

void Quad(float X0, float Y0, float X1, float Y1, GXColor C)
{
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float Corners[4][2] = { { X0, Y0 }, { X1, Y0 }, { X1, Y1 }, { X0, Y1 } };
    for (const auto& P : Corners)
    {
        GXPosition3f32(P[0], P[1], -1.f);
        GXColor4u8(C.r, C.g, C.b, C.a);
    }
    GXEnd();
}

// A frame of one-pixel quads whose every channel differs from its neighbours'.
void Checker(int Width, int Height)
{
    for (int Y = 0; Y < Height; Y++)
        for (int X = 0; X < Width; X++)
            Quad((float)X, (float)Y, (float)X + 1, (float)Y + 1,
                 GXColor{ (uint8_t)(X * 37 + Y), (uint8_t)(Y * 53 + X * 3), (uint8_t)(X * Y * 7 + 11), (uint8_t)(X * 19 + Y * 29) });
}
}

// Every texel of a full-colour copy, a whole-tile width and one that ends
// in a part tile, at an offset in the frame, reads back as its pixel: with
// the alpha where the pixel format keeps it, opaque where it does not.
TEST(GxCopyOut, AFullColourCopyHoldsEveryPixelInItsTiles)
{
    struct FCase { uint16_t Width, Height; GXPixelFmt Format; };
    const FCase Cases[] = { { 16, 8, GX_PF_RGB8_Z24 }, { 22, 7, GX_PF_RGB8_Z24 }, { 13, 5, GX_PF_RGBA6_Z24 } };
    for (const FCase& C : Cases)
    {
        Prepare();
        GXSetPixelFmt(C.Format, GX_ZC_LINEAR);
        Checker(40, 16);
        const GXTestBuffer Efb = GXTestReadEfb();
        GXSetTexCopySrc(3, 2, C.Width, C.Height);
        GXSetTexCopyDst(C.Width, C.Height, GX_TF_RGBA8, GX_FALSE);
        const uint32_t Size = GXGetTexBufferSize(C.Width, C.Height, GX_TF_RGBA8, GX_FALSE, 0);
        std::vector<uint8_t> Buffer(Size + 64, 0xEE);
        GXCopyTex(Buffer.data(), GX_FALSE);
        GXTexObj Tex;
        GXInitTexObj(&Tex, Buffer.data(), C.Width, C.Height, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        for (uint32_t Y = 0; Y < C.Height; Y++)
            for (uint32_t X = 0; X < C.Width; X++)
            {
                GXColor Want = Efb.At(3 + X, 2 + Y);
                if (C.Format != GX_PF_RGBA6_Z24)
                    Want.a = 255;
                const GXColor Got = GXTestDecodeTexel(&Tex, 0, X, Y);
                ASSERT_TRUE(Same(Got, Want)) << C.Width << " x " << C.Height << " texel (" << X << ", " << Y << "): "
                                             << Text(Got) << " is not " << Text(Want);
            }
        for (uint32_t i = Size; i < Buffer.size(); i++)
            ASSERT_EQ(Buffer[i], 0xEE) << C.Width << " x " << C.Height << " wrote byte " << i;
    }
}

// Past the frames kept the oldest go: the frames still kept, and a draw in
// progress over a copy, keep their own draws.
TEST(GxCopyOut, FramesPastTheKeptOnesLeaveTheKeptFramesTheirDraws)
{
    Prepare();
    std::vector<uint8_t> Xfb(640 * 480 * 2);
    const uint32_t Frames = GX_TEST_KEPT_FRAMES + 9;
    for (uint32_t F = 0; F < Frames; F++)
    {
        for (uint32_t D = 0; D <= F % 4; D++)
            Quad((float)D, 0, (float)D + 1, 1, GXColor{ (uint8_t)F, (uint8_t)D, 0, 255 });
        if (F + 1 == Frames)
        {
            // A draw begun before the copy ends after it, in the frame that follows.
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            GXPosition3f32(0, 0, -1);
            GXColor4u8(1, 2, 3, 255);
            GXCopyDisp(Xfb.data(), GX_TRUE);
            for (int i = 1; i < 4; i++)
            {
                GXPosition3f32((float)i, 0, -1);
                GXColor4u8(1, 2, 3, 255);
            }
            GXEnd();
        }
        else
            GXCopyDisp(Xfb.data(), GX_TRUE);
    }
    const std::vector<GXTestFrame> Kept = GXTestTakeFrames();
    ASSERT_EQ(Kept.size(), (size_t)GX_TEST_KEPT_FRAMES);
    for (size_t i = 0; i < Kept.size(); i++)
    {
        const uint32_t F = Frames - GX_TEST_KEPT_FRAMES + (uint32_t)i;
        ASSERT_EQ(Kept[i].Draws.size(), F % 4 + 1) << "frame " << F;
        for (uint32_t D = 0; D <= F % 4; D++)
        {
            ASSERT_EQ(Kept[i].Draws[D].Vertices.size(), 4u);
            EXPECT_EQ(Kept[i].Draws[D].Vertices[3].R, F) << "frame " << F;
            EXPECT_EQ(Kept[i].Draws[D].Vertices[3].G, D) << "frame " << F;
        }
    }
    const std::vector<GXTestDraw> Open = GXTestTakeDraws();
    ASSERT_EQ(Open.size(), 1u);
    ASSERT_EQ(Open[0].Vertices.size(), 4u);
    EXPECT_EQ(Open[0].Vertices[3].B, 3);
    EXPECT_EQ(GXTestFrameCount(), Frames);
}

// A display list's draw carries each vertex's values big-endian in the
// component type of its vertex format, whole numbers scaled by their
// fraction bits: each read lands in its attribute, and each value's size
// places the next one.
TEST(GxCopyOut, ListVerticesReadEachComponentTypeAndFraction)
{
    struct FCase
    {
        GXCompType Type;
        uint8_t    Frac;
        uint8_t    Bytes[12];       // the position's three components
        float      Want[3];
    };
    const FCase Cases[] = {
        { GX_S16, 4, { 0xFF, 0xD8, 0x00, 0x18, 0x80, 0x00 }, { -2.5f, 1.5f, -2048.f } },
        { GX_U16, 0, { 0x9C, 0x40, 0x00, 0x01, 0xFF, 0xFF }, { 40000.f, 1.f, 65535.f } },
        { GX_S8, 1, { 0xFB, 0x7F, 0x80 }, { -2.5f, 63.5f, -64.f } },
        { GX_U8, 0, { 0xC8, 0x00, 0xFF }, { 200.f, 0.f, 255.f } },
        { GX_F32, 7, { 0xC0, 0x20, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x44, 0x7A, 0x00, 0x00 }, { -2.5f, 1.f, 1000.f } },
    };
    for (const FCase& C : Cases)
    {
        GXTestReset();
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, C.Type, C.Frac);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_S16, 14);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_U16, 8);
        const size_t PosBytes = C.Type == GX_F32 ? 12 : C.Type == GX_S16 || C.Type == GX_U16 ? 6 : 3;
        std::vector<uint8_t> List = { (uint8_t)((uint32_t)GX_TRIANGLES | (uint32_t)GX_VTXFMT3), 0, 3 };
        for (int v = 0; v < 3; v++)
        {
            List.insert(List.end(), C.Bytes, C.Bytes + PosBytes);
            for (const uint8_t B : { 0xE0, 0x00, 0x40, 0x00, 0x10, 0x00 })   // -0.5, 1, 0.25
                List.push_back(B);
            for (const uint8_t B : { 10, 20, 30, 40 })
                List.push_back((uint8_t)(B + v));
            for (const uint8_t B : { 0x01, 0x80, 0x00, 0x40 })               // 1.5, 0.25
                List.push_back(B);
        }
        List.resize((List.size() + 31) / 32 * 32, 0);
        GXCallDisplayList(List.data(), (uint32_t)List.size());
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 1u) << C.Type;
        ASSERT_EQ(Draws[0].Vertices.size(), 3u) << C.Type;
        EXPECT_EQ(Draws[0].VtxFmt, (uint32_t)GX_VTXFMT3);
        for (int v = 0; v < 3; v++)
        {
            const GXTestVertex& V = Draws[0].Vertices[v];
            EXPECT_EQ(V.Xf, C.Want[0]) << C.Type;
            EXPECT_EQ(V.Yf, C.Want[1]) << C.Type;
            EXPECT_EQ(V.Zf, C.Want[2]) << C.Type;
            EXPECT_EQ(V.NX, -0.5f) << C.Type;
            EXPECT_EQ(V.NY, 1.f) << C.Type;
            EXPECT_EQ(V.NZ, 0.25f) << C.Type;
            EXPECT_TRUE(V.R == 10 + v && V.G == 20 + v && V.B == 30 + v && V.A == 40 + v) << C.Type;
            EXPECT_EQ(V.Sf, 1.5f) << C.Type;
            EXPECT_EQ(V.Tf, 0.25f) << C.Type;
        }
    }
}

// A frame copied every frame into the same memory, each copy drawn from
// before the next: every draw reads the copy made before it, never one
// before that nor a mix, whether or not a draw still waits when the next
// copy comes.
TEST(GxCopyOut, EachCopyIntoTheSameMemoryIsReadByTheDrawsAfterIt)
{
    Prepare();
    std::vector<uint8_t> Copied(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0));
    const GXColor Colours[3] = { { 200, 10, 10, 255 }, { 10, 200, 10, 255 }, { 10, 10, 200, 255 } };
    for (int Frame = 0; Frame < 3; Frame++)
    {
        // The frame's colour at the copy's source, copied into the texture.
        GXSetNumTexGens(0);
        GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        Quad(0, 0, 8, 8, Colours[Frame]);
        GXSetTexCopySrc(0, 0, 8, 8);
        GXSetTexCopyDst(8, 8, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(Copied.data(), GX_FALSE);
        // Drawn from the texture beside the source, a column a frame.
        GXTexObj Tex;
        GXInitTexObj(&Tex, Copied.data(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Tex, GX_TEXMAP0);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        const float X0 = 20.f + 10.f * (float)Frame;
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float Corners[4][4] = { { X0, 0, 0, 0 }, { X0 + 8, 0, 1, 0 }, { X0 + 8, 8, 1, 1 }, { X0, 8, 0, 1 } };
        for (const auto& P : Corners)
        {
            GXPosition3f32(P[0], P[1], -1.f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(P[2], P[3]);
        }
        GXEnd();
        if (Frame == 1)
            GXDrawDone();
    }
    const GXTestBuffer Efb = GXTestReadEfb();
    for (int Frame = 0; Frame < 3; Frame++)
        for (const uint32_t Y : { 1u, 6u })
        {
            const GXColor Got = Efb.At(22 + 10 * (uint32_t)Frame + Y / 2, Y);
            EXPECT_TRUE(Same(Got, Colours[Frame])) << "frame " << Frame << ": " << Text(Got);
        }
}

// Each draw keeps the state it began with, whether the draws beside it
// began with the same one or another, and a change made while it is
// drawn goes to the draws after it.
TEST(GxCopyOut, EachDrawKeepsTheStateItBeganWith)
{
    Prepare();
    Quad(0, 0, 1, 1, GXColor{ 1, 0, 0, 255 });
    Quad(0, 0, 1, 1, GXColor{ 2, 0, 0, 255 });
    GXSetCullMode(GX_CULL_BACK);
    Quad(0, 0, 1, 1, GXColor{ 3, 0, 0, 255 });
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);       // outside the state this draw began with
    for (int i = 0; i < 4; i++)
    {
        GXPosition3f32((float)(i & 1), (float)(i >> 1), -1.f);
        GXColor4u8(4, 0, 0, 255);
    }
    GXEnd();
    GXSetCullMode(GX_CULL_NONE);
    Quad(0, 0, 1, 1, GXColor{ 5, 0, 0, 255 });
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 5u);
    const uint32_t Cull[5] = { GX_CULL_NONE, GX_CULL_NONE, GX_CULL_BACK, GX_CULL_BACK, GX_CULL_NONE };
    const uint32_t ZFunc[5] = { GX_LEQUAL, GX_LEQUAL, GX_LEQUAL, GX_LEQUAL, GX_ALWAYS };
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(Draws[i].State.CullMode, Cull[i]) << "draw " << i;
        EXPECT_EQ(Draws[i].State.ZFunc, ZFunc[i]) << "draw " << i;
        EXPECT_EQ(Draws[i].Vertices.at(0).R, i + 1);
    }
}
