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
    // 640 x 480: the canvas centre is (320.5, 240.5).
    Viewport->SizeX = 640;
    Viewport->SizeY = 480;
    Viewport->ScaleX = Viewport->ScaleY = 1.f;
    Viewport->FOVRatioXY = 1.3333334f;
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
        FCameraLevels Levels;
        UViewport* Viewport = nullptr;
        UInteraction* const Global = NewGlobalInteraction(Viewport);

        // No controller: no camera.
        EXPECT_EQ(Global->ScreenToWorld(FVector(3, 4, 0)), FVector(0, 0, 0));
        Viewport->Actor = Levels.Player1;
        // The controller looks along X: the canvas's top left corner lies ahead, left and up.
        const FVector Direction = Global->ScreenToWorld(FVector(0, 10, 0));
        EXPECT_NEAR(Direction.Size(), 1.0f, 1e-5f);
        EXPECT_GT(Direction.X, 0.f);
        EXPECT_LT(Direction.Y, 0.f);
        EXPECT_GT(Direction.Z, 0.f);
        const FVector Ahead = Global->ScreenToWorld(FVector(320.5f, 240.5f, 0));
        EXPECT_NEAR(Ahead.X, 1.0f, 1e-4f) << "the canvas centre is straight ahead";
        // The controller's camera logic moves the camera even from explicit
        // values: a point 5 units above the given camera is at the centre.
        const FVector Camera(100, 0, 0);
        const FVector Centre = Global->WorldToScreen(FVector(1100, 0, 5), &Camera);
        EXPECT_NEAR(Centre.X, 320.5f, 1e-2f);
        EXPECT_NEAR(Centre.Y, 240.5f, 1e-2f);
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
        FCameraLevels Levels;
        UViewport* Viewport = nullptr;
        UInteraction* const Global = NewGlobalInteraction(Viewport);
        Viewport->Actor = Levels.Player1;
        MakeDriver(UInteraction::StaticClass());

        const FVector Given = Call<FVector>(Global, &UInteraction::execWorldToScreen, [](FScriptAssembler& A) {
            A.VectorConst(1100.f, 0.f, 5.f).VectorConst(100.f, 0.f, 0.f).Nothing();
        });
        EXPECT_NEAR(Given.X, 320.5f, 1e-2f);
        EXPECT_NEAR(Given.Y, 240.5f, 1e-2f);
        const FVector Omitted = Call<FVector>(Global, &UInteraction::execWorldToScreen, [](FScriptAssembler& A) {
            A.VectorConst(100.f, 0.f, 0.f).Nothing().Nothing();
        });
        EXPECT_EQ(Omitted, Global->WorldToScreen(FVector(100, 0, 0)));
        Global->Master = nullptr;
        EXPECT_EQ(Call(Global, &UInteraction::execConsoleCommand, [](FScriptAssembler& A) { A.StringConst("GETPING"); }, 7u), 0u);
    });
}

// Script's travel: the first viewport of the master's client takes the URL,
// absolute and without items, for the next frame tick; without a client or
// a viewport nothing happens.
TEST_F(InteractionNatives, TravelSetsTheFirstViewportsTravel)
{
    RunInFreshProcess([this] {
        FEngineWorld World;
        MakeDriver(UInteractionMaster::StaticClass());
        UInteractionMaster* const Master = FEngineWorld::New<UInteractionMaster>();
        const auto Travel = [&](const char* URL) {
            Call(Master, &UInteractionMaster::execTravel, [&](FScriptAssembler& A) { A.StringConst(URL); });
        };
        Travel("Nowhere");                          // no client

        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        Master->Client = Client;
        Travel("Nowhere");                          // a client without viewports

        UViewport* const First = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        UViewport* const Second = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        for (UViewport* Viewport : { First, Second })
        {
            Viewport->TravelType = TRAVEL_Relative;
            Viewport->bTravelItems = 1;
        }
        Travel("Tower?Name=P1");
        EXPECT_STREQ(*First->TravelURL, "Tower?Name=P1");
        EXPECT_EQ(First->TravelType, TRAVEL_Absolute);
        EXPECT_EQ(First->bTravelItems, 0);
        EXPECT_STREQ(*Second->TravelURL, "");
        EXPECT_EQ(Second->TravelType, TRAVEL_Relative);
        EXPECT_EQ(Second->bTravelItems, 1);
    });
}
