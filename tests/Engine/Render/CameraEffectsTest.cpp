// Camera effects: the motion blur's opacity over frame time, its targets
// made, resized and cleared with the viewport, the blend and copy of
// PostRender; the overlay's alpha; the matinee sub-action's fade and the
// script events it sends.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Level/LevelTestSupport.h"
#include "RecordingRender.h"

namespace
{

// The parameters of the controller's camera-effect events, as script lays them out.
struct FEffectEvent
{
    std::string Name;
    UCameraEffect* Effect;
    UBOOL bSecond;
};
std::vector<FEffectEvent> GEffectEvents;

class AEffectController : public APlayerController
{
    DECLARE_CLASS(AEffectController, APlayerController, 0, Engine)
    AEffectController() {}
    void StaticConstructor() {}
    void execRecordEffect(FFrame& Stack, void* const Result)
    {
        const std::string Name = Stack.Node->GetName();
        UCameraEffect* const Effect = *(UCameraEffect**)Stack.Locals;
        const UBOOL bSecond = Name == "AddCameraEffect" ? *(UBOOL*)(Stack.Locals + sizeof(UCameraEffect*)) : 0;
        GEffectEvents.push_back({ Name, Effect, bSecond });
    }
};
IMPLEMENT_CLASS(AEffectController)

class CameraEffectWorld : public LevelWorld
{
protected:
    ALevelTestPlayer* PC = nullptr;
    UViewport* Viewport = nullptr;
    FRecordingRenderInterface RI;

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<CameraEffectWorld>())
            return;
        UClass* const Class = AEffectController::StaticClass();
        AddNativeEvent(Class, "AddCameraEffect", static_cast<Native>(&AEffectController::execRecordEffect),
                       sizeof(UCameraEffect*) + sizeof(UBOOL));
        AddNativeEvent(Class, "RemoveCameraEffect", static_cast<Native>(&AEffectController::execRecordEffect),
                       sizeof(UCameraEffect*));
        HashNativeEvents(Class);
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        PC = SeatViewportPlayer();
        Viewport = (UViewport*)PC->Player;
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        Viewport->RenderTarget = FViewportRenderTarget(Viewport);
        GEffectEvents.clear();
    }

    template<class T> T* New()
    {
        return ConstructObject<T>(T::StaticClass(), UObject::GetTransientPackage());
    }

    // The colour of the first vertex of each canvas batch sent, in order.
    std::vector<FColor> TileColors() const
    {
        std::vector<FColor> Colors;
        for (const std::vector<BYTE>& Bytes : RI.StreamBytes)
            if (Bytes.size() >= sizeof(FCanvasVertex))
                Colors.push_back(((const FCanvasVertex*)Bytes.data())->Diffuse);
        return Colors;
    }
};

} // namespace

TEST_F(CameraEffectWorld, BlurOpacityFollowsTheTimeBetweenFrames)
{
    UMotionBlur* const Blur = New<UMotionBlur>();
    Blur->BlurAlpha = 128;
    Blur->LastFrameTime = 1.0f;
    const struct { FLOAT Alpha; FLOAT Now; BYTE Opacity; } Cases[] = {
        { 1.f, 1.05f, 191 },    // half blur
        { 1.f, 1.1f, 255 },     // a pause of 0.1 s: none
        { 1.f, 3.0f, 255 },
        { 1.f, 1.0f, 128 },     // same instant: full blur
        { 0.f, 1.0f, 255 },     // no strength
        { 0.5f, 1.0f, 191 },
    };
    for (const auto& C : Cases)
    {
        Blur->Alpha = C.Alpha;
        EXPECT_EQ(Blur->FrameOpacity(C.Now), C.Opacity) << C.Alpha << " " << C.Now;
    }
}

