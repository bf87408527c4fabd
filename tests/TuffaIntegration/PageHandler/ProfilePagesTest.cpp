// Profiles: the list the menus keep, the profile page that shows and picks
// them, and the virtual keyboard on which a new one is named and created.
#include "MenuWorld.h"
#include "ErrorTrap.h"
#include "ProfileDamage.h"
#include "nand/nand.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

class ProfilePagesTest : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        Page = AddPage("Profiles");
        tuffa::Element* const Choice = new tuffa::Element();
        Choice->SetId(tuffa::Id::Hash("ProfileNumberChoice"));
        Choice->SetWidget(List = new tuffa::ListBox(false, true, false));
        Page->AppendElement(Choice);
        tuffa::Area* const Info = AddTextArea("ProfileInfo");
        Name = AddText(Info, "Text_Name");
        Completion = AddText(Info, "Text_Completion");
        LinkArea(Page, "Ainst_ProfileInfo", Info);
        tuffa::Area* const Panel = AddTextArea("Panel");
        Count = AddText(Panel, "Text_ProfileCount");
        Num = AddText(Panel, "Text_ProfileNum");
        LinkArea(Page, "A_Panneau_Profil", Panel);
        Delete = AddButton(Page, "Button_DeleteProfile");
        Keyboard = AddPage("Keyboard");
        for (int i = 1; i <= 40; i++)
            Keys[i] = AddButton(Keyboard, *FString::Printf("Letter%d", i), i < 15 ? "-" : nullptr);
        NameValue = AddText(Keyboard, "NameValue");
        Valid = AddButton(Keyboard, "Valid");
        g_currentCharacterType = 0;
        SwitchKeyboardEventHandler::RefreshLetters(*Keyboard);
    }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> Out;
        for (const tuffa::ListBox::Item& Item : List->m_items)
        {
            Out.emplace_back();
            for (char16_t C : Item.m_label)
                Out.back() += (char)C;
        }
        return Out;
    }
    void Type(const char* Letters)
    {
        for (const char* C = Letters; *C; C++)
        {
            const bool bUpper = *C >= 'A' && *C <= 'Z';
            if (bUpper != (g_currentCharacterType == 1))
            {
                g_currentCharacterType = bUpper;
                SwitchKeyboardEventHandler::RefreshLetters(*Keyboard);
            }
            ListboxKeyboardEventHandler::ValidateKey(*Keyboard, *Keys[15 + (bUpper ? *C - 'A' : *C - 'a')]);
        }
    }
    void TypeAndValidate(const char* Letters)
    {
        NameValue->SetString(tuffa::ustring());
        Type(Letters);
        ValidKeyboardEventHandler::ValidateProfile(*Keyboard);
    }
    eMessageBoxAction TopAction() const { return Top() ? Top()->m_eAction : MsgBoxActionMax; }
    eMessageBoxType TopType() const { return Top() ? Top()->m_eType : MsgBoxMax; }

    PageOmbrix* Page = nullptr;
    PageOmbrix* Keyboard = nullptr;
    tuffa::ListBox* List = nullptr;
    tuffa::Text *Name = nullptr, *Completion = nullptr, *Count = nullptr, *Num = nullptr, *NameValue = nullptr;
    tuffa::Focusable* Delete = nullptr;
    tuffa::Focusable* Valid = nullptr;
    tuffa::Focusable* Keys[41] = {};
    ProfilePageHandler Handler;
};

TEST_F(ProfilePagesTest, ThePageListsProfilesWithTwoDigitsAndShowsTheChosenOne)
{
    for (const char* Profile : { "Aki", "Ben", "Cho" })
        ASSERT_TRUE(NewProfile(Profile));
    Profiles().SetCurrentProfileName("Ben");
    Handler.OnEnter(*Page);
    Handler.OnPreDraw(*Page);
    EXPECT_EQ(Items(), (std::vector<std::string>{ "00", "01", "02" }));
    EXPECT_EQ(List->m_currentItem, 1);                  // the current profile stays chosen
    EXPECT_EQ(Str(Num), "02");
    EXPECT_EQ(Str(Count), "03");
    EXPECT_EQ(Str(Name), "Ben");
    EXPECT_EQ(Str(Completion), "");                     // no controller can tell the completion
    EXPECT_TRUE(Delete->IsEnabled());
    EXPECT_FALSE(Profiles().m_bCurrentProfileIsCorrupted);

    // Choosing another item makes it the device's user.
    List->SetCurrentItem(2, true, false);
    Handler.OnPreDraw(*Page);
    EXPECT_EQ(Device->GetUserName(), "Cho");
    EXPECT_EQ(Str(Num), "03");

    Handler.DisplayProfileInfo("Ben", 12.5f, true);
    EXPECT_EQ(Str(Completion), "12.50 %");
    Handler.DisplayProfileInfo("Ben", -1.0f, true);
    EXPECT_EQ(Str(Completion), "");
}

