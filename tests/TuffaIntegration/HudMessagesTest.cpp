// The HUD's objectives, warning messages, counters, checkpoint notice and
// cinematic mode on a generated HUD page.
#include "HudTestSupport.h"

using namespace hudtest;

TEST_F(HudWorld, ObjectivesShowOnlyWithAText)
{
    MakeHud();
    tuffa::Area* const Objective = Hud->m_pPrimaryObjective;
    FString Empty(""), None("OBJ_NONE"), Find("OBJ_FIND");
    // After set-up the text is empty: an empty key keeps it, so nothing shows.
    EXPECT_FALSE(Hud->DisplayPrimaryObjective(Empty));
    EXPECT_FALSE(Objective->IsVisible());
    EXPECT_TRUE(Hud->DisplayPrimaryObjective(Find));
    EXPECT_TRUE(Objective->IsVisible());
    // The objective starts from frame 1, not frame 0.
    EXPECT_EQ(Objective->GetTime(), 1u * Objective->GetTimePerFrame());
    EXPECT_EQ(Str(Hud->m_pPrimaryObjectiveText), u"Find the key");
    // An empty key now shows the text it already has.
    EXPECT_TRUE(Hud->DisplayPrimaryObjective(Empty));
    // Unlike an empty key, OBJ_NONE does not keep the old text. It leaves nothing to show, so the
    // call answers false and also hides the objective already on screen.
    EXPECT_FALSE(Hud->DisplayPrimaryObjective(None));
    EXPECT_FALSE(Objective->IsVisible());

    EXPECT_TRUE(Hud->DisplaySecondaryObjective(Find));
    // Hiding jumps to frame 31 and lets the sequence run, so the objective still counts as visible
    // right after the call.
    Hud->HideSecondaryObjective();
    EXPECT_TRUE(Hud->IsSecondaryObjectivesVisible());
    EXPECT_EQ(Hud->m_pSecondaryObjective->GetTime(), 31u * Hud->m_pSecondaryObjective->GetTimePerFrame());
    // This empties the text itself, the same state in which an empty key showed nothing above.
    Hud->ResetObjectiveText();
    EXPECT_EQ(Str(Hud->m_pSecondaryObjectiveText), u"");
}

TEST_F(HudWorld, WarningsFillTheirIntegersOnlyIntoIntegerConversions)
{
    MakeHud();
    struct FCase { const char* Key; const char16_t* Shown; };
    // The first text uses 3 and 5 and ignores the third integer. A %s must stay as written, since
    // an integer read as a string pointer would be undefined behaviour. Four %d ask for more than
    // the three integers given, so none of them is filled.
    static const FCase Cases[] = {
        { "WARN_TWO", u"Wait 3 of 5 seconds, 100%" },
        { "WARN_TEXT", u"Name %s" },
        { "WARN_FOUR", u"%d %d %d %d" },
    };
    for (const FCase& C : Cases)
    {
        FString Key(C.Key);
        Hud->DisplayWarningMessage(Key, 3, 5, 0);
        EXPECT_EQ(Str(Hud->m_pWarningMessageText), std::u16string(C.Shown)) << C.Key;
    }
    // The last case left its conversions unfilled, yet the message is still displayed, from frame
    // 1.
    EXPECT_TRUE(Hud->m_pWarningMessage->IsVisible());
    EXPECT_EQ(Hud->m_pWarningMessage->GetTime(), 1u * Hud->m_pWarningMessage->GetTimePerFrame());
    Hud->HideWarningMessage();
    EXPECT_EQ(Hud->m_pWarningMessage->GetTime(), 10u * Hud->m_pWarningMessage->GetTimePerFrame());

    // Shown by hand first, so the check passes only if the call itself hides the area. Passing
    // true does not show this message.
    Hud->m_pMoveBackWarningMessage->SetVisible(true, true);
    Hud->SetMoveBackWarningMessageVisible(true);
    EXPECT_FALSE(Hud->m_pMoveBackWarningMessage->IsVisible());
}

