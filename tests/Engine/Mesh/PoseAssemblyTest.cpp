// Pose assembly: the bone-frame maths, blending by weight, additive layers,
// the reference pose, scalers, one evaluation per tick and channel-0
// frame, and the smoothing bone lists with their easing.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class PoseAssembly : public AnimPoseWorld
{
protected:
    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        DropHierarchies();
    }
    void TearDown() override
    {
        DropHierarchies();
        AnimPoseWorld::TearDown();
    }
    static void DropHierarchies()
    {
        for (skm_PrecomputedHierachy& Entry : USkeletalMeshInstance::m_aPrecomputedHierarchies)
        {
            delete Entry.m_paiBones;
            delete Entry.m_paiSecondBones;
        }
        USkeletalMeshInstance::m_aPrecomputedHierarchies.Empty();
    }

    // A sequence turning and placing one bone, the same at every time.
    void AddPose(const char* Name, INT Bone, FLOAT Angle, FVector Pos, BYTE Type = skm_EAnimType_Normal)
    {
        AddSequence(Name, 2, 2.f, { { Bone, { { 0.f }, { TurnZ(Angle) }, { Pos }, {} } } }, Type);
    }

    // The turn about Z of a bone's mesh-space frame.
    static FLOAT AngleOf(const FCoords& C)
    {
        return std::atan2(C.XAxis.Y, C.XAxis.X);
    }
};

void ExpectNear(const FVector& A, const FVector& B)
{
    EXPECT_NEAR(A.X, B.X, 0.001f);
    EXPECT_NEAR(A.Y, B.Y, 0.001f);
    EXPECT_NEAR(A.Z, B.Z, 0.001f);
}

} // namespace

