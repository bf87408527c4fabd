// The HUD's set-up on a generated HUD page, its gauges and combo, its
// inventory, freeze shot and pick-ups.
#include "ErrorTrap.h"
#include "HudTestSupport.h"

using namespace hudtest;

// Every group is on the page here, so a null pointer below would mean that Init looked a group up
// under the wrong name.
TEST_F(HudWorld, InitFindsEveryGroupAndPutsItAtRest)
{
    MakeHud();
    EXPECT_TRUE(bInit);
    // Each bar group holds the single element rect_mask, so element 0 is the mask, and it is
    // hidden along with its bar.
    for (tuffa::Area* Bar : { Hud->m_pLife, Hud->m_pArmor, Hud->m_pStamina, Hud->m_pNPCLife, Hud->m_pNPCKatana, Hud->m_pNPCStamina })
    {
        ASSERT_NE(Bar, nullptr);
        EXPECT_FALSE(Bar->IsVisible());
        EXPECT_FALSE(Bar->GetElement(0)->IsVisible());
    }
    // HudPackage gives each rect_mask the edges 10 and 111. The saved states must hold that
    // rectangle, since the gauge updates are checked against it.
    EXPECT_EQ(Hud->m_InitialLifeState.GetRect().m_left, 10);
    EXPECT_EQ(Hud->m_InitialNPCStaminaState.GetRect().m_right, 111);
    // The combo bar stays visible at rest. Its step instance plays no area until DisplayCombo
    // links one, so nothing of it shows.
    EXPECT_TRUE(Hud->m_pComboBar->IsVisible());
    EXPECT_NE(Hud->m_pComboBarStep, nullptr);
    for (tuffa::Area* Group : { Hud->m_pPrimaryObjective, Hud->m_pSecondaryObjective, Hud->m_pChrono, Hud->m_pTutoCounter,
                                Hud->m_pCheckPoint, Hud->m_pWarningMessage, Hud->m_pMoveBackWarningMessage, Hud->m_pFreezeTimeBar,
                                Hud->m_pWeaponPickedUp, Hud->m_pJacketPickedUp, Hud->m_pSniper, Hud->m_pSubtitles })
    {
        ASSERT_NE(Group, nullptr);
        EXPECT_FALSE(Group->IsVisible());
    }
    EXPECT_EQ(Hud->m_pPrimaryObjectiveText->GetStringStr(), tuffa::ustring());
    // The inventory rests at frame 50, stopped; its freeze-shot gauge at frame 0.
    EXPECT_TRUE(Hud->m_pInventory->IsVisible());
    // GetTime answers a time and not a frame number, so the frame is multiplied by the time per
    // frame.
    EXPECT_EQ(Hud->m_pInventory->GetTime(), 50u * Hud->m_pInventory->GetTimePerFrame());
    EXPECT_FALSE(Hud->m_pInventory->IsPlaying());
    EXPECT_FALSE(Hud->m_pFreezeShotArea->IsPlaying());
    // The weapon pictures lie in one flat table, eleven to a slot: slot 1, weapon 10 is index 21,
    // the last of the two slots.
    EXPECT_EQ(Hud->m_pInventoryWeaponImages[1 * 11 + 10], Area("A_Weapon10_Slot01"));
    // These names count from 01 while the array counts from 0, unlike the weapon pictures above,
    // where Slot01 is slot index 1.
    EXPECT_EQ(Hud->m_pInventorySlotImages[0], Area("A_WeaponSelected_Slot01"));
    EXPECT_EQ(Hud->m_pInventorySlotImages[1], Area("A_WeaponSelected_Slot02"));
    EXPECT_EQ(Hud->m_pWeaponCursorImages[3], Area("A_Weapon03_Cursor"));
    // The point is where HudPackage puts ainst_middle, so the cursor's resting place is read from
    // the page.
    EXPECT_EQ(Hud->m_ScopeGunCursorInitPos, tuffa::Point(5, 20));
    EXPECT_FALSE(Hud->m_pActivePointerIronSight->IsVisible());
    // Stab and Cursor are looked up by the names of the areas the reticle's instances play, not by
    // the names of the instances.
    EXPECT_FALSE(Area("Stab")->IsVisible());
    EXPECT_FALSE(Area("Cursor")->IsVisible());
    EXPECT_NE(Hud->m_pHitSplashScreen, nullptr);
    EXPECT_FALSE(Hud->m_pHitSplashScreen->IsVisible());
    EXPECT_FALSE(Hud->m_pHitArrow[3]->IsVisible());
    EXPECT_EQ(Hud->m_pCurLevel, Level);
}

