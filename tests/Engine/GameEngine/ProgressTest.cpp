// Progress and connecting messages of the local player, the menu-controller
// test and dropping a pending connection.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTestSupport.h"
#include "DemoRecDriver.h"
#include "NetTestConnection.h"

namespace
{

// A local player whose progress events are logged; its messages last 8
// seconds by default (its class's default ProgressTimeOut), the current one
// until its own ProgressTimeOut.
class AProgressController : public APlayerController
{
    DECLARE_CLASS(AProgressController, APlayerController, 0, Engine)
    AProgressController() {}
    // Logs three events by name and drops the others without a trace, never reaching the base
    // class. The time is cut to a whole number, so 8.0 is logged as "Time 8".
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        const std::string Event = Function->GetName();
        if (Event == "ProgressCommand")
        {
            const FString* const Strings = (const FString*)Parms;
            LogCall("ProgressCommand " + std::string(*Strings[0]) + "|" + *Strings[1] + "|" + *Strings[2]);
        }
        else if (Event == "SetProgressMessage")
        {
            // Mirrors the order of the event's parameters: line number, text, color. The color is
            // not logged, but the struct must keep matching what the engine passes.
            struct FParms { INT Line; FString Text; FColor Color; };
            LogCall("Message " + std::to_string(((FParms*)Parms)->Line) + " " + *((FParms*)Parms)->Text);
        }
        else if (Event == "SetProgressTime")
            LogCall("Time " + std::to_string((INT)*(FLOAT*)Parms));
    }
};
IMPLEMENT_CLASS(AProgressController)

// The local player in a real level whose clock reads 10 seconds.
struct FProgressLevels
{
    FEngineLevel Map;
    AProgressController* Local = nullptr;

    FProgressLevels()
    {
        static bool bEvents = false;
        if (!bEvents)
        {
            UClass* const Class = AProgressController::StaticClass();
            AddNativeEvent(Class, "ProgressCommand", nullptr, (INT)(3 * sizeof(FString)));
            // The size gives the line number a whole FString of room, which covers the INT and the
            // padding before the text.
            AddNativeEvent(Class, "SetProgressMessage", nullptr, (INT)(2 * sizeof(FString) + sizeof(FColor)));
            AddNativeEvent(Class, "SetProgressTime", nullptr, (INT)sizeof(FLOAT));
            HashNativeEvents(Class);
            bEvents = true;
        }
        // Runs for every world, outside the guard, and before the spawn below. The 8 seconds on
        // the class default are what a negative time is replaced with.
        if (AProgressController* const Default = (AProgressController*)AProgressController::StaticClass()->GetDefaultObject())
            Default->ProgressTimeOut = 8.0f;
        Local = Map.Spawn<AProgressController>();
        // With the clock at 10, a ProgressTimeOut of 20 is a message still showing and one of 5 a
        // message that has run out.
        Map.Info()->TimeSeconds = 10.0f;
    }
};

// A pending level that notes, as it goes, whether its server link was closed;
// the driver stays with the test.
class UProgressPending : public UPendingLevel
{
    DECLARE_CLASS(UProgressPending, UPendingLevel, ClassFlags_Transient, Engine)
    UProgressPending() {}
    // Both pointers are set by the test and serve only the log entry in Destroy; left null, they
    // read as open and not flushed.
    UChannel* Control = nullptr;
    UTestNetConnection* Connection = nullptr;
    void Destroy() override
    {
        // Taken first, while the channel and connection can still be read. It records their state
        // at the moment of destruction, so one entry proves that closing and flushing came
        // earlier.
        LogCall(std::string("Delete: control ") + (Control && Control->Closing ? "closed" : "open") +
                (Connection && Connection->FlushCount ? ", flushed" : ""));
        // Must precede the base Destroy, which would otherwise still find the driver that belongs
        // to the test's network side.
        DetachDrivers();
        Super::Destroy();
    }
};
IMPLEMENT_CLASS(UProgressPending)

struct FProgressWorld
{
    FEngineWorld World;
    // Declared after World, so the level and its controller are made once the world exists and go
    // before it does.
    FProgressLevels Levels;
    UGameEngine* Engine = nullptr;
    UViewport* Viewport = nullptr;

