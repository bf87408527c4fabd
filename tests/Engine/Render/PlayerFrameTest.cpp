// The player's frame drawn through the game engine's Draw into the recording
// device: the order of its layers, camera effects up to the final one, the
// letterboxed level, the HUD's area and its overlay, the controller's names;
// a level view's stencil tile; the depth-complexity overlay; an actor drawn
// alone with its lights and the level's moving projectors.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DrawProbe.h"
#include "GameEngine/EngineTestSupport.h"
#include "FreshProcess.h"
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"

namespace
{

INT EffectIndex(UObject* Effect);

// A camera effect that logs its work before and after the level, with
// its FinalEffect flag as script reads it.
class UTestCameraEffect : public UCameraEffect
{
    DECLARE_CLASS(UTestCameraEffect, UCameraEffect, 0, Engine)
    DWORD FinalEffect = 0;
    UTestCameraEffect() {}
    void PreRender(UViewport*, FRenderInterface*) override { LogCall("Pre " + std::to_string(EffectIndex(this))); }
    void PostRender(UViewport*, FRenderInterface*) override { LogCall("Post " + std::to_string(EffectIndex(this))); }
    void StaticConstructor()
    {
        UObject* const Memory = StaticAllocateObject(UBoolProperty::StaticClass(), GetClass(),
                                                     FName("FinalEffect", FNAME_Add), ObjectFlags_Public, nullptr,
                                                     GError, nullptr, nullptr);
        UBoolProperty* const Flag =
            new(Memory) UBoolProperty(EC_CppProperty, (INT)offsetof(UTestCameraEffect, FinalEffect), "Effect", 0);
        Flag->BitMask = 1;
    }
};

// A player controller whose overlay after the world is logged before it draws.
class AFrameController : public APlayerController
{
    DECLARE_CLASS(AFrameController, APlayerController, 0, Engine)
    AFrameController() {}
    using APlayerController::PostRender;
    void PostRender(FSceneNode* SceneNode) override
    {
        LogCall("Controller.PostRender");
        APlayerController::PostRender(SceneNode);
    }
};

// The canvas of the frame being drawn.
UCanvas* GFrameCanvas = nullptr;

// A HUD whose script PostRender logs whether it got the frame's canvas and
// ran inside the HUD flag.
class AFrameHUD : public AHUD
{
    DECLARE_CLASS(AFrameHUD, AHUD, 0, Engine)
    AFrameHUD() {}
    void execPostRender(FFrame& Stack, void* const)
    {
        const bool bFrameCanvas = *(UCanvas**)Stack.Locals == GFrameCanvas;
        LogCall(std::string("HUD.PostRender") + (bFrameCanvas ? " canvas" : "") +
                ((GUglyHackFlags & HACK_HUDPostRender) ? " flagged" : ""));
    }
};

class UFrameUI : public URecordingUI
{
    DECLARE_CLASS(UFrameUI, URecordingUI, 0, Engine)
    UFrameUI() {}
    UBOOL Draw(UViewport*) override { LogCall("UI.Draw"); return 1; }
};

// A device that logs when the frame's end lets a vertex pool go.
class UFrameDevice : public URecordingRenderDevice
{
    DECLARE_CLASS(UFrameDevice, URecordingRenderDevice, 0, Engine)
    UFrameDevice() {}
    void FlushResource(QWORD) override { LogCall("RenDev.FlushResource"); }
};

class UFrameMaster : public UInteractionMaster
{
    DECLARE_CLASS(UFrameMaster, UInteractionMaster, 0, Engine)
    UFrameMaster() {}
    void eventProcess_PreRender(TArray<UInteraction*>, UCanvas*) override { LogCall("Master.PreRender"); }
    void eventProcess_PostRender(TArray<UInteraction*>, UCanvas*) override { LogCall("Master.PostRender"); }
};

std::vector<UTestCameraEffect*> GEffects;

INT EffectIndex(UObject* Effect)
{
    for (size_t i = 0; i < GEffects.size(); i++)
        if (GEffects[i] == Effect)
            return (INT)i;
    return -1;
}

// A viewport of 640 x 480 with a canvas that draws the level, its player
// in a lit solid view, an interaction master and a user interface; the
// frame's rooms log what they are asked.
struct FFrameWorld
{
    FEngineWorld World;
    UGameEngine* Engine = nullptr;
    URecordingClient* Client = nullptr;
    URecordingViewport* Viewport = nullptr;
    URecordingRenderDevice* Device = nullptr;
    APlayerController* PC = nullptr;

