// IK chains: which bone runs make a chain, the bone information activation
// leaves for pose assembly, the approach to a bone of another instance
// (at once, over time, out of reach) and the constraint box.
#include "Mesh/AnimPoseFixture.h"
#include "ErrorTrap.h"

namespace
{

const FName Chain("RightArm", FNAME_Add);

class IKChains : public AnimPoseWorld
{
protected:
    ALevelTestActor*       OtherActor = nullptr;
    USkeletalMeshInstance* Other = nullptr;

    // A second actor with the same mesh carries the target bones.
    void AddOther(FVector At)
    {
        OtherActor = Spawn(At);
        OtherActor->Mesh = Mesh;
        MeshInstanceOps(OtherActor);
        Other = Cast<USkeletalMeshInstance>(OtherActor->MeshInstance);
        ASSERT_TRUE(Other);
    }

    // Evaluations until IK runs (it waits for six full ones).
    void WarmUp()
    {
        for (INT i = 0; i < 6; i++)
            Evaluate();
    }

    // One frame of DeltaTime with the chain solved.
    const TArray<FCoords>& Frame(FLOAT DeltaTime)
    {
        Instance->m_fDeltaTimeForUpdate = DeltaTime;
        return Evaluate();
    }

    // Spine (base) -> Arm -> Hand (end effector), aimed at the other's Spine.
    void ArmOnOther(FLOAT TimeToReach)
    {
        Instance->vCreateIKChain(Chain, Named("Spine"), Named("Hand"));
        ASSERT_TRUE(Instance->bAttachIKChainToOtherMesh(Chain, Other, Named("Spine"), NAME_None, 0));
        Instance->vUpdateInfosForLinkedIKChain(Chain, 0.f, TimeToReach);
        Instance->vToggleIKChainActivation(Chain, 1);
    }
};

} // namespace

TEST_F(IKChains, OnlyAnEndTwoBonesBelowItsStartMakesAChain)
{
    Evaluate();
    Instance->vCreateIKChain(Named("Short"), Named("Arm"), Named("Hand"));      // end's parent is the start
    Instance->vCreateIKChain(Named("Long"), Named("Root"), Named("Hand"));      // three bones apart
    Instance->vCreateIKChain(Named("Missing"), Named("Spine"), Named("Nose"));
    Instance->vCreateIKChain(Chain, Named("Spine"), Named("Hand"));
    Instance->vCreateIKChain(Chain, Named("Root"), Named("Foot"));          // the name is taken: no second chain
    ASSERT_EQ(Instance->m_aIKChainInfos.Num(), 4);
    for (INT i = 0; i < 3; i++)
        EXPECT_EQ(Instance->m_aIKChainInfos(i).m_pChain->m_eType, skm_EInverseKinematicType_Invalid);

    const skm_IKBonesChain* const Valid = Instance->m_aIKChainInfos(3).m_pChain;
    EXPECT_EQ(Valid->m_eType, skm_EInverseKinematicType_2Bones);
    EXPECT_FALSE(Valid->m_bIsActive);
    EXPECT_EQ(Valid->m_iNbBones, 3);
    EXPECT_EQ(Valid->m_aiBonesIndexes[0], 4);
    EXPECT_EQ(Valid->m_aiBonesIndexes[1], 3);
    EXPECT_EQ(Valid->m_aiBonesIndexes[2], 1);
    EXPECT_FLOAT_EQ(Valid->m_afDistanceToParent[0], 10.f);
    EXPECT_FLOAT_EQ(Valid->m_afDistanceToParent[1], 10.f);
    EXPECT_FLOAT_EQ(Valid->m_afDistanceToParent[2], -1.f);

    // Unknown chain names are passed over.
    EXPECT_FALSE(Instance->bAttachIKChainToOtherMesh(Named("Nobody"), Instance, Named("Head"), NAME_None, 0));
    EXPECT_EQ(Instance->pGetIKOtherMeshToSnapOnto(Named("Nobody")), nullptr);
    Instance->vToggleIKChainActivation(Named("Nobody"), 1);
    EXPECT_EQ(Instance->m_aIKBonesUpdateInfos.Num(), 0);
}

