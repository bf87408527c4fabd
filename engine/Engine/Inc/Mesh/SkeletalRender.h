/*=============================================================================
    SkeletalRender.h: how a skeletal mesh is drawn.

    A skeletal instance draws through USkeletalMeshInstance::Render: it makes
    its pose current, picks a level of detail (or a flat impostor for a far
    character), sets the transform, the lighting and the fresnel rim, and
    then draws each section of the chosen model from a display list. A
    section's list is recorded once, when the level's render data is built
    or on the section's first draw, and replayed every frame; the smooth
    sections' lists are rebound to this frame's skinned vertices by patching
    the list's stream, never by recording it again. Once recorded, a model's
    index buffers are emptied: only the lists draw it from then on.

    The skinned vertices are filled by the render device through the skin
    stream's callback, which skins on the CPU
    (USkeletalMeshInstance::ComputeSkinVerts). The recorded lists belong to the render device
    and are freed through the interface its Lock hands out without a
    viewport.

    Main thread only, inside the level's render pass.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class FDynamicActor;
class FDynamicLight;
class FLevelSceneNode;
class FRenderInterface;
class USkeletalMesh;
struct FProjectorList;

// The smooth section being drawn, 0 otherwise: the render device folds it
// into the cache key of dynamically drawn primitives.
extern WORD g_wMeshID;

// Records the section lists of every model of the mesh ahead of drawing.
void CreateDisplayListForSkeletalMesh(USkeletalMesh* Mesh);

// Draws a far character as one textured quad from its mesh's impostor
// settings; nothing when there is no material to draw it with.
void DrawSkelImpostor(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicLight** Lights);

// Frees every section list of the mesh's models and clears the handles.
void DestroySkeletalDisplayLists(USkeletalMesh* Mesh);

// Whether the actor's level is drawn in one viewport: split screen shows no fresnel rim.
UBOOL DrawsOneViewport(const AActor* Actor);

// The engine's mesh drawer: the actor's mesh instance draws itself.
void RenderMeshInstance(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                        FProjectorList* Projectors, FRenderInterface* RI);
