// A level view's passes: their order and draw masks, the list limits, the
// lights chosen for an actor from its leaves, the fog each zone draws under,
// and the screen tint's two colours by the view's pitch.
#include <string>
#include "ContentGen.h"
#include "DrawProbe.h"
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
// the origin looking down +X; actors draw as probe meshes, which log the
// draw mask they are drawn under.
class LevelRender : public SceneWorld
{
protected:
    FMemMark* Mark = nullptr;
    UDrawProbeMesh* Probe = nullptr;
    FRecordingRenderInterface RI;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Mark = NewSceneMark();
        Probe = NewDrawProbeMesh();
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) { DrawLog().push_back(Call.SceneNode->DrawFlags); };
        DrawLog().clear();
        Level->Model = NewModel();
        PC->RendMap = Lit;
    }
    void TearDown() override
    {
        UDrawProbeInstance::OnRender = nullptr;
        DropSceneMark(Mark);
        SceneWorld::TearDown();
    }

    AActor* Shown(UBOOL bOpaque, UBOOL bTransparent, UBOOL bGlow, UBOOL bRefract)
    {
        AActor* const A = Spawn(FVector(200.f, 0.f, 0.f), 10.f);
        A->DrawType = DT_Mesh;
        A->Mesh = Probe;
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

// With fog set per zone, each actor draws under its zone's distance fog:
// thin from the near distance, whole at the far one, in both passes.
TEST_F(LevelRender, AnActorDrawsUnderItsZonesFogFromNearToFar)
{
    Info->bFogPerZone = 1;
    Info->bDistanceFog = 1;
    Info->DistanceFogStart = 500.f;
    Info->DistanceFogEnd = 2000.f;
    Info->DistanceFogColor = FColor(10, 20, 30, 255);
    PC->ShowFlags |= 0x00080000;        // fog shown
    Shown(1, 0, 0, 0);
    Shown(0, 1, 0, 0);
    std::vector<FRecordedRenderState> Seen;
    UDrawProbeInstance::OnRender = [&](const FDrawProbeCall& Call) {
        Seen.push_back(((FRecordingRenderInterface*)Call.RI)->State);
    };
    FCameraSceneNode Node = View();
    RenderLevel(&Node, &RI);
    ASSERT_EQ(Seen.size(), 2u) << "the opaque and the translucent actor";
    for (const FRecordedRenderState& State : Seen)
    {
        EXPECT_EQ(State.FogEnable, 1);
        EXPECT_EQ(State.FogStart, 500.f);
        EXPECT_EQ(State.FogEnd, 2000.f);
        EXPECT_EQ(State.FogColor, FColor(10, 20, 30, 255));
    }
}

// A device that keeps the two colours of the last screen tint it is given.
class UScreenTintDevice : public URecordingRenderDevice
{
    DECLARE_CLASS(UScreenTintDevice, URecordingRenderDevice, 0, Engine)
    UScreenTintDevice() {}
    INT TintOn = -1;
    FColor Tint[2] = {};
    INT SetPostEffectStates(EPostEffectStates State, INT Param, FLOAT Value, void* Data) override
    {
        if (State == PES_ScreenColor)
        {
            TintOn = Param;
            const FColor* const Colors = (const FColor*)Data;
            Tint[0] = Colors ? Colors[0] : FColor(0, 0, 0, 0);
            Tint[1] = Colors ? Colors[1] : FColor(0, 0, 0, 0);
        }
        return 0;
    }
};
IMPLEMENT_CLASS(UScreenTintDevice)

std::string Rgb(const FColor& C)
{
    return std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B);
}

