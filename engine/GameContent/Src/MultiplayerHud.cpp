/*=============================================================================
    MultiplayerHud.cpp: the split-screen HUD actor's natives. Each pushes a
    change to the HUD or the scoreboard of the actor's own viewport, found
    anew at every call; a native called while there is none does nothing.
=============================================================================*/
#include "GameContentPrivate.h"

// Asks the user interface for the scoreboard at index ViewportIndex(). The result is null when
// there is no user interface, so MP_SCOREBOARD_NATIVE tests it before every call.
UHUDScoreboardSubsystem* AMPHudNative::GetScoreboard()
{
    UUserInterfaceSubsystem* const UI = UserInterface();
    return UI ? UI->GetScoreboard(ViewportIndex()) : nullptr;
}

// Parms is a run of P_GET_ reads that carry their own semicolons; a native without parameters
// leaves it empty, hence the ", ," in the uses below. The reads must stand in script's parameter
// order, and P_FINISH comes before the HUD is looked up, so the script call is consumed in full
// even when there is no HUD. Call may name the locals that Parms declares.
#define MP_HUD_NATIVE(Name, Parms, Call) \
    void AMPHudNative::exec##Name(FFrame& Stack, void* const Result) \
    { \
        Parms \
        P_FINISH; \
        if (UHUDInterfaceSubsystem* const Hud = GetHUD()) \
            Hud->Call; \
    }
// Has the same shape as MP_HUD_NATIVE, with the target taken from GetScoreboard(). The arguments
// in Call are evaluated only when a scoreboard was found.
#define MP_SCOREBOARD_NATIVE(Name, Parms, Call) \
    void AMPHudNative::exec##Name(FFrame& Stack, void* const Result) \
    { \
        Parms \
        P_FINISH; \
        if (UHUDScoreboardSubsystem* const Scoreboard = GetScoreboard()) \
            Scoreboard->Call; \
    }
// Calls the user interface itself, so no viewport index is involved and neither the HUD nor the
// scoreboard has to exist.
#define MP_UI_NATIVE(Name, Parms, Call) \
    void AMPHudNative::exec##Name(FFrame& Stack, void* const Result) \
    { \
        Parms \
        P_FINISH; \
        if (UUserInterfaceSubsystem* const UI = UserInterface()) \
            UI->Call; \
    }

// Scores, kill messages and the power icon.
void AMPHudNative::execStartDrawScore(FFrame& Stack, void* const Result)
{
    // A script bool is read with P_GET_UBOOL, not as a byte or an int; the read must match the
    // type script passes.
    P_GET_UBOOL(bWithTeam);
    P_FINISH;
    UHUDInterfaceSubsystem* const Hud = GetHUD();
    if (!Hud)
        return;
    // The own score is shown whatever the flag says. A zero flag does not hide a team score that
    // is already showing; only StopDrawScore does that here.
    Hud->DisplayScore();
    if (bWithTeam)
        Hud->DisplayTeamScore();
}

// Takes no flag and hides both scores, so it undoes either form of StartDrawScore.
void AMPHudNative::execStopDrawScore(FFrame& Stack, void* const Result)
{
    P_FINISH;
    UHUDInterfaceSubsystem* const Hud = GetHUD();
    if (!Hud)
        return;
    Hud->HideScore();
    Hud->HideTeamScore();
}

// An empty team score leaves the team's text as it is.
void AMPHudNative::execSetScore(FFrame& Stack, void* const Result)
{
    // The own score comes first in the script call; exchanging the two reads would exchange the
    // texts on screen.
    P_GET_STR(OwnScore);
    P_GET_STR(TeamScore);
    P_FINISH;
    UHUDInterfaceSubsystem* const Hud = GetHUD();
    if (!Hud)
        return;
    Hud->SetScoreText(OwnScore);
    // With "3" and "" only the own score is written; with "3" and "5" both are.
    if (TeamScore.Len())
        Hud->SetTeamScoreText(TeamScore);
}

// The team is read and has no use on the HUD.
void AMPHudNative::execSetTeamForScore(FFrame& Stack, void* const Result)
{
    // The byte still has to be read: P_FINISH expects the end of the parameter list, and an unread
    // parameter would leave the script stream at the wrong place.
    P_GET_BYTE(Team);
    P_FINISH;
}

