// Collision settings with their touches, zones and volumes with their
// events and priorities, and distance fog's level of detail.
#include "LevelTestSupport.h"

// Gives each test a level whose collision hash is switched on, so that touches and volume lookups
// run against real hash entries. The tests place actors, change one setting, then compare the
// actor's state with the events recorded since the last clear. Clearing GSeenEvents just before
// the step under test matters, because spawning and setting up collision may raise events of their
// own.
class ZoneWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Level->SetActorCollision(1);
    }

    // Builds a volume as a cylinder whose radius and height are both Size. Collide comes last so
    // that the hash files the volume with its final size.
    template<class T> T* Volume(FVector At, FLOAT Size, INT Priority)
    {
        T* const V = (T*)Level->SpawnActor(T::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        V->CollisionRadius = V->CollisionHeight = Size;
        V->Brush = (UModel*)V;          // any model: only its presence counts
        V->bIsAVolume = 1;
        V->Priority = Priority;
        Collide(V, 0);
        return V;
    }
};

TEST_F(ZoneWorld, TurningCollisionOffUntouchesEveryoneAndOnTouchesWhatOverlaps)
{
    AActor* const Actor = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
    Collide(Actor, 0);
    std::vector<AActor*> Others;
    // The three stand at x = 0, 5 and 10 with radius 10, so all overlap Actor at the origin.
    // BeginTouch sets up the touches directly, without depending on movement.
    for (INT i = 0; i < 3; i++)
    {
        Others.push_back(Spawn(FVector(5.f * i, 0.f, 0.f), 10.f, 10.f));
        Collide(Others.back(), 0);
        Actor->BeginTouch(Others.back());
    }
    GSeenEvents().clear();
    Actor->SetCollision(0, 0);
    EXPECT_EQ(Actor->Touching.Num(), 0);
    // A touch is held by both sides, so ending it must clear both lists and tell both actors: one
    // event for each other actor, three for Actor itself.
    for (AActor* Other : Others)
    {
        EXPECT_EQ(Other->Touching.Num(), 0);
        EXPECT_EQ(CountEvents("UnTouch", Other), 1);
    }
    EXPECT_EQ(CountEvents("UnTouch", Actor), 3);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 0) << "out of the hash";

    // Back on inside a trigger that does not block: both touch.
    AActor* const Trigger = Others[0];
    // Takes the remaining two out of the hash, so that Trigger is the one actor left to overlap
    // and the counts below are exactly one.
    for (size_t i = 1; i < Others.size(); i++)
        Others[i]->SetCollision(0, 0);
    GSeenEvents().clear();
    Actor->SetCollision(1, 0);
    EXPECT_EQ(CountEvents("Touch", Actor), 1);
    EXPECT_EQ(CountEvents("Touch", Trigger), 1);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 1);
    // Already colliding: refiled, no new touch.
    GSeenEvents().clear();
    Actor->SetCollision(1, 1);
    EXPECT_EQ(CountEvents("Touch"), 0);
}

TEST_F(ZoneWorld, SizeAndScaleChangesKeepTheHashRight)
{
    AActor* const Actor = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
    Collide(Actor);
    Actor->SetCollisionSize(50.f, 50.f);
    FMemMark Mark(GMem);
    // The point at x = 40 lies outside the first radius of 10 and inside the new one of 50, so a
    // hit means the hash was refiled along with the size.
    FCheckResult* const Hits = Level->Hash->ActorPointCheck(GMem, FVector(40.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f),
                                                            TRACE_AllColliding, 0, 0);
    ASSERT_NE(Hits, nullptr);
    EXPECT_EQ(Hits->Actor, Actor);
    // The hits live in GMem and are gone after the pop, so they are read before it.
    Mark.Pop();
    Actor->bNetDirty = 0;
    UStaticMesh* const Mesh = Actor->StaticMesh;
    Actor->SetStaticMesh(Mesh);
    EXPECT_FALSE(Actor->bNetDirty) << "the same mesh changes nothing";
    // This actor was never made to collide. Resizing it must store the new size without filing it
    // in the hash.
    AActor* const Loose = Spawn();
    Loose->SetCollisionSize(3.f, 4.f);
    EXPECT_EQ(Loose->OctreeNodes.Num(), 0);
    EXPECT_EQ(Loose->CollisionHeight, 4.f);
}

