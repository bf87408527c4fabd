/*=============================================================================
    MsgBoxEventHandler.cpp: what the buttons of the message boxes do, and
    the profile operations they carry out on the save-game device.
=============================================================================*/
#include "../PageHandler/MenuHandlerPrivate.h"
#include "trcDisc.h"

/*-----------------------------------------------------------------------------
    Profile operations.
-----------------------------------------------------------------------------*/

bool tuffa::ManageDelete(FString name)
{
    // The device's user name is set to the profile being deleted before the deletion is asked for.
    // Without a device nothing is deleted and the result is false, so DeleteConfirmed keeps the
    // profile in the manager's list.
    USaveGameDevice* const Device = menu::SaveDevice();
    if (!Device)
        return false;
    Device->SetUserName(name);
    return Device->DeleteProfile(name) != 0;
}

// Cannot fail: it returns true even with no device or host. In OnSaveNewProfile that means a click
// on Binst_CWS always counts as done and never leads to the save-failed report.
bool tuffa::ManageContinueWithoutSaving(FString name)
{
    if (USaveGameDevice* const Device = menu::SaveDevice())
    {
        Device->SetUserName(name);
        Device->ResetDefaultUserConfig();
    }
    if (EngineOmbrix* const H = menu::Host())
        H->SetContinueWithoutSaving(true);
    return true;
}

// The profile is created before the user name is switched, so a failed creation leaves the device
// on the name it had. Success also takes back an earlier choice to play without saving, which the
// new game handler reads to decide whether a slot is needed.
bool tuffa::ManageSave(FString name)
{
    USaveGameDevice* const Device = menu::SaveDevice();
    if (!Device || !Device->CreateProfile(name))
    {
        GLog->Logf("Profile %s not created", *name);
        return false;
    }
    GLog->Logf("Profile %s created", *name);
    Device->SetUserName(name);
    if (EngineOmbrix* const H = menu::Host())
        H->SetContinueWithoutSaving(false);
    return true;
}

// A list that cannot be read gives true, the cautious answer: the player is then asked about
// overwriting instead of a profile being reset unasked. Only a missing device gives false, and
// there ManageSave fails as well.
bool tuffa::ProfileMayExist(FString name)
{
    USaveGameDevice* const Device = menu::SaveDevice();
    if (!Device)
        return false;
    TArray<FString> Names;
    if (!Device->GetProfilesList(Names))
        return true;
    // The comparison is case-sensitive, so "Hero" and "hero" count as two profiles.
    for (INT i = 0; i < Names.Num(); i++)
        if (appStrcmp(*Names(i), *name) == 0)
            return true;
    return false;
}

/*-----------------------------------------------------------------------------
    The buttons.
-----------------------------------------------------------------------------*/

namespace
{
    // The order matters: from BUTTON_Ok on it must match the Names table in ButtonOf, which turns
    // a table index into a value by adding one.
    enum EButton { BUTTON_None, BUTTON_Ok, BUTTON_Continue, BUTTON_Manage, BUTTON_Yes, BUTTON_No, BUTTON_Save,
                   BUTTON_CWS, BUTTON_Cancel };

    EButton ButtonOf(const tuffa::Focusable& Element)
    {
        static const char* const Names[] = { "Binst_Ok", "Binst_Continue", "Binst_Manage", "Binst_Yes", "Binst_No",
                                             "Binst_Save", "Binst_CWS", "Binst_Cancel" };
        // Index 0 is shifted past BUTTON_None. For example, "Binst_Manage" is at index 2 and gives
        // EButton(3), which is BUTTON_Manage. A name added to the table needs its enumerator at
        // the same place.
        for (int i = 0; i < (int)ARRAY_COUNT(Names); i++)
            if (Element.GetId() == tuffa::Id::Hash(Names[i]))
                return EButton(i + 1);
        return BUTTON_None;
    }

    // What a box's buttons act on: the boxes, the host engine and the current profile.
    struct FBoxContext
    {
        TuffaMsgBoxManager& Boxes;
        EngineOmbrix& Host;
        // Held as the context's own string, so it can still be used after ForgetProfile has
        // removed the profile from the manager.
        FString Name;

        void Open(eMessageBoxType Type, eMessageBoxAction Action) { Boxes.DoMessageBox(Type, Action); }
        void CloseTop() { Boxes.PopTopMessageBox(); }
        void CloseAll() { Boxes.PopAllMessageBox(); }
        void ToMainMenu(bool bPopFirst)
        {
            if (bPopFirst)
                Host.PopPage(0, false, 0);
            Host.BranchToMainPage();
        }
        // The failed save is reported and input may not pause under the report.
        void ReportSaveFailed()
        {
            // The pause flag cleared here is set again by OnOkBox when the player closes the
            // report. An action shown through this path must therefore have a case there that
            // restores it.
            Open(MsgBoxOk, MsgBoxActionSaveFailed);
            Host.m_bCanPauseByInput = false;
        }
        void ForgetProfile()
        {
            // Touches only the manager's list; the data on the save device is the business of
            // ManageDelete.
            if (ProfileManager* const Profiles = ProfileManager::ms_singleton)
                Profiles->RemoveProfile(Profiles->GetProfile(*Name));
        }
    };

