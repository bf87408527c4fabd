/*=============================================================================
    PauseMenuFiles.cpp: the pause menu of the in-game package "Hud".

    The pause page "Pause_Main_00" (the remote's pause button shows it)
    leads to the in-game options "Options", to the level's statistics
    "Pause_Statistics_Statistics" (which leads on to the objectives
    "Pause_Statistics_Objectives" and to the mastering level
    "Pause_Statistics_Mastering"), to the sword's skills
    "Pause_Skills_SwordAttack" and to the quit confirmation
    "Pause_Quit_00". The split-screen package "HudMulti" holds a pause
    page of its own, "Pause_Main_Multi", whose one button, quit, leads to
    the same confirmation. The options lead to the sound page "Sound", whose
    volume button shows the gauge that the pointer then drags (frame f of
    its 41 stands for the volume f / 40), with its mono and stereo
    buttons, to the fire button page
    "Pause_Options_FireSystem", two check boxes: fire on A or on B, and
    likewise to the vibrations, subtitles, sword move and target lock
    pages and to the aim sensitivity's three boxes. The
    back key leaves each page for the one under it. Every page stands on
    the same dark panel, its heading and the labels of its buttons drawn
    in the menu font.
=============================================================================*/
#include "MenuParts.h"
#include "PauseMenu.h"

#include <cstdio>

using namespace menu_parts;

namespace
{
    const FColor PausePanelColor(20, 20, 40, 255);
    const FColor GaugeTrackColor(60, 60, 80, 255);

    // A page of the pause menu: its panel (which carries its animation) and its heading.
    std::vector<WElement> PausePage(const char* Name, const char16_t* Heading)
    {
        return { Backdrop(Name, "HUDFRAME", PausePanelColor, 120, 100, 520, PAUSE_PanelBottom, {}),
                 Text("Heading", Heading, 140, 106, 500, 134, MENU_HeadingSize, MenuTitleColor) };
    }

    WElement PauseButton(const char* Name, int16_t X, int16_t Y, const char* Leads, const char16_t* Label)
    {
        return Button(Name, X, Y, "PauseButton", Leads, Label);
    }

    WElement PlainText(const char* Name, const char16_t* Words, int16_t Left, int16_t Top, int16_t Right)
    {
        return Text(Name, Words, Left, Top, Right, int16_t(Top + MENU_FontSize + 6), MENU_FontSize, MenuTitleColor);
    }

    // The quit confirmation: yes goes back to the front end, no to the game.
    WArea QuitPage()
    {
        std::vector<WElement> Quit = PausePage("Pause_Quit_00", u"QUIT TO THE MENU?");
        Quit.push_back(PlainText("Txt_Warning", u"The level's progress is lost.", 150, 180, 500));
        Quit.push_back(PauseButton("BInst_Yes", MENU_PauseYesX, MENU_PauseYesY, nullptr, u"YES"));
        Quit.push_back(PauseButton("BInst_No", MENU_PauseYesX + 200, MENU_PauseYesY, nullptr, u"NO"));
        return Area(0, "Pause_Quit_00", std::move(Quit), { 0, 100, 0, 100 });
    }

    WElement QuitButton()
    {
        return PauseButton("B_Quit", MENU_PauseQuitX, MENU_PauseQuitY, "Pause_Quit_00", u"QUIT");
    }

    WArea PauseButtonArea()
    {
        return LabelledButtonArea("PauseButton", "HUDFRAME", MENU_PauseButtonW, MENU_PauseButtonH, 12, 12,
                                  MENU_HeadingSize);
    }

    // The level's statistics: a label and the value the page's handler sets, on each line.
    WArea StatisticsPage()
    {
        std::vector<WElement> Elements = PausePage("Pause_Statistics_Statistics", u"STATISTICS");
        struct FLine
        {
            const char* Label;
            const char16_t* Words;
            const char* Value;
        };
        const FLine Lines[] = { { "Txt_Precision", u"PRECISION", "Txt_Precision_Value" },
                                { "Txt_Time", u"TIME", "Txt_Time_Value" },
                                { "Txt_RespectPoints", u"RESPECT POINTS", "Txt_RespectPoints_Value" } };
        int16_t Top = 170;
        for (const FLine& Line : Lines)
        {
            Elements.push_back(PlainText(Line.Label, Line.Words, 150, Top, 340));
            Elements.push_back(PlainText(Line.Value, u"", 360, Top, 500));
            Top += 50;
        }
        Elements.push_back(PauseButton("B_Objectives", PAUSE_ObjectivesX, PAUSE_StatButtonsY, "Pause_Statistics_Objectives",
                                       u"OBJECTIVES"));
        Elements.push_back(PauseButton("B_Mastering", PAUSE_MasteringX, PAUSE_StatButtonsY, "Pause_Statistics_Mastering",
                                       u"MASTERY"));
        return Area(0, "Pause_Statistics_Statistics", std::move(Elements), { 0, 100, 0, 100 });
    }

