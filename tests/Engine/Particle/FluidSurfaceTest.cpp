// Fluid surfaces: the grid, the fixed-step driver, plings, the wave step,
// noise, oscillators and touch ripples; the buffers and display list the
// device gets, and collision against the slab.
#include <cmath>

#include "ParticleTestSupport.h"

// Runs fluid surfaces on small grids centred on the world origin and compares heights, buffers and
// trace results with worked values. NewSurface applies a test's settings and calls Init. Time then
// passes either through Tick and Update, which run fixed steps, or through UpdateSimulation, which
// runs one step of the given length. Two height buffers swap on a step: Newest holds the latest
// result and Shown the one before it, which is what gets drawn. Disturbances go into the buffer
// that is newest when a step begins, so after the step tests read them from Shown.
class FluidSurfaceTest : public ParticleWorld
{
protected:
    static constexpr FLOAT S = 10.f;      // grid spacing

    AFluidSurfaceInfo* NewSurface(INT Size = 11, const std::function<void(AFluidSurfaceInfo*)>& Settings = nullptr)
    {
        AFluidSurfaceInfo* const F = Spawn<AFluidSurfaceInfo>(FVector(0.f, 0.f, 0.f));
        F->FluidGridSpacing = S;
        F->FluidXSize = F->FluidYSize = Size;
        F->FluidHeightScale = 1.f;
        F->FluidTimeScale = 1.f;
        F->UpdateRate = 20.f;
        F->BaseBVHeight = 4.f;
        // Settings come before Init because the grid, the origin and the bounding box are worked
        // out there; a size changed later needs another Init.
        if (Settings)
            Settings(F);
        F->Init();
        return F;
    }

    // Heights lie row by row: on a grid 11 wide, vertex (5, 5) is entry 60; on one 5 wide, vertex
    // (2, 2) is entry 12.
    static FLOAT Height(AFluidSurfaceInfo* F, INT X, INT Y) { return F->Newest()(X + Y * F->FluidXSize); }

    // Heights of every vertex that changed from 0.
    static INT Changed(AFluidSurfaceInfo* F)
    {
        INT Count = 0;
        for (FLOAT H : F->Newest())
            Count += H != 0.f;
        return Count;
    }

    // An oscillator on F at its centre: its clock counts the steps run.
    AFluidSurfaceOscillator* Counter(AFluidSurfaceInfo* F)
    {
        AFluidSurfaceOscillator* const O = Spawn<AFluidSurfaceOscillator>(FVector(0.f, 0.f, 0.f));
        O->FluidInfo = F;
        return O;
    }

    void TearDown() override
    {
        // The pointer is global, so whatever a test left in it would still be there for the next
        // one.
        GFluidDisplayListInterface = nullptr;
        ParticleWorld::TearDown();
    }

    FRecordingRenderInterface RI;
};

TEST_F(FluidSurfaceTest, InitSizesTheGridAndRaisesWhatWouldDivideByZero)
{
    AFluidSurfaceInfo* const Big = NewSurface(300);
    // 255 by 255 makes 65025 vertices, which 16-bit indices can still address.
    EXPECT_EQ(Big->FluidXSize, 255);
    EXPECT_EQ(Big->Verts0.Num(), 255 * 255);
    // One bit a vertex, rounded up to whole 32-bit words: 65025 bits take 2033 words.
    EXPECT_EQ(Big->ClampBitmap.Num(), (255 * 255 + 31) / 32);
    EXPECT_EQ(NewSurface(-4)->FluidXSize, 0);

    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) {
        F->UpdateRate = 0.f;
        F->FluidHeightScale = 2.f;
    });
    EXPECT_GT(F->UpdateRate, 0.f);
    // Five vertices have four gaps of 10 between them, so the grid is 40 wide and, centred on the
    // actor, starts at -20.
    EXPECT_EQ(F->FluidOrigin, FVector(-20.f, -20.f, 0.f));
    // The box reaches BaseBVHeight times the height scale to either side: 4 * 2 = 8.
    EXPECT_EQ(F->FluidBoundingBox.Min, FVector(-20.f, -20.f, -8.f));
    EXPECT_EQ(F->FluidBoundingBox.Max, FVector(20.f, 20.f, 8.f));
    // The same size again keeps the heights.
    F->Newest()(12) = 3.f;
    F->Init();
    EXPECT_EQ(F->Newest()(12), 3.f);

    AFluidSurfaceInfo* const Flat = NewSurface(5, [](AFluidSurfaceInfo* F) { F->FluidGridSpacing = 0.f; });
    // The wave step divides by the squared spacing, so zero can't be kept.
    EXPECT_NE(Flat->FluidGridSpacing, 0.f);
}

