/*=============================================================================
    UnEngine.h: the engine base, the one engine object of the running
    program (GEngine), and the registry of global temporary objects.

    The engine base holds the engine's replaceable parts (viewport manager,
    audio and UI subsystems, render device, save-game device), brings the
    engine-wide services up in Init and down in Destroy, and creates the
    audio and UI subsystems from class names in section "Engine.Engine" of
    the system ini. The game engine derives from it and supplies the frame
    tick, drawing, travel and input.

    Shared objects of other engine parts are made and released by their
    subsystems' rooms (MeshClasses.h, PhysicsKitEntry.h, VerletManager.h, ...).

    Rules for callers:
    - Init runs once, before any other engine part is created; it sets
      GEngine and roots the engine object until Destroy.
    - The parts the engine holds are freed by the garbage collector, never
      by the engine; Serialize reports them so the collector keeps them.
=============================================================================*/
#pragma once

#include "EngineNames.h"

#include "Core.h"
#include "Url.h"
#include "EngineSeams.h"
#include "EngineSubsystems.h"
#include "RenderDevice.h"

class UClient;
class UViewport;
class UPlayer;
class UPrimitive;
class UAnimationCache;
class URevPartMat;
class URenderDevice;
class UTexture;
class AActor;
class FSceneNode;

// Keys of the input system (Input.h).
enum EInputKey : BYTE;

enum EInputAction : INT
{
    IST_None    = 0,
    IST_Press   = 1,
    IST_Hold    = 2,
    IST_Release = 3,
    IST_Axis    = 4,
};

/*-----------------------------------------------------------------------------
    Globals.
-----------------------------------------------------------------------------*/


// Cycle statistics are gathered ("CLOCK", "STAT").
extern INT GIsClocking;

// Frame timing shared by the engine and the platform's main loop.
extern INT    GUseFixedTimeStep;    // every frame lasts GFixedTimeStep
extern FLOAT  GFixedTimeStep;
extern DOUBLE GCurrentTime;
extern FLOAT  GDeltaTime;

// Lines, boxes, circles and spheres drawn for one frame (and the staying ones).
struct FTempLineBatcher
{
    TArray<FVector> LineStart;
    TArray<FVector> LineEnd;
    TArray<FColor>  LineColor;
    TArray<FVector> StayingLineStart;
    TArray<FVector> StayingLineEnd;
    TArray<FColor>  StayingLineColor;
    TArray<FBox>    BoxArray;
    TArray<FColor>  BoxColor;
    TArray<FVector> CircleBase;
    TArray<FVector> CircleX;
    TArray<FVector> CircleY;
    TArray<FColor>  CircleColor;
    TArray<FLOAT>   CircleRadius;
    TArray<INT>     CircleNumSides;
    TArray<FVector> SphereBase;
    TArray<FColor>  SphereColor;
    TArray<FLOAT>   SphereRadius;
    TArray<INT>     SphereNumDivisions;

    GMALLOC_CLASS_OPERATORS
};


/*-----------------------------------------------------------------------------
    UEngine.
-----------------------------------------------------------------------------*/

class UEngine : public USubsystem
{
    DECLARE_ABSTRACT_CLASS(UEngine, USubsystem, ClassFlags_Config | ClassFlags_Transient, Engine)

    // The one reflected member ("CacheSizeMegs", config): first, so that it
    // lies where linking the class puts it.
    INT                      CacheSizeMegs;

    UPrimitive*              Cylinder;
    UClient*                 Client;
    UAudioSubsystem*         Audio;             // null when sound is off or failed
    UUserInterfaceSubsystem* UserInterface;
    URenderDevice*           GRenDev;
    UAnimationCache*         AnimationCache;
    USaveGameDevice*         SaveGameDevice;
    URevPartMat*             ParticleMaterial;

    // Statistics pages, switched by "STAT".
    INT bShowFrameRate, bShowRenderStats, bShowHardwareStats, bShowGameStats, bShowNetStats, bShowAnimStats;
    INT bShowLipSyncStats, bShowHistograph, bShowXboxMemStats, bShowMatineeStats, bShowAudioStats;
    INT bShowUserInterfaceStats, bShowLightStats;
    INT bColoredTextureMode;                    // 0 to 3
    INT bShowProfile;
    INT TickCycles, GameCycles, ClientCycles;

    // One word; g++ puts the first flag in the lowest bit.
    DWORD UseSound : 1;
    DWORD UseStaticMeshBatching : 1;
    DWORD ServerReadsStdin : 1;
    DWORD bSlowRefChecking : 1;

    FLOAT    CurrentTickRate;
    INT      DetectedVideoMemory;
    DWORD    DisplaySelSize;
    FVector  SelSize;
    AActor*  SelActor;
    INT      IsSelEmitter;

    UTexture* GradientFadeTexture;
    UTexture* GradientClipTexture;
    UTexture* RadialBlurFilterTexture;
    UTexture* ProjBackfaceTexture;
    UTexture* LightIconTex;
    UTexture* SpotLightIconTex;
    UTexture* DynLightIconTex;
    UTexture* DynSpotLightIconTex;
    UTexture* SunIconTex;
    UTexture* LightIconChTex;
    UTexture* SpotLightIconChTex;
    UTexture* DynLightIconChTex;
    UTexture* DynSpotLightIconChTex;
    UTexture* SunIconChTex;
    UTexture* LightIconMvTex;
    UTexture* SpotLightIconMvTex;
    UTexture* DynLightIconMvTex;
    UTexture* DynSpotLightIconMvTex;
    UTexture* SunIconMvTex;

