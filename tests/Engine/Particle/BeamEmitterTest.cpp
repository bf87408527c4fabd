// Beams: the point walk from start to end, the end point modes, the noise
// keys, the sheets the device is handed, and package counts kept in bounds.
#include <cmath>
#include <cstring>

#include "ParticleTestSupport.h"
#include "RecordingRender.h"

// Builds beam emitters with known settings, spawns single beams by hand and compares the points
// and draw data that come out. The fixture's helpers are called in order: ReadyBeam sets up the
// emitter, SpawnBeam fills one slot without a tick, and EndOf reads where that beam stops. Ranges
// with equal ends take chance out of the results, so positions can be compared with worked values.
// Tests of drawing then pass a recording device to RenderParticles and look at the vertices,
// indices and calls it received.
class BeamEmitterTest : public ParticleWorld
{
protected:
    // A beam emitter without noise whose one end point lies at a fixed offset.
    UBeamEmitter* ReadyBeam(INT N, INT H, INT L, const FVector& Offset, BYTE Mode = 2)
    {
        // The settings are written before the counts are bounded: the load test passes 0 and -3
        // through here and reads back 2 and 2.
        return ReadyEmitter<UBeamEmitter>(N, [&](UBeamEmitter* E) {
            E->HighFrequencyPoints = H;
            E->LowFrequencyPoints = L;
            E->DetermineEndPointBy = Mode;
            E->BranchEmitter = -1;
            // The new entry starts with zero offset and zero weight, so both are filled in below;
            // a test that wants a weightless end point resets the weight afterwards.
            E->BeamEndPoints.AddZeroed();
            E->BeamEndPoints(0).OffsetRange = Constant(Offset);
            E->BeamEndPoints(0).ChoiceWeight = 1.f;
            E->StartSizeRange = Constant(FVector(1.f, 1.f, 1.f));
        });
    }

    // With both ends of a range equal, the random pick inside it can only give V.
    static FRangeVector Constant(const FVector& V)
    {
        return FRangeVector(FRange(V.X, V.X), FRange(V.Y, V.Y), FRange(V.Z, V.Z));
    }

