// Animation sets: a change applied at once while standing, deferred while
// starting, carried out through a stop or a tween while moving, cancelled
// by asking for the current set; the pure root-motion modes; reactions.
#include "PawnAnimTestSupport.h"

using PawnAnimSets = PawnAnimation;

TEST_F(PawnAnimSets, AChangeWaitsForAStateThatAllowsIt)
{
    AddSet();
    AddSet();
    StandIn(0);
    Instance().Calls.clear();
    Pawn->ChangeAnimSet(1);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 1);
    EXPECT_EQ(Instance().Count("Smooth on 0.20 1"), 1);

    // Starting: deferred, and asking for the current set cancels it.
    Pawn->m_eMovementState = AMMovementState_StartMoving;
    Pawn->ChangeAnimSet(0);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 1);
    EXPECT_EQ(Pawn->m_iPendingAnimationSet, 0);
    EXPECT_TRUE(Pawn->m_bAutoChangeSet_MovementProcess);
    Pawn->ChangeAnimSet(1);
    EXPECT_EQ(Pawn->m_iPendingAnimationSet, -1);
    EXPECT_FALSE(Pawn->m_bAutoChangeSet_MovementProcess);

    // A deferred change is taken when the pawn stands again.
    Pawn->ChangeAnimSet(0);
    Pawn->ChangeMovementState(AMMovementState_Still);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 0);
    EXPECT_FALSE(Pawn->m_bAutoChangeSet_MovementProcess);
}

TEST_F(PawnAnimSets, AChangeWhileMovingStopsOrTweensThenStartsAgain)
{
    AddSet().m_fTweenTime_AnimSetChange_InstantStopping = -1.f;
    AddSet();
    StandIn(0);
    RequestMove(Pawn->Location + FVector(600.f, 0.f, 0.f));
    Instance().PlayAnim(0, Act(ASDAnimAction_MoveCompass_N), 1.f, 0.f, 1);
    Pawn->m_eMovementState = AMMovementState_Moving;

    // A negative tween time goes through a stop, then starts in the new set.
    Pawn->ChangeAnimSet(1);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_StopForSetChange);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Stop_F_LeftFoot));
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 0);
    Instance().Tick(1.5f);
    Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 1);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_StartMoving);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Start_F));

    // Otherwise the new still pose is tweened to, then the pawn starts again.
    Pawn->m_eMovementState = AMMovementState_Moving;
    Pawn->ChangeAnimSet(0);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 0);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_TweenForSetChange);
    EXPECT_LT(Instance().GetActiveAnimFrame(0), 0.f);
    Instance().Tick(0.5f);
    Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_StartMoving);

    // An instant stop asked: the still pose, then the change when standing.
    Pawn->m_eMovementState = AMMovementState_Moving;
    Pawn->m_bInstantStopRequested = 1;
    Pawn->ChangeAnimSet(1);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_InstantStopping);
    EXPECT_EQ(Pawn->m_iPendingAnimationSet, 1);
    EXPECT_TRUE(Pawn->m_bAutoChangeSet_MovementProcess);
}

TEST_F(PawnAnimSets, ThePureRootMotionModesLeaveThePawnStill)
{
    AddSet();
    StandIn(0);
    Instance().PlayAnim(1, Act(ASDAnimAction_MoveCompass_NE), 1.f, 0.f, 1);
    Instance().PlayAnim(2, Act(ASDAnimAction_MoveCompass_NE), 1.f, 0.f, 1);
    Pawn->m_iFakePhysicValidityFlag = 45;
    Pawn->ChangeAnimSet(-3);
    EXPECT_EQ(Pawn->Physics, PHYS_RootMotionWalking);
    EXPECT_EQ(Playing(1), "None");
    EXPECT_EQ(Playing(2), "None");
    EXPECT_EQ(Playing(0), Name(ASDAnimAction_Still));
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, -3);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Still);
    EXPECT_EQ(Pawn->m_iFakePhysicValidityFlag, 0);
    EXPECT_EQ(Instance().RootMode, ROOTMOTION_DummyRoot);
    Pawn->ChangeAnimSet(-2);
    EXPECT_EQ(Pawn->Physics, PHYS_RootMotionUnscaled);
    Pawn->ChangeAnimSet(0);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 0);
    EXPECT_EQ(Instance().RootMode, ROOTMOTION_Off);
}

TEST_F(PawnAnimSets, AReactionPlaysTowardTheStimulusAndSwitchesTheSet)
{
    AddSet();
    FAnimationSetDesc& Other = AddSet();
    StandIn(0);
    // Straight behind on the left.
    const FVector Stimulus = Pawn->Location + FVector(-300.f, -1.f, 0.f);
    Pawn->ChangeAnimSetAfterReaction(1, Stimulus, AnimationReactionType_StimulusLight, NAME_None);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_React_Light_B_L));
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 1);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Reaction);
    EXPECT_EQ(Pawn->Physics, PHYS_RootMotionWalking);
    EXPECT_FLOAT_EQ(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration, 1.f);
    EXPECT_NEAR(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope, 180.f * 1.f / PI / 300.f * 32768.f / 180.f, 2.f);
    // The reaction ends in the still state.
    Instance().Tick(1.5f);
    Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Still);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_EQ(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration, -1.f);

    // A set without the direction's reaction changes nothing but the target.
    Other.m_aAnimNames(ASDAnimAction_React_Light_F) = NAME_None;
    const FVector Ahead = Pawn->Location + FVector(300.f, 0.f, 0.f);
    Pawn->ChangeAnimSetAfterReaction(0, Ahead, AnimationReactionType_StimulusHeavy, NAME_None);
    Pawn->ChangeAnimSetAfterReaction(1, Ahead, AnimationReactionType_StimulusHeavy, NAME_None);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 0);
    EXPECT_EQ(Pawn->m_CurrentMove_TargetPos, Ahead);

    // A given animation plays whatever the direction.
    Pawn->ChangeAnimSetAfterReaction(1, Ahead, AnimationReactionType_None, Act(ASDAnimAction_Still_Crouched));
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Still_Crouched));
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, 1);
}

TEST_F(PawnAnimSets, TheLipSyncTellsTheInstanceTheVoicesSex)
{
    Pawn->bIsFemale = 1;
    Pawn->StartLipSync();
    EXPECT_TRUE(Instance().bFemale);
}
