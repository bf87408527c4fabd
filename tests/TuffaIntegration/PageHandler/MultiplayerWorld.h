// The split-screen set-up over the console's own client of four viewports:
// a hand-made "Multiplayer" package whose pages carry the game's handlers
// (made through the handler registry, as the UI ini names them), remotes
// connected on the remote stand-in, and the renderer's locked viewport on
// the first player, whose client counts the remotes.
#pragma once

#include <string>

#include "GCNRenderInterface.h"
#include "GCNRenderSetup.h"
#include "OptionWorld.h"
#include "TuffaMultiplayer.h"

// Derived tests build pages with the Add helpers, push them on the host's stacks, and read the
// outcome from the host's settings, the stack tops and the recorded commands.
// UseConsoleWithRemotes has to come before anything that touches Console.
class MultiplayerWorld : public OptionWorld
{
protected:
    // The base set-up comes first because the package and host are used here, and the handlers
    // have to be registered before a page can ask for one by name. The time of the last remote
    // check is static and outlives a test, so it is set back as well; otherwise a check in the
    // test before could hold up the first one here.
    void SetUp() override
    {
        OptionWorld::SetUp();
        Package->SetName("Multiplayer");
        Registry.RegisterHandlers();
        SavedRender = GCNRenderInterface;
        GCNRenderInterface = &Render;
        Host->m_MultiParams = tuffa::MultiplayerParameters();
        // The last remote check lies well in the past.
        MultiplayerProfilePageHandler::m_dStartTime = appSeconds() - 1.0;
    }

    void TearDown() override
    {
        // The global must not go on pointing at Render, a member that ends with this object.
        GCNRenderInterface = SavedRender;
        OptionWorld::TearDown();
    }

    // Four viewports, the renderer locked on the first; Remotes remotes connected.
    void UseConsoleWithRemotes(INT Remotes)
    {
        UseConsole(4);
        // The loop covers four channels and disconnects those beyond the count, so no remote from
        // an earlier call stays on.
        for (INT i = 0; i < 4; i++)
            ConnectRemote(i, i < Remotes);
        Console->InputManager->GetNumberOfConnectedPads(1);
        // Comes after UseConsole, which makes the viewports. Without a locked viewport the remotes
        // count as none.
        Render.LockedViewport = Console->Viewports(0);
    }
    static void ConnectRemote(INT Channel, bool bConnected)
    {
        // The last byte differs by channel, 3 for channel 2, so no two remotes share an address.
        const uint8_t Address[6] = { 1, 2, 3, 4, 5, uint8_t(Channel + 1) };
        WPADTestConnect(Channel, bConnected ? WPAD_DEV_CORE : WPAD_DEV_NONE, bConnected ? Address : nullptr);
    }

