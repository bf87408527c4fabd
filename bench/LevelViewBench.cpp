// A whole level view: RenderLevel of a level of 64 zones in a row, each
// opening on the next through a portal, with 2,000 sprite actors spread
// over them and eight dynamic lights, seen from the first zone down the
// row so that every portal is clipped and every zone reached. Rasterising
// is off: the recording interface only counts. The time of one view is
// reported as a share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>
#include "LevelBenchSupport.h"
#include "RecordingRender.h"

namespace
{

// Builds one level of zones in a row and times RenderLevel on it. The FLevelViewWorld constructor
// starts the engine, makes the level and viewport, has BuildModel lay out the BSP tree, then adds
// actors, lights and the player controller. The benchmark function keeps that world for the whole
// process, places a camera in zone 1 and reports the time and the primitives drawn per view.
const double FrameBudgetMs = 1000.0 / 60.0;
// Zone masks are 64-bit with one bit per zone, so 64 is the most zones this layout can hold.
const INT NumZones = 64, NumActors = 2000, NumLights = 8;
const FLOAT ZoneLength = 256.f, HalfWidth = 512.f, Height = 512.f;
const DWORD PF_Portal = 0x04000000u;

class ULevelViewBenchClient : public UClient
{
    DECLARE_CLASS(ULevelViewBenchClient, UClient, 0, Engine)
    ULevelViewBenchClient() {}
};

class ULevelViewBenchViewport : public UViewport
{
    DECLARE_CLASS(ULevelViewBenchViewport, UViewport, 0, Engine)
    ULevelViewBenchViewport() {}
};

template<class T> T* NewObject(UObject* Outer = UObject::GetTransientPackage())
{
    return (T*)UObject::StaticConstructObject(T::StaticClass(), Outer, NAME_None, 0, nullptr, GError);
}

INT AddVertex(UModel* M, const FVector& P)
{
    M->Points.AddItem(P);
    // Each vertex gets a point of its own, the one just added, so successive calls give
    // consecutive indices in Verts.
    return M->Verts.AddItem(FVert{ M->Points.Num() - 1, 0 });
}

// Zones 1 ... 63 follow one another along X, each ZoneLength long; zone z
// lies between X = (z - 1) L and z L. Node 2k is the portal at X = (k + 1) L
// (zone k + 1 behind, the rest in front), node 2k + 1 the floor of zone k + 1.
struct FLevelViewWorld
{
    ULevel* Level = nullptr;
    ULevelViewBenchViewport* Viewport = nullptr;
    UModel* Model = nullptr;
    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 640, 480 };

    FLevelViewWorld()
    {
        StartLevelWorld();
        if (!GSceneMem.DefaultChunkSize)
            GSceneMem.Init(65536);
        RI.bCountOnly = true;
        Level = NewLevel("LevelViewMap");
        ULevelViewBenchClient* const Client = NewObject<ULevelViewBenchClient>();
        Viewport = NewObject<ULevelViewBenchViewport>(Client);
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        Viewport->FOVRatioXY = 1.3333334f;
        // BuildModel spawns its brush in Level, so the level must exist by now; the model is
        // attached to it afterwards.
        BuildModel();
        Level->Model = Model;
        Level->ModelChecks = new FModelChecks(Model);
        UTexture* const Texture = NewObject<UTexture>();
        for (INT i = 0; i < NumActors; i++)
        {
            // Actors go round zones 1 to 63 and zone 0 gets none. Actor 64 falls in zone 2 at X
            // 384, Y -432. Y stays between -480 and 432, inside the zone's half width, and repeats
            // after 20 rounds, so actor 1260 shares the place of actor 0.
            const INT Zone = 1 + i % (NumZones - 1);
            const FVector At((Zone - 0.5f) * ZoneLength, ((i / (NumZones - 1)) % 20 - 10) * 48.f, 32.f);
            AActor* const Actor = Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
            Actor->DrawType = DT_Sprite;
            Actor->Texture = Texture;
            Actor->bIsOpaque = 1;
        }
        for (INT i = 0; i < NumLights; i++)
        {
            // The lights stand in the middle of zones 1, 9, 17 and so on up to 57.
            const FVector At((8 * i + 0.5f) * ZoneLength, 0.f, 128.f);
            AActor* const Light = Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
            Light->bHidden = 1;
            Light->LightType = 1;
            Light->LightBrightness = 128.f;
            Light->LightRadius = 32.f;
            Light->bDynamicLight = 1;
            Light->LightGroup01_DefaultBSP = 1;
            Light->ClearRenderData();
            Level->DynamicLights.AddUniqueItem(Light);
        }
        // Runs once the actors and lights are in place.
        Level->BuildRenderData();
        APlayerController* const PC = (APlayerController*)Level->SpawnActor(APlayerController::StaticClass());
        PC->RendMap = 5;
        PC->ShowFlags = 0x02000000;     // BSP shown
        Viewport->Actor = PC;
    }

