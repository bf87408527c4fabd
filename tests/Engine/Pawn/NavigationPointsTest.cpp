// The navigation points at run time: identification by object name, the
// arrival tests of flying nodes, ladders, teleporters and triggers, whether
// a point belongs on the floor, the bookkeeping when a point is placed or
// its volumes change, the markers that stand for points, and the editor's
// drawing of teleport points.
#include "PawnTestSupport.h"

#include <string>
#include <vector>

// A teleport point whose selected-state drawing is recorded.
class ANavTestTeleportPoint : public ATeleportPoint
{
    // Registering the class is what lets Spawn create it by type like an engine actor; the
    // matching IMPLEMENT_CLASS below completes the registration.
    DECLARE_CLASS(ANavTestTeleportPoint, ATeleportPoint, 0, Engine)
    ANavTestTeleportPoint() {}
    void StaticConstructor() {}
    // The counter is static, so it is shared by all instances and keeps its value between tests; a
    // test has to zero it before it counts.
    static inline INT SelectedDrawings = 0;
    // Nothing is drawn and no argument is touched, which is why the test can pass null for the
    // scene node and the render interface.
    void RenderEditorSelected(FLevelSceneNode*, FRenderInterface*, FDynamicActor*) override { SelectedDrawings++; }
};
IMPLEMENT_CLASS(ANavTestTeleportPoint)

class NavigationPoints : public PawnMovement
{
protected:
    // The tests store the returned volume in PhysicsVolume by hand, so its place and shape play no
    // part in the answers.
    APhysicsVolume* Volume(UBOOL bWater, FLOAT DamagePerSec = 0.f)
    {
        APhysicsVolume* const V = Spawn<APhysicsVolume>();
        V->bWaterVolume = bWater;
        V->DamagePerSec = DamagePerSec;
        return V;
    }
};

TEST_F(NavigationPoints, PointsAnswerToObjectNamesOfWhatTheyStandFor)
{
    AInventorySpot* const Spot = Spawn<AInventorySpot>();
    APickup* const Item = Spawn<APickup>();
    // The Tag differs from the object name, so a lookup that compared Tags would be caught further
    // down.
    Item->Tag = FName("SomethingElse");
    AActor* const PickupBase = Spawn();
    Spot->markedItem = Item;
    // A plain actor fills the pickup base slot. Its object name is all this test needs, so members
    // of the real type must not be read through this pointer.
    Spot->myPickupBase = (AxPickUpBase*)(UObject*)PickupBase;
    AAutoLadder* const Ladder = Spawn<AAutoLadder>();
    Ladder->MyLadder = Spawn<ALadderVolume>();
    AAIMarker* const Marker = Spawn<AAIMarker>();
    Marker->markedScript = Spawn<AAIScript>();
    AWarpZoneMarker* const Warp = Spawn<AWarpZoneMarker>();
    Warp->markedWarpZone = Spawn<AWarpZoneInfo>();
    ADoor* const Door = Spawn<ADoor>();
    AMover* const DoorMover = Spawn<AMover>();
    Door->MyDoor = DoorMover;
    APathNode* const Plain = Spawn<APathNode>();
    ALadder* const PlainLadder = Spawn<ALadder>();
    // Both ladders share one volume, so their different answers in the table come from their
    // classes and not from the link.
    PlainLadder->MyLadder = Ladder->MyLadder;

    // Named is the object whose name is asked for; the loop takes its GetFName, so no name is
    // spelled out here.
    struct { const char* Case; ANavigationPoint* Nav; UObject* Named; INT Expected; } Cases[] = {
        { "own name", Plain, Plain, 1 },
        { "another point's name", Plain, Spot, 0 },
        { "the spot's pickup, whatever its Tag", Spot, Item, 1 },
        { "the spot's pickup base", Spot, PickupBase, 1 },
        { "the auto ladder's volume", Ladder, Ladder->MyLadder, 1 },
        { "a plain ladder does not answer to its volume", PlainLadder, Ladder->MyLadder, 0 },
        { "the marker's script", Marker, Marker->markedScript, 1 },
        { "the warp marker's zone", Warp, Warp->markedWarpZone, 1 },
        { "the door's mover", Door, DoorMover, 1 },
        { "the door's own name", Door, Door, 1 },
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Case.Nav->IsIdentifiedAs(Case.Named->GetFName()), Case.Expected) << Case.Case;
    // The Tag is never compared.
    EXPECT_EQ(Spot->IsIdentifiedAs(FName("SomethingElse")), 0);
    // The none name matches no point, even one whose links are unset.
    Marker->markedScript = nullptr;
    // The marker has just lost its script. If a null link were read as the none name, it would
    // match here.
    for (ANavigationPoint* Nav : std::vector<ANavigationPoint*>{ Spot, Ladder, Marker, Warp, Door, Plain })
        EXPECT_EQ(Nav->IsIdentifiedAs(NAME_None), 0) << Nav->GetName();

    EXPECT_EQ(Door->AssociatedLevelGeometry(), DoorMover);
    EXPECT_TRUE(Door->HasAssociatedLevelGeometry(DoorMover));
    EXPECT_FALSE(Door->HasAssociatedLevelGeometry(nullptr));
    // With MyDoor null, a bare comparison with the argument would find null equal to null and
    // answer yes.
    Door->MyDoor = nullptr;
    EXPECT_FALSE(Door->HasAssociatedLevelGeometry(nullptr)) << "no mover is not the missing actor";
}

