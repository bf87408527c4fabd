// Dropping save-slot buttons on the new-game and load-game pages: which
// slot the device gets, when a new game starts, when the overwrite question
// comes and when a saved game is launched.
#include "DragWorld.h"
#include "ErrorTrap.h"
#include "ProfileDamage.h"

#include <fstream>
#include <iterator>

namespace
{
    class LevelLoadingTest : public DragWorld
    {
    protected:
        void SetUp() override
        {
            DragWorld::SetUp();
            for (int i = 0; i < 3; i++)
                Slots[i] = AddDragButton(*FString::Printf("Button_Slot%d", i + 1), 50, 40 + 60 * i);
            Main = AddDragButton("Main", 50, 220);
            ASSERT_TRUE(NewProfile("Aki"));
            SetProfile("Aki", -1);
            NewGame.m_page = Page;
            LoadSaved.m_page = Page;
        }
        void TearDown() override
        {
            Host->m_bContinueWithoutSaving = false;
            DragWorld::TearDown();
        }

        // Writes a save into the slot.
        void Occupy(INT Slot)
        {
            ASSERT_TRUE(Device->SetSlotNumber(Slot));
            Device->SaveAtCheckpoint("Gate", "");
            ASSERT_TRUE(Device->WriteToSaveSlot());
            Device->SlotNumber = -1;
        }
        // The button was carried onto a drop zone and is being released there.
        void Dropped(tuffa::Focusable* Element)
        {
            Page->m_pDraggingButton = Button(Element);
            Button(Element)->m_bTargetReached = true;
        }

        tuffa::Focusable* Slots[3] = {};
        tuffa::Focusable* Main = nullptr;
        NewGameEventHandler NewGame;
        LoadSavedGameEventHandler LoadSaved;
    };
}

