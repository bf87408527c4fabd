/*=============================================================================
    DisplayListHooks.h: the render device's part in display lists, which
    the game engine and the renderer call: the alternate recording buffer
    around the entry level's build, and freeing every material's lists on a
    map change (a static mesh's section lists live as long as its sections).
    The device fills the hooks; while one is unset its call does nothing.
=============================================================================*/
#pragma once

#include "Core.h"

class UStaticMesh;

struct FDisplayListHooks
{
    void (*UseAltAddressForDisplayList)() = nullptr;
    void (*UseStdAddressForDisplayList)() = nullptr;
    void (*DestroyDisplayLists)() = nullptr;
    // A geometry list's colour channels replayed under another code, and back
    // (one saved value: calls do not nest).
    void (*ForceNumChans)(void* DisplayList, INT NumChans) = nullptr;
    void (*RestoreNumChans)(void* DisplayList) = nullptr;
};
extern FDisplayListHooks GDisplayListHooks;

// Hands each section's display list of the mesh back to the render device,
// when the mesh goes.
void DestroyStaticMeshDisplayLists(UStaticMesh* Mesh);
