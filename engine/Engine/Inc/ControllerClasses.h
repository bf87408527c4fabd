/*=============================================================================
    ControllerClasses.h: pawns, controllers, AI and player controllers,
    vehicles, vehicle parts, factories and triggers, and the AI script.

    Native structures only (ControllerFields.inl). The pawn base and the two
    controller bases hold the members their construction and teardown
    touch; their full structures join with the pawn code. A pawn's member
    construction gives every new pawn (scout, AI pawn, vehicle) its six
    look-at curves in their default state.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "NavigationClasses.h"

class UCameraEffect;
class UPlayer;
class AAnnouncerVoice;
class AAIScript;

// A chat room and its password, as a player controller remembers them.
struct FStoredChatPassword
{
    FIELDS_FStoredChatPassword(ENGINE_FIELD_DECL)
};

// One player name a player controller lists.
struct FPlayerNameInfo
{
    FIELDS_FPlayerNameInfo(ENGINE_FIELD_DECL)
};

// A move correction the server still owes its client.
struct FClientAdjustment
{
    FIELDS_FClientAdjustment(ENGINE_FIELD_DECL)
};

// The vehicle's icon: its material, box and whether it is drawn grey.
struct FSVehicleIcon
{
    FIELDS_FSVehicleIcon(ENGINE_FIELD_DECL)
};

class APawn : public ENGINE_SUPER(APawn)
{
    DECLARE_ENGINE_CLASS(APawn)
    DECLARE_ENGINE_NATIVES(APawn)
    void CheckForErrors() override;

    // Movement services the pawn code fills: turning towards a focus, and
    // whether another pawn rides the same vehicle (none here).
    virtual void rotateToward(FLOAT DeltaTime, AActor* Focus, FVector FocalPoint) {}
    virtual UBOOL SharingVehicleWith(APawn* Other) { return 0; }
};

class AScout : public ENGINE_SUPER(AScout)
{
    DECLARE_ENGINE_CLASS(AScout)
};

class AAIPawn : public ENGINE_SUPER(AAIPawn)
{
    DECLARE_ENGINE_CLASS(AAIPawn)

    // Skips its turn entirely while its AI controller is inactive.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
};

class AVehicle : public ENGINE_SUPER(AVehicle)
{
    DECLARE_ENGINE_CLASS(AVehicle)
};

class AController : public ENGINE_SUPER(AController)
{
    DECLARE_ENGINE_CLASS(AController)
    DECLARE_ENGINE_NATIVES(AController)

    // Perception pacing, warnings, facing the focus and the monitored pawn; answers 1.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
    // The AI's sight services: EnemyNotVisible when the enemy is out of sight,
    // and letting the other controllers see this one's pawn. The AI code fills them.
    virtual void CheckEnemyVisible() {}
    virtual void ShowSelf() {}
    // Null for a controller that is not a local player.
    virtual APlayerController* LocalPlayerController() { return nullptr; }

    // Steps 5 to 7 of the tick, for an authority that ticks fully.
    void TickPerception(FLOAT DeltaSeconds);
    void TickFacing(FLOAT DeltaSeconds);
    void TickMonitor();
};

class AAIController : public ENGINE_SUPER(AAIController)
{
    DECLARE_ENGINE_CLASS(AAIController)
    DECLARE_ENGINE_NATIVES(AAIController)

    // An inactive AI controller does nothing at all.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
};

class APlayerController : public ENGINE_SUPER(APlayerController)
{
    DECLARE_ENGINE_CLASS(APlayerController)
    DECLARE_ENGINE_NATIVES(APlayerController)

    virtual APlayerController* GetAPlayerController() override { return this; }
    // Links the player (viewport or connection) and this controller.
    void SetPlayer(UPlayer* InPlayer);
    // Reads a local player's input, or keeps a remote player's moves and idling in check; answers 1.
    virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
    virtual APlayerController* LocalPlayerController() override;
    // What the view follows: the view target, else the pawn, else the controller.
    AActor* GetViewTarget();
    // The controller's native command hook, after the engine's commands; no
    // controller class takes a line here.
    virtual UBOOL NativeExec(const TCHAR* Cmd) { return 0; }
    // The objects whose script exec functions a player's line may run, in
    // the chain's order: the game, the controller, its input object, its pawn.
    void ScriptCommandTargets(TArray<UObject*>& Targets);

    // Script events. PlayerCalcView takes the starting view in Location and
    // Rotation and leaves the camera's there.
    void eventClientMessage(const FString& S, FName Type);
    void eventPlayerCalcView(AActor*& ViewActor, FVector& Location, FRotator& Rotation);

    // What the controller's full fields hold once they join with the pawn
    // code (ControllerEvents.cpp lists them as empty places): the sticks
    // drive the space-fighter aliases; the remote's force feedback is off.
    virtual UBOOL IsSpaceFighter() { return 0; }
    virtual void ClearForceFeedback() {}

    // Progress messages: the level time until which the current message
    // stays, and the class's default length of a message (ProgressTimeOut,
    // also a field still to join); the script events that show them.
    virtual FLOAT ProgressTimeOut() { return 0.0f; }
    virtual FLOAT DefaultProgressTimeOut() { return 0.0f; }
    void eventProgressCommand(const FString& Cmd, const FString& Str1, const FString& Str2);
    void eventSetProgressMessage(INT Line, const FString& Text, FColor Color);
    void eventSetProgressTime(FLOAT Seconds);

    // The script event PlayerCalcView: the view actor and the camera, starting from the values given.
    virtual void PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation);
    // The name of its replication info (empty without one), and its pawn and
    // the pawn's inventory as travel text (LevelGameFrame.cpp).
    FString PlayerName();
    virtual FString TravelText();

private:
    void TickRemotePlayer(FLOAT DeltaSeconds);
    void TickIdleCheck();
    UBOOL TickLocalPlayer(FLOAT DeltaSeconds);
};

class AVehiclePart : public ENGINE_SUPER(AVehiclePart)
{
    DECLARE_ENGINE_CLASS(AVehiclePart)
};

class ASVehicleFactory : public ENGINE_SUPER(ASVehicleFactory)
{
    DECLARE_ENGINE_CLASS(ASVehicleFactory)
};

class ASVehicleTrigger : public ENGINE_SUPER(ASVehicleTrigger)
{
    DECLARE_ENGINE_CLASS(ASVehicleTrigger)
};

class AAIScript : public ENGINE_SUPER(AAIScript)
{
    DECLARE_ENGINE_CLASS(AAIScript)
};
