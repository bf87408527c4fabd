// Moving actors: zero and blocked moves, stopping short of walls, moves
// that must not fail, children carried and put back, teleports and the
// search for a free spot.
#include <cmath>

#include "LevelTestSupport.h"
#include "ErrorTrap.h"

// Drives the level's move, teleport, spot search and attachment calls in a world whose solid space
// is the list of boxes in Model->Solids. Tests place cylinders given by radius and half height,
// move them, and check the answer, the hit, the final place and the script events raised.
// GSeenEvents records those events and is cleared just before the step of interest; GEventAnswers
// sets what an actor's script answers, where 1 makes a mover refuse an encroachment.
class MoveWorld : public SolidBoxWorld
{
protected:
    // A walker: collides with the world and actors and blocks.
    AActor* Walker(FVector At, FLOAT Radius = 10.f, FLOAT Height = 10.f)
    {
        AActor* const Actor = Spawn(At, Radius, Height);
        Actor->bCollideWorld = 1;
        Collide(Actor);
        return Actor;
    }
};

TEST_F(MoveWorld, AZeroMoveAnswersOneAndTouchesNothing)
{
    AActor* const Actor = Walker(FVector(0.f, 0.f, 0.f));
    GSeenEvents().clear();
    FCheckResult Hit;
    // The answer 1 means success although nothing was done; the static actor below gets 0 for a
    // real delta.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(0.f, 0.f, 0.f), Actor->Rotation, Hit), 1);
    EXPECT_TRUE(GSeenEvents().empty());
    EXPECT_EQ(Actor->Location, FVector(0.f, 0.f, 0.f));
    Actor->bStatic = 1;
    EXPECT_EQ(Level->MoveActor(Actor, FVector(1.f, 0.f, 0.f), Actor->Rotation, Hit), 0);
}

// A delta that is no number goes nowhere: the actor stays where it was, with a
// warning that names it, whether it collides or not.
TEST_F(MoveWorld, ANonFiniteMoveIsRefusedWithAWarningNamingTheActor)
{
    const FVector Deltas[] = { FVector(NAN, 0.f, 0.f), FVector(0.f, INFINITY, 0.f), FVector(1.f, 1.f, -INFINITY) };
    for (const UBOOL bCollide : { 1, 0 })
        for (const FVector& Delta : Deltas)
        {
            // Both kinds are tried because an actor that does not collide could skip the sweep,
            // where a bad delta might otherwise be caught.
            AActor* const Actor = bCollide ? Walker(FVector(0.f, 0.f, 0.f)) : Spawn(FVector(0.f, 0.f, 0.f));
            FWarnCapture Warnings;
            FCheckResult Hit;
            EXPECT_EQ(Level->MoveActor(Actor, Delta, Actor->Rotation, Hit), 0);
            EXPECT_EQ(Actor->Location, FVector(0.f, 0.f, 0.f));
            EXPECT_TRUE(Warnings.Contains(Actor->GetName())) << Warnings.Joined();
            // Each pass spawns at the same origin, so the actor must go before the next one
            // arrives.
            Level->DestroyActor(Actor);
        }
}

