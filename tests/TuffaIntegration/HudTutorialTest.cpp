// The tutorial overlay over a generated tutorial page, on its own and as the
// UI subsystem makes it for a tutorial map.
#include "HudTestSupport.h"

using namespace hudtest;

namespace
{
    // Without content the page has only its frame, so the overlay has no instance to link the
    // panels to.
    WPackage TutorialPackage(bool bWithContent = true)
    {
        WPackage P;
        P.name = "tuto";
        WArea Page = Group("Tuto", { Picture("Frame") });
        Page.type = 0;
        if (bWithContent)
            Page.elements.push_back(Instance("Ainst_TutoContent"));
        // The list copies the page, so the content instance has to be added before this.
        P.areas = { Page, Group("Panel1", { Picture("Picture") }), Group("Panel2", { Picture("Picture") }) };
        return P;
    }
}

class HudTutorialTest : public HudWorld
{
protected:
    // The tutorial page is set on the overlay directly and pushed on no stack, so only the
    // overlay's own calls show or change it.
    void MakeTutorial(bool bWithContent = true)
    {
        tuffa::Package* const Package = LoadPackage(TutorialPackage(bWithContent), "tuto.tfb");
        ASSERT_NE(Package, nullptr);
        // Init looks for the content in this page, so the page and package come first.
        Tutorial.m_pPage = tuffa::Util::FindPage(Package, "Tuto");
        Tutorial.m_pPackage = Package;
        bTutorialInit = Tutorial.Init();
    }

    // Reads through m_pTutorial, so it is for pages with content only.
    tuffa::Area* Linked() const { return Tutorial.m_pTutorial->GetAreaLink().GetArea(); }
    tuffa::Area* Panel(const char* Name) const { return tuffa::Util::FindAreaInPackage(Tutorial.m_pPackage, Name); }

    HUDTutorial Tutorial;
    bool bTutorialInit = false;
};

TEST_F(HudTutorialTest, ContentIsChosenByNameShownAndCleared)
{
    MakeTutorial();
    EXPECT_TRUE(bTutorialInit);
    // After Init both the page and its elements are hidden, so nothing shows before
    // DisplayTutorialArea.
    EXPECT_FALSE(Tutorial.m_pPage->IsVisible());
    EXPECT_FALSE(Tutorial.m_pPage->GetElement(0)->IsVisible());

    FString First("Panel1"), Empty(""), Missing("NoSuchPanel");
    Tutorial.SetTutorialArea(First);
    EXPECT_EQ(Linked(), Panel("Panel1"));
    EXPECT_EQ(Tutorial.m_pTutorial->GetAreaLink().GetTimingStrategy()->GetType(), tuffa::TimingStrategyType::TICK);
    // The time is moved on, so the 0 below proves that showing starts the page again.
    Tutorial.m_pPage->SetTime(500, false, false);
    Tutorial.DisplayTutorialArea();
    EXPECT_TRUE(Tutorial.m_pPage->IsVisible());
    EXPECT_TRUE(Tutorial.m_pPage->GetElement(0)->IsVisible());
    EXPECT_EQ(Tutorial.m_pPage->GetTime(), 0u);
    EXPECT_TRUE(Tutorial.m_pPage->IsPlaying());

    // An empty name keeps the content; an unknown one clears it.
    Tutorial.SetTutorialArea(Empty);
    EXPECT_EQ(Linked(), Panel("Panel1"));
    Tutorial.SetTutorialArea(Missing);
    EXPECT_EQ(Linked(), nullptr);

    // Hiding empties the panel but leaves the page shown.
    Tutorial.SetTutorialArea(First);
    Tutorial.HideTutorialArea();
    EXPECT_EQ(Linked(), nullptr);
    EXPECT_TRUE(Tutorial.m_pPage->IsVisible());
    // Showing the page again does not bring the panel back: it has to be set anew after each hide.
    Tutorial.DisplayTutorialArea();
    EXPECT_EQ(Linked(), nullptr);
}

TEST_F(HudTutorialTest, APageWithoutContentOnlyShowsAndHides)
{
    MakeTutorial(false);
    // Init reports the lack of content, but the calls below still have to work on the page alone.
    EXPECT_FALSE(bTutorialInit);
    FString First("Panel1");
    Tutorial.SetTutorialArea(First);
    Tutorial.DisplayTutorialArea();
    EXPECT_TRUE(Tutorial.m_pPage->IsVisible());
    Tutorial.HideTutorialArea();
    EXPECT_TRUE(Tutorial.m_pPage->IsVisible());
    // A command that the overlay does not know is answered with false.
    EXPECT_FALSE(Tutorial.Exec("anything", *GNull));
}

TEST_F(HudTutorialTest, ATutorialMapGetsItsOverlayFromTheIni)
{
    Files.Files["Tuffa.ini"] = "[INGAMETUTO]\r\nPACKAGE=tuto.tfb\r\nTUTO_PAGE=Tuto\r\nVISIBLE=1\r\n";
    Files.Files["../tuffa/tuto.tfb"] = Bytes(TutorialPackage());
    // The configuration is built anew so that it reads the ini file put in just above.
    delete GConfig;
    GConfig = FConfigCacheIni::Factory();
    UI->Load(FString("K01Restaurant"), FString(""));
    // The overlay is made by the UI subsystem from the page and package named in the ini, and the
    // test does not free it.
    HUDTutorial* const Made = static_cast<HUDTutorial*>(UI->GetTutorial());
    ASSERT_NE(Made, nullptr);
    EXPECT_NE(Made->m_pTutorial, nullptr);
    // Loading the map only prepares the overlay, which stays hidden although the ini says
    // VISIBLE=1.
    EXPECT_FALSE(Made->m_pPage->IsVisible());
}
