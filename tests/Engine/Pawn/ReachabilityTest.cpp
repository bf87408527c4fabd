// Reachability: the trips and the abilities they report, their limits and
// failures, the anchor and goal shortcuts, the jump velocity, and that
// every test puts the pawn back where it stood with its velocity.
#include "PawnTestSupport.h"

// Stands a walking pawn on simple floors and asks the reach queries whether it could get to a
// place, checking the returned ability flags as well as plain yes or no. The fixture sets a pawn
// that walks but cannot jump, and each test then changes the abilities, volumes or goals it is
// about. Most queries go through a wrapper that compares the pawn's location and velocity before
// and after, since they try the trip with the real pawn. State carries over from one check to the
// next within a test, so the order of the checks matters.
class PawnReach : public PawnMoves
{
protected:
    // Jumping is off so that a trip needing it fails until a test turns it on. MaxFallSpeed and
    // JumpZ are fixed here because later expectations depend on them, such as the 420 of a jump
    // straight up.
    void SetUp() override
    {
        PawnMoves::SetUp();
        Pawn = Walker();
        Pawn->bCanWalk = 1;
        Pawn->bJumpCapable = 0;
        Pawn->MaxFallSpeed = 1200.f;
        Pawn->JumpZ = 420.f;
        Pawn->BaseEyeHeight = 30.f;
        // Nonzero and different on each axis, so a query that clears or swaps a component of the
        // velocity is noticed.
        Pawn->Velocity = FVector(3.f, -2.f, 1.f);
    }

    // A volume filed in the level's hash: a box of half-size Radius and Height at At.
    template<class T = APhysicsVolume> T* Volume(FVector At, FLOAT Radius, FLOAT Height)
    {
        T* const V = Spawn<T>(At, Radius, Height);
        V->Priority = 1;
        Collide(V, 0);
        return V;
    }

    // Runs a test and checks it left the pawn exactly as it found it.
    template<class F> INT Unmoved(F Test)
    {
        // Both are copied before the test runs, since the query works on this same pawn. The
        // expectations do not abort, so the result still reaches the caller's own check.
        const FVector Location = Pawn->Location, Velocity = Pawn->Velocity;
        const INT Result = Test();
        EXPECT_EQ(Pawn->Location, Location);
        EXPECT_EQ(Pawn->Velocity, Velocity);
        return Result;
    }

    APawnTestWalker* Pawn = nullptr;
};