    FFrameWorld()
    {
        StartCanvasDrawing();
        GIsRunning = 1;
        ULevel* const Level = NewTestLevel("Frame");
        Level->AddToRoot();
        Level->BuiltRenderData = 1;
        PC = (APlayerController*)PlaceTestActor(Level, AFrameController::StaticClass());
        PC->RendMap = 16;
        Engine = FEngineWorld::New<UGameEngine>();
        Engine->GLevel = Level;
        GEngine = Engine;
        Engine->UserInterface = FEngineWorld::New<UFrameUI>();
        Client = FEngineWorld::New<URecordingClient>();
        Client->InteractionMaster = FEngineWorld::New<UFrameMaster>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Device = FEngineWorld::New<UFrameDevice>();
        Viewport->RenDev = Device;
        Viewport->Actor = PC;
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        Viewport->RenderTarget = FViewportRenderTarget(Viewport);
        UCanvas* const Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        Canvas->Viewport = Viewport;
        Canvas->bRenderLevel = 1;
        Viewport->Canvas = Canvas;
        Device->RI.Echo = LogCall;
        Device->RI.EchoNames = { "SetViewport", "Clear", "ApplyPostEffect", "PixoSetHint" };
        // The level draws an actor in every view, which logs the rows it is drawn in.
        Level->Model = NewModel();
        ShowInEveryView(PlaceTestActor(Level, ALevelTestActor::StaticClass()));
        UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) {
            const FRecordedRenderState& S = ((FRecordingRenderInterface*)Call.RI)->State;
            LogCall("RenderLevel rows " + std::to_string(S.ViewY) + "+" + std::to_string(S.ViewHeight));
        };
        GCalls().clear();
    }

    // Camera effects 0 .. Count - 1, the one at Final (if any) flagged final.
    void SetEffects(INT Count, INT Final)
    {
        GEffects.clear();
        PC->CameraEffects.Empty();
        for (INT i = 0; i < Count; i++)
        {
            UTestCameraEffect* const Effect = FEngineWorld::New<UTestCameraEffect>();
            Effect->FinalEffect = i == Final;
            GEffects.push_back(Effect);
            PC->CameraEffects.AddItem(reinterpret_cast<UCameraEffect*>(Effect));
        }
    }

    ~FFrameWorld() { UDrawProbeInstance::OnRender = nullptr; }

    // Each frame starts with a vertex pool in its last frame of life.
    std::vector<std::string> Draw()
    {
        FVertexPool* const Pool = new FVertexPool;
        Pool->LifeTimeFrames = 1;
        Pool->NextPool = VertexPools.FirstVertexPool;
        VertexPools.FirstVertexPool = Pool;
        GCalls().clear();
        Engine->Draw(Viewport, 1, nullptr, nullptr);
        return GCalls();
    }
};

using FCalls = std::vector<std::string>;

} // namespace

IMPLEMENT_CLASS(UTestCameraEffect)
IMPLEMENT_CLASS(AFrameController)
IMPLEMENT_CLASS(AFrameHUD)
IMPLEMENT_CLASS(UFrameUI)
IMPLEMENT_CLASS(UFrameMaster)
IMPLEMENT_CLASS(UFrameDevice)