TEST_F(CameraEffectWorld, BlurTargetsFollowTheViewportAndPostRenderCopiesToTheScreen)
{
    UMotionBlur* const Blur = New<UMotionBlur>();
    Blur->Alpha = 1.f;
    Blur->BlurAlpha = 128;
    Blur->LastFrameTime = 1.0f;
    Level->TimeSeconds = 1.05;

    Blur->PreRender(Viewport, &RI);
    for (FAuxRenderTarget* Target : Blur->RenderTargets)
    {
        ASSERT_TRUE(Target);
        EXPECT_EQ(Target->Width, 640);
        EXPECT_EQ(Target->Height, 480);
        EXPECT_EQ(Target->GetFormat(), TEXF_RGBA8);
        EXPECT_TRUE(Target->IsValid());
    }
    EXPECT_EQ(FAuxRenderTarget::StoreBytes(640, 480, TEXF_RGBA8), 640u * 480u * 4u);
    EXPECT_EQ(RI.CallsStartingWith("Clear").size(), 3u) << "both new targets cleared, then the scene target";
    EXPECT_EQ(RI.State.RenderTarget, Blur->RenderTargets[0]);
    EXPECT_EQ(RI.Stack.size(), 1u) << "the scene is drawn inside PreRender's push";

    Blur->PostRender(Viewport, &RI);
    EXPECT_TRUE(RI.Stack.empty());
    EXPECT_FLOAT_EQ(Blur->LastFrameTime, 1.05f);
    // The new frame over the accumulated image with opacity 191, then the copy at full opacity.
    const std::vector<FColor> Colors = TileColors();
    ASSERT_EQ(Colors.size(), 2u);
    EXPECT_EQ(Colors[0], FColor(255, 255, 255, 191));
    EXPECT_EQ(Colors[1], FColor(255, 255, 255, 255));
    ASSERT_EQ(RI.Materials.size(), 2u);
    UShader* const Blend = Cast<UShader>(RI.Materials[0]);
    ASSERT_TRUE(Blend);
    UProxyBitmapMaterial* const Scene = Cast<UProxyBitmapMaterial>(Blend->Diffuse);
    ASSERT_TRUE(Scene);
    EXPECT_EQ(Scene->TextureInterface, Blur->RenderTargets[0]);
    EXPECT_TRUE(Cast<UVertexColor>(Blend->Opacity));
    UProxyBitmapMaterial* const Copy = Cast<UProxyBitmapMaterial>(RI.Materials[1]);
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->TextureInterface, Blur->RenderTargets[1]);

    // A smaller viewport: both targets take its size with a new store, a new
    // revision, and are cleared before the next frame.
    const INT Revision = Blur->RenderTargets[1]->Revision;
    Viewport->SizeX = 320;
    Viewport->SizeY = 200;
    RI.Reset();
    Blur->PreRender(Viewport, &RI);
    for (FAuxRenderTarget* Target : Blur->RenderTargets)
    {
        EXPECT_EQ(Target->Width, 320);
        EXPECT_EQ(Target->Height, 200);
        EXPECT_TRUE(Target->IsValid());
    }
    EXPECT_EQ(Blur->RenderTargets[1]->Revision, Revision + 1);
    EXPECT_EQ(RI.CallsStartingWith("Clear").size(), 3u);
    Blur->PostRender(Viewport, &RI);

    // The same size again: nothing is cleared but the scene target.
    RI.Reset();
    Blur->PreRender(Viewport, &RI);
    EXPECT_EQ(RI.CallsStartingWith("Clear").size(), 1u);
    Blur->PostRender(Viewport, &RI);

    Blur->ConditionalDestroy();
    EXPECT_FALSE(Blur->RenderTargets[0]);
    EXPECT_FALSE(Blur->RenderTargets[1]);
}

TEST_F(CameraEffectWorld, OverlayScalesItsAlphaAndNeedsAMaterial)
{
    UCameraOverlay* const Overlay = New<UCameraOverlay>();
    Overlay->OverlayColor = FColor(10, 20, 30, 200);
    Overlay->Alpha = 0.5f;
    Overlay->PostRender(Viewport, &RI);
    EXPECT_TRUE(RI.Calls.empty());

    Overlay->OverlayMaterial = New<UConstantColor>();
    Overlay->PostRender(Viewport, &RI);
    const std::vector<FColor> Colors = TileColors();
    ASSERT_EQ(Colors.size(), 1u);
    EXPECT_EQ(Colors[0], FColor(10, 20, 30, 100));
    EXPECT_EQ(RI.Materials.back(), Overlay->OverlayMaterial);

    // A strength past 1 (a fade's overshoot) is full alpha, not a wrapped one.
    RI.Reset();
    Overlay->Alpha = 1.5f;
    Overlay->PostRender(Viewport, &RI);
    ASSERT_EQ(TileColors().size(), 1u);
    EXPECT_EQ(TileColors()[0].A, 255);
}

TEST_F(CameraEffectWorld, SubActionFadesTheEffectAndAddsOrRemovesIt)
{
    AEffectController* const Viewer = Spawn<AEffectController>();
    ASceneManager* const Scene = Spawn<ASceneManager>();
    Scene->Viewer = Viewer;
    UCameraOverlay* const Effect = New<UCameraOverlay>();
    USubActionCameraEffect* const Action = New<USubActionCameraEffect>();
    Action->CameraEffect = Effect;
    Action->StartAlpha = 0.f;
    Action->EndAlpha = 1.f;
    Action->PctStarting = 0.2f;
    Action->PctEnding = 0.6f;
    Action->PctDuration = 0.4f;

    EXPECT_TRUE(Action->Update(0.4f, Scene));
    EXPECT_NEAR(Effect->Alpha, 0.5f, 1e-5f);
    ASSERT_EQ(GEffectEvents.size(), 1u);
    EXPECT_EQ(GEffectEvents[0].Name, "AddCameraEffect");
    EXPECT_EQ(GEffectEvents[0].Effect, Effect);
    EXPECT_TRUE(GEffectEvents[0].bSecond);
    EXPECT_EQ(Action->GetStatString(), FString());

    // No duration: straight to the end value; an end value of 0 removes the effect.
    Action->PctDuration = 0.f;
    Action->EndAlpha = 0.f;
    Action->Status = SASTATUS_Running;
    GEffectEvents.clear();
    EXPECT_TRUE(Action->Update(0.3f, Scene));
    EXPECT_FLOAT_EQ(Effect->Alpha, 0.f);
    ASSERT_EQ(GEffectEvents.size(), 1u);
    EXPECT_EQ(GEffectEvents[0].Name, "RemoveCameraEffect");

    // Past its end, an effect that is to go when done is removed whatever its strength.
    Action->PctDuration = 0.4f;
    Action->EndAlpha = 1.f;
    Action->DisableAfterDuration = 1;
    GEffectEvents.clear();
    EXPECT_TRUE(Action->Update(0.8f, Scene));
    EXPECT_EQ(Action->Status, SASTATUS_Ending);
    ASSERT_EQ(GEffectEvents.size(), 1u);
    EXPECT_EQ(GEffectEvents[0].Name, "RemoveCameraEffect");
    // The next update ends the sub-action and sends nothing.
    GEffectEvents.clear();
    EXPECT_FALSE(Action->Update(0.9f, Scene));
    EXPECT_TRUE(GEffectEvents.empty());
}