TEST_F(MoveWorld, AWallStopsTheActorShortAlongItsMove)
{
    Model->Solids.push_back(FBox(FVector(100.f, -100.f, -100.f), FVector(200.f, 100.f, 100.f)));
    AActor* const Actor = Walker(FVector(0.f, 0.f, 0.f));
    FCheckResult Hit;
    // The wall's face is at 100 and the radius is 10, so contact is at 90 and the actor rests at
    // 89.8. A shortened move still answers 1; Hit.Time is the share covered, 89.8 / 200 = 0.449.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(200.f, 0.f, 0.f), Actor->Rotation, Hit), 1);
    EXPECT_NEAR(Actor->Location.X, 89.8f, 1e-3f) << "0.2 short of the contact at 90";
    EXPECT_EQ(Hit.Actor, Info);
    EXPECT_NEAR(Hit.Time, 89.8f / 200.f, 1e-4f);
    // Now within 0.2 of the wall: blocked at once.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(10.f, 0.f, 0.f), Actor->Rotation, Hit), 0);
    EXPECT_EQ(Hit.Time, 0.f);
    EXPECT_NEAR(Actor->Location.X, 89.8f, 1e-3f);
    // With a turn it turns in place, and still answers 0.
    const FRotator Turned(0, 16384, 0);
    // The answer speaks for the translation alone: a caller that gets 0 cannot conclude that the
    // rotation is unchanged.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(10.f, 0.f, 0.f), Turned, Hit), 0);
    EXPECT_EQ(Actor->Rotation, Turned);
    EXPECT_NEAR(Actor->Location.X, 89.8f, 1e-3f);
}

TEST_F(MoveWorld, AMoveThatMustNotFailGoesThroughAndStillTouchesOnTheWay)
{
    AActor* const Actor = Walker(FVector(0.f, 0.f, 0.f));
    AActor* const Trigger = Spawn(FVector(40.f, 0.f, 0.f), 5.f, 5.f);
    // With 0 the trigger collides without blocking, so passing it raises Touch, while the blocking
    // wall further on raises Bump.
    Collide(Trigger, 0);
    AActor* const Wall = Walker(FVector(80.f, 0.f, 0.f), 5.f, 5.f);
    GSeenEvents().clear();
    FCheckResult Hit;
    // The last argument is what forbids failure: the actor covers the full 200 units through the
    // wall at 80, and Hit still names that wall.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(200.f, 0.f, 0.f), Actor->Rotation, Hit, 0, 0, 0, 1), 1);
    EXPECT_EQ(Actor->Location.X, 200.f);
    EXPECT_EQ(Hit.Actor, Wall);
    EXPECT_EQ(CountEvents("Touch", Actor), 1);
    EXPECT_EQ(CountEvents("Touch", Trigger), 1);
    EXPECT_EQ(CountEvents("Bump", Wall), 1);
    EXPECT_EQ(CountEvents("Touch", Wall), 0);
    // A trial move raises nothing.
    GSeenEvents().clear();
    // The fifth argument makes this a trial. The wall lies on the way back too, but part of the
    // way is free, so the answer is 1.
    EXPECT_EQ(Level->MoveActor(Actor, FVector(-200.f, 0.f, 0.f), Actor->Rotation, Hit, 1), 1);
    EXPECT_TRUE(GSeenEvents().empty());
}

TEST_F(MoveWorld, ChildrenRideAlongAndARefusedChildPutsEverythingBack)
{
    AActor* const Mover = Walker(FVector(0.f, 0.f, 0.f));
    AActor* const Rider = Walker(FVector(25.f, 0.f, 0.f), 5.f, 5.f);
    AActor* const Other = Walker(FVector(-25.f, 0.f, 0.f), 5.f, 5.f);
    Rider->SetBase(Mover);
    Other->SetBase(Mover);
    FCheckResult Hit;
    // Both riders take the mover's delta, so their offsets of 25 and -25 in X stay the same.
    ASSERT_EQ(Level->MoveActor(Mover, FVector(0.f, 50.f, 0.f), Mover->Rotation, Hit), 1);
    EXPECT_EQ(Rider->Location, FVector(25.f, 50.f, 0.f));
    EXPECT_EQ(Other->Location, FVector(-25.f, 50.f, 0.f));

    // A wall stops the rider, the mover runs into it, and the mover refuses.
    Walker(FVector(40.f, 50.f, 0.f), 5.f, 5.f);
    // The rider's edge is at 30 and the new wall's at 35, so the rider can go only about 5 of the
    // 20 units. The mover's edge would then reach 30 and overlap it, which raises EncroachingOn,
    // and the answer 1 refuses the move.
    GEventAnswers()[Mover] = 1;
    EXPECT_EQ(Level->MoveActor(Mover, FVector(20.f, 0.f, 0.f), Mover->Rotation, Hit), 0);
    EXPECT_EQ(Mover->Location, FVector(0.f, 50.f, 0.f));
    EXPECT_EQ(Rider->Location, FVector(25.f, 50.f, 0.f));
    // This child had a free way, yet it is put back too: a refused move must leave no part of the
    // group displaced.
    EXPECT_EQ(Other->Location, FVector(-25.f, 50.f, 0.f));
    EXPECT_EQ(CountEvents("EncroachingOn", Mover), 1);
}

