// Vehicles: the move timer's slack, the stuck memory, stalling above
// StallZ, the driver's head turn, steering with its reverse hysteresis,
// replication notices, and the overlays: health bar, no-entry sign, names.
#include "OverlayTestSupport.h"

// Checks vehicle behaviour by writing state into a spawned car, calling one of its methods and
// reading back fields, recorded script events or drawn tiles. The suite set-up gives the car's
// class native events that lead to a recorder, so a notice the vehicle sends to script shows up in
// GSeenEvents under its name. Before each test a fresh car is linked to a plain AController, and
// the event list is emptied. Time is whatever a test writes to Info->TimeSeconds, so timers are
// tested by setting the clock and not by waiting.
class AVehicleTestCar : public AVehicle
{
    DECLARE_CLASS(AVehicleTestCar, AVehicle, 0, Engine)
    AVehicleTestCar() {}
    void StaticConstructor() {}
};

IMPLEMENT_CLASS(AVehicleTestCar)

class Vehicles : public OverlayWorld
{
protected:
    static void SetUpTestSuite()
    {
        OverlayWorld::SetUpTestSuite();
        // The events belong to the class and not to a test, so a repeated set-up must not add them
        // a second time.
        if (!FirstSuiteSetUp<Vehicles>())
            return;
        UClass* const Class = AVehicleTestCar::StaticClass();
        for (const char* Name : { "Stalled", "UnStalled", "TeamChanged", "DrivingStatusChanged", "LockOnWarning",
                                  "UpdateTiltForceFeedback" })
            AddNativeEvent(Class, Name, static_cast<Native>(&ALevelTestActor::execRecord), 0);
        // These two events pass one FLOAT, hence the parameter size; the ones above pass nothing
        // and have size 0.
        for (const char* Name : { "SetWheelsScale", "TakeWaterDamage" })
            AddNativeEvent(Class, Name, static_cast<Native>(&ALevelTestActor::execRecord), sizeof(FLOAT));
        HashNativeEvents(Class);
    }

    void SetUp() override
    {
        OverlayWorld::SetUp();
        // Puts the car at depth 200 in the middle of the view, which is why the overlay tests
        // expect tiles around (400, 300).
        Car = Spawn<AVehicleTestCar>(FVector(0.f, 0.f, 200.f), 20.f, 40.f);
        Car->Health = Car->HealthMax = 100;
        Mind = (AController*)Level->SpawnActor(APawnTestMind::StaticClass());
        // Controller and car must point at each other: the move timer is read from Mind, while the
        // car finds Mind through its Controller.
        Mind->Pawn = Car;
        Car->Controller = Mind;
        // Drops whatever was recorded while spawning and linking, so a test can compare the
        // complete list of events.
        GSeenEvents().clear();
    }

    // Steers toward a far goal at Angle degrees from the car's heading (+X).
    void SteerAt(FLOAT Angle, FLOAT Distance = 2000.f)
    {
        const FLOAT R = Angle * PI / 180.f;
        // The argument is an offset, without the car's location added. An Angle of 120 at the
        // default distance gives about (-1000, 1732, 0).
        Car->SteerVehicle(FVector(appCos(R), appSin(R), 0.f) * Distance);
    }

    AVehicleTestCar* Car = nullptr;
    AController* Mind = nullptr;
};

TEST_F(Vehicles, MoveTimerGetsMoreSlackForGoalsBehind)
{
    const FVector Dirs[] = { FVector(500.f, 0.f, 0.f), FVector(-500.f, 100.f, 0.f) };
    const FLOAT Slack[] = { 2.f, 4.5f };
    for (INT i = 0; i < 2; i++)
    {
        // The qualified call bypasses the vehicle's override and yields the plain pawn's time as a
        // baseline. The vehicle then adds 2 seconds for the goal ahead and 4.5 for the one behind.
        Car->APawn::setMoveTimer(Dirs[i]);
        const FLOAT PawnTime = Mind->MoveTimer;
        Car->setMoveTimer(Dirs[i]);
        EXPECT_NEAR(Mind->MoveTimer, PawnTime + Slack[i], 1e-4f) << i;
    }
}

