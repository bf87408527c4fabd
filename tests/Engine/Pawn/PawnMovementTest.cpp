// The movement step of pawns: sub-steps and their shared count, walking on
// floors with steps, walls and ledges, mode changes, turning, and the
// movement natives.
#include <cmath>
#include <limits>

#include "KitBodies.h"
#include "PawnTestSupport.h"

// The expected lengths follow one pattern: a rest above 0.05 is halved but capped at 0.05, and a
// smaller rest is taken whole. So 0.16 gives 0.05, leaves 0.11, gives 0.05, leaves 0.06, then
// splits into 0.03 and 0.03. The count of eight ends the tick of 100 seconds after 0.4.
TEST_F(PawnMovement, AWalkingStepRunsInSubStepsOfAtMostAFifthOfATenth)
{
    struct FCase { FLOAT DeltaTime; INT Iterations; std::vector<FLOAT> Steps; };
    const FCase Cases[] = {
        { 0.16f, 0, { 0.05f, 0.05f, 0.03f, 0.03f } },
        { 0.07f, 0, { 0.035f, 0.035f } },
        { 0.16f, 6, { 0.05f, 0.05f } },        // the tick's count is shared: two sub-steps are left
        { 100.f, 0, { 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f } },
    };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Walker();
        Pawn->Velocity = FVector(100.f, 0.f, 0.f);
        Pawn->Acceleration = FVector(100000.f, 0.f, 0.f);    // keeps the speed at its limit
        Pawn->GroundSpeed = 100.f;
        // The probes of every pawn land in the one model, so without this the previous case's
        // starts would be counted as sub-steps of this one.
        Model->UnstickStarts.clear();
        const FLOAT StartX = Pawn->Location.X;
        Pawn->startNewPhysics(C.DeltaTime, C.Iterations);
        // At a steady 100 units a second, the distance between successive unstick probes is 100
        // times the sub-step's time, which is how the lengths are read without access to the loop
        // itself.
        const std::vector<FLOAT> Steps = SubSteps(StartX);
        // This has to be an assertion that stops the test, because the loop below indexes C.Steps
        // by the measured count.
        ASSERT_EQ(Steps.size(), C.Steps.size()) << C.DeltaTime << " from " << C.Iterations;
        for (size_t i = 0; i < Steps.size(); i++)
            EXPECT_NEAR(Steps[i], 100.f * C.Steps[i], 1e-3f) << C.DeltaTime << " sub-step " << i;
        // The next walker is spawned at the same default place, so this one has to go first.
        Level->DestroyActor(Pawn);
    }
}

// Velocity is compared as well as location, since a NaN that reached the integration could spoil
// the velocity even where the pawn stayed put.
TEST_F(PawnMovement, ATimeStepThatIsNaNNegativeOrTooShortMovesNothing)
{
    APawnTestWalker* const Pawn = Walker();
    Pawn->Velocity = FVector(100.f, 0.f, 0.f);
    const FVector Start = Pawn->Location;
    for (FLOAT DeltaTime : { std::numeric_limits<FLOAT>::quiet_NaN(), -1.f, 0.0002f })
    {
        Pawn->startNewPhysics(DeltaTime, 0);
        EXPECT_EQ(Pawn->Location, Start) << DeltaTime;
        EXPECT_EQ(Pawn->Velocity, FVector(100.f, 0.f, 0.f)) << DeltaTime;
    }
    // Nor does a step entered past the tick's count, or a mode past the last.
    Pawn->startNewPhysics(0.1f, 8);
    // Written straight to the field, so that the bad mode reaches startNewPhysics without passing
    // through setPhysics.
    Pawn->Physics = 19;
    Pawn->startNewPhysics(0.1f, 0);
    EXPECT_EQ(Pawn->Location, Start);
}

