/*=============================================================================
    SceneNode.h: one view of the world for one frame.

    A scene node holds a camera's matrices, its projection and clip
    distances, and for level views the level, the eye's zone and the zone
    effects blended at the eye. The game engine's draw builds a player node
    per viewport; the canvas builds actor and camera nodes; the level's
    visibility pass builds sky, mirror and warp-zone child views, each of
    which takes the viewport's next stencil bit. Nodes live on the stack for
    one view and own no memory.

    Matrices compose left to right: a point is a row vector, P * A * B
    applies A first. Callers ask a node for its level, camera, actor, sky,
    mirror or warp-zone form through the Get... operations instead of
    reading m_eType.

    Rendering a player node draws the whole frame in a fixed order: clear,
    the canvas's reset and the interactions' pre-render, the level (the
    viewport letterboxed while it draws), camera effects and the post
    effect, the controller's and the HUD's overlays, the interactions'
    post-render and the menus.
=============================================================================*/
#pragma once

#include "Core.h"
#include "ConvexVolume.h"
#include "RenderInterface.h"
#include "ConvexVolumeShape.h"

class AActor;
class AProjector;
class AWarpZoneInfo;
class AZoneInfo;
class APlayerController;
class FRenderTarget;
class ULevel;
class UModel;
class UViewport;
struct FLightMap;
struct FProjectorRenderInfo;

class FSceneNode;
class FLevelSceneNode;
class FCameraSceneNode;
class FActorSceneNode;
class FDynamicActor;
class FSkySceneNode;
class FMirrorSceneNode;
class FWarpZoneSceneNode;

enum qnr_ESceneNodeType : INT
{
    qnr_ESceneNodeType_Generic = 0,
    qnr_ESceneNodeType_Level = 1,
    qnr_ESceneNodeType_Camera = 2,
    qnr_ESceneNodeType_Mirror = 3,
    qnr_ESceneNodeType_WarpZone = 4,
    qnr_ESceneNodeType_Player = 6,
    qnr_ESceneNodeType_Actor = 7,
    qnr_ESceneNodeType_ScriptedPortal = 8,
    qnr_ESceneNodeType_LightMap = 9,
    qnr_ESceneNodeType_PointLightMap = 10,
    qnr_ESceneNodeType_DirectionalLightMap = 11,
    qnr_ESceneNodeType_Sky = 12,
    qnr_ESceneNodeType_Shadow = 13,
};

// The per-zone post-effect parameters blended at the eye.
struct FZoneTransitionInfo
{
    FLOAT   CurWeight;
    DWORD   UseFog : 1;
    DWORD   UseContrast : 1;
    DWORD   UseScreenColor : 1;
    DWORD   UseAlphaGlow : 1;
    DWORD   UseGodRay : 1;
    FLOAT   FogStart, FogEnd;
    FColor  FogColor;
    FLOAT   ContrastIntensity, ContrastOffset;
    FColor  ScreenColorUp, ScreenColorDown, FresnelColor, PawnLightColor, PawnAmbientColor;
    FLOAT   PawnLightHeigth, PawnLightRight, AlphaGlowIntensity, AlphaGlowBorderIntensity;
    FColor  AlphaGlowBorderColor;
    FLOAT   GlowIntensity, GodsRayIntensity;
    FVector GodsRayDirection;
};

// Moves on once per light gathering of an actor view; a light record
// stamped with the current value was already taken.
extern DWORD GConsideredTag;

// Bit of GUglyHackFlags set while the HUD draws its overlay.
enum { HACK_HUDPostRender = 1 };

class FSceneNode
{
public:
    UViewport*          Viewport;
    FRenderTarget*      RenderTarget;
    FSceneNode*         Parent;
    INT                 Recursion;
    FMatrix             WorldToCamera, CameraToWorld, CameraToScreen, GCNCameraToScreen, ScreenToCamera;
    FMatrix             WorldToScreen, ScreenToWorld;
    FVector             ViewOrigin;
    FVector             CameraX, CameraY;
    FVector             CameraXNorm, CameraYNorm, CameraZNorm;
    FLOAT               Determinant;
    FLOAT               NearClippingDist, FarClippingDist;
    DWORD               DrawFlags;
    FLOAT               ViewFOVY;
    FLOAT               ResX, ResY;
    FLOAT               ZClippingNear, ZClippingFar;
    ETransformType      TransformType;
    qnr_ESceneNodeType  m_eType;

    FSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget);
    explicit FSceneNode(FSceneNode* InParent);
    virtual ~FSceneNode() {}

    virtual FSceneNode* GetLodSceneNode() { return this; }
    virtual void Render(FRenderInterface* RI) {}
    virtual FLevelSceneNode* GetLevelSceneNode() { return nullptr; }
    virtual FCameraSceneNode* GetCameraSceneNode() { return nullptr; }
    virtual FActorSceneNode* GetActorSceneNode() { return nullptr; }
    virtual FSkySceneNode* GetSkySceneNode() { return nullptr; }
    virtual FMirrorSceneNode* GetMirrorSceneNode() { return nullptr; }
    virtual FWarpZoneSceneNode* GetWarpZoneSceneNode() { return nullptr; }

    // A world point to the screen: (X/W, Y/W, Z/W, W). No guard against W = 0.
    FPlane Project(const FVector& Point) const;
    // A screen point (X, Y, Z at depth W) back to the world.
    FVector Deproject(const FPlane& Screen) const;

