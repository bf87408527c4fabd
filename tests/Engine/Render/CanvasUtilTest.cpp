// The canvas batcher: batching by type and material, the flush's render
// states, texel scaling, the pixel-to-clip matrices, lit tiles, rotated
// tiles and quads, and strings with hot-key underlines.
#include "CanvasTestSupport.h"

namespace
{

using FLines = std::vector<std::string>;

// The first word of each recorded call.
FLines CallNames(const FRecordingRenderInterface& RI)
{
    FLines Names;
    // A call recorded without arguments has no space: find then returns npos and substr keeps the
    // whole string.
    for (const std::string& Call : RI.Calls)
        Names.push_back(Call.substr(0, Call.find(' ')));
    return Names;
}

// Fixture for tests that drive FCanvasUtil directly, without a UCanvas. A test builds a batcher on
// the stack over RI and Target, draws, and compares the recorded calls or the vertices pulled at
// the flush. The batcher also flushes when destroyed, so a recording can be read once its scope
// has ended.
class CanvasUtil : public CanvasWorld
{
protected:
    // A font of 100 glyphs on one page: glyph c at (c, 2) of width Widths[c], height 9.
    UFont* NewFont(UMaterial* Page, std::map<char, INT> Widths)
    {
        UFont* const Font = NewObject<UFont>();
        // Codes from 100 up have no glyph at all, while a lower code missing from Widths has one
        // of zero size. 'z', 122, is of the first kind.
        for (INT c = 0; c < 100; c++)
        {
            FFontCharacter Glyph{};
            Glyph.CellU = c;
            Glyph.CellV = 2;
            Glyph.CellWidth = Widths.count((char)c) ? Widths[(char)c] : 0;
            Glyph.CellHeight = Widths.count((char)c) ? 9 : 0;
            Font->Characters.AddItem(Glyph);
        }
        Font->Textures.AddItem((UTexture*)(UObject*)Page);
        return Font;
    }
};

} // namespace

TEST_F(CanvasUtil, EmptyFlushCallsNothingAndAFlushSetsTheOverlayStates)
{
    FCanvasUtil Canvas(&Target, &RI);
    Canvas.Flush();
    Canvas.FlushNoPush();
    EXPECT_TRUE(RI.Calls.empty());

    UMaterial* const M = SizedBitmap(0, 32, 32);
    // The first four numbers are two corners, not a position and a size. Texture coordinates come
    // in texels: 16 of the material's 32 give 0.5.
    Canvas.DrawTile(10, 20, 30, 40, 0, 0, 16, 16, 0.5f, M, FColor(1, 2, 3, 4));
    Canvas.Flush();
    EXPECT_EQ(CallNames(RI), (FLines{ "PushState", "SetDistanceFog", "SetTransform", "SetTransform", "SetTransform",
                                      "SetDynamicStream", "EnableLighting", "SetMaterial", "SetIndexBuffer",
                                      "SetCullMode", "DrawPrimitive", "PopState" }));
    EXPECT_EQ(RI.CallsStartingWith("EnableLighting"), (FLines{ "EnableLighting 0 1 0 none" }));
    EXPECT_EQ(RI.CallsStartingWith("SetCullMode"), (FLines{ "SetCullMode 2" }));
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive"), (FLines{ "DrawPrimitive 0 0 2 0 5" }));
    EXPECT_EQ(RI.Materials, (std::vector<UMaterial*>{ M }));
    EXPECT_EQ(RI.State.FogEnable, 0);
    // The flush leaves the batcher empty, so the same one can be filled again below without
    // drawing this tile twice.
    EXPECT_EQ(Canvas.NumPrimitives, 0);
    EXPECT_EQ(Canvas.Vertices.Num(), 0);

    // Texel coordinates become fractions of the 32 x 32 material; six vertices, two triangles.
    const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
    ASSERT_EQ(V.size(), 6u);
    // X, Y, U and V of each vertex. The triangles share the diagonal from top left to bottom
    // right, so those two corners appear twice.
    const FLOAT Expected[6][4] = { { 10, 20, 0, 0 }, { 30, 20, 0.5f, 0 }, { 30, 40, 0.5f, 0.5f },
                                   { 10, 20, 0, 0 }, { 30, 40, 0.5f, 0.5f }, { 10, 40, 0, 0.5f } };
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(V[i].Position, FVector(Expected[i][0], Expected[i][1], 0.5f)) << i;
        EXPECT_FLOAT_EQ(V[i].U, Expected[i][2]) << i;
        EXPECT_FLOAT_EQ(V[i].V, Expected[i][3]) << i;
        EXPECT_EQ(V[i].Diffuse, FColor(1, 2, 3, 4));
    }

    // Without push: the stream goes as a one-stream list and the state is the caller's.
    RI.Reset();
    Canvas.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, M, FColor(0, 0, 0, 0));
    Canvas.FlushNoPush();
    EXPECT_TRUE(RI.CallsStartingWith("PushState").empty());
    EXPECT_TRUE(RI.CallsStartingWith("PopState").empty());
    EXPECT_EQ(RI.CallsStartingWith("SetVertexStreams"), (FLines{ "SetVertexStreams 1" }));
    // On this path the batcher itself is the vertex stream it hands over.
    EXPECT_EQ(RI.Streams[0], &Canvas);
}

