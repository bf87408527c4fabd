// Script's hold on rigid bodies over the scripted kit: the record natives
// and their mesh fallbacks, impulses on rigid bodies and ragdoll bones,
// the operations kept to rigid-body physics, pair and shape collision
// switches, stick points, and the state's axes drawn as temporary lines.
#include "KitBodies.h"
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "PhysicsKit.h"
#include "StaticMesh.h"

namespace
{

class RigidBodyNatives : public LevelWorld, protected FNativeCalls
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
        MakeDriver(ALevelTestActor::StaticClass());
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

    AActor* Body(const FVector& At, BYTE Physics)
    {
        return SpawnKitBox(Level, ALevelTestActor::StaticClass(), At, 0.5f, 1.f, Physics);
    }
    static NxActor* KitOf(AActor* A) { return (NxActor*)A->getNxActor(); }
    template<class T = DWORD>
    T Run(AActor* On, void (AActor::*Native)(FFrame&, void* const), const std::function<void(FScriptAssembler&)>& Args,
          T Start = T())
    {
        return Call<T>(On, Native, Args, Start);
    }
    // A by-reference argument: the actor's own vector or float field of that name.
    static UProperty* Field(const char* Name) { return FindField<UProperty>(AActor::StaticClass(), Name); }

    FCollisionServices* Saved = nullptr;
    FTempLineBatcher Lines;
    FTempLineBatcher* SavedLines = nullptr;
};

} // namespace

// The tensor's getter hands back the setter's second vector first; without a
// record it reads the static mesh's physics properties, without both it
// leaves the outputs alone.
TEST_F(RigidBodyNatives, TheInertiaTensorComesBackInTheOtherOrderFromTheRecordOrTheMesh)
{
    AActor* const A = Body(FVector(0.f, 0.f, 100.f), PHYS_RigidBody);
    Run(A, &AActor::execKSetInertiaTensor, [](FScriptAssembler& S) { S.VectorConst(1, 2, 3).VectorConst(4, 5, 6); });
    EXPECT_FLOAT_EQ(A->KinemParamsPtr->KInertiaTensor[0], 1.f);
    EXPECT_FLOAT_EQ(A->KinemParamsPtr->KInertiaTensor[5], 6.f);
    const auto Get = [&](AActor* On) {
        On->Location = On->Velocity = FVector(-1.f, -1.f, -1.f);
        Run(On, &AActor::execKGetInertiaTensor,
            [](FScriptAssembler& S) { S.Instance(Field("Location")).Instance(Field("Velocity")); });
    };
    Get(A);
    EXPECT_EQ(A->Location, FVector(4.f, 5.f, 6.f));
    EXPECT_EQ(A->Velocity, FVector(1.f, 2.f, 3.f));

    AActor* const Plain = Spawn();
    Get(Plain);
    EXPECT_EQ(Plain->Location, FVector(-1.f, -1.f, -1.f)) << "no record, no mesh: untouched";
    UStaticMesh* const Mesh = NewObject<UStaticMesh>();
    Mesh->KPhysicsProps = NewObject<UKMeshProps>();
    for (INT i = 0; i < 6; i++)
        Mesh->KPhysicsProps->InertiaTensor[i] = 10.f + i;
    Mesh->KPhysicsProps->COMOffset = FVector(7.f, 8.f, 9.f);
    Plain->StaticMesh = Mesh;
    Get(Plain);
    EXPECT_EQ(Plain->Location, FVector(13.f, 14.f, 15.f));
    EXPECT_EQ(Plain->Velocity, FVector(10.f, 11.f, 12.f));
    Run(Plain, &AActor::execKGetCOMOffset, [](FScriptAssembler& S) { S.Instance(Field("Location")); });
    EXPECT_EQ(Plain->Location, FVector(7.f, 8.f, 9.f));
}

