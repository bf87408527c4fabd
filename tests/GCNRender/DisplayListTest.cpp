// Display lists: geometry recorded into a vertex set-up list and a draw
// list, their bytes as the GPU decodes them, replay against drawing
// immediately, abandoned and empty recordings, and the records' life.
#include "CountingMalloc.h"
#include "GCNRenderFixture.h"
#include "GCNTestStreams.h"
#include "gx/gd.h"
#include "os/os_address.h"

#include <cstring>
#include <vector>

namespace
{
    // Records draws through the render interface and checks the result from three sides: the list
    // bytes run through GDDecoder, the addresses and offsets held in the record, and the draws and
    // state the GX test layer reports after CallDisplayList. Bind comes before Record, because a
    // recording takes its streams and index buffer from whatever the interface has bound. Record
    // brackets one draw between the create, begin, end and end-create calls and keeps the record
    // in Records for TearDown to destroy. Lists hold the addresses of the test's own vertices, so
    // a record is replayed only while its stream is alive.
    class DisplayListTest : public GCNDrawTest
    {
    protected:
        void SetUp() override
        {
            GCNDrawTest::SetUp();
            // Float positions, so that drawn vertices can be compared by place.
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        }
        void TearDown() override
        {
            // Destroying records needs the interface, so it comes before the base fixture's
            // tear-down. By now the test's streams are gone, and the lists are not replayed again.
            for (GCNDisplayList* Record : Records)
                RI.DestroyDisplayList(Record);
            // A failed ASSERT leaves a test early, perhaps while the alternate block is in use;
            // resetting it here keeps that from reaching the next test.
            GCNDL_RI.UseStdAddressForDisplayList();
            GCNDrawTest::TearDown();
        }
        // Binds Stream as the one vertex stream, with BaseIndex as the vertex that index 0 stands
        // for. The binding stays until the next Bind, so several recordings can share it.
        void Bind(FTestStream& Stream, FIndexBuffer* Indices, INT BaseIndex = 0)
        {
            FVertexStream* Streams[] = { &Stream };
            RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
            RI.SetIndexBuffer(Indices, BaseIndex);
        }
        // A geometry record of the bound streams, as a static-mesh section makes it.
        GCNDisplayList* Record(EPrimitiveType Type, INT FirstIndex, INT NumPrimitives, const FColor* Ambient = nullptr)
        {
            RI.CreateDisplayLists();
            GCNDisplayList* const DL = (GCNDisplayList*)RI.BeginDisplayList(0);
            if (DL)
            {
                // Stored before the draw, so that a recording abandoned halfway is still destroyed
                // in TearDown.
                Records.push_back(DL);
                // The ambient colour has to be set between begin and end to become a command in
                // the set-up list.
                if (Ambient)
                    RI.SetAmbientLight(*Ambient);
                RI.DrawPrimitive(Type, FirstIndex, NumPrimitives, 0, 0);
                RI.EndDisplayList(DL);
            }
            // Runs even when no list was begun, so the interface never stays in creating mode
            // after a null result.
            RI.EndCreateDisplayLists();
            return DL;
        }
        // Drops the NOPs that pad a list to a multiple of 32 bytes, so tests can count commands
        // and address them by position.
        static std::vector<GDCommand> Decode(const _GDLObj& List)
        {
            std::vector<GDCommand> Out;
            GDDecoder D(List.start, List.length);
            GDCommand C;
            while (D.Next(C))
                if (C.kind != GD_CMD_NOP)
                    Out.push_back(C);
            return Out;
        }

        std::vector<GCNDisplayList*> Records;
    };

    // The array address a list's command at Offset (its address bytes) holds.
    const void* ArrayAt(const _GDLObj& List, long Offset)
    {
        // Offset points at the four address bytes themselves, past the opcode and register byte of
        // the command.
        const BYTE* P = List.start + Offset;
        // The address is stored big-endian and need not be aligned, hence the byte-by-byte read.
        // It is a physical address and must be mapped to a cached one before it can equal a C++
        // pointer.
        return OSPhysicalToCached((uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3]);
    }

