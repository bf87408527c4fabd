/*=============================================================================
    RenderDevice.h: the render device base, the engine's GRenDev and each
    viewport's RenDev.

    The platform supplies the concrete device; the base fixes its members,
    its config settings (loaded from the section of the concrete class) and
    the default answers the viewport, the viewport manager and the engine
    rely on. Lock is where a frame's drawing interface comes from.

    The reflected settings come first and share one word as bits, so that
    they lie where linking the class puts them.
=============================================================================*/
#pragma once

#include "Core.h"

class UViewport;
class UMaterial;
class FRenderInterface;

// What a device can do, for the code that picks a rendering path.
class FRenderCaps
{
public:
    INT MaxSimultaneousTerrainLayers = 0;
    INT PixelShaderVersion = 0;
    INT HardwareTL = 0;
};

enum EHardwareEmulationMode : INT { HEM_None = 0 };
// The full-screen effects' settings a device takes through SetPostEffectStates.
enum EPostEffectStates : INT
{
    PES_DoPostEffect = 0, PES_GlowIntensity = 1, PES_GlowRemanence = 2, PES_GlowAddPass = 3,
    PES_GlowBlurBrightness = 4, PES_AlphaGlowActivate = 5, PES_AlphaGlowIntensity = 6,
    PES_AlphaGlowBorderIntensity = 7, PES_AlphaGlowBorderColor = 8, PES_GodsRay = 9, PES_CameraToScreen = 10,
    PES_ScreenColor = 11, PES_ScreenContrast = 12, PES_Sharpen = 13, PES_RadialBlur = 14,
    PES_ResetViewportEffects = 15, PES_GaussianBlur = 16, PES_ScreenDeformTexture = 17, PES_ScreenDeformScale = 18,
    PES_ScreenDeformScroll = 19, PES_ScreenDeformRotation = 20, PES_ScreenDeform = 21,
};

class URenderDevice : public USubsystem
{
    DECLARE_ABSTRACT_CLASS(URenderDevice, USubsystem, ClassFlags_Config, Engine)

    // Config, in this order.
    DWORD HighDetailActors : 1;
    DWORD SuperHighDetailActors : 1;
    DWORD DetailTextures : 1;
    DWORD UseCompressedLightmaps : 1;
    DWORD UseStencil : 1;
    DWORD Use16bit : 1;
    DWORD Use16bitTextures : 1;
    DWORD LowQualityTerrain : 1;
    DWORD SkyboxHack : 1;
    DWORD TerrainLOD;

    BYTE  DecompFormat;             // 0: TEXF_P8
    INT   RecommendedLOD;
    INT   PrecacheOnFlip;
    INT   SupportsCubemaps, SupportsZBIAS, SupportsRenderToTextureRGBA8888, SupportsRenderToTextureRGB565;
    INT   IsVoodoo3, Is3dfx;
    DWORD Pad1[8];
    DWORD Pad0[8];

    URenderDevice() {}
    void StaticConstructor();

    void Tick(FLOAT DeltaTime) override {}
    virtual UBOOL Init() { return 0; }
    virtual UBOOL SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen, INT ColorBytes, INT bSaveSize) { return 0; }
    virtual void Exit(UViewport* Viewport) {}
    virtual void Flush(UViewport* Viewport) {}
    virtual void FlushResource(QWORD CacheId) {}
    virtual UBOOL ResourceCached(QWORD CacheId) { return 0; }
    virtual void UpdateGamma(UViewport* Viewport) {}
    virtual void RestoreGamma() {}
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return 0; }
    virtual FRenderInterface* Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize) { return nullptr; }
    virtual void Unlock(FRenderInterface* RI) {}
    virtual void Present(UViewport* Viewport) {}
    // Buffer holds SizeX times SizeY colours.
    virtual void ReadPixels(UViewport* Viewport, FColor* Pixels, INT Flag) {}
    virtual void SetEmulationMode(EHardwareEmulationMode Mode) {}
    virtual FRenderCaps* GetRenderCaps() { return nullptr; }
    virtual void RebuildMaterial(UMaterial* Material) {}
    virtual INT SetPostEffectStates(EPostEffectStates State, INT Param, FLOAT Value, void* Data) { return 0; }
    virtual void FreeInternalTextureData(void* Data) {}
    virtual void InvalidDisplayList(void* DisplayList) {}
};
