// The GPU stand-in's threads filling bands of rows: whatever the number of
// threads, a frame of many small triangles straddling the bands' edges,
// lines, points, triangles the near plane clips and a scissor off the
// bands' rows is filled into the very pixels one thread fills, blended in
// the draws' order.
#include <gtest/gtest.h>

#include "gx/gx.h"
#include "gx/gx_test.h"
#include "GxTestState.h"

#include <cstdint>
#include <vector>

namespace
{
uint32_t GSeed = 1;

float Random(float Range) { return (float)((GSeed = GSeed * 1664525u + 1013904223u) >> 8) / 16777216.f * Range; }

void Vertex(float X, float Y, float Z, GXColor C)
{
    GXPosition3f32(X, Y, Z);
    GXColor4u8(C.r, C.g, C.b, C.a);
}

GXColor Colour(int i) { return GXColor{ (uint8_t)(i * 37), (uint8_t)(255 - i * 11), (uint8_t)(i * 5 + 60), (uint8_t)(96 + i % 128) }; }

GXTestBuffer DrawFrame()
{
    GSeed = 1;
    GxTests::UnlitVertexColour();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);

    // Small triangles down the whole frame, overlapping and blended, so
    // that a row filled by two bands, by none or out of order shows
    // wherever the bands' edges fall.
    for (int Draw = 0; Draw < 40; Draw++)
    {
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 30);
        for (int i = 0; i < 30; i++)
        {
            const float X = Random(620.f), Y = 8.f * (float)(int)Random(58.f) + Random(4.f) - 2.f, Z = -Random(900.f);
            const GXColor C = Colour(Draw * 30 + i);
            Vertex(X, Y, Z, C);
            Vertex(X + 2.f + Random(9.f), Y - 1.f + Random(3.f), Z, C);
            Vertex(X + Random(5.f), Y + 1.f + Random(7.f), Z - 5.f, C);
        }
        GXEnd();
    }
    // A strip and a fan of slivers down the frame, reaching every band.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 120);
    for (int i = 0; i < 120; i++)
        Vertex(300.f + (i & 1) * 3.5f + Random(1.f), 4.f * (float)i - 1.5f, -10.f, Colour(i));
    GXEnd();
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 40);
    Vertex(500.f, 240.f, -20.f, Colour(3));
    for (int i = 1; i < 40; i++)
        Vertex(420.f + 4.f * (float)i, i & 1 ? 7.f : 473.f, -20.f, Colour(i));
    GXEnd();
    // Lines, wide and thin, and points down the frame.
    GXSetLineWidth(18, GX_TO_ZERO);
    GXBegin(GX_LINES, GX_VTXFMT0, 20);
    for (int i = 0; i < 20; i++)
        Vertex(Random(640.f), Random(480.f), -30.f, Colour(i + 7));
    GXEnd();
    GXSetLineWidth(6, GX_TO_ZERO);
    GXBegin(GX_LINESTRIP, GX_VTXFMT0, 12);
    for (int i = 0; i < 12; i++)
        Vertex(50.f * (float)i + 7.f, i & 1 ? 15.5f : 463.5f, -40.f, Colour(i + 3));
    GXEnd();
    GXBegin(GX_POINTS, GX_VTXFMT0, 60);
    for (int i = 0; i < 60; i++)
        Vertex(10.f * (float)i + 3.f, 8.f * (float)i - 0.5f - (float)(i & 1), -50.f, Colour(i));
    GXEnd();
    // A scissor of rows of its own.
    GXSetScissor(37, 13, 401, 290);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Vertex(0.f, 0.f, -60.f, Colour(9));
    Vertex(640.f, 0.f, -60.f, Colour(9));
    Vertex(640.f, 480.f, -60.f, Colour(9));
    Vertex(0.f, 480.f, -60.f, Colour(9));
    GXEnd();
    GXSetScissor(0, 0, 640, 480);
    // Triangles reaching behind the eye, cut by the near plane.
    Mtx44 Perspective;
    C_MTXPerspective(Perspective, 70.f, 640.f / 480.f, 1.f, 300.f);
    GXSetProjection(Perspective, GX_PERSPECTIVE);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 8);
    for (int i = 0; i < 8; i++)
    {
        const float X = -20.f + 5.f * (float)i;
        Vertex(X, -6.f, 5.f, Colour(i + 20));
        Vertex(X + 4.f, -6.f, -40.f, Colour(i + 21));
        Vertex(X - 2.f, 3.f, -25.f, Colour(i + 22));
    }
    GXEnd();
    return GXTestReadEfb();
}
}

TEST(GxBands, AFrameOfSmallTrianglesAcrossTheBandsIsTheSameOnAnyNumberOfThreads)
{
    GXTestSetRasterThreads(1);
    const GXTestBuffer One = DrawFrame();
    size_t Drawn = 0;
    for (const uint32_t Depth : One.Depth)
        Drawn += Depth != 0xFFFFFFu;
    EXPECT_GT(Drawn, 60000u);       // the frame is there
    for (const unsigned Threads : { 2u, 3u, 5u, 8u })
    {
        GXTestSetRasterThreads(Threads);
        const GXTestBuffer Several = DrawFrame();
        ASSERT_EQ(Several.Color.size(), One.Color.size());
        size_t Apart = 0;
        for (size_t i = 0; i < One.Color.size(); i++)
        {
            const GXColor A = One.Color[i], B = Several.Color[i];
            Apart += A.r != B.r || A.g != B.g || A.b != B.b || A.a != B.a || One.Depth[i] != Several.Depth[i];
        }
        EXPECT_EQ(Apart, 0u) << Threads << " threads";
    }
    GXTestSetRasterThreads(0);
}
