// The input manager's tick: buttons, values, stick, pointer and clicks as
// key events of the player holding the remote; slices, rumble, the speaker
// and the console commands.
#include "GCNInputWorld.h"
#include "ScriptAssembler.h"
#include "vi/vi_test.h"

namespace
{

// Builds the same "action delta" text as EventsFor, so the two compare as strings. std::to_string
// writes six decimals: a delta of 640 becomes "640.000000". The default delta of 0 suits presses
// and releases.
std::string Event(INT Action, FLOAT Delta = 0.f)
{
    return std::to_string(Action) + " " + std::to_string(Delta);
}

// The left mouse button stays down while A is held, so the pointer can drag.
TEST(GCNInput, HoldingAGivesItsKeyAndTheLeftMouseButtonUntilItIsLetGo)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        FGCNInputWorld::Connect(0, 1);
        KPADTestQueue(0, FGCNInputWorld::Sample(0x0800));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_EQ(W.EventsFor(IK_Joy5), (std::vector<std::string>{ Event(IST_Press) }));
        EXPECT_EQ(W.EventsFor(IK_LeftMouse), (std::vector<std::string>{ Event(IST_Press) }));
        // The button has to arrive before the pointer's validity event. IndexOf gives -1 for an
        // absent event, so the comparison also fails if the release was not sent at all.
        EXPECT_LT(W.IndexOf(IK_Joy5, IST_Press), W.IndexOf(IK_RevoDPDValid, IST_Release));
        // The tick must leave this at 0, because PadsUpdate skips its reading while it is 1.
        EXPECT_EQ(g_iInputTick, 0);
        // Held on: nothing new; let go: one release.
        W.Engine->Events.clear();
        // The sample sets the trig bits again as well as hold, so a manager that trusted trig
        // alone would send a second press here.
        KPADTestQueue(0, FGCNInputWorld::Sample(0x0800));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(W.EventsFor(IK_Joy5).empty());
        EXPECT_TRUE(W.EventsFor(IK_LeftMouse).empty());
        KPADTestQueue(0, FGCNInputWorld::Sample(0));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_EQ(W.EventsFor(IK_Joy5), (std::vector<std::string>{ Event(IST_Release) }));
        EXPECT_EQ(W.EventsFor(IK_LeftMouse), (std::vector<std::string>{ Event(IST_Release) }));
    });
}

TEST(GCNInput, APressAndReleaseBetweenTwoTicksIsNotSeen)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        FGCNInputWorld::Connect(0, 1);
        // Both samples wait in the queue before the single tick. The first carries the hold and
        // trig bits of the button, the second has neither, and the tick has to go by the state it
        // ends in.
        KPADTestQueue(0, FGCNInputWorld::Sample(0x0008));
        KPADTestQueue(0, FGCNInputWorld::Sample(0));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(W.EventsFor(IK_Joy1).empty());
    });
}

TEST(GCNInput, ThePointerBecomesAMousePositionOnlyWhileTheBarIsSeen)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        W.Viewport(0)->SizeX = 640;
        W.Viewport(0)->SizeY = 480;
        FGCNInputWorld::Connect(0, 1);
        KPADStatus S = FGCNInputWorld::Sample(0);
        // A position of 1.5 lies past the right edge. With 0 at the middle (320 of 640), the mouse
        // position stops at the full width, 640.
        S.pos = { 1.5f, 1.5f };
        S.dpd_valid_fg = 1;
        KPADTestQueue(0, S);
        W.Client->InputManager->Tick(0.02f);
        EXPECT_EQ(W.EventsFor(IK_MouseX), (std::vector<std::string>{ Event(IST_Hold, 640.f) }));
        EXPECT_EQ(W.EventsFor(IK_RevoDPDValid), (std::vector<std::string>{ Event(IST_Press) }));
        W.Engine->Events.clear();
        // The position stays at 1.5 and just the flag changes, so the missing mouse event below
        // can come from nothing but the flag.
        S.dpd_valid_fg = 0;
        KPADTestQueue(0, S);
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(W.EventsFor(IK_MouseX).empty());
        // The stick's event still arrives after the list was cleared, which shows that this tick
        // ran and left out the pointer alone.
        EXPECT_EQ(W.EventsFor(IK_JoyX).size(), 1u);
        EXPECT_EQ(PointerToMouse(0.f, 640), 320);
        EXPECT_EQ(PointerToMouse(-2.f, 640), 0);
    });
}

