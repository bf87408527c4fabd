// A frame's filtering and draw-list building at scale: N sprite actors
// filtered and drawn through their render records, and a BSP of N / 4
// floor squares sorted into section draw lists with two dynamic lights and
// drawn, all into the recording interface's counting mode; and the same N
// actors drawn alone, each meeting the level's full budget of moving
// projectors. Each size reports its frame time as a share of the 16.7 ms
// frame budget.
#include <benchmark/benchmark.h>
#include <map>
#include "LevelBenchSupport.h"
#include "RecordingRender.h"

namespace
{

const double FrameBudgetMs = 1000.0 / 60.0;

class UFrameBenchClient : public UClient
{
    DECLARE_CLASS(UFrameBenchClient, UClient, 0, Engine)
    UFrameBenchClient() {}
};

class UFrameBenchViewport : public UViewport
{
    DECLARE_CLASS(UFrameBenchViewport, UViewport, 0, Engine)
    UFrameBenchViewport() {}
};

// A floor square [X, X + 1] x [Y, Y + 1] on Z = 0.
void AddSquare(UModel* M, FLOAT X, FLOAT Y)
{
    FBspNode Node;
    Node.Plane = FPlane(0.f, 0.f, 1.f, 0.f);
    Node.iVertPool = M->Verts.Num();
    for (const FVector& P : { FVector(X, Y, 0.f), FVector(X + 1.f, Y, 0.f), FVector(X + 1.f, Y + 1.f, 0.f),
                              FVector(X, Y + 1.f, 0.f) })
    {
        M->Points.AddItem(P);
        M->Verts.AddItem(FVert{ M->Points.Num() - 1, 0 });
    }
    Node.NumVertices = 4;
    Node.ExclusiveSphereBound = FSphere(FVector(X + 0.5f, Y + 0.5f, 0.f), 0.71f);
    M->Nodes.AddItem(Node);
}

struct FFrameWorld
{
    ULevel* Level = nullptr;
    UFrameBenchViewport* Viewport = nullptr;
    UModel* Model = nullptr;
    std::vector<AActor*> Actors;
    FDynamicLight* Lights[2] = {};
    FDynamicLight* NoLights[1] = { nullptr };
    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 640, 480 };

