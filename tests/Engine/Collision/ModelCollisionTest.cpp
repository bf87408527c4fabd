// The BSP model's collision: zero-extent lines through the tree, points,
// the fast line test, boxes swept and resting against the leaf hulls, a
// moved model, the level answering through its model, the nodes found
// within a convex volume, and a model of many solids loaded from its bytes.
#include "CollisionShapes.h"
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"

namespace
{

const FVector NoExtent(0.f, 0.f, 0.f);
const FVector Box10(10.f, 10.f, 10.f);

class ModelCollision : public LevelWorld
{
protected:
    // A node on Plane whose polygon is the square [-1000, 1000]^2 at height
    // Z, naming the hull of the solid behind it: its own plane, bounded by
    // [Min, Max].
    static void AddSlabNode(UModel* M, const FPlane& Plane, FLOAT Z, const FVector& Min, const FVector& Max)
    {
        const INT iNode = AddPolygonNode(M, Plane,
                                         { FVector(-1000.f, -1000.f, Z), FVector(1000.f, -1000.f, Z),
                                           FVector(1000.f, 1000.f, Z), FVector(-1000.f, 1000.f, Z) });
        AddHull(M, iNode, { iNode }, FBox(Min, Max));
    }

    // One room: empty space between a floor at Z 0 (node 0, solid below)
    // and a ceiling at Z 100 (node 1, solid above), each slab 100 thick.
    static UModel* NewRoom()
    {
        UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        AddSlabNode(M, FPlane(0.f, 0.f, 1.f, 0.f), 0.f, FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f));
        AddSlabNode(M, FPlane(0.f, 0.f, -1.f, -100.f), 100.f, FVector(-1000.f, -1000.f, 100.f),
                    FVector(1000.f, 1000.f, 200.f));
        M->Nodes(0).iFront = 1;
        M->RootOutside = 1;
        M->BoundingBox = FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 200.f));
        return M;
    }
};

} // namespace

TEST_F(ModelCollision, ZeroExtentLinesStopWhereTheyEnterSolid)
{
    UModel* const Room = NewRoom();
    struct FCase
    {
        const char* What;
        FVector Start, End;
        DWORD ExtraNodeFlags;
        UBOOL Expected;
        FLOAT Time, NormalZ;
    };
    const FCase Cases[] = {
        { "100 units down, hit mid-way", FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, -50.f), 0, 0, 0.495f, 1.f },
        { "up into the ceiling", FVector(5.f, 5.f, 50.f), FVector(5.f, 5.f, 150.f), 0, 0, 0.495f, -1.f },
        { "starting in solid", FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 150.f), 0, 0, 0.f, -1.f },
        { "starting in solid, passing", FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 150.f), 0x10, 0, 0.7475f, -1.f },
        { "inside the room", FVector(0.f, 0.f, 10.f), FVector(100.f, 0.f, 90.f), 0, 1, 0.f, 0.f },
        { "grazing the floor", FVector(0.f, 0.f, 0.0005f), FVector(100.f, 0.f, -0.0005f), 0, 1, 0.f, 0.f },
        { "no length, in solid", FVector(0.f, 0.f, -10.f), FVector(0.f, 0.f, -10.f), 0, 0, 0.f, 1.f },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        EXPECT_EQ(Room->LineCheck(Hit, nullptr, C.End, C.Start, NoExtent, C.ExtraNodeFlags, 0), C.Expected) << C.What;
        if (C.Expected)
            continue;
        EXPECT_NEAR(Hit.Time, C.Time, 1e-5f) << C.What;
        EXPECT_NEAR(Hit.Normal.Z, C.NormalZ, 1e-6f) << C.What;
        const FVector Location = C.Start + (C.End - C.Start) * Hit.Time;
        EXPECT_NEAR((Hit.Location - Location).Size(), 0.f, 1e-3f) << C.What;
        EXPECT_EQ(Hit.Primitive, Room) << C.What;
    }
}