TEST_F(ProfilePagesTest, AfterABoxDeletedTheChosenProfileTheListIsRebuiltOnTheFirst)
{
    for (const char* Profile : { "Aki", "Ben" })
        ASSERT_TRUE(NewProfile(Profile));
    Profiles().SetCurrentProfileName("Ben");
    ProfilePageHandler& Shown = *new ProfilePageHandler();
    Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(&Shown));
    Host->PushPage(Page, 0, true, 0);
    Shown.OnPreDraw(*Page);
    Page->SetSelected(Delete);
    Shown.OnMouseUp(*Page, tuffa::MouseInput());
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToDelete);
    Press("Binst_Yes");
    EXPECT_TRUE(Press("Binst_Yes"));
    EXPECT_TRUE(Shown.m_bFillProfileList);              // uncovered with fewer profiles
    Shown.OnPreDraw(*Page);
    EXPECT_EQ(Items(), (std::vector<std::string>{ "00" }));
    EXPECT_EQ(Str(Name), "Aki");
    EXPECT_EQ(Device->GetUserName(), "Aki");

    // The last one gone, the delete button and the info panel go too.
    Shown.OnMouseUp(*Page, tuffa::MouseInput());
    Press("Binst_Yes");
    Press("Binst_Yes");
    Shown.OnPreDraw(*Page);
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(Delete->IsEnabled());
    EXPECT_FALSE(Delete->IsVisible());
    ValidateProfileEventHandler Validate;
    EXPECT_FALSE(Validate.OnActivate(*Valid));          // nothing to validate
}

TEST_F(ProfilePagesTest, TheKeyboardTakesEightLettersDeletesAndEnablesValidation)
{
    VirtualKeyboardPageHandler Board;
    NameValue->SetString(tuffa::StringUtil::ToUnicode("old"));
    Board.OnEnter(*Keyboard);
    EXPECT_EQ(Str(NameValue), "");
    Board.OnTick(*Keyboard, 16);
    EXPECT_FALSE(Valid->IsEnabled());
    DeleteKeyboardEventHandler::DeleteKey(*Keyboard);  // nothing to delete
    Type("abcdEFGHi");
    EXPECT_EQ(Str(NameValue), "abcdEFGH");              // the ninth is ignored
    Board.OnTick(*Keyboard, 16);
    EXPECT_TRUE(Valid->IsEnabled());
    DeleteKeyboardEventHandler::DeleteKey(*Keyboard);
    EXPECT_EQ(Str(NameValue), "abcdEFG");
    ListboxKeyboardEventHandler::ValidateKey(*Keyboard, *Keys[3]);   // a key the package labels
    EXPECT_EQ(Str(NameValue), "abcdEFG-");

    // Each visit makes the keys' handlers afresh (the letter and its pointer sounds), and leaving takes them off.
    EXPECT_EQ(Keys[20]->GetNbEventHandlers(), 2);
    Board.OnExit(*Keyboard);
    EXPECT_EQ(Keys[20]->GetNbEventHandlers(), 0);
    EXPECT_TRUE(Board.OnKeyUp(*Keyboard, Key(8)));
}