TEST_F(PawnMovement, ThePawnClimbsAStepAndSlidesAlongAWall)
{
    Floor(FVector(100.f, -500.f, 0.f), FVector(2000.f, 500.f, 30.f));    // a 30-unit step
    APawnTestWalker* const Pawn = Walker();
    Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
    // Thirty ticks make 1.5 seconds; at 400 units a second the pawn covers at most 600 units, so
    // it ends on the step and well short of its far edge at X 2000.
    for (INT i = 0; i < 30; i++)
        Pawn->performPhysics(0.05f);
    EXPECT_GT(Pawn->Location.X, 150.f);
    // The step's top at 30 plus the half-height of 40 gives 70; the tolerance leaves room for the
    // small gap a walker keeps above its floor.
    EXPECT_NEAR(Pawn->Location.Z, 70.f, 0.5f) << "standing on the step";
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);

    // A wall across X: pushing into it at an angle slides along Y.
    APawnTestWalker* const Slider = Walker(FVector(-600.f, 0.f, 40.3f));
    // The near face is at X -560, so a pawn of radius 20 touches it at -580, and the check at -579
    // allows one unit. At 300 units high the wall cannot be taken as a step.
    Floor(FVector(-560.f, -500.f, 0.f), FVector(-540.f, 500.f, 300.f));
    Slider->Acceleration = FVector(2048.f, 1024.f, 0.f);
    for (INT i = 0; i < 30; i++)
        Slider->performPhysics(0.05f);
    EXPECT_LT(Slider->Location.X, -579.f);
    EXPECT_GT(Slider->Location.Y, 100.f) << "slid along the wall";
}

TEST_F(PawnMovement, AtALedgeThePawnStopsOrFalls)
{
    // The floor ends at X 100.
    Model->Solids.clear();
    // Replaces the fixture's floor, which runs on to X 2000. A pawn at X 110 covers 90 to 130 and
    // so starts with its last 10 units still on the floor.
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(100.f, 2000.f, 0.f));
    struct FCase { UBOOL bCanJump; UBOOL bWalkOffLedges; UBOOL bIsWalking; UBOOL bStops; };
    const FCase Cases[] = {
        { 1, 0, 1, 1 },     // may not walk off ledges at walking pace
        { 0, 1, 0, 1 },     // cannot jump
        { 1, 0, 0, 0 },     // running: it falls
        { 1, 1, 1, 0 },
    };
    for (const FCase& C : Cases)
    {
        // Walker() also points Controller at the new pawn's own controller, so the MoveTimer set
        // and checked below belongs to this case's pawn.
        APawnTestWalker* const Pawn = Walker(FVector(110.f, 0.f, 40.3f));
        Pawn->bCanJump = C.bCanJump;
        Pawn->bCanWalkOffLedges = C.bWalkOffLedges;
        Pawn->bIsWalking = C.bIsWalking;
        Pawn->bCanFly = 1;          // no ledge test beforehand: the floor step finds the drop
        Pawn->Velocity = FVector(100.f, 0.f, 0.f);
        Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
        // Any value other than -1 will do: it shows that the stop itself ends the controller's
        // move.
        Controller->MoveTimer = 5.f;
        // The record is static and shared by all walkers, so it must be emptied for the count of
        // one below to hold.
        APawnTestWalker::Falls.clear();
        Pawn->startNewPhysics(0.1f, 0);
        if (C.bStops)
        {
            EXPECT_EQ(Pawn->Physics, PHYS_Walking);
            EXPECT_EQ(Controller->MoveTimer, -1.f);
            // The comparison is exact because a stopped pawn is put back where it started, not
            // left partway to the edge.
            EXPECT_EQ(Pawn->Location.X, 110.f);
            EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));
        }
        else
        {
            EXPECT_EQ(Pawn->Physics, PHYS_Falling);
            // The walker's override only records the call, so the pawn is handed to falling once
            // and is not moved by it.
            ASSERT_EQ(APawnTestWalker::Falls.size(), 1u);
            EXPECT_EQ(Pawn->Base, nullptr);
        }
        Level->DestroyActor(Pawn);
    }
}

TEST_F(PawnMovement, WalkingOffALedgeInTheEighthSubStepDropsTheRestOfTheTick)
{
    Model->Solids.clear();
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(100.f, 2000.f, 0.f));
    // The pawn covers X 105 to 145, wholly past the floor's end at 100, so its first sub-step
    // already finds no floor.
    APawnTestWalker* const Pawn = Walker(FVector(125.f, 0.f, 40.3f));
    Pawn->bCanFly = 1;
    Pawn->Velocity = FVector(100.f, 0.f, 0.f);
    Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
    Pawn->startNewPhysics(0.1f, 7);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
    // Entered with a count of 7, the sub-step that finds the drop is the eighth and last: the mode
    // changes, but no falling step is run for the time left.
    EXPECT_TRUE(APawnTestWalker::Falls.empty());
    // With a sub-step to spare, the rest of the tick falls.
    APawnTestWalker* const Other = Walker(FVector(125.f, 500.f, 40.3f));
    Other->bCanFly = 1;
    Other->Velocity = FVector(100.f, 0.f, 0.f);
    Other->Acceleration = FVector(2048.f, 0.f, 0.f);
    Other->startNewPhysics(0.1f, 6);
    ASSERT_EQ(APawnTestWalker::Falls.size(), 1u);
    // The count is handed on, not restarted: entered with 6, the walking sub-step makes it 7, and
    // falling receives that 7.
    EXPECT_EQ(APawnTestWalker::Falls[0].Iterations, 7);
}