TEST(BoneFrameMaths, FramesAndRotationsConvertBothWaysAndPivotsUndo)
{
    const FQuat Quats[] = {
        FQuat(0.f, 0.f, 0.f, 1.f), TurnZ(0.7f), FQuat(0.5f, 0.5f, 0.5f, 0.5f),
        FQuat(1.f, 0.f, 0.f, 0.f), FQuat(0.f, 1.f, 0.f, 0.f), FQuat(0.f, 0.f, 1.f, 0.f),    // half turns
        FQuat(0.6f, 0.f, 0.8f, 0.f),
    };
    for (const FQuat& Q : Quats)
    {
        SCOPED_TRACE(testing::Message() << Q.X << " " << Q.Y << " " << Q.Z << " " << Q.W);
        FCoords C;
        FQuatToFCoordsFast(Q, FVector(1.f, 2.f, 3.f), C);
        EXPECT_EQ(C.Origin, FVector(1.f, 2.f, 3.f));
        const FLOAT X2 = 2 * Q.X, Y2 = 2 * Q.Y, Z2 = 2 * Q.Z;
        ExpectNear(C.XAxis, FVector(1 - (Q.Y * Y2 + Q.Z * Z2), Q.X * Y2 - Q.W * Z2, Q.X * Z2 + Q.W * Y2));
        ExpectNear(C.ZAxis, FVector(Q.X * Z2 - Q.W * Y2, Q.Y * Z2 + Q.W * X2, 1 - (Q.X * X2 + Q.Y * Y2)));
        const FQuat Back = FCoordsQuaternion(C);
        EXPECT_NEAR(Abs(Back | Q), 1.f, 0.0001f);
    }

    // UndoPivot takes a chained frame back to its local one.
    FCoords Parent, Local;
    FQuatToFCoordsFast(FQuat(0.5f, 0.5f, 0.5f, 0.5f), FVector(4.f, -2.f, 7.f), Parent);
    FQuatToFCoordsFast(TurnZ(0.3f), FVector(10.f, 1.f, 0.f), Local);
    const FCoords Undone = UndoPivot(Local.ApplyPivot(Parent), Parent);
    ExpectNear(Undone.Origin, Local.Origin);
    ExpectNear(Undone.XAxis, Local.XAxis);
    ExpectNear(Undone.YAxis, Local.YAxis);
    ExpectNear(Undone.ZAxis, Local.ZAxis);

    // Added after Base: two turns about one axis add up.
    FQuat Sum;
    Sum.vSetFromBaseQuatAndAddedQuat(TurnZ(0.2f), TurnZ(0.5f));
    EXPECT_NEAR(Sum.Z, TurnZ(0.7f).Z, 0.0001f);
    EXPECT_NEAR(Sum.W, TurnZ(0.7f).W, 0.0001f);
    // Added after Base, not before: a quarter turn about X, then one about Z.
    FQuat Ordered;
    Ordered.vSetFromBaseQuatAndAddedQuat(FQuat(0.70710678f, 0.f, 0.f, 0.70710678f), FQuat(0.f, 0.f, 0.70710678f, 0.70710678f));
    EXPECT_NEAR(Ordered.X, 0.5f, 1e-6f);
    EXPECT_NEAR(Ordered.Y, 0.5f, 1e-6f);
    EXPECT_NEAR(Ordered.Z, 0.5f, 1e-6f);
    EXPECT_NEAR(Ordered.W, 0.5f, 1e-6f);

    FQuat Short(0.001f, 0.f, 0.f, 0.001f);
    EXPECT_FALSE(Short.Normalize());
    EXPECT_EQ(Short, FQuat(0.f, 0.f, 0.1f, 0.f));
    FQuat Long(0.f, 0.f, 3.f, 4.f);
    EXPECT_TRUE(Long.Normalize());
    EXPECT_EQ(Long, FQuat(0.f, 0.f, 0.6f, 0.8f));

    // An axis and an angle in radians: half a turn about Z.
    const FQuat Half = FQuat(0.f, 0.f, 1.f, (FLOAT)PI).AngAxisToFQuat();
    EXPECT_NEAR(Half.Z, 1.f, 1e-6f);
    EXPECT_NEAR(Half.W, 0.f, 1e-6f);
    EXPECT_NEAR(FQuat(1.f, 0.f, 0.f, 0.6f).AngAxisToFQuat().X, std::sin(0.3f), 1e-6f);

    // Vectors move a fraction of the way; a transposed transform undoes a transform.
    FVector From(1.f, 2.f, 3.f);
    From.vLerp(FVector(5.f, -2.f, 3.f), 0.25f);
    EXPECT_EQ(From, FVector(2.f, 1.f, 3.f));
    const FVector V(3.f, -1.f, 2.f);
    ExpectNear(V.TransformVectorBy(Parent).TransformVectorByTranspose(Parent), V);
}

TEST_F(PoseAssembly, UndrivenBonesTakeTheReferencePoseChainedIntoMeshSpace)
{
    const TArray<FCoords>& Bases = Evaluate();
    ASSERT_EQ(Bases.Num(), NumBones);
    ExpectNear(Bases(0).Origin, FVector(0.f, 0.f, 0.f));
    ExpectNear(Bases(4).Origin, FVector(30.f, 0.f, 0.f));
    ExpectNear(Bases(6).Origin, FVector(20.f, 0.f, 0.f));

    // NoRefPose puts a bone at its parent with no turn.
    Instance->NoRefPose.AddZeroed(NumBones);
    Instance->NoRefPose(3) = 1;
    ExpectNear(Evaluate()(4).Origin, FVector(20.f, 0.f, 0.f));
}

