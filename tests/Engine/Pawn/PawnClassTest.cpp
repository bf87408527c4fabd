// The pawn as a class: its kill height, its controller's say over bumps,
// walls and ledges, what it stands on and shares, what traces and volumes
// make of it, and how a turning base carries it and its controller.
#include "PawnTestSupport.h"

using PawnClass = PawnMovement;

TEST_F(PawnClass, BelowTheKillHeightThePawnFallsOutOfTheWorld)
{
    struct FCase { FLOAT KillZ; BYTE KillZType; UBOOL bSoft; BYTE Physics; UBOOL bController; INT Events; };
    const FCase Cases[] = {
        { 100.f, 0, 0, PHYS_Walking, 1, 1 },
        { 100.f, 2, 0, PHYS_Walking, 0, 0 },       // no controller in a zone of kill type 2
        { 100.f, 1, 0, PHYS_Walking, 0, 1 },
        { 100.f, 0, 1, PHYS_Walking, 1, 1 },       // a soft kill zone takes a walker at its height
        { 100.f, 0, 1, PHYS_Falling, 1, 0 },       // and a faller only 2500 lower
        { 2600.f, 0, 1, PHYS_Falling, 1, 1 },
        { -100.f, 0, 0, PHYS_Walking, 1, 0 },
    };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Walker();
        Info->KillZ = C.KillZ;
        Info->KillZType = C.KillZType;
        Info->bSoftKillZ = C.bSoft;
        Pawn->Physics = C.Physics;
        if (!C.bController)
            Pawn->Controller = nullptr;
        GSeenEvents().clear();
        Pawn->performPhysics(0.01f);
        EXPECT_EQ(CountEvents("FellOutOfWorld", Pawn), C.Events)
            << C.KillZ << " type " << (INT)C.KillZType << " soft " << C.bSoft << " physics " << (INT)C.Physics;
        Level->DestroyActor(Pawn);
    }
    Info->KillZ = -100000.f;

    // Outside every zone: out of the world, and the step ends there.
    APawnTestWalker* const Lost = Walker();
    Lost->Region.ZoneNumber = 0;
    Lost->Velocity = FVector(100.f, 0.f, 0.f);
    const FVector Start = Lost->Location;
    Lost->performPhysics(0.1f);
    EXPECT_EQ(CountEvents("FellOutOfWorld", Lost), 1);
    EXPECT_EQ(Lost->Location, Start);
    Lost->bIgnoreOutOfWorld = 1;
    Lost->performPhysics(0.1f);
    EXPECT_EQ(CountEvents("FellOutOfWorld", Lost), 1);
    EXPECT_NE(Lost->Location, Start);
}

TEST_F(PawnClass, TheControllerMayTakeABumpOrAWallInsteadOfThePawn)
{
    APawnTestWalker* const Pawn = Walker();
    AActor* const Other = Spawn();
    Pawn->NotifyBump(Other);
    EXPECT_EQ(CountEvents("NotifyBump", Controller), 1);
    EXPECT_EQ(CountEvents("Bump", Pawn), 1);
    GEventAnswers()[Controller] = 1;
    Pawn->NotifyBump(Other);
    EXPECT_EQ(CountEvents("Bump", Pawn), 1) << "the controller took it";

    GSeenEvents().clear();
    Pawn->SmoothHitWall(FVector(-1.f, 0.f, 0.f), Info);
    EXPECT_EQ(CountEvents("NotifyHitWall", Controller), 1);
    EXPECT_EQ(CountEvents("HitWall", Pawn), 0);
    GEventAnswers()[Controller] = 0;
    Pawn->SmoothHitWall(FVector(-1.f, 0.f, 0.f), Info);
    EXPECT_EQ(CountEvents("HitWall", Pawn), 1);

    // A wall without an actor is nothing to react to.
    GSeenEvents().clear();
    Pawn->Acceleration = FVector(100.f, 0.f, 0.f);
    Pawn->processHitWall(FVector(-1.f, 0.f, 0.f), nullptr);
    EXPECT_TRUE(GSeenEvents().empty());
}

// Whether a wall is met head on is judged on the level for a walker (its
// way and the wall's normal without their heights) and in full for a
// faller: a slope ahead of a walker bound up it is a wall in its way,
// while a faller dropping onto the same slope from behind its crest is not.
TEST_F(PawnClass, AWalkerJudgesAWallOnTheLevelAndAFallerInFull)
{
    struct FCase { BYTE Physics; FVector Way, Normal; INT Notified; };
    const FCase Cases[] = {
        { PHYS_Walking, FVector(60.f, 0.f, 80.f), FVector(-0.5f, 0.f, 0.866f), 1 },  // level: -1, in full: +0.39
        { PHYS_Walking, FVector(-60.f, 0.f, 0.f), FVector(-0.5f, 0.f, 0.866f), 0 },  // level: +1, away from it
        { PHYS_Falling, FVector(60.f, 0.f, -80.f), FVector(0.5f, 0.f, 0.866f), 1 },  // in full: -0.39, level: +1
        { PHYS_Falling, FVector(60.f, 0.f, 80.f), FVector(-0.5f, 0.f, 0.866f), 0 },  // in full: +0.39, level: -1
    };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Walker();
        Pawn->bCanCrouch = 0;
        Pawn->Physics = C.Physics;
        Pawn->Acceleration = FVector(100.f, 0.f, 0.f);
        Controller->MinHitWall = 0.f;
        Controller->Destination = Pawn->Location + C.Way;
        GSeenEvents().clear();
        Pawn->processHitWall(C.Normal, Info);
        EXPECT_EQ(CountEvents("NotifyHitWall", Controller), C.Notified)
            << "physics " << (INT)C.Physics << " way " << C.Way.X << "," << C.Way.Z << " normal " << C.Normal.X;
        Level->DestroyActor(Pawn);
    }
}

