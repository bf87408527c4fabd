/*=============================================================================
    GCNViewport.h: the console's viewport manager, its viewports and the
    input manager that ties the four remote channels to the players.

    The manager owns up to four viewports on the 640 x 480 screen, one per
    split-screen player, each tied to one remote by its Bluetooth address
    (JoyID); it creates the input manager, which reads the remotes once per
    level tick on the main thread (through viewport 0) and in the video
    retrace interrupt, and turns each remote's state into key and axis
    events for the viewport that holds it, slices into the controller's
    SliceDetection event, rumble and the speaker's switching.

    The interrupt and the main thread are kept apart by g_iInputTick: 0
    idle, 1 the main-thread tick runs, 2 the interrupt's update runs.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "RemoteReading.h"

#include <atomic>

class UGCNInputManager;
class UGCNViewport;

// A remote's six-byte Bluetooth address; all zero means no remote.
typedef BYTE PadID[6];
extern const PadID EmptyPadID;
inline UBOOL SamePadID(const BYTE* A, const BYTE* B) { return appMemcmp(A, B, sizeof(PadID)) == 0; }

// The number of split-screen players wanted; 1 from the start.
extern INT g_lWantedNumberOfActiveViewports;
// Set by the program at start-up; the screen is 16:9.
extern INT GIsWideScreen;

extern std::atomic<INT> g_iInputTick;
extern INT g_bHBMReconnect;
extern INT nbPadConnected;

// The URL and level of the last split-screen activation.
extern FURL    GURL;
extern ULevel* GLevel;

/*-----------------------------------------------------------------------------
    Viewport manager.
-----------------------------------------------------------------------------*/

class UGCNMcManager;

class UGCNClient : public UClient
{
    DECLARE_CLASS(UGCNClient, UClient, ClassFlags_Config, GCNDrv)
    DECLARE_CONFIG_NAME("System")

    UGCNInputManager* InputManager;
    UGCNMcManager*    McManager;
    INT               FullscreenViewport;     // -1: the split-screen layout

    UGCNClient() {}
    void StaticConstructor() {}

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;
    void ShutdownAfterError() override;

    // UClient.
    void Init(UEngine* InEngine) override;
    void Tick() override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    UViewport* NewViewport(const FName Name) override;
    UViewport* GetLastCurrent() override { return nullptr; }
    // Gives each active viewport without a remote the first open remote that no active viewport holds.
    void AttribPadToViewport() override;
    INT GetGetPadNumber() override;

    // Fixed pixel sizes for one, two or four viewports, or one full screen.
    void UpdateSplit();
    // The active viewport of that index, or null.
    UGCNViewport* ActiveViewport(INT Index);

private:
    UBOOL ExecAddSplit(const TCHAR* Cmd, FOutputDevice& Ar);
};

// Split-screen activation: the wanted viewports become active, get their
// remotes and their player controllers. Level is not consulted.
void GCN_ActiveViewports(UClient* Client, ULevel* Level, FURL URL);

// The engine's hooks that this package answers (GEngineHooks): the split
// screen and the remotes' acceleration filter chains. Once at start-up.
void GCNDrvFillEngineHooks();

// The size of a disc file, or -1 when it does not open.
INT GetDvdFileSize(char* Path);

/*-----------------------------------------------------------------------------
    Viewport.
-----------------------------------------------------------------------------*/

class UGCNViewport : public UViewport
{
    DECLARE_CLASS(UGCNViewport, UViewport, ClassFlags_Transient, GCNDrv)
    DECLARE_WITHIN(UGCNClient)

    INT   HoldCount;
    UBOOL bIsMainViewport;
    UBOOL bPadConnectionLost;

    UGCNViewport();
    void StaticConstructor() {}

    // UPlayer.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;

    // UViewport.
    void OpenWindow(PTRINT ParentWindow, UBOOL Temporary, INT NewX, INT NewY, INT OpenX, INT OpenY) override;
    void UpdateInput(UBOOL Reset, FLOAT DeltaSeconds) override;
    void CopyViewport(UViewport* Source) override;
    void UpdateSizeAndOffset(INT NewSizeX, INT NewSizeY) override;
    void Repaint(UBOOL Last) override;
    UBOOL TryRenderDevice(const TCHAR* ClassName, INT NewX, INT NewY, INT Fullscreen) override;