TEST(GCNInput, TheStickSendsAnAxisOnlyBeyondATenth)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        // Replaces the viewport's input object with one that logs DirectAxis calls to GCalls,
        // since these axes do not pass through the engine's InputEvent.
        W.Viewport(0)->Input = ConstructObject<UAxisInput>(UAxisInput::StaticClass(), W.Viewport(0));
        FGCNInputWorld::Connect(0, 1, WPAD_DEV_FREESTYLE);
        KPADStatus S = FGCNInputWorld::Sample(0);
        // The two values straddle the limit. 15 steps give exactly 0.1, which is not beyond a
        // tenth and sends nothing; 16 steps give about 0.1067 and send the vertical axis.
        S.ex_status.fs.stick = { 15.f / 128.f, 16.f / 128.f };
        KPADTestQueue(0, S);
        W.Client->InputManager->Tick(0.02f);
        ASSERT_EQ(GCalls().size(), 1u);
        // rfind from position 0 matches a prefix, so the digits after 0.1066 do not matter.
        EXPECT_EQ(GCalls()[0].rfind("Axis " + std::to_string((INT)IK_JoyV) + " 0.1066", 0), 0u) << GCalls()[0];
        EXPECT_FLOAT_EQ(StickAxisValue(15), 0.1f);
    });
}

TEST(GCNInput, ARemoteNoPlayerHoldsRaisesNothingAndClosesItsSpeaker)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        FGCNInputWorld::Connect(0, 1);
        // Players get their remotes before the second one connects. In the other order, channel 1
        // would no longer be sure to be without a player.
        W.Client->AttribPadToViewport();
        FGCNInputWorld::Connect(1, 2);
        KPADTestQueue(1, FGCNInputWorld::Sample(0x0800));
        W.Client->InputManager->Tick(0.02f);
        for (const auto& E : W.Engine->Events)
            EXPECT_EQ(E.Key == IK_Joy5, false);
        // The remote was read all the same, so the missing key event comes from its having no
        // player and not from a skipped channel.
        EXPECT_EQ(kpad_reads[1], 1);
        EXPECT_FLOAT_EQ(UGCNInputManager::ms_oSpeakerManager.m_fStopPlaybackTimer[1], 1.2f);
    });
}

TEST(GCNInput, SlicesMapToTheirDirectionBytes)
{
    // Each row holds a slice code, its byte when the second argument is 0, and its byte when it is
    // 1. The two bytes lie 1 apart for the negative codes and 21 apart for the others, as in 4
    // giving 2 or 23.
    const INT Rows[][3] = { { -2, 34, 35 }, { -1, 0, 1 }, { 4, 2, 23 }, { 1, 3, 24 }, { 2, 4, 25 },
                            { 8, 5, 26 }, { 3, 8, 29 }, { 6, 9, 30 }, { 9, 10, 31 }, { 12, 11, 32 } };
    for (const auto& Row : Rows)
    {
        EXPECT_EQ(SliceDirectionByte(Row[0], 0), Row[1]) << Row[0];
        EXPECT_EQ(SliceDirectionByte(Row[0], 1), Row[2]) << Row[0];
    }
    // Codes without a direction answer -1 under either argument; -1 is a valid code as input but
    // not a direction byte as output.
    EXPECT_EQ(SliceDirectionByte(0, 0), -1);
    EXPECT_EQ(SliceDirectionByte(5, 1), -1);
}