    TEST_F(DisplayListTest, AGeometryListSetsItsArraysAndDescriptorThenDrawsByIndex)
    {
        FTestStream Stream(8);
        // Position takes 12 bytes, normal 12 and colour 4, which puts the texture coordinate at
        // byte 28 of the vertex.
        Stream.Components = { { CT_Float3, FVF_Position }, { CT_Float3, FVF_Normal }, { CT_Color, FVF_Diffuse },
                              { CT_Float2, FVF_TexCoord0 } };
        FTestIndices Indices({ 0, 1, 2, 2, 1, 3, 4, 5, 6 }, 0x300);
        Bind(Stream, &Indices, 2);
        const FColor Ambient(10, 20, 30, 0);
        GCNDisplayList* const DL = Record(PT_TriangleList, 3, 2, &Ambient);
        ASSERT_NE(DL, nullptr);
        const GCNDLPropertiesAndOffsets& P = *DL->offsetsArray;
        EXPECT_EQ(DL->dlType, DL_TYPE_GEOMETRY);
        EXPECT_EQ(P.numComponent, 4);
        EXPECT_EQ(P.numChans, 1);
        // An offset of -1 means the list has no command for that array. The diffuse one is -1
        // although the stream has a diffuse colour: the colour array is left out of the list and
        // bound separately.
        EXPECT_EQ(P.DiffArrayOffset, -1);
        EXPECT_EQ(P.SpecArrayOffset, -1);
        EXPECT_EQ(P.Tex1ArrayOffset, -1);
        EXPECT_EQ(P.DynamicPrimitiveOffset, 0);
        // The GPU fetches display lists in 32-byte units, so both the start address and the length
        // must be multiples of 32.
        EXPECT_EQ(DL->dlObj.length % 32, 0u);
        EXPECT_EQ(DL->dlObjTransp.length % 32, 0u);
        EXPECT_EQ((uintptr_t)DL->dlObj.start % 32, 0u);

        // Base index 2 moves every array by two vertices; components follow in the vertex.
        const BYTE* const Base = (const BYTE*)(Stream.Vertices.data() + 2);
        EXPECT_EQ(ArrayAt(DL->dlObj, P.PosArrayOffset), Base);
        EXPECT_EQ(ArrayAt(DL->dlObj, P.NormArrayOffset), Base + 12);
        EXPECT_EQ(ArrayAt(DL->dlObj, P.Tex0ArrayOffset), Base + 28);

        const std::vector<GDCommand> Setup = Decode(DL->dlObj);
        std::vector<uint8_t> Registers;
        // Only CP commands have a register of interest here; the ambient colour is an XF command
        // and shows as 0. Registers 0xA0 and up hold array addresses and 0xB0 and up their
        // strides, numbered from position, so 0xA4 and 0xB4 belong to texture coordinate 0.
        for (const GDCommand& C : Setup)
            Registers.push_back(C.kind == GD_CMD_CP ? C.reg : 0);
        EXPECT_EQ(Registers, (std::vector<uint8_t>{ 0, 0xA0, 0xB0, 0xA1, 0xB1, 0xA4, 0xB4, 0x50, 0x60 }))
            << "ambient colour, three arrays (no colour array), then the descriptor";
        // 10, 20, 30 become 0A, 14, 1E, and alpha is written as FF although the colour passed in
        // has alpha 0.
        EXPECT_EQ(Setup[0].xf[0], 0x0A141EFFu);
        EXPECT_EQ(Setup[2].value, sizeof(FTestVertex));
        uint32_t Types[GX_VA_MAX_ATTR];
        GDDecodeVtxDesc(Setup[7].value, Setup[8].value, Types);
        // The colour is indexed like the rest although the list sets no array for it, so a colour
        // array must already be bound when the list is replayed.
        for (GXAttr A : { GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0 })
            EXPECT_EQ(Types[A], (uint32_t)GX_INDEX16) << A;
        EXPECT_EQ(Types[GX_VA_CLR1], (uint32_t)GX_NONE);

        GDDecoder D(DL->dlObjTransp.start, DL->dlObjTransp.length);
        GDCommand Draw;
        ASSERT_TRUE(D.Next(Draw));
        ASSERT_EQ(Draw.kind, GD_CMD_DRAW);
        EXPECT_EQ(Draw.primitive, GX_TRIANGLES);
        EXPECT_EQ(Draw.vtxFmt, 0);
        ASSERT_EQ(Draw.vertexCount, 6);
        long NumComponent = 0;
        const WORD* const Recorded = GCN_GetIndexBufferForStaticMeshSection(DL, &NumComponent);
        EXPECT_EQ(NumComponent, 4);
        EXPECT_EQ((const BYTE*)Recorded, Draw.vertices);
        // The draw starts at index 3 and takes six: 2, 1, 3, 4, 5, 6. Base index 2 is not added to
        // them, because the array addresses already contain it.
        const WORD Expected[] = { 2, 1, 3, 4, 5, 6 };
        for (INT v = 0; v < 6; v++)
            for (INT c = 0; c < 4; c++)
            {
                // A vertex is four 16-bit big-endian indices, one per component and all equal.
                // Vertex 1, component 2 is at byte 2 * (4 * 1 + 2) = 12.
                const BYTE* const I = Draw.vertices + 2 * (4 * v + c);
                EXPECT_EQ((WORD)(I[0] << 8 | I[1]), Expected[v]) << v << "/" << c;
            }
    }

