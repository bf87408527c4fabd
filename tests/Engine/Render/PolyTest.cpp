// Editing polygons: repair, area, plane splits and straight runs.
#include <gtest/gtest.h>
#include <cmath>
#include "Engine.h"
#include "ErrorTrap.h"

namespace
{

// Checks polygon editing on small hand-made shapes whose results can be worked out on paper. The
// builders fill a polygon's vertex array directly and set its base to the first vertex, and the
// tests then repair, reverse, split or simplify the result. The const squares are shared between
// tests, so a test that edits one copies it first. Splits are checked both as plain
// classification, with no output polygons, and as real cuts.
FPoly MakePoly(std::initializer_list<FVector> Points, FVector Normal = FVector(0, 0, 1))
{
    FPoly Poly;
    Poly.Init();
    Poly.Normal = Normal;
    for (const FVector& P : Points)
        Poly.Vertex[Poly.NumVertices++] = P;
    Poly.Base = Poly.Vertex[0];
    return Poly;
}

// A regular polygon of N vertices on the XY plane, radius 100.
FPoly RegularPoly(INT N)
{
    // N is not checked against the room in the vertex array; the tests here go no higher than 16.
    FPoly Poly = MakePoly({});
    for (INT i = 0; i < N; i++)
    {
        const DOUBLE Angle = 2.0 * PI * i / N;
        Poly.Vertex[i] = FVector((FLOAT)(100.0 * std::cos(Angle)), (FLOAT)(100.0 * std::sin(Angle)), 0);
    }
    Poly.NumVertices = N;
    // MakePoly took its base from an array with no points in it, so the base is set again now that
    // vertex 0 exists.
    Poly.Base = Poly.Vertex[0];
    return Poly;
}

const FPoly UnitSquare = MakePoly({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } });
// Straddles x = 0.
const FPoly Straddling = MakePoly({ { -1, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { -1, 1, 0 } });

} // namespace

TEST(Poly, InitFixAreaAndReverse)
{
    FPoly Poly = UnitSquare;
    // The unit square gives 2, twice its geometric area, so compare Area results with each other
    // and not with square units.
    EXPECT_EQ(Poly.Area(), 2.0f);
    EXPECT_EQ(Poly.LightMapScale, 32.0f);
    EXPECT_EQ(Poly.iLink, INDEX_NONE);

    // A repeat within 0.002 on every axis goes; the last vertex counts as the first's neighbour.
    FPoly Repeats = MakePoly({ { 0, 0, 0 }, { 1, 0, 0 }, { 1.001f, 0, 0 }, { 1, 1, 0 }, { 0.0f, 0.0f, 0.0015f } });
    // 1.001 goes as a repeat of 1, and the last point goes against the first, so five vertices
    // become three.
    EXPECT_EQ(Repeats.Fix(), 3);
    FPoly Line = MakePoly({ { 0, 0, 0 }, { 1, 0, 0 }, { 1.0f, 0.001f, 0 } });
    // Merging the last two points leaves two vertices, too few for a polygon, and the result is 0
    // instead of 2.
    EXPECT_EQ(Line.Fix(), 0);

    Poly.Reverse();
    EXPECT_EQ(Poly.Normal, FVector(0, 0, -1));
    EXPECT_EQ(Poly.Vertex[0], FVector(0, 1, 0));
    EXPECT_EQ(Poly.Vertex[3], FVector(0, 0, 0));
}