// ReachedBy takes the position as an argument, so the pawns stay where they were spawned and each
// case just names a place to ask about.
TEST_F(NavigationPoints, ArrivalAtFlyingNodesLaddersTeleportersAndTriggers)
{
    APawnTestWalker* const Walking = Walker();
    APawnTestWalker* const Flier = Walker(FVector(0.f, 300.f, 40.3f));
    Flier->bCanFly = 1;
    // Radius 100 and half-height 50 are the limits that the offsets in the table probe from both
    // sides.
    AFlyingPathNode* const Fly = Spawn<AFlyingPathNode>(FVector(1000.f, 0.f, 500.f), 100.f, 50.f);
    Fly->PhysicsVolume = Volume(0);
    ALadder* const Rung = Spawn<ALadder>(FVector(-1000.f, 0.f, 200.f));
    ALadderVolume* const Shaft = Spawn<ALadderVolume>();
    // Climbing straight up makes the distance along the ladder a plain height difference.
    Shaft->ClimbDir = FVector(0.f, 0.f, 1.f);
    ATeleporter* const Teleporter = Spawn<ATeleporter>();
    ATriggers* const Trigger = Spawn<ATriggers>();

    const FVector F = Fly->Location;
    // The height limit includes its edge and the radius does not: 50 up still arrives, while (60,
    // 80) is exactly 100 out and fails. (60, 79) is about 99.2 out and passes. On the rung a
    // sideways gap of 500 does not matter, but 40 units down the ladder does.
    struct { const char* Case; AActor* Goal; APawn* P; FVector At; UBOOL bOnLadder; UBOOL Expected; } Cases[] = {
        { "a walker inside a dry flying node", Fly, Walking, F, 0, 0 },
        { "a flier at the centre", Fly, Flier, F, 0, 1 },
        { "a height difference equal to the half-height", Fly, Flier, F + FVector(0.f, 0.f, 50.f), 0, 1 },
        { "just above it", Fly, Flier, F + FVector(0.f, 0.f, 50.5f), 0, 0 },
        { "a horizontal distance equal to the radius", Fly, Flier, F + FVector(60.f, 80.f, 0.f), 0, 0 },
        { "just inside the radius", Fly, Flier, F + FVector(60.f, 79.f, -50.f), 0, 1 },
        { "a pawn not on a ladder, on the rung", Rung, Walking, Rung->Location, 0, 0 },
        { "on a ladder, level with the rung", Rung, Walking, Rung->Location + FVector(500.f, 0.f, 39.f), 1, 1 },
        { "on a ladder, a half-height off", Rung, Walking, Rung->Location + FVector(0.f, 0.f, -40.f), 1, 0 },
    };
    for (const auto& Case : Cases)
    {
        // Set afresh for each case, so a ladder left over from one case cannot decide the next.
        Case.P->OnLadder = Case.bOnLadder ? Shaft : nullptr;
        EXPECT_EQ(Case.Goal->ReachedBy(Case.P, Case.At), Case.Expected) << Case.Case;
        EXPECT_TRUE(Case.Goal->NoReachDistance()) << Case.Case;
    }
    // A flying node in water takes walkers too; its own area makes it an anchor at once.
    Fly->PhysicsVolume = Volume(1);
    EXPECT_TRUE(Fly->ReachedBy(Walking, F));
    // The anchor test uses the same strict radius: 99 units out is inside, 100 is not.
    EXPECT_TRUE(Fly->BigAnchor(Walking, F + FVector(0.f, 99.f, 0.f)));
    EXPECT_FALSE(Fly->BigAnchor(Walking, F + FVector(0.f, 100.f, 0.f)));
    // Without a volume the node counts as dry.
    Fly->PhysicsVolume = nullptr;
    EXPECT_FALSE(Fly->ReachedBy(Walking, F));
    EXPECT_FALSE(Spawn<APathNode>()->BigAnchor(Flier, Flier->Location));

    // Teleporters and triggers are reached by touching them while they collide.
    for (const UBOOL bCollide : { 0, 1 })
    {
        // The position asked about is 5000 units away, so the answers follow bCollideActors and
        // not the distance. The teleporter's NoReachDistance follows the flag too, while the
        // trigger's stays false.
        Teleporter->bCollideActors = bCollide;
        Trigger->bCollideActors = bCollide;
        EXPECT_EQ(Teleporter->ReachedBy(Walking, FVector(5000.f, 0.f, 0.f)), bCollide);
        EXPECT_EQ(Teleporter->NoReachDistance(), bCollide);
        EXPECT_EQ(Trigger->ReachedBy(Walking, FVector(5000.f, 0.f, 0.f)), bCollide);
        EXPECT_FALSE(Trigger->NoReachDistance());
    }
}