// A false answer from Init does not mean that nothing was set up: the groups outside the reticle
// must still be found, because the HUD stays in use.
TEST_F(HudWorld, WithoutTheReticleInitFailsButGunFightAndSubtitlesAreSetUp)
{
    MakeHud(HudPackage({ "Ainst_Scope" }));
    EXPECT_FALSE(bInit);
    EXPECT_EQ(Hud->m_pScope, nullptr);
    EXPECT_NE(Hud->m_pHitSplashScreen, nullptr);
    EXPECT_NE(Hud->m_pHitArrow[0], nullptr);
    EXPECT_NE(Hud->m_pSubtitles, nullptr);
    // Index 3 is the last of the four subtitle lines, so the whole row was looked up.
    EXPECT_NE(Hud->m_pSubtitlesText[3], nullptr);
    // The aiming operations then do nothing.
    Hud->SetScopePosition(0.5f, 0.5f);
    // With no reticle the call answers false and must not reach through the null m_pScope.
    EXPECT_FALSE(Hud->SetScopeProperties(0.f, 0, 0, true));
    EXPECT_FALSE(Hud->IsScopeVisible());
}

TEST_F(HudWorld, MissingBarsNewSubtitlesAndAHiddenPageAreTolerated)
{
    // All six bars are left out, and of the two subtitle groups only the old one stays on the
    // page.
    MakeHud(HudPackage({ "Ainst_Lifebar", "Ainst_Armure", "Ainst_Katanabar", "Ainst_LifebarNPC", "Ainst_KatanabarNPC",
                         "Ainst_StaminabarNPC", "Ainst_SubtitlesNew" }));
    EXPECT_TRUE(bInit);
    // With no bars these calls have nothing to act on. Getting past them without a crash is the
    // check.
    Hud->DisplayJauges(true, true, true);
    Hud->UpdateLife(0.5f);
    EXPECT_FALSE(Hud->IsStaminaBarVisible());
    // The old subtitle group is hidden all the same.
    EXPECT_FALSE(Area("OldSubtitles")->IsVisible());
    // SUB_TWO has a string in the table, so only the lacking group can keep the handler from being
    // pushed.
    FString Key("SUB_TWO");
    Hud->StartDisplaySubtitles(Key);
    EXPECT_EQ(Page->m_pageHandlers.size(), 0u);

    // Draw answers whether the HUD is shown. Hiding the HUD leaves the page's own elements as they
    // were: element 0, here the combo group, is still visible.
    EXPECT_TRUE(Hud->Draw(nullptr));
    Hud->SetVisible(false);
    EXPECT_FALSE(Hud->Draw(nullptr));
    EXPECT_TRUE(Page->GetElement(0)->IsVisible());
}

// Bad content: groups the page lacks and a key the string table lacks are
// logged, each once, and the HUD goes on without them.
TEST_F(HudWorld, MissingGroupsAndAKeyWithoutAStringAreLoggedOnce)
{
    // The capture has to exist before MakeHud, because the lacking groups are reported while Init
    // runs.
    FLogCapture Log;
    MakeHud(HudPackage({ "Text_PickJacket", "Ainst_TextSave" }));
    EXPECT_TRUE(bInit);
    // Both names are expected in a single line, not in one line for each group.
    EXPECT_TRUE(Log.Contains("HUD: the page lacks Ainst_TextSave, Text_PickJacket: the HUD goes on without them"))
        << Log.Joined();
    FString Missing("OBJ_NOT_IN_THE_TABLE"), Find("OBJ_FIND");
    // The key is asked for twice, so a report that was not remembered would show up as a second
    // line.
    for (int i = 0; i < 2; i++)
    {
        EXPECT_FALSE(Hud->DisplayPrimaryObjective(Missing));
        EXPECT_FALSE(Hud->m_pPrimaryObjective->IsVisible());
    }
    EXPECT_TRUE(Hud->DisplayPrimaryObjective(Find));
    size_t Reports = 0;
    // Each comparison adds 1 for a line that holds the report and 0 for any other, so the sum
    // counts the reports.
    for (const FCapturedLine& Line : Log.Lines)
        Reports += Line.Text.find("no string for the key \"OBJ_NOT_IN_THE_TABLE\"") != std::string::npos;
    EXPECT_EQ(Reports, 1u) << Log.Joined();
    // A key that has a string must not be reported at all.
    EXPECT_FALSE(Log.Contains("\"OBJ_FIND\"")) << Log.Joined();
}

