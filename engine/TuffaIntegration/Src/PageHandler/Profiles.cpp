/*=============================================================================
    Profiles.cpp: the menus' list of profiles, the profile page and the
    virtual keyboard on which a new profile is named.
=============================================================================*/
#include "MenuHandlerPrivate.h"

#include <cstdio>
#include <cstring>

#ifndef ASHGROVE_SECOND_BUILD
// Used when the build sets no value. It picks the marker style of the "not enough blocks" box and
// is tested by a plain if, so it must expand to an expression and both branches must compile.
#define ASHGROVE_SECOND_BUILD 0
#endif

namespace
{
    // More profiles than the profile page lists are refused.
    enum { PROFILE_Max = 10, PROFILE_NameChars = 15 };

    // Taking the array by reference ties the function to 16-character fields, so sizeof gives the
    // real capacity rather than the size of a pointer. A null source becomes an empty name.
    void CopyName(char (&Target)[16], const char* Source)
    {
        appStrncpy(Target, Source ? Source : "", sizeof(Target));
    }
}

/*-----------------------------------------------------------------------------
    ProfileManager.
-----------------------------------------------------------------------------*/

std::vector<ProfileOmbrix*> ProfileManager::m_profiles;

// The list owns its profiles, so any ProfileOmbrix pointer fetched earlier is dead after this. The
// corruption mark belongs to the chosen profile and goes with it.
void ProfileManager::RemoveAll()
{
    for (ProfileOmbrix* Profile : m_profiles)
        delete Profile;
    m_profiles.clear();
    m_bCurrentProfileIsCorrupted = false;
}

// Rebuilds the list from the save device. The old list goes first, so the early return leaves it
// empty instead of stale. The result is the device's own answer, not the number of profiles.
int ProfileManager::Populate()
{
    RemoveAll();
    EngineOmbrix* const H = menu::Host();
    USaveGameDevice* const Device = menu::SaveDevice();
    if ((H && H->m_bContinueWithoutSaving) || !Device)
        return 0;
    TArray<FString> Names;
    const INT Result = Device->GetProfilesList(Names);
    // The list of names says nothing about progress, so completion starts at -1, which
    // DisplayProfileInfo shows as an empty text.
    for (INT i = 0; i < Names.Num(); i++)
        AddProfile(*Names(i), -1.0f);
    return Result;
}

// An index out of range gives null, so a list box's -1 for "no item" can be passed without a test.
ProfileOmbrix* ProfileManager::GetProfile(int Index) const
{
    return Index >= 0 && Index < (int)m_profiles.size() ? m_profiles[Index] : nullptr;
}

// The comparison respects case, and the search runs from the end, so among equal names the one
// added last is found. A null name finds nothing.
ProfileOmbrix* ProfileManager::GetProfile(const char* Name) const
{
    for (size_t i = m_profiles.size(); Name && i-- > 0;)
        if (strcmp(m_profiles[i]->m_wsName, Name) == 0)
            return m_profiles[i];
    return nullptr;
}

// Only a pointer that is in the list gets deleted; one that the list does not own is left alone.
void ProfileManager::RemoveProfile(ProfileOmbrix* Profile)
{
    if (!Profile)
        return;
    bool bFound = false;
    // Running backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = m_profiles.size(); i-- > 0;)
        if (m_profiles[i] == Profile)
        {
            m_profiles.erase(m_profiles.begin() + i);
            bFound = true;
        }
    if (bFound)
        delete Profile;
}

// The list keeps ownership of the returned profile. Duplicates are not checked here;
// ValidateProfile asks about them before it adds a name.
ProfileOmbrix* ProfileManager::AddProfile(const char* Name, float Completion)
{
    ProfileOmbrix* const Profile = new ProfileOmbrix();
    if (!Profile)
        return nullptr;
    Profile->m_fCompletion = Completion;
    CopyName(Profile->m_wsName, Name);
    m_profiles.push_back(Profile);
    return Profile;
}

void ProfileManager::SetCurrentProfileName(const char* szName)
{
    // The limit leaves 14 characters as the longest name: 14 passes, 15 is refused. A refused name
    // changes nothing, so the earlier profile stays current.
    if (!szName || strlen(szName) >= PROFILE_NameChars)
        return;
    CopyName(m_wscurrentProfileName, szName);
    // The device is told as well, since later reads of the user configuration concern the profile
    // named here.
    if (USaveGameDevice* const Device = menu::SaveDevice())
        Device->SetUserName(FString(szName));
}

