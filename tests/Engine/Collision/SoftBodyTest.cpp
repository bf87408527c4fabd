// The soft body's integrator: the step length, wind noise, forces, the
// Verlet step with its position limit, drag, bounds and impulses.
#include "Layouts/LayoutArchive.h"
#include "SoftBodyFixture.h"

namespace
{

// AddAt gives every vertex the texture coordinates 0.25 and 0.75, which the wind and save tests
// count on. Adding another vertex may move the array's storage, so tests that add several read
// them back by index instead of keeping the reference.
class SoftBody : public SoftBodyWorld
{
protected:
    FSBVertex& AddAt(const FVector& Pos, VERTEXFLAG Flags = 0)
    {
        Body->AddVertex(Flags, Pos, 0.25f, 0.75f);
        return Body->vertices(Body->vertices.Num() - 1);
    }
};

} // namespace

TEST_F(SoftBody, StartsAtThirtyHertzWithOneCollisionPass)
{
    EXPECT_EQ(Body->version, 11);
    EXPECT_EQ(Body->nbIter, 1);
    EXPECT_EQ(Body->hitDamping, 1.f);
    EXPECT_NEAR(Body->deltaTime, 0.03333f, 1e-5f);
    EXPECT_EQ(Body->lastRenderTime, -10.f);
    // Only the range is checked, not one value: the wind offset must start inside [0, 256), the
    // span that UpdateWind wraps it to.
    EXPECT_GE(Body->windUOri, 0.f);
    EXPECT_LT(Body->windUOri, 256.f);
    EXPECT_FALSE(Body->BoundingBox.IsValid);
}

TEST_F(SoftBody, StepLengthIsClampedThenApproachedAtFivePercent)
{
    struct FCase { FLOAT Step, Clamped; };
    for (const FCase& C : { FCase{ 0.2f, 0.05f }, FCase{ 0.001f, 0.005f }, FCase{ 0.02f, 0.02f } })
    {
        // The smoothing starts from the stored step, so both fields are put back to 1/30 to keep
        // one case from feeding the next.
        Body->prevDT = Body->deltaTime = 1.f / 30.f;
        Body->SmoothStepLength(C.Step);
        // A step of 0.2 is first cut to 0.05, then blended: 0.031667 + 0.0025 = 0.034167. One long
        // frame thus changes the step by little.
        const FLOAT Want = (1.f / 30.f) * 0.95f + 0.05f * C.Clamped;
        EXPECT_NEAR(Body->deltaTime, Want, 1e-6f) << C.Step;
        EXPECT_EQ(Body->prevDT, Body->deltaTime);
    }
}

TEST_F(SoftBody, NoiseVanishesOnTheLatticeAndStaysWithinOne)
{
    // Both coordinates are whole numbers here, where this kind of noise is zero, so this loop
    // would also pass with empty tables. The check on Largest below covers that.
    for (INT i = 0; i < 8; i++)
        EXPECT_NEAR(NoiseMaker.Noise2((FLOAT)i, (FLOAT)(3 * i)), 0.f, 1e-5f);
    FLOAT Largest = 0.f;
    for (FLOAT X = 0.05f; X < 20.f; X += 0.37f)
        for (FLOAT Y = 0.05f; Y < 20.f; Y += 0.41f)
        {
            const FLOAT N = NoiseMaker.Noise2(X, Y);
            EXPECT_LE(Abs(N), 1.f);
            Largest = Max(Largest, Abs(N));
        }
    EXPECT_GT(Largest, 0.1f);   // the tables are filled
}