TEST_F(PawnClass, AtALedgeTheControllerStopsOrMayFall)
{
    Model->Solids.clear();
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(100.f, 2000.f, 0.f));
    APawnTestWalker* const Pawn = Walker(FVector(50.f, 0.f, 40.3f));
    const FVector Delta(70.f, 0.f, 0.f);
    INT bCheckedFall = 0, bMustJump = 0;

    // One that cannot jump stops, and its move ends.
    Pawn->bCanJump = 0;
    Controller->MoveTimer = 3.f;
    EXPECT_EQ(Pawn->CheckForLedges(FVector(1.f, 0.f, 0.f), Delta, FVector(0.f, 0.f, -1.f), bCheckedFall, bMustJump),
              FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Controller->MoveTimer, -1.f);

    // One that can jump asks the controller once, then must jump.
    Pawn->bCanJump = 1;
    Controller->MoveTimer = 3.f;
    EXPECT_EQ(Pawn->CheckForLedges(FVector(1.f, 0.f, 0.f), Delta, FVector(0.f, 0.f, -1.f), bCheckedFall, bMustJump),
              Delta);
    EXPECT_EQ(CountEvents("MayFall", Controller), 1);
    EXPECT_TRUE(bCheckedFall);
    EXPECT_TRUE(bMustJump);
    EXPECT_EQ(Controller->MoveTimer, 3.f);

    // Short of the edge there is no ledge.
    bCheckedFall = bMustJump = 0;
    EXPECT_EQ(Pawn->CheckForLedges(FVector(1.f, 0.f, 0.f), FVector(10.f, 0.f, 0.f), FVector(0.f, 0.f, -1.f),
                                   bCheckedFall, bMustJump),
              FVector(10.f, 0.f, 0.f));
    EXPECT_FALSE(bMustJump);

    // The controller asks for the test unless its pawn flies.
    EXPECT_TRUE(Controller->WantsLedgeCheck());
    Pawn->bCanFly = 1;
    EXPECT_FALSE(Controller->WantsLedgeCheck());
}

TEST_F(PawnClass, ATurningBaseCarriesThePawnAndTurnsItsController)
{
    for (UBOOL bCrawler : { 0, 1 })
    {
        ALevelTestActor* const Platform = Spawn(FVector(0.f, 0.f, -20.f), 10.f, 10.f);
        APawnTestWalker* const Pawn = Walker(FVector(0.f, 0.f, 40.3f));
        Pawn->bCrawler = bCrawler;
        Pawn->Rotation = FRotator(0, 0, 100);
        Controller->Rotation = FRotator(0, 0, 52);
        Pawn->SetBase(Platform, FVector(0.f, 0.f, 1.f), 0);
        FCheckResult Hit(1.f);
        Level->MoveActor(Platform, FVector(0.f, 0.f, 0.f), FRotator(0, 16384, 400), Hit);
        EXPECT_EQ(Controller->Rotation.Yaw, 16384) << bCrawler;
        EXPECT_EQ(Pawn->Rotation.Yaw, 16384) << bCrawler;
        EXPECT_EQ(Pawn->Rotation.Roll, bCrawler ? 500 : 100) << "only crawlers roll";
        EXPECT_EQ(Controller->Rotation.Roll, bCrawler ? 452 : 52);
        Level->DestroyActor(Pawn);
        Level->DestroyActor(Platform);
    }
}