TEST(PlayerFrame, LayersDrawInOrderAroundTheLetterboxedLevel)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        W.SetEffects(4, 2);
        W.Viewport->bRenderCinematics = 1;
        W.Viewport->CinematicsRatio = 1.25f;
        const FCalls Expected = {
            "RenDev.Lock", "Clear 0 FFFFFFFF", "Master.PreRender",
            "Clear 1 00000000", "SetViewport 640x384", "Pre 3", "Pre 2",
            "Clear 1 00000000", "RenderLevel rows 48+384",      // the level clears its view, then draws
            "SetViewport 640x480", "ApplyPostEffect", "Post 2", "Controller.PostRender",
            "PixoSetHint 2", "Master.PostRender", "UI.Draw", "RenDev.FlushResource", "RenDev.Unlock",
        };
        EXPECT_EQ(W.Draw(), Expected);
        EXPECT_FLOAT_EQ(W.Viewport->ScaleY, 1.0f);
        EXPECT_EQ(W.Device->RI.CallsStartingWith("SetViewport 0 48"), FCalls{ "SetViewport 0 48 640 384" });
        // The canvas took the viewport's size and is left green.
        EXPECT_EQ(W.Viewport->Canvas->ClipX, 640.f);
        EXPECT_EQ(W.Viewport->Canvas->Color, FColor(0, 255, 0, 255));
        EXPECT_TRUE(W.Device->RI.Stack.empty());
    });
}

TEST(PlayerFrame, CameraEffectsRunToTheFinalOneAndPostRenderFromThere)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        struct FCase { INT Count, Final; FCalls Effects; };
        const FCase Cases[] = {
            { 4, 2, { "Pre 3", "Pre 2", "Post 2" } },
            { 4, -1, { "Pre 3", "Pre 2", "Pre 1", "Pre 0", "Post 0", "Post 1", "Post 2", "Post 3" } },
            { 3, 0, { "Pre 2", "Pre 1", "Pre 0", "Post 0" } },
            { 0, -1, {} },
        };
        for (const FCase& C : Cases)
        {
            W.SetEffects(C.Count, C.Final);
            FCalls Effects;
            for (const std::string& Call : W.Draw())
                if (Call.rfind("Pre ", 0) == 0 || Call.rfind("Post ", 0) == 0)
                    Effects.push_back(Call);
            EXPECT_EQ(Effects, C.Effects) << C.Count << " effects, final " << C.Final;
        }
    });
}

TEST(PlayerFrame, HudScaleNarrowsOnlyStrictlyBetweenZeroAndOne)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        struct FCase { FLOAT Scale; FCalls Viewports; };
        const FCase Cases[] = {
            { 0.f, {} }, { 1.f, {} }, { 0.5f, { "SetViewport 320 0 320 480", "SetViewport 0 0 640 480" } },
        };
        for (const FCase& C : Cases)
        {
            W.Client->ScaleHUDX = C.Scale;
            W.Draw();
            EXPECT_EQ(W.Device->RI.CallsStartingWith("SetViewport"), C.Viewports) << C.Scale;
            W.Device->RI.Reset();
        }
    });
}

TEST(PlayerFrame, AHiddenLevelIsClearedAndNotDrawn)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        W.Viewport->Canvas->bRenderLevel = 0;
        const FCalls Expected = { "RenDev.Lock", "Clear 0 FFFFFFFF", "Clear 1 00000000", "Master.PreRender",
                                  "PixoSetHint 2", "Master.PostRender", "UI.Draw", "RenDev.FlushResource",
                                  "RenDev.Unlock" };
        EXPECT_EQ(W.Draw(), Expected);
    });
}