    // Closes the box and puts back the state that was held while it was shown. The result is false
    // in every case, so the work is done through the context and not through the return value.
    bool OnOkBox(FBoxContext& Box, eMessageBoxAction Action, EButton Button)
    {
        if (Button != BUTTON_Ok)
            return false;
        switch (Action)
        {
        case MsgBoxActionCheckpointFileCorrupted:
        case MsgBoxActionCheckpointFlashCorrupted:
            Box.CloseTop();
            Box.Host.m_bCanPauseByInput = true;
            // Under the pause or game-over page the game stays paused.
            if (!Box.Host.DisableLoadLastCheckpointButtonInTopPageOnStack())
                Box.Host.PauseGame(false, nullptr, false);
            return false;
        case MsgBoxActionSaveFailed:
        case MsgBoxActionSaveMapFileCorrupted:
        case MsgBoxActionSaveMapFlashCorrupted:
            // A travel that waited on the box goes on.
            if (Box.Host.m_pUGameEngine && Box.Host.m_pUGameEngine->PendingBrowse == 1)
                Box.Host.m_pUGameEngine->PendingBrowse = 2;
            [[fallthrough]];
        case MsgBoxActionCheckpointFreeSpaceRequired:
        case MsgBoxActionCheckpointFreeEntriesRequired:
            Box.CloseTop();
            Box.Host.m_bCanPauseByInput = true;
            Box.Host.PauseGame(false, nullptr, false);
            return false;
        // Unlike the cases above, this one leaves both the pause state and the pause input flag
        // alone.
        case MsgBoxActionDiscCouldNotBeRead:
            // A level that could not be read: the page under the box goes on.
            Box.CloseTop();
            return false;
        default:
            return false;
        }
    }

    // The maintenance name stands for all profiles and clears them through the manager. Any other
    // name is deleted on the device first and leaves the manager's list only if that worked, so
    // the list does not lose a profile that still exists. The boxes close either way.
    bool DeleteConfirmed(FBoxContext& Box)
    {
        ProfileManager* const Profiles = ProfileManager::ms_singleton;
        bool bDeleted;
        if (Profiles && ProfileManager::IsMaintenanceName(*Box.Name))
        {
            Profiles->DeleteAllProfiles();
            bDeleted = true;
        }
        else
        {
            bDeleted = tuffa::ManageDelete(Box.Name);
            if (bDeleted)
                Box.ForgetProfile();
        }
        Box.CloseAll();
        return bDeleted;
    }

    void OverwriteProfileConfirmed(FBoxContext& Box)
    {
        const bool bSaved = tuffa::ManageSave(Box.Name);
        // The boxes must be closed before the outcome is handled: the failure report is itself a
        // box, and closing all of them afterwards would take it away unseen.
        Box.CloseAll();
        if (bSaved)
            Box.ToMainMenu(true);
        else
            Box.ReportSaveFailed();
    }

