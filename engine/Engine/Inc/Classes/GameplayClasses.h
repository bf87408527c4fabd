/*=============================================================================
    GameplayClasses.h: keypoints, markers, lights, notes, the vignette,
    decorations, projectiles, the spline-following rigid-body actor, the
    rigid body's repulsor and the triggers.

    Native structures only (GameplayFields.inl); their behaviour joins them
    with the actor, physics and render code.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"

class USound;
class UTexture;
class AShadowProjector;
class UCanvas;

// One entry of an interpolation point: the event fired, a text native code never
// reads, the sound behaviour played and where on the segment (0 to 1) it fires.
struct FEventAndSound
{
    FIELDS_FEventAndSound(ENGINE_FIELD_DECL)
};

class ALight : public ENGINE_SUPER(ALight)
{
    DECLARE_ENGINE_CLASS(ALight)
    // Counted under "Actor.Lights" around the actor's own count.
    void CountMem(FCountMem& Count) override;
    // Both keep the light's editor icon in step with its settings.
    void PostEditChange() override;
    void PostLoad() override;
};

class AKeypoint : public ENGINE_SUPER(AKeypoint)
{
    DECLARE_ENGINE_CLASS(AKeypoint)
};

class AClipMarker : public ENGINE_SUPER(AClipMarker)
{
    DECLARE_ENGINE_CLASS(AClipMarker)
};

class APolyMarker : public ENGINE_SUPER(APolyMarker)
{
    DECLARE_ENGINE_CLASS(APolyMarker)
};

class AInterpolationPoint : public ENGINE_SUPER(AInterpolationPoint)
{
    DECLARE_ENGINE_CLASS(AInterpolationPoint)
    // The camera frustum of the point, then the actor's overlay.
    void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
};

class ANote : public ENGINE_SUPER(ANote)
{
    DECLARE_ENGINE_CLASS(ANote)
    void CheckForErrors() override;
};

class AVignette : public ENGINE_SUPER(AVignette)
{
    DECLARE_ENGINE_CLASS(AVignette)

    // The loading screen's picture and progress, drawn by the script on the canvas.
    void eventDrawVignette(UCanvas* Canvas, FLOAT Progress);
};

class AKActor : public ENGINE_SUPER(AKActor)
{
    DECLARE_ENGINE_CLASS(AKActor)
    // A free rigid body: gets its rigid-body record when spawned without one.
    void Spawned() override;
    void UpdateNovodexStaticMeshParams() override;
    // Reports meshes it references that give a moving body no shapes, or
    // that block weapons with their visible triangles.
    void CheckForErrors() override;
};

// The rigid-body family's repulsor: its settings are its script's; it has
// no native behaviour.
class AKRepulsor : public ENGINE_SUPER(AKRepulsor)
{
    DECLARE_ENGINE_CLASS(AKRepulsor)
};

class AKSplineActor : public ENGINE_SUPER(AKSplineActor)
{
    DECLARE_ENGINE_CLASS(AKSplineActor)
    // While interpolating, travels its chain of interpolation points
    // (SplineActor.cpp); in any other mode the ordinary step.
    void performPhysics(FLOAT DeltaSeconds) override;
    // Fires the current point's entries whose offset lies in [Step, Step + Delta).
    void playSoundsAndEvents(FLOAT Step, FLOAT Delta);
};

class ADecoration : public ENGINE_SUPER(ADecoration)
{
    DECLARE_ENGINE_CLASS(ADecoration)
    // Lands, or tips off an edge it only half stands on and keeps falling.
    virtual void processLanded(FVector HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations) override;
};

class AProjectile : public ENGINE_SUPER(AProjectile)
{
    DECLARE_ENGINE_CLASS(AProjectile)
    // With bScriptPostRender: script's PostRender2D gets the canvas and the
    // screen place of the projectile's top.
    void PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI) override;
    virtual AProjectile* GetAProjectile() override { return this; }
    // Bounded by MaxSpeed.
    virtual void BoundProjectileVelocity() override;
    // Once, when a line along its path is free: the cylinder shrinks to
    // nothing until HitActor no longer touches it.
    virtual UBOOL ShrinkCollision(AActor* HitActor, const FVector& StartLocation) override;
};

class ATriggers : public ENGINE_SUPER(ATriggers)
{
    DECLARE_ENGINE_CLASS(ATriggers)
    // Counted under "Actor.Triggers" around the actor's own count.
    void CountMem(FCountMem& Count) override;
    // A trigger that collides is arrived at by touching it.
    UBOOL ReachedBy(APawn* P, FVector TestPosition) override { return bCollideActors; }
};

class ATrigger : public ENGINE_SUPER(ATrigger)
{
    DECLARE_ENGINE_CLASS(ATrigger)
};

// A volume's recipe of static meshes to scatter inside it when play begins.
struct FDecorationType
{
    FIELDS_FDecorationType(ENGINE_FIELD_DECL)
};

class ADecorationList : public ENGINE_SUPER(ADecorationList)
{
    DECLARE_ENGINE_CLASS(ADecorationList)
    void Destroy() override;
};

// One scattered decoration: an actor that shows its static mesh.
class ADecoVolumeObject : public ENGINE_SUPER(ADecoVolumeObject)
{
    DECLARE_ENGINE_CLASS(ADecoVolumeObject)
};

// Moves a position or a rotation along one cubic segment in time, on a
// clock of its own that can smooth the frame times fed to it over the last
// five (Spline.cpp).
class USpline : public ENGINE_SUPER(USpline)
{
    DECLARE_ENGINE_CLASS(USpline)
    DECLARE_ENGINE_NATIVES(USpline)

    // False (nothing changes) when the two times are equal.
    UBOOL InitSplinePath(FLOAT StartTime, FVector StartPos, FVector StartTangent, FLOAT EndTime, FVector EndPos,
                         FVector EndTangent);
    UBOOL InitSplineRot(FLOAT StartTime, FRotator StartRot, FRotator StartTangent, FLOAT EndTime, FRotator EndRot,
                        FRotator EndTangent);
    // Advances the clock and evaluates; derivatives are with respect to the
    // segment's parameter. False (outputs unwritten) before a segment is
    // set or when the clock lies outside it.
    UBOOL NextSplinePos(FLOAT DeltaTime, FVector& Position, FVector& Velocity, FVector& Acceleration,
                        FLOAT& UsedDeltaTime, UBOOL bSmooth = 1, UBOOL bAccumulate = 1);
    UBOOL NextSplineRot(FLOAT DeltaTime, FRotator& Rotation, FRotator& Velocity, FRotator& Acceleration,
                        FLOAT& UsedDeltaTime, UBOOL bSmooth = 1, UBOOL bAccumulate = 1);

private:
    // The clock's step; false when the segment is not set or u falls outside [0, 1].
    UBOOL Advance(FLOAT DeltaTime, FLOAT& UsedDeltaTime, UBOOL bSmooth, UBOOL bAccumulate, FLOAT& U);
};
