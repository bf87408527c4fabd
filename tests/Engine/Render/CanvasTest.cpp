// The canvas: styles and the shared final blend, forced alpha, tiles at and
// clipped to the cursor, nine-slice, scaled and justified tiles, boxes.
#include "ByteArchive.h"
#include "CanvasTestSupport.h"

namespace
{

class Canvas : public CanvasWorld
{
protected:
    UCanvas* C = nullptr;

    void SetUp() override
    {
        CanvasWorld::SetUp();
        C = NewCanvas();
    }
    void TearDown() override
    {
        FreeBatcher(C);
        CanvasWorld::TearDown();
    }
    // The frame buffer blending, alpha test and alpha reference of a final blend.
    static std::vector<INT> BlendSettings(UMaterial* Material)
    {
        UFinalBlend* const Blend = Cast<UFinalBlend>(Material);
        if (!Blend)
            return {};
        return { Blend->FrameBufferBlending, (INT)Blend->AlphaTest, Blend->AlphaRef };
    }

    // The rectangles (X1, Y1, X2, Y2) and texel fractions (U1, V1, U2, V2) of the flushed tiles.
    std::vector<std::array<FLOAT, 8>> Tiles()
    {
        C->pCanvasUtil->Flush();
        std::vector<std::array<FLOAT, 8>> Out;
        for (size_t s = 0; s < RI.StreamBytes.size(); s++)
        {
            const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(s);
            for (size_t i = 0; i + 5 < V.size(); i += 6)
                Out.push_back({ V[i].Position.X, V[i].Position.Y, V[i + 2].Position.X, V[i + 2].Position.Y,
                                V[i].U, V[i].V, V[i + 2].U, V[i + 2].V });
        }
        return Out;
    }
};

void ExpectTile(const std::array<FLOAT, 8>& Tile, const std::array<FLOAT, 8>& Expected, const char* What)
{
    for (INT i = 0; i < 8; i++)
        EXPECT_NEAR(Tile[i], Expected[i], 1e-4f) << What << " item " << i;
}

} // namespace

TEST_F(Canvas, JustifiedTilesKeepTheMaterialsAspect)
{
    UMaterial* const M = SizedBitmap(0, 64, 32);
    C->DrawTileJustified(M, 0, 0, 100, 100, 1);
    C->DrawTileJustified(M, 0, 0, 100, 100, 2);
    C->DrawTileJustified(M, 0, 0, 100, 100, 0);
    C->DrawTileJustified(M, 0, 0, 20, 100, 1);     // wider than the area: full width
    C->DrawTileJustified(SizedBitmap(1, 0, 32), 0, 0, 100, 100, 1);
    const auto T = Tiles();
    ASSERT_EQ(T.size(), 4u);
    ExpectTile(T[0], { 0, 25, 100, 75, 0, 0, 1, 1 }, "centred");
    ExpectTile(T[1], { 0, 50, 100, 100, 0, 0, 1, 1 }, "bottom");
    ExpectTile(T[2], { 0, 0, 100, 50, 0, 0, 1, 1 }, "top");
    ExpectTile(T[3], { 0, 45, 20, 55, 0, 0, 1, 1 }, "narrow");
}

