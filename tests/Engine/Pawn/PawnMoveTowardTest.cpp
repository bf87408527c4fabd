// Moving toward a goal: the move timer, the poll driving a walk to its end,
// the missed jump, the arrival test's tolerances and slope rule, and
// turning toward the focus.
#include <cmath>

#include "PawnTestSupport.h"

TEST_F(PawnMoves, TheMoveTimerGivesTheMoveItsTime)
{
    APawnTestWalker* const Pawn = Walker();
    struct FCase { FLOAT DesiredSpeed; UBOOL bCrouched; FLOAT CrouchedPct; FLOAT GroundSpeed; FLOAT Timer; };
    // 240 units at 0.6 x 400: one second, stretched by the gait's Extra.
    const FCase Cases[] = {
        { 0.f, 0, 0.5f, 400.f, 0.5f },
        { 1.f, 0, 0.5f, 400.f, 0.5f + 2.f },
        { 1.f, 1, 0.25f, 400.f, 0.5f + 4.f },
        { 1.f, 1, 0.8f, 400.f, 0.5f + 2.f },
        { 1.f, 1, 0.f, 400.f, 0.5f + 2.f },     // a zero share stretches nothing
        { 1.f, 0, 0.5f, 0.f, 0.5f },            // nor does a zero speed give an endless move
    };
    for (const FCase& C : Cases)
    {
        Pawn->DesiredSpeed = C.DesiredSpeed;
        Pawn->bIsCrouched = C.bCrouched;
        Pawn->CrouchedPct = C.CrouchedPct;
        Pawn->GroundSpeed = C.GroundSpeed;
        Pawn->setMoveTimer(FVector(0.f, 240.f, 0.f));
        EXPECT_NEAR(Controller->MoveTimer, C.Timer, 1e-4f) << C.CrouchedPct << " " << C.GroundSpeed;
    }
    Pawn->DesiredSpeed = 0.f;
    Controller->bPreparingMove = 1;
    Controller->PendingMover = (AMover*)(void*)Pawn;    // only its presence counts
    Pawn->setMoveTimer(FVector(0.f, 240.f, 0.f));
    EXPECT_EQ(Controller->MoveTimer, 2.5f);
    Controller->PendingMover = nullptr;
}

TEST_F(PawnMoves, ThePollWalksThePawnToItsDestination)
{
    APawnTestWalker* const Pawn = Walker();
    const FVector Dest(300.f, 200.f, 40.3f);
    INT Ticks = 0;
    INT Done = Pawn->moveToward_ExecCommand(Dest, nullptr, nullptr, 0);
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(Pawn->m_bMoveRequested);
    EXPECT_EQ(Pawn->m_eCurrentMove_FinalFlag, 2);
    while (!Done && Ticks++ < 100)
    {
        Pawn->performPhysics(0.05f);
        Done = Pawn->moveToward_Poll(Dest, nullptr, nullptr);
    }
    EXPECT_EQ(Done, 1);
    EXPECT_LT(Ticks, 40);
    EXPECT_LE((Dest - Pawn->Location).Size2D(), Pawn->CollisionRadius + 1.f);
    EXPECT_FALSE(Pawn->m_bMoveRequested) << "arrival clears the request";

    // Without a controller the poll goes on and leaves the acceleration alone.
    Pawn->Controller = nullptr;
    Pawn->Acceleration = FVector(1.f, 2.f, 3.f);
    EXPECT_EQ(Pawn->moveToward_Poll(FVector(900.f, 0.f, 40.f), nullptr, nullptr), 0);
    EXPECT_EQ(Pawn->Acceleration, FVector(1.f, 2.f, 3.f));
}

