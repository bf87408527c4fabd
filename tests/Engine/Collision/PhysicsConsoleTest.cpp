// The rigid-body kit's console commands over the scripted kit, reached
// through the level's command chain in a game of one: drawing switches and
// their per-actor visualisation, tuning a named body, the kit materials
// and the ragdoll mass; the debug renderer's lines and spheres.
#include "KitBodies.h"
#include "Level/LevelTestSupport.h"
#include "PhysicsKit.h"

namespace
{

class PhysicsConsole : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        NxSetBackend(NxBackendKind::Scripted);
        Saved = GCollisionServices;
        GCollisionServices = PhysicsKitServices();
        KInitGameNovodex();
        Level->URL.Map = "testleve2";
        KInitLevelNovodex(Level);
        ASSERT_NE(NovodexScene(), nullptr);
        Info->NetMode = NM_Standalone;
        SavedLines = GTempLineBatcher;
        GTempLineBatcher = &Lines;
    }
    void TearDown() override
    {
        GTempLineBatcher = SavedLines;
        KTermLevelNovodex(nullptr);
        KTermGameNovodex();
        GCollisionServices = Saved;
        LevelWorld::TearDown();
    }

    UBOOL Exec(const char* Line) { return Level->Exec(Line, Out); }
    static NxPhysicsSDK* Sdk() { return KNovodexData->PhysicsSDK; }
    static NxActor* KitOf(AActor* A) { return (NxActor*)A->getNxActor(); }

    FCollisionServices* Saved = nullptr;
    FStringOutputDevice Out;
    FTempLineBatcher Lines;
    FTempLineBatcher* SavedLines = nullptr;
};

} // namespace

// A toggle with drawing off first switches drawing on for everything; a
// second toggle turns the parameter back and leaves the scale on.
TEST_F(PhysicsConsole, KDrawTogglesSwitchDrawingOnFirstAndFlipTheirParameter)
{
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZATION_SCALE), 0.f);
    EXPECT_EQ(Exec("KDRAW SHAPE"), 1);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZATION_SCALE), 0.1f);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZE_COLLISION_SHAPES), 1.f);
    EXPECT_EQ(Exec("KDRAW SHAPE"), 1);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZE_COLLISION_SHAPES), 0.f);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZATION_SCALE), 0.1f);
    EXPECT_EQ(Exec("KDRAW PIVOT"), 1);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZE_ACTOR_AXES), 1.f);
    EXPECT_EQ(Exec("KDRAW COLLISION"), 1);
    EXPECT_EQ(KNovodexData->DebugDrawOpt & 1, 1);
    EXPECT_EQ(Exec("KDRAW OFF"), 1);
    EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZATION_SCALE), 0.f);
    EXPECT_EQ(Exec("KDRAW NOTHING"), 0);
}

// Moving bodies show with bit 1, fixed geometry with bit 0; a height field
// never shows; a dynamic body's visualisation flag follows bit 1.
TEST_F(PhysicsConsole, RenderDebugShowsFixedAndMovingShapesByTheirBits)
{
    AActor* const Moving = SpawnKitBox(Level, ALevelTestActor::StaticClass(), FVector(0, 0, 0), 0.5f, 1.f, PHYS_RigidBody);
    AActor* const Pushed = SpawnKitBox(Level, ALevelTestActor::StaticClass(), FVector(0, 0, 300), 0.5f, 1.f, PHYS_None);
    KitOf(Pushed)->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActorDesc FixedDesc;
    NxShapeDesc Box;
    Box.type = NX_SHAPE_BOX;
    FixedDesc.shapes.push_back(Box);
    NxActor* const Fixed = NovodexScene()->createActor(FixedDesc);
    NxTriangleMesh* const Field = new NxTriangleMesh;
    Field->HeightFieldVerticalAxis = 2;
    NxActorDesc FieldDesc;
    NxShapeDesc Ground;
    Ground.type = NX_SHAPE_MESH;
    Ground.meshData = Field;
    FieldDesc.shapes.push_back(Ground);
    NxActor* const Terrain = NovodexScene()->createActor(FieldDesc);
    const auto Shown = [](NxActor* A) { return A->getShapes()[0]->getFlag(NX_SF_VISUALIZATION); };

    struct FCase { char t; bool bMoving, bFixed; };
    for (const FCase C : { FCase{ 1, false, true }, FCase{ 2, true, false }, FCase{ 3, true, true },
                           FCase{ 0, false, false } })
    {
        NovodexSetRenderDebug(C.t);
        EXPECT_FLOAT_EQ(Sdk()->getParameter(NX_VISUALIZATION_SCALE), C.t ? 0.1f : 0.f);
        EXPECT_EQ(Shown(KitOf(Moving)), C.bMoving) << (int)C.t;
        EXPECT_EQ(Shown(KitOf(Pushed)), C.bFixed) << (int)C.t << ": a kinematic body counts as fixed";
        EXPECT_EQ(Shown(Fixed), C.bFixed) << (int)C.t;
        EXPECT_FALSE(Shown(Terrain)) << (int)C.t;
        EXPECT_EQ(KitOf(Moving)->readBodyFlag(NX_BF_VISUALIZATION), (C.t & 2) != 0) << (int)C.t;
    }
    NovodexScene()->releaseActor(*Terrain);
    delete Field;
}

