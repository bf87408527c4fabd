/*=============================================================================
    EnginePrivate.h: shared by the engine package's sources only.
=============================================================================*/
#pragma once

#include "Engine.h"

// Counts the actor's own memory inside a category of its kind.
void CountActorInCategory(AActor* Actor, FCountMem& Count, const char* Category);