    TEST_F(DisplayListTest, ColourStreamsAndPrimitiveTypesSetChannelsAndVertexCounts)
    {
        // In these cases NumChans is not a count of colours: diffuse alone gives 1, specular alone
        // 2 and both 3. Specular takes the first colour attribute when there is no diffuse,
        // otherwise the second.
        struct FColours { std::vector<FVertexComponent> Components; INT NumChans; GXAttr SpecAttr; };
        const FColours Colours[] = {
            { { { CT_Float3, FVF_Position }, { CT_Color, FVF_Specular } }, 2, GX_VA_CLR0 },
            { { { CT_Float3, FVF_Position }, { CT_Color, FVF_Diffuse }, { CT_Color, FVF_Specular } }, 3, GX_VA_CLR1 },
        };
        for (const FColours& C : Colours)
        {
            FTestStream Stream(4);
            Stream.Components = C.Components;
            FTestIndices Indices({ 0, 1, 2 }, 0x301);
            Bind(Stream, &Indices);
            GCNDisplayList* const DL = Record(PT_TriangleList, 0, 1);
            ASSERT_NE(DL, nullptr);
            EXPECT_EQ(DL->offsetsArray->numChans, C.NumChans);
            // Has to stop the test, since the next check uses the offset to index into the list.
            ASSERT_NE(DL->offsetsArray->SpecArrayOffset, -1);
            // The specular array command names its attribute in the register byte before the address.
            EXPECT_EQ(DL->dlObj.start[DL->offsetsArray->SpecArrayOffset - 1], 0xA0 + C.SpecAttr - GX_VA_POS);
        }

        // N primitives need 3N vertices as a triangle list, N + 2 as a strip or fan, 2N as lines
        // and 4N as quads: a strip of 4 has 6 vertices.
        struct FPrimitive { EPrimitiveType Type; INT Primitives; INT Vertices; uint8_t Op; };
        const FPrimitive Primitives[] = {
            { PT_TriangleList, 3, 9, GX_TRIANGLES }, { PT_TriangleStrip, 4, 6, GX_TRIANGLESTRIP },
            { PT_TriangleFan, 2, 4, GX_TRIANGLEFAN }, { PT_LineList, 2, 4, GX_LINES }, { PT_QuadList, 2, 8, GX_QUADS },
        };
        FTestStream Stream(16);
        Stream.Components = { { CT_Float3, FVF_Position }, { CT_NORMPACKED3, FVF_Normal } };
        // Sixteen indices cover the longest case, nine vertices. Their value does not matter, as
        // only the draw's header is checked.
        FTestIndices Indices(std::vector<WORD>(16, 1), 0x302);
        Bind(Stream, &Indices);
        for (const FPrimitive& C : Primitives)
        {
            GCNDisplayList* const DL = Record(C.Type, 0, C.Primitives);
            ASSERT_NE(DL, nullptr);
            GDDecoder D(DL->dlObjTransp.start, DL->dlObjTransp.length);
            GDCommand Draw;
            ASSERT_TRUE(D.Next(Draw)) << C.Type;
            EXPECT_EQ(Draw.primitive, C.Op);
            EXPECT_EQ(Draw.vtxFmt, 4) << "packed normals draw with format 4";
            EXPECT_EQ(Draw.vertexCount, C.Vertices);
        }
    }

