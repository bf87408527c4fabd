// Skeletons in the physics kit: ragdolls built from the preset table (over
// the scripted backend, so every figure is exact), their limit, ageing and
// hand-over to the mesh; cloth points and their joints; procedural "p_"
// bones; and, over the real backend, a dropped ragdoll and hanging cloth.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "AnimSetClasses.h"
#include "Level/LevelTestSupport.h"
#include "PhysicsRagdoll.h"
#include "SkeletalPool.h"

namespace
{

struct FBoneSpec
{
    const char* Name;
    INT         Parent;     // index in the list
    FVector     Offset;     // from the parent, in its frame
};

// A lying body: every bone's X axis along world X, so each capsule runs
// along X from its bone's origin.
const std::vector<FBoneSpec>& TableOrderBody()
{
    static const std::vector<FBoneSpec> Bones = {
        { "Body Pelvis", 0, FVector(0.f, 0.f, 0.f) },        { "Body Spine2", 0, FVector(0.f, 0.f, 25.f) },
        { "Body Head", 1, FVector(0.f, 0.f, 25.f) },         { "Body L_UpperArm", 1, FVector(0.f, 20.f, 20.f) },
        { "Body L_Forearm", 3, FVector(30.f, 0.f, 0.f) },    { "Body R_UpperArm", 1, FVector(0.f, -20.f, 20.f) },
        { "Body R_Forearm", 5, FVector(30.f, 0.f, 0.f) },    { "Body L_Thigh", 0, FVector(0.f, 15.f, -10.f) },
        { "Body L_Calf", 7, FVector(45.f, 0.f, 0.f) },       { "Body R_Thigh", 0, FVector(0.f, -15.f, -10.f) },
        { "Body R_Calf", 9, FVector(45.f, 0.f, 0.f) },
    };
    return Bones;
}

// The same body listed legs first, the pelvis in the middle.
const std::vector<FBoneSpec>& ShuffledBody()
{
    static const std::vector<FBoneSpec> Bones = {
        { "Root", 0, FVector(0.f, 0.f, 0.f) },               { "Body R_Thigh", 4, FVector(0.f, -15.f, -10.f) },
        { "Body R_Calf", 1, FVector(45.f, 0.f, 0.f) },       { "Body L_Calf", 10, FVector(45.f, 0.f, 0.f) },
        { "Body Pelvis", 0, FVector(0.f, 0.f, 0.f) },        { "Body Head", 6, FVector(0.f, 0.f, 25.f) },
        { "Body Spine2", 4, FVector(0.f, 0.f, 25.f) },       { "Body R_Forearm", 8, FVector(30.f, 0.f, 0.f) },
        { "Body R_UpperArm", 6, FVector(0.f, -20.f, 20.f) }, { "Body L_UpperArm", 6, FVector(0.f, 20.f, 20.f) },
        { "Body L_Thigh", 4, FVector(0.f, 15.f, -10.f) },    { "Body L_Forearm", 9, FVector(30.f, 0.f, 0.f) },
    };
    return Bones;
}

FLOAT RowMass(INT Row)
{
    return 85.f * D_Ragdolls_Skeletal_Presets[Row].fMass * 0.01f;
}

class Ragdolls : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        if (!GSkeletalMeshDataPool)
        {
            CreateSkeletalPool();
            bOwnPool = 1;
        }
        NxSetBackend(Backend());
        KInitGameNovodex();
        ASSERT_NE(KNovodexData, nullptr);
        Level->URL.Map = "testleve2";
        Level->GetLevelInfo()->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, -950.f);
        KInitLevelNovodex(Level);
        Scene = NovodexScene();
        ASSERT_NE(Scene, nullptr);
        // Only the bodies the tests make: not the level's own geometry.
        while (Scene->getNbActors())
            Scene->releaseActor(*Scene->getActors()[0]);
    }
    void TearDown() override
    {
        KTermLevelNovodex(nullptr);
        KTermGameNovodex();
        g_fRagdollTotalMass = 85.f;
        GDefaultMaxRagdolls = SavedMax;
        GLastRagDollActor = nullptr;
        if (bOwnPool)
            DestroySkeletalPool();
        LevelWorld::TearDown();
    }
    virtual NxBackendKind Backend() const { return NxBackendKind::Scripted; }

    USkeletalMesh* MakeMesh(const std::vector<FBoneSpec>& Bones)
    {
        USkeletalMesh* const Mesh =
            ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
        Mesh->Scale = FVector(1.f, 1.f, 1.f);
        UMeshAnimation* const Anim =
            ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), UObject::GetTransientPackage());
        for (const FBoneSpec& Spec : Bones)
        {
            FMeshBone Bone = {};
            Bone.Name = FName(Spec.Name, FNAME_Add);
            Bone.ParentIndex = Spec.Parent;
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Bone.BonePos.Position = Spec.Offset;
            Mesh->RefSkeleton.AddItem(Bone);
            FNamedBone AnimBone;
            AnimBone.Name = Bone.Name;
            AnimBone.ParentIndex = Spec.Parent;
            Anim->RefBones.AddItem(AnimBone);
        }
        Anims.push_back(Anim);
        return Mesh;
    }

    // A pawn showing the mesh at a place, with its instance; simulated by the kit.
    ALevelTestPawn* MakePawn(USkeletalMesh* Mesh, const FVector& At = FVector(0.f, 0.f, 100.f))
    {
        ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>(At);
        Pawn->Mesh = Mesh;
        Pawn->KEnabled = 1;
        Pawn->bIsAPawn = 1;
        MeshInstanceOps(Pawn);
        USkeletalMeshInstance* const Inst = InstanceOf(Pawn);
        MeshAnimLinkup Linkup;
        Linkup.Anim = Anims.back();
        Inst->AnimLinkups.AddItem(Linkup);
        Inst->ActualizeAnimLinkups(0);
        return Pawn;
    }

    static USkeletalMeshInstance* InstanceOf(AActor* A) { return Cast<USkeletalMeshInstance>(A->MeshInstance); }
    static NxActor* BodyOf(AActor* A, const char* Bone)
    {
        USkeletalMeshInstance* const Inst = InstanceOf(A);
        const INT Index = Inst->MatchRefBone(FName(Bone, FNAME_Add));
        return Index >= 0 && Index < Inst->KSkelModels.Num() ? (NxActor*)Inst->KSkelModels(Index) : nullptr;
    }
    INT CountJoints()
    {
        INT Joints = 0;
        Scene->resetJointIterator();
        while (Scene->getNextJoint())
            Joints++;
        return Joints;
    }
    NxJoint* JointBetween(NxActor* A, NxActor* B)
    {
        Scene->resetJointIterator();
        while (NxJoint* J = Scene->getNextJoint())
        {
            NxActor *A0, *A1;
            J->getActors(&A0, &A1);
            if ((A0 == A && A1 == B) || (A0 == B && A1 == A))
                return J;
        }
        return nullptr;
    }
    void Tick(FLOAT Delta)
    {
        GTicks++;
        KTickLevelNovodex(Level, Delta);
    }

    NxScene* Scene = nullptr;
    std::vector<UMeshAnimation*> Anims;
    INT SavedMax = GDefaultMaxRagdolls;
    UBOOL bOwnPool = 0;
};

