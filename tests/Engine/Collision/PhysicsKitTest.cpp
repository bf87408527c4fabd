// The physics kit's glue over the scripted backend: the kit's start, the
// level's scene, the tick's order and timing, contacts into events, the
// parameter record's writes, shapes from simple geometry, the level's
// cooked BSP and the cooked-list buffer; rigid actors made from their
// meshes, records and physics modes.
#include "CollisionShapes.h"
#include "KitBodies.h"
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"
#include "MapCheckList.h"
#include "PhysicsKit.h"

namespace
{

// Fixture for the scripted backend. Before each test it starts the kit on the backend that
// Backend() names, and afterwards it ends the level's scene and then the kit. It makes no scene: a
// test that needs one sets Level->URL.Map and calls KInitLevelNovodex first. Tests share state
// through globals, namely KNovodexData, the scene behind NovodexScene() and the release queue
// a_NxActorsToDestroy. World distances are a hundred times the kit's, so expected values differ by
// that factor across the two sides.
class PhysicsGlue : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        // The backend is set before KInitGameNovodex, so the kit starts on it. Backend() is
        // virtual and called from SetUp, where the object is complete, so a derived fixture's
        // choice takes effect; a call from this class's constructor would not see it.
        NxSetBackend(Backend());
        KInitGameNovodex();
        // A fatal failure here makes the test framework skip the test body, so tests may
        // dereference KNovodexData without checking it again.
        ASSERT_NE(KNovodexData, nullptr);
    }
    void TearDown() override
    {
        // Reverse of the start order: the scene goes while the kit that made it still exists, then
        // the kit itself.
        KTermLevelNovodex(nullptr);
        KTermGameNovodex();
        LevelWorld::TearDown();
    }

    // An engine actor with a rigid-body record and a dynamic kit box of a metre.
    AActor* Body(NxScene*, const FVector& At, BYTE Physics = PHYS_None)
    {
        // 0.5 is the half size in kit metres, so the box measures 100 world units a side.
        return SpawnKitBox(Level, ALevelTestActor::StaticClass(), At, 0.5f, 1.f, Physics);
    }
    // Reads the handle straight from the record, so the actor must already have one; a null
    // KinemParamsPtr would be dereferenced.
    static NxActor* KitOf(AActor* A) { return (NxActor*)A->KinemParamsPtr->NovodexData; }
    virtual NxBackendKind Backend() const { return NxBackendKind::Scripted; }
    // The kit's mesh read back from a cooked list (the caller releases it).
    static NxTriangleMesh* ReadBack(const MemoryWriteBuffer* Cooked)
    {
        // The reader gets currentSize, the bytes written, and not maxSize, the capacity, which may
        // be larger. The temporary reader lives until the full expression ends, which covers the
        // createTriangleMesh call.
        return KNovodexData->PhysicsSDK->createTriangleMesh(MemoryReadBuffer(Cooked->data, (INT)Cooked->currentSize));
    }

    // Builds a pair with one patch: normal +Z and a single point one kit metre up carrying 2. The
    // level contact test reads these back in world units as a centre of (0, 0, 100) and a force of
    // 200. The order of the arguments matters, since the first actor sees the normal flipped.
    static NxContactPair Touch(NxActor* A0, NxActor* A1)
    {
        NxContactPair Pair;
        Pair.actors[0] = A0;
        Pair.actors[1] = A1;
        Pair.patches.push_back({ NxVec3(0.f, 0.f, 1.f), { { NxVec3(0.f, 0.f, 1.f), 2.f } } });
        return Pair;
    }

};

// The same glue over the real backend.
class PhysicsGlueOverBullet : public PhysicsGlue
{
protected:
    // The only difference from the base fixture; SetUp picks it up by virtual dispatch, so
    // contacts and sleep come from simulation here and not from injected reports.
    NxBackendKind Backend() const override { return NxBackendKind::Bullet; }
};

} // namespace

TEST_F(PhysicsGlue, StartSetsTheKitParametersOnceAndEndClearsTheGlobals)
{
    NovodexGlobals* const First = KNovodexData;
    NxPhysicsSDK* const Sdk = First->PhysicsSDK;
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_SKIN_WIDTH), 0.002f);
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED), 0.001f);
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_BOUNCE_THRESHOLD), -2.f);
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_MAX_ANGULAR_VELOCITY), 20.f);
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_CONTINUOUS_CD), 1.f);
    EXPECT_FLOAT_EQ(Sdk->getParameter(NX_CCD_EPSILON), 0.002f);
    // SetUp already started the kit, so this is a second start. It has to keep both the globals
    // and the SDK, because pointers taken earlier would dangle if either were made anew.
    KInitGameNovodex();
    EXPECT_EQ(KNovodexData, First);
    EXPECT_EQ(KNovodexData->PhysicsSDK, Sdk);
}

TEST_F(PhysicsGlue, EntryGetsNoSceneAndANewLevelReleasesTheOldSceneFirst)
{
    // The map name alone decides here: "entry" leaves the level without a scene.
    Level->URL.Map = "entry";
    KInitLevelNovodex(Level);
    EXPECT_EQ(NovodexScene(), nullptr);
    // Ticking with no scene must be harmless; reaching the next line is the whole check.
    KTickLevelNovodex(Level, 1.f / 60.f);

    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    NxScene* const First = NovodexScene();
    ASSERT_NE(First, nullptr);
    // Twenty materials give the indices 0 to 19, and the cooking test relies on 19 being the
    // highest.
    EXPECT_EQ(First->getNbMaterials(), 20u);
    EXPECT_FLOAT_EQ(First->getMaterialFromIndex(2)->getDynamicFriction(), 1.0f);
    EXPECT_EQ(First->getMaterialFromIndex(2)->getFrictionCombineMode(), NX_CM_MULTIPLY);
    // Actors in group 0 report both the start and the continuation of a touch, which feeds the
    // contact report; pairs of groups 0 and 1 are ignored altogether.
    EXPECT_EQ(First->getActorGroupPairFlags(0, 0), (NxU32)(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH));
    EXPECT_EQ(First->getActorGroupPairFlags(0, 1), (NxU32)NX_IGNORE_PAIR);
    AActor* const A = Body(First, FVector(0.f, 0.f, 100.f));
    // With false the release is deferred: the actor goes into a_NxActorsToDestroy and stays in its
    // scene until a tick or the scene's end.
    ReleaseNxActor(*KitOf(A), false);
    ASSERT_EQ(a_NxActorsToDestroy.Num(), 1);

    ULevel* const Second = NewLevel();
    Second->URL.Map = "other";
    // The first scene is still alive when the second level starts. From here First and the kit
    // actor of A must not be used. The checks go by the new scene's contents, because comparing
    // addresses proves nothing when memory may be reused.
    KInitLevelNovodex(Second);
    NxScene* const Next = NovodexScene();
    ASSERT_NE(Next, nullptr);
    EXPECT_EQ(Next->getNbActors(), 0u);
    EXPECT_EQ(Next->getNbMaterials(), 20u);
    EXPECT_EQ(KNovodexData->TriangleMeshes.Num(), 0);
    // Nothing that waited for release outlives its scene.
    EXPECT_EQ(a_NxActorsToDestroy.Num(), 0);
}

