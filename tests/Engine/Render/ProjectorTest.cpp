// Projectors: the frustum and matrices of both projections, the budgets and
// their evictions, the record's fade and expiry, re-attaching, what attach
// hands to its receivers, the level's list of moving projectors, the script
// natives and the shared projector material.
#include <cmath>
#include <string>
#include <vector>

#include "CollisionShapes.h"
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "RecordingRender.h"

// Adds nothing to AProjector. It gives the tests a concrete class to register and spawn, so the
// behaviour they check is AProjector's own.
class AProjectorTestActor : public AProjector
{
    DECLARE_CLASS(AProjectorTestActor, AProjector, 0, Engine)
    AProjectorTestActor() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(AProjectorTestActor)

namespace
{

// Records what attaching hands to the projections' own code.
class FRecordingReceivers : public FProjectionReceivers
{
public:
    // One string per call, in call order, so a test can compare the whole list and catch extra,
    // lacking or reordered calls at once.
    std::vector<std::string> Calls;

    void AttachToNode(UModel* Model, INT iNode, FProjectorRenderInfo* Info, const FPlane* Planes) override
    {
        // Planes is null when the node needs no clipping. The suffix makes that difference
        // visible, as "Node 0" against "Node 0 clipped".
        Calls.push_back("Node " + std::to_string(iNode) + (Planes ? " clipped" : ""));
    }
    void ClipStaticMesh(AActor* Actor, FProjectorRenderInfo* Info) override
    {
        Calls.push_back(std::string("Mesh ") + Actor->GetName());
    }
};

// Compares per axis with the tolerance included. A plane passed here is compared by its normal
// alone, as W is not looked at.
bool Near(const FVector& A, const FVector& B, FLOAT Tolerance)
{
    return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance && std::fabs(A.Z - B.Z) <= Tolerance;
}

// u and v of a world point under a projector's matrix; a perspective one divides by depth.
FVector2D TextureCoords(const FMatrix& M, const FVector& P, bool bPerspective)
{
    // W is 1, so the matrix's translation applies to the point. The perspective branch needs a Z
    // other than 0, which holds for points in front of the apex.
    const FPlane T = M.TransformFPlane(FPlane(P, 1.f));
    return bPerspective ? FVector2D(T.X / T.Z, T.Y / T.Z) : FVector2D(T.X, T.Y);
}

} // namespace

// Holds the state the projector tests share: the recording receivers, a material to project and
// the start time. It replaces the globals GProjectionReceivers and GClient for the length of one
// test and puts them back in TearDown.
class ProjectorWorld : public LevelWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // ProjectorEngine inherits this function, so it is entered once for each of the two
        // suites. The check keeps the recorders from being added a second time.
        if (!FirstSuiteSetUp<ProjectorWorld>())
            return;
        AddRecorders(AProjectorTestActor::StaticClass());
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        SavedReceivers = GProjectionReceivers;
        // The global points into this fixture, so TearDown has to put the old pointer back before
        // the fixture is gone.
        GProjectionReceivers = &Receivers;
        // Without a client nothing switches projectors off.
        SavedClient = GClient;
        GClient = nullptr;
        // The budget checks remember the last time they ran: every test starts at a new time.
        static FLOAT NextTime = 1000.f;
        // NextTime is static and survives from test to test: the first starts at 1100, the next at
        // 1200. Steps of 100 leave room for tests that move the clock on by a few seconds.
        Now = NextTime += 100.f;
        Info->TimeSeconds = Now;
        Texture = NewObject<UConstantColor>();
        MakeDriver(AProjectorTestActor::StaticClass());
    }

    void TearDown() override
    {
        // The tables outlive levels: leave them empty for the next test.
        while (CurStaticProjector)
            StaticProjectorTable[0]->UnCounted();
        // Entry 0 is taken on each pass because UnCounted lowers the count and the later entries
        // move down. The loop ends when the count reaches 0.
        while (CurDynamicProjector)
            DynamicProjectorTable[0]->UnCounted();
        GProjectionReceivers = SavedReceivers;
        GClient = SavedClient;
        // Comes last, so the tables are already empty and the globals restored when the base
        // fixture takes down its level.
        LevelWorld::TearDown();
    }

    // Spawns a projector that is not attached yet, so a test can set flags first and then call
    // Attach. FOV 0 means a parallel projection. With this material and DrawScale 1 the square is
    // 256 units wide, and the frustum is 200 deep.
    AProjectorTestActor* Projector(FLOAT DrawScale = 1.f, INT FOV = 0, FVector At = FVector(0.f, 0.f, 0.f))
    {
        AProjectorTestActor* const P = Spawn<AProjectorTestActor>(At);
        P->DrawScale = DrawScale;
        P->FOV = FOV;
        P->MaxTraceDistance = 200;
        P->ProjTexture = Texture;
        return P;
    }

    // Moves the level's clock alone. Now keeps its value, so tests can go on computing expected
    // times from it.
    void SetTime(FLOAT Time) { Info->TimeSeconds = Time; }

    FRecordingReceivers Receivers;
    FProjectionReceivers* SavedReceivers = nullptr;
    UClient* SavedClient = nullptr;
    UMaterial* Texture = nullptr;
    FLOAT Now = 0.f;
};

