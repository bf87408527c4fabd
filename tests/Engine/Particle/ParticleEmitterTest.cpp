// Emitter tables, their life cycle and script natives; spawning and the
// per-frame update.
#include "FailingMalloc.h"
#include "ParticleTestSupport.h"
#include "RecordingSoundSet.h"

// Checks an emitter from the laying out of its tables, through spawning, moving and expiry, to its
// clean-up and to a failed allocation. Settings go in before Initialize, which decides from them
// which tables exist; particles then arrive by a direct SpawnParticle, by a rate, or as
// DeferredParticles that the next UpdateParticles turns into live slots. Tests that spawn directly
// set ActiveParticles themselves where a later call depends on it. The expected values are mostly
// small sums of rate, life and step.
class ParticleEmitterTest : public ParticleWorld
{
};

TEST_F(ParticleEmitterTest, TheColourMultiplierTableExistsOnlyForARangeThatVaries)
{
    struct FCase { FRange X; bool bTable, bConstant; };
    // A fixed 1 changes no colour and needs neither form; a fixed 0.5 on all three channels is
    // held as one constant; 0.5 to 1 differs from particle to particle and so needs a value per
    // slot.
    const FCase Cases[] = {
        { FRange(1.f, 1.f), false, false },
        { FRange(0.5f, 0.5f), false, true },
        { FRange(0.5f, 1.f), true, false },
    };
    for (const FCase& C : Cases)
    {
        USpriteEmitter* const E = ReadyEmitter(4, [&](USpriteEmitter* E) {
            E->ColorMultiplierRange.X = C.X;
            if (C.bConstant)
                E->ColorMultiplierRange.Y = E->ColorMultiplierRange.Z = C.X;
        });
        EXPECT_EQ(E->Tables.ColorMultiplierTable != nullptr, C.bTable) << C.X.Min;
        EXPECT_EQ((bool)E->UseConstantColorMultiplier, C.bConstant) << C.X.Min;
    }
}

TEST_F(ParticleEmitterTest, InitializeLaysOutOnlyTheTablesTheSettingsNeed)
{
    USpriteEmitter* const Plain = ReadyEmitter(5);
    EXPECT_EQ(Plain->TablesSize, 5);
    EXPECT_TRUE(Plain->Initialized);
    EXPECT_FALSE(Plain->Tables.OldLocationTable || Plain->Tables.SpinTable || Plain->Tables.HitCountTable);

    USpriteEmitter* const Full = ReadyEmitter(5, [](USpriteEmitter* E) {
        E->UseCollision = E->UseMaxCollisions = E->SpinParticles = 1;
        E->UseDirectionAs = 1;
    });
    EXPECT_TRUE(Full->Tables.OldLocationTable && Full->Tables.HitCountTable && Full->Tables.SpinTable);
    // Spinning with both spin ranges zero is switched off; the table stays.
    EXPECT_FALSE(Full->SpinParticles);
    // Both have five slots, so the larger block comes from the extra tables alone.
    EXPECT_GT(Full->TablesMallocSize, Plain->TablesMallocSize);

    // A slot count from a package below zero gives tables of no slots.
    USpriteEmitter* const Negative = ReadyEmitter(-3);
    EXPECT_EQ(Negative->TablesSize, 0);
    // An update over no slots must be harmless, as the tables hold nothing to index.
    Negative->UpdateParticles(0.1f);
    EXPECT_EQ(Negative->RenderableParticles, 0);

    Full->CleanUp();
    EXPECT_FALSE(Full->Initialized);
    EXPECT_EQ(Full->Tables.LocationTable, nullptr);
    EXPECT_EQ(Full->TablesMallocSize, 0);
}