TEST_F(Vehicles, AStuckVerdictHoldsForASecondWithoutCountingTwice)
{
    Info->TimeSeconds = 10.f;
    Car->ThrottleTime = 5.f;
    Car->StuckTime = 0.f;
    EXPECT_EQ(Car->IsStuck(), 1);
    // Half a second after the verdict the answer is repeated from memory, so StuckCount stays at
    // 1.
    Info->TimeSeconds = 10.5f;
    EXPECT_EQ(Car->IsStuck(), 1);
    EXPECT_EQ(Car->StuckCount, 1);
    // The verdict is now 1.5 seconds old and no longer holds, so the car's speed is looked at
    // afresh and the count starts over.
    Info->TimeSeconds = 11.5f;
    Car->Velocity = FVector(20.f, 0.f, 0.f);
    EXPECT_EQ(Car->IsStuck(), 0) << "moving again";
    EXPECT_EQ(Car->StuckCount, 0);
}

TEST_F(Vehicles, RisingThroughStallZStallsOnceAndSinksOnce)
{
    Info->StallZ = 500.f;
    const FLOAT Heights[] = { 400.f, 600.f, 700.f, 450.f, 300.f };
    std::vector<FLOAT> Rises;
    for (FLOAT Z : Heights)
    {
        Car->Location.Z = Z;
        // Rise is zeroed before each step, so a -1 was written by that very step. At 600 and 700
        // the car is pushed down, yet Stalled is sent once; 450 is below StallZ again and ends the
        // stall.
        Car->Rise = 0.f;
        Car->performPhysics(0.1f);
        Rises.push_back(Car->Rise);
    }
    EXPECT_EQ(EventNames(Car), (std::vector<std::string>{ "Stalled", "UnStalled" }));
    EXPECT_EQ(Rises, (std::vector<FLOAT>{ 0.f, -1.f, -1.f, 0.f, 0.f }));
}