bool ProfileManager::IsMaintenanceName(const char* Name)
{
#if ASHGROVE_DEVELOPMENT
    // Case is ignored, because the keyboard can produce both small and capital letters.
    return Name && appStricmp(Name, "WIPEX") == 0;
#else
    (void)Name;
    return false;
#endif
}

void ProfileManager::DeleteAllProfiles()
{
    // The stored profiles are deleted by the names in the list, so this has to happen before
    // RemoveAll empties it. Without a device only the list is cleared.
    if (USaveGameDevice* const Device = menu::SaveDevice())
        for (ProfileOmbrix* Profile : m_profiles)
        {
            FString Name(Profile->m_wsName);
            Device->DeleteProfile(Name);
        }
    RemoveAll();
}

/*-----------------------------------------------------------------------------
    The profile page.
-----------------------------------------------------------------------------*/

namespace
{
    // Reads the static list directly, so it works even when there is no ProfileManager object.
    int ProfileCount()
    {
        return (int)ProfileManager::m_profiles.size();
    }

    // The page holds an element that shows a widget, and the list box is the widget. Null means no
    // element, no widget or a widget of another kind.
    tuffa::ListBox* ListBoxOf(tuffa::Element* Element)
    {
        tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
        return Widget && Widget->IsKindOf(tuffa::WidgetType::LIST_BOX) ? static_cast<tuffa::ListBox*>(Widget) : nullptr;
    }

    // A text of the area with its element's visibility.
    void ShowTextElement(tuffa::Area* Area, const char* Name, const char* Value, bool bVisible)
    {
        // Starts as null so that the visibility step is skipped if the lookup reports no element.
        tuffa::Element* Holder = nullptr;
        menu::SetText(menu::TextElement(Area, Name, &Holder), Value);
        if (Holder)
            Holder->SetVisible(bVisible);
    }
}

tuffa::PageHandler* ProfilePageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ProfilePageHandler>();
}

// Only looks up the parts of the page; the list itself is filled at the first OnPreDraw, which the
// flag asks for. The index of -1 makes whichever profile is current there count as a new choice.
bool ProfilePageHandler::OnEnter(tuffa::Page& page)
{
    m_SelectedProfileIndex = -1;
    m_pProfileInfo = tuffa::Util::FindElementInArea(&page, "Ainst_ProfileInfo");
    m_pProfileValidation = menu::FocusableNamed(&page, "ValidateChoice");
    m_listbox = ListBoxOf(tuffa::Util::FindElementInArea(&page, "ProfileNumberChoice"));
    m_bFillProfileList = true;
    return false;
}

// Works in two stages: it refills the list when asked to, then reacts if the list's current item
// is not the one handled last. Reading a profile's configuration therefore happens once per
// change, not at every draw.
bool ProfilePageHandler::OnPreDraw(tuffa::Page& page)
{
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    EngineOmbrix* const H = menu::Host();
    if (m_bFillProfileList)
    {
        // Must come before the fill, because Populate returns an empty list while the game goes on
        // without saving.
        if (H)
            H->SetContinueWithoutSaving(false);
        FillProfileList(page);
        SetProfileCount(page, ProfileCount());
        tuffa::Element* const Delete = menu::FindElementDeep(&page, tuffa::Id::Hash("Button_DeleteProfile"));
        if (Delete)
            Delete->SetVisible(ProfileCount() > 0);
        // Hiding and disabling go together: OnMouseUp wants the button both enabled and visible
        // before it asks about deletion.
        if (Delete && Delete->IsKindOf(tuffa::ElementType::FOCUSABLE))
            static_cast<tuffa::Focusable*>(Delete)->Enable(ProfileCount() > 0);
        m_bFillProfileList = false;
    }
    const int Current = m_listbox ? m_listbox->m_currentItem : -1;
    const ProfileOmbrix* const Chosen = Profiles ? Profiles->GetProfile(Current) : nullptr;
    // Nothing to do for the same item as before, a missing or empty list, or an item without a
    // profile behind it.
    if (Current == m_SelectedProfileIndex || !m_listbox || m_listbox->GetItemCount() == 0 || !Chosen)
        return true;
    m_SelectedProfileIndex = Current;
    SetProfileCount(page, ProfileCount());
    // The name has to be set before ReadUserConfig, so that the configuration read is that of the
    // newly chosen profile.
    Profiles->SetCurrentProfileName(Chosen->m_wsName);
    // A failed read marks the profile as corrupted. ValidateProfileEventHandler tests the mark
    // later and offers a message box instead of going on to the main page.
    if (USaveGameDevice* const Device = menu::SaveDevice())
        Profiles->m_bCurrentProfileIsCorrupted = !Device->ReadUserConfig(0);
    // Taken after the read, from the first player's statistics. A corrupted profile gets -1, so
    // its completion text stays empty.
    const float Completion =
        Profiles->m_bCurrentProfileIsCorrupted || !H ? -1.0f : (float)H->m_StatParams[0].GetGameCompletion();
    DisplayProfileInfo(Chosen->m_wsName, Completion, true);
    return true;
}