TEST_F(ParticleEmitterTest, TheScriptNativesSpawnResizeTriggerAndReset)
{
    USpriteEmitter* const E = ReadyEmitter(3);
    // A finished emitter comes back for requested particles, at most its slots.
    E->AllParticlesDead = 1;
    // The native only records the request; the particles appear in the next update. Five are asked
    // for and three fit, and the other two are dropped, as DeferredParticles is 0 afterwards.
    Call((UParticleEmitter*)E, &UParticleEmitter::execSpawnParticle, [](FScriptAssembler& A) { A.IntConst(5); });
    EXPECT_FALSE(E->AllParticlesDead);
    EXPECT_EQ(E->DeferredParticles, 5);
    E->UpdateParticles(0.1f);
    EXPECT_EQ(E->RenderableParticles, 3);
    EXPECT_EQ(E->DeferredParticles, 0);

    // Resizing drops every particle.
    Call((UParticleEmitter*)E, &UParticleEmitter::execSetMaxParticles, [](FScriptAssembler& A) { A.IntConst(6); });
    EXPECT_EQ(E->TablesSize, 6);
    EXPECT_EQ(E->ActiveParticles, 0);

    // A trigger granting nothing changes nothing; one granting two wakes the emitter.
    E->Owner = Actor;
    E->Inactive = E->AllParticlesDead = 1;
    Call((UParticleEmitter*)E, &UParticleEmitter::execTrigger, [](FScriptAssembler&) {});
    EXPECT_TRUE(E->Inactive && E->AllParticlesDead);
    E->SpawnOnTriggerRange = FRange(2.f, 2.f);
    // Makes the trigger flip Disabled as well, which goes from clear to set here.
    E->TriggerDisabled = 1;
    Call((UParticleEmitter*)E, &UParticleEmitter::execTrigger, [](FScriptAssembler&) {});
    EXPECT_FALSE(E->Inactive || E->AllParticlesDead);
    EXPECT_EQ(E->CurrentSpawnOnTrigger, 2);
    EXPECT_TRUE(E->Disabled);
    // Reset restores Disabled from the copy Initialize took.
    Call((UParticleEmitter*)E, &UParticleEmitter::execReset, [](FScriptAssembler&) {});
    EXPECT_FALSE(E->Disabled);
    // Reset also lets go of the owner, so a test that goes on using the emitter must set it again.
    EXPECT_EQ(E->Owner, nullptr);
}

TEST_F(ParticleEmitterTest, AParticleIsFoundOnlyWhileItsSlotLives)
{
    USpriteEmitter* const E = ReadyEmitter(4, [](USpriteEmitter* E) {
        E->StartVelocityRange.Z = FRange(30.f, 30.f);
    });
    E->SpawnParticle(0, 0.f, 0, 0, FVector(1.f, 2.f, 3.f));
    // Puts slot 1 inside the range in use, so that only its cleared flags make it not found. Slot
    // 2 exists in the tables but lies past this count, and -1 is no slot at all.
    E->ActiveParticles = 2;
    E->Tables.FlagsTable[1] = 0;
    struct FCase { INT Index; bool bFound; };
    for (const FCase& C : { FCase{ 0, true }, FCase{ 1, false }, FCase{ 2, false }, FCase{ -1, false } })
    {
        FParticleHandle Handle;
        Handle.ParticleEmitter = E;
        Handle.ParticleIndex = C.Index;
        FVector Location, Velocity;
        // A handle that names no live particle gives zero for both vectors, so a caller cannot
        // tell it from a still particle at the origin.
        UParticleEmitter::GetParticleLocationAndVelocity(Handle, Location, Velocity);
        EXPECT_EQ(Location, C.bFound ? FVector(1.f, 2.f, 3.f) : FVector(0.f, 0.f, 0.f)) << C.Index;
        EXPECT_EQ(Velocity, C.bFound ? FVector(0.f, 0.f, 30.f) : FVector(0.f, 0.f, 0.f)) << C.Index;
    }
}

TEST_F(ParticleEmitterTest, RateSpawningCarriesTheFractionAndFillsTheRingOldestFirst)
{
    USpriteEmitter* const E = ReadyEmitter(4);
    // 10 a second for 0.05 s with 0.6 carried: one particle, 0.1 left.
    EXPECT_NEAR(E->SpawnParticles(0.6f, 10.f, 0.05f), 0.1f, 1e-5f);
    EXPECT_EQ(E->ActiveParticles, 1);
    EXPECT_EQ(E->ParticleIndex, 1);

    // Six into a ring of four: slots 0-3, then 0 and 1 again.
    USpriteEmitter* const Ring = ReadyEmitter(4);
    // 40 a second for 0.1 s is four particles, which fill the ring and bring the next slot back to
    // 0; the 20 a second that follows gives two more, over slots 0 and 1.
    Ring->SpawnParticles(0.f, 40.f, 0.1f);
    Ring->SpawnParticles(0.f, 20.f, 0.1f);
    EXPECT_EQ(Ring->ActiveParticles, 4);
    EXPECT_EQ(Ring->ParticleIndex, 2);
    // The oldest first: slots 0 and 1 hold the two youngest now.
    EXPECT_LT(Ring->Tables.TimeTable[1], Ring->Tables.TimeTable[2]);
    // No update runs between the two calls, so these ages come from the spawning itself, which
    // spreads a batch over its step; the last one spawned has age 0.
    EXPECT_NEAR(Ring->Tables.TimeTable[1], 0.f, 1e-5f);

    // A trigger grant of 3 caps a rate that yields 5.
    USpriteEmitter* const Granted = ReadyEmitter(8);
    // The rate alone gives 50 * 0.1 = 5. The grant is used up by what it lets through, 3 down to
    // 0.
    Granted->CurrentSpawnOnTrigger = 3;
    Granted->SpawnParticles(0.f, 50.f, 0.1f);
    EXPECT_EQ(Granted->ActiveParticles, 3);
    EXPECT_EQ(Granted->CurrentSpawnOnTrigger, 0);

    // SpawningTime 2: spawning stops for good after two seconds.
    USpriteEmitter* const Timed = ReadyEmitter(100);
    // Three calls of one second at 10 a second would give 30; the third falls after the limit and
    // adds nothing. The 100 slots keep the ring size from capping the count.
    Timed->SpawningTime = 2.f;
    for (INT i = 0; i < 3; i++)
        Timed->SpawnParticles(0.f, 10.f, 1.f);
    EXPECT_EQ(Timed->ActiveParticles, 20);
}