class RagdollsOverBullet : public Ragdolls
{
protected:
    NxBackendKind Backend() const override { return NxBackendKind::Bullet; }
};

const char* const RowBones[RAGDOLL_PRESET_BONES] = {
    "Body Pelvis",     "Body Spine2", "Body Head",    "Body L_UpperArm", "Body L_Forearm", "Body R_UpperArm",
    "Body R_Forearm", "Body L_Thigh", "Body L_Calf", "Body R_Thigh",    "Body R_Calf",
};

} // namespace

TEST_F(Ragdolls, ElevenPresetBonesGiveElevenCapsulesWithTheirRowsMassesAndTenJointsInAnyOrder)
{
    for (const auto* Bones : { &TableOrderBody(), &ShuffledBody() })
    {
        ALevelTestPawn* const Pawn = MakePawn(MakeMesh(*Bones));
        Pawn->setPhysics(PHYS_Ragdoll);
        USkeletalMeshInstance* const Inst = InstanceOf(Pawn);
        KParams* const Record = Pawn->KinemParamsPtr;
        ASSERT_NE(Record, nullptr);
        EXPECT_EQ(Record->eType, eRagdollKParam);
        EXPECT_FALSE(Pawn->bCollideActors);
        EXPECT_FALSE(Pawn->bCollideWorld);
        EXPECT_TRUE(Inst->bForceRefpose);
        EXPECT_EQ(Inst->KSkelModels.Num(), Bones->size());
        EXPECT_EQ(Scene->getNbActors(), 11u);
        for (INT Row = 0; Row < RAGDOLL_PRESET_BONES; Row++)
        {
            NxActor* const Body = BodyOf(Pawn, RowBones[Row]);
            ASSERT_NE(Body, nullptr) << RowBones[Row];
            const stRagPreset& Preset = D_Ragdolls_Skeletal_Presets[Row];
            EXPECT_FLOAT_EQ(Body->getMass(), RowMass(Row)) << RowBones[Row];
            EXPECT_FALSE(Body->readBodyFlag(NX_BF_KINEMATIC));
            ASSERT_EQ(Body->getNbShapes(), 1u);
            const NxShape* const Capsule = Body->getShapes()[0];
            EXPECT_EQ(Capsule->getType(), NX_SHAPE_CAPSULE);
            EXPECT_FLOAT_EQ(Capsule->getRadius(), Preset.fRadius);
            EXPECT_FLOAT_EQ(Capsule->getHeight(), Preset.fHeight);
            EXPECT_FLOAT_EQ(Capsule->getLocalPosition().x, 0.5f * Preset.fHeight + Preset.fRadius);
            EXPECT_EQ(Capsule->getMaterial(), 2);
            // Each joint ties the row's body to its parent row's body.
            if (Row > 0)
            {
                NxJoint* const Joint = JointBetween(BodyOf(Pawn, RowBones[Preset.iParent]), Body);
                ASSERT_NE(Joint, nullptr) << RowBones[Row];
                EXPECT_EQ(Joint->getType(), Preset.iJointType == 0 ? NX_JOINT_SPHERICAL : NX_JOINT_REVOLUTE);
                EXPECT_EQ(Inst->KSkelJoints(Row - 1), Joint);
            }
        }
        EXPECT_EQ(CountJoints(), 10);
        // The first body made is the actor's own.
        EXPECT_EQ(((NxActor*)Record->NovodexData)->userData, Pawn);
        EXPECT_EQ(g_NbActiveRagdolls, 1);

        // Every bone X axis lies along world X: a revolute joint's angle A is
        // 0, so the forearm's limits are -2.25 to -0.2.
        NxJoint* const Elbow = JointBetween(BodyOf(Pawn, "Body L_UpperArm"), BodyOf(Pawn, "Body L_Forearm"));
        EXPECT_FLOAT_EQ(Elbow->Desc.limit.low, -2.25f);
        EXPECT_FLOAT_EQ(Elbow->Desc.limit.high, -0.2f);
        EXPECT_EQ(Elbow->Desc.flags, (NxU32)(NX_RJF_LIMIT_ENABLED | NX_RJF_SPRING_ENABLED));
        NxJoint* const Neck = JointBetween(BodyOf(Pawn, "Body Spine2"), BodyOf(Pawn, "Body Head"));
        EXPECT_FLOAT_EQ(Neck->Desc.twistLimit.low, -0.5f);
        EXPECT_FLOAT_EQ(Neck->Desc.twistLimit.high, 0.5f);
        EXPECT_FLOAT_EQ(Neck->Desc.swingLimit, 0.2f);
        EXPECT_EQ(Neck->Desc.flags, 0xbu);

        Pawn->setPhysics(PHYS_None);
        EXPECT_EQ(g_NbActiveRagdolls, 0);
        Tick(0.f);
        EXPECT_EQ(Scene->getNbActors(), 0u);
        EXPECT_EQ(CountJoints(), 0);
    }
}

