/*=============================================================================
    LevelLoadingEventHandlers.cpp: dropping a save-slot button on the screen
    starts a new campaign in that slot or resumes the one saved in it.
=============================================================================*/
#include "../PageHandler/MenuHandlerPrivate.h"

namespace
{
    // Whether the device lists the slot as holding a save; an unreadable list counts as free.
    bool SlotHoldsSave(USaveGameDevice& Device, int Slot)
    {
        TArray<INT> Slots;
        return Device.GetSlotsList(Slots) && Slot < Slots.Num() && Slots(Slot) != 0;
    }

    // Whether the save just read is of the level its slot's record reached.
    // One of another level was not written by this slot's game (the
    // profile's records and its slots come from different saves): going on
    // there would play past progress the profile does not hold, so it is
    // refused as a damaged save is, with its box. A record that names no
    // level (a new game's first chapter) holds the save to nothing.
    bool SaveIsOfTheSlotsLevel(USaveGameDevice& Device, int Slot)
    {
        EngineOmbrix* const H = menu::Host();
        const char* const Reached = H ? H->m_StatParams[0].GetLastMapReachedForSlot(Slot) : nullptr;
        if (!Reached || !*Reached)
            return true;
        FString Place;
        if (Device.SavePoint && Device.SavePoint->ReadPlace(Place))
        {
            const FURL Saved(nullptr, *Place, TRAVEL_Absolute);
            if (appStricmp(*Saved.Map, Reached) == 0)
                return true;
            GLog->Logf("Save slot %d holds %s, not %s that its record reached: refused as damaged", Slot, *Saved.Map,
                       Reached);
        }
        else
            GLog->Logf("Save slot %d holds no place to go on from: refused as damaged", Slot);
        Device.SetLastErrorNature(3, BadProfileError);
        if (UUserInterfaceSubsystem* const UI = Device.Engine ? Device.Engine->GetUserInterface() : nullptr)
            UI->StartDialogBox(5, Device.GetLastError());
        return false;
    }
}

bool LevelLoadingEventHandler::TargetDropInScreen(tuffa::Page& page, tuffa::Element& element)
{
    const PageOmbrix* const Adapter = dynamic_cast<const PageOmbrix*>(&page);
    return menu::ButtonOf(&element) && Adapter && Adapter->m_pDraggingButton &&
           Adapter->m_pDraggingButton->m_bTargetReached;
}

int LevelLoadingEventHandler::ElementToSlotNumber(tuffa::Focusable& element)
{
    for (int i = 0; i < menu::SLOT_Count; i++)
        if (element.GetId() == tuffa::Id::Hash(menu::SlotButtons[i]))
            return i;
    return -1;
}

/*-----------------------------------------------------------------------------
    New game.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* NewGameEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<NewGameEventHandler>();
}

bool NewGameEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (!m_page || !TargetDropInScreen(*m_page, element))
        return false;
    EngineOmbrix* const Host = menu::Host();
    const bool bWithoutSaving = Host && Host->m_bContinueWithoutSaving;
    // Playing without saving needs no slot: any dropped button starts at once.
    if (!bWithoutSaving)
    {
        // "Main", or any other button that names no slot, has no slot to start in.
        const int Slot = ElementToSlotNumber(element);
        USaveGameDevice* const Device = menu::SaveDevice();
        if (Slot == -1 || !Device)
            return false;
        Device->SetSlotNumber(Slot);
        if (SlotHoldsSave(*Device, Slot))
        {
            // The message boxes ask once more and start the game after the second yes.
            if (TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton)
                Boxes->DoMessageBox(MsgBoxYesNo, MsgBoxActionDoYouWantToOverwriteSave);
            return false;
        }
    }
    return tuffa::NewGame() != 0;
}

/*-----------------------------------------------------------------------------
    Loading a saved game.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* LoadSavedGameEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<LoadSavedGameEventHandler>();
}

bool LoadSavedGameEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (!m_page || !TargetDropInScreen(*m_page, element))
        return false;
    // A button that names no slot has nothing to load.
    const int Slot = ElementToSlotNumber(element);
    USaveGameDevice* const Device = menu::SaveDevice();
    if (Slot == -1 || !Device)
        return false;
    Device->SetSlotNumber(Slot);
    // The game engine carries the launch out in its next tick.
    if (Device->ReadFromSaveSlot() && SaveIsOfTheSlotsLevel(*Device, Slot))
        Device->LaunchFromCheckpoint();
    return false;
}

EventHandlerOmbrix* LoadGameEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<LoadGameEventHandler>();
}