TEST_F(SoftBody, WindBlowsOnlyTheAxesWithARangeAndShiftsTheSamplePerAxis)
{
    FSBVertex& Free = AddAt(FVector(1.f, 2.f, 3.f));
    AddAt(FVector(0.f, 0.f, 0.f), VERTEXFLAG_Fixed);
    Body->windUNoise = 3.f;
    Body->windVNoise = 5.f;
    Body->windUOri = 10.f;
    Body->windVOri = 20.f;

    // No wind range has been set yet, so the noise scales alone must give no force.
    Body->UpdateWind();
    ExpectNear(Body->vertices(0).force, FVector(0.f, 0.f, 0.f));

    // Only Z: the Z sample takes its own offsets without those of Y.
    Body->windMin = FVector(0.f, 0.f, 10.f);
    Body->windMax = FVector(0.f, 0.f, 30.f);
    // The offsets are put back so that the sample computed below starts from known values,
    // whatever the first UpdateWind did to them.
    Body->windUOri = 10.f;
    Body->windVOri = 20.f;
    // Traced through: 3 × (0.25 + 10) = 30.75, plus the Z shift 90.12, is 120.87; 5 × (0.75 + 20)
    // = 103.75, plus 34.56, is 138.31. Adding a shift for Y as well would sample another point of
    // the field.
    const DOUBLE Nu = appFmod(appFmod(3.0 * (0.25 + 10.0), 256.0) + 90.12, 256.0);
    const DOUBLE Nv = appFmod(appFmod(5.0 * (0.75 + 20.0), 256.0) + 34.56, 256.0);
    // Noise from -1 to 1 is mapped to 0 to 1, so the force stays between windMin 10 and windMax
    // 30.
    const FLOAT N = 0.5f * NoiseMaker.Noise2((FLOAT)Nu, (FLOAT)Nv) + 0.5f;
    Body->UpdateWind();
    ExpectNear(Body->vertices(0).force, FVector(0.f, 0.f, 10.f + 20.f * N));
    ExpectNear(Body->vertices(1).force, FVector(0.f, 0.f, 0.f));   // fixed vertices feel no wind
    (void)Free;

    // The field scrolls by its pan speed, kept in [0, 256).
    Body->windUPan = 1000.f;
    Body->deltaTime = 0.25f;
    Body->windUOri = 100.f;
    Body->UpdateWind();
    // The pan adds 1000 × 0.25 = 250 to 100, and 350 wraps to 94.
    EXPECT_NEAR(Body->windUOri, appFmod(100.0 + 250.0, 256.0), 1e-3);
}