// KTEST names a body that has a kit actor and sets its record; speeds are
// added unless both are zero; the record is pushed to the kit.
TEST_F(PhysicsConsole, KTestTunesTheNamedBodyAndIgnoresOthers)
{
    AActor* const A = SpawnKitBox(Level, ALevelTestActor::StaticClass(), FVector(0, 0, 0), 0.5f, 1.f, PHYS_RigidBody);
    AActor* const Plain = Spawn();
    EXPECT_EQ(Exec(*FString::Printf("KTEST Name=%s Mass=250", Plain->GetName())), 0);
    EXPECT_EQ(Exec("KTEST Name=NoSuchActor Mass=250"), 0);
    EXPECT_FLOAT_EQ(A->KinemParamsPtr->KMass, 100.f);

    EXPECT_EQ(Exec(*FString::Printf("KTEST Name=%s Mass=250 Enable=2 Upright=1 Rotate=3 DampLin=0.5 COMZ=4 "
                                    "TensorX=1 TensorY=2 TensorZ=3 SPEEDZ=100",
                                    A->GetName())),
              1);
    const KParams& P = *A->KinemParamsPtr;
    EXPECT_FLOAT_EQ(P.KMass, 250.f);
    EXPECT_FLOAT_EQ(KitOf(A)->getMass(), 250.f);
    EXPECT_EQ(A->KEnabled, 0u) << "the lowest bit of 2";
    EXPECT_EQ(P.bKStayUpright, 1);
    EXPECT_EQ(P.bKAllowRotate, 1);
    EXPECT_FLOAT_EQ(P.KLinearDamping, 0.5f);
    EXPECT_EQ(P.KCOMOffset, FVector(0.f, 0.f, 4.f));
    EXPECT_FLOAT_EQ(P.KInertiaTensor[0], 1.f);
    EXPECT_FLOAT_EQ(P.KInertiaTensor[3], 2.f);
    EXPECT_FLOAT_EQ(P.KInertiaTensor[5], 3.f);
    EXPECT_FLOAT_EQ(KitOf(A)->getLinearVelocity().z, 1.f);
}

// KMAT picks one of the twenty kit materials; any other TYPE picks none and
// changes nothing, yet the command is handled.
TEST_F(PhysicsConsole, KMatTunesOnlyTheTwentyKitMaterials)
{
    NxScene* const Scene = NovodexScene();
    EXPECT_EQ(Exec("KMAT TYPE=3 DYN=0.7 STAT=0.8 BOUNCE=0.1"), 1);
    EXPECT_FLOAT_EQ(Scene->getMaterialFromIndex(3)->getDynamicFriction(), 0.7f);
    EXPECT_FLOAT_EQ(Scene->getMaterialFromIndex(3)->getStaticFriction(), 0.8f);
    EXPECT_FLOAT_EQ(Scene->getMaterialFromIndex(3)->getRestitution(), 0.1f);
    std::vector<NxReal> Before;
    for (NxU16 i = 0; i < Scene->getNbMaterials(); i++)
        Before.push_back(Scene->getMaterialFromIndex(i)->getDynamicFriction());
    for (const char* Line : { "KMAT TYPE=20 DYN=0.3", "KMAT TYPE=-1 DYN=0.3", "KMAT DYN=0.3", "KMAT SHOW" })
    {
        EXPECT_EQ(Exec(Line), 1) << Line;
        for (NxU16 i = 0; i < Scene->getNbMaterials(); i++)
            EXPECT_FLOAT_EQ(Scene->getMaterialFromIndex(i)->getDynamicFriction(), Before[i]) << Line;
    }
}

