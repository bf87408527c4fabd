// Bone and tag queries and the bone controllers: names that are tags or
// bones, world positions and axes from the pose, when a query evaluates,
// the closest bone with its bias and scaled-away bones, and the limits of
// the scaler, director and parent-director set-up.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class BoneQueries : public AnimPoseWorld
{
protected:
    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->Location = FVector(100.f, 0.f, 0.f);
        // "Grip" hangs on the hand, "Lost" on a bone the skeleton lacks,
        // and "Head" is both a bone and a tag on the spine.
        for (const auto& [Alias, Bone] : { std::pair{ "Grip", "Hand" }, { "Lost", "Nowhere" }, { "Head", "Spine" } })
        {
            Mesh->TagAliases.AddItem(FName(Alias, FNAME_Add));
            Mesh->TagNames.AddItem(FName(Bone, FNAME_Add));
            Mesh->TagCoords.AddItem(GMath.UnitCoords);
        }
        // "Reach" moves the arm 10 units up: the hand follows.
        AddSequence("Reach", 2, 2.f, { { 3, { { 0.f }, { FQuat(0.f, 0.f, 0.f, 1.f) }, { FVector(10.f, 0.f, 10.f) }, {} } } });
    }

    FName Name(const char* Text) { return FName(Text, FNAME_Add); }
};

// Packed key rotations are close to, not exactly, what was stored.
void ExpectAt(const FVector& A, const FVector& B)
{
    EXPECT_NEAR(A.X, B.X, 0.05f);
    EXPECT_NEAR(A.Y, B.Y, 0.05f);
    EXPECT_NEAR(A.Z, B.Z, 0.05f);
}

} // namespace

TEST_F(BoneQueries, NamesAreTagsBeforeBonesAndMissingBonesGiveEmptyAnswers)
{
    INT Tag, Bone;
    Instance->vGetTagAndBoneIndexes(Name("Lost"), Tag, Bone);
    EXPECT_EQ(Tag, 1);
    EXPECT_EQ(Bone, INDEX_NONE);
    EXPECT_EQ(Instance->MatchRefBone(Name("Lost")), INDEX_NONE);
    EXPECT_EQ(Instance->MatchRefBone(Name("Head")), 1);     // the tag's spine, not the head bone
    Instance->vGetTagAndBoneIndexes(Name("Head"), Tag, Bone);
    EXPECT_EQ(Tag, 2);
    EXPECT_EQ(Bone, 1);

    // Before any pose every query is empty; a name that is nothing means the root.
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Hand")), FVector(0.f, 0.f, 0.f));
    Evaluate();
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Hand")), FVector(130.f, 0.f, 0.f));
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Grip")), FVector(130.f, 0.f, 0.f));
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Nothing")), FVector(100.f, 0.f, 0.f));
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Lost")), FVector(0.f, 0.f, 0.f));
    const FCoords Lost = Instance->GetCoordsBoneOrTag(Name("Lost"), 1);
    ExpectAt(Lost.Origin, FVector(0.f, 0.f, 0.f));
    ExpectAt(Lost.XAxis, FVector(1.f, 0.f, 0.f));

    // A bone that is not in the pose has unit axes at the world origin.
    const FCoords Invalid = Instance->GetBoneCoords((DWORD)INDEX_NONE, 1);
    ExpectAt(Invalid.Origin, FVector(0.f, 0.f, 0.f));
    ExpectAt(Invalid.ZAxis, FVector(0.f, 0.f, 1.f));
}

TEST_F(BoneQueries, LocationsAnswerFromThePoseAndForcedCoordsEvaluateFirst)
{
    Evaluate();
    ASSERT_TRUE(Instance->PlayAnim(0, Name("Reach"), 0.f, 0.f, 0));
    GTicks++;
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Hand")), FVector(130.f, 0.f, 0.f));     // the previous pose
    ExpectAt(Instance->GetBoneCoords(4, 0).Origin, FVector(130.f, 0.f, 0.f));
    ExpectAt(Instance->GetBoneCoords(4, 1).Origin, FVector(130.f, 0.f, 10.f));
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Grip")), FVector(130.f, 0.f, 10.f));

    // Axes turn with the actor.
    Actor->Rotation = FRotator(0, 16384, 0);
    GTicks++;
    Instance->ForceGetFrame();
    FVector X, Y, Z;
    Instance->GetBoneAxis(4, X, Y, Z);
    ExpectAt(X, FVector(0.f, 1.f, 0.f));
    ExpectAt(Z, FVector(0.f, 0.f, 1.f));
    ExpectAt(Instance->GetLocationBoneOrTag(Name("Hand")), FVector(100.f, 30.f, 10.f));
    EXPECT_NEAR(Instance->GetRotationBoneOrTag(Name("Hand")).Yaw, 16384, 40);
}

