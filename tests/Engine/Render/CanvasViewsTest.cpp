// The canvas's 3D views as script calls them: a portal into a rectangle with
// its own field of view, single actors with and without an actor, and a
// screen actor lit by the screen lights.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DrawProbe.h"
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"
#include "NativeCalls.h"
#include "ErrorTrap.h"

namespace
{

// What the level views saw of the player while they rendered.
std::vector<FLOAT> GFovWhileRendering;
AViewFovPlayer* GPlayer = nullptr;


class CanvasViews : public SceneWorld, public FNativeCalls
{
protected:
    FRecordingRenderInterface RI;
    AViewFovPlayer* Player = nullptr;
    UCanvas* C = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Player = SeatFovPlayer(&RI);
        GPlayer = Player;
        GFovWhileRendering.clear();
        // An actor in every view of the level records the player's field of view as it is drawn.
        Level->Model = NewModel();
        ShowInEveryView(Spawn<ALevelTestActor>());
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall&) { GFovWhileRendering.push_back(GPlayer->FovAngle); };
        C = NewObject<UCanvas>();
        C->Viewport = Viewport;
        C->ColorModulate = FPlane(1, 1, 1, 1);
        MakeDriver(UCanvas::StaticClass());
    }
    void TearDown() override
    {
        UDrawProbeInstance::OnRender = nullptr;
        Viewport->RI = nullptr;
        SceneWorld::TearDown();
    }

    size_t Count(const std::string& Prefix) const { return RI.CallsStartingWith(Prefix).size(); }
};

} // namespace

// A portal renders from its camera at its own field of view into its
// rectangle, which lies where the canvas draws: from the viewport's corner,
// a letterboxed viewport's lower on the screen.
TEST_F(CanvasViews, APortalRendersFromItsCameraAtItsFieldOfViewAndPutsThePlayersBack)
{
    AActor* const Camera = Spawn(FVector(0.f, 0.f, 100.f));
    std::vector<FVector> Origins;
    UDrawProbeInstance::OnRender = [&](const FDrawProbeCall& Call) {
        GFovWhileRendering.push_back(GPlayer->FovAngle);
        Origins.push_back(Call.SceneNode->ViewOrigin);
    };
    Viewport->OffY = 60;
    Call(C, &UCanvas::execDrawPortal, [Camera](FScriptAssembler& A) {
        A.IntConst(10).IntConst(20).IntConst(100).IntConst(50).ObjectConst(Camera).VectorConst(0, 0, 100)
         .RotationConst(0, 16384, 0).Nothing().Nothing();
    });
    Viewport->OffY = 0;
    EXPECT_EQ(GFovWhileRendering, std::vector<FLOAT>{ 90.f }) << "the field of view defaults to 90";
    ASSERT_EQ(Origins.size(), 1u);
    EXPECT_EQ(Origins[0], FVector(0.f, 0.f, 100.f));
    EXPECT_EQ(Player->FovAngle, 75.f);
    EXPECT_GE(Count("SetViewport 10 80 100 50"), 1u);
    EXPECT_TRUE(RI.Stack.empty()) << "pushed and popped in pairs";
    ASSERT_FALSE(RI.Draws.empty()) << "the black quad under the portal";

    GFovWhileRendering.clear();
    Call(C, &UCanvas::execDrawPortal, [Camera](FScriptAssembler& A) {
        A.IntConst(0).IntConst(0).IntConst(64).IntConst(64).ObjectConst(Camera).VectorConst(0, 0, 0)
         .RotationConst(0, 0, 0).IntConst(40).False();
    });
    EXPECT_EQ(GFovWhileRendering, std::vector<FLOAT>{ 40.f });
    EXPECT_EQ(Player->FovAngle, 75.f);
}

// Without a camera, of no size, or wholly off the viewport (640 x 480), a
// portal draws nothing and changes nothing; none of them is a fault.
TEST_F(CanvasViews, APortalWithoutACameraOrARectangleOnTheScreenDrawsNothing)
{
    FErrorTrap Trap;
    AActor* const Camera = Spawn(FVector(0.f, 0.f, 100.f));
    const struct { const char* What; INT X, Y, W, H; UBOOL bCamera; } Cases[] = {
        { "no camera", 10, 20, 100, 50, 0 },       { "no width", 10, 20, 0, 50, 1 },
        { "a negative height", 10, 20, 100, -5, 1 }, { "right of the screen", 640, 20, 100, 50, 1 },
        { "left of the screen", -100, 20, 100, 50, 1 }, { "below the screen", 10, 480, 100, 50, 1 },
        { "above the screen", 10, -50, 100, 50, 1 },  { "wider than any screen", -10, 0, 0x7FFFFFFF, 50, 1 },
    };
    for (const auto& Case : Cases)
    {
        RI.Reset();
        GFovWhileRendering.clear();
        Call(C, &UCanvas::execDrawPortal, [&](FScriptAssembler& A) {
            A.IntConst(Case.X).IntConst(Case.Y).IntConst(Case.W).IntConst(Case.H);
            if (Case.bCamera)
                A.ObjectConst(Camera);
            else
                A.NoObject();
            A.VectorConst(0, 0, 100).RotationConst(0, 0, 0).Nothing().Nothing();
        });
        EXPECT_TRUE(RI.Draws.empty()) << Case.What;
        EXPECT_EQ(Count("SetViewport"), 0u) << Case.What;
        EXPECT_TRUE(GFovWhileRendering.empty()) << Case.What;
        EXPECT_EQ(Player->FovAngle, 75.f) << Case.What;
    }
    // Partly on the screen is drawn.
    RI.Reset();
    Call(C, &UCanvas::execDrawPortal, [&](FScriptAssembler& A) {
        A.IntConst(600).IntConst(-20).IntConst(100).IntConst(50).ObjectConst(Camera).VectorConst(0, 0, 100)
         .RotationConst(0, 0, 0).Nothing().Nothing();
    });
    EXPECT_GE(Count("SetViewport 600 -20 100 50"), 1u);
}

