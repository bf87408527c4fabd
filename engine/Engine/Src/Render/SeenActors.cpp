/*=============================================================================
    SeenActors.cpp: the watcher of the views drawn (none until one fills it).
=============================================================================*/
#include "EnginePrivate.h"
#include "SeenActors.h"

FSeenHooks GSeenHooks = {};
FLevelSceneNode* GSeenView = nullptr;
