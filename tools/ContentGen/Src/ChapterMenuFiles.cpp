/*=============================================================================
    ChapterMenuFiles.cpp: the campaign's pages of the package "Menus": the
    chapters of each act ("Act1" to "Act3", reached from the acts page),
    each a button of the campaign table that starts its level, drawn grey
    while it is closed, beside the statistics panel "MissionStats" that
    shows a played chapter's results while the pointer is on it; and the
    load page "P_LoadGame", whose slot buttons are dropped on its zone to
    go on with the game saved in them, beside the panel "SlotInfo" that
    shows the slot's last level, its time and its respect points. The
    package "Common" holds the texts those panels look up: the levels'
    names and the ranks.
=============================================================================*/
#include "MenuParts.h"
#include "TuffaCampaign.h"

#include <cstdio>

using namespace menu_parts;

namespace
{
    // What the menus call each map index of the campaign table.
    const char16_t* const ChapterTitles[tuffa::CAMPAIGN_MapCount] = {
        u"TUTORIAL",     u"ESCAPE",          u"MASSAGE",   u"GARAGE",    u"AERODROME", u"",       u"",
        u"",             u"",                u"WASTELAND", u"HARBOUR",   u"FIRST PERSON", u"FINANCE",
        u"GEISHA",       u"",                u"TREASON",   u"THE DOJO",  u"THE MEETING", u"FINAL FIGHT",
    };
    const char16_t* const HubTitles[2] = { u"THE DOJO", u"THE BAR" };
    // The rank texts the statistics panel shows, best first, by their keys.
    const std::pair<const char*, const char16_t*> RankTexts[] = {
        { "P_MIGUSA.MENU.MIGUSA00023", u"RANK A" }, { "P_MIGUSA.MENU.MIGUSA00020", u"RANK B" },
        { "P_MIGUSA.MENU.MIGUSA00018", u"RANK C" }, { "P_MIGUSA.MENU.MIGUSA00017", u"RANK D" },
        { "P_MIGUSA.MENU.MIGUSA00016", u"RANK E" },
    };

    enum
    {
        PANEL_X = 420, PANEL_Y = 130, PANEL_W = 200, PANEL_LineH = 40, PANEL_ValueX = 100,
    };

    // A panel of labelled values, one a line: each value text named as its row says.
    WArea ValuePanel(const char* Name, std::initializer_list<std::pair<const char*, const char16_t*>> Rows)
    {
        std::vector<WElement> Elements;
        int16_t Y = 0;
        for (const auto& [Value, Label] : Rows)
        {
            const std::string LabelName = std::string(Value) + "Label";
            Elements.push_back(Text(LabelName.c_str(), Label, 0, Y, PANEL_ValueX, int16_t(Y + 30), MENU_FontSize, MenuTitleColor));
            Elements.push_back(Text(Value, u"", PANEL_ValueX, Y, PANEL_W, int16_t(Y + 30), MENU_FontSize, MenuTitleColor));
            Y = int16_t(Y + PANEL_LineH);
        }
        return Area(1, Name, std::move(Elements), { 0, PANEL_W, 0, Y });
    }

    // A hidden instance of a panel: its page's handler shows it.
    WElement HiddenPanel(const char* Name, const char* Panel)
    {
        WElement Result = HudInstance(Name, Panel, PANEL_X, PANEL_Y);
        Result.hidden = 1;
        return Result;
    }
}

