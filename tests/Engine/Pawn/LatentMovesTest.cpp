// The controller's latent moves run from state code at a fixed step: the
// poll numbers while they run, arrival, the long fall, turning; the move
// commands' settings; the steering hooks; the level's controller list.
#include <cmath>
#include <functional>

#include "PawnTestSupport.h"

// Drives state code without ticking the level. A latent command leaves the number of its poll in
// LatentAction, one above its own in these tests (500 gives 501, 502 gives 503, 508 gives 509, 527
// gives 528), and 0 means that nothing is waiting any more.
class LatentMoves : public PawnMoves
{
protected:
    // The base must be set up first, as the settings below go to the controller and pawn it works
    // with. The turn rate of 20000 units a second is about 110 degrees, so a turn takes many steps
    // and can be watched.
    void SetUp() override
    {
        PawnMoves::SetUp();
        Pawn = Walker();
        Controller->Role = ROLE_Authority;      // state code runs on the authority only
        Pawn->MaxDesiredSpeed = 1.f;
        Pawn->bRotateToDesired = 1;
        Pawn->RotationRate = FRotator(0, 20000, 0);
    }

    // Runs the code Body writes as the controller's state code, from its label Begin.
    void RunState(const std::function<void(FScriptAssembler&)>& Body)
    {
        // Each call builds a new state object. The frame's Code points into that state's Script,
        // so the script has to be complete before the pointer is taken.
        UState* const State = (UState*)UObject::StaticConstructObject(UState::StaticClass(), APawnTestMind::StaticClass(),
                                                                     NAME_None, 0, nullptr, GError);
        FScriptAssembler Code;
        Code.Label("Begin");
        Body(Code);
        // The label table is part of the script itself: it is written after the body and before
        // Into hands the code to the state.
        State->LabelTableOffset = (WORD)Code.LabelTable({ { "Begin", "Begin" } });
        Code.Into(State);
        // In a helper, ASSERT leaves just the helper; the test that called it goes on.
        ASSERT_NE(Controller->StateFrame, nullptr);
        Controller->StateFrame->Node = State;
        Controller->StateFrame->StateNode = State;
        Controller->StateFrame->Code = State->Script.GetData();
        // Drops a wait left by an earlier run. Otherwise ProcessState would poll the old command
        // instead of starting the new code.
        Controller->StateFrame->LatentAction = 0;
        // Starts the code at once. When RunState returns, Latent() is the number of the poll, or 0
        // if the code ran to its end.
        Controller->ProcessState(Step);
    }

    // One fixed step: the pawn moves, the controller turns it and runs its state code.
    void Tick()
    {
        Pawn->performPhysics(Step);
        Controller->TickFacing(Step);
        Controller->ProcessState(Step);
    }

    INT Latent() const { return Controller->StateFrame->LatentAction; }
    // Asks through the script call, as state code would, while Latent() reads the frame directly.
    UBOOL InLatentExecution(INT Number)
    {
        return Call(Controller, &AController::execInLatentExecution,
                    [&](FScriptAssembler& A) { A.IntConst(Number); }) != 0;
    }

    static constexpr FLOAT Step = 0.05f;
    APawnTestWalker* Pawn = nullptr;
};

