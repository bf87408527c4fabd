/*=============================================================================
    EngineLayouts.h: the stored layouts of the engine's structs: meshes,
    animation, static meshes, BSP models and light maps, physics shapes,
    render streams, zone tables, fonts, sound sets and the archive directory.
=============================================================================*/
#pragma once

#include "Core.h"

#include "StoredLayout.h"
#include "RenderResources.h"
#include "MeshLayouts.h"
#include "AnimationLayouts.h"
#include "StaticMeshLayouts.h"
#include "ProjectorLists.h"
#include "BspLayouts.h"
#include "PhysicsShapes.h"
#include "LevelTables.h"
#include "FontLayouts.h"
#include "SoundLayouts.h"
#include "ArchiveDirectory.h"