    static void SpawnBeam(UBeamEmitter* E, INT Slot = 0)
    {
        // Summed anew on each call, because tests change the end points and their weights after
        // ReadyBeam has returned.
        E->BeamValueSum = 0.f;
        for (const FBeamEndPointInfo& P : E->BeamEndPoints)
            E->BeamValueSum += P.ChoiceWeight;
        E->SpawnParticle(Slot, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
        // The count grows to cover the slot but is not lowered: spawning slot 0 again while 4 are
        // active leaves 4.
        E->ActiveParticles = Max(E->ActiveParticles, Slot + 1);
    }

    static FVector EndOf(UBeamEmitter* E, INT Slot = 0)
    {
        // The beams share one array, HighFrequencyPoints entries to a slot: with 5 points, slot 1
        // owns entries 5 to 9 and ends at 9.
        return E->HFPoints(Slot * E->HighFrequencyPoints + E->HighFrequencyPoints - 1).Location;
    }
};

TEST_F(BeamEmitterTest, FiveHighOverThreeLowPointsWalkTheLowSegmentsInQuarters)
{
    UBeamEmitter* const E = ReadyBeam(1, 5, 3, FVector(100.f, 0.f, 0.f));
    SpawnBeam(E);
    ASSERT_EQ(E->HFPoints.Num(), 5);
    for (INT k = 0; k < 5; k++)
    {
        // Four steps between five points make t rise by 0.25. Three low points give two segments
        // of 50 units, so k = 1 falls halfway along the first, at 25, and k = 3 halfway along the
        // second, at 75.
        EXPECT_FLOAT_EQ(E->HFPoints(k).t, k * 0.25f);
        EXPECT_NEAR(E->HFPoints(k).Location.X, k * 25.f, 1e-3f) << k;
        EXPECT_EQ(E->HFPoints(k).Location.Y, 0.f);
    }
    EXPECT_EQ(E->LFPoints(1), FVector(50.f, 0.f, 0.f));
}

TEST_F(BeamEmitterTest, NoiseKeysScaleBetweenTheirNeighbours)
{
    TArray<FBeamNoiseScale> Keys;
    Keys.AddZeroed(2);
    Keys(0).KeyPosition = 0.5f;
    Keys(0).NoiseScale = FVector(2.f, 2.f, 2.f);
    // This key keeps the zero scale it was added with, so the noise fades from 2 at 0.5 to nothing
    // at the end.
    Keys(1).KeyPosition = 1.f;
    struct FCase { FLOAT p, Repeats, Expected; };
    // Before the first key the scale starts from 1, so 0.25 is halfway from 1 to 2 and gives 1.5.
    // 0.75 is halfway from 2 to 0 and gives 1. One repeat means two passes over the keys, so 0.375
    // is looked up at 0.75 and gives 1 as well.
    for (const FCase& Case : { FCase{ 0.25f, 0.f, 1.5f }, FCase{ 0.75f, 0.f, 1.f }, FCase{ 0.375f, 1.f, 1.f } })
    {
        FVector Scale;
        ASSERT_TRUE(UBeamEmitter::NoiseScaleAt(Keys, Case.Repeats, Case.p, Scale));
        EXPECT_FLOAT_EQ(Scale.X, Case.Expected) << Case.p;
    }
    // Past the last key nothing applies: the previous point's noise is reused.
    Keys.Remove(1);
    FVector Scale;
    EXPECT_FALSE(UBeamEmitter::NoiseScaleAt(Keys, 0.f, 0.75f, Scale));
}

TEST_F(BeamEmitterTest, EndPointsByWeightActorAndTrace)
{
    // All weights zero: the first end point.
    UBeamEmitter* const Weights = ReadyBeam(1, 2, 2, FVector(10.f, 0.f, 0.f));
    Weights->BeamEndPoints.AddZeroed();
    Weights->BeamEndPoints(1).OffsetRange = Constant(FVector(0.f, 10.f, 0.f));
    Weights->BeamEndPoints(0).ChoiceWeight = 0.f;
    // Spawned several times, since one random pick could land on the first end point by luck.
    for (INT i = 0; i < 5; i++)
    {
        SpawnBeam(Weights);
        EXPECT_EQ(EndOf(Weights), FVector(10.f, 0.f, 0.f));
    }

    // A missed trace ends at start + offset.
    UBeamEmitter* const Trace = ReadyBeam(1, 4, 2, FVector(0.f, 0.f, 300.f), 4);
    SpawnBeam(Trace);
    EXPECT_EQ(EndOf(Trace), FVector(0.f, 0.f, 300.f));

    // An actor tag that matches no actor ends at the zero vector; a matching one at the actor.
    AActor* const Target = Spawn<ALevelTestActor>(FVector(40.f, 50.f, 60.f));
    Target->Tag = FName("BeamTarget", FNAME_Add);
    UBeamEmitter* const ToActor = ReadyBeam(1, 3, 2, FVector(0.f, 0.f, 0.f), 3);
    // The start is moved off the origin so that an end at the zero vector can't be mistaken for a
    // beam that never left its start.
    ToActor->StartLocationOffset = FVector(5.f, 5.f, 5.f);
    ToActor->BeamEndPoints(0).TargetTag = FName("Nobody", FNAME_Add);
    ToActor->UpdateActorHitList();
    SpawnBeam(ToActor);
    EXPECT_EQ(EndOf(ToActor), FVector(0.f, 0.f, 0.f));
    ToActor->BeamEndPoints(0).TargetTag = Target->Tag;
    // The hit list is refreshed after the tag changes and before the next spawn, which ends at the
    // actor found by it.
    ToActor->UpdateActorHitList();
    SpawnBeam(ToActor);
    EXPECT_EQ(EndOf(ToActor), Target->Location);
}

TEST_F(BeamEmitterTest, DistanceModeLeavesAUnitVelocity)
{
    UBeamEmitter* const E = ReadyBeam(1, 3, 2, FVector(0.f, 0.f, 0.f), 1);
    E->StartVelocityRange = Constant(FVector(0.f, 30.f, 40.f));
    E->BeamDistanceRange = FRange(200.f, 200.f);
    SpawnBeam(E);
    // The velocity (0, 30, 40) has length 50 and is stored as the direction (0, 0.6, 0.8); the
    // distance of 200 along it gives the end (0, 120, 160).
    EXPECT_NEAR(E->Tables.VelocityTable[0].Size(), 1.f, 1e-5f);
    EXPECT_NEAR((EndOf(E) - FVector(0.f, 120.f, 160.f)).Size(), 0.f, 1e-3f);
}

TEST_F(BeamEmitterTest, ThreeSheetsAreTurnedBySixtyDegreesEach)
{
    UBeamEmitter* const E = ReadyBeam(1, 2, 2, FVector(100.f, 0.f, 0.f));
    E->RotatingSheets = 3;
    E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
    E->PostEditChange();
    E->Owner = Actor;
    SpawnBeam(E);
    FParticleView View;
    // Looking straight down on the middle of the beam keeps the view direction at right angles to
    // it, so the sheets have a well-defined side.
    View.ViewOrigin = FVector(50.f, 0.f, 1000.f);
    FRecordingRenderInterface RI;
    ASSERT_EQ(E->RenderParticles(nullptr, View, nullptr, &RI), 1);
    ASSERT_EQ(RI.StreamBytes.size(), 1u);
    const std::vector<FBeamVertex> V = LastStream<FBeamVertex>(RI);
    // Two points with a pair of vertices each make 4 vertices a sheet, so sheet s starts at vertex
    // 4 * s.
    ASSERT_EQ(V.size(), 3u * 4u);
    // Each sheet starts with the pair of its first point: half the pair's span is its side.
    const FVector Side0 = (V[0].Position - V[1].Position) * 0.5f;
    EXPECT_NEAR(Side0.Size(), 1.f, 1e-4f);
    for (INT s = 1; s < 3; s++)
    {
        const FVector Side = (V[4 * s].Position - V[4 * s + 1].Position) * 0.5f;
        // Rounding can push the dot product of two unit sides just past 1, where acos gives NaN;
        // the clamp prevents that.
        const FLOAT Degrees = std::acos(Clamp(Side0 | Side, -1.f, 1.f)) * 180.f / PI;
        EXPECT_NEAR(Degrees, 60.f * s, 0.1f) << s;
    }
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive").size(), 3u);
}

TEST_F(BeamEmitterTest, DynamicNoiseTakesTheWholeStepsOfTheTimeGathered)
{
    // Steps of 0.5 in 1.2 gathered: two steps of noise, 0.2 kept for the next
    // draw; no step time: one step each draw, the time left alone.
    struct FCase { FLOAT Step, Gathered; INT Steps; FLOAT Left; };
    for (const FCase& C : { FCase{ 0.5f, 1.2f, 2, 0.2f }, FCase{ 0.f, 1.2f, 1, 1.2f } })
    {
        UBeamEmitter* const E = ReadyBeam(1, 5, 2, FVector(100.f, 0.f, 0.f));
        E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
        E->DynamicTimeBetweenNoiseRange = FRange(C.Step, C.Step);
        E->DynamicHFNoisePointsRange = FRange(0.f, 4.f);
        E->DynamicHFNoiseRange = Constant(FVector(0.f, 0.f, 10.f));
        E->PostEditChange();
        E->Owner = Actor;
        SpawnBeam(E);
        // Read before the draw, because RenderParticles is what applies the noise and moves the
        // points.
        const FLOAT Before = E->HFPoints(1).Location.Z, EndBefore = EndOf(E).Z;
        E->TimeSinceLastDynamicNoise = C.Gathered;
        FRecordingRenderInterface RI;
        ASSERT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 1) << C.Step;
        // Two steps of 10 raise the point by 20, a single one by 10.
        EXPECT_NEAR(E->HFPoints(1).Location.Z - Before, 10.f * C.Steps, 1e-3f) << C.Step;
        EXPECT_NEAR(EndOf(E).Z, EndBefore, 1e-3f) << C.Step;   // outside the points range
        EXPECT_NEAR(E->TimeSinceLastDynamicNoise, C.Left, 1e-4f) << C.Step;
    }
}