TEST_F(IKChains, ActivationMarksChainBonesAndTheirDescendants)
{
    Evaluate();
    Instance->vCreateIKChain(Chain, Named("Spine"), Named("Hand"));
    Instance->vToggleIKChainActivation(Chain, 1);
    //                         Root Spine Head Arm Hand Leg Foot
    const INT Active[NumBones] = { 0, 1, 2, 1, 1, 0, 0 };
    ASSERT_EQ(Instance->m_aIKBonesUpdateInfos.Num(), NumBones);
    for (INT b = 0; b < NumBones; b++)
        EXPECT_EQ(Instance->m_aIKBonesUpdateInfos(b), Active[b]) << b;

    Instance->vToggleIKChainActivation(Chain, 0);
    for (INT b = 0; b < NumBones; b++)
        EXPECT_EQ(Instance->m_aIKBonesUpdateInfos(b), 0) << b;

    // A chain detached from its target switches off at its next update.
    Instance->vToggleIKChainActivation(Chain, 1);
    Instance->vUpdateInfosForLinkedIKChain(Chain, 0.f, 0.f);
    EXPECT_FALSE(Instance->m_aIKChainInfos(0).m_pChain->m_bIsActive);
}

TEST_F(IKChains, NoTimeToReachLandsOnTheTargetInOneFrameAndKeepsTheBoneLengths)
{
    AddOther(FVector(5.f, 10.f, 0.f));      // its Spine at (15, 10, 0)
    WarmUp();
    ArmOnOther(0.f);
    const TArray<FCoords>& Pose = Frame(1.f / 60.f);
    const FVector Target(15.f, 10.f, 0.f);
    ExpectNearVector(Pose(4).Origin, Target, 0.01f);
    EXPECT_NEAR((Pose(3).Origin - Pose(1).Origin).Size(), 10.f, 0.01f);
    EXPECT_NEAR((Pose(4).Origin - Pose(3).Origin).Size(), 10.f, 1.f);
    // The base stays; the middle bone's frame points at the end effector.
    ExpectNearVector(Pose(1).Origin, FVector(10.f, 0.f, 0.f), 0.01f);
    ExpectNearVector(BoneDirection(Pose(3)), (Pose(4).Origin - Pose(3).Origin).SafeNormal(), 0.001f);
    EXPECT_NEAR(Pose(3).XAxis | Pose(3).YAxis, 0.f, 0.001f);
    EXPECT_NEAR(Pose(3).ZAxis.Size(), 1.f, 0.001f);
}

TEST_F(IKChains, ATimeToReachClosesTheGapAtItsRate)
{
    AddOther(FVector(5.f, 10.f, 0.f));
    WarmUp();
    ArmOnOther(0.5f);
    const FVector Start = Slot()->SpaceBases(4).Origin;
    const FVector Target(15.f, 10.f, 0.f);
    const FVector Reached = Frame(1.f / 60.f)(4).Origin;
    // 1/60 s of 0.5 s: a thirtieth of the gap, along it.
    ExpectNearVector(Reached, Start + (Target - Start) / 30.f, 0.001f);
}

TEST_F(IKChains, AnUnreachableTargetStretchesTheArmStraightAtIt)
{
    AddOther(FVector(50.f, 60.f, 0.f));     // its Spine far beyond two bone lengths
    WarmUp();
    ArmOnOther(0.f);
    const TArray<FCoords>& Pose = Frame(1.f / 60.f);
    const FVector Toward = (FVector(60.f, 60.f, 0.f) - Pose(1).Origin).SafeNormal();
    EXPECT_GT((Pose(3).Origin - Pose(1).Origin).SafeNormal() | Toward, 0.99f);
    EXPECT_GT((Pose(4).Origin - Pose(3).Origin).SafeNormal() | Toward, 0.99f);
    EXPECT_NEAR((Pose(4).Origin - Pose(3).Origin).Size(), 10.f, 0.01f);
}