TEST_F(PhysicsGlue, ATickStepsOnceAtTheFixedStepAfterReleasingTheDeferredActors)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    NxScene* const Scene = NovodexScene();
    AActor* const A = Body(Scene, FVector(0.f, 0.f, 100.f));
    AActor* const Gone = Body(Scene, FVector(0.f, 0.f, 300.f));
    ReleaseNxActor(*KitOf(Gone), false);
    // The deferred actor still counts as part of the scene, so there are two until the tick.
    EXPECT_EQ(Scene->getNbActors(), 2u);
    // One tick does two things in order: it empties the release queue, then steps the scene. That
    // is why the count falls to 1 below.
    KTickLevelNovodex(Level, 1.f / 60.f);
    // The frame time reaches the scene unchanged, while the timing read below has its own fixed
    // step of 0.035 s with at most one sub-step. A frame of 1/60 s, about 0.0167 s, does not alter
    // that step.
    EXPECT_FLOAT_EQ(Scene->LastElapsed, 1.f / 60.f);
    NxReal Step;
    NxU32 SubSteps;
    bool bFixed;
    Scene->getTiming(Step, SubSteps, bFixed);
    EXPECT_FLOAT_EQ(Step, 0.035f);
    EXPECT_EQ(SubSteps, 1u);
    EXPECT_EQ(Scene->getNbActors(), 1u);
    EXPECT_EQ(a_NxActorsToDestroy.Num(), 0);
    // A body the engine drives (not in rigid-body physics) is kinematic and placed.
    EXPECT_TRUE(KitOf(A)->readBodyFlag(NX_BF_KINEMATIC));
    // Asleep: time counts from the first sleeping tick.
    KitOf(A)->raiseBodyFlag(NX_BF_KINEMATIC);
    // The scripted backend does not simulate, so sleep has to be injected before the tick that
    // should notice it.
    NxScriptedInjectSleep(*KitOf(A), true);
    KTickLevelNovodex(Level, 0.5f);
    // The first sleeping tick only starts the clock at 0 and does not count its own 0.5 s; the
    // second adds 0.5. A negative time means awake, so 0 already says asleep.
    EXPECT_FLOAT_EQ(A->KinemParamsPtr->KTimeAsleep, 0.f);
    KTickLevelNovodex(Level, 0.5f);
    EXPECT_FLOAT_EQ(A->KinemParamsPtr->KTimeAsleep, 0.5f);
}

TEST_F(PhysicsGlue, ContactsBumpAboveOneHundredAndMarkLevelContact)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    NxScene* const Scene = NovodexScene();
    AActor* const A = Body(Scene, FVector(0.f, 0.f, 100.f));
    AActor* const B = Body(Scene, FVector(0.f, 0.f, 300.f));
    struct FCase { NxReal Speed; INT Bumps; };
    // The limit is strict. 1.0 kit units a second is exactly 100 world units and gives no event,
    // while 1.01 is 101 and gives two for the pair. The motion is along X and the contact normal
    // along Z, so the limit is not on the speed along the normal.
    for (const FCase C : { FCase{ 1.0f, 0 }, FCase{ 1.01f, 2 } })
    {
        // The event log is global and keeps growing, so without this the second case would also
        // count whatever came before it.
        GSeenEvents().clear();
        KitOf(A)->setLinearVelocity(NxVec3(0.f, 0.f, 0.f));
        KitOf(B)->setLinearVelocity(NxVec3(C.Speed, 0.f, 0.f));
        // The contact is queued before the tick, and the tick delivers it to the glue. The
        // velocities must be set by then, because they decide whether the pair bumps.
        NxScriptedInjectContact(*Scene, Touch(KitOf(A), KitOf(B)));
        KTickLevelNovodex(Level, 1.f / 60.f);
        EXPECT_EQ(CountEvents("Bump"), C.Bumps) << C.Speed;
    }

    // Against level geometry (no engine actor) the body marks its contact
    // region; the next tick's push clears the mark.
    NxActorDesc FloorDesc;
    NxShapeDesc Box;
    Box.type = NX_SHAPE_BOX;
    FloorDesc.shapes.push_back(Box);
    // Nothing sets this actor's userData, so the glue finds no engine actor behind it and treats
    // it as level geometry.
    NxActor* const Floor = Scene->createActor(FloorDesc);
    NxScriptedInjectContact(*Scene, Touch(KitOf(A), Floor));
    KTickLevelNovodex(Level, 1.f / 60.f);
    KParams* const P = A->KinemParamsPtr;
    EXPECT_TRUE(P->bContactingLevel);
    // Kit values come back in world units: the point at height 1 becomes 100 and the value 2
    // becomes 200. The normal turns from +Z to -Z because the body is the first actor of the pair.
    EXPECT_EQ(P->ContactRegionCenter, FVector(0.f, 0.f, 100.f));
    EXPECT_EQ(P->ContactRegionNormal, FVector(0.f, 0.f, -1.f));
    EXPECT_FLOAT_EQ(P->ContactRegionNormalForce, 200.f);
    // No contact is injected for this tick, so the mark is cleared and not set again. Code that
    // reads bContactingLevel has to do so between two ticks.
    KTickLevelNovodex(Level, 1.f / 60.f);
    EXPECT_FALSE(P->bContactingLevel);

    // A report naming an actor that waits for release is ignored.
    ReleaseNxActor(*KitOf(B), false);
    // The report is called directly because a tick would release the queued actor before stepping,
    // and the pair could no longer name it.
    PHY_cl_NovodexContactReport Report;
    NxContactPair Pair = Touch(KitOf(A), KitOf(B));
    Report.onContactNotify(Pair, 0);
    EXPECT_FALSE(P->bContactingLevel);
}

// UpdateToNovodex compares each record value with the kit's and calls a setter only on a real
// difference. SetCalls counts those setter calls, so an unchanged count proves that nothing was
// written.
TEST_F(PhysicsGlue, TheRecordWritesOnlyWhatDiffersAndRescalesShapesWithDrawScale)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    AActor* const A = Body(NovodexScene(), FVector(0.f, 0.f, 100.f), PHYS_RigidBody);
    NxActor* const Kit = KitOf(A);
    KParams* const P = A->KinemParamsPtr;
    P->KInertiaTensor[0] = 2.f;   // yy and zz stay 0: the tensor is not sent
    P->UpdateToNovodex();
    EXPECT_FLOAT_EQ(Kit->getMass(), 100.f);
    // The record's mass also reaches the engine actor, so the two sides agree at 100.
    EXPECT_FLOAT_EQ(A->Mass, 100.f);
    EXPECT_FLOAT_EQ(Kit->getLinearDamping(), 0.2f);
    EXPECT_FLOAT_EQ(Kit->getSleepLinearVelocity(), 0.15f);
    // Only the first diagonal entry was filled in, and a tensor with zero entries on its diagonal
    // must not reach the body.
    EXPECT_NE(Kit->getMassSpaceInertiaTensor().x, 2.f);
    const NxU32 Calls = Kit->SetCalls;
    P->UpdateToNovodex();
    EXPECT_EQ(Kit->SetCalls, Calls);

    // One part in twenty thousand stays below the tolerance; one in a thousand does not.
    P->KMaxAngularSpeed *= 1.00005f;
    P->UpdateToNovodex();
    EXPECT_EQ(Kit->SetCalls, Calls);
    // The factors stack: the kit still holds the first value, so the record is now off by 1.00005
    // times 1.001, about one part in 950. Just one property differs, hence exactly one more call.
    P->KMaxAngularSpeed *= 1.001f;
    P->UpdateToNovodex();
    EXPECT_EQ(Kit->SetCalls, Calls + 1);

    // Only DrawScale rescales the shapes.
    A->DrawScale3D = FVector(1.f, 1.f, 3.f);
    P->UpdateToNovodex();
    EXPECT_EQ(Kit->getShapes()[0]->getDimensions(), NxVec3(0.5f, 0.5f, 0.5f));
    A->DrawScale = 2.f;
    // The shapes were sized for a scale of 1, so going to 2 doubles each half size from 0.5 to 1.
    P->UpdateToNovodex();
    EXPECT_EQ(Kit->getShapes()[0]->getDimensions(), NxVec3(1.f, 1.f, 1.f));
    // The record remembers the scale its shapes now have. If it did not, the next update would
    // scale them a second time.
    EXPECT_FLOAT_EQ(P->KScale, 2.f);
}

