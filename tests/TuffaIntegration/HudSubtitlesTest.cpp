// The HUD's subtitles on a generated HUD page, timed by a level clock that
// the tests set, ticked by the page stack as the UI subsystem ticks it.
#include "HudTestSupport.h"

using namespace hudtest;

namespace
{
    // Stands for a handler that belongs to somebody else, so a test can see that the HUD leaves it
    // on the page.
    struct FCountingHandler : tuffa::PageHandler
    {
        FCountingHandler() : tuffa::PageHandler(true) {}
        bool OnTick(tuffa::Page&, unsigned int) override { Ticks++; return false; }
        int Ticks = 0;
    };
}

class HudSubtitlesTest : public HudWorld
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since MakeHud needs the host and the level it creates.
        HudWorld::SetUp();
        MakeHud();
    }

    void Start(const char* Key)
    {
        FString Name(Key);
        Hud->StartDisplaySubtitles(Name);
    }

    // One UI frame at that level time.
    void TickAt(float Seconds)
    {
        // The clock is set before the tick because the handler reads the level's time. The 16
        // given to Tick does not move the subtitles on.
        Info->TimeSeconds = Seconds;
        Host->GetStack(0)->Tick(16);
    }

    // Answers all four lines in order, empty ones included, so a test sees the placing as well as
    // the text.
    std::vector<std::u16string> Slots() const
    {
        std::vector<std::u16string> Shown;
        for (const tuffa::Text* Text : Hud->m_pSubtitlesText)
            Shown.push_back(Str(Text));
        return Shown;
    }
};

// The clock starts at 100, so the tag {3} ends the first segment at 103 and the last one stops at
// 107. Each change comes only once its moment has passed: at exactly 100, 103 and 107 the old
// state still holds.
TEST_F(HudSubtitlesTest, SegmentsFollowTheirTagsFromTheStartAndTheLastStopsFourSecondsLater)
{
    Start("SUB_TWO");
    ASSERT_EQ(Page->m_pageHandlers.size(), 1u);
    TickAt(100.f);
    EXPECT_FALSE(Hud->m_pSubtitles->IsVisible());
    TickAt(100.1f);
    // A single line goes to index 1, and two lines go to 1 and 2.
    EXPECT_EQ(Slots(), (std::vector<std::u16string>{ u"", u"First line", u"", u"" }));
    EXPECT_TRUE(Hud->m_pSubtitles->IsVisible());
    TickAt(103.f);
    EXPECT_EQ(Slots()[1], u"First line");
    TickAt(103.1f);
    EXPECT_EQ(Slots(), (std::vector<std::u16string>{ u"", u"Second", u"Third", u"" }));
    TickAt(107.f);
    EXPECT_TRUE(Hud->m_pSubtitles->IsVisible());
    TickAt(107.1f);
    EXPECT_FALSE(Hud->m_pSubtitles->IsVisible());
    // At the end the handler takes itself off the page and no segment is left waiting.
    EXPECT_TRUE(Page->m_pageHandlers.empty());
    EXPECT_TRUE(Hud->m_WideAllTexts.empty());
}

TEST_F(HudSubtitlesTest, LinesAreCutAndPlacedByTheirCount)
{
    Start("SUB_LONG");
    TickAt(100.5f);
    // The text has 40 characters, of which 34 are kept.
    EXPECT_EQ(Slots()[1], u"0123456789012345678901234567890123");
    Start("SUB_FIVE");
    TickAt(101.f);
    // Four lines fill the slots from index 0, and the fifth is dropped.
    EXPECT_EQ(Slots(), (std::vector<std::u16string>{ u"A", u"B", u"C", u"D" }));
}

// The second tag, {5}, means five seconds after the start and not after the segment before, so
// "Three" comes at 105 and not at 107.
TEST_F(HudSubtitlesTest, TagsCountFromTheStartAndAnEmptyTagEndsAtOnce)
{
    Start("SUB_TAGS");
    TickAt(100.1f);
    EXPECT_EQ(Slots()[1], u"One");
    TickAt(102.1f);
    EXPECT_EQ(Slots()[1], u"Two");
    TickAt(104.9f);
    EXPECT_EQ(Slots()[1], u"Two");
    TickAt(105.1f);
    EXPECT_EQ(Slots()[1], u"Three");

    // An empty tag counts as no time at all, yet "One" still gets a tick of its own before "Two"
    // replaces it.
    Start("SUB_NOTAG");
    TickAt(105.2f);
    EXPECT_EQ(Slots()[1], u"One");
    TickAt(105.3f);
    EXPECT_EQ(Slots()[1], u"Two");
}

