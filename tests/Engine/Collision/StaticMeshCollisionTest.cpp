// A static mesh in a level collides by its collision trees: a crate, a box
// 100 units a side standing on Z 0, whose owner's cylinder (radius 80,
// half-height 80) is far wider than its triangles. Traces, moves and point
// checks through the level meet the triangles, the simplified tree or the
// cylinder as the mesh's block rules and the trace flags choose.
#include "CollisionShapes.h"
#include "Level/LevelTestSupport.h"

namespace
{

const FLOAT CrateSide = 50.f;       // half the crate's side

class StaticMeshCrateWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Level->SetActorCollision(1);
        Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        std::vector<FkDOPCollisionTriangle> Triangles;
        MakeBoxTriangles(CrateSide, Mesh->VertexStream.Vertices, Triangles);
        Mesh->kDOPTree = BuildkDOPTree(Mesh->VertexStream.Vertices, Triangles, 2);
        Mesh->BoundingBox = FBox(FVector(-CrateSide, -CrateSide, -CrateSide), FVector(CrateSide, CrateSide, CrateSide));
        // Every kind of trace meets the visible triangles.
        Mesh->CollisionParameters.l_number = 0;
        Crate = Spawn(FVector(0.f, 0.f, CrateSide), 80.f, 80.f);
        Crate->StaticMesh = Mesh;
        Crate->bShadowCast = 1;     // traces with flag 0x100 meet only shadow casters
        Collide(Crate);
    }

    // A simplified collision: a box of half-size Half over the collision vertices.
    void AddSimplifiedBox(FLOAT Half)
    {
        std::vector<FkDOPCollisionTriangle> Triangles;
        MakeBoxTriangles(Half, Mesh->CollisionVertices, Triangles);
        Mesh->SimplifiedCollisionkDOPTree = BuildkDOPTree(Mesh->CollisionVertices, Triangles, 2);
    }

    // Refiles the crate after its shape changed.
    void Refile()
    {
        Level->Hash->RemoveActor(Crate);
        Level->Hash->AddActor(Crate);
    }

    // Where a trace straight down at (X, 0) first meets the crate: its Z, or -1 for a miss.
    FLOAT HitZ(FLOAT X, DWORD TraceFlags, const FVector& Extent)
    {
        FCheckResult Hit(1.f);
        Level->SingleLineCheck(Hit, nullptr, FVector(X, 0.f, -50.f), FVector(X, 0.f, 250.f),
                               TRACE_AllColliding | TraceFlags, Extent);
        return Hit.Actor == Crate ? Hit.Location.Z - Extent.Z : -1.f;
    }

    UStaticMesh*    Mesh = nullptr;
    ALevelTestActor* Crate = nullptr;
};

const FVector NoBox(0.f, 0.f, 0.f);
const FVector SmallBox(5.f, 5.f, 5.f);

} // namespace

TEST_F(StaticMeshCrateWorld, TracesMeetTheTrianglesNotTheOwnersCylinder)
{
    // The crate's top is at Z 100, the cylinder's at 130; a hit of a trace
    // this long is pulled back 4 units.
    EXPECT_NEAR(HitZ(40.f, 0, NoBox), 104.f, 0.01f);
    EXPECT_NEAR(HitZ(40.f, 0, SmallBox), 104.f, 0.01f);
    EXPECT_EQ(HitZ(60.f, 0, NoBox), -1.f) << "through the cylinder, past the triangles";
    EXPECT_EQ(HitZ(60.f, 0, SmallBox), -1.f);
    EXPECT_NEAR(HitZ(53.f, 0, SmallBox), 104.f, 0.01f) << "a box overlapping the edge";

    FCheckResult Hit(1.f);
    Level->SingleLineCheck(Hit, nullptr, FVector(40.f, 0.f, -50.f), FVector(40.f, 0.f, 250.f), TRACE_AllColliding);
    EXPECT_EQ(Hit.Primitive, (UPrimitive*)Mesh);
    EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));

    // An owner that asks for its cylinder gets it, unless the trace asks for the triangles.
    Crate->bUseCylinderCollision = 1;
    Refile();
    EXPECT_GT(HitZ(60.f, 0, NoBox), 129.f);
    EXPECT_EQ(HitZ(60.f, 0x100, NoBox), -1.f);
    EXPECT_NEAR(HitZ(40.f, 0x100, NoBox), 104.f, 0.01f);
}