TEST_F(LevelLoadingTest, ADropOnAFreeSlotStartsTheNewGameInThatSlot)
{
    Dropped(Slots[1]);
    EXPECT_TRUE(NewGame.OnMouseUp(*Slots[1], At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, 1);
    EXPECT_EQ(Game->Commands, std::vector<std::string>{ "START K00TutoLook?SAVE_SLOT=1" });
    EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(LevelLoadingTest, AnOccupiedSlotStartsNothingUntilTheOverwriteIsConfirmedTwice)
{
    Occupy(0);
    Dropped(Slots[0]);
    EXPECT_FALSE(NewGame.OnMouseUp(*Slots[0], At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, 0);
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->m_eAction, MsgBoxActionDoYouWantToOverwriteSave);
    EXPECT_TRUE(Game->Commands.empty());
    Press("Binst_Yes");
    EXPECT_TRUE(Game->Commands.empty());
    Press("Binst_Yes");
    EXPECT_EQ(Game->Commands, std::vector<std::string>{ "START K00TutoLook?SAVE_SLOT=0" });
}

TEST_F(LevelLoadingTest, WithoutSavingAnyDroppedButtonStartsAndWithSavingMainAndOthersDoNothing)
{
    tuffa::Focusable* const Other = AddDragButton("Button_Back", 0, 0);
    for (tuffa::Focusable* Element : { Main, Other })   // with saving: no slot to start in
    {
        Dropped(Element);
        EXPECT_FALSE(NewGame.OnMouseUp(*Element, At(0, 0)));
    }
    EXPECT_TRUE(Game->Commands.empty());

    Occupy(2);
    Host->m_bContinueWithoutSaving = true;
    for (tuffa::Focusable* Element : { Slots[2], Main })
    {
        Dropped(Element);
        EXPECT_TRUE(NewGame.OnMouseUp(*Element, At(0, 0)));
    }
    EXPECT_EQ(Device->SlotNumber, -1);                  // the slot was never chosen, nor asked about
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_EQ(Game->Commands.size(), 2u);
}

TEST_F(LevelLoadingTest, AReleaseWithoutADropDoesNothingOnEitherPage)
{
    Occupy(0);
    Page->m_pDraggingButton = Button(Slots[0]);         // dragged, but off every zone
    EXPECT_FALSE(NewGame.OnMouseUp(*Slots[0], At(0, 0)));
    EXPECT_FALSE(LoadSaved.OnMouseUp(*Slots[0], At(0, 0)));
    Page->m_pDraggingButton = nullptr;                  // never dragged
    Button(Slots[0])->m_bTargetReached = true;
    EXPECT_FALSE(NewGame.OnMouseUp(*Slots[0], At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, -1);
    EXPECT_EQ(Device->RestoreSavepoint, 0);
    EXPECT_TRUE(Game->Commands.empty());
    EXPECT_EQ(BoxCount(), 0u);

    tuffa::Focusable Plain;                             // not a button at all
    Plain.SetId(tuffa::Id::Hash("Button_Slot1"));
    Page->m_pDraggingButton = Button(Slots[0]);
    EXPECT_FALSE(LevelLoadingEventHandler::TargetDropInScreen(*Page, Plain));
}

TEST_F(LevelLoadingTest, TheLoadPageReadsTheDroppedSlotAndLaunchesOnlyWhatItRead)
{
    Occupy(2);
    Dropped(Slots[2]);
    EXPECT_FALSE(LoadSaved.OnMouseUp(*Slots[2], At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, 2);
    EXPECT_EQ(Device->RestoreSavepoint, 1);

    Device->RestoreSavepoint = 0;
    Device->SetUserName("Nobody");                      // no profile to read from
    Dropped(Slots[1]);
    EXPECT_FALSE(LoadSaved.OnMouseUp(*Slots[1], At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, 1);
    EXPECT_EQ(Device->RestoreSavepoint, 0);

    Dropped(Main);                                      // names no slot: ignored
    EXPECT_FALSE(LoadSaved.OnMouseUp(*Main, At(0, 0)));
    EXPECT_EQ(Device->SlotNumber, 1);
    EXPECT_EQ(Device->RestoreSavepoint, 0);
}

// A save is launched only when it is of the level its slot's record
// reached, or the record names none (a new game's first chapter); one of
// another chapter's level is refused as a damaged save is: nothing is
// launched, the device records the same failure and the box tells the player.
TEST_F(LevelLoadingTest, ASaveOfAnotherLevelThanItsSlotReachedIsRefusedAsADamagedOneIs)
{
    struct FCase
    {
        const char* Reached;
        const char* Saved;      // null: the slot's bytes claim more than a slot holds
        bool bLaunched;
    };
    const FCase Cases[] = {
        { "", "K13HarborTraffics?SAVE_SLOT=1", true },
        { "K04Massage", "k04massage?SAVE_SLOT=1?ZOVOZERO_LEVEL=0", true },
        { "K04Massage", "K04Massage#Gate", true },
        { "K04Massage", "K13HarborTraffics?SAVE_SLOT=1", false },
        { "K04Massage", "K04MassageB?SAVE_SLOT=1", false },
        { "K04Massage", nullptr, false },
    };
    Host->m_pUViewport[0] = Viewport;                   // the profile's records are viewport 0's player's
    Game->UserInterface = UI;
    for (const FCase& Case : Cases)
    {
        PC->Slots[1].LastMapReached = Case.Reached;
        ASSERT_TRUE(Device->SetSlotNumber(1));
        if (Case.Saved)
        {
            Device->SaveAtTransition(Case.Saved, "");
            ASSERT_TRUE(Device->WriteToSaveSlot());
        }
        else
        {
            FArchive* const Writer = Device->Formatter->CreateSlotWriter();
            ASSERT_NE(Writer, nullptr);
            FCompactIndex Claimed(FSavePoint::MaxBytes + 1);
            *Writer << Claimed;
            EXPECT_TRUE(Writer->Close());
            delete Writer;
        }
        Device->RestoreSavepoint = 0;
        Device->LastError = { 0, { 0, 0 } };
        Dropped(Slots[1]);
        EXPECT_FALSE(LoadSaved.OnMouseUp(*Slots[1], At(0, 0)));
        const char* const Saved = Case.Saved ? Case.Saved : "damaged";
        EXPECT_EQ(Device->RestoreSavepoint, Case.bLaunched ? 1 : 0) << Saved;
        EXPECT_EQ(Device->GetLastError(), Case.bLaunched ? 0 : 3) << Saved;
        if (!Case.bLaunched)
        {
            EXPECT_EQ(Device->LastError.Exception.Source, BadProfileError.Source) << Saved;
        }
        EXPECT_EQ(Top() ? Top()->m_eAction : MsgBoxActionMax,
                  Case.bLaunched ? MsgBoxActionMax : MsgBoxActionSaveMapFileCorrupted) << Saved;
        TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    }
    Host->m_pUViewport[0] = nullptr;
}

TEST_F(LevelLoadingTest, ADragOntoAZoneReachesTheSlotButtonsHandler)
{
    Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new ButtonDragPageHandler()));
    Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new AreaDropPageHandler()));
    AddZone("Screen", 200, 0, 400, 400);
    TuffaHandler Registry;
    Registry.RegisterHandlers();
    ASSERT_TRUE(Registry.PushEventHandler("NewGameEventHandler", Slots[1], Page));
    Grab(Slots[1], 60, 110);
    MoveTo(300, 200);
    Release(300, 200);
    EXPECT_EQ(Game->Commands, std::vector<std::string>{ "START K00TutoLook?SAVE_SLOT=1" });
    for (const char* Name : { "LoadSavedGameEventHandler", "LoadGameEventHandler" })
    {
        EventHandlerOmbrix* const Made = Registry.CreateEventHandler(Name);
        EXPECT_NE(Made, nullptr) << Name;
        delete Made;
    }
}

namespace
{
    std::string ProfileBytes(const char* Name)
    {
        std::ifstream In(NANDTestHostPath((std::string(Name) + ".prf").c_str()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    void PutProfile(const char* Name, const std::string& Bytes)
    {
        std::ofstream(NANDTestHostPath((std::string(Name) + ".prf").c_str()), std::ios::binary | std::ios::trunc) << Bytes;
    }
}

// A save slot that does not hold the save its header says it holds is
// refused when it is dropped on the load page: nothing is launched, the
// save-map box tells the player, and the profile stays as it was. Whole
// again, the slot launches.
TEST_F(LevelLoadingTest, ADamagedSlotIsRefusedWithTheBoxAndLeftAsItIs)
{
    Game->UserInterface = UI;
    Occupy(0);
    const std::string Whole = ProfileBytes("Aki");
    ASSERT_EQ(Whole.size(), (size_t)Profile_FileSize);
    for (const FProfileDamage& Damage : SlotDamages)
    {
        const std::string Damaged = Damage.Apply(Whole);
        PutProfile("Aki", Damaged);
        Device->RestoreSavepoint = 0;
        Device->LastError = { 0, { 0, 0 } };
        Dropped(Slots[0]);
        FLogCapture Log;
        EXPECT_FALSE(LoadSaved.OnMouseUp(*Slots[0], At(0, 0))) << Damage.What;
        EXPECT_NE(Log.Joined().find("Save slot 0 of profile Aki is damaged ("), std::string::npos)
            << Damage.What << "\n" << Log.Joined();
        EXPECT_EQ(Device->RestoreSavepoint, 0) << Damage.What;
        EXPECT_EQ(Device->GetLastError(), 3) << Damage.What;
        EXPECT_EQ(Top() ? Top()->m_eAction : MsgBoxActionMax, MsgBoxActionSaveMapFileCorrupted) << Damage.What;
        EXPECT_TRUE(ProfileBytes("Aki") == Damaged) << Damage.What << ": written over";
        TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    }
    PutProfile("Aki", Whole);
    Dropped(Slots[0]);
    LoadSaved.OnMouseUp(*Slots[0], At(0, 0));
    EXPECT_EQ(Device->RestoreSavepoint, 1);
    EXPECT_EQ(BoxCount(), 0u);
    Game->UserInterface = nullptr;
}
