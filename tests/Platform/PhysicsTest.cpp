// The physics kit: its object model and cooked meshes, the scripted
// backend's exact behaviour, and a real drop over the rigid-body backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "physics/NxPhysics.h"

namespace
{
// A growable stream in the console's byte order; reads past the end give
// zeros and are remembered.
class FBytes final : public NxStream
{
public:
    std::vector<NxU8> Data;
    // The cursor and the flag are mutable because NxStream's read methods are const, yet every
    // read has to move the one and may clear the other.
    mutable size_t At = 0;
    mutable bool Ok = true;

    NxU8 readByte() const override { NxU8 V = 0; Read(&V, 1); return V; }
    NxU16 readWord() const override { NxU8 B[2] = {}; Read(B, 2); return (NxU16)(B[0] << 8 | B[1]); }
    NxU32 readDword() const override
    {
        NxU8 B[4] = {};
        Read(B, 4);
        // Each byte is widened before its shift: B[0] would otherwise be promoted to a signed int,
        // and a value of 0x80 or more would not fit after moving up 24 bits.
        return (NxU32)B[0] << 24 | (NxU32)B[1] << 16 | (NxU32)B[2] << 8 | B[3];
    }
    // The float travels as the bits of a dword, so it gets the same byte order; memcpy
    // reinterprets them without breaking the aliasing rules.
    NxF32 readFloat() const override { NxU32 D = readDword(); NxF32 F; std::memcpy(&F, &D, 4); return F; }
    // Doubles are not carried: storeDouble appends nothing and this consumes nothing, so the
    // cursor and Ok stay as they were.
    NxF64 readDouble() const override { return 0; }
    void readBuffer(void* Buffer, NxU32 Size) const override { Read(Buffer, Size); }
    NxStream& storeByte(NxU8 B) override { Data.push_back(B); return *this; }
    NxStream& storeWord(NxU16 W) override { return storeByte(W >> 8).storeByte(W & 0xFF); }
    NxStream& storeDword(NxU32 D) override { return storeWord(D >> 16).storeWord(D & 0xFFFF); }
    NxStream& storeFloat(NxF32 F) override { NxU32 D; std::memcpy(&D, &F, 4); return storeDword(D); }
    NxStream& storeDouble(NxF64) override { return *this; }
    NxStream& storeBuffer(const void* B, NxU32 Size) override
    {
        // Raw bytes go in as they lie in memory, so a caller that stores multi-byte values this
        // way gets no reordering.
        Data.insert(Data.end(), (const NxU8*)B, (const NxU8*)B + Size);
        return *this;
    }
    bool readOk() const override { return Ok; }

private:
    void Read(void* Out, size_t N) const
    {
        // A read is all or nothing. With 2 bytes left, readDword gives 0 rather than half a value,
        // and the cursor jumps to the end so that later reads fail too. Ok never returns to true.
        if (At + N > Data.size())
        {
            std::memset(Out, 0, N);
            Ok = false;
            At = Data.size();
            return;
        }
        std::memcpy(Out, &Data[At], N);
        At += N;
    }
};

// A 20 × 20 kit-unit floor at height 0: two triangles facing up.
const NxReal FloorPoints[] = { -10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0 };
// Both run counterclockwise seen from above. For 0, 1, 2 the edges are (20, 0, 0) and (20, 20, 0),
// whose cross product is (0, 0, 400), pointing up.
const NxU32 FloorTris[] = { 0, 1, 2, 0, 2, 3 };
// One index per triangle, and two different ones, so a swapped or dropped entry shows.
const NxU16 FloorMats[] = { 3, 7 };

NxTriangleMeshDesc FloorDesc()
{
    // The descriptor only points at the arrays above; they have static storage, so it can be
    // returned by value and kept.
    NxTriangleMeshDesc D;
    D.numVertices = 4;
    D.numTriangles = 2;
    D.points = FloorPoints;
    D.triangles = FloorTris;
    D.materialIndices = FloorMats;
    return D;
}

struct PhysicsKit : ::testing::Test
{
    NxPhysicsSDK* Sdk = nullptr;
    // Each test calls this before anything else, since Sdk is null until then. The backend is
    // chosen first because the choice is global and not an argument of the creation.
    void Make(NxBackendKind Kind)
    {
        NxSetBackend(Kind);
        Sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc());
        ASSERT_NE(Sdk, nullptr);
    }
    // Tests leave their scenes, actors and meshes to this one release; the allocator test below
    // checks that a scene still held goes with its SDK.
    void TearDown() override { NxReleasePhysicsSDK(Sdk); }