// The pawn has to cover about 300 units, and the code after the move is a bare Stop, so a cleared
// code pointer proves that the code went on past it.
TEST_F(LatentMoves, MoveTowardRunsUntilArrivalAndTheCodeGoesOnInTheSameTick)
{
    ALevelTestActor* const Goal = Spawn(FVector(300.f, 0.f, 40.3f), 10.f, 10.f);
    RunState([&](FScriptAssembler& A) {
        A.Native(502).ObjectConst(Goal).Nothing().Nothing().Nothing().Nothing().EndParms().Stop();
    });
    EXPECT_EQ(Latent(), 503);
    EXPECT_EQ(Controller->MoveTarget, Goal);
    EXPECT_EQ(Controller->Focus, Goal) << "an omitted focus is the goal";
    EXPECT_EQ(Controller->Destination, Goal->Location);
    INT Ticks = 0;
    // At the fixed step of 0.05 the limit of 200 is 10 seconds. If the goal is never reached,
    // Latent() stays set and the check below fails instead of the loop hanging.
    while (Latent() && Ticks++ < 200)
    {
        EXPECT_TRUE(InLatentExecution(503));
        Tick();
    }
    EXPECT_EQ(Latent(), 0);
    EXPECT_FALSE(InLatentExecution(503));
    EXPECT_LT(Ticks, 100);
    EXPECT_EQ(Controller->StateFrame->Code, nullptr) << "the state code went on";
    // Arrival means that the two cylinders touch, seen from above: the distance may be the sum of
    // both radii, with 1 unit to spare.
    EXPECT_LE((Goal->Location - Pawn->Location).Size2D(), Pawn->CollisionRadius + Goal->CollisionRadius + 1.f);
}

TEST_F(LatentMoves, MoveTowardAPawnGetsAFixedTimeAndMoveToFacesItsDestination)
{
    APawnTestWalker* const Other = Spawn<APawnTestWalker>(FVector(900.f, 0.f, 40.3f), 20.f, 40.f);
    Other->bIsAPawn = 1;
    RunState([&](FScriptAssembler& A) {
        // Nothing leaves a parameter out, NoObject passes none. The two differ for the focus: left
        // out it becomes the goal, as in the test before, while none is kept.
        A.Native(502).ObjectConst(Other).Nothing().NoObject().Nothing().Nothing().EndParms().Stop();
    });
    EXPECT_EQ(Controller->MoveTimer, 1.2f);
    EXPECT_EQ(Controller->Focus, nullptr) << "a focus given as none stays none";
    EXPECT_EQ(CountEvents("SetWalking", Pawn), 0) << "a running pawn is asked to run";

    Pawn->bIsWalking = 1;
    const auto To = [](FScriptAssembler& A) {
        A.Native(500).VectorConst(400.f, 300.f, 40.3f).Nothing().Nothing().Nothing().EndParms().Stop();
    };
    // The move toward the other pawn is still waiting here; RunState replaces it.
    RunState(To);
    EXPECT_EQ(Latent(), 501);
    EXPECT_EQ(CountEvents("SetWalking", Pawn), 1) << "an omitted bShouldWalk makes a walker run";
    EXPECT_EQ(Controller->MoveTarget, nullptr);
    EXPECT_EQ(Controller->Focus, nullptr);
    // A place has no actor to look at, so Focus stays empty and the point itself becomes the focal
    // point.
    EXPECT_EQ(Controller->FocalPoint, FVector(400.f, 300.f, 40.3f));
    INT Ticks = 0;
    while (Latent() && Ticks++ < 200)
        Tick();
    EXPECT_EQ(Latent(), 0);
    EXPECT_LE((FVector(400.f, 300.f, 40.3f) - Pawn->Location).Size2D(), Pawn->CollisionRadius + 1.f);

    // Without a pawn nothing starts.
    Controller->Pawn = nullptr;
    RunState(To);
    // The command returns without a poll, so the Stop after it is reached within RunState.
    EXPECT_EQ(Controller->StateFrame->Code, nullptr);
}

