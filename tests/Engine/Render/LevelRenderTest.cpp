// A level view's passes: their order and draw masks, the list limits, and
// the lights chosen for an actor from its leaves.
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"

namespace
{

enum { Lit = 5 };

std::vector<DWORD>& DrawLog()
{
    static std::vector<DWORD> Log;
    return Log;
}

// A level without BSP whose actors are force-displayed before a camera at
// the origin looking down +X; actors draw as fluid surfaces, which log the
// draw mask they are drawn under.
class LevelRender : public SceneWorld
{
protected:
    FActorDrawing SavedDrawing;
    FMemMark* Mark = nullptr;
    FRecordingRenderInterface RI;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Mark = NewSceneMark();
        SavedDrawing = GActorDrawing;
        GActorDrawing.RenderFluidSurface = [](FDynamicActor*, FLevelSceneNode* Node, FDynamicLight**, FProjectorList*,
                                              FRenderInterface*) { DrawLog().push_back(Node->DrawFlags); };
        DrawLog().clear();
        Level->Model = NewModel();
        PC->RendMap = Lit;
    }
    void TearDown() override
    {
        GActorDrawing = SavedDrawing;
        DropSceneMark(Mark);
        SceneWorld::TearDown();
    }

    AActor* Shown(UBOOL bOpaque, UBOOL bTransparent, UBOOL bGlow, UBOOL bRefract)
    {
        AActor* const A = Spawn(FVector(200.f, 0.f, 0.f), 10.f);
        A->DrawType = DT_FluidSurface;
        A->GetActorRenderData();
        A->bIsOpaque = bOpaque;
        A->bIsTransparent = bTransparent;
        A->bIsGlow = bGlow;
        A->bIsRefract = bRefract;
        Level->ActorsForceDisplay.AddItem(A);
        return A;
    }

    FCameraSceneNode View()
    {
        FCameraSceneNode Node(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f);
        Node.Model = Level->Model;
        Node.Level = Level;
        return Node;
    }
};

TEST_F(LevelRender, PassesRunInOrderWithTheirDrawMasks)
{
    Shown(1, 0, 0, 0);
    Shown(1, 0, 1, 0);
    Shown(0, 1, 0, 1);
    Shown(0, 1, 1, 0);
    FCameraSceneNode Node = View();
    Node.ZoneTransitionInfo.GlowIntensity = 1.f;
    RenderLevel(&Node, &RI);
    // Opaque pass (two actors), refraction, translucent pass (two), glow of
    // the opaque glow actor, glow of the translucent one; both masks after.
    const std::vector<DWORD> Expected{ 1, 1, 0x40, 2, 2, 8, 0x10 };
    EXPECT_EQ(DrawLog(), Expected);
    EXPECT_EQ(Node.DrawFlags, 3u);
    EXPECT_EQ(RootRenderState, nullptr);
    EXPECT_EQ(RI.CurRenderingMode, ERenMode_Normal);

    // Outside render map 5 there is no refraction, glow or god rays.
    DrawLog().clear();
    PC->RendMap = 16;
    PC->Misc1 = 1;
    FCameraSceneNode Plain = View();
    Plain.ZoneTransitionInfo.GlowIntensity = 1.f;
    RenderLevel(&Plain, &RI);
    const std::vector<DWORD> PlainExpected{ 1, 1, 0x40, 2, 2 };
    EXPECT_EQ(DrawLog(), PlainExpected);
}

TEST_F(LevelRender, FullListsDropWhatComesAfter)
{
    AActor* const A = Spawn();
    A->bIsRefract = 1;
    FDynamicActor* const Record = A->GetActorRenderData();
    FRenderState* const S = new FRenderState{};
    S->StorePostEffectActor = 1;
    for (INT i = 0; i < 3201; i++)
        AddOpaqueActor(*S, Record);
    EXPECT_EQ(S->NbrOpaqueActor, 3200);
    for (INT i = 0; i < 1001; i++)
        AddTransparentActor(*S, Record);
    EXPECT_EQ(S->NbrTransparentItem, 1000);
    EXPECT_EQ(S->NbrRefractActor, 20);
    delete S;
}

