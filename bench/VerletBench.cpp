// Soft bodies in a 30 Hz frame, reported as a share of the 33.3 ms frame:
// 50 ropes of 64 elements and 20 patches of 14 x 15 sections (240
// elements), each colliding with a plane, a sphere and a walker that moves
// through it, stepped as the level ticks them (two sub-steps a frame), and
// the render vertices they fill for drawing.
#include <benchmark/benchmark.h>
#include <vector>

#include "LevelBenchSupport.h"
#include "VerletManager.h"

namespace
{

const double FrameMs = 1000.0 / 30.0;

// The counter is the measured time divided by the frame time of all iterations: kIsRate divides
// the value by the time and kInvert turns the quotient over. If 300 iterations take 1 second, they
// stand for 10 seconds of frames and the share is 0.1. Call it after the loop, when the iteration
// count is final.
void ReportShare(benchmark::State& State)
{
    State.counters["frame_share"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct FSoftBodyScene
{
    // Null until the scene is built; Scene takes a set Level as the sign that the slot is ready.
    ULevel*               Level = nullptr;
    std::vector<AVerlet*> Bodies;
    std::vector<AActor*>  Walkers;
};

void Collide(AVerlet* Body)
{
    Body->Gravity = FVector(0.f, 0.f, -980.f);
    Body->windMin = FVector(-20.f, -20.f, 0.f);
    Body->windMax = FVector(20.f, 20.f, 0.f);
    Body->windUNoise = Body->windVNoise = 1.f;
    Body->windUPan = 0.3f;
    Body->mf_Damping = 0.98f;
    Body->muc_Iteration = 4;
    Body->nbIter = 1;
    Body->hitDamping = 1.f;
    Body->friction = 0.5f;
    Body->collRepulse = 1.f;
    Body->collActor = 1;
    // The entry must exist before it can be indexed; AddZeroed also leaves the fields not set
    // below at zero.
    Body->collPlanes.AddZeroed();
    Body->collPlanes(0).Pitch = 16384;                  // the floor, facing up
    Body->collPlanes(0).Origin = FVector(0.f, 0.f, -200.f);
    Body->collSpheres.AddZeroed();
    Body->collSpheres(0).Center = FVector(10.f, 0.f, -40.f);
    Body->collSpheres(0).Radius = 20.f;
}

// Ropes and patches side by side, a walker beside each crossing it to and fro.
FSoftBodyScene& Scene(INT Ropes, INT Patches)
{
    static FSoftBodyScene Built[4];
    // The slot depends only on which kinds are present: 50 and 0 give slot 1, 0 and 20 slot 2, 50
    // and 20 slot 3. The counts are not part of it, so a later call with other non-zero counts
    // gets the scene as first built, its bodies as the last run left them.
    FSoftBodyScene& S = Built[(Ropes ? 1 : 0) + (Patches ? 2 : 0)];
    if (S.Level)
        return S;
    StartLevelWorld();
    appRandInit(1);
    if (!gVerletManager)
        VerletInit();
    S.Level = NewLevel(Ropes && Patches ? "VerletBenchMap" : Ropes ? "VerletRopeMap" : "VerletPatchMap");
    auto Place = [&](UClass* Class, FLOAT X) -> AVerlet*
    {
        AVerlet* const Body = (AVerlet*)S.Level->SpawnActor(Class, NAME_None, FVector(X, 0.f, 300.f), FRotator(0, 0, 0),
                                                            nullptr, 1);
        AActor* const Walker = S.Level->SpawnActor(AActor::StaticClass(), NAME_None, FVector(X, 0.f, 250.f),
                                                   FRotator(0, 0, 0), nullptr, 1);
        Walker->CollisionRadius = 20.f;
        Walker->CollisionHeight = 40.f;
        Walker->Velocity = FVector(0.f, 100.f, 0.f);
        Walker->bCollideActors = 1;
        // The walker enters the hash after its size and collision flag are set, so it goes in with
        // their final values.
        S.Level->Hash->AddActor(Walker);
        S.Walkers.push_back(Walker);
        Collide(Body);
        S.Bodies.push_back(Body);
        return Body;
    };
    for (INT i = 0; i < Ropes; i++)
    {
        AVerletRope* const Rope = (AVerletRope*)Place(AVerletRope::StaticClass(), 400.f * i);
        Rope->VerletNbSectionV = 63;
        Rope->VerletSizeV = 320.f;
        Rope->Radius = 3;
        Rope->PostEditChange();
        check(Rope->muc_Element == 64);
    }
    for (INT i = 0; i < Patches; i++)
    {
        // Ropes stand at X = 0, 400, 800 and on, so the patches start at -400 and go the other
        // way.
        AVerletPatch* const Patch = (AVerletPatch*)Place(AVerletPatch::StaticClass(), -400.f * (i + 1));
        Patch->VerletNbSectionU = 14;
        Patch->VerletNbSectionV = 15;
        Patch->VerletSizeU = 140.f;
        Patch->VerletSizeV = 150.f;
        Patch->TopFixed = 1;
        Patch->TextureTileU = Patch->TextureTileV = 1.f;
        Patch->PostEditChange();
        // 14 by 15 sections have 15 x 16 corners, hence 240 elements.
        check(Patch->muc_Element == 240);
    }
    return S;
}

void SoftBodyFrame(benchmark::State& State, INT Ropes, INT Patches)
{
    FSoftBodyScene& S = Scene(Ropes, Patches);
    // Frames 0 to 29 walk towards positive Y and 30 to 59 back; at 100 / 30 units a frame that is
    // 100 units each way.
    INT Frame = 0;
    for (auto _ : State)
    {
        // The walkers pace back and forth through the bodies.
        const FLOAT Side = (Frame++ / 30) & 1 ? -1.f : 1.f;
        for (AActor* Walker : S.Walkers)
        {
            Walker->Velocity.Y = 100.f * Side;
            // The walkers move before the bodies tick, so the bodies meet them at this frame's
            // position, with a velocity that matches the step.
            S.Level->FarMoveActor(Walker, Walker->Location + Walker->Velocity / 30.f, 0, 1);
        }
        for (AVerlet* Body : S.Bodies)
            Body->Tick(1.f / 30.f, LEVELTICK_All);
        benchmark::DoNotOptimize(S.Bodies.front()->mpv_Position.GetData());
    }
    ReportShare(State);
    INT Elements = 0;
    for (AVerlet* Body : S.Bodies)
        Elements += Body->muc_Element;
    State.counters["elements"] = Elements;
}

// What drawing adds on the CPU: each body refills its slot's render vertices.
void SoftBodyBuffers(benchmark::State& State)
{
    // This is the slot of the run with both kinds, so its bodies are reused if that run came
    // first. Nothing ticks in the loop: only the refill and the lookup of each body's interface
    // are timed.
    FSoftBodyScene& S = Scene(50, 20);
    for (auto _ : State)
        for (AVerlet* Body : S.Bodies)
            gVerletManager->InterfaceOf(Body)->UpdateBuffers(Body);
    ReportShare(State);
}

} // namespace

static void BM_Ropes50x64AndPatches20x240WithCollision(benchmark::State& State) { SoftBodyFrame(State, 50, 20); }
BENCHMARK(BM_Ropes50x64AndPatches20x240WithCollision)->Unit(benchmark::kMicrosecond);

static void BM_Ropes50x64WithCollision(benchmark::State& State) { SoftBodyFrame(State, 50, 0); }
BENCHMARK(BM_Ropes50x64WithCollision)->Unit(benchmark::kMicrosecond);

static void BM_Patches20x240WithCollision(benchmark::State& State) { SoftBodyFrame(State, 0, 20); }
BENCHMARK(BM_Patches20x240WithCollision)->Unit(benchmark::kMicrosecond);

static void BM_RenderVerticesOfAll70(benchmark::State& State) { SoftBodyBuffers(State); }
BENCHMARK(BM_RenderVerticesOfAll70)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