TEST_F(ParticleEmitterTest, AStartAgePastTheLifeRespawnsWithTheRemainderAndAlwaysEnds)
{
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) { E->LifetimeRange = FRange(0.4f, 0.4f); });
    // An age of 1 passes the 0.4 life twice: 1 - 0.4 - 0.4 leaves 0.2. The Fresh flag passed in
    // does not survive the respawn.
    E->SpawnParticle(0, 1.f, PFLAG_Fresh, 0, FVector(0.f, 0.f, 0.f));
    EXPECT_NEAR(E->Tables.TimeTable[0], 0.2f, 1e-5f);
    EXPECT_EQ(E->Tables.FlagsTable[0], PFLAG_Alive);

    // A start age that always passes the life is bounded, not endless.
    E->InitialTimeRange = FRange(0.5f, 0.5f);
    // Each new life would begin at 0.5, already past 0.4, so respawning alone never gets below the
    // life. Only the end of the call and a live particle are checked, not the age it settles on.
    E->SpawnParticle(1, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    EXPECT_TRUE(E->Tables.FlagsTable[1] & PFLAG_Alive);
}

TEST_F(ParticleEmitterTest, TheUpdateMovesClampsAndRespawnsAlongTheOwnersPath)
{
    USpriteEmitter* const E = ReadyEmitter(4, [](USpriteEmitter* E) {
        E->StartVelocityRange = FRangeVector(FRange(300.f, 300.f), FRange(-50.f, -50.f), FRange(500.f, 500.f));
        E->MaxAbsVelocity = FVector(0.f, 0.f, 100.f);
    });
    Call((UParticleEmitter*)E, &UParticleEmitter::execSpawnParticle, [](FScriptAssembler& A) { A.IntConst(1); });
    E->UpdateParticles(0.1f);
    // Z is cut from 500 to 100. The zero limits on X and Y stop those axes, whichever sign the
    // velocity has, rather than leaving them unlimited.
    EXPECT_EQ(E->Tables.VelocityTable[0], FVector(0.f, 0.f, 100.f));
    E->UpdateParticles(0.1f);
    // The first update only spawned the particle; the second moves it 100 * 0.1 = 10.
    EXPECT_NEAR(E->Tables.LocationTable[0].Z, 10.f, 1e-3f);
    EXPECT_NEAR(E->Tables.LocationTable[0].X, 0.f, 1e-3f);

    // Expiring particles of a moving owner are re-spawned spread along its path.
    USpriteEmitter* const R = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->LifetimeRange = FRange(1.f, 1.f);
        E->RespawnDeadParticles = 1;
    });
    R->SpawnParticle(0, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    R->SpawnParticle(1, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    R->ActiveParticles = 2;
    // The owner is taken to have come from X -100 to 0 during the step. Two particles expire, so
    // they are placed at the halfway point, -50, and at the end, 0. Each keeps the 0.5 by which
    // the 1.5 step passed its life of 1.
    Actor->OldLocation = FVector(-100.f, 0.f, 0.f);
    R->UpdateParticles(1.5f);
    EXPECT_NEAR(R->Tables.LocationTable[0].X, -50.f, 1e-3f);
    EXPECT_NEAR(R->Tables.LocationTable[1].X, 0.f, 1e-3f);
    EXPECT_NEAR(R->Tables.TimeTable[0], 0.5f, 1e-5f);
    EXPECT_EQ(R->RenderableParticles, 2);
}

TEST_F(ParticleEmitterTest, WithoutRespawningExpiredParticlesDieAndTheEmitterFinishes)
{
    USpriteEmitter* const E = ReadyEmitter(3, [](USpriteEmitter* E) { E->LifetimeRange = FRange(0.5f, 0.5f); });
    E->DeferredParticles = 2;
    E->UpdateParticles(0.1f);
    EXPECT_EQ(E->RenderableParticles, 2);
    EXPECT_FALSE(E->AllParticlesDead);
    EXPECT_TRUE(E->BoundingBox.IsValid);
    E->UpdateParticles(0.5f);
    EXPECT_EQ(E->RenderableParticles, 0);
    // The finished state is read after an update that begins with no live particle; nothing is
    // asserted about the flag in the update where the last ones expire.
    E->UpdateParticles(0.1f);
    EXPECT_TRUE(E->AllParticlesDead);
    EXPECT_FALSE(E->BoundingBox.IsValid);
}

TEST_F(ParticleEmitterTest, SpawnAndDeathPlayTheOwnersBehavioursOnTheParticle)
{
    URecordingSoundSet* const Sounds = NewObject<URecordingSoundSet>();
    UEngine* const Engine = NewObject<UGameEngine>();
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->SpawningSound = 1;
        E->SpawningSoundIndex = FRange(3.f, 7.f);
        E->LifetimeRange = FRange(0.5f, 0.5f);
    });
    // Without an audio subsystem nothing plays.
    E->DeferredParticles = 1;
    E->UpdateParticles(0.1f);
    EXPECT_TRUE(Sounds->OnParticles.empty());

    // Audio only has to be non-null here. It really points at the engine object, so nothing may
    // call through it as an audio subsystem.
    Engine->Audio = (UAudioSubsystem*)(void*)Engine;
    Level->Engine = Engine;
    Actor->SoundSet = Sounds;
    E->DeferredParticles = 1;
    E->UpdateParticles(0.1f);
    E->UpdateParticles(0.5f);
    // Each pair is a sound index and a slot. The low end of the range, 3, goes with the spawn in
    // slot 1, and the high end, 7, with both deaths. Slot 0 spawned silently before there was
    // audio, yet its death is heard.
    const std::vector<std::pair<INT, INT>> Expected = { { 3, 1 }, { 7, 0 }, { 7, 1 } };
    EXPECT_EQ(Sounds->OnParticles, Expected);
    // Undone before the test ends so that no later clean-up follows the false audio pointer or the
    // other links.
    Level->Engine = nullptr;
    Engine->Audio = nullptr;
    Actor->SoundSet = nullptr;
}

