// The static mesh's collision tree: a two-triangle tree answering lines,
// swept boxes and boxes at a point with the triangle's material; the
// static mesh's choice of source and its pull-back; trees refused at load.
#include "Level/LevelTestSupport.h"
#include "kDOPCollision.h"

namespace
{

const FVector NoExtent(0.f, 0.f, 0.f);
// Extents are half sizes, so this box is 2 units on a side and touches the plane Z 0 while its
// centre is within 1 unit of it.
const FVector Box1(1.f, 1.f, 1.f);

FkDOP Volume(const FVector& Min, const FVector& Max)
{
    FkDOP V;
    for (INT a = 0; a < 3; a++)
    {
        V.Min[a] = Min[a];
        V.Max[a] = Max[a];
    }
    return V;
}

// The square [-10, 10]^2 at Z 0 as two triangles split along X = Y:
// triangle 0 (slot 0) below the diagonal, triangle 1 (slot 1) above it,
// each in a leaf under one root.
class kDOPTwoTriangles : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        for (const FVector& P : { FVector(-10.f, -10.f, 0.f), FVector(10.f, -10.f, 0.f), FVector(10.f, 10.f, 0.f),
                                  FVector(-10.f, 10.f, 0.f) })
            Vertices.AddItem(FStaticMeshVertex{ P, FVector(0.f, 0.f, 1.f) });
        // Three indices into Vertices, then the material slot. The slot equals the triangle's own
        // index here, so a reported material also tells which triangle was hit.
        Tree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 1, 2, 0 });
        Tree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 2, 3, 1 });
        FkDOPNode Root, Below, Above;
        Root.BoundingVolume = Volume(FVector(-10.f, -10.f, 0.f), FVector(10.f, 10.f, 0.f));
        // Children are indices into Tree.Nodes, so the nodes must be added in the order root,
        // Below, Above.
        Root.n.LeftNode = 1;
        Root.n.RightNode = 2;
        Below.bIsLeaf = Above.bIsLeaf = 1;
        // Both leaves get the volume of the whole square. The volumes therefore cannot tell the
        // leaves apart, and only the triangle tests decide which one is hit.
        Below.BoundingVolume = Root.BoundingVolume;
        Above.BoundingVolume = Root.BoundingVolume;
        Below.t.NumTriangles = Above.t.NumTriangles = 1;
        Below.t.StartIndex = 0;
        Above.t.StartIndex = 1;
        Tree.Nodes.AddItem(Root);
        Tree.Nodes.AddItem(Below);
        Tree.Nodes.AddItem(Above);
        // Addresses of two members serve as distinct, non-null pointers. No UMaterial lives there,
        // so tests may compare them but must not read through them.
        Slots.AddItem(reinterpret_cast<UMaterial*>(&Slots));
        Slots.AddItem(reinterpret_cast<UMaterial*>(&Tree));
        // Materials keeps a pointer to Slots, so a test that edits Slots afterwards changes what
        // the next check reports.
        Materials.Slots = &Slots;
    }

    FkDOPTree Tree;
    TArray<FStaticMeshVertex> Vertices;
    TArray<UMaterial*> Slots;
    FkDOPMaterials Materials;
};

} // namespace

