// One player's options read from and applied to the game: the controller
// and its class defaults, the console's bindings and sword-move mode through
// the viewport's command chain, the volume line and the remote settings.
#include "OptionWorld.h"

namespace
{

// The tests drive OptionParameters without any page. DoDataExchange(1) loads the options from the
// game and DoDataExchange(0) applies them to it.
class OptionParametersTest : public OptionWorld
{
protected:
    // Returns the host's own object by reference, so a test's changes are what the host sees.
    OptionParameters& Options(INT i) { return Host->m_OptionParams[i]; }
};

TEST_F(OptionParametersTest, LoadingReadsTheRemotesSpeakerAndMotorSettings)
{
    UseConsole(1);
    // 127 gives 127 / 127 = 1.0 and 254 gives 2.0, so the volume is not capped at 1. The speaker
    // is allowed for any of the volumes above zero here, and 0 turns it off.
    struct FRow { uint8_t Setting; FLOAT Volume; UBOOL bAllowSpeaker; };
    // The setting is masked to its low byte and scaled by 127.
    for (const FRow& Row : { FRow{ 127, 1.0f, 1 }, FRow{ 0, 0.0f, 0 }, FRow{ 254, 2.0f, 1 } })
    {
        // The setting is read only during the load, so it has to be in place before the exchange.
        WPADTestSetSpeakerVolumeSetting(Row.Setting);
        Options(0).DoDataExchange(1);
        EXPECT_FLOAT_EQ(Options(0).m_fSpeakerVolume, Row.Volume) << (int)Row.Setting;
        EXPECT_FLOAT_EQ(PC->SpeakerVolume, Row.Volume);
        EXPECT_EQ(PC->bAllowSpeaker, Row.bAllowSpeaker) << (int)Row.Setting;
        EXPECT_EQ(Defaults(PC)->bAllowSpeaker, Row.bAllowSpeaker) << "controllers made later start alike";
    }
    // The motor was on during the loads above. Turning it off shows only after another load.
    EXPECT_EQ(Options(0).m_bVibrationOn, 1);
    WPADTestSetMotorEnabled(false);
    Options(0).DoDataExchange(1);
    EXPECT_EQ(Options(0).m_bVibrationOn, 0);
}

// Fire goes to Joy5 and InputA to Joy6 when the option is 1, and the other way round when it is 0.
// Each call touches only its own player's viewport.
TEST_F(OptionParametersTest, TheFireButtonRebindsBothKeysAndSavesOnlyTheFirstPlayersBindings)
{
    UseConsole(3);
    Options(2).SetControlFireButtonA(1);
    EXPECT_EQ(CommandsStarting("SetBind"), (std::vector<std::string>{ "SetBind Viewport=2 KeyName=JOY5 Command=Fire",
                                                                      "SetBind Viewport=2 KeyName=JOY6 Command=InputA" }));
    EXPECT_TRUE(CommandsStarting("SaveBind").empty());
    EXPECT_EQ(Binding(2, IK_Joy5), "Fire");
    EXPECT_EQ(Binding(2, IK_Joy6), "InputA");
    EXPECT_EQ(Binding(0, IK_Joy5), "");
    EXPECT_EQ(Options(2).IsControlFireButtonA(), 1);

    // Cleared so that the SaveBind list below can come only from player 0's call.
    Game->Commands.clear();
    Options(0).SetControlFireButtonA(0);
    EXPECT_EQ(CommandsStarting("SaveBind"), (std::vector<std::string>{ "SaveBind Viewport=0" }));
    EXPECT_EQ(Binding(0, IK_Joy5), "InputA");
    EXPECT_EQ(Binding(0, IK_Joy6), "Fire");
    EXPECT_EQ(Options(0).IsControlFireButtonA(), 0);

    // The binding reads back in any letter case.
    Console->Viewports(1)->Input->Binding(IK_Joy5) = "fire";
    EXPECT_EQ(Options(1).IsControlFireButtonA(), 1);
}

// One choice has three different numbers. Short is sent as Mode=0, arrives in the console as 8 and
// is stored on the controller as 1; Large arrives as 6 and is stored as 0. Do not take one for
// another.
TEST_F(OptionParametersTest, SwordMoveSendsTheConsolesModeAndStoresTheOptionsValue)
{
    UseConsole(1);
    Options(0).SetControlSwordMove(OptionParameters::Short);
    EXPECT_EQ(CommandsStarting("SetSliceControlMode"), (std::vector<std::string>{ "SetSliceControlMode Mode=0" }));
    EXPECT_EQ(CurrentSliceMode, 8);
    EXPECT_EQ(PC->SliceControlMode, 1);
    EXPECT_EQ(Defaults(PC)->SliceControlMode, 1);
    EXPECT_EQ(Options(0).GetControlSwordMove(), OptionParameters::Short);
    Options(0).SetControlSwordMove(OptionParameters::Large);
    EXPECT_EQ(CurrentSliceMode, 6);
    EXPECT_EQ(PC->SliceControlMode, 0);
}

TEST_F(OptionParametersTest, ApplyingWritesTheControllerTheDefaultsAndTheVolumeLine)
{
    UseConsole(1);
    OptionParameters& O = Options(0);
    O.m_eControlSensibility = OptionParameters::High;
    O.m_bControlLockSystemOn = 3;           // only the lowest bit counts
    O.m_bSubtitleOn = 1;
    O.m_bVibrationOn = 1;
    O.m_fGlobalVol = 0.5f;
    O.m_fSpeakerVolume = 0.25f;
    O.DoDataExchange(0);
    // Both the live controller and its class defaults must carry every value.
    for (APC_PlayerController* Target : { PC, Defaults(PC) })
    {
        EXPECT_EQ(Target->InitialPointerConfig, 2);
        EXPECT_EQ(Target->PointerConfigCurrent, 2);
        EXPECT_EQ(Target->bIsLockAllowed, 1u);
        EXPECT_EQ(Target->bShowSubtitles, 1u);
        EXPECT_EQ(Target->bAllowRumble, 1u);
        EXPECT_FLOAT_EQ(Target->GlobalSoundVolume, 0.5f);
        EXPECT_FLOAT_EQ(Target->SpeakerVolume, 0.25f);
        EXPECT_EQ(Target->bAllowSpeaker, 1u);
    }
    // An assertion, because the next lines index the first entry.
    ASSERT_EQ(Audio->Lines.size(), 1u);
    EXPECT_EQ(Audio->Lines[0].first, "All");
    // The line runs evenly from -40 at volume 0 to 0 at volume 1, so 0.5 gives -20.
    EXPECT_FLOAT_EQ(Audio->Lines[0].second, -20.0f);
    Audio->Lines.clear();
    O.SetGlobalVolume(1.0f);
    O.SetGlobalVolume(0.0f);
    EXPECT_FLOAT_EQ(Audio->Lines[0].second, 0.0f);
    EXPECT_FLOAT_EQ(Audio->Lines[1].second, -40.0f);

    // A fresh object instead of the host's, so the values read can only have come from the game.
    // The lock option comes back as 1, not as the 3 that was applied.
    OptionParameters Read;
    Read.DoDataExchange(1);
    EXPECT_EQ(Read.m_eControlSensibility, OptionParameters::High);
    EXPECT_EQ(Read.m_bControlLockSystemOn, 1);
    EXPECT_EQ(Read.m_bSubtitleOn, 1);
}

// No console is made here, so there is no controller to read from. The fields are first set away
// from their defaults to show that the load resets them. The volume line is still set, to -40 for
// volume 0, but no command is sent.
TEST_F(OptionParametersTest, WithoutAViewportLoadingStoresTheDefaultsAndSilencesTheLine)
{
    OptionParameters& O = Options(3);       // no fourth viewport
    O.m_eControlSensibility = OptionParameters::High;
    O.m_bFireButtonA = O.m_bSubtitleOn = O.m_bControlLockSystemOn = 1;
    O.m_fGlobalVol = 0.8f;
    O.DoDataExchange(1);
    EXPECT_EQ(O.m_eControlSensibility, OptionParameters::Low);
    EXPECT_EQ(O.m_eControlSwordMove, OptionParameters::Large);
    EXPECT_EQ(O.m_bControlLockSystemOn, 0);
    EXPECT_EQ(O.m_bFireButtonA, 0);
    EXPECT_EQ(O.m_bSubtitleOn, 0);
    EXPECT_FLOAT_EQ(O.m_fGlobalVol, 0.0f);
    ASSERT_EQ(Audio->Lines.size(), 1u);
    EXPECT_FLOAT_EQ(Audio->Lines[0].second, -40.0f);
    EXPECT_TRUE(Game->Commands.empty());
}

// Off is tried first to show that it pauses without any rumble. On then lifts the pause, sets the
// next rumble start to the level's time of 12.5 and sends one rumble.
TEST_F(OptionParametersTest, VibrationFeedbackRumblesOnceWhenOnAndOnlyPausesWhenOff)
{
    UseConsole(1);
    APC_RumbleTestController* const Rumbling = UseRumbleController(0, 12.5f);
    Options(0).VibrationFeedback(0);
    EXPECT_EQ(Rumbling->bMainPadRumblePause, 1u);
    EXPECT_TRUE(APC_RumbleTestController::Rumbles.empty());
    Options(0).VibrationFeedback(1);
    EXPECT_EQ(Rumbling->bMainPadRumblePause, 0u);
    EXPECT_FLOAT_EQ(Rumbling->MainPadNextRumbleStart, 12.5f);
    ASSERT_EQ(APC_RumbleTestController::Rumbles.size(), 1u);
    EXPECT_FLOAT_EQ(APC_RumbleTestController::Rumbles[0].Duration, 0.33f);
    EXPECT_EQ(APC_RumbleTestController::Rumbles[0].Intensity, 1);
    EXPECT_EQ(APC_RumbleTestController::Rumbles[0].Pattern, 0);
}

} // namespace
