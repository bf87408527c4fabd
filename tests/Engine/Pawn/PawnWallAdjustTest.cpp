// Wall adjustment: a blocked pawn jumps over a low obstacle, or steps
// around it to the left or right (fliers also up or down), and the script
// native that asks for it.
#include "PawnTestSupport.h"

class PawnWallAdjust : public PawnMoves
{
protected:
    void SetUp() override
    {
        PawnMoves::SetUp();
        // Half a unit above the floor: every probe distance below is exact in floats.
        Pawn = Walker(FVector(0.f, 0.f, 40.5f));
        AI = (AAIController*)Level->SpawnActor(AAIController::StaticClass(), NAME_None, Pawn->Location,
                                               FRotator(0, 0, 0), nullptr, 1);
        AI->Pawn = Pawn;
        Pawn->Controller = AI;
        Pawn->BaseEyeHeight = 30.f;
        Pawn->JumpZ = 420.f;
        Pawn->bCanJump = 0;
        // The pawn heads along +X for a point 400 ahead.
        AI->Destination = FVector(400.f, 0.f, 40.5f);
    }

    // A wall across the way ahead, Top high, from Y = MinY to MaxY.
    void Wall(FLOAT Top, FLOAT MinY = -40.f, FLOAT MaxY = 40.f)
    {
        Floor(FVector(40.f, MinY, 0.f), FVector(60.f, MaxY, Top));
    }

    INT Adjust() { return Pawn->PickWallAdjust(FVector(-1.f, 0.f, 0.f), nullptr); }

    APawnTestWalker* Pawn = nullptr;
    AAIController*   AI = nullptr;
};

TEST_F(PawnWallAdjust, ADestinationAtThePawnsFeetOrOnlyJustAboveIsNoWayAround)
{
    Wall(200.f);
    for (const FVector& At : { FVector(10.f, 0.f, 70.f), FVector(-5.f, 5.f, -500.f) })
    {
        AI->Destination = At;
        EXPECT_EQ(Adjust(), 0);
        EXPECT_FALSE(AI->bAdjusting);
    }
    Pawn->Physics = PHYS_Falling;
    AI->Destination = FVector(400.f, 0.f, 40.5f);
    EXPECT_EQ(Adjust(), 0) << "falling pawns never adjust";
}

TEST_F(PawnWallAdjust, AJumpingPawnJumpsALowWallTowardItsDestination)
{
    Wall(60.f);
    Pawn->bCanJump = 1;
    AI->Destination = FVector(400.f, 300.f, 40.5f);
    ASSERT_EQ(Adjust(), 1);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
    const FVector Dir = FVector(400.f, 300.f, 0.f).SafeNormal();
    EXPECT_NEAR(Pawn->Velocity.X, Dir.X * Pawn->GroundSpeed, 0.01f);
    EXPECT_NEAR(Pawn->Velocity.Y, Dir.Y * Pawn->GroundSpeed, 0.01f);
    EXPECT_EQ(Pawn->Velocity.Z, 420.f);
    EXPECT_TRUE(Pawn->bNoJumpAdjust);
    EXPECT_TRUE(AI->bJumpOverWall);
    EXPECT_TRUE(AI->bNotifyApex);
    EXPECT_FALSE(AI->bAdjusting) << "a jump is not a sidestep";
}

TEST_F(PawnWallAdjust, ALowCeilingStopsTheJumpAndADoubleJumperTriesTheSingleHeight)
{
    Wall(60.f);
    Pawn->bCanJump = 1;
    struct { const char* Case; FLOAT CeilingGap; UBOOL bDouble; UBOOL bHighBlock; UBOOL bJumps; } Cases[] = {
        // Room above the head: the single jump needs more than 32 of its 64, the double more than 32 of 128.
        { "single, 40 of room", 40.f, 0, 0, 1 },
        { "single, exactly 32", 32.f, 0, 0, 0 },
        { "double, 40 of room", 40.f, 1, 0, 1 },
        { "double, exactly 32", 32.f, 1, 0, 0 },
        { "double, blocked past the wall at 128 but not at 64", 0.f, 1, 1, 1 },
        { "single, the same", 0.f, 0, 1, 1 },
    };
    for (const auto& Case : Cases)
    {
        Model->Solids.resize(2);     // the floor and the wall
        const FLOAT Head = Pawn->Location.Z + Pawn->CollisionHeight;
        if (Case.CeilingGap > 0.f)
            Floor(FVector(-100.f, -100.f, Head + Case.CeilingGap), FVector(100.f, 100.f, Head + Case.CeilingGap + 10.f));
        if (Case.bHighBlock)
            Floor(FVector(25.f, -40.f, Head + 70.f), FVector(35.f, 40.f, Head + 300.f));
        Pawn->bCanDoubleJump = Case.bDouble;
        Pawn->setPhysics(PHYS_Walking);
        Adjust();
        EXPECT_EQ(Pawn->Physics == PHYS_Falling, (bool)Case.bJumps) << Case.Case;
    }
}

TEST_F(PawnWallAdjust, AWallThatHidesTheDestinationIsPassedOnTheSideLeftFree)
{
    // The destination is hidden behind a tall wall; the pawn's left along +X is -Y.
    struct { const char* Case; FLOAT MinY, MaxY; INT Result; FLOAT AdjustY; } Cases[] = {
        { "open on both sides: left first", -20.f, 20.f, 1, -(1.5f * 20.f + 16.f + 20.f) },
        { "left side blocked: right", -200.f, 20.f, 1, 1.5f * 20.f + 16.f + 20.f },
    };
    for (const auto& Case : Cases)
    {
        Model->Solids.resize(1);
        Wall(300.f, Case.MinY, Case.MaxY);
        AI->bAdjusting = 0;
        EXPECT_EQ(Adjust(), Case.Result) << Case.Case;
        EXPECT_TRUE(AI->bAdjusting) << Case.Case;
        EXPECT_NEAR(AI->AdjustLoc.Y, Case.AdjustY, 0.01f) << Case.Case;
        EXPECT_EQ(AI->AdjustLoc.X, Pawn->Location.X) << Case.Case;
    }
    // Both view lines blocked: no way around.
    Model->Solids.resize(1);
    Wall(300.f, -200.f, 200.f);
    AI->bAdjusting = 0;
    EXPECT_EQ(Adjust(), 0);
    EXPECT_FALSE(AI->bAdjusting);
}

TEST_F(PawnWallAdjust, AFlierGoesOverWhenItsDestinationIsAbove)
{
    Pawn->Physics = PHYS_Flying;
    Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 300.f), 0, 1);
    Floor(FVector(40.f, -500.f, 0.f), FVector(60.f, 500.f, 380.f));
    AI->Destination = FVector(400.f, 0.f, 350.f);
    ASSERT_EQ(Adjust(), 1);
    EXPECT_TRUE(AI->bAdjusting);
    EXPECT_EQ(AI->AdjustLoc, Pawn->Location + FVector(0.f, 0.f, 80.f));
}

TEST_F(PawnWallAdjust, TheNativeAnswersForThePawnAndWritesNothingWithoutOne)
{
    Wall(300.f, -20.f, 20.f);
    EXPECT_EQ(Call((AController*)AI, &AController::execPickWallAdjust,
                   [](FScriptAssembler& A) { A.VectorConst(-1.f, 0.f, 0.f); }),
              1u);
    AI->Pawn = nullptr;
    EXPECT_EQ(Call((AController*)AI, &AController::execPickWallAdjust,
                   [](FScriptAssembler& A) { A.VectorConst(-1.f, 0.f, 0.f); }, 77u),
              77u);
}