// Physics never runs here, so the pawn keeps falling until its mode is changed by hand, and the
// time falls to the calls of ProcessState alone.
TEST_F(LatentMoves, WaitForLandingRaisesLongFallAfterFourSecondsThenEveryTick)
{
    const auto Wait = [](FScriptAssembler& A) { A.Native(527).EndParms().Stop(); };
    RunState(Wait);
    EXPECT_EQ(Latent(), 0) << "a pawn that is not falling lands at once";

    Pawn->Physics = PHYS_Falling;
    RunState(Wait);
    ASSERT_EQ(Latent(), 528);
    // Eight steps of 0.5 add up to 4.0 without rounding, and the limit has to be passed, not met.
    // The 0.05 of RunState only starts the wait; if it counted, the total would be 4.05 and the
    // event would come too early.
    for (INT Tick = 1; Tick <= 8; Tick++)
        Controller->ProcessState(0.5f);
    EXPECT_EQ(CountEvents("LongFall", Controller), 0) << "4.0 s exactly is not yet long";
    Controller->ProcessState(0.5f);
    EXPECT_EQ(CountEvents("LongFall", Controller), 1);
    // At 4.51 seconds the event comes again after a step of just 0.01: the timer is not set back
    // once it has fired.
    Controller->ProcessState(0.01f);
    EXPECT_EQ(CountEvents("LongFall", Controller), 2);
    Pawn->Physics = PHYS_Walking;
    Controller->ProcessState(0.01f);
    EXPECT_EQ(Latent(), 0);
    EXPECT_EQ(CountEvents("LongFall", Controller), 2);
}

// The pawn is turned by physicsRotation directly. The fixture's Tick is not used, because it would
// also let the controller face the pawn.
TEST_F(LatentMoves, FinishRotationWaitsForTheDesiredRotation)
{
    Pawn->DesiredRotation = FRotator(0, 16384, 0);
    RunState([](FScriptAssembler& A) { A.Native(508).EndParms().Stop(); });
    EXPECT_EQ(Latent(), 509);
    INT Ticks = 0;
    while (Latent() && Ticks++ < 100)
    {
        Pawn->physicsRotation(Step, Pawn->Velocity);
        Controller->ProcessState(Step);
    }
    EXPECT_EQ(Latent(), 0);
    // More than one tick shows that the command really waited for the quarter turn.
    EXPECT_GT(Ticks, 1);
}

// LatentAction is set by hand, so no code runs. 501 is the poll of a move, whose LatentFloat must
// not be touched; 384 is the sleep, which ends because its remaining time becomes negative.
TEST_F(LatentMoves, StopWaitingEndsOnlyASleep)
{
    Controller->StateFrame->LatentAction = 501;
    Controller->LatentFloat = 3.f;
    Call(Controller, &AController::execStopWaiting, [](FScriptAssembler&) {});
    EXPECT_EQ(Controller->LatentFloat, 3.f);
    Controller->StateFrame->LatentAction = 384;
    Call(Controller, &AController::execStopWaiting, [](FScriptAssembler&) {});
    EXPECT_EQ(Controller->LatentFloat, -1.f);
    Controller->StateFrame->LatentAction = 0;
}

TEST_F(LatentMoves, TheControllerListTakesEachControllerOnce)
{
    AController* const Other = (AController*)Level->SpawnActor(APawnTestMind::StaticClass());
    auto Add = [&](AController* C) { Call(C, &AController::execAddController, [](FScriptAssembler&) {}); };
    auto Remove = [&](AController* C) { Call(C, &AController::execRemoveController, [](FScriptAssembler&) {}); };
    // Stops after 10 entries, so a list that had become a loop gives a failed comparison and not
    // an endless walk.
    auto List = [&] {
        std::vector<AController*> Listed;
        for (AController* C = Info->ControllerList; C && Listed.size() < 10; C = C->nextController)
            Listed.push_back(C);
        return Listed;
    };
    Remove(Controller);         // not listed: nothing changes
    EXPECT_TRUE(List().empty());
    Add(Controller);
    Add(Other);
    Add(Controller);            // already listed: ignored, so the list never loops
    // New controllers go in at the head, so the one added last comes first. The second Add of
    // Controller neither moved nor doubled it.
    EXPECT_EQ(List(), (std::vector<AController*>{ Other, Controller }));
    Remove(Controller);
    EXPECT_EQ(List(), (std::vector<AController*>{ Other }));
    Remove(Other);
    EXPECT_TRUE(List().empty());
    // The numbers come from spawning and hold although both controllers have left the list by now.
    EXPECT_EQ(Other->PlayerNum + 0, Controller->PlayerNum + 1) << "controllers are numbered in spawn order";
}

