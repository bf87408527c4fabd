// The option pages: the current choice shown on entry, a click moving it,
// the next tick storing and applying it, and the user configuration written
// once when the options root is entered or left.
#include "OptionWorld.h"

namespace
{

// Each test builds a page holding the element names its handler expects, pushes it on the host so
// that the handler shows the stored setting, then runs a click handler and ticks the page.
// Expectations stand both before and after the tick, because the click changes only what the page
// shows while the tick changes the game.
class OptionPagesTest : public OptionWorld
{
protected:
    // A page of the name with its handler, and its choices: buttons, or check boxes in game.
    template <class Handler>
    PageOmbrix* OptionPage(const char* Name, std::initializer_list<const char*> Choices, bool bCheckBoxes = false)
    {
        PageOmbrix* const Page = AddPage(Name);
        for (const char* Choice : Choices)
        {
            if (!bCheckBoxes)
            {
                AddButton(Page, Choice);
                continue;
            }
            // Check boxes are built by hand and take the hash of the name as their id, so Choice
            // reaches them by name just as it reaches the buttons.
            tuffa::Checkable* const Box = new tuffa::Checkable();
            Box->SetId(tuffa::Id::Hash(Choice));
            Page->AppendElement(Box);
        }
        // The page handler goes on last, when the choices already exist, and before any test
        // pushes the page, so its entry code finds them all. Handler must have a default
        // constructor.
        Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new Handler()));
        return Page;
    }
    // The tests use the result without a null check, so a name that was not given to OptionPage
    // crashes the test instead of failing an expectation.
    static tuffa::Focusable* Choice(tuffa::Page* Page, const char* Name)
    {
        return tuffa::Util::FindFocusable(Page, Name);
    }
    // The cast is unchecked: call this only on pages built with bCheckBoxes true, since the other
    // pages hold buttons.
    static bool Checked(tuffa::Page* Page, const char* Name)
    {
        return static_cast<tuffa::Checkable*>(Choice(Page, Name))->IsChecked();
    }
    // Calls the click handler directly, without attaching it to the element, so the element's own
    // activation does not run. The handler lives only for this call and gets its page by hand. The
    // result is the handler's own return value, which differs between handler types.
    template <class Click>
    bool ClickOn(tuffa::Page* Page, const char* Name)
    {
        Click Handler;
        Handler.m_page = Page;
        return Handler.OnMouseUp(*Choice(Page, Name), tuffa::MouseInput());
    }
};

// Out of game the current choice is the disabled button, and the selection rests on the one that
// can still be clicked. With bShowSubtitles at 1, Binst_On is disabled and Binst_Off is enabled
// and selected; clicking Binst_Off swaps the two.
TEST_F(OptionPagesTest, OutOfGameAClickMovesTheCurrentChoiceAndTheNextTickAppliesIt)
{
    UseConsole(1);
    PC->bShowSubtitles = 1;
    PageOmbrix* const Page = OptionPage<OGOptionsSubtitlePageHandler>("Options_Subtitles", { "Binst_On", "Binst_Off" });
    Host->PushPage(Page, 0, true, 0);
    EXPECT_FALSE(Choice(Page, "Binst_On")->IsEnabled());
    EXPECT_TRUE(Choice(Page, "Binst_Off")->IsEnabled());
    EXPECT_TRUE(Choice(Page, "Binst_Off")->IsSelected());

    EXPECT_TRUE(ClickOn<OGSwitchSelectedEventHandler>(Page, "Binst_Off"));
    EXPECT_FALSE(Choice(Page, "Binst_Off")->IsEnabled());
    EXPECT_TRUE(Choice(Page, "Binst_On")->IsEnabled());
    EXPECT_TRUE(Choice(Page, "Binst_On")->IsSelected());
    // The click raises this flag at once, ahead of the tick that stores the value. It is what
    // later makes the options root write the configuration.
    EXPECT_TRUE(Host->m_bOptionsChanged);
    EXPECT_EQ(PC->bShowSubtitles, 1u) << "stored only at the next tick";
    Page->Tick(16);
    EXPECT_EQ(PC->bShowSubtitles, 0u);
    // The class defaults take the value as well as the live controller, so a controller made later
    // starts with the same choice.
    EXPECT_EQ(Defaults(PC)->bShowSubtitles, 0u);
    // Once the tick has stored the value, no change is left pending on the page.
    EXPECT_FALSE(Page->m_bValidateOptionChange);
}