// Setters write the record and push it; getters read it. Without a record
// setters change nothing and the record's getters write no result.
TEST_F(RigidBodyNatives, RecordNativesReadAndWriteTheRecordAndSkipAnActorWithout)
{
    AActor* const A = Body(FVector(0.f, 0.f, 100.f), PHYS_RigidBody);
    Run(A, &AActor::execKSetMass, [](FScriptAssembler& S) { S.FloatConst(40.f); });
    EXPECT_FLOAT_EQ(KitOf(A)->getMass(), 40.f) << "pushed to the kit";
    EXPECT_FLOAT_EQ(Run<FLOAT>(A, &AActor::execKGetMass, [](FScriptAssembler&) {}), 40.f);
    Run(A, &AActor::execKSetDampingProps, [](FScriptAssembler& S) { S.FloatConst(0.5f).FloatConst(0.25f); });
    EXPECT_FLOAT_EQ(KitOf(A)->getLinearDamping(), 0.5f);
    Run(A, &AActor::execKGetDampingProps,
        [](FScriptAssembler& S) { S.Instance(Field("Mass")).Instance(Field("Buoyancy")); });
    EXPECT_FLOAT_EQ(A->Mass, 0.5f);
    EXPECT_FLOAT_EQ(A->Buoyancy, 0.25f);
    Run(A, &AActor::execKSetImpactThreshold, [](FScriptAssembler& S) { S.FloatConst(12.f); });
    EXPECT_FLOAT_EQ(Run<FLOAT>(A, &AActor::execKGetImpactThreshold, [](FScriptAssembler&) {}), 12.f);
    A->KinemParamsPtr->KTimeAsleep = -1.f;
    EXPECT_FLOAT_EQ(Run<FLOAT>(A, &AActor::execKGetTimeAsleep, [](FScriptAssembler&) {}, 5.f), 0.f)
        << "an awake body has slept 0 s";
    A->KinemParamsPtr->KTimeAsleep = 2.5f;
    EXPECT_FLOAT_EQ(Run<FLOAT>(A, &AActor::execKGetTimeAsleep, [](FScriptAssembler&) {}), 2.5f);
    Run(A, &AActor::execKSetStayUpright, [](FScriptAssembler& S) { S.True().False(); });
    EXPECT_TRUE(KitOf(A)->readBodyFlag(NX_BF_FROZEN_ROT_X));

    AActor* const Plain = Spawn();
    Run(Plain, &AActor::execKSetMass, [](FScriptAssembler& S) { S.FloatConst(40.f); });
    EXPECT_EQ(Plain->KinemParamsPtr, nullptr);
    EXPECT_FLOAT_EQ(Run<FLOAT>(Plain, &AActor::execKGetMass, [](FScriptAssembler&) {}, 7.f), 7.f);
    EXPECT_FLOAT_EQ(Run<FLOAT>(Plain, &AActor::execKGetImpactThreshold, [](FScriptAssembler&) {}, 7.f), 7.f);
    EXPECT_FLOAT_EQ(Run<FLOAT>(Plain, &AActor::execKGetTimeAsleep, [](FScriptAssembler&) {}, 7.f), 0.f);
    EXPECT_FLOAT_EQ(Run<FLOAT>(Plain, &AActor::execKGetSkelMass, [](FScriptAssembler&) {}, 7.f), 0.f);
    EXPECT_EQ(Run(Plain, &AActor::execKIsRagdollAvailable, [](FScriptAssembler&) {}, 7u), 0u);
}