    PageOmbrix* AddHandledPage(const char* Name, const char* Handler)
    {
        PageOmbrix* const Made = AddPage(Name);
        // EXPECT rather than ASSERT: a failed ASSERT returns without a value, which a function
        // that returns a page cannot do. The page is handed back even if the handler could not be
        // made.
        EXPECT_TRUE(Registry.PushPageHandler(Handler, Made)) << Handler;
        return Made;
    }
    tuffa::Focusable* AddHandledButton(tuffa::Page* Owner, const char* Name, const char* Handler)
    {
        tuffa::Focusable* const Button = AddButton(Owner, Name);
        EXPECT_TRUE(Registry.PushEventHandler(Handler, Button, Owner)) << Handler;
        return Button;
    }
    tuffa::Checkable* AddCheckBox(tuffa::Page* Owner, const char* Name, const char* Handler = nullptr)
    {
        tuffa::Checkable* const Box = new tuffa::Checkable();
        Box->SetId(tuffa::Id::Hash(Name));
        Box->SetWidget(new tuffa::CheckBoxInstance());
        Owner->AppendElement(Box);
        if (Handler)
        {
            EXPECT_TRUE(Registry.PushEventHandler(Handler, Box, Owner)) << Handler;
        }
        return Box;
    }
    tuffa::Focusable* AddSlider(tuffa::Page* Owner, const char* Name, const char* Handler)
    {
        tuffa::Focusable* const Element = new tuffa::Focusable();
        Element->SetId(tuffa::Id::Hash(Name));
        // The slider is the widget inside the focusable element, so its value is reached through
        // GetWidget.
        Element->SetWidget(new tuffa::Slider());
        Owner->AppendElement(Element);
        EXPECT_TRUE(Registry.PushEventHandler(Handler, Element, Owner)) << Handler;
        return Element;
    }
    static tuffa::Image* AddImage(tuffa::Area* Owner, const char* Name)
    {
        tuffa::Element* const Element = new tuffa::Element();
        tuffa::Image* const Picture = new tuffa::Image();
        tuffa::ImageState* const State = new tuffa::ImageState();
        // The state gets its defaults before the image takes it; tests later read the offsets back
        // through GetState.
        State->SetDefaultValues();
        Picture->SetState(State);
        Element->SetId(tuffa::Id::Hash(Name));
        Element->SetWidget(Picture);
        Owner->AppendElement(Element);
        return Picture;
    }
    // The top page of a viewport's stack, or null.
    tuffa::Page* Top(INT Stack) const
    {
        tuffa::PageStack* const S = Host->GetStack(Stack);
        // Covers both a viewport without a stack and a stack without pages.
        return S && S->GetNbPages() ? S->Peek(false, 127) : nullptr;
    }
    static void SetString(tuffa::Text* Text, const char* Value)
    {
        if (Text)
            Text->SetString(tuffa::StringUtil::ToUnicode(Value));
    }
    // The button covers the top-left corner of its page, where the remotes'
    // pointers rest: the A button's click lands on it.
    static tuffa::Focusable* UnderPointer(tuffa::Focusable* Button)
    {
        // Needs a button that has its widget already. The rectangle goes in after the defaults so
        // that it stands, and the button is returned for use inside a further call.
        tuffa::RectState* const State = new tuffa::RectState();
        State->SetDefaultValues();
        State->SetRect(tuffa::Rect(0, 100, 0, 40));
        Button->GetWidget()->SetState(State);
        return Button;
    }
    static void Select(tuffa::Page* Owner, tuffa::Focusable* Element)
    {
        // Both records are set, the element's own flag and the page's selected element, so that
        // they agree.
        Element->SetSelected(true);
        Owner->SetSelected(Element);
    }
    static tuffa::Element* Named(tuffa::Area* Owner, const char* Name)
    {
        return tuffa::Util::FindElementInArea(Owner, Name);
    }
    static std::string TextOf(tuffa::Area* Owner, const char* Name)
    {
        return Str(HUDImplementation::RetrieveText(Owner, Name));
    }

    // The configuration page with every element its handlers use.
    PageOmbrix* AddConfigPage()
    {
        // The handlers work on these elements by name, so a renamed or missing one would leave a
        // handler without its target.
        PageOmbrix* const Config = AddHandledPage("MultiplayerConfig1", "MultiplayerConfigPageHandler");
        for (const char* Mode : { "CBinst_ModeDM", "CBinst_ModeTDM", "CBinst_ModeKiller" })
            AddCheckBox(Config, Mode, "MPConfigSwitchEventHandler");
        for (const char* Map : { "CBinst_Map1", "CBinst_Map2", "CBinst_Map3", "CBinst_Map4" })
            AddCheckBox(Config, Map, "MPConfigMapchoiceEventHandler");
        AddCheckBox(Config, "Cinst_ViewportMode", "MPConfigViewportTypeEventHandler");
        AddCheckBox(Config, "Cinst_ViewportMode1", "MPLockSwitchEventHandler");
        AddText(Config, "Txt_ModeRules");
        AddSlider(Config, "TimeLimit", "MPConfigTimeLimitEventHandler");
        AddSlider(Config, "ScoreLimit", "MPConfigScoreLimitEventHandler");
        for (const char* Name : { "TimeLimitText", "TimeLimitTextInfo", "ScoreLimitText", "ScoreLimitTextInfo" })
            AddText(Config, Name);
        AddHandledButton(Config, "Binst_TimeScore", "MPTimeScoreSwitchEventHandler1");
        // The validation is selected as well as under the pointer, so that an A click on a fresh
        // page validates at once.
        Select(Config, UnderPointer(AddHandledButton(Config, "Binst_Valid", "MPConfigValidEventHandler")));
        return Config;
    }

