/*=============================================================================
    LevelMove.cpp: placing actors: free spots and encroachment.
=============================================================================*/
#include "EnginePrivate.h"

UBOOL ULevel::FindSpot(FVector Extent, FVector& Location)
{
    return 1;
}

UBOOL ULevel::CheckEncroachment(AActor* Actor, FVector TestLocation, FRotator TestRotation, UBOOL bTouchNotify)
{
    return 0;
}
