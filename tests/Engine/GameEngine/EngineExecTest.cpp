// The engine's console commands (statistics pages, clocking, texture colour
// mode, emulation, URL and texture reports) and its input entry through the
// UI subsystem, the interaction master's dispatch and the input bindings.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

namespace
{

// A player controller in a real level, and its render map.
struct FExecLevels
{
    FEngineLevel Map;
    APlayerController* Player1 = Map.Spawn<APlayerController>();
    INT& RendMap = Player1->RendMap;
};

} // namespace

// Script handlers of the lists, as the script would answer them.
class UDispatchMaster : public UInteractionMaster
{
    DECLARE_CLASS(UDispatchMaster, UInteractionMaster, 0, Engine)
    UDispatchMaster() {}
    INT ConsumeAt = -1;         // which list consumes: 0 global, 1.. the viewports
    INT Offered = 0;
    UBOOL eventProcess_KeyEvent(TArray<UInteraction*> Interactions, BYTE& Key, BYTE& Action, FLOAT Delta) override
    {
        LogCall("Process_KeyEvent " + std::to_string(Offered) + " key " + std::to_string(Key));
        if (Offered == 0)
            Key = IK_B;         // the global handler remaps the key
        return Offered++ == ConsumeAt;
    }
};
IMPLEMENT_CLASS(UDispatchMaster)

class UNativeInteraction : public UInteraction
{
    DECLARE_CLASS(UNativeInteraction, UInteraction, 0, Engine)
    UNativeInteraction() {}
    UBOOL bConsume = 0;
    UBOOL NativeKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta) override
    {
        LogCall("NativeKeyEvent key " + std::to_string(Key));
        return bConsume;
    }
    void NativeTick(FLOAT DeltaTime) override { LogCall("NativeTick"); }
    void NativeMessage(const FString Msg, FLOAT MsgLife) override { LogCall(std::string("NativeMessage ") + *Msg); }
    void NativePreRender(UCanvas*) override { LogCall("NativePreRender"); }
    void NativePostRender(UCanvas*) override { LogCall("NativePostRender"); }
};
IMPLEMENT_CLASS(UNativeInteraction)

namespace
{

struct FExecWorld
{
    FEngineWorld World;
    FExecLevels Levels;
    UTestEngine* Engine = nullptr;
    URecordingClient* Client = nullptr;
    FStringOutputDevice Ar;

