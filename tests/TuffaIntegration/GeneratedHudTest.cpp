// The content generator's HUD package as the program loads it: the
// tutorial panel's hint in rich text (wrapped in its box, the A button's
// glyph among its words, its colour blended by the panel's own clock), and
// the hit feedback's groups, whose clocks run once the HUD plays them: a
// shown arrow holds, a hidden one fades out and stops.
#include "HudTestSupport.h"

#include "ContentGen.h"

namespace
{
    tuffa::TextRgb GeneratedRgb(FColor C)
    {
        tuffa::TextRgb Rgb;
        Rgb.r = C.R;
        Rgb.g = C.G;
        Rgb.b = C.B;
        return Rgb;
    }

    // The colour command before the hint's last run of text.
    tuffa::TextRgb GeneratedHintColor(const tuffa::RichText* Hint)
    {
        const tuffa::RichTextState* const State = static_cast<const tuffa::RichTextState*>(Hint->GetState());
        tuffa::TextRgb Last;
        for (unsigned i = 0; i < State->GetCommandCount(); i++)
            if (const tuffa::TextCommand* const Command = State->GetCommand(i);
                Command && Command->GetType() == tuffa::TextCommandType::COLOR)
                Last = static_cast<const tuffa::ColorTextCommand*>(Command)->m_properties.m_value;
        return Last;
    }

    std::string GeneratedRgbText(const tuffa::TextRgb& C)
    {
        return "(" + std::to_string(C.r) + ", " + std::to_string(C.g) + ", " + std::to_string(C.b) + ")";
    }
}

class GeneratedHudTest : public HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        for (const auto& [Path, Bytes] : MenuPackageFiles())
            Files.Files[Path] = Bytes;
        Package = Host->LoadPackage("../tuffa/", "Hud.tfb");
        ASSERT_NE(Package, nullptr);
    }

    // Ticks viewport 0's page stack for Ms milliseconds, a 30 Hz frame at a time.
    void Run(unsigned Ms)
    {
        for (; Ms >= 33; Ms -= 33)
            Host->GetStack(0)->Tick(33);
        if (Ms)
            Host->GetStack(0)->Tick(Ms);
    }

    tuffa::Package* Package = nullptr;
};

TEST_F(GeneratedHudTest, TheTutorialHintWrapsShowsTheButtonGlyphAndBlendsItsColourOnThePanelsClock)
{
    tuffa::Page* const Page = tuffa::Util::FindPage(Package, "P_Tutorial");
    ASSERT_NE(Page, nullptr);
    Host->PushPage(Page, 0, false, 0);
    HUDTutorial Tutorial;
    Tutorial.m_pPage = Page;
    Tutorial.m_pPackage = Package;
    ASSERT_TRUE(Tutorial.Init());
    FString Name(HudTutorialArea);
    Tutorial.SetTutorialArea(Name);
    Tutorial.DisplayTutorialArea();

    tuffa::Area* const Panel = tuffa::Util::FindAreaInPackage(Package, HudTutorialArea);
    tuffa::Element* const Element = tuffa::Util::FindElementInArea(Panel, "Txt_TutoHint");
    ASSERT_NE(Element, nullptr);
    ASSERT_TRUE(Element->GetWidget()->IsKindOf(tuffa::WidgetType::RICH_TEXT));
    tuffa::RichText* const Hint = static_cast<tuffa::RichText*>(Element->GetWidget());

    // Its words and, between them, the glyph of the button: an area drawn inline.
    const std::u16string Words = std::u16string(TutorialHintLead) + TutorialHintWords;
    EXPECT_EQ(std::u16string(Hint->GetStringStr().begin(), Hint->GetStringStr().end()), Words);
    const tuffa::Area* Glyph = nullptr;
    for (int i = 0; i < Hint->GetTextCommandCount(); i++)
        if (const tuffa::TextCommand* const Command = Hint->GetTextCommand(i, Hint->GetStringStr());
            Command && Command->GetType() == tuffa::TextCommandType::AREA_INSTANCE)
            Glyph = static_cast<const tuffa::AreaInstanceTextCommand*>(Command)->m_areaLink.GetArea();
    EXPECT_EQ(Glyph, tuffa::Util::FindAreaInPackage(Package, HudTutorialGlyph));

    // Wrapped in its box: more than one line, each soft break after a word.
    tuffa::ustring Wrapped = Hint->GetStringStr();
    EXPECT_GE(Hint->Wrap(Wrapped), 2);
    const std::u16string Broken(Wrapped.begin(), Wrapped.end());
    const size_t Soft = Broken.find(char16_t(1));
    ASSERT_NE(Soft, std::u16string::npos) << "no soft break in the wrapped hint";
    EXPECT_EQ(Broken[Soft - 1], u' ');
    EXPECT_GT(Soft, std::char_traits<char16_t>::length(TutorialHintLead));

    // The panel's clock blends the words' colour linearly over HUD_HintFrames frames.
    const unsigned Span = HUD_HintFrames * Panel->GetTimePerFrame();
    Run(0);
    const tuffa::TextRgb From = GeneratedRgb(TutorialHintFrom), To = GeneratedRgb(TutorialHintTo);
    EXPECT_EQ(GeneratedRgbText(GeneratedHintColor(Hint)), GeneratedRgbText(From));
    Run(Span / 2);
    tuffa::TextRgb Half;
    Half.r = uint8_t(From.r + int(0.5f * float(int(To.r) - int(From.r))));
    Half.g = uint8_t(From.g + int(0.5f * float(int(To.g) - int(From.g))));
    Half.b = uint8_t(From.b + int(0.5f * float(int(To.b) - int(From.b))));
    EXPECT_EQ(GeneratedRgbText(GeneratedHintColor(Hint)), GeneratedRgbText(Half)) << "at " << Panel->GetTime() << " ms";
    // The glyph keeps the hint's time: its key is at the bright height of its pulse.
    ASSERT_NE(Glyph, nullptr);
    EXPECT_EQ(Glyph->GetTime(), Panel->GetTime());
    const tuffa::Element* const Key = tuffa::Util::FindElementInArea(const_cast<tuffa::Area*>(Glyph), "Key");
    ASSERT_NE(Key, nullptr);
    const tuffa::ScreenColor::Channels Bright = Key->GetWidget()->GetState()->m_properties.m_color.m_channels;
    EXPECT_EQ(int(Bright.r), 255);
    EXPECT_EQ(int(Bright.g), 230);
    EXPECT_EQ(int(Bright.b), 120);
    Run(Span);
    EXPECT_EQ(GeneratedRgbText(GeneratedHintColor(Hint)), GeneratedRgbText(To));
}

