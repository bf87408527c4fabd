/*=============================================================================
    Pattern.h: the AI pattern actor, whose script state code directs several
    AI controllers through a scripted sequence.

    Its natives let the state code wait for an AI goal, for the tutorial's
    result or for the level's dialogue sound, talk, run at once, keep
    ticking in freeze mode and build formatted strings. A pattern holds at
    most one latent wait: the state frame's latent action.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"

// The latent polls, reached by number only.
enum
{
    LATENT_PatternWaitForGoal   = 1414,
    LATENT_PatternSleepSound    = 1415,
    LATENT_PatternWaitForResult = 1416,
};

class APattern : public ENGINE_SUPER(APattern)
{
    DECLARE_ENGINE_CLASS(APattern)
    DECLARE_ENGINE_NATIVES(APattern)

    // One poll each; each ends its wait by clearing the frame's latent action.
    void execPollWaitForGoal(FFrame& Stack, void* const Result);
    void execPollWaitForResult(FFrame& Stack, void* const Result);
    void execPollSleepSound(FFrame& Stack, void* const Result);
};

// Registers the three polls under their numbers; later calls do nothing.
void RegisterPatternLatentPolls();

// Format applied to A, B and C when it refers to at most three int
// arguments (%d or %i, with flags, width and precision) and %%; any other
// conversion makes the answer the format text itself.
FString FormatPatternString(const FString& Format, INT A, INT B, INT C);
