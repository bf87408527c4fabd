// The anim-driven locomotion: a whole move from standing to standing with
// its stop planned on a foot, the short move without a start, the choice of
// start, stop and turn animations with the yaw they leave to the
// alignment, the yaw rate of a set, the teleport reset, the stop request
// and a controller waiting for its pawn's animation.
#include <cmath>
#include <vector>

#include "PawnAnimTestSupport.h"

using PawnLocomotion = PawnAnimation;

// The move runs through Tick, and the state is sampled after each tick, so the list holds the
// order of states but not how long they lasted. The checks on the speed modifier sit inside the
// loop because a value out of range in the middle of the move would no longer show at the end.
TEST_F(PawnLocomotion, AMoveStartsMovesPlansItsStopOnAFootAndStandsAtTheTarget)
{
    AddSet();
    StandIn(0);
    Pawn->UpdateMovementAnimation(1.f / 30.f);
    ASSERT_EQ(Pawn->m_eMovementState, AMMovementState_Still);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Still));

    const FVector Target(800.f, 0.f, Pawn->Location.Z);
    RequestMove(Target);
    // The list starts with the standing state, so States[1] is the first change. The loop needs
    // size() > 1 before it takes Still as the end; otherwise it would stop before its first tick.
    // The limit of 300 ends a move that never comes to rest.
    std::vector<INT> States = { AMMovementState_Still };
    FLOAT Modifier = 1.f;
    for (INT i = 0; i < 300 && !(States.size() > 1 && Pawn->m_eMovementState == AMMovementState_Still); i++)
    {
        Tick();
        if (Pawn->m_eMovementState != States.back())
            States.push_back(Pawn->m_eMovementState);
        EXPECT_GE(Pawn->m_fBrakingProcedure_SpeedModifier, 0.75f);
        EXPECT_LE(Pawn->m_fBrakingProcedure_SpeedModifier, 1.25f);
        // Planning nudges the modifier by at most 0.01 a tick (entering a state resets it).
        if (States.back() == AMMovementState_Moving)
        {
            // The extra 1e-6 absorbs float rounding when the nudge is the full 0.01.
            EXPECT_LE(Abs(Pawn->m_fBrakingProcedure_SpeedModifier - Modifier), 0.01f + 1e-6f);
        }
        // Remembered in every state, not just while moving, so that the first tick in Moving is
        // compared with the tick right before it.
        Modifier = Pawn->m_fBrakingProcedure_SpeedModifier;
    }
    // This has to be an ASSERT: the lines below index up to States[5], which would read past the
    // end of a shorter list.
    ASSERT_GE(States.size(), 6u);
    EXPECT_EQ(States[1], AMMovementState_StartMoving);
    EXPECT_EQ(States[2], AMMovementState_Moving);
    // Either foot is accepted, since which one is planned depends on where the walk cycle stands
    // when the braking distance is reached.
    EXPECT_TRUE(States[3] == AMMovementState_PrepareStopLeftFoot || States[3] == AMMovementState_PrepareStopRightFoot)
        << States[3];
    EXPECT_EQ(States[4], AMMovementState_Stopping);
    EXPECT_EQ(States[5], AMMovementState_Still);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Still));
    EXPECT_FALSE(Pawn->m_bMoveRequested);
    EXPECT_NEAR(Pawn->Location.X, Target.X, 2.f);
    // The stop animations were measured once: 60 units each.
    EXPECT_EQ(Pawn->m_aAnimationSets(0).m_afBrakingDistances(0), 60.f);
}

