// Swimming and flying: the dive on entering water, the boost on leaving it,
// the current that carries only strong enough for AI, a flier's minimum
// speed, and the bounces a flying actor is given time for.
#include "PawnTestSupport.h"

class PawnSwimming : public PawnMoves
{
protected:
    void SetUp() override
    {
        PawnMoves::SetUp();
        Pawn = Walker(FVector(0.f, 0.f, 500.f));
        Pawn->WaterSpeed = 300.f;
        Pawn->AirSpeed = 600.f;
        Water = Spawn<APhysicsVolume>(FVector(0.f, 0.f, 500.f), 1500.f, 300.f);
        Water->bWaterVolume = 1;
        Water->Priority = 1;
        Water->TerminalVelocity = 4000.f;
        Collide(Water, 0);
        Info->GetDefaultPhysicsVolume()->FluidFriction = 0.f;
    }

    void Swim()
    {
        Pawn->setPhysics(PHYS_Swimming);
        Pawn->PhysicsVolume = Water;
    }

    APawnTestWalker* Pawn = nullptr;
    APhysicsVolume*  Water = nullptr;
};

TEST_F(PawnSwimming, ASlowEntryBecomesADiveDeepeningWithTheForwardSpeed)
{
    struct { FLOAT EntryZ; FLOAT ExpectedZ; } Cases[] = { { -100.f, -220.f }, { -200.f, -200.f }, { -160.f, -160.f } };
    for (const auto& Case : Cases)
    {
        Swim();
        // Just teleported: the velocity is taken as it is.
        Pawn->bJustTeleported = 1;
        Pawn->Velocity = FVector(200.f, 0.f, Case.EntryZ);
        Pawn->startSwimming(Pawn->Location, Pawn->Velocity, 0.05f, 0.f, 0);
        EXPECT_EQ(Pawn->Velocity.Z, Case.ExpectedZ) << Case.EntryZ;
    }
}

TEST_F(PawnSwimming, LeavingTheWaterTurnsToFallingWithABoost)
{
    Swim();
    Pawn->Velocity = FVector(100.f, 0.f, 50.f);
    // The move ends outside the water.
    Pawn->PhysicsVolume = Info->GetDefaultPhysicsVolume();
    Water->bWaterVolume = 0;
    Pawn->physSwimming(0.01f, 0);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
    EXPECT_NEAR(Pawn->Velocity.Z, 40.f + 0.4f * Pawn->Velocity.Size2D(), 0.001f);
    EXPECT_NEAR(Pawn->Velocity.Z, 80.f, 0.5f);
}

TEST_F(PawnSwimming, ACurrentCarriesAnAISwimmerOnlyAboveThreeHundred)
{
    for (const FLOAT Current : { 300.f, 301.f })
    {
        Swim();
        Water->ZoneVelocity = FVector(Current, 0.f, 0.f);
        Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        const FVector Start = Pawn->Location;
        Pawn->physSwimming(0.1f, 0);
        EXPECT_EQ(Pawn->Location.X > Start.X + 1.f, Current > 300.f) << Current;
        Level->FarMoveActor(Pawn, Start, 0, 1);
    }
}

TEST_F(PawnSwimming, AFlierKeepsItsMinimumSpeedAlongItsFacing)
{
    Pawn->setPhysics(PHYS_Flying);
    Pawn->MinFlySpeed = 200.f;
    Pawn->Rotation = FRotator(0, 16384, 0);
    Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
    // Too short a step to reach 200 by accelerating: the speed is raised to it.
    Pawn->physFlying(0.05f, 0);
    EXPECT_NEAR(Pawn->Acceleration.Y, Pawn->AccelRate, 0.01f);
    EXPECT_NEAR(Pawn->Acceleration.X, 0.f, 0.01f);
    EXPECT_NEAR(Pawn->Velocity.Size(), 200.f, 0.01f);
    EXPECT_NEAR(Pawn->Location.Y, 10.f, 0.01f);
}

TEST_F(PawnSwimming, AFlyingActorIsGivenTimeForTwoBouncesAndStopsAtAWallOtherwise)
{
    Floor(FVector(100.f, -500.f, 0.f), FVector(120.f, 500.f, 1000.f));
    for (const UBOOL bBounce : { 0, 1 })
    {
        ALevelTestActor* const A = Spawn(FVector(0.f, 0.f, 500.f), 10.f, 10.f);
        A->bCollideWorld = 1;
        A->SetZone(0, 1);
        A->Physics = PHYS_Flying;
        A->bBounce = bBounce;
        A->Velocity = FVector(5000.f, 0.f, 0.f);
        GSeenEvents().clear();
        A->physFlying(0.1f, 0);
        // Each pass moves by the whole step again: every pass meets the wall.
        INT HitWalls = 0;
        for (const std::string& Name : EventNames(A))
            HitWalls += Name == "HitWall";
        EXPECT_EQ(HitWalls, bBounce ? 3 : 1) << bBounce;
        EXPECT_LE(A->Location.X, 90.01f);
    }
}
