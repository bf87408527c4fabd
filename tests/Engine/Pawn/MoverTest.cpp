// Movers: key-frame interpolation (arrival, left-over time, easing, the
// shortest turn, riding another mover, bad keys), the quaternion helpers,
// the movement step's unseen-rotation skip, the path markers, placing keys
// in the editor, spawning and loading, replicated moves, and the collision
// settings a static mesh gives.
#include "PawnTestSupport.h"
#include "SkeletalMath.h"
#include "kDOPCollision.h"
#include "MapCheckList.h"
#include "NetTestConnection.h"

// A mover whose KeyFrameReached is recorded.
class AMoverTestLift : public AMover
{
    // Recorders and the KeyFrameReached event are registered on this subclass, so tests that need
    // the arrival recorded spawn it through Lift, while the others use a plain AMover.
    DECLARE_CLASS(AMoverTestLift, AMover, 0, Engine)
    AMoverTestLift() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(AMoverTestLift)

class MoverPhysics : public PawnMovement
{
protected:
    // The base suite is set up first. The recorders are hung on a class object that outlives the
    // suite, so the FirstSuiteSetUp check returns early on a repeat and they are not added twice.
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        if (!FirstSuiteSetUp<MoverPhysics>())
            return;
        AddRecorders(AMoverTestLift::StaticClass());
        AddNativeEvent(AMoverTestLift::StaticClass(), "KeyFrameReached",
                       static_cast<Native>(&ALevelTestActor::execRecord), 0);
        // Comes after the event is added, so that KeyFrameReached is among the events hashed.
        HashNativeEvents(AMoverTestLift::StaticClass());
    }

    void SetUp() override
    {
        PawnMovement::SetUp();
        // The record of seen events is global. Left uncleared, arrivals from an earlier test could
        // be counted by Count.
        GSeenEvents().clear();
    }

    void TearDown() override
    {
        // Reactions are kyed by event name, not by actor. One left behind would run for a later
        // test's lift too, and ArrivalWithoutAFollowUpStopsExactlyOnTheKey would then set off for
        // key 2 instead of stopping.
        GEventReactions().erase("KeyFrameReached");
        PawnMovement::TearDown();
    }

    // A lift at rest on key 0 at Base, with key 1 at +200 Z and key 2 at +200 X; it starts toward Key.
    AMoverTestLift* Lift(FVector Base, BYTE Key, FLOAT Rate)
    {
        AMoverTestLift* const M = Spawn<AMoverTestLift>(Base, 0.f, 0.f);
        M->bIsAMover = 1;
        // OldPos is where the move starts and BasePos is what the key offsets are added to. They
        // are equal here, so a move to key 1 from Base (0, 0, 500) runs from Z 500 to Z 700.
        M->BasePos = M->OldPos = Base;
        M->BaseRot = M->OldRot = FRotator(0, 0, 0);
        M->KeyPos[1] = FVector(0.f, 0.f, 200.f);
        // Key offsets count from BasePos, not from the previous key. This one repeats key 1's
        // height, so the way from key 1 to key 2 is 200 units along X alone.
        M->KeyPos[2] = FVector(200.f, 0.f, 200.f);
        M->Physics = PHYS_MovingBrush;
        M->KeyNum = Key;
        M->PhysAlpha = 0.f;
        // The rate is the share of the way covered per second: at 2 the whole move takes half a
        // second, at 1 a full second.
        M->PhysRate = Rate;
        M->bInterpolating = 1;
        return M;
    }

    static INT Count(AActor* A, const char* Event)
    {
        INT N = 0;
        for (const std::string& Name : EventNames(A))
            N += Name == Event;
        return N;
    }

    // Keeps the low 16 bits and reads them as signed, so a yaw of 65000 becomes -536 and one of
    // 65268 becomes -268. Whole turns drop out, and the result lies in -32768..32767.
    static INT Unwound(INT Yaw) { return (INT)(SWORD)(WORD)Yaw; }
};

