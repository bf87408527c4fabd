// External bone controllers: installation (and refusal of unknown bones),
// bones following outside positions with rebuilt rotations, the smoothing
// exception, and the mesh's inverse reference bases.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class ExternalBones : public AnimPoseWorld
{
protected:
    // Arm and Hand follow two points of the test's own.
    FVector  Points[2] = { FVector(10.f, 10.f, 0.f), FVector(10.f, 10.f, 10.f) };
    FVector* Pointers[2] = { &Points[0], &Points[1] };

    void Install(UBOOL bOn)
    {
        const FName Bones[2] = { Named("Arm"), Named("Hand") };
        Instance->Ops.vSetExternalBonesControllers(2, Bones, Pointers, 1);
        Instance->Ops.SetExternalControl(bOn);
    }
};

} // namespace

TEST_F(ExternalBones, InstalledButOffLeavesTheAnimatedPose)
{
    Install(0);
    EXPECT_EQ(Instance->m_iNbExternalBonesPositions, 2);
    for (INT b = 0; b < NumBones; b++)
        EXPECT_EQ(Instance->bBoneIsUnderExternalControl(b), 0) << b;
    const TArray<FCoords>& Pose = Evaluate();
    ExpectNearVector(Pose(3).Origin, FVector(20.f, 0.f, 0.f), 0.001f);
    ExpectNearVector(Pose(4).Origin, FVector(30.f, 0.f, 0.f), 0.001f);
}

TEST_F(ExternalBones, ControlledBonesFollowTheirPointsAndPointAtTheNextOne)
{
    // Controlled bones start from the frames the last evaluation left.
    Evaluate();
    Install(1);
    EXPECT_EQ(Instance->bBoneIsUnderExternalControl(3), 1);
    EXPECT_EQ(Instance->bBoneIsUnderExternalControl(4), 1);
    EXPECT_EQ(Instance->bBoneIsUnderExternalControl(1), 0);
    const TArray<FCoords>& Pose = Evaluate();
    ExpectNearVector(Pose(3).Origin, Points[0], 0.001f);
    ExpectNearVector(Pose(4).Origin, Points[1], 0.001f);
    // The Arm turns to point at the Hand; the Hand, last, keeps its rotation.
    ExpectNearVector(BoneDirection(Pose(3)), FVector(0.f, 0.f, 1.f), 0.001f);
    EXPECT_NEAR(Pose(3).YAxis | Pose(3).XAxis, 0.f, 0.001f);
    EXPECT_NEAR(Pose(3).ZAxis.Size(), 1.f, 0.001f);
    ExpectNearVector(BoneDirection(Pose(4)), FVector(1.f, 0.f, 0.f), 0.001f);

    // The points move; the bones follow on the next frame.
    Points[1] = FVector(10.f, 0.f, 0.f);
    const TArray<FCoords>& Next = Evaluate();
    ExpectNearVector(Next(4).Origin, Points[1], 0.001f);
    ExpectNearVector(BoneDirection(Next(3)), FVector(0.f, -1.f, 0.f), 0.001f);
}

TEST_F(ExternalBones, PointsInTheActorsSpaceGoThroughItsPlacement)
{
    Actor->Location = FVector(100.f, 0.f, 0.f);
    const FName Bones[1] = { Named("Hand") };
    Instance->Ops.vSetExternalBonesControllers(1, Bones, Pointers, 0);
    Instance->Ops.SetExternalControl(1);
    // Local (10, 10, 0) is world (110, 10, 0), mesh (10, 10, 0) again.
    const TArray<FCoords>& Pose = Evaluate();
    ExpectNearVector(Pose(4).Origin, Points[0], 0.001f);
    // A single controlled bone only moves.
    ExpectNearVector(Pose(4).XAxis, FVector(1.f, 0.f, 0.f), 0.001f);
}

TEST_F(ExternalBones, WhileSmoothingTheBonesKeepTheirPlaces)
{
    Evaluate();
    Install(1);
    Slot()->m_afSmoothDurations[0] = Slot()->m_afSmoothTimers[0] = 1.f;
    Points[1] = FVector(20.f, 10.f, 0.f);   // the Hand's point is off to the side
    const TArray<FCoords>& Pose = Evaluate();
    ExpectNearVector(Pose(3).Origin, FVector(20.f, 0.f, 0.f), 0.001f);
    ExpectNearVector(Pose(4).Origin, FVector(30.f, 0.f, 0.f), 0.001f);
}

TEST_F(ExternalBones, AnUnknownBoneRefusesTheWholeInstallation)
{
    Install(1);
    const FName Bones[2] = { Named("Arm"), Named("Tail") };
    Instance->Ops.vSetExternalBonesControllers(2, Bones, Pointers, 1);
    EXPECT_EQ(Instance->m_iNbExternalBonesPositions, 0);
    EXPECT_EQ(Instance->bBoneIsUnderExternalControl(3), 0);
    const TArray<FCoords>& Pose = Evaluate();
    ExpectNearVector(Pose(3).Origin, FVector(20.f, 0.f, 0.f), 0.001f);
}

TEST_F(ExternalBones, TheInverseReferenceBasesAreBuiltOnceForTheBoneCount)
{
    Evaluate();
    Mesh->RefBasesInverse.Empty();
    EXPECT_EQ(Instance->bMeshRefBasesAlreadyAllocated(Slot(), 0), 0);
    EXPECT_EQ(Instance->bMeshRefBasesAlreadyAllocated(Slot(), 0), 1);
    ASSERT_EQ(Mesh->RefBasesInverse.Num(), NumBones);
    // Hand sits at (30, 0, 0) in mesh space: its inverse takes it home.
    ExpectNearVector(Mesh->RefBasesInverse(4).Origin, FVector(-30.f, 0.f, 0.f), 0.001f);
    ExpectNearVector(Mesh->RefBasesInverse(6).Origin, FVector(-20.f, 0.f, 0.f), 0.001f);
    EXPECT_EQ(Instance->bMeshRefBasesAlreadyAllocated(Slot(), 1), 0);
}
