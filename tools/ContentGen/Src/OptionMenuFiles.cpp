/*=============================================================================
    OptionMenuFiles.cpp: the front end's options, pages of the package
    "Menus" reached by the main page's options button: the root
    "Options" leads to a page for each option of the player (vibrations,
    the remote's speaker, subtitles, sword move, fire button, target lock:
    two choices each; the aim sensitivity: three) and to the controls page.
    Out of the game each choice is a button and the current one is shown
    disabled (grey); the back key leaves each page for the one under it.
=============================================================================*/
#include "MenuParts.h"
#include "PauseMenu.h"

using namespace menu_parts;

namespace
{
    struct FOptionPage
    {
        const char* Page;
        const char* Handler;
        const char16_t* Label;      // on the root's button
        const char16_t* First;      // "Binst_On"
        const char16_t* Second;     // "Binst_Off"
    };
    const FOptionPage TwoChoicePages[] = {
        { "P_Options_Vibrations", "OGOptionsVibrationsPageHandler", u"VIBRATION", u"ON", u"OFF" },
        { "P_Options_Speaker", "OGOptionsWiimoteSpeakerPageHandler", u"SPEAKER", u"ON", u"OFF" },
        { "P_Options_Subtitles", "OGOptionsSubtitlePageHandler", u"SUBTITLES", u"ON", u"OFF" },
        { "P_Options_SwordMove", "OGOptionsSwordMovePageHandler", u"SWORD", u"SHORT", u"LARGE" },
        { "P_Options_FireSystem", "OGOptionsFireSystemPageHandler", u"FIRE", u"ON A", u"ON B" },
        { "P_Options_LockSystem", "OGOptionsLockSystemPageHandler", u"TARGET LOCK", u"ON", u"OFF" },
    };

