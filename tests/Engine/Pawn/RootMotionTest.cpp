// Root-motion physics: the cylinder follows the animation's scale, the
// pawn's query bends a stop toward its target, the deltas are consumed
// once, mode changes lock and unlock the instance, and the edge steps.
#include <cmath>

#include "PawnAnimTestSupport.h"

using RootMotion = PawnAnimation;

TEST_F(RootMotion, TheScaleSetsTheCylinderAndThePrePivot)
{
    FScriptedAnim& Walk = Instance().Anim("Walk", 30.f, 1);
    Walk.RootSpan = FVector(30.f, 0.f, 0.f);
    Walk.bHasScale = 1;
    Instance().PlayAnim(0, FName("Walk", FNAME_Add), 1.f, 0.f, 1);
    Pawn->setPhysics(PHYS_RootMotionWalking);
    EXPECT_EQ(Instance().RootMode, ROOTMOTION_DummyRoot);
    Pawn->SetCollisionSize(20.f, 50.f);
    Tick();
    EXPECT_EQ(Pawn->CollisionRadius, 30.f);
    EXPECT_EQ(Pawn->CollisionHeight, 92.f);
    EXPECT_EQ(Pawn->PrePivot.Z, 0.f);
    EXPECT_EQ(Pawn->m_fDEBUG_CurrentAnimRootMotionScale, 1.f);

    // The instance limits what the track says.
    struct FCase { FVector Track; FVector Scale; };
    const FCase Cases[] = {
        { FVector(2.f, 1.f, 0.1f), FVector(1.5f, 1.5f, 0.25f) },
        { FVector(1.f, 0.1f, 2.f), FVector(0.25f, 0.25f, 1.1f) },
        { FVector(0.5f, 1.f, 0.5f), FVector(0.5f, 1.f, 0.5f) },
    };
    for (const FCase& C : Cases)
    {
        Walk.Scale = C.Track;
        FVector Scale(1.f, 1.f, 1.f);
        ASSERT_TRUE(Instance().bGetRootMotionScale(Scale, 0));
        EXPECT_EQ(Scale, C.Scale) << C.Track.X << " " << C.Track.Y << " " << C.Track.Z;
    }
    // A half-height scale shrinks the cylinder and raises the pivot.
    Walk.Scale = FVector(1.f, 1.f, 0.5f);
    Tick();
    EXPECT_EQ(Pawn->CollisionHeight, 46.f);
    EXPECT_EQ(Pawn->PrePivot.Z, 46.f);

    // Unscaled: never resized, the pivot back at 0, no scale reported.
    Pawn->setPhysics(PHYS_RootMotionUnscaled);
    Pawn->physRootMotion(1.f / 30.f);
    EXPECT_EQ(Pawn->CollisionHeight, 46.f);
    EXPECT_EQ(Pawn->PrePivot.Z, 0.f);
    EXPECT_EQ(Pawn->m_fDEBUG_CurrentAnimRootMotionScale, -1.f);
    Pawn->setPhysics(PHYS_Walking);
    EXPECT_EQ(Instance().RootMode, ROOTMOTION_Off);
}

TEST_F(RootMotion, AStopWalksItsTranslationTowardTheTargetShortenedToFit)
{
    Pawn->m_iCurrentAnimSet = 0;
    Pawn->m_eMovementState = AMMovementState_Stopping;
    Pawn->m_CurrentMove_PawnToTargetPos_Normalized2D = FVector(0.f, 1.f, 0.f);
    Pawn->m_fContractionRatioForBrakingDistance = 0.5f;
    Instance().PendingMove = FVector(10.f, 0.f, 0.f);
    FVector Delta;
    ASSERT_TRUE(Pawn->bGetRootMotionInfos(&Delta, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(Delta, FVector(0.f, 5.f, 0.f));
    // Read once: the next query finds nothing left.
    Pawn->bGetRootMotionInfos(&Delta, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Delta, FVector(0.f, 0.f, 0.f));
    // Without a set the translation keeps the animation's direction.
    Pawn->m_iCurrentAnimSet = -1;
    Instance().PendingMove = FVector(10.f, 0.f, 0.f);
    Pawn->bGetRootMotionInfos(&Delta, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Delta, FVector(5.f, 0.f, 0.f));
    // A null out-pointer leaves its item unread.
    Instance().PendingTurn = FRotator(0, 100, 0);
    Pawn->bGetRootMotionInfos(&Delta, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Instance().PendingTurn.Yaw, 100);
}

TEST_F(RootMotion, EdgeStepsKeepTheirVelocityAndTurnTheirOwner)
{
    Pawn->Physics = PHYS_RootMotion;
    Pawn->Velocity = FVector(7.f, 0.f, 0.f);
    Instance().PendingMove = FVector(3.f, 0.f, 0.f);
    Pawn->physRootMotion(0.f);
    EXPECT_EQ(Pawn->Velocity, FVector(7.f, 0.f, 0.f));     // no time: no velocity
    EXPECT_NEAR(Pawn->Location.X, 3.f, 1e-4f);
    Pawn->bJustTeleported = 1;
    Instance().PendingMove = FVector(3.f, 0.f, 0.f);
    Pawn->physRootMotion(0.1f);
    EXPECT_EQ(Pawn->Velocity, FVector(7.f, 0.f, 0.f));
    Pawn->bJustTeleported = 0;
    // A NaN delta neither moves nor turns; pitch and roll still go.
    Pawn->Rotation = FRotator(100, 200, 300);
    Instance().PendingMove = FVector(NAN, 0.f, 0.f);
    Instance().PendingTurn = FRotator(0, 50, 0);
    const FVector Before = Pawn->Location;
    Pawn->physRootMotion(0.1f);
    EXPECT_EQ(Pawn->Location, Before);
    EXPECT_EQ(Pawn->Rotation, FRotator(0, 200, 0));
    EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));

    // The cinematic step places the pawn and leaves it colliding with nothing.
    Pawn->setPhysics(PHYS_RootMotionCinematic);
    EXPECT_EQ(Instance().RootMode, ROOTMOTION_Cinematic);
    Instance().PendingMove = FVector(0.f, 4.f, 0.f);
    Pawn->physRootMotionCinematic(0.1f);
    EXPECT_NEAR(Pawn->Location.Y, Before.Y + 4.f, 1e-4f);
    EXPECT_FALSE(Pawn->bCollideActors || Pawn->bBlockActors);
    EXPECT_TRUE(Pawn->bCollideWorld);

    // Without a skeletal instance the steps stop the actor.
    UMesh* const Scripted = Pawn->Mesh;
    Pawn->Mesh = nullptr;
    Pawn->Velocity = FVector(1.f, 1.f, 1.f);
    Pawn->Acceleration = FVector(1.f, 1.f, 1.f);
    Pawn->physRootMotionWalking(0.1f);
    EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Pawn->Acceleration, FVector(0.f, 0.f, 0.f));
    Pawn->Mesh = Scripted;
}