TEST_F(HudWorld, JapaneseTextsGetTheirFontHeightsWhateverTheCase)
{
    // The language is static state shared by all tests in the process. It is copied before the
    // change and put back right after MakeHud, since Init is the step that has to see it.
    const FString Saved = UObject::GetLanguage();
    UObject::SetLanguage("jpn");
    MakeHud();
    UObject::SetLanguage(*Saved);
    // m_fontheight tells whether the text carries a height of its own, and fFontHeight is that
    // height.
    EXPECT_TRUE(Hud->m_pPrimaryObjectiveText->m_fontheight);
    EXPECT_FLOAT_EQ(Hud->m_pPrimaryObjectiveText->fFontHeight, 22.f);
    EXPECT_FLOAT_EQ(Hud->m_pSecondaryObjectiveText->fFontHeight, 22.f);
    for (tuffa::Text* Text : Hud->m_pSubtitlesText)
        EXPECT_FLOAT_EQ(Text->fFontHeight, 26.f);
    // The warning text gets no height of its own, so the Japanese setting touches only chosen
    // texts.
    EXPECT_FALSE(Hud->m_pWarningMessageText->m_fontheight);
}

// A format is filled in whole or not at all. A fourth integer, another conversion, a width or a
// lone percent sign at the end gives the format back untouched, so "%d %d %d %d" does not even get
// its first three numbers.
TEST(HudFormat, LocalisedFormatsTakeUpToThreeIntegersElseStayAsTheyAre)
{
    struct FCase { const char16_t* Format; const char16_t* Shown; };
    static const FCase Cases[] = {
        { u"Wait %d of %d seconds", u"Wait 3 of 5 seconds" },
        { u"%i%%", u"3%" },
        { u"%d %d %d", u"3 5 -7" },
        { u"%d %d %d %d", u"%d %d %d %d" },
        { u"Name %s", u"Name %s" },
        { u"%5d", u"%5d" },
        { u"ends with %", u"ends with %" },
        { u"plain", u"plain" },
    };
    const int Args[3] = { 3, 5, -7 };
    for (const FCase& C : Cases)
    {
        // Three arguments are passed every time. A format with fewer places uses the first ones,
        // so "%i%%" shows 3 and ignores 5 and -7.
        const tuffa::ustring Shown = FormatLocalizedInts(tuffa::ustring(C.Format), Args);
        EXPECT_EQ(std::u16string(Shown.begin(), Shown.end()), std::u16string(C.Shown));
    }
}

