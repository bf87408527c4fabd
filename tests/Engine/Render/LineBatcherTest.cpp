// The line batcher: the shapes' line counts and ends, one draw per flush
// with the batcher's own depth flags, and the render state left alone.
#include "CanvasTestSupport.h"

namespace
{

using FLines = std::vector<std::string>;
using LineBatcher = CanvasWorld;

// Measures the length of the difference, so points that carry rounding error still pass when they
// are within 1e-4 units.
void ExpectNear(const FVector& A, const FVector& B, const char* What)
{
    EXPECT_LT((A - B).Size(), 1e-4f) << What;
}

} // namespace

TEST_F(LineBatcher, ShapesAddTheirLines)
{
    const FColor C(1, 2, 3, 4);
    struct FCase { const char* Name; std::function<void(FLineBatcher&)> Draw; INT Lines; };
    // Lines counts segments, not vertices: a box has 12 edges, the circle one line per side, and
    // the 8-sided cylinder three per side, 8 x 3 = 24.
    const FCase Cases[] = {
        { "box", [&](FLineBatcher& B) { B.DrawBox(FBox(FVector(0, 0, 0), FVector(1, 2, 3)), C); }, 12 },
        { "sphere 4", [&](FLineBatcher& B) { B.DrawSphere(FVector(0, 0, 0), C, 10, 4); }, 32 },
        { "sphere 3", [&](FLineBatcher& B) { B.DrawSphere(FVector(0, 0, 0), C, 10, 3); }, 15 },
        { "cylinder 8", [&](FLineBatcher& B) { B.DrawCylinder(nullptr, FVector(0, 0, 0), FVector(1, 0, 0),
                                                              FVector(0, 1, 0), FVector(0, 0, 1), C, 5, 2, 8); }, 24 },
        { "circle 6", [&](FLineBatcher& B) { B.DrawCircle(FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), C, 1, 6); }, 6 },
        { "arrow", [&](FLineBatcher& B) { B.DrawDirectionalArrow(FVector(0, 0, 0), FRotator(0, 0, 0), C, 1, 0); }, 5 },
    };
    for (const FCase& Case : Cases)
    {
        FLineBatcher Batcher(&RI);
        Case.Draw(Batcher);
        // Each line is stored as two vertices, so the box's 12 lines must leave 24.
        EXPECT_EQ(Batcher.Vertices.Num(), Case.Lines * 2) << Case.Name;
        // Emptied by hand so that no lines are pending when the batcher is destroyed at the end of
        // the pass.
        Batcher.Vertices.Empty();
    }

    FLineBatcher Batcher(&RI);
    Batcher.DrawBox(FBox(FVector(0, 0, 0), FVector(1, 2, 3)), C);
    // The first line pins order and direction as well: it starts at the minimum corner and runs up
    // Z.
    EXPECT_EQ(Batcher.Vertices(0).Position, FVector(0, 0, 0));
    EXPECT_EQ(Batcher.Vertices(1).Position, FVector(0, 0, 3));
    for (const FLineVertex& V : Batcher.Vertices)
    {
        EXPECT_TRUE((V.Position.X == 0 || V.Position.X == 1) && (V.Position.Y == 0 || V.Position.Y == 2)
                    && (V.Position.Z == 0 || V.Position.Z == 3));
        EXPECT_EQ(V.Color, C);
    }
    Batcher.Vertices.Empty();

    // A square circle visits the four axis points and closes.
    Batcher.DrawCircle(FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), C, 1, 4);
    // The first point is repeated at the end so that Ring[i + 1] also serves the closing line,
    // from (0, -1, 0) back to (1, 0, 0).
    const FVector Ring[5] = { FVector(1, 0, 0), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, -1, 0), FVector(1, 0, 0) };
    for (INT i = 0; i < 4; i++)
    {
        // Line i takes vertices 2i and 2i + 1.
        ExpectNear(Batcher.Vertices(i * 2).Position, Ring[i], "from");
        ExpectNear(Batcher.Vertices(i * 2 + 1).Position, Ring[i + 1], "to");
    }
    Batcher.Vertices.Empty();

    // The small arrow's head is 40 units back at scale 1, 4 units aside.
    Batcher.DrawDirectionalArrow(FVector(0, 0, 0), FRotator(0, 0, 0), C, 1, 1);
    // With a zero rotation the arrow points along +X. Vertex 0 starts the first line and vertex 3
    // ends the second, so these checks depend on the order in which the arrow adds its lines.
    ExpectNear(Batcher.Vertices(0).Position, FVector(48, 0, 0), "tip");
    ExpectNear(Batcher.Vertices(3).Position, FVector(40, 4, 0), "head");
    Batcher.Vertices.Empty();
}

TEST_F(LineBatcher, FlushDrawsOnceWithItsDepthFlagsAndLeavesStateAlone)
{
    {
        // The batchers share one render interface and differ in the second argument, which the
        // ZTest value must follow.
        FLineBatcher Tested(&RI, 1);
        FLineBatcher Untested(&RI, 0);
        Tested.DrawLine(FVector(0, 0, 0), FVector(1, 1, 1), FColor(0, 0, 0, 0));
        Tested.DrawLine(FVector(0, 0, 0), FVector(2, 2, 2), FColor(0, 0, 0, 0));
        Untested.DrawLine(FVector(0, 0, 0), FVector(1, 1, 1), FColor(0, 0, 0, 0));
        Tested.Flush();
        ASSERT_EQ(RI.Materials.size(), 1u);
        // The pointer is kept because both batchers draw with this material. Its flags have to be
        // read straight after each flush, as the next one rewrites them.
        UFinalBlend* const Line = Cast<UFinalBlend>(RI.Materials[0]);
        ASSERT_TRUE(IsLineMaterial(Line));
        EXPECT_EQ(std::make_pair((INT)Line->ZTest, (INT)Line->ZWrite), std::make_pair(1, 0)) << "depth-tested";
        // Flushing again with nothing added must not draw. The null data pointer shows that the
        // vertex storage is released, not merely counted as zero.
        Tested.Flush();
        EXPECT_EQ(Tested.Vertices.GetData(), nullptr);
        Untested.Flush();
        EXPECT_EQ(std::make_pair((INT)Line->ZTest, (INT)Line->ZWrite), std::make_pair(0, 0));
        EXPECT_EQ(RI.Materials, (std::vector<UMaterial*>{ Line, Line })) << "one shared line material";
    }   // empty batchers' destructors draw nothing
    // Checked after the scope closes, so draws made by the destructors would show up here.
    // Tested's two lines end at vertex 3 and Untested's single line at vertex 1.
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive"), (FLines{ "DrawPrimitive 4 0 2 0 3", "DrawPrimitive 4 4 1 0 1" }));
    EXPECT_TRUE(RI.CallsStartingWith("PushState").empty());
    EXPECT_TRUE(RI.CallsStartingWith("SetTransform").empty());
    // Index 3 is the far end of Tested's second line, which ends at (2, 2, 2) so that it can be
    // told from the first.
    EXPECT_EQ(Pulled<FLineVertex>(0)[3].Position, FVector(2, 2, 2));
}