TEST_F(PhysicsGlue, ThePullDropsBodiesThatLeaveTheWorldOrGoTooFast)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    // Physics is the mode expected after the pull: PHYS_RigidBody if the body is kept, PHYS_None
    // if it is dropped.
    struct FCase { const char* What; NxVec3 Position, Velocity; BYTE Physics; };
    // Positions and speeds are in kit units. 2621.45 becomes 262145 world units, one past the
    // limit, and 20.5 lies just over the speed limit of 20. Each dropping case breaks a single
    // limit, so each limit is tested by itself.
    const FCase Cases[] = {
        { "inside, slow", NxVec3(10.f, 0.f, 1.f), NxVec3(1.f, 2.f, -1.f), PHYS_RigidBody },
        { "past 262144", NxVec3(2621.45f, 0.f, 1.f), NxVec3(0.f, 0.f, -1.f), PHYS_None },
        { "faster than 20 kit units", NxVec3(10.f, 0.f, 1.f), NxVec3(0.f, 20.5f, 0.f), PHYS_None },
    };
    for (const FCase& C : Cases)
    {
        AActor* const A = Body(NovodexScene(), FVector(0.f, 0.f, 100.f), PHYS_RigidBody);
        KitOf(A)->setGlobalPosition(C.Position);
        KitOf(A)->setLinearVelocity(C.Velocity);
        // The pull is called directly, with no tick, so no step can change the position and
        // velocity just set.
        UpdateActorFromNovodexActor(Level, A, KitOf(A), 1.f / 60.f);
        EXPECT_EQ(A->Physics, C.Physics) << C.What;
        if (C.Physics == PHYS_RigidBody)
        {
            // Kit metres a second to world units: each axis times 100.
            EXPECT_EQ(A->Velocity, FVector(100.f, 200.f, -100.f)) << C.What;
        }
    }
}

TEST_F(PhysicsGlue, KitMatricesBecomeRotators)
{
    // A default NxMat33 is the identity, which must give a rotator of zeros.
    const FRotator Flat = GetRotatorFromMatrix(NxMat33());
    EXPECT_EQ(Flat.Pitch, 0);
    EXPECT_EQ(Flat.Yaw, 0);
    EXPECT_EQ(Flat.Roll, 0);
    NxMat33 Over;
    Over.m[1][1] = Over.m[2][2] = -1.f;   // 180° about X
    // A full turn is 65536 rotator units, so half a turn would be 32768; the conversion gives one
    // unit less.
    EXPECT_EQ(GetRotatorFromMatrix(Over).Roll, 32767);
}

// Which shapes a cylinder gets depends on its height against its radius. With radius 10 and height
// 100, 100 - 2 * 10 = 80 units remain for the capsule's straight part, 0.8 in the kit. With height
// 20 nothing remains, so three boxes turned against each other stand in for it.
TEST_F(PhysicsGlue, CylindersBecomeACapsuleWithEndsOrThreeTurnedBoxes)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    struct FCase { FLOAT Height; std::vector<NxShapeType> Types; };
    const FCase Cases[] = {
        { 100.f, { NX_SHAPE_CAPSULE, NX_SHAPE_BOX, NX_SHAPE_BOX } },
        { 20.f, { NX_SHAPE_BOX, NX_SHAPE_BOX, NX_SHAPE_BOX } },
    };
    for (const FCase& C : Cases)
    {
        FKAggregateGeom Geom;
        FKCylinderElem Cylinder;
        Cylinder.TM = FMatrix::Identity;
        Cylinder.Radius = 10.f;
        Cylinder.Height = C.Height;
        Geom.CylinderElems.AddItem(Cylinder);
        NxActor* const Kit = KAggregateShape(&Geom, nullptr, true, 1.f);
        ASSERT_NE(Kit, nullptr);
        // This has to be fatal, since the loop below indexes three shapes.
        ASSERT_EQ(Kit->getNbShapes(), 3u) << C.Height;
        for (NxU32 i = 0; i < 3; i++)
            EXPECT_EQ(Kit->getShapes()[i]->getType(), C.Types[i]) << C.Height << " shape " << i;
        if (C.Height == 100.f)
        {
            EXPECT_FLOAT_EQ(Kit->getShapes()[0]->getHeight(), 0.8f);
            // The end boxes are centred 45 units from the middle, 5 units inside the cylinder's
            // ends at 50.
            EXPECT_FLOAT_EQ(Kit->getShapes()[1]->getLocalPosition().z, -0.45f);   // the lower end first
            EXPECT_FLOAT_EQ(Kit->getShapes()[2]->getLocalPosition().z, 0.45f);
        }
        else
            EXPECT_NEAR(Kit->getShapes()[1]->getLocalPose().M.m[0][0], -0.5f, 1e-5f);
    }
    // A convex element gives no shape here, and a geometry that yields no shapes gives a null
    // actor, so callers have to check the result.
    FKAggregateGeom OnlyConvex;
    OnlyConvex.ConvexElems.AddZeroed(1);
    EXPECT_EQ(KAggregateShape(&OnlyConvex, nullptr, true, 1.f), nullptr);
}

// Four linked nodes go into the cooking and two come out: the quads at heights 0 and 10. The node
// with the flagged surface and the one with 17 corners contribute no triangles. After that the
// cooked bytes are spoiled, to show that starting the level replaces them.
TEST_F(PhysicsGlue, TheLevelsBspCooksIntoTriangleFansAndIsRecookedWhenUnreadable)
{
    UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    const FPlane Up(0.f, 0.f, 1.f, 0.f);
    AddPolygonNode(M, Up, { FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0) });
    const INT Hidden = AddPolygonNode(M, Up, { FVector(0, 0, 5), FVector(1, 0, 5), FVector(1, 1, 5) });
    M->Surfs(M->Nodes(Hidden).iSurf).PolyFlags = 0x08;
    std::vector<FVector> Many;
    for (INT i = 0; i < 17; i++)
        Many.push_back(FVector(appCos(i * 0.3f) * 50.f, appSin(i * 0.3f) * 50.f, 9.f));
    const INT Big = AddPolygonNode(M, Up, { Many[0], Many[1], Many[2] });
    // The pool start is taken before the loop appends, so it points at the first of the 17 new
    // vertices. The three that came with the node are simply no longer referred to.
    M->Nodes(Big).iVertPool = M->Verts.Num();
    for (const FVector& P : Many)
        M->Verts.AddItem(FVert{ M->Points.AddItem(P), 0 });
    // The count is raised after the vertices exist, so the node does not refer to entries beyond
    // the pool.
    M->Nodes(Big).NumVertices = 17;
    const INT Second = AddPolygonNode(M, Up, { FVector(0, 0, 10), FVector(100, 0, 10), FVector(100, 100, 10), FVector(0, 100, 10) });
    UMaterial* const Stone = NewObject<UShader>();
    // 25 lies past the scene's last material, 19. The cooked triangles are expected to carry 19,
    // so the index is clamped and does not fall back to 0.
    Stone->MaterialSurfaceType.NxMaterial = 25;
    M->Surfs(M->Nodes(Second).iSurf).Material = Stone;
    // The nodes form one chain through a front, a back and a coplanar link. The last quad can only
    // be reached through the two nodes that draw nothing, so the walk has to go on past a node it
    // leaves out.
    M->Nodes(0).iFront = Hidden;
    M->Nodes(Hidden).iBack = Big;
    M->Nodes(Big).iPlane = Second;
    Level->Model = M;

    KCreateLevelTrilist(Level);
    ASSERT_NE(Level->pNovodexTriList, nullptr);
    NxTriangleMesh* const Mesh = ReadBack(Level->pNovodexTriList);
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->Vertices.size(), 8u);
    // Each quad becomes a fan around its first corner: 0, 1, 2 and 0, 2, 3, then the same with 4
    // added for the second quad. Quads do not share vertices, hence eight.
    EXPECT_EQ(Mesh->Indices, (std::vector<NxU32>{ 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }));
    // One material for each triangle, not for each polygon, so every quad's index appears twice.
    EXPECT_EQ(Mesh->Materials, (std::vector<NxU16>{ 0, 0, 19, 19 }));
    EXPECT_FLOAT_EQ(Mesh->Vertices[5].x, 1.f);
    KNovodexData->PhysicsSDK->releaseTriangleMesh(*Mesh);

    // Bytes from some other cooking are cooked again from the geometry.
    Level->pNovodexTriList->data[3] ^= 0xFF;
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    ASSERT_EQ(NovodexScene()->getNbActors(), 1u);
    // Twelve indices are the four triangles again, so the mesh was rebuilt from the BSP.
    EXPECT_EQ(NovodexScene()->getActors()[0]->getShapes()[0]->getTriangleMesh()->Indices.size(), 12u);
    EXPECT_EQ(Level->pNovodexTriList->data[3], (BYTE)(NX_COOKED_MESH_MAGIC & 0xFF));
}