// The target is about 31.6 units away, which is too near for a start animation, so a single update
// goes straight from standing to Moving, and the pawn snaps to the direction of the move instead
// of turning over time.
TEST_F(PawnLocomotion, ATargetInsideTheStartRangeSkipsTheStart)
{
    AddSet();
    StandIn(0);
    // 16384 is a quarter of the 65536 units in a full turn. The pawn faces along Y while the
    // target lies along X, so the yaw of 0 expected below can only come from the update.
    Pawn->Rotation = FRotator(0, 16384, 0);
    RequestMove(Pawn->Location + FVector(30.f, 0.f, 10.f));
    Pawn->UpdateMovementAnimation(1.f / 30.f);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Moving);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_MoveCompass_N));
    EXPECT_EQ(Pawn->m_iFakePhysicValidityFlag, 8);
    EXPECT_EQ(Pawn->m_FakePhysic_Velocity.Z, 0.f);
    // The direction is normalised in three dimensions and its height dropped afterwards. The
    // offset (30, 0, 10) has length sqrt(1000) = 31.62, so X is 200 * 30 / 31.62 = 189.7 and not
    // the full 200. Flattening the offset first would give 200 and fail here.
    EXPECT_NEAR(Pawn->m_FakePhysic_Velocity.X, 200.f * 30.f / std::sqrt(1000.f), 0.01f);
    EXPECT_EQ(Pawn->Rotation.Yaw, 0);
    EXPECT_EQ(Pawn->DesiredRotation.Yaw, 0);
}

// A start animation turns by a fixed angle, and the difference to the wanted angle is spread over
// the root motion as a yaw slope. The first half checks this through a real move, the second calls
// the choice of direction by itself.
TEST_F(PawnLocomotion, AStartTurnsTowardTheTargetAndLeavesTheRestToTheAlignment)
{
    AddSet();
    StandIn(0);
    const FLOAT Degrees = 170.f * PI / 180.f;
    // 170 degrees round to the right (the Y axis side).
    RequestMove(Pawn->Location + FVector(std::cos(Degrees), std::sin(Degrees), 0.f) * 500.f);
    Pawn->UpdateMovementAnimation(1.f / 30.f);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_StartMoving);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_Start_B_R));
    EXPECT_EQ(Pawn->Physics, PHYS_RootMotionWalking);
    const FLOAT Duration = Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration;
    EXPECT_FLOAT_EQ(Duration, 1.f);
    // Slope times duration is the whole yaw left over. The animation turns 180 degrees where 170
    // are wanted, so 10 degrees too many must be taken back: 10 * 65536 / 360 = 1820 units, with a
    // minus sign.
    EXPECT_NEAR(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope * Duration, -1820.f, 2.f);

    FLOAT Compensation = 0.f;
    // Compensation is the wanted angle minus the angle of the chosen animation. At 50 degrees
    // direction 3 is chosen, which turns 60, leaving -10; at 130 direction 4 turns 120, leaving
    // 10; at -175 direction 5 turns -180, leaving 5. At 20 degrees no turn is chosen and all 20
    // are left.
    struct FCase { FLOAT Degrees; INT Direction; FLOAT Compensation; };
    const FCase Cases[] = {
        { 0.f, 0, 0.f }, { 20.f, 0, 20.f }, { -20.f, 0, -20.f }, { 50.f, 3, -10.f }, { -50.f, 1, 10.f },
        { 130.f, 4, 10.f }, { -130.f, 2, -10.f }, { -175.f, 5, 5.f },
    };
    for (const FCase& C : Cases)
    {
        const FLOAT A = C.Degrees * PI / 180.f;
        FVector To(std::cos(A), std::sin(A), 0.f);
        EXPECT_EQ(Pawn->PlayAnim_ChooseNearestDiscreteDirection(To, &Compensation), C.Direction) << C.Degrees;
        // The table is in degrees, the result in rotation units, with 32768 to the half turn: 10
        // degrees are about 1820. The tolerance of 2 covers truncation to whole units.
        EXPECT_NEAR(Compensation, C.Compensation * 32768.f / 180.f, 2.f) << C.Degrees;
    }
}

// The aimed actor lies along X and the target along Y, 90 degrees to its right. The forward start
// plays on channel 0 and the right diagonal over it on channel 1, here at full weight.
TEST_F(PawnLocomotion, ACompassStartBlendsItsDiagonalByTheSideOfTheTarget)
{
    AddSet(0);
    StandIn(0);
    AActor* const Aimed = Spawn(Pawn->Location + FVector(500.f, 0.f, 0.f));
    Pawn->m_pCurrentMove_WeaponAmingActorForAnim = Aimed;
    RequestMove(Pawn->Location + FVector(0.f, 400.f, 0.f));
    Pawn->UpdateMovementAnimation(1.f / 30.f);
    EXPECT_EQ(Playing(0), Name(ASDAnimAction_StartCompass_N));
    EXPECT_EQ(Playing(1), Name(ASDAnimAction_StartCompass_NE));
    EXPECT_FLOAT_EQ(Instance().Channels[1].BlendAlpha, 1.f);
    // A duration of -1 stands where the turning start above had a positive length: a compass start
    // leaves no yaw to the alignment.
    EXPECT_EQ(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Duration, -1.f);
}