    NxScene* Scene(NxVec3 Gravity = {})
    {
        NxSceneDesc D;
        D.gravity = Gravity;
        NxScene* S = Sdk->createScene(D);
        // Turns on touch reports between actors of group 0, which the contact tests need in order
        // to hear of their boxes.
        S->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH);
        return S;
    }
    NxActor* Box(NxScene* S, NxVec3 At, NxReal Half, bool Dynamic)
    {
        NxActorDesc D;
        NxShapeDesc Shape;
        Shape.type = NX_SHAPE_BOX;
        Shape.dimensions = { Half, Half, Half };
        D.shapes.push_back(Shape);
        // Declared even for a static box, because the descriptor holds its address until
        // createActor has run.
        NxBodyDesc Body;
        // A null body makes the actor static: isDynamic is then false and it has no mass to
        // update.
        D.body = Dynamic ? &Body : nullptr;
        D.density = 1000;
        D.globalPose.t = At;
        return S->createActor(D);
    }
};

struct FRecorder final : NxUserContactReport
{
    std::vector<NxContactPair> Pairs;
    // The pair is copied because the tests read it after the step. The list is never cleared, so
    // it holds the contacts of all steps so far.
    void onContactNotify(NxContactPair& Pair, NxU32) override { Pairs.push_back(Pair); }
};
} // namespace