void ProfilePageHandler::FillProfileList(tuffa::Page&)
{
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    if (!m_listbox || !Profiles)
        return;
    // Destroys the profiles of the previous list, so they are looked up again by index below.
    Profiles->Populate();
    m_listbox->RemoveAllItems();
    int Remembered = -1;
    for (int i = 0; i < ProfileCount(); i++)
    {
        const ProfileOmbrix& Profile = *Profiles->GetProfile(i);
        char Label[16];
        // The labels count from zero with two digits: the fourth profile, i = 3, is labelled "03".
        snprintf(Label, sizeof(Label), "%.2d", i);
        m_listbox->AddItem(tuffa::StringUtil::ToUnicode(Label), nullptr);
        // Each item becomes current only while the list is being built; the item that finally
        // stays is set after the loop.
        m_listbox->SetCurrentItem(int16_t(i), false, false);
        InsertNewSlot(Profile);
        if (strcmp(Profile.m_wsName, Profiles->m_wscurrentProfileName) == 0)
            Remembered = i;
    }
    if (ProfileCount() > 0)
    {
        // No listed profile has the current name, for instance after that profile was deleted, so
        // the first one becomes current.
        if (Remembered < 0)
        {
            Remembered = 0;
            Profiles->SetCurrentProfileName(Profiles->GetProfile(0)->m_wsName);
        }
        m_listbox->SetCurrentItem(int16_t(Remembered), true, false);
    }
    else
        DisplayProfileInfo("", -1.0f, false);
    m_listbox->EnableShowCurrentItem(true, true);
}

// There is one information panel for all profiles, so each call during the fill overwrites the one
// before. OnPreDraw then shows the profile that is really chosen.
void ProfilePageHandler::InsertNewSlot(const ProfileOmbrix& Profile)
{
    DisplayProfileInfo(Profile.m_wsName, Profile.m_fCompletion, true);
}

void ProfilePageHandler::SetProfileCount(tuffa::Page& page, int iProfileCount)
{
    tuffa::Area* const Panel = menu::AreaShownBy(tuffa::Util::FindElementInArea(&page, "A_Panneau_Profil"));
    char Text[16];
    snprintf(Text, sizeof(Text), "%.2i", iProfileCount);
    ShowTextElement(Panel, "Text_ProfileCount", Text, iProfileCount != 0);
    // The list counts from 0 and the player from 1: item 0 shows as "01". Without a list, -1 + 1
    // gives "00". Both texts are hidden when there are no profiles.
    snprintf(Text, sizeof(Text), "%.2i", (m_listbox ? m_listbox->m_currentItem : -1) + 1);
    ShowTextElement(Panel, "Text_ProfileNum", Text, iProfileCount != 0);
}

void ProfilePageHandler::DisplayProfileInfo(const char* wsName, float fCompletion, bool bVisible)
{
    tuffa::Area* const Panel = menu::AreaShownBy(m_pProfileInfo);
    char Completion[32] = {};
    // The exact comparison works because -1 is passed as a constant and can be held exactly by a
    // float. A completion of 42.5 is shown as "42.50 %", while -1 leaves the text empty.
    if (fCompletion != -1.0f)
        snprintf(Completion, sizeof(Completion), "%2.2f %%", fCompletion);
    ShowTextElement(Panel, "Text_Name", wsName, bVisible);
    ShowTextElement(Panel, "Text_Completion", Completion, bVisible);
}