TEST_F(Canvas, StretchedTilesDrawCornersAndSpans)
{
    UMaterial* const M = SizedBitmap(0, 32, 32);
    C->DrawTileStretched(M, 10, 10, 32, 32);
    auto T = Tiles();
    ASSERT_EQ(T.size(), 4u) << "at the material's size only the corners";
    ExpectTile(T[0], { 10, 10, 26, 26, 0, 0, 0.5f, 0.5f }, "top left");
    ExpectTile(T[3], { 26, 26, 42, 42, 0.5f, 0.5f, 1, 1 }, "bottom right");

    RI.Reset();
    C->DrawTileStretched(M, 0, 0, 64, 48);
    T = Tiles();
    ASSERT_EQ(T.size(), 9u);
    ExpectTile(T[0], { 16, 0, 48, 16, 0.5f, 0, 0.5f + 1 / 32.0f, 0.5f }, "top span");
    ExpectTile(T[4], { 16, 16, 48, 32, 0.5f, 0.5f, 0.5f + 1 / 32.0f, 0.5f + 1 / 32.0f }, "centre");

    // Narrower than the material: no spans, the corners cut to half the area...
    RI.Reset();
    C->DrawTileStretched(M, 0, 0, 16, 32);
    T = Tiles();
    ASSERT_EQ(T.size(), 4u);
    ExpectTile(T[0], { 0, 0, 8, 16, 0, 0, 0.25f, 0.5f }, "cut top left");
    ExpectTile(T[1], { 8, 0, 16, 16, 0.75f, 0, 1, 0.5f }, "cut top right");
    // ...or scaled down whole.
    RI.Reset();
    C->DrawTileStretchedOrScaled(M, 0, 0, 16, 32, 0, 0);
    T = Tiles();
    ASSERT_EQ(T.size(), 4u);
    ExpectTile(T[0], { 0, 0, 8, 16, 0, 0, 0.5f, 0.5f }, "scaled top left");
    ExpectTile(T[1], { 8, 0, 16, 16, 0.5f, 0, 1, 0.5f }, "scaled top right");
    EXPECT_EQ(C->CurX, 0.0f);

    RI.Reset();
    C->Style = STY_None;
    C->DrawTileStretched(M, 5, 6, 64, 64);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_EQ(C->CurY, 6.0f);
}

TEST_F(Canvas, BitmapsTakeTheStylesBlendAndForcedAlphaWins)
{
    UMaterial* const A = SizedBitmap(0, 16, 16);
    UMaterial* const B = SizedBitmap(1, 16, 16);
    C->Style = STY_Masked;
    C->DrawTileScaled(A, 0, 0, 1, 1);
    C->DrawTileScaled(A, 0, 0, 1, 1);
    C->pCanvasUtil->Flush();
    // Masked tiles go through the final blend, pointed at the bitmap with the style's settings.
    ASSERT_EQ(RI.Materials.size(), 1u);
    UFinalBlend* const FinalBlend = Cast<UFinalBlend>(RI.Materials[0]);
    ASSERT_TRUE(FinalBlend);
    EXPECT_EQ(FinalBlend->Material, A);
    EXPECT_EQ(BlendSettings(FinalBlend), (std::vector<INT>{ 0, 1, 127 }));
    C->Style = STY_Normal;
    C->DrawTileScaled(A, 0, 0, 1, 1);
    C->DrawTileScaled(B, 0, 0, 1, 1);
    C->pCanvasUtil->Flush();
    // A normal bitmap goes as it is; the blend keeps its settings.
    EXPECT_EQ(RI.Materials, (std::vector<UMaterial*>{ FinalBlend, A, B }));
    EXPECT_EQ(BlendSettings(FinalBlend), (std::vector<INT>{ 0, 1, 127 }));
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive").size(), 3u);

    RI.Reset();
    C->Style = STY_Translucent;
    C->bForceAlpha = 1;
    C->ForcedAlpha = 0.5f;
    C->ColorModulate = FPlane(0.5f, 1, 1, 1);
    C->DrawTileBound(A, 0, 0, 4, 4);
    C->pCanvasUtil->Flush();
    EXPECT_EQ(C->Style, STY_Alpha);
    EXPECT_EQ(BlendSettings(FinalBlend), (std::vector<INT>{ 2, 1, 0 }));
    const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
    ASSERT_FALSE(V.empty());
    EXPECT_EQ(V[0].Diffuse, FColor(127, 255, 255, 127));
}

TEST_F(Canvas, ClippedTilesCutTheirTexelsAndMoveTheCursor)
{
    UMaterial* const M = SizedBitmap(0, 1, 1);
    C->OrgX = 5;
    C->SpaceX = 2;
    C->CurX = -10;
    C->DrawTileClipped(M, 20, 10, 0, 0, 40, 10);
    EXPECT_EQ(C->CurX, 12.0f) << "its clipped right edge plus SpaceX";
    EXPECT_EQ(C->CurYL, 10.0f);
    // Cut on the right: half the tile lies past ClipX.
    C->CurX = 90;
    C->DrawTileClipped(M, 20, 10, 0, 0, 40, 10);
    // At or past the clip edge: nothing, and the cursor stays.
    C->CurX = 120;
    C->DrawTileClipped(M, 20, 10, 0, 0, 40, 10);
    C->CurX = 0;
    C->DrawTileClipped(M, 0, 10, 0, 0, 40, 10);
    EXPECT_EQ(C->CurX, 0.0f);
    const auto T = Tiles();
    ASSERT_EQ(T.size(), 2u);
    ExpectTile(T[0], { 5, 0, 15, 10, 20, 0, 40, 10 }, "left cut");
    ExpectTile(T[1], { 95, 0, 105, 10, 0, 0, 20, 10 }, "right cut");
}