TEST(GCNInput, RumbleNeedsTheControllersPermissionAndRunsOutInRealTime)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        APlayerController* const Controller = FEngineWorld::New<APlayerController>();
        W.Viewport(0)->Actor = Controller;
        FGCNInputWorld::Connect(0, 1);
        FStringOutputDevice Out;
        // The controller has not given permission yet, so the request is dropped: the motor stays
        // off and no decay time is kept for later.
        W.Viewport(0)->Exec("VIBRATE Length=2", Out);
        W.Client->InputManager->Tick(0.02f);
        EXPECT_FALSE(WPADTestGetChannel(0).Motor);
        EXPECT_EQ(W.Client->InputManager->PadStates[0].VibrateDecay, 0.f);

        Controller->MainPadRumbleActivate = 1;
        Controller->MainPadRumbleDelay = 0.5f;
        Controller->MainPadRumbleIntensity = 1.f;
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(WPADTestGetChannel(0).Motor);
        // The tick takes the delay over into VibrateDecay and zeroes the controller's field, so
        // one request is not started again on the next tick.
        EXPECT_EQ(Controller->MainPadRumbleDelay, 0.f);
        EXPECT_FLOAT_EQ(W.Client->InputManager->PadStates[0].VibrateDecay, 0.5f);
        // Moves the last update one second into the past. The tick is still told 0.02 seconds, so
        // the 0.5 seconds of rumble can run out only if the decay follows the clock.
        W.Client->InputManager->LastUpdateTime -= 1.0;
        W.Client->InputManager->Tick(0.02f);
        EXPECT_FALSE(WPADTestGetChannel(0).Motor);

        // The delay is 0 by now, so it is this flag alone that turns the motor on.
        Controller->bMainPadRumbleIsInfinite = 1;
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(WPADTestGetChannel(0).Motor);
        // Stop wins although the infinite flag was set, and the tick clears the stop request once
        // it has acted on it.
        Controller->bMainPadRumbleStop = 1;
        W.Client->InputManager->Tick(0.02f);
        EXPECT_FALSE(WPADTestGetChannel(0).Motor);
        EXPECT_EQ(Controller->bMainPadRumbleStop, 0u);
    });
}

TEST(GCNInput, CommandsIgnoreNumbersOutsideTheirTables)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        UGCNInputManager* const Input = W.Client->InputManager;
        FStringOutputDevice Out;
        // Mode=2 toggles: the first command leaves the starting mode and the second returns to it,
        // whichever mode that was.
        const INT First = CurrentSliceMode;
        EXPECT_TRUE(W.Client->Exec("SetSliceControlMode Mode=2", Out));
        EXPECT_NE(CurrentSliceMode, First);
        EXPECT_TRUE(W.Client->Exec("SetSliceControlMode Mode=2", Out));
        EXPECT_EQ(CurrentSliceMode, First);
        EXPECT_TRUE(W.Client->Exec("SetSliceControlMode Mode=1", Out));
        EXPECT_TRUE(W.Client->Exec("GetSliceControlMode", Out));
        EXPECT_TRUE(W.Client->Exec("DisableVibration 2", Out));
        EXPECT_FALSE(Input->VibrationEnabled[2]);
        EXPECT_TRUE(W.Client->Exec("DisableVibration 9", Out));
        EXPECT_TRUE(W.Client->Exec("VibrationEnabled 2", Out));
        EXPECT_TRUE(W.Client->Exec("VibrationEnabled -4", Out));
        EXPECT_TRUE(W.Client->Exec("ControllerAvailable PORT=7", Out));
        EXPECT_TRUE(W.Client->Exec("GetBind Viewport=5 KeyName=Joy5", Out));
        EXPECT_TRUE(W.Client->Exec("SetBind Viewport=5 KeyName=Joy5 Command=Fire", Out));
        EXPECT_TRUE(W.Client->Exec("SaveBind Viewport=-1", Out));
        // The text is the output of four queries in order: "1" for the slice mode just set, then
        // "False" for the disabled pad 2, for pad -4 and for port 7. Numbers out of range still
        // count as handled commands, and the bind commands print nothing.
        EXPECT_STREQ(*Out, "1FalseFalseFalse");
        EXPECT_FALSE(W.Client->Exec("NoSuchCommand", Out));
    });
}

