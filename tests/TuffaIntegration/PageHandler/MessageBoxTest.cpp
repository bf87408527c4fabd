// Message boxes: they stack on the main page stack, their buttons close one
// box or all of them, delete and create profiles on the flash memory, resume
// the game after a checkpoint report, and put numbers into their texts.
#include "MenuWorld.h"
#include "os/os_exit.h"

namespace
{

// Drives the message boxes as a player would: a test opens a box by its type and action, presses
// buttons by name, and then checks the box records, viewport 0's page stack, the profiles and the
// host's pause flags. The type picks the page and the action decides what a button does, so the
// same "Binst_Yes" may open a second question, delete a profile or leave the game. Each box has a
// record in the manager and a page on the stack, and the two must go together. A last test outside
// the fixture checks that handlers are made by name.
class MessageBoxTest : public MenuWorld
{
protected:
    void Open(eMessageBoxType Type, eMessageBoxAction Action)
    {
        TuffaMsgBoxManager::ms_singleton->DoMessageBox(Type, Action);
    }
    // MsgBoxActionMax stands for "no box is up", so expectations can name it without a null check.
    eMessageBoxAction TopAction() const { return Top() ? Top()->m_eAction : MsgBoxActionMax; }
    size_t StackSize() { return Host->GetStack(0)->GetNbPages(); }
};

TEST_F(MessageBoxTest, NoClosesTheTopBoxOrAllBoxesAsItsRuleSays)
{
    Open(MsgBoxYesNo, MsgBoxActionDoYouWantToDelete);
    // Yes on the first question leaves that box up and puts its confirmation on top, hence two
    // records and two pages.
    Press("Binst_Yes");
    ASSERT_EQ(BoxCount(), 2u);
    EXPECT_EQ(StackSize(), 2u);
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToDeleteCfm);
    Press("Binst_No");                                  // the confirmation closes only itself
    EXPECT_EQ(BoxCount(), 1u);
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToDelete);
    Press("Binst_Yes");
    Press("Binst_Ok");                                  // not a button of a yes/no box
    EXPECT_EQ(BoxCount(), 2u);
    // A third box goes over the two still open, so the zero below shows that this No closes them
    // all and not just its own.
    Open(MsgBoxYesNo, MsgBoxActionDoYouWantToOverwriteSave);
    Press("Binst_No");                                  // the question closes every box
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_EQ(StackSize(), 0u);
}

TEST_F(MessageBoxTest, DeletingThroughBothQuestionsRemovesTheProfileFromFlashAndList)
{
    ASSERT_TRUE(NewProfile("Aki"));
    ASSERT_TRUE(NewProfile("Ben"));
    Profiles().Populate();
    // The current profile name tells the delete question which profile is meant; the boxes
    // themselves carry no name.
    Profiles().SetCurrentProfileName("Ben");
    Open(MsgBoxYesNo, MsgBoxActionDoYouWantToDelete);
    // The first Yes merely opens the confirmation and answers false; the second one deletes and
    // answers true.
    EXPECT_FALSE(Press("Binst_Yes"));
    EXPECT_TRUE(Press("Binst_Yes"));
    EXPECT_EQ(DeviceProfiles(), "Aki");
    EXPECT_EQ(ListedProfiles(), "Aki");
    EXPECT_EQ(BoxCount(), 0u);

    // A deletion the flash refuses keeps the record and answers false.
    Profiles().SetCurrentProfileName("Aki");
    NANDTestFail("NANDDelete", "*", -128);
    Open(MsgBoxConfirmationYesNo, MsgBoxActionDoYouWantToDeleteCfm);
    EXPECT_FALSE(Press("Binst_Yes"));
    EXPECT_EQ(ListedProfiles(), "Aki");
}

TEST_F(MessageBoxTest, TheNewProfileBoxSavesOrDropsTheProvisionalRecord)
{
    // Listed is the profile list after the press, Shown the action of the box then on top
    // (MsgBoxActionMax for none), and bSaving whether saving is still on.
    struct FCase { const char* Button; bool bFlashRefuses; const char* Listed; eMessageBoxAction Shown; bool bSaving; };
    const FCase Cases[] = {
        { "Binst_Save", true, "", MsgBoxActionSaveFailed, true },
        { "Binst_Save", false, "Kenji", MsgBoxActionMax, true },
        // Saved once, the name is taken: saving again asks first.
        { "Binst_Save", false, "", MsgBoxActionDoYouWantToOverwriteProfile, true },
        { "Binst_Cancel", false, "", MsgBoxActionMax, true },
        { "Binst_CWS", false, "Kenji", MsgBoxActionMax, false },
    };
    // The cases share one flash memory and depend on their order: the second writes Kenji's file,
    // and only because of it does the third get the overwrite question.
    for (const FCase& C : Cases)
    {
        // Empties the list in memory only; files written by earlier cases stay on the flash.
        Profiles().RemoveAll();
        Host->SetContinueWithoutSaving(false);
        Host->m_bCanPauseByInput = true;
        Profiles().SetCurrentProfileName("Kenji");
        // Stands for the provisional record that the box has to keep or drop: "Kenji" in the list
        // afterwards means kept, an empty list means dropped.
        Profiles().AddProfile("Kenji", 0.0f);
        if (C.bFlashRefuses)
            NANDTestFail("NANDCreate", "*", -128, 1, 10);
        Open(MsgBoxSave, MsgBoxActionContinueWithoutSaving);
        Press(C.Button);
        // Cleared straight after the press, so that the next case can write its file.
        NANDTestClearFaults();
        EXPECT_EQ(ListedProfiles(), C.Listed) << C.Button;
        EXPECT_EQ(TopAction(), C.Shown) << C.Button;
        // Pausing by input was switched on above; only the failed save turns it off, while its
        // report is up.
        EXPECT_EQ(Host->m_bCanPauseByInput, C.Shown != MsgBoxActionSaveFailed) << C.Button;
        EXPECT_EQ(Host->m_bContinueWithoutSaving, !C.bSaving) << C.Button;
        // Some cases leave a box open, which would otherwise be the top box of the next case.
        TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    }
    Host->SetContinueWithoutSaving(false);
    EXPECT_EQ(DeviceProfiles(), "Kenji");               // only the save wrote a file
    EXPECT_EQ(Device->GetUserName(), "Kenji");
}