// The first argument is joined to "exec" to form the method's name, so this line defines
// execStartDrawOtherKillMessage, which calls DisplayOtherKillMessage() on the HUD.
MP_HUD_NATIVE(StartDrawOtherKillMessage, , DisplayOtherKillMessage())
MP_HUD_NATIVE(StartDrawOwnKillMessage, , DisplayOwnKillMessage())
MP_HUD_NATIVE(SetOtherKillMessageInfo, P_GET_STR(KillerName); P_GET_STR(KilledName); P_GET_INT(Icon);,
              SetOtherKillMessageInfo(KillerName, KilledName, Icon))
MP_HUD_NATIVE(SetOwnKillMessageInfo, P_GET_STR(KilledName); P_GET_INT(Icon);, SetOwnKillMessageInfo(KilledName, Icon))
MP_HUD_NATIVE(SetPowerIcon, P_GET_INT(Icon);, SetPowerIcon(Icon))
MP_HUD_NATIVE(StartDrawPowerIcon, , DisplayPowerIcon())
MP_HUD_NATIVE(StopDrawPowerIcon, , HidePowerIcon())

// Killer mode.
MP_HUD_NATIVE(StartDrawObjectiveChrono, , DisplayKillerChrono())
MP_HUD_NATIVE(StopDrawObjectiveChrono, , HideKillerChrono())
MP_HUD_NATIVE(SetObjectiveChronoText, P_GET_STR(ChronoText);, SetKillerChrono(ChronoText))
MP_HUD_NATIVE(StartDrawObjectiveResult, , DisplayKillerResult())
MP_HUD_NATIVE(StopDrawObjectiveResult, , HideKillerResult())
MP_HUD_NATIVE(SetObjectiveResult, P_GET_UBOOL(bWon);, SetKillerResult(bWon != 0))
MP_HUD_NATIVE(StartDrawObjectivePoints, , DisplayKillerPoints())
MP_HUD_NATIVE(StopDrawObjectivePoints, , HideKillerPoints())
MP_HUD_NATIVE(SetObjectivePoints, P_GET_STR(PointsText);, SetKillerPoints(PointsText))
MP_HUD_NATIVE(StartDrawKillerObjective, , DisplayKillerObjective())
MP_HUD_NATIVE(StopDrawKillerObjective, , HideKillerObjective())
MP_HUD_NATIVE(SetKillerObjectiveText, P_GET_STR(strKillerObjectiveKey);, SetKillerObjectiveText(strKillerObjectiveKey))
MP_HUD_NATIVE(StartDrawKillerShoot, , DisplayKillerShoot())
MP_HUD_NATIVE(StopDrawKillerShoot, , HideKillerShoot())
MP_HUD_NATIVE(StartDrawKillerCounter, , DisplayKillerCounter())
MP_HUD_NATIVE(StopDrawKillerCounter, , HideKillerCounter())
MP_HUD_NATIVE(SetKillerCounter, P_GET_INT(Counter);, SetKillerCounter(Counter))
MP_HUD_NATIVE(StartDrawKO, , DisplayKO())
MP_HUD_NATIVE(StopDrawKO, , HideKO())
MP_HUD_NATIVE(StartDrawSuddenDeath, , DisplaySuddenDeath())
MP_HUD_NATIVE(StopDrawSuddenDeath, , HideSuddenDeath())
MP_HUD_NATIVE(StartDrawSonar, , DisplaySonar())
MP_HUD_NATIVE(PlaySonar, , PlaySonar())
MP_HUD_NATIVE(StopDrawSonar, , HideSonar())
MP_HUD_NATIVE(StartDrawTelephone, , DisplayTelephone())
MP_HUD_NATIVE(StopDrawTelephone, , HideTelephone())

// The scoreboard and the end of the game.
MP_SCOREBOARD_NATIVE(StartDrawScoreboard, , ShowMultiScoreboard())
MP_SCOREBOARD_NATIVE(StopDrawScoreboard, , HideMultiScoreboard())
MP_SCOREBOARD_NATIVE(SetScoreboardScore,
                     P_GET_INT(Line); P_GET_INT(Player); P_GET_STR(PlayerName); P_GET_INT(Score); P_GET_INT(Kills);
                     P_GET_INT(Deaths); P_GET_INT(Team);,
                     UpdateMultiScoreboardLine(Line, Player, PlayerName, Score, Kills, Deaths, Team))
MP_SCOREBOARD_NATIVE(StartDisplayEndGame, , StartMultiStatisticsBeforeQuitPage())

// Services of the user interface.
MP_UI_NATIVE(SetTeamVictory, P_GET_INT(Team);, SetTeamVictory(Team))
MP_UI_NATIVE(UpdateOptionsFromMenu, , UpdateOptionsFromMenu())

#undef MP_HUD_NATIVE
#undef MP_SCOREBOARD_NATIVE
#undef MP_UI_NATIVE
