/*=============================================================================
    ProjectorClasses.h: projectors, actors that throw a material along their
    facing direction onto what lies inside their frustum (decals, blob
    shadows, light spots), and the material that draws one projection.

    Attaching computes the frustum and the world-to-texture matrix and
    hands one shared, counted render record (ProjectorLists.h) to the
    receivers: BSP nodes and static-mesh actors for a projector that stays
    put, the level's DynamicProjectors list for one that moves. Receivers
    keep the record after the projector is gone, so a decal can outlive
    its projector; every holder drops its reference exactly once, when
    UpdateForTime says the record is over.

    Two fixed budget tables bound how many counted records exist at once
    (ProjectorStaticBudget and ProjectorDynamicBudget); they hold no
    references and persist across levels.

    The frustum planes face into the frustum: a point inside is at a
    positive distance from all six.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "MaterialClasses.h"
#include "ProjectorLists.h"

class FRenderInterface;
class FSceneNode;
class FLevelSceneNode;
class UPrimitive;
class UModel;
class UViewport;
class FBaseTexture;

enum EProjectorBlending
{
    PB_None          = 0,
    PB_Modulate      = 1,
    PB_AlphaBlend    = 2,
    PB_InvAlphaBlend = 3,
    PB_Add           = 4,
    PB_MAX           = 5,
};

// The record's ProjectorFlags.
enum EProjectorFlags : DWORD
{
    PRF_Projected          = 0x0001,   // perspective projection (FOV not 0)
    PRF_ProjectOnUnlit     = 0x0002,
    PRF_Gradient           = 0x0004,
    PRF_ProjectOnAlpha     = 0x0008,
    PRF_ProjectOnBackfaces = 0x0010,
    PRF_ProjectOnBSP       = 0x0020,
    PRF_ProjectOnSkeletal  = 0x0040,
    PRF_ProjectOnStaticMesh = 0x0080,
    PRF_NoProjectOnOwner   = 0x0100,
    PRF_ProjectOnTerrain   = 0x0200,
    PRF_GradientFade       = 0x0400,
    PRF_AlphaGlow          = 0x0800,
    PRF_CountedStatic      = 0x1000,
    PRF_CountedDynamic     = 0x2000,
};

enum { ProjectorStaticBudget = 30, ProjectorDynamicBudget = 10 };

// Only trace queries with this flag hit projectors.
enum { TRACE_ProjectorVolumes = 0x4000 };

class AProjector : public ENGINE_SUPER(AProjector)
{
    DECLARE_ENGINE_CLASS(AProjector)
    DECLARE_ENGINE_NATIVES(AProjector)

    // The operations the projector adds, in slot order.
    virtual void Attach(FLOAT InFadeInTime = 0.f);
    virtual void Detach(INT bForce = 0);
    // Gives up the record but leaves it with its receivers.
    virtual void Abandon();
    // Frustum planes, corners, box and both matrices; nothing without a ProjTexture.
    virtual void CalcMatrix();
    // Corners and box only.
    virtual void UpdateBox();

    // Overrides.
    void Destroy() override;
    void PostEditChange() override;
    void PostEditMove() override;
    void PostEditLoad() override;
    UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
    UPrimitive* GetPrimitive() override;
    void TickSpecial(FLOAT DeltaSeconds) override;

    // The frustum's twelve edges and the box, as lines.
    void RenderWireframe(FRenderInterface* RI);
    // The wireframe, then the actor's overlay.
    void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;

private:
    // Side of the projected square and the projector's axes.
    struct FAxes;
    FAxes Axes() const;
    void NearCorners(const FAxes& A);
    void FarCorners(const FAxes& A);
    void BoundCorners();
    void CalcGradientMatrix(const FVector& Direction);
    // Gives the record up as a detach does; bForce also forgets its last update.
    void DropRecord(UBOOL bForce);
    UBOOL MayAttach() const;
    UBOOL MakeRoom();
    void AttachToReceivers();
    void AttachToStaticMeshes();
    UBOOL TakesProjection(AActor* Actor) const;
};

// A shadow projector follows one shadow-casting actor and projects its
// render-to-texture shadow (a UShadowBitmapMaterial that the game engine's
// shadow manager links to it). Every frame it is moved onto the caster,
// aimed down the fixed light direction, scaled to the caster's size and
// faded out between 1000 and 1500 units from the eye.
class AShadowProjector : public ENGINE_SUPER(AShadowProjector)
{
    DECLARE_ENGINE_CLASS(AShadowProjector)

    // Corners and box, then the projector sits on the shadow centre.
    void UpdateBox() override;

    // The operations the shadow projector adds, in slot order.
    virtual void LinkToShadowTexture(UShadowBitmapMaterial* Texture);
    virtual void UnlinkShadowTexture();
    // This frame's place, aim, size and fade; detaches without a texture.
    virtual void UpdateAttach(FSceneNode* SceneNode);

    // The root bone of a skeletal caster, else the caster's location.
    FVector ShadowCenter() const;

    // The shadow actor is set, not dying, and has a mesh and a mesh instance.
    UBOOL ShadowActorReady() const;
    // The shadow actor has a skeletal mesh instance that animates.
    UBOOL AnimatesShadow() const;
    // The shadow actor's render data, and its level of detail and fresnel
    // intensity for the scene (a skeletal caster), before its image is redrawn.
    void RefreshShadowActor(FLevelSceneNode* SceneNode);
};

// The material that draws one projection over a receiver's own material.
// One shared object serves every draw (FProjectorRenderInfo::GetMaterial).
class UProjectorMaterial : public ENGINE_SUPER(UProjectorMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UProjectorMaterial)

    // A projected material drawn at run time (a shadow image) is brought up to date first.
    void PreSetMaterial(UViewport* Viewport) override;
};

// The image of one shadow: the caster drawn from the light, flat and dark,
// into a small single-channel render target that the material owns.
class UShadowBitmapMaterial : public ENGINE_SUPER(UShadowBitmapMaterial)
{
public:
    DECLARE_ENGINE_CLASS_WITH_CONSTRUCTOR(UShadowBitmapMaterial)

    // Makes the render target at the class defaults' size.
    UShadowBitmapMaterial();

    void Destroy() override;
    FBaseTexture* GetRenderInterface() override;

    // Redraws the image of the linked projector's caster when Dirty.
    virtual void Update(UViewport* Viewport);
};

// The budget tables: counted records packed from index 0 in the order they
// were counted. They hold no references.
extern FProjectorRenderInfo* StaticProjectorTable[ProjectorStaticBudget];
extern INT CurStaticProjector;
extern FProjectorRenderInfo* DynamicProjectorTable[ProjectorDynamicBudget];
extern INT CurDynamicProjector;

// Make room in a budget table at LevelTime: expired records leave it, and
// when it is still full the oldest record made before LevelTime is evicted
// (it stays with its receivers one more second; its projector expires).
void CheckCountedStatic(FLOAT LevelTime);
void CheckCountedDynamic(FLOAT LevelTime);

// What attaching hands on to the code that stores and draws projections:
// a BSP node's and a static mesh's own projections, and the primitive that
// tests a projector's frustum in collision queries. Tests install their own
// to record the calls.
class FProjectionReceivers
{
public:
    virtual ~FProjectionReceivers() {}
    // Cuts the projection to one node of the model; Planes null leaves it uncut.
    virtual void AttachToNode(UModel* Model, INT iNode, FProjectorRenderInfo* Info, const FPlane* Planes);
    // Clips the actor's static-mesh triangles into a stored projection.
    virtual void ClipStaticMesh(AActor* Actor, FProjectorRenderInfo* Info);
    // The shared collision primitive of projectors.
    virtual UPrimitive* ProjectorPrimitive(AProjector* Projector);
};
extern FProjectionReceivers* GProjectionReceivers;
