// Sparks: the segment count, and the segments the device pulls from the
// stream along each spark's ballistic path.
#include <cstring>

#include "ParticleTestSupport.h"
#include "RecordingRender.h"

// Checks spark emitters in two stages: the sizes fixed when the emitter is initialised, then the
// vertices a draw sends to a recording device. ReadyEmitter applies the settings before
// initialising, so the segment count is known before anything spawns. Draw supplies a texture,
// checks the number of particles reported as drawn and returns the last stream, which is empty if
// the device pulled none.
class SparkEmitterTest : public ParticleWorld
{
protected:
    // The vertices of one draw, as the device pulled them.
    std::vector<FSparkVertex> Draw(USparkEmitter* E, INT Expected)
    {
        E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
        EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), Expected);
        return LastStream<FSparkVertex>(RI);
    }

    FRecordingRenderInterface RI;
};

TEST_F(SparkEmitterTest, SegmentsAreTheLargerBoundTruncatedAndAtLeastTwoAndSizeTheParticle)
{
    struct FCase { FRange Range; INT Segments; };
    // The bounds may come in either order: 5.7 to 3 takes 5.7 and truncates it to 5, while 1 to 1
    // is raised to 2.
    for (const FCase& Case : { FCase{ FRange(1.f, 1.f), 2 }, FCase{ FRange(5.7f, 3.f), 5 }, FCase{ FRange(2.f, 9.9f), 9 } })
    {
        USparkEmitter* const E = ReadyEmitter<USparkEmitter>(2, [&](USparkEmitter* E) { E->LineSegmentsRange = Case.Range; });
        EXPECT_EQ(E->NumSegments, Case.Segments);
        EXPECT_EQ(E->VerticesPerParticle, 2 * Case.Segments);
        EXPECT_EQ(E->IndicesPerParticle, 2 * Case.Segments);
        EXPECT_EQ(E->PrimitivesPerParticle, Case.Segments);
        EXPECT_EQ(E->SparkData.Num(), 2);
    }
}

TEST_F(SparkEmitterTest, ASparkSagsByGTimesTSquaredAlongItsSegments)
{
    USparkEmitter* const E = ReadyEmitter<USparkEmitter>(2, [](USparkEmitter* E) {
        E->LineSegmentsRange = FRange(3.f, 3.f);
        E->TimeBetweenSegmentsRange = FRange(0.5f, 0.5f);
        E->Acceleration = FVector(0.f, 0.f, -10.f);
        E->StartVelocityRange = FRangeVector(FRange(4.f, 4.f), FRange(0.f, 0.f), FRange(0.f, 0.f));
    });
    // Slot 1 spawns an age of 0.75 ago (its launch is where it was at spawn).
    E->SpawnParticle(1, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    // Slot 0 counts as active but was never spawned, so the draw must skip it and report one
    // spark.
    E->ActiveParticles = 2;
    E->Tables.TimeTable[1] = 0.75f;
    E->Tables.ColorTable[1] = FColor(1, 2, 3, 4);
    const std::vector<FSparkVertex> V = Draw(E, 1);
    ASSERT_EQ(V.size(), 6u);
    // Times step back by 0.5 from the age: 0.75, 0.25, then -0.25, which becomes 0. Neighbouring
    // segments repeat the time they share.
    const FLOAT Times[] = { 0.75f, 0.25f, 0.25f, 0.f, 0.f, 0.f };      // the tail clamps at the launch
    for (INT i = 0; i < 6; i++)
    {
        const FLOAT t = Times[i];
        // At 0.75 the spark is at X 3 and Z -5.625: the full g times t squared, not half of it.
        EXPECT_NEAR((V[i].Position - FVector(4.f * t, 0.f, -10.f * t * t)).Size(), 0.f, 1e-5f) << i;
        EXPECT_EQ(V[i].U, (FLOAT)(i % 2)) << i;
        EXPECT_FLOAT_EQ(V[i].V, (FLOAT)(i / 2) / 3.f) << i;
        EXPECT_EQ(V[i].Color, FColor(1, 2, 3, 4));
    }
    const std::vector<std::string> Draws = RI.CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_NE(Draws[0].find(" 3 -1 -1"), std::string::npos) << Draws[0];
}

TEST_F(SparkEmitterTest, NothingIsDrawnWithoutTextureOrLiveSparks)
{
    USparkEmitter* const E = ReadyEmitter<USparkEmitter>(2);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 0);
    EXPECT_TRUE(Draw(E, 0).empty());
}