TEST_F(MoveWorld, ATurningBaseCarriesItsChildRoundItsOrigin)
{
    AActor* const Base = Walker(FVector(0.f, 0.f, 0.f));
    AActor* const Rider = Spawn(FVector(100.f, 0.f, 0.f));
    Rider->SetBase(Base);
    FCheckResult Hit;
    // A zero delta with a new rotation is still a real move. 16384 is a quarter of the 65536 units
    // in a full turn, so the offset (100, 0, 0) becomes (0, 100, 0) and the child's yaw grows by
    // the same amount.
    Level->MoveActor(Base, FVector(0.f, 0.f, 0.f), FRotator(0, 16384, 0), Hit);
    EXPECT_NEAR(Rider->Location.X, 0.f, 0.1f);
    EXPECT_NEAR(Rider->Location.Y, 100.f, 0.1f);
    EXPECT_EQ(Rider->Rotation.Yaw, 16384);
}

TEST_F(MoveWorld, TeleportsFindASpotAndATrialKeepsBaseAndChildren)
{
    AActor* const Base = Walker(FVector(0.f, 0.f, 0.f));
    AActor* const Actor = Walker(FVector(0.f, 0.f, 30.f));
    AActor* const Child = Spawn(FVector(0.f, 0.f, 60.f));
    Actor->SetBase(Base);
    Child->SetBase(Actor);
    // The third argument marks a trial, which leaves the base link, the teleport flag and the
    // child alone.
    EXPECT_EQ(Level->FarMoveActor(Actor, FVector(500.f, 0.f, 0.f), 1), 1);
    EXPECT_EQ(Actor->Base, Base);
    EXPECT_FALSE(Actor->bJustTeleported);
    EXPECT_EQ(Child->Location, FVector(0.f, 0.f, 60.f));
    // A trial still places the actor; the real move takes the child along by its offset.
    EXPECT_EQ(Actor->Location, FVector(500.f, 0.f, 0.f));
    // Taken after the trial, when the two are apart: (0, 0, 60) - (500, 0, 0) = (-500, 0, 60). The
    // real move to (1000, 0, 30) must therefore put the child at (500, 0, 90).
    const FVector Offset = Child->Location - Actor->Location;
    EXPECT_EQ(Level->FarMoveActor(Actor, FVector(1000.f, 0.f, 30.f)), 1);
    EXPECT_EQ(Actor->Base, nullptr);
    EXPECT_TRUE(Actor->bJustTeleported);
    EXPECT_EQ(Child->Location, FVector(1000.f, 0.f, 30.f) + Offset);
    // Into solid geometry with no spot nearby: refused, still filed at the old place.
    Model->Solids.push_back(FBox(FVector(1900.f, -500.f, -500.f), FVector(2500.f, 500.f, 500.f)));
    // The target lies 100 units inside the box, too deep for the search to find a free spot around
    // it.
    EXPECT_EQ(Level->FarMoveActor(Actor, FVector(2000.f, 0.f, 0.f)), 0);
    EXPECT_EQ(Actor->Location, FVector(1000.f, 0.f, 30.f));
    // Exactly one octree node shows that the refused actor is in the collision tree once, neither
    // dropped nor filed twice.
    EXPECT_EQ(Actor->OctreeNodes.Num(), 1);
}