TEST_F(HudSubtitlesTest, AnOpeningBraceWithoutItsCloseIsPartOfTheLastSegment)
{
    Start("SUB_OPEN");
    TickAt(100.1f);
    EXPECT_EQ(Slots()[1], u"One{3");
    // The text is still on screen, so the list holds only segments yet to come.
    EXPECT_TRUE(Hud->m_WideAllTexts.empty());
}

TEST_F(HudSubtitlesTest, KeysWithoutTextStopAtTheFirstTickAndEmptyKeysNeverStart)
{
    Start("");
    EXPECT_TRUE(Page->m_pageHandlers.empty());
    // An unknown key does push a handler. It finds nothing to show and leaves at its first tick,
    // while an empty key pushes none.
    Start("NO_SUCH_KEY");
    ASSERT_EQ(Page->m_pageHandlers.size(), 1u);
    TickAt(100.1f);
    EXPECT_TRUE(Page->m_pageHandlers.empty());
    EXPECT_FALSE(Hud->m_pSubtitles->IsVisible());
}

TEST_F(HudSubtitlesTest, StoppingTakesOffOnlyThisHudsHandlerAndEveryHudHasItsOwn)
{
    // The raw pointer is kept only for the comparison below, since the page's RefPtr holds the
    // object.
    FCountingHandler* const Other = new FCountingHandler();
    Page->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(Other));
    Start("SUB_TWO");
    Start("SUB_TAGS");
    // The second start replaced the first one's handler: the two left are the foreign one and the
    // HUD's.
    EXPECT_EQ(Page->m_pageHandlers.size(), 2u);
    Hud->StopDisplaySubtitles();
    ASSERT_EQ(Page->m_pageHandlers.size(), 1u);
    EXPECT_EQ(Page->m_pageHandlers[0].Get(), Other);

    // A second viewport's HUD over a page of its own runs its own subtitles.
    WPackage Second = HudPackage();
    Second.name = "hud2";
    tuffa::Package* const Package = LoadPackage(Second, "hud2.tfb");
    ASSERT_NE(Package, nullptr);
    tuffa::Page* const SecondPage = tuffa::Util::FindPage(Package, "HUD");
    Host->PushPage(SecondPage, 1, false, 0);
    HUDImplementation SecondHud;
    SecondHud.m_pPage = SecondPage;
    SecondHud.m_pPackage = Package;
    SecondHud.Init(Level);
    Start("SUB_TWO");
    FString Key("SUB_TAGS");
    SecondHud.StartDisplaySubtitles(Key);
    EXPECT_EQ(SecondPage->m_pageHandlers.size(), 1u);
    // Both HUDs read the same level clock, but each stack has to be ticked to run its own page's
    // handler.
    Info->TimeSeconds = 100.1f;
    Host->GetStack(0)->Tick(16);
    Host->GetStack(1)->Tick(16);
    EXPECT_EQ(Slots()[1], u"First line");
    EXPECT_EQ(Str(SecondHud.m_pSubtitlesText[1]), u"One");
    SecondHud.StopDisplaySubtitles();
    // Stopping the second HUD leaves the foreign handler and the first HUD's on the first page.
    EXPECT_EQ(Page->m_pageHandlers.size(), 2u);
}

TEST_F(HudSubtitlesTest, AHandlerOutlivingItsHudDoesNothing)
{
    Start("SUB_TWO");
    // The pointer is cleared after the delete, so that TearDown does not free the HUD a second
    // time.
    delete Hud;
    Hud = nullptr;
    TickAt(100.1f);
    // The handler is still on the page, so it must notice by itself that its HUD is gone.
    ASSERT_EQ(Page->m_pageHandlers.size(), 1u);
    EXPECT_FALSE(Page->m_pageHandlers[0]->OnTick(*Page, 16));
}