TEST_F(MoverPhysics, ArrivalLandsOnTheKeyAndLeavesTheRestForTheNextMove)
{
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 2.f);
    // The move is picked up at half its time with the lift placed at Z 600, so 100 units are left
    // to key 1 and the step has to split its time between two moves.
    M->PhysAlpha = 0.5f;
    M->OldPos = FVector(0.f, 0.f, 600.f);
    M->Location = M->OldPos;
    // KeyFrameReached starts the move on to key 2 from where the lift stands.
    GEventReactions()["KeyFrameReached"] = [](AActor* A, AActor*) {
        AMover* const Mover = (AMover*)A;
        // The event runs with the lift already on the key and its move ended. That order lets the
        // handler set up a new move that the rest of the step then carries on.
        EXPECT_EQ(Mover->Location, FVector(0.f, 0.f, 700.f));
        EXPECT_FALSE(Mover->bInterpolating);
        // The next move is measured from OldPos. Left at Z 600, half the way to key 2 at Z 700
        // would give 650 instead of the 700 checked below.
        Mover->OldPos = Mover->Location;
        Mover->KeyNum = 2;
        Mover->PhysAlpha = 0.f;
        Mover->bInterpolating = 1;
    };
    // 0.5 of the way costs 0.25 s; the other 0.25 s carries it half way to key 2.
    M->physMovingBrush(0.5f);
    EXPECT_EQ(Count(M, "KeyFrameReached"), 1);
    // The 0.25 s left over, at rate 2, gives the new move an alpha of 0.5.
    EXPECT_FLOAT_EQ(M->PhysAlpha, 0.5f);
    EXPECT_TRUE(M->bInterpolating);
    EXPECT_NEAR(M->Location.X, 100.f, 1e-3f);
    EXPECT_NEAR(M->Location.Z, 700.f, 1e-3f);
    // The velocity is the whole step's displacement over its time.
    EXPECT_NEAR(M->Velocity.X, 200.f, 1e-2f);
    // Z goes from 600 to 700 and X from 0 to 100, both within 0.5 s: 100 / 0.5 = 200 on either
    // axis, although the two parts were covered one after the other.
    EXPECT_NEAR(M->Velocity.Z, 200.f, 1e-2f);
}

TEST_F(MoverPhysics, ArrivalWithoutAFollowUpStopsExactlyOnTheKey)
{
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
    // The move needs one second at rate 1. With no reaction set to start another move, the two
    // seconds left over must not carry the lift past the key.
    M->physMovingBrush(3.f);
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 700.f));
    // The comparisons are exact on purpose: arrival has to end on the key's own position and on
    // alpha 1, not on a value close to them.
    EXPECT_EQ(M->PhysAlpha, 1.f);
    EXPECT_FALSE(M->bInterpolating);
    EXPECT_EQ(Count(M, "KeyFrameReached"), 1);
    // A stopped mover does not move again or report a second arrival.
    M->physMovingBrush(1.f);
    EXPECT_EQ(Count(M, "KeyFrameReached"), 1);
    // The lift stayed in place for the whole second, so the velocity falls to zero instead of
    // keeping that of the arrival step.
    EXPECT_EQ(M->Velocity, FVector(0.f, 0.f, 0.f));
}

TEST_F(MoverPhysics, GlideTypeOneEasesInAndOut)
{
    // Type 1 follows 3a^2 - 2a^3. At a = 0.25 that is 0.1875 - 0.03125 = 0.15625, and 0.75 gives
    // the mirror value 0.84375. At 0.5 it meets the straight line. Type 0 covers just the share of
    // time passed.
    struct { BYTE Glide; FLOAT Alpha; FLOAT Covered; } Cases[] = {
        { 0, 0.25f, 0.25f }, { 1, 0.25f, 0.15625f }, { 1, 0.5f, 0.5f }, { 1, 0.75f, 0.84375f },
    };
    for (const auto& C : Cases)
    {
        // A step advances PhysAlpha, so every case takes a new lift. At rate 1 from alpha 0, the
        // seconds passed to the step are the alpha reached.
        AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
        M->MoverGlideType = C.Glide;
        M->physMovingBrush(C.Alpha);
        EXPECT_NEAR(M->Location.Z, 500.f + 200.f * C.Covered, 1e-3f) << (int)C.Glide << " " << C.Alpha;
        EXPECT_TRUE(M->bInterpolating);
    }
}

TEST_F(MoverPhysics, ShortestRotationTurnsTheShortWayRound)
{
    // From yaw 0 to 65000, a blend per component gives 65000 / 2 = 32500. The short way is 65536 -
    // 65000 = 536 units backwards, so half of it is -268. The tolerance of 2 allows for rounding
    // in the shortest-turn blend.
    struct { UBOOL bShortest; FLOAT Alpha; INT Yaw; INT Tolerance; } Cases[] = {
        { 0, 0.5f, 32500, 0 },    // per component: the long way, through half a turn
        { 1, 0.5f, -268, 2 },     // 536 units back, half of them
        { 1, 1.f, -536, 2 },
    };
    for (const auto& C : Cases)
    {
        AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
        M->KeyPos[1] = FVector(0.f, 0.f, 0.f);
        M->KeyRot[1] = FRotator(0, 65000, 0);
        M->bUseShortestRotation = C.bShortest;
        M->physMovingBrush(C.Alpha);
        // The shortest turn may come back as 65268 or as -268, which are the same heading, so it
        // is unwound before comparing. The per-component result is compared as it stands.
        const INT Yaw = C.bShortest ? Unwound(M->Rotation.Yaw) : M->Rotation.Yaw;
        EXPECT_NEAR(Yaw, C.Yaw, C.Tolerance) << C.bShortest << " " << C.Alpha;
    }
}

