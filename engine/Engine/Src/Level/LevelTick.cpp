/*=============================================================================
    LevelTick.cpp: the level's frame.
=============================================================================*/
#include "EnginePrivate.h"

void ULevel::Tick(ELevelTick TickType, FLOAT DeltaSeconds)
{
    Ticked = !Ticked;
    CleanupDestroyed(0);
}
