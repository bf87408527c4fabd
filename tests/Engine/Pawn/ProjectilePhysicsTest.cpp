// Projectiles and trailers: the kill height, two bounces a step, the speed
// bounds, the one-time shrink past a grazed actor and its undoing, and
// where trailers sit and face.
#include "PawnTestSupport.h"

// A projectile whose events are recorded.
class AProjectileTestShot : public AProjectile
{
    DECLARE_CLASS(AProjectileTestShot, AProjectile, 0, Engine)
    AProjectileTestShot() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(AProjectileTestShot)

class ProjectilePhysics : public PawnMovement
{
protected:
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        if (!FirstSuiteSetUp<ProjectilePhysics>())
            return;
        AddRecorders(AProjectileTestShot::StaticClass());
        AddNativeEvent(AProjectileTestShot::StaticClass(), "FellOutOfWorld",
                       static_cast<Native>(&ALevelTestActor::execRecord), 0);
        HashNativeEvents(AProjectileTestShot::StaticClass());
    }

    void SetUp() override
    {
        PawnMovement::SetUp();
        Defaults = (AActor*)AProjectileTestShot::StaticClass()->GetDefaultObject();
        ASSERT_NE(Defaults, nullptr);
        Defaults->CollisionRadius = Defaults->CollisionHeight = 10.f;
        GSeenEvents().clear();
    }

    // A projectile in flight at At, of radius and half-height 10.
    AProjectileTestShot* Shot(FVector At, FVector Velocity)
    {
        AProjectileTestShot* const P = Spawn<AProjectileTestShot>(At, 10.f, 10.f);
        P->bCollideWorld = 1;
        P->SetZone(0, 1);
        P->Physics = PHYS_Projectile;
        P->Velocity = Velocity;
        P->MaxSpeed = 100000.f;
        return P;
    }

    static INT Count(AActor* A, const char* Event)
    {
        INT N = 0;
        for (const std::string& Name : EventNames(A))
            N += Name == Event;
        return N;
    }

    // The distance between two angles on the circle of 65536 units.
    static INT AngleGap(INT A, INT B)
    {
        const INT Gap = (A - B) & 0xFFFF;
        return Gap > 32768 ? 65536 - Gap : Gap;
    }

    AActor* Defaults = nullptr;
};

TEST_F(ProjectilePhysics, BelowASoftKillHeightByMoreThan2500TheProjectileIsHandedToScript)
{
    Info->KillZ = -1000.f;
    Info->bSoftKillZ = 1;
    for (const FLOAT Z : { -3000.f, -3600.f })
    {
        AProjectileTestShot* const P = Shot(FVector(0.f, 0.f, Z), FVector(100.f, 0.f, 0.f));
        P->physProjectile(0.1f, 0);
        const UBOOL bFell = Z < -3500.f;
        EXPECT_EQ(Count(P, "FellOutOfWorld"), bFell ? 1 : 0) << Z;
        EXPECT_NEAR(P->Location.X, bFell ? 0.f : 10.f, 0.001f) << Z;
    }
}

TEST_F(ProjectilePhysics, ABouncingProjectileBouncesTwiceAndTheThirdHitEndsTheStep)
{
    Floor(FVector(100.f, -500.f, 0.f), FVector(120.f, 500.f, 1000.f));
    for (const UBOOL bBounce : { 0, 1 })
    {
        // The script turns nothing round: every pass runs into the wall again.
        AProjectileTestShot* const P = Shot(FVector(0.f, 0.f, 500.f), FVector(5000.f, 0.f, 0.f));
        P->bBounce = bBounce;
        P->physProjectile(0.1f, 0);
        EXPECT_EQ(Count(P, "HitWall"), bBounce ? 3 : 1) << bBounce;
        EXPECT_LE(P->Location.X, 90.01f);
        EXPECT_EQ(P->Velocity, FVector(5000.f, 0.f, 0.f)) << "the velocity is not measured from the move";
    }
}

TEST_F(ProjectilePhysics, AnAcceleratingProjectileIsBoundByItsMaxSpeedAPlainActorByItsAcceleration)
{
    AProjectileTestShot* const P = Shot(FVector(0.f, 0.f, 3000.f), FVector(900.f, 0.f, 0.f));
    P->MaxSpeed = 1000.f;
    ALevelTestActor* const A = Spawn(FVector(500.f, 0.f, 3000.f), 10.f, 10.f);
    A->SetZone(0, 1);
    A->Physics = PHYS_Projectile;
    A->Velocity = FVector(900.f, 0.f, 0.f);
    for (AActor* Actor : { (AActor*)P, (AActor*)A })
    {
        Actor->Acceleration = FVector(0.f, 0.f, -980.f);
        for (INT Step = 0; Step < 3; Step++)
            Actor->physProjectile(0.5f, 0);
    }
    EXPECT_NEAR(P->Velocity.Size(), 1000.f, 0.01f);
    EXPECT_NEAR(A->Velocity.Size(), 980.f, 0.01f);
}

