/*=============================================================================
    NullRenderDevice.h: a render device that draws nothing.

    A frame still runs through it: viewports lock, the scene is walked,
    materials are set and draws issued, all without GPU work. The one real
    job is a scratch buffer that dynamic vertex streams write into, so code
    that builds vertices while drawing still runs. It is chosen, like any
    device, by naming "Engine.NullRenderDevice" as the engine's render device.
=============================================================================*/
#pragma once

#include "RenderDevice.h"
#include "RenderInterface.h"
#include "RenderResources.h"

class UNullRenderDevice;

class FNullRenderInterface : public FRenderInterface
{
public:
    UNullRenderDevice* RenDev = nullptr;
    UViewport*         Viewport = nullptr;     // not used

    void PushState() override {}
    void PopState() override {}
    INT SetRenderTarget(FRenderTarget*) override { return 1; }
    void SetViewport(INT, INT, INT, INT) override {}
    void Clear(INT, FColor, INT, FLOAT, INT, DWORD) override {}
    void PushHit(const BYTE*, INT) override {}
    void PopHit(INT, INT) override {}
    void SetCullMode(ECullMode) override {}
    void SetAmbientLight(FColor) override {}
    void EnableLighting(INT, INT, INT, FBaseTexture*, INT, FSphere) override {}
    void SetLight(INT, FDynamicLight*) override {}
    void SetDistanceFog(INT, FLOAT, FLOAT, FColor) override {}
    void SetGlobalColor(FColor) override {}
    void SetTransform(ETransformType, const FMatrix&) override {}
    void SetMaterial(UMaterial*, FString*, UMaterial**, INT*) override {}
    void SetStencilOp(ECompareFunction, DWORD, DWORD, EStencilOp, EStencilOp, EStencilOp, DWORD) override {}
    void SetZBias(INT) override {}
    INT SetVertexStreams(EVertexShader, FVertexStream**, INT) override { return 0; }
    // Generates the stream's vertices into the device's scratch buffer.
    INT SetDynamicStream(EVertexShader Shader, FVertexStream* Stream) override;
    INT SetIndexBuffer(FIndexBuffer*, INT) override { return 0; }
    INT SetDynamicIndexBuffer(FIndexBuffer*, INT) override { return 0; }
    void DrawPrimitive(EPrimitiveType, INT, INT, INT, INT) override {}

    // The interface's own.
    virtual void SetEmulationMode(EHardwareEmulationMode Mode) {}
};

class UNullRenderDevice : public URenderDevice
{
    DECLARE_CLASS(UNullRenderDevice, URenderDevice, ClassFlags_Config, Engine)
    DECLARE_CONFIG_NAME("System")

    FNullRenderInterface RenderInterface;
    TArray<BYTE>         DynamicData;      // scratch for dynamic streams: grows, never shrinks
    FRenderCaps          RenderCaps;

    UNullRenderDevice();
    void StaticConstructor() {}

    // URenderDevice.
    UBOOL Init() override;
    UBOOL SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen, INT ColorBytes, INT bSaveSize) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return 0; }
    FRenderInterface* Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize) override { return &RenderInterface; }
    FRenderCaps* GetRenderCaps() override { return &RenderCaps; }

    // The device's own.
    virtual UBOOL SupportsTextureFormat(ETextureFormat Format) { return 1; }
};