TEST_F(MoveWorld, FreeSpotsAndSlices)
{
    Model->Solids.push_back(FBox(FVector(-500.f, -500.f, -100.f), FVector(500.f, 500.f, 0.f)));    // a floor
    FVector At(0.f, 0.f, -50.f);
    // A zero extent tests a bare point; the floor's top is at Z 0, so -50 is solid and 50 is free.
    EXPECT_EQ(Level->FindSpot(FVector(0.f, 0.f, 0.f), At), 0) << "a point inside the floor";
    At = FVector(0.f, 0.f, 50.f);
    EXPECT_EQ(Level->FindSpot(FVector(0.f, 0.f, 0.f), At), 1);
    // A box sunk 10 into the floor is lifted onto it, one unit above the slice's contact.
    FVector Box(0.f, 0.f, 10.f);
    INT bKeepTrying = 0;
    EXPECT_EQ(Level->CheckSlice(Box, FVector(10.f, 10.f, 20.f), bKeepTrying), 1);
    // The centre at 10 with a half height of 20 puts the bottom at -10. At 22 the bottom is 2
    // above the floor.
    EXPECT_NEAR(Box.Z, 22.f, 1e-3f);
    FVector Spot(0.f, 0.f, 10.f);
    EXPECT_EQ(Level->FindSpot(FVector(10.f, 10.f, 20.f), Spot), 1);
    // Asks only that the bottom is not below the floor's top, since the search may settle on
    // another height than the slice did.
    EXPECT_GE(Spot.Z - 20.f, 0.f);
}

TEST_F(MoveWorld, BasesNeverLoopAndWorldGeometryKeepsNoList)
{
    AActor* const A = Spawn();
    AActor* const B = Spawn();
    A->SetBase(B);
    GSeenEvents().clear();
    // Accepting this would make A stand on B and B on A, a loop that a walk along the bases would
    // never leave. The call is dropped without an event.
    B->SetBase(A);
    EXPECT_EQ(B->Base, nullptr) << "A already stands on B";
    EXPECT_TRUE(GSeenEvents().empty());
    AActor* const World = Spawn();
    World->bWorldGeometry = 1;
    AActor* const C = Spawn(FVector(5.f, 0.f, 0.f));
    // A marker value: had the base been treated as an ordinary one, the offset from it would have
    // replaced these numbers.
    C->RelativeLocation = FVector(1.f, 2.f, 3.f);
    C->AttachmentBone = FName("Hand", FNAME_Add);
    C->SetBase(World);
    EXPECT_EQ(World->Attached.Num(), 0);
    EXPECT_EQ(CountEvents("Attach"), 0);
    EXPECT_EQ(C->RelativeLocation, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(C->AttachmentBone, NAME_None) << "world geometry clears the bone";
    // Hard attachment keeps the relative matrix on the base.
    AActor* const D = Spawn(FVector(10.f, 0.f, 0.f));
    // Must be set before SetBase, which is where the matrix is made. Row 3 holds the translation,
    // here 10 in X from B at the origin.
    D->bHardAttach = 1;
    D->SetBase(B);
    ASSERT_NE(D->HardRelMatrixPtr, nullptr);
    EXPECT_NEAR(D->HardRelMatrixPtr->M[3][0], 10.f, 1e-4f);
    // A was attached to B first and holds index 0.
    EXPECT_EQ(B->Attached.FindItemIndex(D), 1);
    Level->DestroyActor(D);
    EXPECT_EQ(D->HardRelMatrixPtr, nullptr) << "destruction releases the matrix";
}

TEST_F(MoveWorld, DummiesAndBonesNeedTheirMeshes)
{
    AActor* const Base = Spawn();
    AActor* const Child = Spawn();
    FName Dummy("Socket", FNAME_Add);
    EXPECT_EQ(Base->AttachToDummy(Child, Dummy), 0) << "no static mesh";
    EXPECT_EQ(Base->DetachFromDummy(Child), 0);
    Base->StaticMesh = (UStaticMesh*)Base;
    EXPECT_EQ(Base->AttachToDummy(Child, Dummy), 0) << "no such dummy";
    // The failed attach must not leave a dummy recorded on the child.
    EXPECT_EQ(Child->AttachmentDummy, 0);
    EXPECT_EQ(Base->AttachToBone(Child, FName("Hand", FNAME_Add)), 0) << "no mesh";
    Base->Mesh = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), UObject::GetTransientPackage());
    EXPECT_EQ(Base->AttachToBone(Child, FName("Hand", FNAME_Add)), 1) << "a vertex mesh attaches any bone";
    EXPECT_EQ(Child->Base, Base);
    EXPECT_EQ(Base->DetachFromBone(Child), 1);
    EXPECT_EQ(Child->Base, nullptr);
    // Both references are dropped before teardown; StaticMesh in particular points at an actor and
    // must not outlive the test.
    Base->StaticMesh = nullptr;
    Base->Mesh = nullptr;
}