TEST_F(PawnReach, TripsReportTheAbilitiesTheyNeeded)
{
    // A raised floor to jump down from, a far floor past the fixture's edge, and a pool of water.
    Floor(FVector(-900.f, 400.f, 0.f), FVector(-500.f, 800.f, 100.f));
    // Both long trips, to x = 1990 and x = 2050, end over this floor, so the farther one fails for
    // its length and not for want of ground.
    Floor(FVector(1900.f, -2000.f, -100.f), FVector(4000.f, 2000.f, 0.f));
    // The pool covers y from -800 to -400. The swimmer starts in its middle at y = -600 and its
    // goal at y = -200 is 200 units past the edge, so the trip has to leave the water.
    APhysicsVolume* const Water = Volume(FVector(0.f, -600.f, 40.f), 200.f, 100.f);
    Water->bWaterVolume = 1;
    struct FCase
    {
        const char* Name; FVector From; BYTE Physics; UBOOL bJump, bSwim; FVector To; INT Flags;
    };
    // A pawn standing on a floor at 0 has its centre at 40.3, hence 140.3 on the raised floor. The
    // two drops differ only in bJump: the same trip gives walk and jump flags with it and 0
    // without it.
    const FCase Cases[] = {
        { "walk", FVector(0.f, 0.f, 40.3f), PHYS_Walking, 0, 0, FVector(300.f, 100.f, 40.3f), REACH_Walk },
        { "already there", FVector(0.f, 0.f, 40.3f), PHYS_Walking, 0, 0, FVector(5.f, 0.f, 40.3f), REACH_Walk },
        { "jump down", FVector(-600.f, 600.f, 140.3f), PHYS_Walking, 1, 0, FVector(-200.f, 600.f, 40.3f),
          REACH_Walk | REACH_Jump },
        { "walk off unable to jump", FVector(-600.f, 600.f, 140.3f), PHYS_Walking, 0, 0,
          FVector(-200.f, 600.f, 40.3f), 0 },
        { "swim out onto land", FVector(0.f, -600.f, 40.3f), PHYS_Swimming, 0, 1, FVector(0.f, -200.f, 40.3f),
          REACH_Walk },
        { "101 steps suffice", FVector(0.f, 0.f, 40.3f), PHYS_Walking, 0, 0, FVector(1990.f, 0.f, 40.3f), REACH_Walk },
        { "more than 101 steps", FVector(0.f, 0.f, 40.3f), PHYS_Walking, 0, 0, FVector(2050.f, 0.f, 40.3f), 0 },
    };
    for (const FCase& C : Cases)
    {
        // Each case sets the place, physics and abilities afresh, so none depends on the one
        // before. The zone is refreshed after the move, because the pawn may now be in or out of
        // the water.
        Level->FarMoveActor(Pawn, C.From, 0, 1);
        Pawn->SetZone(0, 1);
        Pawn->Physics = C.Physics;
        Pawn->bJumpCapable = C.bJump;
        Pawn->bCanSwim = C.bSwim;
        EXPECT_EQ(Unmoved([&] { return Pawn->Reachable(C.To, nullptr); }), C.Flags) << C.Name;
    }
}

TEST_F(PawnReach, APainfulVolumeEndsAWalkButAFlightOnlyInWater)
{
    // The box spans x from 140 to 260 and z from -60 to 140, across the straight way to x = 400.
    // The flight climbs from 40.3 to 140.3 and is near z = 90 at x = 200, so it too passes through
    // the pain.
    APhysicsVolume* const Pain = Volume(FVector(200.f, 0.f, 40.f), 60.f, 100.f);
    Pain->bPainCausing = 1;
    Pain->DamagePerSec = 10.f;
    Pain->DamageType = ALevelTestActor::StaticClass();     // any kind the pawn is not spared
    const FVector Across(400.f, 0.f, 40.3f);
    EXPECT_EQ(Unmoved([&] { return Pawn->walkReachable(Across, 0, nullptr); }), 0);
    EXPECT_EQ(Unmoved([&] { return Pawn->flyReachable(Across + FVector(0.f, 0.f, 100.f), 0, nullptr); }), REACH_Fly);
    // The volume stays where it is and only stops hurting, which shows that the pain ended the
    // walk and not the volume itself.
    Pain->bPainCausing = 0;
    EXPECT_EQ(Unmoved([&] { return Pawn->walkReachable(Across, 0, nullptr); }), REACH_Walk);
}

TEST_F(PawnReach, AGoalOnThePawnsOwnLadderIsReachedByClimbingWithoutAMove)
{
    ALadderVolume* const Ladder = Volume<ALadderVolume>(FVector(0.f, 0.f, 200.f), 100.f, 200.f);
    Ladder->ClimbDir = FVector(0.f, 0.f, 1.f);
    ALadder* const Rung = Spawn<ALadder>(FVector(0.f, 0.f, 350.f), 30.f, 60.f);
    Rung->MyLadder = Ladder;
    Pawn->OnLadder = Ladder;
    // Set by hand along with OnLadder, so the pawn counts as being on this ladder without having
    // climbed onto it.
    Pawn->PhysicsVolume = Ladder;
    EXPECT_EQ(Unmoved([&] { return Pawn->Reachable(Rung->Location, Rung); }), REACH_Ladder);
    // The second argument holds the flags gathered so far: the walk flag passed in is kept and the
    // ladder flag added to it.
    EXPECT_EQ(Pawn->ladderReachable(Rung->Location, REACH_Walk, Rung), REACH_Walk | REACH_Ladder);
    Rung->MyLadder = nullptr;       // another ladder: the pawn walks, and cannot walk up there
    EXPECT_EQ(Unmoved([&] { return Pawn->ladderReachable(Rung->Location, 0, Rung); }), 0);
}