std::vector<WArea> ChapterPageAreas()
{
    WArea Face = StateButtonArea("ChapterFace", "BUTTON", MENU_SlotW, MENU_SlotH);
    Face.elements.push_back(Text("Label", u"", 12, 12, MENU_SlotW, MENU_SlotH, MENU_FontSize, MenuLabelColor));
    std::vector<WArea> Areas = {
        Face,
        ValuePanel("MissionStatsPanel", { { "RankingValue", u"RANK" }, { "AccuracyValue", u"ACCURACY" },
                                          { "TimeValue", u"TIME" }, { "RespectValue", u"RESPECT" } }),
        ValuePanel("SlotInfoPanel", { { "LastMapValue", u"LEVEL" }, { "SpentTimeValue", u"TIME" },
                                      { "SamuraiLevelValue", u"RESPECT" } }),
    };
    const char16_t* const Headings[MENU_Acts] = { u"ACT 1: CHAPTERS", u"ACT 2: CHAPTERS", u"ACT 3: CHAPTERS" };
    for (int Act = 0; Act < MENU_Acts; Act++)
    {
        const std::string Page = "Act" + std::to_string(Act + 1);
        std::vector<WElement> Elements = {
            Backdrop(Page.c_str(), "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, {}),
            Text("Heading", Headings[Act], 60, 30, 600, 70, MENU_HeadingSize, MenuTitleColor),
            HiddenPanel("MissionStats", "MissionStatsPanel"),
        };
        int Low, High;
        tuffa::GetMapIndexBounds(Act, Low, High);
        for (int i = Low, Number = 1; i <= High; i++)
        {
            if (!tuffa::mapNames[i].m_id.GetValue())
                continue;
            const std::string Name = "Button_Chapters" + std::to_string(Number++);
            Elements.push_back(Button(Name.c_str(), MENU_ChapterX,
                                      int16_t(MENU_ActTop + (Number - 2) * MENU_ChapterStep), "ChapterFace", nullptr,
                                      ChapterTitles[i]));
        }
        Areas.push_back(Area(0, Page.c_str(), std::move(Elements), { 0, 100, 0, 100 }));
    }
    return Areas;
}

WArea LoadGamePage(const WElement& Zone)
{
    std::vector<WElement> Elements = {
        Backdrop("P_LoadGame", "BACKDROP", MenuBackdropColor, 0, 0, 640, 480, {}),
        Text("Heading", u"LOAD GAME", 60, 30, 600, 70, MENU_HeadingSize, MenuTitleColor),
        Zone,
        HiddenPanel("SlotInfo", "SlotInfoPanel"),
    };
    // The panel stands below the zone the slots are dropped on.
    Elements.back().singleState.x = MENU_DropZoneX;
    Elements.back().singleState.y = MENU_DropZoneY + MENU_DropZoneH + 10;
    const char16_t* const Labels[] = { u"SLOT 1", u"SLOT 2", u"SLOT 3" };
    for (int i = 0; i < 3; i++)
    {
        const std::string Name = "Button_Slot" + std::to_string(i + 1);
        WElement Slot = Button(Name.c_str(), MENU_SlotX, int16_t(MENU_SlotTop + i * MENU_SlotStep), "ChapterFace", nullptr,
                               Labels[i]);
        Slot.draggable = 1;
        Elements.push_back(std::move(Slot));
    }
    return Area(0, "P_LoadGame", std::move(Elements), { 0, 100, 0, 100 });
}

std::string ChapterPageIniSections()
{
    std::string Text;
    for (int Act = 0; Act < MENU_Acts; Act++)
    {
        int Low, High;
        tuffa::GetMapIndexBounds(Act, Low, High);
        Text += "[PAGE_Act" + std::to_string(Act + 1) + "]\r\nHANDLER=ChaptersPageHandler\r\nHANDLER=BackPageHandler\r\n";
        for (int i = Low, Number = 1; i <= High; i++)
            if (tuffa::mapNames[i].m_id.GetValue())
                Text += "EVENT=Button_Chapters" + std::to_string(Number++) + ",ChaptersEventHandler\r\n";
        Text += "\r\n";
    }
    return Text;
}

void AddChapterStrings(WPackage& Package)
{
    for (int i = 0; i < tuffa::CAMPAIGN_MapCount; i++)
        if (*ChapterTitles[i])
            Package.strings.push_back({ Crc(tuffa::MapDisplayKey(i)), ChapterTitles[i] });
    Package.strings.push_back({ Crc(tuffa::HubDisplayKey("H1Dojo")), HubTitles[0] });
    Package.strings.push_back({ Crc(tuffa::HubDisplayKey("H2Bar")), HubTitles[1] });
    for (const auto& [Key, Words] : RankTexts)
        Package.strings.push_back({ Crc(Key), Words });
}