TEST_F(MoveWorld, AnEncroacherThatMayNotTurnStaysAsItWas)
{
    AActor* const Mover = Spawn(FVector(0.f, 0.f, 0.f), 100.f, 10.f);
    Mover->StaticMesh = (UStaticMesh*)Mover;
    Mover->bIsAMover = 1;
    Collide(Mover);
    // At 20 with radius 5 the pawn lies inside the mover's radius of 100 from the start, so a turn
    // in place already encroaches on it.
    AActor* const Pawn = Walker(FVector(20.f, 0.f, 0.f), 5.f, 5.f);
    GEventAnswers()[Mover] = 1;
    FCheckResult Hit;
    EXPECT_EQ(Level->MoveActor(Mover, FVector(0.f, 0.f, 0.f), FRotator(0, 4096, 0), Hit), 0);
    EXPECT_EQ(Mover->Rotation, FRotator(0, 0, 0));
    EXPECT_GE(CountEvents("EncroachingOn", Mover), 1);
    // The same turn is now allowed: the mover keeps the new rotation and RanInto is raised.
    GEventAnswers()[Mover] = 0;
    EXPECT_EQ(Level->MoveActor(Mover, FVector(0.f, 0.f, 0.f), FRotator(0, 4096, 0), Hit), 1);
    EXPECT_EQ(Mover->Rotation, FRotator(0, 4096, 0));
    EXPECT_GE(CountEvents("RanInto", Mover), 1);
    (void)Pawn;
    Mover->StaticMesh = nullptr;
}

TEST_F(MoveWorld, RelativeRotationIsTakenInTheBasesFrame)
{
    AActor* const Base = Spawn();
    AActor* const Child = Spawn(FVector(10.f, 0.f, 0.f));
    Base->Rotation = FRotator(0, 16384, 0);
    Child->Rotation = FRotator(0, 16384, 0);
    // SetBase computes the relative values from the rotations written above. Both yaws are 16384,
    // so the relative yaw is 0, while the relative location stays the plain world difference and
    // is not turned with the base.
    Child->SetBase(Base);
    EXPECT_EQ(Child->RelativeLocation, FVector(10.f, 0.f, 0.f));
    // Folds the yaw into -32768 to 32767 before comparing, so that 65535, one unit short of a full
    // turn, counts as -1 and lies within the tolerance of 2.
    EXPECT_NEAR((FLOAT)((Child->RelativeRotation.Yaw + 32768) & 65535) - 32768.f, 0.f, 2.f);
    Child->Rotation = FRotator(0, 16384 + 4096, 0);
    // Writing Rotation does not refresh the relative value; this call does, giving 20480 - 16384 =
    // 4096.
    Child->UpdateRelativeRotation();
    EXPECT_NEAR((FLOAT)((Child->RelativeRotation.Yaw + 32768) & 65535) - 32768.f, 4096.f, 2.f);
}