// RAG changes the ragdoll mass and leaves the line unhandled; the commands
// reach the kit only in a game of one, and without the kit KDRAW and KTEST
// say so.
TEST_F(PhysicsConsole, RagSetsTheMassUnhandledAndTheKitOnlyHearsAGameOfOne)
{
    const FLOAT SavedMass = g_fRagdollTotalMass;
    EXPECT_FLOAT_EQ(g_fRagdollTotalMass, 85.f);
    EXPECT_EQ(KExecCommandNovodex("RAG Mass=120", &Out), 0);
    EXPECT_FLOAT_EQ(g_fRagdollTotalMass, 120.f);
    EXPECT_EQ(KExecCommandNovodex("RAG", &Out), 0);
    EXPECT_FLOAT_EQ(g_fRagdollTotalMass, 120.f);
    g_fRagdollTotalMass = SavedMass;

    Info->NetMode = NM_DedicatedServer;
    EXPECT_EQ(Exec("KMAT TYPE=3 DYN=0.123"), 0);
    EXPECT_NE(NovodexScene()->getMaterialFromIndex(3)->getDynamicFriction(), 0.123f);

    KTermLevelNovodex(nullptr);
    KTermGameNovodex();
    for (const char* Line : { "KDRAW SHAPE", "KTEST Name=X" })
    {
        Out.Empty();
        EXPECT_EQ(KExecCommandNovodex(Line, &Out), 0) << Line;
        EXPECT_NE(Out.InStr("Cannot execute Novodex debugging options (No KNovodexData)."), -1) << Line;
    }
}

// Positions ×100; colours from 0xAARRGGBB; points as spheres of 50 with 6
// divisions, triangles as their three edges. The level's tick hands the
// scene's output over while drawing is on.
TEST_F(PhysicsConsole, TheDebugRendererTurnsKitOutputIntoTemporaryLinesAndSpheres)
{
    NxDebugRenderable Data;
    Data.Points.push_back({ NxVec3(1.f, 2.f, 3.f), 0x80112233u });
    Data.Lines.push_back({ NxVec3(0.f, 0.f, 0.f), NxVec3(1.f, 0.f, 0.f), 0xFFFF0000u });
    Data.Triangles.push_back({ NxVec3(0.f, 0.f, 0.f), NxVec3(1.f, 0.f, 0.f), NxVec3(0.f, 1.f, 0.f), 0xFF00FF00u });
    NovodexDebugRenderer.renderData(Data);
    ASSERT_EQ(Lines.SphereBase.Num(), 1);
    EXPECT_EQ(Lines.SphereBase(0), FVector(100.f, 200.f, 300.f));
    EXPECT_EQ(Lines.SphereColor(0), FColor(0x11, 0x22, 0x33, 0x80));
    EXPECT_FLOAT_EQ(Lines.SphereRadius(0), 50.f);
    EXPECT_EQ(Lines.SphereNumDivisions(0), 6);
    ASSERT_EQ(Lines.LineStart.Num(), 4);
    EXPECT_EQ(Lines.LineEnd(0), FVector(100.f, 0.f, 0.f));
    EXPECT_EQ(Lines.LineColor(0), FColor(255, 0, 0, 255));
    EXPECT_EQ(Lines.LineStart(3), FVector(0.f, 100.f, 0.f));
    EXPECT_EQ(Lines.LineEnd(3), FVector(0.f, 0.f, 0.f));

    Lines = FTempLineBatcher();
    SpawnKitBox(Level, ALevelTestActor::StaticClass(), FVector(0, 0, 0), 0.5f, 1.f, PHYS_RigidBody);
    KTickLevelNovodex(Level, 1.f / 60.f);
    EXPECT_EQ(Lines.LineStart.Num(), 0) << "drawing off";
    EXPECT_EQ(Exec("KDRAW SHAPE"), 1);
    KTickLevelNovodex(Level, 1.f / 60.f);
    EXPECT_EQ(Lines.LineStart.Num(), 12) << "the box's edges";
}
