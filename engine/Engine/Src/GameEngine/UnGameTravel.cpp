/*=============================================================================
    UnGameTravel.cpp: browsing to URLs and loading maps.
=============================================================================*/
#include "GameEnginePrivate.h"

UBOOL UGameEngine::Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error)
{
    Error = "";
    return 0;
}

ULevel* UGameEngine::LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo* TravelInfo, FString& Error)
{
    Error = "";
    return nullptr;
}