TEST_F(FluidSurfaceTest, UpdatesStepAtTheFixedRateAndCarryTheRest)
{
    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) { F->UpdateRate = 10.f; });
    AFluidSurfaceOscillator* const O = Counter(F);
    std::vector<INT> SteppedOn;
    // A step is due every 0.1 s. Four frames gather 0.12, which runs one step and keeps 0.02;
    // three more make 0.11, which runs the second and keeps 0.01.
    for (INT Frame = 1; Frame <= 7; Frame++)
    {
        const FLOAT Before = O->OscTime;
        F->Tick(0.03f, LEVELTICK_All);
        F->Update();
        F->Update();        // a second draw in the frame adds nothing
        // The oscillator's clock moves only when a step runs, so a change marks a frame that
        // stepped.
        if (O->OscTime != Before)
            SteppedOn.push_back(Frame);
        if (Frame == 4)
        {
            EXPECT_NEAR(F->TimeRollover, 0.02f, 1e-5f);
        }
    }
    EXPECT_EQ(SteppedOn, (std::vector<INT>{ 4, 7 }));
    EXPECT_NEAR(F->TimeRollover, 0.01f, 1e-5f);

    // Warm-up: 2 seconds at 30 steps a second before the first frame's steps.
    AFluidSurfaceInfo* const W = NewSurface(5, [](AFluidSurfaceInfo* F) {
        F->UpdateRate = 30.f;
        F->WarmUpTime = 2.f;
    });
    AFluidSurfaceOscillator* const WO = Counter(W);
    W->Tick(0.01f, LEVELTICK_All);
    W->Update();
    // The warm-up's 60 steps account for the whole 2 seconds; the frame's own 0.01 s is shorter
    // than a step and adds none.
    EXPECT_NEAR(WO->OscTime, 2.f, 1e-3f);
    EXPECT_TRUE(W->bHasWarmedUp);
}

TEST_F(FluidSurfaceTest, AHugeFrameRunsAtMostTheCapOfSteps)
{
    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) { F->UpdateRate = 1000.f; });
    AFluidSurfaceOscillator* const O = Counter(F);
    // A million seconds at 1000 steps a second would ask for a billion steps in one update.
    F->Tick(1.e6f, LEVELTICK_All);
    F->Update();
    EXPECT_NEAR(O->OscTime, (FLOAT)AFluidSurfaceInfo::MaxStepsPerUpdate / 1000.f, 1e-3f);
    // Time beyond the cap is dropped; carried over, it would keep later frames at the cap too.
    EXPECT_EQ(F->TimeRollover, 0.f);
}

TEST_F(FluidSurfaceTest, PlingsLiftASphericalCapOfInteriorUnmaskedVertices)
{
    // Radius 0 at local (5.5, 5.5) spacings from vertex (0, 0): vertex (5, 5) only.
    AFluidSurfaceInfo* const F = NewSurface();
    F->Pling(FVector(-50.f + 55.f, -50.f + 55.f, 0.f), 1.f, 0.f);
    // The strength is divided by the update rate, 1 / 20. The position halfway between vertices is
    // rounded down to (5, 5).
    EXPECT_FLOAT_EQ(Height(F, 5, 5), 0.05f);
    EXPECT_EQ(Changed(F), 1);

    AFluidSurfaceInfo* const G = NewSurface();
    G->Pling(FVector(0.f, 0.f, 0.f), 2.f, 3.f * S);
    EXPECT_FLOAT_EQ(Height(G, 5, 5), 2.f / 20.f);
    // The vertex lies 20 from the centre of a cap of radius 30: sqrt(900 - 400) / 30 is sqrt(5) /
    // 3, about 0.745 of the full lift. At 30, vertex (8, 5) is on the rim and gets nothing.
    EXPECT_FLOAT_EQ(Height(G, 7, 5), 2.f * (std::sqrt(5.f) / 3.f) / 20.f);
    EXPECT_EQ(Height(G, 8, 5), 0.f);
    EXPECT_EQ(Height(G, 7, 8), 0.f);

    // Outside the grid: the border ring never moves.
    AFluidSurfaceInfo* const H = NewSurface();
    H->Pling(FVector(500.f, 0.f, 0.f), 1.f, 0.f);
    // The centre lies 5 beyond the border column at 50, and the radius of 16 just reaches column 9
    // at 40. Only column 9 may rise, although the border is nearer.
    H->Pling(FVector(55.f, 0.f, 0.f), 1.f, 16.f);
    for (INT y = 0; y < 11; y++)
        EXPECT_EQ(Height(H, 10, y), 0.f) << y;
    EXPECT_GT(Height(H, 9, 5), 0.f);

    // Script plings the same way.
    AFluidSurfaceInfo* const Scripted = NewSurface();
    Call(Scripted, &AFluidSurfaceInfo::execPling,
         [](FScriptAssembler& A) { A.VectorConst(0.f, 0.f, 0.f).FloatConst(2.f).FloatConst(3.f * S); });
    EXPECT_FLOAT_EQ(Height(Scripted, 7, 5), Height(G, 7, 5));

    // A masked vertex is left alone.
    AFluidSurfaceInfo* const M = NewSurface();
    // Vertex 60 is bit 28 of word 1.
    M->ClampBitmap(60 / 32) |= 1 << (60 % 32);      // vertex (5, 5)
    M->Pling(FVector(0.f, 0.f, 0.f), 1.f, 0.f);
    EXPECT_EQ(Changed(M), 0);
}

