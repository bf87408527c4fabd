/*=============================================================================
    RenderServices.h: what the rest of the engine asks of the scene
    renderer: scene nodes and the view frustum, the render interface, the
    canvas, the BSP model and its zones, shadow projectors and their
    textures, display lists, and the render bounds of actors.

    The renderer answers through GRenderServices. Until it is built, the
    default (Src/Render) draws nothing, finds no BSP nodes or zones, and
    bounds an actor by its collision extent;
    ListRenderEmptySlots names what is still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class APlayerController;
class AVignette;
class FRenderInterface;
class FVisibilityVolume;
class ULevel;
class UCanvas;
class UViewport;

class FRenderServices
{
public:
    virtual ~FRenderServices() {}

    // Shared objects of the engine: the BSP's globals, at engine start and shut-down.
    virtual void BSPGlobalInit();
    virtual void BSPGlobalRelease();
    // Makes the viewport's canvas of the ini's class ("Engine.Engine.Canvas") and initialises it.
    virtual UCanvas* CreateCanvas(UViewport* Viewport);
    // Releases the internal data of a canvas's drawing utility, when it has one.
    virtual void ReleaseCanvasUtil(UCanvas* Canvas);
    // The level is drawn on this canvas next frame.
    virtual void SetRenderLevel(UCanvas* Canvas);
    // Draws the please-wait notice at once, before a client travel's browse.
    virtual void DisplaySavingBeforeBrowse();
    // Display lists of the entry level are built in the alternate memory.
    virtual void UseAltAddressForDisplayList();
    virtual void UseStdAddressForDisplayList();
    // Frees the GPU display lists and texture data of every material, mesh and texture.
    virtual void DestroyDisplayLists();
    // One of the six shared shadow textures.
    virtual UObject* CreateShadowTexture();
    // A shadow texture forgets its projector.
    virtual void ClearShadowProjector(UObject* ShadowTexture);

    // The player's scene node, and what the frame asks of it.
    virtual void* NewSceneNode(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                               const FRotator& Rotation, FLOAT FovAngle);
    virtual void RenderScene(void* SceneNode, FRenderInterface* RI);
    virtual void DeleteSceneNode(void* SceneNode);
    virtual FVector ViewOrigin(void* SceneNode);
    // The view frustum, valid while the scene node lives.
    virtual const FVisibilityVolume* ViewFrustum(void* SceneNode);

    // The camera's projections for a viewport: a world point to a canvas
    // position (z the depth), and a canvas position to the world point at the
    // near clipping distance.
    virtual FVector WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                  const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point);
    virtual FVector CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                  const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point);

    // The render interface.
    virtual void SetPrecacheMode(FRenderInterface* RI, INT Mode);
    virtual void PushState(FRenderInterface* RI);
    virtual void PopState(FRenderInterface* RI);
    virtual void SetViewport(FRenderInterface* RI, INT X, INT Y, INT Width, INT Height);
    virtual void Clear(FRenderInterface* RI, UBOOL UseColor, FColor Color, UBOOL UseDepth, FLOAT Depth,
                       UBOOL UseStencil, DWORD StencilValue);
    // Submits every precache static mesh's streams once, and forgets them.
    virtual void PrecacheStaticMeshes(ULevel* Level, FRenderInterface* RI);
    virtual void FlushCanvas(UViewport* Viewport);
    // The canvas takes the viewport's current size and render interface.
    virtual void UpdateCanvas(UCanvas* Canvas);
    // The vignette's script event DrawVignette(Canvas, Progress).
    virtual void DrawVignette(AVignette* Vignette, UCanvas* Canvas, FLOAT Progress);

    // The player controller's view.
    virtual FLOAT FovAngle(APlayerController* Controller);
    virtual UBOOL DemoOwner(APlayerController* Controller);
    virtual UBOOL* RenderLevel(UViewport* Viewport);
    // The controller's RenderWorldToCamera for a fixed view of the given camera.
    virtual void SetFixedViewMatrix(APlayerController* Controller, UViewport* Viewport, const FVector& Location,
                                    const FRotator& Rotation, INT RendMap);
    virtual UBOOL* FinishedPrecaching(ULevel* Level);
    // The level info's precache lists are filled (its script events, raised with true).
    virtual void FillPrecacheArrays(ULevel* Level);

    // Shadow projectors of a level and their six textures.
    virtual TArray<AActor*>* ShadowProjectorTable(ULevel* Level);
    virtual AActor** ShadowProjectorsUsed(ULevel* Level);
    virtual INT* NbrShadowUsed(ULevel* Level);
    // Its shadow actor is set, not dying, and has a mesh and a mesh instance.
    virtual UBOOL ShadowActorReady(AActor* Projector);
    virtual FVector ShadowActorLocation(AActor* Projector);
    // UpdateBox, then its box.
    virtual FBox UpdateBox(AActor* Projector);
    virtual UObject* ShadowTexture(AActor* Projector);
    virtual void LinkToShadowTexture(AActor* Projector, UObject* Texture);
    virtual void UnlinkShadowTexture(AActor* Projector);
    // Its shadow actor has a skeletal mesh instance that animates.
    virtual UBOOL AnimatesShadow(AActor* Projector);
    virtual void UpdateAttach(AActor* Projector, void* SceneNode);
    // The shadow actor's render data, level of detail and fresnel intensity for the scene.
    virtual void RefreshShadowActor(AActor* Projector, void* SceneNode);
    virtual AActor* TextureProjector(UObject* Texture);
    virtual UBOOL IsDirty(UObject* Texture);
    virtual void SetDirty(UObject* Texture);
    virtual FLOAT LastUpdateTime(UObject* Texture);
    // Renders the shadow image, stamps the time and clears Dirty.
    virtual void UpdateShadowTexture(UObject* Texture, UViewport* Viewport);

    // The level's BSP model and its zones.
    virtual UBOOL BspHasNodes(ULevel* Level);
    // The 64-bit connectivity mask of each zone of the level's model.
    virtual void ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity);
    virtual INT PointZone(ULevel* Level, const FVector& Location);
    virtual void PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph, FLOAT& Sound);
    virtual void TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes);
    virtual void NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1);
    // Distance from Center to the node's polygon as a fraction of Radius; 1 or more: out of reach.
    virtual FLOAT SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius);
    // Some polygon of the actor's brush has no material.
    virtual UBOOL BrushHasNullMaterial(AActor* Actor);

    // The render bounds of the actor's primitive until the primitives land:
    // the world box of its collision extent, and the sphere around it in
    // the actor's own frame.
    virtual FBox RenderBoundingBox(AActor* Actor);
    virtual FSphere RenderBoundingSphere(AActor* Actor);
};

extern FRenderServices* GRenderServices;

// The program's start-up, before the engine: viewports get canvases from
// now on, the canvas's natives are registered and the scene memory is set up.
void EngineInstallCanvas();

// Appends the renderer's places that are still defaults.
void ListRenderEmptySlots(TArray<FString>& Names);
