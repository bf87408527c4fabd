// The HUD's reticle, crosshair, sniper mask, target lock, stab icon and hit
// feedback on a generated HUD page.
#include "HudTestSupport.h"

using namespace hudtest;

// Returns by value the point that GetPosition writes through its reference parameter, so a test
// can compare both coordinates in one EXPECT_EQ.
static tuffa::Point Position(const tuffa::Widget* Widget)
{
    tuffa::Point P;
    Widget->GetState()->GetPosition(P);
    return P;
}

TEST_F(HudWorld, TheReticleIsCentredColouredAndSwitchedToIronSight)
{
    MakeHud();
    // Screen fractions are scaled to the page, so 0.5 and 0.5 mean (320, 240). The expected point
    // lies 32 to the left and 24 above that, because a widget's position is its corner and not its
    // middle.
    Hud->SetScopePosition(0.5f, 0.5f);
    EXPECT_EQ(Position(Hud->m_pScope), tuffa::Point(288, 216));
    Hud->SetScopeColor(255, 0, 0);
    // The first argument, red, lands in the lowest byte. The highest byte is 0xFF although the
    // call passes no alpha.
    EXPECT_EQ(Hud->m_pScope->GetState()->GetColor().GetValue(), 0xFF0000FFu);

    tuffa::Element* const Centre = tuffa::Util::FindElementInArea(Area("Scope"), "img_centerNormal");
    // The last argument chooses between two exclusive pointers: true shows the iron sight and
    // hides the centre image, false swaps them back.
    EXPECT_TRUE(Hud->SetScopeProperties(1.f, 2, 3, true));
    EXPECT_TRUE(Hud->m_pActivePointerIronSight->IsVisible());
    EXPECT_FALSE(Centre->IsVisible());
    EXPECT_TRUE(Hud->SetScopeProperties(1.f, 2, 3, false));
    EXPECT_FALSE(Hud->m_pActivePointerIronSight->IsVisible());
    EXPECT_TRUE(Centre->IsVisible());

    // Frame is a reference to the widget's own link, so each check below sees the latest area
    // without fetching the link again.
    const tuffa::AreaLink& Frame = Hud->m_pScopeInteractionInfo->GetAreaLink();
    EXPECT_TRUE(Hud->SetScopeInteractionIconVisible(true, true));
    EXPECT_EQ(Frame.GetArea(), Area("A_Action_Cadre"));
    EXPECT_TRUE(Hud->SetScopeInteractionIconVisible(true, false));
    EXPECT_EQ(Frame.GetArea(), Area("A_Action_CadreRed"));
    // Hiding works by emptying the link, and the second argument then no longer matters.
    EXPECT_TRUE(Hud->SetScopeInteractionIconVisible(false, true));
    EXPECT_EQ(Frame.GetArea(), nullptr);

    Hud->SetScopeVisible(false);
    EXPECT_FALSE(Hud->IsScopeVisible());
    Hud->SetScopeVisible(true);
    EXPECT_TRUE(Hud->IsScopeVisible());
}