TEST_F(HudWorld, CountdownAndTutorialCounterTakeTheirTexts)
{
    MakeHud();
    FString Time("01:30"), Action("ACTION"), Done("2"), Total("5");
    Hud->SetChronoText(Time);
    // The action is a key that is looked up, so ACTION appears as "Cut". The countdown and the two
    // counter values appear exactly as passed.
    Hud->SetTutoCounterText(Action);
    Hud->SetTutoCounterValues(Done, Total);
    EXPECT_EQ(Str(HUDImplementation::RetrieveText(Hud->m_pChrono, "T_Time_Chrono")), u"01:30");
    EXPECT_EQ(Str(HUDImplementation::RetrieveText(Hud->m_pTutoCounter, "Txt_Action")), u"Cut");
    EXPECT_EQ(Str(HUDImplementation::RetrieveText(Hud->m_pTutoCounter, "Nb_OKPlayer")), u"2");
    EXPECT_EQ(Str(HUDImplementation::RetrieveText(Hud->m_pTutoCounter, "Nb_Total")), u"5");

    Hud->DisplayChrono();
    EXPECT_TRUE(Hud->m_pChrono->IsVisible());
    Hud->HideChrono();
    EXPECT_EQ(Hud->m_pChrono->GetTime(), 31u * Hud->m_pChrono->GetTimePerFrame());
}

TEST_F(HudWorld, AVisibleTutorialCounterHidesAtOnceOnceItsTimeLinePassedHalfASecond)
{
    MakeHud();
    tuffa::Area* const Counter = Hud->m_pTutoCounter;
    Hud->DisplayTutoCounter();
    // Time is in milliseconds: 600 is past the half second, so hiding takes effect at once. The
    // 200 below is not, so there the counter stays visible and jumps to frame 10 for its hide
    // sequence.
    Counter->SetTime(600, false, false);
    Hud->HideTutoCounter();
    EXPECT_FALSE(Counter->IsVisible());

    // The first hide made the counter invisible, so it has to be displayed again before the second
    // case.
    Hud->DisplayTutoCounter();
    Counter->SetTime(200, false, false);
    Hud->HideTutoCounter();
    EXPECT_TRUE(Counter->IsVisible());
    EXPECT_EQ(Counter->GetTime(), 10u * Counter->GetTimePerFrame());
}

TEST_F(HudWorld, CinematicModeHidesTheBarsUntilTheScriptShowsThem)
{
    MakeHud();
    // The bars, the countdown and an arrow are all put on screen first, otherwise the checks for
    // hidden areas would prove nothing.
    Hud->DisplayJauges(true, true, true);
    Hud->DisplayChrono();
    Hud->DisplayHitArrow(0);
    Hud->EnterCinematicMode();
    EXPECT_FALSE(Hud->m_pLife->IsVisible());
    EXPECT_FALSE(Hud->m_pLife->IsPlaying());
    EXPECT_FALSE(Hud->m_pChrono->IsVisible());
    EXPECT_FALSE(Hud->m_pGunFight->IsVisible());
    // Moves the time line away from 0, so that the rewind done by LeaveCinematicMode can be seen.
    Hud->m_pGunFight->SetTime(700, false, false);
    Hud->LeaveCinematicMode();
    // Leaving does not bring the life bar back. The hit feedback group does return, but rewound,
    // stopped and with its arrow hidden, so a hit from before the scene does not reappear.
    EXPECT_FALSE(Hud->m_pLife->IsVisible());
    EXPECT_TRUE(Hud->m_pGunFight->IsVisible());
    EXPECT_EQ(Hud->m_pGunFight->GetTime(), 0u);
    EXPECT_FALSE(Hud->m_pGunFight->IsPlaying());
    EXPECT_FALSE(Hud->m_pHitArrow[0]->IsVisible());
}

TEST_F(HudWorld, TheCheckpointNoticeReachesTheHudThroughTheSubsystem)
{
    MakeHud();
    // The subsystem reaches the HUD through this slot, so it must be filled before the call. It is
    // cleared again before the checks, so the host keeps no pointer to the test's HUD.
    Host->m_pHUD[0] = Hud;
    UI->DisplayCheckPoint(0);
    Host->m_pHUD[0] = nullptr;
    EXPECT_TRUE(Hud->m_pCheckPoint->IsVisible());
    EXPECT_TRUE(Hud->m_pCheckPoint->IsPlaying());
}