// The spot's centre is 30 units along X and its radius of 60 covers the pawn. The push away from
// it is added to the acceleration, and the sum is scaled back to the old length.
TEST_F(LatentMoves, FearSpotsTurnTheAccelerationAwayKeepingItsLength)
{
    AAvoidMarker* const Spot = Spawn<AAvoidMarker>(FVector(30.f, 0.f, 40.3f), 60.f, 60.f);
    Controller->FearSpots[0] = Spot;
    // Heading straight at the spot, the plain push would only cancel the motion, so a sideways
    // part is used: (100, -200) scaled to length 100 is about (44.7, -89.4). Moving across it, the
    // equal push gives (-1, 1), about (-70.7, 70.7).
    struct FCase { FVector Accel; FVector Expected; };
    const FCase Cases[] = {
        { FVector(-100.f, 0.f, 0.f), FVector(-100.f, 0.f, 0.f) },      // already moving away
        { FVector(100.f, 0.f, 0.f), FVector(100.f, -200.f, 0.f).SafeNormal() * 100.f },  // straight at it: to one side
        { FVector(0.f, 100.f, 0.f), FVector(-1.f, 1.f, 0.f).SafeNormal() * 100.f },
    };
    for (const FCase& C : Cases)
    {
        // CheckFears changes the acceleration in place, so each case sets it again.
        Pawn->Acceleration = C.Accel;
        Controller->CheckFears();
        EXPECT_NEAR((Pawn->Acceleration - C.Expected).Size(), 0.f, 1e-3f) << C.Accel.X << "," << C.Accel.Y;
    }
    // A spot of no radius still steers, without an endless push.
    Level->FarMoveActor(Spot, FVector(10.f, 0.f, 40.3f), 0, 1);
    Spot->CollisionRadius = 0.f;
    Pawn->Acceleration = FVector(0.f, 100.f, 0.f);
    Controller->CheckFears();
    EXPECT_TRUE(std::isfinite(Pawn->Acceleration.X));
    EXPECT_NEAR(Pawn->Acceleration.Size(), 100.f, 1e-3f);
    // A spot the pawn left is forgotten.
    Level->FarMoveActor(Spot, FVector(500.f, 0.f, 40.3f), 0, 1);
    // The slot is emptied by the check itself once the pawn no longer touches the spot.
    Controller->CheckFears();
    EXPECT_EQ(Controller->FearSpots[0], nullptr);
}

TEST_F(LatentMoves, MoveTowardSteersAsideFromAFearSpotOnItsWay)
{
    // The goal lies straight through the spot the pawn stands in: each poll
    // turns the push toward the goal to one side, two parts aside to one on.
    AAvoidMarker* const Spot = Spawn<AAvoidMarker>(FVector(30.f, 0.f, 40.3f), 60.f, 60.f);
    Controller->FearSpots[0] = Spot;
    ALevelTestActor* const Goal = Spawn(FVector(300.f, 0.f, 40.3f), 10.f, 10.f);
    RunState([&](FScriptAssembler& A) {
        A.Native(502).ObjectConst(Goal).Nothing().Nothing().Nothing().Nothing().EndParms().Stop();
    });
    ASSERT_EQ(Latent(), 503);
    Tick();
    // SafeNormal of a zero vector has no direction to compare, so the test ends here if the pawn
    // does not push at all.
    ASSERT_FALSE(Pawn->Acceleration.IsZero());
    const FVector Dir = Pawn->Acceleration.SafeNormal();
    // The tolerance is wider than in the direct test because the pawn has moved before the poll,
    // so its direction to the goal and the spot can differ slightly. The expected direction is
    // about (0.45, -0.89).
    EXPECT_NEAR((Dir - FVector(1.f, -2.f, 0.f).SafeNormal()).Size(), 0.f, 1e-2f) << Dir.X << "," << Dir.Y;
}

