// Falling and landing: jumps onto floors and slopes, air control, edge
// tipping of decorations, and the launch velocity toward a point.
#include <cmath>

#include "PawnTestSupport.h"

class PawnFalling : public PawnMovement
{
protected:
    void SetUp() override
    {
        PawnMovement::SetUp();
        Info->GetDefaultPhysicsVolume()->TerminalVelocity = 4000.f;
    }

    // A living pawn that really falls, Height above the floor.
    APawnTestWalker* Faller(FLOAT Height, FVector Velocity = FVector(0.f, 0.f, 0.f))
    {
        APawnTestWalker::bRecordFalls = false;
        APawnTestWalker* const Pawn = Walker(FVector(0.f, 0.f, 40.f + Height));
        Pawn->Health = 100;
        Pawn->Mass = 100.f;
        Pawn->Physics = PHYS_Falling;
        Pawn->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 0);
        Pawn->Velocity = Velocity;
        return Pawn;
    }

    ADecoration* Crate(FVector At)
    {
        ADecoration* const Crate = Spawn<ADecoration>(At, 20.f, 20.f);
        Crate->bCollideWorld = 1;
        Collide(Crate);
        Crate->SetZone(0, 1);
        Crate->Physics = PHYS_Falling;
        return Crate;
    }
};

TEST_F(PawnFalling, AJumpLandsOnceAndWalksTheRestOfTheTick)
{
    APawnTestWalker* const Pawn = Faller(0.5f, FVector(200.f, 0.f, 420.f));
    Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
    Pawn->AirControl = 0.05f;
    FLOAT Peak = Pawn->Location.Z;
    INT Ticks = 0;
    while (Pawn->Physics == PHYS_Falling && Ticks++ < 60)
    {
        Model->UnstickStarts.clear();
        Pawn->performPhysics(0.05f);
        Peak = Max(Peak, Pawn->Location.Z);
    }
    EXPECT_EQ(CountEvents("Landed", Pawn), 1);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_FALSE(Model->UnstickStarts.empty()) << "the landing tick walked on";
    EXPECT_NEAR(Pawn->Location.Z, 40.f, 0.6f);
    // Launched at 420 under 950: the apex lies about 93 units up.
    EXPECT_NEAR(Peak - 40.5f, 420.f * 420.f / (2.f * 950.f), 8.f);
    EXPECT_GT(Pawn->Location.X, 150.f);
    EXPECT_EQ(Pawn->Floor, FVector(0.f, 0.f, 1.f));

    // A controller that takes the landing itself keeps the pawn's Landed quiet.
    APawnTestWalker* const Other = Faller(20.f);
    GEventAnswers()[Controller] = 1;
    for (INT i = 0; i < 20 && Other->Physics == PHYS_Falling; i++)
        Other->performPhysics(0.05f);
    EXPECT_EQ(Other->Physics, PHYS_Walking);
    EXPECT_EQ(CountEvents("NotifyLanded", Controller), 1);
    EXPECT_EQ(CountEvents("Landed", Other), 0);
}

TEST_F(PawnFalling, AFallLandsOnlyOnFloorsOfNormalZAtLeastSevenTenths)
{
    struct FCase { FLOAT NormalZ; bool bLands; };
    const FCase Cases[] = { { 0.69f, false }, { 0.71f, true }, { 0.7f, false } };
    for (const FCase& C : Cases)
    {
        Model->TopNormal = FVector(std::sqrt(1.f - C.NormalZ * C.NormalZ), 0.f, C.NormalZ);
        APawnTestWalker* const Pawn = Faller(1.f, FVector(0.f, 0.f, -300.f));
        Pawn->startNewPhysics(0.05f, 0);
        EXPECT_EQ(Pawn->Physics, C.bLands ? PHYS_Walking : PHYS_Falling) << C.NormalZ;
        EXPECT_EQ(CountEvents("Landed", Pawn), C.bLands ? 1 : 0) << C.NormalZ;
        Level->DestroyActor(Pawn);
    }
}

TEST_F(PawnFalling, AirControlStraightDownIsClampedToItsShareOfTheAccelerationPlusTheStartUp)
{
    struct FCase { FLOAT AirControl; FLOAT Limit; };
    // AccelRate 2048 x AirControl + 10 / 0.05.
    const FCase Cases[] = { { 0.35f, 2048.f * 0.35f + 200.f }, { 0.f, 0.f } };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Faller(1000.f, FVector(0.f, 0.f, -100.f));
        Pawn->Health = 0;       // a dead pawn keeps the acceleration the step used
        Pawn->AirControl = C.AirControl;
        Pawn->Acceleration = FVector(5000.f, 0.f, -3000.f);
        Pawn->startNewPhysics(0.05f, 0);
        EXPECT_NEAR(Pawn->Acceleration.X, C.Limit, 0.01f) << C.AirControl;
        EXPECT_EQ(Pawn->Acceleration.Z, 0.f);
        Level->DestroyActor(Pawn);
    }
    // A living pawn gets its own wish back.
    APawnTestWalker* const Pawn = Faller(1000.f);
    Pawn->AirControl = 0.35f;
    Pawn->Acceleration = FVector(5000.f, 0.f, -3000.f);
    Pawn->startNewPhysics(0.05f, 0);
    EXPECT_EQ(Pawn->Acceleration, FVector(5000.f, 0.f, -3000.f));
}