TEST_F(PhysicsKit, CookedMeshComesBackAsItWasCookedAndInBigEndianOrder)
{
    Make(NxBackendKind::Scripted);
    FBytes Stream;
    ASSERT_TRUE(NxCookTriangleMesh(FloorDesc(), Stream));
    ASSERT_GE(Stream.Data.size(), 8u);
    EXPECT_EQ(std::vector<NxU8>(Stream.Data.begin(), Stream.Data.begin() + 4), (std::vector<NxU8>{ 'A', 'S', 'M', 'H' }));
    NxTriangleMesh* Mesh = Sdk->createTriangleMesh(Stream);
    ASSERT_NE(Mesh, nullptr);
    NxTriangleMeshDesc Back;
    ASSERT_TRUE(Mesh->saveToDesc(Back));
    EXPECT_EQ(Back.numVertices, 4u);
    EXPECT_EQ(Back.numTriangles, 2u);
    EXPECT_EQ(Back.heightFieldVerticalAxis, 255u);
    // The cooked bytes are big-endian, but the descriptor gives host-order values again, so they
    // compare directly with the source arrays.
    EXPECT_EQ(0, std::memcmp(Back.points, FloorPoints, sizeof(FloorPoints)));
    EXPECT_EQ(0, std::memcmp(Back.triangles, FloorTris, sizeof(FloorTris)));
    EXPECT_EQ(Back.materialIndices[1], 7);
    EXPECT_EQ(Sdk->getNbTriangleMeshes(), 1u);
    Sdk->releaseTriangleMesh(*Mesh);
    EXPECT_EQ(Sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(PhysicsKit, BadCookedBytesMakeNoMesh)
{
    Make(NxBackendKind::Scripted);
    FBytes Good;
    ASSERT_TRUE(NxCookTriangleMesh(FloorDesc(), Good));
    struct Case { const char* Name; size_t At; NxU8 Value; size_t Length; };
    // The offsets follow the cooked layout: 16 header bytes, 4 vertices of 12 bytes (48), 6
    // indices of 4 bytes (24), a material flag, then two 2-byte material words, 93 bytes in all.
    // Byte 67 is the low byte of the first index, so writing 4 there points one past the last
    // vertex, 3. Byte 8 is the top of the vertex count, which turns 4 into 0x7F000004. The last
    // case keeps 91 bytes, one material word of two.
    const Case Cases[] = {
        { "unknown magic", 0, 'X', 0 },
        { "unknown version", 7, 9, 0 },
        { "vertex count beyond the bytes", 8, 0x7F, 0 },
        { "index past the vertices", 16 + 48 + 3, 4, 0 },
        { "bad material flag", 16 + 48 + 24, 2, 0 },
        { "short stream", 0, 'A', 30 },
        { "material words cut off", 0, 'A', 16 + 48 + 24 + 1 + 2 },
    };
    for (const Case& C : Cases)
    {
        // A fresh stream for each case, as reading moves the cursor and each case must damage only
        // its own byte.
        FBytes Bad;
        Bad.Data = Good.Data;
        // The two cases that only shorten the stream write 'A' over the 'A' already there, so
        // their length is the sole change. Length 0 keeps all the bytes.
        Bad.Data[C.At] = C.Value;
        if (C.Length)
            Bad.Data.resize(C.Length);
        EXPECT_EQ(Sdk->createTriangleMesh(Bad), nullptr) << C.Name;
    }
    NxTriangleMeshDesc OutOfRange = FloorDesc();
    const NxU32 Tris[] = { 0, 1, 4, 0, 2, 3 };
    OutOfRange.triangles = Tris;
    FBytes None;
    // Index 4 is refused before anything is written, so a failed cook leaves the stream empty
    // rather than half filled.
    EXPECT_FALSE(NxCookTriangleMesh(OutOfRange, None));
    EXPECT_TRUE(None.Data.empty());
}

TEST_F(PhysicsKit, ScriptedBodiesStayWhereSetAndReportOnlyInjectedFlaggedContacts)
{
    Make(NxBackendKind::Scripted);
    NxScene* S = Scene({ 0, 0, -9.8f });
    FRecorder Report;
    S->setUserContactReport(&Report);
    NxActor* A = Box(S, { 0, 0, 5 }, 0.5f, true);
    NxActor* Floor = Box(S, { 0, 0, 0 }, 0.5f, false);
    NxActor* Ghost = Box(S, { 3, 0, 0 }, 0.5f, true);
    ASSERT_TRUE(A && Floor && Ghost);
    Ghost->Group = 1;
    // A with Floor stays in the flagged pair of groups while A with Ghost becomes an ignored one,
    // so of two otherwise equal contacts just one may be reported.
    S->setActorGroupPairFlags(0, 1, NX_IGNORE_PAIR);

    S->setTiming(0.035f, 1, true);
    NxContactPair Touch;
    Touch.actors[0] = A;
    Touch.actors[1] = Floor;
    Touch.patches.push_back({ { 0, 0, 1 }, { { { 0, 0, 0.5f }, 12.f } } });
    NxScriptedInjectContact(*S, Touch);
    NxContactPair Ignored = Touch;
    Ignored.actors[1] = Ghost;
    NxScriptedInjectContact(*S, Ignored);
    NxScriptedInjectSleep(*A, true);
    S->simulate(1.f / 60.f);
    ASSERT_TRUE(S->fetchResults(NX_RIGID_BODY_FINISHED, true));

    // The elapsed time is the step that was passed in, not the 0.035 given to setTiming.
    EXPECT_FLOAT_EQ(S->LastElapsed, 1.f / 60.f);
    // Gravity is set, yet the position is compared exactly: the scripted backend does not
    // integrate motion.
    EXPECT_EQ(A->getGlobalPosition(), NxVec3(0, 0, 5));
    EXPECT_TRUE(A->isSleeping());
    ASSERT_EQ(Report.Pairs.size(), 1u);
    EXPECT_EQ(Report.Pairs[0].actors[1], Floor);
    // The iterator has two levels: a patch must be entered before its points can be read. One
    // patch with one point was injected, so the second call at each level ends the walk.
    NxContactStreamIterator It(Report.Pairs[0]);
    ASSERT_TRUE(It.goNextPatch());
    ASSERT_TRUE(It.goNextPoint());
    EXPECT_FLOAT_EQ(It.getPointNormalForce(), 12.f);
    EXPECT_FALSE(It.goNextPoint());
    EXPECT_FALSE(It.goNextPatch());

    // Injections are delivered once; a released actor takes its pending ones along.
    NxScriptedInjectContact(*S, Touch);
    S->releaseActor(*Floor);
    S->simulate(1.f / 60.f);
    S->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // Still the one pair recorded by the first step; neither that contact nor the one pending for
    // the released floor was added.
    EXPECT_EQ(Report.Pairs.size(), 1u);
    EXPECT_EQ(S->getNbActors(), 2u);
}

TEST_F(PhysicsKit, SettersCountTheirCallsAndMassFollowsTheShapes)
{
    Make(NxBackendKind::Scripted);
    NxScene* S = Scene();
    NxActor* A = Box(S, {}, 0.5f, true);
    // Creating the actor from its descriptor does not count as a setter call.
    EXPECT_EQ(A->SetCalls, 0u);
    EXPECT_FLOAT_EQ(A->getMass(), 1000.f);   // 1 m³ at density 1000
    // With density 0 the second argument is the total mass.
    ASSERT_TRUE(A->updateMassFromShapes(0, 100));
    EXPECT_FLOAT_EQ(A->getMass(), 100.f);
    // For a box the moment about x is m(hy² + hz²)/3 with half extents h: 100 × (0.25 + 0.25) / 3,
    // about 16.67.
    EXPECT_FLOAT_EQ(A->getMassSpaceInertiaTensor().x, 100.f * 0.5f / 3.f);
    // Read after the mass update, so the check covers the two setters below and not what that
    // update may have counted.
    const NxU32 Before = A->SetCalls;
    A->setLinearDamping(0.2f);
    A->raiseBodyFlag(NX_BF_KINEMATIC);
    EXPECT_EQ(A->SetCalls, Before + 2);
    EXPECT_TRUE(A->readBodyFlag(NX_BF_KINEMATIC));

    NxActor* Fixed = Box(S, {}, 0.5f, false);
    EXPECT_FALSE(Fixed->isDynamic());
    EXPECT_FALSE(Fixed->updateMassFromShapes(1000, 0));
}

TEST_F(PhysicsKit, OneSceneAtATimeWithStableMaterialIndices)
{
    Make(NxBackendKind::Scripted);
    NxScene* S = Scene();
    EXPECT_EQ(Sdk->createScene(NxSceneDesc()), nullptr);
    EXPECT_EQ(S->getNbMaterials(), 1u);   // the default
    while (S->getNbMaterials() < 20)
        S->createMaterial(NxMaterialDesc());
    // The default material counts towards the 20, so the loop makes 19 and the last one gets index
    // 19.
    EXPECT_EQ(S->getMaterialFromIndex(19)->getMaterialIndex(), 19);
    S->releaseMaterial(*S->getMaterialFromIndex(5));
    EXPECT_EQ(S->getMaterialFromIndex(5), nullptr);
    // An index is a slot and not a position: releasing 5 leaves a hole and 6 does not move down.
    EXPECT_EQ(S->getMaterialFromIndex(6)->getMaterialIndex(), 6);
    for (NxU16 I = 0; I < 20; I++)
        if (NxMaterial* M = S->getMaterialFromIndex(I))
            S->releaseMaterial(*M);
    // The loop skips the hole and hands over the default material too, but that one stays.
    EXPECT_EQ(S->getNbMaterials(), 1u);
    EXPECT_EQ(Sdk->getNbScenes(), 1u);
    Sdk->releaseScene(*S);
    EXPECT_EQ(Sdk->getNbScenes(), 0u);
    EXPECT_NE(Scene(), nullptr);
    EXPECT_EQ(NxCreatePhysicsSDK(0x02030000, nullptr, nullptr, NxPhysicsSDKDesc()), nullptr);
}

TEST_F(PhysicsKit, BoxTrianglesFaceOutwards)
{
    Make(NxBackendKind::Scripted);
    NxVec3 P[8];
    // The extents differ per axis, so swapped axes would show; the box spans 0 to 2, 0 to 4 and 0
    // to 6.
    NxGetUtilLib()->NxComputeBoxPoints({ 1, 2, 3 }, { 1, 2, 3 }, NxMat33(), P);
    const NxU32* T = NxGetUtilLib()->NxGetBoxTriangles();
    for (int I = 0; I < 12; I++)
    {
        const NxVec3 E1 = P[T[3 * I + 1]] - P[T[3 * I]], E2 = P[T[3 * I + 2]] - P[T[3 * I]];
        const NxVec3 N(E1.y * E2.z - E1.z * E2.y, E1.z * E2.x - E1.x * E2.z, E1.x * E2.y - E1.y * E2.x);
        // From the box centre to the triangle's centroid, which points outwards on a convex shape.
        // N is the cross product of the edges, so a positive dot product means the winding is
        // counterclockwise seen from outside.
        const NxVec3 Out = (P[T[3 * I]] + P[T[3 * I + 1]] + P[T[3 * I + 2]]) * (1.f / 3.f) - NxVec3(1, 2, 3);
        EXPECT_GT(N.dot(Out), 0.f) << "triangle " << I;
    }
}

TEST_F(PhysicsKit, RealBackendDropsACrateOntoACookedFloorWhereItRestsAndSleeps)
{
    Make(NxBackendKind::Bullet);
    NxScene* S = Scene({ 0, 0, -9.81f });
    FRecorder Report;
    S->setUserContactReport(&Report);
    FBytes Cooked;
    ASSERT_TRUE(NxCookTriangleMesh(FloorDesc(), Cooked));
    NxActorDesc FloorActor;
    NxShapeDesc Mesh;
    Mesh.type = NX_SHAPE_MESH;
    Mesh.meshData = Sdk->createTriangleMesh(Cooked);
    ASSERT_NE(Mesh.meshData, nullptr);
    FloorActor.shapes.push_back(Mesh);
    NxActor* Floor = S->createActor(FloorActor);
    ASSERT_NE(Floor, nullptr);
    NxActor* Crate = Box(S, { 0, 0, 2 }, 0.5f, true);
    Crate->updateMassFromShapes(0, 100);

    bool Touched = false;
    // At most 480 steps, 8 s. The crate falls 1.5 units to contact, which takes about 0.55 s, and
    // the rest is for settling.
    for (int Frame = 0; Frame < 60 * 8 && !Crate->isSleeping(); Frame++)
    {
        S->simulate(1.f / 60.f);
        S->fetchResults(NX_RIGID_BODY_FINISHED, true);
        // The order of the two actors in a pair is not relied on. Earlier pairs are looked at
        // again each frame, which cannot change the result.
        for (const NxContactPair& P : Report.Pairs)
            Touched |= (P.actors[0] == Floor || P.actors[1] == Floor);
    }
    EXPECT_TRUE(Touched);
    EXPECT_TRUE(Crate->isSleeping());
    // The crate's centre rests its half height above the floor at 0.
    EXPECT_NEAR(Crate->getGlobalPosition().z, 0.5f, 0.05f);
    // It may slide a little on landing, but it stays on the floor.
    EXPECT_NEAR(Crate->getGlobalPosition().x, 0.f, 0.5f);
    EXPECT_NEAR(Crate->getGlobalPosition().y, 0.f, 0.5f);

    // A kinematic body goes exactly where it is put.
    Crate->raiseBodyFlag(NX_BF_KINEMATIC);
    NxMat34 Pose;
    Pose.t = { 3, 4, 5 };
    Crate->setGlobalPose(Pose);
    S->simulate(1.f / 60.f);
    S->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // Under gravity a free body would already have sunk about 0.003 in this step, so the exact
    // match shows that it was not integrated.
    EXPECT_EQ(Crate->getGlobalPosition(), NxVec3(3, 4, 5));
}

namespace
{
// Counts the blocks it gives and takes back.
struct FCountingAllocator final : NxUserAllocator
{
    // Live is the balance of blocks given and taken back; Given only grows, so it shows whether a
    // stretch of code allocated at all.
    int Live = 0, Given = 0;
    // The unqualified call is the member below, so debug requests are counted as well, once each.
    void* mallocDEBUG(size_t Size, const char*, int) override { return malloc(Size); }
    void* malloc(size_t Size) override { Live++, Given++; return std::malloc(Size); }
    // A resize exchanges one held block for another, so neither count changes.
    void* realloc(void* Memory, size_t Size) override { return std::realloc(Memory, Size); }
    void free(void* Memory) override { Live--, std::free(Memory); }
};
} // namespace

TEST(PhysicsKitMemory, EveryBlockOfTheKitAndTheRealBackendGoesBackToTheAllocatorThatGaveIt)
{
    FCountingAllocator Counting;
    NxSetBackend(NxBackendKind::Bullet);
    NxPhysicsSDK* Sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &Counting, nullptr, NxPhysicsSDKDesc());
    ASSERT_NE(Sdk, nullptr);
    NxSceneDesc SceneDesc;
    SceneDesc.gravity = { 0, 0, -9.81f };
    NxScene* S = Sdk->createScene(SceneDesc);
    NxActorDesc Desc;
    NxShapeDesc Box;
    Box.type = NX_SHAPE_BOX;
    Desc.shapes.push_back(Box);
    NxBodyDesc Body;
    Desc.body = &Body;
    Desc.density = 1;
    S->createActor(Desc);
    // Taken after the actor is made, so the growth checked below comes from the step alone.
    const int Before = Counting.Given;
    S->simulate(1.f / 60.f);
    S->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // The world and the body the backend made are the SDK allocator's too.
    EXPECT_GT(Counting.Given, Before);

    // An SDK without an allocator takes from the host heap; the first one's
    // blocks still go back to the first allocator.
    NxPhysicsSDK* Plain = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc());
    const int Given = Counting.Given;
    Plain->createScene(SceneDesc);
    EXPECT_EQ(Counting.Given, Given);
    // Released while the other SDK is still alive and was created later, so the blocks must find
    // their own allocator and not the latest one.
    NxReleasePhysicsSDK(Sdk);
    EXPECT_EQ(Counting.Live, 0);
    NxReleasePhysicsSDK(Plain);
}