TEST_F(PoseAssembly, AHalfWeightChannelLandsHalfwayFromTheReferencePose)
{
    AddPose("Reach", 3, 0.8f, FVector(20.f, 0.f, 0.f));
    SetChannel(0, nullptr, 0.f);
    SetChannel(1, "Reach", 0.5f, 0.5f, 3);
    const TArray<FCoords>& Bases = Evaluate();
    EXPECT_NEAR(AngleOf(Bases(3)), 0.4f, 0.01f);
    ExpectNear(Bases(3).Origin, FVector(25.f, 0.f, 0.f));
    // Its child follows the turned arm; bones outside the channel stay put.
    const FVector Hand = Bases(4).Origin - Bases(3).Origin;
    EXPECT_NEAR(Hand.Size(), 10.f, 0.001f);
    EXPECT_NEAR(Abs(Hand.Y), 10.f * std::sin(0.4f), 0.05f);   // keys are packed
    ExpectNear(Bases(2).Origin, FVector(20.f, 0.f, 0.f));

    // A fade-in scales the weight while the frame is below BlendInTime.
    Instance->Blends(1).BlendInTime = 1.f;
    EXPECT_NEAR(AngleOf(Evaluate()(3)), 0.2f, 0.01f);
}

TEST_F(PoseAssembly, AdditiveChannelsComposeTurnsByWeightAndAddWholeOffsets)
{
    AddPose("Stand", 3, 0.f, FVector(10.f, 0.f, 0.f));
    AddPose("Lean", 3, 0.8f, FVector(4.f, 0.f, 0.f), skm_EAnimType_Additive);
    AddPose("Twist", 3, 0.2f, FVector(1.f, 0.f, 0.f), skm_EAnimType_Additive);
    SetChannel(0, "Stand", 0.f);
    SetChannel(1, "Lean", 0.f, 0.5f).m_eAnimType = skm_EAnimType_Additive;
    const TArray<FCoords>& Half = Evaluate();
    EXPECT_NEAR(AngleOf(Half(3)), 0.4f, 0.01f);
    ExpectNear(Half(3).Origin, FVector(24.f, 0.f, 0.f));

    SetChannel(2, "Twist", 0.f, 1.f).m_eAnimType = skm_EAnimType_Additive;
    const TArray<FCoords>& Both = Evaluate();
    EXPECT_NEAR(AngleOf(Both(3)), 0.6f, 0.01f);
    ExpectNear(Both(3).Origin, FVector(25.f, 0.f, 0.f));

    // Forcing the reference pose drops the layers too; scalers still act.
    Instance->bForceRefpose = 1;
    MeshBoneScaler Scaler = { 3, FName("Arm"), 2.f };
    Instance->Scalers.AddItem(Scaler);
    const TArray<FCoords>& Ref = Evaluate();
    EXPECT_NEAR(AngleOf(Ref(3)), 0.f, 0.001f);
    ExpectNear(Ref(3).Origin, FVector(20.f, 0.f, 0.f));
    ExpectNear(Ref(4).Origin, FVector(40.f, 0.f, 0.f));
}

TEST_F(PoseAssembly, ABoneScaledToNothingCollapsesItsSubtreeOntoItsOrigin)
{
    MeshBoneScaler Scaler = { 1, FName("Spine"), 0.f };
    Instance->Scalers.AddItem(Scaler);
    const TArray<FCoords>& Bases = Evaluate();
    for (const INT b : { 2, 3, 4 })
        ExpectNear(Bases(b).Origin, FVector(10.f, 0.f, 0.f));
    ExpectNear(Bases(6).Origin, FVector(20.f, 0.f, 0.f));
}