// Only asks the question; the list follows in OnUnOverlapped once the box no longer covers the
// page.
bool ProfilePageHandler::OnMouseUp(tuffa::Page& page, const tuffa::MouseInput&)
{
    tuffa::Focusable* const Selected = page.GetSelected();
    // What the list shows after a press on it, for the texts' watcher: its
    // current profile of how many, and the first and last drawn.
    if (m_listbox && Selected && Selected->GetWidget() == m_listbox && GTextWatch.ProfileList)
        GTextWatch.ProfileList(m_listbox->m_currentItem, m_listbox->GetItemCount(), m_listbox->m_metrics.m_firstItem,
                               m_listbox->m_metrics.m_firstItem + m_listbox->m_metrics.m_drawCount - 1);
    if (!Selected || Selected->GetId() != tuffa::Id::Hash("Button_DeleteProfile") || !Selected->IsEnabled() ||
        !Selected->IsVisible())
        return false;
    if (TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton)
        Boxes->DoMessageBox(MsgBoxYesNo, MsgBoxActionDoYouWantToDelete);
    return false;
}

// When a box over the page closes, a difference between the profiles held and the items shown
// tells that one was added or deleted. Equal counts mean nothing has to be refilled.
bool ProfilePageHandler::OnUnOverlapped(tuffa::Page&, tuffa::Page&)
{
    if (!m_listbox || ProfileCount() == m_listbox->GetItemCount())
        return false;
    if (m_listbox->m_currentItem >= 0 && m_listbox->m_currentItem < PROFILE_Max)
        m_listbox->RemoveItem(m_listbox->m_currentItem);
    // Forgetting the handled index makes the next OnPreDraw read the configuration again, even if
    // the same position is current after the refill.
    m_SelectedProfileIndex = -1;
    m_bFillProfileList = true;
    return false;
}

EventHandlerOmbrix* ListboxProfileEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ListboxProfileEventHandler>();
}

EventHandlerOmbrix* ValidateProfileEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ValidateProfileEventHandler>();
}

// Goes on to the main page with the chosen profile, but a corrupted one leads to a question first
// and an empty list is refused.
bool ValidateProfileEventHandler::OnActivate(tuffa::Focusable&)
{
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    EngineOmbrix* const H = menu::Host();
    if (!Profiles || !H)
        return false;
    if (Profiles->m_bCurrentProfileIsCorrupted)
    {
        if (TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton)
            Boxes->DoMessageBox(MsgBoxYesNo, MsgBoxActionFlashMemoryCorrupted);
        return false;
    }
    if (ProfileCount() == 0)
        return false;
    H->BranchToMainPage();
    H->SetContinueWithoutSaving(false);
    return true;
}

/*-----------------------------------------------------------------------------
    The virtual keyboard.
-----------------------------------------------------------------------------*/

int g_currentCharacterType = 0;

namespace
{
    const char16_t minKeySet[] = u"abcdefghijklmnopqrstuvwxyz";
    const char16_t majKeySet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Indexed by g_currentCharacterType: 0 for small letters, 1 for capitals.
    const char16_t* const m_charSet[2] = { minKeySet, majKeySet };

    tuffa::Text* NameText(tuffa::Page& Page)
    {
        return menu::TextElement(&Page, "NameValue");
    }

    // Format must take exactly one int. With 7, "Letter%d" gives "Letter7" and "Letter%.2d" gives
    // "Letter07", so the format has to match the names on the page.
    tuffa::Focusable* Key(tuffa::Page& Page, const char* Format, int Number)
    {
        char Name[32];
        snprintf(Name, sizeof(Name), Format, Number);
        return menu::FocusableNamed(&Page, Name);
    }
}

tuffa::PageHandler* VirtualKeyboardPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<VirtualKeyboardPageHandler>();
}

bool VirtualKeyboardPageHandler::OnEnter(tuffa::Page& page)
{
    // The case is a global that outlives the page, so each visit resets it before the letters are
    // drawn.
    g_currentCharacterType = 0;
    tuffa::Element* const Case = tuffa::Util::FindElementInArea(&page, "Cinst_Maj");
    if (Case && Case->IsKindOf(tuffa::ElementType::CHECKABLE))
        static_cast<tuffa::Checkable*>(Case)->SetChecked(true);
    SwitchKeyboardEventHandler::RefreshLetters(page);
    m_text = NameText(page);
    if (m_text)
        m_text->SetString(tuffa::ustring());
    // The keys' handlers are made afresh for each visit, sound first.
    TuffaHandler Handlers;
    Handlers.RegisterHandlers();
    for (int i = 1; i <= KEY_Count; i++)
    {
        tuffa::Focusable* const Letter = Key(page, "Letter%d", i);
        if (!Letter)
            continue;
        // Clears what the key already had, so that repeated visits do not pile up handlers and
        // enter a letter more than once.
        Letter->PopAllEventHandlers();
        Handlers.PushEventHandler("soundeventhandler", Letter, &page);
        Handlers.PushEventHandler("listboxkeyboardeventhandler", Letter, &page);
    }
    m_pValidButtonElement = menu::FocusableNamed(&page, "Valid");
    return false;
}