TEST_F(PawnMoves, AFallerMissesAJumpOnlyWhenTheGoalIsMoreThan128Above)
{
    APhysicsVolume* const Volume = Info->GetDefaultPhysicsVolume();
    APhysicsVolume* const VolumeDefaults = (APhysicsVolume*)Volume->GetClass()->GetDefaultObject();
    ASSERT_NE(VolumeDefaults, nullptr);
    const FVector SavedGravity = VolumeDefaults->Gravity;
    VolumeDefaults->Gravity = FVector(0.f, 0.f, -950.f);
    Volume->Gravity = FVector(0.f, 0.f, -400.f);       // weak gravity: the poll steers the fall
    APawnTestWalker* const Pawn = Walker(FVector(0.f, 0.f, 500.f));
    Pawn->Physics = PHYS_Falling;
    Pawn->Velocity = FVector(0.f, 0.f, -10.f);
    for (FLOAT Above : { 128.f, 128.01f })
    {
        Controller->MoveTimer = 3.f;
        EXPECT_EQ(Pawn->moveToward_Poll(FVector(100.f, 0.f, 500.f + Above), nullptr, nullptr), 0);
        EXPECT_EQ(Controller->MoveTimer, Above > 128.f ? -1.f : 3.f) << Above;
        EXPECT_EQ(CountEvents("NotifyMissedJump", Controller), Above > 128.f ? 1 : 0) << Above;
    }
    // Below the faller, it steers toward the goal.
    Pawn->Velocity = FVector(10.f, 0.f, -10.f);
    Pawn->moveToward_Poll(FVector(100.f, 0.f, 300.f), nullptr, nullptr);
    EXPECT_EQ(Pawn->Acceleration, FVector(Pawn->AccelRate, 0.f, 0.f));
    VolumeDefaults->Gravity = SavedGravity;
}

TEST_F(PawnMoves, ArrivalHoldsAtTheTolerancesAndOnWalkableSlopes)
{
    APawnTestWalker* const Pawn = Walker();
    const FLOAT Up = 2.f * 40.f - Pawn->CollisionHeight;
    EXPECT_EQ(Pawn->ReachedDestination(FVector(20.f, 0.f, Up), nullptr), 1);
    EXPECT_EQ(Pawn->ReachedDestination(FVector(20.f, 0.f, -Pawn->CollisionHeight), nullptr), 1);
    EXPECT_EQ(Pawn->ReachedDestination(FVector(20.01f, 0.f, 0.f), nullptr), 0);

    // Between one and two tolerances below, only a walkable slope that is
    // not nearly flat lets the pawn count as there.
    struct FCase { FLOAT NormalZ; INT Reached; };
    const FCase Cases[] = { { 1.f, 0 }, { 0.95f, 0 }, { 0.7f, 1 } };
    for (const FCase& C : Cases)
    {
        Model->TopNormal = FVector(std::sqrt(1.f - C.NormalZ * C.NormalZ), 0.f, C.NormalZ);
        EXPECT_EQ(Pawn->ReachedDestination(FVector(0.f, 0.f, -Pawn->CollisionHeight - 0.5f), nullptr), C.Reached)
            << C.NormalZ;
    }
}

TEST_F(PawnMoves, TheTurnIsDoneWithin2000UnitsOfYaw)
{
    APawnTestWalker* const Pawn = Walker();
    struct FCase { INT Desired; UBOOL Reached; };
    const FCase Cases[] = { { 1999, 1 }, { 2000, 0 }, { 63536, 1 }, { 63535, 0 } };
    for (const FCase& C : Cases)
    {
        Pawn->Rotation.Yaw = 0;
        Pawn->DesiredRotation.Yaw = C.Desired;
        EXPECT_EQ(Pawn->ReachedDesiredRotation(), C.Reached) << C.Desired;
    }
    Pawn->DesiredRotation.Yaw = 0;
    Pawn->m_eMovementState = 1;
    EXPECT_EQ(Pawn->ReachedDesiredRotation(), 0) << "a moving locomotion has not turned";
}

TEST_F(PawnMoves, ThePawnTurnsTowardItsFocus)
{
    APawnTestWalker* const Pawn = Walker();
    AActor* const Focus = Spawn(FVector(100.f, 100.f, 300.f));
    Pawn->rotateToward(0.05f, Focus, FVector(0.f, 0.f, 0.f));
    EXPECT_NEAR(Pawn->DesiredRotation.Yaw, 8192, 1);
    EXPECT_EQ(Pawn->DesiredRotation.Pitch, 0) << "a walking pawn looks level";
    EXPECT_GT(Pawn->ViewPitch, 0);

    // A falling pawn keeps its pitch, out of the forbidden band: one exactly
    // midway snaps down, one on a limit stays.
    Pawn->Physics = PHYS_Falling;
    Pawn->rotateToward(0.05f, nullptr, Pawn->Location + FVector(100.f, 0.f, 100.f));
    const INT Pitch = Pawn->DesiredRotation.Pitch;
    EXPECT_NEAR(Pitch, 8192, 2);
    Pawn->PitchUpLimit = Pitch - 100;
    Pawn->PitchDownLimit = Pitch + 100;
    Pawn->rotateToward(0.05f, nullptr, Pawn->Location + FVector(100.f, 0.f, 100.f));
    EXPECT_EQ(Pawn->DesiredRotation.Pitch, Pitch + 100);
    Pawn->PitchUpLimit = Pitch;
    Pawn->rotateToward(0.05f, nullptr, Pawn->Location + FVector(100.f, 0.f, 100.f));
    EXPECT_EQ(Pawn->DesiredRotation.Pitch, Pitch);
}

