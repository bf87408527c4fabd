/*=============================================================================
    Client.h: the viewport manager, the engine's Client and GClient.

    It owns the list of viewports (one per local player, up to four on a
    split screen), keeps the display settings that the system ini and the
    console set, passes gamma and flush requests to each viewport's render
    device, and lays the active viewports out on the screen. The platform
    supplies the concrete class, which creates the viewports and the input
    manager and ticks them; its settings load from its own ini section.

    Layout: the reflected settings come first, in the order linking places
    them (the booleans share one word as bits). The texture detail of LOD
    sets 1 to 7 is one byte each; set 0 has no setting and reads 0.
=============================================================================*/
#pragma once

#include "Core.h"

class UEngine;
class UViewport;
class UInteractionMaster;

enum ELODSet : INT
{
    LODSET_None = 0, LODSET_World = 1, LODSET_PlayerSkin = 2, LODSET_WeaponSkin = 3, LODSET_Terrain = 4,
    LODSET_Interface = 5, LODSET_RenderMap = 6, LODSET_Lightmap = 7, LODSET_MAX = 8,
};

class UClient : public UObject
{
    DECLARE_ABSTRACT_CLASS(UClient, UObject, ClassFlags_Config, Engine)

    // Reflected settings.
    INT   WindowedViewportX, WindowedViewportY;
    INT   FullscreenViewportX, FullscreenViewportY;
    INT   MenuViewportX, MenuViewportY;
    FLOAT FOVRatioXY;
    FLOAT Brightness;       // 0 to 1
    FLOAT Contrast;         // 0 to 2
    FLOAT Gamma;            // 0.5 to 2.5
    DWORD CaptureMouse : 1;
    DWORD ScreenFlashes : 1;
    DWORD NoLighting : 1;
    DWORD Decals : 1;
    DWORD NoDynamicLights : 1;
    DWORD NoFractalAnim : 1;
    DWORD Coronas : 1;
    DWORD DecoLayers : 1;
    DWORD Projectors : 1;
    DWORD ReportDynamicUploads : 1;
    DWORD WeatherEffects : 1;
    FLOAT MinDesiredFrameRate;
    FLOAT ScaleHUDX;
    FLOAT AnimMeshDynamicLOD;
    FLOAT DrawDistanceLOD;
    INT   WantedNumberOfActiveViewports;    // 1 to 4
    FLOAT VP1OffX, VP2OffX, VP3OffX, VP4OffX;
    FLOAT VP1OffY, VP2OffY, VP3OffY, VP4OffY;
    FLOAT VP1RatioX, VP2RatioX, VP3RatioX, VP4RatioX;
    FLOAT VP1RatioY, VP2RatioY, VP3RatioY, VP4RatioY;
    BYTE  TextureLODSet[LODSET_MAX - 1];    // sets 1 to 7: an ETextureDetail value

    UEngine*            Engine;
    TArray<UViewport*>  Viewports;          // active, player 1 first
    UViewport*          LastCurrent;
    UEnum*              PTextureDetail;
    TArray<UViewport*>  InactiveViewports;  // a stack
    UInteractionMaster* InteractionMaster;

    UClient();
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;
    void PostEditChange() override;

    // Stores the engine; the platform class overrides it and calls this.
    virtual void Init(UEngine* InEngine);
    virtual void Flush(INT AllowPrecache);
    virtual void UpdateGamma();
    virtual void RestoreGamma();
    // Brings the active viewports to WantedNumberOfActiveViewports and lays them out.
    virtual void ActiveViewports();
    virtual void ShowViewportWindows(DWORD ShowFlags, INT DoShow) {}
    virtual void EnableViewportWindows(DWORD ShowFlags, INT DoEnable) {}
    virtual void Tick() {}
    // "BRIGHTNESS", "CONTRAST", "GAMMA"; the platform class calls this first.
    virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
    virtual UViewport* NewViewport(const FName Name) { return nullptr; }
    virtual void MakeCurrent(UViewport* InViewport) {}
    virtual UViewport* GetLastCurrent() { return LastCurrent; }
    virtual void TeardownSR() {}
    virtual void AttribPadToViewport() {}
    virtual INT GetGetPadNumber() { return 0; }

    // A mip bias: the set's detail level minus 4 ("Normal" is 0).
    INT GetTextureLODBias(ELODSet LODSet) const;
    INT GetTextureLODSet(INT LODSet) const;

private:
    void ApplyGammaSetting(FLOAT& Value, const TCHAR* Arg, FLOAT WrapAt, FLOAT WrapTo, FLOAT Min, FLOAT Max,
                           FLOAT Default);
    void TellFirstPlayer(const FString& Message);
    void LayOutViewports();
};

// The viewport manager; set while it exists.
extern UClient* GClient;