TEST_F(PawnMovement, AFloorJustBelowLiftsThePawnAndOneFurtherBelowPullsItDown)
{
    APawnTestWalker* const Pawn = Walker(FVector(0.f, 0.f, 40.1f));
    Pawn->startNewPhysics(0.05f, 0);
    // The gap under the pawn grows from 0.1 to 0.215 units, the height at which the walking step
    // settles it.
    EXPECT_NEAR(Pawn->Location.Z, 40.215f, 1e-4f);
    EXPECT_EQ(Pawn->Base, Info);

    APawnTestWalker* const High = Walker(FVector(300.f, 0.f, 40.3f));
    High->startNewPhysics(0.05f, 0);
    // Here the gap starts at 0.3, so the pawn must come down, yet its centre may not sink below
    // 40, where its box would enter the floor.
    EXPECT_LT(High->Location.Z, 40.3f);
    EXPECT_GE(High->Location.Z, 40.f);
}

TEST_F(PawnMovement, SetPhysicsFindsAFloorAndKeepsARagdollLimp)
{
    APawnTestWalker* const Pawn = Walker();
    // Walker() has already set a base, so it is removed here; otherwise the check below would pass
    // without any floor being found.
    Pawn->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 0);
    Pawn->Physics = PHYS_Falling;
    Pawn->setPhysics(PHYS_Walking);
    EXPECT_EQ(Pawn->Base, Info);
    EXPECT_EQ(Pawn->Floor, FVector(0.f, 0.f, 1.f));

    // Nothing within 8 units below: no base.
    APawnTestWalker* const Above = Walker(FVector(300.f, 0.f, 60.f));
    Above->Physics = PHYS_Falling;
    Above->setPhysics(PHYS_Walking);
    EXPECT_EQ(Above->Base, nullptr);

    // Falling leaves the base; stopping zeroes the motion.
    Pawn->setPhysics(PHYS_Falling);
    EXPECT_EQ(Pawn->Base, nullptr);
    Pawn->Velocity = FVector(1.f, 2.f, 3.f);
    Pawn->setPhysics(PHYS_None);
    EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Pawn->Base, Info);

    // The rigid-body kit with the level's scene takes the ragdoll, and
    // releases its body once it stops.
    NxSetBackend(NxBackendKind::Scripted);
    // The order matters: the backend is chosen before the kit starts, the game part starts before
    // the level's scene, and both are shut down in reverse below.
    KInitGameNovodex();
    KInitLevelNovodex(Level);
    Pawn->setPhysics(PHYS_Ragdoll);
    EXPECT_EQ(GLastRagDollActor, Pawn);
    GiveKitBox(Pawn, 0.5f, 1.f, PHYS_Ragdoll);
    Pawn->setPhysics(PHYS_Walking);
    // The request to walk is ignored while the ragdoll has its body; the change to PHYS_None below
    // is accepted and gives the body up.
    EXPECT_EQ(Pawn->Physics, PHYS_Ragdoll);
    Pawn->setPhysics(PHYS_None);
    EXPECT_EQ(Pawn->Physics, PHYS_None);
    EXPECT_EQ(Pawn->KinemParamsPtr->NovodexData, nullptr);
    // The global outlives this test's level, so it must not keep pointing at the pawn.
    GLastRagDollActor = nullptr;
    KTermLevelNovodex(Level);
    KTermGameNovodex();
    // A mode past the last reaches no handler and stands on nothing.
    Pawn->setPhysics(19);
    EXPECT_EQ(Pawn->Base, nullptr);
}

