// The emitter actor: start delays, low detail, auto destruction, Kill, its
// motion and bounds, and what it answers the rest of the engine.
#include "ParticleTestSupport.h"
#include "ProjectorLists.h"

class EmitterActorTest : public ParticleWorld
{
protected:
    // Ticks the actor Count times by DeltaTime; how many ticks it lived through.
    INT TickFor(INT Count, FLOAT DeltaTime)
    {
        for (INT i = 0; i < Count; i++)
        {
            if (Actor->bDeleteMe)
                return i;
            Actor->Tick(DeltaTime, LEVELTICK_All);
        }
        return Count;
    }
};

TEST_F(EmitterActorTest, AStartDelayKeepsAnAutoDestroyActorAliveUntilItEnds)
{
    Actor->AutoDestroy = 1;
    USpriteEmitter* const E = AddEmitter(4);
    E->InitialDelayRange = FRange(2.f, 2.f);
    EXPECT_EQ(TickFor(3, 0.5f), 3);
    EXPECT_FALSE(Actor->bDeleteMe);
    EXPECT_NEAR(E->InitialDelay, 0.5f, 1e-5f);
    // The fourth tick ends the delay and updates: nothing spawned, so the
    // emitter finds itself dead, and the next tick the actor goes.
    TickFor(1, 0.5f);
    EXPECT_FALSE(Actor->bDeleteMe);
    EXPECT_TRUE(E->AllParticlesDead);
    TickFor(1, 0.5f);
    EXPECT_TRUE(Actor->bDeleteMe);
}

TEST_F(EmitterActorTest, LowDetailShrinksOnlyEmittersOfMoreThanTwelveSlots)
{
    Info->DetailMode = 0;
    struct FCase { INT Max, Expected; };
    for (const FCase& C : { FCase{ 12, 12 }, FCase{ 40, 20 } })
    {
        USpriteEmitter* const E = AddEmitter(C.Max);
        E->LowDetailFactor = 0.5f;
        TickFor(1, 0.1f);
        EXPECT_EQ(E->TablesSize, C.Expected) << C.Max;
        EXPECT_EQ(E->Owner, Actor);
    }
}

TEST_F(EmitterActorTest, KillStopsSpawningAndTheActorGoesWithItsLastParticle)
{
    USpriteEmitter* const E = AddEmitter(10);
    E->RespawnDeadParticles = 1;
    E->InitialParticlesPerSecond = E->ParticlesPerSecond = 10.f;
    E->LifetimeRange = FRange(1.f, 1.f);
    TickFor(20, 0.1f);
    EXPECT_EQ(E->RenderableParticles, 10);
    EXPECT_TRUE(Actor->BoundingBox.IsValid);

    Actor->Kill();
    EXPECT_TRUE(Actor->AutoDestroy);
    EXPECT_TRUE(E->KillPending);
    INT Ticks = TickFor(15, 0.1f);
    EXPECT_TRUE(Actor->bDeleteMe);
    // The last particles expire within a second; the tick after sees them all dead.
    EXPECT_LE(Ticks, 12);
    EXPECT_GE(Ticks, 10);
}

TEST_F(EmitterActorTest, AnActorWithEveryEmitterDisabledStays)
{
    Actor->AutoDestroy = 1;
    AddEmitter(4)->Disabled = 1;
    EXPECT_EQ(TickFor(5, 0.5f), 5);
    EXPECT_FALSE(Actor->bDeleteMe);
    // An emitter's own AutoDestroy does not disable it inside an AutoDestroy actor.
    USpriteEmitter* const Inner = AddEmitter(4);
    Inner->AutoDestroy = 1;
    const INT InnerIndex = (INT)Inner->GetIndex();
    TickFor(1, 0.5f);
    EXPECT_TRUE(Inner->AllParticlesDead);
    EXPECT_FALSE(Inner->Disabled);
    TickFor(1, 0.5f);
    EXPECT_TRUE(Actor->bDeleteMe);
    // Spawned during play, the actor deleted its emitters with itself.
    EXPECT_TRUE(Actor->DeleteParticleEmitters);
    EXPECT_EQ(UObject::GObjObjects(InnerIndex), nullptr);
}

TEST_F(EmitterActorTest, TheActorsMotionGivesItsVelocityAndRelativeBoxesJoinTransformed)
{
    USpriteEmitter* const Relative = AddEmitter(2);
    Relative->CoordinateSystem = PTCS_Relative;
    Relative->StartLocationOffset = FVector(10.f, 0.f, 0.f);
    Relative->DeferredParticles = 1;
    TickFor(1, 0.1f);
    Actor->Location = FVector(100.f, 0.f, 0.f);
    Actor->Rotation = FRotator(0, 16384, 0);
    TickFor(1, 0.1f);
    EXPECT_NEAR(Actor->AbsoluteVelocity.X, 1000.f, 1e-2f);
    // The particle at local (10, 0, 0) turned a quarter about Z and moved to the actor.
    const FVector Center = (Actor->BoundingBox.Min + Actor->BoundingBox.Max) * 0.5f;
    EXPECT_NEAR(Center.X, 100.f, 1e-2f);
    EXPECT_NEAR(Center.Y, 10.f, 1e-2f);
    EXPECT_EQ(Actor->OldLocation, Actor->Location);
}