// Lights reach an actor through its leaves' lists: each once, none dark,
// and a pawn's pawn light first.
TEST_F(LevelRender, ActorLightsFromTheLeaves)
{
    UModel* const M = Level->Model;
    if (!Level->PawnLight)
        Level->PawnLight = new FDynamicLight(nullptr);
    M->Leaves.AddItem(FLeaf{ 0, INDEX_NONE, INDEX_NONE, INDEX_NONE, 0 });
    M->Leaves.AddItem(FLeaf{ 0, INDEX_NONE, INDEX_NONE, INDEX_NONE, 0 });
    auto MakeLight = [&](FLOAT Brightness) {
        AActor* const L = Spawn(FVector(0.f, 0.f, 0.f));
        L->LightGroup01_DefaultBSP = 1;
        L->LightGroup03_DefaultSkinMesh = 1;
        L->LightBrightness = Brightness;
        L->LightType = 1;
        return L->GetLightRenderData();
    };
    FDynamicLight* const Shared = MakeLight(100.f);
    FDynamicLight* const Dark = MakeLight(0.f);
    FDynamicLight* Leaf0[] = { Shared, Dark, nullptr };
    FDynamicLight* Leaf1[] = { Shared, nullptr };
    FDynamicLight** LeafLights[] = { Leaf0, Leaf1 };
    FCameraSceneNode Node = View();
    FRenderState* const S = new FRenderState{};
    S->SceneNode = &Node;
    S->Level = Level;
    S->Model = M;
    S->LeafLights = LeafLights;
    AActor* const A = Spawn();
    A->Leaves.AddItem(0);
    A->Leaves.AddItem(1);
    FDynamicActor* const Record = A->GetActorRenderData();
    Record->BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), 10.f);
    FDynamicLight* Lights[ACTOR_LightSlots] = { (FDynamicLight*)1, (FDynamicLight*)1, (FDynamicLight*)1 };
    ComputeLightOnActor(A, *S, Record, Lights);
    EXPECT_EQ(Lights[0], Shared);
    EXPECT_EQ(Lights[1], nullptr);

    A->LightGroup = 2;
    Node.ZoneTransitionInfo.PawnAmbientColor = FColor(1, 2, 3, 4);
    ComputeDynLightOnPawn(A, *S, Record, Lights);
    EXPECT_EQ(Lights[0], Level->PawnLight);
    EXPECT_EQ(Lights[1], Shared);
    EXPECT_EQ(Lights[2], nullptr);
    EXPECT_EQ(Record->AmbientColor, FColor(1, 2, 3, 4));
    delete S;
}

}

namespace
{

// Zone 1 (the viewer's, at the origin looking down +X) opens through a
// door portal at x = 100 onto zone 2, whose one drawn node faces the
// viewer at x = 300.
class DoorPortal : public LevelRender
{
protected:
    AMover* Door = nullptr;
    UModel* M = nullptr;

    void SetUp() override
    {
        LevelRender::SetUp();
        M = Level->Model;
        M->NumZones = 3;
        M->Leaves.AddItem(FLeaf{ 1, INDEX_NONE, INDEX_NONE, INDEX_NONE, 0 });
        M->Sections.AddItem(FBspSection{});
        M->Sections(0).NumNodes = 2;
        ABrush* const Brush = Spawn<ABrush>();
        Brush->DrawScale = 1.f;                 // the test class's defaults scale to nothing
        Brush->DrawScale3D = FVector(1.f, 1.f, 1.f);
        Brush->ClearRenderData();
        Brush->Brush = NewModel();
        Brush->Brush->Polys = ConstructObject<UPolys>(UPolys::StaticClass(), UObject::GetTransientPackage());
        FPoly Poly;
        Poly.Init();
        Poly.Normal = FVector(1.f, 0.f, 0.f);
        Poly.Vertex[0] = FVector(100.f, 50.f, -50.f);
        Poly.Vertex[1] = FVector(100.f, 50.f, 50.f);
        Poly.Vertex[2] = FVector(100.f, -50.f, 50.f);
        Poly.Vertex[3] = FVector(100.f, -50.f, -50.f);
        Poly.NumVertices = 4;
        Brush->Brush->Polys->Element.AddItem(Poly);
        Door = Spawn<AMover>();
        Brush->LinkedMover1 = Door;
        const INT iPortal = AddSurface(M), iWall = AddSurface(M);
        M->Surfs(iPortal).PolyFlags = 0x04000000u;
        M->Surfs(iPortal).Actor = Brush;
        M->Surfs(iPortal).iBrushPoly = 0;
        M->Surfs(iWall).PolyFlags = 0;
        FBspNode Portal;
        Portal.Plane = FPlane(1.f, 0.f, 0.f, 100.f);
        Portal.ZoneMask = 0x6;
        Portal.iSurf = iPortal;
        Portal.iFront = 1;
        Portal.iZone[0] = 1;
        Portal.iZone[1] = 2;
        Portal.iLeaf[0] = 0;
        Portal.ExclusiveSphereBound = FSphere(FVector(100.f, 0.f, 0.f), 70.f);
        M->Nodes.AddItem(Portal);
        FBspNode Wall;
        Wall.Plane = FPlane(-1.f, 0.f, 0.f, -300.f);
        Wall.ZoneMask = 0x4;
        Wall.iSurf = iWall;
        Wall.iZone[0] = Wall.iZone[1] = 2;
        Wall.iSection = 0;
        Wall.ExclusiveSphereBound = FSphere(FVector(300.f, 0.f, 0.f), 10.f);
        M->Nodes.AddItem(Wall);
        PC->ShowFlags |= 0x02000000;        // BSP shown
    }