TEST_F(FluidSurfaceTest, TheWaveStepIsALeapfrogOverTwoSwappedBuffers)
{
    // k = (speed dt)^2 / spacing^2 = 0.25 and no damping.
    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) { F->FluidSpeed = 100.f; });
    const FLOAT Dt = 0.05f;
    F->Newest()(12) = 1.f;      // vertex (2, 2)
    F->UpdateSimulation(Dt);
    EXPECT_EQ(F->LatestVerts, 1);
    // The new height is twice the current one, less the previous, plus k times the sum of
    // neighbour differences: 2 - 0 - 4 * 0.25 = 1. The four direct neighbours gain 0.25 each and
    // diagonal ones nothing.
    EXPECT_FLOAT_EQ(F->Newest()(12), 2.f - 4.f * 0.25f);
    EXPECT_FLOAT_EQ(F->Newest()(11), 0.25f);
    EXPECT_FLOAT_EQ(F->Newest()(7), 0.25f);
    EXPECT_EQ(F->Newest()(6), 0.f);
    // What is drawn lags one step behind.
    EXPECT_EQ(F->Shown()(12), 1.f);

    // Grids without an interior take noise and steps without change.
    AFluidSurfaceInfo* const Thin = NewSurface(2, [](AFluidSurfaceInfo* F) { F->FluidNoiseFrequency = 100.f; });
    Thin->UpdateSimulation(Dt);
    EXPECT_EQ(Changed(Thin), 0);
}

TEST_F(FluidSurfaceTest, NoiseDisturbsOnceOrTwicePerStepAtOneAndAHalfPerStep)
{
    AFluidSurfaceInfo* const F = NewSurface(11, [](AFluidSurfaceInfo* F) {
        F->UpdateRate = 30.f;
        F->FluidNoiseFrequency = 45.f;
        F->FluidNoiseStrength = FRange(30.f, 30.f);
    });
    INT Twice = 0;
    // 45 disturbances a second over 30 steps is 1.5 a step: one is certain and a second comes in
    // some of the steps. Each adds 30 / 30 = 1, so the sum can only be 1 or 2.
    for (INT Step = 0; Step < 200; Step++)
    {
        // Clearing the newest buffer is enough: the noise is added to it first, and the swap then
        // makes it the shown one.
        for (FLOAT& H : F->Newest())
            H = 0.f;
        F->UpdateSimulation(1.f / 30.f);      // still water: the disturbed buffer is the one shown next
        FLOAT Sum = 0.f;
        for (FLOAT H : F->Shown())
            Sum += H;
        ASSERT_TRUE(std::fabs(Sum - 1.f) < 1e-4f || std::fabs(Sum - 2.f) < 1e-4f) << Sum;
        Twice += Sum > 1.5f;
    }
    // Both outcomes must turn up, otherwise the half disturbance would be lost or rounded up on
    // every step.
    EXPECT_GT(Twice, 0);
    EXPECT_LT(Twice, 200);
}

