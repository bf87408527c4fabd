// The volume page's gauge, the volume, mono and stereo buttons, and the
// menus' pointer sounds.
#include "OptionWorld.h"

#include <cmath>

namespace
{

// The fixture builds a volume page out of one drop zone, a button and a gauge animation, and the
// tests drive the page's handlers by calling their mouse, enter and tick methods directly. A
// handler turns the pointer or the stored volume into a gauge frame, and the tests read that frame
// back along with the host's option parameters. Sounds are followed through what Sounds records as
// played and Audio records as stopped. The pointer sound handlers share static ids, so one
// handler's sound affects the next.
class SoundPagesTest : public OptionWorld
{
protected:
    void SetUp() override
    {
        OptionWorld::SetUp();
        // These ids are static and outlive a test. An id left over from an earlier test would
        // count as a sound still held and keep the next enter sound from being played, so each
        // test starts from -1, which means none.
        SoundEventHandler::m_iMouseOverSound = SoundEventHandler::m_iMouseEnterSound =
            SoundEventHandler::m_iMouseLeaveSound = -1;
        SoundInGameEventHandler::m_iMouseOverSound = -1;
        // The drag world's page is the volume page: a drop zone over the whole
        // screen, the volume button, and its gauge as the page's current screen animation.
        AddZone("Zone_Gauge", 0, 0, 640, 480);
        VolumeButton = AddButton(Page, "Binst_SpeakerVolume");
        Gauge = new tuffa::Area();
        Package->AppendArea(Gauge);
        PageOmbrix::ButtonInfo Info;
        Info.button = VolumeButton;
        Info.screenAnim = Gauge;
        Page->AddPageButtonInfos(Info);
        Page->m_screenAnim = static_cast<tuffa::AreaInstance*>(LinkArea(Page, "Ainst_ScreenAnim", Gauge)->GetWidget());
        Cursor = new tuffa::Area();
        Package->AppendArea(Cursor);
        Page->PushMouseCursor(Cursor, true);
    }

    // The gauge keeps a time, not a frame, so the frame is the time divided by the time per frame,
    // cut to a whole number. The gauge runs from frame 0 (silent) to frame 40 (full).
    int Frame() const { return (int)(Gauge->GetTime() / Gauge->GetTimePerFrame()); }

    tuffa::Focusable* VolumeButton = nullptr;
    tuffa::Area* Gauge = nullptr;
    tuffa::Area* Cursor = nullptr;
};

TEST_F(SoundPagesTest, DraggingTheGaugeSetsTheFirstPlayersVolumeTenPointerUnitsAStep)
{
    UseConsole(2);
    Host->m_OptionParams[0].m_fGlobalVol = 0.5f;
    Host->m_OptionParams[1].m_fGlobalVol = 0.3f;
    const tuffa::RefPtr<SoundPageHandler> Handler(new SoundPageHandler());
    Page->PushPageHandler(Handler);
    // Shown to the second player: the first player's volume is edited all the same.
    Host->PushPage(Page, 1, true, 0);
    // Volume 0.5 of 40 frames is frame 20. The second player's 0.3 would give 12, so this shows
    // whose volume was read.
    EXPECT_EQ(Frame(), 20);
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ SoundPageHandler::SOUND_Test }));

    EXPECT_TRUE(Handler->OnMouseDown(*Page, At(100, 50)));
    EXPECT_TRUE(Page->m_mouseCursors.empty()) << "no pointer while dragging";
    // The pointer moved 95 units from the press, which is 9 whole steps of ten. Frame 20 + 9 = 29,
    // and 29 / 40 = 0.725.
    EXPECT_TRUE(Handler->OnMouseMove(*Page, At(195, 50)));
    EXPECT_EQ(Frame(), 29);
    EXPECT_FALSE(Gauge->IsPlaying());
    EXPECT_FLOAT_EQ(Host->m_OptionParams[0].m_fGlobalVol, 0.725f);
    EXPECT_FLOAT_EQ(PC->GlobalSoundVolume, 0.725f);
    EXPECT_FLOAT_EQ(Audio->Lines.back().second, -40.0f * (1.0f - 0.725f));
    // The page is on the second player's stack, yet that player's volume must stay as it was.
    EXPECT_FLOAT_EQ(Host->m_OptionParams[1].m_fGlobalVol, 0.3f);
    struct FRow { int X; int Frame; float Volume; };
    // Steps count from the press at x 100 and frame 20, not from the previous move. At -300 that
    // is 40 steps down, held at 0; at 600 it is 50 steps up, held at 40. Back at 100 the gauge
    // returns to 20, although the move before had been held at the end.
    for (const FRow& Row : { FRow{ -300, 0, 0.0f }, FRow{ 100, 20, 0.5f }, FRow{ 600, 40, 1.0f } })
    {
        Handler->OnMouseMove(*Page, At(Row.X, 50));
        EXPECT_EQ(Frame(), Row.Frame) << Row.X;
        EXPECT_FLOAT_EQ(Host->m_OptionParams[0].m_fGlobalVol, Row.Volume) << Row.X;
    }
    EXPECT_TRUE(Handler->OnMouseUp(*Page, At(600, 50)));
    ASSERT_EQ(Page->m_mouseCursors.size(), 1u);
    EXPECT_TRUE(Cursor->IsPlaying());
    EXPECT_FALSE(Handler->OnMouseUp(*Page, At(600, 50))) << "no drag any more";
    // A move returns true even with no drag under way, so the unchanged frame is what shows that
    // it was ignored.
    EXPECT_TRUE(Handler->OnMouseMove(*Page, At(0, 50)));
    EXPECT_EQ(Frame(), 40);

    // Popping the page makes its pushed handler leave, which plays the end sound.
    Host->PopPage(1, false, 127);
    EXPECT_EQ(Sounds->Played.back(), SoundPageHandler::SOUND_TestEnd);
}