    FColor C_WorldBox, C_GroundPlane, C_GroundHighlight, C_BrushWire, C_Pivot, C_Select, C_Current, C_AddWire;
    FColor C_SubtractWire, C_GreyWire, C_BrushVertex, C_BrushSnap, C_Invalid, C_ActorWire, C_ActorHiWire, C_Black;
    FColor C_White, C_Mask, C_SemiSolidWire, C_NonSolidWire, C_WireBackground, C_WireGridAxis, C_ActorArrow;
    FColor C_ScaleBox, C_ScaleBoxHi, C_ZoneWire, C_Mover, C_OrthoBackground, C_StaticMesh, C_Volume;
    FColor C_ConstraintLine, C_AnimMesh, C_TerrainWire;

    UEngine();
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    // The engine's own operations; the game engine supplies those that do
    // nothing here (tick, drawing, pointer input, travel).
    void Tick(FLOAT DeltaSeconds) override {}
    virtual void BreakCompatibility() {}
    virtual void Init();
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    virtual void Flush(INT AllowPrecache);
    virtual void UpdateGamma();
    virtual void RestoreGamma();
    virtual UBOOL Key(UViewport* Viewport, EInputKey Key, TCHAR Unicode);
    virtual UBOOL InputEvent(UViewport* Viewport, EInputKey Key, EInputAction Action, FLOAT Delta);
    virtual void Draw(UViewport* Viewport, INT Blit, BYTE* HitData, INT* HitSize) {}
    virtual void MouseDelta(UViewport* Viewport, DWORD Buttons, FLOAT DX, FLOAT DY) {}
    virtual void MousePosition(UViewport* Viewport, DWORD Buttons, FLOAT X, FLOAT Y) {}
    virtual void MouseWheel(UViewport* Viewport, DWORD Buttons, INT Delta) {}
    virtual void Click(UViewport* Viewport, DWORD Buttons, FLOAT X, FLOAT Y) {}
    virtual void UnClick(UViewport* Viewport, DWORD Buttons, INT X, INT Y) {}
    virtual void SetClientTravel(UPlayer* Viewport, const TCHAR* NextURL, INT bItems, ETravelType TravelType) {}
    virtual INT ChallengeResponse(INT Challenge) { return 0; }
    virtual FLOAT GetMaxTickRate() { return 0.0f; }
    virtual void SetProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT Seconds) {}
    // Editor hooks: nothing in the game.
    virtual void edSetClickLocation(FVector& InLocation) {}
    virtual void edDrawAxisIndicator(FSceneNode* SceneNode) {}
    virtual INT edcamMode(UViewport* Viewport) { return 0; }
    virtual INT edcamTerrainBrush() { return 0; }
    virtual INT edcamMouseControl(UViewport* Viewport) { return 0; }
    virtual void EdCallback(DWORD Code, INT Send, DWORD Param) {}
    virtual INT AnotherDummyFunctionToBreakCompatibility(INT Value) { return Value; }
    virtual INT ReallyBreakCompatibility(INT Value) { return Value; }

    // Creates Audio from "ini:Engine.Engine.AudioDevice" unless sound is off.
    void InitAudio();
    UAudioSubsystem* GetAudio() { return Audio; }
    UAnimationCache* poGetAnimationCache() const { return AnimationCache; }
    // A new, initialised UI subsystem of the ini's class, or null; not stored.
    UUserInterfaceSubsystem* InitUserInterface();
    UUserInterfaceSubsystem* GetUserInterface() { return UserInterface; }

    // A class that so far exists only natively: Init loads its script side.
    static UBOOL NeedsScriptLoad(UClass* Class);

private:
    void LoadNativeClassScripts();
    UBOOL ExecStat(const TCHAR* Cmd);
    void NextStatPage();
    void ExecTexColMode(const TCHAR* Cmd);
    void ExecTexStats(FOutputDevice& Ar);
    void ExecCrackURL(const TCHAR* Cmd, FOutputDevice& Ar);
};

// The engine object; set by UEngine::Init.
extern UEngine* GEngine;
// The engine's memory stack.
extern FMemStack GEngineMem;
extern FTempLineBatcher* GTempLineBatcher;

/*-----------------------------------------------------------------------------
    UGlobalTempObjects.
-----------------------------------------------------------------------------*/

// Global object pointers registered here are nulled at every garbage
// collection (and when the registry goes), so their objects can be freed;
// their users make them again on next use. The registry roots itself.
class UGlobalTempObjects : public UObject
{
    DECLARE_CLASS(UGlobalTempObjects, UObject, ClassFlags_Transient, Engine)

    TArray<UObject**> GlobalObjectPtrs;

    UGlobalTempObjects();

    // No duplicate check.
    void AddGlobalObject(UObject** Ptr) { GlobalObjectPtrs.AddItem(Ptr); }

    void Serialize(FArchive& Ar) override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;

private:
    void ClearGlobalObjects();
};

extern UGlobalTempObjects* GGlobalTempObjects;
