// A convex volume's line check: the pull-back table, lines that start
// inside, parallel faces, extent traces answered as lines, a moved volume,
// and a volume saved and loaded again.
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"

namespace
{

// Builds a fresh six-faced cube for each test, so a test may empty or extend its faces without
// touching another. The tests then drive that cube through LineCheck, through the two bounding-box
// queries, or through Serialize into a second volume. LineCheck answers 0 for a hit and 1 for a
// miss, and the hit record is read only after a hit.
class ConvexVolumeShape : public LevelWorld
{
protected:
    // The cube [-10, 10]^3, its box drawn wider so the faces decide.
    static UConvexVolume* NewCube()
    {
        UConvexVolume* const Cube = ConstructObject<UConvexVolume>(UConvexVolume::StaticClass(),
                                                                   UObject::GetTransientPackage());
        // The order matters: the +X face becomes Faces(0), the one the save and load test gives
        // vertices that lie on X = 10.
        for (const FVector& N : { FVector(1.f, 0.f, 0.f), FVector(-1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f),
                                  FVector(0.f, -1.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, -1.f) })
        {
            FConvexVolumeFace Face;
            // Normals point outward, so a point is inside when N dot P is at most 10 for all six
            // faces.
            Face.Plane = FPlane(N, 10.f);
            Cube->Faces.AddItem(Face);
        }
        Cube->BoundingBox = FBox(FVector(-20.f, -20.f, -20.f), FVector(20.f, 20.f, 20.f));
        return Cube;
    }
};

} // namespace

