// A stand-alone pawn's animations follow its physics: in the air, landing,
// standing, walking and swimming.
#include "PawnAnimTestSupport.h"

// Forces one tick of movement animation at a time: Step writes the physics mode and velocity
// straight into the pawn and calls UpdateMovementAnimation, and Playing() tells which sequence
// resulted. SetUp makes a sequence for each name and assigns it to a slot, so the name read back
// identifies the slot chosen. The pawn carries its old physics and its wait flag from one Step to
// the next, so the order of steps within a test matters.
class StandAloneAnim : public PawnAnimation
{
protected:
    void SetUp() override
    {
        PawnAnimation::SetUp();
        Pawn->m_bUseAnimDrivenPhysic = 0;
        const char* Names[] = { "TakeoffStill", "AirStill", "Land0", "Idle", "Run0", "Run2", "Swim" };
        for (const char* N : Names)
            Instance().Anim(N, 30.f, 1);
        Pawn->TakeoffStillAnim = FName("TakeoffStill", FNAME_Add);
        Pawn->AirStillAnim = FName("AirStill", FNAME_Add);
        Pawn->LandAnims[0] = FName("Land0", FNAME_Add);
        Pawn->IdleRestAnim = FName("Idle", FNAME_Add);
        Pawn->MovementAnims[0] = FName("Run0", FNAME_Add);
        Pawn->MovementAnims[2] = FName("Run2", FNAME_Add);
        Pawn->IdleSwimAnim = FName("Swim", FNAME_Add);
    }
    void Step(BYTE Mode, FVector Velocity)
    {
        Pawn->Physics = Mode;
        Pawn->Velocity = Velocity;
        Pawn->UpdateMovementAnimation(0.1f);
    }
};

TEST_F(StandAloneAnim, InTheAirSlowlyThePawnPlaysTheStillVariants)
{
    Step(PHYS_Falling, FVector(100.f, 0.f, 0.f));       // at the apex: rising
    EXPECT_EQ(Playing(), "TakeoffStill");
    Step(PHYS_Falling, FVector(100.f, 0.f, -10.f));
    EXPECT_EQ(Playing(), "AirStill");
    Pawn->bIsCrouched = 1;
    // Empties the channel, so that None shows the crouched pawn started nothing; otherwise
    // AirStill could still be there.
    Instance().vClearChannel(0);
    Step(PHYS_Falling, FVector(100.f, 0.f, -10.f));
    EXPECT_EQ(Playing(), "None");
    // Landing crouched plays nothing and waits for nothing.
    Step(PHYS_Walking, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Playing(), "None");
    EXPECT_FALSE(Pawn->bWaitForAnim);
}

TEST_F(StandAloneAnim, OnTheGroundThePawnLandsStandsAndRunsByDirection)
{
    // Makes the next step a touchdown: the old physics is falling and the new one walking.
    Pawn->OldPhysics = PHYS_Falling;
    Step(PHYS_Walking, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Playing(), "Land0");
    EXPECT_TRUE(Pawn->bWaitForAnim);
    // A looping sequence would wrap round instead of ending within the tick.
    Instance().Channels[0].bLoop = 0;
    Instance().Tick(2.f);           // the landing ends
    Step(PHYS_Walking, FVector(0.f, 0.f, 0.f));
    EXPECT_FALSE(Pawn->bWaitForAnim);
    Step(PHYS_Walking, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Playing(), "Idle");
    EXPECT_TRUE(Pawn->bIsIdle);
    Step(PHYS_Walking, FVector(0.f, -300.f, 0.f));  // to the left
    EXPECT_EQ(Playing(), "Run2");
    EXPECT_FALSE(Pawn->bIsIdle);
    EXPECT_EQ(Pawn->OldAnimDir, 2);
}

TEST_F(StandAloneAnim, ASwimmingPawnsEyesSinkEveryTick)
{
    Pawn->BaseEyeHeight = 100.f;
    Step(PHYS_Swimming, FVector(0.f, 0.f, 0.f));
    Step(PHYS_Swimming, FVector(0.f, 0.f, 0.f));
    // Each swimming tick scales the eye height by 0.7: 100, then 70, then 49.
    EXPECT_FLOAT_EQ(Pawn->BaseEyeHeight, 49.f);
    EXPECT_EQ(Playing(), "Swim");
}
