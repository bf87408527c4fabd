// Perception: how far and how wide a controller sees, the line-of-sight
// checks, the sight and hearing events offered through the level's list
// of controllers, the hearing rules and targets along a firing direction.
#include <cmath>

#include "PawnTestSupport.h"

// Asks a controller what it can see, hear and aim at, with a viewing pawn at the origin and a
// second pawn 500 ahead along +X. SetUp gives the pawns their senses and puts both controllers on
// the level's list, through which shown pawns, noises and the player view check find their
// audience. The tests move the second pawn, put boxes in the way and then read an answer directly
// or count recorded script events. Those counts add up within a test, so an event that was refused
// shows as an unchanged count.
class Perception : public PawnMoves
{
protected:
    void SetUp() override
    {
        PawnMoves::SetUp();
        Viewer = Walker();
        Viewer->SightRadius = 1000.f;
        Viewer->PeripheralVision = 0.f;
        Viewer->BaseEyeHeight = 30.f;
        Viewer->HearingThreshold = 1000.f;
        // With line-of-sight hearing alone, a wall silences a noise within range; the zone tests
        // switch on further ways to hear.
        Viewer->bLOSHearing = 1;
        Other = Spawn<APawnTestWalker>(FVector(500.f, 0.f, 40.3f), 20.f, 40.f);
        Other->SetZone(0, 1);
        Other->bIsAPawn = 1;
        Other->Visibility = 128;
        Other->SoundDampening = 1.f;
        // A noise is credited to the maker's instigator; with this set to null the noise test gets
        // no event.
        Other->Instigator = Other;
        OtherMind = (AController*)Level->SpawnActor(APawnTestMind::StaticClass());
        OtherMind->Pawn = Other;
        Other->Controller = OtherMind;
        for (AController* C : { OtherMind, Controller })
            Call(C, &AController::execAddController, [](FScriptAssembler&) {});
    }

    // The zone is set again after the move because the hearing rules depend on the zone an actor
    // stands in.
    void Place(AActor* Actor, FVector At)
    {
        Level->FarMoveActor(Actor, At, 0, 1);
        Actor->SetZone(0, 1);
    }

    APawnTestWalker* Viewer = nullptr;
    APawnTestWalker* Other = nullptr;
    AController*     OtherMind = nullptr;
};

TEST_F(Perception, SightReachesTheRadiusScaledByVisibilityAndTheExactPeripheralCosine)
{
    struct FCase { BYTE Visibility; FVector At; UBOOL bSeen; };
    const FVector Edge = FVector(600.f, 800.f, 0.f);
    // Reach is the sight radius times Visibility / 128, with the factor held at 1: 64 gives 1000 *
    // 0.5 = 500, so 500 is seen and 501 is not, while 255 still ends at 1000. The limit itself
    // counts as in reach.
    const FCase Cases[] = {
        { 128, FVector(1000.f, 0.f, 40.3f), 1 },
        { 128, FVector(1000.5f, 0.f, 40.3f), 0 },
        { 255, FVector(1000.f, 0.f, 40.3f), 1 },       // no farther than 128
        { 255, FVector(1000.5f, 0.f, 40.3f), 0 },
        { 64, FVector(500.f, 0.f, 40.3f), 1 },
        { 64, FVector(501.f, 0.f, 40.3f), 0 },
        { 0, FVector(1.f, 0.f, 40.3f), 0 },
        { 128, FVector(-100.f, 0.f, 40.3f), 0 },       // behind
    };
    for (const FCase& C : Cases)
    {
        Other->Visibility = C.Visibility;
        Place(Other, C.At);
        EXPECT_EQ(Controller->SeePawn(Other, 0), C.bSeen) << (INT)C.Visibility << " at " << C.At.X;
    }
    Other->Visibility = 128;
    // Half of Edge puts the pawn 500 away, well inside the radius, so the angle alone decides. The
    // direction (600, 800) has a cosine of 0.6 to +X.
    Place(Other, Viewer->Location + Edge * 0.5f);
    // Computed from the controller's own rotation instead of written as 0.6, because the
    // comparison below has to match to the last bit.
    const FLOAT Cosine = Edge.SafeNormal() | Controller->Rotation.Vector();
    Viewer->PeripheralVision = Cosine;
    EXPECT_EQ(Controller->SeePawn(Other, 0), 1) << "the exact cosine is inside the view";
    EXPECT_EQ(Controller->Stimulus, 1.f);
    // The next float above the cosine is the smallest limit that must refuse, which pins the
    // comparison as inclusive. A refusal by angle leaves the cosine in Stimulus, where a sighting
    // leaves 1.
    Viewer->PeripheralVision = std::nextafter(Cosine, 1.f);
    EXPECT_EQ(Controller->SeePawn(Other, 0), 0);
    EXPECT_EQ(Controller->Stimulus, Cosine);
    // The enemy is judged by line of sight alone.
    Other->Visibility = 0;
    // Both bars that stop an ordinary pawn are still up: visibility 0 and a peripheral limit one
    // step too narrow. A sighting of the enemy also records where it was.
    Controller->Enemy = Other;
    EXPECT_EQ(Controller->SeePawn(Other, 0), 1);
    EXPECT_TRUE(Controller->bEnemyInfoValid);
    EXPECT_EQ(Controller->LastSeenPos, Other->Location);
}

