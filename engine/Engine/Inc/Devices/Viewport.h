/*=============================================================================
    Viewport.h: a local player's window onto the world.

    One viewport per local player. It is a player (controller, console
    commands, text output), owns the player's canvas and input object, holds
    the render device it draws with, and each frame (Lock) classifies the
    view and finds the zones near the camera: a run of zones for graphics and
    one for sound, the camera's zone first, each run's weights summing to 1.
    The platform supplies the concrete class, which opens the screen, reads
    the pads and repaints. The viewport's outer is its viewport manager.

    Frame: Lock, drawing, Unlock (PendingFrame 1), Present (PendingFrame 0).
=============================================================================*/
#pragma once

#include "Core.h"
#include "Url.h"
#include "EngineSeams.h"
#include "EngineSubsystems.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "Client.h"
#include "Player.h"
#include "Interaction.h"
#include "Input.h"
#include "RenderResources.h"

class UCanvas;
class UInput;
class URenderDevice;
class FRenderInterface;
class FSceneNode;
class AActor;

// The viewport's frame buffer as a render target. A copy names the same
// viewport and id; it owns no texels.
class FViewportRenderTarget : public FRenderTarget
{
public:
    UViewport* Viewport;
    QWORD      CacheId;

    FViewportRenderTarget() : Viewport(nullptr), CacheId(0) {}
    // A new cache id of the texture kind.
    explicit FViewportRenderTarget(UViewport* InViewport);
    FViewportRenderTarget(const FViewportRenderTarget& Other) : Viewport(Other.Viewport), CacheId(Other.CacheId) {}
    FViewportRenderTarget& operator=(const FViewportRenderTarget& Other)
    {
        Viewport = Other.Viewport;
        CacheId = Other.CacheId;
        return *this;
    }

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetWidth() override;
    INT GetHeight() override;
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override;     // TEXF_RGB16 for 2-byte colour, else TEXF_RGBA8
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Wrap; }
    FLOAT GetFOVMultX() override;
    FLOAT GetFOVMultY() override { return 1.3333334f; }
};

class UViewport : public UPlayer
{
    DECLARE_ABSTRACT_CLASS(UViewport, UPlayer, ClassFlags_Transient, Engine)
    DECLARE_WITHIN(UClient)
    DECLARE_CONFIG_NAME("User")

    // Most entries of the near-zone run that lies beyond the closer distance.
    enum { MAX_MIN_TRANSITION_ZONES = 20 };

    UCanvas*        Canvas;
    UInput*         Input;
    URenderDevice*  RenDev;
    INT             ViewportIndex;      // player number minus 1
    UObject*        MiscRes;
    FName           Group;
    DOUBLE          LastUpdateTime;
    INT             DirtyViewport;
    INT             SizeX, SizeY;
    FLOAT           FOVRatioXY;
    INT             OffX, OffY;
    FLOAT           fPosX, fPosY, fRatioX, fRatioY;
    BYTE            JoyID[6];
    FLOAT           ScaleX, ScaleY;
    INT             ColorBytes;
    INT             FrameCount;
    DWORD           Caps;
    INT             Current;
    INT             Dragging;
    DWORD           Buttons;
    FVector         OrigCursor;
    INT             FullscreenOnly;
    FVector         TerrainPointAtLocation;
    INT             UseSoftwareRasterizer;
    FViewportRenderTarget RenderTarget;
    FVector         MouseScreenPos, MouseClientPos;
    INT             bLockOnSelectedActors;
    AActor*         LockedActor;
    INT             bShowLargeVertices, bShowBounds, bShowBones, bHideSkin, bShowNormals, bShowGrid;
    INT             bShowCollisionBounds;
    INT             bRenderCinematics;
    FLOAT           CinematicsRatio;
    ETravelType     TravelType;
    FString         TravelURL;
    INT             bTravelItems;
    DOUBLE          CurrentTime;
    BYTE*           ScreenPointer;
    INT             Stride;
    FRenderInterface* RI;               // valid between Lock and Unlock
    FSceneNode*     LodSceneNode;
    BYTE            NextStencilMask;
    INT             Precaching;
    INT             PendingFrame;
    INT             HitTesting;
    INT             HitX, HitY, HitXL, HitYL;
    TArray<INT>     HitSizes;
    FLOAT           SavedOrthoZoom, SavedFovAngle;
    INT             SavedShowFlags, SavedRendMap, SavedMisc1, SavedMisc2;
    INT             bDumpingFrames;
    DWORD           BF_IsOrtho : 1;
    DWORD           BF_IsPerspective : 1;
    DWORD           BF_IsTopView : 1;
    DWORD           BF_IsRealtime : 1;
    DWORD           BF_IsLit : 1;
    DWORD           BF_IsDepthComplexity : 1;
    DWORD           Ortho3D : 1;
    TArray<INT>     NearZoneIndexes;
    TArray<FLOAT>   NearZoneWeight;
    BYTE            GraphNearZoneNbr, GraphNearZoneInd;
    BYTE            SoundNearZoneNbr, SoundNearZoneInd;