TEST_F(PawnMovement, FixedTurnTakesTheShortWayAndStopsAtTheDesiredAngle)
{
    AActor* const Actor = Spawn();
    struct FCase { UBOOL bFixed; UBOOL bToDesired; INT Current, Desired, Step, Expected; };
    // A full turn is 65536 units. From 65000 to 100 is 636 forward, less than the step of 1000, so
    // the turn ends at 100. Half a turn is a tie and goes backward: 0 - 500 wraps to 65036. Free
    // turning gives 65500 + 200 - 65536 = 164.
    const FCase Cases[] = {
        { 0, 1, 65000, 100, 1000, 100 },       // forward through zero
        { 0, 1, 0, 32768, 500, 65036 },        // half a turn away: the other way
        { 0, 1, 100, 50, 200, 50 },
        { 1, 1, 100, 50, 200, 300 },           // fixed direction: the long way
        { 1, 1, 65500, 50, 200, 50 },          // and never past the desired angle
        { 1, 0, 65500, 0, 200, 164 },          // free turning wraps
        { 0, 0, 70000, 0, 200, 4464 },         // neither flag: only reduced
        { 0, 1, 5, 9, 0, 5 },
    };
    for (const FCase& C : Cases)
    {
        Actor->bFixedRotationDir = C.bFixed;
        Actor->bRotateToDesired = C.bToDesired;
        EXPECT_EQ(Actor->fixedTurn(C.Current, C.Desired, C.Step), C.Expected)
            << C.Current << " to " << C.Desired << " by " << C.Step;
    }
}

TEST_F(PawnMovement, AnActorReachingItsDesiredRotationHearsEndedRotationOnce)
{
    ALevelTestActor* const Actor = Spawn();
    Actor->bRotateToDesired = 1;
    Actor->RotationRate = FRotator(0, 10000, 0);
    Actor->DesiredRotation = FRotator(0, 1200, 0);
    // Each tick turns 10000 x 0.05 = 500 units, giving 500, 1000 and then 1200. The last three
    // ticks start at the goal and must not raise the event again.
    for (INT i = 0; i < 6; i++)
        Actor->performPhysics(0.05f);
    EXPECT_EQ(Actor->Rotation, FRotator(0, 1200, 0));
    EXPECT_EQ(CountEvents("EndedRotation", Actor), 1);
}

TEST_F(PawnMovement, AnUnseenTurningActorRestsUnlessItInterpolates)
{
    ALevelTestActor* const Actor = Spawn();
    Actor->Physics = PHYS_Rotating;
    Actor->bFixedRotationDir = 1;
    Actor->RotationRate = FRotator(0, 1000, 0);
    Info->TimeSeconds = 10.f;
    // Last drawn 1.5 seconds ago, the actor is not turned; at half a second, below, it turns by
    // 1000 x 0.1 = 100.
    Actor->LastRenderTime = 8.5f;
    Actor->performPhysics(0.1f);
    EXPECT_EQ(Actor->Rotation.Yaw, 0);
    Actor->LastRenderTime = 9.5f;
    Actor->performPhysics(0.1f);
    EXPECT_EQ(Actor->Rotation.Yaw, 100);
}

TEST_F(PawnMovement, ASlowWalkerLosesItsBankAndAFallerLevelsItsPitch)
{
    APawnTestWalker* const Pawn = Walker();
    Pawn->RotationRate = FRotator(0, 20000, 2000);
    Pawn->Rotation = FRotator(0, 0, 2000);
    Pawn->DesiredRotation = FRotator(4000, 0, 0);
    Pawn->physicsRotation(0.0625f, Pawn->Velocity);
    // Half the bank goes in a sixteenth of a second, far more than the 125 units that the roll
    // rate of 2000 would allow in that time.
    EXPECT_EQ(Pawn->Rotation.Roll, 1000);
    EXPECT_EQ(Pawn->Rotation.Pitch, 0) << "a walking pawn keeps its pitch level";
    EXPECT_EQ(Pawn->DesiredRotation.Pitch, 0);

    Pawn->Physics = PHYS_Flying;
    // The walking call above has zeroed the desired pitch, so it must be set again before the
    // flying case.
    Pawn->DesiredRotation = FRotator(4000, 0, 0);
    Pawn->physicsRotation(0.0625f, Pawn->Velocity);
    EXPECT_EQ(Pawn->DesiredRotation.Pitch, 4000);
    EXPECT_GT(Pawn->Rotation.Pitch, 0);
}

TEST_F(PawnMovement, AFloorAlmostLevelGivesNoSlopeAlignment)
{
    AActor* const Actor = Spawn();
    // With a normal Z of 0.96 the floor counts as level: pitch and roll are cleared and only the
    // yaw is kept.
    EXPECT_EQ(Actor->FindSlopeRotation(FVector(0.f, 0.28f, 0.96f), FRotator(100, 2000, 300)), FRotator(0, 2000, 0));
    const FRotator Sloped = Actor->FindSlopeRotation(FVector(-0.7071f, 0.f, 0.7071f), FRotator(0, 0, 0));
    // The normal leans towards -X, so a yaw of 0 faces uphill on a 45-degree slope, and an eighth
    // of 65536 is 8192.
    EXPECT_NEAR(Sloped.Pitch, 8192, 2);
    EXPECT_EQ(Sloped.Yaw, 0);
}