TEST_F(Perception, HiddenCentreAndHeadLeaveTheSidesUnlessTheFlagSaysOtherwise)
{
    // The post is 5 wide to each side and tall enough to hide centre and head. A line to the
    // target's edge, 20 to the side at X = 500, passes X = 300 at Y = 12 and so clears it.
    Floor(FVector(300.f, -5.f, -100.f), FVector(310.f, 5.f, 200.f));       // a thin post in the middle
    // When the second argument is 1, bLOSflag decides whether the sides are tried; the same post
    // then gives 1 with the flag set and 0 without it.
    Controller->bLOSflag = 1;
    EXPECT_EQ(Controller->LineOfSightTo(Other, 0), 1) << "a side is in view";
    EXPECT_EQ(Controller->LineOfSightTo(Other, 1), 1);
    Controller->bLOSflag = 0;
    EXPECT_EQ(Controller->LineOfSightTo(Other, 1), 0) << "this look tries the centre and the head only";
    // Reaching 100 to each side, this slab also covers the lines to the edges, so no point of the
    // target is left in view.
    Floor(FVector(300.f, -100.f, -100.f), FVector(310.f, 100.f, 200.f));
    EXPECT_EQ(Controller->LineOfSightTo(Other, 0), 0);
}

TEST_F(Perception, ShowSelfOffersThePawnToControllersThatAreLooking)
{
    Place(Other, FVector(50.f, 0.f, 40.3f));        // near: never skipped at random
    // A negative counter means the controller is looking; zero, used further down, already counts
    // as not looking.
    Controller->SightCounter = -1.f;
    OtherMind->ShowSelf();
    EXPECT_EQ(CountEvents("SeeMonster", Controller), 1);
    // The flag on the shown pawn's controller chooses the event: SeeMonster without it, SeePlayer
    // with it.
    OtherMind->bIsPlayer = 1;
    OtherMind->ShowSelf();
    EXPECT_EQ(CountEvents("SeePlayer", Controller), 1);
    Controller->SightCounter = 0.f;
    OtherMind->ShowSelf();
    EXPECT_EQ(CountEvents("SeePlayer", Controller), 1) << "not looking now";
    EXPECT_EQ(CountEvents("SeeMonster", OtherMind) + CountEvents("SeePlayer", OtherMind), 0) << "never itself";

    // The enemy behind a wall is reported lost.
    Controller->Enemy = Other;
    Controller->CheckEnemyVisible();
    EXPECT_EQ(CountEvents("EnemyNotVisible", Controller), 0);
    // The enemy still stands at X = 50, so a wall from 20 to 30 cuts the view that was clear in
    // the call before.
    Floor(FVector(20.f, -300.f, -100.f), FVector(30.f, 300.f, 400.f));
    Controller->CheckEnemyVisible();
    EXPECT_EQ(CountEvents("EnemyNotVisible", Controller), 1);
}