TEST_F(PawnReach, ThePointLimitIsHorizontalAndTheActorLimitFull)
{
    // Flying without world collision leaves distance as the thing that decides these queries.
    Pawn->bCanFly = 1;
    Pawn->Physics = PHYS_Flying;
    Pawn->bCollideWorld = 0;
    // 1200 across and 500 up: a point is still tried, an actor there is too far.
    EXPECT_NE(Unmoved([&] { return Pawn->pointReachable(FVector(1200.f, 0.f, 540.3f), 1); }), 0);
    EXPECT_EQ(Unmoved([&] { return Pawn->pointReachable(FVector(1200.1f, 0.f, 40.3f), 1); }), 0);
    ALevelTestActor* const Goal = Spawn(FVector(1200.f, 0.f, 540.3f), 10.f, 10.f);
    EXPECT_EQ(Unmoved([&] { return Pawn->actorReachable(Goal, 1, 1); }), 0);
    // Before this move the goal was 1300 away in a straight line, from 1200 across and 500 up. At
    // the pawn's own height it is exactly 1200 away, which is still within the limit.
    Level->FarMoveActor(Goal, FVector(1200.f, 0.f, 40.3f), 0, 1);
    EXPECT_NE(Unmoved([&] { return Pawn->actorReachable(Goal, 1, 1); }), 0);
}

TEST_F(PawnReach, GoalsThatAreGoneFlyingOrFallingIntoNothingAreNotReached)
{
    ALevelTestActor* const Goal = Spawn(FVector(200.f, 0.f, 40.3f), 10.f, 10.f);
    EXPECT_EQ(Pawn->actorReachable(nullptr, 1, 1), 0);
    EXPECT_NE(Unmoved([&] { return Pawn->actorReachable(Goal, 1, 1); }), 0);
    Goal->Physics = PHYS_Flying;
    EXPECT_EQ(Pawn->actorReachable(Goal, 1, 1), 0) << "the pawn cannot fly";
    Goal->Physics = PHYS_Falling;
    EXPECT_NE(Unmoved([&] { return Pawn->actorReachable(Goal, 1, 1); }), 0) << "the floor lies below it";
    // The goal's underside is now 490 above the floor at 0, past the 400 searched. At its former
    // height of 40.3 the gap was about 30.
    Level->FarMoveActor(Goal, FVector(200.f, 0.f, 500.f), 0, 1);
    EXPECT_EQ(Unmoved([&] { return Pawn->actorReachable(Goal, 1, 1); }), 0) << "nothing within 400 below";
    Goal->Physics = PHYS_None;
    Goal->bDeleteMe = 1;
    EXPECT_EQ(Pawn->actorReachable(Goal, 1, 1), 0);
    Goal->bDeleteMe = 0;
}

TEST_F(PawnReach, APawnGoalWithinMeleeReachNeedsNoTrip)
{
    APawnTestWalker* const Other = Spawn<APawnTestWalker>(FVector(0.f, 75.f, 40.3f), 20.f, 40.f);
    Other->bIsAPawn = 1;
    // Well above the cap of 30, so the cap sets the reach. Uncapped, the reach would be 20 + 100 +
    // 20 = 140 and the pawn at 75 would wrongly count as reached.
    Pawn->MeleeRange = 100.f;
    Pawn->bCanWalk = 0;         // a trip would fail: only the melee rule answers
    Pawn->bCanFly = 1;
    Pawn->Physics = PHYS_None;
    // 20 + min(30, 100) + 20 = 70 reaches; 75 does not.
    EXPECT_EQ(Pawn->actorReachable(Other, 1, 1), 0);
    Level->FarMoveActor(Other, FVector(0.f, 70.f, 40.3f), 0, 1);
    EXPECT_EQ(Pawn->actorReachable(Other, 1, 1), 1);
}