TEST(GCNInput, TheInterruptSkipsItsUpdateWhileTheMainThreadReads)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        FGCNInputWorld::Connect(0, 1);
        KPADTestQueue(0, FGCNInputWorld::Sample(0));
        // Stands for a main thread in the middle of its own reading, which the interrupt's update
        // must not disturb.
        g_iInputTick = 1;
        W.Client->InputManager->PadsUpdate();
        EXPECT_EQ(kpad_reads[0], 0);
        EXPECT_EQ(W.Client->InputManager->PadStates[0].Opened, 0);
        g_iInputTick = 0;
        // With the mark back at 0 the retrace reads the remote once. It raises no events, because
        // those are left to the tick.
        GCNRetracePadUpdate(1);
        EXPECT_EQ(kpad_reads[0], 1);
        EXPECT_TRUE(W.Engine->Events.empty());
        EXPECT_EQ(g_iInputTick, 0);
    });
}

} // namespace

namespace
{

TEST(GCNInput, ABeginningSliceRaisesSliceDetectionOnThePlayersController)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        GCNInputTest::APC_PlayerController::AddSliceEvent();
        GCNInputTest::APC_PlayerController* const Controller = FEngineWorld::New<GCNInputTest::APC_PlayerController>();
        // Events reach actors of a level that has begun play.
        Controller->Level = FEngineWorld::New<ALevelInfo>();
        Controller->Level->bBegunPlay = 1;
        GIsScriptable = 1;
        RegisterEngineNames();
        W.Viewport(0)->Actor = Controller;
        FGCNInputWorld::Connect(0, 1);
        CurrentSliceMode = 8;
        // Fills the remote's acceleration history with a steady value, so the first tick has no
        // change to take for a slice.
        for (INT i = 0; i < 12; i++)
            AAcc_Bufferize(0, FVector(0.f, 0.f, 1.f));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_TRUE(GCalls().empty());
        // One sample of twice the strength starts the slice. The event carries 34, the byte that
        // code -2 gives with a second argument of 0.
        AAcc_Bufferize(0, FVector(0.f, 0.f, 2.f));
        W.Client->InputManager->Tick(0.02f);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Slice 34" }));
    });
}

TEST(GCNInput, TheSpeakerPlaysOnlyWhenAllowedAndStaysOffWhileTheRadioIsWeak)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        GCNInputTest::APC_PlayerController* const Controller = FEngineWorld::New<GCNInputTest::APC_PlayerController>();
        W.Viewport(0)->Actor = Controller;
        GCNSpeakerManager& Speaker = UGCNInputManager::ms_oSpeakerManager;
        Speaker.vInit();
        FGCNInputWorld::Connect(0, 1);
        Speaker.vUpdateSpeaker(0.1f, 0, W.Viewport(0));
        EXPECT_FALSE(WPADTestGetChannel(0).Speaker);
        Controller->bAllowSpeaker = 1;
        Speaker.vUpdateSpeaker(0.1f, 0, W.Viewport(0));
        EXPECT_TRUE(WPADTestGetChannel(0).Speaker);
        // The play command is the second one sent; another speaker command has to come before it.
        EXPECT_EQ(WPADTestGetChannel(0).SpeakerCommands[1], (uint32_t)WPAD_SPEAKER_PLAY);
        WPADTestSetRadio(0, 85);
        Speaker.vUpdateSpeaker(0.1f, 0, W.Viewport(0));
        EXPECT_FALSE(WPADTestGetChannel(0).Speaker);
        EXPECT_FLOAT_EQ(Speaker.m_fStopPlaybackTimer[0], 1.2f);
        WPADTestSetRadio(0, 100);
        // The weak radio set a wait of 1.2 seconds, and twelve steps of 0.1 use it up. The speaker
        // is still off after the twelfth and comes back on the thirteenth, though the radio was
        // strong throughout.
        for (INT i = 0; i < 12; i++)
            Speaker.vUpdateSpeaker(0.1f, 0, W.Viewport(0));
        EXPECT_FALSE(WPADTestGetChannel(0).Speaker);
        Speaker.vUpdateSpeaker(0.1f, 0, W.Viewport(0));
        EXPECT_TRUE(WPADTestGetChannel(0).Speaker);
    });
}

