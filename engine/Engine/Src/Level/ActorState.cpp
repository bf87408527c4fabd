/*=============================================================================
    ActorState.cpp: an actor's state code, run a little every frame, and the
    polls of its latent actions.
=============================================================================*/
#include "Actor.h"
#include "Level.h"
#include "EngineNames.h"

// Runs state code in short bursts: a ProcessState call first polls the pending latent action, then
// steps statements until the code ends, suspends again or hits a limit. A latent function leaves
// its number in the frame's LatentAction, and the same number indexes its poll in GNatives, so the
// polls must be registered before state code suspends. LatentFloat carries the argument of the
// action in progress: seconds for a sleep, a channel for an animation.
enum
{
    STATE_Simulated          = 0x4,         // the state's code also runs on non-authorities
    STATE_MaxStatements      = 1000000,     // statements before the code counts as runaway
    STATE_MaxChangesPerFrame = 4,
    LATENT_FinishInterpolation = 302,
    LATENT_Sleep             = 384,
    LATENT_FinishAnim        = 385,
};

void AActor::ProcessState(FLOAT DeltaSeconds)
{
    FStateFrame* const Frame = StateFrame;
    if (!Frame || !Frame->Code || bDeleteMe)
        return;
    if (Role != ROLE_Authority && !(Frame->StateNode && (Frame->StateNode->StateFlags & STATE_Simulated)))
        return;

    UState* OldStateNode = Frame->StateNode;
    // The poll receives the frame time through its Result pointer. If it clears LatentAction, the
    // code resumes within this same call.
    if (Frame->LatentAction)
        (this->*GNatives[Frame->LatentAction])(*Frame, &DeltaSeconds);

    INT NumStates = 0;
    INT NumCode = 0;
    alignas(16) BYTE Buffer[SCRIPT_StatementScratch];
    while (!bDeleteMe && Frame->Code && !Frame->LatentAction && !bBadStateCode)
    {
        Frame->StepStatement(this, Buffer);
        // Counted after the statement has run and with a post-increment, so the 1,000,002nd
        // statement of one call trips the limit.
        if (NumCode++ > STATE_MaxStatements)
        {
            bBadStateCode = 1;
            Frame->Code = nullptr;
        }
        if (bBadStateCode)
        {
            SendEvent(ENGINE_RecoverFromBadStateCode, (void*)nullptr, 0);
            return;
        }
        if (Frame->StateNode != OldStateNode)
        {
            OldStateNode = Frame->StateNode;
            // The fifth change in one call returns with the code intact, to go on at the next
            // call. This keeps two states that jump to each other from holding up the frame.
            if (++NumStates > STATE_MaxChangesPerFrame)
                return;
        }
    }
}

void AActor::ExecutingBadStateCode(FFrame& Stack)
{
    bBadStateCode = 1;
}

void AActor::execPollSleep(FFrame& Stack, void* const Result)
{
    const FLOAT DeltaSeconds = LatentPollDeltaSeconds(Result);
    LatentFloat -= DeltaSeconds;
    // Ends on the poll nearest the requested time. Sleeping 0.1 s at 0.03 s a frame leaves 0.07,
    // 0.04, then 0.01, which is under 0.015, so it wakes after 0.09 s instead of 0.12.
    if (LatentFloat < 0.5f * DeltaSeconds)
        StateFrame->LatentAction = 0;
}

void AActor::execPollFinishAnim(FFrame& Stack, void* const Result)
{
    if (CheckAnimFinished(appTrunc(LatentFloat)))
        StateFrame->LatentAction = 0;
}

void AActor::execPollFinishInterpolation(FFrame& Stack, void* const Result)
{
    if (!bInterpolating)
        StateFrame->LatentAction = 0;
}

// The latent functions: each suspends the state code until its poll ends it.
void AActor::execSleep(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Seconds);
    P_FINISH;
    if (StateFrame)
        StateFrame->LatentAction = LATENT_Sleep;
    LatentFloat = Seconds;
}

void AActor::execFinishAnim(FFrame& Stack, void* const Result)
{
    P_GET_INT_OPTX(Channel, 0);
    P_FINISH;
    // Kept as a float for the poll, which truncates it back to a channel number.
    LatentFloat = (FLOAT)Channel;
    StartAnimPoll();
}

void AActor::execFinishInterpolation(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (StateFrame)
        StateFrame->LatentAction = LATENT_FinishInterpolation;
}

// Calling again changes nothing: a slot that holds its poll is left alone.
void RegisterLatentPolls(const FLatentPoll* Polls, INT Count)
{
    for (INT i = 0; i < Count; i++)
        if (GNatives[Polls[i].Number] != Polls[i].Poll)
            GRegisterNative(Polls[i].Number, Polls[i].Poll);
}

void RegisterActorLatentPolls()
{
    const FLatentPoll Polls[] = {
        { LATENT_Sleep, static_cast<Native>(&AActor::execPollSleep) },
        { LATENT_FinishAnim, static_cast<Native>(&AActor::execPollFinishAnim) },
        { LATENT_FinishInterpolation, static_cast<Native>(&AActor::execPollFinishInterpolation) },
    };
    RegisterLatentPolls(Polls, ARRAY_COUNT(Polls));
    RegisterControllerLatentPolls();
}