    bool OnYesNoBox(FBoxContext& Box, eMessageBoxAction Action, EButton Button)
    {
        const bool bYes = Button == BUTTON_Yes, bNo = Button == BUTTON_No;
        switch (Action)
        {
        case MsgBoxActionFlashMemoryCorrupted:
            // The question about playing without saving is laid over this box, so answering No
            // there closes just the top one and brings the player back here.
            if (bNo)
                Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionContinueWithoutSaving);
            else
            {
                tuffa::ManageDelete(Box.Name);
                Box.CloseAll();
            }
            return false;
        case MsgBoxActionContinueWithoutSaving:
            if (bNo)
                Box.CloseTop();
            else
            {
                tuffa::ManageContinueWithoutSaving(Box.Name);
                Box.CloseAll();
                Box.ToMainMenu(false);
            }
            return false;
        default:
            break;
        }
        // From here on a button that is neither Yes nor No does nothing. The two actions above
        // have already returned.
        if (!bYes && !bNo)
            return false;
        switch (Action)
        {
        // First of two questions. Yes lays a confirmation over this box, while No gives up and
        // closes everything. No on the confirmation closes only the top box, so this first
        // question shows again.
        case MsgBoxActionDoYouWantToOverwriteProfile:
            bYes ? Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionDoYouWantToOverwriteProfileCfm) : Box.CloseAll();
            return false;
        case MsgBoxActionDoYouWantToOverwriteSave:
            bYes ? Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionDoYouWantToOverwriteSaveCfm) : Box.CloseAll();
            return false;
        case MsgBoxActionDoYouWantToDelete:
            bYes ? Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionDoYouWantToDeleteCfm) : Box.CloseAll();
            return false;
        // The slot was already set on the device by NewGameEventHandler before it opened the first
        // question, so the game can start here without naming one.
        case MsgBoxActionDoYouWantToOverwriteSaveCfm:
            if (bYes)
                return tuffa::NewGame() != 0;
            Box.CloseTop();
            return false;
        case MsgBoxActionDoYouWantToOverwriteProfileCfm:
            bYes ? OverwriteProfileConfirmed(Box) : Box.CloseTop();
            return false;
        case MsgBoxActionExitCfm:
            if (!bYes)
            {
                Box.CloseTop();
                return false;
            }
            Box.CloseAll();
            trcRevolutionReset(2);
        case MsgBoxActionDoYouWantToDeleteCfm:
            if (bYes)
                return DeleteConfirmed(Box);
            Box.CloseTop();
            return false;
        default:
            return false;
        }
    }

    // The box that follows naming a new profile: save it, play without saving, or cancel.
    void OnSaveNewProfile(FBoxContext& Box, EButton Button)
    {
        // The guard comes first because the code below closes the boxes whatever the button, and a
        // click on something else must leave them open.
        if (Button != BUTTON_Save && Button != BUTTON_CWS && Button != BUTTON_Cancel)
            return;
        // A profile of that name came to the flash memory after the name was
        // checked: saving would reset it, so the player is asked first.
        if (Button == BUTTON_Save && tuffa::ProfileMayExist(Box.Name))
        {
            // Closing comes before opening, or the new question would be closed along with the old
            // boxes.
            Box.CloseAll();
            Box.ForgetProfile();
            Box.Open(MsgBoxYesNo, MsgBoxActionDoYouWantToOverwriteProfile);
            return;
        }
        const bool bCancelled = Button == BUTTON_Cancel;
        // Save gives the result of ManageSave, CWS gives true and Cancel gives false. A false
        // result therefore means either a cancel or a failed save, which bCancelled tells apart
        // below.
        const bool bDone = Button == BUTTON_Save ? tuffa::ManageSave(Box.Name)
                                                 : Button == BUTTON_CWS && tuffa::ManageContinueWithoutSaving(Box.Name);
        Box.CloseAll();
        if (bDone)
        {
            Box.ToMainMenu(true);
            return;
        }
        if (!bCancelled)
            Box.ReportSaveFailed();
        // Reached after a cancel or a failed save: the new name has no saved profile behind it, so
        // it leaves the manager's list.
        Box.ForgetProfile();
    }

    // Too little room on the flash memory: manage it (leave the game), or go on without saving.
    void OnNoRoom(FBoxContext& Box, EButton Button, bool bCanManage)
    {
        // Managing means leaving the game, so it is confirmed first. The current boxes stay open
        // beneath, ready if the answer is No.
        if (bCanManage && Button == BUTTON_Manage)
        {
            Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionExitCfm);
            return;
        }
        if (Button != BUTTON_CWS && Button != BUTTON_Cancel)
            return;
        Box.CloseAll();
        // Cancel ends here with the boxes closed and the page unchanged; only CWS goes on to the
        // main menu.
        if (Button != BUTTON_CWS)
            return;
        tuffa::ManageContinueWithoutSaving(Box.Name);
        Box.ToMainMenu(true);
    }

    bool IsNoRoomAction(eMessageBoxAction Action)
    {
        return Action == MsgBoxActionNotEnoughFreeSpace || Action == MsgBoxActionNotEnoughFreeSpaceBlocks ||
               Action == MsgBoxActionNoFreeFiles;
    }
}

EventHandlerOmbrix* MsgBoxEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MsgBoxEventHandler>();
}

// Only the top box reacts to a click. Its type picks the group of buttons and its action picks
// what they do; a pair that is not handled leaves the box open.
bool MsgBoxEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
    TuffaMsgBox* const Top = Boxes ? Boxes->GetTopMsgBox() : nullptr;
    EngineOmbrix* const H = menu::Host();
    if (!Top || !H)
        return false;
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    FBoxContext Box{ *Boxes, *H, FString(Profiles ? Profiles->m_wscurrentProfileName : "") };
    // Read before any handler runs, since the handlers may close the box that Top points to.
    const eMessageBoxAction Action = Top->m_eAction;
    const EButton Button = ButtonOf(element);
    switch (Top->m_eType)
    {
    case MsgBoxOk:
        return OnOkBox(Box, Action, Button);
    case MsgBoxContinueManage:
        if (Action != MsgBoxActionNotEnoughFreeSpace)
            return false;
        if (Button == BUTTON_Continue)
            Box.CloseAll();
        else if (Button == BUTTON_Manage)
            Box.Open(MsgBoxConfirmationYesNo, MsgBoxActionExitCfm);
        return false;
    case MsgBoxYesNo:
    case MsgBoxConfirmationYesNo:
        return OnYesNoBox(Box, Action, Button);
    case MsgBoxSave:
        if (Action == MsgBoxActionContinueWithoutSaving)
            OnSaveNewProfile(Box, Button);
        else if (IsNoRoomAction(Action))
            OnNoRoom(Box, Button, true);
        return false;
    case MsgBoxManage:
        if (IsNoRoomAction(Action))
            OnNoRoom(Box, Button, true);
        return false;
    // This box handles just one of the no-room actions and passes false, so a Manage button would
    // be ignored.
    case MsgBoxProfile:
        if (Action == MsgBoxActionNotEnoughFreeSpace)
            OnNoRoom(Box, Button, false);
        return false;
    default:
        return false;
    }
}