TEST_F(CanvasUtil, BatchesBreakOnTypeMaterialAndLitState)
{
    UMaterial* const A = SizedBitmap(0, 16, 16);
    UMaterial* const B = SizedBitmap(1, 16, 16);
    struct FCase { const char* Name; std::function<void(FCanvasUtil&)> Draw; FLines Draws; };
    const FCase Cases[] = {
        { "tile,tile", [&](FCanvasUtil& C) { C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0));
                                             C.DrawTile(2, 2, 3, 3, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 0 0 4 0 11" } },
        { "tile,line,tile", [&](FCanvasUtil& C) { C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0));
                                                  C.DrawLine(0, 0, 5, 5, FColor(0, 0, 0, 0));
                                                  C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 0 0 2 0 5", "DrawPrimitive 4 6 1 0 1", "DrawPrimitive 0 8 2 0 5" } },
        { "two materials", [&](FCanvasUtil& C) { C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0));
                                                 C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, B, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 0 0 2 0 5", "DrawPrimitive 0 6 2 0 5" } },
        { "lines,lines", [&](FCanvasUtil& C) { C.DrawLine(0, 0, 5, 5, FColor(0, 0, 0, 0));
                                               C.DrawLine(1, 1, 5, 5, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 4 0 2 0 3" } },
        { "same lit state", [&](FCanvasUtil& C) { C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0));
                                                  C.SetDynLightForDrawTile(0);
                                                  C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 0 0 4 0 11" } },
        { "lit state changes", [&](FCanvasUtil& C) { C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0));
                                                     C.SetDynLightForDrawTile(1);
                                                     C.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 0, A, FColor(0, 0, 0, 0)); },
          { "DrawPrimitive 0 0 2 0 5", "DrawPrimitive 0 6 2 0 5" } },
    };
    // Gathered over all cases, each with a batcher of its own, so a size of 1 shows that the
    // batchers share the material.
    std::set<UMaterial*> LineMaterials;
    for (const FCase& Case : Cases)
    {
        // Also takes the stream position back to 0, from which the expected first vertices count.
        RI.Reset();
        {
            FCanvasUtil Canvas(&Target, &RI);
            Case.Draw(Canvas);
        }   // the destructor flushes
        EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive"), Case.Draws) << Case.Name;
        for (UMaterial* Material : RI.Materials)
            if (Material != A && Material != B)
            {
                EXPECT_TRUE(IsLineMaterial(Material)) << Case.Name;
                LineMaterials.insert(Material);
            }
    }
    // Lines draw with the white line material, made once.
    EXPECT_EQ(LineMaterials.size(), 1u);
}

TEST_F(CanvasUtil, LitTilesAndGlyphsSitAtDepth100AndQuadsKeepTheirs)
{
    UMaterial* const M = SizedBitmap(0, 1, 1);
    // The font's page is M, the tiles' material, so tiles, glyph and quad stay in one batch of 24
    // vertices. The line, being of another type, makes the second.
    UFont* const Font = NewFont(M, { { 'A', 4 } });
    FCanvasUtil Canvas(&Target, &RI);
    Canvas.SetDynLightForDrawTile(1);
    Canvas.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, 7.0f, M, FColor(0, 0, 0, 0));
    Canvas.DrawTileWithRotation(0, 0, 1, 1, 0, 0, 1, 1, 7.0f, M, FColor(0, 0, 0, 0), 100);
    Canvas.DrawString(0, 0, "A", Font, FColor(0, 0, 0, 0));
    // One vertex serves as all four corners: the quad has no area, and its depth is what counts.
    const FCanvasVertex Q(FVector(1, 2, 7.0f), FColor(0, 0, 0, 0), 0, 0);
    Canvas.DrawQuad(Q, Q, Q, Q, M);
    Canvas.DrawLine(0, 0, 1, 1, FColor(0, 0, 0, 0));
    Canvas.Flush();
    EXPECT_EQ(RI.CallsStartingWith("EnableLighting"), (FLines{ "EnableLighting 1 0 0 none", "EnableLighting 1 0 0 none" }));
    const std::vector<FCanvasVertex> Tris = Pulled<FCanvasVertex>(0);
    ASSERT_EQ(Tris.size(), 24u);
    // Six vertices each for the tile, the rotated tile and the glyph. Lit, they lie at 100
    // although the tiles were given 7; the quad's six follow.
    for (INT i = 0; i < 18; i++)
        EXPECT_EQ(Tris[i].Position.Z, 100.0f) << i;
    for (INT i = 18; i < 24; i++)
        EXPECT_EQ(Tris[i].Position.Z, 7.0f) << i;
    for (const FCanvasVertex& V : Pulled<FCanvasVertex>(1))
        EXPECT_EQ(V.Position.Z, 0.0f);
}