// Needs no fixture, since the buffers work without a running kit.
TEST(CookedList, GrowsByWhatIsMissingPlus4096AndStoresBigEndian)
{
    MemoryWriteBuffer Chained;
    EXPECT_EQ(Chained.data, nullptr);
    EXPECT_EQ(Chained.currentSize + Chained.maxSize, 0u);
    // Every store answers the stream itself, so stores chain.
    NxStream& Stream = Chained;
    EXPECT_EQ(&Stream.storeByte(1), &Stream);
    EXPECT_EQ(&Stream.storeWord(1).storeDword(2).storeFloat(3.f).storeDouble(4.0).storeBuffer("", 0), &Stream);
    // 1 + 2 + 4 + 4 + 8 bytes, and nothing for the empty block.
    EXPECT_EQ(Chained.currentSize, 19u);

    MemoryWriteBuffer Buffer;
    Buffer.storeByte(1);
    // An empty buffer lacks one byte, so it grows by 1 + 4096.
    EXPECT_EQ(Buffer.maxSize, 4097u);
    BYTE Block[4096] = {};
    Buffer.storeBuffer(Block, 4096);
    // 1 + 4096 bytes fill the capacity exactly, and an exact fit must not grow the buffer.
    EXPECT_EQ(Buffer.maxSize, 4097u);
    Buffer.storeByte(2);
    // One byte is missing at 4097, so the new capacity is 4097 + 1 + 4096 = 8194.
    EXPECT_EQ(Buffer.maxSize, 8194u);

    MemoryWriteBuffer Words;
    Words.storeDword(0x11223344);
    Words.storeWord(0x5566);
    Words.storeFloat(1.f);
    // The float 1 has the bit pattern 3F800000, stored high byte first like the integers.
    const BYTE Expected[] = { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x3F, 0x80, 0x00, 0x00 };
    ASSERT_EQ(Words.currentSize, (NxU32)sizeof(Expected));
    EXPECT_EQ(0, appMemcmp(Words.data, Expected, sizeof(Expected)));

    MemoryReadBuffer Reader(Words.data, (INT)Words.currentSize);
    EXPECT_EQ(Reader.readDword(), 0x11223344u);
    EXPECT_EQ(Reader.readWord(), 0x5566);
    EXPECT_FLOAT_EQ(Reader.readFloat(), 1.f);
    EXPECT_TRUE(Reader.readOk());
    // The ten stored bytes are used up. Reading further answers 0, which looks like valid data, so
    // only readOk tells a caller that the list was too short.
    EXPECT_EQ(Reader.readByte(), 0);
    EXPECT_FALSE(Reader.readOk());
}

// The whole path on a simulating backend: BSP is cooked into a floor, the crate falls, contact
// marks the record, sleep starts the clock, and a pull beyond the world's edge ends rigid-body
// physics.
TEST_F(PhysicsGlueOverBullet, ACrateDroppedOnTheCookedFloorLandsTouchesTheLevelAndSleeps)
{
    UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    AddPolygonNode(M, FPlane(0.f, 0.f, 1.f, 0.f),
                   { FVector(-1000, -1000, 0), FVector(1000, -1000, 0), FVector(1000, 1000, 0), FVector(-1000, 1000, 0) });
    Level->Model = M;
    Level->URL.Map = "testleve2";
    Level->GetLevelInfo()->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, -950.f);
    KInitLevelNovodex(Level);
    ASSERT_EQ(NovodexScene()->getNbActors(), 1u);   // the floor, cooked from the level's BSP
    // A crate 100 units a side, dropped from 200 units.
    AActor* const Crate = Body(NovodexScene(), FVector(0.f, 0.f, 200.f), PHYS_RigidBody);
    Crate->bMovable = 1;
    KParams* const P = Crate->KinemParamsPtr;
    bool bTouched = false;
    // At most 300 frames, ten seconds at 30 a second. The loop ends early when KTimeAsleep leaves
    // its negative waking value.
    for (INT Frame = 0; Frame < 30 * 10 && P->KTimeAsleep < 0.f; Frame++)
    {
        KTickLevelNovodex(Level, 1.f / 30.f);
        // Gathered on every frame, because each tick clears the mark before contacts can set it
        // again; a single look after the loop could miss the landing.
        bTouched |= P->bContactingLevel != 0;
    }
    EXPECT_TRUE(bTouched);
    EXPECT_GE(P->KTimeAsleep, 0.f);
    EXPECT_EQ(Crate->Physics, PHYS_RigidBody);
    // The floor is at 0 and the crate is 100 high, so its centre rests near 50. The tolerances
    // leave room for the solver's settling and a little drift.
    EXPECT_NEAR(Crate->Location.Z, 50.f, 3.f);
    EXPECT_NEAR(Crate->Location.X, 0.f, 20.f);

    // Knocked past the world's edge, it leaves rigid-body physics at the next pull.
    NxMat34 Far = KitOf(Crate)->getGlobalPose();
    Far.t.x = 2621.45f;
    KitOf(Crate)->setGlobalPose(Far);
    // The loop ended with the body asleep, so it is woken before the tick that should pull it.
    KitOf(Crate)->wakeUp();
    KTickLevelNovodex(Level, 1.f / 30.f);
    EXPECT_EQ(Crate->Physics, PHYS_None);
}