    FExecWorld()
    {
        UDispatchMaster::StaticClass();
        UNativeInteraction::StaticClass();
        GIsRunning = 1;
        Engine = FEngineWorld::New<UTestEngine>();
        Client = FEngineWorld::New<URecordingClient>();
        Engine->Client = Client;
        Client->Engine = Engine;
        GCalls().clear();
    }
    std::string Said()
    {
        const std::string Text = *Ar;
        Ar.Empty();
        return Text;
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(EngineExec, StatisticsPagesAndClocking)
{
    RunInFreshProcess([] {
        FExecWorld W;
        UTestEngine* const E = W.Engine;
        EXPECT_TRUE(E->Exec("STAT FPS", W.Ar));
        EXPECT_EQ(E->bShowFrameRate, 1);
        EXPECT_EQ(GIsClocking, 0);
        EXPECT_TRUE(E->Exec("CLOCK", W.Ar));
        EXPECT_TRUE(E->Exec("STAT LIPSYNC", W.Ar));
        EXPECT_EQ(GIsClocking, 1);                      // left as CLOCK set it
        EXPECT_TRUE(E->Exec("STAT RENDER", W.Ar));
        EXPECT_EQ(GIsClocking, 1);

        E->bShowHistograph = E->bShowXboxMemStats = E->bShowLightStats = 1;
        EXPECT_TRUE(E->Exec("STAT ALL", W.Ar));
        EXPECT_EQ(E->bShowAnimStats, 0);
        EXPECT_EQ(E->bShowNetStats, 1);
        EXPECT_TRUE(E->Exec("STAT NONE", W.Ar));
        EXPECT_EQ(E->bShowFrameRate + E->bShowNetStats + E->bShowLipSyncStats, 0);
        EXPECT_EQ(E->bShowHistograph + E->bShowXboxMemStats + E->bShowLightStats, 3);
        EXPECT_EQ(GIsClocking, 0);

        // Stepping from nothing shows the animation page; nine steps come back to it.
        EXPECT_TRUE(E->Exec("STAT NEXTPAGE", W.Ar));
        EXPECT_EQ(E->bShowAnimStats, 1);
        E->bShowAnimStats = 0;
        E->bShowNetStats = 1;
        E->Exec("STAT NEXTPAGE", W.Ar);
        EXPECT_EQ(E->bShowAnimStats, 1);
        EXPECT_EQ(E->bShowNetStats, 0);
        for (INT i = 0; i < 9; i++)
            E->Exec("STAT NEXTPAGE", W.Ar);
        EXPECT_EQ(E->bShowAnimStats, 1);
        EXPECT_EQ(E->bShowRenderStats + E->bShowGameStats + E->bShowNetStats, 0);

        EXPECT_FALSE(E->Exec("STAT BOGUS", W.Ar));
        EXPECT_FALSE(E->Exec("STAT", W.Ar));
        EXPECT_FALSE(E->Exec("NOSUCHCOMMAND", W.Ar));
    });
}

TEST(EngineExec, ColourModeEmulationAndReports)
{
    RunInFreshProcess([] {
        FExecWorld W;
        UTestEngine* const E = W.Engine;
        // Without a player controller nothing changes.
        EXPECT_TRUE(E->Exec("TEXCOLMODE 2", W.Ar));
        EXPECT_EQ(E->bColoredTextureMode, 0);
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), W.Client);
        Viewport->Actor = W.Levels.Player1;
        EXPECT_TRUE(E->Exec("TEXCOLMODE 2", W.Ar));
        EXPECT_EQ(E->bColoredTextureMode, 2);
        EXPECT_EQ(W.Levels.RendMap, 6);
        E->Exec("TEXCOLMODE 7", W.Ar);
        EXPECT_EQ(E->bColoredTextureMode, 0);
        EXPECT_EQ(W.Levels.RendMap, 5);

        E->GRenDev = FEngineWorld::New<URecordingRenderDevice>();
        E->Exec("RENDEREMULATE gf2", W.Ar);
        E->Exec("RENDEREMULATE xbox", W.Ar);
        E->Exec("RENDEREMULATE", W.Ar);
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.SetEmulationMode 1", "RenDev.SetEmulationMode 2", "RenDev.SetEmulationMode 0" }));

        W.Said();
        EXPECT_TRUE(E->Exec("texstats", W.Ar));
        EXPECT_EQ(W.Said(), "Total texture size: 0 bytes");

        FURL::DefaultProtocol = "game";
        EXPECT_TRUE(E->Exec("CRACKURL Level?Name=P1?adminpassword=root#Door", W.Ar));
        const std::string Report = W.Said();
        EXPECT_NE(Report.find("Option 1: ADMINPASSWORD=XXXXX"), std::string::npos) << Report;
        EXPECT_EQ(Report.find("root"), std::string::npos) << Report;
        EXPECT_NE(Report.find("String: 'Level?Name=P1?ADMINPASSWORD=XXXXX#Door'"), std::string::npos) << Report;
        EXPECT_TRUE(E->Exec("CRACKURL file:x", W.Ar));
        EXPECT_EQ(W.Said(), "BAD URL");
        EXPECT_TRUE(E->Exec("FLUSH", W.Ar));
        EXPECT_EQ(W.Said(), "Flushed engine caches");
    });
}

TEST(EngineExec, InputPassesTheUIThenTheInteractionsThenTheBindings)
{
    RunInFreshProcess([] {
        FExecWorld W;
        UTestEngine* const E = W.Engine;
        E->UserInterface = FEngineWorld::New<URecordingUI>();
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), W.Client);
        UInput* const Input = FEngineWorld::New<UInput>();
        Viewport->Input = Input;
        Input->Init(Viewport);
        Input->Binding(IK_A) = "GETPING";

        // No master: the bindings answer.
        EXPECT_TRUE(E->InputEvent(Viewport, IK_A, IST_Press, 0.0f));
        EXPECT_FALSE(E->InputEvent(Viewport, IK_C, IST_Press, 0.0f));     // no binding
        EXPECT_EQ(GCalls(), (FCalls{ "UI.ProcessInput 65 1", "UI.ProcessInput 67 1" }));

        // The global script list consumes a release: the bindings still see it go up.
        UDispatchMaster* const Master = FEngineWorld::New<UDispatchMaster>();
        Master->Client = W.Client;
        W.Client->InteractionMaster = Master;
        Master->ConsumeAt = 0;
        EXPECT_TRUE(E->InputEvent(Viewport, IK_A, IST_Release, 0.0f));
        EXPECT_EQ(Input->KeyDownTable[IK_A], 0);
        Master->Offered = 0;
        EXPECT_TRUE(E->InputEvent(Viewport, IK_D, IST_Press, 0.0f));
        EXPECT_EQ(Input->KeyDownTable[IK_D], 0);                        // a consumed press is not

        // A native hook takes the remapped key; the viewports' lists never see it.
        UNativeInteraction* const Native = FEngineWorld::New<UNativeInteraction>();
        Native->bNativeEvents = Native->bActive = 1;
        Native->bConsume = 1;
        Master->GlobalInteractions.AddItem(Native);
        Master->ConsumeAt = -1;
        Master->Offered = 0;
        GCalls().clear();
        EXPECT_TRUE(E->InputEvent(Viewport, IK_A, IST_Press, 0.0f));
        EXPECT_EQ(GCalls(), (FCalls{ "UI.ProcessInput 65 1", "Process_KeyEvent 0 key 65", "NativeKeyEvent key 66" }));

        // Inactive natives get no keys; the first viewport list that takes it stops the dispatch.
        Native->bActive = 0;
        Master->ConsumeAt = 1;
        Master->Offered = 0;
        GCalls().clear();
        EXPECT_TRUE(Master->MasterProcessKeyEvent(IK_A, IST_Press, 0.0f));
        EXPECT_EQ(GCalls(), (FCalls{ "Process_KeyEvent 0 key 65", "Process_KeyEvent 1 key 66" }));

        // Natives tick and hear messages whether or not they are active.
        Native->bRequiresTick = 1;
        GCalls().clear();
        Master->MasterProcessTick(0.1f);
        Master->MasterProcessMessage("Hello", 3.0f);
        EXPECT_EQ(GCalls(), (FCalls{ "NativeTick", "NativeMessage Hello" }));

        // Only visible natives draw, before and after the frame.
        Native->bVisible = 1;
        GCalls().clear();
        Master->MasterProcessPreRender(nullptr);
        Master->MasterProcessPostRender(nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "NativePreRender", "NativePostRender" }));
        Native->bVisible = 0;
        GCalls().clear();
        Master->MasterProcessPreRender(nullptr);
        Master->MasterProcessPostRender(nullptr);
        EXPECT_TRUE(GCalls().empty());

        // Nothing reaches anyone while the engine is not running.
        GIsRunning = 0;
        GCalls().clear();
        EXPECT_FALSE(E->InputEvent(Viewport, IK_A, IST_Press, 0.0f));
        EXPECT_TRUE(GCalls().empty());

        Master->Travel("Tower");
        EXPECT_STREQ(*Viewport->TravelURL, "Tower");
    });
}