// The confirm button follows the name: it can be pressed only while at least one character is
// entered. Enable is called only on a change, not at every tick.
bool VirtualKeyboardPageHandler::OnTick(tuffa::Page&, unsigned int)
{
    const bool bName = m_text && !m_text->GetStringStr().empty();
    if (m_pValidButtonElement && m_pValidButtonElement->IsEnabled() != bName)
        m_pValidButtonElement->Enable(bName);
    return false;
}

bool VirtualKeyboardPageHandler::OnExit(tuffa::Page& page)
{
    // Undoes the pushes of OnEnter, so the keys keep no handlers once the page is left.
    for (int i = 1; i <= KEY_Count; i++)
        if (tuffa::Focusable* const Letter = Key(page, "Letter%d", i))
            Letter->PopAllEventHandlers();
    return false;
}

bool VirtualKeyboardPageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode != TUFFA_KEY_Backspace)
        return false;
    page.SetPlaying(true, true);
    return true;
}

EventHandlerOmbrix* ListboxKeyboardEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ListboxKeyboardEventHandler>();
}

bool ListboxKeyboardEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (m_page)
        ValidateKey(*m_page, element);
    return false;
}

// Appends the label the key shows, so the case follows from what RefreshLetters last wrote on it.
void ListboxKeyboardEventHandler::ValidateKey(tuffa::Page& page, tuffa::Focusable& key)
{
    tuffa::ButtonInstance* const Button = menu::ButtonOf(&key);
    tuffa::Text* const Name = NameText(page);
    // Tested before appending, so a name that already has NAME_MaxLength characters stays
    // unchanged.
    if (!Button || !Name || Name->GetStringStr().size() >= VirtualKeyboardPageHandler::NAME_MaxLength)
        return;
    Name->SetString(Name->GetStringStr() + Button->GetLabel());
}

EventHandlerOmbrix* DeleteKeyboardEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<DeleteKeyboardEventHandler>();
}

bool DeleteKeyboardEventHandler::OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&)
{
    if (m_page)
        DeleteKey(*m_page);
    return false;
}

void DeleteKeyboardEventHandler::DeleteKey(tuffa::Page& page)
{
    tuffa::Text* const Name = NameText(page);
    // pop_back on an empty string is undefined, so an empty name ends here.
    if (!Name || Name->GetStringStr().empty())
        return;
    tuffa::ustring Shorter = Name->GetStringStr();
    Shorter.pop_back();
    Name->SetString(Shorter);
}

EventHandlerOmbrix* SwitchKeyboardEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SwitchKeyboardEventHandler>();
}

bool SwitchKeyboardEventHandler::OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&)
{
    // Switched even without a page, since the case is global; only the redraw needs the page.
    g_currentCharacterType = g_currentCharacterType == 0 ? 1 : 0;
    if (m_page)
        RefreshLetters(*m_page);
    return false;
}

void SwitchKeyboardEventHandler::RefreshLetters(tuffa::Page& page)
{
    // Any value other than 1 falls back to small letters, which keeps the index within the two
    // sets.
    const char16_t* const Set = m_charSet[g_currentCharacterType == 1 ? 1 : 0];
    // The bound matches the 26 letters of each set. Letter i belongs to the key numbered i +
    // KEY_FirstLetter, so "a" or "A" sits on key KEY_FirstLetter itself.
    for (int i = 0; i < 26; i++)
    {
        tuffa::ButtonInstance* const Button =
            menu::ButtonOf(Key(page, "Letter%.2d", i + VirtualKeyboardPageHandler::KEY_FirstLetter));
        if (!Button)
            continue;
        Button->m_properties.m_defaultLabel = tuffa::ustring(1, Set[i]);
        // The new label is a plain string, so the string resource is dropped and the label's
        // drawing data marked as out of date; otherwise the old letter could remain on the key.
        Button->m_defaultLabelStringResource = nullptr;
        Button->m_defaultLabelDrawInfo.SetDirty();
    }
}