TEST_F(PawnMoves, NearACornerThePawnCutsTowardTheNextGoalAndFacesIt)
{
    APawnTestWalker* const Pawn = Walker(FVector(60.f, 0.f, 40.3f));
    Pawn->SmoothPath = 2;
    APathNode* const Corner = Spawn<APathNode>(FVector(100.f, 0.f, 40.3f), 30.f, 40.f);
    struct FCase { FVector Next; FVector Accel; };
    // 40 from the corner, 10 into the pawn's radius past the point's: half
    // along the leg, half toward the point the next leg passes 50 beyond
    // the corner. A leg turning back gets no smoothing.
    const FVector Cut = (FVector(0.5f, 0.f, 0.f) + FVector(40.f, 50.f, 0.f).SafeNormal() * 0.5f).SafeNormal();
    const FCase Cases[] = { { FVector(100.f, 300.f, 40.3f), Cut }, { FVector(-300.f, 10.f, 40.3f), FVector(1.f, 0.f, 0.f) } };
    for (const FCase& C : Cases)
    {
        APathNode* const Next = Spawn<APathNode>(C.Next, 30.f, 40.f);
        Controller->Focus = Corner;
        EXPECT_EQ(Pawn->moveToward_Poll(Corner->Location, Corner, Next), 0);
        EXPECT_NEAR(Pawn->Acceleration.X, C.Accel.X * Pawn->AccelRate, 0.5f) << C.Next.X;
        EXPECT_NEAR(Pawn->Acceleration.Y, C.Accel.Y * Pawn->AccelRate, 0.5f) << C.Next.X;
        EXPECT_EQ(Controller->Focus, Next) << C.Next.X;
    }
}

TEST_F(PawnMoves, APathNarrowerThanThePawnStrafesNotOrToTheOtherSide)
{
    APawnTestWalker* const Pawn = Walker();
    UReachSpec* const Path = ConstructObject<UReachSpec>(UReachSpec::StaticClass(), Level->GetOuter());
    Path->CollisionRadius = 10;
    Controller->CurrentPath = Path;
    Pawn->StartNewSerpentine(FVector(1.f, 0.f, 0.f), FVector(-100.f, 0.f, 40.f));
    EXPECT_EQ(Pawn->SerpentineDist, 0.f);
    EXPECT_EQ(Pawn->SerpentineTime, 9999.f);

    // With advanced tactics a fresh choice (time 0) strafes by the full
    // difference: 10 to the other side. One choice in five keeps the old
    // offset for a while instead.
    Controller->bAdvancedTactics = 1;
    for (INT Try = 0; Try < 100 && Pawn->SerpentineTime != 0.f; Try++)
        Pawn->StartNewSerpentine(FVector(1.f, 0.f, 0.f), FVector(-100.f, 0.f, 40.f));
    EXPECT_EQ(Pawn->SerpentineTime, 0.f);
    EXPECT_EQ(Pawn->SerpentineDist, -10.f);
}

TEST_F(PawnMoves, TheScriptNativesAnswerFromTheMovementCode)
{
    APawnTestWalker* const Pawn = Walker();
    // MaxZ is the jump; the base is 0 and the horizontal speed MaxXYSpeed.
    const FVector Launch = Call<FVector>((AActor*)Pawn, &AActor::execSuggestFallVelocity, [](FScriptAssembler& A) {
        A.VectorConst(0.f, 0.f, 300.f).VectorConst(0.f, 0.f, 0.f).FloatConst(420.f).FloatConst(400.f);
    });
    EXPECT_EQ(Launch, FVector(0.f, 0.f, 420.f));
    for (auto [Dir, Expected] : { std::pair{ FVector(20.f, 0.f, 40.f), 1u }, std::pair{ FVector(20.5f, 0.f, 0.f), 0u } })
        EXPECT_EQ(Call((APawn*)Pawn, &APawn::execReachedDestination, [&, Dir = Dir](FScriptAssembler& A) {
                      A.VectorConst(Dir.X, Dir.Y, Dir.Z).NoObject();
                  }),
                  Expected)
            << Dir.X;
}
