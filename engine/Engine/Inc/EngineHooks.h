/*=============================================================================
    EngineHooks.h: the engine's part of the Core's start-up.

    EngineFillCoreHooks tells the Core which engine classes it treats
    specially (see CoreHooks.h): the actor class, the classes the object
    commands name as users, and the classes whose exports are made at run
    time rather than loaded. The program calls it once at start-up, before
    any package is loaded.

    It also registers the lister of the slots of GEngineHooks that the
    console packages fill (EngineSeams.h; defined in EngineHooks.cpp), so
    that the program's start-up names those still empty.

    EngineInstallLevelSeam makes the level answer the game engine's
    questions about loaded levels (GLevelSeam, EngineSeams.h); the program
    calls it before the engine starts.
=============================================================================*/
#pragma once

#include "Core.h"

void EngineFillCoreHooks();
void EngineInstallLevelSeam();