EventHandlerOmbrix* ValidKeyboardEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ValidKeyboardEventHandler>();
}

bool ValidKeyboardEventHandler::OnMouseUp(tuffa::Focusable&, const tuffa::MouseInput&)
{
    if (m_page)
        ValidateProfile(*m_page);
    return false;
}

namespace
{
    // The box just opened is on top, so the caller gets it back to fill in its text markers. Null
    // when there is no manager.
    TuffaMsgBox* OpenBox(eMessageBoxType Type, eMessageBoxAction Action)
    {
        TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
        if (!Boxes)
            return nullptr;
        Boxes->DoMessageBox(Type, Action);
        return Boxes->GetTopMsgBox();
    }

    // Accepts a null box, so the result of OpenBox can be passed straight on.
    void ReplaceNumber(TuffaMsgBox* Box, const char* Marker, INT Number)
    {
        if (Box)
            Box->ReplaceStringMarker(tuffa::StringUtil::ToUnicode(Marker),
                                     tuffa::StringUtil::ToUnicode(*FString::Printf("%d", Number)));
    }

    // Whether the flash memory has room for one more profile; the box that says why not.
    void StoreNewProfile(ProfileManager& Profiles, USaveGameDevice& Device, const char* Name)
    {
        // Filled in by the check; only the needed blocks and files are used, for the text of the
        // box.
        INT FreeBlocks = 0, NeededBlocks = 0, FreeEntries = 0, NeededFiles = 0;
        switch (Device.FreeSpaceBootCheck(FreeBlocks, NeededBlocks, FreeEntries, NeededFiles))
        {
        case 0:
            // The limit holds even when the memory has room: with 10 profiles in the list an
            // eleventh is refused.
            if (ProfileCount() >= PROFILE_Max)
            {
                OpenBox(MsgBoxProfile, MsgBoxActionNotEnoughFreeSpace);
                return;
            }
            // Kept only if the player saves it; the save box drops it otherwise.
            Profiles.AddProfile(Name, 0.0f);
            OpenBox(MsgBoxSave, MsgBoxActionContinueWithoutSaving);
            return;
        case -1:
        case -2:
        {
            TuffaMsgBox* const Box = OpenBox(MsgBoxManage, MsgBoxActionNotEnoughFreeSpaceBlocks);
            // The two texts carry different markers: "Y" for files and "X" for blocks in one, a
            // single "<X>" for blocks in the other.
            if (ASHGROVE_SECOND_BUILD)
            {
                ReplaceNumber(Box, "Y", NeededFiles);
                ReplaceNumber(Box, "X", NeededBlocks);
            }
            else
                ReplaceNumber(Box, "<X>", NeededBlocks);
            return;
        }
        case -3:
        case -4:
            OpenBox(MsgBoxManage, MsgBoxActionNoFreeFiles);
            return;
        // Any other result adds no profile and opens no box.
        default:
            return;
        }
    }
}

// Takes the typed name through its checks in a fixed order: overwriting, then the maintenance
// name, then room for a new profile. The first that applies opens its box and ends the method, so
// a profile is added only when neither question came up.
void ValidKeyboardEventHandler::ValidateProfile(tuffa::Page& page)
{
    ProfileManager* const Profiles = ProfileManager::ms_singleton;
    tuffa::Text* const Text = NameText(page);
    if (!Profiles || !Text || Text->GetStringStr().empty())
        return;
    const std::string Name = menu::Narrow(Text->GetStringStr());
    // Done before any box opens, so the name is already current when the player answers.
    Profiles->SetCurrentProfileName(Name.c_str());
    // The flash memory decides, not only the list: saving over a stored
    // profile would reset its settings and every save slot.
    if (Profiles->GetProfile(Name.c_str()) || tuffa::ProfileMayExist(Name.c_str()))
    {
        OpenBox(MsgBoxYesNo, MsgBoxActionDoYouWantToOverwriteProfile);
        return;
    }
    // Wiping every profile is asked like any deletion; confirming it acts.
    if (ProfileManager::IsMaintenanceName(Name.c_str()))
    {
        OpenBox(MsgBoxYesNo, MsgBoxActionDoYouWantToDelete);
        return;
    }
    // Without a save device there is nowhere to keep a profile, so none is added.
    if (USaveGameDevice* const Device = menu::SaveDevice())
        StoreNewProfile(*Profiles, *Device, Name.c_str());
}