// At (0, 0, 0) the impulse pushes the centre of mass (any bone only picks
// the body); elsewhere it pushes at the point, which on a ragdoll moves out
// horizontally by 1.5 + 0.01 × its height above the actor.
TEST_F(RigidBodyNatives, AnImpulseAtAPointTurnsTheBodyAndARagdollSpreadsHighHits)
{
    const auto Push = [&](BYTE Physics, const FVector& Offset) {
        AActor* const A = Body(FVector(0.f, 0.f, 0.f), Physics);
        KitOf(A)->setMass(2.f);
        KitOf(A)->setMassSpaceInertiaTensor(NxVec3(4.f, 4.f, 4.f));
        A->KAddImpulse(FVector(0.f, 10.f, 0.f), A->Location + Offset, NAME_None);
        return KitOf(A);
    };
    NxActor* const Centre = Push(PHYS_Ragdoll, FVector(0.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(Centre->getLinearVelocity().y, 5.f);
    EXPECT_TRUE(Centre->getAngularVelocity().isZero());

    // Arm (x, 0, 1) kit units × (0, 10, 0): spin (-10, 0, 10 x) / 4.
    NxActor* const Rigid = Push(PHYS_RigidBody, FVector(10.f, 0.f, 100.f));
    EXPECT_FLOAT_EQ(Rigid->getAngularVelocity().x, -2.5f);
    EXPECT_FLOAT_EQ(Rigid->getAngularVelocity().z, 0.25f) << "the point as given";
    NxActor* const Ragdoll = Push(PHYS_Ragdoll, FVector(10.f, 0.f, 100.f));
    EXPECT_FLOAT_EQ(Ragdoll->getLinearVelocity().y, 5.f);
    EXPECT_FLOAT_EQ(Ragdoll->getAngularVelocity().z, 0.625f) << "at horizontal offset 25";
    NxActor* const Low = Push(PHYS_Ragdoll, FVector(10.f, 0.f, -100.f));
    EXPECT_FLOAT_EQ(Low->getAngularVelocity().z, 0.25f) << "below the origin: not spread";

    AActor* const Fixed = Spawn();
    Fixed->KAddImpulse(FVector(0.f, 10.f, 0.f), FVector(0.f, 0.f, 0.f), NAME_None);   // no kit actor: nothing
}

// On a ragdoll a bone without a body of its own hands the impulse to its
// nearest ancestor's; a bone the skeleton does not know, or a chain without
// any body, leaves it on the actor's own body.
TEST_F(RigidBodyNatives, ARagdollBonePushesItsNearestBodiedAncestorAndAnUnknownBoneTheActorsBody)
{
    AActor* const A = Body(FVector(0.f, 0.f, 0.f), PHYS_Ragdoll);
    NxActor* const Spine = KitOf(Body(FVector(0.f, 0.f, 500.f), PHYS_None));
    USkeletalMesh* const Mesh = NewObject<USkeletalMesh>();
    const char* const Names[] = { "Root", "Spine", "Head", "Tail" };
    const INT Parents[] = { 0, 0, 1, 0 };
    for (INT b = 0; b < 4; b++)
    {
        FMeshBone Bone = {};
        Bone.Name = FName(Names[b], FNAME_Add);
        Bone.ParentIndex = Parents[b];
        Mesh->RefSkeleton.AddItem(Bone);
    }
    USkeletalMeshInstance* const Inst = NewObject<USkeletalMeshInstance>();
    Inst->SetMesh(Mesh);
    Inst->KSkelModels.AddZeroed(4);
    Inst->KSkelModels(1) = Spine;
    A->MeshInstance = Inst;

    struct FCase { const char* Bone; NxActor* Pushed; };
    const FCase Cases[] = { { "Head", Spine }, { "Spine", Spine }, { "Tail", KitOf(A) }, { "NoSuchBone", KitOf(A) } };
    for (const FCase& C : Cases)
    {
        Spine->setLinearVelocity(NxVec3());
        KitOf(A)->setLinearVelocity(NxVec3());
        A->KAddImpulse(FVector(0.f, 0.f, 10.f), FVector(0.f, 0.f, 0.f), FName(C.Bone, FNAME_Add));
        EXPECT_GT(C.Pushed->getLinearVelocity().z, 0.f) << C.Bone;
        EXPECT_EQ((C.Pushed == Spine ? KitOf(A) : Spine)->getLinearVelocity().z, 0.f) << C.Bone;
    }
    // The script native reads the bone as optional.
    Run(A, &AActor::execKAddImpulse,
        [](FScriptAssembler& S) { S.VectorConst(0, 0, 10).VectorConst(0, 0, 0).NameConst("Head"); });
    EXPECT_GT(Spine->getLinearVelocity().z, 0.f);
    A->MeshInstance = nullptr;
    Inst->KSkelModels.Empty();
}

// Speeds, angular impulses, waking and collision switches act on one rigid
// body only: a ragdoll or an actor in any other physics is left alone.
TEST_F(RigidBodyNatives, RigidBodyOnlyOperationsLeaveOtherPhysicsAlone)
{
    for (const BYTE Physics : { (BYTE)PHYS_RigidBody, (BYTE)PHYS_Ragdoll, (BYTE)PHYS_None })
    {
        const bool bRigid = Physics == PHYS_RigidBody;
        AActor* const A = Body(FVector(0.f, 0.f, 0.f), Physics);
        NxActor* const Kit = KitOf(A);
        Kit->putToSleep();
        EXPECT_EQ(A->KIsAwake(), 0) << (int)Physics;
        A->KWake();
        EXPECT_EQ(A->KIsAwake(), bRigid ? 1 : 0) << (int)Physics;
        if (bRigid)
        {
            const NxReal Counter = Kit->WakeUpCounter;
            NxU32 Bits;
            std::memcpy(&Bits, &Counter, sizeof(Bits));
            EXPECT_EQ(Bits, 0x3ECCCCCCu);
        }
        Run(A, &AActor::execKAddLinearSpeed, [](FScriptAssembler& S) { S.VectorConst(100, 0, 0); });
        Run(A, &AActor::execKAddAngularSpeed, [](FScriptAssembler& S) { S.VectorConst(0, 0, 10430.21875f); });
        EXPECT_FLOAT_EQ(Kit->getLinearVelocity().x, bRigid ? 1.f : 0.f) << (int)Physics;
        EXPECT_NEAR(Kit->getAngularVelocity().z, bRigid ? 1.f : 0.f, 1e-5f) << (int)Physics;
        A->KEnableCollisions(0);
        EXPECT_EQ(Kit->readActorFlag(NX_AF_DISABLE_COLLISION), bRigid) << (int)Physics;
        EXPECT_EQ(Kit->getShapes()[0]->getFlag(NX_SF_DISABLE_COLLISION), bRigid) << (int)Physics;
        A->KEnableCollisions(1);
        EXPECT_FALSE(Kit->readActorFlag(NX_AF_DISABLE_COLLISION));
        EXPECT_FALSE(Kit->getShapes()[0]->getFlag(NX_SF_DISABLE_COLLISION));
    }
    AActor* const Still = Spawn();
    EXPECT_EQ(Still->KIsAwake(), 0) << "no kit actor";
}

// Pair switches set the scene's pair flags (8 touch, 1 ignore); the actor
// itself or an actor without a kit actor changes nothing; block switching to
// the value it already has leaves the kit alone.
TEST_F(RigidBodyNatives, CollisionSwitchesSetPairFlagsAndBlockOnlyOnAChange)
{
    NxScene* const Scene = NovodexScene();
    AActor* const A = Body(FVector(0.f, 0.f, 0.f), PHYS_RigidBody);
    AActor* const B = Body(FVector(0.f, 0.f, 300.f), PHYS_RigidBody);
    Run(A, &AActor::execKDisableCollisionWith, [&](FScriptAssembler& S) { S.ObjectConst(B); });
    EXPECT_EQ(Scene->getActorPairFlags(*KitOf(A), *KitOf(B)), (NxU32)NX_IGNORE_PAIR);
    Run(A, &AActor::execKEnableCollisionWith, [&](FScriptAssembler& S) { S.ObjectConst(B); });
    EXPECT_EQ(Scene->getActorPairFlags(*KitOf(A), *KitOf(B)), (NxU32)NX_NOTIFY_ON_TOUCH);
    const size_t Pairs = Scene->ActorPairs.size();
    A->KEnableCollisionWith(A, 0);
    A->KEnableCollisionWith(Spawn(), 0);
    Run(A, &AActor::execKDisableCollisionWith, [](FScriptAssembler& S) { S.NoObject(); });
    EXPECT_EQ(Scene->ActorPairs.size(), Pairs);

    A->bBlockKarma = 1;
    const NxU32 Before = KitOf(A)->SetCalls;
    Run(A, &AActor::execKSetBlockKActors, [](FScriptAssembler& S) { S.True(); });
    EXPECT_EQ(KitOf(A)->SetCalls, Before) << "already blocking";
    Run(A, &AActor::execKSetBlockKActors, [](FScriptAssembler& S) { S.False(); });
    EXPECT_EQ(A->bBlockKarma, 0u);
    EXPECT_TRUE(KitOf(A)->readActorFlag(NX_AF_DISABLE_COLLISION));
}

// A stick point is a spherical joint to the world at the point in kit
// units; deleting stick points releases every joint on the body.
TEST_F(RigidBodyNatives, StickPointsJoinTheWorldAndDeletingReleasesEveryJointOfTheBody)
{
    NxScene* const Scene = NovodexScene();
    AActor* const A = Body(FVector(0.f, 0.f, 0.f), PHYS_RigidBody);
    AActor* const B = Body(FVector(0.f, 0.f, 300.f), PHYS_RigidBody);
    AActor* const C = Body(FVector(0.f, 0.f, 600.f), PHYS_RigidBody);
    Run(A, &AActor::execKCreateStickPoint, [](FScriptAssembler& S) { S.VectorConst(100, 200, 300); });
    ASSERT_EQ(Scene->Joints.size(), 1u);
    const NxJointDesc& Stick = Scene->Joints[0]->Desc;
    EXPECT_EQ(Stick.type, NX_JOINT_SPHERICAL);
    EXPECT_EQ(Stick.actor[0], KitOf(A));
    EXPECT_EQ(Stick.actor[1], nullptr);
    EXPECT_EQ(Stick.globalAnchor, NxVec3(1.f, 2.f, 3.f));
    NxJointDesc Link;
    Link.actor[0] = KitOf(B);
    Link.actor[1] = KitOf(A);
    Scene->createJoint(Link);
    Link.actor[0] = KitOf(B);
    Link.actor[1] = KitOf(C);
    Scene->createJoint(Link);
    Run(A, &AActor::execKDeleteStickPoints, [](FScriptAssembler&) {});
    ASSERT_EQ(Scene->Joints.size(), 1u);
    EXPECT_EQ(Scene->Joints[0]->Desc.actor[1], KitOf(C));
}

// The state reads the kit in engine units; drawn, its axes are lines of
// 180 units in red, green and blue, or 144 in the paler colours.
TEST_F(RigidBodyNatives, TheStateReadsTheKitAndDrawsItsAxes)
{
    AActor* const A = Body(FVector(100.f, 0.f, 0.f), PHYS_RigidBody);
    KitOf(A)->setLinearVelocity(NxVec3(1.f, 0.f, 0.f));
    _FKRigidBodyState State = {};
    A->KGetRigidBodyState(&State);
    EXPECT_FLOAT_EQ(State.Position.X, 100.f);
    EXPECT_FLOAT_EQ(State.LinVel.X, 100.f);
    EXPECT_FLOAT_EQ(State.Quaternion.W, 1.f);
    FQuat Q(1.f, 1.f, 1.f, 1.f);
    Spawn()->KGetRBQuaternion(Q);
    EXPECT_EQ(Q, FQuat(0.f, 0.f, 0.f, 1.f));

    A->KDrawRigidBodyState(&State, 0);
    A->KDrawRigidBodyState(&State, 1);
    ASSERT_EQ(Lines.LineStart.Num(), 6);
    EXPECT_EQ(Lines.LineStart(0), FVector(100.f, 0.f, 0.f));
    EXPECT_EQ(Lines.LineEnd(0), FVector(280.f, 0.f, 0.f));
    EXPECT_EQ(Lines.LineEnd(2), FVector(100.f, 0.f, 180.f));
    EXPECT_EQ(Lines.LineColor(1), FColor(0, 255, 0, 255));
    EXPECT_NEAR(Lines.LineEnd(4).Y, 144.f, 1e-3f);
    EXPECT_EQ(Lines.LineColor(3), FColor(255, 128, 128, 255));
}