    FProgressWorld()
    {
        Engine = FEngineWorld::New<UGameEngine>();
        Engine->Client = FEngineWorld::New<URecordingClient>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Engine->Client);
        if (Engine->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
            Engine->Client->Viewports.AddItem(Viewport);
        // Progress reaches the player through the viewport's Actor; clearing this pointer silences
        // it, as the first test checks.
        Viewport->Actor = Levels.Local;
        GCalls().clear();
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(Progress, ACommandGoesAloneAndNegativeTimesTakeTheDefault)
{
    RunInFreshProcess([] {
        FProgressWorld W;
        // A command that is not empty goes out as one event with both texts. No message lines
        // follow, and the 3 seconds are not passed on.
        W.Engine->SetProgress("menu:Bye", "a", "b", 3.0f);
        W.Engine->SetProgress("", "one", "two", -1.0f);
        const FCalls Expected = { "ProgressCommand menu:Bye|a|b", "Message 0 one", "Message 1 two", "Time 8" };
        EXPECT_EQ(GCalls(), Expected);
        W.Viewport->Actor = nullptr;
        GCalls().clear();
        W.Engine->SetProgress("", "one", "two", 1.0f);
        EXPECT_TRUE(GCalls().empty());
    });
}

TEST(Progress, ConnectingMessageWaitsForTheLastOneAndForTheMenu)
{
    RunInFreshProcess([] {
        FProgressWorld W;
        // A demo connecting: its map is the second line.
        UDemoPlayPendingLevel* const Demo = FEngineWorld::New<UDemoPlayPendingLevel>();
        Demo->URL = FURL(nullptr, "Arena", TRAVEL_Absolute);
        W.Engine->GPendingLevel = Demo;
        // The running message lasts until 20 and the clock reads 10, so the connecting message
        // must wait.
        W.Levels.Local->ProgressTimeOut = 20.0f;
        W.Engine->UpdateConnectingMessage();
        EXPECT_TRUE(GCalls().empty());
        W.Levels.Local->ProgressTimeOut = 5.0f;
        W.Engine->UpdateConnectingMessage();
        // The first line comes out empty in this setup, which is why its entry ends in a space;
        // the map name from the URL is the second.
        const FCalls Expected = { "Message 0 ", "Message 1 Arena", "Time 60" };
        EXPECT_EQ(GCalls(), Expected);

        GCalls().clear();
        UBaseGUIController* const Menu = FEngineWorld::New<UBaseGUIController>();
        // A menu controller that is merely present does not count as an active GUI; bActive
        // decides.
        W.Viewport->GUIController = Menu;
        EXPECT_FALSE(W.Engine->GUIActive(nullptr));
        Menu->bActive = 1;
        EXPECT_TRUE(W.Engine->GUIActive(nullptr));
        // ProgressTimeOut is still 5, since the logged time event changes nothing, so only the
        // active menu can be holding the message back.
        W.Engine->UpdateConnectingMessage();
        EXPECT_TRUE(GCalls().empty());
    });
}

TEST(Progress, CancelPendingClosesAndDropsThePendingLevel)
{
    RunInFreshProcess([] {
        FProgressWorld W;
        // With no pending level the call must do nothing.
        W.Engine->CancelPending();
        EXPECT_TRUE(GCalls().empty());
        // A client's pending level: the server connection's control channel
        // is closed and flushed before the level goes.
        FTestNetSide Client;
        Client.BecomeClient();
        UChannel* const Control = Client.Connection->CreateChannel(CHTYPE_Control, 1, 0);
        UProgressPending* const Connecting = FEngineWorld::New<UProgressPending>();
        // The engine gets at the server connection through the driver; the two fields set next are
        // for the log alone.
        Connecting->NetDriver = Client.Driver;
        Connecting->Control = Control;
        Connecting->Connection = Client.Connection;
        W.Engine->GPendingLevel = Connecting;
        W.Engine->CancelPending();
        EXPECT_EQ(GCalls(), (FCalls{ "Delete: control closed, flushed" }));
        EXPECT_EQ(W.Engine->GPendingLevel, nullptr);
    });
}

namespace
{

// A vignette whose script event DrawVignette logs the progress it is given
// and whether the canvas is the first viewport's.
class AProgressVignette : public AVignette
{
    DECLARE_CLASS(AProgressVignette, AVignette, 0, Engine)
    AProgressVignette() {}
    // Static, so the test can name the right canvas without touching the spawned vignette. It must
    // be set before a paint whose log is compared.
    static inline UCanvas* Expected = nullptr;
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        // Reads the parameters as a canvas pointer followed by a float, the layout registered in
        // the test. Progress is logged in whole percent: 0.5 gives 50.
        const struct { UCanvas* Canvas; FLOAT Progress; }& P = *(decltype(&P))Parms;
        LogCall(std::string(Function->GetName()) + " " + std::to_string((INT)(P.Progress * 100.0f))
                + (P.Canvas == Expected ? "" : " on another canvas"));
    }
};
IMPLEMENT_CLASS(AProgressVignette)

} // namespace

TEST(Progress, PaintProgressDrawsTheVignetteInItsOwnFrame)
{
    RunInFreshProcess([] {
        FProgressWorld W;
        AddNativeEvent(AProgressVignette::StaticClass(), "DrawVignette", nullptr, (INT)(sizeof(void*) + sizeof(FLOAT)));
        HashNativeEvents(AProgressVignette::StaticClass());
        AVignette* const Vignette = W.Levels.Map.Spawn<AProgressVignette>();
        // The viewport has neither canvas nor render device yet, so the paint must give up before
        // the vignette's event.
        W.Engine->PaintProgress(Vignette, 0.5f);
        EXPECT_TRUE(GCalls().empty()) << "no canvas, no render device";

        UCanvas* const Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        AProgressVignette::Expected = Canvas;
        W.Viewport->SizeX = 640;
        W.Viewport->SizeY = 480;
        W.Viewport->Canvas = Canvas;
        URecordingRenderDevice* const Device = FEngineWorld::New<URecordingRenderDevice>();
        // Sends the render calls into the same log as the script events, so their order relative
        // to each other can be checked.
        Device->RI.Echo = LogCall;
        Device->RI.EchoNames = { "Clear" };
        W.Viewport->RenDev = Device;
        Canvas->Init(W.Viewport);
        // A wrong width set after Init, so that the 640 found later can only come from the paint
        // itself.
        Canvas->ClipX = 5.f;
        GCalls().clear();
        W.Engine->PaintProgress(Vignette, 0.5f);
        // The drawing lies between lock and unlock, and the frame is presented within the same
        // call. The missing "on another canvas" shows that the vignette was given the viewport's
        // own canvas.
        const FCalls Expected = { "RenDev.Lock", "Clear 0 00000000", "DrawVignette 50", "RenDev.Unlock",
                                  "RenDev.Present" };
        EXPECT_EQ(GCalls(), Expected);
        EXPECT_EQ(Canvas->ClipX, 640.f) << "the canvas takes the viewport's size first";
        EXPECT_EQ(W.Viewport->PendingFrame, 0);
        W.Viewport->Canvas = nullptr;
    });
}

TEST(Progress, TheChallengeAnswerIsKeyedByTheSetting)
{
    RunInFreshProcess([] {
        FProgressWorld W;
        // The answer itself is not pinned to a number; the checks only compare answers with each
        // other.
        const INT Default = W.Engine->ChallengeResponse(12345);
        EXPECT_EQ(W.Engine->ChallengeResponse(12345), Default);      // both ends agree
        EXPECT_NE(W.Engine->ChallengeResponse(12346), Default);
        // The engine already exists and has answered once, so a different answer now shows that
        // the key is not fixed at creation or first use.
        GConfig->SetString("Engine.GameEngine", "ChallengeKey", "77", GIni);
        EXPECT_NE(W.Engine->ChallengeResponse(12345), Default);
        // Writing the default key out gives the same answer as having no setting at all.
        GConfig->SetString("Engine.GameEngine", "ChallengeKey", "1511506921", GIni);    // the default key
        EXPECT_EQ(W.Engine->ChallengeResponse(12345), Default);
        W.Engine->BuildServerMasterMap(nullptr, nullptr);               // no driver: nothing to build
    });
}
