/*=============================================================================
    ActorTick.cpp: an actor's tick by role, its timer and life span.
=============================================================================*/
#include "EnginePrivate.h"

UBOOL AActor::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    bTicked = XLevel ? XLevel->Ticked : bTicked;
    return 1;
}

UBOOL AActor::CheckOwnerUpdated() { return 1; }
void AActor::TickAuthoritative(FLOAT DeltaSeconds) {}
void AActor::TickSimulated(FLOAT DeltaSeconds) {}
UBOOL AActor::PlayerControlled() { return 0; }
void AActor::NotifyBump(AActor* Other) {}
