// The split-screen HUD on a generated HUD page that also holds the score,
// kill message, power icon and killer-mode groups.
#include "HudTestSupport.h"

using namespace hudtest;

namespace
{

// Extends the basic page in two steps that must agree: the HUD area gets an instance for each
// group, and the package gets the area that the instance names. An instance without its area would
// have nothing to link to.
WPackage MultiHudPackage()
{
    WPackage P = HudPackage();
    // The first string is the instance name on the HUD page, the second is the name of the area it
    // shows. They often differ: Text_Killer_Points shows KillerPoints.
    std::vector<std::pair<const char*, WArea>> Groups = {
        { "Text_PlayerScore", Group("PlayerScore", { Label("Score") }) },
        { "Text_Team1Score", Group("Team1Score", { Label("Score") }) },
        { "Text_Team2Score", Group("Team2Score", { Label("Score") }) },
        { "Text_KillList01", Group("KillList01", { Label("Txt_PlayerName"), Label("Txt_NamePlayerKilled"),
                                                   Instance("KillPicto") }) },
        { "Text_KillList02", Group("KillList02", { Label("Txt_NamePlayerKilled"), Instance("KillPicto") }) },
        { "AInst_PowerIcon", Group("PowerIcon") },
        { "Ainst_KillerChrono", Group("KillerChrono", { Label("T_Time_Chrono") }) },
        { "Text_Killer_Objective", Group("KillerResult") },
        { "Ainst_KillerObjective", Group("KillerObjective", { Label("ObjectiveText") }) },
        { "Ainst_KillerShootToHangUp", Group("KillerShoot") },
        { "Text_Killer_Points", Group("KillerPoints", { Label("Txt_NbPoint") }) },
        { "Ainst_ObjectiveDecompte", Group("Countdown") },
        { "Ainst_Sonar", Group("Sonar") },
        { "Ainst_Phone", Group("Phone", { Label("Txt_Text2") }) },
        { "Ainst_KoScreen", Group("KO") },
        { "Ainst_SuddenDeath", Group("SuddenDeath") },
    };
    // New areas are collected here and appended after the loop over P.areas, because growing that
    // vector inside the loop would invalidate the reference A.
    std::vector<WArea> Added;
    for (WArea& A : P.areas)
    {
        if (A.name == "HUD")
            for (const auto& G : Groups)
                A.elements.push_back(Instance(G.first, G.second.name.c_str()));
        // The last two numbers are the top and bottom edges, 10 and 50. The freeze mask test
        // depends on this height of 40.
        if (A.name == "Inventaire")
            A.elements.push_back(Shape("FreezeShotMask", 0, 20, 10, 50));
    }
    for (const auto& G : Groups)
        Added.push_back(G.second);
    // Picture names count from 1 while the HUD's tables count from 0, so A_KillPicto05 ends up at
    // index 4.
    for (int i = 1; i <= 5; i++)
    {
        Added.push_back(Group(("A_KillPicto0" + std::to_string(i)).c_str(), { Picture("Picture") }));
        Added.push_back(Group(("A_PowerPicto0" + std::to_string(i)).c_str(), { Picture("Picture") }));
    }
    Added.push_back(Group("A_Text_KillerObjective_Complete", { Picture("Picture") }));
    Added.push_back(Group("A_Text_KillerObjective_Complete1", { Picture("Picture") }));
    P.areas.insert(P.areas.end(), Added.begin(), Added.end());
    return P;
}

class HudMultiTest : public HudWorld
{
protected:
    // Builds the split-screen HUD in place of the basic one. The page and package must be set
    // before Init, which looks up the groups in them. The returned pointer is the same object as
    // Hud, typed for the extra members, so a test must not delete both.
    HUDMulti* MakeMultiHud()
    {
        tuffa::Package* const Package = LoadPackage(MultiHudPackage(), "hud.tfb");
        EXPECT_NE(Package, nullptr);
        Page = tuffa::Util::FindPage(Package, "HUD");
        Host->PushPage(Page, 0, false, 0);
        HUDMulti* const Multi = new HUDMulti();
        Hud = Multi;
        Hud->m_pPage = Page;
        Hud->m_pPackage = Package;
        // The answer is stored and not asserted, leaving each test to decide whether it matters.
        bInit = Hud->Init(Level);
        return Multi;
    }
    // Integer division, so a time inside a frame counts as that frame: at 40 per frame, a time of
    // 410 is frame 10.
    static unsigned Frame(tuffa::Area* A) { return A->GetTime() / A->GetTimePerFrame(); }
    // Some HUDMulti members hold the area itself, such as m_pKillerChrono, and others the instance
    // that shows it, such as m_pKO. The latter need this step before their visibility or time can
    // be checked.
    static tuffa::Area* Linked(tuffa::AreaInstance* W) { return W->GetAreaLink().GetArea(); }
};

TEST_F(HudMultiTest, InitFindsTheSplitScreenGroupsAndLeavesOutWhatSplitScreenDoesWithout)
{
    HUDMulti* const M = MakeMultiHud();
    EXPECT_TRUE(bInit);
    EXPECT_TRUE(M->IsScoreVisible());
    EXPECT_FALSE(M->IsTeamScoreVisible());
    EXPECT_FALSE(M->IsOtherTeamScoreVisible());
    EXPECT_EQ(Str(M->m_pOwnScoreText), u"0");
    EXPECT_EQ(M->m_pKillMessageIcon[4], Area("A_KillPicto05"));
    EXPECT_EQ(M->m_pPowerIconTable[0], Area("A_PowerPicto01"));
    EXPECT_EQ(M->m_pKillerFailed, Area("A_Text_KillerObjective_Complete1"));
    for (tuffa::Area* Hidden : { M->m_pOtherKillMessage, M->m_pOwnKillMessage, Linked(M->m_pPowerIcon), M->m_pKillerChrono,
                                 Linked(M->m_pKillerResult), M->m_pKillerPoints, Linked(M->m_pSonar), Linked(M->m_pKO),
                                 Linked(M->m_pSuddenDeath), M->m_pLife, M->m_pArmor })
    {
        // ASSERT ends the test on a null pointer, where EXPECT would go on and dereference it in
        // the next line.
        ASSERT_NE(Hidden, nullptr);
        EXPECT_FALSE(Hidden->IsVisible());
    }
    // These members stay null although the page is built from the basic one. The objective is left
    // out too, so even a key with a text answers false.
    EXPECT_EQ(M->m_pStamina, nullptr);
    EXPECT_EQ(M->m_pNPCLife, nullptr);
    EXPECT_EQ(M->m_pFreezeShotArea, nullptr);
    FString Key("OBJ_FIND");
    EXPECT_FALSE(M->DisplayPrimaryObjective(Key));

    // A missing score group: the set-up answers false and the HUD works on.
    delete Hud;
    // Cleared so that nothing later uses or deletes the freed HUD.
    Hud = nullptr;
    WPackage Without = MultiHudPackage();
    // A different package and file name keeps this page apart from the one loaded first.
    Without.name = "hud2";
    for (WArea& A : Without.areas)
        if (A.name == "HUD")
            for (size_t i = 0; i < A.elements.size(); i++)
                if (A.elements[i].name == "Text_Team2Score")
                    A.elements.erase(A.elements.begin() + ptrdiff_t(i));
    Host->PopPage(0, false, 0);
    tuffa::Package* const Package = LoadPackage(Without, "hud2.tfb");
    HUDMulti Partial;
    Partial.m_pPage = tuffa::Util::FindPage(Package, "HUD");
    Partial.m_pPackage = Package;
    // Failing on the scores skips the killer groups but does not end the set-up, so the knock-out
    // screen is still found.
    EXPECT_FALSE(Partial.Init(Level));
    EXPECT_EQ(Partial.m_pKillerChrono, nullptr) << "the killer groups come only after the scores";
    EXPECT_NE(Partial.m_pKO, nullptr);
}

TEST_F(HudMultiTest, IconsLinkOnlyForNumbersOneToFiveAndScoresStayOnScreen)
{
    HUDMulti* const M = MakeMultiHud();
    FString Killer("Ann"), Killed("Bob");
    tuffa::Area* const Before = Linked(M->m_pOtherKillIcon);
    // 0 and 6 lie just outside the valid range. They must leave the existing link alone, yet the
    // names are still written, as the checks after the loop show.
    for (int Icon : { 0, 6 })
    {
        M->SetOtherKillMessageInfo(Killer, Killed, Icon);
        EXPECT_EQ(Linked(M->m_pOtherKillIcon), Before) << Icon;
    }
    EXPECT_EQ(Str(M->m_pOtherKillerName), u"Ann");
    EXPECT_EQ(Str(M->m_pOtherKilledName), u"Bob");
    M->SetOtherKillMessageInfo(Killer, Killed, 5);
    EXPECT_EQ(Linked(M->m_pOtherKillIcon), Area("A_KillPicto05"));
    M->SetPowerIcon(1);
    EXPECT_EQ(Linked(M->m_pPowerIcon), Area("A_PowerPicto01"));

    M->DisplayScore();
    // Hiding has no effect on the own score in split screen.
    M->HideScore();
    EXPECT_TRUE(M->IsScoreVisible());
    M->DisplayTeamScore();
    // The second call shows that displaying is not a toggle: the score stays visible, and the
    // other team's score stays hidden.
    M->DisplayTeamScore();
    EXPECT_TRUE(M->IsTeamScoreVisible());
    EXPECT_FALSE(M->IsOtherTeamScoreVisible());
    FString Score("12");
    M->SetScoreText(Score);
    EXPECT_EQ(Str(M->m_pOwnScoreText), u"12");
}

TEST_F(HudMultiTest, KillerGroupsPlayFromTheirFramesAndTheFreezeMaskShrinksFromTheBottom)
{
    HUDMulti* const M = MakeMultiHud();
    tuffa::Area* const Counter = Linked(M->m_pKillerCounter);
    // The number picks the frame from which the countdown plays, 3 starting at frame 100.
    M->SetKillerCounter(3);
    EXPECT_EQ(Frame(Counter), 100u);
    EXPECT_TRUE(Counter->IsPlaying());

    tuffa::Area* const KO = Linked(M->m_pKO);
    const unsigned Before = KO->GetTime();
    M->HideKO();
    EXPECT_EQ(KO->GetTime(), Before) << "a hidden knock-out screen stays as it is";
    // Once displayed, the knock-out screen does react to hiding and jumps to frame 10.
    M->DisplayKO();
    EXPECT_TRUE(KO->IsVisible());
    M->HideKO();
    EXPECT_EQ(Frame(KO), 10u);
    tuffa::Area* const Sonar = Linked(M->m_pSonar);
    M->HideSonar();
    EXPECT_EQ(Frame(Sonar), 20u) << "the sonar plays its hide sequence even when hidden";
    M->DisplayTelephone();
    M->HideTelephone();
    EXPECT_EQ(Frame(Linked(M->m_pPhone)), 61u);

    FString Text("Shoot the red one");
    M->SetKillerObjectiveText(Text);
    EXPECT_EQ(Str(HUDImplementation::RetrieveText(Linked(M->m_pKillerObjective), "ObjectiveText")), u"Shoot the red one");
    // The result is chosen by linking another area, false giving the one stored as
    // m_pKillerFailed.
    M->SetKillerResult(false);
    EXPECT_EQ(Linked(M->m_pKillerResult), Area("A_Text_KillerObjective_Complete1"));

    // The mask spans 10 to 50, so 0.25 takes 0.25 * 40 = 10 off the bottom edge, leaving 40. The
    // top does not move.
    M->UpdateFreezeShot(0.25f);
    // The cast is unchecked and holds only because MultiHudPackage creates the mask as a rectangle
    // shape.
    const tuffa::Rect Mask = static_cast<tuffa::RectShapeState*>(M->m_pInventoryFreezeShotMask->GetState())->GetRect();
    EXPECT_EQ(Mask.m_top, 10);
    EXPECT_EQ(Mask.m_bottom, 40);

    // The cursor is made visible by hand, so the check proves that the call hides it. In split
    // screen even true leaves it hidden, while the basic HUD shows it.
    M->m_pScopeGunCursor->GetAreaLink().GetArea()->SetVisible(true, true);
    M->SetScopeCursorVisible(true);
    EXPECT_FALSE(Linked(M->m_pScopeGunCursor)->IsVisible());
}

} // namespace