// The state is not reset between the cases, so from the second on the change is from Stopping to
// Stopping. It must still pick the foot and work out the contraction and the yaw anew.
TEST_F(PawnLocomotion, AStopBeginsOnTheFootThePlayedFractionPicksAndEndsOnTheTarget)
{
    AddSet();
    StandIn(0);
    // Below half of the cycle the left foot stops, from exactly 0.5 on the right. The yaw left
    // over takes the short way round: 40000 is more than half a turn, so it becomes 40000 - 65536
    // = -25536, while -1000 is kept as it is. Without bAlign nothing is left over.
    struct FCase { FLOAT Played; UBOOL bAlign; INT DestinationYaw; INT Action; FLOAT Compensation; };
    const FCase Cases[] = {
        { 0.49f, 0, 0, ASDAnimAction_Stop_F_LeftFoot, 0.f },
        { 0.5f, 0, 0, ASDAnimAction_Stop_F_RightFoot, 0.f },
        { 0.2f, 1, 40000, ASDAnimAction_Stop_F_LeftFoot, -25536.f },
        { 0.2f, 1, -1000, ASDAnimAction_Stop_F_LeftFoot, -1000.f },
    };
    for (const FCase& C : Cases)
    {
        // The stop chosen by the previous case is still on channel 0, so the looping move is put
        // back before its position is set by hand.
        Instance().PlayAnim(0, Act(ASDAnimAction_MoveCompass_N), 1.f, 0.f, 1);
        Instance().Channels[0].Position = C.Played;
        Pawn->m_CurrentMove_TargetPos = Pawn->Location + FVector(90.f, 0.f, 0.f);
        Refresh();
        Pawn->m_bCurrentMove_AlignWithDestinationRotation = C.bAlign;
        Pawn->m_CurrentMove_DestinationRotation = FRotator(0, C.DestinationYaw, 0);
        Pawn->ChangeMovementState(AMMovementState_Stopping);
        EXPECT_EQ(Playing(), Name(C.Action)) << C.Played;
        // The stop animation covers 60 units and the target is 90 away, so its root motion has to
        // be stretched 1.5 times to end on the target.
        EXPECT_FLOAT_EQ(Pawn->m_fContractionRatioForBrakingDistance, 90.f / 60.f);
        EXPECT_NEAR(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope, C.Compensation, 0.5f) << C.DestinationYaw;
        EXPECT_EQ(Pawn->Physics, PHYS_RootMotionWalking);
    }
}

// The first half calls the choice of turn directly; the second goes through the ground update, so
// that the request flag, the state change and the return to standing take part too.
TEST_F(PawnLocomotion, TurnsOnTheSpotPlayTheirAnimationAndFallBackFromTheHalfTurn)
{
    FAnimationSetDesc& Set = AddSet();
    StandIn(0);
    Pawn->TurnDir = 0;
    Pawn->PlayAnim_NotMoving_BeginFootTurning();
    EXPECT_EQ(Playing(), Name(ASDAnimAction_StillTurnLeft));
    // With no direction given the left turn is taken, and TurnDir is written back as -1, so that
    // later code sees the side that was really played.
    EXPECT_EQ(Pawn->TurnDir, -1);

    Pawn->TurnDir = 2;
    Pawn->PlayAnim_NotMoving_BeginFootTurning();
    EXPECT_EQ(Playing(), Name(ASDAnimAction_StillTurnRight_180));
    // Set refers to the pawn's own set, so the missing name takes effect on the next call. TurnDir
    // is still 2, and the ordinary right turn stands in for the half turn.
    Set.m_aAnimNames(ASDAnimAction_StillTurnRight_180) = NAME_None;
    Pawn->PlayAnim_NotMoving_BeginFootTurning();
    EXPECT_EQ(Playing(), Name(ASDAnimAction_StillTurnRight));

    // A foot turn asked while standing runs until its animation ends.
    Pawn->setPhysics(PHYS_Walking);
    Pawn->ChangeMovementState(AMMovementState_Still);
    Pawn->TurnDir = 1;
    // Of the 9192 units wished, 8192 (45 degrees) count as the animation's own turn; the other
    // 1000 go to the alignment, as the slope below shows.
    Pawn->m_fWishedYawToAimAtTarget_FootTurning = 8192.f + 1000.f;
    Pawn->m_bStartFootTurning = 1;
    Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_FootTurning);
    EXPECT_EQ(Playing(), Name(ASDAnimAction_StillTurnRight));
    EXPECT_NEAR(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope, 1000.f, 1.f);
    // 40 steps of 1/30 make 1.33 seconds. A turn that never ended would leave the loop and fail
    // the state check after it.
    for (INT i = 0; i < 40 && Pawn->m_eMovementState == AMMovementState_FootTurning; i++)
    {
        // The animation advances before the pawn's update, so the pawn sees the end of the turn in
        // the step in which it happens.
        Instance().Tick(1.f / 30.f);
        Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
    }
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Still);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_EQ(Pawn->m_eCurrentLookatState, 1);
}

