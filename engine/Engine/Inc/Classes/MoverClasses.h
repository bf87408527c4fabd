/*=============================================================================
    MoverClasses.h: the mover, a brush or static-mesh actor that travels
    between up to twelve key poses laid out about a base pose (doors,
    lifts, platforms). Its script starts each move; the native side carries
    it out in PHYS_MovingBrush and tells the script when the key is reached.
=============================================================================*/
#pragma once

#include "GameplayClasses.h"

class AMover : public ENGINE_SUPER(AMover)
{
    DECLARE_ENGINE_CLASS(AMover)

    // The operations the mover adds, in slot order.
    // Interpolates from OldPos/OldRot toward key KeyNum; on arrival clears
    // bInterpolating and sends KeyFrameReached, and spends what is left of
    // the step on a move the script starts there.
    virtual void physMovingBrush(FLOAT DeltaTime);
    virtual void SetMarker(ANavigationPoint* Marker) { myMarker = Marker; }
    virtual ANavigationPoint* GetMarker(INT) { return myMarker; }
    // An open mover lets sound through.
    virtual UBOOL PassNoise() { return !bClosed; }
    // Put the mover at WorldRaytraceKey (none when 255) or BrushRaytraceKey
    // for the lighting's raytrace; both keys are clamped to the last key.
    virtual void SetWorldRaytraceKey();
    virtual void SetBrushRaytraceKey();

    // Overrides.
    // Marks the saved pose as never saved and numbers the brush's polygons.
    void PostLoad() override;
    void CountMem(FCountMem& Count) override;
    // Clamps KeyNum, puts the mover at that key, then writes the key back.
    void PostEditChange() override;
    // Replicates the interpolation state while the server has authority.
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    // The pose the mover was moved to becomes its base (key 0) or its current key.
    void PostEditMove() override;
    void PreRaytrace() override;
    void PostRaytrace() override;
    // The base pose is where it was spawned; it gets its rigid-body parameters.
    void Spawned() override;
    // Around received properties: a new SimInterpolate starts the move it describes.
    void PreNetReceive() override;
    void PostNetReceive() override;
    // A static-mesh mover: half its mesh's collision box; else its cylinder.
    FVector GetCollisionExtent() override;
    // Only traces that look for movers hit one.
    UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
    void performPhysics(FLOAT DeltaSeconds) override;
    INT AddMyMarker(AActor* S) override { return 1; }
    void ClearMarker() override { myMarker = nullptr; }
    // Static meshes a mover with a state uses must collide with weapons and the physics kit.
    void CheckForErrors() override;
    // The collision flags come from the static mesh's collision rules.
    void UpdateActorCollisionFlags() override;
    void UpdateNovodexStaticMeshParams() override;

protected:
    // The interpolation step physMovingBrush takes, with its easing curve
    // given: Ease maps the key pair's progress (0..1) to the fraction of the
    // way covered. Subclasses with curves of their own reuse the step through it.
    typedef FLOAT (*FMoverEase)(const AMover* Mover, FLOAT Alpha);
    void InterpolateTowardKey(FLOAT DeltaTime, FMoverEase Ease);
};

union CollFlagBitField;

// Sets an actor's collision flags from its static mesh's collision rules,
// in which a block value of 2 lets that kind of contact through.
void SetCollisionFlagsFromMesh(AActor* Actor, CollFlagBitField CollisionParameters);