TEST_F(SoundPagesTest, AStoredVolumeOutsideZeroToOneShowsAFullGauge)
{
    SoundPageHandler Handler;
    // NaN compares unequal to 0.0f, so like -0.2 and 1.7 it is expected at frame 40. Only the
    // valid 0.0 gives an empty gauge.
    for (const float Stored : { -0.2f, 1.7f, std::nanf(""), 0.0f })
    {
        Host->m_OptionParams[0].m_fGlobalVol = Stored;
        Handler.OnEnter(*Page);
        EXPECT_EQ(Frame(), Stored == 0.0f ? 0 : 40) << Stored;
    }
}

TEST_F(SoundPagesTest, APressOffTheVolumeAnimationOrOffAZoneStartsNoDrag)
{
    SoundPageHandler Handler;
    // With no area behind the screen animation, the page's current animation is not the volume
    // gauge, and the press is refused.
    Page->m_screenAnim->GetAreaLink().SetArea(Package, nullptr);
    EXPECT_FALSE(Handler.OnMouseDown(*Page, At(100, 50)));
    EXPECT_TRUE(Handler.OnMouseMove(*Page, At(300, 50)));
    Page->m_screenAnim->GetAreaLink().SetArea(Package, Gauge);
    // The drop zone is 640 wide, so x 700 lies outside it even though the gauge is linked again.
    EXPECT_FALSE(Handler.OnMouseDown(*Page, At(700, 50)));
    EXPECT_FALSE(Handler.m_slideMode);
    EXPECT_EQ(Page->m_mouseCursors.size(), 1u);
}

TEST_F(SoundPagesTest, TheVolumeButtonShowsTheVolumeOfThePlayerWhoseStackShowsThePage)
{
    Host->m_OptionParams[2].m_fGlobalVol = 0.25f;
    Host->PushPage(Page, 2, true, 0);
    // The gauge is set playing first, so that finding it stopped below is the handler's doing.
    Gauge->SetPlaying(true, true);
    SoundVolumeEventHandler Handler;
    Handler.m_page = Page;
    EXPECT_TRUE(Handler.OnMouseUp(*VolumeButton, At(100, 50)));
    EXPECT_EQ(Frame(), 10);
    EXPECT_FALSE(Gauge->IsPlaying());
    // Input is switched off beforehand to show that a release off the zones returns false but
    // still leaves input on.
    Host->EnableInput(false, 0);
    EXPECT_FALSE(Handler.OnMouseUp(*VolumeButton, At(700, 50))) << "off the drop zones";
    EXPECT_TRUE(Host->m_areInputEnable[0]);
    Host->PopPage(2, false, 127);
    EXPECT_EQ(SoundVolumeEventHandler::FindViewportIndexFromPage(*Page), -1);
}