TEST_F(Ragdolls, BoneNamesMatchTheRowThatEndsThem)
{
    struct FCase { const char* Name; INT Row; };
    for (const FCase C : { FCase{ "body l_thigh", 7 }, FCase{ "l_thigh", 7 }, FCase{ "p_l_thigh", -1 },
                           FCase{ "l_thigh2", -1 }, FCase{ "thigh", -1 }, FCase{ "pelvis", 0 },
                           FCase{ "x r_calf", 10 }, FCase{ "", -1 }, FCase{ "spine", -1 } })
        EXPECT_EQ(KGetRagdollBoneFromName(C.Name), C.Row) << C.Name;

    // Construction lower-cases the bone name first.
    std::vector<FBoneSpec> Bones = TableOrderBody();
    Bones[7].Name = "Body L_tHiGh";
    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(Bones));
    Pawn->setPhysics(PHYS_Ragdoll);
    ASSERT_NE(BodyOf(Pawn, "Body L_tHiGh"), nullptr);
    EXPECT_FLOAT_EQ(BodyOf(Pawn, "Body L_tHiGh")->getMass(), RowMass(7));
}

TEST_F(Ragdolls, ExtraMatchesMissingBonesAndNoMatchesBuildOnlyWhatTheRowsAllow)
{
    // A twelfth match of a row that already has a body gets none.
    std::vector<FBoneSpec> Twelve = TableOrderBody();
    Twelve.push_back({ "Other L_Thigh", 0, FVector(0.f, 30.f, 0.f) });
    ALevelTestPawn* const A = MakePawn(MakeMesh(Twelve));
    A->setPhysics(PHYS_Ragdoll);
    EXPECT_EQ(Scene->getNbActors(), 11u);
    EXPECT_EQ(BodyOf(A, "Other L_Thigh"), nullptr);
    A->setPhysics(PHYS_None);
    Tick(0.f);

    // Without a spine the four joints that hang from it are left out: none ties a body to the world.
    std::vector<FBoneSpec> NoSpine = TableOrderBody();
    NoSpine[1].Name = "Body Chest";
    ALevelTestPawn* const B = MakePawn(MakeMesh(NoSpine));
    B->setPhysics(PHYS_Ragdoll);
    EXPECT_EQ(Scene->getNbActors(), 10u);
    EXPECT_EQ(CountJoints(), 6);
    Scene->resetJointIterator();
    while (NxJoint* J = Scene->getNextJoint())
    {
        NxActor *A0, *A1;
        J->getActors(&A0, &A1);
        EXPECT_TRUE(A0 && A1);
    }
    B->setPhysics(PHYS_None);
    Tick(0.f);

    // No bone matches: no body, no ragdoll entry.
    ALevelTestPawn* const C = MakePawn(MakeMesh({ { "Root", 0, FVector(0.f, 0.f, 0.f) }, { "Tail", 0, FVector(10.f, 0.f, 0.f) } }));
    C->setPhysics(PHYS_Ragdoll);
    EXPECT_EQ(Scene->getNbActors(), 0u);
    EXPECT_EQ(g_NbActiveRagdolls, 0);
}

TEST_F(Ragdolls, AThirdRagdollStopsTheOldestWhenTwoMayRun)
{
    GDefaultMaxRagdolls = 2;
    USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
    ALevelTestPawn* Pawns[3];
    for (INT i = 0; i < 3; i++)
    {
        Pawns[i] = MakePawn(Mesh, FVector(300.f * i, 0.f, 100.f));
        Pawns[i]->setPhysics(PHYS_Ragdoll);
    }
    EXPECT_EQ(g_NbActiveRagdolls, 2);
    EXPECT_EQ(Pawns[0]->Physics, PHYS_None);
    EXPECT_EQ(Pawns[1]->Physics, PHYS_Ragdoll);
    EXPECT_EQ(Pawns[2]->Physics, PHYS_Ragdoll);
    ASSERT_NE(g_pActiveRagdolls, nullptr);
    EXPECT_EQ(g_pActiveRagdolls->RagdollActor, Pawns[2]);
    EXPECT_EQ(g_pActiveRagdolls->Next->RagdollActor, Pawns[1]);
    // The stopped one keeps its last pose; its bodies go at the next tick.
    EXPECT_TRUE(InstanceOf(Pawns[0])->bNoAnim);
    EXPECT_FALSE(InstanceOf(Pawns[1])->bNoAnim);
    EXPECT_EQ(a_NxActorsToDestroy.Num(), 11);
    Tick(0.f);
    EXPECT_EQ(Scene->getNbActors(), 22u);
}