    struct FWalk
    {
        FRenderState State{};
        FZoneInfo    Zones[VIEW_MaxZones];
    };

    // The walk of the view from zone 1, with an anti-portal in zone 1 when given.
    FWalk* Walk(FCameraSceneNode& Node, const FConvexVolume* AntiPortal)
    {
        FWalk* const W = new FWalk();
        FRenderState& S = W->State;
        S.SceneNode = &Node;
        S.RI = &RI;
        S.Level = Level;
        S.Model = M;
        S.Zones = W->Zones;
        auto Zeroed = [](INT Bytes) {
            BYTE* const P = (BYTE*)GSceneMem.PushBytes(Bytes, 16);
            appMemset(P, 0, Bytes);
            return P;
        };
        S.LeafLights = (FDynamicLight***)Zeroed(sizeof(void*) * M->Leaves.Num());
        S.LeafProjectors = (FProjectorRenderInfo***)Zeroed(sizeof(void*) * M->Leaves.Num());
        S.RenderedPortals = Zeroed(8);
        S.BspDrawLists = (FBspDrawList**)Zeroed(sizeof(void*) * M->Sections.Num());
        const FConvexVolume* const Frustum = new (GSceneMem) FConvexVolume(Node.GetViewFrustum());
        W->Zones[1].Portals = new (GSceneMem) FZoneInfo::FVolumeNode{ Frustum, nullptr };
        if (AntiPortal)
            W->Zones[1].AntiPortals = new (GSceneMem) FZoneInfo::FVolumeNode{ AntiPortal, nullptr };
        S.ActiveZones = new (GSceneMem) TList<INT>{ 1, nullptr };
        S.ActiveZoneMask = 1ull << 1;
        FDynamicLight* Lights[1] = {};
        FProjectorRenderInfo* Projectors[1] = {};
        TraverseBSP(&Node, S, Lights, Projectors, 0, 0);
        return W;
    }
};

TEST_F(DoorPortal, ADoorAtRestAndAWhollyCoveringAntiPortalKeepTheZoneUnreached)
{
    FConvexVolume Whole;                        // no planes: everything is inside
    FConvexVolume Half;
    Half.BoundingPlanes[Half.NumPlanes++] = FPlane(0.f, 1.f, 0.f, 0.f);
    struct FCase { BYTE Key; const FConvexVolume* AntiPortal; bool bReached; };
    const FCase Cases[] = {
        { 0, nullptr, false }, { 1, nullptr, true }, { 1, &Whole, false }, { 1, &Half, true },
    };
    for (const FCase& C : Cases)
    {
        Door->KeyNum = C.Key;
        FCameraSceneNode Node = View();
        Node.ViewZone = 1;
        FWalk* const W = Walk(Node, C.AntiPortal);
        const INT Index = (INT)(&C - Cases);
        EXPECT_EQ((W->State.ActiveZoneMask >> 2) & 1, C.bReached ? 1u : 0u) << Index;
        EXPECT_EQ(W->State.SectionDrawList != nullptr, C.bReached) << Index;
        // A partly covering anti-portal goes on to the zone behind the portal.
        EXPECT_EQ(W->Zones[2].AntiPortals != nullptr, C.AntiPortal == &Half) << Index;
        delete W;
    }
}

}