TEST_F(Perception, HearingRules)
{
    struct FCase { const char* Name; FLOAT Loudness; FLOAT Alertness; FVector Noise; INT bHeard; };
    const FVector At = Viewer->Location;
    // The rows fit a squared distance compared with threshold squared * loudness * (1 +
    // alertness). Loudness 0.3 gives 300000, which lies between 547 squared (299209) and 548
    // squared (300304). Alertness 1 doubles the million, so 1400 squared (1960000) is heard;
    // alertness -1 leaves zero, which only a noise on the spot meets.
    const FCase Cases[] = {
        { "at the threshold", 1.f, 0.f, At + FVector(1000.f, 0.f, 0.f), 1 },
        { "past it", 1.f, 0.f, At + FVector(1000.5f, 0.f, 0.f), 0 },
        { "alert", 1.f, 1.f, At + FVector(1400.f, 0.f, 0.f), 1 },
        { "dulled", 1.f, -1.f, At + FVector(1.f, 0.f, 0.f), 0 },
        { "dulled, on the spot", 1.f, -1.f, At, 1 },
        { "quiet", 0.3f, 0.f, At + FVector(548.f, 0.f, 0.f), 0 },
        { "quiet, nearer", 0.3f, 0.f, At + FVector(547.f, 0.f, 0.f), 1 },
    };
    for (const FCase& C : Cases)
    {
        Viewer->Alertness = C.Alertness;
        EXPECT_EQ(Controller->CanHear(C.Noise, C.Loudness, Other), C.bHeard) << C.Name;
    }
    Viewer->Alertness = 0.f;
    // The noise is on the listener's own spot at full loudness, so distance cannot be what refuses
    // it.
    Controller->bUsePlayerHearing = 1;
    EXPECT_EQ(Controller->CanHear(At, 1.f, Other), 0);
    Controller->bUsePlayerHearing = 0;
    Other->Controller = nullptr;
    EXPECT_EQ(Controller->CanHear(At, 1.f, Other), 0) << "a noise without its maker's controller";
    // Put back because the wall checks below need a maker that passes the controller rule.
    Other->Controller = OtherMind;

    // Through a wall: heard only by a pawn hearing its own zone.
    Floor(FVector(200.f, -300.f, -100.f), FVector(210.f, 300.f, 400.f));
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 0);
    // One table entry with a one-by-one distance matrix: zone 1 points at entry 0, which is at
    // distance 0 from itself. The wall stays, so the same-zone rule is what lets the noise
    // through.
    Level->ZonesIATable.AddItem(FZoneIAProperties());
    Level->ZoneIAConnectivity = (BYTE*)appMalloc(1, "ZoneIA");
    Level->ZoneIAConnectivity[0] = 0;
    Model->Zones[1].ZoneIAIndex = 0;
    Viewer->bSameZoneHearing = 1;
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 1);
}