TEST_F(Canvas, BoxesAreFourLinesAndClipResetsTheCursor)
{
    C->DrawBox(1, 2, 3, 4, FColor(1, 1, 1, 1));
    C->pCanvasUtil->Flush();
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive"), (std::vector<std::string>{ "DrawPrimitive 4 0 4 0 7" }));
    const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(0);
    EXPECT_EQ(V[2].Position, FVector(3, 2, 0));
    EXPECT_EQ(V[3].Position, FVector(3, 4, 0));
    C->CurX = C->CurY = 7;
    C->SetClip(10, 20, 300, 200);
    EXPECT_EQ(C->OrgX, 10.0f);
    EXPECT_EQ(C->ClipY, 200.0f);
    EXPECT_EQ(C->CurX, 0.0f);
    EXPECT_EQ(C->CurY, 0.0f);
}

TEST_F(Canvas, AReleasedBatcherDrawsNothingOnItsNextFlush)
{
    UMaterial* const M = SizedBitmap(0, 1, 1);
    C->DrawTileScaled(M, 0, 0, 1, 1);
    C->pCanvasUtil->ReleaseInternalData();
    C->pCanvasUtil->Flush();
    EXPECT_TRUE(RI.Calls.empty()) << "released vertices are not drawn";
}

// The stock fonts are held by pointer: the collector's walk of the canvas
// must see them, or a map change frees them while the canvas draws with
// them. A saving archive is not handed them.
TEST_F(Canvas, TheStockFontsAreReportedToTheCollector)
{
    UFont* const Tiny = NewObject<UFont>();
    UFont* const Small = NewObject<UFont>();
    UFont* const Medium = NewObject<UFont>();
    C->TinyFont = Tiny;
    C->SmallFont = Small;
    C->MedFont = Medium;
    FReferenceList Walk;
    C->Serialize(Walk);
    for (UFont* const Font : { Tiny, Small, Medium })
        EXPECT_NE(std::find(Walk.Seen.begin(), Walk.Seen.end(), (UObject*)Font), Walk.Seen.end()) << Font->GetName();
    FReferenceList Saving;
    Saving.ArIsPersistent = 1;
    C->Serialize(Saving);
    EXPECT_EQ(std::find(Saving.Seen.begin(), Saving.Seen.end(), (UObject*)Small), Saving.Seen.end());
    C->TinyFont = C->SmallFont = C->MedFont = nullptr;
}

// The loading thread draws its texts through the canvas's shared final blend
// while the game thread loads and collects: the blend is made once and
// outlives every collection, so no draw on that thread makes or meets a freed one.
TEST_F(Canvas, TheSharedFinalBlendIsMadeOnceAndOutlivesACollection)
{
    if (!GGlobalTempObjects)
        GGlobalTempObjects = ConstructObject<UGlobalTempObjects>(UGlobalTempObjects::StaticClass());
    UMaterial* const Blend = CanvasSharedFinalBlend();
    ASSERT_NE(Blend, nullptr);
    EXPECT_NE(Cast<UFinalBlend>(Blend), nullptr);
    const DWORD Index = Blend->GetIndex();
    UObject::CollectGarbage(ObjectFlags_Native);
    ASSERT_TRUE(UObject::GObjObjects.IsValidIndex(Index));
    EXPECT_EQ(UObject::GObjObjects(Index), Blend);
    EXPECT_FALSE(Blend->GetFlags() & (ObjectFlags_Destroyed | ObjectFlags_Unreachable));
    EXPECT_EQ(CanvasSharedFinalBlend(), Blend);
}