// The page is left twice, first straight away and then after a key release on it. Neither way
// counts as a choice, so the stored 1 survives and Binst_On is still shown as current. Pushing the
// same page again also checks that a second entry works.
TEST_F(OptionPagesTest, LeavingTheLockPageWithoutAClickKeepsTheStoredSetting)
{
    UseConsole(1);
    PC->bIsLockAllowed = 1;
    PageOmbrix* const Page = OptionPage<OGOptionsLockSystemPageHandler>("Options_Lock", { "Binst_On", "Binst_Off" });
    for (const bool bValidate : { false, true })
    {
        Host->PushPage(Page, 0, true, 0);
        if (bValidate)
            Page->KeyUp(Key(0x600), false);
        Host->PopPage(0, false, 127);
        EXPECT_EQ(PC->bIsLockAllowed, 1u) << bValidate;
        EXPECT_FALSE(Choice(Page, "Binst_On")->IsEnabled());
    }
}

// The same click is made for two players. Both get their two keys bound, but only player 0 also
// has the bindings saved.
TEST_F(OptionPagesTest, InGameTheFirePageChecksTheChoiceAndRebindsAtTheNextTick)
{
    // Three players give viewports 0 to 2, so the row for player 2 has a real viewport to bind.
    UseConsole(3);
    struct FRow { INT Player; bool bSaves; };
    for (const FRow& Row : { FRow{ 2, false }, FRow{ 0, true } })
    {
        // Each pass starts with nothing bound to fire, even the second: the first pass binds keys
        // in viewport 2 only, which leaves viewport 0 untouched.
        PageOmbrix* const Page = OptionPage<IGOptionsFireSystemPageHandler>("Options_Fire_IG", { "Binst_On", "Binst_Off" },
                                                                           true);
        Host->PushPage(Page, Row.Player, true, 0);
        EXPECT_FALSE(Checked(Page, "Binst_On")) << "no key fires yet";
        EXPECT_TRUE(Checked(Page, "Binst_Off"));
        // In game the selection sits on the checked choice itself, unlike the pages out of game,
        // where it sits on the other one.
        EXPECT_EQ(Page->GetSelected(), Choice(Page, "Binst_Off"));

        EXPECT_TRUE(ClickOn<IGSwitchSelectedEventHandler>(Page, "Binst_On"));
        EXPECT_TRUE(Checked(Page, "Binst_On"));
        EXPECT_FALSE(Checked(Page, "Binst_Off"));
        // Emptied between click and tick, so that the counts below cover only what the tick sends.
        Game->Commands.clear();
        Page->Tick(16);
        EXPECT_EQ(Binding(Row.Player, IK_Joy5), "Fire") << Row.Player;
        EXPECT_EQ(Binding(Row.Player, IK_Joy6), "InputA");
        // One command for each key: Joy5 takes Fire and Joy6 takes InputA.
        EXPECT_EQ(CommandsStarting("SetBind").size(), 2u);
        EXPECT_EQ(CommandsStarting("SaveBind").size(), Row.bSaves ? 1u : 0u) << Row.Player;
        Host->PopPage(Row.Player, false, 127);
    }
}

