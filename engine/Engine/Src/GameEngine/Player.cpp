/*=============================================================================
    Player.cpp: the player base: its command chain and its controller's end.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "Player.h"
#include "Level.h"
#include "Interaction.h"
#include "UnEngine.h"

// Passes a console command down a chain until something accepts it, and detaches the controller
// when the player is destroyed. Exec tries the level, the script targets, the engine and the local
// interactions in turn. Destroy also removes the controller from its level, unless its render map
// keeps it.
IMPLEMENT_CLASS(UPlayer)

// Render maps whose controllers stay in the level without a player.
enum { RENDMAP_KeepsController1 = 20, RENDMAP_KeepsController2 = 21 };

UBOOL UPlayer::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!Actor)
        return 0;
    ULevel* const Level = Actor->XLevel;
    if (Level && Level->Exec(Cmd, Ar))
        return 1;
    UObject* const Pawn = Actor->Pawn;
    TArray<UObject*> Targets;
    Actor->ScriptCommandTargets(Targets);
    for (INT i = 0; i < Targets.Num(); i++)
        if (Targets(i)->ScriptConsoleExec(Cmd, Ar, Pawn))
            return 1;
    if (Level && GEngine && GEngine->Exec(Cmd, Ar))
        return 1;
    // No result is tested here, so the local interactions still get the command.
    Actor->NativeExec(Cmd);
    for (INT i = 0; i < LocalInteractions.Num(); i++)
        if (LocalInteractions(i) && LocalInteractions(i)->ScriptConsoleExec(Cmd, Ar, Pawn))
            return 1;
    return 0;
}

void UPlayer::Destroy()
{
    if (GIsRunning && Actor)
    {
        // The link back is cut first, so DestroyActor meets a controller without a player.
        Actor->Player = nullptr;
        ULevel* const Level = Actor->XLevel;
        const UBOOL bKept = Actor->RendMap == RENDMAP_KeepsController1 || Actor->RendMap == RENDMAP_KeepsController2;
        if (Level && !bKept)
            Level->DestroyActor(Actor, 1);
        Actor = nullptr;
    }
    Super::Destroy();
}