TEST_F(PawnFalling, TheApexIsToldOnceAndADeadPawnLandsLimp)
{
    APawnTestWalker* const Pawn = Faller(0.5f, FVector(0.f, 0.f, 200.f));
    Controller->bNotifyApex = 1;
    Controller->bJumpOverWall = 1;
    Controller->bNotifyPostLanded = 1;
    for (INT i = 0; i < 40 && Pawn->Physics == PHYS_Falling; i++)
        Pawn->performPhysics(0.05f);
    EXPECT_EQ(CountEvents("NotifyJumpApex", Controller), 1);
    EXPECT_FALSE(Controller->bNotifyApex);
    EXPECT_FALSE(Controller->bJumpOverWall);
    EXPECT_EQ(CountEvents("NotifyPostLanded", Controller), 1);

    Model->TopNormal = FVector(0.6f, 0.f, 0.8f);
    APawnTestWalker* const Dead = Faller(0.5f, FVector(0.f, 0.f, -200.f));
    Dead->Health = 0;
    Dead->startNewPhysics(0.05f, 0);
    EXPECT_EQ(Dead->Physics, PHYS_None);
    EXPECT_EQ(Dead->DesiredRotation, Dead->FindSlopeRotation(Model->TopNormal, Dead->Rotation));
}

TEST_F(PawnFalling, ADecorationFallsAndLands)
{
    ADecoration* const Box = Crate(FVector(0.f, 0.f, 220.f));
    for (INT i = 0; i < 60 && Box->Physics == PHYS_Falling; i++)
        Box->performPhysics(0.05f);
    EXPECT_EQ(Box->Physics, PHYS_None);
    EXPECT_NEAR(Box->Location.Z, 20.f, 0.6f);
    EXPECT_EQ(Box->Velocity, FVector(0.f, 0.f, 0.f));
}

// One step of 0.05 s from rest runs the midpoint rule: the half-step speed
// g' x 0.5 x 0.05 moves the body, and the measured speed is doubled: v = g' t,
// z = 220 - g' t^2 / 2. In water the buoyancy over the mass scales gravity
// (1 - 50 / 100 = 0.5); a massless body in water falls on the whole of gravity,
// as it walks: its buoyancy over no mass would make its speed infinite.
TEST_F(PawnFalling, AFallingBodyRunsTheMidpointRuleOnItsBuoyantGravity)
{
    struct FCase { UBOOL bWater; FLOAT Mass; FLOAT VelocityZ; FLOAT Z; };
    static const FCase Cases[] = {
        { 0, 100.f, -47.5f, 218.8125f },      // -950 x 0.05; 220 - 475 x 0.0025
        { 1, 100.f, -23.75f, 219.40625f },    // -475 x 0.05; 220 - 237.5 x 0.0025
        { 1, 0.f, -47.5f, 218.8125f },        // massless: the whole of gravity
    };
    APhysicsVolume* const Water = Info->GetDefaultPhysicsVolume();
    for (const FCase& C : Cases)
    {
        Water->bWaterVolume = C.bWater;
        ADecoration* const Box = Crate(FVector(0.f, 0.f, 220.f));
        Box->Mass = C.Mass;
        Box->Buoyancy = 50.f;
        Box->performPhysics(0.05f);
        Water->bWaterVolume = 0;
        EXPECT_TRUE(std::isfinite(Box->Velocity.Z)) << Box->Velocity.Z;
        EXPECT_NEAR(Box->Velocity.Z, C.VelocityZ, 1e-3f) << C.bWater << " " << C.Mass;
        EXPECT_NEAR(Box->Location.Z, C.Z, 1e-3f) << C.bWater << " " << C.Mass;
        EXPECT_TRUE(std::isfinite(Box->Location.X) && std::isfinite(Box->Location.Y));
        Level->DestroyActor(Box);
    }
    // A second step from -47.5 halves to -71.25, moves 3.5625 and doubles back
    // to -95: after 0.1 s, v = -950 x 0.1 and z = 220 - 475 x 0.01 = 215.25.
    ADecoration* const Box = Crate(FVector(0.f, 0.f, 220.f));
    Box->performPhysics(0.05f);
    Box->performPhysics(0.05f);
    EXPECT_NEAR(Box->Velocity.Z, -95.f, 1e-3f);
    EXPECT_NEAR(Box->Location.Z, 215.25f, 1e-3f);
}