TEST_F(HudWorld, CrosshairArmsSpreadAndRecoilFromTheirSavedPlaces)
{
    MakeHud();
    // The arms start at (10, 10). With a spread of 2.5, 10 - 2.5 = 7.5 becomes 7 and 10 + 2.5 =
    // 12.5 becomes 12. The 99 shows up in no result: the left and right arms move by 2.5 as well.
    EXPECT_TRUE(Hud->SetScopeCursorSpreadOffset(2.5f, 99.f));
    // Truncation toward zero makes the two directions differ by a pixel.
    EXPECT_EQ(Position(Hud->m_pScopeGunCursorPart[0]), tuffa::Point(10, 7));
    EXPECT_EQ(Position(Hud->m_pScopeGunCursorPart[1]), tuffa::Point(7, 10));
    EXPECT_EQ(Position(Hud->m_pScopeGunCursorPart[2]), tuffa::Point(12, 10));
    EXPECT_EQ(Position(Hud->m_pScopeGunCursorPart[3]), tuffa::Point(10, 12));
    // Recoil is checked on the cursor that holds the arms, while spread was checked on each arm.
    EXPECT_TRUE(Hud->SetScopeCursorRecoilOffset(3.5f));
    EXPECT_EQ(Position(Hud->m_pScopeGunCursor), tuffa::Point(5, 16));

    // Both refused numbers must leave the arms without a link, which is why the nullptr check
    // comes before the first accepted type.
    EXPECT_FALSE(Hud->SetScopeCursorType(11));
    EXPECT_FALSE(Hud->SetScopeCursorType(-1));
    EXPECT_EQ(Hud->m_pScopeGunCursorPart[0]->GetAreaLink().GetArea(), nullptr);
    // The type number becomes part of the area name, 3 giving A_Weapon03_Cursor, and all arms
    // share that one area.
    EXPECT_TRUE(Hud->SetScopeCursorType(3));
    for (tuffa::AreaInstance* Arm : Hud->m_pScopeGunCursorPart)
        EXPECT_EQ(Arm->GetAreaLink().GetArea(), Area("A_Weapon03_Cursor"));

    Hud->SetScopeCursorVisible(true);
    EXPECT_TRUE(Area("Cursor")->IsVisible());
    Hud->DisplayScopeCursor();
    EXPECT_TRUE(Area("Cursor")->IsPlaying());
}

TEST_F(HudWorld, TheSniperMaskCentresItsWindowAndHidesBySequenceOnlyWhenShown)
{
    MakeHud();
    tuffa::Area* const Sniper = Hud->m_pSniper;
    Hud->SetSniperCursorPosition(0.5f, 0.5f);
    // The window sits 50 left of and 25 above (320, 240). The crosshair sits two pixels further
    // out on both axes.
    EXPECT_EQ(Position(Hud->m_pSniperVisibleMask), tuffa::Point(270, 215));
    EXPECT_EQ(Position(Hud->m_pSniperCrosshair), tuffa::Point(268, 213));

    // The mask has not been displayed yet, so hiding must not start the hide sequence. A time
    // still at 0 proves that there was no jump to frame 10.
    Hud->HideSniperMask();
    EXPECT_FALSE(Sniper->IsVisible());
    EXPECT_EQ(Sniper->GetTime(), 0u);
    Hud->DisplaySniperMask();
    EXPECT_TRUE(Sniper->IsVisible());
    EXPECT_TRUE(Sniper->IsPlaying());
    // Now the mask is shown, so hiding only moves the time line to frame 10. The area stays
    // visible because the sequence itself does the hiding. GetTime counts time and not frames,
    // hence the product.
    Hud->HideSniperMask();
    EXPECT_TRUE(Sniper->IsVisible());
    EXPECT_EQ(Sniper->GetTime(), 10u * Sniper->GetTimePerFrame());
}

TEST_F(HudWorld, LockCornersMoveFromTheirSavedPlacesOntoTheTargetBox)
{
    MakeHud();
    FVector Centre(0.5f, 0.5f, 0.f), Min(0.25f, 0.25f, 0.f), Max(0.75f, 0.75f, 0.f);
    // The last argument blends between the saved places at 0 and the target box at 1.
    Hud->SetLockFXPosition(Centre, Min, Max, 0.f);
    // A 40 x 20 effect centred on (320, 240).
    EXPECT_EQ(Position(Hud->m_pLockFX), tuffa::Point(300, 230));
    // The corners run clockwise from the top left, and Corners below uses the same order.
    const tuffa::Point Saved[4] = { { 1, 2 }, { 30, 2 }, { 30, 12 }, { 1, 12 } };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Position(Hud->m_pLockFXPart[i]), Saved[i]) << i;
    // Corner positions are relative to the effect at (300, 230). On the 640 x 480 page Min is
    // (160, 120), giving 160 - 300 = -140 and 120 - 230 = -110. Max is (480, 360), giving 180 and
    // 130.
    Hud->SetLockFXPosition(Centre, Min, Max, 1.f);
    const tuffa::Point Corners[4] = { { -140, -110 }, { 180, -110 }, { 180, 130 }, { -140, 130 } };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Position(Hud->m_pLockFXPart[i]), Corners[i]) << i;

    Hud->SetLockFXVisible(false);
    EXPECT_FALSE(Area("Lock")->IsVisible());
}