/*-----------------------------------------------------------------------------
    Frustum and matrices.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, AParallelProjectionSpansTheSquareFromItsUpLeftCorner)
{
    const FVector L(100.f, 50.f, 20.f);
    AProjectorTestActor* const P = Projector(1.f, 0, L);
    // Fills the vertices, planes and matrix from the actor's current location, rotation, scale and
    // FOV. It has to run again after any of these is changed by hand.
    P->CalcMatrix();
    // Facing +X: Up is +Z and Left is -Y.
    EXPECT_TRUE(Near(P->FrustumVertices[0], L + FVector(0.f, -128.f, 128.f), 0.01f));
    EXPECT_TRUE(Near(P->FrustumVertices[2], L + FVector(0.f, 128.f, -128.f), 0.01f));
    // Corners 4 to 7 are the far ends of corners 0 to 3. In a parallel projection they are the
    // same corners moved along the axis by MaxTraceDistance, here 200.
    EXPECT_TRUE(Near(P->FrustumVertices[4], P->FrustumVertices[0] + FVector(200.f, 0.f, 0.f), 0.01f));

    const FVector2D UpLeft = TextureCoords(P->Matrix, P->FrustumVertices[0], false);
    // The extra 60 units along the axis must not matter: in a parallel projection u and v stay the
    // same at each depth.
    const FVector2D DownRight = TextureCoords(P->Matrix, P->FrustumVertices[2] + FVector(60.f, 0.f, 0.f), false);
    EXPECT_NEAR(UpLeft.X, 0.f, 1e-5f);
    EXPECT_NEAR(UpLeft.Y, 0.f, 1e-5f);
    EXPECT_NEAR(DownRight.X, 1.f, 1e-5f);
    EXPECT_NEAR(DownRight.Y, 1.f, 1e-5f);

    // The side planes are unit axis planes facing in.
    const FVector Inward[4] = { FVector(0.f, 0.f, -1.f), FVector(0.f, -1.f, 0.f), FVector(0.f, 0.f, 1.f),
                                FVector(0.f, 1.f, 0.f) };
    // Planes 1 to 4 are the top, right, bottom and left sides in that order. Planes 0 and 5 are
    // the near and far ends, hence the k + 1.
    for (INT k = 0; k < 4; k++)
        EXPECT_TRUE(Near(P->FrustumPlanes[k + 1], Inward[k], 1e-5f)) << "plane " << k + 1;
}

TEST_F(ProjectorWorld, APerspectiveProjectionOf90DegreesMapsItsAxisToTheSquaresCentre)
{
    const FVector L(0.f, 0.f, 0.f);
    AProjectorTestActor* const P = Projector(1.f, 90, L);
    P->CalcMatrix();
    // Depth 0 is the projector's own location. The apex lies 128 / tan(45 degrees) = 128 units
    // behind it, so dividing by Z works there too.
    for (FLOAT Depth : { 0.f, 10.f, 150.f })
    {
        const FVector2D UV = TextureCoords(P->Matrix, L + FVector(Depth, 0.f, 0.f), true);
        EXPECT_NEAR(UV.X, 0.5f, 1e-5f) << Depth;
        EXPECT_NEAR(UV.Y, 0.5f, 1e-5f) << Depth;
    }
    // The apex is 128 units behind: the square's corner is seen at (0, 0).
    const FVector2D Corner = TextureCoords(P->Matrix, P->FrustumVertices[0], true);
    EXPECT_NEAR(Corner.X, 0.f, 1e-5f);
    EXPECT_NEAR(Corner.Y, 0.f, 1e-5f);
    // The far corners lie along the rays from the apex.
    EXPECT_TRUE(Near((P->FrustumVertices[4] - P->FrustumVertices[0]).SafeNormal(),
                               (P->FrustumVertices[0] - FVector(-128.f, 0.f, 0.f)).SafeNormal(), 1e-5f));
}

TEST_F(ProjectorWorld, PointsInsideEitherFrustumAreInFrontOfAllSixPlanes)
{
    for (INT FOV : { 0, 60 })
    {
        AProjectorTestActor* const P = Projector(1.f, FOV, FVector(10.f, 20.f, 30.f));
        P->Rotation = FRotator(4000, 9000, 0);
        P->CalcMatrix();
        // Gives the projector's axes in world space. Offsets can then be written as forward, right
        // and up distances, whatever the rotation.
        const FCoords Axes = GMath.UnitCoords / P->Rotation;
        // Each offset stays within 128 units sideways and 200 forward, so it fits the parallel
        // box. The 60 degree frustum widens with depth and therefore contains the same points.
        for (const FVector& Offset : { FVector(100.f, 0.f, 0.f), FVector(50.f, 100.f, -100.f),
                                       FVector(150.f, -120.f, 120.f) })
        {
            const FVector Point = P->Location + Axes.XAxis * Offset.X + Axes.YAxis * Offset.Y + Axes.ZAxis * Offset.Z;
            for (INT i = 0; i < 6; i++)
                EXPECT_GT(P->FrustumPlanes[i].PlaneDot(Point), 0.f) << "FOV " << FOV << " plane " << i;
        }
        const FVector Behind = P->Location - Axes.XAxis * 5.f;
        // The planes face inward, so a negative distance means outside. Five units behind the
        // location is already outside the near plane.
        EXPECT_LT(P->FrustumPlanes[0].PlaneDot(Behind), 0.f);
        // 260 is 60 units beyond the MaxTraceDistance of 200, so the point falls outside the far
        // plane.
        EXPECT_LT(P->FrustumPlanes[5].PlaneDot(P->Location + Axes.XAxis * 260.f), 0.f);
    }
}

TEST_F(ProjectorWorld, ARotatingProjectorHasTheLargerSquareAndRecomputesEachTick)
{
    AProjectorTestActor* const Still = Projector(2.f);
    Still->UpdateBox();
    // The edge is 256 units times DrawScale 2, which gives 512.
    EXPECT_NEAR((Still->FrustumVertices[1] - Still->FrustumVertices[0]).Size(), 512.f, 0.01f);

    AProjectorTestActor* const Turning = Projector(2.f);
    Turning->Physics = PHYS_Rotating;
    Turning->UpdateBox();
    // 512 times the square root of 2 is about 724.1, the diagonal of the still projector's square.
    // A square with that side covers the smaller one at any angle of turning.
    EXPECT_NEAR((Turning->FrustumVertices[1] - Turning->FrustumVertices[0]).Size(), 512.f * std::sqrt(2.f), 0.01f);

    Turning->Attach(0.f);
    ASSERT_NE(Turning->RenderInfo, nullptr);
    // 16384 rotation units are a quarter turn, as 65536 make a full one. The rotation is set by
    // hand, and the tick has to bring the matrices up to date.
    Turning->Rotation = FRotator(0, 16384, 0);
    Turning->TickSpecial(0.1f);
    // The record has a matrix and an inverse of its own, so a tick must refresh both along with
    // the projector's.
    EXPECT_EQ(Turning->RenderInfo->Matrix, Turning->Matrix);
    EXPECT_EQ(Turning->RenderInfo->InverseMatrix, Turning->Matrix.Inverse());
}

TEST_F(ProjectorWorld, WithoutAMaterialNothingIsComputedOrAttached)
{
    AProjectorTestActor* const P = Projector();
    P->ProjTexture = nullptr;
    // A marker value that no computed side plane would have. Finding it intact afterwards shows
    // that CalcMatrix returned before writing the planes.
    P->FrustumPlanes[3] = FPlane(1.f, 2.f, 3.f, 4.f);
    P->CalcMatrix();
    P->Attach(0.f);
    EXPECT_EQ(P->FrustumPlanes[3], FPlane(1.f, 2.f, 3.f, 4.f));
    EXPECT_EQ(P->RenderInfo, nullptr);
    // With the material back in place, the net mode is the one thing left that can stop the
    // attach.
    P->ProjTexture = Texture;
    Info->NetMode = NM_DedicatedServer;
    P->Attach(0.f);
    EXPECT_EQ(P->RenderInfo, nullptr) << "a dedicated server draws no projections";
    Info->NetMode = NM_Standalone;
}

/*-----------------------------------------------------------------------------
    The record: fade and expiry.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, TheRecordFadesInAndOutAndEndsAtItsExpiry)
{
    // Expires 0 means no expiry and FadeIn 0 means no fade-in. Every record in the table is
    // created at time 0, so Time is also its age.
    struct FCase { FLOAT Expires, FadeIn, Time; UBOOL bLive; BYTE Attenuation; };
    // Fade-in: 1 of 2 seconds gives 0.5 * 255 = 127.5, cut to 127. Fade-out covers the last
    // second: at 10 with expiry 10.5 half a second is left, again 127, while at 9 it is still 255.
    // Reaching Expires exactly already ends the record, and an ended one keeps its attenuation.
    const FCase Cases[] = {
        { 0.f, 2.f, 1.f, 1, 127 },  { 0.f, 2.f, 2.f, 1, 255 },   { 0.f, 2.f, 7.f, 1, 255 },
        { 10.5f, 0.f, 10.f, 1, 127 }, { 10.5f, 0.f, 9.f, 1, 255 }, { 10.5f, 0.f, 10.5f, 0, 255 },
        { 10.5f, 2.f, 10.f, 1, 127 }, { -1.f, 0.f, 0.f, 0, 255 },
    };
    for (const FCase& C : Cases)
    {
        // A new record for each row, because UpdateForTime remembers the time of its last run and
        // skips a repeat.
        FProjectorRenderInfo Record;
        Record.Expires = C.Expires;
        Record.FadeInTime = C.FadeIn;
        Record.CreationTime = 0.f;
        EXPECT_EQ(Record.UpdateForTime(C.Time), C.bLive) << C.Expires << " " << C.Time;
        EXPECT_EQ(Record.Attenuation, C.Attenuation) << C.Expires << " " << C.Time;
    }

    // A second update in the same frame changes nothing.
    FProjectorRenderInfo Record;
    Record.FadeInTime = 2.f;
    ASSERT_TRUE(Record.UpdateForTime(1.f));
    // At time 1 the fade would give 127, so a 9 that survives the second call proves nothing was
    // recomputed.
    Record.Attenuation = 9;
    EXPECT_TRUE(Record.UpdateForTime(1.f));
    EXPECT_EQ(Record.Attenuation, 9);
}

TEST_F(ProjectorWorld, DetachingAtTimeZeroEndsTheRecordAtItsNextUpdate)
{
    // Time 0 is the special case. Setting Expires to the current time would write 0, which means
    // no expiry, so Detach has to store -1 to end the record.
    SetTime(0.f);
    AProjectorTestActor* const P = Projector();
    P->Attach(0.f);
    FProjectorRenderInfo* const Record = P->RenderInfo;
    ASSERT_NE(Record, nullptr);
    Record->AddReference();             // as a receiver holds it
    // Gives up the projector's reference. The one added above keeps the record alive, so its
    // fields can still be read below.
    P->Detach(1);
    EXPECT_EQ(P->RenderInfo, nullptr);
    // The record must not point back at the actor, which may be destroyed while receivers still
    // hold the record.
    EXPECT_EQ(Record->Projector, nullptr);
    EXPECT_EQ(Record->Expires, -1.f);
    EXPECT_FALSE(Record->UpdateForTime(0.f));
    EXPECT_EQ(Record->ReferenceCount, 1);
    Record->RemoveReference();
}

TEST_F(ProjectorWorld, AStaticAttachRecordEndsWithItsActor)
{
    AProjectorTestActor* const P = Projector();
    AActor* const Target = Spawn();
    P->StaticAttachActor = Target;
    P->Attach(0.f);
    FProjectorRenderInfo* const Record = P->RenderInfo;
    ASSERT_NE(Record, nullptr);
    EXPECT_TRUE(Record->IsStaticAttachActor);
    EXPECT_TRUE(Record->UpdateForTime(Now));
    // Marks the actor as going away without destroying it. The record has to notice this by
    // itself, as nobody calls Detach here.
    Target->bPendingDelete = 1;
    // The time must differ from the previous update's, since a second update at the same time is
    // skipped and would not look at the actor again.
    EXPECT_FALSE(Record->UpdateForTime(Now + 1.f));
}

/*-----------------------------------------------------------------------------
    Budgets.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, AFullBudgetEvictsTheOldestRecordOrRefusesTheNewProjector)
{
    // Count is a pointer so that the current value is read at each check. Table is the matching
    // global array, ordered from oldest to newest.
    struct FCase { UBOOL bMovable; INT Limit; const INT* Count; FProjectorRenderInfo** Table; };
    const FCase Cases[] = {
        { 0, ProjectorStaticBudget, &CurStaticProjector, StaticProjectorTable },
        { 1, ProjectorDynamicBudget, &CurDynamicProjector, DynamicProjectorTable },
    };
    for (const FCase& C : Cases)
    {
        // The second case starts 10 seconds later, so its records do not share a time with those
        // of the first.
        FLOAT Time = Now += 10.f;
        SetTime(Time);
        std::vector<AProjectorTestActor*> Made;
        // The <= makes one projector more than the budget holds. The last one is the newcomer that
        // gets refused.
        for (INT i = 0; i <= C.Limit; i++)
        {
            AProjectorTestActor* const P = Projector();
            // Counting is opt-in: a projector without bIsCount takes no slot. bProjectOnMovable
            // then decides which of the two budgets is charged.
            P->bIsCount = 1;
            P->bProjectOnMovable = C.bMovable;
            P->Attach(0.f);
            Made.push_back(P);
        }
        // Every record was made this frame: the newcomer is refused and expires at once.
        EXPECT_EQ(*C.Count, C.Limit);
        EXPECT_EQ(Made.back()->RenderInfo, nullptr);
        // A LifeSpan of 0 means the actor lives on, so a tiny positive value is what makes it
        // expire at once.
        EXPECT_FLOAT_EQ(Made.back()->LifeSpan, 0.0001f);

        // A frame later the oldest record makes room.
        SetTime(Time + 0.5f);
        AProjectorTestActor* const Late = Projector();
        Late->bIsCount = 1;
        Late->bProjectOnMovable = C.bMovable;
        Late->Attach(0.f);
        // Made[0] still holds its record after the eviction. The record has left the table but
        // lives on while it fades.
        FProjectorRenderInfo* const Evicted = Made[0]->RenderInfo;
        ASSERT_NE(Late->RenderInfo, nullptr);
        EXPECT_EQ(*C.Count, C.Limit);
        // The count stays at the limit: entry 0 leaves, the others move down by one and the new
        // record takes the last slot. This keeps the table in order of age.
        EXPECT_EQ(C.Table[C.Limit - 1], Late->RenderInfo);
        EXPECT_EQ(C.Table[0], Made[1]->RenderInfo);
        // The eviction happens at Time + 0.5 and leaves one more second, the length of the
        // fade-out. The actor's LifeSpan of 1 ends at the same moment.
        EXPECT_FLOAT_EQ(Evicted->Expires, Time + 1.5f);
        // With both flags cleared the record is no longer charged to a budget, so its later
        // release does not lower a count again.
        EXPECT_FALSE(Evicted->ProjectorFlags & (PRF_CountedStatic | PRF_CountedDynamic));
        EXPECT_FLOAT_EQ(Made[0]->LifeSpan, 1.f);
        EXPECT_FALSE(Made[0]->bIsCount);
        EXPECT_TRUE(Late->RenderInfo->ProjectorFlags & (C.bMovable ? PRF_CountedDynamic : PRF_CountedStatic));
    }
}

TEST_F(ProjectorWorld, ABudgetCheckUncountsEveryExpiredRecordAndEvictsNone)
{
    std::vector<AProjectorTestActor*> Made;
    // Fills the budget exactly, so the next counted projector forces a check.
    for (INT i = 0; i < ProjectorStaticBudget; i++)
    {
        AProjectorTestActor* const P = Projector();
        P->bIsCount = 1;
        P->Attach(0.f);
        Made.push_back(P);
    }
    // Two neighbours in the table, left to a receiver with a lifetime that is over by the next check.
    std::vector<FProjectorRenderInfo*> Left;
    // Neighbours matter here: when entry 3 is removed, the old entry 4 moves into its place. A
    // walk that simply stepped on would pass over it.
    for (INT i : { 3, 4 })
    {
        Left.push_back(Made[i]->RenderInfo);
        // The table holds no reference of its own. Without this one, Abandon would free the record
        // and its slot before the check could find it expired.
        Made[i]->RenderInfo->AddReference();
        Made[i]->RenderInfo->Expires = Now + 1.f;
        Made[i]->Abandon();
    }
    SetTime(Now + 2.f);
    AProjectorTestActor* const Late = Projector();
    Late->bIsCount = 1;
    Late->Attach(0.f);
    ASSERT_NE(Late->RenderInfo, nullptr);
    // Two expired records leave and one new record arrives, so the count is the limit - 2 + 1.
    EXPECT_EQ(CurStaticProjector, ProjectorStaticBudget - 1);
    // Entries 3 and 4 are gone, so what was entry 5 now stands at index 3.
    EXPECT_EQ(StaticProjectorTable[3], Made[5]->RenderInfo);
    // Eviction would have given a projector a LifeSpan of 1. Room made by expired records must
    // leave the living ones alone.
    for (AProjectorTestActor* P : Made)
        EXPECT_EQ(P->LifeSpan, 0.f) << "nobody was evicted";
    for (FProjectorRenderInfo* Record : Left)
        Record->RemoveReference();
}

/*-----------------------------------------------------------------------------
    Attaching and re-attaching.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, AMovingProjectorKeepsItsRecordAndIsListedOnce)
{
    AProjectorTestActor* const P = Projector();
    // Makes this a moving projector: its record goes into the level's DynamicProjectors list and
    // is updated in place on each attach.
    P->bProjectOnMovable = 1;
    P->bProjectOnBSP = 1;
    P->LifeSpan = 4.f;
    P->Attach(0.f);
    FProjectorRenderInfo* const Record = P->RenderInfo;
    ASSERT_NE(Record, nullptr);
    // The record's expiry comes from the actor's LifeSpan: the attach time plus 4 seconds.
    EXPECT_FLOAT_EQ(Record->Expires, Now + 4.f);
    EXPECT_EQ(Record->ReferenceCount, 2);       // the projector and the level's list
    EXPECT_EQ(Record->ProjectorFlags, (DWORD)PRF_ProjectOnBSP);

    P->Location = FVector(300.f, 0.f, 0.f);
    P->Attach(0.f);
    EXPECT_EQ(P->RenderInfo, Record);
    // The second attach must neither list the record again nor take another reference for the
    // list.
    EXPECT_EQ(Level->DynamicProjectors.Num(), 1);
    EXPECT_EQ(Record->ReferenceCount, 2);
    // The frustum runs from X 300 to X 500, 200 units deep, so the centre of its box lies at 400.
    EXPECT_TRUE(Near(Record->BoundingBoxCenter, FVector(400.f, 0.f, 0.f), 0.01f));
    EXPECT_TRUE(Receivers.Calls.empty()) << "the renderer applies moving projectors itself";
}

TEST_F(ProjectorWorld, AStaticProjectorReplacesItsRecordOnReattach)
{
    AProjectorTestActor* const P = Projector();
    P->Attach(0.f);
    FProjectorRenderInfo* const Old = P->RenderInfo;
    ASSERT_NE(Old, nullptr);
    // The reference also keeps the old record's memory in use. The new record cannot land at the
    // same address, so comparing the pointers is meaningful.
    Old->AddReference();                        // a receiver keeps it
    // Detaches the old record and attaches a new one. Receivers of a static projector hold what
    // they were given, so the old record is ended rather than changed.
    P->PostEditChange();
    ASSERT_NE(P->RenderInfo, nullptr);
    EXPECT_NE(P->RenderInfo, Old);
    EXPECT_EQ(Old->Projector, nullptr);
    EXPECT_FALSE(Old->UpdateForTime(Now));
    EXPECT_EQ(Old->ReferenceCount, 1);
    Old->RemoveReference();
}

TEST_F(ProjectorWorld, AnEditMoveReattachesOnlyWhenTheProjectorMoved)
{
    AProjectorTestActor* const P = Projector();
    // PostEditMove compares Location with OldLocation. Making them equal first stands for a
    // projector that has not moved.
    P->OldLocation = P->Location;
    P->Attach(0.f);
    FProjectorRenderInfo* const First = P->RenderInfo;
    First->AddReference();                      // a receiver keeps it
    P->PostEditMove();
    EXPECT_EQ(P->RenderInfo, First);
    EXPECT_EQ(First->Projector, P);
    // One unit on one axis already counts as a move.
    P->Location.Z += 1.f;
    P->PostEditMove();
    EXPECT_NE(P->RenderInfo, nullptr);
    EXPECT_NE(P->RenderInfo, First);
    EXPECT_EQ(First->Projector, nullptr);
    First->RemoveReference();
}

TEST_F(ProjectorWorld, StaticAttachHandsTheRecordOnlyToAnActorThatTakesIt)
{
    // The pointer is not a real mesh. It must never be used as one, and each test that stores it
    // in an actor clears it again.
    UStaticMesh* const Mesh = (UStaticMesh*)Texture;     // only its presence counts here
    struct FCase { UBOOL bAccepts, bOwner, bNoOwner, bOnMesh, bMesh; UBOOL bClipped; };
    // The rows in order: an accepting target, a refusing one, the owner while bNoProjectOnOwner is
    // set, the owner without that flag, a projector that leaves out static meshes, and a target
    // without a mesh.
    const FCase Cases[] = {
        { 1, 0, 0, 1, 1, 1 }, { 0, 0, 0, 1, 1, 0 }, { 1, 1, 1, 1, 1, 0 },
        { 1, 1, 0, 1, 1, 1 }, { 1, 0, 0, 0, 1, 0 }, { 1, 0, 0, 1, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        Receivers.Calls.clear();
        AProjectorTestActor* const P = Projector();
        AActor* const Target = Spawn();
        Target->bAcceptsProjectors = C.bAccepts;
        Target->StaticMesh = C.bMesh ? Mesh : nullptr;
        P->Owner = C.bOwner ? Target : nullptr;
        P->bNoProjectOnOwner = C.bNoOwner;
        P->bProjectOnStaticMesh = C.bOnMesh;
        // Set in every row, yet the expected lists hold no "Node" entry: with a StaticAttachActor
        // the record goes to that actor alone.
        P->bProjectOnBSP = 1;
        P->StaticAttachActor = Target;
        P->Attach(0.f);
        const std::vector<std::string> Expected =
            C.bClipped ? std::vector<std::string>{ std::string("Mesh ") + Target->GetName() } : std::vector<std::string>{};
        EXPECT_EQ(Receivers.Calls, Expected) << C.bAccepts << C.bOwner << C.bNoOwner << C.bOnMesh << C.bMesh;
        Target->StaticMesh = nullptr;
    }
}

TEST_F(ProjectorWorld, AStaticProjectorHandsTheModelTheNodesItReaches)
{
    // A floor at Z 0 facing up, solid below.
    UModel* const Floor = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    const INT iNode = AddPolygonNode(Floor, FPlane(0.f, 0.f, 1.f, 0.f),
                                     { FVector(-1000.f, -1000.f, 0.f), FVector(1000.f, -1000.f, 0.f),
                                       FVector(1000.f, 1000.f, 0.f), FVector(-1000.f, 1000.f, 0.f) });
    AddHull(Floor, iNode, { iNode }, FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f)));
    Floor->RootOutside = 1;
    Floor->BoundingBox = FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f));
    // The projector looks for nodes in the level's model, so the floor has to be in place before
    // Attach. It is taken out again at the end.
    Level->Model = Floor;
    for (UBOOL bClip : { 0, 1 })
    {
        Receivers.Calls.clear();
        AProjectorTestActor* const P = Projector(1.f, 0, FVector(0.f, 0.f, 50.f));
        // A pitch of -16384 is 90 degrees down. From Z 50 the 200 unit deep frustum reaches Z -150
        // and so crosses the floor at 0.
        P->Rotation = FRotator(-16384, 0, 0);       // looking down
        P->bProjectOnBSP = 1;
        P->bClipBSP = bClip;
        P->Attach(0.f);
        // The same node is reported both times. bClipBSP decides only whether the frustum planes
        // are handed over with it.
        EXPECT_EQ(Receivers.Calls, std::vector<std::string>{ bClip ? "Node 0 clipped" : "Node 0" });

        // Looking up, it reaches no floor.
        Receivers.Calls.clear();
        // Now the frustum spans Z 50 to Z 250 and stays clear of the floor. PostEditChange
        // recomputes it and attaches again, so a wrongly found node would show up in Calls.
        P->Rotation = FRotator(16384, 0, 0);
        P->PostEditChange();
        EXPECT_TRUE(Receivers.Calls.empty());
    }
    Level->Model = nullptr;
}

TEST_F(ProjectorWorld, StaticMeshesInReachTakeTheProjectionByTheirOwnRules)
{
    // Turns on the level's collision hash, which the assertion below requires before any actor is
    // placed.
    Level->SetActorCollision(1);
    ASSERT_NE(Level->Hash, nullptr);
    UStaticMesh* const Mesh = (UStaticMesh*)Texture;     // only its presence counts here
    struct FCase { const char* Name; UBOOL bStatic, bAccepts, bMesh, bOwner; FName Tag; };
    const FName Excluded("NoDecals", FNAME_Add);
    // Each row after "taken" differs from it in one property, so a failure points at the rule that
    // broke.
    const FCase Cases[] = {
        { "taken", 1, 1, 1, 0, NAME_None },
        { "moving", 0, 1, 1, 0, NAME_None },
        { "refusing", 1, 0, 1, 0, NAME_None },
        { "meshless", 1, 1, 0, 0, NAME_None },
        { "owner", 1, 1, 1, 1, NAME_None },
        { "excluded", 1, 1, 1, 0, Excluded },
    };
    AProjectorTestActor* const P = Projector(1.f, 0, FVector(0.f, 0.f, 0.f));
    P->CollisionRadius = P->CollisionHeight = 300.f;
    P->bProjectOnStaticMesh = 1;
    // This rule and the exclude tag are active for all the actors, but just one row meets each of
    // them.
    P->bNoProjectOnOwner = 1;
    P->ExcludeTag = Excluded;
    std::vector<std::string> Expected;
    for (const FCase& C : Cases)
    {
        // All six actors stand at the same place inside the frustum, so distance cannot be the
        // reason for leaving one out.
        AActor* const A = Spawn(FVector(100.f, 0.f, 0.f), 10.f, 10.f);
        A->bStatic = C.bStatic;
        A->bAcceptsProjectors = C.bAccepts;
        A->StaticMesh = C.bMesh ? Mesh : nullptr;
        A->Tag = C.Tag;
        if (C.bOwner)
            P->Owner = A;
        Collide(A);
        if (!appStrcmp(C.Name, "taken"))
            Expected.push_back(std::string("Mesh ") + A->GetName());
    }
    // Passes every rule that "taken" passes. Being 5000 units away is the only thing that keeps it
    // out.
    AActor* const Far = Spawn(FVector(5000.f, 0.f, 0.f), 10.f, 10.f);
    Far->bStatic = Far->bAcceptsProjectors = 1;
    Far->StaticMesh = Mesh;
    Collide(Far);

    P->Attach(0.f);
    EXPECT_EQ(Receivers.Calls, Expected);
    for (AActor* A : Level->Actors)
        if (A && A->StaticMesh == Mesh)
            A->StaticMesh = nullptr;
}

/*-----------------------------------------------------------------------------
    Holders of the record.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, ADestroyedLevelDropsEachOfItsMovingProjectorsOnce)
{
    // A second level, so that destroying it leaves the fixture's own level intact for TearDown.
    ULevel* const Other = NewLevel();
    // A new record starts with a reference count of 1, and here that reference is given to the
    // list. The test's own AddReference makes it 2.
    FProjectorRenderInfo* const First = new FProjectorRenderInfo;      // held by the list
    FProjectorRenderInfo* const Second = new FProjectorRenderInfo;
    for (FProjectorRenderInfo* Record : { First, Second })
    {
        Record->AddReference();                 // and by the test
        Other->DynamicProjectors.AddItem(Record);
    }
    Other->ConditionalDestroy();
    EXPECT_EQ(Other->DynamicProjectors.Num(), 0);
    // Down from 2 to 1: the level released its reference once. The test's remaining one makes the
    // count readable here and is given back below.
    EXPECT_EQ(First->ReferenceCount, 1);
    EXPECT_EQ(Second->ReferenceCount, 1);
    First->RemoveReference();
    Second->RemoveReference();
}

TEST_F(ProjectorWorld, TheLastHolderTakesTheRecordOutOfItsBudget)
{
    AProjectorTestActor* const P = Projector();
    P->bIsCount = 1;
    P->Attach(0.f);
    // After Abandon the record is gone, so this pointer must not be followed from there on.
    FProjectorRenderInfo* const Record = P->RenderInfo;
    ASSERT_EQ(CurStaticProjector, 1);
    P->Abandon();
    // The budget table does not own its records. Releasing the last reference is what removes the
    // record from the table and lowers the count.
    EXPECT_EQ(CurStaticProjector, 0) << "the projector was the only holder";
    EXPECT_EQ(P->RenderInfo, nullptr);
    (void)Record;
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, AttachActorDropsEndedRecordsAndAddsItsOwnOnce)
{
    AProjectorTestActor* const P = Projector();
    AActor* const Target = Spawn();
    // The native reads its argument from script code, which the lambda assembles. The one float is
    // the fade-in time.
    Call<DWORD, AProjector>(P, &AProjector::execAttachProjector, [](FScriptAssembler& A) { A.FloatConst(2.f); });
    ASSERT_NE(P->RenderInfo, nullptr);
    EXPECT_FLOAT_EQ(P->RenderInfo->FadeInTime, 2.f);

    FProjectorRenderInfo* const Ended = new FProjectorRenderInfo;      // held by the actor's list
    // Expired a second ago, so the first walk through the list should release it, and with it the
    // only reference.
    Ended->Expires = Now - 1.f;
    FProjectorRenderInfo* const Live = new FProjectorRenderInfo;
    Live->AddReference();                       // and by the test
    Target->Projectors.AddItem(Ended);
    Target->Projectors.AddItem(Live);
    // Attaching twice checks that a record already in the list is not added again.
    for (INT i = 0; i < 2; i++)
        Call<DWORD, AProjector>(P, &AProjector::execAttachActor, [&](FScriptAssembler& A) { A.ObjectConst(Target); });
    ASSERT_EQ(Target->Projectors.Num(), 2);
    // The ended record is gone and the live one has moved up to index 0. The projector's own
    // record follows behind it.
    EXPECT_EQ(Target->Projectors(0), Live);
    EXPECT_EQ(Target->Projectors(1), P->RenderInfo);
    // One reference is the projector's and one belongs to the target's list. The second attach
    // must not have added another.
    EXPECT_EQ(P->RenderInfo->ReferenceCount, 2);

    // Detaching from an actor that does not hold the record does nothing.
    AActor* const Stranger = Spawn();
    Call<DWORD, AProjector>(P, &AProjector::execDetachActor, [&](FScriptAssembler& A) { A.ObjectConst(Stranger); });
    EXPECT_EQ(P->RenderInfo->ReferenceCount, 2);
    Call<DWORD, AProjector>(P, &AProjector::execDetachActor, [&](FScriptAssembler& A) { A.ObjectConst(Target); });
    EXPECT_EQ(Target->Projectors.Num(), 1);
    EXPECT_EQ(P->RenderInfo->ReferenceCount, 1);
    // Emptying the array drops no references, so Live still counts 2. The list's share and the
    // test's are therefore both released by hand below.
    Target->Projectors.Empty();
    EXPECT_EQ(Live->ReferenceCount, 2);
    Live->RemoveReference();
    Live->RemoveReference();
}

TEST_F(ProjectorWorld, AnAbandonedProjectionStaysAndKeepsItsBudgetSlot)
{
    AProjectorTestActor* const P = Projector();
    AActor* const Target = Spawn();
    P->bIsCount = 1;
    P->Attach(0.f);
    // The target's list now holds a reference too. This is what keeps the projection alive once
    // the projector gives up its own.
    Call<DWORD, AProjector>(P, &AProjector::execAttachActor, [&](FScriptAssembler& A) { A.ObjectConst(Target); });
    FProjectorRenderInfo* const Decal = P->RenderInfo;
    // A lifetime of 0 is stored as Expires 0, which means no expiry.
    Call<DWORD, AProjector>(P, &AProjector::execAbandonProjector, [](FScriptAssembler& A) { A.FloatConst(0.f); });
    EXPECT_EQ(P->RenderInfo, nullptr);
    EXPECT_EQ(Decal->Projector, nullptr);
    EXPECT_EQ(Decal->Expires, 0.f);
    EXPECT_TRUE(Decal->UpdateForTime(Now + 1000.f)) << "a permanent decal";
    // The slot belongs to the record, not to the projector, and stays taken as long as someone
    // holds the record.
    EXPECT_EQ(CurStaticProjector, 1);

    // With a lifetime it fades out over its last second.
    AProjectorTestActor* const Timed = Projector();
    Timed->Attach(0.f);
    Call<DWORD, AProjector>(Timed, &AProjector::execAttachActor, [&](FScriptAssembler& A) { A.ObjectConst(Target); });
    FProjectorRenderInfo* const Fading = Timed->RenderInfo;
    Call<DWORD, AProjector>(Timed, &AProjector::execAbandonProjector, [](FScriptAssembler& A) { A.FloatConst(3.f); });
    EXPECT_FLOAT_EQ(Fading->Expires, Now + 3.f);
    // Half a second before the expiry at Now + 3, so the fade gives 0.5 * 255, cut to 127.
    EXPECT_TRUE(Fading->UpdateForTime(Now + 2.5f));
    EXPECT_EQ(Fading->Attenuation, 127);

    // The actor's own list drops the ended record when it is next walked.
    SetTime(Now + 3.f);
    AProjectorTestActor* const Walker = Projector();
    Walker->Attach(0.f);
    Call<DWORD, AProjector>(Walker, &AProjector::execAttachActor, [&](FScriptAssembler& A) { A.ObjectConst(Target); });
    // Three records passed through the list and two remain: the permanent decal and the walker's
    // own.
    ASSERT_EQ(Target->Projectors.Num(), 2);
    EXPECT_EQ(Target->Projectors(0), Decal);
    EXPECT_EQ(Target->Projectors(1), Walker->RenderInfo);
}

TEST_F(ProjectorWorld, DestroyingAProjectorDetachesIt)
{
    AProjectorTestActor* const P = Projector();
    P->Attach(0.f);
    FProjectorRenderInfo* const Record = P->RenderInfo;
    // Keeps the record readable after its projector is destroyed.
    Record->AddReference();
    // Stands for a record already drawn this frame. Detaching resets the time to 0, as an update
    // at Now would otherwise be skipped and the record would seem live until the next frame.
    Record->LastRenderTime = Now;
    P->ConditionalDestroy();
    EXPECT_EQ(Record->Projector, nullptr);
    EXPECT_EQ(Record->LastRenderTime, 0.f);
    EXPECT_FALSE(Record->UpdateForTime(Now));
    Record->RemoveReference();
}

TEST_F(ProjectorWorld, OnlyTracesForProjectorVolumesHitAProjector)
{
    AProjectorTestActor* const P = Projector();
    // The two trace flags have similar names but differ: a projector answers to the one for
    // volumes alone.
    EXPECT_TRUE(P->ShouldTrace(nullptr, TRACE_ProjectorVolumes));
    EXPECT_FALSE(P->ShouldTrace(nullptr, TRACE_Projectors));
}

/*-----------------------------------------------------------------------------
    The projector material.
-----------------------------------------------------------------------------*/