TEST_F(StaticMeshCrateWorld, BlockRulesPickTheTreeOrNothingPerKindOfTrace)
{
    AddSimplifiedBox(25.f);     // its top at Z 75
    CollFlagBitField& Rules = Mesh->CollisionParameters;
    struct FCase
    {
        const char* What;
        INT Char, Detect, Weapon3D;
        DWORD TraceFlags;
        FVector Extent;
        FLOAT Z;
    };
    const FCase Cases[] = {
        { "boxes by the simplified tree", 1, 0, 0, 0, SmallBox, 79.f },
        { "lines still by the triangles", 1, 0, 0, 0, NoBox, 104.f },
        { "lines not at all", 0, 2, 0, 0, NoBox, -1.f },
        { "boxes not at all", 3, 0, 0, 0, SmallBox, -1.f },
        { "a 3D weapon's box by its own rule", 2, 0, 1, 0x100000, SmallBox, 79.f },
        { "the triangles whatever the rules", 2, 2, 2, 0x100, SmallBox, 104.f },
    };
    for (const FCase& C : Cases)
    {
        Rules.bytes.BlockChar = C.Char;
        Rules.bytes.BlockDetect = C.Detect;
        Rules.bytes.Block3DWeapon = C.Weapon3D;
        EXPECT_NEAR(HitZ(10.f, C.TraceFlags, C.Extent), C.Z, 0.01f) << C.What;
    }

    // Without a simplified tree or a collision model the simplified rule blocks nothing.
    Rules.bytes.BlockChar = 1;
    Mesh->SimplifiedCollisionkDOPTree = FkDOPTree();
    EXPECT_EQ(HitZ(10.f, 0, SmallBox), -1.f);
}

// Walking into the crate, a body 20 wide stops 20 short of its face (and
// the 4 units a long sweep's hit is pulled back, and the move's own 0.2),
// not at the owner's cylinder 80 out; walking past it beside the face,
// within the cylinder, it is not stopped at all.
TEST_F(StaticMeshCrateWorld, AMoverStopsAtTheTrianglesAndPassesBesideThem)
{
    ALevelTestActor* const Walker = Spawn(FVector(-200.f, 0.f, 50.f), 20.f, 20.f);
    Walker->bCollideWorld = 1;
    Collide(Walker);
    FCheckResult Hit;
    Level->MoveActor(Walker, FVector(300.f, 0.f, 0.f), Walker->Rotation, Hit);
    EXPECT_EQ(Hit.Actor, Crate);
    EXPECT_NEAR(Walker->Location.X, -CrateSide - 20.f - 4.2f, 0.05f);
    EXPECT_EQ(Hit.Normal, FVector(-1.f, 0.f, 0.f));

    Level->FarMoveActor(Walker, FVector(-200.f, 75.f, 50.f), 0, 1);
    Level->MoveActor(Walker, FVector(400.f, 0.f, 0.f), Walker->Rotation, Hit);
    EXPECT_FLOAT_EQ(Walker->Location.X, 200.f);
}

// A box sunk 3 units into the crate's top is pushed out along the top's
// normal by what it is sunk; the simplified box answers instead only when
// the mesh asks boxes to collide with it.
TEST_F(StaticMeshCrateWorld, ABoxSunkIntoTheMeshIsPushedOut)
{
    // Clear of the top's diagonal, which the box would touch without entering it.
    const FVector Sunk(20.f, -10.f, 2.f * CrateSide + SmallBox.Z - 3.f);
    FCheckResult Hit;
    ASSERT_EQ(Level->SinglePointCheck(Hit, Sunk, SmallBox, 0, Info, 1), 0);
    EXPECT_EQ(Hit.Actor, Crate);
    EXPECT_EQ(Hit.Primitive, (UPrimitive*)Mesh);
    EXPECT_NEAR(Hit.Location.Z, Sunk.Z + 3.f, 1e-3f);
    EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));

    FCheckResult Above;
    EXPECT_EQ(Level->SinglePointCheck(Above, Sunk + FVector(0.f, 0.f, 4.f), SmallBox, 0, Info, 1), 1);
    FCheckResult Beside;
    EXPECT_EQ(Level->SinglePointCheck(Beside, FVector(60.f, 0.f, 50.f), SmallBox, 0, Info, 1), 1)
        << "within the cylinder, clear of the triangles";

    // The simplified box of half-size 25 lies clear of the sunk box.
    AddSimplifiedBox(25.f);
    Mesh->UseSimpleBoxCollision = 1;
    FCheckResult Simple;
    EXPECT_EQ(Mesh->PointCheck(Simple, Crate, Sunk, SmallBox, 0), 1);
    Mesh->UseSimpleBoxCollision = 0;
    EXPECT_EQ(Mesh->PointCheck(Simple, Crate, Sunk, SmallBox, 0), 0);
}

TEST_F(StaticMeshCrateWorld, TheCollisionBoxIsTheMeshsBoxWhereItStands)
{
    const FBox Box = Mesh->GetCollisionBoundingBox(Crate);
    EXPECT_EQ(Box.Min, FVector(-CrateSide, -CrateSide, 0.f));
    EXPECT_EQ(Box.Max, FVector(CrateSide, CrateSide, 2.f * CrateSide));
    EXPECT_FALSE(Mesh->UseCylinderCollision(Crate));
    Crate->bUseCylinderCollision = 1;
    EXPECT_TRUE(Mesh->UseCylinderCollision(Crate));
    EXPECT_EQ(Mesh->GetCollisionBoundingBox(Crate).Max.X, 81.f);
}