TEST_F(PhysicsGlue, AJointLinksTwoKitActorsOnlyOnceEitherWayRound)
{
    NxJointDesc Desc;
    // The missing scene is handled before the actors matter, so null actors are fine here.
    EXPECT_EQ(CreateJointIfDoesNotExist(Desc, nullptr, nullptr, false), nullptr);   // no scene yet
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    AActor* const A = Body(NovodexScene(), FVector(0.f, 0.f, 100.f));
    AActor* const B = Body(NovodexScene(), FVector(0.f, 0.f, 300.f));
    NxJoint* const Joint = CreateJointIfDoesNotExist(Desc, KitOf(A), KitOf(B), true);
    ASSERT_NE(Joint, nullptr);
    EXPECT_EQ(Joint->Desc.globalAnchor, NxVec3(0.f, 0.f, 1.f));   // where the first actor stands
    NxJointDesc Again;
    // The pair is recognised whichever actor comes first, so a caller that gets null must take it
    // as either no scene or an existing joint.
    EXPECT_EQ(CreateJointIfDoesNotExist(Again, KitOf(B), KitOf(A), false), nullptr);
    EXPECT_EQ(CreateJointIfDoesNotExist(Again, KitOf(A), KitOf(B), false), nullptr);
    AActor* const C = Body(NovodexScene(), FVector(0.f, 0.f, 500.f));
    // The second actor already has a joint, but the rule is about pairs: with a new partner it may
    // be linked again.
    EXPECT_NE(CreateJointIfDoesNotExist(Again, KitOf(B), KitOf(C), false), nullptr);
}

TEST_F(PhysicsGlue, BspNodesBecomePolygonsDepthFirstAndOnlyWhereTheyDrawAPolygon)
{
    UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    const FPlane Up(0.f, 0.f, 1.f, 0.f);
    // Each node's triangle lies at the height of its place in the expected order.
    const auto Node = [&](FLOAT Z) { return AddPolygonNode(M, Up, { FVector(0, 0, Z), FVector(9, 0, Z), FVector(9, 9, Z) }); };
    // The nodes are made in a different order from the one expected, so a walk by index would
    // fail. The heights say root 0, its front 1, that node's front 2, back 3 and coplanar 4.
    const INT Root = Node(0.f), Front = Node(1.f), Back = Node(3.f), Coplanar = Node(4.f), FrontsFront = Node(2.f);
    M->Nodes(Root).iFront = Front;
    M->Nodes(Root).iBack = Back;
    M->Nodes(Root).iPlane = Coplanar;
    M->Nodes(Front).iFront = FrontsFront;
    M->Surfs(M->Nodes(Root).iSurf).PolyFlags = 0xC3000001;   // the four editor-only bits go
    // The walk starts at node 0, the root, which was the first node added.
    Novodex_MakeEdPolys(M, 0);
    ASSERT_EQ(M->Polys->Element.Num(), 5);
    for (INT i = 0; i < 5; i++)
        EXPECT_EQ(M->Polys->Element(i).Vertex[0].Z, (FLOAT)i);
    EXPECT_EQ(M->Polys->Element(0).PolyFlags, 0x00000001u);

    struct FCase { const char* What; DWORD Flags; BYTE Vertices; };
    const FCase NoPolygon[] = {
        { "a surface flagged 0x08", 0x08, 3 }, { "a surface flagged 0x80", 0x80, 3 }, { "two vertices", 0, 2 },
    };
    for (const FCase& C : NoPolygon)
    {
        // These nodes are added without being linked to the tree and are converted one at a time,
        // so each case stands alone. A result of 0 means that no polygon was made.
        const INT i = Node(9.f);
        M->Surfs(M->Nodes(i).iSurf).PolyFlags = C.Flags;
        M->Nodes(i).NumVertices = C.Vertices;
        FPoly Poly;
        EXPECT_EQ(Novodex_bspNodeToFPoly(M, i, &Poly), 0) << C.What;
    }

    // Cooking empties the list again, and leaves a stream that exists alone.
    MemoryWriteBuffer* Cooked = nullptr;
    // Removes the five polygons left by the direct call above, so the cooking starts from an empty
    // list.
    M->Polys->Element.Empty();
    KCreateTrilist(M, &Cooked);
    ASSERT_NE(Cooked, nullptr);
    // The model's polygon list serves only as working space during cooking.
    EXPECT_EQ(M->Polys->Element.Num(), 0);
    MemoryWriteBuffer* const First = Cooked;
    // A stream that is already set is kept as it is. To force a new cooking, a caller has to
    // delete the stream and null the pointer first.
    KCreateTrilist(M, &Cooked);
    EXPECT_EQ(Cooked, First);
    // The stream belongs to the caller.
    delete Cooked;
}

TEST_F(PhysicsGlue, ACollisionTreeGivesEachTriangleItsOwnReversedCorners)
{
    TArray<FStaticMeshVertex> Vertices;
    for (const FVector& P : { FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0) })
        Vertices.AddItem(FStaticMeshVertex{ P, FVector(0, 0, 1) });
    FkDOPTree Tree;
    Tree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 1, 2, 1 });
    // Slot 5 is beyond the two material slots, so this triangle must fall back to material 0 and
    // not read past the array. The first triangle uses slot 1 and gets that material's 4.
    Tree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 2, 3, 5 });   // its slot lies past the list
    UMaterial* const Stone = NewObject<UShader>();
    Stone->MaterialSurfaceType.NxMaterial = 4;
    UStaticMesh* const Slots = NewObject<UStaticMesh>();
    Slots->Materials.AddZeroed(2);
    Slots->Materials(1).Material = Stone;
    INT NumVerts = 0, NumTriangles = 0;
    NxU32* Indices = nullptr;
    FLOAT* Points = nullptr;
    NxU16* Materials = nullptr;
    ASSERT_TRUE(bCreateTrianglesListFromkDOPTree(Tree, Slots, Vertices, &NumVerts, &NumTriangles, &Indices, &Points,
                                                 &Materials));
    // The triangles have two corners in common, yet each gets three points of its own, so there
    // are six and the indices simply count up.
    EXPECT_EQ(NumVerts, 6);
    EXPECT_EQ(NumTriangles, 2);
    EXPECT_EQ(std::vector<NxU32>(Indices, Indices + 6), (std::vector<NxU32>{ 0, 1, 2, 3, 4, 5 }));
    // Corners 2, 1, 0 of the first triangle, in kit units.
    EXPECT_EQ(std::vector<FLOAT>(Points, Points + 9), (std::vector<FLOAT>{ 1, 1, 0, 1, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(Materials[0], 4);
    EXPECT_EQ(Materials[1], 0);
    // All three arrays are handed over to the caller, who frees them with appFree.
    appFree(Indices);
    appFree(Points);
    appFree(Materials);

    // A tree naming a vertex it lacks gives no list and no stream.
    Tree.Triangles(1).VertexIndex1 = 4;
    MemoryWriteBuffer* Cooked = nullptr;
    KCreateTrilist(&Tree, Slots, Vertices, &Cooked);
    EXPECT_EQ(Cooked, nullptr);
}

// A skeleton is made when a half size is strictly below 0.2 or when it is forced. A moving shape's
// skeleton has half the box's half size, so 0.19 gives 0.095 and 0.5 gives 0.25. A fixed one keeps
// the full 0.19 and also gets the dynamic-dynamic flag.
TEST_F(PhysicsGlue, SmallShapesGetAContinuousCollisionSkeletonOfTheirHalfSize)
{
    Level->URL.Map = "testleve2";
    KInitLevelNovodex(Level);
    struct FCase { const char* What; NxReal Half; bool bDynamic, bForce, bSkeleton; NxReal SkeletonHalf; };
    const FCase Cases[] = {
        { "below 0.2, moving: half of its half size", 0.19f, true, false, true, 0.095f },
        { "exactly 0.2", 0.2f, true, false, false, 0.f },
        { "forced", 0.5f, true, true, true, 0.25f },
        { "below 0.2, fixed: its half size and dynamic-dynamic CCD", 0.19f, false, false, true, 0.19f },
    };
    for (const FCase& C : Cases)
    {
        NxActorDesc Desc;
        NxShapeDesc Box;
        Box.type = NX_SHAPE_BOX;
        // Only one axis is thin while the others stay at 1, so a single small side is enough to
        // ask for a skeleton.
        Box.dimensions = NxVec3(C.Half, 1.f, 1.f);
        Desc.shapes.push_back(Box);
        NxActor* const Kit = NovodexScene()->createActor(Desc);
        InitCCDOnNxActor(Kit, C.bDynamic, C.bForce);
        NxShape* const Shape = Kit->getShapes()[0];
        ASSERT_EQ(Shape->getCCDSkeleton() != nullptr, C.bSkeleton) << C.What;
        EXPECT_EQ(Shape->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD), C.bSkeleton && !C.bDynamic) << C.What;
        if (!C.bSkeleton)
            continue;
        EXPECT_FLOAT_EQ(Kit->getCCDMotionThreshold(), 1.f) << C.What;
        const std::vector<NxVec3>& Points = Shape->getCCDSkeleton()->Points;
        ASSERT_EQ(Points.size(), 8u);
        // The last of the eight corners lies on the positive side of x, so it shows the skeleton's
        // half size directly.
        EXPECT_FLOAT_EQ(Points[7].x, C.SkeletonHalf) << C.What;
        // Six faces of two triangles each, with three indices to a triangle.
        EXPECT_EQ(Shape->getCCDSkeleton()->Indices.size(), 36u);
    }
}

TEST_F(PhysicsGlue, ARigidActorGetsItsRecordWhenSpawnedWithoutOne)
{
    AActor* const Crate = Level->SpawnActor(AKActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 100.f));
    ASSERT_NE(Crate, nullptr);
    KParams* const Record = Crate->KinemParamsPtr;
    ASSERT_NE(Record, nullptr);
    // Marks the record as made by the engine and not supplied with the actor.
    EXPECT_TRUE(Crate->bIsNewKParam);
    EXPECT_EQ(Record->eType, 0);
    EXPECT_FLOAT_EQ(Record->KMass, 100.f);
    EXPECT_FLOAT_EQ(Record->KImpactThreshold, 800.f);
    // -1 stands for awake; counting starts from 0 once the body sleeps.
    EXPECT_FLOAT_EQ(Record->KTimeAsleep, -1.f);
    // With the flag cleared, the record looks as if it had been supplied. Spawning again must then
    // keep both the record and the cleared flag.
    Crate->bIsNewKParam = 0;
    Crate->Spawned();
    EXPECT_EQ(Crate->KinemParamsPtr, Record);
    EXPECT_FALSE(Crate->bIsNewKParam);
}