TEST_F(FluidSurfaceTest, OscillatorsAndTouchingActorsPushTheSurface)
{
    AFluidSurfaceInfo* const F = NewSurface();
    AFluidSurfaceOscillator* const O = Counter(F);
    O->Strength = 4.f;
    O->PostEditChange();
    ASSERT_EQ(F->Oscillators.Num(), 1);
    F->UpdateSimulation(0.f);
    EXPECT_FLOAT_EQ(F->Shown()(60), 4.f / 20.f);       // a constant push without a frequency
    // With a frequency: the push follows the sine of the phase-shifted cycle.
    O->Frequency = 1.f;
    O->Phase = 64;
    O->OscTime = 0.2f;
    // Both buffers are cleared, because either would bring the earlier push into the next result.
    for (FLOAT* H : { &F->Verts0(60), &F->Verts1(60) })
        *H = 0.f;
    F->UpdateSimulation(0.05f);
    // The clock advances before the sine is taken: 0.2 + 0.05 is a quarter cycle and phase 64 of
    // 255 adds about another, so the push is close to 0. Using the old time would give about 0.06.
    EXPECT_NEAR(F->Shown()(60), 4.f * std::sin(2.f * PI * (0.25f + 64.f / 255.f)) / 20.f, 1e-5f);
    // Destroying the oscillator takes it off its surface.
    Level->DestroyActor(O);
    EXPECT_EQ(F->Oscillators.Num(), 0);

    // A projectile, or an actor that does not disturb, makes no ripple; one
    // falling straight down makes a ripple of strength 0.
    AFluidSurfaceInfo* const T = NewSurface(11, [](AFluidSurfaceInfo* F) { F->RippleVelocityFactor = 1.f; });
    ALevelTestActor* const Still = Spawn(FVector(0.f, 0.f, 0.f), 5.f);
    Still->bDisturbFluidSurface = 1;
    Still->FluidSurfaceShootStrengthMod = 1.f;
    Still->Velocity = FVector(0.f, 0.f, -300.f);
    ALevelTestActor* const Quiet = Spawn(FVector(20.f, 0.f, 0.f), 5.f);
    Quiet->Velocity = FVector(100.f, 0.f, 0.f);
    AProjectile* const Shot = Spawn<AProjectile>(FVector(-20.f, 0.f, 0.f), 5.f);
    Shot->bDisturbFluidSurface = 1;
    Shot->Velocity = FVector(100.f, 0.f, 0.f);
    // Quiet and Shot move sideways at 100, so a ripple from either would show in the count of
    // changed heights.
    for (AActor* A : { (AActor*)Still, (AActor*)Quiet, (AActor*)Shot })
        T->Touching.AddItem(A);
    T->UpdateSimulation(0.f);
    EXPECT_EQ(Changed(T), 0);
    Still->Velocity = FVector(200.f, 0.f, -300.f);
    T->UpdateSimulation(0.f);
    // Only the horizontal speed of 200 counts; the fall of 300 adds nothing.
    EXPECT_FLOAT_EQ(T->Shown()(60), 200.f / 20.f);
}

TEST_F(FluidSurfaceTest, AThreeByThreeGridIsRecordedOnceAndReplayed)
{
    RI.bRecordDisplayLists = true;
    AFluidSurfaceInfo* const F = NewSurface(3, [](AFluidSurfaceInfo* F) { F->FluidColor = FColor(1, 2, 3, 4); });
    F->Render(nullptr, FParticleView(), nullptr, &RI);
    F->Render(nullptr, FParticleView(), nullptr, &RI);
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].Type, PT_TriangleList);
    // A 3 by 3 grid has 2 by 2 cells of two triangles each, 8 triangles with 24 indices of two
    // bytes.
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 8);
    EXPECT_EQ(RI.Draws[0].MaxIndex, 8);
    EXPECT_EQ(RI.CallsStartingWith("BeginDisplayList").size(), 1u);
    EXPECT_EQ(RI.CallsStartingWith("PatchDL_Stream").size(), 2u);
    EXPECT_EQ(F->IndexBuffer->GetSize(), 24 * 2);
    const WORD* const I = (const WORD*)F->IndexBuffer->IndexTable;
    // The first cell has corners 0, 1, 3 and 4 and is split along the diagonal from 0 to 4, which
    // both triangles share.
    EXPECT_EQ(std::vector<WORD>(I, I + 6), (std::vector<WORD>{ 0, 4, 1, 0, 3, 4 }));
    const FFluidSurfaceVertexSta* const V = (const FFluidSurfaceVertexSta*)F->VertexStreamSta->VertexTable;
    EXPECT_EQ(V[4].Color, FColor(1, 2, 3, 4));
    EXPECT_EQ(V[4].Normal, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ((PTRINT)V % 32, 0u);

    // A new size drops the recorded list; the next draw records it again.
    F->FluidXSize = F->FluidYSize = 4;
    // The old list holds draws for 3 by 3 vertices; kept, it would replay the former grid.
    F->Init();
    EXPECT_EQ(F->gcnDispList, nullptr);
    F->Render(nullptr, FParticleView(), nullptr, &RI);
    EXPECT_EQ(RI.Draws.back().NumPrimitives, 18);
}