// The limit is the level's own where its information actor's script declares
// MaxRagdolls; a level whose script does not keeps the default.
TEST_F(Ragdolls, TheLevelsOwnMaxRagdollsLimitsTheRagdollsThatRun)
{
    EXPECT_EQ(LevelMaxRagdolls(Level), GDefaultMaxRagdolls);
    // Declared as script declares it: an int property of the information class,
    // here over one of the actor's own ints.
    UClass* const InfoClass = Info->GetClass();
    UIntProperty* const Max = (UIntProperty*)UObject::StaticConstructObject(
        UIntProperty::StaticClass(), InfoClass, FName("MaxRagdolls", FNAME_Add), 0, nullptr, GError);
    Max->ArrayDim = 1;
    Max->ElementSize = sizeof(INT);
    Max->Offset = (INT)((BYTE*)&Info->HubStackLevel - (BYTE*)Info);
    struct FUndeclare
    {
        UClass* Class;
        UField* Before;
        ~FUndeclare() { Class->Children = Before; }
    } Undeclare{ InfoClass, InfoClass->Children };
    Max->Next = InfoClass->Children;
    InfoClass->Children = Max;
    Info->HubStackLevel = 1;
    EXPECT_EQ(LevelMaxRagdolls(Level), 1);

    USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
    ALevelTestPawn* const First = MakePawn(Mesh, FVector(0.f, 0.f, 100.f));
    ALevelTestPawn* const Second = MakePawn(Mesh, FVector(300.f, 0.f, 100.f));
    First->setPhysics(PHYS_Ragdoll);
    Second->setPhysics(PHYS_Ragdoll);
    EXPECT_EQ(g_NbActiveRagdolls, 1);
    EXPECT_EQ(First->Physics, PHYS_None);
    EXPECT_EQ(Second->Physics, PHYS_Ragdoll);
}

TEST_F(Ragdolls, AnAgeingRagdollGrowsHeavierAndStopsOnTheTickAfterEightSeconds)
{
    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(TableOrderBody()));
    Pawn->setPhysics(PHYS_Ragdoll);
    NxActor* const Root = (NxActor*)Pawn->KinemParamsPtr->NovodexData;
    cl_ActiveRagdolls* const Node = g_pActiveRagdolls;
    ASSERT_NE(Node, nullptr);

    // At 8/3 s the mass stays; just past it, 85 x age / 8 with the centre of mass lowered.
    Node->fLifeTime = 8.f / 3.f;
    EXPECT_FALSE(bRagdollDestroyedWhenNeeded(Pawn, 0.f));
    EXPECT_FLOAT_EQ(Root->getMass(), RowMass(0));
    EXPECT_FALSE(bRagdollDestroyedWhenNeeded(Pawn, 0.001f));
    const FLOAT Age = 8.f / 3.f + 0.001f;
    EXPECT_FLOAT_EQ(Root->getMass(), 85.f * Age / 8.f);
    EXPECT_NEAR(Root->getCMassLocalPosition().z, 0.04f * (8.f - Age), 1e-6f);
    EXPECT_NEAR(Root->getCMassLocalPosition().x, -0.02f * (8.f - Age), 1e-6f);
    // The console's total mass counts from the next tick.
    g_fRagdollTotalMass = 100.f;
    EXPECT_FALSE(bRagdollDestroyedWhenNeeded(Pawn, 0.f));
    EXPECT_FLOAT_EQ(Root->getMass(), 100.f * Age / 8.f);
    g_fRagdollTotalMass = 85.f;

    // Through the tick: half-second steps reach exactly 8 s on the sixteenth.
    Node->fLifeTime = 0.f;
    for (INT i = 1; i <= 16; i++)
    {
        Tick(0.5f);
        ASSERT_EQ(Pawn->Physics, PHYS_Ragdoll) << i;
        if (i == 6)
        {
            EXPECT_FLOAT_EQ(Root->getMass(), 85.f * 3.f / 8.f);
        }
    }
    EXPECT_FLOAT_EQ(Root->getMass(), 85.f);
    Tick(0.5f);
    EXPECT_EQ(Pawn->Physics, PHYS_None);
    EXPECT_EQ(g_NbActiveRagdolls, 0);
}

TEST_F(Ragdolls, ARagdollTooFarFromItsStartOrLostStops)
{
    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(TableOrderBody()));
    Pawn->setPhysics(PHYS_Ragdoll);
    Pawn->Location = g_pActiveRagdolls->vMovement + FVector(50001.f, 0.f, 0.f);
    EXPECT_TRUE(bRagdollDestroyedWhenNeeded(Pawn, 0.1f));
    EXPECT_EQ(Pawn->Physics, PHYS_None);

    ALevelTestPawn* const Lost = MakePawn(MakeMesh(TableOrderBody()));
    Lost->setPhysics(PHYS_Ragdoll);
    NxActor* const Root = (NxActor*)Lost->KinemParamsPtr->NovodexData;
    Root->setGlobalPosition(NxVec3(2700.f, 0.f, 0.f));
    UpdateRagdollFromNovodex(Level, Lost, Root);
    EXPECT_EQ(Lost->Physics, PHYS_None);
}