TEST_F(ConvexVolumeShape, LinesEnterThroughAFaceAndArePulledBack)
{
    UConvexVolume* const Cube = NewCube();
    const FVector NoExtent(0.f, 0.f, 0.f);
    struct FCase
    {
        const char* What;
        FVector Start, End, Extent;
        UBOOL bHit;
        FLOAT Time;
        FVector Normal;
    };
    // The entry time is the distance to the face over the segment's length, less the pull-back.
    // For "5 units" that is 4 / 5 - 0.1 = 0.7; for "half a unit", 0.2 / 0.5 - 0.1 / 0.5 = 0.2.
    // From X 5 the face behind lies 15 units back: over 20 units that is time -0.75, reported as a
    // hit at 0, while over 3 units it is -5, a miss. The segments from X -19 start within the
    // wider box, so only the faces can turn them away.
    const FCase Cases[] = {
        // Entry at 20 of 60 units, pulled back 1 unit.
        { "long segment", FVector(-30.f, 0.f, 0.f), FVector(30.f, 0.f, 0.f), NoExtent, 1, 20.f / 60.f - 1.f / 60.f,
          FVector(-1.f, 0.f, 0.f) },
        { "extent trace as a line", FVector(-30.f, 0.f, 0.f), FVector(30.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 1,
          20.f / 60.f - 1.f / 60.f, FVector(-1.f, 0.f, 0.f) },
        // Of 5 units, a tenth of the segment; of half a unit, 0.1 units.
        { "5 units", FVector(0.f, 0.f, 14.f), FVector(0.f, 0.f, 9.f), NoExtent, 1, 0.7f, FVector(0.f, 0.f, 1.f) },
        { "half a unit", FVector(0.f, -10.2f, 0.f), FVector(0.f, -9.7f, 0.f), NoExtent, 1, 0.2f,
          FVector(0.f, -1.f, 0.f) },
        { "starting inside near the face behind", FVector(5.f, 0.f, 0.f), FVector(25.f, 0.f, 0.f), NoExtent, 1, 0.f,
          FVector(-1.f, 0.f, 0.f) },
        { "starting deeper inside", FVector(5.f, 0.f, 0.f), FVector(8.f, 0.f, 0.f), NoExtent, 0, 0.f, FVector() },
        { "ending before the volume", FVector(-19.f, 0.f, 0.f), FVector(-15.f, 0.f, 0.f), NoExtent, 0, 0.f, FVector() },
        { "parallel outside a face", FVector(-19.f, 15.f, 0.f), FVector(19.f, 15.f, 0.f), NoExtent, 0, 0.f, FVector() },
        { "parallel in a face's plane", FVector(-19.f, 10.f, 0.f), FVector(19.f, 10.f, 0.f), NoExtent, 1,
          9.f / 38.f - 1.f / 38.f, FVector(-1.f, 0.f, 0.f) },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        // LineCheck takes the end before the start; swapped, the line would enter by the opposite
        // face.
        EXPECT_EQ(Cube->LineCheck(Hit, nullptr, C.End, C.Start, C.Extent, 0, 0), C.bHit ? 0 : 1) << C.What;
        if (!C.bHit)
            continue;
        EXPECT_NEAR(Hit.Time, C.Time, 1e-5f) << C.What;
        EXPECT_EQ(Hit.Normal, C.Normal) << C.What;
        EXPECT_EQ(Hit.Primitive, Cube) << C.What;
    }
    // With no faces left the line still crosses the bounding box, yet it must miss: the box alone
    // never makes a hit.
    Cube->Faces.Empty();
    FCheckResult Hit;
    EXPECT_EQ(Cube->LineCheck(Hit, nullptr, FVector(30.f, 0.f, 0.f), FVector(-30.f, 0.f, 0.f), NoExtent, 0, 0), 1);
}

TEST_F(ConvexVolumeShape, AMovedVolumeIsHitInWorldSpace)
{
    UConvexVolume* const Cube = NewCube();
    ALevelTestActor* const Owner = Spawn(FVector(100.f, 0.f, 0.f));
    FCheckResult Hit;
    ASSERT_EQ(Cube->LineCheck(Hit, Owner, FVector(200.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 0,
                              0), 0);
    // The near face stands at 100 - 10 = 90, and the 200-unit line is pulled back 1 unit from it.
    EXPECT_NEAR(Hit.Location.X, 89.f, 1e-3f);
    EXPECT_EQ(Hit.Actor, Owner);
    const FBox Box = Cube->GetCollisionBoundingBox(Owner);
    EXPECT_NEAR(Box.Min.X, 80.f, 1e-3f);
    // Unlike the collision box, the render box stays in the volume's own space, so the owner's
    // offset of 100 is absent.
    EXPECT_EQ(Cube->GetRenderBoundingBox(Owner).Min.X, -20.f);
}

// Saved and loaded again, a volume keeps its faces with their polygons, its
// edges and its box, and answers the same trace the same way.
TEST_F(ConvexVolumeShape, AVolumeLoadsAsItWasSaved)
{
    UConvexVolume* const Cube = NewCube();
    // Only this face gets vertices, so the load has to restore both filled and empty lists.
    Cube->Faces(0).Vertices.AddItem(FVector(10.f, -10.f, -10.f));
    Cube->Faces(0).Vertices.AddItem(FVector(10.f, 10.f, 10.f));
    Cube->Edges.AddItem(FConvexVolumeEdge{ { 0, 1, -2, 3 } });
    FLayoutArchive Save(0, 1);
    Cube->Serialize(Save);

    UConvexVolume* const Loaded = ConstructObject<UConvexVolume>(UConvexVolume::StaticClass(),
                                                                 UObject::GetTransientPackage());
    FLayoutArchive Load(1, 1, Save.Bytes);
    Loaded->Serialize(Load);
    EXPECT_FALSE(Load.IsError());
    // Loading must use up exactly the bytes that saving wrote; a field read on one side only would
    // shift this position.
    EXPECT_EQ(Load.Tell(), Load.TotalSize());
    // Stops here on a wrong count, since the loop below indexes six faces.
    ASSERT_EQ(Loaded->Faces.Num(), 6);
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(Loaded->Faces(i).Plane, Cube->Faces(i).Plane) << i;
        EXPECT_EQ(Loaded->Faces(i).Vertices.Num(), Cube->Faces(i).Vertices.Num()) << i;
    }
    EXPECT_EQ(Loaded->Faces(0).Vertices(1), FVector(10.f, 10.f, 10.f));
    ASSERT_EQ(Loaded->Edges.Num(), 1);
    EXPECT_EQ(Loaded->Edges(0).Ints[2], -2);
    EXPECT_EQ(Loaded->BoundingBox.Min, Cube->BoundingBox.Min);
    EXPECT_EQ(Loaded->BoundingBox.Max, Cube->BoundingBox.Max);
    EXPECT_EQ(Loaded->BoundingBox.IsValid, Cube->BoundingBox.IsValid);
    FCheckResult Before, After;
    const FVector Start(-30.f, 1.f, 2.f), End(30.f, 1.f, 2.f);
    ASSERT_EQ(Cube->LineCheck(Before, nullptr, End, Start, FVector(0.f, 0.f, 0.f), 0, 0), 0);
    ASSERT_EQ(Loaded->LineCheck(After, nullptr, End, Start, FVector(0.f, 0.f, 0.f), 0, 0), 0);
    // Exact equality is fair here: equal planes and equal inputs go through the same arithmetic.
    EXPECT_EQ(After.Time, Before.Time);
    EXPECT_EQ(After.Normal, Before.Normal);
}