TEST_F(PhysicsGlue, MeshPhysicsPropertiesComeBackAsStoredAndOlderFilesHaveNoCapsules)
{
    UKMeshProps* const Saved = NewObject<UKMeshProps>();
    Saved->InertiaTensor[3] = 2.f;
    Saved->COMOffset = FVector(1.f, 2.f, 3.f);
    FKBoxElem Box;
    Box.TM = FMatrix::Identity;
    Box.MaterialID = 5;
    Box.X = 10.f;
    Saved->AggGeom.BoxElems.AddItem(Box);
    FKCapsuleElem Capsule;
    Capsule.TM = FMatrix::Identity;
    Capsule.Radius = 4.f;
    Saved->AggGeom.CapsuleElems.AddItem(Capsule);
    // The versions lie around two format changes: 133 has neither capsules nor box materials, 136
    // has capsules only, and 137 has both.
    for (const INT Version : { 133, 136, 137 })
    {
        FLayoutArchive Out(0, 1);
        Out.ArVer = Version;
        Saved->Serialize(Out);
        UKMeshProps* const Loaded = NewObject<UKMeshProps>();
        FLayoutArchive In(1, 1, Out.Bytes);
        In.ArVer = Version;
        Loaded->Serialize(In);
        EXPECT_FALSE(In.IsError()) << Version;
        // Reading must stop exactly at the end of what was written. If saving and loading
        // disagreed on a version's fields, bytes would be left over or missing here.
        EXPECT_EQ(In.Tell(), In.TotalSize()) << Version;
        EXPECT_FLOAT_EQ(Loaded->InertiaTensor[3], 2.f);
        EXPECT_EQ(Loaded->COMOffset, FVector(1.f, 2.f, 3.f));
        ASSERT_EQ(Loaded->AggGeom.BoxElems.Num(), 1) << Version;
        EXPECT_FLOAT_EQ(Loaded->AggGeom.BoxElems(0).X, 10.f);
        // Before 137 the box material is not in the file, so loading has to give INDEX_NONE
        // instead of leaving a stray value.
        EXPECT_EQ(Loaded->AggGeom.BoxElems(0).MaterialID, Version >= 137 ? 5 : INDEX_NONE) << Version;
        EXPECT_EQ(Loaded->AggGeom.CapsuleElems.Num(), Version >= 134 ? 1 : 0) << Version;
    }
}

namespace
{

// Rigid actors made from what the engine actor carries: its static mesh,
// its record, its physics mode.
class RigidActors : public PhysicsGlue
{
protected:
    // Each of these tests starts with a scene in place, since making a kit actor needs one.
    void SetUp() override
    {
        PhysicsGlue::SetUp();
        Level->URL.Map = "testleve2";
        KInitLevelNovodex(Level);
        ASSERT_NE(NovodexScene(), nullptr);
    }

    // A floor quad of 100 units as two collision triangles, blocking rigid
    // bodies in Mode; with bSimple its physics properties hold a box of 100.
    static UStaticMesh* QuadMesh(CollisionWith Mode, bool bSimple)
    {
        // The same quad serves as visual and as simplified triangles, so Mode alone decides which
        // set the actor uses.
        UStaticMesh* const M = NewObject<UStaticMesh>();
        for (const FVector& P : { FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0) })
            M->VertexStream.Vertices.AddItem(FStaticMeshVertex{ P, FVector(0, 0, 1) });
        M->kDOPTree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 1, 2, 0 });
        M->kDOPTree.Triangles.AddItem(FkDOPCollisionTriangle{ 0, 2, 3, 0 });
        M->SimplifiedCollisionkDOPTree = M->kDOPTree;
        M->CollisionVertices = M->VertexStream.Vertices;
        M->CollisionParameters.bytes.BlockNovodex = Mode;
        if (bSimple)
        {
            M->KPhysicsProps = NewObject<UKMeshProps>();
            FKBoxElem Box;
            Box.TM = FMatrix::Identity;
            // These are full edge lengths: at a scale of 1 the kit gets half of 100 units, 0.5,
            // plus its skin.
            Box.X = Box.Y = Box.Z = 100.f;
            M->KPhysicsProps->AggGeom.BoxElems.AddItem(Box);
        }
        return M;
    }

    // Sets up only the engine side. No kit actor exists until the test calls KInitActorNovodex, so
    // meshes, scales and record values may still be changed after this returns.
    AActor* Place(UClass* Class, UStaticMesh* Mesh, BYTE Physics, bool bBlockKarma)
    {
        AActor* const A = Level->SpawnActor(Class, NAME_None, FVector(0.f, 0.f, 200.f), FRotator(0, 0, 0), nullptr, 1);
        A->StaticMesh = Mesh;
        A->Physics = Physics;
        A->bBlockKarma = bBlockKarma;
        A->KEnabled = 1;
        // Both scales are set explicitly, so a class's default scale cannot alter the expected
        // sizes.
        A->DrawScale = 1.f;
        A->DrawScale3D = FVector(1.f, 1.f, 1.f);
        return A;
    }
    // Hides the base fixture's version and asks the actor itself; the result is null when no kit
    // actor was made.
    static NxActor* KitOf(AActor* A) { return (NxActor*)A->getNxActor(); }
};

} // namespace