    // The engine's answer to a key event; keys outside 0 … 254 answer 0.
    INT CauseInputEvent(INT Key, EInputAction Action, FLOAT Delta);
    UGCNClient* GetClient() { return (UGCNClient*)GetOuter(); }

private:
    void SetViewportPosSize(const TCHAR* Cmd);
};

/*-----------------------------------------------------------------------------
    Memory-card manager: kept for the layout, does nothing.
-----------------------------------------------------------------------------*/

class UGCNMcManager : public USubsystem
{
    DECLARE_CLASS(UGCNMcManager, USubsystem, ClassFlags_Transient, GCNDrv)

    UGCNClient* Client;

    UGCNMcManager() {}
    void StaticConstructor() {}
    void Init() {}
};

/*-----------------------------------------------------------------------------
    Input manager.
-----------------------------------------------------------------------------*/

struct FGCNPadState
{
    DWORD padType;          // WPAD_DEV_FREESTYLE: remote and nunchuk; WPAD_DEV_NONE: nothing
    UBOOL Opened;
    DWORD PadData;          // buttons held this tick
    DWORD OldPadData;
    UBOOL IsVibrating;
    FLOAT VibrateDecay;     // seconds of rumble left; 1000 is endless
    UBOOL IsBusy;
    PadID WPADAddr;
};

enum { GCN_PADS = 4 };

class GCNSpeakerManager
{
public:
    BYTE  m_iSpeakerVolume[GCN_PADS];
    FLOAT m_fStopPlaybackTimer[GCN_PADS];

    void vInit();
    void vCloseSpeaker(long Channel);
    void vUpdateSpeaker(FLOAT DeltaSeconds, INT Channel, UGCNViewport* Viewport);
};

class UGCNInputManager : public USubsystem
{
    DECLARE_CLASS(UGCNInputManager, USubsystem, ClassFlags_Config | ClassFlags_Transient, GCNDrv)
    DECLARE_CONFIG_NAME("User")

    // Config, first so that it is the class's first reflected member.
    UBOOL        VibrationEnabled[GCN_PADS];
    DOUBLE       LastUpdateTime;
    FGCNPadState PadStates[GCN_PADS];
    DWORD        OldPadState, PadState;
    FLOAT        KPadOldPosX[GCN_PADS], KPadOldPosY[GCN_PADS];

    static GCNSpeakerManager ms_oSpeakerManager;

    UGCNInputManager();
    void StaticConstructor();

    void Tick(FLOAT DeltaSeconds) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;

    void Init();
    // Open channels; with Refresh the channels are probed first.
    INT GetNumberOfConnectedPads(INT Refresh);
    // The video retrace interrupt's read of every open channel.
    void PadsUpdate();
    void GetRevoPADStatus(long Channel, FRevolutionPADStatus* Pad, FRevolutionKPADStatus* KPad);

    UGCNClient* GetClient() { return (UGCNClient*)GetOuter(); }
    // The active viewport holding that address, first in index order, or null.
    UGCNViewport* FindViewport(const BYTE* Address);

private:
    void RefreshChannel(INT Channel);
    void TickChannel(INT Channel, FLOAT DeltaSeconds, FLOAT RealDelta);
    void SendButtons(UGCNViewport* Viewport, const FGCNPadState& State);
    void SendValues(UGCNViewport* Viewport, const FRevolutionKPADStatus& KPad);
    void SendClicks(UGCNViewport* Viewport, DWORD Pressed, DWORD Released);
    void SendPointer(UGCNViewport* Viewport, const FRevolutionKPADStatus& KPad);
    void SendSlices(UGCNViewport* Viewport, INT Channel, const FRevolutionKPADStatus& KPad);
    void Rumble(UGCNViewport* Viewport, INT Channel, FLOAT RealDelta);
    UBOOL ExecBind(const TCHAR* Cmd, FOutputDevice& Ar);
};

// The video retrace's pad update (a VIRetraceCallback): the renderer's
// post-retrace callback runs it, except while a level loads.
void GCNRetracePadUpdate(uint32_t RetraceCount);

// The platform calls it when a nunchuk is plugged in or out: the channel's speaker closes.
void ExternalExpansionCallback(int32_t Channel, int32_t Result);

// The direction byte of SliceDetection for a detector's answer, or -1 when it raises nothing.
INT SliceDirectionByte(INT Answer, UBOOL bNunchuk);
// The nunchuk stick's axis value: 0.5 × Stick / 75.
FLOAT StickAxisValue(INT Stick);
// The pointer as a mouse position across Size pixels.
INT PointerToMouse(FLOAT Pos, INT Size);