TEST_F(CanvasViews, SingleActorViewsRestoreTheRenderMap)
{
    // No actor: the depth is still cleared as asked, nothing renders.
    Call(C, &UCanvas::execDrawActor, [](FScriptAssembler& A) { A.NoObject().True().True().Nothing().Nothing(); });
    EXPECT_EQ(Count("Clear 0"), 1u);
    EXPECT_TRUE(GFovWhileRendering.empty());
    EXPECT_EQ(Player->RendMap, Solid);

    AActor* const Shown = Spawn(FVector(100.f, 0.f, 0.f));
    RI.Reset();
    Call(C, &UCanvas::execDrawActorClipped, [Shown](FScriptAssembler& A) {
        A.ObjectConst(Shown).True().FloatConst(8).FloatConst(16).FloatConst(32).FloatConst(24).False().Nothing()
         .Nothing();
    });
    const std::vector<std::string> Areas = RI.CallsStartingWith("SetViewport");
    ASSERT_FALSE(Areas.empty());
    EXPECT_EQ(Areas.front(), "SetViewport 8 16 32 24");
    EXPECT_EQ(Areas.back(), "SetViewport 0 0 640 480") << "the viewport's whole area afterwards";
    EXPECT_EQ(Player->RendMap, Solid);

    // An empty rectangle makes no target and renders nothing.
    RI.Reset();
    Call(C, &UCanvas::execDrawActorClipped, [Shown](FScriptAssembler& A) {
        A.ObjectConst(Shown).False().FloatConst(8).FloatConst(16).FloatConst(0.5f).FloatConst(24).False().Nothing()
         .Nothing();
    });
    EXPECT_EQ(Count("SetViewport"), 0u);
}

TEST_F(CanvasViews, AScreenActorIsLitByTheScreenLightsAndHiddenAfterwards)
{
    AActor* const Shown = Spawn(FVector(100.f, 0.f, 0.f));
    AActor* const Held = Spawn();
    Shown->Attached.AddItem(Held);
    Shown->bHidden = 0;
    Held->bHidden = 0;
    Shown->AmbientGlow = 200;
    C->ColorModulate = FPlane(1.f, 0.5f, 1.f, 1.f);
    Call(C, &UCanvas::execSetScreenLight, [](FScriptAssembler& A) {
        A.IntConst(2).VectorConst(0, 0, 0).Nothing().FloatConst(64.f);
    });
    FDynamicLight& Light = CanvasScreenLight(2);
    Light.Color = FPlane(1.f, 0.8f, 0.6f, 0.f);

    Call(C, &UCanvas::execDrawScreenActor, [Shown](FScriptAssembler& A) {
        A.ObjectConst(Shown).Nothing().False().False();
    });
    EXPECT_TRUE(Shown->bHidden) << "hidden afterwards, whatever it was before";
    EXPECT_TRUE(Held->bHidden);
    EXPECT_EQ(Player->RendMap, Solid);
    const std::vector<std::string> Ambient = RI.CallsStartingWith("SetAmbientLight");
    ASSERT_FALSE(Ambient.empty());
    EXPECT_EQ(Ambient.front(), "SetAmbientLight 100,100,100,100") << "AmbientGlow x the darkest modulation";
    const std::vector<std::string> Lights = RI.CallsStartingWith("SetLight");
    ASSERT_GE(Lights.size(), (size_t)CANVAS_ScreenLights);
    for (INT i = 0; i < CANVAS_ScreenLights; i++)
        EXPECT_EQ(Lights[i], "SetLight " + std::to_string(i) + (i == 2 ? " light" : " none")) << "only slot 2 is on";
    EXPECT_EQ(RI.Calls.back(), "UnSetAllLight") << "the lights are removed last";
    EXPECT_EQ(Light.Color, FPlane(1.f, 0.8f, 0.6f, 0.f)) << "the light's colour is dimmed for the render only";
    Light.Radius = 0.f;

    // Without an actor nothing happens at all.
    RI.Reset();
    Call(C, &UCanvas::execDrawScreenActor, [](FScriptAssembler& A) { A.NoObject().Nothing().False().True(); });
    EXPECT_TRUE(RI.Calls.empty());
}