TEST_F(MoverPhysics, AMoverOnAMoverOnlyTurns)
{
    AMoverTestLift* const Carrier = Lift(FVector(0.f, 0.f, 500.f), 0, 0.f);
    Carrier->bInterpolating = 0;
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
    M->KeyRot[1] = FRotator(0, 1000, 0);
    // Without a mover as its base, this half-done move would put the lift at Z 600. With one, its
    // own key position is left out and just the rotation is interpolated, 1000 * 0.5 = 500.
    M->Base = Carrier;
    M->physMovingBrush(0.5f);
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 500.f));
    EXPECT_EQ(M->Rotation.Yaw, 500);
}

TEST_F(MoverPhysics, BadKeysAndZeroTimeAreHarmless)
{
    // A key from script or replication past the arrays is the last key.
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 200, 1.f);
    // Key 200 must not read past the arrays. The last key gets an offset of its own, so the
    // arrival at 500 + 100 = 600 shows which key was used.
    M->KeyPos[MOVER_KEYS - 1] = FVector(0.f, 0.f, 100.f);
    M->physMovingBrush(1.f);
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 600.f));
    // No time: nothing moves and the velocity is left as it was.
    AMoverTestLift* const Still = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
    // Velocity is displacement over time, so a step of zero seconds has nothing to divide by. A
    // non-zero start value shows that the field is not written at all.
    Still->Velocity = FVector(1.f, 2.f, 3.f);
    Still->physMovingBrush(0.f);
    EXPECT_EQ(Still->Velocity, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(Still->PhysAlpha, 0.f);
}

TEST_F(MoverPhysics, AnUnseenIrrelevantRotatingMoverStandsStill)
{
    // The cases sit on both sides of the limit: at 2 seconds unseen the mover stands, at 1.9 it
    // still turns. A mover without bNoAIRelevance turns however long it has been out of sight.
    struct { UBOOL bNoAIRelevance; FLOAT SinceSeen; bool bTurns; } Cases[] = {
        { 1, 2.f, false }, { 1, 1.9f, true }, { 0, 10.f, true },
    };
    for (const auto& C : Cases)
    {
        AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 0, 0.f);
        M->bInterpolating = 0;
        M->Physics = PHYS_Rotating;
        M->RotationRate = FRotator(0, 1000, 0);
        M->bFixedRotationDir = 1;
        M->bNoAIRelevance = C.bNoAIRelevance;
        Info->TimeSeconds = 100.f;
        M->LastRenderTime = 100.f - C.SinceSeen;
        // The step goes through performPhysics, as the skip is decided before the rotation physics
        // runs. A mover that is not skipped has 1000 * 0.1 = 100 units of yaw to turn.
        M->performPhysics(0.1f);
        EXPECT_EQ(M->Rotation.Yaw != 0, C.bTurns) << C.bNoAIRelevance << " " << C.SinceSeen;
    }
}

TEST(MoverQuat, FastSlerpPicksItsWeightsByTheAngle)
{
    const FQuat A(0.f, 0.f, 0.f, 1.f);
    struct { const char* Case; FQuat B; FLOAT Alpha; FQuat Expected; } Cases[] = {
        // Dot -0.6: linear weights, B negated: 0.5 A - 0.5 B, normalised.
        { "close, opposite sign", FQuat(0.8f, 0.f, 0.f, -0.6f), 0.5f, FQuat(-0.4472136f, 0.f, 0.f, 0.8944272f) },
        // Dot 0.5 (60 degrees apart): a quarter of the arc is 15 degrees.
        { "far", FQuat(0.8660254f, 0.f, 0.f, 0.5f), 0.25f, FQuat(0.2588190f, 0.f, 0.f, 0.9659258f) },
        { "the same rotation", FQuat(0.f, 0.f, 0.f, 1.f), 0.3f, FQuat(0.f, 0.f, 0.f, 1.f) },
    };
    // In the far case normalised linear weights would give X = 0.2402 instead of 0.2588, so the
    // tolerance of 1e-5 tells the two ways of weighting apart.
    for (const auto& C : Cases)
    {
        FQuat R;
        FastSlerpNormQuat(&A, &C.B, C.Alpha, &R);
        // A and every B turn about X alone, so Y and Z are zero in all inputs and just X and W are
        // compared.
        EXPECT_NEAR(R.X, C.Expected.X, 1e-5f) << C.Case;
        EXPECT_NEAR(R.W, C.Expected.W, 1e-5f) << C.Case;
    }
    // A blend with no length is the identity.
    const FQuat None(0.f, 0.f, 0.f, 0.f);
    FQuat R;
    // The weighted sum of two zero quaternions has length 0 and cannot be normalised. The function
    // has to return the identity there, not NaN.
    FastSlerpNormQuat(&None, &None, 0.5f, &R);
    EXPECT_EQ(R, FQuat(0.f, 0.f, 0.f, 1.f));
    // The result may overwrite an input.
    FQuat InPlace = A;
    // The far case again, with the output on top of the first input. Storing X before all of the
    // input has been read would spoil the remaining components.
    FastSlerpNormQuat(&InPlace, &Cases[1].B, 0.25f, &InPlace);
    EXPECT_NEAR(InPlace.X, 0.2588190f, 1e-5f);
}

