// The render interface's drawing: primitives from streams, index lists
// recorded once and replayed, dynamic data in the vertex space, textures
// bound to the GPU's maps.
#include "GCNRenderFixture.h"
#include "GCNTestStreams.h"
#include "GCNTexture.h"

#include <cstring>

namespace
{
    class RenderDrawTest : public GCNDrawTest
    {
    protected:
        // Every draw in these tests reads from this one fixed-function stream, so it has to be
        // bound before an index buffer is set or a primitive is drawn.
        void Bind(FTestStream& Stream)
        {
            FVertexStream* Streams[] = { &Stream };
            RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
        }
    };

    TEST_F(RenderDrawTest, QuadsDrawFourVerticesEachFromTheFirstVertex)
    {
        FTestStream Stream(16);
        Bind(Stream);
        FTestIndices Indices({ 0, 1, 2 }, 0x300);
        // A base index of 5 makes the reset visible. Drawing zero quads must return before it
        // touches the saved index buffer, while a real quad draw forgets both the buffer and the
        // base.
        RI.SetIndexBuffer(&Indices, 5);
        RI.DrawQuads(0, 0);
        EXPECT_TRUE(GXTestTakeDraws().empty());
        EXPECT_EQ(RI.SavedIndexBuffer, &Indices);

        // Three quads from vertex 4 use vertices 4 to 15, which is exactly the end of the
        // 16-vertex stream. Sent vertex 11 is therefore stream vertex 15, the one whose Y is 30
        // and whose red is 15.
        RI.DrawQuads(4, 3);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 1u);
        EXPECT_EQ(Draws[0].Primitive, (uint32_t)GX_QUADS);
        ASSERT_EQ(Draws[0].Vertices.size(), 12u);
        EXPECT_FLOAT_EQ(Draws[0].Vertices[0].Xf, 4.f);
        EXPECT_FLOAT_EQ(Draws[0].Vertices[11].Yf, 30.f);
        EXPECT_EQ(Draws[0].Vertices[11].R, 15);
        EXPECT_FLOAT_EQ(Draws[0].Vertices[11].Sf, 0.5f);
        EXPECT_EQ(RI.SavedIndexBuffer, nullptr);
        EXPECT_EQ(RI.SavedBaseIndex, 0);
    }

    TEST_F(RenderDrawTest, EachPrimitiveTypeSendsItsVertexCount)
    {
        FTestStream Stream(32);
        Bind(Stream);
        RI.SetIndexBuffer(nullptr, 0);
        // Lists need whole primitives, so 2 triangles take 6 vertices and 5 lines take 10. Strips
        // and fans share vertices and need the primitive count plus two: 5 gives 7, 3 gives 5.
        // Points are not drawn at all, which the zero marks.
        struct FCase { EPrimitiveType Type; INT Primitives; size_t Vertices; uint32_t Primitive; };
        const FCase Cases[] = {
            { PT_TriangleList, 2, 6, GX_TRIANGLES }, { PT_TriangleStrip, 5, 7, GX_TRIANGLESTRIP },
            { PT_TriangleFan, 3, 5, GX_TRIANGLEFAN }, { PT_LineList, 5, 10, GX_LINES }, { PT_PointList, 4, 0, 0 },
        };
        for (const FCase& C : Cases)
        {
            RI.DrawPrimitive(C.Type, 0, C.Primitives, 0, 0);
            const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
            if (C.Vertices == 0)
            {
                EXPECT_TRUE(Draws.empty());
                continue;
            }
            ASSERT_EQ(Draws.size(), 1u);
            EXPECT_EQ(Draws[0].Primitive, C.Primitive);
            EXPECT_EQ(Draws[0].Vertices.size(), C.Vertices);
        }
    }

    // With no diffuse component, the specular colour takes the first colour slot and the second
    // stays off. The attribute is direct, not indexed, because no index buffer is set and the
    // vertices are written into the command stream.
    TEST_F(RenderDrawTest, AStreamWithOnlyASpecularColourFeedsTheFirstColour)
    {
        FTestStream Stream(4);
        Stream.Components = { { CT_Float3, FVF_Position }, { CT_Color, FVF_Specular } };
        Bind(Stream);
        RI.SetIndexBuffer(nullptr, 0);
        RI.DrawPrimitive(PT_TriangleList, 0, 1, 0, 0);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.VtxDesc[GX_VA_CLR0], (uint32_t)GX_DIRECT);
        EXPECT_EQ(State.VtxDesc[GX_VA_CLR1], (uint32_t)GX_NONE);
    }

    TEST_F(RenderDrawTest, IndexListsAreRecordedOncePerDrawAndReplayed)
    {
        FTestStream Stream(8);
        Bind(Stream);
        FTestIndices Indices({ 0, 1, 2, 2, 1, 3, 4, 5, 6 }, 0xAB00);
        RI.SetIndexBuffer(&Indices, 0);
        RI.DrawPrimitive(PT_TriangleList, 0, 1, 0, 3);
        std::vector<GXTestListCall> Calls = GXTestTakeListCalls();
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Size, 32u);
        // The list opens with the triangle command 0x90 and a big-endian count of 3. Each vertex
        // then repeats its 16-bit index once per component: position, colour and texture
        // coordinate. That makes 3 + 3 x 3 x 2 = 21 bytes, and zeros, which the GPU takes as
        // no-ops, fill the list up to 32.
        const BYTE Expected[] = { 0x90, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0 };
        EXPECT_EQ(memcmp(Calls[0].List, Expected, sizeof(Expected)), 0);
        EXPECT_EQ(((const BYTE*)Calls[0].List)[31], 0);
        EXPECT_EQ(RI.numComponent, 3);
        const GXTestState State = GXTestGetState();
        EXPECT_EQ(State.VtxDesc[GX_VA_POS], (uint32_t)GX_INDEX16);
        EXPECT_EQ(State.ArrayStride[GX_VA_TEX0], sizeof(FTestVertex));

        // The same draw replays its list; another range of the buffer gets its own.
        RI.DrawPrimitive(PT_TriangleList, 0, 1, 0, 3);
        RI.DrawPrimitive(PT_TriangleList, 3, 1, 0, 3);
        Calls = GXTestTakeListCalls();
        ASSERT_EQ(Calls.size(), 2u);
        // Starting at index 3 the triangle is 2, 1, 3. Byte 4 is the low byte of the first
        // vertex's position index, and byte 16 that of the third: 3 + 2 x 6 + 1.
        EXPECT_EQ(((const BYTE*)Calls[1].List)[4], 2);
        EXPECT_EQ(((const BYTE*)Calls[1].List)[16], 3);
        RI.DrawPrimitive(PT_TriangleList, 3, 1, 0, 3);
        EXPECT_EQ(GXTestTakeListCalls()[0].List, Calls[1].List);

        // A range past the buffer's end is not drawn.
        RI.DrawPrimitive(PT_TriangleList, 8, 1, 0, 3);
        // The buffer holds nine indices, and a triangle starting at 8 would also need 9 and 10.
        EXPECT_TRUE(GXTestTakeListCalls().empty());
    }

    TEST_F(RenderDrawTest, TheVertexSpaceHandsOutWhatItHoldsAndNoMore)
    {
        // A block that ends exactly at the end of the space is still handed out; one byte more
        // gives null, which a caller has to expect.
        currentIndex = VERTEX_SPACE_SIZE - 64;
        EXPECT_NE(RI.ReserveVertexSpace(64), nullptr);
        currentIndex = VERTEX_SPACE_SIZE - 64;
        EXPECT_EQ(RI.ReserveVertexSpace(65), nullptr);

        currentIndex = 0;
        // While precaching, a reservation does not advance the position, so two calls return the
        // same address. The first call after it still gets that address, and only then does the
        // position move: 100 bytes take up 128.
        RI.LockedViewport->Precaching = 1;
        BYTE* const First = RI.ReserveVertexSpace(100);
        EXPECT_EQ(RI.ReserveVertexSpace(100), First);
        RI.LockedViewport->Precaching = 0;
        EXPECT_EQ(RI.ReserveVertexSpace(100), First);
        EXPECT_EQ(RI.ReserveVertexSpace(100), First + 128);
    }

    TEST_F(RenderDrawTest, DynamicStreamsAreCopiedAndDrawnFromTheVertexSpace)
    {
        FTestStream Stream(4);
        RI.SetDynamicStream(VS_FixedFunction, &Stream);
        ASSERT_EQ(RI.baseDynamicStreamAddress, vertexSpace);
        Stream.Vertices[1].X = 99.f;     // the copy is what is drawn
        FTestIndices Indices({ 1, 0, 2 }, 0x400);
        RI.SetDynamicIndexBuffer(&Indices, 0);
        RI.DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 1u);
        ASSERT_EQ(Draws[0].Vertices.size(), 3u);
        // The first drawn vertex carries index 1 because the index buffer begins with 1, so the
        // draw goes through the indices and does not send the vertices in stream order.
        EXPECT_EQ(Draws[0].Vertices[0].PosIndex, 1);
        EXPECT_EQ(Draws[0].Vertices[1].PosIndex, 0);
    }

    TEST_F(RenderDrawTest, TexturesBindToMapsZeroToSevenAndRebuildOnANewRevision)
    {
        FTestTexture Texture;
        // Only maps 0 to 7 exist. Any other stage is refused before a GPU texture is built, so
        // gcnTexture stays null.
        RI.SetTexture(8, &Texture);
        RI.SetTexture(-1, &Texture);
        EXPECT_EQ(Texture.gcnTexture, nullptr);

        RI.SetTexture(2, &Texture);
        ASSERT_NE(Texture.gcnTexture, nullptr);
        EXPECT_EQ(RI.CurrentTextures[2], &Texture);
        GXTestState State = GXTestGetState();
        EXPECT_EQ(State.TexMaps[2].Image, Texture.Texels.data());
        EXPECT_EQ(State.TexMaps[2].Format, (uint32_t)GX_TF_RGBA8);
        EXPECT_EQ(State.TexMaps[2].WrapS, (uint32_t)GX_REPEAT);
        EXPECT_EQ(State.TexMaps[2].WrapT, (uint32_t)GX_CLAMP);
        EXPECT_TRUE(GXTestTakeInvalidatedRegions().empty());

        // A changed revision is what makes the next bind rebuild the GPU texture. The rebuild must
        // also invalidate the texture cache, or the GPU could go on sampling old texels; the first
        // bind had nothing to invalidate.
        Texture.Revision = 2;
        Texture.Texels.assign(64, 0x40);
        RI.SetTexture(2, &Texture);
        EXPECT_EQ(GXTestGetState().TexMaps[2].Image, Texture.Texels.data());
        EXPECT_EQ(((GCNTexture*)Texture.gcnTexture)->revision, 2);
        EXPECT_EQ(GXTestTakeInvalidatedRegions().size(), 1u);

        FTestTexture Unsupported;
        Unsupported.Format = TEXF_P8;
        // A format that cannot be converted leaves both the texture and the map empty.
        RI.SetTexture(3, &Unsupported);
        EXPECT_EQ(Unsupported.gcnTexture, nullptr);
        EXPECT_EQ(GXTestGetState().TexMaps[3].Image, nullptr);
    }
}
