// Particles bouncing off the level and off collision planes, the bounce
// limit, spawning in another emitter where they hit, and coming to rest.
#include "ParticleTestSupport.h"

// Sends one particle into a solid box or a plane and checks what UpdateParticles leaves behind:
// position, velocity, flags, age and counts. The box lives in Model, which SetUp hooks into the
// level with a floor already in it, and Faller aims a particle at that floor. The plane test
// empties the model and builds its own emitter. Spawning is done by hand, so the emitter's counts
// must be set before the update is run.
class ParticleCollisionTest : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        Model = new FTestModel;
        Level->ModelChecks = Model;
        // The floor: its top at Z 0.
        Model->Solids.push_back(FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f)));
    }

    // A falling particle 10 above the floor at 500 a second, with these settings.
    USpriteEmitter* Faller(const std::function<void(USpriteEmitter*)>& Settings)
    {
        // Settings runs last, so a test can override the values given here, and it runs before the
        // tables are laid out, since options such as UseMaxCollisions decide which tables exist.
        USpriteEmitter* const E = ReadyEmitter(4, [&](USpriteEmitter* E) {
            E->UseCollision = 1;
            E->StartVelocityRange.Z = FRange(-500.f, -500.f);
            const FRange Half(0.5f, 0.5f);
            E->DampingFactorRange = FRangeVector(Half, Half, Half);
            Settings(E);
        });
        E->SpawnParticle(0, 0.f, 0, 0, FVector(0.f, 0.f, 10.f));
        // SpawnParticle fills only the slot it is given, so the counts are set here: one slot in
        // use, slot 1 next.
        E->ActiveParticles = E->ParticleIndex = 1;
        return E;
    }

    FTestModel* Model = nullptr;
};

TEST_F(ParticleCollisionTest, AFallBouncesUpAtUnitSpeedTimesTheDampingOrComesToRest)
{
    // The bounce leaves a speed of 0.5, squared 0.25. That is above the 0.1 here, so the particle
    // keeps moving, and below the 1 used for Resting, which stops it.
    USpriteEmitter* const Moving = Faller([](USpriteEmitter* E) { E->MinSquaredVelocity = 0.1f; });
    Moving->UpdateParticles(0.1f);
    EXPECT_EQ(Moving->Tables.VelocityTable[0], FVector(0.f, 0.f, 0.5f));
    EXPECT_NEAR(Moving->Tables.LocationTable[0].Z, 0.01f, 1e-4f);
    EXPECT_EQ(Moving->Tables.FlagsTable[0], PFLAG_Alive);

    USpriteEmitter* const Resting = Faller([](USpriteEmitter* E) { E->MinSquaredVelocity = 1.f; });
    Resting->UpdateParticles(0.1f);
    EXPECT_EQ(Resting->Tables.VelocityTable[0], FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Resting->Tables.FlagsTable[0], PFLAG_Alive | PFLAG_Resting);
    // A resting particle no longer moves, but still ages.
    const FVector At = Resting->Tables.LocationTable[0];
    // The pull would move a particle that was still simulated; the unchanged location shows the
    // resting flag wins, while the age reaches 0.2 after two steps of 0.1.
    Resting->Acceleration = FVector(0.f, 0.f, -950.f);
    Resting->UpdateParticles(0.1f);
    EXPECT_EQ(Resting->Tables.LocationTable[0], At);
    EXPECT_NEAR(Resting->Tables.TimeTable[0], 0.2f, 1e-5f);
}

TEST_F(ParticleCollisionTest, TheBounceLimitKillsOrRespawnsOnTheFirstHit)
{
    USpriteEmitter* const Killed = Faller([](USpriteEmitter* E) {
        E->UseMaxCollisions = 1;
        E->MaxCollisions = FRange(1.f, 1.f);
    });
    ASSERT_NE(Killed->Tables.HitCountTable, nullptr);
    // The 0.1 step would carry the particle 50 down from a height of 10, so it meets the floor
    // once, which already uses up a limit of 1.
    Killed->UpdateParticles(0.1f);
    EXPECT_EQ(Killed->RenderableParticles, 0);

    USpriteEmitter* const Respawned = Faller([](USpriteEmitter* E) {
        E->UseMaxCollisions = 1;
        E->MaxCollisions = FRange(1.f, 1.f);
        E->RespawnDeadParticles = 1;
    });
    Respawned->UpdateParticles(0.1f);
    EXPECT_EQ(Respawned->RenderableParticles, 1);
    EXPECT_NEAR(Respawned->Tables.TimeTable[0], 0.05f, 1e-5f);
    // The count belongs to the particle's present life, so a respawn has to clear it or the new
    // particle would start at its limit.
    EXPECT_EQ(Respawned->Tables.HitCountTable[0], 0);
}

TEST_F(ParticleCollisionTest, AHitSpawnsInTheOtherEmitterItsIndexClampedIntoTheList)
{
    USpriteEmitter* const E = Faller([](USpriteEmitter* E) {
        E->SpawnFromOtherEmitter = 5;
        E->SpawnAmount = 2;
    });
    // Other has to be in the actor's list before the update: with two emitters there, index 5 is
    // clamped to 1, which is Other, and the clamped value is written back.
    USpriteEmitter* const Other = ReadyEmitter(3);
    Other->Owner = Actor;
    E->UpdateParticles(0.1f);
    EXPECT_EQ(E->SpawnFromOtherEmitter, 1);
    EXPECT_EQ(Other->ActiveParticles, 2);
    EXPECT_EQ(Other->ParticleIndex, 2);
    EXPECT_EQ(Other->RenderableParticles, 2);
    // Where the hit was, just off the floor; neither the actor nor the global offset is added.
    EXPECT_NEAR(Other->Tables.LocationTable[1].Z, 0.01f, 1e-4f);
    EXPECT_EQ(Other->Tables.FlagsTable[1], PFLAG_Alive | PFLAG_Fresh);
}

TEST_F(ParticleCollisionTest, APlaneIsHitWhenTheSideChangesFromOnItToInFront)
{
    // With no solids left, only the plane can turn the particle.
    Model->Solids.clear();
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->UseCollisionPlanes = 1;
        E->CollisionPlanes.AddItem(FPlane(0.f, 0.f, 2.f, 0.f));
        E->StartVelocityRange.Z = FRange(50.f, 50.f);
    });
    // Scales the plane to a unit normal: (0, 0, 2, 0) becomes (0, 0, 1, 0).
    E->PostEditChange();
    EXPECT_EQ(E->CollisionPlanes(0), FPlane(0.f, 0.f, 1.f, 0.f));
    E->Owner = Actor;
    E->SpawnParticle(0, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    E->ActiveParticles = 1;
    // The particle starts exactly on the plane and would reach Z 5, in front of it. That counts as
    // a hit at Z 0, so it ends 0.01 off the plane with its direction reversed at unit speed.
    E->UpdateParticles(0.1f);
    EXPECT_NEAR(E->Tables.LocationTable[0].Z, 0.01f, 1e-4f);
    EXPECT_EQ(E->Tables.VelocityTable[0], FVector(0.f, 0.f, -1.f));
}