TEST_F(Ragdolls, TheActorFollowsItsRootBodyAndTheBonesTheirBodies)
{
    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(TableOrderBody()));
    Pawn->setPhysics(PHYS_Ragdoll);
    USkeletalMeshInstance* const Inst = InstanceOf(Pawn);
    NxActor* const Root = (NxActor*)Pawn->KinemParamsPtr->NovodexData;
    // The root is the pelvis at the mesh's origin: no reference offset.
    EXPECT_EQ(Inst->KInvRefMatrix.Origin, FVector(0.f, 0.f, 0.f));
    NxMat34 Pose;
    Pose.M.m[0][0] = 0.f, Pose.M.m[0][1] = -1.f;   // turned a quarter about Z
    Pose.M.m[1][0] = 1.f, Pose.M.m[1][1] = 0.f;
    Pose.t = NxVec3(1.f, 2.f, 3.f);
    Root->setGlobalPose(Pose);
    Inst->WorldSpacers.Empty();
    UpdateRagdollFromNovodex(Level, Pawn, Root);
    EXPECT_EQ(Pawn->Location, FVector(100.f, 200.f, 295.f));
    EXPECT_EQ(Inst->WorldSpacers.Num(), 11);
    const INT Pelvis = Inst->MatchRefBone(FName("Body Pelvis"));
    bool bFound = false;
    for (const MeshBoneDirector& D : Inst->WorldSpacers)
        if (D.Bone == Pelvis)
        {
            bFound = true;
            EXPECT_EQ(D.Turn.Yaw, 16384);
            EXPECT_EQ(D.Flags, 1u);
            EXPECT_FLOAT_EQ(D.TurnAlpha, 1.f);
        }
    EXPECT_TRUE(bFound);

    // With 256 world spacers no direction is set, but a kinematic root still
    // makes the other bodies kinematic.
    Inst->WorldSpacers.Empty();
    for (INT i = 0; i < 256; i++)
        Inst->WorldSpacers.AddItem(MeshBoneDirector{});
    Root->raiseBodyFlag(NX_BF_KINEMATIC);
    UpdateRagdollFromNovodex(Level, Pawn, Root);
    EXPECT_EQ(Inst->WorldSpacers.Num(), 256);
    for (INT Row = 0; Row < RAGDOLL_PRESET_BONES; Row++)
        EXPECT_TRUE(BodyOf(Pawn, RowBones[Row])->readBodyFlag(NX_BF_KINEMATIC)) << RowBones[Row];
}

TEST_F(RagdollsOverBullet, ADroppedRagdollSettlesOnTheFloorWithEveryJointHolding)
{
    NxActorDesc FloorDesc;
    NxShapeDesc Box;
    Box.type = NX_SHAPE_BOX;
    Box.dimensions = NxVec3(20.f, 20.f, 0.5f);
    FloorDesc.shapes.push_back(Box);
    FloorDesc.globalPose.t = NxVec3(0.f, 0.f, -0.5f);
    ASSERT_NE(Scene->createActor(FloorDesc), nullptr);

    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(TableOrderBody()), FVector(0.f, 0.f, 120.f));
    Pawn->setPhysics(PHYS_Ragdoll);
    ASSERT_EQ(Scene->getNbActors(), 12u);
    // Most of its eight seconds: long enough to come to rest.
    for (INT i = 0; i < 15 * 30; i++)
        Tick(1.f / 60.f);
    ASSERT_EQ(Pawn->Physics, PHYS_Ragdoll);

    for (INT Row = 0; Row < RAGDOLL_PRESET_BONES; Row++)
    {
        NxActor* const Body = BodyOf(Pawn, RowBones[Row]);
        const NxVec3 At = Body->getGlobalPosition();
        EXPECT_GT(At.z, -0.05f) << RowBones[Row];
        EXPECT_LT(At.z, 0.6f) << RowBones[Row];
        EXPECT_LT(Body->getLinearVelocity().magnitude(), 0.2f) << RowBones[Row];
    }
    Scene->resetJointIterator();
    INT Joints = 0;
    while (NxJoint* J = Scene->getNextJoint())
    {
        NxActor *Parent, *Child;
        J->getActors(&Parent, &Child);
        const NxVec3 Anchor = Parent->getGlobalPose().transform(J->LocalAnchor[0]);
        const NxVec3 Gap = Child->getGlobalPosition() - Anchor;
        EXPECT_LT(100.f * Gap.magnitude(), 1.f) << Joints;
        Joints++;
    }
    EXPECT_EQ(Joints, 10);
    // The actor follows its root body down.
    EXPECT_LT(Pawn->Location.Z, 60.f);
}

/*-----------------------------------------------------------------------------
    Clothes.
-----------------------------------------------------------------------------*/

namespace
{

struct FClothVertex
{
    FVector At;     // mesh space
    BYTE    Cloth;
};

// LOD 0 of the mesh: the vertices with their cloth bytes (normals along +Y)
// and the faces over them, one wedge per vertex, in one smooth section.
void AddClothModel(USkeletalMesh* Mesh, const std::vector<FClothVertex>& Vertices,
                   const std::vector<std::array<WORD, 3>>& Faces)
{
    FStaticLODModel& M = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
    for (size_t i = 0; i < Vertices.size(); i++)
    {
        M.SmoothVerts.AddItem(FSkinPoint{ Vertices[i].At, FMeshNorm{ 511, 1022, 511 } });
        M.UVW2s.AddItem(0x12345600u | Vertices[i].Cloth);
        M.Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
    }
    for (const auto& F : Faces)
        M.Faces.AddItem(FMeshFace{ { F[0], F[1], F[2] }, 0 });
    FSkelMeshSection Section;
    Section.FirstFace = 0;
    Section.TotalFaces = (WORD)Faces.size();
    M.SmoothSections.AddItem(Section);
}

// A strip beside the left thigh: two locked vertices on top, four free ones
// below; and a free vertex whose only face has corners without cloth.
const std::vector<FClothVertex>& Strip()
{
    static const std::vector<FClothVertex> V = {
        { FVector(10.f, 40.f, 0.f), 150 },   { FVector(20.f, 40.f, 0.f), 150 },   { FVector(10.f, 40.f, -10.f), 200 },
        { FVector(20.f, 40.f, -10.f), 255 }, { FVector(10.f, 40.f, -20.f), 200 }, { FVector(20.f, 40.f, -20.f), 200 },
        { FVector(30.f, 40.f, 0.f), 200 },   { FVector(40.f, 40.f, 0.f), 50 },    { FVector(30.f, 40.f, -10.f), 0 },
    };
    return V;
}
const std::vector<std::array<WORD, 3>> StripFaces = { { 0, 1, 2 }, { 1, 3, 2 }, { 2, 3, 4 }, { 3, 5, 4 }, { 6, 7, 8 } };

} // namespace