TEST(MoverQuat, MatrixToQuatAndBackKeepsTheRotation)
{
    // Every branch: a positive trace, and a largest X, Y or Z diagonal.
    const FRotator Cases[] = {
        FRotator(0, 0, 0), FRotator(1000, 2000, 3000), FRotator(0, 32768, 0), FRotator(0, 0, 32768),
        FRotator(16000, 32768, 0), FRotator(-8000, 30000, 31000),
    };
    for (const FRotator& R : Cases)
    {
        const FQuat Q = MatrixToQuat(FRotationMatrix(R));
        EXPECT_NEAR(Q | Q, 1.f, 1e-4f);
        // The check compares axes and not quaternions, because Q and -Q are the same rotation and
        // either sign would be right.
        const FCoords Back = QuatToCoords(Q);
        const FMatrix M = FRotationMatrix(R);
        for (INT i = 0; i < 3; i++)
        {
            // Row i of the rotation matrix holds the i-th axis, so the three rows are matched
            // against the three axes of the coordinate system.
            EXPECT_NEAR(Back.XAxis[i], M.M[0][i], 1e-4f) << R.Pitch << " " << R.Yaw << " " << R.Roll;
            EXPECT_NEAR(Back.YAxis[i], M.M[1][i], 1e-4f) << R.Pitch << " " << R.Yaw << " " << R.Roll;
            EXPECT_NEAR(Back.ZAxis[i], M.M[2][i], 1e-4f) << R.Pitch << " " << R.Yaw << " " << R.Roll;
        }
    }
}

TEST_F(MoverPhysics, TheMoverStandsForItsMarkerAndItsDoor)
{
    AMover* const M = Spawn<AMover>();
    ANavigationPoint* const Point = Spawn<APathNode>();
    M->SetMarker(Point);
    // The index makes no difference: 7 here and 0 below both give the mover's single marker.
    EXPECT_EQ(M->GetMarker(7), Point);
    EXPECT_EQ(M->AddMyMarker(nullptr), 1);
    M->ClearMarker();
    EXPECT_EQ(M->GetMarker(0), nullptr);
    ADoor* const Door = Spawn<ADoor>();
    // A door names its geometry through MyDoor, and both queries below answer from that link.
    Door->MyDoor = M;
    EXPECT_EQ(Door->AssociatedLevelGeometry(), M);
    EXPECT_TRUE(Door->HasAssociatedLevelGeometry(M));
}

TEST_F(MoverPhysics, RaytraceKeysPlaceTheMoverWithoutTheBaseRotation)
{
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 1, 1.f);
    // A quarter turn at the base makes the difference visible: if it turned the key offset, key 2
    // would lie along Y. The expected X of 200 is the plain sum of base and offset, while the yaws
    // do add up, 16384 + 100 = 16484.
    M->BaseRot = FRotator(0, 16384, 0);
    M->KeyRot[2] = FRotator(0, 100, 0);
    M->SavedPos = FVector(5.f, 5.f, 5.f);
    // 255: no world key, the mover stays.
    M->WorldRaytraceKey = 255;
    // SavedPos is reset to zero even when the mover has no world key to go to, which is why it was
    // given another value above.
    M->PreRaytrace();
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 500.f));
    EXPECT_EQ(M->SavedPos, FVector(0.f, 0.f, 0.f));
    M->WorldRaytraceKey = 2;
    M->SetWorldRaytraceKey();
    EXPECT_EQ(M->Location, FVector(200.f, 0.f, 700.f));
    EXPECT_EQ(M->Rotation.Yaw, 16484);
    // A brush key past the arrays is written back as the last index. That key has no offset here,
    // so the mover lands on its base position.
    M->BrushRaytraceKey = 99;
    M->SetBrushRaytraceKey();
    EXPECT_EQ(M->BrushRaytraceKey, MOVER_KEYS - 1);
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 500.f));
    // Tracing leaves KeyNum alone, so the mover can return to its game key: key 1 puts it at 500 +
    // 200 = 700.
    M->PostRaytrace();
    EXPECT_EQ(M->Location, FVector(0.f, 0.f, 700.f));
    // A mover answers to the TRACE_Movers bit. With every other colliding bit set but that one
    // missing, it is left out of the trace.
    EXPECT_TRUE(M->ShouldTrace(nullptr, TRACE_Movers));
    EXPECT_FALSE(M->ShouldTrace(nullptr, TRACE_AllColliding & ~TRACE_Movers));
}