TEST_F(ProjectorWorld, OneSharedMaterialIsFilledForEachRecord)
{
    AProjectorTestActor* const P = Projector();
    P->FrameBufferBlendingOp = PB_Add;
    P->bGradient = 1;
    P->Attach(0.f);
    FProjectorRenderInfo* const Record = P->RenderInfo;
    // An arbitrary value that should come out as the material's GlobalAlpha.
    Record->Attenuation = 99;
    UMaterial* const Base = NewObject<UConstantColor>();
    UProjectorMaterial* const M = (UProjectorMaterial*)Record->GetMaterial(nullptr, Base);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->Projected, Texture);
    EXPECT_EQ(M->BaseMaterial, Base);
    EXPECT_EQ(M->FrameBufferBlending, PB_Add);
    EXPECT_EQ(M->GlobalAlpha, 99);
    EXPECT_EQ(M->ProjectorFlags, (INT)(PRF_Gradient));
    EXPECT_EQ(M->Matrix, P->Matrix);

    // Built from a material directly, with no projector behind it. That material becomes the
    // projected one.
    FProjectorRenderInfo Other(Base);
    Other.Attenuation = 7;
    // The call fills the same object again, so what it held for the previous record is lost. A
    // caller has to finish with the material before asking for the next.
    EXPECT_EQ(Other.GetMaterial(nullptr, nullptr), M) << "one material serves every draw";
    EXPECT_EQ(M->GlobalAlpha, 7);
    EXPECT_EQ(M->Projected, Base);
}

