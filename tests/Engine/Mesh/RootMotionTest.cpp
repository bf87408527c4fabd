// Root motion: deltas handed out once per animation update, continuous
// across the wrap of a looping sequence and relocked after it, the scale
// track's limits, the span of a sequence, and the dummy root held still in
// the drawn pose.
#include "Mesh/AnimPoseFixture.h"

namespace
{

class RootMotionSampling : public AnimPoseWorld
{
protected:
    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->DrawType = DT_Mesh;
        Actor->Location = FVector(500.f, 0.f, 0.f);
        // One second, the root running 90 units along X.
        AddSequence("Run", 10, 10.f, { { 0, Keys({ FVector(0.f, 0.f, 0.f), FVector(90.f, 0.f, 0.f) }, {}) } });
        AddSequence("Tall", 2, 2.f, { { 0, Keys({ FVector(0.f, 0.f, 0.f) }, { FVector(1.f, 2.f, 1.f) }) } });
        AddSequence("Flat", 2, 2.f, { { 0, Keys({ FVector(0.f, 0.f, 0.f) }, { FVector(0.1f, 1.f, 2.f) }) } });
    }

    // Keys at times 0 and 9 (or one key), without turns.
    static FTestKeys Keys(std::vector<FVector> Positions, std::vector<FVector> Scales)
    {
        FTestKeys K;
        for (size_t i = 0; i < Positions.size(); i++)
        {
            K.Times.push_back(i == 0 ? 0.f : 9.f);
            K.Rots.push_back(FQuat(0.f, 0.f, 0.f, 1.f));
        }
        K.Pos = std::move(Positions);
        K.Scales = std::move(Scales);
        return K;
    }

    // One game tick of animation.
    void Update(FLOAT DeltaSeconds)
    {
        GTicks++;
        Instance->UpdateAnimation(DeltaSeconds);
    }
};

} // namespace

TEST_F(RootMotionSampling, DeltasRunOnAcrossTheLoopAndComeOncePerUpdate)
{
    EXPECT_EQ(Instance->GetRootMotionLocationDelta().X, 0.f);      // no record: nothing moves
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Run"), 1.f, 0.f, 1));
    ASSERT_TRUE(Instance->LockRootMotion(skm_ERootMotionMode_Root));
    EXPECT_NEAR(Instance->GetRootMotionLocation().X, 500.f, 0.1f);

    // The span is the root's whole run.
    FVector Span(0.f, 0.f, 0.f);
    EXPECT_TRUE(Instance->bGetRootMotionSpan(FName("Run"), &Span, nullptr));
    EXPECT_EQ(Span.X, 90.f);
    EXPECT_FALSE(Instance->bGetRootMotionSpan(FName("Fly"), &Span, nullptr));

    Update(0.5f);
    EXPECT_NEAR(Instance->GetRootMotionLocationDelta().X, 45.f, 0.01f);
    EXPECT_EQ(Instance->GetRootMotionLocationDelta().X, 0.f);      // the same tick again

    // Over the wrap the sample keeps going past the loop point.
    Update(0.6f);
    EXPECT_TRUE(Instance->ActiveAnimJustLooped(0));
    EXPECT_NEAR(Instance->GetRootMotionLocationDelta().X, 54.f, 0.01f);
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_eRootMotionMode, skm_ERootMotionMode_DummyRoot);
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_bRelockRoot, 0);
    EXPECT_EQ(Instance->GetRootMotionLocationDelta().X, 0.f);

    // Relocked, the next update moves on from the loop's start.
    Update(0.1f);
    EXPECT_NEAR(Instance->GetRootMotionLocationDelta().X, 9.f, 0.01f);
    EXPECT_EQ(Instance->GetRootMotionRotationDelta().Yaw, 0);

    // The dummy bone carries no track in this set: it has no span.
    EXPECT_FALSE(Instance->bGetRootMotionSpan(FName("Run"), &Span, nullptr));
}

TEST_F(RootMotionSampling, TheScaleTrackIsLimitedOnBothAxesTogether)
{
    FVector Scale;
    EXPECT_FALSE(Instance->bGetRootMotionScale(Scale, 1));
    struct FCase { const char* Seq; FVector Expected; };
    const FCase Cases[] = {
        { "Tall", FVector(1.5f, 1.5f, 1.f) },       // only Y above 1.5
        { "Flat", FVector(0.25f, 0.25f, 1.1f) },    // only X below 0.25
    };
    for (const FCase& C : Cases)
    {
        ASSERT_TRUE(Instance->PlayAnim(0, FName(C.Seq), 0.f, 0.f, 0));
        ASSERT_TRUE(Instance->LockRootMotion(skm_ERootMotionMode_Root));
        ASSERT_TRUE(Instance->bGetRootMotionScale(Scale, 0)) << C.Seq;
        EXPECT_EQ(Scale, C.Expected) << C.Seq;
        ASSERT_TRUE(Instance->Ops.bGetRootMotionScale(Scale, 0));
        EXPECT_EQ(Scale, C.Expected) << C.Seq;
    }
    // Outside its own modes the scale is read only when forced.
    ASSERT_TRUE(Instance->LockRootMotion(skm_ERootMotionMode_Cinematic));
    EXPECT_FALSE(Instance->bGetRootMotionScale(Scale, 0));
    EXPECT_TRUE(Instance->bGetRootMotionScale(Scale, 1));
}

TEST_F(RootMotionSampling, TheDummyRootHoldsStillAndTheRealRootMovesRelativeToIt)
{
    // The set animates the dummy bone alongside the root.
    const FName Dummy = skm_GetRootMotionBoneName();
    FNamedBone AnimBone;
    AnimBone.Name = Dummy;
    Anim->RefBones.AddItem(AnimBone);
    AddSequence("Slide", 2, 2.f,
                { { 0, Keys({ FVector(50.f, 0.f, 5.f) }, {}) }, { NumBones, Keys({ FVector(50.f, 0.f, 0.f) }, {}) } });
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Slide"), 0.f, 0.f, 0));
    ASSERT_TRUE(Instance->LockRootMotion(skm_ERootMotionMode_DummyRoot));
    const INT DummyBone = Instance->MatchRefBone(Dummy);
    ASSERT_EQ(DummyBone, NumBones);
    EXPECT_NEAR(Instance->m_pstRootMotionInfos->m_LockedTrafo.Origin.X, 50.f, 0.01f);

    const TArray<FCoords>& Pose = Evaluate();
    EXPECT_TRUE(Instance->m_pstRootMotionInfos->m_ActualRootInfosValid);
    EXPECT_NEAR(Pose(0).Origin.X, 0.f, 0.01f);
    EXPECT_NEAR(Pose(0).Origin.Z, 5.f, 0.01f);
    EXPECT_NEAR(Pose(DummyBone).Origin.X, 50.f, 0.01f);

    // A new base sequence is locked again from its own start.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Run"), 1.f, 0.f, 1));
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_eRootMotionMode, skm_ERootMotionMode_DummyRoot);
    EXPECT_NEAR(Instance->m_pstRootMotionInfos->m_LockedTrafo.Origin.X, 0.f, 0.01f);
}