TEST_F(MessageBoxTest, ACheckpointReportResumesOnlyWhenNoPauseOrGameOverPageIsUnderIt)
{
    PageOmbrix* const Pause = AddPage("Pause_Main_00");
    PageOmbrix* const Other = AddPage("Pause_Options");
    // With Pause_Main_00 under the box the game stays paused after Ok; with Pause_Options there it
    // resumes. Pausing by input comes back in both rounds.
    for (PageOmbrix* Under : { Pause, Other })
    {
        Host->PushPage(Under, 0, true, 0);
        Host->m_bGamePaused = true;
        // Set to false first, so that the true expected below can only come from closing the box.
        Host->m_bCanPauseByInput = false;
        Open(MsgBoxOk, MsgBoxActionCheckpointFileCorrupted);
        Press("Binst_Ok");
        EXPECT_EQ(BoxCount(), 0u);
        EXPECT_TRUE(Host->m_bCanPauseByInput);
        EXPECT_EQ(Host->m_bGamePaused, Under == Pause);
        // Taken off again so that the next round has just its own page under the box.
        Host->GetStack(0)->RemovePage(Under);
    }
    // A failed save lets a travel that waited on it go on.
    Game->PendingBrowse = 1;
    Host->m_bGamePaused = true;
    Open(MsgBoxOk, MsgBoxActionSaveFailed);
    Press("Binst_Ok");
    // The press moves the waiting travel from 1 to 2, and with no page left under the box the game
    // resumes as well.
    EXPECT_EQ(Game->PendingBrowse, 2);
    EXPECT_FALSE(Host->m_bGamePaused);
}

TEST_F(MessageBoxTest, MarkersTakeTheWholeNumberAndABoxWithoutTextStillWorks)
{
    BoxText->SetString(tuffa::StringUtil::ToUnicode("Free <X> blocks, Y files"));
    Open(MsgBoxManage, MsgBoxActionNotEnoughFreeSpaceBlocks);
    ASSERT_EQ(Top()->m_pText, BoxText);
    // The marker includes its brackets, so "<X>" becomes "40" and not "<40>". The bare "Y" works
    // the same way, and "<Z>", which the text doesn't hold, changes nothing.
    Top()->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("<X>"), tuffa::StringUtil::ToUnicode("40"));
    Top()->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("Y"), tuffa::StringUtil::ToUnicode("3"));
    Top()->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("<Z>"), tuffa::StringUtil::ToUnicode("9"));
    EXPECT_EQ(Str(BoxText), "Free 40 blocks, 3 files");

    Open(MsgBoxOk, MsgBoxActionSaveFailed);             // this page has no "Ainst_Text"
    ASSERT_EQ(BoxCount(), 2u);
    EXPECT_EQ(Top()->m_pText, nullptr);
    // With no text to change, the call must simply return.
    Top()->ReplaceStringMarker(tuffa::StringUtil::ToUnicode("<X>"), tuffa::StringUtil::ToUnicode("40"));
    TuffaMsgBoxManager::ms_singleton->DoMessageBox(MsgBoxRetryCancel, MsgBoxActionRetry);   // no such page
    EXPECT_EQ(BoxCount(), 2u);
    Host->PopPage(0, false, 0);                         // any pop of a box page drops its record
    EXPECT_EQ(TopAction(), MsgBoxActionNotEnoughFreeSpaceBlocks);
}

TEST_F(MessageBoxTest, ConfirmingTheExitReturnsToTheConsoleMenu)
{
    // Makes an exit throw platform::Exit instead of ending the process, so the test can catch it
    // and see its kind.
    OSTestThrowExits(1);
    Open(MsgBoxManage, MsgBoxActionNoFreeFiles);
    Press("Binst_Manage");
    EXPECT_EQ(TopAction(), MsgBoxActionExitCfm);
    try
    {
        Press("Binst_Yes");
        // Reached only when the press returns without an exit.
        ADD_FAILURE() << "no reset";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Kind, platform::EXIT_ReturnToMenu);
    }
    // The switch is global, so it is turned back before the next test.
    OSTestThrowExits(0);
    // The exit leaves the handler by an exception, so the boxes must already be closed when it is
    // asked for.
    EXPECT_EQ(BoxCount(), 0u);
}

}

namespace
{

TEST(MenuHandlerNames, TheMenusHandlersAreMadeByTheirClassNamesInAnyCase)
{
    TuffaHandler Registry;
    Registry.RegisterHandlers();
    EventHandlerOmbrix* const Box = Registry.CreateEventHandler("msgboxeventhandler");
    // The cast gives null both for a name that made nothing and for a handler of another class, so
    // one check covers both.
    EXPECT_NE(dynamic_cast<MsgBoxEventHandler*>(Box), nullptr);
    delete Box;
    tuffa::PageHandler* const Keyboard = Registry.CreatePageHandler("VIRTUALKEYBOARDPAGEHANDLER");
    EXPECT_NE(dynamic_cast<VirtualKeyboardPageHandler*>(Keyboard), nullptr);
    delete Keyboard;
    // A name that is not registered as a page handler gives null, not a default handler.
    EXPECT_EQ(Registry.CreatePageHandler("ChaptersEventHandler"), nullptr);
}

}
