/*=============================================================================
    EngineHooks.h: the engine's part of the Core's start-up.

    EngineFillCoreHooks tells the Core which engine classes it treats
    specially (see CoreHooks.h): the actor class, the classes the object
    commands name as users, and the classes whose exports are made at run
    time rather than loaded. The program calls it once at start-up, before
    any package is loaded.

    Each room of a subsystem not built yet names its defaults through its
    empty-slot lister (Core's EmptySlots.h), which EngineFillCoreHooks
    registers.

    It also registers the lister of the slots of GEngineHooks that the
    console packages fill (EngineSeams.h; defined in EngineHooks.cpp), so
    that the program's start-up names those still empty.
=============================================================================*/
#pragma once

#include "Core.h"

void EngineFillCoreHooks();

// Appends "Room.Slot" for each of a room's slots that still has its default.
void AppendEmptySlots(TArray<FString>& Names, const TCHAR* Room, const char* const* Slots, INT Count);
template<INT N> void AppendEmptySlots(TArray<FString>& Names, const TCHAR* Room, const char* const (&Slots)[N])
{
    AppendEmptySlots(Names, Room, Slots, N);
}

