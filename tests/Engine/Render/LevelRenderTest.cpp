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
        if (!GSceneMem.DefaultChunkSize)
            GSceneMem.Init(32768);
        Mark = new FMemMark(GSceneMem);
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
        Mark->Pop();
        delete Mark;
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