TEST(PlayerFrame, TheHudDrawsOnTheFramesCanvasWhenShownOverADrawnLevel)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        GIsScriptable = 1;                       // script events run in a level that has begun play
        W.Engine->GLevel->GetLevelInfo()->bBegunPlay = 1;
        AddNativeEvent(AFrameHUD::StaticClass(), "PostRender", static_cast<Native>(&AFrameHUD::execPostRender),
                       sizeof(UCanvas*));
        HashNativeEvents(AFrameHUD::StaticClass());
        AFrameHUD* const HUD = (AFrameHUD*)PlaceTestActor(W.Engine->GLevel, AFrameHUD::StaticClass());
        GFrameCanvas = W.Viewport->Canvas;
        enum { ShowHUD = 0x100 };
        struct FCase { DWORD ShowFlags; UBOOL bRenderLevel; UBOOL bHUD; bool bDrawn; };
        const FCase Cases[] = {
            { ShowHUD, 1, 1, true }, { 0, 1, 1, false }, { ShowHUD, 0, 1, false }, { ShowHUD, 1, 0, false },
        };
        for (const FCase& C : Cases)
        {
            W.PC->ShowFlags = C.ShowFlags;
            W.PC->myHUD = C.bHUD ? HUD : nullptr;
            W.Viewport->Canvas->bRenderLevel = C.bRenderLevel;
            const FCalls Calls = W.Draw();
            FCalls Expected = { "PixoSetHint 2", "Master.PostRender" };
            if (C.bDrawn)
                Expected.insert(Expected.begin() + 1, "HUD.PostRender canvas flagged");
            FCalls Seen;
            for (const std::string& Call : Calls)
                if (Call == "PixoSetHint 2" || Call.rfind("HUD.", 0) == 0 || Call == "Master.PostRender")
                    Seen.push_back(Call);
            EXPECT_EQ(Seen, Expected) << C.ShowFlags << C.bRenderLevel << C.bHUD;
            EXPECT_EQ(GUglyHackFlags & HACK_HUDPostRender, 0u);
        }
    });
}

TEST(PlayerFrame, TheControllersQueuedNamesLastOneFrameOfADrawnLevel)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        for (const UBOOL bRenderLevel : { 0, 1 })
        {
            W.PC->PlayerNameArray.Empty();
            W.PC->PlayerNameArray.AddZeroed(1);
            W.Viewport->Canvas->bRenderLevel = bRenderLevel;
            W.Draw();
            EXPECT_EQ(W.PC->PlayerNameArray.Num(), bRenderLevel ? 0 : 1) << bRenderLevel;
        }
    });
}

TEST(PlayerFrame, DepthComplexityCountsInTheStencilAndShowsSixteenLevels)
{
    RunInFreshProcess([] {
        FFrameWorld W;
        W.PC->RendMap = 8;
        W.Draw();
        const std::vector<std::string> Stencil = W.Device->RI.CallsStartingWith("SetStencilOp 3");
        ASSERT_EQ(Stencil.size(), 16u);
        EXPECT_EQ(Stencil.front(), "SetStencilOp 3 FFFFFFF1 0000000F");
        EXPECT_EQ(Stencil.back(), "SetStencilOp 3 FFFFFFF0 0000000F");
        // The overlay and the legend: one tile each per level.
        INT Tiles = 0;
        for (const FRecordedDraw& D : W.Device->RI.Draws)
            Tiles += D.Type == PT_TriangleList && D.NumPrimitives == 2;
        EXPECT_EQ(Tiles, 32);
        EXPECT_EQ(W.Device->RI.CallsStartingWith("SetStencilOp 8 00000000 00000000").size(), 17u);
    });
}

namespace
{
class LevelViews : public SceneWorld
{
protected:
    FRecordingRenderInterface RI;
    URecordingRenderDevice* Device = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Device = ConstructObject<URecordingRenderDevice>(URecordingRenderDevice::StaticClass());
        Viewport->RenDev = Device;
    }
};
} // namespace

TEST_F(LevelViews, AChildViewsStencilTileIsDrawnOnlyWithDeviceStencil)
{
    FCameraSceneNode Root(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f);
    for (const UBOOL bStencil : { 0, 1 })
    {
        Device->UseStencil = bStencil;
        Viewport->NextStencilMask = 4;
        FSkySceneNode Sky(&Root, 0);
        RI.Reset();
        Sky.Render(&RI);
        EXPECT_EQ(RI.Draws.size(), bStencil ? 2u : 0u) << bStencil;
        EXPECT_EQ(RI.CallsStartingWith("SetStencilOp").front(),
                  bStencil ? "SetStencilOp 6 00000004 00000004" : "SetStencilOp 8 FFFFFFFF FFFFFFFF");
        EXPECT_TRUE(RI.Stack.empty());
    }
    // A root view without fog of its volume takes the zones' fog, off unless shown.
    RI.Reset();
    Root.Render(&RI);
    EXPECT_EQ(RI.State.FogEnable, 0);
}