TEST_F(BoneQueries, TheClosestBoneHonoursItsBiasAndNeverNamesAScaledAwayBranch)
{
    Evaluate();
    FVector Ray(0.f, 0.f, 0.f);
    FName None = NAME_None;
    FVector Point(128.f, 0.f, 0.f);
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, None, 0.f, ska_GetClosestBoneParams_ALL), Name("Hand"));
    // The bias wins at its turn when it is nearer than the bones before it, even if a later one is nearer still.
    FName Bias = Name("Head");
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, Bias, 10.f, ska_GetClosestBoneParams_ALL), Name("Head"));
    Bias = Name("Foot");
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, Bias, 10.f, ska_GetClosestBoneParams_ALL), Name("Hand"));

    // A tag at its bone's place is named only when tags alone are searched.
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, None, 0.f, ska_GetClosestBoneParams_TAGS_ONLY), Name("Grip"));
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, None, 0.f, ska_MAX), NAME_None);

    // A ray is compared with its nearest point to each candidate.
    FVector From(130.f, -50.f, 0.f), Along(0.f, 1.f, 0.f);
    EXPECT_EQ(Instance->GetClosestBoneOrTag(From, Along, None, 0.f, ska_GetClosestBoneParams_BONES_ONLY), Name("Hand"));

    // Scaling the arm to nothing removes the arm, the hand and the hand's tag.
    EXPECT_TRUE(Instance->SetBoneScale(2, 0.f, Name("Arm")));
    GTicks++;
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, None, 0.f, ska_GetClosestBoneParams_ALL), Name("Head"));
    EXPECT_EQ(Instance->GetClosestBoneOrTag(Point, Ray, None, 0.f, ska_GetClosestBoneParams_TAGS_ONLY), Name("Head"));
}

TEST_F(BoneQueries, ControllerSetUpKeepsItsSlotsAndLimits)
{
    // Scalers: slots 0 .. 256, grown with free entries, freed by scale 1.
    EXPECT_FALSE(Instance->SetBoneScale(257, 0.5f, Name("Arm")));
    EXPECT_FALSE(Instance->SetBoneScale(-1, 0.5f, Name("Arm")));
    EXPECT_TRUE(Instance->SetBoneScale(3, 0.5f, Name("Arm")));
    ASSERT_EQ(Instance->Scalers.Num(), 4);
    EXPECT_EQ(Instance->Scalers(0).Bone, INDEX_NONE);
    EXPECT_EQ(Instance->Scalers(3).Bone, 3);
    EXPECT_TRUE(Instance->SetBoneScale(3, 0.2f, Name("Nowhere")));
    EXPECT_EQ(Instance->Scalers(3).Scale, 0.5f);
    EXPECT_TRUE(Instance->SetBoneScale(3, 1.f, Name("Arm")));
    EXPECT_EQ(Instance->Scalers(3).Bone, INDEX_NONE);
    EXPECT_EQ(Instance->Scalers.Num(), 4);

    // Directors: one entry per bone, updated in place, refused at 256.
    EXPECT_FALSE(Instance->SetBoneLocation(Name("Nowhere"), FVector(1.f, 0.f, 0.f), 1.f));
    EXPECT_TRUE(Instance->SetBoneLocation(Name("Head"), FVector(1.f, 0.f, 0.f), 0.5f));
    EXPECT_TRUE(Instance->SetBoneRotation(Name("Head"), FRotator(0, 100, 0), 1, 0.25f));
    ASSERT_EQ(Instance->Directors.Num(), 1);
    EXPECT_EQ(Instance->Directors(0).Turn.Yaw, 100);
    EXPECT_EQ(Instance->Directors(0).TransAlpha, 0.25f);
    EXPECT_EQ(Instance->Directors(0).Flags, 1u);
    Instance->Directors.AddZeroed(255);
    EXPECT_FALSE(Instance->SetBoneLocation(Name("Head"), FVector(2.f, 0.f, 0.f), 1.f));
    EXPECT_FALSE(Instance->SetBoneRotation(Name("Head"), FRotator(0, 5, 0), 0, 1.f));
    EXPECT_EQ(Instance->Directors(0).Turn.Yaw, 100);
    FMeshInstanceOps& Ops = Instance->Ops;
    Instance->WorldSpacers.AddZeroed(MESH_MaxWorldSpacers);
    EXPECT_FALSE(Ops.SetWorldSpacer(Name("Head"), FRotator(0, 5, 0), 0, 1.f));
    Ops.EmptyWorldSpacers();
    EXPECT_TRUE(Ops.SetWorldSpacer(Name("Head"), FRotator(0, 5, 0), 0, 1.f));

    // Parent directors: made only when switched on, kept when switched off.
    EXPECT_FALSE(Instance->bSetBoneParentDirection(Name("Hand"), FRotator(0, 1, 0), 0));
    EXPECT_FALSE(Instance->bSetBoneParentDirection(Name("Nowhere"), FRotator(0, 1, 0), 1));
    EXPECT_TRUE(Instance->bSetBoneParentDirection(Name("Hand"), FRotator(0, 1, 0), 1));
    EXPECT_TRUE(Instance->bSetBoneParentDirection(Name("Hand"), FRotator(0, 2, 0), 0));
    ASSERT_EQ(Instance->m_WorldParentSpacers.Num(), 1);
    EXPECT_EQ(Instance->m_WorldParentSpacers(0).Active, 0);
    EXPECT_EQ(Instance->m_WorldParentSpacers(0).Bone, 4);
}