TEST_F(CanvasUtil, PixelsMapToTheClipSquareWithYDown)
{
    FCanvasUtil Canvas(&Target, &RI);
    // The mapping is shifted by half a pixel: x becomes (x - 0.5) / 640 * 2 - 1, so 0.5 gives -1
    // and 640.5 gives 1. Y runs the other way and Z passes through.
    const FVector TopLeft = Canvas.CanvasToScreen.TransformFVector(FVector(0.5f, 0.5f, 0.25f));
    const FVector BottomRight = Canvas.CanvasToScreen.TransformFVector(FVector(640.5f, 480.5f, 0.25f));
    EXPECT_FLOAT_EQ(TopLeft.X, -1.0f);
    EXPECT_FLOAT_EQ(TopLeft.Y, 1.0f);
    EXPECT_FLOAT_EQ(TopLeft.Z, 0.25f);
    EXPECT_FLOAT_EQ(BottomRight.X, 1.0f);
    EXPECT_FLOAT_EQ(BottomRight.Y, -1.0f);
    const FVector Back = Canvas.ScreenToCanvas.TransformFVector(TopLeft);
    EXPECT_NEAR(Back.X, 0.5f, 1e-4f);
    EXPECT_NEAR(Back.Y, 0.5f, 1e-4f);
    EXPECT_EQ(Canvas.GetCacheId() & 0xFF, 0xE1u);
    // Three floats of position, four bytes of colour and the floats U and V: 12 + 4 + 8.
    EXPECT_EQ(Canvas.GetStride(), 24);
}

TEST_F(CanvasUtil, RotatedTilesTurnAboutTheirCentreAndQuadsCopyTheirVertices)
{
    UMaterial* const M = SizedBitmap(0, 1, 1);
    FCanvasUtil Canvas(&Target, &RI);
    // The plain tile is the reference for the rotated ones. All shapes share M and so one stream:
    // plain from vertex 0, unturned from 6, half turned from 12, quad from 18.
    Canvas.DrawTile(10, 10, 30, 20, 0, 0, 1, 1, 0, M, FColor(0, 0, 0, 0));
    Canvas.DrawTileWithRotation(10, 10, 30, 20, 0, 0, 1, 1, 0, M, FColor(0, 0, 0, 0), 0);
    // A full turn is 65536. The centre is (20, 15), so a half turn takes x to 40 - x and y to 30 -
    // y: (10, 10) goes to (30, 20). U stays with its vertex, so the image turns along.
    Canvas.DrawTileWithRotation(10, 10, 30, 20, 0, 0, 1, 1, 0, M, FColor(0, 0, 0, 0), 32768);
    const FCanvasVertex A(FVector(1, 2, 3), FColor(1, 1, 1, 1), 0.1f, 0.2f);
    const FCanvasVertex B(FVector(4, 5, 6), FColor(2, 2, 2, 2), 0.3f, 0.4f);
    const FCanvasVertex C(FVector(7, 8, 9), FColor(3, 3, 3, 3), 0.5f, 0.6f);
    const FCanvasVertex D(FVector(9, 9, 9), FColor(4, 4, 4, 4), 0.7f, 0.8f);
    Canvas.DrawQuad(A, B, C, D, M);
    Canvas.Flush();
    const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
    ASSERT_EQ(V.size(), 24u);
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(V[i].Position, V[6 + i].Position) << i;
        // A half turn swaps opposite corners.
        EXPECT_NEAR(V[12 + i].Position.X, 40.0f - V[i].Position.X, 1e-3f) << i;
        EXPECT_NEAR(V[12 + i].Position.Y, 30.0f - V[i].Position.Y, 1e-3f) << i;
        EXPECT_EQ(V[12 + i].U, V[i].U) << i;
    }
    // The quad is split along the diagonal from A to C. Its vertices differ in position, U and
    // colour, so a swapped pair would show.
    const FCanvasVertex* const Order[6] = { &A, &B, &C, &C, &D, &A };
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(V[18 + i].Position, Order[i]->Position) << i;
        EXPECT_EQ(V[18 + i].U, Order[i]->U) << i;
        EXPECT_EQ(V[18 + i].Diffuse, Order[i]->Diffuse) << i;
    }
}

