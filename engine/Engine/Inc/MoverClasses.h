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
    // Put the mover at WorldRaytraceKey (none when 255) or BrushRaytraceKey
    // for the lighting's raytrace; both keys are clamped to the last key.
    virtual void SetWorldRaytraceKey();
    virtual void SetBrushRaytraceKey();

    // Overrides.
    void PreRaytrace() override;
    void PostRaytrace() override;
    // Only traces that look for movers hit one.
    UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
    void performPhysics(FLOAT DeltaSeconds) override;
    INT AddMyMarker(AActor* S) override { return 1; }
    void ClearMarker() override { myMarker = nullptr; }
};