    UViewport();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    // UPlayer.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    void ReadInput(FLOAT DeltaSeconds) override;
    void Serialize(const TCHAR* Data, EName MsgType) override;

    // The frame. Lock answers 1 when the device gave a drawing interface.
    virtual UBOOL Lock(BYTE* HitData = nullptr, INT* HitSize = nullptr);
    virtual void Unlock();
    virtual void Present();
    virtual INT SetDrag(INT NewDrag);
    virtual UBOOL IsFullscreen() { return 1; }
    virtual UBOOL ResizeViewport(DWORD BlitFlags, INT NewX, INT NewY, INT NewColorBytes) { return 0; }
    virtual void SetModeCursor() {}
    virtual void UpdateWindowFrame() {}
    virtual void OpenWindow(PTRINT ParentWindow, UBOOL Temporary, INT NewX, INT NewY, INT OpenX, INT OpenY) {}
    virtual void CloseWindow() {}
    virtual void UpdateInput(UBOOL Reset, FLOAT DeltaSeconds) {}
    virtual void* GetWindow() { return nullptr; }
    virtual void CopyViewport(UViewport* Source) {}
    virtual void UnRegisterWindow() {}
    virtual void UpdateSizeAndOffset(INT FullX, INT FullY) {}
    virtual void* GetServer() { return nullptr; }
    virtual void UpdateMousePosition() {}
    virtual void SetMouseCapture(UBOOL Capture, UBOOL Clip, UBOOL FocusOnly) {}
    virtual void Repaint(UBOOL Blit) {}
    virtual UBOOL TryRenderDevice(const TCHAR* ClassName, INT NewX, INT NewY, INT Fullscreen) { return 0; }
    virtual const TCHAR* GetLocalizedKeyName(EInputKey Key) { return nullptr; }
    virtual void LoadSRGrammar(INT Index, const FString& Grammar) {}
    virtual void TextToSpeech(const FString& Text, FLOAT Volume) {}
    virtual void MovieEncodeStart(FString Filename, FLOAT Quality, INT Width, INT Height) {}
    virtual void MovieEncodeFrame() {}
    virtual void MovieEncodeStop() {}
    virtual UBOOL FireWallHack(INT Value) { return 1; }

    // The player's input object, named "Engine.PlayerInput<ViewportID>".
    void InitInput(TCHAR ViewportID);
    // The renderer draws wire frames for this view.
    UBOOL IsWire();
    // The view shows light maps and dynamic lights (render maps 5, 7, 8,
    // 30, and 16 with Misc1 set); never without a player.
    UBOOL IsLit();
    // The orthographic flag as the last Lock classified it, without recomputing.
    UBOOL FastIsOrtho() const { return BF_IsOrtho; }
    // The two near-zone runs around the camera (a step of Lock).
    void UpdateNearZones();

    // The cached view-mode flags again, for the controller's render map and show flags.
    void ClassifyView(APlayerController* Controller);

    using UObject::Serialize;

private:
    UBOOL ExecShot(const TCHAR* Cmd, FOutputDevice& Ar);
    UBOOL ExecRend(const TCHAR* Cmd);
    UBOOL ExecShow(const TCHAR* Cmd);
    UBOOL ExecFile(const TCHAR* Cmd, FOutputDevice& Ar);
    UBOOL ExecDumpFrames(const TCHAR* Cmd);
    UBOOL ExecRecordMovie(const TCHAR* Cmd, FOutputDevice& Ar);
    UBOOL ExecReport(const TCHAR* Cmd);
    UBOOL ExecStandalone(const TCHAR*& Cmd, UBOOL& bHandled);
    void ExecNetSpeed(const TCHAR* Cmd, ULevel* Level);
    void ToggleFixedVisibility();
    FString ExpandShotMask(FString Name, INT Counter);
};
