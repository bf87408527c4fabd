/*=============================================================================
    PawnServices.h: what the rest of the engine asks of pawns and
    controllers.

    The pawn subsystem answers through GPawnServices (Src/Pawn). A pawn's
    answers read its fields; the controller's answers are defaults until
    the controller code is built: no view target or local player, nothing
    pressed. ListPawnEmptySlots names what is still a default.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class AController;
class APawn;
class APlayerController;
class ULevel;

class FPawnServices
{
public:
    virtual ~FPawnServices() {}

    // A pawn's current weapon, controller, firing switch and local control;
    // a controller's fire (0) and reload (1) buttons; a level's local player
    // controllers with their view target, pawn and shooting direction; a
    // pawn's eyes.
    virtual AActor* PawnWeapon(APawn* Pawn);
    virtual AController* PawnController(APawn* Pawn);
    virtual UBOOL NoWeaponFiring(APawn* Pawn);
    virtual UBOOL IsLocallyControlled(APawn* Pawn);
    virtual BYTE ControllerButton(AController* Controller, INT Button);
    virtual void LocalPlayerControllers(ULevel* Level, TArray<APlayerController*>& Controllers);
    virtual AActor* ViewTarget(APlayerController* Controller);
    virtual APawn* ControllerPawn(APlayerController* Controller);
    virtual FVector ShootOrientation(APlayerController* Controller);
    virtual FLOAT EyeHeight(APawn* Pawn);
    virtual FVector WalkBob(APawn* Pawn);
};

extern FPawnServices* GPawnServices;

// Appends the pawn room's places that are still defaults.
void ListPawnEmptySlots(TArray<FString>& Names);