TEST_F(MoverPhysics, EditingAKeyWritesItBackInTheBaseFrame)
{
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 0, 0.f);
    M->bInterpolating = 0;
    // Moved by hand at key 0: the pose becomes the base.
    M->Location = FVector(100.f, 0.f, 500.f);
    M->Rotation = FRotator(0, 16384, 0);
    // What PostEditMove writes depends on KeyNum: at key 0 it is the base pose, at another key
    // that key's offset from the base.
    M->PostEditMove();
    EXPECT_EQ(M->BasePos, FVector(100.f, 0.f, 500.f));
    EXPECT_EQ(M->BaseRot, FRotator(0, 16384, 0));
    // At key 2, the offset is stored unturned by the base's quarter turn.
    M->KeyNum = 2;
    M->Location = FVector(100.f, 50.f, 600.f);
    M->Rotation = FRotator(0, 16484, 0);
    M->PostEditMove();
    // The offset from the base is (0, 50, 100). Undoing the quarter turn brings Y 50 back to X 50.
    // The key's yaw is likewise stored as a difference, 16484 - 16384 = 100.
    EXPECT_NEAR(M->KeyPos[2].X, 50.f, 1e-3f);
    EXPECT_NEAR(M->KeyPos[2].Y, 0.f, 1e-3f);
    EXPECT_NEAR(M->KeyPos[2].Z, 100.f, 1e-3f);
    EXPECT_EQ(M->KeyRot[2], FRotator(0, 100, 0));

    // An edited key past the arrays is the last one; the mover goes to it,
    // turned by the base, and writes the same key back.
    M->KeyPos[MOVER_KEYS - 1] = FVector(40.f, 0.f, 0.f);
    M->KeyRot[MOVER_KEYS - 1] = FRotator(0, 10, 0);
    M->KeyNum = 200;
    // Here the key drives the pose: (40, 0, 0) turned by the base's quarter turn is (0, 40, 0),
    // which added to the base gives (100, 40, 500), with a yaw of 16384 + 10. Writing the key back
    // undoes the same turn, so repeated edits do not make it drift.
    M->PostEditChange();
    EXPECT_EQ(M->KeyNum, MOVER_KEYS - 1);
    EXPECT_NEAR(M->Location.X, 100.f, 1e-3f);
    EXPECT_NEAR(M->Location.Y, 40.f, 1e-3f);
    EXPECT_EQ(M->Rotation, FRotator(0, 16394, 0));
    EXPECT_NEAR(M->KeyPos[MOVER_KEYS - 1].X, 40.f, 1e-3f);
    EXPECT_NEAR(M->KeyPos[MOVER_KEYS - 1].Y, 0.f, 1e-3f);
    // Key 0: back at the base.
    M->KeyNum = 0;
    M->PostEditChange();
    EXPECT_EQ(M->Location, FVector(100.f, 0.f, 500.f));
    EXPECT_EQ(M->Rotation, FRotator(0, 16384, 0));
}

TEST_F(MoverPhysics, ASpawnedMoverStartsFromItsSpawnPoseWithRigidBodyParameters)
{
    // The mover is spawned with a rotation of its own, so that both halves of the base pose can be
    // seen to come from the spawn.
    AMover* const M = (AMover*)Level->SpawnActor(AMover::StaticClass(), NAME_None, FVector(10.f, 20.f, 30.f),
                                                 FRotator(0, 1000, 0), nullptr, 1);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->BasePos, FVector(10.f, 20.f, 30.f));
    EXPECT_EQ(M->BaseRot, FRotator(0, 1000, 0));
    ASSERT_NE(M->KinemParamsPtr, nullptr);
    EXPECT_TRUE(M->bIsNewKParam);
    EXPECT_EQ(M->KinemParamsPtr->KMass, 100.f);
    // A record it already has is kept.
    KParams* const Record = M->KinemParamsPtr;
    // Running Spawned a second time must keep the same record, or parameters already set on it
    // would be lost.
    M->Spawned();
    EXPECT_EQ(M->KinemParamsPtr, Record);
}

TEST_F(MoverPhysics, ALoadedMoverHasNoSavedPoseAndItsBrushPolygonsAreNumbered)
{
    AMover* const M = Spawn<AMover>();
    UModel* const Brush = ConstructObject<UModel>(UModel::StaticClass(), Level->GetOuter());
    Brush->Polys = ConstructObject<UPolys>(UPolys::StaticClass(), Level->GetOuter());
    // The zeroed polygons all start with link 0 and the second is set to 7. Numbering must
    // therefore both fill in links and replace one that holds another value.
    Brush->Polys->Element.AddZeroed(3);
    Brush->Polys->Element(1).iLink = 7;
    M->Brush = Brush;
    M->SavedPos = FVector(1.f, 2.f, 3.f);
    M->PostLoad();
    // The pose set before loading does not survive: PostLoad overwrites it with these fixed
    // values.
    EXPECT_EQ(M->SavedPos, FVector(-12345.f, -12345.f, -12345.f));
    EXPECT_EQ(M->SavedRot, FRotator(123, 456, 789));
    for (INT i = 0; i < 3; i++)
        EXPECT_EQ(Brush->Polys->Element(i).iLink, i);
    M->Brush = nullptr;
}