TEST_F(ModelCollision, PassThroughSurfacesStopNothingAndHitsReportTheirMaterial)
{
    UModel* const Room = NewRoom();
    UMaterial* const Material = reinterpret_cast<UMaterial*>(&Room->Surfs(0));
    Room->Surfs(0).Material = Material;
    FCheckResult Hit;
    ASSERT_EQ(Room->LineCheck(Hit, nullptr, FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f), NoExtent, 0, 0x1000), 0);
    EXPECT_EQ(Hit.Material, Material);
    EXPECT_EQ(Hit.Item, 0);
    FCheckResult Plain;
    Room->LineCheck(Plain, nullptr, FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f), NoExtent, 0, 0);
    EXPECT_EQ(Plain.Material, nullptr);
    for (const DWORD PolyFlags : { 0x01u, 0x80u })
    {
        Room->Surfs(0).PolyFlags = PolyFlags;
        FCheckResult Through;
        EXPECT_EQ(Room->LineCheck(Through, nullptr, FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f), NoExtent, 0, 0), 1)
            << PolyFlags;
    }
    // A hit outside every polygon of the plane names no node and no material.
    Room->Surfs(0).PolyFlags = 0x01;
    FCheckResult Outside;
    ASSERT_EQ(Room->LineCheck(Outside, nullptr, FVector(2000.f, 0.f, -50.f), FVector(2000.f, 0.f, 50.f), NoExtent, 0,
                              0x1000), 0);
    EXPECT_EQ(Outside.Item, INDEX_NONE);
    EXPECT_EQ(Outside.Material, nullptr);
}

TEST_F(ModelCollision, PointsAndTheFastLineTest)
{
    UModel* const Room = NewRoom();
    FCheckResult Hit;
    EXPECT_EQ(Room->PointCheck(Hit, nullptr, FVector(0.f, 0.f, 50.f), NoExtent, 0), 1);
    EXPECT_EQ(Hit.Item, 3);                                   // in front of node 1
    EXPECT_EQ(Room->PointCheck(Hit, nullptr, FVector(0.f, 0.f, -5.f), NoExtent, 0), 0);
    EXPECT_EQ(Hit.Item, 0);                                   // behind node 0
    // On the floor's plane a point is behind it; for the fast test, in front.
    EXPECT_EQ(Room->PointCheck(Hit, nullptr, FVector(0.f, 0.f, 0.f), NoExtent, 0), 0);
    EXPECT_EQ(Room->FastLineCheck(FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, 0.f)), 1);
    EXPECT_EQ(Room->FastLineCheck(FVector(30.f, 40.f, 90.f), FVector(0.f, 0.f, 10.f)), 1);
    EXPECT_EQ(Room->FastLineCheck(FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f)), 0);
    EXPECT_EQ(Room->FastLineCheck(FVector(0.f, 0.f, 150.f), FVector(0.f, 0.f, 50.f)), 0);

    // Without nodes every check answers the outside.
    UModel* const Empty = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    for (const INT RootOutside : { 0, 1 })
    {
        Empty->RootOutside = RootOutside;
        FCheckResult Untouched;
        EXPECT_EQ(Empty->LineCheck(Untouched, nullptr, FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 9.f), NoExtent, 0, 0),
                  RootOutside);
        EXPECT_EQ(Untouched.Time, 1.f);
        EXPECT_EQ(Empty->LineCheck(Untouched, nullptr, FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 9.f), Box10, 0, 0),
                  RootOutside);
        EXPECT_EQ(Empty->PointCheck(Untouched, nullptr, FVector(0.f, 0.f, 0.f), NoExtent, 0), RootOutside);
        EXPECT_EQ(Empty->FastLineCheck(FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 9.f)), RootOutside);
    }
}