TEST(IKConstraintBox, EachAxisPullsBackInsideItsLimits)
{
    skm_SConstraintBoxIK_Infos Box;
    Box.m_iConstraintBoxIKFlag = 29;
    Box.m_afIntervalX[0] = 50.f;    // X and Z: upper, lower
    Box.m_afIntervalX[1] = -20.f;
    Box.m_afIntervalY[0] = -40.f;   // Y: lower, upper
    Box.m_afIntervalY[1] = 15.f;
    Box.m_afIntervalZ[0] = -5.f;
    Box.m_afIntervalZ[1] = -20.f;
    skm_IKBonesChain Solver;
    Solver.m_pstConstraintBoxIKInfos = &Box;
    Solver.m_ConstraintBox_Origin = FVector(100.f, 0.f, 0.f);
    Solver.m_ConstraintBox_RefXAxis = FVector(1.f, 0.f, 0.f);
    Solver.m_ConstraintBox_RefYAxis = FVector(0.f, 1.f, 0.f);
    Solver.m_ConstraintBox_RefZAxis = FVector(0.f, 0.f, 1.f);

    const struct
    {
        FVector In, Out;
    } Cases[] = {
        { FVector(160.f, 0.f, -10.f), FVector(150.f, 0.f, -10.f) },    // x = 60 back to 50
        { FVector(70.f, 20.f, -10.f), FVector(80.f, 15.f, -10.f) },
        { FVector(100.f, -50.f, 0.f), FVector(100.f, -40.f, -5.f) },
        { FVector(100.f, 0.f, -30.f), FVector(100.f, 0.f, -20.f) },
        { FVector(120.f, 5.f, -8.f), FVector(120.f, 5.f, -8.f) },       // inside
    };
    for (const auto& Case : Cases)
    {
        FVector Candidate = Case.In;
        Solver.vComputeConstraint(Candidate);
        EXPECT_EQ(Candidate, Case.Out) << Case.In.X << " " << Case.In.Y << " " << Case.In.Z;
    }

    // Without the axis bits nothing is limited.
    Box.m_iConstraintBoxIKFlag = 1;
    FVector Free(160.f, 99.f, 99.f);
    Solver.vComputeConstraint(Free);
    EXPECT_EQ(Free, FVector(160.f, 99.f, 99.f));
}

TEST_F(IKChains, SettingTheBoxTurnsItOffAndStoresEachIntervalInArgumentOrder)
{
    AddOther(FVector(5.f, 10.f, 0.f));
    WarmUp();
    ArmOnOther(0.f);
    Instance->vToggleSetConstraintIKInfos(Chain, 29);
    Instance->vSetConstraintIKInfos(Chain, Named("Arm"), 1.f, 2.f, 3.f, 4.f, 5.f, 6.f);
    const skm_SIKChainInfos* const Entry = Instance->FindIKChain(Chain);
    ASSERT_TRUE(Entry);
    const skm_SConstraintBoxIK_Infos& Box = Entry->m_stConstraintBoxIKInfos;
    EXPECT_EQ(Box.m_iConstraintBoxIKFlag, 0);
    EXPECT_EQ(Entry->m_iConstraintBoxBoneIndex, Other->MatchRefBone(Named("Arm")));
    const FLOAT Stored[] = { Box.m_afIntervalX[0], Box.m_afIntervalX[1], Box.m_afIntervalY[0],
                             Box.m_afIntervalY[1], Box.m_afIntervalZ[0], Box.m_afIntervalZ[1] };
    for (INT i = 0; i < 6; i++)
        EXPECT_EQ(Stored[i], (FLOAT)(i + 1)) << i;
}

TEST_F(IKChains, AChainWithABoxKeepsItsMiddleBoneInside)
{
    AddOther(FVector(5.f, 10.f, 0.f));
    WarmUp();
    ArmOnOther(0.f);
    Instance->vSetConstraintIKInfos(Chain, Named("Root"), 100.f, -100.f, -100.f, 100.f, 100.f, 3.f);
    Instance->vToggleSetConstraintIKInfos(Chain, 2 | 16);
    const TArray<FCoords>& Pose = Frame(1.f / 60.f);
    // The other's Root is at z = 0: the elbow may not drop below z = 3 there.
    EXPECT_GE(Pose(3).Origin.Z, 3.f - 0.001f);
}

TEST_F(IKChains, CreatingAChainOnAnInstanceWithoutActorOrPoseIsFatal)
{
    USkeletalMeshInstance* const Loose =
        ConstructObject<USkeletalMeshInstance>(USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage());
    Loose->SetMesh(Mesh);
    FErrorTrap Trap;
    EXPECT_FATAL("without linked actor", Loose->vCreateIKChain(Chain, Named("Spine"), Named("Hand")));
    EXPECT_EQ(Loose->m_aIKChainInfos.Num(), 0);
}
