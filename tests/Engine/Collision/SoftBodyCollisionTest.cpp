// The soft body's copy of its owner's parameters and shapes, and the
// collision pass against planes, boxes, keep-in boxes, spheres and actors.
#include "SoftBodyFixture.h"

namespace
{

// Runs the collision pass on one vertex at a time. The step of 0.5 set here enters the expected
// reaction forces, which divide the push by deltaTime, so changing it changes those numbers.
class SoftBodyCollision : public SoftBodyWorld
{
protected:
    void SetUp() override
    {
        SoftBodyWorld::SetUp();
        Body->deltaTime = 0.5f;
    }

    // One free vertex at Pos, moving by Velocity per step; one collision pass.
    FSBVertex& CollideOne(const FVector& Pos, const FVector& Velocity = FVector(0.f, 0.f, 0.f))
    {
        // Emptying the array leaves one vertex at index 0. The returned reference points into that
        // array, so read it before calling CollideOne again.
        Body->vertices.Empty();
        Body->AddVertex(0, Pos, 0.f, 0.f);
        // A Verlet vertex stores no velocity: it is pos minus prevPos, so the previous position is
        // set back by one step's movement.
        Body->vertices(0).prevPos = Pos - Velocity;
        Body->Collision();
        return Body->vertices(0);
    }
};

// Lets a case label stand as the third argument, with the tolerance fixed at 1e-4; the fixture's
// function takes the tolerance before the label.
void ExpectNear(const FVector& Got, const FVector& Want, const char* What)
{
    ::ExpectNear(Got, Want, 1e-4f, What);
}

} // namespace

TEST_F(SoftBodyCollision, OwnerParametersAreClampedAndShapesKeptOnceEach)
{
    // Three values lie outside their ranges on purpose: friction 2 and hitDamping 3 must come down
    // to 1, and dragForce -5 must come up to 0. nbIter and Gravity must pass through unchanged.
    Owner->friction = 2.f;
    Owner->dragForce = -5.f;
    Owner->hitDamping = 3.f;
    Owner->nbIter = 4;
    Owner->Gravity = FVector(0.f, 0.f, -5.f);
    Owner->collPlanes.AddZeroed(2);                 // the same plane twice
    Owner->collBoxes.AddZeroed(2);
    Owner->collBoxes(0).MaxX = Owner->collBoxes(0).MaxY = Owner->collBoxes(0).MaxZ = 1.f;
    Owner->collBoxes(1).MinX = 2.f;                 // reversed on X: empty
    Owner->collSpheres.AddZeroed(2);
    Owner->collSpheres(1).Radius = 3.f;             // the first, radius 0, is empty
    Body->UpdateFromActor();

    EXPECT_EQ(Body->friction, 1.f);
    EXPECT_EQ(Body->dragForce, 0.f);
    EXPECT_EQ(Body->hitDamping, 1.f);
    EXPECT_EQ(Body->nbIter, 4);
    EXPECT_EQ(Body->gravity.Z, -5.f);
    EXPECT_EQ(Body->collPlanes.Num(), 1);
    // The source planes were zero-filled, yet the stored normal must have length 1, since a push
    // along it by a distance relies on that.
    EXPECT_NEAR(FVector(Body->collPlanes(0).X, Body->collPlanes(0).Y, Body->collPlanes(0).Z).Size(), 1.f, 1e-5f);
    EXPECT_EQ(Body->collBoxes.Num(), 1);
    EXPECT_EQ(Body->collSpheres.Num(), 1);
    // W holds the radius, so 3 shows that the second sphere was the one kept.
    EXPECT_EQ(Body->collSpheres(0).W, 3.f);
    EXPECT_EQ(Body->attachedActors.Num(), 0);
}