TEST_F(ZoneWorld, OfEqualVolumesTheFirstKeepsTheActorAndTriggersNeverGovern)
{
    APhysicsVolume* const First = Volume<APhysicsVolume>(FVector(0.f, 0.f, 0.f), 100.f, 5);
    APhysicsVolume* const Second = Volume<APhysicsVolume>(FVector(10.f, 0.f, 0.f), 100.f, 5);
    // Its priority of 1000 would beat both physics volumes if trigger volumes were considered at
    // all.
    ATriggerVolume* const Trigger = Volume<ATriggerVolume>(FVector(0.f, 0.f, 0.f), 100.f, 1000);
    AActor* const Actor = Spawn(FVector(5000.f, 0.f, 0.f));
    EXPECT_EQ(Actor->PhysicsVolume, Info->GetDefaultPhysicsVolume());
    // Writing Location directly moves the actor without updating its volume; the SetZone call
    // below does that.
    Actor->Location = FVector(5.f, 0.f, 0.f);
    GSeenEvents().clear();
    Actor->SetZone(0, 0);
    // Of equal priorities, the first the hash finds keeps the actor.
    FMemMark Mark(GMem);
    AActor* FirstFound = nullptr;
    // Repeats the point query to learn which volume the hash returns first, so the test doesn't
    // depend on the hash's own order. The trigger overlaps the point too and has to be passed
    // over.
    for (FCheckResult* Hit = Level->Hash->ActorPointCheck(GMem, Actor->Location, FVector(0.f, 0.f, 0.f), TRACE_Volumes,
                                                           0, 0);
         Hit && !FirstFound; Hit = Hit->GetNext())
        if (Hit->Actor != Trigger)
            FirstFound = Hit->Actor;
    Mark.Pop();
    EXPECT_TRUE(FirstFound == First || FirstFound == Second);
    EXPECT_EQ(Actor->PhysicsVolume, FirstFound);
    EXPECT_EQ(CountEvents("PhysicsVolumeChange", Actor), 1);
    // A strictly higher priority wins whatever the order: 6 now beats 5.
    Second->Priority = 6;
    Actor->SetZone(0, 0);
    EXPECT_EQ(Actor->PhysicsVolume, Second);
    EXPECT_NE(Actor->PhysicsVolume, (APhysicsVolume*)Trigger);
    EXPECT_EQ(Info->GetTriggerVolume(Actor->Location, nullptr), Trigger);
    // Outside every volume: the default one.
    Actor->Location = FVector(5000.f, 0.f, 0.f);
    Actor->SetZone(1, 0);
    EXPECT_EQ(Actor->PhysicsVolume, Info->GetDefaultPhysicsVolume());
    EXPECT_EQ(Info->PhysicsVolume->Priority, -1000000);
    EXPECT_TRUE(Info->PhysicsVolume->bNoDelete);
}

TEST_F(ZoneWorld, ZoneChangesRaiseTheirEventsExceptOnTrial)
{
    FTestModel* const Model = new FTestModel;
    Level->ModelChecks = Model;
    AZoneInfo* const Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1);
    // The box spans x = 100 to 200, so the actor spawned at x = 150 is inside the zone.
    Model->Zones.push_back({ FBox(FVector(100.f, -100.f, -100.f), FVector(200.f, 100.f, 100.f)), Zone, INDEX_NONE });
    // A zone number the model's table lacks means no zone.
    struct FBadModel : FTestModel
    {
        FPointRegion PointRegion(AZoneInfo* Z, const FVector&) override { return { Z, 7, 200 }; }
    };
    AActor* const Actor = Spawn(FVector(150.f, 0.f, 0.f));
    GSeenEvents().clear();
    // A trial still stores the new region; it only keeps the events back.
    Actor->SetZone(1, 1);
    EXPECT_EQ(Actor->Region.Zone, Zone);
    EXPECT_TRUE(GSeenEvents().empty()) << "a trial raises nothing";
    // The trial has already stored this zone, yet the real call must still report the change.
    Actor->SetZone(0, 1);
    EXPECT_EQ(CountEvents("ZoneChange", Actor), 1);
    Level->ModelChecks = new FBadModel;
    Actor->SetZone(1, 1);
    // The fallback is the level info itself as the zone, with zone number 0.
    EXPECT_EQ(Actor->Region.Zone, (AZoneInfo*)Info);
    EXPECT_EQ(Actor->Region.ZoneNumber, 0);
    delete Model;
}

TEST_F(ZoneWorld, DistanceFogScalesBetweenItsMinimumAndItsDesign)
{
    AZoneInfo* const Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1);
    AZoneInfo* const Fixed = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                           FRotator(0, 0, 0), nullptr, 1);
    Zone->DistanceFogEnd = 1000.f;
    Zone->DistanceFogEndMin = 200.f;
    // Fixed gets no minimum, which keeps its fog out of the scaling at every factor.
    Fixed->DistanceFogEnd = 500.f;
    // Has to run before the first update, while DistanceFogEnd still holds the design value.
    // Updates overwrite that field, yet factor 2 brings back 1000 after 0.5 has set 600.
    Info->InitDistanceFogLOD();
    const UBOOL SavedClient = GIsClient;
    GIsClient = 1;
    struct FCase { FLOAT Factor; FLOAT End; };
    // The end runs from minimum to design: 200 + 0.5 * (1000 - 200) = 600. Factors outside 0 to 1
    // are clamped, so 2 gives 1000 and -1 gives 200.
    const FCase Cases[] = { { 0.5f, 600.f }, { 2.f, 1000.f }, { -1.f, 200.f }, { 0.f, 200.f } };
    for (const FCase& C : Cases)
    {
        Info->UpdateDistanceFogLOD(C.Factor);
        EXPECT_NEAR(Zone->DistanceFogEnd, C.End, 1e-3f) << C.Factor;
        EXPECT_EQ(Fixed->DistanceFogEnd, 500.f);
    }
    // The command-line tool draws nothing: its zones keep their fog.
    GIsUCC = 1;
    // A factor of 0.5 would give 600 if it were applied.
    Info->UpdateDistanceFogLOD(0.5f);
    EXPECT_NEAR(Zone->DistanceFogEnd, 200.f, 1e-3f) << "left as the last client update set it";
    GIsUCC = 0;
    // Both flags are global and would otherwise carry over into later tests.
    GIsClient = SavedClient;
}
