/*=============================================================================
    MultiplayerPages.inl: the split-screen set-up's package "Multiplayer",
    part of MenuFiles.cpp's own helpers (included inside its namespace).

    From the main page's multiplayer button: the player-count page (two,
    three or four players, as many as remotes are connected), then the
    configuration page: the game modes, the maps and the weapons the
    content cache holds (the page's handler labels and opens them from the
    cache's records), the two-player split and the lock, the score limit
    or, its box checked, the time limit, each set on a slider; its start button
    splits the screen in four, where each player, on his own quarter and
    with his own remote, chooses his team (in a team game), a skin and a
    bonus and then waits; the
    last to wait starts the match. Quarters without a player show a
    no-player page. Each player's pages are tinted in his colour.
=============================================================================*/
namespace multiplayer_pages
{
    const FColor PlayerColors[4] = { FColor(40, 60, 120, 255), FColor(110, 40, 40, 255), FColor(40, 100, 50, 255),
                                     FColor(100, 80, 30, 255) };

    // The texts the pages' handlers show by key, in the menus' localisation table.
    const std::pair<const char*, const char16_t*> Strings[] = {
        { "P_MOUTMULTI.MENU.MOUTMULTI00007", u"Deathmatch: each for himself, the most kills wins." },
        { "P_MOUTMULTI.MENU.MOUTMULTI00008", u"Teams: two against two, the team's kills count." },
        { "P_MOUTMULTI.MENU.MOUTMULTI00009", u"Killer: each round gives every player a target." },
        { "P_MOUTMULTI.MENU.MOUTMULTI00036", u"SCOUT" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00037", u"SMITH" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00038", u"KNIGHT" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00039", u"ARCHER" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00040", u"MONK" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00041", u"HUNTER" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00042", u"GUARD" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00043", u"THIEF" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00044", u"SAILOR" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00045", u"MINER" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00046", u"HERALD" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00047", u"MASON" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00052", u"MORE HEALTH" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00054", u"FASTER RUN" },
        { "P_MOUTMULTI.MENU.MOUTMULTI00056", u"MORE ROUNDS" },
    };

    std::u16string Wide(const std::string& Text) { return std::u16string(Text.begin(), Text.end()); }

    WElement PlayerScreen(const char* Page, int Player)
    {
        return Backdrop(Page, "MPBACKDROP", PlayerColors[Player], 0, 0, 640, 480);
    }

    // A check box at (X, Y) of the boxes' look, labelled Label.
    WElement CheckBox(const char* Name, int16_t X, int16_t Y, const char16_t* Label)
    {
        WElement Result = Button(Name, X, Y, "MPBoxFace", nullptr, Label);
        Result.widget = 4;
        return Result;
    }

    // The player-count page: a button for each count.
    WArea CountPage()
    {
        std::vector<WElement> Elements = { PlayerScreen("MultiplayerCount", 0), Heading("Heading", u"MULTIPLAYER"),
                                           Text("Text_Hint", u"How many players? One remote each.", 60, 90, 600, 110) };
        const char* const Buttons[] = { "B_2Players", "B_3Players", "B_4Players" };
        const char16_t* const Labels[] = { u"2 PLAYERS", u"3 PLAYERS", u"4 PLAYERS" };
        for (int i = 0; i < 3; i++)
            Elements.push_back(Button(Buttons[i], MENU_ButtonX, int16_t(MP_CountTop + i * MP_CountStep), "ButtonFace",
                                      nullptr, Labels[i]));
        return Area(0, "MultiplayerCount", std::move(Elements));
    }

    // A limit's slider at (MP_LimitX, MP_SliderY): whole steps from Min to Max.
    WElement LimitSlider(const char* Name, int32_t Min, int32_t Max)
    {
        WElement Result;
        Result.widget = 12;
        Result.name = Name;
        Result.single = true;
        Result.singleState.x = MP_LimitX;
        Result.singleState.y = MP_SliderY;
        Result.sliderMin = Min;
        Result.sliderMax = Max;
        Result.sliderInteger = 1;
        const char* const Looks[4] = { "MPSliderLess", "MPSliderMore", "MPSliderKnob", "MPSliderTrack" };
        for (int i = 0; i < 4; i++)
        {
            Result.sliderHasLinks[i] = true;
            Result.sliderLinks[i].area = Looks[i];
        }
        return Result;
    }

    // The two limits, each a label, its value (the page's handlers write it) and its slider, and the switch.
    void LimitElements(std::vector<WElement>& Elements)
    {
        const int16_t ValueX = MP_LimitX + 170, Bottom = MP_LimitTextY + 20;
        Elements.push_back(Text("ScoreLimitText", u"SCORE LIMIT", MP_LimitX, MP_LimitTextY, ValueX - 10, Bottom));
        Elements.push_back(Text("ScoreLimitTextInfo", u"", ValueX, MP_LimitTextY, 630, Bottom));
        Elements.push_back(LimitSlider("ScoreLimit", 0, MP_ScoreMax));
        Elements.push_back(Text("TimeLimitText", u"TIME LIMIT", MP_LimitX, MP_LimitTextY, ValueX - 10, Bottom));
        Elements.push_back(Text("TimeLimitTextInfo", u"", ValueX, MP_LimitTextY, 630, Bottom));
        Elements.push_back(LimitSlider("TimeLimit", MP_TimeMin, MP_TimeMax));
        Elements.push_back(CheckBox("Cinst_LimitMode", MP_SwitchX, MP_SwitchY, u"TIME LIMIT"));
    }

    // The sliders' looks: the step buttons marked - and +, the knob on the
    // dark track, each coloured by its state (the knob bright while selected).
    std::vector<WArea> SliderLooks()
    {
        WArea Less = StateButtonArea("MPSliderLess", "MPBUTTON", MP_StepW, MP_SliderH);
        Less.elements.push_back(Text("Sign", u"-", 10, 6, MP_StepW, MP_SliderH, MENU_FontSize, MenuLabelColor));
        WArea More = StateButtonArea("MPSliderMore", "MPBUTTON", MP_StepW, MP_SliderH);
        More.elements.push_back(Text("Sign", u"+", 10, 6, MP_StepW, MP_SliderH, MENU_FontSize, MenuLabelColor));
        return { Less, More, StateButtonArea("MPSliderKnob", "MPBUTTON", MP_KnobW, MP_SliderH),
                 ButtonArea("MPSliderTrack", "MPBUTTON", MP_TrackW, MP_SliderH, FColor(15, 20, 45, 255)) };
    }

    // The configuration page: the boxes' labels are the cache's, set by the page's handler.
    WArea ConfigPage()
    {
        std::vector<WElement> Elements = { PlayerScreen("MultiplayerConfig1", 0), Heading("Heading", u"MATCH"),
                                           Text("Text_Modes", u"GAME", MP_BoxLeft, MP_ModeY - 22, 300, MP_ModeY - 4) };
        const char* const Modes[] = { "CBinst_ModeKiller", "CBinst_ModeDM", "CBinst_ModeTDM" };
        for (int i = 0; i < 3; i++)
            Elements.push_back(CheckBox(Modes[i], int16_t(MP_BoxLeft + i * MP_BoxStep), MP_ModeY, u""));
        Elements.push_back(Text("Txt_ModeRules", u"", MP_BoxLeft, MP_ModeY + 56, 620, MP_ModeY + 76));
        Elements.push_back(Text("Text_Maps", u"MAP", MP_BoxLeft, MP_MapY - 22, 300, MP_MapY - 4));
        for (int i = 0; i < 4; i++)
            Elements.push_back(CheckBox(("CBinst_Map" + std::to_string(i + 1)).c_str(),
                                        int16_t(MP_BoxLeft + i * MP_BoxStep), MP_MapY, u""));
        Elements.push_back(Text("Txt_Weapons", u"", MP_BoxLeft, MP_MapY + 60, 620, MP_MapY + 80));
        Elements.push_back(CheckBox("Cinst_ViewportMode", MP_BoxLeft, MP_SplitY, u"SIDE BY SIDE"));
        Elements.push_back(CheckBox("Cinst_ViewportMode1", MP_BoxLeft + MP_BoxStep, MP_SplitY, u"LOCK"));
        Elements.push_back(Button("Valid", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"START"));
        LimitElements(Elements);
        return Area(0, "MultiplayerConfig1", std::move(Elements));
    }

    // A player's choice page: a picture between the arrows, its name under
    // it, and the validate button.
    WArea ChoicePage(const char* Kind, int Player, const char* Picture, const char16_t* Title)
    {
        const std::string Name = Kind + std::to_string(Player);
        const std::u16string Heading = u"PLAYER " + Wide(std::to_string(Player + 1));
        WElement Image = SingleElement(6, Picture, 260, 130, 380, 230);
        Image.material = "MPBUTTON";
        Image.singleState.color = ColorWord(MenuTitleColor);
        return Area(0, Name.c_str(),
                    { PlayerScreen(Name.c_str(), Player), Text("Heading", Heading.c_str(), 60, 30, 600, 70, MENU_HeadingSize),
                      Text("Element2", Title, 60, 80, 600, 115, MENU_HeadingSize), Image,
                      Text("Text_Description", u"", 200, 250, 600, 290, MENU_HeadingSize),
                      Button("ButtonLeft", MP_ArrowLeftX, MP_ArrowY, "MPArrowFace", nullptr, u"<"),
                      Button("ButtonRight", MP_ArrowRightX, MP_ArrowY, "MPArrowFace", nullptr, u">"),
                      Button("Valid", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"OK") });
    }

    // A team's indicator: its colour behind the words that offer it.
    WArea TeamIndicator(const char* Name, FColor Color, const char16_t* Label)
    {
        WElement Face = SingleElement(6, "Face", 0, 0, MP_TeamW, MP_TeamH);
        Face.material = "MPBUTTON";
        Face.singleState.color = ColorWord(Color);
        return Area(1, Name, { Face, Text("Label", Label, 20, 16, MP_TeamW, MP_TeamH, MENU_HeadingSize, MenuLabelColor) },
                    { 0, MP_TeamW, 0, MP_TeamH });
    }

    // A player's team page (team games): the indicator of the team the
    // switch under it leads to (the page's handler shows one of the two, in
    // the same place), and the validate button.
    WArea TeamPage(int Player)
    {
        const std::string Name = "MultiplayerTeamChoice" + std::to_string(Player);
        const std::u16string Heading = u"PLAYER " + Wide(std::to_string(Player + 1));
        return Area(0, Name.c_str(),
                    { PlayerScreen(Name.c_str(), Player), Text("Heading", Heading.c_str(), 60, 30, 600, 70, MENU_HeadingSize),
                      Text("Element", u"TEAMS", 60, 80, 600, 115, MENU_HeadingSize),
                      HudInstance("Ainst_CurrentTeam", "MPTeamA", MP_TeamX, MP_TeamY),
                      HudInstance("Ainst_CurrentTeamB", "MPTeamB", MP_TeamX, MP_TeamY),
                      Button("Binst_Switch", MENU_ButtonX, MP_TeamSwitchY, "ButtonFace", nullptr, u"SWITCH"),
                      Button("Valid", MENU_ButtonX, MENU_ValidY, "ButtonFace", nullptr, u"OK") });
    }

    WArea WaitPage(int Player)
    {
        const std::string Name = "MultiplayerWaitScreen" + std::to_string(Player);
        const std::u16string Heading = u"PLAYER " + Wide(std::to_string(Player + 1)) + u" READY";
        return Area(0, Name.c_str(), { PlayerScreen(Name.c_str(), Player), Text("Heading", Heading.c_str(), 60, 30, 600, 70,
                                                                                  MENU_HeadingSize),
                                       Text("Text_Wait", u"Waiting for the other players", 60, 200, 600, 230,
                                            MENU_HeadingSize) });
    }

    WArea NoPlayerPage(int Viewport)
    {
        const std::string Name = "MultiplayerNoPlayer" + std::to_string(Viewport);
        return Area(0, Name.c_str(), { Backdrop(Name.c_str(), "MPBACKDROP", FColor(30, 30, 30, 255), 0, 0, 640, 480),
                                       Text("Heading", u"NO PLAYER", 200, 200, 600, 240, MENU_HeadingSize) });
    }

    // The ini sections of a page: its handlers, then its buttons' handlers.
    std::string PageSection(const std::string& Page, std::initializer_list<const char*> Handlers,
                            std::initializer_list<std::pair<const char*, const char*>> Events)
    {
        std::string Text = "[PAGE_" + Page + "]\r\n";
        for (const char* Handler : Handlers)
            Text += std::string("HANDLER=") + Handler + "\r\n";
        for (const auto& [Button, Handler] : Events)
            Text += std::string("EVENT=") + Button + "," + Handler + "\r\n";
        return Text + "\r\n";
    }
}

// The set-up's texts join the menus' localisation table (the package
// "Common" holds it: only the first table of a name is looked in).
void AddMultiplayerStrings(WPackage& Package)
{
    for (const auto& [Key, Text] : multiplayer_pages::Strings)
        Package.strings.push_back({ Crc(Key), Text });
}

// The main page's way into the split-screen set-up.
WElement MultiplayerEntryButton()
{
    WElement Entry = Button("Button_Multiplayer", MP_EntryX, MP_EntryY, "ButtonFace", "MultiplayerCount", u"MULTIPLAYER");
    Entry.handlers[0][7][0].link.file = "Multiplayer.tfb";
    return Entry;
}

std::string MultiplayerPackage()
{
    using namespace multiplayer_pages;
    WPackage Package = MenuFontPackage("Multiplayer", MultiplayerPictures);
    // The check boxes' look is a check-box area.
    WArea BoxFace = LabelledButtonArea("MPBoxFace", "MPBUTTON", MP_BoxW, MP_BoxH, 10, 14, MENU_FontSize);
    BoxFace.type = 3;
    Package.areas = { LabelledButtonArea("ButtonFace", "MPBUTTON", 200, 60, 20, 16, MENU_HeadingSize), BoxFace,
                      LabelledButtonArea("MPArrowFace", "MPBUTTON", MP_ArrowW, MP_ArrowH, 30, 16, MENU_HeadingSize),
                      CountPage() };
    for (WArea& Look : SliderLooks())
        Package.areas.push_back(std::move(Look));
    Package.areas.push_back(ConfigPage());
    Package.areas.push_back(TeamIndicator("MPTeamA", FColor(170, 50, 50, 255), u"JOIN TEAM A"));
    Package.areas.push_back(TeamIndicator("MPTeamB", FColor(50, 70, 170, 255), u"JOIN TEAM B"));
    for (int Player = 0; Player < 4; Player++)
    {
        Package.areas.push_back(TeamPage(Player));
        Package.areas.push_back(ChoicePage("MultiplayerSkinChoice", Player, "ImageSkin", u"SKIN"));
        Package.areas.push_back(ChoicePage("MultiplayerBonusChoice", Player, "ImageBonus", u"BONUS"));
        Package.areas.push_back(WaitPage(Player));
        if (Player > 0)
            Package.areas.push_back(NoPlayerPage(Player));
    }
    return Bytes(Write(Package, false));
}

// The set-up's ini: its package in the main set (before the menus', whose
// main page links to it), its pages and their handlers.
std::string MultiplayerIniText()
{
    using namespace multiplayer_pages;
    std::string Pages = "\r\n[MENU_PAGES_LIST]\r\nPAGE=MultiplayerCount\r\nPAGE=MultiplayerConfig1\r\n";
    std::string Sections =
        PageSection("MultiplayerCount", { "MultiplayerProfilePageHandler", "BackPageHandler" },
                    { { "B_2Players", "MPConfigNbPlayersEventHandler" }, { "B_3Players", "MPConfigNbPlayersEventHandler" },
                      { "B_4Players", "MPConfigNbPlayersEventHandler" } }) +
        PageSection("MultiplayerConfig1", { "MultiplayerConfigPageHandler", "BackPageHandler" },
                    { { "CBinst_ModeKiller", "MPConfigSwitchEventHandler" }, { "CBinst_ModeDM", "MPConfigSwitchEventHandler" },
                      { "CBinst_ModeTDM", "MPConfigSwitchEventHandler" }, { "CBinst_Map1", "MPConfigMapchoiceEventHandler" },
                      { "CBinst_Map2", "MPConfigMapchoiceEventHandler" }, { "CBinst_Map3", "MPConfigMapchoiceEventHandler" },
                      { "CBinst_Map4", "MPConfigMapchoiceEventHandler" },
                      { "Cinst_ViewportMode", "MPConfigViewportTypeEventHandler" },
                      { "Cinst_ViewportMode1", "MPLockSwitchEventHandler" }, { "Valid", "MPConfigValidEventHandler" },
                      { "ScoreLimit", "MPConfigScoreLimitEventHandler" }, { "TimeLimit", "MPConfigTimeLimitEventHandler" },
                      { "Cinst_LimitMode", "MPTimeScoreSwitchEventHandler1" } });
    for (int Player = 0; Player < 4; Player++)
    {
        const std::string P = std::to_string(Player);
        Pages += "PAGE=MultiplayerTeamChoice" + P + "\r\nPAGE=MultiplayerSkinChoice" + P + "\r\nPAGE=MultiplayerBonusChoice" +
                 P + "\r\nPAGE=MultiplayerWaitScreen" + P + "\r\n" + (Player > 0 ? "PAGE=MultiplayerNoPlayer" + P + "\r\n" : "");
        Sections += PageSection("MultiplayerTeamChoice" + P, { "MultiplayerTeamPageHandler" },
                                { { "Binst_Switch", "MPConfigTeamChoiceEventHandler" }, { "Valid", "MPConfigValidEventHandler" } });
        Sections += PageSection("MultiplayerSkinChoice" + P, { "MultiplayerSkinPageHandler" },
                                { { "ButtonLeft", "MPConfigSkinChoiceEventHandler" },
                                  { "ButtonRight", "MPConfigSkinChoiceEventHandler" }, { "Valid", "MPConfigValidEventHandler" } });
        Sections += PageSection("MultiplayerBonusChoice" + P, { "MultiplayerBonusPageHandler" },
                                { { "ButtonLeft", "MPBonusChoiceEventHandler" }, { "ButtonRight", "MPBonusChoiceEventHandler" },
                                  { "Valid", "MPConfigValidEventHandler" } });
        Sections += PageSection("MultiplayerWaitScreen" + P, { "MultiplayerWaitPageHandler" }, {});
    }
    return Pages + "\r\n" + Sections;
}