// The hooks are called directly with the pawn's abilities and the latent number set by hand. A
// result of 1 from WantsLedgeCheck means that the pawn must be held back at ledges.
TEST_F(LatentMoves, LedgeAndWallHooks)
{
    Pawn->bCanJump = 0;
    EXPECT_EQ(Controller->WantsLedgeCheck(), 1);
    // A jumper moving toward a goal a jump can reach may walk off; one far above it may not.
    Pawn->bCanJump = 1;
    Pawn->JumpZ = 420.f;
    ALevelTestActor* const Goal = Spawn(FVector(200.f, 0.f, 40.3f), 10.f, 10.f);
    Controller->MoveTarget = Goal;
    Controller->StateFrame->LatentAction = 503;
    EXPECT_EQ(Controller->WantsLedgeCheck(), 0);
    Level->FarMoveActor(Goal, FVector(200.f, 0.f, 1000.f), 0, 1);
    EXPECT_EQ(Controller->WantsLedgeCheck(), 1);
    Controller->StateFrame->LatentAction = 0;
    EXPECT_EQ(Controller->WantsLedgeCheck(), 1);
    Pawn->bCanFly = 1;
    // Flying lifts the check even with no latent move running, unlike jumping, which needs a move
    // toward a goal.
    EXPECT_EQ(Controller->WantsLedgeCheck(), 0);

    AAIController* const AI = (AAIController*)Level->SpawnActor(AAIController::StaticClass());
    AI->Pawn = Pawn;
    AI->bAdjustFromWalls = 1;
    AI->MoveTimer = 5.f;
    AI->AdjustFromWall(FVector(-1.f, 0.f, 0.f), Info);
    EXPECT_EQ(AI->MoveTimer, 5.f) << "no latent move runs";
    ASSERT_NE(AI->StateFrame, nullptr);
    AI->StateFrame->LatentAction = 501;
    Pawn->SerpentineDir = FVector(0.f, 1.f, 0.f);
    // The wall faces against X and the pawn was weaving along +Y, so the weave flips to the other
    // side. As no detour is found, the timer goes negative, which gives the move up.
    AI->AdjustFromWall(FVector(-1.f, 0.f, 0.f), Info);
    EXPECT_EQ(Pawn->SerpentineDir, FVector(0.f, -1.f, 0.f));
    EXPECT_EQ(AI->MoveTimer, -1.f) << "no way around the wall";
    AI->SetAdjustLocation(FVector(1.f, 2.f, 3.f));
    EXPECT_TRUE(AI->bAdjusting);
    EXPECT_EQ(AI->AdjustLoc, FVector(1.f, 2.f, 3.f));
    AI->StateFrame->LatentAction = 0;

    // Air steering only for a planned jump of a skilled AI.
    Pawn->ImpactVelocity = FVector(1.f, 2.f, 3.f);
    Pawn->AccelRate = 10.f;
    AI->AirSteering(0.1f);
    // Without a planned jump the stored impact velocity is thrown away, so it has to be set again
    // before the second call.
    EXPECT_EQ(Pawn->ImpactVelocity, FVector(0.f, 0.f, 0.f));
    Pawn->ImpactVelocity = FVector(1.f, 2.f, 3.f);
    AI->bPlannedJump = 1;
    AI->Skill = 2.f;
    AI->AirSteering(0.1f);
    // The push is against the impact velocity, times AccelRate, with the height left out: -10 *
    // (1, 2) gives (-10, -20, 0).
    EXPECT_EQ(Pawn->Acceleration, FVector(-10.f, -20.f, 0.f));
    EXPECT_EQ(AI->AcceptNearbyPath(nullptr), 0);
    Pawn->bIsAPawn = 1;
    EXPECT_EQ(AI->AcceptNearbyPath(Pawn), 1);
}