TEST_F(NavigationPoints, PointsBelongOnTheFloorUnlessInWaterFlyingOrMarked)
{
    APathNode* const Node = Spawn<APathNode>();
    AFlyingPathNode* const Fly = Spawn<AFlyingPathNode>();
    // Each case for the path node departs from the dry one in a single respect, so a failure
    // points at one condition.
    struct { const char* Case; ANavigationPoint* Nav; APhysicsVolume* V; UBOOL bNotBased; INT Expected; } Cases[] = {
        { "dry", Node, Volume(0), 0, 1 },
        { "in water", Node, Volume(1), 0, 0 },
        { "marked not based", Node, Volume(0), 1, 0 },
        { "no volume counts as dry", Node, nullptr, 0, 1 },
        { "a flying node", Fly, Volume(0), 0, 0 },
    };
    for (const auto& Case : Cases)
    {
        // The path node serves four cases, so both fields are written each time. Otherwise the
        // mark from the third case would still be set in the fourth and turn its answer to 0.
        Case.Nav->PhysicsVolume = Case.V;
        Case.Nav->bNotBased = Case.bNotBased;
        EXPECT_EQ(Case.Nav->ShouldBeBased(), Case.Expected) << Case.Case;
    }
}

TEST_F(NavigationPoints, PlacingAPointOrChangingItsVolumesUpdatesTheLevelAndItsPainFlag)
{
    // Set beforehand so that the spawn itself has to clear it.
    Info->bPathsRebuilt = 1;
    APathNode* const Node = Spawn<APathNode>();
    EXPECT_TRUE(Node->bPathsChanged);
    EXPECT_FALSE(Info->bPathsRebuilt);
    Info->bPathsRebuilt = 1;
    // Both flags are put back to their state after a build, so PostEditMove must change them on
    // its own.
    Node->bPathsChanged = 0;
    Node->PostEditMove();
    EXPECT_TRUE(Node->bPathsChanged);
    EXPECT_FALSE(Info->bPathsRebuilt);

    // A painful volume around the point; the pain follows the volume the point ends in.
    APhysicsVolume* const Painful = Spawn<APhysicsVolume>(Node->Location, 100.f, 100.f);
    Painful->DamagePerSec = 10.f;
    Painful->Priority = 5;
    Collide(Painful, 0);
    TArray<AVolume*> Volumes;
    Volumes.AddItem(Painful);
    // Cleared so that the volume found afterwards can only have come from the list given to
    // SetVolumes.
    Node->PhysicsVolume = nullptr;
    Node->SetVolumes(Volumes);
    ASSERT_EQ(Node->PhysicsVolume, Painful);
    EXPECT_TRUE(Node->bMayCausePain);
    Painful->DamagePerSec = 0.f;
    // The damage rate was changed on the volume, and this call brings the point's flag into line
    // with it.
    Node->SetVolumes();
    EXPECT_FALSE(Node->bMayCausePain);
    // Without a physics volume the flag keeps its value.
    Node->PhysicsVolume = nullptr;
    // A flag worked out from no volume would come out as 0, so starting from 1 shows that it is
    // left alone.
    Node->bMayCausePain = 1;
    Node->SetVolumes(TArray<AVolume*>());
    EXPECT_TRUE(Node->bMayCausePain);
}