TEST_F(ProfilePagesTest, ValidatingANameCreatesAsksOrRefusesByWhatTheFlashHolds)
{
    ASSERT_TRUE(NewProfile("kenji"));
    Profiles().Populate();
    TypeAndValidate("kenji");                           // exactly an existing name
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToOverwriteProfile);
    TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();

    TypeAndValidate("Kenji");                           // a case-different name is new
    EXPECT_EQ(TopType(), MsgBoxSave);
    EXPECT_EQ(TopAction(), MsgBoxActionContinueWithoutSaving);
    EXPECT_EQ(ListedProfiles(), "kenji,Kenji");
    Press("Binst_Save");
    EXPECT_EQ(DeviceProfiles(), "Kenji,kenji");            // sorted

    // No room on the flash: the box names the blocks a profile needs.
    BoxText->SetString(tuffa::StringUtil::ToUnicode("Free <X> blocks"));
    NANDTestSetCheckAnswer(NAND_CHECK_HOME_NOSPACE);
    TypeAndValidate("Mio");
    INT FreeBlocks, Needed, FreeEntries, NeededFiles;
    Device->FreeSpaceBootCheck(FreeBlocks, Needed, FreeEntries, NeededFiles);
    EXPECT_EQ(TopType(), MsgBoxManage);
    EXPECT_EQ(Str(BoxText), std::string("Free ") + std::to_string(Needed) + " blocks");
    EXPECT_EQ(ListedProfiles(), "kenji,Kenji");
    TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    NANDTestSetCheckAnswer(NAND_CHECK_HOME_INODE);
    TypeAndValidate("Mio");
    EXPECT_EQ(TopAction(), MsgBoxActionNoFreeFiles);
    TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    NANDTestSetCheckAnswer(-1);

    // Ten profiles are the most.
    for (const char* Profile : { "a", "b", "c", "d", "e", "f", "g", "h" })
        Profiles().AddProfile(Profile, 0.0f);
    TypeAndValidate("Mio");
    EXPECT_EQ(TopType(), MsgBoxProfile);
    EXPECT_EQ(TopAction(), MsgBoxActionNotEnoughFreeSpace);
    EXPECT_EQ(ProfileManager::m_profiles.size(), 10u);
}

// The keyboard page has no list of its own: whether a name is taken is the
// flash memory's to say. A stored profile, readable or not, is overwritten
// only after the question, whichever way the save is reached.
TEST_F(ProfilePagesTest, AStoredProfileIsNeverSavedOverWithoutTheQuestion)
{
    const auto FileOf = [this](const char* Name) {
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(Flash))
            if (Entry.path().filename() == std::string(Name) + ".prf")
                return Entry.path();
        return std::filesystem::path();
    };
    const auto Bytes = [](const std::filesystem::path& Path) {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(NewProfile("ash"));
    const std::filesystem::path Ash = FileOf("ash");
    ASSERT_FALSE(Ash.empty());
    {
        std::fstream Slot(Ash, std::ios::binary | std::ios::in | std::ios::out);
        Slot.seekp(4);
        Slot.put(1);                                    // slot 0 in use
    }
    const std::string Kept = Bytes(Ash);
    ASSERT_TRUE(ProfileManager::m_profiles.empty()) << "the menus' list was never filled";

    TypeAndValidate("ash");
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToOverwriteProfile);
    Press("Binst_No");
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_EQ(Bytes(Ash), Kept);

    // A profile stored after its name was checked: the save box asks too.
    TypeAndValidate("mio");
    ASSERT_EQ(TopType(), MsgBoxSave);
    ASSERT_TRUE(NewProfile("mio"));
    const std::string Mio = Bytes(FileOf("mio"));
    Press("Binst_Save");
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToOverwriteProfile);
    EXPECT_EQ(Bytes(FileOf("mio")), Mio);
    EXPECT_EQ(ListedProfiles(), "");
    TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();

    // A profile file that cannot be read still holds the name.
    std::filesystem::resize_file(Ash, 10);
    Profiles().SetCurrentProfileName("ash");
    EXPECT_FALSE(Device->ReadUserConfig(0));
    TypeAndValidate("ash");
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToOverwriteProfile);
    EXPECT_EQ(std::filesystem::file_size(Ash), 10u);

    // Confirmed twice, the overwrite makes the profile new.
    Press("Binst_Yes");
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToOverwriteProfileCfm);
    Press("Binst_Yes");
    EXPECT_GT(std::filesystem::file_size(Ash), 10u);
    EXPECT_TRUE(Device->ReadUserConfig(0));
}

