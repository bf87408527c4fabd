// Skeletal meshes collide as their owner's cylinder or as the BSP boxes that
// ride on the bones of the current pose: the nearer box answers a trace,
// the ragdoll exception, spheres that only widen the bounds, and an owner
// put back where it stood after every query.
#include "Mesh/AnimPoseFixture.h"
#include "CollisionShapes.h"

class BoneCollision : public AnimPoseWorld
{
protected:
    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->CollisionRadius = 5.f;
        Actor->CollisionHeight = 5.f;
        Actor->PrePivot = FVector(0.f, 0.f, 1.f);
        Actor->Location = FVector(0.f, 0.f, 0.f);
    }

    // A solid cube of half-size 2 about its bone.
    static UModel* CubeModel()
    {
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        const FBox Cube(FVector(-2.f, -2.f, -2.f), FVector(2.f, 2.f, 2.f));
        AddSolidBox(Model, Cube);
        Model->RootOutside = 1;
        Model->BoundingBox = Cube;
        return Model;
    }

    void AddBox(const char* Bone, UBOOL bZeroExtent = 1, UBOOL bExtent = 1)
    {
        FSkelBoneBox Box = {};
        Box.BoneName = Named(Bone);
        Box.bBlockZeroExtentTraces = bZeroExtent;
        Box.bBlockNonZeroExtentTraces = bExtent;
        Mesh->BoneCollisionBoxes.AddItem(Box);
        Mesh->BoneCollisionBoxModels.AddItem(CubeModel());
    }

    void AddSphere(const char* Bone, FVector Offset, FLOAT Radius)
    {
        FSkelBoneSphere Sphere = {};
        Sphere.BoneName = Named(Bone);
        Sphere.Offset = Offset;
        Sphere.Radius = Radius;
        Mesh->BoneCollisionSpheres.AddItem(Sphere);
    }

    // A trace along X from +50 to -50 (at height Z), through every bone.
    UBOOL Trace(FCheckResult& Hit, FLOAT Z = 0.f, FVector Extent = FVector(0.f, 0.f, 0.f))
    {
        return Mesh->LineCheck(Hit, Actor, FVector(-50.f, 0.f, Z), FVector(50.f, 0.f, Z), Extent, 0, 0);
    }

    void ExpectOwnerUnmoved()
    {
        EXPECT_EQ(Actor->Location, FVector(0.f, 0.f, 0.f));
        EXPECT_EQ(Actor->Rotation, FRotator(0, 0, 0));
        EXPECT_EQ(Actor->PrePivot, FVector(0.f, 0.f, 1.f));
        EXPECT_EQ(Actor->DrawScale3D, FVector(1.f, 1.f, 1.f));
    }
};

TEST_F(BoneCollision, ATraceReportsTheNearerOfTwoBoneBoxesAndLeavesTheOwnerWhereItWas)
{
    AddBox("Spine");        // its bone at x 10
    AddBox("Hand");         // its bone at x 30: met first from +X
    FCheckResult Hit;
    ASSERT_EQ(Trace(Hit), 0);
    EXPECT_NEAR(Hit.Location.X, 32.5f, 0.01f);
    EXPECT_NEAR(Hit.Time, 0.175f, 0.001f);
    ExpectOwnerUnmoved();

    // A box that does not block zero-extent traces lets the trace through to the next one.
    Mesh->BoneCollisionBoxes(1).bBlockZeroExtentTraces = 0;
    ASSERT_EQ(Trace(Hit), 0);
    EXPECT_NEAR(Hit.Location.X, 12.5f, 0.01f);
    ExpectOwnerUnmoved();
}