TEST_F(MoverPhysics, AReceivedInterpolationStartsTheMoveItDescribes)
{
    AMoverTestLift* const M = Lift(FVector(0.f, 0.f, 500.f), 0, 0.f);
    M->bInterpolating = 0;
    // Starts without physics, so that PHYS_MovingBrush below can come from nothing but the
    // received move.
    M->Physics = PHYS_None;
    // PreNetReceive has to run before the fields change: it notes the old values, and
    // PostNetReceive acts on what differs from them.
    M->PreNetReceive();
    M->SimOldPos = FVector(0.f, 0.f, 520.f);
    M->SimOldRotYaw = 300;
    // The vector packs a whole move. X and Y are alpha and rate in hundredths, 25 for 0.25 and 50
    // for 0.5. Z holds both keys: 515 = 2 * 256 + 3, previous key 2 and target key 3.
    M->SimInterpolate = FVector(25.f, 50.f, 515.f);
    M->PostNetReceive();
    EXPECT_EQ(M->OldPos, FVector(0.f, 0.f, 520.f));
    // Yaw is the one angle sent, so pitch and roll of the starting rotation are zero.
    EXPECT_EQ(M->OldRot, FRotator(0, 300, 0));
    EXPECT_FLOAT_EQ(M->PhysAlpha, 0.25f);
    EXPECT_FLOAT_EQ(M->PhysRate, 0.5f);
    EXPECT_EQ(M->KeyNum, 3);
    EXPECT_EQ(M->PrevKeyNum, 2);
    EXPECT_EQ(M->Physics, PHYS_MovingBrush);
    EXPECT_TRUE(M->bInterpolating);

    // The same values again start nothing; a new stop position switches the physics.
    M->bInterpolating = 0;
    // A key other than the 3 sent before: if the unchanged SimInterpolate were applied again,
    // KeyNum would go back to 3.
    M->KeyNum = 1;
    M->PreNetReceive();
    M->StoppedPosition = 1;
    M->PostNetReceive();
    EXPECT_FALSE(M->bInterpolating);
    EXPECT_EQ(M->KeyNum, 1);
    // ClientStop follows StoppedPosition. A change to 1 takes the mover out of its physics, and
    // the change back to 0 below returns it to PHYS_MovingBrush.
    EXPECT_EQ(M->ClientStop, 1);
    EXPECT_EQ(M->Physics, PHYS_None);
    M->PreNetReceive();
    M->StoppedPosition = 0;
    M->PostNetReceive();
    EXPECT_EQ(M->ClientStop, 0);
    EXPECT_EQ(M->Physics, PHYS_MovingBrush);
}

TEST_F(MoverPhysics, TheServerListsTheInterpolationStateThatChanged)
{
    // What the mover script's replication block declares; the list judges through a connection's map.
    MarkReplicated(AActor::StaticClass(), { "Velocity" }, { AMover::StaticClass() });
    MarkReplicated(AMover::StaticClass(), { "SimInterpolate", "StoppedPosition" });
    FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    Server.Notify.Level = Level;
    UActorChannel* const Channel = Server.OpenActorChannel(1, nullptr);
    AMover* const M = Spawn<AMover>();
    // A byte copy of the mover, taken before any change, stands for the state last sent. It has to
    // cover the full property size, as fields are compared at the same offsets in both.
    std::vector<BYTE> Recent((BYTE*)M, (BYTE*)M + AMover::StaticClass()->GetPropertiesSize());
    const auto Listed = [&]() {
        INT List[64];
        // The call writes property indices from List on and returns the end of what it wrote. It
        // is not told the size, so List must have room for every property that can change.
        INT* const End = M->GetOptimizedRepList(Recent.data(), nullptr, List, Server.Map, Channel);
        INT Mine = 0;
        for (INT* It = List; It < End; It++)
            for (const char* Name : { "SimInterpolate", "StoppedPosition", "Velocity" })
                Mine += *It == FindField<UProperty>(AMover::StaticClass(), Name)->RepIndex;
        // Other properties may be listed as well. Just the three named here count, so the test
        // does not depend on what else the mover sends.
        return Mine;
    };
    EXPECT_EQ(Listed(), 0) << "nothing changed since the last send";
    M->SimInterpolate.Z = 515.f;
    M->Velocity.X = -0.f;       // a change of sign alone is a change
    M->StoppedPosition = 1;
    // -0.f equals 0.f in a float comparison, so the count reaches 3 only if the velocity is
    // compared by its bits.
    EXPECT_EQ(Listed(), 3);
    EXPECT_EQ(M->GetOptimizedRepList(Recent.data(), nullptr, nullptr, nullptr, nullptr), nullptr)
        << "nothing is judged without a connection's map";
    // The three changes are still pending, so the empty list that follows comes from the role
    // alone.
    M->Role = ROLE_SimulatedProxy;
    EXPECT_EQ(Listed(), 0) << "only the authority sends";
}