TEST_F(GeneratedHudTest, AShownHitArrowHoldsAndAHiddenOneFadesOutByItsGroupsOwnClock)
{
    Page = tuffa::Util::FindPage(Package, "HUD");
    ASSERT_NE(Page, nullptr);
    Host->PushPage(Page, 0, false, 0);
    Hud = new HUDImplementation();
    Hud->m_pPage = Page;
    Hud->m_pPackage = Package;
    Hud->Init(Level);
    tuffa::Area* const Arrow = Hud->m_pHitArrow[1];
    ASSERT_NE(Arrow, nullptr);
    tuffa::Element* const Panel = tuffa::Util::FindElementInArea(Arrow, "Arrow");
    ASSERT_NE(Panel, nullptr);
    const auto Alpha = [&] { return int(Panel->GetWidget()->GetState()->m_properties.m_color.m_channels.a); };
    const unsigned Frame = Arrow->GetTimePerFrame();

    // Shown: the group's clock stops in the frame its first frame's action
    // is crossed (the tick that crosses it), the arrow opaque.
    Hud->DisplayHitArrow(1);
    Run(5 * Frame);
    EXPECT_FALSE(Arrow->IsPlaying());
    EXPECT_GE(Arrow->GetTime(), Frame);
    EXPECT_LT(Arrow->GetTime(), 2 * Frame);
    EXPECT_EQ(Alpha(), 255);

    // Hidden: from frame 10 it fades over four frames, half gone after two:
    // 255 + int(0.5 x -255) = 128.
    Hud->HideHitArrow(1);
    Run(2 * Frame);
    EXPECT_TRUE(Arrow->IsPlaying());
    EXPECT_EQ(Alpha(), 128);
    Run(5 * Frame);
    EXPECT_FALSE(Arrow->IsPlaying());
    EXPECT_GE(Arrow->GetTime(), 14 * Frame);
    EXPECT_LT(Arrow->GetTime(), 15 * Frame);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(GeneratedHudTest, TheSplitScreenHudsKillerGroupsShowWhatTheScriptSets)
{
    tuffa::Package* const Multi = Host->LoadPackage("../tuffa/", "HudMulti.tfb");
    ASSERT_NE(Multi, nullptr);
    Page = tuffa::Util::FindPage(Multi, "HudMulti0");
    ASSERT_NE(Page, nullptr);
    Host->PushPage(Page, 0, false, 0);
    HUDMulti* const Split = new HUDMulti();
    Hud = Split;
    Split->m_pPage = Page;
    Split->m_pPackage = Multi;
    Split->Init(Level);
    const auto Shown = [&](const char* Group, const char* Name) {
        tuffa::Area* const Area = HUDImplementation::RetrieveArea(Page, Group);
        const tuffa::Text* const Text = HUDImplementation::RetrieveText(Area, Name);
        return Area && Area->IsVisible() && Text ? hudtest::Str(Text) : std::u16string(u"<hidden>");
    };
    EXPECT_EQ(Shown("Ainst_KillerChrono", "T_Time_Chrono"), u"<hidden>");

    FString Chrono("T+3"), Points("3 PTS"), Objective(KillerHudObjectiveText);
    Split->DisplayKillerChrono();
    Split->SetKillerChrono(Chrono);
    Split->DisplayKillerPoints();
    Split->SetKillerPoints(Points);
    Split->DisplayKillerObjective();
    Split->SetKillerObjectiveText(Objective);
    Run(100);
    EXPECT_EQ(Shown("Ainst_KillerChrono", "T_Time_Chrono"), u"T+3");
    EXPECT_EQ(Shown("Text_Killer_Points", "Txt_NbPoint"), u"3 PTS");
    EXPECT_EQ(Shown("Ainst_KillerObjective", "ObjectiveText"), u"HANG UP THE PHONE");
}

TEST_F(GeneratedHudTest, AScoreboardNameTooLongForItsColumnEndsInAnEllipsis)
{
    tuffa::Package* const Multi = Host->LoadPackage("../tuffa/", "HudMulti.tfb");
    ASSERT_NE(Multi, nullptr);
    tuffa::Area* const Board = tuffa::Util::FindPage(Multi, "Dead_ScoreBoard_Multi_DM00");
    tuffa::Text* const Name = HUDImplementation::RetrieveText(Board, "Txt_PlayerName_0");
    ASSERT_NE(Name, nullptr);
    ASSERT_TRUE(Name->m_ellipsis);
    const auto Cut = [&](const std::u16string& Words) {
        tuffa::ustring Text(Words.begin(), Words.end());
        Name->PutEllipsis(Text);
        return std::u16string(Text.begin(), Text.end());
    };
    EXPECT_EQ(Cut(u"PLAYER 1"), u"PLAYER 1");
    const std::u16string Long = Cut(u"A PLAYER WHOSE NAME RUNS FAR PAST THE COLUMN");
    ASSERT_GT(Long.size(), 3u);
    EXPECT_EQ(Long.substr(Long.size() - 3), u"...");
    EXPECT_EQ(std::u16string(u"A PLAYER WHOSE NAME RUNS FAR PAST THE COLUMN").rfind(Long.substr(0, Long.size() - 3), 0), 0u);
}

namespace
{
    struct FGeneratedStyle
    {
        bool m_bold, m_italic, m_underlined;
        int m_shadowOffsetX, m_shadowOffsetY, m_tracking, m_height, m_interpolation;
        float m_offsetY;
        tuffa::ScreenColor m_color, m_shadowColor;
        const tuffa::FontFamily* m_fontFamily;
    };

    // The style of character Index of the rich text, as its commands set it.
    FGeneratedStyle GeneratedStyleAt(tuffa::RichText* Rich, unsigned Index)
    {
        tuffa::TextInfo Info;
        for (int i = 0; i < Rich->GetTextCommandCount(); i++)
            if (tuffa::TextCommand* const Command = Rich->GetTextCommand(i, Rich->GetStringStr());
                Command && !Command->GetTextInfo(Index, Info))
                break;
        return { Info.m_bold, Info.m_italic, Info.m_underlined, Info.m_shadowOffsetX, Info.m_shadowOffsetY,
                 Info.m_tracking, Info.m_height, Info.m_interpolation, Info.m_offsetY, Info.m_color,
                 Info.m_shadowColor, Info.m_fontFamily };
    }
}

TEST_F(GeneratedHudTest, TheTutorialStyleLineSetsEachWordsStyleByItsCommandsAndBlendsThemOnThePanelsClock)
{
    tuffa::Page* const Page = tuffa::Util::FindPage(Package, "P_Tutorial");
    ASSERT_NE(Page, nullptr);
    Host->PushPage(Page, 0, false, 0);
    HUDTutorial Tutorial;
    Tutorial.m_pPage = Page;
    Tutorial.m_pPackage = Package;
    ASSERT_TRUE(Tutorial.Init());
    FString Name(HudTutorialArea);
    Tutorial.SetTutorialArea(Name);
    Tutorial.DisplayTutorialArea();
    tuffa::Area* const Panel = tuffa::Util::FindAreaInPackage(Package, HudTutorialArea);
    tuffa::Element* const Element = tuffa::Util::FindElementInArea(Panel, "Txt_TutoStyles");
    ASSERT_NE(Element, nullptr);
    ASSERT_TRUE(Element->GetWidget()->IsKindOf(tuffa::WidgetType::RICH_TEXT));
    tuffa::RichText* const Styles = static_cast<tuffa::RichText*>(Element->GetWidget());
    Run(0);

    // Every kind of command is in the line, the tip's area drawn from the string table.
    bool Kinds[16] = {};
    const tuffa::Area* Tip = nullptr;
    for (int i = 0; i < Styles->GetTextCommandCount(); i++)
        if (const tuffa::TextCommand* const Command = Styles->GetTextCommand(i, Styles->GetStringStr()))
        {
            Kinds[(int)Command->GetType()] = true;
            if (Command->GetType() == tuffa::TextCommandType::AREA_INSTANCE)
                Tip = static_cast<const tuffa::AreaInstanceTextCommand*>(Command)->m_areaLink.GetArea();
        }
    for (int Kind = 0; Kind < 16; Kind++)
        EXPECT_TRUE(Kinds[Kind]) << "no command of kind " << tuffa::Util::ms_tagTables[tuffa::Util::TEXT_COMMAND_TYPES][Kind];
    ASSERT_EQ(Tip, tuffa::Util::FindAreaInPackage(Package, HudTutorialTipArea));
    tuffa::Text* const TipText = HUDImplementation::RetrieveText(const_cast<tuffa::Area*>(Tip), "Txt_Tip");
    ASSERT_NE(TipText, nullptr);
    const std::string Key = std::string("##") + TutorialTipKey;
    EXPECT_EQ(hudtest::Str(TipText), std::u16string(Key.begin(), Key.end()));

    // Each word in its own style, the words around it plain.
    unsigned Starts[7] = {};
    for (int Word = 1; Word < 7; Word++)
        Starts[Word] = Starts[Word - 1] + (unsigned)std::char_traits<char16_t>::length(TutorialStyleWords[Word - 1]);
    const auto Style = [&](int Word) { return GeneratedStyleAt(Styles, Starts[Word]); };
    EXPECT_TRUE(Style(0).m_bold);
    EXPECT_FALSE(Style(1).m_bold);
    EXPECT_TRUE(Style(1).m_italic);
    EXPECT_FALSE(Style(2).m_italic);
    EXPECT_TRUE(Style(2).m_underlined);
    EXPECT_FALSE(Style(3).m_underlined);
    EXPECT_EQ(int(Style(3).m_shadowOffsetX), 3);
    EXPECT_EQ(int(Style(3).m_shadowOffsetY), -3);
    EXPECT_EQ(int(Style(4).m_shadowOffsetX), 0);
    EXPECT_EQ(Style(4).m_offsetY, -6.0f);
    EXPECT_EQ(Style(5).m_offsetY, 0.0f);
    EXPECT_EQ(int(Style(5).m_tracking), 5);
    EXPECT_EQ(int(Style(6).m_tracking), 0);
    EXPECT_EQ(int(Style(6).m_color.m_channels.a), 255);
    EXPECT_EQ(int(Style(0).m_height), MENU_FontSize - 2);
    EXPECT_EQ(int(Style(0).m_interpolation), 1);
    EXPECT_NE(Style(0).m_fontFamily, nullptr);

    // Half way through the blend the values lie between the keyframes'; at its end they are the second's.
    // Linear at 0.5, each step truncated toward zero: a shadow 3 -> 1 is 3 + int(-1) = 2 and
    // -3 -> -1 is -2, an offset -6 -> -2 is -4, a tracking 5 -> 2 is 5 + int(-1.5) = 4 and
    // an alpha 255 -> 128 is 255 + int(-63.5) = 192.
    const unsigned Span = HUD_HintFrames * Panel->GetTimePerFrame();
    Run(Span / 2);
    EXPECT_EQ(int(Style(3).m_shadowOffsetX), 2);
    EXPECT_EQ(int(Style(3).m_shadowOffsetY), -2);
    EXPECT_FLOAT_EQ(Style(4).m_offsetY, -4.0f);
    EXPECT_EQ(int(Style(5).m_tracking), 4);
    EXPECT_EQ(int(Style(6).m_color.m_channels.a), 192);
    EXPECT_EQ(int(Style(6).m_shadowColor.m_channels.a), int(Style(6).m_color.m_channels.a));
    Run(Span);
    EXPECT_EQ(int(Style(3).m_shadowOffsetX), 1);
    EXPECT_EQ(int(Style(3).m_shadowOffsetY), -1);
    EXPECT_EQ(Style(4).m_offsetY, -2.0f);
    EXPECT_EQ(int(Style(5).m_tracking), 2);
    EXPECT_EQ(int(Style(6).m_color.m_channels.a), 128);
    EXPECT_EQ(int(Style(0).m_height), MENU_FontSize);
}