// A set rate of 0 means the pawn's own RotationRate applies. In the two moving cases the set's
// rate grows as the pawn faces away from its target, by the factor 2 - cosine: 4000 * 1.5 = 6000
// at 0.5 and 4000 * 3 = 12000 at -1. The standing case ignores the cosine.
TEST_F(PawnLocomotion, TheYawRateFollowsTheSetAndTheMove)
{
    FAnimationSetDesc& Set = AddSet();
    Pawn->RotationRate = FRotator(0, 10000, 0);
    EXPECT_EQ(Pawn->GetRotationRateFromAnimSet(), 10000);   // no set yet
    StandIn(0);
    struct FCase { BYTE State; FLOAT SetRate; FLOAT Cos; INT Rate; };
    const FCase Cases[] = {
        { AMMovementState_Still, 0.f, 0.f, 10000 },
        { AMMovementState_Still, 4000.f, 0.f, 4000 },
        { AMMovementState_Moving, 4000.f, 0.5f, 6000 },
        { AMMovementState_PrepareStopLeftFoot, 4000.f, -1.f, 12000 },
    };
    for (const FCase& C : Cases)
    {
        Pawn->m_eMovementState = C.State;
        Set.m_RotationRate_Yaw = C.SetRate;
        Pawn->m_fCurrentMove_Rotation_MoveTarget_CosAngle = C.Cos;
        // The cast makes a failure print the state as a number; a BYTE would be streamed as a
        // character.
        EXPECT_EQ(Pawn->GetRotationRateFromAnimSet(), C.Rate) << (INT)C.State << " " << C.Cos;
    }
}

// The fields are first given values that differ from the ones the reset leaves, so a field it
// skipped would show. The pending set is 0 for this reason: that is a real index, and -1 means
// none.
TEST_F(PawnLocomotion, TheTeleportResetReturnsToStillWithEveryRequestCleared)
{
    AddSet();
    StandIn(0);
    Pawn->m_eMovementState = AMMovementState_Reaction;
    Pawn->m_bMoveRequested = Pawn->m_bNormalStopRequested = Pawn->m_bStartFootTurning = 1;
    Pawn->m_iPendingAnimationSet = 0;
    Pawn->m_bAutoChangeSet_MovementProcess = 1;
    Pawn->m_eCurrentMove_StopMode = 2;
    Pawn->m_iFakePhysicValidityFlag = 45;
    Instance().WorldSpacers.push_back({ FName("Bone", FNAME_Add), FRotator(0, 1, 0), 1.f, 0 });
    Instance().bForceRefpose = 1;

    Call<DWORD, APawn>(Pawn, &APawn::execResetAnimationForTeleport, [](FScriptAssembler&) {});
    EXPECT_EQ(Pawn->m_eMovementState, AMMovementState_Still);
    EXPECT_FALSE(Pawn->m_bMoveRequested || Pawn->m_bNormalStopRequested || Pawn->m_bStartFootTurning
                 || Pawn->m_bAutoChangeSet_MovementProcess);
    EXPECT_EQ(Pawn->m_iPendingAnimationSet, -1);
    EXPECT_EQ(Pawn->m_eCurrentMove_StopMode, 0);
    EXPECT_EQ(Pawn->m_iFakePhysicValidityFlag, 0);
    EXPECT_TRUE(Instance().WorldSpacers.empty());
    EXPECT_FALSE(Instance().bForceRefpose);
    // This flag goes the other way from the rest: the reset raises it.
    EXPECT_TRUE(Pawn->m_bHasBeenTeleportedButNotIntialisedCorrectly);
}