// ----------------------------------------------------------------------------
// Gauges and combo.
// ----------------------------------------------------------------------------
TEST_F(HudWorld, BarValuesMoveOneMaskEdgeRoundingAsEachBarDoes)
{
    MakeHud();
    // Update and Bar are pointers to members, so one loop can drive all six gauges. bLeft tells
    // which mask edge moves, and Half, Full and Empty are that edge at 0.5, 1 and 0.
    struct FCase { void (HUDImplementation::*Update)(float); tuffa::Area* HUDImplementation::*Bar; bool bLeft; int Half; int Full; int Empty; };
    // The mask runs from 10 to 111, so half of its 101 units falls on 60.5. The opponent's life
    // and stamina bars come out at 61 and the other four at 60. At 1 the two edges meet and the
    // mask has no width.
    const FCase Cases[] = {
        { &HUDImplementation::UpdateLife, &HUDImplementation::m_pLife, true, 60, 111, 10 },
        { &HUDImplementation::UpdateArmor, &HUDImplementation::m_pArmor, true, 60, 111, 10 },
        { &HUDImplementation::UpdateStamina, &HUDImplementation::m_pStamina, true, 60, 111, 10 },
        { &HUDImplementation::UpdateNPCLife, &HUDImplementation::m_pNPCLife, false, 61, 10, 111 },
        { &HUDImplementation::UpdateNPCKatana, &HUDImplementation::m_pNPCKatana, false, 60, 10, 111 },
        { &HUDImplementation::UpdateNPCStamina, &HUDImplementation::m_pNPCStamina, false, 61, 10, 111 },
    };
    for (const FCase& C : Cases)
    {
        // The state is fetched once and read after each update, so it must be the element's live
        // state and not a copy.
        const tuffa::RectState* const Mask =
            static_cast<const tuffa::RectState*>(HUDImplementation::RetrieveRectShape(Hud->*C.Bar, "rect_mask")->GetState());
        // The values jump up and then down, so an edge worked out from the one before, and not
        // from the saved rectangle, would miss.
        for (const auto& [Value, Edge] : { std::pair{ 0.5f, C.Half }, std::pair{ 1.0f, C.Full }, std::pair{ 0.0f, C.Empty } })
        {
            (Hud->*C.Update)(Value);
            EXPECT_EQ(C.bLeft ? Mask->GetRect().m_left : Mask->GetRect().m_right, Edge) << Value;
            // The other edge keeps what it has.
            EXPECT_EQ(C.bLeft ? Mask->GetRect().m_right : Mask->GetRect().m_left, C.bLeft ? 111 : 10);
        }
    }
}

TEST_F(HudWorld, PlayerBarsStartTheirShowSequenceOnceAndHideOnlyWhenShown)
{
    MakeHud();
    tuffa::Area* const Life = Hud->m_pLife;
    const unsigned Frame = Life->GetTimePerFrame();
    // Only the life bar is asked for. Its flag m_bLifeOn goes up with the show sequence.
    Hud->DisplayJauges(true, false, false);
    EXPECT_TRUE(Life->IsVisible());
    EXPECT_EQ(Hud->m_bLifeOn, 1);
    // The bar is moved 30 on so that a restart by the second call would be seen as a time of 0.
    Life->Tick(30);
    Hud->DisplayJauges(true, false, false);
    EXPECT_EQ(Life->GetTime(), 30u);           // not restarted
    // A hidden bar not asked for is left alone.
    EXPECT_FALSE(Hud->m_pArmor->IsVisible());
    EXPECT_EQ(Hud->m_bArmorOn, 0);

    // Hiding jumps to frame 10, from where the hide sequence plays. The bar therefore stays
    // visible for now, while its flag drops at once.
    Hud->HideJauges();
    EXPECT_EQ(Life->GetTime(), 10 * Frame);
    EXPECT_TRUE(Life->IsVisible());
    EXPECT_EQ(Hud->m_bLifeOn, 0);
    Life->Tick(30);
    // The flag is already down, so a second call must not jump back to frame 10 and start the
    // hiding over.
    Hud->HideJauges();
    EXPECT_EQ(Life->GetTime(), 10 * Frame + 30);

    // The opponent's bars restart at every call and hide at once when not asked for.
    Hud->DisplayNPCJauges(true, true, false);
    Hud->m_pNPCLife->Tick(30);
    Hud->DisplayNPCJauges(true, false, false);
    // The life bar was at 30 and is back at 0, where the player's bar above kept its time.
    EXPECT_EQ(Hud->m_pNPCLife->GetTime(), 0u);
    // A bar no longer asked for vanishes without playing the sequence from frame 10.
    EXPECT_FALSE(Hud->m_pNPCKatana->IsVisible());
    Hud->HideNPCJauges();
    EXPECT_EQ(Hud->m_pNPCLife->GetTime(), 10 * Frame);
}