TEST_F(Ragdolls, ClothBytesPickLockedAndFreePointsWithTheirStiffness)
{
    EXPECT_EQ(ClothStiffness(200), 125);
    EXPECT_EQ(ClothStiffness(227), 84);
    EXPECT_EQ(ClothStiffness(255), 41);

    // No cloth byte at all: nothing changes. Bytes of 1 to 99 only: the
    // kinematic skeleton, but no point.
    for (const BYTE Cloth : { (BYTE)0, (BYTE)1, (BYTE)99 })
    {
        USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
        AddClothModel(Mesh, { { FVector(0.f, 40.f, 0.f), Cloth }, { FVector(0.f, 40.f, 10.f), 0 } }, {});
        ALevelTestPawn* const Pawn = MakePawn(Mesh);
        vInitClothesOnActorWithItsSkeleton(Pawn);
        EXPECT_EQ(g_NbPointsOnClothes, 0);
        if (!Cloth)
        {
            EXPECT_EQ(Pawn->KinemParamsPtr, nullptr);
            EXPECT_EQ(g_MeshInstanceForClothes, nullptr);
            continue;
        }
        ASSERT_NE(Pawn->KinemParamsPtr, nullptr);
        EXPECT_EQ(Pawn->KinemParamsPtr->eType, eUseSkeletonKParam);
        EXPECT_EQ(g_MeshInstanceForClothes, InstanceOf(Pawn));
        // Rows 1 and 2 stay off: nine kinematic bones.
        EXPECT_EQ(Scene->getNbActors(), 9u);
        EXPECT_EQ(BodyOf(Pawn, "Body Spine2"), nullptr);
        EXPECT_TRUE(BodyOf(Pawn, "Body L_Calf")->readBodyFlag(NX_BF_KINEMATIC));
        EXPECT_EQ(CountJoints(), 0);
        KTermActorNovodex(Pawn);
        EXPECT_EQ(g_MeshInstanceForClothes, nullptr);
        Tick(0.f);
    }
}

TEST_F(Ragdolls, ClothPointsHangFromTheNearestBoneOnJointsAlongTheFaces)
{
    USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
    AddClothModel(Mesh, Strip(), StripFaces);
    ALevelTestPawn* const Pawn = MakePawn(Mesh);
    vInitClothesOnActorWithItsSkeleton(Pawn);
    ASSERT_EQ(g_NbPointsOnClothes, 7);
    const SBYTE Inertia[7] = { -1, -1, 125, 41, 125, 125, 125 };
    for (INT i = 0; i < 7; i++)
    {
        const stNovoClothesPoint& P = g_ClothesPoints[i];
        EXPECT_EQ(P.iVertexIndexForClothes, i);
        EXPECT_EQ(P.cInertiaForClothes, Inertia[i]) << i;
        ASSERT_NE(P.pActorForClothes, nullptr);
        EXPECT_TRUE(P.pActorForClothes->readActorFlag(NX_AF_DISABLE_COLLISION));
        EXPECT_FLOAT_EQ(P.pActorForClothes->getLinearDamping(), 1.f);
        EXPECT_EQ(P.pActorForClothes->userData, nullptr);
        const FVector At = Strip()[i].At + Pawn->Location;
        EXPECT_NEAR(P.pActorForClothes->getGlobalPosition().z, At.Z * 0.01f, 1e-5f) << i;
        EXPECT_EQ(P.vSkinningInitForClothes, Strip()[i].At);
    }
    EXPECT_EQ(iGetPointOnClothes(7), -1);

    // Two locks, nine ropes along the unique edges of the four cloth faces,
    // one capsule plane for each free corner: repeats are refused.
    INT Locks = 0, Ropes = 0, Planes = 0;
    Scene->resetJointIterator();
    NxActor* const Lonely = g_ClothesPoints[6].pActorForClothes;
    while (NxJoint* J = Scene->getNextJoint())
    {
        NxActor *A0, *A1;
        J->getActors(&A0, &A1);
        EXPECT_TRUE(A0 != Lonely && A1 != Lonely);
        if (J->getType() == NX_JOINT_DISTANCE)
        {
            Ropes++;
            if (A0 == g_ClothesPoints[0].pActorForClothes && A1 == g_ClothesPoints[1].pActorForClothes)
            {
                EXPECT_FLOAT_EQ(J->Desc.maxDistance, 0.12f);
            }
        }
        else if (J->Desc.xMotion == NX_D6JOINT_MOTION_LOCKED)
        {
            Locks++;
            EXPECT_EQ(J->Desc.globalAnchor, A0->getGlobalPosition());
        }
        else
        {
            Planes++;
            ASSERT_EQ(J->LimitPlanes.size(), 1u);
            EXPECT_TRUE(J->HasLimitPoint);
        }
    }
    EXPECT_EQ(Locks, 2);
    EXPECT_EQ(Ropes, 9);
    EXPECT_EQ(Planes, 4);
    // The free points hang from the left thigh, the nearest bone body beside them.
    EXPECT_EQ(g_ClothesPoints[2].BoneIndex, InstanceOf(Pawn)->MatchRefBone(FName("Body L_Thigh")));

    // After a step the vertex takes the body's place (the integer weight is 0).
    NxActor* const Free = g_ClothesPoints[2].pActorForClothes;
    Free->setGlobalPosition(Free->getGlobalPosition() + NxVec3(0.f, 0.f, -0.05f));
    Pawn->LastRenderTime = Pawn->Level->TimeSeconds;
    Tick(1.f / 60.f);
    FStaticLODModel& Model = Mesh->LODModels(0);
    EXPECT_NEAR(Model.SmoothVerts(2).Point.Z, -15.f, 1e-3f);
    EXPECT_NEAR(Model.SmoothVerts(2).Point.Y, 40.f, 1e-3f);
    // The bones follow the animated pose: the actor moves, the bodies with it.
    Pawn->Location += FVector(0.f, 0.f, 50.f);
    Tick(1.f / 60.f);
    EXPECT_NEAR(BodyOf(Pawn, "Body Pelvis")->getGlobalPosition().z, 1.5f, 1e-5f);

    // The end of the cloth puts the mesh back.
    TermNovodexClothes();
    EXPECT_EQ(Model.SmoothVerts(2).Point, Strip()[2].At);
    EXPECT_EQ(g_NbPointsOnClothes, 0);
    EXPECT_EQ(a_NxActorsToDestroy.Num(), 7);
}