TEST_F(SoftBodyCollision, VerticesArePushedOutOfShapesAndKeptInsideKeepInBoxes)
{
    Body->friction = 0.f;
    Body->collRepulse = 2.f;
    struct FCase
    {
        const char* What;
        FVector Pos, Want;
    };
    auto Run = [&](const FCase& C)
    {
        const FSBVertex& V = CollideOne(C.Pos);
        ExpectNear(V.pos, C.Want, C.What);
    };

    // X, Y, Z are the normal and W its distance from the origin. A point with Z = 4 is 6 short of
    // W = 10 and moves 6 along the normal; one exactly at 10 stays.
    Body->collPlanes.AddItem(FSBCollPlane{ 0.f, 0.f, 1.f, 10.f });     // keep above z = 10
    for (const FCase& C : { FCase{ "below the plane", FVector(1.f, 2.f, 4.f), FVector(1.f, 2.f, 10.f) },
                            FCase{ "on the plane", FVector(1.f, 2.f, 10.f), FVector(1.f, 2.f, 10.f) } })
        Run(C);
    // Each shape list is emptied before the next is filled, so that one kind of shape acts at a
    // time.
    Body->collPlanes.Empty();

    FSBCollBox Box;
    (FBox&)Box = FBox(FVector(0.f, 0.f, 0.f), FVector(10.f, 10.f, 10.f));
    Body->collBoxes.AddItem(Box);
    // A vertex leaves through the nearest face: (1, 5, 4) is 1 from the -X face and at least 4
    // from the others, so X becomes 0. Ties go to the later axis: at (1, 1, 5) Y wins over X, and
    // at the centre, 5 from every face, Z wins and goes to Max.
    for (const FCase& C : { FCase{ "near the -X face", FVector(1.f, 5.f, 4.f), FVector(0.f, 5.f, 4.f) },
                            FCase{ "on a face: outside", FVector(0.f, 5.f, 5.f), FVector(0.f, 5.f, 5.f) },
                            FCase{ "X and Y equal: Y moves", FVector(1.f, 1.f, 5.f), FVector(1.f, 0.f, 5.f) },
                            FCase{ "centre: Z towards Max", FVector(5.f, 5.f, 5.f), FVector(5.f, 5.f, 10.f) } })
        Run(C);
    Body->collBoxes.Empty();

    Body->collSpheres.AddItem(FSBCollSphere{ 0.f, 0.f, 0.f, 10.f });
    // The offset from the centre is stretched to the radius: length 4 becomes 10. At the centre
    // there is no direction to push in, so the vertex stays.
    for (const FCase& C : { FCase{ "inside the sphere", FVector(0.f, 4.f, 0.f), FVector(0.f, 10.f, 0.f) },
                            FCase{ "at the centre", FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f) } })
        Run(C);
    Body->collSpheres.Empty();

    Body->collBoxesInverted.AddItem(Box);
    const FSBVertex& Inside = CollideOne(FVector(5.f, 5.f, 5.f));
    // Checked before the next CollideOne, which empties the array that Inside refers to.
    ExpectNear(Inside.reactionForce, FVector(0.f, 0.f, 0.f), "inside a keep-in box");
    const FSBVertex& Out = CollideOne(FVector(5.f, 5.f, 12.f));
    ExpectNear(Out.pos, FVector(5.f, 5.f, 10.f), "above a keep-in box");
    // The vertex is brought down by 2, from Z = 12 to 10. That push of -2, divided by deltaTime
    // 0.5 and multiplied by collRepulse 2, gives -8.
    ExpectNear(Out.reactionForce, FVector(0.f, 0.f, -2.f / 0.5f * 2.f), "keep-in reaction");
}

TEST_F(SoftBodyCollision, FrictionTakesAShareOfTheVelocityOnContact)
{
    Body->collPlanes.AddItem(FSBCollPlane{ 0.f, 0.f, 1.f, 0.f });
    for (const FLOAT Friction : { 0.f, 0.5f, 1.f })
    {
        Body->friction = Friction;
        const FSBVertex& V = CollideOne(FVector(0.f, 0.f, -1.f), FVector(4.f, 0.f, 0.f));
        // The push from Z = -1 to 0 counts as velocity, so contact turns (4, 0, 0) into (4, 0, 1)
        // before friction takes its share. Friction 0.5 leaves (2, 0, 0.5), and 1 leaves none.
        ExpectNear(V.pos - V.prevPos, FVector(4.f * (1.f - Friction), 0.f, 1.f * (1.f - Friction)), "friction");
    }
}

TEST_F(SoftBodyCollision, NearbyActorsPushVerticesOutOfTheirCylinders)
{
    Body->collRepulse = 1.f;
    Body->AddVertex(0, FVector(0.f, 0.f, 0.f), 0.f, 0.f);
    struct FCase
    {
        const char* What;
        FVector Pos, Want;
        UBOOL bInside;
    };
    // The half height is 50 and the radius 20, and the nearest surface wins: (1, 0, 45) is 5 from
    // the top but 19 from the side, so it goes up. On the axis the side is nearest but gives no
    // direction, so the vertex stays, yet it still counts as inside.
    const FCase Cases[] = {
        { "outside", FVector(30.f, 0.f, 0.f), FVector(30.f, 0.f, 0.f), 0 },
        { "near the top", FVector(1.f, 0.f, 45.f), FVector(1.f, 0.f, 50.f), 1 },
        { "near the bottom", FVector(1.f, 0.f, -45.f), FVector(1.f, 0.f, -50.f), 1 },
        { "near the side", FVector(15.f, 0.f, 0.f), FVector(20.f, 0.f, 0.f), 1 },
        { "on the axis", FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 1 },
    };
    for (const FCase& C : Cases)
    {
        Body->collActors.Empty();
        Body->collActors.AddItem(FSBLocalActor{ Owner, FVector(0.f, 0.f, 0.f), FVector(0.f, 7.f, 0.f) });
        FSBVertex& V = Body->vertices(0);
        V.pos = C.Pos;
        // The offset gives the vertex a velocity, so that losing it can be seen.
        V.prevPos = C.Pos - FVector(1.f, 1.f, 1.f);
        V.reactionForce = FVector(0.f, 0.f, 0.f);
        EXPECT_EQ(Body->MoveVertexOutCylinder(0, 0, 50.f, 20.f), C.bInside) << C.What;
        ExpectNear(V.pos, C.Want, C.What);
        if (C.bInside)
        {
            ExpectNear(V.prevPos, V.pos, C.What);      // the vertex loses its velocity
            ExpectNear(V.reactionForce, FVector(0.f, 7.f, 0.f), C.What);
        }
    }
}