TEST_F(PoseAssembly, ThePoseIsEvaluatedOncePerTickAndChannelZeroFrame)
{
    AddPose("Stand", 3, 0.f, FVector(10.f, 0.f, 0.f));
    AddPose("Reach", 3, 0.8f, FVector(10.f, 0.f, 0.f));
    SetChannel(0, "Stand", 0.f);
    Evaluate();
    const INT Count = Instance->m_iGetFrameCount;

    // Same tick, same channel-0 frame: kept, even after another channel changed.
    SetChannel(1, "Reach", 0.f, 1.f, 3);
    Instance->GetFrame(Actor, 2);
    EXPECT_EQ(Instance->m_iGetFrameCount, Count);
    EXPECT_NEAR(AngleOf(Slot()->SpaceBases(3)), 0.f, 0.005f);

    // A new channel-0 frame in the same tick is evaluated.
    Instance->Blends(0).AnimFrame = 0.25f;
    Instance->GetFrame(Actor, 2);
    EXPECT_EQ(Instance->m_iGetFrameCount, Count + 1);
    EXPECT_NEAR(AngleOf(Slot()->SpaceBases(3)), 0.8f, 0.01f);

    // The mesh-to-world frame follows the actor every time.
    Actor->DrawScale = 1.f;
    Actor->DrawScale3D = FVector(1.f, 1.f, 1.f);
    Actor->Location = FVector(5.f, 6.f, 7.f);
    Instance->GetFrame(Actor, 2);
    ExpectNear(FVector(0.f, 0.f, 0.f).TransformPointBy(Instance->CachedMeshTrafo), FVector(5.f, 6.f, 7.f));
    EXPECT_EQ(Instance->m_iGetFrameCount, Count + 1);
}

TEST_F(PoseAssembly, SmoothingListsFollowBoneNamesAndEaseFromThePreviousPose)
{
    const char* const Names[NumBones] = { "Root", "J_NPC_Spine2", "A_NPC_Jaw", "A_NPC_Eyebrows_L", "P_Hand", "Leg",
                                          "Foot" };
    for (INT b = 0; b < NumBones; b++)
        Mesh->RefSkeleton(b).Name = FName(Names[b], FNAME_Add);
    Evaluate();
    const std::vector<INT> Expected[skm_ESmoothTimerType_MAX] = {
        { 0, 1, 2, 3, 5, 6 }, { 0, 1, 5, 6 }, { 2 }, { 2 }, { 3 }, { 1, 2, 3 },
    };
    for (INT k = 0; k < skm_ESmoothTimerType_MAX; k++)
    {
        SCOPED_TRACE(k);
        Instance->vCreatePrecomputedHierarchy((skm_ESmoothTimerType)k);
        const TArray<INT>& Bones = *USkeletalMeshInstance::m_aPrecomputedHierarchies(k).m_paiBones;
        EXPECT_EQ(std::vector<INT>(Bones.begin(), Bones.end()), Expected[k]);
    }

    // Halfway through a smoothing of the body, a new pose is half reached.
    AddPose("Reach", 5, 0.8f, FVector(10.f, 0.f, 0.f));
    Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, 1.f, skm_ESmoothTimerType_BodyBones);
    EXPECT_EQ(Slot()->m_aiTimersWhenSmoothOperationActiveForThisBone(5), skm_ESmoothTimerType_BodyBones);
    EXPECT_EQ(Slot()->m_aiTimersWhenSmoothOperationActiveForThisBone(2), -1);
    Slot()->m_afSmoothTimers[skm_ESmoothTimerType_BodyBones] = 0.5f;
    SetChannel(0, "Reach", 0.f);
    EXPECT_NEAR(AngleOf(Evaluate()(5)), 0.4f, 0.01f);

    // Without a pose slot a request waits for the next evaluation.
    GSkeletalMeshDataPool->ReleaseOwner(Instance);
    Instance->vActivatePrecomputedHierarchiesBonesSmoothing(1, 2.f, skm_ESmoothTimerType_EyeBrows);
    EXPECT_EQ(Instance->m_afPendingSmoothRequests[skm_ESmoothTimerType_EyeBrows], 2.f);
    Evaluate();
    EXPECT_EQ(Instance->m_afPendingSmoothRequests[skm_ESmoothTimerType_EyeBrows], 0.f);
    EXPECT_EQ(Slot()->m_afSmoothTimers[skm_ESmoothTimerType_EyeBrows], 2.f);
}