TEST_F(Vehicles, DriversHeadFollowsTheViewUpToTheShoulder)
{
    // A full turn is 65536 units. Near the front the head follows the view but stops 12000 to
    // either side, so 16384 gives 12000 and 50000 gives 65535 - 12000 = 53535. Looking backwards,
    // the yaw is measured from straight behind: 24000 - 32768 = -8768. At 14000 either side of
    // straight behind, 18768 and 46768, it is 0. Negative angles wrap first, so -5536 becomes
    // 60000.
    struct FCase { INT Angle, Yaw; };
    const FCase Cases[] = {
        { 0, 0 }, { 12000, 12000 }, { 16384, 12000 }, { 18768, 0 }, { 24000, -8768 }, { 40000, 7232 },
        { 46768, 0 }, { 50000, 53535 }, { 60000, 60000 }, { -5536, 60000 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(AVehicle::DriverHeadYaw(C.Angle), C.Yaw) << C.Angle;
}

TEST_F(Vehicles, SteeringReversesTowardGoalsBehindUntilTheyAreWellAhead)
{
    Info->TimeSeconds = 10.f;
    Car->ThrottleTime = 10.f;      // throttled just now: not stuck
    SteerAt(30.f);
    EXPECT_EQ(Car->Throttle, 1.f);
    const FLOAT Forward = Car->Steering;
    EXPECT_NE(Forward, 0.f);

    // 30 and 120 degrees lie on the same side of the car, so the steering differs in sign alone.
    SteerAt(120.f);
    EXPECT_EQ(Car->Throttle, -1.f) << "behind: reverse";
    EXPECT_EQ(Car->Steering, -Forward) << "the wheel turns the other way when backing";
    // Dot is the cosine of the angle to the goal. Once reversing, the car needs a clearly positive
    // Dot to go forward again, which keeps it from flipping direction while a goal is nearly
    // abeam.
    SteerAt(75.f);
    EXPECT_EQ(Car->Throttle, -1.f) << "Dot 0.26: still reversing";
    SteerAt(70.f);
    EXPECT_EQ(Car->Throttle, 1.f) << "Dot 0.34: forward again";
    SteerAt(95.f);
    EXPECT_EQ(Car->Throttle, -1.f) << "Dot below 0 reverses";
    // Puts the car back into forward gear first. Coming straight from reverse, a Dot of 0.09 would
    // leave it reversing, as 0.26 did above.
    SteerAt(70.f);
    SteerAt(85.f);
    EXPECT_EQ(Car->Throttle, 1.f) << "Dot 0.09 while going forward";

    // The cosine of 5 degrees is 0.996, above the 0.98 limit, so the wheel is centred.
    SteerAt(5.f);
    EXPECT_EQ(Car->Steering, 0.f) << "within 0.98 of straight ahead";
    SteerAt(170.f, 300.f);
    EXPECT_EQ(Car->Throttle, -1.f) << "close behind: back up";
    EXPECT_EQ(Car->OldSteering, -1.f);
}

TEST_F(Vehicles, FlightRisesTowardGoalsAboveAndSinksTowardGoalsBelow)
{
    APathNode* const Node = Spawn<APathNode>();
    Node->bMustBeReachable = 1;
    // Arrived is the value AdjustFlight returns. It is 1 just for the row that is level and coming
    // down. The rows at -35 fall between the two limits, where the vertical speed decides between
    // climbing, sinking and leaving Rise alone.
    struct FCase { FLOAT ZDiff; INT bDown; FLOAT Distance, VelZ; FLOAT Rise; INT Arrived; const char* What; };
    // The car is 40 high: level or above is over -28, well below under -40.
    const FCase Cases[] = {
        { 0.f, 0, 500.f, 0.f, 1.f, 0, "above" },
        { 0.f, 1, 500.f, 0.f, 1.f, 1, "coming down onto a node that must be reached" },
        { -300.f, 0, 1000.f, 0.f, -1.f, 0, "far below" },
        { -100.f, 0, 1000.f, 0.f, 0.f, 0, "below but far off" },
        { -100.f, 0, 300.f, 0.f, -1.f, 0, "below and near" },
        { -100.f, 1, 350.f, 0.f, 1.f, 0, "coming down from far enough" },
        { -100.f, 1, 300.f, -900.f, 1.f, 0, "coming down too fast" },
        { -35.f, 1, 300.f, -300.f, 1.f, 0, "just below, sinking fast" },
        { -35.f, 1, 300.f, 0.f, -1.f, 0, "just below, coming down" },
        { -35.f, 0, 300.f, -150.f, 1.f, 0, "just below, falling" },
        { -35.f, 0, 300.f, 900.f, -1.f, 0, "just below, climbing fast" },
        { -35.f, 0, 300.f, 0.f, 0.f, 0, "just below, steady" },
    };
    for (const FCase& C : Cases)
    {
        // With Rise cleared, a row that expects 0 shows that AdjustFlight asked for neither climb
        // nor descent.
        Car->Rise = 0.f;
        Car->Velocity = FVector(0.f, 0.f, C.VelZ);
        EXPECT_EQ(Car->AdjustFlight(C.ZDiff, C.bDown, C.Distance, Node), C.Arrived) << C.What;
        EXPECT_EQ(Car->Rise, C.Rise) << C.What;
    }
}

TEST_F(Vehicles, AKitVehicleDrivesTowardItsGoalAndEasesOffNearIt)
{
    Info->TimeSeconds = 10.f;
    Car->Physics = PHYS_RigidBody;
    EXPECT_EQ(Car->moveToward(FVector(1000.f, 0.f, 200.f), nullptr), 0);
    EXPECT_EQ(Car->Throttle, 1.f);
    EXPECT_EQ(Car->Steering, 0.f);
    EXPECT_EQ(Car->VehicleMovingTime, 10.f);

    // At speed 500 the car covers 250 units in half a second but has 200 to go, so the throttle is
    // 200 / 250 = 0.8.
    Car->Velocity = FVector(500.f, 0.f, 0.f);
    EXPECT_EQ(Car->moveToward(FVector(200.f, 0.f, 200.f), nullptr), 0);
    EXPECT_NEAR(Car->Throttle, 0.8f, 1e-5f) << "slowed to reach it in half a second";

    // Turning to look: the controller faces the focus; without the move poll this tick, full throttle.
    Car->bFollowLookDir = 1;
    // Moves the clock past the VehicleMovingTime of 10 that moveToward stamped, so rotateToward
    // sees that no move poll ran in this tick.
    Info->TimeSeconds = 11.f;
    // The focus is at eye height, so the look direction is level and a pure quarter turn, 16384
    // units.
    Car->rotateToward(0.1f, nullptr, FVector(0.f, 1000.f, 200.f + Car->BaseEyeHeight));
    EXPECT_NEAR(Mind->Rotation.Yaw, 16384, 1);
    EXPECT_NEAR(Car->DesiredRotation.Yaw, 16384, 1);
    EXPECT_EQ(Car->Throttle, 1.f);
}

TEST_F(Vehicles, ReplicatedChangesAreReportedOnce)
{
    Car->Team = 1;
    Car->OldTeam = 0;
    Car->bDriving = 1;
    Car->WheelsScale = 1.f;
    // Team and bDriving were set before this call and are still reported, so they are compared
    // with values remembered from earlier. The wheel scale is compared across the two calls, 1
    // against 1.5.
    Car->PreNetReceive();
    Car->WheelsScale = 1.5f;
    Car->PostNetReceive();
    EXPECT_EQ(EventNames(Car), (std::vector<std::string>{ "TeamChanged", "DrivingStatusChanged", "SetWheelsScale" }));
    EXPECT_EQ(Car->OldTeam, 1);
    GSeenEvents().clear();
    Car->PreNetReceive();
    Car->PostNetReceive();
    EXPECT_TRUE(EventNames(Car).empty());
}

TEST_F(Vehicles, HealthBarShrinksAndReddens)
{
    Car->TeamBeaconTexture = Texture(64);
    struct FCase { INT Health; FLOAT Width; FPlane Color; };
    // Scale 0.5 x 0.8 squared at depth 200; the bar is a quarter as high as wide.
    const FCase Cases[] = {
        { 100, 20.48f, FPlane(0.f, 1.f, 0.f, 1.f) },
        { 50, 10.24f, FPlane(1.f, 1.f, 0.f, 1.f) },
        { 25, 5.12f, FPlane(1.f, 0.5f, 0.f, 1.f) },
    };
    for (const FCase& C : Cases)
    {
        Car->Health = C.Health;
        Car->PostRender(&Node, &RI);
        const std::vector<FDrawnTile> Drawn = Tiles();
        ASSERT_EQ(Drawn.size(), 1u) << C.Health;
        // The full width is 64 x 0.32 = 20.48. The left edge is placed for that width, so a
        // damaged vehicle's bar shrinks from the right. Down to half health red rises to 1; below
        // that green fades, giving 0.5 at 25.
        ExpectTile(Drawn[0], 400.f - 10.24f, 300.f - 10.24f, C.Width, 5.12f, C.Color, "bar");
    }
    Car->bHUDTrackVehicle = 1;
    Car->PostRender(&Node, &RI);
    EXPECT_EQ(Tiles().size(), 0u) << "the HUD tracks it instead";
}

TEST_F(Vehicles, LockedEmptyEnemyVehiclesShowTheNoEntrySign)
{
    Car->bTeamLocked = 1;
    Car->Team = 1;
    Car->NoEntryTexture = Texture(32);
    Car->PostRender(&Node, &RI);
    std::vector<FDrawnTile> Drawn = Tiles();
    ASSERT_EQ(Drawn.size(), 1u);
    // Scale (800 / 1000) squared, centred on the vehicle.
    ExpectTile(Drawn[0], 400.f - 10.24f, 300.f - 10.24f, 20.48f, 20.48f, FPlane(1.f, 0.f, 0.f, 1.f), "sign");

    // The depth of 1100 exceeds the 1000 that the scale is measured against.
    Car->Location.Z = 1100.f;
    Car->PostRender(&Node, &RI);
    EXPECT_EQ(Tiles().size(), 0u) << "beyond twice the name distance";
    // Back within range, so that in the next case the wall alone can hide the sign.
    Car->Location.Z = 200.f;

    // A slab across the line of sight, halfway between the eye and the car at 200.
    Model->Solids.push_back(FBox(FVector(-100.f, -100.f, 90.f), FVector(100.f, 100.f, 110.f)));
    Car->PostRender(&Node, &RI);
    EXPECT_EQ(Tiles().size(), 0u) << "out of sight";
    Model->Solids.clear();

    Car->PlayerReplicationInfo = Replication(1);
    Car->PostRender(&Node, &RI);
    EXPECT_EQ(Tiles().size(), 0u) << "an occupied enemy vehicle shows nothing";
}

TEST_F(Vehicles, HidingTheNoEntrySignKeepsTheTeamBeacons)
{
    Car->TeamBeaconTexture = Texture(64);
    Viewer->bHideVehicleNoEntryIndicator = 1;
    Car->PostRender(&Node, &RI);
    // The one tile is the health bar, drawn from the beacon texture.
    EXPECT_EQ(Tiles().size(), 1u);
}

TEST_F(Vehicles, DriversNamesCarryNoHealthFigure)
{
    Car->TeamBeaconTexture = Texture(64);
    Car->PlayerReplicationInfo = Replication(0, "Rex");
    Car->PostRender(&Node, &RI);
    const std::vector<FDrawnTile> Drawn = Tiles();
    ASSERT_EQ(Drawn.size(), 2u) << "the bar and the icon";
    // The icon: left of the bar by the vehicle's beacon width, up by half its height.
    ExpectTile(Drawn[1], 400.f - 10.24f - 20.48f, 300.f - 10.24f - 10.24f, 32.f * 0.32f, 32.f * 0.32f,
               FPlane(1.f, 0.25f, 0.25f, 1.f), "icon");
    ASSERT_EQ(Viewer->PlayerNameArray.Num(), 1);
    // The bar already shows the health, so the name stands alone, unlike the pawn's beacon, which
    // yields "Ada (100)".
    EXPECT_EQ(Viewer->PlayerNameArray(0).PlayerName, FString("Rex"));
}

TEST_F(Vehicles, TickWarnsOfLocksAndHurtsInWater)
{
    Info->TimeSeconds = 10.f;
    Car->Driver = Spawn<APawnTestWalker>();
    Car->bEnemyLockedOn = 1;
    // The last warning is 2 seconds old and the interval is 1, so another is due.
    Car->LastLockWarningTime = 8.f;
    Car->LockWarningInterval = 1.f;
    Car->Controller = Viewer;
    // A pawn ticks after its controller.
    Viewer->bTicked = Mind->bTicked = Level->Ticked;
    Car->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(CountEvents("LockOnWarning", Car), 1);

    Car->Controller = Mind;
    // This is the level's default volume and not one made for the car, so its two flags are put
    // back at the end of the test.
    APhysicsVolume* const Water = Info->GetDefaultPhysicsVolume();
    Water->bWaterVolume = Water->bDamagesVehicles = 1;
    Car->PhysicsVolume = Water;
    Car->WaterDamage = 5.f;
    GSeenEvents().clear();
    Car->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(EventNames(Car), std::vector<std::string>{ "TakeWaterDamage" }) << "no warning without a player";
    Water->bWaterVolume = Water->bDamagesVehicles = 0;
}

// A separate class to carry the recorded event, so that ASVehicle itself stays as it is.
class ASVehicleTestCar : public ASVehicle
{
    DECLARE_CLASS(ASVehicleTestCar, ASVehicle, 0, Engine)
    ASVehicleTestCar() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ASVehicleTestCar)

TEST_F(Vehicles, AWheeledVehicleTellsScriptOfEditsAndItsNativesOnlyReadTheirArguments)
{
    // The class outlives a run of this test, so a repeated run must not add the event again.
    static bool bOnce = false;
    if (!bOnce)
    {
        bOnce = true;
        AddNativeEvent(ASVehicleTestCar::StaticClass(), "SVehicleUpdateParams",
                       static_cast<Native>(&ALevelTestActor::execRecord), 0);
        HashNativeEvents(ASVehicleTestCar::StaticClass());
    }
    ASVehicle* const Wheeled = Spawn<ASVehicleTestCar>();
    Wheeled->VehicleMass = 3.f;
    GSeenEvents().clear();
    Wheeled->PostEditChange();
    EXPECT_EQ(EventNames(Wheeled), std::vector<std::string>{ "SVehicleUpdateParams" });

    // Both natives are run on assembled script arguments. The mass stays 3 and the event count
    // stays at the one from PostEditChange, so neither call altered the vehicle or told script of
    // a change.
    Call(Wheeled, &ASVehicle::execUpdateVehicle, [](FScriptAssembler& A) { A.FloatConst(0.1f); });
    Call(Wheeled, &ASVehicle::execGraphData, [](FScriptAssembler& A) { A.StringConst("Speed").FloatConst(5.f); });
    EXPECT_EQ(Wheeled->VehicleMass, 3.f);
    EXPECT_EQ(CountEvents("SVehicleUpdateParams", Wheeled), 1);
}

TEST_F(Vehicles, WithoutItsOwnBeaconADrivenVehicleShowsThePawnsBeacon)
{
    Car->PlayerReplicationInfo = Replication(0);
    Car->PostRender(&Node, &RI);
    const std::vector<FDrawnTile> Drawn = Tiles();
    ASSERT_EQ(Drawn.size(), 1u);
    // The icon is 7.168 on a side and centred on the car, with no health bar to sit beside.
    const FLOAT Size = 32.f * 0.224f;
    ExpectTile(Drawn[0], 400.f - 0.5f * Size, 300.f - 0.5f * Size, Size, Size, FPlane(1.f, 0.25f, 0.25f, 1.f), "pawn's");
    ASSERT_EQ(Viewer->PlayerNameArray.Num(), 1);
    EXPECT_EQ(Viewer->PlayerNameArray(0).PlayerName, FString("Ada (100)"));

    // The car has no Driver here, so this flag suppresses the beacon that was drawn a moment ago.
    Car->bDrawDriverInTP = 1;
    Car->PostRender(&Node, &RI);
    EXPECT_EQ(Tiles().size(), 0u) << "a vehicle that shows its driver needs one to show";
}

TEST_F(Vehicles, AVehicleAlreadyOnTheNextPathTakesItAtOnce)
{
    Car->Physics = PHYS_RigidBody;
    // The car is halfway along the path from Start to End and 10 units off its line, well inside
    // the radius of 50. It therefore need not touch Start first: End becomes target and focus, and
    // the next path moves up to be the current one.
    Car->Location = FVector(500.f, 10.f, 200.f);
    APathNode* const From = Spawn<APathNode>(FVector(-500.f, 0.f, 200.f));
    APathNode* const Start = Spawn<APathNode>(FVector(0.f, 0.f, 200.f));
    APathNode* const End = Spawn<APathNode>(FVector(1000.f, 0.f, 200.f));
    Mind->CurrentPath = Path(From, Start, 0);
    Mind->NextRoutePath = Path(Start, End, 0);
    Mind->NextRoutePath->CollisionRadius = 50;
    Mind->MoveTarget = Mind->Focus = Start;
    Car->moveToward(Start->Location, Start);
    EXPECT_EQ(Mind->MoveTarget, End);
    EXPECT_EQ(Mind->Focus, End);
    EXPECT_EQ(Mind->CurrentPath->End, End);
    EXPECT_EQ(Mind->NextRoutePath, nullptr);
}
