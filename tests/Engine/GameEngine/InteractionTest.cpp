// Interactions' natives: console commands through the first viewport with
// the owner as output, and the projections between world and canvas.
#include <gtest/gtest.h>
#include <string>
#include "EngineTestSupport.h"
#include "NativeCalls.h"

// Records the length of every line its command chain hears, and where the output goes.
class ULengthViewport : public URecordingViewport
{
    DECLARE_CLASS(ULengthViewport, URecordingViewport, 0, Engine)
    ULengthViewport() {}
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        LogCall("Exec " + std::to_string(appStrlen(Cmd)) + (&Ar == (FOutputDevice*)this ? " to self" : " to other"));
        return 1;
    }
};
IMPLEMENT_CLASS(ULengthViewport)

namespace
{

// The camera looks along X from the origin; canvas positions map to points 10 units ahead.
class FProjectionDraw : public FRenderServices
{
public:
    FVector CanvasToWorld(UViewport*, AActor*, const FVector& Camera, const FRotator&, FLOAT, const FVector& Point) override
    {
        return Point.X == 0 && Point.Y == 0 ? Camera : Camera + FVector(10.0f, Point.X, Point.Y);
    }
    FVector WorldToCanvas(UViewport*, AActor*, const FVector& Camera, const FRotator&, FLOAT, const FVector& Point) override
    {
        return Point - Camera;
    }
};

// A controller in a real level whose camera logic lifts the camera by 5.
struct FCameraLevels
{
    FEngineLevel Map;
    ARecordingController* Player1 = nullptr;

    FCameraLevels()
    {
        Player1 = Map.Spawn<ARecordingController>();
        ARecordingController::OnEvent = [](ARecordingController*, const std::string& Event, void* Parms) {
            if (Event == "PlayerCalcView")
                ((FCalcViewParms*)Parms)->CameraLocation += FVector(0, 0, 5);
        };
    }
};

// An interaction of the master of a client with one viewport.
UInteraction* NewGlobalInteraction(UViewport*& Viewport)
{
    URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
    Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
    UInteractionMaster* const Master = FEngineWorld::New<UInteractionMaster>();
    Master->Client = Client;
    UInteraction* const Global = FEngineWorld::New<UInteraction>();
    Global->Master = Master;
    return Global;
}

} // namespace

TEST(Interaction, ConsoleCommandsRunThroughTheFirstViewportWithTheOwnerAsOutput)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        ULengthViewport::StaticClass();
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        UViewport* const First = ConstructObject<ULengthViewport>(ULengthViewport::StaticClass(), Client);
        UViewport* const Second = ConstructObject<ULengthViewport>(ULengthViewport::StaticClass(), Client);
        UInteractionMaster* const Master = FEngineWorld::New<UInteractionMaster>();
        Master->Client = Client;
        UInteraction* const Local = FEngineWorld::New<UInteraction>();

        FWarnCapture Warnings;
        EXPECT_FALSE(Local->ConsoleCommand("GETPING"));
        EXPECT_TRUE(Warnings.Contains("without a master"));

        Local->Master = Master;
        Local->ViewportOwner = Second;
        GCalls().clear();
        EXPECT_TRUE(Local->ConsoleCommand(FString(std::string(1500, 'x').c_str())));
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Exec 1000 to other" }));
        Local->ViewportOwner = nullptr;
        GCalls().clear();
        EXPECT_TRUE(Local->ConsoleCommand("GETPING"));
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Exec 7 to self" }));
        (void)First;
    });
}

TEST(Interaction, ScreenToWorldGivesAUnitDirectionOrZero)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        FProjectionDraw Draw;
        FCameraLevels Levels;
        GRenderServices = &Draw;
        UViewport* Viewport = nullptr;
        UInteraction* const Global = NewGlobalInteraction(Viewport);

        // No controller: no camera.
        EXPECT_EQ(Global->ScreenToWorld(FVector(3, 4, 0)), FVector(0, 0, 0));
        Viewport->Actor = Levels.Player1;
        const FVector Direction = Global->ScreenToWorld(FVector(0, 10, 0));
        EXPECT_NEAR(Direction.Size(), 1.0f, 1e-6f);
        EXPECT_NEAR(Direction.X, Direction.Z, 1e-6f);
        EXPECT_EQ(Global->ScreenToWorld(FVector(0, 0, 0)), FVector(0, 0, 0));
        // The controller's camera logic moves the camera even from explicit values.
        const FVector Camera(100, 0, 0);
        EXPECT_EQ(Global->WorldToScreen(FVector(100, 0, 0), &Camera), FVector(0, 0, -5));
    });
}

// Script reaches the projections through natives whose camera parameters are optional.
class InteractionNatives : public ::testing::Test, protected FNativeCalls
{
};

TEST_F(InteractionNatives, OmittedCameraParametersStartFromTheController)
{
    RunInFreshProcess([this] {
        FEngineWorld World;
        FProjectionDraw Draw;
        FCameraLevels Levels;
        GRenderServices = &Draw;
        UViewport* Viewport = nullptr;
        UInteraction* const Global = NewGlobalInteraction(Viewport);
        Viewport->Actor = Levels.Player1;
        MakeDriver(UInteraction::StaticClass());

        const FVector Given = Call<FVector>(Global, &UInteraction::execWorldToScreen, [](FScriptAssembler& A) {
            A.VectorConst(100.f, 0.f, 0.f).VectorConst(100.f, 0.f, 0.f).Nothing();
        });
        EXPECT_EQ(Given, FVector(0, 0, -5));
        const FVector Omitted = Call<FVector>(Global, &UInteraction::execWorldToScreen, [](FScriptAssembler& A) {
            A.VectorConst(100.f, 0.f, 0.f).Nothing().Nothing();
        });
        EXPECT_EQ(Omitted, Global->WorldToScreen(FVector(100, 0, 0)));
        Global->Master = nullptr;
        EXPECT_EQ(Call(Global, &UInteraction::execConsoleCommand, [](FScriptAssembler& A) { A.StringConst("GETPING"); }, 7u), 0u);
    });
}