namespace
{
std::vector<FDynamicLight*> GActorLights;
} // namespace

TEST_F(LevelViews, AnActorDrawnAloneTakesThePawnLightFirstAndAtMostFourOfItsGroup)
{
    UDrawProbeInstance::OnRender = [](const FDrawProbeCall& Call) {
        GActorLights.clear();
        for (FDynamicLight** L = Call.Lights; *L; L++)
            GActorLights.push_back(*L);
    };
    UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    M->Leaves.AddItem(FLeaf{ 0, 0, 0, 0, 1 });
    Level->Model = M;
    std::vector<AActor*> L;
    for (INT i = 0; i < 6; i++)
    {
        L.push_back(Spawn(FVector(10.f * i, 0.f, 0.f)));
        L.back()->LightGroup03_DefaultSkinMesh = i != 1;     // the second is of no group of the actor's
        L.back()->LightRadius = 255;
        M->Lights.AddItem(L.back());
    }
    M->Lights.AddItem(nullptr);
    FDynamicLight PawnLight(nullptr);
    Level->PawnLight = &PawnLight;
    AActor* const Actor = Spawn();
    Actor->DrawType = DT_Mesh;
    Actor->Mesh = NewDrawProbeMesh();
    Actor->Leaves.AddItem(0);
    FActorSceneNode Node(Viewport, &Target, Actor, PC, FVector(-100, 0, 0), FRotator(0, 0, 0), 90.f, 10.f);

    struct FCase { INT RendMap; BYTE LightGroup; std::vector<FDynamicLight*> Lights; };
    const FCase Cases[] = {
        { 5, 2, { &PawnLight, L[0]->GetLightRenderData(), L[2]->GetLightRenderData(), L[3]->GetLightRenderData() } },
        { 5, 40, {} },                      // no such group: no light, and no shift past the word
        { Solid, 2, {} },                   // a view without lights
    };
    for (const FCase& C : Cases)
    {
        PC->RendMap = C.RendMap;
        Actor->LightGroup = C.LightGroup;
        RI.Reset();
        Node.Render(&RI);
        EXPECT_EQ(GActorLights, C.Lights) << (INT)C.LightGroup;
        EXPECT_TRUE(RI.Stack.empty());
    }
    Level->PawnLight = nullptr;
    Actor->Mesh = nullptr;
    UDrawProbeInstance::OnRender = nullptr;
}

namespace
{
std::vector<FProjectorRenderInfo*> GActorProjectors;

using FRecords = std::vector<FProjectorRenderInfo*>;

// A level whose moving projectors' records reach an actor drawn alone: the
// list the actor's view gathers for its drawer.
class ActorProjectors : public LevelViews
{
protected:
    AActor* Actor = nullptr;

    void SetUp() override
    {
        LevelViews::SetUp();
        Info->TimeSeconds = 20.f;
        Actor = Spawn();
        Actor->DrawType = DT_FluidSurface;
        Actor->bAcceptsProjectors = 1;
    }

    void TearDown() override
    {
        Actor->Mesh = nullptr;
        Actor->StaticMesh = nullptr;
        LevelViews::TearDown();
    }

    // A record of Projector (none: abandoned) on the level's list, which holds its one reference.
    FProjectorRenderInfo* Listed(AProjector* Projector)
    {
        FProjectorRenderInfo* const R = new FProjectorRenderInfo(nullptr);
        R->Projector = Projector;
        Level->DynamicProjectors.AddItem(R);
        return R;
    }