TEST_F(FluidSurfaceTest, TextureCoordinatesTileAndOnlyInteriorHeightsAreWritten)
{
    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) {
        F->UTiles = 2.f;
        F->UOffset = 0.5f;
        F->FluidHeightScale = 3.f;
    });
    const FFluidSurfaceVertexSta* const V = (const FFluidSurfaceVertexSta*)F->VertexStreamSta->VertexTable;
    // Two tiles over four gaps advance U by 0.5 a vertex, from the offset 0.5 up to 2.5.
    for (INT x = 0; x < 5; x++)
        EXPECT_FLOAT_EQ(V[x].U, 0.5f + 0.5f * x) << x;
    // The vertex buffer is filled from the shown heights, so the test writes there and not to the
    // newest ones.
    F->Shown()(12) = 2.f;
    F->Shown()(0) = 2.f;
    F->FillVertexBufferDyn(F->VertexStreamDyn->VertexTable);
    const FFluidSurfaceVertexDyn* const P = (const FFluidSurfaceVertexDyn*)F->VertexStreamDyn->VertexTable;
    // The height 2 is multiplied by the scale 3, while the corner stays at 0 in spite of the
    // height stored for it.
    EXPECT_EQ(P[12].Position, FVector(0.f, 0.f, 6.f));
    EXPECT_EQ(P[0].Position, FVector(-20.f, -20.f, 0.f));
}

TEST_F(FluidSurfaceTest, BelowNoRenderZNothingIsDrawnAndNothingAdvances)
{
    AFluidSurfaceInfo* const F = NewSurface(5, [](AFluidSurfaceInfo* F) {
        F->bUseNoRenderZ = 1;
        F->NoRenderZ = 100.f;
        F->bShowBoundingBox = 1;
    });
    // A full second is gathered, so steps would be due if the draw got as far as the simulation.
    F->Tick(1.f, LEVELTICK_All);
    FParticleView Below;
    Below.ViewOrigin = FVector(0.f, 0.f, 50.f);
    F->Render(nullptr, Below, nullptr, &RI);
    EXPECT_TRUE(RI.Calls.empty());
    EXPECT_FALSE(F->bHasWarmedUp);
}

TEST_F(FluidSurfaceTest, TracesStopAtTheSlab)
{
    AFluidSurfaceInfo* const F = NewSurface();
    UMaterial* const Skin = NewObject<UShader>();
    F->Skins.AddItem(Skin);
    UPrimitive* const P = F->GetPrimitive();
    ASSERT_EQ(P, F->GetPrimitive());
    EXPECT_EQ(((UFluidSurfacePrimitive*)P)->FluidInfo, F);

    FCheckResult Hit;
    // LineCheck takes the end before the start, so this trace falls from 100 to -100 and meets the
    // top face at 4 with an upward normal. It returns 0 for a hit and 1 for a miss.
    ASSERT_EQ(P->LineCheck(Hit, F, FVector(0.f, 0.f, -100.f), FVector(0.f, 0.f, 100.f), FVector(0.f, 0.f, 0.f), 0, 0), 0);
    EXPECT_EQ(Hit.Actor, F);
    EXPECT_NEAR(Hit.Location.Z, 4.f, 1e-3f);
    EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(Hit.Material, Skin);
    // The grid reaches 50 to either side, so a trace at 200 passes it.
    EXPECT_EQ(P->LineCheck(Hit, F, FVector(200.f, 0.f, -100.f), FVector(200.f, 0.f, 100.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);

    // A box resting on the top face touches it.
    FCheckResult Touch;
    // With its centre at 6 and a half height of 2, the box has its underside exactly at 4, and
    // contact counts as a hit; raised by 0.1 it misses.
    EXPECT_EQ(P->PointCheck(Touch, F, FVector(0.f, 0.f, 6.f), FVector(1.f, 1.f, 2.f), 0), 0);
    EXPECT_EQ(Touch.Location, FVector(0.f, 0.f, 4.f));
    EXPECT_EQ(P->PointCheck(Touch, F, FVector(0.f, 0.f, 6.1f), FVector(1.f, 1.f, 2.f), 0), 1);
    EXPECT_FALSE(P->UseCylinderCollision(F));

    ALevelTestActor* const Diver = Spawn();
    Diver->bTraceWater = 1;
    EXPECT_TRUE(F->ShouldTrace(Diver, TRACE_Others | TRACE_OnlyProjActor));
}