TEST_F(MoverPhysics, OnlyAnOpenMoverPassesNoise)
{
    AMover* const M = Spawn<AMover>();
    M->bClosed = 0;
    EXPECT_TRUE(M->PassNoise());
    M->bClosed = 1;
    EXPECT_FALSE(M->PassNoise());
}

namespace
{

// Five fields of two bits each, so arguments must stay in 0..3 or they spill into the next field.
// Rules(2, 0, 0, 1, 2) is 2 + 64 + 512 = 578.
DWORD Rules(INT Char, INT Detect, INT Novodex, INT Weapon2D, INT Weapon3D)
{
    // Written out bit by bit, so a fault in the word's layout shows.
    return (DWORD)(Char << 0 | Detect << 2 | Novodex << 4 | Weapon2D << 6 | Weapon3D << 8);
}

} // namespace

TEST_F(MoverPhysics, AnActorIsTakenAsAMoverOnlyWhenItsFlagAndClassAgree)
{
    AMover* const M = Spawn<AMover>();
    ANavigationPoint* const Point = Spawn<APathNode>();
    M->bIsAMover = 1;
    EXPECT_EQ(M->GetAMover(), M);
    M->bIsAMover = 0;
    EXPECT_EQ(M->GetAMover(), nullptr);
    // The opposite mismatch: the flag is set on a path node. Without the class check the caller
    // would get a navigation point typed as a mover.
    Point->bIsAMover = 1;
    EXPECT_EQ(Point->GetAMover(), nullptr) << "the flag alone does not make a mover";
}

TEST_F(MoverPhysics, AStaticMeshsCollisionRulesSetTheMoversCollisionFlags)
{
    AMover* const M = Spawn<AMover>();
    // Without a mesh the flags stay as they are.
    M->bCollideActors = M->bBlockActors = 1;
    M->UpdateActorCollisionFlags();
    EXPECT_TRUE(M->bCollideActors && M->bBlockActors);
    UStaticMesh* const Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), Level->GetOuter());
    M->StaticMesh = Mesh;

    // A field lets things pass at the value 2. In the second row Char and Weapon3D are 2:
    // blocking, non-zero-extent traces and projectiles go off, while Detect, Novodex and Weapon2D
    // keep sight, Karma and the 2D weapon blocked. Collision as a whole goes off in the third row,
    // where all five fields are 2.
    struct { DWORD Rules; UBOOL SeeThrough, Shoot2D, Shoot3D, ZeroExtent, NonZeroExtent, Collide, Block, Karma,
             Projectiles; } Cases[] = {
        { Rules(0, 1, 0, 0, 1), 0, 0, 0, 1, 1, 1, 1, 1, 1 },
        // Characters and projectiles pass, traces that look do not: zero-extent traces only.
        { Rules(2, 0, 0, 1, 2), 0, 0, 1, 1, 0, 1, 0, 1, 0 },
        { Rules(2, 2, 2, 2, 2), 1, 1, 1, 0, 0, 0, 0, 0, 0 },
        // 3 is no pass-through value.
        { Rules(3, 3, 3, 3, 3), 0, 0, 0, 1, 1, 1, 1, 1, 1 },
    };
    for (const auto& C : Cases)
    {
        // One mover and one mesh serve all cases, so each update must also switch back on what the
        // case before switched off. A failed check prints the word: 260, 578, 682 or 1023 in the
        // order of the table.
        Mesh->CollisionParameters.l_number = C.Rules;
        M->UpdateActorCollisionFlags();
        EXPECT_EQ((UBOOL)M->bCanSeeThrough, C.SeeThrough) << C.Rules;
        EXPECT_EQ((UBOOL)M->bCanShootThroughWithRayCastingWeapon, C.Shoot2D) << C.Rules;
        EXPECT_EQ((UBOOL)M->bCanShootThroughWithProjectile, C.Shoot3D) << C.Rules;
        EXPECT_EQ((UBOOL)M->bBlockZeroExtentTraces, C.ZeroExtent) << C.Rules;
        EXPECT_EQ((UBOOL)M->bBlockNonZeroExtentTraces, C.NonZeroExtent) << C.Rules;
        EXPECT_EQ((UBOOL)M->bCollideActors, C.Collide) << C.Rules;
        EXPECT_EQ((UBOOL)M->bBlockActors, C.Block) << C.Rules;
        EXPECT_EQ((UBOOL)M->bBlockKarma, C.Karma) << C.Rules;
        EXPECT_EQ((UBOOL)M->bBlockProjectiles, C.Projectiles) << C.Rules;
    }
    M->StaticMesh = nullptr;
}