// Both arguments choose the picture. In the two good calls here the Combo number is the kind less
// three and the Niv number the step less one: step 3, kind 4 gives Combo1, Niv2.
TEST_F(HudWorld, ComboStepsLinkTheirAreaByKindAndStep)
{
    MakeHud();
    tuffa::AreaLink& Link = Hud->m_pComboBarStep->GetAreaLink();
    Hud->DisplayCombo(3, 4);
    EXPECT_EQ(Link.GetArea(), Area("A_Combo1_Niv2_Finnish"));
    // The linked area runs on ticks and has to be playing, or its animation would stand still.
    EXPECT_EQ(Link.GetTimingStrategy()->GetType(), tuffa::TimingStrategyType::TICK);
    EXPECT_TRUE(Area("A_Combo1_Niv2_Finnish")->IsPlaying());
    Hud->DisplayCombo(4, 6);
    EXPECT_EQ(Link.GetArea(), Area("A_Combo3_Niv3_Finnish"));
    // A good combo is shown before each of these, so the null link proves that the call cleared
    // the old picture and did not merely leave an empty one.
    for (const auto& [Step, Kind] : { std::pair{ 4, 4 }, std::pair{ 0, 4 }, std::pair{ 1, 7 } })
    {
        Hud->DisplayCombo(4, 6);
        Hud->DisplayCombo(Step, Kind);
        EXPECT_EQ(Link.GetArea(), nullptr) << Step << " " << Kind;
    }
    Hud->DisplayCombo(3, 4);
    Hud->HideCombo();
    EXPECT_EQ(Link.GetArea(), nullptr);
    // Without a step instance HideCombo has nothing to unlink, and the call only has to return.
    Hud->m_pComboBarStep = nullptr;
    Hud->HideCombo();
}

// ----------------------------------------------------------------------------
// Inventory, ammunition, freeze shot and pick-ups.
// ----------------------------------------------------------------------------
TEST_F(HudWorld, WeaponSlotAndKeyPicturesAreLinkedOnlyWithinTheirRanges)
{
    MakeHud();
    // Weapon pictures and slot selection pictures share this one link, so the last accepted call
    // decides what shows.
    const tuffa::AreaLink& Slot = Hud->m_pInventorySlotInfo->GetAreaLink();
    EXPECT_TRUE(Hud->SetWeaponChangeInfo(1, 10));
    EXPECT_EQ(Slot.GetArea(), Area("A_Weapon10_Slot01"));
    // Each pair lies just outside one bound: slots run from 0 to 1 and weapons from 0 to 10.
    for (const auto& [S, W] : { std::pair{ 2, 0 }, std::pair{ 0, 11 }, std::pair{ -1, 0 }, std::pair{ 0, -1 } })
        EXPECT_FALSE(Hud->SetWeaponChangeInfo(S, W)) << S << " " << W;
    EXPECT_FALSE(Hud->SetActiveWeaponSlot(2));
    EXPECT_FALSE(Hud->SetActiveWeaponSlot(-1));
    // None of the refused calls touched the link, which still holds the weapon set before them.
    EXPECT_EQ(Slot.GetArea(), Area("A_Weapon10_Slot01"));
    EXPECT_TRUE(Hud->SetActiveWeaponSlot(1));
    EXPECT_EQ(Slot.GetArea(), Area("A_WeaponSelected_Slot02"));

    // The key has no visibility of its own to switch: showing links its picture and hiding takes
    // the link away.
    Hud->SetInventoryKeyVisible(true);
    EXPECT_EQ(Hud->m_pInventoryKeyInfo->GetAreaLink().GetArea(), Area("A_InventoryKeyPass"));
    Hud->SetInventoryKeyVisible(false);
    EXPECT_EQ(Hud->m_pInventoryKeyInfo->GetAreaLink().GetArea(), nullptr);
}