TEST_F(PawnLocomotion, AStopRequestIsInstantWithoutAStopAnimation)
{
    FAnimationSetDesc& Set = AddSet();
    // Clears both flags before asking, so the checks after a call see that request alone and not
    // one left from before.
    auto Request = [&](UBOOL bInstant)
    {
        Pawn->m_bInstantStopRequested = Pawn->m_bNormalStopRequested = 0;
        Call<DWORD, APawn>(Pawn, &APawn::execRequestStopMoving, [&](FScriptAssembler& A) { A.IntConst(bInstant); });
    };
    Request(0);     // no set: nothing
    EXPECT_FALSE(Pawn->m_bInstantStopRequested || Pawn->m_bNormalStopRequested);
    StandIn(0);
    Request(0);
    EXPECT_TRUE(Pawn->m_bNormalStopRequested);
    Request(1);
    EXPECT_TRUE(Pawn->m_bInstantStopRequested);
    // Taking the left foot's stop away is enough to turn a normal request into an instant one,
    // though the set still holds its other names.
    Set.m_aAnimNames(ASDAnimAction_Stop_F_LeftFoot) = NAME_None;
    Request(0);
    EXPECT_TRUE(Pawn->m_bInstantStopRequested);
    EXPECT_FALSE(Pawn->m_bNormalStopRequested);
}

// Indices can come from package data, so a bad one has to end as no name or no set and must not
// read outside the array.
TEST_F(PawnLocomotion, NamesAndSetsFromPackagesAreReadWithinTheirArrays)
{
    FAnimationSetDesc& Set = AddSet();
    // An action past the set's names counts as none: the instance clears the channel.
    Set.m_aAnimNames.Remove(ASDAnimAction_Stop_F_LeftFoot, ASDAnimAction_MAX - ASDAnimAction_Stop_F_LeftFoot);
    // The list was cut right at this action, which makes it the first index past the end; -1 below
    // tests the other side.
    EXPECT_EQ(APawn::AnimSetName(&Set, ASDAnimAction_Stop_F_LeftFoot), NAME_None);
    EXPECT_EQ(APawn::AnimSetName(&Set, -1), NAME_None);
    // A set index past the sets is no set, and a change to it is refused.
    Pawn->m_iCurrentAnimSet = 1;
    EXPECT_EQ(Pawn->CurrentAnimSet(), nullptr);
    Pawn->m_iCurrentAnimSet = -1;
    // There is one set, at index 0. The refusal leaves the current index at -1 instead of storing
    // 3.
    Pawn->ChangeAnimSet(3);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, -1);
    Pawn->ChangeAnimSetAfterReaction(3, FVector(0.f, 0.f, 0.f), 1, NAME_None);
    EXPECT_EQ(Pawn->m_iCurrentAnimSet, -1);
    // A longer braking list still measures only the six stops.
    Set.m_aAnimNames = FAnimationSetDesc().m_aAnimNames;
    // Names are looked up by action number, so they are appended in action order, which relies on
    // the list being empty at this point.
    for (INT Action = 0; Action < ASDAnimAction_MAX; Action++)
        Set.m_aAnimNames.AddItem(Act(Action));
    Set.m_afBrakingDistances.Empty();
    // -1 marks a distance as not yet measured. The six stops fill entries 0 to 5, and entry 6 must
    // keep its -1.
    for (INT i = 0; i < 16; i++)
        Set.m_afBrakingDistances.AddItem(-1.f);
    // This root motion goes straight up. Its horizontal length is 0, so the stop gets the default
    // of 75 and not 40.
    Instance().Anims[*Act(ASDAnimAction_Stop_F_RightFoot)].RootSpan = FVector(0.f, 0.f, 40.f);
    StandIn(0);
    Pawn->vComputeAnimSetBrakingDistances();
    EXPECT_EQ(Set.m_afBrakingDistances(0), 60.f);
    EXPECT_EQ(Set.m_afBrakingDistances(1), 75.f);    // no horizontal motion: the default
    EXPECT_EQ(Set.m_afBrakingDistances(5), 60.f);
    EXPECT_EQ(Set.m_afBrakingDistances(6), -1.f);
    // Measured once: a second run changes nothing.
    Instance().Anims[*Act(ASDAnimAction_Stop_F_LeftFoot)].RootSpan = FVector(10.f, 0.f, 0.f);
    Pawn->vComputeAnimSetBrakingDistances();
    EXPECT_EQ(Set.m_afBrakingDistances(0), 60.f);
}