/*-----------------------------------------------------------------------------
    What the engine and its client decide.
-----------------------------------------------------------------------------*/

class ProjectorEngine : public ProjectorWorld
{
protected:
    void SetUp() override
    {
        ProjectorWorld::SetUp();
        Engine = NewObject<UGameEngine>();
        Device = NewObject<URecordingRenderDevice>();
        // Starts with depth bias supported, so a test has to switch it off to see a refusal.
        Device->SupportsZBIAS = 1;
        Engine->GRenDev = Device;
        SavedEngine = GEngine;
        GEngine = Engine;
    }
    void TearDown() override
    {
        // Restored before the base teardown, in the reverse order of SetUp.
        GEngine = SavedEngine;
        ProjectorWorld::TearDown();
    }

    UGameEngine* Engine = nullptr;
    URecordingRenderDevice* Device = nullptr;
    UEngine* SavedEngine = nullptr;
};

TEST_F(ProjectorEngine, AClientAttachesOnlyWithProjectorsOnAndADeviceThatBiasesDepth)
{
    UClient* const Client = NewObject<ULevelTestClient>();
    // Setting a client brings its Projectors switch and the device check into play. The base
    // TearDown puts the old client back.
    GClient = Client;
    struct FCase { UBOOL bSwitch, bBias, bAttached; };
    for (const FCase& C : { FCase{ 1, 1, 1 }, FCase{ 0, 1, 0 }, FCase{ 1, 0, 0 } })
    {
        Client->Projectors = C.bSwitch;
        Device->SupportsZBIAS = C.bBias;
        AProjectorTestActor* const P = Projector();
        P->Attach(0.f);
        EXPECT_EQ(P->RenderInfo != nullptr, (bool)C.bAttached) << C.bSwitch << C.bBias;
    }
    Engine->GRenDev = nullptr;
    AProjectorTestActor* const P = Projector();
    // The switch is on, so the missing device is the only reason left for a refusal.
    Client->Projectors = 1;
    P->Attach(0.f);
    EXPECT_EQ(P->RenderInfo, nullptr) << "no device, no depth bias";
}

