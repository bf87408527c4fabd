// Dragging buttons with the pointer and dropping them on drop zones: the
// grab offset, the spring back, the hover and drop sounds, the screen
// animations and the release the button's own handlers see.
#include "DragWorld.h"

// DragWorld.h only declares this class. Its class object is defined in this one source file, as a
// second definition would clash when linking.
IMPLEMENT_CLASS(UDragRecordingAudio)

namespace
{
    // Counts the releases that reach the button itself. It answers false, so it never claims the
    // event.
    struct FReleaseRecorder : EventHandlerOmbrix
    {
        bool OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&) override
        {
            ++Releases;
            return false;
        }
        int Releases = 0;
    };

    // Drives a real page with real handlers through DragWorld's Grab, MoveTo and Release, each of
    // which ends in a tick. The dragging shows its effects after that tick.
    class DragDropPagesTest : public DragWorld
    {
    protected:
        void SetUp() override
        {
            DragWorld::SetUp();
            Slot = AddDragButton("Button_Slot1", 50, 40);
            // The reference pushed on the button keeps the recorder alive; the raw pointer is only
            // for reading the count and is good as long as the button holds the handler.
            Recorder = new FReleaseRecorder();
            Slot->PushEventHandler(tuffa::RefPtr<tuffa::EventHandler>(Recorder));
        }
        // Without bDrop the page can drag but has nobody to deal with drop zones, which is how the
        // first test gets its spring back.
        void PushHandlers(bool bDrop)
        {
            Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new ButtonDragPageHandler()));
            if (bDrop)
                Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new AreaDropPageHandler()));
        }
        tuffa::Area* AddAnim()
        {
            tuffa::Area* const Anim = new tuffa::Area();
            Package->AppendArea(Anim);
            // Stopped at the start, so that a playing animation can only come from hovering a
            // zone.
            Anim->SetPlaying(false, true);
            return Anim;
        }
        // The slot button's record: its hover sound and both screen animations.
        void AddRecord(signed char SoundIndex)
        {
            PageOmbrix::ButtonInfo Info;
            Info.button = Slot;
            Info.screenAnim = Front = AddAnim();
            Info.backScreenAnim = Back = AddAnim();
            Info.soundPlayIndex = SoundIndex;
            Page->AddPageButtonInfos(Info);
        }

        tuffa::Focusable* Slot = nullptr;
        FReleaseRecorder* Recorder = nullptr;
        tuffa::Area* Front = nullptr;
        tuffa::Area* Back = nullptr;
    };
}

TEST_F(DragDropPagesTest, TheButtonKeepsItsGrabOffsetAndWithoutDropZonesSpringsBackUnheard)
{
    PushHandlers(false);
    AddZone("Zone", 100, 50, 200, 100);
    // The press lands 10 right of and 5 below the button's corner at (50, 40). The drag keeps that
    // distance: pointer (200, 100) puts the corner at (190, 95).
    Grab(Slot, 60, 45);
    MoveTo(200, 100);
    EXPECT_EQ(PositionOf(Slot), tuffa::Point(190, 95));
    EXPECT_EQ(Page->m_pDraggingButton, Button(Slot));
    EXPECT_TRUE(Host->m_isDragging);
    MoveTo(70, 50);                                     // the offset was taken on the first tick only
    EXPECT_EQ(PositionOf(Slot), tuffa::Point(60, 45));

    MoveTo(200, 100);
    Release(200, 100);                                  // over a zone, but nobody drops
    EXPECT_EQ(PositionOf(Slot), tuffa::Point(50, 40));
    // The button's own handler hears nothing of a drag that ends without a drop.
    EXPECT_EQ(Recorder->Releases, 0);
    EXPECT_EQ(Page->m_pDraggingButton, nullptr);
    EXPECT_FALSE(Host->m_isDragging);
    EXPECT_TRUE(Sounds->Played.empty());
}