TEST_F(Perception, AdjacentZonesHearThroughOpenWaysAndNotThroughBadLinks)
{
    Floor(FVector(200.f, -300.f, -100.f), FVector(210.f, 300.f, 400.f));
    // The zones meet at X = 300, which leaves the viewer at 0 in zone 1 and the other pawn at 500
    // in the new zone 2. Both zones are assigned again below because the earlier assignment
    // predates this split.
    Model->Zones[1].Box = FBox(FVector(-5000.f, -5000.f, -5000.f), FVector(300.f, 5000.f, 5000.f));
    Model->Zones[1].ZoneIAIndex = 0;
    Model->Zones.push_back({ FBox(FVector(300.f, -5000.f, -5000.f), FVector(5000.f, 5000.f, 5000.f)), nullptr, 1 });
    Other->SetZone(0, 1);
    Viewer->SetZone(0, 1);
    Level->ZonesIATable.AddItem(FZoneIAProperties());
    Level->ZonesIATable.AddItem(FZoneIAProperties());
    Level->ZoneIAConnectivity = (BYTE*)appMalloc(4, "ZoneIA");
    // A two-by-two matrix, row by row: each entry is 0 from itself and 1 from its neighbour, which
    // makes the two zones adjacent.
    const BYTE Distances[4] = { 0, 1, 1, 0 };
    appMemcpy(Level->ZoneIAConnectivity, Distances, 4);
    Viewer->bAdjacentZoneHearing = 1;
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 1) << "no door between them";
    // The link is added to the entry of the listener's zone and names entry 1, the maker's, so it
    // becomes the door between them.
    FMoverSoundLink Link;
    Link.ZoneIndex = 1;
    Level->ZonesIATable(0).TableMoverSoundLinks.AddItem(Link);
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 0) << "a link without a mover counts as closed";
    Level->ZonesIATable(0).TableMoverSoundLinks(0).ZoneIndex = 7;
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 0) << "a zone outside the table";
    // The range is checked at its lower end too: with two entries, only 0 and 1 name a zone.
    Level->ZonesIATable(0).TableMoverSoundLinks(0).ZoneIndex = -1;
    EXPECT_EQ(Controller->CanHear(Other->Location, 1.f, Other), 0);
}

TEST_F(Perception, MakeNoiseReachesTheControllersThatHearIt)
{
    auto Noise = [&](FLOAT Loudness) {
        Call((AActor*)Other, &AActor::execMakeNoise, [&](FScriptAssembler& A) { A.FloatConst(Loudness).Nothing(); });
    };
    // 600 is chosen to lie between the two reaches: 1000 at full loudness and about 547 at 0.3.
    // The faint noise therefore fails here and is heard again from 500.
    Place(Other, FVector(600.f, 0.f, 40.3f));
    Noise(1.f);
    EXPECT_EQ(CountEvents("HearNoise", Controller), 1);
    EXPECT_EQ(CountEvents("HearNoise", OtherMind), 0) << "the maker's own controller";
    Other->Visibility = 1;      // a nearly invisible maker is heard at 0.3 of its loudness
    Noise(1.f);
    EXPECT_EQ(CountEvents("HearNoise", Controller), 1);
    Place(Other, FVector(500.f, 0.f, 40.3f));
    Noise(1.f);
    EXPECT_EQ(CountEvents("HearNoise", Controller), 2);
    Other->Instigator = nullptr;
    Noise(1.f);
    EXPECT_EQ(CountEvents("HearNoise", Controller), 2);
}

TEST_F(Perception, TargetsAlongTheFiringDirection)
{
    Other->Health = 100;
    Other->bProjTarget = 1;
    // Aim goes in as the least cosine accepted and comes out as the cosine of the target found, so
    // it has to be set to 0.9 again before each call.
    FLOAT Aim = 0.9f, Dist = 0.f;
    EXPECT_EQ(Controller->PickTarget(Aim, Dist, FVector(1.f, 0.f, 0.f), Viewer->Location, 2000.f), Other);
    EXPECT_NEAR(Dist, 500.f, 1e-3f);
    EXPECT_NEAR(Aim, 1.f, 1e-6f);
    Aim = 0.9f;
    EXPECT_EQ(Controller->PickTarget(Aim, Dist, FVector(1.f, 0.f, 0.f), Viewer->Location, 0.f), nullptr)
        << "an omitted range reaches nothing";
    Aim = 0.9f;
    EXPECT_EQ(Controller->PickTarget(Aim, Dist, FVector(-1.f, 0.f, 0.f), Viewer->Location, 2000.f), nullptr);
    // A pawn without health is no target, even straight ahead and in range.
    Other->Health = 0;
    Aim = 0.9f;
    EXPECT_EQ(Controller->PickTarget(Aim, Dist, FVector(1.f, 0.f, 0.f), Viewer->Location, 2000.f), nullptr);

    // Ten units off the axis at 300 gives a cosine of about 0.9994, above the 0.9 asked for.
    ALevelTestActor* const Crate = Spawn(FVector(300.f, 10.f, 40.3f), 10.f, 10.f);
    Crate->bProjTarget = 1;
    Aim = 0.9f;
    EXPECT_EQ(Controller->PickAnyTarget(Aim, Dist, FVector(1.f, 0.f, 0.f), Viewer->Location), Crate);
    EXPECT_NEAR(Dist, (Crate->Location - Viewer->Location).Size(), 1e-3f);
}