    // A button back to the page under this one. A page with nothing to
    // select would pass the back key on to the page under it, which would
    // go back as well.
    WElement BackButton()
    {
        WElement Result = PauseButton("B_Back", PAUSE_ButtonX, PAUSE_StatButtonsY, nullptr, u"BACK");
        std::array<std::vector<WAction>, 12> Events;
        Events[7] = { Pop() };      // pointer release
        Result.handlers.push_back(Events);
        return Result;
    }

    // The look of a choice whose state shows: grey while it is the current one (disabled).
    WArea ChoiceButtonArea()
    {
        WArea Result = StateButtonArea("PauseChoiceButton", "HUDFRAME", PAUSE_ChannelW, PAUSE_ChannelH);
        Result.elements.push_back(
            Text("Label", u"", 10, 13, PAUSE_ChannelW, PAUSE_ChannelH, MENU_FontSize, MenuLabelColor));
        return Result;
    }

    // The level's objectives: the main one and two secondary ones, each
    // under its label, as the level's script names them (empty when it
    // names none).
    WArea ObjectivesPage()
    {
        std::vector<WElement> Elements = PausePage("Pause_Statistics_Objectives", u"OBJECTIVES");
        Elements.push_back(PlainText("Txt_PO", u"MAIN OBJECTIVE", 150, 150, 500));
        Elements.push_back(PlainText("Txt_PO_Description", u"", 160, 175, 510));
        Elements.push_back(PlainText("Txt_SO", u"SECONDARY OBJECTIVES", 150, 225, 500));
        Elements.push_back(PlainText("Txt_SO_Description01", u"", 160, 250, 510));
        Elements.push_back(PlainText("Txt_SO_Description02", u"", 160, 280, 510));
        Elements.push_back(BackButton());
        return Area(0, "Pause_Statistics_Objectives", std::move(Elements), { 0, 100, 0, 100 });
    }

    // The mastering level: its bar under the mask "Cache", whose left edge
    // the page's handler moves right a tenth of the bar per level, and the
    // level's name.
    WArea MasteringPage()
    {
        std::vector<WElement> Elements = PausePage("Pause_Statistics_Mastering", u"MASTERY");
        Elements.push_back(PlainText("Txt_Level", u"LEVEL OF RESPECT", 150, 160, 500));
        Elements.push_back(HudInstance("Ainst_MasteringLevel", "MasteringBar", PAUSE_BarX, PAUSE_BarY));
        Elements.push_back(PlainText("Txt_MasteringLevel", u"", 150, PAUSE_BarY + PAUSE_BarH + 20, 500));
        Elements.push_back(BackButton());
        return Area(0, "Pause_Statistics_Mastering", std::move(Elements), { 0, 100, 0, 100 });
    }

    WArea MasteringBar()
    {
        WElement Bar = SingleElement(6, "Bar", 0, 0, PAUSE_BarW, PAUSE_BarH);
        Bar.material = "HUDFRAME";
        Bar.singleState.color = ColorWord(MenuButtonColor);
        WElement Cache = SingleElement(6, "Cache", 0, 0, PAUSE_BarW, PAUSE_BarH);
        Cache.material = "HUDFRAME";
        Cache.singleState.color = ColorWord(GaugeTrackColor);
        return Area(1, "MasteringBar", { Bar, Cache }, { 0, PAUSE_BarW, 0, PAUSE_BarH });
    }

    // The sword's skills: the two special moves and the attack's upgrade,
    // each open only once the player has earned it.
    WArea SwordAttackPage()
    {
        std::vector<WElement> Elements = PausePage("Pause_Skills_SwordAttack", u"SWORD SKILLS");
        Elements.push_back(PauseButton("Binst_SpecialMove_1", 140, 160, nullptr, u"SPECIAL I"));
        Elements.push_back(PauseButton("Binst_SpecialMove_2", 340, 160, nullptr, u"SPECIAL II"));
        Elements.push_back(PauseButton("Binst_Upgrade_1", PAUSE_ButtonX, 230, nullptr, u"UPGRADE"));
        Elements.push_back(PlainText("Txt_Hint", u"Practice opens the skills", 150, 310, 500));
        return Area(0, "Pause_Skills_SwordAttack", std::move(Elements), { 0, 100, 0, 100 });
    }