TEST_F(HudWorld, TheStabIconPlaysItsSequencesAndStaysShown)
{
    MakeHud();
    tuffa::Area* const Stab = Area("Stab");
    Hud->DisplayStab();
    EXPECT_TRUE(Stab->IsVisible());
    EXPECT_EQ(Stab->GetTime(), 0u);
    // Hiding moves the time line to frame 10 and leaves the area's visible flag set.
    Hud->HideStab();
    EXPECT_TRUE(Stab->IsVisible());
    EXPECT_EQ(Stab->GetTime(), 10u * Stab->GetTimePerFrame());
}

TEST_F(HudWorld, HitArrowsInRangeShowAndHidingLeavesTheirElementsAlone)
{
    MakeHud();
    Hud->DisplayHitSplashScreen();
    EXPECT_TRUE(Hud->m_pHitSplashScreen->IsVisible());
    // The splash element is what becomes visible, but the sequences run on the time line of the
    // surrounding group, m_pGunFight.
    EXPECT_EQ(Hud->m_pGunFight->GetTime(), 0u);
    Hud->HideHitSplashScreen();
    EXPECT_EQ(Hud->m_pGunFight->GetTime(), 10u * Hud->m_pGunFight->GetTimePerFrame());

    // Neither number may light an arrow, so the loop looks at the whole table and not at one
    // entry.
    Hud->DisplayHitArrow(4);
    Hud->DisplayHitArrow(-1);
    for (tuffa::Area* Arrow : Hud->m_pHitArrow)
        EXPECT_FALSE(Arrow->IsVisible());
    Hud->DisplayHitArrow(1);
    EXPECT_TRUE(Hud->m_pHitArrow[1]->IsVisible());
    EXPECT_TRUE(Hud->m_pHitArrow[1]->IsPlaying());
    // This element is hidden by hand as a marker. Hiding the arrows must change only the arrow
    // areas: this element stays hidden, and the untouched one in arrow 2 stays visible.
    Hud->m_pHitArrow[1]->GetElement(0)->SetVisible(false);
    Hud->SetAllHitArrowHidden();
    EXPECT_FALSE(Hud->m_pHitArrow[1]->IsVisible());
    EXPECT_FALSE(Hud->m_pHitArrow[1]->IsPlaying());
    EXPECT_FALSE(Hud->m_pHitArrow[1]->GetElement(0)->IsVisible());
    EXPECT_TRUE(Hud->m_pHitArrow[2]->GetElement(0)->IsVisible());
}

TEST_F(HudWorld, WithoutTheSplashElementNoHitFeedbackHappens)
{
    WPackage Package = HudPackage();
    // The splash is the first element of the group, so erasing begin() removes it. Changing the
    // element order in HudPackage would make this test remove something else.
    for (WArea& Group : Package.areas)
        if (Group.name == "GunFight")
            Group.elements.erase(Group.elements.begin());
    MakeHud(Package);
    EXPECT_EQ(Hud->m_pHitSplashScreen, nullptr);
    tuffa::Area* const Arrow = Area("Arrow2");
    // Hidden by hand, so that the final check depends on DisplayHitArrow alone and not on the
    // state left by the set-up.
    Arrow->SetVisible(false, false);
    Hud->DisplayHitArrow(2);
    // Without the splash, hiding must not move the group to frame 10 either, so its time stays 0.
    Hud->HideHitSplashScreen();
    EXPECT_FALSE(Arrow->IsVisible());
    EXPECT_EQ(Area("GunFight")->GetTime(), 0u);
}