    // The replayed list draws what DrawPrimitive draws at once, at the same
    // vertices, and leaves the same vertex set-up.
    TEST_F(DisplayListTest, AReplayedGeometryListDrawsLikeTheImmediateDraw)
    {
        FTestStream Stream(8);
        FTestIndices Indices({ 0, 1, 2, 3, 4, 5, 6, 7 }, 0x303);
        Bind(Stream, &Indices, 1);
        RI.DrawPrimitive(PT_TriangleStrip, 2, 3, 0, 0);
        // Taking the draws also empties the log, so what is found there later comes from the
        // recording or the replay.
        const std::vector<GXTestDraw> Immediate = GXTestTakeDraws();
        const GXTestState ImmediateState = GXTestGetState();

        GCNDisplayList* const DL = Record(PT_TriangleStrip, 2, 3);
        ASSERT_NE(DL, nullptr);
        EXPECT_TRUE(GXTestTakeDraws().empty()) << "recording draws nothing";
        // Clears the state left by the immediate draw; otherwise the comparison at the end could
        // pass without the list setting anything. The float position format goes with it and is
        // set again.
        GXTestReset();
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        // The override colour applies to one replay: CallDisplayList draws with it, then puts
        // mFogColor back and clears the flag.
        RI.bOverrideFogColor = 1;
        RI.OverriddenFogColor = FColor(127, 127, 127, 0);
        RI.mFogColor = FColor(1, 2, 3, 4);
        EXPECT_EQ(RI.CallDisplayList(DL, 0), 1);
        const std::vector<GXTestDraw> Replayed = GXTestTakeDraws();

        ASSERT_EQ(Immediate.size(), 1u);
        ASSERT_EQ(Replayed.size(), 1u);
        EXPECT_EQ(Replayed[0].Primitive, Immediate[0].Primitive);
        ASSERT_EQ(Replayed[0].Vertices.size(), Immediate[0].Vertices.size());
        for (size_t v = 0; v < Immediate[0].Vertices.size(); v++)
        {
            EXPECT_EQ(Replayed[0].Vertices[v].PosIndex, Immediate[0].Vertices[v].PosIndex) << v;
            EXPECT_EQ(Replayed[0].Vertices[v].ClrIndex, Immediate[0].Vertices[v].ClrIndex) << v;
            EXPECT_FLOAT_EQ(Replayed[0].Vertices[v].Xf, Immediate[0].Vertices[v].Xf) << v;
            // Base index 1 lies in the array address, so recorded index 2 fetches vertex 3, whose
            // Y is 2 * 3 = 6.
            EXPECT_FLOAT_EQ(Replayed[0].Vertices[v].Yf, 2.f * (1 + Replayed[0].Vertices[v].PosIndex)) << v;
        }
        EXPECT_EQ(Replayed[0].State.FogColor.r, 127) << "drawn with the material's fog colour";
        const GXTestState After = GXTestGetState();
        EXPECT_EQ(After.FogColor.b, 3) << "then the view's fog colour is back";
        EXPECT_EQ(RI.bOverrideFogColor, 0);
        for (INT A = GX_VA_POS; A <= GX_VA_TEX0; A++)
        {
            EXPECT_EQ(After.VtxDesc[A], ImmediateState.VtxDesc[A]) << A;
            // The list has no command for the colour array, so a replay cannot bring its address
            // back.
            if (A != GX_VA_CLR0)
            {
                EXPECT_EQ(After.ArrayBase[A], ImmediateState.ArrayBase[A]) << A;
            }
        }
    }