    // The gauge: its track, and the bar whose frame f draws f steps of it.
    WArea VolumeGauge()
    {
        WElement Track = SingleElement(6, "Track", 0, 0, PAUSE_GaugeW, PAUSE_GaugeH);
        Track.material = "HUDFRAME";
        Track.singleState.color = ColorWord(GaugeTrackColor);
        WElement Bar;
        Bar.widget = 6;
        Bar.name = "Bar";
        Bar.material = "HUDFRAME";
        for (int Frame = 0; Frame <= PAUSE_GaugeSteps; Frame++)
        {
            WKeyframe Key;
            Key.frame = Frame;
            Key.kind = 1;       // linear: each frame's own state, not the first one's
            Key.state.left = 4;
            Key.state.top = 4;
            Key.state.right = int16_t(8 + Frame * (PAUSE_GaugeW - 12) / PAUSE_GaugeSteps);
            Key.state.bottom = PAUSE_GaugeH - 4;
            Key.state.color = ColorWord(MenuButtonColor);
            Bar.keyframes.push_back(Key);
        }
        return Area(1, "VolumeGauge", { Track, Bar }, { 0, PAUSE_GaugeW, 0, PAUSE_GaugeH });
    }

    // The sound page: the zone holding the volume button and the gauge
    // (the page's first drop zone, its back animation), then the gauge's
    // holder (the second: the screen animation the volume button shows).
    WArea SoundPage()
    {
        std::vector<WElement> Elements = PausePage("Sound", u"SOUND VOLUME");
        WElement Zone = HudInstance("Ainst_VolumeZone", "VolumeZone", PAUSE_ZoneX, PAUSE_ZoneY);
        Zone.dropZone = 1;
        WElement Gauge = HudInstance("Ainst_Gauge", "", PAUSE_GaugeX, PAUSE_GaugeY);
        Gauge.dropZone = 1;
        Elements.push_back(Zone);
        Elements.push_back(Gauge);
        Elements.push_back(PauseButton("Binst_GlobalVolume", PAUSE_VolumeX, PAUSE_VolumeY, nullptr, u"VOLUME"));
        Elements.push_back(PlainText("Txt_Hint", u"Drag the bar: left is quiet", 150, 330, PAUSE_MonoX - 5));
        // The current one of mono and stereo is shown disabled.
        Elements.push_back(Button("Button_Mono", PAUSE_MonoX, PAUSE_ChannelY, "PauseChoiceButton", nullptr, u"MONO"));
        Elements.push_back(Button("Button_Stereo", PAUSE_StereoX, PAUSE_ChannelY, "PauseChoiceButton", nullptr, u"STEREO"));
        return Area(0, "Sound", std::move(Elements), { 0, 100, 0, 100 });
    }

    WArea VolumeZone()
    {
        WElement Panel = SingleElement(6, "Panel", 0, 0, PAUSE_ZoneW, PAUSE_ZoneH);
        Panel.material = "HUDFRAME";
        Panel.singleState.color = ColorWord(FColor(30, 30, 60, 255));
        return Area(1, "VolumeZone", { Panel }, { 0, PAUSE_ZoneW, 0, PAUSE_ZoneH });
    }

    // A page of two choices, the check boxes "Binst_On" (First) and "Binst_Off" (Second): the one checked is the option's.
    WArea TwoChoicePage(const char* Name, const char16_t* Heading, const char16_t* First, const char16_t* Second,
                        const char16_t* Hint)
    {
        std::vector<WElement> Elements = PausePage(Name, Heading);
        const char* const Names[] = { "Binst_On", "Binst_Off" };
        const char16_t* const Labels[] = { First, Second };
        for (int i = 0; i < 2; i++)
        {
            WElement Box = Button(Names[i], int16_t(PAUSE_CheckX + i * PAUSE_CheckStep), PAUSE_CheckY, "CheckFace",
                                  nullptr, Labels[i]);
            Box.widget = 4;
            Elements.push_back(std::move(Box));
        }
        Elements.push_back(PlainText("Txt_Hint", Hint, 150, 290, 500));
        return Area(0, Name, std::move(Elements), { 0, 100, 0, 100 });
    }

    // The fire button page: the first box fires on A, the second on B.
    WArea FirePage()
    {
        return TwoChoicePage("Pause_Options_FireSystem", u"FIRE BUTTON", u"FIRE ON A", u"FIRE ON B",
                             u"The box checked is the fire button");
    }