TEST_F(PawnClass, BasesAnchorsAndSharedVehicles)
{
    APawnTestWalker* const Pawn = Walker();
    APawnTestWalker* const Rider = Walker(FVector(300.f, 0.f, 40.3f));
    APawnTestWalker* const Third = Walker(FVector(600.f, 0.f, 40.3f));
    Rider->SetBase(Pawn, FVector(0.f, 0.6f, 0.8f), 0);
    EXPECT_EQ(Rider->Floor, FVector(0.f, 0.6f, 0.8f));
    EXPECT_TRUE(Pawn->SharingVehicleWith(Rider));
    EXPECT_TRUE(Rider->SharingVehicleWith(Pawn));
    EXPECT_FALSE(Pawn->SharingVehicleWith(nullptr));
    Rider->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
    EXPECT_FALSE(Rider->SharingVehicleWith(Third)) << "two pawns on a third base";

    ANavigationPoint* const Point = (ANavigationPoint*)Level->SpawnActor(
        ANavigationPoint::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    Info->TimeSeconds = 12.f;
    Pawn->SetAnchor(Point);
    Info->TimeSeconds = 20.f;
    Pawn->SetAnchor(nullptr);
    EXPECT_EQ(Pawn->Anchor, nullptr);
    EXPECT_EQ(Pawn->LastAnchor, Point);
    EXPECT_EQ(Pawn->LastValidAnchorTime, 12.f);
}

TEST_F(PawnClass, TracesPrioritiesAndTheControllerComeFirst)
{
    APawnTestWalker* const Pawn = Walker();
    EXPECT_TRUE(Pawn->ShouldTrace(nullptr, TRACE_Pawns));
    EXPECT_FALSE(Pawn->ShouldTrace(nullptr, TRACE_Others));
    Pawn->bStationary = 1;
    EXPECT_TRUE(Pawn->ShouldTrace(nullptr, TRACE_Others));
    EXPECT_FALSE(Pawn->ShouldTrace(nullptr, TRACE_Pawns));
    Pawn->bAcceptsProjectors = 0;
    EXPECT_FALSE(Pawn->ShouldTrace(nullptr, TRACE_Projectors | TRACE_Others));

    // Without a player controller the priority is the plain share of the time.
    Pawn->NetPriority = 3.f;
    FVector ViewPos(0.f, 0.f, 0.f), ViewDir(1.f, 0.f, 0.f);
    EXPECT_EQ(Pawn->GetNetPriority(ViewPos, ViewDir, Pawn, 2.f, 0.1f), 6.f);
    Controller->bIsPlayer = 1;
    Pawn->GroundSpeed = 0.f;
    EXPECT_EQ(Pawn->GetNetPriority(ViewPos, ViewDir, Pawn, 2.f, 0.1f), 6.f) << "no speed, no error term";

    // A pawn ticks after its controller.
    Level->Ticked = !Controller->bTicked;
    Level->NewlySpawned = nullptr;
    EXPECT_FALSE(Pawn->CheckOwnerUpdated());
    ASSERT_NE(Level->NewlySpawned, nullptr);
    EXPECT_EQ(Level->NewlySpawned->Actor, Pawn);
    Controller->bTicked = Level->Ticked;
    EXPECT_TRUE(Pawn->CheckOwnerUpdated());
}

TEST_F(PawnClass, ASimulatedPawnWalksOrFallsByTheFloorBelow)
{
    // Falling under gravity -950 for 0.1 s adds half a step, 0.5 x -950 x 0.1 = -47.5;
    // one that was level starts at 0.15 x -950 = -142.5 first: -190. Rising at 50: 2.5.
    struct FCase { FLOAT Z; FVector Velocity; BYTE Physics; FLOAT VelocityZ; };
    const FCase Cases[] = {
        { 40.3f, FVector(100.f, 0.f, 0.f), PHYS_Walking, 0.f },       // on the floor
        { 140.f, FVector(100.f, 0.f, 0.f), PHYS_Falling, -190.f },    // nothing within reach below
        { 40.3f, FVector(0.f, 0.f, 50.f), PHYS_Falling, 2.5f },       // rising: no floor test
    };
    for (const FCase& C : Cases)
    {
        APawnTestWalker* const Pawn = Walker(FVector(0.f, 0.f, C.Z));
        Pawn->bSimulateGravity = 1;
        Pawn->Velocity = C.Velocity;
        const FVector Start = Pawn->Location;
        GSeenEvents().clear();
        Pawn->TickSimulated(0.1f);
        EXPECT_EQ(Pawn->Physics, C.Physics) << C.Z;
        EXPECT_NEAR(Pawn->Location.X, Start.X + 0.1f * C.Velocity.X, 1e-3f) << C.Z;
        EXPECT_NEAR(Pawn->Velocity.Z, C.VelocityZ, 1e-3f) << C.Z;
        EXPECT_EQ(CountEvents("Tick", Pawn), 1);
        Level->DestroyActor(Pawn);
    }
}

TEST_F(PawnClass, TheSpecialTickRunsTheBreathTimerAndTheEyes)
{
    APawnTestWalker* const Pawn = Walker();
    Pawn->BreathTime = 0.05f;
    Pawn->TickSpecial(0.03f);
    EXPECT_EQ(CountEvents("BreathTimer", Pawn), 0);
    Pawn->TickSpecial(0.03f);
    EXPECT_EQ(CountEvents("BreathTimer", Pawn), 1);
    EXPECT_EQ(Pawn->BreathTime, 0.f);
    Pawn->TickSpecial(0.03f);
    EXPECT_EQ(CountEvents("BreathTimer", Pawn), 1);
    EXPECT_EQ(CountEvents("UpdateEyeHeight", Pawn), 0) << "an AI pawn without bUpdateEyeheight";
    Pawn->bUpdateEyeheight = 1;
    Pawn->TickSpecial(0.03f);
    EXPECT_EQ(CountEvents("UpdateEyeHeight", Pawn), 1);
}