TEST_F(ProjectorEngine, TheGradientRunsAlongTheFrustumFromTheProjector)
{
    UTexture* const Fade = NewObject<UTexture>();
    // The height of the gradient texture sets the size of one step: the trace distance divided by
    // 64 rows.
    Fade->VSize = 64;
    Engine->GradientFadeTexture = Fade;
    const FVector L(10.f, 0.f, 0.f);
    AProjectorTestActor* const P = Projector(1.f, 0, L);
    P->bGradient = 1;
    // Shallower than the texture is high: no texel of offset, the gradient starts at the projector.
    P->MaxTraceDistance = 32;
    P->CalcMatrix();
    EXPECT_TRUE(Near(P->GradientMatrix.TransformFVector(L), FVector(0.f, 0.f, 0.f), 1e-6f));
    // At the far end V is (64 - 2) / 64 = 0.96875, so the gradient stops short of the texture's
    // lower edge.
    EXPECT_NEAR(P->GradientMatrix.TransformFVector(L + FVector(32.f, 0.f, 0.f)).Y, 62.f / 64.f, 1e-6f);

    P->MaxTraceDistance = 640;
    P->CalcMatrix();
    // 640 / 64 = 10 units for one texel, so the gradient now starts 10 units behind the projector.
    // With L at X 10 that is the world origin.
    EXPECT_TRUE(Near(P->GradientMatrix.TransformFVector(L - FVector(10.f, 0.f, 0.f)), FVector(0.f, 0.f, 0.f), 1e-5f));

    // A texture without rows leaves the gradient as it was.
    const FMatrix Before = P->GradientMatrix;
    // VSize serves as a divisor, so 0 has to be caught before the matrix is touched. The new trace
    // distance would otherwise change the result.
    Fade->VSize = 0;
    P->MaxTraceDistance = 100;
    P->CalcMatrix();
    EXPECT_EQ(P->GradientMatrix, Before);
}