    // Deformed geometry: the frame's copy points at the new vertices, the
    // recorded list is untouched, and the colours are bound directly.
    TEST_F(DisplayListTest, AStreamPatchRepointsTheCopysArraysAndRebindsTheColours)
    {
        FTestStream Recorded(4), Deformed(4);
        // The shift makes the drawn X tell which of the two streams was read.
        for (FTestVertex& V : Deformed.Vertices)
            V.X += 100.f;
        FTestIndices Indices({ 0, 1, 2 }, 0x308);
        Bind(Recorded, &Indices);
        GCNDisplayList* const DL = Record(PT_TriangleList, 0, 1);
        ASSERT_NE(DL, nullptr);
        ASSERT_EQ(DL->offsetsArray->NormArrayOffset, -1);

        GCNDisplayList* const Copy = (GCNDisplayList*)RI.PatchDL_Stream(DL, &Deformed);
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(Copy->dlObj.length, DL->dlObj.length);
        // The patch changes only the set-up list; the copy shares the recorded draw list, so it
        // relies on the original record staying alive.
        EXPECT_EQ(Copy->dlObjTransp.start, DL->dlObjTransp.start);
        const BYTE* const Base = (const BYTE*)Deformed.Vertices.data();
        EXPECT_EQ(ArrayAt(Copy->dlObj, DL->offsetsArray->PosArrayOffset), Base);
        EXPECT_EQ(ArrayAt(Copy->dlObj, DL->offsetsArray->Tex0ArrayOffset), Base + 16);
        EXPECT_EQ(ArrayAt(DL->dlObj, DL->offsetsArray->PosArrayOffset), (const void*)Recorded.Vertices.data());
        // The colour array, at byte 12 of the vertex, is bound at the moment of the patch and not
        // by the copy, so binding other colours before the replay would change what is drawn.
        EXPECT_EQ(GXTestGetState().ArrayBase[GX_VA_CLR0], Base + 12);

        GXTestTakeDraws();
        EXPECT_EQ(RI.CallDisplayList(Copy, 0), 1);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 1u);
        ASSERT_EQ(Draws[0].Vertices.size(), 3u);
        // Vertex 1 has X = 1 in the recorded stream and 101 in the deformed one.
        EXPECT_FLOAT_EQ(Draws[0].Vertices[1].Xf, 101.f);