TEST_F(PawnMovement, MovementNatives)
{
    APawnTestWalker* const Pawn = Walker();
    Pawn->Physics = PHYS_None;
    Pawn->Acceleration = FVector(12.37f, -5.55f, 0.f);
    Call((AActor*)Pawn, &AActor::execAutonomousPhysics, [](FScriptAssembler& A) { A.FloatConst(0.1f); });
    // The acceleration is cut to tenths towards zero: rounding to the nearest would give 12.4
    // here, and rounding down would give -5.6 for Y.
    EXPECT_NEAR(Pawn->Acceleration.X, 12.3f, 1e-5f);
    EXPECT_NEAR(Pawn->Acceleration.Y, -5.5f, 1e-5f);
    EXPECT_EQ(Pawn->Acceleration.Z, 0.f);

    // A walking step from a peer: a negative or NaN time moves nothing.
    Pawn->Physics = PHYS_Walking;
    Pawn->Velocity = FVector(100.f, 0.f, 0.f);
    const FVector Start = Pawn->Location;
    for (FLOAT DeltaTime : { -0.1f, std::numeric_limits<FLOAT>::quiet_NaN() })
        Call((AActor*)Pawn, &AActor::execAutonomousPhysics, [&](FScriptAssembler& A) { A.FloatConst(DeltaTime); });
    EXPECT_EQ(Pawn->Location, Start);

    Call((AActor*)Pawn, &AActor::execSetPhysics, [](FScriptAssembler& A) { A.ByteConst(PHYS_Falling); });
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
    EXPECT_EQ(Pawn->Base, nullptr);

    // The view pitch keeps the second byte of the angle: 16384 / 256 is 64, and -256 gives -1,
    // which is 255 as a byte.
    for (auto [Pitch, Expected] : { std::pair{ -256, 255 }, std::pair{ 16384, 64 } })
    {
        // The init-capture copies the structured binding, which a lambda could not capture by name
        // before C++20.
        Call((APawn*)Pawn, &APawn::execSetViewPitch, [&, Pitch = Pitch](FScriptAssembler& A) { A.IntConst(Pitch); });
        EXPECT_EQ(Pawn->ViewPitch, Expected) << Pitch;
    }

    Pawn->bJustTeleported = 1;
    const FVector Before = Pawn->Location;
    EXPECT_EQ(Call((AActor*)Pawn, &AActor::execMoveSmooth, [](FScriptAssembler& A) { A.VectorConst(10.f, 0.f, 0.f); }), 1u);
    EXPECT_EQ(Pawn->bJustTeleported, 0u);
    EXPECT_NEAR(Pawn->Location.X, Before.X + 10.f, 1e-4f);
}

TEST_F(PawnMovement, MoveSmoothTriesAStepUpAtAWall)
{
    Floor(FVector(100.f, -500.f, 0.f), FVector(400.f, 500.f, 30.f));
    ALevelTestActor* const Actor = Spawn(FVector(0.f, 0.f, 40.3f), 20.f, 40.f);
    Actor->bCollideWorld = 1;
    Collide(Actor);
    // The box meets the step's face when its centre is at X 80, so the other 70 units can only be
    // covered on top of the step.
    Actor->moveSmooth(FVector(150.f, 0.f, 0.f));
    EXPECT_NEAR(Actor->Location.X, 150.f, 1e-3f);
    EXPECT_NEAR(Actor->Location.Z, 70.f, 0.5f) << "stepped up onto the 30-unit step";
}

TEST_F(PawnMovement, ThePawnAnswersTheEngineFromItsFields)
{
    APawnTestWalker* const Pawn = Walker();
    Pawn->EyeHeight = 38.f;
    Pawn->WalkBob = FVector(0.f, 0.f, 1.5f);
    Pawn->bNoWeaponFiring = 1;
    EXPECT_EQ(Pawn->Controller, Controller);
    EXPECT_EQ(Pawn->Weapon, nullptr);
    EXPECT_EQ(Pawn->EyeHeight, 38.f);
    EXPECT_EQ(Pawn->WalkBob, FVector(0.f, 0.f, 1.5f));
    EXPECT_TRUE(Pawn->bNoWeaponFiring);
    EXPECT_FALSE(Pawn->IsLocallyControlled()) << "an AI controller is not a local player";
}