// A pointer released on a check box runs the box's handlers, then the box's
// own activation turns it over: the choice clicked stays the checked one,
// and the next tick stores it.
TEST_F(OptionPagesTest, InGameAClickedCheckBoxStaysCheckedThroughItsOwnActivation)
{
    UseConsole(3);
    PageOmbrix* const Page = OptionPage<IGOptionsFireSystemPageHandler>("Options_Fire_IG", { "Binst_On", "Binst_Off" },
                                                                       true);
    Host->PushPage(Page, 0, true, 0);
    tuffa::Checkable* const On = static_cast<tuffa::Checkable*>(Choice(Page, "Binst_On"));
    // Made on the heap because the box keeps it through the RefPtr; the stack handler of ClickOn
    // would not do here.
    IGSwitchSelectedEventHandler* const Handler = new IGSwitchSelectedEventHandler();
    Handler->m_page = Page;
    On->PushEventHandler(tuffa::RefPtr<tuffa::EventHandler>(Handler));
    // The two calls stand for one real release, in its order. The checks wait for both, since a
    // box checked by the handler alone could still be turned back by the activation.
    On->MouseUp(tuffa::MouseInput());
    On->Activate();
    EXPECT_TRUE(Checked(Page, "Binst_On"));
    EXPECT_FALSE(Checked(Page, "Binst_Off"));
    Page->Tick(16);
    EXPECT_EQ(Binding(0, IK_Joy5), "Fire");
    Host->PopPage(0, false, 127);
}

// The stored numbers are 2 for high, 1 for medium and 0 for low. The two halves share one
// controller: the page out of game stores medium, and the page in game must then open on it.
TEST_F(OptionPagesTest, TheAimPagesShowTheStoredSensitivityAndStoreTheClickedOne)
{
    UseConsole(1);
    PC->InitialPointerConfig = 2;
    PageOmbrix* const Out = OptionPage<OGOptionsAimSensibilityPageHandler>(
        "Options_Aim", { "Binst_High", "Binst_Medium", "Binst_Low" });
    Host->PushPage(Out, 0, true, 0);
    EXPECT_FALSE(Choice(Out, "Binst_High")->IsEnabled());
    // This handler returns false, where the switch handler used by the on and off pages returns
    // true.
    EXPECT_FALSE(ClickOn<OGControlsAimSensibilityEventHandler>(Out, "Binst_Medium"));
    EXPECT_FALSE(Choice(Out, "Binst_Medium")->IsEnabled());
    EXPECT_TRUE(Choice(Out, "Binst_High")->IsEnabled());
    Out->Tick(16);
    EXPECT_EQ(PC->InitialPointerConfig, 1);
    EXPECT_EQ(PC->PointerConfigCurrent, 1);
    // The tick updates the host's parameters of player 0 along with the controller's two fields.
    EXPECT_EQ(Host->m_OptionParams[0].m_eControlSensibility, OptionParameters::Medium);
    Host->PopPage(0, false, 127);

    PageOmbrix* const In = OptionPage<IGOptionsAimSensibilityPageHandler>(
        "Options_Aim_IG", { "Binst_High", "Binst_Medium", "Binst_Low" }, true);
    Host->PushPage(In, 0, true, 0);
    // Nothing sets the sensitivity between the two pages, so medium is checked here only because
    // the tick above stored 1.
    EXPECT_TRUE(Checked(In, "Binst_Medium"));
    EXPECT_FALSE(Checked(In, "Binst_High") || Checked(In, "Binst_Low"));
    ClickOn<IGControlsAimSensibilityEventHandler>(In, "Binst_Low");
    In->Tick(16);
    EXPECT_EQ(PC->InitialPointerConfig, 0);
}