TEST_F(PawnReach, NavigationGoalsTakeTheAnchorShortcutsAndTheNearerLimit)
{
    // Ten units from the pawn, close enough to count as reached. The calls here that rely on the
    // anchor pass 0 as the last argument, those that measure a trip pass 1.
    APathNode* const Near = Spawn<APathNode>(FVector(10.f, 0.f, 40.3f), 20.f, 40.f);
    EXPECT_EQ(Pawn->actorReachable(Near, 1, 0), 1);
    EXPECT_EQ(Pawn->Anchor, Near) << "a point already reached becomes the anchor";

    APathNode* const Far = Spawn<APathNode>(FVector(850.f, 0.f, 40.3f), 20.f, 40.f);
    EXPECT_EQ(Unmoved([&] { return Pawn->actorReachable(Far, 1, 1); }), 0) << "beyond about 848.5";
    Level->FarMoveActor(Far, FVector(848.f, 0.f, 40.3f), 0, 1);
    EXPECT_NE(Unmoved([&] { return Pawn->actorReachable(Far, 1, 1); }), 0);

    // A path from the anchor that supports the pawn answers at once, however far.
    Level->FarMoveActor(Far, FVector(1100.f, 0.f, 40.3f), 0, 1);
    // The anchor must be large enough for the pawn, or the path leaving it could not be used.
    Near->MaxPathSize = FVector(100.f, 100.f, 100.f);
    UReachSpec* const Spec = Path(Near, Far, REACH_Walk);
    EXPECT_EQ(Pawn->actorReachable(Far, 1, 0), 1);
    // One less than the pawn's radius of 20. With the path refused the query is left with the
    // distance, and 1100 is beyond the limit.
    Spec->CollisionRadius = 19;
    EXPECT_EQ(Unmoved([&] { return Pawn->actorReachable(Far, 1, 0); }), 0) << "the path is too narrow";
    Pawn->bSuperSize = 1;
    Far->bNoSuperSize = 1;
    // At 300 the goal is well inside the limit, so the refusal comes from the size flags and not
    // from the distance.
    Level->FarMoveActor(Far, FVector(300.f, 0.f, 40.3f), 0, 1);
    EXPECT_EQ(Pawn->actorReachable(Far, 1, 1), 0);
}

TEST_F(PawnReach, TheJumpVelocityFollowsGravityAndTheGroundSpeed)
{
    Pawn->GroundSpeed = 400.f;
    // The last argument is a lower bound for the upward speed: 50 is below JumpZ, so 420 stands,
    // while the 500 of the next call replaces it.
    const FVector Up = Pawn->SuggestJumpVelocity(Pawn->Location + FVector(0.f, 0.f, 300.f), 100.f, 50.f);
    EXPECT_EQ(Up, FVector(0.f, 0.f, 420.f));
    EXPECT_EQ(Pawn->SuggestJumpVelocity(Pawn->Location, 100.f, 500.f), FVector(0.f, 0.f, 500.f));
    const FVector Level0 = Pawn->SuggestJumpVelocity(Pawn->Location + FVector(400.f, 0.f, 0.f), 100.f, 0.f);
    EXPECT_GT(Level0.Z, 0.f);
    EXPECT_LE(Level0.X, 400.f);
    // Without gravity there is no arc to work out: the answer is the ground speed of 400 along the
    // horizontal direction, and the 100 units of height are ignored.
    Pawn->PhysicsVolume->Gravity = FVector(0.f, 0.f, 0.f);
    EXPECT_EQ(Pawn->SuggestJumpVelocity(Pawn->Location + FVector(0.f, 300.f, 100.f), 100.f, 0.f),
              FVector(0.f, 400.f, 0.f));
}