    // The aim sensitivity: three boxes, the one checked is the sensitivity.
    WArea AimPage()
    {
        std::vector<WElement> Elements = PausePage("Pause_Options_AimSensibility", u"AIM SENSITIVITY");
        const char* const Names[] = { "Binst_High", "Binst_Medium", "Binst_Low" };
        const char16_t* const Labels[] = { u"HIGH", u"MEDIUM", u"LOW" };
        for (int i = 0; i < 3; i++)
        {
            WElement Box = Button(Names[i], PAUSE_AimX, int16_t(PAUSE_AimTop + i * PAUSE_AimStep), "CheckFace", nullptr,
                                  Labels[i]);
            Box.widget = 4;
            Elements.push_back(std::move(Box));
        }
        return Area(0, "Pause_Options_AimSensibility", std::move(Elements), { 0, 100, 0, 100 });
    }

    // The options page's buttons under sound and fire: each leads to its option's page.
    struct FOptionButton
    {
        const char* Name;
        const char* Page;
        const char16_t* Label;
    };
    const FOptionButton OptionButtons[] = {
        { "B_Vibrations", "Pause_Options_Vibrations", u"VIBRATION" },
        { "B_Subtitles", "Pause_Options_Subtitles", u"SUBTITLES" },
        { "B_SwordMove", "Pause_Options_SwordMove", u"SWORD" },
        { "B_LockSystem", "Pause_Options_LockSystem", u"TARGET LOCK" },
        { "B_AimSensibility", "Pause_Options_AimSensibility", u"AIM" },
    };

    std::vector<WArea> OptionPages()
    {
        return { TwoChoicePage("Pause_Options_Vibrations", u"VIBRATION", u"ON", u"OFF", u"The remote rumbles when on"),
                 TwoChoicePage("Pause_Options_Subtitles", u"SUBTITLES", u"ON", u"OFF", u"Spoken lines written out"),
                 TwoChoicePage("Pause_Options_SwordMove", u"SWORD MOVE", u"SHORT", u"LARGE", u"How far the remote swings"),
                 TwoChoicePage("Pause_Options_LockSystem", u"TARGET LOCK", u"ON", u"OFF", u"Z locks on the target"),
                 AimPage() };
    }
}

std::vector<WArea> PauseMenuAreas()
{
    std::vector<WElement> Main = PausePage("Pause_Main_00", u"PAUSE");
    Main.push_back(PauseButton("B_Options", PAUSE_ButtonX, PAUSE_OptionsY, "Options", u"OPTIONS"));
    Main.push_back(QuitButton());
    Main.push_back(PauseButton("B_Statistics", PAUSE_ButtonX, PAUSE_StatisticsY, "Pause_Statistics_Statistics",
                               u"STATISTICS"));
    Main.push_back(PauseButton("B_Skills", PAUSE_ButtonX, PAUSE_SkillsY, "Pause_Skills_SwordAttack", u"SKILLS"));


    std::vector<WElement> Options = PausePage("Options", u"OPTIONS");
    Options.push_back(PauseButton("B_Sound", PAUSE_ButtonX, PAUSE_SoundY, "Sound", u"SOUND"));
    Options.push_back(PauseButton("B_FireSystem", PAUSE_ButtonX, PAUSE_FireY, "Pause_Options_FireSystem", u"FIRE"));
    for (size_t i = 0; i < ARRAY_COUNT(OptionButtons); i++)
        Options.push_back(Button(OptionButtons[i].Name, int16_t(PAUSE_OptionX + (i % 3) * PAUSE_OptionStep),
                                 int16_t(PAUSE_OptionTop + (i / 3) * PAUSE_OptionRowStep), "PauseSmallButton",
                                 OptionButtons[i].Page, OptionButtons[i].Label));

    // A check box shows only a check box area.
    WArea CheckFace = LabelledButtonArea("CheckFace", "HUDFRAME", PAUSE_CheckW, PAUSE_CheckH, 10, 16, MENU_FontSize);
    CheckFace.type = 3;
    std::vector<WArea> Areas = { PauseButtonArea(),
             CheckFace,
             LabelledButtonArea("PauseSmallButton", "HUDFRAME", PAUSE_OptionW, MENU_PauseButtonH, 10, 18, MENU_FontSize),
             ChoiceButtonArea(),
             VolumeGauge(),
             VolumeZone(),
             Area(0, "Pause_Main_00", std::move(Main), { 0, 100, 0, 100 }),
             QuitPage(),
             Area(0, "Options", std::move(Options), { 0, 100, 0, 100 }),
             SoundPage(),
             FirePage(),
             StatisticsPage(),
             MasteringBar(),
             ObjectivesPage(),
             MasteringPage(),
             SwordAttackPage() };
    for (WArea& Page : OptionPages())
        Areas.push_back(std::move(Page));
    return Areas;
}