TEST(GCNInput, ALostRemoteStaysWithItsPlayerAndTheHomeMenusReassignmentForgetsAll)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(2);
        FGCNInputWorld::Connect(0, 1);
        FGCNInputWorld::Connect(1, 2);
        W.Client->AttribPadToViewport();
        WPADTestConnect(1, WPAD_DEV_NONE, nullptr);
        g_lWantedNumberOfActiveViewports = 2;
        // The lost remote still counts for its player, so the answer stays 2 and the loss shows in
        // the viewport's flag instead.
        EXPECT_EQ(W.Client->InputManager->GetNumberOfConnectedPads(1), 2);
        EXPECT_TRUE(W.Viewport(1)->bPadConnectionLost);
        // With one player the lost remote's own check runs: it probes the
        // remote on every retrace until it answers again by the 60th.
        g_lWantedNumberOfActiveViewports = 1;
        VITestSetRetracePeriod(0);
        VITestSetDimmingCount(1200);
        WPADTestScriptProbes(1, { { WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE }, { WPAD_ERR_NONE, WPAD_DEV_FREESTYLE } });
        // Empties the probe counter, so that the count below covers a single call: one probe that
        // finds the remote gone, then one for each of 60 retraces.
        WPADTestTakeProbeCount(1);
        W.Client->InputManager->GetNumberOfConnectedPads(1);
        EXPECT_EQ(WPADTestTakeProbeCount(1), 1 + 60);
        WPADTestScriptProbes(1, {});
        VITestSetDimmingCount(0);
        WPADTestSetBusy(0, true);
        W.Client->InputManager->GetNumberOfConnectedPads(1);
        EXPECT_TRUE(W.Client->InputManager->PadStates[0].IsBusy);
        WPADTestSetBusy(0, false);
        // The reassignment drops every pairing, even that of the remote still connected on channel
        // 0. The count falls to 1 because the lost remote is no longer held for its player, and
        // the request flag is cleared.
        g_bHBMReconnect = 1;
        EXPECT_EQ(W.Client->InputManager->GetNumberOfConnectedPads(1), 1);
        EXPECT_TRUE(SamePadID(W.Viewport(0)->JoyID, EmptyPadID));
        EXPECT_EQ(g_bHBMReconnect, 0);
        EXPECT_TRUE(SamePadID(W.Client->InputManager->PadStates[1].WPADAddr, EmptyPadID));
    });
}

} // namespace

namespace
{

TEST(GCNInput, ScriptAddsFiltersToTheRemotesChainAndStopsThemAll)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        // The filter chains are global, so they are emptied before entries are counted.
        StopAllAccFilters();
        APlayerController* const Controller = FEngineWorld::New<APlayerController>();
        FScriptAssembler A;
        // The native's debug check looks at the byte after its parameters: the end marker.
        A.IntConst(1).FloatConst(0.5f).FloatConst(0.25f).Op(EX_EndFunctionParms).Op(EX_EndOfScript);
        // A native takes its parameters from the script code in the frame, here the integer 1 and
        // two floats, and not from C++ arguments.
        FFrame Stack(Controller, APlayerController::StaticClass(), A.Code.data(), nullptr);
        Controller->execAddAccFilter(Stack, nullptr);
        ASSERT_EQ(GlobalAccFilter.Num(), 1);
        EXPECT_EQ(GlobalAccFilter(0).iFilterType, 1);
        // The filter goes into one chain and leaves the second, separate chain empty.
        EXPECT_EQ(GlobalAccFilterFS.Num(), 0);
        // This native takes no parameters, so its code starts with the end-of-parameters marker,
        // again followed by one more byte for the debug check.
        std::vector<BYTE> End = { EX_EndFunctionParms, EX_EndOfScript };
        FFrame Stop(Controller, APlayerController::StaticClass(), End.data(), nullptr);
        Controller->execStopAllAccFilters(Stop, nullptr);
        EXPECT_EQ(GlobalAccFilter.Num(), 0);
    });
}

} // namespace
