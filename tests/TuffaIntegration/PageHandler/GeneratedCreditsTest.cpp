// The content generator's credits page as the program loads it with the
// main menu set: reached by the main page's credits button, its rich text
// holds the credits a line each and rises through its clipping box on the
// page's clock while the page takes no input; once the scroll ends, any
// key goes back to the front end's map.
#include "CampaignWorld.h"

#include "ContentGen.h"

namespace generated_credits
{
    class GeneratedCreditsTest : public CampaignWorld
    {
    protected:
        void SetUp() override
        {
            CampaignWorld::SetUp();
            // The front end's pages ask a save-game device only once it has
            // come up; the credits need none.
            Game->SaveGameDevice = nullptr;
            Files.Files["Tuffa.ini"] = TuffaIniText();
            for (const auto& [Path, Bytes] : MenuPackageFiles())
                Files.Files[Path] = Bytes;
            UI->Load(FString("MenuOut"), FString("?GotoMain"));
        }
        void TearDown() override
        {
            UI->Unload(true);
            CampaignWorld::TearDown();
        }

        tuffa::Page* Top() { return Host->GetStack(0)->Peek(false, 127); }
        bool OnTop(const char* Page) { return Top() && Top()->GetId() == tuffa::Id::Hash(Page); }
        // Ticks viewport 0's page stack for Ms milliseconds, a 30 Hz frame at a time.
        void Run(unsigned Ms)
        {
            for (; Ms >= 33; Ms -= 33)
                Host->GetStack(0)->Tick(33);
            if (Ms)
                Host->GetStack(0)->Tick(Ms);
        }
        // The pointer pressed and let go at (X, Y) of the page.
        void Click(int16_t X, int16_t Y)
        {
            tuffa::MouseInput Mouse;
            Mouse.m_position = tuffa::Point(X, Y);
            Host->GetStack(0)->MouseMove(Mouse);
            Mouse.m_flags = 1;
            Host->GetStack(0)->MouseDown(Mouse);
            Host->GetStack(0)->MouseUp(Mouse);
        }
        static float Offset(const tuffa::RichText& Text)
        {
            return static_cast<const tuffa::TextBaseState*>(Text.GetState())->TextBaseState::m_properties.m_relativeOffsetY;
        }
    };

    TEST_F(GeneratedCreditsTest, TheMainPagesCreditsButtonShowsTheCreditsScrollingUpAndAnyKeyThenGoesBack)
    {
        ASSERT_TRUE(OnTop("Main"));
        Run(1000);                      // the main page's own animation ends
        ASSERT_TRUE(Host->AreInputEnable(0));
        Click(MENU_CreditsX + 100, MENU_ValidY + 30);
        ASSERT_TRUE(OnTop("Credits"));
        tuffa::Page* const Credits = Top();

        // Its rich text: the credits a line each, drawn in the menu font, clipped to its box.
        tuffa::Element* const Element = tuffa::Util::FindElementInArea(Credits, "Txt_Credits");
        ASSERT_NE(Element, nullptr);
        ASSERT_TRUE(Element->GetWidget()->IsKindOf(tuffa::WidgetType::RICH_TEXT));
        tuffa::RichText& Text = *static_cast<tuffa::RichText*>(Element->GetWidget());
        std::u16string Lines;
        for (const char16_t* Line : CreditsLines)
            Lines += std::u16string(Line) + u"\n";
        Lines.pop_back();
        EXPECT_EQ(std::u16string(Text.GetStringStr().begin(), Text.GetStringStr().end()), Lines);
        tuffa::ustring Wrapped = Text.GetStringStr();
        EXPECT_EQ(Text.Wrap(Wrapped), CREDITS_Lines) << "a line each, none broken in its box";
        EXPECT_TRUE(Text.m_clipping);
        const tuffa::Rect Box = static_cast<const tuffa::RectState*>(Text.GetState())->GetRect();
        EXPECT_EQ(Box.GetHeight(), CREDITS_ShownLines * MENU_FontSize);
        bool bFont = false;
        for (int i = 0; i < Text.GetTextCommandCount(); i++)
            if (const tuffa::TextCommand* const Command = Text.GetTextCommand(i, Text.GetStringStr());
                Command && Command->GetType() == tuffa::TextCommandType::FONT)
                bFont = static_cast<const tuffa::FontTextCommand*>(Command)->m_value &&
                        static_cast<const tuffa::FontTextCommand*>(Command)->m_value->GetFont();
        EXPECT_TRUE(bFont) << "its font command names the package's menu font";

        // The page's clock, started as it entered, moves the text up linearly,
        // and takes no key until it stops at the scroll's end.
        const unsigned Span = CREDITS_ScrollFrames * Credits->GetTimePerFrame();
        Run(0);
        EXPECT_TRUE(Credits->IsPlaying());
        EXPECT_FALSE(Host->AreInputEnable(0));
        EXPECT_FLOAT_EQ(Offset(Text), 0.0f);
        Run(Span / 2);
        EXPECT_NEAR(Offset(Text), CREDITS_Scroll * (float)Credits->GetTime() / (float)Span, 1e-3f)
            << "at " << Credits->GetTime() << " ms";
        EXPECT_GT(Offset(Text), 0.0f);
        Run(Span);
        EXPECT_FALSE(Credits->IsPlaying());
        EXPECT_TRUE(Host->AreInputEnable(0));
        EXPECT_FLOAT_EQ(Offset(Text), CREDITS_Scroll);

        Game->Commands.clear();
        tuffa::KeyInput Key;
        Key.m_keyCode = TUFFA_KEY_Accept;
        Host->GetStack(0)->KeyDown(Key);
        EXPECT_EQ(Game->Commands, std::vector<std::string>{ "START MenuOut" });
    }
}