// Tables that cannot be had leave an emitter without slots, which updates
// and draws nothing, instead of slot counts over null tables.
TEST_F(ParticleEmitterTest, TablesThatCannotBeHadLeaveAnEmitterWithoutSlots)
{
    // Added without being initialised, because Initialize has to run while the failing allocator
    // is in place.
    USpriteEmitter* const E = AddEmitter(1000000);
    E->UseRevolution = E->SpinParticles = E->UseSizeScale = E->UseVelocityScale = E->UseCollision = 1;
    // A non-zero spin keeps SpinParticles from being switched off, so its table stays among those
    // asked for.
    E->SpinsPerSecondRange.X = FRange(1.f, 1.f);
    E->InitialParticlesPerSecond = 1000.f;
    FFailingMalloc Failing;
    // This is 1048576, while a million slots of a single 4-byte value already need 4000000 bytes.
    Failing.Limit = 1 << 20;
    FMalloc* const Saved = GMalloc;
    // The allocator is swapped around Initialize alone and put back before the checks, which may
    // allocate themselves, and before Failing goes out of scope.
    GMalloc = &Failing;
    E->Initialize(E->MaxParticles);
    GMalloc = Saved;
    EXPECT_EQ(E->TablesSize, 0);
    EXPECT_EQ(E->MaxActiveParticles, 0);
    EXPECT_EQ(E->Tables.LocationTable, nullptr);
    E->Owner = Actor;
    // At 1000 a second this step would ask for 100 particles; with no slots it must spawn none,
    // both here and through the actor's own Tick.
    E->UpdateParticles(0.1f);
    Actor->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(E->ActiveParticles, 0);
}