// In game the aim page's boxes are check boxes too: the medium box clicked
// (its handlers, then its own activation) stays checked, the others not,
// and the next tick stores the medium sensitivity.
TEST_F(OptionPagesTest, InGameTheClickedAimBoxStaysCheckedThroughItsOwnActivation)
{
    UseConsole(1);
    // Starting at 0 makes Binst_Low the checked box, so the move to medium shows both in the boxes
    // and in the stored 1.
    PC->InitialPointerConfig = 0;
    PageOmbrix* const Page = OptionPage<IGOptionsAimSensibilityPageHandler>(
        "Options_Aim_IG", { "Binst_High", "Binst_Medium", "Binst_Low" }, true);
    Host->PushPage(Page, 0, true, 0);
    EXPECT_TRUE(Checked(Page, "Binst_Low"));
    tuffa::Focusable* const Medium = Choice(Page, "Binst_Medium");
    IGControlsAimSensibilityEventHandler* const Handler = new IGControlsAimSensibilityEventHandler();
    Handler->m_page = Page;
    Medium->PushEventHandler(tuffa::RefPtr<tuffa::EventHandler>(Handler));
    Medium->MouseUp(tuffa::MouseInput());
    Medium->Activate();
    EXPECT_TRUE(Checked(Page, "Binst_Medium"));
    EXPECT_FALSE(Checked(Page, "Binst_High") || Checked(Page, "Binst_Low"));
    Page->Tick(16);
    EXPECT_EQ(Host->m_OptionParams[0].m_eControlSensibility, OptionParameters::Medium);
    EXPECT_EQ(PC->InitialPointerConfig, 1);
    Host->PopPage(0, false, 127);
}

// The rumble is the player's feedback for turning the option on. It comes with the tick and not
// with the click, and turning the option off adds no second one.
TEST_F(OptionPagesTest, TurningVibrationsOnRumblesOnceAndOffPausesTheRumble)
{
    UseConsole(1);
    // This must follow UseConsole, as it replaces the controller in viewport 0. From here on the
    // tick acts on Rumbling and no longer on PC, so the checks read Rumbling.
    APC_RumbleTestController* const Rumbling = UseRumbleController(0, 3.0f);
    // Set before the page is pushed, because the page takes its current choice from the console's
    // motor setting on entry: motor off makes Binst_Off the disabled button.
    WPADTestSetMotorEnabled(false);
    PageOmbrix* const Page = OptionPage<OGOptionsVibrationsPageHandler>("Options_Vibrations", { "Binst_On", "Binst_Off" });
    Host->PushPage(Page, 0, true, 0);
    EXPECT_FALSE(Choice(Page, "Binst_Off")->IsEnabled()) << "the console does not let the remotes rumble";
    ClickOn<OGSwitchSelectedEventHandler>(Page, "Binst_On");
    EXPECT_TRUE(APC_RumbleTestController::Rumbles.empty());
    Page->Tick(16);
    EXPECT_EQ(Rumbling->bAllowRumble, 1u);
    EXPECT_EQ(APC_RumbleTestController::Rumbles.size(), 1u);
    ClickOn<OGSwitchSelectedEventHandler>(Page, "Binst_Off");
    Page->Tick(16);
    EXPECT_EQ(Rumbling->bAllowRumble, 0u);
    EXPECT_EQ(Rumbling->bMainPadRumblePause, 1u);
    // The record only grows, so a size still at 1 proves that switching off started no rumble.
    EXPECT_EQ(APC_RumbleTestController::Rumbles.size(), 1u);
}