TEST_F(SoundPagesTest, MonoAndStereoOnlySwitchWhichButtonIsCurrent)
{
    tuffa::Focusable* const Mono = AddButton(Page, "Button_Mono");
    tuffa::Focusable* const Stereo = AddButton(Page, "Button_Stereo");
    SoundMonoEventHandler ToMono;
    ToMono.m_page = Page;
    EXPECT_TRUE(ToMono.OnMouseUp(*Mono, At(0, 0)));
    EXPECT_FALSE(Mono->IsEnabled());
    EXPECT_TRUE(Stereo->IsSelected());
    SoundStereoEventHandler ToStereo;
    ToStereo.m_page = Page;
    // The pressed button is disabled and the other one becomes enabled and selected, so the pair
    // swaps back here.
    EXPECT_TRUE(ToStereo.OnMouseUp(*Stereo, At(0, 0)));
    EXPECT_FALSE(Stereo->IsEnabled());
    EXPECT_TRUE(Mono->IsEnabled());
    EXPECT_TRUE(Mono->IsSelected());
}

TEST_F(SoundPagesTest, OutOfGameEachPointerSoundPlaysOnceAtATimeAndStopsOnLeaving)
{
    tuffa::Focusable* const First = AddButton(Page, "Button_First");
    tuffa::Focusable* const Second = AddButton(Page, "Button_Second");
    // Two handlers stand for two buttons. B's first enter is silent because A's sound id is still
    // held in the shared static.
    SoundEventHandler A, B;
    A.m_page = B.m_page = Page;
    A.OnMouseEnter(*First);
    B.OnMouseEnter(*Second);
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ SoundEventHandler::SOUND_Enter })) << "one enter sound at a time";
    A.OnMouseLeave(*First);
    EXPECT_EQ(Audio->Stopped, (std::vector<INT>{ 100 }));
    B.OnMouseEnter(*Second);
    EXPECT_EQ(Sounds->Played.size(), 2u);
    // The names mislead: m_iMouseOverSound holds the enter sound's id and m_iMouseEnterSound the
    // press sound's. Ids count up from 100 here, so the second enter is 101 and the press is 102.
    EXPECT_EQ(SoundEventHandler::m_iMouseOverSound, 101);

    // A disabled button makes no sound.
    Second->Enable(false);
    B.OnMouseDown(*Second, At(0, 0));
    B.OnMouseUp(*Second, At(0, 0));
    EXPECT_EQ(Sounds->Played.size(), 2u);
    Second->Enable(true);
    B.OnMouseDown(*Second, At(0, 0));
    EXPECT_EQ(Sounds->Played.back(), SoundEventHandler::SOUND_Press);

    // A press sound still playing is stopped when a button is dragged; an ended one is forgotten.
    Audio->Playing = { 101, 102 };
    A.Tick(16.f, LEVELTICK_TimeOnly);
    EXPECT_EQ(SoundEventHandler::m_iMouseEnterSound, 102);
    Page->m_pDraggingButton = Button(First);
    // A tick during a drag stops the press sound first and then the enter sound, and sets both ids
    // back to -1.
    A.Tick(16.f, LEVELTICK_TimeOnly);
    EXPECT_EQ(SoundEventHandler::m_iMouseEnterSound, -1);
    EXPECT_EQ(SoundEventHandler::m_iMouseOverSound, -1);
    EXPECT_EQ(Audio->Stopped, (std::vector<INT>{ 100, 102, 101 }));
    Page->m_pDraggingButton = nullptr;
}

TEST_F(SoundPagesTest, InGameACheckBoxPressClicksAndEnteringPlaysTheHoverSound)
{
    tuffa::Checkable Box;
    tuffa::Focusable Plain;
    SoundInGameEventHandler Handler;
    Handler.m_page = Page;
    Handler.OnMouseDown(Plain, At(0, 0));
    Handler.OnMouseDown(Box, At(0, 0));
    Handler.OnMouseEnter(Plain);
    Handler.OnMouseEnter(Box);
    // Four calls make two sounds: the press on the plain button and the second enter add none. The
    // click takes id 100 and the enter sound 101, which is the one that leaving stops.
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ SoundInGameEventHandler::SOUND_Check, SoundInGameEventHandler::SOUND_Enter }));
    Handler.OnMouseLeave(Plain);
    EXPECT_EQ(Audio->Stopped, (std::vector<INT>{ 101 }));
    EXPECT_EQ(SoundInGameEventHandler::m_iMouseOverSound, -1);
}

} // namespace