TEST_F(SoftBody, ForcesSumIntoAccelerationAndConsumeImpulses)
{
    FSBVertex& V = AddAt(FVector(0.f, 0.f, 0.f));
    V.force = FVector(1.f, 0.f, 0.f);
    V.instForce = FVector(0.f, 4.f, 0.f);
    V.reactionForce = FVector(0.f, 0.f, 6.f);
    Body->gravity = FVector(0.f, 0.f, -10.f);
    Body->hitDamping = 0.5f;
    Body->AccumulateForces();
    // hitDamping scales the impulse and the reaction but not the wind force or gravity: Y is 4 ×
    // 0.5 = 2, and Z is -10 + 6 × 0.5 = -7.
    ExpectNear(V.accel, FVector(1.f, 2.f, -7.f));
    // The impulse is cleared once it is summed, so it acts for a single step.
    ExpectNear(V.instForce, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(V.reactionForce.Z, 6.f);   // rebuilt by the collision passes, not here
}

TEST_F(SoftBody, VerletStepKeepsVelocityAddsLocalAccelerationAndHoldsTheLimit)
{
    Body->deltaTime = 0.05f;
    Owner->mf_Damping = 0.5f;
    FSBVertex& Moving = AddAt(FVector(10.f, 0.f, 0.f));
    Moving.prevPos = FVector(8.f, 0.f, 0.f);
    Moving.accel = FVector(0.f, 0.f, -100.f);
    // The velocity of 2499, halved by damping, would carry this vertex to 2248.5, so the step must
    // stop it at the limit of 1000. Its prevPos still becomes 999, the place it held before the
    // step.
    FSBVertex& Runaway = AddAt(FVector(999.f, 0.f, 0.f));
    Runaway.prevPos = FVector(-1500.f, 0.f, 0.f);
    FSBVertex& Pinned = AddAt(FVector(5.f, 5.f, 5.f), VERTEXFLAG_Fixed);
    Pinned.accel = FVector(0.f, 0.f, -100.f);

    Body->Solver();
    // The velocity 10 - 8 = 2 is halved by mf_Damping to 1, giving X = 11. The acceleration adds
    // -100 × 0.05² = -0.25 in Z and is not damped.
    ExpectNear(Body->vertices(0).pos, FVector(11.f, 0.f, -0.25f));
    ExpectNear(Body->vertices(0).prevPos, FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(Body->vertices(1).pos.X, 1000.f);
    EXPECT_EQ(Body->vertices(1).prevPos.X, 999.f);
    ExpectNear(Body->vertices(2).pos, FVector(5.f, 5.f, 5.f));

    // A turned owner turns world accelerations into its own frame.
    Owner->Rotation = FRotator(0, 16384, 0);
    FSBVertex& Turned = Body->vertices(0);
    // Equal positions mean no velocity, so whatever movement follows comes from the acceleration
    // alone.
    Turned.pos = Turned.prevPos = FVector(0.f, 0.f, 0.f);
    Turned.accel = FVector(100.f, 0.f, 0.f);
    Owner->mf_Damping = 1.f;
    Body->Solver();
    // The world step is 100 × 0.05² = 0.25 along X. After the quarter turn it lies along the
    // owner's Y axis, so the local X must be near zero; a solver that skipped the rotation would
    // leave 0.25 there.
    ExpectNear(Body->vertices(0).pos, Owner->WorldToLocal().TransformNormal(FVector(0.25f, 0.f, 0.f)));
    EXPECT_NEAR(Body->vertices(0).pos.Size(), 0.25f, 1e-4f);
    EXPECT_LT(Abs(Body->vertices(0).pos.X), 1e-3f);
}

TEST_F(SoftBody, ImpulsesOutsideTheVerticesChangeNothing)
{
    AddAt(FVector(0.f, 0.f, 0.f));
    AddAt(FVector(1.f, 0.f, 0.f));
    Body->prevDT = 0.5f;
    // One index below the array, one just past its last vertex and one far beyond it.
    for (const INT Index : { -1, 2, 1000 })
    {
        Body->AddImpulse(Index, FVector(1.f, 1.f, 1.f));
        for (const FSBVertex& V : Body->vertices)
            ExpectNear(V.instForce, FVector(0.f, 0.f, 0.f));
    }
    Body->AddImpulse(1, FVector(1.f, 0.f, 0.f));
    // An impulse is stored as a force: 1 divided by prevDT 0.5 gives 2.
    ExpectNear(Body->vertices(1).instForce, FVector(2.f, 0.f, 0.f));
}

TEST_F(SoftBody, DragFollowsTheOwnersMoveOnlyWhenItHasABase)
{
    FSBVertex& V = AddAt(FVector(10.f, 0.f, 0.f));
    Body->dragForce = 2.f;
    Owner->Location = FVector(5.f, 0.f, 0.f);

    Body->UpdateWind();     // no Base: no drag even though the owner moved
    ExpectNear(V.instForce, FVector(0.f, 0.f, 0.f));

    Owner->Base = Info;
    Body->UpdateWind();
    // The move of 5 times dragForce 2, pointing against the move. Location has not changed since
    // the call without a Base, so that call must not have taken the new place as the body's
    // remembered one.
    ExpectNear(Body->vertices(0).instForce, FVector(-10.f, 0.f, 0.f));

    // A turn of a quarter: the vertex was at (10, 0, 0), is now at (0, 10, 0) in the world.
    Body->vertices(0).instForce = FVector(0.f, 0.f, 0.f);
    // Taking the current location as the remembered one removes the move from the sum and leaves
    // the turn alone to cause drag.
    Body->prevPos = Owner->Location;
    Owner->Rotation = FRotator(0, 16384, 0);
    Body->UpdateDrag();
    // Drag points from the new place back to the old one: (10, 0, 0) - (0, 10, 0), times 2, is
    // (20, -20, 0) in the world. Turned into the owner's frame it becomes (-20, -20, 0), which is
    // what instForce holds.
    const FVector WorldDrag = (FVector(10.f, 0.f, 0.f) - FRotationMatrix(Owner->Rotation).TransformNormal(
                                                            FVector(10.f, 0.f, 0.f))) * 2.f;
    ExpectNear(Body->vertices(0).instForce, FInverseRotationMatrix(Owner->Rotation).TransformNormal(WorldDrag));
}

TEST_F(SoftBody, BoundsHoldEveryVertexGrownByTheCollisionRadius)
{
    Owner->CollisionRadius = 2.f;
    // With no vertices the box must still be valid: the origin grown by the collision radius.
    Body->UpdateBounds();
    EXPECT_TRUE(Body->CollBoundingBox.IsValid);
    ExpectNear(Body->CollBoundingBox.Min, FVector(-2.f, -2.f, -2.f));

    AddAt(FVector(0.f, 0.f, 0.f));
    AddAt(FVector(6.f, 8.f, 0.f));
    FSBVertex& Far = AddAt(FVector(0.f, 0.f, 0.f));
    Far.pos.Z = -5000.f;
    Body->UpdateBounds();
    // No solver step has run, so UpdateBounds itself must pull the vertex back to the limit and
    // write the result to it.
    EXPECT_EQ(Body->vertices(2).pos.Z, -1000.f);
    // The limited Z of -1000 less the radius 2 gives -1002; the far corner is 6 + 2, 8 + 2 and 0 +
    // 2.
    ExpectNear(Body->CollBoundingBox.Min, FVector(-2.f, -2.f, -1002.f));
    ExpectNear(Body->CollBoundingBox.Max, FVector(8.f, 10.f, 2.f));
    ExpectNear(Body->GetRenderBoundingBox(Owner).Max, FVector(8.f, 10.f, 2.f));
    const FSphere Sphere = Body->GetRenderBoundingSphere(Owner);
    EXPECT_NEAR(Sphere.W, 0.5f * (Body->CollBoundingBox.Max - Body->CollBoundingBox.Min).Size(), 1e-3f);

    // The collision box is carried to the world by the owner's transform.
    Owner->Location = FVector(100.f, 0.f, 0.f);
    const FBox World = Body->GetCollisionBoundingBox(Owner);
    ExpectNear(World.Min, FVector(98.f, -2.f, -1002.f), 1e-2f);
    ExpectNear(World.Max, FVector(108.f, 10.f, 2.f), 1e-2f);
}

TEST_F(SoftBody, PositionsPassOnlyForUnpinnedElements)
{
    Owner->muc_Element = 2;
    Owner->mpv_Position.AddZeroed(2);
    Owner->mpst_Mask.AddZeroed(2);
    // Element 0 is marked static in the owner's mask, and its vertex is also given the fixed flag,
    // so the two sides agree on which element is pinned.
    Owner->mpst_Mask(0).Set(FVerletElementMask::muc_Static, 1);
    AddAt(FVector(1.f, 1.f, 1.f), VERTEXFLAG_Fixed);
    AddAt(FVector(2.f, 2.f, 2.f));
    Body->GetPositions();
    // Still the zero from AddZeroed: the pinned vertex at (1, 1, 1) was not copied out.
    ExpectNear(Owner->mpv_Position(0), FVector(0.f, 0.f, 0.f));
    ExpectNear(Owner->mpv_Position(1), FVector(2.f, 2.f, 2.f));

    // Both elements get new values, so that SetPositions has something to ignore for the pinned
    // one.
    Owner->mpv_Position(0) = FVector(7.f, 7.f, 7.f);
    Owner->mpv_Position(1) = FVector(9.f, 9.f, 9.f);
    Body->SetPositions();
    ExpectNear(Body->vertices(0).pos, FVector(1.f, 1.f, 1.f));
    ExpectNear(Body->vertices(1).pos, FVector(9.f, 9.f, 9.f));
}

TEST_F(SoftBody, SavedAndLoadedKeepsItsStateButNotItsReactionsAndReportsTheCurrentVersion)
{
    FSBVertex& V = AddAt(FVector(1.f, 2.f, 3.f), VERTEXFLAG_Fixed);
    V.instForce = FVector(4.f, 5.f, 6.f);
    V.reactionForce = FVector(7.f, 8.f, 9.f);
    Body->collPlanes.AddItem(FSBCollPlane{ 0.f, 0.f, 1.f, 5.f });
    Body->collBoxesInverted.AddZeroed();
    Body->gravity = FVector(0.f, 0.f, -980.f);
    Body->prevRot = FRotator(1, 2, 3);
    Body->hitDamping = 0.25f;
    Body->nbIter = 3;
    // An older number is saved on purpose: the loaded body must report 11, not the 7 it was given
    // here.
    Body->version = 7;

    FLayoutArchive Saver(0, 1);
    // Both archives list the same actor, so that the saved reference to it can load back as Owner.
    Saver.Objects.push_back(Owner);
    Body->Serialize(Saver);
    FLayoutArchive Loader(1, 1, Saver.Bytes);
    Loader.Objects.push_back(Owner);
    USoftBody* const Loaded = NewObject<USoftBody>();
    // Set beforehand so that loading has to clear it.
    Loaded->slReInitialized = 1;
    Loaded->Serialize(Loader);

    EXPECT_EQ(Loaded->version, 11);
    EXPECT_EQ(Loaded->slReInitialized, 0);
    EXPECT_EQ(Loaded->nbIter, 3);
    EXPECT_EQ(Loaded->sbActor, Owner);
    ASSERT_EQ(Loaded->vertices.Num(), 1);
    EXPECT_EQ(Loaded->vertices(0).flags, (DWORD)VERTEXFLAG_Fixed);
    ExpectNear(Loaded->vertices(0).instForce, FVector(4.f, 5.f, 6.f));
    ExpectNear(Loaded->vertices(0).reactionForce, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Loaded->vertices(0).v, 0.75f);
    ASSERT_EQ(Loaded->collPlanes.Num(), 1);
    EXPECT_EQ(Loaded->collPlanes(0).W, 5.f);
    EXPECT_EQ(Loaded->collBoxesInverted.Num(), 0);
    ExpectNear(Loaded->gravity, FVector(0.f, 0.f, -980.f));
    EXPECT_EQ(Loaded->prevRot, FRotator(1, 2, 3));
    EXPECT_EQ(Loaded->hitDamping, 0.25f);
    // Loading must use up exactly the bytes that were saved; a field read but not written, or the
    // reverse, would shift this position.
    EXPECT_EQ(Loader.Tell(), (INT)Saver.Bytes.size());
}

// A vertex count larger than the bytes that follow can hold is the
// archive's error: no vertex is made from what is not there.
TEST_F(SoftBody, AVertexCountBeyondTheBytesLeftLoadsNoVertices)
{
    // The same body is saved with no vertices and then with three, so the two byte streams agree
    // up to the vertex count.
    FLayoutArchive Empty(0, 1);
    Empty.Objects.push_back(Owner);
    Body->Serialize(Empty);
    for (INT i = 0; i < 3; i++)
        AddAt(FVector((FLOAT)i, 0.f, 0.f));
    FLayoutArchive Saver(0, 1);
    Saver.Objects.push_back(Owner);
    Body->Serialize(Saver);
    // The vertex count is the first byte that differs; keep it and one vertex's worth.
    size_t Count = 0;
    while (Count < Empty.Bytes.size() && Empty.Bytes[Count] == Saver.Bytes[Count])
        Count++;
    ASSERT_LT(Count, Empty.Bytes.size());
    // Keeps everything up to the count byte, that byte, and 4 + 17 × 4 = 72 bytes more. The count
    // still says three while there is room for one.
    std::vector<BYTE> Cut(Saver.Bytes.begin(), Saver.Bytes.begin() + Count + 1 + 4 + 17 * 4);
    FLayoutArchive Loader(1, 1, Cut);
    Loader.Objects.push_back(Owner);
    USoftBody* const Loaded = NewObject<USoftBody>();
    Loaded->Serialize(Loader);
    EXPECT_TRUE(Loader.GetError());
    // The one vertex whose bytes are there must not be loaded either: a bad count gives an empty
    // array, not a partly filled one.
    EXPECT_EQ(Loaded->vertices.Num(), 0);
}