TEST_F(NavigationPoints, MarkersAnswerForThePointsTheyStandFor)
{
    Info->bHasPathNodes = 0;
    APickup* const Item = Spawn<APickup>();
    Item->myMarker = Spawn<AInventorySpot>();
    AAIScript* const Script = Spawn<AAIScript>();
    Script->myMarker = Spawn<AAIMarker>();
    ALadderVolume* const Shaft = Spawn<ALadderVolume>();
    Shaft->LadderList = Spawn<ALadder>();
    // The scout passed is null, so these are the results when nobody is there to place a marker.
    // The ladder volume answers 2, so the result is more than a yes or no.
    struct { const char* Case; AActor* A; INT Result; } Cases[] = {
        { "a plain actor", Spawn(), 0 },
        { "a navigation point", Spawn<ALadder>(), 1 },
        { "a warp zone", Spawn<AWarpZoneInfo>(), 1 },
        { "a pickup", Item, 0 },
        { "an AI script", Script, 1 },
        { "a vehicle", Spawn<AVehicle>(), 0 },
        { "a vehicle factory", Spawn<ASVehicleFactory>(), 1 },
        { "a ladder volume", Shaft, 2 },
    };
    for (const auto& Case : Cases)
    {
        // AddMyMarker runs while the links are still in place, then ClearMarker drops them, which
        // the checks after the loop rely on.
        EXPECT_EQ(Case.A->AddMyMarker(nullptr), Case.Result) << Case.Case;
        Case.A->ClearMarker();
    }
    EXPECT_EQ(Item->myMarker, nullptr);
    EXPECT_EQ(Script->myMarker, nullptr);
    EXPECT_EQ(Shaft->LadderList, nullptr);
    EXPECT_EQ(Shaft->FindCenter(), FVector(0.f, 0.f, 0.f));
    EXPECT_FALSE(Info->bHasPathNodes) << "only path nodes mark the level";
    EXPECT_EQ(((AActor*)Spawn<AFlyingPathNode>())->AddMyMarker(nullptr), 1);
    // The ladder in the table also returned 1 yet left this flag clear, so the result alone does
    // not tell whether the level was marked.
    EXPECT_TRUE(Info->bHasPathNodes);
    EXPECT_EQ(Spawn<AScout>()->findStart(FVector(1.f, 2.f, 3.f)), 0);
}

TEST_F(NavigationPoints, AnUnselectedTeleportPointAlsoDrawsItsSelectedState)
{
    ANavTestTeleportPoint* const Point = Spawn<ANavTestTeleportPoint>();
    ANavTestTeleportPoint::SelectedDrawings = 0;
    Point->bSelected = 0;
    Point->RenderEditorInfo(nullptr, nullptr, nullptr);
    EXPECT_EQ(ANavTestTeleportPoint::SelectedDrawings, 1);
    Point->bSelected = 1;
    Point->RenderEditorInfo(nullptr, nullptr, nullptr);
    // The count runs on from the first call: one drawing each gives 2, and drawing the selected
    // point twice would give 3.
    EXPECT_EQ(ANavTestTeleportPoint::SelectedDrawings, 2) << "a selected one draws once, through the actor's overlay";
}

TEST_F(NavigationPoints, AResetSpecIsAnEmptyPath)
{
    UReachSpec* const Spec = Path(Spawn<APathNode>(), Spawn<APathNode>(), REACH_Fly | REACH_Forced);
    // Each field starts out non-zero, so Init has to clear it for the checks to pass.
    Spec->Distance = 300;
    Spec->MaxLandingVelocity = 900;
    Spec->bPruned = 1;
    Spec->bForced = 1;
    Spec->Init();
    EXPECT_EQ(Spec->Start, nullptr);
    EXPECT_EQ(Spec->End, nullptr);
    // The sum stands for six separate checks, which works as long as no term is negative and
    // cancels another.
    EXPECT_EQ(Spec->Distance + Spec->CollisionRadius + Spec->CollisionHeight + Spec->reachFlags
                  + Spec->MaxLandingVelocity + Spec->bPruned,
              0);
    EXPECT_FALSE(Spec->bForced);
}