// The lever at 200 can be walked to directly; the route's first node is at 600. The same call
// therefore returns the lever while it is near and the node once the lever has moved to 1500.
TEST_F(LatentMoves, SetPathTakesAPendingIntermediateGoalOnceItIsReachable)
{
    AnchorAt(Pawn);
    Pawn->bCanWalk = 1;
    APathNode* const First = Spawn<APathNode>(FVector(600.f, 0.f, 40.3f), 20.f, 40.f);
    ALevelTestActor* const Goal = Spawn(FVector(900.f, 0.f, 40.3f), 10.f, 10.f);
    ALevelTestActor* const Lever = Spawn(FVector(200.f, 0.f, 40.3f), 10.f, 10.f);
    Controller->RouteCache[0] = First;
    Controller->RouteGoal = Goal;

    // A new route: its goal heads the stack.
    EXPECT_EQ(Controller->SetPath(1), First);
    EXPECT_EQ(Controller->GoalList[0], Goal);
    // An intermediate goal the pawn can now walk to is taken, and popped.
    Controller->GoalList[1] = Lever;
    Controller->bPreparingMove = 1;
    EXPECT_EQ(Controller->SetPath(1), Lever);
    EXPECT_EQ(Controller->GoalList[1], nullptr);
    EXPECT_FALSE(Controller->bPreparingMove);
    // One out of reach, with no route search yet, leaves the preparation as it was.
    Level->FarMoveActor(Lever, FVector(1500.f, 0.f, 40.3f), 0, 1);
    Controller->GoalList[1] = Lever;
    Controller->bPreparingMove = 1;
    EXPECT_EQ(Controller->SetPath(1), First);
    EXPECT_EQ(Controller->GoalList[1], Lever);
    EXPECT_TRUE(Controller->bPreparingMove);
    // Without a valid anchor the first node comes back at once.
    Pawn->Anchor = nullptr;
    EXPECT_EQ(Controller->SetPath(1), First);
}

// The link asks for walking and flying together, and the pawn has just the first, so script gets
// PrepareForMove before the move begins. The move still becomes latent, with its destination set,
// but holds until the flag is cleared.
TEST_F(LatentMoves, APathThePawnCannotTakeIsOfferedToScriptAndAPreparedMoveWaits)
{
    APathNode* const Anchor = AnchorAt(Pawn);
    Pawn->bCanWalk = 1;
    APathNode* const Goal = Spawn<APathNode>(FVector(300.f, 0.f, 40.3f), 20.f, 40.f);
    UReachSpec* const Spec = Path(Anchor, Goal, REACH_Walk | REACH_Fly);      // this pawn cannot fly
    Controller->bPreparingMove = 1;                 // as PrepareForMove's script would leave it

    const auto Toward = [&](FScriptAssembler& A) {
        A.Native(502).ObjectConst(Goal).Nothing().Nothing().Nothing().Nothing().EndParms().Stop();
    };
    RunState(Toward);
    EXPECT_EQ(CountEvents("PrepareForMove", Controller), 1);
    EXPECT_EQ(Controller->CurrentPath, Spec);
    EXPECT_EQ(Controller->CurrentPathDir, FVector(1.f, 0.f, 0.f));
    EXPECT_EQ(Latent(), 503);
    EXPECT_EQ(Controller->Destination, Goal->Location);
    EXPECT_FALSE(Pawn->m_bMoveRequested) << "no start command while the move is prepared";
    const FVector Start = Pawn->Location;
    for (INT i = 0; i < 5; i++)
        Tick();
    EXPECT_EQ(Latent(), 503);
    // Exactly 0 is expected, with no tolerance: a waiting move must not give the pawn any push.
    EXPECT_EQ((Pawn->Location - Start).Size2D(), 0.f) << "the poll waits";

    // Clearing the flag is all it takes. The same poll goes on with the destination it already
    // had, and no command is given again.
    Controller->bPreparingMove = 0;
    INT Ticks = 0;
    while (Latent() && Ticks++ < 200)
        Tick();
    EXPECT_EQ(Latent(), 0);
    EXPECT_LE((Goal->Location - Pawn->Location).Size2D(), Pawn->CollisionRadius + Goal->CollisionRadius + 1.f);
}