TEST_F(Ragdolls, ClothPointsStopAtTheTableAndOnlyVerticesTheModelHas)
{
    std::vector<FClothVertex> Many;
    for (INT i = 0; i < 260; i++)
        Many.push_back({ FVector((FLOAT)i, 40.f, 0.f), 200 });
    USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
    AddClothModel(Mesh, Many, {});
    ALevelTestPawn* const Pawn = MakePawn(Mesh);
    vInitClothesOnActorWithItsSkeleton(Pawn);
    EXPECT_EQ(g_NbPointsOnClothes, MAX_CLOTHES_POINTS);
    EXPECT_EQ(iGetPointOnClothes(249), 249);
    EXPECT_EQ(iGetPointOnClothes(250), -1);
    KTermActorNovodex(Pawn);
    Tick(0.f);

    // Cloth bytes past the model's vertices make no point.
    USkeletalMesh* const Short = MakeMesh(TableOrderBody());
    AddClothModel(Short, { { FVector(0.f, 40.f, 0.f), 200 } }, {});
    Short->LODModels(0).UVW2s.AddItem(200u);
    Short->LODModels(0).UVW2s.AddItem(150u);
    // A face naming a wedge past the model's is left out.
    Short->LODModels(0).Faces.AddItem(FMeshFace{ { 0, 1, 2 }, 0 });
    Short->LODModels(0).SmoothSections(0).TotalFaces = 1;
    ALevelTestPawn* const Other = MakePawn(Short);
    vInitClothesOnActorWithItsSkeleton(Other);
    EXPECT_EQ(g_NbPointsOnClothes, 1);
    EXPECT_EQ(CountJoints(), 0);
}

TEST_F(RagdollsOverBullet, ClothHangsBelowItsBones)
{
    USkeletalMesh* const Mesh = MakeMesh(TableOrderBody());
    AddClothModel(Mesh, Strip(), StripFaces);
    ALevelTestPawn* const Pawn = MakePawn(Mesh);
    vInitClothesOnActorWithItsSkeleton(Pawn);
    ASSERT_EQ(g_NbPointsOnClothes, 7);
    for (INT i = 0; i < 3 * 60; i++)
    {
        Pawn->LastRenderTime = Pawn->Level->TimeSeconds;
        Tick(1.f / 60.f);
    }
    const FStaticLODModel& Model = Mesh->LODModels(0);
    // The locked row stays; the free rows sink, held within 1.2 times their rest lengths.
    for (INT i = 0; i < 2; i++)
        EXPECT_NEAR(Model.SmoothVerts(i).Point.Z, 0.f, 0.5f) << i;
    for (INT i = 2; i < 6; i++)
    {
        const FLOAT Z = Model.SmoothVerts(i).Point.Z, Rest = Strip()[i].At.Z;
        EXPECT_LT(Z, Rest - 0.5f) << i;
        EXPECT_GT(Z, 1.2f * Rest - 1.f) << i;
        EXPECT_LT(Z, Model.SmoothVerts(0).Point.Z) << i;
    }
    // The lonely point has no joint: it falls away.
    EXPECT_LT(Model.SmoothVerts(6).Point.Z, -50.f);
}

/*-----------------------------------------------------------------------------
    Procedural bones.
-----------------------------------------------------------------------------*/

