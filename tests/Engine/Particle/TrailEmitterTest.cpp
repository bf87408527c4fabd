// Trail emitters: the settings' minimums, laying points as a particle
// moves, expiry, kills, shading along the trail, and the strips the device
// pulls.
#include <cmath>

#include "ParticleTestSupport.h"

class TrailEmitterTest : public ParticleWorld
{
protected:
    static constexpr FLOAT T = 10.f;

    // One particle in slot 0 at the origin, white, size 3, of a ring of Ring points.
    UTrailEmitter* OneTrail(INT Ring = 8, const std::function<void(UTrailEmitter*)>& Settings = nullptr)
    {
        UTrailEmitter* const E = ReadyEmitter<UTrailEmitter>(1, [&](UTrailEmitter* E) {
            E->MaxPointsPerTrail = Ring;
            E->DistanceThreshold = T;
            E->StartSizeRange = FRangeVector(FRange(3.f, 3.f), FRange(3.f, 3.f), FRange(3.f, 3.f));
            if (Settings)
                Settings(E);
        });
        E->SpawnParticle(0, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
        E->ActiveParticles = 1;
        E->Tables.LocationTable[0] = FVector(0.f, 0.f, 0.f);
        return E;
    }

    // Moves the particle to X and runs its trail update.
    static void MoveTo(UTrailEmitter* E, FLOAT X)
    {
        E->Tables.LocationTable[0] = FVector(X, 0.f, 0.f);
        E->UpdateParticle(0.1f, 0);
    }

    // X of the trail's points, newest first.
    static std::vector<FLOAT> PointsX(UTrailEmitter* E)
    {
        std::vector<FLOAT> X;
        for (INT j = 0; j < E->TrailInfo(0).NumPoints; j++)
            X.push_back(E->Point(0, j).Location.X);
        return X;
    }

    FRecordingRenderInterface RI;
};

// Slot counts and ring sizes from a package whose product passes 32 bits:
// the slots are cut to what the rings' array holds, every point inside it.
TEST_F(TrailEmitterTest, RingsOfAllSlotsFitTheirArray)
{
    struct FCase { INT Slots, Ring; };
    const FCase Cases[] = { { 262145, 16384 }, { 1048576, 3 }, { 4, 0x7FFFFFFF } };
    for (const FCase& C : Cases)
    {
        UTrailEmitter* const E = ReadyEmitter<UTrailEmitter>(C.Slots, [&](UTrailEmitter* E) {
            E->MaxPointsPerTrail = C.Ring;
        });
        EXPECT_GT(E->TablesSize, 0) << C.Slots;
        EXPECT_EQ((QWORD)E->TablesSize * (QWORD)E->MaxPointsPerTrail, (QWORD)E->TrailData.Num()) << C.Slots;
        const INT Last = E->TablesSize - 1;
        E->SpawnParticle(Last, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
        EXPECT_EQ(&E->Point(Last, 0) - &E->TrailData(0), (PTRINT)Last * E->MaxPointsPerTrail + 1) << C.Slots;
        E->CleanUp();
    }
}

TEST_F(TrailEmitterTest, SettingsBelowTheirMinimumsAreRaisedOnEditAndAtLoad)
{
    UTrailEmitter* const E = ReadyEmitter<UTrailEmitter>(2, [](UTrailEmitter* E) {
        E->MaxPointsPerTrail = 1;
        E->DistanceThreshold = 0.5f;
        E->PointLifeTime = -1.f;
    });
    // Initialize (the load path) already applies them: the ring has room for the spawn's two points.
    EXPECT_EQ(E->MaxPointsPerTrail, 3);
    EXPECT_EQ(E->DistanceThreshold, 2.f);
    EXPECT_EQ(E->PointLifeTime, 0.f);
    EXPECT_EQ(E->TrailData.Num(), 2 * 3);
    EXPECT_EQ(E->TrailInfo.Num(), 2);
    E->MaxPointsPerTrail = -5;
    E->DistanceThreshold = 0.f;
    E->PostEditChange();
    EXPECT_EQ(E->MaxPointsPerTrail, 3);
    EXPECT_EQ(E->DistanceThreshold, 2.f);
    EXPECT_EQ(E->TrailData.Num(), 2 * 3);
}

TEST_F(TrailEmitterTest, PointsAreLaidAtEachThresholdWithTheHeadOnTheParticle)
{
    struct FCase { std::vector<FLOAT> Moves; std::vector<FLOAT> Points; FLOAT Last; };
    const FCase Cases[] = {
        // 0.4 T per update: nothing is fixed until the third (1.2 T).
        { { 4.f, 8.f }, { 8.f, 0.f }, 0.f },
        { { 4.f, 8.f, 12.f }, { 12.f, 10.f, 0.f }, 10.f },
        // 2.5 T at once: points at T and 2T, then the head.
        { { 25.f }, { 25.f, 20.f, 10.f, 0.f }, 20.f },
        // 3.5 T at once: 2T is laid twice, and the last fixed point is 3T.
        { { 35.f }, { 35.f, 20.f, 20.f, 10.f, 0.f }, 30.f },
    };
    for (const FCase& C : Cases)
    {
        UTrailEmitter* const E = OneTrail();
        for (FLOAT X : C.Moves)
            MoveTo(E, X);
        EXPECT_EQ(PointsX(E), C.Points) << C.Moves.size() << " moves to " << C.Moves.back();
        EXPECT_FLOAT_EQ(E->TrailInfo(0).LastLocation.X, C.Last);
    }
}

TEST_F(TrailEmitterTest, AFullRingOverwritesItsOldestPointAndAJumpLaysNoMoreThanARing)
{
    UTrailEmitter* const E = OneTrail(3);
    MoveTo(E, 12.f);
    MoveTo(E, 22.f);
    EXPECT_EQ(PointsX(E), (std::vector<FLOAT>{ 22.f, 20.f, 10.f }));
    // A teleport of a million thresholds ends at once with a full ring.
    MoveTo(E, 1.e7f);
    EXPECT_EQ(E->TrailInfo(0).NumPoints, 3);
    EXPECT_EQ(E->Point(0, 0).Location.X, 1.e7f);
}

TEST_F(TrailEmitterTest, ExpiredPointsGoButATrailKeepsTwo)
{
    UTrailEmitter* const E = OneTrail(8, [](UTrailEmitter* E) { E->PointLifeTime = 1.f; });
    MoveTo(E, 25.f);
    ASSERT_EQ(E->TrailInfo(0).NumPoints, 4);
    Info->TimeSeconds = 0.5f;
    MoveTo(E, 25.f);
    EXPECT_EQ(E->TrailInfo(0).NumPoints, 4);
    Info->TimeSeconds = 1.5f;
    MoveTo(E, 25.f);
    EXPECT_EQ(E->TrailInfo(0).NumPoints, 2);
    EXPECT_EQ(E->Point(0, 1).Location.X, 20.f);
}

TEST_F(TrailEmitterTest, AKilledParticleStopsLayingAndATwoPointOneDiesAtOnce)
{
    UTrailEmitter* const Short = OneTrail();
    Short->KillPending = 1;
    MoveTo(Short, 25.f);
    EXPECT_GT(Short->Tables.TimeTable[0], Short->Tables.MaxLifetimeTable[0]);
    EXPECT_EQ(PointsX(Short), (std::vector<FLOAT>{ 0.f, 0.f }));

    UTrailEmitter* const Long = OneTrail();
    MoveTo(Long, 25.f);
    Long->KillPending = 1;
    MoveTo(Long, 90.f);
    EXPECT_LT(Long->Tables.TimeTable[0], Long->Tables.MaxLifetimeTable[0]);
    EXPECT_EQ(PointsX(Long), (std::vector<FLOAT>{ 25.f, 20.f, 10.f, 0.f }));
}

TEST_F(TrailEmitterTest, ShadeTypesScaleBrightnessOrAlphaAlongTheTrail)
{
    // Type 3: 1 at the newest point down to 1/N at the oldest.
    UTrailEmitter* const E = OneTrail(8, [](UTrailEmitter* E) {
        E->TrailShadeType = 3;
        E->DrawStyle = 3;
    });
    E->Tables.ColorTable[0] = FColor(200, 100, 50, 255);
    MoveTo(E, 25.f);
    const FColor Expected[] = { FColor(200, 100, 50, 255), FColor(150, 75, 37, 255), FColor(100, 50, 25, 255),
                                FColor(50, 25, 12, 255) };
    for (INT j = 0; j < 4; j++)
        EXPECT_EQ(E->Point(0, j).Color, Expected[j]) << j;

    // Type 4 scales alpha under a blended style by the life left, never below nothing.
    UTrailEmitter* const Life = OneTrail(8, [](UTrailEmitter* E) {
        E->TrailShadeType = 4;
        E->DrawStyle = 2;
        E->PointLifeTime = 2.f;
    });
    Life->Tables.ColorTable[0] = FColor(200, 100, 50, 200);
    Info->TimeSeconds = 3.f;        // the spawn's points expired a second ago
    MoveTo(Life, 5.f);
    EXPECT_EQ(Life->Point(0, 0).Color, FColor(200, 100, 50, 200));
    EXPECT_EQ(Life->Point(0, 1).Color, FColor(200, 100, 50, 0));

    // Style 0 keeps the colours the points were stamped with.
    UTrailEmitter* const Plain = OneTrail(8, [](UTrailEmitter* E) { E->TrailShadeType = 3; });
    Plain->Tables.ColorTable[0] = FColor(200, 100, 50, 255);
    MoveTo(Plain, 25.f);
    EXPECT_EQ(Plain->Point(0, 1).Color, FColor(200, 100, 50, 255));
}

TEST_F(TrailEmitterTest, StripsGoToTheDeviceAsOneIndexedDraw)
{
    UTrailEmitter* const E = OneTrail();
    E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
    MoveTo(E, 25.f);        // 4 points, lying along X
    FParticleView View;
    View.ViewOrigin = FVector(10.f, -100.f, 0.f);
    EXPECT_EQ(E->RenderParticles(nullptr, View, nullptr, &RI), 1);
    const std::vector<FTrailVertex> V = LastStream<FTrailVertex>(RI);
    ASSERT_EQ(V.size(), 8u);
    for (INT j = 0; j < 4; j++)
    {
        // Twist 0 keeps the ribbon flat: its edges lie size 3 to either side in Y.
        EXPECT_NEAR(std::fabs(V[2 * j].Position.Y), 3.f, 1e-4f) << j;
        EXPECT_NEAR(V[2 * j].Position.Z, 0.f, 1e-4f) << j;
        EXPECT_FLOAT_EQ(V[2 * j].U, j / 4.f);
        EXPECT_EQ(V[2 * j].V, 1.f);
        EXPECT_EQ(V[2 * j + 1].V, 0.f);
    }
    ASSERT_EQ(RI.IndexBytes.back().size(), 18u * sizeof(WORD));
    const WORD* const I = (const WORD*)RI.IndexBytes.back().data();
    EXPECT_EQ(std::vector<WORD>(I, I + 12), (std::vector<WORD>{ 0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5 }));
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 6);
    EXPECT_EQ(RI.Draws[0].MaxIndex, 7);
}

TEST_F(TrailEmitterTest, CrossedSheetsDoubleTheStripWithTheSecondAQuarterTurnAbout)
{
    UTrailEmitter* const E = OneTrail(8, [](UTrailEmitter* E) {
        E->UseCrossedSheets = 1;
        E->MaxTrailTwistAngle = 5000;
    });
    E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
    MoveTo(E, 25.f);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 1);
    const std::vector<FTrailVertex> V = LastStream<FTrailVertex>(RI);
    ASSERT_EQ(V.size(), 16u);
    EXPECT_EQ(RI.IndexBytes.back().size(), 36u * sizeof(WORD));
    EXPECT_NEAR(std::fabs(V[0].Position.Y), 3.f, 1e-4f);      // first sheet flat, twist ignored
    EXPECT_NEAR(std::fabs(V[8].Position.Z), 3.f, 1e-4f);      // second sheet upright
    EXPECT_NEAR(V[8].Position.Y, 0.f, 1e-4f);
}

TEST_F(TrailEmitterTest, NothingIsDrawnWithoutTextureAndResetTrailKillsEverything)
{
    UTrailEmitter* const E = OneTrail();
    MoveTo(E, 25.f);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 0);
    EXPECT_TRUE(RI.Draws.empty());
    Call(E, &UTrailEmitter::execResetTrail, [](FScriptAssembler&) {});
    EXPECT_EQ(E->ActiveParticles, 0);
    EXPECT_EQ(Alive(E), 0);
}
