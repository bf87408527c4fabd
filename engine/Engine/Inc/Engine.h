/*=============================================================================
    Engine.h: the game engine package's umbrella header.

    The only header other packages include. Groups follow the engine's
    dependency order: stored layouts of engine structs first, then the native
    classes, then the engine object, viewports and the frame driver.
=============================================================================*/
#pragma once

#include "Core.h"

// What the engine tells the Core at start-up.
#include "EngineHooks.h"

// Stored layouts of meshes, animation, BSP, physics shapes and render streams.
#include "EngineLayouts.h"

// The per-frame drawing interface the render device hands out.
#include "RenderInterface.h"

// Native classes of the engine package and their registrations.
#include "EngineClasses.h"

// The engine object, URLs, viewports, input and the frame driver.
#include "GameEngine.h"

// The save data on flash memory.
#include "SaveGameDevice.h"

// The level: actors' life cycle, ticks, movement and collision queries.
#include "Level.h"

// Collision primitives and the level's collision hash.
#include "Primitive.h"
#include "CollisionOctree.h"

// What actors keep for the renderer and the physics kit.
#include "ActorServices.h"
// The content cache: record files, scanning and export.
#include "ContentCache.h"
#include "PlayInfo.h"
// What the engine asks of the subsystems that are not built yet, each
// answered by its room's default until it is.
#include "PhysicsKitEntry.h"
#include "MeshInstanceOps.h"
#include "SkeletalPool.h"
#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalRender.h"
#include "SkeletalSnapshot.h"
#include "VertMeshClasses.h"
#include "StaticMesh.h"
#include "Matinee.h"
#include "AnimationCache.h"
#include "ViewportDrawing.h"
#include "ConvexVolume.h"
#include "Canvas.h"
#include "SceneNode.h"
#include "Sprite.h"
#include "Model.h"
#include "BspDrawLists.h"
#include "LevelRender.h"
#include "kDOPCollision.h"
#include "ConvexVolumeShape.h"
#include "SoftBody.h"
#include "PhysicsClasses.h"
#include "FluidSurfacePrimitive.h"
#include "GCTex.h"
// The sound asset and the enumerations of the audio interface.
#include "Sound.h"
// Sound sets and their behaviours.
#include "SoundSet.h"
// A level's network side: listening, its server link, demos.
#include "LevelNet.h"
// Projector batches, projections on BSP nodes and on static meshes.
#include "ProjectorPrimitive.h"
#include "ProjectorBatches.h"
#include "TriangleClipper.h"
// The render device that draws nothing.
#include "NullRenderDevice.h"
// Vertex and index data objects, and the terrain shells.
#include "RenderResourceObjects.h"
#include "TerrainClasses.h"
// The AI pattern actor.
#include "Pattern.h"
// Shadow projectors' images and the pass that draws a caster into one.
#include "ShadowRender.h"
// Camera effects of the player's view.
#include "CameraEffects.h"
// Device-cached stand-ins of short-lived vertex streams.
#include "VertexPool.h"
// Textures that script draws at run time.
#include "ScriptedTexture.h"