TEST_F(OptionPagesTest, TheOptionsRootWritesTheConfigurationOnceAfterAnyNumberOfChanges)
{
    // Stands in for the game's save device and counts the writes, so the test sees how often the
    // configuration is written and not what is in it.
    UCountingSaveDevice* const Counting = NewObject<UCountingSaveDevice>();
    USaveGameDevice* const Real = Game->SaveGameDevice;
    Game->SaveGameDevice = Counting;
    PageOmbrix* const Root = OptionPage<OptionsPageHandler>("Options", {});
    PageOmbrix* const Sub = OptionPage<OGOptionsSubtitlePageHandler>("Options_Subtitles", { "Binst_On", "Binst_Off" });
    Host->PushPage(Root, 0, true, 0);
    EXPECT_EQ(Counting->Writes, 0) << "nothing changed";
    // The subtitle page goes over the root, which stays below it. That is why two pops follow: the
    // first brings the root back, the second leaves it.
    Host->PushPage(Sub, 0, false, 0);
    ClickOn<OGSwitchSelectedEventHandler>(Sub, "Binst_Off");
    ClickOn<OGSwitchSelectedEventHandler>(Sub, "Binst_On");
    Host->PopPage(0, false, 127);
    Host->PopPage(0, false, 127);
    // Two clicks and two passes through the root still give a single write, because the write
    // takes the changed flag down.
    EXPECT_EQ(Counting->Writes, 1);
    EXPECT_FALSE(Host->m_bOptionsChanged);
    // With the flag down, entering and leaving the root once more writes nothing.
    Host->PushPage(Root, 0, true, 0);
    Host->PopPage(0, false, 127);
    EXPECT_EQ(Counting->Writes, 1);
    // OptionWorld's TearDown restores the client but not the save device, so the test puts it back
    // itself.
    Game->SaveGameDevice = Real;
}

// The test stores no sensitivity beforehand, so low is the current choice and therefore disabled.
// The selection goes to medium, and high stays free to click.
TEST_F(OptionPagesTest, TheControlsPageShowsLowAsCurrentAndMediumSelected)
{
    PageOmbrix* const Page = OptionPage<ControlsPageHandler>(
        "Controls", { "Binst_LowSensibility", "Binst_MediumSensibility", "Binst_HighSensibility" });
    Host->PushPage(Page, 0, true, 0);
    EXPECT_FALSE(Choice(Page, "Binst_LowSensibility")->IsEnabled());
    EXPECT_TRUE(Choice(Page, "Binst_MediumSensibility")->IsSelected());
    EXPECT_TRUE(Choice(Page, "Binst_HighSensibility")->IsEnabled());
}

// Handlers are made from their names at run time, so a missing registration shows only as a null
// result. RegisterHandlers must run before the first lookup. One event handler, soundeventhandler,
// is looked up all in lower case, unlike its neighbours.
TEST_F(OptionPagesTest, EveryOptionAndSoundHandlerIsMadeByItsName)
{
    TuffaHandler Registry;
    Registry.RegisterHandlers();
    for (const char* Name : { "OptionsPageHandler", "OGOptionsVibrationsPageHandler", "OGOptionsWiimoteSpeakerPageHandler",
                              "OGOptionsSubtitlePageHandler", "OGOptionsSwordMovePageHandler",
                              "OGOptionsFireSystemPageHandler", "OGOptionsLockSystemPageHandler",
                              "OGOptionsAimSensibilityPageHandler", "IGOptionsVibrationsPageHandler",
                              "IGOptionsSubtitlePageHandler", "IGOptionsSwordMovePageHandler",
                              "IGOptionsFireSystemPageHandler", "IGOptionsLockSystemPageHandler",
                              "IGOptionsAimSensibilityPageHandler", "ControlsPageHandler", "SoundPageHandler" })
    {
        // The RefPtr owns the new handler, which is released at the end of each pass.
        const tuffa::RefPtr<tuffa::PageHandler> Made(Registry.CreatePageHandler(Name));
        EXPECT_NE(Made.Get(), nullptr) << Name;
    }
    for (const char* Name : { "OGSwitchSelectedEventHandler", "IGSwitchSelectedEventHandler",
                              "OGControlsAimSensibilityEventHandler", "IGControlsAimSensibilityEventHandler",
                              "VideoLuminosityEventHandler", "SoundVolumeEventHandler", "SoundMonoEventHandler",
                              "SoundStereoEventHandler", "soundeventhandler", "SoundInGameEventHandler" })
    {
        const tuffa::RefPtr<tuffa::EventHandler> Made(Registry.CreateEventHandler(Name));
        EXPECT_NE(Made.Get(), nullptr) << Name;
    }
}

} // namespace