TEST_F(Perception, WaitToSeeEnemyEndsOnceTheEnemyWasJustSeenAndThePawnFacesIt)
{
    AAIController* const AI = (AAIController*)Level->SpawnActor(AAIController::StaticClass());
    AI->Pawn = Viewer;
    ASSERT_NE(AI->StateFrame, nullptr);
    // Zero stands for no latent action. The native stores 511 to begin the wait and the poll puts
    // back 0 to end it.
    AI->StateFrame->LatentAction = 0;
    Call(AI, &AAIController::execWaitToSeeEnemy, [](FScriptAssembler& A) { A.VectorConst(0.f, 0.f, 0.f).Nothing().Nothing(); });
    EXPECT_EQ(AI->StateFrame->LatentAction, 0) << "no enemy: no wait";
    AI->Enemy = Other;
    Call(AI, &AAIController::execWaitToSeeEnemy, [](FScriptAssembler& A) { A.VectorConst(0.f, 0.f, 0.f).Nothing().Nothing(); });
    EXPECT_EQ(AI->StateFrame->LatentAction, 511);
    EXPECT_EQ(AI->Focus, Other);
    Info->TimeSeconds = 5.f;
    AI->LastSeenTime = 4.f;
    // Turning is already complete, so the time since the last sighting alone decides: one second
    // ago keeps waiting, a tenth of a second ago ends it.
    Viewer->DesiredRotation = Viewer->Rotation;
    FLOAT DeltaSeconds = 0.1f;
    AI->execPollWaitToSeeEnemy(*AI->StateFrame, &DeltaSeconds);
    EXPECT_EQ(AI->StateFrame->LatentAction, 511) << "not seen lately";
    AI->LastSeenTime = 4.9f;
    AI->execPollWaitToSeeEnemy(*AI->StateFrame, &DeltaSeconds);
    EXPECT_EQ(AI->StateFrame->LatentAction, 0);
}

TEST_F(Perception, APlayerSeesWhatItLooksThrough)
{
    ALevelTestPlayer* const Player = Spawn<ALevelTestPlayer>(FVector(0.f, 0.f, 40.3f));
    // The view check looks for players on the controller list, so a player that was only spawned
    // would not be asked.
    Call((AController*)Player, &AController::execAddController, [](FScriptAssembler&) {});
    auto CanSeeMe = [&] { return Call((AActor*)Other, &AActor::execPlayerCanSeeMe, [](FScriptAssembler&) {}); };
    Player->ViewTarget = Viewer;
    Player->Rotation = FRotator(0, 32768, 0);      // looking away: behind counts as in view
    EXPECT_EQ(CanSeeMe(), 1u);
    Floor(FVector(200.f, -300.f, -100.f), FVector(210.f, 300.f, 400.f));
    EXPECT_EQ(CanSeeMe(), 0u);
    // The wall still stands, yet a player whose view target is the asking actor itself counts as
    // seeing it.
    Player->ViewTarget = Other;
    EXPECT_EQ(CanSeeMe(), 1u);
}