TEST_F(ModelCollision, SweptBoxesAgainstTheLeafHulls)
{
    UModel* const Room = NewRoom();
    struct FCase
    {
        const char* What;
        FVector Start, End;
        UBOOL Expected;
        FLOAT Time;
    };
    const FCase Cases[] = {
        // The box's bottom meets the floor at 0.4, pulled back 1% of that.
        { "down onto the floor", FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, -50.f), 0, 0.396f },
        { "starting within the pushed-out floor", FVector(0.f, 0.f, 9.5f), FVector(0.f, 0.f, -50.f), 0, 0.f },
        { "parallel to the floor", FVector(0.f, 0.f, 20.f), FVector(100.f, 0.f, 20.f), 1, 0.f },
        // Entry at 40 / 39.95 of the way, back within the pull-back.
        { "entry just beyond the end", FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, 10.05f), 0, 1.00125f - 0.0100125f },
        { "entry well beyond the end", FVector(0.f, 0.f, 50.f), FVector(0.f, 0.f, 20.f), 1, 0.f },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        EXPECT_EQ(Room->LineCheck(Hit, nullptr, C.End, C.Start, Box10, 0, 0), C.Expected) << C.What;
        if (C.Expected)
            continue;
        EXPECT_NEAR(Hit.Time, C.Time, 1e-4f) << C.What;
        EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f)) << C.What;
        EXPECT_NEAR((Hit.Location - (C.Start + (C.End - C.Start) * Hit.Time)).Size(), 0.f, 1e-3f) << C.What;
        EXPECT_EQ(Hit.Primitive, Room) << C.What;
    }
}

TEST_F(ModelCollision, BoxesAtAPointArePushedOutOfTheNearestPlane)
{
    UModel* const Room = NewRoom();
    FCheckResult Clear;
    EXPECT_EQ(Room->PointCheck(Clear, nullptr, FVector(0.f, 0.f, 50.f), Box10, 0), 1);
    // Just above the floor: the hull box's top face, 0.1 above the floor,
    // is the nearest plane in front of the centre.
    FCheckResult Hit;
    ASSERT_EQ(Room->PointCheck(Hit, nullptr, FVector(0.f, 0.f, 8.f), Box10, 0), 0);
    EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));
    EXPECT_NEAR(Hit.Location.Z, 8.f + 1.02f * (10.f - 7.9f), 1e-4f);
    EXPECT_EQ(Hit.Time, 0.f);
    // A centre behind every plane of the hull stays where it is, with no normal.
    FCheckResult Deep;
    ASSERT_EQ(Room->PointCheck(Deep, nullptr, FVector(0.f, 0.f, -50.f), Box10, 0), 0);
    EXPECT_EQ(Deep.Normal, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Deep.Location, FVector(0.f, 0.f, -50.f));
}

TEST_F(ModelCollision, AMovedAndScaledModelIsTestedInWorldSpace)
{
    UModel* const Room = NewRoom();
    ALevelTestActor* const Owner = Spawn(FVector(0.f, 0.f, 500.f));
    Owner->DrawScale3D = FVector(1.f, 1.f, 2.f);
    // The floor now lies at Z 500, the ceiling at 700.
    FCheckResult Hit;
    ASSERT_EQ(Room->LineCheck(Hit, Owner, FVector(10.f, 0.f, 400.f), FVector(0.f, 0.f, 600.f), NoExtent, 0, 0), 0);
    EXPECT_NEAR(Hit.Location.Z, 500.f, 0.6f);
    EXPECT_NEAR(Hit.Normal.Size(), 1.f, 1e-5f);
    EXPECT_GT(Hit.Normal.Z, 0.99f);
    EXPECT_EQ(Hit.Actor, Owner);
    FCheckResult Up;
    ASSERT_EQ(Room->LineCheck(Up, Owner, FVector(0.f, 0.f, 800.f), FVector(0.f, 0.f, 600.f), NoExtent, 0, 0), 0);
    EXPECT_NEAR(Up.Location.Z, 700.f, 0.6f);
    EXPECT_NEAR(Up.Normal.Z, -1.f, 1e-5f);
    FCheckResult Box;
    ASSERT_EQ(Room->LineCheck(Box, Owner, FVector(0.f, 0.f, 400.f), FVector(0.f, 0.f, 600.f), Box10, 0, 0), 0);
    EXPECT_NEAR(Box.Location.Z, 510.f, 1.f);
    const FBox Bounds = Room->GetCollisionBoundingBox(Owner);
    EXPECT_NEAR(Bounds.Min.Z, 300.f, 1e-3f);
    EXPECT_NEAR(Bounds.Max.Z, 900.f, 1e-3f);
}