protected:
    // CameraX, CameraY and the three unit axes from ScreenToWorld.
    void UpdateCameraAxes();
};

class FLevelSceneNode : public FSceneNode
{
public:
    ULevel*             Level;
    UModel*             Model;
    AActor*             ViewActor;
    INT                 ViewZone;
    INT                 InvisibleZone;
    DWORD               StencilMask;
    FZoneTransitionInfo ZoneTransitionInfo;

    FLevelSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget);
    FLevelSceneNode(FLevelSceneNode* InParent, INT InViewZone, const FMatrix& LocalToParent);

    FLevelSceneNode* GetLevelSceneNode() override { return this; }
    virtual FConvexVolume GetViewFrustum();
    virtual INT FilterActor(AActor* Actor);
    virtual INT FilterAttachment(AActor* Actor) { return 1; }
    // The projector actor (the projector class joins with the projectors).
    virtual INT FilterProjector(AActor* Projector);

    // The viewport's player controller, or null.
    APlayerController* Controller() const;

    // The world with its fog, inside this view's stencil bit when it has one.
    void Render(FRenderInterface* RI) override;

private:
    void BlendZones();
};

class FCameraSceneNode : public FLevelSceneNode
{
public:
    FRotator ViewRotation;
    FLOAT    ViewFOV;
    FLOAT    ZClipFactor;

    FCameraSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor,
                     const FVector& ViewLocation, const FRotator& InViewRotation, FLOAT FOV,
                     FLOAT InZClipFactor = 1.0f);

    FCameraSceneNode* GetCameraSceneNode() override { return this; }
    // A level view without the HUD.
    void Render(FRenderInterface* RI) override;
    // Every matrix again from the fields (and the viewport's ScaleY).
    virtual void UpdateMatrices();
};

// What a canvas's and a scripted texture's DrawPortal take: the rectangle,
// the camera and its field of view, read off the script stack. The
// clear-depth flag is read and has no effect: a portal always resets the
// depth under its rectangle.
struct FPortalParms
{
    INT      X, Y, Width, Height;
    AActor*  CamActor;
    FVector  CamLocation;
    FRotator CamRotation;
    INT      FOV;
};
FPortalParms ReadPortalParms(FFrame& Stack);

class FPlayerSceneNode : public FCameraSceneNode
{
public:
    FPlayerSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor,
                     const FVector& ViewLocation, const FRotator& InViewRotation, FLOAT FOV);

    // The player's whole frame (see the banner).
    void Render(FRenderInterface* RI) override;
};

class FActorSceneNode : public FCameraSceneNode
{
public:
    AActor* RenderActor;

    FActorSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InRenderActor, AActor* InViewActor,
                    const FVector& ViewLocation, const FRotator& InViewRotation, FLOAT FOV, FLOAT NearClip);

    FActorSceneNode* GetActorSceneNode() override { return this; }
    // The actor alone with up to four lights of its leaves and its projectors.
    void Render(FRenderInterface* RI) override;
};

class FSkySceneNode : public FLevelSceneNode
{
public:
    FSkySceneNode(FLevelSceneNode* InParent, INT SkyZone);
    FSkySceneNode* GetSkySceneNode() override { return this; }
};

class FMirrorSceneNode : public FLevelSceneNode
{
public:
    INT MirrorSurface;

    FMirrorSceneNode(FLevelSceneNode* InParent, const FPlane& MirrorPlane, INT InViewZone, INT InMirrorSurface);
    FMirrorSceneNode* GetMirrorSceneNode() override { return this; }
};

class FWarpZoneSceneNode : public FLevelSceneNode
{
public:
    FWarpZoneSceneNode(FLevelSceneNode* InParent, AWarpZoneInfo* WarpZone);
    FWarpZoneSceneNode* GetWarpZoneSceneNode() override { return this; }
};

// The level's moving projectors that reach an actor drawn alone in the
// view, refreshed for the frame, as a list on the scene memory (the last
// one met first); records that are over leave the level's list.
struct FProjectorList;
FProjectorList* GatherActorProjectors(FActorSceneNode* Node, AActor* Actor, const FDynamicActor& Record);

// The reflection about a plane: P goes to P - 2 (N . P - W) N.
FMatrix MirrorMatrix(const FPlane& Plane);
// The axis matrix of a render map: the engine's X-forward, Z-up world to the
// camera's Z-forward space, scaled by the viewport's ScaleX and ScaleY.
FMatrix CameraAxes(INT RendMap, FLOAT SX, FLOAT SY, const FVector& Origin);
// The world-to-camera matrix of a camera at Location with Rotation through
// the viewport in the render map (no rotation in an orthographic viewport):
// what a fixed-visibility frame keeps as its controller's RenderWorldToCamera.
FMatrix FixedViewMatrix(UViewport* Viewport, const FVector& Location, const FRotator& Rotation, INT RendMap);

class FOrthoMatrix : public FMatrix
{
public:
    FOrthoMatrix(FLOAT Width, FLOAT Height, FLOAT ZScale, FLOAT ZOffset);
};

// Half-angles in radians.
class FPerspectiveMatrix : public FMatrix
{
public:
    FPerspectiveMatrix(FLOAT FOVX, FLOAT FOVY, FLOAT MultFOVX, FLOAT MultFOVY, FLOAT MinZ, FLOAT MaxZ);
};

// The memory stack of per-view lists; its chunks go at exit.
class FSceneMemStack : public FMemStack
{
};
extern FSceneMemStack GSceneMem;