    explicit FFrameWorld(INT NumActors)
    {
        StartLevelWorld();
        if (!GSceneMem.DefaultChunkSize)
            GSceneMem.Init(32768);
        RI.bCountOnly = true;
        Level = NewLevel("FrameMap");
        UFrameBenchClient* const Client = (UFrameBenchClient*)UObject::StaticConstructObject(
            UFrameBenchClient::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Viewport = (UFrameBenchViewport*)UObject::StaticConstructObject(UFrameBenchViewport::StaticClass(), Client,
                                                                        NAME_None, 0, nullptr, GError);
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        UTexture* const Texture = (UTexture*)UObject::StaticConstructObject(
            UTexture::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        for (INT i = 0; i < NumActors; i++)
        {
            const FVector At(200.f + (FLOAT)(i % 100) * 10.f, (FLOAT)(i / 100) * 10.f - 250.f, 0.f);
            AActor* const Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
            Actor->DrawType = DT_Sprite;
            Actor->Texture = Texture;
            Actor->bHidden = (i % 8) == 0;         // some fail the filter
            Actors.push_back(Actor);
        }
        BuildModel(NumActors / 4);
        // A lit solid view: the player's render map shows dynamic lights over the BSP.
        Level->Model = Model;
        APlayerController* const PC = (APlayerController*)Level->SpawnActor(APlayerController::StaticClass());
        PC->RendMap = 5;
        Viewport->Actor = PC;
    }

    // Squares in rows of 64, one surface, sections split by the vertex limit only.
    void BuildModel(INT NumSquares)
    {
        Model = (UModel*)UObject::StaticConstructObject(UModel::StaticClass(), UObject::GetTransientPackage(), NAME_None,
                                                        0, nullptr, GError);
        AddShadedFloorSurface(Model);
        for (INT i = 0; i < NumSquares; i++)
            AddSquare(Model, (FLOAT)(i % 64), (FLOAT)(i / 64));
        Model->BuildRenderData();
        for (FBspSection& Section : Model->Sections)
            Section.iLightMapTexture = 0;
        FLightMapTexture Page;
        Model->LightMapTextures.AddItem(Page);
        for (INT i = 0; i < 2; i++)
        {
            AActor* const A = Level->SpawnActor(AActor::StaticClass(), NAME_None, FVector(0, 0, 0), FRotator(0, 0, 0),
                                                nullptr, 1);
            A->LightGroup01_DefaultBSP = 1;
            Lights[i] = new FDynamicLight(A);
            Lights[i]->Dynamic = 1;
            Lights[i]->Position = FVector(16.f + 32.f * i, 8.f, 4.f);
            Lights[i]->Radius = 12.f;
        }
    }

    // Moving projectors left on the level by their projectors; every other
    // one's frustum lies far above the actors.
    void AddProjectors(INT Count)
    {
        for (INT i = 0; i < Count; i++)
        {
            FProjectorRenderInfo* const Info = new FProjectorRenderInfo(nullptr);
            if (i % 2)
                Info->FrustumPlanes[0] = FPlane(0.f, 0.f, 1.f, 100000.f);
            Level->DynamicProjectors.AddItem(Info);
        }
        for (AActor* Actor : Actors)
            Actor->bAcceptsProjectors = 1;
    }

    // Each actor in a view of its own, as the canvas draws an actor.
    void DrawActorsAlone()
    {
        for (AActor* Actor : Actors)
        {
            FActorSceneNode Node(Viewport, &Target, Actor, Viewport->Actor, Actor->Location - FVector(100.f, 0.f, 0.f),
                                 FRotator(0, 0, 0), 90.f, 10.f);
            Node.Render(&RI);
        }
    }

    void DrawFrame(FLevelSceneNode& Node)
    {
        FMemMark Mark(GSceneMem);
        for (AActor* Actor : Actors)
            if (Node.FilterActor(Actor))
                Actor->GetActorRenderData()->Render(&Node, NoLights, nullptr, &RI);
        FBspDrawList** const Lists = (FBspDrawList**)GSceneMem.PushBytes(
            Model->Sections.Num() * sizeof(FBspDrawList*), MEM_STACK_DEFAULT_ALIGN);
        for (INT i = 0; i < Model->Sections.Num(); i++)
            Lists[i] = nullptr;
        for (INT i = 0; i < Model->Nodes.Num(); i++)
        {
            FBspDrawList*& List = Lists[Model->Nodes(i).iSection];
            if (!List)
                List = new (GSceneMem) FBspDrawList(Model, Model->Nodes(i).iSection);
            List->AddNode(i, Lights, 2, nullptr, 0, &Node);
        }
        for (INT i = 0; i < Model->Sections.Num(); i++)
            if (Lists[i])
                Lists[i]->Render(&Node, &RI);
        Mark.Pop();
    }
};

// One world of each size serves every run of both benchmarks: the console
// heap does not hold a fresh one per run.
FFrameWorld& WorldOf(INT NumActors)
{
    static std::map<INT, FFrameWorld*> Worlds;
    FFrameWorld*& World = Worlds[NumActors];
    if (!World)
        World = new FFrameWorld(NumActors);
    return *World;
}

} // namespace

IMPLEMENT_CLASS(UFrameBenchClient)
IMPLEMENT_CLASS(UFrameBenchViewport)

static void BM_FilterAndDrawLists(benchmark::State& State)
{
    FFrameWorld& World = WorldOf((INT)State.range(0));
    FCameraSceneNode Node(World.Viewport, &World.Target, nullptr, FVector(0, 0, 100), FRotator(0, 0, 0), 90.f);
    Node.Level = World.Level;
    Node.Model = World.Model;
    const double DrawnBefore = (double)World.RI.PrimitivesDrawn;
    for (auto _ : State)
        World.DrawFrame(Node);
    State.counters["budget_share"] = benchmark::Counter(FrameBudgetMs / 1000.0 * (double)State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["primitives"] = ((double)World.RI.PrimitivesDrawn - DrawnBefore) / (double)State.iterations();
}
BENCHMARK(BM_FilterAndDrawLists)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

static void BM_ActorsDrawnAloneWithProjectors(benchmark::State& State)
{
    FFrameWorld& World = WorldOf((INT)State.range(0));
    if (World.Level->DynamicProjectors.Num() == 0)
        World.AddProjectors(ProjectorDynamicBudget);
    for (auto _ : State)
        World.DrawActorsAlone();
    State.counters["budget_share"] = benchmark::Counter(FrameBudgetMs / 1000.0 * (double)State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorsDrawnAloneWithProjectors)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