TEST_F(PawnReach, ATestJumpFallingFasterThanThePawnMayCountsAsLandedAtItsStart)
{
    Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 1500.f), 0, 1);
    const FVector Start = Pawn->Location;
    Pawn->MaxFallSpeed = 300.f;
    // Passing 1 asks for the pawn to be left where it lands, yet a fall that gets too fast still
    // returns it to its start.
    EXPECT_EQ(Pawn->jumpLanding(FVector(100.f, 0.f, 0.f), 1), TESTMOVE_Stopped);
    EXPECT_EQ(Pawn->Location, Start);
    Pawn->MaxFallSpeed = 5000.f;
    // This call has to come before the one that keeps the landing place, since both need the pawn
    // high up at its start.
    EXPECT_EQ(Pawn->jumpLanding(FVector(100.f, 0.f, 0.f), 0), TESTMOVE_Moved);
    EXPECT_EQ(Pawn->Location, Start) << "without movePawn it is put back";
    EXPECT_EQ(Pawn->jumpLanding(FVector(100.f, 0.f, 0.f), 1), TESTMOVE_Moved);
    EXPECT_NEAR(Pawn->Location.Z, 40.f, 1.f) << "it stays where it landed";
}

TEST_F(PawnReach, TheControllerNativesCacheAFailureForTheFrame)
{
    ALevelTestActor* const Goal = Spawn(FVector(200.f, 0.f, 40.3f), 10.f, 10.f);
    Floor(FVector(80.f, -300.f, 0.f), FVector(120.f, 300.f, 400.f));      // a wall between them
    EXPECT_EQ(Call(Controller, &AController::execactorReachable, [&](FScriptAssembler& A) { A.ObjectConst(Goal); }),
              0u);
    EXPECT_EQ(Controller->LastFailedReach, Goal);
    EXPECT_EQ(Controller->FailedReachLocation, Pawn->Location);
    // Takes the wall away again, which works because it was the last solid added. The way is now
    // open, so a further refusal can only come from the remembered failure.
    Model->Solids.pop_back();
    EXPECT_EQ(Call(Controller, &AController::execactorReachable, [&](FScriptAssembler& A) { A.ObjectConst(Goal); }),
              0u) << "the same frame, the same spot: the failure stands";
    Info->TimeSeconds += 0.1f;
    EXPECT_EQ(Call(Controller, &AController::execactorReachable, [&](FScriptAssembler& A) { A.ObjectConst(Goal); }),
              1u);
    EXPECT_EQ(Call(Controller, &AController::execpointReachable,
                   [&](FScriptAssembler& A) { A.VectorConst(200.f, 50.f, 40.3f); }),
              1u);
    // A destination at the pawn's own place asks for a jump straight up, so the answer is JumpZ
    // alone.
    Controller->Destination = Pawn->Location;
    EXPECT_EQ(Call<FVector>(Controller, &AController::execEAdjustJump,
                            [&](FScriptAssembler& A) { A.FloatConst(50.f).FloatConst(100.f); }),
              FVector(0.f, 0.f, 420.f));
    // With no pawn the natives must still write a zero result. The last argument of these calls
    // seeds the result with something else, so a native that wrote nothing would be caught.
    Controller->Pawn = nullptr;
    EXPECT_EQ(Call<FVector>(Controller, &AController::execEAdjustJump,
                            [&](FScriptAssembler& A) { A.FloatConst(50.f).FloatConst(100.f); }, FVector(1.f, 1.f, 1.f)),
              FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Call(Controller, &AController::execpointReachable,
                   [&](FScriptAssembler& A) { A.VectorConst(200.f, 50.f, 40.3f); }, 7u),
              0u);
}
