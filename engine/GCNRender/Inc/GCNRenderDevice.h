/*=============================================================================
    GCNRenderDevice.h: the render device of the console's GPU.

    It has no data of its own: Init makes the one render interface
    (GCNRenderInterface) and the device forwards almost everything to it.
    Lock hands the interface out for a viewport; the picture reaches the
    screen at the next frame's first Lock, so Present does nothing. Exit
    frees the interface; a later Lock then answers null.
=============================================================================*/
#pragma once

#include "Engine.h"

class UGCNRenderDevice : public URenderDevice
{
    DECLARE_CLASS(UGCNRenderDevice, URenderDevice, ClassFlags_Config, GCNDrv)
    DECLARE_CONFIG_NAME("System")

    UGCNRenderDevice() {}

    // USubsystem.
    void Tick(FLOAT DeltaTime) override;

    // URenderDevice.
    UBOOL Init() override;
    void Exit(UViewport* Viewport) override;
    // Frees every cached index display list.
    void Flush(UViewport* Viewport) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    FRenderInterface* Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize) override;
    // Draws the lost-remote message over the locked viewport when its remote is gone.
    void Unlock(FRenderInterface* RI) override;
    FRenderCaps* GetRenderCaps() override;
    INT SetPostEffectStates(EPostEffectStates State, INT Param, FLOAT Value, void* Data) override;
    void InvalidDisplayList(void* DisplayList) override;

    // The device's own, in this order.
    virtual INT SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen);
    virtual void Unlock(FRenderInterface* RI, INT Flags) { Unlock(RI); }
    virtual void ReadPixels(UViewport* Viewport, FColor* Pixels);
    using URenderDevice::ReadPixels;
    using URenderDevice::SetRes;

    void CountMem(FCountMem& Count) override;
};

// Registers the device's class (once; at once when the object system is up).
void InitGCNRenderPackage();