TEST_F(PawnFalling, ADecorationOverAnEdgeTipsOffUntilItsFifthTry)
{
    // The floor ends just short of X 0.
    Model->Solids.clear();
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(-1.f, 2000.f, 0.f));
    ADecoration* const Box = Crate(FVector(0.f, 0.f, 20.5f));
    for (INT Tip = 0; Tip < 5; Tip++)
    {
        Box->Velocity = FVector(0.f, 0.f, -50.f);
        Box->processLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 0);
        EXPECT_EQ(Box->Physics, PHYS_Falling) << Tip;
        EXPECT_EQ(Box->Velocity, FVector(200.f, 0.f, 50.f)) << Tip;
        EXPECT_EQ(Box->numLandings, Tip + 1);
    }
    Box->processLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 0);
    EXPECT_EQ(Box->Physics, PHYS_None);
    EXPECT_EQ(Box->numLandings, 0);

    // One quarter off, and it lands.
    Model->Solids.clear();
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(-1.f, 2000.f, 0.f));
    Floor(FVector(-2000.f, 1.f, -100.f), FVector(2000.f, 2000.f, 0.f));
    ADecoration* const Corner = Crate(FVector(0.f, 0.f, 20.5f));
    Corner->processLanded(FVector(0.f, 0.f, 1.f), Info, 0.f, 0);
    EXPECT_EQ(Corner->Physics, PHYS_None) << "only the +X -Y quarter hangs over nothing";
}

TEST_F(PawnFalling, TheLaunchVelocityReachesItsTarget)
{
    APawnTestWalker* const Pawn = Walker();
    const FVector Start(0.f, 0.f, 0.f);
    // Straight above or below: a plain jump.
    EXPECT_EQ(Pawn->SuggestFallVelocity(FVector(0.f, 0.f, 300.f), Start, 400.f, 100.f, 420.f, 400.f),
              FVector(0.f, 0.f, 420.f));
    EXPECT_EQ(Pawn->SuggestFallVelocity(FVector(0.f, 0.f, -300.f), Start, 400.f, 500.f, 420.f, 400.f),
              FVector(0.f, 0.f, 500.f));
    // Level ground 400 away at 400 a second: a second of flight, 475 up.
    const FVector Flat = Pawn->SuggestFallVelocity(FVector(400.f, 0.f, 0.f), Start, 400.f, 0.f, 1000.f, 400.f);
    EXPECT_NEAR(Flat.X, 400.f, 0.01f);
    EXPECT_NEAR(Flat.Z, 475.f, 0.01f);
    // Too high for the jump: the horizontal speed drops with it.
    const FVector High = Pawn->SuggestFallVelocity(FVector(400.f, 0.f, 0.f), Start, 400.f, 0.f, 237.5f, 400.f);
    EXPECT_NEAR(High.Z, 237.5f, 0.01f);
    EXPECT_NEAR(High.X, 200.f, 0.01f);
    // A value under the root below 0 keeps the speed and the base instead of a NaN.
    const FVector Odd = Pawn->SuggestFallVelocity(FVector(100.f, 0.f, 1000.f), Start, -100.f, 100.f, 0.f, 400.f);
    EXPECT_EQ(Odd, FVector(-100.f, 0.f, 100.f));
    // No gravity: straight along the ground.
    Info->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, 0.f);
    EXPECT_EQ(Pawn->SuggestFallVelocity(FVector(300.f, 0.f, 50.f), Start, 400.f, 0.f, 420.f, 400.f),
              FVector(400.f, 0.f, 0.f));
}

TEST_F(PawnFalling, AFallerSlidesDownAWallAndAQuietAIKeepsPushingIntoIt)
{
    Floor(FVector(100.f, -500.f, 0.f), FVector(120.f, 500.f, 400.f));     // a wall across X
    struct FCase { bool bAI; UBOOL bNotifyFallingHitWall; FLOAT PushX; };
    const FCase Cases[] = { { false, 0, 0.f }, { true, 1, 0.f }, { true, 0, 2048.f } };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Faller(100.f, FVector(300.f, 0.f, 0.f));
        if (C.bAI)
        {
            AController* const Mind = (AController*)Level->SpawnActor(AAIController::StaticClass(), NAME_None,
                                                                      Pawn->Location, FRotator(0, 0, 0), nullptr, 1);
            Mind->Pawn = Pawn;
            Pawn->Controller = Mind;
        }
        Pawn->Controller->bNotifyFallingHitWall = C.bNotifyFallingHitWall;
        Level->FarMoveActor(Pawn, FVector(70.f, 0.f, 140.f), 0, 1, 0);
        Pawn->startNewPhysics(0.05f, 0);
        EXPECT_LE(Pawn->Location.X, 80.01f) << C.bAI << C.bNotifyFallingHitWall;
        EXPECT_LT(Pawn->Location.Z, 140.f) << "slid down the wall";
        EXPECT_EQ(Pawn->Acceleration.X, C.PushX) << C.bAI << C.bNotifyFallingHitWall;
        for (INT i = 0; i < 40 && Pawn->Physics == PHYS_Falling; i++)
            Pawn->startNewPhysics(0.05f, 0);
        EXPECT_EQ(Pawn->Physics, PHYS_Walking);
        EXPECT_NEAR(Pawn->Location.Z, 40.f, 0.6f);
        Level->DestroyActor(Pawn);
    }
}