TEST_F(DragDropPagesTest, HoveringAZonePlaysTheHoverSoundOncePerEntryAndADropDeliversTheRelease)
{
    PushHandlers(true);
    AddZone("Zone", 100, 50, 200, 100);
    AddZone("FarZone", 400, 300, 50, 50);
    AddRecord(7);
    Page->Init();
    Page->Enter();

    Grab(Slot, 60, 45);
    MoveTo(80, 45);                                     // off the zones: silent
    EXPECT_TRUE(Sounds->Played.empty());
    MoveTo(200, 100);
    // Still inside the zone, which spans 100 to 300 across and 50 to 150 down: no new entry, so no
    // second sound.
    MoveTo(210, 100);
    EXPECT_EQ(Sounds->Played, std::vector<INT>{ 7 });
    EXPECT_TRUE(Front->IsPlaying());
    EXPECT_TRUE(Back->IsPlaying());
    MoveTo(10, 10);                                     // leaving stops the sound and the animations
    EXPECT_EQ(Audio->Stopped, std::vector<INT>{ 100 });
    EXPECT_FALSE(Front->IsPlaying());
    // A second entry plays sound 7 again. The recorder numbers handles from 100, so this one gets
    // 101.
    MoveTo(200, 100);
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ 7, 7 }));

    Release(200, 100);
    EXPECT_EQ(Sounds->Played, (std::vector<INT>{ 7, 7, 10 }));
    // The drop stops the hover sound still running, handle 101. The drop sound 10 has handle 102
    // and is left to play out.
    EXPECT_EQ(Audio->Stopped, (std::vector<INT>{ 100, 101 }));
    EXPECT_FALSE(Front->IsPlaying());
    EXPECT_FALSE(Back->IsPlaying());
    EXPECT_EQ(Recorder->Releases, 1);
    EXPECT_FALSE(Button(Slot)->m_bTargetReached);       // the widget clears it once delivered
    EXPECT_EQ(PositionOf(Slot), tuffa::Point(50, 40));
    // A drop shuts input for index 0, and it stays shut until the page is entered again.
    EXPECT_FALSE(Host->m_areInputEnable[0]);
    EXPECT_FALSE(Host->m_isDragging);

    Page->Enter();                                      // coming back to the page takes input again
    EXPECT_TRUE(Host->m_areInputEnable[0]);
}

TEST_F(DragDropPagesTest, ADropOffEveryZoneOrWithoutARecordPlaysNoDropSound)
{
    PushHandlers(true);
    AddZone("Zone", 100, 50, 200, 100);
    Grab(Slot, 60, 45);
    MoveTo(200, 100);
    Release(200, 100);                                  // no record: dropped, but silent
    EXPECT_EQ(Recorder->Releases, 1);
    EXPECT_TRUE(Sounds->Played.empty());

    // From here the button has a record, but its index of -1 stands for no hover sound.
    AddRecord(-1);
    Grab(Slot, 60, 45);
    MoveTo(200, 100);                                   // no sound index: nothing plays
    EXPECT_TRUE(Sounds->Played.empty());
    Release(500, 400);                                  // off every zone: back, unheard
    // Still 1 from the first drop: a release off the zones is not delivered to the button.
    EXPECT_EQ(Recorder->Releases, 1);
    EXPECT_TRUE(Sounds->Played.empty());
    EXPECT_EQ(PositionOf(Slot), tuffa::Point(50, 40));
}

TEST_F(DragDropPagesTest, TheLaterOfOverlappingDropZonesIsTheOneUnderThePointer)
{
    tuffa::AreaInstance* const First = AddZone("First", 0, 0, 100, 100);
    tuffa::AreaInstance* const Second = AddZone("Second", 50, 50, 100, 100);
    // Added last and covering both zones, it would win at every point if the drop flag were
    // ignored.
    AddZone("NotAZone", 0, 0, 200, 200)->m_dropZone = false;
    struct FCase { int X, Y; tuffa::AreaInstance* Zone; };
    // (75, 75) lies in both zones and goes to the later one; (20, 20) and (140, 140) lie in one
    // each; (180, 180) lies only in the area that is no zone.
    for (const FCase& C : { FCase{ 75, 75, Second }, FCase{ 20, 20, First }, FCase{ 140, 140, Second },
                            FCase{ 180, 180, nullptr } })
        EXPECT_EQ(AreaDropPageHandler::GetUnderDraggingElementAreaInstance(*Page, At(C.X, C.Y)), C.Zone)
            << C.X << "," << C.Y;
}