// A rigid body needs simple geometry, as triangles alone give it no kit actor, while an actor
// standing still can use either kind of triangles. With simple geometry the physics mode decides
// between a freely moving and a kinematic body. A mesh that blocks nothing gives none.
TEST_F(RigidActors, EachActorGetsTheKitActorItsMeshAndModeAllow)
{
    enum EKit { None, Triangles, Moving, Kinematic };
    struct FCase { const char* What; UClass* Class; CollisionWith Mode; bool bSimple; BYTE Physics; bool bBlock;
                   EKit Kit; };
    const FCase Cases[] = {
        { "a rigid body on triangles only", AKActor::StaticClass(), COL_WITH_Visual, false, PHYS_RigidBody, true, None },
        { "the same mesh standing still", AStaticMeshActor::StaticClass(), COL_WITH_Visual, false, PHYS_None, true,
          Triangles },
        { "simplified triangles standing still", AStaticMeshActor::StaticClass(), COL_WITH_CollisionModel, false,
          PHYS_None, true, Triangles },
        { "a rigid body on simple geometry", AKActor::StaticClass(), COL_WITH_CollisionModel, true, PHYS_RigidBody, true,
          Moving },
        { "simple geometry the engine moves", AKActor::StaticClass(), COL_WITH_CollisionModel, true, PHYS_None, true,
          Kinematic },
        { "a mesh that lets rigid bodies through", AKActor::StaticClass(), COL_WITH_Nothing, true, PHYS_RigidBody, true,
          None },
    };
    for (const FCase& C : Cases)
    {
        AActor* const A = Place(C.Class, QuadMesh(C.Mode, C.bSimple), C.Physics, C.bBlock);
        // Taking the record away forces KInitActorNovodex to make one. The pointer must be nulled
        // as well, or the glue would use freed memory; deleting a null record is harmless.
        delete A->KinemParamsPtr;   // the rigid-body actor's own record from spawning
        A->KinemParamsPtr = nullptr;
        KInitActorNovodex(A);
        // A record appears even in the cases that end without a kit actor.
        ASSERT_NE(A->KinemParamsPtr, nullptr) << C.What;
        EXPECT_TRUE(A->bIsNewKParam) << C.What;
        NxActor* const Kit = KitOf(A);
        ASSERT_EQ(Kit != nullptr, C.Kit != None) << C.What;
        if (!Kit)
            continue;
        // The link back to the engine actor is how contact reports find it.
        EXPECT_EQ(Kit->userData, A) << C.What;
        EXPECT_EQ(Kit->isDynamic(), C.Kit == Moving || C.Kit == Kinematic) << C.What;
        // Body flags belong to dynamic actors only, so they are not read from a fixed one.
        if (Kit->isDynamic())
        {
            EXPECT_EQ(Kit->readBodyFlag(NX_BF_KINEMATIC), C.Kit == Kinematic) << C.What;
        }
        EXPECT_EQ(Kit->getShapes()[0]->getType(), C.Kit == Triangles ? NX_SHAPE_MESH : NX_SHAPE_BOX) << C.What;
        EXPECT_EQ(Kit->getGlobalPosition(), NxVec3(0.f, 0.f, 2.f)) << C.What;
        // A second start makes nothing new.
        const NxU32 Before = NovodexScene()->getNbActors();
        // Starting an actor twice must leave a single kit actor, both in the count and in the
        // handle.
        KInitActorNovodex(A);
        EXPECT_EQ(NovodexScene()->getNbActors(), Before) << C.What;
        EXPECT_EQ(KitOf(A), Kit) << C.What;
    }

    // A body in rigid-body physics that blocks nothing only carries its motion.
    AActor* const Carried = Place(ALevelTestActor::StaticClass(), nullptr, PHYS_RigidBody, false);
    KInitActorNovodex(Carried);
    ASSERT_NE(KitOf(Carried), nullptr);
    EXPECT_TRUE(KitOf(Carried)->getShapes()[0]->getFlag(NX_SF_DISABLE_COLLISION));
    EXPECT_TRUE(KitOf(Carried)->getShapes()[0]->getFlag(NX_SF_DISABLE_RAYCASTING));
    // Neither blocking nor moving: no record, no kit actor.
    AActor* const Bystander = Place(ALevelTestActor::StaticClass(), QuadMesh(COL_WITH_Visual, false), PHYS_None, false);
    KInitActorNovodex(Bystander);
    EXPECT_EQ(Bystander->KinemParamsPtr, nullptr);
}

TEST_F(RigidActors, ABlockingVolumeAndAnUnreadableMeshListBecomeCookedTriangles)
{
    AActor* const Volume = Place(ABlockingVolume::StaticClass(), nullptr, PHYS_None, true);
    Volume->Brush = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    AddPolygonNode(Volume->Brush, FPlane(0.f, 0.f, 1.f, 0.f),
                   { FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0) });
    KInitActorNovodex(Volume);
    ASSERT_NE(KitOf(Volume), nullptr);
    // The brush's quad becomes a fan of two triangles, six indices.
    EXPECT_EQ(KitOf(Volume)->getShapes()[0]->getTriangleMesh()->Indices.size(), 6u);

    // A mesh's list from another cooking is cooked again from the mesh.
    UStaticMesh* const Mesh = QuadMesh(COL_WITH_Visual, false);
    KCreateStaticMeshTrilist(Mesh);
    ASSERT_NE(Mesh->pNovodexTriList, nullptr);
    // Spoils the low byte of the magic number, as in the level's case, after the list was first
    // cooked.
    Mesh->pNovodexTriList->data[3] ^= 0xFF;
    AActor* const Floor = Place(AStaticMeshActor::StaticClass(), Mesh, PHYS_None, true);
    KInitActorNovodex(Floor);
    ASSERT_NE(KitOf(Floor), nullptr);
    EXPECT_EQ(KitOf(Floor)->getShapes()[0]->getTriangleMesh()->Indices.size(), 6u);
    // Read through the mesh again, because the repaired list is stored there and other actors with
    // this mesh will use it.
    EXPECT_EQ(Mesh->pNovodexTriList->data[3], (BYTE)(NX_COOKED_MESH_MAGIC & 0xFF));
}

TEST_F(RigidActors, AMovingBodyTakesItsRecordsMassDampingAndTheKitsInertiaPerUnitScale)
{
    AActor* const A = Place(AKActor::StaticClass(), QuadMesh(COL_WITH_CollisionModel, true), PHYS_RigidBody, true);
    A->DrawScale = 2.f;
    KParams* const P = A->KinemParamsPtr;
    // The record must be changed before KInitActorNovodex, which builds the body from it.
    P->KMass = 40.f;
    P->KLinearDamping = 0.5f;
    P->bKStayUpright = 1;
    KInitActorNovodex(A);
    NxActor* const Kit = KitOf(A);
    ASSERT_NE(Kit, nullptr);
    EXPECT_FLOAT_EQ(Kit->getMass(), 40.f);
    EXPECT_FLOAT_EQ(Kit->getLinearDamping(), 0.5f);
    EXPECT_TRUE(Kit->readBodyFlag(NX_BF_FROZEN_ROT_X) && Kit->readBodyFlag(NX_BF_FROZEN_ROT_Y));
    EXPECT_FALSE(Kit->readBodyFlag(NX_BF_KINEMATIC));
    // The kit's tensor of the scaled box, kept for a scale of 1; off-diagonal entries 0.
    const NxVec3 I = Kit->getMassSpaceInertiaTensor();
    // Inertia grows with the square of the size when the mass is fixed, so the tensor at scale 2
    // is divided by 4 to suit a scale of 1. Entries 0 and 5 are the x and z diagonal; entry 1 lies
    // off it.
    EXPECT_FLOAT_EQ(P->KInertiaTensor[0], I.x / 4.f);
    EXPECT_FLOAT_EQ(P->KInertiaTensor[5], I.z / 4.f);
    EXPECT_EQ(P->KInertiaTensor[1], 0.f);
    // The shapes were made at twice the size: the record's scale says so.
    EXPECT_FLOAT_EQ(P->KScale, 2.f);
    // An edge of 100 units at scale 2 has a half size of 100, 1.0 in the kit, and the skin width
    // of 0.002 comes on top.
    EXPECT_NEAR(Kit->getShapes()[0]->getDimensions().x, 1.002f, 1e-5f);
}