TEST_F(MoverPhysics, AStaticMeshGivesTheExtentAndTheRigidBodyParameters)
{
    AMover* const M = Spawn<AMover>(FVector(0.f, 0.f, 500.f), 30.f, 60.f);
    // Without a static mesh the extent comes from the collision cylinder: the radius on X and Y,
    // the height on Z.
    EXPECT_EQ(M->GetCollisionExtent(), FVector(30.f, 30.f, 60.f));
    // A mesh standing in as a primitive: half its box, whatever the cylinder.
    UModel* const Mesh = ConstructObject<UModel>(UModel::StaticClass(), Level->GetOuter());
    // The box is 200 by 40 by 10, so its half is (100, 20, 5). It does not have its centre at the
    // origin, which shows that the extent comes from the size and not from the corners.
    Mesh->BoundingBox = FBox(FVector(-100.f, -20.f, 0.f), FVector(100.f, 20.f, 10.f));
    M->StaticMesh = (UStaticMesh*)(void*)Mesh;
    const FVector Extent = M->GetCollisionExtent();
    EXPECT_NEAR(Extent.X, 100.f, 1e-3f);
    EXPECT_NEAR(Extent.Y, 20.f, 1e-3f);
    EXPECT_NEAR(Extent.Z, 5.f, 1e-3f);

    // The mesh's parameters reach the kit only with both a mesh and a record.
    UStaticMesh* const Heavy = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), Level->GetOuter());
    Heavy->KParamsInStaticMesh.KMass = 7.f;
    M->StaticMesh = Heavy;
    // The pointer is kept aside because the mover's own is taken away further down and has to be
    // given back.
    KParams* const Record = M->KinemParamsPtr;
    ASSERT_NE(Record, nullptr);
    M->UpdateNovodexStaticMeshParams();
    EXPECT_EQ(Record->KMass, 7.f);
    // Moves the record away from the mesh's 7, so that any later copy would show.
    Record->KMass = 1.f;
    M->KinemParamsPtr = nullptr;
    // With a mesh but no record there is nowhere to copy to. The call has to return without using
    // the null pointer.
    M->UpdateNovodexStaticMeshParams();
    M->KinemParamsPtr = Record;
    M->StaticMesh = nullptr;
    M->UpdateNovodexStaticMeshParams();
    EXPECT_EQ(Record->KMass, 1.f) << "without a mesh nothing reaches the record";
}

TEST_F(MoverPhysics, AMoverWithAStateReportsTheStaticMeshesThatWeaponsHitOnTheirVisual)
{
    FMapCheckList Checks;
    FFeedbackContext* const SavedWarn = GWarn;
    // Error checks report through GWarn, so the list takes its place to collect what
    // CheckForErrors says.
    GWarn = &Checks;

    AMover* const M = Spawn<AMover>();
    // The mesh is given a fixed name because the expected report ends with it.
    UStaticMesh* const Mesh = (UStaticMesh*)UObject::StaticConstructObject(
        UStaticMesh::StaticClass(), Level->GetOuter(), FName("Door", FNAME_Add), 0, nullptr, GError);
    ASSERT_NE(Mesh, nullptr);
    M->StaticMesh = Mesh;
    const std::string Text = std::string("Mover ") + M->GetName() + " : is referencing a staticmesh with Coll flags "
                             "Weapon3D on Visual: Door";
    // A mesh is reported when its Weapon3D field is 0, and setting that field to 1 silences the
    // report. The state decides whether the mesh is looked at: the first two rows have the same
    // rules and differ in the state alone.
    struct { FName State; DWORD Rules; bool bReported; } Cases[] = {
        { NAME_None, Rules(0, 0, 0, 0, 0), false },                   // no state: no mesh is looked at
        { FName("BumpOpenTimed", FNAME_Add), Rules(0, 0, 0, 0, 0), true },
        { FName("BumpOpenTimed", FNAME_Add), Rules(0, 0, 0, 0, 1), false },
    };
    for (const auto& C : Cases)
    {
        Checks.Reports.clear();
        M->InitialState = C.State;
        Mesh->CollisionParameters.l_number = C.Rules;
        M->CheckForErrors();
        // Searches for this one text among all reports, as a bare mover may draw others that do
        // not matter here.
        const bool bReported = std::find(Checks.Reports.begin(), Checks.Reports.end(),
                                         std::pair<INT, std::string>(0, Text)) != Checks.Reports.end();
        EXPECT_EQ(bReported, C.bReported) << *C.State << " " << C.Rules;
    }
    M->StaticMesh = nullptr;
    // Checks is a local of this test, so GWarn must be pointed back before it goes out of scope.
    GWarn = SavedWarn;
}