    FRecords Draw()
    {
        FActorSceneNode Node(Viewport, &Target, Actor, PC, FVector(-100, 0, 0), FRotator(0, 0, 0), 90.f, 10.f);
        GActorProjectors.clear();
        FMemMark Mark(GSceneMem);
        if (Actor->bAcceptsProjectors)
            for (FProjectorList* P = GatherActorProjectors(&Node, Actor, *Actor->GetActorRenderData()); P; P = P->Next)
                GActorProjectors.push_back(P->Info);
        Mark.Pop();
        return GActorProjectors;
    }
};
} // namespace

TEST_F(ActorProjectors, OnlyLiveRecordsInViewAndInTheFrustumReachTheActor)
{
    AProjector* const Hidden = Spawn<AProjector>();
    Hidden->bOnlyOwnerSee = 1;                  // not the viewer's
    FProjectorRenderInfo* const Abandoned = Listed(nullptr);
    FProjectorRenderInfo* const Expired = Listed(Spawn<AProjector>());
    Expired->Expires = 19.f;
    Expired->AddReference();                    // kept here to see the list let go
    FProjectorRenderInfo* const Away = Listed(Spawn<AProjector>());
    Away->FrustumPlanes[3] = FPlane(1.f, 0.f, 0.f, 1000.f);     // only X beyond 1000 is inside
    Listed(Hidden);
    FProjectorRenderInfo* const Live = Listed(Spawn<AProjector>());
    // The expired record left at once, the last entry taking its place; the
    // list handed to the drawer has the last one met first.
    EXPECT_EQ(Draw(), (FRecords{ Live, Abandoned }));
    ASSERT_EQ(Level->DynamicProjectors.Num(), 4);
    EXPECT_EQ(Level->DynamicProjectors(1), Live);
    EXPECT_EQ(Level->DynamicProjectors(2), Away);
    EXPECT_EQ(Expired->ReferenceCount, 1);
    EXPECT_EQ(Live->ReferenceCount, 1);
    EXPECT_EQ(Live->LastRenderTime, 20.f);
    Expired->RemoveReference();
    // An actor that takes no projectors is not asked about them.
    Actor->bAcceptsProjectors = 0;
    Info->TimeSeconds = 40.f;
    Abandoned->Expires = 30.f;
    EXPECT_EQ(Draw(), FRecords{});
    EXPECT_EQ(Level->DynamicProjectors.Num(), 4);
}

TEST_F(ActorProjectors, AMeshOrStaticMeshTakesOnlyProjectorsMeantForIt)
{
    // A record without its projector answers by the flags it was made with.
    FProjectorRenderInfo* const Live = Listed(Spawn<AProjector>());
    FProjectorRenderInfo* const Orphan = Listed(nullptr);
    UMesh* const Mesh = (UMesh*)(void*)Viewport;                // only its presence counts here
    UStaticMesh* const StaticMesh = (UStaticMesh*)(void*)Viewport;
    struct FCase { bool bMesh, bStaticMesh; UBOOL bOnSkeletal, bOnStaticMesh; bool bTaken; };
    const FCase Cases[] = {
        { true, false, 1, 0, true }, { true, false, 0, 1, false }, { false, true, 0, 1, true },
        { false, true, 1, 0, false }, { true, true, 1, 1, true }, { false, false, 0, 0, true },
    };
    for (const FCase& C : Cases)
    {
        Actor->Mesh = C.bMesh ? Mesh : nullptr;
        Actor->StaticMesh = C.bStaticMesh ? StaticMesh : nullptr;
        Live->Projector->bProjectOnSkeletal = C.bOnSkeletal;
        Live->Projector->bProjectOnStaticMesh = C.bOnStaticMesh;
        Orphan->ProjectorFlags = (C.bOnSkeletal ? PRF_ProjectOnSkeletal : 0u) |
                                 (C.bOnStaticMesh ? PRF_ProjectOnStaticMesh : 0u);
        EXPECT_EQ(Draw(), C.bTaken ? (FRecords{ Orphan, Live }) : FRecords{})
            << C.bMesh << C.bStaticMesh << C.bOnSkeletal << C.bOnStaticMesh;
    }
}