TEST_F(RigidActors, ANewStaticMeshRemakesTheKitActorOrDropsTheRecord)
{
    AActor* const A = Place(AKActor::StaticClass(), QuadMesh(COL_WITH_CollisionModel, true), PHYS_RigidBody, true);
    KInitActorNovodex(A);
    NxActor* const Old = KitOf(A);
    ASSERT_NE(Old, nullptr);
    // The actor takes the new mesh before the switch is announced, since the kit actor is remade
    // from it.
    A->StaticMesh = QuadMesh(COL_WITH_CollisionModel, true);
    KSwitchStaticMeshForNovodex(A, A->StaticMesh);
    // Out of rigid-body physics, held by the engine, the old body gone at the next tick.
    EXPECT_EQ(A->Physics, PHYS_None);
    ASSERT_NE(KitOf(A), nullptr);
    EXPECT_NE(KitOf(A), Old);
    EXPECT_TRUE(KitOf(A)->readBodyFlag(NX_BF_KINEMATIC));
    // The old kit actor is only queued, not destroyed at once, so its address is still distinct
    // from the new one in the comparison above.
    EXPECT_NE(a_NxActorsToDestroy.FindItemIndex(Old), INDEX_NONE);

    // A mesh that lets rigid bodies through leaves no kit actor, and no record.
    A->StaticMesh = QuadMesh(COL_WITH_Nothing, true);
    // Here the record goes as well, so code that keeps a pointer to it across a switch would be
    // left with a dangling one.
    KSwitchStaticMeshForNovodex(A, A->StaticMesh);
    EXPECT_EQ(A->KinemParamsPtr, nullptr);
}

TEST_F(RigidActors, OnlyRigidBodiesTakeTheirStaticMeshsSettings)
{
    UStaticMesh* const Mesh = QuadMesh(COL_WITH_CollisionModel, true);
    Mesh->KParamsInStaticMesh.KMass = 5.f;
    Mesh->KParamsInStaticMesh.KAngularDamping = 0.7f;
    Mesh->KParamsInStaticMesh.bKStayUpright = 1;
    Mesh->KParamsInStaticMesh.bKStayUprightAllowRotate = 0;
    AActor* const Crate = Place(AKActor::StaticClass(), Mesh, PHYS_RigidBody, true);
    KInitActorNovodex(Crate);
    // The kit actor already exists, so the mesh's settings have to reach three places: the record,
    // the body and the engine actor's Mass.
    Crate->UpdateNovodexStaticMeshParams();
    KParams* const P = Crate->KinemParamsPtr;
    EXPECT_FLOAT_EQ(P->KMass, 5.f);
    EXPECT_FLOAT_EQ(P->KAngularDamping, 0.7f);
    EXPECT_TRUE(P->bKStayUpright);
    // The mesh's upright setting allows no turning, and that has to be copied along with the flag
    // above.
    EXPECT_FALSE(P->bKAllowRotate);
    EXPECT_FLOAT_EQ(KitOf(Crate)->getMass(), 5.f);
    EXPECT_FLOAT_EQ(Crate->Mass, 5.f);

    // Same mesh and same physics mode, only another class: its record keeps the default mass of
    // 100.
    AActor* const Other = Place(ALevelTestActor::StaticClass(), Mesh, PHYS_RigidBody, true);
    KInitActorNovodex(Other);
    Other->UpdateNovodexStaticMeshParams();
    EXPECT_FLOAT_EQ(Other->KinemParamsPtr->KMass, 100.f);
}

TEST_F(RigidActors, TheMapCheckNamesMeshesWithoutPrimitivesAndWeaponBlockingOnVisual)
{
    FMapCheckList Checks;
    FFeedbackContext* const SavedWarn = GWarn;
    // Reports go to the global GWarn, so it is swapped for a collecting one. The checks below are
    // non-fatal ones, which lets control reach the line that restores it before the list goes out
    // of scope.
    GWarn = &Checks;
    // Without physics properties the mesh has no primitives, which causes the first report; the
    // weapon flag set next causes the second.
    UStaticMesh* const Bare = QuadMesh(COL_WITH_Visual, false);
    Bare->CollisionParameters.bytes.Block3DWeapon = COL_WITH_Visual;
    AActor* const Crate = Place(AKActor::StaticClass(), Bare, PHYS_None, false);
    // Keeps only the reports that start with "Mover ", so messages from other checks on the same
    // actor do not disturb the comparison.
    const auto MeshReports = [&] {
        std::vector<std::pair<INT, std::string>> Found;
        for (const auto& R : Checks.Reports)
            if (R.second.rfind("Mover ", 0) == 0)
                Found.push_back(R);
        return Found;
    };
    Crate->CheckForErrors();
    const std::string Name = Crate->GetName(), MeshName = Bare->GetName();
    const std::vector<std::pair<INT, std::string>> Expected = {
        { 0, "Mover " + Name + " : is referencing a staticmesh without primitives: " + MeshName },
        { 0, "Mover " + Name + " : is referencing a staticmesh with Coll flags Weapon3D on Visual: " + MeshName },
    };
    EXPECT_EQ(MeshReports(), Expected);

    Checks.Reports.clear();
    // Both causes are removed together: this mesh has a box, and weapons are blocked by its
    // collision model. The earlier reports were cleared, so anything found now would be new.
    Crate->StaticMesh = QuadMesh(COL_WITH_CollisionModel, true);
    Crate->StaticMesh->CollisionParameters.bytes.Block3DWeapon = COL_WITH_CollisionModel;
    Crate->CheckForErrors();
    EXPECT_TRUE(MeshReports().empty());
    GWarn = SavedWarn;
}

TEST_F(RigidActors, AMeshWithOnlyACollisionModelCooksTheModel)
{
    UStaticMesh* const Mesh = QuadMesh(COL_WITH_CollisionModel, false);
    // With no simplified triangles and no physics box, the BSP collision model is the only source
    // left for this mode.
    Mesh->SimplifiedCollisionkDOPTree.Triangles.Empty();
    Mesh->CollisionModel = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    AddPolygonNode(Mesh->CollisionModel, FPlane(0.f, 0.f, 1.f, 0.f),
                   { FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0) });
    KCreateStaticMeshTrilist(Mesh);
    ASSERT_NE(Mesh->pNovodexTriList, nullptr);
    NxTriangleMesh* const Cooked = ReadBack(Mesh->pNovodexTriList);
    ASSERT_NE(Cooked, nullptr);
    // Six indices are the model's single quad as two triangles.
    EXPECT_EQ(Cooked->Indices.size(), 6u);
    KNovodexData->PhysicsSDK->releaseTriangleMesh(*Cooked);
}