    WElement Screen(const char* Page, const char16_t* Heading, std::vector<WElement>& Elements)
    {
        Elements.push_back(Backdrop(Page, "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, {}));
        return Text("Heading", Heading, 60, 30, 600, 70, MENU_HeadingSize, MenuTitleColor);
    }

    WElement Choice(const char* Name, int16_t X, int16_t Y, const char16_t* Label)
    {
        return Button(Name, X, Y, "OptionChoiceFace", nullptr, Label);
    }

    // A rich text of the menu font in the title's colour, in its box.
    WElement RichText(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right, int16_t Bottom)
    {
        WElement Result;
        Result.widget = 13;
        Result.name = Name;
        Result.text = Words;
        WKeyframe Key;
        Key.kind = 1;
        Key.state.left = Left;
        Key.state.top = Top;
        Key.state.right = Right;
        Key.state.bottom = Bottom;
        Key.state.commands = TitleFontCommands((uint16_t)Result.text.size());
        Result.keyframes.push_back(std::move(Key));
        return Result;
    }

    WArea ChoicePage(const char* Name, const char16_t* Heading, std::initializer_list<std::pair<const char*, const char16_t*>> Choices)
    {
        std::vector<WElement> Elements;
        Elements.push_back(Screen(Name, Heading, Elements));
        int i = 0;
        for (const auto& [Button, Label] : Choices)
        {
            Elements.push_back(Choice(Button, OPTIONS_ChoiceX, int16_t(OPTIONS_ChoiceTop + i * OPTIONS_ChoiceStep), Label));
            i++;
        }
        Elements.push_back(Text("Txt_Hint", u"The grey choice is the current one", 60, 90, 600, 110, MENU_FontSize,
                                MenuTitleColor));
        return Area(0, Name, std::move(Elements), { 0, 100, 0, 100 });
    }
}

std::vector<WArea> FrontEndOptionAreas()
{
    WArea Face = StateButtonArea("OptionChoiceFace", "BUTTON", OPTIONS_ButtonW, OPTIONS_ButtonH);
    Face.elements.push_back(Text("Label", u"", 16, 14, OPTIONS_ButtonW, OPTIONS_ButtonH, MENU_FontSize, MenuLabelColor));
    std::vector<WArea> Areas = { Face };

    std::vector<WElement> Root;
    Root.push_back(Screen("Options", u"OPTIONS", Root));
    for (size_t i = 0; i <= ARRAY_COUNT(TwoChoicePages) + 1; i++)
    {
        const bool bAim = i == ARRAY_COUNT(TwoChoicePages), bControls = i > ARRAY_COUNT(TwoChoicePages);
        const char* const Name = bAim ? "B_AimSensibility" : bControls ? "B_Controls" : TwoChoicePages[i].Page;
        const char* const Leads = bAim ? "P_Options_AimSensibility" : bControls ? "P_Controls" : TwoChoicePages[i].Page;
        WElement Lead = Button(Name, int16_t(OPTIONS_RootX + (i % 2) * OPTIONS_RootStepX),
                               int16_t(OPTIONS_RootTop + (i / 2) * OPTIONS_RootStepY), "OptionChoiceFace", Leads,
                               bAim ? u"AIM" : bControls ? u"CONTROLS" : TwoChoicePages[i].Label);
        Root.push_back(std::move(Lead));
    }
    Areas.push_back(Area(0, "Options", std::move(Root), { 0, 100, 0, 100 }));
    for (const FOptionPage& Page : TwoChoicePages)
        Areas.push_back(ChoicePage(Page.Page, Page.Label, { { "Binst_On", Page.First }, { "Binst_Off", Page.Second } }));
    // The speaker's page says where the sound goes in a rich text wrapped
    // in its box and justified: the lines its wrapping breaks spread their
    // words across the box's width, the last line stays at its left.
    WElement Spread = RichText("Txt_Spread", u"SPREAD OUT WIDE ACROSS", 60, 360, 180, 420);
    Spread.wrapping = 1;
    Spread.alignX = 3;
    // Beside it two lines in boxes of 120 that end in "..." where they do
    // not fit: one far too long, cut; one that fits only with its last
    // letter, which may take the room the dots would.
    WElement Cut = RichText("Txt_Cut", u"EVERY WORD OF A LONG LINE", 300, 360, 420, 380);
    Cut.ellipsis = 1;
    WElement Fits = RichText("Txt_Fits", u"FILLS ALL ITS ROOT", 300, 390, 420, 410);
    Fits.ellipsis = 1;
    for (WArea& Area : Areas)
        if (Area.name == "P_Options_Speaker")
            Area.elements.insert(Area.elements.end(), { Spread, Cut, Fits });
    Areas.push_back(ChoicePage("P_Options_AimSensibility", u"AIM SENSITIVITY",
                               { { "Binst_High", u"HIGH" }, { "Binst_Medium", u"MEDIUM" }, { "Binst_Low", u"LOW" } }));
    Areas.push_back(ChoicePage("P_Controls", u"CONTROLS",
                               { { "Binst_HighSensibility", u"HIGH" }, { "Binst_MediumSensibility", u"MEDIUM" },
                                 { "Binst_LowSensibility", u"LOW" } }));
    return Areas;
}

std::string FrontEndOptionPageList()
{
    // The root is listed, and given its handlers, with the pause menu's
    // "Options": one name, one section.
    std::string Text;
    for (const FOptionPage& Page : TwoChoicePages)
        Text += std::string("PAGE=") + Page.Page + "\r\n";
    return Text + "PAGE=P_Options_AimSensibility\r\nPAGE=P_Controls\r\n";
}

std::string FrontEndOptionIniSections()
{
    std::string Text;
    for (const FOptionPage& Page : TwoChoicePages)
        Text += std::string("[PAGE_") + Page.Page + "]\r\nHANDLER=" + Page.Handler + "\r\nHANDLER=BackPageHandler\r\n" +
                "EVENT=Binst_On,OGSwitchSelectedEventHandler\r\nEVENT=Binst_Off,OGSwitchSelectedEventHandler\r\n\r\n";
    Text += "[PAGE_P_Options_AimSensibility]\r\nHANDLER=OGOptionsAimSensibilityPageHandler\r\nHANDLER=BackPageHandler\r\n";
    for (const char* Box : { "Binst_High", "Binst_Medium", "Binst_Low" })
        Text += std::string("EVENT=") + Box + ",OGControlsAimSensibilityEventHandler\r\n";
    return Text + "\r\n[PAGE_P_Controls]\r\nHANDLER=ControlsPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n";
}
