/*=============================================================================
    Zones.cpp: the zone, physics volume and trigger volume of an actor.
=============================================================================*/
#include "EnginePrivate.h"

void AActor::SetZone(UBOOL bTest, UBOOL bForceRefresh) {}
void AActor::SetVolumes(const TArray<AVolume*>& Volumes) {}
void AActor::SetVolumes() {}
void AActor::PostBeginPlay() {}
