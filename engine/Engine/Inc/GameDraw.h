/*=============================================================================
    GameDraw.h: what drawing a frame needs: the zone-visibility test, the
    seam to the scene renderer and the render interface (GDrawSeam), and the
    texture-stream linker.

    The renderer owns scene nodes, convex volumes and the render interface;
    the game engine reaches them through GDrawSeam, whose base draws nothing
    and answers that no shadow projector exists. Volumes are seen through
    FVisibilityVolume, which the renderer's convex volume implements.
=============================================================================*/
#pragma once

#include "Core.h"

class UViewport;
class FRenderInterface;
class ULevel;
class AActor;
class APlayerController;
class AVignette;
class UCanvas;

// Box and sphere checks of a convex volume: 1 inside, 2 outside, 3 crossing.
class FVisibilityVolume
{
public:
    virtual ~FVisibilityVolume() {}
    virtual INT BoxCheck(const FVector& Origin, const FVector& Extent) const = 0;
    virtual INT SphereCheck(const FSphere& Sphere) const = 0;
};

class FVisibilityInterface
{
public:
    virtual ~FVisibilityInterface() {}
    virtual INT Visible(const FBox& Box) = 0;
    virtual INT Visible(const FSphere& Sphere) = 0;
};

// What a zone lets one see: through any portal, and not wholly behind an
// anti-portal. Owns neither its nodes nor their volumes (the frame's scene
// memory does).
class FZoneInfo : public FVisibilityInterface
{
public:
    struct FVolumeNode
    {
        const FVisibilityVolume* Volume;
        FVolumeNode*             Next;
    };
    FVolumeNode* Portals = nullptr;
    FVolumeNode* AntiPortals = nullptr;

    INT Visible(const FBox& Box) override;
    INT Visible(const FSphere& Sphere) override;

private:
    template<class F> INT VisibleBy(F Check) const;
};

// The scene renderer, the render interface and the shadow projectors of a level.
class FDrawSeam
{
public:
    virtual ~FDrawSeam() {}

    // The player's scene node, and what the frame asks of it.
    virtual void* NewSceneNode(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                               const FRotator& Rotation, FLOAT FovAngle) { return nullptr; }
    virtual void RenderScene(void* SceneNode, FRenderInterface* RI) {}
    virtual void DeleteSceneNode(void* SceneNode) {}
    virtual FVector ViewOrigin(void* SceneNode) { return FVector(0, 0, 0); }
    // The view frustum, valid while the scene node lives.
    virtual const FVisibilityVolume* ViewFrustum(void* SceneNode) { return nullptr; }

    // The camera's projections for a viewport: a world point to a canvas
    // position (z the depth), and a canvas position to the world point at the
    // near clipping distance.
    virtual FVector WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                  const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point) { return FVector(0, 0, 0); }
    virtual FVector CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                  const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point) { return FVector(0, 0, 0); }

    // The render interface.
    virtual void SetPrecacheMode(FRenderInterface* RI, INT Mode) {}
    virtual void PushState(FRenderInterface* RI) {}
    virtual void PopState(FRenderInterface* RI) {}
    virtual void SetViewport(FRenderInterface* RI, INT X, INT Y, INT Width, INT Height) {}
    virtual void Clear(FRenderInterface* RI, UBOOL UseColor, FColor Color, UBOOL UseDepth, FLOAT Depth,
                       UBOOL UseStencil, DWORD StencilValue) {}
    // Submits every precache static mesh's streams once, and forgets them.
    virtual void PrecacheStaticMeshes(ULevel* Level, FRenderInterface* RI) {}
    virtual void FlushCanvas(UViewport* Viewport) {}
    // The canvas takes the viewport's current size and render interface.
    virtual void UpdateCanvas(UCanvas* Canvas) {}
    // The vignette's script event DrawVignette(Canvas, Progress).
    virtual void DrawVignette(AVignette* Vignette, UCanvas* Canvas, FLOAT Progress) {}

    // The player controller's view.
    virtual FLOAT FovAngle(APlayerController* Controller) { return 90.0f; }
    virtual UBOOL DemoOwner(APlayerController* Controller) { return 0; }
    virtual UBOOL* RenderLevel(UViewport* Viewport) { return nullptr; }
    // The controller's RenderWorldToCamera for a fixed view of the given camera.
    virtual void SetFixedViewMatrix(APlayerController* Controller, UViewport* Viewport, const FVector& Location,
                                    const FRotator& Rotation, INT RendMap) {}
    virtual UBOOL* FinishedPrecaching(ULevel* Level) { return nullptr; }
    // The level info's precache lists are filled (its script events, raised with true).
    virtual void FillPrecacheArrays(ULevel* Level) {}
    virtual void ResetSkeletalPool() {}

    // Shadow projectors of a level and their six textures.
    virtual TArray<AActor*>* ShadowProjectorTable(ULevel* Level) { return nullptr; }
    virtual AActor** ShadowProjectorsUsed(ULevel* Level) { return nullptr; }
    virtual INT* NbrShadowUsed(ULevel* Level) { return nullptr; }
    // Its shadow actor is set, not dying, and has a mesh and a mesh instance.
    virtual UBOOL ShadowActorReady(AActor* Projector) { return 0; }
    virtual FVector ShadowActorLocation(AActor* Projector) { return FVector(0, 0, 0); }
    // UpdateBox, then its box.
    virtual FBox UpdateBox(AActor* Projector) { return FBox(0); }
    virtual UObject* ShadowTexture(AActor* Projector) { return nullptr; }
    virtual void LinkToShadowTexture(AActor* Projector, UObject* Texture) {}
    virtual void UnlinkShadowTexture(AActor* Projector) {}
    // Its shadow actor has a skeletal mesh instance that animates.
    virtual UBOOL AnimatesShadow(AActor* Projector) { return 0; }
    virtual void UpdateAttach(AActor* Projector, void* SceneNode) {}
    // The shadow actor's render data, level of detail and fresnel intensity for the scene.
    virtual void RefreshShadowActor(AActor* Projector, void* SceneNode) {}
    virtual AActor* TextureProjector(UObject* Texture) { return nullptr; }
    virtual UBOOL IsDirty(UObject* Texture) { return 0; }
    virtual void SetDirty(UObject* Texture) {}
    virtual FLOAT LastUpdateTime(UObject* Texture) { return 0.0f; }
    // Renders the shadow image, stamps the time and clears Dirty.
    virtual void UpdateShadowTexture(UObject* Texture, UViewport* Viewport) {}
};
extern FDrawSeam* GDrawSeam;

// The texture streamer's view of textures: references and their streamed data.
class FStreamLinker : public Streaming::Linker
{
public:
    INT iGetNbRefs(UObject* Object) override;
    INT LinkObject(UObject* Object, void* Data) override;
    INT UnlinkObject(UObject* Object, void* Data) override;
    INT RelinkObject(UObject* Object, void* Data) override;
};
extern FStreamLinker GSLinker;

// What textures do for the stream linker; filled by the textures' part.
struct FTextureStreamHooks
{
    INT  (*StreamerRefs)(UObject* Texture);
    void (*LinkWithStreamedData)(UObject* Texture, void* Data);
    void (*UnlinkFromStreamedData)(UObject* Texture, void* Data);
    void (*RelinkWithStreamedData)(UObject* Texture, void* Data);
};
extern FTextureStreamHooks GTextureStreamHooks;