TEST_F(ModelCollision, TheLevelAnswersThroughItsModel)
{
    Level->Model = NewRoom();
    Level->PostLoad();
    FLevelModelChecks* const Checks = Level->ModelChecks;
    ASSERT_NE(Checks, nullptr);
    FCheckResult Hit;
    EXPECT_EQ(Checks->LineCheck(Hit, nullptr, FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f), NoExtent, 0, 0), 0);
    EXPECT_NEAR(Hit.Time, 0.495f, 1e-5f);
    EXPECT_EQ(Checks->PointCheck(Hit, nullptr, FVector(0.f, 0.f, 5.f), Box10, 0), 0);
    EXPECT_EQ(Checks->FastLineCheck(FVector(0.f, 0.f, -50.f), FVector(0.f, 0.f, 50.f)), 0);
    EXPECT_EQ(Checks->FastLineCheck(FVector(0.f, 0.f, 60.f), FVector(0.f, 0.f, 50.f)), 1);
}

TEST_F(ModelCollision, NodesWithinAConvexVolumeFacingAgainstANormal)
{
    UModel* const Room = NewRoom();
    const FBox WholeRoom(FVector(-50.f, -50.f, -10.f), FVector(50.f, 50.f, 110.f));
    const FBox NearCeiling(FVector(-50.f, -50.f, 90.f), FVector(50.f, 50.f, 110.f));
    const FPlane EastHalf(1.f, 0.f, 0.f, 500.f), BeyondTheFloor(1.f, 0.f, 0.f, 1000.f);
    struct FCase
    {
        const char* What;
        FBox Box;
        std::vector<FPlane> Planes;
        FVector Normal;
        DWORD FloorFlags;
        std::vector<INT> Nodes;
    };
    const FCase Cases[] = {
        { "floor facing up, against a downward normal", WholeRoom, {}, FVector(0.f, 0.f, -1.f), 0, { 0 } },
        { "ceiling facing down, against an upward normal", WholeRoom, {}, FVector(0.f, 0.f, 1.f), 0, { 1 } },
        { "perpendicular to the normal", WholeRoom, {}, FVector(1.f, 0.f, 0.f), 0, {} },
        { "box away from the floor", NearCeiling, {}, FVector(0.f, 0.f, -1.f), 0, {} },
        { "polygon partly in front of a plane", WholeRoom, { EastHalf }, FVector(0.f, 0.f, -1.f), 0, { 0 } },
        { "polygon only touching a plane", WholeRoom, { EastHalf, BeyondTheFloor }, FVector(0.f, 0.f, -1.f), 0, {} },
        { "poly flag 0x01 skips the planes", WholeRoom, { BeyondTheFloor }, FVector(0.f, 0.f, -1.f), 0x01, { 0 } },
    };
    for (const FCase& C : Cases)
    {
        Room->Surfs(0).PolyFlags = C.FloorFlags;
        TArray<INT> Result;
        Result.AddItem(99);
        const INT Count = Room->ConvexVolumeMultiCheck(C.Box, C.Planes.data(), (INT)C.Planes.size(), C.Normal, Result);
        EXPECT_EQ(Count, (INT)C.Nodes.size()) << C.What;
        EXPECT_EQ(std::vector<INT>(Result.begin(), Result.end()), C.Nodes) << C.What;
    }
    UModel* const Empty = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    TArray<INT> Result;
    Result.AddItem(99);
    EXPECT_EQ(Empty->ConvexVolumeMultiCheck(WholeRoom, nullptr, 0, FVector(0.f, 0.f, -1.f), Result), 0);
    EXPECT_EQ(Result.Num(), 0);
}