    // Each player's skin, bonus and wait pages, and the no-player pages.
    void AddPlayerPages()
    {
        for (INT i = 0; i < 4; i++)
        {
            const std::string N = std::to_string(i);
            PageOmbrix* const Skin = AddHandledPage(("MultiplayerSkinChoice" + N).c_str(), "MultiplayerSkinPageHandler");
            AddImage(Skin, "ImageSkin");
            AddText(Skin, "Text_Description");
            AddHandledButton(Skin, "ButtonLeft", "MPConfigSkinChoiceEventHandler");
            AddHandledButton(Skin, "ButtonRight", "MPConfigSkinChoiceEventHandler");
            Select(Skin, UnderPointer(AddHandledButton(Skin, "Binst_Valid", "MPConfigValidEventHandler")));
            PageOmbrix* const Bonus = AddHandledPage(("MultiplayerBonusChoice" + N).c_str(), "MultiplayerBonusPageHandler");
            AddImage(Bonus, "ImageBonus");
            AddText(Bonus, "Text_Description");
            AddHandledButton(Bonus, "ButtonLeft", "MPBonusChoiceEventHandler");
            AddHandledButton(Bonus, "ButtonRight", "MPBonusChoiceEventHandler");
            Select(Bonus, UnderPointer(AddHandledButton(Bonus, "Binst_Valid", "MPConfigValidEventHandler")));
            AddHandledPage(("MultiplayerWaitScreen" + N).c_str(), "MultiplayerWaitPageHandler");
            // There is no such page for slot 0, since a match has the first player in any case.
            if (i > 0)
                AddPage(("MultiplayerNoPlayer" + N).c_str());
        }
    }

    // The menus drawn once: every stack's top page runs its handlers' pre-draw.
    void DrawMenus()
    {
        // Top is asked as the loop reaches a stack, so a page that one handler pushes on a later
        // stack is drawn in the same pass.
        for (INT i = 0; i < EngineOmbrix::MAX_VIEWPORTS; i++)
            if (tuffa::Page* const Shown = Top(i))
                for (size_t h = 0; h < Shown->m_pageHandlers.size(); h++)
                    Shown->m_pageHandlers[h]->OnPreDraw(*Shown);
    }
    // Pages carry the hash of their name, so the name is found by hashing the known ones. No page
    // gives an empty string, and a page outside the list gives a question mark, as
    // MultiplayerProfiles0 would; a new page has to be added to the list.
    std::string TopOf(INT Stack) const
    {
        static const char* const Names[] = {
            "MultiplayerConfig1", "MultiplayerSkinChoice0", "MultiplayerSkinChoice1", "MultiplayerSkinChoice2",
            "MultiplayerSkinChoice3", "MultiplayerBonusChoice0", "MultiplayerBonusChoice1", "MultiplayerBonusChoice2",
            "MultiplayerBonusChoice3", "MultiplayerWaitScreen0", "MultiplayerWaitScreen1", "MultiplayerWaitScreen2",
            "MultiplayerWaitScreen3", "MultiplayerNoPlayer1", "MultiplayerNoPlayer2", "MultiplayerNoPlayer3",
            "MultiplayerTeamChoice0", "MultiplayerTeamChoice1", "MultiplayerTeamChoice2", "MultiplayerTeamChoice3",
            "PlayerCount" };
        tuffa::Page* const Shown = Top(Stack);
        if (!Shown)
            return "";
        for (const char* Name : Names)
            if (Shown->GetId() == tuffa::Id::Hash(Name))
                return Name;
        return "?";
    }
    // Holds the launches since Game->Commands was last cleared, not just the latest.
    std::vector<std::string> Starts() const { return CommandsStarting("START"); }

    TuffaHandler Registry;
    FGCNRenderInterface Render;
    FGCNRenderInterface* SavedRender = nullptr;
};
