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
};

class AAIController : public ENGINE_SUPER(AAIController)
{
    DECLARE_ENGINE_CLASS(AAIController)
    DECLARE_ENGINE_NATIVES(AAIController)
};

class APlayerController : public ENGINE_SUPER(APlayerController)
{
    DECLARE_ENGINE_CLASS(APlayerController)
    DECLARE_ENGINE_NATIVES(APlayerController)

    virtual APlayerController* GetAPlayerController() override { return this; }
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
