// The pair rules: who blocks whom, who overlaps, how touches begin and end,
// and what each kind of trace may hit.
#include "LevelTestSupport.h"

// Checks the yes-or-no rules between two actors by setting flags on them directly and asking the
// collision methods, with no movement or full trace involved. The blocking and trace rules run
// from tables whose Setup functions only switch things on, so the loops clear the state before
// each case. IsBlockedBy has a direction: the actor asked and the one passed in play different
// roles. Touches are also watched through the log of script events, which is emptied between
// stages.
TEST_F(LevelWorld, BlockingRulesBetweenTwoActors)
{
    AActor* const A = Spawn();
    AActor* const B = Spawn();
    struct FCase
    {
        const char* What;
        void (*Setup)(AActor* A, AActor* B);
        bool bBlocked;
    };
    // Between plain actors both need bBlockActors. Against world geometry the walker's
    // bCollideWorld decides, which is why two blockers fail in the "world, no world" case. A
    // blocking mover or brush also stops a walker that has only bCollideWorld, and for the mover
    // bIgnoreEncroachers lifts that.
    const FCase Cases[] = {
        { "two blockers",           [](AActor* A, AActor* B) { A->bBlockActors = B->bBlockActors = 1; }, true },
        { "one blocker",            [](AActor* A, AActor* B) { B->bBlockActors = 1; }, false },
        { "world geometry",         [](AActor* A, AActor* B) { B->bWorldGeometry = 1; A->bCollideWorld = 1; }, true },
        { "world, no world",        [](AActor* A, AActor* B) { B->bWorldGeometry = 1; B->bBlockActors = 1; A->bBlockActors = 1; }, false },
        { "mover blocks walker",    [](AActor* A, AActor* B) {
              // The rule needs a non-null StaticMesh; B's own address serves as a marker and is
              // not a mesh, so it must not be followed.
              B->bCollideActors = 1; B->bIsAMover = 1; B->StaticMesh = (UStaticMesh*)B; B->bBlockActors = 1;
              A->bCollideWorld = 1; }, true },
        { "ignores encroachers",    [](AActor* A, AActor* B) {
              B->bCollideActors = 1; B->bIsAMover = 1; B->StaticMesh = (UStaticMesh*)B; B->bBlockActors = 1;
              A->bCollideWorld = 1; A->bIgnoreEncroachers = 1; }, false },
        { "brush blocks",           [](AActor* A, AActor* B) {
              B->Brush = (UModel*)B; B->bIsABrush = 1; B->bBlockActors = 1; A->bCollideWorld = 1; }, true },
    };
    for (const FCase& C : Cases)
    {
        for (AActor* X : { A, B })
        {
            // Without this, bBlockActors on A from the first case would survive into "one blocker"
            // and make it block.
            X->bBlockActors = X->bCollideWorld = X->bWorldGeometry = X->bCollideActors = X->bIsAMover = 0;
            X->bIgnoreEncroachers = X->bIsABrush = 0;
            X->StaticMesh = nullptr;
            X->Brush = nullptr;
        }
        C.Setup(A, B);
        EXPECT_EQ(A->IsBlockedBy(B), C.bBlocked) << C.What;
    }
    for (AActor* X : { A, B })
    {
        X->StaticMesh = nullptr;
        X->Brush = nullptr;
    }
}

TEST_F(LevelWorld, ProjectilesAreBlockedByWhatBlocksProjectiles)
{
    AActor* const Wall = Spawn();
    AActor* const Shot = Level->SpawnActor(AProjectile::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                           FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Shot, nullptr);
    Wall->bBlockProjectiles = 1;
    EXPECT_TRUE(Shot->IsBlockedBy(Wall));
    EXPECT_FALSE(Spawn()->IsBlockedBy(Wall));
}

TEST_F(LevelWorld, CylindersOverlapOnlyStrictlyInsideBothSizes)
{
    AActor* const A = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
    AActor* const B = Spawn(FVector(20.f, 0.f, 0.f), 10.f, 10.f);
    A->bBlockNonZeroExtentTraces = 1;
    // Two radii of 10 add up to 20. At a distance of exactly 20 the cylinders only touch, which
    // does not count; at 19.9 they overlap.
    EXPECT_FALSE(A->IsOverlapping(B)) << "touching edges";
    B->Location.X = 19.9f;
    EXPECT_TRUE(A->IsOverlapping(B));
    // From here one condition at a time is broken and put back, so each refusal has a single
    // cause.
    B->bOnlyAffectPawns = 1;
    EXPECT_FALSE(A->IsOverlapping(B));
    B->bOnlyAffectPawns = 0;
    A->bBlockNonZeroExtentTraces = 0;
    EXPECT_FALSE(A->IsOverlapping(B)) << "neither blocks extent traces";
    A->bBlockNonZeroExtentTraces = 1;
    B->SetBase(A);
    EXPECT_FALSE(A->IsOverlapping(B)) << "joined through the base";
}