TEST_F(kDOPTwoTriangles, LinesHitTheTriangleTheyCross)
{
    struct FCase
    {
        const char* What;
        FVector Start, End;
        UBOOL bHit;
        INT Slot;
    };
    // Slot matters only for hits. The point (0, 0) lies on the diagonal both triangles share, and
    // the expected answer there is that neither reports a hit.
    const FCase Cases[] = {
        { "down through the upper triangle", FVector(-5.f, 5.f, 10.f), FVector(-5.f, 5.f, -10.f), 1, 1 },
        { "up through the lower triangle", FVector(5.f, -5.f, -10.f), FVector(5.f, -5.f, 10.f), 1, 0 },
        { "through the shared edge", FVector(0.f, 0.f, 10.f), FVector(0.f, 0.f, -10.f), 0, 0 },
        { "in the triangles' plane", FVector(-5.f, 5.f, 0.f), FVector(5.f, -5.f, 0.f), 0, 0 },
        { "ending before the mesh", FVector(-5.f, 5.f, 10.f), FVector(-5.f, 5.f, 1.f), 0, 0 },
        { "beside the mesh", FVector(-15.f, 5.f, 10.f), FVector(-15.f, 5.f, -10.f), 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        FkDOPLineCollisionCheck Check(Hit, nullptr, Tree, Vertices, Materials, C.Start, C.End);
        EXPECT_EQ(Tree.LineCheck(Check), C.bHit) << C.What;
        if (!C.bHit)
            continue;
        // From Z 10 to Z -10 the plane is crossed after 10 of 20 units. The tree itself reports
        // this raw time, with no pull-back.
        EXPECT_FLOAT_EQ(Hit.Time, 0.5f) << C.What;
        EXPECT_EQ(Hit.Material, Slots(C.Slot)) << C.What;
        // The cases cross from both sides, so only the normal's axis is checked, not its sign.
        EXPECT_FLOAT_EQ(Abs(Check.LocalHitNormal.Z), 1.f) << C.What;
    }
}

TEST_F(kDOPTwoTriangles, BoxesSweepAndRestAgainstTheTriangles)
{
    FCheckResult Hit;
    FkDOPBoxCollisionCheck Check(Hit, nullptr, Tree, Vertices, Materials, FVector(-5.f, 5.f, 50.f),
                                 FVector(-5.f, 5.f, -50.f), Box1);
    ASSERT_TRUE(Tree.BoxCheck(Check));
    // The box meets the plane when its centre is at Z 1, after 49 of 100 units.
    EXPECT_NEAR(Hit.Time, 0.49f, 1e-5f);
    EXPECT_EQ(Hit.Material, Slots(1));
    EXPECT_GT(Check.LocalHitNormal.Z, 0.f);

    // A box touching the triangles at its start reports nothing itself.
    FCheckResult Touching;
    FkDOPBoxCollisionCheck Hack(Touching, nullptr, Tree, Vertices, Materials, FVector(-5.f, 5.f, 0.5f),
                                FVector(-5.f, 5.f, -50.f), Box1);
    EXPECT_FALSE(Tree.BoxCheck(Hack));
    // This flag separates a box that starts in contact from a real miss, since BoxCheck returns
    // false for both.
    EXPECT_TRUE(Hack.bUseHack);

    FCheckResult Point;
    FkDOPPointCollisionCheck Rest(Point, nullptr, Tree, Vertices, Materials, FVector(-5.f, 5.f, 0.5f), Box1);
    ASSERT_TRUE(Tree.PointCheck(Rest));
    // With its centre at Z 0.5 the box reaches down to Z -0.5, so 0.5 is how far it must move
    // along the normal to come free.
    EXPECT_FLOAT_EQ(Rest.BestDistance, 0.5f);
    EXPECT_EQ(Rest.LocalHitNormal, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(Point.Material, Slots(1));
    FCheckResult Clear;
    FkDOPPointCollisionCheck Above(Clear, nullptr, Tree, Vertices, Materials, FVector(-5.f, 5.f, 1.5f), Box1);
    EXPECT_FALSE(Tree.PointCheck(Above));
}

TEST_F(kDOPTwoTriangles, TheMeshPullsHitsBackAndRetriesBoxesThatStartTouching)
{
    struct FCase
    {
        const char* What;
        FVector Start, End, Extent;
        FLOAT Time, LocationZ;
        FLOAT NormalZ;      // a line reports the triangle's own normal, a box the side it meets
    };
    // The pull-back is a tenth of the length, kept between 0.1 and 4 units. The 100 unit box
    // touches at 0.49 and goes back 0.04 to 0.45, which is Z 5. The touching box restarts at Z
    // 5.5, meets the plane 4.5 units later and goes back 4, leaving 0.5 of 55.5 units.
    const FCase Cases[] = {
        // A hit at 0.5 of 100 units goes back 4 units.
        { "line of 100 units", FVector(-5.f, 5.f, 50.f), FVector(-5.f, 5.f, -50.f), NoExtent, 0.46f, 4.f, -1.f },
        // Of 20 units, a tenth of the segment.
        { "line of 20 units", FVector(-5.f, 5.f, 10.f), FVector(-5.f, 5.f, -10.f), NoExtent, 0.4f, 2.f, -1.f },
        // Below 1 unit, 0.1 units: a hit within them reports time 0.
        { "line of half a unit", FVector(-5.f, 5.f, 0.05f), FVector(-5.f, 5.f, -0.45f), NoExtent, 0.f, 0.05f, -1.f },
        { "box of 100 units", FVector(-5.f, 5.f, 50.f), FVector(-5.f, 5.f, -50.f), Box1, 0.45f, 5.f, 1.f },
        // Retried from 5 units back: the times are the retried segment's.
        { "box starting touching", FVector(-5.f, 5.f, 0.5f), FVector(-5.f, 5.f, -50.f), Box1, 0.5f / 55.5f, 5.f, 1.f },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        // The mesh functions take the end before the start, unlike the check objects, and return 0
        // for a hit and 1 for none, the reverse of the tree's own checks.
        ASSERT_EQ(kDOPMeshLineCheck(Hit, nullptr, Tree, Vertices, Materials, C.End, C.Start, C.Extent), 0) << C.What;
        EXPECT_NEAR(Hit.Time, C.Time, 1e-5f) << C.What;
        EXPECT_NEAR(Hit.Location.Z, C.LocationZ, 1e-3f) << C.What;
        EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, C.NormalZ)) << C.What;
        EXPECT_EQ(Hit.Material, Slots(1)) << C.What;
    }
    FCheckResult Miss;
    // A tree without nodes or triangles must answer as a miss, although this line would cross the
    // square.
    EXPECT_EQ(kDOPMeshLineCheck(Miss, nullptr, FkDOPTree(), Vertices, Materials, FVector(0.f, 0.f, -9.f),
                                FVector(0.f, 0.f, 9.f), NoExtent), 1);

    FCheckResult Pushed;
    // A value set beforehand shows that the point check moves the location but leaves Time alone.
    Pushed.Time = 0.25f;
    ASSERT_EQ(kDOPMeshPointCheck(Pushed, nullptr, Tree, Vertices, Materials, FVector(-5.f, 5.f, 0.5f), Box1), 0);
    EXPECT_EQ(Pushed.Location, FVector(-5.f, 5.f, 1.f));
    EXPECT_EQ(Pushed.Normal, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(Pushed.Time, 0.25f);
}

TEST_F(kDOPTwoTriangles, AMovedMeshAnswersInWorldSpace)
{
    // The square now lies at world Z 200, and world X 95 is local X -5, over triangle 1.
    ALevelTestActor* const Owner = Spawn(FVector(100.f, 0.f, 200.f));
    FCheckResult Hit;
    ASSERT_EQ(kDOPMeshLineCheck(Hit, Owner, Tree, Vertices, Materials, FVector(95.f, 5.f, 150.f),
                                FVector(95.f, 5.f, 250.f), NoExtent), 0);
    // The end comes first in the call, so the line runs down from Z 250 to Z 150. It meets the
    // mesh at Z 200 and is pulled back 4 units, up to 204.
    EXPECT_NEAR(Hit.Location.Z, 204.f, 1e-3f);
    EXPECT_EQ(Hit.Actor, Owner);
    // The owner's skin of a slot comes before the mesh's material.
    UMaterial* const Skin = reinterpret_cast<UMaterial*>(&Hit);
    // The empty first entry puts Skin at index 1, the slot of the triangle being hit.
    Owner->Skins.AddItem(nullptr);
    Owner->Skins.AddItem(Skin);
    FCheckResult Skinned;
    kDOPMeshLineCheck(Skinned, Owner, Tree, Vertices, Materials, FVector(95.f, 5.f, 150.f), FVector(95.f, 5.f, 250.f),
                      NoExtent);
    EXPECT_EQ(Skinned.Material, Skin);
}

TEST(StaticMeshCollision, BlockFieldsAndTraceFlagsChooseTheSource)
{
    const auto Params = [](INT Char, INT Detect, INT Weapon2D, INT Weapon3D) {
        CollFlagBitField Rules;
        // Each field is two bits wide: Params(2, 0, 0, 1) gives 0x102 below the pierce flags.
        // Those fill bits 10 to 21, so a field read too wide would return a wrong source.
        Rules.l_number = (DWORD)(Char | Detect << 2 | Weapon2D << 6 | Weapon3D << 8 | 0x3FFC00);  // pierce flags set too
        return Rules;
    };
    // The square of 1e-30 underflows to zero in a FLOAT, so an extent judged by its squared size
    // would pass for a line.
    const FVector Extent(4.f, 4.f, 4.f), Tiny(0.f, 0.f, 1e-30f);
    struct FCase
    {
        const char* What;
        DWORD TraceFlags;
        FVector Extent;
        CollFlagBitField Parameters;
        UBOOL bCylinder;
        INT Source;
    };
    // Sources from 0 to 3 are the chosen field's value, and -1 is the owner's cylinder. In the
    // first case every field holds 2, so the expected 0 can come only from the trace flag.
    const FCase Cases[] = {
        { "detailed flag over the cylinder", 0x100, Extent, Params(2, 2, 2, 2), 1, 0 },
        { "owner's cylinder", 0, NoExtent, Params(0, 0, 0, 0), 1, -1 },
        { "box: char field", 0, Extent, Params(2, 0, 0, 0), 0, 2 },
        { "line: detect field", 0, NoExtent, Params(2, 0, 1, 1), 0, 0 },
        { "box with 3D weapon flag", 0x100000, Extent, Params(2, 0, 0, 1), 0, 1 },
        { "line with 2D weapon flag", 0x80000, NoExtent, Params(0, 0, 3, 0), 0, 3 },
        { "line with detect flag first", 0x90000, NoExtent, Params(0, 1, 3, 0), 0, 1 },
        { "tiny extent is a box", 0, Tiny, Params(1, 0, 0, 0), 0, 1 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(StaticMeshLineSource(C.Parameters, C.bCylinder, C.TraceFlags, C.Extent), C.Source) << C.What;
}

TEST_F(kDOPTwoTriangles, TreesThatCannotBeWalkedAreRefused)
{
    // The undamaged tree must pass first, or the refusals below would prove nothing about the
    // single change each case makes.
    EXPECT_TRUE(Tree.Fits(Vertices.Num()));
    struct FCase { const char* What; void (*Break)(FkDOPTree&); };
    // Each index is the first one out of range: 3 for three nodes, 4 for four vertices. Node 2
    // starts at triangle 1, so a run of two would end past the two triangles.
    const FCase Cases[] = {
        { "child past the nodes", [](FkDOPTree& T) { T.Nodes(0).n.RightNode = 3; } },
        { "child back to the root", [](FkDOPTree& T) { T.Nodes(0).n.LeftNode = 0; } },
        { "node reached twice", [](FkDOPTree& T) { T.Nodes(0).n.RightNode = 1; } },
        { "run past the triangles", [](FkDOPTree& T) { T.Nodes(2).t.NumTriangles = 2; } },
        { "corner past the vertices", [](FkDOPTree& T) { T.Triangles(1).VertexIndex3 = 4; } },
    };
    for (const FCase& C : Cases)
    {
        // Each case damages its own copy, so no damage carries over to the next.
        FkDOPTree Bad = Tree;
        C.Break(Bad);
        EXPECT_FALSE(Bad.Fits(Vertices.Num())) << C.What;
    }
}

// A triangle whose slot has no material, with no slot to fall back on, reports
// the material of empty slots; so does an empty slot of the collision materials.
TEST_F(kDOPTwoTriangles, ASlotWithoutAMaterialReportsTheDefaultMaterial)
{
    UMaterial* const Defaults = (UMaterial*)UMaterial::StaticClass()->GetDefaultObject();
    ASSERT_TRUE(Defaults);
    UMaterial* const Fallback = reinterpret_cast<UMaterial*>(&Vertices);
    Defaults->DefaultMaterial = Fallback;
    const FVector Start(-5.f, 5.f, 10.f), End(-5.f, 5.f, -10.f);
    for (const UBOOL bCollision : { 0, 1 })
    {
        // In the first pass slot 0 still has a material, and the hit on slot 1 must not borrow it.
        Slots(1) = nullptr;
        Materials.bUseCollisionMaterial = bCollision;
        FCheckResult Hit;
        ASSERT_EQ(kDOPMeshLineCheck(Hit, nullptr, Tree, Vertices, Materials, End, Start, NoExtent), 0);
        EXPECT_EQ(Hit.Material, Fallback) << bCollision;
        // Now index 1 lies beyond the array, which must give the same answer as an empty entry.
        Slots.Empty();
        FCheckResult NoSlots;
        ASSERT_EQ(kDOPMeshLineCheck(NoSlots, nullptr, Tree, Vertices, Materials, End, Start, NoExtent), 0);
        EXPECT_EQ(NoSlots.Material, Fallback) << bCollision;
        // Two empty entries go back in so that Slots(1) exists again for the second pass.
        Slots.AddItem(nullptr);
        Slots.AddItem(nullptr);
    }
    // The class default object outlives this test, while Fallback points into its fixture, so the
    // pointer must not stay behind.
    Defaults->DefaultMaterial = nullptr;
}