TEST_F(BeamEmitterTest, PackageCountsAreBoundedAtLoad)
{
    // Below 2 points a beam has no segment.
    UBeamEmitter* const Few = ReadyBeam(2, 0, -3, FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(Few->HighFrequencyPoints, 2);
    EXPECT_EQ(Few->LowFrequencyPoints, 2);
    SpawnBeam(Few);
    EXPECT_EQ(EndOf(Few), FVector(10.f, 0.f, 0.f));

    // More vertices than 16-bit indices reach: one draw holds only the beams that fit.
    UBeamEmitter* const Many = ReadyBeam(40, 1000, 2, FVector(10.f, 0.f, 0.f));
    Many->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
    // 1000 points take 2000 vertices a beam. 32 beams use 64000, while a 33rd would need 66000,
    // more than the 65536 a 16-bit index can address.
    EXPECT_EQ(Many->DrawableBeams(), 32);
    for (INT i = 0; i < 40; i++)
        SpawnBeam(Many, i);
    FRecordingRenderInterface RI;
    EXPECT_EQ(Many->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 32);
    ASSERT_EQ(RI.IndexBytes.size(), 1u);
    std::vector<WORD> Indices(RI.IndexBytes[0].size() / sizeof(WORD));
    std::memcpy(Indices.data(), RI.IndexBytes[0].data(), RI.IndexBytes[0].size());
    // An index at or above this limit would reach past the vertices of the 32 beams drawn.
    for (WORD I : Indices)
        ASSERT_LT((INT)I, 32 * Many->VerticesPerParticle);

    UBeamEmitter* const Huge = ReadyBeam(1, 1000000, 2, FVector(10.f, 0.f, 0.f));
    // A million points would overrun the index range with a single beam, so the points are cut
    // until one beam fits.
    EXPECT_LE(Huge->VerticesPerParticle, 65536);
    EXPECT_EQ(Huge->DrawableBeams(), 1);
}

TEST_F(BeamEmitterTest, ABranchEmitterPastTheListIsTheLastAndSpawnsAtThePoints)
{
    // Made first, so the sprites are emitter 0 and the beam is emitter 1.
    USpriteEmitter* const Sprites = ReadyEmitter(8);
    UBeamEmitter* const E = ReadyBeam(1, 3, 2, FVector(100.f, 0.f, 0.f));
    E->UseBranching = 1;
    E->BranchEmitter = 9;
    E->BranchProbability = FRange(1.f, 1.f);
    // Only point 1 branches, the middle of three, which is why the sprites are expected at 50
    // along a beam of 100.
    E->BranchHFPointsRange = FRange(1.f, 1.f);
    E->BranchSpawnAmountRange = FRange(2.f, 2.f);
    E->Owner = Actor;
    // An update of no length is enough to bring the index 9 down to the last emitter.
    E->UpdateParticles(0.f);
    EXPECT_EQ(E->BranchEmitter, 1);
    // The last emitter is the beam itself: no branch.
    SpawnBeam(E);
    EXPECT_EQ(Sprites->ActiveParticles, 0);
    E->BranchEmitter = 0;
    SpawnBeam(E);
    ASSERT_EQ(Sprites->ActiveParticles, 2);
    EXPECT_EQ(Sprites->Tables.LocationTable[0], FVector(50.f, 0.f, 0.f));
}