// A valid tree can be deep: a chain of 300,000 front children, every plane
// through the box, is walked without running out of stack.
TEST_F(ModelCollision, AConvexVolumeCheckWalksADeepTree)
{
    UModel* const Deep = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    const INT Count = 300000;
    Deep->Nodes.AddZeroed(Count);
    for (INT i = 0; i < Count; i++)
    {
        FBspNode& Node = Deep->Nodes(i);
        Node.Plane = FPlane(0.f, 0.f, 1.f, 0.f);
        Node.iFront = i + 1 < Count ? i + 1 : INDEX_NONE;
        Node.iBack = Node.iPlane = INDEX_NONE;
    }
    TArray<INT> Result;
    const FBox Box(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f));
    EXPECT_EQ(Deep->ConvexVolumeMultiCheck(Box, nullptr, 0, FVector(0.f, 0.f, -1.f), Result), Count);
    ASSERT_EQ(Result.Num(), Count);
    EXPECT_EQ(Result(Count - 1), Count - 1);
}

// A model of many solids: a floor bearing a grid of pillars, split between
// them by planes without polygons. Saved and loaded again (through the load
// checks), it answers as it did when built.
TEST_F(ModelCollision, AGridOfPillarsAnswersAsBuiltAfterLoading)
{
    // Pillars 16 wide and 24 tall, centred 32 apart at (0|32, 0|32).
    UModel* const Built = NewPillarModel(2, 2, 32.f, 16.f, 24.f);
    FLayoutArchive Save(0, 1);
    Built->Serialize(Save);
    UModel* const Loaded = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    FLayoutArchive Load(1, 1, Save.Bytes);
    Loaded->Serialize(Load);
    ASSERT_FALSE(Load.IsError());
    const FVector Box4(4.f, 4.f, 4.f);
    struct FCase
    {
        const char* What;
        FVector Start, End, Extent;
        UBOOL bHit;
        FVector Normal;         // (0, 0, 0): not compared
        FLOAT StopX, StopZ;     // where the hit stops
    };
    const FCase Cases[] = {
        { "down onto a pillar", FVector(32.f, 0.f, 60.f), FVector(32.f, 0.f, -20.f), NoExtent, 1, FVector(0.f, 0.f, 1.f),
          32.f, 24.5f },
        { "down between the pillars", FVector(16.f, 16.f, 60.f), FVector(16.f, 16.f, -20.f), NoExtent, 1,
          FVector(0.f, 0.f, 1.f), 16.f, 0.5f },
        { "along the gap", FVector(-20.f, 16.f, 10.f), FVector(60.f, 16.f, 10.f), NoExtent, 0, FVector(), 0.f, 0.f },
        // A line reports the plane of the last node it passed before the
        // solid, here the pillar's bottom, not the face it entered.
        { "into a pillar's side", FVector(-20.f, 32.f, 10.f), FVector(60.f, 32.f, 10.f), NoExtent, 1, FVector(), -8.5f,
          10.f },
        { "a box into a pillar's side", FVector(-30.f, 32.f, 12.f), FVector(50.f, 32.f, 12.f), Box4, 1,
          FVector(-1.f, 0.f, 0.f), -12.f, 12.f },
    };
    for (UModel* const M : { Built, Loaded })
        for (const FCase& C : Cases)
        {
            FCheckResult Hit;
            EXPECT_EQ(M->LineCheck(Hit, nullptr, C.End, C.Start, C.Extent, 0, 0), C.bHit ? 0 : 1) << C.What;
            if (!C.bHit)
                continue;
            if (!C.Normal.IsZero())
            {
                EXPECT_EQ(Hit.Normal, C.Normal) << C.What;
            }
            EXPECT_NEAR(Hit.Location.X, C.StopX, 0.5f) << C.What;
            EXPECT_NEAR(Hit.Location.Z, C.StopZ, 0.05f) << C.What;
        }
}