TEST(Poly, SplitsClassifyWithTheirThresholds)
{
    struct FCase { const char* Name; FVector Base; INT Precise; INT Expected; };
    // The square lies on z = 0; the plane's normal is +z.
    const FCase Cases[] = {
        { "0.2 below: coplanar at 0.25", FVector(0, 0, 0.2f), 0, SP_Coplanar },
        { "0.2 below: behind at 0.01",  FVector(0, 0, 0.2f), 1, SP_Back },
        { "0.3 below: behind",           FVector(0, 0, 0.3f), 0, SP_Back },
        { "0.3 above: in front",         FVector(0, 0, -0.3f), 0, SP_Front },
    };
    for (const FCase& C : Cases)
    {
        // Null outputs ask for the classification alone. At a distance of -0.2 the square is
        // within 0.25 of the plane but not within 0.01, so Precise changes the answer.
        EXPECT_EQ(UnitSquare.SplitWithPlane(C.Base, FVector(0, 0, 1), nullptr, nullptr, C.Precise), C.Expected)
            << C.Name;
        const FPlane Plane(FVector(0, 0, 1), C.Base.Z);
        const INT Fast = UnitSquare.SplitWithPlaneFast(Plane, nullptr, nullptr);
        // The fast split is given no precision, so the 0.01 case has no counterpart to compare.
        if (!C.Precise)
        {
            EXPECT_EQ(Fast, C.Expected) << C.Name;
        }
    }

    FPoly Front, Back;
    Front.Init();
    Back.Init();
    ASSERT_EQ(Straddling.SplitWithPlane(FVector(0, 0, 0), FVector(1, 0, 0), &Front, &Back, 0), SP_Split);
    EXPECT_EQ(Front.NumVertices, 4);
    EXPECT_EQ(Back.NumVertices, 4);
    EXPECT_NE(Front.PolyFlags & PF_SplitHalf, 0u);
    EXPECT_NE(Back.PolyFlags & PF_SplitHalf, 0u);
    EXPECT_FLOAT_EQ(Front.Area() + Back.Area(), Straddling.Area());
    for (INT i = 0; i < Front.NumVertices; i++)
        EXPECT_GE(Front.Vertex[i].X, 0.0f);

    FPoly Fast0, Fast1;
    Fast0.Init();
    Fast1.Init();
    EXPECT_EQ(Straddling.SplitWithPlaneFast(FPlane(FVector(1, 0, 0), 0.0f), &Fast0, &Fast1), SP_Split);
    EXPECT_EQ(Fast0.NumVertices, 4);
    EXPECT_EQ(Fast1.NumVertices, 4);
    EXPECT_EQ(Fast0.Normal, Straddling.Normal);
}

TEST(Poly, SplitKeepsTheFrontAndNeverOverflowsAHalf)
{
    FPoly Poly = Straddling;
    Poly.iLink = 5;
    // Split takes the normal first and the base second, the reverse of SplitWithPlane.
    EXPECT_EQ(Poly.Split(FVector(1, 0, 0), FVector(0, 0, 0), 0), 4);
    EXPECT_NEAR(Poly.Area(), 2.0f, 1e-5f);
    EXPECT_EQ(Poly.iLink, INDEX_NONE) << "the front half is a fresh polygon";
    FPoly Behind = Straddling;
    EXPECT_EQ(Behind.Split(FVector(1, 0, 0), FVector(5, 0, 0), 0), 0);

    // 14 vertices with NoOverflow are only classified, however the plane cuts them.
    FPoly Many = RegularPoly(14);
    EXPECT_EQ(Many.Split(FVector(1, 0, 0), FVector(0, 0, 0), 1), 14);
    // Vertex 7 sits at x = -100, behind the plane, so a real cut would have removed it.
    EXPECT_EQ(Many.Vertex[7].X, RegularPoly(14).Vertex[7].X);
    // 13 are split: 7 or so in front plus two new ones.
    FPoly Fewer = RegularPoly(13);
    const INT Kept = Fewer.Split(FVector(1, 0, 0), FVector(0, 0, 0), 1);
    EXPECT_GT(Kept, 0);
    EXPECT_LT(Kept, 13);
    for (INT i = 0; i < Kept; i++)
        EXPECT_GE(Fewer.Vertex[i].X, -1e-3f);

    // 16 vertices cut near one end: a half would need 17; it is classified, not written past its end.
    FPoly Full = RegularPoly(16);
    // Only vertex 8, at x = -100, is behind -99. The other 15 plus two cut points make 17.
    EXPECT_EQ(Full.Split(FVector(1, 0, 0), FVector(-99, 0, 0), 0), 16);
}

TEST(Poly, SplittingMoreThanSixteenVerticesIsFatal)
{
    FPoly Poly = RegularPoly(16);
    // Only the count is raised; no seventeenth vertex is stored.
    Poly.NumVertices = 17;
    FPoly Front, Back;
    EXPECT_FATAL("Vertex overflow", Poly.SplitWithPlane(FVector(0, 0, 0), FVector(1, 0, 0), &Front, &Back, 0));
}

TEST(Poly, RemoveColinearsDropsStraightRunsAndRejectsConcave)
{
    FPoly Run = MakePoly({ { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 2, 2, 0 }, { 0, 2, 0 } });
    EXPECT_EQ(Run.RemoveColinears(), 1);
    EXPECT_EQ(Run.NumVertices, 4);

    FPoly Concave = MakePoly({ { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 2, 1, 0 }, { 0, 4, 0 } });
    // The corner at (2, 1) turns the opposite way from the others, which makes the shape concave.
    EXPECT_EQ(Concave.RemoveColinears(), 0);

    FPoly Degenerate = MakePoly({ { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } });
    // Dropping the middle point leaves no polygon, so the count is cleared as well.
    EXPECT_EQ(Degenerate.RemoveColinears(), 0);
    EXPECT_EQ(Degenerate.NumVertices, 0);
}