TEST_F(EmitterActorTest, TheEngineAsksEmittersForTheirDrawPasses)
{
    USpriteEmitter* const E = AddEmitter(2);
    DWORD F = 0;
    EXPECT_TRUE(Actor->IsMovableRenderActor());
    EXPECT_TRUE(EmitterDrawFlags(Actor, F));
    EXPECT_EQ(F, (DWORD)MDF_Transparent);
    E->GlowParticle = 1;
    F = 0;
    EmitterDrawFlags(Actor, F);
    EXPECT_EQ(F, (DWORD)(MDF_Transparent | MDF_Glow));
    AActor* const Other = Spawn<ALevelTestActor>();
    EXPECT_FALSE(Other->IsMovableRenderActor());
    EXPECT_FALSE(EmitterDrawFlags(Other, F));
}

TEST_F(EmitterActorTest, AWarmUpRunsItsStepsOnceBeforeTheFirstUpdate)
{
    USpriteEmitter* const E = AddEmitter(100);
    E->InitialParticlesPerSecond = 10.f;
    E->LifetimeRange = FRange(2.f, 2.f);
    E->WarmupTicksPerSecond = 10.f;
    E->RelativeWarmupTime = 0.5f;
    // Ten steps of 0.1 s (10 a second over half the mean life of 2 s), then the tick's own.
    TickFor(1, 0.1f);
    EXPECT_TRUE(E->WarmedUp);
    EXPECT_EQ(E->RenderableParticles, 11);
    TickFor(1, 0.1f);
    EXPECT_EQ(E->RenderableParticles, 12);
}

// Warm-up settings from a package: a count of updates past any use takes a
// bounded number, and a rate that is not positive takes none.
TEST_F(EmitterActorTest, AWarmUpTakesABoundedNumberOfSteps)
{
    struct FCase { FLOAT Rate, Relative; FLOAT MaxAge; };
    const FCase Cases[] = { { 100.f, 1e-3f, 10.2f }, { -10.f, -1.f, 0.2f }, { 10.f, NAN, 0.2f } };
    for (const FCase& C : Cases)
    {
        Actor->Emitters.Empty();
        USpriteEmitter* const E = AddEmitter(1);
        E->InitialParticlesPerSecond = 1000.f;
        E->LifetimeRange = FRange(1e6f, 1e6f);
        E->WarmupTicksPerSecond = C.Rate;
        E->RelativeWarmupTime = C.Relative;
        TickFor(1, 0.1f);
        ASSERT_TRUE(E->Tables.TimeTable) << C.Rate;
        EXPECT_LE(E->Tables.TimeTable[0], C.MaxAge) << C.Rate;
        EXPECT_TRUE(E->WarmedUp) << C.Rate;
    }
}

// An emitter spawned in play has its render data made before its first
// tick, when it has no particles and no bounds: that first tick has the
// scene take its bounds anew, so that it is drawn where its particles are
// from then on; later ticks that update particles leave the render data be.
TEST_F(EmitterActorTest, TheFirstTickHasTheSceneTakeTheBoundsItsParticlesGive)
{
    USpriteEmitter* const E = AddEmitter(4);
    E->InitialParticlesPerSecond = E->ParticlesPerSecond = 100.f;
    E->LifetimeRange = FRange(10.f, 10.f);
    const INT Before = Actor->RenderRevision;
    TickFor(1, 0.1f);
    EXPECT_NE(Actor->RenderRevision, Before);
    EXPECT_TRUE(Actor->BoundingBox.IsValid);
    const INT AfterFirst = Actor->RenderRevision;
    TickFor(2, 0.1f);
    EXPECT_EQ(Actor->RenderRevision, AfterFirst);
}

TEST_F(EmitterActorTest, DrawingHandsItsFirstFourProjectorsToTheSharedParticleMaterial)
{
    SeatViewportPlayer();
    URevPartMat* const Material = GEngine->ParticleMaterial;
    ASSERT_NE(Material, nullptr);
    UTexture* const Bitmap = NewObject<UTexture>();
    UShader* const NotABitmap = NewObject<UShader>();
    FProjectorRenderInfo Infos[5];
    FProjectorList List[5];
    for (INT i = 0; i < 5; i++)
    {
        Infos[i].Material = i == 1 ? (UMaterial*)NotABitmap : Bitmap;
        Infos[i].ProjectorFlags = i == 0 ? PRF_Projected | PRF_Gradient : PRF_Gradient;
        Infos[i].FrameBufferBlendingOp = (BYTE)(i + 1);
        Infos[i].Matrix.M[3][0] = (FLOAT)i;
        List[i] = { &Infos[i], i < 4 ? &List[i + 1] : nullptr };
    }
    Actor->Initialized = 1;
    Actor->UseParticleProjectors = 1;
    FParticleView View;
    FRecordingRenderInterface RI;
    Actor->Render(nullptr, View, nullptr, &RI, List);

    ASSERT_EQ(Material->NumProjectors, 4);
    for (INT i = 0; i < 4; i++)
    {
        const FParticleProjectorInfo& Slot = Material->Projectors[i];
        EXPECT_EQ(Slot.BitmapMaterial, i == 1 ? nullptr : Bitmap) << i;
        EXPECT_EQ(Slot.Projected, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(Slot.BlendMode, i + 1) << i;
        EXPECT_EQ(Slot.Matrix.M[3][0], (FLOAT)i) << i;
    }

    // Without the flag the material keeps what it had; with it, no list takes none.
    Actor->UseParticleProjectors = 0;
    Actor->Render(nullptr, View, nullptr, &RI, &List[4]);
    EXPECT_EQ(Material->NumProjectors, 4);
    Actor->UseParticleProjectors = 1;
    Actor->Render(nullptr, View, nullptr, &RI, nullptr);
    EXPECT_EQ(Material->NumProjectors, 0);
}