TEST_F(HudWorld, InventoryStatesPlayTheirTransitionAndCountersFlashOnce)
{
    MakeHud();
    tuffa::Area* const Inventory = Hud->m_pInventory;
    const unsigned Frame = Inventory->GetTimePerFrame();
    // The inventory is hidden first, so that the state call itself is seen to bring it back.
    Hud->SetInventoryVisible(false);
    // With both arguments equal there is nothing to play, and the inventory goes straight to its
    // rest at frame 50, stopped.
    Hud->SetInventoryVisibleState(1, 1);
    EXPECT_TRUE(Inventory->IsVisible());
    EXPECT_FALSE(Inventory->IsPlaying());
    EXPECT_EQ(Inventory->GetTime(), 50 * Frame);
    // With differing arguments it plays, here from frame 60.
    Hud->SetInventoryVisibleState(2, 0);
    EXPECT_TRUE(Inventory->IsPlaying());
    EXPECT_EQ(Inventory->GetTime(), 60 * Frame);

    tuffa::Area* const Counter = Hud->m_pInventoryAmmoCountInfo;
    // The counter is stopped first, so the jump to frame 10 comes from the flash alone.
    Counter->SetPlaying(false, false);
    Hud->StartFlashingAmmoCount();
    // Frame was read from the inventory. It fits the counter too, since HudPackage sets no frame
    // time for either area.
    EXPECT_EQ(Counter->GetTime(), 10 * Frame);
    // Starting again during a flash must not rewind it, or repeated calls would hold the counter
    // at frame 10.
    Counter->Tick(30);
    Hud->StartFlashingAmmoCount();
    EXPECT_EQ(Counter->GetTime(), 10 * Frame + 30);
    Hud->StopFlashingAmmoCount();
    EXPECT_EQ(Counter->GetTime(), 0u);
    EXPECT_FALSE(Counter->IsPlaying());

    Hud->SetAmmoCount(12);
    // A negative count is shown as it is, not clamped to zero.
    Hud->SetAmmoLeft(-3);
    Hud->SetGrenadeCount(2);
    EXPECT_EQ(Str(Hud->m_pAmmoCountInfoAmmoClip), u"12");
    EXPECT_EQ(Str(Hud->m_pAmmoCountInfoAmmoCharge), u"-3");
    EXPECT_EQ(Str(Hud->m_pInventoryGrenadeCount), u"2");
}

TEST_F(HudWorld, FreezeShotGaugeTurnsAndPlaysItsEvents)
{
    MakeHud();
    const tuffa::RectShapeState* const Mask = static_cast<const tuffa::RectShapeState*>(Hud->m_pInventoryFreezeShotMask->GetState());
    Hud->UpdateFreezeShot(1.0f);
    // The mask turns back from its authored 30 by 180 times the value, so 1.0 gives -150.
    EXPECT_FLOAT_EQ(Mask->GetAngle(), 30.f - 180.f);
    // The angle comes from the authored one each time: 0.25 gives -15, while counting on from -150
    // would give -195.
    Hud->UpdateFreezeShot(0.25f);
    EXPECT_FLOAT_EQ(Mask->GetAngle(), 30.f - 45.f);

    tuffa::Area* const Gauge = Hud->m_pFreezeShotArea;
    const unsigned Frame = Gauge->GetTimePerFrame();
    // The frame each event starts at, by event number.
    const int Frames[] = { 100, 40, 10, 70 };
    for (int Event = 0; Event < 4; Event++)
    {
        Hud->NotifyFreezeShotEvent(Event);
        EXPECT_EQ(Gauge->GetTime(), Frames[Event] * Frame) << Event;
    }
    // Numbers outside 0 to 3 are ignored, so the gauge stays where event 3 put it.
    Hud->NotifyFreezeShotEvent(4);
    Hud->NotifyFreezeShotEvent(-1);
    EXPECT_EQ(Gauge->GetTime(), 70 * Frame);
}

