/*=============================================================================
    Player.cpp: the player base: its command chain and its controller's end.
=============================================================================*/
#include "GameEnginePrivate.h"

IMPLEMENT_CLASS(UPlayer)

// Render maps whose controllers stay in the level without a player.
enum { RENDMAP_KeepsController1 = 20, RENDMAP_KeepsController2 = 21 };

UBOOL UPlayer::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!Actor)
        return 0;
    ULevel* const Level = GLevelSeam->GetLevel(Actor);
    if (Level && GLevelSeam->LevelExec(Level, Cmd, Ar))
        return 1;
    UObject* const Pawn = GLevelSeam->Pawn(Actor);
    TArray<UObject*> Targets;
    GLevelSeam->ScriptCommandTargets(Actor, Targets);
    for (INT i = 0; i < Targets.Num(); i++)
        if (Targets(i) && Targets(i)->ScriptConsoleExec(Cmd, Ar, Pawn))
            return 1;
    if (UEngine* const Engine = Level ? GLevelSeam->LevelEngine(Level) : nullptr)
        if (Engine->Exec(Cmd, Ar))
            return 1;
    GLevelSeam->ControllerNativeExec(Actor, Cmd);
    for (INT i = 0; i < LocalInteractions.Num(); i++)
        if (LocalInteractions(i) && LocalInteractions(i)->ScriptConsoleExec(Cmd, Ar, Pawn))
            return 1;
    return 0;
}

void UPlayer::Destroy()
{
    if (GIsRunning && Actor)
    {
        GLevelSeam->ClearPlayer(Actor);
        ULevel* const Level = GLevelSeam->GetLevel(Actor);
        const INT* const RendMap = GLevelSeam->ViewFields(Actor).RendMap;
        const UBOOL bKept = RendMap && (*RendMap == RENDMAP_KeepsController1 || *RendMap == RENDMAP_KeepsController2);
        if (Level && !bKept)
            GLevelSeam->DestroyActor(Level, (AActor*)Actor, 1);
        Actor = nullptr;
    }
    Super::Destroy();
}
