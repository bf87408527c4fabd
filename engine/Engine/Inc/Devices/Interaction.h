/*=============================================================================
    Interaction.h: interactions (script objects that see the player's input
    before the game, tick, and draw over the view), the interaction master
    that holds the global ones, and the console interaction.

    Script events are raised through the event thunks (event...); while
    script may not run, or the class declares no such function, an event
    does nothing and answers none.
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
#include "EngineNatives.h"

class UClient;
class UPlayer;
class UCanvas;
class AActor;
class ULevel;
class APlayerController;

class UInteractions : public UObject
{
    DECLARE_CLASS(UInteractions, UObject, 0, Engine)
    UInteractions() {}
};

class UInteraction : public UInteractions
{
    DECLARE_CLASS(UInteraction, UInteractions, 0, Engine)
    DECLARE_ENGINE_NATIVES(UInteraction)
    UInteraction() {}
    // Reflects the fields below, so that the script class loads over this one.
    void StaticConstructor();

    DWORD bActive : 1;
    DWORD bVisible : 1;
    DWORD bRequiresTick : 1;
    DWORD bNativeEvents : 1;
    UPlayer*            ViewportOwner;   // null for a global interaction
    UInteractionMaster* Master;

    // Native hooks: the master calls them on global interactions flagged bNativeEvents.
    virtual void NativeMessage(const FString Msg, FLOAT MsgLife) {}
    virtual UBOOL NativeKeyType(BYTE& Key, TCHAR Unicode) { return 0; }
    virtual UBOOL NativeKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta) { return 0; }
    virtual void NativeTick(FLOAT DeltaTime) {}
    virtual void NativePreRender(UCanvas* Canvas) {}
    virtual void NativePostRender(UCanvas* Canvas) {}

    // Script natives.
    // Ready to run script, then the script event Initialized.
    void Initialize();
    // Runs the command (its first 1000 characters) through the first viewport's chain.
    UBOOL ConsoleCommand(const FString& Command);
    // A world location as a canvas position, seen by the owner's camera.
    FVector WorldToScreen(const FVector& Location, const FVector* CameraLocation = nullptr,
                          const FRotator* CameraRotation = nullptr);
    // The unit world direction under a canvas position, or the zero vector.
    FVector ScreenToWorld(const FVector& Location, const FVector* CameraLocation = nullptr,
                          const FRotator* CameraRotation = nullptr);

    virtual void eventInitialized();

private:
    UViewport* ViewViewport() const;
};

// The base of the script menu controller.
class UBaseGUIController : public UInteraction
{
    DECLARE_CLASS(UBaseGUIController, UInteraction, ClassFlags_Config | ClassFlags_Transient, Engine)
    UBaseGUIController() {}

    UObject*      DefaultPens[3];
    FStringNoInit NetworkMsgMenu;
    FStringNoInit QuestionMenuClass;
    BYTE          __OnAdminReply__Delegate[16];    // the script delegate OnAdminReply

    virtual void ResolutionChanged(INT ResX, INT ResY) {}
    virtual void ResetInput() {}

    // Script event: closes every menu.
    virtual void eventCloseAll(UBOOL bCancel, UBOOL bForce);
};

// The placement tool: selection range and speeds of its moves.
inline constexpr FLOAT TUNING_MAXDIST = 2000.0f;                 // selection range
inline constexpr FLOAT TUNING_DZ = 700.0f;                       // largest height difference (exclusive)
inline constexpr FLOAT TUNING_CAM_APERTURE = 0.70710677f;        // cos(pi/4)
inline constexpr FLOAT TUNING_TRANSLATIONSPEED_MIN = 2.0f;       // units per second
inline constexpr FLOAT TUNING_TRANSLATIONSPEED_MAX = 500.0f;
inline constexpr FLOAT TUNING_TRANSLATIONSPEED_MAXTIME = 5.0f;   // seconds to the highest speed
inline constexpr FLOAT TUNING_TRANSLATIONSPEED_COEF =
    (TUNING_TRANSLATIONSPEED_MAX - TUNING_TRANSLATIONSPEED_MIN) / TUNING_TRANSLATIONSPEED_MAXTIME;
inline constexpr FLOAT TUNING_ROTATIONSPEED_MIN = 65536.0f / 360.0f;   // one degree per second, in rotator units
inline constexpr FLOAT TUNING_ROTATIONSPEED_MAX = 32768.0f;            // half a turn per second
inline constexpr FLOAT TUNING_ROTATIONSPEED_MAXTIME = 3.0f;
inline constexpr FLOAT TUNING_ROTATIONSPEED_COEF =
    (TUNING_ROTATIONSPEED_MAX - TUNING_ROTATIONSPEED_MIN) / TUNING_ROTATIONSPEED_MAXTIME;
inline constexpr const char* TUNING_FILENAME = "TuningActors.txt";

// An actor moved with the tuning tool: its first placement ever seen, and
// its placement when tuning mode was last entered.
struct FTunedActor
{
    AActor*  Actor;
    FVector  OriginalLocation;
    FRotator OriginalRotation;
    FVector  UndoLocation;
    FRotator UndoRotation;
};

// The in-game placement tool. Its keys and menu are script; the natives work
// on the game engine's current level, seen through the first viewport's
// controller. Without a level, a viewport or a controller they do nothing.
class UTuningInteraction : public UInteraction
{
    DECLARE_CLASS(UTuningInteraction, UInteraction, 0, Engine)
    DECLARE_ENGINE_NATIVES(UTuningInteraction)
    UTuningInteraction() {}

    AActor*                    CurrentActor;
    FLOAT                      ActionTime;     // seconds the current move has lasted; script resets it
    UClass*                    TuningClass;
    TArrayNoInit<FTunedActor>  TunedActorList;

    // UObject: the actors held are reported to reference walks (never stored).
    void Serialize(FArchive& Ar) override;
    void Destroy() override;

    // Show flag bit of the player controller that draws selected actors highlighted.
    enum : DWORD { SHOW_Selection = 0x20000 };

    // Enters tuning mode for actors of the class named (any package; "Actor" when unknown).
    void ActivateTuningMode(const FString& ClassName);
    // Leaves tuning mode: undoes the moves since it was entered, or keeps them and
    // writes the moved actors to the host's TUNING_FILENAME.
    void DeactivateTuningMode(UBOOL bKeep);
    // Selects the next (+1) or previous (-1) actor of the class ahead of the camera.
    void ProcessActorSelect(INT Direction);
    // One frame of move Move (0 to 11) on the selected actor.
    void ProcessMove(INT Move);
};

class UInteractionMaster : public UInteractions
{
    DECLARE_CLASS(UInteractionMaster, UInteractions, ClassFlags_Transient, Engine)
    DECLARE_ENGINE_NATIVES(UInteractionMaster)
    UInteractionMaster() {}
    // Reflects the fields below, so that the script class loads over this one.
    void StaticConstructor();

    UClient*                    Client;
    UInteraction*               BaseMenu;
    UInteraction*               Console;
    TArrayNoInit<UInteraction*> GlobalInteractions;
    DWORD                       bRequireRawJoystick : 1;

    // Script: creates the interaction of class InteractionName, global when AttachTo is none.
    virtual UInteraction* eventAddInteraction(const FString& InteractionName, UPlayer* AttachTo);
    // Script: the level changes; the list is passed as a copy.
    virtual void eventNotifyLevelChange(TArray<UInteraction*> Interactions);
    // Dispatch: the global list's script, the native hooks, then each viewport's
    // list; key events and typed keys stop at the first taker.
    UBOOL MasterProcessKeyEvent(EInputKey Key, EInputAction Action, FLOAT Delta);
    UBOOL MasterProcessKeyType(EInputKey Key, TCHAR Unicode);
    void MasterProcessTick(FLOAT DeltaTime);
    void MasterProcessPreRender(UCanvas* Canvas);
    void MasterProcessPostRender(UCanvas* Canvas);
    // A text for the player: each interaction may show it for MsgLife.
    void MasterProcessMessage(const FString& Msg, FLOAT MsgLife);
    // A console line for the first viewport's command chain.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
    // The first viewport travels to the URL at the next frame tick, absolute
    // and without items; nothing without a client or a viewport.
    void Travel(const FString& URL);

    // Script events of the master; each list is a copy.
    virtual UBOOL eventProcess_KeyEvent(TArray<UInteraction*> Interactions, BYTE& Key, BYTE& Action, FLOAT Delta);
    virtual UBOOL eventProcess_KeyType(TArray<UInteraction*> Interactions, BYTE& Key, const FString& Unicode);
    virtual void eventProcess_Tick(TArray<UInteraction*> Interactions, FLOAT DeltaTime);
    virtual void eventProcess_PreRender(TArray<UInteraction*> Interactions, UCanvas* Canvas);
    virtual void eventProcess_PostRender(TArray<UInteraction*> Interactions, UCanvas* Canvas);
    virtual void eventProcess_Message(const FString& Msg, FLOAT MsgLife, TArray<UInteraction*> Interactions);
    // Script: writes the copyright lines.
    virtual void DisplayCopyright();
};

class UConsole : public UInteraction
{
    DECLARE_CLASS(UConsole, UInteraction, ClassFlags_Config, Engine)
    UConsole() {}

    // Its behaviour is script; the native class holds its data, defaults included.
    BYTE                  ConsoleHotKey;
    INT                   HistoryTop, HistoryBot, HistoryCur;
    FStringNoInit         TypedStr;
    FStringNoInit         History[16];
    INT                   TypedStrPos;
    DWORD                 bTyping : 1;
    DWORD                 bIgnoreKeys : 1;
    DWORD                 bRunningDemo : 1;
    DWORD                 bHoldingStart : 1;
    DWORD                 bHoldingBack : 1;
    FLOAT                 TimeIdle, TimeHoldingReboot, TimePerTitle, TimePerDemo, TimeTooIdle, TimeBeforeReboot, TimePerSoak;
    FStringNoInit         DemoLevels[64];
    TArrayNoInit<FString> BufferedConsoleCommands;

    virtual void eventViewportInitialized();
};
