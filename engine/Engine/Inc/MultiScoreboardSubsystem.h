/*=============================================================================
    MultiScoreboardSubsystem.h: the operations of a split-screen viewport's
    scoreboard, as the user interface implements them and the multiplayer
    HUD actor's natives drive them. Which player goes on which line is the
    game script's to decide. The operations keep their slot order.
=============================================================================*/
#pragma once

#include "Engine.h"

class UHUDMultiScoreboardSubsystem : public UHUDScoreboardSubsystem
{
public:
    virtual void ShowMultiScoreboard() = 0;
    virtual void HideMultiScoreboard() = 0;
    // Blanks the lines of the players who are not there.
    virtual void HideUnusedLines() = 0;
    virtual void UpdateMultiScoreboardLine(int Line, int Player, FString& PlayerName, int Score, int Kills, int Deaths,
                                           int Team) = 0;
    // The final scoreboard at the end of a game.
    virtual void StartMultiStatisticsBeforeQuitPage() = 0;
};