TEST_F(LevelWorld, TouchesBeginAndEndOnceOnEachSide)
{
    AActor* const A = Spawn();
    AActor* const B = Spawn();
    GSeenEvents().clear();
    A->BeginTouch(B);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{ "Touch", "Touch" }));
    EXPECT_EQ(A->Touching.FindItemIndex(B), 0);
    EXPECT_EQ(B->Touching.FindItemIndex(A), 0);
    A->BeginTouch(B);
    EXPECT_EQ(GSeenEvents().size(), 2u) << "already touching";
    GSeenEvents().clear();
    // The second argument leaves the caller out of the event, so only B is told, yet both lists
    // lose their entry.
    A->EndTouch(B, 1);
    ASSERT_EQ(GSeenEvents().size(), 1u) << "the skipped side hears nothing";
    EXPECT_EQ(GSeenEvents()[0].Receiver, B);
    EXPECT_EQ(A->Touching.Num() + B->Touching.Num(), 0);
    // A Touch that ends the touch at once: the other side never hears of it.
    GSeenEvents().clear();
    // A hears Touch first and drops B inside the event. BeginTouch has to look at A's list again
    // afterwards, or B would get a Touch for a contact that is already over.
    GEventReactions()["Touch"] = [](AActor* Self, AActor* Other) { Self->Touching.RemoveItem(Other); };
    A->BeginTouch(B);
    EXPECT_EQ(CountEvents("Touch", B), 0);
    EXPECT_EQ(B->Touching.Num(), 0);
}

TEST_F(LevelWorld, TraceFlagsChooseWhatATraceMayHit)
{
    AActor* const Source = Spawn();
    AActor* const Target = Spawn();
    struct FCase
    {
        const char* What;
        DWORD Flags;
        AActor* Source;
        void (*Setup)(AActor* Target);
        bool bHit;
    };
    // Bits can narrow as well as allow: TRACE_ShadowCast rejects a target without bShadowCast even
    // when TRACE_Others is set. World geometry is not covered by TRACE_Others, and a blocking
    // trace without a source misses even a blocking target.
    const FCase Cases[] = {
        { "others",                     TRACE_Others,                     Source,  [](AActor*) {}, true },
        { "no others bit",              TRACE_Pawns,                      Source,  [](AActor*) {}, false },
        { "shadow, not a caster",       TRACE_Others | TRACE_ShadowCast,  Source,  [](AActor*) {}, false },
        { "shadow caster",              TRACE_ShadowCast,                 Source,  [](AActor* T) { T->bShadowCast = 1; }, true },
        { "blocking, no source",        TRACE_Others | TRACE_Blocking,    nullptr, [](AActor* T) { T->bBlockActors = 1; }, false },
        { "projectile target",          TRACE_Others | TRACE_OnlyProjActor, Source, [](AActor* T) { T->bProjTarget = 1; }, true },
        { "projector, accepts",         TRACE_Projectors,                 Source,  [](AActor* T) { T->bAcceptsProjectors = 1; }, true },
        { "world geometry, no bit",     TRACE_Others,                     Source,  [](AActor* T) { T->bWorldGeometry = 1; }, false },
        { "world geometry",             TRACE_LevelGeometry,              Source,  [](AActor* T) { T->bWorldGeometry = 1; }, true },
    };
    for (const FCase& C : Cases)
    {
        Target->bShadowCast = Target->bBlockActors = Target->bProjTarget = Target->bAcceptsProjectors = 0;
        Target->bWorldGeometry = 0;
        C.Setup(Target);
        EXPECT_EQ(Target->ShouldTrace(C.Source, C.Flags), C.bHit) << C.What;
    }
    // Discarding is a separate question from ShouldTrace: a see-through actor drops out of sight
    // traces but not out of weapon traces.
    Target->bCanSeeThrough = 1;
    EXPECT_TRUE(Target->IsTraceDiscarded(TRACE_Sight));
    EXPECT_FALSE(Target->IsTraceDiscarded(TRACE_RayCastWeapon));
}

TEST_F(LevelWorld, AWaterVolumeIsHitByProjectileTracesFromWaterTracers)
{
    APhysicsVolume* const Water = (APhysicsVolume*)Level->SpawnActor(APhysicsVolume::StaticClass(), NAME_None,
                                                                     FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Water, nullptr);
    Water->bWaterVolume = 1;
    AActor* const Source = Spawn();
    // The volume bit and the projectile bit are both there; what is missing is bTraceWater on the
    // source, which the next step sets.
    EXPECT_FALSE(Water->ShouldTrace(Source, TRACE_Volumes | TRACE_OnlyProjActor));
    Source->bTraceWater = 1;
    EXPECT_TRUE(Water->ShouldTrace(Source, TRACE_Volumes | TRACE_OnlyProjActor));
    EXPECT_FALSE(Water->ShouldTrace(Source, TRACE_OnlyProjActor)) << "without the volume bit";
}