// The tint's top and bottom colours by how far the view looks up (w, the z
// of its forward axis): looking up the top is the zone's Up colour and the
// bottom Up x w + Down x (1 - w); looking down the bottom is Down and the
// top Down x -w + Up x (1 + w); each channel truncated. Without a tint the
// device is told it is off.
TEST_F(LevelRender, TheScreenTintBlendsItsTwoColoursByHowFarTheViewLooksUp)
{
    UScreenTintDevice* const Device = ConstructObject<UScreenTintDevice>(UScreenTintDevice::StaticClass());
    Viewport->RenDev = Device;
    const FColor Up(201, 40, 91, 255), Down(20, 243, 130, 255);
    // Pitch in 65536ths of a turn; 5461 is a hair under 30 degrees.
    struct FCase { INT Pitch; FLOAT W; const char* Top; const char* Bottom; };
    const FCase Cases[] = {
        { 16384, 1.f, "201,40,91", "201,40,91" },
        { 8192, 0.7071068f, "201,40,91", "147,99,102" },        // 147.99, 99.46, 102.42
        { 5461, 0.4999723f, "201,40,91", "110,141,110" },       // 110.495, 141.506, 110.501
        { 0, 0.f, "201,40,91", "20,243,130" },
        { -5461, -0.4999723f, "110,141,110", "20,243,130" },     // 110.505, 141.494, 110.499
        { -8192, -0.7071068f, "73,183,118", "20,243,130" },      // 73.01, 183.54, 118.58
        { -16384, -1.f, "20,243,130", "20,243,130" },
    };
    for (const FCase& C : Cases)
    {
        FCameraSceneNode Node(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(C.Pitch, 0, 0), 90.f);
        Node.Model = Level->Model;
        Node.Level = Level;
        Node.ZoneTransitionInfo.UseScreenColor = 1;
        Node.ZoneTransitionInfo.ScreenColorUp = Up;
        Node.ZoneTransitionInfo.ScreenColorDown = Down;
        ASSERT_NEAR(Node.CameraToWorld.M[2][2], C.W, 1e-6f) << C.Pitch;
        // Straight up, the inverted view matrix gives w a float step over 1,
        // which truncates two channels one below Up; the ends are pinned at
        // w = 1 and -1 exactly.
        if (C.W == 1.f || C.W == -1.f)
            Node.CameraToWorld.M[2][2] = C.W;
        Device->TintOn = -1;
        RenderLevel(&Node, &RI);
        EXPECT_EQ(Device->TintOn, 1) << C.Pitch;
        EXPECT_EQ(Rgb(Device->Tint[0]), C.Top) << C.Pitch;
        EXPECT_EQ(Rgb(Device->Tint[1]), C.Bottom) << C.Pitch;
    }
    FCameraSceneNode Plain = View();
    RenderLevel(&Plain, &RI);
    EXPECT_EQ(Device->TintOn, 0);
    Viewport->RenDev = nullptr;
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


// Seven actors in one leaf: six fill the first pack, the seventh starts a
// new pack in front of it; a nested view takes the outermost view's packs.
// The pawn light stands above the eye and to its side.
TEST_F(LevelRender, ALeafsActorsPackSixToAPackNewestInFront)
{
    UModel* const M = Level->Model;
    M->Leaves.AddItem(FLeaf{ 0, INDEX_NONE, INDEX_NONE, INDEX_NONE, 0 });
    if (!Level->PawnLight)
        Level->PawnLight = new FDynamicLight(nullptr);
    std::vector<FDynamicActor*> Records;
    for (INT i = 0; i < 7; i++)
    {
        AActor* const A = Spawn(FVector(200.f, 10.f * i, 0.f));
        FDynamicActor* const Record = A->GetActorRenderData();
        A->Leaves.Empty();
        A->Leaves.AddItem(0);
        Level->DynamicVisibleActorsFM.AddUniqueItem(Record);
        Records.push_back(Record);
    }
    FCameraSceneNode Node = View();
    Node.ZoneTransitionInfo.PawnLightHeigth = 30.f;
    Node.ZoneTransitionInfo.PawnLightRight = 5.f;
    FDynamicLight* Lights[VIEW_MaxLights];
    FProjectorRenderInfo* Projectors[VIEW_MaxProjectors];
    INT NumLights = 0, NumProjectors = 0;
    auto NewState = [&] {
        FRenderState* const S = new FRenderState{};
        S->SceneNode = &Node;
        S->Level = Level;
        S->Model = M;
        return S;
    };
    FRenderState* const Outer = NewState();
    RenderSetup(&Node, *Outer, Lights, Projectors, NumLights, NumProjectors);
    EXPECT_EQ(RootRenderState, Outer);
    const FActorPack* const Head = Outer->LeafActors[0];
    ASSERT_NE(Head, nullptr);
    EXPECT_EQ(Head->NbrActors, 1);
    EXPECT_EQ(Head->DynActorTable[0], Records[6]);
    ASSERT_NE(Head->NextPack, nullptr);
    ASSERT_EQ(Head->NextPack->NbrActors, 6);
    for (INT k = 0; k < 6; k++)
        EXPECT_EQ(Head->NextPack->DynActorTable[k], Records[k]) << k;
    EXPECT_EQ(Head->NextPack->NextPack, nullptr);
    EXPECT_EQ(Level->PawnLight->Position, Node.ViewOrigin + FVector(0.f, 0.f, 30.f) + Node.CameraXNorm * 5.f);

    FRenderState* const Nested = NewState();
    RenderSetup(&Node, *Nested, Lights, Projectors, NumLights, NumProjectors);
    EXPECT_EQ(Nested->LeafActors, Outer->LeafActors);
    EXPECT_EQ(RootRenderState, Outer);
    RootRenderState = nullptr;
    delete Nested;
    delete Outer;
}

// An anti-portal box before the eye hides what lies behind the face it
// turns to the eye, within its four silhouette edges; a shape of more
// than 32 facing planes is cut at 32.
TEST_F(LevelRender, AnAntiPortalHidesWhatLiesWithinItsSilhouette)
{
    AActor* const A = Spawn(FVector(100.f, 0.f, 0.f));
    A->DrawScale = 1.f;                 // the test class's defaults scale to nothing
    A->DrawScale3D = FVector(1.f, 1.f, 1.f);
    A->AntiPortal = MakeBoxVolume(UObject::GetTransientPackage(), FVector(10.f, 50.f, 50.f));
    A->ClearRenderData();
    FDynamicActor* const Record = A->GetActorRenderData();
    const FConvexVolume* const Volume = ExtrudeAntiPortal(FVector(0.f, 0.f, 0.f), Record);
    EXPECT_EQ(Volume->NumPlanes, 5);
    struct FCase { FVector Point; bool bHidden; };
    const FCase Cases[] = {
        { FVector(200.f, 0.f, 0.f), true },   { FVector(200.f, 90.f, 90.f), true },
        { FVector(50.f, 0.f, 0.f), false },   { FVector(200.f, 200.f, 0.f), false },
        { FVector(300.f, 0.f, 200.f), false }, { FVector(-200.f, 0.f, 0.f), false },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(Volume->BoxCheck(C.Point, FVector(0.f, 0.f, 0.f)) == 1, C.bHidden) << (INT)(&C - Cases);

    UConvexVolume* const Many = ConstructObject<UConvexVolume>(UConvexVolume::StaticClass(), UObject::GetTransientPackage());
    for (INT i = 0; i < 40; i++)
    {
        FConvexVolumeFace Face;
        Face.Plane = FPlane(-1.f, 0.f, 0.f, -10.f - i);
        Many->Faces.AddItem(Face);
    }
    A->AntiPortal = Many;
    EXPECT_EQ(ExtrudeAntiPortal(FVector(0.f, 0.f, 0.f), Record)->NumPlanes, (INT)FConvexVolume::MaxPlanes);
}

// A portal square at x = 100 facing a viewer 20 above the origin: the volume
// is what lies beyond it inside the square's silhouette, cut at the zone's
// fog end when asked for a far plane; a polygon of no vertices gives none.
TEST_F(LevelRender, APolygonExtrudesFromTheViewerToItsSilhouette)
{
    Info->bDistanceFog = 1;
    Info->DistanceFogEnd = 2000.f;
    PC->ShowFlags |= 0x00080000;        // fog shown
    FCameraSceneNode Node(Viewport, &Target, PC, FVector(0.f, 0.f, 20.f), FRotator(0, 0, 0), 90.f);
    Node.Model = Level->Model;
    Node.Level = Level;
    FRenderState S{};
    S.SceneNode = &Node;
    S.Level = Level;
    S.Model = Level->Model;
    FPoly Square;
    Square.Init();
    Square.Normal = FVector(-1.f, 0.f, 0.f);
    const FVector Corners[] = { { 100.f, 50.f, 50.f }, { 100.f, 50.f, -50.f }, { 100.f, -50.f, -50.f }, { 100.f, -50.f, 50.f } };
    for (const FVector& V : Corners)
        Square.Vertex[Square.NumVertices++] = V;
    const FConvexVolume* const Near = ExtrudePolygon(S, Square, 0);
    const FConvexVolume* const Far = ExtrudePolygon(S, Square, 1);
    EXPECT_EQ(Near->NumPlanes, 5);
    EXPECT_EQ(Far->NumPlanes, 6);
    // At x = 200 the silhouette spans z -120..80 and y -100..100.
    struct FCase { FVector Point; bool bInside, bInsideFar; };
    const FCase Cases[] = {
        { FVector(200.f, 0.f, 75.f), true, true },    { FVector(200.f, 95.f, -115.f), true, true },
        { FVector(200.f, 0.f, -125.f), false, false }, { FVector(200.f, 0.f, 85.f), false, false },
        { FVector(200.f, 105.f, 20.f), false, false }, { FVector(90.f, 0.f, 20.f), false, false },
        { FVector(2100.f, 0.f, 20.f), true, false },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(Near->BoxCheck(C.Point, FVector(0.f, 0.f, 0.f)) == 1, C.bInside) << (INT)(&C - Cases);
        EXPECT_EQ(Far->BoxCheck(C.Point, FVector(0.f, 0.f, 0.f)) == 1, C.bInsideFar) << (INT)(&C - Cases);
    }
    FPoly Empty;
    Empty.Init();
    EXPECT_EQ(ExtrudePolygon(S, Empty, 1)->NumPlanes, 0);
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

// The wall behind the open door as a mirror: the walk opens one mirror
// view for it, which its stencil list draws through; an invisible mirror
// goes to the stencil list only, a visible one to its section as well.
TEST_F(DoorPortal, AMirrorOpensOneChildViewAndItsStencilList)
{
    Door->KeyNum = 1;
    const INT iWall = M->Nodes(1).iSurf;
    for (const bool bInvisible : { true, false })
    {
        M->Surfs(iWall).PolyFlags = 0x20000000u | (bInvisible ? 0x1u : 0u);
        Viewport->NextStencilMask = 1;
        FCameraSceneNode Node = View();
        Node.ViewZone = 1;
        FWalk* const W = Walk(Node, nullptr);
        const FRenderState& S = W->State;
        ASSERT_NE(S.ChildSceneNodes, nullptr) << bInvisible;
        EXPECT_EQ(S.ChildSceneNodes->Next, nullptr) << bInvisible;
        FMirrorSceneNode* const Mirror = S.ChildSceneNodes->Element->GetMirrorSceneNode();
        ASSERT_NE(Mirror, nullptr) << bInvisible;
        EXPECT_EQ(Mirror->MirrorSurface, iWall);
        EXPECT_EQ(Mirror->ViewZone, 2);
        ASSERT_NE(S.StencilDrawLists, nullptr) << bInvisible;
        EXPECT_EQ(S.StencilDrawLists->Element->StencilMask, Mirror->StencilMask);
        EXPECT_EQ(S.SectionDrawList != nullptr, !bInvisible);
        delete Mirror;
        delete W;
    }
}

// The wall behind the open door as sky, on two coplanar nodes: the east
// zone's sky view opens once, its stencil mask is the view's sky mask, and
// the surface itself is not drawn.
TEST_F(DoorPortal, ASkySurfaceOpensItsSkyViewOnceAndIsNotDrawn)
{
    Door->KeyNum = 1;
    M->NumZones = 4;
    ASkyZoneInfo* const Sky = (ASkyZoneInfo*)Level->SpawnActor(ASkyZoneInfo::StaticClass());
    AZoneInfo* const East = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass());
    ASSERT_TRUE(Sky && East);
    Sky->Region.ZoneNumber = 3;
    East->SkyZone = Sky;
    M->Zones[2].ZoneActor = East;
    M->Zones[3].ZoneActor = Sky;
    M->Surfs(M->Nodes(1).iSurf).PolyFlags = 0x00000080u;
    FBspNode Second = M->Nodes(1);
    M->Nodes(1).iPlane = M->Nodes.AddItem(Second);
    PC->ShowFlags |= 0x4;           // sky shown
    Viewport->NextStencilMask = 1;
    FCameraSceneNode Node = View();
    Node.ViewZone = 1;
    FWalk* const W = Walk(Node, nullptr);
    const FRenderState& S = W->State;
    ASSERT_NE(S.ChildSceneNodes, nullptr);
    EXPECT_EQ(S.ChildSceneNodes->Next, nullptr);
    FSkySceneNode* const SkyView = S.ChildSceneNodes->Element->GetSkySceneNode();
    ASSERT_NE(SkyView, nullptr);
    EXPECT_EQ(SkyView->ViewZone, 3);
    EXPECT_NE(S.SkyStencilMask, 0u);
    EXPECT_EQ(S.SkyStencilMask, SkyView->StencilMask);
    EXPECT_EQ(S.SectionDrawList, nullptr);
    EXPECT_EQ(S.StencilDrawLists, nullptr);
    delete SkyView;
    delete W;
}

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

// With fog set per zone, the translucent wall behind the open door draws
// under the fog of its section's zone, not the view's.
TEST_F(DoorPortal, ATranslucentNodeDrawsUnderItsSectionsZoneFog)
{
    Door->KeyNum = 1;
    AZoneInfo* const East = SpawnFoggyZone(300.f, 1200.f, FColor(40, 50, 60, 255));
    ASSERT_TRUE(East);
    M->Zones[2].ZoneActor = East;
    M->Zones[1].ZoneActor = Info;
    Info->bFogPerZone = 1;
    Info->bDistanceFog = 0;
    PC->ShowFlags |= 0x00080000;        // fog shown
    UMaterial* const Glass = ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage());
    Glass->DrawFlags = 0x2;             // translucent
    M->Surfs(M->Nodes(1).iSurf).Material = Glass;
    M->Sections(0).ZoneId = 2;
    M->Nodes(1).iVertPool = AddVertex(M, FVector(300.f, 0.f, 0.f));   // where the sort finds the node
    FCameraSceneNode Node = View();
    Node.ViewZone = 1;
    RenderLevel(&Node, &RI);
    const std::vector<std::string> Fogs = RI.CallsStartingWith("SetDistanceFog 1");
    EXPECT_EQ(Fogs, std::vector<std::string>{ "SetDistanceFog 1 300 1200 40,50,60,255" });
}

}