TEST_F(Ragdolls, ProceduralBoneNamesGiveTheirLimitsAndPeriods)
{
    struct FCase { const char* Name; FLOAT Max1, Max2, T1, T2; };
    for (const FCase C : { FCase{ "p_45_45", 45.f, 45.f, 3.f, 6.f }, FCase{ "P_30_20_05_10", 30.f, 20.f, 5.f, 10.f },
                           FCase{ "p_10_10_04", 10.f, 10.f, 4.f, 6.f }, FCase{ "p_", 0.f, 0.f, 3.f, 6.f } })
    {
        std::vector<FBoneSpec> Bones = TableOrderBody();
        Bones.push_back({ C.Name, 0, FVector(10.f, 0.f, 0.f) });
        ALevelTestPawn* const Pawn = MakePawn(MakeMesh(Bones));
        vInitProcBonesOnActor(Pawn);
        USkeletalMeshInstance* const Inst = InstanceOf(Pawn);
        ASSERT_EQ(Inst->KProcBones.Num(), 1) << C.Name;
        const skm_ProcBone& B = Inst->KProcBones(0);
        EXPECT_EQ(B.m_BoneId, 11);
        EXPECT_FLOAT_EQ(B.m_MaxAngle1, C.Max1 * (FLOAT)PI / 180.f) << C.Name;
        EXPECT_FLOAT_EQ(B.m_MaxAngle2, C.Max2 * (FLOAT)PI / 180.f) << C.Name;
        EXPECT_GE(B.m_PointPendulum[2].X, 10.f / C.T1 - 1e-5f) << C.Name;
        EXPECT_LE(B.m_PointPendulum[2].X, 11.5f / C.T1 + 1e-5f) << C.Name;
        EXPECT_GE(B.m_PointPendulum[2].Y, 10.f / C.T2 - 1e-5f) << C.Name;
        EXPECT_LE(B.m_PointPendulum[2].Y, 11.5f / C.T2 + 1e-5f) << C.Name;
        EXPECT_LE(Abs(B.m_PointPendulum[0].X), 0.5f * B.m_MaxAngle1 + 1e-6f);
        EXPECT_LE(Abs(B.m_PointPendulum[1].Y), 0.5f * B.m_MaxAngle2 + 1e-6f);
        EXPECT_EQ(B.m_vInitMatrixLocalToParent[0], FVector(1.f, 0.f, 0.f));
        for (const FVector& At : B.m_PointAttach)
            EXPECT_EQ(At, Pawn->Location + FVector(10.f, 0.f, 0.f));
    }
    // A non-pawn gets none.
    ALevelTestActor* const Thing = Spawn();
    Thing->Mesh = MakeMesh({ { "p_45_45", 0, FVector(0.f, 0.f, 0.f) } });
    MeshInstanceOps(Thing);
    vInitProcBonesOnActor(Thing);
    EXPECT_EQ(Cast<USkeletalMeshInstance>(Thing->MeshInstance)->KProcBones.Num(), 0);
}

TEST_F(Ragdolls, AProceduralBoneSwingsFromItsParentsAccelerationAndTheLevelTime)
{
    std::vector<FBoneSpec> Bones = TableOrderBody();
    Bones.push_back({ "p_45_45", 0, FVector(10.f, 0.f, 0.f) });
    ALevelTestPawn* const Pawn = MakePawn(MakeMesh(Bones));
    vInitProcBonesOnActor(Pawn);
    USkeletalMeshInstance* const Inst = InstanceOf(Pawn);
    skm_ProcBone& B = Inst->KProcBones(0);
    B.m_PointPendulum[0] = FVector(0.f, 0.f, 0.f);
    B.m_PointPendulum[1] = FVector(0.f, 0.f, 0.f);
    B.m_PointPendulum[2] = FVector(0.25f, 0.25f, 0.f);
    Pawn->Level->TimeSeconds = 1.f;   // sin(2 pi 0.25) = 1
    Inst->WorldSpacers.Empty();

    // Nothing for a zero step.
    vUpdateAProcBone(Pawn, &B, 0.f);
    EXPECT_EQ(B.m_PointPendulum[0].Y, 0.f);

    // The first update sees the step from the bone's own origin to its
    // parent's, 10 units back along X.
    vUpdateAProcBone(Pawn, &B, 0.1f);
    const FLOAT Max = 45.f * (FLOAT)PI / 180.f;
    EXPECT_FLOAT_EQ(B.m_PointPendulum[0].X, 0.01f * 0.3f * Max);
    EXPECT_FLOAT_EQ(B.m_PointPendulum[0].Y, 0.01f * 10.3f * Max);
    EXPECT_FLOAT_EQ(B.m_PointPendulum[1].X, 0.1f * Max);
    EXPECT_FLOAT_EQ(B.m_Angle2, B.m_PointPendulum[0].Y * B.m_PointPendulum[1].Y);
    ASSERT_EQ(Inst->WorldSpacers.Num(), 1);
    EXPECT_EQ(Inst->WorldSpacers(0).Bone, 11);
    EXPECT_EQ(Inst->WorldSpacers(0).Flags, 1u);
    // The second sees it again (the first point was the bone's own); the third none.
    vUpdateAProcBone(Pawn, &B, 0.1f);
    const FLOAT Second = B.m_PointPendulum[0].Y;
    EXPECT_FLOAT_EQ(Second, 0.99f * 0.01f * 10.3f * Max + 0.01f * 10.3f * Max);
    vUpdateAProcBone(Pawn, &B, 0.1f);
    EXPECT_FLOAT_EQ(B.m_PointPendulum[0].Y, 0.99f * Second + 0.01f * 0.3f * Max);

    // With 256 world spacers no turn is applied.
    Inst->WorldSpacers.Empty();
    for (INT i = 0; i < 256; i++)
        Inst->WorldSpacers.AddItem(MeshBoneDirector{});
    vUpdateAProcBone(Pawn, &B, 0.1f);
    EXPECT_EQ(Inst->WorldSpacers.Num(), 256);

    // A ragdoll or a pose built this tick is left alone.
    const FLOAT Before = B.m_PointPendulum[0].Y;
    Inst->LastGTicks = GTicks;
    vUpdateProcBonesOnActor(Pawn, 0.1f);
    EXPECT_EQ(B.m_PointPendulum[0].Y, Before);
    GTicks++;
    Pawn->Physics = PHYS_Ragdoll;
    vUpdateProcBonesOnActor(Pawn, 0.1f);
    EXPECT_EQ(B.m_PointPendulum[0].Y, Before);
    Pawn->Physics = PHYS_None;
    vUpdateProcBonesOnActor(Pawn, 0.1f);
    EXPECT_NE(B.m_PointPendulum[0].Y, Before);
}