TEST_F(PoseAssembly, AnActorAnimatedByItsOwnerCopiesTheOwnersBonesByName)
{
    AddPose("Lift", 4, 0.f, FVector(10.f, 0.f, 7.f));
    SetChannel(0, "Lift", 0.f);

    // A rider with three bones: two the owner has, one it lacks.
    USkeletalMesh* const RiderMesh =
        ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
    for (const char* const Name : { "Hand", "Root", "Tail" })
    {
        FMeshBone Bone = {};
        Bone.Name = FName(Name, FNAME_Add);
        RiderMesh->RefSkeleton.AddItem(Bone);
    }
    ALevelTestActor* const Rider = Spawn();
    Rider->Mesh = RiderMesh;
    Rider->Owner = Actor;
    Rider->bAnimByOwner = 1;
    USkeletalMeshInstance* const RiderInstance =
        MeshInstanceOps(Rider) ? Cast<USkeletalMeshInstance>(Rider->MeshInstance) : nullptr;
    ASSERT_TRUE(RiderInstance);

    GTicks++;
    RiderInstance->GetFrame(Rider, 2);      // evaluates the owner first
    const TArray<FCoords>& Bones = GSkeletalMeshDataPool->pFindAssociatedData(RiderInstance)->SpaceBases;
    ASSERT_EQ(Bones.Num(), 3);
    ExpectNear(Bones(0).Origin, FVector(30.f, 0.f, 7.f));
    ExpectNear(Bones(1).Origin, FVector(0.f, 0.f, 0.f));
    ExpectNear(Bones(2).Origin, GMath.UnitCoords.Origin);
    EXPECT_EQ(Bones(2).XAxis, GMath.UnitCoords.XAxis);
    EXPECT_EQ(Instance->LastGTicks, GTicks);

    // The rider's channels stand still while the owner plays.
    ASSERT_TRUE(RiderInstance->ValidateAnimChannel(0));
    RiderInstance->Blends(0).AnimFrame = 0.25f;
    RiderInstance->UpdateAnimation(1.f);
    EXPECT_EQ(RiderInstance->Blends(0).AnimFrame, 0.25f);

    // Owners animated by each other end their evaluation.
    Actor->Owner = Rider;
    Actor->bAnimByOwner = 1;
    GTicks++;
    RiderInstance->GetFrame(Rider, 2);
    GTicks++;
    Instance->GetFrame(Actor, 2);
    EXPECT_EQ(GSkeletalMeshDataPool->pFindAssociatedData(RiderInstance)->SpaceBases.Num(), 3);
}

TEST_F(PoseAssembly, EachMeshKeepsItsOwnSmoothingLists)
{
    USkeletalMesh* const FaceMesh =
        ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
    for (const char* const Name : { "Root", "A_NPC_Jaw" })
    {
        FMeshBone Bone = {};
        Bone.Name = FName(Name, FNAME_Add);
        FaceMesh->RefSkeleton.AddItem(Bone);
    }
    ALevelTestActor* const Face = Spawn();
    Face->Mesh = FaceMesh;
    ASSERT_TRUE(MeshInstanceOps(Face));
    USkeletalMeshInstance* const FaceInstance = Cast<USkeletalMeshInstance>(Face->MeshInstance);
    ASSERT_TRUE(FaceInstance);

    Instance->vCreatePrecomputedHierarchy(skm_ESmoothTimerType_FaceBones);
    FaceInstance->vCreatePrecomputedHierarchy(skm_ESmoothTimerType_FaceBones);
    const TArray<INT>& Own = *Instance->PrecomputedHierarchiesOfMesh()[skm_ESmoothTimerType_FaceBones].m_paiBones;
    const TArray<INT>& Other = *FaceInstance->PrecomputedHierarchiesOfMesh()[skm_ESmoothTimerType_FaceBones].m_paiBones;
    EXPECT_EQ(Own.Num(), 0);
    ASSERT_EQ(Other.Num(), 1);
    EXPECT_EQ(Other(0), 1);
}