TEST_F(HudWorld, FreezeTimeBarRunsBetweenItsFullAndEmptyLooks)
{
    MakeHud();
    const tuffa::ImageState* const Left = static_cast<const tuffa::ImageState*>(Hud->m_pFreezeTimeBarElmLeftImage->GetState());
    const tuffa::ImageState* const Right = static_cast<const tuffa::ImageState*>(Hud->m_pFreezeTimeBarElmRightImage->GetState());
    // The saved looks are those of frames 0 and 100 of the bar's time line, in the order left,
    // right, top, bottom.
    EXPECT_EQ(Hud->m_pFreezeTimeBarElmLeftPartInit.GetRect(), tuffa::Rect(0, 100, 0, 10));
    EXPECT_EQ(Hud->m_pFreezeTimeBarElmLeftPartEnd.GetRect(), tuffa::Rect(40, 60, 2, 8));

    // Three seconds over the 100 frames between the looks make 30 ms a frame. The time line stands
    // still, because the progression is set from outside.
    Hud->StartDisplayFreezeTimeBar(3.0f);
    EXPECT_TRUE(Hud->m_pFreezeTimeBar->IsVisible());
    EXPECT_EQ(Hud->m_pFreezeTimeBarElm->GetTimePerFrame(), 30);
    EXPECT_FALSE(Hud->m_pFreezeTimeBarElm->IsPlaying());
    // Progression runs against the frames: 1 is the full look of frame 0 and 0 the empty look of
    // frame 100.
    Hud->SetFreezeTimeBarProgression(1.0f);
    EXPECT_EQ(Left->GetRect(), tuffa::Rect(0, 100, 0, 10));
    EXPECT_EQ(Right->GetRect(), tuffa::Rect(100, 200, 0, 10));
    Hud->SetFreezeTimeBarProgression(0.0f);
    EXPECT_EQ(Left->GetRect(), tuffa::Rect(40, 60, 2, 8));
    // Each edge goes halfway between the looks. For the left part 0 to 40 gives 20, 100 to 60
    // gives 80, 0 to 2 gives 1 and 10 to 8 gives 9.
    Hud->SetFreezeTimeBarProgression(0.5f);
    EXPECT_EQ(Left->GetRect(), tuffa::Rect(20, 80, 1, 9));
    EXPECT_EQ(Right->GetRect(), tuffa::Rect(125, 177, 2, 8));
    // The stop brings back the look last set, whatever the time line did meanwhile.
    Hud->m_pFreezeTimeBarElm->SetTime(0, false, false);
    Hud->StopDisplayFreezeTimeBar();
    EXPECT_EQ(Left->GetRect(), tuffa::Rect(20, 80, 1, 9));

    // Untimed: 2 ms frames, running, and the stop gives the empty look.
    Hud->StartDisplayNoTimeFreezeTimeBar();
    EXPECT_EQ(Hud->m_pFreezeTimeBarElm->GetTimePerFrame(), 2);
    EXPECT_TRUE(Hud->m_pFreezeTimeBarElm->IsPlaying());
    Hud->StopDisplayFreezeTimeBar();
    EXPECT_EQ(Left->GetRect(), tuffa::Rect(40, 60, 2, 8));
    // The group itself is not cut off: it goes to its frame 10, as the bars do when they hide.
    EXPECT_EQ(Hud->m_pFreezeTimeBar->GetTime(), 10u * Hud->m_pFreezeTimeBar->GetTimePerFrame());
}

TEST_F(HudWorld, PickUpNoticesShowTheirTextsAndPlayFromTheStart)
{
    MakeHud();
    FString Key("OBJ_FIND");
    // The second argument is a key and not a text to show: OBJ_FIND comes out as its string from
    // the table.
    Hud->DisplayAmmoPickedUp(30, Key);
    EXPECT_TRUE(Hud->m_pAmmoPickedUp->IsVisible());
    EXPECT_TRUE(Hud->m_pAmmoPickedUp->IsPlaying());
    // The notice starts from time 0, so a pick-up shows the whole animation.
    EXPECT_EQ(Hud->m_pAmmoPickedUp->GetTime(), 0u);
    EXPECT_EQ(Str(Hud->m_pAmmoPickedUpTextCount), u"30");
    EXPECT_EQ(Str(Hud->m_pAmmoPickedUpTextWeapon), u"Find the key");
    Hud->DisplayVuveredGained(7);
    EXPECT_EQ(Str(Hud->m_pVuveredGainedText), u"7");
    Hud->DisplayKeyPickedUp();
    EXPECT_TRUE(Hud->m_pKeyPickedUp->IsVisible());
    Hud->DisplayJacketPickedUp(Key);
    EXPECT_EQ(Str(Hud->m_pJacketPickedUpText), u"Find the key");
}