TEST_F(ProjectilePhysics, AProjectileShrinksOnceToPassAGrazedActorAndRegainsItsSizeWhenClear)
{
    // The post's cylinder reaches the projectile's, its centre line does not.
    ALevelTestActor* const Post = Spawn(FVector(100.f, 25.f, 500.f), 20.f, 100.f);
    Collide(Post);
    AProjectileTestShot* const P = Shot(FVector(0.f, 0.f, 500.f), FVector(2000.f, 0.f, 0.f));
    Collide(P);
    P->bSwitchToZeroCollision = 1;
    P->physProjectile(0.1f, 0);
    EXPECT_NEAR(P->Location.X, 200.f, 0.01f) << "the rest of the step goes past the post";
    EXPECT_EQ(P->ZeroCollider, Post);
    EXPECT_EQ(P->CollisionRadius, 0.f);
    EXPECT_EQ(P->bSwitchToZeroCollision, 0u);
    EXPECT_EQ(Count(P, "HitWall"), 0);

    // Clear of the post: the class's cylinder comes back, and the switch is spent.
    P->physProjectile(0.01f, 0);
    EXPECT_EQ(P->ZeroCollider, nullptr);
    EXPECT_EQ(P->CollisionRadius, 10.f);
    EXPECT_EQ(P->CollisionHeight, 10.f);
    EXPECT_EQ(P->ShrinkCollision(Post, P->Location), 0);
}

TEST_F(ProjectilePhysics, TrailersSitOnTheirOwnersAndFaceAsTheirBitsSay)
{
    ALevelTestActor* const Owner = Spawn(FVector(100.f, 0.f, 500.f));
    Owner->Rotation = FRotator(0, 16384, 0);
    struct { BYTE DrawType; UBOOL bSame; FVector OwnerVelocity; FVector At; FRotator Facing; } Cases[] = {
        // A still owner: straight up.
        { DT_Mesh, 0, FVector(0.f, 0.f, 0.f), FVector(100.f, 0.f, 500.f), FRotator(16384, 0, 0) },
        // A moving owner: away from its motion.
        { DT_Mesh, 0, FVector(0.f, -10.f, 0.f), FVector(100.f, 0.f, 500.f), FRotator(0, 16384, 0) },
        { DT_Mesh, 0, FVector(-10.f, 0.f, 0.f), FVector(100.f, 0.f, 500.f), FRotator(0, 0, 0) },
        { DT_Mesh, 1, FVector(-10.f, 0.f, 0.f), FVector(100.f, 0.f, 500.f), FRotator(0, 16384, 0) },
        // A sprite with the owner's rotation sits Mass behind it and keeps its own facing.
        { DT_Sprite, 1, FVector(0.f, 0.f, 0.f), FVector(100.f, -50.f, 500.f), FRotator(0, 0, 0) },
    };
    for (const auto& Case : Cases)
    {
        ALevelTestActor* const T = Spawn(FVector(0.f, 0.f, 500.f));
        T->Owner = Owner;
        T->Physics = PHYS_Trailer;
        T->DrawType = Case.DrawType;
        T->bTrailerSameRotation = Case.bSame;
        T->Mass = 50.f;
        Owner->Velocity = Case.OwnerVelocity;
        T->physTrailer(0.1f);
        EXPECT_NEAR((T->Location - Case.At).Size(), 0.f, 0.01f) << (int)Case.DrawType << Case.bSame;
        // A direction's rotation may round one unit down.
        EXPECT_LE(AngleGap(T->Rotation.Pitch, Case.Facing.Pitch), 1) << (int)Case.DrawType << Case.bSame;
        EXPECT_LE(AngleGap(T->Rotation.Yaw, Case.Facing.Yaw), 1) << (int)Case.DrawType << Case.bSame;
    }
    // Based trailers stay where their base takes them.
    ALevelTestActor* const Based = Spawn(FVector(0.f, 0.f, 500.f));
    Based->Owner = Owner;
    Based->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
    Based->physTrailer(0.1f);
    EXPECT_EQ(Based->Location, FVector(0.f, 0.f, 500.f));
}