// An edge whose midpoint lies in a cylinder (its top 20 units lower): both
// free ends take the push and keep their velocity, and each gets half the
// actor's push as an impulse; a fixed end stays; two fixed ends never move.
TEST_F(SoftBodyCollision, AnEdgeMidpointInsideACylinderPushesBothFreeEnds)
{
    Body->collRepulse = 2.f;
    Body->prevDT = 0.5f;
    struct FCase
    {
        const char* What;
        FVector A, B;
        VERTEXFLAG FlagA, FlagB;
        UBOOL bInside;
        FVector WantA, WantB;
    };
    // The push is worked out at the midpoint and given whole to each free end. For "side" the
    // midpoint (10, 0, 0) is 10 short of the radius, so both ends gain 10 in X. The lowered top
    // lies at 50 - 20 = 30, so a midpoint at Z = 25 rises by 5.
    const FCase Cases[] = {
        { "side", FVector(10.f, -5.f, 0.f), FVector(10.f, 5.f, 0.f), 0, 0, 1, FVector(20.f, -5.f, 0.f), FVector(20.f, 5.f, 0.f) },
        // Inside the full height but above the lowered top: outside.
        { "top band", FVector(1.f, 0.f, 40.f), FVector(1.f, 0.f, 40.f), 0, 0, 0, FVector(1.f, 0.f, 40.f), FVector(1.f, 0.f, 40.f) },
        { "under the lowered top", FVector(1.f, -1.f, 25.f), FVector(1.f, 1.f, 25.f), 0, 0, 1, FVector(1.f, -1.f, 30.f), FVector(1.f, 1.f, 30.f) },
        { "one end fixed", FVector(10.f, -5.f, 0.f), FVector(10.f, 5.f, 0.f), VERTEXFLAG_Fixed, 0, 1, FVector(10.f, -5.f, 0.f), FVector(20.f, 5.f, 0.f) },
        { "both fixed", FVector(10.f, -5.f, 0.f), FVector(10.f, 5.f, 0.f), VERTEXFLAG_Fixed, VERTEXFLAG_Fixed, 0, FVector(10.f, -5.f, 0.f), FVector(10.f, 5.f, 0.f) },
    };
    for (const FCase& C : Cases)
    {
        Body->vertices.Empty();
        Body->AddVertex(C.FlagA, C.A, 0.f, 0.f);
        Body->AddVertex(C.FlagB, C.B, 0.f, 0.f);
        Body->vertices(0).prevPos = C.A - FVector(0.f, 0.f, 1.f);
        Body->collActors.Empty();
        Body->collActors.AddItem(FSBLocalActor{ Owner, FVector(0.f, 0.f, 0.f), FVector(0.f, 3.f, 0.f) });
        EXPECT_EQ(Body->MoveSubDivOutCylinder(0, 1, 0, 50.f, 20.f), C.bInside) << C.What;
        ExpectNear(Body->vertices(0).pos, C.WantA, C.What);
        ExpectNear(Body->vertices(1).pos, C.WantB, C.What);
        // Velocity kept: the previous position is not reset.
        ExpectNear(Body->vertices(0).prevPos, C.A - FVector(0.f, 0.f, 1.f), C.What);
        // The actor's push 3, times collRepulse 2, times the half share 0.5, divided by prevDT
        // 0.5, gives 6.
        const FVector Kick = C.bInside ? FVector(0.f, 3.f * 2.f * 0.5f / 0.5f, 0.f) : FVector(0.f, 0.f, 0.f);
        ExpectNear(Body->vertices(1).instForce, Kick, C.What);
    }
    // The last case left two vertices, so index 2 is the first one past the end.
    EXPECT_FALSE(Body->MoveSubDivOutCylinder(0, 2, 0, 50.f, 20.f)) << "an end past the vertices";
}