TEST_F(BoneCollision, TheCylinderStandsInForMeshesWithoutShapesOrForOwnersThatAskOutsideRagdolls)
{
    FCheckResult Hit;
    EXPECT_TRUE(Mesh->UseCylinderCollision(Actor));
    EXPECT_EQ(Trace(Hit), 0);       // the owner's cylinder, radius 5 at the origin
    EXPECT_NEAR(Hit.Location.X, 5.f, 0.6f);

    AddBox("Hand");
    Actor->bUseCylinderCollision = 1;
    Actor->Physics = PHYS_Ragdoll;
    // A ragdoll's trace meets the bone box; its point check asks the cylinder, which misses there.
    EXPECT_FALSE(Mesh->UseCylinderCollision(Actor));
    ASSERT_EQ(Trace(Hit), 0);
    EXPECT_NEAR(Hit.Location.X, 32.5f, 0.01f);
    FCheckResult Point;
    EXPECT_EQ(Mesh->PointCheck(Point, Actor, FVector(30.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 1);
    Actor->bUseCylinderCollision = 0;
    EXPECT_EQ(Mesh->PointCheck(Point, Actor, FVector(30.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 0);
    EXPECT_EQ(Mesh->PointCheck(Point, Actor, FVector(20.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 1);
    ExpectOwnerUnmoved();
}

TEST_F(BoneCollision, SpheresOnlyWidenTheBoundsAndMismatchedModelsBlockNothing)
{
    AddSphere("Hand", FVector(0.f, 0.f, 0.f), 4.f);
    FCheckResult Hit;
    EXPECT_EQ(Trace(Hit), 1);
    EXPECT_EQ(Hit.Time, 1.f);
    const FBox Bounds = Mesh->GetCollisionBoundingBox(Actor);
    ASSERT_TRUE(Bounds.IsValid);
    // The pose stands on the owner's pivot, one unit up.
    ExpectNearVector(Bounds.Min, FVector(26.f, -4.f, -3.f), 0.01f);
    ExpectNearVector(Bounds.Max, FVector(34.f, 4.f, 5.f), 0.01f);

    // A box without its model is never hit, and the cylinder does not answer instead.
    AddBox("Hand");
    Mesh->BoneCollisionBoxModels.Remove(0);
    EXPECT_EQ(Trace(Hit), 1);
    EXPECT_EQ(Hit.Time, 1.f);
}

TEST_F(BoneCollision, TheBoundsCoverThePosedBoxesAndABoxOnAMissingBoneSitsAtTheOrigin)
{
    AddBox("Foot");         // its bone at x 20
    AddBox("Tail");         // no such bone
    const FBox Bounds = CalcPrimBox(Instance);
    ExpectNearVector(Bounds.Min, FVector(-2.f, -2.f, -2.f), 0.01f);
    ExpectNearVector(Bounds.Max, FVector(22.f, 2.f, 3.f), 0.01f);     // the foot's box stands on the pivot

    Mesh->BoneCollisionBoxes(0).bBlockZeroExtentTraces = 0;
    FCheckResult Hit;
    ASSERT_EQ(Trace(Hit), 0);
    EXPECT_NEAR(Hit.Location.X, 2.5f, 0.01f);
}

TEST_F(BoneCollision, TracesThatAskForTheCollisionStaticMeshGetItAtTheMeshesScale)
{
    AddBox("Hand");
    Mesh->Scale = FVector(2.f, 2.f, 2.f);
    UStaticMesh* const Collision =
        ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
    std::vector<FkDOPCollisionTriangle> Triangles;
    MakeBoxTriangles(5.f, Collision->VertexStream.Vertices, Triangles);
    Collision->kDOPTree = BuildkDOPTree(Collision->VertexStream.Vertices, Triangles);
    Collision->CollisionParameters.l_number = 0;        // every trace meets its triangles
    Mesh->CollisionStaticMesh = Collision;
    FCheckResult Hit;
    // The box of the collision static mesh, 5 units to a side's half, at
    // twice its size: its face at X 10, the hit pulled back 4 units. Not
    // the owner's cylinder (radius 5), nor the bone box.
    ASSERT_EQ(Mesh->LineCheck(Hit, Actor, FVector(-50.f, 0.f, 0.f), FVector(50.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
                              0x100, 0),
              0);
    EXPECT_NEAR(Hit.Location.X, 14.f, 0.01f);
    EXPECT_EQ(Hit.Primitive, (UPrimitive*)Collision);
    ExpectOwnerUnmoved();
}
