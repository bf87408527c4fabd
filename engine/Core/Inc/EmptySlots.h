/*=============================================================================
    EmptySlots.h: places that have no real body yet.

    A slot of a hook table that nobody filled, or the quiet default of a
    subsystem that is not built, does nothing when the program reaches it.
    Such places must never be silent: each package registers one lister
    that names its empty places ("Table.Slot" or "Room.Function"), the
    program's start-up prints them all with ASHGROVE_LOG, and a program
    test compares them with the list of those still allowed.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "Containers.h"

// Appends the names of the package's places that are still empty.
typedef void (*FEmptySlotLister)(TArray<FString>& Names);

// Registers a lister; registering the same one twice keeps one.
void appAddEmptySlotLister(FEmptySlotLister Lister);

// Every registered lister's names, sorted, each once.
void appListEmptySlots(TArray<FString>& Names);