TEST_F(ProfilePagesTest, TheWipeNameDeletesEveryProfileOnlyInDevelopmentAndOnlyWhenConfirmed)
{
    for (const char* Profile : { "Aki", "Ben" })
        ASSERT_TRUE(NewProfile(Profile));
    Profiles().Populate();
    TypeAndValidate("wiPEx");
#if ASHGROVE_DEVELOPMENT
    EXPECT_EQ(TopAction(), MsgBoxActionDoYouWantToDelete);
    Press("Binst_Yes");
    EXPECT_EQ(DeviceProfiles(), "Aki,Ben");             // asked twice, like any deletion
    EXPECT_TRUE(Press("Binst_Yes"));
    EXPECT_EQ(DeviceProfiles(), "");
    EXPECT_EQ(ListedProfiles(), "");
#else
    EXPECT_EQ(TopType(), MsgBoxSave);                   // an ordinary name
    EXPECT_EQ(DeviceProfiles(), "Aki,Ben");
#endif
}

TEST_F(ProfilePagesTest, ACorruptedProfileAsksInsteadOfOpeningTheMainMenu)
{
    ASSERT_TRUE(NewProfile("Aki"));
    Profiles().Populate();
    ValidateProfileEventHandler Validate;
    Profiles().m_bCurrentProfileIsCorrupted = true;
    EXPECT_FALSE(Validate.OnActivate(*Valid));
    EXPECT_EQ(TopAction(), MsgBoxActionFlashMemoryCorrupted);
    TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    Profiles().m_bCurrentProfileIsCorrupted = false;
    Host->PushPage(Page, 0, true, 0);
    EXPECT_TRUE(Validate.OnActivate(*Valid));
    EXPECT_EQ(Host->GetStack(0)->Peek(false, 127), Main);
}

}

// A profile that does not hold what its header says is refused when it is
// chosen: it is marked corrupted, validating it asks with the flash-memory
// box instead of opening the main menu, and neither the settings nor a save
// the game writes on its own reach it. Whole again, it opens the main menu.
TEST_F(ProfilePagesTest, ADamagedProfileIsRefusedWithTheBoxAndLeftAsItIs)
{
    const auto Bytes = [] {
        std::ifstream In(NANDTestHostPath("Aki.prf"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    };
    const auto Put = [](const std::string& Profile) {
        std::ofstream(NANDTestHostPath("Aki.prf"), std::ios::binary | std::ios::trunc) << Profile;
    };
    ASSERT_TRUE(NewProfile("Aki"));
    Device->SetUserName("Aki");
    ASSERT_TRUE(Device->SetSlotNumber(0));
    Device->SaveAtCheckpoint("Gate", "");
    ASSERT_TRUE(Device->WriteToSaveSlot());
    const std::string Whole = Bytes();
    ASSERT_EQ(Whole.size(), (size_t)Profile_FileSize);
    ValidateProfileEventHandler Validate;
    for (const FProfileDamage& Damage : ProfileDamages)
    {
        const std::string Damaged = Damage.Apply(Whole);
        Put(Damaged);
        Profiles().SetCurrentProfileName("Aki");
        FLogCapture Log;
        Handler.OnEnter(*Page);
        Handler.OnPreDraw(*Page);
        EXPECT_NE(Log.Joined().find("Profile Aki is damaged ("), std::string::npos) << Damage.What << "\n" << Log.Joined();
        EXPECT_TRUE(Profiles().m_bCurrentProfileIsCorrupted) << Damage.What;
        EXPECT_EQ(Device->GetLastError(), 3) << Damage.What;
        EXPECT_FALSE(Validate.OnActivate(*Valid)) << Damage.What;
        EXPECT_EQ(TopAction(), MsgBoxActionFlashMemoryCorrupted) << Damage.What;
        // The game's own writes (a travel saves the settings and the slot),
        // each of which would change the file.
        GConfig->SetString("Engine.Player", "Vibration", "0", GUserIni);
        Device->SaveAtCheckpoint("Elsewhere", "");
        EXPECT_FALSE(Device->WriteUserConfig(0)) << Damage.What;
        EXPECT_FALSE(Device->WriteToSaveSlot()) << Damage.What;
        EXPECT_TRUE(Bytes() == Damaged) << Damage.What << ": written over";
        TuffaMsgBoxManager::ms_singleton->PopAllMessageBox();
    }
    Put(Whole);
    Handler.OnEnter(*Page);
    Handler.OnPreDraw(*Page);
    EXPECT_FALSE(Profiles().m_bCurrentProfileIsCorrupted);
    Host->PushPage(Page, 0, true, 0);
    EXPECT_TRUE(Validate.OnActivate(*Valid));
}