TEST_F(PhysicsKit, RealBackendJointsHoldTheirBodies)
{
    Make(NxBackendKind::Bullet);
    NxScene* S = Scene({ 0, 0, -9.81f });
    const NxVec3 Anchor(0, 0, 10);
    struct FCase
    {
        const char* What;
        NxJointType Type;
        NxVec3 Start;
        NxReal MaxDistance;
        bool Plane;
    };
    // Each body starts 1 unit beside or at the anchor; after 3 s of gravity:
    const FCase Cases[] = {
        { "spherical: swings at 1 from the anchor", NX_JOINT_SPHERICAL, { 1, 0, 10 }, 0, false },
        { "revolute about Y: swings in the XZ plane", NX_JOINT_REVOLUTE, { 1, 0, 10 }, 0, false },
        { "distance 2: hangs 2 below", NX_JOINT_DISTANCE, { 0, 0, 10 }, 2, false },
        { "D6 with a floor plane 3 below: rests on it", NX_JOINT_D6, { 0, 0, 10 }, 0, true },
    };
    std::vector<NxActor*> Bodies;
    for (const FCase& C : Cases)
    {
        // Far apart, so the bodies never meet.
        const NxVec3 Offset((NxReal)(10 * Bodies.size()), 0, 0);
        NxActor* Body = Box(S, C.Start + Offset, 0.2f, true);
        NxJointDesc Desc;
        Desc.type = C.Type;
        // Only the second actor is given; the joint holds the body to a fixed point of the world.
        Desc.actor[1] = Body;
        Desc.globalAnchor = Anchor + Offset;
        Desc.globalAxis = { 0, 1, 0 };
        Desc.maxDistance = C.MaxDistance;
        NxJoint* Joint = S->createJoint(Desc);
        ASSERT_NE(Joint, nullptr) << C.What;
        if (C.Plane)
        {
            // The limit point marks the side of the plane to stay on: it is at z 10, above the
            // plane at z 7.
            Joint->setLimitPoint(Body->getGlobalPosition());
            Joint->addLimitPlane({ 0, 0, 1 }, Anchor + Offset - NxVec3(0, 0, 3));
        }
        Bodies.push_back(Body);
    }
    NxReal Lowest[4] = { 1e9f, 1e9f, 1e9f, 1e9f };
    for (int Frame = 0; Frame < 180; Frame++)
    {
        S->simulate(1.f / 60.f);
        S->fetchResults(NX_RIGID_BODY_FINISHED, true);
        for (size_t i = 0; i < Bodies.size(); i++)
            Lowest[i] = std::min(Lowest[i], Bodies[i]->getGlobalPosition().z);
    }
    // Distance from the body's own anchor, which lies 10 × i along x.
    const auto Reach = [&](size_t i) { return (Bodies[i]->getGlobalPosition() - Anchor - NxVec3((NxReal)(10 * i), 0, 0)).magnitude(); };
    EXPECT_NEAR(Reach(0), 1.f, 0.05f) << Cases[0].What;
    // The reach alone would also hold for a body that never moved. It starts at z 10 and the
    // bottom of its swing is z 9; the lowest height is kept because after 3 s it may be on its way
    // up again.
    EXPECT_LT(Lowest[0], 9.5f) << Cases[0].What;
    EXPECT_NEAR(Reach(1), 1.f, 0.05f) << Cases[1].What;
    EXPECT_NEAR(Bodies[1]->getGlobalPosition().y, 0.f, 0.01f) << Cases[1].What;
    EXPECT_LT(Lowest[1], 9.5f) << Cases[1].What;
    EXPECT_NEAR(Bodies[2]->getGlobalPosition().z, 8.f, 0.1f) << Cases[2].What;
    // The plane stops the body's centre, not its underside, which is 0.2 lower.
    EXPECT_NEAR(Bodies[3]->getGlobalPosition().z, 7.f, 0.1f) << Cases[3].What;

    // A body released with its joint leaves nothing behind that holds it.
    S->releaseActor(*Bodies[0]);
    S->simulate(1.f / 60.f);
    S->fetchResults(NX_RIGID_BODY_FINISHED, true);
    S->resetJointIterator();
    int Joints = 0;
    while (S->getNextJoint())
        Joints++;
    // Of the four joints, the released body's is gone. The iterator has to be reset before the
    // walk, which ends on null.
    EXPECT_EQ(Joints, 3);
}