TEST_F(PawnLocomotion, AControllersFinishAnimWaitsForItsPawn)
{
    AddSet();
    StandIn(0);
    Instance().PlayAnim(0, Act(ASDAnimAction_Start_F), 1.f, 0.f, 0);
    // The poll answers true when the wait is over, so false means the animation still plays. The 2
    // second tick below runs past its end.
    EXPECT_FALSE(Controller->CheckAnimFinished(0));
    Instance().Tick(2.f);
    EXPECT_TRUE(Controller->CheckAnimFinished(0));
    // A looping channel is told to stop looping so that it can end.
    Instance().PlayAnim(0, Act(ASDAnimAction_Still), 1.f, 0.f, 1);
    Controller->LatentFloat = 0.f;
    // Waiting for a looping animation would never end, so starting the poll takes the loop mark
    // off the channel.
    Controller->StartAnimPoll();
    EXPECT_FALSE(Instance().IsAnimMarkedAsLoopAnim(0));
    Controller->Pawn = nullptr;
    // Without a pawn there is no animation to wait for. The poll reports the end, as state code
    // would otherwise stay in it.
    EXPECT_TRUE(Controller->CheckAnimFinished(0));
    Controller->Pawn = Pawn;
}

// Speed, cycle length and braking distance are all 0 here, and planning a stop uses them in
// ratios. The results must stay finite and within the usual limits.
TEST_F(PawnLocomotion, ASetWithoutSpeedCycleOrDistancesStillPlansFiniteStops)
{
    FAnimationSetDesc& Set = AddSet();
    Set.m_fSpeedMove = 0.f;
    Set.m_fMoveCycleDistance = 0.f;
    Set.m_afBrakingDistances.Empty();
    Set.m_afBrakingDistances.AddItem(0.f);      // "already measured", and nothing
    StandIn(0);
    RequestMove(Pawn->Location + FVector(400.f, 0.f, 0.f));
    Instance().PlayAnim(0, Act(ASDAnimAction_MoveCompass_N), 1.f, 0.f, 1);
    Pawn->ChangeMovementState(AMMovementState_Moving);
    // No physics runs in this test, so the velocity that the planning sees is set by hand.
    Pawn->Velocity = FVector(100.f, 0.f, 0.f);
    for (INT i = 0; i < 10 && Pawn->m_eMovementState == AMMovementState_Moving; i++)
    {
        Instance().Tick(1.f / 30.f);
        Pawn->UpdateOnGround_AnimDriven(1.f / 30.f);
        // These two checks also catch a NaN, since a comparison with NaN is false.
        EXPECT_GE(Pawn->m_fBrakingProcedure_SpeedModifier, 0.75f);
        EXPECT_LE(Pawn->m_fBrakingProcedure_SpeedModifier, 1.25f);
        EXPECT_TRUE(std::isfinite(Instance().Channels[0].Rate));
    }
    // A stop whose distance is unknown keeps the animation's own length.
    Pawn->ChangeMovementState(AMMovementState_Stopping);
    EXPECT_TRUE(std::isfinite(Pawn->m_fContractionRatioForBrakingDistance));
    EXPECT_TRUE(std::isfinite(Pawn->m_fYawAddedToAlignActorDuringRootMotion_Slope));
}