TEST_F(CanvasUtil, StringsUnderlineTheirHotKeyAndSkipMissingGlyphs)
{
    UMaterial* const Page = SizedBitmap(0, 128, 16);
    UFont* const Font = NewFont(Page, { { 'A', 10 }, { '&', 7 }, { 'B', 12 }, { '_', 20 }, { 'X', 5 } });
    struct FCase { const char* Text; INT Advance; std::vector<FLOAT> GlyphX; std::vector<INT> Widths; };
    // In the first case the second ampersand is drawn and also marks B. The advance is 10 + 7 + 12
    // = 29: it leaves out the start at 5 and the underscore, which shares B's X of 22. An
    // ampersand that ends the text neither draws nor advances.
    const FCase Cases[] = {
        // "&&" draws an ampersand; "&B" draws B, then an underscore clipped to B's width.
        { "A&&B", 29, { 5, 15, 22, 22 }, { 10, 7, 12, 12 } },
        { "A&", 10, { 5 }, { 10 } },
        { "AzA", 20, { 5, 15 }, { 10, 10 } },    // 'z' is past the glyph table
        { "", 0, {}, {} },
    };
    for (const FCase& Case : Cases)
    {
        RI.Reset();
        FCanvasUtil Canvas(&Target, &RI);
        EXPECT_EQ(Canvas.DrawString(5, 3, Case.Text, Font, FColor(9, 9, 9, 9)), Case.Advance) << Case.Text;
        Canvas.Flush();
        // Without a batch no stream was pulled, and Pulled(0) would throw.
        if (Case.GlyphX.empty())
        {
            EXPECT_TRUE(RI.Calls.empty()) << Case.Text;
            continue;
        }
        const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
        ASSERT_EQ(V.size(), Case.GlyphX.size() * 6) << Case.Text;
        for (size_t g = 0; g < Case.GlyphX.size(); g++)
        {
            EXPECT_EQ(V[g * 6].Position, FVector(Case.GlyphX[g], 3, 0)) << Case.Text << " glyph " << g;
            EXPECT_EQ(V[g * 6 + 2].Position, FVector(Case.GlyphX[g] + Case.Widths[g], 12, 0)) << Case.Text;
        }
    }
    // The underscore's texels: its own cell, as wide as B.
    RI.Reset();
    {
        // The batcher's scope ends before the vertices are read, because its destructor does the
        // flush.
        FCanvasUtil Canvas(&Target, &RI);
        Canvas.DrawString(0, 0, "&B", Font, FColor(0, 0, 0, 0));
    }
    const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
    ASSERT_EQ(V.size(), 12u);
    EXPECT_FLOAT_EQ(V[6].U, '_' / 128.0f);
    // The underscore's cell is 20 wide but 12 texels are taken, so it is cut to B's width and not
    // squeezed into it.
    EXPECT_FLOAT_EQ(V[7].U, ('_' + 12) / 128.0f);
    EXPECT_FLOAT_EQ(V[8].V, 11 / 16.0f);

    // A remapped font with an empty map draws every character as 'X'.
    Font->IsRemapped = 1;
    RI.Reset();
    FCanvasUtil Canvas(&Target, &RI);
    EXPECT_EQ(Canvas.DrawString(0, 0, "AB", Font, FColor(0, 0, 0, 0)), 10);
    // A glyph on a missing page neither draws nor advances.
    Font->IsRemapped = 0;
    // The font has one page, so index 1 lies past the end. The null page added next makes the
    // index valid but still gives no texture; both times B's 12 is the whole advance.
    Font->Characters('A').PageIndex = 1;
    EXPECT_EQ(Canvas.DrawString(0, 0, "AB", Font, FColor(0, 0, 0, 0)), 12);
    Font->Textures.AddItem(nullptr);
    EXPECT_EQ(Canvas.DrawString(0, 0, "AB", Font, FColor(0, 0, 0, 0)), 12);
}

TEST_F(CanvasUtil, ReleasingDropsPendingVerticesUndrawn)
{
    FCanvasUtil Canvas(&Target, &RI);
    Canvas.DrawLine(0, 0, 1, 1, FColor(0, 0, 0, 0));
    Canvas.ReleaseInternalData();
    EXPECT_EQ(Canvas.Vertices.Num(), 0);
    // An array can be empty and still hold its buffer; the null pointer shows that the memory was
    // given back too.
    EXPECT_EQ(Canvas.Vertices.GetData(), nullptr);
}
