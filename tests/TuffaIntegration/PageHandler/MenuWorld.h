// The single-player menus over a real save-game device on a fresh flash
// memory stand-in, with a hand-made "Common" package of message-box pages
// (each with its page handler) and a "Main" page, both known to the host.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "CampaignWorld.h"
#include "FileManagerNAND.h"
#include "StandInFixtures.h"
#include "TuffaPageHandlers.h"
#include "nand/nand_test.h"

class MenuWorld : public CampaignWorld
{
protected:
    void SetUp() override
    {
        CampaignWorld::SetUp();
        Files.Files[GUserIni] = "[Engine.Player]\r\nVibration=1\r\n";
        Flash = FreshTempPath("ashgrove-menus");
        // The directory is set before the file manager starts, so that all its work lands in this
        // test's own directory.
        NANDTestSetRoot(Flash.c_str());
        NANDFileManager.Init(0);
        // Kept so that TearDown can put the global file manager back; code that saves goes through
        // this pointer.
        SavedPersist = GPersistFileManager;
        GPersistFileManager = &NANDFileManager;
        Device = Game->SaveGameDevice;
        Device->Init(Game);
        // -1 means that no slot is chosen yet.
        Device->SlotNumber = -1;

        static const char* const BoxPages[] = { "MsgBox_Ok", "MsgBox_Yes_No", "MsgBox_Confirmation_Yes_No",
                                                "MsgBox_CheckMemory", "MsgBox_Save", "MsgBox_Manage",
                                                "MsgBox_Profiles" };
        for (const char* Name : BoxPages)
            AddPage(Name)->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(new MsgBoxPageHandler()));
        // AddTextArea also sets BoxTextArea, which the next line links, so these two lines can't
        // change places.
        BoxText = AddText(AddTextArea("BoxText"), "Text");
        // Only the MsgBox_Manage page gets a text. The other box pages have no "Ainst_Text", and a
        // test relies on that to open a box without one.
        LinkArea(tuffa::Util::FindPage(Package, "MsgBox_Manage"), "Ainst_Text", BoxTextArea);
        Main = AddPage("Main");
        Host->m_packageBank.push_back(Package);
        TuffaMsgBoxManager::ms_singleton->Init(Package);
    }

    void TearDown() override
    {
        // The stacks of all viewports are emptied while the pages still exist, before their
        // package is deleted below.
        for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
            while (Host->GetStack(i)->GetNbPages())
                Host->GetStack(i)->Pop(false, 127);
        // The manager and the host's package bank both let go of the package before it is deleted,
        // so neither keeps a dangling pointer.
        TuffaMsgBoxManager::ms_singleton->Init(nullptr);
        Host->m_packageBank.remove(Package);
        delete Package;
        // The profile list is static and would carry its records into the next test.
        ProfileManager::ms_singleton->RemoveAll();
        NANDTestClearFaults();
        NANDTestSetCheckAnswer(-1);
        GPersistFileManager = SavedPersist;
        std::filesystem::remove_all(Flash);
        CampaignWorld::TearDown();
    }

    PageOmbrix* AddPage(const char* Name)
    {
        PageOmbrix* const Page = new PageOmbrix();
        Page->SetId(tuffa::Id::Hash(Name));
        Package->AppendArea(Page);
        return Page;
    }
    tuffa::Area* AddTextArea(const char* Name)
    {
        tuffa::Area* const Area = new tuffa::Area();
        Area->SetId(tuffa::Id::Hash(Name));
        Package->AppendArea(Area);
        // Only the first area made is remembered, so areas a test adds later don't replace the one
        // from SetUp.
        BoxTextArea = BoxTextArea ? BoxTextArea : Area;
        return Area;
    }
    static tuffa::Text* AddText(tuffa::Area* Area, const char* Name)
    {
        tuffa::Element* const Element = new tuffa::Element();
        tuffa::Text* const Text = new tuffa::Text();
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Text);
        Area->AppendElement(Element);
        return Text;
    }
    static tuffa::Focusable* AddButton(tuffa::Area* Area, const char* Name, const char* Label = nullptr)
    {
        tuffa::Focusable* const Element = new tuffa::Focusable();
        tuffa::ButtonInstance* const Button = new tuffa::ButtonInstance();
        // Without a label the button keeps its default one.
        if (Label)
            Button->m_properties.m_defaultLabel = tuffa::StringUtil::ToUnicode(Label);
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Button);
        Area->AppendElement(Element);
        return Element;
    }
    // An element of Owner whose area instance shows Shown.
    tuffa::Element* LinkArea(tuffa::Area* Owner, const char* Name, tuffa::Area* Shown)
    {
        tuffa::Element* const Element = new tuffa::Element();
        tuffa::AreaInstance* const Instance = new tuffa::AreaInstance();
        Instance->GetAreaLink().SetArea(Package, Shown);
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Instance);
        Owner->AppendElement(Element);
        return Element;
    }

    // Presses a button of the top box by name.
    bool Press(const char* Button)
    {
        // A throwaway element is enough: the handler is given just the button's name as an id, and
        // no pointer position. The result is the handler's own answer, not whether a box closed.
        tuffa::Focusable Element;
        Element.SetId(tuffa::Id::Hash(Button));
        MsgBoxEventHandler Handler;
        return Handler.OnMouseUp(Element, tuffa::MouseInput());
    }
    static tuffa::KeyInput Key(int Code)
    {
        tuffa::KeyInput K;
        K.m_keyCode = Code;
        return K;
    }
    TuffaMsgBox* Top() const { return TuffaMsgBoxManager::ms_singleton->GetTopMsgBox(); }
    size_t BoxCount() const { return TuffaMsgBoxManager::ms_singleton->m_msgBoxVec.size(); }
    // Narrows each UTF-16 unit to one char, so it suits plain ASCII texts only. A null text reads
    // as "?", which makes a comparison fail instead of crashing.
    static std::string Str(const tuffa::Text* Text)
    {
        if (!Text)
            return "?";
        std::string Out;
        for (char16_t C : Text->GetStringStr())
            Out += (char)C;
        return Out;
    }

    // Writes to the device only; a test that also wants the profile in the menus' list calls
    // Populate afterwards.
    bool NewProfile(const char* Name)
    {
        FString Text = Name;
        return Device->CreateProfile(Text) != 0;
    }
    // Goes through a set, so the result doesn't depend on the order in which the device lists its
    // files: Ben and Aki read as "Aki,Ben".
    std::string DeviceProfiles()
    {
        TArray<FString> Names;
        Device->GetProfilesList(Names);
        std::set<std::string> Sorted;
        for (INT i = 0; i < Names.Num(); i++)
            Sorted.insert(*Names(i));
        std::string Out;
        for (const std::string& Name : Sorted)
            Out += (Out.empty() ? "" : ",") + Name;
        return Out;
    }
    // Keeps the list's own order and any duplicates, so a record added twice would show up as
    // "Kenji,Kenji".
    std::string ListedProfiles() const
    {
        std::string Out;
        for (size_t i = 0; i < ProfileManager::m_profiles.size(); i++)
            Out += std::string(i ? "," : "") + ProfileManager::m_profiles[i]->m_wsName;
        return Out;
    }
    ProfileManager& Profiles() const { return *ProfileManager::ms_singleton; }

    std::filesystem::path Flash;
    FFileManager* SavedPersist = nullptr;
    USaveGameDevice* Device = nullptr;
    // Made with the fixture itself, before SetUp runs, and deleted in TearDown.
    tuffa::Package* Package = new tuffa::Package();
    tuffa::Area* BoxTextArea = nullptr;
    tuffa::Text* BoxText = nullptr;
    PageOmbrix* Main = nullptr;
};
