/*=============================================================================
    SeenActors.cpp: the watcher of the views drawn (none until one fills it).
=============================================================================*/
#include "SceneNode.h"
#include "SeenActors.h"

FSeenHooks GSeenHooks = {};
FLevelSceneNode* GSeenView = nullptr;