std::vector<WArea> MultiPauseAreas()
{
    std::vector<WElement> Main = PausePage("Pause_Main_Multi", u"PAUSE");
    Main.push_back(QuitButton());
    return { PauseButtonArea(), Area(0, "Pause_Main_Multi", std::move(Main), { 0, 100, 0, 100 }), QuitPage() };
}

namespace
{
    // The option pages' sections: each page's handler, and its boxes' handlers, which also give them their sounds.
    std::string OptionPagesIni()
    {
        const std::pair<const char*, const char*> Pages[] = {
            { "Pause_Options_Vibrations", "IGOptionsVibrationsPageHandler" },
            { "Pause_Options_Subtitles", "IGOptionsSubtitlePageHandler" },
            { "Pause_Options_SwordMove", "IGOptionsSwordMovePageHandler" },
            { "Pause_Options_LockSystem", "IGOptionsLockSystemPageHandler" },
        };
        std::string Text;
        for (const auto& [Page, Handler] : Pages)
            Text += std::string("[PAGE_") + Page + "]\r\nHANDLER=" + Handler + "\r\nHANDLER=BackPageHandler\r\n" +
                    "EVENT=Binst_On,IGSwitchSelectedEventHandler\r\nEVENT=Binst_Off,IGSwitchSelectedEventHandler\r\n"
                    "EVENT=Binst_On,SoundInGameEventHandler\r\nEVENT=Binst_Off,SoundInGameEventHandler\r\n\r\n";
        Text += "[PAGE_Pause_Options_AimSensibility]\r\nHANDLER=IGOptionsAimSensibilityPageHandler\r\n"
                "HANDLER=BackPageHandler\r\n";
        for (const char* Box : { "Binst_High", "Binst_Medium", "Binst_Low" })
            Text += std::string("EVENT=") + Box + ",IGControlsAimSensibilityEventHandler\r\nEVENT=" + Box +
                    ",SoundInGameEventHandler\r\n";
        return Text + "\r\n";
    }
}

std::string PauseMenuPageList()
{
    return "PAGE=Pause_Main_Multi\r\nPAGE=Options\r\nPAGE=Sound\r\nPAGE=Pause_Options_FireSystem\r\nPAGE=Pause_Statistics_Statistics\r\n"
           "PAGE=Pause_Statistics_Objectives\r\nPAGE=Pause_Statistics_Mastering\r\nPAGE=Pause_Skills_SwordAttack\r\n"
           "PAGE=Pause_Options_Vibrations\r\nPAGE=Pause_Options_Subtitles\r\nPAGE=Pause_Options_SwordMove\r\n"
           "PAGE=Pause_Options_LockSystem\r\nPAGE=Pause_Options_AimSensibility\r\n";
}

// The volume button shows the gauge as the page's screen animation (the
// ini's button line: button, page it pushes, animation, back animation,
// event handler, sound; "none" names nothing).
std::string PauseMenuIniSections()
{
    return "[PAGE_Options]\r\nHANDLER=OptionsPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n"
           "[PAGE_Sound]\r\nHANDLER=SoundPageHandler\r\nHANDLER=BackPageHandler\r\n"
           "BUTTON=Binst_GlobalVolume,none,VolumeGauge,none,SoundVolumeEventHandler,-1\r\n"
           "EVENT=Button_Mono,SoundMonoEventHandler\r\nEVENT=Button_Stereo,SoundStereoEventHandler\r\n\r\n"
           "[PAGE_Pause_Options_FireSystem]\r\nHANDLER=IGOptionsFireSystemPageHandler\r\nHANDLER=BackPageHandler\r\n"
           "EVENT=Binst_On,IGSwitchSelectedEventHandler\r\nEVENT=Binst_Off,IGSwitchSelectedEventHandler\r\n\r\n"
           "[PAGE_Pause_Statistics_Statistics]\r\nHANDLER=StatisticPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n"
           "[PAGE_Pause_Statistics_Objectives]\r\nHANDLER=StatisticPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n"
           "[PAGE_Pause_Statistics_Mastering]\r\nHANDLER=StatisticPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n"
           "[PAGE_Pause_Skills_SwordAttack]\r\nHANDLER=StatisticPageHandler\r\nHANDLER=BackPageHandler\r\n\r\n" +
           OptionPagesIni();
}