    void BuildModel()
    {
        Model = NewObject<UModel>();
        const INT iFloor = AddShadedFloorSurface(Model);

        // One brush holds every portal's polygon; each portal surface names its own.
        ABrush* const Brush = (ABrush*)Level->SpawnActor(ABrush::StaticClass());
        Brush->bHidden = 1;
        Brush->DrawScale = 1.f;
        Brush->DrawScale3D = FVector(1.f, 1.f, 1.f);
        Brush->ClearRenderData();
        Brush->Brush = NewObject<UModel>();
        Brush->Brush->Polys = NewObject<UPolys>();

        // Leaf numbers equal zone numbers, which the floor nodes rely on when they store z as a
        // leaf index. Leaf 0 belongs to zone 0, under the floor.
        Model->Leaves.AddItem(FLeaf{ 0, INDEX_NONE, INDEX_NONE, INDEX_NONE, 1 });
        for (INT z = 1; z < NumZones; z++)
            Model->Leaves.AddItem(FLeaf{ z, INDEX_NONE, INDEX_NONE, INDEX_NONE, (QWORD)1 << z });
        for (INT z = 1; z < NumZones; z++)
        {
            const FLOAT X0 = (z - 1) * ZoneLength, X1 = z * ZoneLength;
            const UBOOL bLast = z == NumZones - 1;
            // The last zone has nothing behind it to open on, so there are 62 portals and 63
            // floors, 125 nodes in all.
            if (!bLast)
            {
                FPoly Poly;
                Poly.Init();
                Poly.Normal = FVector(1.f, 0.f, 0.f);
                Poly.Vertex[0] = FVector(X1, HalfWidth, 0.f);
                Poly.Vertex[1] = FVector(X1, HalfWidth, Height);
                Poly.Vertex[2] = FVector(X1, -HalfWidth, Height);
                Poly.Vertex[3] = FVector(X1, -HalfWidth, 0.f);
                Poly.NumVertices = 4;
                // A copy of the floor surface, so the portal keeps its base point and vectors and
                // changes only the fields below.
                FBspSurf Portal = Model->Surfs(iFloor);
                Portal.Material = nullptr;
                Portal.PolyFlags = PF_Portal | 0x1u;
                Portal.Actor = Brush;
                Portal.iBrushPoly = Brush->Brush->Polys->Element.AddItem(Poly);
                FBspNode Node;
                Node.Plane = FPlane(1.f, 0.f, 0.f, X1);
                Node.iSurf = Model->Surfs.AddItem(Portal);
                // Before the node is added, Num() is its own index. The floor added next becomes
                // the back child and the following zone's portal the front child. For z = 62 the
                // node is 122, its back 123, and its front 124, the last floor. Adding nodes in
                // another order would break these links.
                Node.iBack = Model->Nodes.Num() + 1;
                Node.iFront = Model->Nodes.Num() + 2;
                Node.iZone[0] = (BYTE)z;
                Node.iZone[1] = (BYTE)(z + 1);
                // Bits z to 63 are set, since this node's subtree holds zone z and every zone
                // after it.
                Node.ZoneMask = ~0ull << z;
                Node.ExclusiveSphereBound = FSphere(&Poly.Vertex[0], 4);
                Model->Nodes.AddItem(Node);
            }
            FBspNode Ground;
            Ground.Plane = FPlane(0.f, 0.f, 1.f, 0.f);
            Ground.iSurf = iFloor;
            // The node stores only the first vertex index and a count, so the four corners must be
            // added one after another.
            Ground.iVertPool = AddVertex(Model, FVector(X0, -HalfWidth, 0.f));
            AddVertex(Model, FVector(X1, -HalfWidth, 0.f));
            AddVertex(Model, FVector(X1, HalfWidth, 0.f));
            AddVertex(Model, FVector(X0, HalfWidth, 0.f));
            Ground.NumVertices = 4;
            Ground.iLeaf[0] = 0;
            Ground.iLeaf[1] = z;
            Ground.iZone[0] = 0;
            Ground.iZone[1] = (BYTE)z;
            Ground.ZoneMask = 1ull | (1ull << z);
            // The corners lie about 528 from the centre, so a radius of 614 encloses the floor.
            Ground.ExclusiveSphereBound = FSphere(FVector((X0 + X1) * 0.5f, 0.f, 0.f), HalfWidth * 1.2f);
            Model->Nodes.AddItem(Ground);
        }
        Model->NumZones = NumZones;
        Model->RootOutside = 1;
        // Comes last, when the nodes, surfaces and leaves are complete.
        Model->BuildRenderData();
    }
};

} // namespace

IMPLEMENT_CLASS(ULevelViewBenchClient)
IMPLEMENT_CLASS(ULevelViewBenchViewport)

static void BM_RenderLevelOf64ZonesAnd2000Actors(benchmark::State& State)
{
    // Static, because the benchmark library can call this function several times while it settles
    // the iteration count, and the level need be built only once.
    static FLevelViewWorld* const World = new FLevelViewWorld();
    FCameraSceneNode Node(World->Viewport, &World->Target, World->Viewport->Actor, FVector(ZoneLength * 0.5f, 0.f, 64.f),
                          FRotator(0, 0, 0), 90.f);
    Node.Level = World->Level;
    Node.Model = World->Model;
    // Set by hand, so it must match the camera position: X 128 lies in zone 1, which spans 0 to
    // 256.
    Node.ViewZone = 1;
    // The world outlives a run and its counter keeps growing, so the earlier total is subtracted
    // below.
    const double DrawnBefore = (double)World->RI.PrimitivesDrawn;
    for (auto _ : State)
        RenderLevel(&Node, &World->RI);
    // The inverted rate comes to time / (budget times iterations): 100 views in 0.5 s give 0.3, as
    // 5 ms is 30% of 16.7 ms.
    State.counters["budget_share"] = benchmark::Counter(FrameBudgetMs / 1000.0 * (double)State.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["primitives"] = ((double)World->RI.PrimitivesDrawn - DrawnBefore) / (double)State.iterations();
}
BENCHMARK(BM_RenderLevelOf64ZonesAnd2000Actors)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