TEST_F(ProjectorWorld, TheWireframeDrawsTheFrustumEdgesThenTheBoxInOneBatch)
{
    AProjectorTestActor* const P = Projector(1.f, 0, FVector(0.f, 0.f, 0.f));
    P->CalcMatrix();
    FRecordingRenderInterface RI;
    // A leftover transform from an earlier draw. The vertices are already in world space, so
    // RenderWireframe has to reset it to identity or the lines would be shifted by 5 units.
    RI.State.Transforms[TT_LocalToWorld] = FTranslationMatrix(FVector(5.f, 5.f, 5.f));
    P->RenderWireframe(&RI);
    EXPECT_EQ(RI.State.Transforms[TT_LocalToWorld], FMatrix::Identity);
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].Type, PT_LineList);
    // Twelve frustum edges and twelve box edges make 24 lines. With two vertices each this gives
    // the 48 vertices checked below.
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 24);
    ASSERT_EQ(RI.StreamBytes.size(), 1u);
    ASSERT_EQ(RI.StreamBytes[0].size(), 48u * sizeof(FLineVertex));
    const FLineVertex* const V = (const FLineVertex*)RI.StreamBytes[0].data();
    // The first edge runs from corner 0 to corner 1 in cyan; the twelve edges end
    // with the join of corners 7 and 3; the box follows in yellow.
    EXPECT_TRUE(Near(V[0].Position, P->FrustumVertices[0], 1e-4f));
    EXPECT_TRUE(Near(V[1].Position, P->FrustumVertices[1], 1e-4f));
    // Edge number 12 takes vertices 22 and 23, and the box starts at 24, where the colour changes.
    EXPECT_TRUE(Near(V[22].Position, P->FrustumVertices[7], 1e-4f));
    EXPECT_TRUE(Near(V[23].Position, P->FrustumVertices[3], 1e-4f));
    EXPECT_EQ(V[0].Color, FColor(0, 255, 255, 255));
    EXPECT_EQ(V[24].Color, FColor(255, 255, 0, 255));
}