        FTestStream Colours(4);
        // A stream of colours alone: the array starts at the first byte and steps by the 4 bytes
        // of one colour.
        Colours.Components = { { CT_Color, FVF_Diffuse } };
        RI.SetDL_ColorStream(&Colours);
        EXPECT_EQ(GXTestGetState().ArrayBase[GX_VA_CLR0], (const void*)Colours.Vertices.data());
        EXPECT_EQ(GXTestGetState().ArrayStride[GX_VA_CLR0], 4);
    }

    // Re-sorted indices are rewritten into the copy; one that would not fit
    // where the recorded command was leaves the copy as recorded.
    TEST_F(DisplayListTest, APrimitivePatchRewritesTheDrawFromTheDynamicIndices)
    {
        FTestStream Stream(8);
        FTestIndices Indices({ 0, 1, 2, 3, 4, 5 }, 0x309);
        Bind(Stream, &Indices);
        GCNDisplayList* const DL = Record(PT_TriangleList, 0, 2);
        ASSERT_NE(DL, nullptr);
        // The first six reverse the recorded order. The rest bring the array to 24 entries, as
        // many as the eight triangles patched below would read.
        WORD Sorted[] = { 5, 4, 3, 2, 1, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7 };
        RI.isDynamicIndex = 1;
        RI.baseDynamicIndexAddress = Sorted;
        auto FirstIndexOf = [](const GCNDisplayList* List, INT Vertex) {
            // Skips the opcode and the 16-bit vertex count, then three 2-byte indices per vertex:
            // vertex 5 starts at byte 3 + 30 = 33.
            const BYTE* const P = List->dlObjTransp.start + 3 + 2 * 3 * Vertex;
            return (WORD)(P[0] << 8 | P[1]);
        };

        GCNDisplayList* Copy = (GCNDisplayList*)RI.PatchDL_DynamicPrimitive(DL, 0, PT_TriangleList, 0, 2, 0, 0);
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(FirstIndexOf(Copy, 0), 5);
        EXPECT_EQ(FirstIndexOf(Copy, 5), 0);
        EXPECT_EQ(FirstIndexOf(DL, 0), 0) << "the recorded list is unchanged";

        // Eight triangles need 3 + 24 * 6 = 147 bytes, where the recorded draw took 3 + 6 * 6 =
        // 39. The caller still gets a usable copy and not null.
        Copy = (GCNDisplayList*)RI.PatchDL_DynamicPrimitive(DL, 0, PT_TriangleList, 0, 8, 0, 0);
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(FirstIndexOf(Copy, 0), 0) << "24 vertices do not fit where 6 were";
        RI.isDynamicIndex = 0;
        // Sorted is a local array, so the interface must not keep its address beyond this test.
        RI.baseDynamicIndexAddress = nullptr;
    }

    // While recording, transforms are kept for replay and only the
    // projection goes into the list; a list can be recorded again.
    TEST_F(DisplayListTest, TransformsAreKeptAndAListCanBeRecordedAgain)
    {
        FTestStream Stream(4);
        FTestIndices Indices({ 0, 1, 2 }, 0x30A);
        Bind(Stream, &Indices);
        GCNDisplayList* const DL = Record(PT_TriangleList, 0, 1);
        ASSERT_NE(DL, nullptr);
        const BYTE* const DrawList = DL->dlObjTransp.start;

        // Records the set-up list of an existing record anew; its draw list and properties stay as
        // they are.
        RI.BeginDisplayListOpaque(DL);
        ASSERT_EQ(RI.isCreatingADL, 1);
        EXPECT_EQ(DL->dlType, DL_TYPE_PLAIN);
        FMatrix LocalToWorld = FMatrix::Identity;
        LocalToWorld.M[3][0] = 5.f;         // a move along x
        RI.SetTransform(TT_LocalToWorld, LocalToWorld);
        RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
        FMatrix Projection = FMatrix::Identity;
        Projection.M[0][0] = 0.f;
        // The first row carries parameters instead of matrix terms: a 90 degree field of view,
        // then the near and far distances 10 and 1000.
        Projection.M[0][1] = 90.f;
        Projection.M[0][2] = 10.f;
        Projection.M[0][3] = 1000.f;
        RI.SetTransform(TT_CameraToScreen, Projection);
        RI.EndDisplayList(DL);
        RI.EndCreateDisplayLists();

        // The engine keeps a move in row 3, the GPU's matrix in column 3, so M[3][0] turns up as
        // M[0][3].
        EXPECT_FLOAT_EQ(GCNDL_RI.SavedLocalToCamera.M[0][3], 5.f);
        EXPECT_FLOAT_EQ(GCNDL_RI.SavedLocalToCamera.M[2][2], -1.f) << "camera z flipped for the GPU";
        EXPECT_EQ(RI.SavedLocalToWorld.M[0][3], 0.f) << "the interface's own transforms are untouched";
        EXPECT_EQ(g_bOrtho, 0);
        const std::vector<GDCommand> Commands = Decode(DL->dlObj);
        // The two other transforms leave no command behind; they wait in GCNDL_RI for the replay.
        ASSERT_EQ(Commands.size(), 1u);
        EXPECT_EQ(Commands[0].xfAddr, 0x1020);
        Mtx44 Expected;
        // The vertical angle is the 90 degrees divided by the 4:3 aspect: 90 / 1.3333 = 67.5.
        C_MTXPerspective(Expected, 67.5f, 1.3333334f, 10.f, 1000.f);
        Mtx44 Written;
        GXProjectionType Type;
        GDDecodeProjection(Commands[0].xf, Written, &Type);
        EXPECT_EQ(Type, GX_PERSPECTIVE);
        EXPECT_FLOAT_EQ(Written[1][1], Expected[1][1]);
        EXPECT_FLOAT_EQ(Written[2][3], Expected[2][3]);
        EXPECT_EQ(DL->dlObjTransp.start, DrawList) << "the other list is kept";
        EXPECT_EQ(DL->offsetsArray->numComponent, 3) << "and so are the properties";

        // Without a scratch buffer nothing is begun and the caller draws directly.
        currentIndex = VERTEX_SPACE_SIZE;
        retPosForDL = nullptr;
        RI.BeginDisplayListTransp(DL);
        EXPECT_EQ(RI.isCreatingADL, 0);
        EXPECT_EQ(DL->dlObjTransp.start, DrawList);
    }

    // Bad recordings keep nothing: a draw too big for the scratch buffer, a
    // draw outside its index buffer, an empty list, no scratch buffer.
    TEST_F(DisplayListTest, RecordingsThatCannotBeKeptLeaveTheListUnrecorded)
    {
        FTestStream Stream(4);
        // A strip of 30000 triangles needs 30002 indices, so the draw stays within its index
        // buffer and only the scratch buffer's size can stop it.
        FTestIndices Big(std::vector<WORD>(30002, 0), 0x304);
        Bind(Stream, &Big);
        GCNDisplayList* DL = Record(PT_TriangleStrip, 0, 30000);        // 180 KB of indices
        ASSERT_NE(DL, nullptr);
        EXPECT_NE(RI.IsDLOpaqueInitialized(DL), 0);
        EXPECT_EQ(RI.IsDLTranspInitialized(DL), 0) << "the draw did not fit and was abandoned";
        // The set-up list is still valid, so the replay counts as done and returns 1, though it
        // draws nothing.
        EXPECT_EQ(RI.CallDisplayList(DL, 0), 1);
        EXPECT_TRUE(GXTestTakeDraws().empty());

        FTestIndices Small({ 0, 1, 2 }, 0x305);
        Bind(Stream, &Small);
        // One triangle from index 1 would need indices 1 to 3, and the buffer ends at 2.
        DL = Record(PT_TriangleList, 1, 1);
        ASSERT_NE(DL, nullptr);
        EXPECT_EQ(RI.IsDLTranspInitialized(DL), 0) << "indices past the buffer are never read";

        RI.CreateDisplayLists();
        DL = (GCNDisplayList*)RI.BeginDisplayList(0);
        ASSERT_NE(DL, nullptr);
        Records.push_back(DL);
        RI.EndDisplayList(DL);
        EXPECT_EQ(DL->dlObj.length, 0u);
        EXPECT_EQ(DL->dlObj.start, nullptr);
        EXPECT_EQ(RI.IsDLOpaqueInitialized(DL), 0);

        RI.EndCreateDisplayLists();
        EXPECT_EQ(RI.BeginDisplayList(0), nullptr) << "not creating";

        // A full vertex space: no list, and the caller draws directly from now on.
        currentIndex = VERTEX_SPACE_SIZE;
        retPosForDL = nullptr;
        RI.CreateDisplayLists();
        EXPECT_EQ(RI.BeginDisplayList(0), nullptr);
        // The flag is off as well as the result null, so code that looks only at isCreatingADL
        // also draws directly.
        EXPECT_EQ(RI.isCreatingADL, 0);

        // The alternate block needs no vertex space.
        GCNDL_RI.UseAltAddressForDisplayList();
        ASSERT_NE(GCNDL_RI.altAdrForDisplayList, nullptr);
        Bind(Stream, &Small);
        DL = Record(PT_TriangleList, 0, 1);
        ASSERT_NE(DL, nullptr);
        EXPECT_NE(RI.IsDLTranspInitialized(DL), 0);
        GCNDL_RI.UseStdAddressForDisplayList();
        EXPECT_EQ(GCNDL_RI.altAdrForDisplayList, nullptr);
    }

    TEST_F(DisplayListTest, InvalidListsReplayAsZeroAndChannelCodesAreRestored)
    {
        FTestStream Stream(4);
        FTestIndices Indices({ 0, 1, 2 }, 0x306);
        Bind(Stream, &Indices);
        GCNDisplayList* const A = Record(PT_TriangleList, 0, 1);
        GCNDisplayList* const B = Record(PT_TriangleList, 0, 1);
        ASSERT_TRUE(A && B);

        GCN_ForceNumChans(A, 3);
        EXPECT_EQ(A->offsetsArray->numChans, 3);
        // Returns to the value found at recording, 1 for the stream's diffuse colour.
        GCN_RestoreNumChans(A);
        EXPECT_EQ(A->offsetsArray->numChans, 1);

        RI.InvalidDisplayList(nullptr);
        GCNMaterialDL Material = { A, B, nullptr };
        const INT Handle = GCN_NewMaterialDLHandle(&Material);
        // The void* parameter carries an integer handle, not the address of Material; going
        // through PTRINT widens it to pointer size first.
        RI.InvalidDisplayList((void*)(PTRINT)Handle);
        // Gives back only the handle. A and B live on, are replayed below and are destroyed in
        // TearDown.
        GCN_FreeMaterialDLHandle((void*)(PTRINT)Handle);
        GXTestTakeDraws();
        GXTestTakeListCalls();
        EXPECT_EQ(RI.CallDisplayList(A, 0), 0);
        EXPECT_EQ(RI.CallDisplayList(B, 0), 0);
        EXPECT_TRUE(GXTestTakeDraws().empty());
        EXPECT_TRUE(GXTestTakeListCalls().empty()) << "an invalid list changes no GPU state";

        // A material sequence met while recording invalidates the record being written.
        RI.CreateDisplayLists();
        GCNDisplayList* const C = (GCNDisplayList*)RI.BeginDisplayList(0);
        ASSERT_NE(C, nullptr);
        Records.push_back(C);
        RI.SetMaterialSequence();
        // Ending the list does not make it valid again: the record keeps the type that
        // SetMaterialSequence gave it.
        RI.EndDisplayList(C);
        RI.EndCreateDisplayLists();
        EXPECT_EQ(C->dlType, DL_TYPE_INVALID);
    }

    // Records and their lists are freed once, with the record.
    TEST_F(DisplayListTest, DestroyingAMaterialRecordFreesBothListsAndItselfOnce)
    {
        FCountingMalloc Counting;
        Counting.Init();
        FMalloc* const Old = GMalloc;
        // Installed before the first recording, so that each allocation and its release pass
        // through the same counter.
        GMalloc = &Counting;
        {
            FTestStream Stream(4);
            FTestIndices Indices({ 0, 1, 2 }, 0x307);
            Bind(Stream, &Indices);
            GCNDisplayList* const A = Record(PT_TriangleList, 0, 1);
            GCNDisplayList* const B = Record(PT_TriangleList, 0, 1);
            // The material record takes over both lists; left in Records, they would be destroyed
            // a second time in TearDown.
            Records.clear();
            GCNMaterialDL* const Material = (GCNMaterialDL*)appMalloc(sizeof(GCNMaterialDL), "test");
            // A plain test in place of ASSERT, which would return at once and leave GMalloc
            // pointing at a local object.
            if (A && B && Material)
            {
                *Material = GCNMaterialDL{ B, A, nullptr };
                // Gives one of the two records a transform table, to show that it is freed along
                // with its record.
                B->offsetsArray->TabUVTransform = (stUVTransform*)appMalloc(sizeof(stUVTransform), "test");
                const INT Handle = GCN_NewMaterialDLHandle(Material);
                RI.DestroyMaterialDisplayList((void*)(PTRINT)Handle);
                EXPECT_EQ(GCN_MaterialDLOf((void*)(PTRINT)Handle), nullptr) << "the handle is free again";
            }
            RI.DestroyMaterialDisplayList(nullptr);
        }
        GMalloc = Old;
        // Each record: its two lists, its properties and itself; the table; the material record.
        EXPECT_EQ(Counting.Allocs, 2 * 4 + 2);
        EXPECT_EQ(Counting.Frees, Counting.Allocs);
    }
}
